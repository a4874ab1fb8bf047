// A branch cut at a node set into it: the rows of the network base with the node's calculation
// data, the two screen lines, the damage records of the archive and the pipe sections divided at the
// node, and the contours along the branch.
#include <cmath>
#include <vector>

#include "core/MessageBox.h"
#include "krenolt/ContourTool.h"
#include "krenolt/EditEnv.h"
#include "krenolt/EditHydro.h"
#include "krenolt/EditSql.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LineTool.h"
#include "krenolt/MapEnv.h"
#include "krenolt/NodeTool.h"
#include "oradsy/InpCom.h"
#include "semvolt/CurBases.h"
#include "semvolt/Descr.h"
#include "semvolt/NetObjects.h"
#include "tolvar/StringRc.h"
#include "tolvar/SysPred.h"
#include "ui/CWinApp.h"

namespace {

// A transaction of the base for one step of the split, unless the caller's already runs; rolled
// back unless committed.
class StepTransaction {
 public:
  StepTransaction(CDatabNet* db, int what) : m_db(db) {
    m_own = db && !db->IsInTransaction();
    m_ok = BeginOperation(db, what);
  }
  bool Begun() const { return m_ok; }
  bool Commit() {
    if (!m_own) return true;
    m_own = false;
    return m_db->CommitTrans() != FALSE;
  }
  ~StepTransaction() {
    if (m_own && m_ok) m_db->Rollback();
  }

 private:
  CDatabNet* m_db;
  bool m_own = false, m_ok = false;
};

// The rows of a split in the network base, given the branch and the node set into it; the new
// branch's number in NB. No transaction of its own.
bool SplitBranchRows(long B, long N, long& NB) {
  CDatabNet* db = GetCurDB(4);
  CReBranch br(B);
  if (!db || sOpen(&br, 1) != 1) return false;
  if (br.IsEOF()) {
    AfxMessageBox("Err 1103", MB_ICONEXCLAMATION);
    return false;
  }
  const bool heat = MapEnv().system == 1;
  int flag = 0;
  if (heat && br.m_hasFLAGB) {
    if (!br.IsFieldNull(&br.m_FLAGB) && br.m_FLAGB <= 2) flag = br.m_FLAGB;
    else AfxMessageBoxFE(24360, 1, int(B));
  }
  const long A = br.m_NUMNODE, E = br.m_ANUMNODE;
  const int logm = br.m_LOGM;
  const bool hasMain = br.m_hasNUMMAIN && EditEnv().MAIN, hasQinner = br.m_hasQINNER;
  const long numMain = br.m_NUMMAIN;
  const bool qinnerNull = !hasQinner || br.IsFieldNull(&br.m_QINNER);
  const long qinner = br.m_QINNER;
  br.Close();
  int c1 = 0, between = 0, p1 = 0, p2 = 0;
  CString filter;
  if (!GetNPARAL(A, N, c1, between, p1, filter) || !GetNPARAL(E, N, c1, between, p2, filter)) return false;
  if (ExecNumbers(db, "UPDATE branch SET ANUMNODE = ?, NPARAL = ? WHERE NBRANCH = ?", {N, long(p1 + 1), B}) != 1) return false;
  long v = 0;
  if (!db->GetMaxTable("branch", "NBRANCH", v)) return false;
  NB = v + 1;
  CString cols = "NBRANCH, NUMNODE, ANUMNODE, NPARAL, LOGM", marks = "?, ?, ?, ?, ?";
  std::vector<long> values = {NB, N, E, long(p2 + 1), long(logm)};
  if (hasMain) cols += ", NUMMAIN", marks += ", ?", values.push_back(numMain);
  if (heat && br.m_hasFLAGB) cols += ", FLAGB", marks += ", ?", values.push_back(flag);
  if (hasQinner && !qinnerNull) cols += ", QINNER", marks += ", ?", values.push_back(qinner);
  {
    CStringArray sv;
    CArray<int, int> asNumber;
    for (long x : values) sv.Add(NumText(x)), asNumber.Add(1);
    if (db->ExecuteBoundNet("INSERT INTO branch (" + cols + ") VALUES (" + marks + ")", sv, asNumber) != 1) return false;
  }
  // The node's largest end numbers so far.
  int M = 0, Mo = -1, Me = 0;
  {
    CReNodeExt ext(db);
    ext.m_strFilter.Format("NUMNODE=%ld", N);
    if (sOpen(&ext, 1) != 1) return false;
    for (; !ext.IsEOF(); ext.MoveNext()) {
      const int n = ext.m_NODEXT;
      M = std::max(M, n);
      if (n % 2) Mo = std::max(Mo, n);
      else Me = std::max(Me, n);
    }
  }
  // The old end's branch ends go to the new branch; their lines are kept in order.
  std::vector<long> lines;
  bool hasNline = false;
  {
    CReNodeExt ext(db);
    ext.m_strFilter.Format("NBRANCH=%ld AND NUMNODE=%ld", B, E);
    ext.m_strSort = "NODEXT";
    if (sOpen(&ext, 1) != 1) return false;
    hasNline = ext.m_hasNLINE;
    for (; !ext.IsEOF(); ext.MoveNext()) lines.push_back(ext.m_hasNLINE ? ext.m_NLINE : 1);
  }
  if (ExecNumbers(db, "UPDATE nodext SET NBRANCH = ? WHERE NBRANCH = ? AND NUMNODE = ?", {NB, B, E}) != 1) return false;
  auto add = [&](long branch, int ordinal, long line) {
    if (hasNline)
      return ExecNumbers(db, "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, NLINE) VALUES (?, ?, ?, ?)", {N, branch, long(ordinal), line}) == 1;
    return ExecNumbers(db, "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT) VALUES (?, ?, ?)", {N, branch, long(ordinal)}) == 1;
  };
  if (!heat) {
    const int c = int(lines.size());
    for (int i = 1; i <= c; ++i)
      if (!add(B, M + i, lines[size_t(i - 1)]) || !add(NB, M + c + i, lines[size_t(i - 1)])) return false;
  } else {
    if ((flag == 0 || flag == 1) && (!add(B, Mo + 2, 1) || !add(NB, Mo + 4, 1))) return false;
    if ((flag == 0 || flag == 2) && (!add(B, Me + 2, 0) || !add(NB, Me + 4, 0))) return false;
  }
  return true;
}

}  // namespace

bool CScrNodeTool::SplitBranchAtNode(CKrenoltView*) {
  CWaitCursor wait;
  m_newBranch = 0;
  // The cut is one operation: a failure leaves the branch as it was.
  CDatabNet* db = GetCurDB(4);
  StepTransaction t(db, 5);
  long nb = 0;
  if (!t.Begun() || !SplitBranchRows(m_splitBranch, m_num, nb) || !t.Commit()) return false;
  m_newBranch = nb;
  // The node's calculation data follow the cut; results of the network before it are no longer
  // current.
  if (EditEnv().VOSPRA && BindHydraulics()) {
    RunVospraNode(m_num);
    ResetCalcComponents();
  }
  return true;
}

namespace {

// The map lengths in metres of the two lines of a cut branch (before and after the node); false when
// both are shorter than 0.1 m, too short to share anything by.
bool SplitLengths(const CScrObj* oldLine, const CScrObj* newLine, double& l1, double& l2) {
  l1 = MapLengthMetres(oldLine);
  l2 = MapLengthMetres(newLine);
  return l1 >= 0.1 || l2 >= 0.1;
}

}  // namespace

int CScrNodeTool::SplitDamageRecords(CScrObj* oldLine, CScrObj* newLine) {
  double L1 = 0, L2 = 0;
  if (!SplitLengths(oldLine, newLine, L1, L2)) return -2;
  // The records lie in the archive base (the network base when there is none of its own); the
  // branch's passport length is that of its pipe sections, its map length when it has none.
  CDatabNet* arch = GetCurDB(15);
  CDatabNet* net = GetCurDB(4);
  if (!arch || !net) return -1;
  if (arch->isTable("brk_bran") < 0) return 0;
  std::vector<std::vector<CString>> rows;
  CString sql;
  double len = 0;
  if (!BranchPassportLength(net, m_splitBranch, len)) return -1;
  if (len <= 0) len = L1 + L2;
  sql.Format("SELECT [brk_bran].[IDDAMAGE], [brk_site].[RASTBR] FROM [brk_bran] INNER JOIN [brk_site] ON "
             "[brk_bran].[IDDAMAGE] = [brk_site].[IDDAMAGE] WHERE [brk_bran].[NBRANCH] = %ld",
             m_splitBranch);
  if (!ReadTextRows(arch, sql, 2, rows)) return -1;
  if (rows.empty()) return 0;
  std::vector<std::pair<long, double>> moves;
  const double S = len * L1 / (L1 + L2);
  for (auto& r : rows)
    if (atof(r[1]) > S) moves.push_back({atol(r[0]), atof(r[1]) - S});
  const bool own = arch->CanTransact() && !arch->IsInTransaction();
  if (own && !arch->BeginTrans()) return -1;
  for (auto [id, d] : moves) {
    CStringArray v;
    CArray<int, int> asNumber;
    v.Add(NumText(m_newBranch)), asNumber.Add(1), v.Add(NumText(id)), asNumber.Add(1);
    bool ok = arch->ExecuteBoundNet("UPDATE [brk_bran] SET NBRANCH=? WHERE IDDAMAGE=?", v, asNumber) == 1;
    if (ok) {
      // The distance is computed here, never typed: it goes into the statement as a number.
      CString sql;
      sql.Format("UPDATE brk_site SET RASTBR=%.10g WHERE IDDAMAGE=%ld", d, id);
      ok = arch->ExecuteSQLNet(sql) == 1;
    }
    if (!ok) {
      if (own) arch->Rollback();
      return -1;
    }
  }
  if (own && !arch->CommitTrans()) return -1;
  return 1;
}

void CScrNodeTool::SplitBranchObject(CKrenoltView* view) {
  CWaitCursor wait;
  CKrenoltDoc* doc = view->GetDocument();
  CScrObj* node = doc->FindScrObj(GetCurBaseNum(), VID_NODE, m_num);
  CScrObj* line = doc->FindScrObj(node ? node->m_NREG : GetCurBaseNum(), VID_BRANCH, int(m_splitBranch));
  if (!line) {
    CString text;
    text.Format("Err FindBr(%ld)", m_splitBranch);
    AfxMessageBox(text);
    return;
  }
  view->InvalidateObj(line, TRUE, TRUE);
  CScrObj* before = doc->LogChange(line, true, 1, true);
  auto* copy = new CScrObj;
  copy->CopyFrom(*line);
  copy->m_NUM = int(m_newBranch);
  copy->SetMark(0);
  doc->AddScrObj(copy);
  // The segment on which the node lies.
  int k = 0;
  const int n = line->GetPointCount();
  if (node && n > 2) {
    std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) xs[size_t(i)] = line->m_XY[i].x, ys[size_t(i)] = line->m_XY[i].y;
    int seg = n;
    DistToPolyline(node->m_XY[0].x, node->m_XY[0].y, xs.data(), ys.data(), &seg);
    k = std::max(0, std::min(seg, n - 2));
    m_splitSegment = k;
  }
  if (n > 2) {
    line->SetNumPoint(k + 2);
    for (int i = k; i < n; ++i) copy->m_XY[i - k] = copy->m_XY[i];
    copy->SetNumPoint(n - k);
  }
  CScrLineTool* tool = GetScrLineTool();
  tool->OnObjectChanged(view, line);
  tool->OnObjectChanged(view, copy);
  line->SetPosition(view);
  copy->SetPosition(view);
  doc->MoveToIndexExtra(line);
  doc->MoveToIndexExtra(copy);
  (void)before;
  doc->LogChange(copy, false, 5, true);
  doc->FlushGraphChanges();
  view->InvalidateObj(copy, TRUE, TRUE);
  if (EditEnv().arcBreak) SplitDamageRecords(line, copy);
  SplitSections(line, copy);
  // The contours on both sides of the branch run through the node now.
  if (MapEnv().system == 10) GetScrContourTool()->RebuildContoursOfBranch(view, m_splitBranch);
}

namespace {

// The invert level of a branch's end at a node; false when it has none.
bool EndLevel(CDatabNet* db, long branch, long node, double& level) {
  std::vector<std::vector<CString>> rows;
  CString sql;
  sql.Format("SELECT GEODH FROM nodext WHERE NBRANCH = %ld AND NUMNODE = %ld AND GEODH IS NOT NULL", branch,
             node);
  if (!ReadTextRows(db, sql, 1, rows) || rows.empty() || rows[0][0].IsEmpty()) return false;
  level = atof(rows[0][0]);
  return true;
}

}  // namespace

bool CScrNodeTool::SplitEndLevels(double share) {
  // A sewer's slope is the fall between its ends' invert levels: the node set into it lies on the
  // pipe, at the level between theirs by its share of the branch, so both parts keep the slope.
  CDatabNet* db = GetCurDB(4);
  if (!IsSystemKanal(MapEnv().system) || !db || !TableHasColumn(db, "nodext", "GEODH")) return true;
  std::vector<std::vector<CString>> rows;
  CString sql;
  sql.Format("SELECT NUMNODE FROM branch WHERE NBRANCH = %ld", m_splitBranch);
  if (!ReadTextRows(db, sql, 1, rows)) return false;
  sql.Format("SELECT ANUMNODE FROM branch WHERE NBRANCH = %ld", m_newBranch);
  if (!ReadTextRows(db, sql, 1, rows)) return false;
  if (rows.size() != 2) return true;
  double start = 0, end = 0;
  if (!EndLevel(db, m_splitBranch, atol(rows[0][0]), start) ||
      !EndLevel(db, m_newBranch, atol(rows[1][0]), end))
    return true;
  sql.Format(
      "UPDATE nodext SET GEODH = %.10g WHERE NUMNODE = %d AND (NBRANCH = %ld OR NBRANCH = %ld) AND GEODH IS "
      "NULL",
      start + (end - start) * share, m_num, m_splitBranch, m_newBranch);
  return db->ExecuteSQLNet(sql) == 1;
}

bool CScrNodeTool::SplitSections(CScrObj* oldLine, CScrObj* newLine) {
  double l1 = 0, l2 = 0;
  if (!SplitLengths(oldLine, newLine, l1, l2)) return true;
  CDatabNet* db = GetCurDB(4);
  StepTransaction t(db, 6);
  const double share = l1 / (l1 + l2);
  // The passport library's site correction: the new branch gets copies of the sites, every site
  // row of both shared by the map lengths, inside this step's transaction.
  CInpCom sites;
  sites.DbNet = db;
  if (!t.Begun() || !sites.CorrNewSite(m_splitBranch, m_newBranch) || !SplitEndLevels(share) || !t.Commit())
    return false;
  // The edges of both branches take their new sections.
  if (EditEnv().VOSPRA && BindHydraulics()) {
    RunVospraBranch(m_splitBranch);
    RunVospraBranch(m_newBranch);
  }
  return true;
}

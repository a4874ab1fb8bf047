// The node page's deletion of its node, and the merge of the node's two branches into one. The
// network base changes in one transaction that a failed step rolls back; the map and the archive's
// damage records change only after it committed.
#include <algorithm>
#include <set>
#include <vector>

#include "core/MessageBox.h"
#include "krenolt/EditEnv.h"
#include "krenolt/EditSql.h"
#include "krenolt/EditHydro.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/NodePage.h"
#include "krenolt/ScrTool.h"
#include "semvolt/CurBases.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"
#include "tolvar/StringRc.h"
#include "ui/CWinApp.h"

namespace {

// The network rows of a node: its branches with their branch ends (and, unless kept, their pipe
// sections), its own branch ends and its row.
bool DeleteNetNode(CDatabNet* db, long node, bool keepSites) {
  const CString branches = "(SELECT NBRANCH FROM branch WHERE NUMNODE = ? OR ANUMNODE = ?)";
  if (ExecNumbers(db, "DELETE FROM nodext WHERE NBRANCH IN " + branches, {node, node}) != 1) return false;
  if (!keepSites && db->isTable("site") >= 0 && ExecNumbers(db, "DELETE FROM site WHERE NBRANCH IN " + branches, {node, node}) != 1)
    return false;
  if (ExecNumbers(db, "DELETE FROM branch WHERE NUMNODE = ? OR ANUMNODE = ?", {node, node}) != 1) return false;
  if (ExecNumbers(db, "DELETE FROM nodext WHERE NUMNODE = ?", {node}) != 1) return false;
  return ExecNumbers(db, "DELETE FROM node WHERE NUMNODE = ?", {node}) == 1;
}

}  // namespace

bool CParNode::DeleteNodeRecords(bool silent) {
  CDatabNet* db = GetCurDB(4);
  if (!db) return false;
  const long N = m_nObjNum;
  std::set<long> far;
  if (!silent) {
    CReBranch br;
    br.SetNodeFilter(N);
    if (sOpen(&br, 1) != 1) return false;
    for (; !br.IsEOF(); br.MoveNext()) far.insert(br.m_NUMNODE == N ? br.m_ANUMNODE : br.m_NUMNODE);
  }
  SetToolHintId(24334, true, 0);
  if (!DeleteNetNode(db, N, silent)) return false;
  for (long f : far)
    if (!RenumNodext(MapEnv().system, f, nullptr)) return false;
  if (EditEnv().VOSPRA && BindHydraulics()) {
    if (!silent)
      for (long f : far) RunVospraNode(f);
    else
      RunVospraBranch(m_mergeBranch1);
  }
  SetToolHint(CString(), true, 0);
  return true;
}

bool CParNode::DeleteNode(bool silent) {
  if (m_nMode == 1) return false;
  if (!silent && AfxMessageBox(33090, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return false;
  CDatabNet* db = GetCurDB(4);
  // A deletion that cannot run as one operation is not begun.
  if (!silent && !BeginOperation(db, 7)) return false;
  CWaitCursor wait;
  if (m_hWnd) EnableWindow(FALSE);
  // The branches whose lines leave the map with the node.
  std::vector<long> branches;
  if (!silent) {
    CReBranch br;
    br.SetNodeFilter(m_nObjNum);
    if (sOpen(&br, 1) == 1)
      for (; !br.IsEOF(); br.MoveNext()) branches.push_back(br.m_NBRANCH);
  }
  const bool ok = DeleteNodeRecords(silent);
  bool committed = false;
  if (db && db->IsInTransaction()) {
    if (ok) committed = db->CommitTrans() != FALSE;
    else db->Rollback();
  }
  if (committed && m_pDoc) {
    // The map follows the committed rows: the node, its label and its branches' lines.
    CKrenoltDoc* doc = m_pDoc;
    const int base = GetCurBaseNum();
    bool first = true;
    auto drop = [&](int kind, int num) {
      POSITION pos = nullptr;
      if (CScrObj* o = doc->FindScrObj(base, kind, num, &pos)) {
        if (m_pView) m_pView->DeselectObj(o);
        doc->RemoveScrObjAt(pos, m_pView);
        doc->LogChange(o, first, 4, false);
        first = false;
      }
    };
    const int label = GetNameNumByParent(VID_NODE, m_nObjNum, BYTE(m_nLevel < 0 ? 0 : m_nLevel));
    drop(VID_NODE, m_nObjNum);
    if (label >= 0) drop(VID_NODENAME, label);
    for (long b : branches) drop(VID_BRANCH, int(b));
    if (!silent) doc->FlushGraphChanges();
    // Damage records of the deleted branches no longer name a branch.
    if (!silent && EditEnv().arcBreak)
      if (CDatabNet* arch = GetCurDB(15); arch && arch->isTable("brk_bran") >= 0)
        for (long b : branches) ExecNumbers(arch, "UPDATE [brk_bran] SET [NBRANCH]=Null WHERE [NBRANCH]=?", {b});
  }
  if (m_hWnd) EnableWindow(TRUE);
  if (CPropertySheet* sheet = GetSheet(); sheet && sheet->m_hWnd) sheet->EndDialog(2);
  return ok && (committed || silent);
}

void CParNode::OnDeleteNode() { DeleteNode(false); }

bool CParNode::CanMergeBranches() {
  m_mergeFar1 = m_mergeFar2 = m_mergeBranch1 = m_mergeBranch2 = -1;
  m_mergeEnds1 = m_mergeStarts2 = 1;
  m_mergeFlagb1 = m_mergeFlagb2 = -1;
  m_mergeLine1 = m_mergeLine2 = nullptr;
  const long N = m_nObjNum;
  std::vector<long> lines1, lines2;
  {
    CReNodeExt ext(GetCurDB(4));
    ext.m_strFilter.Format("NUMNODE=%ld", N);
    ext.m_strSort = "NBRANCH";
    if (sOpen(&ext, 1) != 1) return false;
    for (; !ext.IsEOF(); ext.MoveNext()) {
      const long b = ext.m_NBRANCH;
      if (m_mergeBranch1 == -1 || b == m_mergeBranch1) {
        m_mergeBranch1 = b;
        lines1.push_back(ext.m_NLINE);
      } else if (m_mergeBranch2 == -1 || b == m_mergeBranch2) {
        m_mergeBranch2 = b;
        lines2.push_back(ext.m_NLINE);
      } else {
        return false;  // a third branch
      }
    }
  }
  if (m_mergeBranch1 == -1 || m_mergeBranch2 == -1) return false;
  const bool heat = MapEnv().system == 1;
  {
    CReBranch b1(m_mergeBranch1);
    if (sOpen(&b1, 1) != 1 || b1.IsEOF()) return false;
    m_mergeEnds1 = b1.m_NUMNODE == N ? 0 : 1;
    m_mergeFar1 = b1.m_NUMNODE == N ? b1.m_ANUMNODE : b1.m_NUMNODE;
    if (heat) m_mergeFlagb1 = b1.m_FLAGB;
  }
  {
    CReBranch b2(m_mergeBranch2);
    if (sOpen(&b2, 1) != 1 || b2.IsEOF()) return false;
    m_mergeStarts2 = b2.m_NUMNODE == N ? 1 : 0;
    m_mergeFar2 = b2.m_NUMNODE == N ? b2.m_ANUMNODE : b2.m_NUMNODE;
    if (heat) m_mergeFlagb2 = b2.m_FLAGB;
  }
  if (m_mergeFar1 == m_mergeFar2 || m_mergeFlagb1 != m_mergeFlagb2 || lines1.size() != lines2.size()) return false;
  if (!m_pDoc) return false;
  m_mergeLine1 = m_pDoc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(m_mergeBranch1));
  m_mergeLine2 = m_pDoc->FindScrObj(GetCurBaseNum(), VID_BRANCH, int(m_mergeBranch2));
  return m_mergeLine1 && m_mergeLine2;
}

bool CParNode::MergeBranches(long keep) {
  CDatabNet* db = GetCurDB(4);
  const long N = m_nObjNum;
  (void)keep;  // the pipe sections are joined by the passports, which are not bound here
  int count = 0, between = 0, maxParal = 0;
  CString filter;
  if (!GetNPARAL(m_mergeFar1, m_mergeFar2, count, between, maxParal, filter)) return false;
  m_nParallel = between;
  m_nMaxParallel = maxParal;
  if (ExecNumbers(db, m_mergeEnds1 ? "UPDATE branch SET ANUMNODE = ?, NPARAL = ? WHERE NBRANCH = ?"
                            : "UPDATE branch SET NUMNODE = ?, NPARAL = ? WHERE NBRANCH = ?",
           {m_mergeFar2, long(maxParal + 1), m_mergeBranch1}) != 1)
    return false;
  if (ExecNumbers(db, "UPDATE nodext SET NBRANCH = ? WHERE NBRANCH = ? AND NUMNODE = ?",
           {m_mergeBranch1, m_mergeBranch2, m_mergeFar2}) != 1)
    return false;
  (void)N;
  return true;
}

void CParNode::MergeLinesOnMap() {
  if (!m_pDoc || !m_mergeLine1 || !m_mergeLine2) return;
  CKrenoltDoc* doc = m_pDoc;
  CScrObj* a = m_mergeLine1;
  CScrObj* b = m_mergeLine2;
  m_mergeL1 = a->GetLength() / 1000.0;
  m_mergeL2 = b->GetLength() / 1000.0;
  doc->LogChange(a, true, 1, true);
  std::vector<CPoint> pa, pb, joined;
  for (int i = 0; i < a->GetPointCount(); ++i) pa.push_back(a->m_XY[i]);
  for (int i = 0; i < b->GetPointCount(); ++i) pb.push_back(b->m_XY[i]);
  if (m_mergeEnds1) {
    // far1 -> node -> far2
    if (!m_mergeStarts2) std::reverse(pb.begin(), pb.end());
    joined = pa;
    joined.insert(joined.end(), pb.begin(), pb.end());
  } else {
    // far2 -> node -> far1
    if (m_mergeStarts2) std::reverse(pb.begin(), pb.end());
    joined = pb;
    joined.insert(joined.end(), pa.begin(), pa.end());
  }
  a->SetNumPoint(int(joined.size()));
  for (size_t i = 0; i < joined.size(); ++i) a->m_XY[int(i)] = joined[i];
  a->SetPosition(m_pView);
  doc->MoveToIndexExtra(a);
  // The second line, the node and its label leave the map.
  const int base = GetCurBaseNum();
  const int label = GetNameNumByParent(VID_NODE, m_nObjNum, BYTE(m_nLevel < 0 ? 0 : m_nLevel));
  for (auto [kind, num] : {std::pair{int(VID_BRANCH), int(m_mergeBranch2)}, {int(VID_NODE), m_nObjNum},
                           {int(VID_NODENAME), label}}) {
    POSITION pos = nullptr;
    if (num < 0) continue;
    if (CScrObj* o = doc->FindScrObj(base, kind, num, &pos)) {
      if (m_pView) m_pView->DeselectObj(o);
      doc->RemoveScrObjAt(pos, m_pView);
      doc->LogChange(o, false, 4, false);
    }
  }
  doc->FlushGraphChanges();
  if (m_pView) m_pView->InvalidateView(TRUE);
  m_mergeLine2 = nullptr;
}

int CParNode::MergeDamageRecords() {
  const double L1 = m_mergeL1, L2 = m_mergeL2;
  if (L1 < 0.1 && L2 < 0.1) return -2;
  CDatabNet* net = GetCurDB(4);
  CDatabNet* arch = GetCurDB(15);
  if (!net || !arch || arch->isTable("brk_bran") < 0) return 0;
  auto firstSite = [&](long b, double dflt) {
    CString sql;
    sql.Format("SELECT LENGTH FROM site WHERE NBRANCH = %ld ORDER BY TFB, NSITE", b);
    CRecordNet rs(net, sql);
    double v = dflt;
    if (rs.OpenNet(sql, 0, "", CRecordset::forwardOnly) == 1) {
      CString t;
      if (!rs.IsEOF() && rs.GetFieldValueNet(short(0), t) == 1 && !t.IsEmpty()) v = atof(t);
      rs.Close();
    }
    return v;
  };
  const double D1 = firstSite(m_mergeBranch1, L1), D2 = firstSite(m_mergeBranch2, L2);
  if (D1 < 0.1 && D2 < 0.1) return -2;
  const double R = (D1 + D2) / (L1 + L2);
  CString sql;
  sql.Format("SELECT [brk_bran].[IDDAMAGE], [brk_bran].[NBRANCH], [brk_site].[RASTBR] FROM [brk_bran] INNER JOIN "
             "[brk_site] ON [brk_bran].[IDDAMAGE] = [brk_site].[IDDAMAGE] WHERE [brk_bran].[NBRANCH] = %ld OR "
             "[brk_bran].[NBRANCH] = %ld",
             m_mergeBranch1, m_mergeBranch2);
  std::vector<std::tuple<long, long, double>> rows;
  {
    CRecordNet rs(arch, sql);
    if (rs.OpenNet(sql, 0, "", CRecordset::forwardOnly) != 1) return -1;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CString id, br, d;
      rs.GetFieldValueNet(short(0), id);
      rs.GetFieldValueNet(short(1), br);
      rs.GetFieldValueNet(short(2), d);
      rows.emplace_back(atol(id), atol(br), atof(d));
    }
    rs.Close();
  }
  if (rows.empty()) return 0;
  const bool own = arch->CanTransact() && !arch->IsInTransaction();
  if (own && !arch->BeginTrans()) return -1;
  for (auto [id, br, D] : rows) {
    double x;
    if (br == m_mergeBranch1) {
      x = D1 > 0 ? L1 / D1 * D : 0;
      if (!m_mergeEnds1) x = L1 - x;
    } else {
      x = D2 > 0 ? L2 / D2 * D : 0;
      if (!m_mergeStarts2) x = L2 - x;
      x += L1;
      if (ExecNumbers(arch, "UPDATE [brk_bran] SET [NBRANCH]=? WHERE [IDDAMAGE]=?", {m_mergeBranch1, id}) != 1) {
        if (own) arch->Rollback();
        return -1;
      }
    }
    CString upd;
    upd.Format("UPDATE [brk_site] SET [RASTBR]=%.10g WHERE [IDDAMAGE]=%ld", x * R, id);
    if (arch->ExecuteSQLNet(upd) != 1) {
      if (own) arch->Rollback();
      return -1;
    }
  }
  if (own && !arch->CommitTrans()) return -1;
  return 1;
}

void CParNode::OnMergeBranches() {
  if (AfxMessageBox(33093, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
  if (EditEnv().VOSPRA) BindHydraulics();
  CDatabNet* db = GetCurDB(4);
  if (!BeginOperation(db, 8)) return;
  // The merge and the node's deletion are one operation of the network base.
  bool ok = MergeBranches(-1) && DeleteNodeRecords(true);
  ok = ok ? db->CommitTrans() != FALSE : (db->Rollback(), false);
  if (ok) {
    // After the commit: the map's merged line, then the archive's damage records.
    MergeLinesOnMap();
    if (EditEnv().arcBreak) MergeDamageRecords();
    SetToolHint("Участки трубопровода объединённых ветвей не изменены", true, 0);
    ShowToolHints(m_pView);
  }
  if (CPropertySheet* sheet = GetSheet(); sheet && sheet->m_hWnd) sheet->EndDialog(2);
}

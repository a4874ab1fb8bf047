// The sites of branches the map splits or joins: the sites of a split branch are copied to its
// new part and every site row's length and resistances are shared by the map lengths of the two
// parts; the sites of joined branches become the sites of the surviving branch, each stretched to
// the joined length. Each correction is one transaction on the network base (a join's also over the
// calculation base's tables, where its resistance run writes), the map's own when it has one open:
// a failure leaves the sites as they were.
#include <vector>

#include "FormRows.h"
#include "ServiceQueries.h"
#include "oradsy/InpCom.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Services.h"
#include "semvolt/BasesTransaction.h"
#include "semvolt/CurBases.h"

namespace {

long SiteCount(CDatabNet* db, long branch, bool* ok) {
  CString sql;
  sql.Format("SELECT COUNT(*) AS [VALUE] FROM SITE WHERE NBRANCH=%ld", branch);
  long count = 0;
  *ok = oradsy::ValueLong(db, sql, &count);
  return count;
}

// The length of the branch's line on the map (SCR.SIZEOBJ of its line object); false without one.
bool MapLength(long branch, double* length) {
  *length = 0;
  CString sql;
  sql.Format("SELECT SIZEOBJ AS [VALUE] FROM SCR WHERE NUM=%ld AND VIDOBJ=0", branch);
  CString text;
  bool found = false;
  if (!oradsy::ValueText(GetCurDB(CBS_SCR), sql, &text, &found) || !found) return false;
  *length = std::atof(text.GetString());
  return true;
}

// The site columns a split or a join scales, those of the network's system that the table has.
std::vector<CString> ScaledColumns(CDatabNet* db, BYTE system) {
  std::vector<CString> names, out{"LENGTH"};
  oradsy::Rows none;
  if (!oradsy::ReadRows(db, "SELECT * FROM site WHERE 1=0", 0, none, &names)) return out;
  auto has = [&](const char* c) {
    for (const CString& n : names)
      if (n == c) return true;
    return false;
  };
  if ((system == 1 || system == 2) && has("RES")) out.push_back("RES");
  if (system == 3)
    for (const char* c : {"RESL", "RESM", "RESH", "RESFL", "RESFM", "RESFH"})
      if (has(c)) out.push_back(c);
  return out;
}

// Every listed column of every site of the branch multiplied by the factor (each row by itself).
bool ScaleSites(CDatabNet* db, long branch, const std::vector<CString>& columns, double factor) {
  CString set;
  for (const CString& c : columns) {
    CString one;
    one.Format("%s%s = %s * %.17g", set.IsEmpty() ? "" : ", ", c.GetString(), c.GetString(), factor);
    set += one;
  }
  CString sql;
  sql.Format(" WHERE NBRANCH=%ld", branch);
  return db->ExecuteSQLNet("UPDATE site SET " + set + sql) == DBNET_DONE;
}

// Copies of every site of `from` for `to`, every column as stored (NULLs stay NULL).
bool CopySiteBranch(CDatabNet* db, long from, long to) {
  std::vector<CString> names;
  oradsy::Rows none;
  if (!oradsy::ReadRows(db, "SELECT * FROM site WHERE 1=0", 0, none, &names)) return false;
  CString columns = "NBRANCH", values;
  values.Format("%ld", to);
  for (const CString& n : names) {
    if (n == "NBRANCH") continue;
    columns += "," + n;
    values += "," + n;
  }
  CString where;
  where.Format(" FROM site WHERE NBRANCH=%ld", from);
  return db->ExecuteSQLNet("INSERT INTO site (" + columns + ") SELECT " + values + where) == DBNET_DONE;
}

// The calculation graph of a branch brought to its sites once they are corrected, as the last
// pass after a site form's write does: each pipe's edges take the sum of its sections'
// resistances and their components are marked for calculation (the sites' resistances are not
// worked out again). Every pipe that has sites gets its pass, so no edge of a two-pipe branch of
// several sections a pipe keeps the old value. Nothing when the calculation does not follow the
// network's edits, or for a system whose site table has no such pass.
void UpdateBranchGraph(CDatabNet* net, CDatabNet* meta, BYTE system, long branch) {
  if (oradsy::CurSetting("VOSPRA", 0) == 0) return;
  const BYTE kind = system == 1 || system == 2 ? 4 : system == 3 ? 6 : system == 5 ? 7 : 0;
  if (!kind || branch <= 0) return;
  std::vector<CString> pipes;
  if (system == 1) {
    CString sql;
    sql.Format("SELECT DISTINCT TFB FROM site WHERE NBRANCH=%ld ORDER BY TFB", branch);
    oradsy::Rows rows;
    if (!oradsy::ReadRows(net, sql, 1, rows)) return;
    for (const auto& r : rows)
      if (!r[0].IsEmpty()) pipes.push_back(r[0]);
  } else {
    pipes.push_back("");
  }
  CString number;
  number.Format("%ld", branch);
  for (const CString& pipe : pipes) {
    CInpPaspDlg engine;
    engine.m_pDBNet = net;
    engine.m_pDBMeta = meta;
    engine.m_nSystem = system;
    engine.m_nTypInp = 2;
    engine.m_nNumAlg = kind;
    engine.m_nFormMode = 0;
    engine.m_bSiteChanged = TRUE;
    engine.m_bCorrNow = 1;
    engine.m_nVospra = 1;
    engine.m_nSymSite = 0;
    auto* key = new CTableKey;
    key->m_sTabl = "SITE";
    key->m_asKeyField[key->m_nKey] = "NBRANCH";
    key->m_asKeyVal[key->m_nKey] = number;
    key->m_abKeyType[key->m_nKey++] = 2;
    if (system == 1) {
      key->m_asKeyField[key->m_nKey] = "TFB";
      key->m_asKeyVal[key->m_nKey] = pipe;
      key->m_abKeyType[key->m_nKey++] = 2;
    }
    engine.m_listKey.AddTail(key);
    engine.CalcAfterWrTabl("site");
    engine.FreeLists();
  }
}

}  // namespace

extern "C" bool CorrNewSiteWork(CDatabNet* net, CDatabNet*, CDatabNet* meta, long oldBranch, long newBranch) {
  if (!net) return false;
  bool ok = false;
  if (SiteCount(net, oldBranch, &ok) == 0) return ok;
  double mOld = 0, mNew = 0;
  if (!MapLength(oldBranch, &mOld) || !MapLength(newBranch, &mNew) || mOld + mNew <= 0) return false;
  const BYTE system = oradsy::CurSystem();
  const std::vector<CString> columns = ScaledColumns(net, system);
  oradsy::OwnTransaction trans(net);
  if (!trans.Begun()) return false;
  // Inside a caller's transaction (the map's edit) the calculation base waits for that caller's
  // commit: the caller forms the branches' graph again after it commits.
  const bool own = trans.Own();
  ok = CopySiteBranch(net, oldBranch, newBranch) &&
       ScaleSites(net, oldBranch, columns, mOld / (mOld + mNew)) &&
       ScaleSites(net, newBranch, columns, mNew / (mOld + mNew));
  if (!trans.Finish(ok)) return false;
  if (own) {
    UpdateBranchGraph(net, meta, system, oldBranch);
    UpdateBranchGraph(net, meta, system, newBranch);
  }
  return true;
}

extern "C" bool CorrJoinSite(long a, long b, long c) {
  CDatabNet* net = GetCurDB(CBS_NET);
  if (!net) return false;
  bool okA = false, okB = false;
  const long countA = SiteCount(net, a, &okA), countB = SiteCount(net, b, &okB);
  if (!okA || !okB) return false;
  if (countA == 0 && countB == 0) return true;
  // The sites that stay are those of a branch that has some.
  if (c == a && countA == 0) c = b;
  if (c == b && countB == 0) c = a;
  double mA = 0, mB = 0;
  if (!MapLength(a, &mA) || !MapLength(b, &mB)) return false;
  const double mC = c == a ? mA : mB;
  if (mC <= 0) return false;
  // One transaction of its own over the network base and the calculation base, where the
  // resistance run writes its edges (one connection where the calculation base's tables join the
  // network base's): neither commits while the other would refuse. Inside a caller's transaction
  // the caller commits, and the run writes no edge.
  const bool own = !net->IsInTransaction();
  CDatabNet* calc = GetCurDB(CBS_CALC);
  BasesTransaction trans;
  CDatabNet* edges = own && calc ? trans.Join(net, calc) : nullptr;
  if (!trans.Begin(net) || (own && calc && !edges)) return false;
  bool ok = ScaleSites(net, c, {"LENGTH"}, (mA + mB) / mC);
  const long dropped = c == a ? (countB > 0 ? b : 0) : (countA > 0 ? a : 0);
  CString sql;
  if (ok && dropped) {
    sql.Format("DELETE FROM SITE WHERE NBRANCH=%ld", dropped);
    ok = net->ExecuteSQLNet(sql) == DBNET_DONE;
  }
  if (ok && c != a) {
    sql.Format("UPDATE site SET NBRANCH = %ld WHERE NBRANCH=%ld", a, c);
    ok = net->ExecuteSQLNet(sql) == DBNET_DONE;
  }
  // The joined branch's resistances when the calculation follows the network's edits. Inside a
  // caller's transaction (the map's merge) only the sites: their edges are formed by that caller
  // after its commit, and a rollback of the merge then leaves no edge with the resistances of
  // sites it took back.
  if (ok && oradsy::CurSetting("VOSPRA", 0) != 0) {
    sql.Format("NBRANCH=%ld", a);
    ok = oradsy::SiteResistances(net, GetCurDB(CBS_META), sql, own, edges) == 1;
  }
  if (!ok || !trans.Commit()) return false;
  if (own) UpdateBranchGraph(net, GetCurDB(CBS_META), oradsy::CurSystem(), a);
  return true;
}

bool CInpCom::CorrNewSite(long branch, long newBranch) {
  return CorrNewSiteWork(DbNet ? DbNet : GetCurDB(CBS_NET), DbCity, DbMeta, branch, newBranch);
}

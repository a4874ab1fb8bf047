// The calculation edges of a site (LEDGE, and LEDGEC for the second variant of a heating base):
// found for the hooks, given the site's resistance, and the components marked for calculation.
#include <cstdlib>

#include "FieldTransaction.h"
#include "FormRows.h"
#include "ServiceQueries.h"
#include "nostrel/Nostrel.h"
#include "oradsy/InpPaspDlg.h"
#include "semvolt/CurBases.h"

namespace {

// The base where the calculation edges are written: the calculation base, else the form's.
CDatabNet* EdgeDb(CDatabNet* net) {
  CDatabNet* calc = GetCurDB(CBS_CALC);
  return calc ? calc : net;
}

// A key of the form's site: its key value, else its field value; false when it is no whole number.
bool SiteNumber(CInpPaspDlg& d, const char* field, long* value) {
  CString text = d.GetKeyVal("SITE", field);
  if (text.Trim().IsEmpty()) text = d.GetFieldVal("SITE", field);
  text.Trim();
  char* end = nullptr;
  *value = std::strtol(text.GetString(), &end, 10);
  return !text.IsEmpty() && end && *end == '\0';
}

}  // namespace

bool CInpPaspDlg::ReformBranchEdges(long branch) {
  // Every edge of the branch: a branch of several lines has one on each line, each line's graph
  // formed apart.
  CString sql;
  sql.Format("SELECT DISTINCT LNODE FROM LEDGE WHERE NBRANCH=%ld ORDER BY LNODE", branch);
  oradsy::Rows edges;
  if (!oradsy::ReadRows(EdgeDb(m_pDBNet), sql, 1, edges)) return false;
  m_nLedgeNode = 0;
  for (const auto& e : edges) {
    const long lnode = std::atol(e[0]);
    if (!lnode) continue;
    if (!m_nLedgeNode) m_nLedgeNode = lnode;
    // The marking step that failed (1 to 3), 0 when it went through.
    HookAnswer("EdSiteGlcomp2", EdSiteGlcomp2(lnode, m_nSystem, 3) == 0);
  }
  return true;
}

long CInpPaspDlg::SiteBranch(long fallback) {
  long branch = 0;
  return SiteNumber(*this, "NBRANCH", &branch) ? branch : fallback;
}

BOOL CInpPaspDlg::ReadSiteLedge() {
  m_nLedgeNode = m_nLedgeNodeC = 0;
  m_fRes = 0;
  if (!m_nVospra) return TRUE;
  const bool water = m_nSystem == 2;
  const int variants = water || m_nSystem == 5 ? 1 : 2;
  long branch = 0, side = 0;
  if (!SiteNumber(*this, "NBRANCH", &branch) || (!water && !SiteNumber(*this, "TFB", &side))) return FALSE;
  for (int v = 0; v < variants; ++v) {
    CString sql;
    sql.Format("SELECT LNODE, RES FROM %s WHERE NBRANCH = %ld AND FLAGB = %ld", v == 0 ? "LEDGE" : "LEDGEC", branch,
               water ? 0L : side);
    oradsy::Rows rows;
    if (!oradsy::ReadRows(EdgeDb(m_pDBNet), sql, 2, rows)) return FALSE;
    if (rows.empty()) return TRUE;
    if (v == 0) {
      m_nLedgeNode = std::atol(rows[0][0]);
      m_fRes = static_cast<float>(std::atof(rows[0][1]));
    } else {
      m_nLedgeNodeC = std::atol(rows[0][0]);
    }
  }
  return TRUE;
}

void CInpPaspDlg::SideLedgeResSql(long branch, int flagb, float res, bool degr, CStringArray& out) {
  CString set, where;
  if (degr)
    set.Format(" SET RES = %.9g, DEGR = %.9g", double(res), double(m_fSiteDegr));
  else
    set.Format(" SET RES = %.9g", double(res));
  where.Format(" WHERE NBRANCH = %ld AND FLAGB = %d", branch, flagb);
  // An edge that is not there (a side or a variant the graph does not have yet) is updated in
  // no row: the others are written all the same.
  out.Add("UPDATE LEDGE" + set + where);
  if (m_nSystem == 1) out.Add("UPDATE LEDGEC" + set + where);
}

bool CInpPaspDlg::SiteLedgeResSql(bool bothSides, CStringArray& out) {
  const bool heat = m_nSystem == 1;
  long branch = 0, side = 0, site = 0;
  if (!SiteNumber(*this, "NBRANCH", &branch) || (heat && !SiteNumber(*this, "TFB", &side))) return false;
  const bool oneSite = SiteNumber(*this, "NSITE", &site);
  const int sides = heat && bothSides && m_nSymSite ? 2 : 1;
  for (int s = 0; s < sides; ++s) {
    const long flagb = heat ? (s == 0 ? side : (side == 1 ? 2 : 1)) : 0;
    // The edge of a pipe carries the sum of its sections, as the forming gives it: the site's new
    // resistance and what the pipe's other sections hold.
    double others = 0;
    if (oneSite) {
      CString sql;
      if (heat)
        sql.Format("SELECT SUM(RES) AS [VALUE] FROM SITE WHERE NBRANCH=%ld AND TFB=%ld AND NSITE<>%ld", branch,
                   flagb, site);
      else
        sql.Format("SELECT SUM(RES) AS [VALUE] FROM SITE WHERE NBRANCH=%ld AND NSITE<>%ld", branch, site);
      if (!oradsy::ValueDouble(m_pDBNet, sql, &others)) return false;
    }
    SideLedgeResSql(branch, int(flagb), static_cast<float>(m_fRes + others), m_nSystem == 2, out);
  }
  return true;
}

CDatabNet* CInpPaspDlg::LedgeDb() { return EdgeDb(m_pDBNet); }

bool CInpPaspDlg::RunLedgeResSql(const CStringArray& sql) {
  CDatabNet* db = LedgeDb();
  SiteTransaction t(db);
  if (!t.Begun()) return false;
  bool ok = true;
  for (int i = 0; ok && i < sql.GetSize(); ++i) ok = db->ExecuteSQLNet(sql[i]) == 1;
  return t.Finish(ok);
}

BOOL CInpPaspDlg::WrSiteLedgeRes() {
  if (!m_nVospra) return TRUE;
  // Hooks run now form the other pipe of a symmetric site themselves.
  CStringArray sql;
  if (!SiteLedgeResSql(!m_bCorrNow, sql)) return FALSE;
  return RunLedgeResSql(sql) ? TRUE : FALSE;
}

BOOL CInpPaspDlg::MarkGlcompRecalc() {
  if (!m_nVospra) return TRUE;
  CDatabNet* db = EdgeDb(m_pDBNet);
  if (db->ExecuteSQLNet("UPDATE GLCOMP SET CALC = 1 WHERE GLCOMP <> 0 AND CALC = 2") != 1) return FALSE;
  if (m_nSystem == 1 && db->ExecuteSQLNet("UPDATE GLCOMPC SET CALC = 1 WHERE GLCOMP <> 0 AND CALC = 2") != 1)
    return FALSE;
  VospraCalcAutoRegime(m_nSystem, 1, true, true);
  if (m_nSystem == 1) VospraCalcAutoRegime(m_nSystem, 2, true, true);
  return TRUE;
}

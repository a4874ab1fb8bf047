// The calculation edges of a site (LEDGE, and LEDGEC for the second variant of a heating base):
// found for the hooks, given the site's resistance, and the components marked for calculation.
#include <cstdlib>

#include "FieldTransaction.h"
#include "FormRows.h"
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

bool CInpPaspDlg::WrSideLedgeRes(const CString& table, long branch, int flagb, float res, bool degr, bool* found) {
  CDatabNet* db = EdgeDb(m_pDBNet);
  CString where;
  where.Format(" WHERE NBRANCH = %ld AND FLAGB = %d", branch, flagb);
  oradsy::Rows rows;
  if (!oradsy::ReadRows(db, "SELECT COUNT(*) FROM " + table + where, 1, rows)) return false;
  *found = !rows.empty() && std::atol(rows[0][0]) > 0;
  if (!*found) return true;
  CString set;
  if (degr)
    set.Format(" SET RES = %.9g, DEGR = %.9g", double(res), double(m_fSiteDegr));
  else
    set.Format(" SET RES = %.9g", double(res));
  return db->ExecuteSQLNet("UPDATE " + table + set + where) == 1;
}

BOOL CInpPaspDlg::WrSiteLedgeRes() {
  if (!m_nVospra) return TRUE;
  const bool heat = m_nSystem == 1, water = m_nSystem == 2;
  const int sites = m_nSymSite && heat && !m_bCorrNow ? 2 : 1;
  long branch = 0, side = 0;
  if (!SiteNumber(*this, "NBRANCH", &branch) || (heat && !SiteNumber(*this, "TFB", &side))) return FALSE;
  // Every edge there is gets the resistance: a missing one (a side or a variant the graph does not
  // have yet) is passed over, not taken as the end of the work.
  SiteTransaction t(EdgeDb(m_pDBNet));
  if (!t.Begun()) return FALSE;
  bool ok = true;
  for (int v = 0; v < (heat ? 2 : 1) && ok; ++v)
    for (int s = 0; s < sites && ok; ++s) {
      const int flagb = heat ? (s == 0 ? int(side) : (side == 1 ? 2 : 1)) : 0;
      bool found = false;
      ok = WrSideLedgeRes(v == 0 ? "LEDGE" : "LEDGEC", branch, flagb, m_fRes, water, &found);
    }
  return t.Finish(ok) ? TRUE : FALSE;
}

BOOL CInpPaspDlg::MarkGlcompRecalc() {
  CDatabNet* db = EdgeDb(m_pDBNet);
  if (db->ExecuteSQLNet("UPDATE GLCOMP SET CALC = 1 WHERE GLCOMP <> 0 AND CALC = 2") != 1) return FALSE;
  if (m_nSystem == 1 && db->ExecuteSQLNet("UPDATE GLCOMPC SET CALC = 1 WHERE GLCOMP <> 0 AND CALC = 2") != 1)
    return FALSE;
  VospraCalcAutoRegime(m_nSystem, 1, true, true);
  if (m_nSystem == 1) VospraCalcAutoRegime(m_nSystem, 2, true, true);
  return TRUE;
}

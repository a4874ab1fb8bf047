// A consumer's loads from the consumer-load library: the loads it computes written into CONSUMER
// by their modes, in one transaction with the consumer's key bound, and the given load of one
// column as the library computes it.
#include <cstdlib>

#include "FieldTransaction.h"
#include "oradsy/InpPaspDlg.h"
#include "ruvalk/Ruvalk.h"

namespace {

// Per load: its column, its maximum column (none for the circulation load) and its mode column.
struct LoadCols {
  const char* load;
  const char* max;
  const char* mode;
};
const LoadCols kLoadCols[6] = {
    {"LOADCIRC", nullptr, "MODEHW"}, {"LOADH", "QHMAX", "MODEHEAT"}, {"LOADHW", "QHWMAX", "MODEHW"},
    {"LOADV", "QHVMAX", "MODEV"},    {"LOADT", "QHTMAX", "MODET"},   {"LOADC", "QHCMAX", "MODEC"},
};

// The condition on the consumer's key with its values bound: the code, or the node and order.
bool KeyCondition(int n, const CString* values, CString* where, CStringArray* bound,
                  CArray<int, int>* asNumber) {
  bound->RemoveAll();
  asNumber->RemoveAll();
  if (n == 1) {
    *where = "CODCONS=?";
    bound->Add(values[0]);
    asNumber->Add(0);
    return true;
  }
  if (n != 2) return false;
  for (int i = 0; i < 2; ++i) {
    CString number;
    if (!CInpPaspDlg::SqlNumber(values[i], &number) || number.Find('.') >= 0) return false;
    bound->Add(number);
    asNumber->Add(1);
  }
  *where = "NUMNODE=? AND NUMORDER=?";
  return true;
}

}  // namespace

int CInpPaspDlg::GetKeyFieldVals(CString table, CString* values) {
  const CTableKey* key = FindTablKey(table);
  if (!key) return 0;
  int n = 0;
  for (int i = 0; i < key->m_nKey && i < kMaxKeys && n < 10; ++i) {
    CString v = key->m_asKeyVal[i];
    if (!v.Trim().IsEmpty()) values[n++] = key->m_asKeyVal[i];
  }
  return n;
}

BOOL CInpPaspDlg::WrConsLoads() {
  BeginWaitCursor();
  auto done = [&](BOOL ok) {
    if (ok) m_fGivenH = m_fGivenHw = m_fGivenV = m_fGivenC = m_fGivenT = 0;
    EndWaitCursor();
    return ok;
  };
  CString values[10];
  const int n = GetKeyFieldVals("CONSUMER", values);
  m_arLoadGiven.RemoveAll();
  m_arLoadCalc.RemoveAll();
  m_arLoadGiven.SetSize(0, 6);
  m_arLoadCalc.SetSize(0, 6);
  for (float g : {m_fGivenCirc, m_fGivenH, m_fGivenHw, m_fGivenV, m_fGivenT, m_fGivenC}) m_arLoadGiven.Add(g);
  if (!m_pDBNet || n < 1 || n > 2) return done(FALSE);
  CString where;
  CStringArray bound;
  CArray<int, int> asNumber;
  if (!KeyCondition(n, values, &where, &bound, &asNumber)) return done(FALSE);
  // The library writes the design flow of the row itself; the loads follow in one transaction.
  if (!ClcGrealFull(m_pDBNet, m_pDBCity, static_cast<unsigned char>(n), values, &m_arLoadGiven,
                    &m_arLoadCalc))
    return done(FALSE);
  const BYTE modes[6] = {m_nModeHw, m_nModeHeat, m_nModeHw, m_nModeV, m_nModeT, m_nModeC};
  CString set;
  int count = 0;
  CString heating;
  for (int i = 0; i < m_arLoadCalc.GetSize() && i < 6; ++i) {
    const LoadCols& c = kLoadCols[i];
    if (m_nFormMode == 1 && FindCol(c.mode) < 0) continue;
    CString value;
    value.Format("%f", double(m_arLoadCalc[i]));
    if (i == 1 && modes[i] == 6) heating = "UPDATE CONSUMER SET CONSUMER.LOADH=" + value + "  WHERE " + where;
    if (modes[i] != 4) continue;
    set += CString(count++ ? "," : " SET ") + "CONSUMER." + c.load + "=" + value;
    if (c.max) set += CString(",") + "CONSUMER." + c.max + "=" + value, ++count;
  }
  if (heating.IsEmpty() && count == 0) return done(TRUE);
  SiteTransaction trans(m_pDBNet);
  if (!trans.Begun()) return done(FALSE);
  if (!heating.IsEmpty() && m_pDBNet->ExecuteBoundNet(heating, bound, asNumber) != 1)
    return done(trans.Finish(false));
  if (count > 0 &&
      m_pDBNet->ExecuteBoundNet("UPDATE CONSUMER" + set + "  WHERE " + where, bound, asNumber) != 1)
    return done(trans.Finish(false));
  return done(trans.Finish(true));
}

BOOL CInpPaspDlg::GetConsGVal(CString field, float* pValue) {
  BeginWaitCursor();
  CString values[10];
  const int n = GetKeyFieldVals("CONSUMER", values);
  m_arLoadGiven.RemoveAll();
  m_arLoadCalc.RemoveAll();
  m_fGivenH = m_fGivenHw = m_fGivenV = m_fGivenC = m_fGivenT = 0;
  for (float g : {m_fGivenCirc, m_fGivenH, m_fGivenHw, m_fGivenV, m_fGivenT, m_fGivenC}) m_arLoadGiven.Add(g);
  BOOL ok =
      m_pDBNet && n > 0 &&
      CalcGVAL(m_pDBNet, m_pDBCity, static_cast<unsigned char>(n), values, &m_arLoadGiven, &m_arLoadCalc);
  if (ok) {
    static const char* const names[4] = {"GH", "GHW", "GHV", "GHC"};
    for (int i = 0; i < 4; ++i)
      if (field == names[i] && i + 1 < m_arLoadGiven.GetSize()) *pValue = m_arLoadGiven[i + 1];
  }
  EndWaitCursor();
  return ok;
}

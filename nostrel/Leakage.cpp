// Distribution of the make-up water of every supplied component over its consumer links, in
// proportion to their network water flow.
#include <map>

#include "Calc.h"
#include "nostrel/CalcSums.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

bool CMWinVospDlg::IsLeakDistribution() const {
  return IsSystemHeat(nSystem) && m_nModeLeak != 0;
}

bool CMWinVospDlg::DistributeLeak(CDatabNet* db, long highest) {
  if (!IsLeakDistribution()) return true;
  const CString cc = m_strCC;
  const char* c = cc.GetString();
  CString leak = nRegime == 1 ? "QLEAK" : "QLEAKC";
  // Every link of the regime starts without leakage: parts without a source, components without
  // weight and a mode that gives none leave it at 0.
  if (!ExecForm(db, "UPDATE comcons SET " + leak + "=0 WHERE LNODE" + cc + " Is Not Null")) return false;
  // The sums of every component: the links' flows and hot water, the sources' make-up feed (mode
  // 1) or the consumers' loads (mode 2).
  std::map<long, double> weight, taken, fed, load;
  CSumComcons w(db, nRegime);
  if (w.Open(-1) != 1) return false;
  for (; !w.IsEOF(); w.MoveNext()) {
    weight[w.m_GLCOMP] = w.ValueOf(w.m_Sum_QWATERP);
    taken[w.m_GLCOMP] = w.ValueOf(w.m_Sum_QHW) + w.ValueOf(w.m_Sum_QHWI);
  }
  if (m_nModeLeak == 1) {
    CSumSource s(db, nRegime);
    if (s.Open(-1) != 1) return false;
    for (; !s.IsEOF(); s.MoveNext()) fed[s.m_GLCOMP] = s.ValueOf(s.m_Sum_QPOINT);
  }
  if (m_nModeLeak == 2) {
    CSumCons loads(db, nRegime);
    if (loads.Open(-1) != 1) return false;
    for (; !loads.IsEOF(); loads.MoveNext()) load[loads.m_GLCOMP] = loads.GetSumLoad();
  }
  for (long g = 1; g <= highest; ++g) {
    double m = 0;
    if (m_nModeLeak == 1) m = fed[g] - taken[g];
    if (m_nModeLeak == 2) m = double(m_fKoefLeak) * load[g] - taken[g];
    if (m <= 0 || weight[g] == 0) continue;
    CString share = "comcons.QWATERP*" + Real(m / weight[g]);
    CString sql = FormatNumbered("UPDATE comcons\nINNER JOIN lnode%1!s! ON comcons.LNODE%1!s!=lnode%1!s!.LNODE SET "
                                 "comcons.%2!s!=IIf(Abs(",
                                 c, leak.GetString()) +
                  share + ")>1000000,1000000," + share + ") WHERE lnode" + cc + ".GLCOMP=" + Num(g);
    if (!ExecForm(db, sql)) return false;
  }
  return true;
}

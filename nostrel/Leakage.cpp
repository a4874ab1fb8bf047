// Distribution of the make-up water of every supplied component over its consumer links, in
// proportion to their network water flow.
#include <map>

#include "Calc.h"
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
  QueryRows w, s, loads;
  const CString J = "\nINNER JOIN ";
  ReadRows(db,
           FormatNumbered("SELECT lnode%1!s!.GLCOMP, Sum(comcons.QWATERP) AS Sum_QWATERP, Sum(comcons.QHW%1!s!) AS "
                          "Sum_QHW, Sum(comcons.QHWI%1!s!) AS Sum_QHWI FROM lnode%1!s!",
                          c) +
               J + FormatNumbered("comcons ON lnode%1!s!.LNODE = comcons.LNODE%1!s! GROUP BY lnode%1!s!.GLCOMP", c),
           w);
  if (m_nModeLeak == 1)
    ReadRows(db,
             FormatNumbered("SELECT lnode%1!s!.GLCOMP, Sum(SOURCE.QPOINT%1!s!) AS Sum_QPOINT FROM (source", c) + J +
                 "nodext ON source.NUMNODE=nodext.NUMNODE) " + J +
                 FormatNumbered("lnode%1!s! ON nodext.LNODE%1!s! = lnode%1!s!.LNODE WHERE nodext.NODEXT Mod 2=1 "
                                "GROUP BY lnode%1!s!.GLCOMP ",
                                c),
             s);
  if (m_nModeLeak == 2) {
    CString sums = "Sum(LOADH) AS Sum_LOADH, Sum(LOADHW) AS Sum_LOADHW";
    for (const char* col : {"LOADV", "LOADC", "LOADT"})
      if (HasTableColumn(pNetDB, "consumer", col)) sums += CString(", Sum(") + col + ") AS Sum_" + col;
    ReadRows(db,
             FormatNumbered("SELECT lnode%1!s!.GLCOMP, ", c) + sums + " FROM (consumer" + J +
                 "comcons ON consumer.NUMNODE=comcons.NUMNODE) " + J +
                 FormatNumbered("lnode%1!s! ON comcons.LNODE%1!s! = lnode%1!s!.LNODE GROUP BY lnode%1!s!.GLCOMP ", c),
             loads);
  }
  std::map<long, double> weight, taken, fed, load;
  for (auto& r : w) {
    weight[AsLong(r[0])] = AsReal(r[1]);
    taken[AsLong(r[0])] = AsReal(r[2]) + AsReal(r[3]);
  }
  for (auto& r : s) fed[AsLong(r[0])] = AsReal(r[1]);
  // The load sums side by side: an empty sum adds nothing.
  for (auto& r : loads)
    for (size_t i = 1; i < r.size(); ++i) load[AsLong(r[0])] += AsReal(r[i]);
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

// Consumers' heat loads: the heating load of a building from its volume, year and function, the
// hot-water load from its inhabitants, the correction of a maximal hot-water load, and the sum of
// a load over the consumers behind a heating substation.
#include "Lookups.h"
#include "RuvalkText.h"
#include "ruvalk/Ruvalk.h"

namespace {

// Opens the parameter row of a calculation base; false when it cannot be opened.
bool OpenCompar(CCompar& compar) {
  compar.RdCompar();
  if (compar.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  return true;
}

float Present(const CCompar& c, int index, float value) {
  return !c.IsEOF() && index >= 0 ? value : 0.0f;
}

const char* const kNoUneven = "Не найден коэффициент часовой неравномерности";

}  // namespace

extern "C" int CalcLdh(CDatabNet* calcDb, CDatabNet* classDb, float volume, int year, unsigned char codFunc,
                       float* load) {
  CCompar compar(calcDb, "COMPAR");
  if (!OpenCompar(compar)) return -1;
  float tOut = Present(compar, compar.m_iTOUTTAIR, compar.m_TOUTTAIR);
  compar.Close();
  CheckNonZero(tOut, "compar.TOUTTAIR");
  CRFunccons func(calcDb, "Funccons");
  func.SetCodeParam(codFunc);
  func.m_strSort = "CODFUNC";
  if (func.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return 0;
  bool known = !func.IsEOF();
  float tIn = known ? func.m_THOUSE : 0.0f;
  func.Close();
  // A function the table does not know has no inside temperature: no load to compute.
  if (!known) {
    CString text = RuvalkText(IDS_RUVALK_UNKNOWN_FUNCTION);
    text.Replace("%d", CString(std::to_string(int(codFunc)).c_str()));
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return 0;
  }
  const char* column = year > 1000 && year < 1959 ? "QOLD" : "QNEW";
  float q = 0, a = 0;
  {
    CRHtbuild ht(classDb, "Htbuild");
    if (!Extrap(&ht, "VOLBUILD", column, "Не найдена удельная тепловая характеристика зданий", volume, 1, &q))
      return 0;
  }
  {
    CRCorcoeft cor(classDb, "Corcoeft");
    if (!Extrap(&cor, "TOUTAIR", "CORCOEF", "Не найден поправочный коэффициент для проектирования  отопления",
                tOut, 1, &a))
      return 0;
  }
  *load = 1e-6f * a * volume * q * (tIn - tOut);
  return 1;
}

extern "C" int CalcLdhw(CDatabNet* calcDb, CDatabNet* classDb, int numInhab, float* load) {
  CCompar compar(calcDb, "COMPAR");
  if (!OpenCompar(compar)) return 0;
  float tOut = Present(compar, compar.m_iTOUTTAIR, compar.m_TOUTTAIR);
  float cWater = Present(compar, compar.m_iCWATER, compar.m_CWATER);
  float norm = Present(compar, compar.m_iNORMCONS, compar.m_NORMCONS);
  float thw = Present(compar, compar.m_iTHW, compar.m_THW);
  float tcw = Present(compar, compar.m_iTCW, compar.m_TCW);
  compar.Close();
  CheckNonZero(tOut, "compar.TOUTTAIR");
  CheckNonZero(cWater, "compar.CWATER");
  CheckNonZero(norm, "compar.NORMCONS");
  CheckNonZero(thw, "compar.THW");
  CheckNonZero(tcw, "compar.TCW");
  float k = 0;
  CRCorinhab inhab(classDb, "Corinhab");
  if (!Extrap(&inhab, "NUMINHAB", "COEFUNEVEN", kNoUneven, float(numInhab), 1, &k)) return 0;
  *load = 1e-6f * k * cWater * float(numInhab) * norm * (thw - tcw) / 24;
  return 1;
}

extern "C" int CorrLdhw(CDatabNet*, CDatabNet* classDb, int numInhab, float* load, unsigned char codSysTh,
                        unsigned char codSchHw) {
  float k = 0;
  CRCorinhab inhab(classDb, "Corinhab");
  bool found = numInhab > 0 ? Extrap(&inhab, "NUMINHAB", "COEFUNEVEN", kNoUneven, float(numInhab), 1, &k)
                            : Extrap(&inhab, "QHMAX", "COEFUNEVEN", kNoUneven, *load, 1, &k);
  if (!found) return 0;
  if (k == 0) return 1;
  if (codSysTh == 2) {
    *load = *load / k;
  } else if (codSysTh == 1) {
    if (codSchHw == 1) *load = *load * 1.15f / k;
    if (codSchHw == 2) *load = *load * 0.99f / k;
    if (codSchHw == 3) *load = *load * 1.115f / k;
  }
  return 1;
}

extern "C" int SumLdAftCtp(CDatabNet* db, CString column, CString codHigh, float* sum) {
  // The column is a name of the consumer table, never a piece of SQL.
  {
    CRConsumer probe(db, "Consumer");
    if (column.IsEmpty() || probe.isField(column) < 0) return 0;
  }
  // The code is bound: a quote is part of it.
  CRSumnagr rs(db,
               "SELECT Sum(consumer.[" + column +
                   "]) AS Sum_QHMAX, Count(*) AS Cnt FROM consumer WHERE consumer.CODHIGH=? AND "
                   "(consumer.CODHPOST=4 Or "
                   "consumer.CODHPOST=5)",
               codHigh);
  if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return 0;
  bool found = !rs.IsEOF() && rs.m_count > 0;
  if (found) *sum = float(rs.m_Sum_QHMAX);
  rs.Close();
  return found ? 1 : 0;
}

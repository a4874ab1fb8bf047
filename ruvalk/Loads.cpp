// Consumers' heat loads: the heating load of a building from its volume, year and function, the
// hot-water load from its inhabitants, the correction of a maximal hot-water load, and the sum of
// a load over the consumers behind a heating substation.
#include <vector>

#include "RuvalkText.h"
#include "ruvalk/Ruvalk.h"

namespace {

// A lookup table read as it comes: its columns bound by name, the key of the column's own kind.
class CRLookup : public CRecordNet {
 public:
  CRLookup(CDatabNet* db, CString table, std::initializer_list<const char*> floats,
           const char* intColumn = nullptr)
      : CRecordNet(db, table) {
    if (intColumn) m_intColumn = intColumn;
    for (const char* f : floats) m_floatColumns.Add(f);
    m_nFields = UINT(m_floatColumns.GetSize()) + (m_intColumn.IsEmpty() ? 0 : 1);
    m_floats.resize(size_t(m_floatColumns.GetSize()));
  }
  CString GetDefaultSQL() override { return "[" + m_strTableOrSql + "]"; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    if (!m_intColumn.IsEmpty()) RFX_Int(pFX, "[" + m_intColumn + "]", m_int);
    for (INT_PTR i = 0; i < m_floatColumns.GetSize(); ++i)
      RFX_Single(pFX, "[" + m_floatColumns[i] + "]", m_floats[size_t(i)]);
  }

 private:
  CString m_intColumn;
  CStringArray m_floatColumns;
  int m_int = 0;
  std::vector<float> m_floats;
};

// The building function's inside temperature and name, filtered by its code.
class CRFunccons : public CRuvalkRecord {
 public:
  explicit CRFunccons(CDatabNet* db) : CRuvalkRecord(db, "Funccons") { m_nFields = 3; }
  CString GetDefaultSQL() override { return "[funccons]"; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    Bind(pFX, "[CODFUNC]", m_CODFUNC);
    RFX_Text(pFX, "[NAMFUNC]", m_NAMFUNC, 255);
    Bind(pFX, "[THOUSE]", m_THOUSE);
    if (m_nParams) {
      pFX->SetFieldType(CFieldExchange::param);
      RFX_Int(pFX, "[CodeParam]", m_codeParam);
    }
  }
  BYTE m_CODFUNC = 0;
  CString m_NAMFUNC;
  float m_THOUSE = 0;
  int m_codeParam = 0;
};

// The sum of a consumer column behind a substation and the number of its consumers, by a full
// SELECT with the substation's code bound.
class CRSumnagr : public CRecordNet {
 public:
  CRSumnagr(CDatabNet* db, CString sql, CString code) : CRecordNet(db, sql), m_code(code) {
    m_nFields = 2;
    m_nParams = 1;
  }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Double(pFX, "[Summa]", m_sum);
    RFX_Long(pFX, "[Cnt]", m_count);
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Text(pFX, "[CodeParam]", m_code, 255);
  }
  double m_sum = 0;
  long m_count = 0;

 private:
  CString m_code;
};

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
  CRFunccons func(calcDb);
  func.m_strFilter = "CODFUNC=?";
  func.m_strSort = "CODFUNC";
  func.m_codeParam = codFunc;
  func.m_nParams = 1;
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
    CRLookup ht(classDb, "Htbuild", {"VOLBUILD", column});
    if (!Extrap(&ht, "VOLBUILD", column, "Не найдена удельная тепловая характеристика зданий", volume, 1, &q))
      return 0;
  }
  {
    CRLookup cor(classDb, "Corcoeft", {"TOUTAIR", "CORCOEF"});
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
  CRLookup inhab(classDb, "Corinhab", {"COEFUNEVEN"}, "NUMINHAB");
  if (!Extrap(&inhab, "NUMINHAB", "COEFUNEVEN", kNoUneven, float(numInhab), 1, &k)) return 0;
  *load = 1e-6f * k * cWater * float(numInhab) * norm * (thw - tcw) / 24;
  return 1;
}

extern "C" int CorrLdhw(CDatabNet*, CDatabNet* classDb, int numInhab, float* load, unsigned char codSysTh,
                        unsigned char codSchHw) {
  float k = 0;
  CRLookup inhab(classDb, "Corinhab", {"QHMAX", "COEFUNEVEN"}, "NUMINHAB");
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
  CRSumnagr rs(
      db,
      "SELECT Sum(consumer.[" + column +
          "]) AS Summa, Count(*) AS Cnt FROM consumer WHERE consumer.CODHIGH=? AND (consumer.CODHPOST=4 Or "
          "consumer.CODHPOST=5)",
      codHigh);
  if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return 0;
  bool found = !rs.IsEOF() && rs.m_count > 0;
  if (found) *sum = float(rs.m_sum);
  rs.Close();
  return found ? 1 : 0;
}

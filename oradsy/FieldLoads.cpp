// Field rules of consumer and balance-site forms: the norm load of a consumer function, the water
// loads from the kind of supply and the comparison parameters (with the sewer loads of a sewerage
// network), the offices a person may choose and the numbers of balance sites within an office.
#include <cstdlib>

#include "FormRows.h"
#include "oradsy/InpPaspDlg.h"
#include "semvolt/Descr.h"
#include "tolvar/OdbcApi.h"
#include "ui/CWinApp.h"

bool CInpPaspDlg::ReadNormW(CString codFunc) {
  m_fNormW = 0;
  if (codFunc.IsEmpty()) codFunc = "1";
  // The function table lies with the form description; the code goes in as a number or a quoted text.
  if (!TableHasColumn(m_pDBCity, "funccons", "normw")) return false;
  CString text;
  if (!GetSqlStrDb(m_pDBCity,
                   "SELECT normw AS [StrVALUE] FROM  funccons WHERE CODFUNC=" + SqlValue(codFunc, true),
                   &text) ||
      text.IsEmpty())
    return false;
  m_fNormW = static_cast<float>(std::atof(text));
  return true;
}

bool CInpPaspDlg::CalcLoadNorm() {
  const int people = FindCol("NUMINHAB");
  if (people < 0 || FindCol("LOADNORM") < 0) return false;
  m_nNumInhab = std::atoi(m_asColVal[people]);
  const int func = FindCol("CODFUNC");
  if (func < 0) return false;
  m_strCodFunc = m_asColVal[func];
  if (!ReadNormW(m_strCodFunc)) return false;
  m_fLoadNorm = static_cast<float>(m_nNumInhab) * m_fNormW;
  return true;
}

bool CInpPaspDlg::ChngNumInhab() {
  if (FindCol("NUMINHAB") < 0 || FindCol("LOADNORM") < 0) return false;
  m_nNumInhab = static_cast<int>(GetColFloat("NUMINHAB"));
  const int func = FindCol("CODFUNC");
  if (func < 0 || !GetColVal(func, "")) return false;
  m_strCodFunc = m_asColVal[func];
  if (!ReadNormW(m_strCodFunc)) return false;
  m_fLoadNorm = static_cast<float>(m_nNumInhab) * m_fNormW;
  // The norm load is a stored value: each column shows it in the person's unit of its own.
  SetColStored("LOADNORM", m_fLoadNorm);
  if (m_nFormMode == 0) SetColStored("LOADMAX", m_fLoadNorm);
  return true;
}

bool CInpPaspDlg::ReadCompar() {
  if (m_nSystem == 1) return false;
  oradsy::Rows rows;
  std::vector<CString> names;
  if (!oradsy::ReadRows(m_pDBNet, "SELECT * FROM COMPAR", 0, rows, &names)) return false;
  auto at = [&](const char* name) {
    CString upper = name;
    upper.MakeUpper();
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == upper) return static_cast<int>(i);
    return -1;
  };
  if (rows.empty()) return true;
  const auto& r = rows[0];
  auto num = [&](const char* name) {
    return at(name) >= 0 ? static_cast<float>(std::atof(r[at(name)])) : 0.0f;
  };
  m_nRegime = static_cast<BYTE>(num("REGIME"));
  if (m_nSystem == 2) {
    m_nTypDat = static_cast<BYTE>(num("TYPDAT"));
    m_nHCalc = static_cast<BYTE>(num("HCALC"));
  }
  if (m_nSystem == 4 && at("AmaxQ") >= 0) {
    m_bComparAmax = 1;
    m_fAmaxQ = num("AmaxQ");
    m_fWmaxQ = num("WmaxQ");
    m_fRmaxQ = num("RmaxQ");
    m_fK1n = num("K1n");
    m_fK2n = num("K2n");
    m_nDn = static_cast<int>(num("Dn"));
  }
  if (at("alfMin") >= 0) {
    m_bComparAlf = 1;
    m_fAlfMin = num("alfMin");
    m_fAlfMax = num("alfMax");
    m_fBetMin = num("betMin");
    m_fBetMax = num("betMax");
    m_fKmax = num("Kmax");
    m_fKmin = num("Kmin");
  }
  return true;
}

bool CInpPaspDlg::ChngSupplWat(int peopleCol, CString field) {
  if (peopleCol < 0 || peopleCol >= m_nColCount) return false;
  const long people = static_cast<long>(GetColFloat(m_asColName[peopleCol]));
  const int kind = FindCol("SUPPL_WAT");
  if (kind < 0 || !GetColVal(kind, "")) return false;
  return CalcSupplWat(field, people, m_asColVal[kind]);
}

bool CInpPaspDlg::CalcSupplWat(CString field, long people, CString kind) {
  if (!m_bComparAlf && !ReadCompar()) return false;
  if (!m_bComparAlf || !IsTable(m_pDBCity, "supplwat", "TABLE")) return true;
  float normw = 0;
  if (!GetSqlFloat(m_pDBCity, "SELECT Normw AS [VALUE] FROM supplwat WHERE CodWat=" + SqlValue(kind, true),
                   &normw))
    return false;
  const bool all = field.IsEmpty();
  // A load in the stored unit: the value text the first values take (the form shows them in the
  // person's unit itself), and in its column in the person's unit unless it is the limit being
  // typed there or the first value being formed.
  auto put = [&](const char* column, double value, bool show = true) {
    const int k = FindCol(column);
    if (k < 0) return;
    if (show) {
      SetColStored(column, value);  // the value text as shown
      return;
    }
    m_asColVal[k].Format(m_asColFormat[k].IsEmpty() ? "%f" : m_asColFormat[k].GetString(), value);
    m_asColVal[k].TrimLeft();
  };
  const double qMin = people * double(m_fAlfMin) * m_fBetMin * normw * m_fKmin / 24000.0;
  const double qMax = people * double(m_fAlfMax) * m_fBetMax * normw * m_fKmax / 24000.0;
  if (all || field == "LOADMIN") put("LOADMIN", qMin, all);
  if (all || field == "LOADMAX") put("LOADMAX", qMax, all);
  if (m_nSystem != 4) return true;
  if (all) {
    const int part = FindCol("PARTHW");
    if (part >= 0 && kind == "1") m_asColVal[part] = "0.0";
    SetColText("PARTHW", kind != "1");
  }
  const double p = GetColFloat("PARTHW");
  if (all || field == "PARTHW" || field == "LOADMIN" || field == "SEWRMIN")
    put("SEWRMIN", (1.0 + p) * GetColStored("LOADMIN"), field != "SEWRMIN");
  if (all || field == "PARTHW" || field == "LOADMAX" || field == "SEWRMAX")
    put("SEWRMAX", (1.0 + p) * GetColStored("LOADMAX"), field != "SEWRMAX");
  return true;
}

bool CInpPaspDlg::ReadOffRights() {
  const bool described =
      TableHasColumn(m_pDBMain, "person", "AccOf") && TableHasColumn(m_pDBCity, "office", "MainOf");
  if (!described) m_nAccOf = 3;
  // The person of this session decides, not one read again from a settings file anybody may edit.
  CString sql;
  sql.Format("SELECT CODOFF AS [StrVALUE] FROM PERSON WHERE PERSON=%d", m_nPerson);
  CString office;
  if (!GetSqlStrDb(m_pDBMain, sql, &office)) office.Empty();
  office.Trim();
  CString number;
  if (!SqlNumber(office, &number)) number.Empty();
  long mainOffice = 0;
  if (described) {
    sql.Format("SELECT AccOf AS [VALUE] FROM PERSON WHERE PERSON=%d", m_nPerson);
    if (!GetSqlByteDb(m_pDBMain, sql, &m_nAccOf)) return false;
    if (m_nAccOf == 0) return true;
    if (m_nAccOf == 2) {
      // The main office is an office code, a whole number of any size (a byte of it named
      // another office).
      if (number.IsEmpty()) {
        m_nAccOf = 3;
      } else {
        mainOffice = GetSqlValue(m_pDBCity, "SELECT MainOf AS [VALUE] FROM OFFICE WHERE CODOFF=" + number);
        if (mainOffice < 0) return false;
      }
      if (mainOffice == 0) m_nAccOf = 3;
    }
  }
  if (m_nAccOf == 1) m_strColFilter = "MainOf <> 0";
  if (m_nAccOf == 2) m_strColFilter.Format("MainOf=%ld", mainOffice);
  if (m_nAccOf >= 3) {
    // Only the person's own office; a person without one may choose none.
    m_strColFilter = !number.IsEmpty() && number != "0" ? "CODOFF=" + number : CString("1=0");
  }
  return true;
}

bool CInpPaspDlg::ChngBalSite(int col) {
  CWaitCursor wait;
  if (!GetColVal(col, "")) return false;
  CString number;
  if (!SqlNumber(m_asColVal[col], &number)) return false;
  m_strCodOff = number;
  const int office = std::atoi(number);
  m_strNewKeyField = "NUMSTR";
  const int k = FindCol("NUMSTR");
  if (k < 0 || m_abColCtrl[k] != 1) return true;
  CString numStr;
  const bool keep = m_nFormMode == 1 && office == m_nCodOffOld && m_nNumStrOld != 0;
  if (keep) {
    // Back in the office it had, the site keeps its number: a number drawn for another office
    // chosen meanwhile is not drawn at the write.
    numStr = m_strNumStrOld;
    SetFieldVal("BALSITE", "NUMSTR", numStr, 2);
    UnmarkTablWrite("NUMSTR");
  } else {
    m_strNewKeyFilter = "CODOFF=" + number;
    // The number shown now; the write draws it again inside its transaction.
    const long max =
        GetSqlValue(m_pDBNet, "SELECT MAX(NUMSTR) AS [VALUE] FROM BALSITE WHERE " + m_strNewKeyFilter);
    if (max < 0) return false;
    numStr.Format("%ld", max + 1);
    SetFieldVal("BALSITE", "NUMSTR", numStr, 2);
    MarkTablWrite("NUMSTR", m_strNewKeyFilter);
  }
  m_asColVal[k].Format("%s-%s", m_strCodOff.GetString(), numStr.GetString());
  if (ColEdit(k).m_hWnd) {
    ColEdit(k).SetWindowText(m_asColVal[k]);
    ColEdit(k).EnableWindow(FALSE);
  }
  return true;
}

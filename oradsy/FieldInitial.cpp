// Field rules of the first values of a form's columns by form type (coordinates in degrees and
// minutes, regulator ends, priorities, pump factors, addresses, balance sites, plot and line
// lengths, feeders and services), and the service choices that follow the first service.
#include <cmath>
#include <cstdlib>

#include "FormRows.h"
#include "oradsy/InpDialogs.h"
#include "oradsy/InpPaspDlg.h"
#include "semvolt/CurBases.h"
#include "ui/CWinApp.h"

namespace {

// The text of a field of the object's row, trimmed on the right; false when the row lacks it.
bool RowText(CInpPaspDlg& d, const char* field, CString* text) {
  if (!d.FindRowVal(d.m_sTablLevel, field, text)) return false;
  text->TrimRight();
  return true;
}

// "FIELD=n" of a whole or real number; "1=0" (nothing) when the value is no number.
CString NumberEq(const char* field, const CString& value) {
  CString number;
  if (!CInpPaspDlg::SqlNumber(value, &number)) return "1=0";
  return CString(field) + "=" + number;
}

}  // namespace

bool CInpPaspDlg::SplitDegrees(CString degreesField, CString* degrees, CString* minutes) {
  CString v;
  if (!RowText(*this, degreesField, &v) || v.IsEmpty()) return false;
  const double x = std::atof(v);
  // The fraction is dropped toward zero: -37.5 is -37 degrees and -30 minutes.
  const double whole = std::trunc(x);
  degrees->Format("%3.0f", whole);
  minutes->Format("%6.3f", (x - whole) * 60.0);
  return true;
}

int CInpPaspDlg::ChngCoord(int col, CString table, CString field, CString* value) {
  CString text;
  table.MakeUpper();
  field.MakeUpper();
  const bool existing = m_nFormMode == 1;
  const bool isNew = m_nFormMode == 0;
  const BYTE alg = m_nNumAlg;
  switch (m_nTypInp) {
    case 1:
      if (alg == 53 && field == "XMM") text = m_strXMin;
      if (alg == 53 && field == "YMM") text = m_strYMin;
      if (alg == 53 && field == "XM" && FindCol("XMM") >= 0) SplitDegrees("XM", &text, &m_strXMin);
      if (alg == 53 && field == "YM" && FindCol("YMM") >= 0) SplitDegrees("YM", &text, &m_strYMin);
      if (alg == 8) InitRegulVal(field, col, &text);
      if (existing && alg == 9 && (m_nTypReg == 4 || m_nTypReg == 5) && field == "NUMNODE") {
        if (m_nRegBranch == 0) {
          text.Empty();
          m_strRegNode.Empty();
        } else {
          CDialFormInp branch;
          branch.m_pDbNet = m_pDBNet;
          branch.m_nSystem = m_nSystem;
          branch.m_nNum = m_nRegBranch;
          long first = 0, second = 0;
          if (!branch.ReadBranch(first, second)) return 0;
          text.Format("%ld", m_nWhereBr == 1 ? first : second);
          m_strRegNode = text;
          m_strChosenNode = text;
        }
      }
      if (alg == 5 && !existing && field == "PRIOR") {
        long prior = 0;
        if (!GetNextPrior(&prior)) return 0;
        text.Format("%d", static_cast<int>(prior));
      }
      // The pump passport's factors, once a passport was read for the group.
      if (table == "PGROUP" && !existing && field == "DFACT" && m_fPaspDiam != 0)
        text.Format("%f", double(m_fPaspDiam));
      if (table == "PGROUP" && !existing && field == "RFACT" && m_fPaspRoll != 0)
        text.Format("%f", double(m_fPaspRoll));
      break;
    case 2:
      if (!ChngCoordSite(col, table, field, &text)) return 0;
      break;
    case 5:
    case 7:
      if (!ChngCoordCons(col, table, field, &text)) return 0;
      break;
    case 3:
      if (isNew && field == "DIAMV") text = m_strDiamV;
      if (alg == 8) InitRegulVal(field, col, &text);
      break;
    case 30:
      if (field == "STREET") text = m_strStreet.IsEmpty() ? CString("1") : m_strStreet;
      if (field == "ADDRESS") text = m_strAddress.IsEmpty() ? CString("1") : m_strAddress;
      break;
    case 11:
      if (existing && field == "NUMSTR") {
        CString v;
        if (RowText(*this, "CODOFF", &v)) {
          m_strCodOff = v;
          m_nCodOffOld = std::atoi(v);
        }
        if (RowText(*this, "NUMSTR", &v)) {
          m_strNumStrOld = v;
          m_nNumStrOld = std::atoi(v);
        }
      }
      break;
    case 31:
    case 33:
      if (alg == 2 && ((isNew && field == "LANDSQ") || (existing && field == "LENSITE"))) {
        double number = 0;
        const bool contour = m_nTypInp == 31;
        CString key = contour ? m_strIdContour : m_asKeyValText[0];
        if (!ReadQueryValue(col, contour ? "CONTOUR" : "GRAFPLC",
                            contour ? "IDCONTOUR=" + SqlValue(key, true) : NumberEq("NUMLINE", key),
                            contour ? "SQPLOT" : "SQLINE", &number, &text))
          return 0;
      }
      break;
    case 34:
      if (alg == 1) {
        if (!DefNumF(field, &text)) return 0;
        const int nodeCol = FindCol("NUMNODE");
        if (existing && nodeCol >= 0 && field == "NUMF") {
          long numf = 0;
          CString query = m_aColLevel[nodeCol].QueryVar;
          query.Trim();
          if (!GetSqlLong(
                  "SELECT NUMF AS [VALUE] FROM " + oradsy::QuerySource(query) + " WHERE " + NumberEq("NUMNODE", m_strArcNumNode),
                  &numf))
            return 0;
          text.Format("%d", static_cast<int>(numf));
        }
        const CString before = col > 0 ? m_asColVal[col - 1] : CString();
        if (field == "NUMNODE") {
          if (existing) text = m_strArcNumNode;
          m_strColFilter = NumberEq("NUMF", before);
        }
        if (field == "NAMOBJ") {
          if (isNew) {
            if (col > 0 && !GetColVal(col - 1, CString())) return 0;
          } else {
            text = m_strArcNamObj;
          }
          m_strColFilter = NumberEq("NUMNODE", before);
        }
      }
      if (alg == 2 && isNew && m_nCodHLay == 1 && field == "CODHLAY") text = "1";
      break;
    default:
      break;
  }
  // Loads of an electric network as powers: the stored value over the power factor.
  if (m_nSystem == 5 && existing &&
      ((m_nTypInp == 1 && alg == 23 && table == "SOURCE" && field == "POWER") ||
       (m_nTypInp == 5 && (alg == 4 || alg == 5) && table == "CONSUMER" && field == "LOADPERMIT"))) {
    CString v, cosFi;
    if (RowText(*this, field, &v) && RowText(*this, "COSINUSFI", &cosFi) && std::atof(cosFi) != 0)
      text.Format("%f", std::atof(v) / std::atof(cosFi));
  }
  if (alg == 52 && (m_nTypInp == 1 || m_nTypInp == 2 || m_nTypInp == 5) && !DefNumS(col, field, &text))
    return 0;
  *value = text;
  return 1;
}

bool CInpPaspDlg::DefNumF(CString field, CString* value) {
  if (field != "NUMF" || m_nFormMode != 0 || !value->IsEmpty()) return true;
  // The first feeder; a network without feeders has none to offer.
  CString numf;
  if (!GetSqlStrDb(m_pDBNet, "SELECT NUMF AS [VALUE] FROM FEEDER", &numf) || numf.Trim().IsEmpty())
    return false;
  value->Format("%d", std::atoi(numf));
  return true;
}

bool CInpPaspDlg::DefNumS(int col, CString field, CString* value) {
  CString number;
  if (field == "NUMS1" && m_nFormMode == 0 && value->IsEmpty()) {
    if (!GetSqlStrDb(m_pDBNet, "SELECT NUMS1 AS [VALUE] FROM SERV1", &number) || number.Trim().IsEmpty())
      return false;
    value->Format("%d", std::atoi(number));
  } else if (field == "NUMS1" && m_nFormMode == 1) {
    if (!GetSqlStrDb(m_pDBNet, "SELECT NUMS1 AS [VALUE] from SERV2 WHERE " + NumberEq("NUMS2", m_strNumS2),
                     &number) ||
        number.Trim().IsEmpty())
      return false;
    value->Format("%d", std::atoi(number));
  } else if (field == "NUMS2") {
    *value = m_strNumS2;
    // The second services of the first service chosen.
    m_strColFilter = NumberEq("NUMS1", col > 0 ? m_asColVal[col - 1] : CString());
  }
  return true;
}

bool CInpPaspDlg::ChngNumS1(int col, CString field) {
  if (field != "NUMS1") return true;
  BeginWaitCursor();
  const int serv2 = FindCol("NUMS2");
  bool done = GetColVal(col, CString()) != 0;
  if (done && serv2 >= 0) {
    done = OpenColQueryFilter(serv2, NumberEq("NUMS1", m_asColVal[col])) != FALSE;
    if (done) {
      FillComboCol(serv2);
      done = m_nComboSel >= 0;
    }
  }
  EndWaitCursor();
  return done;
}

namespace {

// Whether a column's value counts as data present for the enable check box: a number with a
// non-zero whole or decimal part, a date other than the empty one, a yes, any other text but "0".
bool DataPresent(BYTE type, CString v) {
  v.Trim();
  switch (type) {
    case 2: {
      const int point = v.Find('.');
      if (point < 0) return std::atol(v) != 0;
      return std::atol(v.Left(point)) != 0 || std::atol(v.Mid(point + 1)) != 0;
    }
    case 3:
      return !v.IsEmpty() && v != "1800-01-01 00:00:00";
    case 4:
      if (v == "ДА" || v == "Да") return true;
      if (v == "НЕТ" || v == "Нет") return false;
      return std::atol(v) != 0;
    default:
      return !v.IsEmpty() && v != "0";
  }
}

bool Filled(const CString& v) {
  CString t = v;
  t.Trim();
  return !(t.IsEmpty() || t == "0" || t == "0.0");
}

}  // namespace

BOOL CInpPaspDlg::InitSpecCols(int col, CString table, CString field) {
  if (col < 0 || col >= m_nColCount) return TRUE;
  CString& v = m_asColVal[col];
  if (field == "CODMAT") m_strCodMatP = v;
  if (field == "MODEDEFD" && (v == "1" || v == "2")) m_nModeDefD = static_cast<BYTE>(std::atoi(v));
  if (field == "SUBTYPP") {
    if (v.IsEmpty()) v = m_strSubTypP;
    m_strSubTypP = m_strSubTypPSel = v;
  }
  if (field == "DIAM" && v.IsEmpty()) v = m_strDiam;
  // A pump group's working range: taken from the pump passport when the first column says so,
  // entered by hand otherwise (then it starts empty).
  if (table.CompareNoCase("PGROUP") == 0 && m_nNumAlg == 7 && col == 0) {
    if (v == "3") {
      if (!ReadPasPump()) return FALSE;
    } else {
      for (int i = 1; i < m_nColCount; ++i) m_asColVal[i].Empty();
    }
  }
  if (m_nTypInp == 2 && m_nNumAlg == 15 && field == "CODCASE") {
    m_bEnableCheck = !(v == "Нет" || v == "НЕТ" || v.IsEmpty() || v == "0");
    m_bCodCaseCol = 1;
  }
  const bool last = col == m_nColCount - 1;
  // The forms whose check box tells whether data are present (algorithm 22 on type 2 tells the
  // inventory number or the owner).
  const bool dataPresent = m_nNumAlg == 33 || (m_nNumAlg == 21 && (m_nTypInp == 1 || m_nTypInp == 2 || m_nTypInp == 5)) ||
                           (m_nNumAlg == 22 && (m_nTypInp == 5 || m_nTypInp == 1));
  const bool inventory = m_nTypInp == 2 && m_nNumAlg == 22;
  if (last && dataPresent) {
    m_bEnableCheck = FALSE;
    m_nFirstCheckCol = 0;
    if (m_nNumAlg == 33)
      for (int i = 0; i < m_nColCount; ++i)
        if (m_abColType[i] == 4) {
          m_nFirstCheckCol = i;
          break;
        }
    // Column 0 alone when it belongs to a table, else the columns after it.
    const int from = m_anColTablId[0] ? 0 : 1;
    const int to = m_anColTablId[0] ? 0 : m_nColCount - 1;
    for (int i = from; i <= to && !m_bEnableCheck; ++i)
      if (DataPresent(m_abColType[i], m_asColVal[i])) m_bEnableCheck = TRUE;
  }
  if (last && inventory) {
    bool owner = false;
    for (int i = 1; i < m_nColCount; ++i)
      if (m_asColName[i] == "CODOWNER" && Filled(m_asColVal[i])) owner = true;
    // Ticked: the inventory number is entered; clear: the owner.
    m_bEnableCheck = !owner;
  }
  // The form's check box in column 0 shows the state found, where it is no field of its own (a
  // field's check box decided the state itself).
  if (last && (dataPresent || inventory) && m_abColCtrl[0] == 2 && !m_anColTablId[0]) {
    m_asColVal[0] = m_bEnableCheck ? "1" : "0";
    if (m_aCheck[0].m_hWnd) m_aCheck[0].SetCheck(m_bEnableCheck ? BST_CHECKED : BST_UNCHECKED);
  }
  if (m_nTypInp == 16 && m_nNumAlg == 1 && field == "KOLOK") m_nKolOk = std::atol(v);
  if (m_nTypInp == 16 && m_nNumAlg == 1 && field == "KOLBACK") m_nKolBack = std::atol(v);
  if (m_nTypInp == 9 && m_nNumAlg == 8 && field == "HREGIME") m_nHRegime = static_cast<BYTE>(std::atoi(v));
  return TRUE;
}

// ---- Column visibility and the filters of the columns' lists

bool CInpPaspDlg::IsColShown(CString field) {
  field.MakeUpper();
  if (m_nTypInp == 1 && m_nNumAlg == 5 && field == "PRIOR") return false;
  if (m_colCur.NoSee) return false;
  if (field == "LENSITE" && (((m_nTypInp == 2 || m_nTypInp == 31) && (m_nNumAlg == 1 || m_nNumAlg == 2)) ||
                             (m_nTypInp == 33 && m_nNumAlg == 2)))
    return m_nFormMode == 1;
  return true;
}

const std::map<int, CInpPaspDlg::MetaFieldInfo>* CInpPaspDlg::TableMetaFields(int tableId) {
  const auto known = m_colFieldNames.find(tableId);
  if (known != m_colFieldNames.end()) return &known->second;
  CString sql;
  sql.Format("SELECT Field_ID, FieldName, FieldType, ClassID FROM MetaField WHERE NUMREG=%d AND Table_ID=%d",
             m_nNumReg, tableId);
  oradsy::Rows rows;
  if (!m_pDBMain || !oradsy::ReadRows(m_pDBMain, sql, 4, rows)) return nullptr;
  auto& fields = m_colFieldNames[tableId];
  for (auto& r : rows) {
    MetaFieldInfo f;
    f.name = r[1];
    f.name.Trim();
    f.name.MakeUpper();
    f.type = static_cast<BYTE>(std::atoi(r[2]));
    f.classId = std::atoi(r[3]);
    fields[std::atoi(r[0])] = f;
  }
  return &fields;
}

bool CInpPaspDlg::ColShown(const COLDESCR& c) {
  m_colCur = c;
  CString table, field;
  CString value = c.DefValue;
  value.Trim();
  // The field's name is wanted only where a rule looks at it.
  const bool named = (c.NoSee && !value.IsEmpty()) || (m_nTypInp == 1 && m_nNumAlg == 5) ||
                     ((m_nTypInp == 2 || m_nTypInp == 31) && (m_nNumAlg == 1 || m_nNumAlg == 2)) ||
                     (m_nTypInp == 33 && m_nNumAlg == 2);
  if (named && c.TableId && m_pDBMain && GetTablName(c.TableId, &table)) {
    if (const auto* fields = TableMetaFields(c.TableId)) {
      const auto at = fields->find(c.FieldId);
      if (at != fields->end()) field = at->second.name;
    }
  }
  if (IsColShown(field)) return true;
  // A column kept from the user writes its default value.
  if (c.NoSee && !value.IsEmpty() && !table.IsEmpty() && !field.IsEmpty())
    SetFieldVal(table, field, value, c.TypeCol);
  return false;
}

namespace {

// "FIELD=n" of a number, "1=0" (no row) for any other value.
CString NumberFilter(const char* field, const CString& value) {
  CString number;
  if (!CInpPaspDlg::SqlNumber(value, &number)) return "1=0";
  return CString(field) + "=" + number;
}

}  // namespace

BOOL CInpPaspDlg::InitNewObjVals(CString table, CString field, int col) {
  m_strColFilter.Empty();
  m_strColQueryPerson.Empty();
  table.MakeUpper();
  field.MakeUpper();
  const BYTE alg = m_nNumAlg;
  // The previous column belongs to no table.
  const bool prevFree = col > 0 && col <= m_nColCount && m_anColTablId[col - 1] == 0;
  const BYTE ctrl = col >= 0 && col < m_nColCount ? m_abColCtrl[col] : 0;
  switch (m_nTypInp) {
    case 1:
      if (alg == 9 && field == "NBRANCH") m_bOpenColQuery = FALSE;
      break;
    case 2:
      if ((alg == 1 || alg == 2) && (field == "WPIPE" || field == "SUBTYPP" || field == "DIAM"))
        m_bOpenColQuery = FALSE;
      if (alg == 3 && field == "NFORMMAT" && m_nNFormGC == 4) m_bOpenColQuery = FALSE;
      if (alg == 3 && field == "SOSTP" && m_nNFormGC == 3) m_bOpenColQuery = FALSE;
      break;
    case 3:
      if (table == "PUMP" && field == "NGROUP") {
        // The groups of the object's second node.
        m_strColFilter = NumberFilter("NUMNODE", m_strNode2);
        m_bOpenColQuery = TRUE;
      }
      break;
    case 5:
      if (alg == 1 && field == "CODCONS" && prevFree && ctrl == 41) m_bOpenColQuery = FALSE;
      if (alg == 16 && field == "CODHIGH") m_bOpenColQuery = FALSE;
      if (alg == 23 && field == "NUMNODE" && prevFree) m_bOpenColQuery = FALSE;
      if (alg == 25 && field == "COD") {
        m_strColFilter.Format("CODFUNC=%d", int(m_nCodFunc));
        m_bOpenColQuery = TRUE;
      }
      break;
    case 11:
      m_bOffFilter = 1;
      m_nAccOf = 3;
      if ((m_nFormMode == 0 || m_nFormMode == 1) && alg == 2 && field == "CODOFF") {
        m_strColFilter.Empty();
        ReadOffRights();
        m_bOpenColQuery = TRUE;
      }
      break;
    case 30:
      if (field == "NUMFLAT") {
        CString area = GetFieldVal("PEOPLE", "NUMAREA");
        area.Trim();
        if (area.IsEmpty()) area = m_sNumArea;
        area.Trim();
        if (!area.IsEmpty()) m_strColFilter = NumberFilter("NUMAREA", area);
        m_bOpenColQuery = TRUE;
      }
      if (alg == 1 && field == "ADDRESS") m_bOpenColQuery = FALSE;
      break;
    default:
      break;
  }
  // A person's own rows: the person of this session, never one read again from a settings file.
  if (alg == 54 && col > 0 && col < m_nColCount && ctrl == 41 && m_abColCtrl[col - 1] == 1) {
    m_strColQueryPerson.Format("PERSON=%d", m_nPerson);
    m_bColByPerson[col] = 1;
    m_bOpenColQuery = TRUE;
  }
  if (alg == 55 && col > 0) {
    const int node = FindCol("NUMNODE");
    auto choice = [&](int c) { return m_abColCtrl[c] == 41 || m_abColCtrl[c] == 4; };
    if (node >= 0 && col == node + 1 && m_anColTablId[node] == 0 && choice(node) && choice(col))
      m_bOpenColQuery = FALSE;
  }
  return TRUE;
}

bool CInpPaspDlg::ColListQuery(int col, CString* query) {
  if (col < 0 || col >= m_nColCount || col >= m_aColLevel.GetSize()) return false;
  CString table;
  if (m_anColTablId[col]) GetTablName(m_anColTablId[col], &table);
  m_bOpenColQuery = TRUE;
  m_bColByPerson[col] = 0;
  InitNewObjVals(table, m_asColName[col], col);
  if (!m_bOpenColQuery) return false;
  *query = m_aColLevel[col].QueryVar;
  query->Trim();
  CString filter = m_strColFilter;
  if (!m_strColQueryPerson.IsEmpty()) filter += (filter.IsEmpty() ? "" : " AND ") + m_strColQueryPerson;
  if (!filter.IsEmpty()) *query = "SELECT * FROM " + oradsy::QuerySource(*query) + " WHERE " + filter;
  return true;
}

// ---- Person-dependent columns

BOOL CInpPaspDlg::ChngPerson(int col) {
  CWaitCursor wait;
  CDatabNet* const net = m_pDBNet;
  // A column's query is the graphics base's where that base holds it, else the network base's.
  auto baseOf = [&](int c) {
    CString name = c < m_aColLevel.GetSize() ? m_aColLevel[c].QueryVar : CString();
    name.Trim();
    CDatabNet* graphics = GetCurDB(14);
    return graphics && !name.IsEmpty() && graphics->isQuery(name) != -1 ? graphics : net;
  };
  BOOL ok = TRUE;
  if (col < 0 || col >= m_nColCount) ok = FALSE;
  if (ok) {
    m_pDBNet = baseOf(col);
    ok = GetColVal(col, "") != 0;
  }
  if (ok) {
    CString space = m_asColVal[col];
    space.Trim();
    CString filter;
    filter.Format("PERSON=%d", m_nPerson);
    // A space that is no number selects nothing.
    CString number;
    if (!space.IsEmpty() && space != "0")
      filter += SqlNumber(space, &number) ? " AND NumSpace=" + number : " AND 1=0";
    for (int c = 0; c < m_nColCount && ok; ++c) {
      if (!m_bColByPerson[c]) continue;
      m_pDBNet = baseOf(c);
      if (!OpenColQueryFilter(c, filter)) {
        ok = FALSE;
        break;
      }
      if (m_abColCtrl[c] == 5)
        FillListCol(c);
      else
        FillComboCol(c);
    }
  }
  // The form's one-value queries go on on the network base whatever happened.
  m_pDBNet = net;
  return ok;
}

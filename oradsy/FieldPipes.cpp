// Field rules of site forms: the values of a pipe section read from the object's row and the
// lookups in the pipe assortment (sortPIPE, wpipe) and the roughness table (DELEQB). Every code
// and number reaches a filter only as a checked number.
#include <cstdlib>

#include "FormRows.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"

namespace {

CString PipeText(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// "FIELD=value AND ..." of checked numbers; empty when a value is no number.
CString NumberFilter(std::initializer_list<std::pair<const char*, CString>> pairs) {
  // Codes 1 and 100 for CODMATP and DIAM give "CODMATP=1 AND DIAM=100". One value that is no
  // number empties the whole filter, so callers must treat an empty result as failure and not put
  // it behind WHERE.
  CString filter;
  for (const auto& p : pairs) {
    CString number;
    if (!CInpPaspDlg::SqlNumber(p.second, &number)) return CString();
    if (!filter.IsEmpty()) filter += " AND ";
    filter += CString(p.first) + "=" + number;
  }
  return filter;
}

}  // namespace

// Gives 0 and false for a missing field, so callers that ignore the result still get a defined
// number. Reading WPIPE also changes m_strWPipe.
bool CInpPaspDlg::ReadUniDouble(CString field, double* value) {
  *value = 0;
  CString v;
  if (!FindRowVal(m_sTablLevel, field, &v)) return false;
  v.TrimRight();
  *value = std::atof(v);
  if (field == "WPIPE") {
    // Same text form as the wall list uses, so that the two can be compared: 8 becomes " 8.0" and,
    // trimmed, "8.0".
    m_strWPipe.Format("%4.1f", *value);
    m_strWPipe.TrimLeft();
  }
  return true;
}

// Loads the members that the pipe rules and assortment lookups work with. Missing fields get
// defaults where a lookup needs a value, such as material 1 and diameter 100; several others just
// keep what they held.
void CInpPaspDlg::ReadSiteVals() {
  CString v;
  auto text = [&](const char* field, CString* out) {
    if (!FindRowVal(m_sTablLevel, field, out)) return false;
    out->TrimRight();
    return true;
  };
  auto number = [&](const char* field) {
    double d = 0;
    ReadUniDouble(field, &d);
    return static_cast<float>(d);
  };
  if (text("NUMSF", &v)) m_strNumSf = v.IsEmpty() ? CString("1") : v;
  if (text("ISGF", &v)) m_bIsGF = v == "1";
  m_fKL = m_fKH = m_fKY = 1.0f;
  // Only the low byte is kept, so a stored 300 would become 44.
  m_nCodULay = text("CODULAY", &v) ? std::atoi(v) & 0xFF : 0;
  // The laying kind of an existing site, so that its own laying code list opens with the form.
  if (text("CODHLAY", &v)) m_nCodHLay = static_cast<BYTE>(std::atoi(v));
  if (text("CODBAL", &v)) m_nCodBal = static_cast<BYTE>(std::atoi(v));
  if (text("CODEXPORG", &v)) m_nCodExpOrg = static_cast<BYTE>(std::atoi(v));
  m_strIdPipe = text("IDPIPE", &v) ? v : CString();
  m_nIdPipe = std::atoi(m_strIdPipe);
  // The stored pipe id decides the dimension mode: no id, a blank or 0 means entry in numbers (2),
  // any other id a pipe from the assortment (1).
  m_nModeDefD = m_nIdPipe == 0 ? 2 : 1;
  m_strCodMatP = text("CODMAT", &v) && !v.IsEmpty() ? v : CString("1");
  m_strSostP = text("SOSTP", &v) ? v : CString();
  if (text("DIAM", &v))
    m_strDiam.Format("%d", static_cast<int>(std::atof(v)));
  else
    m_strDiam = "100";
  m_fLength = number("LENGTH");
  m_fOutD = number("OUTD");
  if (text("OUTD", &v)) m_strOutD = v;
  if (text("PPIPE", &v)) m_strPPipe = v;
  // This read also sets m_strWPipe, through ReadUniDouble.
  m_fWPipeVal = number("WPIPE");
  m_fDelEq = number("DELEQ");
  if (m_nSystem == 2) {
    m_nNFormGC = static_cast<BYTE>(number("NFORMGC"));
    if (m_nNFormGC == 4) {
      if (text("NFORMMAT", &v)) m_strNFormMat = v;
      // Comes after the material and form codes are read, because ReadMatForm searches by one of
      // them.
      ReadMatForm();
    }
    if (text("YDRES", &v)) m_dYdRes = std::atof(v);
  }
  if (m_nSystem == 1) {
    m_nNForm = static_cast<BYTE>(number("NFORM"));
    m_fRoughS = number("ROUGHS");
    m_fLocLo = number("LOCPOT");
    m_fLocRes = number("LOCRES");
    m_fRes = number("RES");
  }
  for (auto [field, member] :
       {std::pair<const char*, float*>{"KL", &m_fKL}, {"KH", &m_fKH}, {"KY", &m_fKY}}) {
    *member = number(field);
    // A coefficient that is missing or stored as 0 becomes the neutral 1.
    if (*member == 0.0f) *member = 1.0f;
  }
}

// Finds the assortment position of the current material, diameter and subtype. Returns 1 with
// m_nIdSort set when found. The id and outer diameter are cleared first, so after a failure no
// earlier position remains.
int CInpPaspDlg::ReadSortPipe() {
  m_fOutD = 0;
  m_nIdSort = 0;
  const CString filter =
      NumberFilter({{"CODMATP", m_strCodMatP}, {"DIAM", m_strDiam}, {"SUBTYPP", m_strSubTypP}});
  oradsy::Rows rows;
  if (filter.IsEmpty() ||
      !oradsy::ReadRows(m_pDBMeta, "SELECT idsort, OUTD FROM sortPIPE WHERE " + filter, 2, rows))
    return 0;
  if (!rows.empty()) {
    m_nIdSort = std::atoi(rows[0][0]);
    m_fOutD = static_cast<float>(std::atof(rows[0][1]));
    // Padded to seven characters and not trimmed: 108 becomes " 108.00".
    m_strOutD.Format("%7.2f", double(m_fOutD));
    return 1;
  }
  // While the form is being built a missing position is accepted without a message and shows only
  // as m_nIdSort 0. Later the user is told and 0 is returned.
  if (!m_bEndCreatForm) return 1;
  AfxMessageBox(PipeText(IDS_OR_NO_SORTPIPE), MB_ICONEXCLAMATION);
  return 0;
}

// Takes the thinnest wall of position m_nIdSort, so ReadSortPipe or ReadSortByIdPipe has to set
// that id first. The rows kept for the wall list are dropped, and FillWPipeList must open the list
// again.
bool CInpPaspDlg::ReadWPipeBySort() {
  ForgetWPipeRows();
  CString sql;
  sql.Format("SELECT WPIPE, IDPIPE, PPIPE FROM wpipe WHERE IDSORT=%d ORDER BY WPIPE", m_nIdSort);
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDBNet, sql, 3, rows)) return false;
  m_fPPipeNum = 0;
  // A position without walls has no assortment pipe: no id (written as 0, number entry), never
  // the id of a pipe of another position.
  m_strIdPipe.Empty();
  if (!rows.empty()) {
    // The query sorts by WPIPE, so the first row is the thinnest wall.
    m_strWPipe.Format("%4.1f", std::atof(rows[0][0]));
    m_strWPipe.TrimLeft();
    m_fPPipeNum = static_cast<float>(std::atof(rows[0][2]));
    m_strPPipe.Format("%f", double(m_fPPipeNum));
    m_strIdPipe.Format("%d", std::atoi(rows[0][1]));
  }
  return true;
}

// Goes from a pipe id back to its position and subtype. The tables are read through different
// connections, wpipe through m_pDBNet and sortPIPE through m_pDBMeta, hence two queries in place
// of a join.
int CInpPaspDlg::ReadSortByIdPipe() {
  ForgetWPipeRows();
  CString sql;
  sql.Format("SELECT idsort FROM wpipe WHERE IDPIPE=%d", m_nIdPipe);
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDBNet, sql, 1, rows)) return 0;
  if (!rows.empty()) m_nIdSort = std::atoi(rows[0][0]);
  sql.Format("SELECT SUBTYPP FROM sortPIPE WHERE IDSORT=%d", m_nIdSort);
  if (!oradsy::ReadRows(m_pDBMeta, sql, 1, rows)) return 0;
  if (!rows.empty()) m_strSubTypP.Format("%d", std::atoi(rows[0][0]));
  return 1;
}

int CInpPaspDlg::ReadDelEqRange() {
  // A blank pipe state counts as state 1, because NumberFilter would reject an empty value.
  if (m_strSostP.IsEmpty()) m_strSostP = "1";
  const CString filter = NumberFilter({{"CODMATP", m_strCodMatP}, {"SOSTP", m_strSostP}});
  oradsy::Rows rows;
  if (filter.IsEmpty() ||
      !oradsy::ReadRows(m_pDBMeta, "SELECT DELEQ, DELEQMN, DELEQMX FROM DELEQB WHERE " + filter, 3, rows))
    return 0;
  // Cleared only after the query succeeded: a failed query keeps the earlier range, while a
  // combination without a row leaves zeros.
  m_dDelEq = m_dDelEqMin = m_dDelEqMax = 0;
  if (rows.empty()) {
    AfxMessageBox(PipeText(IDS_OR_NO_DELEQB), MB_ICONEXCLAMATION);
    return 0;
  }
  m_dDelEq = std::atof(rows[0][0]);
  m_dDelEqMin = std::atof(rows[0][1]);
  m_dDelEqMax = std::atof(rows[0][2]);
  m_strDelEq.Format("%5.3f", m_dDelEq);
  return 1;
}

BOOL CInpPaspDlg::ReadMatForm() {
  // The form's own code is searched when there is one, otherwise the first form found for the
  // material is taken.
  const CString filter = m_strNFormMat.IsEmpty() ? NumberFilter({{"CODMATP", m_strCodMatP}})
                                                 : NumberFilter({{"NFORMMAT", m_strNFormMat}});
  if (filter.IsEmpty()) return FALSE;
  // The material forms lie in the network base, else with the reference catalogues.
  CDatabNet* db = m_pDBNet->isTable("ff") >= 0 ? m_pDBNet : m_pDBMeta;
  oradsy::Rows rows;
  std::vector<CString> names;
  if (!oradsy::ReadRows(db, "SELECT * FROM ff WHERE " + filter, 0, rows, &names) || rows.empty())
    return FALSE;
  for (size_t c = 0; c < names.size(); ++c) {
    const CString& v = rows[0][c];
    if (names[c] == "KRAS") m_dKras = std::atof(v);
    if (names[c] == "DEGR") m_fSiteDegr = static_cast<float>(std::atof(v));
    if (names[c] == "PRAS") m_dPras = std::atof(v);
    // Found through the material, so the code of the form taken is remembered and the next call
    // searches by it.
    if (names[c] == "NFORMMAT" && m_strNFormMat.IsEmpty()) m_strNFormMat.Format("%d", std::atoi(v));
  }
  return TRUE;
}

// ---- The wall-thickness list of a site form

namespace {

// A wall thickness as the list shows it: the column's FORMAT ("4.1": width and decimals) when
// it is one, else "%4.1f"; leading blanks removed when `trim`.
CString WallText(double value, const CString& format, bool trim) {
  CString spec = "%4.1f";
  CString f = format;
  f.Trim();
  // Only a short text of digits and points may become part of the format, because anything else
  // could ask Format for an argument that is not passed. With "4.2" the wall 8 becomes "8.00"
  // after trimming.
  if (!f.IsEmpty() && f.SpanIncluding("0123456789.") == f && f.GetLength() < 8) spec = "%" + f + "f";
  CString s;
  s.Format(spec, value);
  if (trim) s.TrimLeft();
  return s;
}

}  // namespace

// A form can hold the same field twice, as WPIPE is held as a number (type 2) and a list (type 5),
// so the name alone is not enough.
int CInpPaspDlg::FindColOfType(CString field, BYTE type) {
  field.MakeUpper();
  for (int i = 0; i < m_nColCount; ++i)
    if (m_asColName[i] == field && m_abColType[i] == type) return i;
  return -1;
}

// Closing the list along with its rows makes SelWPipe refuse to work until FillWPipeList has run
// for the present position.
void CInpPaspDlg::ForgetWPipeRows() {
  m_wpipeRows.clear();
  const int col = FindColOfType("WPIPE", 5);
  if (col >= 0) m_abColQueryOpen[col] = 0;
}

bool CInpPaspDlg::ReadWPipeRows() {
  CString sql;
  sql.Format("SELECT WPIPE, IDPIPE, PPIPE FROM wpipe WHERE IDSORT=%d ORDER BY WPIPE", m_nIdSort);
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDBNet, sql, 3, rows)) return false;
  // Replaced only after a successful read. The position is noted with the rows so that
  // FillWPipeList can tell whether they still belong to m_nIdSort.
  m_wpipeRows = std::move(rows);
  m_nWPipeRowsSort = m_nIdSort;
  return true;
}

// Fills the wall list for position m_nIdSort and selects the entry equal to the column's value.
// The column's value itself is not changed.
int CInpPaspDlg::FillWPipeList(int col) {
  if (col < 0 || col >= m_nColCount) return 0;
  // The open list of the same position is read again; another one replaces it.
  if (!(m_abColQueryOpen[col] && m_nWPipeRowsSort == m_nIdSort)) ForgetWPipeRows();
  if (!ReadWPipeRows()) return 0;
  m_abColQueryOpen[col] = 1;
  CString wanted = m_asColVal[col];
  wanted.TrimLeft();
  wanted.MakeUpper();
  const bool list = m_abColCtrl[col] == 5;
  const bool window = list ? m_aList[col].m_hWnd != nullptr : m_aCombo[col].m_hWnd != nullptr;
  if (window) list ? m_aList[col].ResetContent() : m_aCombo[col].ResetContent();
  m_asColItems[col].RemoveAll();
  // Stays 0 when the wanted wall is not among the rows, so the first entry is then selected.
  int found = 0;
  CString first;
  for (size_t i = 0; i < m_wpipeRows.size(); ++i) {
    const auto& row = m_wpipeRows[i];
    CString s = WallText(std::atof(row[0]), CString(), false);
    if (i == 0) {
      first = s;
      if (m_asColVal[col].IsEmpty()) m_strWPipe = CString(s).TrimLeft();
    }
    if (window) list ? m_aList[col].AddString(s) : m_aCombo[col].AddString(s);
    // The window gets the padded text while the stored items and the comparison use the trimmed
    // one, so " 5.0" matches a wanted "5.0".
    s.TrimLeft();
    m_asColItems[col].Add(s);
    if (CString(s).MakeUpper() == wanted) {
      found = static_cast<int>(i);
      m_strIdPipe.Format("%d", std::atoi(row[1]));
      m_fPPipeNum = static_cast<float>(std::atof(row[2]));
    }
  }
  if (window) list ? m_aList[col].SetCurSel(found) : m_aCombo[col].SetCurSel(found);
  // Holds both for a match on the first wall and for no match at all; either way the first wall
  // becomes the current one.
  if (found == 0) m_strWPipe = first.TrimLeft();
  return 1;
}

// Takes over the wall chosen in the list: its text, pressure and pipe id. Returns 0 only for a bad
// column, a list not opened or a failed read. No choice returns 1 with the pressure at 0.
int CInpPaspDlg::SelWPipe(int col) {
  if (col < 0 || col >= m_nColCount || !m_abColQueryOpen[col]) return 0;
  if (!ReadWPipeRows()) return 0;
  m_fPPipeNum = 0;
  // The chosen entry; a form without its window has the column's value chosen.
  CString text;
  const bool list = m_abColCtrl[col] == 5;
  if (list ? m_aList[col].m_hWnd : m_aCombo[col].m_hWnd) {
    const int sel = list ? m_aList[col].GetCurSel() : m_aCombo[col].GetCurSel();
    // Nothing is chosen, so the wall and pipe id keep their values.
    if (sel < 0) return 1;
    list ? m_aList[col].GetText(sel, text) : m_aCombo[col].GetLBText(sel, text);
  } else {
    text = m_asColVal[col];
    if (text.IsEmpty()) return 1;
  }
  text.TrimLeft();
  m_strWPipe = text;
  const CString format = col < m_aColLevel.GetSize() ? m_aColLevel[col].Format : CString();
  for (const auto& row : m_wpipeRows) {
    // Row and entry are compared as text, so the number is written out before the test; without a
    // column format 8 becomes "8.0".
    const CString s = WallText(std::atof(row[0]), format, true);
    if (s != text) continue;
    m_strWPipe = s;
    m_asColVal[col] = s;
    m_fPPipeNum = static_cast<float>(std::atof(row[2]));
    m_strIdPipe.Format("%d", std::atoi(row[1]));
    return 1;
  }
  return 1;
}

// Looks up the position first, since both the outer diameter shown and the wall list depend on
// what ReadSortPipe found.
int CInpPaspDlg::ShowSortPipe(int) {
  if (!ReadSortPipe()) return 0;
  for (int i = 0; i < m_nColCount; ++i) {
    if (m_asColName[i] == "OUTD" && m_abColType[i] == 2) {
      // Turns the stored outer diameter into the unit shown; a coefficient of 0 counts as 1 to
      // avoid dividing by zero.
      const float coef = m_afMeasCoef[26] != 0 ? m_afMeasCoef[26] : 1.0f;
      m_asColVal[i].Format(m_asColFormat[i].IsEmpty() ? CString("%.2f") : m_asColFormat[i],
                           double(m_fOutD / coef));
      // Shown disabled, because in the assortment the outer diameter follows from the position.
      ShowNumber(i, FALSE);
    }
    if (m_asColName[i] == "WPIPE" && m_abColType[i] == 5) {
      if (!FillWPipeList(i)) return 0;
      if (m_nModeDefD == 1) EnableWPipeCols(1, 0);
    }
  }
  return 1;
}

// Switches between the wall list (type 5) and the wall number (type 2). Turning the list off also
// removes its selection, so no wall appears chosen while numbers are entered.
void CInpPaspDlg::EnableWPipeCols(BYTE listOn, BYTE numberOn) {
  const int listCol = FindColOfType("WPIPE", 5);
  if (listCol >= 0) {
    if (m_aStatic[listCol].m_hWnd) m_aStatic[listCol].EnableWindow(listOn);
    CWnd* ctrl = m_hWnd ? ColWnd(listCol) : nullptr;
    if (!listOn) {
      if (m_aCombo[listCol].m_hWnd) m_aCombo[listCol].SetCurSel(-1);
      if (m_aList[listCol].m_hWnd) m_aList[listCol].SetCurSel(-1);
    }
    if (ctrl) ctrl->EnableWindow(listOn);
  }
  CString checked;
  // The number column takes over m_strWPipe only when that is a number; a blank would otherwise
  // overwrite the column with 0.0.
  const bool number = SqlNumber(m_strWPipe, &checked);
  const double wall = std::atof(m_strWPipe);
  for (int i = 0; i < m_nColCount; ++i) {
    if (m_asColName[i] != "WPIPE" || m_abColType[i] != 2) continue;
    if (m_aStatic[i].m_hWnd) m_aStatic[i].EnableWindow(numberOn);
    if (number) m_asColVal[i].Format(m_asColFormat[i].IsEmpty() ? CString("%.1f") : m_asColFormat[i], wall);
    ShowNumber(i, numberOn);
  }
}

void CInpPaspDlg::ShowNumber(int col, BOOL enable) {
  // A number column shows in its masked edit on a form, in a text edit where one was made for it.
  CEdit& edit = m_abColCtrl[col] == 18 ? ColEdit(col) : m_aEdit[col];
  // Without a window there is nothing to show; the value stays in m_asColVal, which the caller
  // must set beforehand.
  if (!edit.m_hWnd) return;
  if (m_abColCtrl[col] == 18)
    SetColNumber(col, m_asColVal[col]);
  else
    edit.SetWindowText(m_asColVal[col]);
  edit.EnableWindow(enable);
}

// Called with 1 when dimensions are entered as numbers and with 0 when the assortment supplies
// them.
void CInpPaspDlg::EnableOutDPPipe(int enable) {
  SetColText("OUTD", enable);
  SetColText("PPIPE", enable);
}

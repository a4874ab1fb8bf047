// Classifier columns: a column whose field names a class shows the texts of that class (the
// technical classifier codtech of the city base or MetaGlobNam of the meta base) in its combo or
// list box, and the table keeps the code.
#include <cstdlib>

#include "FormRows.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"

namespace {

// The rows of a class, in code order: (code, text trimmed at the right); false when the query
// does not open (the database core has said why).
bool ReadClassRows(CDatabNet* db, const CString& sql, std::vector<std::pair<int, CString>>& out) {
  out.clear();
  oradsy::Rows rows;
  if (!db || !oradsy::ReadRows(db, sql, 2, rows)) return false;
  for (const auto& r : rows) out.emplace_back(std::atoi(r[0]), r[1]);
  return true;
}

CString CodeText(int code) {
  CString s;
  s.Format("%d", code);
  return s;
}

}  // namespace

BYTE CInpPaspDlg::OpenCodTechClass() {
  CString sql;
  sql.Format("SELECT CODSCLAS, NAME FROM codtech WHERE CODCLAS=%d ORDER BY CODSCLAS", m_nCodClas);
  if (!ReadClassRows(m_pDBCity, sql, m_codTechRows)) return 0;
  if (m_codTechRows.empty()) {
    CString none;
    none.LoadString(IDS_OR_NO_ROWS);
    m_sMess2.Format("CODTECH %s CODCLAS=%d", none.GetString(), m_nCodClas);
    AfxMessageBox(m_sMess2, MB_ICONEXCLAMATION);
    return 0;
  }
  return 1;
}

BOOL CInpPaspDlg::OpenGlobNamClass() {
  CString sql;
  sql.Format("SELECT ClassValueID, ClassValue FROM MetaGlobNam WHERE ClassID=%d ORDER BY ClassValueID",
             m_nCodClas);
  if (!ReadClassRows(m_pDBMeta, sql, m_globNamRows)) return FALSE;
  if (m_globNamRows.empty()) {
    m_sMess2.Format("MetaGlobNam отсутствует запись с CODCLAS=%d", m_nCodClas);
    AfxMessageBox(m_sMess2, MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

namespace {

// Fills a column's combo box from the class rows, the column's stored code selected; the index
// selected (-1: none matched) and the first row's code.
struct ComboFill {
  int matched = -1;
  int firstCode = 0;
  int matchedCode = 0;
};

ComboFill FillCombo(CComboBox& combo, CStringArray& items, const std::vector<std::pair<int, CString>>& rows,
                    CString value) {
  ComboFill fill;
  value.MakeUpper();
  items.RemoveAll();
  if (combo.m_hWnd) combo.ResetContent();
  for (size_t r = 0; r < rows.size(); ++r) {
    if (r == 0) fill.firstCode = rows[r].first;
    const CString code = CodeText(rows[r].first);
    items.Add(code);
    if (combo.m_hWnd) {
      const int at = combo.AddString(rows[r].second);
      combo.SetItemData(at, static_cast<DWORD_PTR>(rows[r].first));
    }
    if (fill.matched < 0 && code == value) {
      fill.matched = static_cast<int>(r);
      fill.matchedCode = rows[r].first;
    }
  }
  return fill;
}

void FillList(CListBox& list, CStringArray& items, const std::vector<std::pair<int, CString>>& rows,
              CString value) {
  value.MakeUpper();
  items.RemoveAll();
  if (list.m_hWnd) list.ResetContent();
  int sel = -1;
  for (size_t r = 0; r < rows.size(); ++r) {
    const CString code = CodeText(rows[r].first);
    items.Add(code);
    if (list.m_hWnd) list.AddString(rows[r].second);
    if (sel < 0 && code == value) sel = static_cast<int>(r);
  }
  if (list.m_hWnd) list.SetCurSel(sel < 0 ? 0 : sel);
}

}  // namespace

int CInpPaspDlg::FillComboCodTech(int k) {
  if (k < 0 || k >= kMaxCols) return 0;
  m_nCodClas = m_anColClass[k];
  if (!OpenCodTechClass()) return 0;
  const bool modes = m_nSystem == 1 && m_nTypInp == 5 && m_nFormMode == 0 &&
                     (m_nNumAlg == 11 || m_nNumAlg == 12 || m_nNumAlg == 14 || m_nNumAlg == 15) &&
                     m_asColName[k].Find("MODE") >= 0;
  const ComboFill fill = FillCombo(m_aCombo[k], m_asColItems[k], m_codTechRows, m_asColVal[k]);
  m_nComboSel = fill.matched;
  m_abColItems[k] = static_cast<BYTE>(m_codTechRows.size());
  if (m_aCombo[k].m_hWnd) {
    m_aCombo[k].SetCurSel(fill.matched < 0 ? 0 : fill.matched);
    if (!m_abColFixedCombo[k] && m_codTechRows.size() == 1) m_aCombo[k].EnableWindow(FALSE);
  }
  if (modes) {
    // A stored value not of the class records no mode.
    if (m_asColVal[k].IsEmpty())
      SetConsModeCode(m_asColName[k], static_cast<BYTE>(fill.firstCode));
    else if (fill.matched >= 0)
      SetConsModeCode(m_asColName[k], static_cast<BYTE>(fill.matchedCode));
  }
  return 1;
}

int CInpPaspDlg::FillComboGlobNam(int k) {
  if (k < 0 || k >= kMaxCols || !OpenGlobNamClass()) return 0;
  const ComboFill fill = FillCombo(m_aCombo[k], m_asColItems[k], m_globNamRows, m_asColVal[k]);
  m_nComboSel = fill.matched;
  m_abColItems[k] = static_cast<BYTE>(m_globNamRows.size());
  if (m_aCombo[k].m_hWnd) {
    int sel = fill.matched;
    if (sel < 0) sel = m_abColFixedCombo[k] && m_globNamRows.size() == 1 ? -1 : 0;
    m_aCombo[k].SetCurSel(sel);
    if (!m_abColFixedCombo[k] && m_globNamRows.size() == 1) m_aCombo[k].EnableWindow(FALSE);
  }
  return 1;
}

int CInpPaspDlg::FillListCodTech(int k) {
  if (k < 0 || k >= kMaxCols || !OpenCodTechClass()) return 0;
  FillList(m_aList[k], m_asColItems[k], m_codTechRows, m_asColVal[k]);
  return 1;
}

int CInpPaspDlg::FillListGlobNam(int k) {
  if (k < 0 || k >= kMaxCols || !OpenGlobNamClass()) return 0;
  FillList(m_aList[k], m_asColItems[k], m_globNamRows, m_asColVal[k]);
  return 1;
}

namespace {

// The code text of the row the text names: a simple combo's text is a code, any other a row's
// text; empty when none.
CString CodeOfText(const std::vector<std::pair<int, CString>>& rows, CString text, bool isCode) {
  text.TrimLeft();
  CString up = text;
  up.MakeUpper();
  for (const auto& row : rows) {
    if (isCode ? CodeText(row.first) == up : row.second == text) return CodeText(row.first);
  }
  return CString();
}

}  // namespace

void CInpPaspDlg::ColValCodTech(int k, CString text) {
  if (k < 0 || k >= kMaxCols) return;
  m_nCodClas = m_anColClass[k];
  if (!OpenCodTechClass()) return;
  m_asColVal[k] = CodeOfText(m_codTechRows, text, m_abColCtrl[k] == 41);
}

void CInpPaspDlg::ColValGlobNam(int k, CString text) {
  if (k < 0 || k >= kMaxCols) return;
  if (m_anColClass[k]) m_nCodClas = m_anColClass[k];
  if (!OpenGlobNamClass()) return;
  m_asColVal[k] = CodeOfText(m_globNamRows, text, m_abColCtrl[k] == 41);
}

int CInpPaspDlg::FillComboClassifier(int k) {
  if (k < 0 || k >= kMaxCols || !m_anColClass[k]) return 0;
  m_nCodClas = m_anColClass[k];
  return m_abColFldType[k] == 4 ? FillComboCodTech(k) : FillComboGlobNam(k);
}

void CInpPaspDlg::ColValClassifier(int k, CString text) {
  if (k < 0 || k >= kMaxCols || !m_anColClass[k]) return;
  if (m_abColFldType[k] == 4)
    ColValCodTech(k, text);
  else
    ColValGlobNam(k, text);
}

void CInpPaspDlg::SetConsModeCode(CString field, BYTE code) {
  field.MakeUpper();
  if (m_nNumAlg == 11 && field == "MODEHEAT") m_nModeHeat = code;
  if (m_nNumAlg == 12 && field == "MODEHW") m_nModeHw = code;
  if (m_nNumAlg == 14 && field == "MODEV") m_nModeV = code;
  if (m_nNumAlg == 15 && field == "MODEC") m_nModeC = code;
  if (m_nNumAlg == 15 && field == "MODET") m_nModeT = code;
}

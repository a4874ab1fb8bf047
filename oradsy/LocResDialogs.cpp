// The compensator choice of a site and the grid of its local-resistance counts.
#include "oradsy/LocResDialogs.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kulvent/GridCtrl.h"
#include "oradsy/Oradsy.h"
#include "oradsy/Recordsets.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "ui/CWinApp.h"
#include "ui/CommonDialogs.h"

namespace {

CString ResText(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// The diameter of a site as a number for a filter; false when the text is none.
bool DiamNumber(CString text, CString* out) {
  // The whole trimmed text must be a number: " 108.0 " gives "108", while an empty text or "57x3"
  // returns false and leaves out as it was.
  text.Trim();
  if (text.IsEmpty()) return false;
  char* end = nullptr;
  const double d = std::strtod(text.GetString(), &end);
  if (end == text.GetString() || *end) return false;
  out->Format("%.15g", d);
  return true;
}

}  // namespace

// ---- The compensator choice

BEGIN_MESSAGE_MAP(CDialLocRes, CDialog)
ON_CBN_CLOSEUP(IDC_OR_LR_CLASS, OnCloseUpClass)
ON_NOTIFY(NM_CLICK, IDC_OR_LR_LIST, OnClickList)
ON_NOTIFY(NM_DBLCLK, IDC_OR_LR_LIST, OnDblClkList)
END_MESSAGE_MAP()

// Each dialog makes sure the library's resources are reachable, whoever opens it.
CDialLocRes::CDialLocRes(CWnd* pParent) : CDialog(IDD, pParent) {
  OradsyLoaded();
}
CDialLocRes::~CDialLocRes() = default;

void CDialLocRes::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OR_LR_LIST, m_list);
  DDX_Control(pDX, IDC_OR_LR_CLASS, m_combo);
}

BOOL CDialLocRes::OnInitDialog() {
  CDialog::OnInitDialog();
  m_combo.ResetContent();
  // The position in the combo plus one is the class number, so the entries must stay in the order
  // of m_asClass. A class of 0 gives SetCurSel(-1), which selects nothing.
  for (int i = 0; i < m_nClassCount && i < 5; ++i) m_combo.AddString(m_asClass[i]);
  m_combo.SetCurSel(m_nClass - 1);
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  m_list.DeleteAllItems();
  while (m_list.DeleteColumn(0)) {
  }
  m_list.InsertColumn(0, "Компенсатор", LVCFMT_LEFT, 400);
  const CString coef = "Коэф-т ";
  m_list.InsertColumn(1, coef, LVCFMT_LEFT, 10 * coef.GetLength());
  FillList();
  // FillList sets m_nRowSel when it meets the row whose code is m_nCode, so the selection has to
  // come after it. An index outside the list selects nothing.
  if (m_nRowSel >= 0 && m_nRowSel < m_list.GetItemCount()) {
    m_list.SetItemState(m_nRowSel, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(m_nRowSel, FALSE);
  }
  return TRUE;
}

// Rebuilds the list and m_rows together, because OnOK finds the chosen code and coefficient
// through m_rows. The dialog's own m_pDB comes before the current base; with neither, both stay
// empty.
void CDialLocRes::FillList() {
  m_list.DeleteAllItems();
  m_rows.clear();
  CDatabNet* db = m_pDB ? m_pDB : GetCurDB(0);
  if (!db) return;
  // The diameter goes into the filter only as a number: another text finds no row.
  CString diam;
  const bool number = DiamNumber(m_sDiam, &diam);
  CRecLocLoss rows(db);
  // A row fits when its range holds the diameter, ends included: class 2 and 108 give "KNET=2 AND
  // DIAMI <= 108 AND DIAMA >= 108". The filter 1=0 still opens the set, so a text that is no
  // number ends in the same message as a diameter without rows.
  if (number)
    rows.m_strFilter.Format("KNET=%d AND DIAMI <= %s AND DIAMA >= %s", m_nClass, diam.GetString(),
                            diam.GetString());
  else
    rows.m_strFilter = "1=0";
  if (rows.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return;
  if (rows.IsEOF()) {
    m_sDiam.TrimLeft();
    const int k = m_nClass - 1;
    AfxMessageBox((k >= 0 && k < 5 ? m_asClass[k] : CString()) + ResText(IDS_OR_NO_LOSS) + m_sDiam,
                  MB_ICONEXCLAMATION);
    return;
  }
  for (int n = 0; !rows.IsEOF(); rows.MoveNext(), ++n) {
    const int t = rows.m_TCOMP;
    // Types count from 1 and the array from 0, so type 3 shows m_asType[2]; a type outside 1 to 5
    // shows a blank cell, but its row can still be chosen.
    const CString type = t >= 1 && t <= 5 ? m_asType[t - 1] : CString();
    m_list.InsertItem(n, type);
    CString coef;
    coef.Format("%f", rows.m_LOCLO);
    m_list.SetItemText(n, 1, coef);
    // The item data is the index of the pair added to m_rows just below; the two must keep step.
    m_list.SetItemData(n, static_cast<DWORD_PTR>(n));
    m_rows.emplace_back(rows.m_CODLL, rows.m_LOCLO);
    if (rows.m_CODLL == m_nCode) m_nRowSel = n;
  }
  rows.Close();
}

// Without a class or a selected row the dialog stays open, and m_nCode and m_fCoef keep their
// values.
void CDialLocRes::OnOK() {
  CWaitCursor wait;
  const int cls = m_combo.GetCurSel();
  if (cls < 0) return;
  m_nClass = static_cast<BYTE>(cls + 1);
  const int item = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (item < 0) return;
  const size_t row = static_cast<size_t>(m_list.GetItemData(item));
  if (row >= m_rows.size()) return;
  m_nCode = m_rows[row].first;
  m_fCoef = m_rows[row].second;
  EndDialog(IDOK);
}

// The refilled list has no selected row, so OnOK does nothing until the user picks one.
void CDialLocRes::OnCloseUpClass() {
  const int cls = m_combo.GetCurSel();
  if (cls < 0) return;
  m_nClass = static_cast<BYTE>(cls + 1);
  FillList();
}

void CDialLocRes::OnClickList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
}

void CDialLocRes::OnDblClkList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  OnOK();
}

// ---- The count grid

namespace {

// OnInitDialog reads these keys and OnChooseFont writes them; renaming one loses the setting
// already saved under it.
const char* const kFontSect = "SETUP";
const char* const kFontFace = "Шрифт надписей";
const char* const kFontHeight = "Высота надписей";
const char* const kFontWeight = "Вес надписей";
const char* const kIni = "./rizire.ini";

}  // namespace

BEGIN_MESSAGE_MAP(CDialFont, CDialog)
ON_BN_CLICKED(IDC_OR_FIN, OnFinish)
ON_BN_CLICKED(IDC_OR_LR_FONT, OnChooseFont)
ON_NOTIFY(GN_FOCUSCHANGED, IDC_OR_LR_GRID, OnGridSelChanged)
END_MESSAGE_MAP()

CDialFont::CDialFont(CWnd* pParent) : CDialog(IDD, pParent) {
  OradsyLoaded();
}

CDialFont::~CDialFont() {
  FreeGrid();
}

// May be called repeatedly: the finish and cancel handlers free the grid first, and the destructor
// then finds a null pointer.
void CDialFont::FreeGrid() {
  if (!m_pGrid) return;
  if (m_pGrid->m_hWnd) m_pGrid->DestroyWindow();
  delete m_pGrid;
  m_pGrid = nullptr;
}

void CDialFont::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_OR_FIN, m_btnFin);
}

BOOL CDialFont::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_sCaption);
  CRect client;
  GetClientRect(&client);
  m_pGrid = new CGridCtrl(m_nRows + 1, m_nCols, 1, 2);
  CRect gridRect(client.left + 10, client.top + 10, client.right - 10, client.bottom - 50);
  if (!m_pGrid->Create(gridRect, this, IDC_OR_LR_GRID, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP))
    return TRUE;
  // The label font: the dialog's own, as the settings change it.
  LOGFONT lf = {};
  if (CFont* font = GetFont()) font->GetLogFont(&lf);
  // Half the height serves as the character width and as the unit of the columns: a height of -13
  // gives 6, w is 7 and column 0 is 252 wide. It comes from the dialog's font, before the saved
  // height is read.
  m_nLabelW = std::abs(static_cast<int>(lf.lfHeight)) / 2;
  lf.lfWidth = m_nLabelW;
  char face[51] = {};
  // A key that is absent falls back to the value of the dialog's font.
  GetPrivateProfileString(kFontSect, kFontFace, lf.lfFaceName, face, sizeof face, kIni);
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  lf.lfHeight = static_cast<LONG>(GetPrivateProfileInt(kFontSect, kFontHeight, lf.lfHeight, kIni));
  lf.lfWeight = static_cast<LONG>(GetPrivateProfileInt(kFontSect, kFontWeight, lf.lfWeight, kIni));
  m_font.DeleteObject();
  if (m_font.CreateFontIndirect(&lf)) m_pGrid->SetFont(&m_font);
  const int w = m_nLabelW + 1;
  if (m_bCompact) {
    m_pGrid->SetColumnWidth(0, 36 * w);
    m_pGrid->SetColumnWidth(1, 14 * w);
    if (m_nCols > 2) m_pGrid->SetColumnWidth(2, 12 * w);
  } else {
    // Two thirds of the height, centred on the screen; the buttons on one line at the bottom.
    CRect fin, win;
    m_btnFin.GetClientRect(&fin);
    const int height = client.Height() * 2 / 3 + 30;
    GetWindowRect(&win);
    // MoveWindow takes the outer size, so the frame and caption are added to the client height. A
    // client height of 300 becomes 230.
    MoveWindow(win.left, win.top, win.Width(), height + (win.Height() - client.Height()));
    GetClientRect(&client);
    // Three equal gaps: a width of 400 with buttons of 80 gives 80, so the buttons start at 80 and
    // 240.
    const int gap = (client.Width() - 2 * fin.Width()) / 3;
    const int y = client.bottom - 10 - fin.Height();
    m_btnFin.MoveWindow(gap, y, fin.Width(), fin.Height());
    m_btnCancel.MoveWindow(2 * gap + fin.Width(), y, fin.Width(), fin.Height());
    m_pGrid->MoveWindow(10, 20, gridRect.Width() + 10, gridRect.Height() / 2 + 25);
    m_pGrid->SetColumnWidth(0, 36 * w);
    m_pGrid->SetColumnWidth(1, 10 * w);
    if (m_nCols > 2) m_pGrid->SetColumnWidth(2, 10 * w);
  }
  const COLORREF yellow = RGB(255, 255, 128);
  m_pGrid->SetItemBkColour(0, 1, yellow);
  // Taken before the loop, which changes the height of row 0 too.
  const int rowH = m_pGrid->GetRowHeight(0) * 9 / 10;
  // From here m_nRows counts the grid's rows. If 5 was passed in, the grid has 6 and the loops up
  // to m_nRows - 2 cover rows 1 to 4, leaving the last one blank. OnFinish relies on the same
  // bound.
  m_nRows = m_pGrid->GetRowCount();
  for (int r = 0; r < m_nRows; ++r) {
    m_pGrid->SetItemBkColour(r, 0, yellow);
    m_pGrid->SetRowHeight(r, rowH);
  }
  for (int c = 0; c < m_nCols && c < 3; ++c) m_pGrid->SetItemText(0, c, m_asHead[c]);
  for (int r = 1; r <= m_nRows - 2; ++r) {
    const int i = r - 1;
    if (m_pNames && i < m_pNames->GetSize()) m_pGrid->SetItemText(r, 0, (*m_pNames)[i]);
    if (m_pTexts1 && i < m_pTexts1->GetSize()) m_pGrid->SetItemText(r, 1, (*m_pTexts1)[i]);
    m_sWork.Empty();
    if (m_pCounts && i < m_pCounts->GetSize()) m_sWork.Format("%d", (*m_pCounts)[i]);
    // A zero count is shown as a blank cell, which OnFinish reads back as 0.
    if (m_sWork == "0") m_sWork.Empty();
    if (m_nCols > 2) m_pGrid->SetItemText(r, 2, m_sWork);
  }
  m_nSelRow = 1;
  m_nSelCol = 2;
  if (m_nRows > 1 && m_nCols > 2) m_pGrid->SetFocusEditCell(1, 2);
  return TRUE;
}

// Enter sends IDOK, and the base handler would close the dialog before the counts are read;
// OnFinish does the closing instead.
void CDialFont::OnOK() {}

// The caller's counts stay untouched, as only OnFinish writes them.
void CDialFont::OnCancel() {
  FreeGrid();
  CDialog::OnCancel();
}

void CDialFont::OnGridSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NM_GRIDVIEW*>(pNMHDR);
  m_nSelRow = info->iRow;
  m_nSelCol = info->iColumn;
  // Only a visible cell outside row 0 and column 0 gets mode 0: cell (1, 2) does, (0, 2) keeps -1.
  m_pGrid->m_nEditMode = -1;
  if (m_nSelRow >= 1 && m_nSelCol >= 1 && m_pGrid->IsCellVisible(m_nSelRow, m_nSelCol))
    m_pGrid->m_nEditMode = 0;
  *pResult = 0;
}

void CDialFont::OnFinish() {
  // The texts must be read before FreeGrid destroys them. The array is rebuilt with one entry per
  // row, even where it was shorter before; with two columns each entry is 0.
  if (m_pCounts) {
    m_pCounts->RemoveAll();
    for (int r = 1; r <= m_nRows - 2; ++r)
      m_pCounts->Add(m_nCols > 2 && m_pGrid ? std::atoi(m_pGrid->GetItemText(r, 2)) : 0);
  }
  FreeGrid();
  EndDialog(IDOK);
}

void CDialFont::OnChooseFont() {
  if (!m_pGrid) return;
  LOGFONT lf = {};
  m_font.GetLogFont(&lf);
  CFontDialog dlg(&lf, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_NOSCRIPTSEL);
  if (dlg.DoModal() != IDOK) return;
  dlg.GetCurrentFont(&lf);
  m_nLabelW = lf.lfWidth;
  // The height is saved without its sign, -13 as 13, and the font below is made from the same
  // value, so the grid looks alike now and at the next opening.
  lf.lfHeight = std::abs(static_cast<int>(lf.lfHeight));
  CString v;
  v.Format("%d", static_cast<int>(lf.lfHeight));
  WritePrivateProfileString(kFontSect, kFontHeight, v, kIni);
  v.Format("%d", static_cast<int>(lf.lfWeight));
  WritePrivateProfileString(kFontSect, kFontWeight, v, kIni);
  WritePrivateProfileString(kFontSect, kFontFace, lf.lfFaceName, kIni);
  m_font.DeleteObject();
  if (m_font.CreateFontIndirect(&lf)) {
    m_pGrid->SetFont(&m_font);
    m_pGrid->Invalidate();
  }
}

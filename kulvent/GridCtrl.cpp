// The grid control's cells, table structure, sizes and notifications.
#include "kulvent/GridCtrl.h"

#include <algorithm>

#include "ui/ui.h"

// Keeps the table as a vector of rows, each a heap-allocated vector of pointers to cells the grid
// owns, beside separate vectors of row heights and column widths. Methods that change the
// structure must keep these vectors and the row and column counts in step, and free cells while
// the counts still cover them. Cell access goes through GetCell, which answers null for a missing
// cell. Selection is held twice, as a flag in each cell's state and as an entry in
// m_SelectedCellMap, and SetItemState keeps the two together.
IMPLEMENT_DYNCREATE(CGridCtrl, CWnd)

CCellRange CCellRange::Intersect(const CCellRange& rhs) const {
  // Ranges that do not meet give a minimum above the maximum, which IsValid rejects: rows 1 to 3
  // with rows 5 to 7 give 5 to 3.
  return CCellRange(std::max(m_nMinRow, rhs.m_nMinRow), std::max(m_nMinCol, rhs.m_nMinCol),
                    std::min(m_nMaxRow, rhs.m_nMaxRow), std::min(m_nMaxCol, rhs.m_nMaxCol));
}

// The order matters: the system colours are read before the default colours are taken from them,
// and m_Logfont is filled before the counts are set, because CreateCell copies it into each new
// cell.
CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols) {
  RegisterWindowClass();
  TakeSystemColours();
  m_crGridColour = RGB(192, 192, 192);
  ReadWheelScrollLines();
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof ncm;
  if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
    m_Logfont = ncm.lfMessageFont;
  } else {
    // A negative height asks for a character height rather than a cell height.
    m_Logfont.lfHeight = -13;
    m_Logfont.lfWeight = FW_NORMAL;
  }
  SetRowCount(nRows);
  SetColumnCount(nCols);
  SetFixedRowCount(nFixedRows);
  SetFixedColumnCount(nFixedCols);
  m_crTextColour = m_crWindowText;
  m_crTextBkColour = m_crWindowColour;
  m_crBkColour = m_crShadow;
  m_crFixedTextColour = m_crWindowText;
  m_crFixedBkColour = m_cr3DFace;
  m_SelectedCellMap.clear();
  m_PrevSelectedCellMap.clear();
}

// The cells are freed first, while the grid's members and window still exist; the title tip goes
// before the window it was created for.
CGridCtrl::~CGridCtrl() {
  DeleteAllItems();
  if (m_TitleTip.GetSafeHwnd()) m_TitleTip.DestroyWindow();
  if (GetSafeHwnd()) DestroyWindow();
  m_Font.DeleteObject();
}

void CGridCtrl::TakeSystemColours() {
  m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
  m_crWindowColour = ::GetSysColor(COLOR_WINDOW);
  m_cr3DFace = ::GetSysColor(COLOR_3DFACE);
  m_crShadow = ::GetSysColor(COLOR_3DSHADOW);
}

void CGridCtrl::ReadWheelScrollLines() {
  UINT lines = 3;
  if (!SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
  // The system's setting for scrolling a page per notch is the largest UINT, which becomes -1
  // here.
  m_nRowsPerWheelNotch = (int)lines;
}

BOOL CGridCtrl::RegisterWindowClass() {
  WNDCLASS wc;
  // The class is registered once and shared by later grids; the constructor calls this so that the
  // name exists before Create uses it.
  if (GetClassInfo(nullptr, GRIDCTRL_CLASSNAME, &wc)) return TRUE;
  wc = WNDCLASS{};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  // Windows takes a system colour index plus one in place of a brush handle.
  wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
  wc.lpszClassName = GRIDCTRL_CLASSNAME;
  // The framework has no resource exception: a class that cannot be registered is not supported.
  if (!AfxRegisterClass(&wc)) AfxThrowNotSupportedException();
  return TRUE;
}

BOOL CGridCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
  if (!CWnd::Create(GRIDCTRL_CLASSNAME, nullptr, dwStyle, rect, pParentWnd, nID)) return FALSE;
  if (m_bTitleTips) m_TitleTip.Create(this);
  // Creating the window gives every row and column its default size, so sizes set before this call
  // are replaced. SubclassWindow does not do this.
  m_arRowHeights.assign(m_nRows, m_nDefCellHeight);
  m_arColWidths.assign(m_nCols, m_nDefCellWidth);
  ResetScrollBars();
  return TRUE;
}

BOOL CGridCtrl::SubclassWindow(HWND hWnd) {
  if (!CWnd::SubclassWindow(hWnd)) return FALSE;
  if (m_bTitleTips && !m_TitleTip.GetSafeHwnd()) m_TitleTip.Create(this);
  return TRUE;
}

void CGridCtrl::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  CFont font;
  font.CreateFontIndirect(&m_Logfont);
  // The font object lives only until the DeleteObject below, so OnSetFont must be finished with
  // the handle when it returns.
  OnSetFont((WPARAM)font.GetSafeHandle(), 0);
  font.DeleteObject();
  ResetScrollBars();
}

// Sends WM_NOTIFY to the owner and waits for its answer, so the structure on the stack stays valid
// throughout. Returns 0 when the grid or its owner has no window, which lets cell methods run
// before the grid is created.
LRESULT CGridCtrl::SendMessageToParent(int nRow, int nCol, int nMessage) {
  if (!GetSafeHwnd()) return 0;
  NM_GRIDVIEW nmgv{};
  nmgv.iRow = nRow;
  nmgv.iColumn = nCol;
  nmgv.hdr.hwndFrom = m_hWnd;
  nmgv.hdr.idFrom = GetDlgCtrlID();
  nmgv.hdr.code = (UINT)nMessage;
  CWnd* pOwner = GetOwner();
  if (!pOwner || !::IsWindow(pOwner->m_hWnd)) return 0;
  return pOwner->SendMessage(WM_NOTIFY, nmgv.hdr.idFrom, (LPARAM)&nmgv);
}

// ------------------------------------------------------------------ settings

void CGridCtrl::SetGridLines(int nWhichLines) {
  m_nGridLines = nWhichLines;
  if (GetSafeHwnd() && m_bAllowDraw) Invalidate();
}

void CGridCtrl::EnableSelection(BOOL bEnable) {
  // The selection is reset under the old setting and again under the new one.
  ResetSelectedRange();
  m_bEnableSelection = bEnable;
  ResetSelectedRange();
}

// ------------------------------------------------------------------ cells

CGridCell* CGridCtrl::GetCell(int nRow, int nCol) const {
  // Checks the counts as well as the real vector sizes, so a row or slot not yet filled gives null
  // instead of an access outside the vectors.
  if (!IsValid(nRow, nCol) || nRow >= (int)m_RowData.size()) return nullptr;
  std::vector<CGridCell*>* row = m_RowData[nRow];
  if (!row || nCol >= (int)row->size()) return nullptr;
  return (*row)[nCol];
}

// Stores the pointer and hands the cell to the grid, which later frees it with delete. The
// previous pointer is overwritten without being freed, and m_SelectedCellMap is not adjusted.
BOOL CGridCtrl::SetCell(int nRow, int nCol, CGridCell* pCell) {
  if (!IsValid(nRow, nCol) || nRow >= (int)m_RowData.size() || !m_RowData[nRow]) return FALSE;
  (*m_RowData[nRow])[nCol] = pCell;
  return TRUE;
}

// Writes just the fields whose bits are set in mask and leaves the others as they were.
BOOL CGridCtrl::SetItem(const GV_ITEM* pItem) {
  if (!pItem) return FALSE;
  CGridCell* p = GetCell(pItem->row, pItem->col);
  if (!p) return FALSE;
  if (pItem->mask & GVIF_TEXT) p->szText = pItem->szText;
  if (pItem->mask & GVIF_PARAM) p->lParam = pItem->lParam;
  if (pItem->mask & GVIF_IMAGE) p->iImage = pItem->iImage;
  // Goes through SetItemState, not straight to the cell, so that m_SelectedCellMap follows the
  // selected flag.
  if (pItem->mask & GVIF_STATE) SetItemState(pItem->row, pItem->col, pItem->state);
  if (pItem->mask & GVIF_FORMAT) p->nFormat = pItem->nFormat;
  if (pItem->mask & GVIF_BKCLR) p->crBkClr = pItem->crBkClr;
  if (pItem->mask & GVIF_FGCLR) p->crFgClr = pItem->crFgClr;
  if (pItem->mask & GVIF_FONT) p->lfFont = pItem->lfFont;
  return TRUE;
}

BOOL CGridCtrl::GetItem(GV_ITEM* pItem) {
  if (!pItem) return FALSE;
  CGridCell* p = GetCell(pItem->row, pItem->col);
  if (!p) return FALSE;
  if (pItem->mask & GVIF_TEXT) pItem->szText = GetItemText(pItem->row, pItem->col);
  if (pItem->mask & GVIF_PARAM) pItem->lParam = p->lParam;
  if (pItem->mask & GVIF_IMAGE) pItem->iImage = p->iImage;
  if (pItem->mask & GVIF_STATE) pItem->state = p->state;
  if (pItem->mask & GVIF_FORMAT) pItem->nFormat = p->nFormat;
  if (pItem->mask & GVIF_BKCLR) pItem->crBkClr = p->crBkClr;
  if (pItem->mask & GVIF_FGCLR) pItem->crFgClr = p->crFgClr;
  if (pItem->mask & GVIF_FONT) pItem->lfFont = p->lfFont;
  return TRUE;
}

BOOL CGridCtrl::SetItemText(int nRow, int nCol, LPCTSTR str) {
  CGridCell* p = GetCell(nRow, nCol);
  if (!p) return FALSE;
  // A null text empties the cell.
  p->szText = str ? str : "";
  return TRUE;
}

CString CGridCtrl::GetItemText(int nRow, int nCol) {
  CGridCell* p = GetCell(nRow, nCol);
  return p ? p->szText : CString();
}

BOOL CGridCtrl::SetItemData(int nRow, int nCol, LPARAM lParam) {
  CGridCell* p = GetCell(nRow, nCol);
  if (!p) return FALSE;
  p->lParam = lParam;
  return TRUE;
}

LPARAM CGridCtrl::GetItemData(int nRow, int nCol) const {
  CGridCell* p = GetCell(nRow, nCol);
  return p ? p->lParam : 0;
}

BOOL CGridCtrl::SetItemImage(int nRow, int nCol, int iImage) {
  CGridCell* p = GetCell(nRow, nCol);
  if (!p) return FALSE;
  p->iImage = iImage;
  return TRUE;
}

int CGridCtrl::GetItemImage(int nRow, int nCol) const {
  CGridCell* p = GetCell(nRow, nCol);
  // A missing cell answers -1, as image index 0 could be a real one.
  return p ? p->iImage : -1;
}

// Replaces the whole state, so a caller changing one flag must combine it with GetItemState first.
// The map is touched only when the selected flag changes: setting it adds the position, clearing
// it erases the entry.
BOOL CGridCtrl::SetItemState(int nRow, int nCol, UINT state) {
  CGridCell* p = GetCell(nRow, nCol);
  if (!p) return FALSE;
  auto key = std::make_pair(nRow, nCol);
  if ((p->state & GVIS_SELECTED) && !(state & GVIS_SELECTED)) m_SelectedCellMap.erase(key);
  if (!(p->state & GVIS_SELECTED) && (state & GVIS_SELECTED)) m_SelectedCellMap[key] = CCellID(nRow, nCol);
  p->state = state;
  return TRUE;
}

UINT CGridCtrl::GetItemState(int nRow, int nCol) const {
  CGridCell* p = GetCell(nRow, nCol);
  return p ? p->state : 0;
}

BOOL CGridCtrl::SetItemFormat(int nRow, int nCol, UINT nFormat) {
  CGridCell* p = GetCell(nRow, nCol);
  if (!p) return FALSE;
  p->nFormat = nFormat;
  return TRUE;
}

UINT CGridCtrl::GetItemFormat(int nRow, int nCol) const {
  CGridCell* p = GetCell(nRow, nCol);
  return p ? p->nFormat : 0;
}

BOOL CGridCtrl::SetItemBkColour(int nRow, int nCol, COLORREF cr) {
  CGridCell* p = GetCell(nRow, nCol);
  if (!p) return FALSE;
  p->crBkClr = cr;
  return TRUE;
}

COLORREF CGridCtrl::GetItemBkColour(int nRow, int nCol) const {
  CGridCell* p = GetCell(nRow, nCol);
  return p ? p->crBkClr : 0;
}

BOOL CGridCtrl::SetItemFgColour(int nRow, int nCol, COLORREF cr) {
  CGridCell* p = GetCell(nRow, nCol);
  if (!p) return FALSE;
  p->crFgClr = cr;
  return TRUE;
}

COLORREF CGridCtrl::GetItemFgColour(int nRow, int nCol) const {
  CGridCell* p = GetCell(nRow, nCol);
  return p ? p->crFgClr : 0;
}

BOOL CGridCtrl::SetItemFont(int nRow, int nCol, const LOGFONT* lf) {
  CGridCell* p = GetCell(nRow, nCol);
  if (!p || !lf) return FALSE;
  p->lfFont = *lf;
  return TRUE;
}

// The result is never null: a missing cell gives the grid's own font. The pointer leads into the
// cell and is good only as long as that cell exists.
const LOGFONT* CGridCtrl::GetItemFont(int nRow, int nCol) const {
  CGridCell* p = GetCell(nRow, nCol);
  return p ? &p->lfFont : &m_Logfont;
}

// Also rejects reversed ranges, and any range at all in a grid without rows or columns.
BOOL CGridCtrl::IsValid(const CCellRange& range) const {
  return range.GetMinRow() >= 0 && range.GetMinCol() >= 0 && range.GetMaxRow() >= 0 && range.GetMaxCol() >= 0 &&
         range.GetMaxRow() < m_nRows && range.GetMaxCol() < m_nCols && range.GetMinRow() <= range.GetMaxRow() &&
         range.GetMinCol() <= range.GetMaxCol();
}

BOOL CGridCtrl::IsCellEditable(int nRow, int nCol) const {
  // A missing cell has state 0 and so does not count as read-only; callers check IsValid as well.
  return m_bEditable && !(GetItemState(nRow, nCol) & GVIS_READONLY);
}

// With row and column both above 0 it marks or unmarks that cell, and marking also sets the grid's
// own flag. With any other position it sets the grid's flag alone.
void CGridCtrl::SetModified(BOOL bModified, int nRow, int nCol) {
  if (nRow > 0 && nCol > 0) {
    CGridCell* p = GetCell(nRow, nCol);
    if (bModified) {
      if (p) p->state |= GVIS_MODIFIED;
      m_bModified = TRUE;
    } else if (p) {
      // Unmarking one cell leaves m_bModified as it is, since other cells may still be changed.
      p->state &= ~GVIS_MODIFIED;
    }
  } else {
    m_bModified = bModified;
  }
  // Once the grid counts as unmodified, no cell may keep its flag, so all are swept.
  if (!m_bModified) {
    for (int r = 0; r < m_nRows; ++r)
      for (int c = 0; c < m_nCols; ++c)
        if (CGridCell* p = GetCell(r, c)) p->state &= ~GVIS_MODIFIED;
  }
}

BOOL CGridCtrl::GetModified(int nRow, int nCol) const {
  if (nRow > 0 && nCol > 0) return (GetItemState(nRow, nCol) & GVIS_MODIFIED) ? 1 : 0;
  return m_bModified;
}

// Returns a cell the caller must store in the table, or null when memory runs out; GetCell's
// callers cope with such an empty slot.
CGridCell* CGridCtrl::CreateCell(int nRow, int nCol) {
  auto* p = new (std::nothrow) CGridCell;
  if (!p) return nullptr;
  p->lfFont = m_Logfont;
  // A column keeps the format of the cell above (its heading).
  if (nRow > 0 && nCol >= 0 && nCol < m_nCols) {
    // Works down a column because rows are created from top to bottom: new rows 5 and 6 both end
    // up with the format of row 4.
    if (CGridCell* above = GetCell(nRow - 1, nCol)) p->nFormat = above->nFormat;
  }
  return p;
}

// Clears the state through SetItemState so that the position leaves m_SelectedCellMap before the
// cell is deleted. That call finds the cell by position, so the row and column must still be
// within the counts.
void CGridCtrl::EmptyCell(CGridCell* pCell, int nRow, int nCol) {
  SetItemState(nRow, nCol, 0);
  pCell->szText.Empty();
}

// ------------------------------------------------------------------ table structure

BOOL CGridCtrl::SetRowCount(int nRows) {
  if (nRows < 0) return FALSE;
  if (nRows == m_nRows) return TRUE;
  if (nRows < m_nFixedRows) m_nFixedRows = nRows;
  // The focus must not stay on a row that is about to go.
  if (m_idCurrentCell.row >= nRows) SetFocusCell(-1, -1);
  int old = m_nRows;
  if (nRows < old) {
    // Runs while m_nRows still has the old value, or EmptyCell could not reach the cells and their
    // selection entries would remain.
    for (int r = nRows; r < old; ++r) {
      if (r < (int)m_RowData.size() && m_RowData[r]) {
        for (int c = 0; c < (int)m_RowData[r]->size(); ++c) {
          if (CGridCell* p = (*m_RowData[r])[c]) {
            EmptyCell(p, r, c);
            delete p;
          }
        }
        delete m_RowData[r];
      }
    }
  }
  // Raised before the cells are created, because CreateCell looks up the row above through
  // GetCell, which tests against this count.
  m_nRows = nRows;
  m_RowData.resize(nRows, nullptr);
  m_arRowHeights.resize(nRows, m_nDefCellHeight);
  for (int r = old; r < nRows; ++r) {
    m_arRowHeights[r] = m_nDefCellHeight;
    m_RowData[r] = new std::vector<CGridCell*>(m_nCols, nullptr);
    for (int c = 0; c < m_nCols; ++c) (*m_RowData[r])[c] = CreateCell(r, c);
  }
  if (GetSafeHwnd() && m_bAllowDraw) {
    ResetScrollBars();
    Invalidate();
  }
  return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int nCols) {
  if (nCols < 0) return FALSE;
  if (nCols == m_nCols) return TRUE;
  if (nCols < m_nFixedCols) m_nFixedCols = nCols;
  if (m_idCurrentCell.col >= nCols) SetFocusCell(-1, -1);
  int old = m_nCols;
  if (nCols < old) {
    for (int r = 0; r < m_nRows; ++r) {
      if (!m_RowData[r]) continue;
      // As with rows, the cells go while m_nCols still covers them.
      for (int c = nCols; c < old; ++c) {
        if (CGridCell* p = (*m_RowData[r])[c]) {
          EmptyCell(p, r, c);
          delete p;
        }
      }
    }
  }
  // CreateCell copies a format only for a column below m_nCols, so the new count has to be in
  // place first.
  m_nCols = nCols;
  m_arColWidths.resize(nCols, m_nDefCellWidth);
  for (int r = 0; r < m_nRows; ++r) {
    if (!m_RowData[r]) continue;
    m_RowData[r]->resize(nCols, nullptr);
    for (int c = old; c < nCols; ++c) (*m_RowData[r])[c] = CreateCell(r, c);
  }
  for (int c = old; c < nCols; ++c) m_arColWidths[c] = m_nDefCellWidth;
  if (GetSafeHwnd() && m_bAllowDraw) {
    ResetScrollBars();
    Invalidate();
  }
  return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int nFixedRows) {
  if (nFixedRows < 0) return FALSE;
  // Asking for more fixed rows than there are adds the missing ones: 3 fixed rows in a grid of 1
  // make it 3 rows long.
  if (m_nRows < nFixedRows && !SetRowCount(nFixedRows)) return FALSE;
  // The focus cell may not lie in the fixed area.
  if (m_idCurrentCell.row < nFixedRows) SetFocusCell(-1, -1);
  m_nFixedRows = nFixedRows;
  if (GetSafeHwnd() && m_bAllowDraw) Invalidate();
  return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int nFixedCols) {
  if (nFixedCols < 0) return FALSE;
  if (m_nCols < nFixedCols && !SetColumnCount(nFixedCols)) return FALSE;
  if (m_idCurrentCell.col < nFixedCols) SetFocusCell(-1, -1);
  m_nFixedCols = nFixedCols;
  if (GetSafeHwnd() && m_bAllowDraw) Invalidate();
  return TRUE;
}

// Inserts before nColumn, or appends when it is negative; an index equal to the column count is
// refused with -1. A grid without rows first gets one to hold the heading. Returns the new
// column's index.
int CGridCtrl::InsertColumn(const char* strHeading, UINT nFormat, int nColumn) {
  if (nColumn >= m_nCols) return -1;
  // The map's keys are positions, which the insertion would shift under a remaining selection.
  ResetSelectedRange();
  if (m_nRows < 1) SetRowCount(1);
  if (nColumn < 0) {
    nColumn = m_nCols;
    m_arColWidths.push_back(0);
    for (int r = 0; r < m_nRows; ++r) {
      if (!m_RowData[r]) return -1;
      m_RowData[r]->push_back(nullptr);
    }
  } else {
    m_arColWidths.insert(m_arColWidths.begin() + nColumn, 0);
    for (int r = 0; r < m_nRows; ++r) {
      if (!m_RowData[r]) return -1;
      m_RowData[r]->insert(m_RowData[r]->begin() + nColumn, nullptr);
    }
  }
  // Counted only after each row has its new slot, and before CreateCell and SetItemText, which
  // need the column to be valid.
  m_nCols++;
  for (int r = 0; r < m_nRows; ++r) (*m_RowData[r])[nColumn] = CreateCell(r, nColumn);
  SetItemText(0, nColumn, strHeading);
  // Overrides the format CreateCell copied from the cell above.
  for (int r = 0; r < m_nRows; ++r) SetItemFormat(r, nColumn, nFormat);
  // Before the window exists the extent is 0, and so is the width; Create later assigns the
  // default width.
  m_arColWidths[nColumn] = GetTextExtent(strHeading, TRUE).cx;
  ResetScrollBars();
  return nColumn;
}

// The row counterpart of InsertColumn: a negative index appends, and a grid without columns gets
// one for the heading, which goes into column 0.
int CGridCtrl::InsertRow(const char* strHeading, int nRow) {
  if (nRow >= m_nRows) return -1;
  ResetSelectedRange();
  if (m_nCols < 1) SetColumnCount(1);
  if (nRow < 0) {
    nRow = m_nRows;
    m_arRowHeights.push_back(0);
    m_RowData.push_back(nullptr);
  } else {
    m_arRowHeights.insert(m_arRowHeights.begin() + nRow, 0);
    m_RowData.insert(m_RowData.begin() + nRow, nullptr);
  }
  // The slot is filled with a complete row before m_nRows counts it.
  m_RowData[nRow] = new std::vector<CGridCell*>(m_nCols, nullptr);
  m_nRows++;
  for (int c = 0; c < m_nCols; ++c) (*m_RowData[nRow])[c] = CreateCell(nRow, c);
  SetItemText(nRow, 0, strHeading);
  m_arRowHeights[nRow] = GetTextExtent(strHeading, TRUE).cy;
  ResetScrollBars();
  return nRow;
}

BOOL CGridCtrl::DeleteColumn(int nColumn) {
  if (nColumn < 0 || nColumn >= m_nCols) return FALSE;
  ResetSelectedRange();
  for (int r = 0; r < m_nRows; ++r) {
    if (!m_RowData[r]) continue;
    if (CGridCell* p = (*m_RowData[r])[nColumn]) {
      // Comes before the erase, while the position still leads to this cell.
      EmptyCell(p, r, nColumn);
      delete p;
    }
    m_RowData[r]->erase(m_RowData[r]->begin() + nColumn);
  }
  m_arColWidths.erase(m_arColWidths.begin() + nColumn);
  m_nCols--;
  // Removing a fixed column makes the fixed area smaller, so that the next ordinary column does
  // not become fixed.
  if (nColumn < m_nFixedCols) m_nFixedCols--;
  ResetScrollBars();
  return TRUE;
}

BOOL CGridCtrl::DeleteRow(int nRow) {
  if (nRow < 0 || nRow >= m_nRows) return FALSE;
  ResetSelectedRange();
  if (std::vector<CGridCell*>* row = m_RowData[nRow]) {
    for (int c = 0; c < (int)row->size(); ++c) {
      if (CGridCell* p = (*row)[c]) {
        // As in DeleteColumn, the cell is emptied by position before the row leaves the table.
        EmptyCell(p, nRow, c);
        delete p;
      }
    }
    delete row;
  }
  m_RowData.erase(m_RowData.begin() + nRow);
  m_arRowHeights.erase(m_arRowHeights.begin() + nRow);
  m_nRows--;
  if (nRow < m_nFixedRows) m_nFixedRows--;
  ResetScrollBars();
  return TRUE;
}

BOOL CGridCtrl::DeleteNonFixedRows() {
  // Goes from the last row up, so each deletion leaves the indexes still to come unchanged.
  for (int r = m_nRows - 1; r >= m_nFixedRows; --r) DeleteRow(r);
  return TRUE;
}

// Frees every cell and row and leaves a grid of no rows and no columns, which can be filled again.
// The destructor relies on it to release the cells.
BOOL CGridCtrl::DeleteAllItems() {
  ResetSelectedRange();
  m_arColWidths.clear();
  m_arRowHeights.clear();
  for (int r = 0; r < (int)m_RowData.size(); ++r) {
    if (std::vector<CGridCell*>* row = m_RowData[r]) {
      for (int c = 0; c < (int)row->size(); ++c) {
        if (CGridCell* p = (*row)[c]) {
          EmptyCell(p, r, c);
          delete p;
        }
      }
      delete row;
    }
  }
  m_RowData.clear();
  // Set to zero only after the loop, since EmptyCell needs the old counts to find each cell.
  m_nRows = m_nFixedRows = m_nCols = m_nFixedCols = 0;
  m_idCurrentCell = CCellID(-1, -1);
  ResetScrollBars();
  return TRUE;
}

// ------------------------------------------------------------------ sizes

int CGridCtrl::GetRowHeight(int nRow) const {
  if (nRow < 0 || nRow >= m_nRows) return -1;
  return (int)m_arRowHeights[nRow];
}

// Changes the stored height only; scroll bars and display are left to the caller. SetColumnWidth
// works the same way.
BOOL CGridCtrl::SetRowHeight(int nRow, int height) {
  if (nRow < 0 || nRow >= m_nRows || height < 0) return FALSE;
  m_arRowHeights[nRow] = height;
  return TRUE;
}

int CGridCtrl::GetColumnWidth(int nCol) const {
  if (nCol < 0 || nCol >= m_nCols) return -1;
  return (int)m_arColWidths[nCol];
}

BOOL CGridCtrl::SetColumnWidth(int nCol, int width) {
  if (nCol < 0 || nCol >= m_nCols || width < 0) return FALSE;
  m_arColWidths[nCol] = width;
  return TRUE;
}

int CGridCtrl::GetFixedRowHeight() const {
  int h = 0;
  for (int r = 0; r < m_nFixedRows; ++r) h += GetRowHeight(r);
  return h;
}

int CGridCtrl::GetFixedColumnWidth() const {
  int w = 0;
  for (int c = 0; c < m_nFixedCols; ++c) w += GetColumnWidth(c);
  return w;
}

// Adds up all columns, the fixed ones included.
long CGridCtrl::GetVirtualWidth() const {
  long w = 0;
  for (int c = 0; c < m_nCols; ++c) w += m_arColWidths[c];
  return w;
}

long CGridCtrl::GetVirtualHeight() const {
  long h = 0;
  for (int r = 0; r < m_nRows; ++r) h += m_arRowHeights[r];
  return h;
}

// Measures a text in the grid's font with the margin on both sides: with a margin of 4, a text 50
// wide gives 58. Without a window or device context the result is 0 by 0.
CSize CGridCtrl::GetTextExtent(const char* str, BOOL bUseSelectedFont) {
  if (!GetSafeHwnd()) return CSize(0, 0);
  CDC* pDC = GetDC();
  if (!pDC) return CSize(0, 0);
  CFont font;
  LOGFONT lf = m_Logfont;
  // Weight 600 is semi-bold, so a heading measured this way has room for heavier letters.
  if (bUseSelectedFont) lf.lfWeight = 600;
  font.CreateFontIndirect(&lf);
  CFont* old = pDC->SelectObject(&font);
  CSize size = pDC->GetTextExtent(str ? str : "");
  // The old font goes back before the temporary one is destroyed at the end of the method.
  pDC->SelectObject(old);
  ReleaseDC(pDC);
  size.cx += 2 * m_nMargin;
  size.cy += 2 * m_nMargin;
  return size;
}

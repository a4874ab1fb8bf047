// The grid control: a table of cells with fixed heading rows and columns that scrolls the rest,
// draws its cells and headings and tells its owner of events through notifications.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "core/CObject.h"
#include "core/CString.h"
#include "ui/CDC.h"
#include "ui/CWnd.h"
#include "ui/CommonControls.h"
#include "ui/Controls.h"
#include "ui/Gdi.h"
#include "kulvent/TitleTip.h"

#define GRIDCTRL_CLASSNAME "MFCGridCtrl"

// Cell state bits.
#define GVIS_FOCUSED 0x0001
// These are separate bits, so one cell can carry several at once: a focused, selected and modified
// cell has 0x0001 | 0x0002 | 0x0020 = 0x0023. The value 0x0010 is not assigned. Test with & rather
// than ==.
#define GVIS_SELECTED 0x0002
#define GVIS_DROPHILITED 0x0004
#define GVIS_READONLY 0x0008
#define GVIS_MODIFIED 0x0020

// Fields of the cell exchange record.
#define GVIF_TEXT 0x0001
// Each flag is one bit of GV_ITEM::mask, so a single exchange can name several fields: GVIF_TEXT |
// GVIF_BKCLR gives 0x0011.
#define GVIF_IMAGE 0x0002
#define GVIF_PARAM 0x0004
#define GVIF_STATE 0x0008
#define GVIF_BKCLR 0x0010
#define GVIF_FGCLR 0x0020
#define GVIF_FORMAT 0x0040
#define GVIF_FONT 0x0080

// Grid lines.
#define GVL_NONE 0
// The two directions are separate bits and GVL_BOTH is their sum (1 | 2 = 3), so one setting can
// be tested for each direction with &.
#define GVL_HORZ 1
#define GVL_VERT 2
#define GVL_BOTH 3

// Notifications to the owner.
#define GN_FOCUSLEAVING (-100)
// The codes travel in NMHDR::code, which is unsigned on Windows: -101 is held there as 4294967195.
// Compare like with like, or cast, when testing a code.
#define GN_FOCUSCHANGED (-101)
#define GN_COMBOSELCHANGE (-103)
#define GN_BEGINEDIT (-105)
#define GN_ENDEDIT (-106)
#define GN_BEGINDRAG (-109)

// Directions and states of GetNextItem.
#define GVNI_FOCUSED 0x0001
// The five state values equal the GVIS bits for the same states, so the two sets have to change
// together. Directions start at 0x0100, above the states, which lets one flags word hold both:
// GVNI_SELECTED | GVNI_BELOW is 0x0202.
#define GVNI_SELECTED 0x0002
#define GVNI_DROPHILITED 0x0004
#define GVNI_READONLY 0x0008
#define GVNI_MODIFIED 0x0020
#define GVNI_ABOVE 0x0100
#define GVNI_BELOW 0x0200
#define GVNI_TOLEFT 0x0400
#define GVNI_TORIGHT 0x0800
// Comes to 0x0E00: below, left and right. GVNI_ABOVE is not in it and has to be given by itself.
#define GVNI_ALL (GVNI_BELOW | GVNI_TORIGHT | GVNI_TOLEFT)

// Mouse modes.
#define MOUSE_NOTHING 0
// Modes exclude one another and are plain numbers, not bits: 3 shares its bits with 1 and 2, so
// compare with == and not with &.
#define MOUSE_SELECT_ALL 1
#define MOUSE_SELECT_COL 2
#define MOUSE_SELECT_ROW 3
#define MOUSE_SELECT_CELLS 4
#define MOUSE_OVER_ROW_DIVIDE 6
#define MOUSE_SIZING_ROW 7
#define MOUSE_OVER_COL_DIVIDE 8
#define MOUSE_SIZING_COL 9
#define MOUSE_PREPARE_EDIT 10
#define MOUSE_PREPARE_DRAG 11
#define MOUSE_DRAGGING 12

#define GRID_TIMER_ID 513
#ifndef WM_CAPTURECHANGED
// Defined here just for headers that lack it; the guard keeps the platform's own definition when
// there is one.
#define WM_CAPTURECHANGED 0x0215
#endif
#ifndef HTCLIENT
#define HTCLIENT 1
#endif
#define IDC_INPLACE_EDITOR 8

// The colour that stands for the grid's own colour in a cell.
#define CLR_DEFAULT_GRID 0xFF000000

// One cell address; (-1, -1) is no cell.
class ULM_EXPORT CCellID {
 public:
  // Not explicit, so a lone int converts silently: passing 4 where a cell is expected gives (4,
  // -1), which IsValid refuses. Give both numbers.
  CCellID(int nRow = -1, int nCol = -1) : row(nRow), col(nCol) {}
  // Looks at the signs alone and knows no grid: in a grid of 5 by 5 cells, (9, 9) still passes
  // here. CGridCtrl::IsValid also checks the bounds.
  int IsValid() const { return row >= 0 && col >= 0; }
  int operator==(const CCellID& rhs) const { return row == rhs.row && col == rhs.col; }
  int operator!=(const CCellID& rhs) const { return !operator==(rhs); }
  int row, col;
};

// A rectangle of cells.
class ULM_EXPORT CCellRange {
 public:
  // The defaults make the empty range, four times -1, which IsValid refuses.
  CCellRange(int nMinRow = -1, int nMinCol = -1, int nMaxRow = -1, int nMaxCol = -1) {
    Set(nMinRow, nMinCol, nMaxRow, nMaxCol);
  }
  // Stores the corners as given without putting them in order; a caller with two arbitrary corners
  // has to sort them first, or the range is invalid.
  void Set(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol) {
    m_nMinRow = nMinRow;
    m_nMinCol = nMinCol;
    m_nMaxRow = nMaxRow;
    m_nMaxCol = nMaxCol;
  }
  // Wants the corners in order as well as not negative: rows 3 to 1 make an invalid range, while a
  // single cell, with minimum equal to maximum, is valid.
  int IsValid() const { return m_nMinRow >= 0 && m_nMinCol >= 0 && m_nMaxRow >= 0 && m_nMaxCol >= 0 && m_nMinRow <= m_nMaxRow && m_nMinCol <= m_nMaxCol; }
  // Both ends belong to the range. Validity is not checked, so the default range "contains" the
  // cell (-1, -1); test IsValid first where either side may be empty.
  int InRange(int row, int col) const { return row >= m_nMinRow && row <= m_nMaxRow && col >= m_nMinCol && col <= m_nMaxCol; }
  int InRange(const CCellID& c) const { return InRange(c.row, c.col); }
  int GetMinRow() const { return m_nMinRow; }
  int GetMinCol() const { return m_nMinCol; }
  int GetMaxRow() const { return m_nMaxRow; }
  int GetMaxCol() const { return m_nMaxCol; }
  void SetMinRow(int n) { m_nMinRow = n; }
  void SetMinCol(int n) { m_nMinCol = n; }
  void SetMaxRow(int n) { m_nMaxRow = n; }
  void SetMaxCol(int n) { m_nMaxCol = n; }
  // Both ends count: (1, 1) to (3, 2) is 3 * 2 = 6 cells. The default range gives 1, not 0,
  // because (-1 - -1 + 1) is 1 in both directions, so ask IsValid before relying on the number.
  int Count() const { return (m_nMaxRow - m_nMinRow + 1) * (m_nMaxCol - m_nMinCol + 1); }
  CCellID GetTopLeft() const { return CCellID(m_nMinRow, m_nMinCol); }
  CCellRange Intersect(const CCellRange& rhs) const;
  int operator==(const CCellRange& r) const {
    return m_nMinRow == r.m_nMinRow && m_nMinCol == r.m_nMinCol && m_nMaxRow == r.m_nMaxRow && m_nMaxCol == r.m_nMaxCol;
  }
  int operator!=(const CCellRange& r) const { return !operator==(r); }

 private:
  int m_nMinRow, m_nMinCol, m_nMaxRow, m_nMaxCol;
};

// One cell of the grid.
class ULM_EXPORT CGridCell : public CObject {
 public:
  CGridCell() = default;
  ~CGridCell() override = default;
  UINT state = 0;
  UINT nFormat = 0;
  CString szText;
  // Pictures in an image list are numbered from 0, so -1 names none.
  int iImage = -1;
  // The default has its top byte set, which a colour built by RGB never has. Black (0) therefore
  // remains a real choice and is not taken for "use the grid's colour".
  COLORREF crBkClr = CLR_DEFAULT_GRID;
  COLORREF crFgClr = CLR_DEFAULT_GRID;
  // A font description held by value, not a font handle: cells share nothing through it and there
  // is no GDI object to release with the cell.
  LOGFONT lfFont{};
  // Free for the owner's use. The cell's destructor is the default one, so memory that this value
  // points to is not released with the cell and remains the owner's to free.
  LPARAM lParam = 0;
};

// The cell exchange record of SetItem and GetItem; mask chooses the fields copied.
struct GV_ITEM {
  // The address is not covered by a mask flag, and its default (0, 0) is a real position, so set
  // both numbers before each exchange.
  int row = 0, col = 0;
  // With the default 0 no field is chosen; the field values alone do nothing until their GVIF
  // flags are set here.
  UINT mask = 0;
  UINT state = 0;
  UINT nFormat = 0;
  CString szText;
  int iImage = -1;
  COLORREF crBkClr = CLR_DEFAULT_GRID;
  COLORREF crFgClr = CLR_DEFAULT_GRID;
  LPARAM lParam = 0;
  LOGFONT lfFont{};
};
typedef GV_ITEM _GV_ITEM;

// The record of every notification: the standard header, then the cell.
struct NM_GRIDVIEW {
  // Has to stay the first member: handlers receive an NMHDR pointer and cast it to this type,
  // which works only while both start at the same address.
  NMHDR hdr;
  // The cell's two numbers have no default values, so whoever builds a record must fill them
  // before sending it.
  int iRow;
  int iColumn;
};
typedef NM_GRIDVIEW GridNotifyInfo;

// Cells live in m_RowData, the selection in a map beside it, and the focus in m_idCurrentCell.
// Sizes are kept per row and per column. Positions count from 0 and include the fixed headings.
// Most inline setters only store a value, so the caller has to ask for a repaint when the change
// should show.
class ULM_EXPORT CGridCtrl : public CWnd {
  DECLARE_DYNCREATE(CGridCtrl)

 public:
  // Runtime creation through DECLARE_DYNCREATE needs a constructor callable without arguments, so
  // each parameter must keep a default.
  CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
  ~CGridCtrl() override;

  BOOL Create(const RECT& rect, CWnd* parent, UINT nID, DWORD dwStyle = WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VISIBLE);
  BOOL SubclassWindow(HWND hWnd);

  // Owner's choice of the in-place editor (set in its focus-changed handler).
  int m_nEditMode = 0;
  // The grid has one set of these editor members, not one per cell, so the focus-changed handler
  // has to choose anew for each cell it prepares.
  CComboBox* m_pTemplateCombo = nullptr;
  CDateTimeCtrl* m_pTemplateDate = nullptr;
  CString m_strDateFormat;
  int m_bRealNegative = 0;
  int m_bRealFillDown = 0;
  CString m_strRealFormat;

  // Table structure.
  int GetRowCount() const { return m_nRows; }
  // Heading columns are included, as they are in the row count: with 10 columns of which 1 is
  // fixed, the data columns are 1 to 9.
  int GetColumnCount() const { return m_nCols; }
  int GetFixedRowCount() const { return m_nFixedRows; }
  int GetFixedColumnCount() const { return m_nFixedCols; }
  BOOL SetRowCount(int nRows = 10);
  BOOL SetColumnCount(int nCols = 10);
  BOOL SetFixedRowCount(int nFixedRows = 1);
  BOOL SetFixedColumnCount(int nFixedCols = 1);
  // DT_VCENTER works only together with DT_SINGLELINE in text drawing, so a format that drops the
  // second loses the vertical centring too.
  int InsertColumn(const char* strHeading, UINT nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE, int nColumn = -1);
  int InsertRow(const char* strHeading, int nRow = -1);
  BOOL DeleteColumn(int nColumn);
  BOOL DeleteRow(int nRow);
  BOOL DeleteNonFixedRows();
  BOOL DeleteAllItems();

  // Sizes.
  int GetRowHeight(int nRow) const;
  BOOL SetRowHeight(int row, int height);
  int GetColumnWidth(int nCol) const;
  BOOL SetColumnWidth(int col, int width);
  int GetFixedRowHeight() const;
  int GetFixedColumnWidth() const;
  long GetVirtualWidth() const;
  long GetVirtualHeight() const;
  CSize GetTextExtent(const char* str, BOOL bUseSelectedFont = TRUE);

  // Settings.
  void SetTextColor(COLORREF clr) { m_crTextColour = clr; }
  COLORREF GetTextColor() const { return m_crTextColour; }
  // Stores the colour and asks for no repaint, like the other inline colour setters; redraw
  // afterwards. A cell with its own colour keeps it in CGridCell.
  void SetTextBkColor(COLORREF clr) { m_crTextBkColour = clr; }
  COLORREF GetTextBkColor() const { return m_crTextBkColour; }
  void SetBkColor(COLORREF clr) { m_crBkColour = clr; }
  COLORREF GetBkColor() const { return m_crBkColour; }
  void SetFixedTextColor(COLORREF clr) { m_crFixedTextColour = clr; }
  COLORREF GetFixedTextColor() const { return m_crFixedTextColour; }
  void SetFixedBkColor(COLORREF clr) { m_crFixedBkColour = clr; }
  COLORREF GetFixedBkColor() const { return m_crFixedBkColour; }
  void SetGridColor(COLORREF clr) { m_crGridColour = clr; }
  COLORREF GetGridColor() const { return m_crGridColour; }
  void SetGridLines(int nWhichLines = GVL_BOTH);
  int GetGridLines() const { return m_nGridLines; }
  void SetEditable(BOOL bEditable = TRUE) { m_bEditable = bEditable; }
  BOOL IsEditable() const { return m_bEditable; }
  // Changes the flag only; cells already selected stay as they are until the selection is set
  // again.
  void SetListMode(BOOL bEnableListMode = TRUE) { m_bListMode = bEnableListMode; }
  BOOL GetListMode() const { return m_bListMode; }
  void SetSingleRowSelection(BOOL bSing = TRUE) { m_bSingleRowSelection = bSing; }
  BOOL GetSingleRowSelection() const { return m_bSingleRowSelection; }
  void EnableSelection(BOOL bEnable = TRUE);
  BOOL IsSelectable() const { return m_bEnableSelection; }
  void EnableDragAndDrop(BOOL bAllow = TRUE) { m_bAllowDragAndDrop = bAllow; }
  BOOL GetDragAndDrop() const { return m_bAllowDragAndDrop; }
  void SetRowResize(BOOL bResize = TRUE) { m_bAllowRowResize = bResize; }
  BOOL GetRowResize() const { return m_bAllowRowResize; }
  void SetColumnResize(BOOL bResize = TRUE) { m_bAllowColumnResize = bResize; }
  BOOL GetColumnResize() const { return m_bAllowColumnResize; }
  void SetHeaderSort(BOOL bSortOnClick = TRUE) { m_bSortOnClick = bSortOnClick; }
  BOOL GetHeaderSort() const { return m_bSortOnClick; }
  void SetHandleTabKey(BOOL bHandleTab = TRUE) { m_bHandleTabKey = bHandleTab; }
  BOOL GetHandleTabKey() const { return m_bHandleTabKey; }
  void SetDoubleBuffering(BOOL bBuffer = TRUE) { m_bDoubleBuffer = bBuffer; }
  BOOL GetDoubleBuffering() const { return m_bDoubleBuffer; }
  void EnableTitleTips(BOOL bEnable = TRUE) { m_bTitleTips = bEnable; }
  BOOL GetTitleTips() const { return m_bTitleTips; }
  // Stores the pointer and nothing else: a list replaced here is not deleted, and the new one must
  // live as long as cells draw their pictures from it.
  void SetImageList(CImageList* pList) { m_pImageList = pList; }
  CImageList* GetImageList() const { return m_pImageList; }
  // Returns the mode it replaces so that a caller can put it back. It touches neither the mouse
  // capture nor the timer, which have to be handled separately.
  int SetMouseMode(int nMode) {
    int old = m_MouseMode;
    m_MouseMode = nMode;
    return old;
  }
  int GetMouseMode() const { return m_MouseMode; }
  // Gives (-1, -1) when no cell has the focus, so test the answer with IsValid before using it as
  // an index.
  CCellID GetFocusCell() const { return m_idCurrentCell; }
  // Counts the entries of the selection map. The key is the (row, column) pair, so a cell entered
  // twice counts once.
  int GetSelectedCount() const { return (int)m_SelectedCellMap.size(); }
  void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint = FALSE);
  void SetSelectedRange(const CCellRange& range, BOOL bForceRepaint = FALSE);
  // One rectangle cannot tell which cells inside it are marked. For scattered cells use
  // GetSelectedCount or the state of each cell.
  CCellRange GetSelectedCellRange() const;
  // Moves the focus and tells the owner to prepare the cell's editor; opens none.
  void SetFocusEditCell(int nRow, int nCol);
  virtual void OnEditSelectAll();

  // Clipboard and drag and drop: the selected cells as lines of tab-separated texts.
  virtual class COleDataSource* CopyTextFromGrid();
  virtual void CutSelectedText();
  // Pastes lines of tab-separated texts from cell on; read-only cells keep their texts.
  virtual BOOL PasteTextToGrid(CCellID cell, class COleDataObject* pDataObject);
  virtual void OnEditCut();
  virtual void OnEditCopy();
  virtual void OnEditPaste();
  BOOL CanEditCopy() const;
  BOOL CanEditCut() const;
  BOOL CanEditPaste() const;
  void OnBeginDrag();
  // The focus cell as it is drawn, as an image list of one image (the caller deletes it); the
  // cell's width and height go into *pHotSpot. Null without a focus cell.
  virtual CImageList* CreateDragImage(CPoint* pHotSpot);
  // A drag enters once, moves over the grid repeatedly, and ends either in OnDragLeave or in
  // OnDrop, so state set up on entering has two places where it must be cleared. The answer is the
  // drop effect offered at that point.
  DWORD OnDragEnter(class COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  DWORD OnDragOver(class COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  void OnDragLeave();
  BOOL OnDrop(class COleDataObject* pDataObject, DWORD dropEffect, CPoint point);
  CCellID GetDropCell() const { return m_CurrentDropCell; }

  // Printing: the whole width scaled onto the paper, rows split over pages, a header with the
  // application and window titles, the heading rows on every page and a footer with the page number.
  void Print();
  // The printing framework calls this once before the pages, OnPrint for each page and
  // OnEndPrinting last. Fonts and measures shared by the pages belong here, and their release
  // belongs in OnEndPrinting.
  virtual void OnBeginPrinting(CDC* pDC, class CPrintInfo* pInfo);
  virtual void OnPrint(CDC* pDC, class CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, class CPrintInfo* pInfo);
  virtual void PrintColumnHeadings(CDC* pDC, class CPrintInfo* pInfo);
  virtual void PrintHeader(CDC* pDC, class CPrintInfo* pInfo);
  virtual void PrintFooter(CDC* pDC, class CPrintInfo* pInfo);
  // The height left for the table rows of a printed page, in the page's units.
  int GetPageRowsHeight() const { return m_nPageHeight; }
  int GetWheelScrollLines() const { return m_nRowsPerWheelNotch; }

  // Cells.
  CGridCell* GetCell(int nRow, int nCol) const;
  BOOL SetCell(int nRow, int nCol, CGridCell* pCell);
  BOOL SetItem(const GV_ITEM* pItem);
  // The record goes in and out: the caller sets row, col and mask first, and the chosen fields
  // come back in the same record.
  BOOL GetItem(GV_ITEM* pItem);
  BOOL SetItemText(int nRow, int nCol, LPCTSTR str);
  virtual CString GetItemText(int nRow, int nCol);
  BOOL SetItemData(int nRow, int nCol, LPARAM lParam);
  LPARAM GetItemData(int nRow, int nCol) const;
  BOOL SetItemImage(int nRow, int nCol, int iImage);
  int GetItemImage(int nRow, int nCol) const;
  BOOL SetItemState(int nRow, int nCol, UINT state);
  UINT GetItemState(int nRow, int nCol) const;
  BOOL SetItemFormat(int nRow, int nCol, UINT nFormat);
  UINT GetItemFormat(int nRow, int nCol) const;
  // Called without a colour, it hands the cell back to the grid's own colour.
  BOOL SetItemBkColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT_GRID);
  COLORREF GetItemBkColour(int nRow, int nCol) const;
  BOOL SetItemFgColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT_GRID);
  COLORREF GetItemFgColour(int nRow, int nCol) const;
  BOOL SetItemFont(int nRow, int nCol, const LOGFONT* lf);
  const LOGFONT* GetItemFont(int nRow, int nCol) const;
  // With 3 rows and 4 columns, (2, 3) is accepted, while (3, 0) and (-1, 0) are refused. Headings
  // count as valid cells.
  BOOL IsValid(int nRow, int nCol) const { return nRow >= 0 && nRow < m_nRows && nCol >= 0 && nCol < m_nCols; }
  BOOL IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
  BOOL IsValid(const CCellRange& range) const;
  // Includes the headings: 3 rows by 4 columns give (0, 0) to (2, 3), 12 cells. With no rows or no
  // columns a maximum becomes -1 and the range is invalid.
  CCellRange GetCellRange() const { return CCellRange(0, 0, m_nRows - 1, m_nCols - 1); }
  // Either heading is enough, so the corner counts as fixed. Bounds are not checked and (-1, -1)
  // also answers true, even without headings when both fixed counts are 0 (-1 < 0); check IsValid
  // first.
  BOOL IsCellFixed(int nRow, int nCol) const { return nRow < m_nFixedRows || nCol < m_nFixedCols; }
  BOOL IsCellEditable(int nRow, int nCol) const;
  BOOL IsCellEditable(const CCellID& cell) const { return IsCellEditable(cell.row, cell.col); }
  void SetModified(BOOL bModified = TRUE, int nRow = -1, int nCol = -1);
  BOOL GetModified(int nRow = -1, int nCol = -1) const;

  // Layout and drawing.
  BOOL GetCellOrigin(int nRow, int nCol, LPPOINT p);
  BOOL GetCellOrigin(const CCellID& cell, LPPOINT p) { return GetCellOrigin(cell.row, cell.col, p); }
  BOOL GetCellRect(int nRow, int nCol, LPRECT pRect);
  BOOL GetCellRect(const CCellID& cell, LPRECT pRect) { return GetCellRect(cell.row, cell.col, pRect); }
  BOOL GetTextRect(int nRow, int nCol, LPRECT pRect);
  BOOL GetTextRect(const CCellID& cell, LPRECT pRect) { return GetTextRect(cell.row, cell.col, pRect); }
  BOOL GetCellRangeRect(const CCellRange& cellRange, LPRECT lpRect);
  CCellID GetCellFromPt(CPoint point, BOOL bAllowFixedCellCheck = TRUE);
  CCellID GetTopleftNonFixedCell();
  CCellRange GetVisibleNonFixedCellRange(LPRECT pRect = nullptr);
  CCellRange GetUnobstructedNonFixedCellRange();
  BOOL IsCellVisible(int nRow, int nCol);
  BOOL IsCellVisible(CCellID cell) { return IsCellVisible(cell.row, cell.col); }
  void EnsureVisible(int nRow, int nCol);
  // Takes a non-const reference, so in standard C++ a temporary such as the result of
  // GetFocusCell() does not bind; use a named cell or the row and column form.
  void EnsureVisible(CCellID& cell) { EnsureVisible(cell.row, cell.col); }
  void SetRedraw(BOOL bAllowDraw, BOOL bResetScrollBars = FALSE);
  BOOL RedrawCell(int nRow, int nCol, CDC* pDC = nullptr);
  BOOL RedrawCell(const CCellID& cell, CDC* pDC = nullptr) { return RedrawCell(cell.row, cell.col, pDC); }
  BOOL RedrawRow(int row);
  BOOL RedrawColumn(int col);
  BOOL InvalidateCellRect(const CCellID& cell);
  BOOL InvalidateCellRect(const CCellRange& cellRange);
  void ResetScrollBars();
  // Scroll messages carry only 16 bits of the thumb position: 70000 would arrive as 70000 - 65536
  // = 4464. Long tables therefore need the position read from the scroll bar itself.
  int GetScrollPos32(int nBar, BOOL bGetTrackPos = FALSE);
  BOOL SetScrollPos32(int nBar, int nPos, BOOL bRedraw = TRUE);
  // Re-reads the desktop's settings (colours, wheel lines); the message map does not route them.
  void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);

  // Sizing, search, sorting and the comma-separated text file.
  BOOL AutoSizeColumn(int nCol);
  BOOL AutoSizeRow(int nRow);
  void AutoSizeColumns();
  void AutoSizeRows();
  void AutoSize();
  void ExpandColumnsToFit();
  void ExpandRowsToFit();
  void ExpandToFit();
  virtual CSize GetCellExtent(int nRow, int nCol, CDC* pDC);
  CCellID GetNextItem(CCellID& cell, int nFlags) const;
  BOOL SortTextItems(int nCol, BOOL bAscending);
  // The comparison function has the list view's form: two values to compare and `data` handed on
  // as the third, with a negative, zero or positive answer.
  BOOL SortItems(PFNLVCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM data = 0);
  // Writes the headings line and then every row; cells with commas, quotes or line breaks are
  // quoted. Load reads back what Save wrote, lines of any length.
  BOOL Save(LPCTSTR filename);
  BOOL Load(LPCTSTR filename);

  virtual void OnDraw(CDC* pDC);
  virtual BOOL DrawFixedCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBk = FALSE);
  virtual BOOL DrawCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBk = FALSE);
  // A derived grid can supply its own cell class here; the virtual destructor of CGridCell lets
  // such a cell be deleted through the base pointer. A call made from CGridCtrl's constructor
  // reaches this version and not an override, because the derived part does not exist yet.
  virtual CGridCell* CreateCell(int nRow, int nCol);
  virtual void OnFixedColumnClick(CCellID& cell);
  virtual void OnFixedRowClick(CCellID& cell);
  virtual void OnEndEditCell(int nRow, int nCol, CString str);
  virtual void OnEditCell(int nRow, int nCol, UINT nChar);
  virtual void CreateInPlaceEditControl(CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol, LPCTSTR szText,
                                        int nChar);
  virtual void EmptyCell(CGridCell* pCell, int nRow, int nCol);

 protected:
  // Runs both for a window the grid creates and for an existing control it attaches to, so set-up
  // needed in both cases belongs here rather than in Create.
  void PreSubclassWindow() override;
  BOOL RegisterWindowClass();
  BOOL SortTextItems(int nCol, BOOL bAscending, int low, int high);
  BOOL SortItems(PFNLVCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM data, int low, int high);
  void SwapRows(int a, int b);
  LRESULT SendMessageToParent(int nRow, int nCol, int nMessage);
  void EraseBkgnd(CDC* pDC);
  void ScrollAlong(int nBar, UINT nSBCode);
  void ResetSelectedRange();
  CCellID SetFocusCell(int nRow, int nCol);
  CCellID SetFocusCell(CCellID cell);
  void SelectAllCells();
  void SelectColumns(CCellID currentCell);
  void SelectRows(CCellID currentCell);
  void SelectCells(CCellID currentCell);
  void OnSelecting(const CCellID& currentCell);
  BOOL MouseOverRowResizeArea(CPoint& point);
  BOOL MouseOverColumnResizeArea(CPoint& point);
  BOOL IsColumnMarked(int nCol) const;
  void FillDown(int nRow, int nCol);
  void InvertLine(bool vertical, int at);

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnCaptureChanged(WPARAM, LPARAM);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  // In a dialog the arrow keys, Tab and Enter go to the dialog manager unless the control claims
  // them in this answer.
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg BOOL OnEndInPlaceEdit(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnSelchangeInPlaceEdit(UINT id, NMHDR* pNMHDR, LRESULT* pResult);

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  // One wheel notch is 120 units and a negative value turns towards the user: -240 is two notches,
  // or six rows down at three rows a notch. The point comes in screen coordinates.
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg LRESULT OnSetFont(WPARAM hFont, LPARAM lParam);
  afx_msg LRESULT OnGetFont(WPARAM hFont, LPARAM lParam);
  afx_msg void OnSysColorChange();
  afx_msg LRESULT OnSysColorChangeMsg(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  // Colours.
  COLORREF m_crTextColour, m_crTextBkColour, m_crBkColour, m_crFixedTextColour, m_crFixedBkColour, m_crGridColour;
  COLORREF m_crWindowText, m_crWindowColour, m_cr3DFace, m_crShadow;
  int m_nGridLines = GVL_BOTH;
  BOOL m_bEditable = TRUE;
  // One mark for the table, separate from the GVIS_MODIFIED bit that a single cell carries.
  BOOL m_bModified = FALSE;
  BOOL m_bAllowDragAndDrop = FALSE;
  BOOL m_bListMode = FALSE;
  BOOL m_bSingleRowSelection = FALSE;
  // A flag and not a count, so pairs of SetRedraw calls do not nest: an inner call with TRUE
  // allows drawing for the outer caller too.
  BOOL m_bAllowDraw = TRUE;
  BOOL m_bEnableSelection = FALSE;
  BOOL m_bSortOnClick = TRUE;
  BOOL m_bHandleTabKey = TRUE;
  BOOL m_bDoubleBuffer = TRUE;
  BOOL m_bTitleTips = TRUE;
  int m_nRows = 0, m_nFixedRows = 0, m_nCols = 0, m_nFixedCols = 0;
  // Element i belongs to row or column i. Inserting, deleting or swapping rows in m_RowData must
  // do the same here, or heights end up on the wrong rows. The elements are unsigned, so a
  // subtraction that would go below 0 wraps to a huge size.
  std::vector<UINT> m_arRowHeights, m_arColWidths;
  int m_nMargin = 0;
  int m_nDefCellWidth = 30, m_nDefCellHeight = 10;
  int m_nVScrollMax = 0, m_nHScrollMax = 0;
  LOGFONT m_Logfont{};
  CFont m_PrinterFont, m_Font;
  CSize m_CharSize, m_LogicalPageSize, m_PaperSize;
  int m_nPageHeight = 0;
  CImageList* m_pImageList = nullptr;
  // Cell (2, 5) is (*m_RowData[2])[5]. Both levels hold plain pointers that the vectors do not
  // delete: removing a row means deleting its cells, then its inner vector, then the outer
  // element. A column change has to touch each row.
  std::vector<std::vector<CGridCell*>*> m_RowData;
  int m_MouseMode = 0;
  CPoint m_LeftClickDownPoint, m_LastMousePoint;
  CCellID m_LeftClickDownCell, m_SelectionStartCell, m_idCurrentCell;
  UINT_PTR m_nTimerID = 0;
  // Milliseconds, the unit of window timers: about 40 ticks a second at most.
  int m_nTimerInterval = 25;
  int m_nResizeCaptureRange = 3;
  BOOL m_bAllowRowResize = TRUE, m_bAllowColumnResize = TRUE;
  int m_nRowsPerWheelNotch = 3;
  // Selected cells by (row, column): any number of rows and columns keep distinct keys.
  std::map<std::pair<int, int>, CCellID> m_SelectedCellMap, m_PrevSelectedCellMap;
  CCellID m_CurrentDropCell;
  CGridTitleTip m_TitleTip;
  int m_bAscending = 1;
  // Columns count from 0, so -1 means that no column is the sorted one.
  int m_SortColumn = -1;
  // Showing or hiding a scroll bar changes the client area and sends a new size message from
  // inside the size handler; this flag lets the nested call be recognised, which would otherwise
  // recurse.
  BOOL m_bInOnSize = FALSE;

 private:
  void ReadWheelScrollLines();
  void TakeSystemColours();
};

// Paints through an offscreen bitmap and copies it to the target at the end (directly on printers).
class ULM_EXPORT COffscreenDC : public CDC {
 public:
  // Meant to live on the stack for one paint: drawing goes to this object and reaches the target
  // only when it is destroyed, so the target must outlive it.
  explicit COffscreenDC(CDC* pDC);
  ~COffscreenDC() override;
  // Returns the object itself, so drawing code can use the same arrow syntax here as with a CDC
  // pointer.
  COffscreenDC* operator->() { return this; }

 private:
  CBitmap m_bitmap;
  // The bitmap selected before m_bitmap. It has to be selected back in the destructor's body,
  // because members are destroyed before the CDC base and GDI does not delete a bitmap that is
  // still selected into a context.
  CBitmap* m_oldBitmap = nullptr;
  CDC* m_pDC;
  CRect m_rect;
  // Tells the two ways of working apart: when false, drawing goes straight to the target and there
  // is no bitmap to copy or deselect at the end.
  BOOL m_bMemDC;
};

// The grid's layout, painting, scroll bars, scrolling, font and colour changes.
#include <algorithm>

#include "kulvent/GridCtrl.h"
#include "ui/ui.h"

// Lays out, paints and scrolls a grid of cells whose first rows and columns stay fixed. The scroll
// bars hold pixel positions; GetTopleftNonFixedCell turns them into the first scrolled cell, and
// layout, hit testing and painting all start from that cell. A paint message runs OnPaint, then
// OnDraw, which clears the background, draws the cells and lays the grid lines on top. Scroll
// messages for both axes meet in ScrollAlong, which moves the pixels and invalidates what was
// uncovered. While m_bAllowDraw is off, cells are not drawn and ResetScrollBars does nothing, so
// SetRedraw repaints when it turns drawing back on.
BEGIN_MESSAGE_MAP(CGridCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_MESSAGE(WM_GETFONT, OnGetFont)
ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChangeMsg)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
ON_WM_SETCURSOR()
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_NOTIFY_EX(GN_ENDEDIT, IDC_INPLACE_EDITOR, OnEndInPlaceEdit)
ON_NOTIFY_EX(GN_COMBOSELCHANGE, IDC_INPLACE_EDITOR, OnSelchangeInPlaceEdit)
END_MESSAGE_MAP()

// ------------------------------------------------------------------ offscreen painting

COffscreenDC::COffscreenDC(CDC* pDC) : m_pDC(pDC), m_bMemDC(!pDC->IsPrinting()) {
  if (m_bMemDC) {
    // The bitmap is just as large as the area to repaint, not the whole window. The window origin
    // set below maps that area's corner to the bitmap's 0,0, so drawing code keeps using client
    // coordinates: with a clip box starting at 100,40, a cell at 100,40 lands on the bitmap's
    // first pixel.
    pDC->GetClipBox(&m_rect);
    CreateCompatibleDC(pDC);
    m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
    m_oldBitmap = SelectObject(&m_bitmap);
    SetWindowOrg(m_rect.left, m_rect.top);
  } else {
    // When printing there is no bitmap: this object borrows the printer's handles and drawing goes
    // straight through.
    SetIsPrinting(TRUE);
    m_hDC = pDC->m_hDC;
    m_hAttribDC = pDC->m_hAttribDC;
  }
}

COffscreenDC::~COffscreenDC() {
  if (m_bMemDC) {
    // Copying in the destructor means the picture appears when the object leaves its scope, so the
    // target DC must outlive it. The old bitmap is selected back afterwards, because GDI does not
    // delete a bitmap that is still selected.
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    SelectObject(m_oldBitmap);
  } else {
    // The handles belong to the caller's DC. Clearing them keeps the base class from deleting a DC
    // that was only borrowed.
    m_hDC = m_hAttribDC = nullptr;
  }
}

// ------------------------------------------------------------------ layout

CCellID CGridCtrl::GetTopleftNonFixedCell() {
  // Adds up sizes after the fixed cells until they reach the scroll position, so a position inside
  // a column rounds up to the next one: with 50-pixel columns and position 60, the sum goes 50,
  // 100 and two columns are passed. The grid therefore always starts at a whole cell. The last row
  // and column are never passed. With no scrolled rows or columns the result equals the count and
  // is not a valid index.
  int nVertScroll = GetScrollPos(SB_VERT), nHorzScroll = GetScrollPos(SB_HORZ);
  int nColumn = m_nFixedCols, nRight = 0;
  while (nRight < nHorzScroll && nColumn < (m_nCols - 1)) nRight += GetColumnWidth(nColumn++);
  int nRow = m_nFixedRows, nTop = 0;
  while (nTop < nVertScroll && nRow < (m_nRows - 1)) nTop += GetRowHeight(nRow++);
  return CCellID(nRow, nColumn);
}

// Includes a last row or column that is partly cut off by the window. The optional rectangle
// starts at 0,0, so it covers the fixed cells too, and ends where the cells end or at the client
// edge, whichever comes first; EraseBkgnd relies on this to find the empty area.
CCellRange CGridCtrl::GetVisibleNonFixedCellRange(LPRECT pRect) {
  CRect rect;
  GetClientRect(rect);
  CCellID idTopLeft = GetTopleftNonFixedCell();
  int bottom = GetFixedRowHeight(), i;
  for (i = idTopLeft.row; i < m_nRows; i++) {
    bottom += GetRowHeight(i);
    if (bottom >= rect.bottom) {
      bottom = rect.bottom;
      break;
    }
  }
  // When the rows run out before the window does, the loop ends with i equal to m_nRows, so it is
  // brought back to the last row.
  int maxVisibleRow = std::min(i, m_nRows - 1);
  int right = GetFixedColumnWidth();
  for (i = idTopLeft.col; i < m_nCols; i++) {
    right += GetColumnWidth(i);
    if (right >= rect.right) {
      right = rect.right;
      break;
    }
  }
  int maxVisibleCol = std::min(i, m_nCols - 1);
  if (pRect) *pRect = CRect(0, 0, right, bottom);
  return CCellRange(idTopLeft.row, idTopLeft.col, maxVisibleRow, maxVisibleCol);
}

// Like GetVisibleNonFixedCellRange, but a last row or column that is cut off is left out. With a
// client height of 100, fixed rows of 20 and rows of 30, the sums are 50, 80 and 110: the third
// row is dropped. Had the sum been exactly 100, it would stay.
CCellRange CGridCtrl::GetUnobstructedNonFixedCellRange() {
  CRect rect;
  GetClientRect(rect);
  CCellID idTopLeft = GetTopleftNonFixedCell();
  int bottom = GetFixedRowHeight(), i;
  for (i = idTopLeft.row; i < m_nRows; i++) {
    bottom += GetRowHeight(i);
    if (bottom >= rect.bottom) break;
  }
  int maxVisibleRow = std::min(i, m_nRows - 1);
  if (maxVisibleRow > 0 && bottom > rect.bottom) maxVisibleRow--;
  int right = GetFixedColumnWidth();
  for (i = idTopLeft.col; i < m_nCols; i++) {
    right += GetColumnWidth(i);
    if (right >= rect.right) break;
  }
  int maxVisibleCol = std::min(i, m_nCols - 1);
  if (maxVisibleCol > 0 && right > rect.right) maxVisibleCol--;
  return CCellRange(idTopLeft.row, idTopLeft.col, maxVisibleRow, maxVisibleCol);
}

// Gives the cell's top left corner in client coordinates. It fails, leaving the point untouched,
// for an invalid cell or one scrolled off to the left or top. A cell beyond the right or bottom
// edge still gets an origin, so success does not mean the cell can be seen; IsCellVisible tells
// that.
BOOL CGridCtrl::GetCellOrigin(int nRow, int nCol, LPPOINT p) {
  if (!IsValid(nRow, nCol)) return FALSE;
  CCellID idTopLeft;
  // A corner cell, fixed both ways, does not depend on scrolling, so the scroll position is not
  // looked up for it.
  if (nCol >= m_nFixedCols || nRow >= m_nFixedRows) idTopLeft = GetTopleftNonFixedCell();
  if ((nRow >= m_nFixedRows && nRow < idTopLeft.row) || (nCol >= m_nFixedCols && nCol < idTopLeft.col)) return FALSE;
  p->x = 0;
  if (nCol < m_nFixedCols) {
    for (int i = 0; i < nCol; i++) p->x += GetColumnWidth(i);
  } else {
    for (int i = 0; i < m_nFixedCols; i++) p->x += GetColumnWidth(i);
    for (int i = idTopLeft.col; i < nCol; i++) p->x += GetColumnWidth(i);
  }
  p->y = 0;
  if (nRow < m_nFixedRows) {
    for (int i = 0; i < nRow; i++) p->y += GetRowHeight(i);
  } else {
    for (int i = 0; i < m_nFixedRows; i++) p->y += GetRowHeight(i);
    for (int i = idTopLeft.row; i < nRow; i++) p->y += GetRowHeight(i);
  }
  return TRUE;
}

// The right and bottom edges are the cell's own last pixels: a cell at 40 with width 50 gives
// right = 89 and its neighbour starts at 90. GDI and invalidation calls treat these edges as
// outside, so callers add 1 where the last pixel must be covered.
BOOL CGridCtrl::GetCellRect(int nRow, int nCol, LPRECT pRect) {
  CPoint origin;
  if (!GetCellOrigin(nRow, nCol, &origin)) return FALSE;
  pRect->left = origin.x;
  pRect->top = origin.y;
  pRect->right = origin.x + GetColumnWidth(nCol) - 1;
  pRect->bottom = origin.y + GetRowHeight(nRow) - 1;
  return TRUE;
}

BOOL CGridCtrl::GetTextRect(int nRow, int nCol, LPRECT pRect) {
  if (!GetCellRect(nRow, nCol, pRect)) return FALSE;
  // Text starts after the image and one margin, matching how DrawCell shifts its text; only the
  // left edge moves.
  if (m_pImageList && GetItemImage(nRow, nCol) >= 0) {
    int cx = 0, cy = 0;
    if (m_pImageList->GetIconSize(&cx, &cy)) pRect->left += cx + m_nMargin;
  }
  return TRUE;
}

// Spans from the origin of the first cell to the far edge of the last. Unlike GetCellRect, the
// right and bottom here lie one past the last pixel. It fails if either corner cell is invalid or
// scrolled off.
BOOL CGridCtrl::GetCellRangeRect(const CCellRange& cellRange, LPRECT lpRect) {
  CPoint minOrigin, maxOrigin;
  if (!GetCellOrigin(cellRange.GetMinRow(), cellRange.GetMinCol(), &minOrigin)) return FALSE;
  if (!GetCellOrigin(cellRange.GetMaxRow(), cellRange.GetMaxCol(), &maxOrigin)) return FALSE;
  lpRect->left = minOrigin.x;
  lpRect->top = minOrigin.y;
  lpRect->right = maxOrigin.x + GetColumnWidth(cellRange.GetMaxCol());
  lpRect->bottom = maxOrigin.y + GetRowHeight(cellRange.GetMaxRow());
  return TRUE;
}

// Finds the cell under a client point by walking the sizes, with the row and the column worked out
// separately; -1 marks the one that is missing. Without bAllowFixedCellCheck, a point over the
// fixed rows or columns also gives -1 for that part.
CCellID CGridCtrl::GetCellFromPt(CPoint point, BOOL bAllowFixedCellCheck) {
  CCellID idTopLeft = GetTopleftNonFixedCell();
  CCellID cellID;
  int fixedColWidth = GetFixedColumnWidth();
  if (point.x < 0 || (!bAllowFixedCellCheck && point.x < fixedColWidth)) {
    cellID.col = -1;
  } else if (point.x < fixedColWidth) {
    int xpos = 0, col = 0;
    while (col < m_nFixedCols) {
      xpos += GetColumnWidth(col);
      if (xpos > point.x) break;
      col++;
    }
    cellID.col = col;
  } else {
    int xpos = fixedColWidth, col = idTopLeft.col;
    while (col < m_nCols) {
      xpos += GetColumnWidth(col);
      // Strictly greater, so a pixel on a boundary belongs to the next column: with two 50-pixel
      // columns, x = 50 gives the second. Columns of zero width are passed over, since they do not
      // advance the sum.
      if (xpos > point.x) break;
      col++;
    }
    cellID.col = col >= m_nCols ? -1 : col;
  }
  int fixedRowHeight = GetFixedRowHeight();
  if (point.y < 0 || (!bAllowFixedCellCheck && point.y < fixedRowHeight)) {
    cellID.row = -1;
  } else if (point.y < fixedRowHeight) {
    int ypos = 0, row = 0;
    while (row < m_nFixedRows) {
      ypos += GetRowHeight(row);
      if (ypos > point.y) break;
      row++;
    }
    cellID.row = row;
  } else {
    int ypos = fixedRowHeight, row = idTopLeft.row;
    while (row < m_nRows) {
      ypos += GetRowHeight(row);
      if (ypos > point.y) break;
      row++;
    }
    cellID.row = row >= m_nRows ? -1 : row;
  }
  return cellID;
}

// A cell counts as visible as soon as its top left corner lies inside the client area, even if the
// rest is cut off. The sums stop early once they pass the edge, so a far cell in a large grid is
// rejected quickly.
BOOL CGridCtrl::IsCellVisible(int nRow, int nCol) {
  if (!GetSafeHwnd()) return FALSE;
  CCellID topLeft = GetTopleftNonFixedCell();
  if ((nRow >= m_nFixedRows && nRow < topLeft.row) || (nCol >= m_nFixedCols && nCol < topLeft.col)) return FALSE;
  CRect rect;
  GetClientRect(rect);
  int x = 0;
  if (nCol < m_nFixedCols) {
    for (int i = 0; i < nCol; i++) {
      if (x >= rect.right) return FALSE;
      x += GetColumnWidth(i);
    }
  } else {
    x = GetFixedColumnWidth();
    for (int i = topLeft.col; i < nCol; i++) {
      if (x >= rect.right) return FALSE;
      x += GetColumnWidth(i);
    }
  }
  if (x >= rect.right) return FALSE;
  int y = 0;
  if (nRow < m_nFixedRows) {
    for (int i = 0; i < nRow; i++) {
      if (y >= rect.bottom) return FALSE;
      y += GetRowHeight(i);
    }
  } else {
    y = GetFixedRowHeight();
    for (int i = topLeft.row; i < nRow; i++) {
      if (y >= rect.bottom) return FALSE;
      y += GetRowHeight(i);
    }
  }
  return y < rect.bottom;
}

// Works out how many lines the cell lies outside the visible range on each side, then sends that
// many single line scrolls: with rows 1 to 10 visible, row 12 takes two steps down. The messages
// are sent, not posted, so the grid has already moved when the cell is measured below.
void CGridCtrl::EnsureVisible(int nRow, int nCol) {
  CCellRange visible = GetVisibleNonFixedCellRange();
  int right = nCol - visible.GetMaxCol();
  int left = visible.GetMinCol() - nCol;
  int down = nRow - visible.GetMaxRow();
  int up = visible.GetMinRow() - nRow;
  while (right-- > 0) SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  while (left-- > 0) SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
  while (down-- > 0) SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  while (up-- > 0) SendMessage(WM_VSCROLL, SB_LINEUP, 0);
  CRect rectCell, rectWindow;
  if (!GetCellRect(nRow, nCol, rectCell)) return;
  GetClientRect(rectWindow);
  // The visible range counts a cut-off last cell as visible, so a cell that still sticks out gets
  // one further step.
  if (rectCell.right > rectWindow.right) SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  if (rectCell.bottom > rectWindow.bottom) SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
}

// ------------------------------------------------------------------ painting

void CGridCtrl::OnPaint() {
  CPaintDC dc(this);
  if (m_bDoubleBuffer) {
    // The inner block matters: memDC is destroyed at its end and copies the finished picture while
    // dc still exists.
    COffscreenDC memDC(&dc);
    OnDraw(&memDC);
  } else {
    OnDraw(&dc);
  }
}

// Claims the background is erased, so Windows does not clear the window before painting, which
// would flicker. EraseBkgnd, called from OnDraw, fills it instead.
BOOL CGridCtrl::OnEraseBkgnd(CDC*) {
  return TRUE;
}

// Fills the clip area in up to five pieces: fixed columns, fixed rows, scrolled cells, the space
// to the right of the last column and the space below the last row. A piece outside the clip box
// is skipped.
void CGridCtrl::EraseBkgnd(CDC* pDC) {
  CRect visRect, clipRect, rect;
  if (pDC->GetClipBox(clipRect) == ERROR) return;
  GetVisibleNonFixedCellRange(visRect);
  int fixedColWidth = GetFixedColumnWidth(), fixedRowHeight = GetFixedRowHeight();
  if (clipRect.left < fixedColWidth && clipRect.top < visRect.bottom)
    pDC->FillSolidRect(clipRect.left, clipRect.top, fixedColWidth - clipRect.left, visRect.bottom - clipRect.top,
                       m_crFixedBkColour);
  if (clipRect.top < fixedRowHeight && clipRect.right > fixedColWidth && clipRect.left < visRect.right)
    pDC->FillSolidRect(fixedColWidth - 1, clipRect.top, visRect.right - fixedColWidth + 1,
                       fixedRowHeight - clipRect.top, m_crFixedBkColour);
  if (rect.IntersectRect(visRect, clipRect)) {
    // visRect starts at 0,0, so the fixed sizes are applied here to keep the cell colour out of
    // the fixed rows and columns.
    CRect cellRect(std::max(fixedColWidth, (int)rect.left), std::max(fixedRowHeight, (int)rect.top), rect.right,
                   rect.bottom);
    pDC->FillSolidRect(cellRect, m_crTextBkColour);
  }
  if (visRect.right < clipRect.right)
    pDC->FillSolidRect(visRect.right, clipRect.top, clipRect.right - visRect.right, clipRect.Height(), m_crBkColour);
  if (visRect.bottom < clipRect.bottom && clipRect.left < visRect.right)
    pDC->FillSolidRect(clipRect.left, visRect.bottom, visRect.right - clipRect.left, clipRect.bottom - visRect.bottom,
                       m_crBkColour);
}

// Draws four areas in turn: corner, fixed columns, fixed rows, scrolled cells. Rectangles are
// chained by setting the previous edge to one pixel before the start, so each next cell begins at
// that edge plus 1. Cells past the clip box end the loop, and those before it are skipped but
// still advance the edge.
void CGridCtrl::OnDraw(CDC* pDC) {
  CRect clipRect;
  if (pDC->GetClipBox(&clipRect) == ERROR) return;
  EraseBkgnd(pDC);
  int nFixedRowHeight = GetFixedRowHeight(), nFixedColWidth = GetFixedColumnWidth();
  CCellID idTopLeft = GetTopleftNonFixedCell();
  int minVisibleRow = idTopLeft.row, minVisibleCol = idTopLeft.col;
  CRect visRect;
  CCellRange visCellRange = GetVisibleNonFixedCellRange(visRect);
  int maxVisibleRow = visCellRange.GetMaxRow(), maxVisibleCol = visCellRange.GetMaxCol();
  CRect rect;
  // The corner cells.
  rect.bottom = -1;
  for (int row = 0; row < m_nFixedRows; row++) {
    rect.top = rect.bottom + 1;
    rect.bottom = rect.top + GetRowHeight(row) - 1;
    rect.right = -1;
    for (int col = 0; col < m_nFixedCols; col++) {
      rect.left = rect.right + 1;
      rect.right = rect.left + GetColumnWidth(col) - 1;
      DrawFixedCell(pDC, row, col, rect);
    }
  }
  // The fixed columns of the visible rows.
  rect.bottom = nFixedRowHeight - 1;
  for (int row = minVisibleRow; row <= maxVisibleRow; row++) {
    rect.top = rect.bottom + 1;
    rect.bottom = rect.top + GetRowHeight(row) - 1;
    if (rect.top > clipRect.bottom) break;
    if (rect.bottom < clipRect.top) continue;
    rect.right = -1;
    for (int col = 0; col < m_nFixedCols; col++) {
      rect.left = rect.right + 1;
      rect.right = rect.left + GetColumnWidth(col) - 1;
      if (rect.left > clipRect.right) break;
      if (rect.right < clipRect.left) continue;
      DrawFixedCell(pDC, row, col, rect);
    }
  }
  // The fixed rows of the visible columns.
  rect.bottom = -1;
  for (int row = 0; row < m_nFixedRows; row++) {
    rect.top = rect.bottom + 1;
    rect.bottom = rect.top + GetRowHeight(row) - 1;
    if (rect.top > clipRect.bottom) break;
    if (rect.bottom < clipRect.top) continue;
    rect.right = nFixedColWidth - 1;
    for (int col = minVisibleCol; col <= maxVisibleCol; col++) {
      rect.left = rect.right + 1;
      rect.right = rect.left + GetColumnWidth(col) - 1;
      if (rect.left > clipRect.right) break;
      if (rect.right < clipRect.left) continue;
      DrawFixedCell(pDC, row, col, rect);
    }
  }
  // The visible cells.
  rect.bottom = nFixedRowHeight - 1;
  for (int row = minVisibleRow; row <= maxVisibleRow; row++) {
    rect.top = rect.bottom + 1;
    rect.bottom = rect.top + GetRowHeight(row) - 1;
    if (rect.top > clipRect.bottom) break;
    if (rect.bottom < clipRect.top) continue;
    rect.right = nFixedColWidth - 1;
    for (int col = minVisibleCol; col <= maxVisibleCol; col++) {
      rect.left = rect.right + 1;
      rect.right = rect.left + GetColumnWidth(col) - 1;
      if (rect.left > clipRect.right) break;
      if (rect.right < clipRect.left) continue;
      DrawCell(pDC, row, col, rect);
    }
  }
  CPen pen;
  if (!pen.CreatePen(PS_SOLID, 0, m_crGridColour)) return;
  CPen* oldPen = pDC->SelectObject(&pen);
  if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_VERT) {
    int x = nFixedColWidth;
    for (int col = minVisibleCol; col <= maxVisibleCol; col++) {
      x += GetColumnWidth(col);
      // The line runs along the last pixel of the cell, which DrawCell has just filled. That is
      // why the lines are drawn after the cells; drawn earlier, they would be painted over.
      pDC->MoveTo(x - 1, nFixedRowHeight);
      pDC->LineTo(x - 1, visRect.bottom);
    }
  }
  if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_HORZ) {
    int y = nFixedRowHeight;
    for (int row = minVisibleRow; row <= maxVisibleRow; row++) {
      y += GetRowHeight(row);
      pDC->MoveTo(nFixedColWidth, y - 1);
      pDC->LineTo(visRect.right, y - 1);
    }
  }
  // The pen is a local object and must be out of the DC before it is destroyed.
  pDC->SelectObject(oldPen);
  pDC->SelectStockObject(NULL_PEN);
}

namespace {

// A font made from a cell's description, bold when asked.
void SelectCellFont(CDC* pDC, CFont& font, const LOGFONT& desc, bool bold) {
  // The caller owns the font and must keep it until the DC has another one. Both drawing methods
  // do this by calling RestoreDC before their local font is destroyed.
  LOGFONT lf = desc;
  if (bold) lf.lfWeight = 600;
  font.CreateFontIndirect(&lf);
  pDC->SelectObject(&font);
}

}  // namespace

// The rectangle is a copy, so it can be shrunk step by step without upsetting the caller's chain
// of edges. Headers in the focused cell's row or column are drawn bold with a sunken edge, the
// others raised, so the focus can be found from the borders.
BOOL CGridCtrl::DrawFixedCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL) {
  if (!m_bAllowDraw) return FALSE;
  GV_ITEM item;
  item.mask = GVIF_TEXT | GVIF_FORMAT | GVIF_IMAGE | GVIF_BKCLR | GVIF_FGCLR;
  item.row = nRow;
  item.col = nCol;
  if (!GetItem(&item)) return FALSE;
  if (!pDC->IsPrinting())
    pDC->FillSolidRect(rect, item.crBkClr == CLR_DEFAULT_GRID ? m_crFixedBkColour : item.crBkClr);
  pDC->SetTextColor(item.crFgClr == CLR_DEFAULT_GRID ? m_crFixedTextColour : item.crFgClr);
  int nSavedDC = pDC->SaveDC();
  CCellID focus = m_idCurrentCell;
  bool inFocusLine = focus.row == nRow || focus.col == nCol;
  CFont font;
  const LOGFONT* lf = GetItemFont(nRow, nCol);
  SelectCellFont(pDC, font, *lf, inFocusLine);
  if (IsValid(focus) && inFocusLine) {
    // DrawEdge leaves out the right and bottom edge, while the rectangle includes them, so it is
    // grown by one pixel first.
    rect.right++;
    rect.bottom++;
    pDC->DrawEdge(rect, BDR_SUNKENINNER, BF_RECT);
    rect.DeflateRect(1, 1);
  } else {
    // Light lines on the top and left and dark ones on the right and bottom give the raised look.
    CPen lightpen(PS_SOLID, 1, ::GetSysColor(COLOR_3DHIGHLIGHT));
    CPen darkpen(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
    CPen* pOldPen = pDC->SelectObject(&lightpen);
    pDC->MoveTo(rect.right, rect.top);
    pDC->LineTo(rect.left, rect.top);
    pDC->LineTo(rect.left, rect.bottom);
    pDC->SelectObject(&darkpen);
    pDC->MoveTo(rect.right, rect.top);
    pDC->LineTo(rect.right, rect.bottom);
    pDC->LineTo(rect.left, rect.bottom);
    pDC->SelectObject(pOldPen);
    rect.DeflateRect(1, 1);
  }
  pDC->SetBkMode(TRANSPARENT);
  rect.DeflateRect(m_nMargin, 0);
  if (m_pImageList && item.iImage >= 0) {
    int cx = 0, cy = 0;
    if (m_pImageList->GetIconSize(&cx, &cy)) {
      m_pImageList->Draw(pDC, item.iImage, rect.TopLeft(), ILD_NORMAL);
      rect.left += cx + m_nMargin;
    }
  }
  pDC->DrawText(item.szText, -1, rect, item.nFormat);
  pDC->RestoreDC(nSavedDC);
  return TRUE;
}

// Focus wins over selection: a cell that is both keeps its own colours and gets a black frame
// instead of the highlight. On a printer these states are ignored and no background is filled.
BOOL CGridCtrl::DrawCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL) {
  if (!m_bAllowDraw) return FALSE;
  GV_ITEM item;
  item.mask = GVIF_TEXT | GVIF_FORMAT | GVIF_STATE | GVIF_IMAGE | GVIF_BKCLR | GVIF_FGCLR;
  item.row = nRow;
  item.col = nCol;
  if (!GetItem(&item)) return FALSE;
  COLORREF textBk = item.crBkClr == CLR_DEFAULT_GRID ? m_crTextBkColour : item.crBkClr;
  COLORREF textFg = item.crFgClr == CLR_DEFAULT_GRID ? m_crTextColour : item.crFgClr;
  int nSavedDC = pDC->SaveDC();
  pDC->SetBkMode(TRANSPARENT);
  bool printing = pDC->IsPrinting();
  // Grown by one because FillSolidRect leaves out the right and bottom edge. The frames below use
  // the ungrown rectangle, so they end one pixel earlier and leave room for the grid line.
  CRect grown(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
  if ((item.state & GVIS_FOCUSED) && !printing) {
    pDC->FillSolidRect(grown, textBk);
    pDC->SelectStockObject(BLACK_PEN);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(rect);
    pDC->SetTextColor(textFg);
    rect.DeflateRect(1, 1);
  } else if ((item.state & GVIS_SELECTED) && !printing) {
    pDC->FillSolidRect(grown, ::GetSysColor(COLOR_HIGHLIGHT));
    pDC->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    if (!printing) pDC->FillSolidRect(grown, textBk);
    pDC->SetTextColor(textFg);
  }
  // Added on top of whichever look was chosen above. In a focused cell the rectangle has already
  // shrunk, so this frame sits inside the focus frame.
  if ((item.state & GVIS_DROPHILITED) && !printing) {
    pDC->SelectStockObject(BLACK_PEN);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(rect);
  }
  CFont font;
  SelectCellFont(pDC, font, *GetItemFont(nRow, nCol), false);
  rect.DeflateRect(m_nMargin, 0);
  if (m_pImageList && item.iImage >= 0) {
    int cx = 0, cy = 0;
    if (m_pImageList->GetIconSize(&cx, &cy)) {
      m_pImageList->Draw(pDC, item.iImage, rect.TopLeft(), ILD_NORMAL);
      rect.left += cx + m_nMargin;
    }
  }
  pDC->DrawText(item.szText, -1, rect, item.nFormat);
  pDC->RestoreDC(nSavedDC);
  return TRUE;
}

// Draws one cell at once, without waiting for a paint message. A caller that redraws many cells
// passes its own DC, which is not released here; without one, a DC is fetched and released. If
// none can be had, the cell is invalidated and painted later. A cell out of view gives FALSE.
BOOL CGridCtrl::RedrawCell(int nRow, int nCol, CDC* pDC) {
  if (!m_bAllowDraw || !IsCellVisible(nRow, nCol)) return FALSE;
  CRect rect;
  if (!GetCellRect(nRow, nCol, rect)) return FALSE;
  BOOL bMustReleaseDC = FALSE;
  if (!pDC) {
    pDC = GetDC();
    if (pDC) bMustReleaseDC = TRUE;
  }
  BOOL bResult = TRUE;
  if (pDC) {
    if (IsCellFixed(nRow, nCol)) {
      bResult = DrawFixedCell(pDC, nRow, nCol, rect, TRUE);
    } else {
      bResult = DrawCell(pDC, nRow, nCol, rect, TRUE);
      // DrawCell filled over the right and bottom pixels where the grid lines run, so this cell's
      // lines are drawn again. LineTo stops short of its end point, hence the + 1.
      CPen pen;
      if (pen.CreatePen(PS_SOLID, 0, m_crGridColour)) {
        CPen* pOldPen = pDC->SelectObject(&pen);
        if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_HORZ) {
          pDC->MoveTo(rect.left, rect.bottom);
          pDC->LineTo(rect.right + 1, rect.bottom);
        }
        if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_VERT) {
          pDC->MoveTo(rect.right, rect.top);
          pDC->LineTo(rect.right, rect.bottom + 1);
        }
        pDC->SelectObject(pOldPen);
      }
    }
  } else {
    InvalidateRect(rect, TRUE);
  }
  if (bMustReleaseDC) ReleaseDC(pDC);
  return bResult;
}

BOOL CGridCtrl::RedrawRow(int row) {
  BOOL bResult = TRUE;
  CDC* pDC = GetDC();
  // RedrawCell stands first in the expression so that it runs for every column, even after one has
  // failed. A cell out of view counts as failed, so FALSE is normal for a row wider than the
  // window.
  for (int col = 0; col < m_nCols; col++) bResult = RedrawCell(row, col, pDC) && bResult;
  if (pDC) ReleaseDC(pDC);
  return bResult;
}

BOOL CGridCtrl::RedrawColumn(int col) {
  BOOL bResult = TRUE;
  CDC* pDC = GetDC();
  for (int row = 0; row < m_nRows; row++) bResult = RedrawCell(row, col, pDC) && bResult;
  if (pDC) ReleaseDC(pDC);
  return bResult;
}

BOOL CGridCtrl::InvalidateCellRect(const CCellID& cell) {
  if (!GetSafeHwnd() || !m_bAllowDraw || !IsValid(cell) || !IsCellVisible(cell.row, cell.col)) return FALSE;
  CRect rect;
  if (!GetCellRect(cell, rect)) return FALSE;
  // InvalidateRect leaves out the right and bottom edge, so the last pixels, which hold the grid
  // lines, need one more.
  rect.right++;
  rect.bottom++;
  InvalidateRect(rect, TRUE);
  return TRUE;
}

BOOL CGridCtrl::InvalidateCellRect(const CCellRange& cellRange) {
  if (!GetSafeHwnd() || !m_bAllowDraw) return FALSE;
  // The range is cut to the scrolled cells in view, so fixed cells in it are not invalidated.
  CCellRange visible = GetVisibleNonFixedCellRange().Intersect(cellRange);
  CRect rect;
  if (!GetCellRangeRect(visible, rect)) return FALSE;
  rect.right++;
  rect.bottom++;
  InvalidateRect(rect, TRUE);
  return TRUE;
}

// Changes made while drawing was off were not painted, so turning it on invalidates the whole
// window. The flag is set before ResetScrollBars, which does nothing while it is off.
void CGridCtrl::SetRedraw(BOOL bAllowDraw, BOOL bResetScrollBars) {
  if (bAllowDraw && !m_bAllowDraw && GetSafeHwnd()) Invalidate();
  m_bAllowDraw = bAllowDraw;
  if (bResetScrollBars) ResetScrollBars();
}

// ------------------------------------------------------------------ scroll bars

void CGridCtrl::ResetScrollBars() {
  if (!m_bAllowDraw || !GetSafeHwnd()) return;
  CRect rect;
  GetClientRect(rect);
  rect.left += GetFixedColumnWidth();
  rect.top += GetFixedRowHeight();
  // With no room left beside the fixed cells, the bars are left as they are.
  if (rect.left >= rect.right || rect.top >= rect.bottom) return;
  CRect visibleRect(GetFixedColumnWidth(), GetFixedRowHeight(), rect.right, rect.bottom);
  CRect virtualRect(GetFixedColumnWidth(), GetFixedRowHeight(), GetVirtualWidth(), GetVirtualHeight());
  if (!IsValid(GetUnobstructedNonFixedCellRange())) {
    // Nothing scrolls: both bars stand still.
    m_nVScrollMax = m_nHScrollMax = 0;
    SetScrollRange(SB_VERT, 0, 0, TRUE);
    SetScrollRange(SB_HORZ, 0, 0, TRUE);
    return;
  }
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  // The page size is set without redrawing, because SetScrollRange below redraws the bars anyway.
  si.fMask = SIF_PAGE;
  si.nPage = visibleRect.Width();
  SetScrollInfo(SB_HORZ, &si, FALSE);
  si.nPage = visibleRect.Height();
  SetScrollInfo(SB_VERT, &si, FALSE);
  // Positions count pixels from 0, so the maximum is the size less one. With 350 pixels in view
  // and 900 pixels of cells, the maximum is 899 and the page 350, and Windows then stops the
  // position at 899 - 350 + 1 = 550. If everything fits, the maximum is 0.
  m_nVScrollMax = visibleRect.Height() < virtualRect.Height() ? virtualRect.Height() - 1 : 0;
  m_nHScrollMax = visibleRect.Width() < virtualRect.Width() ? virtualRect.Width() - 1 : 0;
  SetScrollRange(SB_VERT, 0, m_nVScrollMax, TRUE);
  SetScrollRange(SB_HORZ, 0, m_nHScrollMax, TRUE);
}

// Reads the position through SCROLLINFO, which holds 32 bits, whereas the scroll message itself
// carries only 16. The track position is the thumb's place during a drag, before it is set. A
// failed call gives 0.
int CGridCtrl::GetScrollPos32(int nBar, BOOL bGetTrackPos) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  if (bGetTrackPos) {
    if (GetScrollInfo(nBar, &si, SIF_TRACKPOS)) return si.nTrackPos;
  } else {
    if (GetScrollInfo(nBar, &si, SIF_POS)) return si.nPos;
  }
  return 0;
}

BOOL CGridCtrl::SetScrollPos32(int nBar, int nPos, BOOL bRedraw) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_POS;
  si.nPos = nPos;
  return SetScrollInfo(nBar, &si, bRedraw);
}

void CGridCtrl::OnHScroll(UINT nSBCode, UINT, CScrollBar*) {
  ScrollAlong(SB_HORZ, nSBCode);
}

void CGridCtrl::OnVScroll(UINT nSBCode, UINT, CScrollBar*) {
  ScrollAlong(SB_VERT, nSBCode);
}

// One scroll step along either axis: lines are the row (column) at the top (left) edge, pages the
// visible part beyond the fixed rows (columns).
void CGridCtrl::ScrollAlong(int nBar, UINT nSBCode) {
  const bool v = nBar == SB_VERT;
  // Taking the focus also ends an open in-place edit, since its editor closes when it loses the
  // focus and would otherwise stay behind while its cell moves.
  if (GetFocus() != this) SetFocus();
  m_TitleTip.Hide();
  int scrollPos = GetScrollPos32(nBar);
  int maxPos = v ? m_nVScrollMax : m_nHScrollMax;
  CCellID idTopLeft = GetTopleftNonFixedCell();
  int top = v ? idTopLeft.row : idTopLeft.col;
  int fixedCount = v ? m_nFixedRows : m_nFixedCols;
  int fixed = v ? GetFixedRowHeight() : GetFixedColumnWidth();
  auto size = [&](int i) { return v ? GetRowHeight(i) : GetColumnWidth(i); };
  CRect rect;
  GetClientRect(rect);
  // References into rect: changing an edge changes the rectangle that the scroll helper and
  // InvalidateRect use, whichever axis is handled.
  LONG& nearEdge = v ? rect.top : rect.left;
  LONG& farEdge = v ? rect.bottom : rect.right;
  auto scroll = [&](int by) {
    if (v)
      ScrollWindow(0, by, rect);
    else
      ScrollWindow(by, 0, rect);
  };
  switch (nSBCode) {
    case SB_LINEDOWN:  // and SB_LINERIGHT
      if (scrollPos < maxPos) {
        int step = size(top);
        SetScrollPos32(nBar, scrollPos + step);
        // Windows stops the position one page before the maximum, so it can stay put although it
        // is below maxPos. Scrolling the pixels then would make the picture disagree with the
        // position.
        if (GetScrollPos32(nBar) == scrollPos) break;
        // With fixed rows of 20, a row of 18 and a client height of 200, the pixels from 38 to 200
        // move up by 18 and the strip from 182 to 200 is repainted.
        nearEdge = fixed + step;
        scroll(-step);
        nearEdge = farEdge - step;
        InvalidateRect(rect);
      }
      break;
    case SB_LINEUP:  // and SB_LINELEFT
      // The check on top keeps size(top - 1) from measuring a fixed row.
      if (scrollPos > 0 && top > fixedCount) {
        int step = size(top - 1);
        SetScrollPos32(nBar, std::max(0, scrollPos - step));
        nearEdge = fixed;
        scroll(step);
        farEdge = nearEdge + step;
        InvalidateRect(rect);
      }
      break;
    case SB_PAGEDOWN:
      if (scrollPos < maxPos) {
        // Set before the distance is taken: farEdge - nearEdge must be the scrolled area without
        // the fixed part. The new position may fall inside a row, and GetTopleftNonFixedCell then
        // rounds it up.
        nearEdge = fixed;
        SetScrollPos32(nBar, std::min(maxPos, scrollPos + (int)(farEdge - nearEdge)));
        InvalidateRect(rect);
      }
      break;
    case SB_PAGEUP:
      if (scrollPos > 0) {
        nearEdge = fixed;
        SetScrollPos32(nBar, std::max(0, scrollPos - (int)(farEdge - nearEdge)));
        InvalidateRect(rect);
      }
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      SetScrollPos32(nBar, GetScrollPos32(nBar, TRUE));
      // A drag moves the position by pixels, but the picture changes only when another cell
      // becomes the first one, so smaller moves are not repainted.
      if (GetTopleftNonFixedCell() != idTopLeft) {
        nearEdge = fixed;
        InvalidateRect(rect);
      }
      break;
    case SB_TOP:  // and SB_LEFT
      if (scrollPos > 0) {
        SetScrollPos32(nBar, 0);
        Invalidate();
      }
      break;
    case SB_BOTTOM:  // and SB_RIGHT
      if (scrollPos < maxPos) {
        SetScrollPos32(nBar, maxPos);
        Invalidate();
      }
      break;
    default:
      break;
  }
}

// A positive delta scrolls up and a negative one down; of each pair of loops at most one runs. A
// setting of -1 means whole pages per notch.
BOOL CGridCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  if (m_nRowsPerWheelNotch == -1) {
    int nPagesScrolled = zDelta / 120;
    for (int i = 0; i < nPagesScrolled; i++) PostMessage(WM_VSCROLL, SB_PAGEUP, 0);
    for (int i = 0; i > nPagesScrolled; i--) PostMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  } else {
    // Multiplying before dividing keeps part of a notch: with 3 rows per notch, a delta of 40
    // gives 120 / 120 = 1 row, and -240 gives six rows down.
    int nRowsScrolled = m_nRowsPerWheelNotch * zDelta / 120;
    for (int i = 0; i < nRowsScrolled; i++) PostMessage(WM_VSCROLL, SB_LINEUP, 0);
    for (int i = 0; i > nRowsScrolled; i--) PostMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  }
  return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}

void CGridCtrl::OnSize(UINT nType, int cx, int cy) {
  // Changing the scroll bars can show or hide one, which alters the client size and sends WM_SIZE
  // again; the flag stops that from recursing.
  if (m_bInOnSize || !GetSafeHwnd()) return;
  m_bInOnSize = TRUE;
  if (GetFocus() != this) SetFocus();
  CWnd::OnSize(nType, cx, cy);
  ResetScrollBars();
  m_bInOnSize = FALSE;
}

// ------------------------------------------------------------------ fonts and colours

LRESULT CGridCtrl::OnSetFont(WPARAM hFont, LPARAM) {
  // Copies the font's description into the grid and into every cell, replacing fonts set for
  // single cells. The grid then builds its own font from it, so it does not depend on the caller's
  // handle. A null handle changes nothing.
  LRESULT result = Default();
  LOGFONT lf;
  CFont* pFont = CFont::FromHandle((HFONT)hFont);
  if (!pFont || !pFont->GetLogFont(&lf)) return result;
  m_Logfont = lf;
  for (int r = 0; r < m_nRows; r++)
    for (int c = 0; c < m_nCols; c++)
      if (CGridCell* p = GetCell(r, c)) p->lfFont = lf;
  if (GetSafeHwnd()) {
    if (CDC* pDC = GetDC()) {
      m_Font.DeleteObject();
      m_Font.CreateFontIndirect(&m_Logfont);
      CFont* pOldFont = pDC->SelectObject(&m_Font);
      TEXTMETRIC tm;
      pDC->GetTextMetrics(&tm);
      // The margin is the width of one space and feeds the default sizes below. With a margin of
      // 4, a text height of 16, no leading and an average character width of 7, a default cell is
      // 24 high and 7 * 12 + 8 = 92 wide.
      m_nMargin = pDC->GetTextExtent(" ", 1).cx;
      pDC->SelectObject(pOldFont);
      ReleaseDC(pDC);
      m_nDefCellHeight = tm.tmHeight + tm.tmExternalLeading + 2 * m_nMargin;
      m_nDefCellWidth = tm.tmAveCharWidth * 12 + 2 * m_nMargin;
    }
    Invalidate();
  }
  return result;
}

LRESULT CGridCtrl::OnGetFont(WPARAM, LPARAM) {
  return (LRESULT)m_Font.GetSafeHandle();
}

LRESULT CGridCtrl::OnSysColorChangeMsg(WPARAM, LPARAM) {
  Default();
  OnSysColorChange();
  return 0;
}

void CGridCtrl::OnSysColorChange() {
  // Colours still taken from the desktop follow it; those the owner chose stay.
  if (GetTextColor() == m_crWindowText) SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  // Each colour is compared with the remembered desktop colour, so one the owner chose that
  // happens to equal it also follows the desktop. TakeSystemColours has to come last, as the
  // comparisons need the colours from before the change.
  if (GetTextBkColor() == m_crWindowColour) SetTextBkColor(::GetSysColor(COLOR_WINDOW));
  if (GetBkColor() == m_crShadow) SetBkColor(::GetSysColor(COLOR_3DSHADOW));
  if (GetFixedTextColor() == m_crWindowText) SetFixedTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  if (GetFixedBkColor() == m_cr3DFace) SetFixedBkColor(::GetSysColor(COLOR_3DFACE));
  TakeSystemColours();
}

void CGridCtrl::OnSettingChange(UINT, LPCTSTR) {
  OnSysColorChange();
  ReadWheelScrollLines();
}

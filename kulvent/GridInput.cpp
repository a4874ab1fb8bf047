// The grid's mouse and keyboard: the focus cell, selection of cells, rows and columns, resizing by
// the dividers, heading sort, auto-scroll while selecting, keyboard navigation with marked columns
// skipped, fill-down and delete.
#include <algorithm>

#include "kulvent/GridCtrl.h"
#include "ui/ui.h"

namespace {

// The high bit of GetKeyState means the key is down. The mask drops the low toggle bit, so a
// latched key does not count as held.
bool Held(int vk) {
  return (GetKeyState(vk) & 0x8000) != 0;
}

}  // namespace

// ------------------------------------------------------------------ focus and selection

CCellID CGridCtrl::SetFocusCell(int nRow, int nCol) {
  return SetFocusCell(CCellID(nRow, nCol));
}

// Moves the focus and returns the previous focus cell. Setting the same cell again returns early,
// with no redraw and no notification to the parent. An invalid cell such as (-1, -1) takes the
// focus away without giving it to another cell.
CCellID CGridCtrl::SetFocusCell(CCellID cell) {
  if (cell == m_idCurrentCell) return m_idCurrentCell;
  CCellID idPrev = m_idCurrentCell;
  // The member changes before GN_FOCUSLEAVING goes out, so a parent that asks for the focus cell
  // while handling that message already gets the new one.
  m_idCurrentCell = cell;
  if (IsValid(idPrev)) {
    SendMessageToParent(idPrev.row, idPrev.col, GN_FOCUSLEAVING);
    SetItemState(idPrev.row, idPrev.col, GetItemState(idPrev.row, idPrev.col) & ~GVIS_FOCUSED);
    RedrawCell(idPrev);
    // The headings of the old column and row are repainted as well, but just for the axis that
    // changed: a move from (4, 2) to (5, 2) leaves the column headings alone.
    if (idPrev.col != cell.col)
      for (int row = 0; row < m_nFixedRows; row++) RedrawCell(row, idPrev.col);
    if (idPrev.row != cell.row)
      for (int col = 0; col < m_nFixedCols; col++) RedrawCell(idPrev.row, col);
  }
  if (IsValid(m_idCurrentCell)) {
    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_FOCUSED);
    RedrawCell(cell);
    if (idPrev.col != cell.col)
      for (int row = 0; row < m_nFixedRows; row++) RedrawCell(row, cell.col);
    if (idPrev.row != cell.row)
      for (int col = 0; col < m_nFixedCols; col++) RedrawCell(cell.row, col);
    SendMessageToParent(cell.row, cell.col, GN_FOCUSCHANGED);
  }
  return idPrev;
}

void CGridCtrl::SetSelectedRange(const CCellRange& range, BOOL bForceRepaint) {
  SetSelectedRange(range.GetMinRow(), range.GetMinCol(), range.GetMaxRow(), range.GetMaxCol(), bForceRepaint);
}

// Rebuilds the selection from nothing: clears the flag on the old cells, puts back those kept in
// m_PrevSelectedCellMap, then adds the given range. With bForceRepaint and a window the cells are
// painted at once through one shared DC, otherwise they are invalidated for a later paint.
void CGridCtrl::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint) {
  if (!m_bEnableSelection) return;
  CDC* pDC = (bForceRepaint && GetSafeHwnd()) ? GetDC() : nullptr;
  auto show = [&](int row, int col) {
    if (pDC)
      RedrawCell(row, col, pDC);
    else
      InvalidateCellRect(CCellID(row, col));
  };
  CCellRange range(nMinRow, nMinCol, nMaxRow, nMaxCol);
  // The loop walks a copy, so a change to m_SelectedCellMap during the state updates cannot upset
  // the iteration.
  auto selected = m_SelectedCellMap;
  for (auto& [key, cell] : selected) {
    if (!IsValid(cell)) continue;
    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~GVIS_SELECTED);
    // Cells inside the new range are not drawn here. Their flag has just been cleared, so the last
    // loop selects and draws them once.
    if (!range.InRange(cell)) show(cell.row, cell.col);
  }
  m_SelectedCellMap.clear();
  // These are the cells kept by a Ctrl+click, so the result is the old selection plus the new
  // range. Single-row mode leaves them out, which holds the selection to the range passed in.
  if (!m_bSingleRowSelection) {
    for (auto& [key, cell] : m_PrevSelectedCellMap) {
      if (!IsValid(cell)) continue;
      SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_SELECTED);
      show(cell.row, cell.col);
    }
  }
  // An invalid range, such as the four -1 values from ResetSelectedRange, adds nothing, so the
  // call then just clears.
  if (IsValid(range)) {
    for (int row = nMinRow; row <= nMaxRow; row++)
      for (int col = nMinCol; col <= nMaxCol; col++) {
        UINT state = GetItemState(row, col);
        // Cells already put back from m_PrevSelectedCellMap need no second update or redraw.
        if (state & GVIS_SELECTED) continue;
        SetItemState(row, col, state | GVIS_SELECTED);
        show(row, col);
      }
  }
  if (pDC) ReleaseDC(pDC);
}

// Returns the bounding box of the selected cells, which may take in unselected ones: (2, 5) and
// (4, 1) give rows 2 to 4 and columns 1 to 5. With no selection the starting values come back,
// minimums at the grid size and maximums at -1, so callers must test the range before use.
CCellRange CGridCtrl::GetSelectedCellRange() const {
  CCellRange sel(m_nRows, m_nCols, -1, -1);
  for (auto& [key, cell] : m_SelectedCellMap) {
    sel.SetMinRow(std::min(sel.GetMinRow(), cell.row));
    sel.SetMinCol(std::min(sel.GetMinCol(), cell.col));
    sel.SetMaxRow(std::max(sel.GetMaxRow(), cell.row));
    sel.SetMaxCol(std::max(sel.GetMaxCol(), cell.col));
  }
  return sel;
}

void CGridCtrl::ResetSelectedRange() {
  SetSelectedRange(-1, -1, -1, -1);
  SetFocusCell(-1, -1);
}

void CGridCtrl::SelectAllCells() {
  if (!m_bEnableSelection) return;
  SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1);
}

// Selects whole columns between the anchor m_SelectionStartCell and the given cell, in either
// direction: anchor column 5 and current column 3 give 3 to 5. Fixed rows stay out of the range.
void CGridCtrl::SelectColumns(CCellID currentCell) {
  if (!m_bEnableSelection || currentCell.col < m_nFixedCols || !IsValid(currentCell)) return;
  SetSelectedRange(GetFixedRowCount(), std::min(m_SelectionStartCell.col, currentCell.col), GetRowCount() - 1,
                   std::max(m_SelectionStartCell.col, currentCell.col));
}

void CGridCtrl::SelectRows(CCellID currentCell) {
  if (!m_bEnableSelection || currentCell.row < m_nFixedRows || !IsValid(currentCell)) return;
  // With single-row selection in list mode the anchor is ignored, so dragging moves the one
  // selected row instead of growing a block.
  if (m_bListMode && m_bSingleRowSelection)
    SetSelectedRange(currentCell.row, GetFixedColumnCount(), currentCell.row, GetColumnCount() - 1);
  else
    SetSelectedRange(std::min(m_SelectionStartCell.row, currentCell.row), GetFixedColumnCount(),
                     std::max(m_SelectionStartCell.row, currentCell.row), GetColumnCount() - 1);
}

void CGridCtrl::SelectCells(CCellID currentCell) {
  if (!m_bEnableSelection || currentCell.row < m_nFixedRows || currentCell.col < m_nFixedCols ||
      !IsValid(currentCell))
    return;
  SetSelectedRange(std::min(m_SelectionStartCell.row, currentCell.row),
                   std::min(m_SelectionStartCell.col, currentCell.col),
                   std::max(m_SelectionStartCell.row, currentCell.row),
                   std::max(m_SelectionStartCell.col, currentCell.col));
}

// Chooses the kind of selection from m_MouseMode, so a caller has to set the mode first. In the
// sizing, drag, edit and idle modes the call does nothing.
void CGridCtrl::OnSelecting(const CCellID& currentCell) {
  if (!m_bEnableSelection) return;
  switch (m_MouseMode) {
    case MOUSE_SELECT_ALL:
      SelectAllCells();
      break;
    case MOUSE_SELECT_COL:
      SelectColumns(currentCell);
      break;
    case MOUSE_SELECT_ROW:
      SelectRows(currentCell);
      break;
    case MOUSE_SELECT_CELLS:
      SelectCells(currentCell);
      break;
    default:
      break;
  }
}

// ------------------------------------------------------------------ mouse

BOOL CGridCtrl::MouseOverColumnResizeArea(CPoint& point) {
  if (point.y >= GetFixedRowHeight()) return FALSE;
  CCellID idCurrentCell = GetCellFromPt(point);
  CPoint start;
  if (!GetCellOrigin(idCurrentCell, &start)) return FALSE;
  int endx = start.x + GetColumnWidth(idCurrentCell.col);
  return (point.x - start.x <= m_nResizeCaptureRange && idCurrentCell.col != 0) ||
         endx - point.x <= m_nResizeCaptureRange;
}

BOOL CGridCtrl::MouseOverRowResizeArea(CPoint& point) {
  if (point.x >= GetFixedColumnWidth()) return FALSE;
  CCellID idCurrentCell = GetCellFromPt(point);
  CPoint start;
  if (!GetCellOrigin(idCurrentCell, &start)) return FALSE;
  int endy = start.y + GetRowHeight(idCurrentCell.row);
  return (point.y - start.y <= m_nResizeCaptureRange && idCurrentCell.row != 0) ||
         endy - point.y <= m_nResizeCaptureRange;
}

// Draws the two-pixel sizing line by inverting the screen, so a second call at the same place
// erases it. Button down draws the line, each sizing move erases the old one and draws the new,
// and button up erases the last; the calls must stay paired or a stripe remains.
void CGridCtrl::InvertLine(bool vertical, int at) {
  CDC* pDC = GetDC();
  if (!pDC) return;
  CRect rect;
  GetClientRect(rect);
  if (vertical)
    pDC->InvertRect(CRect(at, rect.top, at + 2, rect.bottom));
  else
    pDC->InvertRect(CRect(rect.left, at, rect.right, at + 2));
  ReleaseDC(pDC);
}

void CGridCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  // Read before SetFocus below, because the drag test needs to know whether the grid already had
  // the focus before this click.
  HWND hOldFocusWnd = ::GetFocus();
  m_LeftClickDownPoint = point;
  m_LeftClickDownCell = GetCellFromPt(point);
  if (!IsValid(m_LeftClickDownCell)) return;
  // Shift keeps the focus cell as the anchor, so the click extends the selection from there.
  m_SelectionStartCell = (nFlags & MK_SHIFT) ? m_idCurrentCell : m_LeftClickDownCell;
  SetFocus();
  // This test has to come before the focus moves, since afterwards the clicked cell would match
  // anyway. A click on the focus cell returns before capture and timer are set; the editor opens
  // at button up.
  if (m_LeftClickDownCell == m_idCurrentCell) {
    m_MouseMode = MOUSE_PREPARE_EDIT;
    return;
  }
  if (m_MouseMode != MOUSE_OVER_COL_DIVIDE && m_MouseMode != MOUSE_OVER_ROW_DIVIDE) {
    // Clearing first makes the second call run in full even if it lands on the cell that had the
    // focus, so the parent gets its messages. A click on a heading puts the focus on the nearest
    // scrolling cell: with one fixed row, (0, 3) becomes (1, 3).
    SetFocusCell(-1, -1);
    SetFocusCell(std::max(m_LeftClickDownCell.row, m_nFixedRows), std::max(m_LeftClickDownCell.col, m_nFixedCols));
  }
  // A press on a selected cell may be the start of a drag, so the selection is left alone for now.
  // A move with the button down starts the drag; a release without one clears the selection in
  // OnLButtonUp.
  if (m_bAllowDragAndDrop && hOldFocusWnd == GetSafeHwnd() &&
      (GetItemState(m_LeftClickDownCell.row, m_LeftClickDownCell.col) & GVIS_SELECTED)) {
    m_MouseMode = MOUSE_PREPARE_DRAG;
    return;
  }
  SetCapture();
  // The divider test is repeated here because a press can arrive without a mouse move that would
  // have set the mode.
  if (m_MouseMode == MOUSE_NOTHING) {
    if (m_bAllowColumnResize && MouseOverColumnResizeArea(point)) {
      ::SetCursor(AfxGetApp()->LoadStandardCursor(IDC_SIZEWE));
      m_MouseMode = MOUSE_OVER_COL_DIVIDE;
    } else if (m_bAllowRowResize && MouseOverRowResizeArea(point)) {
      ::SetCursor(AfxGetApp()->LoadStandardCursor(IDC_SIZENS));
      m_MouseMode = MOUSE_OVER_ROW_DIVIDE;
    }
  }
  if (m_MouseMode == MOUSE_OVER_COL_DIVIDE) {
    m_MouseMode = MOUSE_SIZING_COL;
    CPoint start;
    if (!GetCellOrigin(0, m_LeftClickDownCell.col, &start)) return;
    CRect rect;
    GetClientRect(rect);
    InvertLine(true, point.x);
    // A press just right of a divider hits the next column, while the divider belongs to the one
    // before it. A press 2 pixels into column 4 with a range of 3 therefore resizes column 3, and
    // OnLButtonUp relies on m_LeftClickDownCell holding that index.
    if (point.x - start.x <= m_nResizeCaptureRange) {
      if (!GetCellOrigin(0, --m_LeftClickDownCell.col, &start)) return;
    }
    // The pointer is confined from the left edge of the sized column onwards, so it cannot be
    // dragged to a negative width. ClipCursor takes screen coordinates, hence the conversion;
    // OnLButtonUp lifts the limit.
    rect.left = start.x;
    ClientToScreen(rect);
    ClipCursor(rect);
  } else if (m_MouseMode == MOUSE_OVER_ROW_DIVIDE) {
    m_MouseMode = MOUSE_SIZING_ROW;
    CPoint start;
    if (!GetCellOrigin(m_LeftClickDownCell, &start)) return;
    CRect rect;
    GetClientRect(rect);
    InvertLine(false, point.y);
    // As with columns, a press just below a divider resizes the row above it.
    if (point.y - start.y <= m_nResizeCaptureRange) {
      if (!GetCellOrigin(--m_LeftClickDownCell.row, 0, &start)) return;
    }
    rect.top = start.y;
    ClientToScreen(rect);
    ClipCursor(rect);
  } else {
    // The snapshot must be taken before OnSelecting, because SetSelectedRange rebuilds the
    // selection from it on every move of the drag. Without Ctrl it is empty and the old selection
    // goes away.
    m_PrevSelectedCellMap.clear();
    if (nFlags & MK_CONTROL) m_PrevSelectedCellMap = m_SelectedCellMap;
    if (m_LeftClickDownCell.row < GetFixedRowCount()) {
      OnFixedRowClick(m_LeftClickDownCell);
    } else if (m_LeftClickDownCell.col < GetFixedColumnCount()) {
      OnFixedColumnClick(m_LeftClickDownCell);
    } else {
      m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
      OnSelecting(m_LeftClickDownCell);
    }
    // The timer drives auto-scroll in OnTimer while the button is held, since moves outside the
    // client area are ignored in OnMouseMove.
    m_nTimerID = SetTimer(GRID_TIMER_ID, m_nTimerInterval, nullptr);
  }
  m_LastMousePoint = point;
}

// Outside list mode a heading selects its column, or the whole grid when it lies in the corner. In
// list mode it sorts: the first click on a column sorts ascending and the next click on the same
// one reverses the order.
void CGridCtrl::OnFixedRowClick(CCellID& cell) {
  if (!IsValid(cell)) return;
  if (!m_bListMode) {
    m_MouseMode = cell.col < GetFixedColumnCount() ? MOUSE_SELECT_ALL : MOUSE_SELECT_COL;
    OnSelecting(cell);
  } else if (m_bSortOnClick) {
    CWaitCursor waiter;
    if (cell.col == m_SortColumn) {
      m_bAscending = !m_bAscending;
    } else {
      m_bAscending = TRUE;
      m_SortColumn = cell.col;
    }
    SortTextItems(m_SortColumn, m_bAscending);
    Invalidate();
  }
}

void CGridCtrl::OnFixedColumnClick(CCellID& cell) {
  if (!IsValid(cell)) return;
  // The corner case matters for other callers; OnLButtonDown sends cells in the fixed rows to
  // OnFixedRowClick first.
  m_MouseMode = cell.row < GetFixedRowCount() ? MOUSE_SELECT_ALL : MOUSE_SELECT_ROW;
  OnSelecting(cell);
}

void CGridCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  CRect rect;
  GetClientRect(rect);
  if (!rect.PtInRect(point) && m_MouseMode != MOUSE_DRAGGING) return;
  // Hovering, or a held button with no action in progress: this branch just updates the divider
  // mode, the cursor and the title tip. A mode left over from an earlier action is reset to
  // MOUSE_NOTHING here.
  if (!(nFlags & MK_LBUTTON) || ((nFlags & MK_LBUTTON) && m_MouseMode == MOUSE_NOTHING)) {
    if (m_bAllowColumnResize && MouseOverColumnResizeArea(point)) {
      if (m_MouseMode != MOUSE_OVER_COL_DIVIDE) {
        ::SetCursor(AfxGetApp()->LoadStandardCursor(IDC_SIZEWE));
        m_MouseMode = MOUSE_OVER_COL_DIVIDE;
      }
    } else if (m_bAllowRowResize && MouseOverRowResizeArea(point)) {
      if (m_MouseMode != MOUSE_OVER_ROW_DIVIDE) {
        ::SetCursor(AfxGetApp()->LoadStandardCursor(IDC_SIZENS));
        m_MouseMode = MOUSE_OVER_ROW_DIVIDE;
      }
    } else if (m_MouseMode != MOUSE_NOTHING) {
      ::SetCursor(AfxGetApp()->LoadStandardCursor(IDC_ARROW));
      m_MouseMode = MOUSE_NOTHING;
    }
    if (m_MouseMode == MOUSE_NOTHING && m_bTitleTips) {
      CCellID idCurrentCell = GetCellFromPt(point);
      CRect textRect, cellRect;
      if (GetTextRect(idCurrentCell.row, idCurrentCell.col, textRect) &&
          GetCellRect(idCurrentCell.row, idCurrentCell.col, cellRect))
        m_TitleTip.Show(textRect, GetItemText(idCurrentCell.row, idCurrentCell.col), 0, cellRect,
                        GetItemFont(idCurrentCell.row, idCurrentCell.col));
    }
    m_LastMousePoint = point;
    return;
  }
  // The press landed outside the cells, so there is no starting cell to select or size from.
  if (!IsValid(m_LeftClickDownCell)) {
    m_LastMousePoint = point;
    return;
  }
  switch (m_MouseMode) {
    case MOUSE_SELECT_ALL:
    case MOUSE_SELECT_COL:
    case MOUSE_SELECT_ROW:
    case MOUSE_SELECT_CELLS: {
      CCellID idCurrentCell = GetCellFromPt(point);
      if (!IsValid(idCurrentCell)) return;
      // The focus cell marks the last cell handled, so small moves within it do not rebuild the
      // selection. Over a heading the selection is still updated, but the focus stays on a
      // scrolling cell.
      if (idCurrentCell != GetFocusCell()) {
        OnSelecting(idCurrentCell);
        if (idCurrentCell.row >= m_nFixedRows && idCurrentCell.col >= m_nFixedCols) SetFocusCell(idCurrentCell);
      }
      break;
    }
    case MOUSE_PREPARE_DRAG:
      OnBeginDrag();
      break;
    case MOUSE_SIZING_ROW:
      // Erases the line at the last point and draws it at the new one. If the coordinate did not
      // change, the two inversions cancel and the line stays as it was.
      InvertLine(false, m_LastMousePoint.y);
      InvertLine(false, point.y);
      break;
    case MOUSE_SIZING_COL:
      InvertLine(true, m_LastMousePoint.x);
      InvertLine(true, point.x);
      break;
    default:
      break;
  }
  m_LastMousePoint = point;
}

void CGridCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  Default();
  ClipCursor(nullptr);
  // Presses that only prepare an edit or a drag took no capture and started no timer, so there is
  // nothing to undo for them.
  if (GetCapture() == this) {
    ReleaseCapture();
    KillTimer(m_nTimerID);
    m_nTimerID = 0;
  }
  if (m_MouseMode == MOUSE_PREPARE_EDIT) {
    OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, VK_LBUTTON);
  } else if (m_MouseMode == MOUSE_PREPARE_DRAG) {
    ResetSelectedRange();
  } else if (m_MouseMode == MOUSE_SIZING_COL) {
    InvertLine(true, m_LastMousePoint.x);
    // A plain click on a divider moves nothing, so it must not change the size by the few pixels
    // between pointer and edge.
    if (m_LeftClickDownPoint != point) {
      CPoint start;
      if (GetCellOrigin(m_LeftClickDownCell, &start)) {
        // The new width runs from the column's left edge to the release point: a start of 100 and
        // a release at 180 give 80. A release left of the start gives 0.
        SetColumnWidth(m_LeftClickDownCell.col, std::max(0, (int)(point.x - start.x)));
        ResetScrollBars();
        Invalidate();
      }
    }
  } else if (m_MouseMode == MOUSE_SIZING_ROW) {
    InvertLine(false, m_LastMousePoint.y);
    if (m_LeftClickDownPoint != point) {
      CPoint start;
      if (GetCellOrigin(m_LeftClickDownCell, &start)) {
        SetRowHeight(m_LeftClickDownCell.row, std::max(0, (int)(point.y - start.y)));
        ResetScrollBars();
        Invalidate();
      }
    }
  }
  m_MouseMode = MOUSE_NOTHING;
  ::SetCursor(AfxGetApp()->LoadStandardCursor(IDC_ARROW));
  if (!IsValid(m_LeftClickDownCell)) return;
  CWnd* pOwner = GetOwner();
  // The owner is told of the click by a posted WM_COMMAND with notification code 0, so it is
  // handled after this method has returned.
  if (pOwner && IsWindow(pOwner->m_hWnd))
    pOwner->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), (LPARAM)GetSafeHwnd());
}

// On a divider this fits the column or row to its contents, using the same rule as a press: just
// past the edge means the one before. Elsewhere it opens the editor, and in list mode also for
// cells in the fixed columns of scrolling rows.
void CGridCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (m_MouseMode == MOUSE_OVER_COL_DIVIDE) {
    CCellID cell = GetCellFromPt(point);
    CPoint start;
    if (GetCellOrigin(0, cell.col, &start)) {
      if (point.x - start.x <= m_nResizeCaptureRange) cell.col--;
      AutoSizeColumn(cell.col);
      Invalidate();
    }
  } else if (m_MouseMode == MOUSE_OVER_ROW_DIVIDE) {
    CCellID cell = GetCellFromPt(point);
    CPoint start;
    if (GetCellOrigin(cell.row, 0, &start)) {
      if (point.y - start.y <= m_nResizeCaptureRange) cell.row--;
      AutoSizeRow(cell.row);
      Invalidate();
    }
  } else if (m_MouseMode == MOUSE_NOTHING) {
    if (IsValid(m_LeftClickDownCell) && m_LeftClickDownCell.row >= m_nFixedRows &&
        m_LeftClickDownCell.col >= m_nFixedCols) {
      OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, VK_LBUTTON);
    } else if (m_bListMode) {
      CCellID cell = GetCellFromPt(point);
      if (IsValid(cell) && cell.row >= m_nFixedRows && cell.col < m_nFixedCols)
        OnEditCell(cell.row, cell.col, VK_LBUTTON);
    }
  }
  Default();
}

// While a selection drag is outside the scrolling area, each tick sends an arrow key so that
// OnKeyDown moves the focus and scrolls, then selects up to the cell at the border. OnKeyDown
// leaves the selection alone meanwhile, because m_MouseMode is not MOUSE_NOTHING. Both axes are
// checked, so a corner scrolls diagonally.
void CGridCtrl::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != GRID_TIMER_ID) return;
  CPoint pt;
  if (!GetCursorPos(&pt)) return;
  ScreenToClient(&pt);
  CRect rect;
  GetClientRect(rect);
  int nFixedRowHeight = GetFixedRowHeight(), nFixedColWidth = GetFixedColumnWidth();
  // The pointer may be far outside, so it is clamped to the client area. In a 300 by 200 client
  // area, (350, -40) becomes (300, 0), which keeps the other axis usable for the cell lookup.
  CPoint origin(std::clamp((int)pt.x, (int)rect.left, (int)rect.right), std::clamp((int)pt.y, (int)rect.top, (int)rect.bottom));
  if (pt.y > rect.bottom) {
    SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    OnSelecting(GetCellFromPt(CPoint(origin.x, rect.bottom)));
  } else if (pt.y < nFixedRowHeight) {
    SendMessage(WM_KEYDOWN, VK_UP, 0);
    // One pixel past the headings lands in the first visible scrolling row; a point on the
    // headings themselves would name a fixed cell, which SelectCells ignores.
    OnSelecting(GetCellFromPt(CPoint(origin.x, nFixedRowHeight + 1)));
  }
  if (pt.x > rect.right) {
    SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    OnSelecting(GetCellFromPt(CPoint(rect.right, origin.y)));
  } else if (pt.x < nFixedColWidth) {
    SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    OnSelecting(GetCellFromPt(CPoint(nFixedColWidth + 1, origin.y)));
  }
}

LRESULT CGridCtrl::OnCaptureChanged(WPARAM, LPARAM lParam) {
  if ((HWND)lParam != GetSafeHwnd()) {
    if (m_nTimerID) KillTimer(m_nTimerID);
    m_nTimerID = 0;
    // The sizing and selection modes are kept on purpose: OnLButtonUp releases the capture before
    // it reads m_MouseMode, and resetting them here would lose the resize.
    if (m_MouseMode == MOUSE_DRAGGING) m_MouseMode = MOUSE_NOTHING;
  }
  return 0;
}

BOOL CGridCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (nHitTest != HTCLIENT) return CWnd::OnSetCursor(pWnd, nHitTest, message);
  switch (m_MouseMode) {
    case MOUSE_OVER_COL_DIVIDE:
      ::SetCursor(AfxGetApp()->LoadStandardCursor(IDC_SIZEWE));
      break;
    case MOUSE_OVER_ROW_DIVIDE:
      ::SetCursor(AfxGetApp()->LoadStandardCursor(IDC_SIZENS));
      break;
    case MOUSE_DRAGGING:
      // During a drag the cursor is left as it is; an arrow set here would replace the drag
      // cursor.
      break;
    default:
      ::SetCursor(AfxGetApp()->LoadStandardCursor(IDC_ARROW));
  }
  return TRUE;
}

// ------------------------------------------------------------------ keyboard

UINT CGridCtrl::OnGetDlgCode() {
  UINT nCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (m_bHandleTabKey && !Held(VK_CONTROL)) nCode |= DLGC_WANTTAB;
  return nCode;
}

// A column is marked by the item data value 1 on its cell in row 0. Keyboard navigation steps over
// such columns.
BOOL CGridCtrl::IsColumnMarked(int nCol) const {
  return GetItemData(0, nCol) == 1;
}

void CGridCtrl::FillDown(int nRow, int nCol) {
  // The text of the cell goes into the cell below, as an edit of that cell.
  int row = nRow + 1, col = nCol;
  // Nothing happens in the last row or when the cell below cannot be edited. The begin and end
  // messages around the change let the parent treat it like typed input.
  if (row >= m_nRows || !IsCellEditable(row, col)) return;
  SendMessageToParent(row, col, GN_BEGINEDIT);
  SetItemText(row, col, GetItemText(nRow, col));
  SetModified(TRUE, row, col);
  SendMessageToParent(row, col, GN_ENDEDIT);
  RedrawCell(row, col);
}

void CGridCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!IsValid(m_idCurrentCell)) {
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  // The keypad multiply key fills down and then acts as the down arrow, so repeated presses carry
  // a value down the column. In the last row it stays an ordinary key.
  if (nChar == VK_MULTIPLY) {
    if (m_idCurrentCell.row < m_nRows - 1) {
      FillDown(m_idCurrentCell.row, m_idCurrentCell.col);
      nChar = VK_DOWN;
    }
  }
  if (Held(VK_CONTROL)) {
    if (nChar == 'A') OnEditSelectAll();
    if (nChar == 'C') OnEditCopy();
    if (nChar == 'V') OnEditPaste();
    if (nChar == 'X') OnEditCut();
  }
  CCellID next = m_idCurrentCell;
  BOOL bChangeLine = FALSE;
  bool shift = Held(VK_SHIFT);
  int firstCol = m_nFixedCols;
  switch (nChar) {
    case VK_TAB:
      if (!shift) {
        // Tab looks past a single marked column: from 3 with 4 marked it goes to 5. If neither of
        // the next two columns is available, it wraps to the first scrolling column of the next
        // row. In the last row the key goes to the base class and next stays unchanged.
        if (next.col < m_nCols - 1 && !IsColumnMarked(next.col + 1)) {
          next.col++;
        } else if (next.col < m_nCols - 2 && !IsColumnMarked(next.col + 2)) {
          next.col += 2;
        } else if (next.row < m_nRows - 1) {
          next.row++;
          next.col = firstCol;
          bChangeLine = TRUE;
        } else {
          CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        }
      } else {
        if (next.col > firstCol && !IsColumnMarked(next.col - 1)) {
          next.col--;
        } else if (next.col > firstCol + 1 && !IsColumnMarked(next.col - 2)) {
          next.col -= 2;
        } else if (next.col == firstCol && next.row > m_nFixedRows) {
          next.row--;
          next.col = m_nCols - 1;
          if (IsColumnMarked(next.col) && next.col - 1 >= m_nFixedCols) next.col--;
          bChangeLine = TRUE;
        } else {
          CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        }
      }
      break;
    case VK_RIGHT:
      if (next.col < m_nCols - 1) next.col++;
      // Steps over a marked column, or back if it is the last: with 10 columns, focus on 8 and 9
      // marked, next goes to 9 and returns to 8, so the focus does not move. The left arrow
      // mirrors this.
      if (IsColumnMarked(next.col)) {
        if (next.col < m_nCols - 1)
          next.col++;
        else
          next.col--;
      }
      break;
    case VK_LEFT:
      if (next.col > m_nFixedCols) next.col--;
      if (IsColumnMarked(next.col)) {
        if (next.col > m_nFixedCols)
          next.col--;
        else
          next.col++;
      }
      break;
    case VK_DOWN:
      if (next.row < m_nRows - 1) next.row++;
      break;
    case VK_UP:
      if (next.row > m_nFixedRows) next.row--;
      break;
    case VK_NEXT: {
      CCellID oldTopLeft = GetTopleftNonFixedCell();
      // SendMessage scrolls before it returns, so the two top rows give the real distance. If the
      // top goes from 10 to 25, a focus on row 12 moves to 27. No change means the view was at the
      // end, and the focus goes to the last row.
      SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
      CCellID newTopLeft = GetTopleftNonFixedCell();
      int increment = newTopLeft.row - oldTopLeft.row;
      next.row = increment ? std::min(m_nRows - 1, next.row + increment) : m_nRows - 1;
      break;
    }
    case VK_PRIOR: {
      CCellID oldTopLeft = GetTopleftNonFixedCell();
      SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
      CCellID newTopLeft = GetTopleftNonFixedCell();
      int increment = newTopLeft.row - oldTopLeft.row;
      // The increment is negative when paging up, so adding it moves the focus towards the top,
      // and std::max stops it at the first scrolling row.
      next.row = increment ? std::max(m_nFixedRows, next.row + increment) : m_nFixedRows;
      break;
    }
    case VK_HOME:
      SendMessage(WM_VSCROLL, SB_TOP, 0);
      next.row = m_nFixedRows;
      break;
    case VK_END:
      SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
      next.row = m_nRows - 1;
      break;
    case VK_DELETE:
      // Clears just the focus cell, not the whole selection. As next is unchanged, the method
      // returns before any focus or selection work.
      if (IsCellEditable(m_idCurrentCell)) {
        SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, GN_BEGINEDIT);
        SetItemText(m_idCurrentCell.row, m_idCurrentCell.col, "");
        SetModified(TRUE, m_idCurrentCell.row, m_idCurrentCell.col);
        SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, GN_ENDEDIT);
        RedrawCell(m_idCurrentCell);
      }
      break;
    default:
      CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
      break;
  }
  if (next == m_idCurrentCell) return;
  // A mouse mode is active when OnTimer sends the key, and the mouse code then handles the
  // selection itself. For real key presses the mode is set for the length of OnSelecting and put
  // back, or later mouse moves would be taken for a selection in progress.
  if (m_MouseMode == MOUSE_NOTHING) {
    m_PrevSelectedCellMap.clear();
    m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
    // Shift with an arrow keeps the anchor, so the selection grows. Shift+Tab just means going
    // backwards, so it starts afresh at the new cell.
    if (!shift || nChar == VK_TAB) m_SelectionStartCell = next;
    OnSelecting(next);
    m_MouseMode = MOUSE_NOTHING;
  }
  SetFocusCell(next);
  if (!IsCellVisible(next)) {
    EnsureVisible(next);
    switch (nChar) {
      case VK_RIGHT:
        SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
        break;
      case VK_LEFT:
        SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
        break;
      case VK_DOWN:
        SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        break;
      case VK_UP:
        SendMessage(WM_VSCROLL, SB_LINEUP, 0);
        break;
      case VK_TAB:
        if (shift) {
          // After a wrap to another row the view also jumps sideways: to the far right when going
          // back, to the left edge when going forward.
          if (bChangeLine) {
            SendMessage(WM_VSCROLL, SB_LINEUP, 0);
            SetScrollPos32(SB_HORZ, m_nHScrollMax);
          } else {
            SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
          }
        } else {
          if (bChangeLine) {
            SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
            SetScrollPos32(SB_HORZ, 0);
          } else {
            SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
          }
        }
        break;
    }
    Invalidate();
  }
}

void CGridCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Typing a character opens the editor on the focus cell and hands it that character. Ctrl
  // combinations were dealt with in OnKeyDown, a handled Tab is navigation, and an active mouse
  // action blocks editing.
  if (!Held(VK_CONTROL) && m_MouseMode == MOUSE_NOTHING && !(nChar == VK_TAB && m_bHandleTabKey)) {
    if (!m_bHandleTabKey || nChar != VK_TAB) OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, nChar);
  }
  CWnd::OnChar(nChar, nRepCnt, nFlags);
}

// Reached through Ctrl+A in OnKeyDown. The focus cell stays where it is.
void CGridCtrl::OnEditSelectAll() {
  SelectAllCells();
}

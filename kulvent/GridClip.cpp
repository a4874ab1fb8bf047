// The grid's clipboard and drag and drop: the selected cells travel as lines of tab-separated
// texts; pasting and dropping write them from a cell on, leaving read-only cells as they are.
#include <memory>

#include "kulvent/GridCtrl.h"
#include "kulvent/GridDropTarget.h"
#include "ui/DragDrop.h"
#include "ui/ui.h"

namespace {

// Splits at sep, keeping empty parts.
std::vector<CString> SplitKeep(const CString& text, char sep) {
  // The result holds at least one part: an empty text gives one empty part, and "a", two
  // separators, "b" gives three.
  std::vector<CString> out;
  int from = 0;
  for (;;) {
    int k = text.Find(sep, from);
    if (k < 0) {
      out.push_back(text.Mid(from));
      return out;
    }
    out.push_back(text.Mid(from, k - from));
    from = k + 1;
  }
}

}  // namespace

// Builds the text for copy, cut and drag from the selection's enclosing range. Unselected cells
// inside it add only their tab, so the columns stay aligned: with just (1,1) = A and (2,2) = B
// selected, the result is A, tab, newline, tab, B. Returns null when the range is not valid;
// otherwise the caller owns the returned object.
COleDataSource* CGridCtrl::CopyTextFromGrid() {
  CCellRange sel = GetSelectedCellRange();
  if (!IsValid(sel)) return nullptr;
  CString text;
  for (int r = sel.GetMinRow(); r <= sel.GetMaxRow(); ++r) {
    for (int c = sel.GetMinCol(); c <= sel.GetMaxCol(); ++c) {
      CGridCell* cell = GetCell(r, c);
      // A selected but empty cell travels as one space; PasteTextToGrid trims it back to an empty
      // text.
      if (cell && (cell->state & GVIS_SELECTED)) text += cell->szText.IsEmpty() ? CString(" ") : cell->szText;
      if (c != sel.GetMaxCol()) text += "\t";
    }
    if (r != sel.GetMaxRow()) text += "\n";
  }
  auto* source = new COleDataSource;
  source->CacheText(text);
  return source;
}

void CGridCtrl::CutSelectedText() {
  if (!IsEditable()) return;
  // Works on a copy because EmptyCell, through SetItemState, erases entries from
  // m_SelectedCellMap, which would invalidate an iterator over it.
  auto selected = m_SelectedCellMap;
  for (auto& [key, id] : selected) {
    CGridCell* cell = GetCell(id.row, id.col);
    // Read-only cells keep their text and stay selected.
    if (!cell || !IsCellEditable(id)) continue;
    SendMessageToParent(id.row, id.col, GN_BEGINEDIT);
    EmptyCell(cell, id.row, id.col);
    m_SelectedCellMap.erase(key);
    // Must follow EmptyCell, which sets the whole state to 0 and would wipe the modified flag.
    SetModified(TRUE, id.row, id.col);
    SendMessageToParent(id.row, id.col, GN_ENDEDIT);
  }
  Invalidate();
}

// Writes line j, field k to the cell j rows below and k columns right of the given one: pasting a,
// tab, b, newline, c at (2,3) fills (2,3), (2,4) and (3,3). The starting cell must itself be
// editable. TRUE means that text was read, even if some target cells were skipped.
BOOL CGridCtrl::PasteTextToGrid(CCellID cell, COleDataObject* pDataObject) {
  if (!IsValid(cell) || !IsCellEditable(cell) || !pDataObject || !pDataObject->IsDataAvailable(CF_TEXT))
    return FALSE;
  CString text;
  if (!pDataObject->GetText(text)) return FALSE;
  // Lines ending in CR LF are reduced to LF, the only line separator split on below.
  text.Remove('\r');
  std::vector<CString> lines = SplitKeep(text, '\n');
  // A text that ends its last line brings no further line.
  if (lines.size() > 1 && lines.back().IsEmpty()) lines.pop_back();
  for (size_t j = 0; j < lines.size(); ++j) {
    std::vector<CString> fields = SplitKeep(lines[j], '\t');
    for (size_t k = 0; k < fields.size(); ++k) {
      const int r = cell.row + (int)j, c = cell.col + (int)k;
      // Skipping a cell still uses up its field, so the later fields keep their columns.
      if (!IsValid(r, c) || !IsCellEditable(r, c)) continue;
      CString f = fields[k];
      f.Trim();
      SendMessageToParent(r, c, GN_BEGINEDIT);
      // An empty field is written too and clears the target's text.
      SetItemText(r, c, f);
      SetModified(TRUE, r, c);
      SendMessageToParent(r, c, GN_ENDEDIT);
      SetItemState(r, c, GetItemState(r, c) & ~GVIS_SELECTED);
      // Takes the entry out even where the state flag was not set and SetItemState therefore left
      // the map alone.
      m_SelectedCellMap.erase({r, c});
    }
  }
  Invalidate();
  return TRUE;
}

BOOL CGridCtrl::CanEditCopy() const {
  CCellRange sel = GetSelectedCellRange();
  return sel.Count() > 0 && IsValid(sel);
}

BOOL CGridCtrl::CanEditCut() const { return IsEditable() && CanEditCopy(); }

BOOL CGridCtrl::CanEditPaste() const {
  return IsValid(m_idCurrentCell) && IsCellEditable(m_idCurrentCell) && IsClipboardFormatAvailable(CF_TEXT);
}

void CGridCtrl::OnEditCut() {
  if (!IsEditable()) return;
  // The text is taken before CutSelectedText empties the cells. Selected read-only cells are
  // copied as well but not emptied.
  std::unique_ptr<COleDataSource> source(CopyTextFromGrid());
  if (!source) return;
  source->SetClipboard();
  CutSelectedText();
}

void CGridCtrl::OnEditCopy() {
  std::unique_ptr<COleDataSource> source(CopyTextFromGrid());
  if (source) source->SetClipboard();
}

void CGridCtrl::OnEditPaste() {
  if (!IsEditable()) return;
  CCellID cell = m_idCurrentCell;
  // Without a current cell the paste starts at the first cell that is not fixed; a grid with fixed
  // cells only has none, and the next check ends the call.
  if (!IsValid(cell)) cell = CCellID(m_nFixedRows, m_nFixedCols);
  if (!IsValid(cell)) return;
  // The clipboard's text as a data object, as a drop would bring it.
  COleDataObject data;
  CString text;
  if (!GetClipboardBytes(CF_TEXT, &text, nullptr)) return;
  // The extra byte carries the terminating null that CF_TEXT data ends with.
  data.m_formats[CF_TEXT].assign(text.GetString(), text.GetString() + text.GetByteLength() + 1);
  PasteTextToGrid(cell, &data);
}

// Draws the focus cell into a bitmap of its own size and wraps it in an image list. Returns null
// if any step fails; on success the caller owns the list.
CImageList* CGridCtrl::CreateDragImage(CPoint* pHotSpot) {
  CCellID cell = GetFocusCell();
  CRect rect;
  if (!IsValid(cell) || !GetCellRect(cell, rect) || rect.IsRectEmpty()) return nullptr;
  CDC* pDC = GetDC();
  if (!pDC) return nullptr;
  // The bitmap covers just this cell, so the cell must be drawn at its origin.
  rect.OffsetRect(-rect.left, -rect.top);
  auto list = std::make_unique<CImageList>();
  CDC memDC;
  CBitmap bitmap;
  bool drawn = false;
  if (list->Create(rect.Width(), rect.Height(), ILC_MASK, 1, 1) && memDC.CreateCompatibleDC(pDC) &&
      bitmap.CreateCompatibleBitmap(pDC, rect.Width(), rect.Height())) {
    CBitmap* old = memDC.SelectObject(&bitmap);
    memDC.SetWindowOrg(0, 0);
    drawn = DrawCell(&memDC, cell.row, cell.col, rect, TRUE) != FALSE;
    // The bitmap has to be out of the device context before the image list can take it.
    memDC.SelectObject(old);
  }
  ReleaseDC(pDC);
  // The cell's own background becomes transparent: the image shows its text and lines.
  if (!drawn || list->Add(&bitmap, GetTextBkColor()) < 0) return nullptr;
  // The hot spot is the image's lower right corner.
  if (pHotSpot) *pHotSpot = CPoint(rect.Width(), rect.Height());
  return list.release();
}

void CGridCtrl::OnBeginDrag() {
  if (!m_bAllowDragAndDrop) return;
  std::unique_ptr<COleDataSource> source(CopyTextFromGrid());
  if (!source) return;
  CCellRange sel = GetSelectedCellRange();
  SendMessageToParent(sel.GetMinRow(), sel.GetMinCol(), GN_BEGINDRAG);
  m_MouseMode = MOUSE_DRAGGING;
  DROPEFFECT effect = source->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
  // DoDragDrop returns only after the drop. If the text landed in this same grid, PasteTextToGrid
  // has already taken the written cells out of the selection, so the cut spares them where source
  // and target overlap.
  if (effect & DROPEFFECT_MOVE) CutSelectedText();
  m_MouseMode = MOUSE_NOTHING;
}

DWORD CGridCtrl::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  if (!m_bAllowDragAndDrop || !pDataObject || !pDataObject->IsDataAvailable(CF_TEXT)) return DROPEFFECT_NONE;
  // Recorded even when it is not valid; OnDragLeave and OnDrop both check it again.
  m_CurrentDropCell = GetCellFromPt(point, FALSE);
  if (!IsValid(m_CurrentDropCell) || !IsCellEditable(m_CurrentDropCell)) return DROPEFFECT_NONE;
  SetItemState(m_CurrentDropCell.row, m_CurrentDropCell.col,
               GetItemState(m_CurrentDropCell.row, m_CurrentDropCell.col) | GVIS_DROPHILITED);
  RedrawCell(m_CurrentDropCell);
  return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DWORD CGridCtrl::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  if (!m_bAllowDragAndDrop || !IsEditable() || !pDataObject || !pDataObject->IsDataAvailable(CF_TEXT))
    return DROPEFFECT_NONE;
  CCellID cell = GetCellFromPt(point, FALSE);
  if (!IsValid(cell) || IsCellFixed(cell.row, cell.col)) {
    // Outside the cells or over a fixed one, the mark is removed and the cell forgotten, so that
    // OnDrop refuses.
    OnDragLeave();
    m_CurrentDropCell = CCellID(-1, -1);
    return DROPEFFECT_NONE;
  }
  if (!IsCellEditable(cell)) return DROPEFFECT_NONE;
  if (cell != m_CurrentDropCell) {
    // Has to run before the assignment, since it unmarks whichever cell m_CurrentDropCell names.
    OnDragLeave();
    m_CurrentDropCell = cell;
    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_DROPHILITED);
    RedrawCell(cell);
  }
  return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// Removes the highlight but keeps m_CurrentDropCell, which OnDrop still needs after calling this.
void CGridCtrl::OnDragLeave() {
  if (!IsValid(m_CurrentDropCell)) return;
  SetItemState(m_CurrentDropCell.row, m_CurrentDropCell.col,
               GetItemState(m_CurrentDropCell.row, m_CurrentDropCell.col) & ~GVIS_DROPHILITED);
  RedrawCell(m_CurrentDropCell);
}

// Ignores the drop point: the text goes to the cell last recorded by OnDragEnter or OnDragOver.
BOOL CGridCtrl::OnDrop(COleDataObject* pDataObject, DWORD, CPoint) {
  if (!m_bAllowDragAndDrop || !IsValid(m_CurrentDropCell) || !IsCellEditable(m_CurrentDropCell)) return FALSE;
  m_MouseMode = MOUSE_NOTHING;
  OnDragLeave();
  return PasteTextToGrid(m_CurrentDropCell, pDataObject);
}

// ------------------------------------------------------------------ CGridDropTarget

CGridDropTarget::CGridDropTarget() = default;
CGridDropTarget::~CGridDropTarget() = default;

// Ties this target to one grid. A second call fails until Revoke has cleared m_bRegistered.
BOOL CGridDropTarget::Register(CGridCtrl* pGridCtrl) {
  if (m_bRegistered || !pGridCtrl) return FALSE;
  m_pGridCtrl = pGridCtrl;
  m_bRegistered = COleDropTarget::Register(pGridCtrl);
  return m_bRegistered;
}

void CGridDropTarget::Revoke() {
  m_bRegistered = 0;
  COleDropTarget::Revoke();
}

// Like the other handlers here, answers only for the registered grid's own window and leaves the
// decision to the grid's method of the same name.
DROPEFFECT CGridDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  if (!m_pGridCtrl || pWnd->GetSafeHwnd() != m_pGridCtrl->GetSafeHwnd()) return DROPEFFECT_NONE;
  return m_pGridCtrl->OnDragEnter(pDataObject, dwKeyState, point);
}

DROPEFFECT CGridDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  if (!m_pGridCtrl || pWnd->GetSafeHwnd() != m_pGridCtrl->GetSafeHwnd()) return DROPEFFECT_NONE;
  return m_pGridCtrl->OnDragOver(pDataObject, dwKeyState, point);
}

BOOL CGridDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
  if (!m_pGridCtrl || pWnd->GetSafeHwnd() != m_pGridCtrl->GetSafeHwnd()) return FALSE;
  return m_pGridCtrl->OnDrop(pDataObject, dropEffect, point);
}

void CGridDropTarget::OnDragLeave(CWnd* pWnd) {
  if (m_pGridCtrl && pWnd->GetSafeHwnd() == m_pGridCtrl->GetSafeHwnd()) m_pGridCtrl->OnDragLeave();
}

// The effect depends on the Ctrl key alone; the grid is not asked about the cell.
DROPEFFECT CGridDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint) {
  if (!m_pGridCtrl || pWnd->GetSafeHwnd() != m_pGridCtrl->GetSafeHwnd()) return DROPEFFECT_NONE;
  return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// In-place editing of grid cells: the grid opens the editor of the owner's edit mode over a cell,
// stores the text it gets back and follows the key that ended the edit to the next cell.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kulvent/InPlaceEdit.h"
#include "ui/ui.h"

namespace {

// The high bit of GetKeyState means the key is down, as of the message now being handled.
bool Held(int vk) {
  return (GetKeyState(vk) & 0x8000) != 0;
}

// Sends the end of an edit to the grid.
void SendEnd(CWnd* pEditor, int row, int col, const CString& text, UINT key, int index = -1) {
  GV_DISPINFO dispinfo{};
  dispinfo.hdr.hwndFrom = pEditor->GetSafeHwnd();
  dispinfo.hdr.idFrom = pEditor->GetDlgCtrlID();
  dispinfo.hdr.code = (UINT)GN_ENDEDIT;
  dispinfo.item.mask = GVIF_TEXT | GVIF_PARAM;
  dispinfo.item.row = row;
  dispinfo.item.col = col;
  dispinfo.item.szText = text;
  // The ending key travels in lParam and a combo's chosen index in iImage, with -1 from the other
  // editors. OnEndInPlaceEdit reads the key to decide where to go next.
  dispinfo.item.lParam = (LPARAM)key;
  dispinfo.item.iImage = index;
  // Sent, not posted: the record lives on this stack and the grid must be done with it before the
  // function returns.
  if (CWnd* pOwner = pEditor->GetOwner()) pOwner->SendMessage(WM_NOTIFY, dispinfo.hdr.idFrom, (LPARAM)&dispinfo);
}

}  // namespace

// ------------------------------------------------------------------ the grid's side

void CGridCtrl::SetFocusEditCell(int nRow, int nCol) {
  // Moves the focus and tells the parent an edit begins, but opens no editor.
  SetFocusCell(nRow, nCol);
  SendMessageToParent(nRow, nCol, GN_BEGINEDIT);
}

// Scrolls the cell into view first, because the editor is placed on the rectangle measured
// afterwards. An invalid, read-only or hidden cell opens nothing.
void CGridCtrl::OnEditCell(int nRow, int nCol, UINT nChar) {
  EnsureVisible(nRow, nCol);
  CCellID cell(nRow, nCol);
  if (!IsValid(cell) || !IsCellEditable(nRow, nCol) || !IsCellVisible(nRow, nCol)) return;
  CRect rect;
  if (!GetCellRect(cell, rect)) return;
  // Sent before the text is read and the editor is made, so the parent can still change the cell's
  // text, the edit mode or the templates for this cell.
  SendMessageToParent(nRow, nCol, GN_BEGINEDIT);
  GV_ITEM item;
  item.mask = GVIF_TEXT | GVIF_FORMAT;
  item.row = nRow;
  item.col = nCol;
  if (!GetItem(&item)) return;
  DWORD dwStyle = ES_LEFT;
  if (item.nFormat & DT_RIGHT)
    dwStyle = ES_RIGHT;
  else if (item.nFormat & DT_CENTER)
    dwStyle = ES_CENTER;
  CreateInPlaceEditControl(rect, dwStyle, IDC_INPLACE_EDITOR, nRow, nCol, item.szText, (int)nChar);
}

void CGridCtrl::CreateInPlaceEditControl(CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol, LPCTSTR szText,
                                         int nChar) {
  // The editors are created without keeping a pointer: each one deletes itself when its window is
  // gone. The combo and date modes open nothing without their template.
  switch (m_nEditMode) {
    case 0:
      new CInPlaceTextEdit(this, rect, dwStyle, nID, nRow, nCol, szText, nChar);
      break;
    case 1:
      if (m_pTemplateCombo) new CInPlaceComboEdit(this, rect, dwStyle, nID, nRow, nCol, szText, nChar, m_pTemplateCombo);
      break;
    case 2:
      if (m_pTemplateDate)
        new CInPlaceDateEdit(this, rect, dwStyle, nID, nRow, nCol, szText, nChar, m_pTemplateDate, m_strDateFormat);
      break;
    case 3:
      new CInPlaceRealEdit(this, rect, dwStyle, nID, nRow, nCol, szText, nChar, m_bRealNegative, m_bRealFillDown,
                           m_strRealFormat);
      break;
    case 4: {
      // No editor: the cell steps to the template's item after its current selection.
      if (!m_pTemplateCombo || m_pTemplateCombo->GetCount() <= 0) break;
      // With three items, a selection of 2 becomes 3 and wraps to 0; no selection, -1, also gives
      // 0. The template's own selection is not moved here, so the next step depends on the owner
      // updating it.
      int i = m_pTemplateCombo->GetCurSel() + 1;
      if (i >= m_pTemplateCombo->GetCount()) i = 0;
      CString text;
      m_pTemplateCombo->GetLBText(i, text);
      SetItemText(nRow, nCol, text);
      RedrawColumn(nCol);
      break;
    }
    default:
      break;
  }
}

void CGridCtrl::OnEndEditCell(int nRow, int nCol, CString str) {
  // Leaving a cell with its text unchanged does not mark it as modified.
  if (strcmp(str.GetString(), GetItemText(nRow, nCol).GetString()) != 0) {
    SetModified(TRUE, nRow, nCol);
    SetItemText(nRow, nCol, str);
  }
}

BOOL CGridCtrl::OnEndInPlaceEdit(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  // Runs while the old editor is still handling its loss of focus. The text is stored before the
  // parent gets GN_ENDEDIT, so the parent reads the new value.
  if (!GetSafeHwnd()) return TRUE;
  auto* pDispInfo = reinterpret_cast<GV_DISPINFO*>(pNMHDR);
  GV_ITEM* pItem = &pDispInfo->item;
  OnEndEditCell(pItem->row, pItem->col, pItem->szText);
  InvalidateCellRect(CCellID(pItem->row, pItem->col));
  SendMessageToParent(pItem->row, pItem->col, GN_ENDEDIT);
  UINT key = (UINT)pItem->lParam;
  if (key == '*') {
    // Fill-down: the next row of the column gets the same value, as an edit of that cell.
    if (pItem->row < m_nRows - 1) FillDown(pItem->row, pItem->col);
    key = VK_DOWN;
  }
  // The range covers Page Up, Page Down, End, Home and the arrows. The key moves the focus cell,
  // then an editor opens on the cell that is now current. Another value, such as Escape or the
  // date editor's 0, ends the editing here.
  if (key == VK_TAB || (key >= VK_PRIOR && key <= VK_DOWN)) {
    OnKeyDown(key, 0, 0);
    OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, key);
  }
  return TRUE;
}

BOOL CGridCtrl::OnSelchangeInPlaceEdit(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
  auto* pDispInfo = reinterpret_cast<GV_DISPINFO*>(pNMHDR);
  SendMessageToParent(pDispInfo->item.row, pDispInfo->item.col, GN_COMBOSELCHANGE);
  *pResult = 0;
  return TRUE;
}

// ------------------------------------------------------------------ text editor

BEGIN_MESSAGE_MAP(CInPlaceTextEdit, CEdit)
ON_WM_KILLFOCUS()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CInPlaceTextEdit::CInPlaceTextEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
                                   CString sInitText, UINT)
    : m_nRow(nRow), m_nColumn(nColumn), m_sInitText(sInitText), m_Rect(rect) {
  // The grid's font is set before the text, and the caret goes to the start with nothing selected.
  // The initial text is kept so that Escape can bring it back.
  if (!Create(dwStyle | WS_BORDER | WS_VISIBLE | WS_CHILD | ES_AUTOHSCROLL, rect, pParent, nID)) return;
  SetFont(pParent->GetFont());
  SetWindowText(sInitText);
  SetFocus();
  SetSel(0, 0);
}

// The last call a window gets, so the object frees itself here. It must have been made with new,
// and nothing may use it afterwards.
void CInPlaceTextEdit::PostNcDestroy() {
  CEdit::PostNcDestroy();
  delete this;
}

// Drops characters typed with Alt before they are dispatched, so they neither reach a menu nor
// beep.
BOOL CInPlaceTextEdit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_SYSCHAR) return TRUE;
  return CEdit::PreTranslateMessage(pMsg);
}

// Asks for every key, so that in a dialog Tab, Enter and the arrows come to OnKeyDown instead of
// moving between controls.
UINT CInPlaceTextEdit::OnGetDlgCode() {
  return DLGC_WANTALLKEYS;
}

void CInPlaceTextEdit::EndEdit() {
  // Giving the focus back to the grid triggers OnKillFocus, which sends the text. m_nLastChar must
  // therefore be set before this call.
  GetParent()->SetFocus();
}

// Plain Left and Right stay with the edit field and move the caret; with Ctrl they end the edit
// and move to the neighbouring cell. Tab is turned into Right and Shift+Tab into Left, and Enter
// goes down.
void CInPlaceTextEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  bool ctrl = Held(VK_CONTROL);
  if ((nChar == VK_PRIOR || nChar == VK_NEXT || nChar == VK_DOWN || nChar == VK_UP || nChar == VK_RIGHT ||
       nChar == VK_LEFT) &&
      ctrl) {
    m_nLastChar = nChar;
    EndEdit();
    return;
  }
  switch (nChar) {
    case VK_UP:
      m_nLastChar = VK_UP;
      EndEdit();
      return;
    case VK_RETURN:
    case VK_DOWN:
      m_nLastChar = VK_DOWN;
      EndEdit();
      return;
    case VK_TAB:
      m_nLastChar = Held(VK_SHIFT) ? VK_LEFT : VK_RIGHT;
      EndEdit();
      return;
    default:
      CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
  }
}

void CInPlaceTextEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Tab and Enter ended the edit on their key-down; their characters may reach the next editor
  // and must not end it too.
  if (nChar == VK_TAB || nChar == VK_RETURN) return;
  if (nChar == VK_ESCAPE) {
    // With the first text back in place, the grid finds no difference and leaves the cell
    // unmodified.
    SetWindowText(m_sInitText);
    m_nLastChar = nChar;
    EndEdit();
    return;
  }
  CEdit::OnChar(nChar, nRepCnt, nFlags);
  // Widen to the text when it no longer fits.
  CString str;
  GetWindowText(str);
  CWindowDC dc(this);
  // A fresh DC has the system font, so the editor's own is selected to measure what is really
  // shown.
  CFont* pOld = dc.SelectObject(GetFont());
  CSize size = dc.GetTextExtent(str + "  ");
  dc.SelectObject(pOld);
  CRect parentRect;
  GetParent()->GetClientRect(parentRect);
  if (size.cx > m_Rect.Width()) {
    // The editor only grows, and not past the grid's right edge: at left 100 and width 60, a text
    // of 90 moves the right edge to 190, or to 180 if the grid ends there.
    m_Rect.right = std::min((int)parentRect.right, (int)(m_Rect.left + size.cx));
    MoveWindow(m_Rect);
  }
}

void CInPlaceTextEdit::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  if (!GetSafeHwnd()) return;
  CString str;
  GetWindowText(str);
  // The record goes once: closing follows on the posted message.
  ShowWindow(SW_HIDE);
  // The grid may open the next editor before this returns, which is why this one is hidden first.
  // The close is posted because the key handler that ended the edit may still be running on this
  // object.
  SendEnd(this, m_nRow, m_nColumn, str, m_nLastChar);
  PostMessage(WM_CLOSE, 0, 0);
}

// ------------------------------------------------------------------ real-number editor

BEGIN_MESSAGE_MAP(CInPlaceRealEdit, CEditReal)
ON_WM_KILLFOCUS()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CInPlaceRealEdit::CInPlaceRealEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
                                   CString sInitText, UINT, int bNegative, int bFillDown, CString format)
    : m_nRow(nRow), m_nColumn(nColumn), m_sInitText(sInitText), m_Rect(rect), m_bFillDown(bFillDown == 1) {
  m_bNegative = bNegative == 1;
  if (!Create(dwStyle | WS_BORDER | WS_VISIBLE | WS_CHILD | ES_AUTOHSCROLL, rect, pParent, nID)) return;
  SetFont(pParent->GetFont());
  int w, d;
  // A format that ValidForm rejects is replaced by 10.3, and the second call reads width and
  // decimals from the one finally used.
  if (ValidForm(format, &w, &d) != 0) format = "10.3";
  m_strFormat = format;
  SetFormat(format);
  ValidForm(format, &w, &d);
  CString conv, text;
  // Builds the format in two steps: width 10 and 3 decimals give "%10.3f", and "2.5" then becomes
  // "2.500" once the leading blanks are trimmed.
  conv.Format("%%%d.%df", w, d);
  text.Format(conv, atof(sInitText));
  text.TrimLeft();
  // Matches only when the format has no decimals, as zero otherwise reads like "0.000". The field
  // then starts empty, and OnKillFocus turns an empty field back into zero.
  if (text == "0") text.Empty();
  // A value wider than the format is shown whole: cutting it would store a different number.
  if (text.GetLength() > m_nWidth) SendMessage(EM_LIMITTEXT, (WPARAM)(text.GetLength() + 1));
  m_strLast = text;
  m_bCheck = 0;
  SetWindowText(text);
  m_bCheck = 1;
  SetFocus();
  // The whole value is selected: typing replaces it, so a column is typed in one run.
  SetSel(0, -1);
}

void CInPlaceRealEdit::PostNcDestroy() {
  CEditReal::PostNcDestroy();
  delete this;
}

BOOL CInPlaceRealEdit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_SYSCHAR) return TRUE;
  return CEditReal::PreTranslateMessage(pMsg);
}

UINT CInPlaceRealEdit::OnGetDlgCode() {
  return DLGC_WANTALLKEYS;
}

void CInPlaceRealEdit::EndEdit() {
  GetParent()->SetFocus();
}

void CInPlaceRealEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  switch (nChar) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_DOWN:
    case VK_UP:
      m_nLastChar = nChar;
      EndEdit();
      return;
    case VK_RETURN:
      m_nLastChar = VK_DOWN;
      EndEdit();
      return;
    case VK_TAB:
      m_nLastChar = Held(VK_SHIFT) ? VK_LEFT : VK_RIGHT;
      EndEdit();
      return;
    case VK_CONTROL:
      // Ctrl on its own ends the edit. The values with the 0x100 bit, which Windows sets for the
      // right-hand Ctrl, go right and those without it go left.
      if (nFlags == 0x11D || nFlags == 0x411D || nFlags == 0x91D)
        m_nLastChar = VK_RIGHT;
      else if (nFlags == 0x1D || nFlags == 0x401D || nFlags == 0x81D)
        m_nLastChar = VK_LEFT;
      EndEdit();
      return;
    default:
      CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
  }
}

void CInPlaceRealEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The asterisk never enters the number. If fill-down is on, it ends the edit and the grid copies
  // the value to the next row.
  if (nChar == '*') {
    if (m_bFillDown) {
      m_nLastChar = '*';
      EndEdit();
    }
    return;
  }
  if (nChar == VK_TAB || nChar == VK_RETURN || nChar == VK_ESCAPE) return;
  CEditReal::OnChar(nChar, nRepCnt, nFlags);
}

void CInPlaceRealEdit::OnKillFocus(CWnd* pNewWnd) {
  CEditReal::OnKillFocus(pNewWnd);
  if (!GetSafeHwnd()) return;
  CString str;
  GetWindowText(str);
  str.TrimLeft();
  // An empty field is stored as zero in the cell's format, so 10.3 gives "0.000".
  if (str.IsEmpty()) {
    int w, d;
    ValidForm(m_strFormat, &w, &d);
    CString conv;
    conv.Format("%%%d.%df", w, d);
    str.Format(conv, 0.0);
    str.TrimLeft();
  }
  ShowWindow(SW_HIDE);
  SendEnd(this, m_nRow, m_nColumn, str, m_nLastChar);
  PostMessage(WM_CLOSE, 0, 0);
}

// ------------------------------------------------------------------ combo editor

BEGIN_MESSAGE_MAP(CInPlaceComboEdit, CComboBox)
ON_WM_KILLFOCUS()
ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

CInPlaceComboEdit::CInPlaceComboEdit(CWnd* pParent, CRect& rect, DWORD, UINT nID, int nRow, int nColumn,
                                     CString sInitText, UINT nFirstChar, CComboBox* pTemplate)
    : m_nRow(nRow), m_nColumn(nColumn), m_sInitText(sInitText), m_bExitOnArrows(nFirstChar != VK_LBUTTON),
      m_Rect(rect) {
  int count = pTemplate->GetCount();
  // A combo's height at creation includes its dropped list. Two items still get room for 4 rows
  // and fifty get 20; with a 20-pixel cell, two items add 80 pixels.
  int rows = std::clamp(count, 4, 20);
  CRect dropRect = rect;
  dropRect.bottom += rect.Height() * rows;
  // The low 16 bits hold the control's own styles, so the editor behaves like the template while
  // the window styles are set here.
  DWORD style = (pTemplate->GetStyle() & 0xFFFF) | WS_CHILD | WS_VISIBLE | WS_BORDER;
  if (!Create(style, dropRect, pParent, nID)) return;
  SetFont(pParent->GetFont());
  for (int i = 0; i < count; i++) {
    CString item;
    pTemplate->GetLBText(i, item);
    AddString(item);
  }
  SetCurSel(pTemplate->GetCurSel());
  SetFocus();
}

void CInPlaceComboEdit::PostNcDestroy() {
  CComboBox::PostNcDestroy();
  delete this;
}

void CInPlaceComboEdit::OnSelChange() {
  GV_DISPINFO dispinfo{};
  dispinfo.hdr.hwndFrom = GetSafeHwnd();
  dispinfo.hdr.idFrom = GetDlgCtrlID();
  dispinfo.hdr.code = (UINT)GN_COMBOSELCHANGE;
  dispinfo.item.mask = GVIF_TEXT | GVIF_PARAM;
  dispinfo.item.row = m_nRow;
  // Here the column field carries the index of the chosen item, not a column. The grid passes it
  // on to the parent unchanged.
  dispinfo.item.col = GetCurSel();
  if (CWnd* pOwner = GetOwner()) pOwner->SendMessage(WM_NOTIFY, dispinfo.hdr.idFrom, (LPARAM)&dispinfo);
}

void CInPlaceComboEdit::OnKillFocus(CWnd* pNewWnd) {
  CComboBox::OnKillFocus(pNewWnd);
  if (!GetSafeHwnd()) return;
  // The window text: the chosen item's text, or in a combo with an edit field what was typed there.
  CString str;
  GetWindowText(str);
  // Read while the combo still exists; it is -1 when the text matches no chosen item.
  const int sel = GetCurSel();
  ShowWindow(SW_HIDE);
  // The chosen item goes apart from the ending key: an index is never taken for a key.
  SendEnd(this, m_nRow, m_nColumn, str, m_nLastChar, sel);
  PostMessage(WM_CLOSE, 0, 0);
}

// ------------------------------------------------------------------ date editor

BEGIN_MESSAGE_MAP(CInPlaceDateEdit, CDateTimeCtrl)
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CInPlaceDateEdit::CInPlaceDateEdit(CWnd* pParent, CRect& rect, DWORD, UINT nID, int nRow, int nColumn,
                                   CString sInitText, UINT, CDateTimeCtrl* pTemplate, CString format)
    : m_nRow(nRow), m_nColumn(nColumn), m_sInitText(sInitText), m_Rect(rect) {
  DWORD style = (pTemplate->GetStyle() & 0xFFFF) | WS_CHILD | WS_VISIBLE | WS_BORDER;
  if (!Create(style, rect, pParent, nID)) return;
  SetFont(pParent->GetFont());
  SYSTEMTIME t{};
  // The starting date comes from the template, not from the cell's text, so the owner must set it
  // before the editor opens. A template with no date leaves the control's own default.
  if (pTemplate->GetTime(&t) == GDT_VALID) SetTime(&t);
  if (!format.IsEmpty()) SetFormat(format);
  // The template's allowed range, limit by limit.
  SYSTEMTIME range[2]{};
  WPARAM limits = pTemplate->GetRange(range);
  // The flags returned by GetRange say which limits exist, so a range open at one end stays open
  // here too.
  if (limits) SendMessage(DTM_SETRANGE, limits, (LPARAM)range);
  SetFocus();
}

void CInPlaceDateEdit::PostNcDestroy() {
  CDateTimeCtrl::PostNcDestroy();
  delete this;
}

void CInPlaceDateEdit::OnKillFocus(CWnd* pNewWnd) {
  CDateTimeCtrl::OnKillFocus(pNewWnd);
  if (!GetSafeHwnd()) return;
  CString str;
  // The text is taken as the control displays it, so the date format decides what the cell stores.
  // The key sent is 0, so no next cell is opened.
  GetWindowText(str);
  ShowWindow(SW_HIDE);
  SendEnd(this, m_nRow, m_nColumn, str, 0);
  PostMessage(WM_CLOSE, 0, 0);
}

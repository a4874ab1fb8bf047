// The standard controls: each class is a thin CWnd over the control's messages, so that the
// system's code may call the member functions or send the messages itself.
#pragma once

#include "core/CString.h"
#include "ui/CWnd.h"
#include "ui/Gdi.h"

// Wraps the standard window controls in classes whose small members pack their arguments into one
// control message and cast the result back. The state lives in the control and not in the object;
// the check style of the check list and the images of the bitmap button are the exceptions. A
// window must therefore exist, made by Create or attached by subclassing, before the message
// members have something to talk to. Buttons, lists and combo boxes also declare OnChildNotify for
// what the control tells its parent, beside the DrawItem and MeasureItem members that derived
// classes override to draw rows or faces themselves.
class CImageList;

// Private messages of the check list box.
#define LB_ULM_SETCHECK 0x01F0
// The item index travels in wParam for both private messages; the set message carries the new
// state in lParam and the get message returns it. CCheckListBox::SetCheck and GetCheck send them,
// so the two numbers must stay apart from the LB_ messages a list box already understands.
#define LB_ULM_GETCHECK 0x01F1

// Tab control items.
#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_PARAM 0x0008
// The mask decides which fields take part: TCIF_TEXT for the text, TCIF_IMAGE for the image index
// and TCIF_PARAM for the data value. Set it before both GetItem and SetItem, since a field without
// its bit is neither read nor filled in.
struct TCITEM {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPTSTR pszText;
  // The size of the buffer at pszText in characters, terminator included, when a text is fetched;
  // it plays no part when a text is set.
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
#define TCM_GETITEM (TCM_FIRST + 5)
#define TCM_SETITEM (TCM_FIRST + 6)

class ULM_EXPORT CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

 public:
  // The default id 0xffff is the customary one for labels that are not looked up by id, so several
  // statics may share it. Pass a distinct id when the parent must find this control again.
  BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);
  // The result is the icon shown before, or null. Setting an image does not free the old one, so a
  // caller that owns the previous handle has to release it itself.
  HICON SetIcon(HICON hIcon) { return (HICON)SendMessage(STM_SETICON, (WPARAM)hIcon); }
  HICON GetIcon() const { return (HICON)::SendMessage(m_hWnd, STM_GETICON, 0, 0); }
  HBITMAP SetBitmap(HBITMAP hBitmap) {
    return (HBITMAP)SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap);
  }
};

class ULM_EXPORT CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

 public:
  BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCheck() const { return (int)::SendMessage(m_hWnd, BM_GETCHECK, 0, 0); }
  void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, (WPARAM)nCheck); }
  UINT GetState() const { return (UINT)::SendMessage(m_hWnd, BM_GETSTATE, 0, 0); }
  void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight); }
  // Button styles occupy the low word of the window style and the WS_ bits the high word, so the
  // mask leaves the button type and its flags, ready to be compared or handed to SetButtonStyle.
  UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
  HBITMAP SetBitmap(HBITMAP hBitmap) {
    return (HBITMAP)SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap);
  }
  // The image kind in wParam tells the control how to read the handle in lParam, so it has to
  // match: IMAGE_ICON here, IMAGE_BITMAP in SetBitmap.
  HICON SetIcon(HICON hIcon) { return (HICON)SendMessage(BM_SETIMAGE, IMAGE_ICON, (LPARAM)hIcon); }
  // The drawing hook of owner-drawn buttons: CBitmapButton overrides it to paint its pictures. The
  // structure names the context, the rectangle and the state to draw, so an override needs no
  // context of its own.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A push button that shows bitmaps of the resource libraries: the up image, and optionally the
// pressed, focused and disabled ones. The button is owner-drawn (BS_OWNERDRAW) and draws itself.
class ULM_EXPORT CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)

 public:
  // The up image is the one required argument; the other three default to null here and to 0 in
  // the overload by number, which stand for "no such image".
  BOOL LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel = nullptr,
                   LPCTSTR lpszBitmapResourceFocus = nullptr, LPCTSTR lpszBitmapResourceDisabled = nullptr);
  BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                   UINT nIDBitmapResourceDisabled = 0);
  // Subclasses the dialog's button and loads the bitmaps its text names ("NAME" gives NAMEU, NAMED,
  // NAMEF and NAMEX), then takes the up image's size.
  BOOL AutoLoad(UINT nID, CWnd* pParent);
  // Takes its size from the up image, so it belongs after LoadBitmaps; AutoLoad follows the same
  // order.
  void SizeToContent();
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

  // The images are members held by value, so they last as long as the button does and need no
  // release by the caller.
  CBitmap m_bitmap;
  CBitmap m_bitmapSel;
  CBitmap m_bitmapFocus;
  CBitmap m_bitmapDisabled;

 protected:
  void PreSubclassWindow() override;

 private:
  void ShowImages();
};

// Icons of the resource libraries (IDI_* numbers with a null instance give the standard ones).
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_WINLOGO MAKEINTRESOURCE(32517)
// The last three names are aliases, so they cannot be told apart from the icons they stand for:
// IDI_WARNING and IDI_EXCLAMATION are both number 32515. A switch that lists both would not
// compile.
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK
ULM_EXPORT HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName);
ULM_EXPORT BOOL DestroyIcon(HICON hIcon);
// The size of an icon's picture in pixels (FALSE for a handle that is no icon).
ULM_EXPORT BOOL GetIconSize(HICON hIcon, SIZE* pSize);

class ULM_EXPORT CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // By the rule of EM_LIMITTEXT a count of 0, the default here, does not forbid input but sets the
  // limit to the largest the control supports.
  void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, (WPARAM)nChars); }
  void SetLimitText(UINT nMax) { SendMessage(EM_LIMITTEXT, nMax); }
  UINT GetLimitText() const { return (UINT)::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0); }
  // Both ends come back in one DWORD, the start in the low word and the end in the high word, so
  // positions above 65535 do not fit. The overload with two int references has no such bound.
  DWORD GetSel() const { return (DWORD)::SendMessage(m_hWnd, EM_GETSEL, 0, 0); }
  void GetSel(int& nStartChar, int& nEndChar) const {
    ::SendMessage(m_hWnd, EM_GETSEL, (WPARAM)&nStartChar, (LPARAM)&nEndChar);
  }
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE) {
    // Each half is read as a signed 16-bit number, so that 0xFFFF arrives as -1. For example
    // 0xFFFF0000 gives start 0 and end -1, which selects the whole text. Positions above 32767
    // would turn negative (40000 becomes -25536) and need the overload with two ints.
    SendMessage(EM_SETSEL, (WPARAM)(short)LOWORD(dwSelection), (LPARAM)(short)HIWORD(dwSelection));
    if (!bNoScroll) SendMessage(EM_SCROLLCARET);
  }
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE) {
    SendMessage(EM_SETSEL, (WPARAM)nStartChar, (LPARAM)nEndChar);
    // Setting a selection does not bring it into view, so the caret is scrolled to in a second
    // message. With bNoScroll the text stays where it is, which suits code that restores a
    // selection unseen.
    if (!bNoScroll) SendMessage(EM_SCROLLCARET);
  }
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE) {
    SendMessage(EM_REPLACESEL, bCanUndo, (LPARAM)lpszNewText);
  }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return (BOOL)SendMessage(EM_SETREADONLY, bReadOnly); }
  // The character goes through unsigned char first: where char is signed, a mask character such as
  // 0xB7 would otherwise be sign-extended and reach the control as a huge value instead of 0xB7.
  void SetPasswordChar(TCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, (WPARAM)(unsigned char)ch); }
  BOOL GetModify() const { return (BOOL)::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0); }
  void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, bModified); }
  BOOL CanUndo() const { return (BOOL)::SendMessage(m_hWnd, EM_CANUNDO, 0, 0); }
  BOOL Undo() { return (BOOL)SendMessage(EM_UNDO); }
  void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
  int GetLineCount() const { return (int)::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0); }
  // Gives the index of the first character of a line; -1, the default, means the line that holds
  // the caret.
  int LineIndex(int nLine = -1) const { return (int)::SendMessage(m_hWnd, EM_LINEINDEX, (WPARAM)nLine, 0); }
  int LineLength(int nLine = -1) const { return (int)::SendMessage(m_hWnd, EM_LINELENGTH, (WPARAM)nLine, 0); }
  int LineFromChar(int nIndex = -1) const {
    return (int)::SendMessage(m_hWnd, EM_LINEFROMCHAR, (WPARAM)nIndex, 0);
  }
  int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
  // The message takes its arguments the other way round from this member: characters in wParam,
  // lines in lParam.
  void LineScroll(int nLines, int nChars = 0) { SendMessage(EM_LINESCROLL, (WPARAM)nChars, (LPARAM)nLines); }
  void Cut() { SendMessage(WM_CUT); }
  void Copy() { SendMessage(WM_COPY); }
  void Paste() { SendMessage(WM_PASTE); }
  void Clear() { SendMessage(WM_CLEAR); }
};

class ULM_EXPORT CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCount() const { return (int)::SendMessage(m_hWnd, CB_GETCOUNT, 0, 0); }
  int GetCurSel() const { return (int)::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0); }
  // An index of -1 clears the selection, and the message then returns -1 as well, so that result
  // alone does not show a failure.
  int SetCurSel(int nSelect) { return (int)SendMessage(CB_SETCURSEL, (WPARAM)nSelect); }
  int AddString(LPCTSTR lpszString) { return (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)lpszString); }
  int InsertString(int nIndex, LPCTSTR lpszString) {
    return (int)SendMessage(CB_INSERTSTRING, (WPARAM)nIndex, (LPARAM)lpszString);
  }
  int DeleteString(UINT nIndex) { return (int)SendMessage(CB_DELETESTRING, nIndex); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  // The message carries no buffer size: the buffer must hold GetLBTextLen(nIndex) characters and
  // the terminator. The CString overload spares the caller this arithmetic.
  int GetLBText(int nIndex, LPTSTR lpszText) const {
    return (int)::SendMessage(m_hWnd, CB_GETLBTEXT, (WPARAM)nIndex, (LPARAM)lpszText);
  }
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const {
    return (int)::SendMessage(m_hWnd, CB_GETLBTEXTLEN, (WPARAM)nIndex, 0);
  }
  // The search begins after nStartAfter and wraps round, so -1 searches from the first item. This
  // one matches beginnings; FindStringExact wants the whole string.
  int FindString(int nStartAfter, LPCTSTR lpszString) const {
    return (int)::SendMessage(m_hWnd, CB_FINDSTRING, (WPARAM)nStartAfter, (LPARAM)lpszString);
  }
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return (int)::SendMessage(m_hWnd, CB_FINDSTRINGEXACT, (WPARAM)nIndexStart, (LPARAM)lpszFind);
  }
  int SelectString(int nStartAfter, LPCTSTR lpszString) {
    return (int)SendMessage(CB_SELECTSTRING, (WPARAM)nStartAfter, (LPARAM)lpszString);
  }
  DWORD_PTR GetItemData(int nIndex) const {
    return (DWORD_PTR)::SendMessage(m_hWnd, CB_GETITEMDATA, (WPARAM)nIndex, 0);
  }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return (int)SendMessage(CB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)dwItemData);
  }
  // A failed query yields the message's error value -1, which as a pointer is not null. Check the
  // index first instead of testing the result for null.
  void* GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
  int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, (DWORD_PTR)pData); }
  void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, bShowIt); }
  BOOL GetDroppedState() const { return (BOOL)::SendMessage(m_hWnd, CB_GETDROPPEDSTATE, 0, 0); }
  BOOL LimitText(int nMaxChars) { return (BOOL)SendMessage(CB_LIMITTEXT, (WPARAM)nMaxChars); }
  DWORD GetEditSel() const { return (DWORD)::SendMessage(m_hWnd, CB_GETEDITSEL, 0, 0); }
  BOOL SetEditSel(int nStartChar, int nEndChar) {
    // Both positions share one 32-bit value, 16 bits each. A call with 0 and -1 sends 0xFFFF0000,
    // the form that selects the whole edit text.
    return (BOOL)SendMessage(CB_SETEDITSEL, 0, MAKELONG(nStartChar, nEndChar));
  }
  // Index -1 addresses the selection field and an index from 0 the rows of the list, so an
  // owner-drawn combo box may need two calls to look even.
  int SetItemHeight(int nIndex, UINT cyItemHeight) {
    return (int)SendMessage(CB_SETITEMHEIGHT, (WPARAM)nIndex, (LPARAM)cyItemHeight);
  }
  int GetItemHeight(int nIndex) const {
    return (int)::SendMessage(m_hWnd, CB_GETITEMHEIGHT, (WPARAM)nIndex, 0);
  }
  int SetDroppedWidth(UINT nWidth) { return (int)SendMessage(CB_SETDROPPEDWIDTH, nWidth); }
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  // Row heights are asked for here and rows painted in DrawItem; an owner-drawn combo box needs
  // both to agree on the height.
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class ULM_EXPORT CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCount() const { return (int)::SendMessage(m_hWnd, LB_GETCOUNT, 0, 0); }
  int GetCurSel() const { return (int)::SendMessage(m_hWnd, LB_GETCURSEL, 0, 0); }
  int SetCurSel(int nSelect) { return (int)SendMessage(LB_SETCURSEL, (WPARAM)nSelect); }
  int GetSel(int nIndex) const { return (int)::SendMessage(m_hWnd, LB_GETSEL, (WPARAM)nIndex, 0); }
  // The arguments change places: the flag goes in wParam and the index in lParam. An index of -1
  // applies the flag to the whole list, as LB_SETSEL defines it.
  int SetSel(int nIndex, BOOL bSelect = TRUE) { return (int)SendMessage(LB_SETSEL, bSelect, nIndex); }
  int GetSelCount() const { return (int)::SendMessage(m_hWnd, LB_GETSELCOUNT, 0, 0); }
  // nMaxItems is the capacity of rgIndex in ints, not in bytes; GetSelCount gives the number
  // needed.
  int GetSelItems(int nMaxItems, LPINT rgIndex) const {
    return (int)::SendMessage(m_hWnd, LB_GETSELITEMS, (WPARAM)nMaxItems, (LPARAM)rgIndex);
  }
  int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
    // First and last index are packed as 16 bits each, so both must stay below 65536: an index of
    // 70000 would arrive as 4464.
    return (int)SendMessage(LB_SELITEMRANGE, bSelect, MAKELONG(nFirstItem, nLastItem));
  }
  int AddString(LPCTSTR lpszItem) { return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)lpszItem); }
  int InsertString(int nIndex, LPCTSTR lpszItem) {
    return (int)SendMessage(LB_INSERTSTRING, (WPARAM)nIndex, (LPARAM)lpszItem);
  }
  int DeleteString(UINT nIndex) { return (int)SendMessage(LB_DELETESTRING, nIndex); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  // As with the combo box, the message is told no buffer size; provide GetTextLen(nIndex)
  // characters plus one.
  int GetText(int nIndex, LPTSTR lpszBuffer) const {
    return (int)::SendMessage(m_hWnd, LB_GETTEXT, (WPARAM)nIndex, (LPARAM)lpszBuffer);
  }
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const { return (int)::SendMessage(m_hWnd, LB_GETTEXTLEN, (WPARAM)nIndex, 0); }
  int FindString(int nStartAfter, LPCTSTR lpszItem) const {
    return (int)::SendMessage(m_hWnd, LB_FINDSTRING, (WPARAM)nStartAfter, (LPARAM)lpszItem);
  }
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return (int)::SendMessage(m_hWnd, LB_FINDSTRINGEXACT, (WPARAM)nIndexStart, (LPARAM)lpszFind);
  }
  int SelectString(int nStartAfter, LPCTSTR lpszItem) {
    return (int)SendMessage(LB_SELECTSTRING, (WPARAM)nStartAfter, (LPARAM)lpszItem);
  }
  DWORD_PTR GetItemData(int nIndex) const {
    return (DWORD_PTR)::SendMessage(m_hWnd, LB_GETITEMDATA, (WPARAM)nIndex, 0);
  }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return (int)SendMessage(LB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)dwItemData);
  }
  // The error value -1 turns into a pointer that is not null, so an invalid index is not caught by
  // a null test.
  void* GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
  int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, (DWORD_PTR)pData); }
  int GetTopIndex() const { return (int)::SendMessage(m_hWnd, LB_GETTOPINDEX, 0, 0); }
  int SetTopIndex(int nIndex) { return (int)SendMessage(LB_SETTOPINDEX, (WPARAM)nIndex); }
  int GetItemRect(int nIndex, LPRECT lpRect) const {
    return (int)::SendMessage(m_hWnd, LB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect);
  }
  int SetItemHeight(int nIndex, UINT cyItemHeight) {
    // The height travels in the low word with the high word zero, unlike the combo box, whose
    // message takes the whole value.
    return (int)SendMessage(LB_SETITEMHEIGHT, (WPARAM)nIndex, MAKELONG(cyItemHeight, 0));
  }
  int GetItemHeight(int nIndex) const {
    return (int)::SendMessage(m_hWnd, LB_GETITEMHEIGHT, (WPARAM)nIndex, 0);
  }
  int GetCaretIndex() const { return (int)::SendMessage(m_hWnd, LB_GETCARETINDEX, 0, 0); }
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) {
    return (int)SendMessage(LB_SETCARETINDEX, (WPARAM)nIndex, bScroll);
  }
  void SetHorizontalExtent(int cxExtent) { SendMessage(LB_SETHORIZONTALEXTENT, (WPARAM)cxExtent); }
  BOOL SetTabStops(int nTabStops, LPINT rgTabStops) {
    return (BOOL)SendMessage(LB_SETTABSTOPS, (WPARAM)nTabStops, (LPARAM)rgTabStops);
  }
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A list box whose items carry a check box.
class ULM_EXPORT CCheckListBox : public CListBox {
  DECLARE_DYNAMIC(CCheckListBox)

 public:
  // Stores the style and does nothing else: no message goes to the list and nothing is redrawn, so
  // choose it before the list is shown or repaint afterwards.
  void SetCheckStyle(UINT nStyle) { m_nStyle = nStyle; }
  UINT GetCheckStyle() const { return m_nStyle; }
  // The state is held by the list and not by this object, so code that sends LB_ULM_SETCHECK
  // itself and code that calls this member see the same checks.
  void SetCheck(int nIndex, int nCheck) { SendMessage(LB_ULM_SETCHECK, (WPARAM)nIndex, nCheck); }
  int GetCheck(int nIndex) const { return (int)::SendMessage(m_hWnd, LB_ULM_GETCHECK, (WPARAM)nIndex, 0); }
  void Enable(int nIndex, BOOL bEnabled = TRUE);
  BOOL IsEnabled(int nIndex) const;
  // The least row height that shows an item's text and its check box.
  int CalcMinimumItemHeight();
  // Owner-drawn rows: the list draws each check box, this draws the text beside it (for lists
  // with strings); a derived list may draw the rest of the row itself.
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  void PreSubclassWindow() override;
  // BS_AUTOCHECKBOX is what a list has until SetCheckStyle is called.
  UINT m_nStyle = BS_AUTOCHECKBOX;
};

class ULM_EXPORT CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetScrollPos() const { return (int)::SendMessage(m_hWnd, SBM_GETPOS, 0, 0); }
  int SetScrollPos(int nPos, BOOL bRedraw = TRUE) {
    return (int)SendMessage(SBM_SETPOS, (WPARAM)nPos, bRedraw);
  }
  // Both limits are written through the pointers by the message itself, which has no useful result
  // to test.
  void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const {
    ::SendMessage(m_hWnd, SBM_GETRANGE, (WPARAM)lpMinPos, (LPARAM)lpMaxPos);
  }
  void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) {
    SendMessage(SBM_SETRANGE, (WPARAM)nMinPos, (LPARAM)nMaxPos);
  }
  BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE) {
    return (BOOL)SendMessage(SBM_SETSCROLLINFO, bRedraw, (LPARAM)lpScrollInfo);
  }
  BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) {
    // The mask is written into the caller's structure, replacing what was there, so the pointer
    // must not be null. The other fields, cbSize among them, are left for the caller to fill in
    // beforehand.
    lpScrollInfo->fMask = nMask;
    return (BOOL)SendMessage(SBM_GETSCROLLINFO, 0, (LPARAM)lpScrollInfo);
  }
};

class ULM_EXPORT CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Both limits share one 32-bit value, which is why they are short: beyond -32768 to 32767 use
  // SetRange32, which sends two full ints.
  void SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
  void SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, (WPARAM)nLower, (LPARAM)nUpper); }
  void GetRange(int& nLower, int& nUpper);
  int GetPos() { return (int)SendMessage(PBM_GETPOS); }
  int SetPos(int nPos) { return (int)SendMessage(PBM_SETPOS, (WPARAM)nPos); }
  // Moves by a distance from the present position, while SetPos goes to an absolute one; StepIt
  // moves by the amount given to SetStep.
  int OffsetPos(int nPos) { return (int)SendMessage(PBM_DELTAPOS, (WPARAM)nPos); }
  int SetStep(int nStep) { return (int)SendMessage(PBM_SETSTEP, (WPARAM)nStep); }
  int StepIt() { return (int)SendMessage(PBM_STEPIT); }
};

class ULM_EXPORT CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The upper limit goes in the low word and the lower in the high word, the reverse of the
  // progress bar. SetRange(0, 100) sends 0x00000064; swapping the two would turn the arrows'
  // direction round.
  void SetRange(short nLower, short nUpper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower)); }
  void SetRange32(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, (WPARAM)nLower, (LPARAM)nUpper); }
  DWORD GetRange() const { return (DWORD)::SendMessage(m_hWnd, UDM_GETRANGE, 0, 0); }
  void GetRange(int& lower, int& upper) const;
  void GetRange32(int& lower, int& upper) const {
    ::SendMessage(m_hWnd, UDM_GETRANGE32, (WPARAM)&lower, (LPARAM)&upper);
  }
  // The old position comes back in the low word and is read as signed 16 bits, so a previous -5,
  // which travels as 0xFFFB, returns as -5 and not as 65531. Use SetPos32 for values outside that
  // range.
  int SetPos(int nPos) { return (int)(short)LOWORD(SendMessage(UDM_SETPOS, 0, MAKELPARAM(nPos, 0))); }
  int GetPos() const { return (int)::SendMessage(m_hWnd, UDM_GETPOS, 0, 0); }
  int SetPos32(int nPos) { return (int)SendMessage(UDM_SETPOS32, 0, (LPARAM)nPos); }
  // lpbError, when given, receives the control's error flag, which is the way to tell a real 0
  // from a position that could not be read.
  int GetPos32(LPBOOL lpbError = nullptr) const {
    return (int)::SendMessage(m_hWnd, UDM_GETPOS32, 0, (LPARAM)lpbError);
  }
  CWnd* SetBuddy(CWnd* pWndBuddy) {
    // The result is the previous buddy, turned from a handle into its CWnd object.
    return CWnd::FromHandle((HWND)SendMessage(UDM_SETBUDDY, (WPARAM)ulm_SafeHwnd(pWndBuddy)));
  }
  CWnd* GetBuddy() const { return CWnd::FromHandle((HWND)::SendMessage(m_hWnd, UDM_GETBUDDY, 0, 0)); }
  int SetBase(int nBase) { return (int)SendMessage(UDM_SETBASE, (WPARAM)nBase); }
  // Presses the up (TRUE) or down arrow as a click would.
  void ClickArrow(BOOL bUp);
};

class ULM_EXPORT CSliderCtrl : public CWnd {
  DECLARE_DYNAMIC(CSliderCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetPos() const { return (int)::SendMessage(m_hWnd, TBM_GETPOS, 0, 0); }
  // The TRUE in wParam asks for the thumb to be redrawn at its new place; the range members leave
  // that to the caller and default to no redraw.
  void SetPos(int nPos) { SendMessage(TBM_SETPOS, TRUE, (LPARAM)nPos); }
  void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE) {
    // Minimum and maximum are cut to 16 bits each: a maximum of 100000 would arrive as 34464.
    // SetRangeMin and SetRangeMax send the full int and suit larger ranges.
    SendMessage(TBM_SETRANGE, bRedraw, MAKELPARAM(nMin, nMax));
  }
  void SetRangeMin(int nMin, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMIN, bRedraw, (LPARAM)nMin); }
  void SetRangeMax(int nMax, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMAX, bRedraw, (LPARAM)nMax); }
  int GetRangeMin() const { return (int)::SendMessage(m_hWnd, TBM_GETRANGEMIN, 0, 0); }
  int GetRangeMax() const { return (int)::SendMessage(m_hWnd, TBM_GETRANGEMAX, 0, 0); }
  void GetRange(int& nMin, int& nMax) const {
    nMin = GetRangeMin();
    nMax = GetRangeMax();
  }
  void SetTicFreq(int nFreq) { SendMessage(TBM_SETTICFREQ, (WPARAM)nFreq); }
  int SetPageSize(int nSize) { return (int)SendMessage(TBM_SETPAGESIZE, 0, (LPARAM)nSize); }
  int SetLineSize(int nSize) { return (int)SendMessage(TBM_SETLINESIZE, 0, (LPARAM)nSize); }
  // The thumb and the channel in client coordinates (the channel is where the thumb's centre runs).
  void GetThumbRect(LPRECT lprc) const { ::SendMessage(m_hWnd, TBM_GETTHUMBRECT, 0, (LPARAM)lprc); }
  // Widths or heights measured here are in pixels of the control, so a tick or a label is placed
  // from the channel and not from the client edge.
  void GetChannelRect(LPRECT lprc) const { ::SendMessage(m_hWnd, TBM_GETCHANNELRECT, 0, (LPARAM)lprc); }
};

class ULM_EXPORT CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetItemCount() const { return (int)::SendMessage(m_hWnd, TCM_GETITEMCOUNT, 0, 0); }
  LONG InsertItem(int nItem, LPCTSTR lpszItem);
  // Returns the index the tab got, or -1 on failure; this form can carry an image and a data
  // value, the text form above just a label.
  LONG InsertItem(int nItem, TCITEM* pTabCtrlItem) {
    return (LONG)SendMessage(TCM_INSERTITEM, (WPARAM)nItem, (LPARAM)pTabCtrlItem);
  }
  BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const {
    return (BOOL)::SendMessage(m_hWnd, TCM_GETITEM, (WPARAM)nItem, (LPARAM)pTabCtrlItem);
  }
  BOOL SetItem(int nItem, TCITEM* pTabCtrlItem) {
    return (BOOL)SendMessage(TCM_SETITEM, (WPARAM)nItem, (LPARAM)pTabCtrlItem);
  }
  BOOL DeleteItem(int nItem) { return (BOOL)SendMessage(TCM_DELETEITEM, (WPARAM)nItem); }
  BOOL DeleteAllItems() { return (BOOL)SendMessage(TCM_DELETEALLITEMS); }
  int GetCurSel() const { return (int)::SendMessage(m_hWnd, TCM_GETCURSEL, 0, 0); }
  int SetCurSel(int nItem) { return (int)SendMessage(TCM_SETCURSEL, (WPARAM)nItem); }
};

class ULM_EXPORT CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetItemCount() const { return (int)::SendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0); }
  int InsertColumn(int nCol, const LVCOLUMN* pColumn) {
    return (int)SendMessage(LVM_INSERTCOLUMN, (WPARAM)nCol, (LPARAM)pColumn);
  }
  // The defaults of -1 for width and subitem stand for "not given"; columns that need other fields
  // go through the LVCOLUMN overload.
  int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                   int nSubItem = -1);
  BOOL DeleteColumn(int nCol) { return (BOOL)SendMessage(LVM_DELETECOLUMN, (WPARAM)nCol); }
  BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const {
    return (BOOL)::SendMessage(m_hWnd, LVM_GETCOLUMN, (WPARAM)nCol, (LPARAM)pColumn);
  }
  BOOL SetColumn(int nCol, const LVCOLUMN* pColumn) {
    return (BOOL)SendMessage(LVM_SETCOLUMN, (WPARAM)nCol, (LPARAM)pColumn);
  }
  int GetColumnWidth(int nCol) const {
    return (int)::SendMessage(m_hWnd, LVM_GETCOLUMNWIDTH, (WPARAM)nCol, 0);
  }
  BOOL SetColumnWidth(int nCol, int cx) {
    // The width occupies the low word, so a negative special width such as -1 reaches the control
    // as 0xFFFF and is read back there as a signed number.
    return (BOOL)SendMessage(LVM_SETCOLUMNWIDTH, (WPARAM)nCol, MAKELPARAM(cx, 0));
  }
  int InsertItem(const LVITEM* pItem) { return (int)SendMessage(LVM_INSERTITEM, 0, (LPARAM)pItem); }
  int InsertItem(int nItem, LPCTSTR lpszItem);
  int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
  // The mask names which of the remaining arguments count, so callers can pass zeros for those
  // they leave out.
  int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                 LPARAM lParam);
  BOOL DeleteItem(int nItem) { return (BOOL)SendMessage(LVM_DELETEITEM, (WPARAM)nItem); }
  BOOL DeleteAllItems() { return (BOOL)SendMessage(LVM_DELETEALLITEMS); }
  BOOL GetItem(LVITEM* pItem) const { return (BOOL)::SendMessage(m_hWnd, LVM_GETITEM, 0, (LPARAM)pItem); }
  BOOL SetItem(const LVITEM* pItem) { return (BOOL)SendMessage(LVM_SETITEM, 0, (LPARAM)pItem); }
  BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
               UINT nStateMask, LPARAM lParam);
  CString GetItemText(int nItem, int nSubItem) const;
  int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
  BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
  DWORD_PTR GetItemData(int nItem) const;
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  UINT GetItemState(int nItem, UINT nMask) const {
    return (UINT)::SendMessage(m_hWnd, LVM_GETITEMSTATE, (WPARAM)nItem, (LPARAM)nMask);
  }
  // Bits set in nMask are taken from nState and the others stay as they are: to deselect a row,
  // pass state 0 with the selection bit in the mask.
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  int GetNextItem(int nItem, int nFlags) const {
    // The search begins after nItem, so -1 starts with the first row. Feeding each result back in
    // walks the selected rows until -1 ends the loop.
    return (int)::SendMessage(m_hWnd, LVM_GETNEXTITEM, (WPARAM)nItem, MAKELPARAM(nFlags, 0));
  }
  UINT GetSelectedCount() const { return (UINT)::SendMessage(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0); }
  int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const {
    return (int)::SendMessage(m_hWnd, LVM_FINDITEM, (WPARAM)nStart, (LPARAM)pFindInfo);
  }
  BOOL EnsureVisible(int nItem, BOOL bPartialOK) {
    return (BOOL)SendMessage(LVM_ENSUREVISIBLE, (WPARAM)nItem, bPartialOK);
  }
  // Sorts by pfnCompare(lParam1, lParam2, dwData) over the items' data values; stable.
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return (BOOL)SendMessage(LVM_SORTITEMS, (WPARAM)dwData, (LPARAM)pfnCompare);
  }
  // A virtual list (LVS_OWNERDATA) holds nItems rows whose texts and images come through
  // LVN_GETDISPINFO; other lists take the count as a hint.
  BOOL SetItemCountEx(int iCount, DWORD dwFlags = LVSICF_NOINVALIDATEALL) {
    return (BOOL)SendMessage(LVM_SETITEMCOUNT, (WPARAM)iCount, (LPARAM)dwFlags);
  }
  // Sends flags of 0, whereas SetItemCountEx defaults to LVSICF_NOINVALIDATEALL; a virtual list
  // whose rows changed can use this form to have them repainted.
  void SetItemCount(int nItems) { SendMessage(LVM_SETITEMCOUNT, (WPARAM)nItems, 0); }
  // LV_VIEW_ICON, LV_VIEW_DETAILS, LV_VIEW_SMALLICON or LV_VIEW_LIST.
  DWORD SetView(int iView) { return (DWORD)SendMessage(LVM_SETVIEW, (WPARAM)iView); }
  DWORD GetView() const { return (DWORD)::SendMessage(m_hWnd, LVM_GETVIEW, 0, 0); }
  DWORD SetExtendedStyle(DWORD dwNewStyle) {
    // The wParam mask is 0, which makes the message replace the complete extended style. To add
    // one bit, combine it with GetExtendedStyle first or the others are lost.
    return (DWORD)SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, (LPARAM)dwNewStyle);
  }
  DWORD GetExtendedStyle() const { return (DWORD)::SendMessage(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0); }
  CEdit* EditLabel(int nItem) {
    // The handle is that of the edit control the list opens for the label; it lasts as long as the
    // editing, so do not keep the pointer.
    return (CEdit*)CWnd::FromHandle((HWND)SendMessage(LVM_EDITLABEL, (WPARAM)nItem));
  }
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  CImageList* GetImageList(int nImageList) const;
  BOOL GetCheck(int nItem) const { return ((GetItemState(nItem, 0xF000) >> 12) - 1) > 0; }
  BOOL SetCheck(int nItem, BOOL fCheck = TRUE) {
    // Check marks are state images kept in bits 12 to 15: image 2 is checked (2 << 12 = 0x2000)
    // and image 1 unchecked (0x1000). The mask 0xF000 leaves selection and focus bits alone.
    return SetItemState(nItem, (UINT)((fCheck ? 2 : 1) << 12), 0xF000);
  }
};

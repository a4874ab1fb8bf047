// A combo box filled from an open recordset: one item per row, its data the row's code and its
// text the row's name, optionally preceded by the code and followed by a description drawn in a
// second column of the drop-down list. It can add a leading null item, select a code or a name, and
// show a code that the recordset does not hold as an extra item. For codes of type int and
// unsigned char.
#pragma once

#include <type_traits>

#include "core/CString.h"
#include "db/CRecordset.h"
#include "tolvar/StrFunc.h"
#include "ui/CDC.h"
#include "ui/Controls.h"

// The placeholder name that means "select by code".
#define REC_COMBO_BY_CODE "Лажа"
#define IDS_REC_COMBO_NULL 14011
#define IDS_REC_COMBO_NOT_IN_LIST 14016
#ifndef ODS_COMBOBOXEDIT
#define ODS_COMBOBOXEDIT 0x1000
#endif
// Item data of the null item.
#define REC_COMBO_NULL_DATA (-2)

template <class T>
struct REC_COMBO_PARAMS {
  CRecordset* m_pRS = nullptr;
  T* m_pCode = nullptr;
  CString* m_pName = nullptr;
  CString* m_pDescr = nullptr;
  T m_SelData{};
  CString m_SelName = REC_COMBO_BY_CODE;
  COLORREF m_crWindow = GetSysColor(COLOR_WINDOW);
  COLORREF m_crWindowText = GetSysColor(COLOR_WINDOWTEXT);
  COLORREF m_crHighlight = GetSysColor(COLOR_HIGHLIGHT);
  COLORREF m_crHighlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  int m_nNameWidth = 0;  // in widths of "M"; 0: one column
  bool m_bDescr = false;
  UINT m_nNullTextId = IDS_REC_COMBO_NULL;
  CString m_strSep = ". ";
  CString m_strNull;
  bool m_bNotInList = true;
  UINT m_nNotInListTextId = IDS_REC_COMBO_NOT_IN_LIST;
  bool m_bNotInListSuppress = true;
  bool m_bAddNull = false;
  bool m_bShowCode = false;
  bool m_bSelectSingle = false;
  bool m_bLockSingle = false;

  void SetRC_Main(CRecordset* rs, T selData, T* pCode, CString* pName) {
    m_pRS = rs;
    m_SelData = selData;
    m_pCode = pCode;
    m_pName = pName;
  }
  void SetRC_Descr(CString* pDescr, int nWidth, CString selName) {
    m_pDescr = pDescr;
    m_nNameWidth = nWidth;
    m_SelName = selName;
  }
  void SetRC_NotInList(bool bAllow, UINT nTextId, int nSuppress) {
    m_bNotInList = bAllow;
    m_nNotInListTextId = nTextId;
    m_bNotInListSuppress = nSuppress != 0;
  }
};

// How an item's text is drawn: the name part in the first column and the description in the
// second, or the whole text in one run.
struct REC_COMBO_ITEM_LAYOUT {
  CString left;
  CString right;
  bool twoColumns = false;
};

template <class T>
class CRecordCombo : public CComboBox {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, unsigned char>, "codes are int or unsigned char");

 public:
  REC_COMBO_PARAMS<T> m_Params;
  int m_nFillWidth = 0;

  CRecordCombo() = default;
  ~CRecordCombo() override = default;

  int InitRC(CRecordset* rs, T selData, T* pCode, CString* pName) {
    m_Params.SetRC_Main(rs, selData, pCode, pName);
    return InitRC();
  }

  int InitRC() {
    REC_COMBO_PARAMS<T>& p = m_Params;
    p.m_bDescr = p.m_pDescr != nullptr;
    ResetContent();
    const bool intForm = std::is_same_v<T, int>;
    int previous = -1;
    int count = 0;
    // The selection is kept here and set at the end: adding to an empty list must not select.
    int sel = -1;
    if (p.m_bAddNull) {
      p.m_strNull.LoadString(p.m_nNullTextId);
      int index = AddString(p.m_strNull);
      SetItemData(index, static_cast<DWORD_PTR>(static_cast<intptr_t>(REC_COMBO_NULL_DATA)));
      count = 1;
      if (intForm && static_cast<int>(p.m_SelData) < 0) sel = index;
    }
    const bool byName = p.m_SelName != REC_COMBO_BY_CODE;
    if (p.m_pRS && p.m_pCode && p.m_pName) {
      for (; !p.m_pRS->IsEOF(); p.m_pRS->MoveNext()) {
        int code = static_cast<int>(*p.m_pCode);
        // Only neighbouring repeats are dropped (-1 matches no unsigned char code).
        if (code == previous) continue;
        previous = code;
        CString text;
        if (p.m_bShowCode) text = str(code, 0, 0) + p.m_strSep;
        text += *p.m_pName;
        if (p.m_bDescr) text += p.m_strSep + *p.m_pDescr;
        int index = AddString(text);
        SetItemData(index, static_cast<DWORD_PTR>(static_cast<intptr_t>(code)));
        ++count;
        if (byName) {
          if (*p.m_pName == p.m_SelName) sel = index;
        } else if (!intForm || static_cast<int>(p.m_SelData) >= 0) {
          if (code == static_cast<int>(p.m_SelData)) sel = index;
        }
      }
    }
    if (p.m_bNotInList && !p.m_bNotInListSuppress && sel < 0) {
      CString extra;
      extra.LoadString(p.m_nNotInListTextId);
      CString text = str(static_cast<int>(p.m_SelData), 0, 0) + p.m_strSep + extra;
      int index = InsertString(0, text);
      SetItemData(index, static_cast<DWORD_PTR>(static_cast<intptr_t>(static_cast<int>(p.m_SelData))));
      sel = index;
    }
    if (GetCount() == 1 && p.m_bSelectSingle) sel = 0;
    SetCurSel(sel);
    if (GetCount() == 1 && p.m_bLockSingle && sel >= 0) EnableWindow(FALSE);
    return count;
  }

  int GetSelectedData() const {
    int index = GetCurSel();
    if (index < 0) return -1;
    return static_cast<int>(static_cast<intptr_t>(GetItemData(index)));
  }

  CString GetSelectedName() const {
    int index = GetCurSel();
    if (index < 0) return CString();
    CString text;
    GetLBText(index, text);
    const CString& sep = m_Params.m_strSep;
    if (m_Params.m_bShowCode) {
      // Code, separator, name [, separator, description]: the name part.
      int p = text.Find(sep);
      if (p < 0) return text;
      text = text.Mid(p + sep.GetLength());
    }
    int p = text.Find(sep);
    return p < 0 ? text : text.Left(p);
  }

  bool GetDataOrNull(CRecordset* rs, T* pField) {
    if (GetCurSel() < 0)
      rs->SetFieldNull(pField);
    else
      *pField = static_cast<T>(GetSelectedData());
    return true;
  }

  int FindData(UINT data) const {
    int n = GetCount();
    for (int i = 0; i < n; ++i)
      if (static_cast<UINT>(GetItemData(i)) == data) return i;
    return -2;
  }

  // Paints an item: blanks over the whole line in the item's colours, then its text, in two
  // columns for unselected items of the list when a name column is set.
  void DrawItem(LPDRAWITEMSTRUCT d) override {
    CDC* dc = CDC::FromHandle(d->hDC);
    if (!dc) return;
    if (m_nFillWidth == 0) {
      CRect wr;
      GetWindowRect(&wr);
      int n = 1;
      while (dc->GetTextExtent(space(static_cast<UINT>(n))).cx <= wr.Width() && n < 4096) ++n;
      m_nFillWidth = n;
    }
    int column = dc->GetTextExtent(repeat("M", static_cast<UINT>(m_Params.m_nNameWidth))).cx;
    CString text;
    if (static_cast<int>(d->itemID) >= 0) GetLBText(static_cast<int>(d->itemID), text);
    REC_COMBO_ITEM_LAYOUT layout = ItemLayout(text, d->itemState);
    bool selected = (d->itemState & ODS_SELECTED) != 0;
    dc->SetBkColor(selected ? m_Params.m_crHighlight : m_Params.m_crWindow);
    dc->SetTextColor(selected ? m_Params.m_crHighlightText : m_Params.m_crWindowText);
    dc->SetBkMode(OPAQUE);
    int x = d->rcItem.left + 1, y = d->rcItem.top;
    dc->TextOut(x, y, space(static_cast<UINT>(m_nFillWidth)));
    dc->TextOut(x, y, layout.left);
    if (layout.twoColumns) dc->TextOut(d->rcItem.left + column + 1, y, layout.right);
  }

  // The columns of an item's text: in two-column mode (a name column is set, the item is neither
  // selected nor the edit field) the name part and the description apart.
  REC_COMBO_ITEM_LAYOUT ItemLayout(const CString& text, UINT itemState) const {
    REC_COMBO_ITEM_LAYOUT layout;
    layout.left = text;
    const CString& sep = m_Params.m_strSep;
    if (m_Params.m_bDescr) {
      int p = text.Find(sep);
      if (p >= 0) {
        int next = text.Find(sep, p + 1);
        if (m_Params.m_bShowCode && next >= 0) p = next;
        layout.left = text.Left(p);
        layout.right = text.Mid(p + sep.GetLength());
      }
    }
    layout.twoColumns =
        m_Params.m_nNameWidth >= 1 && !(itemState & ODS_SELECTED) && !(itemState & ODS_COMBOBOXEDIT);
    if (!layout.twoColumns) layout.left = text;
    return layout;
  }
};

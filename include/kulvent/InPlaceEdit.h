// The grid's in-place editors: laid over a cell, they send their text back to the grid when they
// lose the focus, with the key that ended the edit, and then close and delete themselves.
#pragma once

#include "kulvent/EditCtrls.h"
#include "kulvent/GridCtrl.h"

// The record an editor sends to the grid: the header, then the cell, its text and in lParam the
// ending key. A combo editor gives its chosen item in iImage, apart from the key.
struct GV_DISPINFO {
  NMHDR hdr;
  GV_ITEM item;
};
typedef GV_DISPINFO GridDispInfo;

// Mode 0: plain text.
class ULM_EXPORT CInPlaceTextEdit : public CEdit {
 public:
  CInPlaceTextEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn, CString sInitText,
                   UINT nFirstChar);
  int m_nRow, m_nColumn;
  CString m_sInitText;
  UINT m_nLastChar = 0;
  BOOL m_bExitOnArrows = FALSE;
  CRect m_Rect;

 protected:
  void PostNcDestroy() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  DECLARE_MESSAGE_MAP()

 private:
  void EndEdit();
};

// Mode 3: a real number in the grid's format, typed by the rules of the real-number edit.
class ULM_EXPORT CInPlaceRealEdit : public CEditReal {
 public:
  CInPlaceRealEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn, CString sInitText,
                   UINT nFirstChar, int bNegative, int bFillDown, CString format);
  int m_nRow, m_nColumn;
  CString m_sInitText;
  UINT m_nLastChar = 0;
  BOOL m_bExitOnArrows = TRUE;
  CRect m_Rect;
  int m_bFillDown = 0;
  CString m_strFormat;

 protected:
  void PostNcDestroy() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  DECLARE_MESSAGE_MAP()

 private:
  void EndEdit();
};

// Mode 1: a drop-down list copied from the owner's template combo box.
class ULM_EXPORT CInPlaceComboEdit : public CComboBox {
 public:
  CInPlaceComboEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn, CString sInitText,
                    UINT nFirstChar, CComboBox* pTemplate);
  int m_nRow, m_nColumn;
  CString m_sInitText;
  UINT m_nLastChar = 0;
  BOOL m_bExitOnArrows;
  CRect m_Rect;

 protected:
  void PostNcDestroy() override;
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()
};

// Mode 2: a date-time control with the owner's template's style, time and allowed range.
class ULM_EXPORT CInPlaceDateEdit : public CDateTimeCtrl {
 public:
  CInPlaceDateEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn, CString sInitText,
                   UINT nFirstChar, CDateTimeCtrl* pTemplate, CString format);
  int m_nRow, m_nColumn;
  CString m_sInitText;
  UINT m_nLastChar = 0;
  CRect m_Rect;

 protected:
  void PostNcDestroy() override;
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()
};

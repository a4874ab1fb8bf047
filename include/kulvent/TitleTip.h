// The title tip of the grid: the whole text of a cut cell in a borderless popup laid over the cell.
// It holds the mouse while shown and hides as the pointer leaves the cell or a key or button is
// pressed, passing those on to the window below.
#pragma once

#include "core/CString.h"
#include "ui/CWnd.h"
#include "ui/LogFont.h"

#define TITLETIP_CLASSNAME "ZTitleTip"

class ULM_EXPORT CGridTitleTip : public CWnd {
 public:
  CGridTitleTip();
  ~CGridTitleTip() override;
  BOOL Create(CWnd* pParentWnd);
  void Show(CRect rectTitle, LPCTSTR lpszTitleText, int xoffset = 0, LPRECT lpHoverRect = nullptr,
            const LOGFONT* lpLogFont = nullptr);
  void Hide();
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()

  CWnd* m_pParentWnd = nullptr;
  CRect m_rectTitle;
  CRect m_rectHover;

 private:
  // Passes a button press at a point of the tip to the window below it.
  void ForwardButton(UINT message, UINT nFlags, CPoint point);
};

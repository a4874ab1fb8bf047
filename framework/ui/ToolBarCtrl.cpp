// The tool-bar control's messages on a CToolBar's window: button count, item rectangles, button
// states by command, sizes, hit tests, extended styles and hot images.
#include <algorithm>

#include "ui/DocView.h"
#include "ui/ToolBarRows.h"

IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)

LRESULT CToolBarCtrl::Send(UINT msg, WPARAM wParam, LPARAM lParam) const {
  // A control with no window answers 0 to everything, which a caller can't tell from a real 0 such
  // as the index of the first button.
  return m_hWnd ? ::SendMessage(m_hWnd, msg, wParam, lParam) : 0;
}

// The control object is a member of the bar and takes the bar's handle again on each call, so it
// follows the bar when the window is created anew. Messages sent through it come back to the bar's
// own WindowProc.
CToolBarCtrl& CToolBar::GetToolBarCtrl() const {
  m_ctrl.m_hWnd = m_hWnd;
  return m_ctrl;
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The upper bound is TB_GETEXTENDEDSTYLE; a case for a higher message number needs the bound
  // raised too. Messages that ControlMessage declines go on to the base class.
  if (message > WM_USER && message <= WM_USER + 85 && ControlMessage(message, wParam, lParam, result))
    return result;
  return CControlBar::WindowProc(message, wParam, lParam);
}

namespace {
// Button states as the control reports them, from the bar's styles.
BYTE StateOf(UINT nStyle) {
  BYTE s = 0;
  if (nStyle & TBBS_CHECKED) s |= TBSTATE_CHECKED;
  if (nStyle & TBBS_PRESSED) s |= TBSTATE_PRESSED;
  // The sense is inverted: the bar stores "disabled", the control reports "enabled", so a style
  // with none of these bits gives just TBSTATE_ENABLED.
  if (!(nStyle & TBBS_DISABLED)) s |= TBSTATE_ENABLED;
  if (nStyle & TBBS_HIDDEN) s |= TBSTATE_HIDDEN;
  if (nStyle & TBBS_INDETERMINATE) s |= TBSTATE_INDETERMINATE;
  if (nStyle & TBBS_WRAPPED) s |= TBSTATE_WRAP;
  return s;
}
// The reverse of StateOf. The six state bits are replaced as a whole and the other style bits,
// such as the separator's, are kept; state 0 therefore gives a disabled button.
UINT StyleWithState(UINT nStyle, UINT state) {
  nStyle &= ~(TBBS_CHECKED | TBBS_PRESSED | TBBS_DISABLED | TBBS_HIDDEN | TBBS_INDETERMINATE | TBBS_WRAPPED);
  if (state & TBSTATE_CHECKED) nStyle |= TBBS_CHECKED;
  if (state & TBSTATE_PRESSED) nStyle |= TBBS_PRESSED;
  if (!(state & TBSTATE_ENABLED)) nStyle |= TBBS_DISABLED;
  if (state & TBSTATE_HIDDEN) nStyle |= TBBS_HIDDEN;
  if (state & TBSTATE_INDETERMINATE) nStyle |= TBBS_INDETERMINATE;
  if (state & TBSTATE_WRAP) nStyle |= TBBS_WRAPPED;
  return nStyle;
}
}  // namespace

// True means the message was answered, even when the answer in result is a failure; false leaves
// result alone and lets WindowProc pass the message on.
bool CToolBar::ControlMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const int count = (int)m_buttons.size();
  // Messages that name a button by its command.
  auto byCommand = [&]() -> TBBUTTON_ITEM* {
    int i = CommandToIndex((UINT)wParam);
    return i >= 0 ? &m_buttons[i] : nullptr;
  };
  // Sets or clears style bits of a button by command; the bar is laid out again when the
  // button's place may change (hidden buttons take no room).
  auto setBits = [&](UINT bits, bool on, bool relayout) {
    TBBUTTON_ITEM* b = byCommand();
    // FALSE means only that no button has this command; setting a bit that is already set still
    // gives TRUE, without a repaint.
    if (!b) return (LRESULT)FALSE;
    UINT old = b->nStyle;
    b->nStyle = on ? (b->nStyle | bits) : (b->nStyle & ~bits);
    if (old != b->nStyle) {
      if (relayout && m_pDockSite) m_pDockSite->RecalcLayout();
      Invalidate();
    }
    return (LRESULT)TRUE;
  };
  switch (msg) {
    case TB_BUTTONCOUNT:
      result = count;
      return true;
    case TB_GETITEMRECT: {
      int i = (int)wParam;
      auto* rc = reinterpret_cast<RECT*>(lParam);
      // Hidden buttons have no rectangle; on failure the caller's RECT is left as it was.
      if (i < 0 || i >= count || !rc || (m_buttons[i].nStyle & TBBS_HIDDEN)) {
        result = FALSE;
        return true;
      }
      GetItemRect(i, rc);
      result = TRUE;
      return true;
    }
    case TB_GETRECT: {
      int i = CommandToIndex((UINT)wParam);
      auto* rc = reinterpret_cast<RECT*>(lParam);
      // Unlike TB_GETITEMRECT, wParam is a command here. The order of the tests matters: a
      // negative index must stop the expression before m_buttons[i] is read.
      result = i >= 0 && rc && !(m_buttons[i].nStyle & TBBS_HIDDEN);
      if (result) GetItemRect(i, rc);
      return true;
    }
    case TB_GETBUTTON: {
      int i = (int)wParam;
      auto* p = reinterpret_cast<TBBUTTON*>(lParam);
      if (i < 0 || i >= count || !p) {
        result = FALSE;
        return true;
      }
      const TBBUTTON_ITEM& b = m_buttons[i];
      *p = TBBUTTON{};
      // A separator reports command 0, whatever its nID holds.
      bool sep = (b.nStyle & TBBS_SEPARATOR) != 0;
      p->iBitmap = b.iImage;
      p->idCommand = sep ? 0 : (int)b.nID;
      p->fsState = StateOf(b.nStyle);
      p->fsStyle = (BYTE)(b.nStyle & 0xFF);
      p->iString = -1;
      result = TRUE;
      return true;
    }
    case TB_COMMANDTOINDEX:
      result = CommandToIndex((UINT)wParam);
      return true;
    case TB_ENABLEBUTTON:
      // lParam says "enable" but the bit says "disabled", so a zero low word sets it.
      result = setBits(TBBS_DISABLED, LOWORD(lParam) == 0, false);
      return true;
    case TB_CHECKBUTTON:
      result = setBits(TBBS_CHECKED, LOWORD(lParam) != 0, false);
      return true;
    case TB_PRESSBUTTON:
      result = setBits(TBBS_PRESSED, LOWORD(lParam) != 0, false);
      return true;
    case TB_HIDEBUTTON:
      result = setBits(TBBS_HIDDEN, LOWORD(lParam) != 0, true);
      return true;
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN: {
      TBBUTTON_ITEM* b = byCommand();
      // For TB_ISBUTTONENABLED this picks the disabled bit, and the test below is negated to
      // match. An unknown command answers 0 to all four questions.
      UINT bit = msg == TB_ISBUTTONCHECKED   ? TBBS_CHECKED
                 : msg == TB_ISBUTTONPRESSED ? TBBS_PRESSED
                 : msg == TB_ISBUTTONHIDDEN  ? TBBS_HIDDEN
                                             : TBBS_DISABLED;
      if (!b)
        result = 0;
      else
        result = msg == TB_ISBUTTONENABLED ? !(b->nStyle & bit) : (b->nStyle & bit) != 0;
      return true;
    }
    case TB_GETSTATE: {
      TBBUTTON_ITEM* b = byCommand();
      // -1 marks an unknown command, since 0 is a valid state: disabled with nothing else set.
      result = b ? StateOf(b->nStyle) : -1;
      return true;
    }
    case TB_SETSTATE: {
      TBBUTTON_ITEM* b = byCommand();
      if (!b) {
        result = FALSE;
        return true;
      }
      // Compared before the style is overwritten on the next line; afterwards the old hidden bit
      // would be lost.
      bool hiddenChanged = ((b->nStyle & TBBS_HIDDEN) != 0) != ((lParam & TBSTATE_HIDDEN) != 0);
      b->nStyle = StyleWithState(b->nStyle, (UINT)LOWORD(lParam));
      if (hiddenChanged && m_pDockSite) m_pDockSite->RecalcLayout();
      Invalidate();
      result = TRUE;
      return true;
    }
    case TB_DELETEBUTTON:
      result = DeleteButton((int)wParam);
      return true;
    case TB_GETBUTTONSIZE:
      result = MAKELONG(m_sizeButton.cx, m_sizeButton.cy);
      return true;
    case TB_SETBUTTONSIZE:
    case TB_SETBITMAPSIZE: {
      CSize sz(LOWORD(lParam), HIWORD(lParam));
      // A zero in either dimension refuses the whole size, and the old one stays.
      if (sz.cx <= 0 || sz.cy <= 0) {
        result = FALSE;
        return true;
      }
      if (msg == TB_SETBUTTONSIZE)
        m_sizeButton = sz;
      else
        m_sizeImage = sz;
      if (m_pDockSite) m_pDockSite->RecalcLayout();
      Invalidate();
      result = TRUE;
      return true;
    }
    case TB_HITTEST: {
      // The index of the button under the point; a negative number off the buttons.
      auto* pt = reinterpret_cast<POINT*>(lParam);
      // A null point counts as a miss, and any negative HitTest result is returned as -1.
      int i = pt ? HitTest(CPoint(*pt)) : -1;
      result = i >= 0 ? i : -1;
      return true;
    }
    case TB_SETEXTENDEDSTYLE:
      result = SetExtendedStyle((DWORD)lParam);
      if (m_pDockSite) m_pDockSite->RecalcLayout();
      Invalidate();
      return true;
    case TB_GETEXTENDEDSTYLE:
      result = GetExtendedStyle();
      return true;
    case TB_SETHOTIMAGELIST:
      // lParam is taken as a pointer to a CImageList object, not as an HIMAGELIST handle;
      // TB_GETHOTIMAGELIST gives back the same kind of pointer.
      result = reinterpret_cast<LRESULT>(SetHotImageList(reinterpret_cast<class CImageList*>(lParam)));
      Invalidate();
      return true;
    case TB_GETHOTIMAGELIST:
      result = reinterpret_cast<LRESULT>(m_pHotImages);
      return true;
    case TB_SETROWS: {
      // A row ends after each `per` shown buttons (separators take their place too).
      std::vector<size_t> shown;
      for (size_t i = 0; i < m_buttons.size(); ++i) {
        // Old row ends are cleared on hidden buttons too, so none comes back when a button is
        // shown again.
        m_buttons[i].nStyle &= ~TBBS_WRAPPED;
        if (!(m_buttons[i].nStyle & TBBS_HIDDEN)) shown.push_back(i);
      }
      const int n = (int)shown.size();
      // The upper limit is at least 1 because std::clamp needs low <= high, even on a bar with
      // nothing shown.
      const int rows = std::clamp((int)LOWORD(wParam), 1, std::max(n, 1));
      // A nonzero high word allows more rows than asked, otherwise there are at most that many.
      // With 10 shown buttons and 4 rows asked: 10 / 4 = 2 per row gives 5 rows, while (10 + 3) /
      // 4 = 3 per row gives 4.
      const int per = HIWORD(wParam) ? std::max(1, n / rows) : (n + rows - 1) / rows;
      // k counts shown buttons, and shown maps it back to an index in m_buttons. As k stays below
      // n, the last shown button never gets a wrap. With nothing shown per may be 0, but the loop
      // then doesn't run.
      for (int k = per; k < n; k += per) m_buttons[shown[size_t(k - 1)]].nStyle |= TBBS_WRAPPED;
      if (m_pDockSite) m_pDockSite->RecalcLayout();
      Invalidate();
      if (auto* rc = reinterpret_cast<RECT*>(lParam)) {
        CRect all(0, 0, 0, 0);
        // The rectangles are read after the layout above, so they reflect the new rows. UnionRect
        // ignores empty rectangles, so the zero start doesn't pull the origin in.
        for (size_t i : shown) {
          CRect r;
          GetItemRect((int)i, &r);
          all.UnionRect(&all, &r);
        }
        *rc = all;
      }
      result = 0;
      return true;
    }
    case TB_GETROWS: {
      // The last shown button closes a row whether it is wrapped or not, and is counted once. Ten
      // shown buttons wrapped after the 3rd, 6th and 9th give 4 rows; with nothing shown last
      // stays -1 and the answer is 0.
      int rows = 0, last = -1;
      for (size_t i = 0; i < m_buttons.size(); ++i)
        if (!(m_buttons[i].nStyle & TBBS_HIDDEN)) last = (int)i;
      for (int i = 0; i <= last; ++i)
        if (!(m_buttons[size_t(i)].nStyle & TBBS_HIDDEN) && (i == last || (m_buttons[size_t(i)].nStyle & TBBS_WRAPPED)))
          ++rows;
      result = rows;
      return true;
    }
    default:
      return false;
  }
}

// Control bars of frames: tool bars with buttons from an image strip, status bars with panes, dialog
// bars and bars of bands. Each bar is a window of its own drawn through a device context; the frame
// places it along its side and asks it to update its commands at idle time.
#include <QImage>
#include <QPixmap>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

#include "internal/GdiImpl.h"
#include "internal/HitTipsImpl.h"
#include "internal/WndImpl.h"
#include "res/Resources.h"
#include "ui/CWinApp.h"
#include "ui/CommonControls.h"
#include "ui/DocView.h"

using namespace ulm::ui;

namespace ulm::ui {
QPixmap ImageListPixmap(HIMAGELIST h, int index);  // CommonControls.cpp
}  // namespace ulm::ui

namespace {

// A string that is not in the resources comes back empty, so callers test for empty text and need
// no null check.
CString ResString(UINT nID) {
  const char* s = AfxFindStringResource(nullptr, nID);
  return s ? CString(s) : CString();
}

// Command update of a tool-bar button or a status pane.
class CBarCmdUI : public CCmdUI {
 public:
  // Each bar sets just the callbacks it can show. An unset one leaves the call recorded in the
  // object's own fields and nothing else, as with SetCheck on a status pane.
  std::function<void(BOOL)> onEnable;
  std::function<void(int)> onCheck;
  std::function<void(LPCTSTR)> onText;
  void Enable(BOOL bOn) override {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
    if (onEnable) onEnable(bOn);
  }
  void SetCheck(int nCheck) override {
    m_nCheck = nCheck;
    if (onCheck) onCheck(nCheck);
  }
  // The callback gets the caller's pointer as it came, which may be null, while m_strText holds an
  // empty string in that case. A receiver has to deal with null itself.
  void SetText(LPCTSTR lpszText) override {
    m_strText = lpszText ? lpszText : "";
    m_bTextChanged = TRUE;
    if (onText) onText(lpszText);
  }
};

// The pixels of a tool bar's buttons, side by side in one image. The bar reaches it through
// m_pImages with a cast; the image stays null until SetBitmap fills it.
struct ImageStrip {
  QImage img;
};

}  // namespace

// ---------------------------------------------------------------- CControlBar

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)
IMPLEMENT_DYNAMIC(CReBar, CControlBar)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CControlBar::CControlBar() = default;
// The bar leaves the frame's list before it goes, so the frame no longer lays out or updates a bar
// that is being destroyed.
CControlBar::~CControlBar() {
  if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
  if (CMiniDockFrameWnd* mf = m_pFloatFrame) {
    // The small frame the bar floats in has nothing left to hold.
    m_pFloatFrame = nullptr;
    // Both sides of the link are cut before either window is destroyed, so the teardown of one
    // does not come back to the other through a stale pointer.
    mf->m_pBar = nullptr;
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    if (::IsWindow(mf->m_hWnd)) mf->DestroyWindow();
  }
}

// Shared creation of the bars that have a plain window. It splits dwStyle: the CBRS bits stay in
// m_dwStyle for layout and behaviour, and the window itself takes just the visible bit. A bar
// without a side goes to the top. The style has to be stored before the frame is told, since
// AddControlBar and RecalcLayout may already ask where and how large the bar is.
BOOL CControlBar::CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  if (!pParentWnd) return FALSE;
  m_dwStyle = dwStyle & CBRS_ALL;
  if (!(m_dwStyle & CBRS_ALIGN_ANY)) m_dwStyle |= CBRS_ALIGN_TOP;
  DWORD ws = (dwStyle & (WS_VISIBLE)) | WS_CHILD;
  // The 10 by 10 size is a start value; the frame's RecalcLayout below gives the bar its place.
  if (!CreateEx(0, nullptr, nullptr, ws, 0, 0, 10, 10, pParentWnd->m_hWnd, (HMENU)(UINT_PTR)nID, nullptr))
    return FALSE;
  // With a parent that is not a frame, such as a bar of bands, the bar joins no frame's list here
  // and the parent has to place it.
  if (auto* f = dynamic_cast<CFrameWnd*>(pParentWnd)) {
    m_pDockSite = f;
    f->AddControlBar(this);
    f->RecalcLayout();
  }
  return TRUE;
}

// 32767 stands for "as long as the side allows"; the other number is the thickness. Derived bars
// replace this with sizes taken from their content.
CSize CControlBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  return bHorz ? CSize(32767, 24) : CSize(24, 32767);
}
// Only the permitted sides are stored. CToolBar::OnLButtonDown reads them to decide whether a
// press on the empty part starts a drag.
void CControlBar::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle;
}
int CControlBar::GetCount() const {
  return 0;
}
BOOL CControlBar::IsVisible() const {
  return m_hWnd && ::IsWindowVisible(m_hWnd);
}
void CControlBar::PostNcDestroy() {
  // Clearing the pointer after leaving the list keeps the destructor from removing the bar a
  // second time.
  if (m_pDockSite) {
    m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
  }
  // This has to stay the last statement, because no member may be touched once the object is
  // deleted.
  if (m_bAutoDelete) delete this;
}

BOOL CControlBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Controls on a bar (a dialog bar's buttons) command the frame, as menu items do.
  CWnd* owner = m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : GetParent();
  // The result is TRUE whatever the owner answers, so a command sent to an owner counts as handled
  // and does not go on to the base class.
  if (owner) return owner->SendMessage(WM_COMMAND, wParam, lParam) != 0 || TRUE;
  return CWnd::OnCommand(wParam, lParam);
}

// wParam carries the flag that disables commands without a handler. A bar with no frame of its
// own, for instance one inside a band, climbs its parents until it meets a frame; if there is
// none, nothing is updated.
LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  CFrameWnd* target = m_pDockSite;
  if (!target) {
    for (CWnd* p = GetParent(); p && !target; p = p->GetParent()) target = dynamic_cast<CFrameWnd*>(p);
  }
  // An MDI frame's bars follow the active child's commands.
  if (target) OnUpdateCmdUI(target->GetActiveFrame(), (BOOL)wParam);
  return 0;
}

// ---------------------------------------------------------------- CToolBar

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CToolBar::CToolBar() {
  // Made here and freed in the destructor, so the other methods cast and use the pointer without a
  // null check.
  m_pImages = new ImageStrip;
}
CToolBar::~CToolBar() {
  m_ctrl.m_hWnd = nullptr;  // the control only looks at this bar's window
  // The cast gives delete the real type, so the QImage inside is destroyed too.
  delete static_cast<ImageStrip*>(m_pImages);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, 0, dwStyle, CRect(), nID);
}

// The control style is stored before CreateBar, because the layout run in there can call
// CalcFixedLayout, which reads the wrapping flag. The rectangle is ignored; borders come from the
// members.
BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect, UINT nID) {
  m_dwCtrlStyle = dwCtrlStyle;
  return CreateBar(pParentWnd, dwStyle, nID);
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
  return LoadToolBar(MAKEINTRESOURCE(nIDResource));
}
// Builds the whole bar from a template and the bitmap of the same name. Sizes come first, since
// SetButtons makes a docked bar's frame lay out again and that needs the button size. If the
// bitmap is missing the result is FALSE, yet the buttons are already in place.
BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName) {
  const ulm::res::ToolBarTemplate* t = AfxFindToolBarTemplate(nullptr, lpszResourceName);
  if (!t) return FALSE;
  std::vector<UINT> ids(t->items.begin(), t->items.end());
  // A button is 7 pixels larger than its image each way: a 16 by 15 image gives a 23 by 22 button.
  SetSizes(CSize(t->width + 7, t->height + 7), CSize(t->width, t->height));
  if (!SetButtons(ids.data(), (int)ids.size())) return FALSE;
  return LoadBitmap(lpszResourceName);
}

BOOL CToolBar::LoadBitmap(UINT nIDResource) {
  return LoadBitmap(MAKEINTRESOURCE(nIDResource));
}
BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName) {
  const ulm::res::BinaryResource* b = AfxFindBinaryResource(nullptr, lpszResourceName, RT_BITMAP);
  if (!b) return FALSE;
  CBitmap bm;
  if (!bm.LoadDIBData(b->data.data(), b->data.size())) return FALSE;
  // The bitmap object ends with this function, which is fine because SetBitmap keeps its own
  // converted image and not the handle.
  return SetBitmap((HBITMAP)bm.m_hObject);
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell) {
  auto* bm = dynamic_cast<BitmapObj*>(Obj(hbmImageWell));
  if (!bm) return FALSE;
  // A format with alpha is needed here, as the loop below makes pixels transparent by writing 0.
  // The colour test masks alpha out and compares red, green and blue alone.
  QImage img = bm->img.convertToFormat(QImage::Format_ARGB32);
  // The grey of the image well (192,192,192) shows the bar behind it.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0) img.setPixel(x, y, 0);
  static_cast<ImageStrip*>(m_pImages)->img = img;
  Invalidate();
  return TRUE;
}

int CToolBar::GetImageCount() const {
  const QImage& strip = static_cast<ImageStrip*>(m_pImages)->img;
  // Whole images only: a strip 70 wide with images 16 wide counts 4. The test of cx also prevents
  // a division by zero before the sizes are set.
  return m_sizeImage.cx > 0 ? strip.width() / m_sizeImage.cx : 0;
}

// Cuts one image out of the strip and makes an icon from the copy, so the icon does not depend on
// later changes of the strip. An index outside the strip gives null.
HICON ExtractIcon(const CToolBar& bar, int iImage) {
  if (iImage < 0 || iImage >= bar.GetImageCount()) return nullptr;
  const QImage& strip = static_cast<ImageStrip*>(bar.m_pImages)->img;
  const CSize size = bar.m_sizeImage;
  return MakeIcon(QPixmap::fromImage(strip.copy(iImage * size.cx, 0, size.cx, size.cy)));
}

// Draws one image at a logical point of any device context. The point is converted to device
// coordinates and the painter's transform is then reset, so the mapping of the context moves the
// image but does not scale it.
BOOL CToolBar::DrawButtonImage(int iImage, CDC* pDC, int x, int y) const {
  if (iImage < 0 || iImage >= GetImageCount() || !pDC) return FALSE;
  DcState* s = StateOf(pDC->GetSafeHdc());
  if (!s || !s->device) return FALSE;
  const QImage& strip = static_cast<ImageStrip*>(m_pImages)->img;
  QImage part = strip.copy(iImage * m_sizeImage.cx, 0, m_sizeImage.cx, m_sizeImage.cy);
  // The painter may not have been started on this context yet, and the calls below need it
  // running.
  if (!s->painter.isActive()) BeginPainter(*s);
  CPoint at(x, y);
  pDC->LPtoDP(&at);
  s->painter.save();
  s->painter.resetTransform();
  s->painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  s->painter.drawImage(QPoint(at.x, at.y), part);
  s->painter.restore();
  // The painter was used directly, past the device context, so the record of what was applied to
  // it no longer counts as valid.
  s->applied.valid = false;
  return TRUE;
}

// Replaces the whole list. Separators take no image, so the image number advances on real buttons
// alone: the IDs A, separator, B give iImage 0, 6 and 1. A null array makes nIDCount items with ID
// 0, which SetButtonInfo can then fill in.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  m_buttons.clear();
  int image = 0;
  for (int i = 0; i < nIDCount; ++i) {
    TBBUTTON_ITEM b;
    b.nID = lpIDArray ? lpIDArray[i] : 0;
    if (b.nID == ID_SEPARATOR) {
      b.nStyle = TBBS_SEPARATOR;
      b.iImage = 6;  // the separator's width
    } else {
      b.nStyle = TBBS_BUTTON;
      b.iImage = image++;
    }
    m_buttons.push_back(b);
  }
  if (m_pDockSite) m_pDockSite->RecalcLayout();
  Invalidate();
  return TRUE;
}

// Stores the sizes without a layout or a repaint, so set them before the buttons or lay the frame
// out afterwards.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = sizeButton;
  m_sizeImage = sizeImage;
}

// Gives the first match. Separators share one ID, so searching for that finds the first separator.
int CToolBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (m_buttons[i].nID == nIDFind) return (int)i;
  return -1;
}
UINT CToolBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < (int)m_buttons.size() ? m_buttons[nIndex].nID : 0;
}
UINT CToolBar::GetButtonStyle(int nIndex) const {
  return nIndex >= 0 && nIndex < (int)m_buttons.size() ? m_buttons[nIndex].nStyle : 0;
}
void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= (int)m_buttons.size()) return;
  // Repaints just on a real change, which keeps repeated calls with the same style from
  // flickering.
  if (m_buttons[nIndex].nStyle != nStyle) {
    m_buttons[nIndex].nStyle = nStyle;
    Invalidate();
  }
}
void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
  // For a bad index the three outputs keep whatever the caller had in them.
  if (nIndex < 0 || nIndex >= (int)m_buttons.size()) return;
  nID = m_buttons[nIndex].nID;
  nStyle = m_buttons[nIndex].nStyle;
  iImage = m_buttons[nIndex].iImage;
}
// For a separator iImage is its width in pixels, not an image number.
void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  if (nIndex < 0 || nIndex >= (int)m_buttons.size()) return;
  m_buttons[nIndex].nID = nID;
  m_buttons[nIndex].nStyle = nStyle;
  m_buttons[nIndex].iImage = iImage;
  Invalidate();
}
BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText) {
  if (nIndex < 0 || nIndex >= (int)m_buttons.size()) return FALSE;
  // A button with text is painted with that text in place of its image; an empty string brings the
  // image back.
  m_buttons[nIndex].strText = lpszText ? lpszText : "";
  Invalidate();
  return TRUE;
}
CString CToolBar::GetButtonText(int nIndex) const {
  return nIndex >= 0 && nIndex < (int)m_buttons.size() ? m_buttons[nIndex].strText : CString();
}
BOOL CToolBar::DeleteButton(int nIndex) {
  if (nIndex < 0 || nIndex >= (int)m_buttons.size()) return FALSE;
  // The buttons behind it move down by one, so indexes held by a caller have to be looked up
  // again.
  m_buttons.erase(m_buttons.begin() + nIndex);
  if (m_pDockSite) m_pDockSite->RecalcLayout();
  Invalidate();
  return TRUE;
}

// A command's string holds the status prompt, a line break, then the tip: "Opens a file\nOpen"
// gives "Open". Without a line break there is no tip, and an ID of 0 has none either.
CString CToolBar::GetToolTipText(int nIndex) const {
  UINT id = GetItemID(nIndex);
  if (!id) return CString();
  CString s = ResString(id);
  int nl = s.Find('\n');
  return nl >= 0 ? s.Mid(nl + 1) : CString();
}

// Clears the old row ends and returns the number of rows for a width of cx. Hidden buttons take no
// room and are left out of the count.
int CToolBar::WrapToWidth(int cx) {
  bool vert = (m_dwStyle & CBRS_ORIENT_VERT) != 0;
  int rows = 1, x = m_cxLeftBorder;
  for (auto& b : m_buttons) {
    b.nStyle &= ~TBBS_WRAPPED;
    if (b.nStyle & TBBS_HIDDEN) continue;
    int w = (b.nStyle & TBBS_SEPARATOR) ? b.iImage : m_sizeButton.cx;
    if (vert) {
      // In a vertical bar each visible button ends its own row. The count starts at 1 and grows
      // after each button, so three buttons reach 4, and the return takes one off again.
      b.nStyle |= TBBS_WRAPPED;
      ++rows;
      continue;
    }
    if ((m_dwCtrlStyle & TBSTYLE_WRAPABLE) && x + w > cx - m_cxRightBorder && x > m_cxLeftBorder) {
      ++rows;
      x = m_cxLeftBorder;
    }
    x += w;
  }
  return vert ? std::max(1, rows - 1) : rows;
}

// Button rectangles in the bar's client coordinates, in one row (wrapping when allowed) or one column.
static std::vector<CRect> ButtonRects(const CToolBar& tb, int cx) {
  // Holds one entry for each button, hidden ones included, so index i means the same here as in
  // m_buttons. Painting, hit testing and sizing all rely on this function, which keeps what is
  // drawn and what is clicked in step.
  std::vector<CRect> rects;
  bool vert = (tb.m_dwStyle & CBRS_ORIENT_VERT) != 0;
  int x = tb.m_cxLeftBorder, y = tb.m_cyTopBorder;
  for (const auto& b : tb.m_buttons) {
    if (b.nStyle & TBBS_HIDDEN) {
      rects.emplace_back(0, 0, 0, 0);
      continue;
    }
    bool sep = (b.nStyle & TBBS_SEPARATOR) != 0;
    // In a separator iImage is the width; a real button has the common width, plus room for the
    // arrow when the bar draws drop-down arrows.
    int w = sep ? b.iImage : tb.m_sizeButton.cx;
    if (!sep && (b.nStyle & TBSTYLE_DROPDOWN) && (tb.m_dwExStyle & TBSTYLE_EX_DRAWDDARROWS))
      w += CToolBar::kDropArrow;
    // In a column the separator's size is used as its height.
    int h = sep && vert ? b.iImage : tb.m_sizeButton.cy;
    if (vert) {
      rects.emplace_back(tb.m_cxLeftBorder, y, tb.m_cxLeftBorder + tb.m_sizeButton.cx, y + h);
      y += h;
      continue;
    }
    // A width of 0 turns wrapping off, and the first button of a row is placed even if it is too
    // wide. With cx 100, a left border of 6, no right border and buttons of 23, four buttons end
    // at 98; the fifth would reach 121 and starts the next row.
    if ((tb.m_dwCtrlStyle & TBSTYLE_WRAPABLE) && cx > 0 && x + w > cx - tb.m_cxRightBorder &&
        x > tb.m_cxLeftBorder) {
      x = tb.m_cxLeftBorder;
      y += tb.m_sizeButton.cy;
    }
    rects.emplace_back(x, y, x + w, y + tb.m_sizeButton.cy);
    x += w;
    if (b.nStyle & TBBS_WRAPPED) {
      // The rows set through the control end after this button.
      x = tb.m_cxLeftBorder;
      y += tb.m_sizeButton.cy;
    }
  }
  return rects;
}

// Rectangles are worked out anew from the current client width at each call, so none can go stale.
// A bad index gives an empty rectangle.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  CRect c;
  const_cast<CToolBar*>(this)->GetClientRect(&c);
  auto rects = ButtonRects(*this, c.Width());
  *lpRect = nIndex >= 0 && nIndex < (int)rects.size() ? rects[nIndex] : CRect(0, 0, 0, 0);
}

// Separators and hidden buttons are never hit; they give -1 like the empty part of the bar, so a
// press on a separator can start a drag.
int CToolBar::HitTest(CPoint point) const {
  CRect c;
  const_cast<CToolBar*>(this)->GetClientRect(&c);
  auto rects = ButtonRects(*this, c.Width());
  for (size_t i = 0; i < rects.size(); ++i)
    if (rects[i].PtInRect(point) && !(m_buttons[i].nStyle & TBBS_SEPARATOR)) return (int)i;
  return -1;
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CRect c(0, 0, 0, 0);
  int avail = 0;
  // Without a frame the available length stays 0, which ButtonRects takes as no wrapping.
  if (m_pDockSite) {
    m_pDockSite->GetClientRect(&c);
    avail = bHorz ? c.Width() : c.Height();
  }
  auto rects = ButtonRects(*this, avail);
  CRect all(0, 0, 0, 0);
  // The union starts empty at the origin, so its right and bottom edges already include the left
  // and top borders, and the empty rectangles of hidden buttons add nothing. Three buttons of 23
  // by 22 with borders of 6 at the sides and 2 above and below end at 75 and 24, which makes 81 by
  // 26.
  for (auto& r : rects) all.UnionRect(&all, &r);
  int cx = all.right + m_cxRightBorder, cy = all.bottom + m_cyBottomBorder;
  // The lower limit of one button plus borders keeps a bar without buttons from shrinking to
  // nothing.
  if (bHorz)
    return CSize(bStretch ? 32767 : cx,
                 std::max(cy, (int)m_sizeButton.cy + m_cyTopBorder + m_cyBottomBorder));
  return CSize(std::max(cx, (int)m_sizeButton.cx + m_cxLeftBorder + m_cxRightBorder), bStretch ? 32767 : cy);
}

// Asks the target about each button and turns the answers into style bits. The callbacks work on a
// reference into m_buttons, so a command's update handler must not add or remove buttons while
// this runs.
void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  bool changed = false;
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    TBBUTTON_ITEM& b = m_buttons[i];
    if (b.nStyle & TBBS_SEPARATOR) continue;
    CBarCmdUI ui;
    ui.m_nID = b.nID;
    ui.m_nIndex = (UINT)i;
    ui.m_nIndexMax = (UINT)m_buttons.size();
    ui.onEnable = [&](BOOL on) {
      UINT s = on ? (b.nStyle & ~TBBS_DISABLED) : (b.nStyle | TBBS_DISABLED);
      // The flag gathers changes over all buttons, so an idle pass that alters nothing causes no
      // repaint and one that alters several causes one.
      changed = changed || s != b.nStyle;
      b.nStyle = s;
    };
    ui.onCheck = [&](int c) {
      // Both marks are cleared first, so checked and indeterminate exclude each other: 1 sets the
      // first, 2 the second, and any other value leaves the button plain.
      UINT s = b.nStyle & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
      if (c == 1)
        s |= TBBS_CHECKED;
      else if (c == 2)
        s |= TBBS_INDETERMINATE;
      changed = changed || s != b.nStyle;
      b.nStyle = s;
    };
    ui.DoUpdate(pTarget, bDisableIfNoHndler);
  }
  if (changed) Invalidate();
}

void CToolBar::OnPaint() {
  CPaintDC dc(this);
  CRect c;
  GetClientRect(&c);
  dc.FillSolidRect(&c, ::GetSysColor(COLOR_3DFACE));
  if (m_dwStyle & CBRS_BORDER_BOTTOM)
    dc.FillSolidRect(c.left, c.bottom - 1, c.Width(), 1, ::GetSysColor(COLOR_3DSHADOW));
  // The same width as in HitTest and GetItemRect, so the buttons are drawn where clicks look for
  // them.
  auto rects = ButtonRects(*this, c.Width());
  QImage& strip = static_cast<ImageStrip*>(m_pImages)->img;
  DcState* s = dc.m_pState;
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    const TBBUTTON_ITEM& b = m_buttons[i];
    CRect r = rects[i];
    if (r.IsRectEmpty()) continue;
    if (b.nStyle & TBBS_SEPARATOR) {
      // A dark and a light line side by side look like a groove. A separator 6 wide starting at 75
      // has its middle at 78, so the dark line is at 77 and the light one at 78.
      int mid = r.left + r.Width() / 2;
      dc.FillSolidRect(mid - 1, r.top + 2, 1, r.Height() - 4, ::GetSysColor(COLOR_3DSHADOW));
      dc.FillSolidRect(mid, r.top + 2, 1, r.Height() - 4, ::GetSysColor(COLOR_3DHIGHLIGHT));
      continue;
    }
    // A checked button looks pressed as well; m_nPressed adds the one the mouse holds down.
    bool pressed = (b.nStyle & (TBBS_PRESSED | TBBS_CHECKED)) || (int)i == m_nPressed;
    if (pressed) {
      dc.FillSolidRect(&r, (b.nStyle & TBBS_CHECKED) ? RGB(232, 232, 232) : ::GetSysColor(COLOR_3DFACE));
      // Shadow at the top left and highlight at the bottom right make the button look sunken. The
      // raised look below swaps the two, and flat bars leave it out.
      dc.Draw3dRect(&r, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHIGHLIGHT));
    } else if (!(m_dwCtrlStyle & TBSTYLE_FLAT)) {
      dc.Draw3dRect(&r, ::GetSysColor(COLOR_3DHIGHLIGHT), ::GetSysColor(COLOR_3DSHADOW));
    }
    if ((b.nStyle & TBSTYLE_DROPDOWN) && (m_dwExStyle & TBSTYLE_EX_DRAWDDARROWS)) {
      // The arrow part: a small triangle right of the image.
      int ax = r.right - kDropArrow + 3, ay = r.top + r.Height() / 2 - 1;
      // Three rows, 5, 3 and 1 pixels wide, each one pixel further in, form the triangle pointing
      // down.
      for (int k = 0; k < 3; ++k)
        dc.FillSolidRect(ax + k, ay + k, 5 - 2 * k, 1, ::GetSysColor(COLOR_BTNTEXT));
      // The arrow's part is cut off so that the image or text is centred in what remains.
      r.right -= kDropArrow;
    }
    if (!b.strText.IsEmpty()) {
      // Buttons with a text (the preview's bar) show it in place of an image.
      CFont f;
      f.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
      CFont* of = dc.SelectObject(&f);
      dc.SetBkMode(TRANSPARENT);
      dc.SetTextColor(::GetSysColor((b.nStyle & TBBS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
      CRect tr = r;
      dc.DrawText(b.strText, &tr, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
      // The old font goes back before f is destroyed at the end of this block, so the context
      // never holds a deleted font.
      dc.SelectObject(of);
      continue;
    }
    // The button under the mouse shows its image from the hot list when the bar has one.
    QImage hot;
    if ((int)i == m_nHot && m_pHotImages && !(b.nStyle & TBBS_DISABLED))
      hot = ulm::ui::ImageListPixmap(m_pHotImages->GetSafeHandle(), b.iImage).toImage();
    if ((!strip.isNull() || !hot.isNull()) && s && s->painter.isActive()) {
      QRect src(b.iImage * m_sizeImage.cx, 0, m_sizeImage.cx, m_sizeImage.cy);
      // Works on a copy, so greying the pixels below leaves the strip itself unchanged.
      QImage img = hot.isNull() ? strip.copy(src) : hot;
      // Centred by the size of the image actually used, as a hot image may differ from the
      // strip's. A pressed button shifts it by one pixel right and down.
      QPoint at(r.left + (r.Width() - img.width()) / 2 + (pressed ? 1 : 0),
                r.top + (r.Height() - img.height()) / 2 + (pressed ? 1 : 0));
      if (b.nStyle & TBBS_DISABLED) {
        // Disabled buttons show their image greyed.
        for (int y = 0; y < img.height(); ++y)
          for (int x = 0; x < img.width(); ++x) {
            QRgb p = img.pixel(x, y);
            // Dark pixels turn mid grey and light ones vanish: navy (0,0,128) has a grey value of
            // 20 and becomes 128, while white at 255 becomes transparent. Pixels that were
            // transparent stay so.
            if (qAlpha(p)) img.setPixel(x, y, qGray(p) < 160 ? qRgb(128, 128, 128) : qRgba(0, 0, 0, 0));
          }
      }
      s->painter.setClipping(false);
      s->painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      s->painter.drawImage(at, img);
      s->applied.valid = false;
    }
  }
}

// A press does one of three things: on the empty part of a dockable bar it starts a drag, on a
// drop-down part it notifies the owner at once, and on any other enabled button it marks the
// button and leaves the command to OnLButtonUp.
void CToolBar::OnLButtonDown(UINT, CPoint point) {
  int i = HitTest(point);
  if (i < 0 && m_pDockSite && (m_dwDockStyle & CBRS_ALIGN_ANY)) {
    // Taken by its empty part: the bar is dragged to another side or out to float.
    m_bDragging = true;
    // Kept in client coordinates; OnLButtonUp subtracts it from the cursor to find where the bar's
    // corner should land.
    m_ptDragStart = point;
    // With the capture the release reaches this bar even when the mouse is let go far outside it.
    SetCapture();
    return;
  }
  if (i < 0 || (m_buttons[i].nStyle & TBBS_DISABLED)) return;
  if (m_buttons[i].nStyle & TBSTYLE_DROPDOWN) {
    CRect r;
    GetItemRect(i, &r);
    bool arrows = (m_dwExStyle & TBSTYLE_EX_DRAWDDARROWS) != 0;
    // When arrows are drawn, just the strip kDropArrow wide at the right opens the menu and the
    // rest acts as a normal button. Without arrows the whole button opens it.
    if (!arrows || point.x >= r.right - kDropArrow) {
      // The owner shows its drop-down (a pop-up menu under the button).
      NMTOOLBAR nm{};
      nm.hdr.hwndFrom = m_hWnd;
      nm.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
      nm.hdr.code = TBN_DROPDOWN;
      nm.iItem = (int)m_buttons[i].nID;
      nm.tbButton.idCommand = (int)m_buttons[i].nID;
      nm.tbButton.iBitmap = m_buttons[i].iImage;
      nm.rcButton = r;
      CWnd* owner = m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : GetParent();
      // Sent and not posted, because nm lives on the stack and has to be read before this function
      // returns. No button is marked as pressed on this path, so the release that follows sends no
      // command.
      if (owner) owner->SendMessage(WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
      return;
    }
  }
  m_nPressed = i;
  Invalidate();
  // The tool tip of the button is the status text while it is held.
  if (m_pDockSite) m_pDockSite->SetMessageText(m_buttons[i].nID);
}

// Ends either a drag or a press. The drag is tested first and returns early, so dropping the bar
// never fires a button.
void CToolBar::OnLButtonUp(UINT, CPoint point) {
  if (m_bDragging) {
    m_bDragging = false;
    ReleaseCapture();
    CPoint cursor = point;
    ClientToScreen(&cursor);
    // A floating bar's frame keeps the grab where it was taken (the frame's caption is above).
    CPoint topLeft = cursor - m_ptDragStart;
    if (m_pFloatFrame) {
      CRect fw, bw;
      reinterpret_cast<CWnd*>(m_pFloatFrame)->GetWindowRect(&fw);
      GetWindowRect(&bw);
      // The wanted corner is that of the bar, but the small frame is what moves. With the frame at
      // (100,100) and the bar in it at (103,120), the corner is shifted back by (3,20).
      topLeft -= bw.TopLeft() - fw.TopLeft();
    }
    if (m_pDockSite) m_pDockSite->DropControlBar(this, cursor, topLeft);
    return;
  }
  int i = m_nPressed;
  // Reset before the checks below, so the button comes up even when the mouse was released
  // elsewhere and no command follows.
  m_nPressed = -1;
  Invalidate();
  if (i < 0 || HitTest(point) != i) return;
  TBBUTTON_ITEM& b = m_buttons[i];
  if (b.nStyle & TBBS_DISABLED) return;
  // The check changes at once for a quick response; the next idle update may set it again from the
  // command's real state.
  if (b.nStyle & TBBS_CHECKBOX) b.nStyle ^= TBBS_CHECKED;
  CWnd* owner = m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : GetParent();
  // Posted, so the command runs after this handler has returned, when it may freely change the
  // buttons or destroy the bar.
  if (owner) owner->PostMessage(WM_COMMAND, b.nID, 0);
  if (m_pDockSite) m_pDockSite->SetMessageText(AFX_IDS_IDLEMESSAGE);
}

void CToolBar::OnMouseMove(UINT, CPoint point) {
  int i = HitTest(point);
  // Mouse moves arrive in great number; the prompt, the tip and the repaint below are done just
  // when the button under the mouse changes.
  if (i == m_nHot) return;
  m_nHot = i;
  if (m_pHotImages) Invalidate();  // the hot button changes its image
  // Fly-by: the command's prompt in the status bar while the mouse is over its button.
  if (m_dwStyle & CBRS_FLYBY) {
    if (m_pDockSite) m_pDockSite->SetMessageText(i >= 0 ? m_buttons[i].nID : (UINT)AFX_IDS_IDLEMESSAGE);
  }
  if (m_dwStyle & CBRS_TOOLTIPS) {
    QWidget* w = Widget(m_hWnd);
    CString tip = i >= 0 ? GetToolTipText(i) : CString();
    if (w && !tip.IsEmpty()) {
      CRect r;
      GetItemRect(i, &r);
      // The tip appears 2 pixels below the button's lower left corner.
      QToolTip::showText(w->mapToGlobal(QPoint(r.left, r.bottom + 2)), QString::fromUtf8(tip.GetString()), w);
    } else {
      QToolTip::hideText();
    }
  }
}

// ---------------------------------------------------------------- CStatusBar

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_PAINT()
ON_WM_SIZE()
ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

CStatusBar::CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, 0, dwStyle, nID);
}
BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID) {
  return CreateBar(pParentWnd, dwStyle, nID);
}

// Measures on a one-pixel image, as just the font matters here. The font has to be the one OnPaint
// selects, otherwise panes come out too narrow or too wide for their text.
static int PaneTextWidth(const CString& text) {
  CImageDC dc(1, 1);
  CFont f;
  f.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  CFont* old = dc.SelectObject(&f);
  int w = dc.GetTextExtent(text).cx;
  dc.SelectObject(old);
  return w;
}

// Replaces all panes. Each one other than a separator takes the part of its string before the line
// break and is made as wide as that text, so the resource string also sets the room for later
// texts.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  m_panes.clear();
  for (int i = 0; i < nIDCount; ++i) {
    STATUSPANE p;
    p.nID = lpIDArray ? lpIDArray[i] : 0;
    p.nStyle = SBPS_NORMAL;
    if (p.nID != ID_SEPARATOR) {
      CString s = ResString(p.nID);
      int nl = s.Find('\n');
      if (nl >= 0) s = s.Left(nl);
      p.strText = s;
      p.cxText = PaneTextWidth(s);
    } else {
      p.cxText = 0;
    }
    m_panes.push_back(p);
  }
  // The first pane stretches and shows the messages.
  if (!m_panes.empty()) {
    // The first pane stretches whatever its ID. The idle message goes in only when it is a
    // separator; otherwise it keeps its own string.
    m_panes[0].nStyle |= SBPS_NOBORDERS | SBPS_STRETCH;
    if (m_panes[0].nID == ID_SEPARATOR) {
      CString idle = ResString(AFX_IDS_IDLEMESSAGE);
      m_panes[0].strText = idle.IsEmpty() ? CString("Ready") : idle;
    }
  }
  Invalidate();
  return TRUE;
}

// The pane's width stays as it was, so a longer text is cut with an ellipsis when drawn. With
// bUpdate FALSE the new text shows at the next repaint.
BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= (int)m_panes.size()) return FALSE;
  m_panes[nIndex].strText = lpszNewText ? lpszNewText : "";
  if (bUpdate) Invalidate();
  return TRUE;
}
CString CStatusBar::GetPaneText(int nIndex) const {
  return nIndex >= 0 && nIndex < (int)m_panes.size() ? m_panes[nIndex].strText : CString();
}
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= (int)m_panes.size()) return;
  m_panes[nIndex].nID = nID;
  m_panes[nIndex].nStyle = nStyle;
  // cxWidth counts as the width of the text; Layout adds the margins on top.
  m_panes[nIndex].cxText = cxWidth;
  Invalidate();
}
void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  if (nIndex < 0 || nIndex >= (int)m_panes.size()) return;
  nID = m_panes[nIndex].nID;
  nStyle = m_panes[nIndex].nStyle;
  cxWidth = m_panes[nIndex].cxText;
}
UINT CStatusBar::GetPaneStyle(int nIndex) const {
  return nIndex >= 0 && nIndex < (int)m_panes.size() ? m_panes[nIndex].nStyle : 0;
}
void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= (int)m_panes.size()) return;
  m_panes[nIndex].nStyle = nStyle;
  Invalidate();
}
int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i].nID == nIDFind) return (int)i;
  return -1;
}
UINT CStatusBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < (int)m_panes.size() ? m_panes[nIndex].nID : 0;
}

// Places the panes from left to right. Fixed panes take their text width plus 10, and the
// stretching ones share the rest equally.
void CStatusBar::Layout(std::vector<CRect>& rects) const {
  CRect c;
  const_cast<CStatusBar*>(this)->GetClientRect(&c);
  const int gap = 2, pad = 10;  // the text, its inner margins and the border
  rects.assign(m_panes.size(), CRect());
  int fixed = 0, stretch = 0;
  for (const auto& p : m_panes) {
    if (p.nStyle & SBPS_STRETCH)
      ++stretch;
    else
      fixed += p.cxText + pad + gap;
  }
  // In a bar 300 wide with a stretching pane and one of text width 40, fixed is 52 and extra is
  // 300 - 52 - 4 - 4 = 240. The panes then cover 2 to 242 and 244 to 294.
  int extra = std::max(0, c.Width() - fixed - 4 - (int)m_panes.size() * gap);
  int x = 2;
  for (size_t i = 0; i < m_panes.size(); ++i) {
    const auto& p = m_panes[i];
    // A stretching pane never gets narrower than its own text, so in a narrow bar the panes behind
    // it are pushed out to the right.
    int w =
        (p.nStyle & SBPS_STRETCH) ? std::max(p.cxText + pad, extra / std::max(1, stretch)) : p.cxText + pad;
    rects[i] = CRect(x, 2, x + w, c.bottom - 1);
    x += w + gap;
  }
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  std::vector<CRect> rects;
  Layout(rects);
  *lpRect = nIndex >= 0 && nIndex < (int)rects.size() ? rects[nIndex] : CRect(0, 0, 0, 0);
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  return bHorz ? CSize(32767, 20) : CSize(20, 32767);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  // Starts at 1 because the first pane shows messages and prompts and is not a command's
  // indicator.
  for (size_t i = 1; i < m_panes.size(); ++i) {
    STATUSPANE& p = m_panes[i];
    if (p.nID == ID_SEPARATOR) continue;
    CBarCmdUI ui;
    ui.m_nID = p.nID;
    ui.m_nIndex = (UINT)i;
    ui.onEnable = [&](BOOL on) {
      UINT s = on ? (p.nStyle & ~SBPS_DISABLED) : (p.nStyle | SBPS_DISABLED);
      // The idle update runs again and again, so a repaint is asked for just when the state
      // differs; the text below follows the same rule.
      if (s != p.nStyle) p.nStyle = s, Invalidate();
    };
    ui.onText = [&](LPCTSTR t) {
      CString n = t ? t : "";
      if (n != p.strText) p.strText = n, Invalidate();
    };
    // FALSE is passed in place of the caller's flag, so a pane is not disabled merely because no
    // handler answers for its ID.
    ui.DoUpdate(pTarget, FALSE);
    (void)bDisableIfNoHndler;
  }
}

// Setting the window text of the bar writes to the first pane. Without panes the text is dropped
// and the answer is still TRUE.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
  if (!m_panes.empty()) SetPaneText(0, reinterpret_cast<LPCTSTR>(lParam));
  return TRUE;
}

void CStatusBar::OnSize(UINT, int, int) {
  // The stretching panes depend on the width, so every pane may have moved and the whole bar is
  // redrawn.
  Invalidate();
}

BOOL CStatusBar::SetPaneIcon(int nIndex, HICON hIcon) {
  if (nIndex < 0 || nIndex >= (int)m_panes.size()) return FALSE;
  // The same handle again needs no repaint. The pane's width does not change for an icon; OnPaint
  // takes the room from the text.
  if (m_panes[nIndex].hIcon == hIcon) return TRUE;
  m_panes[nIndex].hIcon = hIcon;
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}

HICON CStatusBar::GetPaneIcon(int nIndex) const {
  return nIndex >= 0 && nIndex < (int)m_panes.size() ? m_panes[nIndex].hIcon : nullptr;
}

void CStatusBar::OnPaint() {
  CPaintDC dc(this);
  CRect c;
  GetClientRect(&c);
  dc.FillSolidRect(&c, ::GetSysColor(COLOR_3DFACE));
  dc.FillSolidRect(c.left, c.top, c.Width(), 1, ::GetSysColor(COLOR_3DHIGHLIGHT));
  std::vector<CRect> rects;
  Layout(rects);
  CFont f;
  f.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  CFont* old = dc.SelectObject(&f);
  dc.SetBkMode(TRANSPARENT);
  for (size_t i = 0; i < m_panes.size(); ++i) {
    CRect r = rects[i];
    if (!(m_panes[i].nStyle & SBPS_NOBORDERS))
      dc.Draw3dRect(&r, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHIGHLIGHT));
    // A disabled pane keeps its border but shows neither icon nor text, which is how a key
    // indicator goes blank when it is off.
    if (m_panes[i].nStyle & SBPS_DISABLED) continue;
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    CRect tr = r;
    tr.DeflateRect(3, 1);
    if (m_panes[i].hIcon) {
      // At most 16 pixels and never more than the pane allows: a bar 20 high has panes from 2 to
      // 19, and less the margins that leaves 15, so the icon is 15 by 15. The text starts 2 pixels
      // after it.
      const int side = tr.Height() < 16 ? tr.Height() : 16;
      dc.DrawIconEx(tr.left, tr.top + (tr.Height() - side) / 2, m_panes[i].hIcon, side, side);
      tr.left += side + 2;
    }
    dc.DrawText(m_panes[i].strText, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  dc.SelectObject(old);
}

// ---------------------------------------------------------------- CDialogBar

CDialogBar::CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
  return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
}

// Does its own setup instead of going through CreateBar, because the window comes from a dialog
// template. A missing template or parent gives FALSE before anything is made.
BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID) {
  const ulm::res::DialogTemplate* t = AfxFindDialogTemplate(nullptr, lpszTemplateName);
  if (!t || !pParentWnd) return FALSE;
  // The bar is the template's dialog window with its controls, a child of the frame.
  ulm::res::DialogTemplate child = *t;
  // The changes go to a copy, so the shared template stays as it was. Visibility is taken out as
  // well, so that the bar appears just at the ShowWindow below and only if the caller's style asks
  // for it.
  child.style = (child.style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE)) | WS_CHILD;
  int bx = 0, by = 0;
  if (!ulm::ui::BuildDialogWindow(this, &child, pParentWnd, bx, by, nullptr)) return FALSE;
  SetDlgCtrlID((int)nID);
  m_dwStyle = nStyle & CBRS_ALL;
  if (!(m_dwStyle & CBRS_ALIGN_ANY)) m_dwStyle |= CBRS_ALIGN_TOP;
  CRect r;
  GetWindowRect(&r);
  // The size the dialog was built with is the bar's size from now on. It has to be stored before
  // the frame lays out, since CalcFixedLayout returns it.
  m_sizeDefault = r.Size();
  if (nStyle & WS_VISIBLE) ShowWindow(SW_SHOWNA);
  if (auto* f = dynamic_cast<CFrameWnd*>(pParentWnd)) {
    m_pDockSite = f;
    f->AddControlBar(this);
    f->RecalcLayout();
  }
  return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  if (bHorz) return CSize(bStretch ? 32767 : m_sizeDefault.cx, m_sizeDefault.cy);
  return CSize(m_sizeDefault.cx, bStretch ? 32767 : m_sizeDefault.cy);
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  // The controls of the bar are the dialog's own windows, so the general update of dialog controls
  // serves them and no list is kept here.
  UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// ---------------------------------------------------------------- CReBar

BEGIN_MESSAGE_MAP(CReBar, CControlBar)
ON_WM_SIZE()
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CReBar::Create(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID) {
  // Set before CreateBar, whose layout pass calls CalcFixedLayout and needs the direction.
  m_bVertical = (dwCtrlStyle & CCS_VERT) != 0;
  return CreateBar(pParentWnd, dwStyle, nID);
}

// The text and the bitmap are not used. The bar's window must exist already, since it is moved
// under this one. m_bands and m_bandStyles grow together and have to stay the same length, as one
// index serves both.
BOOL CReBar::AddBar(CWnd* pBar, LPCTSTR, CBitmap*, DWORD dwStyle) {
  if (!pBar || !pBar->m_hWnd) return FALSE;
  pBar->SetParent(this);
  if (auto* cb = dynamic_cast<CControlBar*>(pBar)) {
    // A bar that is now a band leaves the frame's list, or the frame would go on placing it along
    // a side while this window places it too.
    if (cb->m_pDockSite) cb->m_pDockSite->RemoveControlBar(cb);
  }
  m_bands.push_back(pBar);
  m_bandStyles.push_back(dwStyle);
  if (dwStyle & RBBS_HIDDEN) pBar->ShowWindow(SW_HIDE);
  if (m_pDockSite) m_pDockSite->RecalcLayout();
  return TRUE;
}

int CReBar::IdToIndex(UINT nID) const {
  // A band whose window is gone is passed over, as it has no ID to ask for.
  for (size_t i = 0; i < m_bands.size(); ++i)
    if (m_bands[i]->m_hWnd && UINT(m_bands[i]->GetDlgCtrlID()) == nID) return static_cast<int>(i);
  return -1;
}

BOOL CReBar::IsBandVisible(int index) const {
  return index >= 0 && index < GetBandCount() && !(m_bandStyles[index] & RBBS_HIDDEN);
}

BOOL CReBar::ShowBand(int index, BOOL bShow) {
  if (index < 0 || index >= GetBandCount()) return FALSE;
  if (bShow)
    m_bandStyles[index] &= ~RBBS_HIDDEN;
  else
    m_bandStyles[index] |= RBBS_HIDDEN;
  m_bands[index]->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  // A docked bar changes its thickness with its bands, so the frame lays out everything again.
  // Without a frame the bands are arranged within the present size by calling OnSize directly.
  if (m_pDockSite)
    m_pDockSite->RecalcLayout();
  else if (m_hWnd) {
    CRect c;
    GetClientRect(&c);
    OnSize(0, c.Width(), c.Height());
  }
  return TRUE;
}

// The size of a band across the stacking direction. A control bar is asked for its own layout
// without stretching; any other window counts as 24 pixels.
int CReBar::BandThickness(size_t i) const {
  auto* cb = dynamic_cast<CControlBar*>(m_bands[i]);
  if (!cb) return 24;
  CSize s = cb->CalcFixedLayout(FALSE, !m_bVertical);
  return m_bVertical ? s.cx : s.cy;
}

// Stacks the visible bands without gaps: thicknesses 26 and 24 at a width of 300 give 0 to 26 and
// 26 to 50. A hidden band keeps an empty rectangle at its index, so the result lines up with
// m_bands.
std::vector<CRect> CReBar::BandRects(int cx, int cy) const {
  std::vector<CRect> out(m_bands.size(), CRect(0, 0, 0, 0));
  int at = 0;
  for (size_t i = 0; i < m_bands.size(); ++i) {
    if (m_bandStyles[i] & RBBS_HIDDEN) continue;
    int t = BandThickness(i);
    out[i] = m_bVertical ? CRect(at, 0, at + t, cy) : CRect(0, at, cx, at + t);
    at += t;
  }
  return out;
}

BOOL CReBar::GetBandRect(int index, LPRECT lpRect) const {
  if (index < 0 || index >= GetBandCount() || !lpRect) return FALSE;
  CRect c(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&c);
  *lpRect = BandRects(c.Width(), c.Height())[index];
  return TRUE;
}

// Answers the rebar messages through the same methods that are called directly, so code that holds
// just the window handle gets the same results.
LRESULT CReBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case RB_GETBANDCOUNT:
      return GetBandCount();
    case RB_IDTOINDEX:
      return IdToIndex(static_cast<UINT>(wParam));
    case RB_SHOWBAND:
      return ShowBand(static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case RB_GETRECT:
      return GetBandRect(static_cast<int>(wParam), reinterpret_cast<LPRECT>(lParam));
    case RB_GETBARHEIGHT: {
      CSize s = CalcFixedLayout(FALSE, !m_bVertical);
      return m_bVertical ? s.cx : s.cy;
    }
    default:
      return CControlBar::WindowProc(message, wParam, lParam);
  }
}

CSize CReBar::CalcFixedLayout(BOOL, BOOL) {
  int h = 0;
  for (size_t i = 0; i < m_bands.size(); ++i)
    if (!(m_bandStyles[i] & RBBS_HIDDEN)) h += BandThickness(i);
  // With no visible band a thickness of 4 pixels remains. The direction comes from m_bVertical and
  // not from the arguments.
  return !m_bVertical ? CSize(32767, std::max(h, 4)) : CSize(std::max(h, 4), 32767);
}

void CReBar::OnSize(UINT, int cx, int cy) {
  auto rects = BandRects(cx, cy);
  for (size_t i = 0; i < m_bands.size(); ++i) {
    if (m_bandStyles[i] & RBBS_HIDDEN) continue;
    CRect r = rects[i];
    // The child window starts after the gripper, which leaves that strip uncovered for OnPaint to
    // draw on.
    if (m_bandStyles[i] & RBBS_GRIPPERALWAYS) (m_bVertical ? r.top : r.left) += kGripperWidth;
    m_bands[i]->MoveWindow(r.left, r.top, r.Width(), r.Height());
  }
  Invalidate();
}

void CReBar::OnPaint() {
  CPaintDC dc(this);
  CRect c;
  GetClientRect(&c);
  dc.FillSolidRect(&c, GetSysColor(COLOR_BTNFACE));
  auto rects = BandRects(c.Width(), c.Height());
  for (size_t i = 0; i < m_bands.size(); ++i) {
    // The empty rectangle of a hidden band is skipped, so it gets neither border nor gripper.
    if (rects[i].IsRectEmpty()) continue;
    CRect r = rects[i];
    // The band's border and its gripper: two raised lines along the band's start.
    dc.Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    if (!(m_bandStyles[i] & RBBS_GRIPPERALWAYS)) continue;
    // For a horizontal bar the two lines lie 2 to 4 and 5 to 7 pixels from the band's left edge; a
    // vertical bar has them at the same distances from the top.
    for (int k = 0; k < 2; ++k) {
      CRect g = m_bVertical ? CRect(r.left + 3, r.top + 2 + 3 * k, r.right - 3, r.top + 4 + 3 * k)
                            : CRect(r.left + 2 + 3 * k, r.top + 3, r.left + 4 + 3 * k, r.bottom - 3);
      dc.Draw3dRect(&g, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
  }
}

void CReBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  // AddBar took the bands out of their frame's list, so their updates are passed on from here.
  // Bands that are not control bars have no such update and are skipped.
  for (CWnd* b : m_bands)
    if (auto* cb = dynamic_cast<CControlBar*>(b)) cb->OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

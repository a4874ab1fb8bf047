// Frame windows: the menu bar (a Qt menu bar filled from the frame's menu), control bars around the
// client area, the active view, command routing view -> document -> frame -> application, and MDI
// frames whose client area holds child frames with captions.
#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <map>

#include "internal/GdiImpl.h"
#include "internal/MenuImpl.h"
#include "internal/WndImpl.h"
#include "res/Resources.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"
#include "ui/HitTips.h"

using namespace ulm::ui;

namespace {

// Qt menu bar of each frame window, keyed by window handle. DrawMenuBar adds the entries and
// CFrameWnd::PostNcDestroy erases them, so a handle value that is used again does not find a menu
// bar of a window that is gone.
std::map<HWND, QMenuBar*>& menuBars() {
  static std::map<HWND, QMenuBar*> m;
  return m;
}

constexpr int kCaption = 20;  // height of an MDI child's caption
constexpr int kBorder = 2;

// Gives an empty string when the resource has no such string, so callers can search and cut the
// result without a test.
CString ResString(UINT nID) {
  const char* s = AfxFindStringResource(nullptr, nID);
  return s ? CString(s) : CString();
}

// A right press on a frame's menu bar reaches the frame as a non-client press on its menu area.
class MenuBarRightPress : public QObject {
 public:
  MenuBarRightPress(HWND frame, QObject* parent) : QObject(parent), m_frame(frame) {}
  bool eventFilter(QObject*, QEvent* e) override {
    // Returning false lets Qt handle the event, so left clicks still open the menus; returning
    // true consumes it.
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::ContextMenu) return false;
    if (e->type() == QEvent::ContextMenu) return true;  // the press below has answered it
    auto* me = static_cast<QMouseEvent*>(e);
    if (me->button() != Qt::RightButton) return false;
    // The message carries screen coordinates, as non-client mouse messages do, so the global
    // position is sent and not the one inside the bar.
    const QPoint g = me->globalPosition().toPoint();
    ::SendMessage(m_frame, WM_NCRBUTTONDOWN, HTMENU, MAKELPARAM(g.x(), g.y()));
    return true;
  }

 private:
  HWND m_frame;
};

// The window that fills an MDI frame's client area and holds the child frames.
class CMDIClientWnd : public CWnd {
 public:
  // The window deletes itself once its handle is gone. The MDI frame keeps its handle,
  // m_hWndMDIClient, and not this object.
  void PostNcDestroy() override { delete this; }

 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, ::GetSysColor(COLOR_APPWORKSPACE));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMDIClientWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

}  // namespace

// Rebuilds the Qt bar from the window's menu data. Code that edits the items directly, as
// UpdateWindowMenu does, must call this afterwards or the bar goes on showing the old items.
BOOL DrawMenuBar(HWND hWnd) {
  QWidget* w = Widget(hWnd);
  if (!w) return FALSE;
  HMENU hMenu = GetWindowMenu(hWnd);
  QMenuBar*& bar = menuBars()[hWnd];
  if (!hMenu) {
    // The widget is kept for a later menu. While it is hidden MenuBarHeight gives 0, so the client
    // area starts at the top again.
    if (bar) bar->hide();
    return TRUE;
  }
  if (!bar) {
    bar = new QMenuBar(w);
    // The bar must stay a widget inside the window, also on platforms with a global menu bar,
    // because GetClientAreaRect takes its height off the client area.
    bar->setNativeMenuBar(false);
    bar->installEventFilter(new MenuBarRightPress(hWnd, bar));
  }
  MenuData* m = MenuOf(hMenu);
  bar->clear();
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    QString text = QString::fromUtf8(it.text.GetString());
    if (it.sub) {
      QMenu* sub = bar->addMenu(text);
      HMENU hs = it.sub;
      // Just before a pop-up opens, the window gets WM_INITMENUPOPUP so that its handlers can
      // change the menu data; the Qt menu is then filled again to show the result. The order
      // matters: filling first would show the states from before the update. The high word 0 says
      // that this is not the system menu.
      QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, hs, i, hWnd] {
        ::SendMessage(hWnd, WM_INITMENUPOPUP, (WPARAM)hs, MAKELPARAM((WORD)i, 0));
        FillQMenu(sub, hs, hWnd);
      });
      FillQMenu(sub, hs, hWnd);
    } else if (!(it.flags & MF_SEPARATOR)) {
      QAction* a = bar->addAction(text);
      UINT id = it.id;
      // Posted and not sent, so the command runs after the action's signal has returned. A handler
      // that changes the menu ends up in bar->clear(), which must not happen while the clicked
      // action is still being handled.
      QObject::connect(a, &QAction::triggered, a, [id, hWnd] { ::PostMessage(hWnd, WM_COMMAND, id, 0); });
    }
  }
  bar->setGeometry(0, 0, w->width(), bar->sizeHint().height());
  bar->show();
  return TRUE;
}

// Tests isHidden and not isVisible: a bar that has been shown inside a frame that is itself not
// yet visible already counts, so the first layout leaves room for it.
static int MenuBarHeight(HWND h) {
  auto it = menuBars().find(h);
  if (it == menuBars().end() || !it->second || it->second->isHidden()) return 0;
  return it->second->sizeHint().height();
}

// ---------------------------------------------------------------- CFrameWnd

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

const CRect CFrameWnd::rectDefault(0x80000000, 0x80000000, 0x80000000, 0x80000000);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUIMsg)
AFX_MSG_ENTRY(WM_INITMENUPOPUP, AFX_THIS->OnInitMenuPopup(CMenu::FromHandle((HMENU)_c.wParam),
                                                          LOWORD(_c.lParam), HIWORD(_c.lParam));
              return 0;)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() {
  if (m_hMenuDefault && MenuOf(m_hMenuDefault)) {
    // The shared menus of document templates belong to them.
    bool shared = false;
    if (CDocManager* dm = AfxGetDocManager())
      for (CDocTemplate* t : dm->m_templateList) shared = shared || t->m_hMenuShared == m_hMenuDefault;
    if (!shared && !dynamic_cast<CMDIChildWnd*>(this)) ::DestroyMenu(m_hMenuDefault);
  }
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  if (lpszMenuName) {
    CMenu menu;
    // Detach moves the handle to m_hMenuDefault before the local CMenu goes out of scope. A menu
    // name without a resource is no error; the frame is then created without a menu.
    if (menu.LoadMenu(lpszMenuName)) m_hMenuDefault = menu.Detach();
  }
  m_strTitle = lpszWindowName ? lpszWindowName : "";
  // The creation context travels in the creation parameters to OnCreate. A creation that fails
  // after the window existed has destroyed it and, through PostNcDestroy, this frame: nothing of
  // the object is touched after a failed CreateEx.
  int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
  // 0x80000000 as the left edge is the mark of rectDefault. Only the left edge is tested, and the
  // whole rectangle is then replaced by one of 800 by 600 at (40, 40).
  if (rect.left == (LONG)0x80000000) x = y = 40, cx = 800, cy = 600;
  BOOL ok = CreateEx(dwExStyle, lpszClassName, lpszWindowName,
                     dwStyle & ~(FWS_ADDTOTITLE | FWS_PREFIXTITLE | FWS_SNAPTOBARS), x, y, cx, cy,
                     pParentWnd->GetSafeHwnd(), nullptr, pContext);
  if (!ok) return FALSE;
  // The menu is set after the window exists, and so after OnCreate has already placed the view
  // without a menu bar. The RecalcLayout that follows moves the view below the bar. Child windows
  // get no menu bar of their own.
  if (m_hMenuDefault && !(GetStyle() & WS_CHILD)) ::SetMenu(m_hWnd, m_hMenuDefault);
  RecalcLayout();
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString title = ResString(nIDResource);
  int nl = title.Find('\n');
  // Only the part before the first line break is the title: "Editor\nDocument" gives "Editor".
  if (nl >= 0) title = title.Left(nl);
  if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCE(nIDResource), 0,
              pContext))
    return FALSE;
  m_strTitle = title;
  if (!m_hAccelTable) m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDResource));
  return TRUE;
}

// Loads a table once: when the frame already has one it is kept and the call fails. LoadFrame in
// turn loads its table only if none was set before.
BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName) {
  if (m_hAccelTable) return FALSE;
  m_hAccelTable = ::LoadAccelerators(nullptr, lpszResourceName);
  return m_hAccelTable != nullptr;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  // The context given to Create comes first; m_pCreateContext is the fallback for a window created
  // without one.
  CCreateContext* pContext = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
  if (!pContext) pContext = m_pCreateContext;
  // -1 from WM_CREATE makes the creation fail, so a frame whose view cannot be built makes Create
  // return FALSE.
  if (!OnCreateClient(lpcs, pContext)) return -1;
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (pContext && pContext->m_pNewViewClass) {
    if (!CreateView(pContext, AFX_IDW_PANE_FIRST)) return FALSE;
  }
  return TRUE;
}

// Makes the view from its runtime class and creates its window as a child of this frame. With
// AFX_IDW_PANE_FIRST as the id, RecalcLayout finds it and gives it the space the bars leave.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  if (!pContext || !pContext->m_pNewViewClass) return nullptr;
  CObject* obj = pContext->m_pNewViewClass->CreateObject();
  // The runtime class may describe something that is not a window. Such an object is deleted here,
  // as nobody else holds it.
  CWnd* pView = dynamic_cast<CWnd*>(obj);
  if (!pView) {
    delete obj;
    return nullptr;
  }
  CRect r;
  GetClientAreaRect(&r);
  // Through the view's own Create: a form view builds its controls there.
  if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, r, this, nID, pContext)) {
    delete pView;
    return nullptr;
  }
  return pView;
}

// The menu bar is a widget inside the client area, so GetClientRect still includes it. Code that
// places views or bars must use this rectangle instead, or they end up under the menu.
void CFrameWnd::GetClientAreaRect(LPRECT lpRect) const {
  CRect r;
  const_cast<CFrameWnd*>(this)->GetClientRect(&r);
  r.top += MenuBarHeight(m_hWnd);
  *lpRect = r;
}

void CFrameWnd::RecalcLayout(BOOL) {
  // Moving a bar or the view can lead back here through size messages. The flag makes such a
  // nested call return at once, and the outer call finishes with one consistent rectangle.
  if (!m_hWnd || m_bInRecalcLayout) return;
  m_bInRecalcLayout = TRUE;
  CRect r;
  GetClientAreaRect(&r);
  if (auto it = menuBars().find(m_hWnd); it != menuBars().end() && it->second) {
    CRect c;
    GetClientRect(&c);
    it->second->setGeometry(0, 0, c.Width(), it->second->sizeHint().height());
  }
  PlaceControlBars(r);
  if (CWnd* client = GetDlgItem(AFX_IDW_PANE_FIRST)) client->MoveWindow(r.left, r.top, r.Width(), r.Height());
  m_bInRecalcLayout = FALSE;
}

// Each bar takes its strip from what the earlier ones left, and r comes back as the space for the
// view; the list order therefore decides the corners. In an area of 800 by 600, a top bar 28 high
// followed by a left bar 50 wide gives the left bar the strip from y 28 down, and leaves (50, 28)
// to (800, 600).
void CFrameWnd::PlaceControlBars(CRect& r) {
  for (CControlBar* bar : m_listControlBars) {
    // The bar's own WS_VISIBLE style is tested, not whether it can be seen on screen, so bars get
    // their places while the frame itself is still hidden. Floating bars take no room here.
    if (!bar->m_hWnd || !(bar->GetStyle() & WS_VISIBLE) || bar->IsFloating()) continue;
    DWORD s = bar->m_dwStyle;
    if (s & CBRS_ALIGN_TOP) {
      CSize sz = bar->CalcFixedLayout(TRUE, TRUE);
      bar->MoveWindow(r.left, r.top, r.Width(), sz.cy);
      r.top += sz.cy;
    } else if (s & CBRS_ALIGN_BOTTOM) {
      CSize sz = bar->CalcFixedLayout(TRUE, TRUE);
      bar->MoveWindow(r.left, r.bottom - sz.cy, r.Width(), sz.cy);
      r.bottom -= sz.cy;
    } else if (s & CBRS_ALIGN_LEFT) {
      CSize sz = bar->CalcFixedLayout(TRUE, FALSE);
      bar->MoveWindow(r.left, r.top, sz.cx, r.Height());
      r.left += sz.cx;
    } else if (s & CBRS_ALIGN_RIGHT) {
      CSize sz = bar->CalcFixedLayout(TRUE, FALSE);
      bar->MoveWindow(r.right - sz.cx, r.top, sz.cx, r.Height());
      r.right -= sz.cx;
    }
  }
}

void CFrameWnd::OnSize(UINT, int, int) {
  RecalcLayout();
}

void CFrameWnd::OnClose() {
  // Documents whose last frame this is may refuse (unsaved changes).
  if (CDocument* doc = GetActiveDocument()) {
    // A refusal leaves the frame as it was; nothing has been closed at this point.
    if (!doc->CanCloseFrame(this)) return;
  }
  if (AfxGetApp() && AfxGetApp()->m_pMainWnd == this) {
    if (CDocManager* dm = AfxGetDocManager()) {
      // Closing the main window asks about all documents before the first one is closed, so a
      // cancel there leaves every document open.
      if (!dm->SaveAllModified()) return;
      dm->CloseAllDocuments(FALSE);
      if (!::IsWindow(m_hWnd)) return;
    }
  } else if (CDocument* doc = GetActiveDocument()) {
    // The document closes with its last frame.
    int frames = 0;
    // Counts the document's views that live in other frames. With two views both in this frame the
    // count is 0 and the document itself is closed; with one more view in a second frame it is 1,
    // and just this frame's window is destroyed.
    for (POSITION p = doc->GetFirstViewPosition(); p;) {
      CView* v = doc->GetNextView(p);
      if (v->GetParentFrame() != this) ++frames;
    }
    if (frames == 0) {
      doc->OnCloseDocument();
      return;
    }
  }
  DestroyWindow();
}

void CFrameWnd::OnSetFocus(CWnd*) {
  // The frame passes the keyboard focus on to its active view, so activating the window puts the
  // user back in the document.
  if (m_pViewActive && ::IsWindow(m_pViewActive->m_hWnd)) m_pViewActive->SetFocus();
}

BOOL CFrameWnd::DestroyWindow() {
  // Floating bars' small frames go with the frame (the bars' windows with them).
  for (CControlBar* b : std::vector<CControlBar*>(m_listControlBars))
    if (b->m_pFloatFrame && b->m_pFloatFrame->m_pMainFrame == this) {
      CMiniDockFrameWnd* mf = b->m_pFloatFrame;
      // The links are cut in both directions before the small frame is destroyed, since its own
      // RecalcLayout and OnClose would otherwise still reach the bar through m_pBar.
      b->m_pFloatFrame = nullptr;
      mf->m_pBar = nullptr;
      if (::IsWindow(mf->m_hWnd)) mf->DestroyWindow();
    }
  return CWnd::DestroyWindow();
}

// The frame deletes itself with its window, so frames must be created with new and not touched
// after DestroyWindow. The Qt bar is a child of the window's widget and is deleted by it; here
// just the map entry goes.
void CFrameWnd::PostNcDestroy() {
  menuBars().erase(m_hWnd);
  delete this;
}

CView* CFrameWnd::GetActiveView() const {
  return m_pViewActive;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* old = m_pViewActive;
  if (old == pViewNew) return;
  // Stored before the notifications, so a handler that calls GetActiveView already gets the new
  // view. The old view is told first, then the new one. Either may be null.
  m_pViewActive = pViewNew;
  if (bNotify && old) old->OnActivateView(FALSE, pViewNew, old);
  if (bNotify && pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* v = GetActiveView();
  return v ? v->GetDocument() : nullptr;
}

// Called once the frame and its views exist. A view found in the first pane becomes the active one
// without a notice, because it has not had WM_INITIALUPDATE yet; the notice follows below, after
// the update and after the frame is shown.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* pView = GetActiveView();
  if (!pView) {
    if (CWnd* w = GetDlgItem(AFX_IDW_PANE_FIRST)) pView = dynamic_cast<CView*>(w);
    if (pView) SetActiveView(pView, FALSE);
  }
  SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
  if (bMakeVisible) {
    ActivateFrame();
    if (pView) pView->OnActivateView(TRUE, pView, pView);
  }
  if (pDoc)
    OnUpdateFrameTitle(TRUE);
  else
    OnUpdateFrameTitle(FALSE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
  ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
  RecalcLayout();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CDocument* doc = GetActiveDocument();
  if (bAddToTitle && doc && !doc->GetTitle().IsEmpty())
    SetWindowText(m_strTitle + " - " + doc->GetTitle());
  else
    SetWindowText(m_strTitle);
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
  // The text travels as a bare pointer. This works because SendMessage returns after the handler
  // has run; a posted message could outlive the caller's string.
  SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)lpszText);
}
void CFrameWnd::SetMessageText(UINT nID) {
  SendMessage(WM_SETMESSAGESTRING, nID, 0);
}

// A child frame has no status bar of its own to write to, so it uses the one of its top-level
// frame. If the top-level parent is not a frame, the child looks among its own children.
CWnd* CFrameWnd::GetMessageBar() {
  CFrameWnd* top = this;
  if (GetStyle() & WS_CHILD) {
    if (CWnd* p = GetTopLevelParent()) top = dynamic_cast<CFrameWnd*>(p) ? static_cast<CFrameWnd*>(p) : this;
  }
  return top->GetDlgItem(AFX_IDW_STATUS_BAR);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  CWnd* bar = GetMessageBar();
  if (!bar) return 0;
  CString text;
  // A text pointer wins over a string id. With both 0 the text stays empty, which clears the
  // status line.
  if (lParam)
    text = reinterpret_cast<LPCTSTR>(lParam);
  else if (wParam) {
    text = ResString((UINT)wParam);
    int nl = text.Find('\n');
    if (nl >= 0) text = text.Left(nl);
  }
  if (auto* sb = dynamic_cast<CStatusBar*>(bar))
    sb->SetPaneText(0, text);
  else
    bar->SetWindowText(text);
  return 0;
}

void CFrameWnd::EnableDocking(DWORD) {}

// A bar is listed once, however often it is added: docking and floating both call this each time.
// A bar already in the list keeps its position, and with it its turn in PlaceControlBars.
void CFrameWnd::AddControlBar(CControlBar* pBar) {
  if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end())
    m_listControlBars.push_back(pBar);
}
void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), pBar),
                          m_listControlBars.end());
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
  if (!pBar || !pBar->m_hWnd) return;
  pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  // A floating bar shows and hides with its small frame.
  if (pBar->m_pFloatFrame && ::IsWindow(pBar->m_pFloatFrame->m_hWnd))
    pBar->m_pFloatFrame->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  // The layout must come after ShowWindow, because PlaceControlBars reads the bar's visible style
  // to decide whether it gets room.
  RecalcLayout();
}

// Finds a bar by its control id. The view menu relies on this: its command ids are looked up
// directly as bar ids, so a bar created with another id is not switched by that command.
CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  for (CControlBar* b : m_listControlBars)
    if (b->m_hWnd && (UINT)b->GetDlgCtrlID() == nID) return b;
  return nullptr;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  CControlBar* bar = GetControlBar(pCmdUI->m_nID);
  if (!bar) {
    // Without such a bar in this frame the update goes on to the next handler instead of ending
    // here.
    pCmdUI->ContinueRouting();
    return;
  }
  pCmdUI->SetCheck(bar->IsWindowVisible());
}

// Toggles the bar that the command names. FALSE tells the command routing that the command was not
// handled, so others may still take it.
BOOL CFrameWnd::OnBarCheck(UINT nID) {
  CControlBar* bar = GetControlBar(nID);
  if (!bar) return FALSE;
  ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
  return TRUE;
}

CMenu* CFrameWnd::GetMenu() const {
  return CMenu::FromHandle(::GetMenu(m_hWnd));
}
BOOL CFrameWnd::SetMenu(CMenu* pMenu) {
  BOOL r = ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr);
  RecalcLayout();
  return r;
}
void CFrameWnd::DrawMenuBar() {
  ::DrawMenuBar(m_hWnd);
  RecalcLayout();
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
  if (bSysMenu || !pPopupMenu) return;
  CMenuCmdUI state;
  state.m_pMenu = pPopupMenu;
  state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
    state.m_nID = pPopupMenu->GetMenuItemID((int)state.m_nIndex);
    if (state.m_nID == 0) continue;  // separators
    if (state.m_nID == (UINT)-1) {
      // A pop-up item: enabled when any of its items has a handler.
      state.m_pSubMenu = pPopupMenu->GetSubMenu((int)state.m_nIndex);
      if (!state.m_pSubMenu || state.m_pSubMenu->GetMenuItemCount() == 0) continue;
      state.m_pSubMenu = nullptr;
      continue;
    }
    state.m_pSubMenu = nullptr;
    state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
    // The handler may have removed items: keep the index on the next one.
    UINT count = pPopupMenu->GetMenuItemCount();
    if (count < state.m_nIndexMax) {
      // Example: of 5 items, the handler of item 2 removes that item. The count is 4, so the index
      // drops to 1, and the loop's own step brings it to 2, where the former item 3 now stands.
      // Without the correction that item would be skipped.
      state.m_nIndex -= (state.m_nIndexMax - count);
      while (state.m_nIndex < count && pPopupMenu->GetMenuItemID((int)state.m_nIndex) == state.m_nID)
        state.m_nIndex++;
    }
    state.m_nIndexMax = count;
  }
}

void CFrameWnd::OnIdleUpdateCmdUI() {
  for (CControlBar* b : m_listControlBars)
    if (b->m_hWnd && b->IsWindowVisible()) b->OnUpdateCmdUI(this, TRUE);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUIMsg(WPARAM, LPARAM) {
  // The bars get the message themselves through SendMessageToDescendants.
  return 0;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active view (and through it its document) first, then the frame, then the application.
  CView* pView = GetActiveView();
  if (pView && ::IsWindow(pView->m_hWnd) && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // A child frame does not ask the application. Its MDI frame asks it first and then tries its own
  // handlers, so the application gets its turn after both frames.
  if (!(GetStyle() & WS_CHILD)) {
    if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A command of the frame's menu clears the status text back to idle.
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    // Accelerators come before the other key handling, so a key in the table does not reach the
    // focused control as well.
    if (m_hAccelTable && ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg)) return TRUE;
    // An MDI frame also tries the table of its active child, after its own. The command still goes
    // to the main frame's window, whose OnCmdMsg routes it back to that child first.
    if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(this)) {
      if (CMDIChildWnd* c = mdi->MDIGetActive();
          c && c->m_hAccelTable && ::TranslateAccelerator(m_hWnd, c->m_hAccelTable, pMsg))
        return TRUE;
    }
  }
  return CWnd::PreTranslateMessage(pMsg);
}

CFrameWnd* CFrameWnd::GetParentFrameOf() const {
  for (CWnd* p = GetParent(); p; p = p->GetParent())
    if (auto* f = dynamic_cast<CFrameWnd*>(p)) return f;
  return nullptr;
}

// ---------------------------------------------------------------- CMDIFrameWnd

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTileHorz)
ON_COMMAND(ID_WINDOW_TILE_VERT, OnWindowTileVert)
ON_COMMAND(ID_WINDOW_ARRANGE, OnWindowCascade)
ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

// Replaces the creation of a view: the first pane of an MDI frame is the window that holds the
// children. As it has the id AFX_IDW_PANE_FIRST, CFrameWnd::RecalcLayout sizes it like a view.
BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  auto* client = new CMDIClientWnd;
  CRect r;
  GetClientAreaRect(&r);
  if (!client->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, r.left, r.top,
                        r.Width(), r.Height(), m_hWnd, (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST, nullptr)) {
    delete client;
    return FALSE;
  }
  m_hWndMDIClient = client->m_hWnd;
  return TRUE;
}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
  if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
  UpdateWindowMenu();
  return TRUE;
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify) {
  CFrameWnd::RecalcLayout(bNotify);
}

// The last entry of m_children is the active child. The list is kept in order of activation, so
// code that changes it must keep the active child at the end.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  CMDIChildWnd* c = m_children.empty() ? nullptr : m_children.back();
  if (pbMaximized) *pbMaximized = c ? c->m_bMaximized : FALSE;
  return c;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* c = MDIGetActive();
  return c ? static_cast<CFrameWnd*>(c) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
  CMDIChildWnd* c = MDIGetActive();
  return c ? c->GetActiveDocument() : nullptr;
}

namespace {
// The child each MDI frame last told it was activated: a new first child is the last of the list
// before it is activated, so the list's order alone cannot say whether it has been told.
std::map<const CMDIFrameWnd*, CMDIChildWnd*>& ToldActive() {
  static std::map<const CMDIFrameWnd*, CMDIChildWnd*> told;
  return told;
}
}  // namespace

// Moves the child to the end of the list, raises its window, tells the two views, changes the
// frame's menu, and tells the two child frames last. Windows that are not children of this frame
// are ignored.
void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
  auto* c = dynamic_cast<CMDIChildWnd*>(pWndActivate);
  if (!c) return;
  auto it = std::find(m_children.begin(), m_children.end(), c);
  if (it == m_children.end()) return;
  CMDIChildWnd* old = MDIGetActive();
  m_children.erase(it);
  m_children.push_back(c);
  if (QWidget* w = Widget(c->m_hWnd)) w->raise();
  if (old && old != c) {
    old->Invalidate();
    if (CView* v = old->GetActiveView()) v->OnActivateView(FALSE, c->GetActiveView(), v);
  }
  c->Invalidate();
  // A first child is already the last entry before it is activated, so old equals c and its view
  // gets no notice from here. InitialUpdateFrame gives that notice itself.
  if (old != c) {
    if (CView* v = c->GetActiveView()) v->OnActivateView(TRUE, v, old ? old->GetActiveView() : nullptr);
  }
  // The shared menu of the child's document type becomes the frame's menu.
  HMENU want = c->m_hMenuShared ? c->m_hMenuShared : m_hMenuDefault;
  // A document that builds its own menu bar shows it while its frame is active.
  if (CDocument* d = c->GetActiveDocument())
    if (HMENU own = d->GetDefaultMenu()) want = own;
  // Setting the menu rebuilds the bar and may change its height, so it is done only when the menu
  // differs, and the layout follows.
  if (want && ::GetMenu(m_hWnd) != want) {
    ::SetMenu(m_hWnd, want);
    RecalcLayout();
  }
  UpdateWindowMenu();
  OnUpdateFrameTitle(TRUE);
  // The children learn of the change once the menu is the new child's.
  CMDIChildWnd*& told = ToldActive()[this];
  if (told != c) {
    // The child that was told last may have left the list since then. It is compared as an address
    // and used only if it is still listed; otherwise the message carries 0 as the deactivated
    // window.
    const bool listed = std::find(m_children.begin(), m_children.end(), told) != m_children.end();
    CMDIChildWnd* was = listed ? told : nullptr;
    told = c;
    WPARAM wasHandle = (WPARAM)(was ? was->m_hWnd : nullptr);
    // Both children get the same pair of handles, the deactivated window first and the activated
    // one second. A child learns which side it is on by comparing them with its own handle.
    if (was) was->SendMessage(WM_MDIACTIVATE, wasHandle, (LPARAM)c->m_hWnd);
    c->SendMessage(WM_MDIACTIVATE, wasHandle, (LPARAM)c->m_hWnd);
  }
}

void CMDIFrameWnd::MDINext() {
  if (m_children.size() < 2) return;
  // The front entry is the one that has waited longest, so repeated calls visit all children: from
  // [A, B, C], A is activated and the list becomes [B, C, A]; the next call takes B.
  MDIActivate(m_children.front());
}
void CMDIFrameWnd::MDIPrev() {
  if (m_children.size() < 2) return;
  CMDIChildWnd* c = m_children.back();
  m_children.pop_back();
  m_children.insert(m_children.begin(), c);
  MDIActivate(m_children.back());
}

void CMDIFrameWnd::MDICascade() {
  CRect r;
  ::GetClientRect(m_hWndMDIClient, &r);
  // Each child is moved by the height of a caption plus 4, which is 24, so the captions of those
  // below stay visible: the third one stands at (48, 48). Raising them in list order leaves the
  // active child on top.
  int step = kCaption + 4, i = 0;
  for (CMDIChildWnd* c : m_children) {
    c->m_bMaximized = FALSE;
    int w = std::max(100, r.Width() * 2 / 3), h = std::max(80, r.Height() * 2 / 3);
    c->MoveWindow(i * step, i * step, w, h);
    if (QWidget* q = Widget(c->m_hWnd)) q->raise();
    ++i;
  }
}

void CMDIFrameWnd::MDITile(int nType) {
  CRect r;
  ::GetClientRect(m_hWndMDIClient, &r);
  int n = (int)m_children.size();
  if (!n) return;
  // MDITILE_HORIZONTAL (1) stacks the children one under the other; otherwise side by side.
  bool horz = nType == 1;
  // Both edges are computed from the whole size, so the rounding leaves no gap at the end. Three
  // children in a height of 100 start at 0, 33 and 66 and are 33, 33 and 34 high.
  for (int i = 0; i < n; ++i) {
    CMDIChildWnd* c = m_children[i];
    c->m_bMaximized = FALSE;
    if (horz)
      c->MoveWindow(0, r.Height() * i / n, r.Width(), r.Height() * (i + 1) / n - r.Height() * i / n);
    else
      c->MoveWindow(r.Width() * i / n, 0, r.Width() * (i + 1) / n - r.Width() * i / n, r.Height());
  }
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
  if (auto* c = dynamic_cast<CMDIChildWnd*>(pWnd)) c->MDIMaximize();
}
void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
  if (auto* c = dynamic_cast<CMDIChildWnd*>(pWnd)) c->MDIRestore();
}

void CMDIFrameWnd::OnWindowCascade() {
  MDICascade();
}
void CMDIFrameWnd::OnWindowTileHorz() {
  MDITile(1);
}
void CMDIFrameWnd::OnWindowTileVert() {
  MDITile(0);
}
void CMDIFrameWnd::OnWindowNew() {
  CMDIChildWnd* active = MDIGetActive();
  CDocument* doc = active ? active->GetActiveDocument() : nullptr;
  // A document without a template cannot make another frame, and without an active document there
  // is nothing to show in one.
  if (!doc || !doc->GetDocTemplate()) return;
  CFrameWnd* f = doc->GetDocTemplate()->CreateNewFrame(doc, active);
  if (f) doc->GetDocTemplate()->InitialUpdateFrame(f, doc);
}
void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) {
  pCmdUI->Enable(!m_children.empty());
}

// Searches the menu bar from its end and recognises the pop-up by the command ids in it, not by
// its text, so it also works with translated menus. Returns null when no pop-up has such a
// command.
CMenu* CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
  MenuData* m = MenuOf(hMenuBar);
  if (!m) return nullptr;
  // The pop-up that holds the window-arranging commands.
  for (auto it = m->items.rbegin(); it != m->items.rend(); ++it) {
    if (!it->sub) continue;
    for (const MenuItem& sub : MenuOf(it->sub)->items)
      if (sub.id >= ID_WINDOW_NEW && sub.id <= ID_WINDOW_SPLIT) return CMenu::FromHandle(it->sub);
  }
  return nullptr;
}

void CMDIFrameWnd::UpdateWindowMenu() {
  CMenu* popup = GetWindowMenuPopup(::GetMenu(m_hWnd));
  if (!popup) return;
  // Items AFX_IDW_FIRST_MDICHILD.. list the children; a separator comes before them.
  MenuData* m = MenuOf(popup->m_hMenu);
  auto& items = m->items;
  // The old child entries go first, which makes the separator added by an earlier call the last
  // item again. Pop-ups are spared, as the id test is meant for plain commands.
  items.erase(std::remove_if(items.begin(), items.end(),
                             [](const MenuItem& it) { return it.id >= AFX_IDW_FIRST_MDICHILD && !it.sub; }),
              items.end());
  // The separator carries an id of its own, one below the first child's, so that it is told apart
  // from a separator that belongs to the menu resource.
  if (!items.empty() && (items.back().flags & MF_SEPARATOR) && items.back().id == AFX_IDW_FIRST_MDICHILD - 1)
    items.pop_back();
  if (m_children.empty()) {
    ::DrawMenuBar(m_hWnd);
    return;
  }
  MenuItem sep;
  sep.flags = MF_SEPARATOR;
  sep.id = AFX_IDW_FIRST_MDICHILD - 1;
  items.push_back(sep);
  // In creation order, the active one checked.
  std::vector<CMDIChildWnd*> ordered = m_children;
  std::sort(ordered.begin(), ordered.end(),
            [](CMDIChildWnd* a, CMDIChildWnd* b) { return a->m_hWnd < b->m_hWnd; });
  int n = 0;
  for (CMDIChildWnd* c : ordered) {
    MenuItem it;
    // The id is the position in the sorted list added to the first id, so the second child gets
    // AFX_IDW_FIRST_MDICHILD + 1. OnCommand takes the number apart again.
    it.id = AFX_IDW_FIRST_MDICHILD + n;
    CString t;
    c->GetWindowText(t);
    it.text.Format("&%d %s", n + 1, t.GetString());
    if (c == MDIGetActive()) it.flags |= MF_CHECKED;
    items.push_back(it);
    ++n;
  }
  ::DrawMenuBar(m_hWnd);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active child frame (its view and document) first.
  if (CMDIChildWnd* c = MDIGetActive();
      c && ::IsWindow(c->m_hWnd) && c->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
    return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  // An lParam of 0 means a menu or an accelerator; notifications of controls carry the control's
  // handle and are passed on.
  if (lParam == 0 && nID >= AFX_IDW_FIRST_MDICHILD) {
    std::vector<CMDIChildWnd*> ordered = m_children;
    // Must be the same sort as in UpdateWindowMenu, since the command holds nothing but a
    // position. With another order the menu would activate a different child than the one it
    // names.
    std::sort(ordered.begin(), ordered.end(),
              [](CMDIChildWnd* a, CMDIChildWnd* b) { return a->m_hWnd < b->m_hWnd; });
    size_t i = nID - AFX_IDW_FIRST_MDICHILD;
    if (i < ordered.size()) {
      MDIActivate(ordered[i]);
      return TRUE;
    }
  }
  return CFrameWnd::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------- CMDIChildWnd

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

// The parent of a child frame is the client window, and the MDI frame is the parent of that, hence
// two steps. Null when the window is not inside an MDI frame.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  CWnd* client = GetParent();
  return client ? dynamic_cast<CMDIFrameWnd*>(client->GetParent()) : nullptr;
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  if (!pParentWnd) pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!pParentWnd || !pParentWnd->m_hWndMDIClient) return FALSE;
  CRect r(rect);
  if (rect.left == (LONG)0x80000000) {
    // New children cascade from the top left of the client area.
    CRect c;
    ::GetClientRect(pParentWnd->m_hWndMDIClient, &c);
    // Counted before this child is added. With two children open the new one starts at (48, 48);
    // in a client area of 900 by 600 it becomes 600 by 400, and at least 120 by 90 in a small one.
    int n = (int)pParentWnd->m_children.size();
    int step = kCaption + 4;
    r = CRect(n * step, n * step, n * step + std::max(120, c.Width() * 2 / 3),
              n * step + std::max(90, c.Height() * 2 / 3));
  }
  m_strTitle = lpszWindowName ? lpszWindowName : "";
  // Listed at the front and before the window exists: from [A, B] the list becomes [C, A, B], so B
  // stays the active child while C is being created. ActivateFrame later moves C to the end.
  pParentWnd->m_children.insert(pParentWnd->m_children.begin(), this);
  BOOL ok =
      CreateEx(0, lpszClassName, lpszWindowName, (dwStyle | WS_CHILD) & ~(FWS_ADDTOTITLE | FWS_PREFIXTITLE),
               r.left, r.top, r.Width(), r.Height(), pParentWnd->m_hWndMDIClient, nullptr, pContext);
  if (!ok) {
    // The frame may be gone with its window (see CFrameWnd::Create): only its address is used.
    auto& v = pParentWnd->m_children;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    return FALSE;
  }
  RecalcLayout();
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString title = ResString(nIDResource);
  int nl = title.Find('\n');
  if (nl >= 0) title = title.Left(nl);
  // A parent that is not an MDI frame becomes null here, and Create then tries the application's
  // main window.
  if (!Create(nullptr, title, dwDefaultStyle, rectDefault, dynamic_cast<CMDIFrameWnd*>(pParentWnd), pContext))
    return FALSE;
  if (pContext && pContext->m_pNewDocTemplate) {
    // The document type's menu and accelerators, shared by all its frames.
    m_hMenuShared = pContext->m_pNewDocTemplate->m_hMenuShared;
    // The frame only refers to the table and the menu here. The menu appears when MDIActivate
    // gives it to the main frame, and the keys are translated in CFrameWnd::PreTranslateMessage.
    m_hAccelTable = pContext->m_pNewDocTemplate->m_hAccelTable;
  }
  return TRUE;
}

void CMDIChildWnd::RecalcLayout(BOOL) {
  if (!m_hWnd) return;
  CRect r;
  GetClientRect(&r);
  r.DeflateRect(kBorder, kBorder);
  // The caption is painted inside the client area, so room is left for it. A child of 300 by 200
  // has its view at (2, 22) with 296 by 176; maximized there is no caption and the view starts at
  // (2, 2).
  if (!m_bMaximized) r.top += kCaption;
  PlaceControlBars(r);
  if (CWnd* client = GetDlgItem(AFX_IDW_PANE_FIRST)) client->MoveWindow(r.left, r.top, r.Width(), r.Height());
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
  RecalcLayout();
  // Last, so the window is shown and laid out when its view and the other children hear of the
  // activation.
  MDIActivate();
}

void CMDIChildWnd::MDIActivate() {
  if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy() {
  DestroyWindow();
}

void CMDIChildWnd::MDIMaximize() {
  CMDIFrameWnd* f = GetMDIFrame();
  if (!f) return;
  // Set before the move, because the size message can lay the child out at once, and the layout
  // reads this flag to decide about the caption.
  m_bMaximized = TRUE;
  CRect r;
  ::GetClientRect(f->m_hWndMDIClient, &r);
  MoveWindow(&r);
  RecalcLayout();
}
void CMDIChildWnd::MDIRestore() {
  m_bMaximized = FALSE;
  RecalcLayout();
  Invalidate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CDocument* doc = GetActiveDocument();
  CString t = (bAddToTitle && doc) ? doc->GetTitle() : m_strTitle;
  // The window text must be set before UpdateWindowMenu runs, because the window list takes the
  // names of the children from it. Invalidate repaints the caption, which OnPaint draws from the
  // same text.
  SetWindowText(t);
  Invalidate();
  if (CMDIFrameWnd* f = GetMDIFrame()) {
    f->OnUpdateFrameTitle(TRUE);
    f->UpdateWindowMenu();
  }
}

BOOL CMDIChildWnd::DestroyWindow() {
  // Looked up first: once the window is destroyed this object is deleted by PostNcDestroy, and its
  // parent can no longer be asked for.
  CMDIFrameWnd* f = GetMDIFrame();
  if (CDocument* doc = GetActiveDocument()) doc->PreCloseFrame(this);
  BOOL r = CFrameWnd::DestroyWindow();
  if (f && ::IsWindow(f->m_hWnd)) {
    auto& v = f->m_children;
    // From here on this is used just as an address to compare, and no member may be read.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // The remembered child is dropped along with it. Otherwise a new child that happens to get the
    // same address would seem to have been told already and would miss its WM_MDIACTIVATE.
    if (ToldActive()[f] == this || v.empty()) ToldActive().erase(f);
    if (!v.empty())
      f->MDIActivate(v.back());
    else {
      // Without children the frame goes back to its own menu. The window list is updated after
      // that, so that it works on the menu now shown.
      if (f->m_hMenuDefault) ::SetMenu(f->m_hWnd, f->m_hMenuDefault);
      f->RecalcLayout();
      f->UpdateWindowMenu();
      f->OnUpdateFrameTitle(FALSE);
    }
  }
  return r;
}

void CMDIChildWnd::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  CMDIFrameWnd* f = GetMDIFrame();
  bool active = f && f->MDIGetActive() == this;
  dc.FillSolidRect(&r, ::GetSysColor(COLOR_3DFACE));
  dc.Draw3dRect(&r, ::GetSysColor(COLOR_3DHIGHLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
  if (m_bMaximized) return;
  // The caption runs from y 2 to y 20, which leaves 2 pixels of the frame's colour above the view
  // at y 22.
  CRect cap(kBorder, kBorder, r.right - kBorder, kBorder + kCaption - 2);
  dc.FillSolidRect(&cap, ::GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  CFont font;
  font.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  CFont* old = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_CAPTIONTEXT));
  CString t;
  GetWindowText(t);
  CRect tr = cap;
  tr.left += 4;
  dc.DrawText(t, &tr, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  // The font is declared after the device context and is destroyed before it, so the old font must
  // be selected back first.
  dc.SelectObject(old);
}

void CMDIChildWnd::OnLButtonDown(UINT, CPoint) {
  MDIActivate();
}

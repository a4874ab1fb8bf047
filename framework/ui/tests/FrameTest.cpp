// Frames, documents and views on real offscreen windows: an MDI frame with two documents, a tool bar
// and a status bar; command routing and updates; documents with several views; scroll views; and
// window painting with rubber bands drawn outside painting.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <cstring>
#include <string>
#include <vector>

#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "testing/UiTips.h"
#include "ui/CTreeCtrl.h"
#include "ui/CWinApp.h"
#include "ui/ClipboardBitmap.h"
#include "ui/CommonControls.h"
#include "ui/DocView.h"
#include "ui/HitTips.h"
#include "ui/ToolBarRows.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

#define ID_TOOL_VALVE 32801
#define ID_TOOL_PUMP 32802
#define ID_TOOL_NONE 32803

class CNetDoc : public CDocument {
  DECLARE_DYNCREATE(CNetDoc)
 public:
  int m_nPipes = 0;
  int m_nUpdates = 0;
  BOOL OnNewDocument() override {
    if (!CDocument::OnNewDocument()) return FALSE;
    m_nPipes = 3;
    return TRUE;
  }
  static int s_deleted;
  ~CNetDoc() override { ++s_deleted; }
};
int CNetDoc::s_deleted = 0;
IMPLEMENT_DYNCREATE(CNetDoc, CDocument)

class CNetView : public CView {
  DECLARE_DYNCREATE(CNetView)
 public:
  int m_nInitial = 0, m_nUpdate = 0, m_nValve = 0;
  LPARAM m_lastHint = 0;
  CNetDoc* GetDoc() const { return static_cast<CNetDoc*>(GetDocument()); }
  void OnDraw(CDC* pDC) override {
    CRect r;
    GetClientRect(&r);
    pDC->FillSolidRect(&r, RGB(255, 255, 255));
    CPen pen(PS_SOLID, 3, RGB(200, 0, 0));
    CPen* old = pDC->SelectObject(&pen);
    for (int i = 0; i < GetDoc()->m_nPipes; ++i) {
      pDC->MoveTo(20, 30 + i * 25);
      pDC->LineTo(r.right - 20, 30 + i * 25);
    }
    pDC->SelectObject(old);
    pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(20, r.bottom - 30, GetDoc()->GetTitle());
  }
  void OnInitialUpdate() override {
    ++m_nInitial;
    CView::OnInitialUpdate();
  }
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override {
    ++m_nUpdate;
    m_lastHint = lHint;
    CView::OnUpdate(pSender, lHint, pHint);
  }

 protected:
  afx_msg void OnValve() { ++m_nValve; }
  afx_msg void OnUpdatePump(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  afx_msg void OnUpdateValve(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nValve % 2); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CNetView, CView)
BEGIN_MESSAGE_MAP(CNetView, CView)
ON_COMMAND(ID_TOOL_VALVE, OnValve)
ON_UPDATE_COMMAND_UI(ID_TOOL_PUMP, OnUpdatePump)
ON_UPDATE_COMMAND_UI(ID_TOOL_VALVE, OnUpdateValve)
END_MESSAGE_MAP()

// A child frame that records what it is told of its activation, with the frame's menu at that time.
class CLogChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(CLogChild)
 public:
  struct Told {
    BOOL activate;
    CWnd* activated;
    CWnd* deactivated;
    HMENU menu;
  };
  static std::vector<std::pair<CLogChild*, Told>>& Log() {
    static std::vector<std::pair<CLogChild*, Told>> log;
    return log;
  }

 protected:
  // WM_MDIACTIVATE: wParam the child deactivated, lParam the child activated.
  afx_msg LRESULT OnMDIActivate(WPARAM wParam, LPARAM lParam) {
    Log().push_back({this,
                     {(HWND)lParam == m_hWnd, CWnd::FromHandle((HWND)lParam), CWnd::FromHandle((HWND)wParam),
                      ::GetMenu(GetMDIFrame()->m_hWnd)}});
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CLogChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CLogChild, CMDIChildWnd)
ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivate)
END_MESSAGE_MAP()

// Tool-bar images drawn in code: one coloured square per button.
void MakeImages(CBitmap& bm, int n) {
  CImageDC screen(1, 1);
  bm.CreateCompatibleBitmap(&screen, 16 * n, 15);
  CDC mem;
  mem.CreateCompatibleDC(&screen);
  CBitmap* old = mem.SelectObject(&bm);
  mem.FillSolidRect(0, 0, 16 * n, 15, RGB(192, 192, 192));
  COLORREF colours[] = {RGB(0, 0, 200), RGB(0, 150, 0), RGB(200, 120, 0), RGB(120, 0, 120)};
  for (int i = 0; i < n; ++i) mem.FillSolidRect(i * 16 + 2, 2, 12, 11, colours[i % 4]);
  mem.SelectObject(old);
}

struct MdiApp {
  CMDIFrameWnd* frame = nullptr;
  CToolBar toolBar;
  CStatusBar statusBar;
  CMultiDocTemplate* tmpl = nullptr;
  CMenu menu;

  MdiApp() {
    EnsureUiApp();
    tmpl = new CMultiDocTemplate(0, RUNTIME_CLASS(CNetDoc), RUNTIME_CLASS(CMDIChildWnd),
                                 RUNTIME_CLASS(CNetView));
    AfxGetDocManager()->AddDocTemplate(tmpl);
    frame = new CMDIFrameWnd;
    frame->Create(nullptr, "Ulmavet", WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 500));
    menu.CreateMenu();
    CMenu file, window;
    file.CreatePopupMenu();
    file.AppendMenu(MF_STRING, ID_FILE_NEW, "&New");
    file.AppendMenu(MF_STRING, ID_FILE_CLOSE, "&Close");
    window.CreatePopupMenu();
    window.AppendMenu(MF_STRING, ID_WINDOW_CASCADE, "&Cascade");
    window.AppendMenu(MF_STRING, ID_WINDOW_TILE_HORZ, "&Tile");
    menu.AppendMenu(MF_POPUP, (UINT_PTR)file.Detach(), "&File");
    menu.AppendMenu(MF_POPUP, (UINT_PTR)window.Detach(), "&Window");
    frame->m_hMenuDefault = menu.m_hMenu;
    frame->SetMenu(&menu);
    toolBar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP);
    UINT ids[] = {ID_FILE_NEW, ID_SEPARATOR, ID_TOOL_VALVE, ID_TOOL_PUMP, ID_TOOL_NONE};
    toolBar.SetButtons(ids, 5);
    CBitmap images;
    MakeImages(images, 4);
    toolBar.SetBitmap((HBITMAP)images.m_hObject);
    statusBar.Create(frame);
    UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
    statusBar.SetIndicators(panes, 3);
    statusBar.SetPaneInfo(1, ID_INDICATOR_CAPS, SBPS_NORMAL, 40);
    statusBar.SetPaneInfo(2, ID_INDICATOR_NUM, SBPS_NORMAL, 90);
    statusBar.SetPaneText(1, "CAP");
    statusBar.SetPaneText(2, "x 512, y 87");
    AfxGetApp()->m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
  }
  ~MdiApp() {
    AfxGetDocManager()->CloseAllDocuments(TRUE);
    AfxGetApp()->m_pMainWnd = nullptr;
    menu.Detach();  // the frame's menu goes with the frame
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    auto& v = AfxGetDocManager()->m_templateList;
    v.erase(std::remove(v.begin(), v.end(), tmpl), v.end());
    delete tmpl;
  }
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureUiApp(); }
};

TEST_F(FrameTest, MdiFrameWithTwoDocumentsToolBarAndStatusBar) {
  MdiApp app;
  CNetDoc* d1 = static_cast<CNetDoc*>(app.tmpl->OpenDocumentFile(nullptr));
  CNetDoc* d2 = static_cast<CNetDoc*>(app.tmpl->OpenDocumentFile(nullptr));
  ASSERT_NE(d1, nullptr);
  ASSERT_NE(d2, nullptr);
  EXPECT_EQ(d1->GetTitle(), CString("Untitled1"));
  EXPECT_EQ(d2->GetTitle(), CString("Untitled2"));
  EXPECT_EQ(AfxGetDocManager()->GetOpenDocumentCount(), 2);
  POSITION pos = app.tmpl->GetFirstDocPosition();
  EXPECT_EQ(app.tmpl->GetNextDoc(pos), d1);
  EXPECT_EQ(app.tmpl->GetNextDoc(pos), d2);
  EXPECT_EQ(pos, nullptr);

  // The last opened is active; each view got its initial update once.
  CMDIChildWnd* active = app.frame->MDIGetActive();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->GetActiveDocument(), d2);
  EXPECT_EQ(app.frame->GetActiveDocument(), d2);
  POSITION vp = d1->GetFirstViewPosition();
  auto* v1 = static_cast<CNetView*>(d1->GetNextView(vp));
  vp = d2->GetFirstViewPosition();
  auto* v2 = static_cast<CNetView*>(d2->GetNextView(vp));
  EXPECT_EQ(v1->m_nInitial, 1);
  EXPECT_EQ(v2->m_nInitial, 1);

  // The window menu lists both children, the active one checked.
  CMenu* windows = app.frame->GetWindowMenuPopup(::GetMenu(app.frame->m_hWnd));
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(windows->GetMenuItemCount(), 5u);  // cascade, tile, separator, two children
  EXPECT_EQ(windows->GetMenuState(AFX_IDW_FIRST_MDICHILD + 1, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);

  // Commands of the tool bar reach the active view; update handlers disable and check buttons.
  app.frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
  int pump = app.toolBar.CommandToIndex(ID_TOOL_PUMP), none = app.toolBar.CommandToIndex(ID_TOOL_NONE);
  int valve = app.toolBar.CommandToIndex(ID_TOOL_VALVE);
  EXPECT_TRUE(app.toolBar.GetButtonStyle(pump) & TBBS_DISABLED);
  EXPECT_TRUE(app.toolBar.GetButtonStyle(none) & TBBS_DISABLED);  // no handler anywhere
  EXPECT_FALSE(app.toolBar.GetButtonStyle(valve) & TBBS_DISABLED);
  CRect br;
  app.toolBar.GetItemRect(valve, &br);
  Click(app.toolBar.m_hWnd, br.CenterPoint().x, br.CenterPoint().y);
  PumpUntil([&] { return v2->m_nValve == 1; });
  EXPECT_EQ(v2->m_nValve, 1);
  EXPECT_EQ(v1->m_nValve, 0);
  app.frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
  EXPECT_TRUE(app.toolBar.GetButtonStyle(valve) & TBBS_CHECKED);

  // Activating the first child routes commands to its view.
  app.frame->MDIActivate(static_cast<CWnd*>(v1->GetParentFrame()));
  EXPECT_EQ(app.frame->GetActiveDocument(), d1);
  app.frame->SendMessage(WM_COMMAND, ID_TOOL_VALVE, 0);
  EXPECT_EQ(v1->m_nValve, 1);

  // The status bar's panes and their rectangles (a progress bar goes into pane 0).
  CRect p0, p2;
  app.statusBar.GetItemRect(0, &p0);
  app.statusBar.GetItemRect(2, &p2);
  EXPECT_GT(p0.Width(), p2.Width());
  EXPECT_LT(p0.right, p2.left);
  app.frame->SetMessageText("Drawing the map...");
  EXPECT_EQ(app.statusBar.GetPaneText(0), CString("Drawing the map..."));

  // Tile side by side, then look at the picture.
  app.frame->MDITile(0);
  CRect c1, c2;
  v1->GetParentFrame()->GetWindowRect(&c1);
  v2->GetParentFrame()->GetWindowRect(&c2);
  EXPECT_FALSE(CRect().IntersectRect(&c1, &c2));
  PumpPending();
  std::string png = std::string(ULM_BIN_DIR) + "/../tests/frame_mdi.png";
  ASSERT_TRUE(GrabPng(app.frame->m_hWnd, png));
  QImage img(QString::fromStdString(png));
  ASSERT_FALSE(img.isNull());
  // The pipes of both views are red in the picture, one on each side.
  auto redIn = [&](int x0, int x1) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = x0; x < x1; ++x) {
        QRgb p = img.pixel(x, y);
        if (qRed(p) > 180 && qGreen(p) < 40 && qBlue(p) < 40) ++n;
      }
    return n;
  };
  EXPECT_GT(redIn(0, img.width() / 2), 200);
  EXPECT_GT(redIn(img.width() / 2, img.width()), 200);

  // Closing a child frame closes its document.
  int deleted = CNetDoc::s_deleted;
  v1->GetParentFrame()->SendMessage(WM_CLOSE);
  EXPECT_EQ(CNetDoc::s_deleted, deleted + 1);
  EXPECT_EQ(AfxGetDocManager()->GetOpenDocumentCount(), 1);
  EXPECT_EQ(app.frame->MDIGetActive()->GetActiveDocument(), d2);
}

// A status bar whose panes name themselves as tips; pane 1 has none.
class CTipStatusBar : public CStatusBar, public CToolHitTest {
 public:
  mutable int asked = 0;
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override {
    ++asked;
    for (int i = 0; i < GetCount(); ++i) {
      CRect r;
      GetItemRect(i, &r);
      if (!r.PtInRect(point) || i == 1) continue;
      pTI->uFlags = TTF_TRACK | TTF_CENTERTIP | TTF_TRANSPARENT;
      pTI->rect = r;
      pTI->lpszText = strdup(("панель " + std::to_string(i)).c_str());
      return i;
    }
    return -1;
  }
};

// A frame that records the non-client right presses it gets.
class CNcFrame : public CFrameWnd {
 public:
  std::vector<std::pair<UINT, CPoint>> presses;
  int clientPresses = 0;

 protected:
  afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point) { presses.emplace_back(nHitTest, point); }
  afx_msg void OnRButtonDown(UINT, CPoint) { ++clientPresses; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNcFrame, CFrameWnd)
ON_WM_NCRBUTTONDOWN()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

TEST_F(FrameTest, TipsByHitTestAndRightPressesOnTheMenuBar) {
  auto* frame = new CNcFrame;
  ASSERT_TRUE(frame->Create(nullptr, "Ulmavet", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300)));
  CMenu menu;
  menu.CreateMenu();
  CMenu file;
  file.CreatePopupMenu();
  file.AppendMenu(MF_STRING, ID_FILE_NEW, "&New");
  menu.AppendMenu(MF_POPUP, (UINT_PTR)file.Detach(), "&File");
  frame->SetMenu(&menu);
  menu.Detach();
  CTipStatusBar bar;
  ASSERT_TRUE(bar.Create(frame));
  UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
  bar.SetIndicators(panes, 3);
  bar.SetPaneInfo(1, ID_INDICATOR_CAPS, SBPS_NORMAL, 60);
  bar.SetPaneInfo(2, ID_INDICATOR_NUM, SBPS_NORMAL, 90);
  frame->ShowWindow(SW_SHOW);
  frame->RecalcLayout();
  PumpPending();

  // Without tool tips enabled the window is not asked.
  CRect p0, p1, p2;
  bar.GetItemRect(0, &p0);
  bar.GetItemRect(1, &p1);
  bar.GetItemRect(2, &p2);
  EXPECT_EQ(RestMouseAt(bar.m_hWnd, p2.CenterPoint().x, p2.CenterPoint().y), "");
  EXPECT_EQ(bar.asked, 0);
  // Enabled: each pane's own text; a pane without a tool hides the tip shown.
  EXPECT_FALSE(EnableToolTips(&bar, TRUE));
  EXPECT_EQ(RestMouseAt(bar.m_hWnd, p2.CenterPoint().x, p2.CenterPoint().y), "панель 2");
  EXPECT_EQ(RestMouseAt(bar.m_hWnd, p0.left + 5, p0.CenterPoint().y), "панель 0");
  EXPECT_EQ(RestMouseAt(bar.m_hWnd, p1.CenterPoint().x, p1.CenterPoint().y), "");
  EXPECT_EQ(bar.asked, 3);
  RestMouseAt(bar.m_hWnd, p2.CenterPoint().x, p2.CenterPoint().y);
  CancelToolTips();
  PumpPending();
  EXPECT_EQ(RestMouseAt(bar.m_hWnd, p1.CenterPoint().x, p1.CenterPoint().y), "");

  // A right press on the menu bar reaches the frame as a press on its menu area, in screen
  // coordinates; one in the client area stays a client press.
  CPoint onBar(30, 8);
  RightClickAt(frame->m_hWnd, onBar.x, onBar.y);
  ASSERT_EQ(frame->presses.size(), 1u);
  EXPECT_EQ(frame->presses[0].first, UINT(HTMENU));
  auto* fw = static_cast<QWidget*>(WidgetOf(frame->m_hWnd));
  QPoint g = fw->mapToGlobal(QPoint(onBar.x, onBar.y));
  EXPECT_EQ(frame->presses[0].second, CPoint(g.x(), g.y()));
  RightClickAt(frame->m_hWnd, 200, 120);
  EXPECT_EQ(frame->presses.size(), 1u);
  EXPECT_EQ(frame->clientPresses, 1);
  frame->DestroyWindow();
}

TEST_F(FrameTest, MdiChildrenCascadeMaximizeAndActivateFromTheWindowMenu) {
  MdiApp app;
  CDocument* docs[3];
  for (auto& d : docs) d = app.tmpl->OpenDocumentFile(nullptr);
  ASSERT_EQ(app.frame->m_children.size(), 3u);
  auto frameOf = [](CDocument* d) {
    POSITION p = d->GetFirstViewPosition();
    return static_cast<CMDIChildWnd*>(d->GetNextView(p)->GetParentFrame());
  };
  // Cascade: each child a caption lower and to the right of the one before.
  app.frame->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE, 0);
  std::vector<CRect> rects;
  for (CMDIChildWnd* c : app.frame->m_children) {
    CRect r;
    c->GetWindowRect(&r);
    rects.push_back(r);
  }
  EXPECT_EQ(rects[1].left - rects[0].left, rects[2].left - rects[1].left);
  EXPECT_GT(rects[1].top, rects[0].top);
  // The window menu's entries activate the children in the order they were made.
  app.frame->SendMessage(WM_COMMAND, AFX_IDW_FIRST_MDICHILD + 0, 0);
  EXPECT_EQ(app.frame->MDIGetActive(), frameOf(docs[0]));
  EXPECT_EQ(app.frame->GetActiveDocument(), docs[0]);
  app.frame->MDINext();
  EXPECT_NE(app.frame->MDIGetActive(), frameOf(docs[0]));
  // Maximized, a child fills the client area and its view loses the caption.
  CMDIChildWnd* c = frameOf(docs[1]);
  app.frame->MDIActivate(c);
  app.frame->MDIMaximize(c);
  BOOL maximized = FALSE;
  EXPECT_EQ(app.frame->MDIGetActive(&maximized), c);
  EXPECT_TRUE(maximized);
  CRect client, child;
  ::GetClientRect(app.frame->m_hWndMDIClient, &client);
  c->GetClientRect(&child);
  EXPECT_EQ(child.Size(), client.Size());
  app.frame->MDIRestore(c);
  EXPECT_FALSE(c->m_bMaximized);
  // Closing the active child activates another; the last one gone leaves the frame's own menu.
  for (auto& d : docs) frameOf(d)->SendMessage(WM_CLOSE);
  EXPECT_EQ(app.frame->MDIGetActive(), nullptr);
  EXPECT_EQ(::GetMenu(app.frame->m_hWnd), app.frame->m_hMenuDefault);
}

// Each change of the active child tells the child deactivated and the one activated, once the frame
// shows the activated child's menu; activating the active child again tells nobody.
TEST_F(FrameTest, ChildrenAreToldOfTheirActivationAfterTheMenuChanges) {
  MdiApp app;
  auto* tmpl =
      new CMultiDocTemplate(0, RUNTIME_CLASS(CNetDoc), RUNTIME_CLASS(CLogChild), RUNTIME_CLASS(CNetView));
  CMenu shared;
  shared.CreateMenu();
  shared.AppendMenu(MF_STRING, ID_FILE_CLOSE, "&Close");
  tmpl->m_hMenuShared = shared.m_hMenu;
  AfxGetDocManager()->AddDocTemplate(tmpl);
  auto& log = CLogChild::Log();
  log.clear();
  auto frameOf = [](CDocument* d) {
    POSITION p = d->GetFirstViewPosition();
    return static_cast<CLogChild*>(d->GetNextView(p)->GetParentFrame());
  };
  CLogChild* c1 = frameOf(tmpl->OpenDocumentFile(nullptr));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].first, c1);
  EXPECT_TRUE(log[0].second.activate);
  EXPECT_EQ(log[0].second.activated, c1);
  EXPECT_EQ(log[0].second.deactivated, nullptr);
  EXPECT_EQ(log[0].second.menu, shared.m_hMenu);
  CLogChild* c2 = frameOf(tmpl->OpenDocumentFile(nullptr));
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].first, c1);
  EXPECT_FALSE(log[1].second.activate);
  EXPECT_EQ(log[2].first, c2);
  EXPECT_TRUE(log[2].second.activate);
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(log[i].second.activated, c2);
    EXPECT_EQ(log[i].second.deactivated, c1);
  }
  app.frame->MDIActivate(c2);
  EXPECT_EQ(log.size(), 3u);
  app.frame->MDIActivate(c1);
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[3].first, c2);
  EXPECT_EQ(log[4].first, c1);
  EXPECT_TRUE(log[4].second.activate);
  AfxGetDocManager()->CloseAllDocuments(TRUE);
  auto& v = AfxGetDocManager()->m_templateList;
  v.erase(std::remove(v.begin(), v.end(), tmpl), v.end());
  tmpl->m_hMenuShared = nullptr;
  delete tmpl;
}

TEST_F(FrameTest, PreviewOfAnMdiViewRunsInTheMainFrame) {
  MdiApp app;
  CDocument* doc = app.tmpl->OpenDocumentFile(nullptr);
  POSITION p = doc->GetFirstViewPosition();
  CView* view = doc->GetNextView(p);
  ASSERT_TRUE(view->DoPrintPreview(0, view, RUNTIME_CLASS(CPreviewView), nullptr));
  // The main frame shows the preview in place of its MDI client, without its own bars.
  CView* active = app.frame->GetActiveView();
  ASSERT_NE(active, nullptr);
  EXPECT_TRUE(active->IsKindOf(RUNTIME_CLASS(CPreviewView)));
  EXPECT_FALSE(::IsWindowVisible(app.frame->m_hWndMDIClient));
  EXPECT_FALSE(app.toolBar.IsWindowVisible());
  // Paging as the system's go-to-page does it: commands sent to the preview view.
  active->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT, 0);
  EXPECT_EQ(static_cast<CPreviewView*>(active)->GetCurrentPage(), 2u);
  app.frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
  EXPECT_EQ(app.frame->GetActiveView(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(app.frame->m_hWndMDIClient));
  EXPECT_TRUE(app.toolBar.IsWindowVisible());
  EXPECT_EQ(app.frame->MDIGetActive()->GetActiveView(), view);
}

TEST_F(FrameTest, DocumentTellsItsOtherViewsOfChanges) {
  MdiApp app;
  auto* doc = static_cast<CNetDoc*>(app.tmpl->OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  // A second window on the same document.
  app.frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW, 0);
  ASSERT_EQ(doc->m_viewList.size(), 2u);
  auto* a = static_cast<CNetView*>(doc->m_viewList[0]);
  auto* b = static_cast<CNetView*>(doc->m_viewList[1]);
  int ua = a->m_nUpdate, ub = b->m_nUpdate;
  doc->UpdateAllViews(a, 42);
  EXPECT_EQ(a->m_nUpdate, ua);
  EXPECT_EQ(b->m_nUpdate, ub + 1);
  EXPECT_EQ(b->m_lastHint, 42);
  doc->SetModifiedFlag();
  EXPECT_TRUE(doc->IsModified());
  // Closing one of two frames keeps the document; a modified document asks before the last goes.
  int deleted = CNetDoc::s_deleted;
  a->GetParentFrame()->SendMessage(WM_CLOSE);
  EXPECT_EQ(doc->m_viewList.size(), 1u);
  EXPECT_EQ(CNetDoc::s_deleted, deleted);
  MessageBoxAnswerer answers(IDCANCEL);
  b->GetParentFrame()->SendMessage(WM_CLOSE);
  EXPECT_EQ(CNetDoc::s_deleted, deleted);  // cancelled
  EXPECT_EQ(answers.Count(), 1u);
  answers.SetDefaultAnswer(IDNO);
  b->GetParentFrame()->SendMessage(WM_CLOSE);
  EXPECT_EQ(CNetDoc::s_deleted, deleted + 1);
}

class CPlanView : public CScrollView {
  DECLARE_DYNCREATE(CPlanView)
 public:
  void OnDraw(CDC* pDC) override { pDC->Rectangle(0, 0, 1000, -1000); }
};
IMPLEMENT_DYNCREATE(CPlanView, CScrollView)

TEST_F(FrameTest, ScrollViewMapsLogicalSizesAndPositions) {
  EnsureUiApp();
  CFrameWnd* frame = new CFrameWnd;
  CCreateContext ctx;
  ctx.m_pNewViewClass = RUNTIME_CLASS(CPlanView);
  ASSERT_TRUE(frame->Create(nullptr, "Plan", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 250), nullptr,
                            nullptr, 0, &ctx));
  auto* view = dynamic_cast<CPlanView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
  ASSERT_NE(view, nullptr);
  // 254 mm square in tenths of a millimetre: 960 pixels at 96 dpi.
  view->SetScrollSizes(MM_LOMETRIC, CSize(2540, 2540));
  int mode;
  SIZE total, page, line;
  view->GetDeviceScrollSizes(mode, total, page, line);
  EXPECT_EQ(mode, MM_LOMETRIC);
  EXPECT_EQ(total.cx, 960);
  EXPECT_EQ(total.cy, 960);
  view->ScrollToPosition(CPoint(254, -254));
  EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(96, 96));
  EXPECT_EQ(view->GetScrollPosition(), CPoint(254, -254));
  CImageDC dc(10, 10);
  view->OnPrepareDC(&dc);
  EXPECT_EQ(dc.GetViewportOrg(), CPoint(-96, -96));
  POINT p{254, -254};
  dc.LPtoDP(&p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  // Past the end the position stops at the last page.
  view->ScrollToDevicePosition(CPoint(5000, 5000));
  CRect r;
  view->GetClientRect(&r);
  EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(960 - r.Width(), 960 - r.Height()));
  frame->DestroyWindow();
}

// The left edge of a bar's first button.
int FirstButtonLeft(const CToolBar& bar) {
  CRect r;
  bar.GetItemRect(0, &r);
  return r.left;
}

TEST_F(FrameTest, ToolBarWrapsRunsVerticallyFloatsAndLosesButtons) {
  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(frame, TBSTYLE_FLAT | TBSTYLE_WRAPABLE, WS_CHILD | WS_VISIBLE | CBRS_TOP));
  std::vector<UINT> ids;
  for (int i = 0; i < 12; ++i) ids.push_back(40000 + i);
  bar.SetButtons(ids.data(), (int)ids.size());
  // 12 buttons of 23 pixels fit one row of a 400-pixel frame; in 120 pixels they wrap.
  EXPECT_EQ(bar.WrapToWidth(400), 1);
  EXPECT_EQ(bar.WrapToWidth(120), 3);
  CSize one = bar.CalcFixedLayout(FALSE, TRUE);
  EXPECT_EQ(one.cy, 22 + 4);
  // The frame places the bar on top and the client area under it.
  CRect br;
  bar.GetWindowRect(&br);
  frame->ScreenToClient(&br);
  EXPECT_EQ(br.top, 0);
  EXPECT_EQ(br.Height(), one.cy);
  // Vertical on the left side: one button per row.
  bar.SetBarStyle((bar.GetBarStyle() & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_LEFT);
  frame->RecalcLayout();
  CRect r0, r1;
  bar.GetItemRect(0, &r0);
  bar.GetItemRect(1, &r1);
  EXPECT_EQ(r1.left, r0.left);
  EXPECT_EQ(r1.top, r0.bottom);
  bar.GetWindowRect(&br);
  EXPECT_EQ(br.Width(), 23 + 4);
  // Floating: out of the layout, in a small frame of its own whose top left is at the point.
  frame->FloatControlBar(&bar, CPoint(50, 60), CBRS_ALIGN_TOP);
  EXPECT_TRUE(bar.IsFloating());
  ASSERT_NE(bar.m_pFloatFrame, nullptr);
  EXPECT_EQ(bar.GetParent(), bar.m_pFloatFrame);
  CRect fr;
  bar.m_pFloatFrame->GetWindowRect(&fr);
  // (within the window border the platform draws around a tool window)
  EXPECT_NEAR(fr.left, 50, 3);
  EXPECT_NEAR(fr.top, 60, 3);
  // The small frame fits the bar: one row of buttons.
  CRect fc;
  bar.m_pFloatFrame->GetClientRect(&fc);
  EXPECT_EQ(fc.Size(), bar.CalcFixedLayout(FALSE, TRUE));
  frame->DockControlBar(&bar);
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(bar.m_pFloatFrame, nullptr);
  EXPECT_EQ(bar.GetParent(), frame);
  // Buttons go by index; the rest move up.
  EXPECT_TRUE(bar.DeleteButton(0));
  EXPECT_EQ(bar.GetCount(), 11);
  EXPECT_EQ(bar.GetItemID(0), 40001u);
  EXPECT_EQ(bar.CommandToIndex(40000), -1);
  EXPECT_FALSE(bar.DeleteButton(11));
  // Rows asked through the control: 11 buttons in 3 rows of 4 (fewer when the count does not
  // divide), or of 3 when more rows may be taken; the rectangle bounds them all.
  CRect rows;
  bar.SendMessage(TB_SETROWS, MAKEWPARAM(3, FALSE), (LPARAM)&rows);
  EXPECT_EQ(bar.SendMessage(TB_GETROWS, 0, 0), 3);
  CRect b3, b4;
  bar.GetItemRect(3, &b3);
  bar.GetItemRect(4, &b4);
  EXPECT_EQ(b4.left, FirstButtonLeft(bar));
  EXPECT_EQ(b4.top, b3.bottom);
  EXPECT_EQ(rows.Height(), 3 * b3.Height());
  bar.SendMessage(TB_SETROWS, MAKEWPARAM(3, TRUE), (LPARAM)&rows);
  EXPECT_EQ(bar.SendMessage(TB_GETROWS, 0, 0), 4);
  bar.SendMessage(TB_SETROWS, MAKEWPARAM(40, TRUE), 0);
  EXPECT_EQ(bar.SendMessage(TB_GETROWS, 0, 0), 11);
  bar.SendMessage(TB_SETROWS, MAKEWPARAM(1, FALSE), 0);
  EXPECT_EQ(bar.SendMessage(TB_GETROWS, 0, 0), 1);
  // Hiding the bar through its menu command.
  frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
  EXPECT_FALSE(bar.IsWindowVisible());
  frame->DestroyWindow();
}

// The size of a bar as the system measures it: the widths of all button rectangles added, the
// height of the last, asked of the bar's control by its messages.
CSize MeasureByControl(CToolBarCtrl* ctrl) {
  int n = (int)ctrl->SendMessage(TB_BUTTONCOUNT, 0, 0);
  CSize size(0, 0);
  for (int i = 0; i < n; ++i) {
    CRect r;
    ctrl->SendMessage(TB_GETITEMRECT, i, (LPARAM)&r);
    size.cx += r.Width();
    size.cy = r.Height();
  }
  return size;
}

TEST_F(FrameTest, ToolBarControlCountsMeasuresAndSwitchesButtons) {
  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
  CToolBarCtrl& ctrl = bar.GetToolBarCtrl();
  EXPECT_EQ(ctrl.GetButtonCount(), 0);
  EXPECT_EQ(MeasureByControl(&ctrl), CSize(0, 0));
  UINT ids[] = {ID_TOOL_VALVE, ID_SEPARATOR, ID_TOOL_PUMP, ID_TOOL_NONE};
  bar.SetButtons(ids, 4);
  frame->RecalcLayout();
  EXPECT_EQ(ctrl.GetButtonCount(), 4);
  EXPECT_EQ(ctrl.m_hWnd, bar.m_hWnd);
  // Three buttons of 23 pixels and a separator, 22 high; the same rectangles as the bar's own.
  CSize size = MeasureByControl(&ctrl);
  CRect sep;
  bar.GetItemRect(1, &sep);
  EXPECT_EQ(size, CSize(3 * 23 + sep.Width(), 22));
  CRect r;
  EXPECT_TRUE(ctrl.GetItemRect(2, &r));
  CRect own;
  bar.GetItemRect(2, &own);
  EXPECT_EQ(r, own);
  EXPECT_FALSE(ctrl.GetItemRect(4, &r));
  EXPECT_FALSE(ctrl.GetItemRect(-1, &r));

  // States by command, seen by the bar and by the control.
  EXPECT_TRUE(ctrl.IsButtonEnabled(ID_TOOL_PUMP));
  EXPECT_TRUE(ctrl.EnableButton(ID_TOOL_PUMP, FALSE));
  EXPECT_FALSE(ctrl.IsButtonEnabled(ID_TOOL_PUMP));
  EXPECT_TRUE(bar.GetButtonStyle(2) & TBBS_DISABLED);
  EXPECT_TRUE(ctrl.CheckButton(ID_TOOL_VALVE));
  EXPECT_EQ(ctrl.GetState(ID_TOOL_VALVE), TBSTATE_CHECKED | TBSTATE_ENABLED);
  EXPECT_FALSE(ctrl.EnableButton(12345));
  EXPECT_EQ(ctrl.GetState(12345), -1);
  TBBUTTON b{};
  EXPECT_TRUE(ctrl.GetButton(1, &b));
  EXPECT_EQ(b.fsStyle & TBBS_SEPARATOR, TBBS_SEPARATOR);
  EXPECT_TRUE(ctrl.GetButton(2, &b));
  EXPECT_EQ(b.idCommand, ID_TOOL_PUMP);
  EXPECT_EQ(b.fsState & TBSTATE_ENABLED, 0);

  // A hidden button keeps its place in the count but has no rectangle and takes no room.
  EXPECT_TRUE(ctrl.HideButton(ID_TOOL_PUMP));
  EXPECT_TRUE(ctrl.IsButtonHidden(ID_TOOL_PUMP));
  EXPECT_EQ(ctrl.GetButtonCount(), 4);
  EXPECT_FALSE(ctrl.GetItemRect(2, &r));
  EXPECT_EQ(MeasureByControl(&ctrl).cx, 2 * 23 + sep.Width());
  CRect last;
  EXPECT_TRUE(ctrl.GetItemRect(3, &last));
  EXPECT_EQ(last.left, own.left);

  // Hit tests and sizes.
  CPoint inside = last.CenterPoint();
  EXPECT_EQ(ctrl.HitTest(&inside), 3);
  CPoint off(390, 5);
  EXPECT_LT(ctrl.HitTest(&off), 0);
  EXPECT_EQ(LOWORD(ctrl.GetButtonSize()), 23);
  EXPECT_TRUE(ctrl.DeleteButton(0));
  EXPECT_EQ(ctrl.GetButtonCount(), 3);
  frame->DestroyWindow();
}

TEST_F(FrameTest, ButtonUnderTheMouseShowsItsHotImage) {
  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Hot", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
  UINT ids[] = {ID_TOOL_VALVE, ID_TOOL_PUMP};
  bar.SetButtons(ids, 2);
  CBitmap images;
  MakeImages(images, 2);  // blue and green squares
  bar.SetBitmap((HBITMAP)images.m_hObject);
  // Hot images: the same buttons in yellow.
  CImageList hot;
  ASSERT_TRUE(hot.Create(16, 15, ILC_COLOR32, 2, 0));
  std::vector<DWORD> px(16 * 15, 0xFFFFD700u);
  hot.AddPixels(px.data(), 16, 15);
  hot.AddPixels(px.data(), 16, 15);
  EXPECT_EQ(bar.GetToolBarCtrl().SetHotImageList(&hot), nullptr);
  EXPECT_EQ(bar.GetToolBarCtrl().GetHotImageList(), &hot);
  frame->RecalcLayout();
  CRect r0, r1;
  bar.GetItemRect(0, &r0);
  bar.GetItemRect(1, &r1);
  auto colourAt = [&](CPoint p) {
    bar.UpdateWindow();
    PumpPending();
    CClientDC dc(&bar);
    return dc.GetPixel(p.x, p.y);
  };
  EXPECT_EQ(colourAt(r1.CenterPoint()), RGB(0, 150, 0));
  bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(r1.CenterPoint().x, r1.CenterPoint().y));
  EXPECT_EQ(bar.m_nHot, 1);
  EXPECT_EQ(colourAt(r1.CenterPoint()), RGB(255, 215, 0));
  EXPECT_EQ(colourAt(r0.CenterPoint()), RGB(0, 0, 200));
  // The mouse moves on: the first button is hot, the second shows its own image again.
  bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(r0.CenterPoint().x, r0.CenterPoint().y));
  EXPECT_EQ(colourAt(r0.CenterPoint()), RGB(255, 215, 0));
  EXPECT_EQ(colourAt(r1.CenterPoint()), RGB(0, 150, 0));
  bar.GetToolBarCtrl().SetHotImageList(nullptr);
  frame->DestroyWindow();
}

TEST_F(FrameTest, ToolBarDraggedOutFloatsAndDraggedBackDocks) {
  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Docking", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400)));
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
  UINT ids[] = {ID_TOOL_VALVE, ID_TOOL_PUMP};
  bar.SetButtons(ids, 2);
  bar.EnableDocking(CBRS_ALIGN_ANY);
  frame->RecalcLayout();
  // Drags the bar by its empty part (right of the buttons) to a point of the frame's client area.
  auto drag = [&](CPoint toClientOfFrame) {
    CRect br;
    bar.GetClientRect(&br);
    CPoint grab = bar.IsHorz() ? CPoint(br.Width() - 1, 5) : CPoint(5, br.Height() - 1);
    ASSERT_LT(bar.HitTest(grab), 0);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
    CPoint to = toClientOfFrame;
    frame->ClientToScreen(&to);
    bar.ScreenToClient(&to);
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  };
  CRect view;
  frame->GetClientAreaRect(&view);
  // Into the middle: it floats there, and the frame's layout no longer holds it.
  drag(view.CenterPoint());
  EXPECT_TRUE(bar.IsFloating());
  ASSERT_NE(bar.m_pFloatFrame, nullptr);
  EXPECT_TRUE(bar.m_pFloatFrame->IsWindowVisible());
  // Its buttons still command the frame and take its updates.
  EXPECT_EQ(bar.GetDockingFrame(), frame);
  // Onto the left side: docked there, running vertically.
  drag(CPoint(view.left + 5, view.CenterPoint().y));
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(bar.m_pFloatFrame, nullptr);
  EXPECT_TRUE(bar.GetBarStyle() & CBRS_ALIGN_LEFT);
  CRect br;
  bar.GetWindowRect(&br);
  frame->ScreenToClient(&br);
  EXPECT_EQ(br.left, 0);
  EXPECT_LT(br.Width(), br.Height());
  // Out again and closed by its small frame's close box: hidden, the frame's menu can show it.
  drag(view.CenterPoint());
  ASSERT_NE(bar.m_pFloatFrame, nullptr);
  bar.m_pFloatFrame->SendMessage(WM_CLOSE);
  EXPECT_FALSE(bar.IsWindowVisible());
  EXPECT_FALSE(bar.m_pFloatFrame->IsWindowVisible());
  frame->ShowControlBar(&bar, TRUE, FALSE);
  EXPECT_TRUE(bar.m_pFloatFrame->IsWindowVisible());
  // Without docking allowed, a drag does nothing.
  frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  bar.EnableDocking(0);
  drag(view.CenterPoint());
  EXPECT_FALSE(bar.IsFloating());
  frame->DestroyWindow();
}

TEST_F(FrameTest, DynamicSplitterSplitsIntoViewsOfTheDocumentAndDropsPanesDraggedAway) {
  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Split", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400)));
  auto* doc = new CNetDoc;
  CCreateContext ctx;
  ctx.m_pNewViewClass = RUNTIME_CLASS(CNetView);
  ctx.m_pCurrentDoc = doc;
  CSplitterWnd split;
  ASSERT_TRUE(split.Create(frame, 2, 2, CSize(30, 30), &ctx));
  frame->RecalcLayout();
  auto viewCount = [&] {
    int n = 0;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
      doc->GetNextView(pos);
      ++n;
    }
    return n;
  };
  EXPECT_TRUE(split.IsDynamic());
  EXPECT_EQ(split.GetRowCount(), 1);
  EXPECT_EQ(viewCount(), 1);
  frame->SetActiveView(static_cast<CView*>(split.GetPane(0, 0)));
  CRect c;
  split.GetClientRect(&c);
  ASSERT_GT(c.Height(), 200);

  // Splits make panes of the same view class on the same document, up to the maximum.
  ASSERT_TRUE(split.SplitRow(100));
  EXPECT_EQ(split.GetRowCount(), 2);
  auto* below = dynamic_cast<CNetView*>(split.GetPane(1, 0));
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(below->GetDocument(), doc);
  EXPECT_EQ(below->m_nInitial, 1);
  EXPECT_FALSE(split.SplitRow(50));  // two rows at most
  ASSERT_TRUE(split.SplitColumn(150));
  EXPECT_EQ(viewCount(), 4);
  EXPECT_FALSE(split.SplitColumn(c.Width() - 10));  // would leave a pane under the minimum
  CRect pr;
  split.GetPane(1, 1)->GetWindowRect(&pr);
  split.ScreenToClient(&pr);
  EXPECT_EQ(pr.TopLeft(), CPoint(150 + CSplitterWnd::kSplitterGap, 100 + CSplitterWnd::kSplitterGap));

  // Dragging the column bar resizes the columns.
  split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(151, 20));
  split.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(220, 20));
  EXPECT_EQ(split.m_colSizes[0], 220);
  split.GetPane(0, 1)->GetWindowRect(&pr);
  split.ScreenToClient(&pr);
  EXPECT_EQ(pr.left, 220 + CSplitterWnd::kSplitterGap);
  // Dragging the row bar nearly to the top drops the upper row; the lower panes move up.
  split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 101));
  split.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 5));
  EXPECT_EQ(split.GetRowCount(), 1);
  EXPECT_EQ(split.GetPane(0, 0), below);
  EXPECT_EQ(split.GetPane(1, 0), nullptr);
  EXPECT_EQ(viewCount(), 2);
  EXPECT_EQ(frame->GetActiveView(), below);  // the active pane went; the first one left took over
  frame->DestroyWindow();
}

class CNetTreeView : public CTreeView {
  DECLARE_DYNCREATE(CNetTreeView)
 public:
  int m_nSelChanged = 0;
  void OnInitialUpdate() override {
    CTreeView::OnInitialUpdate();
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM net = tree.InsertItem("Теплосеть");
    tree.InsertItem("Участок 1", net);
    tree.InsertItem("Участок 2", net);
    tree.Expand(net, TVE_EXPAND);
  }

 protected:
  afx_msg void OnSelChanged(NMHDR*, LRESULT* pResult) {
    ++m_nSelChanged;
    *pResult = 0;
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CNetTreeView, CTreeView)
BEGIN_MESSAGE_MAP(CNetTreeView, CTreeView)
ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
END_MESSAGE_MAP()

TEST_F(FrameTest, TreeViewIsATreeControlThatHearsItsOwnNotifications) {
  CFrameWnd* frame = new CFrameWnd;
  auto* doc = new CNetDoc;
  CCreateContext ctx;
  ctx.m_pNewViewClass = RUNTIME_CLASS(CNetTreeView);
  ctx.m_pCurrentDoc = doc;
  ASSERT_TRUE(frame->Create(nullptr, "Tree", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr,
                            nullptr, 0, &ctx));
  auto* view = dynamic_cast<CNetTreeView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
  ASSERT_NE(view, nullptr);
  frame->InitialUpdateFrame(doc, TRUE);
  EXPECT_EQ(view->GetDocument(), doc);
  CTreeCtrl& tree = view->GetTreeCtrl();
  EXPECT_EQ(tree.m_hWnd, view->m_hWnd);
  EXPECT_EQ(tree.GetCount(), 3u);
  HTREEITEM root = tree.GetRootItem();
  EXPECT_EQ(tree.GetItemText(root), "Теплосеть");
  HTREEITEM second = tree.GetNextSiblingItem(tree.GetChildItem(root));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(tree.SelectItem(second));
  PumpPending();
  EXPECT_EQ(tree.GetSelectedItem(), second);
  EXPECT_GE(view->m_nSelChanged, 1);
  frame->DestroyWindow();
}

struct CountedItem : CDocItem {
  static int s_deleted;
  int n;
  explicit CountedItem(int v) : n(v) {}
  ~CountedItem() override { ++s_deleted; }
};
int CountedItem::s_deleted = 0;

TEST_F(FrameTest, ContainerDocumentOwnsItsItemsUntilItCloses) {
  auto* doc = new COleDocument;
  doc->EnableCompoundFile();
  EXPECT_TRUE(doc->HasCompoundFile());
  CountedItem::s_deleted = 0;
  auto* a = new CountedItem(1);
  auto* b = new CountedItem(2);
  auto* c = new CountedItem(3);
  doc->AddItem(a);
  doc->AddItem(b);
  doc->AddItem(c);
  doc->AddItem(b);  // already there
  std::vector<int> seen;
  for (POSITION pos = doc->GetStartPosition(); pos;)
    seen.push_back(static_cast<CountedItem*>(doc->GetNextItem(pos))->n);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(b->GetDocument(), doc);
  // An item deleted on its own leaves the document's list.
  delete b;
  EXPECT_EQ(doc->GetItemCount(), 2);
  EXPECT_EQ(doc->GetInPlaceActiveItem(nullptr), nullptr);
  // Closing the document deletes the rest.
  doc->OnCloseDocument();
  EXPECT_EQ(CountedItem::s_deleted, 3);
}

TEST_F(FrameTest, ReBarHoldsBarsOneUnderTheOther) {
  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Bands", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
  CReBar rebar;
  ASSERT_TRUE(rebar.Create(frame));
  CToolBar a, b;
  a.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(), 0xE820);
  b.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(), 0xE821);
  UINT ids[] = {40001, 40002};
  a.SetButtons(ids, 2);
  b.SetButtons(ids, 2);
  EXPECT_TRUE(rebar.AddBar(&a));
  EXPECT_TRUE(rebar.AddBar(&b));
  // The bands leave the frame's own list: the rebar places them.
  EXPECT_EQ(frame->GetControlBar(0xE820), nullptr);
  frame->RecalcLayout();
  CRect rr, ra, rb, view;
  rebar.GetWindowRect(&rr);
  a.GetWindowRect(&ra);
  b.GetWindowRect(&rb);
  EXPECT_EQ(rr.Height(), ra.Height() + rb.Height());
  EXPECT_EQ(ra.top, rr.top);
  EXPECT_EQ(rb.top, ra.bottom);
  EXPECT_EQ(ra.Width(), rr.Width());
  frame->DestroyWindow();
}

TEST_F(FrameTest, ReBarBandsHaveIdsGrippersVisibilityAndAVerticalForm) {
  for (bool vertical : {false, true}) {
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Bands", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    CReBar rebar;
    ASSERT_TRUE(rebar.Create(frame, vertical ? CCS_VERT : 0,
                             WS_CHILD | WS_VISIBLE | (vertical ? CBRS_LEFT : CBRS_TOP)));
    CToolBar a, b;
    DWORD align = vertical ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
    a.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | align, CRect(), 33100);
    b.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | align, CRect(), 33101);
    UINT ids[] = {40001, 40002};
    a.SetButtons(ids, 2);
    b.SetButtons(ids, 2);
    ASSERT_TRUE(rebar.AddBar(&a, nullptr, nullptr, RBBS_GRIPPERALWAYS));
    ASSERT_TRUE(rebar.AddBar(&b, nullptr, nullptr, RBBS_GRIPPERALWAYS));
    frame->RecalcLayout();
    EXPECT_EQ(rebar.SendMessage(RB_GETBANDCOUNT), 2);
    EXPECT_EQ(rebar.SendMessage(RB_IDTOINDEX, 33101), 1);
    EXPECT_EQ(rebar.SendMessage(RB_IDTOINDEX, 33199), -1);
    CRect r0, r1, child;
    ASSERT_TRUE(rebar.SendMessage(RB_GETRECT, 0, (LPARAM)&r0));
    ASSERT_TRUE(rebar.SendMessage(RB_GETRECT, 1, (LPARAM)&r1));
    // Bands follow each other down (or to the right when vertical); the gripper comes first.
    if (vertical)
      EXPECT_EQ(r1.left, r0.right);
    else
      EXPECT_EQ(r1.top, r0.bottom);
    a.GetWindowRect(&child);
    rebar.ScreenToClient(&child);
    EXPECT_EQ(vertical ? child.top : child.left, CReBar::kGripperWidth);
    // A hidden band takes no room and its child is hidden.
    CRect whole;
    rebar.GetWindowRect(&whole);
    EXPECT_TRUE(rebar.SendMessage(RB_SHOWBAND, 0, FALSE));
    EXPECT_FALSE(a.IsWindowVisible());
    ASSERT_TRUE(rebar.SendMessage(RB_GETRECT, 0, (LPARAM)&r0));
    EXPECT_TRUE(r0.IsRectEmpty());
    ASSERT_TRUE(rebar.SendMessage(RB_GETRECT, 1, (LPARAM)&r1));
    EXPECT_EQ(vertical ? r1.left : r1.top, 0);
    CRect smaller;
    rebar.GetWindowRect(&smaller);
    EXPECT_LT(vertical ? smaller.Width() : smaller.Height(), vertical ? whole.Width() : whole.Height());
    rebar.SendMessage(RB_SHOWBAND, 0, TRUE);
    EXPECT_TRUE(a.IsWindowVisible());
    frame->DestroyWindow();
  }
}

class CDropDownFrame : public CFrameWnd {
 public:
  int m_nDropped = 0;
  CRect m_rcButton;

 protected:
  afx_msg void OnDropDown(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMTOOLBAR*>(pNMHDR);
    m_nDropped = nm->iItem;
    m_rcButton = nm->rcButton;
    *pResult = TBDDRET_DEFAULT;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDropDownFrame, CFrameWnd)
ON_NOTIFY(TBN_DROPDOWN, AFX_IDW_TOOLBAR, OnDropDown)
END_MESSAGE_MAP()

TEST_F(FrameTest, DropDownButtonTellsTheFrame) {
  auto* frame = new CDropDownFrame;
  ASSERT_TRUE(frame->Create(nullptr, "Pages", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
  UINT ids[] = {11065, 11067};
  bar.SetButtons(ids, 2);
  bar.GetToolBarCtrl().SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
  bar.SetButtonStyle(1, bar.GetButtonStyle(1) | TBSTYLE_DROPDOWN);
  CRect plain, drop;
  bar.GetItemRect(0, &plain);
  bar.GetItemRect(1, &drop);
  EXPECT_EQ(drop.Width(), plain.Width() + CToolBar::kDropArrow);
  // The image part is a plain button; the arrow part asks the frame for its drop-down.
  Click(bar.m_hWnd, drop.right - 4, drop.CenterPoint().y);
  EXPECT_EQ(frame->m_nDropped, 11067);
  EXPECT_EQ(frame->m_rcButton, drop);
  frame->m_nDropped = 0;
  Click(bar.m_hWnd, drop.left + 4, drop.CenterPoint().y);
  EXPECT_EQ(frame->m_nDropped, 0);
  frame->DestroyWindow();
}

// ---- Window painting and rubber bands outside painting.

class CPicWnd : public CWnd {
 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(240, 250, 255));
    CBrush b(HS_DIAGCROSS, RGB(0, 90, 160));
    dc.SelectObject(&b);
    dc.Ellipse(20, 20, 180, 130);
    dc.SelectStockObject(WHITE_BRUSH);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPicWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(FrameTest, RubberBandOnAWindowDrawnTwiceLeavesItUnchanged) {
  CPicWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "pic", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr));
  w.UpdateWindow();
  PumpPending();
  ulm::testing::TempFolder folder;
  std::string dir = folder.Path();
  ASSERT_TRUE(GrabPng(w.m_hWnd, dir + "/band0.png"));
  QImage before(QString::fromStdString(dir + "/band0.png"));
  int paints = w.GetPaintCount();
  auto draw = [](CDC& dc) {
    dc.SetROP2(R2_NOTXORPEN);
    dc.SelectStockObject(NULL_BRUSH);
    CPen pen(PS_DOT, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    dc.Rectangle(30, 40, 160, 120);
    dc.MoveTo(0, 0);
    dc.LineTo(199, 149);
    dc.SelectObject(old);
  };
  // Once through a client context, once through the window's GetDC/ReleaseDC.
  auto band = [&, n = 0]() mutable {
    if (n++ == 0) {
      CClientDC dc(&w);
      draw(dc);
    } else {
      CDC* dc = w.GetDC();
      ASSERT_NE(dc, nullptr);
      draw(*dc);
      EXPECT_EQ(w.ReleaseDC(dc), 1);
    }
  };
  band();
  PumpPending();
  ASSERT_TRUE(GrabPng(w.m_hWnd, dir + "/band1.png"));
  QImage during(QString::fromStdString(dir + "/band1.png"));
  EXPECT_FALSE(during == before);
  band();
  PumpPending();
  ASSERT_TRUE(GrabPng(w.m_hWnd, dir + "/band2.png"));
  QImage after(QString::fromStdString(dir + "/band2.png"));
  EXPECT_TRUE(after == before);
  // Showing the band needed no new drawing of the window by its owner.
  EXPECT_EQ(w.GetPaintCount(), paints);
  // A real invalidation paints again.
  w.Invalidate();
  PumpUntil([&] { return w.GetPaintCount() > paints; });
  EXPECT_GT(w.GetPaintCount(), paints);
  w.DestroyWindow();
}

// A window whose paint also draws through a client context midway, as views draw their rubber
// bands and markers after the picture.
class CPaintAndClientWnd : public CWnd {
 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    dc.FillSolidRect(0, 0, 50, 100, RGB(255, 0, 0));
    {
      CClientDC client(this);
      client.FillSolidRect(50, 0, 50, 100, RGB(0, 0, 255));
    }
    dc.FillSolidRect(100, 0, 50, 100, RGB(0, 255, 0));
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPaintAndClientWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(FrameTest, AClientContextDuringAPaintDrawsAndThePaintGoesOn) {
  CPaintAndClientWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "paint", WS_POPUP | WS_VISIBLE, 0, 0, 150, 100, nullptr, nullptr));
  w.UpdateWindow();
  PumpPending();
  ulm::testing::TempFolder folder;
  ASSERT_TRUE(GrabPng(w.m_hWnd, folder.File("paint.png")));
  QImage picture(QString::fromStdString(folder.File("paint.png")));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.pixelColor(25, 50), QColor(255, 0, 0));
  EXPECT_EQ(picture.pixelColor(75, 50), QColor(0, 0, 255));
  EXPECT_EQ(picture.pixelColor(125, 50), QColor(0, 255, 0));
  w.DestroyWindow();
}

// Stripes of a scrolled list: each window row shows stripe (row + offset).
class CStripeWnd : public CWnd {
 public:
  int m_offset = 0;

 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    for (int y = 0; y < r.bottom; ++y) {
      int k = (y + m_offset) / 10;
      dc.FillSolidRect(0, y, r.right, 1, RGB((k * 40) % 256, (k * 90) % 256, (k * 150) % 256));
    }
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CStripeWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(FrameTest, ScrolledWindowKeepsAPictureThatMatchesItsContent) {
  CStripeWnd w;
  ASSERT_TRUE(
      w.CreateEx(0, nullptr, "stripes", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 120, 100, nullptr, nullptr));
  w.UpdateWindow();
  PumpPending();
  // Scroll the content up by 20 rows: only the uncovered rows are painted anew.
  w.m_offset = 20;
  w.ScrollWindow(0, -20);
  w.UpdateWindow();
  PumpPending();
  ulm::testing::TempFolder folder;
  std::string dir = folder.Path();
  ASSERT_TRUE(GrabPng(w.m_hWnd, dir + "/scrolled.png"));
  // A rubber band shown and taken away again must not bring back the picture from before scrolling.
  {
    CClientDC dc(&w);
    dc.SetROP2(R2_NOT);
    dc.MoveTo(0, 50);
    dc.LineTo(120, 50);
    dc.MoveTo(0, 50);
    dc.LineTo(120, 50);
  }
  PumpPending();
  ASSERT_TRUE(GrabPng(w.m_hWnd, dir + "/scrolled_band.png"));
  w.Invalidate();
  w.UpdateWindow();
  PumpPending();
  ASSERT_TRUE(GrabPng(w.m_hWnd, dir + "/repainted.png"));
  QImage scrolled(QString::fromStdString(dir + "/scrolled.png"));
  QImage band(QString::fromStdString(dir + "/scrolled_band.png"));
  QImage fresh(QString::fromStdString(dir + "/repainted.png"));
  EXPECT_TRUE(scrolled == fresh);
  EXPECT_TRUE(band == fresh);
  w.DestroyWindow();
}

TEST_F(FrameTest, ClipboardCarriesTextAndPrivateFormats) {
  UINT fmt = RegisterClipboardFormat("Ulmavet map objects");
  EXPECT_EQ(RegisterClipboardFormat("Ulmavet map objects"), fmt);
  EXPECT_GE(fmt, 0xC000u);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));  // already open
  EmptyClipboard();
  const char text[] = "Труба 17";
  unsigned char objs[] = {1, 2, 0, 3};
  EXPECT_TRUE(SetClipboardBytes(CF_TEXT, text, sizeof text));
  EXPECT_TRUE(SetClipboardBytes(fmt, objs, sizeof objs));
  CloseClipboard();
  EXPECT_FALSE(SetClipboardBytes(CF_TEXT, text, sizeof text));  // closed
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(fmt));
  CString got;
  std::vector<unsigned char> data;
  EXPECT_TRUE(GetClipboardBytes(CF_TEXT, &got, nullptr));
  EXPECT_EQ(got, CString(text));
  EXPECT_TRUE(GetClipboardBytes(fmt, nullptr, &data));
  EXPECT_EQ(data, std::vector<unsigned char>(objs, objs + 4));
  EXPECT_FALSE(IsClipboardFormatAvailable(fmt + 1));
}

TEST_F(FrameTest, ClipboardTakesABitmapAsItsImage) {
  CImageDC screen(8, 8);
  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 30, 20));
  CBitmap* old = mem.SelectObject(&bitmap);
  mem.FillSolidRect(0, 0, 30, 20, RGB(255, 255, 255));
  mem.FillSolidRect(10, 5, 4, 3, RGB(0, 128, 255));
  mem.SelectObject(old);
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap.m_hObject), nullptr);  // closed
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  EXPECT_EQ(SetClipboardData(CF_BITMAP, pen.m_hObject), nullptr);  // no bitmap
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap.m_hObject), bitmap.m_hObject);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  const QImage img = QGuiApplication::clipboard()->image();
  ASSERT_EQ(img.size(), QSize(30, 20));
  EXPECT_EQ(img.pixel(11, 6) & 0xFFFFFF, 0x0080FFu);
  EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace

namespace {

// A document that builds its own menu bar, shown while a frame of it is active.
class COwnMenuDoc : public CDocument {
  DECLARE_DYNCREATE(COwnMenuDoc)
 public:
  COwnMenuDoc() {
    m_menu.CreateMenu();
    CMenu scheme;
    scheme.CreatePopupMenu();
    scheme.AppendMenu(MF_STRING, ID_FILE_CLOSE, "&Close scheme");
    m_menu.AppendMenu(MF_POPUP, (UINT_PTR)scheme.Detach(), "&Scheme");
  }
  ~COwnMenuDoc() override { m_menu.DestroyMenu(); }
  HMENU GetDefaultMenu() override { return m_menu.m_hMenu; }
  CMenu m_menu;
};
IMPLEMENT_DYNCREATE(COwnMenuDoc, CDocument)

// A view that reads nothing of its document (the documents above are no CNetDoc).
class CBlankView : public CView {
  DECLARE_DYNCREATE(CBlankView)
 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CBlankView, CView)

}  // namespace

TEST_F(FrameTest, ADocumentsOwnMenuIsShownWhileItsFrameIsActive) {
  MdiApp app;
  auto* own =
      new CMultiDocTemplate(0, RUNTIME_CLASS(COwnMenuDoc), RUNTIME_CLASS(CLogChild), RUNTIME_CLASS(CBlankView));
  AfxGetDocManager()->AddDocTemplate(own);
  auto* d1 = static_cast<COwnMenuDoc*>(own->OpenDocumentFile(nullptr));
  ASSERT_NE(d1, nullptr);
  PumpPending();
  EXPECT_EQ(::GetMenu(app.frame->m_hWnd), d1->m_menu.m_hMenu);
  // The child was told of its activation with its document's menu already the frame's.
  ASSERT_FALSE(CLogChild::Log().empty());
  EXPECT_EQ(CLogChild::Log().back().second.menu, d1->m_menu.m_hMenu);
  // A document of the other kind shows the template's (here the frame's) menu.
  CDocument* plain = app.tmpl->OpenDocumentFile(nullptr);
  ASSERT_NE(plain, nullptr);
  PumpPending();
  EXPECT_EQ(::GetMenu(app.frame->m_hWnd), app.menu.m_hMenu);
  // Back to the first: its own menu again.
  POSITION pos = d1->GetFirstViewPosition();
  auto* child = static_cast<CMDIChildWnd*>(d1->GetNextView(pos)->GetParentFrame());
  child->MDIActivate();
  PumpPending();
  EXPECT_EQ(::GetMenu(app.frame->m_hWnd), d1->m_menu.m_hMenu);
  AfxGetDocManager()->CloseAllDocuments(TRUE);
  auto& v = AfxGetDocManager()->m_templateList;
  v.erase(std::remove(v.begin(), v.end(), own), v.end());
  delete own;
  CLogChild::Log().clear();
}

// The editor's main frame on the demo town: its tool bar with the drop-down parts, the status bar's
// panes, the menu with icons drawn by the owner-drawn menu, the cursors.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "DemoCurBases.h"
#include "RavletDemoDoc.h"
#include "hesmok/FoundObjDlg.h"
#include "ravlet/Commands.h"
#include "ravlet/IconMenu.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"
#include "testing/Waits.h"
#include "ui/CDC.h"
#include "ui/Menu.h"

namespace {

std::vector<CString> g_popupTexts;

UINT RecordPopup(CMenu* menu, int, int) {
  g_popupTexts.clear();
  for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
    CString text;
    menu->GetMenuString(i, text, MF_BYPOSITION);
    g_popupTexts.push_back(text);
  }
  return 0;
}

// The items of a popup of a menu bar: command and text.
std::vector<std::pair<UINT, CString>> Items(HMENU bar, int popup) {
  std::vector<std::pair<UINT, CString>> items;
  CMenu* sub = CMenu::FromHandle(::GetSubMenu(bar, popup));
  for (UINT i = 0; sub && i < sub->GetMenuItemCount(); ++i) {
    CString text;
    sub->GetMenuString(i, text, MF_BYPOSITION);
    if (sub->GetMenuItemID(int(i)) != 0) items.emplace_back(sub->GetMenuItemID(int(i)), text);
  }
  return items;
}

// The leftmost column of an item picture whose pixels differ from the menu colour in columns from.
int FirstInkColumn(CImageDC& dc, int width, int height, int from) {
  const COLORREF back = ::GetSysColor(COLOR_MENU);
  for (int x = from; x < width; ++x)
    for (int y = 0; y < height; ++y)
      if (dc.GetPixel(x, y) != back) return x;
  return -1;
}

// Draws one owner-drawn item of the frame's menu into a picture.
void DrawItem(CMainFrame* frame, UINT id, UINT state, CImageDC& dc, int w, int h) {
  dc.FillSolidRect(0, 0, w, h, RGB(0, 0, 0));
  DRAWITEMSTRUCT dis{ODT_MENU, 0, id, ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(frame->m_menu.m_hMenu),
                     dc.GetSafeHdc(), RECT{0, 0, w, h}, 0};
  frame->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
}

}  // namespace

TEST_F(RavletDemoDoc, TheMainFrameHasItsToolBarStatusPanesAndMenu) {
  CToolBar& bar = frame->m_wndToolBar;
  ASSERT_TRUE(::IsWindow(bar.GetSafeHwnd()));
  EXPECT_TRUE(bar.IsWindowVisible());
  EXPECT_GE(bar.CommandToIndex(ID_SCHEME_BY_NAME), 0);
  for (UINT id : {UINT(ID_SCHEME_BY_NAME), UINT(ID_EDIT_UNDO), UINT(ID_EDIT_REDO)})
    EXPECT_TRUE(bar.GetButtonStyle(bar.CommandToIndex(id)) & TBSTYLE_DROPDOWN) << id;
  EXPECT_FALSE(bar.GetButtonStyle(bar.CommandToIndex(ID_ZOOM_IN)) & TBSTYLE_DROPDOWN);
  EXPECT_TRUE(bar.GetExtendedStyle() & TBSTYLE_EX_DRAWDDARROWS);
  // The large buttons come from 15518 and back.
  CRect small, large;
  bar.GetItemRect(0, &small);
  frame->SetMainToolBar(TRUE);
  bar.GetItemRect(0, &large);
  EXPECT_GT(large.Height(), small.Height());
  EXPECT_TRUE(bar.GetButtonStyle(bar.CommandToIndex(ID_EDIT_UNDO)) & TBSTYLE_DROPDOWN);
  frame->SetMainToolBar(FALSE);

  CStatusBar& status = frame->m_wndStatusBar;
  ASSERT_EQ(status.GetCount(), 3);
  EXPECT_EQ(status.GetItemID(0), 0u);
  EXPECT_EQ(status.GetItemID(1), UINT(ID_INDICATOR_FIRST));
  EXPECT_EQ(status.GetItemID(2), UINT(ID_INDICATOR_SECOND));
  UINT id = 0, style = 0;
  int wide = 0, narrow = 0;
  status.GetPaneInfo(1, id, style, wide);
  status.GetPaneInfo(2, id, style, narrow);
  EXPECT_GT(wide, narrow);  // 18 against 7 characters
  EXPECT_EQ(status.GetPaneText(1), "");

  // Menu 128 with its three popups, the frame's menu while no scheme is open.
  HMENU menu = frame->m_menu.GetSafeHmenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(::GetMenu(frame->m_hWnd), menu);
  using Item = std::pair<UINT, CString>;
  EXPECT_EQ(Items(menu, 0), (std::vector<Item>{{57600, "Выбор схемы по &Имени\tCtrl+N"},
                                              {32799, "Рамки..."},
                                              {15399, "О&бласть поиска..."},
                                              {57616, "Последние схемы"},
                                              {57665, "&Выход"}}));
  EXPECT_EQ(Items(menu, 1), (std::vector<Item>{{59392, "&Панель инструментов"}, {59393, "&Строка состояний"}}));
  EXPECT_EQ(Items(menu, 2), (std::vector<Item>{{57667, "&Содержание"},
                                              {57666, "&Справка"},
                                              {57668, "&Использование справки"},
                                              {57664, "&О Графической системе Velmarit"}}));
  // The 30 icon records, added once: a second frame adds none.
  EXPECT_EQ(CMenuIconList::Get().GetCount(), 30u);
  auto* second = new CMainFrame;
  ASSERT_TRUE(second->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW));
  EXPECT_EQ(CMenuIconList::Get().GetCount(), 30u);
  second->DestroyWindow();
  app->m_pMainWnd = frame;
  const MENUICONITEM* status59393 = CMenuIconList::Get().Find(59393);
  ASSERT_NE(status59393, nullptr);
  EXPECT_EQ(status59393->nImage, 27);
  EXPECT_EQ(status59393->nCheckedImage, 26);
}

TEST_F(RavletDemoDoc, MenuItemsAreOwnerDrawnWithTheirIconsAndTexts) {
  // Opening a popup makes its items owner-drawn; their texts stay.
  HMENU menu = frame->m_menu.GetSafeHmenu();
  HMENU settings = ::GetSubMenu(menu, 1);
  frame->SendMessage(WM_INITMENUPOPUP, WPARAM(settings), MAKELPARAM(1, 0));
  EXPECT_TRUE(::GetMenuState(settings, 0, MF_BYPOSITION) & MF_OWNERDRAW);
  EXPECT_TRUE(::GetMenuState(settings, 59393, MF_BYCOMMAND) & MF_CHECKED);
  CString text;
  CMenu::FromHandle(settings)->GetMenuString(59393, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "&Строка состояний");

  // Measuring: a separator, a plain item, an item with a shortcut after its tab.
  MEASUREITEMSTRUCT separator{ODT_MENU, 0, 0, 0, 0, 0};
  frame->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&separator));
  EXPECT_EQ(separator.itemWidth, 26u);
  EXPECT_EQ(separator.itemHeight, 9u);
  MEASUREITEMSTRUCT exit{ODT_MENU, 0, 57665, 0, 0, 0};
  frame->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&exit));
  const CSize plain = CIconMenu::MeasureText("&Выход", false);
  EXPECT_EQ(exit.itemWidth, UINT(plain.cx));
  EXPECT_GE(exit.itemHeight, 20u);
  EXPECT_EQ(exit.itemHeight % 2, 0u);
  MEASUREITEMSTRUCT byName{ODT_MENU, 0, 57600, 0, 0, 0};
  frame->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&byName));
  const CSize before = CIconMenu::MeasureText("Выбор схемы по &Имени", false);
  const CSize after = CIconMenu::MeasureText("Ctrl+N", false);
  EXPECT_EQ(int(byName.itemWidth), before.cx + (after.cx - 23) + 30);
  EXPECT_EQ(CIconMenu::MeasureText("x", true).cx, CIconMenu::MeasureText("x", false).cx + 20);

  // Drawing: an item without a record starts its text at x = 24 and has no icon; an item with
  // one shows its icon from x = 3.
  const int w = 200, h = 20;
  CImageDC dc(w, h);
  DrawItem(frame, 57665, 0, dc, w, h);
  EXPECT_GE(FirstInkColumn(dc, w, h, 0), 24);
  DrawItem(frame, 57664, 0, dc, w, h);
  const int icon = FirstInkColumn(dc, w, h, 0);
  EXPECT_GE(icon, 3);
  EXPECT_LT(icon, 19);
  // A grey item's icon is embossed: grey (127,127,127) with a white shadow.
  DrawItem(frame, 57664, ODS_GRAYED, dc, w, h);
  bool greyInk = false, whiteInk = false;
  for (int x = 3; x < 21; ++x)
    for (int y = 0; y < h; ++y) {
      greyInk = greyInk || dc.GetPixel(x, y) == RGB(127, 127, 127);
      whiteInk = whiteInk || dc.GetPixel(x, y) == RGB(255, 255, 255);
    }
  EXPECT_TRUE(greyInk);
  EXPECT_TRUE(whiteInk);
  // A checked item without a record of its own gets the default check mark; unchecked, nothing.
  DrawItem(frame, 59392, 0, dc, w, h);
  EXPECT_GE(FirstInkColumn(dc, w, h, 0), 24);
  DrawItem(frame, 59392, ODS_CHECKED, dc, w, h);
  EXPECT_LT(FirstInkColumn(dc, w, h, 0), 19);
  // A selected item is highlighted from x = 21 when it has an icon, from 0 without.
  DrawItem(frame, 57664, ODS_SELECTED, dc, w, h);
  EXPECT_EQ(dc.GetPixel(22, 1), ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_NE(dc.GetPixel(0, 1), ::GetSysColor(COLOR_HIGHLIGHT));
  DrawItem(frame, 57665, ODS_SELECTED, dc, w, h);
  EXPECT_EQ(dc.GetPixel(0, 1), ::GetSysColor(COLOR_HIGHLIGHT));

  // For the demo: the first popup's items as the menu shows them, the second one selected.
  if (const char* run = std::getenv("ULM_DEMO_RUN")) {
    HMENU scheme = ::GetSubMenu(menu, 0);
    frame->SendMessage(WM_INITMENUPOPUP, WPARAM(scheme), MAKELPARAM(0, 0));
    const int n = ::GetMenuItemCount(scheme);
    CImageDC page(260, n * 22);
    page.FillSolidRect(0, 0, 260, n * 22, ::GetSysColor(COLOR_MENU));
    for (int i = 0; i < n; ++i) {
      CImageDC item(260, 22);
      DrawItem(frame, ::GetMenuItemID(scheme, i), i == 1 ? ODS_SELECTED : 0, item, 260, 22);
      page.BitBlt(0, i * 22, 260, 22, &item, 0, 0, SRCCOPY);
    }
    page.SavePng((std::string(run) + "/ravlet-menu-icons.png").c_str());
  }
}

TEST_F(RavletDemoDoc, WithoutAnimatedCursorsTheMessageComesOnceAndTheStandardOnesStay) {
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  app->m_nCursor = 1;
  frame->SetupCursors(TRUE);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_TRUE(boxes.Shown("Не обнаружены анимационные курсоры."));
  EXPECT_EQ(app->m_nCursor, 0);
  const CRavletCursors& c = RavletCursors();
  EXPECT_EQ(c.hRotate, ::LoadCursor(nullptr, MAKEINTRESOURCE(IDC_RAVLET_ROTATE)));
  EXPECT_EQ(c.hZoom, ::LoadCursor(nullptr, MAKEINTRESOURCE(IDC_RAVLET_ZOOM)));
  // Pictures of the language library, not the arrow.
  EXPECT_NE(c.hRotate, ::LoadCursor(nullptr, IDC_ARROW));
  EXPECT_NE(c.hZoom, c.hRotate);
  EXPECT_EQ(c.hSizeNS, ::LoadCursor(nullptr, IDC_SIZENS));
  EXPECT_EQ(c.hSizeNWSE, ::LoadCursor(nullptr, IDC_SIZENWSE));
  // Without the setting no message.
  boxes.Clear();
  frame->SetupCursors(FALSE);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(RavletDemoDoc, TheDropDownsListTheRecentSchemesAndOpenAndCloseTheHistory) {
  CTroskDoc* doc = Open(3, 1);
  ASSERT_NE(doc, nullptr);
  CToolBar& bar = frame->m_wndToolBar;
  // A real press on the arrow part of a button.
  const auto pressArrow = [&](UINT id) {
    CRect r;
    bar.GetItemRect(bar.CommandToIndex(id), &r);
    ulm::testing::ClickAt(bar.GetSafeHwnd(), r.right - 3, r.CenterPoint().y);
    ulm::testing::PumpPending();
  };
  app->RecentList()->AddScheme("Камера 3", 3, "Камера 3", 1, 3, 0);
  AFX_TRACKPOPUP_HANDLER previous = AfxSetTrackPopupHandler(&RecordPopup);
  g_popupTexts.clear();
  pressArrow(ID_SCHEME_BY_NAME);
  AfxSetTrackPopupHandler(previous);
  ASSERT_FALSE(g_popupTexts.empty());
  // The application's recent schemes, the newest first.
  EXPECT_NE(g_popupTexts.front().Find("Камера 3"), -1) << g_popupTexts.front().GetString();

  // Redo pressed twice: the history list opens in redo mode, then closes.
  pressArrow(ID_EDIT_REDO);
  ASSERT_NE(doc->m_pUndoListDlg, nullptr);
  ASSERT_TRUE(::IsWindow(doc->m_pUndoListDlg->GetSafeHwnd()));
  EXPECT_TRUE(doc->m_pUndoListDlg->IsWindowVisible());
  EXPECT_EQ(doc->m_pUndoListDlg->m_bUndo, 0);
  EXPECT_EQ(doc->m_pUndoListDlg->m_pView, ViewOf(doc));
  // Below the button, its left edge at the button's.
  CRect button, box;
  bar.GetItemRect(bar.CommandToIndex(ID_EDIT_REDO), &button);
  bar.ClientToScreen(&button);
  doc->m_pUndoListDlg->GetWindowRect(&box);
  // (the window's rectangle takes in its border)
  EXPECT_NEAR(box.left, button.left, 2);
  EXPECT_NEAR(box.top, button.bottom, 2);
  pressArrow(ID_EDIT_REDO);
  EXPECT_FALSE(::IsWindow(doc->m_pUndoListDlg->GetSafeHwnd()) && doc->m_pUndoListDlg->IsWindowVisible());
  pressArrow(ID_EDIT_UNDO);
  ASSERT_TRUE(::IsWindow(doc->m_pUndoListDlg->GetSafeHwnd()));
  EXPECT_EQ(doc->m_pUndoListDlg->m_bUndo, 1);
  // A press in the view closes it (what it lists is about to change), and so does Escape.
  CTrosk* v = ViewOf(doc);
  ulm::testing::ClickAt(v->GetSafeHwnd(), 3, 3);
  ulm::testing::PumpPending();
  EXPECT_FALSE(::IsWindow(doc->m_pUndoListDlg->GetSafeHwnd()));
  pressArrow(ID_EDIT_UNDO);
  ASSERT_TRUE(::IsWindow(doc->m_pUndoListDlg->GetSafeHwnd()));
  ulm::testing::PressKey(v->GetSafeHwnd(), VK_ESCAPE);
  ulm::testing::PumpPending();
  EXPECT_FALSE(::IsWindow(doc->m_pUndoListDlg->GetSafeHwnd()));
}

// Choosing a scheme by name (57600): the demo's list 11 offers the chambers' schemes; the chosen
// row's scheme type and order open the chamber's scheme in a window of its own.
TEST_F(RavletDemoDoc, ASchemeChosenByNameOpensWithTheTypeItsSearchRowGives) {
  // The list holds one document, taken without its choice window; of the many chambers the first
  // hundred are shown.
  ulm::testing::MessageBoxAnswerer boxes(IDYES);
  ulm::testing::ModalActs acts;
  int rows = 0;
  acts.Then<CFoundObjDlg>([&](CFoundObjDlg& d) {
    rows = d.m_lstFound.GetItemCount();
    int row = -1;
    for (int i = 0; i < rows; ++i)
      if (d.m_lstFound.GetItemText(i, 0) == app->GetObjectName(3, 3, 0).Trim()) row = i;
    ASSERT_GE(row, 0) << app->GetObjectName(3, 3, 0).GetString();
    for (int i = 0; i < rows; ++i) d.m_lstFound.SetItemState(i, i == row ? LVIS_SELECTED : 0, LVIS_SELECTED);
    ulm::testing::Click(d.GetDlgItem(3004)->m_hWnd);
  });
  frame->SendMessage(WM_COMMAND, ID_SCHEME_BY_NAME, 0);
  ulm::testing::PumpPending();
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_GT(rows, 1);
  EXPECT_TRUE(boxes.Shown("Найдено объектов"));
  ASSERT_NE(app->m_pTemplate, nullptr);
  CTroskDoc* opened = nullptr;
  POSITION pos = app->m_pTemplate->GetFirstDocPosition();
  while (pos) opened = dynamic_cast<CTroskDoc*>(app->m_pTemplate->GetNextDoc(pos));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->m_nNumNode, 3);
  EXPECT_EQ(opened->m_nSxem, 1);
  EXPECT_EQ(app->m_pSxem[0], 1);
  EXPECT_FALSE(opened->m_objects.empty());
}

// 15377 shows the pointer's scheme coordinates in the status bar's second pane as the mouse moves;
// turned off, the pane is emptied.
TEST_F(RavletDemoDoc, TheCoordinatesCommandShowsThePointersPlaceInTheSecondPane) {
  CTroskDoc* doc = Open(3, 1);
  ASSERT_NE(doc, nullptr);
  CTrosk* view = ViewOf(doc);
  CStatusBar& status = frame->m_wndStatusBar;
  view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(40, 50));
  EXPECT_EQ(status.GetPaneText(1), "");
  view->SendMessage(WM_COMMAND, ID_COORDINATES, 0);
  EXPECT_TRUE(view->m_bShowCoordinates);
  view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(40, 50));
  const CPoint scroll = view->GetScrollPosition();
  CString wanted;
  wanted.Format(" ( %8.2f , %8.2f )", (40 + scroll.x) / view->Gloval * 0.1,
                (view->m_nScrollCy - 50 - scroll.y) / view->Gloval * 0.1);
  EXPECT_EQ(status.GetPaneText(1), wanted);
  view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(140, 90));
  EXPECT_NE(status.GetPaneText(1), wanted);
  view->SendMessage(WM_COMMAND, ID_COORDINATES, 0);
  EXPECT_FALSE(view->m_bShowCoordinates);
  EXPECT_EQ(status.GetPaneText(1), "");
}

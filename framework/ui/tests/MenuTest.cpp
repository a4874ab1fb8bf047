// Menus: building and changing them by command and by position, the update handlers that check,
// enable and rename items through CCmdUI when a pop-up opens, pop-up menus and accelerators.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QWidgetAction>
#include <QMenu>
#include <QWidget>
#include <vector>

#include "testing/UiTestApp.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"
#include "ui/SystemMenu.h"
#include "ui/internal/MenuImpl.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

// The test needs some commands left out of the frame's message map: ID_MAP_LAYERS and
// ID_MAP_NOHANDLER have no entry there. The two style IDs enclose the range used by the
// ON_..._RANGE entries.
#define ID_MAP_LAYERS 33001
#define ID_MAP_GRID 33002
#define ID_MAP_LEGEND 33003
#define ID_MAP_EXPORT 33004
#define ID_MAP_NOHANDLER 33005
#define ID_MAP_STYLE_A 33010
#define ID_MAP_STYLE_B 33011

// Command target for the menu tests. Its public fields are both the input of the update handlers
// and the record of what arrived, so a test changes a field or sends a command, reopens the pop-up
// and reads the items back.
class CMapFrame : public CFrameWnd {
 public:
  // Drives two items at once: the check mark of Grid and whether Legend is enabled.
  BOOL m_bGrid = FALSE;
  int m_nExport = 0;
  CString m_legendText = "Legend";

 protected:
  afx_msg void OnGrid() { m_bGrid = !m_bGrid; }
  afx_msg void OnUpdateGrid(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bGrid); }
  afx_msg void OnExport() { ++m_nExport; }
  // Empty on purpose of the map: Legend has a command handler, while its text and enabled state
  // come from OnUpdateLegend.
  afx_msg void OnLegend() {}
  afx_msg void OnUpdateLegend(CCmdUI* pCmdUI) {
    pCmdUI->SetText(m_legendText);
    pCmdUI->Enable(m_bGrid);
  }
  // Does not record the choice, so the radio mark set by OnUpdateStyle stays on style B whatever
  // is chosen.
  afx_msg void OnStyle(UINT) {}
  // WM_MENUCOMMAND carries the item's position in wParam and the menu handle in lParam, not a
  // command ID. Both are stored so that the test can look the item up afterwards.
  afx_msg LRESULT OnMenuCommand(WPARAM pos, LPARAM menu) {
    m_menuPos = int(pos);
    m_menu = reinterpret_cast<HMENU>(menu);
    return 0;
  }

 public:
  // Starts at -1 because 0 is a valid position; a value of 0 or more means that a notification has
  // come.
  int m_menuPos = -1;
  HMENU m_menu = nullptr;

 protected:
  // Serves both style IDs through the range entry, so m_nID tells which item is being updated: A
  // gets SetRadio(FALSE), B gets SetRadio(TRUE).
  afx_msg void OnUpdateStyle(CCmdUI* pCmdUI) { pCmdUI->SetRadio(pCmdUI->m_nID == ID_MAP_STYLE_B); }
  // Records the ID before passing it to the base class, so the usual handling of system commands
  // still takes place.
  afx_msg void OnSysCommand(UINT id, LPARAM lParam) {
    m_sysCommands.push_back(id);
    CFrameWnd::OnSysCommand(id, lParam);
  }

 public:
  std::vector<UINT> m_sysCommands;

 protected:
  DECLARE_MESSAGE_MAP()
};
// Grid and Legend have both a command and an update entry, Export has a command entry alone, and
// the styles share range entries. These combinations decide what an opened pop-up shows.
BEGIN_MESSAGE_MAP(CMapFrame, CFrameWnd)
ON_COMMAND(ID_MAP_GRID, OnGrid)
ON_UPDATE_COMMAND_UI(ID_MAP_GRID, OnUpdateGrid)
ON_COMMAND(ID_MAP_EXPORT, OnExport)
ON_COMMAND(ID_MAP_LEGEND, OnLegend)
ON_UPDATE_COMMAND_UI(ID_MAP_LEGEND, OnUpdateLegend)
ON_COMMAND_RANGE(ID_MAP_STYLE_A, ID_MAP_STYLE_B, OnStyle)
ON_UPDATE_COMMAND_UI_RANGE(ID_MAP_STYLE_A, ID_MAP_STYLE_B, OnUpdateStyle)
ON_MESSAGE(WM_MENUCOMMAND, OnMenuCommand)
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

class MenuTest : public ::testing::Test {
 protected:
  // Builds a bar with one pop-up of seven entries: Layers 0, Grid 1, separator 2, Legend 3,
  // Nothing 4, Style A 5, Style B 6. Tests that work by position or count rely on this order.
  void SetUp() override {
    EnsureUiApp();
    frame = new CMapFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Map", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    bar.CreateMenu();
    CMenu view;
    view.CreatePopupMenu();
    view.AppendMenu(MF_STRING, ID_MAP_LAYERS, "&Layers");
    view.AppendMenu(MF_STRING, ID_MAP_GRID, "&Grid");
    view.AppendMenu(MF_SEPARATOR);
    view.AppendMenu(MF_STRING, ID_MAP_LEGEND, "L&egend");
    view.AppendMenu(MF_STRING, ID_MAP_NOHANDLER, "&Nothing");
    view.AppendMenu(MF_STRING, ID_MAP_STYLE_A, "Style &A");
    view.AppendMenu(MF_STRING, ID_MAP_STYLE_B, "Style &B");
    // The handle must be copied before Detach below, which leaves the local CMenu without one.
    // Detaching also keeps the destructor of view from destroying a pop-up that now belongs to the
    // bar.
    popup = view.m_hMenu;
    bar.AppendMenu(MF_POPUP, (UINT_PTR)view.Detach(), "&View");
    frame->SetMenu(&bar);
  }
  void TearDown() override {
    // The bar is a member of the fixture and outlives the window, so it is taken off the frame
    // before the frame is destroyed.
    frame->SetMenu(nullptr);
    frame->DestroyWindow();
  }
  CMenu* Popup() { return CMenu::FromHandle(popup); }
  // Sends the message that precedes the showing of a pop-up, so the update handlers run
  // synchronously and nothing has to appear on the screen.
  void OpenPopup() { frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)popup, 0); }

  CMapFrame* frame = nullptr;
  CMenu bar;
  HMENU popup = nullptr;
};

TEST_F(MenuTest, RemovedItemIsGoneAndUpdateHandlersCheckTheRest) {
  // The frame shows the menu bar.
  EXPECT_EQ(frame->GetMenu(), &bar);
  EXPECT_EQ(bar.GetMenuItemCount(), 1u);
  EXPECT_EQ(bar.GetMenuState(0, MF_BYPOSITION) & MF_POPUP, (UINT)MF_POPUP);
  // For an item that opens a pop-up, the state holds flags in the low byte and the item count
  // above it. Shifting right by 8 leaves 7, the separator included.
  EXPECT_EQ(bar.GetMenuState(0, MF_BYPOSITION) >> 8, 7u);  // its item count

  // Remove an item by command: searched through the pop-ups of the bar.
  EXPECT_TRUE(bar.RemoveMenu(ID_MAP_LAYERS, MF_BYCOMMAND));
  EXPECT_EQ(bar.GetMenuState(ID_MAP_LAYERS, MF_BYCOMMAND), (UINT)-1);
  // The second removal finds no such command and fails. The pop-up is left with six entries, and
  // Grid has moved from position 1 to 0.
  EXPECT_FALSE(bar.RemoveMenu(ID_MAP_LAYERS, MF_BYCOMMAND));
  EXPECT_EQ(Popup()->GetMenuItemCount(), 6u);
  EXPECT_EQ(Popup()->GetMenuItemID(0), (UINT)ID_MAP_GRID);

  // Opening the pop-up asks each item's update handler along the command route.
  OpenPopup();
  // m_bGrid is still FALSE, so Grid is unchecked and Legend, which is enabled by the same flag, is
  // grayed.
  EXPECT_EQ(Popup()->GetMenuState(ID_MAP_GRID, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_TRUE(Popup()->GetMenuState(ID_MAP_LEGEND, MF_BYCOMMAND) & MF_GRAYED);
  // An item nobody handles is grayed; a handled one without update handler stays enabled.
  EXPECT_TRUE(Popup()->GetMenuState(ID_MAP_NOHANDLER, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_EQ(Popup()->GetMenuState(ID_MAP_STYLE_A, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(Popup()->GetMenuState(ID_MAP_STYLE_B, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);

  // The command changes the state; the next opening shows it, and the text handler renames.
  frame->SendMessage(WM_COMMAND, ID_MAP_GRID, 0);
  // Changing the field does not touch the menu; the new text gets there when OpenPopup runs
  // OnUpdateLegend.
  frame->m_legendText = "Legend (on)";
  OpenPopup();
  EXPECT_EQ(Popup()->GetMenuState(ID_MAP_GRID, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);
  EXPECT_FALSE(Popup()->GetMenuState(ID_MAP_LEGEND, MF_BYCOMMAND) & MF_GRAYED);
  CString text;
  Popup()->GetMenuString(ID_MAP_LEGEND, text, MF_BYCOMMAND);
  EXPECT_EQ(text, CString("Legend (on)"));
  frame->SendMessage(WM_COMMAND, ID_MAP_GRID, 0);
  OpenPopup();
  EXPECT_EQ(Popup()->GetMenuState(ID_MAP_GRID, MF_BYCOMMAND) & MF_CHECKED, 0u);

  // Put the removed item back at a position, and change one by position.
  EXPECT_TRUE(Popup()->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_MAP_LAYERS, "&Layers"));
  EXPECT_EQ(Popup()->GetMenuItemID(0), (UINT)ID_MAP_LAYERS);
  // ModifyMenu replaces the ID together with the text, so the old command can no longer be found
  // in the menu.
  EXPECT_TRUE(Popup()->ModifyMenu(ID_MAP_NOHANDLER, MF_BYCOMMAND | MF_STRING, ID_MAP_EXPORT, "E&xport"));
  EXPECT_EQ(Popup()->GetMenuState(ID_MAP_NOHANDLER, MF_BYCOMMAND), (UINT)-1);
  OpenPopup();
  EXPECT_FALSE(Popup()->GetMenuState(ID_MAP_EXPORT, MF_BYCOMMAND) & MF_GRAYED);
  // With Layers back at 0 and Grid at 1, the separator is again at position 2. Deleting it brings
  // seven entries down to six.
  EXPECT_TRUE(Popup()->DeleteMenu(2, MF_BYPOSITION));  // the separator
  EXPECT_EQ(Popup()->GetMenuItemCount(), 6u);
  frame->DrawMenuBar();
}

TEST_F(MenuTest, PopupMenuSendsTheChosenCommand) {
  // Static because the handler is a plain function pointer: the lambda may not capture, yet it
  // must see the value that the test changes between calls.
  static UINT choose = 0;
  // The handler stands in for the user: the ID it returns is the chosen item, and 0 means that the
  // menu was closed without a choice. The previous handler is kept and put back at the end, so
  // later tests do not get this one.
  AFX_TRACKPOPUP_HANDLER old = AfxSetTrackPopupHandler([](CMenu* m, int, int) -> UINT {
    // The update handlers ran before the menu showed.
    EXPECT_EQ(m->GetMenuState(ID_MAP_STYLE_B, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);
    return choose;
  });
  choose = ID_MAP_EXPORT;
  CMenu context;
  context.CreatePopupMenu();
  context.AppendMenu(MF_STRING, ID_MAP_EXPORT, "Export");
  context.AppendMenu(MF_STRING, ID_MAP_STYLE_B, "Style B");
  EXPECT_TRUE(context.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 10, 10, frame));
  PumpUntil([&] { return frame->m_nExport == 1; });
  EXPECT_EQ(frame->m_nExport, 1);
  // With TPM_RETURNCMD the command comes back instead.
  EXPECT_EQ(context.TrackPopupMenu(TPM_RETURNCMD, 10, 10, frame), (BOOL)ID_MAP_EXPORT);
  // Pumps before checking, so that a command wrongly queued by the TPM_RETURNCMD call would have
  // raised the count to 2.
  PumpPending();
  EXPECT_EQ(frame->m_nExport, 1);
  choose = 0;
  EXPECT_EQ(context.TrackPopupMenu(TPM_RETURNCMD, 10, 10, frame), 0);
  AfxSetTrackPopupHandler(old);
}

TEST_F(MenuTest, AMenuThatNotifiesByPositionNamesTheItemAndKeepsItsData) {
  // Chooses the item with ID 2. Since the ID (2) and the position (0) of that item differ, the
  // test can tell which of them is reported.
  AFX_TRACKPOPUP_HANDLER old = AfxSetTrackPopupHandler([](CMenu*, int, int) -> UINT { return 2; });
  CMenu pick;
  pick.CreatePopupMenu();
  MENUINFO mi;
  mi.fMask = MIM_STYLE | MIM_MENUDATA;
  mi.dwStyle = MNS_NOTIFYBYPOS;
  mi.dwMenuData = 33459;
  ASSERT_TRUE(pick.SetMenuInfo(&mi));
  // The menu stores just the addresses of these elements as item data, so the array has to live
  // until the data is read back below.
  int values[2] = {7, 8};
  for (UINT i = 0; i < 2; ++i) {
    // Inserting at position 0 pushes earlier items down. After two rounds, "second" (ID 2, data 8)
    // is at 0 and "first" (ID 1, data 7) is at 1, and position 0 in SetMenuItemInfo means the item
    // just inserted.
    pick.InsertMenu(0, MF_BYPOSITION | MF_STRING, i + 1, i ? "second" : "first");
    MENUITEMINFO ii;
    ii.fMask = MIIM_DATA;
    ii.dwItemData = reinterpret_cast<ULONG_PTR>(&values[i]);
    ASSERT_TRUE(pick.SetMenuItemInfo(0, &ii, TRUE));
  }
  // The choice comes as WM_MENUCOMMAND with the item's position, not as a command.
  EXPECT_TRUE(pick.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 10, 10, frame));
  PumpUntil([&] { return frame->m_menuPos >= 0; });
  EXPECT_EQ(frame->m_menuPos, 0);
  EXPECT_EQ(frame->m_menu, pick.m_hMenu);
  MENUINFO got;
  got.fMask = MIM_MENUDATA | MIM_STYLE;
  ASSERT_TRUE(::GetMenuInfo(frame->m_menu, &got));
  EXPECT_EQ(got.dwMenuData, 33459u);
  EXPECT_EQ(got.dwStyle, DWORD(MNS_NOTIFYBYPOS));
  MENUITEMINFO item;
  item.fMask = MIIM_DATA;
  ASSERT_TRUE(::GetMenuItemInfo(frame->m_menu, UINT(frame->m_menuPos), TRUE, &item));
  // Position 0 leads to &values[1], hence 8; a mix-up of the two items would give 7.
  EXPECT_EQ(*reinterpret_cast<int*>(item.dwItemData), 8);
  EXPECT_FALSE(::GetMenuItemInfo(frame->m_menu, 5, TRUE, &item));
  EXPECT_EQ(frame->m_nExport, 0);
  AfxSetTrackPopupHandler(old);
}

TEST_F(MenuTest, AcceleratorTurnsKeysIntoCommands) {
  // FVIRTKEY makes the key a virtual-key code rather than a character. Ctrl+G toggles the grid and
  // F5 counts an export, so each shows in a different field of the frame.
  ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'G', ID_MAP_GRID}, {FVIRTKEY, VK_F5, ID_MAP_EXPORT}};
  frame->m_hAccelTable = CreateAcceleratorTable(keys, 2);
  ASSERT_NE(frame->m_hAccelTable, nullptr);
  PressKey(frame->m_hWnd, VK_F5);
  PumpPending();
  EXPECT_EQ(frame->m_nExport, 1);
  // Ctrl held down while G is pressed.
  auto* w = static_cast<QWidget*>(WidgetOf(frame->m_hWnd));
  // The Ctrl press and release are sent as events of their own around G. Without the release, the
  // plain G further down would not be tested with Ctrl up.
  QKeyEvent ctrlDown(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  QApplication::sendEvent(w, &ctrlDown);
  PressKey(frame->m_hWnd, 'G', false, true);
  QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  QApplication::sendEvent(w, &ctrlUp);
  PumpPending();
  EXPECT_TRUE(frame->m_bGrid);
  // OnGrid toggles, so if this key matched the accelerator, m_bGrid would go back to FALSE.
  PressKey(frame->m_hWnd, 'G');  // without Ctrl: not the accelerator
  PumpPending();
  EXPECT_TRUE(frame->m_bGrid);
  EXPECT_TRUE(DestroyAcceleratorTable(frame->m_hAccelTable));
  EXPECT_FALSE(DestroyAcceleratorTable(frame->m_hAccelTable));
  // The handle is dead by now; clearing the field keeps the frame from using it during TearDown.
  frame->m_hAccelTable = nullptr;
}

TEST_F(MenuTest, CheckMarkBitmapsShowAsTheItemsIcon) {
  // A one-pixel surface is enough, as it serves just as the reference for creating the compatible
  // 13 by 13 bitmaps.
  CImageDC screen(1, 1);
  CBitmap on, off;
  on.CreateCompatibleBitmap(&screen, 13, 13);
  off.CreateCompatibleBitmap(&screen, 13, 13);
  // The bitmap for the unchecked state comes first, the one for the checked state second.
  EXPECT_TRUE(Popup()->SetMenuItemBitmaps(ID_MAP_GRID, MF_BYCOMMAND, &off, &on));
  EXPECT_FALSE(Popup()->SetMenuItemBitmaps(4711, MF_BYCOMMAND, &off, &on));
  QMenu q;
  ulm::ui::FillQMenu(&q, popup, frame->m_hWnd);
  QAction* grid = nullptr;
  for (QAction* a : q.actions())
    if (a->text() == QString::fromUtf8("&Grid")) grid = a;
  ASSERT_NE(grid, nullptr);
  EXPECT_FALSE(grid->icon().isNull());
  // The program's bitmap takes the place of the check mark, so the action must not get a Qt check
  // box besides its icon.
  EXPECT_FALSE(grid->isCheckable());
}

TEST_F(MenuTest, HandlesAndBadArguments) {
  CMenu m;
  EXPECT_TRUE(m.CreatePopupMenu());
  EXPECT_FALSE(m.CreatePopupMenu());  // already has one
  // While a CMenu owns the handle, FromHandle gives back that very object, not a second wrapper.
  EXPECT_EQ(CMenu::FromHandle(m.m_hMenu), &m);
  EXPECT_FALSE(m.InsertMenu(0, MF_BYPOSITION | MF_POPUP, (UINT_PTR)12345, "bad"));
  EXPECT_FALSE(m.ModifyMenu(99, MF_BYPOSITION, 1, "x"));
  EXPECT_EQ(m.GetMenuState(99, MF_BYPOSITION), (UINT)-1);
  EXPECT_EQ(m.CheckMenuItem(42, MF_CHECKED), (UINT)-1);
  // Appending past the end and inserting before a missing command both append.
  m.AppendMenu(MF_STRING, 1, "one");
  m.InsertMenu(777, MF_BYCOMMAND | MF_STRING, 2, "two");
  m.InsertMenu((UINT)-1, MF_BYPOSITION | MF_STRING, 3, "three");
  // The menu now holds IDs 1, 2 and 3 at positions 0, 1 and 2.
  EXPECT_EQ(m.GetMenuItemID(1), 2u);
  EXPECT_EQ(m.GetMenuItemID(2), 3u);
  // The arguments are first, last and the one to check: 2 gets the mark, and the others from 1 to
  // 3 lose theirs.
  EXPECT_TRUE(m.CheckMenuRadioItem(1, 3, 2, MF_BYCOMMAND));
  EXPECT_EQ(m.GetMenuState(2, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);
  EXPECT_EQ(m.GetMenuState(1, MF_BYCOMMAND) & MF_CHECKED, 0u);
  // Copied because the test still needs the value after DestroyMenu, to show that the handle
  // itself no longer names a menu.
  HMENU h = m.m_hMenu;
  EXPECT_TRUE(m.DestroyMenu());
  EXPECT_EQ(GetMenuItemCount(h), -1);
}

}  // namespace

namespace {

#define ID_SWATCH_RED 33101
#define ID_SWATCH_BLUE 33102

// A frame that measures and draws its colour swatch items itself.
class CSwatchFrame : public CFrameWnd {
 public:
  // Item data in the order of the measure requests, which shows both who was asked and in which
  // order.
  std::vector<ULONG_PTR> measured;
  int m_nRed = 0;

 protected:
  // The message also serves owner-drawn controls, so anything but a menu item is left alone. The
  // size set here becomes the size of the item's picture.
  afx_msg void OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
    if (mis->CtlType != ODT_MENU) return;
    measured.push_back(mis->itemData);
    mis->itemWidth = 60;
    mis->itemHeight = 14;
  }
  afx_msg void OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    CRect r(dis->rcItem);
    // Leaves a 2-pixel margin: of a 60 by 14 item, x from 2 to 57 and y from 2 to 11 are filled.
    // The test relies on (30, 7) being inside and (0, 0) outside.
    r.DeflateRect(2, 2);
    dc->FillSolidRect(&r, (COLORREF)dis->itemData);
  }
  afx_msg void OnRed() { ++m_nRed; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSwatchFrame, CFrameWnd)
ON_WM_MEASUREITEM()
ON_WM_DRAWITEM()
ON_COMMAND(ID_SWATCH_RED, OnRed)
END_MESSAGE_MAP()

// A menu that draws its own items when the owner does not.
class CSwatchMenu : public CMenu {
 public:
  // Uses a size unlike the 60 by 14 of CSwatchFrame, so the size of a picture tells whether the
  // owner or the menu answered.
  void MeasureItem(MEASUREITEMSTRUCT* mis) override {
    mis->itemWidth = 30;
    mis->itemHeight = 10;
  }
  void DrawItem(DRAWITEMSTRUCT* dis) override {
    // The item data is the colour, except for grayed items, which are told apart by itemState.
    // There is no margin here.
    CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_GRAYED) ? RGB(128, 128, 128)
                                                                                          : (COLORREF)dis->itemData);
  }
};

// The pictures of the owner-drawn items of a filled pop-up, in order.
std::vector<std::pair<QWidgetAction*, QImage>> Drawn(QMenu& q) {
  // An owner-drawn item is a QWidgetAction whose default widget is a QLabel holding the picture.
  // Ordinary text items fail the first cast and are skipped, so indexes in the result count drawn
  // items, not menu positions.
  std::vector<std::pair<QWidgetAction*, QImage>> out;
  for (QAction* a : q.actions())
    if (auto* wa = qobject_cast<QWidgetAction*>(a))
      if (auto* label = qobject_cast<QLabel*>(wa->defaultWidget()))
        out.emplace_back(wa, label->pixmap().toImage());
  return out;
}

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheirOwnerOrTheirMenu) {
  auto* swatches = new CSwatchFrame;
  ASSERT_TRUE(swatches->Create(nullptr, "Swatches", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
  CMenu colours;
  colours.CreatePopupMenu();
  colours.AppendMenu(MF_STRING, ID_MAP_LAYERS, "&Layers");
  // With MF_OWNERDRAW the last argument is not text but a value handed back as itemData. The
  // colour travels in the pointer and must not be read as a string.
  colours.AppendMenu(MF_OWNERDRAW, ID_SWATCH_RED, reinterpret_cast<LPCTSTR>((ULONG_PTR)RGB(220, 0, 0)));
  colours.AppendMenu(MF_OWNERDRAW, ID_SWATCH_BLUE, reinterpret_cast<LPCTSTR>((ULONG_PTR)RGB(0, 0, 220)));
  QMenu q;
  ulm::ui::FillQMenu(&q, colours.m_hMenu, swatches->m_hWnd);
  // Layers is a text item and is not measured, so just the two swatches are expected, in menu
  // order.
  std::vector<ULONG_PTR> wantData = {RGB(220, 0, 0), RGB(0, 0, 220)};
  EXPECT_EQ(swatches->measured, wantData);
  auto drawn = Drawn(q);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].second.size(), QSize(60, 14));
  EXPECT_EQ(QColor(drawn[0].second.pixel(30, 7)), QColor(220, 0, 0));
  EXPECT_EQ(QColor(drawn[1].second.pixel(30, 7)), QColor(0, 0, 220));
  EXPECT_NE(QColor(drawn[1].second.pixel(0, 0)), QColor(0, 0, 220));  // the owner's margin
  // Choosing the item sends its command.
  drawn[0].first->trigger();
  PumpPending();
  EXPECT_EQ(swatches->m_nRed, 1);

  // An owner that does not draw (the map frame) leaves it to the menu object; grayed items say so.
  CSwatchMenu own;
  own.CreatePopupMenu();
  own.AppendMenu(MF_OWNERDRAW, ID_SWATCH_RED, reinterpret_cast<LPCTSTR>((ULONG_PTR)RGB(0, 180, 0)));
  // Has the same colour as the item above, so the gray pixel below can come from nothing but the
  // ODS_GRAYED state.
  own.AppendMenu(MF_OWNERDRAW | MF_GRAYED, ID_SWATCH_BLUE, reinterpret_cast<LPCTSTR>((ULONG_PTR)RGB(0, 180, 0)));
  QMenu q2;
  // CMapFrame has no map entries for measuring or drawing items, which is what passes the work on
  // to CSwatchMenu.
  ulm::ui::FillQMenu(&q2, own.m_hMenu, frame->m_hWnd);
  auto drawn2 = Drawn(q2);
  ASSERT_EQ(drawn2.size(), 2u);
  EXPECT_EQ(drawn2[0].second.size(), QSize(30, 10));
  EXPECT_EQ(QColor(drawn2[0].second.pixel(5, 5)), QColor(0, 180, 0));
  EXPECT_EQ(QColor(drawn2[1].second.pixel(5, 5)), QColor(128, 128, 128));
  EXPECT_FALSE(drawn2[1].first->isEnabled());
  swatches->DestroyWindow();
}

}  // namespace

// A window's system menu: made once with "Закрыть", the program's items added to it; the item
// chosen reaches the window as a system command; nothing chosen sends nothing; a revert puts the
// default back.
TEST_F(MenuTest, TheSystemMenuTakesTheProgramsItemsAndSendsTheChoiceAsASystemCommand) {
  CMenu* sys = GetSystemMenuOf(frame, FALSE);
  ASSERT_NE(sys, nullptr);
  ASSERT_EQ(sys->GetMenuItemCount(), 1u);
  EXPECT_EQ(sys->GetMenuItemID(0), (UINT)SC_CLOSE);
  sys->AppendMenu(MF_SEPARATOR);
  sys->AppendMenu(MF_STRING, 5861, "&О программе...");
  // Asking again with FALSE returns the menu with its additions: Закрыть, the separator and the
  // new item.
  EXPECT_EQ(GetSystemMenuOf(frame, FALSE)->GetMenuItemCount(), 3u);
  static UINT choose = 0;
  // Counts the openings, so that the FALSE result below is known to come from an empty choice and
  // not from a menu that was never shown.
  static int shown = 0;
  AFX_TRACKPOPUP_HANDLER old = AfxSetTrackPopupHandler([](CMenu*, int, int) -> UINT {
    ++shown;
    return choose;
  });
  choose = 5861;
  EXPECT_TRUE(ShowSystemMenu(frame->m_hWnd));
  choose = 0;
  EXPECT_FALSE(ShowSystemMenu(frame->m_hWnd));
  EXPECT_EQ(shown, 2);
  // One entry after two openings: the empty choice sent nothing. The queue is not pumped, so the
  // command has to arrive before ShowSystemMenu returns.
  EXPECT_EQ(frame->m_sysCommands, std::vector<UINT>({5861}));
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
  // TRUE drops the changed menu and returns null, so sys must not be used from here on; the next
  // call with FALSE gives a menu with the single default item.
  EXPECT_EQ(GetSystemMenuOf(frame, TRUE), nullptr);
  EXPECT_EQ(GetSystemMenuOf(frame, FALSE)->GetMenuItemCount(), 1u);
  // A window that is gone has none.
  EXPECT_EQ(GetSystemMenu(reinterpret_cast<HWND>(uintptr_t(0xFFFFF0)), FALSE), nullptr);
  EXPECT_FALSE(ShowSystemMenu(nullptr));
  AfxSetTrackPopupHandler(old);
}

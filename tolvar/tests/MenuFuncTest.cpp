// File choice keeping the current folder, the screen's depth, layered windows.
#include <gtest/gtest.h>

#include <QDialog>
#include <filesystem>
#include <string>
#include <vector>

#include "system/FileSystem.h"
#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "tolvar/MenuFunc.h"
#include "tolvar/WndFunc.h"
#include "ui/CommonDialogs.h"
#include "ui/DocView.h"
#include "ui/Menu.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

std::string g_elsewhere;
// The user wanders to another folder and gives up.
void WanderAndCancel(const char*, void* qt) {
  SetCurrentDirectory(g_elsewhere.c_str());
  static_cast<QDialog*>(qt)->reject();
}

class MenuFunc : public TempFolderTest {
 protected:
  void SetUp() override { EnsureUiApp(); }
};

}  // namespace

TEST_F(MenuFunc, ChooseFileKeepsTheCurrentFolder) {
  std::filesystem::create_directory("other");
  g_elsewhere = m_folder.File("other");
  auto previous = ulm::ui::SetCommonDialogHook(&WanderAndCancel);
  CFileDialog dlg(TRUE, "mdb", nullptr, OFN_HIDEREADONLY, "Базы данных|*.mdb||");
  EXPECT_EQ(ChooseFile(dlg), IDCANCEL);
  ulm::ui::SetCommonDialogHook(previous);
  char now[1000] = "";
  GetCurrentDirectory(sizeof now, now);
  EXPECT_EQ(std::string(now), m_folder.Path());
}

TEST_F(MenuFunc, ScreenDepthAndLayeredWindows) {
  EXPECT_GE(GetBPP(), 8);
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  // This system has no layered windows: the window is left as it is.
  EXPECT_EQ(SetWindowTransparentIf(wnd.m_hWnd, true, RGB(255, 255, 255), 128), -1);
  EXPECT_FALSE(wnd.GetExStyle() & WS_EX_LAYERED);
  wnd.ModifyStyleEx(0, WS_EX_LAYERED);
  EXPECT_EQ(SetWindowTransparentIf(wnd.m_hWnd, false, 0, 0), 1);
  EXPECT_FALSE(wnd.GetExStyle() & WS_EX_LAYERED);
}

namespace {

// The items of one menu level: command ids, "-" for separators, "[n]" for a pop-up of n items.
std::string Items(CMenu& menu) {
  std::string out;
  for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
    if (!out.empty()) out += " ";
    UINT state = menu.GetMenuState(i, MF_BYPOSITION);
    if (menu.GetMenuItemID((int)i) == (UINT)-1)
      out += "[" + std::to_string(menu.GetSubMenu((int)i)->GetMenuItemCount()) + "]";
    else if (state & MF_SEPARATOR)
      out += "-";
    else
      out += std::to_string(menu.GetMenuItemID((int)i));
  }
  return out;
}

void Fill(CMenu& menu, const std::vector<int>& ids) {
  for (int id : ids) {
    if (id == 0)
      menu.AppendMenu(MF_SEPARATOR);
    else
      menu.AppendMenu(MF_STRING, (UINT_PTR)id, ("Команда " + std::to_string(id)).c_str());
  }
}

}  // namespace

TEST_F(MenuFunc, MenusCleanedOfSeparators) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  Fill(menu, {0, 101, 0, 0, 102, 0});
  EXPECT_EQ(GetMenuItemPos(&menu, 102), 4);
  EXPECT_EQ(GetMenuItemPos(&menu, 999), -1);
  EXPECT_EQ(GetMenuItemPos(nullptr, 101), -1);
  EXPECT_EQ(CleanMenuSeparators(&menu), 3);
  EXPECT_EQ(Items(menu), "101 - 102");
  EXPECT_EQ(CleanMenuSeparatorsSimple(nullptr), 0);
  EXPECT_EQ(CleanMenuSeparatorsR(nullptr), 0);

  // A bar whose pop-up is left with separators only loses it; the other is cleaned inside.
  CMenu bar, empty, view;
  ASSERT_TRUE(bar.CreateMenu());
  ASSERT_TRUE(empty.CreatePopupMenu());
  ASSERT_TRUE(view.CreatePopupMenu());
  Fill(empty, {0, 0});
  Fill(view, {201, 0, 0, 202, 0});
  bar.AppendMenu(MF_POPUP, (UINT_PTR)empty.Detach(), "Правка");
  bar.AppendMenu(MF_STRING, 300, "Справка");
  bar.AppendMenu(MF_POPUP, (UINT_PTR)view.Detach(), "Вид");
  EXPECT_EQ(CleanMenuSeparators(&bar), 2);
  EXPECT_EQ(Items(bar), "300 [3]");
  EXPECT_EQ(Items(*bar.GetSubMenu(1)), "201 - 202");

  // A pop-up of eight or more items at the start or end of a menu is no separator (its state's
  // high byte holds the count).
  CMenu tools, many;
  ASSERT_TRUE(tools.CreatePopupMenu());
  ASSERT_TRUE(many.CreatePopupMenu());
  Fill(many, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  tools.AppendMenu(MF_POPUP, (UINT_PTR)many.Detach(), "Панели");
  tools.AppendMenu(MF_STRING, 400, "Настройки");
  EXPECT_EQ(CleanMenuSeparators(&tools), 2);
}

TEST_F(MenuFunc, UpdateHandlersRemoveTheirItems) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  Fill(menu, {101, 0, 102, 0, 103});
  CCmdUI ui;
  ui.m_pMenu = &menu;
  ui.m_nID = 102;
  EXPECT_NE(RemoveCmdUI(&ui), 0);
  EXPECT_EQ(Items(menu), "101 - 103");
  CCmdUI button;  // a button or a pane: nothing to remove
  button.m_nID = 101;
  EXPECT_EQ(RemoveCmdUI(&button), 0);
  EXPECT_EQ(Items(menu), "101 - 103");
}

TEST_F(MenuFunc, ToolBarsCleanedAndMeasured) {
  CFrameWnd* frame = new CFrameWnd;  // a frame deletes itself with its window
  ASSERT_TRUE(frame->Create(nullptr, "Карта"));
  CToolBar bar;
  ASSERT_TRUE(bar.Create(frame));
  EXPECT_EQ(GetToolBarSize(&bar), CSize(0, 0));
  const UINT ids[] = {0, 101, 0, 0, 102, 0, 0};
  ASSERT_TRUE(bar.SetButtons(ids, 7));
  EXPECT_EQ(CleanToolbarSeparators(&bar), 3);
  EXPECT_EQ(bar.GetItemID(0), 101u);
  EXPECT_EQ(bar.GetItemID(1), 0u);
  EXPECT_EQ(bar.GetItemID(2), 102u);
  EXPECT_EQ(CleanToolbarSeparators(nullptr), 0);
  CSize size = GetToolBarSize(&bar);
  int width = 0;
  for (int i = 0; i < bar.GetCount(); ++i) {
    CRect r;
    bar.GetItemRect(i, &r);
    width += r.Width();
  }
  EXPECT_EQ(size.cx, width);
  EXPECT_GT(size.cy, 0);
  EXPECT_EQ(GetToolBarSize(&bar.GetToolBarCtrl()), size);  // the same through the bar's control
  EXPECT_EQ(GetToolBarSize(static_cast<CToolBarCtrl*>(nullptr)), CSize(0, 0));
  const UINT onlySeparators[] = {0, 0};
  bar.SetButtons(onlySeparators, 2);
  EXPECT_EQ(CleanToolbarSeparators(&bar), 0);
  frame->DestroyWindow();
}

// File choice keeping the current folder, the screen's depth, layered windows.
#include <gtest/gtest.h>

#include <QDialog>
#include <filesystem>

#include "system/FileSystem.h"
#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "tolvar/MenuFunc.h"
#include "ui/CommonDialogs.h"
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

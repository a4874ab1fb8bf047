// The protocol window offscreen: the tree of messages by level, the owner disabled while it runs,
// the closing message, closing and a second run, the smallest size.
#include <gtest/gtest.h>

#include "../res/resource.h"
#include "testing/UiTestApp.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/ProtocolDlg.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

class Protocol : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    ASSERT_NE(LoadResDll("Tolvar"), nullptr);
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Карта", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                               nullptr));
  }
  // The texts of the tree, depth first, each indented by its depth.
  static std::string Outline(CTreeCtrl& tree, HTREEITEM item = nullptr, int depth = 0) {
    std::string out;
    for (HTREEITEM i = item ? item : tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i)) {
      out += std::string(depth * 2, ' ') + tree.GetItemText(i).str() + "\n";
      if (HTREEITEM child = tree.GetChildItem(i)) out += Outline(tree, child, depth + 1);
    }
    return out;
  }
  CWnd owner;
};

}  // namespace

TEST_F(Protocol, MessagesNestByLevel) {
  CProtocolDlg dlg(&owner, IDD_PROTOCOL, "Расчёт", IDS_PROTOCOL_DONE);
  ASSERT_TRUE(dlg.IsWindowVisible());
  EXPECT_FALSE(owner.IsWindowEnabled());
  dlg.AddString("Компонента 1", 0, 0);
  dlg.AddString("Узлов: 300", 5, 0);     // at most one level under the last message
  dlg.AddString("Ветвей: 349", -1, 0);   // beside the last one
  dlg.AddString("Подробно", -2, 0);      // under the last one
  dlg.AddString("Компонента 2", 0, 0);   // back at the top
  dlg.AddString("Итог", -1, 0);
  EXPECT_EQ(Outline(dlg.m_Tree),
            "Компонента 1\n"
            "  Узлов: 300\n"
            "  Ветвей: 349\n"
            "    Подробно\n"
            "Компонента 2\n"
            "Итог\n");
  dlg.Finish();
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_TRUE(dlg.IsWindowVisible());
  CString message;
  dlg.m_Message.GetWindowText(message);
  EXPECT_EQ(message, "Готово.");
}

TEST_F(Protocol, CloseEmptiesAndASecondRunStartsAgain) {
  CProtocolDlg dlg(&owner, IDD_PROTOCOL, "Первый", IDS_PROTOCOL_DONE);
  dlg.AddString("a", 0, 0);
  dlg.SetMessage("идёт");
  dlg.SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_FALSE(dlg.IsWindowVisible());
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_EQ(dlg.m_Tree.GetCount(), 0u);
  dlg.Init(&owner, IDD_PROTOCOL, "Второй", IDS_PROTOCOL_DONE);
  CString title;
  dlg.GetWindowText(title);
  EXPECT_EQ(title, "Второй");
  EXPECT_FALSE(owner.IsWindowEnabled());
  dlg.AddString("b", -2, 0);  // nothing before it: the first message is at the top
  EXPECT_EQ(Outline(dlg.m_Tree), "b\n");
  dlg.Close();
  EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(Protocol, NeverSmallerThanItsMinimumAndTheTreeFollowsTheSize) {
  CProtocolDlg dlg(&owner, IDD_PROTOCOL, "Размер", IDS_PROTOCOL_DONE);
  dlg.MoveWindow(0, 0, 200, 100);
  PumpPending();
  CRect win;
  dlg.GetWindowRect(&win);
  EXPECT_GE(win.Width(), CProtocolDlg::kMinWidth);
  EXPECT_GE(win.Height(), CProtocolDlg::kMinHeight);
  dlg.MoveWindow(0, 0, 700, 500);
  PumpPending();
  CRect client, tree, message;
  dlg.GetClientRect(&client);
  dlg.m_Tree.GetWindowRect(&tree);
  dlg.m_Message.GetWindowRect(&message);
  dlg.ScreenToClient(&tree);
  dlg.ScreenToClient(&message);
  EXPECT_EQ(tree.left, 5);
  EXPECT_EQ(tree.right, client.right - 5);
  EXPECT_EQ(message.bottom, client.bottom - 5);
  EXPECT_EQ(tree.bottom, message.top - 5);
}

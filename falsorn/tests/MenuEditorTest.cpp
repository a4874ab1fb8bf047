// The menu editor on the demo's main and meta bases, driven through its windows and keys: items
// and sub-items with their properties, the deepest level refused, deletion with sub-items, the
// chain editor, the save question, a save that fails, and the dialog's picture.
#include <gtest/gtest.h>

#include <functional>

#include "../res/resource.h"
#include "DialogAnswers.h"
#include "FalsornDemo.h"
#include "falsorn/Falsorn.h"
#include "testing/UiImages.h"
#include "ui/CTreeCtrl.h"
#include "ui/CWnd.h"
#include "ui/WinMessages.h"

namespace falsorn_test {
namespace {

HTREEITEM Tree(HWND tree, HTREEITEM from, UINT code) {
  return reinterpret_cast<HTREEITEM>(
      ::SendMessage(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(from)));
}

std::string ItemText(HWND tree, HTREEITEM item) {
  char text[256] = {};
  TVITEM tv = {};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = text;
  tv.cchTextMax = sizeof text;
  ::SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
  return text;
}

// The item of a path of captions from the root.
HTREEITEM Find(HWND tree, const std::vector<std::string>& path) {
  HTREEITEM item = Tree(tree, nullptr, TVGN_ROOT);
  for (size_t level = 0; level < path.size(); ++level) {
    while (item && ItemText(tree, item) != path[level]) item = Tree(tree, item, TVGN_NEXT);
    if (!item || level + 1 == path.size()) return item;
    item = Tree(tree, item, TVGN_CHILD);
  }
  return item;
}

void Select(HWND tree, HTREEITEM item) {
  ::SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

void Key(HWND w, int vk, bool alt = false) {
  ::PostMessage(w, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, WPARAM(vk), alt ? (1 << 29) : 0);
}

void Command(HWND dlg, int id) {
  ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

class MenuEditorTest : public FalsornDemoTest {
 protected:
  // Runs the editor; each window that becomes active is handed to the script with its template's
  // telling control, until the script has no more steps.
  void RunEditor(std::vector<std::function<void(HWND)>> steps) {
    size_t next = 0;
    semvolt_test::DialogAnswerer answer([&](HWND dlg) {
      if (next < steps.size()) steps[next++](dlg);
    });
    dFalsorn(GetCurDB(6), GetCurDB(0));
    EXPECT_EQ(next, steps.size()) << "steps left undone";
  }
  std::vector<std::vector<std::string>> Menu() {
    return Rows("main.mdb",
                "SELECT CODMENU, CODITEM, NUMITEM, NAMEITEM, CODCOMM, CODICON, HELPITEM FROM itemmenu "
                "ORDER BY CODMENU, NUMITEM");
  }
};

TEST_F(MenuEditorTest, ItemsSubItemsDeletionAndChainsAreSavedAsEdited) {
  m_boxes->SetDefaultAnswer(IDOK);
  m_boxes->Answer("Вы действительно", IDYES).Answer("Сохранить", IDYES);
  auto tree = [](HWND dlg) { return ::GetDlgItem(dlg, IDC_MENU_TREE); };
  auto props = [](const char* name, const char* help) {
    return [=](HWND dlg) {
      ASSERT_NE(::GetDlgItem(dlg, IDC_ITEM_ICONS), nullptr) << "the item's properties";
      ::SetWindowText(::GetDlgItem(dlg, IDC_ITEM_NAME), name);
      ::SetWindowText(::GetDlgItem(dlg, IDC_ITEM_HELP), help);
      Command(dlg, IDOK);
    };
  };
  RunEditor({
      // Ins after "Карта тепловой сети": a new leaf of submenu 1 at position 2, starting chain 4.
      [&](HWND dlg) {
        Select(tree(dlg), Find(tree(dlg), {"Ульмавет — Верхнеозёрск", "Карта тепловой сети"}));
        Key(tree(dlg), VK_INSERT);
      },
      [&](HWND dlg) {
        HWND chain = ::GetDlgItem(dlg, IDC_ITEM_CHAIN);
        ::SendMessage(chain, CB_SETCURSEL, 3, 0);
        ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDC_ITEM_CHAIN, CBN_SELENDOK), LPARAM(chain));
        props("Журнал переключений", "Переключения задвижек")(dlg);
      },
      // Alt+Ins three times down to the sixth level, then once more: refused.
      [&](HWND dlg) {
        Select(tree(dlg),
               Find(tree(dlg), {"Ульмавет — Верхнеозёрск", "Администрирование баз", "Редактор меню"}));
        Key(tree(dlg), VK_INSERT, true);
      },
      props("Уровень 4", "Четвёртый"),
      [&](HWND dlg) { Key(tree(dlg), VK_INSERT, true); },
      props("Уровень 5", "Пятый"),
      [&](HWND dlg) { Key(tree(dlg), VK_INSERT, true); },
      props("Уровень 6", "Шестой"),
      [&](HWND dlg) {
        Key(tree(dlg), VK_INSERT, true);
        // Del on "Документы" with its two leaves (selected in turn after the key above).
        ::PostMessage(tree(dlg), TVM_SELECTITEM, TVGN_CARET,
                      reinterpret_cast<LPARAM>(Find(tree(dlg), {"Ульмавет — Верхнеозёрск", "Документы"})));
        Key(tree(dlg), VK_DELETE);
        Command(dlg, ID_CHAINS);
      },
      // The chain editor: Alt+Ins puts a command first into chain 1; its properties.
      [&](HWND dlg) {
        HWND chains = ::GetDlgItem(dlg, IDC_CHAIN_TREE);
        ASSERT_NE(chains, nullptr);
        Select(chains, Tree(chains, nullptr, TVGN_ROOT));
        Key(chains, VK_INSERT, true);
        Command(dlg, ID_CHAIN_PROPERTIES);
      },
      [&](HWND dlg) {
        ASSERT_NE(::GetDlgItem(dlg, IDC_COMMAND_TYPE), nullptr);
        ::SendMessage(::GetDlgItem(dlg, IDC_COMMAND_TYPE), CB_SETCURSEL, 2, 0);
        ::SetWindowText(::GetDlgItem(dlg, IDC_COMMAND_PAR1), "Архив");
        Command(dlg, IDOK);
      },
      [&](HWND dlg) {
        HWND chains = ::GetDlgItem(dlg, IDC_CHAIN_TREE);
        HTREEITEM first = Tree(chains, Tree(chains, nullptr, TVGN_ROOT), TVGN_CHILD);
        EXPECT_EQ(ItemText(chains, first), "3__ | Архив");
        EXPECT_EQ(ItemText(chains, Tree(chains, first, TVGN_NEXT)), "1__ | krenolt");
        Command(dlg, ID_CHAIN_DONE);
      },
      [&](HWND dlg) { Command(dlg, ID_FILE_EXIT_EDITOR); },
  });
  EXPECT_TRUE(m_boxes->Shown("Пункт 'Уровень 6' принадлежит максимальному уровню вложенности! "));
  EXPECT_TRUE(m_boxes->Shown("Пункт  'Документы' имеет подпункты."));
  m_boxes->Clear();
  auto menu = Menu();
  auto row = [&](const std::string& name) {
    for (auto& r : menu)
      if (r[3] == name) return r;
    return std::vector<std::string>();
  };
  EXPECT_EQ(row("Журнал переключений"), (std::vector<std::string>{"1", "0", "2", "Журнал переключений", "4",
                                                                  "1", "Переключения задвижек"}));
  EXPECT_EQ(row("Редактор схем узлов")[2], "3");  // moved down by the new item
  const std::string level4 = row("Уровень 4")[0], level5 = row("Уровень 5")[0];
  EXPECT_EQ(row("Редактор меню")[1], level4);  // the leaf now opens a submenu and keeps its chain
  EXPECT_EQ(row("Редактор меню")[4], "7");
  EXPECT_EQ(row("Уровень 4")[1], level5);
  EXPECT_EQ(row("Уровень 6")[1], "0");
  EXPECT_TRUE(row("Документы").empty());
  EXPECT_TRUE(row("Отчёты по сети").empty());
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM command WHERE CODCOMM=1"), "2");
  EXPECT_EQ(One("main.mdb", "SELECT TYPCOMM || PAR1 FROM command WHERE CODCOMM=1 AND NUMCOMM=1"), "3Архив");
  EXPECT_EQ(One("main.mdb", "SELECT NUMCOMM FROM command WHERE CODCOMM=1 AND PAR1='krenolt'"), "2");
}

TEST_F(MenuEditorTest, CancelShowsTheEditorAgainAndAFailedSaveLeavesTheTables) {
  const auto before = Menu();
  const std::string commands = One("main.mdb", "SELECT count(*) FROM command");
  // The save question is answered by the default: Cancel first, Yes the second time.
  m_boxes->SetDefaultAnswer(IDCANCEL);
  m_boxes->Answer("Вы действительно", IDYES);
  auto tree = [](HWND dlg) { return ::GetDlgItem(dlg, IDC_MENU_TREE); };
  RunEditor({
      [&](HWND dlg) {
        Select(tree(dlg), Find(tree(dlg), {"Ульмавет — Верхнеозёрск", "Карта тепловой сети"}));
        Key(tree(dlg), VK_DELETE);
        Command(dlg, ID_CHAINS);
      },
      [&](HWND dlg) {
        Key(::GetDlgItem(dlg, IDC_CHAIN_TREE), VK_INSERT);  // a new chain
        Command(dlg, ID_CHAIN_DONE);
      },
      [&](HWND dlg) { Command(dlg, ID_FILE_EXIT_EDITOR); },
      // Cancel at the question: the editor again, with the deletion kept.
      [&](HWND dlg) {
        EXPECT_EQ(Find(tree(dlg), {"Ульмавет — Верхнеозёрск", "Карта тепловой сети"}), nullptr);
        m_boxes->SetDefaultAnswer(IDYES);
        // The command table cannot be written: nothing of the save stays.
        demotest::Exec(File("main.mdb"), "ALTER TABLE command RENAME TO command_away");
        Command(dlg, ID_FILE_EXIT_EDITOR);
      },
  });
  demotest::Exec(File("main.mdb"), "ALTER TABLE command_away RENAME TO command");
  EXPECT_TRUE(m_boxes->Shown("Меню не сохранено"));
  m_boxes->Clear();
  EXPECT_EQ(Menu(), before);
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM command"), commands);
}

// An item that starts no chain (CODCOMM empty) keeps it empty through a save of the menu.
TEST_F(MenuEditorTest, AnItemWithoutAChainIsSavedWithoutOne) {
  demotest::Exec(File("main.mdb"), "UPDATE itemmenu SET CODCOMM = NULL WHERE CODITEM <> 0");
  const std::string empty = One("main.mdb", "SELECT count(*) FROM itemmenu WHERE CODCOMM IS NULL");
  ASSERT_NE(empty, "0");
  m_boxes->SetDefaultAnswer(IDOK);
  m_boxes->Answer("Вы действительно", IDYES).Answer("Сохранить", IDYES);
  auto tree = [](HWND dlg) { return ::GetDlgItem(dlg, IDC_MENU_TREE); };
  RunEditor({
      [&](HWND dlg) {
        Select(tree(dlg), Find(tree(dlg), {"Ульмавет — Верхнеозёрск", "Карта тепловой сети"}));
        Key(tree(dlg), VK_DELETE);
        Command(dlg, ID_FILE_EXIT_EDITOR);
      },
  });
  m_boxes->Clear();
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM itemmenu WHERE NAMEITEM = 'Карта тепловой сети'"), "0");
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM itemmenu WHERE CODCOMM IS NULL"), empty);
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM itemmenu WHERE CODCOMM < 0"), "0");
}

// The rows of chain 0, which the editor does not show, all stay through a save of the chains.
TEST_F(MenuEditorTest, EveryRowOfChainZeroStaysThroughASave) {
  demotest::Exec(File("main.mdb"), "DELETE FROM command WHERE CODCOMM = 0");
  demotest::Exec(File("main.mdb"),
                 "INSERT INTO command (CODCOMM, NUMCOMM, TYPCOMM, PAR1) VALUES (0, 0, 1, 'a'), (0, 1, 1, 'b'), "
                 "(0, 2, 1, 'c')");
  m_boxes->SetDefaultAnswer(IDYES);
  RunEditor({
      [&](HWND dlg) { Command(dlg, ID_CHAINS); },
      [&](HWND dlg) {
        Key(::GetDlgItem(dlg, IDC_CHAIN_TREE), VK_INSERT);  // a new chain
        Command(dlg, ID_CHAIN_DONE);
      },
      [&](HWND dlg) { Command(dlg, ID_FILE_EXIT_EDITOR); },
  });
  EXPECT_TRUE(m_boxes->Shown("Сохранить"));
  m_boxes->Clear();
  const auto rows = Rows("main.mdb", "SELECT NUMCOMM, PAR1 FROM command WHERE CODCOMM = 0 ORDER BY NUMCOMM");
  const std::vector<std::vector<std::string>> expected = {{"0", "a"}, {"1", "b"}, {"2", "c"}};
  EXPECT_EQ(rows, expected);
}

// A new menu-bar entry owns a submenu of its own, even beside an entry whose submenu has no items
// yet (the header of an empty menu): what is added below it is saved below it alone.
TEST_F(MenuEditorTest, ANewMenuBarEntryOwnsASubmenuOfItsOwn) {
  demotest::Exec(File("main.mdb"), "DELETE FROM itemmenu");
  m_boxes->SetDefaultAnswer(IDOK);
  m_boxes->Answer("Сохранить", IDYES);
  auto tree = [](HWND dlg) { return ::GetDlgItem(dlg, IDC_MENU_TREE); };
  auto props = [](const char* name) {
    return [=](HWND dlg) {
      ASSERT_NE(::GetDlgItem(dlg, IDC_ITEM_ICONS), nullptr) << "the item's properties";
      ::SetWindowText(::GetDlgItem(dlg, IDC_ITEM_NAME), name);
      ::SetWindowText(::GetDlgItem(dlg, IDC_ITEM_HELP), name);
      Command(dlg, IDOK);
    };
  };
  RunEditor({
      [&](HWND dlg) {
        Select(tree(dlg), Find(tree(dlg), {"Заголовок 1"}));
        Key(tree(dlg), VK_INSERT);
      },
      props("Раздел 2"),
      [&](HWND dlg) { Key(tree(dlg), VK_INSERT, true); },
      props("Пункт раздела 2"),
      [&](HWND dlg) {
        EXPECT_NE(Find(tree(dlg), {"Раздел 2", "Пункт раздела 2"}), nullptr);
        EXPECT_EQ(Find(tree(dlg), {"Заголовок 1", "Пункт раздела 2"}), nullptr);
        Command(dlg, ID_FILE_EXIT_EDITOR);
      },
  });
  m_boxes->Clear();
  const std::string header = One("main.mdb", "SELECT CODITEM FROM itemmenu WHERE NAMEITEM = 'Заголовок 1'");
  const std::string own = One("main.mdb", "SELECT CODITEM FROM itemmenu WHERE NAMEITEM = 'Раздел 2'");
  EXPECT_NE(own, header);
  EXPECT_EQ(One("main.mdb", "SELECT CODMENU FROM itemmenu WHERE NAMEITEM = 'Пункт раздела 2'"), own);
}

// A new chain takes a code no command has: the commands of a chain that no item starts (and so is
// not listed) stay that chain's, not the new one's.
TEST_F(MenuEditorTest, ANewChainTakesACodeNoCommandHas) {
  const std::string listed = One("main.mdb",
                                 "SELECT max(i.CODCOMM) FROM itemmenu i JOIN command c ON c.CODCOMM = i.CODCOMM");
  ASSERT_NE(listed, "<none>");
  const std::string orphan = std::to_string(std::stoi(listed) + 1);
  demotest::Exec(File("main.mdb"), "DELETE FROM command WHERE CODCOMM = " + orphan);
  demotest::Exec(File("main.mdb"), "INSERT INTO command (CODCOMM, NUMCOMM, TYPCOMM, PAR1) VALUES (" + orphan +
                                       ", 1, 1, 'x'), (" + orphan + ", 2, 1, 'y')");
  m_boxes->SetDefaultAnswer(IDYES);
  std::string code;
  RunEditor({
      [&](HWND dlg) { Command(dlg, ID_CHAINS); },
      [&](HWND dlg) {
        Key(::GetDlgItem(dlg, IDC_CHAIN_TREE), VK_INSERT);  // a new chain, selected
        Command(dlg, ID_CHAIN_PROPERTIES);
      },
      [&](HWND dlg) {
        ASSERT_NE(::GetDlgItem(dlg, IDC_CHAIN_CODE), nullptr) << "the chain's properties";
        char text[32] = {};
        ::GetWindowText(::GetDlgItem(dlg, IDC_CHAIN_CODE), text, sizeof text);
        code = text;
        ::SetWindowText(::GetDlgItem(dlg, IDC_CHAIN_NAME), "Своя цепочка");
        Command(dlg, IDOK);
      },
      [&](HWND dlg) {
        HWND chains = ::GetDlgItem(dlg, IDC_CHAIN_TREE);
        HTREEITEM mine = reinterpret_cast<HTREEITEM>(::SendMessage(chains, TVM_GETNEXTITEM, TVGN_CARET, 0));
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(Tree(chains, mine, TVGN_CHILD), nullptr) << "the new chain shows commands";
        Command(dlg, ID_CHAIN_DONE);
      },
      [&](HWND dlg) { Command(dlg, ID_FILE_EXIT_EDITOR); },
  });
  m_boxes->Clear();
  EXPECT_NE(code, orphan);
  EXPECT_EQ(One("main.mdb", "SELECT CODCOMM FROM ListComm WHERE NAMECOMM = 'Своя цепочка'"), code);
  EXPECT_EQ(One("main.mdb", "SELECT group_concat(PAR1, '') FROM command WHERE CODCOMM = " + orphan), "xy");
}

TEST_F(MenuEditorTest, AnEmptyMenuStartsWithAHeaderAndANewChainAndSavesNothingUnchanged) {
  demotest::Exec(File("main.mdb"), "DELETE FROM itemmenu");
  demotest::Exec(File("main.mdb"), "DELETE FROM command");
  RunEditor({
      [&](HWND dlg) {
        HWND t = ::GetDlgItem(dlg, IDC_MENU_TREE);
        EXPECT_EQ(ItemText(t, Tree(t, nullptr, TVGN_ROOT)), "Заголовок 1");
        Command(dlg, ID_CHAINS);
      },
      [&](HWND dlg) {
        HWND t = ::GetDlgItem(dlg, IDC_CHAIN_TREE);
        EXPECT_EQ(ItemText(t, Tree(t, nullptr, TVGN_ROOT)), "   1 - Новая цепочка");
        Command(dlg, ID_CHAIN_DONE);
      },
      [&](HWND dlg) { Command(dlg, ID_FILE_EXIT_EDITOR); },
  });
  EXPECT_EQ(m_boxes->Count(), 0u);  // no question: nothing changed
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM itemmenu"), "0");
}

TEST_F(MenuEditorTest, TheEditorLooksAsRecorded) {
  RunEditor({[&](HWND dlg) {
    HWND t = ::GetDlgItem(dlg, IDC_MENU_TREE);
    HTREEITEM root = Tree(t, nullptr, TVGN_ROOT);
    ::SendMessage(t, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    Select(t, Find(t, {"Ульмавет — Верхнеозёрск", "Карта тепловой сети"}));
    ulm::testing::PumpPending();
    const std::string png = m_folder.Path() + "/editor.png";
    ASSERT_TRUE(ulm::testing::GrabPng(dlg, png));
    EXPECT_EQ(ulm::testing::ComparePngWithReference(
                  png, std::string(ULM_SOURCE_DIR) + "/docs/images/falsorn-menu-editor.png"),
              "");
    Command(dlg, ID_FILE_EXIT_EDITOR);
  }});
}

}  // namespace
}  // namespace falsorn_test

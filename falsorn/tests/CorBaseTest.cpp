// The correction of a town's addresses on the demo town, through its dialog: the addresses of kind
// 1 without an outline found, kept on No and deleted on Yes from the address base, the other
// modes doing nothing, and a town numbered above 100 that still reaches its own bases.
#include <gtest/gtest.h>

#include <functional>

#include "../res/resource.h"
#include "DemoAddressUse.h"
#include "DialogAnswers.h"
#include "FalsornDemo.h"
#include "falsorn/Falsorn.h"
#include "ui/CWnd.h"
#include "ui/Controls.h"

namespace falsorn_test {
namespace {

void Click(HWND dlg, int id) {
  ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

void ChooseMode(HWND dlg, int mode) {
  ::SendMessage(::GetDlgItem(dlg, IDC_COR_MODES), LB_SETCURSEL, WPARAM(mode), 0);
}

class CorBaseTest : public FalsornDemoTest {
 protected:
  // Runs the dialog on the main base; steps act on it, then "Закрыть" closes it.
  void Run(const std::function<void(HWND)>& steps) {
    bool seen = false;
    semvolt_test::DialogAnswerer answer([&](HWND dlg) {
      if (seen || !::GetDlgItem(dlg, IDC_COR_TOWN)) return;
      seen = true;
      steps(dlg);
      ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    dCorBase(GetCurDB(6));
    EXPECT_TRUE(seen);
  }
  std::string Uses(const std::string& where) {
    return One("townnames.mdb", "SELECT count(*) FROM useadr WHERE " + where);
  }
};

TEST_F(CorBaseTest, AddressesWithoutAnOutlineAreDeletedOnlyWhenTheUserAgrees) {
  const std::string kept = Uses("NOT (NUMREG = 5 AND TYPADR = 1)");
  const std::string outlined = One("town.mdb", "SELECT count(*) FROM arealine WHERE NUMAREA Is Not Null");
  std::vector<std::string> towns, modes;
  // The question is answered No (the boxes' default answer is Cancel).
  Run([&](HWND dlg) {
    HWND combo = ::GetDlgItem(dlg, IDC_COR_TOWN), list = ::GetDlgItem(dlg, IDC_COR_MODES);
    for (int i = 0; i < int(::SendMessage(combo, CB_GETCOUNT, 0, 0)); ++i) {
      char text[256] = {};
      ::SendMessage(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      towns.push_back(text);
    }
    for (int i = 0; i < int(::SendMessage(list, LB_GETCOUNT, 0, 0)); ++i) {
      char text[256] = {};
      ::SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      modes.push_back(text);
    }
    EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    Click(dlg, IDC_COR_CHECK);
  });
  EXPECT_EQ(towns, std::vector<std::string>{"Верхнеозёрск: городская подоснова"});
  EXPECT_EQ(modes, (std::vector<std::string>{"Адреса", "Ребра", "Надписи"}));
  EXPECT_TRUE(m_boxes->Shown("Найдено записей в UseAdr, не соответствующих каким-либо зданиям:  " +
                             std::to_string(demo::kAddressesWithoutOutline) + "\n Удалить эти записи?"))
      << (m_boxes->Count() ? m_boxes->Boxes()[0].text : "");
  m_boxes->Clear();
  EXPECT_EQ(Uses("NUMREG = 5 AND TYPADR = 1"),
            std::to_string(std::stoi(outlined) + demo::kAddressesWithoutOutline));

  // Yes deletes them from the names base and nothing else; the other modes check nothing; a second
  // check finds nothing.
  m_boxes->Answer("Удалить эти записи?", IDYES);
  Run([&](HWND dlg) {
    Click(dlg, IDC_COR_CHECK);
    ChooseMode(dlg, 1);
    Click(dlg, IDC_COR_CHECK);
    ChooseMode(dlg, 0);
    ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDC_COR_MODES, LBN_DBLCLK), 0);
  });
  ASSERT_EQ(m_boxes->Count(), 2u);
  EXPECT_EQ(m_boxes->Boxes()[1].text, "Противоречий нет!");
  m_boxes->Clear();
  EXPECT_EQ(Uses("NUMREG = 5 AND TYPADR = 1"), outlined);
  EXPECT_EQ(Uses("NOT (NUMREG = 5 AND TYPADR = 1)"), kept);
}

TEST_F(CorBaseTest, ATownNumberedAbove100ReachesItsOwnTownAndAddressBases) {
  // Town 120 shares the demo town's files; its addresses in use are its own.
  demotest::Exec(
      File("main.mdb"),
      "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (120, 2, 'Город 120', 'Ulm_Town')");
  demotest::Exec(File("main.mdb"),
                 "INSERT INTO citylink (NUMREG, NUMCNREG, NUMGRREG, TYPSYS) VALUES (120, 3, 4, 0)");
  demotest::Exec(
      File("townnames.mdb"),
      "INSERT INTO useadr (NUMAREA, NUMREG, TYPADR) VALUES (1, 120, 1), (99001, 120, 1), (99002, 120, 2)");
  const std::string town5 = Uses("NUMREG = 5");
  m_boxes->Answer("Удалить эти записи?", IDYES);
  Run([&](HWND dlg) {
    HWND combo = ::GetDlgItem(dlg, IDC_COR_TOWN);
    ASSERT_EQ(::SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
    char text[256] = {};
    ::SendMessage(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Город 120");
    ::SendMessage(combo, CB_SETCURSEL, 1, 0);
    ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDC_COR_TOWN, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    Click(dlg, IDC_COR_CHECK);
  });
  EXPECT_TRUE(m_boxes->Shown("зданиям:  1\n")) << (m_boxes->Count() ? m_boxes->Boxes()[0].text : "");
  m_boxes->Clear();
  EXPECT_EQ(Uses("NUMREG = 120"), "2");
  EXPECT_EQ(Uses("NUMREG = 120 AND NUMAREA = 99001"), "0");
  EXPECT_EQ(Uses("NUMREG = 5"), town5);
}

}  // namespace
}  // namespace falsorn_test

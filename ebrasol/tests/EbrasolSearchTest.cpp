// The consumer editor's search windows and splash window on their own (no base): the lists of
// found entries sorted by name, one row or several chosen, every row marked, the text input's
// captions; the splash shown once, only when asked, closed by a press or after its moment.
#include <gtest/gtest.h>

#include "ebrasol/Ebrasol.h"
#include "ebrasol/Resource.h"
#include "ebrasol/Search.h"
#include "ebrasol/Splash.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/ProgramPath.h"
#include "testing/TempFolder.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"
#include "ui/DocView.h"
#include "ui/HitTips.h"

namespace {

class EbrasolSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ulm::testing::EnsureUiApp();
    m_path = std::make_unique<ulm::testing::ScopedEnvironment>(
        "PATH", ulm::testing::ProgramSearchPath(ULM_BIN_DIR).c_str());
    ASSERT_TRUE(EbrasolStart());
  }
  static CListCtrl& List(CDialog& dlg) { return *static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_EB_FOUND_LIST)); }
  static CString Text(CDialog& dlg, int id) {
    CString s;
    dlg.GetDlgItem(id)->GetWindowText(s);
    return s;
  }
  static void Press(CDialog& dlg, int id) { ulm::testing::Click(dlg.GetDlgItem(id)->m_hWnd); }
  // Five consumers as the editor hands them over: name, code, node.
  static void FillFive(EFoundEntries& e) {
    e.Add("b-дом", "K2", "12");
    e.Add("Ahouse", "K1", "11");
    e.Add("Б-дом", "K3", "13");
    e.Add("aHOUSE", "K4", "14");
    e.Add("а-дом", "K5", "15");
  }
  // A shown window for the splash to stand over (a frame deletes itself when destroyed).
  static CFrameWnd& Parent() {
    auto* parent = new CFrameWnd;
    parent->Create(nullptr, "editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400));
    return *parent;
  }
  std::unique_ptr<ulm::testing::ScopedEnvironment> m_path;
  ulm::testing::MessageBoxAnswerer m_boxes{IDOK};
};

}  // namespace

// Names that differ only in the case of their letters sort as equal and keep the caller's order;
// the codes and keys move with their names.
TEST_F(EbrasolSearch, FoundEntriesSortByNameInUpperCaseKeepingTheOrderOfEquals) {
  EFoundEntries e;
  FillFive(e);
  e.Sort();
  const std::vector<CString> names = {"Ahouse", "aHOUSE", "b-дом", "а-дом", "Б-дом"};
  EXPECT_EQ(e.names, names);
  const std::vector<CString> codes = {"K1", "K4", "K2", "K5", "K3"}, keys = {"11", "14", "12", "15", "13"};
  EXPECT_EQ(e.codes, codes);
  EXPECT_EQ(e.keys, keys);
}

// One choice: OK with no row clicked gives "", "" and "0"; a clicked row gives its three texts.
// The list shows the name and code under the caption of the search's kind.
TEST_F(EbrasolSearch, TheListOfOneChoiceGivesTheClickedRowOrNone) {
  struct Case {
    int row;
    CString name, code, key;
  };
  for (const Case& c : {Case{-1, "", "", "0"}, Case{2, "b-дом", "K2", "12"}}) {
    CEFoundOneDlg dlg;
    FillFive(dlg.m_entries);
    dlg.m_entries.Sort();
    dlg.m_strKind = "коду";
    dlg.m_strHeading = "Поиск завершен. ";
    CString caption, heading, label, shownCode;
    ulm::testing::ModalActs acts;
    acts.Then<CEFoundOneDlg>([&](CEFoundOneDlg& d) {
      d.GetWindowText(caption);
      heading = Text(d, IDC_EB_FOUND_HEAD);
      label = Text(d, IDC_EB_FOUND_LABEL);
      shownCode = List(d).GetItemText(2, 1);
      if (c.row >= 0) List(d).SetItemState(c.row, LVIS_SELECTED, LVIS_SELECTED);
      Press(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(acts.Pending(), 0u);
    EXPECT_EQ(caption, CString("Результат поиска по коду"));
    EXPECT_EQ(heading, CString("Поиск завершен. "));
    EXPECT_EQ(label, CString("Выберите нужного потребителя из списка:"));
    EXPECT_EQ(shownCode, CString("K2"));
    ASSERT_GE(dlg.m_entries.Count(), 1);
    EXPECT_EQ(dlg.m_entries.names[0], c.name);
    EXPECT_EQ(dlg.m_entries.codes[0], c.code);
    EXPECT_EQ(dlg.m_entries.keys[0], c.key);
  }
}

// Several choices: three of five rows selected give exactly those rows, keys included, in list
// order; "Отметить все" gives every row; none selected gives none.
TEST_F(EbrasolSearch, TheListOfSeveralChoicesGivesTheSelectedRowsInListOrder) {
  for (int way = 0; way < 3; ++way) {
    CEFoundListDlg dlg;
    FillFive(dlg.m_entries);  // it sorts them itself
    dlg.m_strKind = "у";
    CString caption;
    ulm::testing::ModalActs acts;
    acts.Then<CEFoundListDlg>([&](CEFoundListDlg& d) {
      d.GetWindowText(caption);
      if (way == 0)
        for (int row : {4, 0, 2}) List(d).SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
      if (way == 1) Press(d, IDC_EB_MARK_ALL);
      Press(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(caption, CString("Выделен узел присоединения"));
    if (way == 0) {
      EXPECT_EQ(dlg.m_entries.names, (std::vector<CString>{"Ahouse", "b-дом", "Б-дом"}));
      EXPECT_EQ(dlg.m_entries.keys, (std::vector<CString>{"11", "12", "13"}));
      EXPECT_EQ(dlg.m_entries.codes, (std::vector<CString>{"K1", "K2", "K3"}));
    } else {
      EXPECT_EQ(dlg.m_entries.Count(), way == 1 ? 5 : 0);
    }
  }
}

// The text input: its caption by the search's kind, the label as given; "Найти" gives the typed
// text, "Отмена" leaves the result as it was.
TEST_F(EbrasolSearch, TheTextInputGivesTheTypedTextOnlyWhenFound) {
  struct Case {
    const char* kind;
    const char* caption;
    int button;
    const char* result;
  };
  for (const Case& c :
       {Case{"коду", "Поиск по коду", IDOK, "Д'Ар"},
        Case{"наименованию", "Поиск по наименованию", IDCANCEL, "было"},
        Case{"части имени узла", "Поиск по части имени узла", IDOK, "Д'Ар"}, Case{"р", "", IDOK, "Д'Ар"}}) {
    CETextSearchDlg dlg;
    dlg.m_strKind = c.kind;
    dlg.m_strLabel = "Текст поиска:";
    dlg.m_strResult = "было";
    CString caption, label;
    ulm::testing::ModalActs acts;
    acts.Then<CETextSearchDlg>([&](CETextSearchDlg& d) {
      d.GetWindowText(caption);
      label = Text(d, IDC_EB_TS_LABEL);
      ulm::testing::TypeText(d.GetDlgItem(IDC_EB_TS_EDIT)->m_hWnd, "Д'Ар");
      Press(d, c.button);
    });
    EXPECT_EQ(dlg.DoModal(), c.button);
    EXPECT_EQ(caption, CString(c.caption)) << c.kind;
    EXPECT_EQ(label, CString("Текст поиска:"));
    EXPECT_EQ(dlg.m_strResult, CString(c.result)) << c.kind;
  }
}

// The splash window: nothing without the switch; with it one window at the picture's size however
// often it is asked for; each key or mouse press (in the client or the frame) closes it and is
// taken, other messages pass.
TEST_F(EbrasolSearch, TheSplashShowsOnceWhenAskedAndAPressClosesIt) {
  CFrameWnd& parent = Parent();
  ASSERT_TRUE(parent.m_hWnd);
  CESplashWnd::EnableSplash(0);
  CESplashWnd::ShowSplash(&parent);
  EXPECT_EQ(CESplashWnd::Current(), nullptr);
  CESplashWnd::EnableSplash(1);
  for (UINT press : {WM_KEYDOWN, WM_SYSKEYDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN,
                     WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN}) {
    CESplashWnd::ShowSplash(&parent);
    CESplashWnd* shown = CESplashWnd::Current();
    ASSERT_NE(shown, nullptr);
    CESplashWnd::ShowSplash(&parent);
    EXPECT_EQ(CESplashWnd::Current(), shown);
    EXPECT_TRUE(shown->IsWindowVisible());
    CRect rect;
    shown->GetClientRect(&rect);
    EXPECT_EQ(rect.Size(), CSize(320, 200));
    MSG other{parent.m_hWnd, WM_KEYUP, 0, 0};
    EXPECT_FALSE(CESplashWnd::SplashFilterMessage(&other));
    other.message = WM_MOUSEMOVE;
    EXPECT_FALSE(CESplashWnd::SplashFilterMessage(&other));
    EXPECT_EQ(CESplashWnd::Current(), shown);
    MSG msg{parent.m_hWnd, press, 0, 0};
    EXPECT_TRUE(CESplashWnd::SplashFilterMessage(&msg)) << press;
    EXPECT_EQ(CESplashWnd::Current(), nullptr) << press;
    EXPECT_FALSE(CESplashWnd::SplashFilterMessage(&msg)) << press;
  }
  CESplashWnd::EnableSplash(0);
  parent.DestroyWindow();
}

// Left alone, the splash window closes itself after its moment (waited for with a wide margin).
TEST_F(EbrasolSearch, TheSplashClosesItselfAfterItsMoment) {
  CFrameWnd& parent = Parent();
  ASSERT_TRUE(parent.m_hWnd);
  CESplashWnd::EnableSplash(1);
  CESplashWnd::ShowSplash(&parent);
  ASSERT_NE(CESplashWnd::Current(), nullptr);
  for (int i = 0; i < 3000 && CESplashWnd::Current(); ++i) {
    ulm::testing::PumpPending();
    usleep(10000);
  }
  EXPECT_EQ(CESplashWnd::Current(), nullptr);
  CESplashWnd::EnableSplash(0);
  parent.DestroyWindow();
}

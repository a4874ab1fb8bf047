// The list of graphic buffers, shown offscreen and driven by clicks and keys: which buffers it
// lists, renaming a buffer with its file, the named flag, deletion, and refused input that leaves
// the settings file and the buffer folder as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ProgramTexts.h"
#include "MapTownTest.h"
#include "krenolt/BufferList.h"
#include "krenolt/GbuFile.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/MapEnv.h"
#include "system/Profile.h"
#include "system/Module.h"
#include "testing/RunProgram.h"
#include "testing/UiTestApp.h"
#include "ui/WinMessages.h"
#include "../res/doc.h"

namespace {
namespace fs = std::filesystem;
using ulm::testing::MessageBoxAnswerer;

class DocBufferListTest : public MapTownTest {
 protected:
  void SetUp() override {
    MapTownTest::SetUp();
    if (HasFatalFailure()) return;
    ulm::testing::EnsureUiApp();
    // The map program's texts and dialog templates.
    HINSTANCE texts = KrenoltTexts();
    ASSERT_NE(texts, nullptr);
    MapEnv().fasqIni = File("Fasq.ini").c_str();
    MapEnv().gbuDir = File("GBU/").c_str();
    MapEnv().maxBuffer = 10;
    m_oldIni = GetKrenoltIniFile();
    SetKrenoltIniFile(MapEnv().fasqIni);
    fs::create_directories(GetRegionGbuDir().GetString());
    // Three buffers with files (the second named by the user), one registered without a file.
    Register(1, "ТК-4 - ТК-9", false, true);
    Register(2, "Центр", true, true);
    Register(4, "Окраина", false, true);
    Register(3, "Без файла", false, false);
  }
  void TearDown() override {
    SetKrenoltIniFile(m_oldIni);
    MapTownTest::TearDown();
  }
  void Register(int n, const char* title, bool named, bool file) {
    SetBufName(n, title);
    WriteIniString(GetNregBufSection(n), named ? "1" : "0", "IsNamed");
    if (file) std::ofstream(Path(title)) << "gbu";
  }
  std::string Path(const CString& title) { return (GetRegionGbuDir() + title + GetGbuExt(0)).GetString(); }
  CString Registered(int n) {
    CString name;
    return GetBufName(n, name) ? name : CString();
  }
  std::vector<CString> Items(CDialGbu& dlg) {
    std::vector<CString> out;
    for (int i = 0; i < dlg.m_list.GetItemCount(); ++i) out.push_back(dlg.m_list.GetItemText(i, 0));
    return out;
  }
  int Image(CDialGbu& dlg, int item) {
    LVITEM it{};
    it.mask = LVIF_IMAGE;
    it.iItem = item;
    dlg.m_list.GetItem(&it);
    return it.iImage;
  }
  // Selects an item of the list (the list tells the dialog as it does for a click).
  void ClickItem(CDialGbu& dlg, int item) {
    dlg.m_list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ulm::testing::PumpPending();
    dlg.SendMessage(WM_NEXTDLGCTL, (WPARAM)dlg.m_list.m_hWnd, TRUE);
    ulm::testing::PressKey(dlg.m_list.m_hWnd, VK_HOME);
    for (int i = 0; i < item; ++i) ulm::testing::PressKey(dlg.m_list.m_hWnd, VK_DOWN);
    ulm::testing::PumpPending();
  }
  CString Text(CDialGbu& dlg, int id) {
    CString t;
    dlg.GetDlgItemText(id, t);
    return t;
  }
  // Types a new name into the name box and moves the focus on, which renames.
  void TypeName(CDialGbu& dlg, const char* text) {
    CWnd* edit = dlg.GetDlgItem(IDC_GBU_NAME);
    ulm::testing::Click(edit->m_hWnd);
    edit->SendMessage(EM_SETSEL, 0, -1);
    ulm::testing::TypeText(edit->m_hWnd, text);
    dlg.GetDlgItem(IDCANCEL)->SetFocus();
    ulm::testing::PumpPending();
  }
  CString m_oldIni;
};

TEST_F(DocBufferListTest, CountsAndListsBuffersByKind) {
  // Counts go by registration (buffer 3 too, though its file is gone); none is open here.
  struct Case {
    int mode;
    int count;
  } cases[] = {{0, 4}, {kBufNamed, 1}, {kBufUnnamed, 3}, {kBufOpen, 0}, {kBufClosed | kBufNamed, 1}, {kBufManage, 4}};
  for (const Case& c : cases) EXPECT_EQ(CountBuffers(c.mode), c.count) << c.mode;

  // Unnamed buffers only, leaving one out; OK chooses the selected one.
  CDialGbu dlg(kBufUnnamed, "", "окраина", nullptr);
  ulm::testing::WhenShown(dlg, [&] {
    ASSERT_EQ(Items(dlg), std::vector<CString>{"ТК-4 - ТК-9"});
    EXPECT_EQ(Image(dlg, 0), 1);  // not open, unnamed
    EXPECT_FALSE(dlg.GetDlgItem(IDC_GBU_DELETE)->IsWindowVisible());
    ClickItem(dlg, 0);
    dlg.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_chosen, "ТК-4 - ТК-9");
  EXPECT_FALSE(dlg.m_chosenOpen);
  EXPECT_FALSE(dlg.m_chosenNamed);
}

TEST_F(DocBufferListTest, RenamingMovesTheFileAndFlagsTheBufferNamed) {
  CDialGbu dlg(kBufManage, "", "", nullptr);
  ulm::testing::WhenShown(dlg, [&] {
    ASSERT_EQ(Items(dlg), (std::vector<CString>{"ТК-4 - ТК-9", "Центр", "Окраина"}));
    EXPECT_EQ(Image(dlg, 1), 3);  // not open, named
    ClickItem(dlg, 0);
    EXPECT_EQ(Text(dlg, IDC_GBU_NAME), "ТК-4 - ТК-9");
    EXPECT_FALSE(dlg.IsDlgButtonChecked(IDC_GBU_NAMED));
    EXPECT_TRUE(dlg.GetDlgItem(IDC_GBU_DELETE)->IsWindowEnabled());
    TypeName(dlg, "Мост");
    EXPECT_EQ(dlg.m_list.GetItemText(0, 0), "Мост");
    EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_GBU_NAMED));
    EXPECT_EQ(Image(dlg, 0), 2 + 1);
    // The check box takes the flag off again.
    ulm::testing::Click(dlg.GetDlgItem(IDC_GBU_NAMED)->m_hWnd);
    EXPECT_FALSE(IsBufferNamed(1));
    EXPECT_EQ(Image(dlg, 0), 1);
    dlg.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_chosen, "Мост");
  EXPECT_EQ(Registered(1), CString("Мост") + GetGbuExt(0));
  EXPECT_TRUE(fs::exists(Path("Мост")));
  EXPECT_FALSE(fs::exists(Path("ТК-4 - ТК-9")));
}

TEST_F(DocBufferListTest, RefusedNamesAndActionsChangeNothing) {
  const std::string iniBefore = [&] {
    std::ifstream f(MapEnv().fasqIni.GetString());
    return std::string(std::istreambuf_iterator<char>(f), {});
  }();
  MessageBoxAnswerer boxes;
  CDialGbu dlg(kBufManage, "", "", nullptr);
  ulm::testing::WhenShown(dlg, [&] {
    // OK with nothing chosen: a message, the dialog stays.
    dlg.SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
    EXPECT_FALSE(dlg.GetDlgItem(IDC_GBU_DELETE)->IsWindowEnabled());
    ClickItem(dlg, 2);
    // A path for a name, a name another buffer has (in other letter case).
    for (const char* bad : {"../../x", "a/b", "Центр"}) {
      boxes.Clear();
      TypeName(dlg, bad);
      EXPECT_EQ(boxes.Count(), 1u) << bad;
      EXPECT_EQ(dlg.m_list.GetItemText(2, 0), "Окраина") << bad;
      EXPECT_EQ(Text(dlg, IDC_GBU_NAME), "Окраина") << bad;
    }
    dlg.SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  std::ifstream f(MapEnv().fasqIni.GetString());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), iniBefore);
  for (const char* t : {"ТК-4 - ТК-9", "Центр", "Окраина"}) EXPECT_TRUE(fs::exists(Path(t))) << t;
}

TEST_F(DocBufferListTest, DeleteRemovesFileRegistrationAndRow) {
  CDialGbu dlg(kBufManage, "", "", nullptr);
  ulm::testing::WhenShown(dlg, [&] {
    ClickItem(dlg, 1);
    ulm::testing::Click(dlg.GetDlgItem(IDC_GBU_DELETE)->m_hWnd);
    EXPECT_EQ(Items(dlg), (std::vector<CString>{"ТК-4 - ТК-9", "Окраина"}));
    dlg.SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(Registered(2).IsEmpty());
  EXPECT_FALSE(fs::exists(Path("Центр")));
  EXPECT_EQ(CountBuffers(0), 3);
}

}  // namespace

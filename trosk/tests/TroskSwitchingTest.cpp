// Switching mode and breaks through the stand-ins of the outside libraries: the states come from
// the switching library, a click on a valve hands its record to the state-change dialog, closing
// ends switching once; without the library the scheme still opens; with breaks registered a click
// hands the valve to the work-order library.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TroskDemo.h"
#include "testing/UiTestApp.h"
#include "tolvar/StringRc.h"
#include "trosk/Recordsets.h"
#include "trosk/Resource.h"
#include "trosk/SostK.h"

namespace {

using trosk::CDrawObj;
using trosk::CTroskDoc;
using trosk_testing::TroskDemo;

class TroskDemoSwitching : public TroskDemo {
 protected:
  void SetUp() override {
    TroskDemo::SetUp();
    trosk::SetLibraryFolders({CString(TROSK_OUTSIDE_DIR)});
  }
  void TearDown() override {
    trosk::SetLibraryFolders({});
    TroskDemo::TearDown();
  }
  bool ShowFor(long node, BYTE flag) {
    if (!ModuleLinks().LoadTrosk(true)) return false;
    return LinkProc<PFN_ShowTrosk>(ModuleLinks().m_Trosk.m_proc, TP_ShowTrosk)(node, 1, 3, "Схема", flag, 0);
  }
  std::string OutsideCalls() {
    std::ifstream f(outside);
    std::stringstream s;
    s << f.rdbuf();
    f.close();
    std::filesystem::remove(outside);
    return s.str();
  }
  // Clicks the middle of an object in its window.
  void ClickOn(trosk::CTrosk* view, CDrawObj* o) {
    CRect r = o->m_position;
    view->DocToClientMy(r);
    r.NormalizeRect();
    ulm::testing::ClickAt(view->m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
  }
  CDrawObj* FirstValve(CTroskDoc* doc) {
    for (CDrawObj* o : doc->m_objects)
      if (o->GetVidobjged() == 25 && o->m_nWhateq == 1 && o->m_nNeccond != 0) return o;
    return nullptr;
  }
  std::string outside = folder.File("outside.log");
  ulm::testing::ScopedEnvironment outsideLog{"TROSK_OUTSIDE_LOG", outside.c_str()};
  std::string names;
};

TEST_F(TroskDemoSwitching, StatesAndChangesComeFromTheSwitchingLibrary) {
  const std::string node = std::to_string(chambers[1]);
  std::string list;
  for (auto& r :
       Query(demotest::Net, "SELECT NAMOBJ FROM valve WHERE NUMNODE = " + node + " ORDER BY NAMOBJ"))
    list += (list.empty() ? "" : ";") + r[0];
  ulm::testing::ScopedEnvironment switchNames("TROSK_SWITCH_NAMES", list.c_str());
  ASSERT_TRUE(ShowFor(chambers[1], 1));
  EXPECT_EQ(boxes->Count(), 0u);
  CTroskDoc* doc = Doc(chambers[1]);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_bSwitching, 1);
  EXPECT_EQ(doc->m_states.size(), size_t(std::count(list.begin(), list.end(), ';') + 1));
  EXPECT_EQ(OutsideCalls(), "InitNodeN " + node + " 1 1 " + std::to_string(GetRegime()) + "\n");
  trosk::CTrosk* view = ViewOf(doc);
  view->UpdateWindow();
  ulm::testing::PumpPending();
  CDrawObj* valve = FirstValve(doc);
  ASSERT_NE(valve, nullptr);
  CString name = valve->m_strText;
  name.Trim();
  ClickOn(view, valve);
  EXPECT_EQ(OutsideCalls(), "ChangeSostDlg " + std::string(name) + " 1\n");
  EXPECT_EQ(doc->StateFromNameAndWhatEQ(name, 1), 2);
  // A click beside every object selects nothing and changes nothing.
  ulm::testing::ClickAt(view->m_hWnd, 2, 2);
  EXPECT_TRUE(view->m_selection.empty());
  EXPECT_EQ(OutsideCalls(), "");
  EXPECT_EQ(doc->MarkObj(view), 0);
  view->GetParentFrame()->SendMessage(WM_CLOSE);
  ulm::testing::PumpPending();
  EXPECT_EQ(Doc(chambers[1]), nullptr);
  EXPECT_EQ(OutsideCalls(), "SwChenR\n");
}

TEST_F(TroskDemoSwitching, WithoutTheSwitchingLibraryTheSchemeOpensWithoutStates) {
  trosk::SetLibraryFolders({CString(folder.Path().c_str())});
  ASSERT_TRUE(ShowFor(chambers[1], 1));
  CString text = CStringRc(IDS_TROSK_NO_SWITCH);
  text.Replace("%d", "1");
  EXPECT_TRUE(boxes->Shown(text.GetString()));
  CTroskDoc* doc = Doc(chambers[1]);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->m_states.empty());
  EXPECT_EQ(doc->InitNode(1, 1, 1, 1), 0);
}

// A window opened for switching says so in the status bar's second pane as it paints, by whether the
// region's switching goes by work orders; a window of the ordinary mode clears the note.
TEST_F(TroskDemoSwitching, ASwitchingWindowSaysSoInTheStatusBar) {
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  auto* bar = frame ? dynamic_cast<CStatusBar*>(frame->GetMessageBar()) : nullptr;
  ASSERT_NE(bar, nullptr);
  ASSERT_GT(bar->GetCount(), 2);
  auto paint = [&](CTroskDoc* doc) {
    trosk::CTrosk* view = ViewOf(doc);
    view->Invalidate();
    view->UpdateWindow();
    ulm::testing::PumpPending();
  };
  WritePrivateProfileString("Marnshort", "Nregion", "7", "./mnevo.ini");
  ASSERT_TRUE(ShowFor(chambers[1], 1));
  CTroskDoc* switching = Doc(chambers[1]);
  ASSERT_NE(switching, nullptr);
  bar->SetPaneText(2, "left over");
  paint(switching);
  EXPECT_STREQ(bar->GetPaneText(1), CStringRc(IDS_TROSK_SWITCHING_NOTE));
  EXPECT_STREQ(bar->GetPaneText(2), "");
  WritePrivateProfileString("Nreg_7", "MODESW", "1", "./Fasq.ini");
  paint(switching);
  EXPECT_STREQ(bar->GetPaneText(1), CStringRc(IDS_TROSK_SWITCHING_NOTE2));
  WritePrivateProfileString("Nreg_7", nullptr, nullptr, "./Fasq.ini");
  WritePrivateProfileString("Marnshort", nullptr, nullptr, "./mnevo.ini");
  ASSERT_TRUE(ShowFor(chambers[0], 0));
  ASSERT_NE(Doc(chambers[0]), nullptr);
  paint(Doc(chambers[0]));
  EXPECT_STREQ(bar->GetPaneText(1), "");
}

// The demo registers breaks (arcbreak): a click on a valve outside switching mode hands it to the
// work-order library; a click on an object without states hands nothing.
TEST_F(TroskDemoSwitching, AClickOnAValveStartsItsBreak) {
  ASSERT_TRUE(ShowFor(chambers[1], 0));
  CTroskDoc* doc = Doc(chambers[1]);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->m_nArcBreak, 1);
  trosk::CTrosk* view = ViewOf(doc);
  view->UpdateWindow();
  ulm::testing::PumpPending();
  CDrawObj* valve = FirstValve(doc);
  ASSERT_NE(valve, nullptr);
  ClickOn(view, valve);
  EXPECT_EQ(OutsideCalls(), "StartBrkTrosk bases frame " + std::to_string(GetCurBaseNum()) + " .. 3 " +
                                std::to_string(chambers[1]) + " " + std::to_string(valve->m_nCodequip) + " " +
                                std::string(valve->m_strText) + "\n");
  ASSERT_EQ(view->m_selection.size(), 1u);
  for (CDrawObj* o : doc->m_objects)
    if (o->GetVidobjged() == 24) {
      ClickOn(view, o);
      break;
    }
  EXPECT_TRUE(view->m_selection.empty());
  EXPECT_EQ(OutsideCalls(), "");
}

}  // namespace

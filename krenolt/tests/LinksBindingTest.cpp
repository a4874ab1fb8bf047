// The run-time bindings of the map program's libraries, with stand-in libraries built beside the
// test program (linkmods/full: every procedure; partial and partial2: some left out): which message
// and code a failure gives, that it is given once, the initial calls, the gated libraries, the
// module request record and the folders libraries are taken from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "ProgramTexts.h"
#include "krenolt/HydroCommands.h"
#include "krenolt/ImportParams.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/ModuleLinks.h"
#include "system/Module.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"

namespace {

CString ModFolder(const char* set) { return CString(ulm::ProgramFolder()) + "linkmods/" + set + "/"; }

// The application object with its texts, the stand-ins of one set and a call log.
class LinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ulm::testing::EnsureUiApp();
    HINSTANCE texts = KrenoltTexts();
    ASSERT_NE(texts, nullptr);
    app = std::make_unique<CKrenoltApp>();
    log = std::make_unique<ulm::testing::ScopedEnvironment>("ULM_LINKMOD_LOG", folder.File("calls.log").c_str());
  }
  void TearDown() override { SetModuleLinkFolders({}); }
  void Use(const char* set) { SetModuleLinkFolders({ModFolder(set)}); }
  std::string Calls() {
    std::ifstream f(folder.File("calls.log"));
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  ulm::testing::TempFolder folder;
  std::unique_ptr<CKrenoltApp> app;
  std::unique_ptr<ulm::testing::ScopedEnvironment> log;
  ulm::testing::MessageBoxAnswerer boxes{IDOK};
};

}  // namespace

// A failing binding: the library's message with the code of the last missing procedure, once; the
// initial calls are not made and the later requests answer false without a word.
TEST_F(LinksTest, FailuresAreReportedOnceWithTheLibrarysCode) {
  struct Case {
    const char* set;
    bool (FASQDLL::*load)();
    const char* text;  // the library's name in its message
    int code;
  };
  const Case cases[] = {
      {"none", &FASQDLL::LoadCwelmar, "Cwelmar", 1},
      {"partial", &FASQDLL::LoadDravik, "Dravik", 5},      // DrawProfile (4) and DrawPiezom (5) missing
      {"partial", &FASQDLL::LoadNostrel, "Nostrel", 15},   // CreateLedgeGlcomp missing
      {"partial2", &FASQDLL::LoadNostrel, "Nostrel", 15},  // KanalZ missing
      {"partial", &FASQDLL::LoadYlmask, "Ylmask", 3},      // OutExcel missing
      {"partial", &FASQDLL::LoadPelkad, "Pelkad", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " " + c.text);
    FASQDLL links;
    Use(c.set);
    boxes.Clear();
    EXPECT_FALSE((links.*c.load)());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find(c.text), std::string::npos) << boxes.Boxes()[0].text;
    EXPECT_NE(boxes.Boxes()[0].text.find("(код " + std::to_string(c.code) + ")"), std::string::npos)
        << boxes.Boxes()[0].text;
    EXPECT_FALSE((links.*c.load)());
    EXPECT_EQ(boxes.Count(), 1u);
  }
  EXPECT_EQ(Calls().find("Init"), std::string::npos) << Calls();
  EXPECT_EQ(Calls().find("CreateLedgeGlcomp"), std::string::npos) << Calls();
}

// The switching commands' state binds the library without a word: a missing library only leaves
// them disabled, and is not tried again.
TEST_F(LinksTest, SwitchingStateBindsWithoutAMessage) {
  FASQDLL links;
  Use("none");
  EXPECT_FALSE(links.LoadSwitch(true));
  EXPECT_FALSE(links.LoadSwitch());
  EXPECT_EQ(boxes.Count(), 0u);
}

// A library found: its initial calls once, on the first request only.
TEST_F(LinksTest, BoundLibrariesMakeTheirInitialCallsOnce) {
  Use("full");
  FASQDLL links;
  EXPECT_TRUE(links.LoadDravik());
  EXPECT_TRUE(links.LoadDravik());
  EXPECT_TRUE(links.LoadHalbrun());
  EXPECT_EQ(Calls(), "InitProfile\nInitPiezom\nInitHalbrun\n");
  EXPECT_EQ(boxes.Count(), 0u);
}

// The exchange library gets the sheet size of the settings in the process's exchange record when it
// is bound, and only then.
TEST_F(LinksTest, ExchangeLibraryGetsTheSheetSizeWhenBound) {
  Use("full");
  app->Sizx = 250;
  app->Sizy = 400;
  ImportParams().sizx = ImportParams().sizy = 0;
  FASQDLL links;
  EXPECT_TRUE(links.LoadTarquel());
  EXPECT_EQ(ImportParams().sizx, 250);
  EXPECT_EQ(ImportParams().sizy, 400);
  app->Sizx = 100;
  EXPECT_TRUE(links.LoadTarquel());
  EXPECT_EQ(ImportParams().sizx, 250);
}

// The hydraulic library prepares the edge tables of one pipe, and of the second in a heat network.
// The library the program links is left alone when it does not lie in a binding folder.
TEST_F(LinksTest, HydraulicLibraryPreparesItsTablesByTheSystem) {
  Use("full");
  for (int system : {1, 4}) {
    app->SYSTEM = system;
    FASQDLL links;
    EXPECT_TRUE(links.LoadNostrel());
    char name[4096];
    ASSERT_GT(GetModuleFileName(links.m_Nostrel.m_hLib, name, sizeof name), 0u);
    EXPECT_EQ(std::filesystem::path(name).parent_path(),
              std::filesystem::canonical(ModFolder("full").GetString()));
  }
  EXPECT_EQ(Calls(),
            "CreateLedgeGlcomp null 1 1\nCreateLedgeGlcomp null 1 2\n"
            "CreateLedgeGlcomp null 4 1\n");
}

// The two parts of the scheme library are tried by themselves; a viewer that refuses to prepare is
// reported with code 4, and is then answered from its procedures.
TEST_F(LinksTest, SchemeLibraryPartsAreTriedApart) {
  Use("partial");
  FASQDLL links;
  EXPECT_TRUE(links.LoadTrosk(false));
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_FALSE(links.LoadTrosk(true));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("(код 4)"), std::string::npos);
  EXPECT_TRUE(links.LoadTrosk(true));
  EXPECT_EQ(Calls(), "InitTrosk\n");
  EXPECT_EQ(boxes.Count(), 1u);
}

// The orders library only with the orders or breaks key, the results library only with results in
// the sites: otherwise false, silently, and never tried.
TEST_F(LinksTest, GatedLibrariesAreNeverLoadedWithoutTheirSettings) {
  Use("full");
  FASQDLL links;
  EXPECT_FALSE(links.LoadPentrok());
  EXPECT_FALSE(links.LoadGaskuvel());
  EXPECT_FALSE(links.m_Pentrok.m_bTried);
  EXPECT_FALSE(links.m_Gaskuvel.m_bTried);
  EXPECT_EQ(boxes.Count(), 0u);
  app->ArcBreak = true;
  EXPECT_TRUE(links.LoadPentrok());
  EXPECT_NE(links.m_Pentrok.m_hLib, nullptr);
}

// Libraries are bound by absolute folders only: a copy in the current folder is not used.
TEST_F(LinksTest, CopyInTheCurrentFolderIsNotUsed) {
  std::filesystem::copy_file((ModFolder("full") + "libnuvrell.so").GetString(), folder.File("libnuvrell.so"));
  std::filesystem::copy_file((ModFolder("full") + "libnuvrell.so").GetString(), folder.File("Nuvrell.dll"));
  FASQDLL links;
  EXPECT_FALSE(links.LoadNuvrell());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("(код 1)"), std::string::npos);
  for (const CString& f : GetModuleLinkFolders()) EXPECT_EQ(f[0], '/') << f.GetString();
}

// The module request record from the settings; the order in work is the switching calculation's.
TEST_F(LinksTest, ModuleRequestCarriesTheSettings) {
  app->Offon = true;
  app->SYSTEM = 4;
  app->m_Regime = 2;
  app->VOSPRA = true;
  app->Localiz = 1;
  app->MODECOND = 3;
  app->PERSON = 17;
  app->MODESW = 2;
  app->SFORMATDATE = "";
  app->SFORMATDATEW = "%d/%m";
  ModuleRequest().OrderInWork = 55;
  app->FillModuleRequest();
  const PIEZOMREQ& r = ModuleRequest();
  EXPECT_EQ(r.Offon, 1);
  EXPECT_EQ(r.MODESW, 2);
  EXPECT_EQ(r.SYSTEM, 4);
  EXPECT_EQ(r.Regime, 2);
  EXPECT_EQ(r.VOSPRA, 1);
  EXPECT_EQ(r.Localiz, 0);  // never for sewerage
  EXPECT_EQ(r.MODECOND, 3);
  EXPECT_EQ(r.SFORMATDATE, "dd.MM.y HH:mm");
  EXPECT_EQ(r.SFORMATDATEW, "%d/%m");
  EXPECT_EQ(r.PERSON, 17);
  EXPECT_EQ(r.ReplyMsg, 0x2C0);
  EXPECT_EQ(r.OrderInWork, 55);
  // The switching library's gateway refreshes it on every call, bound or not.
  Use("none");
  app->MODESW = 1;
  app->LoadSwitch();
  EXPECT_EQ(ModuleRequest().MODESW, 1);
  EXPECT_EQ(app->GetSwitchMode(false), 1);
  app->m_PentrokValueSet = 2;
  EXPECT_EQ(app->GetSwitchMode(true), 2);
}

// A branch of a heat network is updated for both pipes; the answer is the second pipe's.
TEST_F(LinksTest, BranchUpdateOfAHeatNetworkRunsBothPipes) {
  Use("full");
  app->SYSTEM = 1;
  ulm::testing::ScopedEnvironment second("ULM_LINKMOD_RESULT2", "0");
  EXPECT_FALSE(app->RunVospraBranch(5));
  app->SYSTEM = 2;
  EXPECT_TRUE(app->RunVospraBranch(6));
  EXPECT_EQ(Calls(), "CreateLedgeGlcomp null 1 1\nCreateLedgeGlcomp null 1 2\n"
                     "VospraBranch 5 1 1\nVospraBranch 5 1 2\nVospraBranch 6 2 1\n");
}

// The pressure graphs: the path's calculation runs first unless the settings say to draw the last
// one; a comparison is drawn only for a piezometric graph, by the number the path's copy took in
// the compared base; without a current path nothing runs.
TEST_F(LinksTest, PressureGraphsFollowTheSettingsAndTheCalculationsAnswer) {
  Use("full");
  app->SYSTEM = 4;
  struct Case {
    bool piezometric;
    BYTE oldPath, profLast;
    const char* piezom;  // answer of the path's calculation
    const char* path;    // whether there is a current path
    const char* calls;   // after WPathExist
  };
  const Case cases[] = {
      {true, 0, 0, "1", "1", "PiezomGetAndRun null null 1 4 1 0 -1 12 -1 db\nDrawPiezom null 77 \"run path\" 1\n"},
      {true, 1, 0, "1", "1", "DrawPiezom null 12 \"current path\" 0\n"},
      {false, 0, 1, "1", "1", "DrawProfile null 12 \"current path\" 0\n"},
      {false, 0, 0, "2", "1", "PiezomGetAndRun null null 0 4 1 0 -1 12 -1 db\n"},
      {true, 0, 0, "2", "1",
       "PiezomGetAndRun null null 1 4 1 0 -1 12 -1 db\nDrawCompPiezom null db \"compared\" 77 78 \"run path\" 1\n"},
      {true, 0, 0, "0", "1", "PiezomGetAndRun null null 1 4 1 0 -1 12 -1 db\n"},
      {true, 0, 0, "1", "0", ""},
  };
  ASSERT_TRUE(app->LoadDravik());
  ASSERT_TRUE(app->LoadNostrel());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls);
    std::filesystem::remove(folder.File("calls.log"));
    app->OldVospPath = c.oldPath;
    app->ProfLast = c.profLast;
    ulm::testing::ScopedEnvironment piezom("ULM_LINKMOD_PIEZOM", c.piezom);
    ulm::testing::ScopedEnvironment path("ULM_LINKMOD_PATH", c.path);
    ShowPressureGraph(c.piezometric, false);
    std::string calls = Calls();
    std::string exist = "WPathExist null 0 4 1 0 " + std::string(c.piezometric ? "1" : "0") + " 0\n";
    ASSERT_EQ(calls.substr(0, exist.size()), exist);
    EXPECT_EQ(calls.substr(exist.size()), c.calls);
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

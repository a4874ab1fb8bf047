// The application object's settings: construction values, reading from the settings files and the
// key files of the demo town, first start in a region, the update helpers and saving.
#include <gtest/gtest.h>

#include <memory>

#include "DemoCurBases.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "semvolt/PageSet.h"
#include "system/Profile.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"

using namespace demotest;

namespace {

CString Ini(const char* section, const char* key, const char* file = "Fasq.ini") {
  char buf[256];
  GetPrivateProfileString(section, key, "<none>", buf, sizeof buf, file);
  return buf;
}
// The ASSERT here ends only this helper, not the test that calls it: after a failed write the test
// is marked failed but runs on. Pass the full path of the file, as Net(), TownKeys() and Fasq()
// give it.
void SetIni(const char* section, const char* key, const char* value, const std::string& file) {
  ASSERT_TRUE(WritePrivateProfileString(section, key, value, file.c_str()));
}

// The demo town with settings changed before its bases are opened, and the application object.
class AppSettingsTest : public DemoTownFolderTest {
 protected:
  // Stops short of opening the bases, so that a test can still edit the town's key files with
  // SetIni. The check is needed because a fatal failure in the base SetUp returns only from that
  // function.
  void SetUp() override {
    DemoTownTest::SetUp();
    if (HasFatalFailure()) return;
    EnterTown(IDOK);
  }
  // Call it after the SetIni calls whose values must be in place when the bases open, and before
  // any use of `app`, which is null until then.
  void Open() {
    OpenCurBases();
    app = std::make_unique<CKrenoltApp>();
  }
  // Undoes Open in reverse: the application object goes first, while the bases are still open.
  void TearDown() override {
    app.reset();
    DoneCurBases();
    SetCurBasesCommandLine(nullptr);
    FailOnBoxes();
  }
  std::string Net() { return town + "/city3/gengen.ini"; }
  std::string TownKeys() { return town + "/city3/plsize.ini"; }
  std::string Fasq() { return town + "/Fasq.ini"; }
  std::unique_ptr<CKrenoltApp> app;
};

}  // namespace

// A plain TEST without the town: no base is open and ReadSettings is not called, so these are the
// constructor's values alone. Several differ after reading, such as DynObjTimer (5000, then 1000)
// and MAIN (-1, then 0).
TEST(AppObject, ConstructionValuesBeforeAnySettingIsRead) {
  ulm::testing::EnsureUiApp();
  CKrenoltApp app;
  EXPECT_EQ(GetKrenoltApp(), &app);
  EXPECT_EQ(app.WILDCARDST, '*');
  EXPECT_EQ(app.WILDCARDSN, '?');
  EXPECT_EQ(app.DynObjTimer, 5000);
  EXPECT_EQ(app.MAIN, -1);
  EXPECT_EQ(app.m_WizardStep, -2);
  EXPECT_EQ(app.paperColor, 0xC0C0C0u);
  EXPECT_EQ(app.m_PageSetCount, 5);
  // The count is set at construction but the array is not there yet; it exists only after
  // ReadSettings.
  EXPECT_EQ(app.m_PageSets, nullptr);
  EXPECT_EQ(app.m_RasterHist[1], -1);
  EXPECT_EQ(app.m_DigPoint[0], -1.0);
  EXPECT_EQ(app.m_PentrokValue, -1);
  EXPECT_TRUE(app.m_bFlagS);
  EXPECT_TRUE(app.m_bNoPump);
  EXPECT_EQ(app.m_SharedIni, "mnevo.ini");
  EXPECT_EQ(app.TitleRazd, '\'');
  EXPECT_DOUBLE_EQ(app.m_SmoothUnit, 0.0001);
  EXPECT_EQ(GetKrenoltIniFile(), "Fasq.ini");
}

TEST(AppObject, SelectionTablesAndFeatureTests) {
  ulm::testing::EnsureUiApp();
  CKrenoltApp app;
  EXPECT_EQ(app.GetTypSel(4, 0), 1);
  EXPECT_EQ(app.GetColorSel(0, 8), 0xFFFFFFu);
  // Row -1 lies outside the table. The call has no expectation of its own: it only has to return,
  // and the valid write after it must still work.
  app.SetTypSel(-1, 0, 5);
  app.SetTypSel(3, 7, 9);
  EXPECT_EQ(app.GetTypSel(3, 7), 9);
  app.SetColorSel(2, 0, 0x123456);
  EXPECT_EQ(app.GetColorSel(2, 0), 0x123456u);

  // With DESEQUIP on, kind 0 is refused until SCHEMBR is on too, while kind 1 stays refused either
  // way.
  app.DESEQUIP = true;
  EXPECT_FALSE(app.IsPassportKind(0));
  EXPECT_TRUE(app.IsPassportKind(3));
  app.SCHEMBR = true;
  EXPECT_TRUE(app.IsPassportKind(0));
  EXPECT_FALSE(app.IsPassportKind(1));

  // Of these cases, kind 3 is shown in both modes tried, kind 1 in mode 0 only, and kind 2 in
  // modes 1 and 2 but not in 0.
  struct {
    BYTE mode, kind;
    bool shown;
  } pipes[] = {{0, 1, true}, {0, 2, false}, {1, 1, false}, {1, 2, true}, {2, 2, true}, {5, 1, false},
               {5, 3, true}, {0, 3, true}};
  for (auto& c : pipes) {
    app.m_PipeShowMode = c.mode;
    EXPECT_EQ(app.IsPipeShown(c.kind), c.shown) << int(c.mode) << " " << int(c.kind);
  }
  // The setting alone is not enough; m_HasArcBreakA must be on as well.
  app.ArcBreak = true;
  EXPECT_FALSE(app.IsArcBreakOn());
  app.m_HasArcBreakA = true;
  EXPECT_TRUE(app.IsArcBreakOn());
  app.SYSTEM = 1;
  app.Outvalve = 2;
  EXPECT_FALSE(app.IsHeatOutvalve());
  app.Outvalve = 1;
  EXPECT_TRUE(app.IsHeatOutvalve());

  // Sheets count from 0 and the last one is included: x runs from 2*250=500 to (3+1)*250=1000, y
  // from 1*250=250 to (1+1)*250=500.
  app.SQXBSEARCH = 2, app.SQXESEARCH = 3, app.SQYBSEARCH = 1, app.SQYESEARCH = 1;
  app.Sizx = app.Sizy = 250;
  CRect r;
  EXPECT_EQ(*app.GetSheetsRect(&r), CRect(500, 250, 1000, 500));
}

TEST(AppIniHelpers, UpdateWritesOnlyChangesAndValuesReadBack) {
  ulm::testing::TempFolder folder;
  SetKrenoltIniFile(folder.File("Fasq.ini").c_str());
  int field = 4;
  // The result tells whether the value changed. An equal value writes nothing, so the file is not
  // even created; a new value goes to both the file and the field.
  EXPECT_FALSE(UpdateGlobalInt("MaxBuffer", 4, field));
  EXPECT_FALSE(ulm::testing::FileExists(folder.File("Fasq.ini")));
  EXPECT_TRUE(UpdateGlobalInt("MaxBuffer", 6, field));
  EXPECT_EQ(field, 6);
  // The key was written as "MaxBuffer": names are matched without regard to case. The getters take
  // the default before the key.
  EXPECT_EQ(GetGlobalInt(0, "maxbuffer"), 6);

  double d = 0;
  EXPECT_TRUE(UpdateIniDouble("Nreg_14", "DeltaDig", 2.25, d));
  EXPECT_DOUBLE_EQ(GetIniDouble("Nreg_14", 0, "DeltaDig"), 2.25);
  EXPECT_DOUBLE_EQ(GetIniDouble("Nreg_14", 7.5, "Missing"), 7.5);

  COLORREF colour = 0;
  EXPECT_TRUE(UpdateGlobalDword("ColorMark", 0xFF00FF, colour));
  EXPECT_EQ(GetGlobalInt(0, "ColorMark"), 0xFF00FF);
  bool flag = false;
  EXPECT_TRUE(UpdateIniBool("Tavimor", "IsSelAnyG", true, flag));
  EXPECT_EQ(GetIniString("Tavimor", "", "IsSelAnyG"), "1");

  // The value comes before the key here. Of the 120 characters written, reading gives back 79.
  WriteGlobalString(CString('x', 120), "Long");
  EXPECT_EQ(GetGlobalString("", "Long").GetLength(), 79);
  // The file name outlives this test, and the construction test expects "Fasq.ini", so it must be
  // put back.
  SetKrenoltIniFile("Fasq.ini");
}

TEST_F(AppSettingsTest, EveryReaderRuleOnTheDemoTown) {
  // Network key file: a sewerage system with localisation and an import/export switch that only
  // the town's key file may give.
  SetIni("GENGEN", "SYSTEM", "4", Net());
  SetIni("GENGEN", "Localiz", "1", Net());
  SetIni("GENGEN", "Profile", "1", Net());
  SetIni("GENGEN", "PathNG", "0", Net());
  SetIni("GENGEN", "IsTarquel", "1", Net());
  SetIni("GENGEN", "Accasw", "x", Net());
  SetIni("GENGEN", "OurDocs", "1", Net());
  SetIni("GENGEN", "OurDocCode7", "314", Net());
  SetIni("GENGEN", "OurDocName7", "Акт", Net());
  // The network file above says 1 for the same key; the town's 3 is the value that turns on both
  // switches and their copies.
  SetIni("PLSIZE", "IsTarquel", "3", TownKeys());
  SetIni("PLSIZE", "planshet", "1", TownKeys());
  SetIni("PLSIZE", "plancover", "3", TownKeys());
  SetIni("PLSIZE", "numsq", "2", TownKeys());
  SetIni("Global", "MaxBuffer", "3", Fasq());
  SetIni("Global", "WILDCARDSN", "", Fasq());
  SetIni("Global", "MascWheelPos", "10", Fasq());
  SetIni("Nreg_10", "OldNumBuf", "7", Fasq());
  SetIni("Nreg_10", "ColorSelValve3", "4660", Fasq());
  Open();
  app->ReadSettings();
  EXPECT_EQ(app->SYSTEM, 4);
  // In this sewerage system the 1 written for Localiz lands in m_LocalizSewer, and Localiz itself
  // stays 0.
  EXPECT_EQ(app->Localiz, 0);
  EXPECT_EQ(app->m_LocalizSewer, 1);
  EXPECT_EQ(app->m_CalcOrSewer, 1);
  // The file holds 0 for PathNG, yet the reader leaves 1.
  EXPECT_EQ(app->PathNG, 1);
  EXPECT_TRUE(app->m_ImpExp1 && app->m_ImpExp2 && app->m_ImpExp1Copy && app->m_ImpExp2Copy);
  EXPECT_FALSE(app->m_ImpExpTavimor);
  // The text "x" is not a number and gives 3.
  EXPECT_EQ(app->Accasw, 3);
  EXPECT_EQ(app->OurDocCode[7], 314);
  EXPECT_EQ(app->OurDocName[7], "Акт");
  EXPECT_EQ(app->m_SheetSide, 4);
  EXPECT_EQ(app->m_CoverSide, 16);
  // The stored 7 is brought down to the 3 buffers that MaxBuffer allows.
  EXPECT_EQ(app->OldNumBuf, 3);
  EXPECT_FALSE(app->m_FirstStart);
  EXPECT_EQ(app->WILDCARDST, '*');
  EXPECT_EQ(app->WILDCARDSN, '?');  // an empty text leaves the wildcard as it was
  EXPECT_DOUBLE_EQ(app->m_WheelFactor, 1.2);
  EXPECT_EQ(app->DynObjTimer, 1000);
  EXPECT_EQ(app->MAIN, 0);
  EXPECT_EQ(app->paperColor, 16777215u);
  // Key numbers count from 1 and columns from 0, so ColorSelValve3 is column 2 of row 3.
  EXPECT_EQ(app->GetColorSel(3, 2), 4660u);
  EXPECT_EQ(app->GetColorSel(0, 5), 0x008080u);
  EXPECT_EQ(app->GetTypSel(3, 0), 4);
  EXPECT_EQ(app->VidBr, 0);  // graphic-input settings are not read in the main personality
  EXPECT_EQ(app->TMarkPrim, 1);
  EXPECT_EQ(app->m_ViewHistoryMax, 1000);
  ASSERT_NE(app->m_PageSets, nullptr);
  EXPECT_EQ(app->m_PageSets[2].m_strSection, "PrintBuffer");
  EXPECT_EQ(app->m_PageSets[4].m_strSection, "PrintGraphreg");
  EXPECT_EQ(app->ExportFolder, ".\\");
  EXPECT_EQ(app->m_HelpBase.Right(7), "Krenolt");
  EXPECT_FALSE(app->m_Title.IsEmpty());
}

TEST_F(AppSettingsTest, FirstStartForgetsBufferFilesAndWritesColoursAndBarSize) {
  // One buffer file and one unrelated file, to show that the clean-up removes the first and spares
  // the second.
  ASSERT_EQ(mkdir((town + "/GBU/14").c_str(), 0755), 0);
  ASSERT_TRUE(ulm::testing::WriteTextFile(town + "/GBU/14/b_1.gbu6", "x"));
  ASSERT_TRUE(ulm::testing::WriteTextFile(town + "/GBU/14/keep.txt", "x"));
  Open();
  app->m_ObjRequest = true;
  app->m_WorkDir = (town + "/").c_str();
  // No OldNumBuf was written for the region in this test, unlike the one above, and the read is
  // taken as a first start.
  app->ReadSettings();
  EXPECT_TRUE(app->m_FirstStart);
  EXPECT_EQ(app->OldNumBuf, 1);
  EXPECT_EQ(app->m_WizardStep, 1);
  EXPECT_FALSE(ulm::testing::FileExists(town + "/GBU/14/b_1.gbu6"));
  EXPECT_TRUE(ulm::testing::FileExists(town + "/GBU/14/keep.txt"));
  EXPECT_EQ(Ini("Global", "LargToolBar"), CString(app->LargToolBar ? "1" : "0"));
  // All 32 colours are in the region's section, as a reader of the file sees it.
  auto r = ulm::testing::RunProgram(
      "/usr/bin/python3",
      {"-c",
       "import configparser,sys\nc=configparser.ConfigParser(strict=False)\nc.optionxform=str\n"
       "c.read(sys.argv[1],encoding='utf-8')\ns=c['Nreg_10']\n"
       "print(sum(1 for k in s if k.startswith('ColorSel')), s['ColorSelBranch2'], s['ColorSelNode6'])",
       Fasq()},
      town, 60);
  // The script needs strict=False to accept repeated keys and optionxform=str to keep the case of
  // names; without the latter no key would start with "ColorSel". The colours are decimal: 65280
  // is 0x00FF00 and 32896 is 0x008080.
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "32 65280 32896\n");
}

TEST_F(AppSettingsTest, SaveWritesNothingBeforeReadingAndItsKeysAfter) {
  Open();
  std::string before = ulm::testing::ReadTextFile(Fasq());
  // Saving before reading must leave the file byte for byte as it was, or construction values
  // would overwrite the user's settings.
  app->SaveSettings();
  EXPECT_EQ(ulm::testing::ReadTextFile(Fasq()), before);
  app->ReadSettings();
  // The test sets this flag by hand before it saves.
  app->m_SettingsRead = 1;
  app->TownPercent = 40;
  app->OldNumBuf = 2;
  app->SaveSettings();
  EXPECT_EQ(Ini("Global", "TownPercent"), "40");
  EXPECT_EQ(Ini("Nreg_10", "OldNumBuf"), "2");
  EXPECT_EQ(Ini("Global", "SFORMATDATE"), "dd.MM.y HH:mm");
}

TEST_F(AppSettingsTest, GraphicInputPersonalityReadsItsOwnKeys) {
  SetIni("Tavimor", "MascSmoothStepMO", "20000", Fasq());
  SetIni("Tavimor", "NumSqT", "0", Fasq());
  SetIni("Tavimor", "ColorCursorDig", "0", Fasq());
  SetIni("Global", "DrawTextG", "3", Fasq());
  SetIni("Global", "MaxBuffer", "1", Fasq());
  Open();
  // The personality must be chosen before ReadSettings, which picks the keys to read by it.
  app->m_bTavimor = true;
  app->TypLineBranch = 9;
  app->ReadSettings();
  // The step is held between 1 and 9999: 20000 becomes 9999, and the factor 9999*0.0001+1 =
  // 1.9999. The 0 written at the end becomes 1.
  EXPECT_EQ(app->MascSmoothStepMO, 9999);
  EXPECT_DOUBLE_EQ(app->m_SmoothFactor, 9999 * 0.0001 + 1);
  EXPECT_EQ(app->NumSqT, 1);
  EXPECT_EQ(app->ColorCursorDig, 0x00FF00u);
  EXPECT_EQ(app->DrawText, 1);
  EXPECT_EQ(app->TMarkNode, 2);
  // The value set before reading survives in this personality.
  EXPECT_EQ(app->TypLineBranch, 9);
  EXPECT_EQ(app->IsMaximize, 1);
  EXPECT_EQ(app->REDRAW, 0);
  EXPECT_EQ(app->m_HelpBase.Right(8), "WTavimor");
  SetIni("Tavimor", "MascSmoothStepMO", "0", Fasq());
  // A second read on the same object takes the changed file into account.
  app->ReadSettings();
  EXPECT_EQ(app->MascSmoothStepMO, 1);
}

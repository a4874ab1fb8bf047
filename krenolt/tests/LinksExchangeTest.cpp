// Exchange of the map with interchange files through the stand-in library Tarquel: the exchange
// record and its parameter file, and the export commands over the demo town.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "ViewFixture.h"
#include "krenolt/GraphSpaceView.h"
#include "krenolt/ImportDialog.h"
#include "krenolt/ImportParams.h"
#include "krenolt/MifExchange.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/Settings.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "ui/CWnd.h"
#include "ui/DocView.h"
#include "../res/exchange.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string Ini(const std::string& file, const char* section, const char* key) {
  char buf[256];
  GetPrivateProfileString(section, key, "<none>", buf, sizeof buf, file.c_str());
  return buf;
}

TEST(ExchangeRecord, ParameterFileSectionsAndCopies) {
  ulm::testing::TempFolder folder;
  const std::string ini = folder.File("Tarquel.ini");
  {
    std::ofstream f(ini);
    f << "[IMPPAR_MIFMDB]\nax=10.5\ncxx=2\nay=-3\ncyy=0.5\nangl=30\n"
      << "[IMPPAR]\nPath=" << folder.Path() << "\nlntpp=7\niswincdp=1\n";
  }
  IMPORTPARAMS r;
  r.path = folder.Path().c_str();
  EXPECT_EQ(r.typsys, -1);
  EXPECT_EQ(r.town, -1);
  // A section that is not there: every value -1 becomes 0, the answer false.
  r.cxx = r.cyy = 7;
  EXPECT_FALSE(r.Load(IMPPAR_MIFDBF));
  EXPECT_EQ(r.cxx, 0);
  EXPECT_EQ(r.cyy, 0);
  EXPECT_TRUE(r.Load(IMPPAR_MIFMDB));
  EXPECT_DOUBLE_EQ(r.ax, 10.5);
  EXPECT_DOUBLE_EQ(r.cxx, 2);
  EXPECT_DOUBLE_EQ(r.ay, -3);
  EXPECT_DOUBLE_EQ(r.cyy, 0.5);
  EXPECT_DOUBLE_EQ(r.angl, 30);
  EXPECT_TRUE(r.Load(IMPPAR));
  EXPECT_EQ(r.lntpp, 7);
  EXPECT_EQ(r.txtpp, -1);
  EXPECT_EQ(r.iswincdp, 1);
  EXPECT_EQ(r.iscoorddir, 0);
  EXPECT_DOUBLE_EQ(r.radp, 5.0);
  EXPECT_DOUBLE_EQ(r.angl, 0.0);
  // Saving writes the section's keys; whole numbers without a point.
  r.SetIdentity();
  r.cxx = 0.0125;
  r.Save(IMPPAR_DBFMDB);
  EXPECT_EQ(Ini(ini, "IMPPAR_DBFMDB", "cxx"), "0.0125");
  EXPECT_EQ(Ini(ini, "IMPPAR_DBFMDB", "cyy"), "1");
  EXPECT_EQ(Ini(ini, "IMPPAR_DBFMDB", "ax"), "0");
  r.Save(IMPPAR);
  EXPECT_EQ(Ini(ini, "IMPPAR", "txtpp"), "-1");
  EXPECT_EQ(Ini(ini, "IMPPAR", "radp"), "5");
  // A copy takes everything but the placement state.
  IMPORTPARAMS a, b;
  a.state = IMPORT_STORE;
  b.state = IMPORT_CANCEL;
  b.cxx = 3;
  b.xmax = 9;
  b.tqInts.Add(4);
  a = b;
  EXPECT_EQ(a.state, IMPORT_STORE);
  EXPECT_EQ(a.cxx, 3);
  EXPECT_EQ(a.xmax, 9);
  EXPECT_EQ(a.tqInts.GetSize(), 1);
}

// A placement is read back from the file before it is stored: every value comes back as it was
// written, however small a scale or long a shift in a national grid.
TEST(ExchangeRecord, APlacementComesBackFromTheFileUnchanged) {
  ulm::testing::TempFolder folder;
  IMPORTPARAMS r, back;
  r.path = back.path = folder.Path().c_str();
  r.cxx = 0.99987654321;
  r.cyy = 1.2345678e-5;
  r.ax = 6543210.123456789;
  r.ay = -0.000271828;
  r.angl = 12.3456789012;
  r.Save(IMPPAR_MIFMDB);
  ASSERT_TRUE(back.Load(IMPPAR_MIFMDB));
  EXPECT_EQ(back.cxx, r.cxx);
  EXPECT_EQ(back.cyy, r.cyy);
  EXPECT_EQ(back.ax, r.ax);
  EXPECT_EQ(back.ay, r.ay);
  EXPECT_EQ(back.angl, r.angl);
  // Written as plain decimals, never with an exponent.
  EXPECT_EQ(Ini(folder.File("Tarquel.ini"), "IMPPAR_MIFMDB", "cyy"), "0.000012345678");
}

// A mirrored axis and a shift of -1 come back from the file as they were written: only a key that
// is not there reads as missing (0, and the answer false).
TEST(ExchangeRecord, AStoredMinusOneIsAValueNotAMissingKey) {
  ulm::testing::TempFolder folder;
  IMPORTPARAMS r, back;
  r.path = back.path = folder.Path().c_str();
  r.cxx = -1, r.cyy = 2, r.ax = -1, r.ay = 0, r.angl = -1;
  r.Save(IMPPAR_MIFDBF);
  ASSERT_TRUE(back.Load(IMPPAR_MIFDBF));
  EXPECT_EQ(back.cxx, -1);
  EXPECT_EQ(back.cyy, 2);
  EXPECT_EQ(back.ax, -1);
  EXPECT_EQ(back.angl, -1);
  WritePrivateProfileString("IMPPAR_MIFDBF", "cyy", nullptr, folder.File("Tarquel.ini").c_str());
  EXPECT_FALSE(back.Load(IMPPAR_MIFDBF));
  EXPECT_EQ(back.cyy, 0);
  EXPECT_EQ(back.cxx, -1);
}

TEST(ExchangeRecord, WithoutAFolderTheFileIsTheCurrentFolders) {
  ulm::testing::TempFolder folder;
  IMPORTPARAMS r;
  // No Path stored yet: the file is read and written in the current folder, never at the root.
  EXPECT_FALSE(r.Load(IMPPAR));
  EXPECT_TRUE(r.path.IsEmpty());
  EXPECT_EQ(r.IniFile(), CString(folder.Path().c_str()) + "\\Tarquel.ini");
  r.Save(IMPPAR_MIFDBF);
  EXPECT_EQ(Ini(folder.File("Tarquel.ini"), "IMPPAR_MIFDBF", "cxx"), "1");
  // A folder with no Path in its file keeps that folder.
  r.path = folder.Path().c_str();
  EXPECT_FALSE(r.Load(IMPPAR));
  EXPECT_EQ(r.path, CString(folder.Path().c_str()));
}

class ExchangeTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    SetModuleLinkFolders({CString(ulm::ProgramFolder()) + "linkmods/full/"});
    ModuleLinks() = FASQDLL();
    std::filesystem::remove(log);
  }
  void TearDown() override {
    SetModuleLinkFolders({});
    ModuleLinks() = FASQDLL();
    MapWindowTest::TearDown();
  }
  ulm::testing::TempFolder folder;
  std::string log = folder.File("calls.log");
  ulm::testing::ScopedEnvironment env{"ULM_LINKMOD_LOG", log.c_str()};
};

TEST_F(ExchangeTest, ExportHandsTheTownBaseAndKeepsTheParametersWhenItSucceeds) {
  const std::string here = CurrentFolder().GetString();
  std::filesystem::remove(here + "/Tarquel.ini");
  EXPECT_EQ(ExportMif(1), 0);
  std::ostringstream expected;
  expected << "ScrToMif \"" << here << "\" \"" << GetCurRegDSN(2).GetString() << "\" 2 "
           << GetTypsys(false, -1) << " 1 1 0 " << CurrentPersonCode() << " 255\n";
  EXPECT_EQ(ReadFile(log), expected.str());
  EXPECT_EQ(Ini(here + "/Tarquel.ini", "IMPPAR", "radp"), "5");
  EXPECT_EQ(Ini(here + "/Tarquel.ini", "IMPPAR_MIFMDB", "cxx"), "0");
  // A failed export keeps the file as it was.
  std::filesystem::remove(here + "/Tarquel.ini");
  ulm::testing::ScopedEnvironment fail{"ULM_LINKMOD_TARQUEL", "3"};
  EXPECT_EQ(ExportMif(0), 3);
  EXPECT_FALSE(std::filesystem::exists(here + "/Tarquel.ini"));
  EXPECT_NE(ReadFile(log).find("ScrToMif \"" + here + "\""), std::string::npos);
}

TEST_F(ExchangeTest, WithoutTheLibraryTheCommandsSayItOnceAndDoNothing) {
  SetModuleLinkFolders({CString(folder.Path().c_str()) + "/"});
  ModuleLinks() = FASQDLL();
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  EXPECT_EQ(ExportMif(0), -1);
  EXPECT_EQ(ExportMif(1), -1);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_TRUE(boxes.Shown("Tarquel"));
  EXPECT_EQ(ReadFile(log), "");
}

// ---- import

class ImportTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    if (HasFatalFailure()) return;
    POSITION pos = GetLevHeadPosition();
    ASSERT_NE(pos, nullptr);
    level = std::to_string(GetNextLev(pos)->DLEVEL);
  }
  void TearDown() override {
    ClearImportedObjects();
    ExchangeTest::TearDown();
  }
  CScrObj* Imported(int num) {
    for (POSITION pos = ImportState().objects.GetHeadPosition(); pos;) {
      CScrObj* o = ImportState().objects.GetNext(pos);
      if (o->m_NUM == num) return o;
    }
    return nullptr;
  }
  std::string level;
};

TEST_F(ImportTest, TablesBecomeObjectsAndDamagedOnesAreRefused) {
  ulm::testing::ScopedEnvironment lev{"ULM_LINKMOD_TARQUEL_LEVEL", level.c_str()};
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  EXPECT_EQ(ImportMif(false), 1);
  // The first conversion on the record of the import, final; the preparatory one not final.
  const std::string calls = ReadFile(log);
  EXPECT_NE(calls.find("MifToDbf \"\" \"" + std::string(GetCurRegDSN(4).GetString()) + "\" 4 "), std::string::npos) << calls;
  EXPECT_NE(calls.find("MifToDbfEx \"\" \"" + std::string(GetCurRegDSN(4).GetString()) + "\" 4 " +
                       std::to_string(GetTypsys(true, -1)) + " 0 "),
            std::string::npos)
      << calls;
  // Only lines and texts; the line keeps the two points it declares; the comma is a decimal point.
  ASSERT_EQ(ImportState().objects.GetCount(), 2);
  CScrObj* line = Imported(10);
  CScrObj* text = Imported(20);
  ASSERT_NE(line, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(line->m_NUMPOINT, 2);
  EXPECT_EQ(line->m_XY[0], CPoint(100000, 200000));
  EXPECT_EQ(line->m_XY[1], CPoint(300000, 200000));
  EXPECT_EQ(line->m_NAME, "line");
  EXPECT_EQ(text->m_XY[0], CPoint(12500, 40000));
  double x = 0, y = 0;
  text->GetExtraPair(0, x, y);
  EXPECT_DOUBLE_EQ(x, 12500);
  EXPECT_EQ(text->m_CNNUM, GetNregC(std::stoi(level)));
  // The two damaged objects are named by one message; the extent is the bounds in map units.
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("2"), std::string::npos);
  const IMPORTPARAMS& g = ImportParams();
  EXPECT_DOUBLE_EQ(g.xmax, 0);  // the first stage's scale from a file without it is 0
  EXPECT_EQ(g.cxx, 1);
  EXPECT_EQ(g.ax, 0);
  // The parameters were kept in the current folder's file.
  EXPECT_TRUE(std::filesystem::exists(CurrentFolder().GetString() + std::string("/Tarquel.ini")));
}

TEST_F(ImportTest, PreviewPlacesEveryPointThroughBothStages) {
  ulm::testing::ScopedEnvironment lev{"ULM_LINKMOD_TARQUEL_LEVEL", level.c_str()};
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  ASSERT_EQ(ImportMif(true), 1);
  IMPORTPARAMS r = ImportParams();
  r.state = IMPORT_PREVIEW;
  r.sx1 = r.sy1 = 1, r.dx1 = 5, r.dy1 = -5, r.rot1 = 0;
  r.cxx = 2, r.cyy = 1, r.ax = 10, r.ay = 0, r.angl = 0;
  EXPECT_EQ(OnImportParams(&r), 0);
  CScrObj* line = Imported(10);
  CScrObj* text = Imported(20);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->m_XY[0], CPoint((100000 + 5000) * 2 + 10000, 200000 - 5000));
  EXPECT_EQ(text->m_XY[2], CPoint(int((1 + 1) * (2 + 1) * 4000 * 0.25), 0));
  EXPECT_TRUE(line->IsBoundsValid());
  // A quarter turn of the first stage.
  r.cxx = 1, r.ax = 0, r.dx1 = r.dy1 = 0, r.rot1 = 90;
  OnImportParams(&r);
  EXPECT_NEAR(line->m_XY[0].x, -200000, 1);
  EXPECT_NEAR(line->m_XY[0].y, 100000, 1);
  // A transform beyond 32 bits keeps the objects out of the drawing until a usable one comes.
  r.rot1 = 0, r.cxx = 1e9;
  OnImportParams(&r);
  EXPECT_FALSE(line->IsBoundsValid());
  r.cxx = 1;
  OnImportParams(&r);
  EXPECT_TRUE(line->IsBoundsValid());
}

TEST_F(ImportTest, StoringAsksWithTheLibrarysCountsAndCancelStoresNothing) {
  ulm::testing::ScopedEnvironment lev{"ULM_LINKMOD_TARQUEL_LEVEL", level.c_str()};
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  ASSERT_EQ(ImportMif(false), 1);
  std::filesystem::remove(log);
  IMPORTPARAMS r = ImportParams();
  r.state = IMPORT_STORE;
  {
    ulm::testing::MessageBoxAnswerer cancel(IDCANCEL);
    EXPECT_EQ(OnImportParams(&r), -2);
    EXPECT_EQ(cancel.Count(), 1u);
  }
  std::string calls = ReadFile(log);
  EXPECT_NE(calls.find("MifToDbfEx"), std::string::npos);
  EXPECT_EQ(calls.find("DbfToMdb"), std::string::npos);
  EXPECT_FALSE(ImportState().dialogShown);
  EXPECT_EQ(ImportState().refCount, 0);
  ulm::testing::MessageBoxAnswerer yes(IDYES);
  EXPECT_EQ(OnImportParams(&r), 0);
  calls = ReadFile(log);
  EXPECT_NE(calls.find("DbfToMdb \"\" \"" + std::string(GetCurRegDSN(4).GetString()) + "\" 4 "), std::string::npos)
      << calls;
  EXPECT_EQ(r.store, 1);
  // The objects stay until the next import or the end.
  EXPECT_EQ(ImportState().objects.GetCount(), 2);
}

// A placement of the town base stays shown while an import into the network base fails; storing
// it writes into the town base, not into the base of the import that failed.
TEST_F(ImportTest, APlacementIsStoredIntoItsOwnBaseAfterAnotherImportFailed) {
  ulm::testing::ScopedEnvironment lev{"ULM_LINKMOD_TARQUEL_LEVEL", level.c_str()};
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  ASSERT_EQ(ImportMif(true), 1);
  IMPORTPARAMS placed = ImportParams();
  {
    ulm::testing::ScopedEnvironment fail{"ULM_LINKMOD_TARQUEL", "-7"};
    EXPECT_EQ(ImportMif(false), -3);
  }
  ASSERT_EQ(ImportState().objects.GetCount(), 2);
  std::filesystem::remove(log);
  placed.state = IMPORT_STORE;
  ulm::testing::MessageBoxAnswerer yes(IDYES);
  EXPECT_EQ(OnImportParams(&placed), 0);
  const std::string calls = ReadFile(log);
  EXPECT_NE(calls.find("DbfToMdb \"\" \"" + std::string(GetCurRegDSN(2).GetString()) + "\" 2 " +
                       std::to_string(GetTypsys(false, -1)) + " "),
            std::string::npos)
      << calls;
}

TEST_F(ImportTest, AFailedConversionCreatesNoObjects) {
  ulm::testing::ScopedEnvironment fail{"ULM_LINKMOD_TARQUEL", "-7"};
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  EXPECT_EQ(ImportMif(false), -3);
  EXPECT_EQ(ImportState().objects.GetCount(), 0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("-7"), std::string::npos);
  SetModuleLinkFolders({CString(folder.Path().c_str()) + "/"});
  ModuleLinks() = FASQDLL();
  EXPECT_EQ(ImportMif(true), -2);
}

// ---- placement

TEST(ImportPlacement, FittingKeepsTheProportionsAndSavingComposesTheStages) {
  ulm::testing::TempFolder folder;
  IMPORTPARAMS r;
  r.path = folder.Path().c_str();
  // A tall extent into a wide rectangle: the vertical scale for both, centred horizontally.
  r.xmin = 0, r.xmax = 10, r.ymin = 0, r.ymax = 100;
  CDImport dlg(nullptr, r);
  dlg.rot1 = 15, dlg.sx1 = 2, dlg.sy1 = 3, dlg.dx1 = 1, dlg.dy1 = 4;
  dlg.angl = 40;
  dlg.FitRect(0, 1000, 0, 100);
  EXPECT_DOUBLE_EQ(dlg.cxx, 1);
  EXPECT_DOUBLE_EQ(dlg.cyy, 1);
  EXPECT_DOUBLE_EQ(dlg.ax, 495);
  EXPECT_DOUBLE_EQ(dlg.ay, 0);
  EXPECT_DOUBLE_EQ(dlg.angl, 0);
  // A wide extent into a tall rectangle: centred vertically.
  dlg.xmax = 100, dlg.ymax = 10;
  dlg.FitRect(0, 100, 0, 1000);
  EXPECT_DOUBLE_EQ(dlg.cxx, 1);
  EXPECT_DOUBLE_EQ(dlg.ay, 495);
  EXPECT_DOUBLE_EQ(dlg.ax, 0);
  dlg.SaveParams();
  const std::string ini = folder.File("Tarquel.ini");
  EXPECT_EQ(Ini(ini, "IMPPAR_DBFMDB", "angl"), "0");
  EXPECT_EQ(Ini(ini, "IMPPAR_MIFMDB", "angl"), "15");
  EXPECT_EQ(Ini(ini, "IMPPAR_MIFDBF", "angl"), "15");
  EXPECT_EQ(Ini(ini, "IMPPAR_MIFMDB", "cxx"), "2");
  EXPECT_EQ(Ini(ini, "IMPPAR_MIFMDB", "ax"), "1");
  EXPECT_EQ(Ini(ini, "IMPPAR_MIFMDB", "ay"), "499");
}

// OK stores the placement as composed, whatever its values: a mirrored axis (scale -1) or a shift
// of -1 is not taken for a value missing from the parameter file.
TEST(ImportPlacement, OkSendsTheComposedPlacementEvenWithMinusOne) {
  ulm::testing::TempFolder folder;
  IMPORTPARAMS r;
  r.path = folder.Path().c_str();
  CDImport dlg(nullptr, r);
  dlg.sx1 = dlg.sy1 = 1, dlg.dx1 = dlg.dy1 = dlg.rot1 = 0;
  dlg.cxx = 2, dlg.cyy = -1, dlg.ax = -1, dlg.ay = 7.25, dlg.angl = 0;
  dlg.OnOK();
  EXPECT_EQ(dlg.state, IMPORT_STORE);
  EXPECT_EQ(dlg.cxx, 2);
  EXPECT_EQ(dlg.cyy, -1);
  EXPECT_EQ(dlg.ax, -1);
  EXPECT_EQ(dlg.ay, 7.25);
  EXPECT_EQ(Ini(folder.File("Tarquel.ini"), "IMPPAR_MIFMDB", "cyy"), "-1");
}

// A window that takes the placement's notifications as the main frame does.
class ImportOwner : public CFrameWnd {
 public:
  int notes = 0;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ImportOwner, CFrameWnd)
AFX_MSG_ENTRY(WM_IMPORT_PARAMS, AFX_THIS->notes++;
              return OnImportParams(reinterpret_cast<IMPORTPARAMS*>(_c.wParam));)
END_MESSAGE_MAP()

// A placement as fitting or reference points give it (a fine scale, negative shifts, a turn back)
// is shown in the edits and stored whole by OK: the edits' five decimals and their sign are what
// the user sees, not what is kept.
TEST_F(ImportTest, ThePlacementShownInTheEditsIsStoredWhole) {
  ulm::testing::ScopedEnvironment lev{"ULM_LINKMOD_TARQUEL_LEVEL", level.c_str()};
  ulm::testing::MessageBoxAnswerer boxes(IDYES);
  ASSERT_EQ(ImportMif(false), 1);
  auto* dlg = dynamic_cast<CDImport*>(ImportState().dialog);
  ASSERT_NE(dlg, nullptr);
  auto* owner = new ImportOwner;
  ASSERT_TRUE(owner->Create(nullptr, "owner"));
  dlg->m_pOwnerWnd = owner;
  dlg->sx1 = dlg->sy1 = 1, dlg->dx1 = dlg->dy1 = dlg->rot1 = 0;
  dlg->SetTransform(0.001234567, 1.0000123, -250.5, -12.25, -30);
  CString shown;
  dlg->m_edits[2].GetWindowText(shown);
  EXPECT_EQ(shown, CString("-250.50000"));
  dlg->SendMessage(WM_COMMAND, IDOK);
  EXPECT_EQ(dlg->state, IMPORT_STORE);
  EXPECT_DOUBLE_EQ(dlg->cxx, 0.001234567);
  EXPECT_DOUBLE_EQ(dlg->cyy, 1.0000123);
  EXPECT_DOUBLE_EQ(dlg->ax, -250.5);
  EXPECT_DOUBLE_EQ(dlg->ay, -12.25);
  EXPECT_DOUBLE_EQ(dlg->angl, -30);
  // A value the user changes in an edit is taken as it is typed.
  dlg->m_edits[0].SetWindowText("2.5");
  EXPECT_TRUE(dlg->ReadEdits());
  EXPECT_DOUBLE_EQ(dlg->cxx, 2.5);
  EXPECT_DOUBLE_EQ(dlg->ax, -250.5);
  EXPECT_FALSE(dlg->ReadEdits());
  ClearImportedObjects();
  owner->DestroyWindow();
}

// Reference points begun for one import end with it: after the next import a click on the map is
// the map's again, and no point of the earlier set enters the new placement.
TEST_F(ImportTest, ReferencePointsBegunForOneImportEndWithIt) {
  ulm::testing::ScopedEnvironment lev{"ULM_LINKMOD_TARQUEL_LEVEL", level.c_str()};
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  CKrenoltView* v = OpenZoomed(0.5);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(ImportMif(false), 1);
  ASSERT_NE(ImportState().dialog, nullptr);
  ImportState().dialog->SendMessage(WM_COMMAND, IDC_IMPORT_REFPOINTS);
  ulm::testing::ClickAt(v->m_hWnd, 100, 100);
  ulm::testing::ClickAt(v->m_hWnd, 300, 150);
  ulm::testing::PumpPending();
  ASSERT_EQ(ImportState().refCount, 3);
  ASSERT_EQ(ImportMif(false), 1);
  EXPECT_EQ(ImportState().refCount, 0);
  ulm::testing::ClickAt(v->m_hWnd, 200, 300);
  ulm::testing::PumpPending();
  EXPECT_EQ(ImportState().refCount, 0);
}

TEST_F(ImportTest, ReferencePointsClickedOnTheMapPlaceTheObjectsAndOkStoresThem) {
  ulm::testing::ScopedEnvironment lev{"ULM_LINKMOD_TARQUEL_LEVEL", level.c_str()};
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  CKrenoltView* v = OpenZoomed(0.5);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(ImportMif(false), 1);
  auto* dlg = dynamic_cast<CDImport*>(ImportState().dialog);
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(ImportState().dialogShown);
  EXPECT_TRUE(dlg->IsWindowVisible());
  auto* owner = new ImportOwner;
  ASSERT_TRUE(owner->Create(nullptr, "owner"));
  dlg->m_pOwnerWnd = owner;
  dlg->sx1 = dlg->sy1 = 1, dlg->dx1 = dlg->dy1 = dlg->rot1 = 0;
  // Two source points and their places, clicked; a sixth click is the map's again.
  dlg->SendMessage(WM_COMMAND, IDC_IMPORT_REFPOINTS);
  EXPECT_EQ(ImportState().refCount, 1);
  const CPoint clicks[4] = {{100, 100}, {300, 150}, {200, 300}, {500, 250}};
  for (const CPoint& c : clicks) ulm::testing::ClickAt(v->m_hWnd, c.x, c.y);
  ulm::testing::PumpPending();
  EXPECT_EQ(ImportState().refCount, 0);
  double wx[4], wy[4];
  for (int i = 0; i < 4; ++i) wx[i] = v->ClientToWorldX(clicks[i].x), wy[i] = v->ClientToWorldY(clicks[i].y);
  const double kx = (wx[3] - wx[1]) / (wx[2] - wx[0]), ky = (wy[3] - wy[1]) / (wy[2] - wy[0]);
  EXPECT_DOUBLE_EQ(dlg->cxx, kx);
  EXPECT_DOUBLE_EQ(dlg->cyy, ky);
  EXPECT_DOUBLE_EQ(dlg->ax, wx[1] - kx * wx[0]);
  EXPECT_DOUBLE_EQ(dlg->ay, wy[1] - ky * wy[0]);
  EXPECT_EQ(dlg->angl, 0);
  // The preview went through the owner: the line's first point lies where the transform puts it.
  EXPECT_GT(owner->notes, 0);
  CScrObj* line = Imported(10);
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(line->m_XY[0].x, 100000 * kx + 1000 * dlg->ax, 1);
  EXPECT_NEAR(line->m_XY[0].y, 200000 * ky + 1000 * dlg->ay, 1);
  const int notes = owner->notes;
  ulm::testing::ClickAt(v->m_hWnd, 50, 50);
  ulm::testing::PumpPending();
  EXPECT_EQ(ImportState().refCount, 0);
  EXPECT_EQ(owner->notes, notes);
  // OK: hidden, stored after the question.
  std::filesystem::remove(log);
  boxes.SetDefaultAnswer(IDYES);
  dlg->SendMessage(WM_COMMAND, IDOK);
  EXPECT_FALSE(dlg->IsWindowVisible());
  EXPECT_EQ(dlg->state, IMPORT_STORE);
  EXPECT_FALSE(ImportState().dialogShown);
  EXPECT_NE(ReadFile(log).find("DbfToMdb"), std::string::npos);
  ClearImportedObjects();
  owner->DestroyWindow();
}

}  // namespace

// The equipment rows a scheme's save keeps in step with its symbols: the demo's schemes saved
// unchanged leave every row as it was; new, removed, edge-bound and passported valves and new pumps
// give their rows; a row another process holds makes the save fail with nothing written; the
// process-control windows of one consumer are kept apart from another's.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DemoCurBases.h"
#include "RavletDemoDoc.h"
#include "ravlet/Ravlet.h"
#include "semvolt/DatabNet.h"
#include "semvolt/CurBases.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/UiFileAnswer.h"
#include "testing/UiTestApp.h"

namespace {

class RavletDemoEquipRows : public RavletDemoDoc {
 protected:
  // Every table a save writes, read directly (the points' texts and triples aside: a save writes
  // both forms wherever the base has them).
  std::vector<demo::Rows> Tables() {
    return {
        Query(demotest::Net,
              "SELECT NUMNODE, NAMOBJ, NEDGE, FROLLV, NUMROLLV, DIAMV, RES, CODTV, RESN, PERCOPN, CODEQUIP, "
              "CODTPEQUIP, INPUT, VIDOBJ FROM valve ORDER BY NUMNODE, NAMOBJ, NEDGE"),
        Query(demotest::Net,
              "SELECT NUMNODE, NUMPUMP, NGROUP, NAMOBJ, CODEQUIP, CODTPEQUIP, INPUT, vidobj, INPUTCODDISP, "
              "INPUTNNODE FROM pump ORDER BY NUMNODE, NUMPUMP"),
        Query(demotest::Net,
              "SELECT NUMNODE, NAMOBJ, WHATEQ, STATEC, STATEN, VIDOBJ, WHATPW, IDMEAS FROM stateqp ORDER BY "
              "NUMNODE, WHATEQ, NAMOBJ, IDMEAS"),
        Query(demotest::Net,
              "SELECT NUMNODE, VIDOBJ, SXEM, NUMORDER, IDOBJ, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME FROM "
              "scrged ORDER BY NUMNODE, VIDOBJ, SXEM, NUMORDER, IDOBJ"),
        Query(demotest::Net,
              "SELECT NumNode, IDOBJ, VidObj, Sxem, FieldKey, TypPar, Format FROM ParamASU ORDER BY NumNode, "
              "VidObj, Sxem, IDOBJ"),
    };
  }
  // A scheme as the editor opens it: its states, structure and windows' records read.
  std::unique_ptr<CTroskDoc> LoadFull(long node, int sxem, int kind = 3, int order = 0) {
    auto d = Load(node, sxem, kind, order);
    d->LoadAsuParams();
    d->ReadEquipStates();
    d->LoadStructure();
    d->MarkInputPoints();
    return d;
  }
  // The rows of each table that differ between two readings.
  static std::string Differences(const std::vector<demo::Rows>& a, const std::vector<demo::Rows>& b) {
    std::string out;
    const auto text = [](const std::vector<std::string>& r) {
      std::string t;
      for (const auto& c : r) t += c + "|";
      return t;
    };
    for (size_t t = 0; t < a.size() && t < b.size(); ++t) {
      for (const auto& r : a[t])
        if (std::find(b[t].begin(), b[t].end(), r) == b[t].end()) out += "table " + std::to_string(t) + " gone: " + text(r) + "\n";
      for (const auto& r : b[t])
        if (std::find(a[t].begin(), a[t].end(), r) == a[t].end()) out += "table " + std::to_string(t) + " new: " + text(r) + "\n";
    }
    return out;
  }
  std::string NetDsn() {
    for (const demo::DemoBase& b : demo::DemoBases())
      if (b.group == demotest::Net) return b.dsn;
    return std::string();
  }
};

TEST_F(RavletDemoEquipRows, EachDemoSchemeSavedUnchangedLeavesEveryRowAsItWas) {
  app->m_bAsuOn = 1;
  app->m_nUse = 1;
  app->m_nKeyFields = 2;
  const demo::Rows schemes = Query(
      demotest::Net, "SELECT DISTINCT NUMNODE, SXEM, VIDOBJ, NUMORDER FROM scrged ORDER BY NUMNODE, SXEM, VIDOBJ");
  ASSERT_GE(schemes.size(), 5u);
  const auto before = Tables();
  for (const auto& s : schemes) {
    auto d = LoadFull(std::stol(s[0]), std::stoi(s[1]), std::stoi(s[2]), std::stoi(s[3]));
    EXPECT_TRUE(d->SaveTrosk()) << s[0] << " " << s[1];
  }
  EXPECT_EQ(Differences(before, Tables()), "");
  // The pump station's valves stand on its edges but on no scheme: named, and kept.
  EXPECT_TRUE(m_boxes->Shown("На рисунке отсутствуют задвижки:"));
  m_boxes->Clear();
  app->m_bAsuOn = 0;
  app->m_nUse = 0;
}

// The rows each change of the drawing leaves, read directly after each save.
TEST_F(RavletDemoEquipRows, ValvesAndPumpsGetTheirRowsAsTheDrawingChanges) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  const auto valveRow = [&](const std::string& name) {
    return Query(demotest::Net, "SELECT CODEQUIP, CODTPEQUIP, INPUT, VIDOBJ, NEDGE FROM valve WHERE NUMNODE = 3 "
                                "AND NAMOBJ = '" + name + "'");
  };
  const auto states = [&](const std::string& name) {
    return Count(demotest::Net, "SELECT COUNT(*) FROM stateqp WHERE NUMNODE = 3 AND NAMOBJ = '" + name + "'");
  };
  // A new valve with its state: a row without an edge or a passport, and its state row.
  CDrawPrimitiv* added = d->NewSymbol(50000, 50000, 2, 60, v);
  added->m_strName = "З-9";
  CEquipState s(1);
  s.m_nNumNode = 3;
  s.m_nWhatEq = 1;
  s.m_strNamObj = s.m_strNamObjOld = "З-9";
  s.m_nState = 1;
  s.m_nStateRead = 255;
  s.m_nNumRollV = 100;
  s.m_nCodTv = 14;
  d->m_equipStates.push_back(s);
  // A second symbol of no name is never written.
  d->NewSymbol(52000, 50000, 2, 60, v)->m_strName = "  ";
  ASSERT_TRUE(d->SaveTrosk());
  EXPECT_EQ(valveRow("З-9"), (demo::Rows{{"1", "2", "0", "3", ""}}));
  EXPECT_EQ(states("З-9"), 1);
  EXPECT_EQ(Count(demotest::Net, "SELECT COUNT(*) FROM valve WHERE NUMNODE = 3 AND NAMOBJ = ''"), 0);
  // Saved again unchanged: the same rows.
  const auto saved = Tables();
  ASSERT_TRUE(d->SaveTrosk());
  EXPECT_EQ(Differences(saved, Tables()), "");
  // Removed: the valve without an edge goes with its states; one on an edge keeps its row, its
  // symbol's codes taken off, and is named as missing.
  CDrawPrimitiv* onEdge = d->FindSymbol("З-1п", 1);
  ASSERT_NE(onEdge, nullptr);
  const std::string edge = valveRow("З-1п").at(0).at(4);
  ASSERT_FALSE(edge.empty());
  d->Remove(added);
  d->Remove(onEdge);
  ASSERT_TRUE(d->SaveTrosk());
  EXPECT_TRUE(valveRow("З-9").empty());
  EXPECT_EQ(states("З-9"), 0);
  EXPECT_EQ(valveRow("З-1п"), (demo::Rows{{"", "", "0", "3", edge}}));
  EXPECT_EQ(states("З-1п"), 1);
  EXPECT_TRUE(m_boxes->Shown("На рисунке отсутствуют задвижки:  З-1п "));
  m_boxes->Clear();
  // A passported valve without an edge whose symbol goes: kept and named.
  Exec("INSERT INTO valve (NUMNODE, NAMOBJ, CODEQUIP, CODTPEQUIP, INPUT, VIDOBJ) VALUES (3, 'З-П', 1, 2, 1, 3)");
  ASSERT_TRUE(d->SaveTrosk());
  EXPECT_EQ(valveRow("З-П"), (demo::Rows{{"1", "2", "1", "3", ""}}));
  EXPECT_TRUE(m_boxes->Shown("З-П"));
  m_boxes->Clear();
  app->CloseAllDocuments(TRUE);

  // A name with a quote: the kind's rows are not written, the save itself goes on.
  CTroskDoc* q = Open(3, 1);
  ASSERT_NE(q, nullptr);
  q->NewSymbol(50000, 50000, 2, 60, ViewOf(q))->m_strName = "З-'1";
  const long valves = Count(demotest::Net, "SELECT COUNT(*) FROM valve");
  ASSERT_TRUE(q->SaveTrosk());
  EXPECT_TRUE(m_boxes->Shown("содержит символы апостроф или кавычка"));
  EXPECT_TRUE(m_boxes->Shown("Не была произведена запись состояний оборудования."));
  m_boxes->Clear();
  EXPECT_EQ(Count(demotest::Net, "SELECT COUNT(*) FROM valve"), valves);
  EXPECT_EQ(Count(demotest::Net, "SELECT COUNT(*) FROM scrged WHERE NUMNODE = 3 AND NAME = 'З-''1'"), 1);
  app->CloseAllDocuments(TRUE);
}

TEST_F(RavletDemoEquipRows, ANewPumpTakesTheNodesNextPumpNumberAndARemovedOneGoes) {
  const demo::Rows station = Query(demotest::Net, "SELECT DISTINCT NUMNODE FROM scrged WHERE SXEM = 2");
  ASSERT_EQ(station.size(), 1u);
  const long node = std::stol(station[0][0]);
  auto d = LoadFull(node, 2);
  m_boxes->Clear();
  auto* pump = new CDrawPrimitiv(CRect(50000, 50000, 50000, 50000));
  pump->m_nNumFig = 3;
  pump->m_nIdObj = d->m_nLastIdObj + 1;
  pump->TakeCatalogueData();
  pump->m_strName = "Н-9";
  d->Add(pump);
  ASSERT_TRUE(d->SaveTrosk());
  const std::string where = " FROM pump WHERE NUMNODE = " + station[0][0] + " AND NAMOBJ = 'Н-9'";
  EXPECT_EQ(Query(demotest::Net, "SELECT NUMPUMP, NGROUP, CODEQUIP, CODTPEQUIP, INPUT, vidobj" + where),
            (demo::Rows{{"8", "0", "2", "1", "0", "3"}}));
  d->Remove(pump);
  ASSERT_TRUE(d->SaveTrosk());
  EXPECT_EQ(Count(demotest::Net, "SELECT COUNT(*)" + where), 0);
  m_boxes->Clear();
}

// Another user holds the scheme's rows in a transaction past the wait: the user gives up, the save
// fails with its message, and every table is as it was; the scheme stays modified.
class RavletDemoEquipRowsLock : public RavletDemoEquipRows {
 protected:
  static void GiveUp(BlokDial*, HWND h) { PostMessage(h, WM_COMMAND, IDOK, 0); }
};

TEST_F(RavletDemoEquipRowsLock, ARowAnotherProcessHoldsMakesTheSaveFailWithNothingWritten) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CEquipState* s = d->FindState("З-1п", 1);
  ASSERT_NE(s, nullptr);
  s->m_nState = s->m_nState == 2 ? 1 : 2;
  d->NewSymbol(50000, 50000, 2, 60, ViewOf(d))->m_strName = "З-9";
  d->SetModifiedFlag();
  const auto before = Tables();
  ulm::testing::TempFolder folder;
  const std::string ready = folder.File("ready"), release = folder.File("release");
  const std::string cmd = "'" + ulm::testing::BuiltProgram("semvolt_lockholder") + "' " + NetDsn() +
                          " \"UPDATE stateqp SET STATEC = STATEC WHERE NUMNODE = 3\" '" + ready + "' '" + release +
                          "' rollback >/dev/null 2>&1 &";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_TRUE(ulm::testing::PumpUntil([&] { return std::filesystem::exists(ready); }, 60000));
  BlokDial::SetLockWindowObserver(&GiveUp);
  d->OnFileSave();
  BlokDial::SetLockWindowObserver(nullptr);
  std::ofstream(release) << "go\n";
  EXPECT_TRUE(d->IsModified());
  EXPECT_TRUE(m_boxes->Shown("Схема не записана"));
  m_boxes->Clear();
  EXPECT_EQ(Differences(before, Tables()), "");
  app->CloseAllDocuments(TRUE);
}

// Consumers of one node keep their process-control windows apart by their order number.
TEST_F(RavletDemoEquipRows, SavingOneConsumersSchemeKeepsAnotherConsumersWindows) {
  const demo::Rows consumer = Query(demotest::Net, "SELECT NUMNODE FROM consumer ORDER BY NUMNODE");
  ASSERT_FALSE(consumer.empty());
  const std::string node = consumer[0][0];
  Exec("INSERT INTO ParamASU (NumNode, IDOBJ, VidObj, Sxem, FieldKey, FieldKey1, TypPar, Format, BGColor, "
       "TextColor, NUMORDER) VALUES (" + node + ", 1, 35, 3, '4', '1', 1, '5.1', 0, 0, 2)");
  app->m_bAsuOn = 1;
  app->m_nKeyFields = 2;
  auto d = LoadFull(std::stol(node), 3, 35, 1);
  EXPECT_TRUE(d->m_asuParams.empty());  // the other consumer's record is not this one's
  // A window of this consumer with its record.
  const double xs[3] = {45000, 47000, 47000}, ys[3] = {50000, 50000, 51000};
  const int id = d->m_nLastIdObj + 1;
  CDrawAsu* w = CDrawAsu::CreateFromRecord(d.get(), id, 0, 0, "окно", xs, ys);
  ASSERT_NE(w, nullptr);
  CParamAsuSet rec;
  rec.m_nIdObj = id;
  rec.m_nTypPar = 2;
  rec.m_strFormat = "4.0";
  rec.m_strKey[0] = "3";
  rec.m_strKey[1] = "2";
  d->m_asuParams.push_back(rec);
  ASSERT_TRUE(d->SaveTrosk());
  const std::string rows =
      "SELECT NUMORDER, IDOBJ, FieldKey, FieldKey1, TypPar, Format FROM ParamASU WHERE NumNode = " + node +
      " AND VidObj = 35 ORDER BY NUMORDER";
  EXPECT_EQ(Query(demotest::Net, rows), (demo::Rows{{"1", std::to_string(id), "3", "2", "2", "4.0"}, {"2", "1", "4", "1", "1", "5.1"}}));
  // Saved again: the same two rows.
  ASSERT_TRUE(d->SaveTrosk());
  EXPECT_EQ(Query(demotest::Net, rows).size(), 2u);
  // This consumer's scheme deleted: the other consumer's window stays.
  const std::string gengen = town + "/city3/gengen.ini";
  char was[16] = "";
  GetPrivateProfileString("GENGEN", "ASUTP", "0", was, sizeof was, gengen.c_str());
  WritePrivateProfileString("GENGEN", "ASUTP", "1", gengen.c_str());
  m_boxes->Clear();
  EXPECT_TRUE(d->DeleteTrosk());
  WritePrivateProfileString("GENGEN", "ASUTP", was, gengen.c_str());
  EXPECT_EQ(Query(demotest::Net, rows), (demo::Rows{{"2", "1", "4", "1", "1", "5.1"}}));
  app->m_bAsuOn = 0;
}

}  // namespace

namespace {

// A background picture chosen from a file lies behind everything, goes into the raster folder under
// the scheme's own name when saved, and its copy goes when it is removed; one chosen elsewhere and
// never saved stays on the disk.
TEST_F(RavletDemoEquipRows, ABackgroundPictureIsCopiedIntoTheRasterFolderAndItsOwnCopyRemoved) {
  app->m_nUse = 1;
  const demo::Rows pictures =
      Query(demotest::Net, "SELECT NUMNODE FROM scrged WHERE VIDOBJGED = 36 AND SXEM = 1 AND VIDOBJ = 3");
  ASSERT_EQ(pictures.size(), 1u);
  // A folder outside the raster folder (the current folder stays the town's).
  const std::string elsewhere = town + "/elsewhere";
  std::filesystem::create_directories(elsewhere);
  const std::string chosen = elsewhere + "/plan.bmp";
  std::filesystem::copy_file(town + "/raster/" + pictures[0][0] + "_1_3.bmp", chosen);
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->FindSubstrate(), nullptr);
  CTrosk* v = ViewOf(d);
  {
    ulm::testing::FileDialogAnswerer files({chosen});
    v->SendMessage(WM_COMMAND, ID_SUBSTRATE_CHOOSE, 0);
    ASSERT_EQ(files.Shown(), 1);
    EXPECT_EQ(files.Titles().at(0), "Необходимо выбрать файл подложки");
  }
  CDrawObj* picture = d->FindSubstrate();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(d->m_objects.front(), picture);
  EXPECT_EQ(std::string(d->m_strSubstrateFile), chosen);
  EXPECT_GT(std::abs(picture->m_rcPos.Width() * picture->m_rcPos.Height()), 0);
  // Hidden and shown again.
  v->SendMessage(WM_COMMAND, ID_SUBSTRATE_SHOW, 0);
  EXPECT_FALSE(d->m_bShowSubstrate);
  v->SendMessage(WM_COMMAND, ID_SUBSTRATE_SHOW, 0);
  EXPECT_TRUE(d->m_bShowSubstrate);
  // Saved: the row of kind 36 and the scheme's own copy "3_1_3.bmp" in the raster folder.
  d->OnFileSave();
  ASSERT_FALSE(d->IsModified());
  const std::string own = town + "/raster/3_1_3.bmp";
  EXPECT_TRUE(std::filesystem::exists(own));
  EXPECT_EQ(std::string(d->m_strSubstrateFile), "raster/3_1_3.bmp");
  EXPECT_EQ(Count(demotest::Net, "SELECT COUNT(*) FROM scrged WHERE NUMNODE = 3 AND SXEM = 1 AND VIDOBJGED = 36"), 1);
  // Removed and the scheme closed unsaved: the stored scheme keeps its picture and its file.
  v->SendMessage(WM_COMMAND, ID_SUBSTRATE_DELETE, 0);
  EXPECT_EQ(d->FindSubstrate(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(own));
  d->SetModifiedFlag(FALSE);
  app->CloseAllDocuments(FALSE);
  ulm::testing::PumpPending();
  d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->FindSubstrate(), nullptr);
  EXPECT_EQ(std::string(d->m_strSubstrateFile), "raster/3_1_3.bmp");
  v = ViewOf(d);
  // Removed and saved: the own copy goes with the row, the file chosen stays.
  v->SendMessage(WM_COMMAND, ID_SUBSTRATE_DELETE, 0);
  EXPECT_TRUE(std::filesystem::exists(own));
  d->OnFileSave();
  EXPECT_FALSE(std::filesystem::exists(own));
  EXPECT_TRUE(std::filesystem::exists(chosen));
  EXPECT_EQ(Count(demotest::Net, "SELECT COUNT(*) FROM scrged WHERE NUMNODE = 3 AND SXEM = 1 AND VIDOBJGED = 36"), 0);
  // Chosen elsewhere and removed, saved or not: the file stays, also when its name ends with the
  // scheme's own picture name.
  const std::string lookalike = elsewhere + "/13_1_3.bmp";
  std::filesystem::copy_file(chosen, lookalike);
  for (const std::string& file : {chosen, lookalike}) {
    {
      ulm::testing::FileDialogAnswerer files({file});
      v->SendMessage(WM_COMMAND, ID_SUBSTRATE_CHOOSE, 0);
    }
    ASSERT_NE(d->FindSubstrate(), nullptr) << file;
    v->SendMessage(WM_COMMAND, ID_SUBSTRATE_DELETE, 0);
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    d->OnFileSave();
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
  }
  // A file that is no picture the readers take (a text, a metafile) adds nothing, and says so.
  m_boxes->Clear();
  for (const char* name : {"/not.bmp", "/plan.wmf"}) {
    const std::string notPicture = elsewhere + name;
    std::ofstream(notPicture) << "text";
    {
      ulm::testing::FileDialogAnswerer files({notPicture});
      v->SendMessage(WM_COMMAND, ID_SUBSTRATE_CHOOSE, 0);
    }
    EXPECT_EQ(d->FindSubstrate(), nullptr) << name;
    ASSERT_EQ(m_boxes->Boxes().size(), 1u) << name;
    EXPECT_EQ(m_boxes->Boxes()[0].text, "Не удалось прочитать рисунок из файла " + notPicture + ".") << name;
    m_boxes->Clear();
  }
  app->CloseAllDocuments(TRUE);
  app->m_nUse = 0;
}

// A scheme type without a raster folder keeps its schemes' pictures in the working folder: the
// save says so and copies it there, and the scheme opened again shows it.
TEST_F(RavletDemoEquipRows, WithoutARasterFolderThePictureIsKeptInTheWorkingFolder) {
  app->m_nUse = 1;
  const demo::Rows pictures =
      Query(demotest::Net, "SELECT NUMNODE FROM scrged WHERE VIDOBJGED = 36 AND SXEM = 1 AND VIDOBJ = 3");
  ASSERT_EQ(pictures.size(), 1u);
  const std::string elsewhere = town + "/elsewhere";
  std::filesystem::create_directories(elsewhere);
  const std::string chosen = elsewhere + "/plan.bmp";
  std::filesystem::copy_file(town + "/raster/" + pictures[0][0] + "_1_3.bmp", chosen);
  ASSERT_TRUE(Db(demotest::City).Execute("UPDATE typtrosk SET RASTERPATH = '' WHERE TYPTROSK = 1"));
  delete app->m_pTypeTrosk;
  app->m_pTypeTrosk = new CTypeTrosk(GetCurDB(3), false);
  app->m_pTypeTrosk->Init();
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  m_boxes->Clear();
  {
    ulm::testing::FileDialogAnswerer files({chosen});
    ViewOf(d)->SendMessage(WM_COMMAND, ID_SUBSTRATE_CHOOSE, 0);
  }
  ASSERT_NE(d->FindSubstrate(), nullptr);
  d->OnFileSave();
  ASSERT_FALSE(d->IsModified());
  EXPECT_TRUE(m_boxes->Shown("Не указан путь к графическим схемам"));
  m_boxes->Clear();
  EXPECT_EQ(std::string(d->m_strSubstrateFile), "3_1_3.bmp");
  EXPECT_TRUE(std::filesystem::exists(town + "/3_1_3.bmp"));
  app->CloseAllDocuments(TRUE);
  CTroskDoc* again = Open(3, 1);
  ASSERT_NE(again, nullptr);
  m_boxes->Clear();
  EXPECT_NE(again->FindSubstrate(), nullptr);
  EXPECT_EQ(std::string(again->m_strSubstrateFile), "3_1_3.bmp");
  app->CloseAllDocuments(TRUE);
  app->m_nUse = 0;
}

// A picture that cannot be copied into the raster folder is told and the scheme stays changed, so
// that closing asks again; the loading finds a scheme's picture only there.
TEST_F(RavletDemoEquipRows, APictureThatCannotReachTheRasterFolderLeavesTheSchemeChanged) {
  app->m_nUse = 1;
  const demo::Rows pictures =
      Query(demotest::Net, "SELECT NUMNODE FROM scrged WHERE VIDOBJGED = 36 AND SXEM = 1 AND VIDOBJ = 3");
  ASSERT_EQ(pictures.size(), 1u);
  const std::string elsewhere = town + "/elsewhere";
  std::filesystem::create_directories(elsewhere);
  const std::string chosen = elsewhere + "/plan.bmp";
  std::filesystem::copy_file(town + "/raster/" + pictures[0][0] + "_1_3.bmp", chosen);
  ASSERT_TRUE(Db(demotest::City).Execute("UPDATE typtrosk SET RASTERPATH = '" + town +
                                         "/no such folder' WHERE TYPTROSK = 1"));
  delete app->m_pTypeTrosk;
  app->m_pTypeTrosk = new CTypeTrosk(GetCurDB(3), false);
  app->m_pTypeTrosk->Init();
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  m_boxes->Clear();
  {
    ulm::testing::FileDialogAnswerer files({chosen});
    ViewOf(d)->SendMessage(WM_COMMAND, ID_SUBSTRATE_CHOOSE, 0);
  }
  ASSERT_NE(d->FindSubstrate(), nullptr);
  d->OnFileSave();
  EXPECT_TRUE(m_boxes->Shown("удалось переместить рисунок"));
  EXPECT_TRUE(d->IsModified());
  EXPECT_EQ(std::string(d->m_strSubstrateFile), chosen);
  m_boxes->Clear();
  d->SetModifiedFlag(FALSE);
  app->CloseAllDocuments(TRUE);
  app->m_nUse = 0;
}

}  // namespace

namespace {

// A pump or regulator bound to the structure counts from its edge's first point when its row's
// input point is that point, else from the second; a symbol off the structure keeps its entry.
TEST_F(RavletDemoEquipRows, TheInputPointMarksWhichEndOfItsEdgeAStructuralPumpCountsFrom) {
  CTroskDoc d;
  CInnerEdge e;
  e.name = "Н-1";
  e.codDisp1 = 1, e.nNode1 = 2, e.codDisp2 = 2, e.nNode2 = 5;
  d.m_innerEdges.push_back(e);
  auto* bound = new CDrawPrimitiv(CRect(0, 0, 0, 0));
  bound->m_strName = "Н-1";
  bound->m_prim.nWhatEq = 10;
  bound->m_bStruct = TRUE;
  d.Add(bound);
  struct Case {
    BYTE cod;
    long node;
    BYTE entry;
  };
  for (const Case& c : {Case{1, 2, 1}, Case{2, 5, 2}, Case{1, 5, 2}}) {
    d.MarkEntry("Н-1", c.cod, c.node);
    EXPECT_EQ(bound->m_prim.nEntry, c.entry) << int(c.cod) << " " << c.node;
  }
  bound->m_bStruct = FALSE;
  bound->m_prim.nEntry = 0;
  d.MarkEntry("Н-1", 1, 2);
  EXPECT_EQ(bound->m_prim.nEntry, 0);
  // Marks read with the states wait for the edges.
  bound->m_bStruct = TRUE;
  d.m_inputPoints.push_back({"Н-1", 2, 5});
  d.MarkInputPoints();
  EXPECT_EQ(bound->m_prim.nEntry, 2);
  d.DeleteContents();
}

}  // namespace

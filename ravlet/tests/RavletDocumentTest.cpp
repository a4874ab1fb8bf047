// The editor's scheme document and view in this process over the demo town: the two stored forms
// give the same texts, the loading rules (text's third point, sizes, points beyond NUMRING, no
// rows, two pictures), the document's menu shown while its window is active, zoom limits and the
// printed page.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoCurBases.h"
#include "RavletDemoDoc.h"
#include "jentrup/Options.h"
#include "ostevan/PrimitivArray.h"
#include "ravlet/InnerStruct.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "res/CommandIds.h"
#include "semvolt/PageSetDlg.h"
#include "system/Profile.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "testing/UiImages.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"
#include "testing/Waits.h"
#include "tolvar/ProfileFunc.h"
#include "trosk/Recordsets.h"
#include "trosk/Viewer.h"

namespace {

TEST_F(RavletDemoDoc, TheXYTextsAndTheOlderTriplesGiveEqualTexts) {
  // The chamber's texts written again in the older form under scheme type 9: their XY empty, the
  // points as triples of scrgedxy.
  auto rows =
      Query(demotest::Net,
            "SELECT IDOBJ, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, XY FROM scrged WHERE NUMNODE = 3 AND "
            "SXEM = 1 AND VIDOBJ = 3 AND VIDOBJGED IN (24, 26) ORDER BY IDOBJ");
  ASSERT_EQ(rows.size(), 8u);
  for (const auto& r : rows) {
    Exec(
        "INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, "
        "NAME, XY) "
        "VALUES (3, 3, " +
        r[0] + ", 9, 0, " + r[1] + ", " + r[2] + ", " + r[3] + ", " + r[4] + ", '" + r[5] + "', '')");
    std::string xy = r[6];
    for (char& c : xy)
      if (c == ';') c = ',';
    if (!xy.empty() && xy.back() == ',') xy.pop_back();
    Exec(
        "INSERT INTO scrgedxy (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, NPOINT, X1, Y1, X2, Y2, X3, Y3) "
        "VALUES (3, 3, " +
        r[0] + ", 9, 0, 0, " + xy + ")");
  }
  auto fromXY = Load(3, 1), older = Load(3, 9);
  const auto a = Texts(*fromXY), b = Texts(*older);
  ASSERT_EQ(a.size(), 8u);
  ASSERT_EQ(b.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->m_strName, b[i]->m_strName);
    EXPECT_EQ(a[i]->GetKind(), b[i]->GetKind());
    EXPECT_EQ(a[i]->m_nIdObj, b[i]->m_nIdObj);
    EXPECT_EQ(a[i]->m_pen.lopnColor, b[i]->m_pen.lopnColor);
    ASSERT_EQ(a[i]->m_points.size(), 9u);
    for (size_t p = 0; p < 9; ++p) {
      // The older form keeps single precision.
      EXPECT_NEAR(a[i]->m_points[p].x, b[i]->m_points[p].x, 1) << a[i]->m_strName << " point " << p;
      EXPECT_NEAR(a[i]->m_points[p].y, b[i]->m_points[p].y, 1) << a[i]->m_strName << " point " << p;
    }
  }
  EXPECT_EQ(fromXY->m_dLeft, older->m_dLeft);
  EXPECT_EQ(fromXY->m_dBottom, older->m_dBottom);
  // Name labels (26) are those with a label number; the free texts are 24.
  EXPECT_EQ(a[0]->GetKind(), 26);
  EXPECT_EQ(a[7]->GetKind(), 24);
}

TEST_F(RavletDemoDoc, TheLoadingRulesGiveTheirHandValues) {
  auto row = [&](int id, int kind, int numfig, int numring, const std::string& name, const std::string& xy) {
    Exec(
        "INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, "
        "NAME, XY) "
        "VALUES (3, 4, " +
        std::to_string(id) + ", 8, 0, " + std::to_string(kind) + ", 1, " + std::to_string(numfig) + ", " +
        std::to_string(numring) + ", '" + name + "', '" + xy + "')");
  };
  // The third point computed across the base line: 1.5 x 20 / 2 characters above point 1.
  row(1, 24, 0, 3, "AB", "400,500,420,500,0,0;");
  // An empty text with its third point missing: no object (and no division by its length).
  row(2, 24, 0, 3, "", "400,520,420,520,0,0;");
  // Points beyond NUMRING: the second group is not read into the text.
  row(3, 24, 0, 3, "CD", "400,540,420,540,420,550;999,999,999,999,999,999;");
  // A free label's kind with a label number is a name label.
  row(4, 24, 3, 3, "EF", "400,560,420,560,420,570;");
  // A text whose base line lies within one scheme unit makes nothing.
  row(5, 24, 0, 3, "GH", "400,580,400.5,580,400.5,590;");
  // No sheet row: 256 by 175.
  auto d = Load(4, 8);
  EXPECT_EQ(d->m_nWidth, 256);
  EXPECT_EQ(d->m_nHeight, 175);
  const auto t = Texts(*d);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0]->m_strName, "AB");
  EXPECT_EQ(t[0]->m_points[5], CPoint(42000, 51500));
  EXPECT_EQ(t[0]->m_nHeight, 15);
  EXPECT_EQ(t[0]->m_nWidth, 20);
  EXPECT_EQ(t[0]->m_nDirection, 0);
  EXPECT_EQ(t[1]->m_strName, "CD");
  EXPECT_EQ(t[1]->m_points[5], CPoint(42000, 55000));
  EXPECT_EQ(t[2]->GetKind(), 26);
  // The extent holds the points of every group read (999 lies beyond the scheme square's 2000? no:
  // within it), the page stays centred on 500.
  EXPECT_EQ(d->m_dPageLeft, 372);
  EXPECT_EQ(d->m_dPageRight, 628);

  // A stored drawing size of 0 keeps 256 by 175 (the fit and the scale would divide by it).
  Exec(
      "INSERT INTO oprino (NUMNODE, COORD, SXEM, VIDOBJ, SIZX, SIZY, NUMORDER) VALUES (4, 2, 8, 3, 0, 0, 0)");
  auto zero = Load(4, 8);
  EXPECT_EQ(zero->m_nWidth, 256);
  EXPECT_EQ(zero->m_nHeight, 175);
  EXPECT_EQ(zero->m_nCoord, 2);
  EXPECT_GT(zero->ChartCoef, 0);
  EXPECT_TRUE(std::isfinite(zero->m_dScale));
  EXPECT_GT(zero->m_dScale, 0);
}

// Rows whose points are damaged or beyond the drawing's range: what is whole is read, the user is
// told which, and the save leaves every such row in the base as it was stored.
TEST_F(RavletDemoDoc, DamagedPointsAreReadAsFarAsWholeToldAndTheirRowsKept) {
  auto row = [&](int id, int kind, int numring, const std::string& xy) {
    Exec("INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, XY) "
         "VALUES (3, 4, " + std::to_string(id) + ", 8, 0, " + std::to_string(kind) + ", 1, 0, " +
         std::to_string(numring) + ", '', '" + xy + "')");
  };
  struct Case {
    int id, kind, numring;
    std::string xy;
    bool made, told;
    int points;  // of a polyline made
  };
  const std::vector<Case> cases = {
      // Blanks after the last group: whole.
      {1, 32, 2, "400,500,420,520,0,0; ", true, false, 0},
      // The last ";" missing: every number is there.
      {2, 21, 3, "400,500,410,510,420,520", true, true, 3},
      // Cut inside the second group: the points whole up to the cut.
      {3, 21, 6, "400,500,410,510,420,520;430,530,44", true, true, 4},
      // A number beyond the drawing's whole hundredths (an int).
      {4, 32, 2, "30000000,500,420,520,0,0;", false, true, 0},
      // Nothing whole.
      {5, 34, 2, "abc", false, true, 0},
      // A rectangle that lacks its second point: no object of half a rectangle.
      {6, 31, 2, "400,500,42", false, true, 0},
      // Blanks alone: no point at all.
      {7, 31, 2, "  ", false, true, 0},
  };
  for (const Case& c : cases) row(c.id, c.kind, c.numring, c.xy);
  const auto stored = [&] {
    return Query(demotest::Net, "SELECT IDOBJ, NUMRING, XY FROM scrged WHERE NUMNODE = 4 AND SXEM = 8 ORDER BY IDOBJ");
  };
  const auto before = stored();
  auto d = Load(4, 8);
  for (const Case& c : cases) {
    CDrawObj* o = d->FindObjectById(c.id);
    EXPECT_EQ(o != nullptr, c.made) << c.xy;
    if (c.points > 0 && o) EXPECT_EQ(dynamic_cast<CDrawPoly*>(o)->m_nPoints, c.points) << c.xy;
  }
  ASSERT_EQ(m_boxes->Boxes().size(), 1u);
  const std::string told = m_boxes->Boxes()[0].text;
  for (const Case& c : cases)
    EXPECT_EQ(told.find(std::to_string(c.id)) != std::string::npos, c.told) << told;
  m_boxes->Clear();
  // New objects never take a kept row's number.
  EXPECT_GE(d->m_nLastIdObj, 7);

  // Saved unchanged: every row as it was, the whole one rewritten in full groups.
  ASSERT_TRUE(d->SaveTrosk());
  auto after = stored();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 1; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]) << before[i][2];
  EXPECT_EQ(after[0][2], "400.000,500.000,420.000,520.000,0.000,0.000;");
  // No row is lost.
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM scrged WHERE NUMNODE = 4 AND SXEM = 8"), 7);

  // A polyline read in part and then changed writes what it now is.
  auto* cut = dynamic_cast<CDrawPoly*>(d->FindObjectById(3));
  ASSERT_NE(cut, nullptr);
  cut->MoveBy(CPoint(100, 0));
  ASSERT_TRUE(d->SaveTrosk());
  after = stored();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[2][1], "4");
  EXPECT_EQ(after[2][2], "401.000,500.000,411.000,510.000,421.000,520.000;431.000,530.000,0.000,0.000,0.000,0.000;");
  for (size_t i : {1u, 3u, 4u, 5u, 6u}) EXPECT_EQ(after[i], before[i]) << before[i][2];
}

// The older form keeps the pipe flag of structural symbols and pipes; a structural symbol read is a
// structure node of the scheme.
TEST_F(RavletDemoDoc, TheOlderFormKeepsTheStructuralPipeFlagsAndNodes) {
  struct Row {
    int id, kind, numring, typeinnode, fcodnode;
    std::string name, triple;
  };
  for (const Row& r : {Row{1, 25, 3, 2, 2, "4", "400, 500, 0, 90, 0, 90"},
                       Row{2, 21, 2, 0, 1, "", "400, 500, 450, 500, 0, 0"},
                       Row{3, 25, 3, 1, 1, "3", "450, 500, 0, 90, 0, 90"}}) {
    Exec("INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, XY, "
         "STRUCT, TYPEINNODE, FCODNODE) VALUES (3, 4, " + std::to_string(r.id) + ", 8, 0, " + std::to_string(r.kind) +
         ", 1, 1, " + std::to_string(r.numring) + ", '" + r.name + "', '', 1, " + std::to_string(r.typeinnode) + ", " +
         std::to_string(r.fcodnode) + ")");
    Exec("INSERT INTO scrgedxy (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, NPOINT, X1, Y1, X2, Y2, X3, Y3) VALUES (3, 4, " +
         std::to_string(r.id) + ", 8, 0, 0, " + r.triple + ")");
  }
  auto d = Load(4, 8);
  auto* inner = dynamic_cast<CDrawPrimitiv*>(d->FindObjectById(1));
  auto* pipe = dynamic_cast<CDrawPoly*>(d->FindObjectById(2));
  auto* outer = dynamic_cast<CDrawPrimitiv*>(d->FindObjectById(3));
  ASSERT_TRUE(inner && pipe && outer);
  EXPECT_EQ(inner->m_prim.nFCodNode, 2);
  EXPECT_EQ(pipe->m_nLineCode, 1);
  EXPECT_EQ(outer->m_prim.nFCodNode, 1);
  // The structure nodes: the inner one by the symbol's number, the outer one by its point number.
  ASSERT_EQ(d->m_structNodes.size(), 2u);
  EXPECT_EQ(d->m_structNodes[0].codDisp, 2);
  EXPECT_EQ(d->m_structNodes[0].number, 1);
  EXPECT_EQ(d->m_structNodes[0].pipe, 2);
  EXPECT_EQ(d->m_structNodes[1].codDisp, 1);
  EXPECT_EQ(d->m_structNodes[1].number, 3);
  EXPECT_EQ(d->m_structNodes[1].symbolId, 3);
  EXPECT_TRUE(d->IsStructNodePlaced(3, 1));
  ASSERT_TRUE(d->SaveTrosk());
  EXPECT_EQ(Query(demotest::Net, "SELECT IDOBJ, FCODNODE FROM scrged WHERE NUMNODE = 4 AND SXEM = 8 ORDER BY IDOBJ"),
            (demo::Rows{{"1", "2"}, {"2", "1"}, {"3", "1"}}));
}

// The older form's triples are read by object and point, however the base keeps them: an object
// whose triples lie apart among another's is made once, with all its points.
TEST_F(RavletDemoDoc, TheOlderFormsTriplesStoredApartMakeEachObjectOnce) {
  for (int id : {1, 2})
    Exec("INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, XY) "
         "VALUES (3, 4, " + std::to_string(id) + ", 8, 0, 21, 1, 0, " + (id == 1 ? "5" : "2") + ", '', '')");
  // The second triple of the first pipe first, then the second pipe, then the first pipe's first.
  for (const char* triple : {"1, 3, 430, 530, 440, 540, 0, 0", "2, 0, 400, 600, 450, 600, 0, 0",
                             "1, 0, 400, 500, 410, 510, 420, 520"})
    Exec(std::string("INSERT INTO scrgedxy (VIDOBJ, NUMNODE, SXEM, NUMORDER, IDOBJ, NPOINT, X1, Y1, X2, Y2, X3, Y3) "
                     "VALUES (3, 4, 8, 0, ") + triple + ")");
  auto d = Load(4, 8);
  std::vector<int> ids;
  for (CDrawObj* o : d->m_objects) ids.push_back(o->m_nIdObj);
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));
  auto* first = dynamic_cast<CDrawPoly*>(d->FindObjectById(1));
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->m_nPoints, 5);
  EXPECT_EQ(first->m_points[0], CPoint(40000, 50000));
  EXPECT_EQ(first->m_points[4], CPoint(44000, 54000));
}

// Rows of the older form that have no triples make no object and survive the save as they were;
// so does a row whose XY text is empty in a scheme read again in the older form.
TEST_F(RavletDemoDoc, OlderFormRowsWithoutTriplesAreKeptBySave) {
  const auto row = [&](int id, const std::string& xy) {
    Exec("INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, XY) "
         "VALUES (3, 4, " + std::to_string(id) + ", 8, 0, 32, 1, 0, 2, 'r" + std::to_string(id) + "', '" + xy + "')");
  };
  row(1, "");
  row(2, "");
  row(3, "400,500,420,520,0,0;");
  Exec("INSERT INTO scrgedxy (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, NPOINT, X1, Y1, X2, Y2, X3, Y3) "
       "VALUES (3, 4, 1, 8, 0, 0, 400, 500, 420, 520, 0, 0)");
  const auto stored = [&] {
    return Query(demotest::Net,
                 "SELECT IDOBJ, VIDOBJGED, NUMRING, NAME, XY FROM scrged WHERE NUMNODE = 4 AND SXEM = 8 AND IDOBJ > 1 "
                 "ORDER BY IDOBJ");
  };
  const auto before = stored();
  auto d = Load(4, 8);
  ASSERT_NE(d->FindObjectById(1), nullptr);
  EXPECT_EQ(d->FindObjectById(2), nullptr);
  EXPECT_EQ(d->FindObjectById(3), nullptr);
  EXPECT_GE(d->m_nLastIdObj, 3);
  ASSERT_TRUE(d->SaveTrosk());
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM scrged WHERE NUMNODE = 4 AND SXEM = 8"), 3);
  EXPECT_EQ(stored(), before);
}

// A scheme whose XY texts give way part of the way is read again in the older form alone: each
// object once, and the extent (so the scale) that of the triples, not widened by the text read
// before (which lies elsewhere).
TEST_F(RavletDemoDoc, ASchemeGivingWayToTheOlderFormIsReadFromItsTriplesAlone) {
  const auto row = [&](int sxem, int id, const std::string& xy) {
    Exec("INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, XY) "
         "VALUES (3, 4, " + std::to_string(id) + ", " + std::to_string(sxem) + ", 0, 32, 1, 0, 2, 'r" +
         std::to_string(id) + "', '" + xy + "')");
    Exec("INSERT INTO scrgedxy (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, NPOINT, X1, Y1, X2, Y2, X3, Y3) "
         "VALUES (3, 4, " + std::to_string(id) + ", " + std::to_string(sxem) + ", 0, 0, 400, 500, 420, 520, 0, 0)");
  };
  row(8, 1, "1500,1700,1520,1720,0,0;");
  row(8, 2, "");
  row(9, 1, "");
  row(9, 2, "");
  auto mixed = Load(4, 8), older = Load(4, 9);
  std::vector<int> ids;
  for (CDrawObj* o : mixed->m_objects) ids.push_back(o->m_nIdObj);
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));
  EXPECT_EQ(mixed->m_dRight, older->m_dRight);
  EXPECT_EQ(mixed->m_dBottom, older->m_dBottom);
  EXPECT_EQ(mixed->m_dScale, older->m_dScale);
}

// Rows that cannot be read (the older form's triples table is gone) are not replaced by the save.
TEST_F(RavletDemoDoc, ASchemeWhoseRowsCouldNotBeReadIsNotSaved) {
  Exec("INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, XY) "
       "VALUES (3, 4, 1, 8, 0, 32, 1, 0, 2, 'r1', '')");
  Exec("DROP TABLE scrgedxy");
  auto d = Load(4, 8);
  EXPECT_TRUE(d->m_objects.empty());
  m_boxes->Clear();
  EXPECT_FALSE(d->SaveTrosk());
  EXPECT_TRUE(m_boxes->Shown("не удалось прочитать полностью"));
  m_boxes->Clear();
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM scrged WHERE NUMNODE = 4 AND SXEM = 8"), 1);
}

TEST_F(RavletDemoDoc, ASchemeWithoutRowsSaysSoAndAPicturePairIsAsked) {
  auto empty = Load(4, 7);
  EXPECT_TRUE(empty->m_objects.empty());
  ASSERT_EQ(m_boxes->Boxes().size(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("Нет схемы"), std::string::npos) << m_boxes->Boxes()[0].text;
  m_boxes->Clear();

  // Background pictures in use, and two pictures of chamber 3 in the type's folder: the question
  // 15581, answered Cancel: no picture; the texts load all the same.
  app->m_nUse = 1;
  ASSERT_TRUE(app->m_pTypeTrosk->GetInfo(1));
  const std::string folder = town + "/" + std::string(app->m_pTypeTrosk->m_RASTERPATH.GetString());
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/3_1_3.bmp") << "x";
  std::ofstream(folder + "/3_1_3.png") << "x";
  m_boxes.reset();  // one answerer at a time
  m_boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDCANCEL);
  auto d = Load(3, 1);
  ASSERT_EQ(m_boxes->Boxes().size(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("два файла"), std::string::npos) << m_boxes->Boxes()[0].text;
  EXPECT_TRUE(d->m_strSubstrateFile.IsEmpty());
  EXPECT_EQ(Texts(*d).size(), 8u);
  m_boxes->Clear();
}

TEST_F(RavletDemoDoc, TheWindowShowsItsDocumentsMenuAndZoomsWithinItsLimits) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetTitle(), "Схема тепловой камеры ТК-0003");
  EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), d->m_hMenu);
  CMenu* bar = CMenu::FromHandle(d->m_hMenu);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetMenuItemCount(), 8u);
  CString text;
  CMenu::FromHandle(::GetSubMenu(d->m_hMenu, 4))->GetMenuString(15394, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "Имя узла");
  // A branch's scheme names its label item after the branch, and its menu is shown while it is
  // active; its window starts with the selection tool, whatever tool the chamber's had.
  ViewOf(d)->SendMessage(WM_COMMAND, ID_TOOL_RECT, 0);
  ASSERT_EQ(CTrosk::s_nToolKind, 2);
  CTroskDoc* branch = Open(1, 4, 0);
  ASSERT_NE(branch, nullptr);
  EXPECT_EQ(CTrosk::s_nToolKind, 0);
  CMenu::FromHandle(::GetSubMenu(branch->m_hMenu, 4))->GetMenuString(15394, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "Имя участка");
  EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), branch->m_hMenu);
  // Opened again: activated, not opened twice.
  EXPECT_EQ(Open(3, 1), d);
  EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), d->m_hMenu);
  ASSERT_EQ(m_boxes->Boxes().size(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "Схема тепловой камеры загружена.");
  m_boxes->Clear();

  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  // The first update took 0.8 of the loaded scale; the commands double it up to 10 and halve it
  // down to 0.25.
  EXPECT_LE(d->m_dScale, 0.8);
  EXPECT_GT(d->m_dScale, 0.5);
  for (int i = 0; i < 6; ++i) v->SendMessage(WM_COMMAND, ID_ZOOM_IN, 0);
  EXPECT_DOUBLE_EQ(d->m_dScale, 10.0);
  EXPECT_DOUBLE_EQ(v->Gloval, d->ChartCoef * 10.0);
  // At 10 the wheel still zooms in and is held at 10.
  ulm::testing::WheelAt(v->GetSafeHwnd(), 50, 50, 120);
  EXPECT_DOUBLE_EQ(d->m_dScale, 10.0);
  for (int i = 0; i < 8; ++i) v->SendMessage(WM_COMMAND, ID_ZOOM_OUT, 0);
  EXPECT_DOUBLE_EQ(d->m_dScale, 0.25);
  ulm::testing::WheelAt(v->GetSafeHwnd(), 50, 50, 120);
  EXPECT_DOUBLE_EQ(d->m_dScale, 0.25 * 1.01);
  // A click zoom (PosCenter 3) beyond the limits is refused: the scale stays.
  v->m_nPosCenter = 3;
  d->m_dScale = 8.0;
  v->SendMessage(WM_COMMAND, ID_ZOOM_IN, 0);
  EXPECT_DOUBLE_EQ(d->m_dScale, 8.0);  // waits for the click
  ulm::testing::ClickAt(v->GetSafeHwnd(), 60, 60);
  EXPECT_DOUBLE_EQ(d->m_dScale, 8.0);
  v->SendMessage(WM_COMMAND, ID_ZOOM_OUT, 0);
  ulm::testing::ClickAt(v->GetSafeHwnd(), 60, 60);
  EXPECT_DOUBLE_EQ(d->m_dScale, 4.0);
}

TEST_F(RavletDemoDoc, TheSchemePrintsOnOnePageWithinItsFrame) {
  ulm::testing::TempFolder out;
  const std::string pdf = out.File("scheme.pdf");
  ulm::testing::ScopedEnvironment printFile("ULM_PRINT_FILE", pdf.c_str());
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  v->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  ulm::testing::PumpPending();
  auto info = ulm::testing::RunProgram("pdfinfo", {pdf});
  ASSERT_EQ(info.exitCode, 0) << info.output;
  const size_t pages = info.output.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info.output;
  EXPECT_EQ(std::atoi(info.output.c_str() + pages + 6), 1) << info.output;
  // The page: the frame in dark red at the margins (15 mm left, 20 mm top), 190 mm wide, and the
  // texts inside it.
  auto page =
      ulm::testing::RunProgram("pdftoppm", {"-r", "72", "-singlefile", "-png", pdf, out.File("page")});
  ASSERT_EQ(page.exitCode, 0) << page.output;
  EXPECT_EQ(ulm::testing::ComparePngWithReference(out.File("page.png"),
                                                  ULM_SOURCE_DIR "/docs/images/ravlet-print-page.png"),
            "");
}

// The preview's frame spans the objects drawn: a figure wider and higher than the drawing's extent
// widens it before the page is laid out (the printed frame would cut the figure off).
TEST_F(RavletDemoDoc, ThePreviewWidensTheExtentToTheObjectsDrawn) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  const CRect wide(int(d->m_dLeft * 100) - 20000, int(std::min(d->m_dTop, d->m_dBottom) * 100) - 20000,
                   int(d->m_dRight * 100) + 20000, int(std::max(d->m_dTop, d->m_dBottom) * 100) + 20000);
  auto* r = new CDrawRect(wide);
  r->m_nIdObj = ++d->m_nLastIdObj;
  d->Add(r);
  v->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
  CPreviewView* preview = CPreviewView::GetActive();
  ASSERT_NE(preview, nullptr);
  EXPECT_DOUBLE_EQ(d->m_dLeft, wide.left / 100.0);
  EXPECT_DOUBLE_EQ(d->m_dRight, wide.right / 100.0);
  EXPECT_DOUBLE_EQ(std::min(d->m_dTop, d->m_dBottom), wide.top / 100.0);
  EXPECT_DOUBLE_EQ(std::max(d->m_dTop, d->m_dBottom), wide.bottom / 100.0);
  preview->Close();
  ulm::testing::PumpUntil([] { return CPreviewView::GetActive() == nullptr; });
  EXPECT_EQ(CPreviewView::GetActive(), nullptr);
}

}  // namespace

namespace {

// Page set-up: the sheet opens on the view's margins with the print height of the page's
// proportions; the margins it gives back go to the application (later views, the settings file),
// accepted or cancelled.
TEST_F(RavletDemoDoc, PageSetUpHandsTheViewsMarginsToTheApplication) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  v->m_margins = CRect(150, 0, 19000, 200);
  ulm::testing::ModalActs acts;
  PAGESETM opened;
  acts.Then<CPageSet>([&](CPageSet& p) {
    opened = *p.m_pCaller;
    p.GetDlgItem(8242)->SetWindowText("25");  // the left margin, in millimetres
    ulm::testing::Click(p.GetDlgItem(IDOK)->GetSafeHwnd());
  });
  v->SendMessage(WM_COMMAND, ID_FILE_PAGE_SETUP, 0);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(opened.LeftMargin, 150);
  EXPECT_EQ(opened.PrintWidth, 19000);
  EXPECT_EQ(opened.TopMargin, 200);
  EXPECT_EQ(opened.PrintHeight,
            int(19000 * (d->m_dPageBottom - d->m_dPageTop) / (d->m_dPageRight - d->m_dPageLeft)));
  EXPECT_EQ(v->m_margins.left, 250);
  EXPECT_EQ(app->m_nLeftMargin, 250);
  EXPECT_EQ(app->m_nPrintWidth, 19000);
  EXPECT_EQ(app->m_nBottomMargin, 200);
  // Cancelled: the view's margins as they are (a width a narrow paper reduced) still go over.
  v->m_margins.right = 15000;
  acts.Then<CPageSet>([&](CPageSet& p) { ulm::testing::Click(p.GetDlgItem(IDCANCEL)->GetSafeHwnd()); });
  v->SendMessage(WM_COMMAND, ID_FILE_PAGE_SETUP, 0);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(app->m_nPrintWidth, 15000);
  EXPECT_EQ(app->m_nLeftMargin, 250);
}

TEST_F(RavletDemoDoc, ClicksSelectMoveRemoveAndUndoWithoutWritingTheBase) {
  const long rowsBefore = Count(demotest::Net, "SELECT count(*) FROM scrged WHERE NUMNODE = 3");
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  CDrawText* title = nullptr;
  for (CDrawObj* o : d->m_objects)
    if (o->m_strName == "ТК-0003") title = dynamic_cast<CDrawText*>(o);
  ASSERT_NE(title, nullptr);
  const int id = title->m_nIdObj;
  const CRect start = title->m_rcPos;
  const size_t objects = d->m_objects.size();
  // The label's middle in the middle of the window.
  CRect client;
  v->GetClientRect(&client);
  const CPoint mid = title->m_points[0];
  const CPoint vp = v->WorldToView(mid.x, mid.y);
  v->ScrollToPosition(CPoint(std::max(0, vp.x - client.Width() / 2),
                             std::max(0, (v->m_nScrollCy - vp.y) - client.Height() / 2)));
  ulm::testing::PumpPending();
  const CPoint at = v->WorldToClient(mid);
  ASSERT_TRUE(client.PtInRect(at)) << at.x << "," << at.y;

  // A still click selects and records nothing; a press with Ctrl copies nothing.
  ulm::testing::ClickAt(v->GetSafeHwnd(), at.x, at.y);
  ASSERT_EQ(v->m_selection.size(), 1u);
  EXPECT_EQ(v->m_selection[0], title);
  EXPECT_TRUE(d->m_undoList.empty());
  ulm::testing::PressAt(v->GetSafeHwnd(), at.x, at.y, MK_LBUTTON, MK_CONTROL);
  ulm::testing::ReleaseAt(v->GetSafeHwnd(), at.x, at.y, MK_LBUTTON, MK_CONTROL);
  EXPECT_EQ(d->m_objects.size(), objects);
  EXPECT_TRUE(d->m_undoList.empty());

  // A drag moves it by the mouse's way in world units, with one undo record.
  ulm::testing::DragWithMouse(v->GetSafeHwnd(), at.x, at.y, at.x + 30, at.y + 10);
  const CRect moved = title->m_rcPos;
  EXPECT_NEAR(moved.left - start.left, 30 * 100 / v->Gloval, 100 / v->Gloval + 1);
  EXPECT_NEAR(moved.top - start.top, -10 * 100 / v->Gloval, 100 / v->Gloval + 1);
  EXPECT_EQ(d->m_undoList.size(), 1u);
  EXPECT_TRUE(d->IsModified());

  // Delete removes it from the scheme only.
  v->SetFocus();
  ulm::testing::PressKey(v->GetSafeHwnd(), VK_DELETE);
  EXPECT_EQ(d->m_objects.size(), objects - 1);
  EXPECT_EQ(d->m_undoList.size(), 2u);
  auto find = [&]() -> CDrawObj* {
    for (CDrawObj* o : d->m_objects)
      if (o->m_nIdObj == id) return o;
    return nullptr;
  };
  EXPECT_EQ(find(), nullptr);

  // Ctrl+Z twice: back where it was moved to, then where it started; Ctrl+Y: moved again. Ctrl is
  // held while the mouse rests on the window (the window learns of it from the mouse's event).
  auto ctrlKey = [&](int key) {
    ulm::testing::MoveTo(v->GetSafeHwnd(), 5, 5, MK_CONTROL);
    ulm::testing::PressKey(v->GetSafeHwnd(), key, false, true);
    ulm::testing::MoveTo(v->GetSafeHwnd(), 6, 6);
  };
  ctrlKey('Z');
  ASSERT_NE(find(), nullptr);
  EXPECT_EQ(find()->m_rcPos, moved);
  ctrlKey('Z');
  ASSERT_NE(find(), nullptr);
  EXPECT_EQ(find()->m_rcPos, start);
  EXPECT_EQ(d->m_objects.size(), objects);
  ctrlKey('Y');
  ASSERT_NE(find(), nullptr);
  EXPECT_EQ(find()->m_rcPos, moved);
  EXPECT_EQ(dynamic_cast<CDrawText*>(find())->m_strName, "ТК-0003");

  // Nothing was written: the scheme's rows are those of before.
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM scrged WHERE NUMNODE = 3"), rowsBefore);
  EXPECT_EQ(Query(demotest::Net, "SELECT XY FROM scrged WHERE NUMNODE = 3 AND SXEM = 1 AND IDOBJ = " +
                                     std::to_string(id))[0][0],
            "430.000,565.000,570.000,565.000,570.000,577.000;");
}

}  // namespace

namespace {

// The label's middle scrolled to the middle of the window; its client point.
CPoint ScrollToLabel(CTrosk* v, const CDrawText* t) {
  CRect client;
  v->GetClientRect(&client);
  const CPoint vp = v->WorldToView(t->m_points[0].x, t->m_points[0].y);
  v->ScrollToPosition(CPoint(std::max(0, vp.x - client.Width() / 2),
                             std::max(0, (v->m_nScrollCy - vp.y) - client.Height() / 2)));
  ulm::testing::PumpPending();
  return v->WorldToClient(t->m_points[0]);
}

TEST_F(RavletDemoDoc, HandlesResizeARubberBandSelectsAndUndoBringsBackTheExactObject) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  CDrawText* title = nullptr;
  for (CDrawObj* o : d->m_objects)
    if (o->m_strName == "ТК-0003") title = dynamic_cast<CDrawText*>(o);
  ASSERT_NE(title, nullptr);
  ASSERT_EQ(title->m_nDirection, 0);
  const int id = title->m_nIdObj;
  auto find = [&]() -> CDrawObj* {
    for (CDrawObj* o : d->m_objects)
      if (o->m_nIdObj == id) return o;
    return nullptr;
  };
  const CPoint at = ScrollToLabel(v, title);
  ulm::testing::ClickAt(v->GetSafeHwnd(), at.x, at.y);
  ASSERT_EQ(v->m_selection.size(), 1u);
  std::unique_ptr<CDrawObj> before(title->Clone(nullptr));

  // A press on a handle released where it was leaves no undo record.
  const CPoint right = v->WorldToClient(title->GetHandle(4));
  EXPECT_EQ(title->HitTestHandle(right, v), 4);
  ulm::testing::ClickAt(v->GetSafeHwnd(), right.x, right.y);
  EXPECT_TRUE(d->m_undoList.empty());
  EXPECT_TRUE(title->SameAs(*before));

  // The right side dragged 40 pixels on: corners 1 and 7 stay, the text stays horizontal and wider,
  // its new corners on whole scheme units; one record of code 8.
  ulm::testing::DragWithMouse(v->GetSafeHwnd(), right.x, right.y, right.x + 40, right.y);
  EXPECT_EQ(title->m_points[1], before->GetHandle(1));
  EXPECT_EQ(title->m_points[7], before->GetHandle(7));
  EXPECT_EQ(title->m_points[1].y, title->m_points[3].y);
  EXPECT_EQ(title->m_points[3].x, title->m_points[5].x);
  EXPECT_EQ(title->m_points[3].x % 100, 0);
  EXPECT_NEAR(title->m_points[3].x - before->GetHandle(3).x, 40 * 100 / v->Gloval, 100 / v->Gloval + 101);
  EXPECT_GT(title->m_nWidth, static_cast<CDrawText*>(before.get())->m_nWidth);
  ASSERT_EQ(d->m_undoList.size(), 1u);
  EXPECT_EQ(d->m_undoList[0]->Code(), 8);
  std::unique_ptr<CDrawObj> resized(title->Clone(nullptr));

  // Undo brings back the object exactly, redo the resized one.
  ASSERT_TRUE(d->Undo());
  ASSERT_NE(find(), nullptr);
  EXPECT_TRUE(find()->SameAs(*before));
  ASSERT_TRUE(d->Redo());
  EXPECT_TRUE(find()->SameAs(*resized));

  // A click on an empty place empties the selection; a rubber band over the label's middle selects
  // it with every object it touches, and only those.
  CRect client;
  v->GetClientRect(&client);
  CPoint empty(5, 5);
  ASSERT_EQ(d->ObjectAt(v->ClientToWorld(empty)), nullptr);
  ulm::testing::ClickAt(v->GetSafeHwnd(), empty.x, empty.y);
  EXPECT_TRUE(v->m_selection.empty());
  ulm::testing::DragWithMouse(v->GetSafeHwnd(), empty.x, empty.y, at.x, at.y);
  EXPECT_NE(std::find(v->m_selection.begin(), v->m_selection.end(), find()), v->m_selection.end());
  const CRect band(v->ClientToWorld(empty), v->ClientToWorld(at));
  for (CDrawObj* o : d->m_objects) {
    const bool selected = std::find(v->m_selection.begin(), v->m_selection.end(), o) != v->m_selection.end();
    EXPECT_EQ(selected, o->Intersects(band)) << o->m_strName.GetString();
  }
  // Shift and a click on a selected object takes it out of the selection.
  const size_t selected = v->m_selection.size();
  ulm::testing::PressAt(v->GetSafeHwnd(), at.x, at.y, MK_LBUTTON, MK_SHIFT);
  ulm::testing::ReleaseAt(v->GetSafeHwnd(), at.x, at.y, MK_LBUTTON, MK_SHIFT);
  EXPECT_EQ(v->m_selection.size(), selected - 1);
  EXPECT_EQ(std::find(v->m_selection.begin(), v->m_selection.end(), find()), v->m_selection.end());
  EXPECT_EQ(d->m_undoList.size(), 1u);  // the still click left nothing
}

TEST_F(RavletDemoDoc, UndoSkipsRecordsOfUnchangedObjectsAndKindsThatAreNotMadeAgain) {
  auto d = Load(3, 1);
  ASSERT_FALSE(d->m_objects.empty());
  const size_t objects = d->m_objects.size();
  CDrawObj* first = d->m_objects[0];
  // A record of code 0: nothing happens, the record goes.
  first->m_nUndoOp = 0;
  d->PushUndo(first);
  EXPECT_FALSE(d->Undo());
  EXPECT_TRUE(d->m_undoList.empty());
  EXPECT_TRUE(d->m_redoList.empty());
  EXPECT_EQ(d->m_objects.size(), objects);

  // A deleted object of a kind that is never made again stays deleted.
  auto* plain = new CDrawObj(CRect(0, 100, 100, 0));
  plain->m_nIdObj = 9001;
  d->Add(plain);
  plain->m_nUndoOp = 2;
  d->PushUndo(plain);
  d->DeleteObject(plain);
  EXPECT_FALSE(d->Undo());
  EXPECT_EQ(d->m_objects.size(), objects);

  // A process-control window deleted comes back as it was, at the back; redo deletes it again.
  auto* asu = new CDrawAsu;
  asu->m_nIdObj = 9002;
  for (CPoint p :
       {CPoint(2000, 1500), CPoint(0, 1000), CPoint(2000, 1000), CPoint(4000, 1000), CPoint(4000, 1500),
        CPoint(4000, 2000), CPoint(2000, 2000), CPoint(0, 2000), CPoint(0, 1500)})
    asu->AddPoint(p);
  asu->m_clrAux = RGB(1, 2, 3);
  d->Add(asu);
  std::unique_ptr<CDrawObj> copy(asu->Clone(nullptr));
  asu->m_nUndoOp = 2;
  d->PushUndo(asu);
  d->DeleteObject(asu);
  ASSERT_TRUE(d->Undo());
  ASSERT_EQ(d->m_objects.size(), objects + 1);
  auto* back = dynamic_cast<CDrawAsu*>(d->m_objects.front());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_nUndoOp, 10);
  EXPECT_TRUE(back->SameAs(*copy));
  ASSERT_TRUE(d->Redo());
  EXPECT_EQ(d->m_objects.size(), objects);
}

// An undone move or resize gives the object back whole: what a copy makes its own (a symbol's
// distance along the branch, its input end and outer connection; a pipe's equipment kind; a
// background picture and its file) is the object's, and a symbol deleted and undone keeps it too.
TEST_F(RavletDemoDoc, AnUndoneChangeGivesTheObjectBackWithTheFieldsACopyMakesItsOwn) {
  auto d = Load(3, 1);
  auto* sym = new CDrawPrimitiv(CRect(1000, 2000, 2000, 1000));
  sym->m_nIdObj = ++d->m_nLastIdObj;
  sym->m_prim.dDistance = 12.5;
  sym->m_prim.nEntry = 2;
  sym->m_nExtNumber = 3;
  auto* pipe = new CDrawPoly(CRect(0, 0, 0, 0));
  pipe->m_nIdObj = ++d->m_nLastIdObj;
  pipe->m_points = {CPoint(0, 0), CPoint(3000, 0)};
  pipe->m_nPoints = 2;
  pipe->m_nWhatEq = 80;
  auto* picture = new CDrawRect(CRect(0, 4000, 4000, 0));
  picture->m_nShape = 5;
  picture->m_nIdObj = ++d->m_nLastIdObj;
  picture->m_strPicture = "/somewhere/3_1_3.bmp";
  for (CDrawObj* o : std::initializer_list<CDrawObj*>{sym, pipe, picture}) {
    d->Add(o);
    o->m_nUndoOp = 9;
    d->PushUndo(o);
    o->MoveBy(CPoint(500, 500));
  }
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(d->Undo());
  EXPECT_EQ(sym->m_rcPos, CRect(1000, 2000, 2000, 1000));
  EXPECT_EQ(sym->m_prim.dDistance, 12.5);
  EXPECT_EQ(sym->m_prim.nEntry, 2);
  EXPECT_EQ(sym->m_nExtNumber, 3);
  EXPECT_EQ(pipe->m_nWhatEq, 80);
  EXPECT_EQ(picture->m_strPicture, "/somewhere/3_1_3.bmp");
  // A still click leaves no record behind for a symbol with those fields.
  sym->m_nUndoOp = 9;
  d->PushUndo(sym);
  const size_t records = d->m_undoList.size();
  d->PruneUnchanged({sym});
  EXPECT_EQ(d->m_undoList.size(), records - 1);
  // Deleted and undone.
  const int id = sym->m_nIdObj;
  sym->m_nUndoOp = 2;
  d->PushUndo(sym);
  d->DeleteObject(sym);
  ASSERT_TRUE(d->Undo());
  auto* back = dynamic_cast<CDrawPrimitiv*>(d->FindObjectById(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_prim.dDistance, 12.5);
  EXPECT_EQ(back->m_prim.nEntry, 2);
  EXPECT_EQ(back->m_nExtNumber, 3);
}

}  // namespace

namespace {

TEST_F(RavletDemoDoc, TheRecentSchemesAreMenuItemsThatOpenTheirSchemes) {
  auto items = [](HMENU bar) {
    std::vector<std::string> out;
    CMenu* menu = CMenu::FromHandle(::GetSubMenu(bar, 0));
    for (int pos = 0; pos < int(menu->GetMenuItemCount()); ++pos) {
      const UINT id = menu->GetMenuItemID(pos);
      if (id < ID_RECENT_FIRST || id > ID_RECENT_LAST) continue;
      CString text;
      menu->GetMenuString(UINT(pos), text, MF_BYPOSITION);
      out.push_back(std::to_string(id - ID_RECENT_FIRST) + " " + text.GetString());
    }
    return out;
  };
  // None yet: the one greyed item.
  app->UpdateRecentMenus();
  ASSERT_EQ(items(frame->m_hMenuDefault).size(), 1u);
  EXPECT_NE(::GetMenuState(frame->m_hMenuDefault, ID_RECENT_FIRST, MF_BYCOMMAND) & MF_GRAYED, 0u);

  CTroskDoc* chamber = Open(3, 1);
  ASSERT_NE(chamber, nullptr);
  app->AddToRecentFileList("Схема тепловой камеры ТК-0003", 0);
  CTroskDoc* branch = Open(1, 4, 0);
  ASSERT_NE(branch, nullptr);
  const CString branchText = "Схема участка " + app->m_pObjName[0];
  app->AddToRecentFileList(branchText, 0);
  const std::vector<std::string> expected = {"0 &1 " + std::string(branchText.GetString()),
                                             "1 &2 Схема тепловой камеры ТК-0003"};
  EXPECT_EQ(items(frame->m_hMenuDefault), expected);
  EXPECT_EQ(items(chamber->m_hMenu), expected);
  EXPECT_EQ(items(branch->m_hMenu), expected);

  // The second item opens the chamber's scheme again once it was closed, and moves it to the top.
  app->CloseAllDocuments(FALSE);
  ulm::testing::PumpPending();
  frame->SendMessage(WM_COMMAND, ID_RECENT_FIRST + 1, 0);
  ulm::testing::PumpPending();
  POSITION pos = app->m_pTemplate->GetFirstDocPosition();
  ASSERT_NE(pos, nullptr);
  auto* reopened = dynamic_cast<CTroskDoc*>(app->m_pTemplate->GetNextDoc(pos));
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->m_nNumNode, 3);
  EXPECT_EQ(reopened->m_nSxem, 1);
  EXPECT_EQ(items(frame->m_hMenuDefault).front(), "0 &1 Схема тепловой камеры ТК-0003");
}

}  // namespace

namespace {

// Runs the name-label dialog with act inside it; the dialog's answer.
INT_PTR RunNameDialog(CNamePropDlg& dlg, std::function<void(CNamePropDlg&)> act) {
  ulm::testing::ModalActs acts;
  acts.Then<CNamePropDlg>(std::move(act));
  return dlg.DoModal();
}

void ClickBox(CDialog& d, int id) {
  d.CheckDlgButton(id, d.IsDlgButtonChecked(id) ? 0 : 1);
  d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(d.GetDlgItem(id)->GetSafeHwnd()));
}

TEST_F(RavletDemoDoc, TheNameLabelDialogListsEveryLabelTypeAndKeepsItsSamples) {
  // More label types of free labels than the 100 the dialog once held.
  std::string values;
  for (int code = 1; code <= 120; ++code)
    values += (code > 1 ? ", " : "") + std::string("(24, ") + std::to_string(code) + ", 'Тип " +
              std::to_string(code) + "', " + std::to_string(code) + ", 0, 1, 0, 0, 0, 255)";
  ASSERT_TRUE(Db(demotest::City)
                  .Execute("INSERT INTO TPNAME (VIDOBJ, TYPNAM, NAMNAM, USEORDER, ICOLTEXT, NUMFONT, "
                           "NUMEXPR, NUMTPNAM, LEVMN, LEVMX) "
                           "VALUES " +
                           values))
      << Db(demotest::City).Error();
  DelAllInfo();
  SetAllInfo(GetCurDB(3), GetCurDB(3));

  // A new label of type 110: every type listed, in the order of use, 110 chosen, the samples 10.
  CNamePropDlg dlg(frame);
  dlg.m_nKind = 24;
  dlg.m_bNew = 1;
  dlg.m_strText = "Камера";
  dlg.m_nNameType = 110;
  size_t listed = 0;
  CString typeName, height;
  const INT_PTR answer = RunNameDialog(dlg, [&](CNamePropDlg& d) {
    listed = size_t(d.m_list.GetCount());
    d.GetDlgItemText(IDC_NAME_TYPE_NAME, typeName);
    d.GetDlgItemText(IDC_NAME_HEIGHT, height);
    // The height typed and set as the type's sample.
    ClickBox(d, IDC_NAME_USE_HEIGHT);
    d.SetDlgItemText(IDC_NAME_HEIGHT, "12");
    ClickBox(d, IDC_NAME_SET_HEIGHT);
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(listed, 120u);
  ASSERT_EQ(dlg.m_codes.size(), 120u);
  EXPECT_EQ(dlg.m_codes.front(), 1);
  EXPECT_EQ(dlg.m_codes.back(), 120);
  EXPECT_EQ(typeName, "Тип 110");
  EXPECT_EQ(height, "10");
  EXPECT_EQ(dlg.m_nHeight, 12);
  EXPECT_EQ(dlg.m_nWidth, 10);
  char stored[32] = "";
  GetPrivateProfileString("Фиксирование высоты надписей", "VidObj24TypeName110", "", stored, sizeof stored,
                          app->m_strIniPath);
  EXPECT_STREQ(stored, "12");

  // A later new label of that type opens with the stored sample; a symbol's name reads the names'
  // samples and cannot be edited.
  CNamePropDlg again(frame);
  again.m_nKind = 24;
  again.m_bNew = 1;
  again.m_nNameType = 110;
  CString caption;
  RunNameDialog(again, [&](CNamePropDlg& d) {
    d.GetWindowText(caption);
    d.SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(again.m_nHeight, 12);
  EXPECT_EQ(caption, "Свойства наименования");
  CNamePropDlg name(frame);
  name.m_nKind = 26;
  name.m_bSymbolName = 1;
  name.m_bNew = 1;
  bool editable = true;
  RunNameDialog(name, [&](CNamePropDlg& d) {
    d.GetWindowText(caption);
    editable = d.GetDlgItem(IDC_NAME_TEXT)->IsWindowEnabled();
    d.SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(caption, "Свойства наименования (имя примитива)");
  EXPECT_FALSE(editable);
  EXPECT_EQ(name.m_nHeight, 10);

  // The fixed type taken for an existing label: its box stays checked, making a fixed type stays
  // barred, and the list shows the fixed type.
  app->m_bUstTypText = 1;
  app->m_nTypText = 110;
  app->m_strNameTypeText = "Тип 110";
  CNamePropDlg existing(frame);
  existing.m_nKind = 24;
  existing.m_nNameType = 3;
  bool taken = false, makeBarred = false;
  int shown = -1;
  RunNameDialog(existing, [&](CNamePropDlg& d) {
    ClickBox(d, IDC_NAME_TAKE_FIXED);
    taken = d.IsDlgButtonChecked(IDC_NAME_TAKE_FIXED) != 0;
    makeBarred = !d.GetDlgItem(IDC_NAME_MAKE_FIXED)->IsWindowEnabled();
    shown = d.m_list.GetCurSel();
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  EXPECT_TRUE(taken);
  EXPECT_TRUE(makeBarred);
  EXPECT_EQ(shown, 109);
  EXPECT_EQ(existing.m_nNameType, 110);
  EXPECT_TRUE(existing.m_bTakeFixed);
}

}  // namespace

namespace {

TEST_F(RavletDemoDoc, ALabelsDialogCancelledAfterARefusedTypeLeavesTheLabelAsItWas) {
  // Name labels with label types of their own, so that a type the library lacks is refused.
  ASSERT_TRUE(Db(demotest::City)
                  .Execute("INSERT INTO TPNAME (VIDOBJ, TYPNAM, NAMNAM, USEORDER, ICOLTEXT, NUMFONT, NUMEXPR, "
                           "NUMTPNAM, LEVMN, LEVMX) VALUES (26, 1, 'Имя 1', 1, 0, 1, 0, 0, 0, 255), "
                           "(26, 2, 'Имя 2', 2, 0, 1, 0, 0, 0, 255)"))
      << Db(demotest::City).Error();
  DelAllInfo();
  SetAllInfo(GetCurDB(3), GetCurDB(3));
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  CDrawText* label = nullptr;
  for (CDrawObj* o : d->m_objects)
    if (auto* t = dynamic_cast<CDrawText*>(o); t && t->GetKind() == 26 && !label) label = t;
  ASSERT_NE(label, nullptr);
  const int code = label->m_nCodObj;
  const size_t undos = d->m_undoList.size();
  // The fixed type of name labels is one the library does not know: taken, refused, cancelled.
  app->m_nTypText1 = 250;
  int shown = 0;
  {
    ulm::testing::ModalActs acts;
    acts.Then<CNamePropDlg>([&](CNamePropDlg& dlg) {
      ++shown;
      dlg.CheckDlgButton(IDC_NAME_TAKE_FIXED, 1);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NAME_TAKE_FIXED, BN_CLICKED), 0);
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    acts.Then<CNamePropDlg>([&](CNamePropDlg& dlg) {
      ++shown;
      dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    v->EditObjectProperties(label);
  }
  app->m_nTypText1 = 0;
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(m_boxes->Shown("Выберите тип наименования"));
  m_boxes->Clear();
  EXPECT_EQ(label->m_nCodObj, code);
  EXPECT_EQ(d->m_undoList.size(), undos);
}

// The dialog of an existing empty text, cancelled, leaves the text and the document as they were.
TEST_F(RavletDemoDoc, AnEmptyTextsDialogCancelledChangesNothing) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  auto* text = new CDrawText(CRect(1000, 2000, 3000, 1000));
  text->m_nIdObj = ++d->m_nLastIdObj;
  d->Add(text);
  d->SetModifiedFlag(FALSE);
  {
    ulm::testing::ModalActs acts;
    acts.Then<CNamePropDlg>([&](CNamePropDlg& dlg) { dlg.SendMessage(WM_COMMAND, IDCANCEL, 0); });
    v->EditObjectProperties(text);
  }
  EXPECT_EQ(text->m_strName, "");
  EXPECT_FALSE(d->IsModified());
}

TEST_F(RavletDemoDoc, TheTextToolPlacesALabelThroughItsDialogAndUndoTakesItBack) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  const size_t objects = d->m_objects.size();
  const CPoint at(40, 40);
  ASSERT_EQ(d->ObjectAt(v->ClientToWorld(at)), nullptr);

  // The command and a click: a label "???" whose dialog asks the text; OK places it.
  v->SendMessage(WM_COMMAND, ID_TOOL_TEXT, 0);
  EXPECT_EQ(CTrosk::s_nToolKind, 9);
  EXPECT_EQ(d->m_strCurText, "???");
  bool isNew = false;
  CString shown;
  {
    ulm::testing::ModalActs acts;
    acts.Then<CNamePropDlg>([&](CNamePropDlg& dlg) {
      isNew = dlg.m_bNew != 0;
      dlg.GetDlgItemText(IDC_NAME_TEXT, shown);
      dlg.SetDlgItemText(IDC_NAME_TEXT, "Новая надпись");
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    ulm::testing::ClickAt(v->GetSafeHwnd(), at.x, at.y);
  }
  EXPECT_TRUE(isNew);
  EXPECT_EQ(shown, "???");
  ASSERT_EQ(d->m_objects.size(), objects + 1);
  auto* label = dynamic_cast<CDrawText*>(d->m_objects.back());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->m_strName, "Новая надпись");
  EXPECT_EQ(label->GetKind(), 24);
  EXPECT_FALSE(label->m_bNew);
  EXPECT_EQ(label->m_nHeight, 10);
  EXPECT_EQ(label->m_nWidth, 10 * 13);
  // Its corner 1 is the click's scheme point.
  const CPoint scheme = v->ClientToScheme(at);
  EXPECT_EQ(label->m_points[1], CPoint(scheme.x * 100, scheme.y * 100));
  EXPECT_EQ(CTrosk::s_nToolKind, 0);
  EXPECT_EQ(d->m_strCurText, "???");
  ASSERT_EQ(d->m_undoList.size(), 1u);
  EXPECT_EQ(d->m_undoList[0]->Code(), 1);

  // A second label cancelled in its dialog leaves nothing behind.
  v->SendMessage(WM_COMMAND, ID_TOOL_TEXT, 0);
  {
    ulm::testing::ModalActs acts;
    acts.Then<CNamePropDlg>([&](CNamePropDlg& dlg) { dlg.SendMessage(WM_COMMAND, IDCANCEL, 0); });
    ulm::testing::ClickAt(v->GetSafeHwnd(), at.x + 200, at.y);
  }
  EXPECT_EQ(d->m_objects.size(), objects + 1);

  // Undo takes the placed label off the scheme, redo brings it back.
  while (!d->m_undoList.empty() && d->m_undoList.back()->IdObj() != label->m_nIdObj) d->Undo();
  const int id = label->m_nIdObj;
  ASSERT_TRUE(d->Undo());
  EXPECT_EQ(d->m_objects.size(), objects);
  ASSERT_TRUE(d->Redo());
  ASSERT_EQ(d->m_objects.size(), objects + 1);
  EXPECT_EQ(d->m_objects.back()->m_nIdObj, id);  // made again on top
  EXPECT_EQ(d->m_objects.back()->m_strName, "Новая надпись");
}

}  // namespace

namespace {

TEST_F(RavletDemoDoc, TheAboutBoxOpensItsLinksAndAnEmailAddressAsMailto) {
  // The desktop's opener stands in as a script that writes what it was given.
  ulm::testing::TempFolder bin;
  const std::string opened = bin.File("opened.txt");
  std::ofstream(bin.File("xdg-open")) << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
  std::filesystem::permissions(bin.File("xdg-open"), std::filesystem::perms::owner_all);
  const std::string path = bin.Path() + ":" + (getenv("PATH") ? getenv("PATH") : "");
  ulm::testing::ScopedEnvironment searchPath("PATH", path.c_str());

  COLORREF before = 0, after = 0, web = 0;
  CString mail;
  ulm::testing::ModalActs acts;
  acts.Then<CAboutDlg>([&](CAboutDlg& d) {
    CAboutLink& link = d.m_links[2];
    mail = link.m_strLink;
    before = link.m_clrText;
    link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    after = link.m_clrText;
    d.m_links[0].SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    web = d.m_links[1].m_clrText;  // not clicked
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  frame->SendMessage(WM_COMMAND, ID_APP_ABOUT, 0);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(before, RGB(0, 0, 255));
  EXPECT_EQ(after, RGB(128, 0, 128));
  EXPECT_EQ(web, RGB(0, 0, 255));
  // Each click starts its own opener: the two may end in either order.
  ASSERT_TRUE(ulm::testing::WaitUntil([&] {
    const std::string text = ulm::testing::ReadTextFile(opened);
    return text.find("https://") != std::string::npos && text.find("mailto:") != std::string::npos;
  }));
  const std::string text = ulm::testing::ReadTextFile(opened);
  EXPECT_NE(text.find("mailto:" + std::string(mail.GetString()) + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("https://ulmavet.example/ravlet\n"), std::string::npos) << text;
}

}  // namespace

namespace {

std::vector<CDrawPrimitiv*> SymbolsOf(const CTroskDoc& d) {
  std::vector<CDrawPrimitiv*> out;
  for (CDrawObj* o : d.m_objects)
    if (auto* p = dynamic_cast<CDrawPrimitiv*>(o)) out.push_back(p);
  return out;
}

TEST_F(RavletDemoDoc, TheChambersValvesLoadAsSymbolsAndWriteBackTheirStoredTriples) {
  auto d = Load(3, 1);
  const auto symbols = SymbolsOf(*d);
  const auto rows =
      Query(demotest::Net,
            "SELECT IDOBJ, NAME, NUMFIG, XY FROM scrged WHERE NUMNODE = 3 AND SXEM = 1 AND VIDOBJ = 3 "
            "AND VIDOBJGED = 25 ORDER BY IDOBJ");
  ASSERT_EQ(rows.size(), 6u);
  ASSERT_EQ(symbols.size(), rows.size());
  const auto neccond = Query(demotest::City, "SELECT NECCOND FROM desequip WHERE WHATEQ = 1");
  ASSERT_EQ(neccond.size(), 1u);
  for (size_t i = 0; i < rows.size(); ++i) {
    CDrawPrimitiv* p = symbols[i];
    EXPECT_EQ(std::to_string(p->m_nIdObj), rows[i][0]);
    EXPECT_EQ(std::string(p->m_strName.GetString()), rows[i][1]);
    EXPECT_EQ(p->GetKind(), 25);
    EXPECT_EQ(p->m_prim.nWhatEq, 1);
    EXPECT_EQ(std::to_string(p->m_prim.nNecCond), neccond[0][0]);
    EXPECT_EQ(p->m_prim.nPoints, 9);
    EXPECT_EQ(p->m_bStored, 1);
    // The stored triple comes back as it was read, to the hundredth of a unit the drawing keeps.
    double xs[3], ys[3];
    ASSERT_EQ(p->GetPoints(xs, ys), 3);
    double stored[6];
    ASSERT_EQ(std::sscanf(rows[i][3].c_str(), "%lf,%lf,%lf,%lf,%lf,%lf;", &stored[0], &stored[1], &stored[2],
                          &stored[3], &stored[4], &stored[5]),
              6);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(xs[k], stored[2 * k], 0.01) << p->m_strName << " point " << k;
      EXPECT_NEAR(ys[k], stored[2 * k + 1], 0.01) << p->m_strName << " point " << k;
    }
    // The position is the outline's rectangle about the centre.
    EXPECT_TRUE(p->m_rcPos.PtInRect(p->GetHandle(0))) << p->m_strName;
  }
}

TEST_F(RavletDemoDoc, TheEquipmentStatesComeFromStateqpAndTheValvesAndInconsistenciesAreNamed) {
  const auto valve =
      Query(demotest::Net,
            "SELECT NEDGE, PERCOPN, NUMROLLV, DIAMV, CODTV FROM valve WHERE NUMNODE = 3 AND NAMOBJ = "
            "'З-1п'");
  ASSERT_EQ(valve.size(), 1u);
  {
    auto d = Load(3, 1);
    d->ReadEquipStates();
    EXPECT_TRUE(m_boxes->Boxes().empty()) << m_boxes->Boxes().front().text;
    ASSERT_EQ(d->m_equipStates.size(), 6u);
    const CEquipState* s = d->FindState("З-1п  ", 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_nState, 1);
    EXPECT_EQ(s->m_nStateRead, 1);
    // The nominal regime of a heat network reads the nominal opening.
    EXPECT_EQ(std::to_string(s->m_nOpen), valve[0][1]);
    EXPECT_EQ(std::to_string(s->m_nEdge), valve[0][0]);
    EXPECT_EQ(std::to_string(s->m_nNumRollV), valve[0][2]);
    EXPECT_DOUBLE_EQ(s->m_dDiam, std::stod(valve[0][3]));
    EXPECT_EQ(std::to_string(s->m_nCodTv), valve[0][4] == "0" ? "14" : valve[0][4]);
    EXPECT_EQ(d->GetEquipState("З-1п", 1), 1);
    EXPECT_EQ(d->GetEquipState("З-1п", 10), 255);
  }
  // A valve closed, one whose row is gone, one of stateqp that no scheme draws, one of the valve
  // table without a state row, and a name with a quote that is compared, not spliced.
  Exec("UPDATE stateqp SET STATEC = 2 WHERE NUMNODE = 3 AND NAMOBJ = 'З-2п'");
  Exec("DELETE FROM stateqp WHERE NUMNODE = 3 AND NAMOBJ = 'З-3о'");
  Exec("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEC) VALUES (3, 3, 1, 'З-9', 1)");
  Exec("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEC) VALUES (3, 3, 1, 'З''7', 1)");
  Exec("INSERT INTO valve (NUMNODE, NAMOBJ, NEDGE, VIDOBJ) VALUES (3, 'З-8', 99901, 3)");
  // A switch keeps its row in the valve table too: its record takes that row's turns.
  Exec("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEC) VALUES (3, 3, 80, 'П-1', 1)");
  Exec("INSERT INTO valve (NUMNODE, NAMOBJ, NEDGE, VIDOBJ, FROLLV, PERCOPN, NUMROLLV) VALUES (3, 'П-1', 99902, 3, 1, 1, 37)");
  auto d = Load(3, 1);
  d->ReadEquipStates();
  std::vector<std::string> texts;
  for (const auto& b : m_boxes->Boxes()) texts.push_back(b.text);
  m_boxes->Clear();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Нет в Stateqp <З-3о>  Whateq=1\n");
  EXPECT_EQ(texts[1], "Нет в Stateqp  NamObj <З-8>\n");
  EXPECT_NE(texts[2].find("На схеме отсутствуют задвижки: "), std::string::npos) << texts[2];
  EXPECT_NE(texts[2].find(" З-9"), std::string::npos) << texts[2];
  EXPECT_NE(texts[2].find(" З'7"), std::string::npos) << texts[2];
  EXPECT_EQ(texts[2].find("З-1"), std::string::npos) << texts[2];
  EXPECT_EQ(d->GetEquipState("З-2п", 1), 2);
  const CEquipState* sw = d->FindState("П-1", 80);
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ(sw->m_nNumRollV, 37);
  EXPECT_EQ(sw->m_nOpen, 1);
  EXPECT_EQ(sw->m_nEdge, 99902);
  // The symbol without a row gets a default record (shown 0, read as unknown), which its valve
  // row then completes.
  const CEquipState* missing = d->FindState("З-3о", 1);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->m_nState, 0);
  EXPECT_EQ(missing->m_nStateRead, 255);
  EXPECT_EQ(std::to_string(missing->m_nNumRollV), valve[0][2]);
  // A valve drawn on another scheme of the chamber is not named.
  BOOL here = FALSE, elsewhere = FALSE;
  d->IsSymbolStored("З-1п", here, elsewhere);
  EXPECT_TRUE(here);
  EXPECT_FALSE(elsewhere);
  d->IsSymbolStored("З'7", here, elsewhere);
  EXPECT_FALSE(here || elsewhere);
  // Nothing was written.
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM stateqp WHERE NUMNODE = 3"), 8);
}

TEST_F(RavletDemoDoc, AClosedValveIsDrawnInItsStatesColour) {
  // The chamber's window, then the same with the first supply valve closed: the pixels of its
  // symbol take the state's colour (eqstate 1/2).
  const auto colour = Query(demotest::City, "SELECT COLOR FROM eqstate WHERE NECCOND = 1 AND STATE = 2");
  ASSERT_EQ(colour.size(), 1u);
  const COLORREF closed = COLORREF(std::stol(colour[0][0]));
  auto countColour = [&](CTroskDoc* d) {
    CTrosk* v = ViewOf(d);
    v->Invalidate();
    v->UpdateWindow();
    ulm::testing::PumpPending();
    int w = 0, h = 0;
    const std::vector<COLORREF> pixels = ulm::testing::GrabClientPixels(v->GetSafeHwnd(), &w, &h);
    return std::count(pixels.begin(), pixels.end(), closed);
  };
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  const int before = countColour(d);
  CEquipState* s = d->FindState("З-1п", 1);
  ASSERT_NE(s, nullptr);
  s->m_nState = 2;
  const int after = countColour(d);
  EXPECT_GT(after, before);
}

}  // namespace

namespace {

TEST_F(RavletDemoDoc, TheSymbolToolPlacesAValveWhoseDialogChecksItsNameAndSetsItsState) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  const size_t objects = d->m_objects.size();
  const CPoint at(40, 300);
  ASSERT_EQ(d->ObjectAt(v->ClientToWorld(at)), nullptr);
  v->SendMessage(WM_COMMAND, ID_TOOL_PRIMITIV, 0);
  EXPECT_EQ(CTrosk::s_nToolKind, 11);
  std::vector<std::string> refusals;
  CString caption;
  int states = 0;
  {
    ulm::testing::ModalActs acts;
    acts.Then<CPrimitivParamDlg>([&](CPrimitivParamDlg& dlg) {
      dlg.GetWindowText(caption);
      auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_PRIM_STATE));
      states = combo->GetCount();
      // The demo has no line types for symbols: the dialog says so.
      for (const auto& b : m_boxes->Boxes()) refusals.push_back(b.text);
      m_boxes->Clear();
      // No turns, a name of the scheme, one with a quote, none: each refused, the dialog stays.
      for (const char* name : {"З-9", "З-1п", "З\"9", ""}) {
        dlg.SetDlgItemText(IDC_PRIM_NAME, name);
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        for (const auto& b : m_boxes->Boxes()) refusals.push_back(b.text);
        m_boxes->Clear();
        dlg.SetDlgItemText(IDC_PRIM_MAX_TURNS, "10");
        dlg.SetDlgItemText(IDC_PRIM_OPENING, "4");
      }
      dlg.SetDlgItemText(IDC_PRIM_NAME, "З-9");
      for (int i = 0; i < combo->GetCount(); ++i)
        if (combo->GetItemData(i) == 2) combo->SetCurSel(i);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRIM_STATE, CBN_SELCHANGE), LPARAM(combo->GetSafeHwnd()));
      dlg.SetDlgItemText(IDC_PRIM_MAX_TURNS, "10");
      dlg.SetDlgItemText(IDC_PRIM_OPENING, "4");
      dlg.CheckDlgButton(IDC_PRIM_INSERT_NAME, 0);
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    ulm::testing::ClickAt(v->GetSafeHwnd(), at.x, at.y);
  }
  EXPECT_EQ(caption, "Параметры примитива");
  EXPECT_EQ(states, 3);  // the valve's states with a name in eqstate
  ASSERT_EQ(refusals.size(), 5u);
  EXPECT_EQ(refusals[0], "Отсутствует информация о линиях для примитивов.");
  EXPECT_EQ(refusals[1], "  Необходимо ввести максимальное число оборотов.");
  EXPECT_EQ(refusals[2], "Необходимо ввести имя, отличное от существующего.");
  EXPECT_EQ(refusals[3], "Имя не должно содержать символов:\n апостроф или кавычка");
  EXPECT_EQ(refusals[4], "Необходимо ввести имя.");
  ASSERT_EQ(d->m_objects.size(), objects + 1);
  auto* sym = dynamic_cast<CDrawPrimitiv*>(d->m_objects.back());
  ASSERT_NE(sym, nullptr);
  EXPECT_EQ(sym->m_strName, "З-9");
  EXPECT_FALSE(sym->m_bNew);
  EXPECT_EQ(sym->m_bStored, 0);
  EXPECT_EQ(sym->m_prim.nWhatEq, 1);
  EXPECT_EQ(sym->m_prim.nCoefX, 60);
  EXPECT_EQ(sym->m_prim.nPoints, 9);
  const CPoint scheme = v->ClientToScheme(at);
  EXPECT_EQ(sym->GetHandle(0), CPoint(scheme.x * 100, scheme.y * 100));
  // Its state record: the chosen state, read as unknown, the opening and turns typed.
  const CEquipState* s = d->FindState("З-9", 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_nState, 2);
  EXPECT_EQ(s->m_nOpen, 4);
  EXPECT_EQ(s->m_nNumRollV, 10);
  EXPECT_EQ(s->m_nCodTv, 14);
  // The refused names left no record of their own (a record renamed by a refused OK follows the
  // name that is finally taken).
  EXPECT_EQ(d->FindState("З\"9", 1), nullptr);
  EXPECT_EQ(d->m_equipStates.size(), 7u);
  EXPECT_EQ(CTrosk::s_nToolKind, 0);
  ASSERT_FALSE(d->m_undoList.empty());
  EXPECT_EQ(d->m_undoList.back()->Code(), 1);

  // A second symbol cancelled in its dialog leaves nothing behind.
  v->SendMessage(WM_COMMAND, ID_TOOL_PRIMITIV, 0);
  {
    ulm::testing::ModalActs acts;
    acts.Then<CPrimitivParamDlg>([&](CPrimitivParamDlg& dlg) {
      m_boxes->Clear();
      dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    ulm::testing::ClickAt(v->GetSafeHwnd(), at.x + 60, at.y);
  }
  EXPECT_EQ(d->m_objects.size(), objects + 1);
  // Undo takes the placed valve off the scheme.
  ASSERT_TRUE(d->Undo());
  EXPECT_EQ(d->m_objects.size(), objects);
}

// A pump of the structure chooses its entry between the two nodes of the pipe that carries its name:
// the dialog names them by that pipe's binding (an outer node by the network node its connection
// leads to, else by its number).
TEST_F(RavletDemoDoc, APumpsEntryChoiceNamesTheNodesOfItsPipe) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  CDrawPrimitiv* pump = d->NewSymbol(4000, 3000, d->ValveSymbol(), 60, v);
  ASSERT_NE(pump, nullptr);
  pump->m_prim.nWhatEq = 10;
  pump->m_bStruct = TRUE;
  pump->m_bNew = FALSE;
  pump->m_strName = "Н-1";
  auto* pipe = new CDrawPoly(CRect(0, 0, 0, 0));
  pipe->m_nIdObj = ++d->m_nLastIdObj;
  pipe->m_bOpen = 1;
  pipe->m_bStruct = TRUE;
  pipe->m_strName = "Н-1 ";
  d->Add(pipe);
  pipe->AddPoint(CPoint(2000, 3000), v);
  pipe->AddPoint(CPoint(6000, 3000), v);
  CNodeExtItem ext;
  ext.name = "У4", ext.nodExt = 2;
  d->m_nodeExts = {ext};
  CInnerEdge bound;
  bound.nNode1 = 2, bound.codDisp1 = 1, bound.nNode2 = 5, bound.codDisp2 = 2;
  bound.idObj = pipe->m_nIdObj;
  bound.name = "Н-1";
  d->m_innerEdges.push_back(bound);
  struct Case {
    long node1;
    const char* first;
    const char* second;
  };
  for (const Case& c : {Case{2, "У4", "внутренний 5"}, Case{3, "внешний 3", "внутренний 5"}}) {
    d->m_innerEdges.back().nNode1 = c.node1;
    CString shown1, shown2;
    {
      ulm::testing::ModalActs acts;
      acts.Then<CPrimitivParamDlg>([&](CPrimitivParamDlg& dlg) {
        dlg.GetDlgItemText(IDC_PRIM_ENTRY_NODE1, shown1);
        dlg.GetDlgItemText(IDC_PRIM_ENTRY_NODE2, shown2);
        m_boxes->Clear();  // the demo has no line types for symbols: the dialog says so
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
      });
      pump->OnEditProperties(v);
    }
    EXPECT_EQ(shown1, c.first) << c.node1;
    EXPECT_EQ(shown2, c.second) << c.node1;
  }
}

// A renamed symbol renames its own name label, the one placed for its figure, not the first label
// of the old name (another symbol's, of another figure).
TEST_F(RavletDemoDoc, ARenamedSymbolRenamesItsOwnNameLabel) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  const int valve = d->ValveSymbol();
  ASSERT_GT(valve, 0);
  CDrawPrimitiv* sym = d->NewSymbol(4000, 3000, valve, 60, v);
  ASSERT_NE(sym, nullptr);
  sym->m_strName = "Н-5";
  sym->m_bNew = FALSE;
  const auto label = [&](int numfig) {
    auto* t = new CDrawText(CRect(1000, 2000, 3000, 1000));
    t->m_nIdObj = ++d->m_nLastIdObj;
    t->m_strName = "Н-5";
    t->m_nNumFig = numfig;
    d->Add(t);
    return t;
  };
  CDrawText* others = label(valve + 1);  // first in the drawing order
  CDrawText* own = label(valve);
  {
    ulm::testing::ModalActs acts;
    acts.Then<CPrimitivParamDlg>([&](CPrimitivParamDlg& dlg) {
      m_boxes->Clear();
      dlg.SetDlgItemText(IDC_PRIM_NAME, "Н-6");
      dlg.SetDlgItemText(IDC_PRIM_MAX_TURNS, "10");
      dlg.SetDlgItemText(IDC_PRIM_OPENING, "4");
      dlg.CheckDlgButton(IDC_PRIM_INSERT_NAME, 0);
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
      if (!m_boxes->Boxes().empty()) dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_TRUE(sym->OnEditProperties(v));
  }
  EXPECT_EQ(sym->m_strName, "Н-6");
  EXPECT_EQ(own->m_strName, "Н-6");
  EXPECT_EQ(others->m_strName, "Н-5");
}

// A valve is one row of the node's valve table whichever scheme type shows it: a name that the same
// valve symbol carries on a scheme of another type of the node is refused with 32857 and the
// dialog stays; the scheme then saves one valve row of the name it was given.
TEST_F(RavletDemoDoc, AValvesNameShownOnAnotherSchemeTypeOfTheNodeIsRefused) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  const int valve = d->ValveSymbol();
  ASSERT_GT(valve, 0);
  const std::string fig = std::to_string(valve);
  ASSERT_TRUE(Db(demotest::City).Execute(
      "INSERT INTO EQUIPUSN (VIDOBJ, CODEQUIP, CODTPEQUIP, TYPTROSK) SELECT 3, CODEQUIP, CODTPEQUIP, 2 FROM EQUIP "
      "WHERE NUMFIG = " + fig + " AND NOT EXISTS (SELECT 1 FROM EQUIPUSN u WHERE u.CODEQUIP = EQUIP.CODEQUIP AND "
      "u.CODTPEQUIP = EQUIP.CODTPEQUIP AND u.TYPTROSK = 2 AND u.VIDOBJ = 3)"))
      << Db(demotest::City).Error();
  Exec("INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, NUMFIG, NAME, TYPEINNODE) "
       "VALUES (3, 3, 902, 2, 0, 25, " + fig + ", 'З-77', 0)");
  CDrawPrimitiv* sym = d->NewSymbol(4000, 3000, valve, 60, v);
  ASSERT_NE(sym, nullptr);
  ASSERT_EQ(sym->m_prim.nWhatEq, 1);
  std::vector<std::string> told;
  {
    ulm::testing::ModalActs acts;
    acts.Then<CPrimitivParamDlg>([&](CPrimitivParamDlg& dlg) {
      m_boxes->Clear();
      for (const char* name : {"З-77", "З-78"}) {
        dlg.SetDlgItemText(IDC_PRIM_NAME, name);
        dlg.SetDlgItemText(IDC_PRIM_MAX_TURNS, "10");
        dlg.SetDlgItemText(IDC_PRIM_OPENING, "4");
        dlg.CheckDlgButton(IDC_PRIM_INSERT_NAME, 0);
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        const bool refused = !m_boxes->Boxes().empty();
        for (const auto& b : m_boxes->Boxes()) told.push_back(b.text);
        m_boxes->Clear();
        // A refusal of the last name keeps the dialog: it is closed so that the test fails instead of waiting.
        if (refused && CString(name) == "З-78") dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
      }
    });
    EXPECT_TRUE(sym->OnEditProperties(v));
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0],
            "Выбранное наименование оборудования уже \n используется в другом типе схем.\n Необходимо ввести другое имя.");
  EXPECT_EQ(sym->m_strName, "З-78");
}


}  // namespace

namespace {

TEST_F(RavletDemoDoc, EveryKindOfTheChamberLoadsAndGivesBackItsStoredPoints) {
  auto d = Load(3, 1);
  const auto rows =
      Query(demotest::Net,
            "SELECT IDOBJ, VIDOBJGED, NUMRING, XY FROM scrged WHERE NUMNODE = 3 AND SXEM = 1 AND "
            "VIDOBJ = 3 ORDER BY IDOBJ");
  ASSERT_EQ(rows.size(), d->m_objects.size());
  for (const auto& row : rows) {
    const int id = std::stoi(row[0]), kind = std::stoi(row[1]), numring = std::stoi(row[2]);
    CDrawObj* o = nullptr;
    for (CDrawObj* x : d->m_objects)
      if (x->m_nIdObj == id) o = x;
    ASSERT_NE(o, nullptr) << id;
    EXPECT_EQ(o->GetKind(), kind) << id;
    EXPECT_EQ(o->m_bStored, 1) << id;
    std::vector<double> stored;
    for (const char* at = row[3].c_str(); *at;) {
      char* end = nullptr;
      stored.push_back(std::strtod(at, &end));
      at = *end ? end + 1 : end;
    }
    double xs[64], ys[64];
    const int n = o->GetPoints(xs, ys);
    ASSERT_EQ(n, numring) << id;
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(xs[k], stored[size_t(2 * k)], 0.01) << id << " point " << k;
      EXPECT_NEAR(ys[k], stored[size_t(2 * k + 1)], 0.01) << id << " point " << k;
    }
  }
}

}  // namespace

#include "DemoSqlite.h"

namespace {

class RavletDemoSave : public RavletDemoDoc {
 protected:
  demo::Rows Scheme() {
    return Query(
        demotest::Net,
        "SELECT IDOBJ, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, XY, STRUCT, FCODNODE, TYPEINNODE, DISTANCE, "
        "NBRANCH, NUMORDER FROM scrged WHERE NUMNODE = 3 AND SXEM = 1 AND VIDOBJ = 3 ORDER BY IDOBJ");
  }
  demo::Rows Others() {
    demo::Rows all =
        Query(demotest::Net,
              "SELECT NAMOBJ, WHATEQ, STATEC, STATEN, IDMEAS, WHATPW FROM stateqp WHERE NUMNODE = 3 "
              "ORDER BY NAMOBJ");
    for (auto& r : Query(demotest::Net,
                         "SELECT NAMOBJ, NEDGE, FROLLV, INPUT FROM valve WHERE NUMNODE = 3 ORDER BY "
                         "NEDGE"))
      all.push_back(r);
    for (auto& r : Query(demotest::Net, "SELECT COORD, SIZX, SIZY FROM oprino WHERE NUMNODE = 3"))
      all.push_back(r);
    return all;
  }
  void PlaceValve(CTroskDoc* d, CPoint at, const char* name) {
    CTrosk* v = ViewOf(d);
    v->SendMessage(WM_COMMAND, ID_TOOL_PRIMITIV, 0);
    ulm::testing::ModalActs acts;
    acts.Then<CPrimitivParamDlg>([&](CPrimitivParamDlg& dlg) {
      m_boxes->Clear();
      dlg.SetDlgItemText(IDC_PRIM_NAME, name);
      dlg.SetDlgItemText(IDC_PRIM_MAX_TURNS, "10");
      dlg.CheckDlgButton(IDC_PRIM_INSERT_NAME, 0);
      auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_PRIM_STATE));
      for (int i = 0; i < combo->GetCount(); ++i)
        if (combo->GetItemData(i) == 3) combo->SetCurSel(i);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRIM_STATE, CBN_SELCHANGE), LPARAM(combo->GetSafeHwnd()));
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    ulm::testing::ClickAt(v->GetSafeHwnd(), at.x, at.y);
  }
};

TEST_F(RavletDemoSave, AnUnchangedSchemeSavesAsItWasAndAPlacedValveIsWrittenWithItsState) {
  // The scheme draws every valve of the node: its sheet row holds the agreed mark.
  Exec("UPDATE oprino SET COORD = 2 WHERE NUMNODE = 3 AND SXEM = 1 AND VIDOBJ = 3");
  const demo::Rows scheme = Scheme(), others = Others();
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->SaveTrosk());
  EXPECT_TRUE(m_boxes->Boxes().empty()) << m_boxes->Boxes().front().text;
  EXPECT_EQ(Scheme(), scheme);
  EXPECT_EQ(Others(), others);
  // Every object's points also as triples: a group of three points a row (the outline's five
  // points and the arc's four take two rows).
  EXPECT_EQ(
      Count(demotest::Net, "SELECT count(*) FROM scrgedxy WHERE NUMNODE = 3 AND SXEM = 1 AND VIDOBJ = 3"),
      23);
  const auto arc = Query(demotest::Net,
                         "SELECT X1, Y1, X2, Y2, X3, Y3 FROM scrgedxy WHERE NUMNODE = 3 AND SXEM = 1 "
                         "AND IDOBJ = 20 ORDER BY NPOINT");
  const std::vector<std::vector<double>> arcWanted = {{455, 444, 485, 470, 485, 457}, {455, 457, 0, 0, 0, 0}};
  ASSERT_EQ(arc.size(), 2u);
  for (size_t r = 0; r < 2; ++r)
    for (size_t c = 0; c < 6; ++c) EXPECT_DOUBLE_EQ(std::stod(arc[r][c]), arcWanted[r][c]) << r << "," << c;

  // A valve placed by a click and saved: its row, its state with the next measurement number.
  const long maxMeas = Count(demotest::Net, "SELECT MAX(IDMEAS) FROM stateqp");
  PlaceValve(d, CPoint(40, 300), "З-9");
  ASSERT_EQ(d->m_objects.size(), 22u);
  ASSERT_TRUE(d->SaveTrosk());
  const auto row =
      Query(demotest::Net,
            "SELECT IDOBJ, VIDOBJGED, NUMFIG, NUMRING, NAME, XY FROM scrged WHERE NUMNODE = 3 AND SXEM = 1 "
            "AND VIDOBJ = 3 AND IDOBJ = 22");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][1], "25");
  EXPECT_EQ(row[0][3], "3");
  EXPECT_EQ(row[0][4], "З-9");
  const CPoint centre = d->m_objects.back()->GetHandle(0);
  CString xy;
  xy.Format("%.3f,%.3f,0.000,30.000,0.000,30.000;", centre.x / 100.0, centre.y / 100.0);
  EXPECT_EQ(row[0][5], std::string(xy.GetString()));
  EXPECT_EQ(Query(demotest::Net,
                  "SELECT WHATEQ, STATEC, STATEN, WHATPW, IDMEAS, VIDOBJ FROM stateqp WHERE NUMNODE = 3 "
                  "AND NAMOBJ = 'З-9'"),
            (demo::Rows{{"1", "3", "3", "1", std::to_string(maxMeas + 1), "3"}}));
  // Opened again, the scheme is the one saved.
  app->CloseAllDocuments(TRUE);
  auto again = Load(3, 1);
  again->ReadEquipStates();
  m_boxes->Clear();
  ASSERT_EQ(again->m_objects.size(), 22u);
  EXPECT_EQ(again->m_objects.back()->m_strName, "З-9");
  EXPECT_EQ(again->GetEquipState("З-9", 1), 3);
}

TEST_F(RavletDemoSave, ARenamedValveRenamesItsRowsAndAFailedSaveLeavesEveryTableAsItWas) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  // A name with a quote in it goes in as a value.
  CEquipState* s = d->FindState("З-2п", 1);
  ASSERT_NE(s, nullptr);
  s->m_strNamObj = "З-2п'Н";
  s->m_nState = 2;
  d->FindSymbol("З-2п", 1)->m_strName = "З-2п'Н";
  ASSERT_TRUE(d->SaveTrosk());
  // The valves' rows are not written with a quote in a symbol's name (the state's rename is).
  EXPECT_TRUE(m_boxes->Shown("содержит символы апостроф или кавычка"));
  EXPECT_TRUE(m_boxes->Shown("Не была произведена запись состояний оборудования."));
  m_boxes->Clear();
  EXPECT_EQ(
      Query(demotest::Net, "SELECT STATEC, STATEN FROM stateqp WHERE NUMNODE = 3 AND NAMOBJ = 'З-2п''Н'"),
      (demo::Rows{{"2", "2"}}));
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM valve WHERE NUMNODE = 3 AND NAMOBJ = 'З-2п''Н'"), 1);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM valve WHERE NUMNODE = 3 AND NAMOBJ = 'З-2п'"), 0);
  EXPECT_EQ(s->m_strNamObjOld, "З-2п'Н");

  // A row the base refuses in the middle of the save: every table as before, a message, the
  // scheme still modified.
  const demo::Rows scheme = Scheme(), others = Others();
  const long triples = Count(demotest::Net, "SELECT count(*) FROM scrgedxy WHERE NUMNODE = 3");
  demotest::RefuseWrites(town + "/network.mdb", "scrged", "INSERT", "NEW.IDOBJ = 15");
  d->FindState("З-1п", 1)->m_nState = 2;
  d->FindState("З-3о", 1)->m_strNamObj = "З-3о-Н";
  d->m_objects.front()->MoveBy(CPoint(500, 0));
  d->SetModifiedFlag();
  d->OnFileSave();
  std::vector<std::string> texts;
  for (const auto& b : m_boxes->Boxes()) texts.push_back(b.text);
  m_boxes->Clear();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "Схема не записана: изменения базы отменены.");
  EXPECT_TRUE(d->IsModified());
  EXPECT_EQ(Scheme(), scheme);
  EXPECT_EQ(Others(), others);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM scrgedxy WHERE NUMNODE = 3"), triples);
  EXPECT_EQ(d->FindState("З-3о-Н", 1)->m_strNamObjOld, "З-3о");
  // Writes allowed again, the same save goes through.
  demotest::AllowWrites(town + "/network.mdb", "scrged");
  d->OnFileSave();
  EXPECT_FALSE(d->IsModified());
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM valve WHERE NUMNODE = 3 AND NAMOBJ = 'З-3о-Н'"), 1);
  // Its symbol still has the old name: the renamed valve is named as missing from the drawing.
  EXPECT_TRUE(m_boxes->Shown("З-3о-Н"));
  m_boxes->Clear();
}

}  // namespace

namespace {

TEST_F(RavletDemoSave, EachSaveWritesTheAgreementMarkItFinds) {
  const auto mark = [this] {
    return Query(demotest::Net, "SELECT COORD FROM oprino WHERE NUMNODE = 3 AND SXEM = 1 AND VIDOBJ = 3");
  };
  // Marked to be agreed again (as the passports mark it): every valve is drawn, so the save agrees.
  Exec("UPDATE oprino SET COORD = 1 WHERE NUMNODE = 3 AND SXEM = 1 AND VIDOBJ = 3");
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->SaveTrosk());
  EXPECT_EQ(mark(), (demo::Rows{{"2"}}));
  EXPECT_EQ(d->m_nCoord, 2);
  // A passported valve taken off the drawing: the scheme no longer agrees.
  Exec("UPDATE valve SET INPUT = 1 WHERE NUMNODE = 3 AND NAMOBJ = 'З-1п'");
  d->DeleteObject(d->FindSymbol("З-1п", 1));
  m_boxes->Clear();
  ASSERT_TRUE(d->SaveTrosk());
  EXPECT_TRUE(m_boxes->Shown("З-1п"));
  m_boxes->Clear();
  EXPECT_EQ(mark(), (demo::Rows{{"1"}}));
  EXPECT_EQ(d->m_nCoord, 1);
}

TEST_F(RavletDemoSave, ANameLabelKeepsItsTypeAndRepeatedInnerNodeNamesAreSaid) {
  // The name label of an inner node, as the structure stores it.
  Exec("INSERT INTO scrged (NUMNODE, VIDOBJ, SXEM, NUMORDER, IDOBJ, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, "
       "XY, STRUCT, TYPEINNODE) VALUES (3, 3, 1, 0, 50, 26, 0, 9, 3, '1', "
       "'400.000,400.000,420.000,410.000,400.000,410.000;', 0, 2)");
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CDrawObj* label = d->FindObjectById(50);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->m_nTypeInNode, 2);
  // Two inner nodes of one name: said, and the save goes on.
  for (int k = 0; k < 2; ++k) {
    auto* p = new CDrawPrimitiv(CRect(40000 + 1000 * k, 40000, 40100 + 1000 * k, 40100));
    p->m_strName = "1";
    p->m_nNumFig = 12;
    p->m_nTypeInNode = 2;
    p->m_nIdObj = d->m_nLastIdObj + 1;
    d->Add(p);
  }
  m_boxes->Clear();
  ASSERT_TRUE(d->SaveTrosk());
  EXPECT_TRUE(m_boxes->Shown("Повторяется имя как минимум одного внутреннего узла: 1"));
  m_boxes->Clear();
  EXPECT_EQ(Query(demotest::Net, "SELECT TYPEINNODE FROM scrged WHERE NUMNODE = 3 AND SXEM = 1 AND IDOBJ = 50"),
            (demo::Rows{{"2"}}));
}

// A catalogue that lists a kind 0 with a table: symbols of no kind get no rows there.
TEST_F(RavletDemoSave, SymbolsOfNoKindGetNoEquipmentRows) {
  auto& city = Db(demotest::City);
  ASSERT_TRUE(city.Execute("UPDATE Equip SET WHATEQ = 0 WHERE CODEQUIP = 8")) << city.Error();
  ASSERT_TRUE(city.Execute("INSERT INTO DESEQUIP (WHATEQ, NAMWHAT, DATANAME, NUMSYMB, NECCOND, INSTRUCT, ForDamage) "
                           "VALUES (0, 'Без вида', 'support', 10, 0, 0, 0)"))
      << city.Error();
  ASSERT_GT(Count(demotest::City, "SELECT count(*) FROM EQUIPUSN INNER JOIN EQUIP ON EQUIPUSN.CODEQUIP = "
                                  "EQUIP.CODEQUIP AND EQUIPUSN.CODTPEQUIP = EQUIP.CODTPEQUIP WHERE "
                                  "EQUIPUSN.TYPTROSK = 1 AND EQUIPUSN.VIDOBJ = 3 AND EQUIP.WHATEQ = 0"),
            0);
  Exec("CREATE TABLE support (NUMNODE INTEGER, VIDOBJ INTEGER, NAMOBJ VARCHAR(50), CODEQUIP INTEGER, "
       "CODTPEQUIP INTEGER, INPUT INTEGER)");
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  auto* p = new CDrawPrimitiv(CRect(40000, 40000, 40100, 40100));
  p->m_strName = "У-1";
  p->m_nNumFig = 9;
  p->m_nIdObj = d->m_nLastIdObj + 1;
  d->Add(p);
  ASSERT_TRUE(d->SaveTrosk());
  m_boxes->Clear();
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM support"), 0);
  // Nor is that table taken for the scheme's passports when the scheme is deleted.
  Exec("INSERT INTO support (NUMNODE, VIDOBJ, NAMOBJ) VALUES (3, 3, 'У-2')");
  for (const CString& table : d->StaticEquipTables()) EXPECT_NE(table, "SUPPORT");
}

TEST_F(RavletDemoSave, ClosingCalculatesOnlyAfterASavedStateChangeOnASwitchingScheme) {
  const std::string gengen = town + "/city3/gengen.ini";
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  WritePrivateProfileString("GENGEN", "VOSPRA", "1", gengen.c_str());
  EXPECT_FALSE(d->CalculationOnClose());  // nothing changed
  CEquipState* s = d->FindState("З-1п", 1);
  ASSERT_NE(s, nullptr);
  s->m_nState = 2;
  d->m_bStatesChanged = TRUE;
  d->SetModifiedFlag();
  EXPECT_FALSE(d->CalculationOnClose());  // not saved yet
  d->OnFileSave();
  EXPECT_TRUE(d->CalculationOnClose());
  // A scheme type whose schemes do not switch.
  ASSERT_TRUE(Db(demotest::City).Execute("UPDATE tpdraw SET MAYSWITCH = 0 WHERE TYPTROSK = 1 AND VIDOBJ = 3"))
      << Db(demotest::City).Error();
  EXPECT_FALSE(d->CalculationOnClose());
  WritePrivateProfileString("GENGEN", "VOSPRA", "0", gengen.c_str());
}

}  // namespace

namespace {

TEST_F(RavletDemoSave, ThePromptsYesSavesCancelKeepsTheSchemeOpenAndNoWritesNothing) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  const auto state = [&] {
    return Query(demotest::Net, "SELECT STATEC FROM stateqp WHERE NUMNODE = 3 AND NAMOBJ = 'З-1о'")[0][0];
  };
  d->FindState("З-1о", 1)->m_nState = 2;
  d->SetModifiedFlag();
  struct Case {
    int answer;
    BOOL goesOn;
    const char* stored;
  };
  for (const Case& c : {Case{IDCANCEL, FALSE, "1"}, Case{IDNO, TRUE, "1"}, Case{IDYES, TRUE, "2"}}) {
    m_boxes.reset();
    m_boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(c.answer);
    EXPECT_EQ(d->SaveModified(), c.goesOn) << c.answer;
    ASSERT_EQ(m_boxes->Boxes().size(), 1u);
    EXPECT_EQ(m_boxes->Boxes()[0].text, "Записать рисунок как Схема тепловой камеры ТК-0003");
    m_boxes->Clear();
    EXPECT_EQ(state(), c.stored) << c.answer;
    EXPECT_EQ(d->IsModified(), c.answer != IDYES);
  }
}

}  // namespace

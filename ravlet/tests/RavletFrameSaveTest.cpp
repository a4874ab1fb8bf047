// A print frame opened as a scheme and written back: its objects numbered afresh and its list row
// (the proportions and the inner rectangle's place) in one transaction with bound values; a refused
// write changes nothing, and a frame without its inner rectangle keeps its list row.
#include <string>

#include "DemoCurBases.h"
#include "DemoSqlite.h"
#include "RavletDemoDoc.h"
#include "ravlet/Commands.h"
#include "ravlet/Ravlet.h"
#include "res/CommandIds.h"

namespace {

class RavletDemoFrameSave : public RavletDemoDoc {
 protected:
  CTroskDoc* OpenFrame(int number, const char* name) {
    app->m_pNumNode[0] = number;
    app->m_pSxem[0] = 37;
    app->m_pVidObj[0] = 36;
    app->m_pNumOrder[0] = 0;
    app->m_pObjName[0] = name;
    CTroskDoc* d = app->OpenScheme(0);
    ulm::testing::PumpPending();
    return d;
  }
  demo::Rows ListRow(int number) {
    return Query(demotest::Net, "SELECT NAMEFRAME, FRAMEXY, INFRAMEUP, INFRAMEDOWN, INFRAMELEFT, INFRAMERIGHT FROM "
                                "printframeslist WHERE NUMFRAME = " + std::to_string(number));
  }
  demo::Rows Objects(int number) {
    return Query(demotest::Net, "SELECT IDOBJ, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, XY, FCODNODE FROM scrframes "
                                "WHERE NUMFRAME = " + std::to_string(number) + " ORDER BY IDOBJ");
  }
  static double Num(const std::string& s) { return std::stod(s); }
};

TEST_F(RavletDemoFrameSave, AFrameIsWrittenBackWithItsFractionsInOneTransaction) {
  const std::string net = town + "/network.mdb";
  ASSERT_TRUE(CPrintFramesDlg::InsertFrame(GetCurDB(4), 8, "Восемь", 7, 8));
  const demo::Rows stored = Objects(8);
  CTroskDoc* d = OpenFrame(8, "Рамка О'Нила");
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->m_bFrameScheme);
  ASSERT_EQ(d->m_objects.size(), 2u);
  EXPECT_EQ(d->m_nVidObj, 36);
  EXPECT_EQ(d->m_nSxem, 37);

  // The example rectangles: W -228, H 150.
  float xy = 0, up = 0, down = 0, left = 0, right = 0;
  ASSERT_TRUE(d->GetPrintFrameMargins(&xy, &up, &down, &left, &right));
  d->SetModifiedFlag();
  d->OnFileSave();
  EXPECT_FALSE(d->IsModified());
  const demo::Rows row = ListRow(8);
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "Рамка О'Нила");  // the title, quote and all, bound
  const double expected[] = {1.520, 0.193, 0.827, 0.162, 0.829};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(Num(row[0][size_t(i + 1)]), expected[i], 1e-6) << i;
  // Read back as written.
  EXPECT_EQ(Objects(8), stored);
  // Another scheme opened since: the frame keeps its own name.
  ASSERT_NE(Open(3, 1), nullptr);
  m_boxes->Clear();
  d->SetModifiedFlag();
  d->OnFileSave();
  EXPECT_EQ(ListRow(8), row);

  // A list row the base refuses: the objects and the list row stay as they were, the user is told
  // and the frame stays modified.
  demotest::RefuseWrites(net, "printframeslist", "INSERT");
  auto* extra = new CDrawText(CRect(40000, 45000, 41000, 46000));
  extra->m_strName = "Штамп";
  d->Add(extra);
  d->SetModifiedFlag();
  d->OnFileSave();
  ASSERT_FALSE(m_boxes->Boxes().empty());
  EXPECT_EQ(m_boxes->Boxes().back().text, "Рамка не записана: изменения базы отменены.");
  m_boxes->Clear();
  EXPECT_TRUE(d->IsModified());
  EXPECT_EQ(Objects(8), stored);
  EXPECT_EQ(ListRow(8), row);
  demotest::AllowWrites(net, "printframeslist");

  // Without its inner rectangle the drawing is saved and the list row kept, with a message.
  for (CDrawObj* o : std::vector<CDrawObj*>(d->m_objects))
    if (auto* r = dynamic_cast<CDrawRect*>(o); r && r->m_nRole == 26) d->DeleteObject(r);
  EXPECT_FALSE(d->GetPrintFrameMargins(&xy, &up, &down, &left, &right));
  d->OnFileSave();
  ASSERT_EQ(m_boxes->Boxes().size(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "Внешний или внутренний прямоуголинк отстутствует или нарисован неверно");
  m_boxes->Clear();
  EXPECT_EQ(ListRow(8), row);
  const demo::Rows now = Objects(8);
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[0], stored[0]);
  EXPECT_EQ(now[1][0], "2");  // numbered afresh
  EXPECT_EQ(now[1][5], "Штамп");
}

// The delete command takes the selected objects out of a frame but its outer and inner rectangles,
// from which the frame is written.
TEST_F(RavletDemoFrameSave, DeletingEverythingLeavesTheFramesRectangles) {
  ASSERT_TRUE(CPrintFramesDlg::InsertFrame(GetCurDB(4), 8, "Восемь", 7, 8));
  CTroskDoc* d = OpenFrame(8, "Восемь");
  ASSERT_NE(d, nullptr);
  auto* extra = new CDrawText(CRect(40000, 45000, 41000, 46000));
  extra->m_strName = "Штамп";
  d->Add(extra);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  v->m_selection = d->m_objects;
  ASSERT_EQ(v->m_selection.size(), 3u);
  v->SendMessage(WM_COMMAND, ID_EDIT_CLEAR);
  ASSERT_EQ(d->m_objects.size(), 2u);
  for (CDrawObj* o : d->m_objects) {
    auto* r = dynamic_cast<CDrawRect*>(o);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->m_nRole == 25 || r->m_nRole == 26) << r->m_nRole;
  }
  float xy = 0, up = 0, down = 0, left = 0, right = 0;
  EXPECT_TRUE(d->GetPrintFrameMargins(&xy, &up, &down, &left, &right));
}

// A frame's row whose points are damaged is told and stays as stored; the objects are numbered
// past its number.
TEST_F(RavletDemoFrameSave, AFramesDamagedRowIsToldAndKept) {
  ASSERT_TRUE(CPrintFramesDlg::InsertFrame(GetCurDB(4), 8, "Восемь", 7, 8));
  Exec("UPDATE scrframes SET IDOBJ = 3 WHERE NUMFRAME = 8 AND IDOBJ = 2");
  Exec("INSERT INTO scrframes (NUMFRAME, IDOBJ, VIDOBJGED, CODOBJ, FCODNODE, NUMRING, NAME, NUMFIG, XY) VALUES "
       "(8, 2, 32, 1, 0, 2, '', 0, '400,500,42')");
  const demo::Rows stored = Objects(8);
  ASSERT_EQ(stored.size(), 3u);
  CTroskDoc* d = OpenFrame(8, "Восемь");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->m_objects.size(), 2u);
  ASSERT_EQ(m_boxes->Boxes().size(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find(" 2 "), std::string::npos) << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
  d->SetModifiedFlag();
  d->OnFileSave();
  EXPECT_FALSE(d->IsModified());
  const demo::Rows now = Objects(8);
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[1], stored[1]);
  EXPECT_EQ(now[0], stored[0]);
  EXPECT_EQ(now[2], stored[2]);
}

// A frame whose rows could not be read (a column the frame's reader takes is gone) is not written
// back: the save, which replaces the frame's rows, would have deleted them all.
TEST_F(RavletDemoFrameSave, AFrameWhoseRowsCouldNotBeReadIsNotSaved) {
  ASSERT_TRUE(CPrintFramesDlg::InsertFrame(GetCurDB(4), 8, "Восемь", 7, 8));
  const demo::Rows stored = Query(demotest::Net, "SELECT IDOBJ, XY FROM scrframes WHERE NUMFRAME = 8 ORDER BY IDOBJ");
  ASSERT_EQ(stored.size(), 2u);
  Exec("ALTER TABLE scrframes DROP COLUMN FCODNODE");
  CTroskDoc* d = OpenFrame(8, "Восемь");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->m_objects.empty());
  m_boxes->Clear();
  EXPECT_FALSE(d->SavePrintFrame());
  EXPECT_TRUE(m_boxes->Shown("не удалось прочитать полностью"));
  m_boxes->Clear();
  EXPECT_EQ(Query(demotest::Net, "SELECT IDOBJ, XY FROM scrframes WHERE NUMFRAME = 8 ORDER BY IDOBJ"), stored);
}

}  // namespace

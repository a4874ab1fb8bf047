// Map view services over the demo town: the area of the measuring polyline, the layers-and-levels
// page applied to the window, the answer of a cleared active selection, and what a class report of
// the documents library would be handed.
#include <map>
#include <memory>

#include "../res/shell.h"
#include "ViewFixture.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/ViewDialogs.h"
#include "krenolt/ViewTasks.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "testing/MessageBoxAnswerer.h"
#include "tolvar/SysPred.h"

namespace {

class LinksViewTasksTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    view = OpenZoomed(0.5);
    ASSERT_NE(view, nullptr);
    CWnd* main = AfxGetApp()->m_pMainWnd;
    app = std::make_unique<CKrenoltApp>();
    app->m_pMainWnd = main;
  }
  void TearDown() override {
    MapWindowTest::TearDown();
    app.reset();
  }
  void SetPoints(std::initializer_list<CPoint> points) {
    view->SetSpacePointCount(int(points.size()));
    int i = 1;
    for (const CPoint& p : points) view->m_points[i++] = p;
  }
  // Objects of the window per drawing level.
  std::map<int, int> CountByLevel() {
    std::map<int, int> n;
    for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos;)
      ++n[view->GetDocument()->m_ObjList.GetNext(pos)->m_DLEVEL];
    return n;
  }
  std::unique_ptr<CKrenoltApp> app;
  CKrenoltView* view = nullptr;
  ulm::testing::MessageBoxAnswerer boxes{IDOK};
};

}  // namespace

// A 100 x 50 pixel rectangle encloses 100 x 50 square pixels in map units times MASH squared, in
// either direction of travel; a triangle half of it; no points no area.
TEST_F(LinksViewTasksTest, MeasuredAreaOfThePolyline) {
  const double mash = MapEnv().mash;
  MapEnv().mash = 2.0;
  const double pixel = 1.0 / view->GetScale();
  const double rect = 100 * pixel * 50 * pixel * 4.0;
  SetPoints({{10, 10}, {110, 10}, {110, 60}, {10, 60}});
  EXPECT_NEAR(GetMeasureArea(view), rect, rect * 1e-9);
  SetPoints({{10, 60}, {110, 60}, {110, 10}, {10, 10}});
  EXPECT_NEAR(GetMeasureArea(view), rect, rect * 1e-9);
  SetPoints({{10, 10}, {110, 10}, {110, 60}});
  EXPECT_NEAR(GetMeasureArea(view), rect / 2, rect * 1e-9);
  SetPoints({});
  EXPECT_EQ(GetMeasureArea(view), 0.0);
  MapEnv().mash = mash;
}

// Hiding a level read already changes what is shown without reading; showing a level the window
// has not read reads the objects again, at the same zoom and centre.
TEST_F(LinksViewTasksTest, LayersPageHidesAndReadsLevels) {
  CKrenoltDoc* doc = view->GetDocument();
  std::map<int, int> before = CountByLevel();
  ASSERT_GE(before.size(), 2u);
  const int level = before.rbegin()->first, objects = int(doc->m_ObjList.GetCount());

  {
    CLeyDlg page(IDD_LAYERS, view);
    ASSERT_TRUE(level >= page.m_nMin && level <= page.m_nMax);
    page.m_work[level - page.m_nMin] = 0;
    EXPECT_EQ(m_status.GetPaneIcon(2), nullptr);
    EXPECT_TRUE(ApplyLevelsPage(view, page));
    EXPECT_EQ(doc->m_LevelOn[level], 0);
    EXPECT_EQ(doc->m_ObjList.GetCount(), objects);  // nothing read
    EXPECT_NE(m_status.GetPaneIcon(2), nullptr);    // the hidden-levels icon
  }
  {
    CLeyDlg page(IDD_LAYERS, view);
    EXPECT_FALSE(ApplyLevelsPage(view, page));  // nothing changed
  }
  // The window read without the level; showing it again reads its objects.
  const double zoom = view->GetZoom(), cx = view->GetCenterX(), cy = view->GetCenterY();
  view->RereadAt(zoom, cx, cy);
  EXPECT_EQ(CountByLevel().count(level), 0u);
  EXPECT_EQ(doc->m_LevelLoaded[level], 0);
  CLeyDlg page(IDD_LAYERS, view);
  page.m_work[level - page.m_nMin] = 1;
  EXPECT_TRUE(ApplyLevelsPage(view, page));
  EXPECT_EQ(doc->m_LevelOn[level], 1);
  EXPECT_EQ(doc->m_LevelLoaded[level], 1);
  EXPECT_EQ(CountByLevel()[level], before[level]);
  EXPECT_DOUBLE_EQ(view->GetZoom(), zoom);
  EXPECT_DOUBLE_EQ(view->GetCenterX(), cx);
  EXPECT_DOUBLE_EQ(view->GetCenterY(), cy);
}

// A failed clearing leaves the document as it was; a successful one clears the count and the marks.
TEST_F(LinksViewTasksTest, ClearedActiveSelectionDropsTheMarks) {
  CKrenoltDoc* doc = view->GetDocument();
  CScrObj* o = doc->m_ObjList.GetHead();
  doc->m_nSelActive = 1;
  o->SetMark(3);
  ActiveSelectionDeleted(view, 0);
  EXPECT_EQ(doc->m_nSelActive, 1);
  EXPECT_EQ(o->GetMark(), 3);
  ActiveSelectionDeleted(view, 1);
  EXPECT_EQ(doc->m_nSelActive, 0);
  EXPECT_EQ(o->GetMark(), 0);
}

// Path and localisation reports hand the last stored path or localisation when the settings ask
// for it; every other class, and those reports without the setting, are handed nothing.
TEST_F(LinksViewTasksTest, ClassReportArguments) {
  app->PERSON = 7;
  app->SYSTEM = 1;
  app->m_Regime = 3;
  app->LocLastBr = app->OldVospPath = app->ProfLast = 0;
  const CString kind = IsRegimeCurrent(1, 3) ? "c" : "e";
  struct Case {
    const char* cls;
    bool settings;
    const char *table, *idField, *filter;
    int mode;
    bool other;
  };
  const Case cases[] = {
      {"LDREPORT", true, "", "", "", -2, true},
      {"LDLOCREP", false, "", "", "", -2, false},
      {"LDPATH", false, "", "", "", -2, false},
      {"LDLOCREP", true, "locreg", "LOCALIZ", "REGIME=3 AND PERSON=7", -2, false},
      {"LDPATH", true, "pathnam", "NUMPATH", "PERSON=7", -1, false},
      {"LDPR", true, "tracnam", "NUMPATH", "PERSON=7", -1, false},
  };
  for (const Case& c : cases) {
    app->LocLastBr = c.settings;
    app->OldVospPath = app->ProfLast = BYTE(c.settings);
    CLASSREPORTCALL call = ClassReportCall(c.cls);
    CString table = c.table;
    if (call.idField == "NUMPATH") table += kind;
    EXPECT_EQ(call.table, table) << c.cls;
    EXPECT_EQ(call.idField, c.idField) << c.cls;
    EXPECT_EQ(call.filter, c.filter) << c.cls;
    EXPECT_EQ(call.mode, c.mode) << c.cls;
    EXPECT_EQ(call.other, c.other) << c.cls;
  }
  app->SYSTEM = 2;
  app->LocLastBr = 1;
  EXPECT_EQ(ClassReportCall("LDLOCREP").filter, "PERSON=7");
}

// The consumers' tasks are offered for a consumer input with consumers only: other nodes and an
// empty selection disable the item (a menu would lose it).
TEST_F(LinksViewTasksTest, ConsumersOfNodeOnlyForAnInputWithConsumers) {
  CScrObj *input = nullptr, *chamber = nullptr;
  for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
    CORRESP c;
    if (o->m_VIDOBJ != VID_NODE || o->m_NREG != GetCurBaseNum() || !FindCorresp(o->m_CNNUM, o->m_TYPE, c))
      continue;
    if (c.TYPETOPO == 5 && !input) input = o;
    if (c.TYPETOPO == 2 && !chamber) chamber = o;
  }
  ASSERT_TRUE(input && chamber);
  EXPECT_EQ(NodeConsumerCount(input->m_CNNUM, input->m_TYPE, input->m_NUM), 1);
  EXPECT_EQ(NodeConsumerCount(input->m_CNNUM, input->m_TYPE, 999999), 0);
  EXPECT_EQ(NodeConsumerCount(chamber->m_CNNUM, chamber->m_TYPE, chamber->m_NUM), -1);
  auto enabled = [&](CScrObj* selected) {
    view->m_listSel.RemoveAll();
    if (selected) view->m_listSel.AddTail(selected);
    CCmdUI ui;
    ui.m_nID = 33418;
    ui.DoUpdate(view, TRUE);
    view->m_listSel.RemoveAll();
    return ui.m_bEnabled != FALSE;
  };
  EXPECT_TRUE(enabled(input));
  EXPECT_FALSE(enabled(chamber));
  EXPECT_FALSE(enabled(nullptr));
}

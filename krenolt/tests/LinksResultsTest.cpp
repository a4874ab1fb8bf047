// Hydraulic results on a map window over the demo town: display formats of the instruments, flow
// labels from fixture rows of the calculation edges against hand-computed texts and places, and
// flow directions.
#include <cmath>
#include <cstdio>
#include <iterator>

#include "LinkModFixture.h"
#include "ViewFixture.h"
#include "krenolt/MapOverlays.h"
#include "krenolt/ScrTool.h"
#include "krenolt/VospResults.h"
#include "testing/UiImages.h"
#include "tolvar/StrFunc.h"

// A stored display format is "width.decimals"; anything else gives the default and is never used
// as a format of its own.
TEST(ResultFormat, StoredTextsBecomeCheckedNumberFormats) {
  const std::pair<const char*, const char*> cases[] = {
      {"0.2", "%0.2f"}, {"8.3", "%8.3f"}, {"12", "%12f"}, {".1", "%.1f"}, {"", "%0.1f"},
      {"%s", "%0.1f"},  {"0.2%n", "%0.1f"}, {"1.2.3", "%0.1f"}, {"123.1", "%0.1f"}, {"1.", "%0.1f"},
      {"0.2 ", "%0.1f"}, {"-5.1", "%0.1f"},
  };
  for (const auto& [stored, format] : cases) EXPECT_EQ(ResultNumberFormat(stored), format) << stored;
}

class LinksResultsTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    MapEnv().regime = 1;
    net = GetCurDB(CBS_NET);
    view = OpenZoomed(0.5);
    ASSERT_NE(view, nullptr);
    cc = GetCC(MapEnv().system, MapEnv().regime);
    ASSERT_EQ(net->ExecuteSQLNet("DELETE FROM ledge" + cc), 1);
    ASSERT_EQ(net->ExecuteSQLNet("DELETE FROM instmeas WHERE PERSON=0"), 1);
  }
  // The n-th branch object of the current base with at least two points.
  CScrObj* Branch(int skip) {
    for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == VID_BRANCH && o->m_NREG == GetCurBaseNum() && o->GetPointCount() >= 2 && skip-- == 0)
        return o;
    }
    return nullptr;
  }
  void Edge(long branch, int flagb, const char* flow, long lnode = 0, long alnode = 0) {
    CString sql;
    sql.Format("INSERT INTO ledge%s (NBRANCH, FLAGB, LNODE, ALNODE, FLOW) VALUES (%ld, %d, %ld, %ld, %s)",
               cc.GetString(), branch, flagb, lnode, alnode, flow);
    ASSERT_EQ(net->ExecuteSQLNet(sql), 1) << sql.GetString();
  }
  CDatabNet* net = nullptr;
  CKrenoltView* view = nullptr;
  CString cc;
};

// A branch with results of both lines gets two labels on its longest segment: the supply line's
// of colour 1 and type 1000 on the reference line through the anchor, the return line's of colour
// 2 and type 1001 one text height below; the instrument's format "%s" is not used as a format.
TEST_F(LinksResultsTest, FlowLabelsOfBothLines) {
  ASSERT_EQ(MapEnv().system, 1);
  CScrObj* a = Branch(0);
  CScrObj* b = Branch(1);
  ASSERT_TRUE(a && b);
  Edge(a->m_NUM, 2, "-12.5");
  Edge(a->m_NUM, 1, "30");
  Edge(b->m_NUM, 2, "Null");
  ASSERT_EQ(net->ExecuteSQLNet("INSERT INTO instmeas (PERSON, TOBJECT, NUMNODE, TYPPAR, TYPMEAS, FORMOUT) "
                               "VALUES (0, 0, 0, 1, 1, '%s')"),
            1);
  CDatabNet* meta = GetCurDB(CBS_META);
  meta->ExecuteSQLNet("DELETE FROM typmeas WHERE TYPPAR=1 AND TYPMEAS=1");
  ASSERT_EQ(meta->ExecuteSQLNet("INSERT INTO typmeas (TYPPAR, TYPMEAS, CTRCAN, PICTMEAS) VALUES (1, 1, 0.5, '0.3')"), 1);
  double coef = 0;
  CString format;
  EXPECT_EQ(GetResultFormat(0, 1, &coef, &format), 1);
  EXPECT_DOUBLE_EQ(coef, 2.0);
  EXPECT_EQ(format, "%0.1f");

  EXPECT_EQ(ShowBranchFlows(view), 2);
  EXPECT_TRUE(view->m_bShowFlows);
  VOSPLABELS& labels = ResultLabels(view);
  ASSERT_EQ(labels.branchLabels.GetCount(), 2);
  // The longest segment's midpoint.
  int longest = 0;
  double best = -1;
  for (int i = 0; i + 1 < a->GetPointCount(); ++i) {
    double d = std::hypot(double(a->m_XY[i + 1].x - a->m_XY[i].x), double(a->m_XY[i + 1].y - a->m_XY[i].y));
    if (d > best) best = d, longest = i;
  }
  const CPoint anchor((a->m_XY[longest].x + a->m_XY[longest + 1].x) / 2,
                      (a->m_XY[longest].y + a->m_XY[longest + 1].y) / 2);
  struct Want {
    const char* text;
    unsigned colour;
    short type;
    long dy;
  };
  const Want want[] = {{"25.0", 2, 1001, -10000}, {"60.0", 1, 1000, 0}};
  POSITION pos = labels.branchLabels.GetHeadPosition();
  for (const Want& w : want) {
    CScrObj* l = labels.branchLabels.GetNext(pos);
    EXPECT_EQ(l->m_NAME, w.text);
    EXPECT_EQ(l->m_COLOR, w.colour);
    EXPECT_EQ(l->m_TYPE, w.type);
    EXPECT_EQ(l->m_VIDOBJ, VID_TEXT);
    EXPECT_EQ(l->m_NUM, a->m_NUM);
    EXPECT_EQ(l->m_XY[3], anchor);
    // Four characters of 10 map metres: 26,667 thousandths wide.
    EXPECT_EQ(l->m_XY[0], CPoint(anchor.x - 13333, anchor.y + w.dy));
    EXPECT_EQ(l->m_XY[1], CPoint(anchor.x + 13333, anchor.y + w.dy));
    EXPECT_EQ(l->m_XY[2].x, 10000);
  }
  // The window paints with its labels; a second command takes them off.
  Paint(view);
  EXPECT_EQ(ShowBranchFlows(view), 0);
  EXPECT_FALSE(view->m_bShowFlows);
  EXPECT_TRUE(ResultLabels(view).branchLabels.IsEmpty());
}

// A label's text is the value by the flow format with the blanks removed, as printf writes it
// (zero padding kept); labels made again after the list was cleared are made whole anew.
TEST_F(LinksResultsTest, LabelTextsFollowTheFormatAndLabelsAreMadeAnew) {
  CScrObj* a = Branch(0);
  ASSERT_NE(a, nullptr);
  VOSPLABELS& labels = ResultLabels(view);
  const struct {
    const char* format;
    float value;
  } cases[] = {{"%0.1f", 1.25f}, {"%8.3f", 12.3456f}, {"%12f", 2.5f}, {"%05.1f", 2.5f},
               {"%.0f", 0.5f},   {"%0.2f", 1e20f},    {"%2.2f", -0.004f}};
  const POINT p1{0, 0}, p2{2000, 1000};
  for (int round = 0; round < 2; ++round) {
    labels.Clear(true);
    for (const auto& c : cases) {
      labels.flowFormat = c.format;
      MakeResultLabel(view, true, c.value, 0, 2, FALSE, a, &p1, &p2);
    }
    ASSERT_EQ(labels.branchLabels.GetCount(), INT_PTR(std::size(cases)));
    POSITION pos = labels.branchLabels.GetHeadPosition();
    for (const auto& c : cases) {
      char want[64];
      std::snprintf(want, sizeof want, c.format, std::fabs(double(c.value)));
      CString text(want);
      text.Remove(' ');
      CScrObj* l = labels.branchLabels.GetNext(pos);
      EXPECT_EQ(l->m_NAME, text) << c.format;
      EXPECT_EQ(l->GetPointCount(), 4);
      EXPECT_EQ(l->m_XY[3], CPoint(1000, 500));
      EXPECT_EQ(l->m_XY[0], CPoint(0, 0));
    }
    // The second round finds the first round's objects laid out: nothing of them may stay.
    LayoutResultLabels(view, true);
  }
  labels.Clear(true);
}

// The results of both lines on the map about one of the demo town's pipe damages, as the paint
// leaves them: flow labels and flow arrows of every branch from fixture rows of the
// calculation edges, and the damages' break marks.
class LinksResultsPictureTest : public LinksResultsTest {
 protected:
  void SetUp() override {
    LinksResultsTest::SetUp();
    if (HasFatalFailure()) return;
    // The label types of results, as the program makes them at start.
    app = MapTestApp();
    app->SYSTEM = MapEnv().system;
    app->AddCalcLabelType(false);
    app->AddCalcLabelType(true);
  }
  void TearDown() override {
    LinksResultsTest::TearDown();
    app.reset();
  }
  std::unique_ptr<CKrenoltApp> app;
};

TEST_F(LinksResultsPictureTest, ResultsArrowsAndBreakMarksAsThePaintLeavesThem) {
  CKrenoltDoc* doc = view->GetDocument();
  CString lnode = "lnode" + cc;
  ASSERT_EQ(net->ExecuteSQLNet("DELETE FROM " + lnode), 1);
  // Every branch of the base: calculation nodes at its own ends, flows of both lines of either
  // sign (their directions follow the sign), some too small to mark.
  long n = 0;
  int branches = 0;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_BRANCH || o->m_NREG != GetCurBaseNum()) continue;
    long start = 0, end = 0;
    if (!GetBranchNodes(o->m_NUM, start, end)) continue;
    CString sql;
    sql.Format("INSERT INTO %s (LNODE, NUMNODE) VALUES (%ld, %ld), (%ld, %ld)", lnode.GetString(), n + 1, start,
               n + 2, labs(end));
    ASSERT_EQ(net->ExecuteSQLNet(sql), 1);
    CString supply, back;
    supply.Format("%.2f", (branches * 37 % 200 - 100) * 0.75);
    back.Format("%.2f", (branches * 53 % 160 - 80) * 0.5);
    Edge(o->m_NUM, 1, supply, n + 1, n + 2);
    Edge(o->m_NUM, 2, back, n + 2, n + 1);
    n += 2;
    ++branches;
  }
  ASSERT_GT(branches, 10);
  EXPECT_GT(ShowBranchFlows(view), branches);
  ASSERT_TRUE(ShowVospraValues(doc, true, 1));
  ASSERT_TRUE(ShowVospraValues(doc, false, 1));
  MapEnv().sizeStrel = 6;  // arrows large enough to see at a metre a pixel
  ASSERT_EQ(ShowBreaks(view, 0), 12);
  // About the fourth damage, where branches with labels of both lines meet at chambers.
  const CScrObj* mark = OverlayList(view, 0).GetAt(OverlayList(view, 0).FindIndex(3));
  view->ZoomTo(1.0 / view->GetScale(), mark->m_XY[0].x / 1000.0, mark->m_XY[0].y / 1000.0, true);
  auto dc = Paint(view);
  EXPECT_EQ(ulm::testing::CompareWithReference(*dc, ULM_SOURCE_DIR "/docs/images/krenolt-results-on-map.png"), "");
  ShowBreaks(view, 0);
  ShowBranchFlows(view);
}

// Flow directions of the supply line from the edges' flows (no heads known): the marks follow the
// flow's sign against the branch's own direction; a flow below the tolerance marks nothing, and
// switching off clears the marks.
TEST_F(LinksResultsTest, FlowDirectionsFollowTheFlows) {
  CScrObj* a = Branch(0);
  CScrObj* b = Branch(1);
  CScrObj* c = Branch(2);
  ASSERT_TRUE(a && b && c);
  // Calculation nodes at the branches' own ends: "same" orientation.
  CString lnode = "lnode" + cc;
  ASSERT_EQ(net->ExecuteSQLNet("DELETE FROM " + lnode), 1);
  long n = 1;
  for (CScrObj* o : {a, b, c}) {
    long start = 0, end = 0;
    ASSERT_TRUE(GetBranchNodes(o->m_NUM, start, end));
    CString sql;
    sql.Format("INSERT INTO %s (LNODE, NUMNODE) VALUES (%ld, %ld)", lnode.GetString(), n, start);
    ASSERT_EQ(net->ExecuteSQLNet(sql), 1);
    sql.Format("INSERT INTO %s (LNODE, NUMNODE) VALUES (%ld, %ld)", lnode.GetString(), n + 1, labs(end));
    ASSERT_EQ(net->ExecuteSQLNet(sql), 1);
    n += 2;
  }
  Edge(a->m_NUM, 1, "5", 1, 2);
  Edge(b->m_NUM, 1, "-5", 3, 4);
  Edge(c->m_NUM, 1, "0.00001", 5, 6);
  CKrenoltDoc* doc = view->GetDocument();
  ASSERT_TRUE(ShowVospraValues(doc, true, 2));
  EXPECT_TRUE(VospraValuesShown(doc, true));
  EXPECT_EQ(a->GetColorFlag(true), 1);
  EXPECT_EQ(b->GetColorFlag(true), 2);
  EXPECT_EQ(c->GetColorFlag(true), 0);
  EXPECT_EQ(a->GetColorFlag(false), 0);
  ASSERT_TRUE(ShowVospraValues(doc, true, 2));
  EXPECT_FALSE(VospraValuesShown(doc, true));
  EXPECT_EQ(a->GetColorFlag(true), 0);
  EXPECT_EQ(b->GetColorFlag(true), 0);
}

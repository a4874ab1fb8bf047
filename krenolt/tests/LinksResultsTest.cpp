// Hydraulic results on a map window over the demo town: display formats of the instruments, flow
// labels from fixture rows of the calculation edges against hand-computed texts and places, and
// flow directions.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "LinkModFixture.h"
#include "SetupPagesFixture.h"
#include "ViewFixture.h"
#include "krenolt/LinksTour.h"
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
  // A format that gives no text shows the value with two decimals and the format-error mark,
  // a whole value too (not "03").
  for (const auto& c : {std::pair<float, const char*>{3.0f, "3.00 (FE)"}, {2.5f, "2.50 (FE)"}}) {
    labels.flowFormat = " ";
    MakeResultLabel(view, true, c.first, 0, 2, FALSE, a, &p1, &p2);
    ASSERT_EQ(labels.branchLabels.GetCount(), 1);
    EXPECT_EQ(labels.branchLabels.GetHead()->m_NAME, CString(c.second));
    labels.Clear(true);
  }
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
  // Results of both lines for every branch of the base: flows of either sign on the calculation
  // edges, heads at both lines' calculation nodes of each branch end.
  void ResultsOfEveryBranch() {
    const CString lnode = "lnode" + cc;
    ASSERT_EQ(net->ExecuteSQLNet("DELETE FROM " + lnode), 1);
    ASSERT_EQ(net->ExecuteSQLNet("UPDATE nodext SET LNODE" + cc + " = NUMNODE * 20 + NODEXT"), 1);
    ASSERT_EQ(
        net->ExecuteSQLNet("INSERT INTO " + lnode +
                           " (LNODE, NUMNODE, HEAD) SELECT NUMNODE * 20 + NODEXT, NUMNODE, 40 + NODEXT * 9 + "
                           "NUMNODE Mod 37 FROM nodext"),
        1);
    for (int flagb : {1, 2}) {
      CString sql;
      sql.Format(
          "INSERT INTO ledge%s (NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE, FLOW) SELECT NBRANCH * 2 + %d, "
          "NBRANCH, %d, 0, 0, (NBRANCH Mod 41 - 20) * %s FROM branch",
          cc.GetString(), flagb - 1, flagb, flagb == 1 ? "1.75" : "0.5");
      ASSERT_EQ(net->ExecuteSQLNet(sql), 1) << sql.GetString();
    }
  }
  // The result labels that lie in the window, as the last paint laid them out: all of them, or
  // those it drew.
  std::vector<CScrObj*> LabelObjectsInWindow(bool drawn) {
    CRect client;
    view->GetClientRect(&client);
    const CRect window(
        int(view->ClientToWorldX(client.left) * 1000), int(view->ClientToWorldY(client.bottom) * 1000),
        int(view->ClientToWorldX(client.right) * 1000), int(view->ClientToWorldY(client.top) * 1000));
    VOSPLABELS& l = ResultLabels(view);
    std::vector<CScrObj*> in;
    for (auto* list : {drawn ? &l.branchShown : &l.branchLabels, drawn ? &l.nodeShown : &l.nodeLabels})
      for (POSITION pos = list->GetHeadPosition(); pos;) {
        CScrObj* o = list->GetNext(pos);
        const CRect r(o->m_RECT);
        if (r.right >= window.left && r.left <= window.right && r.bottom >= window.top && r.top <= window.bottom)
          in.push_back(o);
      }
    return in;
  }
  // The rectangles (world thousandths) of the result labels that lie in the window, as the last
  // paint laid them out.
  std::vector<CRect> LabelsInWindow() {
    CRect client;
    view->GetClientRect(&client);
    const CRect window(
        int(view->ClientToWorldX(client.left) * 1000), int(view->ClientToWorldY(client.bottom) * 1000),
        int(view->ClientToWorldX(client.right) * 1000), int(view->ClientToWorldY(client.top) * 1000));
    std::vector<CRect> in;
    for (auto* list : {&ResultLabels(view).branchLabels, &ResultLabels(view).nodeLabels})
      for (POSITION pos = list->GetHeadPosition(); pos;) {
        const CRect r(list->GetNext(pos)->m_RECT);
        if (r.right >= window.left && r.left <= window.right && r.bottom >= window.top &&
            r.top <= window.bottom)
          in.push_back(r);
      }
    return in;
  }
  // The labels of a list that cover another by more than a pixel each way.
  int Covered(const std::vector<CRect>& labels) {
    const int pixel = int(1000 / view->GetScale()) + 1;
    int n = 0;
    for (size_t i = 0; i < labels.size(); ++i)
      for (size_t j = 0; j < labels.size(); ++j) {
        CRect both;
        if (i != j && both.IntersectRect(labels[i], labels[j]) && both.Width() > pixel &&
            both.Height() > pixel) {
          ++n;
          break;
        }
      }
    return n;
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

// The result labels are laid out at the scale they are drawn at: the text type's alternative scale
// keeps them 25 pixels high, and the reference lines of both lines' labels follow that height, one
// above the anchor and one below it.
TEST_F(LinksResultsPictureTest, LabelsAreLaidOutAtTheScaleTheyAreDrawnAt) {
  CScrObj* a = Branch(0);
  ASSERT_NE(a, nullptr);
  Edge(a->m_NUM, 1, "30");
  Edge(a->m_NUM, 2, "12.5");
  ASSERT_EQ(ShowBranchFlows(view), 2);
  VOSPLABELS& labels = ResultLabels(view);
  for (double scale : {0.5, 1.0, 4.0}) {
    const CPoint anchor = labels.branchLabels.GetHead()->m_XY[3];
    view->ZoomTo(scale / view->GetScale(), anchor.x / 1000.0, anchor.y / 1000.0, true);
    Paint(view);
    const double height = 25.0 / view->GetScale() * 1000;
    const long h = long(height);
    for (POSITION pos = labels.branchLabels.GetHeadPosition(); pos;) {
      CScrObj* l = labels.branchLabels.GetNext(pos);
      const long w = std::lround(l->m_NAME.GetLength() * height * 2 / 3);
      const long y = l->m_COLOR == 2 ? anchor.y - h : anchor.y;
      EXPECT_EQ(l->m_XY[2].x, h) << scale;
      EXPECT_EQ(l->m_XY[0], CPoint(anchor.x - w / 2, y)) << scale;
      EXPECT_EQ(l->m_XY[1], CPoint(anchor.x + w / 2, y)) << scale;
      // Placed by that frame: the two lines' labels meet at the anchor.
      EXPECT_EQ(l->m_COLOR == 2 ? l->m_RECT.bottom : l->m_RECT.top, anchor.y) << scale;
    }
  }
  ShowBranchFlows(view);
}

// Without the alternative scale the labels are FontSizeHQ map metres high: a new height given on the
// regime page lays the labels shown out again at once.
TEST_F(LinksResultsPictureTest, ANewTextHeightLaysTheLabelsOutAtOnce) {
  TPNAMELEV* type = app->GetCalcLabelType(false);
  ASSERT_NE(type, nullptr);
  type->alterA = 0;
  type->alterB = 1;
  type->CalcIsAlterMash();
  app->VOSPRA = true;
  app->FontSizeHQ = 10;
  CScrObj* a = Branch(0);
  ASSERT_NE(a, nullptr);
  Edge(a->m_NUM, 2, "12.5");
  ASSERT_EQ(ShowBranchFlows(view), 1);
  CScrObj* label = ResultLabels(view).branchLabels.GetHead();
  ASSERT_EQ(label->m_XY[2].x, 10000);
  {
    using setuptest::SetupPagesTest;
    CSetupPrSh sheet(nullptr, SETUPCHOICE::FromApp(*app));
    ulm::testing::WhenShown(sheet, [&] {
      SetupPagesTest::Go(sheet, &sheet.m_regime);
      SetupPagesTest::Type(&sheet.m_regime, 3185, "20");
      SetupPagesTest::PressOk(sheet);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
  }
  EXPECT_DOUBLE_EQ(app->FontSizeHQ, 20);
  EXPECT_EQ(label->m_XY[2].x, 20000);
  EXPECT_EQ(label->m_XY[0].y, label->m_XY[3].y - 20000);
  EXPECT_EQ(label->m_XY[1].x - label->m_XY[0].x, 2 * (std::lround(4 * 20000.0 * 2 / 3) / 2));
  ShowBranchFlows(view);
}

// The map tour's results: at 1.5 pixels a metre about the town's middle the labels of every
// branch cover each other; at that scale the tour draws those that read: none covers another,
// labels of different anchors stand a text height apart side by side (a quarter of it above or
// below, so that two numbers never read as one), a pipe's two lines keep their labels together,
// and every number has the decimals of its format.
TEST_F(LinksResultsPictureTest, TheToursResultsRead) {
  ResultsOfEveryBranch();
  CKrenoltDoc* doc = view->GetDocument();
  view->ZoomTo(1.5 / view->GetScale(), (doc->m_rcExtent.left + doc->m_rcExtent.right) / 2.0,
               (doc->m_rcExtent.top + doc->m_rcExtent.bottom) / 2.0, true);
  ASSERT_GT(ShowVospraResults(view), 100);
  Paint(view);
  EXPECT_GT(Covered(LabelsInWindow()), 0);
  ShowVospraResults(view);

  const int made = ShowTourResults(view);
  EXPECT_GT(made, 100);
  EXPECT_NEAR(view->GetScale(), 1.5, 1e-9);
  Paint(view);
  const std::vector<CScrObj*> drawn = LabelObjectsInWindow(true);
  ASSERT_GE(drawn.size(), 12u);
  const long h = drawn[0]->m_XY[2].x;
  const VOSPLABELS& l = ResultLabels(view);
  for (size_t i = 0; i < drawn.size(); ++i) {
    const CScrObj& a = *drawn[i];
    // The decimals of the label's format ("%0.1f": one).
    const CString& format = l.branchShown.Find(drawn[i]) ? l.flowFormat : l.headFormat;
    const int decimals = atoi(format.GetString() + format.Find('.') + 1);
    const int point = a.m_NAME.Find('.');
    EXPECT_EQ(point < 0 ? 0 : a.m_NAME.GetLength() - point - 1, decimals) << a.m_NAME.GetString();
    for (size_t j = 0; j < drawn.size(); ++j) {
      if (i == j) continue;
      const CScrObj& b = *drawn[j];
      const bool together = a.m_NUM == b.m_NUM && a.m_XY[3] == b.m_XY[3];
      const long dx = std::max(a.m_RECT.left, b.m_RECT.left) - std::min(a.m_RECT.right, b.m_RECT.right);
      const long dy = std::max(a.m_RECT.top, b.m_RECT.top) - std::min(a.m_RECT.bottom, b.m_RECT.bottom);
      EXPECT_TRUE(dx >= 0 || dy >= 0) << a.m_NAME.GetString() << " covers " << b.m_NAME.GetString();
      if (!together)
        EXPECT_TRUE(dx >= h - 2 || dy >= h / 4 - 2) << a.m_NAME.GetString() << " beside " << b.m_NAME.GetString();
    }
    // Both lines of a branch have results here: a flow label is drawn with its partner.
    if (l.branchShown.Find(drawn[i])) {
      bool partner = false;
      for (POSITION pos = l.branchShown.GetHeadPosition(); pos;) {
        const CScrObj* b = l.branchShown.GetNext(pos);
        partner |= b->m_NUM == a.m_NUM && b->m_XY[3] == a.m_XY[3] && b->m_COLOR != a.m_COLOR;
      }
      EXPECT_TRUE(partner) << a.m_NAME.GetString();
    }
  }
  ShowVospraResults(view);
}

// A map read again shows no flow directions: its branch objects are new, and the commands of the
// directions are no longer checked.
TEST_F(LinksResultsTest, AMapReadAgainShowsNoDirections) {
  CScrObj* a = Branch(0);
  ASSERT_NE(a, nullptr);
  CString lnode = "lnode" + cc;
  ASSERT_EQ(net->ExecuteSQLNet("DELETE FROM " + lnode), 1);
  long start = 0, end = 0;
  ASSERT_TRUE(GetBranchNodes(a->m_NUM, start, end));
  CString sql;
  sql.Format("INSERT INTO %s (LNODE, NUMNODE) VALUES (1, %ld), (2, %ld)", lnode.GetString(), start,
             labs(end));
  ASSERT_EQ(net->ExecuteSQLNet(sql), 1);
  Edge(a->m_NUM, 1, "5", 1, 2);
  Edge(a->m_NUM, 2, "-5", 2, 1);
  CKrenoltDoc* doc = view->GetDocument();
  ASSERT_TRUE(ShowVospraValues(doc, true, 1));
  ASSERT_TRUE(ShowVospraValues(doc, false, 1));
  ASSERT_EQ(a->GetColorFlag(true), 1);
  const int branch = a->m_NUM;
  view->RereadAt(view->GetZoom(), view->GetCenterX(), view->GetCenterY());
  EXPECT_FALSE(VospraValuesShown(doc, true));
  EXPECT_FALSE(VospraValuesShown(doc, false));
  // Switched on again, they are read for the new objects.
  ASSERT_TRUE(ShowVospraValues(doc, true, 2));
  EXPECT_TRUE(VospraValuesShown(doc, true));
  EXPECT_EQ(doc->FindScrObj(GetCurBaseNum(), VID_BRANCH, branch)->GetColorFlag(true), 1);
}

// Clearing the map's marks (as a change of personality does) rebuilds its views: the result
// overlays that were on are taken off, and so are the directions.
TEST_F(LinksResultsTest, AReloadedViewTakesItsResultsOff) {
  CScrObj* a = Branch(0);
  ASSERT_NE(a, nullptr);
  Edge(a->m_NUM, 2, "12.5");
  ASSERT_EQ(ShowBranchFlows(view), 1);
  ASSERT_GE(ShowNodeHeads(view, true), 0);
  ASSERT_TRUE(view->m_bShowHeads);
  CKrenoltDoc* doc = view->GetDocument();
  doc->m_bValuesShown = true;
  doc->ClearMarks();
  EXPECT_FALSE(view->m_bShowFlows);
  EXPECT_FALSE(view->m_bShowHeads);
  EXPECT_TRUE(ResultLabels(view).branchLabels.IsEmpty());
  EXPECT_FALSE(VospraValuesShown(doc, true));
}

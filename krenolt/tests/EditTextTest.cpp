// The text tool under real clicks on a demo-town map: the placing regimes of the name settings, a
// name placed in parts, the label written with a number of its own and taken back by undo; the
// distance of a point from a line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/EditEnv.h"
#include "krenolt/NodeTool.h"
#include "krenolt/TextTool.h"
#include "krenolt/UstTp.h"
#include "testing/UiTestApp.h"
#include "tolvar/ProfileFunc.h"

using namespace demotest;
using ulm::testing::ClickAt;
using ulm::testing::MoveTo;
using ulm::testing::PumpPending;

namespace {

TEST(EditGeometry, DistanceOfAPointFromALine) {
  struct Case {
    double x1, y1, x2, y2, x3, y3, distance;
  } cases[] = {
      {0, 0, 10, 0, 5, 3, 3},                          // above the middle
      {0, 0, 10, 0, 20, -4, 4},                        // beyond the segment: from the line
      {0.1, 0.7, 3.1, 2.8, 6.1, 4.9, 0},               // on the line, where rounding goes below 0
      {1e6, 2e6, 1e6 + 3, 2e6 + 7, 1e6 + 6, 2e6 + 14, 0},
      {2, 2, 2, 2, 5, 6, 0},                           // no line: the two points taken 1 apart
  };
  for (const Case& c : cases) {
    const double d = DistPointToLine(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3);
    EXPECT_FALSE(std::isnan(d));
    EXPECT_NEAR(d, c.distance, 1e-6) << c.x3 << "," << c.y3;
  }
}

class EditTextTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(0);
    if (HasFatalFailure()) return;
    ResetToolState();
    v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(v, nullptr);
    CKrenoltDoc* doc = v->GetDocument();
    // A node's name label gives the level and type of the names placed here.
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !label;) {
      CScrObj* o = doc->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == VID_NODENAME && o->m_NREG == GetCurBaseNum()) label = o;
    }
    ASSERT_NE(label, nullptr);
    owner = std::stol(Sql(File("graphics.mdb"), "SELECT NUM FROM grafnam WHERE VIDOBJ = 5 AND NUMSCRIPT = " +
                                                    std::to_string(label->m_NUM))[0][0]);
    v->ZoomTo(2.0 / v->GetScale(), label->m_XY[0].x / 1000.0, label->m_XY[0].y / 1000.0, true);
    PumpPending();
  }
  void TearDown() override {
    if (v) GetScrTextTool()->FinishOperation(v);
    ResetToolState();
    MapWindowTest::TearDown();
  }
  // The text tool ready to place a name of the label's kind and type with the given regime.
  CScrTextTool* Start(const char* name, int primH, int direct, int primW, int first, double textW) {
    CUstTpName& s = *FindUstTpName(GetNregC(label->m_DLEVEL), VID_NODENAME, label->m_TYPE);
    s.PrimTextH = primH;
    s.Direct = BYTE(direct);
    s.PrimTextW = primW;
    s.First = BYTE(first);
    s.TextW = textW;
    s.TextH = 3.0;
    CScrTextTool* t = GetScrTextTool();
    t->FinishOperation(v);
    t->SetToolParam(1, label->m_DLEVEL, CString());
    t->SetToolParam(2, VID_NODENAME, CString());
    t->LoadTypeSettings(label->m_TYPE, VID_NODENAME);
    t->SetToolParam(3, 0, name);
    t->SetToolParam(4, 0, CString());
    t->SetToolParam(6, owner, CString());
    v->m_editMode = v->m_prevEditMode = 9;
    v->m_bToolBusy = 1;
    return t;
  }
  // The labels of the owner added since the test began, in the order placed.
  std::vector<CScrObj*> NewLabels() {
    std::vector<CScrObj*> out;
    CKrenoltDoc* doc = v->GetDocument();
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == VID_NODENAME && o != label && o->GetNameOwnerNum() == owner && o->m_NUM != label->m_NUM) out.push_back(o);
    }
    return out;
  }
  CKrenoltView* v = nullptr;
  CScrObj* label = nullptr;
  long owner = 0;  // the node the label names
};

TEST_F(EditTextTest, RegimesTakeFromTheSettingsWhatTheMouseDoesNotGive) {
  const CPoint a(300, 300), b(420, 300), h(420, 250);
  struct Case {
    const char* text;
    int primH, direct, primW, first;
    double textW;
    std::vector<CPoint> clicks;
    double run;     // metres from point 0 to point 1 (0: from the clicks)
    double height;  // metres (0: from the third click)
    bool middle;    // the anchor click is the text's middle
  } cases[] = {
      {"ТК-1", 1, 1, 1, 0, 2.0, {a}, 8.0, 3.0, false},     // all from the settings: one click
      {"ТК-1", 1, 1, 1, 1, 2.0, {a}, 8.0, 3.0, true},      // the click is the middle
      {"Ж", 1, 1, 1, 1, 0.2, {a}, 1.0, 3.0, true},         // at least 1 m long
      {"ТК-1", 1, 0, 0, 0, 2.0, {a, b}, 0, 3.0, false},    // anchor and direction clicked
      {"ТК-1", 0, 0, 0, 0, 2.0, {a, b, h}, 0, 0, false},   // and the height
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " H" << c.primH << " D" << c.direct << " W" << c.primW << " F" << c.first);
    CScrTextTool* t = Start(c.text, c.primH, c.direct, c.primW, c.first, c.textW);
    const size_t before = NewLabels().size();
    for (const CPoint& p : c.clicks) {
      MoveTo(v->m_hWnd, p.x, p.y);
      ClickAt(v->m_hWnd, p.x, p.y);
      PumpPending();
    }
    EXPECT_EQ(t->m_pNewObj, nullptr);
    EXPECT_FALSE(v->m_bToolBusy);
    auto labels = NewLabels();
    ASSERT_EQ(labels.size(), before + 1);
    CScrObj* o = labels.back();
    EXPECT_EQ(o->m_NAME, c.text);
    EXPECT_GT(o->m_NUM, 0);  // numbered by the writer
    const CPoint A = ClientToMilli(v, a);
    const double run = std::hypot(double(o->m_XY[1].x - o->m_XY[0].x), double(o->m_XY[1].y - o->m_XY[0].y)) / 1000;
    if (c.run > 0) {
      EXPECT_NEAR(run, c.run, 0.002);
      EXPECT_EQ(o->m_XY[1].y, o->m_XY[0].y);
    } else {
      EXPECT_EQ(o->m_XY[1], ClientToMilli(v, b));
    }
    if (c.middle) EXPECT_NEAR((o->m_XY[0].x + o->m_XY[1].x) / 2.0, A.x, 2);
    else EXPECT_EQ(o->m_XY[0], A);
    const double height = c.height > 0 ? c.height : std::abs(A.y - ClientToMilli(v, h).y) / 1000.0;
    EXPECT_NEAR(o->m_XY[2].x / 1000.0, height, 0.01);
    // The screen tables hold it under its number, naming the owner.
    EXPECT_EQ(Sql(File("graphics.mdb"), "SELECT NUM FROM grafnam WHERE VIDOBJ = 5 AND NUMSCRIPT = " + std::to_string(o->m_NUM))[0][0],
              std::to_string(owner));
  }
}

TEST_F(EditTextTest, ANameInPartsAndItsUndo) {
  CScrTextTool* t = Start("А'Б'В", 1, 1, 1, 0, 2.0);
  // The separator divides the name into the part placed now and the rest.
  t->SetToolParam(3, 0, "А");
  t->SetToolParam(4, 0, "Б'В");
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(v->m_bToolBusy);
    ClickAt(v->m_hWnd, 250 + 60 * i, 300);
    PumpPending();
  }
  EXPECT_FALSE(v->m_bToolBusy);
  auto labels = NewLabels();
  ASSERT_EQ(labels.size(), 3u);
  const char* texts[] = {"А", "Б", "В"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(labels[size_t(i)]->m_NAME, texts[i]);
    EXPECT_EQ(labels[size_t(i)]->GetNameNfirst(), i + 1);
    EXPECT_GT(labels[size_t(i)]->m_NUM, 0);
  }
  const int first = labels[0]->m_NUM;
  // The three parts are one operation: the undo command takes them all back.
  v->SendMessage(WM_COMMAND, 32783);
  PumpPending();
  EXPECT_TRUE(NewLabels().empty());
  EXPECT_EQ(Sql(File("graphics.mdb"), "SELECT count(*) FROM grafnam WHERE VIDOBJ = 5 AND NUMSCRIPT >= " + std::to_string(first))[0][0], "0");
}

}  // namespace

// The map window's tips and status panes over the demo town: the name of the node under the
// cursor with Shift held, nothing over empty ground, the scale, region and hidden-levels panes.
#include "ViewFixture.h"
#include "krenolt/SwitchCommands.h"
#include "semvolt/CurBases.h"
#include "semvolt/NetObjects.h"
#include "testing/UiTestApp.h"
#include "ui/CommonControls.h"

namespace {

using ulm::testing::MoveTo;
using ulm::testing::PumpPending;

class ViewStatusTest : public MapWindowTest {
 protected:
};

TEST_F(ViewStatusTest, WithShiftOverANodeItsNameGoesToTheFirstPane) {
  CKrenoltView* v = OpenZoomed(2.0);
  ASSERT_NE(v, nullptr);
  ASSERT_NE(v->GetToolTip(), nullptr);
  v->m_editMode = 2;
  // A named node inside the window.
  CKrenoltDoc* doc = v->GetDocument();
  CRect inner;
  v->GetClientRect(&inner);
  inner.DeflateRect(30, 30);
  CScrObj* node = nullptr;
  CPoint at;
  CString name;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !node;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_NODE || o->m_NREG != GetCurBaseNum() || o->GetPointCount() < 1) continue;
    CPoint p(v->WorldToClientX(o->m_XY[0].x / 1000.0), v->WorldToClientY(o->m_XY[0].y / 1000.0));
    if (!inner.PtInRect(p)) continue;
    CReNode row;
    row.m_strFilter.Format("NUMNODE=%d", o->m_NUM);
    if (sOpen(&row, 1) == 1 && !row.IsEOF() && !row.m_NAMENODE.IsEmpty()) node = o, at = p, name = row.m_NAMENODE;
  }
  ASSERT_NE(node, nullptr);
  CToolTipCtrl* tip = v->GetToolTip();
  // Tips are off by default: a request only brings the idle text back.
  v->ShowStatusText("before");
  MoveTo(v->m_hWnd, at.x, at.y, MK_SHIFT);
  EXPECT_TRUE(tip->ShowTipAt(v->m_hWnd, at).IsEmpty());
  EXPECT_STREQ(Pane(0), "");
  // Switched on (to the status bar, with Shift): the first request over a new object records
  // it, the next one names it.
  MapEnv().showToolTip = true;
  MoveTo(v->m_hWnd, at.x + 1, at.y, MK_SHIFT);
  tip->ShowTipAt(v->m_hWnd, at);
  EXPECT_TRUE(tip->ShowTipAt(v->m_hWnd, at).IsEmpty());  // no tip window: the status bar has it
  EXPECT_STREQ(Pane(0), "'" + name + "'");
  // Without Shift nothing is named; over empty ground the idle text comes back.
  v->ShowStatusText("idle");
  MoveTo(v->m_hWnd, at.x, at.y);
  tip->ShowTipAt(v->m_hWnd, at);
  EXPECT_STREQ(Pane(0), "");
  // As a tip window, the text is the tip.
  MapEnv().showToolTipS = false;
  MoveTo(v->m_hWnd, at.x, at.y + 1, MK_SHIFT);
  EXPECT_STREQ(tip->ShowTipAt(v->m_hWnd, at), "'" + name + "'");
  MapEnv() = MAPENV();
  MapEnv().regime = 2;
}

// A branch under the cursor is named by its two nodes, as the branch names read them.
TEST_F(ViewStatusTest, ABranchIsNamedByItsNodesInTheTip) {
  CKrenoltView* v = OpenZoomed(2.0);
  ASSERT_NE(v, nullptr);
  v->m_editMode = 3;
  MapEnv().showToolTip = true;
  MapEnv().showToolTipShift = false;
  CKrenoltDoc* doc = v->GetDocument();
  CRect inner;
  v->GetClientRect(&inner);
  inner.DeflateRect(30, 30);
  int checked = 0;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && checked < 3;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_BRANCH || o->m_NREG != GetCurBaseNum() || o->GetPointCount() < 2) continue;
    const CPoint a = o->m_XY[0], b = o->m_XY[1];
    const CPoint at(v->WorldToClientX((a.x + b.x) / 2000.0), v->WorldToClientY((a.y + b.y) / 2000.0));
    if (!inner.PtInRect(at)) continue;
    CScrObj* hit = nullptr;
    CString name, ident;
    if (v->_OnToolHitTest(at.x, at.y, &hit, &name, &ident) != 1 || hit != o) continue;
    CNameBranch names(GetCurDB(4));
    names.m_strFilter.Format("NBRANCH=%d", o->m_NUM);
    ASSERT_EQ(sOpen(&names, 1), 1);
    ASSERT_FALSE(names.IsEOF());
    EXPECT_EQ(name, "'" + names.GetBranchName(false) + "'") << o->m_NUM;
    EXPECT_EQ(ident.Find("NBRANCH="), 0);
    // Then the branch's point count and the point or segment under the cursor.
    EXPECT_NE(ident.Find(" POINTS="), -1) << ident.GetString();
    ++checked;
  }
  EXPECT_GT(checked, 0);
  MapEnv() = MAPENV();
  MapEnv().regime = 2;
}

// Without a command of their own, the panes follow the window made active and a new active
// selection of its document.
TEST_F(ViewStatusTest, PanesFollowTheActiveWindowAndItsSelection) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(Pane(5).IsEmpty());
  EXPECT_STREQ(Pane(5), GetCurRegName(4));
  CKrenoltDoc* doc = v->GetDocument();
  EXPECT_EQ(m_status.GetPaneIcon(4), nullptr);
  doc->m_nSelActive = 1;
  doc->UpdateViews(true);
  EXPECT_NE(m_status.GetPaneIcon(4), nullptr);
  doc->m_nSelActive = 0;
  doc->UpdateViews(false);
  EXPECT_EQ(m_status.GetPaneIcon(4), nullptr);
}

TEST_F(ViewStatusTest, PanesShowScaleRegionAndHiddenLevels) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  v->ShowStatusInfo();
  EXPECT_STREQ(Pane(3), FormatScaleText(v->GetZoom()));
  EXPECT_STREQ(Pane(5), GetCurRegName(4));
  EXPECT_FALSE(Pane(5).IsEmpty());
  EXPECT_EQ(m_status.GetPaneIcon(2), nullptr);
  POSITION pos = GetLevHeadPosition();
  ASSERT_NE(pos, nullptr);
  const int level = GetNextLev(pos)->DLEVEL;
  doc->m_LevelOn[level] = 0;
  v->ShowStatusInfo();
  EXPECT_NE(m_status.GetPaneIcon(2), nullptr);
  doc->m_LevelOn[level] = 1;
  v->ShowStatusInfo();
  EXPECT_EQ(m_status.GetPaneIcon(2), nullptr);
  // The active selection's pane.
  EXPECT_EQ(m_status.GetPaneIcon(4), nullptr);
  doc->m_nSelActive = 1;
  v->ShowStatusInfo();
  EXPECT_NE(m_status.GetPaneIcon(4), nullptr);
  doc->m_nSelActive = 0;
  v->ShowStatusInfo();
  EXPECT_EQ(m_status.GetPaneIcon(4), nullptr);
  // Space input names itself in the mode pane.
  v->m_spaceKind = 2;
  v->ShowStatusInfo();
  EXPECT_FALSE(Pane(1).IsEmpty());
  v->m_spaceKind = -1;
  // While switching runs, the mode pane names the switching mode.
  SwitchingActive() = 1;
  SwitchModeText() = "Переключения";
  v->ShowStatusInfo();
  EXPECT_STREQ(Pane(1), "Переключения");
  SwitchingActive() = 0;
  SwitchModeText().Empty();
  v->ShowStatusInfo();
  EXPECT_TRUE(Pane(1).IsEmpty());
}

}  // namespace

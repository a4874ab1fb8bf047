// Picking on the map window over the demo town: which hit is preferred, the pop-up of the objects
// under a click, the area or length of a clicked outline, and the marked list.
#include <cmath>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/ScrTool.h"
#include "testing/UiTestApp.h"
#include "ui/Menu.h"
#include "../res/view.h"

namespace {

using ulm::testing::ClickAt;
using ulm::testing::PumpPending;
using demotest::Exec;

class ViewSelectTest : public MapWindowTest {
 protected:
  void TearDown() override {
    AfxSetTrackPopupHandler(nullptr);
    MapWindowTest::TearDown();
  }
  // A node of the current base inside the window with at least one other object within the
  // pick distance of it (a branch that ends there); its client point.
  CScrObj* NodeWithNeighbours(CKrenoltView* v, CPoint& at) {
    CKrenoltDoc* doc = v->GetDocument();
    CRect inner;
    v->GetClientRect(&inner);
    inner.DeflateRect(40, 40);
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ != VID_NODE || o->m_NREG != GetCurBaseNum() || o->GetPointCount() < 1) continue;
      CPoint p(v->WorldToClientX(o->m_XY[0].x / 1000.0), v->WorldToClientY(o->m_XY[0].y / 1000.0));
      if (!inner.PtInRect(p)) continue;
      CPoint lp = v->ClientToLogical(p);
      CTypedPtrList<CObList, CScrObj*> hits;
      if (v->FindObjectsAt(lp.x, lp.y, &hits) >= 2) {
        at = p;
        return o;
      }
    }
    return nullptr;
  }
};

TEST(ViewHits, TheTwoUnitBandAndTheSizeRule) {
  struct Case {
    double d, minBefore;
    bool ofCurBase, curBaseAtHead;
    double size, headSize;
    bool head;
  } cases[] = {
      {3.0, 6.0, false, false, 50, 1, true},    // clearly nearer
      {8.5, 6.0, true, false, 1, 50, false},    // clearly farther
      {6.5, 5.0, true, false, 50, 10, true},    // in the band, of the current base, none at the head
      {6.5, 5.0, true, true, 50, 10, false},    // ... but one of it is at the head already
      {6.5, 5.0, false, false, 5, 10, true},    // in the band and smaller
      {6.5, 5.0, false, false, 20, 10, false},  // in the band, larger, another base
      {6.5, 5.0, false, false, 20, -1, true},   // the first with a size
  };
  for (const Case& c : cases)
    EXPECT_EQ(HitGoesToHead(c.d, c.minBefore, c.ofCurBase, c.curBaseAtHead, c.size, c.headSize), c.head)
        << c.d << " " << c.minBefore << " " << c.ofCurBase << c.curBaseAtHead << " " << c.size << " " << c.headSize;
}

UINT g_items = 0;
CScrObj* g_offered = nullptr;
UINT ChooseTopItem(CMenu* menu, int, int) {
  g_items = menu->GetMenuItemCount();
  MENUITEMINFO ii;
  ii.fMask = MIIM_DATA;
  menu->GetMenuItemInfo(0, &ii, TRUE);
  g_offered = reinterpret_cast<CScrObj*>(ii.dwItemData);
  return menu->GetMenuItemID(0);
}

TEST_F(ViewSelectTest, SeveralHitsOfferAPopUpAndTheChoiceIsSelectedWithoutANewHitTest) {
  CKrenoltView* v = OpenZoomed(2.0);
  ASSERT_NE(v, nullptr);
  v->m_bSelectAny = 1;  // nodes and the branches that end at them
  CPoint at;
  ASSERT_NE(NodeWithNeighbours(v, at), nullptr);
  CPoint lp = v->ClientToLogical(at);
  CTypedPtrList<CObList, CScrObj*> hits;
  const int n = v->FindObjectsAt(lp.x, lp.y, &hits);
  // Without the setting the preferred hit is picked.
  ClearMarkedList();
  ClickAt(v->m_hWnd, at.x, at.y);
  PumpPending();
  ASSERT_EQ(v->m_listSel.GetCount(), 1);
  EXPECT_EQ(v->m_listSel.GetHead(), hits.GetHead());
  v->DeselectAll(false);
  ClearMarkedList();
  // With it the pop-up lists every hit, the last hit at the top; the press comes back with the
  // choice. Hit tests find nothing meanwhile (edit mode 1): the choice is not hit-tested again.
  MapEnv().selectFromMenu = true;
  AfxSetTrackPopupHandler(&ChooseTopItem);
  ClickAt(v->m_hWnd, at.x, at.y);
  EXPECT_EQ(g_items, UINT(n));
  EXPECT_EQ(g_offered, hits.GetTail());
  EXPECT_TRUE(v->m_listSel.IsEmpty());
  v->m_bSelectAny = 0;
  v->m_editMode = 1;
  PumpPending();
  ASSERT_EQ(v->m_listSel.GetCount(), 1);
  EXPECT_EQ(v->m_listSel.GetHead(), hits.GetTail());
  EXPECT_EQ(v->m_bPendingClick, 0);
  MapEnv().selectFromMenu = false;
  v->DeselectAll(false);
  ClearMarkedList();
}

TEST_F(ViewSelectTest, AreaAndLengthOfAClickedOutline) {
  CKrenoltView* v = OpenZoomed(2.0);
  ASSERT_NE(v, nullptr);
  // A contour inside the window (a click picks contours in a system of contours), clicked on its
  // first corner; its outline keeps each corner once.
  MapEnv().system = 10;
  CKrenoltDoc* doc = v->GetDocument();
  CRect inner;
  v->GetClientRect(&inner);
  inner.DeflateRect(20, 20);
  // The demo draws its outlines as closed lines of the town: a contour of four corners is put around
  // a point where nothing else is picked, and clicked there.
  v->m_editMode = 16;
  CPoint at(-1, -1);
  for (int y = inner.top + 15; y < inner.bottom - 30 && at.y < 0; y += 7)
    for (int x = inner.left + 20; x < inner.right - 50 && at.x < 0; x += 7) {
      CTypedPtrList<CObList, CScrObj*> hits;
      const CPoint lp = v->ClientToLogical(CPoint(x, y));
      if (v->FindObjectsAt(lp.x, lp.y, &hits) == 0) at = CPoint(x, y);
    }
  ASSERT_GE(at.x, 0);
  auto* line = new CScrObj;
  line->m_VIDOBJ = VID_CONTOUR;
  line->m_NUM = 999999;
  line->m_TYPE = 1;
  line->m_NREG = short(GetCurBaseNum());
  line->m_CNNUM = short(GetCurCnNum());
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;)
    if (CScrObj* o = doc->m_ObjList.GetNext(pos); o->m_VIDOBJ == VID_BRANCH) line->m_DLEVEL = o->m_DLEVEL;
  for (CPoint c : {at + CPoint(-15, -12), at + CPoint(35, -12), at + CPoint(45, 18), at + CPoint(-15, 23)})
    line->AddPoint(int(std::lround(v->ClientToWorldX(c.x) * 1000)), int(std::lround(v->ClientToWorldY(c.y) * 1000)));
  line->m_NUMPOINT = 4;
  line->SetPosition(v);
  doc->AddScrObj(line);
  doc->AddToIndex(line);
  v->InvalidateView(TRUE);  // the drawing pass finds it drawable
  v->UpdateWindow();
  PumpPending();
  {
    CTypedPtrList<CObList, CScrObj*> hits;
    const CPoint lp = v->ClientToLogical(at);
    ASSERT_GE(v->FindObjectsAt(lp.x, lp.y, &hits), 1);
    ASSERT_EQ(hits.GetHead(), line);
  }
  // The area by the shoelace formula over the closed outline, in square metres.
  const int np = std::min<int>(line->m_NUMPOINT, line->GetPointCount());
  double twice = 0;
  for (int i = 0; i < np; ++i) {
    const int j = (i + 1) % np;
    twice += line->m_XY[i].x / 1000.0 * (line->m_XY[j].y / 1000.0) - line->m_XY[j].x / 1000.0 * (line->m_XY[i].y / 1000.0);
  }
  const double area = std::fabs(twice) / 2;
  EXPECT_NEAR(OutlineArea(line), area, 1e-6 * area);
  v->m_editMode = 2;
  v->SendMessage(WM_COMMAND, ID_VIEW_MEASURE_AREA);
  ClickAt(v->m_hWnd, at.x, at.y);
  PumpPending();
  EXPECT_EQ(v->m_bMeasureArea, 0);
  // The mode of the hit test comes back, then the pick turns it to the outline's own mode.
  int mode = 2;
  ModeForObject(line, mode);
  EXPECT_EQ(v->m_editMode, mode);
  ASSERT_EQ(m_boxes->Count(), 1u);
  CString want;
  want.Format("%.2f", area);
  EXPECT_NE(m_boxes->Boxes()[0].text.find(want.GetString()), std::string::npos) << m_boxes->Boxes()[0].text;
  EXPECT_TRUE(v->m_listSel.IsEmpty());
  m_boxes->Clear();
  v->SendMessage(WM_COMMAND, ID_VIEW_MEASURE_LENGTH);
  ClickAt(v->m_hWnd, at.x, at.y);
  PumpPending();
  ASSERT_EQ(m_boxes->Count(), 1u);
  want.Format("%.2f", OutlineLength(line));
  EXPECT_NE(m_boxes->Boxes()[0].text.find(want.GetString()), std::string::npos) << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
  MapEnv().system = 1;
}

TEST_F(ViewSelectTest, TheMarkedListKeepsOneMarkerPerMarkingAndClearsOnlyMarkers) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  ClearMarkedList();
  CScrObj* obj = v->GetDocument()->m_ObjList.GetHead();
  // Unmarking what has no marker changes nothing; marking twice gives two entries.
  MarkObjectByNumber(true, false, obj->m_NREG, obj->m_VIDOBJ, obj->m_NUM, obj->m_TYPE);
  EXPECT_TRUE(MarkedList().IsEmpty());
  MarkObjectByNumber(true, true, obj->m_NREG, obj->m_VIDOBJ, obj->m_NUM, -1);
  MarkObjectByNumber(true, true, obj->m_NREG, obj->m_VIDOBJ, obj->m_NUM, obj->m_TYPE);
  ASSERT_EQ(MarkedList().GetCount(), 2);
  EXPECT_EQ(static_cast<CScrObj*>(MarkedList().GetHead())->m_TYPE, obj->m_TYPE);  // looked up
  // Command 32806 clears the markers and the selection; the document's own objects stay.
  v->SelectObj(obj);
  MarkedList().AddTail(obj);
  EXPECT_TRUE(v->HasMarked());
  v->SendMessage(WM_COMMAND, ID_VIEW_CLEAR_SELECTION);
  EXPECT_TRUE(MarkedList().IsEmpty());
  EXPECT_TRUE(v->m_listSel.IsEmpty());
  EXPECT_EQ(obj->GetMark(), 0);
  // With nothing marked the check says so once.
  EXPECT_FALSE(v->HasMarkedObjects());
  EXPECT_EQ(m_boxes->Count(), 1u);
  m_boxes->Clear();
}

// A picked node needs its screen row and its network row; outside graphic input an object of
// another base is not selected.
TEST_F(ViewSelectTest, APickNeedsTheScreenAndNetworkRowsOfTheObject) {
  CKrenoltView* v = OpenZoomed(2.0);
  ASSERT_NE(v, nullptr);
  v->m_editMode = 2;
  // A node of the current base inside the window that a click there picks.
  CKrenoltDoc* doc = v->GetDocument();
  CRect inner;
  v->GetClientRect(&inner);
  inner.DeflateRect(40, 40);
  CTypedPtrList<CObList, CScrObj*> hits;
  CScrObj* head = nullptr;
  CPoint lp;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !head;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_NODE || o->m_NREG != GetCurBaseNum() || o->GetPointCount() < 1) continue;
    const CPoint p(v->WorldToClientX(o->m_XY[0].x / 1000.0), v->WorldToClientY(o->m_XY[0].y / 1000.0));
    if (!inner.PtInRect(p)) continue;
    lp = v->ClientToLogical(p);
    hits.RemoveAll();
    if (v->FindObjectsAt(lp.x, lp.y, &hits) >= 1 && hits.GetHead() == o) head = o;
  }
  ASSERT_NE(head, nullptr);
  const std::string num = std::to_string(head->m_NUM);
  // The network row gone: a message naming the number, nothing selected, the click refused.
  Exec(File("network.mdb"), "DELETE FROM node WHERE NUMNODE=" + num);
  EXPECT_EQ(v->SelectAtPoint(lp.x, lp.y, nullptr, 0), 1000);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find(num), std::string::npos) << m_boxes->Boxes()[0].text;
  EXPECT_TRUE(v->m_listSel.IsEmpty());
  EXPECT_TRUE(MarkedList().IsEmpty());
  m_boxes->Clear();
  // In graphic input the object is still picked (it can be moved or deleted), its tool not started.
  StartGraphicInput(0);
  v->m_editMode = 2;
  ResetToolState();
  EXPECT_EQ(v->SelectAtPoint(lp.x, lp.y, nullptr, 0), int(hits.GetCount()));
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find(num), std::string::npos);
  ASSERT_EQ(v->m_listSel.GetCount(), 1);
  EXPECT_EQ(v->m_listSel.GetHead(), head);
  EXPECT_NE(GetToolState(), 2);
  v->DeselectAll(false);
  ResetToolState();
  m_boxes->Clear();
  MapEnv().graphicInput = false;
  // The screen row gone as well: refused before the network is asked.
  Exec(File("graphics.mdb"), "DELETE FROM scr WHERE VIDOBJ=" + std::to_string(int(head->m_VIDOBJ)) + " AND NUM=" + num);
  v->m_editMode = 2;
  EXPECT_EQ(v->SelectAtPoint(lp.x, lp.y, nullptr, 0), 1000);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find(std::to_string(int(head->m_VIDOBJ)) + "." + num), std::string::npos)
      << m_boxes->Boxes()[0].text;
  EXPECT_TRUE(v->m_listSel.IsEmpty());
  m_boxes->Clear();
}

// A return pipe the display hides is neither drawn nor picked; supply pipes and other systems stay.
TEST_F(ViewSelectTest, AHiddenPipeIsNotPicked) {
  CKrenoltView* v = OpenZoomed(4.0);
  ASSERT_NE(v, nullptr);
  MapEnv().system = 1;  // heat supply
  v->m_editMode = 5;    // edges
  CKrenoltDoc* doc = v->GetDocument();
  CRect inner;
  v->GetClientRect(&inner);
  inner.DeflateRect(40, 40);
  CScrObj* edge = nullptr;
  CPoint lp;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !edge;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_EDGE || o->GetLineMode() != 2 || o->GetPointCount() < 2) continue;
    const CPoint mid((o->m_XY[0].x + o->m_XY[1].x) / 2, (o->m_XY[0].y + o->m_XY[1].y) / 2);
    const CPoint p(v->WorldToClientX(mid.x / 1000.0), v->WorldToClientY(mid.y / 1000.0));
    if (!inner.PtInRect(p)) continue;
    lp = v->ClientToLogical(p);
    CTypedPtrList<CObList, CScrObj*> hits;
    if (v->FindObjectsAt(lp.x, lp.y, &hits) >= 1 && hits.Find(o)) edge = o;
  }
  ASSERT_NE(edge, nullptr);
  MapEnv().showReturn = false;
  EXPECT_FALSE(IsEdgePipeShown(edge));
  CTypedPtrList<CObList, CScrObj*> hits;
  v->FindObjectsAt(lp.x, lp.y, &hits);
  EXPECT_EQ(hits.Find(edge), nullptr);
  edge->SetLineMode(1);
  EXPECT_TRUE(IsEdgePipeShown(edge));
  edge->SetLineMode(2);
  MapEnv().system = 2;  // not heat supply: every pipe is shown
  EXPECT_TRUE(IsEdgePipeShown(edge));
  MapEnv().showReturn = true;
}

}  // namespace

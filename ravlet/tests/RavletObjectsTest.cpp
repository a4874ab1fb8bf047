// The process-control window's frame: its stored points, its handles, its font and the character
// width of an empty text.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ravlet/Ravlet.h"
#include "ui/CDC.h"

namespace {

// A horizontal window 40 x 10 scheme units with its lower left corner at (0, 10).
CDrawAsu MakeWindow(BYTE direction) {
  CDrawAsu w;
  for (CPoint p :
       {CPoint(2000, 1500), CPoint(0, 1000), CPoint(2000, 1000), CPoint(4000, 1000), CPoint(4000, 1500),
        CPoint(4000, 2000), CPoint(2000, 2000), CPoint(0, 2000), CPoint(0, 1500)})
    w.AddPoint(p);
  w.m_nDirection = direction;
  MeasureFrame(w.m_points, w.m_nWidth, w.m_nHeight);
  return w;
}

TEST(RavletAsuWindow, AHorizontalWindowStoresThreePointsSquareToItsDirection) {
  CDrawAsu w = MakeWindow(0);
  EXPECT_EQ(w.m_nWidth, 40);
  EXPECT_EQ(w.m_nHeight, 10);
  EXPECT_EQ(w.m_rcPos, CRect(0, 2000, 4000, 1000));
  // A frame a little off square still stores a square one.
  w.m_points[3].y += 40;
  double xs[3], ys[3];
  ASSERT_EQ(w.GetPoints(xs, ys), 3);
  EXPECT_EQ(ys[1], ys[0]);
  EXPECT_EQ(xs[2], xs[1]);
  EXPECT_EQ(xs[0], 0);
  EXPECT_EQ(xs[1], 40);
}

// A stored window's corners come back as they were read, to the hundredth the frame keeps: a
// scheme loaded and saved unchanged leaves its windows' rows alone (they had been cut to whole
// units, moving and shrinking turned or scaled windows at every save).
TEST(RavletAsuWindow, AStoredWindowGivesBackItsCornersToTheHundredth) {
  struct Case {
    const char* what;
    double xs[3], ys[3];
    BYTE direction;
  };
  const Case cases[] = {
      {"horizontal", {1050, 5050, 5050}, {2025, 2025, 3025}, 0},
      {"vertical", {1075, 1075, 75}, {2025, 6025, 6025}, 1},
      {"turned", {1025, 3075, 2825}, {2050, 2550, 3525}, 2},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CDrawAsu> w(CDrawAsu::CreateFromRecord(nullptr, 7, 1, 0, "w", c.xs, c.ys));
    ASSERT_NE(w, nullptr) << c.what;
    EXPECT_EQ(w->m_nDirection, c.direction) << c.what;
    double xs[3], ys[3];
    ASSERT_EQ(w->GetPoints(xs, ys), 3) << c.what;
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(xs[i], c.xs[i] / 100) << c.what << " " << i;
      EXPECT_DOUBLE_EQ(ys[i], c.ys[i] / 100) << c.what << " " << i;
    }
  }
}

TEST(RavletAsuWindow, HandlesMoveSidesScaleAndTurnOnlyAtAnAngle) {
  // A side handle dragged to its own distance from the centre changes nothing; to another, the
  // side follows the mouse's distance whatever its direction.
  const std::vector<CPoint> start = MakeWindow(0).m_points;
  CDrawAsu still = MakeWindow(0);
  still.MoveHandleTo(4, CPoint(2000, 3500));
  EXPECT_EQ(still.m_points, start);
  CDrawAsu wider = MakeWindow(0);
  wider.MoveHandleTo(4, CPoint(2000, 4500));
  EXPECT_EQ(wider.m_points[3], CPoint(5000, 1000));
  EXPECT_EQ(wider.m_points[5], CPoint(5000, 2000));
  EXPECT_EQ(wider.m_points[1], start[1]);
  EXPECT_EQ(wider.m_nWidth, 50);

  // A corner of a horizontal window scales it about its centre, square to its direction.
  CDrawAsu h = MakeWindow(0);
  h.MoveHandleTo(5, CPoint(6000, 2500));
  EXPECT_EQ(h.m_points[0], start[0]);
  EXPECT_EQ(h.m_points[1].y, h.m_points[3].y);
  EXPECT_EQ(h.m_points[1].x, h.m_points[7].x);
  EXPECT_GT(h.m_nWidth, 40);
  EXPECT_EQ(h.m_nAngle, 0);
  // At an angle the same drag turns it too.
  CDrawAsu a = MakeWindow(2);
  a.MoveHandleTo(5, CPoint(6000, 2500));
  EXPECT_NE(a.m_points[1].y, a.m_points[3].y);
  EXPECT_NE(a.m_nAngle, 0);
}

TEST(RavletAsuWindow, AnEmptyTextCountsAsOneCharacter) {
  CDrawAsu w = MakeWindow(0);
  w.m_strName.Empty();
  w.m_strInitText.Empty();
  int h = 0, cw = 0;
  w.FontSize(1.0, 1024, h, cw);
  EXPECT_EQ(h, int(10 * 4.5));
  EXPECT_EQ(cw, int(40 * 3.33));
  EXPECT_EQ(w.CharWidth(), 40);
  // The fixed sizes with an empty text: no division by zero, the width becomes 0 characters wide
  // only through the stretch, and the height follows.
  w.ApplyFixedSettings(20, 10, "???");
  EXPECT_EQ(w.m_nHeight, 20);
  EXPECT_EQ(w.m_nWidth, 30);
  EXPECT_EQ(w.m_strName, "???");
}

}  // namespace

#include "core/CMemFile.h"

namespace {

TEST(RavletOleObject, AnArchivedObjectComesBackWithItsItemAndCopiesCopyIt) {
  CTroskDoc doc;
  auto* obj = new CDrawOleObj(CRect(100, 900, 600, 200));
  obj->m_nIdObj = 7;
  obj->m_sizeExtent = {2540, 1270};
  obj->m_pItem = new CDrawItem(&doc, obj);
  obj->m_pItem->m_data = {1, 2, 3, 250};
  obj->m_pItem->SetExtent({2540, 1270});
  doc.Add(obj);
  EXPECT_EQ(doc.GetItemCount(), 1);

  CMemFile file;
  {
    CArchive out(&file, CArchive::store);
    out.WriteObject(obj);
  }
  file.SeekToBegin();
  CObject* read = nullptr;
  {
    CArchive in(&file, CArchive::load);
    read = in.ReadObject(RUNTIME_CLASS(CDrawOleObj));
  }
  auto* back = dynamic_cast<CDrawOleObj*>(read);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_rcPos, obj->m_rcPos);
  EXPECT_EQ(back->m_nIdObj, 7);
  EXPECT_EQ(back->m_sizeExtent.cx, 2540);
  ASSERT_NE(back->m_pItem, nullptr);
  EXPECT_EQ(back->m_pItem->m_pOwner, back);
  EXPECT_EQ(back->m_pItem->m_data, obj->m_pItem->m_data);
  EXPECT_EQ(back->m_pItem->GetItemState(), UINT(COleClientItem::loadedState));
  delete back;

  // A copy holds a copy of the item; made for no document (an undo record's) it is in no
  // document's items, made for one it is in that document with its item.
  std::unique_ptr<CDrawObj> copy(obj->Clone(nullptr));
  auto* ole = dynamic_cast<CDrawOleObj*>(copy.get());
  ASSERT_NE(ole, nullptr);
  ASSERT_NE(ole->m_pItem, nullptr);
  EXPECT_NE(ole->m_pItem, obj->m_pItem);
  EXPECT_EQ(ole->m_pItem->m_data, obj->m_pItem->m_data);
  EXPECT_EQ(ole->m_nIdObj, 7);
  EXPECT_EQ(doc.GetItemCount(), 1);
  copy.reset();
  EXPECT_EQ(doc.GetItemCount(), 1);
  CDrawObj* added = obj->Clone(&doc);
  EXPECT_EQ(doc.GetItemCount(), 2);
  EXPECT_EQ(doc.m_objects.back(), added);
  doc.DeleteObject(added);
  EXPECT_EQ(doc.GetItemCount(), 1);

  // An item whose extent becomes known sizes the rectangle by it; a later change scales it.
  CDrawOleObj fresh(CRect(0, 1000, 0, 1000));
  CDrawItem item(nullptr, &fresh);
  fresh.m_pItem = &item;
  item.SetExtent({2540, 2540});
  EXPECT_TRUE(item.RefreshExtent());
  EXPECT_EQ(fresh.m_rcPos, CRect(0, 1000, 100, 900));
  EXPECT_FALSE(item.RefreshExtent());
  item.SetExtent({5080, 2540});
  EXPECT_TRUE(item.RefreshExtent());
  EXPECT_EQ(fresh.m_rcPos.right, 200);
  fresh.m_pItem = nullptr;
  item.m_pOwner = nullptr;

  // Deleted behind a text, the object comes back by undo at the back of the drawing order with
  // its number, rectangle and a copy of its item among the document's items; redo deletes it
  // again, and each further undo and redo does the same.
  auto* text = new CDrawText(CRect(0, 0, 0, 0));
  text->m_nIdObj = 8;
  doc.Add(text);
  obj->m_strName = "врезка";
  const std::vector<BYTE> bytes = obj->m_pItem->m_data;
  obj->m_nUndoOp = 2;
  doc.PushUndo(obj);
  doc.DeleteObject(obj);
  EXPECT_EQ(doc.GetItemCount(), 0);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(doc.Undo()) << round;
    ASSERT_EQ(doc.m_objects.size(), 2u) << round;
    EXPECT_EQ(doc.m_objects.back(), text) << round;
    auto* again = dynamic_cast<CDrawOleObj*>(doc.m_objects.front());
    ASSERT_NE(again, nullptr) << round;
    EXPECT_EQ(again->m_nIdObj, 7) << round;
    EXPECT_EQ(again->m_rcPos, CRect(100, 900, 600, 200)) << round;
    EXPECT_EQ(again->m_strName, "врезка") << round;
    EXPECT_EQ(again->m_sizeExtent.cx, 2540) << round;
    EXPECT_EQ(again->m_pDoc, &doc) << round;
    ASSERT_NE(again->m_pItem, nullptr) << round;
    EXPECT_EQ(again->m_pItem->m_pOwner, again) << round;
    EXPECT_EQ(again->m_pItem->m_data, bytes) << round;
    EXPECT_EQ(again->m_pItem->GetDocument(), &doc) << round;
    EXPECT_EQ(doc.GetItemCount(), 1) << round;
    ASSERT_TRUE(doc.Redo()) << round;
    ASSERT_EQ(doc.m_objects.size(), 1u) << round;
    EXPECT_EQ(doc.m_objects.front(), text) << round;
    EXPECT_EQ(doc.GetItemCount(), 0) << round;
  }
  // A paste taken back by undo is made again by redo, at the front, with its item.
  auto* pasted = new CDrawOleObj(CRect(0, 500, 300, 0));
  pasted->m_nIdObj = 9;
  pasted->m_pItem = new CDrawItem(&doc, pasted);
  pasted->m_pItem->m_data = {9, 9};
  doc.Add(pasted);
  pasted->m_nUndoOp = 3;
  doc.PushUndo(pasted);
  ASSERT_TRUE(doc.Undo());
  ASSERT_EQ(doc.m_objects.size(), 1u);
  EXPECT_EQ(doc.GetItemCount(), 0);
  ASSERT_TRUE(doc.Redo());
  ASSERT_EQ(doc.m_objects.size(), 2u);
  auto* back2 = dynamic_cast<CDrawOleObj*>(doc.m_objects.back());
  ASSERT_NE(back2, nullptr);
  EXPECT_EQ(back2->m_nIdObj, 9);
  ASSERT_NE(back2->m_pItem, nullptr);
  EXPECT_EQ(back2->m_pItem->m_data, (std::vector<BYTE>{9, 9}));
  EXPECT_EQ(doc.GetItemCount(), 1);
}

// The selection marks invert what lies under them, so they show on any paper colour: drawn black,
// they vanished on a black or dark scheme. Each is a 7 x 7 square about its handle.
TEST(RavletSelectionMarks, TheMarksInvertWhatLiesUnderThem) {
  CTrosk view;
  CDrawRect rect(CRect(2000, 6000, 6000, 2000));  // handles at 20..60 scheme units
  for (const COLORREF paper : {RGB(0, 0, 0), RGB(192, 192, 192), RGB(255, 255, 255)}) {
    CImageDC dc(100, 100);
    dc.FillSolidRect(0, 0, 100, 100, paper);
    rect.DrawTracker(&dc, &view);
    const COLORREF inverted = RGB(255 - GetRValue(paper), 255 - GetGValue(paper), 255 - GetBValue(paper));
    const CPoint h = view.WorldToView(rect.GetHandle(1).x, rect.GetHandle(1).y);
    EXPECT_EQ(dc.GetPixel(h.x, h.y), inverted) << paper;
    EXPECT_EQ(dc.GetPixel(h.x - 3, h.y - 3), inverted) << paper;
    EXPECT_EQ(dc.GetPixel(h.x + 3, h.y + 3), inverted) << paper;
    EXPECT_EQ(dc.GetPixel(h.x + 4, h.y), paper) << paper;
    EXPECT_EQ(dc.GetPixel(h.x - 4, h.y), paper) << paper;
  }
}

// A click hits a polyline only on the band about its segments (a polygon also within its outline):
// inside its bounding rectangle but away from its line it falls through to what lies beneath, or
// on nothing (the bounding rectangle had taken every click within it, so a pipe drawn across a
// chamber caught the clicks meant for the labels and symbols under it).
TEST(RavletPolyline, AClickHitsAPolylineOnlyNearItsLine) {
  CTroskDoc doc;
  auto* label = new CDrawText(CRect(0, 0, 0, 0));
  label->m_points = {CPoint(8000, 2500), CPoint(7000, 2000), CPoint(8000, 2000), CPoint(9000, 2000),
                     CPoint(9000, 2500), CPoint(9000, 3000), CPoint(8000, 3000), CPoint(7000, 3000),
                     CPoint(7000, 2500)};
  label->RecalcFrame();
  label->m_rcPos = CRect(7000, 3000, 9000, 2000);
  doc.Add(label);
  // A diagonal pipe from (0, 0) to (100, 100) scheme units, drawn after the label.
  auto* pipe = new CDrawPoly(CRect(0, 0, 0, 0));
  pipe->m_bOpen = 1;
  pipe->AddPoint(CPoint(0, 0), nullptr);
  pipe->AddPoint(CPoint(10000, 10000), nullptr);
  doc.Add(pipe);
  // A triangle (0, 60), (40, 60), (0, 100) scheme units, drawn last: picked within its outline.
  auto* area = new CDrawPoly(CRect(0, 0, 0, 0));
  area->m_bOpen = 0;
  for (CPoint p : {CPoint(0, 6000), CPoint(4000, 6000), CPoint(0, 10000)}) area->AddPoint(p, nullptr);
  doc.Add(area);
  struct Case {
    const char* what;
    CPoint at;
    CDrawObj* hit;
  };
  const Case cases[] = {
      {"the label under the pipe's corner", CPoint(8000, 2500), label},
      {"on the pipe's line", CPoint(5000, 5000), pipe},
      {"within the band beside the line", CPoint(5200, 5000), pipe},
      {"empty space within the pipe's rectangle", CPoint(6000, 2000), nullptr},
      {"inside the triangle", CPoint(1000, 7000), area},
      {"within the triangle's rectangle, outside its outline", CPoint(3500, 9500), nullptr},
      {"outside everything", CPoint(20000, 20000), nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(doc.ObjectAt(c.at), c.hit) << c.what;
  // Ten units beside the line: picked only with that much slack (a view zoomed far out gives it).
  EXPECT_EQ(doc.ObjectAt(CPoint(6000, 5000)), nullptr);
  EXPECT_EQ(doc.ObjectAt(CPoint(6000, 5000), 1000), pipe);
}

// A segment is picked on its line, as a polyline is, not anywhere within its rectangle.
TEST(RavletSegment, AClickHitsASegmentOnlyNearItsLine) {
  CTroskDoc doc;
  auto* segment = new CDrawRect(CRect(0, 0, 10000, 10000));
  segment->m_nShape = 3;
  doc.Add(segment);
  EXPECT_EQ(doc.ObjectAt(CPoint(5000, 5000)), segment);
  EXPECT_EQ(doc.ObjectAt(CPoint(8000, 2000)), nullptr);
  EXPECT_EQ(doc.ObjectAt(CPoint(6000, 5000)), nullptr);
  EXPECT_EQ(doc.ObjectAt(CPoint(6000, 5000), 1000), segment);
  // A rectangle keeps its whole area.
  auto* box = new CDrawRect(CRect(20000, 0, 30000, 10000));
  doc.Add(box);
  EXPECT_EQ(doc.ObjectAt(CPoint(28000, 2000)), box);
}

// A polyline as long as a row's reading takes (10,000 points; a polygon 9,999 and its closing point)
// that gains a point hands its row no more points than the save's buffers hold: the added point
// had been written past their end.
TEST(RavletPolyline, APolylineGrownPastTheRowsPointsWritesNoMoreThanTheBuffersHold) {
  constexpr int kRowPoints = 10000, kGuard = 4;
  constexpr double kUntouched = -7.5;
  for (const BYTE open : {BYTE(1), BYTE(0)}) {
    CDrawPoly poly(CRect(0, 0, 0, 0));
    poly.m_bOpen = open;
    poly.m_nPoints = open ? kRowPoints : kRowPoints - 1;
    for (int i = 0; i < poly.m_nPoints; ++i) poly.m_points.push_back(CPoint(100 * i, i % 2 == 0 ? 0 : 5000));
    poly.m_nAux1 = 1;
    poly.InsertPoint(CPoint(50, 2500));
    ASSERT_EQ(poly.m_nPoints, (open ? kRowPoints : kRowPoints - 1) + 1);
    std::vector<double> xs(kRowPoints + kGuard, kUntouched), ys(kRowPoints + kGuard, kUntouched);
    const int n = poly.GetPoints(xs.data(), ys.data());
    EXPECT_LE(n, kRowPoints) << int(open);
    for (int i = kRowPoints; i < kRowPoints + kGuard; ++i) {
      EXPECT_EQ(xs[size_t(i)], kUntouched) << int(open) << " " << i;
      EXPECT_EQ(ys[size_t(i)], kUntouched) << int(open) << " " << i;
    }
    EXPECT_EQ(xs[1], 0.5) << int(open);  // the inserted point is among those written
    if (!open) EXPECT_EQ(xs[size_t(n - 1)], xs[0]);  // the ring still closes
  }
}

}  // namespace

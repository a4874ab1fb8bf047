// The screen object: code word, line mode, flags, label slots, points, its buffer-file record and
// its placement without drawing types (lines, texts without levels, symbols with outlines).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "core/CArchive.h"
#include "core/CFile.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ScrObj.h"

namespace {

// Delete is tried on two kinds of storage. The object made with new is not deleted by the test
// after its call answers true, while the one with m_INBLOCK set lives on the stack and must be
// refused, since freeing it would corrupt memory.
TEST(DocScrObj, FreshObjectAndDelete) {
  auto* o = new CScrObj;
  EXPECT_EQ(o->m_VIDOBJ, VID_NONE);
  EXPECT_EQ(o->m_NUMPOINT, -1);
  EXPECT_EQ(o->m_CNNUM, -1);
  o->m_NREG = 5;
  for (unsigned char f : {SF_BOUNDS, SF_VISCHECKED, SF_VISIBLE, SF_DRAWABLE, SF_DRAWN}) EXPECT_FALSE(o->TestFlag(f));
  EXPECT_TRUE(o->Delete());
  CScrObj block;
  block.m_INBLOCK = true;
  EXPECT_FALSE(block.Delete());
}

// The code word is split in decimal, at the thousands: 12345 is a high part of 12 and a sub code
// of 345. Setting one part leaves the other, so sub code 7 gives 12007 and high part 3 gives 3345.
// SetSubCode returns the whole word as it was before the change.
TEST(DocScrObj, CodeWordParts) {
  CScrObj o;
  o.SetCode(12345);
  EXPECT_EQ(o.SetSubCode(7), 12345u);
  EXPECT_EQ(o.GetCode(), 12007u);
  o.SetCode(12345);
  o.SetCodeHigh(3);
  EXPECT_EQ(o.GetCode(), 3345u);
  // The largest 32-bit value shows that the high part is not a 16-bit half: 4294967295 / 1000 is
  // 4294967.
  o.SetCode(4294967295u);
  EXPECT_EQ(o.GetCodeHigh(), 4294967u);
  // The two colour flags share the word in fields of two bits: 2 for true plus 1 * 4 for false
  // makes 6, and neither call disturbs the other's field.
  o.SetCode(0);
  o.SetColorFlag(true, 2);
  o.SetColorFlag(false, 1);
  EXPECT_EQ(o.GetCode(), 6u);
  EXPECT_EQ(o.GetColorFlag(true), 2);
  EXPECT_EQ(o.GetColorFlag(false), 1);
}

// The mode byte keeps the line mode in its tens and the closed mark in its units: 30 closed is 31,
// and mode 2 then gives 21, still closed. A contour is closed by its type, with nothing set.
TEST(DocScrObj, LineModeClosedAndFlagsOfObjectsWithoutRegion) {
  CScrObj line;
  line.m_VIDOBJ = VID_LINE;
  line.SetLineModeByte(30);
  line.SetClosed(true);
  EXPECT_EQ(line.GetLineModeByte(), 31);
  line.SetLineMode(2);
  EXPECT_EQ(line.GetLineModeByte(), 21);
  CScrObj contour;
  contour.m_VIDOBJ = VID_CONTOUR;
  EXPECT_TRUE(contour.IsClosed());

  // For an object of NREG_NONE the answers do not come from m_FLAGS: with all bits clear it is
  // still visible, drawable, tested and bounded, and with all bits set it still does not count as
  // drawn in this pass.
  CScrObj free;
  free.m_NREG = NREG_NONE;
  free.m_FLAGS = 0;
  EXPECT_TRUE(free.IsVisible());
  EXPECT_TRUE(free.IsDrawable());
  EXPECT_TRUE(free.IsVisChecked());
  EXPECT_TRUE(free.IsBoundsValid());
  free.m_FLAGS = 0xFF;
  EXPECT_FALSE(free.IsDrawnThisPass());
}

// NewVisPass is given no object, yet the tested mark of a lapses, so a mark holds only for the
// pass it was made in. SetVisChecked returns the state before the call: false for the fresh a,
// true when b is unmarked again.
TEST(DocScrObj, ANewVisibilityPassClearsTheTestedFlagOfEveryObject) {
  CScrObj a, b, free;
  free.m_NREG = NREG_NONE;
  EXPECT_FALSE(a.SetVisChecked(true));
  EXPECT_TRUE(a.IsVisChecked());
  EXPECT_FALSE(b.IsVisChecked());
  a.SetVisible(true);
  SCROBJ::NewVisPass();
  EXPECT_FALSE(a.IsVisChecked());
  EXPECT_TRUE(a.IsVisible());  // the other flags stay
  EXPECT_TRUE(free.IsVisChecked());  // an object of no base counts as tested
  b.SetVisChecked(true);
  EXPECT_TRUE(b.SetVisChecked(false));
  EXPECT_FALSE(b.IsVisChecked());
}

// Label data lies in m_XY behind the points. With three points the number goes to index 3 as (5,
// 0), growing the array to 4, and before that slot exists the getter answers -1.
TEST(DocScrObj, LabelSlotsAndPointsOverSlots) {
  CScrObj t;
  t.m_VIDOBJ = VID_TEXT;
  t.SetNumPoint(3);
  EXPECT_EQ(t.GetNameNumadd(), -1);
  t.SetNameNumadd(5);
  ASSERT_EQ(t.m_XY.GetSize(), 4);
  EXPECT_EQ(t.m_XY[3], CPoint(5, 0));
  EXPECT_EQ(t.GetPoint2Y(), 0);

  CScrObj l;
  l.m_VIDOBJ = VID_LINE;
  l.SetNumPoint(1);
  // The array is made longer than the point count on purpose. AddPoint writes at index m_NUMPOINT,
  // here 1, over what stood there and without growing the array, so m_NUMPOINT and not GetSize
  // tells how many points there are.
  l.m_XY.SetSize(3);
  l.m_XY[1] = CPoint(77, 77);
  l.AddPoint(10, 20);
  EXPECT_EQ(l.m_XY.GetSize(), 3);
  EXPECT_EQ(l.m_XY[1], CPoint(10, 20));
  EXPECT_EQ(l.m_NUMPOINT, 2);
}

// A pair is read back a thousand times larger than it was set: 1.25 becomes 1250.0. Code that
// reads a pair and sets it again has to divide by 1000 first.
TEST(DocScrObj, ExtraPairsKeepDoubles) {
  CScrObj o;
  o.m_VIDOBJ = VID_LINE;
  o.SetNumPoint(2);
  o.InitExtraSlots();
  o.SetExtraPair(1, 1.25, -7.5);
  double a = 0, b = 0;
  o.GetExtraPair(1, a, b);
  EXPECT_DOUBLE_EQ(a, 1250.0);
  EXPECT_DOUBLE_EQ(b, -7500.0);
}

// Sends o through a file into back, using one SerializeFor for both directions, hence the
// const_cast. The system must be the same both ways, as it decides what the record keeps. The
// process number in the folder name keeps parallel runs apart.
CScrObj Stored(const CScrObj& o, int system, CScrObj& back) {
  auto dir = std::filesystem::temp_directory_path() / ("docscrobj-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "obj.bin").string();
  {
    // The block ends before the file is read: the archive is destroyed first and flushes its
    // buffer, then the file closes. Without it the reader could find a short record.
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&f, CArchive::store);
    const_cast<CScrObj&>(o).SerializeFor(ar, system);
  }
  {
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    back.SerializeFor(ar, system);
  }
  std::filesystem::remove_all(dir);
  return back;
}

TEST(DocScrObj, BufferRecordKeepsTheSubCodeAndTheEdgeState) {
  CScrObj e;
  e.m_VIDOBJ = VID_EDGE;
  e.m_NUM = 42;
  e.m_NREG = 10;
  e.m_CNNUM = 3;
  e.m_NAME = "Задвижка";
  e.SetNumPoint(3);
  e.m_XY[0] = CPoint(1000, -2000);
  e.m_XY[1] = CPoint(3000, 4000);
  e.m_XY[2] = CPoint(0, 17);
  // The top byte, 0x12, does not come back from the record; the lower three bytes do.
  e.m_COLOR = 0x12ABCDEFu;
  e.m_STATE = 9;
  e.m_CODE = 3005;  // high part 3, fitting 5
  e.m_RECT = CRect(1, 2, 3, 4);
  struct Case {
    int system;
    unsigned colour;
    unsigned char state;
  } cases[] = {{5, 0xABCDEFu, 9}, {1, 0xABCDEFu, 0}};
  // Each case reads into a new object, so a value left by the previous system cannot pass for one
  // that was read. State 9 comes back under system 5 and is 0 under system 1.
  for (auto& c : cases) {
    CScrObj back;
    Stored(e, c.system, back);
    EXPECT_EQ(back.m_NUM, 42);
    EXPECT_EQ(back.m_NAME, e.m_NAME);
    EXPECT_EQ(back.m_XY.GetSize(), 3);
    EXPECT_EQ(back.m_XY[1], CPoint(3000, 4000));
    EXPECT_EQ(back.m_COLOR, c.colour);
    EXPECT_EQ(back.m_STATE, c.state);
    // The fitting survives the record; the high part, which no reading gives either, is 0.
    EXPECT_EQ(back.GetSubCode(), 5u);
    EXPECT_EQ(back.GetCodeHigh(), 0u);
    EXPECT_EQ(back.m_RECT, CRect(1, 2, 3, 4));
    EXPECT_TRUE(back.IsBoundsValid());
  }
}

// The box is not kept up by AddPoint, so SetPosition is called again after points are added. One
// point gives a box of no size, and the reference point is the mean of the points in whole
// numbers: 7000 / 3 is 2333.
TEST(DocScrObj, LinePlacementAndSizes) {
  CScrObj l;
  l.m_VIDOBJ = VID_LINE;
  l.m_NREG = 10;
  EXPECT_FALSE(l.SetPosition(nullptr));  // no points
  EXPECT_FALSE(l.IsBoundsValid());
  l.AddPoint(5000, 7000);
  ASSERT_TRUE(l.SetPosition(nullptr));
  EXPECT_EQ(l.m_RECT, CRect(5000, 7000, 5000, 7000));
  l.AddPoint(-1000, 9000);
  l.AddPoint(3000, 1000);
  ASSERT_TRUE(l.SetPosition(nullptr));
  EXPECT_EQ(l.m_RECT, CRect(-1000, 1000, 5000, 9000));
  EXPECT_NEAR(l.GetLength(), std::hypot(6000, 2000) + std::hypot(4000, 8000), 1e-6);
  EXPECT_EQ(l.GetRefPoint(), CPoint(7000 / 3, 17000 / 3));
  l.ReversePoints();
  EXPECT_EQ(l.m_XY[0], CPoint(3000, 1000));
}

TEST(DocScrObj, EdgeBoxWidensByAQuarterWithAFitting) {
  CScrObj e;
  e.m_VIDOBJ = VID_EDGE;
  e.m_NREG = 10;
  e.m_CNNUM = -5;  // no drawing types: the edge's figure is its own geometry
  e.SetNumPoint(3);
  e.m_XY[0] = CPoint(0, 0);
  e.m_XY[1] = CPoint(4000, 0);
  // The third entry is not a point of the figure: its y of 1 does not reach the box, which stays
  // flat at 0.
  e.m_XY[2] = CPoint(0, 1);
  ASSERT_TRUE(e.SetPosition(nullptr));
  EXPECT_EQ(e.m_RECT, CRect(0, 0, 4000, 0));
  e.SetSubCode(1);
  ASSERT_TRUE(e.SetPosition(nullptr));
  // A quarter of the length 4000 is 1000, added on both sides of the edge but not beyond its ends.
  EXPECT_EQ(e.m_RECT, CRect(0, -1000, 4000, 1000));
}

// The frame of a text: a height of 0 is half the base line's length; under the alternative scale of
// its level the character width is two thirds of the scaled height, whatever the base line.
TEST(DocScrObj, TextFrameOfAZeroHeightAndUnderTheAlternativeScale) {
  MapEnv() = MAPENV();  // the map personality, where levels scale
  CScrObj t;
  t.m_VIDOBJ = VID_TEXT;
  t.m_NREG = 10;
  t.m_NAME = "ABCDEFGHIJ";  // 10 characters over 20 m
  t.SetNumPoint(3);
  t.m_XY[0] = CPoint(0, 0);
  t.m_XY[1] = CPoint(20000, 0);
  // The x of the third entry is the text's height in thousandths of a metre, so 0 means none given
  // and 1500 means 1.5 m.
  t.m_XY[2] = CPoint(0, 0);
  LEVELS plain;
  double f[22] = {0}, size = 0, scaled = 0;
  ASSERT_TRUE(t.CalcFigure(true, nullptr, f, &size, &scaled, &plain));
  // 20 m over 10 characters makes each 2 m wide; half of 20 m is the height of 10 m.
  EXPECT_DOUBLE_EQ(f[8], 2.0);
  EXPECT_DOUBLE_EQ(f[9], 10.0);

  // Doubled by the level at 5 pixels per metre: 1.5 m high becomes 3 m, 2 m wide.
  t.m_XY[2] = CPoint(1500, 0);
  LEVELS doubled;
  doubled.alterOn = 1;
  doubled.alterA = 0;
  doubled.alterB = 2;
  CKrenoltView view;
  view.m_scale = 5.0;
  size = 0;
  ASSERT_TRUE(t.CalcFigure(true, &view, f, &size, &scaled, &doubled));
  EXPECT_NEAR(f[9], 3.0, 1e-9);
  EXPECT_NEAR(f[8], 2.0, 1e-9);
}

TEST(DocScrObj, IndexGridAndCellRanges) {
  CKrenoltDoc doc;
  doc.SetSquareRange(0, 0, 9, 9);  // 2500 m squared
  std::vector<CScrObj*> objs;
  for (int i = 0; i < 1000; ++i) {
    auto* o = new CScrObj;
    o->m_VIDOBJ = VID_LINE;
    o->m_NUM = i;
    o->m_NREG = 10;
    // 50 columns 50 m apart and 20 rows 100 m apart reach 2450 m and 1900 m, inside the range set
    // above.
    o->AddPoint((i % 50) * 50000, (i / 50) * 100000);
    o->SetPosition(nullptr);
    doc.AddScrObj(o);
  }
  ASSERT_TRUE(doc.BuildScrIndex());
  EXPECT_EQ(doc.m_nIndexCols, 10);
  int c0, c1, r0, r1;
  // With cells of 250 m, -100 and -1 both divide to column 0 and the range is accepted; -600 and
  // -300 give -2 and -1, which lie outside the grid.
  EXPECT_EQ(doc.GetIndexCellRange(-100, -1, 0, 10, c0, c1, r0, r1), 1);  // truncation toward zero
  EXPECT_EQ(doc.GetIndexCellRange(-600, -300, 0, 10, c0, c1, r0, r1), 0);
  CScrObj* first = doc.m_ObjList.GetHead();
  EXPECT_EQ(doc.MoveToIndexExtra(first), 2);
  EXPECT_EQ(doc.MoveToIndexExtra(first), 1);
  // Each object has its own number, so nothing else matches first: no object goes with false, and
  // one leaves the list with true.
  EXPECT_EQ(doc.RemoveSameObjs(first, nullptr, false, 0), 0);
  EXPECT_EQ(doc.RemoveSameObjs(first, nullptr, true, -1), 1);
  EXPECT_EQ(doc.m_ObjList.GetCount(), 999);
}

}  // namespace

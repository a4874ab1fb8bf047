// The symbol catalogues of the map program over a copy of the demo town: made from the city base's
// equipment tables on first use, measured and drawn; the pictures of icons on the map and of the
// marks moving objects leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/MovingObjects.h"
#include "krenolt/Settings.h"
#include "krenolt/Symbols.h"
#include "ostevan/Primitiv.h"
#include "ostevan/PrimitivArray.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"

namespace {

using demotest::Exec;

constexpr int kCity = 3, kNetwork = 10;

CPrimitivArray* Registered(int base) {
  void* entry = nullptr;
  return MPrimitiv.Lookup(base, entry) ? static_cast<CPrimitivArray*>(entry) : reinterpret_cast<CPrimitivArray*>(-1);
}

class MapSymbolsTest : public MapTownTest {};

TEST_F(MapSymbolsTest, ACatalogueIsMadeFromTheCityBaseOnFirstUseAndKept) {
  // A small catalogue: a valve of the global symbol table, and a figure whose equipment has no
  // symbol text and may be stretched.
  const std::string city = File("city.mdb");
  Exec(city, "DELETE FROM Equip");
  Exec(city, "INSERT INTO Equip (NUMFIG, CODEQUIP, CODTPEQUIP, NTPEQUIP, PROPORTIONAL) VALUES (3, 1, 1, 'клиновая', 0)");
  Exec(city, "INSERT INTO Equip (NUMFIG, CODEQUIP, CODTPEQUIP, NTPEQUIP, PROPORTIONAL) VALUES (7, 99, 1, 'без знака', 1)");
  // The drawing cache registered the city base (its node types have pictures), not the network's.
  ASSERT_EQ(Registered(kCity), nullptr);
  ASSERT_EQ(Registered(kNetwork), reinterpret_cast<CPrimitivArray*>(-1));
  EXPECT_EQ(GetPrimitivArray(kNetwork), nullptr);
  CRect outer(1, 2, 3, 4), inner = outer;
  bool kept = true;
  EXPECT_FALSE(GetPrimitivSizes(kNetwork, 3, &outer, &inner));
  EXPECT_FALSE(IsPrimitivProportional(kNetwork, 3, &kept));
  EXPECT_TRUE(kept);
  EXPECT_EQ(outer, CRect(1, 2, 3, 4));

  CPrimitivArray* symbols = GetPrimitivArray(kCity);
  ASSERT_NE(symbols, nullptr);
  EXPECT_EQ(Registered(kCity), symbols);
  EXPECT_EQ(GetPrimitivArray(kCity), symbols);
  EXPECT_EQ(symbols->GetSize(), 8);
  EXPECT_TRUE(symbols->IsValid(3));
  EXPECT_TRUE(symbols->IsValid(7));
  EXPECT_FALSE(symbols->IsValid(5));
  EXPECT_EQ(std::string(symbols->GetNumfigName(3)), "Задвижка клиновая");
  EXPECT_EQ(std::string(symbols->GetNumfigName(7)), "????? без знака");

  // Sizes: the picture's square and its elements' extent, rounded, or in thousandths.
  float f[8] = {};
  symbols->PrimitiveSizeF(3, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7]);
  ASSERT_TRUE(GetPrimitivSizes(kCity, 3, &outer, &inner));
  EXPECT_EQ(outer, CRect(0, 0, int(std::lround(f[2])), int(std::lround(f[3]))));
  EXPECT_EQ(inner, CRect(int(std::lround(f[4])), int(std::lround(f[5])), int(std::lround(f[6])), int(std::lround(f[7]))));
  EXPECT_LT(inner.left, inner.right);
  ASSERT_TRUE(GetPrimitivSizes(kCity, 3, &outer, &inner, true));
  EXPECT_EQ(outer.right, std::lround(f[2] * 1000.0));
  EXPECT_EQ(inner.bottom, std::lround(f[7] * 1000.0));

  struct Case {
    int figure;
    bool proportional;
  } cases[] = {{3, true}, {7, false}, {5, false}};
  for (const Case& c : cases) {
    bool fixed = !c.proportional;
    EXPECT_TRUE(IsPrimitivProportional(kCity, c.figure, &fixed)) << c.figure;
    EXPECT_EQ(fixed, c.proportional) << c.figure;
  }

  // At the end of the program the catalogues go; the base stays registered for a new one.
  DeletePrimitivArrays();
  EXPECT_EQ(Registered(kCity), nullptr);
  CPrimitivArray* again = GetPrimitivArray(kCity);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetSize(), 8);
  DeletePrimitivArrays();
}

TEST_F(MapSymbolsTest, ACityBaseWithoutEquipmentTablesHasAnEmptyCatalogueAndNoMessage) {
  // The bases opened afresh after the table went, as the program finds them.
  Close();
  Exec(File("city.mdb"), "DROP TABLE Equip");
  Open();
  CNPARAMS params;
  ReadAllCn(params);
  CPrimitivArray* symbols = GetPrimitivArray(kCity);
  ASSERT_NE(symbols, nullptr);
  EXPECT_EQ(symbols->GetSize(), 0);
  CRect outer, inner;
  // An unknown picture measures nothing, and an icon of it has no outline.
  EXPECT_TRUE(GetPrimitivSizes(kCity, 10, &outer, &inner));
  EXPECT_TRUE(inner.IsRectEmpty());
  CScrObj icon;
  icon.m_VIDOBJ = VID_ICON;
  icon.m_CNNUM = kCity;
  icon.m_TYPE = 10;
  icon.m_XY.SetSize(3);
  icon.m_XY[2] = CPoint(30000, 30000);
  icon.SetNumPoint(3);
  EXPECT_FALSE(icon.SetPosition(nullptr));
  DeletePrimitivArrays();
}

TEST_F(MapSymbolsTest, TheDemoTownHasAPictureForEveryIconTypeAndNodeFigure) {
  CPrimitivArray* symbols = GetPrimitivArray(kCity);
  ASSERT_NE(symbols, nullptr);
  int icons = 0, figures = 0;
  for (POSITION pos = RTpline.GetHeadPosition(); pos;) {
    auto* t = static_cast<TPLINELEV*>(RTpline.GetNext(pos));
    if (t->CN != kCity || t->VIDOBJ != 7) continue;
    ++icons;
    EXPECT_TRUE(symbols->IsValid(t->NUMFIG)) << "icon type " << t->TYPE;
    CRect outer, inner;
    ASSERT_TRUE(GetPrimitivSizes(kCity, t->TYPE, &outer, &inner));
    EXPECT_GT(inner.Width(), 0) << t->TYPE;
    EXPECT_GT(inner.Height(), 0) << t->TYPE;
  }
  for (POSITION pos = RTpnode.GetHeadPosition(); pos;) {
    auto* c = static_cast<CORRESPLEV*>(RTpnode.GetNext(pos));
    if (c->CN != kCity || !c->IsNUMFIG()) continue;
    ++figures;
    EXPECT_TRUE(symbols->IsValid(c->NUMFIG)) << "node type " << c->TYPE;
  }
  // Signs, vehicles, their marks, damage marks; sources, chambers, pump station, regulator.
  EXPECT_EQ(icons, 6);
  EXPECT_GE(figures, 4);
  DeletePrimitivArrays();
}

// Pictures on a map window.
class MapSymbolsDrawTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    // A screen of four pixels a millimetre, as wide as the one the pictures are drawn for, so that
    // a picture fills the outline the map keeps of it.
    MapEnv().screenFactor = 4.0;
    MapEnv().displayW = CPrimitiv::ScreenFactorX() * 1024 / 4.0;
  }
  void TearDown() override {
    DeletePrimitivArrays();
    DynObjState() = FASQDYNOBJ();
    MapWindowTest::TearDown();
  }
  CScrObj* FirstIcon(CKrenoltDoc* doc, int type) {
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == VID_ICON && o->m_TYPE == type) return o;
    }
    return nullptr;
  }
  // Centres the view on a world point (thousandths) at `scale` pixels per metre.
  void CentreOn(CKrenoltView* v, double scale, CPoint at) {
    v->ZoomTo(scale / v->GetScale(), at.x / 1000.0, at.y / 1000.0, true);
    ulm::testing::PumpPending();
  }
  // The box of the pixels of a colour within `margin` pixels of a client rectangle.
  static CRect ColourBox(CImageDC& dc, CRect around, int margin, COLORREF colour) {
    CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    around.InflateRect(margin, margin);
    for (int y = std::max(0, int(around.top)); y < around.bottom; ++y)
      for (int x = std::max(0, int(around.left)); x < around.right; ++x)
        if ((dc.GetPixel(x, y) & 0xFFFFFF) == colour) {
          box.left = std::min<int>(box.left, x), box.right = std::max<int>(box.right, x + 1);
          box.top = std::min<int>(box.top, y), box.bottom = std::max<int>(box.bottom, y + 1);
        }
    return box;
  }
  CRect ClientRectOf(CKrenoltView* v, const CRect& world) {
    const CPoint a = ClientOf(v, world.left / 1000.0, world.bottom / 1000.0);
    const CPoint b = ClientOf(v, world.right / 1000.0, world.top / 1000.0);
    return CRect(a, b);
  }
};

TEST_F(MapSymbolsDrawTest, AVehicleIsDrawnAsItsPictureWithinItsOutline) {
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  CScrObj* vehicle = FirstIcon(v->GetDocument(), 10);
  ASSERT_NE(vehicle, nullptr);
  CentreOn(v, 3.0, vehicle->GetRefPoint());
  // Its outline follows the picture's inner rectangle at its size (30 %), about its place.
  CRect outer, inner;
  ASSERT_TRUE(GetPrimitivSizes(vehicle->m_CNNUM, vehicle->m_TYPE, &outer, &inner));
  const double width = (inner.Width() - 1) * 200.0 / outer.Width() * 0.30 / MapEnv().screenFactor;
  EXPECT_NEAR((vehicle->m_XY[4].x - vehicle->m_XY[3].x) / 1000.0, width, 0.01);
  EXPECT_EQ((vehicle->m_XY[3].x + vehicle->m_XY[5].x) / 2, vehicle->m_XY[0].x);
  auto dc = Paint(v);
  const CRect shown = ClientRectOf(v, vehicle->m_RECT);
  const CRect drawn = ColourBox(*dc, shown, 12, 0x0000FF);
  ASSERT_LT(drawn.left, drawn.right) << "no pixel of the vehicle's colour";
  // The picture fills its outline (a pixel of rounding, the pen's width beyond it).
  EXPECT_NEAR(drawn.left, shown.left, 3);
  EXPECT_NEAR(drawn.right, shown.right, 3);
  EXPECT_NEAR(drawn.Width(), width * 3.0, 4);
}

TEST_F(MapSymbolsDrawTest, AMarkOfAMovingObjectKeepsItsSizeOnTheScreenAtEveryZoom) {
  MapEnv().moveObj = MapEnv().hasDynObj = true;
  MapEnv().dynIconType = 11;
  DynObjState() = FASQDYNOBJ();
  DynObjState().DynShowAll = true;
  CKrenoltView* v = OpenZoomed(1.0);
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  CScrObj* vehicle = FirstIcon(doc, 10);
  ASSERT_NE(vehicle, nullptr);
  const CPoint at = vehicle->GetRefPoint() + CPoint(40000, 40000);
  int widths[2] = {};
  const double scales[2] = {1.5, 6.0};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(scales[i]);
    CentreOn(v, scales[i], at);
    v->AddDynMark(vehicle, 100 + i, at.x, at.y);
    CScrObj* mark = doc->m_TraceList.GetTail();
    ASSERT_EQ(mark->m_VIDOBJ, VID_ICON);
    auto dc = Paint(v);
    const CRect shown = ClientRectOf(v, mark->m_RECT);
    const CRect drawn = ColourBox(*dc, shown, 6, 0x0080FF);
    ASSERT_LT(drawn.left, drawn.right) << "no pixel of the mark's colour";
    widths[i] = drawn.Width();
    EXPECT_NEAR(drawn.Width(), shown.Width(), 3);
    // A small dot beside the vehicle, not a shape over the streets.
    EXPECT_GE(drawn.Width(), 3);
    EXPECT_LE(drawn.Width(), 20);
    doc->m_TraceList.RemoveTail();
    delete mark;
  }
  EXPECT_NEAR(widths[0], widths[1], 2);
}

}  // namespace

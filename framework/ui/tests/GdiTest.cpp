// Drawing through device contexts: mapping modes, objects, raster operations, shapes, text and
// clipping, checked by pixels and against reference pictures under tests/images/.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <functional>
#include <string>

#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "ui/CDC.h"
#include "ui/internal/GdiImpl.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

const std::string kImages = std::string(ULM_SOURCE_DIR) + "/framework/ui/tests/images/";

// The picture drawn so far (a copy of the context's image).
QImage Snapshot(CImageDC& dc) {
  return ulm::ui::ImageOf(&dc)->copy().convertToFormat(QImage::Format_RGB32);
}

// Fraction of pixels whose colour differs by more than a small amount in any channel.
double DiffFraction(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1.0;
  long bad = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qGreen(p) - qGreen(q)) > 40 ||
          std::abs(qBlue(p) - qBlue(q)) > 40)
        ++bad;
    }
  return double(bad) / (a.width() * a.height());
}

// Compares a drawing with its reference picture; ULM_UPDATE_IMAGES=1 writes the references anew.
void ExpectLikeReference(CImageDC& dc, const std::string& name, bool exact) {
  QImage got = Snapshot(dc);
  std::string ref = kImages + name + ".png";
  if (getenv("ULM_UPDATE_IMAGES")) {
    got.save(QString::fromStdString(ref), "PNG");
    return;
  }
  QImage want(QString::fromStdString(ref));
  ASSERT_FALSE(want.isNull()) << "missing reference picture " << ref;
  want = want.convertToFormat(QImage::Format_RGB32);
  if (exact) {
    EXPECT_TRUE(got == want) << name << ": differs from the reference picture";
  } else {
    EXPECT_LT(DiffFraction(got, want), 0.02) << name << ": differs from the reference picture";
  }
}

class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureUiApp(); }
};

// ---- A table of drawing cases, each rendered and compared with its reference picture.

struct Case {
  const char* name;
  bool exact;
  std::function<void(CDC&)> draw;
};

void YUpMap(CDC& dc) {
  // A map: 1000 x 1000 logical units with y up, shown in the 160 x 160 picture.
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowOrg(0, 0);
  dc.SetWindowExt(1000, 1000);
  dc.SetViewportOrg(0, 160);
  dc.SetViewportExt(160, -160);
}

const Case kCases[] = {
    {"line_1px_mm_text", true,
     [](CDC& dc) {
       dc.MoveTo(10, 10);
       dc.LineTo(150, 10);
       dc.LineTo(150, 150);
       dc.LineTo(10, 80);
       dc.LineTo(10, 10);
     }},
    {"pen_styles", true,
     [](CDC& dc) {
       int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL};
       for (int i = 0; i < 6; ++i) {
         CPen pen(styles[i], 1, RGB(0, 0, 200));
         CPen* old = dc.SelectObject(&pen);
         dc.MoveTo(5, 10 + i * 12);
         dc.LineTo(155, 10 + i * 12);
         dc.SelectObject(old);
       }
       // A dashed line on an opaque background fills its gaps with the background colour.
       dc.SetBkColor(RGB(255, 200, 0));
       CPen dash(PS_DASH, 1, RGB(0, 0, 0));
       CPen* old = dc.SelectObject(&dash);
       dc.MoveTo(5, 90);
       dc.LineTo(155, 90);
       dc.SetBkMode(TRANSPARENT);
       dc.MoveTo(5, 100);
       dc.LineTo(155, 100);
       dc.SelectObject(old);
     }},
    {"geometric_pens", false,
     [](CDC& dc) {
       LOGBRUSH lb{BS_SOLID, RGB(0, 120, 0), 0};
       int caps[] = {PS_ENDCAP_FLAT, PS_ENDCAP_SQUARE, PS_ENDCAP_ROUND};
       for (int i = 0; i < 3; ++i) {
         CPen pen(PS_GEOMETRIC | PS_SOLID | caps[i] | PS_JOIN_MITER, 9, &lb);
         CPen* old = dc.SelectObject(&pen);
         POINT pts[] = {{20, 20 + i * 40}, {80, 20 + i * 40}, {110, 45 + i * 40}};
         dc.Polyline(pts, 3);
         dc.SelectObject(old);
       }
       DWORD user[] = {12, 4, 2, 4};
       CPen upen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 3, &lb, 4, user);
       CPen* old = dc.SelectObject(&upen);
       dc.MoveTo(10, 150);
       dc.LineTo(150, 150);
       dc.SelectObject(old);
     }},
    {"shapes_mm_text", true,
     [](CDC& dc) {
       CBrush red(RGB(220, 0, 0));
       CBrush* oldBrush = dc.SelectObject(&red);
       dc.Rectangle(10, 10, 70, 50);
       dc.SelectStockObject(NULL_BRUSH);
       dc.Rectangle(90, 10, 150, 50);
       dc.SelectObject(&red);
       dc.SelectStockObject(NULL_PEN);
       dc.Rectangle(10, 60, 70, 100);
       dc.SelectStockObject(BLACK_PEN);
       dc.FillSolidRect(90, 60, 60, 40, RGB(0, 0, 255));
       CBrush green(RGB(0, 160, 0));
       CRect fr(10, 110, 70, 150);
       dc.FrameRect(&fr, &green);
       CRect inv(90, 110, 150, 150);
       dc.InvertRect(&inv);
       dc.SelectObject(oldBrush);
     }},
    {"ellipse_roundrect_polygon", false,
     [](CDC& dc) {
       CBrush b(RGB(100, 100, 255));
       dc.SelectObject(&b);
       dc.Ellipse(10, 10, 80, 60);
       dc.RoundRect(90, 10, 150, 60, 20, 20);
       POINT star[] = {{80, 70}, {100, 150}, {40, 100}, {120, 100}, {60, 150}};
       dc.SetPolyFillMode(ALTERNATE);
       dc.Polygon(star, 5);
       dc.SelectStockObject(WHITE_BRUSH);
     }},
    {"winding_polypolygon", false,
     [](CDC& dc) {
       CBrush b(RGB(0, 0, 0));
       dc.SelectObject(&b);
       POINT pts[] = {{10, 10}, {150, 10}, {150, 150}, {10, 150}, {40, 40}, {120, 40}, {120, 120}, {40, 120}};
       int counts[] = {4, 4};
       dc.SetPolyFillMode(WINDING);
       dc.PolyPolygon(pts, counts, 2);
       dc.SelectStockObject(WHITE_BRUSH);
     }},
    {"hatch_brushes", true,
     [](CDC& dc) {
       for (int i = 0; i < 6; ++i) {
         CBrush h(i, RGB(0, 0, 160));
         CBrush* old = dc.SelectObject(&h);
         int x = 5 + (i % 3) * 52, y = 5 + (i / 3) * 52;
         dc.SetBkMode(i < 3 ? OPAQUE : TRANSPARENT);
         dc.SetBkColor(RGB(255, 255, 160));
         dc.Rectangle(x, y, x + 48, y + 48);
         dc.SelectObject(old);
       }
       // Transparent hatch over a coloured ground keeps the ground between the lines.
       dc.FillSolidRect(5, 110, 150, 45, RGB(200, 255, 200));
       CBrush h(HS_DIAGCROSS, RGB(160, 0, 0));
       dc.SelectObject(&h);
       dc.SetBkMode(TRANSPARENT);
       dc.SelectStockObject(NULL_PEN);
       dc.Rectangle(5, 110, 155, 155);
       dc.SelectStockObject(WHITE_BRUSH);
       dc.SelectStockObject(BLACK_PEN);
     }},
    {"arcs_pies_chords", false,
     [](CDC& dc) {
       CBrush b(RGB(255, 160, 0));
       dc.SelectObject(&b);
       // Counter-clockwise from the ray through the start point to the ray through the end point.
       dc.Arc(10, 10, 70, 70, 70, 40, 40, 10);      // upper right quarter
       dc.Pie(90, 10, 150, 70, 150, 40, 90, 40);    // upper half
       dc.Chord(10, 90, 70, 150, 40, 90, 70, 120);  // from the top round the left to the right
       dc.SetArcDirection(AD_CLOCKWISE);
       dc.Pie(90, 90, 150, 150, 150, 120, 120, 90);  // clockwise: three quarters
       dc.SetArcDirection(AD_COUNTERCLOCKWISE);
       dc.SelectStockObject(WHITE_BRUSH);
     }},
    {"y_up_anisotropic", false,
     [](CDC& dc) {
       YUpMap(dc);
       CBrush b(RGB(0, 150, 255));
       dc.SelectObject(&b);
       // A triangle standing on the bottom edge and a pie in the upper left quarter of the map.
       POINT tri[] = {{100, 100}, {500, 100}, {300, 500}};
       dc.Polygon(tri, 3);
       dc.Pie(50, 950, 450, 550, 450, 750, 250, 950);
       dc.MoveTo(600, 100);
       dc.LineTo(900, 900);
       dc.SelectStockObject(WHITE_BRUSH);
     }},
    {"metric_modes", false,
     [](CDC& dc) {
       dc.SetMapMode(MM_LOMETRIC);  // 0.1 mm, y up
       dc.SetViewportOrg(0, 0);
       dc.Rectangle(50, -50, 350, -250);
       dc.SetMapMode(MM_LOENGLISH);  // 0.01 inch
       dc.Ellipse(20, -120, 140, -160);
       dc.SetMapMode(MM_TWIPS);
       dc.MoveTo(0, -2300);
       dc.LineTo(2300, -2300);
     }},
    {"rotated_text", false,
     [](CDC& dc) {
       dc.SetBkMode(TRANSPARENT);
       int angles[] = {0, 450, 900, 1800};
       for (int i = 0; i < 4; ++i) {
         CFont f;
         f.CreateFont(-16, 0, angles[i], angles[i], FW_BOLD, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, 0, 0,
                      "Arial Cyr");
         CFont* old = dc.SelectObject(&f);
         dc.TextOut(80, 80, CString("Труба"));
         dc.SelectObject(old);
       }
     }},
    {"text_align_and_background", false,
     [](CDC& dc) {
       CFont f;
       f.CreateFont(-14, 0, 0, 0, FW_NORMAL, 1, 1, 0, 0, 0, 0, 0, 0, "Times New Roman");
       dc.SelectObject(&f);
       dc.SetBkColor(RGB(255, 255, 0));
       dc.SetTextColor(RGB(0, 0, 160));
       dc.MoveTo(80, 0);
       dc.LineTo(80, 160);
       dc.SetTextAlign(TA_LEFT | TA_TOP);
       dc.TextOut(80, 10, CString("left"));
       dc.SetTextAlign(TA_CENTER | TA_BASELINE);
       dc.TextOut(80, 60, CString("centre"));
       dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
       dc.TextOut(80, 100, CString("right"));
       dc.SetTextAlign(TA_LEFT | TA_TOP);
       CRect r(10, 110, 150, 155);
       dc.SetBkMode(TRANSPARENT);
       dc.DrawText(CString("A long label that wraps into lines"), &r, DT_WORDBREAK | DT_CENTER);
       dc.SelectStockObject(SYSTEM_FONT);
     }},
    {"clip_regions", true,
     [](CDC& dc) {
       CRgn ell;
       ell.CreateEllipticRgn(20, 20, 140, 140);
       dc.SelectClipRgn(&ell);
       dc.ExcludeClipRect(60, 0, 100, 160);
       dc.FillSolidRect(0, 0, 160, 160, RGB(0, 100, 0));
       dc.SelectClipRgn(nullptr);
       dc.IntersectClipRect(0, 140, 80, 160);
       dc.FillSolidRect(0, 0, 160, 160, RGB(200, 0, 0));
     }},
    {"stretch_flip", true,
     [](CDC& dc) {
       CDC mem;
       mem.CreateCompatibleDC(&dc);
       CBitmap bm;
       bm.CreateCompatibleBitmap(&dc, 40, 20);
       CBitmap* old = mem.SelectObject(&bm);
       mem.FillSolidRect(0, 0, 40, 20, RGB(255, 255, 255));
       mem.FillSolidRect(0, 0, 20, 10, RGB(255, 0, 0));
       mem.FillSolidRect(20, 10, 20, 10, RGB(0, 0, 255));
       dc.BitBlt(10, 10, 40, 20, &mem, 0, 0, SRCCOPY);
       dc.StretchBlt(10, 120, 80, -40, &mem, 0, 0, 40, 20, SRCCOPY);  // doubled and upside down
       dc.StretchBlt(150, 40, -40, 20, &mem, 0, 0, 40, 20, SRCCOPY);  // mirrored
       mem.SelectObject(old);
     }},
};

class GdiCases : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { EnsureUiApp(); }
};

TEST_P(GdiCases, MatchesReferencePicture) {
  const Case& c = GetParam();
  CImageDC dc(160, 160);
  c.draw(dc);
  ExpectLikeReference(dc, c.name, c.exact);
}

INSTANTIATE_TEST_SUITE_P(Drawing, GdiCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// ---- Exact properties that hold whatever the pictures show.

TEST_F(GdiTest, OnePixelLineLeavesOutItsLastPixel) {
  CImageDC dc(20, 20);
  dc.MoveTo(2, 5);
  dc.LineTo(12, 5);
  for (int x = 2; x < 12; ++x) EXPECT_EQ(dc.GetPixel(x, 5), RGB(0, 0, 0)) << x;
  EXPECT_EQ(dc.GetPixel(12, 5), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(1, 5), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetCurrentPosition(), CPoint(12, 5));
  // A rectangle covers its left and top edge but not its right and bottom one.
  CImageDC r(20, 20);
  r.SelectStockObject(BLACK_BRUSH);
  r.Rectangle(2, 2, 8, 8);
  EXPECT_EQ(r.GetPixel(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(r.GetPixel(7, 7), RGB(0, 0, 0));
  EXPECT_EQ(r.GetPixel(8, 8), RGB(255, 255, 255));
}

TEST_F(GdiTest, XorRubberBandsDrawnTwiceLeaveThePictureUnchanged) {
  CImageDC dc(120, 120);
  CBrush b(RGB(30, 140, 200));
  dc.SelectObject(&b);
  dc.Ellipse(10, 10, 100, 90);
  dc.SetTextColor(RGB(200, 0, 0));
  dc.TextOut(5, 95, CString("Узел 17"));
  QImage before = Snapshot(dc);
  for (int rop : {R2_NOTXORPEN, R2_XORPEN, R2_NOT}) {
    dc.SetROP2(rop);
    // Not-xor shows with a black pen, xor with a white one.
    CPen pen(PS_DOT, 1, rop == R2_NOTXORPEN ? RGB(0, 0, 0) : RGB(255, 255, 255));
    CPen* old = dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    for (int pass = 0; pass < 2; ++pass) {
      dc.Rectangle(20, 15, 110, 100);
      POINT band[] = {{5, 5}, {60, 70}, {115, 5}, {60, 115}, {5, 5}};
      dc.Polyline(band, 5);
      dc.MoveTo(0, 60);
      dc.LineTo(119, 61);
      // An arrow with a pen 5 pixels wide: shaft and head overlap where they meet.
      CPen wide(PS_SOLID, 5, rop == R2_NOTXORPEN ? RGB(0, 0, 0) : RGB(255, 255, 255));
      CPen* thin = dc.SelectObject(&wide);
      dc.MoveTo(10, 110);
      dc.LineTo(90, 30);
      dc.LineTo(70, 32);
      dc.MoveTo(90, 30);
      dc.LineTo(88, 50);
      dc.SelectObject(thin);
      if (pass == 0) {
        EXPECT_FALSE(Snapshot(dc) == before) << "rop " << rop << " drew nothing";
      }
    }
    dc.SelectObject(old);
    dc.SelectObject(&b);
    dc.SetROP2(R2_COPYPEN);
    EXPECT_TRUE(Snapshot(dc) == before) << "rop " << rop;
  }
  // A focus rectangle drawn twice goes away too.
  CRect fr(3, 3, 50, 40);
  dc.DrawFocusRect(&fr);
  dc.DrawFocusRect(&fr);
  EXPECT_TRUE(Snapshot(dc) == before);
}

TEST_F(GdiTest, RasterOperationsCombinePenAndScreen) {
  struct {
    int rop;
    COLORREF screen, pen, want;
  } cases[] = {
      {R2_COPYPEN, RGB(10, 20, 30), RGB(200, 100, 50), RGB(200, 100, 50)},
      {R2_XORPEN, RGB(0xF0, 0x0F, 0xFF), RGB(0xFF, 0xFF, 0x0F), RGB(0x0F, 0xF0, 0xF0)},
      {R2_NOTXORPEN, RGB(0xF0, 0x0F, 0xFF), RGB(0xFF, 0xFF, 0x0F), RGB(0xF0, 0x0F, 0x0F)},
      {R2_MERGEPENNOT, RGB(0xF0, 0x0F, 0x00), RGB(0x01, 0x02, 0x03), RGB(0x0F, 0xF2, 0xFF)},
      {R2_MASKPEN, RGB(0xF0, 0x0F, 0xFF), RGB(0x3C, 0x3C, 0x3C), RGB(0x30, 0x0C, 0x3C)},
      {R2_NOT, RGB(0x10, 0x20, 0x30), RGB(0, 0, 0), RGB(0xEF, 0xDF, 0xCF)},
      {R2_BLACK, RGB(0x10, 0x20, 0x30), RGB(255, 255, 255), RGB(0, 0, 0)},
      {R2_NOP, RGB(0x10, 0x20, 0x30), RGB(255, 255, 255), RGB(0x10, 0x20, 0x30)},
  };
  for (auto& c : cases) {
    CImageDC dc(10, 10);
    dc.FillSolidRect(0, 0, 10, 10, c.screen);
    CPen pen(PS_SOLID, 1, c.pen);
    dc.SelectObject(&pen);
    dc.SetROP2(c.rop);
    dc.MoveTo(0, 4);
    dc.LineTo(10, 4);
    EXPECT_EQ(dc.GetPixel(5, 4), c.want) << "rop " << c.rop;
    EXPECT_EQ(dc.GetPixel(5, 6), c.screen) << "rop " << c.rop;
  }
}

TEST_F(GdiTest, MappingModesTransformBothWays) {
  CImageDC dc(200, 200, 96);
  // y-up anisotropic map.
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(1000, 1000);
  dc.SetViewportExt(100, -100);
  dc.SetViewportOrg(0, 100);
  POINT p{500, 250};
  dc.LPtoDP(&p);
  EXPECT_EQ(p.x, 50);
  EXPECT_EQ(p.y, 75);
  dc.DPtoLP(&p);
  EXPECT_EQ(p.x, 500);
  EXPECT_EQ(p.y, 250);
  SIZE s{200, 200};
  dc.LPtoDP(&s);
  EXPECT_EQ(s.cx, 20);
  EXPECT_EQ(s.cy, -20);
  // Window origin shifts the logical area.
  dc.SetWindowOrg(100, 0);
  p = {100, 0};
  dc.LPtoDP(&p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 100);
  // Isotropic: the viewport extent shrinks so that x and y units are the same size.
  dc.SetMapMode(MM_ISOTROPIC);
  dc.SetWindowOrg(0, 0);
  dc.SetViewportOrg(0, 0);
  dc.SetWindowExt(100, 100);
  dc.SetViewportExt(200, -50);
  EXPECT_EQ(dc.GetViewportExt(), CSize(50, -50));
  // Metric mode: 0.1 mm units, y up; 25.4 mm is 96 pixels at 96 dpi.
  dc.SetMapMode(MM_LOMETRIC);
  p = {254, -254};
  dc.LPtoDP(&p);
  EXPECT_EQ(p.x, 96);
  EXPECT_EQ(p.y, 96);
  dc.SetMapMode(MM_HIENGLISH);
  p = {1000, -500};
  dc.LPtoDP(&p);
  EXPECT_EQ(p.x, 96);
  EXPECT_EQ(p.y, 48);
  // Extents cannot be set outside the scalable modes.
  EXPECT_EQ(dc.SetWindowExt(5, 5), dc.GetWindowExt());
  EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_HIENGLISH);
  // SaveDC/RestoreDC bring the mapping back.
  dc.SetViewportOrg(7, 8);
  int saved = dc.SaveDC();
  dc.SetViewportOrg(50, 50);
  dc.SetMapMode(MM_LOMETRIC);
  EXPECT_TRUE(dc.RestoreDC(saved));
  EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
  EXPECT_EQ(dc.GetViewportOrg(), CPoint(7, 8));
  EXPECT_FALSE(dc.RestoreDC(saved));  // used up
}

TEST_F(GdiTest, SelectObjectReturnsThePreviousObject) {
  CImageDC dc(10, 10);
  CPen a(PS_SOLID, 1, RGB(1, 2, 3)), b(PS_DASH, 1, RGB(4, 5, 6));
  CPen* first = dc.SelectObject(&a);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_hObject, GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc.SelectObject(&b), &a);
  EXPECT_EQ(dc.SelectObject(first), &b);
  CBrush br(RGB(1, 1, 1));
  CBrush* oldBrush = dc.SelectObject(&br);
  EXPECT_EQ(oldBrush->m_hObject, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(dc.SelectStockObject(NULL_BRUSH), &br);
  EXPECT_EQ(dc.GetCurrentBrush()->m_hObject, GetStockObject(NULL_BRUSH));
  // A bitmap goes into one memory context at a time.
  CDC m1, m2;
  m1.CreateCompatibleDC(&dc);
  m2.CreateCompatibleDC(&dc);
  CBitmap bm;
  ASSERT_TRUE(bm.CreateCompatibleBitmap(&dc, 5, 5));
  CBitmap* initial = m1.SelectObject(&bm);
  EXPECT_NE(initial, nullptr);
  EXPECT_EQ(m2.SelectObject(&bm), nullptr);
  EXPECT_FALSE(bm.DeleteObject());  // still selected
  m1.SelectObject(initial);
  EXPECT_TRUE(bm.DeleteObject());
  // Stock objects survive DeleteObject.
  EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)) && !GetObjectType(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), (DWORD)OBJ_PEN);
  // A handle found live at every selection is refused once freed; an object made after it under
  // the same address is taken as what it is.
  auto* gone = new CPen(PS_SOLID, 1, RGB(7, 8, 9));
  const HGDIOBJ h = gone->m_hObject;
  dc.SelectObject(gone);
  EXPECT_EQ(dc.SelectObject(first), gone);
  delete gone;
  EXPECT_EQ(GetObjectType(h), 0u);
  EXPECT_EQ(dc.SelectObject(h), nullptr);
  EXPECT_EQ(dc.GetCurrentPen(), first);
  CBrush after(RGB(2, 2, 2));
  dc.SelectObject(h);
  EXPECT_EQ(dc.GetCurrentBrush()->m_hObject, after.m_hObject == h ? h : GetStockObject(NULL_BRUSH));
  EXPECT_EQ(dc.GetCurrentPen(), first);
}

TEST_F(GdiTest, HatchBrushUsesBackgroundColourOnlyWhenOpaque) {
  CImageDC dc(16, 16);
  dc.FillSolidRect(0, 0, 16, 16, RGB(0, 255, 0));
  CBrush h(HS_HORIZONTAL, RGB(255, 0, 0));
  dc.SelectObject(&h);
  dc.SelectStockObject(NULL_PEN);
  dc.SetBkColor(RGB(0, 0, 255));
  dc.SetBkMode(TRANSPARENT);
  dc.Rectangle(0, 0, 8, 16);
  dc.SetBkMode(OPAQUE);
  dc.Rectangle(8, 0, 16, 16);
  int lines = 0, ground = 0, back = 0;
  for (int y = 0; y < 16; ++y) {
    COLORREF t = dc.GetPixel(3, y), o = dc.GetPixel(11, y);
    if (t == RGB(255, 0, 0)) ++lines;
    if (t == RGB(0, 255, 0)) ++ground;
    if (o == RGB(0, 0, 255)) ++back;
    EXPECT_NE(o, RGB(0, 255, 0));
  }
  EXPECT_EQ(lines, 2);  // one line every 8 pixels
  EXPECT_EQ(ground, 14);
  EXPECT_EQ(back, 14);
}

TEST_F(GdiTest, PieFollowsRadialPointsCounterClockwise) {
  CImageDC dc(100, 100);
  dc.SelectStockObject(BLACK_BRUSH);
  // From the ray to the right round through the top to the ray upwards: the upper right quarter.
  dc.Pie(0, 0, 100, 100, 100, 50, 50, 0);
  EXPECT_EQ(dc.GetPixel(75, 25), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(25, 25), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(25, 75), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(75, 75), RGB(255, 255, 255));
  // The same points clockwise take the other three quarters.
  CImageDC cw(100, 100);
  cw.SelectStockObject(BLACK_BRUSH);
  cw.SetArcDirection(AD_CLOCKWISE);
  cw.Pie(0, 0, 100, 100, 100, 50, 50, 0);
  EXPECT_EQ(cw.GetPixel(75, 25), RGB(255, 255, 255));
  EXPECT_EQ(cw.GetPixel(25, 25), RGB(0, 0, 0));
  EXPECT_EQ(cw.GetPixel(75, 75), RGB(0, 0, 0));
  // Radial points anywhere on the rays give the same arc.
  CImageDC far(100, 100);
  far.SelectStockObject(BLACK_BRUSH);
  far.Pie(0, 0, 100, 100, 1000, 50, 50, -700);
  EXPECT_TRUE(Snapshot(far) == Snapshot(dc));
}

TEST_F(GdiTest, ClipBoxAndClippedDrawing) {
  CImageDC dc(100, 100);
  CRect box;
  EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(0, 0, 100, 100));
  dc.IntersectClipRect(10, 10, 60, 60);
  EXPECT_EQ(dc.ExcludeClipRect(20, 20, 30, 30), COMPLEXREGION);
  dc.GetClipBox(&box);
  EXPECT_EQ(box, CRect(10, 10, 60, 60));
  dc.FillSolidRect(0, 0, 100, 100, RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(15, 15), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(25, 25), RGB(255, 255, 255));
  EXPECT_FALSE(dc.PtVisible(25, 25));
  EXPECT_TRUE(dc.PtVisible(15, 15));
  // In a y-up map the clip box comes back in logical units.
  CImageDC map(100, 100);
  map.SetMapMode(MM_ANISOTROPIC);
  map.SetWindowExt(1000, 1000);
  map.SetViewportExt(100, -100);
  map.SetViewportOrg(0, 100);
  map.GetClipBox(&box);
  EXPECT_EQ(box, CRect(0, 0, 1000, 1000));
  // Regions combine.
  CRgn a, b, c;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 5, 15, 15);
  c.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(c.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
  c.GetRgnBox(&box);
  EXPECT_EQ(box, CRect(5, 5, 10, 10));
  EXPECT_EQ(c.CombineRgn(&a, &b, RGN_XOR), COMPLEXREGION);
  EXPECT_FALSE(c.PtInRegion(7, 7));
  EXPECT_TRUE(c.PtInRegion(12, 12));
  EXPECT_EQ(c.CombineRgn(&a, &a, RGN_DIFF), NULLREGION);
}

TEST_F(GdiTest, FontHeightSignRuleAndMetrics) {
  CImageDC dc(10, 10);
  CFont cell, chars;
  cell.CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  chars.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  TEXTMETRIC tc, tch;
  dc.SelectObject(&cell);
  dc.GetTextMetrics(&tc);
  dc.SelectObject(&chars);
  dc.GetTextMetrics(&tch);
  // A positive height is the whole cell; a negative one the character height without leading.
  EXPECT_NEAR(tc.tmHeight, 20, 1);
  EXPECT_GT(tch.tmHeight, 20);
  EXPECT_NEAR(tch.tmHeight - tch.tmInternalLeading, 20, 1);
  EXPECT_EQ(tc.tmHeight, tc.tmAscent + tc.tmDescent);
  // The faces the system names measure as their metric-compatible substitutes, the same for the
  // Cyrillic variant; a fixed face has equal widths.
  CSize arial = dc.GetTextExtent(CString("Pipe network"));
  CFont cyr;
  cyr.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, 0, 0, "Arial Cyr");
  dc.SelectObject(&cyr);
  EXPECT_EQ(dc.GetTextExtent(CString("Pipe network")), arial);
  CFont mono;
  mono.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
  dc.SelectObject(&mono);
  EXPECT_EQ(dc.GetTextExtent(CString("iiii")).cx, dc.GetTextExtent(CString("WWWW")).cx);
  // Text extents scale with the mapping: 10 logical units per pixel.
  dc.SelectObject(&chars);
  CSize px = dc.GetTextExtent(CString("Valve"));
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(10, 10);
  dc.SetViewportExt(1, 1);
  CFont big;
  big.CreateFont(-200, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  dc.SelectObject(&big);
  CSize lg = dc.GetTextExtent(CString("Valve"));
  EXPECT_NEAR(lg.cx, px.cx * 10, 10);
  dc.SelectStockObject(SYSTEM_FONT);
}

TEST_F(GdiTest, RotatedTextRunsAlongItsEscapement) {
  auto inkBox = [](CImageDC& dc) {
    QImage img = Snapshot(dc);
    QRect box;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
  };
  CImageDC flat(200, 200), up(200, 200);
  CFont f0, f90;
  f0.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  f90.CreateFont(-20, 0, 900, 900, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  flat.SelectObject(&f0);
  up.SelectObject(&f90);
  flat.SetTextAlign(TA_BASELINE);
  up.SetTextAlign(TA_BASELINE);
  flat.TextOut(100, 100, CString("Street main"));
  up.TextOut(100, 100, CString("Street main"));
  QRect a = inkBox(flat), b = inkBox(up);
  EXPECT_GT(a.width(), a.height() * 3);
  EXPECT_GT(b.height(), b.width() * 3);
  // 90 degrees counter-clockwise: the text starts at the point and goes up.
  EXPECT_LE(b.bottom(), 101);
  EXPECT_NEAR(b.height(), a.width(), 3);
  flat.SelectStockObject(SYSTEM_FONT);
  up.SelectStockObject(SYSTEM_FONT);
}

TEST_F(GdiTest, DrawTextCalculatesAndBreaks) {
  CImageDC dc(300, 200);
  CFont f;
  f.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
  dc.SelectObject(&f);
  TEXTMETRIC tm;
  dc.GetTextMetrics(&tm);
  CRect one(0, 0, 1000, 0);
  int h = dc.DrawText(CString("Pressure"), &one, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(h, tm.tmHeight);
  EXPECT_EQ(one.Width(), dc.GetTextExtent(CString("Pressure")).cx);
  CRect wrap(0, 0, 80, 0);
  int h2 = dc.DrawText(CString("one two three four five six"), &wrap, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(h2, tm.tmHeight * 2);
  EXPECT_LE(wrap.Width(), 80);
  // An ellipsis keeps the text inside the rectangle.
  CRect cut(10, 10, 60, 30);
  dc.DrawText(CString("A very long consumer name"), &cut, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  QImage img = Snapshot(dc);
  for (int y = 0; y < 40; ++y)
    for (int x = 61; x < 300; ++x) ASSERT_EQ(qGray(img.pixel(x, y)), 255) << x << "," << y;
  // Tabs go to the tab stops.
  int stops[] = {100};
  CSize t = dc.GetTabbedTextExtent("a\tb", 3, 1, stops);
  EXPECT_EQ(t.cx, 100 + dc.GetTextExtent(CString("b")).cx);
  dc.SelectStockObject(SYSTEM_FONT);
}

TEST_F(GdiTest, MulDivAndLineDda) {
  struct {
    int a, b, c, want;
  } cases[] = {{10, 3, 4, 8},
               {-10, 3, 4, -8},
               {7, 1, 2, 4},
               {-7, 1, 2, -4},
               {1, 1, 0, -1},
               {2000000000, 2, 1, -1},
               {2000000000, 3, 4, 1500000000}};
  for (auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
  std::vector<POINT> pts;
  LineDDA(
      0, 0, 4, 2,
      [](int x, int y, LPARAM p) {
        reinterpret_cast<std::vector<POINT>*>(p)->push_back({x, y});
      },
      reinterpret_cast<LPARAM>(&pts));
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_EQ(pts.front().x, 0);
  EXPECT_EQ(pts.back().x, 3);
}

TEST_F(GdiTest, BitmapsSaveAndLoadAsDibFiles) {
  TempFolder tmp;
  CImageDC dc(10, 10);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap bm;
  bm.CreateCompatibleBitmap(&dc, 8, 6);
  CBitmap* old = mem.SelectObject(&bm);
  mem.FillSolidRect(0, 0, 8, 6, RGB(10, 200, 30));
  mem.SetPixel(7, 5, RGB(255, 0, 0));
  mem.SelectObject(old);
  std::string path = tmp.File("pic.bmp");
  ASSERT_TRUE(bm.SaveDIBFile(path.c_str()));
  CBitmap back;
  ASSERT_TRUE(back.LoadDIBFile(path.c_str()));
  BITMAP info;
  back.GetBitmap(&info);
  EXPECT_EQ(info.bmWidth, 8);
  EXPECT_EQ(info.bmHeight, 6);
  mem.SelectObject(&back);
  EXPECT_EQ(mem.GetPixel(7, 5), RGB(255, 0, 0));
  EXPECT_EQ(mem.GetPixel(0, 0), RGB(10, 200, 30));
  mem.SelectObject(old);
  CBitmap bad;
  EXPECT_FALSE(bad.LoadDIBFile(tmp.File("missing.bmp").c_str()));
}

TEST_F(GdiTest, BlockCopyFromOutsideTheBitmapLeavesTheDestination) {
  // The map's picture drawn through a bitmap: copied back flipped, from a source rectangle that starts
  // left of the bitmap (a scrolled view). The part outside the bitmap must not paint the window black.
  CImageDC dc(40, 20);
  dc.FillSolidRect(0, 0, 40, 20, RGB(0, 200, 0));
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap bm;
  bm.CreateCompatibleBitmap(&dc, 20, 20);
  CBitmap* old = mem.SelectObject(&bm);
  mem.FillSolidRect(0, 0, 20, 10, RGB(255, 0, 0));
  mem.FillSolidRect(0, 10, 20, 10, RGB(0, 0, 255));
  EXPECT_TRUE(dc.StretchBlt(0, 20, 40, -20, &mem, -20, 0, 40, 20, SRCCOPY));
  mem.SelectObject(old);
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 200, 0));   // no source there: unchanged
  EXPECT_EQ(dc.GetPixel(30, 5), RGB(0, 0, 255));  // flipped: the bitmap's bottom on top
  EXPECT_EQ(dc.GetPixel(30, 15), RGB(255, 0, 0));
}

TEST_F(GdiTest, BlockCopyIntoAContextWhoseYGrowsUpwards) {
  // A scrolled window whose logical y grows upwards (height H = 30, scrolled by 5 and 4): a negative
  // logical height there is a positive one on the device, so the bitmap is copied unmirrored, its
  // pixel (x, y) to the device pixel (x, y).
  const int H = 30, sx = 5, sy = 4;
  CImageDC dc(20, 20);
  dc.FillSolidRect(0, 0, 20, 20, RGB(0, 200, 0));
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(20, 20);
  dc.SetViewportExt(20, -20);
  dc.SetWindowOrg(0, H);
  dc.SetViewportOrg(-sx, -sy);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap bm;
  bm.CreateCompatibleBitmap(&dc, 20, 20);
  CBitmap* old = mem.SelectObject(&bm);
  mem.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
  mem.SetPixel(2, 3, RGB(255, 0, 0));
  mem.SetPixel(17, 15, RGB(0, 0, 255));
  EXPECT_TRUE(dc.StretchBlt(0, H - sy, 40, -H, &mem, -sx, 0, 40, H, SRCCOPY));
  mem.SelectObject(old);
  dc.SetMapMode(MM_TEXT);
  dc.SetWindowOrg(0, 0);
  dc.SetViewportOrg(0, 0);
  EXPECT_EQ(dc.GetPixel(2, 3), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(17, 15), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(19, 19), RGB(255, 255, 255));
}

TEST_F(GdiTest, DeviceCapsOfScreenAndImage) {
  CImageDC dc(300, 200, 96);
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 300);
  EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 200);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
  EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 79);  // 300 px at 96 dpi
  EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_FALSE(dc.IsPrinting());
}

}  // namespace

namespace {

TEST(GdiPathTest, FiguresInABracketDrawNothingUntilFilledStrokedOrClipped) {
  CImageDC dc(80, 80);
  dc.FillSolidRect(0, 0, 80, 80, RGB(255, 255, 255));
  CBrush red(RGB(255, 0, 0));
  CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
  dc.SelectObject(&red);
  dc.SelectObject(&blue);
  // A triangle by lines closed as a figure: the outline is only recorded.
  ASSERT_TRUE(dc.BeginPath());
  dc.MoveTo(10, 10);
  dc.LineTo(60, 10);
  dc.LineTo(60, 60);
  EXPECT_TRUE(dc.CloseFigure());
  ASSERT_TRUE(dc.EndPath());
  EXPECT_EQ(dc.GetPixel(30, 10), RGB(255, 255, 255));
  EXPECT_FALSE(dc.CloseFigure());  // the bracket is closed
  EXPECT_TRUE(dc.FillPath());
  EXPECT_EQ(dc.GetPixel(50, 20), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(20, 50), RGB(255, 255, 255));
  // Filling uses the path up.
  EXPECT_FALSE(dc.FillPath());
  EXPECT_FALSE(dc.StrokePath());

  // A stroked open polyline: the pen along it, nothing closes it.
  dc.BeginPath();
  POINT line[] = {{5, 70}, {40, 70}, {40, 75}};
  dc.Polyline(line, 3);
  dc.EndPath();
  EXPECT_TRUE(dc.StrokePath());
  EXPECT_EQ(dc.GetPixel(20, 70), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(20, 72), RGB(255, 255, 255));

  // An aborted path leaves nothing to fill.
  dc.BeginPath();
  dc.Rectangle(0, 0, 80, 80);
  EXPECT_TRUE(dc.AbortPath());
  EXPECT_FALSE(dc.FillPath());
  EXPECT_EQ(dc.GetPixel(2, 40), RGB(255, 255, 255));
}

TEST(GdiPathTest, StrokeAndFillAndClipToAPath) {
  CImageDC dc(100, 100);
  dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
  CBrush green(RGB(0, 160, 0));
  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  dc.SelectObject(&green);
  dc.SelectObject(&black);
  dc.BeginPath();
  dc.Rectangle(10, 10, 40, 40);
  dc.EndPath();
  EXPECT_TRUE(dc.StrokeAndFillPath());
  EXPECT_EQ(dc.GetPixel(25, 25), RGB(0, 160, 0));
  EXPECT_EQ(dc.GetPixel(25, 10), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 255, 255));

  // An ellipse as the clip: a fill of everything reaches its middle, not the corners.
  dc.BeginPath();
  dc.Ellipse(50, 50, 100, 100);
  dc.EndPath();
  EXPECT_TRUE(dc.SelectClipPath(RGN_COPY));
  dc.FillSolidRect(0, 0, 100, 100, RGB(200, 0, 200));
  EXPECT_EQ(dc.GetPixel(75, 75), RGB(200, 0, 200));
  EXPECT_EQ(dc.GetPixel(52, 52), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(25, 25), RGB(0, 160, 0));
  CRect box;
  dc.GetClipBox(&box);
  EXPECT_NEAR(box.left, 50, 1);
  EXPECT_NEAR(box.right, 100, 1);
  EXPECT_FALSE(dc.SelectClipPath(RGN_COPY));  // used up

  // Paths follow the mapping: a y-up map puts a figure drawn at positive y above the origin.
  CImageDC up(100, 100);
  up.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
  up.SetMapMode(MM_ANISOTROPIC);
  up.SetWindowExt(100, 100);
  up.SetViewportExt(100, -100);
  up.SetViewportOrg(0, 100);
  up.SelectObject(&green);
  up.BeginPath();
  POINT tri[] = {{10, 60}, {90, 60}, {50, 95}};
  up.Polygon(tri, 3);
  up.EndPath();
  EXPECT_TRUE(up.FillPath());
  up.SetMapMode(MM_TEXT);
  up.SetViewportOrg(0, 0);
  EXPECT_EQ(up.GetPixel(50, 30), RGB(0, 160, 0));
  EXPECT_EQ(up.GetPixel(50, 70), RGB(255, 255, 255));
}

}  // namespace

// The kept drawing (pixels of short wide segments, boxes' frames and small polygons, shaped texts)
// draws the same pixels as drawing through the painter each time: random scenes of lines, boxes,
// polygons and labels, drawn both ways, compared exactly.
#include <gtest/gtest.h>

#include <QImage>
#include <random>
#include <string>

#include "testing/UiTestApp.h"
#include "ui/CDC.h"
#include "ui/internal/GdiImpl.h"
#include "ui/internal/KeptDrawing.h"
#include "ui/ui.h"

namespace {
QImage KeptSnapshot(CImageDC& dc) {
  return ulm::ui::ImageOf(&dc)->copy().convertToFormat(QImage::Format_RGB32);
}

// A scene's picture: the y-up mapping where asked (1000 units over 240 by 200 pixels), the ground
// filled.
void BeginScene(CDC& dc, bool yUp) {
  if (yUp) {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportOrg(0, 200);
    dc.SetViewportExt(240, -200);
  }
  dc.FillSolidRect(CRect(-2000, -2000, 2000, 2000), RGB(250, 250, 240));
}

// A scene's clip by its kind: 1 a random rectangle, 2 a region of a box and an ellipse, else none.
// The regions stay the caller's while the clip is in force.
template <typename In>
void SelectSceneClip(CDC& dc, int clip, CRgn& region, CRgn& second, In& in) {
  if (clip == 1) {
    region.CreateRectRgn(in(0, 100), in(0, 100), in(100, 240), in(100, 200));
    dc.SelectClipRgn(&region);
  } else if (clip == 2) {
    region.CreateRectRgn(10, 10, 120, 90);
    second.CreateEllipticRgn(80, 60, 230, 190);
    region.CombineRgn(&region, &second, RGN_OR);
    dc.SelectClipRgn(&region);
  }
}

// A seeded scene: wide polylines and boxes of every cap, join and raster operation, also leaving the
// picture and clipped (by a rectangle or a region of two), then labels of many fonts, alignments and
// places.
void DrawKeptScene(CDC& dc, unsigned seed, bool yUp) {
  std::mt19937 rnd(seed);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
  BeginScene(dc, yUp);
  const int span = yUp ? 1000 : 240, step = yUp ? 250 : 60;
  for (int figure = 0; figure < 160; ++figure) {
    const COLORREF colour = RGB(in(0, 255), in(0, 255), in(0, 255));
    const int width = in(2, yUp ? 40 : 9);
    CPen pen;
    const int kind = in(0, 3);
    if (kind == 3) {
      LOGBRUSH lb{BS_SOLID, colour, 0};
      const int caps[] = {PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE, PS_ENDCAP_FLAT};
      const int joins[] = {PS_JOIN_ROUND, PS_JOIN_BEVEL, PS_JOIN_MITER};
      pen.CreatePen(PS_GEOMETRIC | PS_SOLID | caps[in(0, 2)] | joins[in(0, 2)], width, &lb);
    } else {
      pen.CreatePen(kind == 2 ? PS_DASH : PS_SOLID, width, colour);
    }
    CPen* old = dc.SelectObject(&pen);
    const int rops[] = {R2_COPYPEN, R2_COPYPEN, R2_XORPEN, R2_NOTXORPEN, R2_NOT, R2_MERGEPEN, R2_MASKPEN};
    dc.SetROP2(rops[in(0, 6)]);
    const int clip = in(0, 5);
    CRgn region, second;
    SelectSceneClip(dc, clip, region, second, in);
    int x = in(-step, span + step), y = in(-step, span + step);
    if (in(0, 3) == 0) {
      // A box: its frame of the wide pen over a brush or none, small or past the kept size.
      CBrush brush;
      brush.CreateSolidBrush(RGB(in(0, 255), in(0, 255), in(0, 255)));
      CBrush* oldBrush = in(0, 1) ? dc.SelectObject(&brush) : nullptr;
      CGdiObject* oldStock = oldBrush ? nullptr : dc.SelectStockObject(NULL_BRUSH);
      const int reach = in(0, 5) == 0 ? step * 3 : step / 2;
      dc.Rectangle(x, y, x + in(-reach, reach), y + in(-reach, reach));
      if (oldBrush) dc.SelectObject(oldBrush);
      if (oldStock) dc.SelectObject(oldStock);
    } else {
      dc.MoveTo(x, y);
      for (int i = in(1, 6); i > 0; --i) {
        const int reach = in(0, 4) == 0 ? step * 2 : step / 4;
        x += in(0, 6) == 0 ? 0 : in(-reach, reach);
        y += in(0, 6) == 0 ? 0 : in(-reach, reach);
        dc.LineTo(x, y);
      }
    }
    dc.SelectClipRgn(nullptr);
    dc.SetROP2(R2_COPYPEN);
    dc.SelectObject(old);
  }
  const char* texts[] = {"З-17",   "Узел 2",        "Вход", "NODE 4711", "Ду 150 мм", "x",
                         "  a b ", "камера К-3/12", "W",    "1.25",      "«Н-1»",     "ёЁйЙ"};
  const char* faces[] = {"Arial", "Times New Roman", "COURIER new cyr", "MS Sans Serif"};
  for (int label = 0; label < 120; ++label) {
    CFont font;
    const int height = in(0, 5) == 0 ? in(40, 90) : in(6, 24) * (yUp ? 4 : 1);
    const int angle = in(0, 5) == 0 ? in(1, 3599) : 0;
    font.CreateFont(in(0, 1) ? -height : height, in(0, 2) == 0 ? in(2, 12) : 0, angle, angle,
                    in(0, 1) ? 400 : 700, BYTE(in(0, 3) == 0), BYTE(in(0, 9) == 0), 0, 204, 0,
                    CLIP_DEFAULT_PRECIS | CLIP_LH_ANGLES, 0, 0, faces[in(0, 3)]);
    CFont* old = dc.SelectObject(&font);
    dc.SetTextColor(RGB(in(0, 255), in(0, 255), in(0, 255)));
    const UINT aligns[] = {TA_LEFT | TA_TOP, TA_CENTER | TA_TOP, TA_RIGHT | TA_BASELINE,
                           TA_CENTER | TA_BOTTOM};
    dc.SetTextAlign(aligns[in(0, 3)]);
    dc.SetBkMode(in(0, 3) == 0 ? OPAQUE : TRANSPARENT);
    dc.SetBkColor(RGB(in(0, 255), in(0, 255), in(0, 255)));
    const CString text(texts[in(0, int(std::size(texts)) - 1)]);
    const int x = in(-step / 2, span + step / 2), y = in(-step / 2, span + step / 2);
    if (in(0, 2) == 0) {
      CRect frame(x - in(0, step), y - in(0, step), x + in(0, step), y + in(0, step));
      dc.ExtTextOut(x, y, ETO_CLIPPED, &frame, text, nullptr);
    } else {
      dc.TextOut(x, y, text);
    }
    dc.SelectObject(old);
  }
}

QImage DrawKeptOrNot(unsigned seed, bool yUp, bool kept) {
  ulm::ui::SetKeptDrawing(kept);
  CImageDC dc(240, 200);
  // Without an application's direction the painter takes it from each text.
  if (yUp) dc.m_pState->painter.setLayoutDirection(Qt::LayoutDirectionAuto);
  DrawKeptScene(dc, seed, yUp);
  ulm::ui::SetKeptDrawing(true);
  return KeptSnapshot(dc);
}

// A seeded scene of small polygons (symbols' figures): shapes of 3 to 12 points drawn each at a few
// places (the kept pixels drawn again elsewhere), with one-pixel, wide, dashed and null pens, solid,
// hatched and null brushes, both fill modes, raster operations, clips and the picture's edges.
void DrawPolygonScene(CDC& dc, unsigned seed, bool yUp) {
  std::mt19937 rnd(seed);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
  BeginScene(dc, yUp);
  const int span = yUp ? 1000 : 240, size = yUp ? 160 : 36;
  for (int figure = 0; figure < 90; ++figure) {
    POINT shape[12];
    const int n = in(3, 12);
    for (int i = 0; i < n; ++i) shape[i] = POINT{in(0, size), in(0, size)};
    if (in(0, 7) == 0) shape[in(0, n - 1)].x += size * 5;  // past the kept extent
    CPen pen;
    const int penKind = in(0, 5);
    const COLORREF penColour = RGB(in(0, 255), in(0, 255), in(0, 255));
    if (penKind == 0)
      pen.CreatePen(PS_NULL, 1, penColour);
    else if (penKind == 1)
      pen.CreatePen(PS_DASH, 1, penColour);
    else
      pen.CreatePen(PS_SOLID, penKind == 2 ? in(2, yUp ? 20 : 5) : in(0, 1), penColour);
    CBrush brush;
    const int brushKind = in(0, 5);
    const COLORREF fill = RGB(in(0, 255), in(0, 255), in(0, 255));
    if (brushKind == 0)
      brush.CreateHatchBrush(HS_DIAGCROSS, fill);
    else
      brush.CreateSolidBrush(fill);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = brushKind == 1 ? nullptr : dc.SelectObject(&brush);
    CGdiObject* oldStock = oldBrush ? nullptr : dc.SelectStockObject(NULL_BRUSH);
    dc.SetPolyFillMode(in(0, 1) ? WINDING : ALTERNATE);
    const int rops[] = {R2_COPYPEN, R2_COPYPEN, R2_COPYPEN, R2_XORPEN, R2_NOTXORPEN, R2_MERGEPEN};
    dc.SetROP2(rops[in(0, 5)]);
    for (int place = in(1, 4); place > 0; --place) {
      const int clip = in(0, 5);
      CRgn region, second;
      SelectSceneClip(dc, clip, region, second, in);
      const int x = in(-size / 2, span - size / 2), y = in(-size / 2, span - size / 2);
      POINT placed[12];
      for (int i = 0; i < n; ++i) placed[i] = POINT{shape[i].x + x, shape[i].y + y};
      dc.Polygon(placed, n);
      dc.SelectClipRgn(nullptr);
    }
    dc.SetROP2(R2_COPYPEN);
    dc.SelectObject(oldPen);
    if (oldBrush) dc.SelectObject(oldBrush);
    if (oldStock) dc.SelectObject(oldStock);
  }
}

QImage DrawPolygonsKeptOrNot(unsigned seed, bool yUp, bool kept) {
  ulm::ui::SetKeptDrawing(kept);
  CImageDC dc(240, 200);
  DrawPolygonScene(dc, seed, yUp);
  ulm::ui::SetKeptDrawing(true);
  return KeptSnapshot(dc);
}

// A seeded scene of boxes filled with solid and hatched brushes, over an opaque or a clear
// background and from any brush origin, framed by null, one-pixel and wide pens, with raster
// operations, clips and the picture's edges.
void DrawBoxScene(CDC& dc, unsigned seed, bool yUp) {
  std::mt19937 rnd(seed);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
  BeginScene(dc, yUp);
  const int span = yUp ? 1000 : 240, size = yUp ? 240 : 60;
  for (int box = 0; box < 120; ++box) {
    CPen pen;
    const int penKind = in(0, 3);
    const COLORREF penColour = RGB(in(0, 255), in(0, 255), in(0, 255));
    if (penKind == 0)
      pen.CreatePen(PS_NULL, 1, penColour);
    else
      pen.CreatePen(PS_SOLID, penKind == 1 ? in(0, 1) : in(2, yUp ? 20 : 5), penColour);
    CBrush brush;
    const COLORREF fill = RGB(in(0, 255), in(0, 255), in(0, 255));
    if (in(0, 2) == 0)
      brush.CreateSolidBrush(fill);
    else
      brush.CreateHatchBrush(in(HS_HORIZONTAL, HS_DIAGCROSS), fill);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.SetBkMode(in(0, 1) ? OPAQUE : TRANSPARENT);
    dc.SetBkColor(RGB(in(0, 255), in(0, 255), in(0, 255)));
    dc.SetBrushOrg(in(0, 7), in(0, 7));
    const int rops[] = {R2_COPYPEN, R2_COPYPEN, R2_COPYPEN, R2_XORPEN, R2_NOTXORPEN, R2_MERGEPEN};
    dc.SetROP2(rops[in(0, 5)]);
    CRgn region, second;
    SelectSceneClip(dc, in(0, 5), region, second, in);
    const int x = in(-size / 2, span), y = in(-size / 2, span);
    dc.Rectangle(x, y, x + in(-size, size), y + in(-size, size));
    dc.SelectClipRgn(nullptr);
    dc.SetROP2(R2_COPYPEN);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
  }
}

QImage DrawBoxesKeptOrNot(unsigned seed, bool yUp, bool kept) {
  ulm::ui::SetKeptDrawing(kept);
  CImageDC dc(240, 200);
  DrawBoxScene(dc, seed, yUp);
  ulm::ui::SetKeptDrawing(true);
  return KeptSnapshot(dc);
}

// Each seeded scene drawn kept equals it drawn through the painter, pixel for pixel, and drawn
// again it comes from what the first drawing kept, the same.
void ExpectKeptDrawsAsDrawn(QImage (*draw)(unsigned seed, bool yUp, bool kept)) {
  for (unsigned seed = 1; seed <= 12; ++seed)
    for (bool yUp : {false, true}) {
      const QImage drawn = draw(seed, yUp, false);
      const QImage kept = draw(seed, yUp, true);
      const QImage keptAgain = draw(seed, yUp, true);
      int differ = 0, painted = 0;
      for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
          differ += drawn.pixel(x, y) != kept.pixel(x, y);
          painted += drawn.pixel(x, y) != qRgb(250, 250, 240);
        }
      EXPECT_EQ(differ, 0) << "seed " << seed << (yUp ? ", y up" : "");
      EXPECT_GT(painted, drawn.width() * drawn.height() / 4) << "seed " << seed;
      EXPECT_TRUE(kept == keptAgain) << "seed " << seed;
    }
}

}  // namespace

TEST(KeptDrawingTest, KeptPolygonsDrawThePixelsOfThePainter) {
  ulm::testing::EnsureUiApp();
  ExpectKeptDrawsAsDrawn(DrawPolygonsKeptOrNot);
}

TEST(KeptDrawingTest, BoxesFilledFromThePictureDrawThePixelsOfThePainter) {
  ulm::testing::EnsureUiApp();
  ExpectKeptDrawsAsDrawn(DrawBoxesKeptOrNot);
}

// Labels clipped to their frames: with no clip of the context the painter clips to the frame
// alone, with one it clips to the region of both; a clip of the whole picture leaves the same pixels.
TEST(KeptDrawingTest, ALabelClippedToItsFrameAloneDrawsAsUnderAClipOfThePicture) {
  ulm::testing::EnsureUiApp();
  for (bool yUp : {false, true}) {
    QImage pictures[2];
    for (int withClip = 0; withClip < 2; ++withClip) {
      CImageDC dc(240, 200);
      BeginScene(dc, yUp);
      CRgn whole;
      whole.CreateRectRgn(0, 0, 240, 200);
      if (withClip) dc.SelectClipRgn(&whole);
      std::mt19937 rnd(7);
      auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
      const int span = yUp ? 1000 : 240, step = yUp ? 250 : 60;
      for (int label = 0; label < 80; ++label) {
        CFont font;
        font.CreateFont(-in(8, 30) * (yUp ? 4 : 1), 0, 0, 0, 400, 0, 0, 0, 204, 0, CLIP_DEFAULT_PRECIS, 0, 0,
                        "Arial");
        CFont* old = dc.SelectObject(&font);
        dc.SetTextColor(RGB(in(0, 255), in(0, 255), in(0, 255)));
        dc.SetBkMode(in(0, 1) ? OPAQUE : TRANSPARENT);
        const int x = in(-step / 2, span + step / 2), y = in(-step / 2, span + step / 2);
        // Frames of every size, empty ones and ones leaving the picture among them.
        CRect frame(x - in(0, step), y - in(0, step), x + in(0, step), y + in(0, step));
        if (label % 10 == 0) frame.right = frame.left;
        dc.ExtTextOut(x, y, ETO_CLIPPED | (label % 7 == 0 ? ETO_OPAQUE : 0), &frame, CString("Узел 17"), nullptr);
        dc.SelectObject(old);
      }
      dc.SelectClipRgn(nullptr);
      pictures[withClip] = KeptSnapshot(dc);
    }
    EXPECT_TRUE(pictures[0] == pictures[1]) << (yUp ? "y up" : "y down");
  }
}

TEST(KeptDrawingTest, KeptSegmentsAndTextsDrawThePixelsOfThePainter) {
  ulm::testing::EnsureUiApp();
  ExpectKeptDrawsAsDrawn(DrawKeptOrNot);
}

TEST(KeptDrawingTest, OnlyShortSolidSegmentsAndSmallFramesOfARasterPainterAreKept) {
  ulm::testing::EnsureUiApp();
  QImage picture(50, 50, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&picture);
  p.setPen(QPen(Qt::red, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  EXPECT_TRUE(ulm::ui::DrawKeptSegment(p, QPoint(10, 10), QPoint(13, 12)));
  EXPECT_FALSE(ulm::ui::DrawKeptSegment(p, QPoint(10, 10), QPoint(10, 10))) << "a point";
  EXPECT_FALSE(ulm::ui::DrawKeptSegment(p, QPoint(0, 0), QPoint(200, 3))) << "a long segment";
  EXPECT_TRUE(ulm::ui::DrawKeptFrame(p, QRect(10, 10, 20, 15)));
  EXPECT_TRUE(ulm::ui::DrawKeptFrame(p, QRect(10, 10, 6, 5))) << "lines meeting inside the box";
  EXPECT_FALSE(ulm::ui::DrawKeptFrame(p, QRect(10, 10, 20, 200))) << "a large box";
  EXPECT_FALSE(ulm::ui::DrawKeptFrame(p, QRect(-5, 10, 20, 15))) << "a box leaving the picture";
  p.setPen(QPen(Qt::red, 1));
  EXPECT_FALSE(ulm::ui::DrawKeptSegment(p, QPoint(10, 10), QPoint(13, 12))) << "a one-pixel pen";
  p.setPen(QPen(Qt::red, 4, Qt::DashLine));
  EXPECT_FALSE(ulm::ui::DrawKeptSegment(p, QPoint(10, 10), QPoint(13, 12))) << "a dashed pen";
  p.setPen(QPen(Qt::red, 4));
  p.rotate(30);
  EXPECT_FALSE(ulm::ui::DrawKeptSegment(p, QPoint(10, 10), QPoint(13, 12))) << "a turned painter";
  p.resetTransform();
  ulm::ui::SetKeptDrawing(false);
  EXPECT_FALSE(ulm::ui::DrawKeptSegment(p, QPoint(10, 10), QPoint(13, 12))) << "switched off";
  EXPECT_EQ(ulm::ui::KeptTextOf(p.font(), "Узел"), nullptr);
  ulm::ui::SetKeptDrawing(true);
  ASSERT_NE(ulm::ui::KeptTextOf(p.font(), "Узел"), nullptr);
  EXPECT_EQ(ulm::ui::KeptTextOf(p.font(), "a\tb"), nullptr) << "a tab";
  EXPECT_EQ(ulm::ui::KeptTextOf(p.font(), "שלום"), nullptr) << "right to left";
  const ulm::ui::KeptText& node = *ulm::ui::KeptTextOf(p.font(), "Узел");
  EXPECT_FALSE(ulm::ui::DrawKeptText(p, QPointF(-1, 20), node)) << "a text starting left of the picture";
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::LayoutDirectionAuto}) {
    p.setLayoutDirection(direction);
    EXPECT_TRUE(ulm::ui::DrawKeptText(p, QPointF(5, 20), node)) << "direction " << direction;
  }
  p.setLayoutDirection(Qt::RightToLeft);
  EXPECT_FALSE(ulm::ui::DrawKeptText(p, QPointF(5, 20), node)) << "right to left";
}

TEST(KeptDrawingTest, OnlySmallOpaquePolygonsCopiedOrLaidOverAreKept) {
  ulm::testing::EnsureUiApp();
  QImage picture(50, 50, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&picture);
  const QPoint figure[] = {{10, 10}, {20, 12}, {15, 25}};
  const QPoint wide[] = {{10, 10}, {200, 12}, {15, 25}};
  const QPoint leaving[] = {{-3, 10}, {20, 12}, {15, 25}};
  auto kept = [&](const QPoint* pts) { return ulm::ui::DrawKeptPolygon(p, pts, 3, Qt::OddEvenFill); };
  p.setPen(QPen(Qt::red, 0));
  p.setBrush(Qt::blue);
  EXPECT_FALSE(kept(figure)) << "a shape drawn the first time";
  EXPECT_TRUE(kept(figure)) << "the same shape again";
  const QPoint moved[] = {{20, 30}, {30, 32}, {25, 45}};
  EXPECT_TRUE(kept(moved)) << "the same shape elsewhere";
  EXPECT_FALSE(kept(wide)) << "a large polygon";
  EXPECT_FALSE(kept(leaving)) << "a polygon leaving the picture";
  p.setPen(Qt::NoPen);
  kept(figure);
  EXPECT_TRUE(kept(figure)) << "no pen";
  p.setPen(QPen(Qt::red, 3));
  p.setBrush(Qt::NoBrush);
  kept(figure);
  EXPECT_TRUE(kept(figure)) << "a wide pen, no brush";
  p.setBrush(QBrush(Qt::blue, Qt::DiagCrossPattern));
  EXPECT_FALSE(kept(figure)) << "a hatched brush";
  p.setBrush(QColor(0, 0, 255, 128));
  EXPECT_FALSE(kept(figure)) << "a translucent brush";
  p.setBrush(Qt::blue);
  p.setPen(QPen(Qt::red, 1, Qt::DashLine));
  EXPECT_FALSE(kept(figure)) << "a dashed pen";
  p.setPen(QPen(Qt::red, 0));
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  EXPECT_FALSE(kept(figure)) << "a raster operation";
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setClipRect(QRect(12, 0, 50, 50));
  EXPECT_FALSE(kept(figure)) << "a polygon crossing the clip";
  p.setClipping(false);
  ulm::ui::SetKeptDrawing(false);
  EXPECT_FALSE(kept(figure)) << "switched off";
  ulm::ui::SetKeptDrawing(true);
}

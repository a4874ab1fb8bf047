// Drawing objects on their own: texts and process-control windows with empty texts, pictures that
// load or not, and a print frame without its own rectangle.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "trosk/Trosk.h"
#include "trosk/Viewer.h"
#include "ui/CDC.h"
#include "ui/PrintDialog.h"

namespace {

using trosk::CDrawObj;

// A white picture of the drawing.
struct Canvas {
  CImageDC dc{200, 200};
  Canvas() {
    CBrush white;
    white.CreateSolidBrush(RGB(255, 255, 255));
    CRect all(0, 0, 200, 200);
    dc.FillRect(all, &white);
    // Scheme units upward, as the view maps them.
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(200, 200);
    dc.SetViewportExt(200, -200);
    dc.SetWindowOrg(0, 200);
  }
  int Inked() {
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    int n = 0;
    for (int y = 0; y < 200; y += 2)
      for (int x = 0; x < 200; x += 2) n += dc.GetPixel(x, y) != RGB(255, 255, 255);
    return n;
  }
};

// A text frame A (10, 10), B (150, 10), C (150, 40), in hundredths.
void Frame(CDrawObj& o) {
  const CPoint pts[] = {{8000, 2500},  {1000, 1000}, {8000, 1000}, {15000, 1000}, {15000, 2500},
                        {15000, 4000}, {8000, 4000}, {1000, 4000}, {1000, 2500}};
  for (const CPoint& p : pts) o.AddPoint(p, nullptr);
  // Without a view fonts take the frame in whole units (the view's quarter scale is 1): a quarter
  // of the frame's size fills it.
  o.m_nTextHeight = 7;
  o.m_nTextWidth = 35;
  o.m_nValueHeight = 7;
}

// Texts and windows size their fonts by the number of characters: an empty text (every value not
// read is one) draws with the width of one character, and draws nothing.
TEST(DrawObj, EmptyTextsDrawWithoutDividingByZero) {
  ulm::testing::EnsureUiApp();
  for (int kind : {2, 4}) {
    SCOPED_TRACE(kind);
    CDrawObj o;
    o.m_nKind = kind;
    Frame(o);
    o.m_crFill = RGB(255, 255, 255);
    o.m_logpen.lopnColor = RGB(255, 255, 255);
    Canvas empty, named;
    o.Draw(&empty.dc);
    EXPECT_EQ(empty.Inked(), 0);
    o.m_strText = o.m_strValue = "Н-1";
    o.m_logpen.lopnColor = 0;
    o.Draw(&named.dc);
    EXPECT_GT(named.Inked(), 0);
  }
}

// Pens and brushes are kept for their descriptions across drawings, and the store is emptied when it
// grows past its limit: rectangles of 600 fill and frame colours, drawn one after another, each fill
// and frame in its own colours, and the first again after the store was emptied.
TEST(DrawObj, RectanglesOfManyColoursEachDrawInTheirOwn) {
  ulm::testing::EnsureUiApp();
  auto draw = [](int i) {
    CDrawObj o;
    o.m_nKind = 7;
    o.m_position = CRect(1000, 1000, 5000, 5000);
    o.m_bPen = o.m_bBrush = TRUE;
    const COLORREF fill = RGB(i % 256, (i / 256) * 40, 100), frame = RGB(200, i % 256, (i / 256) * 40);
    o.m_logbrush.lbStyle = BS_SOLID;
    o.m_logbrush.lbColor = fill;
    o.m_logpen.lopnStyle = PS_SOLID;
    o.m_logpen.lopnWidth.x = 1;
    o.m_logpen.lopnColor = frame;
    Canvas c;
    o.Draw(&c.dc);
    c.Inked();
    EXPECT_EQ(c.dc.GetPixel(30, 170), fill) << i;
    EXPECT_EQ(c.dc.GetPixel(10, 170), frame) << i;
  };
  for (int i = 0; i < 600; ++i) draw(i);
  draw(0);
}

// A picture object's file: true when it was read, false when it cannot be (no file, no picture).
TEST(DrawObj, APictureIsLoadedOrSaysItIsNot) {
  ulm::testing::EnsureUiApp();
  ulm::testing::TempFolder folder;
  CImageDC image(4, 3);
  CBrush red;
  red.CreateSolidBrush(RGB(255, 0, 0));
  CRect all(0, 0, 4, 3);
  image.FillRect(all, &red);
  ASSERT_TRUE(image.SavePng(folder.File("bg.png").c_str()));
  std::ofstream(folder.File("broken.png")) << "not a picture";
  struct Case {
    std::string file;
    bool loaded;
  };
  const Case cases[] = {
      {folder.File("bg.png"), true}, {folder.File("broken.png"), false}, {folder.File("missing.png"), false}};
  // The picture objects and the document's background take the same answer.
  trosk::CTroskDoc doc;
  for (const Case& c : cases) {
    CDrawObj o;
    o.m_strPictureFile = c.file.c_str();
    EXPECT_EQ(o.LoadPicture(), c.loaded) << c.file;
    EXPECT_EQ(o.m_picture != nullptr, c.loaded);
    doc.m_strPicturePath = c.file.c_str();
    doc.LoadPicture();
    EXPECT_EQ(doc.m_bPictureLoaded, c.loaded ? 1 : 0) << c.file;
  }
}

// The document's page is the default printer's in hundredths of an inch.
TEST(DrawObj, TheDocumentsPageIsTheDefaultPrintersPage) {
  ulm::testing::EnsureUiApp();
  trosk::CTroskDoc doc;
  EXPECT_EQ(doc.GetSize(), CSize(850, 1100));
  CPrintDialog printer(TRUE);
  ASSERT_TRUE(printer.GetDefaults());
  CDC dc;
  dc.Attach(printer.CreatePrinterDC());
  const CSize page(dc.GetDeviceCaps(HORZSIZE) * 1000 / 254, dc.GetDeviceCaps(VERTSIZE) * 1000 / 254);
  dc.DeleteDC();
  doc.ComputePageSize();
  EXPECT_NEAR(doc.GetSize().cx, page.cx, 1);
  EXPECT_NEAR(doc.GetSize().cy, page.cy, 1);
  EXPECT_GT(doc.GetSize().cy, doc.GetSize().cx);
}

// Without the frame's own rectangle a print frame has no place or scale: nothing is drawn.
TEST(DrawObj, APrintFrameWithoutItsRectangleDrawsNothing) {
  ulm::testing::EnsureUiApp();
  auto* line = new CDrawObj(CRect(0, 0, 10000, 10000));
  line->m_nKind = 11;
  trosk::State().printFrame = {line};
  Canvas c;
  EXPECT_TRUE(DrawPrintFrame(&c.dc));
  EXPECT_EQ(c.Inked(), 0);
  delete line;
  trosk::State().printFrame.clear();
}

}  // namespace

// Points handed over at once keep what one point at a time keeps: a point repeating the one before
// it is left out, room grows past ten, and the bounds are those of every point.
TEST(DrawObj, PointsAddedAtOnceAreThoseAddedOneByOne) {
  const std::vector<std::vector<CPoint>> pieces[] = {
      {{{5, 5}}},
      {{{5, 5}, {5, 5}, {7, -3}}},
      {{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}, {{10, 10}, {-4, 40}}},
      {{{0, 0}, {9, 0}}, {{9, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 0}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8},
                          {-2, 12}, {-2, 12}, {20, 30}, {1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}}},
      {{{3, 3}}, {}, {{3, 3}}},
  };
  for (const auto& piece : pieces) {
    CDrawObj atOnce, oneByOne;
    for (const std::vector<CPoint>& pts : piece) {
      atOnce.AddPoints(pts.data(), int(pts.size()));
      for (const CPoint& p : pts) oneByOne.AddPoint(p, nullptr);
    }
    ASSERT_EQ(atOnce.m_nPoints, oneByOne.m_nPoints);
    for (int i = 0; i < atOnce.m_nPoints; ++i) EXPECT_TRUE(atOnce.m_points[i] == oneByOne.m_points[i]) << i;
    EXPECT_TRUE(atOnce.m_position == oneByOne.m_position);
  }
}

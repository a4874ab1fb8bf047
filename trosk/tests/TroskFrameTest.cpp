// Print frames of the demo: a frame's objects loaded into the library's list (the border and the
// unprinted guide by their roles), another frame replacing them, a row of too many points refused,
// and the drawing of all but the border and the guide.
#include <string>

#include "TroskDemo.h"
#include "ui/CDC.h"
#include "ui/Gdi.h"

namespace {

using trosk::CDrawObj;
using trosk_testing::TroskDemo;

int Roles(int role) {
  int n = 0;
  for (CDrawObj* o : trosk::State().printFrame) n += o->m_nFrameCode == role ? 1 : 0;
  return n;
}

// A page in its device units, as the map hands it over: the frame is placed from the page's
// corner.
void MapPage(CDC& dc, int) {
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetViewportExt(1, 1);
  dc.SetViewportOrg(0, 0);
}

long Inked(CImageDC& dc, int w, int h) {
  dc.SetMapMode(MM_TEXT);
  dc.SetViewportOrg(0, 0);
  long n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) n += dc.GetPixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
  return n;
}

TEST_F(TroskDemo, APrintFrameLoadsItsObjectsAndDrawsAllButItsBorderAndGuide) {
  ASSERT_TRUE(ModuleLinks().LoadTrosk(true));
  const long rows = Count(demotest::Net, "SELECT COUNT(*) FROM scrframes WHERE NUMFRAME = 1");
  ASSERT_TRUE(InitPrintFrame(1, 800, 1131));
  EXPECT_EQ(long(trosk::State().printFrame.size()), rows);
  EXPECT_EQ(Roles(25), 1);
  EXPECT_EQ(Roles(26), 1);
  ASSERT_TRUE(InitPrintFrame(2, 800, 566));
  EXPECT_EQ(long(trosk::State().printFrame.size()),
            Count(demotest::Net, "SELECT COUNT(*) FROM scrframes WHERE NUMFRAME = 2"));
  for (CDrawObj* o : trosk::State().printFrame)
    if (o->m_nFrameCode == 25) {
      EXPECT_EQ(o->m_position.Width(), -42000);
    }

  // A line of 10001 points is more than an object holds: refused, the others loaded.
  std::string xy;
  for (int k = 0; k < 10001; k += 3) xy += "1 1 2 2 3 3;";
  Exec(
      "INSERT INTO scrframes (NUMFRAME, IDOBJ, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, XY, FCODNODE) "
      "VALUES (1, 99, 21, 1, 0, 255, '', '" +
      xy + "', 0)");
  ASSERT_TRUE(InitPrintFrame(1, 800, 1131));
  EXPECT_EQ(long(trosk::State().printFrame.size()), rows);
  // A row without its points is passed over likewise, wherever it comes among the rows.
  Exec(
      "INSERT INTO scrframes (NUMFRAME, IDOBJ, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, XY, FCODNODE) "
      "VALUES (1, 0, 21, 1, 0, 2, '', '', 0)");
  ASSERT_TRUE(InitPrintFrame(1, 800, 1131));
  EXPECT_EQ(long(trosk::State().printFrame.size()), rows);

  // Drawn on a page: the guide only when it is no guide.
  const int w = 800, h = 1131;
  CImageDC page(w, h);
  CBrush white;
  white.CreateSolidBrush(RGB(255, 255, 255));
  page.FillRect(CRect(0, 0, w, h), &white);
  MapPage(page, w);
  ASSERT_TRUE(DrawPrintFrame(&page));
  const long drawn = Inked(page, w, h);
  EXPECT_GT(drawn, 0);
  for (CDrawObj* o : trosk::State().printFrame)
    if (o->m_nFrameCode == 26) o->m_nFrameCode = 0;
  CImageDC again(w, h);
  again.FillRect(CRect(0, 0, w, h), &white);
  MapPage(again, w);
  ASSERT_TRUE(DrawPrintFrame(&again));
  EXPECT_GT(Inked(again, w, h), drawn);
}

}  // namespace

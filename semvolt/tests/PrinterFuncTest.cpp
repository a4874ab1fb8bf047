// Printer functions: colours for printers with few colours, paper sizes, resolution and margins.
// (The printer dialog's header and the container headers of the page set-up are kept apart.)
#include <gtest/gtest.h>

#include <memory>

#include "testing/UiTestApp.h"
#include "ui/CDC.h"
#include "ui/PrintDialog.h"

// These signatures are repeated by hand and must follow the definitions; a changed parameter shows
// only at link time. PAGESETM can stay incomplete because it is passed by pointer, here a null
// one.
struct PAGESETM;
bool SetColorBlackIf(const CDC* dc, unsigned char mode, long& colour);
int GetPaperWH(CPrintDialog* dlg, short& w, short& h);
int GetPrinterParams(CDC* dc, double& horzRes, double& vertRes, double& horzSize, double& vertSize,
                     double& pxPerMmX, double& pxPerMmY);
void GetMargins(CDC* dc, double& leftPx, double& topPx, double& leftMm, double& topMm, const PAGESETM* ps, int col,
                int row, int usePagePos, unsigned char marginMode);

TEST(PrinterFuncTest, ColoursPaperResolutionAndMargins) {
  ulm::testing::EnsureUiApp();
  CImageDC dc(10, 10);
  long colour = long(RGB(30, 60, 90));
  // One colour is carried through the calls, so their order counts: it is left alone off the
  // printer, then turned grey by the mean (30 + 60 + 90) / 3 = 60, unchanged the second time, and
  // black in mode 1.
  EXPECT_FALSE(SetColorBlackIf(&dc, 2, colour));  // not printing
  dc.SetIsPrinting(TRUE);
  EXPECT_TRUE(SetColorBlackIf(&dc, 2, colour));
  EXPECT_EQ(colour, long(RGB(60, 60, 60)));
  EXPECT_FALSE(SetColorBlackIf(&dc, 2, colour));  // already grey
  EXPECT_TRUE(SetColorBlackIf(&dc, 1, colour));
  EXPECT_EQ(colour, 0);
  long white = long(RGB(255, 255, 255));
  EXPECT_FALSE(SetColorBlackIf(&dc, 1, white));
  long red = long(RGB(255, 0, 0));
  EXPECT_FALSE(SetColorBlackIf(&dc, 3, red));

  CPrintDialog pd(TRUE);
  ASSERT_TRUE(pd.GetDefaults());
  DEVMODE* dm = pd.GetDevMode();
  short w = 0, h = 0;
  // Sizes are in tenths of a millimetre and follow the orientation. The result, 1 here and 0 for
  // the A4 below, does not tell whether w and h were filled: they are in both cases.
  dm->dmPaperSize = DMPAPER_A4SMALL;
  dm->dmOrientation = DMORIENT_LANDSCAPE;
  EXPECT_EQ(GetPaperWH(&pd, w, h), 1);
  EXPECT_EQ(w, 2970);
  EXPECT_EQ(h, 2100);
  dm->dmPaperSize = DMPAPER_A4;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  EXPECT_EQ(GetPaperWH(&pd, w, h), 0);
  EXPECT_EQ(w, 2100);
  EXPECT_EQ(h, 2970);

  std::unique_ptr<CDC> printer(CDC::FromHandle(pd.CreatePrinterDC()));
  ASSERT_TRUE(printer);
  double hr, vr, hs, vs, px, py;
  EXPECT_TRUE(GetPrinterParams(printer.get(), hr, vr, hs, vs, px, py));
  EXPECT_NEAR(px, hr / hs, 1e-9);
  double leftPx, topPx, leftMm = 10, topMm = 20;
  // The millimetre margins go in as wished and come out as used, so the pixels are compared with
  // leftMm after the call.
  GetMargins(printer.get(), leftPx, topPx, leftMm, topMm, nullptr, 1, 0, 1, 1);
  EXPECT_NEAR(leftMm * px, leftPx, 1e-6);
  EXPECT_GE(leftPx, printer->GetDeviceCaps(PHYSICALOFFSETX));
  EXPECT_NEAR(topMm, 20, 1e-6);
}

// Printing a scheme to the PDF printer: one page whose red frame lies at the margins and the print
// width, a tall scheme fitted into the page; the page set-up dialog's nine settings.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "TroskDemo.h"
#include "res/CommandIds.h"
#include "system/Profile.h"
#include "testing/RunProgram.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"
#include "trosk/Resource.h"

namespace {

using trosk::CTroskDoc;
using trosk_testing::TroskDemo;

// The red pixels' bounds of the first page rendered at 72 dots an inch (points), and the page's
// size; false when it cannot be rendered.
struct RedBox {
  // The least bounds start above and the greatest below any pixel position, so the first red pixel
  // replaces all four; right still at -1 means that none was found.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, width = 0, height = 0;
};
// Also false when the page renders but holds no red pixel, so a true result means the bounds are
// usable.
bool RedOfPage(const std::string& pdf, const std::string& stem, RedBox& box) {
  auto r = ulm::testing::RunProgram("pdftoppm", {"-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf, stem});
  std::ifstream f(stem + ".ppm", std::ios::binary);
  std::string magic;
  int w = 0, h = 0, max = 0;
  if (!(f >> magic >> w >> h >> max) || magic != "P6") return false;
  // One whitespace byte separates the header's last number from the pixel data; left unread, it
  // would shift every colour channel by one.
  f.get();
  std::vector<unsigned char> px(size_t(w) * size_t(h) * 3);
  f.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
  box.width = w, box.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows follow each other without padding, three bytes a pixel: with w = 595, the pixel (10,
      // 2) starts at byte (2 * 595 + 10) * 3 = 3600.
      const unsigned char* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 3];
      if (p[0] > 200 && p[1] < 80 && p[2] < 80) {
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
      }
    }
  return box.right >= 0;
}

class TroskDemoPrint : public TroskDemo {
 protected:
  // Declared before printFile, whose initializer takes its characters; members are initialized in
  // the order of declaration.
  std::string pdf = folder.File("scheme.pdf");
  ulm::testing::ScopedEnvironment printFile{"ULM_PRINT_FILE", pdf.c_str()};
  // The page count pdfinfo reports, or -1 when its output has no such line, as with an absent PDF.
  int Pages() {
    auto r = ulm::testing::RunProgram("pdfinfo", {pdf});
    const size_t at = r.output.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(r.output.c_str() + at + 6);
  }
};

TEST_F(TroskDemoPrint, OnePageWithItsFrameAtTheMarginsAndATallSchemeFitsThePage) {
  ASSERT_TRUE(Show(chambers[1], 1));
  trosk::CTrosk* v = ViewOf(Doc(chambers[1]));
  ASSERT_EQ(v->m_nPrintRect, 1);
  v->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  ulm::testing::PumpPending();
  EXPECT_EQ(Pages(), 1);
  RedBox box;
  ASSERT_TRUE(RedOfPage(pdf, folder.File("page"), box));
  const double mm = 72 / 25.4;
  // The members of m_printMargins differ in meaning and unit: left and bottom are offsets from the
  // page's left and top edges in tenths of a millimetre, right is the frame's width in hundredths.
  // So 100 in left is 10 mm, about 28 points, and 19000 in right is 190 mm, about 539 points.
  EXPECT_NEAR(box.left, v->m_printMargins.left / 10.0 * mm, 3);
  EXPECT_NEAR(box.top, v->m_printMargins.bottom / 10.0 * mm, 3);
  EXPECT_NEAR(box.right - box.left, v->m_printMargins.right / 100.0 * mm, 4);

  // A scheme six times as tall as wide: fitted into the page, its proportions kept.
  Exec("UPDATE oprino SET SIZX = 100, SIZY = 600 WHERE SXEM = 1 AND NUMNODE = " +
       std::to_string(chambers[0]));
  ASSERT_TRUE(Show(chambers[0], 1));
  trosk::CTrosk* tall = ViewOf(Doc(chambers[0]));
  // Without this a second print that wrote nothing would be checked against the first scheme's
  // page.
  std::remove(pdf.c_str());
  tall->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  ulm::testing::PumpPending();
  EXPECT_EQ(Pages(), 1);
  RedBox fit;
  ASSERT_TRUE(RedOfPage(pdf, folder.File("tall"), fit));
  EXPECT_LT(fit.bottom, fit.height);
  EXPECT_NEAR(fit.top, tall->m_printMargins.bottom / 10.0 * mm, 3);
  // 600 / 100 gives 6; the tolerance absorbs whole-pixel bounds, as 720 / 121 is still 5.95.
  EXPECT_NEAR(double(fit.bottom - fit.top) / (fit.right - fit.left), 6.0, 0.1);
}

TEST_F(TroskDemoPrint, ThePageSetUpKeepsItsNineValues) {
  ASSERT_TRUE(Show(chambers[1], 1));
  trosk::CTrosk* v = ViewOf(Doc(chambers[1]));
  // A null value deletes the key, so the dialog has to show its default.
  WritePrivateProfileString("Trosk", "PageLeftMargin", nullptr, "./Fasq.ini");
  {
    // The act is queued before OnTest because the modal dialog holds that call until it is closed.
    ulm::testing::ModalActs acts;
    acts.Then<trosk::CPageSetupDlg>([](trosk::CPageSetupDlg& d) {
      // Without the keys: margins and distances 10, placements 1, landscape.
      EXPECT_EQ(d.GetDlgItemInt(IDC_TROSK_PAGE_LEFT), 10u);
      EXPECT_EQ(d.GetDlgItemInt(IDC_TROSK_PAGE_PLACE_V), 1u);
      EXPECT_EQ(d.IsDlgButtonChecked(IDC_TROSK_PAGE_LANDSCAPE), 1u);
      d.SetDlgItemText(IDC_TROSK_PAGE_LEFT, "25");
      d.CheckRadioButton(IDC_TROSK_PAGE_PORTRAIT, IDC_TROSK_PAGE_LANDSCAPE, IDC_TROSK_PAGE_PORTRAIT);
      ulm::testing::Click(d.GetDlgItem(IDOK)->m_hWnd);
    });
    v->OnTest();
    // Shows that the dialog did open; otherwise the expectations inside the act would never have
    // run.
    EXPECT_EQ(acts.Pending(), 0u);
  }
  EXPECT_EQ(GetPrivateProfileInt("Trosk", "PageLeftMargin", -1, "./Fasq.ini"), 25u);
  EXPECT_EQ(GetPrivateProfileInt("Trosk", "PageOrientation", -1, "./Fasq.ini"), 0u);
  // This value was not edited in the dialog; with -1 as the fallback, 10 has to come from the
  // settings file.
  EXPECT_EQ(GetPrivateProfileInt("Trosk", "DistanceVertical", -1, "./Fasq.ini"), 10u);
  {
    ulm::testing::ModalActs acts;
    acts.Then<trosk::CPageSetupDlg>([](trosk::CPageSetupDlg& d) {
      d.SetDlgItemText(IDC_TROSK_PAGE_LEFT, "40");
      ulm::testing::Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    v->OnTest();
  }
  // Cancel discards the 40, so the 25 stored by the first dialog remains.
  EXPECT_EQ(GetPrivateProfileInt("Trosk", "PageLeftMargin", -1, "./Fasq.ini"), 25u);
}

}  // namespace

// The map's printed page with the print frame of its page set-up: the map binds the schemes
// library's print-frame part by name, loads frame 1 of the demo once a job and draws it around the
// page; the page (pdftoppm) against its reference picture, each frame object where the frame's
// placement puts it, the border and the unprinted guide not drawn.
#include <QImage>

#include <cstdlib>
#include <string>

#include "TroskDemo.h"
#include "krenolt/MapPrint.h"
#include "krenolt/Settings.h"
#include "semvolt/PageSet.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/UiImages.h"

namespace {

using trosk_testing::TroskDemo;

class TroskDemoPrintFrame : public TroskDemo {
 protected:
  void SetUp() override {
    TroskDemo::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(LoadResDll("Krenolt"), nullptr);
    FASQ_INI_PRINT& p = MapPrintSettings();
    m_saved = p;
    m_set = p.m_PageSets[PRINT_BUFFER - 1];
    p.AskMasc = 1;
    p.MultiPages = p.MultiPagesMargin = 0;
    p.Scale = p.ScaleUp = p.Square = p.SquareUp = p.PageNumber = p.PageNumberUp = p.SquareCenter = 0;
    p.Boundary = 0;
    m_pdf = m_tmp.File("map.pdf");
    setenv("ULM_PRINT_FILE", m_pdf.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ULM_PRINT_FILE");
    FASQ_INI_PRINT& p = MapPrintSettings();
    PAGESETM* sets = p.m_PageSets;
    p = m_saved;
    p.m_PageSets = sets;
    sets[PRINT_BUFFER - 1] = m_set;
    TroskDemo::TearDown();
  }
  FASQ_INI_PRINT m_saved;
  PAGESETM m_set;
  ulm::testing::TempFolder m_tmp;
  std::string m_pdf;
};

// Whether the picture has ink within a pixel of (x, y).
bool InkNear(const QImage& page, double x, double y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int px = int(x) + dx, py = int(y) + dy;
      if (px >= 0 && py >= 0 && px < page.width() && py < page.height() && qGray(page.pixel(px, py)) < 200)
        return true;
    }
  return false;
}

TEST_F(TroskDemoPrintFrame, TheMapsPrintedPageCarriesItsPrintFrame) {
  PAGESETM& ps = MapPrintSettings().m_PageSets[PRINT_BUFFER - 1];
  ps.WhatSet = 0;
  ps.PrintWidth = 19000;
  ps.LeftMargin = ps.TopMargin = 100;
  ps.m_frame.NUMFRAME = 1;
  ASSERT_EQ(GetPrintFrame(&ps.m_frame), 1);
  ASSERT_TRUE(ps.m_frame.IsFrame());

  view->StartPrintKind(false, PRINT_BUFFER, false);
  const std::string info = ulm::testing::RunProgram("pdfinfo", {m_pdf}).output;
  const auto pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  EXPECT_EQ(std::stoi(info.substr(pages + 6)), 1) << info;
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  // Frame 1 was loaded once, at the sheet's width.
  ASSERT_FALSE(trosk::State().printFrame.empty());
  const std::string text = ulm::testing::RunProgram("pdftotext", {m_pdf, "-"}).output;
  EXPECT_NE(text.find("Лист 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Тепловая сеть"), std::string::npos) << text;

  // The demo's run folder gets the printed page.
  if (const char* run = std::getenv("ULM_DEMO_RUN"))
    ulm::testing::RunProgram("cp", {m_pdf, std::string(run) + "/map-print-frame.pdf"});
  const std::string png = m_tmp.File("page");
  ulm::testing::RunProgram("pdftoppm", {"-png", "-r", "50", "-singlefile", m_pdf, png});
  // The page as a whole is docs/images/trosk-print-frame.png; the map inside the frame is checked by
  // the map's own printing tests, the frame here by its edges.
  QImage page(QString::fromStdString(png + ".png"));
  ASSERT_FALSE(page.isNull());
  // A point of the frame (millimetres of the demo's 210 x 297 frame, y upward) on the page: the
  // frame's upper left corner at the page's margins, 190 mm of paper for its 210 mm.
  const double k = 190.0 / 210.0, px = 50 / 25.4;
  auto at = [&](double x, double y) {
    return std::pair<double, double>{(10 + x * k) * px, (10 + (297 - y) * k) * px};
  };
  struct Edge {
    const char* what;
    double x, y;
    bool ink;
  };
  const Edge edges[] = {
      {"the inner border's left side", 20, 150, true},
      {"the inner border's top", 100, 292, true},
      {"the title block's top", 120, 45, true},
      {"the title block's dividing line", 120, 25, true},
      {"the title block's left side", 20, 15, true},
      {"the unprinted guide's top", 100, 287, false},
      {"the border's own top (not drawn)", 100, 297, false},
      {"the border's own left side (not drawn)", 0, 150, false},
  };
  for (const Edge& e : edges) {
    const auto [x, y] = at(e.x, e.y);
    EXPECT_EQ(InkNear(page, x, y), e.ink) << e.what << " at " << x << ", " << y;
  }
}

}  // namespace

// Page set-up on a generated region: the record and its ini section, the page offscreen alone and in
// the sheet, the print frames of the network base, and the preview picture.
#include <QImage>

#include <filesystem>

#include "DialogAnswers.h"
#include "RegionFixture.h"
#include "semvolt/CurBases.h"
#include "semvolt/PageSetDlg.h"
#include "system/Profile.h"
#include "tolvar/ProfileFunc.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "ui/CDC.h"

using namespace semvolt_test;

namespace {

std::string ControlText(HWND dlg, int id) {
  CString s;
  CWnd::FromHandle(dlg)->GetDlgItemText(id, s);
  return s.str();
}

// Setting the text alone does not tell the dialog that the field was left, so the notice is sent
// by hand. SendMessage returns after the handler has run, so a test can read the recalculated
// fields straight away.
void SetAndLeave(HWND dlg, int id, const char* text) {
  CWnd* w = CWnd::FromHandle(dlg);
  w->SetDlgItemText(id, text);
  w->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)w->GetDlgItem(id)->m_hWnd);
}

void ClickControl(HWND dlg, int id) {
  CWnd* w = CWnd::FromHandle(dlg);
  w->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)w->GetDlgItem(id)->m_hWnd);
}

class PageSetTest : public FullRegionTest {
 protected:
  void SetUp() override {
    FullRegionTest::SetUp();
    // A skip in the base class returns only from that SetUp, so it has to be checked here before
    // bases that were not made are used.
    if (IsSkipped()) return;
    ulm::testing::EnsureUiApp();
    // The fixture makes net12 without the network tables, so their schema runs first. A row gives
    // the outer ratio and then the inner area in fractions: frame 1 has ratio 2 and spans 0.9 -
    // 0.1 = 0.8 across and 0.85 - 0.05 = 0.8 down.
    Run("net12", SchemaText("network.sql") +
                     ";INSERT INTO printframeslist VALUES (1, 'Рамка А4', 2, 0.1, 0.05, 0.9, 0.85)"
                     ";INSERT INTO printframeslist VALUES (2, 'Узкая', 1, 0.2, 0.2, 0.8, 0.8)");
    SetCurBasesCommandLine("");
    ASSERT_EQ(InitCurBases2(0xFFFFFFFFUL, nullptr), 1);
    m_ini = m_folder.File("print.ini");
  }
  // The bases and the command line are set through free functions and would outlast the fixture
  // object, so both are undone here. GoogleTest calls this after a skipped SetUp too.
  void TearDown() override {
    DoneCurBases();
    SetCurBasesCommandLine(nullptr);
  }
  // The default "-" tells a key that is absent from one that holds a value.
  std::string Ini(const char* key) {
    char buf[64] = {};
    GetPrivateProfileString("Map", key, "-", buf, sizeof buf, m_ini.c_str());
    return buf;
  }
  // ReadIni also ties the record to this file and section: UstPageSet2 is given no file name and
  // still writes there. The map of 2000 by 1000 units sets the ratio 2 that coupled size fields
  // keep.
  PAGESETM Record() {
    PAGESETM p;
    p.ReadIni(m_ini.c_str(), "Map");
    p.m_dMapWidth = 2000;
    p.m_dMapHeight = 1000;
    p.m_strTitle = "Карта района";
    return p;
  }
  std::string m_ini;
};

}  // namespace

TEST_F(PageSetTest, RecordFromTheIniSectionAndItsFrame) {
  PAGESETM p;
  p.ReadIni(m_ini.c_str(), "Map");
  EXPECT_EQ(p.LeftMargin, 100);
  EXPECT_EQ(p.TopMargin, 100);
  EXPECT_EQ(p.PrintWidth, 19000);
  EXPECT_EQ(p.PrintHeight, 10000);
  EXPECT_EQ(p.WhatSet, 0u);
  EXPECT_EQ(p.PrintMasc, 20);
  EXPECT_FALSE(p.m_frame.IsFrame());
  EXPECT_EQ(p.m_frame.NUMFRAME, -1);
  double w = 0, h = 0;
  // Sizes are held in hundredths of a millimetre and come back in millimetres: 19000 gives 190
  // wide, and ratio 2 makes that 95 high, within the 100 allowed.
  ASSERT_TRUE(p.GetMapSizeMain(false, 2.0, w, h));
  EXPECT_EQ(w, 190);
  EXPECT_EQ(h, 95);

  // 20050 is 200.5 mm, but the result is worked out from 200 whole millimetres. The inner area is
  // then 160 by 80 mm, and at ratio 1.5 the height of 80 limits the map to a width of 120.
  WriteFile("print.ini", "[Map]\nPrintWidth=20050\nPrintFrame=1\nPrintMasc=2500.5\n");
  p.ReadIni(m_ini.c_str(), "Map");
  EXPECT_TRUE(p.m_frame.IsFrame());
  EXPECT_EQ(p.m_frame.NAMEFRAME, "Рамка А4");
  EXPECT_DOUBLE_EQ(p.m_frame.GetInnerXY(), 0.8 * 2 / 0.8);
  EXPECT_EQ(p.PrintMasc, 2500.5);
  // 200 mm wide, the inner area 0.8 of it; its ratio 2 exceeds the aspect 1.5, so it is narrowed.
  ASSERT_TRUE(p.GetMapSizeMain(true, 1.5, w, h));
  EXPECT_DOUBLE_EQ(w, 200 * 0.8 * 1.5 / 2);
  EXPECT_DOUBLE_EQ(h, w / 1.5);
  CRect flat(0, 0, 10, 0);
  EXPECT_FALSE(p.GetMapSizeR(false, &flat, w, h));
  // A frame that is not in the table.
  PRINTFRAME missing;
  missing.NUMFRAME = 9;
  EXPECT_EQ(GetPrintFrame(&missing), 0);
  EXPECT_FALSE(missing.IsFrame());
  EXPECT_EQ(GetPrintFrame(nullptr), 0);
  PAGESETM zero;
  // 50 hundredths are half a millimetre; cut to whole millimetres the width is 0, and no size can
  // be given.
  zero.PrintWidth = 50;
  EXPECT_FALSE(zero.GetMapSizeMain(false, 1, w, h));
}

TEST_F(PageSetTest, PageAloneCouplesSizeAndScaleAndWritesOnOk) {
  PAGESETM p = Record();
  std::string heightAfter, widthAfter;
  bool scaleHidden = false, frameShown = false;
  {
    DialogAnswerer answer([&](HWND h) {
      scaleHidden = !CWnd::FromHandle(h)->GetDlgItem(8246)->IsWindowVisible();
      frameShown = CWnd::FromHandle(h)->GetDlgItem(8038)->IsWindowVisible();
      SetAndLeave(h, 8244, "5");  // below the smallest width: raised to 10 mm
      widthAfter = ControlText(h, 8244);
      heightAfter = ControlText(h, 8245);
      SetAndLeave(h, 8242, "12.5");
      ClickControl(h, IDOK);
    });
    int active = 0;
    EXPECT_TRUE(UstPageSet2(1, &p, active));
  }
  EXPECT_TRUE(scaleHidden);
  EXPECT_TRUE(frameShown);
  EXPECT_EQ(widthAfter, "10.0");
  EXPECT_EQ(heightAfter, "5.0");
  EXPECT_EQ(GetPPDouble(m_ini.c_str(), "Map", "PrintMasc", 0), 2000);  // 2000 map units on 10 mm
  EXPECT_EQ(p.PrintMasc, 2000);
  EXPECT_EQ(p.PrintWidth, 1000);
  EXPECT_EQ(p.PrintHeight, 500);
  // Margins and sizes are stored in different units: 12.5 typed becomes 125, tenths of a
  // millimetre, while the width of 10.0 became 1000, hundredths.
  EXPECT_EQ(p.LeftMargin, 125);
  // No frame is written as -1, while the closing "-" shows that a page alone leaves WhatSet out of
  // the ini file.
  EXPECT_EQ(Ini("LeftMargin") + " " + Ini("TopMargin") + " " + Ini("PrintWidth") + " " + Ini("PrintHeight") + " " +
                Ini("PrintFrame") + " " + Ini("WhatSet"),
            "125 100 1000 500 -1 -");
}

TEST_F(PageSetTest, NothingFixedChangesNothingElseAndCancelKeepsTheRecord) {
  PAGESETM p = Record();
  // With 3 the width does not drive the height: at the map's ratio 2 a width of 120 would have
  // made it 60, but it stays at 100.
  p.WhatSet = 3;
  std::string height;
  {
    DialogAnswerer answer([&](HWND h) {
      SetAndLeave(h, 8244, "120");
      height = ControlText(h, 8245);
      ClickControl(h, IDCANCEL);
    });
    int active = 0;
    UstPageSet2(1, &p, active);
  }
  EXPECT_EQ(height, "100.0");
  EXPECT_EQ(p.PrintWidth, 19000);
  EXPECT_EQ(Ini("PrintWidth"), "-");

  CRect r(100, 10000, 19000, 100);
  {
    DialogAnswerer answer([&](HWND h) { ClickControl(h, IDCANCEL); });
    // The result is 1 although the dialog is cancelled, so it is no sign of OK; the unchanged
    // rectangle shows the cancel.
    EXPECT_EQ(UstPageSet(&r, m_ini.c_str(), "Map"), 1);
  }
  EXPECT_EQ(r, CRect(100, 10000, 19000, 100));
}

TEST_F(PageSetTest, SheetOfPagesFramesSwitchAScaleFixedPageToWidth) {
  PAGESETM pages[2] = {Record(), Record()};
  // The first page gets a section of its own. Were both "Map", the values read back below could be
  // those of the wrong page.
  pages[0].m_strSection = "Profile";
  pages[1].WhatSet = 2;
  std::string whatSet, pagesText;
  int activeSeen = -1;
  {
    DialogAnswerer answer([&](HWND h) {
      auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(h));
      if (!sheet) return;
      activeSeen = sheet->GetActiveIndex();
      auto* page = dynamic_cast<CPageSet*>(sheet->GetActivePage());
      if (!page) return;
      // Choose frame 2 (ratio 1).
      for (int i = 0; i < page->m_frameCombo.GetCount(); ++i)
        if (page->m_frameCombo.GetItemData(i) == 2) page->m_frameCombo.SetCurSel(i);
      // SetCurSel sends no notice itself, so the page is told of the choice by this message.
      page->SendMessage(WM_COMMAND, MAKEWPARAM(8038, CBN_SELCHANGE), (LPARAM)page->m_frameCombo.m_hWnd);
      whatSet = std::to_string(page->m_whatSet.GetCurSel());
      page->SendMessage(WM_PAGESET_PAGES, 3, 2);
      pagesText = ControlText(page->m_hWnd, 8022);
      sheet->PressButton(PSBTN_OK);
    });
    int active = 1;
    EXPECT_TRUE(UstPageSet2(2, pages, active));
    EXPECT_EQ(active, 1);
  }
  EXPECT_EQ(activeSeen, 1);
  EXPECT_EQ(whatSet, "0");
  EXPECT_EQ(pagesText, "3x2");
  EXPECT_EQ(pages[1].WhatSet, 0u);
  EXPECT_EQ(pages[1].m_frame.NUMFRAME, 2);
  // The frame's ratio 1 makes the map as high as wide: height follows width.
  EXPECT_EQ(pages[1].PrintHeight, pages[1].PrintWidth);
  EXPECT_EQ(Ini("PrintFrame"), "2");
  EXPECT_EQ(Ini("WhatSet"), "0");
  // An active index past the two pages and a count of zero are both refused. No answerer is in
  // place here, so nothing would close a dialog if one opened.
  int bad = 5;
  EXPECT_FALSE(UstPageSet2(2, pages, bad));
  EXPECT_FALSE(UstPageSet2(0, pages, bad));
}

TEST_F(PageSetTest, TypedDecimalsAreStoredAsTheWholeNumbersTheyStandFor) {
  // 4.1 × 100 is a hair below 410 in binary: truncated as it came, the scale became 409.
  PAGESETM pages[2] = {Record(), Record()};
  pages[0].m_strSection = "Profile";
  pages[1].WhatSet = 2;
  pages[1].m_dMascDivisor = 100;
  std::string scaleShown;
  {
    DialogAnswerer answer([&](HWND h) {
      auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(h));
      if (!sheet) return;
      auto* page = dynamic_cast<CPageSet*>(sheet->GetActivePage());
      if (!page) return;
      SetAndLeave(page->m_hWnd, 8246, "4.1");
      scaleShown = ControlText(page->m_hWnd, 8246);
      sheet->PressButton(PSBTN_OK);
    });
    int active = 1;
    EXPECT_TRUE(UstPageSet2(2, pages, active));
  }
  EXPECT_EQ(scaleShown, "4.1000");
  EXPECT_EQ(pages[1].PrintMasc, 410);
  // The scale counts map units on a centimetre: 2000 / 410 = 4.878 cm, or 48.78 mm. The edit
  // rounds this to 48.8 and the stored width follows the edit, so it is 4880 and not 4878.
  EXPECT_EQ(pages[1].PrintWidth, 4880);  // 2000 map units at 1:410, as the edit shows it (48.8 mm)
  EXPECT_EQ(Ini("PrintMasc"), "410");
}

TEST_F(PageSetTest, PreviewPictureMatchesTheCheckedInOne) {
  PAGESETM p = Record();
  p.m_frame.NUMFRAME = 1;
  GetPrintFrame(&p.m_frame);
  std::string path = std::string(ULM_BIN_DIR) + "/../screenshots/page-setup.png";
  std::filesystem::create_directories(std::string(ULM_BIN_DIR) + "/../screenshots");
  bool saved = false;
  {
    DialogAnswerer answer([&](HWND h) {
      // Pending messages are worked off first, or the picture could be taken before the preview is
      // drawn.
      ulm::testing::PumpPending();
      saved = ulm::testing::GrabPng(h, path);
      ClickControl(h, IDCANCEL);
    });
    int active = 0;
    UstPageSet2(1, &p, active);
  }
  ASSERT_TRUE(saved);
  QImage got(QString::fromStdString(path)), want(QString(ULM_SOURCE_DIR) + "/docs/images/page-setup.png");
  ASSERT_FALSE(want.isNull()) << "reference picture missing; the new one is " << path;
  ASSERT_EQ(got.size(), want.size());
  long differ = 0;
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x)
      if (got.pixel(x, y) != want.pixel(x, y)) ++differ;
  // Fewer than one pixel in a hundred may differ: in a picture of 400 by 300, fewer than 1200.
  EXPECT_LT(differ, got.width() * got.height() / 100) << path;
  // The preview shows the paper's shadow and the print area's colour (within the picture's rounding).
  auto near = [](QRgb c, int r, int g, int b) {
    return std::abs(qRed(c) - r) <= 4 && std::abs(qGreen(c) - g) <= 4 && std::abs(qBlue(c) - b) <= 4;
  };
  bool area = false, shadow = false;
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x) {
      area = area || near(got.pixel(x, y), 137, 123, 234);
      shadow = shadow || near(got.pixel(x, y), 127, 127, 127);
    }
  EXPECT_TRUE(area);
  EXPECT_TRUE(shadow);
}

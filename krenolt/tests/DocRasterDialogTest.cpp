// The raster dialogs shown offscreen on the demo town: the placement dialog with a picture whose
// guide lines are known, the guides keeping the sheet's proportions, another picture, the size
// limit, the placement written on OK; the history's rows near a sheet, deletion, choice, column
// widths and a window stored off every monitor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "DemoSqlite.h"
#include "MapTownTest.h"
#include "krenolt/IniFunc.h"
#include "krenolt/RasterDlg.h"
#include "semvolt/CurBases.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiFileAnswer.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"
#include "tolvar/ProfileFunc.h"
#include "ui/CDC.h"
#include "ui/Picture.h"
#include "ui/WinMessages.h"
#include "../res/doc.h"

namespace {
namespace fs = std::filesystem;
using ulm::testing::FileDialogAnswerer;
using ulm::testing::MessageBoxAnswerer;

class DocRasterDialogTest : public MapTownTest {
 protected:
  void SetUp() override {
    MapTownTest::SetUp();
    if (HasFatalFailure()) return;
    ulm::testing::EnsureUiApp();
    ASSERT_NE(LoadResDll("Krenolt"), nullptr);  // the program's texts and dialog templates
    m_oldIni = GetKrenoltIniFile();
    SetKrenoltIniFile(File("Fasq.ini").c_str());
    // The placements numbered here are the tests' own: the demo town's is taken out.
    demotest::Exec(File("town.mdb"), "DELETE FROM rasterb");
    info.database = GetCurDB(2);
    info.XN = 9750, info.XK = 10000, info.YN = 10500, info.YK = 10750;
    info.DPI = 96;
    info.holder = &picture;
    demotest::Exec(File("town.mdb"), "DELETE FROM rasterb");  // the demo town's own sheet aside
  }
  void TearDown() override {
    SetKrenoltIniFile(m_oldIni);
    MapTownTest::TearDown();
  }
  std::vector<std::vector<std::string>> Rows(const std::string& sql) { return demotest::Sql(File("town.mdb"), sql); }
  // A white picture with red guide lines at the given columns and rows.
  std::string Sheet(const char* name, int cx, int cy, std::vector<int> columns, std::vector<int> rows) {
    std::string png = File(name);
    CImageDC dc(cx, cy);
    dc.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
    for (int x : columns) dc.FillSolidRect(x, 0, 1, cy, RGB(255, 0, 0));
    for (int y : rows) dc.FillSolidRect(0, y, cx, 1, RGB(255, 0, 0));
    EXPECT_TRUE(dc.SavePng(png.c_str()));
    return png;
  }
  // Moves a guide's slider as the user's drag does: the position, then the slider's notice.
  void Slide(CDRaster& dlg, CSliderCtrl& s, int pos) {
    s.SetPos(pos);
    const bool vertical = &s == &dlg.m_slY1 || &s == &dlg.m_slY2;
    dlg.SendMessage(vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, pos), (LPARAM)s.m_hWnd);
  }
  bool Visible(CWnd& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowVisible() != FALSE; }

  RASTERINFO info;
  std::unique_ptr<CPicture> picture;
  CString m_oldIni;
};

TEST_F(DocRasterDialogTest, GuidesOverAKnownPictureGiveItsPlacement) {
  const std::string png = Sheet("sheet.png", 400, 300, {40, 360}, {30, 270});
  const std::string other = Sheet("other.png", 200, 400, {}, {});
  FileDialogAnswerer files({png, other});
  CDRaster dlg(nullptr, info);
  ulm::testing::WhenShown(dlg, [&] {
    // A square of 0.9 of the screen's height; the guide range follows the picture's proportions.
    CRect wr;
    dlg.GetWindowRect(&wr);
    EXPECT_NEAR(wr.Width(), int(0.9 * GetSystemMetrics(SM_CYSCREEN)), 8);  // the frame's border
    EXPECT_EQ(wr.Width(), wr.Height());
    const CSize him = dlg.m_picSize;
    EXPECT_NEAR(him.cx, 400 * 2540 / 96, 1);
    EXPECT_NEAR(him.cy, 300 * 2540 / 96, 1);
    EXPECT_EQ(dlg.m_range, GuideRange(dlg.m_frame.Size(), him));
    EXPECT_EQ(dlg.m_slX1.GetRangeMax(), dlg.m_range.cx);
    EXPECT_EQ(dlg.m_slY2.GetRangeMax(), dlg.m_range.cy);
    EXPECT_EQ(dlg.XNPIC, int(0.1 * dlg.m_range.cx));
    EXPECT_EQ(dlg.YKPIC, int(0.9 * dlg.m_range.cy));

    // Without the proportions each guide is put on a red line of the picture; each drawn guide
    // line then lies on that line of the drawn picture.
    dlg.CheckDlgButton(IDC_RASTER_ASPECT, 0);
    // Picture pixels in the guides' units (hundredths of a millimetre).
    auto units = [&](int px, bool x) { return int(std::lround(double(px) * (x ? him.cx / 400.0 : him.cy / 300.0))); };
    const int guideX[2] = {units(40, true), units(360, true)}, guideY[2] = {units(30, false), units(270, false)};
    Slide(dlg, dlg.m_slX1, guideX[0]);
    Slide(dlg, dlg.m_slX2, guideX[1]);
    Slide(dlg, dlg.m_slY1, guideY[0]);
    Slide(dlg, dlg.m_slY2, guideY[1]);
    EXPECT_EQ(dlg.XNPIC, guideX[0]);
    EXPECT_EQ(dlg.YKPIC, guideY[1]);
    dlg.UpdateWindow();
    const double drawn = double(dlg.m_fitted.Width()) / 400;
    ASSERT_GT(drawn, 0.5);
    EXPECT_NEAR(dlg.m_x1, dlg.m_fitted.left + 40 * drawn, 1.5);
    EXPECT_NEAR(dlg.m_x2, dlg.m_fitted.left + 360 * drawn, 1.5);
    EXPECT_NEAR(dlg.m_y1, dlg.m_fitted.top + 30 * drawn, 1.5);
    EXPECT_NEAR(dlg.m_y2, dlg.m_fitted.top + 270 * drawn, 1.5);
    // The guides place the picture: its red lines go to the sheet's edges.
    EXPECT_NEAR(PictureToMapX(dlg, guideX[0]), 9750, 1e-9);
    EXPECT_NEAR(PictureToMapY(dlg, guideY[1]), 10750, 1e-9);

    // With the proportions (a square sheet) the second vertical guide follows the first; pushed
    // past the picture it gives way to the spin button, which brings it back at 95 %.
    ulm::testing::Click(dlg.GetDlgItem(IDC_RASTER_ASPECT)->m_hWnd);
    ASSERT_TRUE(dlg.IsDlgButtonChecked(IDC_RASTER_ASPECT));
    EXPECT_EQ(dlg.XKPIC, dlg.XNPIC + (dlg.YKPIC - dlg.YNPIC));
    Slide(dlg, dlg.m_slX1, dlg.m_range.cx - 100);
    EXPECT_GT(dlg.XKPIC, dlg.m_range.cx);
    EXPECT_FALSE(dlg.m_bX2Inside);
    EXPECT_FALSE(Visible(dlg, IDC_RASTER_X2));
    EXPECT_TRUE(Visible(dlg, IDC_RASTER_SPIN_X));
    static_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(IDC_RASTER_SPIN_X))->ClickArrow(TRUE);
    ulm::testing::PumpPending();
    EXPECT_TRUE(dlg.m_bX2Inside);
    EXPECT_TRUE(Visible(dlg, IDC_RASTER_X2));
    EXPECT_FALSE(Visible(dlg, IDC_RASTER_SPIN_X));
    EXPECT_EQ(dlg.XKPIC, int(0.95 * dlg.m_range.cx));
    EXPECT_EQ(dlg.YKPIC, dlg.YNPIC + (dlg.XKPIC - dlg.XNPIC));

    // The dialog keeps at least 400 by 400 pixels.
    dlg.MoveWindow(wr.left, wr.top, 300, 350, TRUE);
    ulm::testing::PumpPending();
    dlg.GetWindowRect(&wr);
    EXPECT_GE(wr.Width(), 400);
    EXPECT_GE(wr.Height(), 400);

    // Another picture replaces the first.
    ulm::testing::Click(dlg.GetDlgItem(IDC_RASTER_CHOOSE)->m_hWnd);
    EXPECT_EQ(dlg.BMPFILE, CString(other.c_str()));
    EXPECT_EQ(picture->GetPixelSize(), CSize(200, 400));
    EXPECT_EQ(dlg.m_range.cy, dlg.m_picSize.cy);
    dlg.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(files.Shown(), 2);
  EXPECT_EQ(dlg.RBID, 1);
  ASSERT_TRUE(picture);  // the picture stays with the holder for drawing
  auto r = Rows("SELECT RBID, BMPFILE, XN, YK, XNPIC, XKPIC, YNPIC, YKPIC, DPI FROM rasterb");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][1], other);
  EXPECT_EQ(r[0][4], std::to_string(dlg.XNPIC));
  EXPECT_EQ(r[0][7], std::to_string(dlg.YKPIC));
  EXPECT_EQ(r[0][8], "96");
}

TEST_F(DocRasterDialogTest, NoPictureEndsTheDialogAndCancelReleasesIt) {
  {
    MessageBoxAnswerer boxes(IDOK);
    FileDialogAnswerer files({""});
    CDRaster dlg(nullptr, info);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes.Count(), 1u);
  }
  {
    MessageBoxAnswerer boxes(IDOK);
    std::ofstream(File("broken.png")) << "not a picture";
    FileDialogAnswerer files({File("broken.png")});
    CDRaster dlg(nullptr, info);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes.Count(), 1u);
  }
  FileDialogAnswerer files({Sheet("sheet.png", 100, 100, {}, {})});
  CDRaster dlg(nullptr, info);
  ulm::testing::WhenShown(dlg, [&] {
    EXPECT_TRUE(picture);
    dlg.SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_FALSE(picture);
  EXPECT_EQ(Rows("SELECT count(*) FROM rasterb")[0][0], "0");
}

// A placement the table refuses: the dialog still ends with OK (the picture is shown), the number
// is -1 and the user is told that it was not stored.
TEST_F(DocRasterDialogTest, APlacementThatCannotBeStoredIsReported) {
  demotest::RefuseWrites(File("town.mdb"), "rasterb", "INSERT");
  MessageBoxAnswerer boxes(IDOK);
  FileDialogAnswerer files({Sheet("sheet.png", 100, 100, {}, {})});
  CDRaster dlg(nullptr, info);
  ulm::testing::WhenShown(dlg, [&] { dlg.SendMessage(WM_COMMAND, IDOK); });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.RBID, -1);
  EXPECT_EQ(Rows("SELECT count(*) FROM rasterb")[0][0], "0");
  ASSERT_GE(boxes.Count(), 1u);
  EXPECT_NE(boxes.Boxes().back().text.find("не записана"), std::string::npos);
}

// The history: rows near sheet (39, 42) of 250 m squares, the others only without the switch.
class DocRasterHistoryTest : public DocRasterDialogTest {
 protected:
  void Add(const char* file, double xn, double xk, double yn, double yk, LONG xnp, LONG xkp, LONG ynp, LONG ykp,
           int dpi) {
    RASTERINFO r;
    r.database = GetCurDB(2);
    r.BMPFILE = file;
    r.XN = xn, r.XK = xk, r.YN = yn, r.YK = yk;
    r.XNPIC = xnp, r.XKPIC = xkp, r.YNPIC = ynp, r.YKPIC = ykp;
    r.DPI = dpi;
    ASSERT_GT(InsertRasterB(&r), 0);
  }
  void SetUp() override {
    DocRasterDialogTest::SetUp();
    if (HasFatalFailure()) return;
    Add(Sheet("a.png", 60, 40, {}, {}).c_str(), 9750, 10000, 10500, 10750, 100, 900, 80, 880, 120);
    Add("/nowhere/edge.png", 10100, 10200, 10500, 10750, 100, 200, 0, 250, -1);  // meets the sheet at x 10000
    Add("/nowhere/far.png", 0, 250, 0, 250, 0, 250, 0, 250, -1);
    Add("/nowhere/flat.png", 9750, 10000, 10500, 10750, 300, 300, 0, 250, -1);  // no extent
    info.squares = CRect(39, 42, 39, 42);
    info.deleteShown = true;
  }
  std::vector<CString> Files(CDRasterHistory& dlg) {
    std::vector<CString> out;
    for (int i = 0; i < dlg.m_list.GetItemCount(); ++i) out.push_back(dlg.m_list.GetItemText(i, 0));
    return out;
  }
  void Select(CDRasterHistory& dlg, int item) {
    dlg.m_list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ulm::testing::PumpPending();
  }
};

TEST_F(DocRasterHistoryTest, RowsNearTheSheetAndTheirChoice) {
  WriteIniInt("RASTERHIST", 5, "COLWIDTH_1");
  WriteIniInt("RASTERHIST", 80, "COLWIDTH_2");
  // A window stored where no monitor is opens centred.
  WriteIniInt("RASTERHIST", -9000, "left");
  WriteIniInt("RASTERHIST", -8000, "right");
  WriteIniInt("RASTERHIST", -9000, "top");
  WriteIniInt("RASTERHIST", -8500, "bottom");
  info.sheetOnly = 1;
  info.scaleX = 2, info.scaleY = 4;
  CDRasterHistory dlg(nullptr, &info);
  ulm::testing::WhenShown(dlg, [&] {
    CRect wr;
    dlg.GetWindowRect(&wr);
    EXPECT_NE(MonitorFromRect(&wr, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_GE(dlg.m_list.GetColumnWidth(1), 10);  // at least 10, or the list's own least width
    EXPECT_LT(dlg.m_list.GetColumnWidth(1), 20);
    EXPECT_EQ(dlg.m_list.GetColumnWidth(2), 80);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_RHIST_SHEET));
    EXPECT_FALSE(dlg.GetDlgItem(IDC_RHIST_REGION)->IsWindowVisible());
    EXPECT_TRUE(dlg.GetDlgItem(IDC_RHIST_DELETE)->IsWindowVisible());
    ASSERT_EQ(Files(dlg), std::vector<CString>{CString(File("a.png").c_str())});
    EXPECT_EQ(dlg.m_list.GetItemText(0, 1), "4875.00");  // XN over scale x
    EXPECT_EQ(dlg.m_list.GetItemText(0, 4), "2687.50");  // YK over scale y
    EXPECT_EQ(dlg.m_list.GetItemText(0, 6), "900");
    // Without the switch every row is listed, in the table's order.
    ulm::testing::Click(dlg.GetDlgItem(IDC_RHIST_SHEET)->m_hWnd);
    EXPECT_EQ(info.sheetOnly, 0);
    EXPECT_EQ(dlg.m_list.GetItemCount(), 4);
    // The preview loads the chosen row's picture.
    dlg.CheckDlgButton(IDC_RHIST_SHOW, 1);
    ASSERT_EQ(Files(dlg).back(), CString(File("a.png").c_str()));  // sorted by file name
    Select(dlg, 3);
    ASSERT_TRUE(dlg.m_preview);
    EXPECT_EQ(dlg.m_preview->GetPixelSize(), CSize(60, 40));
    dlg.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(info.BMPFILE, CString(File("a.png").c_str()));
  EXPECT_EQ(info.XKPIC, 900);
  EXPECT_TRUE(info.fromTable);
  EXPECT_TRUE(info.dpiValid);
  EXPECT_NE(GetIniInt("RASTERHIST", -9000, "left"), -9000);
  // Widths are written only when the user changed them.
  EXPECT_EQ(GetIniInt("RASTERHIST", 0, "COLWIDTH_1"), 5);
  EXPECT_EQ(GetIniInt("RASTERHIST", 0, "COLWIDTH_2"), 80);
}

TEST_F(DocRasterHistoryTest, DeletingAPlacement) {
  demotest::RefuseWrites(File("town.mdb"), "rasterb", "DELETE", "OLD.RBID = 3");
  MessageBoxAnswerer boxes(IDOK);
  boxes.Answer("Удалить", IDOK);
  CDRasterHistory dlg(nullptr, &info);
  ulm::testing::WhenShown(dlg, [&] {
    ASSERT_EQ(dlg.m_list.GetItemText(0, 0), "/nowhere/edge.png");
    Select(dlg, 0);
    ulm::testing::Click(dlg.GetDlgItem(IDC_RHIST_DELETE)->m_hWnd);
    EXPECT_EQ(dlg.m_list.GetItemCount(), 3);
    // A failed delete leaves the row listed.
    ASSERT_EQ(dlg.m_list.GetItemText(0, 0), "/nowhere/far.png");
    Select(dlg, 0);
    ulm::testing::Click(dlg.GetDlgItem(IDC_RHIST_DELETE)->m_hWnd);
    EXPECT_EQ(dlg.m_list.GetItemCount(), 3);
    // OK without a chosen row keeps the dialog open.
    for (int i = 0; i < dlg.m_list.GetItemCount(); ++i) dlg.m_list.SetItemState(i, 0, LVIS_SELECTED);
    dlg.SendMessage(WM_COMMAND, IDOK);
    EXPECT_TRUE(dlg.IsWindowVisible());
    dlg.SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_FALSE(info.fromTable);
  EXPECT_EQ(Rows("SELECT group_concat(RBID) FROM (SELECT RBID FROM rasterb ORDER BY RBID) r")[0][0], "1,3,4");
}

// A placement chosen from the history whose picture cannot be loaded changes nothing: the dialog
// keeps its picture with its own file and guides, says so, and OK stores what is shown.
TEST_F(DocRasterHistoryTest, AChosenPlacementWhosePictureIsGoneChangesNothing) {
  MessageBoxAnswerer boxes(IDOK);
  const std::string shown = Sheet("shown.png", 100, 100, {}, {});
  FileDialogAnswerer files({shown});
  CDRaster dlg(nullptr, info);
  RASTERB before;
  ulm::testing::WhenShown(dlg, [&] {
    before = dlg;
    ulm::testing::ModalActs acts;
    acts.Then<CDRasterHistory>([&](CDRasterHistory& h) {
      for (int i = 0; i < h.m_list.GetItemCount(); ++i)
        if (h.m_list.GetItemText(i, 0) == "/nowhere/far.png") Select(h, i);
      h.SendMessage(WM_COMMAND, IDOK);
    });
    dlg.SendMessage(WM_COMMAND, IDC_RASTER_HISTORY);
    EXPECT_EQ(acts.Pending(), 0u);
    EXPECT_EQ(dlg.BMPFILE, CString(shown.c_str()));
    EXPECT_EQ(dlg.XKPIC, before.XKPIC);
    EXPECT_EQ(dlg.XN, before.XN);
    EXPECT_EQ(dlg.DPI, 96);
    EXPECT_EQ(boxes.Count(), 1u);
    if (boxes.Count()) EXPECT_NE(boxes.Boxes().back().text.find("/nowhere/far.png"), std::string::npos);
    dlg.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  auto r = Rows("SELECT BMPFILE, XN, XKPIC FROM rasterb WHERE RBID = " + std::to_string(dlg.RBID));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0], shown);
  EXPECT_EQ(std::stod(r[0][1]), 9750);
  EXPECT_EQ(std::stol(r[0][2]), long(before.XKPIC));
}

// A row whose DPI is empty (written by a program that did not know the column) is chosen with its DPI
// unknown (-1), not with the value the record holds for an empty field.
TEST_F(DocRasterHistoryTest, AnEmptyDpiIsUnknown) {
  demotest::Exec(File("town.mdb"), "UPDATE rasterb SET DPI = NULL");
  CDRasterHistory dlg(nullptr, &info);
  ulm::testing::WhenShown(dlg, [&] {
    Select(dlg, 0);
    dlg.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(info.fromTable);
  EXPECT_FALSE(info.dpiValid);
  EXPECT_EQ(info.DPI, -1);
}

}  // namespace

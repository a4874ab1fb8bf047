// Pictures of a sample dialog and a property sheet, as they look on screen (written to
// build/screenshots/; the copies in docs/images/ come from here).
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>

#include "res/Templates.h"
#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;
using ulm::res::ControlTemplate;
using ulm::res::DialogTemplate;

namespace {

// Lays out a sample dialog in memory, shows it once as a dialog and once as the pages of a
// property sheet, and saves a picture of each. The grab happens in the WhenShown callback while
// the window is open, and the callback then ends the modal loop. Afterwards the file is read back
// and judged by its size or by its share of pixels that are not background, so the tests tolerate
// small differences in fonts and drawing.
ControlTemplate Ctl(const char* cls, int id, const char* text, int x, int y, int cx, int cy, DWORD style) {
  ControlTemplate c;
  c.className = cls;
  c.id = id;
  c.text = text;
  c.x = x;
  c.y = y;
  c.cx = cx;
  c.cy = cy;
  c.style = style | WS_CHILD | WS_VISIBLE;
  return c;
}

DialogTemplate CalcTemplate() {
  DialogTemplate t;
  t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
  t.cx = 250;
  t.cy = 150;
  t.caption = "Параметры гидравлического расчёта";
  t.hasFont = true;
  t.fontSize = 8;
  t.fontFace = "MS Sans Serif";
  // The order matters. The radio buttons 104 to 106 stand together, with WS_GROUP on the first and
  // again on the check box after them, which closes their group. The last four entries, a line and
  // three buttons, are cut off by the property sheet test, so new controls belong before them.
  t.controls = {
      Ctl("Static", -1, "&Название режима:", 7, 9, 70, 8, SS_LEFT),
      Ctl("Edit", 100, "Зимний максимум", 80, 7, 163, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
      Ctl("Static", -1, "Точность, м:", 7, 27, 70, 8, SS_LEFT),
      Ctl("Edit", 101, "0.001", 80, 25, 50, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
      Ctl("msctls_updown32", 102, "", 130, 25, 10, 12, 0x0002 | 0x0004 | 0x0010),
      Ctl("Static", -1, "Теплоноситель:", 7, 45, 70, 8, SS_LEFT),
      Ctl("ComboBox", 103, "", 80, 43, 100, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
      Ctl("Button", -1, "Режим работы", 7, 62, 116, 50, BS_GROUPBOX),
      Ctl("Button", 104, "&Летний", 14, 74, 80, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP),
      Ctl("Button", 105, "&Зимний", 14, 86, 80, 10, BS_AUTORADIOBUTTON),
      Ctl("Button", 106, "С подпиткой", 14, 98, 80, 10, BS_AUTORADIOBUTTON),
      Ctl("Button", 107, "&Учитывать потери тепла", 130, 66, 113, 10,
          BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP),
      Ctl("Button", 108, "Протокол в файл", 130, 80, 113, 10, BS_AUTOCHECKBOX | WS_TABSTOP),
      Ctl("msctls_progress32", 109, "", 130, 98, 113, 10, 0),
      Ctl("Static", -1, "", 7, 120, 236, 1, SS_ETCHEDHORZ),
      Ctl("Button", IDOK, "ОК", 83, 129, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP),
      Ctl("Button", IDCANCEL, "Отмена", 138, 129, 50, 14, BS_PUSHBUTTON | WS_TABSTOP),
      Ctl("Button", IDHELP, "Справка", 193, 129, 50, 14, BS_PUSHBUTTON | WS_TABSTOP),
  };
  return t;
}

std::string ShotPath(const char* name) {
  // Creates missing folders and does no harm if they exist. The path hangs on the binary folder,
  // so it does not depend on where the test is started.
  QDir().mkpath(QString(ULM_BIN_DIR) + "/../screenshots");
  return std::string(ULM_BIN_DIR) + "/../screenshots/" + name;
}

// Share of pixels that differ from the dialog background: text, frames and controls.
double InkShare(const QImage& img) {
  // The sample point near the bottom left corner must show bare background. If a control or frame
  // covered it, nearly the whole picture would count as ink.
  QColor bg = img.pixelColor(8, img.height() - 8);
  long ink = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) != bg) ++ink;
  // The cast avoids integer division, which would give 0 for any partly covered picture: 9000 of
  // 90000 pixels gives 0.1. Callers rule out an empty image first.
  return double(ink) / (img.width() * img.height());
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureUiApp(); }
};

TEST_F(ScreenshotTest, SampleDialogLooksLikeADesktopDialog) {
  DialogTemplate t = CalcTemplate();
  struct CCalcDlg : CDialog {
    BOOL OnInitDialog() override {
      auto* kind = static_cast<CComboBox*>(GetDlgItem(103));
      kind->AddString("Вода");
      kind->AddString("Пар");
      // An entry can be selected only after it has been added.
      kind->SetCurSel(0);
      // Checks 105 and clears the rest of the range 104 to 106.
      CheckRadioButton(104, 106, 105);
      CheckDlgButton(107, BST_CHECKED);
      auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(102));
      spin->SetRange(0, 100);
      static_cast<CProgressCtrl*>(GetDlgItem(109))->SetPos(60);
      return CDialog::OnInitDialog();
    }
  } dlg;
  dlg.InitModalIndirect(&t);
  std::string path = ShotPath("sample-dialog.png");
  bool saved = false;
  WhenShown(dlg, [&] {
    // Lets the waiting paint messages run first, so that the picture shows finished controls.
    PumpPending();
    saved = GrabPng(dlg.m_hWnd, path);
    dlg.EndDialog(IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Checked before the file is opened, because a picture from an earlier run may still lie at the
  // same path.
  ASSERT_TRUE(saved);
  QImage img(QString::fromStdString(path));
  ASSERT_FALSE(img.isNull());
  // Dialog units by the 8-point font: 250 x 150 units come to about 375 x 245 pixels, and the
  // picture adds the border and caption.
  EXPECT_NEAR(img.width(), 375 + 6, 40);
  // The expected height is 273 pixels, so 233 to 313 pass; for the width of 381 it is 341 to 421.
  EXPECT_NEAR(img.height(), 245 + 28, 40);
  double ink = InkShare(img);
  // A blank window would give a share near 0. The upper limit catches a background sample that hit
  // something other than the background.
  EXPECT_GT(ink, 0.05);
  EXPECT_LT(ink, 0.8);
}

TEST_F(ScreenshotTest, PropertySheetPicture) {
  DialogTemplate page = CalcTemplate();
  // A page is a child window inside the sheet, so the popup style and system menu of the dialog
  // are replaced; the caption becomes the tab's text.
  page.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
  page.caption = "Расчёт";
  // Of 18 controls 14 remain: the etched line goes along with OK, Cancel and Help.
  page.controls.resize(page.controls.size() - 4);  // the sheet has its own buttons
  // Copied after the cut, so the second page has the shortened list too.
  DialogTemplate page2 = page;
  page2.caption = "Печать";
  CPropertyPage p1, p2;
  p1.ConstructIndirect(&page);
  p2.ConstructIndirect(&page2);
  CPropertySheet sheet("Настройка");
  sheet.AddPage(&p1);
  sheet.AddPage(&p2);
  std::string path = ShotPath("property-sheet.png");
  bool saved = false;
  WhenShown(sheet, [&] {
    PumpPending();
    saved = GrabPng(sheet.m_hWnd, path);
    // The picture is all this run is for, so the sheet is cancelled and the result of DoModal is
    // not looked at.
    sheet.EndDialog(IDCANCEL);
  });
  sheet.DoModal();
  ASSERT_TRUE(saved);
  QImage img(QString::fromStdString(path));
  ASSERT_FALSE(img.isNull());
  EXPECT_GT(InkShare(img), 0.05);
}

}  // namespace

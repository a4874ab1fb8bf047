// Icons, bitmaps, menus and classes that dialog templates name, and bitmap buttons.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include "system/Module.h"
#include "testing/UiTestApp.h"
#include "ui/Menu.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

enum {
  IDD_VALVE = 3200,
  IDC_VALVE_ICON = 3201,
  IDC_SCHEME = 3202,
  IDC_OPEN = 3203,
  IDC_VALVE = 3204,
  IDI_NETWORK = 3210,
  ID_VALVE_CLOSE = 3213
};

class CValveDlg : public CDialog {
 public:
  CValveDlg() : CDialog(IDD_VALVE) {}
  CBitmapButton m_valve;
  int closed = 0;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    return m_valve.AutoLoad(IDC_VALVE, this);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == ID_VALVE_CLOSE) ++closed;
    return CDialog::OnCommand(wParam, lParam);
  }
};

QWidget* W(HWND h) {
  return static_cast<QWidget*>(WidgetOf(h));
}

QRgb CentreOf(HWND h) {
  QImage img = W(h)->grab().toImage();
  return img.pixel(img.width() / 2, img.height() / 2) & 0xFFFFFF;
}

class TemplateImagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureUiApp();
    s_lib = LoadLibrary((std::string(ULM_BIN_DIR) + "/UiSample.rus").c_str());
  }
  static HINSTANCE s_lib;
};
HINSTANCE TemplateImagesTest::s_lib = nullptr;

TEST_F(TemplateImagesTest, IconAndBitmapControlsShowTheirPicturesAtTheirSize) {
  ASSERT_NE(s_lib, nullptr);
  CValveDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_VALVE));
  HWND icon = dlg.GetDlgItem(IDC_VALVE_ICON)->m_hWnd;
  HICON hIcon = (HICON)::SendMessage(icon, STM_GETICON, 0, 0);
  ASSERT_NE(hIcon, nullptr);
  // The template's name and the program's number load the same shared icon.
  EXPECT_EQ(hIcon, AfxGetApp()->LoadIcon(IDI_NETWORK));
  SIZE sz{};
  ASSERT_TRUE(GetIconSize(hIcon, &sz));
  EXPECT_EQ(sz.cx, 32);
  EXPECT_EQ(W(icon)->size(), QSize(32, 32));
  dlg.ShowWindow(SW_SHOW);
  PumpPending();
  EXPECT_EQ(CentreOf(icon), qRgb(0, 90, 200) & 0xFFFFFF);

  HWND scheme = dlg.GetDlgItem(IDC_SCHEME)->m_hWnd;
  EXPECT_NE(::SendMessage(scheme, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  EXPECT_EQ(W(scheme)->size(), QSize(40, 20));
  EXPECT_EQ(CentreOf(scheme), qRgb(255, 200, 0) & 0xFFFFFF);

  // A BS_ICON button shows the icon in place of its text.
  HWND open = dlg.GetDlgItem(IDC_OPEN)->m_hWnd;
  EXPECT_EQ((HICON)::SendMessage(open, BM_GETIMAGE, IMAGE_ICON, 0), hIcon);
  EXPECT_EQ(CentreOf(open), qRgb(0, 90, 200) & 0xFFFFFF);
  dlg.DestroyWindow();
}

TEST_F(TemplateImagesTest, MissingOrUnknownIconsGiveNoHandle) {
  EXPECT_EQ(LoadIcon(nullptr, "NO_SUCH_ICON"), nullptr);
  EXPECT_EQ(AfxGetApp()->LoadIcon(4711u), nullptr);
  EXPECT_FALSE(GetIconSize(reinterpret_cast<HICON>(0x1234), nullptr));
  // The standard icons come from the style.
  HICON warn = AfxGetApp()->LoadStandardIcon(IDI_WARNING);
  ASSERT_NE(warn, nullptr);
  EXPECT_EQ(warn, LoadIcon(nullptr, IDI_EXCLAMATION));
  EXPECT_TRUE(GetIconSize(warn, nullptr));
}

TEST_F(TemplateImagesTest, BitmapButtonShowsItsImagesByState) {
  ASSERT_NE(s_lib, nullptr);
  CValveDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_VALVE));
  dlg.ShowWindow(SW_SHOW);
  PumpPending();
  HWND valve = dlg.m_valve.m_hWnd;
  ASSERT_NE(valve, nullptr);
  CRect rc;
  dlg.m_valve.GetWindowRect(&rc);
  EXPECT_EQ(rc.Size(), CSize(24, 16));  // AutoLoad sizes the button to its up image
  dlg.GetDlgItem(IDOK)->SetFocus();
  PumpPending();
  EXPECT_EQ(CentreOf(valve), qRgb(200, 0, 0) & 0xFFFFFF);
  dlg.m_valve.SetFocus();
  PumpPending();
  EXPECT_EQ(CentreOf(valve), qRgb(0, 0, 200) & 0xFFFFFF);
  dlg.GetDlgItem(IDOK)->SetFocus();
  dlg.m_valve.EnableWindow(FALSE);
  PumpPending();
  EXPECT_EQ(CentreOf(valve), qRgb(128, 128, 128) & 0xFFFFFF);
  dlg.DestroyWindow();

  // Loading by names: a missing up image fails; a missing pressed image fails but keeps the rest.
  CBitmapButton b;
  EXPECT_FALSE(b.LoadBitmaps("NOSUCHU"));
  EXPECT_FALSE(b.LoadBitmaps("VALVEU", "NOSUCHD"));
  EXPECT_NE(b.m_bitmap.m_hObject, nullptr);
  EXPECT_TRUE(b.LoadBitmaps("VALVEU", "VALVED", "VALVEF", "VALVEX"));
}

TEST_F(TemplateImagesTest, TemplateMenuAndClassBelongToTheDialog) {
  ASSERT_NE(s_lib, nullptr);
  {
    // Without the class registered the dialog is of the standard dialog class.
    CValveDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_VALVE));
    char cls[64];
    ASSERT_GT(GetClassName(dlg.m_hWnd, cls, sizeof cls), 0);
    EXPECT_STREQ(cls, "#32770");
    dlg.DestroyWindow();
  }
  WNDCLASS wc{};
  wc.lpszClassName = "UlmValveDialog";
  wc.hIcon = AfxGetApp()->LoadIcon(IDI_NETWORK);
  ASSERT_TRUE(AfxRegisterClass(&wc));
  CValveDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_VALVE));
  char cls[64];
  EXPECT_EQ(GetClassName(dlg.m_hWnd, cls, sizeof cls), 14);
  EXPECT_STREQ(cls, "UlmValveDialog");
  EXPECT_EQ(GetClassName(dlg.m_hWnd, cls, 4), 3);
  EXPECT_STREQ(cls, "Ulm");
  EXPECT_EQ(dlg.GetIcon(TRUE), wc.hIcon);

  // The menu bar sits above the controls and its commands reach the dialog.
  HMENU bar = GetMenu(dlg.m_hWnd);
  ASSERT_NE(bar, nullptr);
  HMENU popup = GetSubMenu(bar, 0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(GetMenuItemID(popup, 0), (UINT)ID_VALVE_CLOSE);
  CRect icon;
  dlg.GetDlgItem(IDC_VALVE_ICON)->GetWindowRect(&icon);
  dlg.ScreenToClient(&icon);
  EXPECT_GT(icon.top, 10 + 7);  // below a bar of some height
  dlg.PostMessage(WM_COMMAND, ID_VALVE_CLOSE, 0);
  EXPECT_TRUE(PumpUntil([&] { return dlg.closed == 1; }));
  // Still a dialog: OK ends it.
  dlg.SendMessage(WM_COMMAND, IDOK, 0);
  dlg.DestroyWindow();
}

}  // namespace

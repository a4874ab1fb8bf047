// Icons from a language library drawn into a context: transparency, mapping, sizes and the
// standard icons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QCursor>
#include <QImage>
#include <QWidget>

#include "res/Templates.h"
#include "system/Module.h"
#include "testing/UiTestApp.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/CommonControls.h"
#include "ui/DocView.h"
#include "ui/HitTips.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

enum { IDI_PIPE = 3130 };

class IconTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureUiApp();
    s_lib = LoadLibrary((std::string(ULM_BIN_DIR) + "/UiSample.rus").c_str());
  }
  static HINSTANCE s_lib;
};
HINSTANCE IconTest::s_lib = nullptr;

TEST_F(IconTest, IconOfTheLibraryDrawsWithItsTransparencyWhereTheMappingPutsIt) {
  ASSERT_NE(s_lib, nullptr);
  HICON icon = AfxGetApp()->LoadIcon(IDI_PIPE);
  CImageDC dc(60, 60);
  dc.FillSolidRect(0, 0, 60, 60, RGB(0, 200, 0));
  // A window origin of (-10, -20): logical (0, 0) is pixel (10, 20).
  dc.SetWindowOrg(-10, -20);
  ASSERT_TRUE(dc.DrawIcon(0, 0, icon));
  dc.SetWindowOrg(0, 0);
  EXPECT_EQ(dc.GetPixel(12, 22), RGB(0, 200, 0));  // the icon's transparent corner
  EXPECT_EQ(dc.GetPixel(12, 30), RGB(255, 0, 0));  // its left half
  EXPECT_EQ(dc.GetPixel(24, 30), RGB(0, 0, 255));  // its right half
  EXPECT_EQ(dc.GetPixel(27, 30), RGB(0, 200, 0));  // 16 pixels wide
  // Stretched to 32 by 32 through the handle of the context.
  ASSERT_TRUE(DrawIconEx(dc.GetSafeHdc(), 20, 0, icon, 32, 32, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(dc.GetPixel(50, 20), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(24, 20), RGB(255, 0, 0));
  // An icon no library has draws nothing and says so; a standard icon draws.
  COLORREF before = dc.GetPixel(45, 50);
  EXPECT_FALSE(dc.DrawIcon(40, 45, AfxGetApp()->LoadIcon(3999)));
  EXPECT_EQ(dc.GetPixel(45, 50), before);
  EXPECT_TRUE(dc.DrawIcon(0, 0, AfxGetApp()->LoadStandardIcon(IDI_EXCLAMATION)));
}

TEST_F(IconTest, ImageListTakesIconsAtItsSizeAndDrawsThemWithTheirTransparency) {
  ASSERT_NE(s_lib, nullptr);
  CImageList list;
  ASSERT_TRUE(list.Create(32, 32, ILC_COLOR24 | ILC_MASK, 0, 1));
  EXPECT_EQ(list.Add(AfxGetApp()->LoadIcon(IDI_PIPE)), 0);
  EXPECT_EQ(list.Add(AfxGetApp()->LoadIcon(3999)), -1);  // no such icon: nothing added
  EXPECT_EQ(list.GetImageCount(), 1);
  CImageDC dc(80, 50);
  dc.FillSolidRect(0, 0, 80, 50, RGB(0, 200, 0));
  dc.SetWindowOrg(-10, -5);
  ASSERT_TRUE(list.Draw(&dc, 0, CPoint(0, 0), ILD_TRANSPARENT));
  dc.SetWindowOrg(0, 0);
  EXPECT_EQ(dc.GetPixel(12, 7), RGB(0, 200, 0));   // transparent corner
  EXPECT_EQ(dc.GetPixel(14, 20), RGB(255, 0, 0));  // left half, scaled to 32
  EXPECT_EQ(dc.GetPixel(38, 20), RGB(0, 0, 255));  // right half reaches past the icon's own 16
  EXPECT_EQ(dc.GetPixel(45, 20), RGB(0, 200, 0));
  EXPECT_FALSE(list.Draw(&dc, 1, CPoint(0, 0), ILD_NORMAL));  // no such image
}

TEST_F(IconTest, ImagesOfListsAndToolBarsBecomeIconsOfTheirOwn) {
  // An image list's image as an icon: the same pixels, freed once by DestroyIcon.
  CImageList list;
  ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32, 1, 1));
  std::vector<DWORD> pixels(16 * 16, 0xFF00FF00u);
  for (int x = 0; x < 8; ++x) pixels[size_t(5 * 16 + x)] = 0xFFFF0000u;
  ASSERT_EQ(list.AddPixels(pixels.data(), 16, 16), 0);
  HICON fromList = ExtractIcon(list, 0);
  ASSERT_NE(fromList, nullptr);
  EXPECT_EQ(ExtractIcon(list, 1), nullptr);
  EXPECT_EQ(ExtractIcon(list, -1), nullptr);
  CImageDC dc(40, 20);
  dc.FillSolidRect(0, 0, 40, 20, RGB(255, 255, 255));
  ASSERT_TRUE(dc.DrawIcon(0, 0, fromList));
  EXPECT_EQ(dc.GetPixel(3, 5), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(12, 5), RGB(0, 255, 0));
  // A second copy is a handle of its own; the list's image outlives both.
  HICON again = ExtractIcon(list, 0);
  EXPECT_NE(again, fromList);
  EXPECT_TRUE(DestroyIcon(fromList));
  EXPECT_FALSE(DestroyIcon(fromList));
  EXPECT_FALSE(dc.DrawIcon(20, 0, fromList));
  EXPECT_TRUE(dc.DrawIcon(20, 0, again));
  EXPECT_TRUE(DestroyIcon(again));
  EXPECT_EQ(list.GetImageCount(), 1);

  // A tool bar's button image: its grey well shows through.
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "bar", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | CBRS_TOP));
  UINT ids[] = {101, 102};
  bar.SetButtons(ids, 2);
  CImageDC screen(1, 1);
  CBitmap well;
  well.CreateCompatibleBitmap(&screen, 32, 15);
  CDC mem;
  mem.CreateCompatibleDC(&screen);
  CBitmap* old = mem.SelectObject(&well);
  mem.FillSolidRect(0, 0, 32, 15, RGB(192, 192, 192));
  mem.FillSolidRect(18, 2, 12, 11, RGB(0, 0, 200));
  mem.SelectObject(old);
  ASSERT_TRUE(bar.SetBitmap((HBITMAP)well.m_hObject));
  HICON second = ExtractIcon(bar, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ExtractIcon(bar, 2), nullptr);
  SIZE size{};
  ASSERT_TRUE(GetIconSize(second, &size));
  EXPECT_EQ(size.cx, 16);
  EXPECT_EQ(size.cy, 15);
  dc.FillSolidRect(0, 0, 40, 20, RGB(255, 255, 255));
  ASSERT_TRUE(dc.DrawIcon(0, 0, second));
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 200));
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
  EXPECT_TRUE(DestroyIcon(second));
  host.DestroyWindow();
}

class CCopyCursorWnd : public CWnd {
 public:
  HCURSOR cursor = nullptr;

 protected:
  afx_msg BOOL OnSetCursor(CWnd*, UINT, UINT) {
    ::SetCursor(cursor);
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCopyCursorWnd, CWnd)
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

TEST_F(IconTest, CursorsOfTheLibrariesShowTheirPictureAndHotSpot) {
  ASSERT_NE(s_lib, nullptr);
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  HCURSOR copy = AfxGetApp()->LoadCursor("IDC_SAMPLE_COPY");
  EXPECT_NE(copy, arrow);
  EXPECT_EQ(AfxGetApp()->LoadCursor("idc_sample_copy"), copy);  // the same cursor again
  EXPECT_EQ(AfxGetApp()->LoadCursor("IDC_NO_SUCH_CURSOR"), arrow);
  CCopyCursorWnd wnd;
  wnd.cursor = copy;
  ASSERT_TRUE(
      wnd.CreateEx(0, nullptr, "cursor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
  ClickAt(wnd.m_hWnd, 40, 40);  // the press asks the window for its cursor
  EXPECT_EQ(GetCursor(), copy);
  auto* w = static_cast<QWidget*>(WidgetOf(wnd.m_hWnd));
  EXPECT_EQ(w->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(w->cursor().hotSpot(), QPoint(0, 0));
  QImage img = w->cursor().pixmap().toImage();
  ASSERT_EQ(img.size(), QSize(32, 32));
  EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));    // the arrow's tip
  EXPECT_EQ(img.pixelColor(21, 21), QColor(Qt::black));  // the plus
  EXPECT_EQ(img.pixelColor(18, 18), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(30, 2).alpha(), 0);  // transparent
  wnd.DestroyWindow();
}

}  // namespace

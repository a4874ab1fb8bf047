// Pictures from files: sizes in pixels and hundredths of a millimetre, drawing stretched into a
// rectangle, and files that cannot be read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "testing/UiTestApp.h"
#include "ui/CDC.h"
#include "ui/Picture.h"

using namespace ulm::testing;

namespace {

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApp();
    dir = std::filesystem::temp_directory_path() / ("ulm-picture-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // A 40 x 30 picture: red left half, blue right half, a green row at the bottom.
  std::string MakePng() {
    CImageDC dc(40, 30);
    dc.FillSolidRect(0, 0, 20, 30, RGB(255, 0, 0));
    dc.FillSolidRect(20, 0, 20, 30, RGB(0, 0, 255));
    dc.FillSolidRect(0, 29, 40, 1, RGB(0, 255, 0));
    std::string path = (dir / "sheet.png").string();
    EXPECT_TRUE(dc.SavePng(path.c_str()));
    return path;
  }
  std::filesystem::path dir;
};

TEST_F(PictureTest, SizesPixelsAndStretchedDrawing) {
  CPicture pic;
  ASSERT_EQ(LoadPictureFile(MakePng().c_str(), pic), 0);
  EXPECT_EQ(pic.GetPixelSize(), CSize(40, 30));
  // 96 dots per inch: 40 pixels are 10.58 mm.
  EXPECT_NEAR(pic.GetHimetricSize().cx, 1058, 1);
  EXPECT_NEAR(pic.GetHimetricSize().cy, 794, 1);
  EXPECT_EQ(pic.GetPixel(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(pic.GetPixel(35, 29), RGB(0, 255, 0));
  CImageDC out(100, 100);
  out.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
  ASSERT_TRUE(pic.Render(&out, 10, 10, 80, 60));
  EXPECT_EQ(out.GetPixel(20, 30), RGB(255, 0, 0));
  EXPECT_EQ(out.GetPixel(80, 30), RGB(0, 0, 255));
  EXPECT_EQ(out.GetPixel(5, 5), RGB(255, 255, 255));  // outside the rectangle
  EXPECT_EQ(out.GetPixel(50, 95), RGB(255, 255, 255));
}

TEST_F(PictureTest, FilesThatCannotBeReadKeepThePicture) {
  CPicture pic;
  ASSERT_EQ(LoadPictureFile(MakePng().c_str(), pic), 0);
  std::ofstream((dir / "broken.png").string()) << "not a picture";
  EXPECT_LT(LoadPictureFile((dir / "broken.png").string().c_str(), pic), 0);
  EXPECT_LT(LoadPictureFile((dir / "missing.png").string().c_str(), pic), 0);
  EXPECT_TRUE(pic.IsLoaded());
  EXPECT_EQ(pic.GetPixelSize(), CSize(40, 30));
  pic.Release();
  EXPECT_FALSE(pic.IsLoaded());
  CImageDC out(10, 10);
  EXPECT_FALSE(pic.Render(&out, 0, 0, 10, 10));
}

}  // namespace

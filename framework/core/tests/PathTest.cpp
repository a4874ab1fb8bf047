/*
 * Checks that paths are matched to the names on disk without regard to case, and that a message
 * box's default answer follows its buttons while an installed handler decides the answer itself.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/MessageBox.h"
#include "core/Path.h"

namespace fs = std::filesystem;

TEST(Path, FindsFilesWithoutRegardToCase) {
  fs::path dir = fs::temp_directory_path() / ("ulm_path_" + std::to_string(getpid()));
  fs::create_directories(dir / "Vospra");
  std::ofstream(dir / "Vospra" / "CALCLIST.DAT") << "x";
  std::string base = dir.string();
  EXPECT_EQ(ulm::ResolvePath(base + "\\vospra\\CalcList.dat"), base + "/Vospra/CALCLIST.DAT");
  // A part that does not exist is kept as written, so the result can name a file still to be
  // created.
  EXPECT_EQ(ulm::ResolvePath(base + "/Vospra/new.out"), base + "/Vospra/new.out");
  EXPECT_EQ(ulm::ResolvePath(base + "/missing/CalcList.dat"), base + "/missing/CalcList.dat");
  fs::remove_all(dir);
}

namespace {
int g_seenType = -1;
// Answers No, which differs from the default Yes of MB_YESNO, so the result below can only come
// from this handler.
int Answer(HWND, const char*, const char*, UINT type) {
  g_seenType = static_cast<int>(type);
  return IDNO;
}
}  // namespace

TEST(MessageBox, DefaultResultsAndHandler) {
  EXPECT_EQ(AfxDefaultMessageBoxResult(MB_YESNO), IDYES);
  EXPECT_EQ(AfxDefaultMessageBoxResult(MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(AfxDefaultMessageBoxResult(MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
  AfxSetMessageBoxHandler(Answer);
  EXPECT_EQ(AfxMessageBox("Удалить?", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(g_seenType, static_cast<int>(MB_YESNO | MB_ICONQUESTION));
  // The handler is global to the process and would otherwise answer the boxes of later tests.
  AfxSetMessageBoxHandler(nullptr);
}

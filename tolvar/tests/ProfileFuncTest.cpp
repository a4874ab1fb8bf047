/*
 * Exercises the helpers for ini values, numbered texts, message boxes, files, SQL texts, geometry
 * and version data by calling them directly and comparing results. Tests that touch files or
 * message boxes share a temporary-folder fixture, while the pure helpers run without one. Where a
 * text comes from the language library, LoadResDll has to succeed first. A MessageBoxAnswerer is
 * set up before the call that raises a box, and the test then inspects the boxes it has collected.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Exception.h"
#include "system/Profile.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/TempFolder.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"

using ulm::testing::MessageBoxAnswerer;
using ulm::testing::TempFolderTest;

class ProfileFunc : public TempFolderTest {};

TEST_F(ProfileFunc, IniValuesReadAndWritten) {
  std::ofstream("a.ini") << "[Sec]\nEmpty=\nNum=3.25\n";
  // A key that is present but empty gives the default, just like a missing key.
  EXPECT_EQ(GetPPString(".\\a.ini", "sec", "Empty", "def"), "def");
  EXPECT_EQ(GetPPString("a.ini", "Sec", "Missing", "def"), "def");
  EXPECT_DOUBLE_EQ(GetPPDouble("a.ini", "Sec", "Missing", 2.5), 2.5);
  // A default is not cut to six decimals on its way.
  EXPECT_DOUBLE_EQ(GetPPDouble("a.ini", "Sec", "Missing", 1e-7), 1e-7);
  EXPECT_DOUBLE_EQ(GetPPDouble("a.ini", "Sec", "Empty", 0.123456789), 0.123456789);
  EXPECT_DOUBLE_EQ(GetPPDouble("a.ini", "Sec", "Num", 0), 3.25);
  // A long folder path is read whole.
  CString longPath = "/data/" + CString('x', 300) + "/Город";
  // With 300 filler characters the value is longer than the usual 260-character path limit, so a
  // read into a buffer of that size would cut it.
  WPPS("Sec", "Path", longPath, "a.ini");
  EXPECT_EQ(GetPPString("a.ini", "Sec", "Path", ""), longPath);
  // An empty value for a missing key creates nothing.
  WPPS("Sec", "NotThere", "", "a.ini");
  char buf[64];
  EXPECT_EQ(GetPrivateProfileString("Sec", "NotThere", "<none>", buf, sizeof buf, "a.ini"), 6u);
  std::ifstream in("a.ini");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all.find("NotThere"), std::string::npos);
}

TEST_F(ProfileFunc, FailedIniWriteIsReported) {
  HINSTANCE lib = LoadResDll("Tolvar");
  ASSERT_NE(lib, nullptr);
  MessageBoxAnswerer boxes;
  std::filesystem::create_directory("ro");
  WPPS("S", "K", "V", "ro/");  // a folder, not a file: the write fails
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("ro/"), std::string::npos);
  EXPECT_EQ(boxes.Boxes()[0].type, MB_OK | MB_ICONEXCLAMATION);
}

TEST_F(ProfileFunc, TextsAndMessagesByNumber) {
  ASSERT_NE(LoadResDll("Tolvar"), nullptr);
  EXPECT_EQ(CStringRc(14013), "Не удалось удалить файл %1");
  // Without arguments the placeholder %1 stays in the text, as in the line above. Here the file
  // name, the record and both lengths are filled in.
  EXPECT_EQ(CStringRc(14014, 1, "f.dbf", " abc", 4, 9), "Файл f.dbf: запись \" abc\" длиной 4 не совпадает с длиной записи 9");
  EXPECT_TRUE(CStringRc(999999).IsEmpty());
  // An unknown number gives an empty text in the plain form but throws in the form with arguments.
  // The exception is thrown by pointer, so the expected type is a pointer too.
  EXPECT_THROW(CStringRc(999999, 1), CMemoryException*);
  MessageBoxAnswerer boxes;
  AfxMessageBoxFESys(2, "Запуск Vosp");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Запуск Vosp\nКод ошибки 2: Не удается найти указанный файл.");
  EXPECT_EQ(boxes.Boxes()[0].type, MB_OK | MB_ICONSTOP);
}

TEST_F(ProfileFunc, MissingLanguageLibraryMessage) {
  MessageBoxAnswerer boxes;
  EXPECT_EQ(LoadResDll("NoSuchModule"), nullptr);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Resource dll 'NoSuchModule.rus' has not been found.");
  // A language key with no value means the default language, as a missing key does.
  std::ofstream("mnevo.ini") << "[MarnShort]\nLang=\n";
  // The answerer keeps collecting, so this second failure is found at index 1. The same module
  // name with the .rus ending shows that the empty Lang value led to the default language.
  EXPECT_EQ(LoadResDll("NoSuchModule"), nullptr);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Boxes()[1].text, "Resource dll 'NoSuchModule.rus' has not been found.");
  EXPECT_NE(LoadResDll("Tolvar"), nullptr);
}

TEST_F(ProfileFunc, FilesAndFolders) {
  MakeDir("d");
  // Creating a folder that already exists must pass quietly.
  MakeDir("d");
  std::filesystem::create_directory("d/sub.txt");
  std::ofstream("d/a.txt") << "1";
  std::ofstream("d/b.txt") << "2";
  std::ofstream("d/c.dat") << "3";
  // DeleteFiles returns the number of files removed. The folder sub.txt matches the mask too, but
  // it is neither counted nor deleted, hence 2.
  EXPECT_EQ(DeleteFiles("d/", "*.txt"), 2);
  EXPECT_TRUE(std::filesystem::exists("d/c.dat"));
  EXPECT_TRUE(std::filesystem::is_directory("d/sub.txt"));
  // Here 0 means success and is not a count: c.dat is gone afterwards.
  EXPECT_EQ(SHDeleteFilesS("d/*.dat"), 0);
  EXPECT_FALSE(std::filesystem::exists("d/c.dat"));
  EXPECT_FALSE(GetFullPath("d").IsEmpty());
}

TEST(ProfileHelpers, TextsAndNumbers) {
  EXPECT_EQ(GetDSN("ODBC;DSN=Net;DBQ=x.mdb;"), "Net");
  EXPECT_EQ(GetDSN("ODBC;DBQ=x.mdb;"), "");
  // An empty source field list or source table falls back to the target's. A prefix, as in the
  // next case, goes before the source table only.
  EXPECT_EQ(GetInsIntoSQL("", "t", "a,b", "", ""), "INSERT INTO t(a,b) SELECT a,b FROM t");
  EXPECT_EQ(GetInsIntoSQL("[src].", "t", "a", "x", "u"), "INSERT INTO t(a) SELECT x FROM [src].u");
  // The second number is a set of bits that must all be present in the first: 7 holds both bits of
  // 3, 4 holds neither, and 0 is contained in any number.
  EXPECT_TRUE(IsContain(7, 3));
  EXPECT_TRUE(IsContain(4, 0));
  EXPECT_FALSE(IsContain(4, 3));
  struct {
    const char* full;
    const char *path, *name, *ext;
  } split[] = {{"C:\\dir\\file.txt", "C:\\dir", "\\file", "txt"},
               {"file.txt", "", "file", "txt"},
               {"C:\\dir.x\\file", "C:\\dir.x", "\\file", ""},
               {"/home/u/Схема.rus", "/home/u", "/Схема", "rus"}};
  for (auto& c : split) {
    CString p, n, e;
    GetFilePathNameExt(c.full, &p, &n, &e);
    EXPECT_EQ(p, c.path) << c.full;
    EXPECT_EQ(n, c.name) << c.full;
    EXPECT_EQ(e, c.ext) << c.full;
    // The separator stays with the name and the dot belongs to no part, so it must be put back
    // when there is an extension. A dot in a folder name, as in dir.x, does not start one.
    EXPECT_EQ(e.IsEmpty() ? p + n : p + n + "." + e, c.full);
  }
  // Each output may be null when the caller does not need that part.
  GetFilePathNameExt("a/b.c", nullptr, nullptr, nullptr);
  // ent rounds down and entUp rounds up, also below zero: -2.5 gives -3 and -2. roundPoint takes
  // halves away from zero.
  EXPECT_EQ(ent(-2.5), -3);
  EXPECT_EQ(ent(-2), -2);
  EXPECT_EQ(entUp(2.1), 3);
  EXPECT_EQ(entUp(-2.5), -2);
  EXPECT_EQ(roundPoint(2.5, -2.5).x, 3);
  EXPECT_EQ(roundPoint(2.5, -2.5).y, -3);
  double r1, r2;
  ASSERT_TRUE(IntersectSegment(0, 10, 5, 20, r1, r2));
  EXPECT_EQ(r1, 5);
  EXPECT_EQ(r2, 10);
  ASSERT_TRUE(IntersectSegment(10, 0, 20, 5, r1, r2));
  EXPECT_EQ(r1, 5);
  EXPECT_EQ(r2, 10);
  // The ends may come in either order, and the result is not sorted: 0 to 10 against 20 to 5 gives
  // 10, then 5. When both segments run backwards the result is 5, then 10.
  ASSERT_TRUE(IntersectSegment(0, 10, 20, 5, r1, r2));
  EXPECT_EQ(r1, 10);
  EXPECT_EQ(r2, 5);
  EXPECT_FALSE(IntersectSegment(0, 1, 2, 3, r1, r2));
  CRect a(0, 0, 10, 10), b(10, 0, 20, 10), out;
  // Rectangles that merely share the edge x = 10 count as intersecting, with a common part of zero
  // width.
  EXPECT_TRUE(IntersRect(&a, &b, &out));
  EXPECT_EQ(out.Width(), 0);
  int arr[3] = {1, 2, 3};
  Clear(arr, 3);
  EXPECT_EQ(arr[0] + arr[1] + arr[2], 0);
}

TEST(ProfileHelpers, VersionOfTheSystemsOwnFiles) {
  VS_FIXEDFILEINFO info;
  // A marker value, to show that a failed call leaves the caller's structure untouched.
  info.dwFileVersionMS = 77;
  EXPECT_FALSE(GetVerFixedInfo(info, "/etc/hostname"));  // not one of the system's files
  EXPECT_EQ(info.dwFileVersionMS, 77u);
  ASSERT_TRUE(GetVerFixedInfo(info, nullptr));  // the running program
  EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(info.dwFileType, 1u);
  std::string lib = std::string(ULM_BIN_DIR) + "/libtolvar.so";
  ASSERT_TRUE(GetVerFixedInfo(info, lib.c_str()));
  // File type 2 is a dynamic library, where the running program above gave 1. The major version is
  // in the high word and the minor in the low word, so this one is 0.1.
  EXPECT_EQ(info.dwFileType, 2u);
  EXPECT_EQ(HIWORD(info.dwFileVersionMS), 0u);
  EXPECT_EQ(LOWORD(info.dwFileVersionMS), 1u);
}

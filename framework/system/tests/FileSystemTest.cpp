/*
 * Runs the desktop-style file calls against a real temporary folder and checks return values, last
 * errors and what is left on disk. That folder is also the current one in the fixture's tests, so
 * relative names land in it and full names can be compared with m_folder. Steps inside a test
 * build on one another: files written, moved or deleted early decide what later calls must find.
 * The two plain tests at the end need no folder and cover path text, system names and the tick
 * count.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "system/Error.h"
#include "system/FileSystem.h"
#include "system/SysInfo.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"

using ulm::testing::FileExists;
using ulm::testing::ReadTextFile;
using ulm::testing::TempFolderTest;
using ulm::testing::WriteTextFile;

namespace {

// The names a search finds, sorted, without "." and "..".
std::vector<std::string> Find(const char* pattern) {
  std::vector<std::string> out;
  WIN32_FIND_DATA fd;
  HANDLE h = FindFirstFile(pattern, &fd);
  // A missing folder and a pattern without matches both give an empty list here; the error codes
  // that tell them apart are checked separately in the test.
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    std::string n = fd.cFileName;
    if (n != "." && n != "..") out.push_back(n);
  } while (FindNextFile(h, &fd));
  // The loop stops on any failure, so the error code is what proves that the search really ran to
  // its end.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(h));
  // Search order is not relied on. Sorting by bytes puts "B.TXT" before "a.txt" and the Cyrillic
  // name last, and the expected lists must be written in that order.
  std::sort(out.begin(), out.end());
  return out;
}

using V = std::vector<std::string>;

}  // namespace

using FileSystemTest = TempFolderTest;

TEST_F(FileSystemTest, FindFilesByPattern) {
  for (const char* f : {"a.txt", "B.TXT", "c.dat", "readme", "abc.txt.bak", "Отчёт.txt", "sub/x.txt"}) {
    if (std::string(f).rfind("sub/", 0) == 0) mkdir("sub", 0755);
    WriteTextFile(f, "12345");
  }
  // Patterns ignore case, for Cyrillic too, and "*.*" and "readme.*" also match a name without a
  // dot. A question mark stands for one character, not one byte: "Отчёт" takes ten bytes in UTF-8,
  // yet five marks match it and six do not.
  struct {
    const char* pattern;
    V names;
  } cases[] = {
      {"*.txt", {"B.TXT", "a.txt", "Отчёт.txt"}},
      {"?.TXT", {"B.TXT", "a.txt"}},
      {"*.*", {"B.TXT", "a.txt", "abc.txt.bak", "c.dat", "readme", "sub", "Отчёт.txt"}},
      {"*", {"B.TXT", "a.txt", "abc.txt.bak", "c.dat", "readme", "sub", "Отчёт.txt"}},
      {"readme.*", {"readme"}},
      {"a*", {"a.txt", "abc.txt.bak"}},
      {"*.bak", {"abc.txt.bak"}},
      {"ОТЧЁТ.*", {"Отчёт.txt"}},
      {"??????.txt", {}},
      {"?????.txt", {"Отчёт.txt"}},
      {"Sub\\*.txt", {"x.txt"}},
      {"c.dat", {"c.dat"}},
      {"C.DAT", {"c.dat"}},
      {"nothing*", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Find(c.pattern), c.names) << c.pattern;

  WIN32_FIND_DATA fd;
  ASSERT_NE(FindFirstFile("sub", &fd), INVALID_HANDLE_VALUE);
  EXPECT_TRUE(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  HANDLE h = FindFirstFile("c.dat", &fd);
  EXPECT_EQ(fd.nFileSizeLow, 5u);
  EXPECT_FALSE(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(h);
  EXPECT_EQ(FindFirstFile("nothing*", &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The folder itself is missing here, which gives a different error from a pattern that matches
  // nothing in an existing folder.
  EXPECT_EQ(FindFirstFile("nofolder\\*.*", &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FileSystemTest, MoveCopyAndDeleteKeepExistingFilesUnlessAsked) {
  WriteTextFile("a.txt", "A");
  WriteTextFile("b.txt", "B");
  EXPECT_FALSE(MoveFile("a.txt", "B.TXT"));  // the target exists (under another case)
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(ReadTextFile("b.txt"), "B");
  EXPECT_TRUE(MoveFileEx("a.txt", "b.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadTextFile("b.txt"), "A");
  EXPECT_FALSE(FileExists("a.txt"));
  // The source was moved away just above, so this failure is about the source, not the target.
  EXPECT_FALSE(MoveFile("a.txt", "c.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  EXPECT_TRUE(CopyFile("B.txt", "c.txt", TRUE));
  EXPECT_EQ(ReadTextFile("c.txt"), "A");
  // The new text differs from the source's "A", so a refused copy and a performed one can be told
  // apart by reading the file.
  WriteTextFile("c.txt", "C");
  EXPECT_FALSE(CopyFile("b.txt", "c.txt", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(ReadTextFile("c.txt"), "C");
  EXPECT_TRUE(CopyFile("b.txt", "c.txt", FALSE));
  EXPECT_EQ(ReadTextFile("c.txt"), "A");
  EXPECT_FALSE(CopyFile("missing", "d.txt", FALSE));
  EXPECT_FALSE(FileExists("d.txt"));

  // A read-only file is neither replaced nor deleted.
  WriteTextFile("ro.txt", "keep");
  chmod("ro.txt", 0444);
  EXPECT_FALSE(CopyFile("b.txt", "ro.txt", FALSE));
  EXPECT_FALSE(MoveFileEx("b.txt", "ro.txt", MOVEFILE_REPLACE_EXISTING));
  // POSIX lets a read-only file be unlinked when its folder is writable, so this refusal has to
  // come from the file layer's own check of the file.
  EXPECT_FALSE(DeleteFile("ro.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadTextFile("ro.txt"), "keep");
  EXPECT_NE(GetFileAttributes("ro.txt") & FILE_ATTRIBUTE_READONLY, 0u);

  EXPECT_TRUE(DeleteFile("C.TXT"));
  // Deleting again under the other spelling shows that "C.TXT" above removed the real "c.txt".
  EXPECT_FALSE(DeleteFile("c.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(DeleteFile("nofolder\\c.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FileSystemTest, FoldersAndAccess) {
  EXPECT_EQ(_mkdir("Data"), 0);
  EXPECT_EQ(_mkdir("data"), -1) << "exists under another case";
  EXPECT_EQ(_mkdir("no\\such\\parent"), -1);
  EXPECT_FALSE(CreateDirectory("Data", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(_access("DATA", 0), 0);
  EXPECT_EQ(_access("missing", 0), -1);
  EXPECT_NE(GetFileAttributes("data") & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(GetFileAttributes("missing"), INVALID_FILE_ATTRIBUTES);
  WriteTextFile("Data/f", "x");
  // The folder still holds "f", so removal must fail until that file is deleted.
  EXPECT_FALSE(RemoveDirectory("data"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_TRUE(DeleteFile("data\\F"));
  EXPECT_FALSE(DeleteFile("data")) << "a folder is not a file";

  EXPECT_TRUE(SetCurrentDirectory("data"));
  char buf[1024];
  EXPECT_EQ(GetCurrentDirectory(sizeof buf, buf), m_folder.File("Data").size());
  EXPECT_EQ(std::string(buf), m_folder.File("Data"));
  // Success returns the length without the zero; a short buffer, here 3 bytes, returns the size
  // needed with the zero counted.
  EXPECT_EQ(GetCurrentDirectory(3, buf), m_folder.File("Data").size() + 1) << "size needed";
  // The process steps out of the folder before removing it, and the rest of the test again relies
  // on the temporary folder being current.
  EXPECT_EQ(_chdir(".."), 0);
  EXPECT_EQ(std::string(_getcwd(buf, sizeof buf)), m_folder.Path());
  EXPECT_TRUE(RemoveDirectory("DATA"));
  EXPECT_FALSE(SetCurrentDirectory("data"));
}

TEST_F(FileSystemTest, FullAndTemporaryNames) {
  char buf[1024];
  char* part = nullptr;
  // Neither "a" nor "b" exists, so the dots are resolved from the text alone. The last argument
  // receives a pointer to the final component, here "c.txt".
  DWORD n = GetFullPathName(".\\a\\..\\b\\c.txt", sizeof buf, buf, &part);
  EXPECT_EQ(std::string(buf), m_folder.File("b/c.txt"));
  EXPECT_EQ(n, strlen(buf));
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(part, "c.txt");
  EXPECT_EQ(GetFullPathName("x", 2, buf, nullptr), m_folder.File("x").size() + 1);

  char tmp[MAX_PATH];
  UINT u = GetTempFileName(m_folder.Path().c_str(), "ulmavet", 0, tmp);
  EXPECT_NE(u, 0u);
  std::string name = tmp;
  EXPECT_TRUE(FileExists(name));
  // Of the prefix "ulmavet" just the first three characters enter the name; the offset skips the
  // folder and its slash.
  EXPECT_EQ(name.substr(m_folder.Path().size() + 1, 3), "ulm");
  // A number of 0 asks for a fresh unique name. The first file still exists, so the second call
  // must choose another number.
  UINT u2 = GetTempFileName(m_folder.Path().c_str(), "ulm", 0, tmp);
  EXPECT_NE(std::string(tmp), name);
  EXPECT_NE(u2, u);
  // A nonzero number is used as given and written in upper-case hexadecimal: prefix "x" with 0x1AB
  // makes "x1AB.tmp".
  EXPECT_EQ(GetTempFileName(m_folder.Path().c_str(), "x", 0x1AB, tmp), 0x1ABu);
  EXPECT_EQ(std::string(tmp), m_folder.File("x1AB.tmp"));
  EXPECT_GT(GetTempPath(sizeof buf, buf), 0u);
  EXPECT_EQ(buf[strlen(buf) - 1], '/');
}

TEST(PathPartsTest, SplitAndMake) {
  char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
  struct {
    const char *path, *dir, *fname, *ext;
  } cases[] = {{"C:\\Town\\gbu\\Krenolt.lck", "C:\\Town\\gbu\\", "Krenolt", ".lck"},
               {"/a.b/c", "/a.b/", "c", ""},
               {"name.tar.gz", "", "name.tar", ".gz"},
               {".hidden", "", "", ".hidden"}};
  // The folder part keeps its drive letter and trailing separator. The extension starts at the
  // last dot after the last separator, so "/a.b/c" has none, "name.tar.gz" gives ".gz" and
  // ".hidden" is all extension.
  for (const auto& c : cases) {
    _splitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(fname, c.fname) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
  char path[_MAX_PATH];
  // A missing separator or dot is added, while the next call shows that those already present are
  // not doubled.
  _makepath(path, nullptr, "run/gbu", "Krenolt", "lck");
  EXPECT_STREQ(path, "run/gbu/Krenolt.lck");
  _makepath(path, "", "dir\\", "f", ".x");
  EXPECT_STREQ(path, "dir\\f.x");
}

TEST(SysInfoTest, NamesAndTicks) {
  char buf[256];
  DWORD n = sizeof buf;
  ASSERT_TRUE(GetComputerName(buf, &n));
  EXPECT_EQ(n, strlen(buf));
  EXPECT_GT(n, 0u);
  // One byte holds just the terminating zero, so any name that isn't empty fails and reports its
  // length plus one.
  DWORD small = 1;
  EXPECT_FALSE(GetComputerName(buf, &small));
  EXPECT_EQ(small, n + 1);
  n = sizeof buf;
  ASSERT_TRUE(GetUserName(buf, &n));
  // Unlike GetComputerName, the length reported here counts the terminating zero.
  EXPECT_EQ(n, strlen(buf) + 1);
  DWORD t0 = GetTickCount();
  Sleep(30);
  // Unsigned subtraction stays right if the counter wraps between the readings; the bound leaves
  // one millisecond of slack.
  EXPECT_GE(GetTickCount() - t0, 29u);
}

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "system/Error.h"
#include "system/Profile.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"

using ulm::testing::ReadTextFile;
using ulm::testing::TempFolderTest;
using ulm::testing::WriteIniFile;
using ulm::testing::WriteTextFile;

namespace {

std::string Get(const char* section, const char* key, const char* def, const char* file) {
  char buf[256];
  GetPrivateProfileString(section, key, def, buf, sizeof buf, file);
  return buf;
}

// A zero-separated list ended by a second zero, as a vector.
std::vector<std::string> List(const char* buf) {
  std::vector<std::string> out;
  for (const char* p = buf; *p; p += strlen(p) + 1) out.emplace_back(p);
  return out;
}

// A file as another program writes it: byte-order mark, CRLF, blanks around '=', quoted values,
// comments, Cyrillic names.
const char kForeign[] =
    "\xEF\xBB\xBF; settings of the shell\r\n"
    "[MarnShort]\r\n"
    "Lang = rus\r\n"
    "  Nregion=12  \r\n"
    "Path=\"C:\\Program Files\\Town\"\r\n"
    "Single='x y'\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    "\r\n"
    "[Сети]\r\n"
    "Тепло=1\r\n"
    "[marnshort]\r\n"
    "Lang=eng\r\n";

}  // namespace

using ProfileTest = TempFolderTest;

TEST_F(ProfileTest, ReadsAFileWrittenByAnotherProgram) {
  ASSERT_TRUE(WriteTextFile("mnevo.ini", kForeign));
  struct Case {
    const char *section, *key, *expected;
  } cases[] = {
      {"MarnShort", "Lang", "rus"},                      // the first of two sections of one name wins
      {"MARNSHORT", "LANG", "rus"},                      // names without regard to case
      {"MarnShort", "Nregion", "12"},                    // blanks around names and values dropped
      {"MarnShort", "Path", "C:\\Program Files\\Town"},  // quotes stripped
      {"MarnShort", "Single", "x y"},
      {"MarnShort", "Half", "\"open"},  // an unmatched quote stays
      {"MarnShort", "Empty", ""},
      {"СЕТИ", "ТЕПЛО", "1"},  // Cyrillic names without regard to case
      {"MarnShort", "Missing", "dflt"},
      {"Nothing", "Lang", "dflt"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key, "dflt", "mnevo.ini"), c.expected) << c.key;
  EXPECT_EQ(GetPrivateProfileInt("MarnShort", "Nregion", 5, "mnevo.ini"), 12u);
}

// A file from the old installation, in the single-byte Cyrillic code page.
TEST_F(ProfileTest, ReadsAFileInTheOldCodePage) {
  ASSERT_TRUE(WriteTextFile("old.ini", "[\xD1\xE5\xF2\xE8]\r\n\xC8\xEC\xFF=\xD2\xE5\xEF\xEB\xEE\r\n"));
  EXPECT_EQ(Get("сети", "ИМЯ", "", "old.ini"), "Тепло");
  EXPECT_TRUE(WritePrivateProfileString("Сети", "Код", "1", "old.ini"));
  EXPECT_EQ(ReadTextFile("old.ini"), "[Сети]\r\nИмя=Тепло\r\nКод=1\r\n");
}

TEST_F(ProfileTest, MissingFileReadsAsEmpty) {
  char buf[64];
  memset(buf, 'x', sizeof buf);
  EXPECT_EQ(GetPrivateProfileString("A", "B", "def  ", buf, sizeof buf, "absent.ini"), 3u);
  EXPECT_STREQ(buf, "def");  // trailing blanks of a default are dropped
  EXPECT_EQ(GetPrivateProfileString("A", "B", nullptr, buf, sizeof buf, "absent.ini"), 0u);
  EXPECT_STREQ(buf, "");
  memset(buf, 'x', sizeof buf);
  EXPECT_EQ(GetPrivateProfileSectionNames(buf, sizeof buf, "absent.ini"), 0u);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(GetPrivateProfileSection("A", buf, sizeof buf, "absent.ini"), 0u);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(GetPrivateProfileInt("A", "B", -3, "absent.ini"), static_cast<UINT>(-3));
}

TEST_F(ProfileTest, ListsSectionsKeysAndSectionLines) {
  ASSERT_TRUE(WriteTextFile("mnevo.ini", kForeign));
  char buf[512];
  GetPrivateProfileSectionNames(buf, sizeof buf, "mnevo.ini");
  EXPECT_EQ(List(buf), (std::vector<std::string>{"MarnShort", "Сети"}));
  GetPrivateProfileString(nullptr, nullptr, nullptr, buf, sizeof buf, "mnevo.ini");
  EXPECT_EQ(List(buf), (std::vector<std::string>{"MarnShort", "Сети"}));
  GetPrivateProfileString("marnshort", nullptr, nullptr, buf, sizeof buf, "mnevo.ini");
  EXPECT_EQ(List(buf), (std::vector<std::string>{"Lang", "Nregion", "Path", "Single", "Half", "Empty"}));
  GetPrivateProfileSection("сети", buf, sizeof buf, "mnevo.ini");
  EXPECT_EQ(List(buf), (std::vector<std::string>{"Тепло=1"}));
}

TEST_F(ProfileTest, ShortBuffersAreCutAsTheCallersExpect) {
  ASSERT_TRUE(
      WriteIniFile("t.ini", {{"Alpha", {{"k", "value"}}}, {"Beta", {}}, {"Гамма", {{"ключ", "знач"}}}}));
  char buf[16];
  // A value: cut to nSize - 1 and that length returned.
  memset(buf, 'x', sizeof buf);
  EXPECT_EQ(GetPrivateProfileString("Alpha", "k", "", buf, 4, "t.ini"), 3u);
  EXPECT_STREQ(buf, "val");
  // Not inside a Cyrillic letter (two bytes each).
  EXPECT_EQ(GetPrivateProfileString("Гамма", "ключ", "", buf, 6, "t.ini"), 4u);
  EXPECT_STREQ(buf, "зн");
  // A list: nSize - 2 returned, ended by two zeros.
  memset(buf, 'x', sizeof buf);
  EXPECT_EQ(GetPrivateProfileSectionNames(buf, 9, "t.ini"), 7u);
  EXPECT_EQ(std::string(buf, 9), std::string("Alpha\0B\0\0", 9));
  // Exactly fitting: "Alpha\0Beta\0Гамма\0\0" is 6 + 5 + 11 + 1 bytes.
  char big[23];
  EXPECT_EQ(GetPrivateProfileSectionNames(big, sizeof big, "t.ini"), 22u);
  EXPECT_EQ(List(big).size(), 3u);
  EXPECT_EQ(GetPrivateProfileString("Alpha", "k", "", buf, 0, "t.ini"), 0u);
}

TEST_F(ProfileTest, NumbersReadAsTheSystemWritesThem) {
  ASSERT_TRUE(WriteIniFile("n.ini", {{"S",
                                      {{"a", "42"},
                                       {"b", "-7"},
                                       {"c", "0x1F"},
                                       {"d", "12abc"},
                                       {"e", "abc"},
                                       {"f", "\"5\""},
                                       {"g", ""}}}}));
  struct {
    const char* key;
    UINT expected;
  } cases[] = {
      {"a", 42},      {"b", static_cast<UINT>(-7)}, {"c", 31}, {"d", 12}, {"e", 0}, {"f", 5}, {"g", 0},
      {"missing", 99}};
  for (const auto& c : cases) EXPECT_EQ(GetPrivateProfileInt("s", c.key, 99, "n.ini"), c.expected) << c.key;
}

TEST_F(ProfileTest, WritesKeepTheRestOfTheFile) {
  ASSERT_TRUE(WriteTextFile("mnevo.ini", kForeign));
  EXPECT_TRUE(WritePrivateProfileString("MARNSHORT", "LANG", "ukr", "mnevo.ini"));  // existing key
  EXPECT_TRUE(WritePrivateProfileString("Сети", "Вода", "2", "mnevo.ini"));         // new key, old section
  EXPECT_TRUE(WritePrivateProfileString("New", "Key", "v", "mnevo.ini"));           // new section
  const char kExpected[] =
      "\xEF\xBB\xBF; settings of the shell\r\n"
      "[MarnShort]\r\n"
      "Lang=ukr\r\n"
      "  Nregion=12  \r\n"
      "Path=\"C:\\Program Files\\Town\"\r\n"
      "Single='x y'\r\n"
      "Half=\"open\r\n"
      "Empty=\r\n"
      "\r\n"
      "[Сети]\r\n"
      "Тепло=1\r\n"
      "Вода=2\r\n"
      "[marnshort]\r\n"
      "Lang=eng\r\n"
      "[New]\r\n"
      "Key=v\r\n";
  EXPECT_EQ(ReadTextFile("mnevo.ini"), kExpected);
  EXPECT_EQ(Get("сети", "вода", "", "mnevo.ini"), "2");
}

TEST_F(ProfileTest, NullValueDeletesKeyAndNullKeyDeletesSection) {
  ASSERT_TRUE(WriteTextFile("d.ini", "[A]\nx=1\ny=2\n; about B\n[B]\nz=3\n[C]\nw=4\n"));
  EXPECT_TRUE(WritePrivateProfileString("a", "X", nullptr, "d.ini"));
  EXPECT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, "d.ini"));
  EXPECT_EQ(ReadTextFile("d.ini"), "[A]\ny=2\n; about B\n[C]\nw=4\n");
  // Deleting what is not there changes nothing and is no error.
  EXPECT_TRUE(WritePrivateProfileString("A", "nothing", nullptr, "d.ini"));
  EXPECT_TRUE(WritePrivateProfileString("Nothing", nullptr, nullptr, "d.ini"));
  EXPECT_TRUE(WritePrivateProfileString("Nothing", nullptr, nullptr, "never.ini"));
  EXPECT_FALSE(ulm::testing::FileExists("never.ini"));
}

TEST_F(ProfileTest, RelativeNamesAreTakenInTheCurrentFolder) {
  EXPECT_TRUE(WritePrivateProfileString("S", "k", "1", ".\\Local.ini"));
  EXPECT_TRUE(ulm::testing::FileExists(m_folder.File("Local.ini")));
  EXPECT_EQ(Get("S", "k", "", "Local.ini"), "1");
  EXPECT_EQ(Get("S", "k", "", "LOCAL.INI"), "1");  // any case of the file name
  EXPECT_EQ(Get("S", "k", "", m_folder.File("local.ini").c_str()), "1");
  std::filesystem::create_directory("sub");
  EXPECT_TRUE(WritePrivateProfileString("S", "k", "2", "Sub\\Other.ini"));
  EXPECT_EQ(ReadTextFile("sub/Other.ini"), "[S]\nk=2\n");
}

TEST_F(ProfileTest, WriteSectionReplacesItsKeys) {
  ASSERT_TRUE(WriteTextFile("s.ini", "[A]\nx=1\ny=2\n\n[B]\nz=3\n"));
  EXPECT_TRUE(WritePrivateProfileSection("a", "p=1\0q=2\0", "s.ini"));
  EXPECT_TRUE(WritePrivateProfileSection("C", "r=5\0", "s.ini"));
  EXPECT_EQ(ReadTextFile("s.ini"), "[A]\np=1\nq=2\n\n[B]\nz=3\n[C]\nr=5\n");
  EXPECT_TRUE(WritePrivateProfileSection("B", nullptr, "s.ini"));
  EXPECT_EQ(ReadTextFile("s.ini"), "[A]\np=1\nq=2\n\n[C]\nr=5\n");
}

// A line break in a name or value would add keys or sections of its own: refused, file untouched.
TEST_F(ProfileTest, RefusesWritesThatWouldChangeOtherKeys) {
  ASSERT_TRUE(WriteTextFile("i.ini", "[A]\nx=1\n"));
  struct {
    const char *section, *key, *value;
  } cases[] = {{"A", "x", "2\n[Admin]\nrights=all"},
               {"A", "x\ny", "1"},
               {"A", "k=v", "1"},
               {"A]\n[B", "x", "1"},
               {"", "x", "1"},
               {"A", "x", "1\r"}};
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "i.ini")) << c.value;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_FALSE(WritePrivateProfileSection("A", "a=1\nb=2\0", "i.ini"));
  EXPECT_EQ(ReadTextFile("i.ini"), "[A]\nx=1\n");
}

TEST_F(ProfileTest, WritesReplaceTheFileInOneStep) {
  ASSERT_TRUE(WriteTextFile("w.ini", "[A]\nx=1\n"));
  chmod("w.ini", 0640);
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(WritePrivateProfileString("A", ("k" + std::to_string(i)).c_str(), "v", "w.ini"));
  // No temporary files are left beside it, only its spare, which holds the contents replaced last;
  // the file keeps its permissions, and so does the spare.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(m_folder.Path()))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".w.ini.spare", "w.ini"}));
  EXPECT_EQ(std::filesystem::status("w.ini").permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640));
  EXPECT_EQ(std::filesystem::status(".w.ini.spare").permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640));
  std::string last = "[A]\nx=1\n";
  for (int i = 0; i < 19; ++i) last += "k" + std::to_string(i) + "=v\n";
  EXPECT_EQ(ReadTextFile(".w.ini.spare"), last);
  EXPECT_EQ(ReadTextFile("w.ini"), last + "k19=v\n");
  // A read-only file is left alone; a folder that does not exist: a clear failure.
  chmod("w.ini", 0440);
  EXPECT_FALSE(WritePrivateProfileString("A", "x", "2", "w.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, "w.ini"), 1u);
  EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", "nofolder/x.ini"));
}

// A spare that is a link, or a name of another file too, is never written through: the file is
// replaced through a temporary instead and the other file stays as it was.
TEST_F(ProfileTest, ASpareThatIsNotTheFilesOwnIsLeftAlone) {
  ASSERT_TRUE(WriteTextFile("victim.txt", "keep\n"));
  ASSERT_TRUE(WriteTextFile("s.ini", "[A]\nx=1\n"));
  std::filesystem::create_symlink("victim.txt", ".s.ini.spare");
  ASSERT_TRUE(WriteTextFile("h.ini", "[A]\nx=1\n"));
  std::filesystem::create_hard_link("victim.txt", ".h.ini.spare");
  for (const char* file : {"s.ini", "h.ini"}) {
    EXPECT_TRUE(WritePrivateProfileString("A", "x", "2", file)) << file;
    EXPECT_EQ(ReadTextFile(file), "[A]\nx=2\n") << file;
  }
  EXPECT_EQ(ReadTextFile("victim.txt"), "keep\n");
  EXPECT_TRUE(std::filesystem::is_symlink(".s.ini.spare"));
  EXPECT_EQ(std::filesystem::hard_link_count("victim.txt"), 2u);
}

// A file named through a link is replaced where the link points (the link stays) and keeps its
// permissions under a narrow creation mask; a file larger than one read comes through whole.
TEST_F(ProfileTest, ALinkedOrLargeFileIsReplacedWholeWhereItLies) {
  std::filesystem::create_directory("real");
  ASSERT_TRUE(WriteTextFile("real/target.ini", "[A]\nx=1\n"));
  chmod("real/target.ini", 0644);
  std::filesystem::create_symlink("real/target.ini", "link.ini");
  const mode_t mask = umask(077);
  const bool written = WritePrivateProfileString("A", "x", "2", "link.ini");
  umask(mask);
  EXPECT_TRUE(written);
  EXPECT_TRUE(std::filesystem::is_symlink("link.ini"));
  EXPECT_EQ(ReadTextFile("real/target.ini"), "[A]\nx=2\n");
  EXPECT_EQ(std::filesystem::status("real/target.ini").permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0644));
  EXPECT_EQ(Get("A", "x", "", "link.ini"), "2");
  std::string big = "[A]\n";
  for (int i = 0; big.size() < 200000; ++i) big += "k" + std::to_string(i) + "=" + std::string(40, 'v') + "\n";
  big += "last=1\n";
  ASSERT_TRUE(WriteTextFile("big.ini", big));
  EXPECT_EQ(Get("A", "last", "", "big.ini"), "1");
  EXPECT_TRUE(WritePrivateProfileString("A", "x", "3", "big.ini"));
  EXPECT_EQ(ReadTextFile("big.ini"), big + "x=3\n");
}

// A value written again leaves the file as it is (the same file, not a copy put in its place); a
// changed value replaces it.
TEST_F(ProfileTest, AWriteThatChangesNothingLeavesTheFileAlone) {
  ASSERT_TRUE(WriteTextFile("same.ini", "[A]\nx=1\n\n[B]\ny=2\n"));
  struct stat before {}, after {};
  ASSERT_EQ(stat("same.ini", &before), 0);
  EXPECT_TRUE(WritePrivateProfileString("A", "x", "1", "same.ini"));
  EXPECT_TRUE(WritePrivateProfileString("a", "X", "1", "same.ini"));
  EXPECT_TRUE(WritePrivateProfileSection("B", "y=2\0", "same.ini"));
  ASSERT_EQ(stat("same.ini", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadTextFile("same.ini"), "[A]\nx=1\n\n[B]\ny=2\n");
  EXPECT_TRUE(WritePrivateProfileString("A", "x", "3", "same.ini"));
  ASSERT_EQ(stat("same.ini", &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, "same.ini"), 3u);
  // A file in the old code page is still stored as UTF-8 by a write that changes no value.
  ASSERT_TRUE(WriteTextFile("old.ini", "[\xD1\xE5\xF2\xE8]\nk=1\n"));
  EXPECT_TRUE(WritePrivateProfileString("Сети", "k", "1", "old.ini"));
  EXPECT_EQ(ReadTextFile("old.ini"), "[Сети]\nk=1\n");
}

// A value remembered again is answered from the file as read, unless the file can no longer be
// written; the file this process wrote is read back as written until another program replaces it.
TEST_F(ProfileTest, ARememberedValueIsCheckedAgainstTheFileAsItNowIs) {
  ASSERT_TRUE(WriteTextFile("r.ini", "[A]\nx=1\n"));
  EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, "r.ini"), 1u);
  chmod("r.ini", 0440);
  EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", "r.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  chmod("r.ini", 0640);
  EXPECT_TRUE(WritePrivateProfileString("A", "x", "1", "r.ini"));
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "3", "r.ini"));
  EXPECT_EQ(Get("A", "x", "", "r.ini"), "3");
  // Another program puts a file of the same size in its place.
  ASSERT_TRUE(WriteTextFile("other.ini", "[A]\nx=4\n"));
  std::filesystem::rename("other.ini", "r.ini");
  EXPECT_EQ(Get("A", "x", "", "r.ini"), "4");
  EXPECT_TRUE(WritePrivateProfileString("A", "x", "3", "r.ini"));
  EXPECT_EQ(ReadTextFile("r.ini"), "[A]\nx=3\n");
}

// A file read while the clock that stamps files has not yet passed its time is read again next
// time, although its inode, size and time look the same: a change in the same tick of that clock
// would keep them all (replacements through the spare give the file back an inode it had).
TEST_F(ProfileTest, AFileReadWithinItsOwnTickIsReadAgain) {
  ASSERT_TRUE(WriteTextFile("t.ini", "[A]\nx=1\n"));
  struct timespec later[2] = {{time(nullptr) + 3600, 0}, {time(nullptr) + 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "t.ini", later, 0), 0);
  EXPECT_EQ(Get("A", "x", "", "t.ini"), "1");
  // Rewritten in place, the same size, the same time.
  ASSERT_TRUE(WriteTextFile("t.ini", "[A]\nx=2\n"));
  ASSERT_EQ(utimensat(AT_FDCWD, "t.ini", later, 0), 0);
  EXPECT_EQ(Get("A", "x", "", "t.ini"), "2");
  // A write of this process is read back as it is now, too.
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "3", "t.ini"));
  ASSERT_EQ(utimensat(AT_FDCWD, "t.ini", later, 0), 0);
  EXPECT_EQ(Get("A", "x", "", "t.ini"), "3");
  ASSERT_TRUE(WriteTextFile("t.ini", "[A]\nx=4\n"));
  ASSERT_EQ(utimensat(AT_FDCWD, "t.ini", later, 0), 0);
  EXPECT_EQ(Get("A", "x", "", "t.ini"), "4");
}

// What this process wrote is kept without reading the file again, and still every change another
// writer makes right after it, in place at the same size, is seen by the next read and kept by the
// next change.
TEST_F(ProfileTest, AChangeRightAfterOurWriteIsSeenAndKept) {
  ASSERT_TRUE(WriteTextFile("k.ini", "[A]\nx=1\n"));
  for (int round = 0; round < 20; ++round) {
    const std::string mine = std::to_string(round % 10);
    ASSERT_TRUE(WritePrivateProfileString("A", "x", mine.c_str(), "k.ini"));
    struct stat written {};
    ASSERT_EQ(stat("k.ini", &written), 0);
    // The written file is trusted at once: its time is behind the clock that stamps files.
    struct timespec clock {};
    clock_gettime(CLOCK_REALTIME_COARSE, &clock);
    EXPECT_TRUE(clock.tv_sec > written.st_mtim.tv_sec ||
                (clock.tv_sec == written.st_mtim.tv_sec && clock.tv_nsec > written.st_mtim.tv_nsec));
    EXPECT_EQ(Get("A", "x", "", "k.ini"), mine);
    const std::string theirs = std::to_string((round + 5) % 10);
    ASSERT_TRUE(WriteTextFile("k.ini", "[A]\nx=" + theirs + "\n"));
    EXPECT_EQ(Get("A", "x", "", "k.ini"), theirs);
    ASSERT_TRUE(WriteTextFile("k.ini", "[A]\nx=" + mine + "\n"));
    ASSERT_TRUE(WritePrivateProfileString("B", "y", theirs.c_str(), "k.ini"));
    EXPECT_EQ(ReadTextFile("k.ini"), "[A]\nx=" + mine + "\n[B]\ny=" + theirs + "\n");
    ASSERT_TRUE(WritePrivateProfileString("B", "y", nullptr, "k.ini"));
  }
}

// A batch writes all its keys of a file with one replacement when it ends; reads and other changes
// of the file see what it holds, and a file that refuses the write makes Flush say so.
TEST_F(ProfileTest, ABatchReplacesTheFileOnceAndIsReadAsWritten) {
  ASSERT_TRUE(WriteTextFile("b.ini", "[A]\nx=1\n"));
  struct stat before {}, now {};
  ASSERT_EQ(stat("b.ini", &before), 0);
  {
    ulm::ProfileWriteBatch batch;
    EXPECT_TRUE(WritePrivateProfileString("A", "x", "2", "b.ini"));
    EXPECT_TRUE(WritePrivateProfileString("B", "y", "3", "b.ini"));
    EXPECT_TRUE(WritePrivateProfileString("A", "x", "4", "b.ini"));
    EXPECT_TRUE(WritePrivateProfileString("C", "z", "5", "c.ini"));
    // Nothing is written yet.
    EXPECT_EQ(ReadTextFile("b.ini"), "[A]\nx=1\n");
    EXPECT_FALSE(std::filesystem::exists("c.ini"));
    ulm::ProfileWriteBatch inner;  // joins the outer one
    EXPECT_TRUE(WritePrivateProfileString("A", "w", "6", "b.ini"));
  }
  EXPECT_EQ(ReadTextFile("b.ini"), "[A]\nx=4\nw=6\n[B]\ny=3\n");
  EXPECT_EQ(ReadTextFile("c.ini"), "[C]\nz=5\n");
  {
    ulm::ProfileWriteBatch batch;
    EXPECT_TRUE(WritePrivateProfileString("A", "x", "7", "b.ini"));
    // A read of the file writes what is held for it first.
    EXPECT_EQ(Get("A", "x", "", "b.ini"), "7");
    EXPECT_EQ(ReadTextFile("b.ini"), "[A]\nx=7\nw=6\n[B]\ny=3\n");
    // So does another change of it, which then applies after the held keys.
    EXPECT_TRUE(WritePrivateProfileString("A", "y", "8", "b.ini"));
    EXPECT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, "b.ini"));
    EXPECT_EQ(ReadTextFile("b.ini"), "[B]\ny=3\n");
    // Values already in the file leave it alone.
    ASSERT_EQ(stat("b.ini", &before), 0);
    EXPECT_TRUE(WritePrivateProfileString("B", "y", "3", "b.ini"));
    EXPECT_TRUE(batch.Flush());
    ASSERT_EQ(stat("b.ini", &now), 0);
    EXPECT_EQ(now.st_ino, before.st_ino);
    // A read-only file refuses what was held for it.
    chmod("b.ini", 0440);
    EXPECT_TRUE(WritePrivateProfileString("B", "y", "9", "b.ini"));
    EXPECT_FALSE(batch.Flush());
    chmod("b.ini", 0640);
  }
  EXPECT_EQ(ReadTextFile("b.ini"), "[B]\ny=3\n");
}

// A writer killed at whatever point of its writes leaves the file whole: every key it wrote before,
// in order, each line complete.
TEST_F(ProfileTest, AWriterKilledWhileWritingLeavesTheFileWhole) {
  constexpr int kKeys = 5000;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(ready[0]);
    for (int i = 0; i < kKeys; ++i) {
      const std::string k = "k" + std::to_string(i);
      if (!WritePrivateProfileString("Keys", k.c_str(), ("value of " + k).c_str(), "killed.ini")) _exit(1);
      if (i == 20 && write(ready[1], "r", 1) != 1) _exit(1);
    }
    _exit(0);
  }
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string text = ReadTextFile("killed.ini");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  char buf[1 << 17];
  GetPrivateProfileString("Keys", nullptr, nullptr, buf, sizeof buf, "killed.ini");
  const std::vector<std::string> keys = List(buf);
  ASSERT_GE(keys.size(), 21u);
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string k = "k" + std::to_string(i);
    ASSERT_EQ(keys[i], k);
    ASSERT_EQ(Get("Keys", k.c_str(), "", "killed.ini"), "value of " + k);
  }
}

// Two processes writing the same file at once lose none of each other's keys.
TEST_F(ProfileTest, ConcurrentWritersFromTwoProcessesKeepAllKeys) {
  constexpr int kKeys = 40;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    bool ok = true;
    for (int i = 0; i < kKeys; ++i)
      ok = WritePrivateProfileString("Child", ("c" + std::to_string(i)).c_str(), "1", "shared.ini") && ok;
    _exit(ok ? 0 : 1);
  }
  for (int i = 0; i < kKeys; ++i)
    EXPECT_TRUE(WritePrivateProfileString("Parent", ("p" + std::to_string(i)).c_str(), "1", "shared.ini"));
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  char buf[4096];
  GetPrivateProfileString("Child", nullptr, nullptr, buf, sizeof buf, "shared.ini");
  EXPECT_EQ(List(buf).size(), static_cast<size_t>(kKeys));
  GetPrivateProfileString("Parent", nullptr, nullptr, buf, sizeof buf, "shared.ini");
  EXPECT_EQ(List(buf).size(), static_cast<size_t>(kKeys));
}

TEST_F(ProfileTest, UserProfileLivesInTheUserConfigurationFolder) {
  ulm::testing::ScopedEnvironment config("XDG_CONFIG_HOME", m_folder.Path().c_str());
  EXPECT_TRUE(WriteProfileString("Windows", "Device", "pdf"));
  char buf[32];
  GetProfileString("windows", "device", "", buf, sizeof buf);
  EXPECT_STREQ(buf, "pdf");
  EXPECT_EQ(GetProfileInt("windows", "missing", 8), 8u);
  EXPECT_TRUE(ulm::testing::FileExists(m_folder.File("ulmavet/win.ini")));
}

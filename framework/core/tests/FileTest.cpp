// Files: opening and the causes of failures, reading and writing, lines of text, status, removal
// and renaming, and the search of a folder with patterns.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "core/core.h"

namespace {

// Returns the cause of a failed open, or -1 when the open succeeds, so a table row that expects a
// cause also catches a success. Each failure must also carry a non-zero system error, the name
// exactly as the caller passed it and a message that contains that name.
int OpenCause(const std::string& name, UINT flags) {
  CFile f;
  CFileException e;
  if (f.Open(name.c_str(), flags, &e)) return -1;
  EXPECT_NE(e.m_lOsError, 0);
  EXPECT_EQ(e.m_strFileName, name.c_str());
  char text[256];
  EXPECT_TRUE(e.GetErrorMessage(text, sizeof text));
  // For the empty name find returns 0, so this check then holds with whatever text the exception
  // gives.
  EXPECT_NE(std::string(text).find(name), std::string::npos);
  return e.m_cause;
}

// Runs f and returns the cause of the CFileException it throws, or -1 when it returns normally. An
// exception of another type is not caught here and fails the test.
template <class F>
int ThrownCause(F&& f) {
  try {
    f();
  } catch (CFileException* e) {
    int cause = e->m_cause;
    // The exception is thrown as a pointer and the handler has to release it, so the cause is
    // copied out before the object goes away.
    e->Delete();
    return cause;
  }
  return -1;
}

TEST(CFileTest, OpenFailuresMapToCauses) {
  TempDir dir;
  TempDir::WriteText(dir / "plain.txt", "x");
  std::filesystem::create_directory(dir / "sub");
  struct Case {
    std::string name;
    UINT flags;
    int cause;
  };
  // A missing folder counts as fileNotFound even when the file is to be created, while a path that
  // runs through the plain file is badPath. A folder opened as if it were a file gives
  // accessDenied.
  std::vector<Case> cases = {
      {dir / "missing.dat", CFile::modeRead, CFileException::fileNotFound},
      {dir / "nofolder/a.dat", CFile::modeCreate | CFile::modeWrite, CFileException::fileNotFound},
      {dir / "plain.txt/a.dat", CFile::modeRead, CFileException::badPath},
      {dir / "sub", CFile::modeRead, CFileException::accessDenied},
      {"", CFile::modeRead, CFileException::fileNotFound},
  };
  // Root is not held back by permission bits: the open would succeed and OpenCause would return
  // -1, so this row is added for other users only.
  if (geteuid() != 0) {
    TempDir::WriteText(dir / "locked.txt", "x");
    chmod((dir / "locked.txt").c_str(), 0444);
    cases.push_back({dir / "locked.txt", CFile::modeWrite, CFileException::accessDenied});
  }
  for (const Case& c : cases) EXPECT_EQ(OpenCause(c.name, c.flags), c.cause) << c.name;

  // The constructor throws what Open reports; errno values map as the table says.
  EXPECT_EQ(ThrownCause([&] { CFile f((dir / "missing.dat").c_str(), CFile::modeRead); }),
            CFileException::fileNotFound);
  EXPECT_EQ(CFileException::OsErrorToException(ENOSPC), CFileException::diskFull);
  EXPECT_EQ(CFileException::OsErrorToException(EMFILE), CFileException::tooManyOpenFiles);
  EXPECT_EQ(CFileException::OsErrorToException(EIO), CFileException::hardIO);
  // An error number without an entry of its own falls back to generic.
  EXPECT_EQ(CFileException::OsErrorToException(12345), CFileException::generic);
  EXPECT_EQ(ThrownCause([] { AfxThrowFileException(CFileException::endOfFile); }), CFileException::endOfFile);
}

TEST(CFileTest, ReadWriteSeekLengthAndNames) {
  TempDir dir;
  std::string name = dir / "Data.Bin";
  CFile f;
  ASSERT_TRUE(f.Open(name.c_str(), CFile::modeCreate | CFile::modeReadWrite));
  EXPECT_EQ(f.GetFileName(), "Data.Bin");
  // The title is the file name without its extension.
  EXPECT_EQ(f.GetFileTitle(), "Data");
  EXPECT_EQ(f.GetFilePath(), name.c_str());
  f.Write("hello world", 11);
  EXPECT_EQ(f.GetLength(), 11u);
  EXPECT_EQ(f.GetPosition(), 11u);
  // Five bytes back from the end of 11 is position 6, the "w" of "world".
  EXPECT_EQ(f.Seek(-5, CFile::end), 6u);
  char buf[16] = {};
  // The read asks for 16 bytes and gets the 5 that are left. The buffer was zeroed, so these bytes
  // already form a terminated string.
  EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(f.Read(buf, sizeof buf), 0u);  // at the end: nothing, no error
  f.SeekToBegin();
  // Cuts the file to "hello"; the later checks of the end position, the status and the reopened
  // file all rest on these 5 bytes.
  f.SetLength(5);
  EXPECT_EQ(f.SeekToEnd(), 5u);
  // A target before the start of the file throws instead of being moved to position 0.
  EXPECT_EQ(ThrownCause([&] { f.Seek(-10, CFile::begin); }), CFileException::badSeek);
  CFileStatus st;
  ASSERT_TRUE(f.GetStatus(st));
  EXPECT_EQ(st.m_size, 5u);
  f.Close();
  // Closing resets the handle, and this is how a later Write is known to be invalid and throws
  // invalidFile.
  EXPECT_EQ(f.m_hFile, CFile::hFileNull);
  EXPECT_EQ(ThrownCause([&] { f.Write("x", 1); }), CFileException::invalidFile);

  // modeNoTruncate keeps the contents; without it modeCreate empties the file.
  CFile g(name.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
  EXPECT_EQ(g.GetLength(), 5u);
  g.Close();
  CFile h(name.c_str(), CFile::modeCreate | CFile::modeWrite);
  EXPECT_EQ(h.GetLength(), 0u);
}

TEST(CFileTest, NamesWithBackslashesAndOtherCase) {
  TempDir dir;
  std::filesystem::create_directory(dir / "Calc");
  TempDir::WriteText(dir / "Calc/CALCLIST.DAT", "list");
  // Both the folder and the file differ in case from the names on disk, and backslashes separate
  // them, so each part of the path has to be looked up.
  std::string winName = dir.path() + "\\calc\\CalcList.dat";
  CFile f;
  ASSERT_TRUE(f.Open(winName.c_str(), CFile::modeRead));
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, 8), 4u);
  // The object reports the name found on disk, not the spelling passed to Open; the full name in
  // the status below follows the same rule.
  EXPECT_EQ(f.GetFileName(), "CALCLIST.DAT");
  f.Close();
  CFileStatus st;
  ASSERT_TRUE(CFile::GetStatus(winName.c_str(), st));
  EXPECT_EQ(st.m_size, 4u);
  EXPECT_FALSE(st.m_attribute & CFile::directory);
  EXPECT_STREQ(st.m_szFullName, (dir / "Calc/CALCLIST.DAT").c_str());
  // The static GetStatus reports a missing file by its return value and does not throw.
  EXPECT_FALSE(CFile::GetStatus((dir / "none").c_str(), st));
}

TEST(CFileTest, StatusRemoveRename) {
  TempDir dir;
  std::string a = dir / "a.txt", b = dir / "b.txt";
  TempDir::WriteText(a, "aaa");
  TempDir::WriteText(b, "b");
  CFileStatus st;
  ASSERT_TRUE(CFile::GetStatus(a.c_str(), st));
  // Only the modification time changes; the other fields go back as they were read. The status is
  // then read again, so the comparison is with what the file system stored.
  st.m_mtime = CTime(2020, 5, 17, 10, 30, 0);
  CFile::SetStatus(a.c_str(), st);
  ASSERT_TRUE(CFile::GetStatus(a.c_str(), st));
  EXPECT_EQ(st.m_mtime, CTime(2020, 5, 17, 10, 30, 0));

  // Renaming onto an existing file is refused and both files stay as they were.
  EXPECT_EQ(ThrownCause([&] { CFile::Rename(a.c_str(), b.c_str()); }), CFileException::accessDenied);
  // The target holds one byte and the source three, so a size of 1 shows that the target was not
  // replaced.
  EXPECT_EQ(TempDir::ReadAll(b).size(), 1u);
  CFile::Rename(a.c_str(), (dir / "c.txt").c_str());
  EXPECT_FALSE(CFile::GetStatus(a.c_str(), st));
  // After the rename the old name is gone: GetStatus returns FALSE for it, while Remove throws.
  EXPECT_EQ(ThrownCause([&] { CFile::Remove(a.c_str()); }), CFileException::fileNotFound);
  // Remove resolves backslashes and case as Open does, so "C.TXT" deletes c.txt.
  CFile::Remove((dir.path() + "\\C.TXT").c_str());
  EXPECT_FALSE(CFile::GetStatus((dir / "c.txt").c_str(), st));
}

TEST(CStdioFileTest, LinesWithAndWithoutCarriageReturns) {
  TempDir dir;
  std::string name = dir / "lines.txt";
  // Mixed line ends, an empty line, Cyrillic, and a last line without a line end.
  TempDir::WriteText(name, "first\r\nвторая\n\r\nlast");
  {
    CStdioFile f(name.c_str(), CFile::modeRead | CFile::typeText);
    CString line;
    std::vector<std::string> lines;
    while (f.ReadString(line)) lines.push_back(line.str());
    // Both kinds of line end are stripped, and a last line without one still counts. The empty
    // third line is a successful read, so callers must go by the return value and not by an empty
    // string to find the end.
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "вторая", "", "last"}));
    // A read at the end fails and also clears the string, so the previous line does not linger in
    // it.
    EXPECT_FALSE(f.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
  }
  {
    // The buffer form keeps the line feed and turns "\r\n" into it; a short buffer splits a line.
    CStdioFile f(name.c_str(), CFile::modeRead);
    char buf[64];
    ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "first\n");
    // A size of 4 leaves room for three bytes and the terminator. Cyrillic letters take two bytes
    // in UTF-8, so the cut falls inside the second letter: D0 B2 is the first one and D1 the first
    // half of the next.
    ASSERT_NE(f.ReadString(buf, 4), nullptr);
    EXPECT_STREQ(buf, "\xD0\xB2\xD1");
    ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
    // The next read goes on at the byte where the short one stopped, here the second half of the
    // split letter.
    EXPECT_STREQ(buf, "\x82орая\n");
    ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
    // An empty line comes back as a lone line feed, which keeps it apart from the end of the file,
    // where the result is nullptr.
    EXPECT_STREQ(buf, "\n");
    ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "last");
    EXPECT_EQ(f.ReadString(buf, sizeof buf), nullptr);
  }
  {
    CStdioFile empty;
    TempDir::WriteText(dir / "empty.txt", "");
    ASSERT_TRUE(empty.Open((dir / "empty.txt").c_str(), CFile::modeRead));
    CString line("x");
    EXPECT_FALSE(empty.ReadString(line));
  }
}

TEST(CStdioFileTest, TextModeWritesCarriageReturnsBinaryDoesNot) {
  TempDir dir;
  std::string text = dir / "t.mif", bin = dir / "b.mif";
  {
    CStdioFile f(text.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    f.WriteString("Version 300\n");
    f.WriteString("Charset \"WindowsCyrillic\"\n");
    // The position counts the bytes in the file with the added carriage returns: 12 + 1 for the
    // first line and 26 + 1 for the second make 40.
    EXPECT_EQ(f.GetPosition(), 40u);
  }
  {
    CStdioFile f(bin.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    f.WriteString("a\nb\n");
  }
  std::vector<unsigned char> t = TempDir::ReadAll(text), b = TempDir::ReadAll(bin);
  EXPECT_EQ(std::string(t.begin(), t.end()), "Version 300\r\nCharset \"WindowsCyrillic\"\r\n");
  EXPECT_EQ(std::string(b.begin(), b.end()), "a\nb\n");

  // Appending after a read and reading back what was written in the same file.
  CStdioFile f(text.c_str(), CFile::modeReadWrite | CFile::modeNoTruncate | CFile::modeCreate);
  CString line;
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "Version 300");
  // The read has left the position after the first line, so the seek to the end is needed to put
  // the new line behind the second. The seek to the beginning then lets the loop see the whole
  // file.
  f.SeekToEnd();
  f.WriteString("Delimiter \",\"\n");
  f.SeekToBegin();
  std::vector<std::string> lines;
  while (f.ReadString(line)) lines.push_back(line.str());
  EXPECT_EQ(lines.back(), "Delimiter \",\"");
  // Two lines from before and the appended one: modeNoTruncate kept the old contents although
  // modeCreate was given.
  EXPECT_EQ(lines.size(), 3u);
}

TEST(CFileFindTest, PatternsOrderAndDirectories) {
  TempDir dir;
  // The names mix upper and lower case, Latin and Cyrillic letters, and one has no extension. Each
  // file holds 5 bytes, which the length check further down relies on.
  for (const char* n : {"b.dat", "A.DAT", "c.txt", "data1.dat", "data22.dat", "noext", "Узел.dat"})
    TempDir::WriteText(dir / n, "12345");
  std::filesystem::create_directory(dir / "Sub");

  // Collects the matches in the order the search gives them. FindFile only tells whether there is
  // a match; FindNextFile steps onto it and tells whether another follows. The name is therefore
  // read after the step even when it returned FALSE, or the last match would be lost.
  auto find = [&](const std::string& pattern) {
    std::vector<std::string> names;
    CFileFind ff;
    BOOL more = ff.FindFile(pattern.c_str());
    while (more) {
      more = ff.FindNextFile();
      names.push_back(ff.GetFileName().str());
    }
    return names;
  };
  struct Case {
    std::string pattern;
    std::vector<std::string> names;
  };
  // The expected order ignores case, with A.DAT before b.dat and Sub after noext. "*.*" also
  // matches names without a dot as well as "." and "..", and "noext.*" matches the bare name. A
  // single "?" does not cover the two digits of data22.dat.
  const Case cases[] = {
      {"*.dat", {"A.DAT", "b.dat", "data1.dat", "data22.dat", "Узел.dat"}},
      {"data?.dat", {"data1.dat"}},
      {"DATA*.DAT", {"data1.dat", "data22.dat"}},
      {"*.*", {".", "..", "A.DAT", "b.dat", "c.txt", "data1.dat", "data22.dat", "noext", "Sub", "Узел.dat"}},
      {"noext.*", {"noext"}},
      {"узел.DAT", {"Узел.dat"}},
      {"*.xyz", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(find(dir.path() + "\\" + c.pattern), c.names) << c.pattern;

  CFileFind ff;
  EXPECT_FALSE(ff.FindFile((dir / "nofolder/*.*").c_str()));
  ASSERT_TRUE(ff.FindFile((dir / "*").c_str()));
  int dots = 0, dirs = 0;
  BOOL more = TRUE;
  while (more) {
    more = ff.FindNextFile();
    // The dot entries are folders as well, so they are sorted out before the folder check;
    // otherwise they would be counted in dirs and compared with the path of Sub.
    if (ff.IsDots()) {
      ++dots;
      continue;
    }
    if (ff.IsDirectory()) {
      ++dirs;
      EXPECT_EQ(ff.GetFilePath(), (dir / "Sub").c_str());
    } else if (ff.GetFileName() == "c.txt") {
      EXPECT_EQ(ff.GetLength(), 5u);
      EXPECT_EQ(ff.GetFileTitle(), "c");
      CTime t;
      EXPECT_TRUE(ff.GetLastWriteTime(t));
      // The file was written moments ago in this test, so its time may lie at most a minute back.
      EXPECT_LE((CTime::GetCurrentTime() - t).GetTotalSeconds(), 60);
    }
  }
  EXPECT_EQ(dots, 2);
  EXPECT_EQ(dirs, 1);
  ff.Close();
  EXPECT_EQ(ff.GetFileName(), "");

  // A pattern without a folder searches the current one and still gives full paths.
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  BOOL found = ff.FindFile("C.TXT");
  // The old folder is restored before the assertion, because a failed ASSERT leaves the test at
  // once and the process would stay in a folder that TempDir deletes. It also means that the full
  // path below is asked for when the searched folder is no longer the current one.
  std::filesystem::current_path(old);
  ASSERT_TRUE(found);
  // FALSE means that no further match follows; the call has still stepped onto the only one, whose
  // path is read next.
  EXPECT_FALSE(ff.FindNextFile());
  EXPECT_EQ(ff.GetFilePath(), (dir / "c.txt").c_str());
}

}  // namespace

namespace {

TEST(CFileTest, ShareModesBetweenOpeners) {
  TempDir dir;
  std::string lock = dir / "Krenolt.lck";
  CFile holder;
  ASSERT_TRUE(holder.Open(lock.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive));
  holder.Write("held", 4);
  struct Case {
    UINT flags;
    int cause;
  };
  // An exclusive holder keeps everyone out, whatever the second opener asks for: another exclusive
  // writer, a reader that denies nothing and a reader without a share flag.
  const Case refused[] = {
      {CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, CFileException::sharingViolation},
      {CFile::modeRead | CFile::shareDenyNone, CFileException::sharingViolation},
      {CFile::modeRead, CFileException::sharingViolation},
  };
  for (const Case& c : refused) EXPECT_EQ(OpenCause(lock, c.flags), c.cause) << c.flags;
  // A refused open with modeCreate does not empty the file of the holder.
  EXPECT_EQ(holder.GetLength(), 4u);
  holder.Close();
  CFile again;
  // The lock ends with Close, so the same flags that were refused above now succeed.
  EXPECT_TRUE(again.Open(lock.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive));
  again.Close();

  // Deny-write lets readers in and keeps writers out.
  CFile reader;
  ASSERT_TRUE(reader.Open(lock.c_str(), CFile::modeRead | CFile::shareDenyWrite));
  CFile second;
  EXPECT_TRUE(second.Open(lock.c_str(), CFile::modeRead | CFile::shareDenyNone));
  // The writer denies nothing itself; it is the deny-write of the reader still open that refuses
  // it.
  EXPECT_EQ(OpenCause(lock, CFile::modeWrite | CFile::shareDenyNone), CFileException::sharingViolation);
}

}  // namespace

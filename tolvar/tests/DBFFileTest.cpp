/*
 * Writes small dBase tables with CDBFFile and checks their bytes, record counts and refusals.
 * Fields come from AddField or the constructor, Create puts out the header, AddRec returns the new
 * record's number or 0 for a refused one, and Close completes the file, which is why the bytes are
 * read after it. File names are relative because the fixture works in a temporary folder. One test
 * lets ogrinfo read the table, so the format is also judged by a program that shares no code with
 * the writer.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "tolvar/DBFFile.h"
#include "tolvar/ProfileFunc.h"

using ulm::testing::MessageBoxAnswerer;

namespace {

// The count sits in bytes 4 to 7, lowest first, so 3 is stored as 03 00 00 00. Without the casts a
// byte of 0x80 or more would turn negative where char is signed and spoil the higher bits.
long Count(const std::string& bytes) {
  return static_cast<unsigned char>(bytes[4]) | (static_cast<unsigned char>(bytes[5]) << 8) |
         (static_cast<unsigned char>(bytes[6]) << 16) | (static_cast<unsigned char>(bytes[7]) << 24);
}

}  // namespace

class DBFFile : public ulm::testing::TempFolderTest {};

TEST_F(DBFFile, LayoutOfHeaderAndRecords) {
  CDBFFile f("t.dbf", 0, 10, nullptr);
  ASSERT_TRUE(f.AddField("NAME", 'C', 5, 0));
  ASSERT_TRUE(f.AddField("NUM", 'N', 4, 0));
  ASSERT_TRUE(f.AddField("HEAD", 'N', 8, 2));
  EXPECT_FALSE(f.AddField("MEMO", 'M', 10, 0));
  ASSERT_TRUE(f.Create());
  EXPECT_EQ(f.AddRec(false, "ab", 12L, 3.14159), 1);
  EXPECT_EQ(f.AddRec(true, "Узел", -5L, 0.5), 2);
  EXPECT_EQ(f.AddRec(false, "x", 1L, 1.0), 3);
  f.Close();
  std::string b = ulm::testing::ReadTextFile("t.dbf");
  // The header takes 32 + 3 * 32 + 1 = 129 bytes and a record 1 + 5 + 4 + 9 = 19, the 1 being its
  // deletion mark; the last byte is the end mark.
  ASSERT_EQ(b.size(), 129u + 3 * 19 + 1);
  EXPECT_EQ(b[0], 0x03);
  EXPECT_EQ(Count(b), 3);  // declared 10, three written
  EXPECT_EQ(static_cast<unsigned char>(b[8]) | (static_cast<unsigned char>(b[9]) << 8), 129);
  EXPECT_EQ(b[10], 19);
  EXPECT_EQ(b[128], 0x0D);
  EXPECT_EQ(b[32 + 64 + 16], 9);  // N(8,2) is described with length 9
  EXPECT_EQ(b.substr(129, 19), "    ab  12     3.14");
  EXPECT_EQ(b[129 + 19], '*');
  EXPECT_EQ(static_cast<unsigned char>(b.back()), 0x1A);
}

TEST_F(DBFFile, EmptyFileAndRefusedRecords) {
  {
    CDBFFile empty("e.dbf", 0, 0, nullptr);
    empty.AddField("A", 'C', 3, 0);
    ASSERT_TRUE(empty.Create());
    empty.Close();
    std::string b = ulm::testing::ReadTextFile("e.dbf");
    EXPECT_EQ(b.size(), 32u + 32 + 1 + 1);
    EXPECT_EQ(Count(b), 0);
  }
  ASSERT_NE(LoadResDll("Tolvar"), nullptr);
  MessageBoxAnswerer boxes;
  CDBFFile f("r.dbf", 0, 0, nullptr);
  f.AddField("A", 'C', 3, 0);
  ASSERT_TRUE(f.Create());
  // The field holds three characters, so both texts are refused whole instead of being cut, and
  // neither uses up a record number: "ok" still becomes record 1.
  EXPECT_EQ(f.AddRec(false, "toolong"), 0);
  EXPECT_EQ(f.AddRec(false, "long"), 0);
  EXPECT_EQ(f.AddRec(false, "ok"), 1);
  f.Close();
  EXPECT_TRUE(f.GetIsRecLenErrorWas());
  ASSERT_EQ(boxes.Count(), 1u);  // shown once, the second refusal is only traced
  EXPECT_NE(boxes.Boxes()[0].text.find("toolong"), std::string::npos);
}

TEST_F(DBFFile, MemoFieldFailsCreate) {
  DBFFIELD fields[1];
  strcpy(fields[0].name, "M");
  fields[0].type = 'M';
  CDBFFile f("m.dbf", 1, 0, fields);
  EXPECT_FALSE(f.Create());
}

TEST_F(DBFFile, OutsideReaderSeesTheSameRows) {
  CDBFFile f("streets.dbf", 0, 0, nullptr);
  f.AddField("NAME", 'C', 20, 0);
  f.AddField("NODE", 'N', 6, 0);
  f.AddField("LEN", 'N', 7, 1);
  ASSERT_TRUE(f.Create());
  f.AddRec(false, "ул. Ленина", 101L, 12.5);
  f.AddRec(false, "Проспект Мира", 7L, 1000.0);
  f.Close();
  std::string out = ulm::testing::RunProgram("ogrinfo", {"-ro", "-al", "-q", "streets.dbf"}).output;
  EXPECT_NE(out.find("NAME (String) = ул. Ленина"), std::string::npos) << out;
  EXPECT_NE(out.find("NAME (String) = Проспект Мира"), std::string::npos) << out;
  EXPECT_NE(out.find("NODE (Integer) = 101"), std::string::npos) << out;
  EXPECT_NE(out.find("LEN (Real) = 1000.0"), std::string::npos) << out;
}

TEST_F(DBFFile, WidthsTheLengthByteCannotHoldFailCreate) {
  // 264 is the treacherous width: its low byte is 8, so cut to one byte it would pass for a valid
  // N(8). One refused field also makes Create fail, although field A is good.
  struct Case {
    char type;
    int len, dec;
  } cases[] = {{'C', 300, 0}, {'C', 200, 0}, {'C', 0, 0}, {'N', 256 + 8, 0}, {'N', 8, 300}};
  for (const Case& c : cases) {
    CDBFFile f("w.dbf", 0, 0, nullptr);
    ASSERT_TRUE(f.AddField("A", 'C', 5, 0));
    EXPECT_FALSE(f.AddField("B", c.type, c.len, c.dec)) << c.type << c.len;
    EXPECT_FALSE(f.Create()) << c.type << c.len;
  }
}

TEST_F(DBFFile, HeaderThatCannotBeWrittenFailsCreate) {
  // This device can be opened but refuses what is written to it, so Create has to notice the
  // failed write itself and not leave it to Close.
  CDBFFile f("/dev/full", 0, 0, nullptr);
  f.AddField("A", 'C', 3, 0);
  EXPECT_FALSE(f.Create());
}

TEST_F(DBFFile, RecordsLostOnTheWayToTheDiskTakeTheFileWithThem) {
  // A size limit stands for a full disk: the header reaches the file, later records do not.
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default; ignored, it lets the
  // write fail with an error instead.
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  {
    CDBFFile f("big.dbf", 0, 0, nullptr);
    f.AddField("NAME", 'C', 100, 0);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ASSERT_TRUE(f.Create());
    // After the 65 byte header, 39 records of 101 bytes fit into 4096 bytes, so 200 are well past
    // the limit. Close must also run under the limit, since buffered records may be written there.
    for (int i = 0; i < 200; ++i) f.AddRec(false, "row");
    f.Close();
    setrlimit(RLIMIT_FSIZE, &old);
  }
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(std::filesystem::exists("big.dbf"));
}

TEST_F(DBFFile, AWriterCreatedAgainCountsOnlyTheNewRecords) {
  CDBFFile f("again.dbf", 0, 0, nullptr);
  f.AddField("A", 'C', 3, 0);
  ASSERT_TRUE(f.Create());
  f.AddRec(false, "a");
  f.AddRec(false, "b");
  f.Close();
  ASSERT_TRUE(f.Create());
  EXPECT_EQ(f.AddRec(false, "c"), 1);
  f.Close();
  std::string b = ulm::testing::ReadTextFile("again.dbf");
  EXPECT_EQ(Count(b), 1);
  EXPECT_EQ(b.size(), 32u + 32 + 1 + 4 + 1);
}

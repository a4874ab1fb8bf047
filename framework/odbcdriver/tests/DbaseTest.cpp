// Reading dBase files written here byte by byte, as the system's own writer lays them out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Dbase.h"
#include "DialectSupport.h"

namespace ulmjet::testing {
namespace {

namespace fs = std::filesystem;

// One column as the descriptor stores it: length is the width in bytes inside each record, and the
// name has to stay within 11 bytes, because the type is written at offset 11 of the descriptor.
struct DbfField {
  std::string name;
  char type;
  int length;
  int decimals;
};

// A dBase III file: header, descriptors, records (first byte the deletion flag), end mark.
std::string DbfBytes(const std::vector<DbfField>& fields, const std::vector<std::string>& records,
                     unsigned char languageDriver) {
  // Starts at 1 for the deletion flag in front of the fields. For kFields the sum is 1 + 8 + 5 + 9
  // + 8 + 1 + 10 = 42.
  int recordLength = 1;
  for (const DbfField& f : fields) recordLength += f.length;
  // A 32-byte header, 32 bytes for each descriptor and the closing 0x0D: six fields give 32 * 6 +
  // 33 = 225.
  int headerLength = 32 * int(fields.size()) + 33;
  std::string b(32, '\0');
  b[0] = 0x03;
  b[1] = b[2] = b[3] = 1;
  uint32_t n = uint32_t(records.size());
  // Numbers go in low byte first, whatever the byte order of the machine; the cast to char keeps
  // the lowest eight bits of each shifted value.
  for (int i = 0; i < 4; ++i) b[4 + i] = char(n >> (8 * i));
  b[8] = char(headerLength & 0xFF), b[9] = char(headerLength >> 8);
  b[10] = char(recordLength & 0xFF), b[11] = char(recordLength >> 8);
  b[29] = char(languageDriver);
  for (const DbfField& f : fields) {
    std::string d(32, '\0');
    // Replaces as many zero bytes as the name has, so the descriptor stays 32 bytes long and the
    // zeros left over end the name.
    d.replace(0, f.name.size(), f.name);
    d[11] = f.type;
    d[16] = char(f.length);
    d[17] = char(f.decimals);
    b += d;
  }
  b += '\x0D';
  for (const std::string& r : records) {
    // EXPECT rather than ASSERT, since ASSERT returns from the function without a value and this
    // one returns a string. The size is in bytes, so a UTF-8 Cyrillic letter counts as two.
    EXPECT_EQ(int(r.size()), recordLength) << r;
    b += r;
  }
  b += '\x1A';
  return b;
}

// Gives each test its own folder and its own database, so tables and files of one test are not
// seen by the next.
class DbaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps runs at the same time apart, and the test name keeps the tests of
    // one run apart.
    dir_ = fs::temp_directory_path() / ("ulm_dbase_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the path is returned. Binary mode keeps line-end bytes as they are, and an existing file of
    // that name is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  fs::path dir_;
  JetDb db_;
};

// Cyrillic "Узел" in the two code pages.
const std::string kUzelCp866 = "\x93\xA7\xA5\xAB";
const std::string kUzelCp1251 = "\xD3\xE7\xE5\xEB";

const std::vector<DbfField> kFields = {{"NAME", 'C', 8, 0}, {"NUM", 'N', 5, 0}, {"VAL", 'N', 9, 3},
                                       {"DAY", 'D', 8, 0},  {"OK", 'L', 1, 0},  {"NOTE", 'M', 10, 0}};

// The argument has to be four bytes long to fill NAME, which is four blanks plus the word. The
// rows cover a full record, a deleted one, one with blank or starred values and an unknown
// logical, and one with a lower-case logical.
std::vector<std::string> Records(const std::string& uzel) {
  return {
      " " + std::string("    ") + uzel + "   12   -1.500" + "20200315" + "T" + "         1",
      "*" + std::string("deleted ") + "    1    0.000" + "20200101" + "F" + "          ",
      " " + std::string("Line 2  ") + "     " + "*********" + "        " + "?" + "          ",
      " " + std::string("x       ") + "    3    2.250" + "19991231" + "n" + "          ",
  };
}

// The record flagged with '*' is missing here. Blank numbers and dates, a number filled with stars
// and the logical '?' come back as NULL; T gives -1 and n gives 0. Padding around text is gone on
// both sides.
const Rows kExpected = {{"Узел", "12", "-1.5", "2020-03-15 00:00:00", "-1"},
                        {"Line 2", "NULL", "NULL", "NULL", "NULL"},
                        {"x", "3", "2.25", "1999-12-31 00:00:00", "0"}};

TEST_F(DbaseTest, ReadsOemAndWindowsCyrillicFiles) {
  // The same text has to come out of both encodings. The last case has a zero language byte and no
  // code page file beside it, and its bytes are still read as Windows Cyrillic.
  struct {
    unsigned char ldid;
    const std::string& uzel;
  } cases[] = {
      {0x65, kUzelCp866}, {0x26, kUzelCp866}, {0xC9, kUzelCp1251}, {0x57, kUzelCp1251}, {0x00, kUzelCp1251}};
  int k = 0;
  for (const auto& c : cases) {
    std::string path = Write("t" + std::to_string(k) + ".dbf", DbfBytes(kFields, Records(c.uzel), c.ldid));
    // The path above uses k before this increment, so t0.dbf goes into ext0, t1.dbf into ext1 and
    // so on.
    std::string table = "ext" + std::to_string(k++), error;
    ASSERT_TRUE(LoadDbaseIntoTable(db_.db(), path, table, error)) << error;
    EXPECT_EQ(db_.Query("SELECT * FROM temp." + table), kExpected) << int(c.ldid);
    // The memo field is left out; the others carry the types the catalogue knows.
    EXPECT_EQ(
        db_.Query("SELECT group_concat(name || ' ' || type, ', ') FROM pragma_table_info('" + table + "')"),
        (Rows{{"NAME VARCHAR(8), NUM INTEGER, VAL DOUBLE, DAY DATETIME, OK BIT"}}));
    // Text compares without case.
    EXPECT_EQ(db_.Query("SELECT count(*) FROM temp." + table + " WHERE NAME = 'УЗЕЛ'"), (Rows{{"1"}}));
  }
  // Without a language-driver byte, a code page file beside the table declares it.
  std::string oem = Write("oem.dbf", DbfBytes(kFields, Records(kUzelCp866), 0));
  // The name differs in case from oem.dbf and the text ends in a line break; both have to be
  // tolerated for the code page to be found.
  Write("OEM.CPG", "866\r\n");
  std::string err;
  ASSERT_TRUE(LoadDbaseIntoTable(db_.db(), oem, "oem", err)) << err;
  EXPECT_EQ(db_.Query("SELECT NAME FROM temp.oem LIMIT 1"), (Rows{{"Узел"}}));
  // A file without a declared code page holding UTF-8 text is read as it is.
  std::vector<DbfField> wide = kFields;
  wide[0].length = 12;
  std::vector<std::string> recs = Records("Узел");  // eight bytes in UTF-8
  // The blanks go in after the deletion flag at index 0, widening NAME from 8 to 12 bytes. Record
  // 0 is skipped because its four blanks and eight UTF-8 bytes already fill 12.
  for (size_t k = 1; k < recs.size(); ++k) recs[k].insert(1, "    ");
  std::string path = Write("u.dbf", DbfBytes(wide, recs, 0));
  std::string error;
  ASSERT_TRUE(LoadDbaseIntoTable(db_.db(), path, "utf", error)) << error;
  EXPECT_EQ(db_.Query("SELECT NAME FROM temp.utf LIMIT 1"), (Rows{{"Узел"}}));
}

TEST_F(DbaseTest, StatementJoinsTheFileNamedAsExternalTable) {
  // The archive update of the moving objects: a file named without extension, in another case.
  Write("mca.DBF", DbfBytes({{"IDPARAM", 'N', 5, 0}, {"DTT", 'C', 19, 0}, {"V1P", 'N', 8, 2}},
                            {" " + std::string("    7") + "2020-03-15 10:00:00" + "   12.50",
                             " " + std::string("    8") + "2020-03-15 10:00:00" + "    1.00"},
                            0x65));
  db_.Access("CREATE TABLE MotorCoorArchiv (IDParam LONG, DateTimeTake DATETIME, PrevValueTake1 DOUBLE)");
  // Parameter 7 has a matching row in the file and takes 12.5; parameter 9 has none and has to
  // keep its 0.
  db_.Access("INSERT INTO MotorCoorArchiv VALUES (7, #3/15/2020 10:00:00#, 0)");
  db_.Access("INSERT INTO MotorCoorArchiv VALUES (9, #3/15/2020 10:00:00#, 0)");
  std::string sql =
      "UPDATE [MotorCoorArchiv]\nINNER JOIN  [dBase III; database=" + dir_.string() +
      "\\].[MCA] ON [MotorCoorArchiv].[DateTimeTake]=CDate([MCA].[DTT]) AND "
      "[MotorCoorArchiv].[IDParam]=[MCA].[IDPARAM] SET [MotorCoorArchiv].[PrevValueTake1]=[MCA].[V1P]";
  Translated t;
  std::string error;
  ASSERT_TRUE(Translate(sql, {}, t, error)) << error;
  ASSERT_EQ(t.externals.size(), 1u);
  const ExternalTable& e = t.externals[0];
  ASSERT_TRUE(LoadDbaseIntoTable(db_.db(), e.folder + "/" + e.file, e.tempName, error)) << error;
  // Runs after the load, because the translated statements read the file's rows from the temporary
  // table named by tempName.
  for (const std::string& s : t.statements) db_.Query(s);
  EXPECT_EQ(db_.Access("SELECT IDParam, PrevValueTake1 FROM MotorCoorArchiv ORDER BY IDParam"),
            (Rows{{"7", "12.5"}, {"9", "0.0"}}));
}

// Translates a statement, loads the dBase files it names, and runs it.
void RunWithExternals(JetDb& db, const std::string& sql) {
  // The ASSERT macros return from this helper only: a failure is recorded, but the calling test
  // goes on with its next line.
  Translated t;
  std::string error;
  ASSERT_TRUE(Translate(sql, {}, t, error)) << error;
  for (const ExternalTable& e : t.externals)
    ASSERT_TRUE(LoadDbaseIntoTable(db.db(), e.folder + "/" + e.file, e.tempName, error)) << error;
  for (const std::string& s : t.statements) {
    db.Query(s, {}, &error);
    ASSERT_TRUE(error.empty()) << s << ": " << error;
  }
}

TEST_F(DbaseTest, CalculationCopiesAreInsertedAndJoined) {
  // The calculation-node copy as the solver writes it: numbers right-aligned, decimals widened by one.
  char rec[2][64];
  // The widths add up to 1 + 10 + 10 + 5 + 5 + 20 = 51 characters, the record length DbfBytes
  // expects; with the closing zero that fits the 64-byte buffer.
  std::snprintf(rec[0], sizeof rec[0], " %10li%10li%5li%5li%20.5f", 11L, 1L, 3L, 1L, 50.25);
  std::snprintf(rec[1], sizeof rec[1], " %10li%10li%5li%5li%20.5f", 12L, 2L, 4L, 0L, -0.5);
  Write("LnCopt.dbf", DbfBytes({{"LNODE", 'N', 10, 0},
                                {"NUMNODE", 'N', 10, 0},
                                {"GLCOMP", 'N', 5, 0},
                                {"FL", 'N', 5, 0},
                                {"HEAD", 'N', 20, 5}},
                               {rec[0], rec[1]}, 0));
  std::string dbf = "[dBase III; database=" + dir_.string() + "\\].LnCopt.dbf";
  db_.Access("CREATE TABLE lnode (LNODE LONG, NUMNODE LONG, GLCOMP LONG, FL BYTE, HEAD DOUBLE)");
  RunWithExternals(db_, "CREATE INDEX LNODE ON " + dbf + "(LNODE)");
  // GLCOMP is left out of the column list, so the values 3 and 4 checked at the end can come only
  // from the joined update below.
  RunWithExternals(db_, "INSERT INTO lnode(LNODE,NUMNODE,FL,HEAD) SELECT LNODE,NUMNODE,FL,HEAD FROM " + dbf +
                            " AS LnCopt");
  RunWithExternals(db_, "UPDATE lnode\nINNER JOIN " + dbf +
                            " AS LnCopt ON lnode.LNODE = LnCopt.LNODE SET lnode.GLCOMP=LnCopt.GLCOMP");
  EXPECT_EQ(db_.Access("SELECT LNODE, NUMNODE, GLCOMP, FL, HEAD FROM lnode ORDER BY LNODE"),
            (Rows{{"11", "1", "3", "1", "50.25"}, {"12", "2", "4", "0", "-0.5"}}));
}

// An index on a dBase file reads the file and its columns: a column it lacks, or a folder or file
// that is not there, is an error, never a silent success.
TEST_F(DbaseTest, AnIndexOnAFileNamesColumnsAndAFileThatAreThere) {
  Write("LnCopt.dbf", DbfBytes({{"LNODE", 'N', 10, 0}}, {std::string(" ") + "        11"}, 0));
  const std::string dbf = "[dBase III; database=" + dir_.string() + "\\].LnCopt.dbf";
  RunWithExternals(db_, "CREATE INDEX LNODE ON " + dbf + "(LNODE)");
  struct Case {
    std::string sql;
    bool loads;  // the file is read; the statement then fails
  } cases[] = {
      {"CREATE INDEX X ON " + dbf + "(NOSUCH)", true},
      {"CREATE INDEX X ON [dBase III; database=" + dir_.string() + "/none\\].LnCopt.dbf(LNODE)", false},
      {"CREATE INDEX X ON [dBase III; database=" + dir_.string() + "\\].Other.dbf(LNODE)", false},
  };
  for (const Case& c : cases) {
    Translated t;
    std::string error;
    ASSERT_TRUE(Translate(c.sql, {}, t, error)) << error;
    ASSERT_EQ(t.externals.size(), 1u);
    const ExternalTable& e = t.externals[0];
    EXPECT_EQ(LoadDbaseIntoTable(db_.db(), e.folder + "/" + e.file, e.tempName, error), c.loads) << c.sql;
    // Where the file cannot be loaded there is nothing to run the statement against; the failed
    // load is the whole expectation.
    if (!c.loads) continue;
    db_.Query(t.statements[0], {}, &error);
    EXPECT_NE(error.find("NOSUCH"), std::string::npos) << c.sql << ": " << error;
  }
}

TEST_F(DbaseTest, DamagedFilesGiveErrorsAndLeaveNoTable) {
  std::string good = DbfBytes(kFields, Records(kUzelCp866), 0x65);
  // Only the 32-byte header and the end mark remain, and the header length is set to 33 to match,
  // so the missing fields are the one thing wrong.
  std::string noFields = good.substr(0, 32) + "\x0D";
  noFields[8] = 33, noFields[9] = 0;
  std::string shortRecord = good;
  shortRecord[10] = 5, shortRecord[11] = 0;  // fields need 42 bytes
  std::string longHeader = good;
  // Sets the high byte of the header length: 225 is 0x00E1 and becomes 0x7FE1, or 32737, while the
  // file has 225 + 4 * 42 + 1 = 394 bytes.
  longHeader[9] = char(0x7F);
  std::string manyRecords = good;
  manyRecords[6] = 1;  // 65536 more records than the file holds
  struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty", "", "header is incomplete"},
      {"truncated", good.substr(0, good.size() - 60), "truncated"},
      {"cut in the header", good.substr(0, 100), "header length"},
      {"no fields", noFields, "no fields"},
      {"short record", shortRecord, "do not fit"},
      {"header past the end", longHeader, "header length"},
      {"more records than bytes", manyRecords, "truncated"},
      {"not a dBase file", std::string(400, 'x'), "unknown file version"},
  };
  // A table of that name from before stays as it was.
  db_.Exec("CREATE TEMP TABLE ext (A)");
  db_.Exec("INSERT INTO temp.ext VALUES (1)");
  for (const auto& c : cases) {
    // Each round overwrites the same bad.dbf, so the loader sees only the bytes of the current
    // case.
    std::string path = Write("bad.dbf", c.bytes), error;
    EXPECT_FALSE(LoadDbaseIntoTable(db_.db(), path, "ext", error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(db_.Query("SELECT * FROM temp.ext"), (Rows{{"1"}})) << c.name;
  }
  std::string error;
  EXPECT_FALSE(LoadDbaseIntoTable(db_.db(), (dir_ / "missing.dbf").string(), "ext2", error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  // A hostile table name is quoted, not run.
  std::string path = Write("ok.dbf", good);
  ASSERT_TRUE(LoadDbaseIntoTable(db_.db(), path, "x\"; DROP TABLE ext; --", error)) << error;
  // Inside a quoted identifier a doubled quote stands for one quote, so this names the very table
  // loaded above. It holds three rows: four records less the deleted one.
  EXPECT_EQ(db_.Query("SELECT count(*) FROM temp.\"x\"\"; DROP TABLE ext; --\""), (Rows{{"3"}}));
  EXPECT_EQ(db_.Query("SELECT * FROM temp.ext"), (Rows{{"1"}}));
}

}  // namespace
}  // namespace ulmjet::testing

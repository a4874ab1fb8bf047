// Dates and binary values through the field exchange: written with AddNew/Update and read back,
// nulls included; a long binary read whole between bound columns.
#include <optional>
#include <string>
#include <vector>

#include "DbTestSupport.h"
#include "core/CArray.h"
#include "core/COleDateTime.h"
#include "core/CTime.h"

using namespace dbtest;

namespace {

// BODY stands between XYB and TITLE, so a long value is read with bound columns on both sides.
// With m_bLong off the column leaves the exchange altogether and is not selected.
class CDocSet : public CRecordset {
 public:
  using CRecordset::CRecordset;
  CString GetDefaultSQL() override { return "[doc]"; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[ID]", m_ID);
    RFX_Date(pFX, "[CREATED]", m_created);
    RFX_Date(pFX, "[CHECKED]", m_checked);
    RFX_Date(pFX, "[STAMP]", m_stamp);
    RFX_Binary(pFX, "[XYB]", m_xyb, 64);
    if (m_bLong) RFX_LongBinary(pFX, "[BODY]", m_body);
    // The limit of 10 is below the 50 the column can hold, which is what the cutting test relies
    // on.
    RFX_Text(pFX, "[TITLE]", m_title, 10);
  }
  long m_ID = 0;
  CTime m_created;
  COleDateTime m_checked;
  TIMESTAMP_STRUCT m_stamp{};
  CByteArray m_xyb;
  CLongBinary m_body;
  CString m_title;
  bool m_bLong = true;
};

}  // namespace

class RecordsetTypes : public DbTest {
 protected:
  void MakeDocs() {
    // SQLite is given its own type name for binary columns; the other drivers take LONGBINARY.
    std::string blob = GetParam() == Driver::Sqlite ? "BLOB" : "LONGBINARY";
    Exec(m_db,
         "CREATE TABLE doc (ID INTEGER NOT NULL PRIMARY KEY, CREATED DATETIME, CHECKED DATETIME, STAMP "
         "DATETIME, XYB " +
             blob + ", BODY " + blob + ", TITLE VARCHAR(50))");
  }
};

TEST_P(RecordsetTypes, DatesAndBinariesRoundTrip) {
  MakeDocs();
  std::string body(100000, '\0');
  // Since 7 is odd, the pattern runs through all 256 byte values before it repeats, zeros
  // included. Text handling that stops at a zero, or a lost piece, would show in the comparison.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 7) & 0xFF);
  {
    CDocSet rs(&m_db);
    ASSERT_TRUE(rs.Open(CRecordset::snapshot));
    // AddNew sets the fields to null, so the members are assigned after it and before Update.
    rs.AddNew();
    rs.m_ID = 1;
    rs.m_created = CTime(2024, 3, 15, 10, 20, 30);
    rs.m_checked.SetDateTime(1999, 12, 31, 23, 59, 58);
    rs.m_stamp = TIMESTAMP_STRUCT{2001, 2, 3, 4, 5, 6, 0};
    // Begins with a zero byte and has another inside, so the length must come from the array and
    // not from a terminator.
    const BYTE bytes[] = {0x00, 0xFF, 0x10, 0x00, 0x7F};
    rs.m_xyb.SetSize(5);
    std::memcpy(rs.m_xyb.GetData(), bytes, 5);
    rs.m_body.Assign(body.data(), body.size());
    rs.m_title = "Паспорт";
    ASSERT_TRUE(rs.Update());
    rs.AddNew();
    // The values of the first document are still in the members before AddNew; the null checks at
    // the end show that they are not carried over into this row.
    rs.m_ID = 2;  // everything else null
    ASSERT_TRUE(rs.Update());
  }
  CDocSet rs(&m_db);
  rs.m_strSort = "ID";
  ASSERT_TRUE(rs.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly));
  EXPECT_EQ(rs.m_created.GetYear(), 2024);
  EXPECT_EQ(rs.m_created.GetMonth(), 3);
  EXPECT_EQ(rs.m_created.GetDay(), 15);
  EXPECT_EQ(rs.m_created.GetHour(), 10);
  EXPECT_EQ(rs.m_created.GetSecond(), 30);
  EXPECT_EQ(rs.m_checked.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(rs.m_checked.GetYear(), 1999);
  EXPECT_EQ(rs.m_checked.GetSecond(), 58);
  EXPECT_EQ(rs.m_stamp.year, 2001);
  EXPECT_EQ(rs.m_stamp.second, 6);
  ASSERT_EQ(rs.m_xyb.GetSize(), 5);
  EXPECT_EQ(rs.m_xyb[1], 0xFF);
  EXPECT_EQ(rs.m_xyb[4], 0x7F);
  // The length is asserted first because memcmp below reads that many bytes from both buffers.
  ASSERT_EQ(rs.m_body.m_dwDataLength, body.size());
  EXPECT_EQ(std::memcmp(rs.m_body.GetData(), body.data(), body.size()), 0);
  EXPECT_EQ(rs.m_title, "Паспорт");
  rs.MoveNext();
  ASSERT_FALSE(rs.IsEOF());
  // CTime has no null state of its own, so the recordset's mark is the only sign. COleDateTime
  // carries a status as well, and both must agree.
  EXPECT_TRUE(rs.IsFieldNull(&rs.m_created));
  EXPECT_TRUE(rs.IsFieldNull(&rs.m_checked));
  EXPECT_EQ(rs.m_checked.GetStatus(), COleDateTime::null);
  EXPECT_TRUE(rs.IsFieldNull(&rs.m_xyb));
  EXPECT_EQ(rs.m_xyb.GetSize(), 0);
  EXPECT_TRUE(rs.IsFieldNull(&rs.m_body));
  EXPECT_EQ(rs.m_body.m_dwDataLength, 0u);
  EXPECT_TRUE(rs.IsFieldNull(&rs.m_title));
}

TEST_P(RecordsetTypes, TextsAreCutToTheirMaximumInCharacters) {
  MakeDocs();
  Exec(m_db, "INSERT INTO doc (ID, TITLE) VALUES (1, 'Тепловая камера номер один')");
  CDocSet rs(&m_db);
  // The long column plays no part here, so it is left out of the read.
  rs.m_bLong = false;
  ASSERT_TRUE(rs.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly));
  EXPECT_EQ(rs.m_title, "Тепловая к");  // ten characters, not ten bytes
  CString text;
  rs.GetFieldValue("TITLE", text);  // the value by name is the bound value
  EXPECT_EQ(text, "Тепловая к");
  // A longer text than the buffer holds in bytes still ends on a whole character.
  Exec(m_db, "UPDATE doc SET TITLE = 'ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ' WHERE ID = 1");
  rs.Requery();
  EXPECT_EQ(rs.m_title, "ЖЖЖЖЖЖЖЖЖЖ");
}

// Long texts (memo columns) written and read whole, through the exchange and by column.
TEST_P(RecordsetTypes, LongTextsRoundTripWhole) {
  Exec(m_db, "CREATE TABLE note (ID INTEGER NOT NULL PRIMARY KEY, BODY LONGTEXT)");
  CString body;
  // Every 50th piece is a line break: 30 breaks and 1470 pieces of three characters make 4440
  // characters. The quotes would end an SQL literal, so the text has to travel as a bound value.
  for (int i = 0; i < 1500; ++i) body += (i % 50 == 49) ? "\n" : "Жк'";
  struct CNote : CRecordset {
    using CRecordset::CRecordset;
    CString GetDefaultSQL() override { return "[note]"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
      pFX->SetFieldType(CFieldExchange::outputColumn);
      RFX_Long(pFX, "[ID]", m_id);
      // The maximum is well above the length of the test text, and SQL_LONGVARCHAR declares the
      // column as long text when it is written.
      RFX_Text(pFX, "[BODY]", m_body, 65536, SQL_LONGVARCHAR);
    }
    long m_id = 0;
    CString m_body;
  } rs(&m_db);
  ASSERT_TRUE(rs.Open(CRecordset::dynaset));
  rs.AddNew();
  rs.m_id = 1;
  rs.m_body = body;
  ASSERT_TRUE(rs.Update());
  // Reads the row back from the table, so the comparison does not merely see what was assigned to
  // the member.
  rs.Requery();
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.m_body.GetLength(), body.GetLength());
  EXPECT_EQ(rs.m_body, body);
  // The same text without an exchange: no bound buffer and no declared maximum take part.
  CRecordset raw(&m_db);
  ASSERT_TRUE(raw.Open(CRecordset::forwardOnly, "SELECT BODY FROM note", CRecordset::readOnly));
  CString text;
  raw.GetFieldValue(static_cast<short>(0), text);
  EXPECT_EQ(text, body);
}

TEST_P(RecordsetTypes, ThirtyTwoBitLongMembersAsColumnsAndParameters) {
  Exec(m_db, "CREATE TABLE num (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER)");
  // The largest signed 32-bit value, and a negative one below, to show range and sign survive.
  Exec(m_db, "INSERT INTO num (ID, V) VALUES (1, 2147483647)");
  Exec(m_db, "INSERT INTO num (ID, V) VALUES (2, -5)");
  struct CNum : CRecordset {
    using CRecordset::CRecordset;
    CString GetDefaultSQL() override { return "num"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
      pFX->SetFieldType(CFieldExchange::outputColumn);
      RFX_Long(pFX, "ID", m_id);
      RFX_Long(pFX, "V", m_v);
      pFX->SetFieldType(CFieldExchange::param);
      // Parameters are matched by position, so the name is only a label and need not exist in the
      // table.
      RFX_Long(pFX, "VParam", m_param);
    }
    // LONG has 32 bits even on platforms where long has 64, so a binding of the wrong width would
    // overwrite the neighbouring member or read beyond it.
    LONG m_id = 0, m_v = 0, m_param = 0;
  } rs(&m_db);
  rs.m_strFilter = "V < ?";
  rs.m_param = 0;
  ASSERT_TRUE(rs.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly));
  EXPECT_EQ(rs.m_id, 2);
  EXPECT_EQ(rs.m_v, -5);
  // Here the filter text changes while the parameter stays 0, so Requery has to build the
  // statement anew: V < 0 found row 2, V > 0 finds row 1.
  rs.m_strFilter = "V > ?";
  rs.Requery();
  EXPECT_EQ(rs.m_v, 2147483647);
}

// A forward-only read of bound columns with a long text among them (a scheme's points) is read in
// blocks of rows; each row reaches the members as stored: nulls, empty texts, long texts whole, a text
// beyond the member's maximum cut to it, the values after a long text unmoved; read again through
// the kept statement, and with a filter that ends inside a block.
TEST_P(RecordsetTypes, ForwardReadOfLongTextsGivesEveryRowAsStored) {
  Exec(m_db,
       "CREATE TABLE shape (ID INTEGER NOT NULL PRIMARY KEY, KIND BYTE, NAME VARCHAR(255), XY LONGTEXT, "
       "W DOUBLE)");
  constexpr int kRows = 300, kMax = 50000;
  // Mixes two-byte letters with a digit wherever i + seed divides by 3. With seed 38, position 0
  // is a letter and position 1 is the digit 9, so a shift or a text from another row shows up.
  auto longText = [](int chars, int seed) {
    std::string t;
    for (int i = 0; i < chars; ++i) t += (i + seed) % 3 ? "Ж" : std::string(1, char('0' + (i + seed) % 10));
    return t;
  };
  // Expected values; a null is std::nullopt.
  std::vector<std::optional<std::string>> names(kRows + 1), xys(kRows + 1);
  // Puts all the inserts into one transaction; it is committed before the reads begin.
  ASSERT_TRUE(m_db.BeginTrans());
  for (int i = 1; i <= kRows; ++i) {
    if (i % 5 == 0)
      names[i] = std::nullopt;
    else if (i % 5 == 1)
      names[i] = "";
    else
      names[i] = "З-" + std::to_string(i);
    // The order of the tests matters: 77 divides by both 7 and 11 and becomes null. The rows 38,
    // 39 and 150 divide by neither, so they do reach the long-text branches, two of them next to
    // each other.
    if (i % 7 == 0)
      xys[i] = std::nullopt;
    else if (i % 11 == 0)
      xys[i] = "";
    else if (i == 38 || i == 150)
      xys[i] = longText(kMax, i);
    else if (i == 39)
      xys[i] = longText(kMax + 7, i);
    else
      xys[i] = std::to_string(i) + ".000," + std::to_string(i * 2) + ".500,0.000,4.000,0.000,4.000;";
    // The quotes need no doubling because none of the generated texts contains one. An empty text
    // becomes '' and stays distinct from NULL.
    auto literal = [](const std::optional<std::string>& v) { return v ? "'" + *v + "'" : std::string("NULL"); };
    Exec(m_db, "INSERT INTO shape (ID, KIND, NAME, XY, W) VALUES (" + std::to_string(i) + ", " +
                   std::to_string(i % 40) + ", " + literal(names[i]) + ", " + literal(xys[i]) + ", " +
                   std::to_string(i) + ".25)");
  }
  ASSERT_TRUE(m_db.CommitTrans());
  // A character depends only on its position plus the seed, so this is exactly the beginning of
  // the longer text stored in row 39.
  xys[39] = longText(kMax, 39);  // the member holds at most its maximum in characters

  struct CShape : CRecordset {
    using CRecordset::CRecordset;
    CString GetDefaultSQL() override { return "[shape]"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
      pFX->SetFieldType(CFieldExchange::outputColumn);
      RFX_Long(pFX, "[ID]", m_id);
      RFX_Byte(pFX, "[KIND]", m_kind);
      RFX_Text(pFX, "[NAME]", m_name, 255);
      RFX_Text(pFX, "[XY]", m_xy, kMax);
      RFX_Double(pFX, "[W]", m_w);
    }
    long m_id = 0;
    BYTE m_kind = 0;
    CString m_name, m_xy;
    double m_w = 0;
  };
  auto readAll = [&](const CString& filter, int last) {
    CShape rs(&m_db);
    rs.m_strFilter = filter;
    rs.m_strSort = "ID";
    ASSERT_TRUE(rs.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly));
    if (GetParam() == Driver::Access) {
      // Our driver takes the block: many rows a fetch.
      SQLULEN rows = 0;
      // Asks the statement itself how many rows a fetch brings, since the members look the same
      // whether or not blocks are used.
      ASSERT_TRUE(SQL_SUCCEEDED(SQLGetStmtAttr(rs.m_hstmt, SQL_ATTR_ROW_ARRAY_SIZE, &rows, 0, nullptr)));
      EXPECT_GT(rows, 1u);
    }
    int i = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      ++i;
      SCOPED_TRACE(::testing::Message() << "row " << i);
      // Fatal, because i also selects the expected values: after a lost or repeated row the later
      // comparisons would mean nothing. It relies on the IDs running from 1 without gaps.
      ASSERT_EQ(rs.m_id, i);
      EXPECT_EQ(rs.m_kind, i % 40);
      EXPECT_EQ(rs.IsFieldNull(&rs.m_name), !names[i].has_value());
      EXPECT_EQ(std::string(rs.m_name.GetString()), names[i].value_or(""));
      EXPECT_EQ(rs.IsFieldNull(&rs.m_xy), !xys[i].has_value());
      EXPECT_EQ(std::string(rs.m_xy.GetString()), xys[i].value_or(""));
      // A quarter has an exact binary form, so the values can be compared without a tolerance.
      EXPECT_EQ(rs.m_w, i + 0.25);
    }
    // Catches a read that ends early, which the checks inside the loop cannot notice.
    EXPECT_EQ(i, last);
    rs.Close();
  };
  readAll("", kRows);
  readAll("", kRows);  // the kept statement and its buffers again
  readAll("ID <= 70", 70);
}

INSTANTIATE_TEST_SUITE_P(Drivers, RecordsetTypes, ULM_DB_DRIVERS, DriverName);

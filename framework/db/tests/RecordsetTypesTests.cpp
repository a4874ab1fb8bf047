// Dates and binary values through the field exchange: written with AddNew/Update and read back,
// nulls included; a long binary read whole between bound columns.
#include "DbTestSupport.h"
#include "core/CArray.h"
#include "core/COleDateTime.h"
#include "core/CTime.h"

using namespace dbtest;

namespace {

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
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 7) & 0xFF);
  {
    CDocSet rs(&m_db);
    ASSERT_TRUE(rs.Open(CRecordset::snapshot));
    rs.AddNew();
    rs.m_ID = 1;
    rs.m_created = CTime(2024, 3, 15, 10, 20, 30);
    rs.m_checked.SetDateTime(1999, 12, 31, 23, 59, 58);
    rs.m_stamp = TIMESTAMP_STRUCT{2001, 2, 3, 4, 5, 6, 0};
    const BYTE bytes[] = {0x00, 0xFF, 0x10, 0x00, 0x7F};
    rs.m_xyb.SetSize(5);
    std::memcpy(rs.m_xyb.GetData(), bytes, 5);
    rs.m_body.Assign(body.data(), body.size());
    rs.m_title = "Паспорт";
    ASSERT_TRUE(rs.Update());
    rs.AddNew();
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
  ASSERT_EQ(rs.m_body.m_dwDataLength, body.size());
  EXPECT_EQ(std::memcmp(rs.m_body.GetData(), body.data(), body.size()), 0);
  EXPECT_EQ(rs.m_title, "Паспорт");
  rs.MoveNext();
  ASSERT_FALSE(rs.IsEOF());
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
  for (int i = 0; i < 1500; ++i) body += (i % 50 == 49) ? "\n" : "Жк'";
  struct CNote : CRecordset {
    using CRecordset::CRecordset;
    CString GetDefaultSQL() override { return "[note]"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
      pFX->SetFieldType(CFieldExchange::outputColumn);
      RFX_Long(pFX, "[ID]", m_id);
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
  rs.Requery();
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.m_body.GetLength(), body.GetLength());
  EXPECT_EQ(rs.m_body, body);
  CRecordset raw(&m_db);
  ASSERT_TRUE(raw.Open(CRecordset::forwardOnly, "SELECT BODY FROM note", CRecordset::readOnly));
  CString text;
  raw.GetFieldValue(static_cast<short>(0), text);
  EXPECT_EQ(text, body);
}

TEST_P(RecordsetTypes, ThirtyTwoBitLongMembersAsColumnsAndParameters) {
  Exec(m_db, "CREATE TABLE num (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER)");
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
      RFX_Long(pFX, "VParam", m_param);
    }
    LONG m_id = 0, m_v = 0, m_param = 0;
  } rs(&m_db);
  rs.m_strFilter = "V < ?";
  rs.m_param = 0;
  ASSERT_TRUE(rs.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly));
  EXPECT_EQ(rs.m_id, 2);
  EXPECT_EQ(rs.m_v, -5);
  rs.m_strFilter = "V > ?";
  rs.Requery();
  EXPECT_EQ(rs.m_v, 2147483647);
}

INSTANTIATE_TEST_SUITE_P(Drivers, RecordsetTypes, ULM_DB_DRIVERS, DriverName);

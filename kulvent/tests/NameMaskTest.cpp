// Name masks: the field table, composing and reading names, sample values, and order numbers
// looked up in a real base.
#include <gtest/gtest.h>

#include "RegionFixture.h"
#include "kulvent/NameMask.h"
#include "testing/MessageBoxAnswerer.h"

using ulm::testing::MessageBoxAnswerer;

namespace {

class CMaskProbe : public CEditPattern {
 public:
  using CEditPattern::GenMask;
  using CEditPattern::GetCodSQ;
};

class NameMask : public semvolt_test::RegionTest {
 protected:
  // A network base with chamber names under mask 1 (type 5) and one name of another type.
  void MakeNetwork() {
    MakeBases({"netsrc:net.mdb:0"});
    if (IsSkipped()) return;
    Run("netsrc",
        "CREATE TABLE node (NUMNODE LONG, NAMENODE TEXT(50), TYPENODE LONG);"
        "CREATE TABLE corresp (TYPENODE LONG, NUMMASK LONG);"
        "INSERT INTO corresp (TYPENODE, NUMMASK) VALUES (5, 1);"
        "INSERT INTO corresp (TYPENODE, NUMMASK) VALUES (6, 2);"
        "INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (1, 'ТК-0001', 5);"
        "INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (2, 'ТК-0005', 5);"
        "INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (3, 'ТК-0002', 5);"
        "INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (4, 'ТК-0006', 6);"
        "INSERT INTO node (NUMNODE, NAMENODE, TYPENODE) VALUES (5, 'Д''А-99', 5);");
    ASSERT_EQ(db.OpenNet("ODBC;DSN=netsrc", 0), 1);
  }
  CDatabNet db;
};

}  // namespace

TEST_F(NameMask, FieldTableAndValues) {
  CMaskProbe m;
  CString d, s;
  EXPECT_EQ(m.GenMask('?', "", "", d, s), -13);
  EXPECT_EQ(m.GenMask('?', "ТК-", "", d, s), 0);
  EXPECT_EQ(m.m_nFields, 1);
  EXPECT_EQ(m.GenMask('?', "ТК-", "ТП-", d, s), -1);
  EXPECT_EQ(m.GenMask('?', "@N03-@C02", "", d, s), 0);
  EXPECT_EQ(d, "   -  ");
  ASSERT_EQ(m.m_nFields, 3);
  EXPECT_EQ(m.m_aFields[0].cType, '#');
  EXPECT_EQ(m.m_aFields[0].nEnd, 2);
  EXPECT_EQ(m.m_aFields[1].cType, 'T');
  EXPECT_EQ(m.m_aFields[1].nStart, 3);
  EXPECT_EQ(m.m_aFields[2].cType, '&');
  EXPECT_EQ(m.m_aFields[2].nStart, 4);
  EXPECT_EQ(m.m_aFields[2].nEnd, 5);
  EXPECT_EQ(m.GenMask('N', "@N03-@C02", "", d, s), 3);
  EXPECT_EQ(m.GenMask('?', "@S", "+", d, s), 0);
  EXPECT_EQ(d, "0");
  EXPECT_EQ(m.GenMask('?', "@S", "x", d, s), -1);
  // A separator is shown between the numbers but is no part of the value.
  EXPECT_EQ(m.GenMask('?', "@N02@Z-@N02", "1234", d, s), 0);
  EXPECT_EQ(d, "12-34");
  EXPECT_EQ(s, "-");
  EXPECT_EQ(m.GenMask('?', "@N02@Z-@N02", "12ab", d, s), -1);
  m.m_bPad = 1;
  EXPECT_EQ(m.GenMask('?', "@N02@Z-@N02", "12ab", d, s), 0);
  CString code;
  m.m_bPad = 0;
  EXPECT_EQ(m.GetCodSQ("А@C02Б@N03", "АxyБ123", 'N', code), 0);
  EXPECT_EQ(code, "123");
  EXPECT_EQ(m.GetCodSQ("А@C02", "Аxy", 'N', code), -13);
  CString many;
  for (int i = 0; i < 21; ++i) many += "@S";
  EXPECT_EQ(m.GenMask('?', many, "", d, s), -13);
  EXPECT_EQ(m.GenMask('?', "@X02", "", d, s), -13);
  EXPECT_EQ(m.GenMask('?', "@N0", "", d, s), -13);
  EXPECT_EQ(m.TestValuePattern("ТК-@N04", "ТК-0012"), 0);
}

TEST_F(NameMask, SampleValues) {
  CString out;
  EXPECT_EQ(InitValueSys0("@Q@O03", "КВАДРАТ", "", "", 0, 0, "1AxZZZ", out), 0);
  EXPECT_EQ(out, "КВАДРАТxxx");
  EXPECT_EQ(InitValueSys0("ТК@Z-@S@W02@P", "", "пп", "", 0, 0, "1AxZZZ", out), 0);
  EXPECT_EQ(out, "ТК0xxпп");
  EXPECT_EQ(InitValueSys0("", "", "", "", 0, 0, "1AxZZZ", out), -13);
  EXPECT_EQ(InitValueSys0("@N", "", "", "", 0, 0, "1AxZZZ", out), -13);
}

TEST_F(NameMask, NewNamesTakeTheNextFreeOrderNumber) {
  MakeNetwork();
  if (IsSkipped()) return;  // no server for the base
  EXPECT_EQ(GetNumOrderOfType(&db, 4, 4, "ТК-", 1), 5);
  EXPECT_FALSE(IsNodeNameUsed(&db, "ТК-0003"));
  EXPECT_TRUE(IsNodeNameUsed(&db, "ТК-0006"));
  CMaskProbe m;
  m.m_pDatab = &db;
  m.m_nNumMask = 1;
  // 6 is held by a node of another type: the next free name is 7, composed and new alike.
  CString d, s, out;
  EXPECT_EQ(m.GenMask('?', "ТК-@O04", "", d, s), 0);
  EXPECT_EQ(d, "ТК-0007");
  EXPECT_EQ(m.InitValueSys("ТК-@O04", out), 0);
  EXPECT_EQ(out, "ТК-0007");
  // A prefix with an apostrophe is data, not SQL.
  EXPECT_EQ(GetNumOrderOfType(&db, 5, 2, "Д'А-", 1), 99);
  EXPECT_EQ(m.GenMask('?', "Д'А-@O02", "", d, s), -13);  // 100 does not fit
  EXPECT_EQ(m.InitValueSys("Д'А-@O02", out), -14);
  EXPECT_TRUE(IsNodeNameUsed(&db, "Д'А-99"));
  // Without a base the look-up fails with its message.
  MessageBoxAnswerer boxes;
  m.m_pDatab = nullptr;
  EXPECT_EQ(m.InitValueSys("ТК-@O04", out), -23);
  EXPECT_TRUE(boxes.Shown("NumOrderOfType"));
  // A base whose look-up the database refuses gives no name either, and says why once.
  m.m_pDatab = &db;
  Run("netsrc", "DROP TABLE corresp");
  db.Close();
  ASSERT_EQ(db.OpenNet("ODBC;DSN=netsrc", 0), 1);
  MessageBoxAnswerer refused;
  EXPECT_EQ(GetNumOrderOfType(&db, 4, 4, "ТК-", 1), -13);
  EXPECT_EQ(m.GenMask('?', "ТК-@O04", "", d, s), -23);
  EXPECT_EQ(refused.Count(), 2u);
  EXPECT_TRUE(refused.Shown("NumOrderOfType] -> "));
}

// The classifier value recordset on a real base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RegionFixture.h"
#include "kulvent/Kulvent.h"

// Writes two rows with plain SQL and reads them back through the recordset, which checks that its
// bound columns match the table.
class ClassifierSet : public semvolt_test::RegionTest {};

TEST_F(ClassifierSet, ReadsTheClassifierValues) {
  MakeBases({"metasrc:meta.mdb:0"});
  // A skip raised inside MakeBases ends that function alone, so the test body has to leave by
  // itself.
  if (IsSkipped()) return;  // no server for the base
  Run("metasrc",
      "INSERT INTO MetaGlobNam (ClassID, ClassValueID, ClassValue) VALUES (7, 1, 'Сталь');"
      "INSERT INTO MetaGlobNam (ClassID, ClassValueID, ClassValue) VALUES (7, 2, 'Чугун');");
  CDatabNet db;
  ASSERT_EQ(db.OpenNet("ODBC;DSN=metasrc", 0), 1);
  CGlobNam rs(&db);
  EXPECT_EQ(rs.m_nFields, 3u);
  EXPECT_GE(rs.isField("ClassValue"), 0);
  // Set before opening, as the sort becomes part of the query; the comparison below depends on row
  // order.
  rs.m_strSort = "ClassValueID";
  ASSERT_EQ(sOpen(&rs, 1), 1);
  std::vector<std::string> seen;
  for (; !rs.IsEOF(); rs.MoveNext())
    seen.push_back(std::to_string(rs.m_ClassID) + ":" + std::to_string(rs.m_ClassValueID) + ":" +
                   rs.m_ClassValue.GetString());
  EXPECT_EQ(seen, (std::vector<std::string>{"7:1:Сталь", "7:2:Чугун"}));
  rs.Close();
}

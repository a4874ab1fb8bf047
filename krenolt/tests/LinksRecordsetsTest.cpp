// Small recordsets of the map program over the demo town's network base.
#include "MapTownTest.h"
#include "krenolt/LinkRecordsets.h"
#include "semvolt/CurBases.h"

class LinksRecordsetsTest : public MapTownTest {};

// Only the name columns the source has are bound, after the number.
TEST_F(LinksRecordsetsTest, NamesOfASourceBindTheColumnsItHas) {
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(net->ExecuteSQLNet("CREATE TABLE selx (Num INTEGER, Name1 VARCHAR(20), Name3 VARCHAR(20))"), 1);
  ASSERT_EQ(net->ExecuteSQLNet("INSERT INTO selx (Num, Name1, Name3) VALUES (7, 'first', 'third')"), 1);
  CSelSqlX rs(net, "selx", 3);
  EXPECT_EQ(rs.m_nFields, 3);
  EXPECT_EQ(rs.GetDefaultSQL(), "[selx]");
  ASSERT_EQ(sOpen(&rs, 1), 1);
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.m_Num, 7);
  EXPECT_EQ(rs.m_names[0], "first");
  EXPECT_EQ(rs.m_names[1], "");
  EXPECT_EQ(rs.m_names[2], "third");
}

// Pipe sections: every row with -1, the branch's own with its number (bound); a branch without
// sections has none.
TEST_F(LinksRecordsetsTest, SitesOfABranch) {
  CDatabNet* net = GetCurDB(CBS_NET);
  CRSite all(net, -1);
  ASSERT_EQ(sOpen(&all, 1), 1);
  long first = -1;
  int count = 0, firstCount = 0;
  for (; !all.IsEOF(); all.MoveNext(), ++count) {
    if (first < 0) first = all.m_NBRANCH;
    if (all.m_NBRANCH == first) ++firstCount;
  }
  all.Close();
  ASSERT_GT(count, firstCount);
  CRSite one(net, first);
  ASSERT_EQ(sOpen(&one, 1), 1);
  int n = 0;
  for (; !one.IsEOF(); one.MoveNext(), ++n) EXPECT_EQ(one.m_NBRANCH, first);
  EXPECT_EQ(n, firstCount);
  EXPECT_EQ(HasSiteRecords(net, first), 1);
  EXPECT_EQ(HasSiteRecords(net, 987654321), 0);
}

// The external tasks of a person, a kind and a code; an empty column matches every value.
TEST_F(LinksRecordsetsTest, ExternalTasksMatchEmptyColumns) {
  CDatabNet* city = GetCurDB(CBS_CITY);
  ASSERT_GE(city->isTable("exttask"), 0);
  ASSERT_EQ(city->ExecuteSQLNet("DELETE FROM exttask"), 1);
  ASSERT_EQ(city->ExecuteSQLNet("INSERT INTO exttask (NUMTASK, PERSON, VIDOBJ, CODTECH, TASKNAME) VALUES (1, Null, 3, Null, 'any')"), 1);
  ASSERT_EQ(city->ExecuteSQLNet("INSERT INTO exttask (NUMTASK, PERSON, VIDOBJ, CODTECH, TASKNAME) VALUES (2, 5, 3, 2, 'own')"), 1);
  ASSERT_EQ(city->ExecuteSQLNet("INSERT INTO exttask (NUMTASK, PERSON, VIDOBJ, CODTECH, TASKNAME) VALUES (3, 6, 3, 2, 'other')"), 1);
  struct Case {
    int person, vidobj, codtech;
    const char* names;
  };
  const Case cases[] = {{5, 3, 2, "any;own;"}, {6, 3, 2, "any;other;"}, {5, 0, 2, ""}, {7, 3, -1, "any;"}};
  for (const Case& c : cases) {
    CRExtTask rs(city, c.person, c.vidobj, c.codtech);
    rs.m_strSort = "TASKNAME";
    ASSERT_EQ(sOpen(&rs, 1), 1);
    CString names;
    for (; !rs.IsEOF(); rs.MoveNext()) names += rs.TASKNAME + ";";
    EXPECT_EQ(names, c.names) << c.person << " " << c.vidobj << " " << c.codtech;
  }
}

// The consumer editor's joined recordsets on the demo town (files and server): every calculation
// variant and join kind opens with the columns the consumer table has and chooses the consumers
// and nodes that the joins mean; the selection condition carries its values.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DemoCurBases.h"
#include "ebrasol/Recordsets.h"
#include "nostrel/Nostrel.h"
#include "semvolt/CurBases.h"

namespace {

class EbrasolDemoRecordsets : public demotest::DemoCurBasesTest {
 protected:
  void SetUp() override {
    DemoCurBasesTest::SetUp();
    if (HasFatalFailure()) return;
    net = GetCurDB(4);
    ASSERT_NE(net, nullptr);
    // Both calculations' tables formed, so that the joins have rows (most of each test's 10 to 13 s
    // on files).
    ASSERT_EQ(VospraForm(1, 1, true), 0);
    ASSERT_EQ(VospraForm(1, 2, true), 0);
  }
  // The consumers' codes a join reads.
  std::set<std::string> Codes(CEConsJoin& rs) {
    std::set<std::string> codes;
    EXPECT_EQ(rs.OpenNet("", 0, "", CRecordset::snapshot), 1) << rs.GetDefaultSQL().GetString();
    if (!rs.IsOpen()) return codes;
    for (; !rs.IsEOF(); rs.MoveNext()) codes.insert(rs.Value("CODCONS").GetString());
    rs.Close();
    return codes;
  }
  std::set<std::string> Codes(const std::string& where) {
    return Column(demotest::Net, "SELECT CODCONS FROM consumer WHERE " + where);
  }
  CDatabNet* net = nullptr;
};

}  // namespace

// Each variant and join kind reads the consumers its joins mean; without calculation tables the
// space and site joins read the plain consumer table.
TEST_F(EbrasolDemoRecordsets, EveryVariantAndJoinKindReadsItsConsumers) {
  CEConsJoin rs(net);
  {
    CRecordNet probe(net, "consumer");
    rs.SetFlagsFrom(probe);
  }
  ASSERT_TRUE(rs.IsBound("CODCONS"));
  const std::set<std::string> all = Codes("1 = 1");
  ASSERT_GT(all.size(), 2u);
  const std::string
      inFirst =
          "NUMNODE IN (SELECT comcons.NUMNODE FROM comcons INNER JOIN lnode ON lnode.LNODE = comcons.LNODE)",
      inSecond =
          "NUMNODE IN (SELECT comcons.NUMNODE FROM comcons INNER JOIN lnodec ON lnodec.LNODE = "
          "comcons.LNODEC)",
      leaving = " AND NUMNODE IN (SELECT NUMNODE FROM branch)",
      entering = " AND NUMNODE IN (SELECT ANUMNODE FROM branch)",
      inComcons = "NUMNODE IN (SELECT NUMNODE FROM comcons)";
  ASSERT_FALSE(Codes(inFirst).empty());
  ASSERT_FALSE(Codes(inSecond).empty());
  struct Case {
    int variant, join;
    std::string where;
  } cases[] = {{1, 0, "1 = 1"},
               {1, 1, inComcons + leaving},
               {1, 2, inComcons + entering},
               {1, 3, "1 = 1"},
               {1, 4, "1 = 1"},
               {1, 5, "1 = 1"},
               {2, 0, inFirst},
               {2, 1, inFirst + leaving},
               {2, 2, inFirst + entering},
               {2, 4,
                inFirst + leaving +
                    " AND NUMNODE IN (SELECT branch.NUMNODE FROM branch INNER JOIN site ON "
                    "branch.NBRANCH = site.NBRANCH)"},
               {2, 5,
                inFirst + " AND NUMNODE IN (SELECT branch.ANUMNODE FROM branch INNER JOIN site ON "
                          "branch.NBRANCH = site.NBRANCH)"},
               {3, 0, inSecond},
               {3, 1, inSecond + leaving},
               {3, 2, inSecond + entering}};
  for (const Case& c : cases) {
    rs.m_nVariant = c.variant;
    rs.m_nJoin = c.join;
    EXPECT_EQ(Codes(rs), Codes(c.where)) << "variant " << c.variant << ", join " << c.join;
  }
  // The graphic space join: the consumers of the nodes in a person's space lists.
  for (int variant : {2, 3}) {
    rs.m_nVariant = variant;
    rs.m_nJoin = 3;
    rs.m_strFilter = "spacelist.VIDOBJ = 3";
    EXPECT_EQ(Codes(rs), Codes((variant == 2 ? inFirst : inSecond) +
                               " AND NUMNODE IN (SELECT NUM FROM spacelist WHERE VIDOBJ = 3)"))
        << "variant " << variant;
  }
}

// The bound-field count is the number of columns the consumer table lets the flags bind; every
// flag off binds the node and the order only.
TEST_F(EbrasolDemoRecordsets, TheFlagsBindTheColumnsTheTableHas) {
  CEConsJoin rs(net);
  rs.m_nVariant = kEbFirstCalc;
  EXPECT_EQ(rs.CountBound(), 2);
  rs.m_nFields = rs.CountBound();
  ASSERT_EQ(rs.OpenNet("", 0, "", CRecordset::snapshot), 1);
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_NE(rs.Value("NUMNODE"), "");
  EXPECT_EQ(rs.Value("CODCONS"), "");
  rs.Close();

  // The heating state is bound only where the table has it; its mode and load with the mode group.
  bool hasState = false;
  {
    CRecordNet probe(net, "consumer");
    rs.SetFlagsFrom(probe);
    hasState = probe.isField("LHSTATE") >= 0;
  }
  EXPECT_EQ(rs.IsBound("LHSTATE"), hasState && rs.m_flags[CEConsJoin::fHeatMode] != 0);
  EXPECT_EQ(rs.IsBound("LOADH"), rs.m_flags[CEConsJoin::fHeatMode] != 0);
  EXPECT_EQ(int(rs.m_nFields), rs.CountBound());
  EXPECT_GT(rs.CountBound(), 2);
  ASSERT_EQ(rs.OpenNet("", 0, "", CRecordset::snapshot), 1);
  rs.Close();
}

// The condition's values are bound: a code with an apostrophe is found as it is, and a text that
// would change the statement finds nothing.
TEST_F(EbrasolDemoRecordsets, TheSelectionConditionCarriesItsValues) {
  const auto rows =
      Query(demotest::Net, "SELECT CODCONS FROM consumer WHERE CODCONS IS NOT NULL ORDER BY CODCONS");
  ASSERT_GE(rows.size(), 2u);
  ASSERT_TRUE(Db(demotest::Net)
                  .Execute("UPDATE consumer SET CODCONS = 'Д''Арк' WHERE CODCONS = '" + rows[0][0] + "'"));
  CEConsJoin rs(net);
  {
    CRecordNet probe(net, "consumer");
    rs.SetFlagsFrom(probe);
  }
  const struct {
    const char* cond;
    std::vector<CString> values;
    std::set<std::string> codes;
  } cases[] = {
      {" AND consumer.CODCONS LIKE ?", {"%Д'Ар%"}, {"Д'Арк"}},
      {" AND consumer.CODCONS LIKE ?", {"%' OR ''='%"}, {}},
      {" AND consumer.CODCONS IN (?, ?)", {"Д'Арк", rows[1][0].c_str()}, {"Д'Арк", rows[1][0]}},
  };
  for (const auto& c : cases) {
    rs.m_strCond = c.cond;
    rs.m_condValues = c.values;
    rs.FilterBy("");
    EXPECT_EQ(Codes(rs), c.codes) << c.cond;
  }
}

// The node join reads the far ends of the branches leaving consumer nodes (1), the near ends of
// those entering them (2), or plain nodes; the address join the houses that have consumers.
TEST_F(EbrasolDemoRecordsets, NodeAndAddressJoinsOpenInEveryVariant) {
  CENodeJoin nodes(net);
  for (int variant : {1, 2, 3})
    for (int join : {0, 1, 2}) {
      nodes.m_nVariant = variant;
      nodes.m_nJoin = join;
      ASSERT_EQ(nodes.OpenNet("", 0, "", CRecordset::snapshot), 1) << variant << " " << join;
      std::set<std::string> read;
      for (; !nodes.IsEOF(); nodes.MoveNext()) read.insert(std::to_string(nodes.m_NUMNODE));
      nodes.Close();
      const std::string comcons = variant == 1   ? "SELECT NUMNODE FROM comcons"
                                  : variant == 2 ? "SELECT comcons.NUMNODE FROM comcons INNER JOIN lnode ON "
                                                   "lnode.LNODE = comcons.LNODE"
                                                 : "SELECT comcons.NUMNODE FROM comcons INNER JOIN lnodec ON "
                                                   "lnodec.LNODE = comcons.LNODEC";
      const std::string expected =
          join == 1   ? "SELECT ANUMNODE FROM branch WHERE NUMNODE IN (" + comcons + ")"
          : join == 2 ? "SELECT NUMNODE FROM branch WHERE ANUMNODE IN (" + comcons + ")"
                      : "SELECT NUMNODE FROM node";
      EXPECT_EQ(read, Column(demotest::Net, expected)) << "variant " << variant << ", join " << join;
    }
  CEAreaCons areas(net);
  for (int variant : {1, 2, 3}) {
    areas.m_nVariant = variant;
    ASSERT_EQ(areas.OpenNet("", 0, "", CRecordset::snapshot), 1) << variant;
    std::set<std::string> read;
    for (; !areas.IsEOF(); areas.MoveNext()) read.insert(std::to_string(areas.m_NUMAREA));
    areas.Close();
    EXPECT_EQ(read, Column(demotest::Net, "SELECT NUMAREA FROM consumer WHERE NUMAREA IS NOT NULL"))
        << "variant " << variant << " (every consumer with an address is calculated)";
  }
}

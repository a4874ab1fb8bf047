// The passport library's recordset family over the demo town, on both engines: every class opens
// on its table with as many columns as it counts, optional columns follow the base's table and
// the mode given, and the one-value classes read what their query returns.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoBasesTest.h"
#include "DemoForms.h"
#include "DemoSqlite.h"
#include "oradsy/Recordsets.h"
#include "semvolt/CurBases.h"

using namespace demotest;

namespace {

class DemoRecordsets : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
  }
  // Opens rs read-only and forward-only on its own SQL (or the one given); false when it cannot.
  static bool OpenRead(CRecordNet& rs, const CString& sql = "") {
    return rs.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) == 1;
  }
};

struct Case {
  const char* name;
  int base;
  std::function<CRecordNet*(CDatabNet*)> make;
};

}  // namespace

// Each class whose table the demo bases have opens on it, and the columns it binds are the ones it
// counts; a mode that selects columns changes both alike.
TEST_F(DemoRecordsets, EveryClassWithADemoTableOpensAndBindsTheColumnsItCounts) {
  const std::vector<Case> cases = {
      {"CRecFormLine", CBS_CITY, [](CDatabNet* d) { return new CRecFormLine(d); }},
      {"CRecFormTit", CBS_CITY, [](CDatabNet* d) { return new CRecFormTit(d); }},
      {"CRecFormCol", CBS_CITY, [](CDatabNet* d) { return new CRecFormCol(d); }},
      {"CRecFormInp", CBS_CITY, [](CDatabNet* d) { return new CRecFormInp(d); }},
      {"CRecDescrCol", CBS_CITY, [](CDatabNet* d) { return new CRecDescrCol(d); }},
      {"CRecDescrDoc", CBS_CITY, [](CDatabNet* d) { return new CRecDescrDoc(d); }},
      {"CRecCodTech", CBS_CITY, [](CDatabNet* d) { return new CRecCodTech(d); }},
      {"CRecTpListNm", CBS_CITY, [](CDatabNet* d) { return new CRecTpListNm(d); }},
      {"CRMETATABL", CBS_MAIN, [](CDatabNet* d) { return new CRMETATABL(d); }},
      {"CRMETAFIELD", CBS_MAIN, [](CDatabNet* d) { return new CRMETAFIELD(d); }},
      {"CMETAIND", CBS_MAIN, [](CDatabNet* d) { return new CMETAIND(d); }},
      {"CMETAINDFIELD", CBS_MAIN, [](CDatabNet* d) { return new CMETAINDFIELD(d); }},
      {"CRecMetaRel", CBS_MAIN, [](CDatabNet* d) { return new CRecMetaRel(d); }},
      {"CRecMetaRelField", CBS_MAIN, [](CDatabNet* d) { return new CRecMetaRelField(d); }},
      {"CRecMetaGlobNam", CBS_MAIN, [](CDatabNet* d) { return new CRecMetaGlobNam(d); }},
      {"CRecPasPump", CBS_NET, [](CDatabNet* d) { return new CRecPasPump(d); }},
      {"CRecNode", CBS_NET, [](CDatabNet* d) { return new CRecNode(d); }},
      {"CRecOprino", CBS_NET, [](CDatabNet* d) { return new CRecOprino(d); }},
      {"CRecArea levels 1", CBS_NET, [](CDatabNet* d) { return new CRecArea(d, 1); }},
      {"CRecArea levels 2", CBS_NET, [](CDatabNet* d) { return new CRecArea(d, 2); }},
      {"CRecComparAmax system 1", CBS_NET, [](CDatabNet* d) { return new CRecComparAmax(d, 1); }},
      {"CRecHG", CBS_NET, [](CDatabNet* d) { return new CRecHG(d); }},
      {"CRecEdge", CBS_NET, [](CDatabNet* d) { return new CRecEdge(d); }},
      {"CRecBranch system 1", CBS_NET, [](CDatabNet* d) { return new CRecBranch(d, 1); }},
      {"CRecBranch system 2", CBS_NET, [](CDatabNet* d) { return new CRecBranch(d, 2); }},
      {"CRecNodExt system 1", CBS_NET, [](CDatabNet* d) { return new CRecNodExt(d, 1); }},
      {"CRecNodExt system 5", CBS_NET, [](CDatabNet* d) { return new CRecNodExt(d, 5); }},
      {"CRecNodExt system 4", CBS_NET, [](CDatabNet* d) { return new CRecNodExt(d, 4); }},
      {"CRecStateqp", CBS_NET, [](CDatabNet* d) { return new CRecStateqp(d); }},
      {"CRecSiteUni system 1", CBS_NET, [](CDatabNet* d) { return new CRecSiteUni(d, "site", 1); }},
      {"CRecListName", CBS_TOWNNAMES, [](CDatabNet* d) { return new CRecListName(d); }},
      {"CRecUseAdr", CBS_TOWNNAMES, [](CDatabNet* d) { return new CRecUseAdr(d); }},
      {"CRecComCons system 1", CBS_CALC, [](CDatabNet* d) { return new CRecComCons(d, 1); }},
      {"CRecComCons system 5", CBS_CALC, [](CDatabNet* d) { return new CRecComCons(d, 5); }},
      {"CRecLedge", CBS_CALC, [](CDatabNet* d) { return new CRecLedge(d); }},
      {"CRecLedgeC", CBS_CALC, [](CDatabNet* d) { return new CRecLedgeC(d, "ledgec"); }},
      {"CRecScr", CBS_SCR, [](CDatabNet* d) { return new CRecScr(d); }},
      {"CRecGrafNam", CBS_SCR, [](CDatabNet* d) { return new CRecGrafNam(d); }},
      {"CRecAreaLine", CBS_SCR, [](CDatabNet* d) { return new CRecAreaLine(d); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDatabNet* db = GetCurDB(c.base);
    ASSERT_NE(db, nullptr);
    std::unique_ptr<CRecordNet> rs(c.make(db));
    if (!OpenRead(*rs)) {
      ADD_FAILURE() << "does not open";
      continue;
    }
    EXPECT_EQ(rs->GetODBCFieldCount(), static_cast<short>(rs->m_nFields));
    rs->Close();
  }
}

// The modes choose columns as the network system and address levels say; a column left unbound
// keeps its start value (a base without districts reads district 1).
TEST_F(DemoRecordsets, TheModeChoosesTheColumnsAndAnUnboundColumnKeepsItsStartValue) {
  CDatabNet* net = GetCurDB(CBS_NET);
  EXPECT_EQ(CRecBranch(net, 1).m_nFields, CRecBranch(net, 2).m_nFields + 1);
  EXPECT_EQ(CRecNodExt(net, 3).m_nFields, 3u);
  EXPECT_EQ(CRecNodExt(net, 4).m_nFields, 4u);
  EXPECT_EQ(CRecNodExt(net, 9).m_nFields, 4u);
  EXPECT_EQ(CRecSiteUni(net, "site", 1).m_nFields, 5u);
  EXPECT_EQ(CRecSiteUni(net, "site", 3).m_nFields, 4u);
  EXPECT_EQ(CRecComCons(net, 5).m_nFields, 7u);
  EXPECT_EQ(CRecLocResCls(net, "LOCRES", 3).m_nFields, 5u);
  EXPECT_EQ(CRecLocResCls(net, "LOCRES", 1).m_nFields, 3u);
  EXPECT_EQ(CRecValStr(net, 1).m_nFields, 2u);
  EXPECT_EQ(CRecTypContr(net, 0).m_nFields, 1u);

  const auto areas = Sql(File("townnames.mdb"), "SELECT NUMAREA, STREET, ADDRESS FROM area ORDER BY NUMAREA");
  ASSERT_FALSE(areas.empty());
  CRecArea area(net, 1);
  area.m_strFilter = ("NUMAREA=" + areas[0][0]).c_str();
  ASSERT_TRUE(OpenRead(area));
  ASSERT_FALSE(area.IsEOF());
  EXPECT_EQ(area.m_NUMAREA, std::stol(areas[0][0]));
  EXPECT_EQ(area.m_STREET, std::stol(areas[0][1]));
  EXPECT_EQ(area.m_ADDRESS, areas[0][2].c_str());
  EXPECT_EQ(area.m_DISTRICT, 1);
  area.Close();

  // A heat site reads both its sides with their form byte.
  const auto sites = Sql(File("network.mdb"), "SELECT NBRANCH, TFB, NFORM FROM site ORDER BY NBRANCH, TFB");
  ASSERT_GE(sites.size(), 2u);
  CRecSiteUni site(net, "site", 1);
  site.m_strFilter = ("NBRANCH=" + sites[0][0]).c_str();
  site.m_strSort = "TFB";
  ASSERT_TRUE(OpenRead(site));
  ASSERT_FALSE(site.IsEOF());
  EXPECT_EQ(site.m_TFB, std::stoi(sites[0][1]));
  EXPECT_EQ(site.m_NFORM, sites[0][2].empty() ? 255 : std::stoi(sites[0][2]));
  EXPECT_EQ(site.m_NFORMGC, 0);
}

// Optional columns follow the base's table: a FORMLINE without NUMALG and FICTLEVEL binds 11
// columns and still reads its rows in order; with both it binds 13.
TEST_F(DemoRecordsets, OptionalColumnsAreBoundOnlyWhereTheTableHasThem) {
  CDatabNet* city = GetCurDB(CBS_CITY);
  {
    CRecFormLine full(city);
    EXPECT_TRUE(full.m_bNUMALG && full.m_bFICTLEVEL);
    EXPECT_EQ(full.m_nFields, 13u);
  }
  ASSERT_EQ(city->ExecuteSQLNet("ALTER TABLE FORMLINE DROP COLUMN NUMALG"), 1);
  ASSERT_EQ(city->ExecuteSQLNet("ALTER TABLE FORMLINE DROP COLUMN FICTLEVEL"), 1);
  CRecFormLine line(city);
  EXPECT_FALSE(line.m_bNUMALG || line.m_bFICTLEVEL);
  EXPECT_EQ(line.m_nFields, 11u);
  line.m_strFilter.Format("CODPROGRAM=%d", demo::kNodeLevelsForm);
  line.m_strSort = "NLEVEL";
  ASSERT_TRUE(OpenRead(line));
  EXPECT_EQ(line.GetODBCFieldCount(), 11);
  ASSERT_FALSE(line.IsEOF());
  EXPECT_EQ(line.m_NLEVEL, 1);
  EXPECT_EQ(line.m_NAMFORMLIN, "Узел");
  EXPECT_TRUE(line.m_MAYDELETE);
  line.MoveNext();
  ASSERT_FALSE(line.IsEOF());
  EXPECT_EQ(line.m_NAMFORMLIN, "Давление");
  line.MoveNext();
  EXPECT_TRUE(line.IsEOF());
}

// The one-value classes read the first column of their query; the two-value string reader reads
// the second column under the same name.
TEST_F(DemoRecordsets, OneValueClassesReadTheirQuerysColumns) {
  CDatabNet* net = GetCurDB(CBS_NET);
  const auto count = Sql(File("network.mdb"), "SELECT Count(*) FROM node WHERE TYPENODE=3");
  CRecValLong n(net);
  ASSERT_TRUE(OpenRead(n, "SELECT Count(*) AS [VALUE] FROM node WHERE TYPENODE=3"));
  EXPECT_EQ(n.m_VALUE, std::stol(count[0][0]));

  CRecValStr two(GetCurDB(CBS_CITY), 1);
  CString sql;
  sql.Format(
      "SELECT FORMLINE.NAMFORMLIN AS [StrVALUE], formtit.NAMFORM AS [StrVALUE] FROM FORMLINE, formtit "
      "WHERE FORMLINE.CODPROGRAM=formtit.CODPROGRAM AND FORMLINE.NLEVEL=formtit.NLEVEL AND "
      "formtit.CODFORM=%d",
      demo::kChamberStateForm);
  ASSERT_TRUE(OpenRead(two, sql));
  ASSERT_FALSE(two.IsEOF());
  EXPECT_EQ(two.m_StrVALUE, "Камера");
  EXPECT_EQ(two.m_StrVALUE2, "Состояние");
}

// The consumer editor's small recordsets on the demo town (files and server): each reads its
// table's rows, binds its optional columns only where the table has them, and the classifier
// loads one class at a time.
#include <gtest/gtest.h>

#include <string>

#include "DemoCurBases.h"
#include "ebrasol/Recordsets.h"
#include "semvolt/CurBases.h"
#include "semvolt/Descr.h"

namespace {

class EbrasolDemoSmallRecordsets : public demotest::DemoCurBasesTest {
 protected:
  void Exec(int base, const std::string& sql) {
    EXPECT_TRUE(Db(base).Execute(sql)) << sql << ": " << Db(base).Error();
  }
  // The rows a recordset reads (-1: it did not open).
  template <class R>
  long Rows(R& rs) {
    long n = 0;
    if (!EbrasolEachRow(rs, [&](R&) { ++n; })) return -1;
    return n;
  }
};

}  // namespace

// Every table recordset reads the rows of its table in its base.
TEST_F(EbrasolDemoSmallRecordsets, EachReadsTheRowsOfItsTable) {
  CDatabNet *net = GetCurDB(4), *city = GetCurDB(3), *scr = GetCurDB(14);
  ASSERT_TRUE(net && city && scr);
  CECnvolt cnvolt(net);
  EXPECT_EQ(Rows(cnvolt), Count(demotest::Net, "SELECT Count(*) FROM cnvolt"));
  CECodtech codtech(city);
  codtech.OfClass(3407);
  EXPECT_EQ(Rows(codtech), Count(demotest::City, "SELECT Count(*) FROM codtech WHERE CODCLAS = 3407"));
  EXPECT_GT(Rows(codtech), 1);
  CEDesspace desspace(scr);
  EXPECT_EQ(Rows(desspace), Count(demotest::Scr, "SELECT Count(*) FROM desspace"));
  CESpacelist spacelist(scr);
  EXPECT_EQ(Rows(spacelist), Count(demotest::Scr, "SELECT Count(*) FROM spacelist"));
  CEGlcomp glcomp(net);
  EXPECT_EQ(Rows(glcomp), Count(demotest::Net, "SELECT Count(*) FROM glcomp"));
  CEGlcompc glcompc(net);
  EXPECT_EQ(Rows(glcompc), Count(demotest::Net, "SELECT Count(*) FROM glcompc"));
  CEHg hg(net);
  EXPECT_EQ(Rows(hg), Count(demotest::Net, "SELECT Count(*) FROM HG"));
  CEHgsort hgsort(net);
  EXPECT_EQ(Rows(hgsort), Count(demotest::Net, "SELECT Count(*) FROM HGsort"));
  CEListname streets(net);
  streets.m_strFilter.Format("TpListNm.TYPADR=%d", streets.m_nKind);
  EXPECT_EQ(Rows(streets), Count(demotest::Net,
                                 "SELECT Count(*) FROM listname INNER JOIN TpListNm ON listname.TYPNAM = "
                                 "TpListNm.NUMTPNAM WHERE TpListNm.TYPADR=1"));
  EXPECT_GT(Rows(streets), 0);
  // The specific flows with their names, a code's row chosen by the filter.
  CESpecflow specflow(net);
  EXPECT_EQ(specflow.m_nFields, 14u);
  specflow.m_strSort = "CODSPF";
  ASSERT_EQ(specflow.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot), 1);
  ASSERT_FALSE(specflow.IsEOF());
  const auto first =
      Query(demotest::Net, "SELECT CODSPF, NAMESPF, OTOPN, OTOPZ FROM specflow ORDER BY CODSPF");
  EXPECT_EQ(std::to_string(specflow.m_CODSPF), first[0][0]);
  EXPECT_EQ(std::string(specflow.m_NAMESPF.GetString()), first[0][1]);
  // An unfilled flow reads as 0.
  EXPECT_FLOAT_EQ(specflow.m_OTOPN, first[0][2].empty() ? 0.0f : std::stof(first[0][2]));
  EXPECT_FLOAT_EQ(specflow.m_OTOPZ, first[0][3].empty() ? 0.0f : std::stof(first[0][3]));
  specflow.Close();
}

// compar's columns each bound where the table has them (five without HREGIME and TYPDAT, none of
// the seven: no column); branch's NUMMAIN and LOGM likewise; the every-flag-off consumer join binds
// its node and order only.
TEST_F(EbrasolDemoSmallRecordsets, OptionalColumnsAreBoundOnlyWhereTheTableHasThem) {
  CDatabNet* net = GetCurDB(4);
  ASSERT_NE(net, nullptr);
  {
    CEBranch branch(net);
    const UINT expected = 4 + (TableHasColumn(net, "branch", "NUMMAIN") ? 1 : 0) +
                          (TableHasColumn(net, "branch", "LOGM") ? 1 : 0);
    EXPECT_EQ(branch.m_nFields, expected);
  }
  {
    CEConsJoin join(net);
    for (BYTE& f : join.m_flags) f = 0;
    join.m_nFields = UINT(join.CountBound());
    EXPECT_EQ(join.m_nFields, 2u);
    EXPECT_TRUE(join.IsBound("NUMNODE"));
    EXPECT_TRUE(join.IsBound("NUMORDER"));
    EXPECT_FALSE(join.IsBound("CODCONS"));
    ASSERT_EQ(join.OpenNet("", 0, "", CRecordset::snapshot), 1);
    long n = 0;
    for (; !join.IsEOF(); join.MoveNext()) ++n;
    join.Close();
    EXPECT_EQ(n, Count(demotest::Net, "SELECT Count(*) FROM consumer"));
  }
  Exec(demotest::Net, "DROP TABLE compar");
  Exec(demotest::Net,
       "CREATE TABLE compar (REGIME SMALLINT, GREGIME SMALLINT, EREGIME SMALLINT, HCALC SMALLINT, CLOADCIRC "
       "REAL)");
  Exec(demotest::Net, "INSERT INTO compar VALUES (2, 3, 1, 17, 0.25)");
  {
    CECompar compar(net);
    EXPECT_EQ(compar.m_nFields, 5u);
    EXPECT_LT(compar.m_iHREGIME, 0);
    EXPECT_LT(compar.m_iTYPDAT, 0);
    ASSERT_EQ(compar.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot), 1);
    ASSERT_FALSE(compar.IsEOF());
    EXPECT_EQ(compar.m_REGIME, 2);
    EXPECT_EQ(compar.m_GREGIME, 3);
    EXPECT_EQ(compar.m_EREGIME, 1);
    EXPECT_EQ(compar.m_HCALC, 17);
    EXPECT_FLOAT_EQ(compar.m_CLOADCIRC, 0.25f);
    compar.Close();
  }
  Exec(demotest::Net, "DROP TABLE compar");
  Exec(demotest::Net, "CREATE TABLE compar (DH REAL)");
  CECompar bare(net);
  EXPECT_EQ(bare.m_nFields, 0u);
}

// The address texts bind the district at address level 2 only.
TEST_F(EbrasolDemoSmallRecordsets, TheAddressTextsBindTheDistrictAtLevelTwo) {
  CDatabNet* net = GetCurDB(4);
  ASSERT_NE(net, nullptr);
  const auto area = Query(demotest::Net, "SELECT NUMAREA, ADDRESS FROM area ORDER BY NUMAREA");
  ASSERT_FALSE(area.empty());
  for (int level : {1, 2, 3}) {
    CENameAdr adr(net, "NameAdr", level);
    EXPECT_EQ(adr.m_nFields, level == 2 ? 4u : 3u) << level;
    adr.m_strSQL = "SELECT NUMAREA, 'ул. Лесная' AS street, ADDRESS" +
                   CString(level == 2 ? ", 'Центр' AS distr" : "") +
                   " FROM area WHERE NUMAREA = " + area[0][0].c_str();
    ASSERT_EQ(adr.OpenNet(adr.m_strSQL, CRecordset::readOnly, "", CRecordset::snapshot), 1) << level;
    ASSERT_FALSE(adr.IsEOF());
    EXPECT_EQ(std::to_string(adr.m_NUMAREA), area[0][0]);
    EXPECT_EQ(std::string(adr.m_street.GetString()), "ул. Лесная");
    EXPECT_EQ(std::string(adr.m_ADDRESS.GetString()), area[0][1]);
    EXPECT_EQ(std::string(adr.m_distr.GetString()), level == 2 ? "Центр" : "");
    adr.Close();
  }
}

// One class loaded into the parallel arrays in code order; a class without values, or an id that
// is no number, gives -1 and empty arrays; the next class replaces the last.
TEST_F(EbrasolDemoSmallRecordsets, TheClassifierLoadsOneClassAtATime) {
  CDatabNet* net = GetCurDB(4);
  ASSERT_NE(net, nullptr);
  CEMetaGlobNam names(net, "MetaGlobNam");
  for (const char* id : {"59", "34"}) {
    ASSERT_EQ(names.Load(id), 1) << id;
    const auto rows =
        Query(demotest::Net, std::string("SELECT ClassValueID, ClassValue FROM MetaGlobNam WHERE "
                                         "ClassID = ") +
                                 id + " ORDER BY ClassValueID");
    ASSERT_EQ(names.m_codes.size(), rows.size()) << id;
    ASSERT_EQ(names.m_names.size(), rows.size()) << id;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(std::to_string(names.m_codes[i]), rows[i][0]) << id;
      EXPECT_EQ(std::string(names.m_names[i].GetString()), rows[i][1]) << id;
    }
  }
  for (const char* id : {"987654", "59 OR 1=1", ""}) {
    EXPECT_EQ(names.Load(id), -1) << id;
    EXPECT_TRUE(names.m_codes.empty()) << id;
    EXPECT_TRUE(names.m_names.empty()) << id;
  }
}

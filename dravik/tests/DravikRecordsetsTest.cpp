// The graph documents' recordsets on the demo town's heat network base: each binds the columns its
// graph kind needs and the base has, and nothing more; unset numbers read as 0 and a person's
// unit without a divisor divides by one.
#include <gtest/gtest.h>

#include "DravikFixture.h"
#include "dravik/Recordsets.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"

namespace {

class DravikDemoRecordsets : public DravikMapTest {
 protected:
  CDatabNet* Net() { return GetCurDB(4); }
  template <class R>
  void Open(R& rs, const CString& sql) {
    ASSERT_EQ(rs.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly), 1) << sql.GetString();
    ASSERT_FALSE(rs.IsEOF()) << sql.GetString();
  }
};

TEST_F(DravikDemoRecordsets, EachBindsTheColumnsOfItsKindAndItsBase) {
  CDatabNet* db = Net();
  ASSERT_NE(db, nullptr);
  const long node = std::stol(Query(demotest::Net, "SELECT Min(NUMNODE) FROM node")[0][0]);
  const double geoh = std::stod(
      Query(demotest::Net, "SELECT GEOHNODE FROM node WHERE NUMNODE=" + std::to_string(node))[0][0]);
  CString nodes;
  nodes.Format(
      "SELECT 5 AS NUMPATH, 1 AS PERSON, 3 AS USEORDER, NULL AS HEAD, NAMENODE, GEOHNODE, 0 AS HKNOWN, "
      "NUMNODE FROM node WHERE NUMNODE=%ld",
      node);
  {
    // Named nothing, as the loaders construct it: seven columns, the node number left 0.
    CRVospPiezomNode rs(db, "");
    EXPECT_FALSE(rs.m_bNumNode);
    EXPECT_EQ(rs.m_nFields, 7u);
    Open(rs, nodes);
    EXPECT_EQ(rs.NUMPATH, 5);
    EXPECT_EQ(rs.USEORDER, 3);
    EXPECT_TRUE(rs.WasNull(&rs.HEAD));
    EXPECT_EQ(rs.HEAD, 0.0f);
    EXPECT_NEAR(rs.GEOHNODE, geoh, 1e-3);
    EXPECT_EQ(rs.NUMNODE, 0);
  }
  {
    // Named after a table that has NUMNODE: eight.
    CRVospPiezomNode rs(db, "node");
    EXPECT_TRUE(rs.m_bNumNode);
    EXPECT_EQ(rs.m_nFields, 8u);
    Open(rs, nodes);
    EXPECT_EQ(rs.NUMNODE, node);
  }

  // A branch of a heat path neither binds nor needs a brand; a cable's reads it.
  const CString branch =
      "SELECT 1 AS PERSON, 5 AS NUMPATH, 2 AS USEORDER, 11 AS FLAGB, -2.5 AS dflow, DIAM, LENGTH";
  const CString site = " FROM site WHERE TFB=1 AND NSITE=1 ORDER BY NBRANCH";
  {
    CRVospPiezomBranch rs(db, "", 1);
    EXPECT_EQ(rs.m_nFields, 7u);
    Open(rs, branch + site);
    EXPECT_EQ(rs.FLAGB, 11);
    EXPECT_EQ(rs.dflow, -2.5);
    EXPECT_GT(rs.DIAM, 0.0f);
  }
  {
    CRVospPiezomBranch rs(db, "", 5);
    EXPECT_EQ(rs.m_nFields, 8u);
    Open(rs, branch + ", 'АСБ-10' AS MARKA" + site);
    EXPECT_EQ(rs.MARKA, CString("АСБ-10"));
  }

  // A profile binds the node's own level only for water and cable networks, the sections' levels
  // for water and gas networks and where the loader asks for them.
  struct Case {
    int system;
    bool levels;
    UINT nodeFields, branchFields;
  };
  for (const Case& c : {Case{1, false, 9, 5}, Case{1, true, 9, 9}, Case{2, false, 10, 9},
                        Case{3, false, 9, 5}, Case{4, false, 9, 9}, Case{5, false, 10, 5}}) {
    SCOPED_TRACE("system " + std::to_string(c.system));
    CRProfileNode n(db, c.system);
    CRProfileBranch b(db, c.system, c.levels);
    EXPECT_EQ(n.m_nFields, c.nodeFields);
    EXPECT_EQ(b.m_nFields, c.branchFields);
  }
  {
    // A trace's use order counts its nodes and sections together and passes 255.
    CRProfileBranch rs(db, 3);
    Open(rs, "SELECT 1 AS PERSON, 300 AS USEORDER, DIAM AS Diam, LENGTH, NULL AS Material" + site);
    EXPECT_EQ(rs.USEORDER, 300);
    EXPECT_TRUE(rs.Material.IsEmpty());
  }
}

// A unit row without divisor or term: shown values are the internal ones.
TEST_F(DravikDemoRecordsets, AUnitWithoutDivisorDividesByOne) {
  CDatabNet* db = Net();
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(
      db->ExecuteSQLNet("INSERT INTO Selmeas (PERSON, TOBJECT, NUMNODE, TYPPAR, SIGNMEAS, CTRCAN, FMEMBER, "
                        "FORM) VALUES (77, 0, 0, 1, 'м', NULL, NULL, '%.2f')"),
      1);
  ASSERT_EQ(
      db->ExecuteSQLNet("INSERT INTO Selmeas (PERSON, TOBJECT, NUMNODE, TYPPAR, SIGNMEAS, CTRCAN, FMEMBER, "
                        "FORM) VALUES (77, 0, 0, 26, 'см', 0.1, 2, '%.0f')"),
      1);
  CPiezomDoc doc;
  doc.m_Req.SYSTEM = 1;
  ASSERT_TRUE(doc.LoadMeasUnits(db, 77, true));
  EXPECT_EQ(doc.m_Meas[0].Sign, CString("м"));
  EXPECT_EQ(doc.m_Meas[0].Factor, 1.0);
  EXPECT_EQ(doc.m_Meas[0].Shift, 0.0);
  EXPECT_EQ(doc.m_Meas[0].Form, CString("%.2f"));
  EXPECT_NEAR(doc.m_Meas[3].Factor, 0.1, 1e-6);
  EXPECT_EQ(doc.m_Meas[3].Shift, 2.0);
  EXPECT_EQ(doc.m_Meas[1].Factor, 1.0);  // no row: the plain unit
}

}  // namespace

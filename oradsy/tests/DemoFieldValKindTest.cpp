// What the table write takes from the field-value list, over the demo town's rows (both engines):
// a value a rule derives with the plain kind 0 (a consumer's load by its mode, the pump group's
// curve from the pump passport, the consumer code of a goods order) is stored by both writers and
// read back, while a value the form only read from the row is not written back over what the row
// holds now, nor a plain value for a column the table lacks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "DemoBasesTest.h"
#include "oradsy/InpPaspDlg.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"

using namespace demotest;

namespace {

class DemoFieldValKind : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
    dlg.m_pDBNet = GetCurDB(CBS_NET);
    dlg.m_pDBCity = GetCurDB(CBS_CITY);
    dlg.m_pDBMeta = GetCurDB(CBS_META);
    dlg.m_nPerson = 7;
  }
  void TearDown() override {
    dlg.FreeLists();
    DemoBasesTest::TearDown();
  }
  void Exec(const CString& sql) { ASSERT_EQ(dlg.m_pDBNet->ExecuteSQLNet(sql), 1) << sql.str(); }
  // The first row's first value of a statement, trimmed on the right.
  CString One(const CString& sql) {
    CRecordNet set(dlg.m_pDBNet, "");
    EXPECT_EQ(set.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly), 1) << sql.str();
    CString v;
    if (set.IsOpen() && !set.IsEOF()) set.GetFieldValueNet(short(0), v);
    if (set.IsOpen()) set.Close();
    return v.TrimRight();
  }
  struct Key {
    const char* field;
    CString value;
    BYTE type;  // 1 text, 2 number
  };
  // The object's row of a table read into the list as the form reads it (an existing object).
  void OpenRow(const char* table, const std::vector<Key>& keys) {
    dlg.FreeLists();
    dlg.m_nTablWrite = 0;
    auto* key = new CTableKey;
    key->m_sTabl = table;
    key->m_nKey = BYTE(keys.size());
    for (size_t j = 0; j < keys.size(); ++j) {
      key->m_asKeyField[j] = keys[j].field;
      key->m_asKeyVal[j] = keys[j].value;
      key->m_abKeyType[j] = keys[j].type;
    }
    dlg.m_listKey.AddTail(key);
    for (const Key& k : keys) dlg.SetFieldRead(table, k.field, k.value);
    ASSERT_EQ(dlg.OpenTabl(table), 1) << table;
    dlg.m_nFormMode = 1;
  }
  CInpPaspDlg dlg;
};

}  // namespace

TEST_F(DemoFieldValKind, RuleValuesOfKindZeroAreWrittenAndReadValuesAreNot) {
  const CString cons = One("SELECT MIN(CODCONS) FROM consumer");
  const CString node = One("SELECT MIN(NUMNODE) FROM pgroup");
  ASSERT_FALSE(cons.IsEmpty());
  ASSERT_FALSE(node.IsEmpty());
  const CString group = One("SELECT MIN(NGROUP) FROM pgroup WHERE NUMNODE=" + node);
  const CString consWhere = "CODCONS='" + cons + "'", groupWhere = "NUMNODE=" + node + " AND NGROUP=" + group;
  Exec(
      "INSERT INTO PASPUMP (NLABEL, LABPUMP, DIAMWH, NUMROLL, QMIN, QMAX, HF, SF, P0, P1, ALF, H0, CodModNQ, "
      "CodModHQ, BET, QN0, QN2, QN4) VALUES (47, 'Проба', 400, 1450, 50, 500, 40, 0.0001, 20, 0.01, 1.5, 40, "
      "0, 0, 2, 1, 2, 3)");
  auto columns = [&](std::vector<std::pair<const char*, const char*>> cols) {
    dlg.m_nColCount = int(cols.size());
    for (size_t i = 0; i < cols.size(); ++i) {
      dlg.m_asColName[i] = cols[i].first;
      dlg.m_asColVal[i] = cols[i].second;
      dlg.m_anColUnit[i] = 0;
    }
  };
  // Twice the passport's impeller: HF x4, QMIN x2.
  auto pumpCurve = [&] {
    dlg.m_fDFact = 800;
    dlg.m_fRFact = 1450;
    dlg.m_fElp = 400;
    return dlg.CalcPumpCurve("47");
  };
  struct Case {
    const char* name;
    const char* table;
    std::vector<Key> keys;
    CString where;
    const char* before;  // the row's values before the form opens
    std::function<bool()> rule;
    const char* field;  // the value the rule derives, and what the row then holds
    double stored;
    const char* other;  // a field the form only read, changed in the row meanwhile
  };
  const std::vector<Case> cases = {
      {"no heating load by mode 0",
       "CONSUMER",
       {{"CODCONS", cons, 1}},
       consWhere,
       "LOADH=5, NAMCONS='прежний'",
       [&] {
         columns({{"MODEHEAT", "0"}});
         return dlg.CalcLoadsMode("CONSUMER") != 0;
       },
       "LOADH",
       0,
       "NAMCONS"},
      {"the heating load of mode 2 is the greatest",
       "CONSUMER",
       {{"CODCONS", cons, 1}},
       consWhere,
       "LOADH=5, NAMCONS='прежний'",
       [&] {
         columns({{"MODEHEAT", "2"}, {"QHMAX", "12.5"}});
         return dlg.CalcLoadsMode("CONSUMER") != 0;
       },
       "LOADH",
       12.5,
       "NAMCONS"},
      {"the pump group's curve from the passport",
       "PGROUP",
       {{"NUMNODE", node, 2}, {"NGROUP", group, 2}},
       groupWhere,
       "HF=1, QMIN=1, LABMOTOR='прежний'",
       pumpCurve,
       "HF",
       160,
       "LABMOTOR"},
      {"the pump group's least flow",
       "PGROUP",
       {{"NUMNODE", node, 2}, {"NGROUP", group, 2}},
       groupWhere,
       "HF=1, QMIN=1, LABMOTOR='прежний'",
       pumpCurve,
       "QMIN",
       100,
       "LABMOTOR"},
  };
  // The core's write (bound values) and the rules' text statement.
  for (const bool text : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (text ? " (text statement)" : ""));
      Exec(CString("UPDATE ") + c.table + " SET " + c.before + " WHERE " + c.where);
      OpenRow(c.table, c.keys);
      ASSERT_TRUE(c.rule());
      EXPECT_EQ(dlg.GetFieldValKind(c.table, c.field), 0);
      EXPECT_FALSE(dlg.IsFieldValRead(c.table, c.field));
      EXPECT_TRUE(dlg.IsFieldValRead(c.table, c.other));
      // Another user changes a value the form only read.
      Exec(CString("UPDATE ") + c.table + " SET " + c.other + "='другой' WHERE " + c.where);
      CString sql;
      if (text) {
        ASSERT_EQ(dlg.WrTabl(CString(c.table)), 1);
        sql = dlg.m_strSql;
        Exec(sql);
      } else {
        ASSERT_EQ(dlg.AddTablWrite(c.table, 0), 1);
        ASSERT_EQ(dlg.WrTabl(0), 1);
        sql = dlg.m_sTablSql;
      }
      EXPECT_EQ(sql.Find(CString(" ") + c.other), -1) << sql.str();
      // The curve's QN values are for a base whose PGROUP has them: the demo's has not.
      EXPECT_EQ(sql.Find("QN0"), -1) << sql.str();
      EXPECT_NEAR(std::atof(One(CString("SELECT ") + c.field + " FROM " + c.table + " WHERE " + c.where)),
                  c.stored, 1e-3);
      EXPECT_EQ(One(CString("SELECT ") + c.other + " FROM " + c.table + " WHERE " + c.where), "другой");
    }
  }
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// The list's entries: a rule's value clears the read mark, the core's read keeps the rule's value,
// and an absent field counts as read (nothing to write).
TEST_F(DemoFieldValKind, TheReadMarkFollowsWhoPutTheValue) {
  const CString cons = One("SELECT MIN(CODCONS) FROM consumer");
  ASSERT_FALSE(cons.IsEmpty());
  Exec("UPDATE consumer SET LOADHW=3, LOADV=4 WHERE CODCONS='" + cons + "'");
  OpenRow("CONSUMER", {{"CODCONS", cons, 1}});
  // A rule's value put after the row was read stays when the row is read again.
  dlg.SetFieldVal("consumer", "LOADHW", "7", 0);
  ASSERT_EQ(dlg.OpenTabl("CONSUMER"), 1);
  EXPECT_EQ(dlg.GetFieldVal("CONSUMER", "LOADHW"), "7");
  EXPECT_FALSE(dlg.IsFieldValRead("CONSUMER", "LOADHW"));
  EXPECT_EQ(std::atof(dlg.GetFieldVal("CONSUMER", "LOADV")), 4);
  EXPECT_TRUE(dlg.IsFieldValRead("CONSUMER", "LOADV"));
  EXPECT_TRUE(dlg.IsFieldValRead("CONSUMER", "NOSUCHFIELD"));
  dlg.SetFieldVal("CONSUMER", "LOADV", "", 2);
  EXPECT_FALSE(dlg.IsFieldValRead("CONSUMER", "LOADV"));
  dlg.SetFieldRead("CONSUMER", "LOADV", "4");
  EXPECT_TRUE(dlg.IsFieldValRead("CONSUMER", "LOADV"));
  EXPECT_EQ(dlg.GetFieldValKind("CONSUMER", "LOADV"), 0);
}

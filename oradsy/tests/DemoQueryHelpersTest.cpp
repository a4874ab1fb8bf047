// The form's query helpers over the demo town, on both engines: the consumer query the rules read
// column by column, the one-value counts and texts, the name check and the input forms of an
// object kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DemoBasesTest.h"
#include "DemoForms.h"
#include "DemoSqlite.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Recordsets.h"
#include "semvolt/CurBases.h"

using namespace demotest;

namespace {

class DemoQueryHelpers : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
    dlg.m_pDBNet = GetCurDB(CBS_NET);
    dlg.m_pDBCity = GetCurDB(CBS_CITY);
  }
  std::vector<std::vector<std::string>> Net(const std::string& sql) { return Sql(File("network.mdb"), sql); }
  void Exec(int base, const CString& sql) { ASSERT_EQ(GetCurDB(base)->ExecuteSQLNet(sql), 1) << sql.str(); }
  // The rows of the open query recordset: the value of one column each.
  std::vector<std::string> Column(const char* column) {
    std::vector<std::string> out;
    for (; !dlg.m_pRecQuery->IsEOF(); dlg.m_pRecQuery->MoveNext()) {
      CString v;
      dlg.m_pRecQuery->FindValue(column, &v);
      out.push_back(v.TrimRight().str());
    }
    return out;
  }
  CInpPaspDlg dlg;
};

}  // namespace

// The consumer query of a consumer's key pair reads the consumers of the object's node; the
// consumer's node and another consumer there are found (a code with an apostrophe), a lone
// consumer finds itself, and one without a node is found without a second query.
TEST_F(DemoQueryHelpers, TheConsumersOfANodeAndAnotherConsumerThere) {
  const auto lone =
      Net("SELECT CODCONS, NUMNODE FROM consumer WHERE NUMNODE IN "
          "(SELECT NUMNODE FROM consumer GROUP BY NUMNODE HAVING Count(*)=1) ORDER BY CODCONS");
  ASSERT_GE(lone.size(), 2u);
  // A second consumer at the first one's node.
  Exec(CBS_NET, ("INSERT INTO consumer (CODCONS, NUMNODE) VALUES ('O''Neil', " + lone[0][1] + ")").c_str());
  dlg.m_sKeyField1 = "CODCONS";
  dlg.m_sKeyVal1 = lone[0][0].c_str();
  dlg.m_sNodeNum = lone[0][1].c_str();
  ASSERT_TRUE(dlg.ReadConsQuery("  consumer "));
  auto read = Column("[CODCONS]");
  std::sort(read.begin(), read.end());
  std::vector<std::string> want{lone[0][0], "O'Neil"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(read, want);

  // Any other key pair filters by itself.
  dlg.m_sKeyField1 = "NUMNODE";
  dlg.m_sKeyVal1 = lone[1][1].c_str();
  ASSERT_TRUE(dlg.ReadConsQuery("consumer"));
  EXPECT_EQ(Column("[CODCONS]"), std::vector<std::string>{lone[1][0]});

  dlg.m_sCodCons = "O'Neil";
  ASSERT_TRUE(dlg.ReadConsNode());
  EXPECT_EQ(dlg.m_strConsNode, lone[0][1].c_str());
  EXPECT_EQ(dlg.m_asPumpText[4], lone[0][0].c_str());
  EXPECT_TRUE(dlg.m_bConsChanged);

  dlg.m_sCodCons = lone[1][0].c_str();
  dlg.m_strConsNode.Empty();
  ASSERT_TRUE(dlg.ReadConsNode());
  EXPECT_EQ(dlg.m_strConsNode, lone[1][1].c_str());
  EXPECT_EQ(dlg.m_asPumpText[4], lone[1][0].c_str());

  Exec(CBS_NET, "INSERT INTO consumer (CODCONS) VALUES ('Д''Арк')");
  dlg.m_sCodCons = "Д'Арк";
  dlg.m_strConsNode.Empty();
  dlg.m_bConsChanged = 0;
  dlg.m_asPumpText[4] = "before";
  ASSERT_TRUE(dlg.ReadConsNode());
  ASSERT_NE(dlg.m_pRecQuery, nullptr);
  EXPECT_FALSE(dlg.m_pRecQuery->IsEOF());
  EXPECT_TRUE(dlg.m_strConsNode.IsEmpty());
  EXPECT_FALSE(dlg.m_bConsChanged);
  EXPECT_EQ(dlg.m_asPumpText[4], "before");
}

// An open query is requeried with the next call's filter and keeps its own query; a new one is
// made once it is let go; a source the base lacks opens nothing.
TEST_F(DemoQueryHelpers, AnOpenQueryIsRequeriedAndKeepsItsQuery) {
  const auto nodes = Net("SELECT NUMNODE, NAMENODE FROM node ORDER BY NUMNODE");
  ASSERT_GE(nodes.size(), 2u);
  ASSERT_TRUE(dlg.OpenQueryUni("node", ("NUMNODE=" + nodes[0][0]).c_str(), ""));
  EXPECT_EQ(Column("[NUMNODE]"), std::vector<std::string>{nodes[0][0]});
  ASSERT_TRUE(dlg.OpenQueryUni("consumer", ("NUMNODE=" + nodes[1][0]).c_str(), ""));
  EXPECT_EQ(dlg.m_pRecQuery->FindField("[NAMENODE]"), 1);
  EXPECT_EQ(Column("[NUMNODE]"), std::vector<std::string>{nodes[1][0]});

  dlg.FreeQuery();
  ASSERT_TRUE(dlg.OpenQueryUni1("consumer"));
  EXPECT_EQ(dlg.m_pRecQuery->FindField("[CODCONS]"), 1);
  EXPECT_EQ(Column("[CODCONS]").size(), Net("SELECT Count(*) FROM consumer").size()
                                            ? std::stoul(Net("SELECT Count(*) FROM consumer")[0][0])
                                            : 0);
  m_boxes->Clear();
  EXPECT_FALSE(dlg.OpenQueryUni1("no_such_table"));
  EXPECT_EQ(dlg.m_pRecQuery, nullptr);
  m_boxes->Clear();
}

// The name source of the level's document is read, and the name check looks for its NAME column:
// a source without one says so; a source with one reads the object's name.
TEST_F(DemoQueryHelpers, TheNameCheckReadsTheDocumentsSourceAndSaysWhenItHasNoName) {
  Exec(CBS_CITY, "INSERT INTO descrdoc (CODDOC, QUERYDATA) VALUES (9901, 'listname')");
  Exec(CBS_CITY, "INSERT INTO descrdoc (CODDOC, QUERYDATA) VALUES (9902, 'node')");
  const auto names =
      Sql(File("townnames.mdb"), "SELECT NUMNAME, NAME FROM listname WHERE NAME IS NOT NULL ORDER BY NUMNAME");
  ASSERT_FALSE(names.empty());
  dlg.m_nFormMode = 1;
  dlg.m_nLevel = 1;
  dlg.m_nSpecWhat = 9901;
  dlg.m_sRowWhere = ("NUMNAME=" + names[0][0]).c_str();
  EXPECT_TRUE(dlg.CheckName());  // the name flag is not set: nothing is read
  EXPECT_TRUE(dlg.m_sNameSource.IsEmpty());
  dlg.m_abEntry[CInpPaspDlg::kEntryName] = 1;
  EXPECT_TRUE(dlg.CheckName());
  EXPECT_EQ(dlg.m_abEntry[CInpPaspDlg::kEntryName], 0);
  EXPECT_EQ(dlg.m_sNameSource, "listname");
  EXPECT_EQ(dlg.m_sNameRead, names[0][1].c_str());
  EXPECT_EQ(m_boxes->Count(), 0u);

  dlg.m_nFormMode = 3;
  dlg.m_nSpecWhat = 9902;
  EXPECT_TRUE(dlg.CheckName());
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "node отсутствует NAME");
  m_boxes->Clear();
}

// ORDOP counts the order-goods code given; the code is a number, and a text that is none (one
// that would change the statement) counts nothing.
TEST_F(DemoQueryHelpers, OrderOperationsOfAnOrderGoodsCode) {
  // The demo's goods 41 has three operations, 42 none; 7 gets one here.
  Exec(CBS_NET, "INSERT INTO ORDOP (CODTGO, CODORDBOULE, CODORDOP, CODOP) VALUES (7, 0, 1, 2)");
  for (auto [code, has] : std::vector<std::pair<const char*, bool>>{
           {"41", true}, {"7", true}, {" 7 ", true}, {"42", false}, {"8", false}, {"8 OR 1=1", false}, {"O'Neil", false}}) {
    dlg.m_asRuleText[CInpPaspDlg::kRuleCodTgo] = code;
    EXPECT_EQ(dlg.CountOrdop(), has ? TRUE : FALSE) << code;
  }
}

// The input forms of an object kind: nodes by technology code in program order, at most five; an
// object kind without a form ends the dialog after message 4266.
TEST_F(DemoQueryHelpers, TheInputFormsOfAnObjectKindAtMostFive) {
  for (int p = 60; p < 66; ++p) {
    CString sql;
    sql.Format(
        "INSERT INTO FORMINP (CODPROGRAM, NAMEINP, VIDOBJ, CODTECH, TYPINP) VALUES (%d, 'Форма %d', 3, 7, "
        "%d)",
        p, p, p - 59);
    Exec(CBS_CITY, sql);
  }
  Exec(CBS_CITY,
       "INSERT INTO FORMINP (CODPROGRAM, NAMEINP, VIDOBJ, CODTECH, TYPINP) VALUES (59, 'Другая', 3, 8, 1)");
  EXPECT_EQ(dlg.LoadFormInpKind(3, 7), 5);
  EXPECT_EQ(dlg.m_asInpKind[0], "Форма 60");
  EXPECT_EQ(dlg.m_abInpKind[4], 64);
  EXPECT_EQ(dlg.m_anInpKindAll, std::vector<BYTE>({60, 61, 62, 63, 64, 65}));  // all, for the row test
  EXPECT_EQ(dlg.m_nTypInp, 5);

  EXPECT_EQ(dlg.LoadFormInpKind(3, 9), -1);
  EXPECT_EQ(dlg.m_nModalResult, IDCANCEL);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "Для этого объекта нет формы ввода.");
  m_boxes->Clear();
}

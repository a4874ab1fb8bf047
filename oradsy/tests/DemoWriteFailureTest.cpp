// A passport write that fails, on both engines: a commit the base refuses, an object deleted by
// another user while its form was open, a Cancel after a failed write and a second finishing after
// one. Nothing of a failed write stays in the bases, the connection leaves its transaction, and the
// form keeps what the user entered for the next attempt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "CommitRefusal.h"
#include "DemoAddressBases.h"
#include "DemoBasesTest.h"
#include "DemoFormBases.h"
#include "DemoForms.h"
#include "DemoSqlite.h"
#include "FormActGuard.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"

using namespace demotest;
using ulm::testing::Click;
using ulm::testing::WhenShown;

namespace {

class DemoWriteFailureTest : public DemoBasesTest {
 protected:
  void Prepare(CInpPaspDlg& dlg, int program, const std::string& node) {
    SetFormBases(dlg);
    dlg.m_nCodProgram = static_cast<BYTE>(program);
    dlg.m_sTabl = "node";
    dlg.m_asKeyField[0] = "NUMNODE";
    dlg.m_asKeyVal[0] = node.c_str();
    dlg.m_nKeys = node.empty() ? 0 : 1;
    dlg.m_asKeyIn[0] = node.c_str();
  }
  std::vector<std::vector<std::string>> Net(const std::string& sql) { return Sql(File("network.mdb"), sql); }
  std::string One(const std::string& sql) {
    const auto rows = Net(sql);
    return rows.empty() || rows[0].empty() ? std::string("(none)") : rows[0][0];
  }
  // A chamber of the demo without a fixed pressure, with its name.
  std::vector<std::string> Chamber() {
    auto rows = Net(
        "SELECT NUMNODE, NAMENODE FROM node WHERE TYPENODE=3 AND NUMNODE NOT IN (SELECT NUMNODE FROM fixnode) "
        "ORDER BY NUMNODE");
    EXPECT_FALSE(rows.empty());
    return rows.empty() ? std::vector<std::string>{"", ""} : rows[0];
  }
  static void Retype(CInpPaspDlg& dlg, int col, const char* text) {
    CWnd* edit = dlg.GetDlgItem(dlg.ColCtrlId(col));
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
    ulm::testing::TypeText(edit->m_hWnd, text);
  }
  static void Finish(CInpPaspDlg& dlg) { Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd); }
  static void Cancel(CInpPaspDlg& dlg) {
    if (StillOpen(dlg)) Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  }
  // The boxes shown since the last call, their texts joined; the record is emptied.
  std::string TakeBoxes() {
    std::string all;
    for (const auto& box : m_boxes->Boxes()) all += std::string(box.text) + "|";
    m_boxes->Clear();
    return all;
  }
  int MetaTableId(const char* table) {
    const auto rows = Sql(File("main.mdb"), "SELECT Table_ID FROM MetaTable WHERE NUMREG=" +
                                                std::to_string(GetCurBaseNum()) + " AND TableName='" + table + "'");
    return rows.empty() ? 0 : std::atoi(rows[0][0].c_str());
  }
};

}  // namespace

// A commit the base refuses fails the write like a refused statement: nothing is written, the
// network connection leaves its transaction, the user reads that the passport is not written (no
// database text), and the form stays open with the values entered; finished again once the base
// commits, it writes them.
TEST_F(DemoWriteFailureTest, ARefusedCommitIsRolledBackAndTheFormWritesItsValuesNextTime) {
  Open();
  const auto ch = Chamber();
  RefuseCommits(File("network.mdb"), "node");
  CDatabNet* net = GetCurDB(CBS_NET);
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, ch[0]);
  bool stayed = false, inTransaction = true;
  std::string boxes, afterFailure, heldName;
  WhenShown(dlg, [&] {
    Retype(dlg, 1, "Камера после отказа");
    Retype(dlg, 3, "300");
    Finish(dlg);
    stayed = StillOpen(dlg);
    inTransaction = net->IsInTransaction() != FALSE;
    boxes = TakeBoxes();
    afterFailure = One("SELECT NAMENODE FROM node WHERE NUMNODE=" + ch[0]) + "/" +
                   One("SELECT COUNT(*) FROM fixnode WHERE NUMNODE=" + ch[0]);
    heldName = std::string(dlg.GetFieldVal("NODE", "NAMENODE"));
    AllowCommits(File("network.mdb"));
    if (stayed) Finish(dlg);
    Cancel(dlg);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDOK);
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(inTransaction);
  EXPECT_EQ(boxes, "Паспорт не записан: ничего не изменено.|");
  EXPECT_EQ(afterFailure, ch[1] + "/0");
  EXPECT_EQ(heldName, "Камера после отказа");
  EXPECT_EQ(One("SELECT NAMENODE FROM node WHERE NUMNODE=" + ch[0]), "Камера после отказа");
  EXPECT_DOUBLE_EQ(std::atof(One("SELECT FIXPRESS FROM fixnode WHERE NUMNODE=" + ch[0]).c_str()), 3.0);
  EXPECT_EQ(dlg.m_bWritten, 1);
  EXPECT_FALSE(net->IsInTransaction());
  dlg.FreeLists();
}

// A chamber deleted by another user while its form was open: the update of its row changes no
// row, so the write fails whole (no fixed pressure of a node that is not there) and says why.
TEST_F(DemoWriteFailureTest, AnObjectDeletedMeanwhileIsNotWrittenAndLeavesNoOrphanRow) {
  Open();
  const auto ch = Chamber();
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, ch[0]);
  bool stayed = false;
  std::string boxes;
  WhenShown(dlg, [&] {
    Exec(File("network.mdb"), "DELETE FROM node WHERE NUMNODE=" + ch[0]);
    Retype(dlg, 1, "Удалённая камера");
    Retype(dlg, 3, "300");
    Finish(dlg);
    stayed = StillOpen(dlg);
    boxes = TakeBoxes();
    Cancel(dlg);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
  EXPECT_TRUE(stayed);
  EXPECT_NE(boxes.find("больше нет"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("Паспорт не записан"), std::string::npos) << boxes;
  EXPECT_EQ(One("SELECT COUNT(*) FROM node WHERE NUMNODE=" + ch[0]), "0");
  EXPECT_EQ(One("SELECT COUNT(*) FROM fixnode WHERE NUMNODE=" + ch[0]), "0");
  EXPECT_EQ(dlg.m_bWritten, 0);
  dlg.FreeLists();
}

// A new node over two levels of one table: its write at the last level fails, and Cancel then
// writes nothing: the user abandoned the object (the write list went with the failed write).
TEST_F(DemoWriteFailureTest, CancelAfterAFailedWriteWritesNothing) {
  Open();
  CDatabNet* city = GetCurDB(CBS_CITY);
  const std::string nodeId = std::to_string(MetaTableId("node"));
  for (const std::string& sql :
       {std::string("INSERT INTO FORMINP (CODPROGRAM, TYPINP) VALUES (53, 1)"),
        "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, MAYWRITE, TABLE_ID) VALUES (53, 1, 0, " + nodeId + ")",
        "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, MAYWRITE, TABLE_ID) VALUES (53, 2, 0, " + nodeId + ")",
        std::string("INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, TYPFORM) VALUES (53, 1, 1, "
                    "201, 1)"),
        std::string("INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, TYPFORM) VALUES (53, 2, 1, "
                    "202, 1)")})
    ASSERT_EQ(city->ExecuteSQLNet(sql.c_str()), 1) << sql;
  const std::string next = std::to_string(std::atol(One("SELECT MAX(NUMNODE) FROM node").c_str()) + 1);
  RefuseCommits(File("network.mdb"), "node");
  CInpPaspDlg dlg;
  Prepare(dlg, 53, "");
  std::vector<std::string> seen;
  bool stayed = false;
  std::string boxes;
  std::function<void()> act = [&] {
    seen.push_back(std::to_string(dlg.m_nLevel) + "." + std::to_string(dlg.m_nSubLevel));
    if (seen.size() == 1) {
      Retype(dlg, 0, "Брошенный узел");
      WhenShown(dlg, act);
      Finish(dlg);
      return;
    }
    Retype(dlg, 0, "77.7");
    Finish(dlg);
    stayed = StillOpen(dlg);
    boxes = TakeBoxes();
    AllowCommits(File("network.mdb"));
    Cancel(dlg);
  };
  WhenShown(dlg, act);
  RunPassportForm(dlg);
  EXPECT_EQ(seen, (std::vector<std::string>{"1.1", "2.1"}));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(boxes, "Паспорт не записан: ничего не изменено.|");
  EXPECT_EQ(One("SELECT COUNT(*) FROM node WHERE NUMNODE=" + next), "0");
  EXPECT_EQ(One("SELECT COUNT(*) FROM node WHERE NAMENODE='Брошенный узел'"), "0");
  dlg.FreeLists();
}

// An address entered with the object whose first write fails: finishing again writes the new
// address's rows with the object, and the object's NUMAREA names that address.
TEST_F(DemoWriteFailureTest, TheAddressRowsWaitForTheNextAttemptAfterAFailedWrite) {
  MakeAddressBases(town);
  Open();
  const auto ch = Chamber();
  const std::string names = File("townnames.mdb");
  const std::string refusal = RefuseWrites(File("network.mdb"), "fixnode", "INSERT");
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, ch[0]);
  std::string boxes;
  bool stayed = false;
  WhenShown(dlg, [&] {
    // What the address level leaves when a new address "40" of street 101 was entered: the rows
    // to write and the number the dialog saw free.
    CStringArray& a = dlg.m_arSubAreaList;
    a.RemoveAll();
    for (const std::string& v : {std::string("101"), std::string("40"), std::string("0"), std::string("4"),
                                 std::to_string(GetCurBaseNum()), std::string("1")})
      a.Add(v.c_str());
    dlg.m_areaStat.m_pAddrArray = &a;
    dlg.m_areaStat.m_bAddArea = 1;
    dlg.m_areaStat.m_bAddUse = 1;
    dlg.m_bAddrWrite = 1;
    dlg.SetFieldVal("NODE", "NUMAREA", "4", 2);
    Retype(dlg, 3, "300");
    Finish(dlg);
    stayed = StillOpen(dlg);
    boxes = TakeBoxes();
    AllowWrites(File("network.mdb"), "fixnode");
    if (stayed) Finish(dlg);
    Cancel(dlg);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDOK);
  EXPECT_TRUE(stayed);
  EXPECT_NE(boxes.find("Адрес объекта снят"), std::string::npos) << boxes;
  EXPECT_EQ(TakeBoxes(), "");
  const auto area = Sql(names, "SELECT NUMAREA FROM area WHERE ADDRESS='40'");
  ASSERT_EQ(area.size(), 1u);
  EXPECT_EQ(One("SELECT NUMAREA FROM node WHERE NUMNODE=" + ch[0]), area[0][0]);
  EXPECT_EQ(Sql(names, "SELECT COUNT(*) FROM useadr WHERE NUMAREA=" + area[0][0])[0][0], "1");
  EXPECT_DOUBLE_EQ(std::atof(One("SELECT FIXPRESS FROM fixnode WHERE NUMNODE=" + ch[0]).c_str()), 3.0);
  EXPECT_EQ(dlg.m_bAddrWrite, 0);
  (void)refusal;
  dlg.FreeLists();
}

namespace {

long WriteAddressUse(CAreaStat& state) {
  return state.m_pDBNames->ExecuteSQLNet("INSERT INTO useadr (NUMAREA, NUMREG, TYPADR) VALUES (9001, 12, 1)") == 1
             ? 9001
             : 0;
}

}  // namespace

// The address base refuses its commit after the object's tables are committed: the object stays
// written with address number 0 (as when its address rows could not be written at all), the user
// reads that the address is not written and nothing claims the passport is not, and the object's
// recalculation runs.
TEST_F(DemoWriteFailureTest, AnAddressCommitRefusedAfterTheObjectLeavesTheObjectWrittenWithoutAddress) {
  Open();
  const auto ch = Chamber();
  RefuseCommits(File("townnames.mdb"), "useadr");
  CAreaStat::s_pWrAddresAfter = &WriteAddressUse;
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, ch[0]);
  WhenShown(dlg, [&] {
    dlg.m_bAddrWrite = 1;
    Retype(dlg, 3, "300");
    Finish(dlg);
    Cancel(dlg);
  });
  const int result = RunPassportForm(dlg);
  CAreaStat::s_pWrAddresAfter = nullptr;
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(TakeBoxes(), "Адрес объекта не записан: номер адреса объекта сброшен.|");
  EXPECT_EQ(One("SELECT NUMAREA FROM node WHERE NUMNODE=" + ch[0]), "0");
  EXPECT_DOUBLE_EQ(std::atof(One("SELECT FIXPRESS FROM fixnode WHERE NUMNODE=" + ch[0]).c_str()), 3.0);
  EXPECT_EQ(Sql(File("townnames.mdb"), "SELECT COUNT(*) FROM useadr WHERE NUMAREA=9001")[0][0], "0");
  EXPECT_EQ(dlg.m_bWritten, 1);
  EXPECT_FALSE(GetCurDB(1)->IsInTransaction());
  dlg.FreeLists();
}

// The server drops the network connection as the write commits (the commit's own check ends its
// session): the write fails as a refused one does, the rollback that cannot reach the server does
// not throw out of the form, and the connection is out of its transaction.
TEST_F(DemoWriteFailureTest, AConnectionLostAtTheCommitFailsTheWriteAndLeavesTheForm) {
  const std::string schema = ServerSchemaOf(File("network.mdb"));
  if (schema.empty()) GTEST_SKIP() << "a base on a file has no connection to lose";
  Open();
  const auto ch = Chamber();
  Exec(File("network.mdb"),
       "CREATE FUNCTION ulm_lose_connection() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM "
       "pg_terminate_backend(pg_backend_pid()); RETURN NULL; END $$; "
       "CREATE CONSTRAINT TRIGGER ulm_lose_connection AFTER UPDATE ON node DEFERRABLE INITIALLY DEFERRED "
       "FOR EACH ROW EXECUTE FUNCTION ulm_lose_connection()");
  CDatabNet* net = GetCurDB(CBS_NET);
  CInpPaspDlg dlg;
  Prepare(dlg, demo::kChamberForm, ch[0]);
  bool stayed = false, inTransaction = true;
  std::string boxes;
  WhenShown(dlg, [&] {
    Retype(dlg, 1, "Камера без связи");
    Finish(dlg);
    stayed = StillOpen(dlg);
    inTransaction = net->IsInTransaction() != FALSE;
    boxes = TakeBoxes();
    Cancel(dlg);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(inTransaction);
  EXPECT_EQ(boxes, "Паспорт не записан: ничего не изменено.|");
  EXPECT_EQ(One("SELECT NAMENODE FROM node WHERE NUMNODE=" + ch[0]), ch[1]);
  EXPECT_EQ(dlg.m_bWritten, 0);
  m_boxes->Clear();
  dlg.FreeLists();
}

// The labels of a renamed name are written after the object's commit, in a transaction of their own
// on the graphics base: a commit refused there leaves every label as it was, says so, and leaves
// that base out of its transaction.
TEST_F(DemoWriteFailureTest, ALabelCommitRefusedKeepsTheLabelsAndEndsTheirTransaction) {
  const std::string graphics = File("graphics.mdb");
  Exec(graphics, "INSERT INTO grafnam (VIDOBJ, NUMSCRIPT, NUM, NFIRST, NLAST) VALUES (2, 99002, 1, 8, 13)");
  Open();
  RefuseCommits(graphics, "grafnam");
  CDatabNet* db = GetCurDB(CBS_SCR);
  ASSERT_NE(db, nullptr);
  CInpPaspDlg dlg;
  SetFormBases(dlg);
  dlg.QueueLabelSql(db, "UPDATE grafnam SET NLAST=15 WHERE VIDOBJ=2 AND NUMSCRIPT=99002");
  EXPECT_FALSE(dlg.RunLabelSql());
  EXPECT_EQ(TakeBoxes(), "Надписи названия на карте не изменены: их запись не удалась.|");
  EXPECT_FALSE(db->IsInTransaction());
  EXPECT_TRUE(dlg.m_labelSql.empty());
  EXPECT_EQ(Sql(graphics, "SELECT NLAST FROM grafnam WHERE NUMSCRIPT=99002")[0][0], "13");
  dlg.FreeLists();
}

// Labels and the edges of a calculation base the object's base does not reach, queued for after the
// object's commit, are one transaction on files: the edges' table is joined into the graphics
// base's transaction (run on its connection), one commit over both files, so a commit the
// calculation base refuses keeps the labels too. A server gives each base a transaction of its own,
// committed one after the other: there both are written (the refusal of a commit on the server's
// calculation schema is not made here: its trigger does not find its table there).
TEST_F(DemoWriteFailureTest, LabelsAndCalculationEdgesAfterTheCommitAreOneTransaction) {
  const std::string graphics = File("graphics.mdb"), calc = File("calc.mdb");
  const bool onServer = !ServerSchemaOf(calc).empty();
  Exec(graphics, "INSERT INTO grafnam (VIDOBJ, NUMSCRIPT, NUM, NFIRST, NLAST) VALUES (2, 99003, 1, 8, 13)");
  Exec(calc, "INSERT INTO ledge (NBRANCH, FLAGB, RES) VALUES (99003, 1, 1)");
  const std::string where = " WHERE NBRANCH=99003 AND FLAGB=1";
  const double oldRes = 1, newRes = 8.5;
  Open();
  CDatabNet* scr = GetCurDB(CBS_SCR);
  CDatabNet* cb = GetCurDB(CBS_CALC);
  ASSERT_NE(scr, nullptr);
  ASSERT_NE(cb, nullptr);
  ASSERT_NE(scr, cb);
  for (const bool refuse : {true, false}) {
    SCOPED_TRACE(refuse);
    if (refuse && onServer) continue;
    // The first run makes the refusal's tables, which stay for the second.
    if (refuse) RefuseCommits(calc, "ledge", {"UPDATE"});
    CInpPaspDlg dlg;
    SetFormBases(dlg);
    dlg.QueueLabelSql(scr, "UPDATE grafnam SET NLAST=15 WHERE VIDOBJ=2 AND NUMSCRIPT=99003");
    CString set;
    set.Format("UPDATE ledge SET RES=%.9g", newRes);
    dlg.QueueLabelSql(cb, set + where.c_str());
    // The refusal's own tables named too, so that on files they are joined with the edges' table
    // and the refusal comes with the one commit, after every statement ran.
    if (!onServer) {
      dlg.QueueLabelSql(cb, "DELETE FROM ulm_commit_child WHERE id < 0");
      dlg.QueueLabelSql(cb, "DELETE FROM ulm_commit_parent WHERE id < 0");
    }
    EXPECT_EQ(dlg.RunLabelSql(), !refuse);
    if (refuse) AllowCommits(calc);
    EXPECT_EQ(TakeBoxes(), refuse ? "Надписи названия на карте не изменены: их запись не удалась.|" : "");
    EXPECT_FALSE(scr->IsInTransaction());
    EXPECT_FALSE(cb->IsInTransaction());
    EXPECT_EQ(Sql(graphics, "SELECT NLAST FROM grafnam WHERE NUMSCRIPT=99003")[0][0], refuse ? "13" : "15");
    EXPECT_NEAR(std::atof(Sql(calc, "SELECT RES FROM ledge" + where)[0][0].c_str()), refuse ? oldRes : newRes,
                1e-6);
    dlg.FreeLists();
  }
}

// A site's local resistances written in a transaction of their own: a commit the base refuses
// fails the write without an exception, leaves the connection out of its transaction and the
// site's rows as they were.
TEST_F(DemoWriteFailureTest, ARefusedCommitOfASitesResistancesKeepsItsRows) {
  const auto site = Net("SELECT NBRANCH, TFB FROM site ORDER BY NBRANCH, TFB");
  ASSERT_FALSE(site.empty());
  const std::string rows = "SELECT COUNT(*) FROM SITELR WHERE NBRANCH=" + site[0][0];
  const std::string before = One(rows);
  Open();
  RefuseCommits(File("network.mdb"), "sitelr");
  CInpPaspDlg dlg;
  SetFormBases(dlg);
  dlg.m_nSystem = 1;
  dlg.m_nFormMode = 1;
  AddNumberKey(dlg, "SITE", {"NBRANCH", "TFB"}, {site[0][0].c_str(), site[0][1].c_str()});
  dlg.m_anLocRes1.Add(2);
  dlg.m_anLocRes2.Add(1);
  bool written = true;
  EXPECT_NO_THROW(written = dlg.WrSiteLR());
  EXPECT_FALSE(written);
  EXPECT_FALSE(dlg.m_pDBNet->IsInTransaction());
  AllowCommits(File("network.mdb"));
  EXPECT_EQ(One(rows), before);
  m_boxes->Clear();
  dlg.FreeLists();
}

// A deletion whose commit the base refuses fails without an exception, leaves the connection out of
// its transaction and keeps the object's rows.
TEST_F(DemoWriteFailureTest, ADeletionWhoseCommitIsRefusedKeepsTheRows) {
  const auto site = Net("SELECT NBRANCH, TFB, NSITE FROM site ORDER BY NBRANCH, TFB, NSITE");
  ASSERT_FALSE(site.empty());
  const std::string rows = "SELECT COUNT(*) FROM site WHERE NBRANCH=" + site[0][0];
  const std::string before = One(rows);
  Open();
  RefuseCommits(File("network.mdb"), "site", {"DELETE"});
  CInpPaspDlg dlg;
  SetFormBases(dlg);
  dlg.m_nSystem = 1;
  dlg.m_nTypInp = 2;
  AddNumberKey(dlg, "SITE", {"NBRANCH", "TFB", "NSITE"},
               {site[0][0].c_str(), site[0][1].c_str(), site[0][2].c_str()});
  int deleted = TRUE;
  EXPECT_NO_THROW(deleted = dlg.DelObject("SITE"));
  EXPECT_EQ(deleted, FALSE);
  EXPECT_FALSE(dlg.m_pDBNet->IsInTransaction());
  AllowCommits(File("network.mdb"));
  EXPECT_EQ(One(rows), before);
  m_boxes->Clear();
  dlg.FreeLists();
}

// The hourly load graph on the demo town's network base (files and server), called as the passport
// form calls it: the stored graph shown times its mean, values typed and normalised, zeros refused,
// Enter keeping the dialog, and the 24 hours written, added where missing, in one transaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CommitRefusal.h"
#include "DemoCurBases.h"
#include "ivrendal/Ivrendal.h"
#include "ivrendal/Resource.h"
#include "kulvent/GridCtrl.h"
#include "semvolt/DatabNet.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

namespace {

// The network base of the demo town, opened as the form hands it over; every message box that
// a test does not take fails it. (The town is made afresh for each test: most of its 10 s.)
class IvrendalDemo : public demotest::DemoTownFolderTest {
 protected:
  void SetUp() override {
    DemoTownTest::SetUp();
    if (HasFatalFailure()) return;
    EnterTown(IDOK);
    if (HasFatalFailure()) return;
    ASSERT_EQ(db.OpenNet("Ulm_Net", 0), 1);
    net = &db;
    Exec("DELETE FROM HG");
    Exec("DELETE FROM HGsort");
  }
  void TearDown() override {
    db.Close();
    FailOnBoxes();
  }
  void Exec(const std::string& sql) { ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << sql; }
  // A graph of a code: its head with a mean and 0.5 in every hour but those left out.
  void Graph(int code, const char* mean, std::initializer_list<int> missing = {}) {
    Exec("INSERT INTO HGsort (CODHG, NAMHG, AVGCOEFHG) VALUES (" + std::to_string(code) + ", 'Проба', " +
         mean + ")");
    for (int h = 1; h <= 24; ++h)
      if (std::find(missing.begin(), missing.end(), h) == missing.end())
        Exec("INSERT INTO HG (CODHG, HOURG, COEFHG) VALUES (" + std::to_string(code) + ", " +
             std::to_string(h) + ", 0.5)");
  }
  // The form's call: the key CODHG = code, the read flag on.
  CEntHG Call(const char* code) {
    CEntHG e;
    e.m_strName = "Часовой график";
    e.m_pDb = e.m_pDb2 = net;
    e.m_bRead = 1;
    keyNames.RemoveAll();
    keyValues.RemoveAll();
    outNames.RemoveAll();
    outValues.RemoveAll();
    write.RemoveAll();
    keyNames.Add("CODHG");
    keyValues.Add(code);
    e.m_pKeyNames = &keyNames;
    e.m_pKeyValues = &keyValues;
    e.m_pOutNames = &outNames;
    e.m_pOutValues = &outValues;
    e.m_pWrite = &write;
    return e;
  }
  static std::vector<std::string> Shown(CHourGraphDlg& d) {
    std::vector<std::string> out;
    for (int r = 1; r <= 24; ++r) out.push_back(d.m_pGrid->GetItemText(r, 1).GetString());
    return out;
  }
  std::vector<std::string> Stored(int code) {
    std::vector<std::string> out;
    for (auto& r : Query(demotest::Net, "SELECT HOURG, COEFHG FROM HG WHERE CODHG = " + std::to_string(code) +
                                            " ORDER BY HOURG"))
      out.push_back(r[0] + "=" + std::to_string(std::stod(r[1])).substr(0, 6));
    return out;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (auto& b : m_boxes->Boxes()) out.push_back(b.text);
    m_boxes->Clear();
    return out;
  }
  CDatabNet db;
  CDatabNet* net = nullptr;
  CStringArray keyNames, keyValues, outNames, outValues, write;
};

}  // namespace

// A graph with the mean 2.0 and 0.5 in each hour shows 1.000000, a missing hour 0.000000; Enter
// keeps the dialog, Esc cancels with nothing to write.
TEST_F(IvrendalDemo, AStoredGraphIsShownTimesItsMean) {
  Graph(5, "2.0", {7});
  std::vector<std::string> shown;
  bool afterEnter = false;
  ulm::testing::ModalActs acts;
  acts.Then<CHourGraphDlg>([&](CHourGraphDlg& d) {
    shown = Shown(d);
    d.SendMessage(WM_COMMAND, IDOK);
    afterEnter = d.IsWindowVisible() != FALSE;
    d.SendMessage(WM_COMMAND, IDCANCEL);
  });
  CEntHG e = Call("5");
  ASSERT_TRUE(e.StatForm());
  EXPECT_EQ(acts.Pending(), 0u);
  std::vector<std::string> expected(24, "1.000000");
  expected[6] = "0.000000";
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(afterEnter);
  EXPECT_EQ(e.m_bCancelled, 1);
  EXPECT_EQ(e.m_bDone, 0);
  EXPECT_EQ(e.m_bWritePending, 0);
  EXPECT_EQ(write.GetSize(), 0);
  EXPECT_EQ(e.m_bMeanColumn, 1);
}

// A head whose mean is not filled in shows the hours as stored (they read as zeros, so that any
// hour typed and "Готово" overwrote the others with 0).
TEST_F(IvrendalDemo, AGraphWithoutItsMeanIsShownAsStored) {
  Graph(5, "NULL", {7});
  std::vector<std::string> shown;
  ulm::testing::ModalActs acts;
  acts.Then<CHourGraphDlg>([&](CHourGraphDlg& d) {
    shown = Shown(d);
    d.SendMessage(WM_COMMAND, IDCANCEL);
  });
  CEntHG e = Call("5");
  ASSERT_TRUE(e.StatForm());
  EXPECT_EQ(acts.Pending(), 0u);
  std::vector<std::string> expected(24, "0.500000");
  expected[6] = "0.000000";
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(e.m_bMeanColumn, 1);
}

// Values 1 to 24 typed and "Готово": the mean 12.5 reported, the values divided by it; written,
// every hour is stored, the one that had no row added.
TEST_F(IvrendalDemo, TypedValuesAreDividedByTheirMeanAndAllHoursWritten) {
  Graph(5, "2.0", {7});
  ulm::testing::ModalActs acts;
  acts.Then<CHourGraphDlg>([&](CHourGraphDlg& d) {
    for (int r = 1; r <= 24; ++r) d.m_pGrid->SetItemText(r, 1, std::to_string(r).c_str());
    d.SendMessage(WM_COMMAND, IDC_IV_DONE);
  });
  CEntHG e = Call("5");
  ASSERT_TRUE(e.StatForm());
  EXPECT_EQ(e.m_bDone, 1);
  EXPECT_EQ(e.m_bDone2, 1);
  EXPECT_EQ(e.m_bWritePending, 1);
  ASSERT_EQ(outNames.GetSize(), 1);
  EXPECT_EQ(outNames[0], CString("AVGCOEFHG"));
  EXPECT_EQ(outValues[0], CString("12.500000"));
  ASSERT_EQ(write.GetSize(), 25);
  EXPECT_EQ(write[0], CString("CODHG=5"));
  EXPECT_EQ(write[1], CString("0.080000"));
  EXPECT_EQ(write[24], CString("1.920000"));

  CEntHG writer;
  ASSERT_TRUE(writer.WrAfter(net, &write));
  std::vector<std::string> expected;
  for (int h = 1; h <= 24; ++h)
    expected.push_back(std::to_string(h) + "=" + std::to_string(h / 12.5).substr(0, 6));
  EXPECT_EQ(Stored(5), expected);
}

// All values 0: the message, and the call counts as cancelled with nothing to write.
TEST_F(IvrendalDemo, ZerosAreNoGraph) {
  Graph(5, "2.0");
  ulm::testing::ModalActs acts;
  acts.Then<CHourGraphDlg>([&](CHourGraphDlg& d) {
    for (int r = 1; r <= 24; ++r) d.m_pGrid->SetItemText(r, 1, "0");
    d.SendMessage(WM_COMMAND, IDC_IV_DONE);
  });
  CEntHG e = Call("5");
  ASSERT_TRUE(e.StatForm());
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Не введены значения часового графика"});
  EXPECT_EQ(e.m_bCancelled, 1);
  EXPECT_EQ(e.m_bWritePending, 0);
  EXPECT_EQ(write.GetSize(), 0);
}

// A new graph gets its 24 rows; a list whose head is no "CODHG=<code>" writes nothing.
TEST_F(IvrendalDemo, ANewGraphGetsItsTwentyFourRowsAndABadHeadNone) {
  CArray<CString, const CString&> list;
  list.Add("CODHG=7");
  for (int h = 1; h <= 24; ++h) list.Add(std::to_string(h * 0.25).c_str());
  CEntHG writer;
  ASSERT_TRUE(writer.WrAfter(net, &list));
  EXPECT_EQ(Count(demotest::Net, "SELECT Count(*) FROM HG WHERE CODHG = 7"), 24);
  EXPECT_EQ(Stored(7).back(), "24=6.0000");
  for (const char* head : {"", "=7", "CODHG", "CODHG=7 OR 1=1", "CODHG=300", "HOURG=7"}) {
    list[0] = head;
    Exec("UPDATE HG SET COEFHG = 9 WHERE CODHG = 7");
    EXPECT_FALSE(writer.WrAfter(net, &list)) << head;
    EXPECT_EQ(Count(demotest::Net, "SELECT Count(*) FROM HG WHERE COEFHG <> 9"), 0) << head;
  }
}

// A stored hour outside 1 to 24, a graph without its head row, or a key that is no code: the
// message and false, no dialog.
TEST_F(IvrendalDemo, WhatCannotBeReadShowsNoDialog) {
  Graph(5, "2.0");
  Exec("INSERT INTO HG (CODHG, HOURG, COEFHG) VALUES (5, 25, 1)");
  ulm::testing::ModalActs acts;
  acts.Then<CHourGraphDlg>([&](CHourGraphDlg& d) { d.SendMessage(WM_COMMAND, IDCANCEL); });
  CEntHG e = Call("5");
  EXPECT_FALSE(e.StatForm());
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{"Ошибка чтения таблицы HG\n\nЗначения поля HOURG > 24 (CODHG=5)"});
  CEntHG none = Call("6");
  EXPECT_FALSE(none.StatForm());
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Ошибка чтения таблицы HGsort"});
  CEntHG bad = Call("5 OR 1=1");
  EXPECT_FALSE(bad.StatForm());
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(acts.Pending(), 1u);
}

// A graph whose commit the base refuses: false with the message, every hour as it was, and the
// base out of the transaction, so the next write stands.
TEST_F(IvrendalDemo, AGraphWhoseCommitIsRefusedKeepsItsHours) {
  Graph(5, "2.0", {7});
  CArray<CString, const CString&> list;
  list.Add("CODHG=5");
  for (int h = 1; h <= 24; ++h) list.Add("2");
  const std::string file = town + "/network.mdb";
  demotest::RefuseCommits(file, "HG");
  CEntHG writer;
  EXPECT_FALSE(writer.WrAfter(net, &list));
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("Ошибка записи в таблицу HG", 0), 0u) << boxes[0];
  EXPECT_FALSE(net->IsInTransaction());
  EXPECT_EQ(Count(demotest::Net, "SELECT Count(*) FROM HG WHERE CODHG = 5"), 23);
  EXPECT_EQ(Count(demotest::Net, "SELECT Count(*) FROM HG WHERE CODHG = 5 AND COEFHG <> 0.5"), 0);
  demotest::AllowCommits(file);
  EXPECT_TRUE(writer.WrAfter(net, &list));
  EXPECT_EQ(Count(demotest::Net, "SELECT Count(*) FROM HG WHERE CODHG = 5 AND COEFHG = 2"), 24);
}

// The network database and recordset base on real data sources of our Access-compatible driver.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RegionFixture.h"
#include "semvolt/BasesTransaction.h"
#include "semvolt/DatabNet.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/UiTestApp.h"
#include "ui/CWnd.h"
#include "ui/WinMessages.h"

using namespace semvolt_test;
using ulm::testing::MessageBoxAnswerer;

namespace {

// A table class as the modules write them: nregion with two bound columns.
class CTestReg : public CRecordNet {
 public:
  explicit CTestReg(CDatabNet* db) : CRecordNet(db, "nregion") { m_nFields = 2; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[NUMREG]", m_NUMREG);
    RFX_Text(pFX, "[NAMREG]", m_NAMREG);
  }
  long m_NUMREG = 0;
  CString m_NAMREG;
};

// The city base's technical codes, as the modules bind them.
class CTestCodes : public CRecordNet {
 public:
  explicit CTestCodes(CDatabNet* db) : CRecordNet(db, "codtech") { m_nFields = 3; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[CODCLAS]", m_CODCLAS);
    RFX_Long(pFX, "[CODSCLAS]", m_CODSCLAS);
    RFX_Text(pFX, "[NAME]", m_NAME);
  }
  long m_CODCLAS = 0;
  long m_CODSCLAS = 0;
  CString m_NAME;
};

class DatabNetTest : public RegionTest {
 protected:
  void SetUp() override {
    MakeBases({"mainsrc:main.mdb:0,6"});
    SetIsDynaset(false);
  }
  void TearDown() override { SetIsDynaset(false); }
  void Open(CDatabNet& db) { ASSERT_EQ(db.OpenNet("ODBC;DSN=mainsrc", 0), 1); }
};

TEST_F(DatabNetTest, OpenReadsCatalogueAndDbmsKind) {
  Run("mainsrc", "CREATE VIEW NODE AS SELECT * FROM nregion;");
  CDatabNet db;
  Open(db);
  EXPECT_EQ(db.m_nDBMS, 1);
  EXPECT_GE(db.isTable("[nregion]"), 0);
  EXPECT_GE(db.isTable("NRegion"), 0);
  EXPECT_EQ(db.isTable("NODE"), -1);  // a view is not a table
  EXPECT_GE(db.isQuery("[node]"), 0);
  EXPECT_EQ(db.isQuery("nregion"), -1);
  EXPECT_EQ(db.isLinked("nregion"), -1);
}

TEST_F(DatabNetTest, OpenOfMissingSourceShowsErrorAndFails) {
  MessageBoxAnswerer boxes;
  CDatabNet db;
  EXPECT_EQ(db.OpenNet("ODBC;DSN=nosuchsource", 0), 0);
  EXPECT_FALSE(db.IsOpen());
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(DatabNetTest, SOpenKinds) {
  CDatabNet db;
  Open(db);
  struct Case {
    bool dynaset;
    int kind;
    UINT type;
    DWORD options;
  } cases[] = {
      {false, 1, CRecordset::forwardOnly, CRecordset::readOnly},
      {true, 1, CRecordset::forwardOnly, CRecordset::readOnly},
      {false, 0, CRecordset::snapshot, CRecordset::none},
      {true, 0, CRecordset::dynaset, CRecordset::none},
      {false, 2, CRecordset::snapshot, CRecordset::appendOnly | CRecordset::optimizeBulkAdd},
      {true, 7, CRecordset::dynaset, CRecordset::none},
  };
  for (const Case& c : cases) {
    SetIsDynaset(c.dynaset);
    CTestReg rs(&db);
    ASSERT_EQ(sOpen(&rs, c.kind), 1) << c.kind;
    EXPECT_EQ(rs.GetOpenType(), c.type) << c.kind << " " << c.dynaset;
    EXPECT_EQ(rs.GetOptions() & (CRecordset::readOnly | CRecordset::appendOnly | CRecordset::optimizeBulkAdd),
              c.options)
        << c.kind;
    rs.Close();
  }
}

TEST_F(DatabNetTest, NextKeyAfterMaximumAndOnEmptyTable) {
  CDatabNet db;
  Open(db);
  {
    CTestReg rs(&db);
    ASSERT_EQ(rs.OpenNet("", CRecordset::none, "NUMREG", CRecordset::snapshot), 1);
    EXPECT_EQ(rs.m_nNext, 1);
    long max = -5;
    EXPECT_TRUE(db.GetMaxTable("nregion", "NUMREG", max));
    EXPECT_EQ(max, 0);
  }
  Run("mainsrc",
      "INSERT INTO nregion (NUMREG, NAMREG) VALUES (41, 'a'); INSERT INTO nregion (NUMREG, NAMREG) VALUES "
      "(7, 'b');");
  CTestReg rs(&db);
  ASSERT_EQ(rs.OpenNet("", CRecordset::none, "NUMREG", CRecordset::snapshot), 1);
  EXPECT_EQ(rs.m_nNext, 42);
  long count = 0;
  EXPECT_TRUE(db.GetCountTable("nregion", "NUMREG", count));
  EXPECT_EQ(count, 2);
}

TEST_F(DatabNetTest, NextKeyOfUnknownColumnFailsWithMessageAndStaysClosed) {
  MessageBoxAnswerer boxes;
  CDatabNet db;
  Open(db);
  CTestReg rs(&db);
  EXPECT_EQ(rs.OpenNet("", CRecordset::none, "NOSUCH", CRecordset::snapshot), 0);
  EXPECT_FALSE(rs.IsOpen());
  EXPECT_EQ(boxes.Count(), 1u);
  // The failed query's text is not left to name the recordset's later failures.
  EXPECT_EQ(rs.m_blok.m_strStatement, "nregion");
}

TEST_F(DatabNetTest, DuplicateKeyCountedOrReported) {
  Run("mainsrc", "INSERT INTO nregion (NUMREG, NAMREG) VALUES (5, 'five');");
  CDatabNet db;
  Open(db);
  MessageBoxAnswerer boxes;
  CTestReg rs(&db);
  ASSERT_EQ(rs.OpenNet("", CRecordset::none, "NUMREG", CRecordset::snapshot), 1);
  EXPECT_EQ(rs.m_nNext, 6);
  // Counted: no message, the next number moves on by one, the row is not written.
  rs.AddNew();
  rs.m_NUMREG = 5;
  rs.m_NAMREG = "again";
  EXPECT_EQ(rs.UpdateNet(1), 1);
  EXPECT_EQ(rs.m_nNext, 7);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(rs.m_strLastState, "23000");
  EXPECT_EQ(rs.m_strLastNative, "-1605");
  // Not counted: one message, result 0.
  rs.AddNew();
  rs.m_NUMREG = 5;
  rs.m_NAMREG = "again";
  EXPECT_EQ(rs.UpdateNet(0), 0);
  EXPECT_EQ(boxes.Count(), 1u);
  rs.CancelUpdate();
  long count = 0;
  EXPECT_TRUE(db.GetCountTable("nregion", "NUMREG", count));
  EXPECT_EQ(count, 1);
}

// A requery that meets another user's lock: the framework closes the recordset before the failure
// reaches the retry loop, as on a real lock (here made by the test: a read in WAL mode is never
// locked on a file, and a server's lock on a read cannot be asked for through the driver).
class CLockedOnceReg : public CTestReg {
 public:
  using CTestReg::CTestReg;
  int m_nLocks = 1;
  BOOL Requery() override {
    if (m_nLocks > 0) {
      --m_nLocks;
      Close();
      auto* e = new CDBException(SQL_ERROR);
      e->m_strError = "Could not use 'nregion'; file already in use.";
      e->m_strStateNativeOrigin = "State:S1000,Native:-1102,Origin:[test]\n";
      throw e;
    }
    return CTestReg::Requery();
  }
};

TEST_F(DatabNetTest, ARequeryThatMetALockWaitsAndReadsTheRowsAsOpened) {
  ulm::testing::EnsureUiApp();
  Run("mainsrc",
      "INSERT INTO nregion (NUMREG, NAMREG) VALUES (1, 'a'); INSERT INTO nregion (NUMREG, NAMREG) VALUES "
      "(2, 'b');");
  CDatabNet db;
  Open(db);
  CLockedOnceReg rs(&db);
  rs.m_strFilter = "NUMREG>1";
  rs.m_strSort = "NUMREG";
  ASSERT_EQ(rs.OpenNet("", CRecordset::none, "", CRecordset::snapshot), 1);
  Run("mainsrc", "INSERT INTO nregion (NUMREG, NAMREG) VALUES (3, 'c');");
  static int shown;
  shown = 0;
  BlokDial::SetLockWindowObserver([](BlokDial*, HWND) { ++shown; });
  MessageBoxAnswerer boxes;
  EXPECT_EQ(rs.RequeryNet(), 1);
  BlokDial::SetLockWindowObserver(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(boxes.Count(), 0u);
  ASSERT_TRUE(rs.IsOpen());
  std::vector<long> numbers;
  for (; !rs.IsEOF(); rs.MoveNext()) numbers.push_back(rs.m_NUMREG);
  EXPECT_EQ(numbers, (std::vector<long>{2, 3}));  // the filter holds
}

TEST_F(DatabNetTest, AnEditThatChangesNoFieldIsWritten) {
  Run("mainsrc", "INSERT INTO nregion (NUMREG, NAMREG) VALUES (5, 'five');");
  CDatabNet db;
  Open(db);
  MessageBoxAnswerer boxes;
  CTestReg rs(&db);
  ASSERT_EQ(sOpen(&rs, 0), 1);
  ASSERT_FALSE(rs.IsEOF());
  rs.Edit();
  rs.m_NAMREG = "five";
  EXPECT_EQ(rs.UpdateNet(0), 1);
  EXPECT_EQ(rs.GetEditMode(), CRecordset::noMode);
  EXPECT_EQ(boxes.Count(), 0u);
  // The row vanished meanwhile: a failure, with its message.
  Run("mainsrc", "DELETE FROM nregion;");
  rs.Edit();
  rs.m_NAMREG = "gone";
  EXPECT_EQ(rs.UpdateNet(0), 0);
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(DatabNetTest, ColumnListAndIsField) {
  CDatabNet db;
  Open(db);
  CRecordNet rs(&db, "[reglink]");
  EXPECT_GE(rs.isField("numcnreg"), 0);
  EXPECT_EQ(rs.isField("[NUMCNREG]"), rs.isField("numcnreg"));
  EXPECT_EQ(rs.isField("NOSUCH"), -1);
  CRecordNet sql(&db, "SELECT * FROM reglink");
  EXPECT_EQ(sql.isField("NUMREG"), -1);
  CRecordNet longName(&db, CString('x', 129));
  EXPECT_EQ(longName.m_columns.GetSize(), 0);
}

// A statement given in place of a table name is opened and read by position and by column name; it
// has no column list of its own (nothing in the catalogue is named by it), while names that only
// begin like a statement's first word are tables whose columns are listed.
TEST_F(DatabNetTest, AStatementGivenAsTheSourceReadsItsRowsByPositionAndName) {
  Run("mainsrc",
      "CREATE TABLE selected (A INTEGER, B VARCHAR(20)); INSERT INTO selected VALUES (1, 'one');"
      "INSERT INTO selected VALUES (2, 'two'); CREATE TABLE Update_log (WHO VARCHAR(20))");
  CDatabNet db;
  Open(db);
  for (const char* text : {"SELECT A, B FROM selected ORDER BY A", "  select A, B\nFROM selected ORDER BY A",
                           "SELECT * FROM [selected] ORDER BY A"}) {
    SCOPED_TRACE(text);
    CRecordNet rs(&db, text);
    EXPECT_EQ(rs.m_columns.GetSize(), 0);
    EXPECT_EQ(rs.isField("A"), -1);
    ASSERT_EQ(rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly), 1);
    std::vector<std::string> rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CString a, b, byName;
      EXPECT_EQ(rs.GetFieldValueNet(short(0), a), 1);
      EXPECT_EQ(rs.GetFieldValueNet(short(1), b), 1);
      EXPECT_EQ(rs.GetFieldValueNet("B", byName), 1);
      EXPECT_EQ(byName, b);
      rows.push_back(a.str() + ":" + b.str());
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"1:one", "2:two"}));
  }
  CRecordNet table(&db, "selected");
  EXPECT_EQ(table.isField("A"), 0);
  EXPECT_EQ(table.isField("B"), 1);
  CRecordNet log(&db, "[Update_log]");
  EXPECT_EQ(log.isField("WHO"), 0);
}

// A table's column list is kept between recordsets only while no table of the base changed: a
// column added or a table made again, by another connection or by this one, is seen by the next
// recordset of the table.
TEST_F(DatabNetTest, ARecordsetsColumnListFollowsItsTableWhoeverChangesIt) {
  Run("mainsrc", "CREATE TABLE colkept (A INTEGER, B INTEGER)");
  CDatabNet db;
  Open(db);
  auto columns = [&db]() {
    CRecordNet rs(&db, "colkept");
    return std::vector<int>{rs.isField("A"), rs.isField("B"), rs.isField("C"), rs.isField("D")};
  };
  EXPECT_EQ(columns(), (std::vector<int>{0, 1, -1, -1}));
  EXPECT_EQ(columns(), (std::vector<int>{0, 1, -1, -1}));  // taken from what the first one read
  Run("mainsrc", "ALTER TABLE colkept ADD COLUMN C INTEGER");
  EXPECT_EQ(columns(), (std::vector<int>{0, 1, 2, -1}));
  Run("mainsrc", "DROP TABLE colkept; CREATE TABLE colkept (D INTEGER, A INTEGER)");
  EXPECT_EQ(columns(), (std::vector<int>{1, -1, -1, 0}));
  // This connection's own change, through a statement that leaves the kept statements alone.
  EXPECT_EQ(db.ExecuteBoundNet("ALTER TABLE colkept ADD COLUMN B INTEGER", {}, {}), 1);
  EXPECT_EQ(columns(), (std::vector<int>{1, 2, -1, 0}));
}

// One statement text run again and again keeps its parameters' buffers: each run writes its own
// values, also when a text outgrows the one before or a value changes its kind.
TEST_F(DatabNetTest, ABoundStatementRunAgainWritesEachRunsValues) {
  Run("mainsrc", "CREATE TABLE boundkept (K INTEGER, R DOUBLE, T VARCHAR(255))");
  CDatabNet db;
  Open(db);
  const CString insert = "INSERT INTO boundkept (K, R, T) VALUES (?, ?, ?)";
  const std::string longText(200, 'x');
  struct Row {
    const char *k, *r, *t;
    int rKind;
  } rows[] = {{"1", "0.5", "a", kBoundReal},
              {"2", "-1.25", longText.c_str(), kBoundReal},
              {"3", "7", "", 1},
              {"4", "2.75", "Задвижка З-1'п", kBoundReal}};
  for (const Row& r : rows) {
    CStringArray values;
    CArray<int, int> kinds;
    values.Add(r.k), kinds.Add(1);
    values.Add(r.r), kinds.Add(r.rKind);
    values.Add(r.t), kinds.Add(0);
    ASSERT_EQ(db.ExecuteBoundNet(insert, values, kinds), 1) << r.k;
  }
  CRecordNet rs(&db, "boundkept");
  ASSERT_EQ(rs.OpenNet("SELECT K, R, T FROM boundkept ORDER BY K", CRecordset::readOnly, "", CRecordset::forwardOnly),
            1);
  for (const Row& r : rows) {
    ASSERT_FALSE(rs.IsEOF());
    CString k, real, text;
    rs.GetFieldValueNet(short(0), k);
    rs.GetFieldValueNet(short(1), real);
    rs.GetFieldValueNet(short(2), text);
    EXPECT_EQ(atoi(k), atoi(r.k));
    EXPECT_DOUBLE_EQ(atof(real), atof(r.r)) << r.k;
    EXPECT_EQ(std::string(text.GetString()), std::string(r.t)) << r.k;
    rs.MoveNext();
  }
  EXPECT_TRUE(rs.IsEOF());
}

TEST_F(DatabNetTest, ServerCursorAdaptationOnlyForBoundRecordsets) {
  CDatabNet db;
  Open(db);
  db.m_nDBMS = 2;
  CTestReg bound(&db);
  ASSERT_EQ(bound.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly), 1);
  EXPECT_EQ(bound.GetOpenType(), CRecordset::snapshot);
  CRecordNet plain(&db, "nregion");
  ASSERT_EQ(plain.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly), 1);
  EXPECT_EQ(plain.GetOpenType(), CRecordset::forwardOnly);
  // Mode 2: a forward-only read on a private connection of its own, given back at Close.
  CTestReg priv(&db);
  ASSERT_EQ(priv.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly, 2), 1);
  EXPECT_NE(priv.GetDatabNet(), &db);
  EXPECT_EQ(priv.m_pSharedDb, &db);
  EXPECT_EQ(priv.GetOpenType(), CRecordset::forwardOnly);
  priv.Close();
  EXPECT_EQ(priv.GetDatabNet(), &db);
  EXPECT_EQ(priv.m_pSharedDb, nullptr);
  // Opened again without a Close: the earlier private connection is given back, the new one is
  // made from the shared database, and Close still returns to it.
  ASSERT_EQ(priv.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly, 2), 1);
  priv.GetDatabNet()->m_nDBMS = 2;
  ASSERT_EQ(priv.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly, 2), 1);
  EXPECT_EQ(priv.m_pSharedDb, &db);
  priv.Close();
  EXPECT_EQ(priv.GetDatabNet(), &db);
  EXPECT_EQ(priv.m_pSharedDb, nullptr);
  db.m_nDBMS = 1;
  CTestReg access(&db);
  ASSERT_EQ(access.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly), 1);
  EXPECT_EQ(access.GetOpenType(), CRecordset::forwardOnly);
}

TEST_F(DatabNetTest, JoinStatementsByDbmsKind) {
  CDatabNet db;
  Open(db);
  MessageBoxAnswerer boxes;
  db.ExecuteJoinDelete("t", "j", "");
  EXPECT_EQ(db.GetLastStatement(), "DELETE t.* FROM j");
  db.ExecuteJoinUpdate("t", "a INNER JOIN b ON a.x=b.x", "a.y=1", "b.z=2");
  EXPECT_EQ(db.GetLastStatement(), "UPDATE a INNER JOIN b ON a.x=b.x SET a.y=1 WHERE b.z=2");
  db.m_nDBMS = 2;
  db.ExecuteJoinDelete("t", "j", "");
  EXPECT_EQ(db.GetLastStatement(), "DELETE FROM t FROM j");
  db.ExecuteJoinUpdate("t", "j", "y=1", "");
  EXPECT_EQ(db.GetLastStatement(), "UPDATE t SET y=1 FROM j");
}

// ---- Classification of exceptions

CDBException* Exception(const char* state, const char* native) {
  auto* e = new CDBException(SQL_ERROR);
  e->m_strError = "text";
  if (state) e->m_strStateNativeOrigin.Format("State:%s,Native:%s,Origin:[driver]\n", state, native);
  return e;
}

TEST(BlokDialTest, ClassifiesByStateAndNativeCode) {
  struct Case {
    int dbms;
    const char* state;
    const char* native;
    int count;
    int verdict;
  } cases[] = {
      {1, "23000", "-1605", 1, BlokDial::DUPLICATE},   {1, "23000", "-1605", 0, BlokDial::ERROR_SHOWN},
      {1, "23000", "2627", 1, BlokDial::ERROR_SHOWN},  {2, "23000", "2627", 1, BlokDial::DUPLICATE},
      {2, "S1000", "-1102", 0, BlokDial::ERROR_SHOWN}, {1, "S1000", "-9999", 0, BlokDial::ERROR_SHOWN},
      {1, nullptr, nullptr, 1, BlokDial::ERROR_SHOWN},
  };
  for (const Case& c : cases) {
    MessageBoxAnswerer boxes;
    CDatabNet db;
    db.m_nDBMS = c.dbms;
    BlokDial dial;
    dial.InitBlok(&db);
    dial.m_nDuplicates = 10;
    dial.BeginOperation(8130);
    CDBException* e = Exception(c.state, c.native);
    EXPECT_EQ(dial.TestBlok(&db, c.count, e), c.verdict) << c.state << " " << c.native;
    e->Delete();
    EXPECT_EQ(boxes.Count(), c.verdict == BlokDial::ERROR_SHOWN ? 1u : 0u);
    if (c.verdict == BlokDial::ERROR_SHOWN) {
      EXPECT_TRUE(boxes.Shown("не открыта"));  // closed database
      EXPECT_TRUE(boxes.Shown("Выполнение запроса"));  // the operation's text, loaded for the message
    }
    if (c.verdict == BlokDial::DUPLICATE) {
      EXPECT_EQ(dial.m_nDuplicates, 11);
    }
  }
}

TEST(BlokDialTest, LockShowsWindowOnceUntilUserGivesUp) {
  ulm::testing::EnsureUiApp();
  CDatabNet db;
  BlokDial dial;
  dial.InitBlok(&db);
  dial.BeginOperation(8130);
  for (int i = 0; i < 3; ++i) {
    CDBException* e = Exception("S1000", "-1102");
    EXPECT_EQ(dial.TestBlok(&db, e), BlokDial::LOCKED);
    e->Delete();
  }
  HWND h = dial.GetLockWindow();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(IsWindowVisible(h));
  // The window names the operation (the text of the operation's number).
  CString operation;
  CWnd::FromHandle(h)->GetDlgItem(8224)->GetWindowText(operation);
  EXPECT_EQ(operation, "Выполнение запроса");
  if (const char* shot = getenv("ULM_SHOT")) ulm::testing::GrabPng(h, shot);
  // Escape changes nothing; the button gives up at the next attempt.
  PostMessage(h, WM_COMMAND, IDCANCEL, 0);
  CDBException* e = Exception("S1000", "-1102");
  EXPECT_EQ(dial.TestBlok(&db, e), BlokDial::LOCKED);
  e->Delete();
  EXPECT_EQ(dial.GetLockWindow(), h);
  // Enter is no button press either: the waiting goes on.
  PostMessage(h, WM_KEYDOWN, VK_RETURN, 0);
  PostMessage(h, WM_KEYUP, VK_RETURN, 0);
  for (int i = 0; i < 2; ++i) {
    e = Exception("S1000", "-1102");
    EXPECT_EQ(dial.TestBlok(&db, e), BlokDial::LOCKED);
    e->Delete();
  }
  PostMessage(h, WM_COMMAND, IDOK, 0);
  e = Exception("S1000", "-1102");
  EXPECT_EQ(dial.TestBlok(&db, e), BlokDial::LOCKED);  // the click is pumped in this round
  e->Delete();
  e = Exception("S1000", "-1102");
  EXPECT_EQ(dial.TestBlok(&db, e), BlokDial::GAVE_UP);
  e->Delete();
  EXPECT_FALSE(IsWindow(h));
  // A new operation waits again.
  dial.BeginOperation(8130);
  e = Exception("S1000", "-1102");
  EXPECT_EQ(dial.TestBlok(&db, e), BlokDial::LOCKED);
  e->Delete();
  EXPECT_NE(dial.GetLockWindow(), nullptr);
  dial.EndOperation();
}

// ---- A second process holding a write transaction

class LockTest : public DatabNetTest {
 protected:
  // The holder keeps its transaction until the file `release` appears; holdMore ("ms:N:") keeps it
  // N milliseconds more.
  void StartHolder(const std::string& holdMore = std::string()) {
    s_shown = 0;
    ready = m_folder.File("ready");
    release = m_folder.File("release");
    std::string program = ulm::testing::BuiltProgram("semvolt_lockholder");
    std::string cmd = "'" + program + "' mainsrc \"UPDATE nregion SET NAMREG='held' WHERE NUMREG=1\" '" +
                      ready + "' '" + holdMore + release + "' >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_TRUE(ulm::testing::PumpUntil([&] { return std::filesystem::exists(ready); }, 60000));
  }
  // Ends the holder's wait, whatever became of the test.
  void TearDown() override {
    if (!release.empty() && !std::filesystem::exists(release)) std::ofstream(release) << "go\n";
    DatabNetTest::TearDown();
  }
  std::string ready, release;
  static int s_shown;
  static HWND s_window;
  static std::string s_release;
  static bool s_giveUp;
  // Answers the lock window: gives up, or lets the other process finish.
  static void Observe(BlokDial*, HWND h) {
    ++s_shown;
    s_window = h;
    if (s_giveUp)
      PostMessage(h, WM_COMMAND, IDOK, 0);
    else
      std::ofstream(s_release) << "go\n";
  }
};
int LockTest::s_shown = 0;
HWND LockTest::s_window = nullptr;
std::string LockTest::s_release;
bool LockTest::s_giveUp = false;

TEST_F(LockTest, WriteSucceedsAfterOtherProcessReleases) {
  ulm::testing::EnsureUiApp();
  Run("mainsrc", "INSERT INTO nregion (NUMREG, NAMREG) VALUES (1, 'one');");
  CDatabNet db;
  Open(db);
  StartHolder();
  s_release = release;
  s_giveUp = false;
  BlokDial::SetLockWindowObserver(&LockTest::Observe);
  MessageBoxAnswerer boxes;
  EXPECT_EQ(db.ExecuteSQLNet("UPDATE nregion SET NAMREG='mine' WHERE NUMREG=1"), 1);
  BlokDial::SetLockWindowObserver(nullptr);
  EXPECT_EQ(s_shown, 1);
  EXPECT_FALSE(IsWindow(s_window));  // gone once the operation succeeded
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(LockTest, WaitingPausesBetweenAttempts) {
  ulm::testing::EnsureUiApp();
  Run("mainsrc", "INSERT INTO nregion (NUMREG, NAMREG) VALUES (1, 'one');");
  CDatabNet db;
  Open(db);
  // The other user commits 0.8 s after the first attempt met its lock (on a server, which waits a
  // second for a lock itself before the lock code comes back, 2.5 s after).
  StartHolder(OnServer() ? "ms:2500:" : "ms:800:");
  s_release = release;
  s_giveUp = false;
  BlokDial::SetLockWindowObserver(&LockTest::Observe);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(db.ExecuteSQLNet("UPDATE nregion SET NAMREG='mine' WHERE NUMREG=1"), 1);
  BlokDial::SetLockWindowObserver(nullptr);
  auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // Each attempt waits (the driver's busy wait, at least the loop's own pause): a handful of
  // attempts, not a spinning processor.
  EXPECT_GE(db.m_blok.m_nLockAttempts, 1);
  EXPECT_LE(db.m_blok.m_nLockAttempts, ms / 50 + 2);
}

TEST_F(LockTest, UserGivesUpWaiting) {
  ulm::testing::EnsureUiApp();
  Run("mainsrc", "INSERT INTO nregion (NUMREG, NAMREG) VALUES (1, 'one');");
  CDatabNet db;
  Open(db);
  StartHolder();
  s_giveUp = true;
  BlokDial::SetLockWindowObserver(&LockTest::Observe);
  MessageBoxAnswerer boxes;
  EXPECT_EQ(db.ExecuteSQLNet("UPDATE nregion SET NAMREG='mine' WHERE NUMREG=1"), -1);
  BlokDial::SetLockWindowObserver(nullptr);
  EXPECT_EQ(s_shown, 1);
  EXPECT_FALSE(IsWindow(s_window));
  EXPECT_EQ(db.m_strLastState, "S1000");
  EXPECT_EQ(db.m_strLastNative, "-1102");
  EXPECT_EQ(boxes.Count(), 0u);
  std::ofstream(release) << "go\n";
}

}  // namespace

// An edit over two bases: where the driver joins the other base's tables into the first base's
// transaction the edit runs on that one connection; else (a server, a file that cannot be attached
// inside a transaction already under way) on both, as before. Either way it commits all or nothing.
TEST_F(DatabNetTest, JoinGivesTheConnectionThatReachesTheOtherBasesTablesInTheEdit) {
  MakeBases({"citysrc:city.mdb:3"});
  CDatabNet net, city;
  Open(net);
  ASSERT_EQ(city.OpenNet("ODBC;DSN=citysrc", 0), 1);
  long rows = 0;
  for (bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "committed" : "left without committing");
    BasesTransaction tx;
    CDatabNet* db = tx.Join(&net, &city, {"codtech"});
    ASSERT_EQ(db, OnServer() ? &city : &net);
    EXPECT_TRUE(net.IsInTransaction());
    EXPECT_EQ(bool(city.IsInTransaction()), OnServer());
    ASSERT_EQ(db->ExecuteSQLNet("INSERT INTO codtech (CODCLAS, CODSCLAS, NAME) VALUES (1, 1, 'pipe')"), 1);
    ASSERT_EQ(net.ExecuteSQLNet("INSERT INTO nregion (NUMREG, NAMREG) VALUES (1, 'one')"), 1);
    {
      // A recordset of the edit writes its row on that connection too (its keys from the catalogue).
      CTestCodes rs(db);
      ASSERT_EQ(rs.OpenNet("", CRecordset::none, "", CRecordset::dynaset), 1);
      ASSERT_FALSE(rs.IsEOF());
      rs.Edit();
      rs.m_NAME = "main pipe";
      ASSERT_EQ(rs.UpdateNet(0), 1);
    }
    ASSERT_TRUE(db->GetCountTable("codtech", "CODCLAS", rows));
    EXPECT_EQ(rows, 1);
    if (commit) ASSERT_TRUE(tx.Commit());
  }
  EXPECT_FALSE(net.IsInTransaction());
  EXPECT_FALSE(city.IsInTransaction());
  ASSERT_TRUE(city.GetCountTable("codtech", "CODCLAS", rows));
  EXPECT_EQ(rows, 1);
  {
    CTestCodes rs(&city);
    ASSERT_EQ(rs.OpenNet("", CRecordset::none, "", CRecordset::snapshot), 1);
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.m_NAME, "main pipe");
  }
  ASSERT_TRUE(net.GetCountTable("nregion", "NUMREG", rows));
  EXPECT_EQ(rows, 1);
  // The joined names went with the transaction.
  if (!OnServer()) {
    MessageBoxAnswerer boxes;
    EXPECT_FALSE(net.GetCountTable("codtech", "CODCLAS", rows));
  }

  // The network base already in its caller's transaction, which has written: the city base's file
  // cannot be attached now, and the edit runs on both connections.
  ASSERT_TRUE(net.BeginTrans());
  ASSERT_EQ(net.ExecuteSQLNet("INSERT INTO nregion (NUMREG, NAMREG) VALUES (2, 'two')"), 1);
  {
    BasesTransaction tx;
    MessageBoxAnswerer boxes;
    CDatabNet* db = tx.Join(&net, &city, {"codtech"});
    ASSERT_EQ(db, &city);
    EXPECT_TRUE(city.IsInTransaction());
    ASSERT_EQ(db->ExecuteSQLNet("INSERT INTO codtech (CODCLAS, CODSCLAS, NAME) VALUES (2, 1, 'valve')"), 1);
    ASSERT_TRUE(tx.Commit());
    EXPECT_EQ(boxes.Count(), 0u);
  }
  ASSERT_TRUE(net.CommitTrans());
  ASSERT_TRUE(city.GetCountTable("codtech", "CODCLAS", rows));
  EXPECT_EQ(rows, 2);
  ASSERT_TRUE(net.GetCountTable("nregion", "NUMREG", rows));
  EXPECT_EQ(rows, 2);
  // No other base: nothing to join.
  BasesTransaction tx;
  EXPECT_EQ(tx.Join(&net, nullptr), nullptr);
}

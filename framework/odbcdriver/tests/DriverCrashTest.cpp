// What a process killed inside a commit leaves in the database files it wrote.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <functional>

#include "DriverTestSupport.h"
#include "db/DriverAttributes.h"

using namespace drivertest;

namespace {

// The rows of one run (keys at*100 and up) in a table, through a connection of its own.
std::string RowsOfRun(const std::string& dsn, const std::string& table, int at) {
  Connection c;
  if (!c.Open("DSN=" + dsn)) return "cannot open " + dsn + ": " + c.error.message;
  Rows rows = c.Query("SELECT Count(*) FROM " + table + " WHERE LNODE BETWEEN " + std::to_string(at * 100) +
                      " AND " + std::to_string(at * 100 + 99));
  return rows.size() == 1 ? rows[0][0] : "no count";
}

// A process writes 40 rows into network.mdb's nodext and 40 into calc.mdb's lnode in one
// transaction and is killed at each write of its commit in turn (below).
// `beforeEach` runs before each process starts.
void KillEachWriteOfTheCommit(const std::function<bool(Connection&)>& reachLnode,
                              const std::function<void()>& beforeEach = {});

// The network base with nodext and (`linked`) a link to the calculation base's lnode; `createDb`
// makes a base (the fixture's CreateDb).
void MakeLinkedPair(const std::function<void(const std::string&)>& createDb, bool linked = true) {
  createDb("network");
  createDb("calc");
  Connection calc;
  ASSERT_TRUE(calc.Open("DSN=calc")) << calc.error.message;
  ASSERT_EQ(calc.Exec("CREATE TABLE lnode (LNODE INTEGER PRIMARY KEY, HEAD DOUBLE)"), SQL_SUCCESS);
  Connection net;
  ASSERT_TRUE(net.Open("DSN=network")) << net.error.message;
  ASSERT_EQ(net.Exec("CREATE TABLE nodext (LNODE INTEGER PRIMARY KEY, NAME VARCHAR(40))"), SQL_SUCCESS);
  if (!linked) return;
  ASSERT_EQ(net.Exec("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('lnode', 'calc.mdb', 'lnode')"),
            SQL_SUCCESS)
      << net.error.message;
}

}  // namespace

// One transaction writes the network base and, through its link, the calculation base; a process
// killed at each write of its commit in turn leaves both files old or both new.
TEST_F(DriverTest, ATransactionOverTwoFilesKilledInItsCommitLeavesBothOldOrBothNew) {
  ASSERT_NO_FATAL_FAILURE(MakeLinkedPair([this](const std::string& name) { CreateDb(name); }));
  KillEachWriteOfTheCommit(nullptr);
}

namespace {

// A process writes 40 rows into network.mdb's nodext and 40 into calc.mdb's lnode in one
// transaction of its network connection (lnode reached through a link, or as `reachLnode` makes it
// reachable in the begun transaction) and is killed at each write of its commit in turn; after each
// kill the rows of that run must be in both files or in neither.
void KillEachWriteOfTheCommit(const std::function<bool(Connection&)>& reachLnode,
                              const std::function<void()>& beforeEach) {
  int kills = 0;
  bool finished = false;
  for (int at = 1; at <= 200 && !finished; ++at) {
    SCOPED_TRACE("killed at write " + std::to_string(at) + " of the commit");
    if (beforeEach) ASSERT_NO_FATAL_FAILURE(beforeEach());
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("ULM_KILL_AT", ("commit-files:" + std::to_string(at)).c_str(), 1);
      Connection net;
      bool ok = net.Open("DSN=network") &&
                SQL_SUCCEEDED(SQLSetConnectAttr(net.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0)) &&
                (!reachLnode || reachLnode(net));
      // A few pages in each file, so that the commit writes each of them more than once.
      for (int i = 0; ok && i < 40; ++i) {
        const std::string key = std::to_string(at * 100 + i);
        ok = net.Exec("INSERT INTO nodext (LNODE, NAME) VALUES (" + key + ", '" + std::string(200, 'n') + "')") ==
                 SQL_SUCCESS &&
             net.Exec("INSERT INTO lnode (LNODE, HEAD) VALUES (" + key + ", 1.5)") == SQL_SUCCESS;
      }
      ok = ok && SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, net.dbc, SQL_COMMIT));
      _exit(ok ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "the transaction failed";
      finished = true;
    } else {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      ++kills;
    }
    // The calculation base is opened on its own first: what it shows must not depend on whether
    // the network base was opened before it.
    const std::string calcRows = RowsOfRun("calc", "lnode", at);
    const std::string netRows = RowsOfRun("network", "nodext", at);
    ASSERT_TRUE(netRows == "0" || netRows == "40") << netRows;
    ASSERT_EQ(calcRows, netRows);
    if (!reachLnode) ASSERT_EQ(RowsOfRun("network", "lnode", at), netRows);
    if (finished) EXPECT_EQ(netRows, "40");
  }
  EXPECT_TRUE(finished) << "the commit was still being killed after 200 writes";
  EXPECT_GT(kills, 2);
}

}  // namespace

// The same transaction with the calculation base's table joined into the network connection's
// transaction (kUlmAttrJoinBase) in place of the link.
TEST_F(DriverTest, ATransactionJoinedOverTwoFilesKilledInItsCommitLeavesBothOldOrBothNew) {
  ASSERT_NO_FATAL_FAILURE(MakeLinkedPair([this](const std::string& name) { CreateDb(name); }, false));
  KillEachWriteOfTheCommit([](Connection& net) {
    Connection other;
    if (!other.Open("DSN=calc")) return false;
    SQLPOINTER known = nullptr;
    SQLINTEGER length = 0;
    const char* tables[] = {"lnode"};
    if (!SQL_SUCCEEDED(SQLGetConnectAttr(other.dbc, kUlmAttrJoinBase, &known, sizeof known, &length))) return false;
    UlmJoinBase join{known, tables, 1};
    // The join outlives the other connection: it needs only the file.
    return SQL_SUCCEEDED(SQLSetConnectAttr(net.dbc, kUlmAttrJoinBase, &join, SQL_IS_POINTER));
  });
}

// A linked file that an older release left in the write-ahead journal, which no connection opens
// on its own: the base that attaches it still commits both files or neither when killed in its
// commit.
TEST_F(DriverTest, ALinkedFileLeftInTheWriteAheadJournalCommitsWithItsBaseAfterAKill) {
  ASSERT_NO_FATAL_FAILURE(MakeLinkedPair([this](const std::string& name) { CreateDb(name); }));
  auto leaveInWal = [&] {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/calc.mdb").c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
  };
  KillEachWriteOfTheCommit(nullptr, leaveInWal);
}

// Several users on one server database: two processes, each with its own connection through the
// driver. A row another user is writing gives the lock code after the data source's wait, and the
// statement can be tried again inside the transaction that met it; duplicate keys give Access's
// duplicate code; a process that dies leaves no locks and nothing it had not committed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "PgDriverSupport.h"
#include "PgEngine.h"
#include "testing/Waits.h"

using namespace drivertest;
using ulm::testing::WaitUntil;

namespace {

// Another user: a child process with a connection of its own, which runs `hold` (its writes, left
// uncommitted), tells the test, then waits for the word to commit ('c') or roll back ('r').
class OtherUser {
 public:
  // `transaction`: the writes wait for the word inside a transaction; else each is committed at once
  // and the word ends the process, with its session.
  OtherUser(const std::string& connect, const std::function<bool(Connection&)>& hold, bool transaction = true) {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(down[1]);
      close(up[0]);
      char done = 'E';
      {
        Connection c;
        if (c.Open(connect) &&
            (!transaction ||
             SQLSetConnectAttr(c.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0) == SQL_SUCCESS) &&
            hold(c)) {
          char held = 'H';
          if (write(up[1], &held, 1) != 1) _exit(2);
          char word = 0;
          if (read(down[0], &word, 1) == 1 &&
              SQLEndTran(SQL_HANDLE_DBC, c.dbc, word == 'c' ? SQL_COMMIT : SQL_ROLLBACK) == SQL_SUCCESS)
            done = 'D';
        } else {
          if (write(up[1], &done, 1) != 1) _exit(2);
        }
        if (write(up[1], &done, 1) != 1) _exit(2);
      }
      _exit(done == 'D' ? 0 : 1);
    }
    close(down[0]);
    close(up[1]);
    toChild_ = down[1];
    fromChild_ = up[0];
  }
  ~OtherUser() {
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Waits until the other user holds its writes.
  bool Holds() {
    char c = 0;
    return pid_ > 0 && read(fromChild_, &c, 1) == 1 && c == 'H';
  }
  // Ends the other user's transaction and waits for it to end.
  bool End(bool commit) {
    char word = commit ? 'c' : 'r', c = 0;
    if (write(toChild_, &word, 1) != 1 || read(fromChild_, &c, 1) != 1) return false;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return c == 'D' && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // The process dies (with its transaction open, if any).
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1, fromChild_ = -1;
};

class PgSessionsTest : public PgDriverTest {
 protected:
  void SetUp() override {
    PgDriverTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    connect = std::string("Driver={") + kDriver + "};" + attrs + ";UID=" + user;
  }
  // This user's connection: a short wait for locks, and a transaction of its own.
  void OpenMine(bool transaction) {
    ASSERT_TRUE(me.Open(connect + ";BUSYTIMEOUT=200")) << me.error.message;
    ASSERT_EQ(me.Exec("CREATE TABLE account (num LONG PRIMARY KEY, amount LONG)"), SQL_SUCCESS) << me.error.message;
    ASSERT_EQ(me.Exec("INSERT INTO account VALUES (1, 10)"), SQL_SUCCESS);
    if (transaction) {
      ASSERT_EQ(SQLSetConnectAttr(me.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0), SQL_SUCCESS);
    }
  }
  static bool Run(Connection& c, const char* sql) { return c.Exec(sql) == SQL_SUCCESS; }
  void EndMine(SQLSMALLINT how) { ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, me.dbc, how), SQL_SUCCESS); }
  // The rows as another connection sees them.
  Rows Committed(const std::string& sql) {
    Connection look;
    EXPECT_TRUE(look.Open(connect)) << look.error.message;
    return look.Query(sql);
  }

  std::string connect;
  Connection me;
};

// The state and native code of the last failure, for comparing with Access's.
std::pair<std::string, int> Code(const Connection& c) { return {c.error.state, int(c.error.native)}; }
const std::pair<std::string, int> kLocked{"HY000", -1102};
const std::pair<std::string, int> kDuplicate{"23000", -1605};

TEST_F(PgSessionsTest, TheSecondWriterOfARowGetsTheLockCodeAndItsRetryCompletesTheTransaction) {
  OpenMine(true);
  OtherUser other(connect, [](Connection& c) { return Run(c, "UPDATE account SET amount = 20 WHERE num = 1"); });
  ASSERT_TRUE(other.Holds());
  // Work of this transaction before the lock is met is kept through the failed statement.
  ASSERT_EQ(me.Exec("INSERT INTO account VALUES (2, 5)"), SQL_SUCCESS) << me.error.message;
  EXPECT_EQ(me.Exec("UPDATE account SET amount = amount + 1 WHERE num = 1"), SQL_ERROR);
  EXPECT_EQ(Code(me), kLocked) << me.error.message;
  // Still locked on a second try; the first writer commits; the third try goes through.
  EXPECT_EQ(me.Exec("UPDATE account SET amount = amount + 1 WHERE num = 1"), SQL_ERROR);
  EXPECT_EQ(Code(me), kLocked) << me.error.message;
  ASSERT_TRUE(other.End(true));
  ASSERT_EQ(me.Exec("UPDATE account SET amount = amount + 1 WHERE num = 1"), SQL_SUCCESS) << me.error.message;
  EndMine(SQL_COMMIT);
  EXPECT_EQ(Committed("SELECT num, amount FROM account ORDER BY num"), (Rows{{"1", "21"}, {"2", "5"}}));
}

TEST_F(PgSessionsTest, GivingUpRollsBackAndLeavesTheFirstWritersRow) {
  OpenMine(true);
  OtherUser other(connect, [](Connection& c) { return Run(c, "UPDATE account SET amount = 20 WHERE num = 1"); });
  ASSERT_TRUE(other.Holds());
  ASSERT_EQ(me.Exec("INSERT INTO account VALUES (2, 5)"), SQL_SUCCESS) << me.error.message;
  EXPECT_EQ(me.Exec("DELETE FROM account WHERE num = 1"), SQL_ERROR);
  EXPECT_EQ(Code(me), kLocked) << me.error.message;
  EndMine(SQL_ROLLBACK);
  ASSERT_TRUE(other.End(true));
  EXPECT_EQ(Committed("SELECT num, amount FROM account ORDER BY num"), (Rows{{"1", "20"}}));
}

TEST_F(PgSessionsTest, DuplicateKeysAreCountedAlsoWhileTheOtherInsertIsOpen) {
  OpenMine(false);
  // A key another user has committed: the duplicate code at once.
  {
    OtherUser other(connect, [](Connection& c) { return Run(c, "INSERT INTO account VALUES (5, 1)"); });
    ASSERT_TRUE(other.Holds());
    ASSERT_TRUE(other.End(true));
  }
  EXPECT_EQ(me.Exec("INSERT INTO account VALUES (5, 2)"), SQL_ERROR);
  EXPECT_EQ(Code(me), kDuplicate) << me.error.message;
  // A key another user has written and not committed: locked until that user ends; then a
  // duplicate when it committed, and a new row when it rolled back.
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    ASSERT_EQ(me.Exec("DELETE FROM account WHERE num = 6"), SQL_SUCCESS);
    OtherUser other(connect, [](Connection& c) { return Run(c, "INSERT INTO account VALUES (6, 1)"); });
    ASSERT_TRUE(other.Holds());
    EXPECT_EQ(me.Exec("INSERT INTO account VALUES (6, 2)"), SQL_ERROR);
    EXPECT_EQ(Code(me), kLocked) << me.error.message;
    ASSERT_TRUE(other.End(commit));
    if (commit) {
      EXPECT_EQ(me.Exec("INSERT INTO account VALUES (6, 2)"), SQL_ERROR);
      EXPECT_EQ(Code(me), kDuplicate) << me.error.message;
    } else {
      EXPECT_EQ(me.Exec("INSERT INTO account VALUES (6, 2)"), SQL_SUCCESS) << me.error.message;
    }
  }
  EXPECT_EQ(Committed("SELECT num, amount FROM account ORDER BY num"), (Rows{{"1", "10"}, {"5", "1"}, {"6", "2"}}));
}

TEST_F(PgSessionsTest, AKilledProcessLeavesNoLocksAndNothingUncommitted) {
  OpenMine(false);
  OtherUser other(connect, [](Connection& c) {
    return Run(c, "UPDATE account SET amount = 99 WHERE num = 1") && Run(c, "INSERT INTO account VALUES (7, 7)");
  });
  ASSERT_TRUE(other.Holds());
  EXPECT_EQ(me.Exec("UPDATE account SET amount = 11 WHERE num = 1"), SQL_ERROR);
  EXPECT_EQ(Code(me), kLocked) << me.error.message;
  other.Kill();
  // The server ends the dead session's transaction as soon as it sees the connection gone.
  ASSERT_TRUE(WaitUntil([&] {
    return me.Exec("UPDATE account SET amount = 11 WHERE num = 1") == SQL_SUCCESS;
  })) << me.error.message;
  EXPECT_EQ(Committed("SELECT num, amount FROM account ORDER BY num"), (Rows{{"1", "11"}}));
}

// The calculation lock's table: the holder makes it (dropping a table of a user gone first) and
// keeps its session; another machine cannot drop it, so cannot make it, and reads who holds it.
const char* const kLockTable = "CREATE TABLE [vosplck](COMPUTER VARCHAR(255), USERNM VARCHAR(255), OPERATION VARCHAR(255));";
bool TakeLock(Connection& c, const char* computer) {
  c.Exec("DROP TABLE [vosplck]");
  return c.Exec(kLockTable) == SQL_SUCCESS && c.Exec("DELETE FROM [vosplck]") == SQL_SUCCESS &&
         c.Exec(std::string("INSERT INTO [vosplck] VALUES ('") + computer + "', 'user', '1')") == SQL_SUCCESS;
}
const std::pair<std::string, int> kInUse{"HY000", -3211};
const std::pair<std::string, int> kExists{"42S01", -1303};

TEST_F(PgSessionsTest, TheCalculationLockTableExcludesOtherMachinesUntilItsHolderEnds) {
  OpenMine(false);
  // The holder takes the lock twice (its own table it may drop and make again) and keeps it.
  OtherUser holder(connect, [](Connection& c) { return TakeLock(c, "first") && TakeLock(c, "first"); }, false);
  ASSERT_TRUE(holder.Holds());
  EXPECT_EQ(me.Exec("DROP TABLE [vosplck]"), SQL_ERROR);
  EXPECT_EQ(Code(me), kInUse) << me.error.message;
  EXPECT_NE(me.error.message.find("vosplck"), std::string::npos) << me.error.message;
  EXPECT_FALSE(TakeLock(me, "second"));
  EXPECT_EQ(Code(me), kExists) << me.error.message;
  EXPECT_EQ(me.Query("SELECT COMPUTER, USERNM, OPERATION FROM [vosplck]"), (Rows{{"first", "user", "1"}}));
  // A holder that dies releases the lock with its session; the next machine takes it and holds it.
  holder.Kill();
  ASSERT_TRUE(WaitUntil([&] { return TakeLock(me, "second"); })) << me.error.message;
  OtherUser third(connect, [](Connection& c) { return !TakeLock(c, "third") && c.error.native == -1303; }, false);
  EXPECT_TRUE(third.Holds());
  EXPECT_EQ(Committed("SELECT COMPUTER FROM [vosplck]"), (Rows{{"second"}}));
}

// The maker's hold on a table follows the transactions it is made or dropped in.
TEST_F(PgSessionsTest, ATableDroppedOrMadeInATransactionThatRollsBackKeepsItsState) {
  OpenMine(false);
  Connection other;
  ASSERT_TRUE(other.Open(connect + ";BUSYTIMEOUT=200")) << other.error.message;
  ASSERT_EQ(me.Exec("CREATE TABLE work (n LONG)"), SQL_SUCCESS) << me.error.message;
  ASSERT_EQ(SQLSetConnectAttr(me.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0), SQL_SUCCESS);
  // Dropped and rolled back: the table is back and still held.
  ASSERT_EQ(me.Exec("DROP TABLE work"), SQL_SUCCESS) << me.error.message;
  EndMine(SQL_ROLLBACK);
  EXPECT_EQ(other.Exec("DROP TABLE work"), SQL_ERROR);
  EXPECT_EQ(Code(other), kInUse) << other.error.message;
  // Made and rolled back: nothing is held, another session makes and holds the name.
  ASSERT_EQ(me.Exec("CREATE TABLE work2 (n LONG)"), SQL_SUCCESS) << me.error.message;
  EndMine(SQL_ROLLBACK);
  ASSERT_EQ(other.Exec("CREATE TABLE work2 (n LONG)"), SQL_SUCCESS) << other.error.message;
  EXPECT_EQ(me.Exec("DROP TABLE work2"), SQL_ERROR);
  EXPECT_EQ(Code(me), kInUse) << me.error.message;
  EndMine(SQL_ROLLBACK);
  // Dropped and committed: the name is free for anyone.
  ASSERT_EQ(me.Exec("DROP TABLE work"), SQL_SUCCESS) << me.error.message;
  EndMine(SQL_COMMIT);
  ASSERT_EQ(other.Exec("CREATE TABLE work (n LONG)"), SQL_SUCCESS) << other.error.message;
  ASSERT_EQ(other.Exec("DROP TABLE work"), SQL_SUCCESS) << other.error.message;
  // A table made from a query is held as well.
  ASSERT_EQ(me.Exec("SELECT num INTO copied FROM account"), SQL_SUCCESS) << me.error.message;
  EndMine(SQL_COMMIT);
  EXPECT_EQ(other.Exec("DROP TABLE copied"), SQL_ERROR);
  EXPECT_EQ(Code(other), kInUse) << other.error.message;
}

// The session settings of a server data source: the wait for locks (a second unless BusyTimeout
// says otherwise) and the end of sessions that keep a transaction open without working.
TEST_F(PgSessionsTest, LocksAreWaitedForAndIdleTransactionsEnded) {
  auto a = db->DataSourceAttributes();
  ulmodbc::PgTarget t;
  t.server = a["Servername"];
  t.port = a["Port"];
  t.database = a["Database"];
  t.user = user;
  auto setting = [](ulmodbc::Engine& e, const char* name) {
    std::unique_ptr<ulmodbc::EngineStatement> st;
    std::string out;
    if (e.Prepare(std::string("SHOW ") + name, st) == ulmodbc::erc::Ok && st->Step() == ulmodbc::erc::Row) {
      ulmodbc::EngineValue v = st->Value(0);
      out.assign(v.p, v.n);
    }
    return out;
  };
  int rc = 0;
  std::string error;
  auto engine = ulmodbc::OpenPgEngine(t, rc, error);
  ASSERT_TRUE(engine) << error;
  EXPECT_EQ(setting(*engine, "lock_timeout"), "1s");
  EXPECT_EQ(setting(*engine, "idle_in_transaction_session_timeout"), "10min");
  // A transaction left idle longer than allowed ends with its session: its locks go with it.
  t.idleInTransactionSec = 1;
  auto idle = ulmodbc::OpenPgEngine(t, rc, error);
  ASSERT_TRUE(idle) << error;
  ASSERT_EQ(idle->Exec("CREATE TABLE held (n integer); INSERT INTO held VALUES (1)"), ulmodbc::erc::Ok);
  ASSERT_EQ(idle->Exec("BEGIN; UPDATE held SET n = 2"), ulmodbc::erc::Ok);
  // The other session's write waits a second at a time until the server has ended the idle one.
  EXPECT_TRUE(WaitUntil([&] { return engine->Exec("UPDATE held SET n = 3") == ulmodbc::erc::Ok; }))
      << engine->ErrorMessage();
  EXPECT_NE(idle->Exec("COMMIT"), ulmodbc::erc::Ok);
}

}  // namespace

// A program that closes a connection and opens another on the same database gets the server
// session it closed, with nothing of its last user left; one the server has ended gives way to a new.
TEST_F(PgSessionsTest, AClosedConnectionsSessionServesTheNextWithNothingOfItsUserLeft) {
  ASSERT_NO_FATAL_FAILURE(OpenMine(false));
  auto sessions = [&](const char* which) {
    std::string out;
    EXPECT_TRUE(db->RunSql(std::string("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                       "AND application_name = 'ulmaccess'") + which,
                           out))
        << out;
    return out;
  };
  EXPECT_EQ(sessions(""), "1\n");
  {
    Connection other;
    ASSERT_TRUE(other.Open(connect + ";BUSYTIMEOUT=200")) << other.error.message;
    ASSERT_EQ(SQLSetConnectAttr(other.dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0), SQL_SUCCESS);
    ASSERT_EQ(other.Exec("UPDATE account SET amount = 99 WHERE num = 1"), SQL_SUCCESS) << other.error.message;
    EXPECT_EQ(other.Query("SELECT amount FROM account WHERE num = 1"), (Rows{{"99"}}));
    EXPECT_EQ(sessions(""), "2\n");
  }
  EXPECT_EQ(sessions(" AND query = 'DISCARD ALL'"), "1\n");
  {
    Connection again;
    ASSERT_TRUE(again.Open(connect + ";BUSYTIMEOUT=200")) << again.error.message;
    EXPECT_EQ(sessions(""), "2\n");
    // The write left open was undone, its row lock is gone and statements are prepared afresh.
    EXPECT_EQ(again.Query("SELECT amount FROM account WHERE num = 1"), (Rows{{"10"}}));
    ASSERT_EQ(again.Exec("UPDATE account SET amount = 11 WHERE num = 1"), SQL_SUCCESS) << again.error.message;
  }
  std::string out;
  ASSERT_TRUE(db->RunSql("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = "
                         "current_database() AND query = 'DISCARD ALL'",
                         out))
      << out;
  EXPECT_EQ(out, "1\n");
  EXPECT_TRUE(WaitUntil([&] { return sessions("") == "1\n"; }, 60000));
  Connection fresh;
  ASSERT_TRUE(fresh.Open(connect)) << fresh.error.message;
  EXPECT_EQ(fresh.Query("SELECT amount FROM account WHERE num = 1"), (Rows{{"11"}}));
  EXPECT_EQ(sessions(""), "2\n");
}

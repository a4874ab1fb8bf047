// The calculation lock on a database server: the table kind (the default there) excludes a second
// user's session while the holder's connection lives, names the holder, and gives way when the
// holder's process is killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "../../Calc.h"
#include "semvolt/DatabNet.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TempOdbc.h"
#include "testing/TempPostgres.h"
#include "testing/Waits.h"
#include "ui/CWinApp.h"

namespace {

class CalcLockServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    using ulm::testing::TempPostgresDatabase;
    if (!TempPostgresDatabase::Unavailable().empty()) GTEST_SKIP() << TempPostgresDatabase::Unavailable();
    m_pg = std::make_unique<TempPostgresDatabase>();
    ASSERT_TRUE(m_pg->IsReady()) << m_pg->Error();
    auto a = m_pg->DataSourceAttributes();
    setenv("PGUSER", a["Username"].c_str(), 1);  // a data source keeps no user
    auto r = ulm::testing::RunProgram(
        ulm::testing::BuiltProgram("mkregion"),
        {"--schema", std::string(ULM_SOURCE_DIR) + "/data/schema", "--server", a["Servername"], "--port", a["Port"],
         "--database", a["Database"], "net:network:4"},
        m_folder.Path());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    AfxInitUserInterface();
    ASSERT_EQ(m_db.OpenNet("ODBC;DSN=net", 0), 1);
  }
  ulm::testing::TempFolder m_folder;
  ulm::testing::TempOdbcEnvironment m_odbc{m_folder.Path()};
  std::unique_ptr<ulm::testing::TempPostgresDatabase> m_pg;
  CDatabNet m_db;
};

TEST_F(CalcLockServerTest, ASecondSessionIsRefusedUntilTheHolderEnds) {
  ulm::testing::MessageBoxAnswerer boxes;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The holder, another session: takes the lock for forming and waits to be killed.
    CVospLck lock;
    bool ok = lock.Init(nullptr, &m_db) && lock.Kind() == 1 && lock.Lock(1);
    char c = ok ? '1' : '0';
    if (write(ready[1], &c, 1) != 1) _exit(2);
    for (;;) pause();
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, '1');
  {
    CVospLck lock;
    ASSERT_TRUE(lock.Init(nullptr, &m_db));
    EXPECT_EQ(lock.Kind(), 1);
    EXPECT_FALSE(lock.Lock(3));
    // The refusal names the holder's operation, and the holder's row is still there.
    EXPECT_NE(std::string(lock.RefusalText().GetString()).find("(операция 1)"), std::string::npos)
        << lock.RefusalText().GetString();
    EXPECT_TRUE(boxes.Shown("(операция 1)"));
  }
  // A holder that ends without releasing blocks nobody.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  CVospLck first, second;
  ASSERT_TRUE(first.Init(nullptr, &m_db));
  // The server notices the ended session at once or within moments.
  ASSERT_TRUE(ulm::testing::WaitUntil([&] { return first.Lock(3); })) << first.RefusalText().GetString();
  // Within one process each lock is a session of its own: the second is refused too, and takes
  // the lock once the first is released.
  ASSERT_TRUE(second.Init(nullptr, &m_db));
  EXPECT_FALSE(second.Lock(2));
  EXPECT_NE(std::string(second.RefusalText().GetString()).find("(операция 3)"), std::string::npos);
  EXPECT_TRUE(first.Lock(4));
  ASSERT_TRUE(second.Init(nullptr, &m_db));
  EXPECT_TRUE(second.Lock(2));
  second.Unlock();
}

// A database where no calculation ran yet has no lock table: taking the lock says nothing.
TEST_F(CalcLockServerTest, AFreshDatabaseGivesTheLockWithoutAMessage) {
  ulm::testing::MessageBoxAnswerer boxes;
  CVospLck lock;
  ASSERT_TRUE(lock.Init(nullptr, &m_db));
  EXPECT_TRUE(lock.Lock(1));
  lock.Unlock();
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace

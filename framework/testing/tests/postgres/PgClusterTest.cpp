// The throw-away PostgreSQL cluster of the test runs (scripts/pg-cluster) and the test databases
// made on it: a cluster of its own is started here, so these run with or without the shared one.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "testing/RunProgram.h"
#include "testing/TempPostgres.h"

using namespace ulm::testing;

namespace {

std::string Script() {
  return std::string(ULM_SOURCE_DIR) + "/scripts/pg-cluster";
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Keeps ULM_PG_SOCKET pointed at the cluster of the test and puts the old value back.
class SocketVariable {
 public:
  explicit SocketVariable(const std::string& folder) {
    if (const char* v = getenv("ULM_PG_SOCKET")) m_old = v, m_had = true;
    setenv("ULM_PG_SOCKET", folder.c_str(), 1);
  }
  ~SocketVariable() {
    if (m_had)
      setenv("ULM_PG_SOCKET", m_old.c_str(), 1);
    else
      unsetenv("ULM_PG_SOCKET");
  }

 private:
  std::string m_old;
  bool m_had = false;
};

}  // namespace

TEST(PgCluster, StartsOnASocketOnlyAndStopRemovesEverything) {
  if (TempPostgresDatabase::BinFolder().empty()) GTEST_SKIP() << "PostgreSQL (pg_ctl) is not installed";
  ProgramResult start = RunProgram(Script(), {"start"});
  ASSERT_EQ(start.exitCode, 0) << start.output;
  // The folder is the last line printed (pg_ctl may say more on standard error).
  std::string out = Trimmed(start.output);
  std::string folder = out.substr(out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
  ASSERT_EQ(folder.rfind("/tmp/ulm-pg.", 0), 0u) << start.output;
  // Stopped again even when a check below ends the test early.
  struct StopAtEnd {
    std::string folder;
    ~StopAtEnd() {
      if (Exists(folder)) RunProgram(Script(), {"stop", folder});
    }
  } stopAtEnd{folder};
  EXPECT_TRUE(Exists(folder + "/.s.PGSQL.5432"));
  // The trusted superuser is reachable by the folder's owner (and root) only.
  struct stat dirStat;
  ASSERT_EQ(stat(folder.c_str(), &dirStat), 0);
  EXPECT_EQ(dirStat.st_mode & 0777, 0700u);
  {
    SocketVariable socket(folder);
    TempPostgresDatabase db;
    ASSERT_TRUE(db.IsReady()) << db.Error();
    std::string text;
    // No TCP address, and a server that does not run as root.
    ASSERT_TRUE(db.RunSql("SHOW listen_addresses", text)) << text;
    EXPECT_EQ(Trimmed(text), "");
    struct stat st;
    ASSERT_EQ(stat((folder + "/data").c_str(), &st), 0);
    EXPECT_NE(st.st_uid, 0u);
    // Texts keep their Cyrillic letters.
    ASSERT_TRUE(db.RunSql("SELECT upper('камера')", text)) << text;
    EXPECT_EQ(Trimmed(text), "КАМЕРА");
    // A failing statement is reported as a failure with the server's text.
    EXPECT_FALSE(db.RunSql("SELECT * FROM no_such_table", text));
    EXPECT_NE(text.find("no_such_table"), std::string::npos) << text;
    std::string name = db.Name();
    ASSERT_TRUE(
        db.RunSql("SELECT count(*) FROM pg_database WHERE datname = '" + name + "'", text, "postgres"));
    EXPECT_EQ(Trimmed(text), "1");
  }
  {
    // The test database is dropped when its object goes.
    SocketVariable socket(folder);
    TempPostgresDatabase probe;
    ASSERT_TRUE(probe.IsReady()) << probe.Error();
    std::string text;
    ASSERT_TRUE(probe.RunSql("SELECT count(*) FROM pg_database WHERE datname LIKE 'ulm_test_%'", text));
    EXPECT_EQ(Trimmed(text), "1");  // the probe's own
  }
  ProgramResult stop = RunProgram(Script(), {"stop", folder});
  EXPECT_EQ(stop.exitCode, 0) << stop.output;
  EXPECT_FALSE(Exists(folder));
  // Only its own kind of folder is removed.
  ProgramResult refused = RunProgram(Script(), {"stop", "/tmp"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_TRUE(Exists("/tmp"));
}

TEST(PgCluster, WithoutAClusterTheTestsAreToldWhy) {
  SocketVariable socket("");
  std::string why = TempPostgresDatabase::Unavailable();
  EXPECT_FALSE(why.empty());
  TempPostgresDatabase db;
  EXPECT_FALSE(db.IsReady());
  EXPECT_EQ(db.Error(), why);
}

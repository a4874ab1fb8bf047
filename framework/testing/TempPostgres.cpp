#include "TempPostgres.h"

#include <glob.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <atomic>
#include <vector>

#include <libpq-fe.h>

#include "PgSessions.h"
#include "TempOdbc.h"

namespace ulm::testing {

namespace {

// The cluster's superuser, trusted on the socket (scripts/pg-cluster).
constexpr const char* kUser = "ulm";
constexpr const char* kPort = "5432";

bool IsExecutable(const std::string& path) {
  return access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string TempPostgresDatabase::SocketFolder() {
  const char* v = getenv("ULM_PG_SOCKET");
  return v && *v ? std::string(v) : std::string();
}

std::string TempPostgresDatabase::BinFolder() {
  if (const char* path = getenv("PATH")) {
    std::string p = path;
    size_t i = 0;
    while (i <= p.size()) {
      size_t j = p.find(':', i);
      if (j == std::string::npos) j = p.size();
      std::string dir = p.substr(i, j - i);
      if (!dir.empty() && IsExecutable(dir + "/pg_ctl") && IsExecutable(dir + "/psql")) return dir;
      i = j + 1;
    }
  }
  glob_t g{};
  std::vector<std::string> found;
  if (glob("/usr/lib/postgresql/*/bin/pg_ctl", 0, nullptr, &g) == 0)
    for (size_t i = 0; i < g.gl_pathc; ++i) found.emplace_back(g.gl_pathv[i]);
  globfree(&g);
  // The newest version: compare the version folder as a number.
  std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
    auto version = [](const std::string& s) {
      return atof(s.c_str() + std::string("/usr/lib/postgresql/").size());
    };
    return version(a) > version(b);
  });
  for (const std::string& f : found) {
    std::string dir = f.substr(0, f.size() - std::string("/pg_ctl").size());
    if (IsExecutable(dir + "/psql")) return dir;
  }
  return std::string();
}

std::string TempPostgresDatabase::Unavailable() {
  if (BinFolder().empty()) return "PostgreSQL (pg_ctl) is not installed";
  if (SocketFolder().empty())
    return "no PostgreSQL test cluster: run the tests through scripts/test, or start one with "
           "scripts/pg-cluster start and set ULM_PG_SOCKET to the folder it prints";
  if (access(TempOdbcEnvironment::PostgresDriverPath().c_str(), R_OK) != 0)
    return "the psqlODBC driver is not installed (" + TempOdbcEnvironment::PostgresDriverPath() + ")";
  return std::string();
}

TempPostgresDatabase::TempPostgresDatabase(const std::string& templateDatabase) : m_template(templateDatabase) {
  m_error = Unavailable();
  if (!m_error.empty()) return;
  static std::atomic<int> counter{0};
  m_name = "ulm_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
  m_ready = Make();
}

bool TempPostgresDatabase::Make() {
  std::string out;
  std::string from = m_template.empty() ? "template0 ENCODING 'UTF8'" : "\"" + m_template + "\"";
  // A copy of the files is several times cheaper than the default copy through the write-ahead log,
  // both to make and to drop (servers before 15 know only the file copy and no STRATEGY option).
  static std::atomic<bool> strategyKnown{true};
  if (strategyKnown) {
    if (RunSql("CREATE DATABASE " + m_name + " TEMPLATE " + from + " STRATEGY FILE_COPY", out, "postgres"))
      return true;
    if (out.find("strategy") == std::string::npos) {
      m_error = "cannot make the test database: " + out;
      return false;
    }
    strategyKnown = false;
  }
  if (!RunSql("CREATE DATABASE " + m_name + " TEMPLATE " + from, out, "postgres")) {
    m_error = "cannot make the test database: " + out;
    return false;
  }
  return true;
}

bool TempPostgresDatabase::Renew() {
  if (m_name.empty()) return false;
  std::string out;
  if (!RunSql("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)", out, "postgres")) {
    m_error = "cannot drop the test database: " + out;
    return m_ready = false;
  }
  return m_ready = Make();
}

TempPostgresDatabase::~TempPostgresDatabase() {
  if (!m_ready) return;
  std::string out;
  // Connections left open by the test are ended with it.
  RunSql("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)", out, "postgres");
}

bool TempPostgresDatabase::RunSql(const std::string& sql, std::string& output,
                                  const std::string& database) const {
  const std::string name = database.empty() ? m_name : database;
  // The maintenance database keeps one session for the process (each test makes and drops its
  // database there); any other gets a session for these statements only, so that none stays on a
  // database that is to be copied or dropped.
  if (name == "postgres") {
    PGconn* kept = KeptPgSession(name, output);
    return kept && RunPgStatements(kept, sql, output);
  }
  PGconn* session = OpenPgSession(name, output);
  if (!session) return false;
  bool ok = RunPgStatements(session, sql, output);
  PQfinish(session);
  return ok;
}

std::map<std::string, std::string> TempPostgresDatabase::DataSourceAttributes() const {
  // The driver's other settings stay at their defaults, as in a data source a user makes.
  return {{"Servername", SocketFolder()}, {"Port", kPort}, {"Database", m_name}, {"Username", kUser}};
}


std::vector<std::string> PostgresSchemaStatements(const std::string& schemaText) {
  std::string text;
  size_t i = 0;
  while (i < schemaText.size()) {
    size_t e = schemaText.find('\n', i);
    if (e == std::string::npos) e = schemaText.size();
    std::string line = schemaText.substr(i, e - i);
    size_t c = line.find("--");
    if (c != std::string::npos) line.resize(c);
    text += line + "\n";
    i = e + 1;
  }
  static const std::pair<std::regex, const char*> types[] = {
      {std::regex(R"(\bLONG\b)", std::regex::icase), "INTEGER"},
      {std::regex(R"(\bTEXT\s*\()", std::regex::icase), "VARCHAR("},
      {std::regex(R"(\bMEMO\b)", std::regex::icase), "TEXT"},
      {std::regex(R"(\b(BYTE|BIT)\b)", std::regex::icase), "SMALLINT"},
      {std::regex(R"(\bDOUBLE\b)", std::regex::icase), "DOUBLE PRECISION"},
      {std::regex(R"(\bDATETIME\b)", std::regex::icase), "TIMESTAMP"},
  };
  for (const auto& [re, to] : types) text = std::regex_replace(text, re, to);
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t k = 0; k <= text.size(); ++k) {
    if (k == text.size() || text[k] == ';') {
      std::string st = text.substr(start, k - start);
      size_t b = st.find_first_not_of(" \t\r\n");
      if (b != std::string::npos) out.push_back(st.substr(b));
      start = k + 1;
    }
  }
  return out;
}

}  // namespace ulm::testing

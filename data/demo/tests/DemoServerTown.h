// Test support: the demo town on the test cluster's server. ctest makes the town once for a whole
// run (scripts/demo-server-town) and names its folder in ULM_DEMO_SERVER_TOWN to the tests that run
// on it (entries OnServer.*, label postgres); each test works on a copy of its own: the database
// copied on the server, the working folder copied with the folder's name moved in its text files
// and in the rows that name files of the folder.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testing/TempPostgres.h"

namespace demotest {

// The folder of the town made on the server (its working folder is town/ in it); empty when the
// tests run on database files.
inline std::string ServerTownFolder() {
  const char* v = std::getenv("ULM_DEMO_SERVER_TOWN");
  return v && *v ? std::string(v) : std::string();
}

inline bool OnServer() { return !ServerTownFolder().empty(); }

namespace server_town {

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size())) s.replace(i, from.size(), to);
}

// The database the town's data sources name.
inline std::string DatabaseOf(const std::string& odbcIni) {
  std::istringstream in(odbcIni);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Database=", 0) == 0) return line.substr(9);
  return std::string();
}

// Every test of a program on the server skips when no cluster is given, and fails at once when the
// town was not made.
class Check : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!OnServer()) return;
    std::string why = ulm::testing::TempPostgresDatabase::Unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(std::filesystem::exists(ServerTownFolder() + "/town/odbc.ini"))
        << "the demo town on the server was not made in " << ServerTownFolder()
        << " (ctest makes it before these tests: scripts/demo-server-town)";
  }
};

inline const bool kChecked = (::testing::AddGlobalTestEnvironment(new Check), true);

}  // namespace server_town

// Copies a made town's working folder `from` to `to` (made afresh): text files (settings, data
// sources, scripts) name the folder, so each names `to` instead, with the further replacements.
inline void CopyTownFiles(const std::string& from, const std::string& to,
                          const std::vector<std::pair<std::string, std::string>>& replacements) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::create_directories(to);
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(from)) {
    fs::path target = fs::path(to) / fs::relative(e.path(), from);
    if (e.is_directory()) {
      fs::create_directories(target);
      continue;
    }
    std::string bytes = server_town::ReadFile(e.path());
    if (bytes.find('\0') == std::string::npos) {
      server_town::ReplaceAll(bytes, from, to);
      for (const auto& r : replacements) server_town::ReplaceAll(bytes, r.first, r.second);
    }
    std::ofstream(target, std::ios::binary) << bytes;
    fs::permissions(target, fs::status(e.path()).permissions());
  }
}

// The database of this process's copy of the server's town (empty before the first copy).
inline std::string& ServerTownDatabase() {
  static std::string name;
  return name;
}

// Makes `to` a copy of the server's town: a database of this process copied from the town's (made
// again for every test), and the working folder.
inline void CopyServerTown(const std::string& to) {
  namespace fs = std::filesystem;
  const std::string from = ServerTownFolder() + "/town";
  const std::string ini = server_town::ReadFile(from + "/odbc.ini");
  const std::string source = server_town::DatabaseOf(ini);
  ASSERT_FALSE(source.empty()) << from << "/odbc.ini names no database";
  static std::unique_ptr<ulm::testing::TempPostgresDatabase> db;
  if (!db)
    db = std::make_unique<ulm::testing::TempPostgresDatabase>(source);
  else
    db->Renew();
  ASSERT_TRUE(db->IsReady()) << db->Error();
  ServerTownDatabase() = db->Name();
  // A data source keeps no user: the programs take the cluster's from the environment.
  setenv("PGUSER", db->DataSourceAttributes()["Username"].c_str(), 1);
  CopyTownFiles(from, to, {{"Database=" + source + "\n", "Database=" + db->Name() + "\n"}});
  // The rows that name files of the folder (scripts/demo-server-town lists their columns).
  std::istringstream paths(server_town::ReadFile(ServerTownFolder() + "/town-paths"));
  std::string sql;
  for (std::string line; std::getline(paths, line);) {
    std::vector<std::string> f;
    std::istringstream cols(line);
    for (std::string c; std::getline(cols, c, '\t');) f.push_back("\"" + c + "\"");
    if (f.size() != 3) continue;
    sql += "UPDATE " + f[0] + "." + f[1] + " SET " + f[2] + " = replace(" + f[2] + " COLLATE \"C\", '" + from +
           "/', '" + to + "/') WHERE strpos(" + f[2] + " COLLATE \"C\", '" + from + "/') > 0;";
  }
  std::string out;
  if (!sql.empty()) {
    ASSERT_TRUE(db->RunSql(sql, out)) << out;
  }
}

}  // namespace demotest

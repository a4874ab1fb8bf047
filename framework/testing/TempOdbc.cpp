#include "TempOdbc.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "TextFiles.h"

namespace ulm::testing {

namespace {

std::string CurrentFolder() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// A data-source file parsed into its sections in order, enough to add or replace one.
struct IniText {
  std::vector<std::pair<std::string, std::vector<std::string>>> sections;
};

IniText ParseIni(const std::string& text) {
  IniText ini;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find('\n', i);
    if (j == std::string::npos) j = text.size();
    std::string line = text.substr(i, j - i);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[' && line.find(']') != std::string::npos)
      ini.sections.push_back({line.substr(1, line.find(']') - 1), {}});
    else if (!line.empty() && !ini.sections.empty())
      ini.sections.back().second.push_back(line);
    i = j + 1;
  }
  return ini;
}

std::string FormatIni(const IniText& ini) {
  std::string out;
  for (const auto& [name, lines] : ini.sections) {
    out += "[" + name + "]\n";
    for (const std::string& l : lines) out += l + "\n";
    out += "\n";
  }
  return out;
}

}  // namespace

std::string TempOdbcEnvironment::SqliteDriverPath() {
  return "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
}

std::string TempOdbcEnvironment::AccessDriverPath() {
  return std::string(ULM_BIN_DIR) + "/libulmaccess.so";
}

std::string TempOdbcEnvironment::PostgresDriverPath() {
  return "/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so";
}

TempOdbcEnvironment::TempOdbcEnvironment(const std::string& folder)
    : m_folder(folder.empty() ? CurrentFolder() : folder) {
  // The driver manager's system files (drivers, system data sources) go in a folder of their own,
  // so that its system data-source file is not also the user's.
  std::string sys = m_folder + "/odbcsys";
  mkdir(sys.c_str(), 0755);
  m_odbcinst = sys + "/odbcinst.ini";
  m_odbcini = m_folder + "/odbc.ini";
  std::string sqlite = SqliteDriverPath(), access = AccessDriverPath();
  WriteTextFile(m_odbcinst,
                "[ODBC]\nTrace=No\n\n"
                "[" +
                    std::string(kSqliteDriver) +
                    "]\nDescription=SQLite3 ODBC Driver\n"
                    "Driver=" +
                    sqlite + "\nSetup=" + sqlite +
                    "\nUsageCount=1\n\n"
                    "[" +
                    std::string(kAccessDriver) +
                    "]\nDescription=Access databases over SQLite\n"
                    "Driver=" +
                    access + "\nSetup=" + access + "\nUsageCount=1\n\n" + "[" + kPostgresDriver +
                    "]\nDescription=PostgreSQL ODBC driver\nDriver=" + PostgresDriverPath() +
                    "\nUsageCount=1\n\n");
  WriteTextFile(m_odbcini, "");
  WriteTextFile(sys + "/odbc.ini", "");
  const std::pair<const char*, std::string> vars[] = {
      {"ODBCSYSINI", sys}, {"ODBCINSTINI", "odbcinst.ini"}, {"ODBCINI", m_odbcini}};
  for (const auto& [name, value] : vars) {
    Saved& s = m_saved[name];
    const char* old = getenv(name);
    s.set = old != nullptr;
    if (old) s.value = old;
    setenv(name, value.c_str(), 1);
  }
}

TempOdbcEnvironment::~TempOdbcEnvironment() {
  for (const auto& [name, s] : m_saved) {
    if (s.set)
      setenv(name.c_str(), s.value.c_str(), 1);
    else
      unsetenv(name.c_str());
  }
}

bool TempOdbcEnvironment::AddDataSource(const std::string& name, const std::string& driver,
                                        const std::map<std::string, std::string>& attributes) {
  IniText ini = ParseIni(ReadTextFile(m_odbcini));
  std::vector<std::string> lines{"Driver=" + driver};
  for (const auto& [k, v] : attributes) lines.push_back(k + "=" + v);
  bool replaced = false;
  for (auto& s : ini.sections)
    if (s.first == name) {
      s.second = lines;
      replaced = true;
    }
  if (!replaced) ini.sections.push_back({name, lines});
  // The list of sources with their drivers, as the installer keeps it.
  bool listed = false;
  for (auto& s : ini.sections)
    if (s.first == "ODBC Data Sources") {
      listed = true;
      bool found = false;
      for (std::string& l : s.second)
        if (l.compare(0, name.size() + 1, name + "=") == 0) {
          l = name + "=" + driver;
          found = true;
        }
      if (!found) s.second.push_back(name + "=" + driver);
    }
  if (!listed) ini.sections.insert(ini.sections.begin(), {"ODBC Data Sources", {name + "=" + driver}});
  return WriteTextFile(m_odbcini, FormatIni(ini));
}

}  // namespace ulm::testing

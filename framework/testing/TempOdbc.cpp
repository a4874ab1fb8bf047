/*
 * Builds the files the ODBC driver manager reads and switches the process to them through
 * environment variables. The driver file is made once and shared by the whole process, while each
 * environment object writes its own data-source file. An object saves the variables before
 * switching and puts them back at its end, and after either change the manager is made to drop
 * what it has cached. Data sources are added by parsing the file, changing its sections and
 * writing it out whole.
 */
#include "TempOdbc.h"

#include <odbcinst.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "TextFiles.h"

namespace ulm::testing {

namespace {

// Falls back to "." when the folder cannot be read or its name does not fit the buffer.
std::string CurrentFolder() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// A data-source file parsed into its sections in order, enough to add or replace one.
struct IniText {
  // A vector of pairs rather than a map, so that sections are written back in the order they were
  // read.
  std::vector<std::pair<std::string, std::vector<std::string>>> sections;
};

// Keeps the lines of a section as raw text, comments included. Blank lines and anything before the
// first section header are dropped, and a trailing carriage return is cut off.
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
    // Steps over the line break; after a last line without one, i lies past the end and the loop
    // stops.
    i = j + 1;
  }
  return ini;
}

// Ends each section with a blank line. ParseIni skips those, so repeated reading and writing does
// not pile them up.
std::string FormatIni(const IniText& ini) {
  std::string out;
  for (const auto& [name, lines] : ini.sections) {
    out += "[" + name + "]\n";
    for (const std::string& l : lines) out += l + "\n";
    out += "\n";
  }
  return out;
}

// The drivers' folder of the process: the driver file, with an empty system data-source file beside
// it so that the user's file is not also the system's.
class ProcessDriverFolder {
 public:
  ProcessDriverFolder() {
    char tmpl[] = "/tmp/ulm-odbcsys-XXXXXX";
    // On failure m_path stays empty, which tells the destructor that there is nothing to remove.
    if (!mkdtemp(tmpl)) return;
    m_path = tmpl;
    std::string sqlite = TempOdbcEnvironment::SqliteDriverPath(), access = TempOdbcEnvironment::AccessDriverPath();
    // Both Access names lead to the same library, so a data source may use either. The drivers are
    // registered by path without a check that the files exist.
    WriteTextFile(File(), "[ODBC]\nTrace=No\n\n"
                          "[" + std::string(TempOdbcEnvironment::kSqliteDriver) +
                              "]\nDescription=SQLite3 ODBC Driver\nDriver=" + sqlite + "\nSetup=" + sqlite +
                              "\nUsageCount=1\n\n"
                              "[" + TempOdbcEnvironment::kAccessDriver +
                              "]\nDescription=Access databases over SQLite\nDriver=" + access + "\nSetup=" + access +
                              "\nFileUsage=1\nUsageCount=1\n\n"
                              "[" + TempOdbcEnvironment::kAccessDriverAccdb +
                              "]\nDescription=Access databases over SQLite\nDriver=" + access + "\nSetup=" + access +
                              "\nFileUsage=1\nUsageCount=1\n\n"
                              "[" + TempOdbcEnvironment::kPostgresDriver +
                              "]\nDescription=PostgreSQL ODBC driver\nDriver=" +
                              TempOdbcEnvironment::PostgresDriverPath() + "\nUsageCount=1\n\n");
    WriteTextFile(m_path + "/odbc.ini", "");
  }
  ~ProcessDriverFolder() {
    if (m_path.empty()) return;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  const std::string& Path() const { return m_path; }
  std::string File() const { return m_path + "/odbcinst.ini"; }

 private:
  std::string m_path;
};

}  // namespace

void RereadOdbcFiles() {
  // Removing a section that no file has is a write, after which the driver manager reads afresh.
  // It goes to the system data-source file of the drivers' folder, which no test uses, so no file
  // of a test or of the user changes.
  UWORD mode = ODBC_BOTH_DSN;
  // The mode is a setting of the whole process, so it is read first and put back after the write.
  SQLGetConfigMode(&mode);
  SQLSetConfigMode(ODBC_SYSTEM_DSN);
  // A null key asks for the whole section to be removed.
  SQLWritePrivateProfileString("ulm-reread", nullptr, nullptr, "odbc.ini");
  SQLSetConfigMode(mode);
}

std::string UseOdbcFiles(const std::string& odbcIni) {
  // Made on the first call and kept until the process exits, so later calls return the same driver
  // file.
  static ProcessDriverFolder drivers;
  setenv("ODBCSYSINI", drivers.Path().c_str(), 1);
  setenv("ODBCINSTINI", "odbcinst.ini", 1);
  setenv("ODBCINI", odbcIni.c_str(), 1);
  // Must follow the three setenv calls, so that the fresh read finds the new locations.
  RereadOdbcFiles();
  return drivers.File();
}

std::string TempOdbcEnvironment::SqliteDriverPath() {
  return "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
}

std::string TempOdbcEnvironment::AccessDriverPath() {
  return std::string(ULM_BIN_DIR) + "/libulmaccess.so";
}

std::string TempOdbcEnvironment::PostgresDriverPath() {
  return "/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so";
}

// The order matters: the empty data-source file is written first, then the old variables are
// saved, and only then does UseOdbcFiles overwrite them.
TempOdbcEnvironment::TempOdbcEnvironment(const std::string& folder)
    : m_folder(folder.empty() ? CurrentFolder() : folder) {
  m_odbcini = m_folder + "/odbc.ini";
  WriteTextFile(m_odbcini, "");
  for (const char* name : {"ODBCSYSINI", "ODBCINSTINI", "ODBCINI"}) {
    Saved& s = m_saved[name];
    const char* old = getenv(name);
    // Remembers unset apart from empty, so that the destructor can remove a variable that was not
    // there before.
    s.set = old != nullptr;
    if (old) s.value = old;
  }
  m_odbcinst = UseOdbcFiles(m_odbcini);
}

TempOdbcEnvironment::~TempOdbcEnvironment() {
  for (const auto& [name, s] : m_saved) {
    if (s.set)
      setenv(name.c_str(), s.value.c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  // Comes after the variables are restored, so that the manager goes back to the earlier files.
  RereadOdbcFiles();
}

// Keeps two places in step: the source's own section and its entry in the list of sources. The
// result tells whether the file was written.
bool TempOdbcEnvironment::AddDataSource(const std::string& name, const std::string& driver,
                                        const std::map<std::string, std::string>& attributes) {
  IniText ini = ParseIni(ReadTextFile(m_odbcini));
  std::vector<std::string> lines{"Driver=" + driver};
  for (const auto& [k, v] : attributes) lines.push_back(k + "=" + v);
  bool replaced = false;
  for (auto& s : ini.sections)
    if (s.first == name) {
      // Replaces the old lines entirely: an attribute missing from the new call does not survive
      // from the earlier definition.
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
      // The comparison includes the equals sign, so a longer name with the same start does not
      // match: for "db", the three characters "db=" fit "db=SQLite3" but not "db2=SQLite3".
      for (std::string& l : s.second)
        if (l.compare(0, name.size() + 1, name + "=") == 0) {
          l = name + "=" + driver;
          found = true;
        }
      if (!found) s.second.push_back(name + "=" + driver);
    }
  // A new list goes in front of all the other sections; an existing one stays where it was.
  if (!listed) ini.sections.insert(ini.sections.begin(), {"ODBC Data Sources", {name + "=" + driver}});
  return WriteTextFile(m_odbcini, FormatIni(ini));
}

}  // namespace ulm::testing

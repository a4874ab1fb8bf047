// The compaction tool the base administration starts: "compact <database file>" compacts the file
// in place through the driver's set-up (COMPACT_DB); "compact DSN=<data source>" compacts the base
// of a data source, its file or, on a server, its schema. Exit code 0 when compacted, 1 on failure
// (the driver's message on the standard error), 2 for a bad command line.
#include <odbcinst.h>

#include <cstdio>
#include <string>

namespace {

std::string Entry(const std::string& dsn, const char* key) {
  char value[1024] = {};
  SQLGetPrivateProfileString(dsn.c_str(), key, "", value, sizeof value, "odbc.ini");
  return value;
}

void Add(std::string& list, const std::string& key, const std::string& value) {
  if (value.empty()) return;
  list += key + "=" + value;
  list.push_back('\0');
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !*argv[1]) {
    std::fprintf(stderr, "usage: compact <database file> | compact DSN=<data source>\n");
    return 2;
  }
  std::string file = argv[1];
  std::string attributes;
  if (file.rfind("DSN=", 0) == 0) {
    const std::string dsn = file.substr(4);
    file = Entry(dsn, "DBQ");
    if (file.empty()) {
      // A base on a server: its schema, reached through the data source's server entries.
      file = Entry(dsn, "Schema");
      if (file.empty()) {
        std::fprintf(stderr, "compact: the data source %s names no database\n", dsn.c_str());
        return 1;
      }
      for (const char* key : {"Server", "Port", "Database", "Service"}) Add(attributes, key, Entry(dsn, key));
    }
  }
  // The same name twice, each quoted: a name with blanks stays one name.
  Add(attributes, "COMPACT_DB", "\"" + file + "\" \"" + file + "\"");
  attributes.push_back('\0');
  if (SQLConfigDataSource(nullptr, ODBC_ADD_DSN, "Microsoft Access Driver (*.mdb)", attributes.data()))
    return 0;
  DWORD code = 0;
  char message[1024] = {};
  WORD length = 0;
  SQLInstallerError(1, &code, message, sizeof message, &length);
  std::fprintf(stderr, "compact: %s: %s\n", file.c_str(), message);
  return 1;
}

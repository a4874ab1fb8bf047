// The compaction tool the base administration starts: "compact <database file>" compacts the file
// in place through the driver's set-up (COMPACT_DB). Exit code 0 when compacted, 1 on failure (the
// driver's message on the standard error), 2 for a bad command line.
#include <odbcinst.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2 || !*argv[1]) {
    std::fprintf(stderr, "usage: compact <database file>\n");
    return 2;
  }
  const std::string file = argv[1];
  // The same name twice, each quoted: a name with blanks stays one name.
  std::string attributes = "COMPACT_DB=\"" + file + "\" \"" + file + "\"";
  attributes.push_back('\0');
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

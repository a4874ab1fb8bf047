// pgrows DATABASE SCHEMA STATEMENT: runs the statement on a schema of a database of the test cluster (socket from ULM_PG_SOCKET) as PgRows does, and prints its rows as one JSON
// array of arrays of texts (SQLite's text of each value, "" for NULL). A checking script in
// another language so reads a base kept on the server as it reads a database file. An error goes
// to standard error with exit code 1.
#include <iostream>
#include <string>

#include "testing/PgRows.h"

namespace {

std::string Json(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      static const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: pgrows DATABASE SCHEMA STATEMENT\n";
    return 2;
  }
  ulm::testing::PgRowsResult r = ulm::testing::PgRows(argv[1], argv[2], argv[3]);
  if (!r.ok) {
    std::cerr << r.error << "\n";
    return 1;
  }
  std::string out = "[";
  for (size_t i = 0; i < r.rows.size(); ++i) {
    out += i ? ",[" : "[";
    for (size_t f = 0; f < r.rows[i].size(); ++f) out += (f ? "," : "") + Json(r.rows[i][f]);
    out += "]";
  }
  std::cout << out << "]\n";
  return 0;
}

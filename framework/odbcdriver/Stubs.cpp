// Placeholder bodies until the dialect translation lands; replaced by the real implementation.
#include "AccessSql.h"
#include "Dbase.h"
#include "SqlFunctions.h"

namespace ulmjet {

bool Translate(std::string_view accessSql, const std::vector<std::string>&, Translated& out, std::string&) {
  out = Translated();
  out.statements.emplace_back(accessSql);
  for (char c : accessSql)
    if (c == '?') ++out.paramCount;
  return true;
}

int RegisterAccessFunctions(sqlite3*) { return 0; }

bool LoadDbaseIntoTable(sqlite3*, const std::string&, const std::string&, std::string& error) {
  error = "dBase tables are not supported yet";
  return false;
}

}  // namespace ulmjet

// Reading dBase (.dbf) files for statements that name them as external tables.
#pragma once

#include <string>

struct sqlite3;

namespace ulmjet {

// Creates the temporary table tableName in db and fills it with the rows of the dBase file at
// path (field types C, N, F, D, L; text converted from the code page the header declares).
// Returns false with a message when the file cannot be read.
bool LoadDbaseIntoTable(sqlite3* db, const std::string& path, const std::string& tableName, std::string& error);

}  // namespace ulmjet

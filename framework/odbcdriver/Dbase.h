// Reading dBase (.dbf) files for statements that name them as external tables.
#pragma once

#include <string>

struct sqlite3;

namespace ulmodbc {
class Engine;
}

namespace ulmjet {

// Creates the temporary table tableName in db and fills it with the rows of the dBase file at
// path (field types C, N, F, D, L; text converted from the code page the header declares).
// Returns false with a message when the file cannot be read.
bool LoadDbaseIntoTable(ulmodbc::Engine& db, const std::string& path, const std::string& tableName,
                        std::string& error);
// The same on a SQLite database.
bool LoadDbaseIntoTable(sqlite3* db, const std::string& path, const std::string& tableName, std::string& error);

}  // namespace ulmjet

// The Access functions, aggregates and the text collation that SQLite lacks, registered on every
// connection the driver opens.
#pragma once

struct sqlite3;

namespace ulmjet {

// Name of the collation that compares text without case, Cyrillic included, as Access does.
constexpr const char* kNoCaseCollation = "JETNOCASE";
// The error of a statement that leaves a key column without a value.
constexpr const char* kNullKeyMessage = "Index or primary key cannot contain a Null value";

// Returns the SQLite result code of the registration.
int RegisterAccessFunctions(sqlite3* db);

}  // namespace ulmjet

// The Access functions on a PostgreSQL server: the schema "jet" the driver installs in each
// database (functions, the collation of Access text, the Yes/No and Byte types) and the names the
// translation calls there.
#pragma once

#include <string>
#include <string_view>

namespace ulmjet {

// The version the driver's functions have; the database keeps the installed one in jet.version.
constexpr int kJetSchemaVersion = 5;

// The prefix of the stored names of columns named as the server's system columns (XMIN, XMAX ...).
constexpr const char* kPgSystemColumnPrefix = "jet$";

// How the translation begins the message of a call of a function Access does not have.
constexpr const char* kUndefinedFunction = "Undefined function";

// The statements that install or upgrade the schema (one text, several statements).
std::string JetSchemaSql();

// Whether the schema has a function of that name (its name in the schema, any case) and whether one
// of them takes `count` arguments.
bool PgJetArity(std::string_view jetName, int count, bool& takesCount);

// The function of the schema that stands for an Access function (any case, without a trailing '$'),
// or null when the schema has none.
const char* PgJetFunction(std::string_view accessName);

}  // namespace ulmjet

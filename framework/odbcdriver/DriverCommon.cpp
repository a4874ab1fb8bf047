// Diagnostics, the mapping of engine errors to Access states and native codes, Access type names
// and file look-up.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <initializer_list>

#include "DriverHandles.h"
#include "SqlFunctions.h"

namespace ulmodbc {

// Appends a record and leaves earlier ones in place, so diagnostics keep the order they were
// added. The prefix and a space go before the text here, so callers pass the bare message.
void Handle::AddDiag(std::string_view state, SQLINTEGER native, std::string_view message) {
  DiagRecord r;
  r.state = std::string(state);
  r.native = native;
  r.message = kMessagePrefix;
  r.message += ' ';
  r.message += message;
  diag.push_back(std::move(r));
}

namespace {

// The name an engine's message gives: the first one in double quotes (a server's), else the text
// after the first of `marks` it holds (SQLite's "no such table: x"), without a schema SQLite puts
// before it and without the words after an unquoted name ("column t.x does not exist").
std::string MessageName(const std::string& msg, std::initializer_list<std::string_view> marks) {
  size_t q1 = msg.find('"');
  size_t q2 = q1 == std::string::npos ? q1 : msg.find('"', q1 + 1);
  // Both quotes must be present: with a lone quote q2 stays npos and the marks are tried instead.
  // Only the first quoted name is taken, so 'column "x" of relation "t"' gives x, not t.
  if (q2 != std::string::npos) return msg.substr(q1 + 1, q2 - q1 - 1);
  // Marks are tried in list order, not by their position in the message. For "no such table:
  // main.orders" the text after the mark is "main.orders", and dropping the schema leaves
  // "orders".
  for (std::string_view mark : marks) {
    size_t p = msg.find(mark);
    if (p == std::string::npos) continue;
    std::string name = msg.substr(p + mark.size());
    for (const char* tail : {" does not exist", " already exists"})
      if (size_t t = name.find(tail); t != std::string::npos) name.resize(t);
    for (const char* schema : {"main.", "temp."})
      if (name.rfind(schema, 0) == 0) name.erase(0, std::strlen(schema));
    return name;
  }
  // Nothing was recognised. Callers must expect an empty name even when the kind of fault is
  // known.
  return std::string();
}

// Sorts a general engine error by its extended code or, failing that, by the message wording. The
// first matching branch wins, and kind keeps its default when none fits. The message must be the
// engine's own, without added context, because one test looks at how it starts.
EngineFault ReadFault(int ext, const std::string& msg) {
  EngineFault f;
  auto has = [&](const char* text) { return msg.find(text) != std::string::npos; };
  if (ext == erc::ErrorNoTable || has("no such table") || has("no such view")) {
    f.kind = EngineFault::NoTable;
    f.name = MessageName(msg, {"no such table: ", "no such view: "});
  } else if (has("has no column named ")) {
    f.kind = EngineFault::NoTargetColumn;
    f.name = MessageName(msg, {"has no column named "});
  } else if (ext == erc::ErrorNoColumn || has("no such column: ")) {
    // The words " of relation " mark a column missing from the table being written to; without
    // them the column was missing from an expression.
    f.kind = has(" of relation ") ? EngineFault::NoTargetColumn : EngineFault::NoColumn;
    f.name = MessageName(msg, {"no such column: ", "column "});
  } else if (ext == erc::ErrorColumnExists || has("duplicate column name: ")) {
    f.kind = EngineFault::ColumnExists;
    // Only one branch separates a missing index from a missing key: ErrorNoKey counts as an index
    // here just when the message begins with "index ". Other ErrorNoKey messages are left for
    // ReportError to handle as keys.
    f.name = MessageName(msg, {"duplicate column name: "});
  } else if (has("no such index: ") || (ext == erc::ErrorNoKey && msg.rfind("index ", 0) == 0)) {
    f.kind = EngineFault::NoIndex;
    f.name = MessageName(msg, {"no such index: "});
  } else if (ext == erc::ErrorExists || has("already exists")) {
    f.kind = EngineFault::Exists;
    f.name = MessageName(msg, {"index ", "table ", "view ", "trigger "});
  }
  return f;
}

// Maps an engine error (codes as in Engine.h, the engine's message) to the Access state and
// native code.
SQLRETURN ReportError(Handle* h, Dbc* dbc, int rc, int ext, std::string msg, std::string_view context) {
  // A refusal with recorded details gets its own report. An Auth error with nothing recorded goes
  // on and ends with the general S1000 and -3000.
  if ((rc & 0xff) == erc::Auth && dbc && (!dbc->refusedTable.empty() || dbc->refusedDefinition))
    return RefusedError(h, dbc);

  // The fault is read before the context is put in front of msg. Afterwards a quoted word in the
  // context could be taken for the object's name, and the test for a leading "index " would fail.
  const EngineFault fault = (rc & 0xff) == erc::Error ? ReadFault(ext, msg) : EngineFault();
  if (!context.empty()) msg = std::string(context) + ": " + msg;
  int primary = rc & 0xff;
  // These defaults stand for codes the switch does not list and for general errors that no branch
  // below recognises.
  const char* state = "S1000";
  int native = -3000;
  switch (primary) {
    case erc::Busy:
    case erc::Locked:
      msg = "Could not update; currently locked by another session on this machine (" + msg + ")";
      native = kNativeLocked;
      break;
    case erc::Constraint:
      state = "23000";
      // The primary code says only that some constraint failed; the extended code tells which.
      // Kinds not named here share -3317.
      if (ext == erc::ConstraintUnique || ext == erc::ConstraintPrimaryKey ||
          ext == erc::ConstraintRowid)
        native = kNativeDuplicate;
      else if (ext == erc::ConstraintNotNull)
        native = -3314;
      else if (ext == erc::ConstraintForeignKey)
        native = -3201;
      else
        native = -3317;
      break;
    case erc::ReadOnly:
      native = -3027;
      msg = "Cannot update. Database or object is read-only (" + msg + ")";
      break;
    case erc::CantOpen:
      native = -1811;
      break;
    case erc::NotADb:
    case erc::Corrupt:
      native = -1206;
      break;
    case erc::Full:
    case erc::IoErr:
      native = -3043;
      break;
    case erc::Range:
    case erc::Mismatch:
      state = "07002";
      native = -3010;
      break;
    case erc::Error: {
      // Compile errors: tell missing objects from syntax errors as Access does.
      if (fault.kind == EngineFault::NoTable) {
        // A link whose file is missing is reported as the missing file, as Access does.
        if (const BrokenLink* broken = dbc ? BrokenLinkNamed(dbc, msg) : nullptr)
          return BrokenLinkError(h, *broken);
        // MissingTableError writes a whole new message, which would lose the context, so it is
        // used only when there is none. Otherwise the engine's text is kept with the same state
        // and native code.
        if (!fault.name.empty() && context.empty()) return MissingTableError(h, fault.name);
        state = "S0002";
        native = -1305;
      } else if (fault.kind == EngineFault::NoColumn || fault.kind == EngineFault::NoTargetColumn) {
        // A name that names no column is a parameter to Access, and no value was given for it.
        state = "07002";
        native = -3010;
        // Replaces the whole message, context included, so the column's name does not reach the
        // caller through it.
        msg = "Too few parameters. Expected 1.";
      } else if (fault.kind == EngineFault::ColumnExists) {
        state = "S0021";
        native = kNativeColumnExists;
        msg = "Field '" + fault.name + "' already exists.";
      } else if (fault.kind == EngineFault::NoIndex) {
        state = "S0012";
        native = kNativeNoIndex;
        msg = "No such index '" + ulmjet::IndexAccessName(fault.name) + "'.";
      } else if (ext == erc::ErrorKeyExists) {
        // Tested before the Exists kind below, because a message for an existing key may also say
        // "already exists" and would otherwise be reported as an existing table.
        state = "S0011";
        native = -1609;
      } else if (ext == erc::ErrorNoKey) {
        // A key of a table is kept under the name "t$x" (the server's jet.drop_key names it so).
        std::string stored = MessageName(msg, {});
        // Splits at the last dollar sign, so a table name may contain one: "a$b$pk" gives table
        // "a$b" and key "pk". With no quoted name, no dollar sign or some context given, the
        // engine's message is kept instead.
        if (size_t dollar = stored.rfind('$'); dollar != std::string::npos && context.empty())
          return MissingKeyError(h, stored.substr(0, dollar), stored.substr(dollar + 1));
        state = "S0012";
        native = kNativeNoIndex;
      } else if (ext == erc::ErrorKeyBroken) {
        native = -3201;
      } else if (ext == erc::ErrorTableInUse) {
        native = -3211;
      } else if (msg.find(ulmjet::kNullKeyMessage) != std::string::npos) {
        native = -3058;
        msg = ulmjet::kNullKeyMessage;
      } else if (fault.kind == EngineFault::Exists) {
        state = "S0001";
        native = -1303;
      } else if (ext == erc::ErrorNoFunction || msg.find("no such function") != std::string::npos) {
        state = "37000";
        native = -3085;  // undefined function in expression
      } else if (msg.find("wrong number of arguments") != std::string::npos) {
        state = "37000";
        native = -3075;  // wrong number of arguments in an expression
      } else if (ext == erc::ErrorSyntax || msg.find("syntax error") != std::string::npos ||
                 msg.find("incomplete input") != std::string::npos ||
                 msg.find("unrecognized token") != std::string::npos) {
        state = "37000";
        native = -3500;
      }
      break;
    }
    default:
      break;
  }
  return h->Error(state, native, msg);
}

}  // namespace

// With a non-empty `what` the message names the unsupported feature; with an empty one it speaks
// of statements in general. State and native code are the same in both cases.
SQLRETURN NotOnThisEngine(Handle* h, std::string_view what) {
  if (!what.empty())
    return h->Error("S1000", -3251, "Operation is not supported for this type of object: " + std::string(what) +
                                        " is not run on a PostgreSQL server.");
  return h->Error("S1000", -3251, "Operation is not supported for this type of object: the database is on a "
                                  "PostgreSQL server, which this driver does not run statements on.");
}

// Lets a caller examine the current engine error without recording a diagnostic. A null
// connection, no engine or a primary code other than Error gives a default EngineFault.
EngineFault ReadEngineFault(Dbc* c) {
  if (!c || !c->engine || erc::Primary(c->engine->ErrorCode()) != erc::Error) return EngineFault();
  return ReadFault(c->engine->ErrorCode(), c->engine->ErrorMessage());
}

SQLRETURN MissingKeyError(Handle* h, std::string_view table, std::string_view key) {
  return h->Error(
      "S0012", kNativeNoIndex,
      "'" + std::string(key) + "' is not an index or constraint of table '" + std::string(table) + "'");
}

SQLRETURN MissingTableError(Handle* h, std::string_view table) {
  return h->Error("S0002", -1305, "Cannot find the input table or query '" + std::string(table) + "'.");
}

// Reports an error whose code and message the caller has kept, without asking the engine for its
// current ones. The empty context lets the specific missing-table and missing-key messages be
// used.
SQLRETURN KeptEngineError(Handle* h, Dbc* c, int rc, int ext, const std::string& message) {
  return ReportError(h, c, rc, ext, message, {});
}

// Takes the extended code and message from the engine as they stand at the time of the call.
// Without an engine, rc serves as both codes and the text is just "error" and its number.
SQLRETURN EngineError(Handle* h, Dbc* c, int rc, std::string_view context) {
  if (!c || !c->engine) return ReportError(h, c, rc, rc, "error " + std::to_string(rc), context);
  return ReportError(h, c, rc, c->engine->ErrorCode(), c->engine->ErrorMessage(), context);
}

// Finds the first broken link whose name stands in the text as a whole word, ignoring ASCII case:
// "Item" is found in "main.item" but not in "Items". c must not be null. The result points into
// c->brokenLinks, so it is good only while that list is unchanged.
const BrokenLink* BrokenLinkNamed(Dbc* c, std::string_view text) {
  auto word = [](char ch) {
    // Bytes of 0x80 and above count as word characters, so a name is not matched inside a longer
    // word that has non-ASCII letters.
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
           (static_cast<unsigned char>(ch) & 0x80);
  };
  for (const BrokenLink& b : c->brokenLinks) {
    // An empty name would match at any position, and a longer name than the text cannot match.
    if (b.name.empty() || b.name.size() > text.size()) continue;
    for (size_t at = 0; at + b.name.size() <= text.size(); ++at) {
      if (!EqualNoCase(text.substr(at, b.name.size()), b.name)) continue;
      bool before = at == 0 || !word(text[at - 1]);
      bool after = at + b.name.size() == text.size() || !word(text[at + b.name.size()]);
      if (before && after) return &b;
    }
  }
  return nullptr;
}

SQLRETURN BrokenLinkError(Handle* h, const BrokenLink& link) {
  return h->Error("S1000", link.native, link.message);
}

// Changes only a to z, whatever the locale, so the bytes of multibyte UTF-8 characters pass
// through unchanged.
std::string ToUpperAscii(std::string_view s) {
  std::string r(s);
  for (auto& ch : r)
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  return r;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

static char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Matches the pattern from pi against the text from ti, and succeeds only if both are used up
// together. Literals are compared without regard to ASCII case.
static bool MatchAt(std::string_view p, size_t pi, std::string_view t, size_t ti) {
  while (pi < p.size()) {
    char c = p[pi];
    if (c == '%') {
      while (pi < p.size() && p[pi] == '%') ++pi;
      if (pi == p.size()) return true;
      // Tries the rest of the pattern at each later position, including the end of the text. For
      // "a%c" against "abc", k = 1 fails on b and k = 2 succeeds.
      for (size_t k = ti; k <= t.size(); ++k)
        if (MatchAt(p, pi, t, k)) return true;
      return false;
    }
    if (ti >= t.size()) return false;
    if (c == '_') {
      // One character, which may take several bytes.
      unsigned char u = static_cast<unsigned char>(t[ti]);
      // The lead byte gives the UTF-8 length: 0xC3 shifted right by 5 is 6, so two bytes are
      // skipped. A stray continuation byte counts as one character.
      size_t len = u < 0x80 ? 1 : (u >> 5) == 6 ? 2 : (u >> 4) == 14 ? 3 : (u >> 3) == 30 ? 4 : 1;
      ti += len;
      ++pi;
      continue;
    }
    // A backslash makes the next pattern character literal, so "\_" matches only an underscore. At
    // the very end of the pattern it stands for itself.
    if (c == '\\' && pi + 1 < p.size()) c = p[++pi];
    if (LowerAscii(c) != LowerAscii(t[ti])) return false;
    ++pi;
    ++ti;
  }
  return ti == t.size();
}

bool MatchPattern(std::string_view pattern, std::string_view text) {
  return MatchAt(pattern, 0, text, 0);
}

// Doubles inner quotes so that the name stays one SQL identifier: a"b becomes "a""b".
std::string QuoteIdent(std::string_view name) {
  std::string r = "\"";
  for (char c : name) {
    if (c == '"') r += '"';
    r += c;
  }
  r += '"';
  return r;
}

// Copies text with a terminating zero and reports truncation as 01004. h may be null; the return
// code then tells of truncation without a diagnostic.
SQLRETURN PutStringLen(Handle* h, std::string_view text, SQLCHAR* buffer, SQLLEN bufferLength,
                       SQLINTEGER* lengthOut) {
  // The full length in bytes is set before any truncation, so a caller can ask for it with a null
  // buffer and then allocate enough.
  if (lengthOut) *lengthOut = SQLINTEGER(text.size());
  if (!buffer) return SQL_SUCCESS;
  // There is no room even for the terminating zero, so the buffer is left untouched.
  if (bufferLength <= 0) return h ? h->Info("01004", "String data, right truncated") : SQL_SUCCESS_WITH_INFO;
  size_t n = text.size();
  bool cut = false;
  if (n + 1 > size_t(bufferLength)) {
    // One byte is kept for the terminating zero. For "né", three bytes, in a buffer of 3, n
    // becomes 2; text[2] is the second half of é, so n drops to 1 and only "n" is written.
    n = size_t(bufferLength) - 1;
    // Never cut a character in half.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    cut = true;
  }
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  if (cut) return h ? h->Info("01004", "String data, right truncated") : SQL_SUCCESS_WITH_INFO;
  return SQL_SUCCESS;
}

SQLRETURN PutString(Handle* h, std::string_view text, SQLCHAR* buffer, SQLLEN bufferLength,
                    SQLSMALLINT* lengthOut) {
  SQLINTEGER len = 0;
  SQLRETURN rc = PutStringLen(h, text, buffer, bufferLength, &len);
  if (lengthOut) *lengthOut = SQLSMALLINT(len);
  return rc;
}

// Any negative length is treated like SQL_NTS, so the text must then end in a zero. A null pointer
// gives an empty string.
std::string FromOdbcString(const SQLCHAR* text, SQLINTEGER length) {
  if (!text) return std::string();
  if (length == SQL_NTS || length < 0) return std::string(reinterpret_cast<const char*>(text));
  return std::string(reinterpret_cast<const char*>(text), size_t(length));
}

// stat follows symbolic links, so a link to a regular file counts, while a directory does not.
bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string WithDefaultExtension(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  // Only a dot after the last separator starts an extension: "/data.v1/shop" becomes
  // "/data.v1/shop.mdb".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return path;
  return path + ".mdb";
}

// The name as given wins over the one with the extension. A directory called "shop" does not hide
// "shop.mdb", since only regular files count. If neither exists, the first path is returned, so
// the result need not exist.
std::string FindDatabaseFile(const std::string& name) {
  std::string path = ResolveFile(name);
  if (FileExists(path)) return path;
  std::string withExt = ResolveFile(WithDefaultExtension(name));
  return FileExists(withExt) ? withExt : path;
}

// Turns a Windows-style path into one that fits the disk: "Data\Shop.MDB" can become
// "data/shop.mdb". Relative paths stay relative.
std::string ResolveFile(std::string_view in) {
  std::string path(in);
  for (auto& ch : path)
    if (ch == '\\') ch = '/';
  struct stat st;
  // An exact match is returned at once, so the directory search runs only for paths that are not
  // found as written.
  if (path.empty() || ::stat(path.c_str(), &st) == 0) return path;
  // Look each missing component up again without regard to case.
  std::string out = path[0] == '/' ? "/" : "";
  size_t pos = path[0] == '/' ? 1 : 0;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    std::string part = path.substr(pos, next - pos);
    // Empty parts come from doubled or trailing slashes and are skipped.
    if (!part.empty()) {
      std::string dir = out.empty() ? "." : out;
      std::string candidate = out + part;
      if (::stat(candidate.c_str(), &st) != 0) {
        if (DIR* d = ::opendir(dir.c_str())) {
          while (dirent* e = ::readdir(d)) {
            // The first entry that readdir gives wins, so the choice between names differing only
            // in case depends on the directory's order.
            if (EqualNoCase(e->d_name, part)) {
              candidate = out + e->d_name;
              break;
            }
          }
          ::closedir(d);
        }
      }
      // A part with no match keeps its given spelling, so the path of a file yet to be created
      // still comes back whole.
      out = candidate;
      if (next < path.size()) out += '/';
    }
    pos = next + 1;
  }
  return out;
}

// Maps a declared column type to its ODBC description by looking for words inside it. The order of
// the tests matters, since short words occur in longer ones: "LONGBINARY" and "LONGTEXT" must be
// caught before "LONG", and "TINYINT", "SMALLINT" and "BIGINT" before "INT".
TypeDesc DescribeDeclaredType(std::string_view declared) {
  std::string t = ToUpperAscii(declared);
  auto has = [&](const char* w) { return t.find(w) != std::string::npos; };
  // Reads the number after the first parenthesis: "VARCHAR(50)" gives 50, while "TEXT" or a size
  // of 0 gives the default.
  auto sizeIn = [&](SQLULEN def) -> SQLULEN {
    size_t p = t.find('(');
    if (p == std::string::npos) return def;
    long v = std::strtol(t.c_str() + p + 1, nullptr, 10);
    return v > 0 ? SQLULEN(v) : def;
  };
  if (t.empty()) return {SQL_VARCHAR, 255, 0, "VARCHAR", false};
  // Comes before the integer tests, so "INTEGER IDENTITY" is described as a counter.
  if (has("COUNTER") || has("AUTOINCREMENT") || has("IDENTITY")) return {SQL_INTEGER, 10, 0, "COUNTER", true};
  if (has("LONGBINARY") || has("BLOB") || has("OLEOBJECT") || has("IMAGE") || has("BINARY") || has("GENERAL"))
    return {SQL_LONGVARBINARY, 1073741823, 0, "LONGBINARY", false};
  if (has("MEMO") || has("LONGCHAR") || has("LONGTEXT") || has("NOTE") || has("CLOB"))
    return {SQL_LONGVARCHAR, 1073741823, 0, "LONGCHAR", false};
  if (has("DATE") || has("TIME")) return {SQL_TYPE_TIMESTAMP, 19, 0, "DATETIME", false};
  if (has("CURRENCY") || has("MONEY")) return {SQL_NUMERIC, 19, 4, "CURRENCY", false};
  if (has("BIT") || has("YESNO") || has("LOGICAL") || has("BOOL")) return {SQL_BIT, 1, 0, "BIT", false};
  if (has("BYTE") || has("TINYINT") || has("INTEGER1")) return {SQL_TINYINT, 3, 0, "BYTE", false};
  if (has("SMALLINT") || has("SHORT") || has("INTEGER2")) return {SQL_SMALLINT, 5, 0, "SMALLINT", false};
  if (has("BIGINT")) return {SQL_BIGINT, 19, 0, "BIGINT", false};
  if (has("INT") || has("LONG")) return {SQL_INTEGER, 10, 0, "INTEGER", false};
  // "FLOAT4" has to be tested before the plain "FLOAT" on the next line, which would make it a
  // double.
  if (has("SINGLE") || has("REAL") || has("FLOAT4")) return {SQL_REAL, 7, 0, "REAL", false};
  if (has("DOUBLE") || has("FLOAT") || has("NUMBER")) return {SQL_DOUBLE, 15, 0, "DOUBLE", false};
  // Described as a double of 15 digits; a declared precision and scale, as in "DECIMAL(10,2)", are
  // not read.
  if (has("DECIMAL") || has("NUMERIC")) return {SQL_DOUBLE, 15, 0, "DOUBLE", false};
  if (has("CHAR") || has("TEXT") || has("STRING") || has("CLOB"))
    return {SQL_VARCHAR, sizeIn(255), 0, "VARCHAR", false};
  return {SQL_VARCHAR, 255, 0, "VARCHAR", false};
}

// Can be run again on the same database, since IF NOT EXISTS leaves existing tables as they are.
// Returns what Exec returns. The key's collation makes names that differ only in case collide.
int EnsureSystemTables(Engine& db) {
  if (db.Dialect() == EngineDialect::Postgres)
    return db.Exec(
        "CREATE TABLE IF NOT EXISTS jet_query (\"NAME\" VARCHAR(255) COLLATE jet.nocase NOT NULL PRIMARY KEY, "
        "\"PARAMS\" TEXT COLLATE jet.nocase, \"SQLTEXT\" TEXT COLLATE jet.nocase);"
        "CREATE TABLE IF NOT EXISTS jet_link (\"NAME\" VARCHAR(255) COLLATE jet.nocase NOT NULL PRIMARY KEY, "
        "\"SOURCEDB\" TEXT COLLATE jet.nocase, \"SOURCETABLE\" TEXT COLLATE jet.nocase);");
  return db.Exec(
      "CREATE TABLE IF NOT EXISTS jet_query (NAME TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, "
      "PARAMS TEXT, SQLTEXT TEXT);"
      "CREATE TABLE IF NOT EXISTS jet_link (NAME TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, "
      "SOURCEDB TEXT, SOURCETABLE TEXT);");
}

}  // namespace ulmodbc

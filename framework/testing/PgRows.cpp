/*
 * Runs SQL written for SQLite on a PostgreSQL schema and gives the rows back as text in SQLite's
 * style. A statement goes through three text passes in a fixed order: names are quoted as the
 * schema stores them, then functions are rewritten, then definitions. Before that, the kept
 * session is pointed at the schema and the schema's names are read afresh, so tables made by an
 * earlier call are known. One entry point returns only the rewritten text, the other sends it and
 * converts the values by column type.
 */
#include "PgRows.h"

#include <libpq-fe.h>
#include <stdio.h>
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <set>

#include "PgSessions.h"
#include "TempPostgres.h"

namespace ulm::testing {

namespace {

std::string Lower(std::string s) {
  // The cast matters: std::tolower does not accept the negative values that bytes above 127 have
  // where char is signed.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Bytes with the high bit set count as letters, so a UTF-8 name stays one word.
bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80); }
bool IsWordChar(char c) { return IsWordStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '$'; }

// The place of the quote that closes the quoted text (a literal or a quoted name, its quote
// doubled inside) that opens at i; the text's size when it is not closed.
size_t ClosingQuote(const std::string& s, size_t i) {
  // In 'it''s' opened at 0, the quote at 3 is followed by another, so the search jumps to 5 and
  // ends at 6. For unclosed text callers pass a length beyond the end to substr, which cuts it off
  // there.
  const char q = s[i];
  size_t j = i + 1;
  while (j < s.size() && !(s[j] == q && (j + 1 >= s.size() || s[j + 1] != q))) j += s[j] == q ? 2 : 1;
  return j;
}

std::string Quote(const std::string& name) {
  std::string q = "\"";
  for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// Words that are the statement's own: never taken for a name, whatever the schema holds.
const std::set<std::string>& Keywords() {
  static const std::set<std::string> k = {
      "select", "from",    "where",  "and",     "or",     "not",      "null",    "is",       "in",
      "join",   "left",    "right",  "inner",   "outer",  "cross",    "on",      "as",       "order",
      "by",     "group",   "having", "desc",    "asc",    "distinct", "update",  "set",      "delete",
      "insert", "into",    "values", "like",    "between", "case",    "when",    "then",     "else",
      "end",    "union",   "all",    "exists",  "limit",  "offset",   "cast",    "integer",  "real",
      "text",   "create",  "table",  "drop",    "trigger", "before",  "after",   "for",      "each",
      "row",    "begin",   "new",    "old",     "if",     "index",    "unique",  "primary",  "key",
      "default", "alter",  "rename", "to",      "add",    "column",   "collate", "escape",   "true",
      "false",  "any",     "some",   "with",    "returning", "nulls", "first",   "last",     "using",
      "view",   "function", "returns", "language", "execute", "procedure", "raise", "exception",
      "return", "declare", "double", "precision", "numeric", "varchar", "bigint", "smallint", "boolean",
      "timestamp", "over", "partition", "filter", "except", "intersect", "natural",
      "full", "only", "temp", "temporary", "replace", "perform", "elsif", "constraint", "check",
      "references", "foreign", "cascade", "restrict", "glob", "instead", "of", "statement"};
  return k;
}

// Functions: a name followed by '(' is one of these, else a table (INSERT INTO t (..)).
const std::set<std::string>& Functions() {
  // The '(' decides: a column called count is still quoted as a name where no '(' follows it.
  static const std::set<std::string> f = {
      "count", "max",    "min",         "sum",     "avg",     "length", "abs",    "round",      "substr",
      "upper", "lower",  "trim",        "ifnull",  "total",   "group_concat", "nullif", "printf", "format",
      "string_agg", "coalesce", "cast", "replace", "instr", "typeof", "exists", "in", "values", "raise"};
  return f;
}

// The schema's tables and views with their columns, by their names in lower case.
struct SchemaTable {
  std::string name;
  std::map<std::string, std::string> columns;
};
using Schema = std::map<std::string, SchemaTable>;

Schema ReadSchema(PGconn* c, const std::string& schema) {
  Schema tables;
  const char* params[] = {schema.c_str()};
  // The left join keeps a table without columns, as one row with a null attname. System columns
  // (attnum below 1) and dropped ones are left out.
  PGresult* r = PQexecParams(
      c,
      "SELECT c.relname, a.attname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
      "LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
      "WHERE n.nspname = $1 AND c.relkind IN ('r', 'v', 'p', 'm', 'f') ORDER BY c.relname, a.attnum",
      1, nullptr, params, nullptr, nullptr, 0);
  // When the query fails the map stays empty, and the statement's names then keep the spelling
  // they came with.
  if (PQresultStatus(r) == PGRES_TUPLES_OK)
    for (int i = 0; i < PQntuples(r); ++i) {
      SchemaTable& t = tables[Lower(PQgetvalue(r, i, 0))];
      t.name = PQgetvalue(r, i, 0);
      if (!PQgetisnull(r, i, 1)) t.columns.emplace(Lower(PQgetvalue(r, i, 1)), PQgetvalue(r, i, 1));
    }
  PQclear(r);
  return tables;
}

// The words of a statement outside literals, in lower case.
std::set<std::string> Words(const std::string& sql) {
  std::set<std::string> words;
  for (size_t i = 0; i < sql.size();) {
    char c = sql[i];
    if (c == '\'' || c == '"' || c == '[') {
      char close = c == '[' ? ']' : c;
      // A doubled quote in a literal needs no care here: 'it''s' reads as two literals in a row,
      // and neither adds a word.
      size_t j = sql.find(close, i + 1);
      if (c == '"' || c == '[') words.insert(Lower(sql.substr(i + 1, (j == std::string::npos ? sql.size() : j) - i - 1)));
      i = j == std::string::npos ? sql.size() : j + 1;
    } else if (IsWordStart(c)) {
      size_t j = i;
      while (j < sql.size() && IsWordChar(sql[j])) ++j;
      words.insert(Lower(sql.substr(i, j - i)));
      i = j;
    } else {
      ++i;
    }
  }
  return words;
}

// The names a statement can mean: the schema's tables, and the columns of the tables the statement
// names before those of every other table (a name in several spellings takes the first found).
struct StatementNames {
  std::map<std::string, std::string> tables, columns;
  StatementNames(const std::string& sql, const Schema& schema) {
    // Insertion into a map never replaces an entry, so the order of the loops sets the priority.
    // If table a has "Id" and table b has "ID", a statement naming only b maps id to "ID", because
    // b's columns go in during the first loop.
    const std::set<std::string> words = Words(sql);
    for (const auto& [low, t] : schema) {
      tables.emplace(low, t.name);
      if (words.count(low)) columns.insert(t.columns.begin(), t.columns.end());
    }
    for (const auto& entry : schema) columns.insert(entry.second.columns.begin(), entry.second.columns.end());
  }
  // A name where a table is meant (after FROM, INTO ..., or before a '.') or a column.
  const std::string* Find(const std::string& low, bool table) const {
    // The kind asked for is only a preference: a name found solely among the other kind is still
    // returned, so a wrong guess matters only when a table and a column share a name.
    const auto& first = table ? tables : columns;
    const auto& second = table ? columns : tables;
    auto f = first.find(low);
    if (f != first.end()) return &f->second;
    f = second.find(low);
    return f != second.end() ? &f->second : nullptr;
  }
};

// Quotes the names of the schema as stored; brackets become quotes.
std::string QuoteNames(const std::string& sql, const StatementNames& names) {
  std::string out;
  std::string previous;  // the last word, in lower case
  bool fromList = false;  // a ',' separates tables
  // Decides whether the name ending at end stands for a table. It looks back in out, not in sql: a
  // name just written ends in a quote there, so previous counts only when a bare word stands
  // directly before. In "FROM a, b" the comma makes b a table; in "SELECT a, b" it does not.
  auto place = [&](size_t end) {
    size_t k = end;
    while (k < sql.size() && std::isspace(static_cast<unsigned char>(sql[k]))) ++k;
    static const std::set<std::string> before = {"from", "join", "into", "update", "table", "on", "exists"};
    size_t p = out.size();
    while (p > 0 && std::isspace(static_cast<unsigned char>(out[p - 1]))) --p;
    const bool afterComma = p > 0 && out[p - 1] == ',';
    const bool afterWord = p > 0 && IsWordChar(out[p - 1]);
    return (k < sql.size() && sql[k] == '.') || (afterWord && before.count(previous)) || (afterComma && fromList);
  };
  auto spell = [&](const std::string& name, size_t end, bool qualified) {
    const std::string* f = names.Find(Lower(name), !qualified && place(end));
    return f ? *f : name;
  };
  size_t i = 0;
  while (i < sql.size()) {
    char c = sql[i];
    if (c == '\'' || c == '"') {
      size_t j = ClosingQuote(sql, i);
      std::string token = sql.substr(i, j + 1 - i);
      // A quoted name is respelled too: SQLite ignores its case while the server compares it
      // exactly, so "customer" must become "Customer" if it is stored that way. After a '.' a
      // column is looked for first.
      if (c == '"') token = Quote(spell(token.substr(1, token.size() - 2), j + 1, i > 0 && sql[i - 1] == '.'));
      out += token;
      i = j + 1;
    } else if (c == '[') {
      // A ']' cannot be escaped inside brackets, so the first one ends the name. Without one, the
      // rest of the text is the name.
      size_t j = sql.find(']', i);
      if (j == std::string::npos) j = sql.size();
      out += Quote(spell(sql.substr(i + 1, j - i - 1), j + 1, i > 0 && sql[i - 1] == '.'));
      i = j + 1;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      // Comment text is copied without looking up names; the newline itself is left to the last
      // branch.
      size_t j = sql.find('\n', i);
      if (j == std::string::npos) j = sql.size();
      out += sql.substr(i, j - i);
      i = j;
    } else if (IsWordStart(c) && (i == 0 || !IsWordChar(sql[i - 1]))) {
      size_t j = i;
      while (j < sql.size() && IsWordChar(sql[j])) ++j;
      std::string word = sql.substr(i, j - i);
      std::string low = Lower(word);
      size_t k = j;
      while (k < sql.size() && std::isspace(static_cast<unsigned char>(sql[k]))) ++k;
      bool call = k < sql.size() && sql[k] == '(';
      bool qualified = i > 0 && sql[i - 1] == '.';
      const std::string* f = names.Find(low, !qualified && place(j));
      // A keyword is quoted only after a '.': t.order becomes a quoted column, a bare order stays.
      // A known name before '(' is quoted unless it is a listed function, so max(x) stays a call
      // while the t of "INSERT INTO t (x)" is quoted.
      if (f && (qualified || (!Keywords().count(low) && !(call && Functions().count(low)))))
        out += Quote(*f);
      else
        out += word;
      // Aliases are no keywords and leave the list open: in "FROM a x, b WHERE id IN (1, id)" b is
      // still a table, then WHERE closes the list and the last id is a column.
      if (low == "from")
        fromList = true;
      else if (Keywords().count(low) && low != "as" && low != "join" && low != "left" && low != "inner" && low != "outer")
        fromList = false;
      previous = low;
      i = j;
    } else {
      // Letters stuck to a number also come here: the e of 1e5 follows a word character, so it is
      // not looked up as a name.
      out += c;
      ++i;
    }
  }
  return out;
}

// The arguments of the call whose '(' is at open, split at their own commas; end is past its ')'.
std::vector<std::string> Arguments(const std::string& s, size_t open, size_t& end) {
  // The result has at least one element, which may be empty, so callers can use the first without
  // a check. For "(max(a, b), 2)" the inner comma lies at depth 2, giving "max(a, b)" and " 2";
  // blanks are kept.
  std::vector<std::string> args;
  int depth = 0;
  size_t from = open + 1;
  for (size_t i = open; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\'' || c == '"') {
      i = ClosingQuote(s, i);
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) {
        args.push_back(s.substr(from, i - from));
        end = i + 1;
        return args;
      }
    } else if (c == ',' && depth == 1) {
      args.push_back(s.substr(from, i - from));
      from = i + 1;
    }
  }
  // The ')' is missing: the rest of the text becomes the last argument.
  end = s.size();
  args.push_back(s.substr(from));
  return args;
}

// SQLite's functions the server names or types otherwise.
std::string RewriteFunctions(const std::string& sql) {
  std::string out;
  size_t i = 0;
  while (i < sql.size()) {
    char c = sql[i];
    if (c == '\'' || c == '"') {
      size_t j = ClosingQuote(sql, i);
      out += sql.substr(i, j + 1 - i);
      i = j + 1;
      continue;
    }
    // A word after a '.' is a member of something, not one of these functions, and is copied.
    if (!(IsWordStart(c) && (i == 0 || (!IsWordChar(sql[i - 1]) && sql[i - 1] != '.')))) {
      out += c;
      ++i;
      continue;
    }
    size_t j = i;
    while (j < sql.size() && IsWordChar(sql[j])) ++j;
    std::string low = Lower(sql.substr(i, j - i));
    size_t k = j;
    while (k < sql.size() && std::isspace(static_cast<unsigned char>(sql[k]))) ++k;
    static const std::set<std::string> rewritten = {"ifnull", "total", "group_concat", "round"};
    if (k >= sql.size() || sql[k] != '(' || !rewritten.count(low)) {
      out += sql.substr(i, j - i);
      i = j;
      continue;
    }
    size_t end = 0;
    std::vector<std::string> a = Arguments(sql, k, end);
    // Arguments are rewritten first, so nested calls work: ifnull(round(x),0) becomes
    // coalesce(round((x)::numeric)::float8,0).
    for (std::string& arg : a) arg = RewriteFunctions(arg);
    if (low == "ifnull") {
      out += "coalesce(" + a[0] + (a.size() > 1 ? "," + a[1] : std::string()) + ")";
    } else if (low == "total") {
      // The sum of no rows is null on the server, where SQLite's total gives 0.0.
      out += "coalesce(sum(" + a[0] + "), 0.0::float8)";
    } else if (low == "group_concat") {
      // string_agg needs text and an explicit separator; SQLite's default is a comma.
      out += "string_agg((" + a[0] + ")::text, " + (a.size() > 1 ? a[1] : std::string("','")) + ")";
    } else {  // SQLite rounds halves away from zero, as the server does exact numbers
      // The server rounds to a number of places only for numeric, hence the first cast. The cast
      // back makes the result a real again, so a rounded 2 is shown as 2.0.
      out += "round((" + a[0] + ")::numeric" + (a.size() > 1 ? ", " + a[1] : std::string()) + ")::float8";
    }
    i = end;
  }
  return out;
}

// Definitions as the server takes them: SQLite's BLOB is BYTEA; a dropped table or column takes
// the views over it along (a file's stored queries are views of each connection, not of the file).
std::string RewriteDefinitions(const std::string& sql) {
  std::string out, part;
  // Ends the statement gathered in part. The tests run on an upper-case copy, so the statement
  // itself keeps its spelling.
  auto flush = [&] {
    std::string words;
    for (char c : part) words += char(std::toupper(static_cast<unsigned char>(c)));
    const bool drops = std::regex_search(words, std::regex(R"(^\s*(DROP\s+TABLE|ALTER\s+TABLE\s+\S+\s+DROP\s+))"));
    out += part;
    // An existing CASCADE is not repeated. Trailing blanks go first, so "DROP TABLE t ;" becomes
    // "DROP TABLE t CASCADE;".
    if (drops && !std::regex_search(words, std::regex(R"(\bCASCADE\s*$)"))) {
      while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
      out += " CASCADE";
    }
    part.clear();
  };
  for (size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    // Quoted text goes over whole, so a ';' inside ends no statement, and a known column named
    // blob, quoted by the earlier pass, is not turned into a type.
    if (c == '\'' || c == '"') {
      size_t j = ClosingQuote(sql, i);
      part += sql.substr(i, j + 1 - i);
      i = j;
    } else if (c == '$' && i + 1 < sql.size() && sql[i + 1] == '$') {  // a function body goes whole
      // The semicolons in the body must not split the statement. Only the plain $$ mark is
      // recognised, not one with a tag.
      size_t j = sql.find("$$", i + 2);
      j = j == std::string::npos ? sql.size() : j + 2;
      part += sql.substr(i, j - i);
      i = j - 1;
    } else if (c == ';') {
      flush();
      out += ';';
    } else if (IsWordStart(c) && (i == 0 || !IsWordChar(sql[i - 1]))) {
      size_t j = i;
      while (j < sql.size() && IsWordChar(sql[j])) ++j;
      std::string word = sql.substr(i, j - i);
      part += Lower(word) == "blob" ? std::string("BYTEA") : word;
      i = j - 1;
    } else {
      part += c;
    }
  }
  // The last statement may lack its ';'. An empty remainder adds nothing.
  flush();
  return out;
}

// The process's session on the database (kept: a test checks its bases many times), on the schema.
PGconn* Connect(const std::string& database, const std::string& schema, std::string& error) {
  PGconn* session = KeptPgSession(database, error);
  if (!session) return nullptr;
  const char* params[] = {schema.c_str()};
  // Set on each call, because the kept session may still point at another schema. quote_ident lets
  // names with capitals or blanks work, and false makes the setting outlast the transaction.
  PGresult* r = PQexecParams(session, "SELECT set_config('search_path', quote_ident($1) || ', public', false)", 1,
                             nullptr, params, nullptr, nullptr, 0);
  bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
  if (!ok) error = PQerrorMessage(session);
  PQclear(r);
  PGresult* q = PQexec(session, "SET client_encoding = 'UTF8'; SET extra_float_digits = 1");
  PQclear(q);
  return ok ? session : nullptr;
}

}  // namespace

std::string SqliteRealText(double v) {
  char buf[64];
  snprintf(buf, sizeof buf, "%.15g", v);
  std::string s = buf;
  // Infinity and NaN get no ".0".
  if (s.find_first_of("naNI") != std::string::npos) return s;
  size_t e = s.find('e');
  // A real must not look like an integer: 2 becomes 2.0, and 1e+20 becomes 1.0e+20, with the ".0"
  // put before the exponent.
  if (s.find('.') == std::string::npos) s.insert(e == std::string::npos ? s.size() : e, ".0");
  return s;
}

std::string PgRowsStatement(const std::string& database, const std::string& schema, const std::string& sql) {
  std::string error;
  PGconn* session = Connect(database, schema, error);
  // Without a session the text comes back unchanged, and the error is dropped.
  if (!session) return sql;
  return RewriteDefinitions(RewriteFunctions(QuoteNames(sql, StatementNames(sql, ReadSchema(session, schema)))));
}

PgRowsResult PgRows(const std::string& database, const std::string& schema, const std::string& sql) {
  PgRowsResult result;
  PGconn* session = Connect(database, schema, result.error);
  if (!session) return result;
  const std::string statement =
      RewriteDefinitions(RewriteFunctions(QuoteNames(sql, StatementNames(sql, ReadSchema(session, schema)))));
  // With several statements in the text, PQexec returns the result of the last one run and stops
  // at the first failure.
  PGresult* r = PQexec(session, statement.c_str());
  ExecStatusType st = PQresultStatus(r);
  // A statement without rows, such as an UPDATE, also succeeds and leaves rows empty. An empty
  // text counts as an error.
  if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
    result.error = std::string(PQresultErrorMessage(r)) + "(sent: " + statement + ")";
    PQclear(r);
    return result;
  }
  result.ok = true;
  constexpr Oid kBool = 16, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;
  for (int i = 0; i < PQntuples(r); ++i) {
    std::vector<std::string> row;
    for (int f = 0; f < PQnfields(r); ++f) {
      if (PQgetisnull(r, i, f)) {
        // Null becomes an empty string, so the caller cannot tell it from empty text.
        row.emplace_back();
        continue;
      }
      std::string v = PQgetvalue(r, i, f);
      Oid type = PQftype(r, f);
      // A numeric without a point stays as it is, because the server's sum of bigint values is
      // numeric: 12 stays 12, while 12.50 becomes 12.5.
      if (type == kBool)
        v = v == "t" ? "1" : "0";
      else if (type == kFloat4 || type == kFloat8 || (type == kNumeric && v.find('.') != std::string::npos))
        v = SqliteRealText(std::strtod(v.c_str(), nullptr));
      row.push_back(v);
    }
    result.rows.push_back(row);
  }
  // Only the result is freed; the session stays open for the next call.
  PQclear(r);
  return result;
}

}  // namespace ulm::testing

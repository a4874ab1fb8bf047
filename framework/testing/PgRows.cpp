#include "PgRows.h"

#include <libpq-fe.h>
#include <stdio.h>
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "TempPostgres.h"

namespace ulm::testing {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80); }
bool IsWordChar(char c) { return IsWordStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '$'; }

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
  static const std::set<std::string> f = {
      "count", "max",    "min",         "sum",     "avg",     "length", "abs",    "round",      "substr",
      "upper", "lower",  "trim",        "ifnull",  "total",   "group_concat", "nullif", "printf", "format",
      "string_agg", "coalesce", "cast", "replace", "instr", "typeof", "exists", "in", "values", "raise"};
  return f;
}

// The schema's tables and views, and their columns, by their names in lower case.
struct SchemaNames {
  std::map<std::string, std::string> tables, columns;
};

SchemaNames ReadSchemaNames(PGconn* c, const std::string& schema) {
  SchemaNames names;
  const char* params[] = {schema.c_str()};
  PGresult* r = PQexecParams(
      c,
      "SELECT c.relname, a.attname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
      "LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
      "WHERE n.nspname = $1 AND c.relkind IN ('r', 'v', 'p', 'm', 'f')",
      1, nullptr, params, nullptr, nullptr, 0);
  if (PQresultStatus(r) == PGRES_TUPLES_OK)
    for (int i = 0; i < PQntuples(r); ++i) {
      std::string t = PQgetvalue(r, i, 0);
      names.tables.emplace(Lower(t), t);
      if (PQgetisnull(r, i, 1)) continue;
      std::string n = PQgetvalue(r, i, 1);
      names.columns.emplace(Lower(n), n);
    }
  PQclear(r);
  return names;
}

// The last word of text before its end, in lower case (empty when a sign stands there).
std::string WordBefore(const std::string& text) {
  size_t e = text.size();
  while (e > 0 && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  size_t b = e;
  while (b > 0 && IsWordChar(text[b - 1])) --b;
  return Lower(text.substr(b, e - b));
}

// The stored spelling of a name written at the end of out (what the statement holds before it)
// and followed by next: where a table and a column share a name in another case (table nodext,
// column NODEXT), the place decides: after FROM, JOIN, INTO, UPDATE, TABLE, a trigger's ON, a comma
// of a FROM list (fromList), or before a '.', the table; else the column.
const std::string* StoredName(const SchemaNames& names, const std::string& low, const std::string& out, char next,
                              bool fromList) {
  auto t = names.tables.find(low), c = names.columns.find(low);
  if (t == names.tables.end()) return c == names.columns.end() ? nullptr : &c->second;
  if (c == names.columns.end()) return &t->second;
  if (!out.empty() && out.back() == '.') return &c->second;
  if (next == '.') return &t->second;
  const size_t last = out.find_last_not_of(" \t\r\n");
  if (fromList && last != std::string::npos && out[last] == ',') return &t->second;
  static const std::set<std::string> tableBefore = {"from", "join", "into", "update", "table"};
  const std::string before = WordBefore(out);
  if (tableBefore.count(before)) return &t->second;
  if (before == "on") {
    std::string rest = out;
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
    rest.resize(rest.size() - 2);
    static const std::set<std::string> writes = {"insert", "update", "delete", "of"};
    if (writes.count(WordBefore(rest))) return &t->second;
  }
  return &c->second;
}

// Quotes the names of the schema as stored; brackets become quotes.
std::string QuoteNames(const std::string& sql, const SchemaNames& names) {
  std::string out;
  size_t i = 0;
  // Per depth of parentheses: whether the statement is in a FROM list there.
  std::vector<bool> fromList{false};
  auto nextAfter = [&](size_t j) {
    while (j < sql.size() && std::isspace(static_cast<unsigned char>(sql[j]))) ++j;
    return j < sql.size() ? sql[j] : '\0';
  };
  while (i < sql.size()) {
    char c = sql[i];
    if (c == '\'' || c == '"') {
      size_t j = i + 1;
      while (j < sql.size() && !(sql[j] == c && (j + 1 >= sql.size() || sql[j + 1] != c))) j += sql[j] == c ? 2 : 1;
      std::string token = sql.substr(i, j + 1 - i);
      if (c == '"') {
        const std::string* f = StoredName(names, Lower(token.substr(1, token.size() - 2)), out, nextAfter(j + 1),
                                          fromList.back());
        if (f) token = Quote(*f);
      }
      out += token;
      i = j + 1;
    } else if (c == '[') {
      size_t j = sql.find(']', i);
      if (j == std::string::npos) j = sql.size();
      std::string name = sql.substr(i + 1, j - i - 1);
      const std::string* f = StoredName(names, Lower(name), out, nextAfter(j + 1), fromList.back());
      out += Quote(f ? *f : name);
      i = j + 1;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      size_t j = sql.find('\n', i);
      if (j == std::string::npos) j = sql.size();
      out += sql.substr(i, j - i);
      i = j;
    } else if (IsWordStart(c) && (i == 0 || !IsWordChar(sql[i - 1]))) {
      size_t j = i;
      while (j < sql.size() && IsWordChar(sql[j])) ++j;
      std::string word = sql.substr(i, j - i);
      std::string low = Lower(word);
      const char next = nextAfter(j);
      bool call = next == '(';
      bool qualified = i > 0 && sql[i - 1] == '.';
      const std::string* f = StoredName(names, low, out, next, fromList.back());
      if (f && (qualified || (!Keywords().count(low) && !(call && Functions().count(low)))))
        out += Quote(*f);
      else
        out += word;
      static const std::set<std::string> listEnds = {"where", "group", "order", "having", "limit", "on",  "using",
                                                     "union", "select", "set",  "values", "join",  "except"};
      if (!qualified && low == "from")
        fromList.back() = true;
      else if (!qualified && listEnds.count(low))
        fromList.back() = false;
      i = j;
    } else {
      if (c == '(') fromList.push_back(false);
      if (c == ')' && fromList.size() > 1) fromList.pop_back();
      out += c;
      ++i;
    }
  }
  return out;
}

// The arguments of the call whose '(' is at open, split at their own commas; end is past its ')'.
std::vector<std::string> Arguments(const std::string& s, size_t open, size_t& end) {
  std::vector<std::string> args;
  int depth = 0;
  size_t from = open + 1;
  for (size_t i = open; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\'' || c == '"') {
      size_t j = i + 1;
      while (j < s.size() && !(s[j] == c && (j + 1 >= s.size() || s[j + 1] != c))) j += s[j] == c ? 2 : 1;
      i = j;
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
      size_t j = i + 1;
      while (j < sql.size() && !(sql[j] == c && (j + 1 >= sql.size() || sql[j + 1] != c))) j += sql[j] == c ? 2 : 1;
      out += sql.substr(i, j + 1 - i);
      i = j + 1;
      continue;
    }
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
    for (std::string& arg : a) arg = RewriteFunctions(arg);
    if (low == "ifnull") {
      out += "coalesce(" + a[0] + (a.size() > 1 ? "," + a[1] : std::string()) + ")";
    } else if (low == "total") {
      out += "coalesce(sum(" + a[0] + "), 0.0::float8)";
    } else if (low == "group_concat") {
      out += "string_agg((" + a[0] + ")::text, " + (a.size() > 1 ? a[1] : std::string("','")) + ")";
    } else {  // SQLite rounds halves away from zero, as the server does exact numbers
      out += "round((" + a[0] + ")::numeric" + (a.size() > 1 ? ", " + a[1] : std::string()) + ")::float8";
    }
    i = end;
  }
  return out;
}

struct Connection {
  PGconn* c = nullptr;
  ~Connection() {
    if (c) PQfinish(c);
  }
};

bool Connect(Connection& conn, const std::string& database, const std::string& schema, std::string& error) {
  const std::string socket = TempPostgresDatabase::SocketFolder();
  const char* keys[] = {"host", "port", "user", "dbname", nullptr};
  const char* values[] = {socket.c_str(), "5432", "ulm", database.c_str(), nullptr};
  conn.c = PQconnectdbParams(keys, values, 0);
  if (PQstatus(conn.c) != CONNECTION_OK) {
    error = "cannot connect to " + database + ": " + PQerrorMessage(conn.c);
    return false;
  }
  const char* params[] = {schema.c_str()};
  PGresult* r = PQexecParams(conn.c, "SELECT set_config('search_path', quote_ident($1) || ', public', false)", 1,
                             nullptr, params, nullptr, nullptr, 0);
  bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
  if (!ok) error = PQerrorMessage(conn.c);
  PQclear(r);
  PGresult* q = PQexec(conn.c, "SET client_encoding = 'UTF8'; SET extra_float_digits = 1");
  PQclear(q);
  return ok;
}

}  // namespace

std::string SqliteRealText(double v) {
  char buf[64];
  snprintf(buf, sizeof buf, "%.15g", v);
  std::string s = buf;
  if (s.find_first_of("naNI") != std::string::npos) return s;
  size_t e = s.find('e');
  if (s.find('.') == std::string::npos) s.insert(e == std::string::npos ? s.size() : e, ".0");
  return s;
}

std::string PgRowsStatement(const std::string& database, const std::string& schema, const std::string& sql) {
  Connection conn;
  std::string error;
  if (!Connect(conn, database, schema, error)) return sql;
  return RewriteFunctions(QuoteNames(sql, ReadSchemaNames(conn.c, schema)));
}

PgRowsResult PgRows(const std::string& database, const std::string& schema, const std::string& sql) {
  PgRowsResult result;
  Connection conn;
  if (!Connect(conn, database, schema, result.error)) return result;
  const std::string statement = RewriteFunctions(QuoteNames(sql, ReadSchemaNames(conn.c, schema)));
  PGresult* r = PQexec(conn.c, statement.c_str());
  ExecStatusType st = PQresultStatus(r);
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
        row.emplace_back();
        continue;
      }
      std::string v = PQgetvalue(r, i, f);
      Oid type = PQftype(r, f);
      if (type == kBool)
        v = v == "t" ? "1" : "0";
      else if (type == kFloat4 || type == kFloat8 || (type == kNumeric && v.find('.') != std::string::npos))
        v = SqliteRealText(std::strtod(v.c_str(), nullptr));
      row.push_back(v);
    }
    result.rows.push_back(row);
  }
  PQclear(r);
  return result;
}

}  // namespace ulm::testing

// The catalogue as an Access database shows it: tables, stored queries as views, linked tables as
// synonyms, the driver's system tables; their columns, indexes, keys and query parameters; and the
// list of Access data types.
#include <map>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "DriverHandles.h"
#include "TableSchema.h"

namespace ulmodbc {

namespace {

using Rows = std::vector<Row>;

// Builds the result sets of the ODBC catalogue functions as rows in memory. Each public function
// lays out its fixed header, collects rows from the engine, the stored queries and the
// connection's links, and hands both to SetCachedResult. Objects gives the list of names that
// Tables and Columns work from, while the key and index functions resolve a single name through
// FindTable. TableColumns and Columns share a cache on the connection, used while
// CheckKeptStatements agrees. The small helpers here make the cells of a row.
Cell I(long long v) {
  return Cell::Int(v);
}
Cell T(const std::string& v) {
  return Cell::Text(v);
}
Cell N() {
  return Cell::Null();
}

// A connection without an environment counts as ODBC 3.
bool Odbc2(Dbc* c) {
  return c->env && c->env->odbcVersion == SQL_OV_ODBC2;
}

// ODBC 2 applications know the date and time types under other codes, so these are swapped just
// before they are reported. Other code in this file compares the ODBC 3 codes and should do so
// before calling this.
SQLSMALLINT Reported(Dbc* c, SQLSMALLINT t) {
  if (!Odbc2(c)) return t;
  if (t == SQL_TYPE_TIMESTAMP) return SQL_TIMESTAMP;
  if (t == SQL_TYPE_DATE) return SQL_DATE;
  if (t == SQL_TYPE_TIME) return SQL_TIME;
  return t;
}

std::string CatalogName(Dbc* c) {
  std::string p = c->path;
  // "/data/shop.mdb" is reported as "/data/shop". The ending is matched without regard to case,
  // and a path that is nothing but ".mdb" is left alone.
  if (p.size() > 4 && EqualNoCase(p.substr(p.size() - 4), ".mdb")) p.resize(p.size() - 4);
  return p;
}

SQLLEN OctetLength(const TypeDesc& t) {
  switch (t.sqlType) {
    case SQL_INTEGER:
      return 4;
    case SQL_SMALLINT:
      return 2;
    case SQL_TINYINT:
    case SQL_BIT:
      return 1;
    case SQL_BIGINT:
    case SQL_DOUBLE:
      return 8;
    case SQL_REAL:
      return 4;
    case SQL_NUMERIC:
      return 21;
    case SQL_TYPE_TIMESTAMP:
      // The size of SQL_TIMESTAMP_STRUCT, the binary form, not the length of the date as text.
      return 16;
    default:
      return SQLLEN(t.size);
  }
}

// An object of the catalogue.
struct Object {
  std::string name;
  std::string type;  // TABLE, VIEW, SYSTEM TABLE, SYNONYM
  // Emptied for a linked table of a file until a link of the connection supplies its schema.
  // Columns skips a synonym whose schema is still empty.
  std::string schema = "main";
  std::string realName;  // the table in its schema
  // Borrowed from the vector passed to Objects, so that vector must outlive the object and stay
  // unchanged. Null for everything that does not come from a stored query.
  const StoredQuery* query = nullptr;
};

bool IsSystemName(const std::string& n) {
  return EqualNoCase(n, "jet_query") || EqualNoCase(n, "jet_link") || n.rfind("sqlite_", 0) == 0;
}

// The part of a catalogue pattern the engine may filter names by: one without escapes that leaves
// something out; empty for every other.
std::string EnginePattern(std::string_view pattern) {
  // "Ord%" is passed on as it is. "a\_b" gives an empty result because of the escape, and so do
  // "%" and an empty pattern, which leave nothing out. The engine's filter merely saves work:
  // callers still test names with MatchPattern.
  if (pattern.find('\\') != std::string_view::npos || pattern.find_first_not_of('%') == std::string_view::npos)
    return std::string();
  return std::string(pattern);
}

// The objects of the catalogue; the pattern (EnginePattern) may leave out names that do not match it.
std::vector<Object> Objects(Dbc* c, const std::vector<StoredQuery>& queries, const std::string& pattern = {}) {
  // Gathers the objects in the order tables, stored queries, other views, links. Callers that need
  // another order sort the result themselves.
  std::vector<Object> out;
  for (const auto& n : c->engine->ObjectNames(false, pattern)) {
    Object o;
    o.name = o.realName = n;
    o.type = IsSystemName(n) ? "SYSTEM TABLE" : "TABLE";
    out.push_back(o);
  }
  for (const auto& q : queries) {
    Object o;
    o.name = o.realName = q.name;
    o.type = "VIEW";
    // Points into the caller's vector; iterating by reference matters here, as the address of a
    // copy would dangle.
    o.query = &q;
    out.push_back(o);
  }
  for (const auto& n : c->engine->ObjectNames(true, pattern)) {
    // A stored query may also exist as a view in the engine. It was listed above with its query
    // attached, so the view of the same name is passed over.
    bool stored = std::any_of(queries.begin(), queries.end(),
                              [&](const StoredQuery& q) { return EqualNoCase(q.name, n); });
    // Without c->db the engine is a server, where links are views too. They are skipped here and
    // added below as synonyms, since they would otherwise appear twice.
    if (stored || (!c->db && IsLinkName(c, n))) continue;
    Object o;
    o.name = o.realName = n;
    o.type = "VIEW";
    out.push_back(o);
  }
  // On a server, links are views of tables of other schemas.
  if (!c->db)
    for (const auto& l : c->links) {
      Object o;
      o.name = o.realName = l.name;
      o.type = "SYNONYM";
      out.push_back(o);
    }
  // Linked tables of a file are the SQLite engine's (attached files).
  std::string query = c->db ? LinkQuery(c->db) : std::string();
  std::unique_ptr<EngineStatement> st;
  if (!query.empty() && c->engine->Prepare(query, st) == erc::Ok && st) {
    while (st->Step() == erc::Row) {
      Object o;
      EngineValue n = st->Value(0), src = st->Value(2);
      if (n.type == kNull) continue;
      o.name = std::string(n.p ? n.p : "", n.type == kText ? n.n : 0);
      // Column 2 of the link query holds the name of the source table; where it is missing or
      // empty, the link's own name is used.
      o.realName = src.type == kText && src.n ? std::string(src.p, src.n) : o.name;
      o.type = "SYNONYM";
      // The default "main" would be wrong for a linked table. The schema comes from the
      // connection's link of the same name, and stays empty if there is none; Tables still lists
      // such a link.
      o.schema.clear();
      for (const auto& l : c->links)
        if (EqualNoCase(l.name, o.name)) o.schema = l.schema;
      out.push_back(o);
    }
  }
  // Tables of another base joined for the transaction show as its links would.
  for (const auto& l : c->links)
    if (l.joined) {
      Object o;
      o.name = l.name;
      o.realName = l.sourceTable;
      o.type = "SYNONYM";
      o.schema = l.schema;
      out.push_back(o);
    }
  return out;
}

// Parses a type filter such as "'TABLE','VIEW'" or "TABLE, SYNONYM".
std::vector<std::string> TypeList(std::string_view types) {
  // "'TABLE', 'view'" gives TABLE and VIEW: quotes are dropped, blanks trimmed and letters raised
  // to capitals. Empty parts disappear, so an empty filter gives an empty list, which Tables takes
  // to mean no restriction.
  std::vector<std::string> out;
  std::string cur;
  for (char ch : types) {
    if (ch == ',') {
      out.push_back(cur);
      cur.clear();
    } else if (ch != '\'' && ch != '"') {
      cur += ch;
    }
  }
  out.push_back(cur);
  std::vector<std::string> clean;
  for (auto& t : out) {
    size_t b = t.find_first_not_of(' '), e = t.find_last_not_of(' ');
    if (b == std::string::npos) continue;
    clean.push_back(ToUpperAscii(t.substr(b, e - b + 1)));
  }
  return clean;
}

// The result columns of a stored query, from its translation.
std::vector<ColumnInfo> QueryColumns(Dbc* c, const StoredQuery& q) {
  // Translates the query's Access SQL for the engine in use and prepares it without running it, as
  // preparing already tells the columns. If translation or preparation fails the result is empty,
  // and Procedures then reports no result set.
  std::vector<ColumnInfo> out;
  ulmjet::Translated t;
  std::string error;
  ulmjet::TableKeys keys = KeysOf(c);
  bool unsupported = false;
  bool translated = c->engine->Dialect() == EngineDialect::Postgres
                        ? ulmjet::TranslatePg(q.text, q.params, q.paramTypes, t, error, unsupported,
                                              c->engine->Names())
                        : ulmjet::Translate(q.text, q.params, {}, &keys, t, error);
  if (!translated || t.statements.empty()) return out;
  std::unique_ptr<EngineStatement> st;
  // A translation can consist of several statements; the last one is taken to describe the result.
  if (c->engine->Prepare(t.statements.back(), st) == erc::Ok && st) {
    int n = st->ColumnCount();
    for (int i = 0; i < n; ++i) {
      ColumnInfo col;
      EngineColumn ec = st->Column(i);
      col.name = ec.name;
      TypeDesc d = DescribeDeclaredType(ec.declType);
      col.sqlType = d.sqlType;
      col.size = d.size;
      col.digits = d.digits;
      col.typeName = d.typeName;
      // Nullability is not worked out for query results, so columns are reported as nullable.
      col.nullable = SQL_NULLABLE;
      out.push_back(col);
    }
  }
  return out;
}

using TableColumn = CatalogColumn;

// A table's columns; kept by the connection while the schema stamp holds (every recordset of the
// database core asks for its table's columns when it is made).
std::vector<TableColumn> TableColumns(Dbc* c, const std::string& schema, const std::string& table) {
  // When the cache cannot be used, the engine is asked directly and nothing is stored.
  if (!CheckKeptStatements(c)) return c->engine->Columns(schema, table);
  StatementCache& k = c->kept;
  // The separator keeps different pairs apart: without it schema "a" with table "bc" and schema
  // "ab" with table "c" would share a key.
  std::string key = schema + '\x1f' + table;
  auto it = k.columns.find(key);
  if (it == k.columns.end()) {
    // A full cache is emptied as a whole, which bounds its size without tracking how recently
    // entries were used. The result is returned by value, so clearing does not disturb columns
    // handed out earlier.
    if (k.columns.size() >= StatementCache::kMaxTables) k.columns.clear();
    it = k.columns.emplace(key, c->engine->Columns(schema, table)).first;
  }
  return it->second;
}

std::vector<ColumnInfo> ColumnsHeader(const char* const* names, const SQLSMALLINT* types, size_t n) {
  std::vector<ColumnInfo> cols;
  for (size_t i = 0; i < n; ++i) cols.push_back(MakeColumn(names[i], types[i]));
  return cols;
}

// Finds a table-like object by name in the main schema or among the links.
bool FindTable(Dbc* c, std::string_view name, std::string& schema, std::string& real) {
  // Links are searched before the engine's own objects, so a link hides a local table of the same
  // name. For a link, real is the name of the source table rather than the name the application
  // used.
  for (const auto& l : c->links)
    if (EqualNoCase(l.name, name)) {
      schema = l.schema;
      real = l.sourceTable;
      return true;
    }
  if (!c->engine->FindObject(name, real)) return false;
  schema = "main";
  return true;
}

}  // namespace

// Handles three special requests first, each marked by "%" in one argument and empty others, and
// then the ordinary search. The order matters, because the ordinary search would treat those
// requests as patterns.
SQLRETURN Tables(Stmt* s, std::string_view cat, std::string_view schema, std::string_view name,
                 std::string_view types, bool nameGiven, bool typesGiven) {
  Dbc* c = s->dbc;
  static const char* names[] = {"TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "TABLE_TYPE", "REMARKS"};
  static const SQLSMALLINT kinds[] = {SQL_VARCHAR, SQL_VARCHAR, SQL_VARCHAR, SQL_VARCHAR, SQL_VARCHAR};
  auto cols = ColumnsHeader(names, kinds, 5);
  Rows rows;
  // The list of table types.
  if (types == "%" && cat.empty() && schema.empty() && (!nameGiven || name.empty())) {
    for (const char* t : {"SYNONYM", "SYSTEM TABLE", "TABLE", "VIEW"})
      rows.push_back({N(), N(), N(), T(t), N()});
    SetCachedResult(s, cols, rows);
    return SQL_SUCCESS;
  }
  // The list of catalogues (the database file) and of schemas (none).
  if (cat == "%" && schema.empty() && nameGiven && name.empty()) {
    rows.push_back({T(CatalogName(c)), N(), N(), N(), N()});
    SetCachedResult(s, cols, rows);
    return SQL_SUCCESS;
  }
  if (schema == "%" && cat.empty() && nameGiven && name.empty()) {
    // The header without rows tells the application that there are no schemas to choose from.
    SetCachedResult(s, cols, rows);
    return SQL_SUCCESS;
  }
  std::vector<std::string> wanted = typesGiven ? TypeList(types) : std::vector<std::string>();
  // No filter, an empty filter and a filter containing "%" all mean every type.
  bool all = wanted.empty() || std::find(wanted.begin(), wanted.end(), "%") != wanted.end();
  std::string pattern = nameGiven ? EnginePattern(name) : std::string();
  // The pattern narrows the stored queries early. It can be empty even though a name was given, so
  // the loop below checks each name again.
  auto queries = ListStoredQueries(c, pattern);
  std::string catalog = CatalogName(c);
  for (const auto& o : Objects(c, queries, pattern)) {
    if (!all && std::find(wanted.begin(), wanted.end(), o.type) == wanted.end()) continue;
    // A name that was given but is empty does not restrict the list.
    if (nameGiven && !name.empty() && !MatchPattern(name, o.name)) continue;
    rows.push_back({T(catalog), N(), T(o.name), T(o.type), N()});
  }
  // ODBC asks for this result ordered by type and then by name. Comparing capitals keeps "orders"
  // next to "Orders".
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a[3].s != b[3].s) return a[3].s < b[3].s;
    return ToUpperAscii(a[2].s) < ToUpperAscii(b[2].s);
  });
  SetCachedResult(s, cols, rows);
  return SQL_SUCCESS;
}

// Lists the columns of the objects whose names match a pattern, from the cache when possible.
// Tables are described by the engine's catalogue, while queries that the catalogue cannot describe
// go through QueryColumns.
SQLRETURN Columns(Stmt* s, std::string_view table, std::string_view column, bool columnGiven) {
  Dbc* c = s->dbc;
  static const char* names[] = {"TABLE_CAT",        "TABLE_SCHEM",    "TABLE_NAME",       "COLUMN_NAME",
                                "DATA_TYPE",        "TYPE_NAME",      "COLUMN_SIZE",      "BUFFER_LENGTH",
                                "DECIMAL_DIGITS",   "NUM_PREC_RADIX", "NULLABLE",         "REMARKS",
                                "COLUMN_DEF",       "SQL_DATA_TYPE",  "SQL_DATETIME_SUB", "CHAR_OCTET_LENGTH",
                                "ORDINAL_POSITION", "IS_NULLABLE"};
  static const SQLSMALLINT kinds[] = {SQL_VARCHAR,  SQL_VARCHAR, SQL_VARCHAR, SQL_VARCHAR,  SQL_SMALLINT,
                                      SQL_VARCHAR,  SQL_INTEGER, SQL_INTEGER, SQL_SMALLINT, SQL_SMALLINT,
                                      SQL_SMALLINT, SQL_VARCHAR, SQL_VARCHAR, SQL_SMALLINT, SQL_SMALLINT,
                                      SQL_INTEGER,  SQL_INTEGER, SQL_VARCHAR};
  auto cols = ColumnsHeader(names, kinds, 18);
  Rows rows;
  // The columns of tables are kept while the schema stamp holds (recordsets ask for them one
  // table at a time, again and again); those of stored queries are read each time.
  bool keep = CheckKeptStatements(c) && !table.empty();
  // columnGiven is part of the key, so an absent column pattern and an empty one have separate
  // entries. The names are stored as the caller spelled them.
  std::string key = std::string(table) + '\x1f' + std::string(column) + '\x1f' + (columnGiven ? '1' : '0');
  if (keep)
    if (auto it = c->kept.columnRows.find(key); it != c->kept.columnRows.end()) {
      SetCachedResult(s, cols, it->second);
      return SQL_SUCCESS;
    }
  std::string pattern = EnginePattern(table);
  auto queries = ListStoredQueries(c, pattern);
  std::string catalog = CatalogName(c);
  // Turns one column description into a row, whatever its source. The ordinal is counted by the
  // caller before the name filter applies, so a column keeps its position in the table even when
  // its neighbours are filtered out.
  auto add = [&](const std::string& tname, int ordinal, const std::string& cname, const TypeDesc& d,
                 int nullable, const Cell& def) {
    if (columnGiven && !column.empty() && !MatchPattern(column, cname)) return;
    SQLSMALLINT dt = Reported(c, d.sqlType);
    // Dates are reported in two parts as ODBC requires: SQL_DATA_TYPE holds the general code
    // SQL_DATETIME and SQL_DATETIME_SUB the kind. For other types the subcode is Null.
    bool isDate = d.sqlType == SQL_TYPE_TIMESTAMP;
    bool isChar = d.sqlType == SQL_VARCHAR || d.sqlType == SQL_LONGVARCHAR || d.sqlType == SQL_CHAR;
    bool isNum = !isChar && !isDate && d.sqlType != SQL_LONGVARBINARY;
    rows.push_back({T(catalog), N(), T(tname), T(cname), I(dt), T(d.typeName), I((long long)d.size),
                    I(OctetLength(d)), isNum ? I(d.digits) : N(), isNum ? I(10) : N(), I(nullable), N(), def,
                    I(isDate ? SQL_DATETIME : dt), isDate ? I(SQL_CODE_TIMESTAMP) : N(),
                    isChar ? I((long long)d.size) : N(), I(ordinal),
                    T(nullable == SQL_NO_NULLS ? "NO" : "YES")});
  };
  for (const auto& o : Objects(c, queries, pattern)) {
    if (!table.empty() && !MatchPattern(table, o.name)) continue;
    // A query with parameters, or one over linked tables (a view of the connection only), is
    // described by its result.
    if (o.query && (!o.query->params.empty() ||
                    (c->engine->Dialect() != EngineDialect::Postgres && !c->engine->HasObject(o.name, true)))) {
      int ord = 0;
      for (const auto& qc : QueryColumns(c, *o.query)) {
        TypeDesc d{qc.sqlType, qc.size, qc.digits, "", false};
        // TypeDesc holds a plain pointer to the type name, so this string has to live until add
        // has copied the text into its cell.
        std::string tn = qc.typeName;
        d.typeName = tn.c_str();
        add(o.name, ++ord, qc.name, d, SQL_NULLABLE, N());
      }
      continue;
    }
    // Without a schema there is nowhere to read the columns from.
    if (o.type == "SYNONYM" && o.schema.empty()) continue;
    // Clears keep when the columns read here belong to something other than a plain table, so that
    // the finished rows are not stored.
    if (o.query || o.type != "TABLE") keep = false;
    int ord = 0;
    for (const auto& tc : TableColumns(c, o.schema, o.realName)) {
      TypeDesc d = DescribeDeclaredType(tc.declType);
      // The default is reported as the engine gives it, and Null stands for a column without one.
      add(o.name, ++ord, tc.name, d, tc.notNull ? SQL_NO_NULLS : SQL_NULLABLE, tc.hasDefault ? T(tc.def) : N());
    }
  }
  // An empty result is not stored, so a request that matched nothing is looked up afresh next
  // time.
  if (keep && !rows.empty()) {
    if (c->kept.columnRows.size() >= StatementCache::kMaxTables) c->kept.columnRows.clear();
    c->kept.columnRows.emplace(key, rows);
  }
  SetCachedResult(s, cols, rows);
  return SQL_SUCCESS;
}

// The keys the table's CREATE TABLE text declares (names of primary and foreign keys).
std::vector<ulmjet::TableKey> TableKeys(Dbc* c, const std::string& schema, const std::string& real) {
  return c->engine->DeclaredKeys(schema, real);
}

std::string PrimaryKeyName(Dbc* c, const std::string& schema, const std::string& real) {
  // Takes the first primary key that was declared with a name. For an unnamed key the fixed name
  // "PrimaryKey" is used, and Statistics and PrimaryKeys agree because both call this function.
  for (const auto& k : TableKeys(c, schema, real))
    if (k.primary && !k.name.empty()) return k.name;
  return "PrimaryKey";
}

SQLRETURN Statistics(Stmt* s, std::string_view table, bool uniqueOnly) {
  Dbc* c = s->dbc;
  static const char* names[] = {"TABLE_CAT",       "TABLE_SCHEM", "TABLE_NAME",  "NON_UNIQUE",
                                "INDEX_QUALIFIER", "INDEX_NAME",  "TYPE",        "ORDINAL_POSITION",
                                "COLUMN_NAME",     "ASC_OR_DESC", "CARDINALITY", "PAGES",
                                "FILTER_CONDITION"};
  static const SQLSMALLINT kinds[] = {SQL_VARCHAR, SQL_VARCHAR,  SQL_VARCHAR,  SQL_SMALLINT, SQL_VARCHAR,
                                      SQL_VARCHAR, SQL_SMALLINT, SQL_SMALLINT, SQL_VARCHAR,  SQL_CHAR,
                                      SQL_INTEGER, SQL_INTEGER,  SQL_VARCHAR};
  auto cols = ColumnsHeader(names, kinds, 13);
  Rows rows;
  std::string schema, real;
  // The name is looked up as it stands, not as a pattern. An unknown table gives an empty result
  // and still reports success.
  if (FindTable(c, table, schema, real)) {
    std::string catalog = CatalogName(c);
    std::string tname(table);
    // A whole-number key that is the row id has no index of its own: show it as the primary key.
    auto tcols = TableColumns(c, schema, real);
    int pkCount = 0;
    // Points into tcols, which must stay unchanged while it is in use. With a key of several
    // columns it ends up at the last one, so it is used only when pkCount is 1.
    const TableColumn* pkCol = nullptr;
    for (const auto& tc : tcols)
      if (tc.keyOrdinal) {
        ++pkCount;
        pkCol = &tc;
      }
    // In SQLite a single-column primary key declared exactly INTEGER is an alias of the row id and
    // has no separate index. The count is tested first because pkCol is null in a table without a
    // key.
    bool rowidKey = c->engine->Dialect() == EngineDialect::Sqlite && pkCount == 1 &&
                    EqualNoCase(pkCol->declType, "INTEGER");
    std::string pkName = pkCount ? PrimaryKeyName(c, schema, real) : std::string();
    if (rowidKey)
      rows.push_back({T(catalog), N(), T(tname), I(0), N(), T(pkName), I(SQL_INDEX_OTHER), I(1),
                      T(pkCol->name), T("A"), N(), N(), N()});
    for (const CatalogIndex& index : c->engine->Indexes(schema, real)) {
      // The row-id key above needs no such test, since it is unique by nature.
      if (uniqueOnly && !index.unique) continue;
      // The index behind the primary key is shown under the key's own name, matching what
      // PrimaryKeys reports; other names are converted to the form Access shows.
      std::string shown = index.primary ? pkName : ulmjet::IndexAccessName(index.name);
      // An index over two columns gives two rows with the same name and the positions 1 and 2. An
      // index part without a column name is reported with Null in its place.
      for (size_t k = 0; k < index.columns.size(); ++k)
        rows.push_back({T(catalog), N(), T(tname), I(index.unique ? 0 : 1), N(), T(shown), I(SQL_INDEX_OTHER),
                        I((long long)k + 1), index.columns[k].empty() ? N() : T(index.columns[k]), T("A"), N(),
                        N(), N()});
    }
  }
  SetCachedResult(s, cols, rows);
  return SQL_SUCCESS;
}

SQLRETURN PrimaryKeys(Stmt* s, std::string_view table) {
  Dbc* c = s->dbc;
  static const char* names[] = {"TABLE_CAT",   "TABLE_SCHEM", "TABLE_NAME",
                                "COLUMN_NAME", "KEY_SEQ",     "PK_NAME"};
  static const SQLSMALLINT kinds[] = {SQL_VARCHAR, SQL_VARCHAR,  SQL_VARCHAR,
                                      SQL_VARCHAR, SQL_SMALLINT, SQL_VARCHAR};
  auto cols = ColumnsHeader(names, kinds, 6);
  Rows rows;
  std::string schema, real;
  if (FindTable(c, table, schema, real)) {
    // Pairs of position and name, so that sorting puts the columns in key order: for a table (a,
    // b) with PRIMARY KEY (b, a), b comes first with KEY_SEQ 1.
    std::vector<std::pair<int, std::string>> keys;
    for (const auto& tc : TableColumns(c, schema, real))
      if (tc.keyOrdinal) keys.emplace_back(tc.keyOrdinal, tc.name);
    std::sort(keys.begin(), keys.end());
    std::string pkName = keys.empty() ? std::string() : PrimaryKeyName(c, schema, real);
    for (const auto& [seq, name] : keys)
      rows.push_back({T(CatalogName(c)), N(), T(std::string(table)), T(name), I(seq), T(pkName)});
  }
  SetCachedResult(s, cols, rows);
  return SQL_SUCCESS;
}

// Lists foreign keys from the side of the table that holds them. An empty fkTable means searching
// the engine's tables, and pkTable then narrows the result to keys that refer to it, which answers
// the question of who references a table.
SQLRETURN ForeignKeys(Stmt* s, std::string_view pkTable, std::string_view fkTable) {
  Dbc* c = s->dbc;
  static const char* names[] = {"PKTABLE_CAT", "PKTABLE_SCHEM", "PKTABLE_NAME", "PKCOLUMN_NAME",
                                "FKTABLE_CAT", "FKTABLE_SCHEM", "FKTABLE_NAME", "FKCOLUMN_NAME",
                                "KEY_SEQ",     "UPDATE_RULE",   "DELETE_RULE",  "FK_NAME",
                                "PK_NAME",     "DEFERRABILITY"};
  static const SQLSMALLINT kinds[] = {SQL_VARCHAR,  SQL_VARCHAR, SQL_VARCHAR, SQL_VARCHAR,  SQL_VARCHAR,
                                      SQL_VARCHAR,  SQL_VARCHAR, SQL_VARCHAR, SQL_SMALLINT, SQL_SMALLINT,
                                      SQL_SMALLINT, SQL_VARCHAR, SQL_VARCHAR, SQL_SMALLINT};
  auto cols = ColumnsHeader(names, kinds, 14);
  Rows rows;
  std::string catalog = CatalogName(c);
  std::vector<std::string> fkTables;
  if (!fkTable.empty())
    fkTables.emplace_back(fkTable);
  else
    fkTables = c->engine->ObjectNames(false);
  // Translates the action text into its ODBC code. Text that matches none of the cases, "NO
  // ACTION" included, gives SQL_NO_ACTION.
  auto rule = [](const std::string& r) -> long long {
    std::string u = ToUpperAscii(r);
    if (u == "CASCADE") return SQL_CASCADE;
    if (u == "SET NULL") return SQL_SET_NULL;
    if (u == "SET DEFAULT") return SQL_SET_DEFAULT;
    if (u == "RESTRICT") return SQL_RESTRICT;
    return SQL_NO_ACTION;
  };
  // A referenced table that cannot be found still gets the default key name, so its foreign key is
  // not dropped from the list.
  auto pkNameOf = [&](const std::string& t) {
    std::string ps, pr;
    return FindTable(c, t, ps, pr) ? PrimaryKeyName(c, ps, pr) : std::string("PrimaryKey");
  };
  for (const auto& ft : fkTables) {
    std::string schema, real;
    if (!FindTable(c, ft, schema, real)) continue;
    // The names of the foreign keys: as declared, or numbered in the order of the declarations.
    std::vector<std::pair<ulmjet::TableKey, std::string>> declared;
    // Counts foreign keys alone, as primary keys are skipped before the increment; the first
    // unnamed foreign key is therefore numbered 1 even if a primary key precedes it.
    int ordinal = 0;
    for (auto& k : TableKeys(c, schema, real))
      if (!k.primary) declared.emplace_back(k, ulmjet::KeyName(k, real, ++ordinal));
    // Marks declarations whose name has been given out. Two foreign keys over the same columns to
    // the same table thus receive two names instead of sharing the first.
    std::vector<bool> used(declared.size());
    // The engine's list and the declared keys come from separate calls, so they are matched by
    // referenced table and by columns in the same order. Each call uses up a declaration, so it
    // must be made once per key, not once per row.
    auto fkName = [&](const CatalogForeignKey& fk) -> std::string {
      for (size_t d = 0; d < declared.size(); ++d) {
        const auto& k = declared[d].first;
        // Equal column counts are required here, which keeps the index in the comparison below
        // within both lists.
        if (used[d] || !EqualNoCase(k.refTable, fk.refTable) || k.columns.size() != fk.from.size()) continue;
        bool same = true;
        for (size_t i = 0; i < fk.from.size(); ++i) same = same && EqualNoCase(k.columns[i], fk.from[i]);
        if (!same) continue;
        used[d] = true;
        return declared[d].second;
      }
      // With no matching declaration a name is put together from the tables and the key's id, such
      // as "Orders_Customers_0".
      return ft + "_" + fk.refTable + "_" + std::to_string(fk.id);
    };
    for (const CatalogForeignKey& fk : c->engine->ForeignKeyList(schema, real)) {
      std::string fkn = fkName(fk);
      const std::string& pt = fk.refTable;
      if (!pkTable.empty() && !EqualNoCase(pt, pkTable)) continue;
      for (size_t seq = 0; seq < fk.from.size(); ++seq) {
        // A reference may leave out its target columns, as in REFERENCES Customers. The column in
        // the same position of that table's primary key is then used: the first foreign key column
        // pairs with the key column of ordinal 1. If the table cannot be found, the name stays
        // empty.
        std::string to = seq < fk.to.size() ? fk.to[seq] : std::string();
        if (to.empty()) {
          // The reference names the key of the other table.
          std::string ps, pr;
          if (FindTable(c, pt, ps, pr))
            for (const auto& tc : TableColumns(c, ps, pr))
              if (tc.keyOrdinal == int(seq) + 1) to = tc.name;
        }
        rows.push_back({T(catalog), N(), T(pt), T(to), T(catalog), N(), T(ft), T(fk.from[seq]),
                        I((long long)seq + 1), I(rule(fk.onUpdate)), I(rule(fk.onDelete)), T(fkn), T(pkNameOf(pt)),
                        I(SQL_NOT_DEFERRABLE)});
      }
    }
  }
  SetCachedResult(s, cols, rows);
  return SQL_SUCCESS;
}

// Presents the stored queries as procedures as well; Tables lists the same queries as views.
SQLRETURN Procedures(Stmt* s, std::string_view name, bool nameGiven) {
  Dbc* c = s->dbc;
  static const char* names[] = {"PROCEDURE_CAT",     "PROCEDURE_SCHEM", "PROCEDURE_NAME", "NUM_INPUT_PARAMS",
                                "NUM_OUTPUT_PARAMS", "NUM_RESULT_SETS", "REMARKS",        "PROCEDURE_TYPE"};
  static const SQLSMALLINT kinds[] = {SQL_VARCHAR, SQL_VARCHAR, SQL_VARCHAR, SQL_INTEGER,
                                      SQL_INTEGER, SQL_INTEGER, SQL_VARCHAR, SQL_SMALLINT};
  auto cols = ColumnsHeader(names, kinds, 8);
  Rows rows;
  std::string catalog = CatalogName(c);
  for (const auto& q : ListStoredQueries(c)) {
    if (nameGiven && !name.empty() && !MatchPattern(name, q.name)) continue;
    // The number of result sets is found by preparing the query, so each listed query costs a
    // translation. A query without result columns, or one that cannot be prepared, reports 0.
    rows.push_back({T(catalog), N(), T(q.name), I((long long)q.params.size()), I(0),
                    I(QueryColumns(c, q).empty() ? 0 : 1), N(), I(SQL_PT_PROCEDURE)});
  }
  SetCachedResult(s, cols, rows);
  return SQL_SUCCESS;
}

SQLRETURN ProcedureColumns(Stmt* s, std::string_view proc, std::string_view column, bool columnGiven) {
  Dbc* c = s->dbc;
  static const char* names[] = {"PROCEDURE_CAT",     "PROCEDURE_SCHEM",  "PROCEDURE_NAME", "COLUMN_NAME",
                                "COLUMN_TYPE",       "DATA_TYPE",        "TYPE_NAME",      "COLUMN_SIZE",
                                "BUFFER_LENGTH",     "DECIMAL_DIGITS",   "NUM_PREC_RADIX", "NULLABLE",
                                "REMARKS",           "COLUMN_DEF",       "SQL_DATA_TYPE",  "SQL_DATETIME_SUB",
                                "CHAR_OCTET_LENGTH", "ORDINAL_POSITION", "IS_NULLABLE"};
  static const SQLSMALLINT kinds[] = {SQL_VARCHAR,  SQL_VARCHAR,  SQL_VARCHAR, SQL_VARCHAR, SQL_SMALLINT,
                                      SQL_SMALLINT, SQL_VARCHAR,  SQL_INTEGER, SQL_INTEGER, SQL_SMALLINT,
                                      SQL_SMALLINT, SQL_SMALLINT, SQL_VARCHAR, SQL_VARCHAR, SQL_SMALLINT,
                                      SQL_SMALLINT, SQL_INTEGER,  SQL_INTEGER, SQL_VARCHAR};
  auto cols = ColumnsHeader(names, kinds, 19);
  Rows rows;
  std::string catalog = CatalogName(c);
  for (const auto& q : ListStoredQueries(c)) {
    if (!proc.empty() && !MatchPattern(proc, q.name)) continue;
    // Applies the column filter to parameters and result columns alike. Ordinals are fixed by the
    // caller beforehand, so filtering does not renumber them.
    auto add = [&](const std::string& cname, int kind, const TypeDesc& d, int ordinal) {
      if (columnGiven && !column.empty() && !MatchPattern(column, cname)) return;
      SQLSMALLINT dt = Reported(c, d.sqlType);
      bool isDate = d.sqlType == SQL_TYPE_TIMESTAMP;
      bool isChar = d.sqlType == SQL_VARCHAR || d.sqlType == SQL_LONGVARCHAR;
      rows.push_back({T(catalog), N(), T(q.name), T(cname), I(kind), I(dt), T(d.typeName),
                      I((long long)d.size), I(OctetLength(d)), I(d.digits), I(10), I(SQL_NULLABLE), N(), N(),
                      I(isDate ? SQL_DATETIME : dt), isDate ? I(SQL_CODE_TIMESTAMP) : N(),
                      isChar ? I((long long)d.size) : N(), I(ordinal), T("YES")});
    };
    // Parameters come first and are numbered from 1. The list of their types may be shorter than
    // the list of names, hence the test before indexing.
    for (size_t i = 0; i < q.params.size(); ++i)
      add(q.params[i], SQL_PARAM_INPUT, DescribeDeclaredType(i < q.paramTypes.size() ? q.paramTypes[i] : ""),
          int(i + 1));
    // Result columns start again at 1, so COLUMN_TYPE is needed to tell the first column from the
    // first parameter.
    int ord = 0;
    for (const auto& qc : QueryColumns(c, q)) {
      // Must outlive the call below, because TypeDesc keeps a pointer to its text.
      std::string tn = qc.typeName;
      add(qc.name, SQL_RESULT_COL, TypeDesc{qc.sqlType, qc.size, qc.digits, tn.c_str(), false}, ++ord);
    }
  }
  SetCachedResult(s, cols, rows);
  return SQL_SUCCESS;
}

// Returns the header with no rows for whatever table is asked about, so an application finds no
// row-identifying columns here and has to use PrimaryKeys or Statistics.
SQLRETURN SpecialColumns(Stmt* s, std::string_view) {
  static const char* names[] = {"SCOPE",       "COLUMN_NAME",   "DATA_TYPE",      "TYPE_NAME",
                                "COLUMN_SIZE", "BUFFER_LENGTH", "DECIMAL_DIGITS", "PSEUDO_COLUMN"};
  static const SQLSMALLINT kinds[] = {SQL_SMALLINT, SQL_VARCHAR, SQL_SMALLINT, SQL_VARCHAR,
                                      SQL_INTEGER,  SQL_INTEGER, SQL_SMALLINT, SQL_SMALLINT};
  SetCachedResult(s, ColumnsHeader(names, kinds, 8), {});
  return SQL_SUCCESS;
}

SQLRETURN TypeInfo(Stmt* s, SQLSMALLINT sqlType) {
  Dbc* c = s->dbc;
  static const char* names[] = {
      "TYPE_NAME",        "DATA_TYPE",         "COLUMN_SIZE",     "LITERAL_PREFIX",    "LITERAL_SUFFIX",
      "CREATE_PARAMS",    "NULLABLE",          "CASE_SENSITIVE",  "SEARCHABLE",        "UNSIGNED_ATTRIBUTE",
      "FIXED_PREC_SCALE", "AUTO_UNIQUE_VALUE", "LOCAL_TYPE_NAME", "MINIMUM_SCALE",     "MAXIMUM_SCALE",
      "SQL_DATA_TYPE",    "SQL_DATETIME_SUB",  "NUM_PREC_RADIX",  "INTERVAL_PRECISION"};
  static const SQLSMALLINT kinds[] = {SQL_VARCHAR,  SQL_SMALLINT, SQL_INTEGER,  SQL_VARCHAR,  SQL_VARCHAR,
                                      SQL_VARCHAR,  SQL_SMALLINT, SQL_SMALLINT, SQL_SMALLINT, SQL_SMALLINT,
                                      SQL_SMALLINT, SQL_SMALLINT, SQL_VARCHAR,  SQL_SMALLINT, SQL_SMALLINT,
                                      SQL_SMALLINT, SQL_SMALLINT, SQL_INTEGER,  SQL_SMALLINT};
  auto cols = ColumnsHeader(names, kinds, 19);
  struct Entry {
    const char* name;
    SQLSMALLINT type;
    long long size;
    const char* prefix;
    const char* suffix;
    // What the application must supply after the type name in CREATE TABLE, such as a maximum
    // length; null when the type takes nothing.
    const char* params;
    bool unsignedType;
    bool money;
    bool autoInc;
    // Used for both the minimum and the maximum scale; -1 means that the type has none, and both
    // are then reported as Null.
    int scale;
  };
  // In the order of the ODBC type codes; for each code the preferred name first.
  static const Entry entries[] = {
      {"BIT", SQL_BIT, 1, nullptr, nullptr, nullptr, true, false, false, -1},
      {"YESNO", SQL_BIT, 1, nullptr, nullptr, nullptr, true, false, false, -1},
      {"BYTE", SQL_TINYINT, 3, nullptr, nullptr, nullptr, true, false, false, 0},
      {"LONGBINARY", SQL_LONGVARBINARY, 1073741823, "0x", nullptr, nullptr, false, false, false, -1},
      {"VARBINARY", SQL_VARBINARY, 510, "0x", nullptr, "max length", false, false, false, -1},
      {"LONGCHAR", SQL_LONGVARCHAR, 1073741823, "'", "'", nullptr, false, false, false, -1},
      {"MEMO", SQL_LONGVARCHAR, 1073741823, "'", "'", nullptr, false, false, false, -1},
      {"CHAR", SQL_CHAR, 255, "'", "'", "max length", false, false, false, -1},
      {"CURRENCY", SQL_NUMERIC, 19, nullptr, nullptr, nullptr, false, true, false, 4},
      {"INTEGER", SQL_INTEGER, 10, nullptr, nullptr, nullptr, false, false, false, 0},
      {"LONG", SQL_INTEGER, 10, nullptr, nullptr, nullptr, false, false, false, 0},
      {"COUNTER", SQL_INTEGER, 10, nullptr, nullptr, nullptr, false, false, true, 0},
      {"SMALLINT", SQL_SMALLINT, 5, nullptr, nullptr, nullptr, false, false, false, 0},
      {"SHORT", SQL_SMALLINT, 5, nullptr, nullptr, nullptr, false, false, false, 0},
      {"REAL", SQL_REAL, 7, nullptr, nullptr, nullptr, false, false, false, -1},
      {"SINGLE", SQL_REAL, 7, nullptr, nullptr, nullptr, false, false, false, -1},
      {"DOUBLE", SQL_DOUBLE, 15, nullptr, nullptr, nullptr, false, false, false, -1},
      {"FLOAT", SQL_DOUBLE, 15, nullptr, nullptr, nullptr, false, false, false, -1},
      {"DATETIME", SQL_TYPE_TIMESTAMP, 19, "#", "#", nullptr, false, false, false, 0},
      {"VARCHAR", SQL_VARCHAR, 255, "'", "'", "max length", false, false, false, -1},
      {"TEXT", SQL_VARCHAR, 255, "'", "'", "max length", false, false, false, -1},
  };
  Rows rows;
  for (const auto& e : entries) {
    SQLSMALLINT reported = Reported(c, e.type);
    // Accepts the ODBC 3 code as well as the one reported to this application, so an ODBC 2
    // program finds DATETIME under either.
    if (sqlType != SQL_ALL_TYPES && sqlType != e.type && sqlType != reported) continue;
    bool isChar = e.type == SQL_VARCHAR || e.type == SQL_CHAR || e.type == SQL_LONGVARCHAR;
    bool isDate = e.type == SQL_TYPE_TIMESTAMP;
    // Whatever is neither text, date nor binary counts as a number, BIT included. Sign, counter
    // and radix information is Null for the others.
    bool numeric = !isChar && !isDate && e.type != SQL_LONGVARBINARY && e.type != SQL_VARBINARY;
    rows.push_back(
        {T(e.name), I(reported), I(e.size), e.prefix ? T(e.prefix) : N(), e.suffix ? T(e.suffix) : N(),
         e.params ? T(e.params) : N(), I(SQL_NULLABLE), I(0),
         I(e.type == SQL_LONGVARCHAR || e.type == SQL_LONGVARBINARY ? SQL_PRED_CHAR : SQL_SEARCHABLE),
         numeric ? I(e.unsignedType ? 1 : 0) : N(), I(e.money ? 1 : 0), numeric ? I(e.autoInc ? 1 : 0) : N(),
         T(e.name), e.scale >= 0 ? I(e.scale) : N(), e.scale >= 0 ? I(e.scale) : N(),
         I(isDate ? SQL_DATETIME : reported), isDate ? I(SQL_CODE_TIMESTAMP) : N(),
         numeric ? I(e.type == SQL_BIT ? 2 : 10) : N(), N()});
  }
  // Sorting uses the reported code, which depends on the ODBC version: DATETIME is 11 in ODBC 2
  // and precedes VARCHAR, 12, but is 93 in ODBC 3 and follows it. The sort must be stable, or
  // INTEGER could lose its place before LONG and COUNTER, which share its code.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a[1].i < b[1].i; });
  SetCachedResult(s, cols, rows);
  return SQL_SUCCESS;
}

}  // namespace ulmodbc

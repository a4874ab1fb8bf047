// The catalogue as an Access database shows it: tables, stored queries as views, linked tables as
// synonyms, the driver's system tables; their columns, indexes, keys and query parameters; and the
// list of Access data types.
#include <sqlite3.h>

#include <map>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "DriverHandles.h"
#include "TableSchema.h"

namespace ulmodbc {

namespace {

using Rows = std::vector<Row>;

Cell I(long long v) {
  return Cell::Int(v);
}
Cell T(const std::string& v) {
  return Cell::Text(v);
}
Cell N() {
  return Cell::Null();
}

bool Odbc2(Dbc* c) {
  return c->env && c->env->odbcVersion == SQL_OV_ODBC2;
}

SQLSMALLINT Reported(Dbc* c, SQLSMALLINT t) {
  if (!Odbc2(c)) return t;
  if (t == SQL_TYPE_TIMESTAMP) return SQL_TIMESTAMP;
  if (t == SQL_TYPE_DATE) return SQL_DATE;
  if (t == SQL_TYPE_TIME) return SQL_TIME;
  return t;
}

std::string CatalogName(Dbc* c) {
  std::string p = c->path;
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
      return 16;
    default:
      return SQLLEN(t.size);
  }
}

// An object of the catalogue.
struct Object {
  std::string name;
  std::string type;  // TABLE, VIEW, SYSTEM TABLE, SYNONYM
  std::string schema = "main";
  std::string realName;  // the table in its schema
  const StoredQuery* query = nullptr;
};

std::vector<std::string> Strings(sqlite3* db, const std::string& sql) {
  std::vector<std::string> out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
  sqlite3_finalize(st);
  return out;
}

bool IsSystemName(const std::string& n) {
  return EqualNoCase(n, "jet_query") || EqualNoCase(n, "jet_link") || n.rfind("sqlite_", 0) == 0;
}

std::vector<Object> Objects(Dbc* c, const std::vector<StoredQuery>& queries) {
  std::vector<Object> out;
  for (const auto& n : Strings(c->db, "SELECT name FROM main.sqlite_master WHERE type='table'")) {
    Object o;
    o.name = o.realName = n;
    o.type = IsSystemName(n) ? "SYSTEM TABLE" : "TABLE";
    out.push_back(o);
  }
  for (const auto& q : queries) {
    Object o;
    o.name = o.realName = q.name;
    o.type = "VIEW";
    o.query = &q;
    out.push_back(o);
  }
  for (const auto& n : Strings(c->db, "SELECT name FROM main.sqlite_master WHERE type='view'")) {
    bool stored = std::any_of(queries.begin(), queries.end(),
                              [&](const StoredQuery& q) { return EqualNoCase(q.name, n); });
    if (stored) continue;
    Object o;
    o.name = o.realName = n;
    o.type = "VIEW";
    out.push_back(o);
  }
  sqlite3_stmt* st = nullptr;
  std::string query = LinkQuery(c->db);
  if (!query.empty() && sqlite3_prepare_v2(c->db, query.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      Object o;
      const unsigned char* n = sqlite3_column_text(st, 0);
      if (!n) continue;
      o.name = reinterpret_cast<const char*>(n);
      const unsigned char* src = sqlite3_column_text(st, 2);
      o.realName = src && *src ? reinterpret_cast<const char*>(src) : o.name;
      o.type = "SYNONYM";
      o.schema.clear();
      for (const auto& l : c->links)
        if (EqualNoCase(l.name, o.name)) o.schema = l.schema;
      out.push_back(o);
    }
  }
  sqlite3_finalize(st);
  return out;
}

// Parses a type filter such as "'TABLE','VIEW'" or "TABLE, SYNONYM".
std::vector<std::string> TypeList(std::string_view types) {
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
  std::vector<ColumnInfo> out;
  ulmjet::Translated t;
  std::string error;
  ulmjet::TableKeys keys = KeysOf(c);
  if (!ulmjet::Translate(q.text, q.params, {}, &keys, t, error) || t.statements.empty()) return out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(c->db, t.statements.back().c_str(), -1, &st, nullptr) == SQLITE_OK && st) {
    int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
      ColumnInfo col;
      col.name = sqlite3_column_name(st, i);
      const char* decl = sqlite3_column_decltype(st, i);
      TypeDesc d = DescribeDeclaredType(decl ? decl : "");
      col.sqlType = d.sqlType;
      col.size = d.size;
      col.digits = d.digits;
      col.typeName = d.typeName;
      col.nullable = SQL_NULLABLE;
      out.push_back(col);
    }
  }
  sqlite3_finalize(st);
  return out;
}

struct TableColumn {
  std::string name;
  std::string type;
  bool notNull = false;
  std::string def;
  bool hasDef = false;
  int pk = 0;
};

std::vector<TableColumn> TableColumns(Dbc* c, const std::string& schema, const std::string& table) {
  std::vector<TableColumn> out;
  sqlite3_stmt* st = nullptr;
  std::string sql =
      "PRAGMA " + (schema.empty() ? std::string("main") : schema) + ".table_info(" + QuoteIdent(table) + ")";
  if (sqlite3_prepare_v2(c->db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) {
      TableColumn tc;
      tc.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      const unsigned char* ty = sqlite3_column_text(st, 2);
      tc.type = ty ? reinterpret_cast<const char*>(ty) : "";
      tc.notNull = sqlite3_column_int(st, 3) != 0;
      if (sqlite3_column_type(st, 4) != SQLITE_NULL) {
        tc.hasDef = true;
        tc.def = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
      }
      tc.pk = sqlite3_column_int(st, 5);
      out.push_back(tc);
    }
  sqlite3_finalize(st);
  return out;
}

std::vector<ColumnInfo> ColumnsHeader(const char* const* names, const SQLSMALLINT* types, size_t n) {
  std::vector<ColumnInfo> cols;
  for (size_t i = 0; i < n; ++i) cols.push_back(MakeColumn(names[i], types[i]));
  return cols;
}

// Finds a table-like object by name in the main schema or among the links.
bool FindTable(Dbc* c, std::string_view name, std::string& schema, std::string& real) {
  for (const auto& l : c->links)
    if (EqualNoCase(l.name, name)) {
      schema = l.schema;
      real = l.sourceTable;
      return true;
    }
  sqlite3_stmt* st = nullptr;
  bool found = false;
  if (sqlite3_prepare_v2(
          c->db,
          "SELECT name FROM main.sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE",
          -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
      found = true;
      schema = "main";
      real = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
  }
  sqlite3_finalize(st);
  return found;
}

}  // namespace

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
    SetCachedResult(s, cols, rows);
    return SQL_SUCCESS;
  }
  std::vector<std::string> wanted = typesGiven ? TypeList(types) : std::vector<std::string>();
  bool all = wanted.empty() || std::find(wanted.begin(), wanted.end(), "%") != wanted.end();
  auto queries = ListStoredQueries(c);
  std::string catalog = CatalogName(c);
  for (const auto& o : Objects(c, queries)) {
    if (!all && std::find(wanted.begin(), wanted.end(), o.type) == wanted.end()) continue;
    if (nameGiven && !name.empty() && !MatchPattern(name, o.name)) continue;
    rows.push_back({T(catalog), N(), T(o.name), T(o.type), N()});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a[3].s != b[3].s) return a[3].s < b[3].s;
    return ToUpperAscii(a[2].s) < ToUpperAscii(b[2].s);
  });
  SetCachedResult(s, cols, rows);
  return SQL_SUCCESS;
}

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
  auto queries = ListStoredQueries(c);
  std::string catalog = CatalogName(c);
  auto add = [&](const std::string& tname, int ordinal, const std::string& cname, const TypeDesc& d,
                 int nullable, const Cell& def) {
    if (columnGiven && !column.empty() && !MatchPattern(column, cname)) return;
    SQLSMALLINT dt = Reported(c, d.sqlType);
    bool isDate = d.sqlType == SQL_TYPE_TIMESTAMP;
    bool isChar = d.sqlType == SQL_VARCHAR || d.sqlType == SQL_LONGVARCHAR || d.sqlType == SQL_CHAR;
    bool isNum = !isChar && !isDate && d.sqlType != SQL_LONGVARBINARY;
    rows.push_back({T(catalog), N(), T(tname), T(cname), I(dt), T(d.typeName), I((long long)d.size),
                    I(OctetLength(d)), isNum ? I(d.digits) : N(), isNum ? I(10) : N(), I(nullable), N(), def,
                    I(isDate ? SQL_DATETIME : dt), isDate ? I(SQL_CODE_TIMESTAMP) : N(),
                    isChar ? I((long long)d.size) : N(), I(ordinal),
                    T(nullable == SQL_NO_NULLS ? "NO" : "YES")});
  };
  for (const auto& o : Objects(c, queries)) {
    if (!table.empty() && !MatchPattern(table, o.name)) continue;
    if (o.query && !o.query->params.empty()) {
      int ord = 0;
      for (const auto& qc : QueryColumns(c, *o.query)) {
        TypeDesc d{qc.sqlType, qc.size, qc.digits, "", false};
        std::string tn = qc.typeName;
        d.typeName = tn.c_str();
        add(o.name, ++ord, qc.name, d, SQL_NULLABLE, N());
      }
      continue;
    }
    if (o.type == "SYNONYM" && o.schema.empty()) continue;
    int ord = 0;
    for (const auto& tc : TableColumns(c, o.schema, o.realName)) {
      TypeDesc d = DescribeDeclaredType(tc.type);
      add(o.name, ++ord, tc.name, d, tc.notNull ? SQL_NO_NULLS : SQL_NULLABLE, tc.hasDef ? T(tc.def) : N());
    }
  }
  SetCachedResult(s, cols, rows);
  return SQL_SUCCESS;
}

// The keys the table's CREATE TABLE text declares (names of primary and foreign keys).
std::vector<ulmjet::TableKey> TableKeys(Dbc* c, const std::string& schema, const std::string& real) {
  std::vector<ulmjet::TableKey> keys;
  sqlite3_stmt* st = nullptr;
  std::string sql = "SELECT sql FROM " + schema + ".sqlite_master WHERE type = 'table' AND name = ?1";
  if (sqlite3_prepare_v2(c->db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, real.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
      keys = ulmjet::DeclaredKeys(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  }
  sqlite3_finalize(st);
  return keys;
}

std::string PrimaryKeyName(Dbc* c, const std::string& schema, const std::string& real) {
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
  if (FindTable(c, table, schema, real)) {
    std::string catalog = CatalogName(c);
    std::string tname(table);
    // A whole-number key that is the row id has no index of its own: show it as the primary key.
    auto tcols = TableColumns(c, schema, real);
    int pkCount = 0;
    const TableColumn* pkCol = nullptr;
    for (const auto& tc : tcols)
      if (tc.pk) {
        ++pkCount;
        pkCol = &tc;
      }
    bool rowidKey = pkCount == 1 && EqualNoCase(pkCol->type, "INTEGER");
    std::string pkName = pkCount ? PrimaryKeyName(c, schema, real) : std::string();
    if (rowidKey)
      rows.push_back({T(catalog), N(), T(tname), I(0), N(), T(pkName), I(SQL_INDEX_OTHER), I(1),
                      T(pkCol->name), T("A"), N(), N(), N()});
    sqlite3_stmt* st = nullptr;
    std::string sql = "PRAGMA " + schema + ".index_list(" + QuoteIdent(real) + ")";
    std::vector<std::tuple<std::string, bool, std::string>> indexes;
    if (sqlite3_prepare_v2(c->db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                             sqlite3_column_int(st, 2) != 0,
                             reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    for (const auto& [iname, unique, origin] : indexes) {
      if (uniqueOnly && !unique) continue;
      std::string shown = origin == "pk" ? pkName : ulmjet::IndexAccessName(iname);
      sqlite3_stmt* ii = nullptr;
      sql = "PRAGMA " + schema + ".index_info(" + QuoteIdent(iname) + ")";
      if (sqlite3_prepare_v2(c->db, sql.c_str(), -1, &ii, nullptr) == SQLITE_OK)
        while (sqlite3_step(ii) == SQLITE_ROW) {
          const unsigned char* cn = sqlite3_column_text(ii, 2);
          rows.push_back({T(catalog), N(), T(tname), I(unique ? 0 : 1), N(), T(shown), I(SQL_INDEX_OTHER),
                          I(sqlite3_column_int(ii, 0) + 1), cn ? T(reinterpret_cast<const char*>(cn)) : N(),
                          T("A"), N(), N(), N()});
        }
      sqlite3_finalize(ii);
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
    std::vector<std::pair<int, std::string>> keys;
    for (const auto& tc : TableColumns(c, schema, real))
      if (tc.pk) keys.emplace_back(tc.pk, tc.name);
    std::sort(keys.begin(), keys.end());
    std::string pkName = keys.empty() ? std::string() : PrimaryKeyName(c, schema, real);
    for (const auto& [seq, name] : keys)
      rows.push_back({T(CatalogName(c)), N(), T(std::string(table)), T(name), I(seq), T(pkName)});
  }
  SetCachedResult(s, cols, rows);
  return SQL_SUCCESS;
}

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
    fkTables = Strings(c->db, "SELECT name FROM main.sqlite_master WHERE type='table'");
  auto rule = [](const std::string& r) -> long long {
    std::string u = ToUpperAscii(r);
    if (u == "CASCADE") return SQL_CASCADE;
    if (u == "SET NULL") return SQL_SET_NULL;
    if (u == "SET DEFAULT") return SQL_SET_DEFAULT;
    if (u == "RESTRICT") return SQL_RESTRICT;
    return SQL_NO_ACTION;
  };
  auto pkNameOf = [&](const std::string& t) {
    std::string ps, pr;
    return FindTable(c, t, ps, pr) ? PrimaryKeyName(c, ps, pr) : std::string("PrimaryKey");
  };
  for (const auto& ft : fkTables) {
    std::string schema, real;
    if (!FindTable(c, ft, schema, real)) continue;
    // The names of the foreign keys: as declared, or numbered in the order of the declarations.
    std::vector<std::pair<ulmjet::TableKey, std::string>> declared;
    int ordinal = 0;
    for (auto& k : TableKeys(c, schema, real))
      if (!k.primary) declared.emplace_back(k, ulmjet::KeyName(k, real, ++ordinal));
    std::vector<std::pair<int, std::vector<std::string>>> groups;  // pragma id: its columns
    {
      sqlite3_stmt* g = nullptr;
      std::string gsql = "PRAGMA " + schema + ".foreign_key_list(" + QuoteIdent(real) + ")";
      if (sqlite3_prepare_v2(c->db, gsql.c_str(), -1, &g, nullptr) == SQLITE_OK)
        while (sqlite3_step(g) == SQLITE_ROW) {
          int id = sqlite3_column_int(g, 0);
          const unsigned char* from = sqlite3_column_text(g, 3);
          if (groups.empty() || groups.back().first != id) groups.push_back({id, {}});
          groups.back().second.push_back(from ? reinterpret_cast<const char*>(from) : "");
        }
      sqlite3_finalize(g);
    }
    std::vector<bool> used(declared.size());
    auto fkName = [&](int id, const std::string& refTable) -> std::string {
      const std::vector<std::string>* from = nullptr;
      for (const auto& g : groups)
        if (g.first == id) from = &g.second;
      for (size_t d = 0; d < declared.size() && from; ++d) {
        const auto& k = declared[d].first;
        if (used[d] || !EqualNoCase(k.refTable, refTable) || k.columns.size() != from->size()) continue;
        bool same = true;
        for (size_t i = 0; i < from->size(); ++i) same = same && EqualNoCase(k.columns[i], (*from)[i]);
        if (!same) continue;
        used[d] = true;
        return declared[d].second;
      }
      return ft + "_" + refTable + "_" + std::to_string(id);
    };
    std::map<int, std::string> names;
    sqlite3_stmt* st = nullptr;
    std::string sql = "PRAGMA " + schema + ".foreign_key_list(" + QuoteIdent(real) + ")";
    if (sqlite3_prepare_v2(c->db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW) {
        auto txt = [&](int i) {
          const unsigned char* t = sqlite3_column_text(st, i);
          return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        int id = sqlite3_column_int(st, 0), seq = sqlite3_column_int(st, 1);
        std::string pt = txt(2), from = txt(3), to = txt(4);
        if (!names.count(id)) names[id] = fkName(id, pt);
        if (!pkTable.empty() && !EqualNoCase(pt, pkTable)) continue;
        if (to.empty()) {
          // The reference names the key of the other table.
          std::string ps, pr;
          if (FindTable(c, pt, ps, pr)) {
            int k = 0;
            for (const auto& tc : TableColumns(c, ps, pr))
              if (tc.pk == seq + 1) to = tc.name, ++k;
          }
        }
        rows.push_back({T(catalog), N(), T(pt), T(to), T(catalog), N(), T(ft), T(from), I(seq + 1),
                        I(rule(txt(5))), I(rule(txt(6))), T(names[id]), T(pkNameOf(pt)),
                        I(SQL_NOT_DEFERRABLE)});
      }
    sqlite3_finalize(st);
  }
  SetCachedResult(s, cols, rows);
  return SQL_SUCCESS;
}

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
    for (size_t i = 0; i < q.params.size(); ++i)
      add(q.params[i], SQL_PARAM_INPUT, DescribeDeclaredType(i < q.paramTypes.size() ? q.paramTypes[i] : ""),
          int(i + 1));
    int ord = 0;
    for (const auto& qc : QueryColumns(c, q)) {
      std::string tn = qc.typeName;
      add(qc.name, SQL_RESULT_COL, TypeDesc{qc.sqlType, qc.size, qc.digits, tn.c_str(), false}, ++ord);
    }
  }
  SetCachedResult(s, cols, rows);
  return SQL_SUCCESS;
}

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
    const char* params;
    bool unsignedType;
    bool money;
    bool autoInc;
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
    if (sqlType != SQL_ALL_TYPES && sqlType != e.type && sqlType != reported) continue;
    bool isChar = e.type == SQL_VARCHAR || e.type == SQL_CHAR || e.type == SQL_LONGVARCHAR;
    bool isDate = e.type == SQL_TYPE_TIMESTAMP;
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
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a[1].i < b[1].i; });
  SetCachedResult(s, cols, rows);
  return SQL_SUCCESS;
}

}  // namespace ulmodbc

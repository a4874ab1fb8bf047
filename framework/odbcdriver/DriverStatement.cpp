// Statements: translation of the Access text, preparation, parameters, execution (one SQLite
// statement directly, several inside a savepoint), stored queries and external dBase tables.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "Dbase.h"
#include "DriverHandles.h"
#include "PgFunctions.h"
#include "SqliteEngine.h"
#include "system/KillPoint.h"

namespace ulmodbc {

bool CreateQueryView(Dbc* c, const StoredQuery& q, Handle* h);
SQLRETURN ExecAlterKey(Stmt* s, int& failedRc);

namespace {

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && (std::isspace(static_cast<unsigned char>(s[e - 1])) || s[e - 1] == ';')) --e;
  return std::string(s.substr(b, e - b));
}

// Reads a name, bracketed or plain, at pos; advances pos.
std::string ReadName(std::string_view s, size_t& pos) {
  while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
  std::string name;
  if (pos < s.size() && (s[pos] == '[' || s[pos] == '"' || s[pos] == '`')) {
    char close = s[pos] == '[' ? ']' : s[pos];
    size_t e = s.find(close, pos + 1);
    if (e == std::string_view::npos) e = s.size();
    name = std::string(s.substr(pos + 1, e - pos - 1));
    pos = e < s.size() ? e + 1 : e;
    return name;
  }
  while (pos < s.size() && !std::isspace(static_cast<unsigned char>(s[pos])) && s[pos] != '(' &&
         s[pos] != ')' && s[pos] != '}' && s[pos] != ';' && s[pos] != ',')
    name += s[pos++];
  return name;
}

bool StartsWithWord(const std::string& upper, size_t pos, const char* word) {
  size_t n = std::strlen(word);
  if (upper.compare(pos, n, word) != 0) return false;
  return pos + n >= upper.size() || !std::isalnum(static_cast<unsigned char>(upper[pos + n]));
}

bool IsTrueParam(long long v) {
  return v != 0;
}

// Text of a timestamp as the database stores dates.
std::string TimestampText(int y, int mo, int d, int h, int mi, int s, unsigned frac) {
  char buf[64];
  if (frac)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03u", y, mo, d, h, mi, s, frac / 1000000u);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
  return buf;
}

bool IsNumericSqlType(SQLSMALLINT t) {
  switch (t) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_BIT:
    case SQL_DOUBLE:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The C type a parameter's values are read as: its own, or for SQL_C_DEFAULT the one its SQL type
// implies. Worked out when the parameter is bound, not at every run.
SQLSMALLINT ParamValueType(SQLSMALLINT cType, SQLSMALLINT sqlType) {
  if (cType != SQL_C_DEFAULT) return cType;
  // A date parameter is bound as a date; the fetch reads a date column by default as text.
  if (sqlType == SQL_TYPE_DATE || sqlType == SQL_DATE) return SQL_C_TYPE_DATE;
  return DefaultCType(sqlType);
}

namespace {

// Binds one ODBC parameter to one parameter slot of the engine statement (or of anything that
// takes the engine's values, as the statement record does). inPlace: the statement runs in one
// step (a write) and is bound again before its next run, so that a text in the caller's buffer is
// bound where it is, not copied.
template <class Target>
int BindOne(Stmt* s, Target* st, int slot, const ParamBinding& p, bool inPlace = false) {
  if (p.atExec) {
    // The value arrived in pieces with SQLPutData.
    if (p.dataNull) return st->BindNull(slot);
    ParamBinding v = p;
    v.atExec = false;
    v.value = const_cast<char*>(p.data.data());
    v.bufferLength = SQLLEN(p.data.size());
    SQLLEN len = SQLLEN(p.data.size());
    v.indicator = &len;
    bool variable =
        p.cType == SQL_C_CHAR || p.cType == SQL_C_WCHAR || p.cType == SQL_C_BINARY ||
        (p.cType == SQL_C_DEFAULT &&
         (p.sqlType == SQL_LONGVARBINARY || p.sqlType == SQL_VARBINARY || p.sqlType == SQL_BINARY ||
          p.sqlType == SQL_LONGVARCHAR || p.sqlType == SQL_VARCHAR || p.sqlType == SQL_CHAR));
    if (!variable) v.indicator = nullptr;
    if (p.data.empty() && (p.cType == SQL_C_CHAR || p.cType == SQL_C_WCHAR))
      return st->BindText(slot, "", 0);
    if (p.data.empty()) return variable ? st->BindBlob(slot, nullptr, 0) : st->BindNull(slot);
    return BindOne(s, st, slot, v, inPlace);
  }
  SQLLEN ind = p.indicator ? *p.indicator : SQL_NTS;
  if (p.indicator && ind == SQL_NULL_DATA) return st->BindNull(slot);
  if (p.indicator && ind < 0 && ind != SQL_NTS) {
    s->AddDiag("HY104", 0, "Invalid length or indicator of a parameter");
    return erc::Misuse;
  }
  if (!p.value) return st->BindNull(slot);
  bool bit = p.sqlType == SQL_BIT;
  auto bindInt = [&](long long v) {
    // A Yes/No column keeps -1 for true.
    if (bit) v = IsTrueParam(v) ? -1 : 0;
    return st->BindInt(slot, v);
  };
  const SQLSMALLINT ct = p.valueType;
  switch (ct) {
    case SQL_C_CHAR: {
      const char* text = static_cast<const char*>(p.value);
      size_t len = (ind == SQL_NTS || !p.indicator) ? std::strlen(text) : size_t(ind);
      if (!p.indicator && p.bufferLength > 0) len = strnlen(text, size_t(p.bufferLength));
      if (IsNumericSqlType(p.sqlType) && len > 0 && len < 64) {
        // A number given as text is stored as a number.
        char buf[64];
        std::memcpy(buf, text, len);
        buf[len] = 0;
        char* end = nullptr;
        long long iv = std::strtoll(buf, &end, 10);
        if (*end == 0) return bindInt(iv);
        double dv = std::strtod(buf, &end);
        if (*end == 0) return st->BindDouble(slot, dv);
      }
      return inPlace ? st->BindTextInPlace(slot, text, len) : st->BindText(slot, text, len);
    }
    case SQL_C_WCHAR: {
      const SQLWCHAR* w = static_cast<const SQLWCHAR*>(p.value);
      size_t n = 0;
      if (ind == SQL_NTS || !p.indicator)
        while (w[n]) ++n;
      else
        n = size_t(ind) / sizeof(SQLWCHAR);
      std::string out;
      for (size_t i = 0; i < n; ++i) {
        char32_t c = w[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n) c = 0x10000 + ((c - 0xD800) << 10) + (w[++i] - 0xDC00);
        if (c < 0x80)
          out += char(c);
        else if (c < 0x800) {
          out += char(0xC0 | (c >> 6));
          out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
          out += char(0xE0 | (c >> 12));
          out += char(0x80 | ((c >> 6) & 0x3F));
          out += char(0x80 | (c & 0x3F));
        } else {
          out += char(0xF0 | (c >> 18));
          out += char(0x80 | ((c >> 12) & 0x3F));
          out += char(0x80 | ((c >> 6) & 0x3F));
          out += char(0x80 | (c & 0x3F));
        }
      }
      return st->BindText(slot, out.data(), out.size());
    }
    case SQL_C_BIT:
      return bindInt(*static_cast<const unsigned char*>(p.value) ? (bit ? 1 : -1) : 0);
    case SQL_C_STINYINT:
    case SQL_C_TINYINT:
      return bindInt(*static_cast<const signed char*>(p.value));
    case SQL_C_UTINYINT:
      return bindInt(*static_cast<const unsigned char*>(p.value));
    case SQL_C_SSHORT:
    case SQL_C_SHORT:
      return bindInt(*static_cast<const short*>(p.value));
    case SQL_C_USHORT:
      return bindInt(*static_cast<const unsigned short*>(p.value));
    case SQL_C_SLONG:
    case SQL_C_LONG:
      return bindInt(*static_cast<const SQLINTEGER*>(p.value));
    case SQL_C_ULONG:
      return bindInt(*static_cast<const SQLUINTEGER*>(p.value));
    case SQL_C_SBIGINT:
      return bindInt(*static_cast<const SQLBIGINT*>(p.value));
    case SQL_C_UBIGINT:
      return bindInt((long long)*static_cast<const SQLUBIGINT*>(p.value));
    case SQL_C_FLOAT:
      return st->BindDouble(slot, *static_cast<const float*>(p.value));
    case SQL_C_DOUBLE:
      return st->BindDouble(slot, *static_cast<const double*>(p.value));
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP: {
      auto* t = static_cast<const SQL_TIMESTAMP_STRUCT*>(p.value);
      std::string v = TimestampText(t->year, t->month, t->day, t->hour, t->minute, t->second, t->fraction);
      return st->BindText(slot, v.data(), v.size());
    }
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE: {
      auto* t = static_cast<const SQL_DATE_STRUCT*>(p.value);
      std::string v = TimestampText(t->year, t->month, t->day, 0, 0, 0, 0);
      return st->BindText(slot, v.data(), v.size());
    }
    case SQL_C_TYPE_TIME:
    case SQL_C_TIME: {
      auto* t = static_cast<const SQL_TIME_STRUCT*>(p.value);
      std::string v = TimestampText(1899, 12, 30, t->hour, t->minute, t->second, 0);
      return st->BindText(slot, v.data(), v.size());
    }
    case SQL_C_BINARY: {
      SQLLEN len = p.indicator ? ind : p.bufferLength;
      if (len < 0) len = p.bufferLength;
      return st->BindBlob(slot, p.value, size_t(len));
    }
    default:
      s->AddDiag("HYC00", 0, "Parameter type not supported: C type " + std::to_string(ct));
      return erc::Misuse;
  }
}

// Binds the statement's parameters; offset is the number of ODBC parameters used by the
// statements before this one; inPlace as for BindOne.
int BindParams(Stmt* s, EngineStatement* st, int& offset, bool inPlace = false) {
  int n = st->ParamCount();
  bool numbered = st->ParamsNumbered();
  for (int k = 1; k <= n; ++k) {
    int index = offset + k;
    if (index < 1 || index > int(s->params.size()) || !s->params[index - 1].bound) {
      s->AddDiag("07002", -3010, "Too few parameters. Expected " + std::to_string(offset + n) + ".");
      return erc::Range;
    }
    int rc = BindOne(s, st, k, s->params[index - 1], inPlace);
    if (rc != erc::Ok) return rc;
  }
  if (!numbered) offset += n;
  return erc::Ok;
}

// A stamp of a statement's column description never given before in the process.
long long NewColumnsStamp() {
  static std::atomic<long long> last{0};
  return ++last;
}

void DescribeColumns(Stmt* s, EngineStatement* st, bool haveRow) {
  // A statement kept and run again describes its columns as the last time, unless the engine
  // compiled it anew meanwhile (a schema change).
  const long long compiled = st->Recompiled();
  if (st->described && st->describedAt == compiled) {
    // The statement's own columns are already that description (it runs again): nothing to copy.
    if (s->colsFrom != st->described) {
      s->cols = *st->described;
      s->colsFrom = st->described;
      s->colsStamp = NewColumnsStamp();
    }
    return;
  }
  st->described.reset();
  s->colsFrom.reset();
  s->colsStamp = 0;
  int n = st->ColumnCount();
  s->cols.assign(size_t(n), ColumnInfo());
  bool declared = true;
  for (int i = 0; i < n; ++i) {
    ColumnInfo& c = s->cols[size_t(i)];
    EngineColumn e = st->Column(i);
    c.name = e.name;
    c.table = e.table;
    c.baseColumn = e.baseColumn;
    TypeDesc t;
    if (e.declType.empty()) declared = false;
    if (!e.declType.empty()) {
      t = DescribeDeclaredType(e.declType);
    } else if (haveRow) {
      EngineValue v = st->Value(i);
      switch (v.type) {
        case kInteger:
          t = (v.i > 2147483647LL || v.i < -2147483648LL) ? TypeDesc{SQL_BIGINT, 19, 0, "BIGINT", false}
                                                          : TypeDesc{SQL_INTEGER, 10, 0, "INTEGER", false};
          break;
        case kFloat:
          t = {SQL_DOUBLE, 15, 0, "DOUBLE", false};
          break;
        case kBlob:
          t = {SQL_LONGVARBINARY, 1073741823, 0, "LONGBINARY", false};
          break;
        default:
          t = {SQL_VARCHAR, 255, 0, "VARCHAR", false};
          break;
      }
    } else {
      t = {SQL_VARCHAR, 255, 0, "VARCHAR", false};
    }
    c.sqlType = t.sqlType;
    c.size = t.size;
    c.digits = t.digits;
    c.typeName = t.typeName;
    c.autoIncrement = t.autoIncrement;
    c.nullable = SQL_NULLABLE_UNKNOWN;
    bool notNull = false, autoinc = false;
    if (s->dbc->engine->ColumnConstraints(e, notNull, autoinc)) {
      c.nullable = notNull ? SQL_NO_NULLS : SQL_NULLABLE;
      if (autoinc) c.autoIncrement = true;
    }
  }
  // Only a description that no row decided is kept (a computed column's type is its value's).
  if (declared) {
    st->described = std::make_shared<const std::vector<ColumnInfo>>(s->cols);
    st->describedAt = compiled;
    s->colsFrom = st->described;
    s->colsStamp = NewColumnsStamp();
  }
}

Cell CellOf(EngineStatement* st, int i) {
  EngineValue v = st->Value(i);
  Cell c;
  c.type = v.type;
  c.i = v.i;
  c.d = v.d;
  if (v.type == kText || v.type == kBlob) c.s.assign(v.p ? v.p : "", v.n);
  return c;
}

// Reads every remaining row of st (the first one already stepped when haveRow) into the cache.
int CacheRows(Stmt* s, EngineStatement* st, bool haveRow) {
  int n = st->ColumnCount();
  int rc = haveRow ? erc::Row : st->Step();
  while (rc == erc::Row) {
    if (s->maxRows && s->rows.size() >= s->maxRows) {
      rc = erc::Done;
      break;
    }
    Row r;
    r.reserve(size_t(n));
    for (int i = 0; i < n; ++i) r.push_back(CellOf(st, i));
    s->rows.push_back(std::move(r));
    rc = st->Step();
  }
  return rc;
}

// Which rows count a statement reports, by its first word: the engine keeps the count of the last
// INSERT, UPDATE or DELETE, which a definition statement leaves as it was, so only those
// statements report it; a CREATE may make a table from a query.
RunRows RunRowsOf(std::string_view text) {
  char head[9];
  size_t n = 0;
  for (size_t i = 0; i < text.size() && n < 8; ++i) {
    unsigned char ch = static_cast<unsigned char>(text[i]);
    if (std::isspace(ch) || ch == '(') {
      if (n) break;
      continue;
    }
    head[n++] = char(std::toupper(ch));
  }
  std::string_view h(head, n);
  if (h == "INSERT" || h == "UPDATE" || h == "DELETE" || h == "REPLACE" || h == "WITH") return RunRows::Changed;
  if (h == "CREATE") return RunRows::Created;
  return RunRows::None;
}

// Rows written by a finished statement of that kind (RunRowsOf its text).
long long RowsChanged(Engine* db, EngineStatement* st, RunRows kind) {
  if (kind == RunRows::Changed) return db->Changes();
  if (kind == RunRows::Created) {
    std::string text = st->Text();
    // A table made from a query (SELECT ... INTO) reports the rows it received, as Access does.
    std::string upper = ToUpperAscii(text);
    size_t pos = 6;
    auto skipWs = [&] {
      while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    };
    auto word = [&](const char* w) {
      skipWs();
      if (!StartsWithWord(upper, pos, w)) return false;
      pos += std::strlen(w);
      return true;
    };
    if (!word("TABLE")) return 0;
    if (word("IF") && !(word("NOT") && word("EXISTS"))) return 0;
    skipWs();
    std::string name = ReadName(text, pos);
    std::string qualified = QuoteIdent(name);
    if (pos < text.size() && text[pos] == '.') {
      ++pos;
      qualified += "." + QuoteIdent(ReadName(text, pos));
    }
    if (!word("AS")) return 0;
    long long n = 0;
    std::unique_ptr<EngineStatement> cnt;
    if (db->Prepare("SELECT count(*) FROM " + qualified, cnt) == erc::Ok && cnt && cnt->Step() == erc::Row)
      n = cnt->Value(0).i;
    return n;
  }
  return 0;
}

long long RowsChanged(Engine* db, EngineStatement* st) {
  return RowsChanged(db, st, RunRowsOf(st->Text()));
}

// Databases are attached only outside a transaction: inside one the links are renewed when it ends.
void RefreshLinksWhenPossible(Dbc* c) {
  if (c->engine->Autocommit())
    RefreshLinks(c);
  else
    c->linksDirty = true;
}

// Whether the text names the driver's table of links (in any case), so that running it renews them.
bool MentionsLinks(std::string_view sql) {
  static constexpr std::string_view kName = "JET_LINK";
  for (size_t i = 0; i + kName.size() <= sql.size(); ++i)
    if ((sql[i] == 'J' || sql[i] == 'j') && EqualNoCase(sql.substr(i, kName.size()), kName)) return true;
  return false;
}

// After a failed statement: a lock met by a transaction that has written nothing yet gives the
// transaction up, so that the caller's retry starts on fresh data.
void AfterFailure(Dbc* c, int rc) {
  // What failed may have met a schema another connection changed: nothing kept is trusted.
  ForgetKeptStatements(c);
  // A table locked by a reading cursor of this same connection (dropping a table while another
  // statement reads): moving the readers' rows into memory frees it.
  if (erc::Primary(rc) == erc::Locked) c->snapshotConflict = true;
  if (erc::Primary(rc) != erc::Busy) return;
  if (rc == erc::BusySnapshot) c->snapshotConflict = true;
  // SQLite does not wait for the write lock while the connection's own cursors read: in auto-commit
  // mode their rows move into memory and the write is tried again (RunExecute), waiting then.
  if (c->autocommit && !c->openTxn) c->snapshotConflict = true;
  if (!c->openTxn) return;
  if (c->engine->TotalChanges() == c->txnStartChanges && !c->engine->Autocommit()) {
    c->engine->Exec("ROLLBACK");
    c->openTxn = false;
    c->txnRestarted = true;
  }
}

std::string JoinParams(const ulmjet::Translated& tr) {
  std::string out;
  for (size_t i = 0; i < tr.procParams.size(); ++i) {
    if (i) out += ", ";
    bool plain = true;
    for (char ch : tr.procParams[i])
      if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || (ch & 0x80))) plain = false;
    out += plain ? tr.procParams[i] : "[" + tr.procParams[i] + "]";
    if (i < tr.procParamTypes.size() && !tr.procParamTypes[i].empty()) out += " " + tr.procParamTypes[i];
  }
  return out;
}

// Whether one of the statements creates, drops or alters a schema object.
bool ChangesSchema(const std::vector<std::string>& statements) {
  for (const std::string& t : statements) {
    std::string head = ToUpperAscii(std::string_view(t).substr(0, 6));
    if (head == "CREATE" || head.rfind("DROP", 0) == 0 || head.rfind("ALTER", 0) == 0) return true;
    if (t.rfind("CALL \"jet\".\"drop_key\"", 0) == 0) return true;  // the server's DROP CONSTRAINT
  }
  return false;
}

// What running the statement's texts does besides its rows, worked out at the first run after
// preparing rather than at every run: whether it changes the schema, whether it writes the links,
// which count of rows its single statement reports.
void LearnRunEffects(Stmt* s) {
  if (s->runEffectsKnown) return;
  s->runChangesSchema = ChangesSchema(s->runStatements);
  s->runMentionsLinks = !s->runStatements.empty() && MentionsLinks(s->runStatements[0]);
  s->runRows = s->runStatements.empty() ? RunRows::None : RunRowsOf(s->runStatements[0]);
  s->runEffectsKnown = true;
}

// Whether a prepared statement may be kept by the connection for the next statement of the same
// text: one engine statement that reads or writes rows, no definition, no external table, no
// table made from a query, nothing of the links.
bool KeepableStatement(const ulmjet::Translated& tr, const std::vector<std::string>& run) {
  return run.size() == 1 && tr.externals.empty() && tr.intoTable.empty() && !ChangesSchema(run) &&
         !MentionsLinks(run[0]) && tr.kind != ulmjet::Translated::CreateProc &&
         tr.kind != ulmjet::Translated::DropProc && tr.kind != ulmjet::Translated::AlterKey;
}

// Whether the translation of an Access text may be kept: a keepable plain statement (a call's
// translation depends on the stored query's text, which another connection may change).
bool KeepableTranslation(const ulmjet::Translated& tr) {
  return tr.kind == ulmjet::Translated::Plain && KeepableStatement(tr, tr.statements);
}

void KeepTranslation(Dbc* c, const std::string& sql, const ulmjet::Translated& tr) {
  StatementCache& k = c->kept;
  if (!KeepableTranslation(tr)) return;
  if (k.translations.size() >= StatementCache::kMaxTranslations) k.translations.clear();
  k.translations.emplace(sql, tr);
}

// Takes the connection's idle prepared statement of this text, if it keeps one.
std::unique_ptr<EngineStatement> TakeKeptStatement(Dbc* c, const std::string& text) {
  auto it = c->kept.idle.find(text);
  if (it == c->kept.idle.end()) return nullptr;
  std::unique_ptr<EngineStatement> st = std::move(it->second);
  c->kept.idle.erase(it);
  return st;
}

// Decides whether the statement's engine statement may be kept after it and, when the connection
// keeps one of the same text, takes it as prepared: whether it did.
bool UseKeptStatement(Stmt* s, bool mayKeep) {
  s->mainKeepable = mayKeep && KeepableStatement(s->tr, s->runStatements);
  if (!s->mainKeepable || !(s->main = TakeKeptStatement(s->dbc, s->runStatements[0]))) return false;
  s->mainFromKept = true;
  DescribeColumns(s, s->main.get(), false);
  s->prepared = true;
  return true;
}

// The statement of the driver's own tables in the engine's SQL.
const char* EngineSql(Dbc* c, const char* sqlite, const char* postgres) {
  return c->engine->Dialect() == EngineDialect::Postgres ? postgres : sqlite;
}

// A statement the server's translation did not take: refused (Access SQL the server is not given)
// or wrong (a syntax error, a function Access does not have).
SQLRETURN TranslationError(Stmt* s, const std::string& error, bool unsupported, const std::string& where) {
  if (unsupported) return NotOnThisEngine(s, error);
  if (error.rfind(ulmjet::kUndefinedFunction, 0) == 0) return s->Error("37000", -3085, error);
  return s->Error("37000", -3500, "Syntax error" + where + ": " + error);
}

// Whether the body of a stored query can be run by the engine: checked before it is stored.
SQLRETURN CheckQueryBody(Stmt* s, const StoredQuery& q) {
  ulmjet::Translated body;
  std::string error;
  bool unsupported = false;
  bool ok = s->dbc->engine->Dialect() == EngineDialect::Postgres
                ? ulmjet::TranslatePg(q.text, q.params, q.paramTypes, body, error, unsupported,
                                      s->dbc->engine->Names())
                : ulmjet::Translate(q.text, q.params, q.paramTypes, body, error);
  if (ok) return SQL_SUCCESS;
  return TranslationError(s, error, unsupported, " in query '" + q.name + "'");
}

// Runs one write of the driver's own table of stored queries with its values bound.
int RunBound(Dbc* c, const char* sql, std::initializer_list<std::string_view> values) {
  std::unique_ptr<EngineStatement> st;
  int rc = c->engine->Prepare(sql, st);
  if (rc != erc::Ok || !st) return rc;
  int slot = 0;
  for (std::string_view v : values) st->BindText(++slot, v.data(), v.size());
  rc = st->Step();
  return rc == erc::Done ? erc::Ok : rc;
}

SQLRETURN ExecCreateProc(Stmt* s) {
  Dbc* c = s->dbc;
  const auto& tr = s->tr;
  if (tr.procName.empty()) return s->Error("37000", -3500, "Syntax error: the query has no name");
  int rc = c->engine->Savepoint("ulm_proc");
  if (rc != erc::Ok) return EngineError(s, c, rc);
  auto fail = [&](SQLRETURN ret) {
    c->engine->RollbackTo("ulm_proc");
    return ret;
  };
  rc = EnsureSystemTables(*c->engine);
  if (rc != erc::Ok) return fail(EngineError(s, c, rc));
  StoredQuery existing;
  if (FindStoredQuery(c, tr.procName, existing) || c->engine->HasObject(tr.procName, false))
    return fail(s->Error("S0001", -1303, "Table or query '" + tr.procName + "' already exists"));
  StoredQuery q;
  q.name = tr.procName;
  q.params = tr.procParams;
  q.paramTypes = tr.procParamTypes;
  q.text = tr.procBody;
  // The body must translate with its parameters before it is stored.
  SQLRETURN checked = CheckQueryBody(s, q);
  if (checked != SQL_SUCCESS) return fail(checked);
  rc = RunBound(c,
                EngineSql(c, "INSERT INTO main.jet_query (NAME, PARAMS, SQLTEXT) VALUES (?1, ?2, ?3)",
                          "INSERT INTO jet_query (\"NAME\", \"PARAMS\", \"SQLTEXT\") VALUES ($1, $2, $3)"),
                {q.name, JoinParams(tr), q.text});
  if (rc != erc::Ok) return fail(EngineError(s, c, rc));
  if (q.params.empty() && !CreateQueryView(c, q, s)) return fail(SQL_ERROR);
  rc = c->engine->Release("ulm_proc");
  if (rc != erc::Ok) return fail(EngineError(s, c, rc));
  s->rowCount = 0;
  return SQL_SUCCESS;
}

SQLRETURN ExecDropProc(Stmt* s) {
  Dbc* c = s->dbc;
  const std::string& name = s->tr.procName;
  StoredQuery q;
  bool stored = FindStoredQuery(c, name, q);
  bool view = c->engine->HasObject(name, true);
  if (!stored && !view) return s->Error("S0002", -1305, "Cannot find the query '" + name + "'");
  int rc = c->engine->Savepoint("ulm_proc");
  if (rc != erc::Ok) return EngineError(s, c, rc);
  if (stored)
    rc = RunBound(c,
                  EngineSql(c, "DELETE FROM main.jet_query WHERE NAME = ?1 COLLATE NOCASE",
                            "DELETE FROM jet_query WHERE \"NAME\" = $1"),
                  {name});
  if (rc == erc::Ok && view)
    rc = c->engine->Exec(EngineSql(c, "DROP VIEW main.", "DROP VIEW ") + QuoteIdent(stored ? q.name : name));
  // The connection's own view of a query over linked tables.
  if (rc == erc::Ok && stored && c->engine->Dialect() != EngineDialect::Postgres)
    rc = c->engine->Exec("DROP VIEW IF EXISTS temp." + QuoteIdent(q.name));
  if (rc != erc::Ok) {
    SQLRETURN ret = EngineError(s, c, rc);
    c->engine->RollbackTo("ulm_proc");
    return ret;
  }
  rc = c->engine->Release("ulm_proc");
  return rc == erc::Ok ? SQL_SUCCESS : EngineError(s, c, rc);
}

// A table of another database file, copied for one statement into its temporary table with the
// declared types of its columns. The file is opened read-only for the copy and closed again; its
// path is never part of any statement text.
SQLRETURN LoadDatabaseTable(Stmt* s, const ulmjet::ExternalTable& e) {
  Dbc* c = s->dbc;
  std::string path = e.folder;
  for (auto& ch : path)
    if (ch == '\\') ch = '/';
  if (!path.empty() && path[0] != '/') {
    size_t slash = c->path.rfind('/');
    path = (slash == std::string::npos ? std::string(".") : c->path.substr(0, slash)) + "/" + path;
  }
  path = ResolveFile(path);
  if (!FileExists(path)) return s->Error("S1000", -1811, "Could not find file '" + e.folder + "'.");
  std::string error;
  int rc = erc::Ok;
  std::unique_ptr<SqliteEngine> opened = OpenSqliteEngine(path, true, false, c->busyTimeoutMs, rc, error);
  if (!opened)
    return s->Error("S1000", erc::Primary(rc) == erc::NotADb ? -1206 : -1811,
                    "Cannot open database '" + e.folder + "': " + error);
  Engine& source = *opened;
  std::string defs, marks;
  for (const EngineTableColumn& col : source.TableColumns(e.file)) {
    std::string type = ToUpperAscii(col.declType);
    if (!defs.empty()) defs += ", ", marks += ", ";
    defs += QuoteIdent(col.name);
    if (!type.empty()) defs += " " + type;
    if (type.find("CHAR") != std::string::npos || type.find("TEXT") != std::string::npos)
      defs += " COLLATE JETNOCASE";
    marks += "?";
  }
  if (defs.empty()) return MissingTableError(s, e.file);
  std::string temp = "temp." + QuoteIdent(e.tempName);
  rc = c->engine->Exec("CREATE TABLE " + temp + " (" + defs + ")");
  if (rc != erc::Ok) return EngineError(s, c, rc);
  std::unique_ptr<EngineStatement> read, write;
  rc = source.Prepare("SELECT * FROM main." + QuoteIdent(e.file), read);
  if (rc != erc::Ok || !read)
    return s->Error("S1000", -1811, "Cannot read '" + e.file + "' of '" + e.folder + "': " + source.ErrorMessage());
  rc = c->engine->Prepare("INSERT INTO " + temp + " VALUES (" + marks + ")", write);
  Engine* failed = c->engine.get();
  while (rc == erc::Ok) {
    rc = read->Step();
    if (rc != erc::Row) {
      failed = &source;
      break;
    }
    for (int i = 0; i < read->ColumnCount(); ++i) BindValue(write.get(), i + 1, read->Value(i));
    rc = write->Step();
    write->Reset();
    rc = rc == erc::Done ? erc::Ok : rc;
  }
  if (rc != erc::Done)
    return s->Error("S1000", -1811,
                    "Cannot read '" + e.file + "' of '" + e.folder + "': " + failed->ErrorMessage());
  return SQL_SUCCESS;
}

std::string ExternalPath(const ulmjet::ExternalTable& e) {
  std::string folder = e.folder;
  for (auto& ch : folder)
    if (ch == '\\') ch = '/';
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::string file = e.file;
  if (file.find('.') == std::string::npos) file += ".dbf";
  return ResolveFile(folder.empty() ? file : folder + "/" + file);
}

// What a definition statement or an INSERT names, read from its first words: ALTER TABLE t
// [ADD|DROP [COLUMN] c], CREATE [UNIQUE] INDEX x ON t, DROP TABLE t, DROP INDEX x ON t,
// DROP INDEX t.x, INSERT INTO t.
struct StatementNames {
  enum Kind { Other, AlterTable, AddColumn, DropColumn, CreateIndex, DropTable, DropIndex, Insert };
  Kind kind = Other;
  std::string table, index, column;
};

StatementNames ReadStatementNames(std::string_view sql) {
  StatementNames r;
  size_t pos = 0;
  auto word = [&] { return ToUpperAscii(ReadName(sql, pos)); };
  auto name = [&] {
    std::string n = ReadName(sql, pos);
    size_t b = n.find_first_not_of(' '), e = n.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : n.substr(b, e - b + 1);
  };
  std::string w1 = word();
  if (w1 == "INSERT") {
    if (word() == "INTO") r.kind = StatementNames::Insert, r.table = name();
    return r;
  }
  if (w1 != "ALTER" && w1 != "CREATE" && w1 != "DROP") return r;
  std::string w2 = word();
  if (w1 == "CREATE" && w2 == "UNIQUE") w2 = word();
  if (w2 == "TABLE") {
    if (w1 == "CREATE") return r;
    r.table = name();
    r.kind = w1 == "DROP" ? StatementNames::DropTable : StatementNames::AlterTable;
    if (w1 == "DROP") return r;
    std::string action = word();
    if (action != "ADD" && action != "DROP") return r;
    size_t save = pos;
    std::string next = word();
    if (next == "CONSTRAINT" || next == "PRIMARY" || next == "FOREIGN" || next == "UNIQUE") return r;
    if (next != "COLUMN") pos = save;
    r.column = name();
    r.kind = action == "ADD" ? StatementNames::AddColumn : StatementNames::DropColumn;
    return r;
  }
  if (w2 != "INDEX") return r;
  r.kind = w1 == "CREATE" ? StatementNames::CreateIndex : StatementNames::DropIndex;
  r.index = name();
  if (pos < sql.size() && sql[pos] == '.') {  // [t].[x]
    ++pos;
    r.table = r.index;
    r.index = name();
    return r;
  }
  size_t save = pos;
  if (word() == "ON") {
    r.table = name();
    return r;
  }
  pos = save;
  size_t dot = r.index.find('.');
  if (w1 == "DROP" && dot != std::string::npos) r.table = r.index.substr(0, dot), r.index.erase(0, dot + 1);
  return r;
}

// A definition statement that can be refused before it runs, as Access refuses it: one that
// changes a linked table (its definition belongs to its own base), DROP INDEX on a table that is
// not there. SQL_SUCCESS when the statement may run.
SQLRETURN RefusedDefinition(Stmt* s, std::string_view sql) {
  StatementNames names = ReadStatementNames(Trim(sql));
  if (names.kind == StatementNames::Other || names.kind == StatementNames::Insert || names.table.empty())
    return SQL_SUCCESS;
  if (IsLinkName(s->dbc, names.table))
    return s->Error("S1000", -3611, "Cannot execute data definition statements on linked data sources.");
  if (names.kind == StatementNames::DropIndex && !s->dbc->engine->HasObject(names.table, false))
    return MissingTableError(s, names.table);
  return SQL_SUCCESS;
}

// A definition statement or INSERT that failed on a column or index: Access names what is missing
// or there already, with the names as the statement writes them (never the name an index is kept
// under). Nothing when the engine's error is another.
std::optional<SQLRETURN> DefinitionError(Stmt* s) {
  StatementNames names = ReadStatementNames(Trim(s->sql));
  EngineFault fault = ReadEngineFault(s->dbc);
  bool noColumn = fault.kind == EngineFault::NoColumn || fault.kind == EngineFault::NoTargetColumn;
  switch (names.kind) {
    case StatementNames::Insert:
      if (fault.kind != EngineFault::NoTargetColumn) break;
      return s->Error("S0022", kNativeNoColumn,
                      "The INSERT INTO statement contains the following unknown field name: '" + fault.name +
                          "'. Make sure you have typed the name correctly, and try the operation again.");
    case StatementNames::CreateIndex:
      if (noColumn)
        return s->Error(
            "S0022", kNativeNoColumn,
            "Invalid field definition '" + fault.name + "' in definition of index or relationship.");
      if (fault.kind == EngineFault::Exists)
        return s->Error("S0011", -1403,
                        "Table '" + names.table + "' already has an index named '" + names.index + "'.");
      break;
    case StatementNames::DropColumn:
      if (!noColumn) break;
      return s->Error("S0022", kNativeNoColumn,
                      "There is no field named '" + names.column + "' in table '" + names.table + "'.");
    case StatementNames::AddColumn:
      if (fault.kind != EngineFault::ColumnExists) break;
      return s->Error("S0021", kNativeColumnExists,
                      "Field '" + names.column + "' already exists in table '" + names.table + "'.");
    case StatementNames::DropIndex:
      if (fault.kind != EngineFault::NoIndex) break;
      return s->Error("S0012", kNativeNoIndex,
                      "No such index '" + names.index + "' on table '" + names.table + "'.");
    default:
      break;
  }
  return std::nullopt;
}

// The error of a statement whose engine statement failed while it ran.
SQLRETURN RunError(Stmt* s, int rc) {
  if (std::optional<SQLRETURN> definition = DefinitionError(s)) return *definition;
  return EngineError(s, s->dbc, rc);
}

// A table of an attached file that no link names, met by a statement: missing, or the link that
// cannot reach its file.
SQLRETURN HiddenTableError(Stmt* s, const std::string& hidden) {
  if (const BrokenLink* broken = BrokenLinkNamed(s->dbc, hidden)) return BrokenLinkError(s, *broken);
  return MissingTableError(s, hidden);
}

}  // namespace

ulmjet::TableKeys KeysOf(Dbc* c) {
  return [c](const std::string& table) {
    std::vector<ulmjet::TableColumnKey> out;
    // Kept while the schema stamp holds (it was checked when the statement began).
    const std::vector<EngineTableColumn>* cols = nullptr;
    std::vector<EngineTableColumn> read;
    if (c->kept.stampKnown) {
      auto it = c->kept.tableColumns.find(table);
      if (it == c->kept.tableColumns.end()) {
        if (c->kept.tableColumns.size() >= StatementCache::kMaxTables) c->kept.tableColumns.clear();
        it = c->kept.tableColumns.emplace(table, c->engine->TableColumns(table)).first;
      }
      cols = &it->second;
    } else {
      read = c->engine->TableColumns(table);
      cols = &read;
    }
    for (const EngineTableColumn& col : *cols) {
      ulmjet::TableColumnKey k;
      k.name = col.name;
      k.key = col.key && !DescribeDeclaredType(col.declType).autoIncrement;
      out.push_back(std::move(k));
    }
    return out;
  };
}

namespace {

// Access takes every name it cannot resolve for a parameter, and says how many values it lacks:
// each unknown name once (qualified or not), and the statement's `?` markers the caller has bound
// no value to. The statement is translated again with the unknown names the engine reports as
// named parameters until its engine statement number `index` prepares. An UPDATE is tried as the
// SELECT of its targets and values over its tables, so that an unknown target counts as any other
// name. Access looks for the tables first: a table a trial finds missing, or one of an attached
// file that no link names, is that error instead.
SQLRETURN UnknownNamesError(Stmt* s, size_t index) {
  Dbc* c = s->dbc;
  std::string text = s->sql;
  std::vector<std::string> base, baseTypes;
  if (s->tr.kind == ulmjet::Translated::Call) {
    StoredQuery q;
    if (FindStoredQuery(c, s->tr.procName, q)) {
      text = q.text;
      base = q.params;
      baseTypes = q.paramTypes;
    }
  }
  if (std::string select = ulmjet::UpdateAsSelect(text); !select.empty()) {
    text = select;
    index = 0;
  }
  bool pg = c->engine->Dialect() == EngineDialect::Postgres;
  ulmjet::TableKeys keys = KeysOf(c);
  ulmjet::LinkSources links = LinkSourcesOf(c);
  std::vector<std::string> unknown;
  for (;;) {
    std::vector<std::string> named = base;
    named.insert(named.end(), unknown.begin(), unknown.end());
    ulmjet::Translated t;
    std::string error;
    bool unsupported = false;
    if (!(pg ? ulmjet::TranslatePg(text, named, baseTypes, t, error, unsupported, c->engine->Names())
             : ulmjet::Translate(text, named, baseTypes, &keys, t, error, &links)) ||
        index >= t.statements.size())
      break;
    // On a server each trial that fails would end the transaction: it is undone alone.
    bool guard = pg && !c->engine->Autocommit();
    if (guard && c->engine->Savepoint("ulm_count") != erc::Ok) break;
    std::unique_ptr<EngineStatement> st;
    int rc = c->engine->Prepare(t.statements[index], st);
    std::optional<SQLRETURN> tableError;
    std::string name;
    if (rc == erc::Ok) {
      std::string hidden = HiddenTableOf(c, st.get());
      if (!hidden.empty()) tableError = HiddenTableError(s, hidden);
    } else {
      name = c->engine->UnknownColumn();
      EngineFault fault = ReadEngineFault(c);
      bool refused = erc::Primary(rc) == erc::Auth && !c->refusedTable.empty() && !c->refusedDefinition;
      if (name.empty() && (fault.kind == EngineFault::NoTable || refused)) tableError = EngineError(s, c, rc);
    }
    st.reset();
    if (guard) {
      if (rc == erc::Ok)
        c->engine->Release("ulm_count");
      else
        c->engine->RollbackTo("ulm_count");
    }
    if (tableError) return *tableError;
    bool again = std::find_if(unknown.begin(), unknown.end(),
                              [&](const std::string& u) { return EqualNoCase(u, name); }) != unknown.end();
    if (name.empty() || again) break;
    unknown.push_back(name);
  }
  // The name the statement itself failed on counts when no trial got further.
  int missing = std::max(1, int(unknown.size()));
  for (int i = 0; i < s->paramsNeeded; ++i)
    if (i >= int(s->params.size()) || !s->params[size_t(i)].bound) ++missing;
  return s->Error("07002", -3010, "Too few parameters. Expected " + std::to_string(missing) + ".");
}

// An error preparing engine statement number `index` of the statement: what a definition or an
// INSERT's column list names that is missing or there already; unknown names as parameters
// without values, as Access reports them; other errors as the engine gives them.
SQLRETURN StatementError(Stmt* s, int rc, size_t index) {
  if (std::optional<SQLRETURN> definition = DefinitionError(s)) return *definition;
  if (erc::Primary(rc) == erc::Error && !s->dbc->engine->UnknownColumn().empty())
    return UnknownNamesError(s, index);
  return EngineError(s, s->dbc, rc);
}

}  // namespace

bool CreateQueryView(Dbc* c, const StoredQuery& q, Handle* h) {
  ulmjet::Translated t;
  std::string error;
  ulmjet::TableKeys keys = KeysOf(c);
  ulmjet::LinkSources links = LinkSourcesOf(c);
  bool unsupported = false;
  bool pg = c->engine->Dialect() == EngineDialect::Postgres;
  if (!(pg ? ulmjet::TranslatePg(q.text, {}, {}, t, error, unsupported, c->engine->Names())
          : ulmjet::Translate(q.text, {}, {}, &keys, t, error, &links))) {
    h->AddDiag(unsupported ? "S1000" : "37000", unsupported ? -3251 : -3500,
               "Syntax error in query '" + q.name + "': " + error);
    return false;
  }
  if (t.kind != ulmjet::Translated::Plain || t.statements.size() != 1 || !t.externals.empty()) return true;
  std::string body = Trim(t.statements[0]);
  std::unique_ptr<EngineStatement> st;
  int rc = c->engine->Prepare(body, st);
  bool select = rc == erc::Ok && st && st->ColumnCount() > 0 && st->ReadOnly();
  // A view kept in the file reads no table that a link attaches: a query over linked tables is a
  // view of the connection, made again whenever the database is opened. Which one it is comes from
  // the prepared body, so that opening a database never writes a view into its file only to take it
  // out again (a process killed in between would leave a view that no connection can read).
  const bool connectionView = !pg && select && ReadsOtherFiles(c, st.get());
  st.reset();
  // Names the body cannot resolve are parameters of the query: it gets no view, as one that
  // declares its parameters.
  if (rc != erc::Ok && !c->engine->UnknownColumn().empty()) return true;
  if (rc != erc::Ok) {
    EngineError(h, c, rc, "query '" + q.name + "'");
    return false;
  }
  if (!select) return true;  // an action query has no view
  if (connectionView)
    rc = c->engine->Exec("CREATE TEMP VIEW " + QuoteIdent(q.name) + " AS " + body);
  else if (pg)
    rc = c->engine->Exec("CREATE VIEW " + QuoteIdent(q.name) + " AS " + body);
  else {
    // Should the file's view still read nothing, it is taken back with its savepoint: nothing of
    // it reaches the file.
    rc = c->engine->Savepoint("ulm_view");
    if (rc == erc::Ok) {
      rc = c->engine->Exec("CREATE VIEW main." + QuoteIdent(q.name) + " AS " + body);
      if (rc != erc::Ok) {
        EngineError(h, c, rc, "query '" + q.name + "'");
        c->engine->RollbackTo("ulm_view");
        return false;
      }
      ulm::KillPoint("query-view");
      std::unique_ptr<EngineStatement> probe;
      const bool readable = c->engine->Prepare("SELECT * FROM main." + QuoteIdent(q.name), probe) == erc::Ok;
      probe.reset();
      if (!readable) {
        c->engine->RollbackTo("ulm_view");
        rc = c->engine->Exec("CREATE TEMP VIEW " + QuoteIdent(q.name) + " AS " + body);
      } else {
        rc = c->engine->Release("ulm_view");
        if (rc != erc::Ok) {
          EngineError(h, c, rc, "query '" + q.name + "'");
          c->engine->RollbackTo("ulm_view");
          return false;
        }
      }
    }
  }
  if (rc != erc::Ok) {
    EngineError(h, c, rc, "query '" + q.name + "'");
    return false;
  }
  return true;
}

void ParseParams(std::string_view params, std::vector<std::string>& names, std::vector<std::string>& types) {
  names.clear();
  types.clear();
  size_t i = 0;
  while (i < params.size()) {
    // One declaration up to a ',' or ';' outside parentheses and brackets.
    int depth = 0;
    bool bracket = false;
    size_t e = i;
    for (; e < params.size(); ++e) {
      char ch = params[e];
      if (ch == '[')
        bracket = true;
      else if (ch == ']')
        bracket = false;
      else if (!bracket && ch == '(')
        ++depth;
      else if (!bracket && ch == ')')
        --depth;
      else if (!bracket && depth == 0 && (ch == ',' || ch == ';'))
        break;
    }
    std::string item = Trim(params.substr(i, e - i));
    i = e + 1;
    if (item.empty()) continue;
    size_t pos = 0;
    std::string name = ReadName(item, pos);
    names.push_back(name);
    types.push_back(Trim(std::string_view(item).substr(pos)));
  }
}

namespace {

std::string TextOf(EngineStatement* st, int i) {
  EngineValue v = st->Value(i);
  return v.type == kNull ? std::string() : v.type == kText || v.type == kBlob ? std::string(v.p ? v.p : "", v.n)
                                                                              : std::string();
}

StoredQuery QueryOfRow(EngineStatement* st) {
  StoredQuery q;
  q.name = TextOf(st, 0);
  ParseParams(TextOf(st, 1), q.params, q.paramTypes);
  q.text = TextOf(st, 2);
  return q;
}

}  // namespace

namespace {

// On a server, a failed read would end the transaction: the table of stored queries is looked for
// first. Once seen outside a transaction it stays known: the driver makes it and never drops it.
bool HasStoredQueryTable(Dbc* c) {
  if (c->engine->Dialect() != EngineDialect::Postgres || c->storedQueryTable) return true;
  if (!c->engine->HasObject("jet_query", false)) return false;
  if (c->engine->Autocommit()) c->storedQueryTable = true;
  return true;
}

}  // namespace

bool FindStoredQuery(Dbc* c, std::string_view name, StoredQuery& q) {
  std::unique_ptr<EngineStatement> st;
  if (!HasStoredQueryTable(c)) return false;
  if (c->engine->Prepare(EngineSql(c, "SELECT NAME, PARAMS, SQLTEXT FROM main.jet_query WHERE NAME = ?1 COLLATE NOCASE",
                                   "SELECT \"NAME\", \"PARAMS\", \"SQLTEXT\" FROM jet_query WHERE \"NAME\" = $1"),
                         st) != erc::Ok ||
      !st)
    return false;
  st->BindText(1, name.data(), name.size());
  bool found = st->Step() == erc::Row;
  if (found) q = QueryOfRow(st.get());
  return found;
}

std::vector<StoredQuery> ListStoredQueries(Dbc* c, std::string_view pattern) {
  std::vector<StoredQuery> out;
  std::unique_ptr<EngineStatement> st;
  if (!HasStoredQueryTable(c)) return out;
  // A server leaves out the names the pattern cannot match (ASCII letters in any case, as the
  // caller matches them); a file lists all.
  if (c->engine->Prepare(EngineSql(c, "SELECT NAME, PARAMS, SQLTEXT FROM main.jet_query ORDER BY NAME",
                                   "SELECT \"NAME\", \"PARAMS\", \"SQLTEXT\" FROM jet_query WHERE $1 = '' OR "
                                   "lower(\"NAME\" COLLATE \"C\") LIKE lower($1 COLLATE \"C\") ORDER BY \"NAME\""),
                         st) == erc::Ok &&
      st) {
    if (c->engine->Dialect() == EngineDialect::Postgres) st->BindText(1, pattern.data(), pattern.size());
    while (st->Step() == erc::Row) out.push_back(QueryOfRow(st.get()));
  }
  return out;
}

void CloseCursor(Stmt* s) {
  if (s->main) s->main->Reset();
  ForgetLiveCursor(s);
  s->hasResult = false;
  s->rows.clear();
  s->rows.shrink_to_fit();
  s->cached = false;
  s->rowPos = -1;
  s->rowsetStart = -1;
  s->livePending = false;
  s->liveDone = false;
  s->liveOnRow = false;
  s->haveDetachedRow = false;
  s->detachedForwardOnly = false;
  s->rowNumberBase = 0;
  s->detachedFailed = false;
  s->getDataCol = -1;
  s->getDataOffset = 0;
}

void ForgetKeptStatements(Dbc* c) {
  c->kept.Clear();
  c->kept.stampKnown = false;
}

bool CheckKeptStatements(Dbc* c) {
  StatementCache& k = c->kept;
  long long stamp = 0;
  if (!c->engine || !c->engine->SchemaStamp(stamp)) {
    // An engine without a stamp keeps translations and statements until the connection itself
    // changes the schema; one whose stamp cannot be read now keeps nothing.
    if (c->engine && c->engine->Dialect() == EngineDialect::Sqlite)
      k.Clear();
    else {
      k.columns.clear();
      k.tableColumns.clear();
    }
    k.stampKnown = false;
    return false;
  }
  if (!k.stampKnown || k.stamp != stamp) {
    k.Clear();
    k.stamp = stamp;
    k.stampKnown = true;
  }
  return true;
}

void FinalizeStatement(Stmt* s) {
  CancelNeedData(s);
  CloseCursor(s);
  // A statement that ran cleanly waits, reset and unbound, for the next of the same text.
  if (s->main && s->mainKeepable && s->dbc->engine && !s->runStatements.empty()) {
    StatementCache& k = s->dbc->kept;
    s->main->ClearBindings();
    if (k.idle.size() >= StatementCache::kMaxStatements) k.idle.erase(k.idle.begin());
    k.idle.try_emplace(s->runStatements[0], std::move(s->main));
  }
  s->mainKeepable = false;
  s->mainFromKept = false;
  s->runEffectsKnown = false;
  s->recordRuns = false;
  s->main.reset();
  s->prepared = false;
  s->runStatements.clear();
  s->cols.clear();
  s->colsFrom.reset();
  s->colsStamp = 0;
  s->paramsNeeded = 0;
}

// SELECT ... INTO: the new table is created with the declared types of the columns it copies, and
// text columns compare without case, and a counter goes on numbering, as Access gives the new table
// the types of the source fields (SQLite's CREATE TABLE ... AS keeps only their affinities). Computed columns
// have no declared type. Left as translated when the SELECT cannot be prepared. Returns the name of a column
// named twice (Access refuses to create the table), else "".
std::string TypedSelectInto(Dbc* c, const ulmjet::Translated& tr, std::vector<std::string>& run) {
  std::unique_ptr<EngineStatement> st;
  if (c->engine->Prepare(tr.intoSelect, st) != erc::Ok || !st) return std::string();
  std::vector<std::string> names;
  std::string defs, twice;
  std::vector<std::string> counters;
  for (int i = 0; i < st->ColumnCount() && twice.empty(); ++i) {
    EngineColumn col = st->Column(i);
    std::string n = col.name, type = ToUpperAscii(col.declType);
    for (const auto& other : names)
      if (EqualNoCase(other, n)) twice = n;
    names.push_back(n);
    // A counter copied goes on numbering the rows added to the new table.
    if (type == "COUNTER") counters.push_back(ulmjet::CounterTriggerSql(tr.intoTable, n));
    bool text = type.find("CHAR") != std::string::npos || type.find("TEXT") != std::string::npos;
    if (i) defs += ", ";
    defs += QuoteIdent(n);
    if (!type.empty()) defs += " " + type;
    if (text) defs += " COLLATE JETNOCASE";
  }
  if (!twice.empty() || names.empty()) return twice;
  run = {"CREATE TABLE " + QuoteIdent(tr.intoTable) + " (" + defs + ")",
         "INSERT INTO " + QuoteIdent(tr.intoTable) + " " + tr.intoSelect};
  run.insert(run.end(), counters.begin(), counters.end());
  return std::string();
}

// The stored query a {CALL} names, called with as many parameters as it declares.
SQLRETURN CalledQuery(Stmt* s, const ulmjet::Translated& tr, StoredQuery& q) {
  if (!FindStoredQuery(s->dbc, tr.procName, q)) return MissingTableError(s, tr.procName);
  if (size_t(tr.callArgs) != q.params.size())
    return s->Error("07001", -3010,
                    "Wrong number of parameters for query '" + q.name + "': expected " +
                        std::to_string(q.params.size()) + ", given " + std::to_string(tr.callArgs));
  return SQL_SUCCESS;
}

// SELECT ... INTO on a server: the statements that make the copied counters of the new table go on
// numbering, as on a file (the server's CREATE TABLE ... AS copies their values as plain numbers).
std::vector<std::string> PgCopiedCounters(Dbc* c, const ulmjet::Translated& tr) {
  std::vector<std::string> out;
  // Inside a transaction a failed preparation must not end it.
  bool guard = !c->engine->Autocommit();
  if (guard && c->engine->Savepoint("ulm_into") != erc::Ok) return out;
  std::unique_ptr<EngineStatement> st;
  bool prepared = c->engine->Prepare(tr.intoSelect, st) == erc::Ok && st;
  if (guard) {
    if (prepared)
      c->engine->Release("ulm_into");
    else
      c->engine->RollbackTo("ulm_into");
  }
  for (int i = 0; prepared && i < st->ColumnCount(); ++i) {
    EngineColumn col = st->Column(i);
    if (ToUpperAscii(col.declType) != "COUNTER") continue;
    std::string sql = ulmjet::PgCopiedCounterSql(tr.intoTable, col.name);
    if (!sql.empty()) out.push_back(sql);
  }
  return out;
}

// "SELECT Count(*) FROM q" over a stored query q that ends in an ORDER BY: the count of q's rows read
// without the sort (both engines keep a view's ORDER BY under an aggregate and sort for nothing).
// Empty for every other statement, and for a query without a view (which the count reports as it
// stands). Its translation is not kept: it holds the query's text, which may change.
std::string CountWithoutOrder(Dbc* c, std::string_view sql) {
  size_t from = 0, to = 0;
  if (!ulmjet::CountOverName(sql, from, to)) return std::string();
  std::string name(sql.substr(from, to - from));
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  StoredQuery q;
  if (!FindStoredQuery(c, name, q) || !q.params.empty() || !c->engine->HasObject(q.name, true))
    return std::string();
  std::string body = ulmjet::WithoutTrailingOrder(q.text);
  if (body.empty()) return std::string();
  return std::string(sql.substr(0, from)) + "(" + body + ") AS [" + q.name + "]" +
         std::string(sql.substr(to));
}

// One translation and preparation; rc receives the engine's code of a failed preparation.
SQLRETURN PreparePgOnce(Stmt* s, std::string_view sql, int& rc) {
  Dbc* c = s->dbc;
  ulmjet::Translated tr;
  std::string error;
  bool unsupported = false;
  std::string text(sql);
  if (auto kept = c->kept.translations.find(text); kept != c->kept.translations.end()) {
    tr = kept->second;
  } else if (std::string counted = CountWithoutOrder(c, sql); !counted.empty()) {
    if (!ulmjet::TranslatePg(counted, {}, {}, tr, error, unsupported, c->engine->Names()))
      return TranslationError(s, error, unsupported, "");
  } else {
    if (!ulmjet::TranslatePg(sql, {}, {}, tr, error, unsupported, c->engine->Names()))
      return TranslationError(s, error, unsupported, "");
    KeepTranslation(c, text, tr);
  }
  s->tr = tr;
  s->runStatements = tr.statements;
  s->paramsNeeded = tr.paramCount;
  if (tr.kind == ulmjet::Translated::CreateProc || tr.kind == ulmjet::Translated::DropProc) {
    s->paramsNeeded = 0;
    s->prepared = true;
    return SQL_SUCCESS;
  }
  if (tr.kind == ulmjet::Translated::Call) {
    StoredQuery q;
    if (SQLRETURN found = CalledQuery(s, tr, q); found != SQL_SUCCESS) return found;
    ulmjet::Translated body;
    if (!ulmjet::TranslatePg(q.text, q.params, q.paramTypes, body, error, unsupported, c->engine->Names()))
      return TranslationError(s, error, unsupported, " in query '" + q.name + "'");
    s->runStatements = body.statements;
    s->paramsNeeded = int(q.params.size());
  }
  if (!tr.intoTable.empty() && tr.externals.empty() && tr.paramCount == 0) {
    std::vector<std::string> counters = PgCopiedCounters(c, tr);
    s->runStatements.insert(s->runStatements.end(), counters.begin(), counters.end());
  }
  // External dBase tables are loaded when the statement runs, and several statements run as one
  // unit: they are prepared then.
  if (!tr.externals.empty() || s->runStatements.size() > 1) {
    s->prepared = true;
    return SQL_SUCCESS;
  }
  if (UseKeptStatement(s, true)) return SQL_SUCCESS;
  // Inside a transaction a failed preparation must not end it (the server aborts a transaction
  // at its first error; Access goes on): it is undone alone.
  bool guard = !c->engine->Autocommit();
  if (guard && c->engine->Savepoint("ulm_prep") != erc::Ok) return EngineError(s, c, c->engine->ErrorCode());
  rc = c->engine->Prepare(s->runStatements[0], s->main, nullptr);
  if (rc != erc::Ok) {
    if (guard) c->engine->RollbackTo("ulm_prep");
    return StatementError(s, rc, 0);
  }
  if (guard) c->engine->Release("ulm_prep");
  if (!s->main) return s->Error("37000", -3500, "Invalid SQL statement: nothing to run");
  DescribeColumns(s, s->main.get(), false);
  s->prepared = true;
  return SQL_SUCCESS;
}

// A statement for the PostgreSQL engine: its own translation, one statement, refused as a whole
// where that translation cannot express it.
SQLRETURN PreparePg(Stmt* s, std::string_view sql) {
  Dbc* c = s->dbc;
  s->sql = std::string(sql);
  if (Trim(sql).empty()) return s->Error("37000", -3500, "Invalid SQL statement: the statement is empty");
  // A linked table belongs to its own base: its definition is not changed from here.
  if (SQLRETURN refused = RefusedDefinition(s, sql); refused != SQL_SUCCESS) return refused;
  // A table or column another session made since this connection read the names of the database
  // is found on a second try with the names read again.
  int rc = erc::Ok;
  SQLRETURN ret = PreparePgOnce(s, sql, rc);
  if (ret == SQL_SUCCESS || (rc != erc::ErrorNoTable && rc != erc::ErrorNoColumn)) return ret;
  s->ClearDiag();
  c->engine->ForgetNames();
  ForgetKeptStatements(c);
  return PreparePgOnce(s, sql, rc);
}

// The record of the statements programs send, kept when the environment names a file
// (ULM_ACCESS_STATEMENT_LOG). A statement prepared is "data source TAB length TAB text" and a line
// end, the text as sent (a line end inside it stays). A statement executed with parameters is the
// same followed by "TAB count" and, for each value as the engine was given it, "TAB kind TAB
// SQL type TAB length TAB bytes" (kind N null, I integer, D double, T text, B bytes), then the
// line end. Used to run what a program sent on another engine.
const char* StatementLogFile() {
  const char* file = std::getenv("ULM_ACCESS_STATEMENT_LOG");
  return file && *file ? file : nullptr;
}

void WriteStatementRecord(const Dbc* c, std::string_view sql, const std::string* values) {
  const char* file = StatementLogFile();
  if (!file) return;
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  if (FILE* f = std::fopen(file, "ab")) {
    std::fprintf(f, "%s\t%zu\t", c->dsn.c_str(), sql.size());
    std::fwrite(sql.data(), 1, sql.size(), f);
    if (values) std::fwrite(values->data(), 1, values->size(), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
}

// Records a statement as prepared: whether the record is on, so that its executions are recorded
// too (the environment is read once for a statement's preparing, not again at every run).
bool LogStatement(const Dbc* c, std::string_view sql) {
  if (!StatementLogFile()) return false;
  WriteStatementRecord(c, sql, nullptr);
  return true;
}

// Takes a statement's parameter values as the engine takes them, for the record.
struct ParamRecorder {
  std::string out;
  SQLSMALLINT sqlType = 0;
  int Add(char kind, std::string_view bytes) {
    out += '\t';
    out += kind;
    out += '\t' + std::to_string(sqlType) + '\t' + std::to_string(bytes.size()) + '\t';
    out.append(bytes);
    return erc::Ok;
  }
  int BindNull(int) { return Add('N', {}); }
  int BindInt(int, long long v) { return Add('I', std::to_string(v)); }
  int BindDouble(int, double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return Add('D', buf);
  }
  int BindText(int, const char* text, size_t n) { return Add('T', std::string_view(text, n)); }
  int BindTextInPlace(int slot, const char* text, size_t n) { return BindText(slot, text, n); }
  int BindBlob(int, const void* data, size_t n) {
    return Add('B', std::string_view(static_cast<const char*>(data), data ? n : 0));
  }
};

// An execution of a statement with parameters goes into the record with its values, where the record
// was on when the statement was prepared (and still is); one whose values cannot all be read is
// left out (its execution reports why).
void LogExecution(Stmt* s) {
  if (!s->recordRuns || s->paramsNeeded <= 0 || s->paramsNeeded > int(s->params.size())) return;
  ParamRecorder r;
  r.out = '\t' + std::to_string(s->paramsNeeded);
  for (int i = 0; i < s->paramsNeeded; ++i) {
    const ParamBinding& p = s->params[size_t(i)];
    if (!p.bound) return;
    r.sqlType = p.sqlType;
    size_t diags = s->diag.size();
    if (BindOne(s, &r, i + 1, p) != erc::Ok) {
      s->diag.erase(s->diag.begin() + std::ptrdiff_t(diags), s->diag.end());
      return;
    }
  }
  WriteStatementRecord(s->dbc, s->sql, &r.out);
}

SQLRETURN Prepare(Stmt* s, std::string_view sql) {
  FinalizeStatement(s);
  s->recordRuns = LogStatement(s->dbc, sql);
  s->rowCount = -1;
  Dbc* c = s->dbc;
  if (!c->engine) return s->Error("08003", 0, "Connection not open");
  RefreshLockedLinks(c);
  bool stamped = CheckKeptStatements(c);
  if (c->engine->Dialect() == EngineDialect::Postgres) return PreparePg(s, sql);
  s->sql = std::string(sql);
  ulmjet::Translated tr;
  std::string error;
  ulmjet::TableKeys keys = KeysOf(c);
  ulmjet::LinkSources links = LinkSourcesOf(c);
  if (auto kept = c->kept.translations.find(s->sql); kept != c->kept.translations.end()) {
    tr = kept->second;
  } else {
    if (Trim(sql).empty()) return s->Error("37000", -3500, "Invalid SQL statement: the statement is empty");
    // A linked table belongs to its own file: its definition is not changed from here.
    if (SQLRETURN refused = RefusedDefinition(s, sql); refused != SQL_SUCCESS) return refused;
    std::string counted = CountWithoutOrder(c, sql);
    if (!ulmjet::Translate(counted.empty() ? sql : std::string_view(counted), {}, {}, &keys, tr, error,
                           &links))
      return s->Error("37000", -3500, "Syntax error: " + error);
    if (stamped && counted.empty()) KeepTranslation(c, s->sql, tr);
  }
  s->tr = tr;
  switch (tr.kind) {
    case ulmjet::Translated::CreateProc:
    case ulmjet::Translated::DropProc:
    case ulmjet::Translated::AlterKey:
      s->paramsNeeded = 0;
      s->prepared = true;
      return SQL_SUCCESS;
    case ulmjet::Translated::Call: {
      StoredQuery q;
      if (SQLRETURN found = CalledQuery(s, tr, q); found != SQL_SUCCESS) return found;
      ulmjet::Translated body;
      if (!ulmjet::Translate(q.text, q.params, q.paramTypes, &keys, body, error, &links))
        return s->Error("37000", -3500, "Syntax error in query '" + q.name + "': " + error);
      s->runStatements = body.statements;
      s->tr.externals = body.externals;
      s->paramsNeeded = int(q.params.size());
      break;
    }
    default:
      s->runStatements = tr.statements;
      s->paramsNeeded = tr.paramCount;
      if (!tr.intoTable.empty() && tr.externals.empty()) {
        std::string twice = TypedSelectInto(c, tr, s->runStatements);
        if (!twice.empty()) return s->Error("S1000", -3078, "Duplicate output destination '" + twice + "'");
      }
      break;
  }
  if (s->runStatements.empty()) return s->Error("37000", -3500, "Invalid SQL statement");
  if (UseKeptStatement(s, stamped)) return SQL_SUCCESS;
  if (s->runStatements.size() == 1 && s->tr.externals.empty()) {
    std::string tail;
    int rc = c->engine->Prepare(s->runStatements[0], s->main, &tail);
    if (rc != erc::Ok) return StatementError(s, rc, 0);
    if (!s->main) return s->Error("37000", -3500, "Invalid SQL statement: nothing to run");
    std::string hidden = HiddenTableOf(c, s->main.get());
    if (!hidden.empty()) {
      s->main.reset();
      return HiddenTableError(s, hidden);
    }
    // More text after the statement is not run silently.
    if (!Trim(tail).empty()) {
      s->main.reset();
      return s->Error("37000", -3500, "Characters found after end of SQL statement");
    }
    DescribeColumns(s, s->main.get(), false);
  }
  s->prepared = true;
  return SQL_SUCCESS;
}

SQLRETURN ExecuteOnce(Stmt* s);
SQLRETURN RunExecute(Stmt* s);

bool IsAtExec(const ParamBinding& p) {
  if (!p.indicator) return false;
  SQLLEN ind = *p.indicator;
  return ind == SQL_DATA_AT_EXEC || ind <= SQL_LEN_DATA_AT_EXEC_OFFSET;
}

void CancelNeedData(Stmt* s) {
  s->needData = false;
  s->atExecParams.clear();
  s->atExecCurrent = -1;
  for (auto& p : s->params) {
    p.atExec = false;
    p.data.clear();
    p.dataNull = false;
  }
}

SQLRETURN Execute(Stmt* s) {
  CancelNeedData(s);
  if (!s->prepared) return s->Error("HY010", 0, "Function sequence error: no statement prepared");
  for (int i = 0; i < s->paramsNeeded && i < int(s->params.size()); ++i)
    if (s->params[size_t(i)].bound && IsAtExec(s->params[size_t(i)])) s->atExecParams.push_back(i);
  if (!s->atExecParams.empty()) {
    s->needData = true;
    return SQL_NEED_DATA;
  }
  return RunExecute(s);
}

SQLRETURN ParamData(Stmt* s, SQLPOINTER* token) {
  if (!s->needData) return s->Error("HY010", 0, "Function sequence error: no parameter waits for its value");
  if (s->atExecCurrent + 1 < int(s->atExecParams.size())) {
    ParamBinding& p = s->params[size_t(s->atExecParams[size_t(++s->atExecCurrent)])];
    p.atExec = true;
    p.data.clear();
    p.dataNull = false;
    if (token) *token = p.value;
    return SQL_NEED_DATA;
  }
  s->needData = false;
  SQLRETURN rc = RunExecute(s);
  CancelNeedData(s);
  return rc;
}

SQLRETURN PutData(Stmt* s, SQLPOINTER data, SQLLEN length) {
  if (!s->needData || s->atExecCurrent < 0)
    return s->Error("HY010", 0, "Function sequence error: no parameter waits for data");
  ParamBinding& p = s->params[size_t(s->atExecParams[size_t(s->atExecCurrent)])];
  if (length == SQL_NULL_DATA) {
    p.dataNull = true;
    return SQL_SUCCESS;
  }
  if (!data && length != 0) return s->Error("HY009", 0, "Invalid use of null pointer");
  size_t n =
      length == SQL_NTS ? std::strlen(static_cast<const char*>(data)) : size_t(length < 0 ? 0 : length);
  if (length < 0 && length != SQL_NTS) return s->Error("HY090", 0, "Invalid string or buffer length");
  bool variable =
      p.cType == SQL_C_CHAR || p.cType == SQL_C_WCHAR || p.cType == SQL_C_BINARY || p.cType == SQL_C_DEFAULT;
  if (!variable) p.data.clear();  // a fixed-size value comes in one piece
  p.data.append(static_cast<const char*>(data), n);
  return SQL_SUCCESS;
}

SQLRETURN RunExecute(Stmt* s) {
  // A transaction that had only read when it met another writer's lock starts again on fresh data
  // and the statement is tried once more at once.
  // Likewise a write that met data newer than what a reading cursor of this connection still
  // holds: the cursors' remaining rows move into memory, which ends their read, and the write is
  // tried again.
  Dbc* c = s->dbc;
  LogExecution(s);
  c->txnRestarted = false;
  c->snapshotConflict = false;
  SQLRETURN rc = ExecuteOnce(s);
  if (rc == SQL_ERROR && (c->txnRestarted || c->snapshotConflict)) {
    bool detached = false;
    for (Stmt* other : c->statements)
      if (other != s && other->hasResult && !other->cached && other->main) {
        DetachLiveCursor(other);
        detached = true;
      }
    if (c->txnRestarted || detached) {
      s->ClearDiag();
      c->txnRestarted = false;
      c->snapshotConflict = false;
      rc = ExecuteOnce(s);
    }
  }
  return rc;
}

void DetachOtherCursors(Stmt* s) {
  for (Stmt* other : s->dbc->statements)
    if (other != s) DetachLiveCursor(other);
}

bool DetachConnectionCursors(Dbc* c) {
  bool detached = false;
  for (Stmt* s : c->statements)
    if (s->hasResult && !s->cached && s->main) {
      DetachLiveCursor(s);
      detached = true;
    }
  return detached;
}

void DetachLiveCursor(Stmt* s) {
  if (!s->hasResult || s->cached || !s->main) return;
  EngineStatement* st = s->main.get();
  int n = st->ColumnCount();
  auto rowOf = [&] {
    Row r;
    r.reserve(size_t(n));
    for (int i = 0; i < n; ++i) r.push_back(CellOf(st, i));
    return r;
  };
  std::vector<Row> rows;
  s->haveDetachedRow = false;
  if (s->livePending) {
    rows.push_back(rowOf());
  } else if (s->liveOnRow) {
    s->detachedRow = rowOf();
    s->haveDetachedRow = true;
  }
  // The rows the live cursor would still have given: no more than its row limit leaves, and up to
  // a row it cannot read, whose error it keeps for the fetch that reaches it.
  const long long limit = s->maxRows ? (long long)s->maxRows - (long long)s->rowNumber : -1;
  s->detachedFailed = false;
  if (!s->liveDone)
    for (;;) {
      if (limit >= 0 && (long long)rows.size() >= limit) break;
      const int rc = st->Step();
      if (rc == erc::Row) {
        rows.push_back(rowOf());
        continue;
      }
      if (rc != erc::Done && s->dbc->engine) {
        s->detachedFailed = true;
        s->detachedRc = rc;
        s->detachedCode = s->dbc->engine->ErrorCode();
        s->detachedMessage = s->dbc->engine->ErrorMessage();
      }
      break;
    }
  st->Reset();
  ForgetLiveCursor(s);
  s->detachedForwardOnly = s->cursorType == SQL_CURSOR_FORWARD_ONLY;
  s->rowNumberBase = (long long)s->rowNumber;
  s->rows = std::move(rows);
  s->cached = true;
  s->rowsetStart = -1;
  s->livePending = false;
  s->liveOnRow = false;
  s->liveDone = true;
}

namespace {

// Whether running the statement may write: a single statement as its engine tells; several
// statements unless each is a query.
bool RunWrites(Stmt* s) {
  if (s->main) return !s->main->ReadOnly();
  if (!s->tr.intoTable.empty()) return true;
  return !std::all_of(s->runStatements.begin(), s->runStatements.end(), [](const std::string& t) {
    return ToUpperAscii(std::string_view(t).substr(0, 7)) == "SELECT ";
  });
}

}  // namespace

SQLRETURN ExecuteOnce(Stmt* s) {
  if (!s->prepared) return s->Error("HY010", 0, "Function sequence error: no statement prepared");
  Dbc* c = s->dbc;
  CloseCursor(s);
  s->rowCount = -1;
  if (s->paramsetSize > 1) return s->Error("HYC00", 0, "Arrays of parameter sets are not supported");
  for (int i = 0; i < s->paramsNeeded; ++i)
    if (i >= int(s->params.size()) || !s->params[size_t(i)].bound)
      return s->Error("07002", -3010,
                      "Too few parameters. Expected " + std::to_string(s->paramsNeeded) + ", bound " +
                          std::to_string(i) + ".");
  if (s->tr.kind == ulmjet::Translated::CreateProc || s->tr.kind == ulmjet::Translated::DropProc) {
    DetachOtherCursors(s);
    SQLRETURN r = EnsureTransaction(c, s);
    if (r != SQL_SUCCESS) return r;
    ForgetKeptStatements(c);
    return s->tr.kind == ulmjet::Translated::CreateProc ? ExecCreateProc(s) : ExecDropProc(s);
  }
  // Builds the table anew and opens the transaction itself.
  if (s->tr.kind == ulmjet::Translated::AlterKey) {
    int failedRc = erc::Ok;
    ForgetKeptStatements(c);
    SQLRETURN r = ExecAlterKey(s, failedRc);
    if (failedRc != erc::Ok) AfterFailure(c, failedRc);
    return r;
  }
  SQLRETURN r = EnsureTransaction(c, s, RunWrites(s));
  if (r != SQL_SUCCESS) return r;
  bool scrollable = s->cursorType != SQL_CURSOR_FORWARD_ONLY;

  if (s->main) {
    EngineStatement* st = s->main.get();
    st->Reset();
    // Every parameter is bound below (or the run stops): the last run's values need no clearing.
    // A write's texts are read in its one step, while the caller's buffers hold them.
    int offset = 0;
    int rc = BindParams(s, st, offset, st->ColumnCount() == 0);
    if (rc != erc::Ok) return s->diag.empty() ? EngineError(s, c, rc) : SQL_ERROR;
    // A PostgreSQL transaction ends at a statement's error, where an Access one goes on: inside a
    // transaction, a statement that writes is undone alone through a savepoint of its own.
    bool guard = c->engine->Dialect() == EngineDialect::Postgres && !c->engine->Autocommit() &&
                 st->ColumnCount() == 0;
    if (guard && (rc = c->engine->Savepoint("ulm_stmt")) != erc::Ok) return EngineError(s, c, rc);
    rc = st->Step();
    // A kept statement the server no longer runs as it was prepared (another session changed a
    // table it reads) is prepared afresh and run once more; outside a transaction its failure
    // changed nothing.
    if (rc != erc::Row && rc != erc::Done && s->mainFromKept && !guard &&
        c->engine->Dialect() == EngineDialect::Postgres && c->engine->Autocommit()) {
      s->mainFromKept = false;
      ForgetKeptStatements(c);
      st->Reset();
      std::unique_ptr<EngineStatement> fresh;
      if (c->engine->Prepare(s->runStatements[0], fresh) == erc::Ok && fresh) {
        s->main = std::move(fresh);
        DescribeColumns(s, s->main.get(), false);
        return ExecuteOnce(s);
      }
    }
    if (rc != erc::Row && rc != erc::Done) {
      s->mainKeepable = false;
      SQLRETURN ret = RunError(s, rc);
      st->Reset();
      if (guard) c->engine->RollbackTo("ulm_stmt");
      AfterFailure(c, rc);
      return ret;
    }
    if (guard) {
      int released = c->engine->Release("ulm_stmt");
      if (released != erc::Ok) return EngineError(s, c, released);
    }
    if (st->ColumnCount() > 0) {
      DescribeColumns(s, st, rc == erc::Row);
      s->hasResult = true;
      if (scrollable) {
        s->cached = true;
        int rc2 = rc == erc::Row ? CacheRows(s, st, true) : erc::Done;
        st->Reset();
        if (rc2 != erc::Done) {
          CloseCursor(s);
          AfterFailure(c, rc2);
          return EngineError(s, c, rc2);
        }
        s->rowCount = (long long)s->rows.size();
      } else {
        s->livePending = rc == erc::Row;
        s->liveDone = rc == erc::Done;
        if (s->livePending && c->db) NoteLiveCursor(s);
      }
    } else {
      LearnRunEffects(s);
      s->rowCount = RowsChanged(c->engine.get(), st, s->runRows);
      st->Reset();
      if (s->runChangesSchema) {
        ForgetKeptStatements(c);
        if (!c->engine->Autocommit()) c->schemaChangedInTxn = true;
      }
      if (s->runMentionsLinks) RefreshLinksWhenPossible(c);
    }
    return SQL_SUCCESS;
  }

  // Several statements, or external tables to load first: one unit inside a savepoint.
  // Undoing a change of the schema made here would abort the reads of the connection's open
  // cursors: their remaining rows are moved into memory first.
  if (ChangesSchema(s->runStatements)) {
    DetachOtherCursors(s);
    if (!c->engine->Autocommit()) c->schemaChangedInTxn = true;
  }
  int rc = c->engine->Savepoint("ulm_stmt");
  if (rc != erc::Ok) {
    AfterFailure(c, rc);
    return EngineError(s, c, rc);
  }
  std::vector<std::string> temps;
  // Temporary tables: SQLite's schema "temp", the server's "pg_temp".
  const std::string tempSchema = c->engine->Dialect() == EngineDialect::Postgres ? "pg_temp." : "temp.";
  auto cleanupTemps = [&] {
    for (const auto& t : temps)
      c->engine->Exec("DROP TABLE IF EXISTS " + tempSchema + QuoteIdent(t));
  };
  auto fail = [&](SQLRETURN ret, int code) {
    c->engine->RollbackTo("ulm_stmt");
    cleanupTemps();
    CloseCursor(s);
    AfterFailure(c, code);
    return ret;
  };
  for (const auto& e : s->tr.externals) {
    std::string error;
    c->engine->Exec("DROP TABLE IF EXISTS " + tempSchema + QuoteIdent(e.tempName));
    if (e.database) {
      SQLRETURN loaded = LoadDatabaseTable(s, e);
      if (loaded != SQL_SUCCESS) return fail(loaded, erc::Error);
      temps.push_back(e.tempName);
      continue;
    }
    std::string path = ExternalPath(e);
    if (!ulmjet::LoadDbaseIntoTable(*c->engine, path, e.tempName, error))
      return fail(s->Error("S1000", -1811, "Cannot read the dBase table '" + path + "': " + error),
                  erc::Error);
    temps.push_back(e.tempName);
  }
  // A table made from external tables gets the declared types of the columns it copies, now that
  // they are loaded.
  std::vector<std::string> run = s->runStatements;
  if (!s->tr.intoTable.empty() && !s->tr.externals.empty()) {
    std::string twice = TypedSelectInto(c, s->tr, run);
    if (!twice.empty())
      return fail(s->Error("S1000", -3078, "Duplicate output destination '" + twice + "'"), erc::Error);
  }
  int offset = 0;
  long long changes = 0;
  bool wroteLinks = false;
  for (size_t i = 0; i < run.size(); ++i) {
    const std::string& text = run[i];
    std::unique_ptr<EngineStatement> prepared;
    rc = c->engine->Prepare(text, prepared);
    if (rc != erc::Ok) return fail(StatementError(s, rc, i), rc);
    if (!prepared) continue;
    EngineStatement* st = prepared.get();
    std::string hidden = HiddenTableOf(c, st);
    if (!hidden.empty()) return fail(HiddenTableError(s, hidden), erc::Error);
    rc = BindParams(s, st, offset);
    if (rc != erc::Ok) return fail(s->diag.empty() ? EngineError(s, c, rc) : SQL_ERROR, rc);
    bool last = i + 1 == run.size();
    if (last && st->ColumnCount() > 0) {
      rc = st->Step();
      if (rc == erc::Row || rc == erc::Done) {
        DescribeColumns(s, st, rc == erc::Row);
        rc = rc == erc::Row ? CacheRows(s, st, true) : erc::Done;
      }
      s->hasResult = true;
      s->cached = true;
    } else {
      while ((rc = st->Step()) == erc::Row) {
      }
      if (rc == erc::Done && st->ColumnCount() == 0) changes += RowsChanged(c->engine.get(), st);
    }
    if (rc != erc::Done) return fail(RunError(s, rc), rc);
    if (MentionsLinks(text)) wroteLinks = true;
  }
  rc = c->engine->Release("ulm_stmt");
  if (rc != erc::Ok) return fail(EngineError(s, c, rc), rc);
  cleanupTemps();
  if (ChangesSchema(run)) ForgetKeptStatements(c);
  s->rowCount = s->hasResult ? (long long)s->rows.size() : changes;
  if (wroteLinks) RefreshLinksWhenPossible(c);
  return SQL_SUCCESS;
}

}  // namespace ulmodbc

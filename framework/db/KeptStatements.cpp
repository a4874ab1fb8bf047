// Statements a connection keeps prepared by their text (see KeptStatements.h).
#include "db/KeptStatements.h"

#include "db/DriverAttributes.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// At most this many idle statements a connection; past it they are all freed (a run of writes
// uses a handful of texts, so the set fills only where texts differ run by run).
constexpr size_t kMaxKept = 32;

// At most this many idle reads a connection; past it one goes.
constexpr size_t kMaxKeptReads = 64;

// At most this many tables' column lists a connection; past it they are all dropped.
constexpr size_t kMaxColumnLists = 256;

struct Kept {
  bool known = false;     // whether the driver's behaviour below has been asked
  bool keepable = false;  // the driver keeps prepared statements across commits and rollbacks
  // The handle kept for each text; it stays here while it is taken (marked busy, see Handle), so
  // that taking and giving back neither erase nor make the entry.
  std::unordered_map<std::string, SQLHSTMT> idle;
  long long stamp = -1;  // the driver's schema stamp the column lists were read under
  std::unordered_map<std::string, CStringArray> columns;
  long long readGeneration = -1;  // the driver's kept generation the idle reads were prepared under
  struct Read {
    SQLHSTMT h = SQL_NULL_HSTMT;
    std::unique_ptr<AfxKeptReadBinding> binding;  // goes after its handle
  };
  std::unordered_map<std::string, Read> reads;
};

// The buffers a kept handle's parameters are bound to (AfxBindKeptParameters).
struct Slot {
  AfxParamValue::Kind kind = AfxParamValue::kText;
  bool bound = false;
  SQLINTEGER whole = 0;
  double real = 0;
  std::unique_ptr<char[]> text;
  size_t capacity = 0;
  SQLLEN indicator = 0;
};
using Binding = std::vector<Slot>;

// What goes with a handle made here: the buffers of its parameters, and whether it is its
// connection's kept handle for its text (kept) and taken by a caller now (busy).
struct Handle {
  Binding binding;
  bool kept = false;
  bool busy = false;
};

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::unordered_map<SQLHDBC, Kept>& Connections() {
  static auto* all = new std::unordered_map<SQLHDBC, Kept>;
  return *all;
}

std::unordered_map<SQLHSTMT, Handle>& Handles() {
  static auto* all = new std::unordered_map<SQLHSTMT, Handle>;
  return *all;
}

// Frees a handle and the buffers its parameters were bound to (the lock held).
void FreeHandle(SQLHSTMT h) {
  Handles().erase(h);
  SQLFreeHandle(SQL_HANDLE_STMT, h);
}

// Whether prepared statements outlive the end of a transaction on this connection (a driver that
// deletes them would make a kept handle fail its next run).
bool PreservesPrepared(SQLHDBC hdbc) {
  SQLUSMALLINT commit = SQL_CB_DELETE, rollback = SQL_CB_DELETE;
  return SQL_SUCCEEDED(SQLGetInfo(hdbc, SQL_CURSOR_COMMIT_BEHAVIOR, &commit, sizeof commit, nullptr)) &&
         SQL_SUCCEEDED(SQLGetInfo(hdbc, SQL_CURSOR_ROLLBACK_BEHAVIOR, &rollback, sizeof rollback, nullptr)) &&
         commit == SQL_CB_PRESERVE && rollback == SQL_CB_PRESERVE;
}

// Whether the text begins with one of the words (case aside), after blanks and parentheses.
bool BeginsWithWord(const std::string& sql, std::initializer_list<const char*> words) {
  size_t i = 0;
  while (i < sql.size() && (std::isspace(static_cast<unsigned char>(sql[i])) || sql[i] == '(')) ++i;
  for (const char* w : words) {
    size_t n = 0;
    while (w[n] && i + n < sql.size() && std::toupper(static_cast<unsigned char>(sql[i + n])) == w[n]) ++n;
    if (!w[n] && (i + n == sql.size() || !std::isalnum(static_cast<unsigned char>(sql[i + n])))) return true;
  }
  return false;
}

// Frees the connection's kept handles; one taken now is only no longer kept: its caller gives it
// back, and it is freed or kept afresh then.
void FreeAll(Kept& k) {
  for (auto& [text, h] : k.idle) {
    auto it = Handles().find(h);
    if (it != Handles().end() && it->second.busy)
      it->second.kept = false;
    else
      FreeHandle(h);
  }
  k.idle.clear();
}

void FreeReads(Kept& k) {
  for (auto& [text, read] : k.reads) SQLFreeHandle(SQL_HANDLE_STMT, read.h);
  k.reads.clear();
}

// A 64-bit number our driver tells of the connection (db/DriverAttributes.h), read now; false where
// the driver tells none.
bool ReadDriverNumber(SQLHDBC hdbc, SQLINTEGER attribute, long long& number) {
  long long value = 0;
  SQLINTEGER length = 0;
  if (!SQL_SUCCEEDED(SQLGetConnectAttr(hdbc, attribute, &value, sizeof value, &length)) ||
      length != SQLINTEGER(sizeof value))
    return false;
  number = value;
  return true;
}

}  // namespace

SQLHSTMT AfxTakeKeptStatement(SQLHDBC hdbc, const std::string& sql, SQLRETURN* rc, SQLHSTMT* failed) {
  if (failed) *failed = SQL_NULL_HSTMT;
  {
    std::lock_guard<std::mutex> hold(Lock());
    auto conn = Connections().find(hdbc);
    if (conn != Connections().end()) {
      auto it = conn->second.idle.find(sql);
      if (it != conn->second.idle.end()) {
        Handle& kept = Handles()[it->second];
        // Taken already (the same text run inside its own run): a handle of its own is made.
        if (!kept.busy) {
          kept.busy = true;
          if (rc) *rc = SQL_SUCCESS;
          return it->second;
        }
      }
    }
  }
  SQLHSTMT h = SQL_NULL_HSTMT;
  SQLRETURN r = SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &h);
  if (!SQL_SUCCEEDED(r)) {
    if (rc) *rc = r;
    return SQL_NULL_HSTMT;
  }
  r = SQLPrepare(h, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
  if (rc) *rc = r;
  if (!SQL_SUCCEEDED(r)) {
    if (failed)
      *failed = h;
    else
      SQLFreeHandle(SQL_HANDLE_STMT, h);
    return SQL_NULL_HSTMT;
  }
  return h;
}

void AfxGiveBackKeptStatement(SQLHDBC hdbc, const std::string& sql, SQLHSTMT h, bool ranWell,
                              bool keepBinding) {
  if (h == SQL_NULL_HSTMT) return;
  std::lock_guard<std::mutex> hold(Lock());
  auto handle = Handles().find(h);
  const bool kept = handle != Handles().end() && handle->second.kept;
  if (ranWell) {
    // The connection's kept handle is a write (INSERT, UPDATE, DELETE): it leaves no cursor to
    // close, and a handle with none may run again as it is.
    if (!kept) SQLFreeStmt(h, SQL_CLOSE);
    if (!keepBinding) {
      SQLFreeStmt(h, SQL_RESET_PARAMS);
      if (handle != Handles().end()) handle->second.binding.clear();
    }
    // The connection's kept handle for its text waits there again.
    if (kept) {
      handle->second.busy = false;
      return;
    }
    Kept& k = Connections()[hdbc];
    if (!k.known) {
      k.known = true;
      k.keepable = PreservesPrepared(hdbc);
    }
    // Only writes are kept: a call of a stored query could run a body another connection changed.
    if (k.keepable && BeginsWithWord(sql, {"INSERT", "UPDATE", "DELETE"}) && !k.idle.count(sql)) {
      if (k.idle.size() >= kMaxKept) FreeAll(k);
      k.idle.emplace(sql, h);
      Handle& mine = Handles()[h];
      mine.kept = true;
      mine.busy = false;
      return;
    }
  } else if (kept) {
    // A failed run: its text is prepared afresh next time.
    auto conn = Connections().find(hdbc);
    if (conn != Connections().end())
      if (auto it = conn->second.idle.find(sql); it != conn->second.idle.end() && it->second == h)
        conn->second.idle.erase(it);
  }
  FreeHandle(h);
}

SQLHSTMT AfxTakeKeptRead(SQLHDBC hdbc, const std::string& sql, long long* generation,
                         std::unique_ptr<AfxKeptReadBinding>* binding) {
  long long now = -1;
  if (generation) *generation = -1;
  if (binding) binding->reset();
  if (!ReadDriverNumber(hdbc, kUlmAttrKeptGeneration, now) || now < 0) return SQL_NULL_HSTMT;
  if (generation) *generation = now;
  std::lock_guard<std::mutex> hold(Lock());
  auto conn = Connections().find(hdbc);
  if (conn == Connections().end()) return SQL_NULL_HSTMT;
  Kept& k = conn->second;
  if (k.readGeneration != now) {
    // Prepared before the schema changed or the driver dropped what it kept: none is run again.
    FreeReads(k);
    k.readGeneration = now;
    return SQL_NULL_HSTMT;
  }
  auto it = k.reads.find(sql);
  if (it == k.reads.end()) return SQL_NULL_HSTMT;
  SQLHSTMT h = it->second.h;
  if (binding) *binding = std::move(it->second.binding);
  k.reads.erase(it);
  return h;
}

void AfxGiveBackKeptRead(SQLHDBC hdbc, const std::string& sql, SQLHSTMT h, long long generation, bool ranWell,
                         std::unique_ptr<AfxKeptReadBinding> binding) {
  if (h == SQL_NULL_HSTMT) return;
  if (ranWell && generation >= 0) {
    SQLFreeStmt(h, SQL_CLOSE);
    if (!binding) SQLFreeStmt(h, SQL_UNBIND);
    SQLFreeStmt(h, SQL_RESET_PARAMS);
    std::lock_guard<std::mutex> hold(Lock());
    Kept& k = Connections()[hdbc];
    if (!k.known) {
      k.known = true;
      k.keepable = PreservesPrepared(hdbc);
    }
    if (k.reads.empty()) k.readGeneration = generation;
    if (k.keepable && generation == k.readGeneration && !k.reads.count(sql)) {
      if (k.reads.size() >= kMaxKeptReads) {
        SQLFreeHandle(SQL_HANDLE_STMT, k.reads.begin()->second.h);
        k.reads.erase(k.reads.begin());
      }
      Kept::Read& read = k.reads[sql];
      read.h = h;
      read.binding = std::move(binding);
      return;
    }
  }
  SQLFreeHandle(SQL_HANDLE_STMT, h);
}

SQLRETURN AfxBindKeptParameters(SQLHSTMT h, const AfxParamValue* values, size_t n) {
  Binding* b = nullptr;
  {
    std::lock_guard<std::mutex> hold(Lock());
    b = &Handles()[h].binding;  // the handle is its caller's while it runs: no one else touches its slots
  }
  if (b->size() != n) {
    // Another count of values (or the first run): every parameter is bound afresh.
    SQLFreeStmt(h, SQL_RESET_PARAMS);
    b->clear();
    b->resize(n);
  }
  for (size_t i = 0; i < n; ++i) {
    const AfxParamValue& v = values[i];
    Slot& s = (*b)[i];
    bool bind = !s.bound || s.kind != v.kind;
    s.kind = v.kind;
    s.indicator = 0;
    switch (v.kind) {
      case AfxParamValue::kWhole:
        s.whole = SQLINTEGER(v.whole);
        break;
      case AfxParamValue::kReal:
        s.real = v.real;
        break;
      case AfxParamValue::kText:
        if (v.length + 1 > s.capacity) {
          s.capacity = std::max<size_t>(v.length + 1, std::max<size_t>(32, 2 * s.capacity));
          s.text.reset(new char[s.capacity]);
          bind = true;
        }
        std::memcpy(s.text.get(), v.text, v.length);
        s.text[v.length] = 0;
        s.indicator = SQLLEN(v.length);
        break;
    }
    if (!bind) continue;
    s.bound = false;
    SQLRETURN rc = SQL_SUCCESS;
    const auto number = SQLUSMALLINT(i + 1);
    if (v.kind == AfxParamValue::kWhole)
      rc = SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &s.whole, 0, &s.indicator);
    else if (v.kind == AfxParamValue::kReal)
      rc = SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &s.real, 0, &s.indicator);
    else
      rc = SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, s.capacity, 0, s.text.get(),
                            SQLLEN(s.capacity), &s.indicator);
    if (!SQL_SUCCEEDED(rc)) return rc;
    s.bound = true;
  }
  return SQL_SUCCESS;
}

void AfxForgetKeptStatements(SQLHDBC hdbc) {
  std::lock_guard<std::mutex> hold(Lock());
  auto conn = Connections().find(hdbc);
  if (conn == Connections().end()) return;
  FreeAll(conn->second);
  FreeReads(conn->second);
  Connections().erase(conn);
}

bool AfxIsDefinition(const std::string& sql) {
  return BeginsWithWord(sql, {"CREATE", "DROP", "ALTER"});
}

namespace {

// The driver's schema stamp of the connection, read now; false where it tells none.
bool ReadSchemaStamp(SQLHDBC hdbc, long long& stamp) {
  return ReadDriverNumber(hdbc, kUlmAttrSchemaStamp, stamp);
}

}  // namespace

bool AfxKeptColumnNames(SQLHDBC hdbc, const std::string& table, CStringArray& names, long long* read) {
  long long stamp = -1;
  if (read) *read = -1;
  if (!ReadSchemaStamp(hdbc, stamp) || stamp < 0) return false;
  if (read) *read = stamp;
  std::lock_guard<std::mutex> hold(Lock());
  auto conn = Connections().find(hdbc);
  if (conn == Connections().end()) return false;
  Kept& k = conn->second;
  if (k.stamp != stamp) {
    k.columns.clear();
    return false;
  }
  auto it = k.columns.find(table);
  if (it == k.columns.end()) return false;
  names.Copy(it->second);
  return true;
}

void AfxKeepColumnNames(SQLHDBC hdbc, const std::string& table, const CStringArray& names, long long stamp) {
  if (stamp < 0) return;
  std::lock_guard<std::mutex> hold(Lock());
  Kept& k = Connections()[hdbc];
  if (k.stamp != stamp || k.columns.size() >= kMaxColumnLists) k.columns.clear();
  k.stamp = stamp;
  k.columns[table].Copy(names);
}

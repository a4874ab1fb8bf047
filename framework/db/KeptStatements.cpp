// Statements a connection keeps prepared by their text (see KeptStatements.h).
#include "db/KeptStatements.h"

#include <cctype>
#include <initializer_list>
#include <mutex>
#include <unordered_map>

namespace {

// At most this many idle statements a connection; past it they are all freed (a run of writes
// uses a handful of texts, so the set fills only where texts differ run by run).
constexpr size_t kMaxKept = 32;

struct Kept {
  bool known = false;     // whether the driver's behaviour below has been asked
  bool keepable = false;  // the driver keeps prepared statements across commits and rollbacks
  std::unordered_map<std::string, SQLHSTMT> idle;
};

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::unordered_map<SQLHDBC, Kept>& Connections() {
  static auto* all = new std::unordered_map<SQLHDBC, Kept>;
  return *all;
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

void FreeAll(Kept& k) {
  for (auto& [text, h] : k.idle) SQLFreeHandle(SQL_HANDLE_STMT, h);
  k.idle.clear();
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
        SQLHSTMT h = it->second;
        conn->second.idle.erase(it);
        if (rc) *rc = SQL_SUCCESS;
        return h;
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

void AfxGiveBackKeptStatement(SQLHDBC hdbc, const std::string& sql, SQLHSTMT h, bool ranWell) {
  if (h == SQL_NULL_HSTMT) return;
  if (ranWell) {
    SQLFreeStmt(h, SQL_CLOSE);
    SQLFreeStmt(h, SQL_RESET_PARAMS);
    std::lock_guard<std::mutex> hold(Lock());
    Kept& k = Connections()[hdbc];
    if (!k.known) {
      k.known = true;
      k.keepable = PreservesPrepared(hdbc);
    }
    // Only writes are kept: a call of a stored query could run a body another connection changed.
    if (k.keepable && BeginsWithWord(sql, {"INSERT", "UPDATE", "DELETE"}) && !k.idle.count(sql)) {
      if (k.idle.size() >= kMaxKept) FreeAll(k);
      k.idle.emplace(sql, h);
      return;
    }
  }
  SQLFreeHandle(SQL_HANDLE_STMT, h);
}

void AfxForgetKeptStatements(SQLHDBC hdbc) {
  std::lock_guard<std::mutex> hold(Lock());
  auto conn = Connections().find(hdbc);
  if (conn == Connections().end()) return;
  FreeAll(conn->second);
  Connections().erase(conn);
}

bool AfxIsDefinition(const std::string& sql) {
  return BeginsWithWord(sql, {"CREATE", "DROP", "ALTER"});
}

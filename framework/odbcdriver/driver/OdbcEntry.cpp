// The ODBC entry points of the driver, called by the driver manager. Each one checks its handle,
// clears the handle's diagnostics and hands over to the driver's internals; nothing escapes as a
// C++ exception.
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "DriverHandles.h"
#include "db/DriverAttributes.h"
#include "db/DriverStatementAttributes.h"

using namespace ulmodbc;

namespace {

// Runs the body of an entry point so that an exception ends here as a diagnostic record and
// SQL_ERROR, because C++ exceptions must not cross the C interface into the driver manager. The
// body's own return code passes through unchanged. h may be null, in which case the return code is
// all the caller gets.
template <typename F>
SQLRETURN Guard(Handle* h, F&& f) {
  try {
    SQLRETURN rc = f();
    // SQLGetDiagField hands this value out later as SQL_DIAG_RETURNCODE.
    if (h) h->lastReturn = rc;
    return rc;
  } catch (const std::bad_alloc&) {
    if (h) h->AddDiag("HY001", 0, "Memory allocation error");
  } catch (...) {
    if (h) h->AddDiag("HY000", 0, "Internal error of the driver");
  }
  return SQL_ERROR;
}

Stmt* AsStmt(SQLHSTMT h);

// A catalogue call whose reads a lock stopped (another connection's commit held the file past the
// busy wait) would show too little: it fails with the lock code instead.
template <class F>
SQLRETURN CatalogGuard(Stmt* s, F&& f) {
  // The engine pointer is null when the connection is not open. The lock check is then skipped and
  // f alone decides the outcome.
  Engine* engine = s->dbc->engine.get();
  // The result is dropped on purpose: a lock met by earlier work must not be blamed on this call.
  if (engine) engine->TakeLockMet();
  SQLRETURN rc = Guard(s, f);
  // The lock is asked about only when f reported success, with or without info. A call that failed
  // by itself keeps its own diagnostics and return code.
  const int locked = engine && SQL_SUCCEEDED(rc) ? engine->TakeLockMet() : 0;
  if (!locked) return rc;
  // The order matters. The cursor goes first because its rows are incomplete, then whatever f
  // recorded is cleared, and only then is the lock error added, since a later ClearDiag would wipe
  // it out.
  CloseCursor(s);
  s->ClearDiag();
  // Guard has already stored the success of f in lastReturn, so it must be overwritten here, or
  // SQLGetDiagField would report a success for a call that failed.
  s->lastReturn = EngineError(s, s->dbc, locked, LockedFilesText(s->dbc));
  return s->lastReturn;
}

// Turns the untyped handle into a Stmt by its type tag. Null or a handle of another kind gives
// nullptr, which the entry points answer with SQL_INVALID_HANDLE. The tag is read through the
// pointer, so the pointer must refer to an existing handle object; AsDbc and AsEnv work the same
// way.
Stmt* AsStmt(SQLHSTMT h) {
  auto* s = static_cast<Stmt*>(h);
  return (s && s->type == SQL_HANDLE_STMT) ? s : nullptr;
}
// Every connection handle of the driver in the process, so that a handle another connection names
// (kUlmAttrJoinBase) is used only while it is one.
std::mutex liveLock;
// Guarded by liveLock. SQLAllocHandle adds each connection and SQLFreeHandle removes it before
// deleting it. Lookups compare addresses only, so a pointer can be tested here before anything is
// read through it.
std::unordered_set<const void*> liveConnections;

Dbc* AsDbc(SQLHDBC h) {
  auto* d = static_cast<Dbc*>(h);
  return (d && d->type == SQL_HANDLE_DBC) ? d : nullptr;
}
Env* AsEnv(SQLHENV h) {
  auto* e = static_cast<Env*>(h);
  return (e && e->type == SQL_HANDLE_ENV) ? e : nullptr;
}

// For arguments whose length ODBC passes as SQLSMALLINT. Statement texts come with an SQLINTEGER
// length and go to FromOdbcString directly, so that a long text's length is not cut to 16 bits.
std::string Arg(SQLCHAR* text, SQLSMALLINT len) {
  return FromOdbcString(text, len);
}

// Gives the type code in the numbering the application asked for through SQL_ATTR_ODBC_VERSION. An
// ODBC 2 application sees a timestamp column as SQL_TIMESTAMP (11), an ODBC 3 one as
// SQL_TYPE_TIMESTAMP (93). The driver stores the ODBC 3 codes, so the mapping belongs only where a
// type is reported, not where types are compared.
SQLSMALLINT Reported(Stmt* s, SQLSMALLINT t) {
  if (s->dbc->env && s->dbc->env->odbcVersion == SQL_OV_ODBC2) {
    if (t == SQL_TYPE_TIMESTAMP) return SQL_TIMESTAMP;
    if (t == SQL_TYPE_DATE) return SQL_DATE;
    if (t == SQL_TYPE_TIME) return SQL_TIME;
  }
  return t;
}

// Characters needed to show the widest value of the type, sign included: -32768 takes 6,
// -2147483648 takes 11, and a timestamp written as yyyy-mm-dd hh:mm:ss takes 19. Types not listed,
// such as text, use the column's own size.
SQLLEN DisplaySize(const ColumnInfo& c) {
  switch (c.sqlType) {
    case SQL_BIT:
      return 1;
    case SQL_TINYINT:
      return 3;
    case SQL_SMALLINT:
      return 6;
    case SQL_INTEGER:
      return 11;
    case SQL_BIGINT:
      return 20;
    case SQL_REAL:
      return 13;
    case SQL_DOUBLE:
      return 22;
    case SQL_NUMERIC:
      return 21;
    case SQL_TYPE_TIMESTAMP:
      return 19;
    default:
      return SQLLEN(c.size);
  }
}

// Bytes of the value in its binary form, as opposed to the characters counted by DisplaySize: an
// integer takes 4 here and 11 there. The 16 of a timestamp is the size of SQL_TIMESTAMP_STRUCT,
// six 2-byte fields and a 4-byte fraction.
SQLLEN OctetLength(const ColumnInfo& c) {
  switch (c.sqlType) {
    case SQL_BIT:
    case SQL_TINYINT:
      return 1;
    case SQL_SMALLINT:
      return 2;
    case SQL_INTEGER:
    case SQL_REAL:
      return 4;
    case SQL_BIGINT:
    case SQL_DOUBLE:
      return 8;
    case SQL_NUMERIC:
      return 21;
    case SQL_TYPE_TIMESTAMP:
      return 16;
    default:
      return SQLLEN(c.size);
  }
}

// Shared by SQLFetch and SQLFetchScroll. The rowset size and both output pointers come from the
// statement attributes, which SQLSetStmtAttr must have set before the fetch. SQLExtendedFetch does
// not go through here, because it has its own size and takes its pointers as arguments.
SQLRETURN DoFetch(Stmt* s, SQLSMALLINT orientation, SQLLEN offset) {
  return Fetch(s, orientation, offset, s->rowArraySize, s->rowsFetchedPtr, s->rowStatusPtr);
}

}  // namespace

extern "C" {

// Creates a handle under its parent: a connection needs an environment, a statement needs an open
// connection. The parent keeps a list of its children, and the new object lives until
// SQLFreeHandle. An exception leaves a null handle in output and is reported by SQL_ERROR alone.
SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
  if (!output) return SQL_ERROR;
  try {
    switch (type) {
      case SQL_HANDLE_ENV:
        *output = new Env();
        return SQL_SUCCESS;
      case SQL_HANDLE_DBC: {
        Env* e = AsEnv(input);
        if (!e) return SQL_INVALID_HANDLE;
        e->ClearDiag();
        auto* d = new Dbc(e);
        {
          // The inner block releases liveLock before the environment's lock is taken, so this
          // function does not hold both at once and adds no lock order that other code would have
          // to follow.
          std::lock_guard<std::mutex> live(liveLock);
          liveConnections.insert(d);
        }
        std::lock_guard<std::mutex> g(e->lock);
        e->connections.push_back(d);
        *output = d;
        return SQL_SUCCESS;
      }
      case SQL_HANDLE_STMT: {
        Dbc* d = AsDbc(input);
        if (!d) return SQL_INVALID_HANDLE;
        d->ClearDiag();
        // The diagnostic goes to the connection, since no statement handle exists yet that could
        // carry it.
        if (!d->engine) return d->Error("08003", 0, "Connection not open");
        auto* s = new Stmt(d);
        // The connection's list is what lets SQLFreeHandle delete statements the application left
        // behind.
        d->statements.push_back(s);
        *output = s;
        return SQL_SUCCESS;
      }
      default:
        *output = SQL_NULL_HANDLE;
        // The error can be explained only if the input handle is a connection able to hold the
        // record. With any other input the bare SQL_ERROR has to do.
        if (Dbc* d = AsDbc(input)) return d->Error("HYC00", 0, "Descriptor handles are not supported");
        return SQL_ERROR;
    }
  } catch (...) {
    *output = SQL_NULL_HANDLE;
    return SQL_ERROR;
  }
}

// Handles go in the reverse order of their creation: an environment is refused while it has
// connections, and a connection while it is still connected. Statements are the exception, as a
// connection takes its remaining ones along.
SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
  switch (type) {
    case SQL_HANDLE_ENV: {
      Env* e = AsEnv(handle);
      if (!e) return SQL_INVALID_HANDLE;
      // A unique_lock rather than a lock_guard, because the mutex is a member of the object
      // deleted below. It must be released before the delete; otherwise the mutex would be
      // destroyed while held and then unlocked after its memory is gone.
      std::unique_lock<std::mutex> g(e->lock);
      if (!e->connections.empty())
        return e->Error("HY010", 0, "Function sequence error: connections still allocated");
      g.unlock();
      delete e;
      return SQL_SUCCESS;
    }
    case SQL_HANDLE_DBC: {
      Dbc* d = AsDbc(handle);
      if (!d) return SQL_INVALID_HANDLE;
      // An engine still present means SQLDisconnect has not been called. The application has to do
      // that first; freeing the handle does not disconnect implicitly.
      if (d->engine) return d->Error("HY010", 0, "Function sequence error: still connected");
      {
        std::lock_guard<std::mutex> g(d->env->lock);
        auto& list = d->env->connections;
        list.erase(std::remove(list.begin(), list.end(), d), list.end());
      }
      {
        // The address leaves the live set before the object is deleted. A join request in
        // SQLSetConnectAttr holds the same lock while it reads the other connection, so the
        // removal waits for it, and later requests no longer find the address.
        std::lock_guard<std::mutex> live(liveLock);
        liveConnections.erase(d);
      }
      // Statements the application never freed end here, so their handles are invalid once the
      // connection has been freed.
      for (Stmt* s : d->statements) delete s;
      delete d;
      return SQL_SUCCESS;
    }
    case SQL_HANDLE_STMT: {
      Stmt* s = AsStmt(handle);
      if (!s) return SQL_INVALID_HANDLE;
      // Must run while the statement and its connection still exist. After that the statement is
      // taken off the connection's list, or freeing the connection would delete it a second time.
      FinalizeStatement(s);
      auto& list = s->dbc->statements;
      list.erase(std::remove(list.begin(), list.end(), s), list.end());
      delete s;
      return SQL_SUCCESS;
    }
    default:
      return SQL_INVALID_HANDLE;
  }
}

// ODBC passes integer attributes in the pointer argument itself, so value is converted and not
// dereferenced.
SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV env, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER) {
  Env* e = AsEnv(env);
  if (!e) return SQL_INVALID_HANDLE;
  e->ClearDiag();
  switch (attr) {
    case SQL_ATTR_ODBC_VERSION:
      // Decides which date and time codes Reported gives to the application. The value is stored
      // as it comes, and anything other than SQL_OV_ODBC2 is treated there like ODBC 3.
      e->odbcVersion = SQLINTEGER(reinterpret_cast<SQLLEN>(value));
      return SQL_SUCCESS;
    // Accepted without being stored. SQLGetEnvAttr answers these three with fixed values whatever
    // was set here.
    case SQL_ATTR_CONNECTION_POOLING:
    case SQL_ATTR_CP_MATCH:
    case SQL_ATTR_OUTPUT_NTS:
      return SQL_SUCCESS;
    default:
      return e->Error("HY092", 0, "Invalid attribute identifier");
  }
}

// Each supported attribute is an SQLINTEGER, so the one write at the end serves them all. Both
// output pointers may be null, and an unknown attribute leaves them untouched.
SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV env, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER, SQLINTEGER* len) {
  Env* e = AsEnv(env);
  if (!e) return SQL_INVALID_HANDLE;
  e->ClearDiag();
  SQLINTEGER v = 0;
  switch (attr) {
    case SQL_ATTR_ODBC_VERSION:
      v = e->odbcVersion;
      break;
    case SQL_ATTR_OUTPUT_NTS:
      v = SQL_TRUE;
      break;
    case SQL_ATTR_CONNECTION_POOLING:
      v = SQL_CP_OFF;
      break;
    case SQL_ATTR_CP_MATCH:
      v = SQL_CP_STRICT_MATCH;
      break;
    default:
      return e->Error("HY092", 0, "Invalid attribute identifier");
  }
  if (value) *static_cast<SQLINTEGER*>(value) = v;
  if (len) *len = sizeof(SQLINTEGER);
  return SQL_SUCCESS;
}

// Most of the integer options use v, the pointer argument read as a number, while kUlmAttrJoinBase
// uses value as a real pointer to a structure. Which reading holds depends on the attribute alone.
SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC hdbc, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER len) {
  Dbc* d = AsDbc(hdbc);
  if (!d) return SQL_INVALID_HANDLE;
  d->ClearDiag();
  return Guard(d, [&]() -> SQLRETURN {
    SQLULEN v = reinterpret_cast<SQLULEN>(value);
    switch (attr) {
      case SQL_ATTR_AUTOCOMMIT:
        // Every value other than SQL_AUTOCOMMIT_OFF switches autocommit on.
        return SetAutocommit(d, v != SQL_AUTOCOMMIT_OFF);
      case SQL_ATTR_ACCESS_MODE:
        // The access mode counts only if it is set before connecting. On an open connection the
        // call succeeds but readOnly keeps its value, which SQLGetConnectAttr goes on reporting.
        if (!d->engine) d->readOnly = v == SQL_MODE_READ_ONLY;
        return SQL_SUCCESS;
      case SQL_ATTR_LOGIN_TIMEOUT:
        d->loginTimeout = SQLUINTEGER(v);
        return SQL_SUCCESS;
      case SQL_ATTR_TXN_ISOLATION:
        d->txnIsolation = SQLUINTEGER(v);
        return SQL_SUCCESS;
      case kUlmAttrJoinBase: {
        // A null value is the request to end the joins, so it must be handled before the structure
        // is read.
        if (!value) {
          EndJoins(d);
          return SQL_SUCCESS;
        }
        // The structure and the strings it points to belong to the caller and are read only during
        // this call; the names are copied into vectors below. A count of 0 is valid even with a
        // null table list and passes two empty lists to JoinBase.
        const auto* join = static_cast<const UlmJoinBase*>(value);
        if (join->count < 0 || (join->count > 0 && !join->tables))
          return d->Error("HY024", 0, "Invalid list of tables to join");
        // Filled under liveLock and used after its release. What the join needs is taken from the
        // other connection while its handle cannot be freed, and JoinBase then runs without
        // holding up every connection that is being allocated or freed.
        JoinSource other;
        {
          std::lock_guard<std::mutex> live(liveLock);
          // The membership test has to come first, since AsDbc reads the type tag through the
          // pointer and must not do so for an address that is no connection of this driver.
          Dbc* o = liveConnections.count(join->other) ? AsDbc(join->other) : nullptr;
          if (!o || !o->engine) return d->Error("HY024", 0, "The base to join is no open connection of this driver");
          other = JoinSourceOf(o);
        }
        std::vector<std::string> tables, names;
        // Both lists grow in the same step and so stay parallel; a null table entry is skipped in
        // both. A missing or empty name falls back to the table's own: tables A, null, B with
        // names X, Y, null give tables A, B and names X, B.
        for (int i = 0; i < join->count; ++i)
          if (join->tables[i]) {
            tables.emplace_back(join->tables[i]);
            const char* as = join->names ? join->names[i] : nullptr;
            names.emplace_back(as && *as ? as : join->tables[i]);
          }
        if (!d->engine) return d->Error("08003", 0, "Connection not open");
        return JoinBase(d, other, tables, names);
      }
      // Accepted without effect, so that an application setting these as a matter of routine does
      // not fail.
      case SQL_ATTR_CONNECTION_TIMEOUT:
      case SQL_ATTR_QUIET_MODE:
      case SQL_ATTR_PACKET_SIZE:
      case SQL_ATTR_TRACE:
      case SQL_ATTR_TRACEFILE:
      case SQL_ATTR_TRANSLATE_LIB:
      case SQL_ATTR_TRANSLATE_OPTION:
      case SQL_ATTR_ODBC_CURSORS:
      case SQL_ATTR_CURRENT_CATALOG:
      case SQL_ATTR_ASYNC_ENABLE:
      case SQL_ATTR_METADATA_ID:
        return SQL_SUCCESS;
      default:
        // Statement options set on the connection (ODBC 2) apply to nothing here.
        if (attr < 1000) return SQL_SUCCESS;
        return d->Error("HY092", 0, "Invalid attribute identifier " + std::to_string(attr));
    }
  });
}

SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC hdbc, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER bufLen,
                                    SQLINTEGER* len) {
  Dbc* d = AsDbc(hdbc);
  if (!d) return SQL_INVALID_HANDLE;
  d->ClearDiag();
  // Writes a 32-bit attribute and its size, either of which the caller may leave out by passing
  // null.
  auto u32 = [&](SQLUINTEGER v) {
    if (value) *static_cast<SQLUINTEGER*>(value) = v;
    if (len) *len = sizeof(SQLUINTEGER);
    return SQL_SUCCESS;
  };
  switch (attr) {
    case SQL_ATTR_AUTOCOMMIT:
      return u32(d->autocommit ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF);
    case SQL_ATTR_ACCESS_MODE:
      return u32(d->readOnly ? SQL_MODE_READ_ONLY : SQL_MODE_READ_WRITE);
    case SQL_ATTR_LOGIN_TIMEOUT:
      return u32(d->loginTimeout);
    case SQL_ATTR_CONNECTION_TIMEOUT:
      return u32(0);
    case SQL_ATTR_TXN_ISOLATION:
      return u32(d->txnIsolation);
    case SQL_ATTR_CONNECTION_DEAD:
      // Tells only whether an engine is attached. The connection is not probed, so the answer
      // costs nothing.
      return u32(d->engine ? SQL_CD_FALSE : SQL_CD_TRUE);
    case SQL_ATTR_ASYNC_ENABLE:
      return u32(SQL_ASYNC_ENABLE_OFF);
    case SQL_ATTR_PACKET_SIZE:
      return u32(0);
    case SQL_ATTR_QUIET_MODE:
      if (value) *static_cast<SQLPOINTER*>(value) = nullptr;
      return SQL_SUCCESS;
    case SQL_ATTR_CURRENT_CATALOG:
      return PutStringLen(d, d->path, static_cast<SQLCHAR*>(value), bufLen, len);
    case kUlmAttrSchemaStamp:
    case kUlmAttrKeptGeneration:
      // The stamp the connection's kept column lists hold under, or the generation of what it keeps
      // (checked now, so a change made meanwhile by another connection moves both).
      return Guard(d, [&]() -> SQLRETURN {
        if (!CheckKeptStatements(d)) return d->Error("HYC00", 0, "No schema stamp on this engine");
        if (value)
          *static_cast<long long*>(value) = attr == kUlmAttrSchemaStamp ? d->kept.stamp : d->kept.generation;
        if (len) *len = sizeof(long long);
        return SQL_SUCCESS;
      });
    // Like the schema stamp above, this is written as a long long, so the caller's buffer must
    // hold eight bytes and not the four of the standard integer attributes.
    case kUlmAttrDataStamp:
      return Guard(d, [&]() -> SQLRETURN {
        long long stamp = 0;
        if (!d->engine || !d->engine->DataStamp(stamp)) return d->Error("HYC00", 0, "No data stamp on this engine");
        if (value) *static_cast<long long*>(value) = stamp;
        if (len) *len = sizeof(long long);
        return SQL_SUCCESS;
      });
    case kUlmAttrJoinBase:
      // The handle another connection names to join this one's base.
      if (!d->engine) return d->Error("08003", 0, "Connection not open");
      // This is the very address kept in liveConnections, which is why SQLSetConnectAttr can look
      // it up when another connection passes it back in UlmJoinBase.other.
      if (value) *static_cast<SQLPOINTER*>(value) = d;
      if (len) *len = sizeof(SQLPOINTER);
      return SQL_SUCCESS;
    // Gives 1 if a commit would be refused now and 0 if not. A connection that is not open also
    // gives 0 instead of an error, and the engine's reason is not passed on.
    case kUlmAttrCommitRefused:
      return Guard(d, [&]() -> SQLRETURN {
        std::string why;
        const bool refused = d->engine && d->engine->CommitWouldFail(why);
        if (value) *static_cast<long long*>(value) = refused ? 1 : 0;
        if (len) *len = sizeof(long long);
        return SQL_SUCCESS;
      });
    default:
      return d->Error("HY092", 0, "Invalid attribute identifier " + std::to_string(attr));
  }
}

// The window handle and the completion mode are ignored: no dialog is ever shown, so the
// connection string must already hold all that Connect needs.
SQLRETURN SQL_API SQLDriverConnect(SQLHDBC hdbc, SQLHWND, SQLCHAR* in, SQLSMALLINT inLen, SQLCHAR* out,
                                   SQLSMALLINT outMax, SQLSMALLINT* outLen, SQLUSMALLINT) {
  Dbc* d = AsDbc(hdbc);
  if (!d) return SQL_INVALID_HANDLE;
  d->ClearDiag();
  return Guard(d, [&]() -> SQLRETURN {
    SQLRETURN rc = Connect(d, Arg(in, inLen));
    if (!SQL_SUCCEEDED(rc)) return rc;
    if (out || outLen) {
      // The connection is already open at this point, and a problem with copying the completed
      // string does not close it. Such a result replaces the return code; after a plain success
      // the code of Connect stands, so its warnings are not lost.
      SQLRETURN r2 = PutString(d, d->outConnect, out, outMax, outLen);
      if (r2 != SQL_SUCCESS) rc = r2;
    }
    return rc;
  });
}

SQLRETURN SQL_API SQLConnect(SQLHDBC hdbc, SQLCHAR* dsn, SQLSMALLINT dsnLen, SQLCHAR* uid, SQLSMALLINT uidLen,
                             SQLCHAR*, SQLSMALLINT) {
  Dbc* d = AsDbc(hdbc);
  if (!d) return SQL_INVALID_HANDLE;
  d->ClearDiag();
  // The user name reaches a server's data source (a database file has no users); the password is
  // never taken: the server's client library reads it from the user's password file.
  return Guard(d, [&]() -> SQLRETURN {
    // A closing brace in either value is refused below because it would end the braces early and
    // let the rest be read as further attributes.
    std::string name = Arg(dsn, dsnLen), user = uid ? Arg(uid, uidLen) : std::string();
    // Each value stays one attribute: braces keep a ';' inside it.
    if (name.find('}') != std::string::npos || user.find('}') != std::string::npos)
      return d->Error("IM002", 0, "Invalid data source or user name");
    // With the data source Sales and the user reader this builds DSN={Sales};UID={reader}. Without
    // a user name the UID attribute is left out altogether rather than passed empty.
    return Connect(d, "DSN={" + name + "}" + (user.empty() ? std::string() : ";UID={" + user + "}"));
  });
}

// Ends the connection but keeps the handle, which the application still has to release with
// SQLFreeHandle.
SQLRETURN SQL_API SQLDisconnect(SQLHDBC hdbc) {
  Dbc* d = AsDbc(hdbc);
  if (!d) return SQL_INVALID_HANDLE;
  d->ClearDiag();
  return Guard(d, [&]() -> SQLRETURN {
    Disconnect(d);
    return SQL_SUCCESS;
  });
}

SQLRETURN SQL_API SQLGetInfo(SQLHDBC hdbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufLen,
                             SQLSMALLINT* len) {
  Dbc* d = AsDbc(hdbc);
  if (!d) return SQL_INVALID_HANDLE;
  d->ClearDiag();
  return Guard(d, [&]() -> SQLRETURN { return GetInfo(d, type, value, bufLen, len); });
}

// Any completion code other than SQL_COMMIT means a rollback. With an environment handle the
// request goes to each of its connections in turn; there is no common transaction, so some may
// commit while others fail.
SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion) {
  bool commit = completion == SQL_COMMIT;
  if (type == SQL_HANDLE_ENV) {
    Env* e = AsEnv(handle);
    if (!e) return SQL_INVALID_HANDLE;
    e->ClearDiag();
    SQLRETURN result = SQL_SUCCESS;
    // Held for the whole loop so that no connection can be added to or removed from the list while
    // it is being walked.
    std::lock_guard<std::mutex> g(e->lock);
    for (Dbc* d : e->connections) {
      d->ClearDiag();
      // A failure does not stop the loop, so the remaining connections still get their commit or
      // rollback. The failed connection's records are copied to the environment because the
      // application reads diagnostics from the handle it passed in.
      if (EndTransaction(d, commit) != SQL_SUCCESS) {
        for (const auto& r : d->diag) e->diag.push_back(r);
        result = SQL_ERROR;
      }
    }
    return result;
  }
  Dbc* d = AsDbc(handle);
  if (!d) return SQL_INVALID_HANDLE;
  d->ClearDiag();
  return Guard(d, [&]() -> SQLRETURN { return EndTransaction(d, commit); });
}

// Depending on the attribute, value is either a number, read through v, or an address to keep.
// Kept addresses are not checked or read here; they are the application's memory and must stay
// valid for as long as later fetches or executions may use them.
SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT hstmt, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  SQLULEN v = reinterpret_cast<SQLULEN>(value);
  switch (attr) {
    case SQL_ATTR_CURSOR_TYPE:
      // The cursor types the driver does not offer are replaced by a static cursor. Diagnostic
      // 01S02 tells the application about the change, and SQLGetStmtAttr then reports the static
      // type.
      if (v == SQL_CURSOR_KEYSET_DRIVEN || v == SQL_CURSOR_DYNAMIC) {
        s->cursorType = SQL_CURSOR_STATIC;
        return s->Info("01S02", "Option value changed: the cursor is static");
      }
      s->cursorType = v;
      return SQL_SUCCESS;
    case SQL_ATTR_CURSOR_SCROLLABLE:
      // Scrollability has no field of its own. It is expressed through cursorType, so of this
      // attribute and SQL_ATTR_CURSOR_TYPE the one set last wins.
      s->cursorType = v == SQL_SCROLLABLE ? SQL_CURSOR_STATIC : SQL_CURSOR_FORWARD_ONLY;
      return SQL_SUCCESS;
    case SQL_ATTR_CONCURRENCY:
      s->concurrency = v;
      return SQL_SUCCESS;
    // The rowset size for SQLFetch and SQLFetchScroll. SQL_ROWSET_SIZE below is a separate value
    // used by SQLExtendedFetch alone, and setting one leaves the other as it was. Zero is refused
    // for both, as a fetch has to cover at least one row.
    case SQL_ATTR_ROW_ARRAY_SIZE:
      if (v == 0) return s->Error("HY024", 0, "Invalid attribute value: the row array size is 0");
      s->rowArraySize = v;
      return SQL_SUCCESS;
    case SQL_ROWSET_SIZE:
      if (v == 0) return s->Error("HY024", 0, "Invalid attribute value: the rowset size is 0");
      s->rowsetSize = v;
      return SQL_SUCCESS;
    case SQL_ATTR_ROW_BIND_TYPE:
      s->bindType = v;
      return SQL_SUCCESS;
    case SQL_ATTR_ROWS_FETCHED_PTR:
      s->rowsFetchedPtr = static_cast<SQLULEN*>(value);
      return SQL_SUCCESS;
    case SQL_ATTR_ROW_STATUS_PTR:
      s->rowStatusPtr = static_cast<SQLUSMALLINT*>(value);
      return SQL_SUCCESS;
    case SQL_ATTR_ROW_BIND_OFFSET_PTR:
      s->bindOffsetPtr = static_cast<SQLLEN*>(value);
      return SQL_SUCCESS;
    case SQL_ATTR_MAX_ROWS:
      s->maxRows = v;
      return SQL_SUCCESS;
    case SQL_ATTR_QUERY_TIMEOUT:
      s->queryTimeout = v;
      return SQL_SUCCESS;
    case SQL_ATTR_PARAMSET_SIZE:
      // Unlike the row array size, a zero here is not an error but is taken as a single set of
      // parameters.
      s->paramsetSize = v ? v : 1;
      return SQL_SUCCESS;
    case SQL_ATTR_PARAMS_PROCESSED_PTR:
      s->paramsProcessedPtr = static_cast<SQLULEN*>(value);
      return SQL_SUCCESS;
    case SQL_ATTR_PARAM_STATUS_PTR:
      s->paramStatusPtr = static_cast<SQLUSMALLINT*>(value);
      return SQL_SUCCESS;
    case SQL_ATTR_USE_BOOKMARKS:
      // Switching bookmarks off is accepted because that is already the state; anything else is
      // refused. SQLBindCol refuses column 0 for the same reason.
      if (v != SQL_UB_OFF) return s->Error("HYC00", 0, "Bookmarks are not supported");
      return SQL_SUCCESS;
    case SQL_ATTR_NOSCAN:
      s->noscan = v;
      return SQL_SUCCESS;
    case SQL_ATTR_RETRIEVE_DATA:
      s->retrieveData = v;
      return SQL_SUCCESS;
    case SQL_ATTR_CURSOR_SENSITIVITY:
    case SQL_ATTR_ASYNC_ENABLE:
    case SQL_ATTR_MAX_LENGTH:
    case SQL_ATTR_SIMULATE_CURSOR:
    case SQL_ATTR_METADATA_ID:
    case SQL_ATTR_ENABLE_AUTO_IPD:
    case SQL_ATTR_PARAM_BIND_TYPE:
    case SQL_ATTR_PARAM_BIND_OFFSET_PTR:
    case SQL_ATTR_KEYSET_SIZE:
      return SQL_SUCCESS;
    default:
      return s->Error("HY092", 0, "Invalid attribute identifier " + std::to_string(attr));
  }
}

SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT hstmt, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER,
                                 SQLINTEGER* len) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  // Statement attributes are SQLULEN, which is eight bytes on 64-bit platforms, where the
  // connection attributes above are four. The caller's buffer must match.
  auto ulen = [&](SQLULEN v) {
    if (value) *static_cast<SQLULEN*>(value) = v;
    if (len) *len = sizeof(SQLULEN);
    return SQL_SUCCESS;
  };
  auto ptr = [&](void* p) {
    if (value) *static_cast<SQLPOINTER*>(value) = p;
    if (len) *len = sizeof(SQLPOINTER);
    return SQL_SUCCESS;
  };
  switch (attr) {
    case SQL_ATTR_CURSOR_TYPE:
      return ulen(s->cursorType);
    case kUlmAttrColumnsStamp:
      if (value) *static_cast<long long*>(value) = s->colsStamp;
      if (len) *len = SQLINTEGER(sizeof(long long));
      return SQL_SUCCESS;
    case SQL_ATTR_CURSOR_SCROLLABLE:
      // Derived from cursorType: everything except forward-only counts as scrollable.
      return ulen(s->cursorType == SQL_CURSOR_FORWARD_ONLY ? SQL_NONSCROLLABLE : SQL_SCROLLABLE);
    case SQL_ATTR_CURSOR_SENSITIVITY:
      return ulen(SQL_INSENSITIVE);
    case SQL_ATTR_CONCURRENCY:
      return ulen(s->concurrency);
    case SQL_ATTR_ROW_ARRAY_SIZE:
      return ulen(s->rowArraySize);
    case SQL_ROWSET_SIZE:
      return ulen(s->rowsetSize);
    case SQL_ATTR_ROW_BIND_TYPE:
      return ulen(s->bindType);
    case SQL_ATTR_ROWS_FETCHED_PTR:
      return ptr(s->rowsFetchedPtr);
    case SQL_ATTR_ROW_STATUS_PTR:
      return ptr(s->rowStatusPtr);
    case SQL_ATTR_ROW_BIND_OFFSET_PTR:
      return ptr(s->bindOffsetPtr);
    case SQL_ATTR_MAX_ROWS:
      return ulen(s->maxRows);
    case SQL_ATTR_QUERY_TIMEOUT:
      return ulen(s->queryTimeout);
    case SQL_ATTR_PARAMSET_SIZE:
      return ulen(s->paramsetSize);
    case SQL_ATTR_PARAMS_PROCESSED_PTR:
      return ptr(s->paramsProcessedPtr);
    case SQL_ATTR_PARAM_STATUS_PTR:
      return ptr(s->paramStatusPtr);
    case SQL_ATTR_USE_BOOKMARKS:
      return ulen(SQL_UB_OFF);
    case SQL_ATTR_NOSCAN:
      return ulen(s->noscan);
    case SQL_ATTR_RETRIEVE_DATA:
      return ulen(s->retrieveData);
    case SQL_ATTR_ASYNC_ENABLE:
      return ulen(SQL_ASYNC_ENABLE_OFF);
    case SQL_ATTR_MAX_LENGTH:
      return ulen(0);
    case SQL_ATTR_KEYSET_SIZE:
      return ulen(0);
    case SQL_ATTR_ROW_NUMBER:
      // For cached rows the position is computed. rowsetStart counts from 0 and is negative when
      // there is no current rowset, so with rowNumberBase 100 a rowsetStart of 4 gives row 105,
      // and -1 gives 100. Without a cache the running rowNumber is reported.
      return ulen(s->cached ? SQLULEN(s->rowNumberBase + (s->rowsetStart >= 0 ? s->rowsetStart + 1 : 0))
                            : SQLULEN(s->rowNumber));
    // The driver keeps no descriptors of its own; the driver manager provides them.
    case SQL_ATTR_APP_ROW_DESC:
    case SQL_ATTR_APP_PARAM_DESC:
    case SQL_ATTR_IMP_ROW_DESC:
    case SQL_ATTR_IMP_PARAM_DESC:
      return s->Error("HYC00", 0, "Descriptors are not supported");
    default:
      return s->Error("HY092", 0, "Invalid attribute identifier " + std::to_string(attr));
  }
}

SQLRETURN SQL_API SQLPrepare(SQLHSTMT hstmt, SQLCHAR* text, SQLINTEGER len) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return Guard(s, [&]() -> SQLRETURN { return Prepare(s, FromOdbcString(text, len)); });
}

SQLRETURN SQL_API SQLExecute(SQLHSTMT hstmt) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return Guard(s, [&]() -> SQLRETURN {
    // Reset before each run, so that SQL_ATTR_ROW_NUMBER does not show a position from the
    // previous result. SQLExecDirect does the same once its text has been prepared.
    s->rowNumber = 0;
    return Execute(s);
  });
}

SQLRETURN SQL_API SQLExecDirect(SQLHSTMT hstmt, SQLCHAR* text, SQLINTEGER len) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return Guard(s, [&]() -> SQLRETURN {
    SQLRETURN rc = Prepare(s, FromOdbcString(text, len));
    if (!SQL_SUCCEEDED(rc)) return rc;
    s->rowNumber = 0;
    SQLRETURN rc2 = Execute(s);
    // A plain success of Execute gives way to the code of Prepare, so a success with info from
    // preparing still reaches the application. Anything else, such as SQL_NEED_DATA or an error,
    // is returned as it is.
    return rc2 == SQL_SUCCESS ? rc : rc2;
  });
}

// Shows the SQL that the given text is translated into, without running it. No open connection is
// needed, since only the translator is used.
SQLRETURN SQL_API SQLNativeSql(SQLHDBC hdbc, SQLCHAR* in, SQLINTEGER inLen, SQLCHAR* out, SQLINTEGER outMax,
                               SQLINTEGER* outLen) {
  Dbc* d = AsDbc(hdbc);
  if (!d) return SQL_INVALID_HANDLE;
  d->ClearDiag();
  return Guard(d, [&]() -> SQLRETURN {
    std::string sql = FromOdbcString(in, inLen);
    ulmjet::Translated tr;
    std::string error;
    if (!ulmjet::Translate(sql, {}, tr, error)) return d->Error("37000", -3500, "Syntax error: " + error);
    std::string text;
    // Only a plain statement has translated text to show. One statement may become several, which
    // are joined with a semicolon and a line break, so A and B come out as A; and B on two lines.
    // For the other kinds the original text is returned.
    if (tr.kind == ulmjet::Translated::Plain) {
      for (size_t i = 0; i < tr.statements.size(); ++i) text += (i ? ";\n" : "") + tr.statements[i];
    } else {
      text = sql;
    }
    return PutStringLen(d, text, out, outMax, outLen);
  });
}

SQLRETURN SQL_API SQLNumParams(SQLHSTMT hstmt, SQLSMALLINT* count) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  // The number of parameters is known only once the text has been prepared, so asking earlier is a
  // sequence error and not a count of 0.
  if (!s->prepared) return s->Error("HY010", 0, "Function sequence error: no statement prepared");
  if (count) *count = SQLSMALLINT(s->paramsNeeded);
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDescribeParam(SQLHSTMT hstmt, SQLUSMALLINT num, SQLSMALLINT* type, SQLULEN* size,
                                   SQLSMALLINT* digits, SQLSMALLINT* nullable) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  if (!s->prepared) return s->Error("HY010", 0, "Function sequence error: no statement prepared");
  if (num < 1 || num > s->paramsNeeded) return s->Error("07009", 0, "Invalid descriptor index");
  // The answer for a parameter whose type is not known: text of up to 255 characters. It stands
  // unless the statement calls a stored query that declares the type.
  TypeDesc t{SQL_VARCHAR, 255, 0, "VARCHAR", false};
  if (s->tr.kind == ulmjet::Translated::Call) {
    StoredQuery q;
    // Parameters count from 1 and the declared types from 0, so parameter 2 takes paramTypes[1].
    // If the query is not found or declares fewer types, the VARCHAR default remains.
    if (FindStoredQuery(s->dbc, s->tr.procName, q) && num <= q.paramTypes.size())
      t = DescribeDeclaredType(q.paramTypes[num - 1]);
  }
  if (type) *type = Reported(s, t.sqlType);
  if (size) *size = t.size;
  if (digits) *digits = t.digits;
  if (nullable) *nullable = SQL_NULLABLE;
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLBindParameter(SQLHSTMT hstmt, SQLUSMALLINT num, SQLSMALLINT ioType, SQLSMALLINT cType,
                                   SQLSMALLINT sqlType, SQLULEN colSize, SQLSMALLINT digits, SQLPOINTER value,
                                   SQLLEN bufLen, SQLLEN* ind) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return Guard(s, [&]() -> SQLRETURN {
    if (num < 1) return s->Error("07009", 0, "Invalid descriptor index");
    if (ioType != SQL_PARAM_INPUT) return s->Error("HYC00", 0, "Only input parameters are supported");
    // Parameters may be bound in any order. Binding number 3 first makes room for three, leaving 1
    // and 2 as default entries; the bound flag marks those the application has really set. The
    // list grows here but is never cut, which is left to SQL_RESET_PARAMS.
    if (s->params.size() < num) s->params.resize(num);
    ParamBinding& p = s->params[num - 1];
    p.bound = true;
    p.ioType = ioType;
    p.cType = cType;
    p.sqlType = sqlType;
    p.valueType = ParamValueType(cType, sqlType);
    p.columnSize = colSize;
    p.digits = digits;
    // Only the addresses are kept. ODBC reads bound parameters at execution, so the buffer and the
    // indicator must still be valid then, and a changed content takes effect without binding
    // again.
    p.value = value;
    p.bufferLength = bufLen;
    p.indicator = ind;
    return SQL_SUCCESS;
  });
}

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT hstmt, SQLSMALLINT* count) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  if (count) *count = SQLSMALLINT(s->hasResult || s->prepared ? s->cols.size() : 0);
  // A statement that is prepared but has no main statement and no open result reports 0 columns,
  // whatever cols holds. Once a result is open, the size of cols stands.
  if (!s->hasResult && s->prepared && !s->main) {
    if (count) *count = 0;
  }
  return SQL_SUCCESS;
}

// Columns count from 1. Number 0 would be the bookmark column, which the driver does not have, so
// it is refused like a number past the end.
SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT hstmt, SQLUSMALLINT col, SQLCHAR* name, SQLSMALLINT bufLen,
                                 SQLSMALLINT* nameLen, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                                 SQLSMALLINT* nullable) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  if (col < 1 || col > s->cols.size())
    return s->Error("07009", 0, "Invalid descriptor index " + std::to_string(col));
  const ColumnInfo& c = s->cols[col - 1];
  if (type) *type = Reported(s, c.sqlType);
  if (size) *size = c.size;
  if (digits) *digits = c.digits;
  if (nullable) *nullable = c.nullable;
  // The name comes last so that the outcome of copying it becomes the outcome of the call. By then
  // the other outputs are filled, so they can be used even if the name did not fit.
  return PutString(s, c.name, name, bufLen, nameLen);
}

SQLRETURN SQL_API SQLColAttribute(SQLHSTMT hstmt, SQLUSMALLINT col, SQLUSMALLINT field, SQLPOINTER charAttr,
                                  SQLSMALLINT bufLen, SQLSMALLINT* strLen, SQLLEN* numAttr) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  // Answered before the column number is checked, because the count does not concern a single
  // column and must also work on a statement that has none.
  if (field == SQL_DESC_COUNT || field == SQL_COLUMN_COUNT) {
    if (numAttr) *numAttr = SQLLEN(s->cols.size());
    return SQL_SUCCESS;
  }
  if (col < 1 || col > s->cols.size())
    return s->Error("07009", 0, "Invalid descriptor index " + std::to_string(col));
  const ColumnInfo& c = s->cols[col - 1];
  auto num = [&](SQLLEN v) {
    if (numAttr) *numAttr = v;
    return SQL_SUCCESS;
  };
  auto str = [&](const std::string& v) {
    return PutString(s, v, static_cast<SQLCHAR*>(charAttr), bufLen, strLen);
  };
  // These flags test the stored ODBC 3 code and not the one from Reported, so they hold for ODBC 2
  // applications as well.
  bool isChar = c.sqlType == SQL_VARCHAR || c.sqlType == SQL_LONGVARCHAR || c.sqlType == SQL_CHAR;
  bool isDate = c.sqlType == SQL_TYPE_TIMESTAMP;
  switch (field) {
    case SQL_DESC_NAME:
    case SQL_DESC_LABEL:
    case SQL_COLUMN_NAME:
      return str(c.name);
    case SQL_DESC_BASE_COLUMN_NAME:
      // A column without a base column reports its result name instead, so the application gets a
      // usable name either way.
      return str(c.baseColumn.empty() ? c.name : c.baseColumn);
    case SQL_DESC_TABLE_NAME:
    case SQL_DESC_BASE_TABLE_NAME:
      return str(c.table);
    case SQL_DESC_SCHEMA_NAME:
      return str("");
    case SQL_DESC_CATALOG_NAME:
      return str("");
    case SQL_DESC_TYPE_NAME:
      return str(c.typeName);
    case SQL_DESC_LITERAL_PREFIX:
    case SQL_DESC_LITERAL_SUFFIX:
      // The quoting a literal of this type needs in SQL text: 'abc' for text, #...# for dates, and
      // nothing for numbers.
      return str(isChar ? "'" : isDate ? "#" : "");
    case SQL_DESC_LOCAL_TYPE_NAME:
      return str(c.typeName);
    case SQL_DESC_CONCISE_TYPE:
      return num(Reported(s, c.sqlType));
    case SQL_DESC_TYPE:
      // The verbose type groups all date and time types under SQL_DATETIME; the exact one is given
      // by SQL_DESC_CONCISE_TYPE above. For other columns both are the same code.
      return num(isDate ? SQL_DATETIME : c.sqlType);
    case SQL_DESC_LENGTH:
    case SQL_COLUMN_PRECISION:
    case SQL_DESC_PRECISION:
      // Of the three fields that share this case only SQL_DESC_PRECISION treats dates differently
      // and gives 0. The length and the older SQL_COLUMN_PRECISION give the column size.
      if (field == SQL_DESC_PRECISION && isDate) return num(0);
      return num(SQLLEN(c.size));
    case SQL_COLUMN_LENGTH:
    case SQL_DESC_OCTET_LENGTH:
      return num(OctetLength(c));
    case SQL_COLUMN_SCALE:
    case SQL_DESC_SCALE:
      return num(c.digits);
    case SQL_DESC_DISPLAY_SIZE:
      return num(DisplaySize(c));
    case SQL_DESC_NULLABLE:
    case SQL_COLUMN_NULLABLE:
      return num(c.nullable);
    case SQL_DESC_UNSIGNED:
      // ODBC wants SQL_TRUE for types that are not numeric, so text and dates count as unsigned
      // along with the types that hold no negative values.
      return num(isChar || isDate || c.sqlType == SQL_TINYINT || c.sqlType == SQL_BIT ? SQL_TRUE : SQL_FALSE);
    case SQL_DESC_AUTO_UNIQUE_VALUE:
      return num(c.autoIncrement ? SQL_TRUE : SQL_FALSE);
    case SQL_DESC_UPDATABLE:
      // A column that comes from no table, such as a computed one, cannot be written. For the
      // others the driver does not decide and says unknown.
      return num(c.table.empty() ? SQL_ATTR_READONLY : SQL_ATTR_READWRITE_UNKNOWN);
    case SQL_DESC_CASE_SENSITIVE:
      return num(SQL_FALSE);
    case SQL_DESC_SEARCHABLE:
      // The long types can be searched only with LIKE, which is the meaning of SQL_PRED_CHAR; all
      // others work with every comparison.
      return num(c.sqlType == SQL_LONGVARCHAR || c.sqlType == SQL_LONGVARBINARY ? SQL_PRED_CHAR
                                                                                : SQL_PRED_SEARCHABLE);
    case SQL_DESC_FIXED_PREC_SCALE:
      return num(c.typeName == "CURRENCY" ? SQL_TRUE : SQL_FALSE);
    case SQL_DESC_NUM_PREC_RADIX:
      return num(isChar || isDate ? 0 : 10);
    case SQL_DESC_UNNAMED:
      return num(c.name.empty() ? SQL_UNNAMED : SQL_NAMED);
    default:
      return s->Error("HY091", 0, "Invalid descriptor field identifier " + std::to_string(field));
  }
}

SQLRETURN SQL_API SQLBindCol(SQLHSTMT hstmt, SQLUSMALLINT col, SQLSMALLINT cType, SQLPOINTER target,
                             SQLLEN bufLen, SQLLEN* ind) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return Guard(s, [&]() -> SQLRETURN {
    if (col == 0) return s->Error("07009", 0, "Invalid descriptor index: bookmarks are not supported");
    // The number is not compared with the columns of the result, so an application may bind before
    // it executes. The list grows to the highest number bound, and binding a column again
    // overwrites its entry.
    if (s->bindings.size() < col) s->bindings.resize(col);
    ColBinding& b = s->bindings[col - 1];
    b.cType = cType;
    // Only the address is stored, and later fetches write through it. The target must therefore
    // stay valid until the column is bound anew or SQL_UNBIND clears the list.
    b.target = target;
    b.bufferLength = bufLen;
    b.indicator = ind;
    return SQL_SUCCESS;
  });
}

SQLRETURN SQL_API SQLFetch(SQLHSTMT hstmt) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return Guard(s, [&]() -> SQLRETURN { return DoFetch(s, SQL_FETCH_NEXT, 0); });
}

SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT hstmt, SQLSMALLINT orientation, SQLLEN offset) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return Guard(s, [&]() -> SQLRETURN { return DoFetch(s, orientation, offset); });
}

SQLRETURN SQL_API SQLExtendedFetch(SQLHSTMT hstmt, SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* count,
                                   SQLUSMALLINT* status) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return Guard(s, [&]() -> SQLRETURN {
    // Takes the size set by SQL_ROWSET_SIZE and the caller's own count and status pointers. The
    // pointers stored as statement attributes are not passed on, in contrast to DoFetch.
    return Fetch(s, SQLSMALLINT(orientation), offset, s->rowsetSize, count, status);
  });
}

SQLRETURN SQL_API SQLGetData(SQLHSTMT hstmt, SQLUSMALLINT col, SQLSMALLINT cType, SQLPOINTER target,
                             SQLLEN bufLen, SQLLEN* ind) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return Guard(s, [&]() -> SQLRETURN { return GetData(s, col, cType, target, bufLen, ind); });
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT hstmt, SQLLEN* count) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  if (count) *count = SQLLEN(s->rowCount);
  return SQL_SUCCESS;
}

// A statement has one result at most, so there is never a next one. The call still closes the
// current cursor, and rows not yet fetched are lost.
SQLRETURN SQL_API SQLMoreResults(SQLHSTMT hstmt) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  CloseCursor(s);
  return SQL_NO_DATA;
}

SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT hstmt) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  // This check is the difference from SQLFreeStmt with SQL_CLOSE, which succeeds even if no cursor
  // is open.
  if (!s->hasResult) return s->Error("24000", 0, "Invalid cursor state: no cursor open");
  CloseCursor(s);
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT hstmt, SQLUSMALLINT option) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  switch (option) {
    case SQL_CLOSE:
      CloseCursor(s);
      return SQL_SUCCESS;
    case SQL_UNBIND:
      s->bindings.clear();
      return SQL_SUCCESS;
    case SQL_RESET_PARAMS:
      s->params.clear();
      return SQL_SUCCESS;
    case SQL_DROP:
      // The statement is deleted by this call, so s must not be touched afterwards, not even to
      // record a return code.
      return SQLFreeHandle(SQL_HANDLE_STMT, hstmt);
    default:
      return s->Error("HY092", 0, "Invalid option");
  }
}

SQLRETURN SQL_API SQLCancel(SQLHSTMT hstmt) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  CancelNeedData(s);
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetCursorName(SQLHSTMT hstmt, SQLCHAR* name, SQLSMALLINT bufLen, SQLSMALLINT* len) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  char buf[40];
  // The name is built from the address of the statement, which makes it differ between all
  // statements that exist at the same time.
  std::snprintf(buf, sizeof buf, "SQL_CUR%p", static_cast<void*>(s));
  return PutString(s, buf, name, bufLen, len);
}

SQLRETURN SQL_API SQLSetCursorName(SQLHSTMT hstmt, SQLCHAR*, SQLSMALLINT) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return SQL_SUCCESS;
}

// Part of the exchange that follows SQL_NEED_DATA from an execution: this call names the parameter
// that wants data, SQLPutData delivers it in one or more pieces, and the next call here moves on.
SQLRETURN SQL_API SQLParamData(SQLHSTMT hstmt, SQLPOINTER* token) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return Guard(s, [&]() -> SQLRETURN { return ParamData(s, token); });
}

SQLRETURN SQL_API SQLPutData(SQLHSTMT hstmt, SQLPOINTER data, SQLLEN length) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return Guard(s, [&]() -> SQLRETURN { return PutData(s, data, length); });
}

// Reads records without clearing them, unlike the other entry points, since the application
// usually calls it in a loop. The handle must be of exactly the given type.
SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT rec, SQLCHAR* state,
                                SQLINTEGER* native, SQLCHAR* msg, SQLSMALLINT bufLen, SQLSMALLINT* msgLen) {
  auto* h = static_cast<Handle*>(handle);
  if (!h || h->type != type) return SQL_INVALID_HANDLE;
  if (rec < 1) return SQL_ERROR;
  // Records count from 1. Asking past the last one gives SQL_NO_DATA, which ends the application's
  // loop and is not an error.
  if (size_t(rec) > h->diag.size()) return SQL_NO_DATA;
  const DiagRecord& r = h->diag[size_t(rec) - 1];
  if (state) {
    // An SQLSTATE is always five characters, so the caller's buffer needs six bytes with the
    // terminator, and every record must hold a state of at least that length.
    std::memcpy(state, r.state.c_str(), 5);
    state[5] = 0;
  }
  if (native) *native = r.native;
  // Null is passed instead of the handle, so that a message too long for the buffer does not add a
  // new record to the list being read.
  return PutString(nullptr, r.message, msg, bufLen, msgLen);
}

SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT rec, SQLSMALLINT field,
                                  SQLPOINTER info, SQLSMALLINT bufLen, SQLSMALLINT* len) {
  auto* h = static_cast<Handle*>(handle);
  if (!h || h->type != type) return SQL_INVALID_HANDLE;
  auto str = [&](const std::string& v) {
    return PutString(nullptr, v, static_cast<SQLCHAR*>(info), bufLen, len);
  };
  // Header fields.
  switch (field) {
    // The header fields describe the whole call. They are answered before rec is looked at, so rec
    // may be 0 for them.
    case SQL_DIAG_NUMBER:
      if (info) *static_cast<SQLINTEGER*>(info) = SQLINTEGER(h->diag.size());
      return SQL_SUCCESS;
    case SQL_DIAG_RETURNCODE:
      if (info) *static_cast<SQLRETURN*>(info) = h->lastReturn;
      return SQL_SUCCESS;
    case SQL_DIAG_ROW_COUNT:
    case SQL_DIAG_CURSOR_ROW_COUNT:
      // Only statements have a row count. The check also makes the cast below valid, as the
      // handle's tag has already been matched with type.
      if (type != SQL_HANDLE_STMT) return SQL_ERROR;
      if (info) *static_cast<SQLLEN*>(info) = SQLLEN(static_cast<Stmt*>(h)->rowCount);
      return SQL_SUCCESS;
    case SQL_DIAG_DYNAMIC_FUNCTION:
      return str("");
    case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
      if (info) *static_cast<SQLINTEGER*>(info) = SQL_DIAG_UNKNOWN_STATEMENT;
      return SQL_SUCCESS;
    default:
      break;
  }
  if (rec < 1) return SQL_ERROR;
  if (size_t(rec) > h->diag.size()) return SQL_NO_DATA;
  const DiagRecord& r = h->diag[size_t(rec) - 1];
  switch (field) {
    case SQL_DIAG_SQLSTATE:
      return str(r.state);
    case SQL_DIAG_NATIVE:
      if (info) *static_cast<SQLINTEGER*>(info) = r.native;
      return SQL_SUCCESS;
    case SQL_DIAG_MESSAGE_TEXT:
      return str(r.message);
    case SQL_DIAG_CLASS_ORIGIN:
    case SQL_DIAG_SUBCLASS_ORIGIN:
      // States that begin with IM are defined by ODBC itself, the others by the SQL standard:
      // IM002 gives ODBC 3.0 and HY092 gives ISO 9075.
      return str(r.state.rfind("IM", 0) == 0 ? "ODBC 3.0" : "ISO 9075");
    case SQL_DIAG_CONNECTION_NAME:
      return str("");
    case SQL_DIAG_SERVER_NAME:
      return str("ACCESS");
    case SQL_DIAG_COLUMN_NUMBER:
      if (info) *static_cast<SQLINTEGER*>(info) = SQL_COLUMN_NUMBER_UNKNOWN;
      return SQL_SUCCESS;
    case SQL_DIAG_ROW_NUMBER:
      if (info) *static_cast<SQLLEN*>(info) = SQL_ROW_NUMBER_UNKNOWN;
      return SQL_SUCCESS;
    default:
      return SQL_ERROR;
  }
}

SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT hstmt, SQLSMALLINT type) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return Guard(s, [&]() -> SQLRETURN { return TypeInfo(s, type); });
}

SQLRETURN SQL_API SQLTables(SQLHSTMT hstmt, SQLCHAR* cat, SQLSMALLINT catLen, SQLCHAR* schema,
                            SQLSMALLINT schemaLen, SQLCHAR* name, SQLSMALLINT nameLen, SQLCHAR* types,
                            SQLSMALLINT typesLen) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return CatalogGuard(s, [&]() -> SQLRETURN {
    // Whether the name and the types were null is passed separately, because the converted strings
    // no longer show it, and in ODBC a missing argument differs from an empty one. SQLColumns,
    // SQLProcedures and SQLProcedureColumns do the same for their patterns.
    return Tables(s, Arg(cat, catLen), Arg(schema, schemaLen), Arg(name, nameLen), Arg(types, typesLen),
                  name != nullptr, types != nullptr);
  });
}

// The catalogue and schema arguments are unnamed and ignored here and in the catalogue functions
// that follow; only SQLTables passes them on.
SQLRETURN SQL_API SQLColumns(SQLHSTMT hstmt, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR* table,
                             SQLSMALLINT tableLen, SQLCHAR* column, SQLSMALLINT columnLen) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return CatalogGuard(s, [&]() -> SQLRETURN {
    return Columns(s, Arg(table, tableLen), Arg(column, columnLen), column != nullptr);
  });
}

SQLRETURN SQL_API SQLStatistics(SQLHSTMT hstmt, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR* table,
                                SQLSMALLINT tableLen, SQLUSMALLINT unique, SQLUSMALLINT) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  // Any value other than SQL_INDEX_UNIQUE asks for all indexes. The last argument, which chooses
  // between quick and exact figures, has no influence.
  return CatalogGuard(
      s, [&]() -> SQLRETURN { return Statistics(s, Arg(table, tableLen), unique == SQL_INDEX_UNIQUE); });
}

SQLRETURN SQL_API SQLPrimaryKeys(SQLHSTMT hstmt, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR* table,
                                 SQLSMALLINT tableLen) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return CatalogGuard(s, [&]() -> SQLRETURN { return PrimaryKeys(s, Arg(table, tableLen)); });
}

SQLRETURN SQL_API SQLForeignKeys(SQLHSTMT hstmt, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                 SQLCHAR* pkTable, SQLSMALLINT pkLen, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                 SQLSMALLINT, SQLCHAR* fkTable, SQLSMALLINT fkLen) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  // Either table may be left out by the application: the first names the table whose primary key
  // is referred to, the second the table that holds the foreign key. Both are passed on, so
  // ForeignKeys decides by which of them it searches.
  return CatalogGuard(s, [&]() -> SQLRETURN { return ForeignKeys(s, Arg(pkTable, pkLen), Arg(fkTable, fkLen)); });
}

SQLRETURN SQL_API SQLProcedures(SQLHSTMT hstmt, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR* name,
                                SQLSMALLINT nameLen) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return CatalogGuard(s, [&]() -> SQLRETURN { return Procedures(s, Arg(name, nameLen), name != nullptr); });
}

SQLRETURN SQL_API SQLProcedureColumns(SQLHSTMT hstmt, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                      SQLCHAR* proc, SQLSMALLINT procLen, SQLCHAR* column,
                                      SQLSMALLINT columnLen) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return CatalogGuard(s, [&]() -> SQLRETURN {
    return ProcedureColumns(s, Arg(proc, procLen), Arg(column, columnLen), column != nullptr);
  });
}

SQLRETURN SQL_API SQLSpecialColumns(SQLHSTMT hstmt, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                    SQLSMALLINT, SQLCHAR* table, SQLSMALLINT tableLen, SQLUSMALLINT,
                                    SQLUSMALLINT) {
  Stmt* s = AsStmt(hstmt);
  if (!s) return SQL_INVALID_HANDLE;
  s->ClearDiag();
  return CatalogGuard(s, [&]() -> SQLRETURN { return SpecialColumns(s, Arg(table, tableLen)); });
}

}  // extern "C"

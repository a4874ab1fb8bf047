/*
 * Connects to databases through one socket folder and turns SQL into plain text results. A kept
 * session is looked up under a mutex, checked, and replaced through the same opening routine that
 * serves one-off sessions. Running statements is separate from both and works on whatever session
 * it is handed.
 */
#include "PgSessions.h"

#include <libpq-fe.h>

#include <map>
#include <mutex>

#include "TempPostgres.h"

namespace ulm::testing {

namespace {

// The kept sessions by socket folder and database. They serve until the process ends (the
// destructors of other statics drop databases through them), which closes them.
struct KeptSessions {
  std::mutex lock;
  std::map<std::string, PGconn*> sessions;
};

// Allocated once and never deleted, so no static destructor can run after the map has gone.
KeptSessions& Kept() {
  static KeptSessions* kept = new KeptSessions;
  return *kept;
}

}  // namespace

PGconn* OpenPgSession(const std::string& database, std::string& error) {
  const std::string socket = TempPostgresDatabase::SocketFolder();
  const char* keys[] = {"host", "port", "user", "dbname", "client_encoding", nullptr};
  const char* values[] = {socket.c_str(), "5432", "ulm", database.c_str(), "UTF8", nullptr};
  // The last argument, 0, makes libpq take the database name literally, even if it looks like a
  // connection string.
  PGconn* session = PQconnectdbParams(keys, values, 0);
  if (PQstatus(session) != CONNECTION_OK) {
    error = "cannot connect to " + database + ": " + PQerrorMessage(session);
    PQfinish(session);
    return nullptr;
  }
  // Without this, libpq prints the server's notices on standard error.
  PQsetNoticeProcessor(session, [](void*, const char*) {}, nullptr);
  return session;
}

PGconn* KeptPgSession(const std::string& database, std::string& error) {
  KeptSessions& kept = Kept();
  std::lock_guard<std::mutex> guard(kept.lock);
  // The folder is part of the key, so a changed socket folder gets a session of its own.
  const std::string key = TempPostgresDatabase::SocketFolder() + "\n" + database;
  auto it = kept.sessions.find(key);
  if (it != kept.sessions.end()) {
    // A session the server has ended has its end waiting on the socket: reading it says so.
    PQconsumeInput(it->second);
    // A session left inside a transaction, even a failed one, is not handed out again: it is
    // closed and a new one made.
    if (PQstatus(it->second) == CONNECTION_OK && PQtransactionStatus(it->second) == PQTRANS_IDLE)
      return it->second;
    PQfinish(it->second);
    kept.sessions.erase(it);
  }
  PGconn* session = OpenPgSession(database, error);
  if (session) kept.sessions[key] = session;
  return session;
}

bool RunPgStatements(PGconn* session, const std::string& sql, std::string& output) {
  output.clear();
  if (!PQsendQuery(session, sql.c_str())) {
    output = PQerrorMessage(session);
    return false;
  }
  bool ok = true;
  // Results are fetched until null, also after an error, because libpq refuses the next command
  // before that.
  while (PGresult* r = PQgetResult(session)) {
    switch (PQresultStatus(r)) {
      case PGRES_TUPLES_OK:
        for (int i = 0; i < PQntuples(r); ++i) {
          for (int f = 0; f < PQnfields(r); ++f) {
            // A row of 1, NULL and 3 becomes "1||3", since libpq gives an empty string for NULL.
            if (f) output += '|';
            output += PQgetvalue(r, i, f);
          }
          output += '\n';
        }
        break;
      case PGRES_COMMAND_OK:
      case PGRES_EMPTY_QUERY:
        break;
      default:
        ok = false;
        output += PQresultErrorMessage(r);
        break;
    }
    PQclear(r);
  }
  return ok;
}

}  // namespace ulm::testing

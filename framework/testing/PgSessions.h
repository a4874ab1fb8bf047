// Test support: sessions of the test cluster (the socket folder of ULM_PG_SOCKET, user ulm) opened
// with libpq, apart from our driver. Starting a server session costs more than most statements a
// test sends, so a session may be kept for the rest of the process.
#pragma once

#include <string>

typedef struct pg_conn PGconn;

namespace ulm::testing {

// A new session on the database; null, with the error, when it cannot be reached. The caller
// closes it (PQfinish).
PGconn* OpenPgSession(const std::string& database, std::string& error);

// The process's kept session on the database, made on first use and made again when the server has
// ended it (a dropped database ends its sessions); null, with the error, when it cannot be reached.
// Not to be closed by the caller; keep none on a database that is to be copied.
PGconn* KeptPgSession(const std::string& database, std::string& error);

// Runs SQL (one or several statements) on a session: rows of every statement that gives rows, one
// line each with the values between '|'; on failure the server's message. True when every statement
// succeeded.
bool RunPgStatements(PGconn* session, const std::string& sql, std::string& output);

}  // namespace ulm::testing

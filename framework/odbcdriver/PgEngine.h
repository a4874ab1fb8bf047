// The PostgreSQL engine: a database on a PostgreSQL server reached with libpq.
#pragma once

#include <string>

#include "Engine.h"

namespace ulmodbc {

// Where the database is: the data source's attributes. The password never comes from here:
// libpq takes it from the user's password file or the environment.
struct PgTarget {
  std::string server;    // host name, address, or the folder of the server's socket
  std::string port;
  std::string database;
  std::string schema;    // the schema the database's tables live in; empty: the server's search path
  std::string service;   // a service name of the user's service file, in place of the above
  std::string user;
  int busyTimeoutMs = 1000;     // how long a statement waits for another session's lock
  // How long a transaction may stay open without a statement before the server ends the session
  // (another user's rows stay locked meanwhile).
  int idleInTransactionSec = 600;
  int connectTimeoutSec = 0;    // 0: libpq's default
};

// Opens the database; on failure returns null with the engine code (erc) and libpq's message.
std::unique_ptr<Engine> OpenPgEngine(const PgTarget& target, int& rc, std::string& error);

}  // namespace ulmodbc

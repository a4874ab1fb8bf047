// Connection attributes of our own ODBC driver, beyond the standard ones (numbers in the range ODBC
// leaves to drivers). Another driver refuses them, and its callers then do without.
#pragma once

// The engine's schema stamp (a 64-bit whole number) under which the connection keeps the column
// lists of its tables: it changes whenever a table of the base is made, changed or removed, by this
// connection or another. Refused where the engine cannot tell it cheaply (a server).
constexpr int kUlmAttrSchemaStamp = 0x4000 + 0x101;

// The generation of what the connection keeps (a 64-bit whole number): it moves whenever the schema
// stamp moves and whenever the driver drops its kept translations and statements (a rollback, a
// failed statement, links renewed). A statement handle the caller keeps prepared is run again only
// while it stands where it stood when the handle was prepared. Refused where there is no stamp.
constexpr int kUlmAttrKeptGeneration = 0x4000 + 0x102;

// The data stamp of the connection's bases (a 64-bit whole number), told outside a transaction: it
// moves whenever their rows may have changed since, by another connection's commit or by this
// connection's own changes (kept or rolled back). Readings a caller makes after it holds while it
// stays the same. Refused inside a transaction, and where the engine cannot tell it cheaply (a server).
constexpr int kUlmAttrDataStamp = 0x4000 + 0x103;

// Inside a transaction, 1 when a commit now would be refused for what the transaction holds (a
// deferred constraint broken, a transaction the server gave up), else 0 (a 64-bit whole number);
// asking changes nothing the transaction wrote. Another driver refuses it: its commit is its answer.
constexpr int kUlmAttrCommitRefused = 0x4000 + 0x104;

// Joins another base of this driver into the connection until the connection's transaction ends
// (commit or rollback), so that one transaction reads and writes both bases' tables: the other
// base's file is attached (unless a link attached it already) and each table named in `tables`
// (`count` 0: every table of the other base) is reached under its own name, or under the name
// `names` gives it, for reading and writing, as a linked table is. A name the connection already
// has (a table or view of its own, a link to another table) stays its own: naming one fails the
// join, and nothing is joined. Set with
// a pointer to a UlmJoinBase; a null pointer ends every join at once. Refused (and nothing joined)
// outside a transaction, on a server, for a base of another driver or another engine, for a base in
// a transaction of its own, and where the file would have to be attached inside a transaction that
// has begun; the caller then keeps two connections.
// Read, the attribute gives the connection's handle as the driver knows it (through a driver
// manager the application's handle is another): the value for UlmJoinBase::other.
constexpr int kUlmAttrJoinBase = 0x4000 + 0x105;

struct UlmJoinBase {
  void* other;                // the connection of the base to join (an SQLHDBC: the value read above)
  const char* const* tables;  // names of the other base's tables to reach
  int count;                  // how many names; 0 for every table of the other base
  // The name each table named is reached under (null, or a null entry: its own name).
  const char* const* names = nullptr;
};

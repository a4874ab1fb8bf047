// Statements a connection keeps prepared by their text between runs. A write run again and again
// with other values (a save's inserts, a writer's deletes by key, a recordset's inserts) is
// prepared, and so translated by the driver, once; each later run only binds its values and
// executes. Both the recordsets' writes and the bound statements of the database core take their
// handles here.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "core/CArray.h"
#include "core/wintypes.h"
#include "db/Odbc.h"

// A handle of the connection prepared with sql: one kept for that text, else a new one. Null when
// it could not be made; rc then says why, and *failed holds a handle with the driver's diagnostics
// (the caller reads them and frees it), or null.
ULM_EXPORT SQLHSTMT AfxTakeKeptStatement(SQLHDBC hdbc, const std::string& sql, SQLRETURN* rc,
                                         SQLHSTMT* failed);

// The handle back after its run. A write (INSERT, UPDATE, DELETE) that ran well is kept for its
// text (cursor closed) where the driver keeps prepared statements across transactions; anything
// else is freed, so the next run of its text is prepared afresh. Its parameters are unbound, unless
// they were bound by AfxBindKeptParameters and keepBinding says so: then they stay bound to the
// buffers kept with the handle for its next run.
ULM_EXPORT void AfxGiveBackKeptStatement(SQLHDBC hdbc, const std::string& sql, SQLHSTMT h, bool ranWell,
                                         bool keepBinding = false);

// A value for a parameter of a kept statement: a whole number (bound as a 32-bit integer), a real
// or a text (its bytes, not copied: they must last until the statement has run).
struct AfxParamValue {
  enum Kind : unsigned char { kText, kWhole, kReal };
  Kind kind = kText;
  long long whole = 0;
  double real = 0;
  const char* text = "";
  size_t length = 0;
  static AfxParamValue Whole(long long v) {
    AfxParamValue p;
    p.kind = kWhole;
    p.whole = v;
    return p;
  }
  static AfxParamValue Real(double v) {
    AfxParamValue p;
    p.kind = kReal;
    p.real = v;
    return p;
  }
  static AfxParamValue Text(const char* t, size_t n) {
    AfxParamValue p;
    p.text = t ? t : "";
    p.length = t ? n : 0;
    return p;
  }
};

// Binds values to the parameters of h, a handle of AfxTakeKeptStatement, through buffers kept with
// the handle: a later run of the same handle copies its values into them and binds again only a
// parameter whose kind changed or whose text outgrew its buffer (the driver manager is asked once,
// not for every value of every row). Give the handle back with keepBinding true.
ULM_EXPORT SQLRETURN AfxBindKeptParameters(SQLHSTMT h, const AfxParamValue* values, size_t n);

// Reads a connection keeps prepared by their text between the recordsets that run them (a chamber's
// or a recalculation's small recordsets, opened again and again with other parameters), held while
// the driver's kept generation (db/DriverAttributes.h) stands still: a change of the schema, by this
// connection or another, a rollback or a failed statement drops them. AfxTakeKeptRead reads the
// generation now (*generation, -1 where the driver tells none: nothing is then kept) and gives the
// handle kept for sql under it, cursor closed and nothing bound, or null: the caller then prepares
// a handle of its own (SQLPrepare) and gives it back after a clean run with the generation read
// here, so that a change made meanwhile is never kept as current.
// What a recordset leaves with a kept read: the buffers its columns stay bound to, for the next
// recordset of the text to bind nothing again where its own layout is the same. Freed with the
// handle.
struct AfxKeptReadBinding {
  virtual ~AfxKeptReadBinding() = default;
};
ULM_EXPORT SQLHSTMT AfxTakeKeptRead(SQLHDBC hdbc, const std::string& sql, long long* generation,
                                    std::unique_ptr<AfxKeptReadBinding>* binding = nullptr);
// The handle back: kept for the next read of its text when it ran well (its cursor closed and its
// parameters unbound here; its columns unbound too unless a binding comes with it), else freed.
ULM_EXPORT void AfxGiveBackKeptRead(SQLHDBC hdbc, const std::string& sql, SQLHSTMT h, long long generation,
                                    bool ranWell, std::unique_ptr<AfxKeptReadBinding> binding = nullptr);

// Frees every statement the connection keeps: when it closes, when a transaction is rolled back
// or fails to commit (what was prepared inside it may name what the rollback takes back) and when
// it runs a definition.
ULM_EXPORT void AfxForgetKeptStatements(SQLHDBC hdbc);

// Whether a statement text defines or removes something (CREATE, DROP, ALTER), after which kept
// statements may name what is gone.
ULM_EXPORT bool AfxIsDefinition(const std::string& sql);

// The column names of a table of the connection as they were last listed (AfxKeepColumnNames),
// while the driver's schema stamp (db/DriverAttributes.h) has not moved since: no table of the base
// was made, changed or removed since, by this connection or another. False where none are kept or
// the driver tells no stamp; the caller then lists the columns through the catalogue and keeps
// them with the stamp read here (*stamp, -1 where the driver tells none), so that a change made
// while it lists them is never kept as current. Only a table of the base itself may be kept (a
// link's or a stored query's columns change with no stamp here).
ULM_EXPORT bool AfxKeptColumnNames(SQLHDBC hdbc, const std::string& table, CStringArray& names, long long* stamp);
ULM_EXPORT void AfxKeepColumnNames(SQLHDBC hdbc, const std::string& table, const CStringArray& names,
                                   long long stamp);

// Statements a connection keeps prepared by their text between runs. A write run again and again
// with other values (a save's inserts, a writer's deletes by key, a recordset's inserts) is
// prepared, and so translated by the driver, once; each later run only binds its values and
// executes. Both the recordsets' writes and the bound statements of the database core take their
// handles here.
#pragma once

#include <string>

#include "core/wintypes.h"
#include "db/Odbc.h"

// A handle of the connection prepared with sql: one kept for that text, else a new one. Null when
// it could not be made; rc then says why, and *failed holds a handle with the driver's diagnostics
// (the caller reads them and frees it), or null.
ULM_EXPORT SQLHSTMT AfxTakeKeptStatement(SQLHDBC hdbc, const std::string& sql, SQLRETURN* rc,
                                         SQLHSTMT* failed);

// The handle back after its run. A write (INSERT, UPDATE, DELETE) that ran well is kept for its
// text (cursor closed, parameters unbound) where the driver keeps prepared statements across
// transactions; anything else is freed, so the next run of its text is prepared afresh.
ULM_EXPORT void AfxGiveBackKeptStatement(SQLHDBC hdbc, const std::string& sql, SQLHSTMT h, bool ranWell);

// Frees every statement the connection keeps: when it closes, when a transaction is rolled back
// or fails to commit (what was prepared inside it may name what the rollback takes back) and when
// it runs a definition.
ULM_EXPORT void AfxForgetKeptStatements(SQLHDBC hdbc);

// Whether a statement text defines or removes something (CREATE, DROP, ALTER), after which kept
// statements may name what is gone.
ULM_EXPORT bool AfxIsDefinition(const std::string& sql);

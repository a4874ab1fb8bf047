// Statements of map editing on the network and archive bases: whole numbers bound as parameters.
#pragma once

#include <initializer_list>
#include <vector>

#include "core/CString.h"

class BasesTransaction;
class CDatabNet;
class CScrObj;

CString NumText(long v);
// Runs a statement whose '?' parameters are the given numbers, in the database's retry loop;
// rowsChanged, when given, receives the rows it changed (-1 when it did not run).
int ExecNumbers(CDatabNet* db, const CString& sql, std::initializer_list<long> values,
                long* rowsChanged = nullptr);
// The rows of a SELECT, each column read as text; false when it cannot be read.
bool ReadTextRows(CDatabNet* db, const CString& sql, int columns, std::vector<std::vector<CString>>& rows);
// The passport length of a branch: the sum of the sections of its first pipe (a heat branch's
// supply and return pipes each run the whole branch, so they are not added up); 0 when the branch
// has no sections or there is no section table. False when the sections cannot be read.
bool BranchPassportLength(CDatabNet* net, long branch, double& length);
// The length of a line on the map in metres: its polyline length (thousandths of a map unit)
// times the map's metres per map unit.
double MapLengthMetres(const CScrObj* line);
// Begins the transaction of one user operation on the network base (true inside one already);
// refused with message 24231 when it cannot begin.
bool BeginOperation(CDatabNet* db, int what);
// Begins the base in the transaction of one user operation, joining its caller's transaction;
// refused with message 24231 when it cannot begin.
bool BeginOperation(BasesTransaction& bases, CDatabNet* db, int what);
// Commits the transaction of one user operation; when a base refuses, every base is left as it was
// and outside any transaction, and message IDS_EDIT_NOT_COMMITTED says so.
bool CommitOperation(BasesTransaction& bases, int what);

// Statements of map editing on the network and archive bases: whole numbers bound as parameters.
#pragma once

#include <initializer_list>

#include "core/CString.h"

class CDatabNet;

CString NumText(long v);
// Runs a statement whose '?' parameters are the given numbers, in the database's retry loop.
int ExecNumbers(CDatabNet* db, const CString& sql, std::initializer_list<long> values);
// Begins the transaction of one user operation on the network base (true inside one already);
// refused with message 24231 when it cannot begin.
bool BeginOperation(CDatabNet* db, int what);

// Statements of the network database run with typed values: whole numbers, reals and texts bound
// as they are, with no text made of a number and read back. The save paths of the editors write
// their rows through it.
#pragma once

#include <cstddef>
#include <vector>

#include "db/KeptStatements.h"
#include "semvolt/DatabNet.h"

// Runs sql, a statement with '?' parameters, with values bound to them in order, in the base's
// retry loop as CDatabNet::ExecuteBoundNet (which comes here): the result is that of the loop (1
// done). The statement and its parameters' buffers stay on the connection for the next run of the
// same text (db/KeptStatements.h), so a run of rows binds through the driver manager once.
ULM_EXPORT int ExecuteBoundValues(CDatabNet* db, const CString& sql, const AfxParamValue* values, size_t n,
                                  long* rowsChanged = nullptr);

// Runs sql, a read with '?' parameters bound to the whole numbers params in order, in the base's
// retry loop, and appends to out the values of each row's first columns whole-number columns (a
// null as 0), row after row. The read stays prepared on the connection for the next run of its
// text (AfxTakeKeptRead). The result is that of the loop (1 done).
ULM_EXPORT int ReadBoundWholes(CDatabNet* db, const CString& sql, const long* params, size_t n, int columns,
                               std::vector<long>& out);

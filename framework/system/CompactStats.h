// Statistics of a database file that the compaction decision needs: how many bytes compaction
// would give back. Stands in for the database provider property the system reads.
#pragma once

#include "core/wintypes.h"

namespace ulm {

// Reads the reclaimable space of the database file at path (free pages times page size).
// Returns false when the file cannot be read or is not a database file.
ULM_EXPORT bool GetCompactReclaimableSpace(const char* path, long& reclaim);

}  // namespace ulm

// The documents library: documents built from stored queries with their parameters, the all-text
// recordset and the recordsets of the document tables. It loads its language library
// Hesmok.<lang> (the language of ./mnevo.ini) at its first use.
#pragma once

#include "core/wintypes.h"

// Starts the library at the first call and says whether it started: false when its language
// library was missing (after the message, shown once).
ULM_EXPORT BOOL HesmokLoaded();

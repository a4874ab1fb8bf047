// The documents library: documents built from stored queries with their parameters, the all-text
// recordset and the recordsets of the document tables. It loads its language library
// Hesmok.<lang> (the language of ./mnevo.ini) when it is loaded.
#pragma once

#include "core/wintypes.h"

// Whether the library started: false when its language library was missing (after the message).
ULM_EXPORT BOOL HesmokLoaded();

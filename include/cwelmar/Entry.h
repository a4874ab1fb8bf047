// The plain entry point of the pump-station mode analysis that the map program binds by name, and
// its type: the map program declares its procedure slot with it.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"

class CDatabNet;

// Opens the analysis of the pump station `node` (name: its NAMENODE) of the network base db: the
// part chosen when the base divides stations into parts, then a graph window. 0 when the station's
// part list cannot be opened (or the library's language library is missing), else 1.
extern "C" ULM_EXPORT int Cwelmar(long node, CString name, CDatabNet* db, BYTE person, BYTE regime,
                                  BYTE system, BYTE switchMode);

typedef int (*PFN_Cwelmar)(long node, CString name, CDatabNet* netDb, BYTE person, BYTE regime, BYTE system,
                           BYTE switchMode);

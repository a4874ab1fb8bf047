// The plain entry point of the consumer editor that the map program binds by name, and its type:
// the map program declares its procedure slot with it.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"

class CDatabNet;

extern "C" {
// The editor (node: the consumer or connection node it is opened for, kind 5 a consumer node;
// forNode 1 when opened for that node; splash 1 shows the splash window), then the calculation.
ULM_EXPORT int wchcons(CDatabNet* namesDb, CDatabNet* cityDb, CDatabNet* netDb, long node, int kind,
                       CDatabNet* mainDb, int forNode, int splash, CDatabNet* scrDb);
}

typedef int (*PFN_wchcons)(CDatabNet* namesDb, CDatabNet* cityDb, CDatabNet* netDb, long node, int kind,
                           CDatabNet* mainDb, int forNode, int zero, CDatabNet* scrDb);

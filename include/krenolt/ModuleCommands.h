// Commands of the map view that start work in the pump-station analysis, temperature graph,
// site, heat-regulation-point and renaming libraries: what each is handed and when it may run.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"
#include "cwelmar/Entry.h"

class CDatabNet;
class CScrObj;
class CCmdUI;

typedef void (*PFN_DrawHalbrun)(CDatabNet* netDb, long node);
typedef int (*PFN_Askuvel)(CDatabNet* metaDb, CDatabNet* namesDb, CDatabNet* cityDb, CDatabNet* netDb, long number,
                           int zero, CDatabNet* mainDb, int zero2, int zero3, CDatabNet* scrDb);
typedef int (*PFN_Uvrelmo)(long node, BYTE type);
typedef int (*PFN_CallOstrafel)();

// A node whose type is a pump station (topology type 4 with the pump flag; with the new structure
// elements also type 2).
ULM_EXPORT bool IsPumpStationNode(const CScrObj* o);
// Takes a menu item out of its menu; an item elsewhere (a tool-bar button) is disabled.
ULM_EXPORT void RemoveCommandItem(CCmdUI* ui);

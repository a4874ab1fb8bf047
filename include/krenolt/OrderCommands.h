// Commands of the map view for work orders and breaks in the orders library: the order and break
// windows, closing orders for objects, and the end of the order in work.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"

class CDatabNet;
class CWnd;

typedef HWND (*PFN_StartOrder)(CDatabNet* netDb, CDatabNet* cityDb, CDatabNet* metaDb, CDatabNet* mainDb,
                               CDatabNet* townDb, CWnd* mainWnd, int baseNumber, CString folder);
typedef HWND (*PFN_StartBrk)(CDatabNet* netDb, CDatabNet* cityDb, CDatabNet* metaDb, CDatabNet* mainDb,
                             CDatabNet* townDb, CWnd* mainWnd, int baseNumber, CString folder, int kind, long number,
                             int third, CString text);
typedef int (*PFN_CloseOrder)(int count, int* kinds, int* numbers);
typedef void (*PFN_RegistrParamBrk)(BYTE* block1, BYTE* block2);

// Whether the orders library may be used: not tried yet, or bound (never loads it).
ULM_EXPORT bool IsPentrokAvailable();
// Ends the order in work (when there is one and the library binds); 1.
ULM_EXPORT int EndOrderInWork();

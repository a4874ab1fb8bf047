// The procedures the outside orders library (Pentrok) exports, as its callers bind them by name:
// the map program's order and break commands and the scheme editor's damages command.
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

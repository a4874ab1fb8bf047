// The passport form runs the entries share.
#pragma once

#include "oradsy/InpPaspDlg.h"

// Prepares the form engine for a run of `program` on an object: the region's bases, the input
// type and special mode, the caption, the key values matched with the key fields of the table of
// the program's first level. False when the program's description does not load.
bool PrepareFormRun(CInpPaspDlg& dlg, CString* keys, BYTE keyCount, CString caption, BYTE specMode,
                    BYTE program, BYTE inputType);

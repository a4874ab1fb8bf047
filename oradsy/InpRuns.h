// The passport form runs the entries share.
#pragma once

#include <utility>
#include <vector>

#include "oradsy/DialogWait.h"
#include "oradsy/InpPaspDlg.h"

// Prepares the form engine for a run of `program` on an object: the region's bases, the input
// type and special mode, the caption, the key values matched with the key fields of the table of
// the program's first level. False when the program's description does not load.
bool PrepareFormRun(CInpPaspDlg& dlg, CString* keys, BYTE keyCount, CString caption, BYTE specMode,
                    BYTE program, BYTE inputType);

// The values for named fields an entry hands the form (pair by pair from the head, a later pair
// of a name over an earlier one, as the column rules read them); the caller keeps the lists.
void HandFieldValues(CInpPaspDlg& engine, CStringList* values, CStringList* fields);

// The equipment kinds SelListPaspEquip gives an object by its kind and type (a node's TYPENODE, a
// branch's LOGM; the one kind whatEq when it is not 0): at most kMaxPaspKinds WHATEQ and NAMWHAT
// pairs, after a message when there are more. The rows the query gave; 0 after the message that
// there are none; -1 when the object is missing or a query does not open. The caller's dialog
// wait (when given) ends before a message is shown.
enum { kMaxPaspKinds = 50 };
int ReadPaspKinds(CDatabNet* net, BYTE vidObj, long number, int whatEq, BYTE* type,
                  std::vector<std::pair<BYTE, CString>>& kinds, oradsy::DialogWait* wait = nullptr);

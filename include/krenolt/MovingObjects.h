// Moving objects on the map (vehicles reporting their positions): the state of their display and
// the placing of their labels.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"

struct FASQDYNOBJ;

// The display's settings and state: the application's, or one of the process without it.
FASQDYNOBJ& DynObjState();
// Whether moving objects are shown: the map personality, the database's switch on and moving
// types found by the drawing cache.
bool DynObjectsOn();
// The key of an object's trace ("TraceS") or follow ("Follow") flag in section Global.
CString DynFlagKey(const char* what, int kind, long number);
class CScrObj;
// The point of a moving object that holds its flags (x trace, y follow): the one after its points,
// after a symbol's outline (points 3 to 10) for an icon, which repositioning rewrites.
ULM_EXPORT int DynFlagIndex(const CScrObj* o);
// Where a label's reference point goes beside an object's rectangle (thousandths of map units):
// place mod 3 is the column (left, centre, right), place div 3 the row (above, middle, below).
CPoint DynLabelPoint(const CRect& obj, const CRect& label, int place);

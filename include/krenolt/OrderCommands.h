// Commands of the map view for work orders and breaks in the orders library: the order and break
// windows, closing orders for objects, and the end of the order in work.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"
#include "pentrok/Exports.h"

// Whether the orders library may be used: not tried yet, or bound (never loads it).
ULM_EXPORT bool IsPentrokAvailable();
// Ends the order in work (when there is one and the library binds); 1.
ULM_EXPORT int EndOrderInWork();

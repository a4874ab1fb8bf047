// Inside the documents library: a string of its language library, the library started first.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"

CString HesmokString(UINT id);

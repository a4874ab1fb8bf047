// The consumer editor's texts from its own language library (Ebrasol.<lang>).
#pragma once

#include "core/CString.h"

// The text of a number of the editor's language library (empty when it is not loaded).
CString EbrasolText(UINT id);
// Starts the library at its first use: the extension chain and its language library.
bool EbrasolStart();

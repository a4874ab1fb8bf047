// The passport library: the passport form of any network object. It loads its language library
// Oradsy.<lang> (the language of ./mnevo.ini) at its first use.
#pragma once

#include "core/wintypes.h"

// Whether the library started: false when its language library was missing (after the message).
ULM_EXPORT BOOL OradsyLoaded();

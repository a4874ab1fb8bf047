// Test support for tips: the mouse resting over a window as the platform's tip timer sees it.
#pragma once

#include <string>

#include "core/wintypes.h"

namespace ulm::testing {

// The mouse resting at a client point of the window: the tip shown there (UTF-8), empty when none.
std::string RestMouseAt(HWND hWnd, int x, int y);

}  // namespace ulm::testing

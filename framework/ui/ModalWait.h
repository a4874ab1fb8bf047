// The wait limit of modal windows.
#pragma once

#include "core/wintypes.h"

namespace ulm::ui {
// A limit, in seconds, on how long one modal window (a dialog's modal loop, a message box) waits for
// an answer; 0, the default, sets none. Test runs set one: a window still waiting then is named on
// the error output and closed unanswered (a dialog with Cancel, a box as if closed), so a test that
// meets a window it did not expect fails instead of waiting for the test runner's time-out.
ULM_EXPORT void SetModalWaitLimit(int seconds);
ULM_EXPORT int ModalWaitLimit();
}  // namespace ulm::ui

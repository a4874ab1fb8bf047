// The system's own text of an error code, as a message box shows it to the user.
#pragma once

#include "core/CString.h"

namespace ulm {

// The text of a last-error code; empty for a code the system has no text for.
ULM_EXPORT CString SystemErrorText(DWORD code);

}  // namespace ulm

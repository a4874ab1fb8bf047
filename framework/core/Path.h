// File names as the system writes them: '\' or '/' separators, any case.
#pragma once

#include <string>
#include <string_view>

#include "wintypes.h"

namespace ulm {

// Converts separators to '/' and, where a component does not exist under its exact name, finds it
// in its folder without regard to case ("CalcList.dat" opens "CALCLIST.DAT"). Components that are
// not found at all are kept as written, so the result is also the name to create a new file under.
ULM_EXPORT std::string ResolvePath(std::string_view path);

// Separators only, no look-up.
ULM_EXPORT std::string NormalizeSeparators(std::string_view path);

}  // namespace ulm

// Printing in the demo town: the network base's print frames and the map's page set-up section.
#pragma once

#include <string>

#include "OdbcLink.h"

namespace demo {

// Two print frames (network base).
void WritePrintFrames(Connection& c);
// The page set-up section of the map program's settings file, with frame 1 chosen.
std::string PageSetSection();

}  // namespace demo

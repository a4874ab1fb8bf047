// What the map program's settings pages read from the demo town's meta base: the classifiers of
// their lists, the units scales are shown in and the digitizer types.
#pragma once

#include "OdbcLink.h"

namespace demo {

void WriteSettingsLists(Connection& meta);

}  // namespace demo

// What the map program's settings pages read from the demo town's meta base: the classifiers of
// their lists, the units scales are shown in and the digitizer types.
#pragma once

#include "OdbcLink.h"

namespace demo {

void WriteSettingsLists(Connection& meta);
// The list of names a branch is named from (kind of address 3): its entry in the main base, its
// names in the town-names base.
void WriteBranchNameList(Connection& main);
void WriteBranchNames(Connection& townNames);

}  // namespace demo

// External tasks of the demo town: a task program beside the town and its row in exttask.
#pragma once

#include <string>

#include "OdbcLink.h"

namespace demo {

// The task "Карточка объекта" for nodes, listing its entries from the network's view taskobjcard;
// its program (folder/tasks/objcard.sh) writes its arguments into folder/tasks/objcard.log.
void WriteExternalTasks(Connection& city, const std::string& folder);

}  // namespace demo

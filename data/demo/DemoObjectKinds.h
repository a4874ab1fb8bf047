// The names of the object kinds in the demo town's meta base (classifier 57).
#pragma once

#include "OdbcLink.h"

namespace demo {

void WriteObjectKinds(Connection& meta);

}  // namespace demo

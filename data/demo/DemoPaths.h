// What the paths and the localisation dialog of the demo town read: the weight criteria of a
// path, the kinds of path points and the lines of a damage.
#pragma once

#include "OdbcLink.h"

namespace demo {

// Meta base: classifier 100 (kinds of path points) and 3431 (lines of a damaged heat branch).
void WritePathClassifiers(Connection& meta);
// City base: the weight criteria of a path (codtech class 106).
void WritePathCriteria(Connection& city);
// Network base: a link to the criteria, which the path choice reads there.
void WritePathLinks(Connection& network);

}  // namespace demo

// Graphic spaces of the demo town: the administrator's own areas of the map.
#pragma once

#include "OdbcLink.h"

namespace demo {

// Two spaces of person 1 in the graphics base over the town's extent (map units): a polygon that
// takes the objects lying wholly inside and a circle that takes every object reaching into it.
// Their object lists are left empty until a refresh computes them.
void WriteGraphicSpaces(Connection& c, double xmin, double ymin, double xmax, double ymax);

}  // namespace demo

// Graphic spaces of the demo town.
#include "DemoSpaces.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace demo {

namespace {
struct Space {
  int number;
  const char* name;
  int type;       // stored type: 0 circle, 2 polygon
  int criterion;  // 1 centre, 2 all points, 3 any point
  std::vector<std::pair<double, double>> points;
};
}  // namespace

void WriteGraphicSpaces(Connection& c, double xmin, double ymin, double xmax, double ymax) {
  double w = xmax - xmin, h = ymax - ymin;
  auto at = [&](double fx, double fy) { return std::make_pair(xmin + fx * w + 0.37, ymin + fy * h + 0.41); };
  // A pentagon over the middle of the town, closed by repeating its first point.
  Space centre{1, "Центральные кварталы", 2, 2, {at(0.30, 0.25), at(0.72, 0.30), at(0.78, 0.62), at(0.50, 0.80),
                                               at(0.25, 0.58), at(0.30, 0.25)}};
  // A circle in the south-western part: centre, then a point on the circle.
  auto mid = at(0.25, 0.25);
  Space circle{2, "Юго-западный район", 0, 3, {mid, {mid.first + 0.18 * w, mid.second}}};
  Inserter head(c, "desspace", {"Person", "NumSpace", "NameSpace", "TypSpace", "NUMPOINT", "CRIT"});
  Inserter xy(c, "spacexy", {"Person", "NumSpace", "NUMPOINT", "x", "y"});
  if (!head.Ok()) throw std::runtime_error(head.Error());
  if (!xy.Ok()) throw std::runtime_error(xy.Error());
  for (const Space* s : {&centre, &circle}) {
    if (!head.Insert({1, s->number, s->name, s->type, int(s->points.size()), s->criterion}))
      throw std::runtime_error(head.Error());
    for (size_t i = 0; i < s->points.size(); ++i)
      if (!xy.Insert({1, s->number, int(i + 1), s->points[i].first, s->points[i].second}))
        throw std::runtime_error(xy.Error());
  }
}

}  // namespace demo

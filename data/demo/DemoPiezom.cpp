// The demo town's rows for the piezometric graph's table of the path's pipes.
#include "DemoPiezom.h"

namespace demo {

void WritePiezomRows(Connection& c) {
  InsertRows(c, "Glob49", {"ClassValueID", "ClassValue"}, {{1, "Подающий"}, {2, "Обратный"}});
  RunOrThrow(c, "UPDATE site SET OUTD = DIAM + 2 * THICK, WPIPE = THICK");
}

}  // namespace demo

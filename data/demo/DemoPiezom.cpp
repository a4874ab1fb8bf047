// The demo town's rows for the piezometric graph's table of the path's pipes.
#include "DemoPiezom.h"

namespace demo {

void WritePiezomRows(Connection& c) {
  InsertRows(c, "Glob49", {"ClassValueID", "ClassValue"}, {{1, "Подающий"}, {2, "Обратный"}});
  RunOrThrow(c, "UPDATE site SET OUTD = DIAM + 2 * THICK, WPIPE = THICK");
  // The heads a graph admits: wide of every head the town's calculation gives.
  RunOrThrow(c, "UPDATE compar SET piezomheatmin = -50, piezomheatmax = 250");
}

}  // namespace demo

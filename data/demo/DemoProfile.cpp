// The demo town's wells, covers and pipe materials as the longitudinal profile reads them.
#include "DemoProfile.h"

namespace demo {

void WriteProfileRows(Connection& c) {
  InsertRows(c, "codt18", {"CODSCLAS", "NAME"}, {{1, "Асфальт"}, {2, "Газон"}, {3, "Грунт"}});
  InsertRows(c, "cod9", {"CODSCLAS", "NAME"}, {{1, "Сталь"}, {2, "Чугун"}});
  RunOrThrow(
      c,
      "INSERT INTO well (NUMNODE, GEODH, GEODLIDH, DEPTHW, GEODBOT, CODPLACE) SELECT NUMNODE, GEOHNODE, "
      "GEOHNODE, 2 + (NUMNODE Mod 5) * 0.25, GEOHNODE - 2 - (NUMNODE Mod 5) * 0.25, 1 + NUMNODE Mod 3 "
      "FROM node WHERE NAMENODE LIKE 'ТК-%'");
  RunOrThrow(c, "UPDATE site SET CODMAT = 1 + NBRANCH Mod 2");
}

}  // namespace demo

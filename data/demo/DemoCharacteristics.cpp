// Characteristic queries of the demo town, in the screen base of the network's levels.
#include "DemoCharacteristics.h"

#include <stdexcept>

#include "OdbcLink.h"

namespace demo {

void WriteCharacteristicQueries() {
  Connection graphics;
  if (!graphics.Open("Ulm_Scr")) throw std::runtime_error("characteristic queries: " + graphics.Error());
  // The network tables the queries read, linked as the node table already is.
  for (const char* table : {"branch", "site", "contour"})
    RunOrThrow(graphics, std::string("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('") + table +
                             "', 'network.mdb', '" + table + "')");
  graphics.Close();
  if (!graphics.Open("Ulm_Scr")) throw std::runtime_error("characteristic queries: " + graphics.Error());
  // A node: its name and its ground level; a branch: the supply pipe's diameter (mm) and the
  // length of its sections; a contour: its name and its area.
  RunOrThrow(graphics,
             "CREATE VIEW SelSqlNode AS SELECT NUMNODE AS Num, NAMENODE AS Name1, "
             "'Отм. ' & Format(GEOHNODE, '0.0') AS Name2 FROM node");
  RunOrThrow(graphics,
             "CREATE VIEW SelSqlBranch AS SELECT NBRANCH AS Num, 'Ду ' & Max(DIAM) AS Name1, "
             "'L=' & Format(Sum(LENGTH), '0.0') & ' м' AS Name2 FROM site WHERE TFB = 1 GROUP BY NBRANCH");
  RunOrThrow(graphics,
             "CREATE VIEW SelSqlPlot AS SELECT IDCONTOUR AS Num, NAMEPLOT AS Name1, "
             "Format(SQPLOT, '0') & ' м²' AS Name2 FROM contour");
}

}  // namespace demo

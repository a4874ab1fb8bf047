// Characteristic queries of the demo town: the texts the map program shows beside nodes, branches
// and contours when their characteristics are asked for.
#pragma once

namespace demo {

// Stored queries SelSqlNode, SelSqlBranch and SelSqlPlot of the graphics base (a number column Num,
// then Name1, Name2), over the network tables linked into it.
void WriteCharacteristicQueries();

}  // namespace demo

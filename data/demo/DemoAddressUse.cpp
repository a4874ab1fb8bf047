// Addresses in use of the demo town.
#include "DemoAddressUse.h"

#include <stdexcept>
#include <string>

#include "OdbcLink.h"

namespace demo {

namespace {
const int kTownBase = 5, kNetworkBase = 10;
}

void WriteAddressUse() {
  Connection names, town, net;
  if (!names.Open("Ulm_Names") || !town.Open("Ulm_Town") || !net.Open("Ulm_Net"))
    throw std::runtime_error("addresses in use: " + names.Error() + town.Error() + net.Error());
  Rows outlines, consumers, last;
  if (!town.Query("SELECT NUMLINE, NUMAREA FROM arealine WHERE NUMAREA Is Not Null ORDER BY NUMLINE",
                  outlines) ||
      !net.Query("SELECT NUMAREA, NUMBUILD FROM building ORDER BY NUMBUILD", consumers) ||
      !names.Query("SELECT max(NUMAREA), min(STREET), min(DISTRICT) FROM area", last))
    throw std::runtime_error("addresses in use: " + town.Error() + net.Error() + names.Error());
  std::vector<std::vector<Value>> rows;
  for (const auto& o : outlines) rows.push_back({std::stoi(o[1]), kTownBase, 1, std::stoi(o[0]), 1});
  for (const auto& c : consumers) rows.push_back({std::stoi(c[0]), kNetworkBase, 2, std::stoi(c[1]), 1});
  // Houses whose outlines were never drawn: their addresses are in use as outlines all the same.
  const int first = std::stoi(last[0][0]) + 1;
  std::vector<std::vector<Value>> areas;
  for (int i = 0; i < kAddressesWithoutOutline; ++i) {
    areas.push_back({first + i, std::stoi(last[0][1]), std::stoi(last[0][2]), std::to_string(101 + 2 * i)});
    rows.push_back({first + i, kTownBase, 1, Value(), 1});
  }
  InsertRows(names, "area", {"NUMAREA", "STREET", "DISTRICT", "ADDRESS"}, areas);
  InsertRows(names, "useadr", {"NUMAREA", "NUMREG", "TYPADR", "EXGRAFOBJ", "NUMADR"}, rows);
  RunOrThrow(
      town,
      "INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('useadr', 'townnames.mdb', 'useadr')");
  RunOrThrow(town, "INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('area', 'townnames.mdb', 'area')");
}

}  // namespace demo

// Addresses in use of the demo town.
#include "DemoAddressUse.h"

#include <stdexcept>
#include <string>

#include "OdbcLink.h"

namespace demo {

namespace {
const int kTownBase = 5, kNetworkBase = 10, kSourceKind = 6, kPumpStationKind = 7;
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
  // The sources' and the pump station's addresses are their nodes': the main source a house of its
  // own, the second source and the pump station in the last consumer's building, an address of three
  // uses (a consumer, a source and a pump station).
  Rows sources, station;
  if (!net.Query("SELECT NUMNODE FROM source ORDER BY NUMNODE", sources) ||
      !net.Query("SELECT NUMNODE FROM pstation ORDER BY NUMNODE", station) || sources.empty() ||
      station.empty() || consumers.empty())
    throw std::runtime_error("addresses in use: " + net.Error());
  const int plant = first + kAddressesWithoutOutline, shared = std::stoi(consumers.back()[0]);
  areas.push_back({plant, std::stoi(last[0][1]), std::stoi(last[0][2]), "1"});
  for (size_t s = 0; s < sources.size(); ++s) {
    const int area = s == 0 ? plant : shared, node = std::stoi(sources[s][0]);
    rows.push_back({area, kNetworkBase, kSourceKind, node, 1});
    RunOrThrow(net, "UPDATE node SET NUMAREA = " + std::to_string(area) + " WHERE NUMNODE = " +
                        std::to_string(node));
  }
  const int ps = std::stoi(station[0][0]);
  rows.push_back({shared, kNetworkBase, kPumpStationKind, ps, 1});
  RunOrThrow(net, "UPDATE node SET NUMAREA = " + std::to_string(shared) + " WHERE NUMNODE = " +
                      std::to_string(ps));
  InsertRows(names, "area", {"NUMAREA", "STREET", "DISTRICT", "ADDRESS"}, areas);
  InsertRows(names, "useadr", {"NUMAREA", "NUMREG", "TYPADR", "EXGRAFOBJ", "NUMADR"}, rows);
  RunOrThrow(
      town,
      "INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('useadr', 'townnames.mdb', 'useadr')");
  RunOrThrow(town, "INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('area', 'townnames.mdb', 'area')");
}

}  // namespace demo

// The demo town's data for forming and solving its calculation graph, written after the network.
#include "DemoCalc.h"
#include "DemoTownModel.h"

#include <cstdio>
#include <limits>
#include <map>
#include <queue>
#include <stdexcept>
#include <string>
#include <vector>

namespace demo {
namespace {

void Run(Connection& c, const std::string& sql) {
  if (!c.Execute(sql)) throw std::runtime_error(sql + ": " + c.Error());
}

void Link(Connection& c, const char* name, const char* file) {
  Run(c, std::string("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('") + name + "', '" + file +
             "', '" + name + "')");
}

// The branch by which water from the CHP (node 1) reaches the pump station first: the station's
// branch towards the neighbour nearest to the CHP along the pipes. The station pumps from it.
long StationInput(Connection& c) {
  Rows rows;
  if (!c.Query("SELECT NBRANCH, NUMNODE, ANUMNODE, LENGTHB FROM branch", rows))
    throw std::runtime_error("branch: " + c.Error());
  std::map<long, std::vector<std::pair<long, double>>> next;
  std::vector<std::vector<long>> branches;
  for (const auto& r : rows) {
    long b = std::stol(r[0]), n1 = std::stol(r[1]), n2 = std::stol(r[2]);
    double len = r[3].empty() ? 1.0 : std::stod(r[3]);
    next[n1].push_back({n2, len});
    next[n2].push_back({n1, len});
    branches.push_back({b, n1, n2});
  }
  Rows station;
  if (!c.Query("SELECT NUMNODE FROM pstation", station) || station.empty())
    throw std::runtime_error("pstation: " + c.Error());
  long ps = std::stol(station[0][0]);
  std::map<long, double> dist;
  using Item = std::pair<double, long>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  dist[1] = 0;
  open.push({0, 1});
  while (!open.empty()) {
    auto [d, n] = open.top();
    open.pop();
    if (d > dist[n] || n == ps) continue;  // nothing passes through the station itself
    for (auto [m, len] : next[n])
      if (!dist.count(m) || d + len < dist[m]) {
        dist[m] = d + len;
        open.push({d + len, m});
      }
  }
  long best = -1;
  double bestDist = std::numeric_limits<double>::infinity();
  for (const auto& b : branches) {
    if (b[1] != ps && b[2] != ps) continue;
    long other = b[1] == ps ? b[2] : b[1];
    if (dist.count(other) && dist[other] < bestDist) {
      bestDist = dist[other];
      best = b[0];
    }
  }
  if (best < 0) throw std::runtime_error("the pump station is not reached from the CHP");
  return best;
}

// The supply side (odd NODEXT) of the regulator's node whose branch leads to a consumer's input,
// or 1 when no branch does.
int RegulatorSide(Connection& c) {
  Rows rows;
  if (!c.Query("SELECT nodext.NODEXT, branch.NUMNODE, branch.ANUMNODE, nodext.NUMNODE FROM (nodext INNER JOIN "
               "regulat ON nodext.NUMNODE=regulat.NUMNODE) INNER JOIN branch ON nodext.NBRANCH=branch.NBRANCH "
               "ORDER BY nodext.NODEXT",
               rows))
    throw std::runtime_error("regulator sides: " + c.Error());
  for (const auto& r : rows) {
    int nodext = std::stoi(r[0]);
    if (nodext % 2 == 0) continue;
    const std::string& other = r[1] == r[3] ? r[2] : r[1];
    Rows type;
    if (!c.Query("SELECT TYPENODE FROM node WHERE NUMNODE=" + other, type))
      throw std::runtime_error("node: " + c.Error());
    if (!type.empty() && type[0][0] == "5") return nodext;
  }
  return 1;
}

}  // namespace

void WriteCalcCity(Connection& c) {
  // Branch points (type 4) are simple nodes; the regulator node (type 7) has an inner structure.
  Run(c, "UPDATE corresp SET TYPETOPO=6 WHERE TYPENODE=4");
  Run(c, "UPDATE corresp SET TYPETOPO=2 WHERE TYPENODE=7");
}

void WriteCalcNetwork(Connection& c) {
  // Inner edges end at the node's inner points: 1 for the supply line, 2 for the return line.
  Run(c, "UPDATE edge SET CODDISP2=2, NNODE2=FCODEDGE, WHATEQ=1");
  // Valves closed now are open in the nominal regime (their nominal state is open).
  Run(c, "UPDATE valve SET PERCOPN=100 WHERE FROLLV=0");
  // The regulator holds the pressure after itself on the supply line towards a consumer of its
  // node (the node's first branch when none is there): it takes the place of that side's valve and
  // runs from the node's supply point to the side.
  const int side = RegulatorSide(c);
  const std::string sideEdges =
      "SELECT edge.NEDGE FROM edge INNER JOIN regulat ON edge.NUMNODE=regulat.NUMNODE WHERE edge.CODDISP1=1 AND "
      "edge.NNODE1=" + std::to_string(side) + " AND edge.NEDGE<>regulat.NEDGE";
  Run(c, "DELETE FROM stateqp WHERE WHATEQ=1 AND NEDGE IN (" + sideEdges + ")");
  Run(c, "DELETE FROM valve WHERE NEDGE IN (" + sideEdges + ")");
  Run(c, "DELETE FROM edge WHERE NEDGE IN (" + sideEdges + ")");
  Run(c, "UPDATE edge SET WHATEQ=41, TPEDGE=2, CODDISP1=2, NNODE1=1, CODDISP2=1, NNODE2=" + std::to_string(side) +
             " WHERE NEDGE IN (SELECT NEDGE FROM regulat)");
  Run(c, "UPDATE regulat SET INPUTCODDISP=2, INPUTNNODE=1, REGVAL=106, REGVALN=129");
  // The pump edge of the station is the station's own: pumps stand between its input and output.
  Run(c, "UPDATE edge SET WHATEQ=10 WHERE NEDGE IN (SELECT NEDGE FROM pump)");
  Run(c, "UPDATE pump SET WHATEQ=10, VALCONTR=1, VALCONTRN=1, INPUTCODDISP=1, INPUTNNODE=1");
  // Pump 2 stands by in the current regime: the regimes differ by one pump pair. The station's
  // pumps work between 100 and 600 t/h each.
  Run(c, "UPDATE pgroup SET QMIN=100, QMAX=600");
  Run(c, "UPDATE stateqp SET STATEC=0 WHERE WHATEQ=10 AND IDMEAS=2");
  // The station boosts the supply line, taking the water that comes from the CHP.
  Run(c, "UPDATE pstation SET TYPPST=1, INPUT=" + std::to_string(StationInput(c)));
  // Sources: the CHP keeps the return head (30 m) and has priority 1, its pumps give 115 to 135 m;
  // the boiler house feeds a make-up flow of 5 t/h into the return line and circulates by its own
  // pumps (75 to 95 m). Both work in both regimes: without the boiler house the pipes of the east
  // cannot carry its consumers' water from the CHP.
  Run(c,
      "UPDATE source SET PRIOR=1, WHATK=2, WHATKC=2, HFIX=30, HFIXC=30, QMINPST=200, QMAXPST=2000, "
      "HMINPST=115, HMAXPST=135, QMINPSTC=200, QMAXPSTC=2000, HMINPSTC=115, HMAXPSTC=135, STATEN=1, STATEC=1 "
      "WHERE NUMNODE=1");
  Run(c,
      "UPDATE source SET PRIOR=2, WHATK=1, WHATKC=1, QPOINT=5, QPOINTC=5, QMINPST=100, QMAXPST=1000, "
      "HMINPST=75, HMAXPST=95, QMINPSTC=100, QMAXPSTC=1000, HMINPSTC=75, HMAXPSTC=95, STATEN=1, STATEC=1 "
      "WHERE NUMNODE=2");
  Run(c, "INSERT INTO specflow (CODSPF, NAMESPF, CLOADLIN, GV_O, GV_C, OTOPN) VALUES (0, 'Закрытая схема', 0.4, 1, 1, 1)");
  // The buildings' code: every load's water cooled from 150 to 80 °C, an open system's hot water at
  // one ton per Gcal/h; the consumers' stored design flows are what these give.
  {
    char f[32];
    snprintf(f, sizeof f, "%.17g", kSpecificFlow);
    Run(c, "INSERT INTO specflow (CODSPF, NAMESPF, CLOADLIN, GV_O, GV_C, OTOPN, OTOPZ, OTOPP, GV_PAR, GV_POS, GV_SM, "
           "VENT, VENT2, TECHZ, TECHO, COND) VALUES (" + std::to_string(kBuildingsFlowCode) + ", 'Здания', 0.4, " +
           std::to_string(kOpenHotWaterFlow) + ", 1, " + f + ", " + f + ", " + f + ", " + f + ", " + f + ", " + f +
           ", " + f + ", " + f + ", " + f + ", " + f + ", " + f + ")");
  }
  // Both sources feed the closed scheme: their special-flow code names its row (the load a source
  // carries in the calculation's cascade is its flow over that row's OTOPN).
  Run(c, "UPDATE source SET CODSPF=0");
  // The current regime is allowed; no leakage is spread, so the supply loads are the consumers' flows.
  Run(c, "UPDATE compar SET WasCur=1, MODELEAK=0");
  for (const char* table : {"ledgecop", "vosppro", "vospproc", "ttrings", "pathname", "pathnamc", "pathobj", "pathobjc",
                            "tracname", "tracnamc", "tracobj", "tracobjc", "locreg", "locobj"})
    Link(c, table, "calc.mdb");
  Link(c, "ArcSiteHeatLoss", "archive.mdb");  // the thermal calculation cools by these losses
}

void WriteCalcBase(Connection& c) {
  for (const char* table : {"node", "nodext", "branch", "site", "consumer", "specflow", "source"})
    Link(c, table, "network.mdb");
  Link(c, "corresp", "city.mdb");
}

}  // namespace demo

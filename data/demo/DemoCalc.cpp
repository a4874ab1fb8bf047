// The demo town's data for forming and solving its calculation graph, written after the network.
#include "DemoCalc.h"

#include <stdexcept>
#include <string>

namespace demo {
namespace {

void Run(Connection& c, const std::string& sql) {
  if (!c.Execute(sql)) throw std::runtime_error(sql + ": " + c.Error());
}

void Link(Connection& c, const char* name, const char* file) {
  Run(c, std::string("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('") + name + "', '" + file +
             "', '" + name + "')");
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
  // The regulator takes the place of the valve on the supply end of its node's first branch.
  Run(c,
      "DELETE FROM stateqp WHERE WHATEQ=1 AND NEDGE IN (SELECT edge.NEDGE FROM edge INNER JOIN regulat ON "
      "edge.NUMNODE=regulat.NUMNODE WHERE edge.NNODE1=1 AND edge.NEDGE<>regulat.NEDGE)");
  Run(c,
      "DELETE FROM valve WHERE NEDGE IN (SELECT edge.NEDGE FROM edge INNER JOIN regulat ON "
      "edge.NUMNODE=regulat.NUMNODE WHERE edge.NNODE1=1 AND edge.NEDGE<>regulat.NEDGE)");
  Run(c,
      "DELETE FROM edge WHERE NEDGE IN (SELECT edge.NEDGE FROM edge INNER JOIN regulat ON "
      "edge.NUMNODE=regulat.NUMNODE WHERE edge.NNODE1=1 AND edge.NEDGE<>regulat.NEDGE)");
  Run(c, "UPDATE edge SET WHATEQ=41, TPEDGE=2 WHERE NEDGE IN (SELECT NEDGE FROM regulat)");
  // The pump edge of the station is the station's own: pumps stand between its input and output.
  Run(c, "UPDATE edge SET WHATEQ=10 WHERE NEDGE IN (SELECT NEDGE FROM pump)");
  Run(c, "UPDATE pump SET WHATEQ=10, VALCONTR=1, VALCONTRN=1, INPUTCODDISP=1, INPUTNNODE=1");
  // Pump 2 stands by in the current regime: the regimes differ by one pump pair.
  Run(c, "UPDATE stateqp SET STATEC=0 WHERE WHATEQ=10 AND IDMEAS=2");
  Run(c,
      "UPDATE pstation SET TYPPST=1, INPUT=(SELECT NBRANCH FROM nodext WHERE nodext.NUMNODE=pstation.NUMNODE AND "
      "nodext.NODEXT=1)");
  // Sources: the CHP keeps the return head and has priority 1; the boiler house gives a fixed
  // flow in the nominal regime and is off now.
  Run(c,
      "UPDATE source SET PRIOR=1, WHATK=2, WHATKC=2, HFIX=135, HFIXC=135, QMINPST=500, QMAXPST=5000, "
      "HMINPST=40, HMAXPST=55, QMINPSTC=500, QMAXPSTC=5000, HMINPSTC=40, HMAXPSTC=55, STATEN=1, STATEC=1 "
      "WHERE NUMNODE=1");
  Run(c,
      "UPDATE source SET PRIOR=2, WHATK=1, WHATKC=1, QPOINT=900, QPOINTC=900, QMINPST=300, QMAXPST=1500, "
      "HMINPST=30, HMAXPST=42, QMINPSTC=300, QMAXPSTC=1500, HMINPSTC=30, HMAXPSTC=42, STATEN=1, STATEC=0 "
      "WHERE NUMNODE=2");
  Run(c, "INSERT INTO specflow (CODSPF, NAMESPF, CLOADLIN, GV_O, GV_C, OTOPN) VALUES (0, 'Закрытая схема', 0.4, 1, 1, 1)");
  // The current regime is allowed; no leakage is spread, so the supply loads are the consumers' flows.
  Run(c, "UPDATE compar SET WasCur=1, MODELEAK=0");
  for (const char* table : {"ledgecop", "vosppro", "vospproc", "ttrings", "pathname", "pathnamc", "pathobj", "pathobjc",
                            "tracname", "tracnamc", "tracobj", "tracobjc", "locreg", "locobj"})
    Link(c, table, "calc.mdb");
}

void WriteCalcBase(Connection& c) {
  for (const char* table : {"node", "nodext", "branch", "site", "consumer", "specflow", "source"})
    Link(c, table, "network.mdb");
  Link(c, "corresp", "city.mdb");
}

}  // namespace demo

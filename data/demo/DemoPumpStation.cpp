// The demo station's equipment beyond its supply booster: a second part (the return-line booster)
// with a speed-controlled and a throttled group standing in reserve, the passports of the three pump
// models, the characteristic models, the station's reservoirs, the first person's units of the
// analysis, and the import of the station's process-control readings by stored queries.
#include "DemoPumpStation.h"

#include <stdexcept>
#include <string>

#include "OdbcLink.h"

namespace demo {

namespace {

double Number(const std::string& v) {
  return v.empty() ? 0.0 : std::stod(v);
}

// The readings of the station's process-control system as it leaves them in the network base
// (asupart, asuunit), and the stored queries that the analysis's import runs in their order to bring
// them into the part's heads and flow and the units' measured power, head and current. The third
// row is switched off (FlagDelete): the import leaves it out.
void WriteImportQueries(Connection& net, long ps) {
  InsertRows(net, "asupart", {"NUMNODE", "NUMPART", "HIN", "HOUT", "Q", "DATMEAS"},
             {{ps, 1, 158.0, 186.5, 960.0, "2026-10-01 09:00:00"}});
  InsertRows(net, "asuunit", {"NUMNODE", "NAMOBJ", "P", "H", "I", "DATMEAS"},
             {{ps, "Н-1", 118.0, 27.5, 205.0, "2026-10-01 09:00:00"},
              {ps, "Н-2", 116.5, 27.0, 202.0, "2026-10-01 09:00:00"}});
  RunOrThrow(net,
             "CREATE PROCEDURE qAsuPartReadings AS UPDATE partpst INNER JOIN asupart ON partpst.NUMNODE = "
             "asupart.NUMNODE AND partpst.NUMPART = asupart.NUMPART SET partpst.HinpCur = asupart.HIN, "
             "partpst.HoutCur = asupart.HOUT, partpst.QpstCur = asupart.Q");
  RunOrThrow(net,
             "CREATE PROCEDURE qAsuUnitReadings AS UPDATE pump INNER JOIN asuunit ON pump.NUMNODE = "
             "asuunit.NUMNODE AND pump.NAMOBJ = asuunit.NAMOBJ SET pump.PPGR = asuunit.P, pump.HPGR = "
             "asuunit.H, pump.IPGR = asuunit.I");
  RunOrThrow(net, "CREATE PROCEDURE qAsuClearReadings AS DELETE FROM asuunit");
  InsertRows(net, "CopyDataASU", {"NumQuery", "NameQuery", "Comment", "FlagDelete"},
             {{1, "qAsuPartReadings", "Напоры и расход частей станции", 0},
              {2, "qAsuUnitReadings", "Мощность, напор и ток агрегатов", 0},
              {3, "qAsuClearReadings", "Очистка показаний агрегатов", 1}});
}

}  // namespace

void WritePumpStationEquipment() {
  Connection net;
  if (!net.Open("Ulm_Net")) throw std::runtime_error(net.Error());
  Rows rows;
  if (!net.Query("SELECT pump.NUMNODE, pump.NEDGE, pgroup.GEODAXLE, partpst.GeodPKol FROM (pump INNER JOIN "
                 "pgroup ON pgroup.NUMNODE=pump.NUMNODE AND pgroup.NGROUP=pump.NGROUP) INNER JOIN partpst ON "
                 "partpst.NUMNODE=pump.NUMNODE AND partpst.NUMPART=pgroup.NUMPART WHERE pump.NUMPUMP=1",
                 rows))
    throw std::runtime_error(net.Error());
  if (rows.empty()) return;  // a town without a pump station
  const long ps = std::stol(rows[0][0]);
  const long edge = std::stol(rows[0][1]);
  const double axle = Number(rows[0][2]), ground = Number(rows[0][3]);

  // The return-line booster: its units stand in reserve in both regimes, so the calculation's
  // network is the supply booster's as before.
  InsertRows(net, "partpst",
             {"NUMNODE", "NUMPART", "NAMEPART", "GeodPKol", "HS0", "PowNet", "HinpRes", "HinpCur", "HoutCur",
              "QpstCur"},
             {{ps, 2, "Подкачка обратной линии", ground, 0.0, 0.0, 0, 60.0, 80.0, 400.0}});
  // Group 2 speed-controlled (head H = HF - SF·Q^β, power P0 + P1·Q² + α·Q⁴), group 3 throttled with
  // the throttling taken from the heads (head H = HF - SF·Q³, power P0 + P1·Q^α, a strainer's
  // resistance SOK).
  InsertRows(net, "pgroup", {"NUMNODE",  "NGROUP", "NUMPART", "NLABEL",   "LABMOTOR", "CODCALCV", "CODCH",
                             "CODPOW",   "H0",     "HF",      "SF",       "BET",      "P0",       "P1",
                             "ALF",      "QMIN",   "QMAX",    "TYPCONTR", "DFACT",    "RFACT",    "Rmin",
                             "ELP",      "UENG",   "KPDENG",  "GEODAXLE", "SOK",      "CodModHQ", "CodModNQ",
                             "VALCONTR", "DH",     "PPGR",    "COSFI",    "HPGR",     "IPGR",     "UPGR"},
             {{ps,   2,      2,   2,     "4АМ250M4", 0,   1,    1,    30.0, 30.0, 3.0e-5, 1.9,
               25.0, 5.0e-5, 0.0, 100.0, 900.0,      2,   1.0,  1.0,  0.6,  0.0,  380.0,  0.95,
               axle, 0.0,    1,   1,     0.9,        0.0, 55.0, 0.88, 22.0, 98.0, 380.0},
              {ps,   3,      2,   3,    "4АМ225M4", 4,    1,    1,    26.0, 26.0, 2.0e-8, 3.0,
               20.0, 0.06,   1.0, 80.0, 800.0,      3,    1.0,  1.0,  0.0,  0.0,  380.0,  0.94,
               axle, 2.0e-9, 2,   0,    0.3,        20.0, 45.0, 0.86, 20.0, 80.0, 380.0}});
  const struct {
    int num, group;
    const char* name;
    double valcontr, dh, ppgr, cosfi, hpgr, ipgr;
  } units[] = {{4, 2, "Н-4", 0.9, 0.0, 55.0, 0.88, 22.0, 98.0},
               {5, 2, "Н-5", 0.8, 0.0, 48.0, 0.87, 19.0, 86.0},
               {6, 3, "Н-6", 0.3, 20.0, 45.0, 0.86, 20.0, 80.0},
               {7, 3, "Н-7", 0.0, 21.0, 44.0, 0.86, 21.0, 79.0}};
  std::vector<std::vector<Value>> pumps, states;
  for (const auto& u : units) {
    pumps.push_back({ps, u.num, u.group, u.name, u.group == 2 ? "1Д630-90" : "Д500-36", edge, 0, 10,
                     u.valcontr, u.valcontr, u.dh, u.ppgr, u.cosfi, u.hpgr, u.ipgr, 380.0, "11"});
    states.push_back({3, ps, 10, u.name, edge, 0, 0, 1, "2026-10-01 08:00:00", u.num});
  }
  InsertRows(net, "pump",
             {"NUMNODE", "NUMPUMP", "NGROUP", "NAMOBJ", "MARKA", "NEDGE", "STATEC", "WHATEQ", "VALCONTR",
              "VALCONTRN", "DH", "PPGR", "COSFI", "HPGR", "IPGR", "UPGR", "ResLevel"},
             pumps);
  InsertRows(
      net, "stateqp",
      {"VIDOBJ", "NUMNODE", "WHATEQ", "NAMOBJ", "NEDGE", "STATEC", "STATEN", "WHATPW", "DATSW", "IDMEAS"},
      states);
  // The passports of the models the groups name by NLABEL.
  InsertRows(
      net, "PASPUMP",
      {"NLABEL", "LABPUMP",  "System1",  "System2",  "System4",    "DIAMWH",        "NUMROLL", "QMIN",
       "QMAX",   "CodModHQ", "HF",       "SF",       "BET",        "CodModNQ",      "P0",      "P1",
       "ALF",    "H0",       "WEIGHTP",  "PowerEld", "VoltageEld", "EfficiencyEld", "Hopt",    "Nopt",
       "Qopt",   "QoptLeft", "QoptRight"},
      {{1,    "СЭ 1250-45", 1,   1,    0,      405.0, 1450.0, 200.0, 1250.0, 0,     36.0,   1.6e-5, 2.0,   0,
        40.0, 0.09,         1.0, 36.0, 1450.0, 200.0, 380.0,  0.94,  25.0,   130.0, 1100.0, 800.0,  1250.0},
       {2,    "1Д630-90", 1,   1,    0,      525.0, 1450.0, 100.0, 900.0, 1,    30.0,  3.0e-5, 1.9,  1,
        25.0, 5.0e-5,     0.0, 30.0, 1100.0, 160.0, 380.0,  0.95,  22.0,  55.0, 600.0, 400.0,  800.0},
       {3,    "Д500-36", 1,   1,    0,     400.0, 1450.0, 80.0, 800.0, 2,    26.0,  2.0e-8, 3.0,  0,
        20.0, 0.06,      1.0, 26.0, 900.0, 110.0, 380.0,  0.94, 20.0,  50.0, 500.0, 300.0,  700.0}});
  // The characteristic models beside the two of the supply booster.
  InsertRows(net, "TypeModel", {"TypeTP", "CodMod", "Model", "NumMod"},
             {{1, 1, "H = H0 - S·Q^β", 4},
              {1, 3, "H = H0 + S·Q^β", 5},
              {1, 4, "H = H0 + a·Q² + b·Q⁴", 6},
              {2, 1, "N = P0 + P1·Q² + α·Q⁴", 7}});
  // The tanks the station could draw from (its parts take the inlet head as stored).
  InsertRows(net, "ListResObject",
             {"NUMNODE", "NAMOBJ", "NUMRES", "STATEC", "LevCur", "LENGTH", "WIDTH", "GEODBOT"},
             {{ps, "РЧВ-1", 1, 1, 4.2, 24.0, 12.0, ground - 1.0},
              {ps, "РЧВ-2", 2, 0, 0.5, 24.0, 12.0, ground - 1.0}});
  // The first person's units of the analysis: flow, head, power and efficiency in per cent.
  InsertRows(net, "Selmeas",
             {"PERSON", "TOBJECT", "NUMNODE", "TYPPAR", "SIGNMEAS", "CTRCAN", "FMEMBER", "FORM"},
             {{1, 0, 0, 1, "м3/ч", 1.0, 0.0, "8.1"},
              {1, 0, 0, 2, "м", 1.0, 0.0, "7.2"},
              {1, 0, 0, 3, "кВт", 1.0, 0.0, "7.1"},
              {1, 0, 0, 13, "%", 0.01, 0.0, "5.1"}});
  WriteImportQueries(net, ps);
}

}  // namespace demo

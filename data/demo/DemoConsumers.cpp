// What the consumer editor reads of the demo town beyond the network itself.
#include "DemoConsumers.h"

#include <stdexcept>

#include "DemoKinds.h"
#include "DemoTown.h"
#include "DemoTownModel.h"
#include "OdbcLink.h"

namespace demo {

void WriteConsumerEditorData() {
  Connection net;
  if (!net.Open("Ulm_Net")) throw std::runtime_error("consumer editor: " + net.Error());
  // The editor chooses the consumers of a graphic space by joining its object list, and tells the
  // streets from the districts of an address by the kinds of the name lists.
  RunOrThrow(
      net,
      "INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('spacelist', 'graphics.mdb', 'spacelist')");
  RunOrThrow(
      net, "INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('tplistnm', 'main.mdb', 'tplistnm')");
  // Every load a consumer has is in full.
  RunOrThrow(net, "UPDATE consumer SET LHSTATE = 0 WHERE LOADH > 0");
  RunOrThrow(net, "UPDATE consumer SET LHWSTATE = 0 WHERE LOADHW > 0");
  RunOrThrow(net, "UPDATE consumer SET LVSTATE = 0 WHERE LOADV > 0");
  WriteConsumerRuleData(net);
  WriteConsumerDistricts(net);
  WriteOneLoadSettings();
  WriteLoadLookups();
}

void WriteConsumerRuleData(Connection& net) {
  // The passport rules of a consumer read how each load is given and its maximal and actual values.
  // Every demo building is fed straight from the network (no heat post of its own, its loads given
  // by itself), its loads are in full, so the maximal and actual loads are the design loads, and the
  // stored design flows stay as they are. The hot water has no circulation line.
  RunOrThrow(net, "UPDATE consumer SET MODEHW = 0, MODEV = 0, CODHPOST = 3, CODGIVLOAD = 1, CODSCHHWOP = 1, "
                  "CLDCIRC = 0, QHMAX = LOADH, QHFACT = LOADH, QHWMAX = LOADHW, QHWFACT = LOADHW, "
                  "QHVMAX = LOADV");
  RunOrThrow(net, "UPDATE consumer SET MODEHW = 1 WHERE LOADHW > 0");
  RunOrThrow(net, "UPDATE consumer SET MODEV = 1 WHERE LOADV > 0");
  // Heating through an elevator: the network's 150 °C supply mixed down to the building's 95 °C with
  // its 70 °C return, u = (150 - 95) / (95 - 70).
  RunOrThrow(net, "UPDATE consumer SET CODSCHEM = 1, COEFEL = 2.2 WHERE LOADH > 0");
  // A closed system heats its hot water in parallel with the heating.
  RunOrThrow(net, "UPDATE consumer SET CODSCHHW = 1 WHERE CODSYSTH = 1");
  // The network's share of circulation in the hot-water load, and the elevators' coefficient the
  // network takes where a consumer gives none of its own.
  RunOrThrow(net, "UPDATE compar SET CLOADCIRC = 0.2, COEFEL = 2.2");
}

void WriteConsumerDistricts(Connection& net) {
  // The administrative districts are the town's (in its names base), the service districts the
  // heat network's two (in its city base).
  Connection names, city;
  if (!names.Open("Ulm_Names") || !city.Open("Ulm_City"))
    throw std::runtime_error("consumer districts: " + names.Error() + city.Error());
  std::vector<std::vector<Value>> adm;
  for (int d = 0; d < 4; ++d) adm.push_back({d + 1, kAdmDistricts[d]});
  InsertRows(names, "adm", {"NREGADM", "NAMADM"}, adm);
  InsertRows(city, "service", {"NREGSERV", "NAMSERV"},
             {{1, "Западный эксплуатационный район"}, {2, "Восточный эксплуатационный район"}});
  // A pipe section is served by the district of its branch's first node: the west of the town
  // (map squares left of the middle) by district 1, the east by district 2.
  Rows middle;
  if (!net.Query("SELECT Min(SQX), Max(SQX) FROM node", middle) || middle.empty())
    throw std::runtime_error("consumer districts: " + net.Error());
  const int split = (std::stoi(middle[0][0]) + std::stoi(middle[0][1]) + 1) / 2;
  RunOrThrow(net, "UPDATE site SET NREGSERV = 1");
  RunOrThrow(net,
             "UPDATE site SET NREGSERV = 2 WHERE NBRANCH IN (SELECT branch.NBRANCH FROM branch INNER JOIN node "
             "ON branch.NUMNODE = node.NUMNODE WHERE node.SQX >= " +
                 std::to_string(split) + ")");
  // The address texts of a consumer's area: street and house, and the district (address level 2).
  RunOrThrow(net,
             "CREATE VIEW NameAdr AS SELECT area.NUMAREA, street.NAME AS street, area.ADDRESS "
             "FROM area LEFT JOIN listname AS street ON area.STREET = street.NUMNAME");
  RunOrThrow(net,
             "CREATE VIEW NameAdrD AS SELECT area.NUMAREA, street.NAME AS street, area.ADDRESS, "
             "district.NAME AS distr FROM (area LEFT JOIN listname AS street ON area.STREET = street.NUMNAME) "
             "LEFT JOIN listname AS district ON area.DISTRICT = district.NUMNAME");
}

void CreateLoadLookupTables() {
  // Every base of a kind has the tables its kind's description names (empty beyond the heat network).
  for (const DemoBase& b : DemoBases()) {
    if (b.group != 3 && b.group != 4) continue;
    Connection c;
    if (!c.Open(b.dsn)) throw std::runtime_error("load lookups: " + c.Error());
    if (b.group == 4) {
      RunOrThrow(c, "CREATE TABLE funccons (CODFUNC BYTE, NAMFUNC VARCHAR(255), THOUSE REAL)");
      continue;
    }
    RunOrThrow(c, "CREATE TABLE htbuild (N COUNTER, VOLBUILD REAL, QOLD REAL, QNEW REAL)");
    RunOrThrow(c, "CREATE TABLE corcoeft (N COUNTER, TOUTAIR REAL, CORCOEF REAL)");
    RunOrThrow(c, "CREATE TABLE corinhab (N COUNTER, NUMINHAB SMALLINT, QHMAX REAL, COEFUNEVEN REAL)");
  }
}

void WriteLoadLookups() {
  // The load formulas' tables of the heat network: the building functions with their inside
  // temperatures in the network base (where the load calculation reads them with the calculation
  // parameters); the specific heating characteristics of buildings by volume (built before 1959
  // and later), the correction of the heating design's outdoor temperature and the hourly
  // unevenness of hot water by inhabitants or by maximal load in its city base. Each table is
  // stored in the ascending order of its key, which the interpolation reads it in.
  Connection net, city;
  if (!net.Open("Ulm_Net") || !city.Open("Ulm_City"))
    throw std::runtime_error("load lookups: " + net.Error() + city.Error());
  // The same functions in the city base, where the editor lists them and the passport's load rules
  // read each one's water norm (litres a person a day).
  const std::vector<std::vector<Value>> functions = {{1, "Жилой дом", 18, 240},
                                                     {2, "Детский сад", 20, 75},
                                                     {3, "Школа", 16, 15},
                                                     {4, "Больница", 20, 250},
                                                     {5, "Административное здание", 18, 12},
                                                     {6, "Магазин", 15, 12}};
  std::vector<std::vector<Value>> networkFunctions;
  for (const auto& f : functions) networkFunctions.push_back({f[0], f[1], f[2]});
  InsertRows(net, "funccons", {"CODFUNC", "NAMFUNC", "THOUSE"}, networkFunctions);
  InsertRows(city, "funccons", {"CODFUNC", "NAMFUNC", "THOUSE", "normw"}, functions);
  InsertRows(city, "htbuild", {"VOLBUILD", "QOLD", "QNEW"},
             {{500, 0.58, 0.71},
              {1000, 0.51, 0.65},
              {2000, 0.47, 0.56},
              {5000, 0.43, 0.47},
              {10000, 0.40, 0.41},
              {20000, 0.37, 0.37},
              {50000, 0.34, 0.33}});
  InsertRows(city, "corcoeft", {"TOUTAIR", "CORCOEF"},
             {{-40, 0.9}, {-35, 0.95}, {-30, 1.0}, {-25, 1.08}, {-20, 1.17}, {-15, 1.29}, {-10, 1.45}});
  InsertRows(city, "corinhab", {"NUMINHAB", "QHMAX", "COEFUNEVEN"},
             {{50, 0.05, 5.1},
              {100, 0.1, 4.1},
              {250, 0.25, 3.3},
              {500, 0.5, 2.9},
              {1000, 1.0, 2.6},
              {3000, 3.0, 2.4}});
}

void WriteOneLoadSettings() {
  // The classifiers of the global settings of the networks of one load: what is set (59), the
  // modes of a water network (34), the day types of its hourly graphs (78) and the modes of an
  // electric network (3415), in the meta base and read from every network base.
  Connection meta;
  if (!meta.Open("Ulm_Meta")) throw std::runtime_error("consumer editor: " + meta.Error());
  InsertRows(meta, "MetaGlobTit", {"ClassID", "ClassName"},
             {{59, "Что задано у потребителя"},
              {34, "Режим работы водопроводной сети"},
              {78, "Тип дня"},
              {3415, "Режим работы электрической сети"}});
  InsertRows(meta, "MetaGlobNam", {"ClassID", "ClassValueID", "ClassValue"},
             {{59, 1, "Нагрузка"},
              {59, 2, "Напор"},
              {59, 3, "Сопротивление"},
              {34, 1, "Минимальный"},
              {34, 2, "Максимальный"},
              {34, 3, "По часовым графикам"},
              {78, 1, "Рабочий день"},
              {78, 2, "Суббота"},
              {78, 3, "Воскресенье"},
              {78, 4, "Праздничный день"},
              {3415, 1, "Минимальный"},
              {3415, 2, "Максимальный"}});
  // The bases of the networks with consumers (the sewerage has none) and their city bases.
  for (const DemoBase& b : DemoBases()) {
    if ((b.group != 3 && b.group != 4) || b.system == 0 || b.system == 4) continue;
    Connection c;
    if (!c.Open(b.dsn)) throw std::runtime_error("consumer editor: " + c.Error());
    if (b.group == 4) {
      RunOrThrow(c,
                 "INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('MetaGlobNam', 'meta.mdb', "
                 "'MetaGlobNam')");
      // The nominal voltages are chosen by their names.
      if (b.system == 5) {
        for (const char* sql : {"UPDATE cnvolt SET NAMEV = '230 В' WHERE CODV = 0",
                                "UPDATE cnvolt SET NAMEV = '400 В' WHERE CODV = 1",
                                "UPDATE cnvolt SET NAMEV = '10 кВ' WHERE CODV = 2"})
          RunOrThrow(c, sql);
      }
      continue;
    }
    // A city base: the ways of restricting a load (full, switched off, restricted); the heat
    // network's ways of setting its loads (93 heating, 94 hot water, 95 the others); the modes
    // of a gas network.
    std::vector<std::vector<Value>> rows = {
        {3407, 0, "полная"}, {3407, 1, "отключена"}, {3407, 2, "ограничена"}};
    if (b.system == 1)
      for (int cls : {93, 94, 95}) {
        const char* modes[] = {"нет", "фактическая", "максимальная", "расчетная", "по заданному расходу"};
        for (int m = 0; m < (cls == 95 ? 3 : 5); ++m) rows.push_back({cls, m, modes[m]});
      }
    if (b.system == 3) {
      rows.push_back({22, 1, "Зимний"});
      rows.push_back({22, 2, "Летний"});
    }
    InsertRows(c, "codtech", {"CODCLAS", "CODSCLAS", "NAME"}, rows);
  }
}

}  // namespace demo

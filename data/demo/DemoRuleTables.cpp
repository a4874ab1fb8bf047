// The demo town's reference tables for the passport's field rules.
#include "DemoRuleTables.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "OdbcLink.h"

namespace demo {

namespace {

// The kinds of water supply with their norms, the offices, and each demo user's office and access.
// No user has access level 2 or above: that turns the region list's office mode on.
void WriteOfficeTables() {
  // The heat network's city base and those of the other networks: the kinds of water supply where
  // water is counted, the offices everywhere. CodWat, Normw in litres a person a day.
  for (const char* dsn : {"Ulm_City", "Ulm_WaterCity", "Ulm_SewerCity", "Ulm_GasCity", "Ulm_ElecCity"}) {
    Connection city;
    if (!city.Open(dsn)) throw std::runtime_error(std::string("office tables: ") + dsn + ": " + city.Error());
    const std::string name = dsn;
    if (name == "Ulm_City" || name == "Ulm_WaterCity" || name == "Ulm_SewerCity")
      InsertRows(city, "supplwat", {"CodWat", "Normw", "NAMEWAT"},
                 {{1, 160.0, "Водопровод без горячего водоснабжения"},
                  {2, 240.0, "Водопровод с горячим водоснабжением"},
                  {3, 95.0, "Водоразборные колонки"}});
    InsertRows(city, "OFFICE", {"CODOFF", "MainOf", "NAME"},
               {{1, 0, "Управление сетей"}, {2, 1, "Северный район"}, {3, 1, "Район котельной"}, {4, 1, "Южный район"}});
  }
  Connection main;
  if (!main.Open("Ulm_Main")) throw std::runtime_error("office tables: " + main.Error());
  // PERSON, CODOFF, AccOf: the administrator every office, the others the district offices.
  const int people[][3] = {{1, 1, 0}, {2, 2, 1}, {3, 3, 1}, {4, 4, 1}};
  for (const auto& p : people)
    RunOrThrow(main, "UPDATE person SET CODOFF=" + std::to_string(p[1]) + ", AccOf=" + std::to_string(p[2]) +
                         " WHERE PERSON=" + std::to_string(p[0]));
}

}  // namespace

void WriteRuleTables() {
  Connection meta, net;
  if (!meta.Open("Ulm_Meta") || !net.Open("Ulm_Net"))
    throw std::runtime_error("rule tables: " + meta.Error() + net.Error());
  // CODMATP, SOSTP, DELEQ, DELEQMN, DELEQMX in mm.
  const std::vector<std::vector<Value>> roughness = {
      {1, 1, 0.5, 0.2, 1.0},
      {1, 2, 1.0, 0.5, 2.0},
      {1, 3, 2.0, 1.0, 4.0},
      {3, 1, 0.01, 0.005, 0.02},
  };
  InsertRows(meta, "DELEQB", {"CODMATP", "SOSTP", "DELEQ", "DELEQMN", "DELEQMX"}, roughness);
  InsertRows(net, "subfeeder", {"NUMSF", "NUMF", "NAMSF"},
             {{11, 1, "ТЭЦ-1, северная ветка"}, {12, 1, "ТЭЦ-1, южная ветка"}, {21, 2, "Котельная, квартал"}});
  InsertRows(net, "BALSITE", {"CODOFF", "NUMSTR", "NAME"},
             {{2, 1, "Магистраль ТЭЦ-1"},
              {2, 2, "Распределительная сеть севера"},
              {2, 3, "Вводы потребителей севера"},
              {3, 1, "Сеть котельной"}});
  WriteOfficeTables();
}

}  // namespace demo

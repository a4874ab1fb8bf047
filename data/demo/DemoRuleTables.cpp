// The demo town's reference tables for the passport's field rules.
#include "DemoRuleTables.h"

#include <stdexcept>
#include <vector>

#include "OdbcLink.h"

namespace demo {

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
}

}  // namespace demo

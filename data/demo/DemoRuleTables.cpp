// The demo town's reference tables for the passport's field rules.
#include "DemoRuleTables.h"

#include <stdexcept>
#include <vector>

#include "OdbcLink.h"

namespace demo {

void WriteRuleTables() {
  Connection meta;
  if (!meta.Open("Ulm_Meta"))
    throw std::runtime_error("rule tables: " + meta.Error());
  // CODMATP, SOSTP, DELEQ, DELEQMN, DELEQMX in mm.
  const std::vector<std::vector<Value>> roughness = {
      {1, 1, 0.5, 0.2, 1.0},
      {1, 2, 1.0, 0.5, 2.0},
      {1, 3, 2.0, 1.0, 4.0},
      {2, 1, 0.01, 0.005, 0.02},
  };
  InsertRows(meta, "DELEQB", {"CODMATP", "SOSTP", "DELEQ", "DELEQMN", "DELEQMX"}, roughness);
}

}  // namespace demo

// The small reference tables the passport's field rules look up in the demo town: wall roughness
// by material and pipe state (meta base), subfeeders and balance sites (network base).
#pragma once

namespace demo {

// Roughness rows in the meta base's DELEQB (Ulm_Meta): steel (CODMATP 1) new, in use and old
// (SOSTP 1-3), polyethylene (2) new. Steel new is 0.5 mm within 0.2-1.0.
// Subfeeders of the heat network (Ulm_Net): 11 and 12 of feeder 1, 21 of feeder 2. Balance sites:
// office 2 has sites 1-3, office 3 site 1, office 4 none.
void WriteRuleTables();

}  // namespace demo

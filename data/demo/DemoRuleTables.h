// The small reference tables the passport's field rules look up in the demo town: wall roughness
// by material and pipe state (meta base).
#pragma once

namespace demo {

// Roughness rows in the meta base's DELEQB (Ulm_Meta): steel (CODMATP 1) new, in use and old
// (SOSTP 1-3), polyethylene (2) new. Steel new is 0.5 mm within 0.2-1.0.
void WriteRuleTables();

}  // namespace demo

// The small reference tables the passport's field rules look up in the demo town: wall roughness
// by material and pipe state (meta base), subfeeders and balance sites (network base), kinds of
// water supply and offices (city base), and the users' offices (main base).
#pragma once

namespace demo {

// Roughness rows in the meta base's DELEQB (Ulm_Meta): steel (CODMATP 1) new, in use and old
// (SOSTP 1-3), polyethylene (2) new. Steel new is 0.5 mm within 0.2-1.0.
// Subfeeders of the heat network (Ulm_Net): 11 and 12 of feeder 1, 21 of feeder 2. Balance sites:
// office 2 has sites 1-3, office 3 site 1, office 4 none.
// supplwat (Ulm_City, Ulm_WaterCity, Ulm_SewerCity): kind 1 without hot water 160 l a person a day, kind 2 with it 240, kind 3
// street taps 95. OFFICE (every city base): office 1 is the main office (MainOf 0), 2-4 its districts. person
// (Ulm_Main): users 1-4 in offices 1-4; user 1 may choose every office (AccOf 0), the others the
// district offices (AccOf 1).
void WriteRuleTables();

}  // namespace demo

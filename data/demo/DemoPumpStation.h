// The demo station's second part, passports, models, reservoirs and units.
#pragma once

namespace demo {

// Adds them to the network base after its pump station is written.
void WritePumpStationEquipment();

}  // namespace demo

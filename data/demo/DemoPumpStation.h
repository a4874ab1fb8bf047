// The demo station's second part, passports, models, reservoirs, units and import queries.
#pragma once

namespace demo {

// Adds them to the network base after its pump station is written.
void WritePumpStationEquipment();

}  // namespace demo

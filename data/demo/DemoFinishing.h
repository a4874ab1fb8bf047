// What the passport's finishing rules find in the demo town: the heat norms by floors, the wells of
// the first source, a reservoir, a protection state, a goods type's operation list and an order.
#pragma once

namespace demo {

// Written into the network base (Ulm_Net) and the city base (Ulm_City) of a generated town.
void WriteFinishingData();

}  // namespace demo

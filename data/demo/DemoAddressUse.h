// The demo town's addresses in use: each building outline's address and each consumer's, the
// sources' and the pump station's (one of them shared with a consumer: an address of three uses),
// and a few addresses of kind 1 whose building has no outline on the map (what the base correction
// finds).
#pragma once

namespace demo {

// Written into the names base (Ulm_Names: its addresses and their uses, both linked into the town
// base Ulm_Town) of a generated town.
void WriteAddressUse();

// The addresses of kind 1 of the town base that have no outline.
const int kAddressesWithoutOutline = 3;

}  // namespace demo

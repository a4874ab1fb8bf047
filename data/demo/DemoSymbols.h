// The demo town's equipment symbols and the type tables that go with them.
#pragma once

#include <string>
#include <vector>

#include "OdbcLink.h"

namespace demo {

// One equipment type of the demo: its figure number in the network base, code and type, name and
// symbol text.
struct DemoSymbol {
  int numfig;
  int codequip;
  int codtpequip;
  const char* name;
  const char* text;
};
const std::vector<DemoSymbol>& DemoSymbols();

// The global symbol table and icon names (meta base).
void WriteSymbolsMeta(Connection& c);
// The equipment types under their figure numbers and the names of the equipment codes.
void WriteEquipment(Connection& c);
// The equipment types under their figure numbers, equipment names and use on schemes (network base).
void WriteSymbolsNetwork(Connection& c);
// Special lines, equipment kinds, old drawing lines, node-type symbols (city base).
void WriteSymbolsCity(Connection& c);

}  // namespace demo

// What the consumer editor reads of the demo town beyond the network itself.
#pragma once

#include "OdbcLink.h"

namespace demo {

// The graphic spaces' object lists and the kinds of name lists linked into the network base, where
// the editor joins them with the consumers and their addresses.
void WriteConsumerEditorData();
// The heat network's consumer districts: administrative (the names base's adm), service (the city
// base's service, each pipe section's NREGSERV) and the address texts NameAdr, NameAdrD.
// The consumer columns and comparison values the passport rules of a consumer read.
void WriteConsumerRuleData(Connection& net);
void WriteConsumerDistricts(Connection& net);
// The networks of one load (water, gas, electric): the classifiers of their regimes in the meta
// base linked into every network base, the ways of restricting a load in the city bases.
void WriteOneLoadSettings();
// The heat network's lookup tables of the load formulas (building functions in the network base,
// specific characteristics and coefficients in its city base).
void WriteLoadLookups();
// Their tables, made before the meta description of the town, which describes them.
void CreateLoadLookupTables();

}  // namespace demo

// The demo region's networks of the other kinds beside the heat network: a water supply, a gas, a
// sewerage and an electric network along the same streets, each with its own city base (its
// drawing types and the setting SYSTEM), network, graphics and calculation base.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "OdbcLink.h"

namespace demo {

struct Town;

// One kind of network of the region: its system code, its bases and its place in the main base.
struct DemoKind {
  int system;                // SYSTEM of its city base's settings: 2 water, 3 gas, 4 sewerage, 5 electric
  const char* key;           // "water", "gas", "sewer", "electric": its settings folder and pictures
  int city, net, scr, calc;  // its bases
  int layer;                 // its layer in the main base
  int level;                 // its first drawing level: pipes, then structures, inputs and names
  const char* layerName;
};
const std::vector<DemoKind>& DemoKinds();
// The kind of a system code, or null (the heat network is not one of them).
const DemoKind* DemoKindOf(int system);

// The four networks, built in memory from the town: the same seed gives the same networks.
struct KindNetworks;
std::shared_ptr<const KindNetworks> BuildKindNetworks(const Town& town, unsigned long long seed);

// The rows of a kind's bases: its city base (node and line types with their colours, levels,
// symbols and label formats), network base, graphics base (the map) and calculation base (links
// to the network tables its statements join).
void WriteKindCity(Connection& c, const DemoKind& kind);
void WriteKindNetwork(Connection& c, const DemoKind& kind, const KindNetworks& nets, const Town& town);
void WriteKindGraphics(Connection& c, const DemoKind& kind, const KindNetworks& nets);
void WriteKindCalc(Connection& c, const DemoKind& kind);
// The main base: the links of the kinds' bases, their layers and drawing levels, their label lists.
void WriteKindRegions(Connection& main);
// The settings of a kind's city base (its gengen.ini).
std::string KindSettings(const DemoKind& kind);

}  // namespace demo

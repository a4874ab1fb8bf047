// The passport levels of the demo town on which the field rules answer every choice: a section's
// pipe by the assortment, its channel and its laying, and a consumer's heating load, with the
// lists they choose from and the classifiers of the laying codes.
#pragma once

namespace demo {

// A section's pipe (input type 2, algorithm 1): material, dimension mode, diameter, subtype, wall
// thickness as a list and as a number, outer diameter and permitted pressure.
constexpr int kSiteAssortForm = 147;
constexpr int kSiteAssortMainForm = 14711;
// A section's channel (algorithm 14): the channel type and the channel's sizes.
constexpr int kSiteChannelForm = 148;
constexpr int kSiteChannelMainForm = 14811;
// A section's laying (algorithm 11): the laying kind, the laying code of each kind, the supports
// and the sleeve mark.
constexpr int kSiteLayForm = 149;
constexpr int kSiteLayMainForm = 14911;
// A consumer's heating load (input type 5, algorithm 11): its mode, the design, maximal and actual
// load.
constexpr int kConsumerHeatForm = 150;
constexpr int kConsumerHeatMainForm = 15011;
// The water network's resistance level of a site (input type 2, algorithm 3): the way the
// resistance is given and the resistance, specific resistance, roughness, pipe state, material
// formula and local resistances it opens or closes (in the water network's city base).
constexpr int kWaterSiteResForm = 151;
constexpr int kWaterSiteResMainForm = 15111;
// A heat site's resistance level (input type 2, algorithm 3): its calculation form NFORM and the
// roughness, local loss share, local resistances and resistance that each form opens or closes.
constexpr int kSiteResForm = 152;
constexpr int kSiteResMainForm = 15211;
// The classifiers (MetaGlobNam) of the laying codes by laying kind and of the supports.
constexpr int kOverheadLayClass = 1101;
constexpr int kUndergroundLayClass = 1102;
constexpr int kPremisesLayClass = 1103;
constexpr int kInsideLayClass = 1104;
constexpr int kSupportClass = 1105;

void WriteFieldRuleData();

}  // namespace demo

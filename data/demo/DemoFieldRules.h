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
// A valve's type with its label and drive (input type 3, algorithm 6), and its link to another
// valve (algorithm 7).
constexpr int kValveTypeForm = 153;
constexpr int kValveTypeMainForm = 15311;
constexpr int kValveLinkForm = 154;
constexpr int kValveLinkMainForm = 15411;
// A source's heat scheme (input type 3, algorithm 2): SETH, CODSYSTH, TROSKA, TROSKAOP, CODNUMS.
constexpr int kSourceSchemeForm = 155;
constexpr int kSourceSchemeMainForm = 15511;
// A source's owner kind with the owner's documents (input type 1, algorithm 40), and its use form
// with the registration or the contract (algorithm 41).
constexpr int kSourceOwnerForm = 156;
constexpr int kSourceOwnerMainForm = 15611;
constexpr int kSourceUseForm = 157;
constexpr int kSourceUseMainForm = 15711;
// A site's balance belonging with its inventory, price, organisation and owner columns (input
// type 2) under algorithms 29, 23 and 34.
constexpr int kSiteBalance29Form = 158;
constexpr int kSiteBalance29MainForm = 15811;
constexpr int kSiteBalance23Form = 159;
constexpr int kSiteBalance23MainForm = 15911;
constexpr int kSiteBalance34Form = 160;
constexpr int kSiteBalance34MainForm = 16011;
// The classifiers (MetaGlobNam) of the laying codes by laying kind and of the supports.
constexpr int kOverheadLayClass = 1101;
constexpr int kUndergroundLayClass = 1102;
constexpr int kPremisesLayClass = 1103;
constexpr int kInsideLayClass = 1104;
constexpr int kSupportClass = 1105;
// The classifiers of the valve, heat-scheme, owner and balance columns, from 1106 on in the order
// of ClassedColumns() (DemoFieldRules.cpp).
constexpr int kFirstRuleClass = 1106;

void WriteFieldRuleData();

}  // namespace demo

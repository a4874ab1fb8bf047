// The equipment kinds of the demo's passports: which kinds each node type and the branches have
// (stored query SelListPaspEquip of the heat network base) and the input forms of those kinds.
#pragma once

namespace demo {

// Equipment kinds of an object's own passport (DESEQUIP.WHATEQ).
constexpr int kKindNode = 50;
constexpr int kKindSource = 51;
constexpr int kKindPumpStation = 52;
constexpr int kKindConsumer = 54;
constexpr int kKindBranch = 60;
// The input forms of the kinds (FORMINP of input type 3): the node, the pump station and the
// branch as copies of their object forms.
constexpr int kNodeKindForm = 30;
constexpr int kPumpStationKindForm = 31;
constexpr int kBranchKindForm = 32;
// The group-input form of the regulator nodes (topology kind 2): their index, one value for every
// marked node.
constexpr int kRegulatorGroupForm = 33;
// The search lists of the kinds' forms (FORMINP.ldinpg): each holds one search document over the
// network base whose row of an object names it, so that the passport tree finds the object of the
// kind (the node itself, its pump station, its source, the branch) without asking.
constexpr int kNodeKindSearchList = 46, kPumpStationKindSearchList = 47, kSourceKindSearchList = 48,
              kBranchKindSearchList = 49;
constexpr int kNodeKindSearchDoc = 7126, kPumpStationKindSearchDoc = 7127, kSourceKindSearchDoc = 7128,
              kBranchKindSearchDoc = 7129;

void WritePassportKinds();

}  // namespace demo

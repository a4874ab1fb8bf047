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

void WritePassportKinds();

}  // namespace demo

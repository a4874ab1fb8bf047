// The demo's group-input forms of consumer nodes and of branches: one value written for every marked
// object of the kind (the map's group passports of consumers and of branches).
#pragma once

namespace demo {

// Consumer nodes (topology kind 5): their ground level, a node form of its own.
constexpr int kConsumerGroupForm = 34;
// Branches: their length, a branch form of input type 2.
constexpr int kBranchGroupForm = 35;

void WriteGroupForms();

}  // namespace demo

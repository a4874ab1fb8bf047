// The passport forms of the demo town: form descriptions in the city base (FORMINP, FORMLINE,
// formtit, FORMCOL) over the meta ids of the heat network's tables, with the meta rows they need
// (a leading relation with an input filter, a unique index).
#pragma once

namespace demo {

// The chamber's form: a node with its fixed pressure (two tables on its first sublevel).
constexpr int kChamberForm = 1;
// Its sublevels' form codes.
constexpr int kChamberMainForm = 101;
constexpr int kChamberStateForm = 102;
// A node over two levels: the node, then its fixed pressure (a table led from the node).
constexpr int kNodeLevelsForm = 2;
// A form whose only sublevel has a TYPFORM the form does not know.
constexpr int kBadTypeForm = 9;
// The kind of parameter of fixed pressures, shown in centimetres to the first person (Selmeas).
constexpr int kPressureParam = 8;

void WriteForms();

}  // namespace demo

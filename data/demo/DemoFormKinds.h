// A passport form for every kind of object of the demo's heat network: the node types, the branch
// with its two pipe sides, valve, pump group and pump, regulator, source, equipment state and
// consumer with its building (FORMINP, FORMLINE, formtit, FORMCOL rows of the city base).
#pragma once

namespace demo {

// The program codes of the forms, by object kind.
enum KindForm {
  kChpForm = 11,
  kBoilerForm = 12,
  kBranchPointForm = 13,
  kConsumerInputForm = 14,
  kPumpStationForm = 15,
  kRegulatorNodeForm = 16,
  kBranchForm = 20,
  kValveForm = 21,
  kPumpGroupForm = 22,
  kPumpForm = 23,
  kRegulatorForm = 24,
  kSourceForm = 25,
  kEquipmentStateForm = 26,
  kConsumerForm = 27,
};

void WriteKindForms();

}  // namespace demo

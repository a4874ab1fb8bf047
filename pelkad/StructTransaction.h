// One transaction over the bases an edit of a node's structure writes (see BasesTransaction).
#pragma once

#include <initializer_list>

#include "semvolt/BasesTransaction.h"

class StructTransaction : public BasesTransaction {
 public:
  // False when a base could not begin (those begun are rolled back on leaving).
  bool Begin(std::initializer_list<CDatabNet*> bases) {
    for (CDatabNet* db : bases)
      if (!BasesTransaction::Begin(db)) return false;
    return true;
  }
};

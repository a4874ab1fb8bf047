// What a map view keeps of graphic spaces: the current space, its criterion, the name of a space
// being drawn, and the kind of the outline shown (0 none, 1 a circle, other values straight edges).
#pragma once

#include "core/CString.h"

struct SPACEVIEW {
  int number = 0;
  int criterion = 1;
  int shownType = 0;
  CString newName;
  // The view waits for the user to pick the outline object a new space takes.
  bool waitOutline = false;
};

// Rows of the map view's command table that other parts of the program add from their own files:
// each row gives a command range, the function that runs it and the function that sets its menu
// item's state. The view looks at its own table first, then at these rows in the order they were
// added.
//
//   static const ViewCommandRow kRows[] = {{33001, 33001, &OnPassport, &OnUpdatePassport}};
//   static const bool kAdded = AddViewCommands(kRows, std::size(kRows));
#pragma once

#include "core/wintypes.h"

class CKrenoltView;
class CCmdUI;

struct ViewCommandRow {
  UINT first, last;
  // Runs the command (the id chosen); null: the range has only an update function.
  void (*run)(CKrenoltView* view, UINT id);
  // Sets the state of the item (null: the item stays enabled while `run` is given).
  void (*update)(CKrenoltView* view, CCmdUI* cmdUI);
};

// Adds rows (kept by address: give a static array); true, for use in a static initialiser.
bool AddViewCommands(const ViewCommandRow* rows, int count);
// The row of a command, or null.
const ViewCommandRow* FindViewCommand(UINT id, bool forUpdate);

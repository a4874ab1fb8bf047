// The demo town's shell data: its menu with submenus and leaves, the command chains the leaves
// start, the command and system types of the general classifiers, and the tables the meta base
// keeps when a region is cloned.
#pragma once

namespace demo {

// Written into the main base (Ulm_Main) and the meta base (Ulm_Meta) of a generated town.
void WriteShellMenu();

}  // namespace demo

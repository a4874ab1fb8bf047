// The map view's context menus: which sub-menu of menu 353 (map personality) or 352 (graphic-input
// personality) suits the menu mode, and which of its commands stay away.
#pragma once

#include <vector>

#include "core/wintypes.h"

// What the choice of a context menu depends on: the installation's keys, the person's rights, the
// windows of other modules, and facts about the object under the cursor.
struct CONTEXTMENUKEYS {
  int system = 0;
  // Map personality.
  bool halbrun = false, heatRegPoint = false, rightSwitch = false, regionEditable = false;
  bool nodeReferences = false, branchReferences = false;
  bool localiz = false, localizSewer = false, loadBr = false, schembr = false, gaskuvel = false;
  bool analysisSystem = false, raster = false, breakRegistration = false;
  bool orderP = false, orderWindow = false, arcBreak = false, breakWindow = false;
  bool regionObjectPrintable = false, exttask = false;
  // The object: the address mode of its line type, selectable line, selectable icon.
  int addressMode = 0;
  bool lineSelectable = false, canSelect = false;
  // Graphic-input personality: the node's correspondence record and its TYPETOPO; the branch's end
  // nodes off the map; a missing branch of the node whose far node is off the map; name record.
  bool correspondence = false;
  int typetopo = 0;
  bool placeNode = false, missingBranchFarNodeOff = false, firstNodeOff = false, secondNodeOff = false;
  bool building = false, hasGrafName = false, icon = false;
  // The running node pick: 0 none, 1 node on a branch, 2 branch and node, 3 merge nodes.
  int pick = 0;
};

struct CONTEXTMENUCHOICE {
  UINT menu = 0;
  int sub = -1;  // -1: no menu
  std::vector<UINT> removed;
  UINT cancelCommand = 0;  // a running pick is cancelled by this command instead of a menu
};

// The context menu for a menu mode; `selectAnyNoObject`: pick-any is on and nothing was hit.
CONTEXTMENUCHOICE ChooseContextMenu(bool graphicInput, int menuMode, bool selectAnyNoObject,
                                    const CONTEXTMENUKEYS& k);

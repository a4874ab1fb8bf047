// The hydraulic binding of map editing: the hydraulic library's gateway of the module links.
#include "krenolt/EditHydro.h"

#include "krenolt/ModuleLinks.h"
#include "krenolt/Settings.h"
#include "system/Module.h"

// Passes hydraulic calls of map editing on to the shared module links.
bool BindHydraulics() { return ModuleLinks().LoadNostrel(); }

int HydraulicPstFlagB(long node) {
  FASQDLL& links = ModuleLinks();
  // -1 covers both a failed LoadNostrel and a library without this export, so a caller cannot tell
  // the two apart.
  if (!links.LoadNostrel()) return -1;
  auto flag = reinterpret_cast<PFN_GetPstFlagB>(GetProcAddress(links.m_Nostrel.m_hLib, "GetPstFlagB"));
  return flag ? flag(node) : -1;
}

void RunVospraNode(long node) { ModuleLinks().RunVospraNode(node); }
void RunVospraBranch(long branch) { ModuleLinks().RunVospraBranch(branch); }
void ResetCalcComponents() {
  ModuleLinks().ResetCalcComponents();
}

void ResetHydraulicsBinding() { ModuleLinks().m_Nostrel = {}; }

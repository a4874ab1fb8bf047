// The hydraulic binding of map editing: the hydraulic library's gateway of the module links.
#include "krenolt/EditHydro.h"

#include "krenolt/ModuleLinks.h"
#include "krenolt/Settings.h"
#include "system/Module.h"

bool BindHydraulics() { return ModuleLinks().LoadNostrel(); }

int HydraulicPstFlagB(long node) {
  FASQDLL& links = ModuleLinks();
  if (!links.LoadNostrel()) return -1;
  auto flag = reinterpret_cast<PFN_GetPstFlagB>(GetProcAddress(links.m_Nostrel.m_hLib, "GetPstFlagB"));
  return flag ? flag(node) : -1;
}

void RunVospraNode(long node) { ModuleLinks().RunVospraNode(node); }
void RunVospraBranch(long branch) { ModuleLinks().RunVospraBranch(branch); }

int MarkNetworkUncalculated() {
  FASQDLL& links = ModuleLinks();
  if (!links.LoadNostrel()) return -1;
  const FASQALL& s = LinkSettings();
  return LinkProc<PFN_CorGlcomp2>(links.m_Nostrel.m_proc, NP_CorGlcomp2)(
      s.SYSTEM, s.m_Regime > 0 ? s.m_Regime : 1, 0, -1, -1);
}

void ResetHydraulicsBinding() { ModuleLinks().m_Nostrel = {}; }

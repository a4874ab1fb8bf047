// The local resistances of the demo town's sites: the classes of the meta base (LOCRES, LOCRESW,
// LOCRESG), the compensator losses (LOCLOSS) and the resistances of one heating site (SITELR).
#pragma once

namespace demo {

// The heating site given resistances (both pipe sides): its branch and site number.
struct LocResSite {
  int branch = 0;
  int site = 0;
};

LocResSite WriteLocalResistances();

}  // namespace demo

// Choice of the current base: the bases the current user may open, and the user's pick.
#include "CurBasesImpl.h"
#include "res/resource.h"
#include "semvolt/RegionTables.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"

int ChooseCurBase2(CDatabNet* mainDb, int& base, int& graphics, unsigned long flags, unsigned long* outFlags) {
  return -3;
}

int ChooseCurBase(CDatabNet* mainDb, int& base, unsigned long flags, unsigned long* outFlags) {
  int graphics = -1;
  return ChooseCurBase2(mainDb, base, graphics, flags, outFlags);
}

// A stand-in of the passport library for the cascade's tests: every source fed by a consumer
// brings the load of $CASCADE_SOURCE_LOAD, and each call is written to the file $CASCADE_LOG.
// With $CASCADE_TAKE_LOCK set, the first call takes the calculation lock (its file kind) of the
// network base as another user would between two steps of the calculation (operation 2): the
// calculation's own lock file goes, and another one, held until the process ends, takes its place.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "../../Calc.h"
#include "core/wintypes.h"
#include "semvolt/CurBases.h"

namespace {
void TakeTheCalculationLock() {
  static CVospLck* other = nullptr;
  if (other) return;
  other = new CVospLck;
  if (!other->Init(nullptr, GetCurDB(4))) return;
  // The calculation's hold as if it had given it up.
  unlink(other->FileName().GetString());
  other->Lock(2);
}
}  // namespace

extern "C" ULM_EXPORT int CalcSourceLoad(long sourceNode, float flow, float& load) {
  const char* value = getenv("CASCADE_SOURCE_LOAD");
  load = value ? float(atof(value)) : 0;
  if (const char* log = getenv("CASCADE_LOG"))
    if (FILE* f = fopen(log, "a")) {
      fprintf(f, "CalcSourceLoad %ld %g\n", sourceNode, double(flow));
      fclose(f);
    }
  if (getenv("CASCADE_TAKE_LOCK")) TakeTheCalculationLock();
  return 1;
}

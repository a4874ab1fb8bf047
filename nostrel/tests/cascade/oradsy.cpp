// A stand-in of the passport library for the cascade's tests: every source fed by a consumer
// brings the load of $CASCADE_SOURCE_LOAD, and each call is written to the file $CASCADE_LOG.
#include <cstdio>
#include <cstdlib>

#include "core/wintypes.h"

extern "C" ULM_EXPORT int CalcSourceLoad(long sourceNode, float flow, float& load) {
  const char* value = getenv("CASCADE_SOURCE_LOAD");
  load = value ? float(atof(value)) : 0;
  if (const char* log = getenv("CASCADE_LOG"))
    if (FILE* f = fopen(log, "a")) {
      fprintf(f, "CalcSourceLoad %ld %g\n", sourceNode, double(flow));
      fclose(f);
    }
  return 1;
}

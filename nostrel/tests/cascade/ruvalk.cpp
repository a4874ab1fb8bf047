// A stand-in of the consumer-load library for the cascade's tests: the real heat load of the one
// consumer named becomes $CASCADE_GREAL, written to its row as the real library writes it, and
// each call is written to the file $CASCADE_LOG.
#include <cstdio>
#include <cstdlib>

#include "core/CArray.h"
#include "core/CString.h"
#include "semvolt/DatabNet.h"

extern "C" ULM_EXPORT int ClcGrealFull(CDatabNet* net, CDatabNet*, unsigned char mode, CString* selection,
                                       CArray<float, float>* loads, CArray<float, float>*) {
  const char* value = getenv("CASCADE_GREAL");
  float greal = value ? float(atof(value)) : 0;
  if (const char* log = getenv("CASCADE_LOG"))
    if (FILE* f = fopen(log, "a")) {
      fprintf(f, "ClcGrealFull %d %s\n", int(mode), selection ? selection->GetString() : "");
      fclose(f);
    }
  if (!net || !selection || !loads) return 0;
  CStringArray values;
  CArray<int, int> asNumber;
  values.Add(value ? value : "0");
  asNumber.Add(1);
  values.Add(*selection);
  asNumber.Add(0);
  if (net->ExecuteBoundNet("UPDATE consumer SET GREAL=? WHERE CODCONS=?", values, asNumber) != 1) return 0;
  loads->Add(greal);
  return 1;
}

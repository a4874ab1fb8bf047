/* A stand-in automation server for the tests of the dispatch driver and its callers: it appends
   every call to the file named by ULM_DISPATCH_LOG ("create <id>", "invoke <dispid> <args...>",
   "release") and answers every invocation with TRUE. */
#include <stdio.h>
#include <stdlib.h>

struct UlmDispArg {
  unsigned short vt;
  long lVal;
  const char* bstrVal;
};

static void Log(const char* format, const char* text, long number) {
  const char* file = getenv("ULM_DISPATCH_LOG");
  if (!file) return;
  FILE* f = fopen(file, "a");
  if (!f) return;
  fprintf(f, format, text ? text : "", number);
  fclose(f);
}

static int object;

__attribute__((visibility("default"))) void* UlmDispatchCreate(const char* progId) {
  Log("create %s%.0ld\n", progId, 0);
  return &object;
}

__attribute__((visibility("default"))) int UlmDispatchInvoke(void* obj, long dispId, unsigned short flags, int argc,
                                                             const struct UlmDispArg* args,
                                                             struct UlmDispArg* result) {
  Log("invoke%s %ld", "", dispId);
  for (int i = 0; i < argc; ++i) {
    if (args[i].vt == 8)
      Log(" [%s]%.0ld", args[i].bstrVal, 0);
    else
      Log(" %s%ld", "", args[i].lVal);
  }
  Log("\n%s%.0ld", "", 0);
  result->lVal = 1;
  return obj == &object;
}

__attribute__((visibility("default"))) void UlmDispatchRelease(void* obj) { Log("release%s%.0ld\n", "", 0); }

// A document hook for the tests: writes the document's code and whether it got a window to the
// file named by HM_HOOK_LOG, and returns the number in HM_HOOK_RESULT (0 when unset).
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int HookDoc(int code, void* window) {
  if (const char* log = std::getenv("HM_HOOK_LOG"))
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "%d %d\n", code, window ? 1 : 0);
      std::fclose(f);
    }
  const char* result = std::getenv("HM_HOOK_RESULT");
  return result ? std::atoi(result) : 0;
}

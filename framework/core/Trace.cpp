/*
 * Writes diagnostics to stderr: the dump operators pass their values through AfxTrace, which stays
 * silent unless ULM_TRACE exists in the environment, whereas a failed assertion is reported
 * regardless of that switch.
 */
#include "Debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// The variable's presence decides, not its value, so ULM_TRACE=0 also enables output; it is looked
// up again on each call.
BOOL AfxIsTraceEnabled() {
  return std::getenv("ULM_TRACE") != nullptr ? TRUE : FALSE;
}

void AfxTrace(const char* pszFormat, ...) {
  if (!AfxIsTraceEnabled() || !pszFormat) return;
  va_list args;
  va_start(args, pszFormat);
  std::vfprintf(stderr, pszFormat, args);
  va_end(args);
  std::fflush(stderr);
}

BOOL AfxAssertFailedLine(const char* pszFile, int nLine) {
  std::fprintf(stderr, "Assertion failed: %s(%d)\n", pszFile ? pszFile : "?", nLine);
  return FALSE;
}

CDumpContext afxDump;

CDumpContext& CDumpContext::operator<<(const char* psz) {
  AfxTrace("%s", psz ? psz : "(null)");
  return *this;
}
CDumpContext& CDumpContext::operator<<(long long n) {
  AfxTrace("%lld", n);
  return *this;
}
CDumpContext& CDumpContext::operator<<(double d) {
  AfxTrace("%g", d);
  return *this;
}
CDumpContext& CDumpContext::operator<<(const void* p) {
  AfxTrace("%p", p);
  return *this;
}

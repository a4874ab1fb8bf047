// Diagnostics of the class library: assertions, traces and the object dump context.
// Assertions are checked in debug builds only and report instead of stopping the program;
// VERIFY always evaluates its expression. Traces are silent unless ULM_TRACE is set.
#pragma once

#include "wintypes.h"

ULM_EXPORT void AfxTrace(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
// Reports a failed assertion (file and line) on the trace output; returns FALSE.
ULM_EXPORT BOOL AfxAssertFailedLine(const char* pszFile, int nLine);
// TRUE when traces are switched on (the environment variable ULM_TRACE is set).
ULM_EXPORT BOOL AfxIsTraceEnabled();

#define TRACE(...) AfxTrace(__VA_ARGS__)
#define TRACE0(sz) AfxTrace("%s", sz)
#define TRACE1(sz, p1) AfxTrace(sz, p1)
#define TRACE2(sz, p1, p2) AfxTrace(sz, p1, p2)
#define TRACE3(sz, p1, p2, p3) AfxTrace(sz, p1, p2, p3)

#ifdef NDEBUG
#define ASSERT(f) ((void)0)
#define ASSERT_VALID(pOb) ((void)0)
#define VERIFY(f) ((void)(f))
#define DEBUG_ONLY(f) ((void)0)
#else
#define ASSERT(f) ((void)((f) || AfxAssertFailedLine(__FILE__, __LINE__)))
#define ASSERT_VALID(pOb) ((void)((pOb) != nullptr || AfxAssertFailedLine(__FILE__, __LINE__)))
#define VERIFY(f) ASSERT(f)
#define DEBUG_ONLY(f) (f)
#endif
#define ASSERT_KINDOF(class_name, pOb) ASSERT((pOb)->IsKindOf(RUNTIME_CLASS(class_name)))

// Where Dump writes: the trace output.
class ULM_EXPORT CDumpContext {
 public:
  CDumpContext& operator<<(const char* psz);
  CDumpContext& operator<<(long long n);
  CDumpContext& operator<<(double d);
  CDumpContext& operator<<(const void* p);
  int GetDepth() const { return 0; }
  void SetDepth(int) {}
};
ULM_EXPORT extern CDumpContext afxDump;

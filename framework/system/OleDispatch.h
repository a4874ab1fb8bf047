// Automation clients: a dispatch driver that connects to a server by its programmatic identifier
// and invokes its methods by dispatch identifier.
//
// A server is a shared library named after its identifier ("Quildex.Book": libquildex_book.so),
// found only in the binding folders (the program's folder, then the folder of the system's own
// libraries; tests name others). It exports three C functions:
//   void* UlmDispatchCreate(const char* progId);          the object, or null
//   int UlmDispatchInvoke(void* object, long dispId, unsigned short flags, int argc,
//                         const UlmDispArg* args, UlmDispArg* result);   non-zero when done
//   void UlmDispatchRelease(void* object);
// Without a server the driver stays unconnected and its invocations do nothing.
#pragma once

#include <string>
#include <vector>

#include "core/CString.h"
#include "core/wintypes.h"

typedef long DISPID;
typedef unsigned short VARTYPE;
#define VT_EMPTY 0
#define VT_I4 3
#define VT_BSTR 8
#define VT_BOOL 11
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
// Parameter descriptions of InvokeHelper, one character per argument.
#define VTS_I4 "\x03"
#define VTS_BSTR "\x08"
#define VTS_BOOL "\x0B"

// One argument or result of an invocation.
struct UlmDispArg {
  VARTYPE vt;
  long lVal;            // VT_I4, VT_BOOL
  const char* bstrVal;  // VT_BSTR (UTF-8)
};

class ULM_EXPORT COleDispatchDriver {
 public:
  COleDispatchDriver();
  ~COleDispatchDriver();
  COleDispatchDriver(const COleDispatchDriver&) = delete;
  COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;

  // Connects to the server of the identifier (an earlier connection is released first).
  BOOL CreateDispatch(LPCTSTR lpszProgID);
  void ReleaseDispatch();
  // Invokes a method; the arguments follow pbParamInfo (VTS_BSTR: const char*, VTS_I4: long,
  // VTS_BOOL: BOOL). The result is written to pvRet for VT_BOOL (BOOL) and VT_I4 (long).
  void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);

  void* m_lpDispatch = nullptr;  // the server's object while connected
  BOOL m_bAutoRelease = TRUE;

 private:
  void* m_module = nullptr;  // the server's functions (framework)
};

namespace ulm {
// The folders searched for servers; an empty list restores the binding folders.
ULM_EXPORT void SetDispatchServerFolders(const std::vector<std::string>& folders);
}  // namespace ulm

// Events and mutexes, named ones shared between the processes of the user, and waiting on them.
//
// A name identifies one object for all processes of the user (the shell and the map program meet
// through them). An object lives while any process holds a handle to it; a process that ends
// gives up its handles, and a mutex it owned becomes abandoned: the next wait gets it with
// WAIT_ABANDONED instead of waiting forever. Handles of processes can be waited on as well.
#pragma once

#include "core/wintypes.h"

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_ABANDONED_0 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

#define SYNCHRONIZE 0x00100000u
#define STANDARD_RIGHTS_REQUIRED 0x000F0000u
#define EVENT_MODIFY_STATE 0x0002u
#define EVENT_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x3u)
#define MUTEX_MODIFY_STATE 0x0001u
#define MUTEX_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | MUTEX_MODIFY_STATE)

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// Creates an event, or opens the existing one of that name (GetLastError is then
// ERROR_ALREADY_EXISTS and the states given are ignored). A null name makes an unnamed event.
ULM_EXPORT HANDLE CreateEvent(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                              LPCTSTR lpName);
// Opens an existing event; NULL with ERROR_FILE_NOT_FOUND when there is none.
ULM_EXPORT HANDLE OpenEvent(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCTSTR lpName);
ULM_EXPORT BOOL SetEvent(HANDLE hEvent);
ULM_EXPORT BOOL ResetEvent(HANDLE hEvent);
// Sets the event for the waiters there are now and resets it: a manual-reset event releases all of
// them, an automatic one at most one.
ULM_EXPORT BOOL PulseEvent(HANDLE hEvent);

ULM_EXPORT HANDLE CreateMutex(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCTSTR lpName);
ULM_EXPORT HANDLE OpenMutex(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCTSTR lpName);
// Gives up one level of ownership; FALSE with ERROR_NOT_OWNER for a thread that does not own it.
ULM_EXPORT BOOL ReleaseMutex(HANDLE hMutex);

ULM_EXPORT BOOL CloseHandle(HANDLE hObject);

// WAIT_OBJECT_0 (+ index) when satisfied, WAIT_ABANDONED (+ index) for a mutex whose owner ended,
// WAIT_TIMEOUT, or WAIT_FAILED (bad handle; GetLastError says why).
ULM_EXPORT DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
ULM_EXPORT DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                                        DWORD dwMilliseconds);

// Kinds of input a wait for messages may also end on.
#define QS_KEY 0x0001u
#define QS_MOUSEMOVE 0x0002u
#define QS_MOUSEBUTTON 0x0004u
#define QS_POSTMESSAGE 0x0008u
#define QS_TIMER 0x0010u
#define QS_PAINT 0x0020u
#define QS_SENDMESSAGE 0x0040u
#define QS_HOTKEY 0x0080u
#define QS_ALLPOSTMESSAGE 0x0100u
#define QS_RAWINPUT 0x0400u
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY | QS_RAWINPUT)
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY)
#define QS_ALLINPUT (QS_ALLEVENTS | QS_SENDMESSAGE)

// Waits like WaitForMultipleObjects, and also ends with WAIT_OBJECT_0 + nCount as soon as input of
// the kinds in dwWakeMask waits for the thread (as the window framework tells; without it, only
// the objects end the wait). nCount may be 0.
ULM_EXPORT DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll,
                                           DWORD dwMilliseconds, DWORD dwWakeMask);

namespace ulm {
// The window framework's answer to "does input of these kinds wait for this thread?". Returns the
// previous one.
typedef BOOL (*ULM_INPUT_PENDING)(DWORD dwWakeMask);
ULM_EXPORT ULM_INPUT_PENDING SetInputPendingCheck(ULM_INPUT_PENDING check);

// Named objects of processes that set the same namespace meet; the default is the user's own.
// Taken from ULM_OBJECT_NAMESPACE when the first object is made; tests use it to keep apart.
ULM_EXPORT const char* ObjectNamespace();
}  // namespace ulm

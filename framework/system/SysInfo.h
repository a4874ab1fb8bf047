// Time, pauses, and the names of the computer and the user.
#pragma once

#include "core/wintypes.h"

#define MAX_COMPUTERNAME_LENGTH 15
#define UNLEN 256

// Milliseconds since the system started (wraps after 49.7 days, as callers expect).
ULM_EXPORT DWORD GetTickCount();
ULM_EXPORT void Sleep(DWORD dwMilliseconds);
// The computer's network name, in upper case as the platform gives it. *nSize: the buffer's size on
// entry; the length copied (without the zero) on success, the size needed when the buffer is short.
ULM_EXPORT BOOL GetComputerName(LPTSTR lpBuffer, LPDWORD nSize);
// The user's login name. *pcbBuffer: the buffer's size on entry; the length with the zero on
// success, the size needed when the buffer is short.
ULM_EXPORT BOOL GetUserName(LPTSTR lpBuffer, LPDWORD pcbBuffer);

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

typedef struct _OSVERSIONINFO {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
} OSVERSIONINFO, *LPOSVERSIONINFO;

// The system reports itself as a current platform of the NT family.
ULM_EXPORT BOOL GetVersionEx(LPOSVERSIONINFO lpVersionInformation);

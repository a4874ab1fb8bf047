/*
 * Answers the desktop platform's calls for time, pauses and names from POSIX services, and its
 * version call with fixed numbers. The two name calls share one pattern: refuse a null size
 * pointer, gather the name, then copy it or store the size needed and fail. Nothing is cached, so
 * a repeated call asks the system again.
 */
#include "SysInfo.h"

#include <pwd.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "Error.h"
#include "core/Utf8.h"

DWORD GetTickCount() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Seconds are widened to 64 bits before multiplying, so the final cast wraps modulo 2^32 and
  // unsigned differences survive one wrap.
  return static_cast<DWORD>(static_cast<uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

void Sleep(DWORD dwMilliseconds) {
  timespec ts{static_cast<time_t>(dwMilliseconds / 1000),
              static_cast<long>(dwMilliseconds % 1000) * 1000000L};
  // nanosleep writes the time left back into ts, so a signal resumes the pause instead of
  // restarting it.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

BOOL GetComputerName(LPTSTR lpBuffer, LPDWORD nSize) {
  if (!nSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  char host[256] = "";
  if (gethostname(host, sizeof host - 1) != 0) return ulm::FailWithErrno();
  // The short name, as the platform's computer name is.
  if (char* dot = strchr(host, '.')) *dot = '\0';
  std::string name = ulm::utf8::Upper(host);
  // For host "pc1.lan" the name is "PC1": a size of 3 fails and becomes 4, while 4 succeeds and
  // becomes 3.
  if (!lpBuffer || name.size() + 1 > *nSize) {
    *nSize = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  memcpy(lpBuffer, name.c_str(), name.size() + 1);
  *nSize = static_cast<DWORD>(name.size());
  return TRUE;
}

BOOL GetUserName(LPTSTR lpBuffer, LPDWORD pcbBuffer) {
  if (!pcbBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string name;
  char buf[4096];
  passwd pw, *res = nullptr;
  if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &res) == 0 && res) name = res->pw_name;
  if (name.empty())
    if (const char* u = getenv("USER")) name = u;
  // The numeric id is the last resort, so the name is never empty.
  if (name.empty()) name = std::to_string(geteuid());
  if (!lpBuffer || name.size() + 1 > *pcbBuffer) {
    *pcbBuffer = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  memcpy(lpBuffer, name.c_str(), name.size() + 1);
  *pcbBuffer = static_cast<DWORD>(name.size() + 1);
  return TRUE;
}

BOOL GetVersionEx(LPOSVERSIONINFO lpVersionInformation) {
  if (!lpVersionInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  lpVersionInformation->dwMajorVersion = 6;
  lpVersionInformation->dwMinorVersion = 2;
  lpVersionInformation->dwBuildNumber = 9200;
  lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_NT;
  lpVersionInformation->szCSDVersion[0] = '\0';
  return TRUE;
}

// A small program the system-service tests start as another process.
//   cwd <code>            writes its current folder to cwd.txt there and exits with code
//   args <words...>       writes each argument on a line of args.txt and exits with 0
//   setevent <name>       opens the named event and sets it (exit 1 when it does not exist)
//   waitevent <name> <ms> waits for the named event: exit 0 when set, 2 on time-out, 1 on error
//   holdmutex <name>      takes the named mutex and ends without giving it back
//   sleep <ms>            sleeps and exits with 0
//   fds                   writes the numbers of its open descriptors above 2 to fds.txt
//   echo                  copies its standard input to its standard output, then writes
//                         "err" to its standard error
//   idle <name>           announces a message loop and writes announced.txt, is ready for input
//                         once the named event is set, then runs until ended (at most 10 minutes)
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "system/system.h"

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  const char* mode = argv[1];
  if (!strcmp(mode, "cwd") && argc == 3) {
    char buf[4096];
    if (!getcwd(buf, sizeof buf)) return 101;
    FILE* f = fopen("cwd.txt", "w");
    if (!f) return 102;
    fputs(buf, f);
    fclose(f);
    return atoi(argv[2]);
  }
  if (!strcmp(mode, "args")) {
    FILE* f = fopen("args.txt", "w");
    if (!f) return 102;
    for (int i = 2; i < argc; ++i) fprintf(f, "%s\n", argv[i]);
    fclose(f);
    return 0;
  }
  if (!strcmp(mode, "setevent") && argc == 3) {
    HANDLE h = OpenEvent(EVENT_ALL_ACCESS, FALSE, argv[2]);
    if (!h) return 1;
    SetEvent(h);
    CloseHandle(h);
    return 0;
  }
  if (!strcmp(mode, "waitevent") && argc == 4) {
    HANDLE h = OpenEvent(SYNCHRONIZE, FALSE, argv[2]);
    if (!h) return 1;
    DWORD r = WaitForSingleObject(h, static_cast<DWORD>(atoi(argv[3])));
    CloseHandle(h);
    return r == WAIT_OBJECT_0 ? 0 : r == WAIT_TIMEOUT ? 2 : 1;
  }
  if (!strcmp(mode, "holdmutex") && argc == 3) {
    HANDLE h = OpenMutex(SYNCHRONIZE, FALSE, argv[2]);
    if (!h || WaitForSingleObject(h, 5000) != WAIT_OBJECT_0) return 1;
    _exit(0);  // ends owning the mutex
  }
  if (!strcmp(mode, "echo")) {
    int c;
    while ((c = getchar()) != EOF) putchar(c);
    fflush(stdout);
    fputs("err\n", stderr);
    return 0;
  }
  if (!strcmp(mode, "fds")) {
    std::string list;
    for (int fd = 3; fd < 1024; ++fd)
      if (fcntl(fd, F_GETFD) != -1) list += std::to_string(fd) + "\n";
    FILE* f = fopen("fds.txt", "w");
    if (!f) return 102;
    fputs(list.c_str(), f);
    fclose(f);
    return 0;
  }
  if (!strcmp(mode, "idle") && argc == 3) {
    ulm::AnnounceInputQueue();
    HANDLE go = OpenEvent(SYNCHRONIZE, FALSE, argv[2]);
    if (!go) return 1;
    FILE* f = fopen("announced.txt", "w");
    if (!f) return 102;
    fclose(f);
    if (WaitForSingleObject(go, 600000) != WAIT_OBJECT_0) return 2;
    ulm::SignalInputIdle();
    Sleep(600000);
    return 0;
  }
  if (!strcmp(mode, "sleep") && argc == 3) {
    Sleep(static_cast<DWORD>(atoi(argv[2])));
    return 0;
  }
  return 100;
}

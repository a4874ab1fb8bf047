// Named points at which a crash test stops the process as a power cut or kill -9 would: with
// ULM_KILL_AT=name (or name:N, the N-th time the point is reached) in its environment the process
// sends itself SIGKILL there, so that nothing of it runs after that point. Without the variable a
// point costs one look into the environment. Plain C++: the ODBC driver includes it too.
#ifndef ULM_SYSTEM_KILLPOINT_H
#define ULM_SYSTEM_KILLPOINT_H

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace ulm {

inline void KillPoint(const char* name) {
  const char* at = getenv("ULM_KILL_AT");
  if (!at || !*at) return;
  const size_t n = strlen(name);
  if (strncmp(at, name, n) != 0 || (at[n] != '\0' && at[n] != ':')) return;
  // The count of passes is kept per point name in the process; one name is watched at a time.
  static long passes = 0;
  const long wanted = at[n] == ':' ? atol(at + n + 1) : 1;
  if (++passes < wanted) return;
  kill(getpid(), SIGKILL);
  for (;;) pause();
}

}  // namespace ulm

#endif

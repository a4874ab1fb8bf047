// A program that links the node-structure library and says whether it started: its language library
// is looked for at the library's first use, by the language of ./mnevo.ini. Without it the editor's
// export is called twice and its answers said (the message is shown once).
#include <cstdio>

#include "pelkad/Editor.h"
#include "pelkad/WorkingSet.h"

int main() {
  const BOOL loaded = PelkadLoaded();
  std::printf("loaded %d\n", loaded ? 1 : 0);
  if (!loaded) {
    const int first = Pelkad(nullptr, nullptr, nullptr, nullptr, nullptr, CString(), 1, 0);
    const int second = Pelkad(nullptr, nullptr, nullptr, nullptr, nullptr, CString(), 1, 0);
    std::printf("refused %d %d\n", first, second);
  }
  return 0;
}

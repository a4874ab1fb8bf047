// A program that links what the map program links but the documents library, loads by name a
// library that links the documents library (as the map program loads its extension libraries), and
// asks whether the documents library started.
#include <cstdio>

#include "system/Module.h"

int main() {
  HINSTANCE lib = LoadLibrary("hmbyname");
  if (!lib) {
    printf("not loaded\n");
    return 1;
  }
  auto started = reinterpret_cast<int (*)()>(GetProcAddress(lib, "HmByNameStarted"));
  printf("loaded %d\n", started ? started() : -1);
  return 0;
}

// A library that links the documents library, for a program to load by name as the map program
// loads its extension libraries.
#include "hesmok/Hesmok.h"

extern "C" __attribute__((visibility("default"))) int HmByNameStarted() {
  return HesmokLoaded() ? 1 : 0;
}

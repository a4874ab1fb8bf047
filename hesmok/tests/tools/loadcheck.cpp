// A program that links the documents library and says whether it started: its language library is
// looked for when the program loads, by the language of ./mnevo.ini.
#include <cstdio>

#include "hesmok/Hesmok.h"

int main() {
  printf("loaded %d\n", HesmokLoaded() ? 1 : 0);
  return 0;
}

// A program that links the document output and says whether it started: its language library is
// looked for when the program loads, by the language of ./mnevo.ini.
#include <cstdio>

#include "ylmask/Ylmask.h"

int main() {
  printf("loaded %d\n", YlmaskLoaded() ? 1 : 0);
  return 0;
}

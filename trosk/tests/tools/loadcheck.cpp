// A program that binds the schemes library by name, as the map program does (it does not link it),
// and says what it finds: whether the library loaded, whether its texts are there before its first
// use, and after a first call of an entry point. With "init" it then calls InitTrosk, as the map
// program does (without its application: only a library that did not start answers that call).
#include <cstdio>
#include <string>

#include "res/Templates.h"
#include "system/Module.h"
#include "trosk/Resource.h"
#include "trosk/Trosk.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  HINSTANCE lib = LoadLibrary(argv[1]);
  std::printf("bound %d\n", lib ? 1 : 0);
  if (!lib) return 1;
  // The program has the resource layer loaded before the library, as the map program has.
  auto text = [] {
    const char* s = AfxFindStringResource(nullptr, IDS_TROSK_NO_SCHEME);
    return s ? s : "";
  };
  std::printf("before [%s]\n", text());
  auto draw = reinterpret_cast<PFN_DrawPrintFrame>(GetProcAddress(lib, "DrawPrintFrame"));
  if (!draw) return 1;
  // With no print frame loaded nothing is drawn: the call only starts the library.
  std::printf("called %d\n", draw(nullptr) ? 1 : 0);
  std::printf("after [%s]\n", text());
  if (argc > 2 && std::string(argv[2]) == "init") {
    auto init = reinterpret_cast<PFN_InitTrosk>(GetProcAddress(lib, "InitTrosk"));
    if (!init) return 1;
    std::printf("init %d\n", init() ? 1 : 0);
  }
  std::fflush(stdout);
  return 0;
}

// Writes a generated grid network as an input file: vosp_gen <nodes> <file.vosp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "GridNetwork.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vosp_gen <nodes> <file.vosp>\n");
    return 2;
  }
  const std::string text = vospbench::GridNetworkText(std::atoi(argv[1]));
  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

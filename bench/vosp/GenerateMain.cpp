// Writes a generated grid network as an input file of the solver, or of the open EPANET solver when
// the file name ends in ".inp":
//   vosp_gen <nodes> <file.vosp|file.inp> [exponent [tolerance [budget]]]
// (defaults: square law, DH = DQ = 0.01, a budget of 2000 iterations).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "GridNetwork.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 6) {
    std::fprintf(stderr, "usage: vosp_gen <nodes> <file.vosp|file.inp> [exponent [tolerance [budget]]]\n");
    return 2;
  }
  const double exponent = argc > 3 ? std::atof(argv[3]) : 2.0;
  const double tolerance = argc > 4 ? std::atof(argv[4]) : 0.01;
  const int budget = argc > 5 ? std::atoi(argv[5]) : 2000;
  const std::string file = argv[2];
  const bool inp = file.size() > 4 && file.compare(file.size() - 4, 4, ".inp") == 0;
  const int nodes = std::atoi(argv[1]);
  const std::string text = inp ? vospbench::GridNetworkInp(nodes, exponent, tolerance)
                               : vospbench::GridNetworkText(nodes, budget, exponent, tolerance);
  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

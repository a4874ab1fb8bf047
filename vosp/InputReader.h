// Reading of a component's input file ("<base>.vosp") into the solver's tables.
#pragma once

#include <string>

#include "Network.h"

namespace vosp {

// Limit on each of the counts M and N: beyond it a file is taken as damaged, not as a network.
constexpr int kMaxCount = 20000000;

// Reads the input text of the file `displayName` and allocates the tables. On failure returns false
// and sets `error` to a text naming the file and the line; the network is then not to be solved.
bool ReadInputFile(const std::string& text, const std::string& displayName, Network& net, std::string& error);

}  // namespace vosp

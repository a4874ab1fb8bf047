// The output file of a component: status, echoed counts, regulator lines, then node values and
// flows, or the loop lists of loops without resistance.
#pragma once

#include <string>

#include "Network.h"

namespace vosp {

void WriteRegulatorLines(const Network& net, std::string& out);
void WriteHeadsAndFlows(const Network& net, std::string& out);
void WriteLoopList(const Network& net, std::string& out);

// The whole output text.
std::string FormatOutput(const Network& net);

}  // namespace vosp

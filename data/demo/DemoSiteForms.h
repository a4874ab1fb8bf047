// The passport of one pipe of a section (site rows keyed by branch, pipe side and site number),
// and the feeders and services the field rules offer a new object.
#pragma once

namespace demo {

// The program of the pipe form (input type 2, algorithm 1) and its one form.
constexpr int kSitePipeForm = 43;
constexpr int kSitePipeMainForm = 4311;

void WriteSiteForms();

}  // namespace demo

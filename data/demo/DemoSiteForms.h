// The passport of one pipe of a section (site rows keyed by branch, pipe side and site number),
// and the feeders and services the field rules offer a new object.
#pragma once

namespace demo {

// The program of the pipe form (input type 2, algorithm 1) and its one form.
constexpr int kSitePipeForm = 43;
constexpr int kSitePipeMainForm = 4311;
// The laying of a section's pipe (input type 2, no rules): its one form shows the laying as a
// classifier column (site.CODLAYING, a MetaGlobNam field of class 1, "Способ прокладки").
constexpr int kSiteLayingForm = 44;
constexpr int kSiteLayingMainForm = 4411;
// The hydraulics of a section's pipe (input type 2, algorithm 4: its columns are calculation data):
// the resistance's formula, the outer diameter and the wall; written, the pipe's resistance is
// worked out again and reaches its calculation edges.
constexpr int kSiteCalcForm = 49;
constexpr int kSiteCalcMainForm = 4911;

void WriteSiteForms();

}  // namespace demo

// The hydraulic and graph commands of the map program: the automatic calculation of a system, paths
// through the network, their reports, the localisation of a damaged region, the sewerage and load
// commands and the pressure graphs. They call the hydraulic and graph libraries through their
// run-time bindings and do nothing when a library is not bound.
#pragma once

#include "core/wintypes.h"

class CKrenoltView;

// The automatic calculation of every regime of the system: 0 outside the graphic-input personality
// or without calculation, -1 when the hydraulic library is not bound, else the library's answer.
ULM_EXPORT int RunVospraCalcAutoAll();
// The profile (piezometric false) or the piezometric graph of the user's current path; with direct
// false the calculation of the path runs first unless the settings say to draw the last one.
ULM_EXPORT void ShowPressureGraph(bool piezometric, bool direct);
// A path through the marked nodes and branches: modes below 10 piezometric, 10 and 11 a profile.
ULM_EXPORT void CalcVospraPath(CKrenoltView* view, int mode);
// The report of the user's current path, if there is one: the documents library's class report of
// its kind.
ULM_EXPORT void PathReport(CKrenoltView* view, bool byPath, bool localised);
// The hydraulic library's progress notice to the main window: a status text, answer 1.
ULM_EXPORT LRESULT OnCalculationRunning();

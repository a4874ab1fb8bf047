// Classification of system types, calculation regimes, calculation edges and in-valve codes.
#pragma once

#include "core/wintypes.h"

// Answers yes/no questions about plain int codes, so the compiler cannot catch an edge kind passed
// where a system type is expected.
ULM_EXPORT bool IsSystemHeat(int systemType);
ULM_EXPORT bool IsSystemKanal(int systemType);
ULM_EXPORT bool IsSystemMultiline(int systemType);
ULM_EXPORT bool IsSystemPst(int systemType);
ULM_EXPORT bool IsSystemAnWH(int systemType);
// Needs the system type besides the regime, in that order; swapped arguments still compile.
ULM_EXPORT bool IsRegimeCurrent(int systemType, int regime);
ULM_EXPORT bool IsRegimeHeatNom(int systemType, int regime);
ULM_EXPORT bool IsEdgeEdge(int kind);
ULM_EXPORT bool IsEdgePump(int kind);
ULM_EXPORT bool IsEdgeRegul(int kind);
ULM_EXPORT bool IsEdgeConsum(int kind);
ULM_EXPORT bool IsInvalvInt(int code);

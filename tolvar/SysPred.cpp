/*
 * Turns numeric codes for system types, regimes and edge kinds into yes-or-no answers by plain
 * comparison, without any state; a code that is not listed gives false.
 */
#include "tolvar/SysPred.h"

bool IsSystemHeat(int t) { return t == 1; }
bool IsSystemKanal(int t) { return t == 4; }
bool IsSystemMultiline(int t) { return t == 5 || t == 9; }
bool IsSystemPst(int t) { return t == 1 || t == 2 || t == 4; }
bool IsSystemAnWH(int t) { return t == 6 || t == 7; }
// A regime number counts only together with type 1: regime 2 under type 4 gives false.
bool IsRegimeCurrent(int t, int regime) { return t == 1 && regime == 2; }
bool IsRegimeHeatNom(int t, int regime) { return t == 1 && regime == 1; }
bool IsEdgeEdge(int kind) { return kind == 0 || kind == 1; }
bool IsEdgePump(int kind) { return kind == 10; }
bool IsEdgeRegul(int kind) { return kind == 41; }
bool IsEdgeConsum(int kind) { return kind == 132; }
bool IsInvalvInt(int code) {
  switch (code) {
    case 0: case 1: case 2: case 5: case 7: case 8: case 9: case 10: case 11:
      return true;
    default:
      return false;
  }
}

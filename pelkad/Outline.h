// The outline of a map object kept in its screen row.
#pragma once

#include "core/CArray.h"

class Tb_scr;

// The points of the row's XY text or XYB bytes, in map units; their count.
int ParseOutline(Tb_scr& scr, CArray<float, float>& xs, CArray<float, float>& ys);

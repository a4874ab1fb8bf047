// The equipment-symbol catalogues of the map program: one per library (city) base, made from the
// base's equipment tables the first time it is asked for, and the measuring and drawing of the
// symbols of icons and node types through them.
#pragma once

#include "core/wintypes.h"

class CDC;
class CPrimitivArray;
class CRect;
struct TPLINE;

// The catalogue of a library base: null when the drawing cache registered no symbols for the base
// or the base cannot be opened.
ULM_EXPORT CPrimitivArray* GetPrimitivArray(int libBase);
// The outer and inner rectangles of a symbol picture (picture units, times 1000 when `thousandths`);
// false when the base has no catalogue.
ULM_EXPORT bool GetPrimitivSizes(int libBase, int figure, CRect* outer, CRect* inner, bool thousandths = false);
// Whether the picture keeps its proportions; false when the base has no catalogue (out untouched).
ULM_EXPORT bool IsPrimitivProportional(int libBase, int figure, bool* out);
// Draws the symbol of a drawing type (its NUMFIG) centred on (x, y) with the type's colours and
// `extra` as the third colour; false when the base has no catalogue.
ULM_EXPORT bool DrawLibPrimitive(int libBase, const TPLINE* type, CDC* dc, int x, int y, double scaleX,
                                 double scaleY, int flags, COLORREF extra);
// Deletes every catalogue made (at the end of the program, before the drawing cache is freed).
ULM_EXPORT void DeletePrimitivArrays();

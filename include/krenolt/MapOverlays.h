// Symbols a map view sets along the lines of the map without storing them: the marks of pipe
// breaks (two variants, from the stored queries ShowBreak and ShowEquipBr of the network base) and
// the symbols that a line type repeats along every branch drawn with it. Both are icon objects of
// the current base kept per view, rebuilt each time they are switched on.
#pragma once

#include "core/CList.h"
#include "krenolt/ScrObj.h"

class CDC;
class CKrenoltView;

// Toggles the break marks of variant 0 or 1: 0 when switched off, -1 when the query cannot be
// opened, else the number of marks.
ULM_EXPORT int ShowBreaks(CKrenoltView* view, int variant);
// Toggles the line-type symbols: 0 when switched off, 1 otherwise.
ULM_EXPORT int ShowLinePrimitives(CKrenoltView* view);
ULM_EXPORT bool LinePrimitivesShown(CKrenoltView* view);
// The marks of a variant (0, 1) or the line symbols (2) of a view.
ULM_EXPORT CTypedPtrList<CObList, CScrObj*>& OverlayList(CKrenoltView* view, int which);
// Draws a view's overlays; forgets them when the view goes.
ULM_EXPORT void DrawMapOverlays(CKrenoltView* view, CDC* dc);
ULM_EXPORT void FreeMapOverlays(CKrenoltView* view);

// Where a point at distance d (metres) along a polyline of map units lies: the position in metres
// and the direction of its segment in thousandths of a degree (the first point and segment for
// d <= 0, the last for d beyond the length).
ULM_EXPORT void PointAlongLine(const CScrObj* line, double d, double* x, double* y, int* direction);

// Rubber bands of the map while the mouse drags (a zoom or selection rectangle, a frame of fixed
// size, a line), drawn so that drawing the same band again removes it; rectangle outlines.
#pragma once

#include "core/Geometry.h"
#include "core/wintypes.h"

class CDC;
class CWnd;

// Band modes: 2 a rectangle from the drag's start to the mouse, 4 a rectangle of fixed size
// centred on the mouse, 5 a straight line (drawn and erased only).
ULM_EXPORT int StartSelection(CDC* dc, POINT p, RECT* r, int mode);
ULM_EXPORT int UpdateSelection(CDC* dc, POINT p, RECT* r, int mode, CRect proportion);
ULM_EXPORT int EndSelection(POINT p, RECT* r);
ULM_EXPORT int ClearSelection(CDC* dc, RECT* r, int mode, int colour, int penStyle, int penWidth);
ULM_EXPORT int ClearSelection2(CDC* dc, RECT* r, int mode, int colour, int penStyle, int penWidth, int rasterMode);
ULM_EXPORT void DrawRectBounds(CDC* dc, const RECT* r, COLORREF colour, int penWidth, int penStyle);
ULM_EXPORT void InvalRectBounds(CWnd* wnd, const CRect* r, int erase, int margin);

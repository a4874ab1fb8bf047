// Node figures of the legend: circles with variants, parallelograms, point marks and plugs, drawn
// with plain pens and brushes and the styled line painter. The points arrays hold device values.
#pragma once

#include "core/Geometry.h"
#include "core/wintypes.h"

class CDC;

ULM_EXPORT void Circle(double* points, COLORREF colour, COLORREF fill, int kind, CDC* pDC);
ULM_EXPORT void Paral(double* points, COLORREF colour, COLORREF fill, int kind, CDC* pDC);
ULM_EXPORT void Point(double* points, COLORREF colour, COLORREF fill, int kind, CDC* pDC);
ULM_EXPORT void Plug(double* points, COLORREF colour, COLORREF fill, int kind, CDC* pDC);
ULM_EXPORT void Wgrcir(double x, double y, double r, double k, COLORREF colour, COLORREF fill, int kind,
                       const char* text, CDC* pDC);

// The corner arithmetic of the figures, for those who need the numbers without drawing.
namespace jentrup_figures {
// The hexagon (kind 7, 6 corners) or octagon (kind 6, 8 corners) of a circle figure; the count.
ULM_EXPORT int CirclePolygon(int kind, int X, int Y, int R, POINT* out);
// The three corners of a parallelogram and, shrunk by k toward the middle of P1-P2, the inner ones.
ULM_EXPORT void ParalCorners(const double* points, POINT outer[3], POINT inner[3]);
// The ends of a plug's bar; false for a segment of length 0.
ULM_EXPORT bool PlugBar(const double* points, double& ax, double& ay, double& bx, double& by);
}  // namespace jentrup_figures

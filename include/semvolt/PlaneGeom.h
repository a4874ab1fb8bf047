// Plane geometry of the map's drawing and editing tools: crossings of segments, where a line from
// a symbol's centre leaves its outline, projection onto an outline, clipping by a rectangle, the
// circle through three points and the squaring of a closed outline.
#pragma once

#include "core/Geometry.h"
#include "core/wintypes.h"

// Crossing of segment 1-2 with segment 3-4: 0 the segments cross, 1 the lines cross outside a
// segment, 2 the lines are parallel (point not written).
ULM_EXPORT int crosline(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                        double* x, double* y);
// Where the segment from the centre of the parallelogram a, b, b+c-a, c (or the triangle a, b, c) to
// q meets its outline: 1 on the segment, 2 q lies inside (nearest side line taken).
ULM_EXPORT int CPchfpar(CPoint a, CPoint b, CPoint c, CPoint q, CPoint* out);
ULM_EXPORT int CPchfthr(CPoint a, CPoint b, CPoint c, CPoint q, CPoint* out);
// Projection of q onto the nearest side of a triangle or parallelogram; the result is the position
// code of the projection on its side (-2 before its end point ... 2 beyond its start point).
ULM_EXPORT int ProectPerpPar(int clamp, int triangle, CPoint p1, CPoint p2, CPoint p3, CPoint q, CPoint& out,
                             double scale);
// The part of segment a-b inside a rectangle whose y grows upwards: 2 a part, 1 one crossing with
// both ends outside, 0 none.
ULM_EXPORT int IntersRectSeg(double left, double top, double right, double bottom, double ax, double ay, double bx,
                             double by, double* x1, double* y1, double* x2, double* y2);
ULM_EXPORT void GetCircle(CPoint p1, CPoint p2, CPoint p3, double* cx, double* cy, double* r);
// Direction pair (ratio, form) of the segment (x[0], y[0])-(x[1], y[1]).
ULM_EXPORT void perplg(double* x, double* y, double* ratio, double* form);
// Squares a closed outline of *n points in place: 0 done, -1 an odd number of sides, -2 more than
// 98 points (the outline is then unchanged).
ULM_EXPORT int dirangl(int* n, double* x, double* y, int mode, double ratio, double form);
ULM_EXPORT void dirtur(double* x, double* y, int i, double* p, double* q, double c, double s, double* r, double* t);
ULM_EXPORT void revtur(double* x, double* y, int i, double c, double s, double r, double t);
ULM_EXPORT double hypotpt(POINT p);
ULM_EXPORT double hypotpt(POINT a, POINT b);

// The inner structure of a chamber as a node scheme shows it: the inner edges bound to structural
// polylines, the structural node symbols placed, the node's outer connections, and the geometry
// that puts the map's drawing of the edges into the chamber drawn on the scheme.
#pragma once

#include <vector>

#include "core/CString.h"
#include "core/Geometry.h"
#include "core/wintypes.h"

// One inner edge shown on the scheme. Points are (CODDISP, NNODE): 1 an outer connection (its
// NODEXT), 2 an inner node (its number). Positions are chamber units (hundredths of the drawing's
// logical units), 0 while not computed.
struct ULM_EXPORT CInnerEdge {
  long nEdge = 0;  // 0 for a record read from EdgeGed
  long nNode1 = 0;
  BYTE codDisp1 = 0;
  long nNode2 = 0;
  BYTE codDisp2 = 0;
  BYTE pipe = 0;  // 1 supply, 2 return
  double diam = 50.0;
  long idObj = 0;  // the structural polyline drawing it, 0 until drawn
  CString name;    // the valve standing on it
  BYTE sxem = 0;   // the scheme type the binding holds for, 0 any
  long override1 = -1, override2 = -1;  // numbers written instead of NNODE1 / NNODE2
  BYTE whatEq = 0;
  long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A structural node symbol placed since the scheme was loaded.
struct ULM_EXPORT CStructNodeItem {
  long number = 0;  // an inner symbol's IDOBJ, an outer one's NODEXT
  BYTE codDisp = 0;
  BYTE pipe = 0;
  CString name;  // the point number as decimal text
  long further = 0;
  long symbolId = 0;  // an outer symbol's IDOBJ
};

// One outer connection of the node (a NODEXT row): the node at the branch's other end.
struct ULM_EXPORT CNodeExtItem {
  CString name;
  BYTE nodExt = 0;
  long numNode = 0;
  BYTE nParal = 0;
  BYTE nLine = 0;
};

// ---- Geometry of the restore (plain functions)

// The map frame of the chamber's map symbol in map units x 100: left, top, right, bottom as the
// restore names them (top may lie below bottom), the turning angle in degrees and the centre.
struct ULM_EXPORT CMapFrame {
  long left = 0, top = 0, right = 0, bottom = 0;
  double angle = 0.0;
  double xc = 0.0, yc = 0.0;
  bool turned = false;  // screen form 1 turns the edges' points about the centre
};

// Reads "x;y x;y ..." (numbers by atof): the numbers present in order, up to max; reading stops at
// the first one missing.
ULM_EXPORT int ParseMapXY(const CString& xy, double* values, int max);
// The angle (degrees) that turns side AB of the parallelogram A, B, C level.
ULM_EXPORT double TurningAngle(double xa, double ya, double xb, double yb, double xc, double yc);
// A point turned about (xc, yc) by r degrees.
ULM_EXPORT void TurnPoint(double x, double y, double xc, double yc, double r, double& ox, double& oy);
// Screen form 1: the frame from the corners A, B, C (six numbers) about the centre.
ULM_EXPORT CMapFrame ParallelogramFrame(const double* abc, double xc, double yc);
// Screen form 3: the square of 4 map units about the centre.
ULM_EXPORT CMapFrame CircleFrame(double xc, double yc);
// An edge's map points a and b (four numbers) as the frame takes them: turned (form 1) or not, x 100
// truncated.
ULM_EXPORT void MapEdgeEnds(const CMapFrame& frame, const double* ab, long& x1, long& y1, long& x2, long& y2);
// The chamber rectangle from the border's position (hundredths), or the default (400, 450, 600, 575)
// when there is no border or it is empty.
ULM_EXPORT CRect ChamberRect(const CRect* border);
// Puts every record's map positions into the chamber (scales, the return pipes' offset, the ends'
// orientation, clamping or the circle). False, and nothing changed, when a record has a position 0
// or the frame has no width or height.
ULM_EXPORT bool PutEdgesIntoChamber(std::vector<CInnerEdge>& edges, const CRect& chamber, const CMapFrame& frame,
                                    int screenForm, bool heatNetwork);
// Moves apart the ends of supply and return edges that fall together (inner points, then outer).
ULM_EXPORT void SeparatePipePoints(std::vector<CInnerEdge>& edges);
// The pipe flag of a new edge from its two points' flags: 1 both supply, 2 both return, 3 mixed, else 0.
ULM_EXPORT BYTE PairPipeFlag(BYTE pipe1, BYTE pipe2);

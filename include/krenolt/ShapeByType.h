// Correction of selected objects to the geometry their drawing type prescribes (command 32970):
// closed typed lines squared, node figures made rectangular or given their type's offsets, labels
// given their type's height, length and direction.
#pragma once

#include "core/Geometry.h"

class CKrenoltView;
class CScrObj;

// The frame of a three-point figure: the direction (s, c) of its longer side and the shear k of
// the other side against it; false when the figure has no such frame.
bool GetShearFrame(const CScrObj* obj, double& s, double& c, double& k);
void UnshearPoint(CPoint& p, int x0, int y0, double s, double c, double k);
// The linear map that sends the figure's sides P1-P0 and P2-P0 to (a, b) and (c, d); false when the
// sides are parallel.
bool GetFigureMap(const CScrObj* obj, double& m11, double& m12, double& m21, double& m22, double a, double b,
                  double c, double d);
void MapPoint(CPoint& p, int x0, int y0, double m11, double m12, double m21, double m22);
// The points an object's correction moves: a branch at its end at the node, nodes and edges at every
// point but the first, a node name at its base line.
void UnshearObject(CScrObj* obj, int x0, int y0, double s, double c, double k);
void MapObject(CScrObj* obj, int x0, int y0, double m11, double m12, double m21, double m22);
// Corrects every selected object; the objects changed.
int ShapeSelectionByType(CKrenoltView* view);

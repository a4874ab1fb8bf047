// Editing of the points of a selected line or branch by the map view's commands.
#pragma once

class CKrenoltView;
class CScrObj;

// Whether a line can be split at a handle (1 + the point's index): never a branch, nor a line of a
// closed type, nor, unless it is a ring (an open line whose ends meet), one of an address type; a
// ring at any point, an open line at an inner point.
bool CanSplitAtHandle(const CScrObj* obj, int handle, bool& ring);
// Splits an open line at the handle into two lines sharing its point (the second a new object), or
// makes a ring start and end there; false when it cannot.
bool SplitAtHandle(CKrenoltView* view, CScrObj* obj, int handle);
// Whether a point can go: a branch keeps 2 points, a line of a closed type 4, other lines 2.
bool CanDeletePoint(const CScrObj* obj);
// Deletes the point after the hit segment k (its own first point for the last segment of a branch
// or a closed line); a branch whose end segments changed is ended on its nodes again.
bool DeletePointOfLine(CKrenoltView* view, CScrObj* obj, int k);

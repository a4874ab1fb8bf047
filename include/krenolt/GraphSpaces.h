// Graphic spaces of a user kept in the graphics base: storing a new space with its outline,
// deleting a space, and deleting the map objects of a space with every row that belongs to them.
// Each runs in one transaction: a failure leaves the tables as they were and is shown.
#pragma once

#include <utility>
#include <vector>

#include "core/CString.h"

class CDatabNet;

// inputKind: 0 circle (centre, point on the circle), 1 or 3 rectangle (two corners), 2 or 4
// polygon (its points, closed here); points in map units. Returns the stored point count or -1.
int StoreGraphSpace(CDatabNet* db, int person, int number, const CString& name, int inputKind, int criterion,
                    std::vector<std::pair<double, double>> points);
// Deletes the space's header, outline and object list; 1, or -1 (nothing deleted).
int DeleteGraphSpace(CDatabNet* db, int person, int number);
// Deletes the map objects of the space's list of group 1 (branches and their characteristics) or 2
// (nodes, edges, node names and characteristics): their screen rows, points, squares and name
// labels, and their entries of the list. The number of objects deleted, or -1 (nothing deleted).
int DeleteSpaceObjects(CDatabNet* db, int person, int number, int group);

// The column list of a cross table and the opening of a heading query, shared by the documents
// dialog and the parameter input.
#pragma once

#include "core/CList.h"
#include "core/CString.h"
#include "hesmok/DocRecordsets.h"

// The most values a cross table's heading query may give.
enum : int { kMaxCrossValues = 100 };

// The parameters of a document that its heading query takes: per parameter its '?' places, code and
// value (at most five are used).
struct HeadParams {
  int count = 0;
  const BYTE* places = nullptr;
  const CString* codes = nullptr;
  const CString* values = nullptr;
};

// Opens the heading query `name` (trimmed) on the base with the values of the parameters that take
// it (each bound as text as often as its places say): false when its columns cannot be read or it
// does not open.
bool OpenHeadQuery(CRECQCALL& head, CDatabNet* db, const CString& name, const HeadParams& params);

// Appends to `list` the names a cross table's result is bound by: the shown ones of the first
// `fixedCols` description rows after the side-heading rows, then the heading query's [NAMECOL]
// values in ascending order of their numbers (equal numbers in the order read). 1 when the list is
// ready; 0 when the heading query cannot be read, gives no value or gives more than the table holds
// (then after a message naming the document).
int LoadCrossColumns(CRECDCOL& cols, int sideHeadCols, int fixedCols, CDatabNet* db, CString headQuery,
                     const CString& docName, const HeadParams& params, CStringList* list, int* crossCols);

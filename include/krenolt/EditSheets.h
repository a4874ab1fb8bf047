// The property sheets of lines, a node's inner edges, texts, icons and contours as the tools and
// the editing commands open them. The sheets are reached through these entries, which the sheets
// set when they are part of the program; an entry left empty answers as a sheet accepted at once
// with the type it was given (lines, edges and contours: the tool is made ready for the type at
// its first shown level) or as one cancelled (texts and icons, which need the user's text).
#pragma once

#include "core/CString.h"

class CKrenoltView;
class CStringList;

struct EDITSHEETS {
  // kind 1 lines, 4 inner edges, 15; mode 0 the selected object, else a new one; code the edge's
  // equipment code (the node's type); 0 cancelled, 1 done.
  int (*lineMulti)(CKrenoltView* view, int kind, int mode, long num, long code, int edgeType) = nullptr;
  int (*contour)(CKrenoltView* view, int isNew, long num) = nullptr;
  int (*text)(CKrenoltView* view, int kind, int mode, int level, long nameNum, CString text,
              CStringList* values) = nullptr;
  int (*prim)(CKrenoltView* view, bool isNew, long num) = nullptr;
  // The parameter search of the documents library for an object kind: true with the number chosen.
  bool (*paramSearch)(CKrenoltView* view, int kind, long& number) = nullptr;
};

EDITSHEETS& EditSheets();
int RunLineSheetMultiOf(CKrenoltView* view, int kind, int mode, long num, long code, int edgeType);
int RunContourSheetOf(CKrenoltView* view, int isNew, long num);
int RunTextSheetOf(CKrenoltView* view, int kind, int mode, int level, long nameNum, CString text,
                   CStringList* values = nullptr);
int RunPrimSheetOf(CKrenoltView* view, bool isNew, long num);
// The first level of a type that the view's document shows (any level of the type without a
// document), -1 when the type has none.
int FirstShownLevel(CKrenoltView* view, int kind, int type);

// The property sheets of lines, a node's inner edges, texts, icons and contours as the tools and
// the editing commands open them. An entry left empty opens the map view's own sheet; an entry set
// answers in its place (the documents library's search, or a caller that decides without the user).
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
// A node chosen by the parameter search over the search documents of the list that the base key
// listKey names (defaultList without it), or by the entry set in its place: true with the node.
ULM_EXPORT bool SearchNodeByParams(CKrenoltView* view, const char* listKey, int defaultList, long& node);
// A name chosen by the parameter search over the documents of the base key LDGRAFLIST (202
// without it): the number of the object found, with its name and its name list (labelKind); -1
// when the search failed or was left, or chose no name (message 24577), the name then empty.
ULM_EXPORT int ChooseNameFromList(CString& name, int& labelKind);

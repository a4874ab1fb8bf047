// The records the reference calls of the documents library take: one map object per record, filled
// by the map program from its marked objects.
#pragma once

#include "core/CArray.h"
#include "core/CString.h"
#include "core/wintypes.h"
#include "hesmok/DocResult.h"

// One map object handed to the reference calls (arrays of it); the objects' kind is passed beside
// the array.
struct OBJ {
  long nObj = 0;      // object number
  BYTE codTech = 0;   // technology code of the object's type (matched with CODTECH of the documents)
  BYTE typeTopo = 0;  // topology type of the object's type (matched with TYPETOPO)
  BYTE typeObj = 0;   // drawing type of the object
  CString text;       // the object's name: the caption of its page
};

// The reference calls the map program binds by name. A reference of the marked objects: their
// reference documents shown in the document window (htmlMode 0) or written as a page per object,
// each page counted in pageCount. The associated and priority associated references of the first
// object; IsFieldAssPrior: whether the current network base's associations of the kind (3 nodes,
// 0 branches, 15 contours) have priorities (column IsPrior).
extern "C" {
ULM_EXPORT int CallRefer(BYTE kind, OBJ* objects, int count, int& pageCount, int htmlMode);
ULM_EXPORT bool CallAssRef(BYTE kind, OBJ* objects);
ULM_EXPORT bool CallAssPriorRef(BYTE kind, OBJ* objects);
ULM_EXPORT bool IsAssPrior(BYTE kind, OBJ* objects);
ULM_EXPORT bool IsFieldAssPrior(BYTE kind);
}

// A number of a text with a decimal comma or point: the first comma after the first character is
// taken as the point.
ULM_EXPORT CString CommaToPoint(CString text);
ULM_EXPORT double atofP(CString text);

// Writes the reference page of every object that has built documents (its documents are those whose
// object number is the object's) as Ref<number>.html in the working folder, and shows it unless
// htmlMode is 10; each page counts in *pageCount. False when a page cannot be written (the pages
// before it stay). Texts are escaped; link cells are the plain links the build made.
ULM_EXPORT bool WriteReferHtml(OBJ* objects, int count, ListDoc* docs, DCol* cols, CArray<Data, Data>* cells,
                               int built, int htmlMode, int* pageCount, int linkCount, CString* links);

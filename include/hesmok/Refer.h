// The records the reference calls of the documents library take: one map object per record, filled
// by the map program from its marked objects.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"

// One map object handed to the reference calls (arrays of it); the objects' kind is passed beside
// the array.
struct OBJ {
  long nObj = 0;     // object number
  BYTE codTech = 0;  // technology code of the object's type (matched with CODTECH of the documents)
  BYTE typeTopo = 0; // topology type of the object's type (matched with TYPETOPO)
  BYTE typeObj = 0;  // drawing type of the object
  CString text;      // the object's name: the caption of its page
};

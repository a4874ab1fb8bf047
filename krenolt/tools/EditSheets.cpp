// The entries of the editing sheets: an entry set answers, an empty one opens the view's sheet.
#include "krenolt/EditSheets.h"

#include "core/CArray.h"
#include "core/CList.h"
#include "krenolt/KrenoltView.h"

// Routes each request for an editing sheet to a function installed in one shared set of entries
// or, where that entry is empty, to the view's own sheet. The set is a function-local static built
// on the first call, so an entry filled through the returned reference holds for later callers
// too. With neither an entry nor a view the result is 0.
EDITSHEETS& EditSheets() {
  static EDITSHEETS sheets;
  return sheets;
}

int RunLineSheetMultiOf(CKrenoltView* view, int kind, int mode, long num, long code, int edgeType) {
  if (EditSheets().lineMulti) return EditSheets().lineMulti(view, kind, mode, num, code, edgeType);
  return view ? view->RunLineSheetMulti(kind, mode, int(num), int(code), edgeType) : 0;
}

int RunContourSheetOf(CKrenoltView* view, int isNew, long num) {
  if (EditSheets().contour) return EditSheets().contour(view, isNew, num);
  return view ? view->RunContourSheet(isNew != 0, int(num)) : 0;
}

int RunTextSheetOf(CKrenoltView* view, int kind, int mode, int level, long nameNum, CString text,
                   CStringList* values) {
  if (EditSheets().text) return EditSheets().text(view, kind, mode, level, nameNum, text, values);
  if (!view) return 0;
  // The view's sheet takes an array, so the list is copied in order; a null list is passed on as
  // null, not as an empty array.
  CStringArray list;
  if (values)
    for (POSITION pos = values->GetHeadPosition(); pos;) list.Add(values->GetNext(pos));
  return view->RunTextSheet(kind, mode, level, int(nameNum), text, values ? &list : nullptr);
}

int RunPrimSheetOf(CKrenoltView* view, bool isNew, long num) {
  if (EditSheets().prim) return EditSheets().prim(view, isNew, num);
  return view ? view->RunPrimSheet(isNew, int(num)) : 0;
}

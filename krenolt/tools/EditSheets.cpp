// The entries of the editing sheets and what an empty entry answers.
#include "krenolt/EditSheets.h"

#include "krenolt/ContourTool.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/ScrTool.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"

EDITSHEETS& EditSheets() {
  static EDITSHEETS sheets;
  return sheets;
}

int FirstShownLevel(CKrenoltView* view, int kind, int type) {
  LEVELS* rec = nullptr;
  if (!FindLevels(GetCurCnNum(), kind, type, rec) || !rec) return -1;
  CKrenoltDoc* doc = view ? view->GetDocument() : nullptr;
  for (int i = 0; i < rec->GetNumLevels(); ++i) {
    const int level = rec->GetLevelByNum(i);
    if (!doc || doc->IsLevelOn(level)) return level;
  }
  return rec->GetNumLevels() > 0 ? rec->GetLevelByNum(0) : -1;
}

int RunLineSheetMultiOf(CKrenoltView* view, int kind, int mode, long num, long code, int edgeType) {
  if (EditSheets().lineMulti) return EditSheets().lineMulti(view, kind, mode, num, code, edgeType);
  if (mode == 0) return 0;
  // Accepted at once: the current tool is made ready for a new object of the type.
  CScrTool* tool = view->GetCurTool();
  if (!tool) return 0;
  const int type = kind == VID_EDGE ? edgeType : tool->m_type;
  const int level = FirstShownLevel(view, kind, type);
  if (level < 0) return 0;
  if (kind != 15) view->m_bToolBusy = 1;
  tool->SetToolParam(1, level, CString());
  tool->LoadTypeSettings(type, kind);
  tool->SetToolParam(2, kind, CString());
  tool->SetToolParam(6, num, CString());
  if (kind != 15) {
    tool->m_text = CString();
    tool->m_text2 = CString();
    tool->SetToolParam(5, kind == VID_EDGE ? 2 : 0, CString());
  }
  if (kind == VID_EDGE && code != 0) tool->SetToolParam(9, code, CString());
  return 1;
}

int RunContourSheetOf(CKrenoltView* view, int isNew, long num) {
  if (EditSheets().contour) return EditSheets().contour(view, isNew, num);
  if (!isNew) return 0;
  // Accepted at once: the contour tool takes the first contour type with a shown level.
  for (POSITION pos = RTpline.GetHeadPosition(); pos;) {
    LEVELS* rec = RTpline.GetNext(pos);
    if (rec->VIDOBJ != VID_CONTOUR || rec->CN != GetCurCnNum()) continue;
    const int level = FirstShownLevel(view, VID_CONTOUR, rec->TYPE);
    if (level < 0) continue;
    CScrContourTool* tool = GetScrContourTool();
    tool->SetToolParam(1, level, CString());
    tool->m_type = BYTE(rec->TYPE);
    return 1;
  }
  return 0;
}

int RunTextSheetOf(CKrenoltView* view, int kind, int mode, int level, long nameNum, CString text,
                   CStringList* values) {
  if (EditSheets().text) return EditSheets().text(view, kind, mode, level, nameNum, text, values);
  return 0;
}

int RunPrimSheetOf(CKrenoltView* view, bool isNew, long num) {
  if (EditSheets().prim) return EditSheets().prim(view, isNew, num);
  return 0;
}

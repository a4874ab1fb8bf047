// Editing commands of the map view in the graphic-input personality, added to the view's command
// table from here: undo, delete and copy of the selection, the end of an edit step, the property
// sheet of the selected object.
#include <iterator>

#include "core/MessageBox.h"
#include "krenolt/DigitizerInput.h"
#include "krenolt/EditCommands.h"
#include "krenolt/EditEnv.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LineTool.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ObjPages.h"
#include "krenolt/PrimTool.h"
#include "krenolt/ScrTool.h"
#include "krenolt/Settings.h"
#include "krenolt/ShapeByType.h"
#include "krenolt/ViewCommands.h"
#include "krenolt/WorkArea.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "tolvar/StringRc.h"
#include "ui/CCmdTarget.h"

namespace {

bool Editing(CKrenoltView* view) { return MapEnv().graphicInput && view->GetDocument(); }

// Takes back the last operation of the change list: the screen tables and the map as before it.
void OnUndoGraphChange(CKrenoltView* view, UINT) {
  if (!IsToolIdle() || view->m_bToolBusy) return;
  if (CKrenoltDoc* doc = view->GetDocument()) doc->UndoLastChange();
}

// The question asked before the selection is deleted.
CString DeleteQuestion(CScrObj* obj) {
  CString name, text;
  if (obj->m_VIDOBJ == VID_NODE) {
    GetNameNode(obj->m_NUM, name);
    AfxFormatString1(text, 24479, name);
  } else if (obj->m_VIDOBJ == VID_BRANCH) {
    GetBranchName(obj->m_NUM, name);
    AfxFormatString1(text, 24481, name);
  } else {
    text = CStringRc(IsVidobjDelImage(obj->m_VIDOBJ) ? 24475 : 24450);
  }
  return text;
}

void OnEditClear(CKrenoltView* view, UINT) {
  if (!Editing(view) || view->m_bToolBusy) return;
  if (view->m_listSel.IsEmpty()) {
    AfxMessageBox(24449, MB_ICONEXCLAMATION);
    return;
  }
  if (AfxMessageBox(DeleteQuestion(view->m_listSel.GetHead()), MB_YESNO | MB_ICONQUESTION) == IDYES)
    DeleteSelection(view, true, true);
}

void OnUpdateEditClear(CKrenoltView* view, CCmdUI* ui) {
  ui->Enable(Editing(view) && !view->m_listSel.IsEmpty() && !view->m_bToolBusy);
}

void OnEditCopy(CKrenoltView* view, UINT) {
  if (!Editing(view) || view->m_bToolBusy) return;
  CKrenoltDoc* doc = view->GetDocument();
  doc->FlushGraphChanges();
  const int offset = 10000;
  bool first = true;
  while (!view->m_listSel.IsEmpty()) {
    CScrObj* src = view->m_listSel.RemoveTail();
    src->SetMark(0);
    view->InvalidateObj(src, TRUE, TRUE);
    auto* copy = new CScrObj;
    copy->CopyFrom(*src);
    copy->m_NUM = 0;
    copy->SetMark(0);
    if (copy->m_VIDOBJ == VID_ICON) {
      // The icon tool holds the copy until a click places it; it is listed then, once.
      CScrPrimTool* tool = GetScrPrimTool();
      if (EditEnv().IconName) {
        for (POSITION pos = doc->m_LinkedList.GetHeadPosition(); pos;) {
          CScrObj* o = doc->m_LinkedList.GetNext(pos);
          if (o->m_VIDOBJ != VID_ICONNAME) continue;
          tool->m_labelLevel = o->m_DLEVEL;
          tool->SetToolParam(31, o->m_TYPE, CString());
          tool->SetToolParam(3, 0, copy->m_NAME);
          break;
        }
      }
      tool->HoldCopy(copy);
      view->m_editMode = 8;
      view->m_bToolBusy = 1;
      continue;
    }
    const int n = copy->m_VIDOBJ == VID_TEXT || IsVidobjText(copy->m_VIDOBJ) ? 2 : copy->m_NUMPOINT;
    if (IsVidobjText(copy->m_VIDOBJ)) {
      doc->m_nNameNcopy = 0;
      copy->SetNameNcopy(0);
    }
    for (int i = 0; i < n && i < copy->GetPointCount(); ++i) copy->m_XY[i] += CPoint(offset, offset);
    copy->SetPosition(view);
    doc->AddScrObj(copy);
    doc->MoveToIndexExtra(copy);
    // Every copy is added in one operation, the first one made opening it.
    doc->LogChange(copy, first, 5, true);
    first = false;
    view->InvalidateObj(copy, TRUE, TRUE);
  }
  doc->FlushGraphChanges();
}

void OnUpdateEditCopy(CKrenoltView* view, CCmdUI* ui) {
  const int m = view->m_editMode;
  ui->Enable(Editing(view) && !view->m_listSel.IsEmpty() && !(m == 9 || (m >= 11 && m <= 15)));
}

void OnFinishEdit(CKrenoltView* view, UINT) {
  if (!MapEnv().graphicInput) return;
  if (!view->m_bToolBusy) return;
  ClearToolHints(view);
  view->m_bMouseModePending = 1;
  view->m_addBranchState = 0;
  if (!view->m_listSel.IsEmpty()) {
    CScrObj* obj = view->m_listSel.GetHead();
    view->InvalidateObj(obj, TRUE, TRUE);
    CScrTool* tool = view->GetCurTool();
    // A line of more than its first point and the rubber point, or one whose points are being
    // inserted, ends as with a double click.
    if ((view->m_editMode == 3 || view->m_editMode == 6) && tool &&
        (obj->m_NUMPOINT > 2 || GetScrLineTool()->m_insertCount != 0)) {
      // The rubber point goes; the line ends as with a double click.
      obj->SetNumPoint(obj->m_NUMPOINT - 1);
      obj->m_XY.SetSize(obj->m_NUMPOINT);
      CPoint none(0, 0);
      tool->OnLButtonDblClk(view, 0, none);
      // The click that finished the step opens no menu after it.
      view->m_bMouseModePending = 1;
      return;
    }
    // A new line given up before it was written gives up the work area chosen for it (an area is
    // pending until the line that takes it is written).
    CKrenoltDoc* doc = view->GetDocument();
    const long area = view->m_editMode == 6 && obj->m_NUM == 0 && DigitizerRecord().GetDigMode() == 0
                          ? doc->m_nPendingArea
                          : 0;
    FinishToolStep(view, obj);
    if (area > 0) {
      doc->m_nLastPickNum = area;
      g_bWorkAreaPending = true;
      CancelAreaLine(view);
    }
    return;
  }
  view->m_bToolBusy = 0;
  view->m_twoDistStep = 0;
  GetScrPrimTool()->FinishOperation(view);
  view->InvalidateView(FALSE);
}

void OnShapeByType(CKrenoltView* view, UINT) {
  if (Editing(view) && !view->m_bToolBusy) ShapeSelectionByType(view);
}

// The sheet of the selected object, by the edit mode.
void OnSelectionProperties(CKrenoltView* view, UINT) {
  if (Editing(view)) ParamSearchInMode(view, false);
}

const ViewCommandRow kEditRows[] = {
    {32783, 32783, &OnUndoGraphChange, nullptr},
    {57632, 57632, &OnEditClear, &OnUpdateEditClear},
    {57634, 57634, &OnEditCopy, &OnUpdateEditCopy},
    {33013, 33013, &OnFinishEdit, nullptr},
    {32739, 32739, &OnSelectionProperties, nullptr},
    {32970, 32970, &OnShapeByType, nullptr},
};
const bool kEditRowsAdded = AddViewCommands(kEditRows, int(std::size(kEditRows)));

}  // namespace

int DeleteSelection(CKrenoltView* view, bool quiet, bool keepBranches) {
  if (!MapEnv().graphicInput) return -2;
  if (view->m_listSel.IsEmpty()) return 0;
  CKrenoltDoc* doc = view->GetDocument();
  const int kind = view->m_listSel.GetHead()->m_VIDOBJ;
  int count = 0;
  auto remove = [&](CScrObj* o) {
    POSITION pos = doc->m_ObjList.Find(o);
    if (!pos) return;
    view->InvalidateObj(o, TRUE, TRUE);
    doc->LogChange(o, count == 0, 4, true);
    doc->RemoveScrObjAt(pos, view);
    if (POSITION l = doc->m_LinkedList.Find(o)) doc->m_LinkedList.RemoveAt(l);
    o->Delete();
    ++count;
  };
  // The linked objects are those of the first selected object (gathered when it was picked).
  CScrObjList linked;
  linked.AddTail(&doc->m_LinkedList);
  while (!view->m_listSel.IsEmpty()) {
    CScrObj* o = view->m_listSel.RemoveHead();
    o->SetMark(0);
    remove(o);
  }
  if (!IsVidobjText(kind)) {
    const bool node = kind == VID_NODE;
    if (node || kind == VID_BRANCH || kind == VID_LINE || kind == VID_CONTOUR || kind == VID_ICON) {
      for (POSITION pos = linked.GetHeadPosition(); pos;) {
        CScrObj* o = linked.GetNext(pos);
        if (node && o->m_VIDOBJ == VID_BRANCH && EditEnv().FLDelBrAfterNode == 0 && keepBranches) {
          // The branch stays, re-ended where its node was.
          continue;
        }
        remove(o);
      }
    }
  }
  doc->m_LinkedList.RemoveAll();
  if (count > 0) doc->WriteChanges(2, !quiet);
  return count;
}

bool FinishToolStep(CKrenoltView* view, CScrObj* obj) {
  const bool wasBusy = view->m_bToolBusy != 0;
  view->m_bToolBusy = 0;
  CKrenoltDoc* doc = view->GetDocument();
  if (obj && doc) {
    // An object still being built goes; one already in the document's tables stays.
    POSITION pos = doc->m_ObjList.Find(obj);
    if (!pos) return false;
    if (wasBusy && obj->m_NUM == 0) {
      doc->RemoveScrObjAt(pos, view);
      view->m_listSel.RemoveAll();
      delete obj;
    } else {
      view->m_listSel.RemoveAll();
    }
  }
  if (CScrTool* tool = view->GetCurTool()) tool->FinishOperation(view);
  view->m_bMouseModePending = 1;
  if (::GetCapture() == view->m_hWnd) ::ReleaseCapture();
  view->m_editMode = view->m_prevEditMode;
  ClearToolHints(view);
  return true;
}

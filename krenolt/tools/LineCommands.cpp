// The commands of the map view that edit the selected line or branch: continue it, insert points,
// take it as the first line of a join, split it (or open a ring) at the handle under the mouse,
// and delete a point.
#include <iterator>

#include "krenolt/ContourTool.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LineCommands.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ScrTool.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/DrawTypes.h"
#include "ui/CCmdTarget.h"
#include "ui/CWnd.h"

namespace {

// Null stands for an empty selection. With several objects selected, the commands here act on the
// head alone.
CScrObj* Selected(CKrenoltView* v) { return v->m_listSel.IsEmpty() ? nullptr : v->m_listSel.GetHead(); }

// The current tool made ready for an existing object: its level, type settings and kind, no texts,
// not closed, its number.
void PrepareToolFor(CScrTool* tool, CScrObj* obj) {
  tool->SetToolParam(1, obj->m_DLEVEL, CString());
  tool->LoadTypeSettings(obj->m_TYPE, obj->m_VIDOBJ);
  tool->SetToolParam(2, obj->m_VIDOBJ, CString());
  tool->SetToolParam(3, 0, CString());
  tool->SetToolParam(4, 0, CString());
  // The line tool reads parameter 5 as closed for the value 1 alone, so 2 clears its flag.
  tool->SetToolParam(5, 2, CString());
  tool->SetToolParam(6, obj->m_NUM, CString());
}

// Command 1 just arms the line tool, whose fifth mouse move adds the point that follows the mouse.
// The busy flag must be set, or the tool would treat those moves as moves over a selection.
void OnEditSelectedLine(CKrenoltView* v, UINT) {
  CScrObj* obj = Selected(v);
  if (!obj) return;
  v->m_bToolBusy = 1;
  v->GetDocument()->LogChange(obj, true, 1, true);
  if (CScrTool* tool = v->GetCurTool()) {
    PrepareToolFor(tool, obj);
    tool->ToolCommand(v, 1);
  }
}

void OnUpdateEditSelectedLine(CKrenoltView* v, CCmdUI* ui) {
  CScrObj* obj = Selected(v);
  ui->Enable(obj && !obj->IsClosed() && obj->m_NUMPOINT < 5000);
}

// Arms the insertion of points. The change is logged here because the line tool's double click
// makes no entry of its own after an insertion. The busy flag is left to the tool, which sets it
// once the line is cut at the clicked segment.
void OnToolCommand2(CKrenoltView* v, UINT) {
  CScrObj* obj = Selected(v);
  if (!obj) return;
  v->GetDocument()->LogChange(obj, true, 1, true);
  if (v->m_hWnd) v->SetCapture();
  if (CScrTool* tool = v->GetCurTool()) tool->ToolCommand(v, 2);
  // The line tool goes back to the previous mode when the step ends, so the present mode is stored
  // as that one.
  v->m_prevEditMode = v->m_editMode;
  if (MapEnv().system == 10 && obj->m_VIDOBJ == VID_BRANCH) GetScrContourTool()->m_editedBranch = obj->m_NUM;
}

void OnUpdateToolCommand2(CKrenoltView* v, CCmdUI* ui) {
  if (!Selected(v)) ui->Enable(FALSE);
}

// The line tool keeps the selected line and its clicked segment; its next button press while not
// busy joins the line then selected to it.
void OnToolTakeSelection(CKrenoltView* v, UINT) {
  if (!Selected(v)) return;
  if (CScrTool* tool = v->GetCurTool()) tool->TakeSelection(v);
  SetToolHintId(24567, true, 0);
  ShowToolHints(v);
}

void OnUpdateToolTakeSelection(CKrenoltView* v, CCmdUI* ui) {
  CScrObj* obj = Selected(v);
  ui->Enable(obj && obj->m_VIDOBJ == VID_LINE && !obj->IsClosed());
}

void OnRebuildSelectedLine(CKrenoltView* v, UINT) {
  if (CScrObj* obj = Selected(v)) SplitAtHandle(v, obj, v->HitTestHandle(obj, v->ClientToLogical(v->m_ptMouse)));
}

void OnUpdateRebuildSelectedLine(CKrenoltView* v, CCmdUI* ui) {
  CScrObj* obj = Selected(v);
  bool ring = false;
  ui->Enable(obj && CanSplitAtHandle(obj, v->HitTestHandle(obj, v->ClientToLogical(v->m_ptMouse)), ring));
}

void OnDeletePointOfSelection(CKrenoltView* v, UINT) {
  CScrObj* obj = Selected(v);
  if (obj && CanDeletePoint(obj)) DeletePointOfLine(v, obj, int(obj->GetCodeHigh()));
}

void OnUpdateDeletePointOfSelection(CKrenoltView* v, CCmdUI* ui) {
  CScrObj* obj = Selected(v);
  ui->Enable(obj && CanDeletePoint(obj));
}

const ViewCommandRow kLineRows[] = {
    {32959, 32959, &OnEditSelectedLine, &OnUpdateEditSelectedLine},
    {32977, 32977, &OnToolCommand2, &OnUpdateToolCommand2},
    {32975, 32975, &OnToolTakeSelection, &OnUpdateToolTakeSelection},
    {33278, 33278, &OnRebuildSelectedLine, &OnUpdateRebuildSelectedLine},
    {32978, 32978, &OnDeletePointOfSelection, &OnUpdateDeletePointOfSelection},
};
// The constant exists for its initializer, which adds the rows to the view's table during static
// initialization.
const bool kLineRowsAdded = AddViewCommands(kLineRows, int(std::size(kLineRows)));

}  // namespace

// Handles count from 1. An open line of 5 points can be split at handles 2 to 4, since an end
// would leave a part of one point; a ring of 5 stored points accepts 1 to 5.
bool CanSplitAtHandle(const CScrObj* obj, int handle, bool& ring) {
  ring = false;
  TPLINE t;
  if (!obj || !FindTpline(obj->m_CNNUM, obj->m_VIDOBJ, obj->m_TYPE, t) || t.CLOSE == 1) return false;
  // A branch's map object stands for one network branch: it is never cut into two.
  if (obj->m_VIDOBJ == VID_BRANCH) return false;
  const int n = obj->m_NUMPOINT;
  // A ring is recognised by equal first and last points, not by the closed flag. A nonzero MODEADR
  // then forbids cutting an open line but not moving a ring's start.
  if (t.CLOSE == 0) ring = n > 1 && obj->m_XY[0] == obj->m_XY[n - 1];
  if (!ring && t.MODEADR != 0) return false;
  if (ring) return handle >= 1 && handle <= n;
  return n >= 3 && handle >= 2 && handle < n;
}

bool SplitAtHandle(CKrenoltView* view, CScrObj* obj, int handle) {
  bool ring = false;
  if (!CanSplitAtHandle(obj, handle, ring)) return false;
  CKrenoltDoc* doc = view->GetDocument();
  const int n = obj->m_NUMPOINT, i = handle - 1;
  view->InvalidateObj(obj, TRUE, TRUE);
  // Logged before the points change, so that the undo has the old shape.
  doc->LogChange(obj, true, 1, true);
  if (!ring) {
    // The part from the handle on becomes a line of its own; both share the point.
    auto* part = new CScrObj;
    part->CopyFrom(*obj);
    part->m_NUM = 0;
    part->SetNumPoint(0);
    // The tail is copied before the line is shortened. With 5 points and handle 3, i is 2: the new
    // line gets points 2 to 4 and the old one keeps 0 to 2.
    for (int k = i; k < n; ++k) part->AddPoint(obj->m_XY[k].x, obj->m_XY[k].y);
    obj->SetNumPoint(i + 1);
    obj->SetPosition(view);
    part->SetPosition(view);
    doc->AddScrObj(part);
    doc->MoveToIndexExtra(part);
    // False adds the new line to the operation opened above, so one undo takes back both.
    doc->LogChange(part, false, 5, true);
    view->InvalidateObj(part, TRUE, TRUE);
    doc->FlushGraphChanges();
  } else {
    // The ring starts and ends at the handle's point.
    CArray<CPoint, CPoint> pts;
    for (int k = i; k < n; ++k) pts.Add(obj->m_XY[k]);
    // Starts at 1 because point 0 equals the last point, already copied. For A B C D A and handle
    // 3 the result is C D A B C, still n points.
    for (int k = 1; k <= i; ++k) pts.Add(obj->m_XY[k]);
    for (int k = 0; k < n; ++k) obj->m_XY[k] = pts[k];
    obj->SetClosed(false);
    obj->SetPosition(view);
    doc->FlushGraphChanges();
  }
  view->InvalidateObj(obj, TRUE, TRUE);
  return true;
}

bool CanDeletePoint(const CScrObj* obj) {
  if (!obj) return false;
  if (obj->m_VIDOBJ == VID_BRANCH) return obj->m_NUMPOINT > 2;
  TPLINE t;
  const bool closedType = FindTpline(obj->m_CNNUM, obj->m_VIDOBJ, obj->m_TYPE, t) && t.CLOSE == 1;
  // A type with CLOSE 1 needs five stored points, so that four remain: three corners and the
  // repeated first point.
  return obj->m_NUMPOINT > (closedType ? 4 : 2);
}

// Here k is the index of a segment, not of a point, and the point at its far end goes: with 5
// points, k = 1 removes point 2. The first point is never removed.
bool DeletePointOfLine(CKrenoltView* view, CScrObj* obj, int k) {
  const int n = obj->m_NUMPOINT;
  if (!CanDeletePoint(obj) || k < 0 || k > n - 2) return false;
  CKrenoltDoc* doc = view->GetDocument();
  view->InvalidateObj(obj, TRUE, TRUE);
  doc->LogChange(obj, true, 1, true);
  int gone = k + 1;
  // On the last segment the nearer point goes instead, because the far one is the branch's end at
  // its node. With 5 points and k = 3, point 3 goes; an open line would lose point 4.
  if (obj->m_VIDOBJ == VID_BRANCH && k == n - 2) gone = n - 2;
  // A closed line keeps its last point for the same k, as that point repeats the first and closes
  // the outline.
  if (obj->m_VIDOBJ != VID_BRANCH && obj->IsClosed() && k == n - 2) gone = k;
  for (int j = gone; j + 1 < n; ++j) obj->m_XY[j] = obj->m_XY[j + 1];
  obj->SetNumPoint(n - 1);
  if (obj->m_VIDOBJ == VID_BRANCH && (k == 0 || k == 1 || k == n - 3 || k == n - 2)) {
    // An end segment changed: the branch is ended on its nodes again.
    if (CScrTool* tool = view->GetCurTool()) {
      PrepareToolFor(tool, obj);
      // The line tool may also put in a bend point when a short branch is left with two points, so
      // the count can differ from n - 1 afterwards.
      tool->OnObjectChanged(view, obj);
    }
  }
  obj->SetPosition(view);
  view->InvalidateObj(obj, TRUE, TRUE);
  doc->FlushGraphChanges();
  if (MapEnv().system == 10 && obj->m_VIDOBJ == VID_BRANCH) GetScrContourTool()->RebuildContoursOfBranch(view, obj->m_NUM);
  return true;
}

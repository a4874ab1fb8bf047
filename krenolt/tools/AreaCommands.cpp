// The view's commands of work areas and name labels: the selected line's work area (32962), a
// new name label from it (32963), a name label taken off the map (33270, 33276), and the area of a
// line that was not kept cancelled.
#include <iterator>

#include "krenolt/EditSheets.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ObjPages.h"
#include "krenolt/PassportCommands.h"
#include "krenolt/ScrTool.h"
#include "krenolt/ViewCommands.h"
#include "krenolt/WorkArea.h"
#include "semvolt/CurBases.h"
#include "semvolt/ScrQuery.h"
#include "tolvar/MenuFunc.h"
#include "ui/CCmdTarget.h"

namespace {

// Menu commands on a selected line, node or icon fetch a work area's number and text, put them
// into name labels, or take a label off the map. The rows in kAreaRows tie command numbers to
// small handlers, which call the public functions further down. These share the document's
// m_nLastPickNum, m_nPendingArea and m_nNameNum, so an area chosen in one step is known to the
// next. Changes to objects go through LogChange before the object is altered, then
// FlushGraphChanges.
constexpr BYTE kAreaLines = 1;  // the address kind of area lines

// The condition also guards the later GetHead calls, which need a list that is not empty.
bool OneSelected(CKrenoltView* view) { return MapEnv().graphicInput && view->m_listSel.GetCount() == 1; }

void OnWorkAreaOfSelection(CKrenoltView* view, UINT) { WorkAreaOfSelection(view); }
void OnNewNameOfSelection(CKrenoltView* view, UINT) { NewNameOfSelection(view); }
void OnDeleteNameLabel2(CKrenoltView* view, UINT) { DeleteNameLabel(view, true); }
void OnDeleteNameLabel(CKrenoltView* view, UINT) { DeleteNameLabel(view, true); }

void OnUpdateSelectedLine(CKrenoltView* view, CCmdUI* ui) {
  // The order matters: GetHead is reached only after OneSelected has proved that there is an
  // object.
  ui->Enable(OneSelected(view) && !view->m_bToolBusy && view->m_listSel.GetHead()->m_VIDOBJ == VID_LINE);
}
// A line that has a name already is given no second one (32963).
void OnUpdateNewNameOfSelection(CKrenoltView* view, CCmdUI* ui) {
  // A true answer from CanAddNameOrIcon(false) is taken here, and in OnUpdateDeleteName, to mean
  // that the object already has its label, whatever the name suggests.
  if (OneSelected(view) && view->m_listSel.GetHead()->m_VIDOBJ == VID_LINE && view->CanAddNameOrIcon(false)) {
    RemoveCmdUI(ui);
    ui->Enable(FALSE);
    return;
  }
  OnUpdateSelectedLine(view, ui);
}
// A name label is taken off only where the object has one (33270, 33276).
void OnUpdateDeleteName(CKrenoltView* view, CCmdUI* ui) {
  bool on = OneSelected(view);
  if (on) {
    const int kind = view->m_listSel.GetHead()->m_VIDOBJ;
    on = (kind == VID_NODE || kind == VID_ICON || kind == VID_LINE) && view->CanAddNameOrIcon(false);
  }
  if (!on) {
    RemoveCmdUI(ui);
    ui->Enable(FALSE);
    return;
  }
  // While a tool is busy the item stays in the menu but is greyed; only an unsuitable selection
  // removes it.
  ui->Enable(!view->m_bToolBusy);
}

// Each row holds the first and last command number, the handler and its update handler; a single
// command repeats its number.
const ViewCommandRow kAreaRows[] = {
    {32962, 32962, &OnWorkAreaOfSelection, &OnUpdateSelectedLine},
    {32963, 32963, &OnNewNameOfSelection, &OnUpdateNewNameOfSelection},
    {33270, 33270, &OnDeleteNameLabel2, &OnUpdateDeleteName},
    {33276, 33276, &OnDeleteNameLabel, &OnUpdateDeleteName},
};
// The constant exists for its side effect: its initialiser registers the rows during static
// initialisation, before main.
const bool kAreaRowsAdded = AddViewCommands(kAreaRows, int(std::size(kAreaRows)));

// The line page's work-area entry: the service in `mode` for area `number`; the area chosen, or 0.
int WorkAreaForLinePage(int mode, int number, CString& text, CString parts[3]) {
  long area = 0;
  if (!GetWorkAreaText(BYTE(mode), kAreaLines, number, &area, nullptr, &parts[0], &parts[1], &parts[2], &text))
    return 0;
  return int(area);
}
// The comma expression stores the pointer during static initialisation and then yields true for
// the constant.
const bool kLinePageBound = (g_pfnWorkAreaText = &WorkAreaForLinePage, true);

}  // namespace

int WorkAreaOfSelection(CKrenoltView* view) {
  if (!OneSelected(view)) return 0;
  CKrenoltDoc* doc = view->GetDocument();
  long area = 0;
  CString text;
  // The last picked number is handed in as the starting area; on refusal the function leaves
  // before any document field is changed.
  if (!GetWorkAreaText(3, kAreaLines, doc->m_nLastPickNum, &area, nullptr, nullptr, nullptr, nullptr, &text))
    return 0;
  doc->m_nLastPickNum = area;
  doc->m_nPendingArea = area;
  doc->m_nNameNum = int(area);
  // True marks the first entry of an operation. If the label is logged first, the line's entry
  // below passes false and joins it, so both are undone together.
  bool first = true;
  if (!doc->m_LinkedList.IsEmpty()) {
    CScrObj* label = doc->m_LinkedList.GetHead();
    if (label->m_VIDOBJ == VID_LINENAME) {
      // The entry keeps the label as it was (the undo); the label takes the area's text.
      doc->LogChange(label, true, 1, true);
      first = false;
      // The label is invalidated before and after the change, because the old and the new text may
      // cover different areas.
      view->InvalidateObj(label, TRUE, TRUE);
      label->m_NAME = text;
      view->InvalidateObj(label, TRUE, TRUE);
    }
  }
  doc->LogChange(view->m_listSel.GetHead(), first, 1, true);
  doc->FlushGraphChanges();
  return 1;
}

int NewNameOfSelection(CKrenoltView* view) {
  if (!OneSelected(view)) return 0;
  CKrenoltDoc* doc = view->GetDocument();
  long area = 0;
  CString text;
  if (!GetWorkAreaText(4, kAreaLines, doc->m_nLastPickNum, &area, nullptr, nullptr, nullptr, nullptr, &text))
    return 0;
  // The mode is saved before it is replaced, so that RestorePrevEditMode can bring it back when
  // the sheet returns 0.
  view->m_prevEditMode = view->m_editMode;
  view->m_editMode = 11;
  doc->m_nLastPickNum = area;
  if (RunTextSheetOf(view, VID_LINENAME, 1, -1, area, text) == 0) {
    view->RestorePrevEditMode();
    return 0;
  }
  return 1;
}

void TakeAreaName(CKrenoltView* view, long area, const CString& name) {
  CKrenoltDoc* doc = view->GetDocument();
  doc->m_nLastPickNum = area;
  doc->m_nPendingArea = area;
  doc->m_nNameNum = int(area);
  // Only the first line-name entry in the change list counts. The loop stops there even if its
  // label is no longer on the map, and so does not run on into the entry LogChange may add.
  for (POSITION pos = doc->m_ChangeList.GetHeadPosition(); pos;) {
    const CScrObj* entry = doc->m_ChangeList.GetNext(pos);
    if (entry->m_VIDOBJ != VID_LINENAME) continue;
    if (CScrObj* label = doc->FindScrObj(entry->m_NREG, VID_LINENAME, entry->m_NUM)) {
      doc->LogChange(label, false, 1, true);
      view->InvalidateObj(label, TRUE, TRUE);
      label->m_NAME = name;
      view->InvalidateObj(label, TRUE, TRUE);
    }
    break;
  }
}

bool DeleteNameLabel(CKrenoltView* view, bool keepOthers) {
  if (view->m_listSel.IsEmpty()) return false;
  const CScrObj* owner = view->m_listSel.GetHead();
  SCR label;
  if (!GetNameByParent(owner->m_VIDOBJ, owner->m_NUM, owner->m_DLEVEL, label)) return false;
  // The label's base depends on its owner: a node's label uses the current base, an icon's the
  // icon's own NREG, a line's the result of GetCurRegNum(2). Other kinds end here with nothing
  // changed.
  int kind = 0, base = 0;
  switch (owner->m_VIDOBJ) {
    case VID_NODE: kind = VID_NODENAME, base = GetCurBaseNum(); break;
    case VID_ICON: kind = VID_ICONNAME, base = owner->m_NREG; break;
    case VID_LINE: kind = VID_LINENAME, base = GetCurRegNum(2); break;
    default: return false;
  }
  int cn = -1;
  GetCnNum(base, cn);
  CKrenoltDoc* doc = view->GetDocument();
  POSITION pos = nullptr;
  CScrObj* obj = doc->FindScrObj(base, kind, int(label.NUM), &pos);
  if (obj) {
    view->InvalidateObj(obj, TRUE, TRUE);
    doc->RemoveScrObjAt(pos, view);
    // The linked list must let go of the pointer too, since the object is deleted at the end.
    if (POSITION l = doc->m_LinkedList.Find(obj)) doc->m_LinkedList.RemoveAt(l);
  } else {
    // A label not on the map is deleted by its identity alone.
    obj = new CScrObj;
    obj->m_NREG = short(base);
    obj->m_CNNUM = short(cn);
    obj->m_VIDOBJ = BYTE(kind);
    obj->m_NUM = int(label.NUM);
    obj->m_DLEVEL = label.DLEVEL;
    obj->SetNumPoint(3);
  }
  doc->LogChange(obj, true, 4, true);
  doc->FlushGraphChanges();
  if (!keepOthers) doc->RemoveSameObjs(obj, &doc->m_ChangeList, true, 1);
  // Deletion comes last because LogChange and RemoveSameObjs still use the object, whether it came
  // from the map or was made here.
  obj->Delete();
  return true;
}

bool CancelAreaLine(CKrenoltView* view) {
  CKrenoltDoc* doc = view->GetDocument();
  if (!MapEnv().graphicInput || doc->m_nLastPickNum <= 0 || !g_bWorkAreaPending) return false;
  // The address must go before the next lines clear the number that identifies it. The link is
  // optional, and without it only the map side is cancelled.
  if (PassportLink().delAddress) PassportLink().delAddress(doc->m_nLastPickNum, GetCurTwnNum(), "AREALINE");
  doc->m_nLastPickNum = 0;
  doc->m_nPendingArea = 0;
  g_bWorkAreaPending = false;
  CScrTool* tool = view->GetCurTool();
  if (tool && tool->m_pNewObj) {
    // The drawn object leaves the object list and the selection before Delete, and the tool's
    // pointer is cleared after it, so none of them keeps a dead pointer.
    CScrObj* drawn = tool->m_pNewObj;
    if (POSITION pos = doc->m_ObjList.Find(drawn)) doc->RemoveScrObjAt(pos, view);
    view->m_listSel.RemoveAll();
    view->InvalidateObj(drawn, TRUE, TRUE);
    drawn->Delete();
    tool->m_pNewObj = nullptr;
  }
  view->RestorePrevEditMode();
  view->m_bToolBusy = 0;
  return true;
}

// The icon tool: one click places an icon (or the copy the tool holds) and writes it; the icon's
// name follows with the text tool; selected icons are dragged like texts.
#include "krenolt/PrimTool.h"

#include "krenolt/EditEnv.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/NodeTool.h"
#include "krenolt/TextTool.h"

// Turns a click into a stored icon and then hands the view over to the text tool for the name.
// While the view's tool is busy, a press places either the held copy or an object built from the
// stored parameters; otherwise the mouse selects and drags. Both ways of placing run through
// Place, which takes over the number given on writing, and then NameStep. The m_holdsCopy flag
// tells whether the tool must delete m_pNewObj.
CScrPrimTool::CScrPrimTool() : CScrTool(8) { m_vidobj = VID_ICON; }

CScrPrimTool* GetScrPrimTool() {
  static CScrPrimTool tool;
  return &tool;
}

// Code 7 ignores its value, so passing 0 still sets the change code to 1. It has to come after
// LoadTypeSettings, which overwrites the change code with 5.
void CScrPrimTool::SetToolParam(int code, long value, CString text) {
  switch (code) {
    case 1: m_level = short(BYTE(value)); break;
    case 2: m_vidobj = BYTE(value); break;
    case 3: m_text = text; break;
    case 4: m_sizeX = int(value); break;
    case 5: m_sizeY = int(value); break;
    case 6: m_num = int(value); break;
    case 7: m_changeCode = 1; break;
    case 8: m_type = BYTE(value); break;
    case 9: m_angle = int(value); break;
    case 31: m_nameType = int(value); break;
    default: break;
  }
}

void CScrPrimTool::LoadTypeSettings(int type, int) {
  m_type = BYTE(type);
  OnObjectChanged(nullptr, nullptr);
  m_changeCode = 5;
}

void CScrPrimTool::OnObjectChanged(CKrenoltView*, CScrObj*) { SetToolHintId(33045, true, 0); }

// Takes ownership of the copy. The flag is tested before deleting because m_pNewObj can also point
// to an object from CreateNewObject that is not held here.
void CScrPrimTool::HoldCopy(CScrObj* copy) {
  if (m_holdsCopy) delete m_pNewObj;
  m_pNewObj = copy;
  m_holdsCopy = copy != nullptr;
}

void CScrPrimTool::Place(CKrenoltView* view, CScrObj* obj, CPoint point) {
  CKrenoltDoc* doc = view->GetDocument();
  const CPoint m = ClientToMilli(view, point);
  obj->m_XY[0] = m;
  obj->SetPosition(view);
  doc->AddScrObj(obj);
  doc->MoveToIndexExtra(obj);
  view->SelectObj(obj);
  ToolRubberPoint() = point;
  obj->SetMark(5);
  view->InvalidateObj(obj, TRUE, TRUE);
  // Mark 5 is set just for this call and cleared straight after it.
  CScrObj* entry = doc->SaveForUndo(obj);
  obj->SetMark(0);
  ResetToolState();
  doc->FlushGraphChanges();
  // The writer numbered the new icon: the tool and the name step take that number.
  m_num = entry->m_NUM;
  m_curNameNum = entry->m_NUM;
  doc->m_nNameNum = int(entry->m_NUM);
}

void CScrPrimTool::OnLButtonDown(CKrenoltView* view, UINT flags, CPoint& point) {
  if (!view->m_bToolBusy) {
    SelectionPress(view, point);
    return;
  }
  CScrTool::OnLButtonDown(view, flags, point);
  if (m_holdsCopy && m_pNewObj) {
    // The held copy is placed once; the tool no longer owns it.
    CScrObj* copy = m_pNewObj;
    // Ownership is given up before Place, so a later HoldCopy or FinishOperation cannot delete an
    // icon the document now lists.
    m_pNewObj = nullptr;
    m_holdsCopy = false;
    copy->m_NUM = 0;
    Place(view, copy, point);
    view->m_bToolBusy = 0;
    NameStep(view);
    return;
  }
  CScrObj* obj = CreateNewObject();
  obj->SetNumPoint(0);
  // The points must exist before they are indexed: slot 0 takes the position in Place, slot 1 the
  // angle in y, slot 2 the two sizes.
  for (int i = 0; i < 11; ++i) obj->AddPoint(0, 0);
  obj->m_XY[1].y = m_angle;
  obj->m_XY[2] = CPoint(m_sizeX, m_sizeY);
  obj->m_NUM = 0;
  obj->m_TYPE = m_type;
  obj->m_NAME = m_text;
  m_pNewObj = nullptr;
  Place(view, obj, point);
  SetToolHint(CString(), true, 0);
  view->m_bToolBusy = 0;
  NameStep(view);
}

void CScrPrimTool::NameStep(CKrenoltView* view) {
  if (EditEnv().IconName && m_nameType != -1) {
    view->m_editMode = 12;
    CScrTool* text = FindScrTool(12);
    view->m_bToolBusy = 1;
    text->m_level = m_labelLevel;
    // The type settings are loaded first and the fields set after them, so this icon's name type
    // and kind are the values that stay.
    text->LoadTypeSettings(m_nameType, VID_ICONNAME);
    text->m_type = BYTE(m_nameType);
    text->m_vidobj = VID_ICONNAME;
    text->SetToolParam(3, 0, m_text);
    text->SetToolParam(4, 0, CString());
    text->SetToolParam(6, m_curNameNum, CString());
    if (m_changeCode == 1) text->SetToolParam(7, 0, CString());
  } else {
    view->m_editMode = view->m_prevEditMode;
  }
  ClearToolHints(view);
  if (::GetCapture() == view->m_hWnd) ::ReleaseCapture();
}

void CScrPrimTool::OnLButtonDblClk(CKrenoltView* view, UINT, CPoint&) {
  if (::GetCapture() == view->m_hWnd) ::ReleaseCapture();
  // A held copy is forgotten; the tool owns it, so it goes.
  if (m_holdsCopy) {
    HoldCopy(nullptr);
    view->m_bToolBusy = 0;
  }
}

void CScrPrimTool::OnLButtonUp(CKrenoltView* view, UINT flags, CPoint& point) {
  // The release depends on the state left by the drag, so it runs before the reset.
  if (!view->m_bToolBusy && (GetToolState() == 3 || GetToolState() == 4)) SelectionRelease(view, 32964);
  ResetToolState();
  CScrTool::OnLButtonUp(view, flags, point);
}

void CScrPrimTool::OnMouseMove(CKrenoltView* view, UINT, CPoint& point) {
  if (view->m_bToolBusy) {
    ShowToolHints(view);
    return;
  }
  SelectionMove(view, point, true);
}

void CScrPrimTool::FinishOperation(CKrenoltView* view) {
  CScrTool::FinishOperation(view);
  if (m_holdsCopy) HoldCopy(nullptr);
  m_pNewObj = nullptr;
}

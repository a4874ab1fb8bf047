// The text tool: labels placed with clicks by the per-type name settings, names in parts, and the
// drags of selected objects that the icon and text tools share.
#include "krenolt/TextTool.h"

#include <algorithm>
#include <cmath>

#include "core/MessageBox.h"
#include "krenolt/EditEnv.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LineTool.h"
#include "krenolt/MapEnv.h"
#include "krenolt/NodeTool.h"
#include "krenolt/UstTp.h"
#include "semvolt/CurBases.h"
#include "ui/CDC.h"
#include "../res/edit.h"

namespace {
// The diagonal's share of a length on each axis (as the stored labels were always placed).
constexpr double kDiagonal = 0.7071070623732069;
}  // namespace

// Heron's formula gives the triangle's area from its three sides, and twice the area over the base
// is the height sought. For the line (0,0)-(4,0) and the point (0,3) the sides are 4, 3 and 5, s
// is 6, p is 36 and the result is 2 * 6 / 4 = 3. The line counts as endless, so a point past its
// ends still gets the perpendicular distance.
double DistPointToLine(double x1, double y1, double x2, double y2, double x3, double y3) {
  double a = std::hypot(x2 - x1, y2 - y1);
  const double b = std::hypot(x3 - x1, y3 - y1), c = std::hypot(x3 - x2, y3 - y2);
  const double s = (a + b + c) / 2;
  // Rounding makes the product slightly negative for a point on the line: that distance is 0.
  const double p = std::max(0.0, s * (s - a) * (s - b) * (s - c));
  // When both ends coincide, p is 0 already; a base of 1 turns 0 / 0 into a result of 0.
  if (a == 0) a = 1;
  return 2 * std::sqrt(p) / a;
}

CScrTextTool::CScrTextTool() : CScrTool(7) {
  m_vidobj = VID_TEXT;
  m_nextBranch = 0;
}

// One tool serves all callers, so texts, numbers and flags set for one label stay in force until a
// later call changes them.
CScrTextTool* GetScrTextTool() {
  static CScrTextTool tool;
  return &tool;
}

// Code 6 starts a new name: it clears the old parts and sets the character position back to 1.
// Codes 20 to 29, which fill the old parts, must therefore come after it.
void CScrTextTool::SetToolParam(int code, long value, CString text) {
  switch (code) {
    case 1: m_level = short(BYTE(value)); break;
    case 2: m_vidobj = BYTE(value); break;
    case 3: m_text = text; break;
    case 4: m_text2 = text; break;
    case 6:
      m_num = int(value);
      std::fill(std::begin(m_oldParts), std::end(m_oldParts), 0L);
      m_nFirst = 1;
      break;
    case 7:
      m_replaceOld = 1;
      m_changeCode = 1;
      break;
    case 8: m_nextBranch = value; break;
    case 9: m_node1 = value; break;
    default:
      if (code >= 10 && code <= 19) m_values[code - 10] = value;
      else if (code >= 20 && code <= 29) m_oldParts[code - 20] = value;
      break;
  }
}

void CScrTextTool::ShowPlacingHint() { SetToolHintId(m_first ? IDS_TEXT_MIDDLE : IDS_TEXT_START, true, 0); }

void CScrTextTool::LoadTypeSettings(int type, int kind) {
  const CUstTpName& s = *FindUstTpName(GetLevelCityBase(), kind, type);
  // Three bits tell what the type fixes: 1 the height, 2 the direction, 4 the length. A type with
  // fixed direction and length but a free height gives 2 + 4 = 6, and the clicks still needed
  // follow from this sum.
  m_placeCode = (s.PrimTextH ? 1 : 0) + 2 * (s.Direct ? 1 : 0) + 4 * (s.PrimTextW ? 1 : 0);
  m_first = s.First;
  m_direct = s.Direct;
  m_textH = s.TextH;
  m_textW = s.TextW;
  m_type = BYTE(type);
  ShowPlacingHint();
  m_changeCode = 5;
}

// Measured from the anchor: a middle anchor has only half the text on either side. Ten characters
// of width 3 give 30 from a start anchor and 15 from a middle one.
double CScrTextTool::TextLength() const {
  double L = TextChars(m_text) * m_textW;
  if (m_first) L /= 2;
  return std::max(1.0, L);
}

// Sets the second point without a click, and for a middle anchor shifts the first one too. With L
// = 20 and a horizontal text the offset is 20000: a start anchor keeps its place and the end lies
// 20000 further, while a middle anchor gets ends 10000 to each side.
void CScrTextTool::PlaceFixedRun(CScrObj* obj) {
  // The length is the whole text's: with the anchor in the middle it goes half back.
  const double L = std::max(1.0, TextChars(m_text) * m_textW);
  const CPoint P0 = obj->m_XY[0];
  CPoint off(0, 0);
  if (m_direct == 2) off = CPoint(0, int(1000 * L));
  else if (m_direct == 3) off = CPoint(int(1000 * L * kDiagonal), int(1000 * L * kDiagonal));
  else off = CPoint(int(1000 * L), 0);
  if (m_first) {
    obj->m_XY[0] = CPoint(P0.x - off.x / 2, P0.y - off.y / 2);
    obj->AddPoint(P0.x + off.x / 2, P0.y + off.y / 2);
  } else {
    obj->AddPoint(P0.x + off.x, P0.y + off.y);
  }
}

// The label's point count is the state of the placing: 1 only the anchor, 2 the end of the run
// follows the mouse, 3 the height is awaited. The first press creates the label and goes straight
// on to the code for one point, so a single click can finish a label whose settings are all fixed.
void CScrTextTool::OnLButtonDown(CKrenoltView* view, UINT flags, CPoint& point) {
  if (!view->m_bToolBusy) {
    SelectionPress(view, point);
    return;
  }
  CKrenoltDoc* doc = view->GetDocument();
  if (!m_pNewObj) {
    CScrTool::OnLButtonDown(view, flags, point);
    CScrObj* obj = CreateNewObject();
    obj->m_NAME = m_text;
    // A new label: the writer gives it its number; it names its owner.
    obj->m_NUM = 0;
    obj->SetCodeHigh(1);
    obj->SetNameNfirst(m_nFirst);
    obj->SetNameNumadd(m_type);
    obj->SetNameNcopy(0);
    doc->AddScrObj(obj);
    view->SelectObj(obj);
    const CPoint m = ClientToMilli(view, point);
    obj->AddPoint(m.x, m.y);
    ToolRubberPoint() = point;
  }
  CScrObj* obj = m_pNewObj;
  const int n = obj->m_NUMPOINT;
  if (n == 3) {
    // The height: the distance of the click (of the height point when the direction is fixed) from
    // the text's run, at least the smallest readable height.
    const CPoint q = (m_direct >= 1 && m_direct <= 3 && (m_placeCode & 2)) ? obj->m_XY[2] : ClientToMilli(view, point);
    // For a run from (0,0) to (4000,0) and a click at (1000,3000) the height is 3000. From here on
    // the third point is no position: its x holds the height.
    int h = int(DistPointToLine(obj->m_XY[0].x, obj->m_XY[0].y, obj->m_XY[1].x, obj->m_XY[1].y, q.x, q.y));
    h = std::max(h, int(MapEnv().screenFactor * EditEnv().HDrawText));
    obj->m_XY[2] = CPoint(h, 0);
    FinishText(view);
    return;
  }
  if (n == 1 && (m_placeCode == 7 || m_placeCode == 6)) {
    PlaceFixedRun(obj);
    if (m_placeCode == 7) {
      const CPoint m = ClientToMilli(view, point);
      obj->AddPoint(int(1000 * m_textH), m.y);
      FinishText(view);
      return;
    }
    // Direction and length fixed: the next click gives the height.
    obj->AddPoint(obj->m_XY[1].x, obj->m_XY[1].y);
    // The third point just added makes the count 3, so the next press takes the height branch
    // above and skips the choice of direction.
    SetToolHintId(IDS_TEXT_HEIGHT, true, 0);
    ShowToolHints(view);
    return;
  }
  // The outline is drawn by XOR, so drawing it again erases it. This must happen while the label
  // still has the points it was last drawn with.
  if (n == 2) DrawXorOutline(view, obj);
  const CPoint follow = ClientToMilli(view, CPoint(point.x + 1, point.y));
  // On the first press this is the free end of the run. On the second click it is only a third
  // slot, overwritten below; the end of the run stays where the last mouse move put it, with
  // direction or length already held to the settings.
  obj->AddPoint(follow.x, follow.y);
  ToolRubberPoint() = point;
  if (obj->m_NUMPOINT == 2) {
    SetToolHintId(IDS_TEXT_DIRECTION, true, 0);
  } else if (m_placeCode & 1) {
    obj->m_XY[2] = CPoint(int(1000 * m_textH), 0);
    FinishText(view);
    return;
  } else {
    obj->m_XY[2] = obj->m_XY[1];
    SetToolHintId(IDS_TEXT_HEIGHT, true, 0);
  }
  ShowToolHints(view);
}

// With three points set, a double click counts as the click for the height and goes through the
// same code as a press.
void CScrTextTool::OnLButtonDblClk(CKrenoltView* view, UINT flags, CPoint& point) {
  if (::GetCapture() == view->m_hWnd) ::ReleaseCapture();
  if (!m_pNewObj || m_pNewObj->m_NUMPOINT < 3) return;
  if (view->m_bToolBusy && m_pNewObj->m_NUMPOINT == 3) {
    OnLButtonDown(view, flags, point);
    return;
  }
  view->InvalidateObj(m_pNewObj, TRUE, TRUE);
  m_pNewObj = nullptr;
  view->m_bToolBusy = 0;
}

void CScrTextTool::OnMouseMove(CKrenoltView* view, UINT flags, CPoint& point) {
  if (!view->m_bToolBusy) {
    SelectionMove(view, point, false);
    return;
  }
  CScrObj* obj = m_pNewObj;
  if (obj && (flags & MK_LBUTTON)) {
    ShowToolHints(view);
    return;
  }
  if (!obj || obj->m_NUMPOINT < 2) {
    ShowToolHints(view);
    return;
  }
  const int n = obj->m_NUMPOINT;
  const CPoint P0 = obj->m_XY[0];
  CPoint T = ClientToMilli(view, point);
  if (n == 2) {
    const CPoint M = T;
    const double d = std::hypot(double(M.x - P0.x), double(M.y - P0.y));
    // Fixed direction, free length: the end is held to the horizontal, the vertical or the
    // diagonal through the anchor. The diagonal takes the mouse's distance, so 1000 away gives 707
    // on each axis.
    if (m_placeCode == 2 || m_placeCode == 3) {
      if (m_direct == 1) T = CPoint(M.x, P0.y);
      else if (m_direct == 2) T = CPoint(P0.x, M.y);
      else if (m_direct == 3) T = CPoint(P0.x + int(kDiagonal * d), P0.y + int(kDiagonal * d));
    } else if ((m_placeCode == 4 || m_placeCode == 5) && d > 0) {
      // Fixed length, free direction: the mouse only gives the angle. With the anchor at (0,0),
      // the mouse at (3000,4000) and L = 10000, d is 5000 and the end lands at (6000,8000). The
      // test for d > 0 keeps a mouse on the anchor from dividing by zero.
      const double L = 1000 * TextChars(m_text) * m_textW;
      T = CPoint(P0.x + int((M.x - P0.x) * L / d), P0.y + int((M.y - P0.y) * L / d));
    }
  }
  DrawXorOutline(view, obj);
  obj->m_XY[n - 1] = T;
  DrawXorOutline(view, obj);
  ToolRubberPoint() = point;
  ShowToolHints(view);
}

void CScrTextTool::OnLButtonUp(CKrenoltView* view, UINT flags, CPoint& point) {
  if (!view->m_bToolBusy && (GetToolState() == 3 || GetToolState() == 4)) {
    // A refused release returns before the base method and leaves the tool state as it was, so the
    // drag goes on.
    if (!SelectionRelease(view, 32964)) return;
  }
  CScrTool::OnLButtonUp(view, flags, point);
}

void CScrTextTool::FinishOperation(CKrenoltView* view) {
  CScrTool::FinishOperation(view);
  m_pNewObj = nullptr;
}

// Closes one part of a name. While text remains, it returns with the tool still busy and no
// current label, so the next press starts the label of the next part; only the last part writes
// the changes and resets the tool.
void CScrTextTool::FinishText(CKrenoltView* view) {
  CScrObj* obj = m_pNewObj;
  if (!obj) return;
  CKrenoltDoc* doc = view->GetDocument();
  obj->SetNameOwnerNum(int(m_ownerNum ? m_ownerNum : m_values[0] ? m_values[0] : m_num));
  if (::GetCapture() == view->m_hWnd) ::ReleaseCapture();
  obj->SetPosition(view);
  doc->MoveToIndexExtra(obj);
  view->InvalidateObj(obj, TRUE, TRUE);
  m_changeCode = 5;
  // A name's parts go with the operation before them (the object they name) unless a first part
  // opens an operation of its own.
  const bool pending = FirstUnwrittenEntry(doc) != nullptr;
  // Whether entries are pending has to be asked before this label is added to the change list.
  const bool opens = m_nFirst == 1 && (m_recordChanges || !pending);
  doc->AddToChangeList(obj, opens ? 5 : 105, true);
  obj->SetMark(0);
  m_pNewObj = nullptr;
  view->m_listSel.RemoveAll();
  SetToolHint(CString(), true, 0);
  // The next part begins after the characters of this one: a first part of 4 characters makes it
  // 5. This has to precede the change of m_text below.
  m_nFirst += TextChars(m_text);
  const char sep = EditEnv().TitleRazd;
  const int at = m_text2.Find(sep);
  // With ';' as separator, "B;C" makes "B" the next part and leaves "C", which the branch after
  // this one takes as the last.
  if (at >= 0) {
    m_text = m_text2.Left(at);
    m_text2 = m_text2.Mid(at + 1);
    ShowPlacingHint();
    ShowToolHints(view);
    return;
  }
  if (!m_text2.IsEmpty()) {
    m_text = m_text2;
    m_text2.Empty();
    ShowPlacingHint();
    ShowToolHints(view);
    return;
  }
  view->m_bToolBusy = 0;
  ClearToolHints(view);
  view->m_editMode = view->m_prevEditMode;
  if (m_replaceOld) {
    // The old name's parts go with the new name's operation.
    m_replaceOld = 0;
    for (long old : m_oldParts) {
      // The first zero ends the list, so the old numbers must fill the slots without gaps.
      if (!old) break;
      POSITION pos = nullptr;
      CScrObj* part = doc->FindScrObj(obj->m_NREG, m_vidobj, int(old), &pos);
      if (!part || part == obj) continue;
      doc->LogChange(part, false, 4, true);
      doc->RemoveScrObjAt(pos, view);
      part->Delete();
    }
  }
  // Written only now, so that the new parts and the removal of the old ones go out together.
  doc->FlushGraphChanges();
  if (m_nextBranch) {
    const long branch = m_nextBranch;
    // Cleared before the drawing starts, so that a later label does not start the same branch
    // again.
    m_nextBranch = 0;
    view->m_editMode = 3;
    if (!RunBranchDrawing(view, branch, m_node1, m_num)) view->m_editMode = view->m_prevEditMode;
  }
  if (view->m_addBranchState == 1) view->m_addBranchState = 2;
  ResetToolState();
}

// ---- drags of the selection

void SelectionPress(CKrenoltView* view, CPoint point) {
  if (view->m_listSel.IsEmpty()) {
    ResetToolState();
    return;
  }
  const int state = GetToolState();
  if (state != 2 && state != 4) return;
  view->m_ptMouse = point;
  // The first move is compared with this anchor, so a press without movement does not become a
  // drag.
  view->m_ptAnchor = point;
  if (view->m_hWnd) view->SetCapture();
  CKrenoltDoc* doc = view->GetDocument();
  for (POSITION pos = view->m_listSel.GetHeadPosition(); pos;) {
    CScrObj* o = view->m_listSel.GetNext(pos);
    // An object the pick recorded already keeps that entry (the state before the drag).
    bool saved = false;
    for (POSITION e = FirstUnwrittenEntry(doc); e && !saved;) {
      CScrObj* x = doc->m_ChangeList.GetNext(e);
      saved = x->GetMark() < 1000 && x->m_VIDOBJ == o->m_VIDOBJ && x->m_NUM == o->m_NUM && x->m_NREG == o->m_NREG;
    }
    if (!saved) doc->LogChange(o, true, 0, true);
    o->SavePoints();
    DrawXorOutline(view, o);
  }
}

// State 2 turns into 3 at the first real move and shifts whole objects, state 4 drags one handle
// of the first selected object, and state 0 only sets the cursor over a handle. With firstOnly one
// selected object moves, but the linked ones still follow.
void SelectionMove(CKrenoltView* view, CPoint point, bool firstOnly) {
  if (view->m_listSel.IsEmpty()) {
    ResetToolState();
    return;
  }
  CKrenoltDoc* doc = view->GetDocument();
  const int state = GetToolState();
  const double wx = view->ClientToWorldX(point.x), wy = view->ClientToWorldY(point.y);
  if (state == 2 || state == 3) {
    // The view keeps its last mouse point up to date before the tool sees the move: a drag begins
    // with the first move away from the press.
    if (state == 2 && point == view->m_ptAnchor) return;
    SetToolState(3);
    CClientDC dc(view);
    for (POSITION pos = view->m_listSel.GetHeadPosition(); pos;) {
      CScrObj* o = view->m_listSel.GetNext(pos);
      o->MoveTo(&dc, view, true, wx, wy, false);
      MarkChangeEntry(doc, o);
      if (firstOnly) break;
    }
    for (POSITION pos = doc->m_LinkedList.GetHeadPosition(); pos;) {
      CScrObj* o = doc->m_LinkedList.GetNext(pos);
      o->MoveTo(&dc, view, true, wx, wy, false);
      MarkChangeEntry(doc, o);
    }
    view->m_ptMouse = point;
  } else if (state == 4) {
    CScrObj* o = view->m_listSel.GetHead();
    CClientDC dc(view);
    o->DragHandle(&dc, view, wx, wy);
    MarkChangeEntry(doc, o);
    view->m_ptMouse = point;
  } else if (state == 0 && view->m_listSel.GetCount() == 1) {
    CScrObj* o = view->m_listSel.GetHead();
    const CPoint p = view->ClientToLogical(point);
    if (int h = o->HitTestHandle(p.x, p.y, view)) ::SetCursor(o->GetHandleCursor(h));
  }
}

// Ends a drag and returns true once it is written. A sizeMessage other than 0 turns on the size
// test for the selected objects; the first one below 0.05 shows that hint and returns false before
// anything is written or the state is reset. Linked objects are not tested.
bool SelectionRelease(CKrenoltView* view, UINT sizeMessage) {
  CKrenoltDoc* doc = view->GetDocument();
  for (POSITION pos = view->m_listSel.GetHeadPosition(); pos;) {
    CScrObj* o = view->m_listSel.GetNext(pos);
    o->SetPosition(view);
    if (sizeMessage && o->CalcSize(2) < 0.05) {
      SetToolHintId(sizeMessage, true, 0);
      ShowToolHints(view);
      return false;
    }
    doc->MoveToIndexExtra(o);
    view->InvalidateObj(o, TRUE, TRUE);
  }
  for (POSITION pos = doc->m_LinkedList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_LinkedList.GetNext(pos);
    o->SetPosition(view);
    doc->MoveToIndexExtra(o);
    view->InvalidateObj(o, TRUE, TRUE);
  }
  ClearToolHints(view);
  // Entries of objects that did not change go; the drag is written as one operation.
  DropUnchangedEntries(doc);
  doc->FlushGraphChanges();
  ResetToolState();
  return true;
}

// The node tool: figures by form, completion with the name label and the following branch, moves.
#include "krenolt/NodeTool.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "core/MessageBox.h"
#include "krenolt/ContourTool.h"
#include "krenolt/EditEnv.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LineTool.h"
#include "krenolt/MapEnv.h"
#include "krenolt/NodeStructure.h"
#include "krenolt/ViewCommands.h"
#include "../res/view.h"
#include "semvolt/CurBases.h"
#include "semvolt/MoveObjects.h"
#include "semvolt/PlaneGeom.h"
#include "tolvar/StringRc.h"
#include "ui/CCmdTarget.h"
#include "ui/CDC.h"

CPoint ClientToMilli(CKrenoltView* view, CPoint p) {
  return CPoint(int(view->ClientToWorldX(p.x) * 1000.0), int(view->ClientToWorldY(p.y) * 1000.0));
}

CPoint MilliToClient(CKrenoltView* view, CPoint p) {
  return CPoint(view->WorldToClientX(p.x / 1000.0), view->WorldToClientY(p.y / 1000.0));
}

int TextChars(const CString& s) {
  int n = 0;
  for (int i = 0; i < s.GetLength(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
  return n;
}

CScrNodeTool::CScrNodeTool() : CScrTool(2) { m_vidobj = VID_NODE; }

void CScrNodeTool::SetToolParam(int code, long value, CString text) {
  switch (code) {
    case 1: m_level = short(BYTE(value)); break;
    case 3: m_text = text; break;
    case 4: m_text2 = text; break;
    case 6:
      m_num = int(value);
      m_nextBranch = 0;
      m_splitBranch = 0;
      break;
    case 7: m_changeCode = 1; break;
    case 8: m_nextBranch = value; break;
    case 9: m_otherNode = value; break;
    case 10: m_splitBranch = value; break;
    case 11: m_splitSegment = int(value); break;
    case 12: m_changeCode = 0; break;
    case 13: m_newBranch = value; break;
    case 14: m_linkMode = BYTE(value); break;
    default: break;
  }
}

bool CScrNodeTool::LoadCorrespForType(int type) {
  CORRESP c;
  if (!FindCorresp(GetCurCnNum(), type, c)) return false;
  static_cast<CORRESP&>(*this) = c;
  return true;
}

void CScrNodeTool::LoadTypeSettings(int type, int kind) {
  m_set = *FindUstTpNode(GetCurCnNum(), kind, type);
  if (LoadCorrespForType(type)) {
    UINT hint = 33049;
    if (TYPESCR == 1) hint = m_set.TypVvod == 2 ? 33046 : 33047;
    if (TYPESCR == 3) hint = m_set.TypVvod == 0 ? 33045 : 33048;
    SetToolHintId(hint, true, 0);
    if (EditEnv().PrivNode) SetToolHintId(IDS_VIEW_FIRST_POINT, true, 0);
    m_type = BYTE(type);
    m_changeCode = 5;
  }
}

void CScrNodeTool::AddClientPoint(CKrenoltView* view, CPoint p) {
  CPoint m = ClientToMilli(view, p);
  m_pNewObj->AddPoint(m.x, m.y);
}

void DrawXorOutline(CKrenoltView* view, const CScrObj* obj) {
  if (!obj || !view->m_hWnd || obj->GetPointCount() < 2) return;
  CClientDC dc(view);
  int old = dc.SetROP2(R2_NOTXORPEN);
  std::vector<POINT> pts;
  for (int i = 0; i < obj->GetPointCount(); ++i) pts.push_back(MilliToClient(view, obj->m_XY[i]));
  dc.Polyline(pts.data(), int(pts.size()));
  dc.SetROP2(old);
}

void CScrNodeTool::DrawRubber(CKrenoltView* view) { DrawXorOutline(view, m_pNewObj); }

void CScrNodeTool::OnLButtonDown(CKrenoltView* view, UINT flags, CPoint& point) {
  if (!view->m_bToolBusy) {
    if (view->m_listSel.IsEmpty()) SetToolState(0);
    if (GetToolState() == 2 || GetToolState() == 4) {
      view->m_ptMouse = point;
      m_ptDrag = point;
      if (view->m_hWnd) view->SetCapture();
    }
    return;
  }
  CScrTool::OnLButtonDown(view, flags, point);
  CKrenoltDoc* doc = view->GetDocument();
  if (!m_pNewObj && EditEnv().PrivNode) {
    // The node's place by its distances from two points: the clicks go to the placement until it
    // gives the point; circles that do not meet end the operation.
    // A placement not started yet (by the node's sheet) starts with this click as point A.
    if (view->m_twoDistStep == 0) {
      CPoint none(0, 0);
      view->PointByTwoDistances(none);
    }
    const int placed = view->PointByTwoDistances(point);
    if (placed == 1) return;
    if (placed != 0 && placed != 2) {
      view->m_bToolBusy = 0;
      view->ShowStatusTextId(IDS_VIEW_CIRCLES_APART);
      return;
    }
    // A node being drawn again keeps its figure: the figure moves whole to the placed point.
    if (placed == 2 && view->m_bObjWorkValid && view->m_objWork.m_VIDOBJ == VID_NODE &&
        view->m_objWork.GetPointCount() > 0) {
      CScrObj& work = view->m_objWork;
      const CPoint to = ClientToMilli(view, point), from = work.m_XY[0];
      const int moved = std::min(TYPESCR == 1 ? 3 : 1, work.GetPointCount());
      for (int i = 0; i < moved; ++i)
        work.m_XY[i] = MilliToClient(view, CPoint(work.m_XY[i].x + to.x - from.x, work.m_XY[i].y + to.y - from.y));
      view->m_bObjWorkValid = 0;
      CreateNewObject();
      doc->AddScrObj(m_pNewObj);
      view->SelectObj(m_pNewObj);
      // The moved points go through the window's pixels as a click's do; the others (a circle's
      // radius) are sizes and stay as they are.
      for (int i = 0; i < work.GetPointCount(); ++i) {
        if (i < moved)
          AddClientPoint(view, work.m_XY[i]);
        else
          m_pNewObj->AddPoint(work.m_XY[i].x, work.m_XY[i].y);
      }
      DoCompleteNode(view);
      return;
    }
  }
  if (!m_pNewObj) {
    CreateNewObject();
    doc->AddScrObj(m_pNewObj);
    view->SelectObj(m_pNewObj);
    AddClientPoint(view, point);
    if (TYPESCR == 1 && m_set.PrimEx) {
      // The figure from the type's offsets, with one click.
      double x = m_pNewObj->m_XY[0].x / 1000.0, y = m_pNewObj->m_XY[0].y / 1000.0;
      if (m_set.TypVvod == 1) {
        x -= (m_set.dx1 + m_set.dx2) / 2;
        y -= (m_set.dy1 + m_set.dy2) / 2;
      }
      m_pNewObj->m_XY[0] = CPoint(int(x * 1000), int(y * 1000));
      m_pNewObj->AddPoint(int((x + m_set.dx1) * 1000), int((y + m_set.dy1) * 1000));
      m_pNewObj->AddPoint(int((x + m_set.dx2) * 1000), int((y + m_set.dy2) * 1000));
      DoCompleteNode(view);
      return;
    }
    if (TYPESCR == 3 && m_set.TypVvod == 0) {
      if (m_set.PrimEx) {
        m_pNewObj->AddPoint(int(m_set.Radius * 1000), 0);
        DoCompleteNode(view);
      } else {
        SetToolHintId(33056, true, 0);
        m_pNewObj->AddPoint(0, 0);
        ToolRubberPoint() = point;
      }
      return;
    }
    if (TYPESCR == 4) {
      AddClientPoint(view, CPoint(point.x + 100, point.y));
      DoCompleteNode(view);
      return;
    }
    if (TYPESCR == 6 || (TYPESCR != 1 && TYPESCR != 3)) {
      DoCompleteNode(view);
      return;
    }
    if (TYPESCR == 3) SetToolHintId(33062, true, 0);
  }
  const int n = m_pNewObj->GetPointCount();
  if (TYPESCR == 3 && m_set.TypVvod == 0 && n >= 2) {
    // The radius point: the distance from the centre.
    CPoint c = m_pNewObj->m_XY[0], m = ClientToMilli(view, point);
    m_pNewObj->m_XY[1] = CPoint(int(std::hypot(double(m.x - c.x), double(m.y - c.y))), 0);
    DoCompleteNode(view);
    return;
  }
  if (n >= 3) {
    DoCompleteNode(view);
    return;
  }
  const bool arc = TYPESCR == 3 && m_set.TypVvod == 1;
  if (n == 2 && TYPESCR == 1) {
    DrawRubber(view);
    if (m_set.VvodPoint == 1) std::swap(m_pNewObj->m_XY[0], m_pNewObj->m_XY[1]);
  }
  if (n == 2 && arc) {
    // The circle on the first two points is taken away; the third point's circle follows.
    SetToolHintId(33064, true, 0);
    TrackArcStep(view, 4, point);
  }
  AddClientPoint(view, CPoint(point.x + 1, point.y));
  ToolRubberPoint() = point;
  if (m_pNewObj->GetPointCount() == 3 && m_set.Vid == 1) m_pNewObj->m_XY[2] = m_pNewObj->m_XY[0];
  if (m_pNewObj->GetPointCount() == 3 && arc) TrackArcStep(view, 5, point);
}

void CScrNodeTool::TrackArcStep(CKrenoltView* view, int mark, CPoint point) {
  if (m_arcMark < 0) m_arcMark = m_pNewObj->GetMark();
  m_pNewObj->SetMark(mark);
  CClientDC dc(view);
  m_pNewObj->TrackArc(&dc, view, view->ClientToWorldX(point.x), view->ClientToWorldY(point.y));
}

void CScrNodeTool::OnLButtonDblClk(CKrenoltView* view, UINT, CPoint&) {
  if (view && ::GetCapture() == view->m_hWnd) ::ReleaseCapture();
}

void CScrNodeTool::OnMouseMove(CKrenoltView* view, UINT flags, CPoint& point) {
  if (!view->m_bToolBusy) {
    ShowToolHints(view);
    if (GetToolState() == 2 || GetToolState() == 3) {
      MoveSelection(true, view, point.x, point.y);
    } else if (GetToolState() == 4 && !view->m_listSel.IsEmpty()) {
      // A handle of the node's figure follows the mouse.
      CScrObj* node = view->m_listSel.GetHead();
      if (!LoadCorrespForType(node->m_TYPE)) return;
      if (TYPESCR == 3 && m_set.TypVvod == 0) node->SetCodeHigh(2);
      CClientDC dc(view);
      node->DragHandle(&dc, view, view->ClientToWorldX(point.x), view->ClientToWorldY(point.y));
      m_figureReshaped = 1;
      MarkChangeEntry(view->GetDocument(), node);
    } else if (GetToolState() == 0 && view->m_listSel.GetCount() == 1) {
      CScrObj* node = view->m_listSel.GetHead();
      const CPoint p = view->ClientToLogical(point);
      if (int h = node->HitTestHandle(p.x, p.y, view); h && node->CanMoveHandle(h)) ::SetCursor(node->GetHandleCursor(h));
    }
    return;
  }
  view->DrawDistanceCircles(true, point.x, point.y);
  if (!m_pNewObj || m_pNewObj->GetPointCount() < 2) return;
  const int last = m_pNewObj->GetPointCount() - 1;
  if (TYPESCR == 3 && m_set.TypVvod == 1) {
    // A circle through three points: the circle on the points so far follows the mouse.
    CPoint at = point;
    if (last == 2 && m_set.Vid == 1)
      at = MilliToClient(view, PerpendicularAtFirst(m_pNewObj->m_XY[0], m_pNewObj->m_XY[1], ClientToMilli(view, point)));
    TrackArcStep(view, last + 1, at);
    ToolRubberPoint() = point;
    return;
  }
  DrawRubber(view);
  if (TYPESCR == 3 && m_set.TypVvod == 0) {
    CPoint c = m_pNewObj->m_XY[0], m = ClientToMilli(view, point);
    m_pNewObj->m_XY[1] = CPoint(int(std::hypot(double(m.x - c.x), double(m.y - c.y))), 0);
  } else if (last == 2 && m_set.Vid == 1) {
    // The third point on the perpendicular through the first: a right-angled figure.
    m_pNewObj->m_XY[last] = PerpendicularAtFirst(m_pNewObj->m_XY[0], m_pNewObj->m_XY[1], ClientToMilli(view, point));
  } else {
    m_pNewObj->m_XY[last] = ClientToMilli(view, point);
  }
  (void)flags;
  DrawRubber(view);
  ToolRubberPoint() = point;
}

void CScrNodeTool::OnLButtonUp(CKrenoltView* view, UINT flags, CPoint& point) {
  const int state = GetToolState();
  CKrenoltDoc* doc = view->GetDocument();
  if ((state == 3 || state == 4) && !view->m_listSel.IsEmpty()) {
    if (EditEnv().NoNodeMove == 2 && state == 3 && AfxMessageBox(24345, MB_YESNO | MB_ICONQUESTION) == IDNO) {
      // The drag is taken back: the map and the screen tables as before the press.
      GetScrLineTool()->ForgetBranchEnds();
      ResetToolState();
      CScrTool::OnLButtonUp(view, flags, point);
      doc->UndoLastChange();
      return;
    }
    CScrObj* node = view->m_listSel.GetHead();
    view->InvalidateObj(node, TRUE, TRUE);
    if (!LoadCorrespForType(node->m_TYPE)) {
      GetScrLineTool()->ForgetBranchEnds();
      ResetToolState();
      CScrTool::OnLButtonUp(view, flags, point);
      return;
    }
    node->SetPosition(view);
    doc->MoveToIndexExtra(node);
    const bool moved = !m_figureReshaped;
    // The branches are ended on the node's figure where it now stands.
    if (!m_figureReshaped) ReEndAttached(view, false);
    m_figureReshaped = 0;
    if (node->CalcSize(2) < 0.05 && TYPESCR != 6 && TYPESCR != 4 && node->GetPointCount() > 1) {
      SetToolHintId(32961, true, 0);
      ShowToolHints(view);
    } else {
      ClearToolHints(view);
    }
    // The moved node and what followed it are written as one operation.
    DropUnchangedEntries(doc);
    doc->FlushGraphChanges();
    // A node with an inner structure has it laid out again from where its branches now end (a
    // chamber's always, another figure's when the structure library finds edges to draw).
    if (moved && STRUCT && (TYPESCR == 6 || WriteNodeStructure(view, node->m_NUM, true) == 1)) {
      RemoveSelEdgeObjects(view, false, true);
      WriteNodeStructure(view, node->m_NUM, false);
      // The reading of the new edges records the node as it already stands in the tables: that
      // entry goes, so that the drag stays the last operation (the undo takes it back whole).
      while (!doc->m_ChangeList.IsEmpty() && doc->m_ChangeList.GetTail()->GetMark() < 1000)
        delete doc->m_ChangeList.RemoveTail();
    }
    // In the contour system the regions beside the node's branches are walked again where the
    // branches now run.
    if (moved && MapEnv().system == 10) {
      const long num = node->m_NUM;
      GetScrLineTool()->ForgetBranchEnds();
      ResetToolState();
      CScrTool::OnLButtonUp(view, flags, point);
      GetScrContourTool()->RebuildContoursOfNode(view, num);
      return;
    }
  }
  if (state != 3 && state != 4 && !view->m_bToolBusy && !view->m_listSel.IsEmpty()) {
    // A selected node of a type without a set topology has its branches ended on it again at a
    // release without a drag.
    CScrObj* sel = view->m_listSel.GetHead();
    CORRESP c;
    if (sel->m_VIDOBJ == VID_NODE && FindCorresp(sel->m_CNNUM, sel->m_TYPE, c) && c.TYPETOPO == 11)
      ReEndAttached(view, true);
  }
  view->DrawDistanceCircles(false, point.x, point.y);
  GetScrLineTool()->ForgetBranchEnds();
  ResetToolState();
  CScrTool::OnLButtonUp(view, flags, point);
}

namespace {

// A branch line ended on its nodes by the line tool; marked changed in the change list when it was.
void ReEndBranch(CKrenoltView* view, CScrObj* o) {
  CArray<CPoint, CPoint&> before;
  before.Copy(o->m_XY);
  GetScrLineTool()->OnObjectChanged(view, o);
  bool changed = before.GetSize() != o->m_XY.GetSize();
  for (int i = 0; !changed && i < o->m_XY.GetSize(); ++i) changed = before[i] != o->m_XY[i];
  if (changed) MarkChangeEntry(view->GetDocument(), o);
}

}  // namespace

void CScrNodeTool::ReEndAttached(CKrenoltView* view, bool branchesOnly) {
  CKrenoltDoc* doc = view->GetDocument();
  for (POSITION pos = doc->m_LinkedList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_LinkedList.GetNext(pos);
    if (branchesOnly && o->m_VIDOBJ != VID_BRANCH) continue;
    view->InvalidateObj(o, TRUE, TRUE);
    if (o->m_VIDOBJ == VID_BRANCH) ReEndBranch(view, o);
    o->SetPosition(view);
    doc->MoveToIndexExtra(o);
    view->InvalidateObj(o, TRUE, TRUE);
  }
}

void CScrNodeTool::FinishOperation(CKrenoltView* view) {
  CScrTool::FinishOperation(view);
  if (m_pNewObj && m_arcMark >= 0) m_pNewObj->SetMark(m_arcMark);
  m_arcMark = -1;
  m_pNewObj = nullptr;
  // A placement by two distances left unfinished starts again with the next node; a figure
  // prepared by a redraw and not placed goes with it.
  if (view) {
    view->m_twoDistStep = 0;
    view->m_bObjWorkValid = 0;
  }
}

void CScrNodeTool::CompleteNode(CKrenoltView* view) { DoCompleteNode(view); }

CScrObj* CScrNodeTool::MoveSelection(bool move, CKrenoltView* view, int x, int y) {
  return MoveSelectionTo(move, view, x, y, view->ClientToWorldX(x), view->ClientToWorldY(y));
}

CScrObj* CScrNodeTool::MoveSelectionTo(bool move, CKrenoltView* view, int x, int y, double wx, double wy) {
  CKrenoltDoc* doc = view->GetDocument();
  CScrObj* node = view->m_listSel.IsEmpty() ? nullptr : view->m_listSel.GetHead();
  if (move) {
    if (!node) return nullptr;
    if ((node->m_VIDOBJ == VID_NODE && EditEnv().NoNodeMove == 1) || CPoint(x, y) == m_ptDrag) return node;
    SetToolState(3);
  }
  CClientDC dc(view);
  if (move) {
    // The node from where it was at the press, displaced as the mouse is from the press point.
    node->MoveTo(&dc, view, true, wx, wy, false);
    MarkChangeEntry(doc, node);
  }
  const CPoint ref = node ? node->GetRefPoint() : CPoint(0, 0);
  if (!move) {
    // The node is being taken: its branches' end nodes are read once for the press and the release.
    std::vector<long> branches;
    for (POSITION pos = doc->m_LinkedList.GetHeadPosition(); pos;)
      if (CScrObj* o = doc->m_LinkedList.GetNext(pos); o->m_VIDOBJ == VID_BRANCH) branches.push_back(o->m_NUM);
    GetScrLineTool()->ReadBranchEnds(branches);
  }
  for (POSITION pos = doc->m_LinkedList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_LinkedList.GetNext(pos);
    if (o->m_VIDOBJ == VID_BRANCH) {
      if (move) {
        o->TrackEndPoint(&dc, view, ref.x / 1000.0, ref.y / 1000.0);
        MarkChangeEntry(doc, o);
      } else {
        ReEndBranch(view, o);
        if (m_recordChanges) doc->LogChange(o, false, 1, true);
      }
    } else if (move && (o->m_VIDOBJ == VID_EDGE || o->m_VIDOBJ == VID_NODENAME || o->m_VIDOBJ == 9)) {
      o->MoveTo(&dc, view, true, wx, wy, false);
      MarkChangeEntry(doc, o);
    }
  }
  m_ptDrag = CPoint(x, y);
  view->m_ptMouse = CPoint(x, y);
  return nullptr;
}

bool GetFigureSide(const CScrObj* node, int which, CPoint& first, CPoint& second) {
  if (node->GetPointCount() < 3 || which < 1 || which > 3) return false;
  const CPoint A = node->m_XY[0], B = node->m_XY[1], C = node->m_XY[2];
  const CPoint D(B.x + C.x - A.x, B.y + C.y - A.y);
  auto len = [](CPoint p, CPoint q) { return std::hypot(double(q.x - p.x), double(q.y - p.y)); };
  auto mid = [](CPoint p, CPoint q) { return CPoint((p.x + q.x) / 2, (p.y + q.y) / 2); };
  // The sides as (first-named, later-named) corners.
  std::pair<CPoint, CPoint> upper, lower, middle;
  if (len(A, C) < len(A, B)) {
    upper = A.y > C.y ? std::make_pair(A, B) : std::make_pair(C, D);
    lower = A.y > C.y ? std::make_pair(C, D) : std::make_pair(A, B);
    middle = {mid(A, C), mid(B, D)};
  } else {
    upper = A.y > B.y ? std::make_pair(A, C) : std::make_pair(B, D);
    lower = A.y > B.y ? std::make_pair(B, D) : std::make_pair(A, C);
    middle = {mid(A, B), mid(C, D)};
  }
  const auto& side = which == 1 ? upper : which == 2 ? lower : middle;
  // Ordered by x; with equal x the later-named point first.
  const bool keep = side.first.x < side.second.x;
  first = keep ? side.first : side.second;
  second = keep ? side.second : side.first;
  return true;
}

CScrObj* CScrNodeTool::PlaceNodeName(CKrenoltView* view, CScrObj* node, int position, int labelType) {
  if (position <= 0 || node->GetPointCount() < 1) return nullptr;
  CKrenoltDoc* doc = view->GetDocument();
  const CUstTpName& set = *FindUstTpName(node->m_CNNUM, VID_NODENAME, labelType);
  const double L = std::max(1.0, TextChars(m_text) * set.TextW);
  const int h = int(1000 * set.TextH);
  CPoint P = node->m_XY[0];
  // A parallelogram: the base line runs along its upper side, below its lower side or across its
  // middle, centred there with the text's length.
  CPoint S1, S2;
  const bool onSide = TYPESCR == 1 && position <= 3 && GetFigureSide(node, position, S1, S2) &&
                      (S1.x != S2.x || S1.y != S2.y);
  CPoint T1, T2;
  if (onSide) {
    const CPoint M((S1.x + S2.x) / 2, (S1.y + S2.y) / 2);
    const double f = L / (std::hypot(double(S2.x - S1.x), double(S2.y - S1.y)) / 1000.0);
    T1 = CPoint(int(M.x + (S1.x - M.x) * f), int(M.y + (S1.y - M.y) * f));
    T2 = CPoint(int(M.x + (S2.x - M.x) * f), int(M.y + (S2.y - M.y) * f));
    const double shift = position == 2 ? h : position == 3 ? h / 2.0 : 0;
    if (shift != 0) {
      const double a = std::atan2(double(T2.y - T1.y), double(T2.x - T1.x));
      const int dx = int(shift * std::sin(a)), dy = int(-shift * std::cos(a));
      T1.x += dx, T1.y += dy, T2.x += dx, T2.y += dy;
    }
  }
  double off = 0;
  if (TYPESCR == 3 && node->GetPointCount() > 1) off = node->m_XY[1].x / 1000.0 + 0.5;
  else if (TYPESCR == 6) off = SIZNODE + 0.5;
  if (position == 1) P.y += int(1000 * off);
  if (position == 2) P.y -= int(1000 * (off + set.TextH));
  if (position == 3) P.y -= int(0.5 * 1000 * set.TextH);
  P.x -= int(1000 * L * 0.5);
  if (!onSide) T1 = P, T2 = CPoint(int(P.x + L * 1000), P.y);
  auto* label = new CScrObj;
  label->m_VIDOBJ = VID_NODENAME;
  label->m_NUM = 0;
  label->m_NREG = node->m_NREG;
  label->m_CNNUM = node->m_CNNUM;
  label->m_TYPE = short(labelType);
  label->m_DLEVEL = BYTE(m_labelLevel >= 0 ? m_labelLevel : node->m_DLEVEL);
  label->m_NAME = m_text;
  label->SetCodeHigh(1);
  label->AddPoint(T1.x, T1.y);
  label->AddPoint(T2.x, T2.y);
  label->AddPoint(h, onSide ? node->m_XY[0].y : P.y);
  label->SetNameNfirst(1);
  label->SetNameOwnerNum(node->m_NUM);
  label->SetNameNumadd(labelType);
  label->SetNameNcopy(0);
  label->SetPosition(view);
  doc->AddScrObj(label);
  doc->MoveToIndexExtra(label);
  view->InvalidateObj(label, TRUE, TRUE);
  doc->AddToChangeList(label, 105, true);
  return label;
}

void CScrNodeTool::MoveNodeToPlacement(CKrenoltView* view) {
  CKrenoltDoc* doc = view->GetDocument();
  if (!doc || view->m_listSel.IsEmpty() || view->m_listSel.GetHead()->m_VIDOBJ != VID_NODE) return;
  CScrObj* node = view->m_listSel.GetHead();
  CRPlaceObj place(GetCurDB(4));
  if (!place.m_bTable) return;
  place.MakeFilter(VID_NODE, node->m_NUM);
  if (sOpen(&place, 1) != 1 || place.IsEOF() || place.IsFieldNull(&place.m_X) || place.IsFieldNull(&place.m_Y))
    return;
  const double X = place.m_X, Y = place.m_Y;
  place.Close();
  const CPoint ref = node->GetRefPoint();
  if (CPoint(int(std::lround(X * 1000)), int(std::lround(Y * 1000))) == ref) return;
  // The node is taken at its reference point and dragged to the placement, as by the mouse.
  const CPoint at = MilliToClient(view, ref), to = view->WorldToClient(X, Y);
  const CPoint logical = view->ClientToLogical(at);
  doc->PickForEditing(view, logical.x, logical.y, node, 6);
  if (view->m_listSel.IsEmpty() || view->m_listSel.GetHead() != node) return;
  view->InvalidateObj(node, TRUE, TRUE);
  // The drag measures from the press's point on the map: the node lands on the placement itself,
  // not on the pixel that shows it.
  const CPoint anchor = view->m_ptAnchor;
  const double ox = std::round(view->ClientToWorldX(anchor.x) * 1000) / 1000.0;
  const double oy = std::round(view->ClientToWorldY(anchor.y) * 1000) / 1000.0;
  m_ptDrag = CPoint(INT_MIN, INT_MIN);
  MoveSelectionTo(true, view, to.x, to.y, X + ox - ref.x / 1000.0, Y + oy - ref.y / 1000.0);
  view->InvalidateObj(node, TRUE, TRUE);
  CPoint release = to;
  OnLButtonUp(view, 0, release);
}

void CircleThroughPoints(CScrObj* node) {
  // Worked out from the first point, so that the squares of town coordinates keep their precision.
  const CPoint a = node->m_XY[0];
  const CPoint b(node->m_XY[1].x - a.x, node->m_XY[1].y - a.y), c(node->m_XY[2].x - a.x, node->m_XY[2].y - a.y);
  double cx = 0, cy = 0, r = -1;
  GetCircle(CPoint(0, 0), b, c, &cx, &cy, &r);
  // Three points on one line have no circle: the centre stays in the first point and the second
  // point gives the radius, as in the figure by centre and radius.
  if (r < 0) cx = cy = 0, r = std::hypot(double(b.x), double(b.y));
  node->m_XY[0] = CPoint(a.x + int(cx), a.y + int(cy));
  node->m_XY[1] = CPoint(int(r), 0);
  node->SetNumPoint(2);
}

CPoint PerpendicularAtFirst(CPoint a, CPoint b, CPoint m) {
  const double ux = b.x - a.x, uy = b.y - a.y, len = std::hypot(ux, uy);
  if (len <= 0) return m;
  // The cursor's signed distance from the line: positive on its left, where the figure turns to.
  const double d = (ux * (m.y - a.y) - uy * (m.x - a.x)) / len;
  return CPoint(a.x + int(-uy / len * d), a.y + int(ux / len * d));
}

void CScrNodeTool::DoCompleteNode(CKrenoltView* view) {
  if (::GetCapture() == view->m_hWnd) ::ReleaseCapture();
  CScrObj* node = m_pNewObj;
  if (!node) return;
  if (node->GetPointCount() > 1 && TYPESCR != 6 && TYPESCR != 4 && node->CalcSize(2) < 0.05) {
    SetToolHintId(32961, true, 0);
    ShowToolHints(view);
    return;
  }
  if (TYPESCR == 3 && m_set.TypVvod == 0 && node->GetPointCount() > 1) node->m_XY[1].x = std::abs(node->m_XY[1].x);
  if (TYPESCR == 3 && m_set.TypVvod == 1 && node->GetPointCount() >= 3) CircleThroughPoints(node);
  // The mark the arc's steps used goes back to what the figure had.
  if (m_arcMark >= 0) node->SetMark(m_arcMark);
  m_arcMark = -1;
  CKrenoltDoc* doc = view->GetDocument();
  node->SetPosition(view);
  doc->MoveToIndexExtra(node);
  doc->BuildNodeMap();
  view->InvalidateObj(node, TRUE, TRUE);
  // A node drawn again replaces its stored figure; a new one is added.
  const int state = m_changeCode == 1 ? 1 : 5;
  m_changeCode = 0;
  CScrObj* entry = doc->LogChange(node, true, state, true);
  const bool split = m_splitBranch != 0;
  if (split) {
    // The node is written first, then the branch's line is cut at it.
    doc->FlushGraphChanges();
    entry = nullptr;
    SplitBranchObject(view);
    m_splitBranch = 0;
  }
  int labelType = 0;
  FindCorrespTypnam(node->m_CNNUM, node->m_TYPE, &labelType);
  m_pNewObj = nullptr;
  view->m_bToolBusy = 0;
  // A node placed anew (a stored node put on the map, a node drawn again): its branches' lines are
  // gathered and ended on the new figure, in the node's operation.
  if (m_linkMode) {
    // The gathering saves each line as it was; what the ends change is recorded there once.
    const BYTE record = m_recordChanges;
    m_recordChanges = 0;
    doc->CollectLinkedObjectsWithWait(node, view, 2);
    m_recordChanges = record;
    GetScrLineTool()->ForgetBranchEnds();
    DropUnchangedEntries(doc);
  }
  m_linkMode = 0;
  const long nextBranch = m_nextBranch;
  if (labelType > 0 && m_labelLevel >= 0 && !m_text.IsEmpty()) {
    // The name label: placed by the node's figure (above it unless the type's settings say
    // otherwise) and written with the node as one operation.
    PlaceNodeName(view, node, m_set.Auto ? m_set.Auto : 1, labelType);
  }
  if (entry) entry->SetMark(state);
  doc->FlushGraphChanges();
  ClearToolHints(view);
  view->m_listSel.RemoveAll();
  m_nextBranch = 0;
  if (nextBranch) {
    // The branch from the other node to this one is drawn next.
    view->m_editMode = 3;
    RunBranchDrawing(view, nextBranch, m_otherNode, node->m_NUM);
  } else {
    view->m_editMode = view->m_prevEditMode;
  }
  // The far node of a branch to be added is on the map: the view offers that branch next.
  if (view->m_addBranchState == 1) view->m_addBranchState = 2;
}

namespace {

void OnMoveNodeToPlacementCmd(CKrenoltView* view, UINT) {
  if (MapEnv().graphicInput && !view->m_bToolBusy) GetScrNodeTool()->MoveNodeToPlacement(view);
}

void OnUpdateMoveNodeToPlacement(CKrenoltView* view, CCmdUI* ui) {
  ui->Enable(MapEnv().graphicInput && !view->m_bToolBusy && !view->m_listSel.IsEmpty() &&
             view->m_listSel.GetHead()->m_VIDOBJ == VID_NODE);
}

const ViewCommandRow kPlacementRows[] = {{33455, 33455, &OnMoveNodeToPlacementCmd, &OnUpdateMoveNodeToPlacement}};
const bool kPlacementRowsAdded = AddViewCommands(kPlacementRows, 1);

}  // namespace

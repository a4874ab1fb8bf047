// The line tool: drawing, the branch between two nodes, ending a branch on its nodes' figures.
#include "krenolt/LineTool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/MessageBox.h"
#include "krenolt/ContourTool.h"
#include "krenolt/DigitizerInput.h"
#include "krenolt/EditEnv.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/EditSheets.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/NodeStructure.h"
#include "krenolt/NodeTool.h"
#include "krenolt/Settings.h"
#include "krenolt/TextTool.h"
#include "krenolt/UstTp.h"
#include "krenolt/WorkArea.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "semvolt/PlaneGeom.h"
#include "tolvar/StringRc.h"
#include "ui/CDC.h"

CScrLineTool::CScrLineTool() : CScrTool(6) { m_vidobj = VID_LINE; }

void CScrLineTool::SetToolParam(int code, long value, CString text) {
  switch (code) {
    case 1: m_level = short(BYTE(value)); break;
    case 2: m_vidobj = BYTE(value); break;
    case 3: m_text = text; break;
    case 4: m_text2 = text; break;
    case 5: m_closed = BYTE(value) == 1; break;
    case 6: m_num = int(value); break;
    case 8: m_labelParam = value; break;
    case 9: m_node1 = value; break;
    case 10: m_node2 = value; break;
    case 11: m_continued = int(value); break;
    case 12: m_dropPlaceholder = 1; break;
    case 14: m_forward = value != 0; break;
    case 17: m_changeCode = 1; break;
    default: break;
  }
}

void CScrLineTool::LoadTypeSettings(int type, int kind) {
  const CUstTpLine* set = FindUstTpLine(GetLevelCityBase(), kind, type);
  m_typEq = set->TypEq;
  m_kd = set->Kd;
  m_ikd = set->iKd;
  if (kind == VID_LINE) SetToolHintId(33060, true, 0);
  m_type = BYTE(type);
  m_changeCode = 5;
}

void CScrLineTool::DrawNewObjXor(CKrenoltView* view) { DrawXorOutline(view, m_pNewObj); }

bool CScrLineTool::GetMeasureHint(CKrenoltView* view, double wx, double wy, CString& text) {
  if (!m_pNewObj || m_pNewObj->GetPointCount() < 2) return false;
  if (m_pNewObj->m_VIDOBJ != VID_LINE && !m_branchStarted) return false;
  const int n = m_pNewObj->GetPointCount();
  const CPoint P = m_pNewObj->m_XY[n - 2];
  const double px = P.x / 1000.0, py = P.y / 1000.0, d = std::hypot(wx - px, wy - py);
  text.Format("%7.2f", d * MapEnv().mash);
  text += CStringRc(24277);
  if (n >= 3) {
    const CPoint Q = m_pNewObj->m_XY[n - 3];
    const double qx = Q.x / 1000.0, qy = Q.y / 1000.0, pq = std::hypot(px - qx, py - qy);
    const double s = SignedArea2(px, py, wx, wy, qx, qy);
    if (pq * d > 0) {
      CString a;
      a.Format("/%6.2f\xC2\xB0", std::asin(std::max(-1.0, std::min(1.0, s / (pq * d)))) * 180 / 3.14159);
      text += a;
    }
  }
  (void)view;
  return true;
}

namespace {

// Whether handle h (1 + a point's index) of a selected line, branch or edge may be dragged: the
// end handles of a branch stay on its nodes, and a structure edge may hold an end fixed.
bool CanDragHandle(const CScrObj* obj, int h) {
  if (!obj || h < 1 || h > obj->m_NUMPOINT) return false;
  if (obj->m_VIDOBJ == VID_BRANCH) return h != 1 && h != obj->m_NUMPOINT;
  if (obj->m_VIDOBJ == VID_EDGE) return !IsSpiEdgeFixed(obj->m_NUM, h);
  return obj->m_VIDOBJ == VID_LINE;
}

// Whether the press of the selection state begins a drag of the first selected object: moving it
// whole (state 2) or one of its handles (state 4).
bool BeginsDrag(const CKrenoltView* view) {
  if (view->m_listSel.IsEmpty()) return false;
  const CScrObj* obj = view->m_listSel.GetHead();
  const int state = GetToolState();
  return (state == 2 && CanMoveWhole(obj)) || (state == 4 && CanDragHandle(obj, obj->GetMark()));
}

}  // namespace

void CScrLineTool::OnLButtonDown(CKrenoltView* view, UINT flags, CPoint& point) {
  if (!view->m_bToolBusy) {
    if (view->m_listSel.IsEmpty()) ResetToolState();
    if (GetToolState() == 2 || GetToolState() == 4) view->m_ptMouse = point;
    // The object is saved for the undo and its outline drawn as the drag's start image.
    if (BeginsDrag(view)) SelectionPress(view, point);
    if (m_joinPending) JoinLines(view);
    return;
  }
  // A continuation not begun yet fixes nothing.
  if (m_continueCount > 0 || (m_insertCount > 0 && m_insertCount < 6)) return;
  CScrTool::OnLButtonDown(view, flags, point);
  CKrenoltDoc* doc = view->GetDocument();
  if (!m_pNewObj) {
    CreateNewObject();
    SetToolHintId(m_vidobj == VID_BRANCH ? 33055 : 33054, true, 0);
    doc->AddScrObj(m_pNewObj);
    view->SelectObj(m_pNewObj);
    CPoint m = ClientToMilli(view, point);
    m_pNewObj->AddPoint(m.x, m.y);
    if (m_vidobj == VID_EDGE) {
      // An edge begun by a press: its element is drawn from here.
      CSpiEdge* e = FindSpiEdge(view, m_pNewObj->m_NUM);
      if (e && e->GetKind() == 0) e->SetKind(1);
    }
  }
  DrawNewObjXor(view);
  const int n = m_pNewObj->GetPointCount();
  if (n > 1) {
    CPoint a = MilliToClient(view, m_pNewObj->m_XY[n - 1]), b = MilliToClient(view, m_pNewObj->m_XY[n - 2]);
    if (std::abs(a.x - b.x) < 5 && std::abs(a.y - b.y) < 5) {
      // Too near the last fixed point: nothing fixed; on a longer line the last point follows again.
      if (n >= 3) m_pNewObj->SetNumPoint(n - 1);
      DrawNewObjXor(view);
      return;
    }
    // The point that followed the mouse is fixed where the button went down.
    m_pNewObj->m_XY[n - 1] = ClientToMilli(view, point);
    if (m_typEq == 2 || m_typEq == 4) TurnLastPoint(view);
    // An edge ends with its second fixed point.
    if (m_vidobj == VID_EDGE && m_pNewObj->GetPointCount() == 2) {
      OnLButtonDblClk(view, 0, point);
      return;
    }
  }
  if (m_pNewObj->GetPointCount() >= 4998) {
    OnLButtonDblClk(view, 0, point);
    return;
  }
  CPoint r = ClientToMilli(view, CPoint(point.x + 1, point.y));
  m_pNewObj->AddPoint(r.x, r.y);
  ToolRubberPoint() = CPoint(point.x + 1, point.y);
  DrawNewObjXor(view);
}

void CScrLineTool::StartBranch(CKrenoltView* view, CPoint point) {
  CKrenoltDoc* doc = view->GetDocument();
  ++m_branchStarted;
  if (view->m_hWnd) view->SetCapture();
  CreateNewObject();
  SetToolHintId(33055, true, 0);
  const long start = m_forward ? m_node1 : std::labs(m_node2), end = m_forward ? std::labs(m_node2) : m_node1;
  CScrObj* a = doc->FindScrObj(GetCurBaseNum(), VID_NODE, int(start));
  CScrObj* b = doc->FindScrObj(GetCurBaseNum(), VID_NODE, int(end));
  CPoint pa = a ? a->m_XY[0] : ClientToMilli(view, point), pb = b ? b->m_XY[0] : pa;
  m_pNewObj->AddPoint(pa.x, pa.y);
  CPoint m = ClientToMilli(view, point);
  m_pNewObj->AddPoint(m.x, m.y);
  m_farNodePos = pb;
  doc->AddScrObj(m_pNewObj);
  view->SelectObj(m_pNewObj);
  ToolRubberPoint() = point;
  DrawNewObjXor(view);
}

void CScrLineTool::OnMouseMove(CKrenoltView* view, UINT, CPoint& point) {
  // An insertion or a continuation armed by a command begins after a few moves.
  if (m_pNewObj && m_insertCount > 0 && m_insertCount < 6) {
    StepInsert(view, point);
    return;
  }
  if (!view->m_bToolBusy) {
    MoveInSelection(view, point);
    return;
  }
  if (m_pNewObj && m_continueCount > 0) {
    StepContinue(view, point);
    return;
  }
  if (!m_pNewObj) {
    if (m_vidobj == VID_BRANCH && m_node1 && m_node2) StartBranch(view, point);
    else if (m_vidobj == VID_EDGE) StartEdge(view, point);
    return;
  }
  DrawNewObjXor(view);
  const double wx = view->ClientToWorldX(point.x), wy = view->ClientToWorldY(point.y);
  CString hint;
  if (GetMeasureHint(view, wx, wy, hint)) SetToolHint(hint, true, 1);
  const int n = m_pNewObj->GetPointCount();
  m_pNewObj->SetMark(n);
  m_pNewObj->m_XY[n - 1] = CPoint(int(wx * 1000), int(wy * 1000));
  DrawNewObjXor(view);
  ToolRubberPoint() = point;
  ShowToolHints(view);
}

void CScrLineTool::MoveInSelection(CKrenoltView* view, CPoint point) {
  ShowToolHints(view);
  if (view->m_listSel.IsEmpty()) {
    ResetToolState();
    return;
  }
  CScrObj* obj = view->m_listSel.GetHead();
  switch (GetToolState()) {
    case 2:
    case 3: MoveSelection(true, view, point.x, point.y); break;
    case 4:
      if (CanDragHandle(obj, obj->GetMark())) {
        SelectionMove(view, point, true);
        if (obj->m_VIDOBJ == VID_EDGE && !obj->IsEdgeNotInvalv()) DragAttachedEdges(view, obj, point);
      }
      break;
    case 0:
      if (view->m_listSel.GetCount() == 1 && DigitizerRecord().GetDigMode() == 0) {
        const CPoint p = view->ClientToLogical(point);
        if (int h = obj->HitTestHandle(p.x, p.y, view); h && CanDragHandle(obj, h)) ::SetCursor(obj->GetHandleCursor(h));
      }
      break;
    default: break;
  }
}

void CScrLineTool::DragAttachedEdges(CKrenoltView* view, CScrObj* edge, CPoint point) {
  CKrenoltDoc* doc = view->GetDocument();
  // The gathering coded each attached edge's meeting as 2 x the dragged edge's end + its own end
  // (0 the first point, 1 the last); handle 1 is the first end, handle 2 the last.
  const int dragged = edge->GetMark() - 1;
  if (dragged != 0 && dragged != 1) return;
  const double wx = view->ClientToWorldX(point.x), wy = view->ClientToWorldY(point.y);
  CClientDC dc(view);
  for (POSITION pos = doc->m_LinkedList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_LinkedList.GetNext(pos);
    if (o == edge || o->m_VIDOBJ != VID_EDGE) continue;
    const unsigned code = o->GetCodeHigh();
    if (code > 3 || int(code / 2) != dragged) continue;
    const int mark = o->GetMark();
    o->SetMark(int(code % 2) + 1);
    o->DragHandle(&dc, view, wx, wy);
    o->SetMark(mark);
    MarkChangeEntry(doc, o);
  }
}

void CScrLineTool::OnLButtonUp(CKrenoltView* view, UINT flags, CPoint& point) {
  if (view->m_bToolBusy) return;  // the capture stays while drawing
  const int state = GetToolState();
  CKrenoltDoc* doc = view->GetDocument();
  CScrObj* obj = view->m_listSel.IsEmpty() ? nullptr : view->m_listSel.GetHead();
  // Only a drag that moved something ends here: the moved line (state 3) or the dragged handle.
  const bool dragged = obj && (state == 3 || (state == 4 && CanDragHandle(obj, obj->GetMark())));
  if (dragged) {
    if (state == 3 && EditEnv().NoLineMove == 2 && AfxMessageBox(24344, MB_YESNO | MB_ICONQUESTION) == IDNO) {
      // The move is taken back: the map and the screen tables as before the press.
      ResetToolState();
      CScrTool::OnLButtonUp(view, flags, point);
      doc->UndoLastChange();
      return;
    }
    // A branch whose second or next-to-last point moved leaves its nodes' figures anew.
    const int handle = obj->GetMark();
    if (state == 4 && obj->m_VIDOBJ == VID_BRANCH && (handle == 2 || handle == obj->m_NUMPOINT - 1))
      OnObjectChanged(view, obj);
    SelectionRelease(view, 0);
  }
  // A branch whose handle was dragged changes the contours beside it.
  if (obj && state == 4 && MapEnv().system == 10 && obj->m_VIDOBJ == VID_BRANCH)
    GetScrContourTool()->RebuildContoursOfBranch(view, obj->m_NUM);
  ResetToolState();
  CScrTool::OnLButtonUp(view, flags, point);
}

void CScrLineTool::FinishOperation(CKrenoltView* view) {
  m_continueCount = 0;
  m_joinPending = 0;
  if (m_insertCount == 6 && m_pOther && m_pNewObj && view) {
    // An abandoned insertion gives the line its tail back.
    m_pNewObj->SetNumPoint(m_hitSegment + 1);
    for (int i = 1; i < m_pOther->GetPointCount(); ++i) m_pNewObj->AddPoint(m_pOther->m_XY[i].x, m_pOther->m_XY[i].y);
    if (POSITION pos = view->GetDocument()->m_ObjList.Find(m_pOther)) view->GetDocument()->RemoveScrObjAt(pos, view);
    delete m_pOther;
    m_pOther = nullptr;
  }
  m_insertCount = 0;
  if (m_vidobj == VID_EDGE && view) {
    // Abandoning the drawing of an edge ends the lay-out.
    EndStructEdit(view, false);
    EndStructEdit(view, true);
  }
  CScrTool::FinishOperation(view);
  m_pNewObj = nullptr;
  m_branchStarted = 0;
  // A press on a handle of the line being drawn readied a handle drag; the operation ends it, and
  // the mouse is no longer held for the view.
  ResetToolState();
  if (view && ::GetCapture() == view->m_hWnd) ::ReleaseCapture();
}

void CScrLineTool::OnLButtonDblClk(CKrenoltView* view, UINT, CPoint&) {
  CScrObj* obj = m_pNewObj;
  if (!obj) return;
  view->m_bMouseModePending = 0;
  if (::GetCapture() == view->m_hWnd) ::ReleaseCapture();
  ClearToolHints(view);
  DrawNewObjXor(view);
  CKrenoltDoc* doc = view->GetDocument();
  if (m_closed && view->m_editMode == 6 && obj->GetPointCount() <= (DigitizerRecord().GetDigMode() != 0 ? 2 : 3)) {
    // A closed outline of fewer than three points outlines nothing: it is given up, with the work
    // area made for it, and nothing is written.
    view->m_listSel.RemoveAll();
    view->InvalidateObj(obj, TRUE, TRUE);
    if (POSITION pos = doc->m_ObjList.Find(obj)) doc->RemoveScrObjAt(pos, view);
    obj->Delete();
    m_pNewObj = nullptr;
    m_insertCount = m_continueCount = 0;
    m_branchStarted = 0;
    CancelAreaLine(view);
    view->RestorePrevEditMode();
    view->m_bToolBusy = 0;
    ResetToolState();
    view->InvalidateView(TRUE);
    return;
  }
  if (obj->m_VIDOBJ == VID_EDGE) {
    FinishEdgeObject(view, obj);
    return;
  }
  if (obj->m_VIDOBJ == VID_BRANCH) {
    long n1 = 0, n2 = 0;
    if (!GetBranchNodes(obj->m_NUM, n1, n2)) return;
    m_node1 = n1;
    m_node2 = n2;
  }
  // The point that followed the mouse goes when it lies within 10 pixels of the one before.
  int n = obj->GetPointCount();
  if (n > 1) {
    CPoint a = MilliToClient(view, obj->m_XY[n - 1]), b = MilliToClient(view, obj->m_XY[n - 2]);
    if (std::abs(a.x - b.x) <= 10 && std::abs(a.y - b.y) <= 10) obj->SetNumPoint(n - 1);
  }
  const bool inserted = m_insertCount == 6;
  m_insertCount = m_continueCount = 0;
  if (m_vidobj == VID_BRANCH && !inserted) {
    m_branchStarted = 0;
    obj->AddPoint(m_farNodePos.x, m_farNodePos.y);
    if (!m_forward) obj->ReversePoints();
    OnObjectChanged(view, obj);
  }
  if (inserted && m_pOther) {
    // The new points land between the old points k and k + 1: the tail follows them.
    m_continued = 1;
    CScrObj* tail = m_pOther;
    m_pOther = nullptr;
    for (int i = 1; i < tail->GetPointCount(); ++i) obj->AddPoint(tail->m_XY[i].x, tail->m_XY[i].y);
    obj->SetClosed(tail->IsClosed());
    if (POSITION pos = doc->m_ObjList.Find(tail)) {
      view->InvalidateObj(tail, TRUE, TRUE);
      doc->RemoveScrObjAt(pos, view);
    }
    delete tail;
    if (obj->m_VIDOBJ == VID_BRANCH) OnObjectChanged(view, obj);
  }
  CloseAndSquare(view, obj);
  obj->SetPosition(view);
  doc->MoveToIndexExtra(obj);
  int mark = (m_continued || m_dropPlaceholder) ? 1 : 5;
  if (m_nodeTurned) mark += 100;
  obj->SetMark(mark);
  view->m_bToolBusy = 0;
  const bool continued = m_continued != 0;
  m_continued = m_nodeTurned = 0;
  m_dropPlaceholder = 0;
  obj->CloseIfEndsMeet();
  // An insertion was entered in the change list by its command; the live object is written.
  if (!inserted) doc->LogChange(obj, true, -1, true);
  obj->SetMark(0);
  m_pNewObj = nullptr;
  ResetToolState();
  doc->FlushGraphChanges();
  view->InvalidateObj(obj, TRUE, TRUE);
  view->m_listSel.RemoveAll();
  view->m_editMode = view->m_prevEditMode;
  // In the contour system a drawn branch divides the regions beside it anew.
  if (MapEnv().system == 10 && obj->m_VIDOBJ == VID_BRANCH) GetScrContourTool()->RebuildContoursOfBranch(view, obj->m_NUM);
  // A new line of a work area gets its address label next, when the town draws addresses: the
  // sheet of a new line name with the area and the line's name; cancelled, the mode goes back.
  CKrenoltApp* app = GetKrenoltApp();
  if (doc->m_nLastPickNum > 0 && obj->m_VIDOBJ != VID_BRANCH && !continued && app && app->DrawAdr) {
    const int back = view->m_editMode;
    view->m_editMode = 11;
    if (RunTextSheetOf(view, VID_LINENAME, 1, -1, m_labelParam, m_text) == 0) view->m_editMode = back;
  }
}

void CScrLineTool::TurnLastPoint(CKrenoltView*) {
  CScrObj* obj = m_pNewObj;
  const int n = obj->GetPointCount();
  if (n < 2) return;
  std::vector<double> X(static_cast<size_t>(n)), Y(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) X[size_t(i)] = obj->m_XY[i].x / 1000.0, Y[size_t(i)] = obj->m_XY[i].y / 1000.0;
  if (n == 2) {
    m_turnP = m_turnQ = 0;
    double k = m_kd, o = m_ikd;
    if (m_typEq == 4) perplg(X.data(), Y.data(), &k, &o);
    const double c = 1 / std::sqrt(1 + k * k);
    if (o > 0) m_dirCos = k * c, m_dirSin = c;
    else m_dirCos = c, m_dirSin = k * c;
    if (m_typEq == 4) {
      // The first segment stays and sets the frame.
      m_turnP = (X[1] - X[0]) * m_dirSin - (Y[1] - Y[0]) * m_dirCos;
      return;
    }
  }
  const int i = n - 1;
  dirtur(X.data(), Y.data(), i, &m_turnP, &m_turnQ, m_dirCos, m_dirSin, &m_turnR, &m_turnS);
  revtur(X.data(), Y.data(), i, m_dirCos, m_dirSin, m_turnR, m_turnS);
  obj->m_XY[i] = CPoint(int(1000 * X[size_t(i)]), int(1000 * Y[size_t(i)]));
}

void CScrLineTool::CloseAndSquare(CKrenoltView* view, CScrObj* obj) {
  if (m_closed) {
    if ((m_typEq == 2 || m_typEq == 4) && obj->GetPointCount() > 2) {
      // An even count loses its last point; the closing point is turned like the others.
      if (obj->GetPointCount() % 2 == 0) obj->SetNumPoint(obj->GetPointCount() - 1);
      obj->AddPoint(obj->m_XY[0].x, obj->m_XY[0].y);
      CScrObj* held = m_pNewObj;
      m_pNewObj = obj;
      TurnLastPoint(view);
      m_pNewObj = held;
    }
    if (obj->GetPointCount() > 0 && obj->m_XY[obj->GetPointCount() - 1] != obj->m_XY[0])
      obj->AddPoint(obj->m_XY[0].x, obj->m_XY[0].y);
    obj->SetClosed(true);
  }
  if (m_typEq != 1 && m_typEq != 3) return;
  if (!m_closed) {
    AfxMessageBox(24529, MB_ICONEXCLAMATION);
    return;
  }
  int n = obj->GetPointCount();
  // dirangl may add points: room for its largest outline.
  const size_t room = static_cast<size_t>(std::max(n, 100)) + 4;
  std::vector<double> X(room), Y(room);
  for (int i = 0; i < n; ++i) X[size_t(i)] = obj->m_XY[i].x / 1000.0, Y[size_t(i)] = obj->m_XY[i].y / 1000.0;
  int count = n;
  if (dirangl(&count, X.data(), Y.data(), m_typEq, m_kd, m_ikd) < 0) {
    count = n - 1;
    if (dirangl(&count, X.data(), Y.data(), m_typEq, m_kd, m_ikd) < 0) {
      AfxMessageBox(24530, MB_ICONEXCLAMATION);
      return;
    }
  }
  obj->SetNumPoint(count);
  for (int i = 0; i < count; ++i) obj->m_XY[i] = CPoint(int(1000 * X[size_t(i)]), int(1000 * Y[size_t(i)]));
}

void CScrLineTool::TurnNodeToBranch(CScrObj* node, CKrenoltView* view, CPoint p) {
  CKrenoltDoc* doc = view->GetDocument();
  if (view->m_editMode == 3) doc->LogChange(node, false, 1, true);
  view->InvalidateObj(node, TRUE, TRUE);
  m_nodeTurned = 1;
  if (node->GetPointCount() < 2) node->AddPoint(p.x, p.y);
  else node->m_XY[1] = p;
  node->SetPosition(view);
  view->InvalidateObj(node, TRUE, TRUE);
}

void CScrLineTool::ClipBranchEnd(CKrenoltView* view, CScrObj* obj, bool atStart) {
  const long num = atStart ? m_node1 : m_node2;
  const int n = obj->GetPointCount();
  if (n < 1) return;
  const CPoint e = obj->m_XY[atStart ? 0 : n - 1];
  CScrObj* node = FindNearObj(view->GetDocument(), GetCurBaseNum(), VID_NODE, int(num), CRect(e.x, e.y, e.x, e.y), 50.0);
  if (!node || n < 2 || node->GetPointCount() < 1) return;
  CORRESP c;
  if (!FindCorresp(node->m_CNNUM, node->m_TYPE, c)) return;
  const CPoint C = node->m_XY[0];
  const int end = atStart ? 0 : n - 1, step = atStart ? 1 : -1;
  if (c.TYPESCR == 4) {
    // A mark that turns with its branch (its second point the direction) is turned towards the
    // branch's next point while branches are edited, where the turn is recorded with the branch;
    // elsewhere (a node taken or moved) it keeps the direction it is stored with. The branch ends
    // at its place.
    if (view->m_editMode == 3) TurnNodeToBranch(node, view, obj->m_XY[end + step]);
    obj->m_XY[end] = C;
    return;
  }
  const bool circle = c.TYPESCR == 3 && node->GetPointCount() > 1;
  const bool figure = c.TYPESCR == 1 && node->GetPointCount() > 2;
  if (!circle && !figure) {
    // A symbol drawn at one point: the branch ends at that point.
    obj->m_XY[end] = C;
    return;
  }
  // Where the branch leaves the figure: the walk from the end's neighbour on takes the place on the
  // outline of the first point walked, and goes on while the points lie inside; the end and every
  // point inside go to that place.
  const bool triangle = figure && IsFigTyp267(c.SUBTYPSC);
  const CPoint A = node->m_XY[1], B = figure ? node->m_XY[2] : CPoint(0, 0);
  const double r = A.x;
  CPoint K = C;
  int lastInside = end;
  bool first = true;
  for (int i = end + step; i >= 0 && i < n; i += step) {
    const CPoint q = obj->m_XY[i];
    CPoint X = C;
    bool inside = true;
    if (circle) {
      const double d = std::hypot(double(q.x - C.x), double(q.y - C.y));
      if (d > 0) {
        X = CPoint(int(C.x + (q.x - C.x) * r / d), int(C.y + (q.y - C.y) * r / d));
        inside = r / d > 1;
      }
      if (MapEnv().system == 10) X = C;
    } else {
      inside = (triangle ? CPchfthr(C, A, B, q, &X) : CPchfpar(C, A, B, q, &X)) == 2;
      if (inside) ProectPerpPar(1, triangle ? 1 : 0, C, A, B, q, X, 1000.0);
    }
    if (first) K = X, first = false;
    if (!inside) break;
    lastInside = i;
  }
  for (int i = end;; i += step) {
    obj->m_XY[i] = K;
    if (i == lastInside) break;
  }
}

void CScrLineTool::ReadBranchEnds(const std::vector<long>& branches) {
  m_knownEnds.clear();
  if (branches.empty()) return;
  CString list;
  for (long b : branches) {
    CString one;
    one.Format(list.IsEmpty() ? "%ld" : ",%ld", b);
    list += one;
  }
  CReBranch br(-1);
  br.m_strFilter = "NBRANCH IN(" + list + ")";
  if (sOpen(&br, 1) != 1) return;
  for (; !br.IsEOF(); br.MoveNext()) m_knownEnds.push_back({br.m_NBRANCH, br.m_NUMNODE, br.m_ANUMNODE});
}

void CScrLineTool::OnObjectChanged(CKrenoltView* view, CScrObj* obj) {
  if (!obj) return;
  if (obj->m_VIDOBJ == VID_BRANCH) {
    long n1 = 0, n2 = 0;
    auto known = std::find_if(m_knownEnds.begin(), m_knownEnds.end(), [&](const BranchEnds& e) { return e.branch == obj->m_NUM; });
    if (known != m_knownEnds.end()) {
      n1 = known->node1;
      n2 = known->node2;
    } else if (!GetBranchNodes(obj->m_NUM, n1, n2)) {
      return;
    }
    m_node1 = n1;
    m_node2 = n2;
    ClipBranchEnd(view, obj, true);
    ClipBranchEnd(view, obj, false);
    // A short straight branch gets a bend point so that it stays visible and pickable; a branch
    // that has its points already keeps them (it is re-ended at every move of its nodes).
    if (obj->GetLength() / 1000.0 <= 10.0 && obj->GetPointCount() == 2) {
      const int n = obj->GetPointCount();
      CPoint p(obj->m_XY[0].x + 100, obj->m_XY[0].y + 100);
      obj->AddPoint(0, 0);
      obj->m_XY[n] = obj->m_XY[n - 1];
      obj->m_XY[n - 1] = p;
    }
  }
  CScrTool::OnObjectChanged(view, obj);
}

bool RunBranchDrawing(CKrenoltView* view, long branch, long node1, long node2) {
  if (view->m_rememberedBranchType < 0) return view->RunLineSheet(1, branch, node1, node2) == 1;
  StartBranchTool(view, view->m_rememberedBranchType, view->m_rememberedBranchLevel, branch, node1, node2);
  return true;
}

void StartBranchTool(CKrenoltView* view, int type, int level, long branch, long node1, long node2) {
  CScrLineTool* tool = GetScrLineTool();
  tool->SetToolParam(1, level, CString());
  tool->LoadTypeSettings(type, VID_BRANCH);
  tool->SetToolParam(2, VID_BRANCH, CString());
  tool->SetToolParam(6, branch, CString());
  tool->SetToolParam(9, node1, CString());
  tool->SetToolParam(10, node2, CString());
  tool->SetToolParam(14, 1, CString());
  tool->m_pNewObj = nullptr;
  tool->m_branchStarted = 0;
  view->m_editMode = 3;
  view->m_bToolBusy = 1;
}

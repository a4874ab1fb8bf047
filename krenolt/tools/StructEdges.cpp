// The line tool laying a node's inner edges out on the map one after another: each edge starts
// from what is known of its ends, and its finished end is handed on to the edges that meet it there
// before the next edge to draw is chosen.
#include <algorithm>

#include "core/MessageBox.h"
#include "krenolt/EditSheets.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LineTool.h"
#include "krenolt/NodeStructure.h"
#include "krenolt/NodeTool.h"
#include "semvolt/DrawTypes.h"
#include "tolvar/StringRc.h"
#include "ui/CWnd.h"

namespace {

bool Known(const POINT& p) { return p.x != 0 && p.y != 0; }
bool Zero(const POINT& p) { return p.x == 0 && p.y == 0; }

// The key of an end (0 the first, 1 the second): its disposition and inner node; elements that meet
// at an end share it.
WORD Key(const CSpiEdge* e, int end) { return WORD(e->m_CODDISP[end] << 8 | e->m_NNODE[end]); }

// The first element still to lay out.
CSpiEdge* FirstToLay(CKrenoltView* view) {
  CSpiEdge* e = nullptr;
  FindFirstSpiEdge(view, &e, nullptr, nullptr);
  return e;
}

// The sheet of the next edge. A cancelled sheet sends the view back to its previous edit mode and
// ends the lay-out: the map shows its pipes as before the lay-out, and with the step count reset
// the edge just laid is written with those laid before it.
void RunEdgeSheet(CKrenoltView* view, CSpiEdge* e, long nodeType) {
  if (RunLineSheetMultiOf(view, VID_EDGE, 1, e->m_NEDGE, nodeType, e->m_TPEDGE) != 0) return;
  view->RestorePrevEditMode();
  SetStructMode(view, 0);
  EndStructEdit(view, false);
}

}  // namespace

void CScrLineTool::StartEdge(CKrenoltView* view, CPoint point) {
  if (m_vidobj != VID_EDGE) return;
  CSpiEdge* e = FirstToLay(view);
  if (!e) return;
  CKrenoltDoc* doc = view->GetDocument();
  if (e->m_kind == 0) {
    const CPoint m = ClientToMilli(view, point);
    e->SetEndPoint(nullptr, false, m.x, m.y);
    return;
  }
  if (e->m_kind != 1 && e->m_kind != 2) return;
  ++m_branchStarted;
  if (view->m_hWnd) view->SetCapture();
  CScrObj* obj = CreateNewObject();
  obj->SetLineMode(e->m_FCODEDGE);
  obj->SetClosed(true);
  obj->m_COLOR = unsigned(e->m_stateColor);
  obj->m_STATE = e->m_valveState;
  obj->SetSubCode(e->m_valveCode);
  obj->m_XY.SetSize(0, 5);
  // Kind 1 starts from the element's second end point, kind 2 from its first; the branch at the
  // other end (its end at the node) gives the start, the branch at the same end the far end.
  const int from = e->m_kind == 1 ? 1 : 0, to = 1 - from;
  POINT P = e->m_point[from], E{0, 0};
  const int label = e->m_NNODE[from];
  bool haveE = false;
  if (long b = e->m_branch[to]) P = doc->GetLineEnd(int(b), e->m_direction[to] == 1);
  if (long b = e->m_branch[from]) E = doc->GetLineEnd(int(b), e->m_direction[from] == 1), haveE = true;
  if (Known(e->m_point[to])) E = e->m_point[to], haveE = true;
  if (!haveE) haveE = FindSpiEdgeEnd(view, e, &E);
  if (haveE) {
    // Both ends known: the edge is drawn without a press.
    obj->AddPoint(P.x, P.y);
    obj->AddPoint(E.x, E.y);
    doc->AddScrObj(obj);
    CPoint none = point;
    OnLButtonDblClk(view, 0, none);
    return;
  }
  obj->AddPoint(P.x, P.y);
  CString hint;
  hint.Format("%d", label);
  SetToolHint(CStringRc(33084, 0, hint.GetString()), true, 1);
  ShowToolHints(view);
  const CPoint at = MilliToClient(view, CPoint(P));
  if (view->m_hWnd) {
    CPoint screen = at;
    view->ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
  }
  doc->AddScrObj(obj);
  view->SelectObj(obj);
  const CPoint r = ClientToMilli(view, CPoint(point.x + 1, point.y));
  obj->AddPoint(r.x, r.y);
  ToolRubberPoint() = CPoint(point.x + 1, point.y);
  DrawNewObjXor(view);
}

void CScrLineTool::FinishEdge(CKrenoltView* view) {
  CScrObj* obj = m_pNewObj;
  CKrenoltDoc* doc = view->GetDocument();
  if (!obj || !doc || obj->GetPointCount() < 1) return;
  POINT L = obj->m_XY[obj->GetPointCount() - 1];
  const CPoint P1 = obj->GetPointCount() > 1 ? obj->m_XY[1] : CPoint(L);
  if (obj->GetSubCode() != 0) {
    // Equipment on the edge: its symbol's size goes with the edge.
    double size = 0;
    DWORD c1 = 0, c2 = 0, c3 = 0;
    BYTE sub = 0, scr = 0;
    if (!FindCorrespDraw(obj->m_CNNUM, BYTE(m_node1), &size, &c1, &c2, &c3, &sub, &scr)) size = 10.0;
    obj->AddPoint(int(1000 * size), 0);
  }
  m_branchStarted = 0;
  auto shown = [&](auto&& f) {
    for (CSpiEdge* e : NodeStructure(doc).edges)
      if (IsObjInStructMode(view, e) && f(e)) return e;
    return static_cast<CSpiEdge*>(nullptr);
  };
  WORD key = 0;
  if (CSpiEdge* cur = FirstToLay(view)) {
    if (cur->m_kind == 1) key = Key(cur, 1), cur->SetEndPoint(nullptr, true, L.x, L.y);
    else if (cur->m_kind == 2) key = Key(cur, 0), cur->SetEndPoint(nullptr, false, L.x, L.y);
    int top = 0;
    shown([&](CSpiEdge* e) { return top = std::max<int>(top, e->m_order), false; });
    cur->m_kind = 3;
    cur->m_order = BYTE(top + 1);
  }
  CSpiEdge* chosen = nullptr;
  for (int pass = 0;; ++pass) {
    // The waiting elements that meet the current end learn its position; the first becomes the next.
    CSpiEdge* next = nullptr;
    shown([&](CSpiEdge* e) {
      if (e->m_kind != 0) return false;
      const bool by1 = Key(e, 0) == key, by2 = Key(e, 1) == key;
      if (by1 && Zero(e->m_point[1])) e->SetEndPoint(nullptr, false, P1.x, P1.y);
      if (by2 && Zero(e->m_point[0])) e->SetEndPoint(nullptr, true, P1.x, P1.y);
      if (!next && (by1 || by2)) {
        next = e;
        e->m_kind = by1 ? 1 : 2;
      }
      return false;
    });
    if (next) {
      RunEdgeSheet(view, next, m_node1);
      return;
    }
    if (!shown([](CSpiEdge* e) { return e->m_kind == 0; })) {
      // Every element reachable from the laid ends is laid.
      if (GetStructMode(view) == 1 && AfxMessageBox(24594, MB_YESNO | MB_ICONQUESTION, 57670) == IDYES) {
        SetStructMode(view, 2);
        if (CSpiEdge* m = FindMaxSpiEdge(view)) {
          if (m->IsOuter(0)) m->m_kind = 1;
          if (m->IsOuter(1)) m->m_kind = 2;
          RunEdgeSheet(view, m, m_node1);
          return;
        }
        // No return element at an outer connection: nothing is left to lay, the lay-out ends.
      }
      EndStructEdit(view, false);
      return;
    }
    // Start again from the earliest laid element not tried at both ends yet.
    if (pass > 0 && chosen) chosen->m_stateFlag = chosen->m_stateFlag == 0 ? 1 : 2;
    int least = 1000;
    shown([&](CSpiEdge* e) {
      if (e->m_order && e->m_stateFlag != 2) least = std::min<int>(least, e->m_order);
      return false;
    });
    if (least < 1000) {
      chosen = shown([&](CSpiEdge* e) { return e->m_order == least; });
    } else {
      chosen = shown([](CSpiEdge* e) { return e->m_order == 0 && (e->IsOuter(0) || e->IsOuter(1)); });
      if (chosen) {
        if (chosen->IsOuter(0)) chosen->m_kind = 1;
        if (chosen->IsOuter(1)) chosen->m_kind = 2;
      }
    }
    if (!chosen) {
      EndStructEdit(view, false);
      return;
    }
    if (chosen->m_stateFlag == 0) key = Key(chosen, 0), L = chosen->m_point[1];
    else key = Key(chosen, 1), L = chosen->m_point[0];
    if (least == 1000) {
      RunEdgeSheet(view, chosen, m_node1);
      return;
    }
  }
}

void CScrLineTool::FinishEdgeObject(CKrenoltView* view, CScrObj* obj) {
  CKrenoltDoc* doc = view->GetDocument();
  view->m_bToolBusy = 0;
  obj->SetPosition(view);
  doc->MoveToIndexExtra(obj);
  FinishEdge(view);
  obj->SetPosition(view);
  obj->SetMark(5);
  doc->LogChange(obj, GetStructEditCount(view) == 1, -1, true);
  obj->SetMark(0);
  view->InvalidateObj(obj, TRUE, TRUE);
  m_pNewObj = nullptr;
  ResetToolState();
  view->m_listSel.RemoveAll();
  if (GetStructEditCount(view) == 0) {
    view->m_bToolBusy = 0;
    EndStructEdit(view, true);
  } else {
    IncStructEditCount(view);
  }
}

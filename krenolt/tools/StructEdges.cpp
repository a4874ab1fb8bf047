// The line tool laying a node's inner edges out on the map one after another: each edge starts
// from what is known of its ends, and its finished end is handed on to the edges that meet it there
// before the next edge to draw is chosen.
#include <algorithm>

#include "core/MessageBox.h"
#include "krenolt/EditSheets.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LineTool.h"
#include "krenolt/NodeTool.h"
#include "semvolt/DrawTypes.h"
#include "tolvar/StringRc.h"
#include "ui/CWnd.h"

namespace {

bool Known(const POINT& p) { return p.x != 0 && p.y != 0; }

// The sheet of the next edge; a cancelled sheet sends the view back to its previous edit mode.
void RunEdgeSheet(CKrenoltView* view, CSpiEdge* e, long nodeType) {
  if (RunLineSheetMultiOf(view, VID_EDGE, 1, e->m_nEdge, nodeType, e->m_edgeType) == 0) view->RestorePrevEditMode();
}

}  // namespace

void CScrLineTool::StartEdge(CKrenoltView* view, CPoint point) {
  if (m_vidobj != VID_EDGE) return;
  CSpiEdge* e = view->FindFirstSpiEdge();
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
  obj->SetLineMode(e->m_lineCode);
  obj->SetClosed(true);
  obj->m_COLOR = unsigned(e->m_stateColor);
  obj->m_STATE = e->m_valveState;
  obj->SetSubCode(e->m_valveCode);
  obj->m_XY.SetSize(0, 5);
  // Kind 1 starts from the element's second end point, kind 2 from its first.
  const bool from2 = e->m_kind == 1;
  POINT P = from2 ? e->m_pt2 : e->m_pt1, E{0, 0};
  const int label = from2 ? e->m_inner2 : e->m_inner1;
  bool haveE = false, atFirst = false;
  if (long b = e->LineRef(from2, &atFirst)) P = doc->GetLineEnd(int(b), atFirst);
  if (long b = e->LineRef(!from2, &atFirst)) E = doc->GetLineEnd(int(b), atFirst), haveE = true;
  const POINT far = from2 ? e->m_pt1 : e->m_pt2;
  if (Known(far)) E = far, haveE = true;
  if (!haveE) haveE = view->FindSpiEdgeEnd(e, &E);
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
    for (POSITION pos = doc->m_SpiEdges.GetHeadPosition(); pos;) {
      CSpiEdge* e = doc->m_SpiEdges.GetNext(pos);
      if (view->IsObjInStructMode(e) && f(e)) return e;
    }
    return static_cast<CSpiEdge*>(nullptr);
  };
  WORD key = 0;
  if (CSpiEdge* cur = view->FindFirstSpiEdge()) {
    if (cur->m_kind == 1) key = cur->EndKey(false), cur->SetEndPoint(nullptr, true, L.x, L.y);
    else if (cur->m_kind == 2) key = cur->EndKey(true), cur->SetEndPoint(nullptr, false, L.x, L.y);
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
      const bool by1 = e->EndKey(true) == key, by2 = e->EndKey(false) == key;
      if (by1 && e->m_pt2.x == 0 && e->m_pt2.y == 0) e->SetEndPoint(nullptr, false, P1.x, P1.y);
      if (by2 && e->m_pt1.x == 0 && e->m_pt1.y == 0) e->SetEndPoint(nullptr, true, P1.x, P1.y);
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
      if (view->GetStructMode() == 1 && AfxMessageBox(24594, MB_YESNO | MB_ICONQUESTION, 57670) == IDYES) {
        view->SetStructMode(2);
        if (CSpiEdge* m = view->FindMaxSpiEdge()) {
          if (m->m_disp1 == 1) m->m_kind = 1;
          if (m->m_disp2 == 1) m->m_kind = 2;
          RunEdgeSheet(view, m, m_node1);
        }
        return;
      }
      view->EndStructEdit(false);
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
      chosen = shown([](CSpiEdge* e) { return e->m_order == 0 && (e->m_disp1 == 1 || e->m_disp2 == 1); });
      if (chosen) {
        if (chosen->m_disp1 == 1) chosen->m_kind = 1;
        if (chosen->m_disp2 == 1) chosen->m_kind = 2;
      }
    }
    if (!chosen) {
      view->EndStructEdit(false);
      return;
    }
    if (chosen->m_stateFlag == 0) key = chosen->EndKey(true), L = chosen->m_pt2;
    else key = chosen->EndKey(false), L = chosen->m_pt1;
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
  doc->LogChange(obj, view->GetStructEditCount() == 1, -1, true);
  obj->SetMark(0);
  view->InvalidateObj(obj, TRUE, TRUE);
  m_pNewObj = nullptr;
  ResetToolState();
  view->m_listSel.RemoveAll();
  if (view->GetStructEditCount() == 0) {
    view->m_bToolBusy = 0;
    view->EndStructEdit(true);
  } else {
    view->IncStructEditCount();
  }
}

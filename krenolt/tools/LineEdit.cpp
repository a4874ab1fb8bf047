// The line tool on an existing line: continuing it from one of its ends, inserting points at a
// segment, and joining a second line to it.
#include "core/MessageBox.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LineTool.h"
#include "krenolt/NodeTool.h"
#include "tolvar/StringRc.h"
#include "ui/CWnd.h"

namespace {

void PutCursor(CKrenoltView* view, CPoint milli) {
  if (!view->m_hWnd) return;
  CPoint p = MilliToClient(view, milli);
  view->ClientToScreen(&p);
  SetCursorPos(p.x, p.y);
}

// Whether the clicked segment k lies in the first half of a line of n points (a line of two points
// always counts its first end).
bool NearStart(int k, int n) { return k < (n - 1) / 2 || (n == 2 && k == 0); }

}  // namespace

void CScrLineTool::ToolCommand(CKrenoltView* view, int code) {
  if (view->m_listSel.IsEmpty()) return;
  m_pNewObj = view->m_listSel.GetHead();
  view->m_bMouseModePending = 1;
  m_hitSegment = int(m_pNewObj->GetCodeHigh());
  if (code == 1) {
    m_continueCount = 1;
  } else if (code == 2) {
    m_insertCount = 1;
    m_text.Empty();
    SetToolHintId(33054, true, 0);
    if (view->m_hWnd) view->SetCapture();
    SetToolParam(5, 0, CString());
  }
}

void CScrLineTool::StepContinue(CKrenoltView* view, CPoint) {
  CScrObj* obj = m_pNewObj;
  const int n = obj->GetPointCount(), k = m_hitSegment;
  if (m_continueCount == 1) PutCursor(view, obj->m_XY[n == 2 || k < (n - 1) / 2 ? 0 : n - 1]);
  if (m_continueCount < 5) {
    ++m_continueCount;
    return;
  }
  m_continueCount = 0;
  m_continued = 1;
  if (NearStart(k, n)) obj->ReversePoints();
  const CPoint last = MilliToClient(view, obj->m_XY[n - 1]);
  const CPoint r = ClientToMilli(view, CPoint(last.x + 1, last.y));
  obj->AddPoint(r.x, r.y);
  ToolRubberPoint() = CPoint(last.x + 1, last.y);
  DrawNewObjXor(view);
}

void CScrLineTool::StepInsert(CKrenoltView* view, CPoint) {
  CScrObj* obj = m_pNewObj;
  const int n = obj->GetPointCount(), k = m_hitSegment;
  if (k < 0 || k + 1 >= n) {
    m_insertCount = 0;
    return;
  }
  ++m_insertCount;
  if (m_insertCount == 2)
    PutCursor(view, CPoint((obj->m_XY[k].x + obj->m_XY[k + 1].x) / 2, (obj->m_XY[k].y + obj->m_XY[k + 1].y) / 2));
  if (m_insertCount < 5) return;
  view->m_bToolBusy = 1;
  m_insertCount = 6;
  // The tail from point k on waits beside the line until the new points are drawn.
  auto* tail = new CScrObj;
  tail->CopyFrom(*obj);
  tail->SetNumPoint(0);
  for (int i = k; i < n; ++i) tail->AddPoint(obj->m_XY[i].x, obj->m_XY[i].y);
  tail->SetClosed(false);
  tail->SetMark(1);
  tail->SetPosition(view);
  view->GetDocument()->AddScrObj(tail);
  m_pOther = tail;
  obj->SetNumPoint(k + 1);
  obj->SetClosed(false);
  const CPoint pk = MilliToClient(view, obj->m_XY[k]);
  const CPoint r = ClientToMilli(view, CPoint(pk.x + 1, pk.y));
  obj->AddPoint(r.x, r.y);
  ToolRubberPoint() = CPoint(pk.x + 1, pk.y);
  DrawNewObjXor(view);
}

void CScrLineTool::TakeSelection(CKrenoltView* view) {
  if (view->m_listSel.IsEmpty()) return;
  m_joinPending = 1;
  m_pOther = view->m_listSel.GetHead();
  m_hitSegment = int(m_pOther->GetCodeHigh());
}

void CScrLineTool::JoinLines(CKrenoltView* view) {
  m_joinPending = 0;
  ClearToolHints(view);
  CScrObj* a = m_pOther;
  m_pOther = nullptr;
  if (view->m_listSel.IsEmpty() || !a) return;
  CScrObj* b = view->m_listSel.GetHead();
  CKrenoltDoc* doc = view->GetDocument();
  UINT refusal = 0;
  if (a == b) refusal = 24579;
  else if (a->IsClosed() || b->IsClosed()) refusal = 24573;
  else if (a->GetPointCount() + b->GetPointCount() + 2 >= 5000) refusal = 24593;
  if (refusal) {
    view->ShowStatusTextId(int(refusal), 0, 2);
    return;
  }
  if (NearStart(m_hitSegment, a->GetPointCount())) a->ReversePoints();
  const int kb = int(b->GetCodeHigh()), nb = b->GetPointCount();
  POSITION pos = doc->m_ObjList.Find(b);
  if (!pos) return;
  view->InvalidateObj(b, TRUE, TRUE);
  view->DeselectObj(b);
  doc->RemoveFromIndex(b);
  doc->RemoveScrObjAt(pos, view);
  // The second line goes; the change list keeps it for the undo.
  doc->LogChange(b, true, 4, false);
  a->SetMark(101);
  doc->LogChange(a, false, 1, true);
  a->SetMark(0);
  if (NearStart(kb, nb))
    for (int i = 0; i < nb; ++i) a->AddPoint(b->m_XY[i].x, b->m_XY[i].y);
  else
    for (int i = nb - 1; i >= 0; --i) a->AddPoint(b->m_XY[i].x, b->m_XY[i].y);
  a->SetPosition(view);
  doc->MoveToIndexExtra(a);
  view->InvalidateObj(a, TRUE, TRUE);
  ResetToolState();
  doc->FlushGraphChanges();
}

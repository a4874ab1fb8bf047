// The scheme view's arrangement, search and scale commands: stacking order, the polyline point
// commands, the searches, the stretch frame, the keyboard zoom, repainting, the fixed settings, the
// legend and the paste list's extent.
#include <algorithm>
#include <cmath>

#include "ravlet/Arrange.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"

namespace {

// The order of the document's m_objects is the stacking order, its last object lying in front, and
// the stacking and point commands act on the first object of the view's selection. Handlers return
// without effect when the document or a suitable object is missing, and ask for a repaint after a
// change. The searches rebuild the selection and move the mouse pointer to what they found. The
// stretch frame is an ordinary rectangle in the document, told apart by a mark, and the extents of
// the drawing and of the paste list rest on the same rule for which objects count.
CDrawObj* FirstSelected(const CTrosk& view) {
  return view.m_selection.empty() ? nullptr : view.m_selection.front();
}

// The rectangle an object counts with in an extent (hundredths), or false for the kinds that do
// not count (background picture, chamber border, embedded objects).
bool CountedRect(const CDrawObj& o, CRect& r) {
  const int kind = o.GetKind();
  // A polyline is measured by its points and not by m_rcPos; without points it does not count.
  if (kind == 21) {
    const auto* poly = dynamic_cast<const CDrawPoly*>(&o);
    if (!poly || poly->m_nPoints <= 0) return false;
    r = CRect(poly->m_points[0], poly->m_points[0]);
    for (int i = 1; i < poly->m_nPoints; ++i) {
      const CPoint& p = poly->m_points[size_t(i)];
      r.left = std::min(r.left, p.x), r.right = std::max(r.right, p.x);
      r.top = std::min(r.top, p.y), r.bottom = std::max(r.bottom, p.y);
    }
    return true;
  }
  if (kind == 23 || kind == 24 || kind == 25 || kind == 26 || (kind >= 30 && kind <= 35)) {
    r = o.m_rcPos;
    // Stored rectangles may have their sides swapped, and the smallest and largest values taken by
    // the callers need them in order.
    r.NormalizeRect();
    return true;
  }
  return false;
}

// The union of the counted objects' rectangles (smallest left and top, largest right and bottom).
bool Extent(const std::vector<CDrawObj*>& objects, CRect& extent) {
  bool any = false;
  for (const CDrawObj* o : objects) {
    CRect r;
    if (!o || !CountedRect(*o, r)) continue;
    if (!any) {
      // The first counted rectangle replaces whatever the caller passed in. If nothing counts, the
      // caller's value stays untouched, and OnStretchFrame relies on that.
      extent = r;
      any = true;
      continue;
    }
    extent.left = std::min(extent.left, r.left), extent.top = std::min(extent.top, r.top);
    extent.right = std::max(extent.right, r.right), extent.bottom = std::max(extent.bottom, r.bottom);
  }
  return any;
}

// Without a second kind, b stays -1 as a mark for none. A missing document has no objects of any
// kind, so the menu items that ask are disabled.
bool HasKind(const CTroskDoc* doc, int a, int b = -1) {
  if (!doc) return false;
  for (const CDrawObj* o : doc->m_objects)
    if (o->GetKind() == a || o->GetKind() == b) return true;
  return false;
}

}  // namespace

// ---- Stacking order

void CTrosk::OnObjectToFront() {
  CTroskDoc* doc = GetDocument();
  CDrawObj* o = FirstSelected(*this);
  if (!doc || !o) return;
  // The undo record is pushed while the object is still in its old place; the move must come after
  // it. Sending to the back uses number 6 in the same way.
  o->m_nUndoOp = 7;
  doc->PushUndo(o);
  auto& list = doc->m_objects;
  // The others keep their order: a, o, b becomes a, b, o.
  list.erase(std::remove(list.begin(), list.end(), o), list.end());
  list.push_back(o);
  doc->SetModifiedFlag();
  Invalidate();
}

void CTrosk::OnObjectToBack() {
  CTroskDoc* doc = GetDocument();
  CDrawObj* o = FirstSelected(*this);
  if (!doc || !o) return;
  o->m_nUndoOp = 6;
  doc->PushUndo(o);
  auto& list = doc->m_objects;
  list.erase(std::remove(list.begin(), list.end(), o), list.end());
  list.insert(list.begin(), o);
  doc->SetModifiedFlag();
  Invalidate();
}

void CTrosk::OnObjectForward() {
  CTroskDoc* doc = GetDocument();
  CDrawObj* o = FirstSelected(*this);
  if (!doc || !o) return;
  auto& list = doc->m_objects;
  auto it = std::find(list.begin(), list.end(), o);
  // An object already in front has no neighbour to change with; the return also keeps the document
  // from being marked as modified. OnObjectBackward does the same at the other end.
  if (it == list.end() || it + 1 == list.end()) return;
  std::iter_swap(it, it + 1);
  doc->SetModifiedFlag();
  Invalidate();
}

void CTrosk::OnObjectBackward() {
  CTroskDoc* doc = GetDocument();
  CDrawObj* o = FirstSelected(*this);
  if (!doc || !o) return;
  auto& list = doc->m_objects;
  auto it = std::find(list.begin(), list.end(), o);
  if (it == list.end() || it == list.begin()) return;
  std::iter_swap(it, it - 1);
  doc->SetModifiedFlag();
  Invalidate();
}

void CTrosk::OnUpdateSingleSelection(CCmdUI* cmd) {
  cmd->Enable(m_selection.size() == 1);
}

// Returns the command for a key, or 0 when the key is not one of these. On the numeric pad Shift
// wins over Ctrl and means zoom; on the main row Shift means all the way to the front or back, and
// combinations with Ctrl are left alone.
UINT CTrosk::ArrangeKeyCommand(UINT key, bool ctrl, bool shift) {
  if (key == VK_F9 && !ctrl && !shift) return ID_WINDOW_REFRESH;
  if (key == VK_ADD) return shift ? ID_ZOOM_IN_STEP : ctrl ? ID_OBJECT_TO_FRONT : ID_OBJECT_FORWARD;
  if (key == VK_SUBTRACT) return shift ? ID_ZOOM_OUT_STEP : ctrl ? ID_OBJECT_TO_BACK : ID_OBJECT_BACKWARD;
  if (ctrl) return 0;
  if (key == VK_OEM_PLUS) return shift ? ID_OBJECT_TO_FRONT : ID_OBJECT_FORWARD;
  if (key == VK_OEM_MINUS) return shift ? ID_OBJECT_TO_BACK : ID_OBJECT_BACKWARD;
  return 0;
}

// ---- Points of a polyline

void CTrosk::OnAddPoint() {
  CTroskDoc* doc = GetDocument();
  auto* poly = dynamic_cast<CDrawPoly*>(FirstSelected(*this));
  if (!doc || !poly) return;
  // The segment nearest the menu's point: the first whose band a growing box about it touches.
  const CPoint at = s_ptContext;
  // The half side of the box doubles from 100 to 3200, six tries at most, so a near segment is met
  // before a distant one.
  bool found = false;
  for (int half = 100; half <= 3200 && !found; half *= 2)
    found = poly->Intersects(CRect(at.x - half, at.y - half, at.x + half, at.y + half));
  // With no segment in reach the last one is taken: 5 points give 4. A single point gives 1.
  if (!found) poly->m_nAux1 = poly->m_nPoints > 1 ? poly->m_nPoints - 1 : poly->m_nPoints;
  poly->m_nUndoOp = 11;
  doc->PushUndo(poly);
  poly->InsertPoint(at);
  Invalidate();
}

void CTrosk::OnRemoveCoincidentPoints() {
  auto* poly = dynamic_cast<CDrawPoly*>(FirstSelected(*this));
  if (!poly) return;
  poly->RemoveCoincidentPoints();
  Invalidate();
}

// ---- Searches

void CTrosk::MovePointerTo(const CDrawObj* obj) {
  if (!obj) return;
  // Symbols are pointed at by their base point, other objects by the middle of their rectangle.
  CPoint anchor = obj->m_rcPos.CenterPoint();
  if (const auto* p = dynamic_cast<const CDrawPrimitiv*>(obj)) anchor = p->GetBasePoint();
  CPoint client = WorldToClient(anchor);
  ClientToScreen(&client);
  ::SetCursorPos(client.x, client.y);
  // Computed again from the anchor, because ClientToScreen has changed client in place and
  // m_lastMouse holds client coordinates.
  m_lastMouse = WorldToClient(anchor);
}

// Returns how many objects are selected afterwards. The old selection is dropped first, so a
// search without a match leaves nothing selected.
int CTrosk::SelectSearchResult(int mode, int numfig, const CString& text) {
  CTroskDoc* doc = GetDocument();
  Invalidate();
  m_selection.clear();
  if (!doc) return 0;
  // Adds to the selection, so several matches stay selected together and the pointer ends on the
  // last one.
  const auto pick = [&](CDrawObj* o) {
    Select(o, true);
    MovePointerTo(o);
  };
  switch (mode) {
    case 1:
      if (numfig == 0) break;
      for (CDrawObj* o : doc->m_objects)
        if (o->GetKind() == 25 && o->m_nNumFig == numfig) pick(o);
      break;
    case 2:
    case 3:
      if (text.IsEmpty()) break;
      // Only the first match is taken. Mode 3 differs from mode 2 in asking for m_nTypeInNode 2 as
      // well.
      for (CDrawObj* o : doc->m_objects) {
        auto* p = dynamic_cast<CDrawPrimitiv*>(o);
        if (!p || p->m_strName != text || (mode == 3 && p->m_nTypeInNode != 2)) continue;
        pick(p);
        break;
      }
      break;
    case 4:
      // The text is compared with each extension as the document formats it, and the symbol is
      // then looked up by the extension's number. An extension without a symbol on the scheme is
      // passed over.
      for (const CNodeExtItem& e : doc->m_nodeExts) {
        if (doc->FormatNodeExt(e) != text) continue;
        if (CDrawPrimitiv* p = doc->FindStructSymbol(1, e.nodExt)) pick(p);
      }
      break;
    default:
      break;
  }
  return int(m_selection.size());
}

// The whole text must be equal, upper and lower case included. Every match is selected and the
// count is returned.
int CTrosk::SelectTexts(const CString& text) {
  CTroskDoc* doc = GetDocument();
  Invalidate();
  m_selection.clear();
  if (!doc || text.IsEmpty()) return 0;
  for (CDrawObj* o : doc->m_objects) {
    const int kind = o->GetKind();
    if ((kind == 24 || kind == 26) && o->m_strName == text) {
      Select(o, true);
      MovePointerTo(o);
    }
  }
  return int(m_selection.size());
}

void CTrosk::OnSearchOnScheme() {
  CSearchPrimitivDlg dlg(this);
  dlg.m_pDoc = GetDocument();
  // Cancelling leaves the present selection alone, since it is cleared only inside
  // SelectSearchResult.
  if (dlg.DoModal() != IDOK) return;
  SelectSearchResult(dlg.m_nMode, dlg.m_nNumFig, dlg.m_strResult);
}

void CTrosk::OnUpdateSearchOnScheme(CCmdUI* cmd) {
  cmd->Enable(HasKind(GetDocument(), 25));
}

void CTrosk::OnSearchTexts() {
  CSearchTextDlg dlg(this);
  dlg.m_pDoc = GetDocument();
  if (dlg.DoModal() != IDOK) return;
  SelectTexts(dlg.m_strResult);
}

void CTrosk::OnUpdateSearchTexts(CCmdUI* cmd) {
  cmd->Enable(HasKind(GetDocument(), 24, 26));
}

// ---- Stretch frame

bool CTrosk::DrawingExtent(CRect& extent) const {
  CTroskDoc* doc = GetDocument();
  return doc && Extent(doc->m_objects, extent);
}

void CTrosk::OnStretchFrame() {
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  m_selection.clear();
  // A drawing with nothing to count keeps this zero rectangle, and the frame becomes the square
  // from -100 to 100.
  CRect e(0, 0, 0, 0);
  DrawingExtent(e);
  e.InflateRect(100, 100);
  // The sides are exchanged only after the margin is added, because InflateRect would narrow a
  // rectangle whose left is the larger. From 500 to 900 becomes 400 to 1000, and then left 1000,
  // right 400.
  std::swap(e.left, e.right);
  auto* frame = new CDrawRect(e);
  frame->m_nShape = 0;
  frame->m_bScaleFrame = 1;
  frame->m_bFill = FALSE;
  frame->m_pen.lopnStyle = PS_DOT;
  frame->m_pen.lopnWidth = CPoint(0, 0);
  frame->m_pen.lopnColor = RGB(0, 0, 0);
  doc->Add(frame);
  // Disables the command through OnUpdateStretchFrame until RemoveStretchFrame clears it, so the
  // menu cannot add a second frame.
  m_bStretchFrame = 1;
  Select(frame, false);
  Invalidate();
}

void CTrosk::RemoveStretchFrame() {
  m_bStretchFrame = 0;
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  // The frames are collected first, because DeleteObject changes the list that the loop is walking
  // through.
  std::vector<CDrawObj*> frames;
  for (CDrawObj* o : doc->m_objects)
    if (auto* r = dynamic_cast<CDrawRect*>(o); r && r->m_bScaleFrame) frames.push_back(o);
  for (CDrawObj* o : frames) doc->DeleteObject(o);
  Invalidate();
}

void CTrosk::OnUpdateStretchFrame(CCmdUI* cmd) {
  cmd->Enable(m_bStretchFrame == 0);
}

// ---- Keyboard zoom, repainting, fixed settings, legend

void CTrosk::OnZoomInStep() {
  CTroskDoc* doc = GetDocument();
  // The limit is tested before the step, so a scale of exactly 10.0 is still enlarged once more.
  // Zooming out treats 0.25 in the same way.
  if (!doc || doc->m_dScale > 10.0) return;
  m_nZoomDir = 1;
  const int centre = m_nPosCenter;
  // The centring mode is switched off for this one step and put back afterwards, so the user's
  // setting survives the keyboard zoom.
  m_nPosCenter = 0;
  Zoom(1.1);
  m_nPosCenter = centre;
}

void CTrosk::OnZoomOutStep() {
  CTroskDoc* doc = GetDocument();
  if (!doc || doc->m_dScale < 0.25) return;
  // The factor is 1.1 for both commands; the direction alone tells Zoom to make the drawing
  // smaller.
  m_nZoomDir = 2;
  const int centre = m_nPosCenter;
  m_nPosCenter = 0;
  Zoom(1.1);
  m_nPosCenter = centre;
}

void CTrosk::OnRefresh() {
  Invalidate(TRUE);
}

void CTrosk::OnApplySettings() {
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  // Each object by its own rule; a text whose label type changes records the change for undo.
  for (CDrawObj* o : std::vector<CDrawObj*>(doc->m_objects)) o->ApplyFixedSettings();
  Invalidate(FALSE);
}

void CTrosk::OnLegend() {
  CLegendDlg dlg(this);
  dlg.DoModal();
}

// ---- The paste list's extent and the selected object of an identifier

void CTrosk::GetSelectionExtent() {
  bool any = false;
  int left = 0, right = 0, top = 0, bottom = 0;
  for (const CDrawObj* o : m_pasteList) {
    CRect r;
    if (!o || !CountedRect(*o, r)) continue;
    const int l = int(WorldXToView(r.left)), rr = int(WorldXToView(r.right));
    const int hi = int(WorldYToView(std::max(r.top, r.bottom))), lo = int(WorldYToView(std::min(r.top, r.bottom)));
    // Taken after the conversion to view units, so top is the larger value whichever way the
    // vertical axis runs.
    const int t = std::max(hi, lo), b = std::min(hi, lo);
    if (!any) {
      left = l, right = rr, top = t, bottom = b;
      any = true;
      continue;
    }
    left = std::min(left, l), right = std::max(right, rr), top = std::max(top, t), bottom = std::min(bottom, b);
  }
  // Only the size is kept, moved to the origin with the height negative: 300 wide and 200 high
  // gives (0, 0, 300, -200). A paste list with nothing to count gives an empty rectangle.
  m_rcSelExtent = any ? CRect(0, 0, right - left, -std::abs(bottom - top)) : CRect(0, 0, 0, 0);
}

// Looks among the selected objects only, so null can also mean that the object exists but is not
// selected.
CDrawObj* CTrosk::FindSelectedById(int idObj) const {
  for (CDrawObj* o : m_selection)
    if (o->m_nIdObj == idObj) return o;
  return nullptr;
}

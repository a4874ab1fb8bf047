// The drawing tools of the scheme view that make figures: the shape tool (segments, rectangles,
// rounded rectangles, ellipses, arcs, the node's outline) dragged out from corner to corner, the
// parallelogram placed with a click, and the polygon and polyline drawn vertex by vertex (the pipe
// of the node's structure continued before its fixed end). The tool commands choose the kind.
#include <algorithm>

#include "ravlet/AsuResource.h"
#include "ravlet/FigureDialogs.h"
#include "ravlet/Resource.h"
#include "semvolt/CurBases.h"
#include "trosk/Recordsets.h"
#include "trosk/Viewer.h"

namespace {

// The tool kind of a tool command; -1 for another command.
struct ToolCommand {
  UINT id;
  int kind;
};
constexpr ToolCommand kToolCommands[] = {
    {ID_TOOL_SELECT, 0},   {ID_TOOL_SEGMENT, 1}, {ID_TOOL_RECT, 2},    {ID_TOOL_PARALLELOGRAM, 3},
    {ID_TOOL_ROUND_RECT, 4}, {ID_TOOL_ELLIPSE, 5}, {ID_TOOL_ARC, 6},   {ID_TOOL_POLYGON, 7},
    {ID_TOOL_POLYLINE, 8}, {ID_TOOL_TEXT, 9},    {ID_TOOL_PRIMITIV, 11}, {ID_TOOL_ASU, 10}};

bool IsShapeKind(int kind) {
  return kind == 1 || kind == 2 || kind == 4 || kind == 5 || kind == 6 || kind == 12 || kind == 13;
}

// The figure of a shape tool kind (the shapes of the rectangle family).
int ShapeOfKind(int kind) {
  switch (kind) {
    case 1:
      return 3;
    case 4:
      return 1;
    case 5:
      return 2;
    case 6:
      return 4;
    case 12:
      return 5;
    case 13:
      return 6;
    default:
      return 0;
  }
}

// The application's fixed line type a new figure takes: open lines for segments and arcs, closed
// figures for the rest.
BYTE FixedFigureType(int shape) {
  CRavletApp* app = GetRavletApp();
  if (!app) return 0;
  return shape == 3 || shape == 4 ? app->m_nTypLine : app->m_nTypRect;
}

bool AllNew() {
  CRavletApp* app = GetRavletApp();
  return app && app->m_bAllNew != 0;
}

}  // namespace

int CTrosk::ToolKindOfCommand(UINT id) {
  for (const ToolCommand& c : kToolCommands)
    if (c.id == id) return c.kind;
  return -1;
}

void CTrosk::OnToolCommand(UINT id) {
  const int kind = ToolKindOfCommand(id);
  if (kind < 0) return;
  // A polyline in progress stays as drawn when another tool is chosen.
  if (m_pCurrentPoly) FinishToolCapture();
  m_pCurrentPoly = nullptr;
  s_nToolKind = kind;
}

void CTrosk::OnUpdateToolCommand(CCmdUI* cmd) {
  cmd->SetCheck(s_nToolKind == ToolKindOfCommand(cmd->m_nID));
  // Process-control windows only while process control is on.
  if (cmd->m_nID == ID_TOOL_ASU) cmd->Enable(AsuToolAvailable());
}

bool CTrosk::IsFigureTool(int kind) {
  return IsShapeKind(kind) || kind == 3 || kind == 7 || kind == 8;
}

void CTrosk::FinishToolCapture() {
  if (GetCapture() == this) ReleaseCapture();
  m_bDragging = false;
  m_nDragMode = 0;
}

// The tool's release rule: a click without movement gives way to the selection tool, a drag only
// without AllNew.
void CTrosk::ToolReleaseRule(CPoint point) {
  FinishToolCapture();
  if (point == m_ptDown || !AllNew()) s_nToolKind = 0;
}

bool CTrosk::EditObjectProperties(CDrawObj* obj) {
  if (auto* r = dynamic_cast<CDrawRect*>(obj)) return r->OnEditProperties(this);
  if (auto* p = dynamic_cast<CDrawParallelogram*>(obj)) return p->OnEditProperties(this);
  if (auto* p = dynamic_cast<CDrawPoly*>(obj)) return p->OnEditProperties(this);
  if (auto* t = dynamic_cast<CDrawText*>(obj)) return t->OnEditProperties(this);
  if (auto* s = dynamic_cast<CDrawPrimitiv*>(obj)) return s->OnEditProperties(this);
  if (auto* w = dynamic_cast<CDrawAsu*>(obj)) return w->OnEditProperties(this);
  return false;
}

// ---- Shapes

CDrawRect* CTrosk::BeginShape(CPoint client) {
  CTroskDoc* doc = GetDocument();
  if (!doc) return nullptr;
  const int kind = s_nToolKind;
  const CPoint scheme = ClientToScheme(client);
  const CPoint p(scheme.x * 100, scheme.y * 100);
  auto* r = new CDrawRect(CRect(p, p));
  r->m_bStored = 0;
  r->m_nIdObj = ++doc->m_nLastIdObj;
  r->m_nSxem = doc->m_nSxem;
  r->m_nShape = ShapeOfKind(kind);
  if (r->m_nShape == 4) r->m_ptRound = r->m_ptArcEnd = p;
  if (kind == 13)
    r->m_nScrType = GetTypeScr(GetCurDB(3), BYTE(GetTypeNode(doc->m_nNumNode, GetCurDB(4))));
  r->m_nCodObj = FixedFigureType(r->m_nShape);
  r->ApplyLineType();
  doc->Add(r);
  Select(r, false);
  r->m_nUndoOp = 1;
  doc->PushUndo(r);
  r->m_bNew = TRUE;
  // The first corner follows the mouse until the release.
  SetCapture();
  m_ptDown = m_ptLast = client;
  m_nDragMode = 3;
  m_nDragHandle = 1;
  m_dragLast = ClientToWorld(client);
  m_bDragging = true;
  Invalidate(FALSE);
  return r;
}

void CTrosk::EndShape(CPoint client) {
  CTroskDoc* doc = GetDocument();
  FinishToolCapture();
  if (!doc || m_selection.empty()) {
    ToolReleaseRule(client);
    return;
  }
  CDrawObj* obj = m_selection.back();
  if (client == m_ptDown) {
    // A click without movement leaves nothing; the tool stays for the next figure.
    m_selection.clear();
    doc->DiscardNew(obj);  // a figure taken back leaves no creation record
    Invalidate(FALSE);
    return;
  }
  auto* r = dynamic_cast<CDrawRect*>(obj);
  if (r && r->m_nShape == 4) {
    // An arc begins and ends at the corners it was dragged between.
    CRect n = r->m_rcPos;
    n.NormalizeRect();
    r->m_ptRound = CPoint(n.right - 1, (n.top + n.bottom) / 2);
    r->m_ptArcEnd = CPoint((n.left + n.right) / 2, n.bottom - 1);
  }
  const BYTE reference = r ? FixedFigureType(r->m_nShape) : 0;
  if (obj->m_nCodObj != 0 && obj->m_nCodObj == reference)
    obj->m_bNew = FALSE;
  else
    EditObjectProperties(obj);
  // The dialog may have removed the figure.
  if (std::find(doc->m_objects.begin(), doc->m_objects.end(), obj) != doc->m_objects.end()) obj->m_nUndoOp = 1;
  doc->SetModifiedFlag();
  ToolReleaseRule(client);
  Invalidate(FALSE);
}

// ---- Parallelograms

CDrawParallelogram* CTrosk::PlaceParallelogram(CPoint client) {
  CTroskDoc* doc = GetDocument();
  if (!doc) return nullptr;
  const CPoint scheme = ClientToScheme(client);
  const CPoint p(scheme.x * 100, scheme.y * 100);
  const CRect r(p.x, p.y, p.x + 2500, p.y + 2500);
  auto* f = new CDrawParallelogram(r);
  f->m_bStored = 0;
  f->m_nIdObj = ++doc->m_nLastIdObj;
  f->m_nSxem = doc->m_nSxem;
  doc->Add(f);
  f->m_nAngle = 0;
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  f->m_points = {CPoint(cx, cy),         CPoint(r.left, r.top),    CPoint(cx, r.top),
                 CPoint(r.right, r.top), CPoint(r.right, cy),      CPoint(r.right, r.bottom),
                 CPoint(cx, r.bottom),   CPoint(r.left, r.bottom), CPoint(r.left, cy)};
  f->RecalcBounds();
  CRavletApp* app = GetRavletApp();
  f->m_nCodObj = app ? app->m_nTypRect : 0;
  f->ApplyLineType();
  Select(f, false);
  f->m_nUndoOp = 1;
  doc->PushUndo(f);
  f->m_bNew = TRUE;
  Invalidate(FALSE);
  const bool kept = f->OnEditProperties(this);
  doc->SetModifiedFlag();
  return kept ? f : nullptr;
}

// ---- Polygons and polylines

void CTrosk::PolyPress(CPoint client) {
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  const CPoint scheme = ClientToScheme(client);
  CPoint p(scheme.x * 100, scheme.y * 100);
  m_ptDown = m_ptLast = client;
  if (!m_pCurrentPoly) {
    SetCapture();
    auto* poly = new CDrawPoly(CRect(p, p));
    poly->m_bOpen = s_nToolKind == 8 ? 1 : 0;
    poly->m_bStored = 0;
    poly->m_nIdObj = ++doc->m_nLastIdObj;
    poly->m_nSxem = doc->m_nSxem;
    poly->m_nUndoOp = 1;
    doc->Add(poly);
    Select(poly, false);
    poly->m_bNew = TRUE;
    poly->AddPoint(p, this, FALSE);
    CRavletApp* app = GetRavletApp();
    poly->m_nCodObj = app ? (poly->m_bOpen ? app->m_nTypLine : app->m_nTypPolyLine) : 0;
    poly->ApplyLineType();
    doc->PushUndo(poly);
    m_pCurrentPoly = poly;
  } else if (m_pCurrentPoly->m_nPoints > 0 && m_pCurrentPoly->m_points[0] == p) {
    // A click on the first vertex closes the figure: the rubber point goes.
    FinishToolCapture();
    CDrawPoly* poly = m_pCurrentPoly;
    m_pCurrentPoly = nullptr;
    DropLastPoint(poly);
    if (poly->m_nPoints < 2) doc->DiscardNew(poly);
    if (!AllNew()) s_nToolKind = 0;
    Invalidate(FALSE);
    return;
  }
  // The rubber point: one unit aside, so that two neighbouring points never coincide.
  p.x += 1;
  CDrawPoly* poly = m_pCurrentPoly;
  if (poly->m_bStruct) {
    poly->AddPoint(p, this, TRUE);
    m_nDragHandle = std::max(0, poly->m_nPoints - 1);
  } else {
    poly->AddPoint(p, this, FALSE);
    m_nDragHandle = poly->m_nPoints;
  }
  m_nDragMode = 3;
  m_dragLast = p;
  m_bDragging = true;
  Invalidate(FALSE);
}

void CTrosk::PolyFreehand(CPoint client) {
  CDrawPoly* poly = m_pCurrentPoly;
  const CPoint scheme = ClientToScheme(client);
  const CPoint q(scheme.x * 100, scheme.y * 100);
  if (poly->m_bStruct) {
    poly->AddPoint(q, nullptr, TRUE);
    m_nDragHandle = std::max(0, poly->m_nPoints - 1);
  } else {
    poly->AddPoint(q, nullptr, FALSE);
    m_nDragHandle = poly->m_nPoints;
  }
  m_dragLast = q;
}

void CTrosk::DropLastPoint(CDrawPoly* poly) {
  if (poly->m_nPoints <= 0) return;
  --poly->m_nPoints;
  poly->m_points.resize(size_t(poly->m_nPoints));
  poly->RecalcBounds(this);
}

void CTrosk::FinishPoly() {
  CDrawPoly* poly = m_pCurrentPoly;
  if (!poly) return;
  FinishToolCapture();
  const int n = poly->m_nPoints;
  if (n > 2) {
    const CPoint last = poly->m_points[size_t(n - 1)], prev = poly->m_points[size_t(n - 2)];
    // The rubber point left where it was put.
    if (last == prev || (last.x == prev.x + 1 && last.y == prev.y)) DropLastPoint(poly);
  }
  poly->RemoveCoincidentPoints();
  CRavletApp* app = GetRavletApp();
  const BYTE reference = app ? (poly->m_bOpen ? app->m_nTypLine : app->m_nTypPolyLine) : 0;
  m_pCurrentPoly = nullptr;
  if (poly->m_nCodObj != 0 && poly->m_nCodObj == reference)
    poly->m_bNew = FALSE;
  else
    poly->OnEditProperties(this);
  if (!AllNew() && s_nToolKind != 9) s_nToolKind = 0;
  if (GetDocument()) GetDocument()->SetModifiedFlag();
  Invalidate(FALSE);
}

void CTrosk::CancelTool() {
  // The figure drawn so far stays, its rubber point with it.
  if (m_pCurrentPoly) FinishToolCapture();
  m_pCurrentPoly = nullptr;
  s_nToolKind = 0;
}

// ---- The view's mouse messages for these tools

bool CTrosk::ToolLButtonDown(UINT, CPoint point) {
  const int kind = s_nToolKind;
  if (!IsFigureTool(kind) || kind == 12) return false;
  if (kind == 3) {
    m_ptDown = m_ptLast = point;
    PlaceParallelogram(point);
    return true;
  }
  if (kind == 7 || kind == 8) {
    PolyPress(point);
    return true;
  }
  BeginShape(point);
  return true;
}

bool CTrosk::ToolMouseMove(UINT flags, CPoint point) {
  if (!m_pCurrentPoly) return false;
  // Freehand: with the button held every new mouse position is a vertex.
  if ((flags & MK_LBUTTON) && point != m_ptLast) PolyFreehand(point);
  m_ptLast = point;
  return false;  // the selection tool's move puts the rubber point at the mouse
}

bool CTrosk::ToolLButtonUp(UINT, CPoint point) {
  const int kind = s_nToolKind;
  if (m_pCurrentPoly) return true;  // the figure goes on after a release
  if (kind == 3) {
    ToolReleaseRule(point);
    return true;
  }
  if (IsShapeKind(kind) && m_bDragging) {
    EndShape(point);
    return true;
  }
  return false;
}

void CTrosk::ToolDoubleClick(bool properties) {
  if (GetCapture() == this) ReleaseCapture();
  if (!m_selection.empty()) {
    if (properties)
      EditObjectProperties(m_selection.front());
    else
      m_selection.front()->m_bNew = FALSE;
  }
  CRavletApp* app = GetRavletApp();
  if (!app || app->m_bAllNew == 0) s_nToolKind = 0;
}

void CTrosk::OnLButtonDblClk(UINT flags, CPoint point) {
  if (m_pCurrentPoly) {
    FinishPoly();
    return;
  }
  if (s_nToolKind == 10) {
    AsuToolDoubleClick();
    return;
  }
  // The text tool's double click asks the placed text's properties (with the line group's type not
  // fixed) and places no second text; the symbol tool's does nothing: its first press placed the
  // symbol (or the next structural node).
  if (s_nToolKind == 9) {
    CRavletApp* app = GetRavletApp();
    ToolDoubleClick(!app || app->m_bUstTypLine == 0);
    return;
  }
  if (s_nToolKind == 11) {
    if (GetCapture() == this) ReleaseCapture();
    return;
  }
  // The selection tool's double click: with Shift the object under the pointer leaves the
  // selection; else the one selected object's properties open (the first press selected it).
  if (s_nToolKind == 0 && !m_bPastePending && m_nZoomDir == 0) {
    CTroskDoc* doc = GetDocument();
    if (!doc) return;
    if (GetCapture() == this) ReleaseCapture();
    m_bDragging = false;
    m_nDragMode = 0;
    if (flags & MK_SHIFT) {
      if (CDrawObj* hit = doc->ObjectAt(ClientToWorld(point))) Deselect(hit);
    } else if (m_selection.size() == 1) {
      EditObjectProperties(m_selection.front());
    }
    Invalidate(FALSE);
    return;
  }
  // Otherwise the second press of a double click counts as a press.
  OnLButtonDown(flags, point);
}

bool CTrosk::ToolRButtonDown(UINT flags, CPoint point) {
  CTroskDoc* doc = GetDocument();
  const int kind = s_nToolKind;
  // The window tool: a new window still selected gets its properties.
  if (doc && kind == 10) {
    if (!m_selection.empty() && m_selection.back()->m_bNew) AsuToolDoubleClick();
    return true;
  }
  // The text tool: as its double click for a new text still selected; the next text is asked for.
  if (doc && kind == 9) {
    if (!m_selection.empty() && m_selection.back()->m_bNew) {
      CRavletApp* app = GetRavletApp();
      ToolDoubleClick(!app || app->m_bUstTypLine == 0);
    }
    doc->m_strCurText = "???";
    doc->m_nNameMark = 0;
    return true;
  }
  if (!doc || !IsFigureTool(kind)) return false;
  if (kind == 7 || kind == 8) {
    if (m_pCurrentPoly && m_pCurrentPoly->m_bNew) FinishPoly();
    return true;
  }
  // A figure whose press has not been followed by any movement is undone, and the click selects
  // what lies there.
  if (point == m_ptDown && !m_selection.empty() && m_bDragging) {
    CDrawObj* obj = m_selection.back();
    FinishToolCapture();
    doc->DiscardNew(obj);  // a figure taken back leaves no creation record
    if (CDrawObj* hit = doc->ObjectAt(ClientToWorld(point), PickSlack())) Select(hit, (flags & MK_SHIFT) != 0);
    Invalidate(FALSE);
  }
  if (!m_selection.empty() && m_selection.back()->m_bNew) EditObjectProperties(m_selection.back());
  return true;
}

// The scheme view's commands on a chamber's inner structure: placing outer and inner structural
// symbols one after the other, the next free numbers, binding a symbol to the structure, and
// inserting or removing an inner node of an edge (the old objects leave through the clipboard, so
// that every step is undone by itself).
#include <algorithm>

#include "ravlet/InnerStruct.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "Texts.h"
#include "ravlet/StructNodeDlg.h"
#include "trosk/Trosk.h"

namespace {

// Edits a chamber's structure held in the document: m_structNodes records the nodes, m_innerEdges
// the links, and drawing objects show both. Commands either set a mode and tool for later presses,
// or change symbols, polylines and records straight away. Binding an edge and choosing an adjacent
// node begin with a command that sets a mode, and StructModePress finishes them. A symbol carries
// its node number in m_nAux2 and its kind in m_nTypeInNode, 1 for outer and 2 for inner; a node
// record's number is the node number for an outer symbol but the object id for an inner one. An
// edge record is tied to its line by idObj.
bool HeatNetwork() {
  CRavletApp* app = GetRavletApp();
  return app && app->m_nSystem == 1;
}

}  // namespace

CString CTrosk::StructPrompt() const {
  CTroskDoc* doc = GetDocument();
  CString text;
  if (!doc) return text;
  // Each mode's prompt replaces the one before.
  if (doc->m_nPlaceMode == 1 || doc->m_nPlaceMode == 2) {
    const bool outer = doc->m_nPlaceMode == 1;
    text.Format(RavletText(outer ? IDS_PLACE_OUTER : IDS_PLACE_INNER,
                           outer ? "Отметьте внешний структурный узел %s" : "Отметьте внутренний структурный узел %s"),
                doc->m_strStructNodeName.GetString());
  }
  // The text tool names the text it places next.
  if (s_nToolKind == 9)
    text = (doc->m_bAdjacentMode ? RavletText(IDS_ADJACENT_VERTEX, "Смежная вершина  ")
                                 : RavletText(IDS_INSERT_TEXT, "Вставьте текст ")) +
           doc->m_strCurText;
  // The diameter labels name the branch whose diameter the text tool places next (the last one
  // once the list is used up).
  if (doc->m_bDiameterMode && !doc->m_diameters.empty()) {
    // The position runs one ahead of the label: 0 and 1 both give index 0, 3 gives 2, and with
    // three labels 5 is also held at 2. The list is known not to be empty here, so size() - 1
    // cannot wrap.
    const size_t at = std::min(doc->m_nDiameterPos > 0 ? doc->m_nDiameterPos - 1 : 0, doc->m_diameters.size() - 1);
    text.Format(RavletText(IDS_INSERT_DIAMETER, "Вставьте диаметр ребра %s"), doc->m_diameters[at].title.GetString());
  }
  if (doc->m_nAdjacentMode == 1)
    text = RavletText(IDS_CHOOSE_ADJACENT, "Выберите смежный структурный узел. Или ESC для отмены.");
  if (doc->m_nTwoNodeMode == 1)
    text = doc->m_bFirstNode ? RavletText(IDS_CHOOSE_FIRST_NODE, "Выберите 1-й структурный узел.")
                             : RavletText(IDS_CHOOSE_SECOND_NODE, "Выберите 2-й структурный узел.");
  return text;
}

void CTrosk::ShowStructPrompt() {
  const CString prompt = StructPrompt();
  if (prompt.IsEmpty()) return;
  if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); frame && frame->GetSafeHwnd())
    frame->SetMessageText(prompt);
}

void CTrosk::OnUpdatePlaceNodes(CCmdUI* cmd) {
  cmd->Enable(m_bStructure);
}

// Takes the first outer node without a placed symbol and arms tool 11 for it; one call deals with
// one node. When none is left, tool and mode are switched off.
void CTrosk::OnPlaceExternalNodes() {
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  doc->m_nPlaceMode = 1;
  for (const CNodeExtItem& e : doc->m_nodeExts) {
    if (doc->IsStructNodePlaced(e.nodExt, 1)) continue;
    doc->m_nCurExt = e.nodExt;
    doc->m_nNextLine = e.nLine;
    doc->m_strStructNodeName = doc->FormatNodeExt(e);
    s_nToolKind = 11;
    return;
  }
  s_nToolKind = 0;
  doc->m_nPlaceMode = 0;
  // Entries whose symbol is gone are dropped; the user places those again.
  const size_t before = doc->m_structNodes.size();
  doc->m_structNodes.erase(std::remove_if(doc->m_structNodes.begin(), doc->m_structNodes.end(),
                                          [doc](const CStructNodeItem& s) {
                                            return s.codDisp == 1 && !doc->FindObjectById(s.symbolId);
                                          }),
                           doc->m_structNodes.end());
  if (doc->m_structNodes.size() == before)
    AfxMessageBox(RavletText(IDS_ALL_OUTER_PLACED, "Все внешние структурные узлы введены."), MB_OK);
  else
    AfxMessageBox(RavletText(IDS_REPEAT_PLACEMENT, "Для ввода пропущенных узлов повторите операцию."), MB_OK);
}

void CTrosk::OnPlaceInternalNodes() {
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  doc->m_nPlaceMode = 2;
  const int n = NextInternalNodeNumber();
  doc->m_nCurInner = doc->m_nNextPoint = n;
  doc->m_bStepNumbering = 0;
  doc->m_strStructNodeName = Decimal(n);
  s_nToolKind = 11;
}

// Pipe 1 draws odd numbers and pipe 2 even ones, which agrees with the parity rule in OnBindNode.
// m_bStepNumbering tells this mode from the plain numbering of OnPlaceInternalNodes.
void CTrosk::StartPipeNumbering(int pipe) {
  if (CTroskDoc* doc = GetDocument()) {
    doc->m_nPlaceMode = 2;
    doc->m_nCurInner = doc->m_nNextPoint = NextPipeNodeNumber(pipe);
    doc->m_bStepNumbering = 1;
    doc->m_strStructNodeName = Decimal(doc->m_nCurInner);
    s_nToolKind = 11;
  }
}

void CTrosk::OnNextSupplyNode() {
  StartPipeNumbering(1);
}

void CTrosk::OnNextReturnNode() {
  StartPipeNumbering(2);
}

int CTrosk::NextInternalNodeNumber() const {
  const CTroskDoc* doc = GetDocument();
  int n = 1;
  if (!doc) return n;
  // The edges need not be sorted, so passes repeat until one changes nothing: with inner ends 2
  // then 1 in other schemes, the first pass ends at n = 2, the second at 3, and the third confirms
  // it. Edges of this scheme, or with scheme 0, are left out.
  for (bool changed = true; changed;) {
    changed = false;
    for (const CInnerEdge& e : doc->m_innerEdges) {
      if (e.sxem == 0 || e.sxem == doc->m_nSxem) continue;
      if (e.codDisp1 == 2 && e.nNode1 == n) ++n, changed = true;
      if (e.codDisp2 == 2 && e.nNode2 == n) ++n, changed = true;
    }
  }
  // Placed inner symbols: an entry whose symbol is gone is passed over (not the end of the walk).
  for (size_t i = 0; i < doc->m_structNodes.size(); ++i) {
    const CStructNodeItem& s = doc->m_structNodes[i];
    if (s.codDisp != 2) continue;
    const auto* p = dynamic_cast<const CDrawPrimitiv*>(doc->FindObjectById(s.number));
    if (!p) continue;
    if (p->m_nAux2 == n) {
      ++n;
      // The unsigned index wraps to 0 at the loop's ++i. The restart is needed because entries may
      // stand in any order: with 2 before 1, n becomes 2 at the second entry and must meet the
      // first again to reach 3.
      i = size_t(-1);  // from the head again
    }
  }
  return n;
}

// Starts at the pipe's own number and goes up by two, so parity keeps the two pipes apart: with 1
// and 3 placed on pipe 1 the result is 5, and pipe 2 with none placed gives 2. Without a document
// the pipe number itself comes back.
int CTrosk::NextPipeNodeNumber(int pipe) const {
  const CTroskDoc* doc = GetDocument();
  int n = pipe;
  if (!doc) return n;
  for (size_t i = 0; i < doc->m_structNodes.size(); ++i) {
    const CStructNodeItem& s = doc->m_structNodes[i];
    if (s.codDisp != 2 || s.pipe != pipe) continue;
    const auto* p = dynamic_cast<const CDrawPrimitiv*>(doc->FindObjectById(s.number));
    if (!p) continue;  // its symbol is gone: passed over
    if (p->m_nAux2 == n) {
      n += 2;
      i = size_t(-1);
    }
  }
  return n;
}

// idObj stays 0 until the caller has a line to tie it to. It must be set before the record is
// stored, since OnRemoveStructNode skips edges whose object is not found.
CInnerEdge CTrosk::NewStructEdge(long n1, BYTE c1, BYTE p1, long n2, BYTE c2, BYTE p2) const {
  CInnerEdge e;
  e.idObj = 0;
  e.sxem = GetDocument() ? GetDocument()->m_nSxem : 0;
  e.nNode1 = n1, e.codDisp1 = c1, e.nNode2 = n2, e.codDisp2 = c2;
  e.pipe = PairPipeFlag(p1, p2);
  return e;
}

// An inner symbol matches on its object id, an outer one on its node number, as the two kinds fill
// number differently. The pointer leads into m_structNodes and must not be kept across a change of
// that list.
CStructNodeItem* CTrosk::FindStructNodeRecord(const CDrawObj* obj) const {
  CTroskDoc* doc = GetDocument();
  if (!doc || !obj || !obj->m_bStruct) return nullptr;
  const auto* p = dynamic_cast<const CDrawPrimitiv*>(obj);
  if (!p) return nullptr;
  for (CStructNodeItem& s : doc->m_structNodes) {
    if (p->m_nTypeInNode == 2 && s.codDisp == 2 && s.number == p->m_nIdObj) return &s;
    if (p->m_nTypeInNode == 1 && s.codDisp == 1 && s.number == p->m_nAux2) return &s;
  }
  return nullptr;
}

CInnerEdge* CTrosk::FindStructEdge(long id) const {
  CTroskDoc* doc = GetDocument();
  if (!doc) return nullptr;
  return const_cast<CInnerEdge*>(doc->FindStructEdgeOf(id));
}

void CTrosk::OnBindNode() {
  CTroskDoc* doc = GetDocument();
  if (!doc || m_selection.empty()) return;
  auto* sym = dynamic_cast<CDrawPrimitiv*>(m_selection.back());
  if (!sym) return;
  CStructNodeDlg dlg(this);
  dlg.m_pDoc = doc;
  if (dlg.DoModal() != IDOK) return;
  CStructNodeItem item;
  if (dlg.m_nKind == 1) {
    const CNodeExtItem* ext = nullptr;
    for (const CNodeExtItem& e : doc->m_nodeExts)
      if (e.nodExt == BYTE(dlg.m_nNumber)) ext = &e;
    const long number = ext ? ext->nodExt : dlg.m_nNumber;
    item.name = Decimal(number);
    item.further = ext ? ext->nLine : 0;
    sym->m_nAux2 = int(number);
    sym->m_nExtNumber = int(number);
    item.number = number;
  } else {
    sym->m_nAux2 = dlg.m_nNumber;
    item.number = sym->m_nIdObj;
    item.name = Decimal(dlg.m_nNumber);
    item.further = 0;
  }
  sym->m_strName = item.name;
  // In system 1 the parity of the number decides the pipe: 7 gives 1 and 8 gives 2. Other systems
  // get 0.
  const BYTE pipe = HeatNetwork() ? BYTE(sym->m_nAux2 % 2 == 1 ? 1 : 2) : 0;
  sym->m_bStruct = TRUE;
  sym->m_nTypeInNode = BYTE(dlg.m_nKind);
  sym->m_prim.nFCodNode = pipe;
  item.codDisp = BYTE(dlg.m_nKind);
  item.pipe = pipe;
  // For an outer symbol number holds the node number, so the object id needs a field of its own;
  // OnPlaceExternalNodes uses it to find entries whose symbol is gone.
  if (dlg.m_nKind == 1) item.symbolId = sym->m_nIdObj;
  doc->m_structNodes.push_back(item);
  doc->SetModifiedFlag();
  Invalidate(FALSE);
}

void CTrosk::OnBindEdge() {
  CTroskDoc* doc = GetDocument();
  if (!doc || m_selection.empty()) return;
  CDrawObj* obj = m_selection.back();
  // StructModePress casts the bound line to CDrawPoly, so a segment (kind 31) is first swapped for
  // a polyline with the same two ends.
  if (obj->GetKind() == 31) {
    auto* poly = new CDrawPoly(CRect(1, 1, 1, 1));
    poly->m_bStruct = FALSE;
    poly->m_nIdObj = obj->m_nIdObj;
    poly->m_bStored = 1;
    poly->m_bOpen = 1;
    poly->m_nSxem = doc->m_nSxem;
    poly->m_pen = obj->m_pen;
    poly->m_points = {obj->m_rcPos.BottomRight(), obj->m_rcPos.TopLeft()};
    poly->m_nPoints = 2;
    poly->RecalcBounds(nullptr);
    doc->Add(poly);
    // The segment goes; the polyline keeps its number and so its stored rows.
    doc->DeleteObject(obj);
    Select(poly, false);
    obj = poly;
  }
  doc->m_nTwoNodeMode = 1;
  doc->m_bFirstNode = 1;
  doc->m_nBindEdgeId = obj->m_nIdObj;
  Invalidate(FALSE);
}

void CTrosk::OnSelectAdjacentNode() {
  CTroskDoc* doc = GetDocument();
  if (!doc || m_selection.size() != 1) return;
  const CDrawObj* obj = m_selection.front();
  doc->m_nAdjacentMode = 1;
  // The chosen node is remembered by key, not by pointer: object id for an inner one, node number
  // for an outer one. StructModePress searches with the same pairing.
  if (obj->m_nTypeInNode == 2) {
    doc->m_nAdjacentCode = 2;
    doc->m_nAdjacentNumber = obj->m_nIdObj;
  } else if (obj->m_nTypeInNode == 1) {
    doc->m_nAdjacentCode = 1;
    const auto* p = dynamic_cast<const CDrawPrimitiv*>(obj);
    doc->m_nAdjacentNumber = p ? p->m_nAux2 : 0;
  }
}

// Expects a document and two symbols, which it does not test. The record is passed by value, gets
// the new line's id and the current scheme, and becomes the last entry of m_innerEdges, where
// OnInsertStructNode then writes the name.
CDrawPoly* CTrosk::AddStructEdge(CDrawPrimitiv* a, CDrawPrimitiv* b, CInnerEdge record, BYTE lineType) {
  CTroskDoc* doc = GetDocument();
  CDrawPoly* poly = doc->NewStructPoly(a, b, record.pipe);
  record.idObj = poly->m_nIdObj;
  record.sxem = doc->m_nSxem;
  doc->m_innerEdges.push_back(record);
  const CPoint pa = a->GetBasePoint(), pb = b->GetBasePoint();
  // The points are passed in hundredths of the base point's unit: (12, 5) goes in as (1200, 500).
  poly->AddPoint(CPoint(pb.x * 100, pb.y * 100), this);
  poly->AddPoint(CPoint(pa.x * 100, pa.y * 100), this);
  poly->m_nCodObj = lineType;
  poly->ApplyLineType();
  doc->PushUndo(poly);
  return poly;
}

void CTrosk::OnInsertStructNode() {
  CTroskDoc* doc = GetDocument();
  if (!doc || m_selection.empty()) return;
  auto* edge = dynamic_cast<CDrawPoly*>(m_selection.front());
  if (!edge || !edge->m_bStruct) return;
  const CString name = edge->m_strName;
  const BYTE lineType = edge->m_nCodObj;
  const CInnerEdge* found = FindStructEdge(edge->m_nIdObj);
  if (!found || found->nNode1 == -1) return;
  // Copied, because found points into m_innerEdges, which changes when the new edges are added.
  const CInnerEdge record = *found;
  CDrawPrimitiv* p1 = doc->FindStructSymbol(record.codDisp1, record.nNode1, true);
  CDrawPrimitiv* p2 = doc->FindStructSymbol(record.codDisp2, record.nNode2, true);
  if (!p1 || !p2) return;
  // For symbols of equal size this is the midpoint of their centres: with p1 from 10 to 30 and p2
  // from 90 to 110, x = (110 + 10) / 2 = 60.
  const long x = (p2->m_rcPos.right + p1->m_rcPos.left) / 2, y = (p2->m_rcPos.bottom + p1->m_rcPos.top) / 2;
  CRavletApp* app = GetRavletApp();
  const int numfig = app ? app->ChosenPrimitiv(doc->m_nSxem, true) : 0;
  CDrawPrimitiv* s = doc->NewSymbol(x, y, numfig, 180, this);
  const int number = NextInternalNodeNumber();
  s->m_bStruct = TRUE;
  s->m_nTypeInNode = 2;
  s->m_nAux2 = number;
  s->m_strName = Decimal(number);
  s->m_prim.nFCodNode = HeatNetwork() ? BYTE(p1->m_prim.nFCodNode == 2 ? 2 : 1) : 1;
  s->m_nCodObj = p1->m_nCodObj;
  s->m_clrAux = p1->m_clrAux;
  CStructNodeItem item;
  item.number = s->m_nIdObj;
  item.codDisp = 2;
  item.pipe = HeatNetwork() ? s->m_prim.nFCodNode : 0;
  item.name = s->m_strName;
  doc->m_structNodes.push_back(item);
  Invalidate(FALSE);
  // The old edge leaves through the clipboard (its removal is a step of its own).
  m_selection.assign(1, edge);
  CutSelectionAlone();
  bool first = true;
  for (CDrawPrimitiv* q : {p1, p2}) {
    CInnerEdge r = NewStructEdge(s->m_nAux2, 2, s->m_prim.nFCodNode, q->m_nAux2, q->m_nTypeInNode, q->m_prim.nFCodNode);
    CDrawPoly* poly = AddStructEdge(s, q, r, lineType);
    // The name goes only to the half towards p1, so it is not doubled; back() is the record
    // AddStructEdge has just stored.
    if (first && !name.IsEmpty()) {
      poly->m_strName = name;
      doc->m_innerEdges.back().name = name;
    }
    first = false;
  }
  doc->SetModifiedFlag();
  Invalidate(FALSE);
}

// Joins the two neighbours of a node directly: with edges 4-7 and 7-9, removing 7 leaves 4-9. The
// tests all come before the cut, so a refusal changes nothing.
void CTrosk::OnRemoveStructNode() {
  CTroskDoc* doc = GetDocument();
  if (!doc || m_selection.empty()) return;
  auto* node = dynamic_cast<CDrawPrimitiv*>(m_selection.front());
  if (!node || !node->m_bStruct) return;
  const BYTE k = node->m_nTypeInNode;
  const long n = node->m_nAux2;
  struct Side {
    long number;
    BYTE code;
    long id;
  };
  std::vector<Side> sides;
  for (const CInnerEdge& e : doc->m_innerEdges) {
    // Records of pipes no longer on the scheme (taken back or cut) do not count.
    if (!doc->FindObjectById(e.idObj) || (e.sxem != 0 && e.sxem != doc->m_nSxem)) continue;
    if (e.nNode1 == n && e.codDisp1 == k) sides.push_back({e.nNode2, e.codDisp2, e.idObj});
    else if (e.nNode2 == n && e.codDisp2 == k) sides.push_back({e.nNode1, e.codDisp1, e.idObj});
  }
  if (sides.size() != 2) {
    AfxMessageBox("Изъятие возможно только для узлов степени 2", MB_OK);
    return;
  }
  auto* la = dynamic_cast<CDrawPoly*>(doc->FindObjectById(sides[0].id));
  auto* lb = dynamic_cast<CDrawPoly*>(doc->FindObjectById(sides[1].id));
  CDrawPrimitiv* sa = doc->FindStructSymbol(sides[0].code, sides[0].number);
  CDrawPrimitiv* sb = doc->FindStructSymbol(sides[1].code, sides[1].number);
  if (!la || !lb || !sa || !sb) {
    AfxMessageBox("Ошибка: элемент структуры не найден.", MB_OK);
    return;
  }
  // A named edge would lose its name, as the joined edge is made without one.
  if (!la->m_strName.IsEmpty() || !lb->m_strName.IsEmpty()) {
    AfxMessageBox("На одном из ребер присутствует оборудование. Невозможно продолжить.", MB_OK);
    return;
  }
  // Read before the cut takes lb away; of the two line types, this one passes to the joined edge.
  const BYTE lineType = lb->m_nCodObj;
  m_selection.assign({node, la, lb});
  CutSelectionAlone();
  CInnerEdge r = NewStructEdge(sa->m_nAux2, sa->m_nTypeInNode, sa->m_prim.nFCodNode, sb->m_nAux2,
                               sb->m_nTypeInNode, sb->m_prim.nFCodNode);
  AddStructEdge(sa, sb, r, lineType);
  doc->SetModifiedFlag();
  Invalidate(FALSE);
}

namespace {

// The structural symbol (an equipment symbol with a place in the node's structure) under a point,
// from the top of the drawing order.
CDrawPrimitiv* StructuralSymbolAt(const CTroskDoc& doc, CPoint world) {
  for (auto it = doc.m_objects.rbegin(); it != doc.m_objects.rend(); ++it)
    if (auto* p = dynamic_cast<CDrawPrimitiv*>(*it); p && p->m_nTypeInNode != 0 && p->Contains(world)) return p;
  return nullptr;
}

CPoint SymbolCentre(const CDrawPrimitiv* p) {
  // The figure's first point serves as the centre; the rectangle's centre stands in when the
  // figure has no points, so index 0 is read only when it exists.
  return p->m_prim.aPoints.empty() ? p->m_rcPos.CenterPoint() : p->m_prim.aPoints[0];
}

}  // namespace

// True means the press has been used up. In two-node mode the first press stores its symbol in the
// line and the second completes the edge record. With neither mode set nothing is touched.
bool CTrosk::StructModePress(CPoint world) {
  CTroskDoc* doc = GetDocument();
  if (!doc || (doc->m_nTwoNodeMode != 1 && doc->m_nAdjacentMode != 1)) return false;
  CDrawPrimitiv* sym = StructuralSymbolAt(*doc, world);
  if (doc->m_nTwoNodeMode == 1) {
    // Anything but a structural symbol binds nothing; the mode waits for its symbol (or Escape).
    if (!sym) return true;
    auto* line = dynamic_cast<CDrawPoly*>(doc->FindObjectById(doc->m_nBindEdgeId));
    if (doc->m_bFirstNode) {
      doc->m_bFirstNode = 0;
      if (line) {
        line->m_nFirstSymbol = sym->m_nIdObj;
        // Handles count from 1, so the first press moves the line's first point and the second
        // press moves handle m_nPoints, the last one.
        line->MoveHandleTo(1, SymbolCentre(sym));
      }
    } else {
      auto* first = line ? dynamic_cast<CDrawPrimitiv*>(doc->FindObjectById(line->m_nFirstSymbol)) : nullptr;
      // The same symbol twice, a vanished line or a vanished first symbol stores no edge, yet the
      // mode still ends below.
      if (line && first && first != sym && line->m_nPoints >= 2) {
        line->m_nSecondSymbol = sym->m_nIdObj;
        CInnerEdge record = NewStructEdge(first->m_nAux2, first->m_nTypeInNode, first->m_prim.nFCodNode, sym->m_nAux2,
                                          sym->m_nTypeInNode, sym->m_prim.nFCodNode);
        record.idObj = line->m_nIdObj;
        doc->m_innerEdges.push_back(record);
        line->m_bStruct = TRUE;
        line->m_nLineCode = record.pipe;
        line->MoveHandleTo(line->m_nPoints, SymbolCentre(sym));
      }
      doc->m_nTwoNodeMode = 0;
    }
    Select(sym, false);
    doc->SetModifiedFlag();
    Invalidate(FALSE);
    return true;
  }
  // The adjacent node: a press elsewhere, or on the chosen symbol itself, only ends the mode.
  doc->m_nAdjacentMode = 0;
  CDrawPrimitiv* source = nullptr;
  for (CDrawObj* o : doc->m_objects)
    if (auto* p = dynamic_cast<CDrawPrimitiv*>(o); p && p->m_nTypeInNode == doc->m_nAdjacentCode &&
                                                    (doc->m_nAdjacentCode == 2 ? p->m_nIdObj : p->m_nAux2) ==
                                                        doc->m_nAdjacentNumber) {
      source = p;
      break;
    }
  // A press on no symbol returns false here, though the mode has ended. Pressing the source
  // itself, or any symbol once the source is gone, returns true without a new edge.
  if (!sym || !source || sym == source) return sym != nullptr;
  CInnerEdge record = NewStructEdge(sym->m_nAux2, sym->m_nTypeInNode, sym->m_prim.nFCodNode, source->m_nAux2,
                                    source->m_nTypeInNode, source->m_prim.nFCodNode);
  CDrawPoly* pipe = doc->NewStructPoly(sym, source, record.pipe);
  record.idObj = pipe->m_nIdObj;
  doc->m_innerEdges.push_back(record);
  const CPoint from = source->GetBasePoint(), to = sym->GetBasePoint();
  pipe->AddPoint(CPoint(from.x * 100, from.y * 100), this);
  pipe->AddPoint(CPoint(to.x * 100, to.y * 100), this);
  if (CRavletApp* app = GetRavletApp()) pipe->m_nCodObj = app->m_nTypLine;
  pipe->ApplyLineType();
  doc->PushUndo(pipe);
  Select(pipe, false);
  doc->SetModifiedFlag();
  Invalidate(FALSE);
  return true;
}


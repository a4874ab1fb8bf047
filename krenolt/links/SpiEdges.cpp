// The document's list of a node's inner edges while they are laid out on the map, and the view's
// look-ups in it: the next element to lay, the widest outer one, the laid end that starts the next.
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/EditEnv.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ScrTool.h"
#include "semvolt/CurBases.h"
#include "semvolt/NetObjects.h"
#include "tolvar/SysPred.h"

// Reads the inner edges of one node into m_SpiEdges and answers questions about their layout by
// walking that list from its head. LoadSpiEdges has to run first, since the look-ups see only what
// it added. They tell elements apart by m_kind: 1 and 2 come before 0 as the next to lay, and 3
// has end points that others can join. m_structMode can narrow the look-ups to one line of a heat
// network. EndStructEdit, when finishing, flushes the changes, empties the list and sets that mode
// back to 0.
CString CSpiEdge::EndsLabel() const {
  auto end = [](BYTE disp, BYTE inner, const CString& name) {
    CString t;
    if (disp == 1 && !name.IsEmpty())
      t = name;
    else
      t.Format("%d", int(inner));
    return t;
  };
  return end(m_disp1, m_inner1, m_name1) + " - " + end(m_disp2, m_inner2, m_name2);
}

// Returns the number of edges added, 0 for a node without any, or -1 when the table can't be
// opened; by then a requested clearing has already happened. With clear false the new edges are
// appended to those already listed. A node of -1 stands for the document's m_nStructNode.
int CKrenoltDoc::LoadSpiEdges(long node, bool clear) {
  if (clear) ClearSpiEdges();
  if (node == -1) node = m_nStructNode;
  const int system = MapEnv().system;
  CReEdge rs(GetCurDB(4), BYTE(system));
  rs.m_strFilter.Format("NUMNODE=%ld", node);
  if (sOpen(&rs, 1) != 1) return -1;
  const bool heat = IsSystemHeat(system);
  const int outvalve = EditEnv().Outvalve;
  int taken = 0;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    // A heat network shows both lines only with Outvalve 1; with 0 the edges of the supply line.
    if (heat && outvalve != 1 && !(outvalve == 0 && rs.m_FCODEDGE == 1)) continue;
    auto* e = new CSpiEdge;
    e->m_nEdge = rs.m_NEDGE;
    e->m_nNode = rs.m_NUMNODE;
    e->m_disp1 = rs.m_CODDISP1;
    e->m_inner1 = BYTE(rs.m_NNODE1);
    e->m_disp2 = rs.m_CODDISP2;
    e->m_inner2 = BYTE(rs.m_NNODE2);
    e->m_diameter = rs.m_DIAMEDGE;
    e->m_edgeType = rs.m_TPEDGE;
    if (heat) e->m_lineCode = rs.m_FCODEDGE;
    m_SpiEdges.AddTail(e);
    ++taken;
  }
  return taken;
}

int CKrenoltView::SetStructMode(int mode) {
  const int old = m_structMode;
  m_structMode = mode;
  return old;
}

// Mode 0 lets everything through, and line code 3 passes in every mode. With mode 1, codes 1 and 3
// pass and code 2 does not.
bool CKrenoltView::IsObjInStructMode(const CSpiEdge* e) const {
  return m_structMode == 0 || e->m_lineCode == 3 || e->m_lineCode == m_structMode;
}

CSpiEdge* CKrenoltView::FindMaxSpiEdge() {
  CKrenoltDoc* doc = GetDocument();
  if (!doc) return nullptr;
  CSpiEdge* best = nullptr;
  // Starting below zero lets an edge of diameter 0 win when no wider one exists. The strict
  // comparison keeps the first of equal diameters.
  float widest = -1.0f;
  const bool outvalve = IsSystemHeat(MapEnv().system) && EditEnv().Outvalve == 1;
  for (POSITION pos = doc->m_SpiEdges.GetHeadPosition(); pos;) {
    CSpiEdge* e = doc->m_SpiEdges.GetNext(pos);
    if (!e->IsOuter(true) && !e->IsOuter(false)) continue;
    if (outvalve && !IsObjInStructMode(e)) continue;
    if (e->m_diameter > widest) widest = e->m_diameter, best = e;
  }
  return best;
}

// The first element of kind 1 or 2 ends the search; without one, the last of kind 0 is returned.
// Kinds 0, 3, 0 give the third element with anyFound true and outerFound false; kinds 0, 1, 0 give
// the second with both true. Each out pointer may be null.
CSpiEdge* CKrenoltView::FindFirstSpiEdge(CSpiEdge** result, bool* anyFound, bool* outerFound) {
  CSpiEdge* found = nullptr;
  bool any = false, outer = false;
  if (CKrenoltDoc* doc = GetDocument()) {
    for (POSITION pos = doc->m_SpiEdges.GetHeadPosition(); pos;) {
      CSpiEdge* e = doc->m_SpiEdges.GetNext(pos);
      if (!IsObjInStructMode(e)) continue;
      if (e->m_kind == 1 || e->m_kind == 2) {
        found = e;
        outer = true;
        break;
      }
      if (e->m_kind == 0) found = e, any = true;
    }
  }
  if (result) *result = found;
  if (anyFound) *anyFound = any;
  if (outerFound) *outerFound = outer;
  return found;
}

bool CKrenoltView::FindSpiEdgeEnd(CSpiEdge* e, POINT* out) {
  CKrenoltDoc* doc = GetDocument();
  if (!e || !doc || (e->m_kind != 1 && e->m_kind != 2)) return false;
  // Kind 1 looks for a laid element meeting its end 2, kind 2 for one meeting its end 1.
  const WORD key = e->EndKey(e->m_kind != 1);
  for (POSITION pos = doc->m_SpiEdges.GetHeadPosition(); pos;) {
    CSpiEdge* o = doc->m_SpiEdges.GetNext(pos);
    if (o->m_kind != 3 || !IsObjInStructMode(o)) continue;
    // An element may meet the key with both ends; end 2 is then the one used. When nothing
    // matches, the caller's point stays as it was.
    const bool at1 = o->EndKey(true) == key, at2 = o->EndKey(false) == key;
    if (!at1 && !at2) continue;
    *out = at2 ? o->m_pt2 : o->m_pt1;
    return true;
  }
  return false;
}

CSpiEdge* CKrenoltView::FindSpiEdge(long edge) {
  CKrenoltDoc* doc = GetDocument();
  if (!doc) return nullptr;
  for (POSITION pos = doc->m_SpiEdges.GetHeadPosition(); pos;) {
    CSpiEdge* e = doc->m_SpiEdges.GetNext(pos);
    if (e->m_nEdge == edge && IsObjInStructMode(e)) return e;
  }
  return nullptr;
}

void CKrenoltView::EndStructEdit(bool finish) {
  m_structEditCount = 0;
  if (finish) {
    CKrenoltDoc* doc = GetDocument();
    // The node number is taken before the list is cleared and the edit mode restored, as the
    // redraw below still needs it. Without finish only the counter and the tool hints are reset,
    // and the list and mode stay for further editing.
    const long node = doc ? doc->m_nStructNode : 0;
    if (doc) {
      doc->FlushGraphChanges();
      doc->ClearSpiEdges();
    }
    RestorePrevEditMode();
    m_structMode = 0;
    if (doc && MapEnv().newStructElements && node > 0) doc->UpdateEdgeObjs(this, int(node));
    else InvalidateView(TRUE);
  }
  ClearToolHints(this);
}

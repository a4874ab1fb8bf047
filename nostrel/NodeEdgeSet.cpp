// The inner edges of a structured node and the numbers the structure reader keeps for it.
#include "nostrel/NodeEdgeSet.h"

#include "nostrel/NetRecordsets.h"

#include "tolvar/SysPred.h"

// Sorts edges into kinds by whateq and keeps counters and highest end numbers for them. The
// VOSPEDGE methods derive graph flag, object number and shortness from the kind, the line and the
// stored values. CNodeEdgeSet owns the edges passed to AddEdge and deletes them in Clear, which
// the destructor calls too. TakeEdgeRow feeds a database row to NoteEnds, which updates the
// numbers but stores no edge.
bool VOSPEDGE::IsPipe() const { return IsEdgeEdge(whateq); }
bool VOSPEDGE::IsPump() const { return IsEdgePump(whateq); }
bool VOSPEDGE::IsRegul() const { return IsEdgeRegul(whateq); }
bool VOSPEDGE::IsConsum() const { return IsEdgeConsum(whateq); }

bool VOSPEDGE::IsShortPipe(int system) const {
  if (res != 0) return false;
  if (IsSystemHeat(system) && line == 3) return false;
  return IsPipe();
}

BYTE VOSPEDGE::GetFlagB(int system) const {
  // A regulator without a value stands in the graph as a plain pipe of its line.
  if (IsPipe() || (IsRegul() && (regValue == 0 || regValue == -1))) {
    if (IsSystemHeat(system)) return line == 2 ? 6 : line == 3 ? 7 : 5;
    return 5;
  }
  if (IsPump() || IsRegul()) return edgeKind;
  if (IsConsum()) return 3;
  return 5;
}

long VOSPEDGE::GetObjNum() const {
  if (IsPipe() || IsRegul() || IsConsum()) return number;
  if (IsPump()) return pump;
  return -1;
}

CNodeEdgeSet::CNodeEdgeSet() : m_points(10), m_edges(10) { Clear(); }

CNodeEdgeSet::~CNodeEdgeSet() { Clear(); }

void CNodeEdgeSet::Clear() {
  m_nMaxConn1 = m_nMaxConn2 = m_nMaxInner1 = m_nMaxInner2 = m_nTotal1 = m_nTotal2 = 0;
  for (int i = 0; i < 3; ++i) m_nShort[i] = m_nCounted[i] = 0;
  m_nPumps = m_nRegulators = 0;
  m_points.RemoveAll();
  for (POSITION pos = m_edges.GetHeadPosition(); pos;) delete m_edges.GetNext(pos);
  m_edges.RemoveAll();
}

bool CNodeEdgeSet::HasCounted() const {
  return m_nCounted[0] >= 1 || m_nCounted[1] >= 1 || m_nCounted[2] >= 1 || m_nPumps >= 1 || m_nRegulators >= 1;
}

void CNodeEdgeSet::NoteEnds(int system, bool counted, bool shortEdge, BYTE kind1, long end1, BYTE kind2, long end2,
                            BYTE line) {
  bool heat = IsSystemHeat(system);
  // The index of the line an edge counts on and the line an end belongs to.
  int edgeLine = !heat || line == 1 ? 0 : line == 2 ? 1 : 2;
  auto raise = [&](BYTE kind, long end) {
    int endLine = edgeLine < 2 ? edgeLine : (end % 2 != 0 ? 0 : 1);
    long& conn = endLine == 0 ? m_nMaxConn1 : m_nMaxConn2;
    long& inner = endLine == 0 ? m_nMaxInner1 : m_nMaxInner2;
    if (kind == 1 && end > conn) conn = end;
    if (kind == 2 && end > inner) inner = end;
  };
  // Without this return an unknown heat line would be counted under index 2, the fallback of
  // edgeLine above.
  if (heat && line != 1 && line != 2 && line != 3) return;
  raise(kind1, end1);
  raise(kind2, end2);
  if (shortEdge) ++m_nShort[edgeLine];
  if (counted) ++m_nCounted[edgeLine];
}

void CNodeEdgeSet::TakeEdgeRow(int system, bool counted, bool shortEdge, CEdgeSTr* row) {
  if (!row) return;
  NoteEnds(system, counted, shortEdge, row->m_CODDISP1, row->m_NNODE1, row->m_CODDISP2, row->m_NNODE2,
           row->m_FCODEDGE);
}

// Ownership passes to the set: the edge must come from new and must not be deleted by the caller.
// A null pointer is ignored.
void CNodeEdgeSet::AddEdge(VOSPEDGE* edge) {
  if (edge) m_edges.AddTail(edge);
}

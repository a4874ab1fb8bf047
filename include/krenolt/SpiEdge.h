// The inner edges of a node laid out on the map one after another: the document keeps one element
// per edge of the node whose structure is being laid out, with what is known of its two ends.
#pragma once

#include "core/CList.h"
#include "core/CString.h"
#include "core/wintypes.h"

struct CSpiEdge {
  long m_nEdge = 0;     // NEDGE
  long m_nNode = 0;     // NUMNODE: the node whose structure it is
  BYTE m_disp1 = 0;     // CODDISP1: 1 when end 1 is an outer connection of the node
  BYTE m_inner1 = 0;    // NNODE1 (the outer-node number NODEXT for an outer end)
  BYTE m_disp2 = 0;     // CODDISP2
  BYTE m_inner2 = 0;    // NNODE2
  float m_diameter = 0;  // DIAMEDGE
  BYTE m_edgeType = 0;  // TPEDGE
  // 0 without a valve, else the valve code of the node's type (the edge object's sub-code).
  BYTE m_valveCode = 0;
  BYTE m_valveState = 0;  // 0 closed, 1 open, 2 partly open
  long m_stateColor = 0;  // the colour of the valve state
  long m_branch1 = 0, m_branch2 = 0;  // the branch at an outer end, 0 when none
  BYTE m_paral1 = 0, m_paral2 = 0;    // NPARAL of those branches
  CString m_name1, m_name2;           // "neighbour name NPARAL"
  long m_neighbour1 = 0, m_neighbour2 = 0;
  // 1 when the end's branch starts at the node (its first point is at the node), 0 when it ends there.
  int m_dir1 = 0, m_dir2 = 0;
  POINT m_pt1{0, 0}, m_pt2{0, 0};  // map positions of the ends (thousandths), (0, 0) while unknown
  // Lay-out state: 0 waiting; 1 next, drawn from end 2; 2 next, drawn from end 1; 3 laid.
  BYTE m_kind = 0;
  BYTE m_stateFlag = 0;  // how often the element started a search for the next one (0 to 2)
  BYTE m_order = 0;      // the order in which it was laid, 0 while not laid
  BYTE m_lineCode = 0;   // FCODEDGE in heat networks: 1 or 2 one line, 3 both

  BYTE GetKind() const { return m_kind; }
  BYTE SetKind(BYTE k) {
    BYTE old = m_kind;
    m_kind = k;
    return old;
  }
  BYTE GetStateFlag() const { return m_stateFlag; }
  BYTE SetStateFlag(BYTE s) {
    BYTE old = m_stateFlag;
    m_stateFlag = s;
    return old;
  }
  void GetEndPoint(POINT* out, bool first) const { *out = first ? m_pt1 : m_pt2; }
  void SetEndPoint(POINT* previous, bool first, long x, long y) {
    POINT& p = first ? m_pt1 : m_pt2;
    if (previous) *previous = p;
    p = POINT{LONG(x), LONG(y)};
  }
  // The key of an end: its disposition and inner node; elements that meet at an end share it.
  WORD EndKey(bool first) const { return first ? WORD(m_disp1 << 8 | m_inner1) : WORD(m_disp2 << 8 | m_inner2); }
  bool IsOuter(bool first) const { return (first ? m_disp1 : m_disp2) == 1; }
  // The branch whose end gives the position of an end (0 for none) and whether that is its first point.
  long LineRef(bool first, bool* atFirstPoint) const {
    *atFirstPoint = (first ? m_dir1 : m_dir2) == 1;
    return first ? m_branch1 : m_branch2;
  }
  // The two ends as the user knows them: an outer end by the name of its branch's neighbour, an
  // inner point by its number ("3 - Камера 5 1", "2 - 4").
  CString EndsLabel() const;
};

// The document's elements; it owns them.
class CSpiEdgeList : public CTypedPtrList<CPtrList, CSpiEdge*> {
 public:
  ~CSpiEdgeList() { Clear(); }
  void Clear() {
    while (!IsEmpty()) delete RemoveHead();
  }
};

// The inner edges of one structured node while it becomes calculation edges: the records, the
// highest point numbers per line and the counters of short and counted edges.
#pragma once

#include "core/CList.h"
#include "core/CMap.h"
#include "core/CString.h"
#include "core/wintypes.h"

class CEdgeSTr;

// One inner edge of a node (a pipe, valve, pump half, regulator or consumer connection).
struct ULM_EXPORT VOSPEDGE {
  long number = 0;       // NEDGE; for pumps and regulators the object's number
  CString name;          // the valve's or object's name
  BYTE kind1 = 0;        // end 1: 1 connection point, 2 inner point
  BYTE kind2 = 0;        // end 2: the same
  long end1 = -1;        // NODEXT or inner point; -1 still to be numbered
  long end2 = -1;
  double res = 0;        // resistance by regime
  float opening = 1;     // valve opening by regime; 1 for pumps and regulators
  BYTE whateq = 0;       // 0/1 pipe, 10 pump, 41 regulator, 132 consumer
  BYTE line = 1;         // heat: 1 supply, 2 return, 3 joining both; otherwise 1
  float diameter = 0;    // heat: DIAMEDGE
  long pump = -1;        // pumps: the pump's number; regulators -1
  BYTE edgeKind = 0;     // pumps 10/11 (first and second half), regulators 13
  double degr = 2;       // exponent of the flow law
  float regValue = 0;    // regulators: the set value; 0 or -1 mean none
  BYTE regCode = 0;      // regulators: code from the regulator row
  long flag = 1;         // pipes: nomaybeloc of the valve; pumps and regulators 1

  bool IsEnd1Connection() const { return kind1 == 1; }
  bool IsEnd2Connection() const { return kind2 == 1; }
  bool IsPipe() const;
  bool IsPump() const;
  bool IsRegul() const;
  bool IsConsum() const;
  // A zero-resistance pipe, whose ends the forming merges into one point (never a heat line-3 edge).
  bool IsShortPipe(int system) const;
  // The FLAGB of the calculation edge written for the record.
  BYTE GetFlagB(int system) const;
  // The number of the object the edge stands for; -1 for none.
  long GetObjNum() const;
};

class ULM_EXPORT CNodeEdgeSet {
 public:
  CNodeEdgeSet();
  ~CNodeEdgeSet();
  CNodeEdgeSet(const CNodeEdgeSet&) = delete;
  CNodeEdgeSet& operator=(const CNodeEdgeSet&) = delete;

  // Zeroes every number and counter, empties the point map, deletes every record.
  void Clear();
  // True when a counted edge, a pump or a regulator has been noted.
  bool HasCounted() const;
  // Raises the highest numbers of the lines with the two ends and counts the edge.
  void NoteEnds(int system, bool counted, bool shortEdge, BYTE kind1, long end1, BYTE kind2, long end2, BYTE line);
  // NoteEnds with the ends and the line of the inner-edge row the recordset stands on.
  void TakeEdgeRow(int system, bool counted, bool shortEdge, CEdgeSTr* row);
  // Takes over the record; it lives until the next Clear.
  void AddEdge(VOSPEDGE* edge);

  long m_nMaxConn1 = 0, m_nMaxConn2 = 0;    // highest connection point, lines 1 and 2
  long m_nMaxInner1 = 0, m_nMaxInner2 = 0;  // highest inner point, lines 1 and 2
  long m_nTotal1 = 0, m_nTotal2 = 0;        // inner plus connection highest, set by the reader
  CMap<long, long, int, int> m_points;      // point numbering of the structure reader
  long m_nShort[3] = {0, 0, 0};             // short edges by line 1, 2, 3
  long m_nCounted[3] = {0, 0, 0};           // counted edges by line 1, 2, 3
  long m_nPumps = 0, m_nRegulators = 0;
  CList<VOSPEDGE*, VOSPEDGE*> m_edges;
};

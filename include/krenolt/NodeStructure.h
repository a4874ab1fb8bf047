// The inner structure of a node on the map: the elements (inner edges) that the lay-out of a
// node's structure places on the map one by one, the commands that open the structure editor,
// show an inner edge, delete a structure and start the lay-out, and the operations the line tool
// uses while it lays the elements out.
#pragma once

#include <vector>

#include "core/CString.h"
#include "core/Geometry.h"
#include "core/wintypes.h"
#include "pelkad/Pelkad.h"  // the procedures of the node-structure library

class CKrenoltDoc;
class CKrenoltView;

// One inner edge of the node whose structure is being laid out.
struct ULM_EXPORT CSpiEdge {
  long m_NEDGE = 0;
  long m_NUMNODE = 0;
  BYTE m_CODDISP[2] = {0, 0};  // 1: the end is an outer connection of the node
  BYTE m_NNODE[2] = {0, 0};    // inner node (the outer-node number when the end is outer)
  float m_DIAMEDGE = 0;
  BYTE m_TPEDGE = 0;
  BYTE m_valveCode = 0;   // 0 without a valve, else 0..3 (the node type's valve flag, +2 by screen type)
  BYTE m_valveState = 0;  // 0 closed, 1 open, 2 partly open
  long m_stateColor = 0;
  long m_branch[2] = {0, 0};
  BYTE m_paral[2] = {0, 0};
  CString m_name[2];
  long m_neighbour[2] = {0, 0};
  int m_direction[2] = {0, 0};  // 1: the end's branch starts at the structure's node
  POINT m_point[2] = {{0, 0}, {0, 0}};
  BYTE m_kind = 0;  // 0 waiting, 1 next from end 1, 2 next from end 2, 3 laid
  BYTE m_stateFlag = 0;
  BYTE m_order = 0;
  BYTE m_FCODEDGE = 0;  // 1 or 2 one line of a heat network, 3 both

  bool IsOuter(int end) const { return m_CODDISP[end] == 1; }
  void GetEndPoint(POINT* out, bool first) const { *out = m_point[first ? 0 : 1]; }
  // Sets the point of an end; the previous one into `previous` when given.
  void SetEndPoint(POINT* previous, bool first, long x, long y);
  BYTE GetKind() const { return m_kind; }
  BYTE SetKind(BYTE kind);
  BYTE GetStateFlag() const { return m_stateFlag; }
  BYTE SetStateFlag(BYTE flag);
  // The two ends as the user knows them: an outer end by the name of its branch's neighbour, an
  // inner point by its number ("3 - Камера 5 1", "2 - 4").
  CString EndsLabel() const;
};

// What a document keeps of the structure of the selected node.
struct ULM_EXPORT NODESTRUCTDOC {
  std::vector<CSpiEdge*> edges;  // owned
  long node = 0;                 // the structure's node
  long flagsNode = -1;           // the node the three flags were computed for
  bool outerRead = false;        // its outer-node rows were read
  bool outerComplete = false;    // each of its connections has an outer-node row
  bool hasEdges = false;         // it has inner edges
  ~NODESTRUCTDOC();
};

// The structure state of a document and of a view (made on first use, forgotten with them).
ULM_EXPORT NODESTRUCTDOC& NodeStructure(CKrenoltDoc* doc);
ULM_EXPORT void FreeNodeStructure(CKrenoltDoc* doc);
ULM_EXPORT void FreeNodeStructureView(CKrenoltView* view);

// Loads the elements of a node (-1: the document's structure node) after clearing the list when
// asked; the number added, -1 when the edge table cannot be read.
ULM_EXPORT int LoadSpiEdges(CKrenoltDoc* doc, long node, bool clear);
ULM_EXPORT void ClearSpiEdges(CKrenoltDoc* doc);
// Computes the document's three flags for a node (and loads its elements) unless they were
// computed for it already.
ULM_EXPORT void ReadNodeStructureFlags(CKrenoltDoc* doc, long node, BYTE indnode);
// Makes every document compute its flags afresh: a structure was made, changed or removed.
ULM_EXPORT void ForgetNodeStructureFlags();

// The structure display mode of a view (0 all lines, 1 or 2 one line of a heat network) and the
// count of the lay-out's steps.
ULM_EXPORT int GetStructMode(CKrenoltView* view);
ULM_EXPORT void SetStructMode(CKrenoltView* view, int mode);
ULM_EXPORT int GetStructEditCount(CKrenoltView* view);
ULM_EXPORT void IncStructEditCount(CKrenoltView* view);
ULM_EXPORT bool IsObjInStructMode(CKrenoltView* view, const CSpiEdge* e);

ULM_EXPORT CSpiEdge* FindMaxSpiEdge(CKrenoltView* view);
ULM_EXPORT void FindFirstSpiEdge(CKrenoltView* view, CSpiEdge** result, bool* anyFound, bool* outerFound);
ULM_EXPORT bool FindSpiEdgeEnd(CKrenoltView* view, CSpiEdge* e, POINT* out);
ULM_EXPORT CSpiEdge* FindSpiEdge(CKrenoltView* view, long nedge);
// The handles of edge objects are never held fixed.
ULM_EXPORT bool IsSpiEdgeFixed(long nedge, int handle);

// Ends the lay-out: with finish the changes are written and the list goes.
ULM_EXPORT void EndStructEdit(CKrenoltView* view, bool finish);
// Writes a node's structure to the map through the node-structure library: -1 when the library is
// not bound or refused, 2 as the library says, else 1 (the node's edge objects read again unless
// quiet).
ULM_EXPORT int WriteNodeStructure(CKrenoltView* view, long node, bool quiet);
// The lay-out command: the elements of the selected node prepared for the line tool; false when it
// stopped.
ULM_EXPORT bool EditStructure(CKrenoltView* view);
// Removes the selected edge objects from the map (asked first when `ask`); with keep false their
// earlier entries in the change list go too.
ULM_EXPORT void RemoveSelEdgeObjects(CKrenoltView* view, bool ask, bool keep);

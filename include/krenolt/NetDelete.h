// Deletion of network objects with everything that depends on them, through the cascade deleter
// of the meta relations, and the deletion of a branch from the map.
#pragma once

#include <functional>

#include <vector>

#include "core/CArray.h"
#include "core/CString.h"
#include "krenolt/EditSql.h"

class CKrenoltView;

// The transaction of one edit that deletes network objects, on the network, graphics and archive
// bases: the network base begun (a caller's transaction stands), the graphics base and the
// archive's break records joined into its connection where the driver can (EditTransaction), each
// begun on its own connection otherwise; rolled back unless committed. EditBase gives the
// connection each base's tables run on meanwhile.
class ULM_EXPORT NetEditTransaction {
 public:
  // False, with message 24231 and the code of the base (netCode for the network base, 10 for the
  // graphics base, 15 for the archive), when a base cannot begin.
  bool Begin(int netCode = 2);
  bool Commit() { return m_edit.Commit(); }
  // What follows the commit of the deletion's rows (its objects leaving the map): EditTransaction::AfterCommit.
  void AfterCommit(std::function<void()> then) { m_edit.AfterCommit(std::move(then)); }

 private:
  EditTransaction m_edit;
};

// Kinds: 1 branch, 2 node, 3 contour, 4 node connection (branch and line), 5 branch break,
// 6 node break. The key values in the order of the kind's key columns. The deletion, with the
// archive's break records let go of a deleted branch or node, runs in one transaction on the
// network, graphics and archive bases (or in the caller's); true when the rows were deleted, and
// then the deleted objects leave the view's map.
ULM_EXPORT bool DeleteNetObjects(int kind, const CArray<CString, CString>& keys, CKrenoltView* view);
ULM_EXPORT bool DeleteNetObject(int kind, long number, CKrenoltView* view);
// Asks, then deletes a branch; after the deletion the structures of its end nodes and its
// calculation edges go, and the calculation data of the end nodes is updated.
ULM_EXPORT bool DeleteBranch(CKrenoltView* view, long nbranch);
// The numbers of a node's inner edges (none when the base has no edges); false when they cannot be
// read.
ULM_EXPORT bool NodeEdges(long node, std::vector<long>& edges);
// Removes the inner structure of a node through the node-structure library: 0, -1 when the
// library is not bound or the node's edges cannot be read, else the library's code (shown).
ULM_EXPORT int DeleteNodeStructure(CKrenoltView* view, long node, bool recalc);
// Takes the map objects of inner edges whose rows the node-structure library removed off the view's
// map (and out of the selection); the screen rows went with the library's deletion.
ULM_EXPORT void RemoveEdgeObjects(CKrenoltView* view, const std::vector<long>& edges);

// The elements of a node's inner structure that the lay-out places on the map, kept per document,
// and the view's look-ups in them while the line tool lays them out.
#include "krenolt/NodeStructure.h"

#include <map>
#include <memory>

#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/ScrTool.h"
#include "krenolt/Settings.h"
#include "semvolt/CurBases.h"
#include "semvolt/NetObjects.h"

namespace {

const FASQALL& Settings() { return LinkSettings(); }

std::map<const CKrenoltDoc*, std::unique_ptr<NODESTRUCTDOC>>& DocStates() {
  static std::map<const CKrenoltDoc*, std::unique_ptr<NODESTRUCTDOC>> states;
  return states;
}

struct ViewState {
  int structMode = 0;
  int editCount = 0;
};
std::map<const CKrenoltView*, ViewState>& ViewStates() {
  static std::map<const CKrenoltView*, ViewState> states;
  return states;
}

}  // namespace

void CSpiEdge::SetEndPoint(POINT* previous, bool first, long x, long y) {
  POINT& p = m_point[first ? 0 : 1];
  if (previous) *previous = p;
  p.x = x;
  p.y = y;
}

BYTE CSpiEdge::SetKind(BYTE kind) {
  const BYTE old = m_kind;
  m_kind = kind;
  return old;
}

BYTE CSpiEdge::SetStateFlag(BYTE flag) {
  const BYTE old = m_stateFlag;
  m_stateFlag = flag;
  return old;
}

NODESTRUCTDOC::~NODESTRUCTDOC() {
  for (CSpiEdge* e : edges) delete e;
}

NODESTRUCTDOC& NodeStructure(CKrenoltDoc* doc) {
  auto& p = DocStates()[doc];
  if (!p) p = std::make_unique<NODESTRUCTDOC>();
  return *p;
}

void FreeNodeStructure(CKrenoltDoc* doc) { DocStates().erase(doc); }
void FreeNodeStructureView(CKrenoltView* view) { ViewStates().erase(view); }

void ClearSpiEdges(CKrenoltDoc* doc) {
  NODESTRUCTDOC& s = NodeStructure(doc);
  for (CSpiEdge* e : s.edges) delete e;
  s.edges.clear();
}

int LoadSpiEdges(CKrenoltDoc* doc, long node, bool clear) {
  NODESTRUCTDOC& s = NodeStructure(doc);
  if (clear) ClearSpiEdges(doc);
  if (node == -1) node = s.node;
  const FASQALL& set = Settings();
  const bool heat = set.IsHeatSystem();
  CReEdge rs(GetCurDB(CBS_NET), BYTE(set.SYSTEM));
  rs.m_strFilter.Format("NUMNODE=%ld", node);
  if (sOpen(&rs, 1) != 1) return -1;
  int count = 0;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    // A heat network shows both lines' edges only with Outvalve 1; with 0 those of the first line.
    if (heat && !(set.Outvalve == 1) && !(set.Outvalve == 0 && rs.m_FCODEDGE == 1)) continue;
    auto* e = new CSpiEdge;
    e->m_NEDGE = rs.m_NEDGE;
    e->m_NUMNODE = rs.m_NUMNODE;
    e->m_CODDISP[0] = rs.m_CODDISP1;
    e->m_NNODE[0] = BYTE(rs.m_NNODE1);
    e->m_CODDISP[1] = rs.m_CODDISP2;
    e->m_NNODE[1] = BYTE(rs.m_NNODE2);
    e->m_DIAMEDGE = rs.m_DIAMEDGE;
    e->m_TPEDGE = rs.m_TPEDGE;
    if (heat) e->m_FCODEDGE = rs.m_FCODEDGE;
    s.edges.push_back(e);
    ++count;
  }
  return count;
}

int GetStructMode(CKrenoltView* view) { return ViewStates()[view].structMode; }
void SetStructMode(CKrenoltView* view, int mode) { ViewStates()[view].structMode = mode; }
int GetStructEditCount(CKrenoltView* view) { return ViewStates()[view].editCount; }
void IncStructEditCount(CKrenoltView* view) { ++ViewStates()[view].editCount; }

bool IsObjInStructMode(CKrenoltView* view, const CSpiEdge* e) {
  const int mode = GetStructMode(view);
  return mode == 0 || e->m_FCODEDGE == 3 || e->m_FCODEDGE == mode;
}

CSpiEdge* FindMaxSpiEdge(CKrenoltView* view) {
  CSpiEdge* best = nullptr;
  double diam = -1.0;
  const bool shownOnly = Settings().IsHeatOutvalve();
  for (CSpiEdge* e : NodeStructure(view->GetDocument()).edges) {
    if (!e->IsOuter(0) && !e->IsOuter(1)) continue;
    if (shownOnly && !IsObjInStructMode(view, e)) continue;
    if (e->m_DIAMEDGE > diam) diam = e->m_DIAMEDGE, best = e;
  }
  return best;
}

void FindFirstSpiEdge(CKrenoltView* view, CSpiEdge** result, bool* anyFound, bool* outerFound) {
  *result = nullptr;
  if (anyFound) *anyFound = false;
  if (outerFound) *outerFound = false;
  for (CSpiEdge* e : NodeStructure(view->GetDocument()).edges) {
    if (!IsObjInStructMode(view, e)) continue;
    if (e->m_kind == 1 || e->m_kind == 2) {
      *result = e;
      if (outerFound) *outerFound = true;
      return;
    }
    if (e->m_kind == 0) {
      *result = e;
      if (anyFound) *anyFound = true;
    }
  }
}

bool FindSpiEdgeEnd(CKrenoltView* view, CSpiEdge* e, POINT* out) {
  if (e->m_kind != 1 && e->m_kind != 2) return false;
  const int end = e->m_kind == 1 ? 1 : 0;
  for (CSpiEdge* other : NodeStructure(view->GetDocument()).edges) {
    if (other->m_kind != 3 || !IsObjInStructMode(view, other)) continue;
    for (int k = 1; k >= 0; --k)
      if (other->m_CODDISP[k] == e->m_CODDISP[end] && other->m_NNODE[k] == e->m_NNODE[end]) {
        *out = other->m_point[k];
        return true;
      }
  }
  return false;
}

CSpiEdge* FindSpiEdge(CKrenoltView* view, long nedge) {
  for (CSpiEdge* e : NodeStructure(view->GetDocument()).edges)
    if (e->m_NEDGE == nedge && IsObjInStructMode(view, e)) return e;
  return nullptr;
}

bool IsSpiEdgeFixed(long, int) { return false; }

void EndStructEdit(CKrenoltView* view, bool finish) {
  ViewStates()[view].editCount = 0;
  if (finish) {
    CKrenoltDoc* doc = view->GetDocument();
    doc->FlushGraphChanges();
    ClearSpiEdges(doc);
    view->RestorePrevEditMode();
    SetStructMode(view, 0);
    if (Settings().NewStructElements)
      doc->UpdateEdgeObjs(view, int(NodeStructure(doc).node));
    else
      view->InvalidateView(TRUE);
  }
  ClearToolHints(view);
}

// Equipment states after a change of the calculation regime, and the edges of one node read again
// after its inner structure changed.
#include <algorithm>
#include <memory>
#include <vector>

#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "nostrel/Compar.h"
#include "semvolt/CurBases.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"
#include "ui/CWinApp.h"

// Brings loaded objects back in line with the database without reloading a whole region. One path
// compares each region's stored regime with the one in its parameters and, where they differ, runs
// a state query limited to a square filter and passes the edges it finds to ApplyEqState. The
// other path drops one node's edges from the object list and reads them in again. Both return a
// count, or -1 when their query fails to open.
void ApplyEqState(int system, bool withPoint, CScrObj* obj, CSelState* rs, int& count, int& coloured);

// Returns the rows read, including rows whose edge FindScrObj does not find, so it is no count of
// changed edges. A throw midway gives -1, but edges already handled keep their new state.
int CKrenoltDoc::ApplyRegionStates(int region, CDatabNet* db, int system, int regime, const CString& squares) {
  const MAPENV& env = MapEnv();
  CSelState state(env.newStructElements, db, system, regime);
  AddAND(state.m_strFilter, squares);
  if (!env.newStructElements) AddAND(state.m_strFilter, "[PERCOPN]<>[FROLLV]");
  bool open = false;
  try {
    open = sOpen(&state, 1) == 1;
  } catch (...) {
    open = false;
  }
  if (!open) return -1;
  int rows = 0, count = 0, coloured = 0;
  try {
    for (; !state.IsEOF(); state.MoveNext()) {
      ++rows;
      if (CScrObj* edge = FindScrObj(region, VID_EDGE, int(state.m_NEDGE)))
        ApplyEqState(env.system, false, edge, &state, count, coloured);
    }
  } catch (...) {
    return -1;
  }
  return rows;
}

int CKrenoltDoc::RefreshRegimeStates() {
  RECT widened;
  GetSquareRect(&widened);
  // One unit more on each side: (3,4,7,8) becomes (2,3,8,9).
  --widened.left, --widened.top, ++widened.right, ++widened.bottom;
  const CString squares = GetSQFilter(&widened, false, false);
  int rows = 0;
  for (POSITION pos = GetFirstRegPos(); pos;) {
    REGION2* r = nullptr;
    GetNextReg(pos, r);
    int cn = -1, stored = 0;
    if (!r || !IsRegFasqBase(r->NUMREG) || !GetCnNum(r->NUMREG, cn) || !IsSystemHeat(r->SYSTEM)) continue;
    CDatabNet* db = nullptr;
    bool opened = false;
    if (!GetDB(r->NUMREG, true, r->NUMREG != GetCurBaseNum(), db, opened) || !db) continue;
    COMPAR compar;
    const bool haveCompar = GetCompar(db, r->SYSTEM, compar);
    int n = 0;
    // The regions here are heat networks: their regime is the parameters' heat regime.
    const int regime = compar.HREGIME;
    // A region with no stored regime is skipped. With 1 stored and 2 read, the map takes 2 and the
    // states are applied once; the next call finds them equal.
    if (haveCompar && m_RegRegime.Lookup(r->NUMREG, stored) && stored != regime) {
      m_RegRegime[r->NUMREG] = regime;
      n = ApplyRegionStates(r->NUMREG, db, r->SYSTEM, regime, squares);
    }
    // Closed before the error return below, so a failed region does not leave its database open.
    if (opened) db->Close();
    if (n < 0) return -1;
    rows += n;
  }
  return rows;
}

int CKrenoltDoc::RereadNodeEdges(CKrenoltView* view, int node) {
  const int base = GetCurBaseNum();
  CScrObj* nodeObj = FindScrObj(base, VID_NODE, node);
  if (!nodeObj) return -1;
  CDatabNet* db = nullptr;
  bool opened = false;
  if (!GetDB(base, false, true, db, opened) || !db) return -1;
  // Closes the database on every return below, but only if GetDB opened it here.
  struct Closer {
    CDatabNet* db;
    bool opened;
    ~Closer() {
      if (opened) db->Close();
    }
  } closer{db, opened};
  CString numbers;
  std::vector<int> edges;
  {
    // The inner block ends the query's life before Closer can close the database under it.
    CReEdge e(db);
    e.m_strFilter.Format("NUMNODE=%d", node);
    bool open = false;
    try {
      open = sOpen(&e, 1) == 1;
    } catch (...) {
      open = false;
    }
    if (!open) return -1;
    for (; !e.IsEOF(); e.MoveNext()) {
      edges.push_back(int(e.m_NEDGE));
      CString n;
      n.Format("%ld", e.m_NEDGE);
      AddAND(numbers, n, ",");
    }
  }
  // Without edges the In() list below would be empty.
  if (edges.empty()) return 0;
  // The selection holds pointers to objects, so it is emptied before the edges are removed.
  if (view && !view->m_listSel.IsEmpty() && view->m_listSel.GetHead()->m_VIDOBJ == VID_EDGE) view->m_listSel.RemoveAll();
  for (POSITION pos = m_ObjList.GetHeadPosition(); pos;) {
    // GetNext moves pos on first, so removing the element at here does not break the walk.
    POSITION here = pos;
    CScrObj* o = m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_EDGE || o->m_NREG != base) continue;
    if (std::find(edges.begin(), edges.end(), o->m_NUM) == edges.end()) continue;
    // Out of every list that points at it too (a node's selected edges, what an edit gathered).
    RemoveLiveObject(o, here);
  }
  // The screen query joins no network tables here (states come from their own query), so the
  // edges are chosen by number alone.
  int n = ReadRegionObjs(base, "scr.VIDOBJ=4 AND scr.NUM In(" + numbers + ")", false, true);
  LogChange(nodeObj, true, 1, true);
  if (view) {
    view->InvalidateObj(nodeObj, TRUE, TRUE);
    // A second walk is needed because the reread edges are new objects.
    for (POSITION pos = m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == VID_EDGE && o->m_NREG == base &&
          std::find(edges.begin(), edges.end(), o->m_NUM) != edges.end())
        view->InvalidateObj(o, TRUE, TRUE);
    }
  }
  return n;
}

int CKrenoltDoc::UpdateEdgeObjs(CKrenoltView* view, int node) {
  CWaitCursor wait;
  return RereadNodeEdges(view, node);
}

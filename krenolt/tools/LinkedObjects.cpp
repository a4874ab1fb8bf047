// The objects that follow an edited object: gathered into the document's attached-objects list and
// saved into the change list when the object is taken for editing, so that the tools move them with
// it and re-end the branches on their nodes. Also the pick of an object for editing in the
// graphic-input personality, and the selection of the branches between selected nodes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "krenolt/EditEnv.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LineTool.h"
#include "krenolt/MapEnv.h"
#include "krenolt/NodeStructure.h"
#include "krenolt/NodeTool.h"
#include "krenolt/ScrTool.h"
#include "krenolt/WorkArea.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"

namespace {

double Dist(CPoint a, CPoint b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }

// How far (metres) from an object the objects that follow it are looked for first.
constexpr double kNear = 100.0;

// The labels of a parent of a kind (names or characteristics) that the document holds; the number
// of such labels the base has.
int AddParentTexts(CKrenoltDoc* doc, CScrObj* obj, BYTE parentKind, BYTE labelKind, bool name, int& code) {
  std::vector<SCR> texts;
  if (GetTextsByParent(parentKind, obj->m_NUM, obj->m_DLEVEL, texts, name) < 1) return 0;
  int n = 0;
  for (const SCR& s : texts)
    if (s.VIDOBJ == labelKind) {
      ++n;
      doc->AddLinkedObject(FindNearObj(doc, obj->m_NREG, labelKind, int(s.NUM), obj->m_RECT, kNear), code);
    }
  return n;
}

}  // namespace

CScrObj* FindNearObj(CKrenoltDoc* doc, int region, int kind, int num, const CRect& milli, double margin) {
  auto match = [&](CScrObj* o) { return o->m_NREG == region && o->m_VIDOBJ == kind && o->m_NUM == num; };
  if (doc->IsScrIndexOn() && doc->m_pIndexCells) {
    if (auto* extra = doc->GetIndexExtraList())
      for (CScrObj* o : *extra)
        if (match(o)) return o;
    int c0, c1, r0, r1;
    if (doc->GetIndexCellRange(milli.left / 1000.0 - margin, milli.right / 1000.0 + margin, milli.top / 1000.0 - margin,
                               milli.bottom / 1000.0 + margin, c0, c1, r0, r1) > 0)
      for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r)
          if (auto* cell = doc->GetIndexCell(c, r))
            for (CScrObj* o : *cell)
              if (match(o)) return o;
  }
  return doc->FindScrObj(region, kind, num);
}

void TakeIntoIndexExtra(CKrenoltDoc* doc, CScrObj* obj) {
  if (!obj || !doc->IsScrIndexOn() || !doc->m_pIndexCells) return;
  auto* extra = doc->GetIndexExtraList();
  if (!extra || std::find(extra->begin(), extra->end(), obj) != extra->end()) return;
  // The object is still where it was indexed: only the cells of its bounds hold it.
  if (obj->m_FLAGS & SF_BOUNDS) {
    int c0, c1, r0, r1;
    if (doc->GetIndexCellRange(obj->m_RECT.left / 1000.0, obj->m_RECT.right / 1000.0, obj->m_RECT.top / 1000.0,
                               obj->m_RECT.bottom / 1000.0, c0, c1, r0, r1) > 0)
      for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r)
          if (auto* cell = doc->GetIndexCell(c, r)) cell->erase(std::remove(cell->begin(), cell->end(), obj), cell->end());
    extra->push_back(obj);
    return;
  }
  doc->MoveToIndexExtra(obj);
}

POSITION FirstUnwrittenEntry(CKrenoltDoc* doc) {
  POSITION first = nullptr;
  for (POSITION pos = doc->m_ChangeList.GetTailPosition(); pos;) {
    POSITION here = pos;
    if (doc->m_ChangeList.GetPrev(pos)->GetMark() >= 1000) break;
    first = here;
  }
  return first;
}

void MarkChangeEntry(CKrenoltDoc* doc, const CScrObj* obj) {
  for (POSITION e = FirstUnwrittenEntry(doc); e;) {
    CScrObj* x = doc->m_ChangeList.GetNext(e);
    if (x->GetMark() < 1000 && x->GetMark() % 100 == 0 && x->m_VIDOBJ == obj->m_VIDOBJ && x->m_NUM == obj->m_NUM &&
        x->m_NREG == obj->m_NREG)
      x->SetMark(x->GetMark() + 1);
  }
}

void DropUnchangedEntries(CKrenoltDoc* doc) {
  // An operation whose first entry goes is opened by its next entry that stays.
  bool reopen = false;
  for (POSITION pos = FirstUnwrittenEntry(doc); pos;) {
    POSITION here = pos;
    CScrObj* e = doc->m_ChangeList.GetNext(pos);
    const int mark = e->GetMark();
    if (mark >= 1000) continue;
    const bool opens = (mark % 1000) / 100 == 0;
    if (mark % 100 == 0) {
      if (opens) reopen = true;
      doc->m_ChangeList.RemoveAt(here);
      delete e;
      continue;
    }
    if (reopen && !opens) e->SetMark(mark - 100);
    reopen = false;
  }
}

void CKrenoltDoc::AddLinkedObject(CScrObj* obj, int& code) {
  if (!obj) return;
  m_LinkedList.AddTail(obj);
  // Saved as unchanged: the tools mark the entry changed when they move the object, so that what
  // did not move is not written again.
  AddToChangeList(obj, code - code % 100, true);
  if ((code / 100) % 1000 == 0) code += 100;
  obj->SavePoints();
}

int CKrenoltDoc::CollectLinkedObjectsWithWait(CScrObj* obj, CKrenoltView* view, int flags) {
  return CollectLinkedObjects(obj, view, flags);
}

int CKrenoltDoc::CollectLinkedObjects(CScrObj* obj, CKrenoltView* view, int flags) {
  m_LinkedList.RemoveAll();
  GetScrLineTool()->ForgetBranchEnds();
  if (!obj) return 0;
  int code = (flags & 2) ? 101 : 1;
  const int base = obj->m_NREG;
  const long num = obj->m_NUM;
  const EDITENV& env = EditEnv();
  switch (obj->m_VIDOBJ) {
    case VID_NODE: {
      CReNode node;
      node.m_strFilter.Format("NUMNODE=%ld", num);
      int degree = 0;
      if (sOpen(&node, 1) == 1 && !node.IsEOF()) degree = node.m_INDNODE;
      CReNodeExt ext;
      ext.m_strFilter.Format("NUMNODE=%ld", num);
      ext.m_strSort = "NBRANCH";
      if (sOpen(&ext, 1) != 1) return -1;
      m_bAllBranchesDrawn = 1;
      std::vector<long> undrawn;
      int branches = 0;
      long last = -1;
      const CPoint ref = obj->GetRefPoint();
      for (; !ext.IsEOF(); ext.MoveNext()) {
        if (ext.m_NBRANCH == last) continue;
        last = ext.m_NBRANCH;
        ++branches;
        CScrObj* line = FindNearObj(this, base, VID_BRANCH, int(last), obj->m_RECT, 1.0);
        if (line && line->GetPointCount() >= 2) {
          const int n = line->GetPointCount();
          line->SetCodeHigh(Dist(ref, line->m_XY[n - 1]) <= Dist(ref, line->m_XY[0]) ? 1 : 0);
          AddLinkedObject(line, code);
          if (env.NumSqlBr) AddParentTexts(this, line, 0, 10, false, code);
        } else {
          // Every such branch is remembered (no limit), so that the far nodes below are all seen.
          undrawn.push_back(last);
          m_bAllBranchesDrawn = 0;
        }
      }
      if (MapEnv().system == 10) {
        for (ext.RequeryNet(); !ext.IsEOF(); ext.MoveNext())
          if (ext.GetIDContour() != -1) AddLinkedObject(FindNearObj(this, base, VID_CONTOUR, int(ext.GetIDContour()), obj->m_RECT, kNear), code);
      }
      m_bUndrawnToDrawn = m_bUndrawnToUndrawn = 0;
      if (!undrawn.empty()) {
        CString list;
        for (long b : undrawn) {
          CString one;
          one.Format(list.IsEmpty() ? "%ld" : ",%ld", b);
          list += one;
        }
        CReNodeExt far;
        far.m_strFilter = "NBRANCH IN(" + list + ")";
        if (sOpen(&far, 1) != 1) return -1;
        for (; !far.IsEOF() && !(m_bUndrawnToDrawn && m_bUndrawnToUndrawn); far.MoveNext()) {
          if (far.m_NUMNODE == num || IsBranchScr(far.m_NBRANCH)) continue;
          if (IsNodeScr(far.m_NUMNODE)) m_bUndrawnToDrawn = 1;
          else m_bUndrawnToUndrawn = 1;
        }
      }
      m_bDegreeComplete = degree <= branches;
      m_bNodeHasEdges = 0;
      CReEdge edges(GetCurDB(4), BYTE(MapEnv().system));
      edges.m_strFilter.Format("NUMNODE=%ld", num);
      if (sOpen(&edges, 1) != 1) return -1;
      for (; !edges.IsEOF(); edges.MoveNext()) {
        m_bNodeHasEdges = 1;
        AddLinkedObject(FindNearObj(this, base, VID_EDGE, int(edges.m_NEDGE), obj->m_RECT, kNear), code);
      }
      // The node's inner edges as elements to lay out.
      LoadSpiEdges(this, num, true);
      const int nameNum = GetNameNumByParent(3, num, obj->m_DLEVEL);
      if (nameNum >= 0) AddLinkedObject(FindNearObj(this, base, VID_NODENAME, nameNum, obj->m_RECT, kNear), code);
      if (env.NumSqlNode) AddParentTexts(this, obj, 3, 9, false, code);
      if (view && !view->m_bToolBusy) {
        const CPoint c = MilliToClient(view, ref);
        GetScrNodeTool()->MoveSelection(false, view, c.x, c.y);
      }
      break;
    }
    case VID_BRANCH: {
      m_linkedNode1 = m_linkedNode2 = -1;
      m_bNode1Undrawn = m_bNode2Undrawn = 0;
      long n1 = 0, n2 = 0;
      if (!GetBranchNodes(num, n1, n2)) return -1;
      m_linkedNode1 = n1;
      m_linkedNode2 = n2;
      m_bNode1Undrawn = !IsNodeScr(n1);
      m_bNode2Undrawn = !IsNodeScr(n2);
      if (env.NumSqlBr) AddParentTexts(this, obj, 0, 10, false, code);
      if (MapEnv().system == 10) {
        CReNodeExt ext;
        ext.m_strFilter.Format("NBRANCH=%ld", num);
        ext.m_strSort = "NUMNODE";
        if (sOpen(&ext, 1) != 1) return -1;
        for (; !ext.IsEOF(); ext.MoveNext())
          if (ext.GetIDContour() != -1) AddLinkedObject(FindNearObj(this, base, VID_CONTOUR, int(ext.GetIDContour()), obj->m_RECT, kNear), code);
      }
      break;
    }
    case VID_LINE: {
      // A line of a type that keeps addresses: its work area is the one its page, its passport and
      // the area commands start from, and the area's labels follow the line.
      if (obj->GetTplineModeadr(nullptr)) {
        const long area = GetAreaOfLine(num);
        m_nLastPickNum = std::max(0L, area);
        if (area > 0 && AddParentTexts(this, obj, 1, 6, true, code) > 0) m_nNameNum = int(area);
      }
      AddParentTexts(this, obj, 1, 11, false, code);
      break;
    }
    case VID_EDGE: {
      CReEdge edge(GetCurDB(4), BYTE(MapEnv().system));
      edge.m_strFilter.Format("NEDGE=%ld", num);
      if (sOpen(&edge, 1) != 1) return -1;
      if (edge.IsEOF()) return 0;
      const int e1 = edge.m_CODDISP1 == 2 ? BYTE(edge.m_NNODE1) : 255;
      const int e2 = edge.m_CODDISP2 == 2 ? BYTE(edge.m_NNODE2) : 255;
      const bool heat = MapEnv().system == 1;
      const int pipe = edge.m_FCODEDGE;
      CReEdge others(GetCurDB(4), BYTE(MapEnv().system));
      others.m_strFilter.Format("NUMNODE=%ld", edge.m_NUMNODE);
      if (sOpen(&others, 1) != 1) return -1;
      const int np = obj->GetPointCount();
      for (; !others.IsEOF(); others.MoveNext()) {
        if (others.m_NEDGE == num) continue;
        // In a heat network only the pipes the map shows (the structure's lay-out shows one at a
        // time) and of them the edited edge's own pipe.
        if (heat && !IsPipeKindShown(others.m_FCODEDGE)) continue;
        if (heat && !(others.m_FCODEDGE == pipe || others.m_FCODEDGE == 3 || pipe == 3)) continue;
        auto shares = [&](int coddisp, int elem) {
          return coddisp == 2 && (BYTE(elem) == e1 || BYTE(elem) == e2);
        };
        if (!shares(others.m_CODDISP1, others.m_NNODE1) && !shares(others.m_CODDISP2, others.m_NNODE2)) continue;
        CScrObj* o = FindNearObj(this, base, VID_EDGE, int(others.m_NEDGE), obj->m_RECT, kNear);
        if (!o || o->GetPointCount() < 2 || np < 2) continue;
        // An edge's ends are its first two points (a third carries its fitting's parameter).
        const CPoint mine[2] = {obj->m_XY[0], obj->m_XY[1]};
        const CPoint theirs[2] = {o->m_XY[0], o->m_XY[1]};
        double best = 10.0;
        int bestCode = -1;
        for (int a = 0; a < 2; ++a)
          for (int b = 0; b < 2; ++b)
            if (Dist(mine[a], theirs[b]) < best) best = Dist(mine[a], theirs[b]), bestCode = 2 * a + b;
        if (bestCode < 0) continue;
        o->SetCodeHigh(unsigned(bestCode));
        AddLinkedObject(o, code);
      }
      // The structure's elements are those of the edge's node (its sheet and the lay-out read them).
      LoadSpiEdges(this, edge.m_NUMNODE, true);
      break;
    }
    case VID_ICON:
      if (env.IconName) {
        const int nameNum = GetNameNumByParent(7, num, obj->m_DLEVEL);
        if (nameNum >= 0) {
          CScrObj* name = FindNearObj(this, base, VID_ICONNAME, nameNum, obj->m_RECT, kNear);
          if (name) {
            AddLinkedObject(name, code);
            return 1;
          }
        }
      }
      break;
    default:
      break;
  }
  return int(m_LinkedList.GetCount());
}

void CKrenoltDoc::SelectBranchesBetweenNodes(CKrenoltView* view) {
  if (!EditEnv().MarkBrNode || !view || view->m_listSel.GetCount() < 2) return;
  CString list;
  for (POSITION pos = view->m_listSel.GetHeadPosition(); pos;) {
    CScrObj* o = view->m_listSel.GetNext(pos);
    if (o->m_VIDOBJ != VID_NODE) continue;
    CString one;
    one.Format(list.IsEmpty() ? "%d" : ",%d", o->m_NUM);
    list += one;
  }
  if (list.IsEmpty()) return;  // no node selected: nothing to ask for
  CReNodeExt ext;
  ext.m_strFilter = "NUMNODE IN(" + list + ")";
  ext.m_strSort = "NBRANCH";
  if (sOpen(&ext, 1) != 1) return;
  long lastBranch = -1, lastNode = -1;
  for (; !ext.IsEOF(); ext.MoveNext()) {
    if (ext.m_NBRANCH == lastBranch && ext.m_NUMNODE != lastNode) {
      if (CScrObj* line = FindScrObj(GetCurBaseNum(), VID_BRANCH, int(lastBranch)); line && line->GetMark() != 1) {
        line->SetMark(1);
        view->SelectObj(line);
      }
    }
    lastBranch = ext.m_NBRANCH;
    lastNode = ext.m_NUMNODE;
  }
}

void CKrenoltDoc::PickForEditing(CKrenoltView* view, int x, int y, CScrObj* obj, int flags) {
  if (!IsToolIdle() || !obj) return;
  view->m_ptAnchor = view->LogicalToClient(CPoint(x, y));
  if (!(flags & 8)) {
    obj->SetMark(0);
    if (!view->m_listSel.Find(obj)) FlushGraphChanges();
    TakeIntoIndexExtra(this, obj);
    view->SelectObj(obj);
    view->SelectScrObj(true, obj, true, true);  // the marked list gives way to the picked object
    if (obj->m_VIDOBJ != VID_BRANCH && (flags & 4)) SetToolState(2);
  }
  // Entries of an earlier pick that nothing changed go first: the undo takes back real changes.
  DropUnchangedEntries(this);
  if (flags & 2) LogChange(obj, true, 0, true);
  obj->SavePoints();
  CollectLinkedObjectsWithWait(obj, view, flags);
  // What may move goes to the index's list of moving objects while its bounds are still indexed.
  for (POSITION pos = m_LinkedList.GetHeadPosition(); pos;) TakeIntoIndexExtra(this, m_LinkedList.GetNext(pos));
  if (!IsVidobjText(obj->m_VIDOBJ)) m_nNameOwner = obj->m_NUM;
}

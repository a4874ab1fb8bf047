// Marks of selected objects on a map document and the lookups the editing tools make: a node's
// position, a branch's end, a node's figure outline and the name-label data of a text object.
#include <cmath>
#include <memory>
#include <unordered_set>

#include "../res/doc.h"
#include "core/MessageBox.h"
#include "hesmok/Select.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapAreas.h"
#include "krenolt/MapEnv.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/ScrQuery.h"
#include "tolvar/StrFunc.h"
#include "ui/CWinApp.h"

// Collects the selection through CSelect, turns its rows into a key map and lets MarkSelected put
// the marks on the objects. An empty result still goes through MarkSelected, which then only
// clears the old marks. Returns true when rows came back or a mark changed, and false when nothing
// was tried, confirmed or shown.
bool CKrenoltDoc::ApplySelection(bool selFlag, bool explicitSel, BYTE selKind, int selNum, CString selText) {
  if (m_bFitOnShow) return false;
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->IsWindowVisible()) return false;
  const MAPENV& env = MapEnv();
  CSelect sel;
  sel.m_nSqxB = sq0_x;
  sel.m_nSqxE = sqk_x;
  sel.m_nSqyB = sq0_y;
  sel.m_nSqyE = sqk_y;
  sel.m_nCellX = env.sizx;
  sel.m_nCellY = env.sizy;
  sel.m_bySelMode = selFlag ? 1 : 0;
  sel.m_byMode2 = BYTE(env.system == 2 ? 1 : env.regime);
  sel.m_bPath = explicitSel ? 1 : 0;
  if (explicitSel) {
    sel.m_byNoAreaMode = selKind;
    sel.m_nNumPath = selNum;
    sel.m_strNamePath = selText;
  }
  // Objects beyond this window's squares are asked for with their box.
  sel.m_nOption = 1;
  bool confirmed;
  {
    CWaitCursor wait;
    confirmed = sel.CallSelect();
  }
  if (!confirmed) return false;
  m_nSelActive = sel.m_nCount >= 1 ? 1 : 0;
  const int n = sel.m_parNum ? int(sel.m_parNum->GetSize()) : 0;
  CMap<DWORD, DWORD, int, int> keys;
  if (n > 0) {
    keys.InitHashTable(UINT(n * 1.3));
    for (int i = 0; i < n; ++i) {
      const int state = (*sel.m_parCls)[i];
      // Number and kind share one key: number 125 of kind 3 gives 12503. This needs kinds below
      // 100, and MarkSelected must build its key the same way. States outside 1 to 8 are left out,
      // and a repeated key keeps its last state.
      if (state >= 1 && state <= 8) keys[DWORD((*sel.m_parNum)[i]) * 100 + (*sel.m_parKind)[i]] = state;
    }
  }
  CKrenoltDoc* target = this;
  if (n > 0 && sel.m_nOption && env.sizx > 0 && env.sizy > 0) {
    const double* r = sel.m_adRect;
    // floor, not truncation, so that negative coordinates fall into the right square: with a
    // square of 500, x = -20 gives -1, where a plain cast would give 0.
    const int x0 = int(std::floor(r[0] / env.sizx)), x1 = int(std::floor(r[1] / env.sizx));
    const int y0 = int(std::floor(r[2] / env.sizy)), y1 = int(std::floor(r[3] / env.sizy));
    // One side beyond the loaded squares is enough to show the selection's box in another area,
    // centred on its middle. From there on the marks go to that view's document and no longer to
    // this one.
    if (x0 < sq0_x || x1 > sqk_x || y0 < sq0_y || y1 > sqk_y) {
      CKrenoltView* shown = ShowMapArea(nullptr, m_nBufNum, true, 1.0, (r[0] + r[1]) * 0.5,
                                        (r[2] + r[3]) * 0.5, x0, x1, y0, y1);
      if (!shown) return false;
      shown->ZoomToSheets(true);
      target = shown->GetDocument();
      if (!target) return false;
      target->m_nSelActive = m_nSelActive;
    }
  }
  const bool changed = target->MarkSelected(&keys);
  target->UpdateViews(n == 0 && !changed);
  return n > 0 || changed;
}

void CKrenoltDoc::RefreshSelection(bool selFlag) {
  if (MapEnv().redraw == 1) return;
  ApplySelection(selFlag, false, 0, 0, "");
}

// Clears the old mark and sets the new one in the same pass. Matched keys are removed from the
// caller's map, so it cannot be used again afterwards. An object marked again with its former
// state still counts as changed.
bool CKrenoltDoc::MarkSelected(CMap<DWORD, DWORD, int, int>* keys) {
  bool changed = false;
  const int base = GetCurBaseNum(), town = GetCurTwnNum();
  for (POSITION pos = m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = m_ObjList.GetNext(pos);
    if (o->GetMark() != 0 || o->m_SELCOLOR != 0) {
      o->SetMark(0);
      o->m_SELCOLOR = 0;
      changed = true;
    }
    // The key holds no region number, so objects of regions other than the current base and town
    // must not reach the lookup: they could take a key meant for another object.
    if (!keys || keys->IsEmpty() || (o->m_NREG != base && o->m_NREG != town)) continue;
    const DWORD key = DWORD(o->m_NUM) * 100 + o->m_VIDOBJ;
    int state = 0;
    if (keys->Lookup(key, state)) {
      // The state is both the mark and the selection-colour number the drawing colours it by.
      o->SetMark(state);
      o->m_SELCOLOR = state;
      keys->RemoveKey(key);  // only the first object of a key is marked
      changed = true;
    }
  }
  return changed;
}

// Drops the change list without writing or reverting its entries, so UndoLastChange has nothing to
// take back afterwards.
void CKrenoltDoc::ClearMarks() {
  for (POSITION pos = m_SelList.GetHeadPosition(); pos;) m_SelList.GetNext(pos)->SetMark(0);
  m_SelList.RemoveAll();
  ResetBaseObjects();
  for (POSITION pos = GetFirstViewPosition(); pos;)
    if (auto* v = dynamic_cast<CKrenoltView*>(GetNextView(pos))) v->ReloadView();
  // Entries are copies, or objects taken off the map; an entry that is still on the map stays there.
  std::unordered_set<CScrObj*> live;
  // Gathered once as a set, so that each entry below is looked up directly instead of walking the
  // object list again.
  for (POSITION pos = m_ObjList.GetHeadPosition(); pos;) live.insert(m_ObjList.GetNext(pos));
  for (POSITION pos = m_ChangeList.GetHeadPosition(); pos;) {
    CScrObj* o = m_ChangeList.GetNext(pos);
    if (!live.count(o)) o->Delete();
  }
  m_ChangeList.RemoveAll();
  for (POSITION pos = m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = m_ObjList.GetNext(pos);
    o->SetMark(0);
    o->m_SELCOLOR = 0;
  }
}

namespace {

// The row of a text object in the label table of its layer's base, opened; false when none.
bool OpenLabelRow(const CScrObj* label, std::unique_ptr<CGrafname>& g) {
  // Only the group is used further on; it chooses the base and the label table.
  int group = 0, number = 0;
  if (!label || !GetNregTyp(label->m_DLEVEL, group, number)) return false;
  CDatabNet* db = GetCurScrDB(group);
  if (!db) return false;
  // The caller's pointer is set before the row is looked for, so it can be non-null after a false
  // return: test the result, not the pointer.
  g = std::make_unique<CGrafname>(db, group);
  g->m_strFilter.Format("NUMSCRIPT=%d AND VIDOBJ=%d", label->m_NUM, int(label->m_VIDOBJ));
  try {
    return sOpen(g.get(), 1) == 1 && !g->IsEOF();
  } catch (...) {
    return false;
  }
}

void TakeLabelRow(CScrObj* label, const CGrafname& g) {
  label->SetNameNcopy(g.m_NCOPY);
  label->SetNameNfirst(g.m_NFIRST);
  label->SetNameNumadd(g.m_NUMADD);
  // In a label row m_NUM is the number of the object named, while the label's own number is
  // m_NUMSCRIPT.
  label->SetNameOwnerNum(int(g.m_NUM));
}

}  // namespace

// Without a row the label keeps the name data it had. WriteObject later reads these values when it
// writes the label.
bool CKrenoltDoc::CompleteLabelData(CScrObj* label) {
  std::unique_ptr<CGrafname> g;
  if (!OpenLabelRow(label, g)) return false;
  TakeLabelRow(label, *g);
  return true;
}

// Always takes over the label's own row; with markAll it also marks every label sharing its owner,
// copy, additional number and kind.
bool CKrenoltDoc::FindGrafName(bool markAll, CScrObj* label, CKrenoltView* view) {
  std::unique_ptr<CGrafname> row;
  if (!OpenLabelRow(label, row)) return false;
  CGrafname& g = *row;
  m_nNameNcopy = g.m_NCOPY;
  m_nNameNum = int(g.m_NUM);
  m_nNameNumadd = g.m_NUMADD;
  m_nNameOwner = int(g.m_NUM);
  TakeLabelRow(label, g);
  if (!markAll) return true;
  // The same recordset is queried again, so its fields change with each row; the values searched
  // for were saved in the document's members first.
  g.m_strFilter.Format("NUM=%d AND NCOPY=%d AND NUMADD=%d AND VIDOBJ=%d", m_nNameNum, m_nNameNcopy, m_nNameNumadd,
                       int(label->m_VIDOBJ));
  try {
    g.Requery();
    for (; !g.IsEOF(); g.MoveNext()) {
      bool found = false;
      for (POSITION pos = m_ObjList.GetHeadPosition(); pos;) {
        CScrObj* o = m_ObjList.GetNext(pos);
        if (o->m_NUM != g.m_NUMSCRIPT || o->m_VIDOBJ != label->m_VIDOBJ) continue;
        found = true;
        o->SetMark(1);
        o->SetNameNfirst(g.m_NFIRST);
        if (o != label && view) view->SelectObj(o);
      }
      // A part that is not on the map ends the search with a message; parts found before it stay
      // marked.
      if (!found && g.m_NUMSCRIPT != label->m_NUM) {
        AfxMessageBox(IDS_LABEL_PART_MISSING, MB_ICONEXCLAMATION);
        return false;
      }
    }
  } catch (...) {
    return false;
  }
  return true;
}

// The sign of the number is ignored. A node on the map answers first, then the database; (0, 0)
// means not found.
POINT CKrenoltDoc::GetNodePos(int num) {
  num = std::abs(num);
  if (CScrObj* n = FindScrObj(GetCurBaseNum(), VID_NODE, num)) return n->GetRefPoint();
  POINT p{0, 0};
  CDatabNet* db = GetCurDB(14);
  if (!db) return p;
  REGION2* reg = GetRegion(GetCurBaseNum());
  CSelNameNode q(db, reg ? reg->GRUPREG : 2, 1);
  CString only;
  only.Format("scr%s.VIDOBJ=3 AND scr%s.NUM=%d", q.m_strSuffix.GetString(), q.m_strSuffix.GetString(), num);
  AddAND(q.m_strFilter, only);
  try {
    // Stored coordinates become thousandths, as in the map's points: 12.3456 gives 12346.
    if (sOpen(&q, 1) == 1 && !q.IsEOF())
      p = POINT{LONG(std::lround(q.m_XCENTER * 1000.0)), LONG(std::lround(q.m_YCENTER * 1000.0))};
  } catch (...) {
  }
  return p;
}

POINT CKrenoltDoc::GetLineEnd(int num, bool first) {
  CScrObj* b = FindScrObj(GetCurBaseNum(), VID_BRANCH, num);
  // The smaller of the two counts keeps the index inside the array: with 5 points declared and 3
  // held, the last end is point 2.
  const int n = b ? std::min<int>(b->m_NUMPOINT, int(b->m_XY.GetSize())) : 0;
  if (n <= 0) return POINT{0, 0};
  return first ? POINT(b->m_XY[0]) : POINT(b->m_XY[n - 1]);
}

// True means only that the node has a position. For a code without a case just p0 is written, so
// the caller must preset the other outputs.
bool CKrenoltDoc::GetNodeFigure(int num, BYTE* figKind, POINT* p0, POINT* p1, POINT* p2) {
  CScrObj* n = FindScrObj(GetCurBaseNum(), VID_NODE, num);
  if (!n || n->m_XY.GetSize() < 1) return false;
  double size = 0;
  DWORD c1 = 0, c2 = 0, c3 = 0;
  BYTE style = 0, code = 0;
  FindCorrespDraw(n->m_CNNUM, n->m_TYPE, &size, &c1, &c2, &c3, &style, &code);
  const CPoint c = n->m_XY[0];
  *p0 = c;
  auto point = [&](int i) { return i < n->m_XY.GetSize() ? POINT(n->m_XY[i]) : POINT{0, 0}; };
  const LONG r = LONG(std::lround(1000 * size));
  switch (code) {
    case 1:
      *figKind = (style == 2 || style == 6 || style == 7) ? 2 : 1;
      *p1 = point(1);
      *p2 = point(2);
      break;
    case 3:
      *figKind = 3;
      *p1 = point(1);
      break;
    case 4:
      *figKind = 6;
      break;
    case 6:
      // Three corners of a square are built around the centre: centre (1000, 2000) and size 0.5
      // give r = 500 and the points (500, 2500), (1500, 2500) and (500, 1500).
      if (style == 1 || style == 2) {
        *figKind = 1;
        *p0 = POINT{c.x - r, c.y + r};
        *p1 = POINT{c.x + r, c.y + r};
        *p2 = POINT{c.x - r, c.y - r};
      } else {
        *figKind = 3;
        // Here p1->x carries the length r itself, not a coordinate, and p1->y is left as the
        // caller had it.
        p1->x = r;
      }
      break;
    default:
      break;
  }
  return true;
}

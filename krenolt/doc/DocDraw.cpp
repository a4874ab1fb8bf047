// The drawing of a map document: its lists in a fixed order, walked through the spatial index
// when it is in use, town objects first, level by level where the levels carry an order.
#include <algorithm>

#include "krenolt/GraphSpaceView.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/MapProgress.h"
#include "semvolt/CurBases.h"
#include "ui/CDC.h"

// One step of the draw pass's progress; false when the paint rectangle has become empty meanwhile
// (the rest of the list is given up).
bool CKrenoltDoc::StepDrawProgress(CDC* dc, CKrenoltView* view) {
  bool ticked = false;
  MapProgress().StepProgress(&ticked);
  return !ticked || view->PreparePaintRect(dc, false);
}

int CKrenoltDoc::DrawAllLists(CDC* dc, CKrenoltView* view, bool check) {
  int n = 0;
  const bool byLevels = !check && MapEnv().levelsHaveOrder;
  n += byLevels ? DrawObjListByLevels(true, dc, view, check) : DrawObjList(true, dc, view, check, nullptr);
  if (!IsSheetIndexDoc())
    n += byLevels ? DrawObjListByLevels(false, dc, view, check) : DrawObjList(false, dc, view, check, nullptr);
  n += DrawDynTraces(dc, view, check);
  // The outline of the graphic space shown.
  if (!check && !IsSheetIndexDoc() && view->m_space.shownType != 0) DrawSpaceOutline(view, dc, 2, RGB(255, 255, 0));
  // The handles of the chosen objects, on the screen only.
  if (!check && !dc->IsPrinting() && view->GetPrintMode() <= 0 && !view->m_bToolBusy)
    for (POSITION pos = view->m_listSel.GetHeadPosition(); pos;) view->m_listSel.GetNext(pos)->DrawTracker(dc, view);
  return n;
}

void CKrenoltDoc::ForEachDrawnList(bool townBase, CKrenoltView* view,
                                   const std::vector<std::vector<CScrObj*>*>& lists, CDC* dc, bool check,
                                   int& count) {
  const int town = GetCurTwnNum();
  for (auto* list : lists)
    for (CScrObj* o : *list) {
      if (check && o->IsVisChecked()) continue;
      if (!IsLevelOn(o->m_DLEVEL)) continue;
      if ((o->m_NREG == town) != townBase) continue;
      if (o->Draw(dc, view, check)) ++count;
      if (!check && !StepDrawProgress(dc, view)) break;
    }
}

int CKrenoltDoc::DrawObjList(bool townBase, CDC* dc, CKrenoltView* view, bool check, CScrObjList* list) {
  int count = 0;
  const int town = GetCurTwnNum();
  if (list || !IsScrIndexOn() || !m_pIndexCells) {
    CScrObjList& l = list ? *list : m_ObjList;
    for (POSITION pos = l.GetHeadPosition(); pos;) {
      CScrObj* o = l.GetNext(pos);
      if (check && o->IsVisChecked()) continue;
      if (!IsLevelOn(o->m_DLEVEL)) continue;
      if ((o->m_NREG == town) != townBase) continue;
      if (o->Draw(dc, view, check)) ++count;
      if (!check && !StepDrawProgress(dc, view)) break;
    }
    return count;
  }
  CRect r = view->GetPaintRect();
  view->LogicalRectToWorldMilli(r);
  r.NormalizeRect();
  int c0, c1, r0, r1;
  std::vector<std::vector<CScrObj*>*> lists;
  if (GetIndexCellRange(r.left / 1000.0, r.right / 1000.0, r.top / 1000.0, r.bottom / 1000.0, c0, c1, r0, r1) > 0)
    for (int c = c0; c <= c1; ++c)
      for (int w = r0; w <= r1; ++w) lists.push_back(GetIndexCell(c, w));
  lists.push_back(GetIndexExtraList());
  ForEachDrawnList(townBase, view, lists, dc, check, count);
  return count;
}

int CKrenoltDoc::DrawObjListByLevels(bool townBase, CDC* dc, CKrenoltView* view, bool check) {
  int own = 0, townType = 0;
  GetTypsys(own, townType, GetCurBaseNum());
  std::vector<int> levels;
  for (POSITION pos = GetLevHeadPosition(); pos;) {
    CNameLev* lev = GetNextLev(pos);
    if (!IsLevelOn(lev->DLEVEL)) continue;
    if ((lev->TYPSYS == townType) != townBase) continue;
    levels.push_back(lev->DLEVEL);
  }
  if (levels.empty()) return 0;
  int count = 0;
  const int town = GetCurTwnNum();
  for (int level : levels)
    for (POSITION pos = m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = m_ObjList.GetNext(pos);
      if (o->m_DLEVEL != level || (o->m_NREG == town) != townBase) continue;
      if (o->Draw(dc, view, check)) ++count;
    }
  return count;
}

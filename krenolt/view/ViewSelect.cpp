// The map view's selection: the objects drawn highlighted that the commands act on, and picking
// the object nearest to a click.
#include <algorithm>
#include <cmath>
#include <vector>

#include "krenolt/GraphSpaceView.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ScrTool.h"
#include "core/MessageBox.h"
#include "krenolt/KrenoltApp.h"
#include "semvolt/CurBases.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"
#include "tolvar/StringRc.h"
#include "tolvar/SysPred.h"
#include "ui/Menu.h"
#include "../res/view.h"

// Keeps two lists in step: m_listSel holds pointers to the map's own objects, while the marked
// list holds small records identified by kind and number. A click runs from SelectAtPoint to
// FindObjectsAt, which collects the near objects with the preferred one at the head, and then to a
// menu, a measurement, an editing pick or a plain selection. A menu choice comes back as a posted
// message that repeats the stored click. Graphic input shifts the commands from the marked list to
// m_listSel, so most selection methods branch on it.
bool CKrenoltView::IsSelected(CScrObj* obj) const { return obj && m_listSel.Find(obj) != nullptr; }

// Outside the one-at-a-time case, select and toggle combine: both set flips the state, select
// alone adds, toggle alone removes, and neither adds just when toMarkedOnly is set. A null object
// is ignored.
void CKrenoltView::SelectScrObj(bool toMarkedOnly, CScrObj* obj, bool select, bool toggle) {
  if (!obj) return;
  const bool graphicInput = MapEnv().graphicInput;
  if (graphicInput && !toMarkedOnly) {
    // One selected object at a time while the objects themselves are edited.
    if (IsSelected(obj)) return;
    while (!m_listSel.IsEmpty()) {
      CScrObj* o = m_listSel.RemoveHead();
      InvalidateObj(o, TRUE, TRUE);
      o->SetMark(0);
    }
    obj->SetMark(1);
    m_listSel.AddTail(obj);
    InvalidateObj(obj, TRUE, TRUE);
    // Reached after the early return for an object already selected, so the index's extra list is
    // asked for it once per new selection.
    if (CKrenoltDoc* doc = GetDocument()) doc->MoveToIndexExtra(obj);
    return;
  }
  const bool untouched = toMarkedOnly && graphicInput;  // the view's selection stays as it is
  const bool was = IsSelected(obj);
  const bool add = select ? (toggle ? !was : true) : (toggle ? false : toMarkedOnly);
  // In the untouched case the whole marked list is emptied, so the unmarking call below finds
  // nothing left; otherwise it removes this object's record.
  if (was && toggle) {
    if (untouched)
      ClearMarkedList();
    else
      DeselectObj(obj);
    MarkObjectByNumber(true, false, obj->m_NREG, obj->m_VIDOBJ, obj->m_NUM, obj->m_TYPE);
  }
  if (add) {
    if (!untouched && !was) {
      obj->SetMark(1);
      m_listSel.AddTail(obj);
      InvalidateObj(obj, TRUE, TRUE);
    }
    MarkObjectByNumber(true, true, obj->m_NREG, obj->m_VIDOBJ, obj->m_NUM, obj->m_TYPE);
  }
}

// Graphic input empties m_listSel and leaves both the marked list and the tool state alone.
// Otherwise both lists are emptied, and DeselectAll resets the tool state too.
void CKrenoltView::ClearSelectionCmd() {
  if (MapEnv().graphicInput) {
    while (!m_listSel.IsEmpty()) {
      CScrObj* o = m_listSel.RemoveHead();
      InvalidateObj(o, TRUE, TRUE);
      o->SetMark(0);
      InvalidateObj(o, TRUE, TRUE);
    }
    return;
  }
  ClearMarkedList();
  DeselectAll(true);
}

// Must choose the same list as the commands do: m_listSel in graphic input, the marked list
// otherwise.
bool CKrenoltView::HasMarked() const {
  return MapEnv().graphicInput ? !m_listSel.IsEmpty() : !MarkedList().IsEmpty();
}

bool CKrenoltView::HasMarkedObjects() {
  if (HasMarked()) return true;
  AfxMessageBox("Нет отмеченных объектов.", MB_ICONEXCLAMATION);
  return false;
}

// True means the edit mode has been switched to 1. With a single object selected in graphic input,
// keepOnHandle allows the switch if the point misses that object's handles; without it the switch
// is refused.
bool CKrenoltView::PrepareSelectAny(int x, int y, bool keepOnHandle) {
  if (m_bToolBusy || !IsToolIdle()) return false;
  if (MapEnv().graphicInput && m_listSel.GetCount() == 1) {
    if (!keepOnHandle) return false;
    if (HitTestHandle(m_listSel.GetHead(), CPoint(x, y))) return false;
  }
  SetEditMode(1);
  return true;
}

// ---- the marked list

CPtrList& MarkedList() {
  // The application's list is shared by every view; the static one stands in while there is no
  // application object.
  if (CKrenoltApp* app = GetKrenoltApp()) return app->m_MarkedList;
  static CPtrList own{10};
  return own;
}

// A type of -1 is looked up in the screen table and stays -1 if no row is found. If the base has
// no system number, nothing is marked or unmarked.
void MarkObjectByNumber(bool add, bool mark, int base, int kind, int number, int type) {
  if (type == -1) {
    SCR row;
    if (GetObjInScr(base, BYTE(kind), number, row)) type = row.TYPE;
  }
  int system = -1;
  if (!GetCnNum(base, system)) return;
  CPtrList& list = MarkedList();
  if (!mark) {
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      // GetNext moves pos on, so the position of the current record is kept for RemoveAt.
      POSITION at = pos;
      auto* o = static_cast<CScrObj*>(list.GetNext(pos));
      if (o->m_NUM == number && o->m_VIDOBJ == kind) {
        list.RemoveAt(at);
        // An m_NUMPOINT of -1 tags a record the list owns. An entry with another value is just
        // unlinked, since deleting it here would free an object held elsewhere.
        if (o->m_NUMPOINT == -1) delete o;
        return;
      }
    }
    return;
  }
  if (!add) return;
  auto* m = new CScrObj;
  m->m_VIDOBJ = BYTE(kind);
  m->m_NUM = number;
  m->m_TYPE = short(type);
  m->m_NREG = short(base);
  m->m_CNNUM = short(system);
  // Without this tag neither unmarking nor ClearMarkedList would free the record.
  m->m_NUMPOINT = -1;
  list.AddTail(m);
}

// Returns how many records were deleted, which is less than the number removed if the list held
// entries it does not own.
int ClearMarkedList() {
  CPtrList& list = MarkedList();
  int n = 0;
  while (!list.IsEmpty()) {
    auto* o = static_cast<CScrObj*>(list.RemoveHead());
    if (o->m_NUMPOINT == -1) {
      delete o;
      ++n;
    }
  }
  return n;
}

// Finds the object by pointer and leaves the marked list alone. It is invalidated on both sides of
// SetMark, covering its look with and without the mark.
bool CKrenoltView::DeselectObj(CScrObj* obj) {
  POSITION pos = obj ? m_listSel.Find(obj) : nullptr;
  if (!pos) return false;
  InvalidateObj(obj, TRUE, TRUE);
  obj->SetMark(0);
  m_listSel.RemoveAt(pos);
  InvalidateObj(obj, TRUE, TRUE);
  return true;
}

// The objects themselves survive; they lose their mark and their place in the list. Passing false
// skips the invalidation, leaving the caller to redraw.
void CKrenoltView::DeselectAll(bool repaint) {
  for (POSITION pos = m_listSel.GetHeadPosition(); pos;) {
    CScrObj* obj = m_listSel.GetNext(pos);
    if (repaint) InvalidateObj(obj, TRUE, TRUE);
    obj->SetMark(0);
    if (repaint) InvalidateObj(obj, TRUE, TRUE);
  }
  m_listSel.RemoveAll();
  ResetToolState();
}

// Takes logical coordinates and returns the number of objects closer than 10 units. With a null
// list it merely counts them.
int CKrenoltView::FindObjectsAt(int x, int y, CScrObjList* hits) {
  CKrenoltDoc* doc = GetDocument();
  if (!doc || m_bMiddleRoam || (!m_bSelectAny && m_editMode == 1)) return 0;
  // A caller may hand in an earlier hit. If its head is still near, the answer is 1 however long
  // the list is, which keeps SelectAtPoint from opening the menu.
  if (hits && !hits->IsEmpty()) {
    if (hits->GetHead()->DistanceTo(x, y, this) < 10.0) return 1;
    hits->RemoveAll();
  }
  // The lists to search: the index's extra list and the cell under the point, or every object.
  std::vector<CScrObj*> objs;
  if (doc->IsScrIndexOn()) {
    if (auto* extra = doc->GetIndexExtraList()) objs = *extra;
    // Cells are in world coordinates: with a scale of 2 and an origin of 100, x = 50 becomes 125.
    // Equal bounds ask for the single cell under the point.
    double wx = x / m_scale + m_originX, wy = y / m_scale + m_originY;
    int c0, c1, r0, r1;
    if (doc->GetIndexCellRange(wx, wx, wy, wy, c0, c1, r0, r1) > 0)
      if (auto* cell = doc->GetIndexCell(c0, r0)) objs.insert(objs.end(), cell->begin(), cell->end());
  } else {
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) objs.push_back(doc->m_ObjList.GetNext(pos));
  }
  const int curBase = GetCurBaseNum(), townBase = GetCurTwnNum();
  // Which bases the edit mode works on: 1 the current base, 2 it or the town base, 0 every base.
  int baseRule = 0;
  if (!m_bSelectAny) {
    switch (m_editMode) {
      case 2: case 3: case 5: case 9: case 10: case 13: case 14: baseRule = 1; break;
      case 6: case 7: case 8: case 11: case 12: case 15: baseRule = 2; break;
      default: break;
    }
  }
  // A negative headSize means no head yet. It brings the first hit to the head even if a farther
  // object lowered minDist: after a miss at 11, a hit at 9.5 is within the tie band and wins by
  // this value.
  double minDist = 1000.0, headSize = -1.0;
  bool curBaseAtHead = false;
  int n = 0;
  for (CScrObj* o : objs) {
    if (!doc->IsLevelOn(o->m_DLEVEL) || !o->IsDrawable() || o->IsTooSmall(this, nullptr)) continue;
    if (baseRule == 1 && o->m_NREG != curBase) continue;
    if (baseRule == 2 && o->m_NREG != curBase && o->m_NREG != townBase) continue;
    double d = o->DistanceTo(x, y, this);
    double before = minDist;
    if (d <= minDist) minDist = d;
    if (d >= 10.0) continue;
    // A pipe the display mode hides is not there for the click either.
    if (o->m_VIDOBJ == VID_EDGE && !IsEdgePipeShown(o)) {
      // Undo the hidden pipe's distance, or it would make a visible object slightly farther away
      // lose the head.
      minDist = before;
      continue;
    }
    ++n;
    if (!hits) continue;
    // The preferred object goes to the head: clearly nearer, or about as near and of the current
    // base, or smaller than the one at the head.
    double s = o->CalcSize(1);
    if (HitGoesToHead(d, before, o->m_NREG == curBase, curBaseAtHead, s, headSize)) {
      hits->AddHead(o);
      headSize = s;
      if (o->m_NREG == curBase) curBaseAtHead = true;
    } else {
      hits->AddTail(o);
    }
  }
  return n;
}

// Returns the hit count, 0 when nothing was picked or a measurement was shown, and 1000 when the
// pick is refused or the view is roaming.
int CKrenoltView::SelectAtPoint(int x, int y, CScrObjList* hits, int flags) {
  if (m_bMiddleRoam) return 1000;
  const bool graphicInput = MapEnv().graphicInput;
  // The area or length of a clicked outline: lines (contours in a sewerage system) are picked.
  const bool measuring = !graphicInput && (m_bMeasureArea || m_bMeasureLength);
  const int mode = m_editMode;
  // The mode is swapped just for the search. Both 4 and 16 fall under base rule 0, so outlines of
  // any base can be measured; in system 10, mode 5 becomes 16 while mode 4 stays 4.
  if (measuring) m_editMode = MapEnv().system == 10 && mode != 4 ? 16 : 4;
  CScrObjList local;
  if (!hits) hits = &local;
  int n = FindObjectsAt(x, y, hits);
  m_editMode = mode;
  if (n >= 2 && MapEnv().selectFromMenu) {
    ShowObjectsMenu(x, y, hits);
    return n;
  }
  CScrObj* obj = n > 0 ? hits->GetHead() : nullptr;
  if (obj) {
    int adapted = m_editMode;
    if (ModeForObject(obj, adapted)) m_editMode = adapted;
  }
  if (obj && measuring) {
    ShowMeasureOf(obj, m_bMeasureArea != 0);
    m_bMeasureArea = m_bMeasureLength = 0;
    InvalidateObj(obj, TRUE, TRUE);
    return 0;
  }
  if (!obj) {
    // Bit 1 of flags makes a click on empty map clear both lists; without it the selection is
    // kept.
    if (graphicInput && (flags & 1)) {
      DeselectAll(true);
      hits->RemoveAll();
      ClearMarkedList();
    }
    return 0;
  }
  // Comes before the database checks, so an outline can bound a space whether or not its row
  // exists.
  if (m_spaceKind == 4 && m_space.waitOutline && obj->IsClosed()) {
    SelectInsideObj(this, obj);  // the picked outline becomes a new graphic space
    return n;
  }
  // The map may hold an object the databases no longer have (another program removed it):
  // such an object is refused, or in graphic input picked without starting its tool.
  if (!IsObjInScr(obj->m_NREG, obj->m_VIDOBJ, obj->m_NUM)) {
    AfxMessageBoxFE(IDS_VIEW_PICK_NO_SCREEN_ROW, int(obj->m_VIDOBJ), obj->m_NUM);
    return 1000;
  }
  const int record = NetworkRecordOf(obj);
  if (record < 0) return 1000;
  if (record == 0) {
    // In graphic input the editing messages of a missing node or branch (edit.rc).
    const bool node = obj->m_VIDOBJ == VID_NODE;
    AfxMessageBoxFE(graphicInput ? (node ? 24367 : 24368) : (node ? IDS_VIEW_PICK_NO_NODE : IDS_VIEW_PICK_NO_BRANCH),
                    obj->m_NUM);
    if (!graphicInput) return 1000;
  }
  if (graphicInput) {
    ModeForObject(obj, m_editMode);
    // Bit 4 of flags tells the document that the network record was found.
    GetDocument()->PickForEditing(this, x, y, obj, record == 0 ? flags : flags | 4);
  } else if (m_editMode == 4 || m_editMode == 6 || m_editMode == 8) {
    SelectObj(obj);
  } else if (obj->m_NREG == GetCurBaseNum()) {
    SelectObj(obj);
    if (m_editMode == 2) GetDocument()->CollectLinkedObjects(obj, this, 0);
  } else {
    AfxMessageBox(IDS_VIEW_PICK_OTHER_BASE, MB_ICONINFORMATION);
  }
  return n;
}

// Gives 1 for a record found, 0 for none and -1 when the query could not be opened. Kinds other
// than nodes and branches count as found without a query.
int CKrenoltView::NetworkRecordOf(const CScrObj* obj) {
  if (obj->m_VIDOBJ == VID_NODE) {
    CReNode node;
    node.m_strFilter.Format("NUMNODE=%ld", long(obj->m_NUM));
    if (sOpen(&node, 1) != 1) return -1;
    return node.IsEOF() ? 0 : 1;
  }
  if (obj->m_VIDOBJ == VID_BRANCH) {
    CReBranch branch(obj->m_NUM);
    if (sOpen(&branch, 1) != 1) return -1;
    return branch.IsEOF() ? 0 : 1;
  }
  return 1;
}

// Hiding applies to edges of a heat system; anything else, null included, counts as shown.
bool IsEdgePipeShown(const CScrObj* obj) {
  if (!obj || obj->m_VIDOBJ != VID_EDGE || !IsSystemHeat(MapEnv().system)) return true;
  return IsPipeKindShown(obj->GetLineMode());
}

bool IsPipeKindShown(int kind) {
  if (const CKrenoltApp* app = GetKrenoltApp()) return app->IsPipeShown(BYTE(kind));
  return !((kind == 1 && !MapEnv().showSupply) || (kind == 2 && !MapEnv().showReturn));
}

// Distances within 2 units of the earlier minimum count as a tie. With a minimum of 5, a hit at
// 2.9 takes the head and one at 7 does not; at 6 it wins if it is the first of the current base
// there or is smaller than the head.
bool HitGoesToHead(double d, double minBefore, bool ofCurBase, bool curBaseAtHead, double size, double headSize) {
  if (d < minBefore - 2.0) return true;
  if (d >= minBefore + 2.0) return false;
  return (ofCurBase && !curBaseAtHead) || headSize < 0 || size < headSize;
}

namespace {

// The points of an outline; a closed one whose last point is not its first gets the closing
// edge back to the first point (contours keep each corner once).
std::vector<CPoint> OutlinePoints(const CScrObj* obj) {
  // The smaller of the two counts keeps the reads inside the point array, and a count of -1 yields
  // no points.
  const int n = std::max(0, std::min<int>(obj->m_NUMPOINT, obj->GetPointCount()));
  std::vector<CPoint> pts;
  for (int i = 0; i < n; ++i) pts.push_back(obj->m_XY[i]);
  if (n >= 3 && obj->IsClosed() && pts.front() != pts.back()) pts.push_back(pts.front());
  return pts;
}

}  // namespace

// Sums trapezoids under the edges, which gives twice the area, hence the 0.5; fabs drops the sign
// that depends on the drawing direction. Coordinates are in thousandths: a closed square with
// sides of 1000 sums to 2, giving 1 at mash 1 and 4 at mash 2.
double OutlineArea(const CScrObj* obj) {
  const std::vector<CPoint> p = OutlinePoints(obj);
  double sum = 0;
  for (size_t i = 0; i + 1 < p.size(); ++i)
    sum += double(p[i + 1].x - p[i].x) * double(p[i + 1].y + p[i].y) / 1000000.0;
  return std::fabs(sum * MapEnv().mash * MapEnv().mash * 0.5);
}

// The scale enters once here, against twice for an area. A single edge of 3000 by 4000 gives 5
// times mash. For a closed outline the closing edge counts too.
double OutlineLength(const CScrObj* obj) {
  const std::vector<CPoint> p = OutlinePoints(obj);
  double sum = 0;
  for (size_t i = 0; i + 1 < p.size(); ++i) sum += std::hypot(double(p[i + 1].x - p[i].x), double(p[i + 1].y - p[i].y));
  return std::fabs(sum / 1000.0 * MapEnv().mash);
}

void CKrenoltView::ShowMeasureOf(CScrObj* obj, bool area) {
  CString fmt, text, caption, value;
  if (area) {
    // The area goes into its resource text as a string and the length as a double, so the two
    // format strings need different specifiers.
    value.Format("%.2f", OutlineArea(obj));
    fmt.LoadString(IDS_VIEW_AREA_RESULT);
    text.Format(fmt, static_cast<const char*>(value));
    caption.LoadString(IDS_VIEW_AREA_CAPTION);
  } else {
    fmt.LoadString(IDS_VIEW_LENGTH_RESULT);
    text.Format(fmt, OutlineLength(obj));
    caption.LoadString(IDS_VIEW_LENGTH_CAPTION);
  }
  MessageBox(text, caption, MB_ICONINFORMATION);
}

// ---- the objects pop-up menu

void CKrenoltView::ShowObjectsMenu(int x, int y, CScrObjList* hits) {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  MENUINFO mi;
  mi.fMask = MIM_STYLE | MIM_MENUDATA;
  // By-position notification sends the item's position and the menu handle instead of a command
  // id; the menu data set below lets OnMenuCommand recognise this menu.
  mi.dwStyle = MNS_NOTIFYBYPOS;
  mi.dwMenuData = kObjectsMenuData;
  menu.SetMenuInfo(&mi);
  // Each hit goes in at the top, so the menu lists them in reverse order of the hit list.
  UINT id = 1;
  for (POSITION pos = hits->GetHeadPosition(); pos; ++id) {
    CScrObj* o = hits->GetNext(pos);
    CString text;
    text.Format("%d.%d. %s", int(o->m_VIDOBJ), o->m_NUM, static_cast<const char*>(o->m_NAME));
    menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, id, text);
    MENUITEMINFO ii;
    ii.fMask = MIIM_DATA;
    ii.dwItemData = reinterpret_cast<ULONG_PTR>(o);
    // Position 0 is the item just inserted. It carries a bare pointer, so the object has to
    // outlive the choice.
    menu.SetMenuItemInfo(0, &ii, TRUE);
  }
  CPoint p = LogicalToClient(CPoint(x, y));
  ClientToScreen(&p);
  // Takes screen coordinates. The handle is detached afterwards because the local CMenu would
  // destroy it on return, before the posted choice could read its item data.
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, this);
  // The choice arrives posted: the items' values stay valid, the menu itself is not needed.
  m_objectsMenu = menu.Detach();
}

bool CKrenoltView::TakeMenuObject(UINT pos, HMENU menu) {
  MENUITEMINFO ii;
  ii.fMask = MIIM_DATA;
  if (!::GetMenuItemInfo(menu, pos, TRUE, &ii) || !ii.dwItemData) return false;
  m_bPendingClick = 1;
  m_pPendingObj = reinterpret_cast<CScrObj*>(ii.dwItemData);
  return true;
}

bool CKrenoltView::OnMenuCommand(UINT pos, HMENU menu) {
  MENUINFO mi;
  mi.fMask = MIM_MENUDATA;
  if (!::GetMenuInfo(menu, &mi) || mi.dwMenuData != kObjectsMenuData) return false;
  // The pending object must be stored before the click is posted again, since the repeated click
  // is meant to find it. An item without an object posts nothing, yet the message still counts as
  // handled.
  if (TakeMenuObject(pos, menu)) PostMessage(m_msgStored.message, m_msgStored.wParam, m_msgStored.lParam);
  return true;
}

LRESULT CKrenoltView::OnMenuCommandMsg(WPARAM wParam, LPARAM lParam) {
  HMENU menu = reinterpret_cast<HMENU>(lParam);
  const bool handled = OnMenuCommand(UINT(wParam), menu);
  // Destroyed after OnMenuCommand has read the item data from it; a handle belonging to another
  // menu is left alone.
  if (menu == m_objectsMenu) {
    ::DestroyMenu(m_objectsMenu);
    m_objectsMenu = nullptr;
  }
  return handled ? 0 : 1;
}

// The map view's context menus and the edit mode an object is edited in.
#include "krenolt/ViewMenus.h"

#include "core/MessageBox.h"
#include "krenolt/AddBranch.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ScrTool.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "tolvar/MenuFunc.h"
#include "tolvar/SysPred.h"
#include "ui/Menu.h"
#include "../res/view.h"

// Decides which context menu a right click opens and in which edit mode the clicked object is
// handled. ModeForObject maps an object's kind to a mode and writes it only when it returns true.
// ShowContextMenu finds the object under the point, GatherContextMenuKeys collects the settings
// and the object's properties into a plain structure, and ChooseContextMenu picks the menu, the
// submenu and the items to take out from its arguments alone. ShowContextMenu then loads and trims
// that menu and shows it; a negative submenu means none, and a cancel command is sent in place of
// a menu.
bool ModeForObject(const CScrObj* obj, int& mode) {
  if (!obj) return false;
  const bool graphicInput = MapEnv().graphicInput;
  unsigned char m = 0;
  switch (obj->m_VIDOBJ) {
    case VID_BRANCH: mode = 3; return true;
    case VID_NODE: mode = 2; return true;
    case VID_LINE:
      // In graphic input a line is always edited in mode 6. Outside it, a nonzero address mode of
      // its type gives mode 4, and only a selectable line gets mode 6.
      if (graphicInput) {
        mode = 6;
      } else if (obj->GetTplineModeadr(&m) && m != 0) {
        mode = 4;
      } else {
        m = 0;
        if (!obj->IsLineSelectable(&m)) return false;
        mode = 6;
      }
      return true;
    case VID_EDGE: mode = graphicInput ? 10 : 5; return true;
    case VID_ICON:
      if (!graphicInput && !obj->CanSelect()) return false;
      mode = 8;
      return true;
    case VID_CONTOUR: mode = 16; return true;
    default: break;
  }
  // Text kinds can be edited only in graphic input, so the cases below are reached only there and
  // only for kinds IsVidobjText accepts.
  if (!IsVidobjText(obj->m_VIDOBJ) || !graphicInput) return false;
  switch (obj->m_VIDOBJ) {
    case VID_TEXT: mode = 7; return true;
    case VID_NODENAME: mode = 9; return true;
    case VID_LINENAME: mode = 11; return true;
    case VID_ICONNAME: mode = 12; return true;
    case 9: mode = 13; return true;
    case 10: mode = 14; return true;
    case 11: mode = 15; return true;
    case 12: mode = 17; return true;
    default: return false;
  }
}

CONTEXTMENUCHOICE ChooseContextMenu(bool graphicInput, int menuMode, bool selectAnyNoObject,
                                    const CONTEXTMENUKEYS& k) {
  CONTEXTMENUCHOICE c;
  // Appends to the list, so the removals of a mode and the common ones further down add up.
  auto remove = [&c](std::initializer_list<UINT> ids) { c.removed.insert(c.removed.end(), ids); };
  const bool sewer = k.system == 10;
  if (!graphicInput) {
    c.menu = IDR_VIEW_CONTEXT_MENU;
    switch (menuMode) {
      case 2:
        c.sub = sewer ? 7 : 0;
        if (!(k.system == 1 && k.halbrun)) remove({33172});
        if (!k.heatRegPoint) remove({33352});
        if (!(k.rightSwitch && k.regionEditable)) remove({33378});
        if (!k.nodeReferences) remove({33477});
        break;
      case 3:
        c.sub = sewer ? 8 : 1;
        // The removals belong to submenu 1 only; the sewer submenu 8 is left whole at this step.
        if (c.sub == 1) {
          if (!k.localiz) remove({33452});
          if (!(k.localiz && k.localizSewer)) remove({33419});
          if (!k.loadBr) remove({33449});
          if (!k.schembr) remove({33171});
          if (!(k.gaskuvel && k.regionEditable)) remove({33379});
          if (!k.branchReferences) remove({33477});
        }
        break;
      case 4:
      // A line with an address mode gets submenu 2, another selectable line submenu 5, and the
      // rest no menu.
      case 6: c.sub = k.addressMode != 0 ? 2 : k.lineSelectable ? 5 : -1; break;
      case 5:
        c.sub = 9;
        if (!k.localiz) remove({33452});
        break;
      case 8: c.sub = 4; break;
      case 16: c.sub = 6; break;
      default:
        c.sub = 3;
        if (!k.analysisSystem) remove({32864});
        if (!k.raster) remove({33424});
        break;
    }
    if (c.sub < 0) return c;
    if (!k.breakRegistration) remove({33269});
    // 33261 needs both order flags. 33037 goes only when the order pair and the break pair both
    // fail: with orderP set but no orderWindow, it stays if arcBreak and breakWindow are set.
    if (!(k.orderP && k.orderWindow)) {
      remove({33261});
      if (!(k.arcBreak && k.breakWindow)) remove({33037});
    }
    if (!k.regionObjectPrintable) remove({33353});
    if (!k.exttask) remove({33417, 33418});
    return c;
  }
  c.menu = IDR_VIEW_EDIT_CONTEXT_MENU;
  switch (menuMode) {
    case 2:
      if (k.pick == 1) {
        c.sub = 12;
      } else if (k.pick == 2) {
        c.sub = 13;
      } else if (k.pick == 3) {
        c.sub = 14;
      } else {
        c.sub = sewer ? 10 : 0;
        // The two tests split the nodes: with a correspondence and typetopo 5 the eight items stay
        // and 33435 goes, with typetopo 11 it is the reverse, and without a correspondence both
        // groups go.
        if (!k.correspondence || k.typetopo == 11) remove({33005, 33006, 33030, 33014, 33004, 91, 32911, 33001});
        if (!(k.correspondence && k.typetopo == 11)) remove({33435});
        if (sewer && !k.placeNode) remove({33455});
        if (!k.missingBranchFarNodeOff) remove({33469});
      }
      break;
    case 3:
      c.sub = sewer ? 11 : 1;
      if (!k.schembr) remove({33011});
      if (!k.firstNodeOff) remove({33470});
      if (!k.secondNodeOff) remove({33471});
      break;
    case 6:
      if (k.addressMode == 1) {
        c.sub = 2;
        if (!k.building) remove({32965, 33001});
      } else {
        c.sub = 3;
        if (!k.lineSelectable) remove({33335, 33001});
      }
      break;
    case 7: c.sub = k.hasGrafName ? 5 : -1; break;
    case 8:
      c.sub = 4;
      if (!k.canSelect) remove({33336});
      remove({33001});
      break;
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 17: c.sub = 5; break;
    case 10: c.sub = 6; break;
    case 16: c.sub = 9; break;
    case 1:
    case 4:
    case 5:
      // While a pick is under way a right click ends it instead of opening a menu: pick 2 gives
      // cancel[1], 33373. The range test keeps the index inside the array.
      if (k.pick >= 1 && k.pick <= 3) {
        static const UINT cancel[] = {33367, 33373, 33437};
        c.cancelCommand = cancel[k.pick - 1];
        return c;
      }
      c.sub = 7;
      if (!k.raster) remove({33424});
      break;
    default: break;
  }
  // Replaces the submenu chosen above, so the removals collected for that one are dropped first. A
  // cancel command has already returned and takes precedence.
  if (selectAnyNoObject) {
    c.sub = 8;
    c.removed.clear();
    if (!k.icon) remove({33313});
  }
  return c;
}

namespace {

// Whether a node of the map's base with this number is missing from the document.
bool NodeOffMap(CKrenoltDoc* doc, int base, long node) {
  // A missing document or a node number of 0 or less counts as not missing, so no item is offered
  // for it.
  return doc && node > 0 && !doc->FindScrObj(base, VID_NODE, int(node));
}

}  // namespace

CONTEXTMENUKEYS CKrenoltView::GatherContextMenuKeys(CScrObj* obj) {
  CONTEXTMENUKEYS k;
  const MAPENV& e = MapEnv();
  k.system = e.system;
  k.analysisSystem = IsSystemAnWH(e.system);
  k.regionEditable = IsCurRegNoEdit() == 0;
  k.pick = m_pickKind;
  if (CKrenoltApp* app = GetKrenoltApp()) {
    k.halbrun = app->Halbrun != 0;
    k.heatRegPoint = app->HeatRegPoint != 0;
    k.rightSwitch = app->ISSW != 0;
    k.localiz = app->Localiz != 0;
    k.localizSewer = app->m_LocalizSewer != 0;
    k.loadBr = app->LoadBr;
    k.schembr = app->SCHEMBR;
    k.gaskuvel = app->m_Gaskuvel.m_hLib != nullptr;
    k.raster = app->Raster;
    k.breakRegistration = app->m_Pentrok.m_hLib != nullptr;
    k.orderP = app->GENGEN_INI::OrderP;
    k.orderWindow = app->m_PentrokFlagA;
    k.arcBreak = app->ArcBreak;
    k.breakWindow = app->m_PentrokFlagB;
    k.exttask = app->EXTTASK;
    k.placeNode = app->PlaceNode;
    k.building = app->Building;
    k.icon = app->Icon != 0 || app->Icon_TOWN != 0;
    k.nodeReferences = app->IsFieldAssPriorCached(VID_NODE);
    k.branchReferences = app->IsFieldAssPriorCached(VID_BRANCH);
  }
  // Without an object only the settings are filled in; the keys about the object keep their
  // initial values.
  if (!obj) return k;
  unsigned char m = 0;
  if (obj->GetTplineModeadr(&m)) k.addressMode = m;
  m = 0;
  k.lineSelectable = obj->m_VIDOBJ == VID_LINE && obj->IsLineSelectable(&m);
  k.canSelect = obj->CanSelect();
  if (REGION2* reg = GetRegion(obj->m_NREG); reg && (reg->TYPBASE == 2 || reg->TYPBASE == 4)) {
    LEVELS* lev = nullptr;
    k.regionObjectPrintable = FindLevels(obj->m_CNNUM, obj->m_VIDOBJ, obj->m_TYPE, lev) && lev && lev->GOTOREG;
  }
  CKrenoltDoc* doc = GetDocument();
  if (obj->m_VIDOBJ == VID_NODE) {
    BYTE typetopo = 0, codtech = 0;
    k.correspondence = FindCorrespSp(obj->m_CNNUM, obj->m_TYPE, &typetopo, &codtech) != 0;
    k.typetopo = typetopo;
    // A branch of the node the map lacks whose far node the map lacks too (its node is placed first).
    if (MapEnv().graphicInput) k.missingBranchFarNodeOff = CAddBr(this, obj->m_NREG, obj->m_NUM, 3).m_count > 0;
  } else if (obj->m_VIDOBJ == VID_BRANCH && MapEnv().graphicInput) {
    long n1 = 0, n2 = 0;
    if (GetBranchNodes(obj->m_NUM, n1, n2)) {
      k.firstNodeOff = NodeOffMap(doc, obj->m_NREG, n1);
      k.secondNodeOff = NodeOffMap(doc, obj->m_NREG, n2);
    }
  } else if (IsVidobjText(obj->m_VIDOBJ) && doc && MapEnv().graphicInput) {
    k.hasGrafName = doc->FindGrafName(false, obj, this);
  }
  return k;
}

void CKrenoltView::OnContextMenu(CWnd* pWnd, CPoint point) { ShowContextMenu(pWnd, point); }

void CKrenoltView::ShowContextMenu(CWnd*, CPoint point) {
  // A pending mouse mode uses up this one right click; the next opens the menu as usual.
  if (m_bMouseModePending) {
    m_bMouseModePending = 0;
    return;
  }
  if (m_bMiddleRoam) return;
  CRect window;
  GetWindowRect(&window);
  // Windows passes (-1, -1) in that case, which lies outside the window, so the cursor position is
  // used.
  if (!window.PtInRect(point)) ::GetCursorPos(&point);  // a menu asked for from the keyboard
  const bool graphicInput = MapEnv().graphicInput;
  if (graphicInput && !m_listSel.IsEmpty() && GetToolState() == 4 && m_listSel.GetHead()->CalcSize(1) < 0.05) {
    ShowStatusTextId(IDS_VIEW_TOO_SMALL_FOR_MENU);
    return;
  }
  CPoint client = point;
  ScreenToClient(&client);
  m_ptMouse = client;
  const CPoint logical = ClientToLogical(client);
  ClearMarkedList();
  CScrObjList local;
  // The selection is copied before DeselectAll empties it, because SelectAtPoint is given the
  // former selection.
  local.AddTail(&m_listSel);
  DeselectAll(true);
  m_msgStored = {WM_CONTEXTMENU, WPARAM(m_hWnd), MAKELPARAM(point.x, point.y)};

  CScrObj* obj = nullptr;
  int menuMode = m_editMode;
  bool noObject = false;
  if (m_bPendingClick) {
    // An object picked earlier is used in place of a new search at the point. Flag and pointer are
    // cleared so that they serve one menu only.
    m_bPendingClick = 0;
    obj = m_pPendingObj;
    m_pPendingObj = nullptr;
    if (obj) SelectObj(obj);
  } else if (m_bSelectAny && !PrepareSelectAny(logical.x, logical.y, true)) {
    menuMode = 1;
    noObject = true;
  } else {
    const int n = SelectAtPoint(logical.x, logical.y, &local, 3);
    if (MapEnv().selectFromMenu && n > 1 && n != 1000) return;  // the objects pop-up was shown
    obj = m_listSel.IsEmpty() ? nullptr : m_listSel.GetHead();
    menuMode = obj ? m_editMode : 1;
  }
  if (m_bSelectAny && obj) {
    int mode = m_editMode;
    // This changes the view's own edit mode, not just the menu's, so it stays changed after the
    // menu closes.
    if (ModeForObject(obj, mode)) m_editMode = mode;
    menuMode = m_editMode;
  }
  if (m_bSelectAny && !obj) noObject = true;

  // Read before ResetToolState, so that the keys hold m_pickKind as it was at the click.
  const CONTEXTMENUKEYS keys = GatherContextMenuKeys(obj);
  if (graphicInput) {
    if (m_bToolBusy) return;  // no menu while a tool operation runs
    ResetToolState();
  }
  const CONTEXTMENUCHOICE choice = ChooseContextMenu(graphicInput, menuMode, noObject, keys);
  if (choice.cancelCommand) {
    SendMessage(WM_COMMAND, choice.cancelCommand, 0);
    return;
  }
  if (choice.sub < 0) return;
  CMenu menu;
  if (!menu.LoadMenu(choice.menu)) return;
  CMenu* sub = menu.GetSubMenu(choice.sub);
  if (!sub) return;
  // Ids that the submenu does not contain are simply not found, so the list may name more than it
  // has.
  for (UINT id : choice.removed) sub->DeleteMenu(id, MF_BYCOMMAND);
  // Has to follow the deletions, which can leave separators side by side or at an end.
  CleanMenuSeparators(sub);
  if (sub->GetMenuItemCount() == 0) return;
  // The main window receives the chosen command, and the view gets it through the usual command
  // routing.
  CWnd* owner = AfxGetMainWnd() ? AfxGetMainWnd() : this;
  sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, owner);
}

// The map view's command table beyond its own message map: the edit-mode commands with their
// menu states, the measuring and display switches, the switching and pipe display modes, and the
// rows other parts of the program add (ViewCommands.h).
#include "krenolt/ViewCommands.h"

#include <vector>

#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ScrTool.h"
#include "krenolt/SetupSheet.h"
#include "krenolt/MapOverlays.h"
#include "krenolt/ObjSheets.h"
#include "krenolt/VospResults.h"
#include "ui/CCmdTarget.h"
#include "../res/view.h"

namespace {

// Routes the view's commands through tables of id ranges, each row with a function that runs the
// command and one that sets its menu state. Tables registered by AddViewCommands collect in one
// function-local static, which exists from its first use, so files can register during static
// initialisation in whatever order they start. OnCmdMsg tries the view's message map, then
// FindViewCommand, then the document. The handlers keep their state in the view, the application
// object and MapEnv, and have to cope with a missing application. The edit-mode methods at the end
// change m_editMode, which the menu checks read back.
std::vector<std::pair<const ViewCommandRow*, int>>& Tables() {
  static std::vector<std::pair<const ViewCommandRow*, int>> tables;
  return tables;
}

// ---- conditions of the menu states

bool T(CKrenoltView* v) { return !v->m_bToolBusy; }
bool G(CKrenoltView* v) { return v->m_spaceKind == -1; }
// Without the application object no switching session counts as open, so the items that ask for
// this stay available.
bool S() {
  CKrenoltApp* app = GetKrenoltApp();
  return !app || app->m_SwitchSessionOpen == 0;
}
bool GP() { return MapEnv().graphicInput; }

// The database keys the items ask for (all off without the application's settings).
enum Key { kNone, kIcon, kDrawAdr, kIconName, kNumSqlNode, kNumSqlBr, kNumSqlLine, kNumSqlPlot };
bool KeyOn(Key k) {
  CKrenoltApp* a = GetKrenoltApp();
  // Tested before the application, so rows without a key do not depend on its settings being
  // there.
  if (k == kNone) return true;
  if (!a) return false;
  switch (k) {
    case kIcon: return a->Icon || a->Icon_TOWN;
    case kDrawAdr: return a->DrawAdr != 0;
    case kIconName: return a->IconName != 0;
    case kNumSqlNode: return a->NumSqlNode != 0;
    case kNumSqlBr: return a->NumSqlBr != 0;
    case kNumSqlLine: return a->NumSqlBl || a->NumSqlLine || a->NumSqlLine_TOWN;
    case kNumSqlPlot: return a->NumSqlPlot != 0;
    default: return false;
  }
}

// ---- edit modes

struct ModeRow {
  UINT id;
  // The value stored in m_editMode and the string resource shown in the status line.
  int mode, text;
  // Which of the conditions G, S and T the menu item asks for; false means the condition is not
  // looked at, not that it has to fail.
  bool needG, needS, needT;
  Key key;
};

// Several ids may select the same mode under different conditions, such as 32810 and 32906 for
// mode 2, so rows are looked up by id. An id added here also needs a range in kRows, or no command
// reaches it.
const ModeRow kModes[] = {
    {32810, 2, IDS_VIEW_MODE_NODES, true, true, false, kNone},
    {32906, 2, IDS_VIEW_MODE_NODES, false, false, true, kNone},
    {32817, 3, IDS_VIEW_MODE_BRANCHES, true, true, true, kNone},
    {33344, 3, IDS_VIEW_MODE_BRANCHES, true, true, true, kNone},
    {32907, 3, IDS_VIEW_MODE_BRANCHES, false, false, true, kNone},
    {33347, 3, IDS_VIEW_MODE_BRANCHES, false, false, true, kNone},
    {32819, 4, IDS_VIEW_MODE_TYPED_LINES, true, true, true, kNone},
    {32908, 4, IDS_VIEW_MODE_TYPED_LINES, false, false, false, kNone},
    {32820, 5, IDS_VIEW_MODE_EDGES, true, true, true, kNone},
    {32900, 6, IDS_VIEW_MODE_LINES, false, false, true, kNone},
    {32899, 7, IDS_VIEW_MODE_TEXTS, false, false, true, kNone},
    {32901, 8, IDS_VIEW_MODE_ICONS, false, false, true, kIcon},
    {33340, 8, IDS_VIEW_MODE_ICONS2, true, true, true, kNone},
    {32987, 9, IDS_VIEW_MODE_NODE_NAMES, false, false, true, kNone},
    {32984, 10, IDS_VIEW_MODE_GI_EDGES, false, false, true, kNone},
    {32986, 11, IDS_VIEW_MODE_LINE_NAMES, false, false, true, kDrawAdr},
    {32988, 12, IDS_VIEW_MODE_ICON_NAMES, false, false, true, kIconName},
    {32980, 13, IDS_VIEW_MODE_NODE_CHARS, false, false, true, kNumSqlNode},
    {32981, 14, IDS_VIEW_MODE_BRANCH_CHARS, false, false, true, kNumSqlBr},
    {32982, 15, IDS_VIEW_MODE_LINE_CHARS, false, false, true, kNumSqlLine},
    {33331, 16, IDS_VIEW_MODE_CONTOURS, true, true, true, kNone},
    {33330, 16, IDS_VIEW_MODE_CONTOURS, false, false, true, kNone},
    {33334, 17, IDS_VIEW_MODE_CONTOUR_CHARS, false, false, true, kNumSqlPlot},
};

const ModeRow* FindMode(UINT id) {
  for (const ModeRow& r : kModes)
    if (r.id == id) return &r;
  return nullptr;
}

void RunMode(CKrenoltView* v, UINT id) {
  if (const ModeRow* r = FindMode(id)) v->SetEditModeCmd(r->mode, r->text);
}

void UpdateMode(CKrenoltView* v, CCmdUI* ui) {
  const ModeRow* r = FindMode(ui->m_nID);
  if (!r) return;
  bool check = v->m_editMode == r->mode;
  // A line object can be edited in mode 4 or 6 (ModeForObject), so this item is checked in both.
  if (r->id == 32819) check = v->m_editMode == 4 || v->m_editMode == 6;
  if (r->id == 32988) check = check && T(v);
  ui->SetCheck(check);
  // Each condition counts only if its row asks for it: 32810 needs G and S but not T, so a busy
  // tool does not disable it, whereas 32906 asks for T alone.
  ui->Enable((!r->needG || G(v)) && (!r->needS || S()) && (!r->needT || T(v)) && KeyOn(r->key));
}

// Parameter searches store their mode directly (no status text, the selection kept); the search
// itself belongs to the search commands.
void RunSearchMode(CKrenoltView* v, UINT id) {
  switch (id) {
    case 33314: v->m_editMode = 2; break;
    case 33311: v->m_editMode = 7; break;
    case 33312: v->m_editMode = 6; break;
    case 33313: v->m_editMode = 8; break;
  }
  // SendMessage returns only after the search command has been handled, so the mode has to be
  // stored before it.
  v->SendMessage(WM_COMMAND, 32943);
}

void UpdateSearchMode(CKrenoltView* v, CCmdUI* ui) {
  // Parameter searches are offered only while selecting any kind of object is on; the node search
  // 33314 also waits for the tool to be idle.
  ui->Enable(v->m_bSelectAny && (ui->m_nID != 33314 || T(v)));
}

// ---- switching and pipe display modes

void RunSwitching(CKrenoltView*, UINT id) {
  CKrenoltApp* a = GetKrenoltApp();
  if (!a) return;
  if (id == 32876) a->MODESW = 0;
  if (id == 32875) a->MODESW = 1;
  if (id == 33377) a->MODESW = 2;
}

void UpdateSwitching(CKrenoltView*, CCmdUI* ui) {
  CKrenoltApp* a = GetKrenoltApp();
  // Without the application the mode reads as 0: 32876 then shows checked but disabled, while
  // 32804 is enabled.
  const int m = a ? a->MODESW : 0;
  // A session may be opened in mode 1 by a person whose access level is not above the key's.
  const bool session = a && m == 1 && BYTE(a->ACCESS) <= BYTE(a->Accasw);
  switch (ui->m_nID) {
    case 32876: ui->SetCheck(m == 0); ui->Enable(a && a->ISMODSW); break;
    case 32875: ui->SetCheck(m == 1); ui->Enable(a && a->ISARHSW); break;
    case 33377: ui->SetCheck(m == 2); ui->Enable(TRUE); break;
    case 32868:
    case 32874: ui->Enable(session); break;
    case 32805: ui->Enable(m == 1); break;
    case 32804: ui->Enable(m == 0); break;
  }
}

// Returns a reference, so the same call reads and sets the mode. Without the application a static
// byte holds it for the run of the program.
BYTE& PipeMode() {
  static BYTE without = 0;
  CKrenoltApp* a = GetKrenoltApp();
  return a ? a->m_PipeShowMode : without;
}

// Every id other than the first two gives 2, so only the three pipe commands may be routed here.
BYTE PipeValueOf(UINT id) { return id == ID_VIEW_PIPES_SUPPLY_ONLY ? 0 : id == ID_VIEW_PIPES_RETURN_ONLY ? 1 : 2; }

void RunPipes(CKrenoltView* v, UINT id) {
  const BYTE want = PipeValueOf(id);
  // Choosing the current mode again must not cost the user the selection or cause a redraw.
  if (PipeMode() == want) return;
  PipeMode() = want;
  // Mode 10 is the one edges are edited in during graphic input; in other modes the selection
  // survives the switch.
  if (v->m_editMode == 10) v->DeselectAll(true);
  v->InvalidateView(TRUE);
}

void UpdatePipes(CKrenoltView*, CCmdUI* ui) { ui->SetCheck(PipeMode() == PipeValueOf(ui->m_nID)); }

// ---- measuring

void RunMeasure(CKrenoltView* v, UINT id) {
  CKrenoltApp* app = GetKrenoltApp();
  switch (id) {
    case ID_VIEW_MEASURE_ROUTE:
      v->m_bMeasureRoute = !v->m_bMeasureRoute;
      if (v->m_bMeasureRoute) {
        v->ResetPanModes();
        // A new route starts from zero length and without points, so nothing of an earlier
        // measurement is added to it.
        v->m_measureTotal = v->m_measureSeg = 0;
        v->SetSpacePointCount(0);
        // With the mouse captured, its messages keep coming to the view when the pointer leaves
        // the window.
        v->SetCapture();
        // The status lock is set to 0 just for writing the hint and to -1 after it; keep the three
        // calls in this order.
        if (app) app->SetStatusLock(0);
        v->ShowStatusTextId(IDS_VIEW_ROUTE_ON);
        if (app) app->SetStatusLock(-1);
      } else {
        v->ClearStatusText();
      }
      break;
    case ID_VIEW_MEASURE_DISTANCE:
      v->ResetPanModes();
      v->m_measureTotal = v->m_measureSeg = 0;
      // Unlike the other measuring commands this is no toggle: choosing it again starts a new
      // measurement from zero.
      v->m_bMeasureDistance = 1;
      v->SetSpacePointCount(0);
      v->ShowStatusTextId(IDS_VIEW_DISTANCE_ON);
      v->SetCapture();
      break;
    case ID_VIEW_MEASURE_AREA:
    case ID_VIEW_MEASURE_LENGTH: {
      // The reference stands for the flag of the chosen command, so area and length share one
      // toggle. Only area touches the status lock.
      int& on = id == ID_VIEW_MEASURE_AREA ? v->m_bMeasureArea : v->m_bMeasureLength;
      on = !on;
      if (on) {
        if (app && id == ID_VIEW_MEASURE_AREA) app->SetStatusLock(0);
        v->ShowStatusTextId(id == ID_VIEW_MEASURE_AREA ? IDS_VIEW_AREA_ON : IDS_VIEW_LENGTH_ON);
        if (app && id == ID_VIEW_MEASURE_AREA) app->SetStatusLock(-1);
      } else {
        v->ClearStatusText();
      }
      break;
    }
  }
}

void UpdateMeasure(CKrenoltView* v, CCmdUI* ui) {
  switch (ui->m_nID) {
    case ID_VIEW_MEASURE_ROUTE: ui->SetCheck(v->m_bMeasureRoute != 0); break;
    case ID_VIEW_MEASURE_DISTANCE: ui->SetCheck(v->m_bMeasureDistance != 0); break;
    case ID_VIEW_MEASURE_AREA: ui->SetCheck(v->m_bMeasureArea != 0); break;
    case ID_VIEW_MEASURE_LENGTH: ui->SetCheck(v->m_bMeasureLength != 0); break;
  }
}

// ---- display toggles and small commands

void RunDisplay(CKrenoltView* v, UINT id) {
  CKrenoltApp* app = GetKrenoltApp();
  switch (id) {
    // Nothing to change: the break leads to the shared redraw below. Commands that do not alter
    // the picture return before it.
    case ID_VIEW_REDRAW: break;
    case ID_VIEW_PERSPECTIVE: v->m_bPerspective = !v->m_bPerspective; break;
    case ID_VIEW_PERSPECTIVE_UP: v->m_perspectiveHeight += 1.0; break;
    case ID_VIEW_PERSPECTIVE_DOWN: v->m_perspectiveHeight -= 1.0; break;
    case ID_VIEW_RANDOM_COLORS: v->m_bRandomColors = !v->m_bRandomColors; break;
    case ID_VIEW_ZOOM_NEW_WINDOW:
      if (app) app->m_ZoomNewWindow = !app->m_ZoomNewWindow;
      return;
    case ID_VIEW_STORE_GBU:
      if (app) {
        // The setting lives in the application, in the stored settings and in MapEnv; all three
        // are updated together so that readers of one agree with the others.
        app->IsStoreGbu = !app->IsStoreGbu;
        WriteGlobalInt(app->IsStoreGbu, "IsStoreGbu");
        MapEnv().isStoreGbu = app->IsStoreGbu != 0;
      }
      return;
    default: return;
  }
  v->InvalidateView(TRUE);
}

void UpdateDisplay(CKrenoltView* v, CCmdUI* ui) {
  CKrenoltApp* app = GetKrenoltApp();
  switch (ui->m_nID) {
    case ID_VIEW_RANDOM_COLORS: ui->SetCheck(v->m_bRandomColors != 0); break;
    case ID_VIEW_ZOOM_NEW_WINDOW: ui->SetCheck(app && app->m_ZoomNewWindow); break;
    case ID_VIEW_STORE_GBU: ui->SetCheck(app && app->IsStoreGbu); break;
  }
}

void RunSelectAny(CKrenoltView* v, UINT) {
  // In mode 1 the command leaves the switch and the stored setting as they are.
  if (v->m_editMode == 1) return;
  v->ShowStatusTextId(IDS_VIEW_SELECT_ANY);
  v->m_bSelectAny = !v->m_bSelectAny;
  if (CKrenoltApp* app = GetKrenoltApp()) {
    // The byte carries the old setting into UpdateIniChar, and the application then takes over
    // whatever the byte holds after the call.
    BYTE stored = app->IsSelAnyG ? 1 : 0;
    UpdateIniChar("Tavimor", "IsSelAnyG", v->m_bSelectAny ? 1 : 0, stored);
    app->IsSelAnyG = stored != 0;
  }
}

void UpdateSelectAny(CKrenoltView* v, CCmdUI* ui) {
  ui->SetCheck(v->m_bSelectAny != 0);
  ui->Enable(T(v));
}

void RunSubMode(CKrenoltView* v, UINT id) {
  const int sub = id == ID_VIEW_BRANCH_SUBMODE4 ? 4 : 5;
  v->ShowStatusText(CString());
  // Choosing the active submode again leaves it and goes back to mode 1, with the status line
  // already cleared above.
  if (v->m_editSubMode == sub) {
    v->m_editSubMode = 0;
    v->m_editMode = 1;
    return;
  }
  v->m_editSubMode = sub;
  v->ShowStatusTextId(sub == 4 ? IDS_VIEW_SUBMODE4 : IDS_VIEW_SUBMODE5);
  // Submode 4 works in edit mode 3 (branches), submode 5 in edit mode 4 (typed lines).
  v->m_editMode = sub == 4 ? 3 : 4;
}

void UpdateSubMode(CKrenoltView* v, CCmdUI* ui) {
  ui->SetCheck(v->m_editSubMode == (ui->m_nID == ID_VIEW_BRANCH_SUBMODE4 ? 4 : 5));
}

// ---- calculation displays: the switches; the displays themselves are drawn by the links part

void RunCalc(CKrenoltView* v, UINT id) {
  switch (id) {
    case 33293:
      // OnCmdMsg runs a command without asking its update handler, so the setting is tested here
      // as well as in UpdateCalc.
      if (GetKrenoltApp() && GetKrenoltApp()->VOSPRA) ShowVospraResults(v);
      return;
    case 33364:
    case 33433: ShowBranchFlows(v); return;
    case 33365:
    case 33434: ShowNodeHeads(v, true); return;
    case 33478: ShowNodeHeads(v, false); return;
    // The second argument matches the index in m_bShowBreaks that UpdateCalc checks: 0 for 33386,
    // 1 for 33431.
    case 33386: ShowBreaks(v, 0); return;
    case 33431: ShowBreaks(v, 1); return;
    default: return;
  }
  v->InvalidateView(TRUE);
}

void UpdateCalc(CKrenoltView* v, CCmdUI* ui) {
  CKrenoltApp* a = GetKrenoltApp();
  const bool vospra = a && a->VOSPRA, vospraTT = a && a->VOSPRATT;
  switch (ui->m_nID) {
    // The calculation displays are off during graphic input and need VOSPRA; 33478 asks for
    // VOSPRATT instead, and the two break displays below are always available.
    case 33293: ui->SetCheck(v->m_bShowCalc != 0); ui->Enable(!GP() && vospra); break;
    case 33364:
    case 33433: ui->SetCheck(v->m_bShowFlows != 0); ui->Enable(!GP() && vospra); break;
    case 33365:
    case 33434: ui->SetCheck(v->m_bShowHeads != 0); ui->Enable(!GP() && vospra); break;
    case 33478: ui->SetCheck(v->m_bShowHeads0 != 0); ui->Enable(!GP() && vospraTT); break;
    case 33386: ui->SetCheck(v->m_bShowBreaks[0] != 0); ui->Enable(TRUE); break;
    case 33431: ui->SetCheck(v->m_bShowBreaks[1] != 0); ui->Enable(TRUE); break;
  }
}

// ---- update handlers of commands run elsewhere

void UpdateOthers(CKrenoltView* v, CCmdUI* ui) {
  CKrenoltApp* a = GetKrenoltApp();
  // The rows for these ids have no run function, so FindViewCommand passes them over when the
  // command itself is sent and looks for a row that can run it.
  switch (ui->m_nID) {
    case 92: ui->Enable(G(v) && S()); break;
    // The state is left untouched, yet the row still matters: it makes OnCmdMsg report the update
    // as handled, so the document is not asked.
    case 96: break;
    case 32783: ui->Enable(v->GetDocument() && !v->GetDocument()->m_ChangeList.IsEmpty() && T(v)); break;
    case 33041: ui->Enable(a && a->MaxBuffer > 1); break;
    case 32991: ui->Enable(T(v)); break;
  }
}

// ---- selection, settings

void RunClearSelection(CKrenoltView* v, UINT) { v->ClearSelectionCmd(); }
void UpdateClearSelection(CKrenoltView* v, CCmdUI* ui) { ui->Enable(S() && v->HasMarked()); }
void RunSettings(CKrenoltView* v, UINT id) {
  if (id == ID_VIEW_SETTINGS)
    RunSettingsSheet(v);
  else
    RunPrintSettings(v);
}

// The legend: a page of drawing types for each kind that has any; nothing opens without one.
void RunLegend(CKrenoltView* v, UINT) {
  CSheetLegend sheet(v, v->GetDocument(), 0);
  // Removes the Apply button; the flag has to be set before DoModal creates the sheet.
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  if (sheet.AddLegendPages() > 0) sheet.DoModal();
}

// Both ends of a range are included and the first id may not exceed the last, or the row never
// matches. Ranges named by constants, such as the perspective one, rely on how the resource ids
// are numbered. A row without an update function leaves its item enabled, unless another table
// supplies one.
const ViewCommandRow kRows[] = {
    {32810, 32810, &RunMode, &UpdateMode},
    {32906, 32908, &RunMode, &UpdateMode},
    {32817, 32817, &RunMode, &UpdateMode},
    {33344, 33344, &RunMode, &UpdateMode},
    {33347, 33347, &RunMode, &UpdateMode},
    {32819, 32820, &RunMode, &UpdateMode},
    {32899, 32901, &RunMode, &UpdateMode},
    {33340, 33340, &RunMode, &UpdateMode},
    {32980, 32982, &RunMode, &UpdateMode},
    {32984, 32984, &RunMode, &UpdateMode},
    {32986, 32988, &RunMode, &UpdateMode},
    {33330, 33331, &RunMode, &UpdateMode},
    {33334, 33334, &RunMode, &UpdateMode},
    {33311, 33314, &RunSearchMode, &UpdateSearchMode},
    {32876, 32876, &RunSwitching, &UpdateSwitching},
    {32875, 32875, &RunSwitching, &UpdateSwitching},
    {33377, 33377, &RunSwitching, &UpdateSwitching},
    {32868, 32868, nullptr, &UpdateSwitching},
    {32874, 32874, nullptr, &UpdateSwitching},
    {32804, 32805, nullptr, &UpdateSwitching},
    {ID_VIEW_PIPES_SUPPLY_ONLY, ID_VIEW_PIPES_SUPPLY_ONLY, &RunPipes, &UpdatePipes},
    {ID_VIEW_PIPES_RETURN_ONLY, ID_VIEW_PIPES_RETURN_ONLY, &RunPipes, &UpdatePipes},
    {ID_VIEW_PIPES_ALL, ID_VIEW_PIPES_ALL, &RunPipes, &UpdatePipes},
    {ID_VIEW_MEASURE_ROUTE, ID_VIEW_MEASURE_ROUTE, &RunMeasure, &UpdateMeasure},
    {ID_VIEW_MEASURE_DISTANCE, ID_VIEW_MEASURE_DISTANCE, &RunMeasure, &UpdateMeasure},
    {ID_VIEW_MEASURE_AREA, ID_VIEW_MEASURE_AREA, &RunMeasure, &UpdateMeasure},
    {ID_VIEW_MEASURE_LENGTH, ID_VIEW_MEASURE_LENGTH, &RunMeasure, &UpdateMeasure},
    {ID_VIEW_REDRAW, ID_VIEW_REDRAW, &RunDisplay, nullptr},
    {ID_VIEW_PERSPECTIVE_UP, ID_VIEW_PERSPECTIVE, &RunDisplay, nullptr},
    {ID_VIEW_RANDOM_COLORS, ID_VIEW_RANDOM_COLORS, &RunDisplay, &UpdateDisplay},
    {ID_VIEW_ZOOM_NEW_WINDOW, ID_VIEW_ZOOM_NEW_WINDOW, &RunDisplay, &UpdateDisplay},
    {ID_VIEW_STORE_GBU, ID_VIEW_STORE_GBU, &RunDisplay, &UpdateDisplay},
    {ID_VIEW_SELECT_ANY, ID_VIEW_SELECT_ANY, &RunSelectAny, &UpdateSelectAny},
    {ID_VIEW_BRANCH_SUBMODE4, ID_VIEW_BRANCH_SUBMODE5, &RunSubMode, &UpdateSubMode},
    {33293, 33293, &RunCalc, &UpdateCalc},
    {33364, 33365, &RunCalc, &UpdateCalc},
    {33433, 33434, &RunCalc, &UpdateCalc},
    {33478, 33478, &RunCalc, &UpdateCalc},
    {33386, 33386, &RunCalc, &UpdateCalc},
    {33431, 33431, &RunCalc, &UpdateCalc},
    {92, 92, nullptr, &UpdateOthers},
    {96, 96, nullptr, &UpdateOthers},
    {32783, 32783, nullptr, &UpdateOthers},
    {33041, 33041, nullptr, &UpdateOthers},
    {32991, 32991, nullptr, &UpdateOthers},
    {ID_VIEW_CLEAR_SELECTION, ID_VIEW_CLEAR_SELECTION, &RunClearSelection, &UpdateClearSelection},
    {ID_VIEW_SETTINGS, ID_VIEW_SETTINGS, &RunSettings, nullptr},
    {ID_VIEW_PRINT_SETTINGS, ID_VIEW_PRINT_SETTINGS, &RunSettings, nullptr},
    {ID_VIEW_LEGEND, ID_VIEW_LEGEND, &RunLegend, nullptr},
};

// The constant exists for its initialiser, which registers the rows at program start; that is why
// AddViewCommands returns a value at all.
const bool kViewRowsAdded = AddViewCommands(kRows, int(sizeof(kRows) / sizeof(kRows[0])));

}  // namespace

// Keeps the pointer and does not copy the rows, so the array has to live as long as the program.
// An empty or null table is ignored and still gives true.
bool AddViewCommands(const ViewCommandRow* rows, int count) {
  if (rows && count > 0) Tables().emplace_back(rows, count);
  return true;
}

const ViewCommandRow* FindViewCommand(UINT id, bool forUpdate) {
  // A command run in one table may have its update handler in another: for the state, a row with
  // an update handler comes before a row that only runs the command (which leaves it enabled).
  const ViewCommandRow* running = nullptr;
  for (const auto& [rows, n] : Tables())
    for (int i = 0; i < n; ++i) {
      const ViewCommandRow& r = rows[i];
      if (id < r.first || id > r.last) continue;
      // The first row that fits wins, in order of registration, so a range overlapping an earlier
      // one is hidden where both have the needed function.
      if (forUpdate ? r.update != nullptr : r.run != nullptr) return &r;
      if (!running && r.run) running = &r;
    }
  // For a command this is null, since a row able to run it would have been returned in the loop.
  // For a state it is the first row that runs the command: ID_VIEW_SETTINGS has no update
  // function, so its own row comes back here if no other table has one.
  return forUpdate ? running : nullptr;
}

// ---- the view's side

BOOL CKrenoltView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The view's own table, then the rows added to it, then the document (as a view routes).
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  const bool update = nCode == int(CN_UPDATE_COMMAND_UI);
  // Only commands and state updates are looked up; other notification codes go straight on to the
  // document.
  const ViewCommandRow* row = nCode == int(CN_COMMAND) || update ? FindViewCommand(nID, update) : nullptr;
  if (!row) return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  // With handler info given, the caller only asks who would handle the command, so nothing may
  // run. There is no message map entry to name, hence the null.
  if (pHandlerInfo) {
    pHandlerInfo->pTarget = this;
    pHandlerInfo->pEntry = nullptr;
    return TRUE;
  }
  if (!update) {
    // Needs no null test: for a command FindViewCommand returns only rows with a run function.
    row->run(this, nID);
    return TRUE;
  }
  auto* ui = static_cast<CCmdUI*>(pExtra);
  if (row->update)
    row->update(this, ui);
  else
    ui->Enable(TRUE);
  return TRUE;
}

// Remembers the current mode for RestorePrevEditMode, even when mode is 1 and nothing changes:
// from mode 3, a call with 8 gives previous 3 and current 8, and a call with 1 then gives 8 for
// both. The returned reference lets the caller write m_editMode directly.
int& CKrenoltView::SetEditMode(int mode) {
  m_prevEditMode = m_editMode;
  if (mode != 1) m_editMode = mode;
  return m_editMode;
}

void CKrenoltView::LoadSaveEditMode(bool load, bool own) {
  CKrenoltApp* app = GetKrenoltApp();
  if (!app) return;
  // The graphic-input copy for this personality's own mode in graphic input, or for the other one's
  // outside it.
  int& copy = own == MapEnv().graphicInput ? app->SelFindTavimor : app->SelFind;
  // Saving stores the mode as it is. Loading accepts only 1 to 17, the plain mode and those of
  // kModes, so any other stored value leaves the current mode alone.
  if (!load)
    copy = m_editMode;
  else if (copy >= 1 && copy <= 17)
    m_editMode = copy;
}

void CKrenoltView::RestorePrevEditMode() {
  // The previous mode is kept after the return, so a second call finds both equal and leaves the
  // selection alone.
  if (m_editMode == m_prevEditMode) return;
  m_editMode = m_prevEditMode;
  DeselectAll(true);
}

// Works as a toggle: choosing the active mode clears the status text and returns to mode 1. It
// does not record the previous mode, unlike SetEditMode.
void CKrenoltView::SetEditModeCmd(int mode, int textId) {
  if (MapEnv().graphicInput) DeselectAll(true);
  if (m_editMode == mode) {
    ShowStatusText(CString(), 0, 0);
    m_editMode = 1;
    return;
  }
  ShowStatusTextId(textId, 0, 0);
  m_editMode = mode;
}

BOOL CKrenoltView::OnPassOn(UINT) { return FALSE; }

// The hydraulic and graph commands of the map view: what the map program hands to the hydraulic
// library's and the graph library's procedures, in which order, and what it does with the answers.
#include "krenolt/HydroCommands.h"

#include <iterator>
#include <type_traits>

#include "core/MessageBox.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/ViewCommands.h"
#include "krenolt/ViewTasks.h"
#include "nostrel/Equipment.h"
#include "nostrel/Localiz.h"
#include "nostrel/Nostrel.h"
#include "nostrel/Paths.h"
#include "hesmok/Select.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "tolvar/ProgressDlg.h"
#include "tolvar/StringRc.h"
#include "ui/CCmdTarget.h"
#include "ui/CWinApp.h"
#include "../res/links.h"

// The procedures are bound by name at run time: their types must be the library's own.
static_assert(std::is_same_v<PFN_PiezomGetAndRun, decltype(&PiezomGetAndRun)>);
static_assert(std::is_same_v<PFN_WPathExist, decltype(&WPathExist)>);
static_assert(std::is_same_v<PFN_WPathDel, decltype(&WPathDel)>);
static_assert(std::is_same_v<PFN_WPathVosp, decltype(&WPathVosp)>);
static_assert(std::is_same_v<PFN_Localiz, decltype(&Localiz)>);
static_assert(std::is_same_v<PFN_KanalZ, decltype(&KanalZ)>);
static_assert(std::is_same_v<PFN_LoadBr, decltype(&LoadBr)>);
static_assert(std::is_same_v<PFN_VospraNode, decltype(&VospraNode)>);
static_assert(std::is_same_v<PFN_VospraBranch, decltype(&VospraBranch)>);
static_assert(std::is_same_v<PFN_CorGlcomp2, decltype(&CorGlcomp2)>);
static_assert(std::is_same_v<PFN_DelNbrLedge2, decltype(&DelNbrLedge2)>);
static_assert(std::is_same_v<PFN_GetRegulat, decltype(&GetRegulat)>);
static_assert(std::is_same_v<PFN_VospraCalcAutoAll, decltype(&VospraCalcAutoAll)>);
static_assert(std::is_same_v<PFN_CreateLedgeGlcomp, decltype(&CreateLedgeGlcomp)>);
static_assert(std::is_same_v<PFN_GetPstFlagB, decltype(&GetPstFlagB)>);

namespace {

const FASQALL& Settings() { return LinkSettings(); }
int Regime() { return Settings().m_Regime > 0 ? Settings().m_Regime : 1; }
int Person() { return Settings().PERSON; }
CWnd* MainWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}
void* Proc(int index) { return ModuleLinks().m_Nostrel.m_proc[index]; }
template <typename F>
F Nostrel(int index) {
  return reinterpret_cast<F>(Proc(index));
}
template <typename F>
F Dravik(int index) {
  return reinterpret_cast<F>(ModuleLinks().m_Dravik.m_proc[index]);
}

void Status(CKrenoltView* view, UINT id) {
  if (view) view->ShowStatusTextId(int(id));
}

// The marked objects of one kind in the shared marked list (or the view's selection list).
bool HasKind(const CPtrList& list, int kind) {
  for (POSITION pos = list.GetHeadPosition(); pos;)
    if (static_cast<CScrObj*>(list.GetNext(pos))->m_VIDOBJ == kind) return true;
  return false;
}

// ---- commands

// Path reports: through the path (32790), by the path's branches (33411), of the localised region
// (33323, 33441).
void OnPathReport(CKrenoltView* view, UINT id) {
  if (id == 32790)
    PathReport(view, true, false);
  else if (id == 33411)
    PathReport(view, false, false);
  else
    PathReport(view, false, true);
}

void OnPath(CKrenoltView* view, UINT id) {
  int mode = 0;
  if (id == 33034) mode = 1;
  if (id == 33318 || id == 33319) mode = 10;
  if (id == 33320) mode = 11;
  CalcVospraPath(view, mode);
}

// Localisation of the marked branches and edges.
void OnLocaliz(CKrenoltView* view, UINT) {
  CPtrList& marked = MarkedList();
  if (marked.IsEmpty() || !ModuleLinks().LoadNostrel()) return;
  LINKSET branches, edges;
  for (POSITION pos = marked.GetHeadPosition(); pos;) {
    CScrObj* o = static_cast<CScrObj*>(marked.GetNext(pos));
    if (o->m_VIDOBJ == VID_BRANCH) branches[o->m_NUM] = 0;
    if (o->m_VIDOBJ == VID_EDGE) edges[o->m_NUM] = 0;
  }
  if (branches.IsEmpty() && edges.IsEmpty()) return;
  int r = Nostrel<PFN_Localiz>(NP_Localiz)(MainWnd(), Person(), Settings().SYSTEM, Regime(), &branches, &edges);
  if (r >= 1 && view->GetDocument()) view->GetDocument()->RefreshSelection(false);
}
void OnUpdateLocaliz(CKrenoltView*, CCmdUI* ui) {
  ui->Enable(HasKind(MarkedList(), VID_BRANCH) || HasKind(MarkedList(), VID_EDGE));
}

// Sewerage localisation of the selected branches.
void OnSewerLocaliz(CKrenoltView* view, UINT) {
  if (view->m_listSel.IsEmpty() || !ModuleLinks().LoadNostrel()) return;
  LINKSET branches;
  for (POSITION pos = view->m_listSel.GetHeadPosition(); pos;) {
    CScrObj* o = view->m_listSel.GetNext(pos);
    if (o->m_VIDOBJ == VID_BRANCH) branches[o->m_NUM] = 0;
  }
  Nostrel<PFN_KanalZ>(NP_KanalZ)(MainWnd(), Person(), Settings().SYSTEM, &branches);
  if (view->GetDocument()) view->GetDocument()->RefreshSelection(false);
}

// Load of the first selected branch.
void OnBranchLoad(CKrenoltView* view, UINT) {
  if (view->m_listSel.IsEmpty() || !ModuleLinks().LoadNostrel()) return;
  double value = 0.0;
  Nostrel<PFN_LoadBr>(NP_LoadBr)(MainWnd(), Person(), Settings().SYSTEM, view->m_listSel.GetHead()->m_NUM, &value);
}
void OnUpdateMarkedBranch(CKrenoltView*, CCmdUI* ui) { ui->Enable(HasKind(MarkedList(), VID_BRANCH)); }

// Graphs: profile (32801), piezometric graph (32791, 33381).
void OnGraph(CKrenoltView*, UINT id) { ShowPressureGraph(id != 32801, false); }
// Enabled while the graph library has not been tried, afterwards as its binding answers; the
// update never loads the library itself.
void OnUpdateGraph(CKrenoltView*, CCmdUI* ui) {
  FASQDLL& links = ModuleLinks();
  ui->Enable(!links.m_Dravik.m_bTried || links.LoadDravik());
}

// Path selection (33035: flags 1, 0; 33327: 0, 0; 33432: 1, 1): the documents library reads back the
// values stored for the path, trace or local selection, and the hydraulic library deletes the
// person's paths but those two.
void OnPathSelection(CKrenoltView*, UINT id) {
  const BYTE flag1 = id == 33035 || id == 33432 ? 1 : 0, flag2 = id == 33432 ? 1 : 0;
  const FASQALL& s = Settings();
  CSelect sel;
  sel.m_byMode2 = BYTE(s.SYSTEM == 2 ? 1 : Regime());
  sel.m_byNoAreaMode = flag2 ? 3 : flag1 ? 1 : 2;
  sel.CallSelect();
  if (!ModuleLinks().LoadNostrel()) return;
  Nostrel<PFN_WPathDel>(NP_WPathDel)(GetCurDB(4), Person(), sel.m_nOut1, sel.m_nOut2, BYTE(s.SYSTEM),
                                     BYTE(Regime()), flag1, flag2);
}

const ViewCommandRow kRows[] = {
    {33035, 33035, &OnPathSelection, nullptr},
    {33327, 33327, &OnPathSelection, nullptr},
    {33432, 33432, &OnPathSelection, nullptr},
    {32790, 32790, &OnPathReport, nullptr},
    {33411, 33411, &OnPathReport, nullptr},
    {33323, 33323, &OnPathReport, nullptr},
    {33441, 33441, &OnPathReport, nullptr},
    {32789, 32789, &OnPath, nullptr},
    {33033, 33034, &OnPath, nullptr},
    {33318, 33320, &OnPath, nullptr},
    {33452, 33452, &OnLocaliz, &OnUpdateLocaliz},
    {33419, 33419, &OnSewerLocaliz, &OnUpdateMarkedBranch},
    {33449, 33449, &OnBranchLoad, &OnUpdateMarkedBranch},
    {32801, 32801, &OnGraph, &OnUpdateGraph},
    {32791, 32791, &OnGraph, &OnUpdateGraph},
    {33381, 33381, &OnGraph, &OnUpdateGraph},
};
const bool kAdded = AddViewCommands(kRows, int(std::size(kRows)));

}  // namespace

int RunVospraCalcAutoAll() {
  CKrenoltApp* app = GetKrenoltApp();
  if (!app || !app->m_bTavimor || !app->VOSPRA) return 0;
  if (!app->LoadNostrel()) return -1;
  bool old = CProgressDlg::SetIsProgressShow(true);
  int r = Nostrel<PFN_VospraCalcAutoAll>(NP_VospraCalcAutoAll)(app->SYSTEM);
  CProgressDlg::SetIsProgressShow(old);
  return r;
}

void PathReport(CKrenoltView* view, bool byPath, bool localised) {
  (void)kAdded;
  if (!ModuleLinks().LoadNostrel()) return;
  const FASQALL& s = Settings();
  long path = 0;
  CString name;
  BYTE comparison = 0;
  if (!Nostrel<PFN_WPathExist>(NP_WPathExist)(GetCurDB(4), Person(), &path, &name, BYTE(s.SYSTEM), BYTE(Regime()),
                                              &comparison, byPath, localised))
    return;
  if (byPath)
    RunClassReport(view, "LDPATH", 5);
  else if (localised)
    RunClassReport(view, "LDLOCREP", 78);
  else
    RunClassReport(view, "LDPR", 6);
}

void CalcVospraPath(CKrenoltView* view, int mode) {
  if (!view->HasMarkedObjects() || !ModuleLinks().LoadNostrel()) return;
  const FASQALL& s = Settings();
  const bool piezometric = mode < 10;
  const BYTE setting = piezometric ? s.VospPathNBR : s.VospPathNBR_NG;
  LINKKINDS kinds;
  LINKNUMS numbers;
  CPtrList& marked = MarkedList();
  for (POSITION pos = marked.GetHeadPosition(); pos;) {
    CScrObj* o = static_cast<CScrObj*>(marked.GetNext(pos));
    if (o->m_VIDOBJ != VID_NODE && o->m_VIDOBJ != VID_BRANCH) continue;
    kinds.Add(BYTE(o->m_VIDOBJ));
    numbers.Add(o->m_NUM);
  }
  if (kinds.IsEmpty()) {
    AfxMessageBox(CStringRc(piezometric ? IDS_HYD_NO_PIEZ_OBJECTS : IDS_HYD_NO_PROF_OBJECTS), MB_ICONEXCLAMATION);
    return;
  }
  Status(view, piezometric ? IDS_HYD_PIEZ_PATH_BUILD : IDS_HYD_PROF_PATH_BUILD);
  long path = 0;
  CString name;
  BYTE showGraph = 0, selKind = 0;
  if (Nostrel<PFN_WPathVosp>(NP_WPathVosp)(BYTE(s.SYSTEM), BYTE(Regime()), Person(), s.NewPathSett, BYTE(mode + 1),
                                           setting, &kinds, &numbers, &path, &name, &showGraph, &selKind)) {
    Status(view, piezometric ? IDS_HYD_PIEZ_PATH_DONE : IDS_HYD_PROF_PATH_DONE);
    // The path becomes the document's active selection: a piezometric path through the path's pair
    // of selection documents (kind 1), a profile's through the trace's (kind 2). The library's
    // go-to answer is not needed: the selection always gives the box of its objects.
    (void)selKind;
    if (CKrenoltDoc* doc = view->GetDocument())
      doc->ApplySelection(false, true, BYTE(piezometric ? 1 : 2), int(path), name);
    if (showGraph) ShowPressureGraph(piezometric, true);
  }
  view->ClearStatusText();
}

void ShowPressureGraph(bool piezometric, bool direct) {
  FASQDLL& links = ModuleLinks();
  if (!links.LoadDravik() || !links.LoadNostrel()) return;
  const FASQALL& s = Settings();
  CDatabNet* net = GetCurDB(4);
  long path = 0;
  CString name;
  BYTE comparison = 0;
  if (!Nostrel<PFN_WPathExist>(NP_WPathExist)(net, Person(), &path, &name, BYTE(s.SYSTEM), BYTE(Regime()),
                                              &comparison, piezometric, false))
    return;
  links.FillModuleRequest();
  // The database of a calculation to compare with; the graph library is done with it on return.
  CDatabNet comparisonDb;
  CString comparisonText;
  bool run = !direct && (piezometric ? !s.OldVospPath : !s.ProfLast);
  if (run) {
    // A comparison's copy of the path may hold another number in the compared base.
    int comparedPath = -1, line = comparison;
    int r = Nostrel<PFN_PiezomGetAndRun>(NP_PiezomGetAndRun)(GetCurDB(6), net, piezometric, s.SYSTEM, Regime(),
                                                             Person(), GetCurBaseNum(), &path, &comparedPath, &name,
                                                             &line, &comparisonDb, &comparisonText);
    comparison = BYTE(line);
    if (r == 2 && piezometric) {
      Dravik<PFN_DrawCompPiezom>(DP_DrawCompPiezom)(net, &comparisonDb, comparisonText, path, comparedPath, name,
                                                    comparison, &ModuleRequest());
      return;
    }
    if (r != 1) return;
  }
  if (piezometric)
    Dravik<PFN_DrawPiezom>(DP_DrawPiezom)(net, path, name, comparison, &ModuleRequest());
  else
    Dravik<PFN_DrawProfile>(DP_DrawProfile)(net, path, name, &ModuleRequest());
}

LRESULT OnCalculationRunning() {
  if (CKrenoltApp* app = GetKrenoltApp()) app->ShowStatusText(IDS_HYD_CALC_RUNNING);
  return 1;
}

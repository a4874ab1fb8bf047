// Switching through the switching library: the marked nodes and their switchable equipment are
// collected into the switching object list, handed over with the module request record while the
// switching period is open, and the map is recoloured when the library reports back. One marked
// consumer opens the consumer editor instead.
#include "krenolt/SwitchCommands.h"

#include <cmath>
#include <iterator>

#include "core/MessageBox.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/ModuleCommands.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/OrderCommands.h"
#include "krenolt/ScrObj.h"
#include "krenolt/Settings.h"
#include "krenolt/ViewCommands.h"
#include "krenolt/VospResults.h"
#include "nostrel/Equipment.h"
#include "semvolt/CurBases.h"
#include "semvolt/Descr.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"
#include "tolvar/ProgressDlg.h"
#include "tolvar/StringRc.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"
#include "ui/CCmdTarget.h"
#include "ui/CWinApp.h"
#include "../res/links.h"

// Ties the start of a switching to its end through one process-wide list, SwitchObjects.
// RunSwitching checks the rights, lets BuildSwitchObjects fill the list and passes it to the
// library together with the request and the address of the SwitchingActive flag, which blocks a
// second start. OnSwitchReply later visits the open map documents, and RefreshAfterSwitching takes
// the node numbers from that same list, so its contents have to last until the reply.
// GetSwitchState puts similar tests to the menu items, and the command table is registered during
// static initialisation.
void ApplyEqState(int system, bool withPoint, CScrObj* obj, CSelState* rs, int& count, int& coloured);

USWITCHLIST& SwitchObjects() {
  static USWITCHLIST list;
  return list;
}

// The application's flag, which the editing commands and the closing of the main window read.
int& SwitchingActive() {
  // A reference is returned, so callers can set the flag and pass its address on. The local flag
  // serves only while there is no application object; a value set there is not carried over to the
  // application's own flag.
  if (CKrenoltApp* app = GetKrenoltApp()) return app->m_SwitchSessionOpen;
  static int active = 0;
  return active;
}

CString& SwitchModeText() {
  static CString text;
  return text;
}

namespace {

const FASQALL& Settings() { return LinkSettings(); }
// A regime that is unset or negative counts as 1, so the queries below get a positive number.
int Regime() { return Settings().m_Regime > 0 ? Settings().m_Regime : 1; }
bool ConsumerSystem() { return Settings().SYSTEM == 1 || Settings().SYSTEM == 2; }

// Copies the pointers into a vector, so that callers loop over a fixed set while marks are being
// changed. The objects themselves are not copied and must outlive the vector.
std::vector<CScrObj*> SharedMarked() {
  std::vector<CScrObj*> out;
  CPtrList& list = MarkedList();
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(static_cast<CScrObj*>(list.GetNext(pos)));
  return out;
}

void NoMarked() { AfxMessageBox(CStringRc(IDS_LINK_NO_MARKED), MB_ICONEXCLAMATION); }

// The category tells the records apart: 1 for a node or a confirmed scheme, 0 for a scheme still
// to be confirmed, 3 for a regulator with its value, 4 and 7 for the special nodes. Records of
// category 0 are dropped before the list is handed over.
void Add(BYTE kind, long number, const CString& name, BYTE scheme, int category, int value = 0, BYTE typetopo = 0) {
  USWITCHOBJ r;
  r.kind = kind;
  r.number = number;
  r.name = name;
  r.scheme = scheme;
  r.category = category;
  r.value = value;
  r.typetopo = typetopo;
  SwitchObjects().Add(r);
}

// The user's rights for a switching mode.
bool MayRunMode(BYTE mode) {
  // ISSW is needed for every mode; modes 0 and 1 each need a right of their own besides. Another
  // mode, such as 2, passes with ISSW alone.
  const FASQALL& s = Settings();
  if (!s.ISSW) return false;
  if (mode == 0 && !s.ISMODSW) return false;
  if (mode == 1 && !s.ISARHSW) return false;
  return true;
}

}  // namespace

// Read the two answers together: an object that is no node comes back as not switchable but still
// allowed, and a node whose type has no correspondence as switchable but not allowed. Callers
// therefore test both. The typetopo output is written only once a correspondence is found, so the
// caller has to give it a starting value.
void GetNodeSwitchState(const CScrObj* o, bool& switchable, bool& allowed, BYTE* typetopo) {
  switchable = allowed = true;
  if (o->m_VIDOBJ != VID_NODE) {
    switchable = false;
    return;
  }
  BYTE topo = 0, codtech = 0;
  if (!FindCorrespSp(o->m_CNNUM, o->m_TYPE, &topo, &codtech)) {
    allowed = false;
    return;
  }
  if (typetopo) *typetopo = topo;
  if (topo == 1 || topo == 2 || topo == 4 || topo == 7) return;
  if (topo != 5) {
    switchable = false;
    return;
  }
  // Kind 5 is switchable only with VOSPRA set in system 1 or 2; the right to correct consumers
  // then decides whether it is allowed. With VOSPRA set in system 1 but ISCORCONS 0, the answer is
  // switchable and not allowed.
  switchable = allowed = Settings().VOSPRA && ConsumerSystem();
  if (switchable) allowed = Settings().ISCORCONS != 0;
}

// Present decides whether the menu item is shown at all, enabled whether it can be chosen. A
// missing library, missing rights or a running switching only disable it; an order value other
// than -1 for variant 0, or marked objects of which none is switchable, take it away.
void GetSwitchState(int variant, bool& present, bool& enabled) {
  present = enabled = true;
  FASQDLL& links = ModuleLinks();
  if (!links.LoadSwitch(true)) enabled = false;
  if (variant == 0 && links.m_PentrokValue != -1) {
    present = enabled = false;
    return;
  }
  const std::vector<CScrObj*> marked = SharedMarked();
  // With nothing marked the item stays present, and the marking does not disable it. Otherwise one
  // node that is both switchable and allowed is enough, whatever else is marked.
  if (!marked.empty()) {
    bool anySwitchable = false, anyAllowed = false;
    for (CScrObj* o : marked) {
      bool sw = false, al = false;
      GetNodeSwitchState(o, sw, al);
      anySwitchable = anySwitchable || sw;
      anyAllowed = anyAllowed || (sw && al);
    }
    present = anySwitchable;
    if (!anyAllowed) enabled = false;
  }
  if (SwitchingActive() || !MayRunMode(links.GetSwitchMode(variant == 1))) enabled = false;
}

int RegulatorValue(float value) { return int(std::trunc(double(value * 1000.0f))); }

// Fills the list in stages: nodes, their schemes, regulators, special nodes. False means nothing
// was marked, nothing was of the wanted kind or a table could not be read, and the list may then
// be partly filled, so callers stop there. True does not promise a non-empty list.
bool BuildSwitchObjects(CKrenoltView* view, int kind) {
  USWITCHLIST& list = SwitchObjects();
  list.RemoveAll();
  if (!view->HasMarkedObjects()) return false;
  std::vector<CScrObj*> marked = SharedMarked();
  std::vector<CScrObj*> ofKind;
  for (CScrObj* o : marked) {
    // Every mark is taken off first and set again below only for objects of the wanted kind that
    // the node table still holds.
    o->SetMark(0);
    if (o->m_VIDOBJ == kind) ofKind.push_back(o);
  }
  if (ofKind.empty()) {
    NoMarked();
    return false;
  }
  CString numbers;
  // Nodes 12 and 15 give the filter NUMNODE In(12, 15). The empty case has returned above, so the
  // brackets are never empty.
  for (CScrObj* o : ofKind) AddAND(numbers, str(long(o->m_NUM), 0, 0), ", ");
  const CString nodeFilter = "NUMNODE In(" + numbers + ")";
  try {
    CReNode nodes;
    nodes.m_strFilter = nodeFilter;
    if (sOpen(&nodes, 1) != 1) return false;
    // Name and type are refreshed from the database before anything is judged, because the switch
    // state, the scheme match and the regulator look-up all go by m_TYPE.
    for (; !nodes.IsEOF(); nodes.MoveNext())
      for (CScrObj* o : ofKind)
        if (o->m_NUM == nodes.m_NUMNODE) {
          o->m_NAME = nodes.m_NAMENODE;
          o->m_TYPE = nodes.m_TYPENODE;
          o->SetMark(1);
        }
    nodes.Close();
  } catch (...) {
    return false;
  }
  for (CScrObj* o : ofKind) {
    bool sw = false, al = false;
    BYTE topo = 0;
    GetNodeSwitchState(o, sw, al, &topo);
    if (sw && al) Add(BYTE(o->m_VIDOBJ), o->m_NUM, o->m_NAME, 0, 1, 0, topo);
  }
  try {
    // Each switchable scheme drawn for an object's type is entered as a candidate with category 0.
    // The drawing table describes types, not single objects, so the next query has to confirm
    // which of them the node has.
    CReTpdraw draw(nullptr);
    if (sOpen(&draw, 1) != 1) return false;
    for (; !draw.IsEOF(); draw.MoveNext()) {
      if (!draw.m_MAYSWITCH) continue;
      for (CScrObj* o : marked)
        if (o->m_VIDOBJ == draw.m_VIDOBJ && o->m_TYPE == draw.m_TYPE)
          Add(BYTE(o->m_VIDOBJ), o->m_NUM, o->m_NAME + " " + draw.m_NAMSCHEM, draw.m_TYPTROSK, 0);
    }
    draw.Close();
  } catch (...) {
    return false;
  }
  try {
    CROpri opri(GetCurDB(CBS_NET));
    // The object kind narrows the rows where the table records it.
    if (TableHasColumn(GetCurDB(CBS_NET), "oprino", "VIDOBJ"))
      opri.m_strFilter.Format("VIDOBJ=%d AND %s", kind, nodeFilter.GetString());
    else
      opri.m_strFilter = nodeFilter;
    if (sOpen(&opri, 1) != 1) return false;
    for (; !opri.IsEOF(); opri.MoveNext()) {
      if (opri.m_COORD != 2) continue;
      // A row confirms the candidate with the same node number and scheme by raising its category
      // to 1. A node with schemes 1 and 2 and a row for scheme 2 alone keeps just the second.
      for (int i = 0; i < list.GetSize(); ++i)
        if (list[i].number == opri.m_NUMNODE && list[i].scheme == opri.m_SXEM) {
          list[i].category = 1;
          break;
        }
    }
    opri.Close();
  } catch (...) {
    return false;
  }
  // Goes from the end because RemoveAt shifts the later records down: with candidates at 3 and 4,
  // a forward loop would remove 3 and step over the one that moved into its place. It has to run
  // before the regulators and special nodes are added, as they need no confirming.
  for (INT_PTR i = list.GetSize() - 1; i >= 0; --i)
    if (list[i].category == 0) list.RemoveAt(i);
  const FASQALL& s = Settings();
  if (IsSystemPst(s.SYSTEM) && s.VOSPRA && ModuleLinks().LoadNostrel()) {
    auto getRegulat = LinkProc<PFN_GetRegulat>(ModuleLinks().m_Nostrel.m_proc, NP_GetRegulat);
    CRegulat* regulators = nullptr;
    // The call with true supplies the record set and the one with false after the loop ends its
    // use. The catch between them swallows errors so that the second call is still reached;
    // regulators added before an error stay in the list.
    getRegulat(s.SYSTEM, &regulators, true);
    try {
      for (; regulators && !regulators->IsEOF(); regulators->MoveNext())
        for (CScrObj* o : ofKind) {
          if (o->m_NUM != regulators->NUMNODE) continue;
          CORRESP c;
          // With NewStructElements only nodes of topology 4 can carry a regulator; without it any
          // type with a correspondence will do.
          if (!FindCorresp(o->m_CNNUM, o->m_TYPE, c) || (s.NewStructElements && c.TYPETOPO != 4)) continue;
          // REGVALN is used only for system 1 in regime 1, REGVAL in every other case.
          const float value = s.SYSTEM == 1 && Regime() == 1 ? regulators->REGVALN : regulators->REGVAL;
          Add(BYTE(o->m_VIDOBJ), o->m_NUM, o->m_NAME + " " + CStringRc(IDS_SWITCH_REGULATOR), 0, 3,
              RegulatorValue(value));
        }
    } catch (...) {
    }
    getRegulat(s.SYSTEM, &regulators, false);
  }
  // These records come on top of the plain node record, so one node can be listed twice: topology
  // 1 under category 1 and again under 4, topology 7 under 1 and again under 7.
  if (s.SYSTEM == 1 || s.VOSPRA) {
    for (CScrObj* o : marked) {
      BYTE topo = 0, codtech = 0;
      if (!FindCorrespSp(GetCurCnNum(), o->m_TYPE, &topo, &codtech) || (topo != 1 && topo != 7)) continue;
      Add(BYTE(o->m_VIDOBJ), o->m_NUM, o->m_NAME + " " + CStringRc(topo == 1 ? IDS_SWITCH_SPECIAL1 : IDS_SWITCH_SPECIAL7),
          0, topo == 1 ? 4 : 7);
    }
  }
  return true;
}

void RunSwitching(CKrenoltView* view, int variant) {
  const FASQALL& s = Settings();
  FASQDLL& links = ModuleLinks();
  const std::vector<CScrObj*> marked = SharedMarked();
  // A single marked node of kind 5 ends here even when the user may not correct consumers or the
  // editor can't be loaded; it never goes on to the switching library.
  if (marked.size() == 1 && marked[0]->m_VIDOBJ == VID_NODE) {
    BYTE topo = 0, codtech = 0;
    if (FindCorrespSp(marked[0]->m_CNNUM, marked[0]->m_TYPE, &topo, &codtech) && topo == 5) {
      // The consumer editor changes consumers: only for a user who may correct them.
      if (s.VOSPRA && ConsumerSystem() && s.ISCORCONS && links.LoadEbrasol()) {
        LinkProc<PFN_wchcons>(links.m_Ebrasol.m_proc, 0)(GetCurDB(CBS_TOWNNAMES), GetCurDB(CBS_CITY),
                                                          GetCurDB(CBS_NET), marked[0]->m_NUM, 5, GetCurDB(CBS_MAIN),
                                                          1, 0, GetCurDB(CBS_SCR));
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd) app->m_pMainWnd->SendMessage(0x2C0, 0, 0);
      }
      return;
    }
  }
  // The rights are checked here as well: a command may reach the view without its menu item.
  const BYTE mode = links.GetSwitchMode(variant == 1);
  if (!MayRunMode(mode) || SwitchingActive()) return;
  if (!links.LoadNostrel() || !links.LoadSwitch()) return;
  if (!BuildSwitchObjects(view, VID_NODE)) return;
  // Raised only after the last early return, so a refused start does not leave the flag set and
  // block later ones. The library receives its address, and this function does not lower it again.
  SwitchingActive() = 1;
  // The previous setting is kept and put back after the library call, since it is shared with
  // other progress windows.
  const bool old = CProgressDlg::SetIsProgressShow(s.ShowVospraForm != 0);
  links.FillModuleRequest();
  PIEZOMREQ& request = ModuleRequest();
  // The order value and the mode are set after the general fill, so that the library gets these.
  // MODESW is read again when the reply arrives.
  request.OrderInWork = links.m_PentrokValue;
  request.MODESW = mode;
  SwitchModeText() = CStringRc(mode == 0 ? IDS_SWITCH_MODE0 : mode == 1 ? IDS_SWITCH_MODE1 : IDS_SWITCH_MODE2);
  view->ShowStatusInfo();
  SwitchLink().SwChenN()(1, &request, &SwitchObjects(), &SwitchingActive(), nullptr);
  CProgressDlg::SetIsProgressShow(old);
  view->ShowStatusInfo();
}

// Works from the list left by the last BuildSwitchObjects call. An empty list or mode 2 leaves the
// map as it is.
void RefreshAfterSwitching(CKrenoltDoc* doc) {
  USWITCHLIST& list = SwitchObjects();
  if (!doc || list.IsEmpty() || ModuleRequest().MODESW == 2) return;
  RECT squares;
  doc->GetSquareRect(&squares);
  // The rectangle grows by one square on each side, so 2..5 becomes 1..6 and edges just outside
  // the document's squares are found too.
  --squares.left, --squares.top, ++squares.right, ++squares.bottom;
  CString numbers;
  for (int i = 0; i < list.GetSize(); ++i)
    if (list[i].kind == VID_NODE) AddAND(numbers, str(list[i].number, 0, 0), ", ");
  const FASQALL& s = Settings();
  bool changed = false;
  if (!numbers.IsEmpty()) {
    // The query is limited both to those squares and to the switched nodes. Rows whose edge is not
    // loaded in this document are passed over, and each recoloured edge is redrawn by itself in
    // every map view, which is why changed stays false here.
    CSelState state(s.NewStructElements, GetCurDB(CBS_NET), s.SYSTEM, Regime());
    AddAND(state.m_strFilter, GetSQFilter(&squares, false, false));
    AddAND(state.m_strFilter, "node.NUMNODE In(" + numbers + ")");
    try {
      if (sOpen(&state, 1) == 1) {
        int count = 0, coloured = 0;
        for (; !state.IsEOF(); state.MoveNext())
          if (CScrObj* edge = doc->FindScrObj(GetCurBaseNum(), VID_EDGE, int(state.m_NEDGE))) {
            ApplyEqState(s.SYSTEM, false, edge, &state, count, coloured);
            for (POSITION pos = doc->GetFirstViewPosition(); pos;)
              if (auto* v = dynamic_cast<CKrenoltView*>(doc->GetNextView(pos))) v->InvalidateObj(edge, TRUE, TRUE);
          }
        state.Close();
      }
    } catch (...) {
    }
  }
  // The active selection's result of 0 counts as a change of the document.
  doc->RefreshSelection(false);
  if (doc->m_nSelActive == 0) changed = true;
  for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
    auto* v = dynamic_cast<CKrenoltView*>(doc->GetNextView(pos));
    // A document may have views of another class; the cast gives null for them and they are
    // skipped.
    if (!v) continue;
    // Each overlay the view shows is switched off and on again, by its own flag: the head and the
    // temperature labels share one list.
    if (v->m_bShowFlows) {
      ShowBranchFlows(v);
      ShowBranchFlows(v);
      changed = true;
    }
    if (v->m_bShowHeads) {
      ShowNodeHeads(v, true);
      ShowNodeHeads(v, true);
      changed = true;
    }
    if (v->m_bShowHeads0) {
      ShowNodeHeads(v, false);
      ShowNodeHeads(v, false);
      changed = true;
    }
  }
  for (bool line1 : {true, false})
    if (VospraValuesShown(doc, line1)) {
      ShowVospraValues(doc, line1, 0);
      ShowVospraValues(doc, line1, 1);
      changed = true;
    }
  // One full redraw of each view at the end covers all the overlays renewed above.
  if (changed)
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
      if (auto* v = dynamic_cast<CKrenoltView*>(doc->GetNextView(pos))) v->InvalidateView(TRUE);
}

// A wParam of 0 skips the recolouring, but the order in work is ended in both cases.
LRESULT OnSwitchReply(WPARAM wParam, LPARAM) {
  if (wParam != 0 && AfxGetApp())
      for (CDocTemplate* t : AfxGetDocManager()->m_templateList)
        for (POSITION pos = t->GetFirstDocPosition(); pos;)
          if (auto* doc = dynamic_cast<CKrenoltDoc*>(t->GetNextDoc(pos))) RefreshAfterSwitching(doc);
  EndOrderInWork();
  return 1;
}

namespace {

void OnSwitch(CKrenoltView* view, UINT id) { RunSwitching(view, id == 33479 ? 1 : 0); }

void UpdateSwitchItem(CCmdUI* ui, int variant) {
  bool present = true, enabled = true;
  GetSwitchState(variant, present, enabled);
  // Item 32786 is never removed, only disabled; the other switching items disappear when there is
  // nothing for them to do.
  if (!present && ui->m_nID != 32786)
    RemoveCommandItem(ui);
  else
    ui->Enable(present && enabled);
}

void OnUpdateSwitch(CKrenoltView*, CCmdUI* ui) {
  if (ui->m_nID != 33479) {
    UpdateSwitchItem(ui, 0);
    return;
  }
  const FASQDLL& l = ModuleLinks();
  // A stored window handle may outlive its window, so IsWindow is asked as well as the handle
  // being non-zero. One living window of the two is enough.
  const bool windows = (l.m_PentrokOrderWnd && ::IsWindow(l.m_PentrokOrderWnd)) ||
                       (l.m_PentrokBrkWnd && ::IsWindow(l.m_PentrokBrkWnd));
  if (IsPentrokAvailable() && windows) {
    UpdateSwitchItem(ui, 1);
    ui->Enable(l.m_PentrokValue != -1);
  } else {
    RemoveCommandItem(ui);
  }
}

// Correction of the archive through the switching library, for the marked nodes; under the same
// condition as its menu item (a recorded switching session the person may open).
void OnKorArh(CKrenoltView* view, UINT) {
  const FASQALL& s = Settings();
  FASQDLL& links = ModuleLinks();
  if (!(links.MODESW == 1 && BYTE(s.ACCESS) <= BYTE(s.Accasw))) return;
  // The list is built as for a switching, but SwitchingActive is not raised, and the request goes
  // out as FillModuleRequest left it.
  if (!links.LoadSwitch() || !BuildSwitchObjects(view, VID_NODE)) return;
  links.FillModuleRequest();
  SwitchLink().OnKorArhN()(&ModuleRequest(), &SwitchObjects());
}

const ViewCommandRow kRows[] = {
    {32786, 32786, &OnSwitch, &OnUpdateSwitch},
    {33378, 33378, &OnSwitch, &OnUpdateSwitch},
    {33479, 33479, &OnSwitch, &OnUpdateSwitch},
    {32868, 32868, &OnKorArh, nullptr},
};
// The initialiser does the registering, before any command can arrive; the value itself only gives
// the static below something to refer to.
const bool kAdded = AddViewCommands(kRows, int(std::size(kRows)));

}  // namespace

[[maybe_unused]] static const bool kSwitchRows = kAdded;

// The inner structure of a node on the map: its elements read from the edge table and completed
// with valves, state colours, outer branches and neighbour names for the lay-out, the commands of
// the structure editor, and the removal of laid-out edge objects.
#include "krenolt/NodeStructure.h"

#include <iterator>
#include <map>
#include <memory>

#include "core/MessageBox.h"
#include "krenolt/EditSheets.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/NetDelete.h"
#include "krenolt/ScrTool.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "tolvar/MenuFunc.h"
#include "tolvar/StringRc.h"
#include "tolvar/SysPred.h"
#include "ui/CCmdTarget.h"
#include "ui/CWinApp.h"
#include "../res/devices.h"
#include "../res/links.h"

namespace {

// Reads a node's elements from the edge table into a record kept for each document, completes them
// from the valve, branch and node tables, and picks the element the lay-out starts from. Menu
// updates refresh the record's flags first and then judge their own item by them; the flags are
// cached by node number until they are forgotten. The edit command lets the library write the
// structure first, and loads, completes and lays out elements by hand only when that does not
// succeed. A lay-out mode kept for each view selects the line being laid, and ending the lay-out
// puts that mode back to 0.
const FASQALL& Settings() { return LinkSettings(); }

// Entries are keyed by the document's address, so one must be erased before its document goes
// away; a later document at the same address would otherwise take over the old elements and flags.
std::map<const CKrenoltDoc*, std::unique_ptr<NODESTRUCTDOC>>& DocStates() {
  static std::map<const CKrenoltDoc*, std::unique_ptr<NODESTRUCTDOC>> states;
  return states;
}

// structMode 0 lets through the elements of both lines, 1 or 2 those of one line. A view not seen
// before starts with both values at 0.
struct ViewState {
  int structMode = 0;
  int editCount = 0;
};
std::map<const CKrenoltView*, ViewState>& ViewStates() {
  static std::map<const CKrenoltView*, ViewState> states;
  return states;
}

bool IsHeatOutvalve() { return Settings().IsHeatOutvalve(); }

// The selected object of the view (the first of its selection) and its node type's record.
CScrObj* Selected(CKrenoltView* view) { return view->m_listSel.IsEmpty() ? nullptr : view->m_listSel.GetHead(); }
// False both for an empty selection and for a node type without a record; callers read c only
// after a true result.
bool SelectedCorresp(CKrenoltView* view, CORRESP& c) {
  CScrObj* o = Selected(view);
  return o && FindCorresp(o->m_CNNUM, o->m_TYPE, c) != 0;
}

void CallEnd(CKrenoltView* view, bool finish) { EndStructEdit(view, finish); }

// The five databases the node-structure library gets, in its order.
struct PelkadBases {
  // The entries are passed to the library by position, so their order is part of its calling
  // convention.
  CDatabNet* db[5] = {GetCurDB(CBS_NET), GetCurDB(CBS_SCR), GetCurDB(CBS_CITY), GetCurDB(CBS_MAIN),
                      GetCurDB(CBS_META)};
};

template <typename F>
F PelkadProc(int index) {
  // The cast is unchecked: index and F must belong together (0 with PFN_Pelkad, 1 with
  // PFN_edgprop, 2 with PFN_WrStStr), and LoadPelkad must have succeeded before the call.
  return reinterpret_cast<F>(ModuleLinks().m_Pelkad.m_proc[index]);
}

void Repaint(CKrenoltView* view) {
  if (view->m_hWnd) view->InvalidateView(TRUE);
}

// What the editor's results 1 to 4 mean for the map: messages, recalculation, the node's edges
// read again.
void AfterEditor(CKrenoltView* view, int r, long node) {
  if (r == 1) AfxMessageBox(CStringRc(IDS_STRUCT_EDITOR_1), MB_ICONEXCLAMATION);
  if (r == 2) AfxMessageBox(CStringRc(IDS_STRUCT_EDITOR_2), MB_ICONEXCLAMATION);
  if (r != 3 && r != 4) return;
  // The flags are cached by node number, so without this the next menu update for the same node
  // would return early with the flags from before the edit.
  ForgetNodeStructureFlags();
  if (Settings().VOSPRA) ModuleLinks().RunVospraNode(node);
  if (r == 4 && view->GetDocument()) view->GetDocument()->UpdateEdgeObjs(view, int(node));
  Repaint(view);
}

// ---- commands

void OnNodeInternalStructure(CKrenoltView* view, UINT) {
  CScrObj* o = Selected(view);
  if (!o || !ModuleLinks().LoadPelkad()) return;
  PelkadBases b;
  const int r = PelkadProc<PFN_Pelkad>(0)(b.db[0], b.db[1], b.db[2], b.db[3], b.db[4], CString(), o->m_NUM, o->m_TYPE);
  AfterEditor(view, r, o->m_NUM);
}

void OnUpdateNodeInternalStructure(CKrenoltView* view, CCmdUI* ui) {
  CScrObj* o = Selected(view);
  CORRESP c;
  bool on = MapEnv().graphicInput && o && o->m_VIDOBJ == VID_NODE && SelectedCorresp(view, c) && c.STRUCT;
  if (on) {
    // The flags describe the selected node because OnUpdateStructure refreshes them before it
    // comes here.
    NODESTRUCTDOC& s = NodeStructure(view->GetDocument());
    on = s.outerRead && s.outerComplete;
  }
  ui->Enable(on);
}

void OnEditStructure(CKrenoltView* view, UINT) { EditStructure(view); }

void OnUpdateEditStructure(CKrenoltView* view, CCmdUI* ui) {
  CORRESP c;
  bool on = SelectedCorresp(view, c) && (c.TYPESCR == 1 || c.TYPESCR == 3 || c.TYPESCR == 6) && c.STRUCT && c.INVALV;
  if (on) {
    CKrenoltDoc* doc = view->GetDocument();
    NODESTRUCTDOC& s = NodeStructure(doc);
    on = s.outerRead && s.outerComplete && s.hasEdges && !s.edges.empty();
    // One edge object in the document's selection is enough to turn the command off, and the loop
    // stops at the first one found.
    for (POSITION pos = doc->m_SelList.GetHeadPosition(); on && pos;)
      if (doc->m_SelList.GetNext(pos)->m_VIDOBJ == VID_EDGE) on = false;
  }
  ui->Enable(on);
  if (!on) RemoveCmdUI(ui);
}

void OnDeleteStructureObjects(CKrenoltView* view, UINT) { RemoveSelEdgeObjects(view, true, true); }

void OnUpdateDeleteStructureObjects(CKrenoltView* view, CCmdUI* ui) {
  CScrObj* o = Selected(view);
  bool on = false;
  if (o) {
    double size = 0;
    DWORD boum = 0, colour = 0, dash = 0;
    BYTE sub = 0, scr = 0;
    FindCorrespDraw(o->m_CNNUM, o->m_TYPE, &size, &boum, &colour, &dash, &sub, &scr);
    CKrenoltDoc* doc = view->GetDocument();
    // scr starts at 0, so a type for which the call leaves it unset skips the search and the item
    // stays off.
    if (scr == 1 || scr == 3 || scr == 6)
      for (POSITION pos = doc->m_SelList.GetHeadPosition(); !on && pos;)
        on = doc->m_SelList.GetNext(pos)->m_VIDOBJ == VID_EDGE;
  }
  ui->Enable(on);
  if (!on && o) RemoveCmdUI(ui);
}

void OnDeleteNodeStructure(CKrenoltView* view, UINT) {
  CScrObj* o = Selected(view);
  if (!o) return;
  if (AfxMessageBox(CStringRc(IDS_STRUCT_DELETE_ASK), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  DeleteNodeStructure(view, o->m_NUM, true);
  view->InvalidateObj(o, TRUE, TRUE);
}

void OnUpdateDeleteNodeStructure(CKrenoltView* view, CCmdUI* ui) {
  CORRESP c;
  bool on = SelectedCorresp(view, c);
  if (on) {
    CScrObj* o = Selected(view);
    NODESTRUCTDOC& s = NodeStructure(view->GetDocument());
    // The flags are refreshed only for a selected node. The number is compared so that the flags
    // left from another node do not enable deletion for this object.
    on = s.flagsNode == o->m_NUM && s.hasEdges;
  }
  ui->Enable(on);
}

void OnEdgeProperties(CKrenoltView* view, UINT) {
  if (!ModuleLinks().LoadPelkad()) return;
  CScrObj* o = Selected(view);
  if (!o) {
    AfxMessageBox(CStringRc(IDS_STRUCT_NO_EDGE), MB_ICONEXCLAMATION);
    return;
  }
  PelkadBases b;
  const int r = PelkadProc<PFN_edgprop>(1)(b.db[0], b.db[1], b.db[2], b.db[3], b.db[4], CString(), o->m_NUM, 21);
  if (r == 1 || r == 2) {
    // Results 1 and 2 only show a message and return before the node is used, so 0 will do here.
    AfterEditor(view, r, 0);
    return;
  }
  if (r != 3 && r != 4) return;
  // The selected object is an edge, while the recalculation and the map update need its node. The
  // edge's own row supplies that number.
  CReEdge edge(GetCurDB(CBS_NET), BYTE(Settings().SYSTEM));
  edge.m_strFilter.Format("Nedge=%ld", long(o->m_NUM));
  if (sOpen(&edge, 1) != 1) return;
  if (edge.IsEOF()) return;
  const long node = edge.m_NUMNODE;
  edge.Close();
  AfterEditor(view, r, node);
}

// Refreshes the document's flags for the selected node before the menu asks.
void OnUpdateStructureFlags(CKrenoltView* view) {
  CScrObj* o = Selected(view);
  if (!o || o->m_VIDOBJ != VID_NODE || !view->GetDocument()) return;
  // The 0 makes the reader fetch INDNODE from the node's row itself.
  ReadNodeStructureFlags(view->GetDocument(), o->m_NUM, 0);
}

void OnUpdateStructure(CKrenoltView* view, CCmdUI* ui) {
  OnUpdateStructureFlags(view);
  switch (ui->m_nID) {
    case ID_NODE_INTERNAL_STRUCTURE: OnUpdateNodeInternalStructure(view, ui); break;
    case ID_EDIT_STRUCTURE: OnUpdateEditStructure(view, ui); break;
    case ID_DELETE_STRUCTURE_OBJECTS: OnUpdateDeleteStructureObjects(view, ui); break;
    case ID_DELETE_NODE_STRUCTURE: OnUpdateDeleteNodeStructure(view, ui); break;
    default: break;
  }
}

const ViewCommandRow kRows[] = {
    {ID_NODE_INTERNAL_STRUCTURE, ID_NODE_INTERNAL_STRUCTURE, &OnNodeInternalStructure, &OnUpdateStructure},
    {ID_EDIT_STRUCTURE, ID_EDIT_STRUCTURE, &OnEditStructure, &OnUpdateStructure},
    {ID_DELETE_STRUCTURE_OBJECTS, ID_DELETE_STRUCTURE_OBJECTS, &OnDeleteStructureObjects, &OnUpdateStructure},
    {ID_DELETE_NODE_STRUCTURE, ID_DELETE_NODE_STRUCTURE, &OnDeleteNodeStructure, &OnUpdateStructure},
    {ID_EDGE_PROPERTIES, ID_EDGE_PROPERTIES, &OnEdgeProperties, nullptr},
};
// Initialising this constant is what registers the rows, before any menu asks for them.
const bool kAdded = AddViewCommands(kRows, int(std::size(kRows)));

// ---- lay-out

// Valves, state colours, outer branches, branch ends and names of the elements; false (with the
// message shown) when the lay-out cannot go on.
bool CompleteElements(NODESTRUCTDOC& s, const FASQALL& set) {
  // The passes depend on each other: the valve state chooses the colour, the outer connection
  // gives the branch, the branch gives the neighbour, and the neighbour's row gives the name.
  CDatabNet* net = GetCurDB(CBS_NET);
  for (CSpiEdge* e : s.edges) {
    CReValve valve(net);
    valve.m_strFilter.Format("NEDGE=%ld", e->m_NEDGE);
    if (sOpen(&valve, 1) != 1) return false;
    if (valve.IsEOF()) continue;
    // For now this only marks that a valve exists; EditStructure replaces each non-zero code with
    // the one for the node's type. Elements without a valve row are skipped above and keep their
    // initial code.
    e->m_valveCode = 1;
    e->m_valveState = 2;
    // The open turns of the regime the map shows: the nominal ones (PERCOPN, where the table keeps
    // them) in the heat network's nominal regime, the current ones (FROLLV) otherwise.
    const bool nominal = valve.m_hasRESN && IsRegimeHeatNom(set.SYSTEM, set.m_Regime > 0 ? set.m_Regime : 1);
    // State 0 is closed, 1 fully open and 2 partly open. With NUMROLLV 12, an open value of 12
    // gives 1, 5 stays 2 and 0 gives 0. In systems 5 and 9 any non-zero value gives 1, and
    // elsewhere a table without NUMROLLV leaves it at 2.
    const int open = nominal ? valve.m_PERCOPN : valve.m_FROLLV;
    if (open == 0)
      e->m_valveState = 0;
    else if (set.SYSTEM == 5 || set.SYSTEM == 9 || (valve.m_hasNUMROLLV && open == valve.m_NUMROLLV))
      e->m_valveState = 1;
  }
  {
    CReEqustate states(GetCurDB(CBS_CITY));
    for (CSpiEdge* e : s.edges) {
      states.m_strFilter.Format("NECCOND=1 AND STATE=%d", int(e->m_valveState));
      // A failed colour query only ends the colouring and the lay-out goes on, unlike the other
      // passes, which return false.
      if (sOpen(&states, 1) != 1) break;
      if (!states.IsEOF()) e->m_stateColor = states.m_COLOR;
      // The same record set is opened again with another filter for the next element, so it is
      // closed on each turn.
      states.Close();
    }
  }
  {
    // Without its outer connections no element could be laid against the branch it meets.
    CReNodeExt ext(net);
    // Each row ties one outer number of the node to a branch. A row with NODEXT 3 and NBRANCH 120
    // gives branch 120 to every outer end numbered 3.
    ext.m_strFilter.Format("NUMNODE=%ld", s.node);
    if (sOpen(&ext, 1) != 1) return false;
    for (; !ext.IsEOF(); ext.MoveNext())
      for (CSpiEdge* e : s.edges)
        for (int end = 0; end < 2; ++end)
          if (e->IsOuter(end) && e->m_NNODE[end] == ext.m_NODEXT) e->m_branch[end] = ext.m_NBRANCH;
  }
  for (CSpiEdge* e : s.edges)
    for (int end = 0; end < 2; ++end) {
      // Branch 0 marks an inner end, or an outer one that no row matched; this pass and the next
      // leave such ends without a neighbour.
      if (!e->m_branch[end]) continue;
      CReBranch br(e->m_branch[end]);
      if (sOpen(&br, 1) != 1) return false;
      if (br.IsEOF()) {
        AfxMessageBox(end == 0 ? "ERR EditStru 2" : "ERR EditStru 21", MB_ICONEXCLAMATION);
        return false;
      }
      // The neighbour is whichever end of the branch is not this node. For node 10, a branch from
      // 10 to 25 gives neighbour 25 and direction 1, and one from 25 to 10 gives neighbour 25 and
      // direction 0. A branch touching neither end stops the lay-out.
      if (br.m_NUMNODE == s.node) {
        e->m_neighbour[end] = br.m_ANUMNODE;
        e->m_direction[end] = 1;
      } else if (br.m_ANUMNODE == s.node) {
        e->m_neighbour[end] = br.m_NUMNODE;
        e->m_direction[end] = 0;
      } else {
        AfxMessageBox(end == 0 ? "ERR EditStru 1" : "ERR EditStru 11", MB_ICONEXCLAMATION);
        return false;
      }
      e->m_paral[end] = br.m_NPARAL;
    }
  for (CSpiEdge* e : s.edges)
    for (int end = 0; end < 2; ++end) {
      if (!e->m_branch[end]) continue;
      CReNode node;
      node.m_strFilter.Format("NUMNODE=%ld", e->m_neighbour[end]);
      if (sOpen(&node, 1) != 1) return false;
      if (node.IsEOF()) {
        AfxMessageBox(end == 0 ? "ERR EditStru 31" : "ERR EditStru 32", MB_ICONEXCLAMATION);
        return false;
      }
      CString name = node.m_NAMENODE;
      // Trailing blanks are cut before the parallel number is added, so "K5   " with number 2
      // becomes "K5 2".
      name.TrimRight();
      e->m_name[end].Format("%s %d", name.GetString(), int(e->m_paral[end]));
    }
  return true;
}

}  // namespace

// The old position goes to previous before it is overwritten; pass null when it is not needed.
void CSpiEdge::SetEndPoint(POINT* previous, bool first, long x, long y) {
  POINT& p = m_point[first ? 0 : 1];
  if (previous) *previous = p;
  p.x = x;
  p.y = y;
}

// An end shows its name only when its CODDISP is 1 and a name was filled in, otherwise its number.
// Ends named "K5 2" and numbered 3 give "K5 2 - 3"; before CompleteElements has run, the numbers
// appear.
CString CSpiEdge::EndsLabel() const {
  auto end = [this](int i) {
    CString t;
    if (m_CODDISP[i] == 1 && !m_name[i].IsEmpty())
      t = m_name[i];
    else
      t.Format("%d", int(m_NNODE[i]));
    return t;
  };
  return end(0) + " - " + end(1);
}

// Hands back the replaced value, so a caller can restore it.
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

// The record owns its elements; pointers handed out by the find functions are borrowed and end
// with it.
NODESTRUCTDOC::~NODESTRUCTDOC() {
  for (CSpiEdge* e : edges) delete e;
}

// Creates the record on first use, so callers never meet a null. The reference holds until
// FreeNodeStructure is called for the document.
NODESTRUCTDOC& NodeStructure(CKrenoltDoc* doc) {
  (void)kAdded;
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

// Returns the number of elements added by this call, or -1 when the table cannot be opened. Node
// -1 stands for the node already in the record, and without clear the elements are appended.
// Clearing comes before the query, so a failed load with clear leaves the list empty.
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
    // In a heat network the edges of both lines are laid out only with outer valves on; without
    // them only the edges of the first line.
    if (heat && !(set.Outvalve == 1) && !(set.Outvalve == 0 && rs.m_FCODEDGE == 1)) continue;
    // Rows dropped by the test above are not counted: a heat node with Outvalve 0 and only edges
    // of FCODEDGE 2 returns 0, which callers take as having no elements.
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

void ReadNodeStructureFlags(CKrenoltDoc* doc, long node, BYTE indnode) {
  NODESTRUCTDOC& s = NodeStructure(doc);
  if (s.flagsNode == node) return;
  // The number is stored before the queries, so a failed read is remembered too: the flags stay
  // false until another node is read or the flags are forgotten.
  s.flagsNode = node;
  s.outerRead = s.outerComplete = s.hasEdges = false;
  if (indnode == 0) {
    CReNode n;
    n.m_strFilter.Format("NUMNODE=%ld", node);
    if (sOpen(&n, 1) != 1 || n.IsEOF()) return;
    indnode = n.m_INDNODE;
  }
  CReNodeExt ext(GetCurDB(CBS_NET));
  ext.m_strFilter.Format("NUMNODE=%ld", node);
  if (sOpen(&ext, 1) != 1) return;
  int rows = 0;
  for (; !ext.IsEOF(); ext.MoveNext()) ++rows;
  ext.Close();
  s.outerRead = true;
  // With INDNODE 3, three connection rows or more count as complete and two do not.
  s.outerComplete = rows >= indnode;
  s.node = node;
  // Loading replaces the document's elements, so element pointers from before are no longer valid.
  // A failed load gives -1 and counts as having no edges.
  s.hasEdges = LoadSpiEdges(doc, node, true) > 0;
}

void ForgetNodeStructureFlags() {
  // An entry may still hold a null for a moment between its insertion and the creation of its
  // record, hence the test.
  for (auto& [doc, s] : DocStates())
    if (s) s->flagsNode = -1;
}

int GetStructMode(CKrenoltView* view) { return ViewStates()[view].structMode; }
void SetStructMode(CKrenoltView* view, int mode) {
  int& current = ViewStates()[view].structMode;
  const int old = current;
  current = mode;
  // Setting the same mode again must do nothing: a second switch to 2 would save the temporary
  // pipe display as the user's own.
  if (mode == old) return;
  // The return pipes' part of a heat structure is laid with the return pipes shown; the display
  // the user had comes back when that part ends.
  CKrenoltApp* app = GetKrenoltApp();
  if (!app || (mode != 2 && old != 2)) return;
  // If the user's display is 3, entering mode 2 saves 3 and shows 1, and leaving mode 2 brings 3
  // back. The saved value lives in the application, not in the view.
  if (mode == 2) {
    app->m_PipeShowModeSaved = app->m_PipeShowMode;
    app->m_PipeShowMode = 1;
  } else {
    app->m_PipeShowMode = app->m_PipeShowModeSaved;
  }
  if (view) view->InvalidateView(TRUE);
}
int GetStructEditCount(CKrenoltView* view) { return ViewStates()[view].editCount; }
void IncStructEditCount(CKrenoltView* view) { ++ViewStates()[view].editCount; }

bool IsObjInStructMode(CKrenoltView* view, const CSpiEdge* e) {
  const int mode = GetStructMode(view);
  // FCODEDGE 3 belongs to both lines. In mode 1 the codes 1 and 3 pass and 2 does not; in mode 0
  // everything passes.
  return mode == 0 || e->m_FCODEDGE == 3 || e->m_FCODEDGE == mode;
}

// The lay-out starts from the thickest element with an outer end. The start value of -1 lets a
// diameter of 0 qualify, and among equal diameters the first loaded wins. Returns null when no
// element has an outer end in the current mode.
CSpiEdge* FindMaxSpiEdge(CKrenoltView* view) {
  CSpiEdge* best = nullptr;
  double diam = -1.0;
  const bool visibleOnly = IsHeatOutvalve();
  for (CSpiEdge* e : NodeStructure(view->GetDocument()).edges) {
    if (!e->IsOuter(0) && !e->IsOuter(1)) continue;
    if (visibleOnly && !IsObjInStructMode(view, e)) continue;
    if (e->m_DIAMEDGE > diam) {
      diam = e->m_DIAMEDGE;
      best = e;
    }
  }
  return best;
}

void FindFirstSpiEdge(CKrenoltView* view, CSpiEdge** result, bool* anyFound, bool* outerFound) {
  *result = nullptr;
  if (anyFound) *anyFound = false;
  if (outerFound) *outerFound = false;
  // An element of kind 1 or 2 ends the search at once. One of kind 0 is only remembered while the
  // search goes on, so the last of them is returned when no starting element exists, and both
  // flags can be set together.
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
  // Kind 1 has its outer connection at end 0 and kind 2 at end 1, so the end to be joined is the
  // opposite one. It is matched by CODDISP and number against elements of kind 3, and out is left
  // untouched when none fits.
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
  // Without finish only the count and the hints are cleared here; a caller that cancels resets the
  // mode and the edit mode itself.
  if (finish) {
    CKrenoltDoc* doc = view->GetDocument();
    doc->FlushGraphChanges();
    ClearSpiEdges(doc);
    view->RestorePrevEditMode();
    // Leaving the mode comes before the redraw, so the map is drawn with the user's own pipe
    // display. Clearing the elements has left the node number in the record, which the update
    // still needs.
    SetStructMode(view, 0);
    if (Settings().NewStructElements)
      doc->UpdateEdgeObjs(view, int(NodeStructure(doc).node));
    else
      Repaint(view);
  }
  ClearToolHints(view);
}

// Returns 1 when the library wrote the structure, 2 when it reported 2, and -1 when it reported 1
// or could not be loaded. With quiet, neither the status text nor the map's edges are updated.
int WriteNodeStructure(CKrenoltView* view, long node, bool quiet) {
  if (!ModuleLinks().LoadPelkad()) return -1;
  if (!quiet) view->ShowStatusTextId(IDS_STRUCT_WRITING);
  PelkadBases b;
  const int r = PelkadProc<PFN_WrStStr>(2)(b.db[0], b.db[1], b.db[2], b.db[3], b.db[4], CString(), node, quiet ? 1 : 0);
  if (r == 1) return -1;
  if (r == 2) return 2;
  if (!quiet && view->GetDocument()) view->GetDocument()->UpdateEdgeObjs(view, int(node));
  return 1;
}

bool EditStructure(CKrenoltView* view) {
  CScrObj* o = Selected(view);
  CORRESP c;
  if (!o || !SelectedCorresp(view, c)) return false;
  // A structure written by the library needs no lay-out by hand, so success ends the command with
  // false. Any other result goes on to the manual way, which type 6 does not have.
  if (WriteNodeStructure(view, o->m_NUM, false) == 1) return false;
  if (c.TYPESCR == 6) return false;
  CKrenoltDoc* doc = view->GetDocument();
  NODESTRUCTDOC& s = NodeStructure(doc);
  // Set before loading, because -1 below refers to this number and CompleteElements compares the
  // branch ends with it.
  s.node = o->m_NUM;
  const int n = LoadSpiEdges(doc, -1, true);
  if (n < 0) return false;
  if (n == 0) {
    AfxMessageBox(CStringRc(IDS_STRUCT_NO_EDGES), MB_ICONEXCLAMATION);
    return false;
  }
  const FASQALL& set = Settings();
  if (set.IsHeatOutvalve()) SetStructMode(view, 1);
  if (!CompleteElements(s, set)) return false;
  long nodeType = 0;
  {
    CReNode self;
    self.m_strFilter.Format("NUMNODE=%ld", s.node);
    if (sOpen(&self, 1) != 1) return false;
    if (self.IsEOF()) {
      AfxMessageBox("ERR EditStru 33", MB_ICONEXCLAMATION);
      return false;
    }
    nodeType = self.m_TYPENODE;
    const int invalv = FindCorrespInvalv(o->m_CNNUM, self.m_TYPENODE);
    // With invalv 4, types 1 and 3 give every valve code 4 and other types give 6; elements
    // without a code keep none.
    for (CSpiEdge* e : s.edges)
      if (e->m_valveCode) e->m_valveCode = BYTE(invalv + ((c.TYPESCR == 1 || c.TYPESCR == 3) ? 0 : 2));
  }
  ViewStates()[view].editCount = 1;
  CSpiEdge* e = FindMaxSpiEdge(view);
  if (!e) {
    // Nothing to start from in the first line, so the second is tried before the question. A Yes
    // counts only when that search found an element.
    if (set.IsHeatOutvalve()) SetStructMode(view, 2);
    e = FindMaxSpiEdge(view);
    const bool goOn = AfxMessageBox(CStringRc(IDS_STRUCT_GO_ON), MB_YESNO | MB_ICONQUESTION, 57670) == IDYES;
    if (!goOn || !e) {
      // Nothing is laid: the lay-out ends and the map shows its pipes as it did before.
      SetStructMode(view, 0);
      CallEnd(view, false);
      return false;
    }
  }
  // An element with both ends outer ends up as kind 2, since the second test overwrites the first.
  if (e->IsOuter(0)) e->m_kind = 1;
  if (e->IsOuter(1)) e->m_kind = 2;
  view->SetEditMode(10);
  // The edge sheet of the first element readies the line tool that lays the elements out; a
  // cancelled sheet leaves the edge mode and ends the lay-out as the question's No does.
  if (RunLineSheetMultiOf(view, VID_EDGE, 1, e->m_NEDGE, nodeType, e->m_TPEDGE) == 0) {
    view->RestorePrevEditMode();
    SetStructMode(view, 0);
    CallEnd(view, false);
    return false;
  }
  return true;
}

void RemoveSelEdgeObjects(CKrenoltView* view, bool ask, bool keep) {
  if (ask && AfxMessageBox(CStringRc(IDS_STRUCT_OBJECTS_ASK), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  CWaitCursor wait;
  CKrenoltDoc* doc = view->GetDocument();
  std::vector<CScrObj*> removed;
  bool first = true;
  for (POSITION pos = doc->m_SelList.GetHeadPosition(); pos;) {
    // GetNext moves pos on before the removal, so taking out the entry at here does not disturb
    // the walk.
    POSITION here = pos;
    CScrObj* o = doc->m_SelList.GetNext(pos);
    if (o->m_VIDOBJ != VID_EDGE) continue;
    doc->m_SelList.RemoveAt(here);
    // The view keeps its own selection list; an entry left there would point to a deleted object.
    if (POSITION v = view->m_listSel.Find(o)) view->m_listSel.RemoveAt(v);
    POSITION at = doc->m_ObjList.Find(o);
    if (at) doc->RemoveScrObjAt(at, view);
    doc->LogChange(o, first, 4, true);
    first = false;
    removed.push_back(o);
  }
  doc->FlushGraphChanges();
  if (CScrObj* sel = Selected(view)) view->InvalidateObj(sel, TRUE, TRUE);
  // The objects are deleted only after the changes that were logged with their pointers have been
  // flushed. Without keep, the matching objects are removed first, while o still exists to compare
  // with.
  for (CScrObj* o : removed) {
    if (!keep) doc->RemoveSameObjs(o, &doc->m_ChangeList, true, -1);
    o->Delete();
  }
}

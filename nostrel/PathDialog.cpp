// The path parameter dialog and its selection logic (objects, their graph nodes, the components
// that hold them all, the candidate nodes of each point, the name check) and the deletion dialog.
#include <algorithm>
#include <set>

#include "Calc.h"
#include "PathDialogs.h"
#include "core/MessageBox.h"
#include "res/paths.h"
#include "semvolt/CurBases.h"
#include "semvolt/NetObjects.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

namespace {
void Box(int id, UINT type) {
  AfxMessageBox(NostrelText(id), type);
}
}  // namespace

CDlgParPath::CDlgParPath(CWnd* parent, CArray<unsigned char, unsigned char>* kinds, CArray<long, long>* numbers,
                         unsigned char pointKind)
    : CDialog(IDD_PATH_PARAMS, parent), m_pointKind(pointKind), m_pKinds(kinds), m_pNumbers(numbers) {
  // Flip flags run parallel to the object arrays, one per object, and start at 1; OnObjFlip
  // toggles an entry between 1 and 2.
  m_arrFlip.assign(size_t(kinds ? kinds->GetSize() : 0), 1);
}

// The trace graph's arrays are the dialog's vectors; the graph frees only its adjacency.
CDlgParPath::~CDlgParPath() = default;

bool CDlgParPath::HasNodes() const {
  return IsContain(m_pointKind, 1);
}
bool CDlgParPath::HasBranches() const {
  return IsContain(m_pointKind, 2);
}

// The index i is a position in the object arrays, not a list row. An object with no entry in
// m_mapChecks counts as ticked, so before the first SyncChecks the whole selection takes part.
int CDlgParPath::IsObjChecked(long i) const {
  if (!m_bCheckMode) return 1;
  auto it = m_mapChecks.find(i);
  return it == m_mapChecks.end() ? 1 : it->second;
}

BEGIN_MESSAGE_MAP(CDlgParPath, CDialog)
ON_LBN_SELCHANGE(IDC_PATH_CHECK_OBJECTS, OnObjCheckChange)
ON_CONTROL(CLBN_CHKCHANGE, IDC_PATH_CHECK_OBJECTS, OnObjCheckChange)
ON_LBN_SELCHANGE(IDC_PATH_OBJECTS, UpdateButtons)
ON_LBN_SELCHANGE(IDC_PATH_KINDS, OnKindChange)
ON_BN_CLICKED(IDC_PATH_UP, OnObjUp)
ON_BN_CLICKED(IDC_PATH_DOWN, OnObjDown)
ON_BN_CLICKED(IDC_PATH_FLIP, OnObjFlip)
END_MESSAGE_MAP()

void CDlgParPath::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PATH_TITLE, m_stTitle);
  DDX_Control(pDX, IDC_PATH_KIND_LABEL, m_stKind);
  DDX_Control(pDX, IDC_PATH_NAME, m_edName);
  DDX_Control(pDX, IDC_PATH_CHECK_OBJECTS, m_clbObjects);
  DDX_Control(pDX, IDC_PATH_OBJECTS, m_lbObjects);
  DDX_Control(pDX, IDC_PATH_COMP, m_cbComp);
  DDX_Control(pDX, IDC_PATH_NO_COMP, m_stNoComp);
  DDX_Control(pDX, IDC_PATH_CRITERION, m_cbCriterion);
  DDX_Control(pDX, IDC_PATH_UP, m_btnUp);
  DDX_Control(pDX, IDC_PATH_DOWN, m_btnDown);
  DDX_Control(pDX, IDC_PATH_FLIP, m_btnFlip);
  DDX_Control(pDX, IDC_PATH_KINDS, m_lbKinds);
  DDX_Control(pDX, IDC_PATH_SHOW_GRAPH, m_btnShowGraph);
  DDX_Control(pDX, IDC_PATH_GOTO_SEL, m_btnGoToSel);
  DDX_Text(pDX, IDC_PATH_NAME, m_strName);
  // The limit is in place by now: OnInitDialog reads the name column's width before the base call
  // that triggers this exchange.
  DDV_MaxChars(pDX, m_strName, m_nNameMax);
  DDX_Check(pDX, IDC_PATH_SHOW_GRAPH, m_bShowGraph);
  DDX_Check(pDX, IDC_PATH_GOTO_SEL, m_bGoToSel);
}

// Runs the checks that need no controls first, so a hopeless selection ends the dialog before
// anything is filled. After the base call the order matters: graph nodes are loaded before the
// components, and the list is filled before its ticks are synchronised.
BOOL CDlgParPath::OnInitDialog() {
  m_bCheckMode = m_checkMode == 1;
  m_bPath = m_mode / 10 == 0 ? 1 : 0;
  {
    CPathName names(m_bPath != 0, m_pNetDB, m_system, m_regime, m_nPerson);
    if (!m_pNetDB || sOpen(&names, 1) != 1) {
      EndDialog(IDCANCEL);
      return TRUE;
    }
    CODBCFieldInfo info;
    names.GetODBCFieldInfo(short(1), info);
    // Field 1 is the name column; its width caps both the suggested name and the typed one.
    // Without a reported width the default of 255 stays.
    if (info.m_nPrecision > 0) m_nNameMax = int(info.m_nPrecision);
    names.Close();
  }
  MakeObjFilters();
  long n = CountPathObjects();
  // At least two objects are needed. A negative count means that reading failed, so the dialog
  // closes without the "too few" message.
  if (n < 2) {
    if (n >= 0) Box(m_pointKind == 1 ? IDS_PATH_FEW_NODES : IDS_PATH_FEW_OBJECTS, MB_ICONEXCLAMATION);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  // A trace takes its components from the network graph, so the graph must exist before
  // LoadPathNodes reads m_nodeComp.
  if (!m_bPath && MakeNetGraph() < 1) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  CDialog::OnInitDialog();
  // The rest of the code works through m_pList, whichever of the two lists is in use; the other is
  // hidden below.
  m_pList = m_bCheckMode ? static_cast<CListBox*>(&m_clbObjects) : &m_lbObjects;
  FillClassCombo(&m_lbKinds, 100, m_pointKind);
  // The weight criteria.
  {
    QueryRows rows;
    if (!m_pClassDB || !ReadRows(m_pClassDB, "SELECT CODSCLAS, NAME FROM codtech WHERE CODCLAS=106 ORDER BY CODSCLAS", rows)) {
      EndDialog(IDCANCEL);
      return TRUE;
    }
    // The criterion code travels as item data, so OnOK gets the code whatever row the text lands
    // on.
    for (auto& r : rows) m_cbCriterion.SetItemData(m_cbCriterion.AddString(r[1]), DWORD_PTR(AsLong(r[0])));
    // With no criteria in the table, a placeholder row with code 1 keeps the combo selectable.
    if (rows.empty()) m_cbCriterion.SetItemData(m_cbCriterion.AddString("codtech->CODCLAS=106 ?????"), 1);
    m_cbCriterion.SetCurSel(0);
  }
  // While this flag is set, OnObjCheckChange ignores notifications caused by the code's own
  // filling.
  m_bFilling = true;
  LoadPathNodes();
  n = FillCompCombo();
  // Without ticks the user cannot change the selection, so having no common component is final. In
  // check mode the dialog stays open, since unticking an object may yield one.
  if (!m_bCheckMode && n < 1) {
    m_bFilling = false;
    EndDialog(IDCANCEL);
    return TRUE;
  }
  FillObjList();
  if (m_bCheckMode) {
    long changed = 0;
    // Records the initial ticks in m_mapChecks, so that later notifications compare against a
    // known state. The count of changes is not needed here.
    SyncChecks(&changed);
    m_lbObjects.ShowWindow(SW_HIDE);
  } else {
    m_clbObjects.ShowWindow(SW_HIDE);
    m_lbKinds.EnableWindow(FALSE);
  }
  m_bFilling = false;
  bool heat = IsSystemHeat(m_system);
  int line = m_mode % 10, title = IDS_PATH_TITLE;
  if (heat)
    title = line == 1 ? (m_bPath ? IDS_PATH_TITLE_SUPPLY : IDS_TRACE_TITLE_SUPPLY)
            : line == 2 ? (m_bPath ? IDS_PATH_TITLE_RETURN : IDS_TRACE_TITLE_RETURN)
                        : IDS_PATH_TITLE;
  else
    title = m_bPath ? IDS_PATH_TITLE : IDS_TRACE_TITLE;
  m_stTitle.SetWindowText(NostrelText(title));
  m_stKind.SetWindowText(NostrelText(m_pointKind == 2 ? IDS_PATH_LABEL_BRANCHES : IDS_PATH_LABEL_NODES));
  int profile = 0;
  GetKeyValue(-1, "", "Profile", 0, profile);
  // A path always offers the graph button; a trace offers it only when the Profile setting is
  // nonzero.
  m_btnShowGraph.ShowWindow(m_bPath || profile ? SW_SHOW : SW_HIDE);
  m_btnShowGraph.SetWindowText(NostrelText(m_bPath ? IDS_PATH_SHOW_GRAPH : IDS_TRACE_SHOW_PROFILE));
  // The option is shown only if the class database has a column to support it.
  bool goToSel = m_pClassDB && HasTableColumn(m_pClassDB, "descrdoc", "ISGOTOSEL");
  m_btnGoToSel.ShowWindow(goToSel ? SW_SHOW : SW_HIDE);
  m_btnGoToSel.SetWindowText(NostrelText(m_bPath ? IDS_PATH_GOTO_SEL : IDS_TRACE_GOTO_SEL));
  UpdateButtons();
  return TRUE;
}

// Builds the SQL conditions for both object kinds. Kinds 3, 0, 3 with numbers 5, 7, 9 give
// "[NUMNODE] IN(5,9)" and "[NBRANCH] IN(7)". An empty filter means that there is no object of that
// kind, and the readers test for it before querying.
int CDlgParPath::MakeObjFilters() {
  CString nodes, branches;
  INT_PTR count = m_pKinds ? m_pKinds->GetSize() : 0;
  for (INT_PTR i = 0; i < count; ++i) {
    CString& list = (*m_pKinds)[i] == 3 ? nodes : branches;
    // Kinds other than 3 (node) and 0 (branch) are skipped here, before the list picked above is
    // touched.
    if ((*m_pKinds)[i] != 3 && (*m_pKinds)[i] != 0) continue;
    list += (list.IsEmpty() ? "" : ",") + Num((*m_pNumbers)[i]);
  }
  m_strNodeFilter = nodes.IsEmpty() ? CString() : "[NUMNODE] IN(" + nodes + ")";
  m_strBranchFilter = branches.IsEmpty() ? CString() : "[NBRANCH] IN(" + branches + ")";
  return 1;
}

// Adds up the kinds in use; in check mode that is both, whatever the kind of points. A negative
// code from CountObjects is passed on at once instead of being added to the total.
long CDlgParPath::CountPathObjects() {
  long total = 0;
  if (IsNodesUsed()) {
    long n = CountObjects(true);
    if (n < 0) return n;
    total += n;
  }
  if (IsBranchesUsed()) {
    long n = CountObjects(false);
    if (n < 0) return n;
    total += n;
  }
  return total;
}

namespace {
// Network nodes with their names and whether they are fictitious, by number.
bool ReadNodes(CDatabNet* db, const CString& filter, std::map<long, std::pair<CString, bool>>& out) {
  // FICT may be absent from the table. The query then selects a literal 0, and the nodes count as
  // real.
  bool fict = HasTableColumn(db, "corresp", "FICT");
  QueryRows rows;
  // The filter is glued to "node.", so it must begin with a column name.
  if (!ReadRows(db, CString("SELECT node.NUMNODE, node.NAMENODE, ") + (fict ? "corresp.FICT" : "0") +
                        " FROM corresp INNER JOIN node ON corresp.TYPENODE=node.TYPENODE WHERE node." + filter,
                rows))
    return false;
  for (auto& r : rows) out[AsLong(r[0])] = {r[1], AsLong(r[2]) != 0};
  return true;
}
}  // namespace

// Counts the objects that are not fictitious. Returns -1 when a query fails and -2 when an end
// node of a branch is not found.
long CDlgParPath::CountObjects(bool isNode) {
  if (isNode) {
    if (m_strNodeFilter.IsEmpty()) return 0;
    std::map<long, std::pair<CString, bool>> nodes;
    if (!ReadNodes(m_pNetDB, m_strNodeFilter, nodes)) return -1;
    long count = 0;
    for (auto& [num, node] : nodes)
      if (!node.second && ++count >= 2) break;
    return count;
  }
  if (m_strBranchFilter.IsEmpty()) return 0;
  QueryRows branches;
  if (!ReadRows(m_pNetDB, "SELECT NBRANCH, NUMNODE, ANUMNODE FROM branch WHERE " + m_strBranchFilter, branches))
    return -1;
  CString ends;
  // Collects both end nodes of the branches for one query. Branches 3-4 and 4-9 give "3,4,4,9";
  // the repeated number does no harm in an IN list.
  for (auto& b : branches) ends += (ends.IsEmpty() ? "" : ",") + b[1] + "," + b[2];
  std::map<long, std::pair<CString, bool>> nodes;
  if (!ends.IsEmpty() && !ReadNodes(m_pNetDB, "NUMNODE IN(" + ends + ")", nodes)) return -1;
  long count = 0;
  for (auto& b : branches) {
    auto a = nodes.find(AsLong(b[1]));
    if (a == nodes.end()) return -2;
    if (a->second.second) continue;
    auto z = nodes.find(AsLong(b[2]));
    if (z == nodes.end()) return -2;
    // A branch counts only if neither of its ends is fictitious.
    if (!z->second.second) ++count;
  }
  return count;
}

// Fills the list in use and suggests a path name from the first and last objects shown. Also
// called when the kind of points changes, which replaces the name in the edit box. Returns the
// number of objects passed to the dialog, not the number of rows added.
long CDlgParPath::FillObjList() {
  if (!m_pList) return 0;
  m_pList->ResetContent();
  std::map<long, std::pair<CString, bool>> nodes;
  if (HasNodes() && !m_strNodeFilter.IsEmpty() && !ReadNodes(m_pNetDB, m_strNodeFilter, nodes)) return -1;
  CString first, last;
  long added = 0;
  INT_PTR count = m_pKinds ? m_pKinds->GetSize() : 0;
  for (INT_PTR i = 0; i < count; ++i) {
    CString text;
    bool found = false;
    if ((*m_pKinds)[i] == 3 && HasNodes()) {
      auto it = nodes.find((*m_pNumbers)[i]);
      if (it != nodes.end()) text = it->second.first, found = true;
    } else if ((*m_pKinds)[i] == 0 && HasBranches()) {
      found = GetBranchName((*m_pNumbers)[i], text);
    }
    // An object of a kind not in use, or one whose name cannot be found, gets no row but keeps its
    // place in the object arrays.
    if (!found) continue;
    int item = m_pList->AddString(text);
    // The row carries the object's index, which ties it to the kinds, numbers, flips and ticks
    // even after rows are moved.
    m_pList->SetItemData(item, DWORD_PTR(i));
    if (m_bCheckMode) m_clbObjects.SetCheck(item, IsObjChecked(long(i)));
    if (!added++) first = text;
    last = text;
  }
  // Objects A, B and C give "A -- C"; a single object gives "A -- A". The result is cut to the
  // column width.
  CString name = first + " -- " + last;
  if (name.GetLength() > m_nNameMax) name = name.Left(m_nNameMax);
  m_strName = name;
  m_edName.SetWindowText(name);
  return long(count);
}

long CDlgParPath::LoadPathNodes() {
  m_arrPathNodes.clear();
  LoadPathNodesOf(true);
  return LoadPathNodesOf(false);
}

// Appends the graph nodes of the given kind of object to m_arrPathNodes. A trace takes them from
// the branch ends in memory, a path from the calculation tables.
long CDlgParPath::LoadPathNodesOf(bool isNode) {
  unsigned char k = isNode ? 3 : 0;
  INT_PTR count = m_pKinds ? m_pKinds->GetSize() : 0;
  auto marked = [&](long number) {
    for (INT_PTR i = 0; i < count; ++i)
      if ((*m_pKinds)[i] == k && (*m_pNumbers)[i] == number) return true;
    return false;
  };
  if (!m_bPath) {
    // Each branch is tried at both ends. For branch 7 from node 3 to node 4, a selected branch 7
    // gives two records, with graph nodes 3 and 4. A node shared by several branches can appear
    // repeatedly; MakeCandidates drops the repeats.
    for (long b = 0; b < long(m_branchNum.size()); ++b)
      for (long u : {m_from[size_t(b)], m_to[size_t(b)]}) {
        VOSPPATHNODE r;
        r.kind = k;
        // In a trace the network node number is itself the graph node number, so both fields get
        // the same value.
        r.NUMNODE = r.LNODE = u;
        r.NBRANCH = m_branchNum[size_t(b)];
        r.GLCOMP = int(m_nodeComp[size_t(u)]);
        if (marked(r.GetNum())) m_arrPathNodes.push_back(r);
      }
    return long(m_arrPathNodes.size());
  }
  const CString& filter = isNode ? m_strNodeFilter : m_strBranchFilter;
  if (filter.IsEmpty()) return 0;
  // The suffix becomes part of the table and column names; the format inserts it wherever %1
  // stands.
  CString cc = GetCC(m_system, m_regime);
  CString sql = FormatNumbered(
      "SELECT nodext.NUMNODE, nodext.NBRANCH, lnode%1!s!.LNODE, glcomp%1!s!.GLCOMP FROM glcomp%1!s! INNER JOIN "
      "(lnode%1!s! INNER JOIN nodext ON lnode%1!s!.LNODE = nodext.LNODE%1!s!) ON glcomp%1!s!.GLCOMP = "
      "lnode%1!s!.GLCOMP WHERE ",
      cc.GetString());
  if (IsSystemHeat(m_system)) sql += "(nodext.NODEXT Mod 2)=" + Num((m_mode % 10) % 2) + " AND ";
  sql += "nodext." + filter + (isNode ? " ORDER BY nodext.NUMNODE" : " ORDER BY nodext.NBRANCH");
  QueryRows rows;
  if (!ReadRows(m_pNetDB, sql, rows)) return 0;
  if (rows.empty()) {
    Box(IDS_PATH_NO_CALC_NODE, MB_ICONEXCLAMATION);
    return 0;
  }
  for (auto& r : rows) {
    VOSPPATHNODE p;
    p.kind = k;
    p.NUMNODE = AsLong(r[0]);
    p.NBRANCH = AsLong(r[1]);
    p.LNODE = AsLong(r[2]);
    p.GLCOMP = int(AsLong(r[3]));
    m_arrPathNodes.push_back(p);
  }
  return long(m_arrPathNodes.size());
}

// Keeps the components in which every ticked object has a graph node. If A lies in components 1
// and 2 and B only in 2, component 1 fails on B and the result is just 2. The set yields the
// numbers in ascending order without repeats.
long CDlgParPath::FindComponents() {
  m_arrComp.clear();
  std::set<int> comps;
  for (auto& p : m_arrPathNodes) comps.insert(p.GLCOMP);
  INT_PTR count = m_pKinds ? m_pKinds->GetSize() : 0;
  // The kind of the first object that the first component lacks (or of the first ticked object).
  int missing = -1;
  // This default matters when no graph node was loaded: the loop over components then never runs,
  // and the message still needs a kind.
  for (INT_PTR i = 0; i < count && missing < 0; ++i)
    if (IsObjChecked(long(i)) == 1) missing = (*m_pKinds)[i];
  bool firstComp = true;
  for (int g : comps) {
    bool all = true;
    for (INT_PTR i = 0; i < count && all; ++i) {
      if (IsObjChecked(long(i)) != 1) continue;
      bool has = false;
      for (auto& p : m_arrPathNodes)
        if (p.kind == (*m_pKinds)[i] && p.GetNum() == (*m_pNumbers)[i] && p.GLCOMP == g) {
          has = true;
          break;
        }
      // The first missing object ends the check of this component, so its kind is the one
      // remembered.
      all = has;
      if (!has && firstComp) missing = (*m_pKinds)[i];
    }
    firstComp = false;
    if (all) m_arrComp.push_back(g);
  }
  if (m_arrComp.empty()) NoGraphNodeMessage(missing);
  return long(m_arrComp.size());
}

// The message that an object has no graph node: the one of the kind of points, or, for nodes and
// branches together (which have none of their own), the one of the object's kind.
void CDlgParPath::NoGraphNodeMessage(int objectKind) {
  int id = GetPathMsgId(m_system, m_mode, m_pointKind);
  if (id < 0 && (objectKind == 3 || objectKind == 0)) id = GetPathMsgId(m_system, m_mode, objectKind == 3 ? 1 : 2);
  // No message fits when the id is still negative, and nothing is shown.
  if (id > 0) Box(id, MB_ICONEXCLAMATION);
}

// Recomputes the common components and rebuilds the combo from them. The component number is kept
// as item data, where OnOK reads it. This resets the user's choice to the first row, and
// FindComponents may show a message.
long CDlgParPath::FillCompCombo() {
  m_cbComp.ResetContent();
  FindComponents();
  for (long g : m_arrComp) {
    CString text = NostrelText(IDS_PATH_COMPONENT, int(g));
    // Component 0 and the components of a trace keep the generic numbered text; others use their
    // stored name if there is one.
    if (m_bPath && g != 0) {
      CString name = GetGlcompName(m_pNetDB, m_system, m_regime, int(g));
      if (!name.IsEmpty()) text = name;
    }
    m_cbComp.SetItemData(m_cbComp.AddString(text), DWORD_PTR(g));
  }
  int n = m_cbComp.GetCount();
  m_cbComp.SetCurSel(0);
  // A single component leaves nothing to choose, so the combo is disabled.
  m_cbComp.EnableWindow(n != 1);
  m_stNoComp.ShowWindow(n == 0 ? SW_SHOW : SW_HIDE);
  return n;
}

// Builds the graph of the whole network for a trace and splits it into connected components.
// Returns the number of branches, 0 for an empty network, or a negative code naming the failed
// step; the caller accepts only 1 or more.
long CDlgParPath::MakeNetGraph() {
  QueryRows rows;
  if (!ReadRows(m_pNetDB, "SELECT NUMNODE, ANUMNODE, NBRANCH FROM branch ORDER BY NBRANCH", rows)) return -1;
  if (rows.empty()) return 0;
  long largest = 0;
  m_from.clear(), m_to.clear(), m_branchNum.clear();
  for (auto& r : rows) {
    m_from.push_back(AsLong(r[0]));
    m_to.push_back(AsLong(r[1]));
    m_branchNum.push_back(AsLong(r[2]));
    largest = std::max({largest, m_from.back(), m_to.back()});
  }
  // Node numbers serve directly as vertex indexes, hence largest + 1 vertices: branches 3-4 and
  // 4-9 need 10. The graph keeps using the data of m_from and m_to, so these vectors must not be
  // resized afterwards.
  InitGraph(largest + 1, long(rows.size()), m_from.data(), m_to.data(), nullptr, 1);
  if (!FormAdj2()) return -2;
  m_nComps = -1;
  m_nodeComp.assign(size_t(largest + 1), 0);
  if (!BreakCompS(m_nComps, m_nodeComp.data())) return -3;
  return long(rows.size());
}

// Collects for each point the graph nodes that may represent it in component m_nComp, which must
// be set first. Point p, counted from 1, owns the entries from m_candStart[p] up to, but not
// including, m_candStart[p + 1]. Candidates {12} and {12, 15} give m_arrCand 12, 12, 15 and
// m_candStart 0, 0, 1, 3.
long CDlgParPath::MakeCandidates() {
  m_arrCand.clear();
  INT_PTR count = m_pKinds ? m_pKinds->GetSize() : 0;
  // Two extra slots: index 0 is unused because points count from 1, and one more holds the end of
  // the last point.
  m_candStart.assign(size_t(count + 2), 0);
  long p = 0;
  for (INT_PTR i = 0; i < count; ++i) {
    unsigned char kind = (*m_pKinds)[i];
    if ((kind == 3 && !HasNodes()) || (kind == 0 && !HasBranches()) || (kind != 3 && kind != 0) ||
        IsObjChecked(long(i)) != 1)
      continue;
    ++p;
    long first = long(m_arrCand.size());
    m_candStart[size_t(p)] = first;
    for (auto& r : m_arrPathNodes)
      if (r.GLCOMP == m_nComp && r.kind == kind && r.GetNum() == (*m_pNumbers)[i] &&
          std::find(m_arrCand.begin() + first, m_arrCand.end(), r.LNODE) == m_arrCand.end())
        m_arrCand.push_back(r.LNODE);
    // One point without a candidate makes the path impossible; the user is told and the result is
    // 0.
    if (m_arrPathNodes.empty() || long(m_arrCand.size()) == first) {
      NoGraphNodeMessage(kind);
      return 0;
    }
  }
  // The closing entry gives the last point an end like the others.
  m_candStart[size_t(p + 1)] = long(m_arrCand.size());
  m_nPoints = p;
  return long(m_arrCand.size());
}

// Returns true if the name is free, or if the user agrees to replace the old paths and they are
// deleted. The deletion happens right here, so this must be the last check before the dialog
// closes.
bool CDlgParPath::CheckPathName() {
  m_edName.GetWindowText(m_strName);
  CPathName names(m_bPath != 0, m_pNetDB, m_system, m_regime, m_nPerson);
  if (sOpen(&names, 1) != 1) return false;
  // Every path of the person under this name (a compared path's copy may share it).
  std::vector<long> found;
  while (!names.IsEOF()) {
    if (names.m_NAMEPATH == m_strName) found.push_back(names.m_NUMPATH);
    names.MoveNext();
  }
  names.Close();
  if (found.empty()) return true;
  // Both No and Cancel return to the dialog with the stored paths untouched.
  if (AfxMessageBox(NostrelText(IDS_PATH_NAME_EXISTS, m_strName.GetString()), MB_YESNOCANCEL | MB_ICONQUESTION) !=
      IDYES)
    return false;
  // The old paths go whole: their name rows and their object rows.
  return DeletePaths(m_pNetDB, m_bPath != 0, m_system, m_regime, found);
}

// Searches from the end, so the last of several equal objects decides. An object that is not in
// the selection is allowed.
int CDlgParPath::IsObjAllowed(int kind, long number) {
  INT_PTR count = m_pKinds ? m_pKinds->GetSize() : 0;
  for (INT_PTR i = count - 1; i >= 0; --i)
    if ((*m_pKinds)[i] == kind && (*m_pNumbers)[i] == number) return IsObjChecked(long(i));
  return 1;
}

// Copies the ticks of the rows into m_mapChecks and returns how many are ticked. Rows seen for the
// first time count as changed too, so the first call on five rows reports 5. Outside check mode
// each row counts as ticked.
long CDlgParPath::SyncChecks(long* changed) {
  *changed = 0;
  long ticked = 0;
  if (!m_pList) return 0;
  for (int i = 0, n = m_pList->GetCount(); i < n; ++i) {
    long d = long(m_pList->GetItemData(i));
    int c = m_bCheckMode ? m_clbObjects.GetCheck(i) : 1;
    auto it = m_mapChecks.find(d);
    if (it == m_mapChecks.end() || it->second != c) {
      m_mapChecks[d] = c;
      ++*changed;
    }
    if (c == 1) ++ticked;
  }
  return ticked;
}

// Chooses the message by system, line and kind of points. Nodes and branches together have no
// message and give -1, which makes NoGraphNodeMessage fall back to the kind of the object.
int CDlgParPath::GetPathMsgId(int system, int mode, int pointKind) {
  int line = mode % 10;
  if (IsSystemHeat(system)) {
    if (line == 1) return pointKind == 1 ? IDS_PATH_NO_NODE_SUPPLY : pointKind == 2 ? IDS_PATH_NO_BRANCH_SUPPLY : -1;
    if (line == 2) return pointKind == 1 ? IDS_PATH_NO_NODE_RETURN : pointKind == 2 ? IDS_PATH_NO_BRANCH_RETURN : -1;
    return -1;
  }
  return pointKind == 1 ? IDS_PATH_NO_NODE_OTHER : pointKind == 2 ? IDS_PATH_NO_BRANCH_OTHER : -1;
}

void CDlgParPath::UpdateButtons() {
  if (!m_pList) return;
  int c = m_pList->GetCount(), s = m_pList->GetCurSel();
  // With no row selected, d is -1 and all three buttons go off. Flipping is offered for branches
  // only (kind 0).
  long d = s >= 0 ? long(m_pList->GetItemData(s)) : -1;
  m_btnUp.EnableWindow(s >= 1 && s < c);
  m_btnDown.EnableWindow(s >= 0 && s < c - 1);
  m_btnFlip.EnableWindow(d >= 0 && m_pKinds && d < m_pKinds->GetSize() && (*m_pKinds)[d] == 0);
}

void CDlgParPath::OnObjCheckChange() {
  if (m_bFilling) return;
  long changed = 0;
  SyncChecks(&changed);
  // Selecting a row also arrives here, so the combo is rebuilt only after a real change of ticks;
  // otherwise a mere click would reset the chosen component.
  if (changed) FillCompCombo();
  UpdateButtons();
}

// Moves the selected row by deleting and reinserting it. Since the row is removed first, the
// target index fits both directions: moving A down in A, B, C leaves B, C, and inserting at 1
// gives B, A, C.
void CDlgParPath::MoveItem(int delta) {
  int s = m_pList->GetCurSel(), to = s + delta;
  if (s < 0 || to < 0 || to >= m_pList->GetCount()) return;
  CString text;
  m_pList->GetText(s, text);
  // Deleting the row loses its object index and tick, so both are saved here and set again on the
  // new row.
  DWORD_PTR data = m_pList->GetItemData(s);
  int check = m_bCheckMode ? m_clbObjects.GetCheck(s) : 0;
  m_bFilling = true;
  m_pList->DeleteString(UINT(s));
  m_pList->InsertString(to, text);
  m_pList->SetItemData(to, data);
  if (m_bCheckMode) m_clbObjects.SetCheck(to, check);
  m_pList->SetCurSel(to);
  m_bFilling = false;
  UpdateButtons();
}

void CDlgParPath::OnObjUp() {
  MoveItem(-1);
}
void CDlgParPath::OnObjDown() {
  MoveItem(1);
}

void CDlgParPath::OnObjFlip() {
  int s = m_pList ? m_pList->GetCurSel() : -1;
  if (s < 0) return;
  size_t d = size_t(m_pList->GetItemData(s));
  // The flag belongs to the object, not to the row, so it stays correct when rows move.
  if (d < m_arrFlip.size()) m_arrFlip[d] = m_arrFlip[d] == 1 ? 2 : 1;
}

void CDlgParPath::OnKindChange() {
  int s = m_lbKinds.GetCurSel();
  if (s < 0) return;
  // Relies on the rows of the kinds list standing in the order of the codes: row 0 is kind 1.
  unsigned char kind = (unsigned char)(s + 1);
  // Choosing the same kind again must not refill the list, as that would discard the row order and
  // the typed name.
  if (kind == m_pointKind) return;
  m_pointKind = kind;
  m_bFilling = true;
  FillObjList();
  m_bFilling = false;
}

// Takes over the choices, then validates; a failed check leaves the dialog open. The component is
// stored first because MakeCandidates filters by it.
void CDlgParPath::OnOK() {
  int comp = m_cbComp.GetCurSel(), crit = m_cbCriterion.GetCurSel();
  m_nComp = comp >= 0 ? long(m_cbComp.GetItemData(comp)) : -1;
  m_nCriterion = crit >= 0 ? (unsigned char)m_cbCriterion.GetItemData(crit) : 1;
  if (m_bCheckMode) {
    long changed = 0;
    // Synchronises once more, so the candidates are built from the ticks now on screen.
    if (SyncChecks(&changed) < 2) {
      AfxMessageBox(NostrelText(IDS_PATH_FEW_CHECKED), MB_OK);
      return;
    }
  }
  // The name check comes last because it may delete stored paths; a selection without candidates
  // must not get that far.
  if (MakeCandidates() < 1 || !CheckPathName()) return;
  CDialog::OnOK();
}

// ---------------------------------------------------------------------------------------------

CDlgDelPath::CDlgDelPath(CWnd* parent) : CDialog(IDD_PATH_DELETE, parent) {}

BEGIN_MESSAGE_MAP(CDlgDelPath, CDialog)
ON_BN_CLICKED(IDC_DEL_REMOVE, OnRemove)
END_MESSAGE_MAP()

void CDlgDelPath::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DEL_LIST, m_lbPaths);
  DDX_Control(pDX, IDC_DEL_REMOVE, m_btnRemove);
}

// Used both to fill the list and, in OnOK, to see which rows still exist.
bool CDlgDelPath::ReadList(std::vector<std::pair<long, CString>>& rows) {
  rows.clear();
  QueryRows q;
  CString sql;
  if (m_bLocaliz) {
    sql = "SELECT LOCALIZ, NAMELOC FROM locreg WHERE PERSON=" + Num(m_nPerson);
    // Regions of a heat system are also limited to the current regime.
    if (IsSystemHeat(m_system)) sql += " AND REGIME=" + Num(m_regime);
    sql += " ORDER BY LOCALIZ";
  } else {
    CString table;
    GetPathTableName(table, true, m_system, m_regime, m_bPath != 0);
    sql = "SELECT NUMPATH, NAMEPATH FROM " + table + " WHERE PERSON=" + Num(m_nPerson) + " ORDER BY NUMPATH";
  }
  if (!m_pDB || !ReadRows(m_pDB, sql, q)) return false;
  for (auto& r : q) rows.emplace_back(AsLong(r[0]), r[1]);
  return true;
}

BOOL CDlgDelPath::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(NostrelText(m_bLocaliz ? IDS_LOCREG_DELETE_TITLE : m_bPath ? IDS_PATH_DELETE_TITLE : IDS_TRACE_DELETE_TITLE));
  std::vector<std::pair<long, CString>> rows;
  if (ReadList(rows))
    for (auto& [num, name] : rows) m_lbPaths.SetItemData(m_lbPaths.AddString(name), DWORD_PTR(num));
  if (m_lbPaths.GetCount() > 0) m_lbPaths.SetSel(0);
  return TRUE;
}

// Takes the selected rows off the list and notes their numbers; the database is not touched until
// OnOK.
void CDlgDelPath::OnRemove() {
  // Goes from the end, because deleting a row shifts the indexes of those after it.
  for (int i = m_lbPaths.GetCount() - 1; i >= 0; --i) {
    if (m_lbPaths.GetSel(i) <= 0) continue;
    long num = long(m_lbPaths.GetItemData(i));
    // The two protected numbers stay in the list, and the user is told so for each.
    if (num == m_nKeep1 || num == m_nKeep2) {
      CString text;
      m_lbPaths.GetText(i, text);
      AfxMessageBox(NostrelText(m_bPath ? IDS_PATH_KEEP : IDS_TRACE_KEEP, text.GetString()), MB_OK);
      continue;
    }
    m_arrDel.push_back(num);
    m_lbPaths.DeleteString(UINT(i));
  }
}

void CDlgDelPath::OnOK() {
  std::vector<std::pair<long, CString>> rows;
  if (!ReadList(rows) || rows.empty()) return;
  std::vector<long> gone;
  // Only numbers still present in the freshly read list are deleted, so a row that has vanished
  // meanwhile is left out.
  for (auto& r : rows)
    if (std::find(m_arrDel.begin(), m_arrDel.end(), r.first) != m_arrDel.end()) gone.push_back(r.first);
  bool done;
  if (m_bLocaliz) {
    CString list;
    for (long n : gone) list += (list.IsEmpty() ? "" : ",") + Num(n);
    CalcTransaction transaction(m_pDB);
    // Object rows go before the region rows they refer to. The chain stops at the first failure,
    // so the commit is reached only after both deletions succeed. An empty list counts as done.
    done = list.IsEmpty() || (m_pDB->ExecuteSQLNet("DELETE FROM locobj WHERE LOCALIZ IN (" + list + ")") == 1 &&
                              m_pDB->ExecuteSQLNet("DELETE FROM locreg WHERE LOCALIZ IN (" + list + ")") == 1 &&
                              transaction.Commit());
  } else {
    done = DeletePaths(m_pDB, m_bPath != 0, m_system, m_regime, gone);
  }
  // After a failed deletion the dialog stays open.
  if (done) CDialog::OnOK();
}

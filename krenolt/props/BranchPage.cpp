// The branch page and the line sheet of a branch, and the map view's runner of the branch sheet.
#include "krenolt/BranchPage.h"

#include <vector>

#include "core/MessageBox.h"
#include "krenolt/EditEnv.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/LinkRecordsets.h"
#include "krenolt/NetDelete.h"
#include "krenolt/EditHydro.h"
#include "krenolt/EditSql.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LineTool.h"
#include "krenolt/MapEnv.h"
#include "krenolt/NodeSheet.h"
#include "krenolt/ObjSheets.h"
#include "krenolt/ObjPages.h"
#include "krenolt/ScrTool.h"
#include "semvolt/BasesTransaction.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "tolvar/StringRc.h"
#include "../res/pages.h"

namespace {
bool HeatNetwork() { return MapEnv().system == 1; }
// Pipe flag 0 means both pipes, 1 the supply alone and 2 the return alone. The value 255, which
// the page uses for a flag without a value, has neither pipe by these two tests.
bool HasSupply(int flag) { return flag == 0 || flag == 1; }
bool HasReturn(int flag) { return flag == 0 || flag == 2; }
}  // namespace

// Shared by all branch pages while the program runs, so the next new branch opens with the last
// type and main line confirmed. -1 means nothing is remembered yet, and the branch's own record is
// used instead.
int CParBranch::s_rememberedType = -1;
int CParBranch::s_rememberedMain = -1;

BEGIN_MESSAGE_MAP(CParBranch, CGraphObjProp)
ON_LBN_SELCHANGE(IDC_BRANCH_TYPES, OnTypeChanged)
ON_BN_CLICKED(IDC_BRANCH_ADD_LINE, OnAddLine)
ON_BN_CLICKED(IDC_BRANCH_DELETE_LINE, OnDeleteLine)
ON_BN_CLICKED(IDC_BRANCH_DELETE, OnDeleteBranch)
ON_BN_CLICKED(IDC_BRANCH_REVERSE, OnReverseBranch)
ON_BN_CLICKED(IDC_BRANCH_PASSPORT, OnBranchPassport)
ON_BN_CLICKED(IDC_BRANCH_SEL_PASSPORT, OnSelectionPassport)
END_MESSAGE_MAP()

CParBranch::CParBranch() : CGraphObjProp(IDD_BRANCH_PAGE) {
  SetControlIds(IDC_BRANCH_TYPES, IDC_OBJ_LEVELS, IDC_OBJ_LEVELS_CAPTION);
  SetVidobj(VID_BRANCH);
}

// The control members get their windows here, during the base class's dialog initialisation. Until
// then their m_hWnd is null, which is why the other methods test it before using a combo or list.
void CParBranch::DoDataExchange(CDataExchange* pDX) {
  CGraphObjProp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BRANCH_FLAG, m_comboFlagB);
  DDX_Control(pDX, IDC_BRANCH_MAIN_COMBO, m_comboMain);
  DDX_Control(pDX, IDC_BRANCH_LINES, m_listLines);
}

// Works out from the types of both end nodes which pipe flags the branch may have. A node either
// fixes the flag, bars the value 0, or leaves the choice free. The nodes are taken in order, so a
// flag fixed by the second replaces one fixed by the first. Returns false when a node or its type
// cannot be found.
bool CParBranch::ReadFlagRules() {
  m_bFlagEditable = true;
  m_bNoBoth = false;
  for (long n : {m_nNode, m_nANode}) {
    CReNode node;
    node.m_strFilter.Format("NUMNODE=%ld", n);
    if (sOpen(&node, 1) != 1 || node.IsEOF()) return false;
    CORRESP c;
    if (!FindCorresp(GetCurCnNum(), node.m_TYPENODE, c)) return false;
    if (c.TYPETOPO == 1 || c.TYPETOPO == 5) {
      // A source or a consumer takes the branch with both pipes.
      m_nFlagB = 0;
      m_bFlagEditable = false;
    } else if (c.TYPETOPO == 4) {
      // A fixed flag of 1 or 2 is taken over from the node. With any other answer the user still
      // chooses, but between single pipes, since m_bNoBoth keeps the value 0 out of the combo.
      const int f = HydraulicPstFlagB(n);
      if (f == 1 || f == 2) {
        m_nFlagB = f;
        m_bFlagEditable = false;
      } else {
        m_bNoBoth = true;
      }
    }
  }
  return true;
}

// Fills the page in an order that matters: remembered values first, then the branch record, then
// the type controls, and last the pipe combo, which needs the end nodes read from the record. Mode
// 0 is an existing branch; any other mode is a new one, for which remembered values win over the
// record.
BOOL CParBranch::OnInitDialog() {
  CGraphObjProp::OnInitDialog();
  if (m_nMode != 0 && s_rememberedType >= 0) m_nType = s_rememberedType;
  if (EditEnv().MAIN && m_nMode != 0 && s_rememberedMain >= 0) m_nMainNum = s_rememberedMain;
  CReBranch br(GetObjNum());
  if (sOpen(&br, 1) != 1 || br.IsEOF()) {
    EndSheetCancel();
    return TRUE;
  }
  m_nNode = br.m_NUMNODE;
  m_nANode = br.m_ANUMNODE;
  // An existing branch keeps the type its caller set. The recorded type serves a new branch when
  // no type is remembered and the record holds a nonzero one.
  if (m_nMode != 0 && s_rememberedType < 0 && br.m_LOGM) m_nType = br.m_LOGM;
  if (br.m_hasNUMMAIN && (m_nMode == 0 || s_rememberedMain < 0)) m_nMainNum = br.m_NUMMAIN;
  // A missing column and a null value both become 255, so that neither is mistaken for 0, which
  // means both pipes.
  if (HeatNetwork()) m_nFlagB = !br.m_hasFLAGB || br.IsFieldNull(&br.m_FLAGB) ? 255 : br.m_FLAGB;
  br.Close();
  if (!InitTypeControls()) return TRUE;
  const bool existing = m_nMode == 0;
  for (int id : {IDC_BRANCH_DELETE, IDC_BRANCH_REVERSE})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(existing ? SW_SHOW : SW_HIDE);
  {
    // The record set is constructed just to learn whether the table has line numbers; without that
    // column the list of lines stays empty.
    CReNodeExt probe(GetCurDB(CBS_NET));
    if (probe.m_hasNLINE) FillLines();
  }
  // The main-line names and the pipes are shown only where they apply (a heat network has pipes);
  // the page says so itself rather than rely on how its controls were made.
  for (int id : {IDC_BRANCH_MAIN_COMBO, IDC_BRANCH_MAIN_CAPTION, IDC_BRANCH_FLAG, IDC_BRANCH_FLAG_CAPTION})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  if (EditEnv().MAIN) FillMainLines();
  CKrenoltApp* app = GetKrenoltApp();
  if (CWnd* w = GetDlgItem(IDC_BRANCH_PASSPORT)) {
    w->ShowWindow(app && app->IsPassportKind(0) ? SW_SHOW : SW_HIDE);
    w->EnableWindow(existing);
  }
  if (CWnd* w = GetDlgItem(IDC_BRANCH_SEL_PASSPORT)) w->EnableWindow(existing);
  // FALSE from a dialog's initialisation tells the framework to leave the keyboard focus alone;
  // TRUE lets it go to the first control.
  const BOOL focus = MapEnv().system == 10 ? FALSE : TRUE;
  if (!HeatNetwork()) return focus;
  if (!ReadFlagRules()) return FALSE;
  if (CWnd* w = GetDlgItem(IDC_BRANCH_FLAG_CAPTION)) w->ShowWindow(SW_SHOW);
  m_comboFlagB.ShowWindow(SW_SHOW);
  CMetaGlNam names(GetCurDB(CBS_META));
  if (names.ReadKlassif(13)) {
    if (names.m_nCodes == 0) m_comboFlagB.AddString("Err MetaGlobNam->13");
    POSITION pos = names.m_values.GetHeadPosition();
    for (int i = 0; i < names.m_nCodes && pos; ++i) {
      const CString text = names.m_values.GetNext(pos);
      const int value = names.m_codes[i];
      // A fixed flag leaves its own value as the one entry. Otherwise the whole classifier is
      // listed, less the value 0 when m_bNoBoth is set. The value travels as item data because the
      // position in the combo need not equal the code.
      if (!m_bFlagEditable ? value != m_nFlagB : (m_bNoBoth && value == 0)) continue;
      m_comboFlagB.SetItemData(m_comboFlagB.AddString(text), DWORD_PTR(value));
    }
  }
  m_comboFlagB.EnableWindow(m_bFlagEditable);
  // Selects by value. A flag of 255 normally matches no entry, so nothing is selected and
  // OnKillActive holds the user on the page until a pipe choice is made.
  for (int i = 0; i < m_comboFlagB.GetCount(); ++i)
    if (int(m_comboFlagB.GetItemData(i)) == m_nFlagB) m_comboFlagB.SetCurSel(i);
  return focus;
}

void CParBranch::OnTypeChanged() {
  TakeSelectedType(1);
  FillLevelCombo();
  if (m_comboLevels.m_hWnd) m_comboLevels.EnableWindow(m_comboLevels.GetCount() > 1);
  if (LEVELS* rec = m_listTypes.GetItemCorresp(GetSelectedTypePos())) m_strTypeName = rec->name;
}

// Returning FALSE keeps the page active. A heat network's branch therefore cannot leave the page
// while the pipe combo exists without a selection.
BOOL CParBranch::OnKillActive() {
  TakeSelectedType(1);
  if (HeatNetwork() && m_comboFlagB.m_hWnd && m_comboFlagB.GetCurSel() < 0) {
    AfxMessageBox(24288);
    return FALSE;
  }
  return CheckOnKillActive();
}

// Gathers the choices, writes them, and calls the base class only after a successful write. With
// no type chosen, or a failed write, it returns early and m_bWritten is not set here, which is how
// RunLineSheet tells a real save from a mere OK.
void CParBranch::OnOK() {
  if (m_hWnd) TakeSelectedType(1);
  SaveLevelChoice();
  if (m_nType < 0) return;
  s_rememberedType = m_nType;
  if (EditEnv().MAIN && m_comboMain.m_hWnd && m_comboMain.GetCurSel() >= 0)
    m_nMainNum = int(m_comboMain.GetItemData(m_comboMain.GetCurSel()));
  s_rememberedMain = m_nMainNum;
  // The combo's selection has the last word. Without one, a flag already put in m_nNewFlagB is
  // used, and failing that the current one.
  int flag = m_nNewFlagB >= 0 ? m_nNewFlagB : m_nFlagB;
  if (HeatNetwork() && m_comboFlagB.m_hWnd && m_comboFlagB.GetCurSel() >= 0)
    flag = int(m_comboFlagB.GetItemData(m_comboFlagB.GetCurSel()));
  m_nNewFlagB = flag;
  if (!WriteBranch(m_nType, flag)) return;
  // The hydraulics of both end nodes are rerun after the commit, so they work from stored data. A
  // changed type or main line alone does not call for it; a new branch or a changed pipe flag
  // does.
  if (EditEnv().VOSPRA && BindHydraulics() && (m_nMode == 1 || flag != m_nFlagB)) {
    RunVospraNode(m_nNode);
    RunVospraNode(m_nANode);
  }
  CGraphObjProp::OnOK();
}

// Stores type, main line and pipe flag in the branch row and, when the flag changes, renumbers the
// ends at both nodes within the same transaction. Each step runs only while the earlier ones
// succeeded, and m_bWritten becomes true only once the commit has.
bool CParBranch::WriteBranch(int type, int flag) {
  const long branch = GetObjNum();
  const bool heat = HeatNetwork();
  const bool flagChanged = heat && flag != m_nFlagB;
  // The end nodes' inner structures go with a change of pipes: asked before anything is written,
  // so that declining leaves the branch as it was.
  if (flagChanged && m_pView) {
    bool had1 = false, had2 = false;
    if (m_pView->AskDeleteNodesStructure(true, m_nNode, &had1, m_nANode, &had2) < 0) {
      m_bRefused = true;
      return false;
    }
  }
  CDatabNet* db = GetCurDB(4);
  if (!db) return false;
  BasesTransaction transaction;
  if (!BeginOperation(transaction, db, 9)) return false;
  bool ok = false;
  {
    CReBranch br(branch);
    const bool found = sOpen(&br, 1) == 1 && !br.IsEOF();
    // NUMMAIN and FLAGB are written only where the table has the column and the setting or network
    // uses it, so a value the page did not offer is left untouched.
    const bool main = br.m_hasNUMMAIN && EditEnv().MAIN, pipes = heat && br.m_hasFLAGB;
    br.Close();
    if (!found) {
      AfxMessageBoxFE(24335, branch);
    } else {
      CString sql = "UPDATE branch SET LOGM = ?";
      if (main) sql += ", NUMMAIN = ?";
      if (pipes) sql += ", FLAGB = ?";
      sql += " WHERE NBRANCH = ?";
      if (main && pipes)
        ok = ExecNumbers(db, sql, {type, m_nMainNum, flag, branch}) == 1;
      else if (main)
        ok = ExecNumbers(db, sql, {type, m_nMainNum, branch}) == 1;
      else if (pipes)
        ok = ExecNumbers(db, sql, {type, flag, branch}) == 1;
      else
        ok = ExecNumbers(db, sql, {type, branch}) == 1;
    }
  }
  if (ok && flagChanged)
    ok = RenumberBranchEnds(m_nNode, branch, m_nFlagB, flag) && RenumberBranchEnds(m_nANode, branch, m_nFlagB, flag);
  ok = ok && CommitOperation(transaction, 9);
  m_bWritten = ok;
  return ok;
}

// Brings the ends of one branch at one node into line with a new pipe flag. Supply ends carry odd
// NODEXT numbers, return ends even ones. From 0 to 2 the odd ends are deleted; from 1 to 2 they
// are moved to even numbers; from 1 to 0 an even end is added. WriteBranch calls it once for each
// end node, inside its transaction.
bool CParBranch::RenumberBranchEnds(long node, long branch, int oldFlag, int newFlag) {
  if (!HeatNetwork() || oldFlag == newFlag) return true;
  CDatabNet* db = GetCurDB(4);
  if (!db) return false;
  const bool s0 = HasSupply(oldFlag), r0 = HasReturn(oldFlag), s1 = HasSupply(newFlag), r1 = HasReturn(newFlag);
  // A pipe is dropped only if the other one is not arriving in its place. From 1 to 2 the supply
  // goes but the return is new, so both drops are false and the ends are moved, keeping their
  // rows.
  const bool dropSupply = s0 && !s1 && (r0 || !r1);
  const bool dropReturn = r0 && !r1 && (s0 || !s1);
  // The numbers are collected before anything is changed, because the updates below alter the very
  // NODEXT values the query is sorted by.
  std::vector<int> ends;
  {
    CReNodeExt ext(db);
    ext.m_strFilter.Format("NUMNODE=%ld AND NBRANCH=%ld", node, branch);
    ext.m_strSort = "NODEXT";
    if (sOpen(&ext, 1) != 1) return false;
    for (; !ext.IsEOF(); ext.MoveNext()) ends.push_back(ext.m_NODEXT);
  }
  bool hasFeed = false, hasLine = false;
  {
    CReNodeExt probe(db);
    hasFeed = probe.m_hasISFEED;
    hasLine = probe.m_hasNLINE;
  }
  if (dropSupply || dropReturn) {
    for (int e : ends)
      if ((dropSupply && e % 2 == 1) || (dropReturn && e % 2 == 0))
        if (ExecNumbers(db, "DELETE FROM nodext WHERE NUMNODE = ? AND NODEXT = ?", {node, e}) != 1) return false;
    // These rows are keyed by branch and pipe, not by node, so the call for the first end node
    // already covers the whole branch.
    if (db->isTable("site") >= 0) {
      if (dropSupply && ExecNumbers(db, "DELETE FROM site WHERE NBRANCH = ? AND TFB = 1", {branch}) != 1) return false;
      if (dropReturn && ExecNumbers(db, "DELETE FROM site WHERE NBRANCH = ? AND TFB = 2", {branch}) != 1) return false;
    }
  } else {
    // The starting numbers for a node that has no end of that parity yet: 1 is the first odd
    // number, 2 the first even one.
    int nextSupply = 1, nextReturn = 2;
    {
      CReNodeExt all(db);
      // All ends of the node are searched, not just this branch's, since a number must be free at
      // the whole node. Sorted downwards, the first odd and first even rows are the highest. With
      // ends 1, 2, 3 and 4 the next supply is 5 and the next return 6.
      all.m_strFilter.Format("NUMNODE=%ld", node);
      all.m_strSort = "NODEXT DESC";
      if (sOpen(&all, 1) != 1) return false;
      bool odd = false, even = false;
      for (; !all.IsEOF() && !(odd && even); all.MoveNext()) {
        if (all.m_NODEXT % 2 == 1 && !odd) nextSupply = all.m_NODEXT + 2, odd = true;
        if (all.m_NODEXT % 2 == 0 && !even) nextReturn = all.m_NODEXT + 2, even = true;
      }
    }
    auto moveEnds = [&](int parity, int& next, int feed, int toTfb, int fromTfb) {
      // Every end of the old pipe at this node takes a free number of the new one.
      for (int e : ends) {
        if (e % 2 != parity) continue;
        const CString sql = hasFeed ? "UPDATE nodext SET NODEXT = ?, ISFEED = ? WHERE NUMNODE = ? AND NODEXT = ?"
                                    : "UPDATE nodext SET NODEXT = ? WHERE NUMNODE = ? AND NODEXT = ?";
        const int r = hasFeed ? ExecNumbers(db, sql, {next, feed, node, e}) : ExecNumbers(db, sql, {next, node, e});
        if (r != 1) return false;
        // Steps by two to keep the parity, so several ends moved from supply to return get, say,
        // 6, 8 and 10.
        next += 2;
      }
      return db->isTable("site") < 0 ||
             ExecNumbers(db, "UPDATE site SET TFB = ? WHERE NBRANCH = ? AND TFB = ?", {toTfb, branch, fromTfb}) == 1;
    };
    // Inserts one end, naming the optional columns only where the probe found them. The second
    // argument is 1 for a supply end and 0 for a return end, and ISFEED follows it.
    auto addEnd = [&](int number, long line) {
      const long feed = line ? 1 : 0;
      if (hasLine && hasFeed)
        return ExecNumbers(db, "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, NLINE, ISFEED) VALUES (?, ?, ?, ?, ?)",
                           {node, branch, number, line, feed}) == 1;
      if (hasFeed)
        return ExecNumbers(db, "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, ISFEED) VALUES (?, ?, ?, ?)",
                           {node, branch, number, feed}) == 1;
      return ExecNumbers(db, "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT) VALUES (?, ?, ?)", {node, branch, number}) == 1;
    };
    if (s0 && !s1 && !r0 && r1) {
      if (!moveEnds(1, nextReturn, 0, 2, 1)) return false;
    } else if (!s0 && s1 && r0 && !r1) {
      if (!moveEnds(0, nextSupply, 1, 1, 2)) return false;
    } else {
      // Covers what is neither a drop nor a swap: each newly gained pipe gets one end. From 255 to
      // 0 both lines apply and the node receives two ends.
      if (!s0 && s1 && (!r0 || r1) && !addEnd(nextSupply, 1)) return false;
      if (!r0 && r1 && (!s0 || s1) && !addEnd(nextReturn, 0)) return false;
    }
  }
  return RenumNodext(MapEnv().system, node, db);
}

// Lists the distinct line numbers of the branch and returns their count, or -1 if the table cannot
// be read, in which case the old list stays. DeleteLine relies on the count kept in m_nLines.
int CParBranch::FillLines() {
  CReNodeExt ext(GetCurDB(CBS_NET));
  ext.m_strFilter.Format("NBRANCH=%ld", long(GetObjNum()));
  ext.m_strSort = "NLINE";
  if (sOpen(&ext, 1) != 1) return -1;
  if (m_listLines.m_hWnd) m_listLines.ResetContent();
  m_nLines = 0;
  int last = 0;
  for (bool first = true; !ext.IsEOF(); ext.MoveNext(), first = false) {
    const int line = ext.GetNLINE();
    // Sorting puts equal numbers side by side, so rows 1, 1, 2, 2 (one for each end of two lines)
    // give two entries. The first row needs its own test because a line number of 0 would equal
    // the starting value of last.
    if (!first && line == last) continue;
    last = line;
    ++m_nLines;
    if (m_listLines.m_hWnd) {
      CString text;
      text.Format("%d", line);
      m_listLines.SetItemData(m_listLines.AddString(text), DWORD_PTR(line));
    }
  }
  CString caption;
  caption.Format(CStringRc(24615), m_nLines);
  if (m_hWnd) SetDlgItemText(IDC_BRANCH_LINES_CAPTION, caption);
  return m_nLines;
}

// Fills the combo in two steps: the system's label type is looked up first, then the names of that
// type. Without a label type the user is told and false is returned; unreadable names merely leave
// the combo empty.
bool CParBranch::FillMainLines() {
  for (int id : {IDC_BRANCH_MAIN_COMBO, IDC_BRANCH_MAIN_CAPTION})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_SHOW);
  // The label type of main-line names: the first name list of address kind 3 of the system.
  CTpListNm lists(GetCurDB(CBS_MAIN));
  lists.m_strFilter.Format("TYPADR=3 AND TYPSYS=%d", GetTypsys(true, -1));
  int labelType = -1;
  if (sOpen(&lists, 1) == 1 && !lists.IsEOF()) labelType = lists.m_rec.NUMTPNAM;
  if (labelType < 0) {
    AfxMessageBox(24576);
    return false;
  }
  CListname names(GetCurDB(CBS_TOWNNAMES));
  names.m_strFilter.Format("TYPNAM=%d", labelType);
  if (sOpen(&names, 1) != 1) return true;
  for (; !names.IsEOF(); names.MoveNext()) {
    const int item = m_comboMain.AddString(names.m_NAME);
    m_comboMain.SetItemData(item, DWORD_PTR(names.m_NUMNAME));
  }
  for (int i = 0; i < m_comboMain.GetCount(); ++i)
    if (int(m_comboMain.GetItemData(i)) == m_nMainNum) m_comboMain.SetCurSel(i);
  return true;
}

namespace {
// The highest value of a column of a node's or a branch's ends (0 when there are none).
long HighestEnd(CDatabNet* db, const char* column, const CString& where) {
  CReNodeExt ext(db);
  ext.m_strFilter = where;
  ext.m_strSort.Format("%s DESC", column);
  if (sOpen(&ext, 1) != 1 || ext.IsEOF()) return 0;
  return CString(column) == "NLINE" ? ext.GetNLINE() : ext.m_NODEXT;
}
}  // namespace

// Adds a line by writing one new end at each end node, then reruns the hydraulics and refreshes
// the list. The nodes' inner structures must go first, and declining that leaves the lines as they
// were.
bool CParBranch::AddLine() {
  if (m_pView && m_pView->AskDeleteNodesStructure(true, m_nNode, nullptr, m_nANode, nullptr) < 0) return false;
  CDatabNet* db = GetCurDB(CBS_NET);
  if (!db) return false;
  const long branch = GetObjNum();
  CString where;
  where.Format("NUMNODE=%ld", m_nNode);
  const long end1 = HighestEnd(db, "NODEXT", where);
  where.Format("NBRANCH=%ld AND NUMNODE=%ld", branch, m_nNode);
  // Both new rows share this one line number, which makes FillLines count them as a single line.
  // The end numbers differ by node: with highest ends 6 and 2, the new ones are 7 and 3.
  const long line = HighestEnd(db, "NLINE", where) + 1;
  where.Format("NUMNODE=%ld", m_nANode);
  const long end2 = HighestEnd(db, "NODEXT", where);
  BasesTransaction transaction;
  if (!BeginOperation(transaction, db, 9)) return false;
  // The two ends of the new line are written together or not at all.
  bool ok = true;
  for (auto [node, end] : {std::pair<long, long>{m_nNode, end1 + 1}, {m_nANode, end2 + 1}})
    ok = ok && ExecNumbers(db, "INSERT INTO nodext (NUMNODE, NBRANCH, NODEXT, NLINE) VALUES (?, ?, ?, ?)",
                           {node, branch, end, line}) == 1;
  ok = ok && CommitOperation(transaction, 9);
  if (!ok) return false;
  if (EditEnv().VOSPRA && BindHydraulics()) {
    RunVospraNode(m_nNode);
    RunVospraNode(m_nANode);
  }
  FillLines();
  return true;
}

// Removes one line by its number. The last line is refused, going by the count from the latest
// FillLines, so the list must be current when this is called.
bool CParBranch::DeleteLine(int line) {
  if (m_nLines <= 1) {
    AfxMessageBox(24233);
    return false;
  }
  // The chambers' structures, the line and the renumbered ends change together or not at all; the
  // map follows the commit.
  NetEditTransaction transaction;
  if (!transaction.Begin()) return false;
  if (m_pView && m_pView->AskDeleteNodesStructure(true, m_nNode, nullptr, m_nANode, nullptr) < 0) return false;
  CArray<CString, CString> keys;
  CString b, l;
  b.Format("%d", GetObjNum());
  l.Format("%d", line);
  // The key of a line is the branch number followed by the line number, both as text; the order
  // matters.
  keys.Add(b);
  keys.Add(l);
  if (!DeleteNetObjects(4, keys, m_pView)) return false;
  CDatabNet* db = GetCurDB(CBS_NET);
  RenumNodext(MapEnv().system, m_nNode, db);
  RenumNodext(MapEnv().system, m_nANode, db);
  if (!transaction.Commit()) return false;
  if (EditEnv().VOSPRA && BindHydraulics()) {
    RunVospraNode(m_nNode);
    RunVospraNode(m_nANode);
  }
  FillLines();
  return true;
}

void CParBranch::OnAddLine() { AddLine(); }

void CParBranch::OnDeleteLine() {
  const int sel = m_listLines.GetCurSel();
  if (sel >= 0) DeleteLine(int(m_listLines.GetItemData(sel)));
}

void CParBranch::OnDeleteBranch() {
  // Once the branch is gone the sheet is cancelled, because confirming it would try to write a row
  // that no longer exists. If the deletion does not go through, the page stays open.
  if (m_pView && DeleteBranch(m_pView, GetObjNum())) EndSheetCancel();
}

void CParBranch::OnReverseBranch() {
  if (!m_pDoc || m_pDoc->ReverseBranch(GetObjNum()) < 0) return;
  CString name;
  GetBranchName(GetObjNum(), name);
  if (CPropertySheet* sheet = GetSheet(); sheet && sheet->m_hWnd)
    sheet->SetTitle(CString(CStringRc(33070)) + " " + name);
}

void CParBranch::OnBranchPassport() {
  // SendMessage returns after the view has handled the command, so the page is still there while
  // the command runs.
  if (m_pView) m_pView->SendMessage(WM_COMMAND, IDCMD_PAGES_BRANCH_PASSPORT, 0);
}

void CParBranch::OnSelectionPassport() {
  if (m_pView) m_pView->SendMessage(WM_COMMAND, IDCMD_PAGES_SEL_PASSPORT, 0);
}

// Deletes the inner structures of two nodes, after a question if ask is set. Returns 1 when the
// caller may go on, whether or not there was anything to delete, -1 on a failure and -2 when the
// user declines; callers test for a negative result. The optional had1 and had2 become true only
// after every deletion succeeded.
int CKrenoltView::AskDeleteNodesStructure(bool ask, long node1, bool* had1, long node2, bool* had2) {
  if (had1) *had1 = false;
  if (had2) *had2 = false;
  const long nodes[2] = {node1, node2};
  CString filter;
  filter.Format("NUMNODE=%ld OR NUMNODE=%ld", node1, node2);
  // Only nodes whose type has an inner structure can carry one.
  bool special[2] = {false, false};
  CString names[2];
  {
    CReNode node;
    node.m_strFilter = filter;
    if (sOpen(&node, 1) != 1) return -1;
    for (; !node.IsEOF(); node.MoveNext()) {
      BYTE topo = 0, codtech = 0;
      const bool structured = FindCorrespSp(GetCurCnNum(), node.m_TYPENODE, &topo, &codtech) && topo == 2;
      // Both slots are compared without stopping at a match, so a branch with the same node at
      // both ends fills both from one row.
      for (int i = 0; i < 2; ++i)
        if (node.m_NUMNODE == nodes[i]) {
          names[i] = node.m_NAMENODE;
          special[i] = structured;
        }
    }
  }
  if (!special[0] && !special[1]) return 1;
  // A structure is there when inner edges of the node are recorded.
  bool structure[2] = {false, false};
  CDatabNet* db = GetCurDB(4);
  if (!db || db->isTable("edge") < 0) return 1;
  {
    CReEdge edges(db, BYTE(MapEnv().system));
    edges.m_strFilter = filter;
    if (sOpen(&edges, 1) != 1) return -1;
    for (; !edges.IsEOF(); edges.MoveNext())
      for (int i = 0; i < 2; ++i)
        if (edges.m_NUMNODE == nodes[i] && special[i]) structure[i] = true;
  }
  if (!structure[0] && !structure[1]) return 1;
  if (ask) {
    CString text;
    for (int i = 0; i < 2; ++i)
      if (structure[i]) text += CStringRc(24574) + " '" + names[i] + "'.\n";
    // Cancel is the default button, so pressing Enter at once deletes nothing.
    if (AfxMessageBox(text, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDOK) return -2;
  }
  // The comparison of the two numbers keeps the same node from being deleted twice when both ends
  // are equal.
  for (int i = 0; i < 2; ++i)
    if (structure[i] && (i == 0 || nodes[1] != nodes[0]) && DeleteNodeStructure(this, nodes[i], false) != 0)
      return -1;
  if (had1) *had1 = structure[0];
  if (had2) *had2 = structure[1];
  return 1;
}

// Runs the branch sheet and then brings the map into step. Mode 0 edits the selected branch
// object, mode 1 takes a new branch with the end nodes passed in, and other modes take a recorded
// branch and read its nodes from the base. Returns 0 when nothing was edited, otherwise 1.
int CKrenoltView::RunLineSheet(int mode, long branch, long node1, long node2) {
  SyncEditEnvFromApp();
  CString title = CStringRc(mode == 1 ? 33071 : 33070);
  long nbranch = branch;
  int type = -1, level = -1;
  if (mode != 1) {
    if (mode == 0) {
      if (m_listSel.IsEmpty() || m_listSel.GetHead()->m_VIDOBJ != VID_BRANCH) return 0;
      nbranch = m_listSel.GetHead()->m_NUM;
      type = m_listSel.GetHead()->m_TYPE;
      level = m_listSel.GetHead()->m_DLEVEL;
    }
    CReBranch br(nbranch);
    if (sOpen(&br, 1) != 1) return 0;
    if (br.IsEOF()) {
      AfxMessageBoxFE(24368, nbranch);
      return 0;
    }
    node1 = br.m_NUMNODE;
    node2 = br.m_ANUMNODE;
  }
  CString name;
  if (GetBranchName(nbranch, name)) title += " " + name;
  CSheetLine sheet(title, 0, this);
  CParBranch& page = sheet.m_branch;
  page.m_pDoc = GetDocument();
  page.m_pView = this;
  page.m_nMode = mode == 0 ? 0 : 1;
  page.m_nTypeReg = GetCurCnNum();
  page.SetObjNum(int(nbranch));
  if (mode == 1) {
    page.SetType(m_lastBranchType);
    if (m_rememberedBranchType != -1) {
      page.SetLevelCheck(true);
      page.m_nLevel = m_rememberedBranchLevel;
    }
  } else {
    page.SetType(type);
    page.m_nLevel = level;
  }
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  if (g_pfnEditDialogRuns) g_pfnEditDialogRuns(&sheet);
  // Both tests are needed: the sheet can end with OK although the page stored nothing, for
  // instance when no type was chosen.
  if (sheet.DoModal() != IDOK || !page.m_bWritten) {
    g_bWorkAreaPending = false;
    m_bToolBusy = 0;
    return 0;
  }
  // With this setting a new branch is placed at once as a straight line between its nodes, and the
  // drawing tool is not started.
  if (mode != 0 && EditEnv().VidBr == 0) return MakeBranchObject(nbranch, page.GetType(), page.m_nLevel, node1, node2);
  // The type and level used again for new branches without asking (the page's check box).
  m_rememberedBranchType = page.GetLevelCheck() ? page.GetType() : -1;
  m_rememberedBranchLevel = page.GetLevelCheck() ? page.m_nLevel : -1;
  m_lastBranchType = page.GetType();
  GetDocument()->m_nNameNum = int(nbranch);
  if (mode == 0) {
    // The selected branch object takes the type and level chosen, unless the level lies on another
    // base than its own (24269).
    CScrObj* obj = m_listSel.GetHead();
    bool changes = false;
    // Invalidated before and after the change, because the old and the new type may be drawn
    // differently and both pictures need repainting.
    InvalidateObj(obj, TRUE, TRUE);
    if (MayTakeTypeLevel(obj, page.GetType(), page.m_nLevel >= 0 ? page.m_nLevel : obj->m_DLEVEL, &changes) &&
        changes) {
      GetDocument()->LogChange(obj, true, 1, true);
      obj->m_TYPE = short(page.GetType());
      if (page.m_nLevel >= 0) obj->m_DLEVEL = BYTE(page.m_nLevel);
      GetDocument()->FlushGraphChanges();
      InvalidateObj(obj, TRUE, TRUE);
    }
    return 1;
  }
  // A new branch is drawn by the line tool with the chosen type.
  StartBranchTool(this, page.GetType(), page.m_nLevel, nbranch, node1, node2);
  return 1;
}

// Creates the map object of a branch as two points, the positions of its end nodes, selects it and
// hands its numbers to the current tool. The object is fully filled in before the document
// receives it.
int CKrenoltView::MakeBranchObject(long branch, int type, int level, long node1, long node2) {
  CKrenoltDoc* doc = GetDocument();
  auto* obj = new CScrObj;
  obj->SetNumPoint(0);
  obj->m_VIDOBJ = VID_BRANCH;
  obj->m_NUM = int(branch);
  obj->m_TYPE = short(type);
  obj->m_DLEVEL = BYTE(level);
  obj->m_CNNUM = short(GetCurCnNum());
  obj->m_NREG = short(GetCurBaseNum());
  const POINT a = doc->GetNodePos(int(node1)), b = doc->GetNodePos(int(node2));
  obj->AddPoint(a.x, a.y);
  obj->AddPoint(b.x, b.y);
  obj->SetPosition(this);
  doc->AddScrObj(obj);
  SelectObj(obj);
  m_bToolBusy = 0;
  if (CScrTool* tool = GetCurTool()) {
    tool->SetToolParam(1, level, CString());
    tool->SetToolParam(6, branch, CString());
    tool->SetToolParam(9, node1, CString());
    tool->SetToolParam(10, node2, CString());
    tool->OnObjectChanged(this, obj);
  }
  // The end nodes are recorded with the new branch object, as one operation.
  bool first = true;
  // The first logged change passes true and the later ones false, which joins them into one
  // operation. If neither node has an object in the current base, the branch itself is logged as
  // the first. The flush comes once, after all of them.
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_NODE || o->m_NREG != GetCurBaseNum() || (o->m_NUM != node1 && o->m_NUM != node2)) continue;
    doc->LogChange(o, first, 1, true);
    first = false;
  }
  doc->LogChange(obj, first, 5, true);
  doc->FlushGraphChanges();
  RestorePrevEditMode();
  return 1;
}

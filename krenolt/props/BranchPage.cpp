// The branch page and the line sheet of a branch, and the map view's runner of the branch sheet.
#include "krenolt/BranchPage.h"

#include <vector>

#include "core/MessageBox.h"
#include "krenolt/EditEnv.h"
#include "krenolt/EditHydro.h"
#include "krenolt/EditSql.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LineTool.h"
#include "krenolt/MapEnv.h"
#include "krenolt/NodeSheet.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "tolvar/StringRc.h"
#include "../res/edit.h"

namespace {
bool HeatNetwork() { return MapEnv().system == 1; }
bool HasSupply(int flag) { return flag == 0 || flag == 1; }
bool HasReturn(int flag) { return flag == 0 || flag == 2; }
}  // namespace

int CParBranch::s_rememberedType = -1;
int CParBranch::s_rememberedMain = -1;

BEGIN_MESSAGE_MAP(CParBranch, CGraphObjProp)
ON_LBN_SELCHANGE(IDC_BRANCH_TYPES, OnTypeChanged)
END_MESSAGE_MAP()

CParBranch::CParBranch() : CGraphObjProp(IDD_BRANCH_PAGE) {
  SetControlIds(IDC_BRANCH_TYPES, IDC_OBJ_LEVELS, IDC_OBJ_LEVELS_CAPTION);
  SetVidobj(VID_BRANCH);
}

void CParBranch::DoDataExchange(CDataExchange* pDX) {
  CGraphObjProp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BRANCH_FLAG, m_comboFlagB);
}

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
  if (m_nMode != 0 && s_rememberedType < 0 && br.m_LOGM) m_nType = br.m_LOGM;
  if (br.m_hasNUMMAIN && (m_nMode == 0 || s_rememberedMain < 0)) m_nMainNum = br.m_NUMMAIN;
  if (HeatNetwork()) m_nFlagB = !br.m_hasFLAGB || br.IsFieldNull(&br.m_FLAGB) ? 255 : br.m_FLAGB;
  br.Close();
  if (!InitTypeControls()) return TRUE;
  if (!HeatNetwork()) return TRUE;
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
      if (!m_bFlagEditable ? value != m_nFlagB : (m_bNoBoth && value == 0)) continue;
      m_comboFlagB.SetItemData(m_comboFlagB.AddString(text), DWORD_PTR(value));
    }
  }
  m_comboFlagB.EnableWindow(m_bFlagEditable);
  for (int i = 0; i < m_comboFlagB.GetCount(); ++i)
    if (int(m_comboFlagB.GetItemData(i)) == m_nFlagB) m_comboFlagB.SetCurSel(i);
  return TRUE;
}

void CParBranch::OnTypeChanged() {
  TakeSelectedType(1);
  FillLevelCombo();
  if (m_comboLevels.m_hWnd) m_comboLevels.EnableWindow(m_comboLevels.GetCount() > 1);
  if (LEVELS* rec = m_listTypes.GetItemCorresp(GetSelectedTypePos())) m_strTypeName = rec->name;
}

BOOL CParBranch::OnKillActive() {
  TakeSelectedType(1);
  if (HeatNetwork() && m_comboFlagB.m_hWnd && m_comboFlagB.GetCurSel() < 0) {
    AfxMessageBox(24288);
    return FALSE;
  }
  return CheckOnKillActive();
}

void CParBranch::OnOK() {
  if (m_hWnd) TakeSelectedType(1);
  SaveLevelChoice();
  if (m_nType < 0) return;
  s_rememberedType = m_nType;
  s_rememberedMain = m_nMainNum;
  int flag = m_nNewFlagB >= 0 ? m_nNewFlagB : m_nFlagB;
  if (HeatNetwork() && m_comboFlagB.m_hWnd && m_comboFlagB.GetCurSel() >= 0)
    flag = int(m_comboFlagB.GetItemData(m_comboFlagB.GetCurSel()));
  m_nNewFlagB = flag;
  if (!WriteBranch(m_nType, flag)) return;
  if (EditEnv().VOSPRA && BindHydraulics() && (m_nMode == 1 || flag != m_nFlagB)) {
    RunVospraNode(m_nNode);
    RunVospraNode(m_nANode);
  }
  CGraphObjProp::OnOK();
}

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
  const bool own = !db->IsInTransaction();
  if (!BeginOperation(db, 9)) return false;
  bool ok = false;
  {
    CReBranch br(branch);
    const bool found = sOpen(&br, 1) == 1 && !br.IsEOF();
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
  if (own) ok = ok ? db->CommitTrans() != FALSE : (db->Rollback(), false);
  m_bWritten = ok;
  return ok;
}

bool CParBranch::RenumberBranchEnds(long node, long branch, int oldFlag, int newFlag) {
  if (!HeatNetwork() || oldFlag == newFlag) return true;
  CDatabNet* db = GetCurDB(4);
  if (!db) return false;
  const bool s0 = HasSupply(oldFlag), r0 = HasReturn(oldFlag), s1 = HasSupply(newFlag), r1 = HasReturn(newFlag);
  const bool dropSupply = s0 && !s1 && (r0 || !r1);
  const bool dropReturn = r0 && !r1 && (s0 || !s1);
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
    if (db->isTable("site")) {
      if (dropSupply && ExecNumbers(db, "DELETE FROM site WHERE NBRANCH = ? AND TFB = 1", {branch}) != 1) return false;
      if (dropReturn && ExecNumbers(db, "DELETE FROM site WHERE NBRANCH = ? AND TFB = 2", {branch}) != 1) return false;
    }
  } else {
    int nextSupply = 1, nextReturn = 2;
    {
      CReNodeExt all(db);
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
        next += 2;
      }
      return !db->isTable("site") ||
             ExecNumbers(db, "UPDATE site SET TFB = ? WHERE NBRANCH = ? AND TFB = ?", {toTfb, branch, fromTfb}) == 1;
    };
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
      if (!s0 && s1 && (!r0 || r1) && !addEnd(nextSupply, 1)) return false;
      if (!r0 && r1 && (!s0 || s1) && !addEnd(nextReturn, 0)) return false;
    }
  }
  return RenumNodext(MapEnv().system, node, db);
}

CSheetLine::CSheetLine(const char* title, int kind, CWnd* parent, UINT startPage)
    : CPropertySheet(title, parent, startPage), m_nKind(kind) {
  AddPage(&m_branch);
}

int CKrenoltView::AskDeleteNodesStructure(bool ask, long node1, bool* had1, long node2, bool* had2) {
  if (had1) *had1 = false;
  if (had2) *had2 = false;
  bool structure[2] = {false, false};
  CString names[2];
  const long nodes[2] = {node1, node2};
  for (int i = 0; i < 2; ++i) {
    CReNode node;
    node.m_strFilter.Format("NUMNODE=%ld", nodes[i]);
    if (sOpen(&node, 1) != 1) return -1;
    if (node.IsEOF()) continue;
    names[i] = node.m_NAMENODE;
    if (!FindCorrespStruct(GetCurCnNum(), node.m_TYPENODE)) continue;
    // A node whose type keeps an inner structure has one when edges of it are recorded.
    CDatabNet* db = GetCurDB(4);
    if (!db->isTable("edge")) continue;
    CReEdge edges(db, BYTE(MapEnv().system));
    edges.m_strFilter.Format("NUMNODE=%ld", nodes[i]);
    if (sOpen(&edges, 1) != 1) return -1;
    structure[i] = !edges.IsEOF();
  }
  if (!structure[0] && !structure[1]) return 1;
  if (ask) {
    CString text;
    for (int i = 0; i < 2; ++i)
      if (structure[i]) text += CStringRc(24574) + " '" + names[i] + "'.\n";
    if (AfxMessageBox(text, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDOK) return -2;
  }
  if (had1) *had1 = structure[0];
  if (had2) *had2 = structure[1];
  return 1;
}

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
    page.m_nLevel = m_rememberedBranchLevel;
  } else {
    page.SetType(type);
    page.m_nLevel = level;
  }
  if (g_pfnEditDialogRuns) g_pfnEditDialogRuns(&sheet);
  if (sheet.DoModal() != IDOK || !page.m_bWritten) {
    m_bToolBusy = 0;
    return 0;
  }
  m_lastBranchType = page.GetType();
  if (mode == 0) {
    // The selected branch object takes the type and level chosen.
    CScrObj* obj = m_listSel.GetHead();
    InvalidateObj(obj, TRUE, TRUE);
    GetDocument()->LogChange(obj, true, 1, true);
    obj->m_TYPE = short(page.GetType());
    if (page.m_nLevel >= 0) obj->m_DLEVEL = BYTE(page.m_nLevel);
    GetDocument()->FlushGraphChanges();
    InvalidateObj(obj, TRUE, TRUE);
    return 1;
  }
  // A new branch is drawn by the line tool with the chosen type.
  StartBranchTool(this, page.GetType(), page.m_nLevel, nbranch, node1, node2);
  return 1;
}

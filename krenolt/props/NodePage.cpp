// The node page: type, name along the type's mask, planned branch ends, map square; OK writes.
#include "krenolt/NodePage.h"

#include <algorithm>
#include <map>
#include <vector>

#include "core/MessageBox.h"
#include "krenolt/AddBranch.h"
#include "krenolt/EditEnv.h"
#include "krenolt/EditSheets.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/NodeSheet.h"
#include "krenolt/PassportCommands.h"
#include "krenolt/ScrTool.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NameSqPl.h"
#include "semvolt/NetObjects.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"
#include "../res/edit.h"

BEGIN_MESSAGE_MAP(CParNode, CGraphObjProp)
ON_LBN_SELCHANGE(IDC_NODE_TYPES, OnTypeChanged)
ON_BN_CLICKED(IDC_NODE_APPLY, OnApplyButton)
ON_BN_CLICKED(IDC_NODE_DELETE, OnDeleteNode)
ON_BN_CLICKED(IDC_NODE_MERGE, OnMergeBranches)
ON_BN_CLICKED(IDC_NODE_BRANCHES, OnBranches)
ON_BN_CLICKED(IDC_NODE_PASSPORT, OnNodePassportButton)
ON_BN_CLICKED(IDC_NODE_SEL_PASSPORT, OnSelectionPassportButton)
ON_BN_CLICKED(IDC_NODE_CONNECT, OnConnectButton)
ON_BN_CLICKED(IDC_NODE_NEW, OnNewOrExisting)
ON_EN_KILLFOCUS(IDC_NODE_SQNAME, OnSquareChanged)
ON_EN_KILLFOCUS(IDC_NODE_SQX, OnSquareChanged)
ON_EN_KILLFOCUS(IDC_NODE_SQY, OnSquareChanged)
ON_BN_CLICKED(IDC_NODE_EXISTING, OnNewOrExisting)
END_MESSAGE_MAP()

CParNode::CParNode() : CGraphObjProp(IDD_NODE_PAGE) {
  SetControlIds(IDC_NODE_TYPES, IDC_OBJ_LEVELS, IDC_OBJ_LEVELS_CAPTION);
  SetVidobj(VID_NODE);
}

void CParNode::DoDataExchange(CDataExchange* pDX) {
  CGraphObjProp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_NODE_NAME, m_editName);
  DDX_Control(pDX, IDC_NODE_NEIGHBOURS, m_treeNeighbours);
  DDX_Text(pDX, IDC_NODE_INDNODE, m_nIndNode);
  DDX_Text(pDX, IDC_NODE_SQX, m_nSqX);
  DDX_Text(pDX, IDC_NODE_SQY, m_nSqY);
}

bool CParNode::IsSuitableType(const LEVELS* rec) {
  if (!CGraphObjProp::IsSuitableType(rec)) return false;
  const auto* c = static_cast<const CORRESPLEV*>(rec);
  if (!m_bNew) {
    CORRESP cur;
    if (!FindCorresp(GetCurCnNum(), m_nLoadedType, cur)) return false;
    const bool free = cur.TYPETOPO == 11;
    if ((m_nMode == 3 || m_nMode == 4 || m_nMode == 5) && c->TYPESCR != cur.TYPESCR && !free) return false;
    if ((c->CODTECH != cur.CODTECH || c->TYPETOPO != cur.TYPETOPO) && !free) return false;
  }
  if (m_nMode == 5 && c->INDMX < 2) return false;
  if (m_nMode == 2 && c->INDMX < m_nDegree) return false;
  return true;
}

bool CParNode::TakeSelectedType(int n) {
  if (!CGraphObjProp::TakeSelectedType(n)) return false;
  CORRESP c;
  if (!FindCorresp(m_nTypeReg, m_nType, c)) return false;
  m_nIndMin = c.INDMN;
  m_nIndMax = c.INDMX;
  if (m_bNew) m_nIndNode = c.INDMN;
  if (m_hWnd) {
    const bool range = c.INDMN != c.INDMX;
    SetDlgItemText(IDC_NODE_INDMAX_CAPTION, range ? CStringRc(33043) : CString());
    if (CWnd* w = GetDlgItem(IDC_NODE_INDMAX)) w->ShowWindow(range ? SW_SHOW : SW_HIDE);
    SetDlgItemInt(IDC_NODE_INDMAX, c.INDMX);
    if (CWnd* w = GetDlgItem(IDC_NODE_INDNODE)) w->EnableWindow(range);
    SetDlgItemInt(IDC_NODE_INDNODE, m_nIndNode);
  }
  return true;
}

CString CParNode::AssembleName() {
  CString name;
  if (m_editName.m_hWnd && !m_bByPick) {
    name = m_editName.GetValueTextPattern(m_bIncomplete);
  } else {
    name = m_strName;
    m_bIncomplete = false;
  }
  name.TrimRight();
  return name;
}

bool CParNode::MakeLabel() {
  m_strLabel = m_strName;
  CORRESP c;
  if (!FindCorresp(m_nTypeReg, m_nType, c)) return false;
  LEVELS* lev = nullptr;
  if (!FindLevels(m_nTypeReg, VID_NODE, m_nType, lev) || !lev || lev->TYPNAM == 0) return true;
  if (c.DSPDLCH > 0 && c.NUMDLCH > 0) {
    const int len = m_strName.GetLength();
    int start = std::min<int>(c.DSPDLCH - 1, len), end = std::min<int>(start + c.NUMDLCH, len);
    m_strLabel = m_strName.Left(start) + m_strName.Mid(end);
    if (m_strLabel.IsEmpty()) {
      m_strLabel = m_strName;
      return false;
    }
  }
  return true;
}

void CParNode::MakeDefaultName() {
  m_strName.Empty();
  if (m_editName.m_hWnd) {
    m_editName.SetValueTextPattern(false, m_strMask, CString());
    // The edit answers its stored value while its text is unchanged: the new name is that value.
    CString shown;
    m_editName.GetWindowText(shown);
    if (m_editName.m_strValue.IsEmpty()) m_editName.m_strValue = shown;
    m_strName = AssembleName();
  }
  if (!m_strName.IsEmpty() && !MakeLabel()) m_strName.Empty();
}

void CParNode::SetNamePattern() {
  CORRESP c;
  if (!FindCorresp(m_nTypeReg, m_nType, c)) AfxMessageBox(24473, MB_ICONEXCLAMATION);
  m_strMask = c.mask;
  // A type without a mask takes its names as free text of the column's width.
  if (m_strMask.IsEmpty() || m_nMaskState == 0) m_strMask.Format("@C%02d", m_nNameWidth);
  if (!m_editName.m_hWnd) return;
  m_editName.m_pDatab = GetCurDB(4);
  m_editName.m_nNumMask = c.NUMMASK;
  m_editName.m_nSqX = m_nSqX;
  m_editName.m_nSqY = m_nSqY;
  int r = m_editName.SetValueTextPattern(!m_bNew, m_strMask, m_strName);
  if (r == -13) {
    AfxMessageBoxFE(33044, int(c.NUMMASK), m_strMask.GetString());
  } else if (r == -1 && !m_bNew) {
    int answer = m_nMaskState == -1 ? AfxMessageBox(CStringRc(24474, 0, m_strName.GetString()),
                                                    MB_YESNOCANCEL | MB_ICONWARNING)
                                    : IDNO;
    if (answer == IDYES) {
      m_nMaskState = 0;
      m_strMask.Format("@C%02d", m_nNameWidth);
      m_editName.SetValueTextPattern(true, m_strMask, m_strName);
    } else {
      m_nMaskState = 1;
      if (answer == IDNO) MakeDefaultName();
    }
  } else if (r == 0) {
    m_nMaskState = 1;
  }
  if (m_strName.IsEmpty()) MakeDefaultName();
}

bool CParNode::CheckNameFilled() {
  m_strName = AssembleName();
  if (m_bIncomplete || m_strName.IsEmpty()) {
    AfxMessageBox(24477, MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

bool CParNode::CheckName() {
  if (!CheckNameFilled()) return false;
  if (!MakeLabel()) {
    AfxMessageBox(24298, MB_ICONEXCLAMATION);
    return false;
  }
  long num = 0;
  const int found = FindNodeNumberByName(m_strName, num);
  if (found < 0) return false;
  if (found && !m_bNew && (m_nMode == 4 || m_nMode == 5)) return true;
  if (found && !(!m_bNew && num == m_nObjNum)) {
    if (m_nMode == 4 && num == m_nOtherNode) {
      AfxMessageBox(24483, MB_ICONEXCLAMATION);
      m_strName.Empty();
      return false;
    }
    AfxMessageBoxFE(24476, m_strName.GetString());
    return false;
  }
  if (m_nMode == 4) m_bOtherExists = found != 0;
  return true;
}

int CParNode::LoadNode() {
  CReNode rs;
  rs.m_strFilter.Format("NUMNODE=%ld", long(m_nObjNum));
  if (sOpen(&rs, 1) != 1) return -1;
  if (rs.IsEOF()) return 0;
  if (m_nType != -1 && rs.m_TYPENODE != m_nType)
    AfxMessageBoxFE(24491, m_nType, int(rs.m_TYPENODE), rs.m_NAMENODE.GetString());
  m_nIndNode = rs.m_INDNODE;
  m_strName = rs.m_NAMENODE;
  m_nType = rs.m_TYPENODE;
  m_nSqX = rs.m_SQX;
  m_nSqY = rs.m_SQY;
  if (m_nMode != 4 && m_nMode != 5) {
    m_nLoadedIndNode = m_nIndNode;
    m_strLoadedName = m_strName;
    m_nLoadedType = m_nType;
  }
  MakeLabel();
  return 1;
}

void CParNode::ShowDegree() {
  int ind = 0;
  GetNodeDegr(m_nObjNum, ind, m_nDegree);
  if (m_hWnd) SetDlgItemInt(IDC_NODE_INDMAX, m_nDegree);
}

int CParNode::FillNeighbourTree() {
  if (!m_treeNeighbours.m_hWnd) return 0;
  m_treeNeighbours.DeleteAllItems();
  m_pTreeRoot = nullptr;
  m_nTreeNode = m_nObjNum;
  m_treeNeighbours.ShowWindow(SW_SHOW);
  CString rootName;
  GetNameNode(m_nObjNum, rootName);
  m_pTreeRoot = m_treeNeighbours.InsertItem(rootName);
  // The node's branches, then for each branch the node at its other end.
  CString branches;
  try {
    CReNodeExt ext;
    ext.m_strFilter.Format("NUMNODE=%ld", long(m_nObjNum));
    ext.m_strSort = "NBRANCH";
    if (sOpen(&ext, 1) != 1) return -1;
    for (long last = -1; !ext.IsEOF(); ext.MoveNext()) {
      if (ext.m_NBRANCH == last) continue;
      last = ext.m_NBRANCH;
      CString n;
      n.Format("%ld", last);
      AddAND(branches, n, ",");
    }
  } catch (...) {
    return -1;
  }
  if (branches.IsEmpty()) return 0;
  // Neighbours in the order first met, each with the number of branches joining it to the node.
  std::vector<long> order;
  std::map<long, int> count;
  try {
    CReNodeExt ext;
    ext.m_strFilter = "NBRANCH IN(" + branches + ")";
    ext.m_strSort = "NBRANCH";
    if (sOpen(&ext, 1) != 1) return -1;
    for (long branch = -1; !ext.IsEOF(); ext.MoveNext()) {
      if (ext.m_NUMNODE == m_nObjNum || ext.m_NBRANCH == branch) continue;
      branch = ext.m_NBRANCH;  // the first end of another node counts, the branch's others not
      if (count[ext.m_NUMNODE]++ == 0) order.push_back(ext.m_NUMNODE);
    }
  } catch (...) {
    return -1;
  }
  CString nodes;
  for (long n : order) {
    CString t;
    t.Format("%ld", n);
    AddAND(nodes, t, ",");
  }
  std::map<long, CString> names;
  if (!nodes.IsEmpty()) {
    try {
      CReNode rs;
      rs.m_strFilter = "NUMNODE IN(" + nodes + ")";
      if (sOpen(&rs, 1) != 1) return -1;
      for (; !rs.IsEOF(); rs.MoveNext()) names[rs.m_NUMNODE] = rs.m_NAMENODE;
    } catch (...) {
      return -1;
    }
  }
  for (long n : order) {
    auto name = names.find(n);
    const CString text = name != names.end() ? name->second : CString();
    for (int i = 0; i < count[n]; ++i) m_treeNeighbours.InsertItem(text, m_pTreeRoot);
  }
  m_treeNeighbours.Expand(m_pTreeRoot, TVE_EXPAND);
  return int(order.size());
}

bool CParNode::CheckIndNode() {
  // A picked node's planned ends are not edited here.
  if (!m_hWnd || m_bByPick) return true;
  BOOL ok = FALSE;
  int v = int(GetDlgItemInt(IDC_NODE_INDNODE, &ok, FALSE));
  if (v < m_nDegree) {
    AfxMessageBox(24472, MB_ICONEXCLAMATION);
    SetDlgItemInt(IDC_NODE_INDNODE, m_nIndNode);
    return false;
  }
  if (v < m_nIndMin || v > m_nIndMax) {
    AfxMessageBox(24470, MB_ICONEXCLAMATION);
    v = std::max(m_nIndMin, std::min(v, m_nIndMax));
    SetDlgItemInt(IDC_NODE_INDNODE, v);
  }
  m_nIndNode = v;
  if (CWnd* w = GetDlgItem(IDC_NODE_CONNECT)) w->EnableWindow(m_nMode == 3 && m_nDegree < m_nIndNode);
  return true;
}

BOOL CParNode::OnInitDialog() {
  CGraphObjProp::OnInitDialog();
  // A free-text name is as long as the base's name column allows (20 until read).
  try {
    CReNode probe;
    probe.m_strFilter = "NUMNODE=0";
    if (sOpen(&probe, 1) == 1) {
      CODBCFieldInfo info;
      probe.GetODBCFieldInfo("NAMENODE", info);
      if (info.m_nPrecision > 0 && info.m_nPrecision < 100) m_nNameWidth = int(info.m_nPrecision);
    }
  } catch (...) {
  }
  m_nOtherNode = m_nObjNum;
  CKrenoltView* view = m_pView;
  const bool pairPick = m_nMode == 4 && view && view->m_bPickNodePair;
  const bool branchPick = m_nMode == 5 && view && view->m_bPickBranchNode;
  m_bByPick = pairPick || branchPick;
  if (pairPick) {
    // The node picked second (the sheet's node) is joined to the node picked first.
    m_nOtherNode = int(view->m_pickPairFirst);
    m_bOtherExists = true;
  }
  if (branchPick) m_nObjNum = int(view->m_pickBranchSecond);
  if (m_nMode == 2 || m_nMode == 3 || m_bByPick) m_bNew = false;
  if (m_nMode == 2 || m_nMode == 3 || m_bByPick || (m_nMode == 4 && !m_bNew)) {
    int r = LoadNode();
    if (r <= 0) {
      if (r == 0) AfxMessageBoxFE(24367, m_nObjNum);
      EndSheetCancel();
      return TRUE;
    }
    // The sheet's title names the node it concerns.
    if (CPropertySheet* sheet = GetSheet(); sheet && sheet->m_hWnd) {
      CString title;
      sheet->GetWindowText(title);
      sheet->SetTitle(title + " - " + m_strName);
    }
  }
  if (m_bByPick) {
    // The picked node is taken as stored: a later save changes nothing of it.
    m_nLoadedIndNode = m_nIndNode;
    m_strLoadedName = m_strName;
    m_nLoadedType = m_nType;
    if (pairPick) m_strTitle = CStringRc(24561);
  }
  if (!InitTypeControls()) {
    if (m_bByPick) EndSheetCancel();
    return TRUE;
  }
  if (!m_bNew) {
    ShowDegree();
    FillNeighbourTree();
  }
  if (m_bNew) {
    // A node kept for the next ones lies where the mouse was last; another at the window's centre.
    CKrenoltView* v = m_pView;
    const bool atMouse = v && v->m_bKeepNewNode;
    const double x = !v ? 0 : atMouse ? v->ClientToWorldX(v->m_ptMouse.x) : v->GetCenterX();
    const double y = !v ? 0 : atMouse ? v->ClientToWorldY(v->m_ptMouse.y) : v->GetCenterY();
    m_nSqX = int(x / std::max(1, MapEnv().sizx));
    m_nSqY = int(y / std::max(1, MapEnv().sizy));
  }
  if (CWnd* w = GetDlgItem(IDC_NODE_APPLY)) w->ShowWindow(m_nMode == 1 || m_nMode == 4 ? SW_SHOW : SW_HIDE);
  // With map sheets the square is edited by its name, else by its two numbers.
  const bool byName = EditEnv().planshet != 0;
  if (CWnd* w = GetDlgItem(IDC_NODE_SQNAME)) w->ShowWindow(byName ? SW_SHOW : SW_HIDE);
  for (int id : {IDC_NODE_SQX, IDC_NODE_SQY})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(byName ? SW_HIDE : SW_SHOW);
  if (!byName) SetDlgItemText(IDC_NODE_SQ_CAPTION, CStringRc(24569));
  for (int id : {IDC_NODE_SQNAME, IDC_NODE_SQX, IDC_NODE_SQY})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_nMode != 2 && m_nMode != 3);
  ShowSquare();
  SetDlgItemInt(IDC_NODE_INDNODE, m_nIndNode);
  if (m_bByPick) {
    // The stored name stands as it is (no mask question for a node only picked).
    m_editName.SetWindowText(m_strName);
    m_editName.EnableWindow(FALSE);
  } else {
    SetNamePattern();
  }
  // Deleting and merging act on a node of the map.
  if (CWnd* w = GetDlgItem(IDC_NODE_DELETE)) w->EnableWindow(m_nMode != 1 && m_nMode != 4 && m_nMode != 5);
  if (CWnd* w = GetDlgItem(IDC_NODE_MERGE)) {
    const bool can = m_nMode == 3 && CanMergeBranches();
    w->ShowWindow(m_nMode == 3 ? SW_SHOW : SW_HIDE);
    w->EnableWindow(can);
  }
  // The node's branches, passports and the connecting of a new node to it.
  if (CWnd* w = GetDlgItem(IDC_NODE_BRANCHES)) w->EnableWindow(!m_bNew && m_nDegree != 0);
  if (CWnd* w = GetDlgItem(IDC_NODE_CONNECT)) w->EnableWindow(m_nMode == 3 && m_nDegree != m_nIndNode);
  if (CWnd* w = GetDlgItem(IDC_NODE_PASSPORT)) {
    w->ShowWindow(EditEnv().DESEQUIP ? SW_SHOW : SW_HIDE);
    w->EnableWindow(m_nMode == 3 && m_pView && CanPassportSelection(m_pView, VID_NODE));
  }
  if (CWnd* w = GetDlgItem(IDC_NODE_SEL_PASSPORT)) {
    bool can = false;
    if (m_nMode == 3 && m_pView && !m_pView->m_listSel.IsEmpty()) {
      const CScrObj* sel = m_pView->m_listSel.GetHead();
      CORRESP c;
      can = FindCorresp(sel->m_CNNUM, sel->m_TYPE, c) && c.TYPETOPO != 11;
    }
    w->EnableWindow(can);
  }
  // Mode 4 connects a new node to the node on the map.
  if (m_nMode == 4 && !m_bByPick) {
    BeginConnect();
    m_bOtherExists = false;
  }
  // Modes 4 and 5 make a new node or take an existing one.
  m_nNewObjNum = m_nObjNum;
  CheckDlgButton(IDC_NODE_NEW, m_bNew ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_NODE_EXISTING, m_bNew ? BST_UNCHECKED : BST_CHECKED);
  for (int id : {IDC_NODE_NEW, IDC_NODE_EXISTING})
    if (CWnd* w = GetDlgItem(id)) {
      w->ShowWindow((m_nMode == 4 || m_nMode == 5) ? SW_SHOW : SW_HIDE);
      w->EnableWindow(!m_bByPick);
    }
  if (m_bByPick) {
    // Without the user: the picked node accepted goes to OK, one that cannot take part cancels.
    CPropertySheet* sheet = GetSheet();
    if (ChooseExistingNode() && sheet)
      sheet->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    else
      EndSheetCancel();
  }
  return TRUE;
}

void CParNode::BeginConnect() {
  if (m_nMode != 4 && !CheckNameFilled()) return;
  const bool fromPage = m_nMode != 4;
  // The node shown is the other end; the page makes the node joined to it.
  m_nLoadedIndNode = m_nIndNode;
  m_nLoadedType = m_nType;
  m_nOtherNode = m_nObjNum;
  CString otherName;
  GetNameNode(m_nOtherNode, otherName);
  m_strLoadedName = otherName;
  m_bNew = true;
  m_bOtherExists = false;
  m_nDegree = 0;
  // The tree shows the node connected to (it gains the new node once the branch is written).
  FillNeighbourTree();
  m_nMode = 4;
  m_strTitle = CStringRc(24561);
  if (m_hWnd) {
    // The new node's planned ends are its type's least.
    TakeSelectedType(1);
    SetDlgItemInt(IDC_NODE_INDNODE, m_nIndNode);
    for (int id : {IDC_NODE_PASSPORT, IDC_NODE_SEL_PASSPORT, IDC_NODE_BRANCHES, IDC_NODE_DELETE, IDC_NODE_MERGE,
                   IDC_NODE_CONNECT})
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
    // Apply stays as the mode-4 sheet has it; from a node's sheet it was hidden.
    if (fromPage)
      if (CWnd* w = GetDlgItem(IDC_NODE_APPLY)) w->EnableWindow(FALSE);
    for (int id : {IDC_NODE_SQNAME, IDC_NODE_SQX, IDC_NODE_SQY})
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(TRUE);
    if (fromPage)
      if (CPropertySheet* sheet = GetSheet(); sheet && sheet->m_hWnd) sheet->SetTitle(m_strTitle);
  }
  MakeDefaultName();
}

bool CParNode::SaveBeforeButton() {
  const CString name = AssembleName();
  if (m_bNew || m_bIncomplete || name.IsEmpty()) return true;
  m_strName = name;
  UpdateData(TRUE);
  MakeLabel();
  if (!WriteOperation()) return false;
  // What the base now holds: the OK's save compares with it.
  m_nLoadedIndNode = m_nIndNode;
  m_nLoadedType = m_nType;
  m_strLoadedName = m_strName;
  return true;
}

void CParNode::OnBranches() {
  if (!SaveBeforeButton() || !m_pView || m_pView->m_listSel.IsEmpty()) return;
  const CScrObj* sel = m_pView->m_listSel.GetHead();
  CAddBr dlg(m_pView, sel->m_NREG, sel->m_NUM, 2, this);
  if (g_pfnEditDialogRuns) g_pfnEditDialogRuns(&dlg);
  const bool chosen = dlg.DoModal() == IDOK && dlg.m_chosen >= 0;
  ShowDegree();
  if (CWnd* w = GetDlgItem(IDC_NODE_BRANCHES)) w->EnableWindow(m_nDegree >= 1);
  FillNeighbourTree();
  if (chosen && m_nMode == 3 && m_nDegree < m_nIndNode)
    if (CWnd* w = GetDlgItem(IDC_NODE_CONNECT)) w->EnableWindow(TRUE);
}

void CParNode::OnNodePassportButton() {
  if (SaveBeforeButton() && m_pView) m_pView->SendMessage(WM_COMMAND, IDC_NODE_PASSPORT, 0);
}

void CParNode::OnSelectionPassportButton() {
  if (SaveBeforeButton() && m_pView) m_pView->SendMessage(WM_COMMAND, 33336, 0);
}

void CParNode::OnConnectButton() { BeginConnect(); }

void CParNode::ShowSquare() {
  CString name, sheet, sheetMin;
  if (CDatabNet* town = GetCurDB(2)) {
    CNameSqPl namer(town, GetCurDB(1));
    name = namer.NameSq(m_nSqX, m_nSqY);
    sheet = namer.NamePl(m_nSqX, m_nSqY);
    sheetMin = namer.NamePlMin(m_nSqX, m_nSqY);
  }
  // A square the naming does not know shows its numbers too.
  if (EditEnv().planshet && !name.IsEmpty() && name[0] == '?') name.AppendFormat("(%d,%d)", m_nSqX, m_nSqY);
  m_strSqName = name;
  m_editName.m_nSqX = m_nSqX;
  m_editName.m_nSqY = m_nSqY;
  m_editName.m_strP = sheet;
  m_editName.m_strF = sheetMin;
  if (!m_hWnd) return;
  SetDlgItemText(IDC_NODE_SQNAME, name);
  SetDlgItemInt(IDC_NODE_SQX, m_nSqX);
  SetDlgItemInt(IDC_NODE_SQY, m_nSqY);
}

bool CParNode::TakeSquare(bool remakeName) {
  if (!m_hWnd) return true;
  int x = m_nSqX, y = m_nSqY;
  if (EditEnv().planshet) {
    CString text;
    GetDlgItemText(IDC_NODE_SQNAME, text);
    // Sheet names are padded on the left to their length: the text is parsed as it stands.
    if (text == m_strSqName) return true;  // as shown: nothing to parse
    bool known = false;
    if (CDatabNet* town = GetCurDB(2)) {
      CNameSqPl namer(town, GetCurDB(1));
      known = namer.SqName(text, &x, &y);
    }
    if (!known) {
      AfxMessageBoxFE(24502, text.GetString());
      ShowSquare();
      return false;
    }
  } else {
    BOOL okX = FALSE, okY = FALSE;
    x = int(GetDlgItemInt(IDC_NODE_SQX, &okX, TRUE));
    y = int(GetDlgItemInt(IDC_NODE_SQY, &okY, TRUE));
    if (!okX || !okY) {
      ShowSquare();
      return false;
    }
  }
  if (x == m_nSqX && y == m_nSqY) {
    ShowSquare();
    return true;
  }
  m_nSqX = x;
  m_nSqY = y;
  ShowSquare();
  // A name along the mask may carry the square: the new square makes a new default name.
  if (remakeName) MakeDefaultName();
  return true;
}

void CParNode::OnSquareChanged() {
  if (!m_bCancelled) TakeSquare();
}

void CParNode::OnNewOrExisting() {
  if (m_nMode != 4 && m_nMode != 5) return;
  const bool wantNew = IsDlgButtonChecked(IDC_NODE_NEW) == BST_CHECKED;
  if (wantNew == m_bNew) return;
  // A new node: the types that fit, the level, a default name; the tree shows no neighbours.
  auto backToNew = [this] {
    m_bNew = true;
    m_bOtherExists = false;
    m_nObjNum = m_nNewObjNum;
    m_nDegree = 0;
    m_nLoadedType = -1;
    m_treeNeighbours.ShowWindow(SW_HIDE);
    if (m_hWnd) {
      CheckDlgButton(IDC_NODE_NEW, BST_CHECKED);
      CheckDlgButton(IDC_NODE_EXISTING, BST_UNCHECKED);
    }
    InitTypeControls();
    m_editName.EnableWindow(TRUE);
    m_strName.Empty();
    SetNamePattern();
  };
  if (wantNew) {
    backToNew();
    return;
  }
  m_bNew = false;
  m_listTypes.ResetContent();
  ShowLevelControls(false);
  if (!ChooseExistingNode(true)) backToNew();
}

bool CParNode::ChooseExistingNode(bool ask) {
  if (ask) {
    long chosen = 0;
    if (!SearchNodeByParams(m_pView, "CLASGRBRANCH", 204, chosen)) return false;
    m_nChosenNode = chosen;
    // The node connected from cannot be the node connected to.
    if (m_nMode == 4 && chosen == m_nOtherNode) {
      AfxMessageBox(24483, MB_ICONEXCLAMATION);
      return false;
    }
    m_nObjNum = int(chosen);
    m_nType = -1;
    const int r = LoadNode();
    if (r <= 0) {
      if (r == 0) AfxMessageBoxFE(24367, m_nObjNum);
      return false;
    }
    // The chosen node as the base holds it: a save compares with it.
    m_nLoadedIndNode = m_nIndNode;
    m_nLoadedType = m_nType;
    m_strLoadedName = m_strName;
    m_bOtherExists = true;
    m_editName.EnableWindow(TRUE);
    FillNeighbourTree();
    MakeLabel();
    SetNamePattern();
    FillTypeList(true);
    TakeSelectedType(0);
    FillLevelCombo();
    ShowLevelControls(false);
    ShowSquare();
    if (m_hWnd) SetDlgItemInt(IDC_NODE_INDNODE, m_nIndNode);
  }
  if (!ask && m_nMode == 4 && m_nObjNum == m_nOtherNode) {
    AfxMessageBox(24483, MB_ICONEXCLAMATION);
    return false;
  }
  ShowDegree();
  if (m_nMode == 5) {
    long n1 = 0, n2 = 0;
    if (!GetBranchNodes(m_nSplitBranch, n1, n2)) return false;
    if (n1 == m_nObjNum || n2 == m_nObjNum) {
      AfxMessageBox(24353, MB_ICONEXCLAMATION);
      return false;
    }
    if (m_nDegree > m_nIndNode - 2) {
      AfxMessageBox(24312, MB_ICONEXCLAMATION);
      return false;
    }
  }
  return true;
}

void CParNode::OnTypeChanged() {
  // The loaded name and planned ends stay those the node has in the base: a save compares with
  // them, so a name typed before the type changed (and back) is still written.
  const int oldType = m_nType;
  TakeSelectedType(1);
  FillLevelCombo();
  if (FindCorrespNummask(m_nTypeReg, m_nType) != FindCorrespNummask(m_nTypeReg, oldType) &&
      (m_bNew || m_nMaskState == 1)) {
    m_strName.Empty();
    SetNamePattern();
  }
  if (LEVELS* rec = m_listTypes.GetItemCorresp(GetSelectedTypePos())) m_strTypeName = rec->name;
}

BOOL CParNode::OnKillActive() {
  // A square typed and not yet taken (the focus went straight to the sheet's buttons): the name
  // typed stays.
  if (m_nMode != 2 && m_nMode != 3 && !TakeSquare(false)) return FALSE;
  if (!CheckName()) {
    m_editName.SetFocus();
    m_editName.SetSel(0, 0);
    return FALSE;
  }
  if (!CheckIndNode()) return FALSE;
  // The name label's level follows the node's level choice (the label page of the sheet).
  int labelKind = 0;
  if (auto* sheet = dynamic_cast<CSheetNode*>(GetSheet());
      sheet && FindCorrespTypnam(m_nTypeReg, m_nType, &labelKind) && labelKind > 0) {
    if (sheet->m_name.GetType() != labelKind) sheet->m_name.SetType(labelKind);
    DecideLevel(&sheet->m_name);
  }
  return CheckOnKillActive();
}

void CParNode::OnApplyButton() {
  if (!CheckNameFilled()) return;
  UpdateData(TRUE);
  if (!WriteOperation()) return;
  m_bWritten = true;
  if (EditEnv().FlDrawOut) {
    if (CPropertySheet* s = GetSheet()) s->PressButton(PSBTN_OK);
  } else {
    m_bWritten = false;
    MakeDefaultName();
  }
}

void CParNode::OnOK() {
  m_strName = AssembleName();
  if (m_strName.IsEmpty()) return;
  if (m_hWnd) UpdateData(TRUE);
  MakeLabel();
  SaveLevelChoice();
  if (!m_bWritten && !WriteOperation()) {
    m_bCancelled = true;
    // A pick's sheet has no user to try again: it ends.
    if (m_bByPick) EndSheetCancel();
    return;
  }
  CGraphObjProp::OnOK();
}

void CParNode::OnCancel() { m_bCancelled = true; }

// ---- the branch-parameters dialog

CBranchParamsDlg::CBranchParamsDlg(CString title, int main, bool noPipeChoice, CWnd* parent)
    : CDialog(IDD_BRANCH_PARAMS, parent), m_strTitle(title), m_nMain(main), m_bNoPipeChoice(noPipeChoice) {}

BOOL CBranchParamsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_strTitle);
  for (int id : {IDC_BRANCH_PIPES_BOTH, IDC_BRANCH_PIPES_SUPPLY, IDC_BRANCH_PIPES_RETURN})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(!m_bNoPipeChoice);
  if (CWnd* w = GetDlgItem(IDC_BRANCH_MAIN)) w->EnableWindow(m_nMain != 0);
  return TRUE;
}

void CBranchParamsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_BRANCH_PIPES_BOTH, m_nFlag);
  DDX_Text(pDX, IDC_BRANCH_MAIN, m_nNumMain);
}

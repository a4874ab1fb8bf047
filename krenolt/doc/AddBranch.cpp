// The branch list of a node (choose and manage modes) and the reversal of a branch.
#include "krenolt/AddBranch.h"

#include <algorithm>
#include <map>
#include <vector>

#include "core/MessageBox.h"
#include "krenolt/EditCommands.h"
#include "krenolt/EditSql.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/NetDelete.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"
#include "tolvar/StrFunc.h"
#include "ui/CTreeCtrl.h"
#include "ui/CWinApp.h"
#include "ui/WinMessages.h"
#include "../res/doc.h"

// Lists the branches that meet at one node and lets the user choose one or, in mode 2, manage
// them. LoadBranches fills parallel arrays from the network tables already in the constructor,
// FillTree shows them with the array index as item data, and TakeChosen turns the selected row
// back into a branch and its map object. The handlers build on TakeChosen, and those that change a
// branch load and fill again, because the old indexes no longer hold. ReverseBranch of the
// document swaps a branch's end nodes together with the point order of its map object.
BEGIN_MESSAGE_MAP(CAddBr, CDialog)
ON_BN_CLICKED(IDC_ADDBR_REVERSE, OnReverseBranch)
ON_BN_CLICKED(IDC_ADDBR_PROPERTIES, OnBranchProperties)
ON_BN_CLICKED(IDC_ADDBR_DELETE, OnDeleteBranch)
ON_BN_CLICKED(IDC_ADDBR_DELETE_OBJECT, OnDeleteBranchObject)
ON_NOTIFY(TVN_SELCHANGING, IDC_ADDBR_TREE, OnSelChanging)
ON_NOTIFY(TVN_SELCHANGED, IDC_ADDBR_TREE, OnSelChanged)
ON_NOTIFY(NM_DBLCLK, IDC_ADDBR_TREE, OnTreeDblClk)
END_MESSAGE_MAP()

CAddBr::CAddBr(CKrenoltView* view, int base, int node, int mode, CWnd* parent)
    : CDialog(IDD_ADDBR, parent), m_node(node), m_nreg(base), m_pView(view), m_mode(mode) {
  m_pDoc = view ? view->GetDocument() : nullptr;
  LoadBranches();
}

CAddBr::~CAddBr() { ReleaseOwnObject(); }

// m_pObj belongs either to the document or, with m_ownObj set, to this dialog. Only the dialog's
// own object is deleted; the pointer is cleared in both cases.
void CAddBr::ReleaseOwnObject() {
  if (m_ownObj) delete m_pObj;
  m_pObj = nullptr;
  m_ownObj = false;
}

// Works in two queries: the branch numbers found at the node, then the rows of those branches. The
// network rows beyond kMax accepted branches are not read.
int CAddBr::LoadBranches() {
  m_count = 0;
  m_nodeFilter.Empty();
  CString branches;
  {
    CReNodeExt ext;
    ext.m_strFilter.Format("NUMNODE=%ld", long(m_node));
    ext.m_strSort = "NBRANCH";
    try {
      if (sOpen(&ext, 1) != 1) return 0;
      long last = -1;
      for (; !ext.IsEOF(); ext.MoveNext()) {
        // The sort by NBRANCH puts equal numbers side by side, so comparing with the last one
        // removes duplicates: 4, 4, 7 yields 4 and 7.
        if (ext.m_NBRANCH == last) continue;
        last = ext.m_NBRANCH;
        CString n;
        n.Format("%ld", ext.m_NBRANCH);
        AddAND(branches, n, ",");
      }
    } catch (...) {
      return 0;
    }
  }
  if (branches.IsEmpty()) return 0;
  CReBranch b;
  b.m_strFilter = "NBRANCH IN(" + branches + ")";
  CString nodes;
  try {
    if (sOpen(&b, 1) != 1) return 0;
    for (; !b.IsEOF() && m_count < kMax; b.MoveNext()) {
      // The reverse mark records which end our node is. For node 10, a row 10 to 25 gives other 25
      // and mark 0; a row 25 to 10 gives other 25 and mark 1, and GetChosenBranch then returns 25
      // first.
      const bool first = b.m_NUMNODE == m_node;
      const int other = int(first ? b.m_ANUMNODE : b.m_NUMNODE);
      // Modes 1 and 3 leave out branches for which IsBranchScr holds. Of the rest, mode 1 keeps
      // those whose other node is on the map and mode 3 those whose other node is not.
      if (m_mode == 1 || m_mode == 3) {
        if (IsBranchScr(b.m_NBRANCH)) continue;
        const bool otherOnMap = IsNodeScr(other);
        if (m_mode == 1 && !otherOnMap) continue;
        if (m_mode == 3 && otherOnMap) continue;
      }
      CString n;
      n.Format("%d", other);
      AddAND(nodes, n, ",");
      m_other[m_count] = other;
      m_reverse[m_count] = first ? 0 : 1;
      m_branch[m_count] = int(b.m_NBRANCH);
      m_paral[m_count] = b.m_NPARAL;
      ++m_count;
    }
  } catch (...) {
    return m_count;
  }
  if (!nodes.IsEmpty()) m_nodeFilter = "NUMNODE IN(" + nodes + ")";
  // A single branch is taken as chosen without waiting for the user.
  if (m_count == 1) {
    m_chosen = 0;
    m_otherNode = m_other[0], m_nbranch = m_branch[0], m_dir = m_reverse[0];
  }
  return m_count;
}

void CAddBr::GetChosenBranch(int& first, int& second, int& nbranch) const {
  nbranch = m_nbranch;
  if (m_dir == 1)
    first = m_otherNode, second = m_node;
  else
    first = m_node, second = m_otherNode;
}

// Returns -1 when a query fails, 0 when the node or its branches are missing, and otherwise 1 plus
// the number of branch rows. Callers rely on this: under 1 the dialog does not open, and above 1
// there is something to list.
int CAddBr::FillTree() {
  auto* tree = static_cast<CTreeCtrl*>(GetDlgItem(IDC_ADDBR_TREE));
  if (!tree) return -1;
  tree->DeleteAllItems();
  CString nodeName;
  {
    CReNode n;
    n.m_strFilter.Format("NUMNODE=%d", m_node);
    try {
      if (sOpen(&n, 1) != 1) return -1;
      if (n.IsEOF()) return 0;
      nodeName = n.m_NAMENODE;
    } catch (...) {
      return -1;
    }
  }
  HTREEITEM root = TVI_ROOT;
  if (m_mode == 2) {
    root = tree->InsertItem(nodeName);
    // The data of -1 keeps the node's own row from passing as a branch, even while it has no
    // children.
    tree->SetItemData(root, DWORD_PTR(-1));
  }
  if (m_count == 0) return 0;
  std::map<int, CString> names;
  {
    CReNode n;
    n.m_strFilter = m_nodeFilter;
    try {
      if (sOpen(&n, 1) != 1) return -1;
      for (; !n.IsEOF(); n.MoveNext()) names[int(n.m_NUMNODE)] = n.m_NAMENODE;
    } catch (...) {
      return -1;
    }
  }
  int items = 0;
  std::vector<int> done;
  // Branches to the same node are listed together, and the parallel number is added only where
  // there are several. With other nodes 25, 31, 25 the rows come in the order 0, 2, 1, and only
  // the two for 25 carry a number.
  for (int i = 0; i < m_count; ++i) {
    const int other = m_other[i];
    if (std::find(done.begin(), done.end(), other) != done.end()) continue;
    done.push_back(other);
    const int leading = int(std::count(m_other, m_other + m_count, other));
    for (int k = 0; k < m_count; ++k) {
      if (m_other[k] != other) continue;
      CString text = names[other];
      if (leading > 1) {
        CString p;
        p.Format(" %d", int(m_paral[k]));
        text += p;
      }
      HTREEITEM item = tree->InsertItem(text, root);
      tree->SetItemData(item, DWORD_PTR(k));
      if (k == m_chosen) tree->SelectItem(item);
      ++items;
    }
  }
  if (root != TVI_ROOT) tree->Expand(root, TVE_EXPAND);
  return 1 + items;
}

bool CAddBr::IsLeafSelected() {
  auto* tree = static_cast<CTreeCtrl*>(GetDlgItem(IDC_ADDBR_TREE));
  HTREEITEM item = tree ? tree->GetSelectedItem() : nullptr;
  return item && !tree->ItemHasChildren(item) && int(tree->GetItemData(item)) >= 0;
}

// With make set, a branch that has no object in the document gets a temporary one owned by the
// dialog, with two points at (0,0). Without make, m_pObj may be null after success.
bool CAddBr::TakeChosen(bool make) {
  auto* tree = static_cast<CTreeCtrl*>(GetDlgItem(IDC_ADDBR_TREE));
  HTREEITEM item = tree ? tree->GetSelectedItem() : nullptr;
  if (!item || tree->ItemHasChildren(item) || int(tree->GetItemData(item)) < 0) {
    AfxMessageBox(IDS_ADDBR_NO_BRANCH, MB_ICONEXCLAMATION);
    return false;
  }
  const int k = int(tree->GetItemData(item));
  m_chosen = k;
  m_otherNode = m_other[k], m_nbranch = m_branch[k], m_dir = m_reverse[k];
  ReleaseOwnObject();
  m_pObj = m_pDoc ? m_pDoc->FindScrObj(m_nreg, VID_BRANCH, m_nbranch) : nullptr;
  m_onMap = m_pObj ? 1 : 0;
  // Kept apart from m_onMap: that one tells whether the document holds the object, this one what
  // IsObjInScr finds.
  m_inBase = IsObjInScr(m_nreg, VID_BRANCH, m_nbranch) ? 1 : 0;
  if (!m_pObj && make) {
    m_pObj = new CScrObj;
    m_ownObj = true;
    m_pObj->m_VIDOBJ = VID_BRANCH;
    m_pObj->m_NUM = m_nbranch;
    m_pObj->m_TYPE = -1;
    m_pObj->m_CNNUM = short(GetCurCnNum());
    LEVELS* lev = nullptr;
    m_pObj->m_DLEVEL = FindLevels(m_pObj->m_CNNUM, VID_BRANCH, -1, lev) && lev ? lev->DLEVEL : 255;
    m_pObj->AddPoint(0, 0);
    m_pObj->AddPoint(0, 0);
  }
  return true;
}

BOOL CAddBr::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_mode == 2) {
    for (UINT id : {IDC_ADDBR_PROPERTIES, IDC_ADDBR_DELETE, IDC_ADDBR_DELETE_OBJECT, IDC_ADDBR_REVERSE})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_SHOW);
    CString title;
    title.LoadString(IDS_ADDBR_MANAGE);
    SetWindowText(title);
  }
  if (FillTree() < 1) EndDialog(IDCANCEL);
  return TRUE;
}

void CAddBr::OnOK() {
  if (m_mode == 2) {
    EndDialog(IDOK);
    return;
  }
  if (TakeChosen(false)) EndDialog(IDOK);
}

void CAddBr::OnReverseBranch() {
  if (!TakeChosen(false) || !m_pDoc) return;
  m_pDoc->ReverseBranch(m_nbranch);
  // The reversal swapped the end nodes, so the stored reverse marks are out of date and must be
  // read again.
  LoadBranches();
  FillTree();
}

void CAddBr::OnBranchProperties() {
  if (!m_pView || !TakeChosen(true) || !m_pObj) return;
  // The line sheet works on the selected branch object; the selection there was comes back.
  CScrObj* noted = m_pView->m_listSel.IsEmpty() ? nullptr : m_pView->m_listSel.GetHead();
  const int how = m_ownObj ? 2 : 0;
  m_pView->DeselectAll(false);
  m_pView->SelectScrObj(false, m_pObj, true, false);
  m_pView->RunLineSheet(how, m_nbranch, 0, 0);
  // The object has to leave the selection before ReleaseOwnObject can delete it, or the view would
  // keep a dangling pointer. Only the first object of the earlier selection was noted, so only
  // that one returns.
  m_pView->DeselectAll(false);
  if (noted && noted != m_pObj) m_pView->SelectScrObj(false, noted, true, false);
  ReleaseOwnObject();
}

int CAddBr::ActOnBranch(bool objectOnly) {
  if (!m_pView || !m_pDoc || !TakeChosen(true) || !m_pObj) return 0;
  CScrObj* noted = m_pView->m_listSel.IsEmpty() ? nullptr : m_pView->m_listSel.GetHead();
  m_pView->DeselectAll(false);
  m_pView->SelectScrObj(false, m_pObj, true, false);
  m_pDoc->CollectLinkedObjectsWithWait(m_pObj, m_pView, 0);
  int result = 0;
  if (objectOnly) {
    // The map's deletion works on the document's objects: one made here joins the document first,
    // and the deletion is recorded for the screen tables.
    if (m_ownObj && MapEnv().graphicInput) {
      m_pDoc->AddScrObj(m_pObj);
      m_ownObj = false;
    }
    // An object still owned here was never in the document, so there is nothing to delete from the
    // map and the result stays 0.
    if (!m_ownObj) {
      result = DeleteSelection(m_pView, true, true);
      m_pObj = nullptr;  // gone with the selection, or left to the document
    }
  } else {
    // The network deletion takes the branch's objects off the map itself.
    result = DeleteBranch(m_pView, m_nbranch) ? 1 : 0;
    // The document's object may have been freed by the deletion, so the pointer is dropped. A
    // temporary one stays for ReleaseOwnObject.
    if (!m_ownObj) m_pObj = nullptr;
  }
  m_pDoc->m_LinkedList.RemoveAll();
  m_pView->DeselectAll(false);
  // The deletion may have removed the noted object too, so it is selected again only if the
  // document still lists it.
  if (noted && m_pDoc->m_ObjList.Find(noted)) m_pView->SelectScrObj(false, noted, true, false);
  ReleaseOwnObject();
  m_chosen = -1;
  LoadBranches();
  if (FillTree() > 1) {
    m_changed = 1;
    return result;
  }
  EndDialog(IDCANCEL);
  return 0;
}

void CAddBr::OnDeleteBranch() { ActOnBranch(false); }

void CAddBr::OnDeleteBranchObject() { ActOnBranch(true); }

// A nonzero result refuses the selection, so a row with children cannot be selected.
void CAddBr::OnSelChanging(NMHDR* nm, LRESULT* result) {
  auto* tv = reinterpret_cast<NMTREEVIEW*>(nm);
  auto* tree = static_cast<CTreeCtrl*>(GetDlgItem(IDC_ADDBR_TREE));
  *result = (tree && tv->itemNew.hItem && tree->ItemHasChildren(tv->itemNew.hItem)) ? 1 : 0;
}

void CAddBr::OnSelChanged(NMHDR*, LRESULT* result) {
  const bool leaf = IsLeafSelected();
  if (m_mode == 2) {
    for (UINT id : {IDC_ADDBR_PROPERTIES, IDC_ADDBR_REVERSE, IDC_ADDBR_DELETE})
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(leaf);
    // This refreshes m_inBase before the next line uses it. It runs only for a leaf, because
    // TakeChosen would otherwise show its message on a mere change of selection.
    if (leaf) TakeChosen(false);
    if (CWnd* w = GetDlgItem(IDC_ADDBR_DELETE_OBJECT)) w->EnableWindow(leaf && m_inBase);
  } else if (CWnd* ok = GetDlgItem(IDOK)) {
    ok->EnableWindow(leaf);
  }
  *result = 0;
}

void CAddBr::OnTreeDblClk(NMHDR*, LRESULT* result) {
  if (m_mode != 2 && IsLeafSelected()) OnOK();
  *result = 0;
}

// Returns 1 when the branch and its map object were turned, 0 when the document has no object for
// it, and -1 on failure. Returns before Commit leave the transaction uncommitted.
int CKrenoltDoc::ReverseBranch(int nbranch) {
  CWaitCursor wait;
  // The branch's row and its map object's rows turn together or not at all: one transaction on the
  // graphics connection, which reaches the branch's row through its link or the network base
  // joined into it (two connections where the driver does not join).
  EditTransaction trans;
  CDatabNet* const net = GetCurDB(4);
  if (!trans.Begin(GetCurScrDB(4), -1) || !trans.Join(net, {"branch"}, -1) ||
      !trans.Join(GetCurDB(2), {"scrc", "scrcxy", "scrcsq"}, -1))
    return -1;
  {
    CReBranch b(nbranch);
    if (EditBase(net) != net) b.InitRecordNet(EditBase(net), "branch");
    try {
      if (sOpen(&b, 0) != 1) return -1;
      if (!b.IsEOF()) {
        b.Edit();
        std::swap(b.m_NUMNODE, b.m_ANUMNODE);
        if (b.UpdateNet(0) != 1) return -1;
      }
    } catch (...) {
      return -1;
    }
  }
  CScrObj* obj = FindScrObj(GetCurBaseNum(), VID_BRANCH, nbranch);
  if (!obj) return trans.Commit() ? 0 : -1;
  // The points are turned in memory first because the write takes them from the object. If the
  // write or the commit fails, a second turn restores the old order: A B C becomes C B A and then
  // A B C again.
  obj->ReversePoints();
  if (WriteScrObjToBase(true, obj, false, 1) != 1 || !trans.Commit()) {
    obj->ReversePoints();
    AfxMessageBox("Направление участка не изменено: его графика не записана в базу.", MB_ICONEXCLAMATION);
    return -1;
  }
  return 1;
}

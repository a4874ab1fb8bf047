// The view's commands of nodes, branches and name labels: a new name label for the selected object
// (33007); the two-object picks that set a node into a branch (33376, 33372, 33373), connect two
// nodes (33374, 33370, 33367) and merge a node into another (33435, 33436, 33437); a missing branch
// of a node drawn or its far node placed (33003, 33469); a branch's missing node placed (33470,
// 33471).
#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

#include "krenolt/AddBranch.h"
#include "krenolt/EditEnv.h"
#include "krenolt/EditSheets.h"
#include "krenolt/EditSql.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LineTool.h"
#include "krenolt/MapEnv.h"
#include "krenolt/NetDelete.h"
#include "krenolt/NodePage.h"
#include "krenolt/NodeSheet.h"
#include "krenolt/NodeTool.h"
#include "krenolt/ScrTool.h"
#include "krenolt/TextTool.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"
#include "tolvar/MenuFunc.h"
#include "ui/CCmdTarget.h"

namespace {

CScrObj* LastSelected(CKrenoltView* v) { return v->m_listSel.IsEmpty() ? nullptr : v->m_listSel.GetTail(); }
// The number of the last selected object when it is of the kind a pick takes, else 0 (numbers of
// nodes and branches overlap: a branch's number must not be taken for a node's).
long LastSelectedNum(CKrenoltView* v, int kind) {
  CScrObj* o = LastSelected(v);
  return o && o->m_VIDOBJ == kind ? o->m_NUM : 0;
}

// The prompt of a pick kept in the status bar until the pick ends; the idle text when it ends.
void LockPickPrompt(CKrenoltView* v, UINT text) {
  CKrenoltApp* app = GetKrenoltApp();
  if (app) app->SetStatusLock(0);
  v->ShowStatusTextId(int(text));
  if (app) app->SetStatusLock(1);
}
// One pick runs at a time: starting one ends any other, and the context menu's kind follows.
void StartPick(CKrenoltView* v, int kind) {
  v->m_bPickNodePair = kind == 1;
  v->m_bPickBranchNode = kind == 2;
  v->m_bPickMergeNode = kind == 3;
  v->m_pickKind = kind;
}
void EndPick(CKrenoltView* v) {
  StartPick(v, 0);
  if (CKrenoltApp* app = GetKrenoltApp()) app->RestoreStatusText(true);
}

// ---- a new name label

// The label text of a node as its node page makes it from the node's name and type.
bool NodeLabelText(const CScrObj* node, CString& text) {
  CReNode rec;
  rec.m_strFilter.Format("NUMNODE=%ld", long(node->m_NUM));
  if (sOpen(&rec, 1) != 1 || rec.IsEOF()) return false;
  CParNode page;
  page.m_nTypeReg = node->m_CNNUM;
  page.SetType(rec.m_TYPENODE);
  page.m_strName = rec.m_NAMENODE;
  page.MakeLabel();
  text = page.m_strLabel;
  return true;
}

// The name of an icon in the icon table of the base its level belongs to.
bool IconLabelText(const CScrObj* icon, CString& text) {
  int group = 0, number = 0;
  GetNregTyp(icon->m_DLEVEL, group, number);
  CDatabNet* db = GetCurDB(group == 4 ? CBS_NET : CBS_TOWN);
  if (!db) return false;
  CReIcon rec(db, true, icon->m_NUM);
  if (sOpen(&rec, 1) != 1 || rec.IsEOF()) return false;
  text = rec.m_NAMEICON;
  return true;
}

void OnNewNameLabel(CKrenoltView* v, UINT) {
  CScrObj* obj = v->m_listSel.IsEmpty() ? nullptr : v->m_listSel.GetHead();
  if (!obj) return;
  CString text;
  int mode = 7, kind = VID_TEXT;
  long owner = 0;
  if (obj->m_VIDOBJ == VID_NODE) {
    if (!NodeLabelText(obj, text)) return;
    mode = 9, kind = VID_NODENAME, owner = obj->m_NUM;
  } else if (obj->m_VIDOBJ == VID_ICON) {
    if (!IconLabelText(obj, text)) return;
    mode = 12, kind = VID_ICONNAME, owner = obj->m_NUM;
  }
  v->m_prevEditMode = v->m_editMode;
  v->m_editMode = mode;
  CScrTextTool* tool = GetScrTextTool();
  tool->SetToolParam(2, kind, CString());
  tool->m_ownerNum = owner;
  if (RunTextSheetOf(v, kind, 1, -1, owner, text) == 0) v->RestorePrevEditMode();
}

void OnUpdateNewNameLabel(CKrenoltView* v, CCmdUI* ui) {
  if (v->m_listSel.IsEmpty() || !v->CanAddNameOrIcon(true)) {
    RemoveCmdUI(ui);
    ui->Enable(FALSE);
    return;
  }
  ui->Enable(!v->m_bToolBusy);
}

// ---- merging a node into another

void OnMergeNodePick(CKrenoltView* v, UINT) {
  StartPick(v, 3);
  v->m_pickMergeFirst = LastSelectedNum(v, VID_NODE);
  LockPickPrompt(v, 33389);
}

// Whether the node picked second may take the branches of the node picked first.
bool CanMergeInto(CKrenoltView* v) {
  CScrObj* picked = LastSelected(v);
  if (!picked || picked->m_VIDOBJ != VID_NODE) return false;
  CORRESP corr;
  if (!FindCorresp(picked->m_CNNUM, picked->m_TYPE, corr)) return false;
  const long a = v->m_pickMergeFirst, b = v->m_pickMergeSecond;
  if (a == b) return false;
  CReBranch joining;
  joining.SetNodesFilter(a, b);
  if (sOpen(&joining, 1) != 1 || !joining.IsEOF()) return false;
  int indA = 0, degA = 0, indB = 0, degB = 0;
  if (GetNodeDegr(a, indA, degA) != 1 || GetNodeDegr(b, indB, degB) != 1) return false;
  return degA + degB <= indB;
}

void OnUpdateMergeNodeApply(CKrenoltView* v, CCmdUI* ui) {
  v->m_pickMergeSecond = LastSelectedNum(v, VID_NODE);
  ui->Enable(v->m_bPickMergeNode && CanMergeInto(v));
}

void OnMergeNodeApply(CKrenoltView* v, UINT) {
  v->MergeNodeIntoPicked();
  EndPick(v);
}
void OnMergeNodeCancel(CKrenoltView* v, UINT) { EndPick(v); }

// ---- a node set into a branch

void OnNodeSheetKind5Pick(CKrenoltView* v, UINT) {
  StartPick(v, 2);
  LockPickPrompt(v, 33375);
  v->m_pickBranchFirst = LastSelectedNum(v, VID_BRANCH);
  v->SendMessage(WM_COMMAND, 32906);
}
void OnUpdateNodeSheetKind5Apply(CKrenoltView* v, CCmdUI*) { v->m_pickBranchSecond = LastSelectedNum(v, VID_NODE); }
void OnNodeSheetKind5Apply(CKrenoltView* v, UINT) {
  if (v->m_pickBranchFirst > 0 && v->m_pickBranchSecond > 0) v->RunNodeSheet(5, 0);
  EndPick(v);
}
void OnNodeSheetKind5Cancel(CKrenoltView* v, UINT) {
  StartPick(v, 0);
  v->SendMessage(WM_COMMAND, 32907);
  EndPick(v);
}

// ---- connecting a node

void OnNodeOnBranchPick(CKrenoltView* v, UINT) {
  StartPick(v, 1);
  v->m_pickPairFirst = LastSelectedNum(v, VID_NODE);
  LockPickPrompt(v, 33371);
}
void OnUpdateNodeOnBranchApply(CKrenoltView* v, CCmdUI* ui) {
  v->m_pickPairSecond = LastSelectedNum(v, VID_NODE);
  ui->Enable(v->m_bPickNodePair && v->m_pickPairFirst > 0 && v->m_pickPairSecond > 0 &&
             v->m_pickPairSecond != v->m_pickPairFirst);
}
void OnNodeOnBranchApply(CKrenoltView* v, UINT) {
  if (v->m_pickPairFirst > 0 && v->m_pickPairSecond > 0 && v->m_pickPairFirst != v->m_pickPairSecond)
    v->RunNodeSheet(4, 0);
  EndPick(v);
}
void OnNodeOnBranchCancel(CKrenoltView* v, UINT) { EndPick(v); }
// Connecting is offered while the selected node has room for another branch.
void OnUpdateNodeOnBranch(CKrenoltView* v, CCmdUI* ui) {
  CScrObj* node = v->m_listSel.IsEmpty() ? nullptr : v->m_listSel.GetHead();
  bool on = node && node->m_VIDOBJ == VID_NODE;
  if (on) {
    int ind = 0, degree = 0;
    on = !(GetNodeDegr(node->m_NUM, ind, degree) == 1 && degree >= ind);
  }
  ui->Enable(on);
}

// A new node is begun only while no tool operation runs (32990, 33462).
void OnUpdateNewNode(CKrenoltView* v, CCmdUI* ui) { ui->Enable(!v->m_bToolBusy); }

// ---- missing branches and nodes

// A missing branch of the selected node: kind 1 one whose far node is on the map, 3 one whose far
// node is not.
bool HasMissingBranch(CKrenoltView* v, int kind) {
  CScrObj* obj = v->m_listSel.IsEmpty() ? nullptr : v->m_listSel.GetHead();
  if (!obj || obj->m_VIDOBJ != VID_NODE) return false;
  CAddBr branches(v, obj->m_NREG, obj->m_NUM, kind);
  return branches.m_count > 0;
}
// The selected branch's first (or second) node, when the map lacks it; 0 otherwise.
long MissingNodeOfBranch(CKrenoltView* v, bool first) {
  CScrObj* obj = v->m_listSel.IsEmpty() ? nullptr : v->m_listSel.GetHead();
  long n1 = 0, n2 = 0;
  if (!obj || obj->m_VIDOBJ != VID_BRANCH || !GetBranchNodes(obj->m_NUM, n1, n2)) return 0;
  const long node = first ? n1 : n2;
  return node > 0 && !v->GetDocument()->FindScrObj(obj->m_NREG, VID_NODE, int(node)) ? node : 0;
}

void OnAddBranchOfNode(CKrenoltView* v, UINT) { v->RunAddBranchDialog(1, true); }
void OnAddBranchOfNode3(CKrenoltView* v, UINT) { v->RunAddBranchDialog(3, true); }
void OnUpdateAddBranchOfNode(CKrenoltView* v, CCmdUI* ui) {
  ui->Enable(!v->m_bToolBusy && HasMissingBranch(v, ui->m_nID == 33469 ? 3 : 1));
}

void OnNodeSheetKind2A(CKrenoltView* v, UINT) { v->RunNodeSheetForStored(true); }
void OnNodeSheetKind2B(CKrenoltView* v, UINT) { v->RunNodeSheetForStored(false); }
void OnUpdateStoredNode(CKrenoltView* v, CCmdUI* ui) {
  ui->Enable(!v->m_bToolBusy && MissingNodeOfBranch(v, ui->m_nID == 33470) > 0);
}

const ViewCommandRow kNodeRows[] = {
    {33007, 33007, &OnNewNameLabel, &OnUpdateNewNameLabel},
    {33435, 33435, &OnMergeNodePick, nullptr},
    {33436, 33436, &OnMergeNodeApply, &OnUpdateMergeNodeApply},
    {33437, 33437, &OnMergeNodeCancel, nullptr},
    {33376, 33376, &OnNodeSheetKind5Pick, nullptr},
    {33372, 33372, &OnNodeSheetKind5Apply, &OnUpdateNodeSheetKind5Apply},
    {33373, 33373, &OnNodeSheetKind5Cancel, nullptr},
    {33374, 33374, &OnNodeOnBranchPick, &OnUpdateNodeOnBranch},
    {33370, 33370, &OnNodeOnBranchApply, &OnUpdateNodeOnBranchApply},
    {33367, 33367, &OnNodeOnBranchCancel, nullptr},
    {33002, 33002, nullptr, &OnUpdateNodeOnBranch},
    {32990, 32990, nullptr, &OnUpdateNewNode},
    {33462, 33462, nullptr, &OnUpdateNewNode},
    {33003, 33003, &OnAddBranchOfNode, &OnUpdateAddBranchOfNode},
    {33469, 33469, &OnAddBranchOfNode3, &OnUpdateAddBranchOfNode},
    {33470, 33470, &OnNodeSheetKind2A, &OnUpdateStoredNode},
    {33471, 33471, &OnNodeSheetKind2B, &OnUpdateStoredNode},
};
const bool kNodeRowsAdded = AddViewCommands(kNodeRows, int(std::size(kNodeRows)));

// Numbers a node's outer nodes (in NODEXT order) from `next`: in a two-pipe network odd and even
// numbers keep their parity. The rows of `from` move to `to` as they are numbered.
bool NumberOuterNodes(CDatabNet* db, long from, long to, int next[2], bool heat) {
  struct Row {
    long branch;
    int ext;
  };
  std::vector<Row> rows;
  {
    CReNodeExt ext(db);
    ext.m_strFilter.Format("NUMNODE=%ld", from);
    ext.m_strSort = "NODEXT";
    if (sOpen(&ext, 1) != 1) return false;
    for (; !ext.IsEOF(); ext.MoveNext()) rows.push_back({ext.m_NBRANCH, ext.m_NODEXT});
  }
  // Numbers only go down in ascending order, so no row meets a number still held by another.
  for (const Row& r : rows) {
    int& n = next[heat ? (r.ext + 1) % 2 : 0];
    const int number = n;
    n += heat ? 2 : 1;
    if (from == to && number == r.ext) continue;
    if (ExecNumbers(db, "UPDATE [nodext] SET [NUMNODE]=?, [NODEXT]=? WHERE [NUMNODE]=? AND [NODEXT]=?",
                    {to, number, from, r.ext}) != 1)
      return false;
  }
  return true;
}

}  // namespace

bool CKrenoltView::CanAddNameOrIcon(bool forNew) {
  if (m_listSel.IsEmpty()) return false;
  const CScrObj* obj = m_listSel.GetHead();
  if (obj->m_VIDOBJ == VID_NODE) {
    int kind = 0;
    if (!FindCorrespTypnam(obj->m_CNNUM, obj->m_TYPE, &kind) || kind == 0) return false;
  } else if (obj->m_VIDOBJ == VID_ICON) {
    SyncEditEnvFromApp();
    LEVELS* lev = nullptr;
    if (!EditEnv().IconName || !FindLevels(obj->m_CNNUM, VID_ICON, obj->m_TYPE, lev) || !lev || lev->TYPNAM == -1)
      return false;
  }
  const int n = GetNameNumByParent(obj->m_VIDOBJ, obj->m_NUM, obj->m_DLEVEL);
  return forNew ? n < 0 : n >= 0;
}

int CKrenoltView::MergeNodeIntoPicked() {
  CKrenoltDoc* doc = GetDocument();
  const int base = GetCurBaseNum();
  const long a = m_pickMergeFirst, b = m_pickMergeSecond;
  POSITION posA = nullptr;
  CScrObj* nodeA = doc->FindScrObj(base, VID_NODE, int(a), &posA);
  CScrObj* nodeB = doc->FindScrObj(base, VID_NODE, int(b));
  if (!nodeA || !nodeB || a == b) return 0;
  InvalidateObj(nodeA, TRUE, TRUE);
  InvalidateObj(nodeB, TRUE, TRUE);
  const CPoint ref = nodeB->GetRefPoint();
  struct Moved {
    long branch;
    bool atFirst;
  };
  std::vector<Moved> moved;
  std::vector<std::pair<Moved, int>> plan;
  {
    // Each moved branch is numbered after the parallels B already has to its far node and after
    // those moved there before it (several branches of A may lead to one far node).
    std::map<long, int> lastParal;
    CReBranch br;
    br.SetNodeFilter(a);
    if (sOpen(&br, 1) != 1) return 0;
    for (; !br.IsEOF(); br.MoveNext()) {
      const bool atFirst = br.m_NUMNODE == a;
      const long far = atFirst ? br.m_ANUMNODE : br.m_NUMNODE;
      auto known = lastParal.find(far);
      if (known == lastParal.end()) {
        int atNode = 0, between = 0, maxParal = 0;
        CString filter;
        if (!GetNPARAL(b, far, atNode, between, maxParal, filter)) return 0;
        known = lastParal.emplace(far, std::max(between, maxParal)).first;
      }
      plan.push_back({{br.m_NBRANCH, atFirst}, ++known->second});
    }
  }
  // The rows change as one operation, the removed node's deletion (archive records included)
  // inside it: a failure leaves the network and the map as they were.
  CDatabNet* db = GetCurDB(CBS_NET);
  if (!db) return -1;
  NetEditTransaction transaction;
  if (!transaction.Begin(2)) return -1;
  bool ok = true;
  for (const auto& [m, paral] : plan) {
    const CString sql = m.atFirst ? "UPDATE [branch] SET [NUMNODE]=?, [NPARAL]=? WHERE [NBRANCH]=?"
                                  : "UPDATE [branch] SET [ANUMNODE]=?, [NPARAL]=? WHERE [NBRANCH]=?";
    if (ExecNumbers(db, sql, {b, paral, m.branch}) != 1) {
      ok = false;
      break;
    }
    moved.push_back(m);
  }
  // The removed node's inner structure goes with it (its edges leave the map at the commit).
  std::vector<long> innerEdges;
  if (ok) ok = NodeEdges(a, innerEdges);
  if (ok && !innerEdges.empty()) ok = DeleteNodeStructure(this, a, false) == 0;
  int next[2] = {1, 2};
  const bool heat = MapEnv().system == 1;
  if (ok) ok = NumberOuterNodes(db, b, b, next, heat) && NumberOuterNodes(db, a, b, next, heat);
  SetToolHintId(24334, true, 0);
  if (ok) ok = DeleteNetObject(2, a, nullptr);
  SetToolHint(CString(), true, 0);
  ok = ok && transaction.Commit();
  if (!ok) {
    InvalidateObj(nodeB, TRUE, TRUE);
    return -1;
  }
  // The map follows the committed rows: the branches end at B, A and its label leave.
  bool first = true;
  for (const Moved& m : moved) {
    CScrObj* line = doc->FindScrObj(base, VID_BRANCH, int(m.branch));
    if (!line || line->GetPointCount() < 1) continue;
    doc->LogChange(line, first, 1, true);
    first = false;
    InvalidateObj(line, TRUE, TRUE);
    if (m.atFirst) {
      line->AddPoint(0, 0);
      for (int i = line->GetPointCount() - 1; i > 0; --i) line->m_XY[i] = line->m_XY[i - 1];
      line->m_XY[0] = ref;
    } else {
      line->AddPoint(ref.x, ref.y);
    }
    if (CScrTool* tool = GetScrLineTool()) tool->OnObjectChanged(this, line);
    InvalidateObj(line, TRUE, TRUE);
  }
  DeselectObj(nodeA);
  doc->RemoveScrObjAt(posA, this);
  doc->LogChange(nodeA, first, 4, true);
  first = false;
  const int label = GetNameNumByParent(VID_NODE, a, nodeA->m_DLEVEL);
  POSITION posL = nullptr;
  if (CScrObj* name = label >= 0 ? doc->FindScrObj(base, VID_NODENAME, label, &posL) : nullptr) {
    InvalidateObj(name, TRUE, TRUE);
    doc->RemoveScrObjAt(posL, this);
    doc->LogChange(name, false, 4, true);
  }
  doc->FlushGraphChanges();
  InvalidateObj(nodeB, TRUE, TRUE);
  return 1;
}

void CKrenoltView::RunAddBranchDialog(int kind, bool withDialog) {
  if (withDialog) {
    if (m_listSel.IsEmpty()) return;
    CScrObj* obj = m_listSel.GetHead();
    CAddBr dlg(this, obj->m_NREG, obj->m_NUM, kind);
    if (dlg.m_count == 0) return;
    if (dlg.m_count > 1) {
      if (g_pfnEditDialogRuns) g_pfnEditDialogRuns(&dlg);
      if (dlg.DoModal() != IDOK) return;
    }
    int n1 = 0, n2 = 0, nbranch = 0;
    dlg.GetChosenBranch(n1, n2, nbranch);
    m_addBranchNode1 = n1, m_addBranchNode2 = n2, m_addBranchNumber = nbranch;
    m_bAddBranchAtFirst = n1 == obj->m_NUM;
    if (kind == 3) {
      const long far = m_bAddBranchAtFirst ? m_addBranchNode2 : m_addBranchNode1;
      if (RunNodeSheet(2, far) == 1) {
        m_addBranchState = 1;
        m_listSel.RemoveAll();
        InvalidateObj(obj, TRUE, TRUE);
      }
      return;
    }
  }
  m_prevEditMode = m_editMode;
  m_editMode = 3;
  CScrLineTool* tool = GetScrLineTool();
  tool->SetToolParam(14, m_bAddBranchAtFirst, CString());
  if (m_rememberedBranchType < 0) {
    // The branch is stored already: its sheet is that of a stored branch given a map object.
    if (RunLineSheet(2, m_addBranchNumber, m_addBranchNode1, m_addBranchNode2) != 1) RestorePrevEditMode();
    return;
  }
  StartBranchTool(this, m_rememberedBranchType, m_rememberedBranchLevel, m_addBranchNumber, m_addBranchNode1,
                  m_addBranchNode2);
  // The branch is drawn from the selected node.
  tool->SetToolParam(14, m_bAddBranchAtFirst, CString());
}

void CKrenoltView::RunNodeSheetForStored(bool first) {
  const long node = MissingNodeOfBranch(this, first);
  if (node <= 0) return;
  m_editMode = 2;
  if (RunNodeSheet(2, node) == 1) GetScrNodeTool()->SetToolParam(14, 2, CString());
}

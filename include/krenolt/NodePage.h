// The node page of the node property sheet: the node's type, name (along the name mask of the
// type), planned number of branch ends and map square; in the connecting mode the branch to the
// other node. Its OK writes the node, and the branch with its two ends, in one transaction of the
// network base.
#pragma once

#include <vector>

#include "krenolt/GraphObjProp.h"
#include "kulvent/NameMask.h"
#include "ui/CTreeCtrl.h"

class CScrObj;

class ULM_EXPORT CParNode : public CGraphObjProp {
 public:
  CParNode();

  bool IsNew() override { return m_bNew; }
  bool HasLevelCheck() override { return false; }
  bool TakeSelectedType(int) override;
  bool IsSuitableType(const LEVELS* rec) override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnKillActive() override;

  // ---- records of the network base (each of these writes inside the caller's transaction)
  bool CreateNode();
  // 1 free, 0 taken (said), -1 the table cannot be read.
  int CheckNameFree();
  bool ConnectToNode(long newNode, long otherNode);
  bool CreateBranches(CString text, long newNode, long otherNode);
  // The edited name, type and planned ends of an existing node; false (said) when the base refused
  // the write or the node is gone.
  bool SaveNode();
  bool IsSpecialNodeType(long node, BYTE& topo, BYTE& codtech);
  // What OK writes: the new node, the branch in mode 4, or the edited node, as one operation
  // (all or nothing); false when it failed or was refused.
  bool WriteOperation();

  // ---- name
  bool MakeLabel();
  void MakeDefaultName();
  void SetNamePattern();
  bool CheckNameFilled();
  bool CheckName();
  CString AssembleName();
  int LoadNode();
  bool CheckIndNode();
  void ShowDegree();
  // The node's neighbours in the tree under the node's name, once per connecting branch: the number
  // of distinct neighbours (0 for a new node or one without branches), -1 when a table cannot be read.
  int FillNeighbourTree();
  // The page turns to connecting (mode 4): the node it showed becomes the other end and the page
  // makes the new node joined to it (the connect button, and mode 4 at its start).
  void BeginConnect();
  // The map square in the square edits (its name, with map sheets, else its two numbers) and in
  // the name edit with the square's sheet names.
  void ShowSquare();
  // Takes the square the user typed: false (24502, the old square shown again) when its name is no
  // square's; a changed square makes the default name when remakeName.
  bool TakeSquare(bool remakeName = true);
  // An existing node whose name is filled is saved before a button acts on it (its passport, its
  // branches); false when the save failed.
  bool SaveBeforeButton();
  // The node the page takes from the view's two-object pick (mode 4: the node picked second joined
  // to the one picked first; mode 5: the node picked second set into the branch picked first):
  // loaded and checked; false (said) when it cannot take part.
  // With ask (the existing-node check box of modes 4 and 5) the node is chosen by the parameter
  // search first and shown on the page.
  bool ChooseExistingNode(bool ask = false);

  bool m_bCancelled = false;
  bool m_bWritten = false;
  int m_nIndMin = 0, m_nIndMax = 0;
  CString m_strName, m_strLabel;
  bool m_bIncomplete = false;
  int m_nDegree = 0;
  int m_nIndNode = 0;
  int m_nSqX = 0, m_nSqY = 0;
  long m_nChosenNode = 0;
  int m_nLoadedIndNode = 0;
  int m_nOtherNode = -1;
  int m_nLoadedType = -1;
  int m_nNewBranch = -1;
  int m_nParallel = 0, m_nMaxParallel = 0;
  CString m_strLoadedName;
  bool m_bOtherExists = false;
  CString m_strTitle;
  CString m_strMask;
  int m_nMaskState = -1;
  int m_nNameWidth = 20;
  CEditPattern m_editName;
  CTreeCtrl m_treeNeighbours;
  HTREEITEM m_pTreeRoot = nullptr;
  long m_nTreeNode = -1;  // the node whose neighbours the tree shows
  bool m_bNew = true;
  // The node number a new node of the page has (an existing node chosen in its place gives it back).
  int m_nNewObjNum = 0;
  // The square's text as last shown in edit 1218.
  CString m_strSqName;
  // The page runs for a two-object pick of the view: it takes the picked node as stored (its name
  // is not edited) and accepts or cancels by itself.
  bool m_bByPick = false;
  // The branch flag and main-line number chosen for a new branch (by the branch-parameters dialog,
  // or given beforehand by a caller that runs without it: -1 asks).
  int m_nFlagB = -1, m_nNumMain = 0;
  // ---- deleting the node, merging its two branches (mode 3)
  // Asks unless silent; deletes the node with everything that hangs on it in one transaction of
  // the network, graphics and archive bases; the map and the calculation follow once it committed.
  // Ends the sheet (result 2).
  bool DeleteNode(bool silent);
  // The rows of the deletion, inside the caller's transaction: without silent the inner structures
  // of the far nodes go first (false, said, when one cannot) and their branch ends are renumbered
  // after; the node goes through the network's one deletion.
  bool DeleteNodeRecords(bool silent);
  bool CanMergeBranches();
  // Merges the two branches in the network and archive bases (inside the caller's transaction):
  // the pipe sections (keep: the branch whose sections stay, -1 none), the damage records, the
  // first branch's far end and the second branch's branch ends at its far node. False when a step
  // failed or the first branch's row is gone.
  bool MergeBranches(long keep);
  // The damage records of both branches measured along the merged one in its passport length
  // (after the sections' join): 1 done, 0 none, -1 a database error, -2 both lines shorter than
  // 0.1 m or no passport length.
  int MergeDamageRecords();
  // The merged line on the map: the first line takes the second's points (written with the
  // removal of the node's objects).
  void MergeLinesOnMap();
  // After the rows went: the node's figure, its label, its inner edges and the lines of the given
  // branches leave the map and the screen tables (opening the change-list operation when first).
  void RemoveNodeObjects(const std::vector<long>& branches, const std::vector<long>& edges, bool first);
  long m_mergeFar1 = -1, m_mergeFar2 = -1, m_mergeBranch1 = -1, m_mergeBranch2 = -1;
  BYTE m_mergeEnds1 = 1, m_mergeStarts2 = 1;
  int m_mergeFlagb1 = -1, m_mergeFlagb2 = -1;
  CScrObj* m_mergeLine1 = nullptr;
  CScrObj* m_mergeLine2 = nullptr;
  // The map lengths of the two lines before the merge (metres), and the two branches' passport
  // lengths before their sections were joined (their map lengths when they have none).
  double m_mergeL1 = 0, m_mergeL2 = 0, m_mergeD1 = 0, m_mergeD2 = 0;
  // The far nodes of a deletion (read by DeleteNodeRecords).
  std::vector<long> m_deleteFar;
  // The inner edges of the far nodes whose structures the deletion removed: they leave the map
  // once the deletion committed (a rolled-back deletion keeps them).
  std::vector<long> m_deleteFarEdges;

  // Mode 5: the branch the new node is set into (the node tool cuts it once the sheet is accepted).
  long m_nSplitBranch = 0;

 protected:
  afx_msg void OnTypeChanged();
  afx_msg void OnApplyButton();
  afx_msg void OnDeleteNode();
  afx_msg void OnMergeBranches();
  afx_msg void OnBranches();
  afx_msg void OnNodePassportButton();
  afx_msg void OnSelectionPassportButton();
  afx_msg void OnConnectButton();
  afx_msg void OnNewOrExisting();
  afx_msg void OnSquareChanged();
  DECLARE_MESSAGE_MAP()
};

// 1 a node of that name exists (its number in num), 0 none, -1 the table cannot be read. The name is
// bound: quotes inside it are part of the name.
ULM_EXPORT int FindNodeNumberByName(const CString& name, long& num);

// The choice of the pipe sections a merged branch keeps when both branches have some: each radio
// button names its branch and the length of its first section.
class ULM_EXPORT CDSelPasp : public CDialog {
 public:
  CDSelPasp(CWnd* parent, long branch1, long branch2);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  int GetChoice() const { return m_choice; }
  long m_branch1, m_branch2;
  int m_choice = 0;
};

// Runs the choice: 0 the first branch's sections, 1 the second's, -1 cancelled.
ULM_EXPORT int ChooseKeptPassport(CWnd* page, long branch1, long branch2);

// The branch-parameters dialog of a new branch: the pipes of a heat-network branch (both, supply
// only, return only) and its main-line number.
class ULM_EXPORT CBranchParamsDlg : public CDialog {
 public:
  CBranchParamsDlg(CString title, int main, bool noPipeChoice, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  CString m_strTitle;
  int m_nMain;
  bool m_bNoPipeChoice;
  int m_nFlag = 0;
  int m_nNumMain = 0;
};

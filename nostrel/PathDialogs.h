// The dialogs of the path functions: the parameters of a new path or trace (with the choice of its
// points, component and candidates) and the deletion of stored paths, traces or regions.
#pragma once

#include <map>
#include <vector>

#include "core/CArray.h"
#include "nostrel/Paths.h"
#include "semvolt/NetGraph.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

// Lets the user settle the points, component, criterion and name of a new path or trace. The
// caller sets the databases, system, regime, mode and person before running it, because
// OnInitDialog uses them at once, and reads the results after OK. An object's index in the two
// arrays is the common key for its flip flag, its tick and its list row.
class CDlgParPath : public CDialog, public CGraph {
 public:
  CDlgParPath(CWnd* parent, CArray<unsigned char, unsigned char>* kinds, CArray<long, long>* numbers,
              unsigned char pointKind);
  ~CDlgParPath() override;

  CString GetPathName() const { return m_strName; }
  long GetPointCount() const { return m_nPoints; }
  // Valid after an accepted dialog; GetCandStart tells which slice belongs to which point.
  const std::vector<long>& GetCandidates() const { return m_arrCand; }
  const std::vector<long>& GetCandStart() const { return m_candStart; }
  bool IsShowGraph() const { return m_bShowGraph != 0; }
  bool IsGoToSel() const { return m_bGoToSel != 0; }

  // The selection logic: filters, counts, names, graph nodes, components and candidates.
  int MakeObjFilters();
  long CountPathObjects();
  long CountObjects(bool isNode);
  long FillObjList();
  long LoadPathNodes();
  long LoadPathNodesOf(bool isNode);
  long FindComponents();
  long FillCompCombo();
  long MakeNetGraph();
  long MakeCandidates();
  bool CheckPathName();
  int IsObjAllowed(int kind, long number);
  long SyncChecks(long* changed);
  static int GetPathMsgId(int system, int mode, int pointKind);
  void NoGraphNodeMessage(int objectKind);

  bool HasNodes() const;
  bool HasBranches() const;
  bool IsNodesUsed() const { return m_bCheckMode || HasNodes(); }
  bool IsBranchesUsed() const { return m_bCheckMode || HasBranches(); }
  int IsObjChecked(long i) const;

  // 1 stands for nodes, 2 for branches; the user can change it in check mode.
  unsigned char m_pointKind;
  CString m_strName;
  int m_nNameMax = 255;
  bool m_bCheckMode = false;
  int m_bShowGraph = 0, m_bGoToSel = 0;
  // Both arrays belong to the caller, have matching indexes and must outlive the dialog.
  CArray<unsigned char, unsigned char>* m_pKinds;
  CArray<long, long>* m_pNumbers;
  std::vector<unsigned char> m_arrFlip;
  std::vector<VOSPPATHNODE> m_arrPathNodes;
  long m_nPoints = 0;
  std::vector<long> m_arrCand, m_candStart;
  // Tick state by object index; a missing entry counts as ticked.
  std::map<long, int> m_mapChecks;
  std::vector<long> m_arrComp;
  // Holds the criteria and option columns, while m_pNetDB holds the network and the stored paths.
  CDatabNet* m_pClassDB = nullptr;
  CDatabNet* m_pNetDB = nullptr;
  CString m_strNodeFilter, m_strBranchFilter;
  long m_nComp = 0;
  long m_nPerson = -1;
  unsigned char m_nCriterion = 1;
  // m_bPath and m_bCheckMode are derived from m_mode and m_checkMode in OnInitDialog, so setting
  // them beforehand has no effect.
  unsigned char m_system = 1, m_regime = 1, m_mode = 1, m_bPath = 1, m_checkMode = 0;
  // Trace data only: branch ends and numbers share one index, while m_nodeComp is indexed by node
  // number.
  std::vector<long> m_from, m_to, m_branchNum, m_nodeComp;
  long m_nComps = -1;

  CStatic m_stTitle, m_stKind, m_stNoComp;
  CListBox m_lbKinds, m_lbObjects;
  CCheckListBox m_clbObjects;
  CListBox* m_pList = nullptr;
  CEdit m_edName;
  CButton m_btnShowGraph, m_btnGoToSel, m_btnUp, m_btnDown, m_btnFlip;
  CComboBox m_cbComp, m_cbCriterion;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnObjCheckChange();
  void OnKindChange();
  void OnObjUp();
  void OnObjDown();
  void OnObjFlip();
  void UpdateButtons();
  void MoveItem(int delta);
  DECLARE_MESSAGE_MAP()

 private:
  // Set while code changes the list, so that the change handler stays quiet.
  bool m_bFilling = false;
};

// Deletes in two steps: OnRemove gathers numbers in m_arrDel, and OnOK removes them from the
// database.
class CDlgDelPath : public CDialog {
 public:
  explicit CDlgDelPath(CWnd* parent = nullptr);

  long m_nPerson = -1;
  CDatabNet* m_pDB = nullptr;
  // Numbers that OnRemove refuses to delete.
  long m_nKeep1 = -1, m_nKeep2 = -1;
  // A nonzero m_bLocaliz switches the dialog from paths or traces to regions.
  unsigned char m_system = 1, m_regime = 1, m_bPath = 1, m_bLocaliz = 0;
  std::vector<long> m_arrDel;
  CListBox m_lbPaths;
  CButton m_btnRemove;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnRemove();
  // The person's rows (number and name) of the list in use; false when they cannot be read.
  bool ReadList(std::vector<std::pair<long, CString>>& rows);
  DECLARE_MESSAGE_MAP()
};

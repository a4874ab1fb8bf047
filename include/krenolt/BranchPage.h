// The branch page of the line sheet: the branch's drawing type and level, and its record: type
// (LOGM) and, in a heat network, the pipes it carries (FLAGB). Its OK writes the branch row and
// carries a change of pipes into the branch ends at both nodes and the branch's pipe sections, as
// one operation, after the user agreed to lose the end nodes' inner structures.
#pragma once

#include "krenolt/GraphObjProp.h"
#include "ui/CPropertySheet.h"

class ULM_EXPORT CParBranch : public CGraphObjProp {
 public:
  CParBranch();

  bool ResetTypeWhenNew() override { return false; }
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  BOOL OnKillActive() override;

  // Carries a pipe-flag change (0 both pipes, 1 supply, 2 return, other none) into the branch
  // ends of the branch at one node and into its pipe sections; inside the caller's transaction.
  bool RenumberBranchEnds(long node, long branch, int oldFlag, int newFlag);
  // What OK writes, as one operation: the branch row with type and flag, and the ends at both
  // nodes when the flag changed (asked first). False when refused or failed: then nothing is
  // written.
  bool WriteBranch(int type, int flag);
  // The flags the page offers (classifier 13 less those the end nodes exclude); false when an end
  // node or its type cannot be read.
  bool ReadFlagRules();

  long m_nNode = 0, m_nANode = 0;
  int m_nMainNum = 0;
  int m_nFlagB = 0;
  // The flag chosen on the page (the flag combo's selection when it is shown).
  int m_nNewFlagB = -1;
  bool m_bFlagEditable = true, m_bNoBoth = false;
  bool m_bWritten = false, m_bRefused = false;
  CComboBox m_comboFlagB;

  // Shared by all branch pages of the process: the type and main-line number last chosen.
  static int s_rememberedType, s_rememberedMain;

 protected:
  afx_msg void OnTypeChanged();
  DECLARE_MESSAGE_MAP()
};

// The line sheet of a branch (kind 0): the branch page alone.
class ULM_EXPORT CSheetLine : public CPropertySheet {
 public:
  CSheetLine(const char* title, int kind, CWnd* parent = nullptr, UINT startPage = 0);
  CParBranch m_branch;
  int m_nKind;
};

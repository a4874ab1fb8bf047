// The branch page of the line sheet: the branch's drawing type and level, and its record: type
// (LOGM) and, in a heat network, the pipes it carries (FLAGB). Its OK writes the branch row and
// carries a change of pipes into the branch ends at both nodes and the branch's pipe sections, as
// one operation, after the user agreed to lose the end nodes' inner structures.
#pragma once

#include "krenolt/GraphObjProp.h"
#include "krenolt/ObjPages.h"
#include "krenolt/UstPages.h"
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

  // Fills the list of the branch's lines (distinct NLINE of its ends); their number, -1 when the
  // ends cannot be read.
  int FillLines();
  // Fills the combo of main-line names (names of the label type of address kind 3); false when the
  // main base has no such type.
  bool FillMainLines();
  // A new line of the branch: an end at each node, numbered after the node's ends, as one
  // operation; false when refused or failed (nothing written).
  bool AddLine();
  // Deletes a line of the branch (its ends and what depends on them); false when refused, when it
  // is the only line or when the deletion failed.
  bool DeleteLine(int line);

  long m_nNode = 0, m_nANode = 0;
  int m_nMainNum = 0;
  int m_nFlagB = 0;
  // The flag chosen on the page (the flag combo's selection when it is shown).
  int m_nNewFlagB = -1;
  bool m_bFlagEditable = true, m_bNoBoth = false;
  bool m_bWritten = false, m_bRefused = false;
  CComboBox m_comboFlagB;
  CComboBox m_comboMain;
  CListBox m_listLines;
  int m_nLines = 0;

  // Shared by all branch pages of the process: the type and main-line number last chosen.
  static int s_rememberedType, s_rememberedMain;

 protected:
  afx_msg void OnTypeChanged();
  afx_msg void OnAddLine();
  afx_msg void OnDeleteLine();
  afx_msg void OnDeleteBranch();
  afx_msg void OnReverseBranch();
  afx_msg void OnBranchPassport();
  afx_msg void OnSelectionPassport();
  DECLARE_MESSAGE_MAP()
};

// The line sheet: of a branch (kind 0) the branch page alone, of other line kinds the line page and
// the line settings page, which follows the type chosen on it.
class ULM_EXPORT CSheetLine : public CPropertySheet {
 public:
  CSheetLine(const char* title, int kind, CWnd* parent = nullptr, UINT startPage = 0);
  BOOL ContinueModal() override;
  CUstLine m_ustLine;
  CParLine m_line;
  CParBranch m_branch;
  int m_nKind;
};

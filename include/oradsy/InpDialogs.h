// The choice dialogs of the passport commands: the equipment kinds of an object, the key of a
// node's consumer, the input form of an object (with the defaults of a branch's site fields) and
// the part of a branch. The lookups decide while they initialise and end unseen.
#pragma once

#include "core/CString.h"
#include "semvolt/DatabNet.h"
#include "ui/CDialog.h"
#include "ui/CTreeCtrl.h"
#include "ui/Controls.h"

class CRecFormInp;

// The equipment kinds of a node or a branch by its type (stored query SelListPaspEquip).
class ULM_EXPORT CDialEq : public CDialog {
 public:
  enum { IDD = 4347, kMaxKinds = 50 };
  explicit CDialEq(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override {}

  CDatabNet* m_pDbNet = nullptr;
  BYTE m_nVidObj = 0;
  long m_nNum = 0;
  int m_nMode = 1;
  BYTE m_nType = 0;
  BYTE m_nKinds = 0;
  BYTE m_aWhatEq[kMaxKinds] = {};
  int m_nRows = 0;  // rows the query gave (more than kMaxKinds: the first ones kept, after a message)

 private:
  void End(int result);
};

// The key of a node's consumer by KEYCONSUM: the node number (1), else the node's first CODCONS.
class ULM_EXPORT CDialRect : public CDialog {
 public:
  enum { IDD = 4349 };
  explicit CDialRect(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override {}

  CDatabNet* m_pDbNet = nullptr;
  long m_nNum = 0;
  CString m_sKey[2];
  BYTE m_nKeys = 0;
  int m_nKeyConsum = 1;
  int m_nMode = 1;
};

// The input form (FORMINP row) of an object: offered in a list, taken unseen when one fits, or
// all collected at once in lookup mode (m_bMulti).
class ULM_EXPORT CDialFormInp : public CDialog {
 public:
  enum { IDD = 4151, kMaxForms = 20 };
  explicit CDialFormInp(CWnd* pParent = nullptr);
  ~CDialFormInp() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}  // Enter does not choose
  void OnCancel() override;

  bool HasPumpStation();
  void ChooseForm(int line);
  void TakeForm();

  // ---- Defaults of the site fields of a branch's form (usable without showing the dialog)
  void CalcSiteDefaults();
  bool ReadSiteLength(float& length);
  bool ReadBranch(long& startNode, long& endNode);
  bool ReadBranchExit(long node, BYTE& exit);
  bool ReadEdgeDiam(BYTE side, long node, BYTE exit, float& diam);

  CDatabNet* m_pDbForm = nullptr;
  CDatabNet* m_pDbNet = nullptr;
  BYTE m_nVidObj = 0;
  BYTE m_nTypeTopo = 0;
  BYTE m_nCodTech = 0;
  BYTE m_nWhatEq = 0;
  BYTE m_nTypInp = 0;
  BYTE m_bUseCodTech = 0;
  BYTE m_bOnlyGr = 0;
  int m_bMulti = 0;
  long m_nNum = 0;
  BYTE m_nSystem = 1;

  CString m_sNameInp;
  BYTE m_nCodProgram = 0;
  BYTE m_nNumAlg = 0;
  BYTE m_nCountFirst = 0;
  BYTE m_nCount = 0;
  BYTE m_aCodProgram[kMaxForms] = {};
  BYTE m_aTypInp[kMaxForms] = {};
  BYTE m_aNumAlg[kMaxForms] = {};
  CString m_aNameInp[kMaxForms];
  CString m_sDefault[3];
  int m_nFitting = 0;  // rows that fitted in lookup mode (beyond kMaxForms: not collected, a message)

  CListBox m_listForms;

 protected:
  afx_msg void OnButChoose();
  afx_msg void OnDblClkForms();
  DECLARE_MESSAGE_MAP()

 private:
  void FreeRec();
  void End(int result);
  CRecFormInp* m_pRecForm = nullptr;
};

// Which part of a branch an input is for: the whole branch or one pipe (system 1), all lines or one
// (systems 5 and 9).
class ULM_EXPORT CDialBranch : public CDialog {
 public:
  enum { IDD = 4351, kMaxLines = 20 };
  explicit CDialBranch(CWnd* pParent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  bool ReadFlagB(BYTE* flag);
  bool ReadNodExt();
  void TakeChoice(int line);

  BYTE m_nSystem = 1;
  long m_nNumBranch = 0;
  CDatabNet* m_pDbNet = nullptr;
  int m_bSilent = 0;

  int m_bAll = 1;
  BYTE m_nPipe = 1;
  BYTE m_nLine = 0;
  BYTE m_nLines = 0;
  BYTE m_aLine[kMaxLines] = {};
  BYTE m_nFlagB = 255;
  BYTE m_bBack = 0;
  BYTE m_bCancelled = 0;
  BYTE m_bAsked = 0;

  CListBox m_listChoice;
  HICON m_hIcon = nullptr;

 protected:
  afx_msg void OnDblClkChoice();
  afx_msg void OnButBack();
  DECLARE_MESSAGE_MAP()
};

// The choice of what to enter for an object: the forms offered, their levels and their forms
// (sublevels) as a tree; a choice closes it with the program, level and sublevel. Its client size
// is kept per input type in ./rizire.ini [SETUP] (DialTreeRight<n>, DialTreeBottom<n>).
class ULM_EXPORT CDialTree : public CDialog {
 public:
  enum { IDD = 4390, kMaxForms = 20, kMaxLevels = 20 };
  explicit CDialTree(CWnd* pParent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}  // Enter does not choose
  void OnCancel() override;

  // Input.
  CDatabNet* m_pDbForm = nullptr;
  BYTE m_nVidObj = 3;
  BYTE m_nTypInp = 0;
  int m_bLineCall = 0;
  CString m_sCaption;
  CString m_sTitle;
  BYTE m_nForms = 0;
  CString m_sFormName[kMaxForms];
  BYTE m_nFormProgram[kMaxForms] = {};
  BYTE m_nFormTypInp[kMaxForms] = {};
  BYTE m_nFormAlg[kMaxForms] = {};
  // Output.
  BYTE m_nCodProgram = 0;
  BYTE m_nLevel = 0;
  BYTE m_nSubLevel = 0;
  BYTE m_nNumAlg = 0;
  BYTE m_bCancelled = 0;
  BYTE m_bBack = 0;
  int m_bBuilding = 0;

  CTreeCtrl m_tree;
  CEdit m_editTitle;

 protected:
  afx_msg void OnSelChangedTree(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnButBack();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  bool AddLevels(HTREEITEM form, int index);
  CString SizeKey(const char* side) const;
  int m_nBaseCx = 0, m_nBaseCy = 0;
  bool m_bSized = false;
  BYTE m_nKeyTypInp = 0;
};

// The choice dialogs of the passport commands: the equipment kinds of an object, the key of a
// node's consumer, the input form of an object (with the defaults of a branch's site fields) and
// the part of a branch. The lookups decide while they initialise and end unseen.
#pragma once

#include <utility>
#include <vector>

#include "core/CString.h"
#include "oradsy/DialogWait.h"
#include "semvolt/DatabNet.h"
#include "ui/CDialog.h"
#include "ui/CTreeCtrl.h"
#include "ui/CommonControls.h"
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
  oradsy::DialogWait m_wait;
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
// (sublevels) as a tree; beside them the equipment kinds of the object with the objects a search
// finds for a kind, the consumers of a node, or the parts (pipes, lines) of a branch. A choice
// closes it with the program, level and sublevel; the caller reads its output members. Its
// client size is kept per input type in ./rizire.ini [SETUP] (DialTreeRight<n>, DialTreeBottom<n>).
class ULM_EXPORT CDialTree : public CDialog {
 public:
  enum {
    IDD = 4390,
    kMaxForms = 20,
    kMaxLevels = 20,
    kMaxKeys = 10,
    kMaxKinds = 50,
    kMaxResults = 200,
    kMaxConsumers = 300,
    kMaxParts = 20,
  };
  explicit CDialTree(CWnd* pParent = nullptr);
  ~CDialTree() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}  // Enter does not choose
  void OnCancel() override;

  // ---- Form levels (the form part of the tree)
  void LoadLevels();
  bool IsLevelUsed(const CString& table);
  bool FillFormList();
  bool IsFormHidden(BYTE typInp, int numAlg) const;
  long CountFormCol(int codForm);
  bool SelectLevel(int* count);
  // Runs an unseen form engine on the current form: whether the object has its rows.
  virtual bool ProbeForm(BYTE typInp);
  bool ReadPrintTypes();
  bool BuildFormTree();
  void FormTitle(const CString& table);
  void SetFormWhatEq();

  // ---- Equipment kinds, consumers and branch parts
  bool ReadNodeType(BYTE* type);
  bool ReadBranchType(BYTE* type);
  bool LoadKinds();
  bool LoadFormInp(BYTE whatEq);
  bool SetDocCode(BYTE whatEq, const CString& ldinpg, const CString& ldinp);
  bool BuildKindTree();
  // The search of the documents library (its tree search over the kind's list of search
  // documents) for the current kind: the group titles and the names of each group; false when it
  // did not run or was left.
  virtual bool RunSearch(CString* titles, int* groups, std::vector<CString>& list1,
                         std::vector<CString>& list2);
  bool ShowSearchResults(BYTE whatEq, const CString& kindName, HTREEITEM kindItem);
  bool SearchFirstKind();
  bool SearchChosenKind(HTREEITEM item);
  bool ChooseResult(HTREEITEM item);
  void DeleteFormItems();
  bool LoadConsumers();
  bool ReadNodeName(CString* name);
  void ChooseBranchPart(int part);

  // ---- Input
  CDatabNet* m_pDbNet = nullptr;
  CDatabNet* m_pDbForm = nullptr;
  CDatabNet* m_pDbBase = nullptr;
  BYTE m_nVidObj = 3;
  BYTE m_nCodTech = 0;
  int m_bByCodTech = 0;
  int m_bOneWhatEq = 0;
  BYTE m_nWhatEq = 0;  // also an output
  BYTE m_nTypInp = 0;
  int m_bLineCall = 0;
  CString m_sCaption;
  CString m_sTitle;
  CString m_sName;
  CString m_sTabl;
  BYTE m_nForms = 0;
  CString m_sFormName[kMaxForms];
  BYTE m_nFormProgram[kMaxForms] = {};
  BYTE m_nFormTypInp[kMaxForms] = {};
  BYTE m_nFormAlg[kMaxForms] = {};
  int m_nKeyCount = 0;
  CString m_sKeyVal[kMaxKeys];  // also an output
  int m_nTrailCount = 0;
  CString m_sTrailField[kMaxKeys], m_sTrailVal[kMaxKeys], m_sTrailName[kMaxKeys];
  int m_nLevelTabl = 0;
  CString m_sLevelTabl[kMaxKeys];
  int m_nSearchPar = 0;
  CString m_sSearchPar[kMaxKeys];
  CString m_sConsCode;  // also an output
  BYTE m_nConsMode = 0;
  CString m_sKindName, m_sResult;  // also outputs
  int m_bFirstShow = 1, m_bFirstEntry = 0, m_bHideListForms = 0;
  int m_nCodDoc = 0, m_bRowsExist = 0;  // also outputs
  int m_nTypReg = 0, m_nCodPriv = 0, m_nProtect = 0, m_nCodSysTh = 0;
  int m_nCodHLay = 0, m_nCodULay = 0, m_bIsGf = 0, m_nCodOw = 0;
  int m_bNeedComp = 0, m_bOrdCert = 0, m_nInput = 0;
  int m_bConsShort = 0, m_bListNoRows = 0, m_bWholeBranch = 1;

  // ---- Output
  BYTE m_nCodProgram = 0;
  BYTE m_nLevel = 0;
  BYTE m_nSubLevel = 0;
  BYTE m_nNumAlg = 0;
  CString m_sForm;
  int m_nCodForm = 0, m_nSingleForm = 0, m_nSingleSubLevel = 0, m_nFirstSubLevel = 0;
  int m_nTableId = 0, m_bMayWrite = 0, m_nCount = 0, m_bMayAdd = 0, m_bFictLevel = 0;
  CString m_sObjKey, m_sDiamV;
  int m_nCodBal = 0;
  int m_bConsMode = 0, m_bKindMode = 0, m_bPartMode = 0, m_bAllMarked = 0;
  BYTE m_nParts[kMaxParts] = {};
  int m_nPartCount = 0;
  BYTE m_nSystem = 1;
  BYTE m_bCancelled = 0;
  BYTE m_bBack = 0;
  int m_bBuilding = 0;

  // ---- Working state
  struct LevelSlot {
    int level = 0, codDoc = 0, mayWrite = 0, count = 0, mayAdd = 0, fict = 0, tableId = 0, numAlg = 0;
    int someHidden = 0;
    CString name;
  };
  std::vector<LevelSlot> m_levels;
  int m_nShownLevels = 0, m_nFirstLevel = 0, m_nFirstTable = 0;
  std::vector<std::pair<int, CString>> m_subs;  // NSUBLEVEL and NAMFORM of the shown forms
  int m_bSomeHidden = 0, m_bOneCol = 0, m_bParentChoice = 0, m_bResultClick = 0;
  long m_nTypeWattake = 0;
  int m_nFormRows[kMaxForms] = {};
  int m_nFormPrint[kMaxForms] = {};
  struct Kind {
    BYTE whatEq = 0;
    CString name, docCode;
  };
  std::vector<Kind> m_kinds;
  int m_nKindRows = 0;  // rows of the kinds query (past kMaxKinds: the first kept, after a message)
  BYTE m_nWhatEqFix = 0, m_nWhatEqFound = 0;
  CString m_sDocCode, m_sFirstResult, m_sResultKind, m_sFirstKindName;
  int m_nGroupSize[2] = {};
  std::vector<std::pair<CString, CString>> m_consumers;  // item text, consumer code
  CString m_sMarker[2], m_sFormsRoot;

  CTreeCtrl m_tree;
  // The tree's pictures (the dialog's own image list), by the place of their icons in it.
  enum Image { kImageForm, kImageForms, kImageLevel, kImageList, kImageRoot };
  CImageList m_images;
  CEdit m_editTitle;
  HTREEITEM m_hFormsRoot = nullptr, m_hKindsRoot = nullptr, m_hLastKind = nullptr, m_hNamedKind = nullptr;
  HTREEITEM m_hConsRoot = nullptr, m_hNewCons = nullptr, m_hPartsRoot = nullptr;
  // In consumer mode the node's forms have a root of their own beside the consumer forms' root.
  HTREEITEM m_hNodeFormsRoot = nullptr;

 protected:
  afx_msg void OnSelChangedTree(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnButBack();
  afx_msg void OnButList();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  CString SizeKey(const char* side) const;
  void ShowTitle(const CString& table);
  void Close(int result);
  int FormIndex(BYTE program) const;
  int FormIndexByName(const CString& name) const;
  void TakeFormKeys(int index);
  void ChooseItem(HTREEITEM item);
  void ChooseFormItem(HTREEITEM item);
  bool IsFormsRoot(HTREEITEM item) const;
  bool BuildConsumers();
  bool ConsumerNode(long* node) const;
  bool ReadObjType(const char* format, BYTE* type);
  bool ReadLevelForms(std::vector<std::vector<CString>>& rows);
  bool BuildParts();
  HTREEITEM AddItem(const CString& text, HTREEITEM parent, DWORD_PTR data, Image image, bool bold = false);
  int m_nBaseCx = 0, m_nBaseCy = 0;
  bool m_bSized = false;
  bool m_bClosed = false;
  oradsy::DialogWait m_wait;  // the wait cursor the tree itself began
  BYTE m_nKeyTypInp = 0;
  int m_nConsPass = 0;  // 1 the node forms, 5 the consumer forms while the consumer mode builds
  BYTE m_nPrevProgram = 0, m_nPrevLevel = 0;
};

// Choosing among described objects: the check list of objects whose generation is the user's
// choice, the combo boxes of classifiers, tables, blocks and fields, and the recordsets of date
// formats and document-list names.
#pragma once

#include "core/CString.h"
#include "tolvar/AArray.h"
#include "tolvar/MetaObjects.h"
#include "tolvar/MetaRecordsets.h"
#include "tolvar/RecordCombo.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

// A check list box whose rows fit its check boxes.
class ULM_EXPORT CTolvarCheckLB : public CCheckListBox {
 public:
  CTolvarCheckLB() = default;
  ~CTolvarCheckLB() override;
  int AdjustHeight();
};

class ULM_EXPORT CDCheckList : public CDialog {
 public:
  CDCheckList(CWnd* pParent, CAArray<CMetaObject>* pObjects);
  ~CDCheckList() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  // The window title and the text above the list; derived dialogs give them.
  virtual bool GetCaptions(CString& caption, CString& label);

  CAArray<CMetaObject>* m_pObjects = nullptr;
  int m_nChosen = 0;
  CStatic m_label;
  CTolvarCheckLB m_list;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnCheckAll();
  afx_msg void OnCheckNone();
  afx_msg void OnCheckViceversa();
  afx_msg void OnDblclkCheckList();
  DECLARE_MESSAGE_MAP()
};

class ULM_EXPORT CClassCombo : public CRecordCombo<int> {
 public:
  ~CClassCombo() override;
  int Init(int nClassID, int nSelect, bool bGlob, bool bTitles);
};

class ULM_EXPORT CTableCombo : public CRecordCombo<int> {
 public:
  ~CTableCombo() override;
  int Init(int nSelect, bool bArg, int nRegion, int lInclude);
};

class ULM_EXPORT CBlockCombo : public CRecordCombo<int> {
 public:
  ~CBlockCombo() override;
  int Init(int a1, int a2, int nSelect, bool bArg, CString selName);
};

class ULM_EXPORT CFieldCombo : public CRecordCombo<int> {
 public:
  ~CFieldCombo() override;
  int Init(int a1, int a2, int a3, int nSelect, bool bArg, CString selName);
};

// Date formats of the meta base.
class ULM_EXPORT CRDateForm : public CTolvarRecordset {
 public:
  CRDateForm();
  ~CRDateForm() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  BYTE m_nCode = 0;
  CString m_strFormat;
  BOOL m_bInput = FALSE;
  CString m_strNameFormat;
};

// Names of document lists, in the base of current-base slot 3.
class ULM_EXPORT CRNamListD : public CTolvarRecordset {
 public:
  CRNamListD();
  explicit CRNamListD(int nList);
  ~CRNamListD() override;
  bool Init(int nList);
  using CTolvarRecordset::Init;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int m_nListDoc = 0;
  CString m_strNameList;
  BOOL m_bSameParam = FALSE;
  int m_nListParam = -1;
};

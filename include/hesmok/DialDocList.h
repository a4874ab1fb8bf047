// The document-list dialog (template 3121, the report list "LDREPORT"): the document lists granted to
// the person as a tree of lists and their documents; the user collects documents into the list of
// chosen ones and builds them through a documents dialog object that is never shown. A list whose
// documents share their parameters is a leaf, built whole by a double-click.
#pragma once

#include "core/CString.h"
#include "hesmok/DialDoc.h"
#include "ui/CDialog.h"
#include "ui/CTreeCtrl.h"
#include "ui/Controls.h"

class ULM_EXPORT CDialDocList : public CDialog {
 public:
  enum { IDD = 3121, kMaxLists = 150, kMaxDocs = 150 };
  explicit CDialDocList(CWnd* pParent = nullptr);
  ~CDialDocList() override;

  // Set by the creator.
  CDatabNet* m_pDbMeta = nullptr;
  CDatabNet* m_pDbNet = nullptr;
  CDatabNet* m_pDbDoc = nullptr;
  CString m_strListNum;  // the calling name ("LDREPORT"); then the current list's number
  int m_bNoSpace = 1;
  ListDoc* m_pListDoc = nullptr;
  ParQ* m_pParQ = nullptr;
  DCol* m_pDCol = nullptr;
  RowHead* m_pRowHead = nullptr;
  ColHead* m_pColHead = nullptr;
  // Where the heading and side-heading records are lent unmade: each is made before it is written.
  LazyRecords<RowHead>* m_pHeadRoom = nullptr;
  LazyRecords<ColHead>* m_pSideRoom = nullptr;
  SAgreg* m_pSAgreg = nullptr;
  CArray<Data, Data>* m_pData = nullptr;
  CStringArray* m_pLines = nullptr;

  // Read by the creator.
  int m_nResult = 0, m_bSameParam = 0, m_nListDocs = 0, m_nBlocks = 1, m_nParamResult = 0, m_bParamAbort = 0;
  BYTE m_nDocsBuilt = 0, m_nDocsToBuild = 0;
  CRECGLOBNAM* m_pRecGlobNam = nullptr;
  CRECCODTECH* m_pRecCodTech = nullptr;

  // The tree's data: per list its name, number, shared-parameter mark, first document and count.
  int m_nPerson = 1, m_nExpandList = 3, m_nLists = 0;
  CString m_arrListName[kMaxLists];
  int m_arrListNum[kMaxLists] = {}, m_arrListSameParam[kMaxLists] = {}, m_arrListFirstDoc[kMaxLists] = {};
  BYTE m_arrListDocCount[kMaxLists] = {};
  // The current list's documents (codes in list order) and those with a description.
  int m_arrListDoc[kMaxDocs] = {}, m_arrDocCode[kMaxDocs] = {};
  CString m_arrDocName[kMaxDocs];
  BYTE m_nDocsInList = 0;
  CString m_strDocFilter;
  // The chosen documents, in the order of their list box.
  int m_arrDocSel[kMaxDocs] = {};
  int m_nDocSel = 0;

  // The graphic space the documents are restricted to.
  DocSpaceChoice m_spaces;
  // The window's size, followed and kept.
  DocDialogSize m_size;

  CTreeCtrl m_treeDocs;
  CListBox m_lstChosen;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnBuild();
  afx_msg void OnAdd();
  afx_msg void OnAddAll();
  afx_msg void OnRemove();
  afx_msg void OnResult();
  afx_msg void OnDblClkTree(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSpaceCheck();
  afx_msg void OnSpaceChosen();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  // The person check and the lists into the tree: false when the dialog ended.
  bool CheckPerson(bool* filtered);
  bool ReadLists(bool filtered);
  bool FillListDocs(int i, HTREEITEM item);
  // The documents of the list numbered m_strListNum into m_arrListDoc and m_strDocFilter: false when
  // the dialog ended.
  bool CollectListDocs();
  // The described documents of the current list into m_arrDocName and m_arrDocCode: their number.
  int NameListDocs();
  void AddChosenDoc(int code, const CString& name);
  void AddTreeDoc();
  void BuildAndEnd();
  void EndWith(int code);
  CDialDoc m_dlgDoc;
  CRECDESCR* m_pRecDescr = nullptr;
};

// The search-document list dialog: the search documents (descrdoc rows with SEARCH) of one or more
// document lists, of which the user chooses the one an object search runs with. A single candidate
// is taken at once; a document named by the caller (when the lists are those of the base's setting
// LD_FNAL) is taken without the list; in the collecting mode all candidates are returned. The choice
// is remembered in the caller's settings file (key SelDocSEARCH of section DocSEARCH).
#pragma once

#include "core/CString.h"
#include "hesmok/DocRecordsets.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

class ULM_EXPORT CDialSearchDoc : public CDialog {
 public:
  enum { IDD = 3535, kMaxListCodes = 60, kMaxCandidates = 10 };
  explicit CDialSearchDoc(CWnd* pParent = nullptr);
  ~CDialSearchDoc() override;

  // Set by the caller.
  CDatabNet* m_pDocDb = nullptr;   // the documents base (slot 14)
  CDatabNet* m_pCityDb = nullptr;  // the city base
  CString m_strDocLists;           // the list numbers: whole numbers joined by ","
  CString m_strIniFile;            // the settings file of the remembered choice
  // The direct document: taken (its low byte as the code) when the lists are those of LD_FNAL;
  // otherwise non-zero enables check box 3151 and turns off choosing by a double-click.
  int m_nResultMode = 0;
  int m_bMultiSel = 0;     // collecting mode: every candidate is returned
  BYTE m_bEnable3143 = 0;  // button 3143 stays enabled
  BYTE m_bMultiBase = 0;   // check box 3810 is shown

  // Read by the caller.
  int m_nDocCode = 0;
  CString m_strTitle, m_strQuery;
  BYTE m_byVidObj = 0;
  int m_nDocCount = 0, m_bSingleDoc = 0, m_bShown = 1;
  int m_anDocCodeN[kMaxCandidates] = {};
  CString m_astrTitleN[kMaxCandidates], m_astrQueryN[kMaxCandidates];
  int m_bInArea = 0, m_bAllBases = 0;  // check boxes 3151 and 3810
  BYTE m_bPressed3143 = 0;

  CListBox m_lstDocs;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnChoose();
  afx_msg void OnDblclkDocs();
  afx_msg void OnLeave3143();
  DECLARE_MESSAGE_MAP()

 private:
  void FreeDescr();
  // Takes the current descrdoc row as the choice.
  void TakeRow();
  void Finish(int result);
  CString m_strSection = "DocSEARCH";
  CRECDESCR* m_pRecDescr = nullptr;
  int m_arrListCodes[kMaxListCodes] = {};
  int m_nListCodes = 0;
  BYTE m_nDirectCode = 0;
};

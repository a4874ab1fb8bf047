// The search-result lists: after a search document's query ran with the person's values, its rows
// are listed with the columns the document's DESCRCOL rows describe, and the person takes one object
// (CFoundObjDlg, template 3133) or several (CFoundMultiDlg, template 3534) with its number, name,
// centre and the column values the caller asked for. The same dialog runs unseen in tree mode (the
// rows' names are only collected) and collects the goods not yet issued in the goods-list mode. The
// dialog owns the result set it is given and frees it on every way out.
#pragma once

#include <initializer_list>

#include "core/CArray.h"
#include "core/CList.h"
#include "core/CString.h"
#include "hesmok/DocRecordsets.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

class CDialRef;
class CNameSqPl;

// One column of the result list, from a DESCRCOL row of the document.
struct ULM_EXPORT FOUNDCOL {
  CString strName;  // "[" + NAMSQLCOL + "]"
  int bInResult = 0;
  CString strKey;  // NAMSQLCOL in capitals, without brackets
  int bSee = 0;
  BYTE nDataType = 0;
  CString strFormat, strTitle;
  BYTE nWidth = 0;
  int nClassID = 0;
  BYTE nFieldType = 0;
};

// The display text of a found value of a described column: numbers in the column's format, dates by
// its date pattern, yes/no by their words, classifier codes (with a classifier) by their names
// through the worker's look-ups. False when the classifier cannot be read.
ULM_EXPORT bool FoundValueText(BYTE dataType, const CString& format, int classId, BYTE fieldType,
                               CDialRef* worker, CString& text);
// Follows a change of a result list's client size by dx, dy to cx, cy: the list's right and bottom
// edges stretch, the buttons move, the window is redrawn, and the new size is written under the two
// keys of section SETUP of the settings file.
ULM_EXPORT void FollowClientSize(CWnd& dlg, int listId, std::initializer_list<int> buttons, int dx, int dy, int cx,
                                 int cy, const char* rightKey, const char* bottomKey, const CString& iniFile);
// Frees a classifier worker and the classifier sets it opened.
ULM_EXPORT void FreeClassWorker(CDialRef*& worker);

class ULM_EXPORT CFoundObjDlg : public CDialog {
 public:
  enum { IDD = 3133, kWanted = 10, kValues = 200 };
  explicit CFoundObjDlg(UINT templateId = IDD, CWnd* pParent = nullptr);
  ~CFoundObjDlg() override;

  // Set by the caller.
  CDatabNet* m_pDocDb = nullptr;
  CDatabNet* m_pCityDb = nullptr;
  CString m_strIniFile, m_strIniSection, m_strWndIni;
  CString m_strQuery, m_strTitle;
  CString m_astrColName[kWanted];
  CString m_astrParName[kWanted];
  int m_nParCount = 0, m_nDocCode = 0, m_nCurRow = 0, m_bRowLists = 0, m_bInArea = 0;
  CRECQDATA* m_pResult = nullptr;
  BYTE m_byColMode = 0, m_nColCount = 0, m_bCollect = 0, m_bMustChoose = 0, m_bTree = 0, m_bSized = 0;
  double m_dX = 0.0, m_dY = 0.0;
  CStringList* m_plstFirst = nullptr;
  CStringList* m_plstSecond = nullptr;
  CNameSqPl* m_pNameSq = nullptr;
  CArray<long, long>* m_paNum = nullptr;
  CArray<CString, CString>* m_paName = nullptr;
  CArray<CString, CString>* m_paText = nullptr;

  // Read after DoModal.
  CString m_strName, m_strName2;
  CString m_astrColValue[kValues];
  long m_anColValue[kWanted] = {};
  int m_nFound = 0, m_bAllChosen = 0;
  BYTE m_nValCount = 0, m_byResultFlag = 0, m_bFinish = 0, m_bBack = 0;
  long m_nObjNum = 0;

  CArray<FOUNDCOL, FOUNDCOL> m_aCol;
  CString m_strColFilter, m_strRowName;
  CString m_strGlobalIni = "./Fasq.ini";
  int m_nCx = 0, m_nCy = 0;

  CButton m_btnAll, m_btnChoose, m_btnCancel, m_btnBack;
  CListCtrl m_lstFound;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnChoose();
  afx_msg void OnClickList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnAll();
  afx_msg void OnBack();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  // The list control's id: 3163, or 3194 in the several-objects list.
  int m_nListId = 3163;

 private:
  bool LoadColumns();
  void SetupListColumns();
  bool AddResultRow(int row);
  bool TakeChoice();
  bool SaveRowValues();
  void TakeGoods();
  void LayoutControls(int cx, int cy);
  void FreeResult();
  void FreeWorker();
  // Frees the result and ends with Cancel.
  void Abandon();
  bool Shown(const FOUNDCOL& c) const;
  void ColumnMissing(const CString& name);
  CDialRef* m_pDocDlg = nullptr;
  int m_nFindOneDlg = 1, m_nMaxFind = 100;
};

// The list from which several objects are taken into the caller's arrays.
class ULM_EXPORT CFoundMultiDlg : public CFoundObjDlg {
 public:
  enum { IDD = 3534 };
  explicit CFoundMultiDlg(UINT templateId = IDD, CWnd* pParent = nullptr);
  ~CFoundMultiDlg() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()
};

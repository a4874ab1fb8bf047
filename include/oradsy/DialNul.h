// The record list of a list level of a multi-level passport form: the rows of a document's query
// (descrdoc, DESCRCOL) restricted to the level's key values, from which the user chooses, adds or
// deletes a record; for name lists it checks and deletes the labels of a name entry itself.
#pragma once

#include <vector>

#include "core/CString.h"
#include "core/wintypes.h"
#include "oradsy/Recordsets.h"
#include "semvolt/DatabNet.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

// The list control of the record list: header and rows from the document's column description.
class ULM_EXPORT CListNul : public CListCtrl {
 public:
  enum { kMaxKeys = 10, kMaxCols = 10 };
  CListNul();
  ~CListNul() override;

  bool OpenColDescr();
  bool MakeColumns();
  bool FillRows();
  bool FillRow(int row);
  bool LookupCodTech(CString* value);
  bool LookupGlobNam(CString* value);
  void CloseLookups();
  // The filter of the key conditions: quoted values with their apostrophes doubled, unquoted ones
  // only as numbers; false (and the filter empty) when an unquoted value is not a number.
  bool KeyFilter(bool hasNum, CString* filter) const;

  CDatabNet* m_pDbDescr = nullptr;
  CDatabNet* m_pDbMeta = nullptr;
  int m_nCodDoc = 0;
  CString m_sNameDoc;
  CRUni* m_pQuery = nullptr;  // not owned
  int m_nKeyCount = 0;
  CString m_sKeyName[kMaxKeys], m_sKeyVal[kMaxKeys];
  BYTE m_nKeyQuote[kMaxKeys] = {};
  int m_nColCount = 0;
  int m_nRows = 0;
  CString m_sColSource[kMaxCols], m_sColName[kMaxCols], m_sColTitle[kMaxCols];
  BYTE m_nColType[kMaxCols] = {}, m_nColFieldType[kMaxCols] = {};
  int m_nColClassId[kMaxCols] = {};
  // The list column (the header MakeColumns built for its description row) each entry fills.
  int m_nColList[kMaxCols] = {};
  CRecDescrCol* m_pDescr = nullptr;
  CRecCodTech* m_pCodTech = nullptr;
  BYTE m_bCodTechOpen = 0;
  CRecMetaGlobNam* m_pGlobNam = nullptr;
  BYTE m_bGlobNamOpen = 0;
  int m_nLookupClass = 0;
  // The code being named, whole as read: a code above 255 is not cut to its low byte.
  long m_nLookupValue = 0;

 private:
  void DeleteDescr();
};

class ULM_EXPORT CDialNul : public CDialog {
 public:
  enum { IDD = 4331, kMaxKeys = 10 };
  explicit CDialNul(CWnd* pParent = nullptr);
  ~CDialNul() override;

  // The region's bases in their slots: query 4, description 3, main 6, area 1, meta 0, labels 2.
  void UseCurrentBases();
  // Opening and ending.
  bool ReadDocument();
  bool FillList();
  void TakeRow();
  void MakePathText();
  // Name entries of a name list (input type 4) and their labels.
  bool ReadNameList(BYTE* address, BYTE* mainLine);
  bool CheckAddressUse();
  bool CheckMainLineUse();
  bool FindLabels();
  bool DeleteLabels();

  CListNul m_list;
  CDatabNet *m_pDbQuery = nullptr, *m_pDbDescr = nullptr, *m_pDbMain = nullptr, *m_pDbMeta = nullptr;
  CDatabNet *m_pDbArea = nullptr, *m_pDbLabel = nullptr, *m_pDbDoc = nullptr;
  int m_nCodDoc = 0;
  BYTE m_nQuerySlot = 4;
  CString m_sTitle, m_sTabl, m_sPath;
  BYTE m_nTypInp = 0, m_nObjType = 0, m_nLevel = 1, m_nLevelCount = 1;
  BYTE m_bLevelCode = 0, m_bAutoChoose = 0, m_bTakeFirst = 0, m_bShowPath = 0, m_bNoAddFirst = 0;
  int m_bMayAdd = 0, m_bMayDelete = 0, m_bNewKey = 0, m_bInput = 0;
  BYTE m_nMode = 0;
  int m_nSel = -1;
  int m_nKeyCount = 0;
  CString m_sKeyName[kMaxKeys], m_sKeyVal[kMaxKeys];
  BYTE m_nKeyQuote[kMaxKeys] = {};
  int m_nResKeyCount = 0;
  CString m_sResKeyName[kMaxKeys], m_sResKeyVal[kMaxKeys];
  int m_nColCount = 0;
  CString m_sColSource[kMaxKeys], m_sColTitle[kMaxKeys];
  BYTE m_nColType[kMaxKeys] = {}, m_nColFieldType[kMaxKeys] = {};
  int m_nColClassId[kMaxKeys] = {};
  CString m_sLevelVal[kMaxKeys], m_sLevelTitle[kMaxKeys];
  CString m_sName;
  int m_nRows = 0, m_nNext = 0;
  BYTE m_bChosen = 0, m_bStep = 0, m_bClicked = 0, m_bCancelled = 0, m_bBack = 0, m_bQueryInSlot = 0;
  int m_bQuickExit = 0;

  // Name entries (input type 4).
  BYTE m_nNameList = 0;
  int m_nNameNum = 0;
  BYTE m_bDistrict = 0, m_nLevAdr = 1;
  int m_nTownSys = -1, m_nBaseSys = -1;
  BYTE m_nLabelSys = 0;
  // Every label row of the name (no cap): script number, first and last byte.
  std::vector<long> m_nLabelScript;
  std::vector<BYTE> m_nLabelFirst, m_nLabelLast;
  BYTE m_bDelLabels = 0;
  CString m_sLabelTabl;

  CString m_sNameDoc, m_sQuery;
  CRecUniDate* m_pQuery = nullptr;
  BYTE m_bActed = 0, m_bShown = 0;
  int m_nBaseCx = 0, m_nBaseCy = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnButNext();
  void OnButBack();
  void OnButDelete();
  void OnButChoose();
  void OnButAdd();
  void OnButStep();
  void OnClickList(NMHDR* pNMHDR, LRESULT* pResult);
  void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
  void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  void DeleteQuery();
  bool SelectedRow();
  bool Choosable() const;
};

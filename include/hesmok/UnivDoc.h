// The universal search object of the passport library: the caller fills the bases, the settings file,
// the document lists and the result columns it wants (and may restrict the search to one node), then
// runs a search; the object keeps the chosen object's number, name and column values, the values
// entered and what is needed to repeat the search (CallSearchNext) or to preselect the document next
// time. CallSearchTree searches up to two chosen documents and collects their objects' names.
#pragma once

#include "core/CArray.h"
#include "core/CList.h"
#include "core/CObject.h"
#include "core/CString.h"
#include "hesmok/DocRecordsets.h"

class CNameSqPl;

class ULM_EXPORT CUnivDoc : public CObject {
  DECLARE_DYNAMIC(CUnivDoc)

 public:
  enum { kCols = 10, kValues = 200, kParams = 10 };
  CUnivDoc();
  ~CUnivDoc() override;

  // 1 when a search ended with a result the caller can use, else 0.
  int CallSearch();
  int CallSearchNext();
  int CallSearchTree();

  CDatabNet* m_pDocDb = nullptr;
  CDatabNet* m_pCityDb = nullptr;
  CString m_strIniFile, m_strIniSection, m_strDocLists;
  CString m_astrColName[kCols];
  CString m_astrColValue[kValues];
  CString m_astrParValue[kParams];
  CString m_strWndIni;
  int m_nResultMode = 1;
  int m_bAllChosen = 0;
  int m_bGoOn = 1;
  BYTE m_nColCount = 0, m_nValCount = 1, m_byColMode = 0;
  int m_nDocCount = 2, m_nParCount = 0, m_nCurRow = 0;
  BYTE m_bMustChoose = 0, m_bFinish = 0, m_bBack = 0, m_bDocOther = 0, m_bTree = 0;
  CString m_strNodeValue, m_strNodeValue2;
  long m_nObjNum = 0;
  CString m_strObjName;
  CStringList m_lstFirst;
  CStringList* m_plstFirst = &m_lstFirst;
  CStringList m_lstSecond;
  CStringList* m_plstSecond = &m_lstSecond;
  CString m_strQuery, m_strTitle;
  CString m_astrTreeTitle[2];
  CRECQDATA* m_pResult = nullptr;
  int m_bInArea = 0;
  CNameSqPl* m_pNameSq = nullptr;
  BYTE m_byResultFlag = 0;
  int m_nDocCode = 0;
  int m_nFound = 0;
  CArray<CString, CString>* m_paTree1 = nullptr;
  CArray<CString, CString>* m_paTree2 = nullptr;

 private:
  // The checks before a search: false after their message.
  bool CheckInputs();
};

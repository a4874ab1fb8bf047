// The object search by a search document's parameters: the person picks a search document (a
// descrdoc row with SEARCH of the lists the caller names), fills in its parameters, its stored query
// runs over one base or over every base sharing the documents base, and the person picks the object
// from the found-object list, whose rows the document's DESCRCOL rows describe. The map's place
// search (32736) hands the object's centre and base to the map.
#pragma once

#include "core/CArray.h"
#include "core/CString.h"
#include "hesmok/DocRecordsets.h"
#include "hesmok/RUni.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

class CDialRef;

// One found object: the key column's number, the name, the centre, the base searched and the first
// four display texts.
struct ULM_EXPORT FoundObj {
  long objNum = 0;
  CString objName;
  double objX = 0.0, objY = 0.0;
  int objBase = 0;
  CString objValues[4];
};

// The search-select dialog (template 3132): run once per searched base on one object. Every pass
// but the last collects the base's objects into the caller's found-object array and closes itself;
// the last shows all of them and the person chooses one.
class ULM_EXPORT CDSelSea : public CDialog {
 public:
  enum { IDD = 3132, kValueSlots = 10 };
  explicit CDSelSea(CWnd* pParent = nullptr);
  ~CDSelSea() override;

  // Set by the creator.
  CDatabNet* m_pGraphBase = nullptr;  // slot 14: handed to the classifier worker
  CDatabNet* m_pDocBase = nullptr;    // slot 3: DESCRCOL
  CString m_strDocName;
  int m_nDocCode = 0;
  CRUni* m_pFoundRs = nullptr;  // this pass's objects; closed and freed by the dialog
  int m_nRows = 0;              // in: rows of this pass (0: nothing to read); after: collected so far
  int m_nBase = 0, m_nPass = 0, m_nPasses = 1;
  BYTE m_bMultiBase = 0;
  CArray<FoundObj, FoundObj>* m_pFoundArr = nullptr;
  int m_nRadio = -1;
  CString m_strIniFile = "./rizire.ini", m_strIniSection = "SETUP";

  // Read after IDOK.
  long m_nObjNum = 0;
  CString m_strObjName;
  double m_dX = 0.0, m_dY = 0.0;
  int m_nObjBase = 0;
  BYTE m_bMorePasses = 0;

  // Kept across passes.
  int m_nCollected = 0;
  int m_nFindOneDlg = 1, m_nMaxFind = 100;
  int m_nSavedCx = 0, m_nSavedCy = 0;
  int m_nValueCols = 0, m_nMaxValueCols = 4;
  CString m_strKeyCol, m_strBaseName;
  CString m_strValues[kValueSlots], m_strValueCols[kValueSlots];

  CListCtrl m_listFound;
  CButton m_btnChoose;

  // The display texts of the found-objects cursor's current row: false after a missing column's
  // warning or a failed classifier look-up.
  bool ReadFoundValues();
  // Appends the current row as a found object.
  void StoreFoundObj();
  void InsertFoundColumns();
  void FillFoundList();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnChoose();
  afx_msg void OnClickList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  bool PrepareSearch();
  void ChooseKeyColumn();
  void TakeChosen();
  void LayoutControls(int cx, int cy);
  void FreeFound();
  void FreeColumns();
  void FreeWorker();
  // Ends the pass with Cancel, the cursors freed.
  void Abandon();
  CRECDCOL* m_pColRs = nullptr;
  CDialRef* m_pRefWorker = nullptr;
  BYTE m_bSizeReady = 0;
  int m_cxLast = 0, m_cyLast = 0;
  bool m_bHasClass = false;
};

// The search over the bases that share the documents base. listMode 1 lists the objects in the
// search-select dialog and gives their base (objBase); other list modes list each base's objects in
// the result list (objBase left as it was). x and y are 1.0 until an object is taken.
ULM_EXPORT int ParSearchXY(CString iniFile, CString iniSection, CString docLists, BYTE* objKind, long* objNum,
                           CString* objName, double* x, double* y, int listMode, BYTE* objCode, int* done,
                           int resultMode, int& objBase);
ULM_EXPORT int ParSearchXY(CString iniFile, CString iniSection, CString docLists, BYTE* objKind, long* objNum,
                           CString* objName, double* x, double* y, int listMode, BYTE* objCode, int* done,
                           int resultMode);
// The same without coordinates: the object's kind, number and name (its second text, the consumer
// code, for result modes above 1). done is always set to 1.
ULM_EXPORT int ParamSearch(CString iniFile, CString iniSection, CString docLists, BYTE* objKind, long* objNum,
                           CString* objName, int* done, int resultMode);
// Several objects taken from one search document's result into the arrays (their numbers, names, and
// the names of those without a second text); spare is not written.
ULM_EXPORT int MultiParamSearch(CString iniFile, CString iniSection, CString docLists, BYTE* objKind,
                                CArray<long, long>* nums, CArray<CString, CString>* names,
                                CArray<CString, CString>* texts, int* spare, int resultMode);
// A given document's query run after its parameter dialog: 1 with the open result set in *result,
// which then belongs to the caller (to close and delete); 0 when nothing was found or it was cancelled.
ULM_EXPORT int OrderSearchData(CString iniFile, CString iniSection, CString title, int docCode, CString query,
                               CRECQDATA** result);

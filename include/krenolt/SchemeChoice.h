// Choosing what the scheme editor opens from the map: an object kind out of the allowed ones, then
// the scheme types and the objects of that kind among the marked objects.
#pragma once

#include "core/CArray.h"
#include "core/CList.h"
#include "ui/Controls.h"
#include "ui/CDialog.h"

class CScrObj;

// One object kind out of the allowed ones, by the names of classifier 57.
class CSelVidobjDlg : public CDialog {
 public:
  explicit CSelVidobjDlg(CWnd* parent = nullptr);
  const BYTE* m_pAllowed = nullptr;  // one flag per kind, 1: the kind may be chosen
  BYTE m_nChosen = 0;
  int m_nKinds = 0;
  CButton m_btnOk;
  CListBox m_listKinds;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}  // Enter chooses nothing: a kind is taken by its button or a double click
  afx_msg void OnSelChangeKinds();
  afx_msg void OnTakeKind();
  DECLARE_MESSAGE_MAP()
};

// The scheme types and the objects of a kind (3 nodes, 0 branches, 35 consumers) among a list of
// marked objects. After OK an entry not chosen holds 0; a consumer is numbered node x 1000 + its
// order at the node.
class CTTrosk : public CDialog {
 public:
  CTTrosk(CWnd* parent, int kind, CTypedPtrList<CObList, CScrObj*>* objects);
  int m_nVidobj;
  int m_nObjects = 0;
  int m_nSchemeTypes = 0;
  CArray<BYTE, BYTE> m_aSchemeTypes;
  CArray<long, long> m_aObjects;
  CStringList m_strlSchemeNames{10};
  CStringList m_strlObjectNames{10};
  // 0 objects found, 1 no scheme type, 2 no object, -1 a table could not be read.
  int m_nCollectResult = 0;
  // Reads the scheme types and the objects' names (done when the dialog starts).
  int Collect();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelectAllObjects();
  afx_msg void OnSelectAllTypes();
  afx_msg void OnSelChangeObjects();
  afx_msg void OnSelChangeTypes();
  void CheckOk();
  void FillSchemeTypes();
  CTypedPtrList<CObList, CScrObj*>* m_pList;
  CListBox m_listTypes, m_listObjects;
  DECLARE_MESSAGE_MAP()
};

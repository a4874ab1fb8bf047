// The form-level list of a multi-level passport form: its levels (FORMLINE) and the forms of the
// chosen level (formtit), on the form engine's own recordsets, with the object's title line.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"
#include "oradsy/DialogWait.h"
#include "oradsy/Recordsets.h"
#include "semvolt/DatabNet.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

class ULM_EXPORT CDialFormLine : public CDialog {
 public:
  enum { IDD = 4330, kMaxLevels = 20, kMaxKeys = 10 };
  explicit CDialFormLine(CWnd* pParent = nullptr);
  ~CDialFormLine() override;

  // Number of FORMCOL columns of a form on the city base; 0 when the count cannot be read.
  int CountFormCol(int codForm);
  // The object's title line for the level's table.
  void FormTitle(CString table, CString* title);
  // Whether a form of the input type and algorithm is left out of the list for this object.
  bool IsFormHidden(BYTE typInp, BYTE numAlg) const;
  // Whether the level of that table takes part for this object.
  bool IsLevelUsed(const CString& table) const;

  // Inputs (and outputs where said).
  CRecFormLine* m_pRecFormLine = nullptr;
  CRecFormTit* m_pRecFormTit = nullptr;
  CDatabNet* m_pDbCity = nullptr;
  BYTE m_nCodProgram = 0;
  BYTE m_nLevel = 1;
  int m_nLevelSel = 0;
  int m_nFormSel = 0;
  BYTE m_nAction = 0;
  int m_nSingleForm = 0;
  int m_nCodDoc = 0;
  BYTE m_nTypInp = 0;
  int m_nKeyCount = 0;
  CString m_sKeyVal[kMaxKeys];
  CString m_sName, m_sCaption, m_sTabl;
  int m_nLevelTablCount = 0;
  CString m_sLevelTabl[kMaxKeys];
  int m_nTrailCount = 0;
  CString m_sTrailField[kMaxKeys], m_sTrailVal[kMaxKeys], m_sTrailName[kMaxKeys];
  CString m_sConsCode;
  BYTE m_bFirstEntry = 0;
  int m_bShown = 0;
  BYTE m_nTypReg = 0, m_nCodPriv = 0, m_nCodHLay = 0, m_nCodULay = 0, m_nCodSysTh = 0, m_bIsGf = 0;
  BYTE m_nCodOw = 0, m_nProtect = 0, m_bConsShort = 0, m_nTypeWattake = 0, m_bNeedComp = 0, m_bOrdCert = 0;
  int m_bWholeBranch = 0;
  BYTE m_nSystem = 1;
  int m_nLineCount = 0;
  int m_nConsMode = 0;

  // Outputs.
  int m_nCodForm = 0;
  BYTE m_nSubLevel = 0;
  CString m_sForm;
  BYTE m_nSingleSubLevel = 0;
  BOOL m_nCount = FALSE, m_bMayDelete = FALSE, m_bMayAdd = FALSE, m_bFictLevel = FALSE;
  BYTE m_nNumAlg = 0;
  int m_nTableId = 0;
  BYTE m_bExit = 0, m_bCancelled = 0;
  BYTE m_bOneCol = 0;

  // The levels read (one slot per FORMLINE row; a slot that does not take part is marked unused).
  int m_nLevelCount = 0, m_nLevelShown = 0;
  bool m_abUsed[kMaxLevels] = {};
  BYTE m_abLevel[kMaxLevels] = {}, m_abNumAlg[kMaxLevels] = {};
  int m_anCodDoc[kMaxLevels] = {}, m_anTableId[kMaxLevels] = {};
  BOOL m_abCount[kMaxLevels] = {}, m_abMayDelete[kMaxLevels] = {}, m_abMayAdd[kMaxLevels] = {},
       m_abFict[kMaxLevels] = {};
  CString m_asLevelName[kMaxLevels];

  CListBox m_listLevels, m_listForms;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnSelChangeForms();
  void OnDblClkForms();
  void OnSelChangeLevels();
  void OnDblClkLevels();
  void OnButOpen();
  void OnButDelete();
  void OnButList();
  void OnButExit();
  DECLARE_MESSAGE_MAP()

 private:
  bool LoadLevels();
  bool SelectLevel(int* count);
  void SetLevelData();
  void FillFormList();
  void SelectForm();
  void Enable(int id, bool on, UINT caption = 0);
  bool IsListLevel() const { return m_nCodDoc != 0; }
  bool Fail();
  void LevelWithoutForms();
  oradsy::DialogWait m_wait;  // the wait cursor the list itself began
};

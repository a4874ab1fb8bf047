// Addresses of network objects: the address and area dialog (a street, with two-level addressing
// a district, and a free text; each distinct address one row of `area`, its users rows of
// `useadr`), the address state the passport form runs it through, the object address that finds
// and deletes an object's address, and the exported entries the map program calls.
#pragma once

#include <vector>

#include "core/CArray.h"
#include "core/CObject.h"
#include "core/CString.h"
#include "semvolt/DatabNet.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

// The address kind of an object by its table's name (compared in capitals): 1 AREALINE,
// 2 CONSUMER, 3 WELL, 5 "ГРП", 6 SOURCE, 7 PSTATION, 8 HYDRANT, 10 any other.
ULM_EXPORT BYTE AddressKindOfTable(CString table);

// The address dialog (template 4341). Modes: 1 input, 2 delete (silent), 3 edit, 4 read (silent).
// Without the form link the write action stores the rows at once, every change of one write in
// one transaction on the address base; with it the rows are only recorded for the address state.
class ULM_EXPORT CDialArea : public CDialog {
 public:
  enum { IDD = 4341 };
  explicit CDialArea(CWnd* pParent = nullptr);
  ~CDialArea() override;

  // Removal of the object's use row (its count lowered when others of its kind remain) and of the
  // area rows of the area number; 1 done, 0 failed.
  int DelUseadr();
  int DelArea();
  // The write action of button 4002 and Enter.
  void WrAddress();

  // Inputs.
  CDatabNet* m_pDbAdr = nullptr;
  CDatabNet* m_pDbType = nullptr;
  // The base the address log is named after where m_pDbAdr is another base's connection that
  // reaches the address tables (joined into its transaction); null: m_pDbAdr.
  CDatabNet* m_pDbLog = nullptr;
  BYTE m_nMode = 1;
  BYTE m_nBase = 0;
  BYTE m_nKind = 0;
  long m_nArea = 0;  // in: the object's NUMAREA (0 none); out: the chosen or new number
  int m_bFormLink = 0;
  CString m_sCaption;
  BYTE m_aFlagsIn[4] = {};   // First allowed, Back allowed, next label, last label
  BYTE m_aFlagsOut[4] = {};  // First pressed, Back pressed, accepted, cancelled
  CStringArray* m_pFormNames = nullptr;
  CStringArray* m_pFormValues = nullptr;  // value 0: the area number as text
  CStringArray* m_pResNames = nullptr;
  CStringArray* m_pResValues = nullptr;
  CStringArray* m_pAddrArray = nullptr;  // street, address, district, area, base, kind

  // Settings and state.
  BYTE m_nLevAdr = 1;
  BYTE m_nModeAdrBld = 1;
  BYTE m_nTypDistrict = 0, m_nTypStreet = 0;
  long m_nAreaOpen = 0;
  long m_nStreet = 0, m_nDistrict = 0;
  long m_nNextArea = 0;
  int m_nFreeAdr = 1, m_nNoAdr = 0, m_nAddrMes = 0;
  CString m_sLog, m_sSeparator;
  BYTE m_nRemain = 0;
  CString m_sArea, m_sDistrict, m_sStreet, m_sAddress, m_sFull;
  int m_bNewAddress = 0;
  int m_bOthersRemain = 0;
  int m_nResult = 0;
  BYTE m_bAddArea = 0, m_bAddUse = 0, m_bRaiseUse = 0;
  BYTE m_bRowsToWrite = 0;
  // Form link, edit mode: the object's address at opening is to be removed by the passport write,
  // with the new address's rows (removed at once, it went even when the object was not written).
  BYTE m_bDelOld = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
  void OnChangeAdr();
  void OnSelDistrict();
  void OnSelStreet();
  void OnKillFocusStreet();
  void OnSelAdrList();
  void OnButWrite();
  void OnButFirst();
  void OnButBack();
  DECLARE_MESSAGE_MAP()

 private:
  bool Prepare();  // the opening's work; false closes as cancelled
  void ReadTypNam();
  CString NameOfNum(BYTE type, long number);
  void ReadStreet();
  void ReadDistrict();
  void FillAdrList();
  void FillNames(CComboBox& combo, BYTE type, long selected);
  void ShowFull();
  bool HasNumAdr();
  int AddArea();
  int AddUseadr();
  int EdUseadr();
  void Log(const CString& text, bool box);

  CComboBox m_cbStreet, m_cbDistrict, m_cbAdrList;
  CEdit m_edAdr;
  bool m_bPrepared = false;
};

// The address level of a passport form: runs the address dialog with the form's context and
// writes the recorded rows later, inside the passport write's transaction on the address base.
class ULM_EXPORT CAreaStat : public CObject {
  DECLARE_DYNAMIC(CAreaStat)

 public:
  CAreaStat();
  ~CAreaStat() override;
  // True when the dialog closed with OK (written, or First or Back pressed).
  bool AreaStatForm();
  // The recorded rows written; the object's area number, 0 on failure.
  long WrAddresAfter();
  long WrUniBeforeArea();

  CDatabNet* m_pDBNames = nullptr;  // the address base
  CDatabNet* m_pDBType = nullptr;
  CDatabNet* m_pDBThird = nullptr;  // must be set for the dialog to run
  BYTE m_bFirst = 0, m_bBack = 0, m_bNextLabel = 0, m_bLast = 0, m_bCancel = 0;
  BYTE m_nFormMode = 0;
  CStringArray* m_pFormNames = nullptr;
  CStringArray* m_pFormValues = nullptr;
  CStringArray* m_pResNames = nullptr;
  CStringArray* m_pResValues = nullptr;
  CString m_sCaption;
  BYTE m_nKind = 0;
  BYTE m_bRowsToWrite = 0;
  BYTE m_bSpare = 0;
  BYTE m_bAddArea = 0, m_bAddUse = 0, m_bRaiseUse = 0;
  // The address the object had, to be removed by WrUniBeforeArea before the new rows are written.
  BYTE m_bDelOld = 0;
  long m_nAreaOld = 0;
  CStringArray* m_pAddrArray = nullptr;

  // A test may put its own writer in place of the rows' write.
  static long (*s_pWrAddresAfter)(CAreaStat& state);
};

// The address of one object: its area number found from its key columns, and its removal through
// the dialog's delete mode.
class ULM_EXPORT CAdrObj {
 public:
  CAdrObj(CDatabNet* base, long area);
  CAdrObj(CDatabNet* firstBase, CDatabNet* secondBase, CString table, int keyCount, CString* keyFields,
          CString* keyValues, BYTE* kinds);
  virtual ~CAdrObj() = default;
  // True when no area line of the town base carries the area number.
  bool NotRecAREALINE();
  // True when removed or nothing to remove; false when the removal failed or the object's address
  // could not be read (area number -1).
  bool DelAddress();
  // The base the address lies in: the town base for a town line, the town-names base otherwise.
  CDatabNet* AddressBase() const;

  CDatabNet* m_pDBNames = nullptr;  // the other base (town-names)
  CDatabNet* m_pDBNet = nullptr;    // the object's base
  CDatabNet* m_pDBTown = nullptr;
  // The connection DelAddress removes the address on when the address base's tables are joined
  // into another base's open transaction (the removal is then part of it); null: the address
  // base's own connection, in a transaction of its own.
  CDatabNet* m_pDBJoined = nullptr;
  long m_nNumArea = 0;  // 0: no address; -1: not known (DelAddress refuses)
  long m_aAreas[20] = {};
  CString m_sTabl;
  int m_nBase = 0;
  BYTE m_nRemain = 0;
  BYTE m_nAreas = 0;

  // A test may put its own removal in place of the dialog's.
  static bool (*s_pDelAddress)(CAdrObj& address);
};

extern "C" {
// The address dialog over the current town's bases (town-names and main): 1 when it ended with OK,
// then the area number, the district, street and address texts and whether the address existed.
ULM_EXPORT int WorkArea(BYTE mode, BYTE base, BYTE kind, long area, long* areaOut, CString* district,
                        CString* street, CString* address, int* existing);
// The same over the caller's bases.
ULM_EXPORT int AreaObj(CDatabNet* adrBase, CDatabNet* spare, CDatabNet* typeBase, BYTE mode, BYTE kind,
                       long area, long* areaOut, CString* district, CString* street, CString* address,
                       int* existing);
// The address of an object of a table removed in the current town (the map program's deletions):
// base is the town number for area lines.
ULM_EXPORT bool DelObjectAddress(long area, int base, CString table);
}

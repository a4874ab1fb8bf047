// Measuring instruments of a node: which instrument type measures each parameter (classifier 50),
// per person and object kind, with the names of its input and output forms; the page that edits them.
#pragma once

#include <map>

#include "semvolt/DatabNet.h"
#include "ui/CPropertySheet.h"

// Carries the choice of instruments between the database and a property page. INSTMEAS is the
// plain row: person, object kind, node and parameter type say what it applies to, and each has
// flag tells whether the value beside it is present, since 0 or an empty string cannot. CRInstm
// inherits the row, so a record can be used or copied as an INSTMEAS, while the page keeps its
// edits as separate INSTMEAS rows.
struct ULM_EXPORT INSTMEAS {
  int PERSON = 0;
  unsigned char TOBJECT = 0;
  long NUMNODE = 0;
  int TYPPAR = 0;
  bool hasTYPMEAS = false;
  int TYPMEAS = 0;
  bool hasFORMOUT = false;
  CString FORMOUT;
  bool hasFORMINP = false;
  CString FORMINP;
};

class ULM_EXPORT CRInstm : public INSTMEAS, public CRecordNet {
 public:
  explicit CRInstm(CDatabNet* db);
  ~CRInstm() override = default;
  void DoFieldExchange(CFieldExchange* pFX) override;
  static const char* const m_FormOutName;
  static const char* const m_FormInpName;
  bool m_bFormOut = false, m_bFormInp = false;
  // Separate from the inherited TOBJECT: assigning one leaves the other unchanged.
  BYTE m_TOBJECT = 0;
};

class ULM_EXPORT CTypmeas : public CRecordNet {
 public:
  explicit CTypmeas(CDatabNet* db = nullptr);
  ~CTypmeas() override = default;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_TYPPAR = 0, m_TYPMEAS = 0;
  CString m_SIGNMEAS;
  float m_CTRCAN = 0, m_FMEMBER = 0;
  CString m_PICTMEAS, m_NAMPAR;
};

class ULM_EXPORT CPageInstmeas : public CPropertyPage {
 public:
  CPageInstmeas();
  ~CPageInstmeas() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnApply() override;

  void DeleteWrTYPMEAS();
  void FillInstm(int typpar, int typmeas);
  void OnSelchangeTyptp();
  void OnSelchangeInstmeas();
  void OnClickedInpOutApply();
  void OnSelchangeTyptpG() {}
  void OnSelchangeInstmeasG() {}

  CDatabNet* m_pDbInstm = nullptr;
  CDatabNet* m_pDbTypes = nullptr;
  int m_nPerson = 0;
  int m_nTobject = 0;
  long m_nNumnode = 0;
  bool m_bSecondGroup = false;

 protected:
  bool InitDialog();
  bool Write();
  INSTMEAS& Edited(int typpar);
  int SelectedTyppar();
  CString NodeFilter() const;
  // The map holds plain pointers, so erasing or clearing entries does not free the rows. Looking
  // up an absent key with operator[] inserts a null pointer; use find to test for one.
  std::map<int, INSTMEAS*> m_edits;
  bool m_bFormOut = false, m_bFormInp = false;
  DECLARE_MESSAGE_MAP()
};

ULM_EXPORT int UstInstmeasPage(int person, int tobject, long numnode, CDatabNet* dbTypes, CDatabNet* dbInstm);

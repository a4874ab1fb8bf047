// The consumer editor's recordsets that carry logic of their own: the consumers joined with the
// calculation tables by calculation variant and join kind, with the columns the consumer table
// has; the nodes at the ends of consumers' branches; the houses that have consumers.
#pragma once

#include <vector>

#include "core/CString.h"
#include "semvolt/RecordNetNullZero.h"

// Calculation variants: no calculation tables, the first (lnode) or the second (lnodec).
enum { kEbNoCalc = 1, kEbFirstCalc = 2, kEbSecondCalc = 3 };

// The consumers being edited, joined for a grouping (join kind 1 branch leaving the consumer's
// node, 2 branch entering it, 3 graphic space, 4 and 5 the site of the leaving or entering branch,
// 0 none) in the calculation tables of the variant.
class ULM_EXPORT CEConsJoin : public CRecordNetNullZero {
 public:
  // The optional columns and column groups, one flag each, in member order.
  enum Flag {
    fNREGADM,
    fNREGSERV,
    fCODFUNC,
    fCODYEARIN,
    fEXREG,
    fCLOADLIN,
    fCOEFEL,
    fCODCONS,
    fNAMCONS,
    fNUMAREA,
    fNUMINHAB,
    fYEARBUILD,
    fVOLBUILD,
    fHeatState,
    fHwState,
    fVentState,
    fCondState,
    fTechState,
    fHeatMode,
    fHwMode,
    fVentMode,
    fCondMode,
    fTechMode,
    fQHMAX,
    fQHFACT,
    fQHWMAX,
    fQHWFACT,
    fQHVMAX,
    fQHVFACT,
    fQHCMAX,
    fQHCFACT,
    fQHTMAX,
    fQHTFACT,
    fNUMBUILD,
    fCODHPOST,
    fHBUILD,
    fCODSCHEM,
    fCODSCHHWOP,
    fLOADCIRC,
    fCODSPF,
    fGREAL,
    fKOEFCIRC,
    fLOADMIN,
    fLOADMAX,
    fHKNOW,
    fWHATK,
    fLOAD,
    fQWINTER,
    fQSUMMER,
    fLOADMWO,
    fLOADMSA,
    fLOADMSU,
    fLOADMNR,
    fCODHGWO,
    fCODHGSA,
    fCODHGSU,
    fCODHGNR,
    fRES,
    fLSTATE,
    fLOADMINEL,
    fLOADMAXEL,
    fLOADPERMIT,
    fLOADEL,
    fVOLTNOM,
    fELSTATE,
    kFlagCount
  };

  explicit CEConsJoin(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  // The table expression of a calculation variant and join kind.
  static CString JoinSQL(int variant, int join);
  // Sets the flags from the columns of a probe of the consumer table and the field count from them.
  void SetFlagsFrom(CRecordNet& consumerProbe);
  // The number of columns the flags bind.
  int CountBound() const;
  // Whether a column of the select list is bound, and its value as text (empty when not bound or
  // null).
  bool IsBound(const char* column) const;
  CString Value(const char* column) const;

  // The filter: prefix (a component's clause, or empty) and then the selection condition less its
  // leading " AND "; the condition's values go with it.
  void FilterBy(const CString& prefix);

  int m_nVariant = kEbNoCalc;
  int m_nJoin = 0;
  // The selection condition (" AND ..."), its values bound to its "?" marks in order.
  CString m_strCond;
  std::vector<CString> m_condValues;
  BYTE m_flags[kFlagCount] = {};
  // The values bound to the "?" marks of the filter when the recordset is opened.
  std::vector<CString> m_filterValues;

 private:
  struct Column;
  static const std::vector<Column>& Columns();
  bool Binds(const Column& c) const;
  struct Slot {
    long l = 0;
    int i = 0;
    BYTE b = 0;
    float f = 0;
    BOOL bo = FALSE;
    CString s;
  };
  std::vector<Slot> m_values;
};

// Nodes: plain (join kind other than 1 and 2), or at the far end of the branches leaving a
// consumer node (1), or at the near end of the branches entering one (2).
class ULM_EXPORT CENodeJoin : public CRecordNetNullZero {
 public:
  explicit CENodeJoin(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  static CString JoinSQL(int variant, int join);

  int m_nVariant = kEbNoCalc;
  int m_nJoin = 2;
  long m_NUMNODE = 0;
  CString m_NAMENODE;
  BYTE m_TYPENODE = 0, m_INDNODE = 0;
  int m_SQX = 0, m_SQY = 0;
  float m_GEOHNODE = 0;
};

// The houses (addresses) that have consumers, one row per consumer.
class ULM_EXPORT CEAreaCons : public CRecordNetNullZero {
 public:
  explicit CEAreaCons(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  static CString JoinSQL(int variant);

  int m_nVariant = kEbNoCalc;
  long m_NUMAREA = 0;
  int m_STREET = 0;
  CString m_ADDRESS;
};

// ---- The editor's small recordsets: one table each, opened by their owners with a filter and a
// sort on the table given at construction (or their default SQL where that is empty).

// Administrative districts (town-names base).
class ULM_EXPORT CEAdm : public CRecordNetNullZero {
 public:
  explicit CEAdm(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_NREGADM = 0;
  CString m_NAMADM;
};

// Branches: built only to ask which columns the table has; never opened.
class ULM_EXPORT CEBranch : public CRecordNetNullZero {
 public:
  explicit CEBranch(CDatabNet* db);
  CString GetDefaultSQL() override { return "[branch]"; }
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NBRANCH = 0, m_NUMNODE = 0, m_ANUMNODE = 0;
  BYTE m_NPARAL = 0;
  int m_NUMMAIN = 0;
  BYTE m_LOGM = 0;
  int m_iNUMMAIN = -1, m_iLOGM = -1;
};

// Nominal voltages (electric networks).
class ULM_EXPORT CECnvolt : public CRecordNetNullZero {
 public:
  explicit CECnvolt(CDatabNet* db);
  CString GetDefaultSQL() override { return "[cnvolt]"; }
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_codv = 0;
  CString m_namev;
  float m_volt = 0;
};

// Texts of the technical classifiers (city base), filtered by class.
class ULM_EXPORT CECodtech : public CRecordNetNullZero {
 public:
  explicit CECodtech(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Chooses one class, its values in code order.
  void OfClass(long codclas);
  int m_CODCLAS = 0;
  BYTE m_CODSCLAS = 0;
  CString m_NAME;
};

// One classifier of the global names loaded into two parallel arrays.
class ULM_EXPORT CEMetaGlobNam : public CRecordNetNullZero {
 public:
  CEMetaGlobNam(CDatabNet* db, CString table);
  CString GetDefaultSQL() override { return "[MetaGlobNam]"; }
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Loads the values of one class id (digits only): 1 when at least one was read, else -1 with
  // both arrays empty.
  int Load(const CString& classId);

  std::vector<BYTE> m_codes;
  std::vector<CString> m_names;
  int m_ClassID = 0;
  BYTE m_ClassValueID = 0;
  CString m_ClassValue;
};

// The calculation parameters of the regime, each column bound only where the table has it.
class ULM_EXPORT CECompar : public CRecordNetNullZero {
 public:
  explicit CECompar(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_HREGIME = 0, m_REGIME = 0, m_EREGIME = 0, m_GREGIME = 0, m_TYPDAT = 0, m_HCALC = 0;
  float m_CLOADCIRC = 0;
  int m_iHREGIME, m_iTYPDAT, m_iREGIME, m_iHCALC, m_iEREGIME, m_iGREGIME, m_iCLOADCIRC;
};

// Consumers of a feeder, opened by the owner on its own SELECT.
class ULM_EXPORT CEConsFeed : public CRecordNetNullZero {
 public:
  explicit CEConsFeed(CDatabNet* db);
  CString GetDefaultSQL() override { return "[ConsFeed]"; }
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString m_CODCONS, m_NAMCONS;
  int m_numf = 0, m_numsf = 0;
  float m_loadel = 0;
};

// Consumers: built only to ask which columns the table has; never opened.
class ULM_EXPORT CEConsumer : public CRecordNetNullZero {
 public:
  explicit CEConsumer(CDatabNet* db);
  void DoFieldExchange(CFieldExchange*) override {}
};

// The person's graphic spaces (graphics base).
class ULM_EXPORT CEDesspace : public CRecordNetNullZero {
 public:
  explicit CEDesspace(CDatabNet* db);
  CString GetDefaultSQL() override { return "[desspace]"; }
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_PERSON = 0, m_NUMSPACE = 0;
  CString m_NAMESPACE;
  BYTE m_TYPSPACE = 0;
  int m_NUMPOINT = 0;
};

// Feeders (electric networks, where the table exists).
class ULM_EXPORT CEFeeder : public CRecordNetNullZero {
 public:
  explicit CEFeeder(CDatabNet* db);
  CString GetDefaultSQL() override { return "[feeder]"; }
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_numf = 0;
  CString m_namf;
};

// Functions (purposes) of buildings (city base).
class ULM_EXPORT CEFunccons : public CRecordNetNullZero {
 public:
  explicit CEFunccons(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_CODFUNC = 0;
  CString m_NAMFUNC;
  float m_THOUSE = 0;
};

// Calculation components of the first calculation (glcomp) or, as CEGlcompc, of the second.
class ULM_EXPORT CEGlcomp : public CRecordNetNullZero {
 public:
  explicit CEGlcomp(CDatabNet* db, CString table = "glcomp");
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_GLCOMP = 0;
  BYTE m_CALC = 0;
  CString m_NAMECOMP;
};

class ULM_EXPORT CEGlcompc : public CEGlcomp {
 public:
  explicit CEGlcompc(CDatabNet* db) : CEGlcomp(db, "glcompc") {}
};

// Hourly load coefficients.
class ULM_EXPORT CEHg : public CRecordNetNullZero {
 public:
  explicit CEHg(CDatabNet* db);
  CString GetDefaultSQL() override { return "[HG]"; }
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_CODHG = 0, m_HOURG = 0;
  float m_COEFHG = 0;
};

// Kinds of hourly graph (where the table exists).
class ULM_EXPORT CEHgsort : public CRecordNetNullZero {
 public:
  explicit CEHgsort(CDatabNet* db);
  CString GetDefaultSQL() override { return "[hgsort]"; }
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_CODHG = 0;
  CString m_NAMHG;
};

// Street and district names with their kind of address.
class ULM_EXPORT CEListname : public CRecordNetNullZero {
 public:
  explicit CEListname(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // The address kind its users filter on (1 streets, 3 main lines).
  int m_nKind = 1;
  int m_NUMNAME = 0;
  CString m_NAME;
  BYTE m_TYPNAM = 0;
};

// The address texts of a house, opened on the SQL text its users set; the district only at
// address level 2.
class ULM_EXPORT CENameAdr : public CRecordNetNullZero {
 public:
  CENameAdr(CDatabNet* db, CString table, int addressLevel = 1);
  CString GetDefaultSQL() override { return "[NameAdrD]"; }
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMAREA = 0;
  CString m_distr, m_street, m_ADDRESS;
  CString m_strSQL;
};

// Service (operation) districts (city base).
class ULM_EXPORT CEService : public CRecordNetNullZero {
 public:
  explicit CEService(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_NREGSERV = 0;
  CString m_NAMSERV;
};

// Sites: built only to ask which columns the table has; never opened.
class ULM_EXPORT CESite : public CRecordNetNullZero {
 public:
  CESite(CDatabNet* db, CString table);
  CString GetDefaultSQL() override { return "[site]"; }
  void DoFieldExchange(CFieldExchange*) override {}
};

// Objects of the person's graphic spaces (graphics base).
class ULM_EXPORT CESpacelist : public CRecordNetNullZero {
 public:
  explicit CESpacelist(CDatabNet* db);
  CString GetDefaultSQL() override { return "[spacelist]"; }
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_PERSON = 0;
  BYTE m_VIDOBJ = 0;
  long m_NUM = 0;
  int m_NUMSPACE = 0;
};

// Specific flows of one code with its name; the nominal temperatures where the table has them.
class ULM_EXPORT CESpecflow : public CRecordNetNullZero {
 public:
  explicit CESpecflow(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODSPF = 0;
  float m_OTOPZ = 0, m_OTOPN = 0, m_OTOPP = 0, m_GV_O = 0, m_GV_PAR = 0, m_GV_POS = 0, m_GV_SM = 0,
        m_GV_C = 0, m_VENT = 0, m_TECHZ = 0, m_TECHO = 0, m_COND = 0, m_TTOHNOM = 0, m_TFROMHNOM = 0,
        m_TDIRANOM = 0;
  CString m_NAMESPF;
  int m_iTTOHNOM, m_iTFROMHNOM, m_iTDIRANOM;
};

// Opens a recordset read-only with the filter and sort its owner set and calls each(rs) for every
// row; false when it could not be opened.
template <class R, class F>
bool EbrasolEachRow(R& rs, F each) {
  if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) != 1) return false;
  for (; !rs.IsEOF(); rs.MoveNext()) each(rs);
  rs.Close();
  return true;
}

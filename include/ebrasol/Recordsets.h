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

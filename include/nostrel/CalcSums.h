// Sums of loads and supplies per calculation component (the leakage distribution), the loads of
// one consumer (the load cut off by a damaged branch) and the heat losses of pipe sections (the
// thermal calculation).
#pragma once

#include "semvolt/DatabNet.h"

// A read-only recordset over one grouped statement. Open(glcomp) reads the row of that component
// (glcomp > 0) or of every component; an open recordset is re-queried when the statement stays the
// same and opened anew when it changes.
class ULM_EXPORT CSumRecordset : public CRecordNet {
 public:
  // 1 success, otherwise the base's result.
  int Open(int glcomp);
  // A bound sum of the current row; an empty sum gives 0.
  double ValueOf(double& field);
  int m_nRegime;
  long m_nParam = -1;
  CString m_strSuffix;  // "c" for regime 2, whatever the system
  long m_GLCOMP = 0;

 protected:
  CSumRecordset(CDatabNet* db, int regime);
  // The statement with %1!s! for the suffix; `having` adds the condition on the one component.
  virtual CString SumStatement(bool having) const = 0;
  int OpenStatement(const CString& sql, long param);
  void ExchangeParam(CFieldExchange* pFX);
};

// Network water flow and hot-water loads of the consumer links per component.
class ULM_EXPORT CSumComcons : public CSumRecordset {
 public:
  CSumComcons(CDatabNet* db, int regime);
  void DoFieldExchange(CFieldExchange* pFX) override;
  double m_Sum_QWATERP = 0, m_Sum_QHW = 0, m_Sum_QHWI = 0;

 protected:
  CString SumStatement(bool having) const override;
};

// Make-up feed of the sources per component (their supply-line ends only).
class ULM_EXPORT CSumSource : public CSumRecordset {
 public:
  CSumSource(CDatabNet* db, int regime);
  void DoFieldExchange(CFieldExchange* pFX) override;
  double m_Sum_QPOINT = 0;

 protected:
  CString SumStatement(bool having) const override;
};

// Heat loads of the consumers per component, or one consumer's own loads (OpenCons, where
// m_GLCOMP holds the consumer's NUMNODE). LOADV, LOADC and LOADT are read where the table has them.
class ULM_EXPORT CSumCons : public CSumRecordset {
 public:
  CSumCons(CDatabNet* db, int regime);
  void DoFieldExchange(CFieldExchange* pFX) override;
  // The loads of the consumers of one node (numnode > 0) or of every consumer; 1 success.
  int OpenCons(long numnode);
  // The sum of the loads read; an empty value adds nothing.
  double GetSumLoad();
  bool m_bLOADV = false, m_bLOADC = false, m_bLOADT = false;
  double m_Sum_LOADH = 0, m_Sum_LOADHW = 0, m_Sum_LOADV = 0, m_Sum_LOADC = 0, m_Sum_LOADT = 0;

 protected:
  CString SumStatement(bool having) const override;
};

// Heat losses of the pipe sections of the calculation edges (of the regime's variant, suffix cc),
// from the archive of losses: set the filter "GLCOMP=<component> AND YEAR=<year>" before opening.
class ULM_EXPORT CRTTLoss : public CRecordNet {
 public:
  explicit CRTTLoss(CDatabNet* db, const CString& cc = CString());
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // sploss x LENGTH; 0 when either is empty.
  double GetLoss();
  // The design temperature of the section's line: TemphD on the supply line (TFB 1), else TemphI.
  float GetTemph() const;
  long m_NLEDGE = 0, m_NBRANCH = 0;
  BYTE m_TFB = 0;
  int m_YEAR = 0;
  float m_LENGTH = 0, m_TemphD = 0, m_TemphI = 0, m_TempEnvir = 0, m_sploss = 0;
  CString m_strCC;
};

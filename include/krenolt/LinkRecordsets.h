// Small recordsets of the map program over the network base: flow directions of branches from the
// calculation and the pipe sections of a branch.
#pragma once

#include "semvolt/DatabNet.h"

// One row per branch and calculation edge of a line: the branch's ends, the calculation nodes of
// the edge with their heads, the ground heights of the branch's nodes and the edge's flow. For
// sewerage: the branch's ends with the bottom heights of its connections and, when the sites have
// it, the counter-slope flag.
class ULM_EXPORT CVospDir : public CRecordNet {
 public:
  CVospDir(CDatabNet* db, int system, int regime, int flagb);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int m_nSystem, m_nRegime, m_nFlagb;
  CString m_strCC;
  bool m_bContra = false;  // the sites have CONTRA
  long m_NBRANCH = 0, m_NUMNODE = 0, m_ANUMNODE = 0;
  long m_LNUMNODE = 0, m_ALNUMNODE = 0;  // network nodes of the edge's start and end
  float m_GEOHNODE = 0, m_AGEOHNODE = 0;
  float m_HEAD = 0, m_AHEAD = 0;
  float m_FLOW = 0;
  float m_GEODH = 0, m_AGEODH = 0;  // sewerage
  BOOL m_CONTRA = FALSE;
};

// Pipe sections of one branch (-1: every row).
class ULM_EXPORT CRSite : public CRecordNet {
 public:
  CRSite(CDatabNet* db, long nbranch);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NBRANCH = 0;
  float m_LENGTH = 0;
  long m_NBRANCHParam = -1;
};

// 1 when the branch has pipe sections, 0 when none, -1 when the table cannot be opened.
ULM_EXPORT int HasSiteRecords(CDatabNet* db, long nbranch);

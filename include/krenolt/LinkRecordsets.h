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

// Numbers and up to n names ("Name1" ... "Namen") of a table or stored query: only the name columns
// the source has are bound.
class ULM_EXPORT CSelSqlX : public CRecordNet {
 public:
  CSelSqlX(CDatabNet* db, CString source, int names);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString m_strSource;  // bracketed
  int m_nNames;
  long m_Num = 0;
  CStringArray m_names;          // the bound names, by name number - 1
  CArray<BOOL, BOOL> m_hasName;  // whether the source has "Name" + i
};

// Names of the lists of objects.
class ULM_EXPORT CListname : public CRecordNet {
 public:
  explicit CListname(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMNAME = 0;
  CString m_NAME;
  BYTE m_TYPNAM = 0;
};

// Objects whose own region is another base (stored query go2regobj).
class ULM_EXPORT CRGotoRegObj : public CRecordNet {
 public:
  explicit CRGotoRegObj(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_VIDOBJ = 0;
  long m_NUM = 0;
  int m_NUMREG = 0;
};

// The external tasks offered for a person, an object kind and a technology code (an empty column
// matches every value); the three values are bound parameters.
struct ULM_EXPORT EXTTASK {
  int PERSON = 0, VIDOBJ = 0, CODTECH = 0;
  CString TASKNAME, TASKDESCR, TASKPATH, MENUTEXTQ;
};
class ULM_EXPORT CRExtTask : public EXTTASK, public CRecordNet {
 public:
  CRExtTask(CDatabNet* db, int person, int vidobj, int codtech);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_PERSONParam, m_VIDOBJParam, m_CODTECHParam;
};

// Break marks: variants 0 and 1 read the stored queries ShowBreak and ShowEquipBr (objects with a
// distance along them and a mark's colours and figure); 2 and 3 the breaks of branches with their
// distance (and, for 2, the branch's length).
class ULM_EXPORT CRShowBreak : public CRecordNet {
 public:
  CRShowBreak(CDatabNet* db, int variant);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // The distance of the row (DISTBR when the query has it, else RASTBR); false when it is null.
  bool GetDistance(double* out);
  int m_nVariant;
  bool m_bDistBr = false, m_bCoef = false;
  int m_VIDOBJ = 0;
  long m_NUM = 0;
  double m_DIST = 0;
  long m_BCOLOR = 0, m_ICOLOR = 0;
  int m_NUMFIG = 0;
  double m_COEFX = 0, m_COEFY = 0;
  long m_IDDAMAGE = 0, m_NBRANCH = 0;
  double m_LENGTH = 0;
};

// Screen-object queries: the bulk read of every object of a set of map squares with its outline,
// single objects and selections, label scripts and areas of lines, the state query that colours
// edges by the state of their equipment, and the lookups of an object's row, labels and centre.
#pragma once

#include <vector>

#include "core/CArray.h"
#include "semvolt/DatabNet.h"

struct ULM_EXPORT SCR {
  BYTE VIDOBJ = 0;
  BYTE TYPE = 0;
  BYTE DLEVEL = 0;
  long NUM = 0;
  CString NAME;
  int NUMPOINT = 0;
  float XCENTER = 0, YCENTER = 0;
};

// The table suffix of a base group: "c" for the town (2), none otherwise.
ULM_EXPORT CString ScrSuffix(int group);
// Completes "%1!s!" in a text with the suffix.
ULM_EXPORT CString WithSuffix(const char* text, const CString& suffix);

class ULM_EXPORT CSelNameNode : public CRecordNet {
 public:
  CSelNameNode(CDatabNet* db, int group, int mode);
  void Init(CDatabNet* db, int group, int mode);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void Move(long nRows, WORD wFetchType = SQL_FETCH_RELATIVE) override;

  BYTE m_VIDOBJ = 0, m_TYPE = 0, m_DLEVEL = 0;
  long m_NUM = 0;
  CString m_NAME;
  int m_NUMPOINT = 0;
  float m_XCENTER = 0, m_YCENTER = 0;
  int m_nGroup = 0, m_nMode = 0;
  CString m_strSQL, m_strSuffix;
  BYTE m_bHasXY = 0;
  CString m_XY;
  BYTE m_bHasXYB = 0;
  CByteArray m_XYB;
};

class ULM_EXPORT CQueryScr : public CRecordNet {
 public:
  CQueryScr(CDatabNet* db, int group);
  ~CQueryScr() override = default;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void DoBulkFieldExchange(CFieldExchange* pFX) override;
  void Move(long nRows, WORD wFetchType = SQL_FETCH_RELATIVE) override;
  BOOL Open(UINT nOpenType = AFX_DB_USE_DEFAULT_TYPE, LPCTSTR lpszSQL = nullptr, DWORD dwOptions = none) override;
  BOOL Requery() override;
  CString GetSELECT();
  bool HasPointTable() const { return !m_bHasXY && !m_bHasXYB; }

  CString m_strSuffix;
  int m_nGroup = 0;
  BYTE m_bHasXY = 0, m_bHasXYB = 0;
  BYTE m_bTopPercent = 1;
  int m_nTop = 0;
  BYTE m_bGroupBySq = 0;
  CString m_strSelectList;
  int m_nNameWidth = 1000, m_nXYWidth = 125000, m_nXYBWidth = 40000;
  int m_nCurRow = 0, m_nFetched = 1;

  BYTE m_VIDOBJ = 0;
  long m_NUM = 0;
  int m_NUMPOINT = 0, m_NPOINT = 0;
  float m_X = 0, m_Y = 0;
  BYTE m_DLEVEL = 0, m_TYPE = 0;
  CString m_NAME, m_XY;
  CByteArray m_XYB;

  // Bulk arrays (allocated by the framework).
  BYTE* m_pVIDOBJ = nullptr;
  long* m_pNUM = nullptr;
  BYTE* m_pDLEVEL = nullptr;
  BYTE* m_pTYPE = nullptr;
  char* m_pNAME = nullptr;
  int* m_pNUMPOINT = nullptr;
  char* m_pXY = nullptr;
  BYTE* m_pXYB = nullptr;
  int* m_pNPOINT = nullptr;
  float *m_pX = nullptr, *m_pY = nullptr;
  long *m_lVIDOBJ = nullptr, *m_lNUM = nullptr, *m_lDLEVEL = nullptr, *m_lTYPE = nullptr, *m_lNAME = nullptr,
       *m_lNUMPOINT = nullptr, *m_lXY = nullptr, *m_lXYB = nullptr, *m_lNPOINT = nullptr, *m_lX = nullptr,
       *m_lY = nullptr;
};

class ULM_EXPORT CGrafname : public CRecordNet {
 public:
  CGrafname(CDatabNet* db, int group);
  CString GetName(int group);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString m_strName;
  int m_NCOPY = 0;
  BYTE m_NFIRST = 0, m_NLAST = 0;
  long m_NUM = 0;
  int m_NUMADD = 0;
  long m_NUMSCRIPT = 0;
  BYTE m_TYPNAM = 0, m_VIDOBJ = 0;
};

class ULM_EXPORT CAreaLine : public CRecordNet {
 public:
  explicit CAreaLine(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMLINE = 0, m_NUMAREA = 0;
};

class ULM_EXPORT CSelState : public CRecordNet {
 public:
  CSelState(bool edgeStates, CDatabNet* db, int typsys, int regime);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void Move(long nRows, WORD wFetchType = SQL_FETCH_RELATIVE) override;
  CString GetWHATEQFilter();

  BYTE m_bEdgeStates = 0;
  int m_nTypsys = 0, m_nRegime = 0;
  CString m_strSuffix;
  long m_NEDGE = 0, m_NUMNODE = 0;
  BYTE m_STATE = 0;
  int m_WHATEQ = 0;
  long m_COLOR = 0;
  int m_SQX = 0, m_SQY = 0;
  BYTE m_INVALV = 0, m_TYPESCR = 0, m_TYPENODE = 0;
  float m_SIZNODE = 0;
  BYTE m_FCODEDGE = 0;
};

ULM_EXPORT CString GetSQFilter(RECT* squares, bool textSquares, bool aggregated);
ULM_EXPORT bool GetObjInScr(int base, BYTE VIDOBJ, long NUM, SCR& out);
ULM_EXPORT bool IsObjInScr(int base, BYTE VIDOBJ, long NUM);
ULM_EXPORT bool IsNodeScr(long NUM);
ULM_EXPORT bool IsBranchScr(long NUM);
ULM_EXPORT int GetTextsByParent(BYTE parentKind, long parentNum, BYTE dlevel, SCR* out, bool name);
// Every label of a parent (no limit on their number); -1 when a table cannot be read.
ULM_EXPORT int GetTextsByParent(BYTE parentKind, long parentNum, BYTE dlevel, std::vector<SCR>& out, bool name);
ULM_EXPORT bool GetNameByParent(BYTE parentKind, long parentNum, BYTE dlevel, SCR& out);
ULM_EXPORT int GetNameLevelByParent(BYTE parentKind, long parentNum, BYTE dlevel);
ULM_EXPORT int GetNameNumByParent(BYTE parentKind, long parentNum, BYTE dlevel);
ULM_EXPORT bool GetXYCenter(bool graphics, int VIDOBJ, long NUM, double& x, double& y);

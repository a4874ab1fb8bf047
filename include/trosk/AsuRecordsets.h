// The recordsets of the process-control (ASU TP) tables a scheme's value windows read: the key
// fields of the parameters, the parameters of a scheme's windows, the current values and their
// imitation, the stored lists of a key field's values, and the measurement types.
#pragma once

#include <vector>

#include "core/CList.h"
#include "trosk/Recordsets.h"

// The key fields of process-control parameters.
class ULM_EXPORT CKeyFieldParamASU : public CSchemeNetRecord {
 public:
  explicit CKeyFieldParamASU(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString m_NameKey;
  CString m_FieldKey;
  BOOL m_IsKey = FALSE;
  CString m_QueryList;
};

// One process-control window of a scheme with its key values (nKeys, 0 to 20, one a key field).
class ULM_EXPORT CParamASU : public CSchemeNetRecord {
 public:
  enum { kMaxKeys = 20 };
  CParamASU(CDatabNet* db, int nKeys);
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NumNode = 0;
  int m_IDOBJ = 0;
  BYTE m_VidObj = 0;
  BYTE m_Sxem = 0;
  CString m_FieldKey[kMaxKeys];
  long m_TypPar = 0;
  CString m_Format;
  long m_BGColor = 0;
  long m_TextColor = 0;
  int m_nKeys;
};

// The current values: the value column named by [REGIME] VALTPASU of the current base's GenGen.ini;
// rows are chosen by a filter on KEYASU.
class ULM_EXPORT CTableAsu : public CSchemeNetRecord {
 public:
  CTableAsu(CDatabNet* db, CString table, int nKey);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString m_strTable;
  CString m_strValueColumn;
  double m_dValue = 0;
  int m_nKey;
};

// The imitated values; m_strTable (empty at first) names the table when the one given is empty.
class ULM_EXPORT CTableAsuImit : public CSchemeNetRecord {
 public:
  CTableAsuImit(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString m_strTable;
  long m_KEYASU = 0;
  double m_VALUETP = 0;
};

// A key field's values from its stored query: the query's first column (the name shown) and second
// (the key value), with Long parameters. Only a stored query the base's catalogue lists is run.
// (The documents library's all-text recordset starts its library when loaded, which a library
// bound by name must not: the query's columns are listed here from the catalogue.)
class ULM_EXPORT CQueryList : public CSchemeNetRecord {
 public:
  CQueryList(CDatabNet* db, CString query);
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Lists the stored query's result columns (bracketed) in m_lstColumn; 1 when it has any.
  int InitColTabl(CString query);
  CStringList m_lstColumn;
  // Runs the stored query with the parameters: 1 open; 0 when the base lists no stored query of
  // that name (a name from table text is never pasted into a call of something else) or it fails.
  int OpenList();
  CString m_strQuery;
  CString m_strName;
  long m_nValue = 0;
  std::vector<long> m_params;
};

// The instrument parameters (class 50) with their measurement types; opened with its default
// statement, the filter joining the two tables.
class ULM_EXPORT CTypeMeas2 : public CSchemeNetRecord {
 public:
  explicit CTypeMeas2(CDatabNet* db);
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_ClassID = 0;
  BYTE m_ClassValueID = 0;
  CString m_ClassValue;
  int m_TYPPAR = 0;
  int m_TYPMEAS = 0;
  CString m_SIGNMEAS;
  CString m_PICTMEAS;
};

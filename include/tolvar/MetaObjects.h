// Records of the meta description: what every described object has in common (CMetaObject) and
// the rows of tables and stored queries, blocks, fields, indexes and relations. A record stands
// alone (maps of the catalogue readers) or is the current row of its meta recordset.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"

class CFieldExchange;

// Object kinds of MetaGen.ObjectType.
enum MetaObjectType { kMetaGenTable = 1, kMetaGenBlock = 2, kMetaGenField = 3, kMetaGenIndex = 4, kMetaGenRelation = 5 };

struct ULM_EXPORT CMetaObject {
  CMetaObject() = default;
  virtual ~CMetaObject() = default;
  CMetaObject(const CMetaObject&) = default;
  CMetaObject& operator=(const CMetaObject&) = default;

  // Binds the three generation columns of MetaGen.
  void DFX(CFieldExchange* pFX);
  // Whether the object is generated: 1 generate, 2 ask the user, 3 leave out.
  int GetNess(int nDefault, bool bHasCondition, bool bConditionValue, bool bApply);
  // The text by which the user is asked about the object.
  virtual CString GetAsk(int nWidth, bool bDescr, bool bID);

  int m_nUser = 0;  // carried with the object for its users
  int m_nRegion = -1;
  int m_nID = -1;
  int m_nNumber = -1;
  CString m_strName;
  CString m_strDescr;
  CString m_strComment;
  int m_nType = 0;
  CString m_strUser;  // carried with the object for its users
  int m_nGenCondition = 0;
  BYTE m_nDefaultGen = 0;
  BYTE m_nNess = 0;
  int m_nIsStrict = 0;
  int m_nIsStrictFalse = 0;
  bool m_bDefaultCheck = false;
  BYTE m_nFlag = 0;  // carried with the object for its users
  CString m_strAsk;
};

// Whether the strictness columns of MetaGen are the older Yes/No columns (read once per process).
ULM_EXPORT bool InitStrictOld();
ULM_EXPORT bool IsStrictOld(bool bTrue);
ULM_EXPORT int ReStrict(int nValue, bool bTrue);
// Forgets what InitStrictOld read (a process that changes its meta base).
ULM_EXPORT void ResetStrictOld();

struct ULM_EXPORT CZerendTables : virtual CMetaObject {
  static constexpr int kVariants = 4;
  CZerendTables() = default;
  CZerendTables(const CZerendTables&) = default;
  CZerendTables& operator=(const CZerendTables&) = default;

  static int InitIsMetaQuery();
  static bool IsMetaQuery();
  static void ResetIsMetaQuery();
  bool GetIsMSSQLParam() const { return m_bMSSQLParam; }
  bool IsTable() const { return m_bIsTable != 0 && m_nType == 1; }
  bool GetSQLv(int nVariant, CString& sSQL, CString& sParams) const;
  bool SetSQLv(int nVariant, CString sSQL, CString sParams);

  BOOL m_bIsTable = TRUE;
  BOOL m_bIsBlock = FALSE;
  int m_nModeName = 0;
  CString m_strCondition;
  BYTE m_nBaseType = 0;
  CString m_strSQL[kVariants];
  CString m_strSQLParams[kVariants];

  static bool m_IsMetaQueryInit;
  static bool m_IsMetaQuery;
  static bool m_bMSSQLParam;
};

struct ULM_EXPORT CZerendBlocks : virtual CMetaObject {
  CZerendBlocks() = default;
  CZerendBlocks(const CZerendBlocks&) = default;
  CZerendBlocks& operator=(const CZerendBlocks&) = default;

  int m_nTable = -1;
  int m_nTableParam = -1;
};

struct ULM_EXPORT CZerendFields : virtual CMetaObject {
  CZerendFields() = default;
  CZerendFields(const CZerendFields&) = default;
  CZerendFields& operator=(const CZerendFields&) = default;

  // Text fields: brings the lengths into their allowed range; false when something changed.
  bool NormalizeLen(int& nLen);
  bool IsVarLenField() const { return m_nType == 1 && m_nFieldLen < m_nFieldMaxLen; }

  int m_nTable = -1;
  BYTE m_nBlock = 0;
  BYTE m_nBlockNumber = 0;
  CString m_strBlockName;
  BYTE m_nFieldLen = 0;
  BYTE m_nFieldMaxLen = 0;
  CString m_strTypeName;
  int m_nClassID = 0;
  BOOL m_bMandatory = FALSE;
  CString m_strDefaultValue;
  CString m_strCondition;
};

struct ULM_EXPORT CZerendIndexFields : virtual CMetaObject {
  CZerendIndexFields() = default;
  CZerendIndexFields(const CZerendIndexFields&) = default;
  CZerendIndexFields& operator=(const CZerendIndexFields&) = default;
  CString GetAsk(int nWidth, bool bDescr, bool bID) override;

  int m_nTable = -1;
  BOOL m_bPrimary = FALSE;
  BOOL m_bUnique = FALSE;
  BOOL m_bIgnoreNulls = FALSE;
  short m_nIndexType = 0;
  BYTE m_nFieldNumber = 0;
  int m_nField = 0;
  CString m_strFieldName;
};

struct ULM_EXPORT CZerendRelationFields : virtual CMetaObject {
  CZerendRelationFields() = default;
  CZerendRelationFields(const CZerendRelationFields&) = default;
  CZerendRelationFields& operator=(const CZerendRelationFields&) = default;
  CString GetAsk(int nWidth, bool bDescr, bool bID) override;

  int m_nTable = -1;
  int m_nForeignTable = -1;
  BYTE m_nBaseType = 0;
  BYTE m_nForeignBaseType = 0;
  BOOL m_bOneToOne = FALSE;
  BYTE m_nOnUpdate = 0;
  BYTE m_nOnDelete = 0;
  BYTE m_nFieldNumber = 0;
  int m_nField = 0;
  int m_nForeignField = 0;
  CString m_strTableName;
  CString m_strForeignTableName;
  CString m_strFieldName;
  CString m_strForeignFieldName;
  CString m_strFiltr;
  CString m_strFiltr1;
  CString m_strFiltrInp;
  int m_nRegion2 = -1;
};

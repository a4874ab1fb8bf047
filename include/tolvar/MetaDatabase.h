// One region database as the meta layer sees it: an ODBC connection with the properties of its
// database system, the native names of its column types, the catalogue questions that compare the
// meta description with what the database holds, and the definition statements that change it.
#pragma once

#include "core/CString.h"
#include "db/CDatabase.h"
#include "tolvar/AArray.h"
#include "tolvar/MetaObjects.h"

class CStdioFile;
class CZerendApp;

// Properties of the database system behind one connection, read once when it opens.
struct ULM_EXPORT ODBPROP {
  bool Init(void* hdbc);
  int GetDBMSType() const { return m_nDBMSType; }
  int SetDBMSTypeByName();
  // Whether a described relation can become a constraint of the database.
  bool IsRelationPossible(CZerendRelationFields* rel);
  // The version number at the start of the version text (04.00.0000 gives 4.0).
  double GetVersion() const;

  void* m_hdbc = nullptr;
  CString m_strDBMSName;
  CString m_strDBMSVer;
  CString m_strUserName;
  CString m_strQuoteChar;
  bool m_bJetDAO = false;
  int m_nDBMSType = -1;
  int m_nMaxTableNameLen = 0;
  bool m_bColumnConstraint = false;
  bool m_bColumnDefault = false;
  bool m_bDeleteCascade = false;
  bool m_bDeleteSetNull = false;
  bool m_bDeleteSetDefault = false;
  bool m_bDeleteNoAction = false;
};

// The meta field type of an ODBC SQL type and column size; false when it has none.
ULM_EXPORT bool GetFieldType(int sqlType, int size, int digits, int& fieldType, int& length, int& kind);

// The ODBC code of the auto-increment integer in the type-name map.
constexpr long kSqlCounter = -100;

class ULM_EXPORT CZerendDatabase : public CDatabase, public ODBPROP {
 public:
  CZerendDatabase();
  CZerendDatabase(CZerendApp* app, int region, CString connect, DWORD options);
  ~CZerendDatabase() override;

  void InitDB(CZerendApp* app, int region, CString connect, DWORD options);

  // The connection's handle and the properties' DBMS name (both bases carry such names).
  using CDatabase::m_hdbc;
  using ODBPROP::m_strDBMSName;

  virtual bool Open();
  virtual void Close(bool odbc, bool dao);
  virtual bool ReOpen(bool odbc, bool dao);
  // Runs one statement without rows; a failure throws CDBException after the optional log lines.
  virtual void ExecuteSQL(CString sql, int useDAO, CStdioFile* log);
  using CDatabase::ExecuteSQL;

  // Whether an operation takes the second connection of an old Access file; never on this
  // platform, where the driver's own catalogue and statements serve every base.
  bool IsDAO() const { return false; }

  // Catalogue questions.
  int GetTables(CMStringTo<int>& tables, int kinds);
  virtual bool IsTable(CString name, CString types, CString* owner, CString* type);
  virtual bool IsTableDAO(CString name, CString types, CString* type);
  virtual bool IsField(CString table, CString field);
  int GetFields(CString table, CMStringTo<CZerendFields>* fields);
  int GetIndexes(CString table, CMStringTo<CZerendIndexFields>* indexes);
  virtual int GetTablesD(int region, int tableId, CMStringTo<bool>& tables);
  virtual int GetRelations(int region, int tableId, CMStringTo<CString>& relations);
  bool IsRelation(CString name, int tableId);

  // Definition statements.
  int CopyTable(CString src, CString& dst, bool deleteSrc, bool reopenDAO);
  bool DeleteTable(CString name, bool isTable, CString reserved);
  bool DeleteSynonym(CString name);
  bool DeleteConstraint(CString table, CString constraint);
  bool DeleteIndexes(CString table);
  virtual bool DeleteRelations(int region, int tableId);
  bool CreateSynonym(CString table, CZerendDatabase* source);
  bool CreateQuery(CString name, CString sql, CString params);

  // Native type names of the connection.
  CString GetFieldType(int sqlType, int minParams, int maxParams, int* params, int minSize, bool autoIncrement);
  CString GetFieldTypeS(int sqlType) { return GetFieldType(sqlType, 1, 1, nullptr, 254, false); }
  CString GetFieldTypeI(int sqlType) { return GetFieldType(sqlType, 0, 0, nullptr, 0, true); }
  CString GetFieldType0(int sqlType) { return GetFieldType(sqlType, 0, 0, nullptr, 0, false); }
  void GetFieldTypes();
  bool GetFieldType(int fieldType, int length, int kind, CString& name, CString& params);

  // A name quoted for this connection's statements; false (and a message box) when the driver
  // has no way to quote it.
  bool QuoteIdent(const CString& name, CString& quoted, bool showError = true) const;
  // Whether the base is one of our Access-compatible driver's files (links in jet_link).
  bool IsAccessFile() const { return m_nDBMSType == 1 && m_strDBMSName.CompareNoCase("ACCESS") == 0; }

  CZerendApp* m_pApp = nullptr;
  int m_nRegion = -1;
  int m_nGroup = -1;
  CString m_strRegName;
  CString m_strDBName;
  CString m_strOpenConnect;
  CString m_strDSN;
  DWORD m_dwOpenOptions = 0;
  CMMap<long, CString> m_mapTypeNames;

 private:
  bool DropObject(const CString& name, const CString& owner, const CString& type, CString& error);
  bool DeleteLink(const CString& name);
};

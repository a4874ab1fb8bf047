// Forward-only cursors over the ODBC catalogue of an open database: tables, views, synonyms and
// procedures, columns, indexes, foreign keys, and the columns and parameters of a stored query.
#pragma once

#include "core/CString.h"
#include "tolvar/AArray.h"

class CDatabase;

// One column or parameter of a query; kind is the ODBC COLUMN_TYPE code.
struct ULM_EXPORT QUERYCOL {
  short kind = 0;
  CString name;
  short dataType = 0;
  long size = 0;
  CString typeName;
};

class ULM_EXPORT COdbcApi {
 public:
  COdbcApi() = default;
  virtual ~COdbcApi();
  COdbcApi(const COdbcApi&) = default;
  COdbcApi& operator=(const COdbcApi&) = default;

  virtual short GetFunction() = 0;
  virtual void MapValues(bool reset) = 0;
  virtual void BindColumns() = 0;
  virtual bool MoveNext();

  void CommonInit(void* hdbc, bool open);
  bool Open();
  bool IsEOF() const { return m_bEOF; }
  void Close();

  int m_nDBMS = -1;
  CString m_strQualifierFilter, m_strOwnerFilter, m_strNameFilter, m_strTypeFilter;
  CString m_strQualifier, m_strOwner, m_strName, m_strType, m_strRemarks;

 protected:
  // Binds a result column to one of the cursor's 255-byte buffers (or a numeric target).
  short SQLBindCol(int column, int cType, void* buffer);
  // The text of a bound buffer; empty when the column was NULL.
  CString Text(int column, const char* buffer) const;

  void* m_hdbc = nullptr;
  void* m_hstmt = nullptr;
  bool m_bEOF = true;
  char m_buf[5][255] = {};
  long m_ind[32] = {};  // length/indicator of each bound column
};

class ULM_EXPORT CTables : public COdbcApi {
 public:
  CTables(void* hdbc, CString name, CString types);
  ~CTables() override { Close(); }
  short GetFunction() override;
  void MapValues(bool reset) override;
  void BindColumns() override;
  bool MoveNext() override;

  int m_nPhase = 1;
  bool m_bTables = true, m_bSynonyms = false, m_bProcedures = false;
};

class ULM_EXPORT COdbcColumns : public COdbcApi {
 public:
  COdbcColumns() = default;
  COdbcColumns(void* hdbc, CString table, CString column);
  ~COdbcColumns() override { Close(); }
  short GetFunction() override;
  void MapValues(bool reset) override;
  void BindColumns() override;

  CString m_strTableFilter, m_strColumnFilter;
  CString m_strTable, m_strColumn, m_strTypeName, m_strColRemarks, m_strDefault;
  short m_nDataType = 0;
  long m_nColumnSize = 0;
  long m_nDecimalDigits = 0;
  unsigned short m_nNullable = 0;

 private:
  char m_more[6][255] = {};
  short m_dataType = 0;
  int m_columnSize = 0, m_decimalDigits = 0;
  short m_nullable = 0;
};

class ULM_EXPORT CIndexes : public COdbcApi {
 public:
  CIndexes() = default;
  CIndexes(void* hdbc, CString table);
  ~CIndexes() override { Close(); }
  short GetFunction() override;
  void MapValues(bool reset) override;
  void BindColumns() override;
  bool MoveNext() override;

  CString m_strTableQualifier, m_strTableOwner, m_strTable, m_strIndexQualifier, m_strIndexName, m_strColumn;
  short m_nNonUnique = -1, m_nType = -1, m_nOrdinal = -1;

 private:
  char m_more[6][255] = {};
  short m_nonUnique = 0, m_type = 0, m_ordinal = 0;
};

class CForeignKeys : public COdbcApi {
 public:
  CForeignKeys(void* hdbc, CString pkTable, CString fkTable);
  ~CForeignKeys() override { Close(); }
  short GetFunction() override;
  void MapValues(bool reset) override;
  void BindColumns() override;

  CString m_strPkTableFilter, m_strFkTableFilter;
  CString m_strPkQualifier, m_strPkOwner, m_strPkTable, m_strPkColumn;
  CString m_strFkQualifier, m_strFkOwner, m_strFkTable, m_strFkColumn, m_strFkName;
  short m_nKeySeq = 0;

 private:
  char m_more[10][255] = {};
  short m_keySeq = 0;
};

class ULM_EXPORT CProcedures : public COdbcApi {
 public:
  CProcedures(void* hdbc, CString name);
  ~CProcedures() override { Close(); }
  short GetFunction() override;
  void MapValues(bool reset) override;
  void BindColumns() override;
};

class ULM_EXPORT CProcColumns : public COdbcApi, public QUERYCOL {
 public:
  CProcColumns(void* hdbc, CString procedure);
  ~CProcColumns() override { Close(); }
  short GetFunction() override;
  void MapValues(bool reset) override;
  void BindColumns() override;
  bool IsColumn() const { return kind == 3; }
  bool IsParam() const { return kind == 0 || kind == 1 || kind == 2 || kind == 4; }

 private:
  char m_more[3][255] = {};
  short m_kind = 0, m_dataType = 0;
  int m_size = 0;
};

class ULM_EXPORT CQueryInfo : public COdbcApi {
 public:
  static constexpr int kMax = 256;
  CQueryInfo(void* hdbc, CString query);
  ~CQueryInfo() override { Close(); }
  short GetFunction() override;
  void MapValues(bool) override {}
  void BindColumns() override {}
  bool MoveNext() override { return true; }

  QUERYCOL m_columns[kMax];
  QUERYCOL m_params[kMax];
  short m_nColumns = 0;
  short m_nParams = 0;
  CString m_strQuery;

 protected:
  void AddColumn(bool isColumn, int index, const QUERYCOL* col);
};

// The text that stands for "[" and "]" when CQueryInfo prepares a statement: the driver's identifier
// quote answer as it is (a blank: the driver does not quote names), '"' when the call failed.
ULM_EXPORT CString IdentifierQuote(bool answered, const char* answer);

ULM_EXPORT int GetTables(void* hdbc, CMStringTo<int>& tables, int kinds);
ULM_EXPORT int GetTableTypeN(CString type);
ULM_EXPORT CString GetTableTypeS(void* hdbc, int kind);
ULM_EXPORT bool IsTable(CDatabase* db, CString name, CString types);
ULM_EXPORT bool IsTable2(CDatabase* db, CString name, CString types, CString* owner, CString* type);
ULM_EXPORT int GetColumns(void* hdbc, CString query, CLList<QUERYCOL>& columns, int what);

// Private state of CRecordset: the collected field and parameter bindings, the bind buffers, the
// rows kept for scrolling and the state of an edit in progress.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/CRecordset.h"
#include "db/KeptStatements.h"

namespace ulm::db {

// An allocator whose elements start uninitialised. The bind buffers are written by the driver
// before they are read, so a recordset's block of rows (up to 256 KB) is not cleared at each open.
template <class T>
struct UninitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitAllocator<U>;
  };
  UninitAllocator() = default;
  template <class U>
  UninitAllocator(const UninitAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
  }
};

// One bound column: the member, its binding for single-row reads, its status.
struct Field {
  RfxKind kind = RfxKind::Int;
  std::string name;       // as the recordset class wrote it (goes into the SELECT list)
  std::string bareName;   // the column name alone, for generated writes
  bool writable = false;  // a plain (optionally qualified, bracketed) column name
  void* value = nullptr;  // the member
  long maxLength = 0;     // characters for texts, bytes for binaries
  int columnType = 0;
  SQLSMALLINT cType = SQL_C_CHAR;
  size_t bufSize = 0;    // bytes of the bind buffer
  size_t offset = 0;     // within a row of the bind buffer
  size_t indOffset = 0;  // of its length/null indicator within the row
  bool bound = false;    // bound with SQLBindCol; otherwise read with SQLGetData
  bool isNull = false;
  bool dirty = false;
  bool nullable = true;
  // Rowsets.
  void** ppValues = nullptr;
  long** ppLengths = nullptr;
};

struct Param {
  RfxKind kind = RfxKind::Int;
  std::string name;
  void* value = nullptr;
  long maxLength = 0;
  int ioType = SQL_PARAM_INPUT;
  bool isNull = false;
};

// Values handed to SQLBindParameter, kept alive until the statement has run.
struct ParamValues {
  struct One {
    SQLSMALLINT cType;
    SQLSMALLINT sqlType;
    SQLULEN colSize;
    SQLSMALLINT digits;
    std::string bytes;
    SQLLEN ind;
  };
  std::vector<One> values;
  void Add(RfxKind kind, const std::string& bytes, bool isNull);
  void Bind(SQLHSTMT hstmt, CRecordset* prs);
};

}  // namespace ulm::db

struct CRecordsetImpl {
  std::unique_ptr<CDatabase> ownDatabase;  // when the recordset was given no database
  CDatabase* attached = nullptr;           // the database that lists this recordset as open
  std::vector<ulm::db::Field> fields;
  std::vector<ulm::db::Param> params;
  std::vector<CODBCFieldInfo> cols;
  bool bulk = false;
  bool collected = false;
  std::string sourceSQL;     // the text given to Open; empty for the default SQL
  bool builtSelect = false;  // the SELECT list was built from the fields
  // The statement as a read the connection keeps prepared between recordsets (AfxTakeKeptRead): its
  // text, the connection, the driver's kept generation it was prepared under, whether it came from
  // the kept ones and whether its last open or requery ended well (only then it is kept again).
  std::string readText;
  SQLHDBC readHdbc = SQL_NULL_HDBC;
  long long readGeneration = -1;
  bool readKeep = false;
  bool readFromKept = false;
  bool readWell = false;
  std::unique_ptr<AfxKeptReadBinding> readBinding;  // the bound buffers that came with the kept read
  // The result's columns as last described (in cols while open, here after a close), the handle
  // they were read from and our driver's stamp of that description (kUlmAttrColumnsStamp; 0 where
  // none was told): a kept read run again under the same stamp is not described again.
  std::vector<CODBCFieldInfo> describedCols;
  SQLHSTMT describedHstmt = SQL_NULL_HSTMT;
  long long describedStamp = 0;

  // Single-row reads.
  // Rows of bound columns, each rowSize bytes: the values, then the indicators. A forward-only
  // read fetches blockRows rows at a time (bound by rows) and serves them one by one.
  std::vector<char, ulm::db::UninitAllocator<char>> bindBuf;
  size_t rowSize = 0;
  size_t blockRows = 1;
  SQLULEN blockFetched = 0;
  size_t blockIndex = 0;
  std::vector<SQLUSMALLINT> blockStatus;
  size_t firstGetData = 0;  // the columns from here on are read with SQLGetData
  std::string cur;          // the current row: per column an int32 length (-1 null) and its bytes
  bool curValid = false;
  bool curInBuffers = false;       // the current row is still only in the bind buffers
  long pos = -1;                   // index of the current row; -1 before the first
  std::vector<std::string> cache;  // rows of a scrollable recordset
  std::vector<char> deleted;
  bool allFetched = false;
  bool started = false;  // a move has been made since the statement ran

  // Rowsets.
  std::vector<std::unique_ptr<char[]>> bulkStore;
  std::vector<SQLUSMALLINT> rowStatus;
  SQLULEN rowsFetched = 0;
  long rowsetIndex = -1;
  DWORD pendingRowsetSize = 0;  // asked for while a rowset was open

  // Edits.
  std::vector<std::string> saved;  // member values before AddNew
  std::vector<char> savedNull;
  std::vector<std::string> base;  // member values when the edit began
  std::vector<char> baseNull;
  std::string editRow;  // the row as read, for the WHERE of UPDATE/DELETE
  bool keysRead = false;
  std::vector<size_t> keyFields;
  bool whereKeyed = false;  // the last row's WHERE went by its key
};

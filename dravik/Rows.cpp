// Rows of the graph loaders' queries.
#include "Rows.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "db/CDBVariant.h"
#include "db/CRecordset.h"
#include "semvolt/DatabNet.h"

namespace dravik {

namespace {
// Copies query results into vectors of Cells and writes such rows back to a table. ReadRows is the
// base of all reading: it opens the recordset and passes each field through ToCell. ReadRowsByKey
// turns its last column into a map key, and ReadRowsByKeys repeats that for each chunk from
// ForKeyChunks and merges the maps. InsertRows works on a raw ODBC statement instead, so it frees
// the handle itself. Nothing is kept between calls.
class CAnyRows : public CRecordNet {
 public:
  CAnyRows(CDatabNet* db, const CString& sql) : CRecordNet(db, sql) {}
};

Cell ToCell(CDBVariant& v) {
  Cell c;
  c.null = false;
  switch (v.m_dwType) {
    case DBVT_NULL:
      c.null = true;
      break;
    case DBVT_BOOL:
      c.num = v.m_boolVal ? 1 : 0;
      break;
    case DBVT_UCHAR:
      c.num = v.m_chVal;
      break;
    case DBVT_SHORT:
      c.num = v.m_iVal;
      break;
    case DBVT_LONG:
      c.num = double(v.m_lVal);
      break;
    case DBVT_SINGLE:
      c.num = v.m_fltVal;
      break;
    case DBVT_DOUBLE:
      c.num = v.m_dblVal;
      break;
    case DBVT_STRING:
      c.isText = true;
      c.text = *v.m_pstring;
      // Num() and Int() work on a text column too: "12.5 m" gives 12.5, a text without a leading
      // number 0.
      c.num = std::atof(c.text);
      break;
    default:
      // A type not listed above, such as a date, reads as NULL.
      c.null = true;
  }
  return c;
}
}  // namespace

CString Cell::Text() const {
  if (null || isText) return text;
  char buf[64];
  // 17 significant digits bring back the same double, so 0.1 is written as 0.10000000000000001.
  std::snprintf(buf, sizeof buf, "%.17g", num);
  return buf;
}

bool ReadRows(CDatabNet* db, const CString& sql, std::vector<Row>& rows, bool firstOnly,
              std::vector<CString>* names) {
  // Cleared before opening, so a false return leaves no old rows behind.
  rows.clear();
  CAnyRows rs(db, sql);
  if (rs.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  const short n = rs.GetODBCFieldCount();
  if (names) {
    names->clear();
    for (short i = 0; i < n; ++i) {
      CODBCFieldInfo info;
      rs.GetODBCFieldInfo(i, info);
      names->push_back(info.m_strName);
    }
  }
  while (!rs.IsEOF()) {
    // A negative count turned into size_t would ask for a huge row.
    Row row(size_t(n > 0 ? n : 0));
    for (short i = 0; i < n; ++i) {
      CDBVariant v;
      rs.GetFieldValue(i, v);
      row[size_t(i)] = ToCell(v);
    }
    rows.push_back(std::move(row));
    if (firstOnly) break;
    rs.MoveNext();
  }
  rs.Close();
  return true;
}

void InsertRows(CDatabNet* db, const CString& table, const std::vector<CString>& names,
                const std::vector<Row>& rows) {
  if (names.empty() || rows.empty()) return;
  CString sql = "INSERT INTO " + table + " (";
  CString marks;
  for (size_t i = 0; i < names.size(); ++i) {
    sql += (i ? ", " : "") + names[i];
    marks += i ? ", ?" : "?";
  }
  sql += ") VALUES (" + marks + ")";
  SQLHSTMT st = SQL_NULL_HSTMT;
  SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, db->m_hdbc, &st);
  if (!SQL_SUCCEEDED(rc)) db->ThrowDBException(rc);
  // The handle is freed after the throw, not before, because the error is read from st.
  auto check = [&](SQLRETURN r) {
    if (SQL_SUCCEEDED(r) || r == SQL_NO_DATA) return;
    try {
      db->ThrowDBException(r, st);
    } catch (...) {
      SQLFreeHandle(SQL_HANDLE_STMT, st);
      throw;
    }
  };
  check(SQLPrepare(st, (SQLCHAR*)sql.GetString(), SQL_NTS));
  // ODBC keeps the addresses bound below and reads them at SQLExecute, so these vectors must not
  // be resized in the loop.
  std::vector<double> numbers(names.size());
  std::vector<std::string> texts(names.size());
  std::vector<SQLLEN> lengths(names.size());
  for (const Row& row : rows) {
    for (size_t i = 0; i < names.size(); ++i) {
      // A default Cell is NULL, so a row shorter than names is filled up with NULLs.
      const Cell& c = i < row.size() ? row[i] : Cell();
      const auto n = SQLUSMALLINT(i + 1);
      if (c.null) {
        lengths[i] = SQL_NULL_DATA;
        check(
            SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &lengths[i]));
      } else if (c.isText) {
        // Copied because c may be a temporary that is gone before SQLExecute.
        texts[i] = c.text.GetString();
        lengths[i] = SQLLEN(texts[i].size());
        check(SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, texts[i].size() + 1, 0,
                               texts[i].data(), 0, &lengths[i]));
      } else {
        numbers[i] = c.num;
        lengths[i] = 0;
        check(SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &numbers[i], 0,
                               &lengths[i]));
      }
    }
    check(SQLExecute(st));
    // Closes the cursor but keeps the prepared statement for the next row.
    SQLFreeStmt(st, SQL_CLOSE);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);
}

bool ReadRowsByKey(CDatabNet* db, const CString& sql, std::map<int, Row>& rows) {
  rows.clear();
  std::vector<Row> all;
  if (!ReadRows(db, sql, all)) return false;
  for (Row& r : all) {
    if (r.empty() || r.back().null) continue;
    // A row (5, 7.5, 12) is stored under 12 as (5, 7.5).
    const int key = r.back().Int();
    r.pop_back();
    rows.emplace(key, std::move(r));
  }
  return true;
}

void ForKeyChunks(const std::vector<int>& keys, const std::function<void(const std::string&)>& each) {
  // 1200 keys give lists of 500, 500 and 200.
  constexpr size_t kChunk = 500;
  for (size_t from = 0; from < keys.size(); from += kChunk) {
    std::string list;
    for (size_t i = from; i < std::min(keys.size(), from + kChunk); ++i)
      list += (i > from ? "," : "") + std::to_string(keys[i]);
    each(list);
  }
}

bool ReadRowsByKeys(CDatabNet* db, const char* select, const std::vector<int>& keys, std::map<int, Row>& rows) {
  rows.clear();
  bool read = true;
  ForKeyChunks(keys, [&](const std::string& list) {
    // ForKeyChunks cannot be stopped, so the chunks after a failed one are skipped here.
    if (!read) return;
    CString sql;
    // select is a printf format: a literal percent sign in it must be doubled.
    sql.Format(select, list.c_str());
    std::map<int, Row> chunk;
    read = ReadRowsByKey(db, sql, chunk);
    rows.merge(chunk);
  });
  return read;
}

int ColumnOf(const std::vector<CString>& names, const char* name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].CompareNoCase(name) == 0) return int(i);
  return -1;
}

CString Sql(const char* format, long a) {
  CString s;
  // The numbers are passed as int, so format must use %d, not %ld.
  s.Format(format, int(a));
  return s;
}

CString Sql(const char* format, long a, long b) {
  CString s;
  s.Format(format, int(a), int(b));
  return s;
}

}  // namespace dravik

// The all-text recordset: bindings, lookups of the current row by name or position, and the
// catalogue questions it asks.
#include "hesmok/RUni.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "Started.h"
#include "core/MessageBox.h"
#include "db/Odbc.h"
#include "hesmok/Resource.h"
#include "tolvar/OdbcApi.h"

namespace {

CString Upper(CString s) {
  s.MakeUpper();
  return s;
}

// True when both names are the same in capitals, as Upper(a) == Upper(b), without making copies
// while they are plain ASCII (column names nearly always are): an ASCII letter's capital is ASCII at
// the same place and no other character's capital is ASCII, so the first ASCII pair that differs in
// capitals decides. A name with other characters is compared through its capitals.
bool SameInCapitals(const CString& a, const CString& b) {
  // The views read the bytes of a and b in place, so nothing is copied unless the walk meets a
  // byte outside ASCII.
  const std::string_view p = a.view(), q = b.view();
  const size_t n = p.size(), m = q.size();
  size_t i = 0;
  for (; i < n && i < m; ++i) {
    const unsigned char x = static_cast<unsigned char>(p[i]), y = static_cast<unsigned char>(q[i]);
    // One byte of 0x80 or above hands the whole pair to Upper. The part already walked was equal
    // in capitals, so starting over cannot change the answer.
    if (x >= 0x80 || y >= 0x80) return Upper(a) == Upper(b);
    const unsigned char ux = x >= 'a' && x <= 'z' ? x - 32 : x, uy = y >= 'a' && y <= 'z' ? y - 32 : y;
    if (ux != uy) return false;
  }
  // A longer rest of either keeps a capital of its own.
  return i == n && i == m;
}

}  // namespace

// The field count starts at zero and grows with each AddTextField, so it stays equal to the number
// of columns DoFieldExchange binds.
CRUni::CRUni(CDatabNet* database, CString source) : CRecordNet(database, source) {
  m_nFields = 0;
  m_nDefaultType = snapshot;
}

CRUni::~CRUni() {
  // Only the name list is tested: AddTextField grows names and values together, so a value is
  // there for every name removed.
  while (!m_lstField.IsEmpty()) {
    m_lstField.RemoveHead();
    m_lstValue.RemoveHead();
  }
  m_lstTabl.RemoveAll();
  m_lstSource.RemoveAll();
  m_lstColumn.RemoveAll();
  m_lstType.RemoveAll();
}

CString CRUni::GetDefaultSQL() {
  return CString();
}

void CRUni::DoFieldExchange(CFieldExchange* pFX) {
  BindTextColumns(pFX, RUNI_MAX_TEXT, SQL_LONGVARCHAR);
}

// RFX_Text is given the string inside the list node itself, so a fetch fills m_lstValue directly
// and the look-ups below read the current row from there. Columns are bound in the order they were
// added, and the field type has to be set before the first RFX call.
void CRUni::BindTextColumns(CFieldExchange* pFX, int maxLength, int columnType) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  POSITION name = m_lstField.GetHeadPosition(), value = m_lstValue.GetHeadPosition();
  while (name && value) {
    const CString& n = m_lstField.GetNext(name);
    RFX_Text(pFX, n, m_lstValue.GetNext(value), maxLength, columnType, 0);
  }
}

void CRUni::AddTextField(CString& name) {
  m_lstValue.AddTail(CString());
  m_lstField.AddTail(name);
  ++m_nFields;
}

// Only this overload records a type. A recordset that mixes it with the untyped one ends up with
// fewer types than fields, and FindType then answers 0 for every name.
void CRUni::AddTextField(CString& name, CString& type) {
  AddTextField(name);
  m_lstType.AddTail(type);
}

// Adds every column of a table or query to the bound fields, with its type, and returns 1, or 0
// after a message. Names are stored in brackets, so column City becomes [City], and the later
// look-ups by name must be given the brackets too.
int CRUni::InitColTabl(CString source) {
  CDatabNet* db = GetDatabNet();
  if (!ContrISinBASE(db, source)) return 0;
  int bound = 0;
  auto bind = [&](const CString& column, CString type) {
    CString name = "[" + column + "]";
    m_lstColumn.AddTail(name);
    AddTextField(name, type);
    ++bound;
  };
  CLList<QUERYCOL> columns;
  if (GetColumns(db->m_hdbc, source, columns, 1) != 0)
    for (POSITION pos = columns.GetHeadPosition(); pos;) {
      QUERYCOL& c = columns.GetNext(pos);
      bind(c.name, c.typeName);
    }
  // The query catalogue of a file base describes stored queries only: a table's columns come from
  // the column catalogue.
  if (bound == 0 && db->isQuery(source) == -1)
    for (COdbcColumns c(db->m_hdbc, source, ""); !c.IsEOF(); c.MoveNext())
      bind(c.m_strColumn, c.m_strTypeName);
  if (bound == 0) {
    AfxMessageBox(source + HesmokString(IDS_HM_NO_COLUMNS), MB_ICONEXCLAMATION);
    return 0;
  }
  return 1;
}

// Binds just the columns named in the list, also in brackets but without types. A null list counts
// as an empty one and ends in the message.
int CRUni::InitColTabl(CString source, CStringList* columns) {
  if (!ContrISinBASE(GetDatabNet(), source)) return 0;
  int bound = 0;
  for (POSITION pos = columns ? columns->GetHeadPosition() : nullptr; pos;) {
    CString name = "[" + columns->GetNext(pos) + "]";
    m_lstColumn.AddTail(name);
    AddTextField(name);
    ++bound;
  }
  if (bound == 0) {
    AfxMessageBox(source + HesmokString(IDS_HM_NO_COLUMNS_GIVEN), MB_ICONEXCLAMATION);
    return 0;
  }
  return 1;
}

// The database's look-ups answer -1 for an unknown name; one hit among queries, tables or linked
// tables is enough. A null database gets the same message as a missing name.
bool CRUni::ContrISinBASE(CDatabNet* database, CString name) {
  if (database &&
      (database->isQuery(name) != -1 || database->isTable(name) != -1 || database->isLinked(name) != -1))
    return true;
  AfxMessageBox("'" + name + "'" + HesmokString(IDS_HM_NOT_IN_BASE), MB_ICONEXCLAMATION);
  return false;
}

int CRUni::FindValue(const CString& name, CString* value) {
  const CString* text = BoundValue(name);
  if (!text) return 0;
  *value = *text;
  return 1;
}

// The result points into m_lstValue, so its text changes when the row or WriteValue does, and it
// must not be kept once the lists are emptied. With duplicate names the first one added wins.
const CString* CRUni::BoundValue(const CString& name) {
  POSITION n = m_lstField.GetHeadPosition(), v = m_lstValue.GetHeadPosition();
  while (n && v) {
    const CString& field = m_lstField.GetNext(n);
    const CString& text = m_lstValue.GetNext(v);
    if (SameInCapitals(field, name)) return &text;
  }
  return nullptr;
}

// The buffer is left untouched when the name is not found, and also for size 0, where the result
// is still 1.
int CRUni::FindValue(const char* name, char* value, size_t size) {
  CString text;
  if (!FindValue(CString(name ? name : ""), &text)) return 0;
  if (size == 0) return 1;
  // Cut at the last whole character that fits.
  const char* s = text.GetString();
  // With size 3 and the UTF-8 bytes 61 D0 B1, len starts at 2; the byte there, B1, continues a
  // character, so len drops to 1 and only the first letter is copied.
  size_t len = std::min(size - 1, std::strlen(s));
  while (len > 0 && len < std::strlen(s) && (static_cast<unsigned char>(s[len]) & 0xC0) == 0x80) --len;
  std::memcpy(value, s, len);
  value[len] = '\0';
  return 1;
}

int CRUni::FindType(CString name, CString* type) {
  // Types exist only when every column was bound with one.
  if (m_lstType.GetCount() != m_lstField.GetCount()) return 0;
  POSITION n = m_lstField.GetHeadPosition(), t = m_lstType.GetHeadPosition();
  while (n && t) {
    const CString& field = m_lstField.GetNext(n);
    const CString& text = m_lstType.GetNext(t);
    if (SameInCapitals(field, name)) {
      *type = text;
      return 1;
    }
  }
  return 0;
}

int CRUni::CurValue(int index, CString* value) {
  CString name;
  return CurValNam(index, value, &name);
}

// The index counts from 0 in the order of binding. Outside the range the value is emptied but the
// name keeps what it held.
int CRUni::CurValNam(int index, CString* value, CString* name) {
  POSITION n = index >= 0 ? m_lstField.FindIndex(index) : nullptr;
  POSITION v = index >= 0 ? m_lstValue.FindIndex(index) : nullptr;
  if (!n || !v) {
    value->Empty();
    return 0;
  }
  *value = m_lstValue.GetAt(v);
  *name = Upper(m_lstField.GetAt(n));
  return 1;
}

// Only the stored field is put in capitals, so the name must arrive in capitals already, as
// CurValNam returns it. This changes the bound text in memory, not the database.
int CRUni::WriteValue(CString name, CString value) {
  POSITION n = m_lstField.GetHeadPosition(), v = m_lstValue.GetHeadPosition();
  while (n && v) {
    const CString& field = m_lstField.GetNext(n);
    CString& text = m_lstValue.GetNext(v);
    if (Upper(field) == name) {
      text = value;
      return 1;
    }
  }
  return 0;
}

// Unlike the overload above, the name must match exactly, case included. A null value is stored as
// empty text.
int CRUni::WriteValue(const char* name, const char* value) {
  const CString wanted(name ? name : "");
  POSITION n = m_lstField.GetHeadPosition(), v = m_lstValue.GetHeadPosition();
  while (n && v) {
    const CString& field = m_lstField.GetNext(n);
    CString& text = m_lstValue.GetNext(v);
    if (field == wanted) {
      text = value ? value : "";
      return 1;
    }
  }
  return 0;
}

// Searches the names InitColTabl recorded; a field added by AddTextField alone is not found here.
int CRUni::FindField(CString name) {
  return FindList(&m_lstColumn, name);
}

int CRUni::FindList(CStringList* list, CString name) {
  for (POSITION pos = list ? list->GetHeadPosition() : nullptr; pos;)
    if (SameInCapitals(list->GetNext(pos), name)) return 1;
  return 0;
}

// Asks the open result set for its column names instead of the bound list, so it needs an open
// recordset.
int CRUni::FindFieldRecordset(const char* name) {
  if (!IsOpen()) return 0;
  const CString wanted(name ? name : "");
  const short count = GetODBCFieldCount();
  for (short i = 0; i < count; ++i) {
    CODBCFieldInfo info;
    GetODBCFieldInfo(i, info);
    if (SameInCapitals(info.m_strName, wanted)) return 1;
  }
  return 0;
}

// The comparison is case-sensitive here, unlike FindField.
int CRUni::FindTabl(const char* name) {
  const CString wanted(name ? name : "");
  for (POSITION pos = m_lstTabl.GetHeadPosition(); pos;)
    if (m_lstTabl.GetNext(pos) == wanted) return 1;
  return 0;
}

// Appends the names of the ODBC data sources to m_lstSource; a second call adds them again.
void CRUni::sourcetest() {
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return;
  // ODBC requires the version to be set before a connection handle can be allocated from the
  // environment.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLHDBC dbc = SQL_NULL_HDBC;
  if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), 0);
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
      SQLCHAR name[33] = "", description[255] = "";
      SQLSMALLINT nameLen = 0, descriptionLen = 0;
      SQLRETURN rc = SQLDataSources(env, direction, name, sizeof name, &nameLen, description,
                                    sizeof description, &descriptionLen);
      if (!SQL_SUCCEEDED(rc)) break;
      m_lstSource.AddTail(CString(reinterpret_cast<const char*>(name)));
      direction = SQL_FETCH_NEXT;
    }
    // The connection handle goes first, because an environment that still owns one cannot be
    // freed.
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}

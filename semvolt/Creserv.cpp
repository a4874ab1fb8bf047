// Data sources of the region databases: creation and reconfiguration through the ODBC installer,
// the user's data-source entries, and the dialogs that choose a driver or a SQL Server database.
#include "semvolt/Creserv.h"

#include <odbcinst.h>

#include <cstring>
#include <vector>

#include "core/MessageBox.h"
#include "res/resource.h"
#include "system/Error.h"
#include "system/FileSystem.h"
#include "tolvar/DbmsInfo.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"
#include "ui/CWinApp.h"
#include "ui/CommonDialogs.h"

namespace {
// Source names are compared in this form, so " Main" and "MAIN" count as one source.
CString TrimLower(CString s) {
  trim(s);
  s.MakeLower();
  return s;
}

// A data-source name: not empty, at most 32 characters, none of the characters ODBC reserves.
bool ValidName(const CString& name) {
  // The trimmed copy serves only the test for emptiness; length and characters are tested on the
  // name as given, outer spaces included.
  CString trimmed = name;
  trim(trimmed);
  if (trimmed.IsEmpty() || name.GetLength() > 32 ||
      name.str().find_first_of("[]{}(),;?*=!@\\") != std::string::npos)
    return false;
  return SQLValidDSN(name.GetString()) != FALSE;
}

// A registry value of a key, read whole.
CString ReadValue(HKEY key, const char* name) {
  // The first call asks only for the size. The buffer gets one zero byte more, because a registry
  // string may be stored without its terminator. A missing or empty value gives an empty string.
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size == 0)
    return CString();
  std::vector<BYTE> data(size + 1, 0);
  if (RegQueryValueEx(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return CString();
  return CString(reinterpret_cast<char*>(data.data()));
}
}  // namespace

creserv::creserv() = default;

creserv::~creserv() {
  if (m_henv) SQLFreeHandle(SQL_HANDLE_ENV, m_henv);
}

// Every pair ends with a zero byte, the form the ODBC installer expects; newsrc adds the second
// zero that closes the list.
void creserv::Add(const CString& key, const CString& value) {
  m_attributes += key.str();
  m_attributes += value.str();
  m_attributes += '\0';
}

// Looks for the source among the registered ones and returns its index, -1 when it is not
// registered, -2 for an invalid name and -3 when no ODBC environment can be made. The same value
// stays in m_nSource, which allsrc tests. A found source also sets m_strDriver and m_nDBMS.
int creserv::initserv(const char* name) {
  m_nSource = -1;
  m_strLastServer.Empty();
  m_strSpare.Empty();
  // A repeated call releases the earlier environment first, so the object holds at most one.
  if (m_henv) SQLFreeHandle(SQL_HANDLE_ENV, m_henv);
  m_henv = nullptr;
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
    m_nSource = -3;
    return -3;
  }
  // The version has to be declared before the environment is used for anything else.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
  m_henv = env;
  if (!name || !ValidName(name)) {
    AfxMessageBoxFE(IDS_INVALID_SOURCE_INIT, name ? name : "");
    SQLFreeHandle(SQL_HANDLE_ENV, m_henv);
    m_henv = nullptr;
    m_nSource = -2;
    return -2;
  }
  FillDrivers();
  FillDSNs();
  for (int i = 0; i < m_sources.GetSize(); ++i)
    if (m_sources[i] == name) {
      m_nSource = i;
      m_strDriver = m_sourceDrivers[i];
      m_nDBMS = GetDBMSType(m_strDriver);
      return i;
    }
  return -1;
}

// Keeps only drivers whose kind GetDBMSType recognises. m_drivers and m_driverKinds grow together,
// so one index serves both. Returns the count, or -1 without an environment, and then both lists
// are empty.
int creserv::FillDrivers() {
  m_drivers.RemoveAll();
  m_driverKinds.RemoveAll();
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return -1;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLCHAR description[256] = {}, attributes[1024] = {};
    SQLSMALLINT dl = 0, al = 0;
    SQLRETURN rc =
        SQLDrivers(env, direction, description, sizeof description, &dl, attributes, sizeof attributes, &al);
    direction = SQL_FETCH_NEXT;
    // Other results are accepted, including success with a warning such as a shortened attribute
    // text.
    if (rc == SQL_NO_DATA || rc == SQL_ERROR) break;
    CString d(reinterpret_cast<char*>(description));
    int kind = GetDBMSType(d);
    if (kind != 0) {
      m_drivers.Add(d);
      m_driverKinds.Add(kind);
    }
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return int(m_drivers.GetSize());
}

// The description ODBC returns for a source is the name of its driver, hence m_sourceDrivers,
// which runs parallel to m_sources.
int creserv::FillDSNs() {
  m_sources.RemoveAll();
  m_sourceDrivers.RemoveAll();
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return -1;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLCHAR name[256] = {}, description[1024] = {};
    SQLSMALLINT nl = 0, dl = 0;
    SQLRETURN rc =
        SQLDataSources(env, direction, name, sizeof name, &nl, description, sizeof description, &dl);
    direction = SQL_FETCH_NEXT;
    if (rc == SQL_NO_DATA || rc == SQL_ERROR) break;
    m_sources.Add(CString(reinterpret_cast<char*>(name)));
    m_sourceDrivers.Add(CString(reinterpret_cast<char*>(description)));
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  m_nSources = int(m_sources.GetSize());
  return m_nSources;
}

// Creates the source, or reconfigures it when the name is already in m_sources. m_strDriver and
// m_nDBMS must be set before the call. Returns 1 when the installer accepted the list, and 0 for a
// bad name, a cancelled dialog or a refusal. path is written only when the user picks an Access
// file here.
int creserv::newsrc(CString name, CString description, CString* path, CString file, HWND parent) {
  if (!ValidName(name)) {
    CString t = name;
    trim(t);
    // A blank name is refused silently; a message appears only for a name that has some text.
    if (!t.IsEmpty()) AfxMessageBoxFE(IDS_INVALID_SOURCE, (const char*)name);
    return 0;
  }
  m_attributes.clear();
  Add("DSN=", name);
  Add("DESCRIPTION=", description);
  bool existing = false;
  for (int i = 0; i < m_sources.GetSize(); ++i)
    if (m_sources[i] == name) existing = true;
  bool ok = true;
  CString registeredPath, registeredServer, registeredDescr;
  if (existing) {
    HKEY key = ODBCRgOp();
    // Brings in the registered values so that reconfiguring keeps them: the file for an Access
    // source, the database and server for SQL Server. A null key is accepted and leaves the three
    // strings empty.
    PthDesYn(key, name, m_nDBMS, &registeredPath, &registeredDescr, &registeredServer);
    if (key) RegCloseKey(key);
    if (m_nDBMS == 1) Add("DBQ=", registeredPath);
  } else {
    CString title = CStringRc(IDS_SOURCE_FILE_TITLE, 0, (const char*)name, (const char*)description);
    if (m_nDBMS == 1) {
      if (!file.IsEmpty()) {
        Add("DBQ=", file);
      } else {
        CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                        "Access base files(*.mdb)|*.mdb||");
        dlg.m_ofn.lpstrTitle = title;
        if (dlg.DoModal() == IDOK) {
          if (path) *path = dlg.GetPathName();
          Add("DBQ=", dlg.GetPathName());
        } else {
          ok = false;
        }
      }
    } else if (m_nDBMS == 4) {
      CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "dBase files(*.dbf)|*.dbf||");
      dlg.m_ofn.lpstrTitle = title;
      if (dlg.DoModal() == IDOK) {
        CString full = dlg.GetPathName();
        // Cuts off the file name and the separator before it. For C:\db\a.dbf that is 11 - 5 - 1 =
        // 5 characters, giving C:\db.
        CString folder = full.Left(full.GetLength() - dlg.GetFileName().GetLength() - 1);
        Add("DEFAULTDIR=", folder);
      } else {
        ok = false;
      }
    }
  }
  if (ok && m_nDBMS == 2) {
    CDSQLSource dlg(CWnd::FromHandle(parent));
    dlg.m_strSource = name;
    // A new source is offered the server picked last time, so a run of sources on one server needs
    // it chosen once.
    dlg.m_strServer = existing ? registeredServer : m_strLastServer;
    dlg.m_strDatabase = existing ? registeredPath : CString();
    if (dlg.DoModal() != IDOK || dlg.m_strServer.IsEmpty() || dlg.m_strDatabase.IsEmpty()) return 0;
    m_strLastServer = dlg.m_strServer;
    Add("Database=", dlg.m_strDatabase);
    Add("Server=", dlg.m_strServer);
    Add("Trusted_Connection=", "Yes");
  }
  if (!ok) return 0;
  // The second zero in a row ends the list for the installer.
  m_attributes += '\0';
  // A driver's setup library may change the current folder during the call. It is saved and put
  // back so that relative paths keep their meaning.
  char folder[4096] = {};
  GetCurrentDirectory(sizeof folder, folder);
  // An existing source passes the parent window, which lets the driver show its own setup dialog.
  // A new one passes null and is added from the attributes alone.
  BOOL done =
      existing
          ? SQLConfigDataSource((HWND)parent, ODBC_CONFIG_DSN, m_strDriver.GetString(), m_attributes.data())
          : SQLConfigDataSource(nullptr, ODBC_ADD_DSN, m_strDriver.GetString(), m_attributes.data());
  SetCurrentDirectory(folder);
  // Reading the sources again lets the next call with the same name see it as existing.
  if (done) FillDSNs();
  return done ? 1 : 0;
}

// Creates the main source and then one for each path in its region table. It needs initserv first,
// for the driver lists and m_nSource. Returns 0 when the main source was already there or is now
// in place, even if some of the others were skipped, and -1 otherwise.
int creserv::allsrc(const char* name, HWND parent) {
  if (m_nSource >= 0) return 0;
  std::string removal = std::string("DSN=") + (name ? name : "") + '\0' + '\0';
  // The driver name is read when this runs, not when it is defined, so the removal uses the driver
  // chosen in the dialog below.
  auto remove = [&]() {
    SQLConfigDataSource(nullptr, ODBC_REMOVE_DSN, m_strDriver.GetString(), removal.data());
  };
  if (AfxMessageBox(CStringRc(IDS_CREATE_ALL_SOURCES, 0, name), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return -1;
  CDrvShs drivers(CWnd::FromHandle(parent));
  drivers.m_drivers.Copy(m_drivers);
  drivers.m_strChosen = m_strDriver;
  if (drivers.DoModal() != IDOK || drivers.m_nChosen < 0) return -1;
  m_strDriver = drivers.m_strChosen;
  m_nDBMS = drivers.m_nChosen < m_driverKinds.GetSize() ? m_driverKinds[drivers.m_nChosen]
                                                        : GetDBMSType(m_strDriver);
  CString mainPath;
  if (newsrc(name, CStringRc(IDS_MAIN_SOURCE_DESCR), &mainPath, "", parent) != 1) {
    remove();
    return -1;
  }
  CDatabNet db;
  // A main source that cannot be opened is not left behind: the next start would take it for made.
  if (db.OpenNet(CString("ODBC;DSN=") + name, 0) != 1) {
    remove();
    return -1;
  }
  // The database is closed before its source is removed, here and in the later failure branch.
  if (db.isTable("NREGION") < 0) {
    AfxMessageBoxFE(IDS_NO_REGION_TABLE, name);
    db.Close();
    remove();
    return -1;
  }
  // The row of group 6 must name the main source itself. Without such a row the database is not
  // accepted and the source is removed.
  Tb_nrg rs(&db);
  rs.m_strFilter = "GRUPREG=6";
  bool ok = rs.OpenNet("", CRecordset::none, "", CRecordset::dynaset) == 1 && !rs.IsEOF();
  CString lowered = TrimLower(name);
  // Only a real difference in name asks the user, since spaces and letter case are levelled first.
  // Declining the correction counts as failure.
  if (ok && TrimLower(rs.m_PATH) != lowered) {
    ok = AfxMessageBox(CStringRc(IDS_FIX_MAIN_PATH, 0, name, (const char*)rs.m_PATH),
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (ok) {
      // Edit has to come before the assignment, because the recordset finds changed fields by
      // comparing them with their values at that moment.
      rs.Edit();
      rs.m_PATH = lowered;
      ok = rs.UpdateNet(0) == 1;
    }
  }
  if (!ok) {
    rs.Close();
    db.Close();
    remove();
    return -1;
  }
  // The main source is entered first, so its own row in the table does not create it a second
  // time.
  m_handled.RemoveAll();
  m_handled.Add(lowered);
  // The filter takes effect only when the recordset opens, so it is cleared and the recordset
  // opened again to read all groups.
  rs.m_strFilter.Empty();
  rs.Close();
  if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) == 1) {
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CString path = TrimLower(rs.m_PATH);
      // An empty path is treated as already handled. Rows with "Net" and "NET " lead to one
      // source, because both become "net".
      bool seen = path.IsEmpty();
      for (int i = 0; i < m_handled.GetSize(); ++i)
        if (m_handled[i] == path) seen = true;
      if (seen) continue;
      CString chosen;
      if (newsrc(rs.m_PATH, rs.m_NAMREG, &chosen, "", parent) == 1) {
        // Only a created source is remembered, so a later row with the same path is tried again
        // after a refusal. Holding Shift while one fails or is cancelled ends the whole run.
        m_handled.Add(path);
      } else if (GetKeyState(VK_SHIFT) < 0) {
        break;
      }
    }
  }
  m_nHandled = int(m_handled.GetSize());
  rs.Close();
  db.Close();
  // A further call now returns 0 at the top without asking anything.
  m_nSource = 0;
  return 0;
}

// Goes down to Software\ODBC\ODBC.INI of the current user, closing each parent key once its child
// has been tried. The key is opened for reading; the caller must close it. Null means that some
// level is missing or cannot be opened.
HKEY ODBCRgOp() {
  HKEY software = nullptr, odbc = nullptr, ini = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &software) != ERROR_SUCCESS) return nullptr;
  LSTATUS s = RegOpenKeyEx(software, "ODBC", 0, KEY_READ, &odbc);
  RegCloseKey(software);
  if (s != ERROR_SUCCESS) return nullptr;
  s = RegOpenKeyEx(odbc, "ODBC.INI", 0, KEY_READ, &ini);
  RegCloseKey(odbc);
  return s == ERROR_SUCCESS ? ini : nullptr;
}

// Reads the registered settings of a source, and any output pointer may be null. The result is 0
// only for kind 1 with a file that exists. Kind 2 fills the database and server but still returns
// -1, so the result does not tell whether values were found.
int PthDesYn2(HKEY odbcIni, CString source, int kind, CString* path, CString* description, CString* server,
              CString* driver) {
  if (path) path->Empty();
  if (description) description->Empty();
  if (server) server->Empty();
  HKEY key = nullptr;
  if (!odbcIni || RegOpenKeyEx(odbcIni, source, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  if (description) *description = ReadValue(key, "Description");
  int result = -1;
  if (kind == 1) {
    CString file = ReadValue(key, "DBQ");
    if (path) *path = file;
    if (!file.IsEmpty() && GetFileAttributes(file) != INVALID_FILE_ATTRIBUTES) result = 0;
  } else if (kind == 2) {
    if (path) *path = ReadValue(key, "Database");
    if (server) *server = ReadValue(key, "Server");
  }
  RegCloseKey(key);
  // Driver names are kept apart from the settings, in a key where each value is named after its
  // source.
  if (driver) {
    driver->Empty();
    HKEY list = nullptr;
    if (RegOpenKeyEx(odbcIni, "ODBC Data Sources", 0, KEY_READ, &list) == ERROR_SUCCESS) {
      *driver = ReadValue(list, source);
      RegCloseKey(list);
    }
  }
  return result;
}

int PthDesYn(HKEY odbcIni, CString source, int kind, CString* path, CString* description, CString* server) {
  return PthDesYn2(odbcIni, source, kind, path, description, server, nullptr);
}

// Appends one pair to a list in the caller's buffer. The length counts the zero after the pair but
// not the closing one, which the next call overwrites. Starting from 0, "DSN=" and "A" fill bytes
// 0 to 4, zeros go to 5 and 6, and the length becomes 6. The buffer needs room for both texts and
// two more bytes.
void frmsrln(const char* key, const char* value, char* list, int* length) {
  size_t k = std::strlen(key), v = std::strlen(value);
  std::memcpy(list + *length, key, k);
  std::memcpy(list + *length + k, value, v);
  *length += int(k + v);
  list[*length] = 0;
  *length += 1;
  list[*length] = 0;
}

int frmdbsrc(CString driver, CString source, CString description, CString folder, unsigned short request,
             CString file) {
  // The zero is appended as a character, since a zero inside a plain C string would end it and be
  // lost.
  std::string list = "DSN=" + source.str() + '\0';
  // A removal needs only the name; the other attributes describe a source being added or changed.
  if (request != ODBC_REMOVE_DSN && request != ODBC_REMOVE_SYS_DSN) {
    list += "DESCRIPTION=" + description.str() + '\0';
    if (!folder.IsEmpty()) list += "DEFAULTDIR=" + folder.str() + '\0';
    if (!file.IsEmpty()) list += "DBQ=" + file.str() + '\0';
  }
  list += '\0';
  return SQLConfigDataSource(nullptr, request, driver.GetString(), list.data());
}

// Takes the comma-separated entries from the first braces after the keyword.
// "SERVER:Server={A,B};" with SERVER gives A and B. Empty entries are dropped, and a missing
// keyword, missing braces or {} leaves out empty.
void ParseBrowseList(const CString& output, const CString& keyword, CStringArray& out) {
  out.RemoveAll();
  int at = output.Find(keyword);
  if (at < 0) return;
  int open = output.Find('{', at);
  if (open < 0) return;
  int close = output.Find('}', open);
  if (close < 0 || close == open + 1) return;
  CString inside = output.Mid(open + 1, close - open - 1);
  int start = 0;
  for (;;) {
    int comma = inside.Find(',', start);
    CString part = comma < 0 ? inside.Mid(start) : inside.Mid(start, comma - start);
    if (!part.IsEmpty()) out.Add(part);
    if (comma < 0) break;
    start = comma + 1;
  }
}

// ---- Tb_nrg

Tb_nrg::Tb_nrg(CDatabNet* db) : CRecordNet(db, "nregion") {
  // These columns are not in every table, so their presence is tested once here and decides what
  // DoFieldExchange binds.
  m_hasParent = isField("PARENT") >= 0;
  m_hasTypbase = isField("TYPBASE") >= 0;
  m_hasComment = isField("comment") >= 0;
  // Must equal the number of fields DoFieldExchange passes: 4 fixed ones, up to 7 with all the
  // optional ones. A column added there has to be counted here.
  m_nFields = 4 + (m_hasParent ? 1 : 0) + (m_hasTypbase ? 1 : 0) + (m_hasComment ? 1 : 0);
}

CString Tb_nrg::GetDefaultSQL() {
  return "[NREGION]";
}

void Tb_nrg::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[NUMREG]", m_NUMREG);
  RFX_Text(pFX, "[NAMREG]", m_NAMREG);
  RFX_Text(pFX, "[PATH]", m_PATH);
  RFX_Byte(pFX, "[GRUPREG]", m_GRUPREG);
  if (m_hasParent) RFX_Int(pFX, "[PARENT]", m_PARENT);
  if (m_hasTypbase) RFX_Byte(pFX, "[TYPBASE]", m_TYPBASE);
  if (m_hasComment) RFX_Text(pFX, "[comment]", m_comment);
}

// Copies rows from the current position, not from the first, and leaves the recordset at its end.
// The four arrays share one index. A closed recordset just leaves them empty.
void Tb_nrg::ReRdReg() {
  m_numbers.RemoveAll();
  m_groups.RemoveAll();
  m_paths.RemoveAll();
  m_names.RemoveAll();
  for (; IsOpen() && !IsEOF(); MoveNext()) {
    CString n, g;
    n.Format("%d", m_NUMREG);
    g.Format("%d", int(m_GRUPREG));
    m_numbers.Add(n);
    m_groups.Add(g);
    m_paths.Add(m_PATH);
    m_names.Add(m_NAMREG);
  }
}

// ---- CDrvShs

CDrvShs::CDrvShs(CWnd* parent) : CDialog(IDD_DRIVER_CHOOSE, parent) {}

void CDrvShs::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LIST, m_list);
}

BOOL CDrvShs::OnInitDialog() {
  CDialog::OnInitDialog();
  // When the earlier choice is not in the list, the first entry is selected. An empty list has no
  // selection, and OnOK then keeps the dialog open.
  int preset = 0;
  for (int i = 0; i < m_drivers.GetSize(); ++i) {
    m_list.AddString(m_drivers[i]);
    if (m_drivers[i] == m_strChosen) preset = i;
  }
  if (m_drivers.GetSize() > 0) m_list.SetCurSel(preset);
  return TRUE;
}

void CDrvShs::OnOK() {
  int i = m_list.GetCurSel();
  if (i < 0) return;
  m_nChosen = i;
  m_list.GetText(i, m_strChosen);
  CDialog::OnOK();
}

// The take button and a double click on the list both go through OnOK, so they obey the same need
// for a selection.
BOOL CDrvShs::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_DRV_TAKE || (LOWORD(wParam) == IDC_LIST && HIWORD(wParam) == LBN_DBLCLK)) {
    OnOK();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// ---- CDSQLSource

namespace {
// The entries a browse connection offers for keyword.
void Browse(const CString& request, const CString& keyword, CStringArray& out) {
  out.RemoveAll();
  CWaitCursor wait;
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
  if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
    std::vector<SQLCHAR> output(10000, 0);
    SQLSMALLINT len = 0;
    // SQL_NEED_DATA is the usual answer: the driver lists what it still wants, with the possible
    // values in braces. The connection is never completed, and SQLDisconnect ends the browse
    // before the handles are freed, the connection before its environment.
    SQLRETURN rc = SQLBrowseConnect(dbc, (SQLCHAR*)request.GetString(), SQL_NTS, output.data(),
                                    SQLSMALLINT(output.size()), &len);
    if (rc == SQL_SUCCESS || rc == SQL_NEED_DATA)
      ParseBrowseList(CString(reinterpret_cast<char*>(output.data())), keyword, out);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}
}  // namespace

CDSQLSource::CDSQLSource(CWnd* parent) : CDialog(IDD_SQL_SOURCE, parent) {}

void CDSQLSource::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SQL_SERVERS, m_servers);
  DDX_Control(pDX, IDC_SQL_DATABASES, m_databases);
}

BOOL CDSQLSource::OnInitDialog() {
  CDialog::OnInitDialog();
  CString caption;
  GetWindowText(caption);
  SetWindowText(caption + " '" + m_strSource + "'");
  // Servers come first; the database list is then asked of the server already set by the caller,
  // if there is one.
  FillServers();
  FillDatabases();
  (m_strServer.IsEmpty() ? m_servers : m_databases).SetFocus();
  // FALSE tells the dialog manager that the focus has been set here and must not be moved to the
  // first control.
  return FALSE;
}

// A server absent from the answer is not selected, but m_strServer keeps it, so a registered
// server that does not respond can still be confirmed.
void CDSQLSource::FillServers() {
  CStringArray list;
  Browse("DRIVER={SQL Server};Timeout=1000;", "SERVER", list);
  m_servers.ResetContent();
  for (int i = 0; i < list.GetSize(); ++i) {
    m_servers.AddString(list[i]);
    if (list[i] == m_strServer) m_servers.SetCurSel(i);
  }
}

void CDSQLSource::FillDatabases() {
  m_databases.ResetContent();
  // Without a server there is nothing to ask, and the list just stays empty.
  if (m_strServer.IsEmpty()) return;
  CStringArray list;
  Browse("DRIVER={SQL Server};SERVER={" + m_strServer + "};Trusted_Connection=Yes;", "DATABASE", list);
  for (int i = 0; i < list.GetSize(); ++i) {
    m_databases.AddString(list[i]);
    if (list[i] == m_strDatabase) m_databases.SetCurSel(i);
  }
}

BOOL CDSQLSource::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);
  if (id == IDC_SQL_REFRESH) {
    FillServers();
    return TRUE;
  }
  if (id == IDC_SQL_SERVERS && HIWORD(wParam) == LBN_SELCHANGE) {
    int i = m_servers.GetCurSel();
    // GetText stores the picked server in m_strServer, which FillDatabases reads, so it has to run
    // first.
    if (i >= 0) m_servers.GetText(i, m_strServer);
    FillDatabases();
    return TRUE;
  }
  if (id == IDC_SQL_DATABASES && HIWORD(wParam) == LBN_SELCHANGE) {
    int i = m_databases.GetCurSel();
    if (i >= 0) m_databases.GetText(i, m_strDatabase);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDSQLSource::OnOK() {
  // OK does nothing until both names are known; newsrc needs them both for its attributes.
  if (m_strServer.IsEmpty() || m_strDatabase.IsEmpty()) return;
  CDialog::OnOK();
}

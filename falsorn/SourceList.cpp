// The data-source list Metkalu.ini of an installation, written beside the main base's file from
// the region table: the main source first, then every further source of the table once, each
// with its description and the name of its database file.
#include <string>
#include <vector>

#include "Falsorn.h"
#include "core/Debug.h"
#include "db/Odbc.h"
#include "falsorn/Falsorn.h"
#include "falsorn/RegionTables.h"
#include "system/Profile.h"

namespace {

// The user's data sources, upper-cased.
std::vector<CString> UserSources() {
  std::vector<CString> names;
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return names;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
  SQLUSMALLINT direction = SQL_FETCH_FIRST_USER;
  for (;;) {
    SQLCHAR name[256] = {}, description[1024] = {};
    SQLSMALLINT nl = 0, dl = 0;
    SQLRETURN rc =
        SQLDataSources(env, direction, name, sizeof name, &nl, description, sizeof description, &dl);
    direction = SQL_FETCH_NEXT;
    if (!SQL_SUCCEEDED(rc)) break;
    CString n(reinterpret_cast<char*>(name));
    n.MakeUpper();
    names.push_back(n);
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return names;
}

bool IsUserSource(const std::vector<CString>& sources, CString name) {
  name.MakeUpper();
  for (const CString& s : sources)
    if (s == name) return true;
  return false;
}

// The database file's name of a "DBQ": the part after the last separator; a network path (one
// that begins with '\') is kept whole.
CString BaseName(const CString& dbq) {
  return dbq.Left(1) == "\\" ? dbq : FileNameOfPath(dbq);
}

}  // namespace

void Metkalu(CDatabNet* db) {
  FalsornResources();
  if (!db) return;
  CString mainSource;
  std::vector<CString> paths;
  try {
    CNRegionG rs(db);
    rs.m_strFilter = "GRUPREG=6";
    if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) != 1 || rs.IsEOF()) return;
    mainSource = rs.m_PATH;
    rs.Close();
    rs.m_strFilter = "GRUPREG<>6";
    rs.m_strSort = "GRUPREG";
    if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) != 1) return;
    for (; !rs.IsEOF(); rs.MoveNext()) paths.push_back(rs.m_PATH);
    rs.Close();
  } catch (CException* e) {
    e->Delete();
    return;
  }
  const std::vector<CString> sources = UserSources();
  if (!IsUserSource(sources, mainSource)) return;
  HKEY key = OpenOdbcIniKey();
  CString dbq, description;
  if (ReadSourceEntry(key, mainSource, &dbq, &description) != 0) {
    if (key) RegCloseKey(key);
    return;
  }
  const CString mainFile = BaseName(dbq);
  if (ExtensionPosition(mainFile) <= 0) {
    if (key) RegCloseKey(key);
    return;
  }
  const CString ini = dbq.Left(dbq.GetLength() - mainFile.GetLength()) + "Metkalu.ini";
  // The whole list is made first: a source whose entry cannot be read leaves the file as it was,
  // and the section is written in one step, so no entry of an older, longer list stays behind.
  std::string section;
  auto add = [&](const char* name, int i, const CString& value) {
    section += name + std::to_string(i) + "=" + value.str();
    section.push_back('\0');
  };
  char systemDsn[100] = {};
  if (GetPrivateProfileString("NameSource", "SystemDSN", "", systemDsn, sizeof systemDsn, ini) > 0) {
    section += std::string("SystemDSN=") + systemDsn;
    section.push_back('\0');
  }
  std::vector<CString> written{mainSource};
  add("Source", 1, mainSource);
  add("Descrip", 1, description);
  add("Base", 1, mainFile);
  for (const CString& path : paths) {
    bool seen = false;
    for (const CString& w : written) seen = seen || w == path;
    if (seen) continue;
    written.push_back(path);
    const int i = int(written.size());
    add("Source", i, path);
    if (IsUserSource(sources, path)) {
      CString file, descr;
      if (ReadSourceEntry(key, path, &file, &descr) != 0) {
        AfxTrace("falsorn: the data source %s names no file; Metkalu.ini is left as it was\n",
                 (const char*)path);
        if (key) RegCloseKey(key);
        return;
      }
      add("Descrip", i, descr);
      const CString name = BaseName(file);
      if (ExtensionPosition(name) > 0) add("Base", i, name);
    } else {
      add("Descrip", i, "Сеть");
      add("Base", i, "Base.mdb");
    }
  }
  if (key) RegCloseKey(key);
  section += "nSource=" + std::to_string(written.size());
  section.push_back('\0');
  section.push_back('\0');
  WritePrivateProfileSection("NameSource", section.data(), ini);
}

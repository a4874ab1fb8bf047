// The meta-database tool the base administration starts after cloning: "meta /link<N>" (or
// "meta /link <N>") re-points the linked tables of region N's base to the files of its own bases.
// Run in the working folder, it finds the main base through mnevo.ini (MARNSHORT, MARN). The
// region's family is its network base, that base's image and calculation bases (reglink rows
// naming it), its town base and the town's names base; a link whose source file is the file of
// another base of a group the family has is pointed at the family's base of that group (a relative
// source is looked for beside the base, then beside the installation's other bases). On a server a
// base is a schema and a link names its source schema as a file name's stem ("calc.mdb" is the
// schema calc). Links to bases the family shares (the city base) stay. Exit code 0 when done, 1 on failure, 2
// for a bad command line; messages on the standard error.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/MessageBox.h"
#include "db/CDBException.h"
#include "semvolt/Creserv.h"
#include "semvolt/DatabNet.h"
#include "system/FileSystem.h"
#include "system/Profile.h"
#include "ui/CWinApp.h"

// After the framework's types, which the driver manager's header takes as they are.
#include <odbcinst.h>

namespace {

int PrintMessage(HWND, const char* text, const char*, UINT type) {
  std::fprintf(stderr, "meta: %s\n", text);
  return (type & 0x0F) == MB_YESNO || (type & 0x0F) == MB_YESNOCANCEL ? IDNO : IDOK;
}

using Rows = std::vector<std::vector<CString>>;

bool Read(CDatabNet& db, const CString& sql, Rows& rows) {
  rows.clear();
  try {
    CRecordset rs(&db);
    rs.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
    const short n = rs.GetODBCFieldCount();
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::vector<CString> row(n);
      for (short i = 0; i < n; ++i) rs.GetFieldValue(i, row[i]);
      rows.push_back(row);
    }
    rs.Close();
    return true;
  } catch (CException* e) {
    char text[1024] = {};
    e->GetErrorMessage(text, sizeof text);
    std::fprintf(stderr, "meta: %s\n", text);
    e->Delete();
    return false;
  }
}

// Places of bases on a server: the schema marked so that no file name equals it.
const std::string kSchema = "schema:";

bool IsSchema(const std::string& place) {
  return place.rfind(kSchema, 0) == 0;
}

// The database file of a data source, or on a server its schema as a place; empty when neither.
std::string FileOf(const CString& dsn) {
  HKEY key = ODBCRgOp();
  CString path, descr, server;
  PthDesYn(key, dsn, 1, &path, &descr, &server);
  if (key) RegCloseKey(key);
  if (!path.IsEmpty()) return path.str();
  char schema[256] = {};
  SQLGetPrivateProfileString(dsn, "Schema", "", schema, sizeof schema, "odbc.ini");
  return *schema ? kSchema + schema : std::string();
}

// The schema a link on a server names: "calc.mdb", "C:\bases\calc" and "calc" are calc.
std::string SchemaOfSource(std::string db) {
  for (auto& ch : db)
    if (ch == '\\') ch = '/';
  size_t slash = db.rfind('/');
  if (slash != std::string::npos) db.erase(0, slash + 1);
  if (db.size() > 4 && strcasecmp(db.c_str() + db.size() - 4, ".mdb") == 0) db.resize(db.size() - 4);
  return kSchema + db;
}

std::string Folder(const std::string& file) {
  size_t slash = file.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// A link's source as a full path: relative names are relative to the linking base's folder.
std::string Absolute(const std::string& source, const std::string& folder) {
  if (!source.empty() && (source[0] == '/' || source[0] == '\\')) return source;
  return folder + source;
}

std::string Canonical(const std::string& path) {
  if (IsSchema(path)) return path;
  char buffer[4096] = {};
  if (GetFullPathName(path.c_str(), sizeof buffer, buffer, nullptr)) return buffer;
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  std::string arg;
  for (int i = 1; i < argc; ++i) arg += argv[i];
  if (arg.rfind("/link", 0) != 0 || arg.size() == 5) {
    std::fprintf(stderr, "usage: meta /link<region number>\n");
    return 2;
  }
  char* end = nullptr;
  const long region = std::strtol(arg.c_str() + 5, &end, 10);
  if (!end || *end) {
    std::fprintf(stderr, "meta: not a region number: %s\n", arg.c_str() + 5);
    return 2;
  }
  AfxSetMessageBoxHandler(PrintMessage);
  CWinApp app("meta");
  char main[50] = {};
  GetPrivateProfileString("MARNSHORT", "MARN", "", main, sizeof main, "./mnevo.ini");
  CDatabNet db;
  if (!*main || db.OpenNet(CString("ODBC;DSN=") + main, 1) != 1) {
    std::fprintf(stderr, "meta: the main base (MARN of mnevo.ini) does not open\n");
    return 1;
  }
  Rows regions, rows;
  if (!Read(db, "SELECT NUMREG, GRUPREG, PATH FROM nregion", regions)) return 1;
  std::map<long, std::pair<int, CString>> bases;  // number -> group, source
  for (auto& r : regions) bases[std::atol(r[0])] = {std::atoi(r[1]), r[2]};
  if (!bases.count(region)) {
    std::fprintf(stderr, "meta: region %ld is not in nregion\n", region);
    return 1;
  }
  // The family: network base, its image and calculation bases, its town and the town's names base.
  long net = region;
  CString sql;
  if (bases[region].first != 4) {
    sql.Format("SELECT NUMCNREG FROM reglink WHERE NUMREG=%ld", region);
    if (!Read(db, sql, rows) || rows.empty()) {
      std::fprintf(stderr, "meta: region %ld has no network base\n", region);
      return 1;
    }
    net = std::atol(rows[0][0]);
  }
  std::map<int, long> family;  // group -> number
  family[4] = net;
  sql.Format("SELECT NUMREG FROM reglink WHERE NUMCNREG=%ld", net);
  if (Read(db, sql, rows))
    for (auto& r : rows) {
      long n = std::atol(r[0]);
      if (bases.count(n)) family[bases[n].first] = n;
    }
  sql.Format("SELECT NUMTWREG FROM reglink WHERE NUMREG=%ld AND NUMTWREG Is Not Null", net);
  if (Read(db, sql, rows) && !rows.empty()) {
    long town = std::atol(rows[0][0]);
    family[2] = town;
    sql.Format("SELECT NUMGRREG FROM citylink WHERE NUMREG=%ld", town);
    if (Read(db, sql, rows) && !rows.empty() && !rows[0][0].IsEmpty()) family[1] = std::atol(rows[0][0]);
  }
  db.Close();
  // The files of every base, and the family's file of each group.
  std::map<std::string, int> groupOfFile;
  for (auto& [number, b] : bases) {
    std::string file = FileOf(b.second);
    if (!file.empty() && !groupOfFile.count(Canonical(file))) groupOfFile[Canonical(file)] = b.first;
  }
  std::map<int, std::string> familyFile;
  for (auto& [group, number] : family) familyFile[group] = FileOf(bases[number].second);
  const std::string own = FileOf(bases[region].second);
  if (own.empty()) {
    std::fprintf(stderr, "meta: the data source %s of region %ld names no file or schema\n",
                 (const char*)bases[region].second, region);
    return 1;
  }
  CDatabNet base;
  if (base.OpenNet(CString("ODBC;DSN=") + bases[region].second, 0) != 1) return 1;
  if (!Read(base, "SELECT NAME, SOURCEDB FROM jet_link", rows)) return 1;
  const std::string folder = Folder(own);
  int changed = 0;
  // Every link is re-pointed, or none: one transaction (and one write of the file) for all.
  bool inTrans = false;
  try {
    inTrans = base.BeginTrans() != FALSE;
  } catch (CException* e) {
    e->Delete();
  }
  // A base copied into another folder keeps links relative to the folder it came from: a relative
  // source is looked for beside the base itself, then beside every base of the installation.
  std::vector<std::string> folders{folder};
  for (auto& [file, group] : groupOfFile) folders.push_back(Folder(file));
  const bool onServer = IsSchema(own);
  for (auto& r : rows) {
    std::string source;
    auto g = groupOfFile.end();
    if (onServer) {
      source = SchemaOfSource(r[1].str());
      g = groupOfFile.find(source);
    } else {
      for (const std::string& f : folders) {
        source = Canonical(Absolute(r[1].str(), f));
        if ((g = groupOfFile.find(source)) != groupOfFile.end()) break;
      }
    }
    if (g == groupOfFile.end() || !familyFile.count(g->second) || familyFile[g->second].empty()) continue;
    std::string target = familyFile[g->second];
    if (Canonical(target) == source || IsSchema(target) != onServer) continue;
    if (onServer) {
      // A link names its schema as a file of that name.
      target = target.substr(kSchema.size()) + ".mdb";
    } else if (Folder(Canonical(target)) == Folder(Canonical(own))) {
      // A file of the base's own folder is named relative to it, as the links name their sources.
      target = target.substr(Folder(target).size());
    }
    CStringArray values;
    CArray<int, int> asNumber;
    values.Add(CString(target.c_str()));
    values.Add(r[0]);
    asNumber.Add(0);
    asNumber.Add(0);
    if (base.ExecuteBoundNet("UPDATE jet_link SET SOURCEDB=? WHERE NAME=?", values, asNumber) != 1) {
      if (inTrans) base.Rollback();
      return 1;
    }
    ++changed;
  }
  try {
    if (inTrans && !base.CommitTrans()) return 1;
  } catch (CException* e) {
    e->Delete();
    return 1;
  }
  base.Close();
  std::printf("meta: region %ld: %d links re-pointed\n", region, changed);
  return 0;
}

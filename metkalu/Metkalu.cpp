// The data-source creator's one pass: folders, desktop links, the list file, each data source in
// order, the shell's settings of the work folder.
#include "Metkalu.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "core/MessageBox.h"
#include "db/CDBException.h"
#include "db/Odbc.h"
#include "semvolt/Creserv.h"
#include "system/Profile.h"
#include "tolvar/StrFunc.h"

#include <odbcinst.h>

namespace metkalu {

namespace {

const char* const kCaption = "Создание источников";
// The two names below are fallbacks for the first source, used when the list has no Driver1. They
// are also compared as whole strings with the driver of an existing source, so a changed character
// here brings up the replacement question.
const char* const kMdbDriver = "Microsoft Access Driver (*.mdb)";
const char* const kAccdbDriver = "Microsoft Access Driver (*.mdb, *.accdb)";
// Relative to the current directory, so the program has to be started in the folder that holds the
// set-up file.
const char* const kSetup = "./setuptmp.ini";

int Box(const CString& text, UINT type) {
  return AfxShowMessageBox(nullptr, text, kCaption, type | MB_SETFOREGROUND);
}

// A missing key comes back as an empty text, which callers take as "not given". The buffer leaves
// room for 259 bytes and the terminator.
CString Profile(const char* section, const CString& key, const char* file) {
  char buffer[260] = {};
  GetPrivateProfileString(section, key, "", buffer, sizeof buffer, file);
  return buffer;
}

// A list value of Metkalu.ini (at most 99 characters).
CString ListValue(const CString& key, const CString& file) {
  char buffer[100] = {};
  GetPrivateProfileString("NameSource", key, "", buffer, sizeof buffer, file);
  return buffer;
}

// "/d/base" becomes "/d/base/", while "ab" and an empty text stay as they are. Run relies on the
// latter: an empty folder still means that none was given.
CString WithSeparator(CString folder) {
  if (folder.GetLength() > 2 && folder.Right(1) != "/" && folder.Right(1) != "\\") folder += "/";
  return folder;
}

bool Readable(const CString& file) {
  std::FILE* f = std::fopen(file, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// The existing data sources of a kind with their driver descriptions.
void ExistingSources(bool system, std::vector<std::pair<CString, CString>>& out) {
  out.clear();
  SQLHENV env = SQL_NULL_HENV;
  // Without an environment the list stays empty, and each source is then treated as a new one.
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return;
  // The driver manager has to know the ODBC version before it accepts a call on this environment.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
  SQLUSMALLINT direction = system ? SQL_FETCH_FIRST_SYSTEM : SQL_FETCH_FIRST_USER;
  for (;;) {
    SQLCHAR name[50] = {}, driver[300] = {};
    SQLSMALLINT nl = 0, dl = 0;
    SQLRETURN rc = SQLDataSources(env, direction, name, sizeof name, &nl, driver, sizeof driver, &dl);
    // Set before the result is tested; repeating a FIRST direction would restart the listing and
    // the loop would not end.
    direction = SQL_FETCH_NEXT;
    if (!SQL_SUCCEEDED(rc)) break;
    out.emplace_back(CString(reinterpret_cast<char*>(name)), CString(reinterpret_cast<char*>(driver)));
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}

// The region table with a bound text for its filter.
class RegionRows : public Tb_nrg {
 public:
  explicit RegionRows(CDatabNet* db) : Tb_nrg(db) {}
  // m_nParams, m_param and the filter have to be set before the recordset is opened. With
  // m_nParams left at another value no parameter is bound.
  void DoFieldExchange(CFieldExchange* pFX) override {
    Tb_nrg::DoFieldExchange(pFX);
    if (m_nParams == 1) {
      // From here on the exchange serves the "?" of the filter; without this switch [Param] would
      // be taken for a column of the table.
      pFX->SetFieldType(CFieldExchange::param);
      RFX_Text(pFX, "[Param]", m_param, 255);
    }
  }
  CString m_param;
};

// A text for an Exec line of a desktop entry: in double quotes, with the characters the format
// reserves escaped.
std::string QuotedExec(const std::string& program) {
  std::string out = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';  // a field code otherwise
    out += c;
  }
  return out + "\"";
}

// This is the outer of two escaping layers, applied after QuotedExec: a "$" in a program path
// becomes "\$" there and "\\$" here. A reader of the entry undoes them in the opposite order, so
// the calls must stay nested this way.
std::string EntryValue(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

void MakeLinks() {
  const int count = int(GetPrivateProfileInt("FolderIcon", "nIcon", 0, kSetup));
  if (count <= 0) return;
  const std::string desktop = DesktopFolder();
  // The result is ignored because the folder usually exists already. Just the last level is
  // created, not missing parents.
  mkdir(desktop.c_str(), 0755);
  for (int k = 1; k <= count; ++k) {
    CString number;
    number.Format("%d", k);
    const CString label = Profile("FolderIcon", "Label" + number, kSetup);
    const CString program = Profile("FolderIcon", "Program" + number, kSetup);
    const CString dir = Profile("FolderIcon", "WorkDir" + number, kSetup);
    // A gap in the numbering skips one link; the later numbers are still read.
    if (label.IsEmpty()) continue;
    // The link's file lies in the desktop folder whatever the label holds.
    std::string file = label.str();
    for (char& c : file)
      if (c == '/') c = '_';
    file = desktop + "/" + file + ".desktop";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "[Desktop Entry]\nType=Application\nName=" << EntryValue(label.str())
        << "\nExec=" << EntryValue(QuotedExec(program.str())) << "\n";
    if (!dir.IsEmpty()) out << "Path=" << EntryValue(dir.str()) << "\n";
    out.close();
    // Many desktops start a link from the desktop folder only when its file is executable.
    chmod(file.c_str(), 0755);
  }
}

}  // namespace

Folders ParseFolders(const CString& commandLine, bool& missingBase) {
  Folders f;
  if (!commandLine.IsEmpty()) {
    int first = commandLine.Find(';');
    if (first > 0) {
      f.base = commandLine.Left(first);
      CString rest = commandLine.Mid(first + 1);
      int second = rest.Find(';');
      if (second < 0) {
        f.work = rest;
      } else {
        f.work = rest.Left(second);
        f.msg = rest.Mid(second + 1);
      }
    } else {
      f.base = commandLine;
    }
  } else {
    f.base = Profile("Path", "PathBase", kSetup);
    f.work = Profile("Path", "PathWork", kSetup);
    f.msg = Profile("Path", "PathMsg", kSetup);
  }
  f.base.TrimRight();
  missingBase = f.base.IsEmpty();
  f.work.Trim();
  // An empty work folder sends msg to the base folder even if the line named one, as in
  // "base;;msg". With a work folder and no msg, msg stays empty. The test needs the trimmed work
  // text, so that blanks count as empty.
  if (f.work.IsEmpty()) f.msg = f.base;
  f.msg.Trim();
  f.base = WithSeparator(f.base);
  f.work = WithSeparator(f.work);
  f.msg = WithSeparator(f.msg);
  return f;
}

std::string DesktopFolder() {
  if (const char* d = getenv("XDG_DESKTOP_DIR"); d && *d) return d;
  const char* homeEnv = getenv("HOME");
  const std::string home = homeEnv ? homeEnv : ".";
  const char* config = getenv("XDG_CONFIG_HOME");
  std::ifstream dirs((config && *config ? std::string(config) : home + "/.config") + "/user-dirs.dirs");
  for (std::string line; std::getline(dirs, line);) {
    // Matches at the start of the line only, which also passes over lines commented out with "#".
    if (line.rfind("XDG_DESKTOP_DIR=", 0) != 0) continue;
    std::string v = line.substr(16);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // With quotes removed, "$HOME/Desktop" loses its first five characters and gets the home
    // folder in front.
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    if (!v.empty()) return v;
  }
  return home + "/Desktop";
}

int Run(const CString& commandLine) {
  bool missingBase = false;
  const Folders f = ParseFolders(commandLine, missingBase);
  if (missingBase) Box("Не задан путь к BASE в командной строке", MB_OK | MB_ICONSTOP);
  MakeLinks();
  const CString list = f.base + "Metkalu.ini";
  if (!Readable(list)) {
    Box("Ошибка в при открытии файла - " + list + "\nИсточники ODBC не созданы!", MB_OK | MB_ICONSTOP);
    return 0;
  }
  const bool system = GetPrivateProfileInt("NameSource", "SystemDSN", 0, list) != 0;
  const int count = int(GetPrivateProfileInt("NameSource", "nSource", 0, list));
  const CString mnevo = f.work + "mnevo.ini";
  std::unique_ptr<CDatabNet> mainDb;
  CString firstDriver;
  bool networkSeen = false;
  // Order matters: source 1 becomes the main database, whose region table then decides the folders
  // of the later ones. An early return leaves the sources made so far in place.
  for (int i = 1; i <= count; ++i) {
    CString n;
    n.Format("%d", i);
    const CString description = ListValue("Descrip" + n, list);
    CString name = ListValue("Source" + n, list);
    name.Trim();
    if (name.IsEmpty()) {
      Box("Ошибка в наименовании источника - Source" + n, MB_OK | MB_ICONSTOP);
      return 13;
    }
    CString base = ListValue("Base" + n, list);
    base.Trim();
    if (base.IsEmpty()) {
      Box("Ошибка в описании атрибутов источника - Base" + n, MB_OK | MB_ICONSTOP);
      return 13;
    }
    std::vector<std::pair<CString, CString>> existing;
    ExistingSources(system, existing);
    CString upper = name;
    upper.MakeUpper();
    // Points into existing, which must not change while found is in use.
    const std::pair<CString, CString>* found = nullptr;
    for (const auto& e : existing) {
      CString u = e.first;
      u.MakeUpper();
      if (u == upper) found = &e;
    }
    CString driver = ListValue("Driver" + n, list);
    if (driver.IsEmpty())
      driver = i == 1 ? CString(base.Find(".mdb") > 0 ? kMdbDriver : kAccdbDriver) : firstDriver;
    // Later entries without a Driver key inherit this one.
    if (i == 1) firstDriver = driver;
    if (found && found->second != driver &&
        Box("Источник с именем " + name + " и другим драйвером уже существует.\n Выполнить его замену?",
            MB_YESNO) != IDYES)
      return 27;
    CString file = f.base + base;
    // The check is made in the base folder, before the group can move the path to the work or msg
    // folder. A work base therefore needs a readable file of its name here too.
    if (!Readable(file)) {
      Box("Не найден файл " + file, MB_OK | MB_ICONSTOP);
      return 13;
    }
    int group = -1;
    if (i > 1 && mainDb) {
      try {
        RegionRows rs(mainDb.get());
        rs.m_strFilter = "PATH=?";
        // The data source's name is the key into the region table. Bound as a parameter, it may
        // contain a quote without breaking the filter.
        rs.m_param = name;
        rs.m_nParams = 1;
        if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1 && !rs.IsEOF()) {
          group = rs.m_GRUPREG;
          // A folder left out keeps the base where it was found: a source never names a file
          // relative to wherever its user happens to start.
          if (group == 5 && !f.work.IsEmpty()) file = f.work + base;
          if (group == 0 && !f.msg.IsEmpty()) file = f.msg + base;
          // The first network source in the list sets NREGION; later ones leave it alone.
          if (group == 4 && !networkSeen) {
            networkSeen = true;
            if (!f.work.IsEmpty())
              WritePrivateProfileString("MARNSHORT", "NREGION", str(rs.m_NUMREG, 0, 0), mnevo);
          }
        }
      } catch (CException* e) {
        // A failed lookup is not fatal: the source is still created with the path known so far.
        e->Delete();
      }
    }
    const unsigned short request =
        found ? (system ? ODBC_CONFIG_SYS_DSN : ODBC_CONFIG_DSN) : (system ? ODBC_ADD_SYS_DSN : ODBC_ADD_DSN);
    if (!frmdbsrc(driver, name, description, "", request, file)) {
      Box("Ошибка при создании источника - " + name + " ( " + file + " ) с драйвером '" + driver + "'",
          MB_OK | MB_ICONSTOP);
      return 13;
    }
    if (i == 1) {
      mainDb = std::make_unique<CDatabNet>();
      // Opened through the source just created, so this cannot move above frmdbsrc. If it fails,
      // later sources skip the lookup and keep their base folder path.
      if (mainDb->OpenNet("ODBC;DSN=" + name, 0) != 1) mainDb.reset();
      if (!f.work.IsEmpty()) {
        WritePrivateProfileString("MARNSHORT", "MARN", name, mnevo);
        if (mainDb) {
          try {
            Tb_nrg cities(mainDb.get());
            cities.m_strFilter = "GRUPREG=3";
            if (cities.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1)
              for (; !cities.IsEOF(); cities.MoveNext())
                WritePrivateProfileString("MARNSHORT", "CnCn" + str(cities.m_NUMREG, 0, 0), f.base, mnevo);
          } catch (CException* e) {
            e->Delete();
          }
        }
      }
    }
    // Written after the source has been created, so a failed one is not recorded. With several
    // sources of group 5 the last one stays.
    if (group == 5 && !f.work.IsEmpty()) WritePrivateProfileString("MARNSHORT", "WORK", name, mnevo);
  }
  if (mainDb && mainDb->IsOpen()) mainDb->Close();
  return 0;
}

}  // namespace metkalu

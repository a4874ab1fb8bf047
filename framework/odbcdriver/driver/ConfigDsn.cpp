// The driver's set-up routine, called by the installer (SQLConfigDataSource): adds, configures and
// removes user data sources, creates empty database files (CREATE_DB) and compacts them
// (COMPACT_DB); on a PostgreSQL server a database is a schema of the server's database, which
// CREATE_DB makes and COMPACT_DB vacuums and analyses. Errors go to the installer's error list,
// where SQLInstallerError finds them.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <odbcinst.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>

#include "system/KillPoint.h"

#include "DriverHandles.h"
#include "PgEngine.h"
#include "SqliteEngine.h"

using namespace ulmodbc;

// The installer's names of the user's and the system's data-source files, as its own profile
// functions find them.
extern "C" BOOL _odbcinst_UserINI(char* pszFileName, BOOL bVerify);
extern "C" BOOL _odbcinst_SystemINI(char* pszFileName, BOOL bVerify);

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

namespace {

BOOL Fail(DWORD code, const std::string& message) {
  std::string text = std::string(kMessagePrefix) + " " + message;
  SQLPostInstallerError(code, text.c_str());
  return FALSE;
}

std::string TrimSpaces(std::string s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A file attribute without quotes and without the sort-order word the system may append.
std::string FileValue(std::string v) {
  v = TrimSpaces(v);
  if (v.size() > 8 && EqualNoCase(v.substr(v.size() - 8), " General"))
    v = TrimSpaces(v.substr(0, v.size() - 8));
  return v;
}

std::string Unquote(std::string v) {
  v = TrimSpaces(v);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  for (auto& ch : v)
    if (ch == '\\') ch = '/';
  return v;
}

BOOL CreateDatabase(const std::string& value, std::string& created) {
  std::string path = Unquote(FileValue(value));
  if (path.empty()) return Fail(ODBC_ERROR_INVALID_KEYWORD_VALUE, "CREATE_DB names no file");
  path = ResolveFile(WithDefaultExtension(path));
  if (::access(path.c_str(), F_OK) == 0)
    return Fail(ODBC_ERROR_CREATE_DSN_FAILED, "Database already exists: " + path);
  std::string error;
  int rc = erc::Ok;
  if (auto db = OpenSqliteEngine(path, false, true, 1000, rc, error)) {
    rc = EnsureSystemTables(*db);
    if (rc != erc::Ok) error = db->ErrorMessage();
  }
  if (rc != erc::Ok) {
    ::unlink(path.c_str());
    ::unlink((path + "-journal").c_str());
    ::unlink((path + "-wal").c_str());
    ::unlink((path + "-shm").c_str());
    return Fail(ODBC_ERROR_CREATE_DSN_FAILED, "Cannot create database '" + path + "': " + error);
  }
  created = path;
  return TRUE;
}

// "src dst": names with blanks are told apart by quotes, by being the same name twice, or by the
// source being an existing file.
bool SplitCompact(const std::string& value, std::string& src, std::string& dst) {
  std::string v = FileValue(value);
  if (!v.empty() && v[0] == '"') {
    size_t close = v.find('"', 1);
    if (close == std::string::npos) return false;
    src = Unquote(v.substr(0, close + 1));
    dst = Unquote(v.substr(close + 1));
    return !dst.empty();
  }
  size_t mid = v.size() / 2;
  if (v.size() % 2 == 1 && v[mid] == ' ' && v.compare(0, mid, v, mid + 1, mid) == 0) {
    src = dst = Unquote(v.substr(0, mid));
    return true;
  }
  for (size_t i = v.find(' '); i != std::string::npos; i = v.find(' ', i + 1)) {
    std::string left = Unquote(v.substr(0, i));
    if (FileExists(FindDatabaseFile(left))) {
      src = left;
      dst = Unquote(v.substr(i + 1));
      return !dst.empty();
    }
  }
  return false;
}

BOOL CompactDatabase(const std::string& value) {
  std::string src, dst;
  if (!SplitCompact(value, src, dst))
    return Fail(ODBC_ERROR_INVALID_KEYWORD_VALUE,
                "COMPACT_DB needs an existing source and a destination: " + value);
  std::string srcName = src;
  src = FindDatabaseFile(src);
  // A destination without an extension follows its source, as the source may have got ".mdb".
  if (src != ResolveFile(srcName) && WithDefaultExtension(dst) != dst) dst = WithDefaultExtension(dst);
  dst = ResolveFile(dst);
  if (!FileExists(src)) return Fail(ODBC_ERROR_INVALID_KEYWORD_VALUE, "Could not find file '" + src + "'");
  bool inPlace = src == dst;
  if (!inPlace && ::access(dst.c_str(), F_OK) == 0)
    return Fail(ODBC_ERROR_REQUEST_FAILED, "Database already exists: " + dst);
  std::string error;
  int rc = CompactSqliteDatabase(src, dst, error);
  if (rc != erc::Ok) {
    if (erc::Primary(rc) == erc::Busy || erc::Primary(rc) == erc::Locked)
      return Fail(ODBC_ERROR_REQUEST_FAILED,
                  "The database '" + src + "' is in use and cannot be compacted: " + error);
    return Fail(ODBC_ERROR_REQUEST_FAILED, "Cannot compact '" + src + "': " + error);
  }
  return TRUE;
}

// The server a request names: its attributes, else those the data source has written. False
// when the request is about database files.
bool ServerTarget(std::map<std::string, std::string>& attrs, PgTarget& t) {
  std::string dsn = attrs.count("DSN") ? TrimSpaces(attrs["DSN"]) : std::string();
  auto attr = [&](const char* key) {
    auto it = attrs.find(key);
    if (it != attrs.end()) return TrimSpaces(it->second);
    return dsn.empty() ? std::string() : DsnAttribute(dsn, key);
  };
  if (!attr("DBQ").empty() || (attr("SERVER").empty() && attr("DATABASE").empty() && attr("SERVICE").empty()))
    return false;
  t.server = attr("SERVER");
  t.port = attr("PORT");
  t.database = attr("DATABASE");
  t.service = attr("SERVICE");
  t.user = attr("UID");
  return true;
}

// A database's name as a schema: a file name without folder and extension ("C:\bases\net.mdb" and
// "net" are "net"), as links name their source schema.
std::string SchemaOf(const std::string& value) {
  std::string name = Unquote(FileValue(value));
  size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

std::unique_ptr<Engine> OpenServer(const PgTarget& t, std::string& error) {
  int rc = erc::Ok;
  auto e = OpenPgEngine(t, rc, error);
  if (!e) error = "Cannot connect to the server: " + error;
  return e;
}

BOOL CreateServerSchema(PgTarget t, const std::string& value, std::string& created) {
  std::string schema = SchemaOf(value);
  if (schema.empty()) return Fail(ODBC_ERROR_INVALID_KEYWORD_VALUE, "CREATE_DB names no database");
  std::string error;
  auto db = OpenServer(t, error);
  if (!db) return Fail(ODBC_ERROR_CREATE_DSN_FAILED, error);
  if (db->Exec("CREATE SCHEMA " + QuoteIdent(schema)) != erc::Ok) {
    std::string why = db->ErrorCode() == erc::ErrorExists ? "Database already exists: " + schema
                                                          : "Cannot create database '" + schema + "': " + db->ErrorMessage();
    return Fail(ODBC_ERROR_CREATE_DSN_FAILED, why);
  }
  // The driver's tables of stored queries and links, as a new database file has them.
  int rc = db->Exec("SET search_path = " + QuoteIdent(schema));
  if (rc == erc::Ok) rc = EnsureSystemTables(*db);
  if (rc != erc::Ok) {
    std::string why = db->ErrorMessage();
    db->Exec("DROP SCHEMA " + QuoteIdent(schema) + " CASCADE");
    return Fail(ODBC_ERROR_CREATE_DSN_FAILED, "Cannot create database '" + schema + "': " + why);
  }
  created = schema;
  return TRUE;
}

// Compacting a schema in place: every table vacuumed and analysed. Another destination would be a
// copy of the schema, which is not done here.
BOOL CompactServerSchema(PgTarget t, const std::string& value) {
  std::string v = TrimSpaces(FileValue(value));
  std::string src = v, dst = v;
  size_t blank = v.find(' ');
  if (blank != std::string::npos) {
    src = v.substr(0, blank);
    dst = TrimSpaces(v.substr(blank + 1));
  }
  src = SchemaOf(src);
  dst = SchemaOf(dst);
  if (src.empty() || src != dst)
    return Fail(ODBC_ERROR_INVALID_KEYWORD_VALUE,
                "COMPACT_DB on a server compacts a database in place: give its name twice: " + value);
  std::string error;
  auto db = OpenServer(t, error);
  if (!db) return Fail(ODBC_ERROR_REQUEST_FAILED, error);
  // The schema's tables; a first row without a table tells that the schema is there.
  std::unique_ptr<EngineStatement> st;
  if (db->Prepare("SELECT c.relname FROM pg_catalog.pg_namespace n LEFT JOIN pg_catalog.pg_class c ON "
                  "c.relnamespace = n.oid AND c.relkind IN ('r', 'm') WHERE n.nspname = $1 ORDER BY c.relname NULLS FIRST",
                  st) != erc::Ok)
    return Fail(ODBC_ERROR_REQUEST_FAILED, "Cannot compact '" + src + "': " + db->ErrorMessage());
  st->BindText(1, src.data(), src.size());
  bool exists = false;
  std::vector<std::string> tables;
  while (st->Step() == erc::Row) {
    exists = true;
    EngineValue v = st->Value(0);
    if (v.type == kText) tables.emplace_back(v.p, v.n);
  }
  st.reset();
  if (!exists) return Fail(ODBC_ERROR_INVALID_KEYWORD_VALUE, "Could not find database '" + src + "'");
  for (const std::string& table : tables)
    if (db->Exec("VACUUM (ANALYZE) " + QuoteIdent(src) + "." + QuoteIdent(table)) != erc::Ok)
      return Fail(ODBC_ERROR_REQUEST_FAILED, "Cannot compact '" + src + "': " + db->ErrorMessage());
  return TRUE;
}

// A change of the data-source file made whole or not at all. The installer rewrites the file in
// place at each attribute it writes, so a process killed meanwhile could leave it empty or holding
// half a data source. Here the installer writes a copy beside the file instead, and the copy,
// flushed to the disk, takes the file's place in one rename once every attribute is in it. A file
// that is a symbolic link keeps it: the file it names is replaced. Writers of the folder are kept
// apart by a lock on the folder, the one the system's own settings writer takes.
class DataSourceFileChange {
 public:
  ~DataSourceFileChange() {
    if (!copy_.empty()) ::unlink(copy_.c_str());
    if (folder_ >= 0) ::close(folder_);  // also ends the lock
  }

  bool Begin(std::string& error) {
    // The file the installer's writes of "odbc.ini" reach: the system's for a system data source,
    // else the user's.
    char name[PATH_MAX + 2] = {0};
    UWORD mode = ODBC_BOTH_DSN;
    SQLGetConfigMode(&mode);
    if (!(mode == ODBC_SYSTEM_DSN ? _odbcinst_SystemINI(name, FALSE) : _odbcinst_UserINI(name, FALSE)) || !*name) {
      error = "the data-source file is not known";
      return false;
    }
    file_ = name;
    if (file_[0] != '/') {
      char cwd[PATH_MAX];
      if (!::getcwd(cwd, sizeof cwd)) {
        error = "the data-source file is not known";
        return false;
      }
      file_ = std::string(cwd) + "/" + file_;
    }
    // A link, also one whose file is not there yet, is followed to the file it names.
    for (int hops = 0; hops < 16; ++hops) {
      char target[PATH_MAX];
      ssize_t n = ::readlink(file_.c_str(), target, sizeof target - 1);
      if (n <= 0) break;
      target[n] = 0;
      file_ = target[0] == '/' ? std::string(target) : FolderOf(file_) + "/" + target;
    }
    folder_ = ::open(FolderOf(file_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0 || ::flock(folder_, LOCK_EX) != 0) {
      error = "cannot reach the folder of " + file_;
      return false;
    }
    // Copies that a killed writer left are taken away: under the lock nobody else is writing one.
    const std::string stem = file_.substr(file_.rfind('/') + 1) + kCopyMark;
    if (DIR* d = ::opendir(FolderOf(file_).c_str())) {
      while (const dirent* e = ::readdir(d))
        if (std::strlen(e->d_name) == stem.size() + 6 && std::strncmp(e->d_name, stem.c_str(), stem.size()) == 0)
          ::unlinkat(::dirfd(d), e->d_name, 0);
      ::closedir(d);
    }
    std::string copy = file_ + kCopyMark + "XXXXXX";
    int out = ::mkstemp(copy.data());
    if (out < 0) {
      error = "cannot write beside " + file_;
      return false;
    }
    copy_ = copy;
    // The copy starts as the file, with its permissions (a new file: those the installer gives one).
    struct stat st;
    int in = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    existed_ = in >= 0;
    bool copied = true;
    if (in >= 0) {
      char buf[65536];
      ssize_t got;
      while (copied && (got = ::read(in, buf, sizeof buf)) > 0)
        for (ssize_t done = 0; copied && done < got;) {
          ssize_t put = ::write(out, buf + done, size_t(got - done));
          copied = put > 0;
          done += put > 0 ? put : 0;
        }
      copied = copied && got == 0 && ::fstat(in, &st) == 0 && ::fchmod(out, st.st_mode & 07777) == 0;
      ::close(in);
    } else {
      mode_t mask = ::umask(0);
      ::umask(mask);
      copied = errno == ENOENT && ::fchmod(out, 0666 & ~mask) == 0;
    }
    ::close(out);
    if (!copied) error = "cannot copy " + file_;
    return copied;
  }

  // The file the installer is to write: the copy.
  const char* Name() const { return copy_.c_str(); }

  bool Commit(std::string& error) {
    ulm::KillPoint("odbcini-before-replace");
    int fd = ::open(copy_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    bool ok = fd >= 0 && ::fsync(fd) == 0 && ::fstat(fd, &st) == 0;
    if (fd >= 0) ::close(fd);
    // Removing the only data source of a file that was not there leaves no empty file behind.
    if (ok && !existed_ && st.st_size == 0) return true;
    if (!ok || ::rename(copy_.c_str(), file_.c_str()) != 0) {
      error = "cannot replace " + file_;
      return false;
    }
    copy_.clear();
    ::fsync(folder_);
    return true;
  }

 private:
  static constexpr const char* kCopyMark = ".dsn-";

  static std::string FolderOf(const std::string& path) {
    size_t k = path.rfind('/');
    return k == std::string::npos ? "." : k == 0 ? "/" : path.substr(0, k);
  }

  std::string file_, copy_;
  int folder_ = -1;
  bool existed_ = false;
};

}  // namespace

extern "C" BOOL INSTAPI ConfigDSN(HWND, WORD request, LPCSTR driver, LPCSTR attributes) {
  try {
    std::map<std::string, std::string> attrs;
    std::map<std::string, std::string> spelled;
    for (const char* p = attributes; p && *p; p += std::strlen(p) + 1) {
      std::string entry(p);
      size_t eq = entry.find('=');
      std::string key = TrimSpaces(entry.substr(0, eq));
      std::string value = eq == std::string::npos ? std::string() : entry.substr(eq + 1);
      attrs[ToUpperAscii(key)] = value;
      spelled[ToUpperAscii(key)] = key;
    }
    std::string driverName = driver && *driver ? driver : kDriverName;
    std::string created;
    PgTarget server;
    bool onServer = (attrs.count("CREATE_DB") || attrs.count("COMPACT_DB")) && ServerTarget(attrs, server);
    if (attrs.count("CREATE_DB") &&
        !(onServer ? CreateServerSchema(server, attrs["CREATE_DB"], created) : CreateDatabase(attrs["CREATE_DB"], created)))
      return FALSE;
    if (attrs.count("COMPACT_DB") &&
        !(onServer ? CompactServerSchema(server, attrs["COMPACT_DB"]) : CompactDatabase(attrs["COMPACT_DB"])))
      return FALSE;
    std::string dsn = attrs.count("DSN") ? TrimSpaces(attrs["DSN"]) : std::string();
    if (dsn.empty()) {
      if (attrs.count("CREATE_DB") || attrs.count("COMPACT_DB")) return TRUE;
      return Fail(ODBC_ERROR_INVALID_NAME, "No data source name (DSN) given");
    }
    if (!SQLValidDSN(dsn.c_str())) return Fail(ODBC_ERROR_INVALID_NAME, "Invalid data source name: " + dsn);
    switch (request) {
      case ODBC_ADD_DSN:
      case ODBC_CONFIG_DSN:
      case ODBC_ADD_SYS_DSN:
      case ODBC_CONFIG_SYS_DSN: {
        DataSourceFileChange change;
        std::string why;
        if (!change.Begin(why)) return Fail(ODBC_ERROR_REQUEST_FAILED, "Cannot write the data source " + dsn + ": " + why);
        // As the installer writes a data source: its section made anew with the driver's name.
        if (!SQLWritePrivateProfileString(dsn.c_str(), nullptr, nullptr, change.Name()) ||
            !SQLWritePrivateProfileString(dsn.c_str(), "Driver", driverName.c_str(), change.Name()))
          return Fail(ODBC_ERROR_REQUEST_FAILED, "Cannot write the data source " + dsn);
        if (!created.empty() && onServer && !attrs.count("SCHEMA")) attrs["SCHEMA"] = created;
        if (!created.empty() && !onServer && !attrs.count("DBQ")) attrs["DBQ"] = created;
        // The attributes a data source keeps; user name and password are never written.
        static const std::pair<const char*, const char*> kept[] = {{"DESCRIPTION", "Description"},
                                                                   {"DBQ", "DBQ"},
                                                                   {"DEFAULTDIR", "DefaultDir"},
                                                                   {"READONLY", "ReadOnly"},
                                                                   {"BUSYTIMEOUT", "BusyTimeout"},
                                                                   {"SERVER", "Server"},
                                                                   {"PORT", "Port"},
                                                                   {"DATABASE", "Database"},
                                                                   {"SCHEMA", "Schema"},
                                                                   {"SERVICE", "Service"}};
        for (const auto& [key, name] : kept) {
          auto it = attrs.find(key);
          if (it == attrs.end()) continue;
          std::string value = it->second;
          if (std::string(key) == "DBQ" || std::string(key) == "DEFAULTDIR") value = FileValue(value);
          if (!SQLWritePrivateProfileString(dsn.c_str(), name, value.c_str(), change.Name()))
            return Fail(ODBC_ERROR_REQUEST_FAILED,
                        "Cannot write the attribute " + std::string(name) + " of " + dsn);
          ulm::KillPoint("odbcini-attribute");
        }
        if (!change.Commit(why)) return Fail(ODBC_ERROR_REQUEST_FAILED, "Cannot write the data source " + dsn + ": " + why);
        return TRUE;
      }
      case ODBC_REMOVE_DSN:
      case ODBC_REMOVE_SYS_DSN:
      {
        DataSourceFileChange change;
        std::string why;
        if (!change.Begin(why) || !SQLWritePrivateProfileString(dsn.c_str(), nullptr, nullptr, change.Name()) ||
            !change.Commit(why))
          return Fail(ODBC_ERROR_REQUEST_FAILED, "Cannot remove the data source " + dsn + (why.empty() ? "" : ": " + why));
        return TRUE;
      }
      default:
        return Fail(ODBC_ERROR_INVALID_REQUEST_TYPE, "Invalid request " + std::to_string(request));
    }
  } catch (...) {
    return Fail(ODBC_ERROR_OUT_OF_MEM, "Out of memory");
  }
}

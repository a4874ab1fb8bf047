// Linked tables of the SQLite engine: the files that links name are attached when the connection
// opens; a link under another name is a temporary view that writes through; the authorizer and the
// programs of prepared statements keep statements to the tables that links name.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>

#include "DriverHandles.h"
#include "SqliteEngine.h"

namespace ulmodbc {

namespace {

// Whether the schema's master table names a table or view of that name, in any case.
bool NamesTableOrView(sqlite3* db, const std::string& master, const std::string& name) {
  sqlite3_stmt* st = nullptr;
  bool found = false;
  if (sqlite3_prepare_v2(
          db, ("SELECT 1 FROM " + master + " WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE").c_str(),
          -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    found = sqlite3_step(st) == SQLITE_ROW;
  }
  sqlite3_finalize(st);
  return found;
}

// The schema in which SQLite finds a table named without one: temp, main, then the attached
// databases in the order they were attached.
std::string UnqualifiedSchema(sqlite3* db, const std::string& table) {
  std::vector<std::string> schemas;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW)
      schemas.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  sqlite3_finalize(st);
  std::stable_partition(schemas.begin(), schemas.end(), [](const std::string& s) { return s == "temp"; });
  for (const auto& s : schemas) {
    std::string master = s == "temp" ? "sqlite_temp_master" : QuoteIdent(s) + ".sqlite_master";
    if (NamesTableOrView(db, master, table)) return s;
  }
  return std::string();
}


// The schema name the connection attaches the file under: the one it had before, else a new one;
// a name of its own while the old one is still held by a file that could not be detached yet.
std::string SchemaNameFor(Dbc* c, const std::string& file) {
  std::error_code ec;
  std::filesystem::path key = std::filesystem::weakly_canonical(file, ec);
  std::string& name = c->fileSchemas[ec ? file : key.string()];
  if (name.empty()) name = "ulm_link" + std::to_string(++c->linkSerial);
  if (sqlite3_db_filename(c->db, name.c_str()) != nullptr) return "ulm_link" + std::to_string(++c->linkSerial);
  return name;
}

// Attaches the database file under the schema name: SQLITE_OK, or the engine's code with its
// message in `why` (nothing stays attached then).
int AttachFile(sqlite3* db, const std::string& file, const std::string& schema, std::string& why) {
  sqlite3_stmt* at = nullptr;
  int rc = sqlite3_prepare_v2(db, ("ATTACH DATABASE ?1 AS " + schema).c_str(), -1, &at, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(at, 1, file.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(at);
  }
  why = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db);
  int code = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
  sqlite3_finalize(at);
  // An attached file that is no database shows only when it is read.
  if (why.empty() &&
      sqlite3_exec(db, ("SELECT count(*) FROM " + schema + ".sqlite_master").c_str(), nullptr, nullptr,
                   nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    code = sqlite3_errcode(db);
    sqlite3_exec(db, ("DETACH DATABASE " + schema).c_str(), nullptr, nullptr, nullptr);
  }
  // A file still in the write-ahead journal would commit apart from the base's transaction: it is
  // switched to the rollback journal where this connection may write it and is alone on it (else
  // it stays as it is until then).
  if (why.empty() && sqlite3_db_readonly(db, schema.c_str()) == 0) {
    sqlite3_stmt* st = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, ("PRAGMA " + schema + ".journal_mode").c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      wal = sqlite3_strnicmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal", 3) == 0;
    sqlite3_finalize(st);
    if (wal) sqlite3_exec(db, ("PRAGMA " + schema + ".journal_mode=DELETE").c_str(), nullptr, nullptr, nullptr);
  }
  return code;
}

// Makes the table of an attached file reachable under the link's name: under its own name the
// table is found in the attached schema directly, unless a file attached before it has a table of
// that name too; then, and under another name, a temporary view reaches it, with triggers that write
// through where the plain name reaches the table. False when the table cannot be reached.
bool ReachLinkedTable(sqlite3* db, LinkedTable& l) {
  bool ownName = EqualNoCase(l.sourceTable, l.name);
  if (!ownName || UnqualifiedSchema(db, l.sourceTable) != l.schema) {
    std::string target = l.schema + "." + QuoteIdent(l.sourceTable);
    std::vector<std::string> cols, keys;
    sqlite3_stmt* ti = nullptr;
    if (sqlite3_prepare_v2(
            db, ("PRAGMA " + l.schema + ".table_info(" + QuoteIdent(l.sourceTable) + ")").c_str(), -1, &ti,
            nullptr) == SQLITE_OK) {
      while (sqlite3_step(ti) == SQLITE_ROW) {
        std::string n = reinterpret_cast<const char*>(sqlite3_column_text(ti, 1));
        cols.push_back(n);
        if (sqlite3_column_int(ti, 5) > 0) keys.push_back(n);
      }
    }
    sqlite3_finalize(ti);
    if (cols.empty()) return false;
    if (keys.empty()) keys = cols;
    std::string view = QuoteIdent(l.name);
    std::string sql = "CREATE TEMP VIEW " + view + " AS SELECT * FROM " + target + ";";
    // Statements inside triggers name tables without their schema; the triggers that write
    // through are made only when the plain name reaches the linked table and nothing else.
    if (!ownName && UnqualifiedSchema(db, l.sourceTable) == l.schema) {
      std::string colList, newList, setList, where;
      std::string src = QuoteIdent(l.sourceTable);
      for (size_t i = 0; i < cols.size(); ++i) {
        std::string q = QuoteIdent(cols[i]);
        colList += (i ? "," : "") + q;
        newList += (i ? ",NEW." : "NEW.") + q;
        setList += (i ? "," : "") + q + "=NEW." + q;
      }
      for (size_t i = 0; i < keys.size(); ++i)
        where += (i ? " AND " : "") + QuoteIdent(keys[i]) + " IS OLD." + QuoteIdent(keys[i]);
      sql += "CREATE TEMP TRIGGER " + QuoteIdent("ulm_ins_" + l.name) + " INSTEAD OF INSERT ON " + view +
             " BEGIN INSERT INTO " + src + "(" + colList + ") VALUES (" + newList + "); END;" +
             "CREATE TEMP TRIGGER " + QuoteIdent("ulm_upd_" + l.name) + " INSTEAD OF UPDATE ON " + view +
             " BEGIN UPDATE " + src + " SET " + setList + " WHERE " + where + "; END;" +
             "CREATE TEMP TRIGGER " + QuoteIdent("ulm_del_" + l.name) + " INSTEAD OF DELETE ON " + view +
             " BEGIN DELETE FROM " + src + " WHERE " + where + "; END;";
    }
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      sqlite3_exec(db, ("DROP VIEW IF EXISTS temp." + view).c_str(), nullptr, nullptr, nullptr);
      return false;
    }
    l.view = true;
  }
  return true;
}

std::string DirName(const std::string& path) {
  size_t p = path.rfind('/');
  return p == std::string::npos ? std::string(".") : path.substr(0, p == 0 ? 1 : p);
}

}  // namespace

std::string LinkQuery(sqlite3* db) {
  bool name = false, sourceDb = false, sourceTable = false, source = false;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA main.table_info(jet_link)", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string col = ToUpperAscii(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
      name |= col == "NAME";
      sourceDb |= col == "SOURCEDB";
      sourceTable |= col == "SOURCETABLE";
      source |= col == "SOURCE";
    }
  sqlite3_finalize(st);
  if (!name || !(sourceDb || source)) return std::string();
  return std::string("SELECT NAME, ") + (sourceDb ? "SOURCEDB" : "SOURCE") + ", " +
         (sourceTable ? "SOURCETABLE" : "NAME") + " FROM main.jet_link";
}

namespace {

bool IsLinkSchema(const char* schema) {
  return schema && std::strncmp(schema, "ulm_link", 8) == 0;
}

int Authorize(void* arg, int action, const char* a1, const char* a2, const char* schema, const char* inner) {
  Dbc* c = static_cast<Dbc*>(arg);
  // The driver's own work, and the views and triggers through which links under other names
  // read and write.
  if (c->linking || inner) return SQLITE_OK;
  switch (action) {
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
      if (!IsLinkSchema(schema) || !a1) return SQLITE_OK;
      if (sqlite3_stricmp(a1, "sqlite_master") == 0 || sqlite3_stricmp(a1, "sqlite_schema") == 0)
        return SQLITE_OK;
      // A table of another attached file under the name of a link whose own file is missing.
      for (const BrokenLink& b : c->brokenLinks)
        if (EqualNoCase(b.name, a1)) {
          c->refusedTable = a1;
          c->refusedDefinition = false;
          return SQLITE_DENY;
        }
      // (A link under another name reads its source through a view, which SQLite authorizes as
      // if read directly: the source table is allowed under its own name as well.)
      for (const LinkedTable& l : c->links)
        if (l.schema == schema && EqualNoCase(l.sourceTable, a1)) return SQLITE_OK;
      c->refusedTable = a1;
      c->refusedDefinition = false;
      return SQLITE_DENY;
    }
    case SQLITE_ALTER_TABLE:
      if (!IsLinkSchema(a1)) return SQLITE_OK;
      c->refusedTable = a2 ? a2 : "";
      c->refusedDefinition = true;
      return SQLITE_DENY;
    case SQLITE_CREATE_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_VIEW:
      if (!IsLinkSchema(schema)) return SQLITE_OK;
      c->refusedTable = (action == SQLITE_CREATE_INDEX || action == SQLITE_DROP_INDEX) && a2 ? a2 : a1 ? a1 : "";
      c->refusedDefinition = true;
      return SQLITE_DENY;
    default:
      return SQLITE_OK;
  }
}

}  // namespace

void InstallAuthorizer(Dbc* c) {
  sqlite3_set_authorizer(c->db, Authorize, c);
}

SQLRETURN RefusedError(Handle* h, Dbc* c) {
  std::string table = c->refusedTable;
  bool definition = c->refusedDefinition;
  c->refusedTable.clear();
  c->refusedDefinition = false;
  // A link whose file is missing while another attached file has a table of its name.
  if (!definition)
    if (const BrokenLink* broken = BrokenLinkNamed(c, table)) return BrokenLinkError(h, *broken);
  if (definition) return h->Error("S1000", -3611, "Cannot execute data definition statements on linked data sources.");
  return MissingTableError(h, table);
}

namespace {

void NameHiddenTables(Dbc* c);

// The root pages of the tables of the attached files that no link names, with their indexes.
void FindHiddenPages(Dbc* c) {
  c->hiddenPages.clear();
  std::vector<std::pair<int, std::string>> schemas;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(c->db, "PRAGMA database_list", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) {
      const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      if (IsLinkSchema(name)) schemas.emplace_back(sqlite3_column_int(st, 0), name);
    }
  sqlite3_finalize(st);
  for (const auto& [index, schema] : schemas) {
    std::string sql = "SELECT rootpage, tbl_name FROM " + QuoteIdent(schema) +
                      ".sqlite_master WHERE type IN ('table', 'index') AND rootpage > 0";
    st = nullptr;
    if (sqlite3_prepare_v2(c->db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW) {
        std::string table = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        bool linked = false;
        for (const LinkedTable& l : c->links)
          if (l.schema == schema && EqualNoCase(l.sourceTable, table)) linked = true;
        if (!linked) c->hiddenPages[index][sqlite3_column_int(st, 0)] = table;
      }
    sqlite3_finalize(st);
  }
  NameHiddenTables(c);
}

}  // namespace

namespace {

bool IsNameByte(unsigned char ch) {
  return std::isalnum(ch) || ch == '_' || ch >= 0x80;
}

// Whether the statement's text may name one of the hidden tables: a statement reaches a table of
// an attached file only by its name (views and triggers of the database's own schema cannot name
// another file's tables, and the connection's views name linked tables only). A name of letters,
// digits and '_' is looked for among the words of the text, another anywhere in it, in any case.
bool MayNameHiddenTable(const Dbc* c, std::string_view text) {
  if (!c->hiddenWordNames.empty()) {
    std::string word;
    for (size_t i = 0; i < text.size();) {
      if (!IsNameByte(static_cast<unsigned char>(text[i]))) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < text.size() && IsNameByte(static_cast<unsigned char>(text[j]))) ++j;
      word.assign(text.substr(i, j - i));
      for (char& ch : word) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      if (c->hiddenWordNames.count(word)) return true;
      i = j;
    }
  }
  if (c->hiddenOtherNames.empty()) return false;
  std::string upperText = ToUpperAscii(text);
  for (const std::string& name : c->hiddenOtherNames)
    if (upperText.find(name) != std::string::npos) return true;
  return false;
}

// The hidden tables' names as MayNameHiddenTable looks for them, once for the pages found.
void NameHiddenTables(Dbc* c) {
  c->hiddenWordNames.clear();
  c->hiddenOtherNames.clear();
  for (const auto& schema : c->hiddenPages)
    for (const auto& page : schema.second) {
      std::string name = ToUpperAscii(page.second);
      bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
        return IsNameByte(static_cast<unsigned char>(ch));
      });
      std::vector<std::string>& others = c->hiddenOtherNames;
      if (plain)
        c->hiddenWordNames.insert(std::move(name));
      else if (std::find(others.begin(), others.end(), name) == others.end())
        others.push_back(std::move(name));
    }
}

}  // namespace

std::string LockedFilesText(Dbc* c) {
  if (!c->db) return std::string();
  std::string files;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(c->db, "PRAGMA database_list", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) {
      const char* path = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      if (path && *path) files += std::string(files.empty() ? "" : ", ") + "'" + path + "'";
    }
  sqlite3_finalize(st);
  return files.empty() ? files : "a file of the base is in use: " + files;
}

std::string HiddenTableOf(Dbc* c, EngineStatement* prepared) {
  if (c->hiddenPages.empty() || !prepared) return std::string();
  // The program of the statement shows every table and index it opens, including those it opens
  // without reading a column (Count(*)), which the authorizer does not see.
  const char* text = sqlite3_sql(static_cast<SqliteStatement*>(prepared)->Native());
  if (text && !MayNameHiddenTable(c, text)) return std::string();
  sqlite3_stmt* st = nullptr;
  std::string hidden;
  if (!text || sqlite3_prepare_v2(c->db, (std::string("EXPLAIN ") + text).c_str(), -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return hidden;
  }
  while (hidden.empty() && sqlite3_step(st) == SQLITE_ROW) {
    std::string op = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    int p1 = sqlite3_column_int(st, 2), p2 = sqlite3_column_int(st, 3), p3 = sqlite3_column_int(st, 4);
    int db = -1, root = -1;
    if (op == "OpenRead" || op == "OpenWrite" || op == "ReopenIdx")
      db = p3, root = p2;
    else if (op == "Clear")
      db = p2, root = p1;
    else if (op == "Destroy")
      db = p3, root = p1;
    auto schema = c->hiddenPages.find(db);
    if (schema == c->hiddenPages.end()) continue;
    auto page = schema->second.find(root);
    if (page != schema->second.end()) hidden = page->second;
  }
  sqlite3_finalize(st);
  return hidden;
}

bool ReadsOtherFiles(Dbc* c, EngineStatement* prepared) {
  if (!prepared || !c->db) return false;
  const char* text = sqlite3_sql(static_cast<SqliteStatement*>(prepared)->Native());
  sqlite3_stmt* st = nullptr;
  if (!text || sqlite3_prepare_v2(c->db, (std::string("EXPLAIN ") + text).c_str(), -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return false;
  }
  // Each table or index the program opens names its file by number: 0 is the database's own.
  bool other = false;
  while (!other && sqlite3_step(st) == SQLITE_ROW) {
    const char* op = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    if (op && (!std::strcmp(op, "OpenRead") || !std::strcmp(op, "OpenWrite") || !std::strcmp(op, "ReopenIdx")))
      other = sqlite3_column_int(st, 4) != 0;
  }
  sqlite3_finalize(st);
  return other;
}

bool IsLinkName(Dbc* c, std::string_view name) {
  for (const LinkedTable& l : c->links)
    if (EqualNoCase(l.name, name)) return true;
  return false;
}

ulmjet::LinkSources LinkSourcesOf(Dbc* c) {
  return [c](const std::string& name) {
    for (const LinkedTable& l : c->links)
      if (EqualNoCase(l.name, name) && l.view) return l.schema + "." + QuoteIdent(l.sourceTable);
    return std::string();
  };
}

namespace {

// The driver's own statements on the attached files, which the authorizer lets through.
struct Linking {
  Dbc* c;
  explicit Linking(Dbc* d) : c(d) { c->linking = true; }
  ~Linking() { c->linking = false; }
};

// Takes away the names of the joined bases and detaches the files attached for them; a file that
// cannot be detached yet (a cursor still reading it, a transaction still open) stays attached with
// its tables hidden, and goes at the next try.
void DropJoins(Dbc* c) {
  Linking linking(c);
  // A view dropped inside a transaction comes back if the transaction is rolled back: it is
  // dropped again once the transaction has ended.
  const bool inTransaction = !sqlite3_get_autocommit(c->db);
  std::vector<std::string> views;
  if (!inTransaction) views.swap(c->droppedJoinViews);
  for (const LinkedTable& l : c->links)
    if (l.joined && l.view) views.push_back(l.name);
  for (const std::string& v : views)
    sqlite3_exec(c->db, ("DROP VIEW IF EXISTS temp." + QuoteIdent(v)).c_str(), nullptr, nullptr, nullptr);
  if (inTransaction) c->droppedJoinViews.insert(c->droppedJoinViews.end(), views.begin(), views.end());
  c->links.erase(std::remove_if(c->links.begin(), c->links.end(), [](const LinkedTable& l) { return l.joined; }),
                 c->links.end());
  std::vector<std::string> left;
  for (const std::string& schema : c->joinSchemas)
    if (sqlite3_exec(c->db, ("DETACH DATABASE " + schema).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      left.push_back(schema);
  c->joinSchemas = std::move(left);
}

// The schema under which the connection has the database file attached; empty when none has it.
std::string AttachedSchemaOf(sqlite3* db, const std::string& file) {
  std::string found;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &st, nullptr) == SQLITE_OK)
    while (found.empty() && sqlite3_step(st) == SQLITE_ROW) {
      const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      const char* path = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      std::error_code ec;
      if (IsLinkSchema(name) && path && *path && std::filesystem::equivalent(path, file, ec)) found = name;
    }
  sqlite3_finalize(st);
  return found;
}

// Whether the connection's own base has the name: a table or view of its file, a view of the
// connection, one of its stored queries, a link (one that reaches another table than
// `schema`.`table`).
bool OwnName(Dbc* c, const std::vector<StoredQuery>& queries, const std::string& name, const std::string& schema,
             const std::string& table) {
  for (const LinkedTable& l : c->links)
    if (EqualNoCase(l.name, name)) return !(l.schema == schema && EqualNoCase(l.sourceTable, table));
  for (const BrokenLink& b : c->brokenLinks)
    if (EqualNoCase(b.name, name)) return true;
  for (const char* master : {"main.sqlite_master", "temp.sqlite_master"})
    if (NamesTableOrView(c->db, master, name)) return true;
  for (const StoredQuery& q : queries)
    if (EqualNoCase(q.name, name)) return true;
  return false;
}

bool IsDriverTable(const std::string& name) {
  return EqualNoCase(name, "jet_query") || EqualNoCase(name, "jet_link") ||
         ToUpperAscii(name).rfind("SQLITE_", 0) == 0;
}

bool IsLockCode(int rc) {
  return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

}  // namespace

JoinSource JoinSourceOf(Dbc* other) {
  JoinSource s;
  const char* file = other->db ? sqlite3_db_filename(other->db, "main") : nullptr;
  // A folder of dBase tables is a database in memory: no file to join.
  if (file) s.file = file;
  s.readOnly = other->readOnly;
  s.inTransaction = !other->autocommit;
  return s;
}

SQLRETURN JoinBase(Dbc* c, const JoinSource& other, const std::vector<std::string>& tables,
                   const std::vector<std::string>& names) {
  sqlite3* db = c->db;
  const char* own = db ? sqlite3_db_filename(db, "main") : nullptr;
  if (!own || !*own || other.file.empty())
    return c->Error("HYC00", 0, "Only a base in a database file joins the tables of another base's file");
  if (c->autocommit) return c->Error("HY010", 0, "Another base's tables are joined only inside a transaction");
  if (other.inTransaction)
    return c->Error("HY000", 0, "The base to join is in a transaction of its own; its tables are not joined");
  if (c->readOnly || other.readOnly)
    return c->Error("HY000", 0, "A base opened read-only neither joins another base nor is joined");
  std::error_code ec;
  if (std::filesystem::equivalent(own, other.file, ec)) return SQL_SUCCESS;  // its tables are this base's own
  Linking linking(c);
  std::string schema = AttachedSchemaOf(db, other.file);
  bool attachedHere = false;
  if (schema.empty()) {
    if (!sqlite3_get_autocommit(db))
      return c->Error("HY000", 0,
                      "The file '" + other.file + "' cannot be attached inside a transaction that has begun; "
                      "its tables are not joined");
    schema = SchemaNameFor(c, other.file);
    std::string why;
    if (AttachFile(db, other.file, schema, why) != SQLITE_OK)
      return c->Error("HY000", 0, "Cannot open the base to join '" + other.file + "': " + why + ".");
    attachedHere = true;
  }
  auto fail = [&](const std::string& state, const std::string& message) {
    if (attachedHere) sqlite3_exec(db, ("DETACH DATABASE " + schema).c_str(), nullptr, nullptr, nullptr);
    return c->Error(state, 0, message);
  };
  // The other base's tables, as its file names them.
  std::vector<std::string> theirs;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, ("SELECT name FROM " + schema + ".sqlite_master WHERE type = 'table'").c_str(), -1,
                         &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      if (!IsDriverTable(name)) theirs.push_back(std::move(name));
    }
  sqlite3_finalize(st);
  // Every name is checked before anything is joined: a join that fails joins nothing.
  const std::vector<StoredQuery> queries = ListStoredQueries(c);
  // Each table to join: its name here, and its own.
  std::vector<std::pair<std::string, std::string>> joining;
  auto joinedAlready = [&](const std::string& name, const std::string& table) {
    return std::any_of(c->links.begin(), c->links.end(), [&](const LinkedTable& l) {
      return EqualNoCase(l.name, name) && l.schema == schema && EqualNoCase(l.sourceTable, table);
    });
  };
  if (tables.empty()) {
    for (const std::string& t : theirs)
      if (!joinedAlready(t, t) && !OwnName(c, queries, t, schema, t)) joining.emplace_back(t, t);
  } else {
    for (size_t k = 0; k < tables.size(); ++k) {
      const std::string& wanted = tables[k];
      auto it = std::find_if(theirs.begin(), theirs.end(), [&](const std::string& t) { return EqualNoCase(t, wanted); });
      if (it == theirs.end())
        return fail("42S02", "The base to join ('" + other.file + "') has no table '" + wanted + "'; nothing is joined.");
      const std::string name = k < names.size() && !names[k].empty() ? names[k] : *it;
      if (OwnName(c, queries, name, schema, *it))
        return fail("42S01", "'" + name + "' is a name of this base already; the other base's table '" + wanted +
                             "' is not joined under it, nor any other.");
      // One name reaches one table.
      for (const auto& j : joining)
        if (EqualNoCase(j.first, name) && !EqualNoCase(j.second, *it))
          return fail("42S01", "'" + name + "' is asked for two tables of the base to join; nothing is joined.");
      if (!joinedAlready(name, *it) && std::none_of(joining.begin(), joining.end(), [&](const auto& j) {
            return EqualNoCase(j.first, name);
          }))
        joining.emplace_back(name, *it);
    }
  }
  size_t before = c->links.size();
  for (const auto& [name, t] : joining) {
    LinkedTable l;
    l.name = name;
    l.sourceTable = t;
    l.sourceDb = other.file;
    l.schema = schema;
    l.joined = true;
    if (!ReachLinkedTable(db, l)) {
      for (size_t i = before; i < c->links.size(); ++i)
        if (c->links[i].view)
          sqlite3_exec(db, ("DROP VIEW IF EXISTS temp." + QuoteIdent(c->links[i].name)).c_str(), nullptr, nullptr,
                       nullptr);
      c->links.resize(before);
      return fail("HY000", "The table '" + t + "' of the base to join cannot be reached; nothing is joined.");
    }
    c->links.push_back(l);
  }
  if (attachedHere) c->joinSchemas.push_back(schema);
  // The joined names' views are made inside the transaction.
  if (!sqlite3_get_autocommit(db) && c->links.size() > before) c->schemaChangedInTxn = true;
  ForgetKeptStatements(c);
  FindHiddenPages(c);
  return SQL_SUCCESS;
}

void EndJoins(Dbc* c) {
  if (c->joinSchemas.empty() && c->droppedJoinViews.empty() &&
      std::none_of(c->links.begin(), c->links.end(), [](const LinkedTable& l) { return l.joined; }))
    return;
  if (!c->db) {
    c->joinSchemas.clear();
    c->droppedJoinViews.clear();
    return;
  }
  ForgetKeptStatements(c);
  DropJoins(c);
  FindHiddenPages(c);
}

int RefreshLinks(Dbc* c) {
  ForgetKeptStatements(c);
  sqlite3* db = c->db;
  if (!db) {
    if (c->engine && c->engine->Dialect() == EngineDialect::Postgres) RefreshPgLinks(c);
    return SQLITE_OK;
  }
  c->linksDirty = false;
  Linking linking(c);
  DropJoins(c);
  c->hiddenPages.clear();
  c->brokenLinks.clear();
  for (const auto& l : c->links) {
    if (l.view)
      sqlite3_exec(db, ("DROP VIEW IF EXISTS temp." + QuoteIdent(l.name)).c_str(), nullptr, nullptr, nullptr);
  }
  std::vector<std::string> schemas;
  for (const auto& l : c->links)
    if (std::find(schemas.begin(), schemas.end(), l.schema) == schemas.end()) schemas.push_back(l.schema);
  for (const auto& s : schemas) sqlite3_exec(db, ("DETACH DATABASE " + s).c_str(), nullptr, nullptr, nullptr);
  c->links.clear();

  std::string query = LinkQuery(db);
  if (query.empty()) return SQLITE_OK;
  sqlite3_stmt* st = nullptr;
  if (int rc = sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr); rc != SQLITE_OK) {
    sqlite3_finalize(st);
    return IsLockCode(rc) ? rc : SQLITE_OK;
  }
  // A lock that does not come within the wait: the links are not known, which the caller reports.
  int lockRc = SQLITE_OK;
  std::vector<LinkedTable> wanted;
  int stepped = SQLITE_OK;
  while ((stepped = sqlite3_step(st)) == SQLITE_ROW) {
    LinkedTable l;
    auto col = [&](int i) {
      const unsigned char* t = sqlite3_column_text(st, i);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    l.name = col(0);
    l.sourceDb = col(1);
    l.sourceTable = col(2);
    if (l.sourceTable.empty()) l.sourceTable = l.name;
    if (!l.name.empty() && !l.sourceDb.empty()) wanted.push_back(l);
  }
  sqlite3_finalize(st);
  if (IsLockCode(stepped)) return stepped;

  std::map<std::string, std::string> attached;  // source file -> schema
  std::map<std::string, BrokenLink> unreachable;  // source file -> why it cannot be attached
  for (auto& l : wanted) {
    std::string src = l.sourceDb;
    for (auto& ch : src)
      if (ch == '\\') ch = '/';
    if (src[0] != '/') src = DirName(c->path) + "/" + src;
    src = ResolveFile(src);
    auto it = attached.find(src);
    if (it == attached.end() && !unreachable.count(src)) {
      if (!FileExists(src)) {
        unreachable[src] = {l.name, "Could not find file '" + src + "'.", -1811};
      } else {
        std::string schema = SchemaNameFor(c, src);
        std::string why;
        int code = AttachFile(db, src, schema, why);
        if (why.empty())
          it = attached.emplace(src, schema).first;
        else if (IsLockCode(code)) {
          // Another connection's commit held the file past the wait: reached again at the next use.
          unreachable[src] = {l.name, "Could not use '" + src + "'; file already in use (" + why + ").",
                              kNativeLocked};
          lockRc = code;
        } else
          unreachable[src] = {l.name, "Cannot open the linked database '" + src + "': " + why + ".",
                              (code & 0xff) == SQLITE_NOTADB ? -1206 : -1811};
      }
    }
    if (it == attached.end()) {
      BrokenLink broken = unreachable[src];
      broken.name = l.name;
      c->brokenLinks.push_back(broken);
      continue;
    }
    l.schema = it->second;
    if (!ReachLinkedTable(db, l)) continue;
    c->links.push_back(l);
  }
  FindHiddenPages(c);
  return lockRc;
}

void RefreshLockedLinks(Dbc* c) {
  if (!c->db || c->brokenLinks.empty() || !c->engine->Autocommit()) return;
  for (const BrokenLink& b : c->brokenLinks)
    if (b.native == kNativeLocked) {
      RefreshLinks(c);
      return;
    }
}


}  // namespace ulmodbc

// Linked tables of a database on a PostgreSQL server: a row of jet_link names a table of another
// schema of the same database (SOURCEDB, a file name's stem standing for the schema, as the system
// names a region's base), and the link is a view of that table under the link's name, through
// which rows are read and written. The views carry a comment that marks them as links and names
// their source, so that they are made again only when their row changes.
#include "DriverHandles.h"

#include <map>

namespace ulmodbc {

namespace {

// The schema a link's source database names: "city.mdb", "C:\bases\city" and "city" are "city".
std::string SchemaOfSource(std::string db) {
  for (auto& ch : db)
    if (ch == '\\') ch = '/';
  size_t slash = db.rfind('/');
  if (slash != std::string::npos) db.erase(0, slash + 1);
  if (db.size() > 4 && EqualNoCase(db.substr(db.size() - 4), ".mdb")) db.resize(db.size() - 4);
  return db;
}

std::string TextAt(EngineStatement* st, int i) {
  EngineValue v = st->Value(i);
  return v.type == kText ? std::string(v.p ? v.p : "", v.n) : std::string();
}

// Runs a query with text parameters; each row's texts.
std::vector<std::vector<std::string>> Read(Engine& e, const std::string& sql, std::initializer_list<std::string> args) {
  std::vector<std::vector<std::string>> rows;
  std::unique_ptr<EngineStatement> st;
  if (e.Prepare(sql, st) != erc::Ok || !st) return rows;
  int slot = 0;
  for (const std::string& a : args) st->BindText(++slot, a.data(), a.size());
  while (st->Step() == erc::Row) {
    std::vector<std::string> row;
    for (int i = 0; i < st->ColumnCount(); ++i) row.push_back(TextAt(st.get(), i));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string QuoteText(const std::string& s) {
  std::string r = "'";
  for (char ch : s) {
    if (ch == '\'') r += '\'';
    r += ch;
  }
  return r + "'";
}

}  // namespace

void RefreshPgLinks(Dbc* c) {
  Engine& e = *c->engine;
  c->linksDirty = false;
  c->links.clear();
  c->brokenLinks.clear();
  // The views that are links now, with the source each names.
  std::map<std::string, std::string> views;
  for (const auto& row : Read(e,
                              "SELECT c.relname, d.description FROM pg_catalog.pg_class c "
                              "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                              "JOIN pg_catalog.pg_description d ON d.objoid = c.oid AND d.objsubid = 0 "
                              "AND d.classoid = 'pg_catalog.pg_class'::regclass "
                              "WHERE c.relkind = 'v' AND n.nspname = current_schema() AND d.description LIKE 'jet_link %'",
                              {}))
    views[row[0]] = row[1];
  std::vector<std::vector<std::string>> wanted;
  if (e.HasObject("jet_link", false)) {
    // The full form names the source database and table; the short one (NAME, SOURCE) only the
    // database, the table keeping its name.
    std::string name, sourceDb, source, sourceTable;
    for (const EngineTableColumn& col : e.TableColumns("jet_link")) {
      std::string upper = ToUpperAscii(col.name);
      if (upper == "NAME") name = col.name;
      if (upper == "SOURCEDB") sourceDb = col.name;
      if (upper == "SOURCE") source = col.name;
      if (upper == "SOURCETABLE") sourceTable = col.name;
    }
    if (sourceDb.empty()) sourceDb = source;
    if (sourceTable.empty()) sourceTable = name;
    if (!name.empty() && !sourceDb.empty())
      wanted = Read(e, "SELECT " + QuoteIdent(name) + ", " + QuoteIdent(sourceDb) + ", " + QuoteIdent(sourceTable) +
                           " FROM jet_link", {});
  }
  if (wanted.empty() && views.empty()) return;
  if (e.Savepoint("ulm_links") != erc::Ok) return;
  std::map<std::string, bool> kept;
  for (const auto& row : wanted) {
    LinkedTable l;
    l.name = row[0];
    l.sourceDb = row[1];
    std::string table = row[2].empty() ? row[0] : row[2];
    std::string schema = SchemaOfSource(l.sourceDb);
    if (l.name.empty() || schema.empty()) continue;
    // The source schema and table's stored names, found without regard to case (a file name's
    // case says nothing).
    auto found = Read(e,
                      "SELECT c.relname, n.nspname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                      "ON n.oid = c.relnamespace WHERE lower(n.nspname) = lower($1) AND lower(c.relname) = lower($2) "
                      "AND c.relkind IN ('r', 'p', 'v', 'f') ORDER BY n.nspname <> $1, c.relname <> $2 LIMIT 1",
                      {schema, table});
    if (found.empty()) {
      // A schema that is not there is a base that is not there: the statements that name the link
      // say so. (A table missing from a base that is there is a table not found.)
      if (Read(e, "SELECT 1 FROM pg_catalog.pg_namespace WHERE lower(nspname) = lower($1)", {schema}).empty())
        c->brokenLinks.push_back({l.name, "Could not find file '" + l.sourceDb + "'."});
      continue;
    }
    schema = found[0][1];
    std::string marker = "jet_link " + schema + "." + found[0][0];
    auto it = views.find(l.name);
    if (it == views.end() && e.HasObject(l.name, false)) continue;  // a table of its own is never replaced
    if (it == views.end() || it->second != marker) {
      if (e.Savepoint("ulm_link") != erc::Ok) continue;
      int rc = it == views.end() ? erc::Ok : e.Exec("DROP VIEW " + QuoteIdent(l.name));
      if (rc == erc::Ok)
        rc = e.Exec("CREATE VIEW " + QuoteIdent(l.name) + " AS SELECT * FROM " + QuoteIdent(schema) + "." +
                    QuoteIdent(found[0][0]));
      if (rc == erc::Ok) rc = e.Exec("COMMENT ON VIEW " + QuoteIdent(l.name) + " IS " + QuoteText(marker));
      if (rc != erc::Ok) {
        e.RollbackTo("ulm_link");
        continue;
      }
      e.Release("ulm_link");
    }
    kept[l.name] = true;
    // The view stands for the source table here.
    l.sourceTable = l.name;
    l.schema = "main";
    c->links.push_back(std::move(l));
  }
  for (const auto& [name, marker] : views)
    if (!kept.count(name)) {
      if (e.Savepoint("ulm_link") != erc::Ok) continue;
      if (e.Exec("DROP VIEW " + QuoteIdent(name)) == erc::Ok)
        e.Release("ulm_link");
      else
        e.RollbackTo("ulm_link");
    }
  e.Release("ulm_links");
}

}  // namespace ulmodbc

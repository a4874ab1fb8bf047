// A base that refuses commits, for tests of writes that must fail whole: a trigger on a table adds
// a row that breaks a foreign key checked only at the commit (a constraint of the base, as another
// program's may be). The statements themselves all run. On SQLite files and on the server.
#pragma once

#include <string>
#include <vector>

#include "DemoSqlite.h"

namespace demotest {

// Makes the commit of any transaction that changed a row of `table` by one of `events` ("INSERT",
// "UPDATE", "DELETE") fail.
inline void RefuseCommits(const std::string& file, const std::string& table,
                          const std::vector<std::string>& events = {"INSERT", "UPDATE"}) {
  const std::string schema = ServerSchemaOf(file);
  if (schema.empty()) {
    std::string sql =
        "CREATE TABLE IF NOT EXISTS ulm_commit_parent (id INTEGER PRIMARY KEY); "
        "CREATE TABLE IF NOT EXISTS ulm_commit_child (id INTEGER REFERENCES ulm_commit_parent(id) DEFERRABLE "
        "INITIALLY DEFERRED);";
    for (const std::string& event : events)
      sql += " CREATE TRIGGER ulm_commit_" + event + " AFTER " + event + " ON " + table +
             " BEGIN INSERT INTO ulm_commit_child VALUES (1); END;";
    Exec(file, sql);
    return;
  }
  const std::string child = "\"" + schema + "\".ulm_commit_child";
  std::string on;
  for (const std::string& event : events) on += (on.empty() ? "" : " OR ") + event;
  Exec(file, "CREATE TABLE IF NOT EXISTS ulm_commit_parent (id integer PRIMARY KEY); "
             "CREATE TABLE IF NOT EXISTS ulm_commit_child (id integer REFERENCES ulm_commit_parent(id) "
             "DEFERRABLE INITIALLY DEFERRED); "
             "CREATE FUNCTION ulm_commit_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO " +
                 child + " VALUES (1); RETURN NULL; END $$; "
                 "CREATE TRIGGER ulm_commit_refuse AFTER " + on + " ON " + table +
                 " FOR EACH ROW EXECUTE FUNCTION ulm_commit_refuse()");
}

// Ends RefuseCommits: the base commits again.
inline void AllowCommits(const std::string& file) {
  if (ServerSchemaOf(file).empty()) {
    Exec(file,
         "DROP TRIGGER IF EXISTS ulm_commit_INSERT; DROP TRIGGER IF EXISTS ulm_commit_UPDATE; "
         "DROP TRIGGER IF EXISTS ulm_commit_DELETE");
    return;
  }
  Exec(file, "DROP FUNCTION ulm_commit_refuse() CASCADE");
}

}  // namespace demotest

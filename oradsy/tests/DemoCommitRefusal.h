// Commits a base refuses although every statement of the transaction ran: the passport tests' way
// of making a commit fail, on both engines.
#pragma once

#include <string>

#include "DemoSqlite.h"

namespace demotest {

// Makes the commit of any transaction that inserted or updated a row of `table` fail: the row's
// trigger adds a row that breaks a foreign key checked only at the commit (a constraint of the
// base, as another program's may be). The statements themselves all run.
inline void RefuseCommits(const std::string& file, const std::string& table) {
  const std::string schema = ServerSchemaOf(file);
  if (schema.empty()) {
    Exec(file,
         "CREATE TABLE ulm_commit_parent (id INTEGER PRIMARY KEY); "
         "CREATE TABLE ulm_commit_child (id INTEGER REFERENCES ulm_commit_parent(id) DEFERRABLE INITIALLY "
         "DEFERRED); "
         "CREATE TRIGGER ulm_commit_ins AFTER INSERT ON " + table +
             " BEGIN INSERT INTO ulm_commit_child VALUES (1); END; "
             "CREATE TRIGGER ulm_commit_upd AFTER UPDATE ON " + table +
             " BEGIN INSERT INTO ulm_commit_child VALUES (1); END;");
    return;
  }
  const std::string child = "\"" + schema + "\".ulm_commit_child";
  Exec(file, "CREATE TABLE ulm_commit_parent (id integer PRIMARY KEY); "
             "CREATE TABLE ulm_commit_child (id integer REFERENCES ulm_commit_parent(id) DEFERRABLE INITIALLY "
             "DEFERRED); "
             "CREATE FUNCTION ulm_commit_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO " +
                 child + " VALUES (1); RETURN NULL; END $$; "
                 "CREATE TRIGGER ulm_commit_refuse AFTER INSERT OR UPDATE ON " + table +
                 " FOR EACH ROW EXECUTE FUNCTION ulm_commit_refuse()");
}

// Ends RefuseCommits: the base commits again.
inline void AllowCommits(const std::string& file) {
  if (ServerSchemaOf(file).empty()) {
    Exec(file, "DROP TRIGGER ulm_commit_ins; DROP TRIGGER ulm_commit_upd");
    return;
  }
  Exec(file, "DROP FUNCTION ulm_commit_refuse() CASCADE");
}

}  // namespace demotest

// Test support: a temporary working folder with its own ODBC environment, in which databases are
// made with mkregion from the schema files and filled with statements. Built with
// ULM_REGION_ON_POSTGRES, every base is a schema of a throw-away database of the test cluster
// instead of a file (the data sources keep their names), so the same tests run on a server.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/TempFolder.h"
#include "testing/TempOdbc.h"
#ifdef ULM_REGION_ON_POSTGRES
#include "testing/TempPostgres.h"
#endif

namespace semvolt_test {

class RegionTest : public ::testing::Test {
 protected:
  ulm::testing::TempFolder m_folder;
  ulm::testing::TempOdbcEnvironment m_odbc{m_folder.Path()};
#ifdef ULM_REGION_ON_POSTGRES
  std::unique_ptr<ulm::testing::TempPostgresDatabase> m_pg;
#endif
  // Whether the bases are schemas of a server database.
  static constexpr bool OnServer() {
#ifdef ULM_REGION_ON_POSTGRES
    return true;
#else
    return false;
#endif
  }

  // mkregion with the arguments; fails the test when it does not succeed.
  void MakeBases(const std::vector<std::string>& args);
  // Runs statements (separated by ';') on a data source in one transaction.
  void Run(const std::string& dsn, const std::string& statements);
  // Writes a text file in the working folder.
  void WriteFile(const std::string& name, const std::string& text);
  // Makes a base made by MakeBases unopenable: its file is removed (or, with `garbage`, written over
  // with text that is no database); on a server its schema is dropped.
  void SpoilBase(const std::string& file, bool garbage = false);
  // The statements of a schema file of data/schema.
  static std::string SchemaText(const char* file);
  // Makes the base of a file made by MakeBases refuse the commit of every transaction that adds a
  // row to `table` (a trigger adds a row that breaks a foreign key checked only at the commit);
  // AllowCommits ends that. On a server the base's schema gets the trigger.
  void RefuseCommits(const std::string& file, const std::string& table);
  void AllowCommits(const std::string& file);
};

}  // namespace semvolt_test

namespace semvolt_test {

// A generated region: main and meta base in one file (1 main, 2 meta), city 3, town 10 with its
// names base 11 (same source), network base 12 with graphics base 40, network base 13 (derived
// from 12, no graphics base yet), calculation base 50 of base 12; settings folder of city 3.
class FullRegionTest : public RegionTest {
 protected:
  void SetUp() override;
  // mnevo.ini of the working folder with the given extra lines in [MARNSHORT].
  void WriteMnevo(const std::string& extra = std::string());
};

}  // namespace semvolt_test

// The driver tests that do not yet pass, or cannot pass, on a PostgreSQL data source, each with the
// reason; the program built with ULM_DRIVER_ON_POSTGRES reports them as skipped with that reason.
// A test leaves this table when the server gives what the database file gives.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace drivertest {

struct ServerDifference {
  const char* test;  // suite.name
  const char* why;
};

inline constexpr ServerDifference kServerDifferences[] = {
    // What PostgreSQL must do differently.
    {"StatementTest.LockHeldByAnotherProcessComesBackAtOnce",
     "a server locks rows, not the database: a writer of another row is not stopped; the lock code is "
     "tested in PgEngineTest.ALockHeldByAnotherSessionComesBackAsTheLockCode"},
    {"StatementTest.BusyWaitOfTheDataSourceOutlastsAShortLock", "takes a file lock with SQLite directly"},
    {"DialectTest.SeveralStatementsAreOneUnit", "plants a broken trigger with SQLite directly"},
    {"DialectTest.ExternalDbaseTablesInAStatement", "counts SQLite's temporary tables"},
    {"CatalogTest.TablesByTypeAndName", "the catalogue name of a server data source is its database, not a file"},
    {"StatementTest.ParametersOfEveryKindRoundTrip", "reads back with SQLite's length() and hex()"},
    {"StatementTest.ValuesSentAtExecutionTimeInPieces", "reads back with SQLite's length()"},
    {"Functions.CollationOrdersCyrillicWithoutCase",
     "the server's ICU collation sorts Ё with Е (an accent), a file after Е as a letter of its own; "
     "PostgreSQL 15 takes no tailoring rule"},
    {"SystemStatements/DialectCases.GiveExpectedRows/YesNoStoresMinusOneAndCounterNumbers",
     "the case's rows are SQLite's stored -1; through the driver a Yes/No column reads as ODBC's bit, 1"},
    {"Functions.TextCountsCharactersAndFoldsCyrillic",
     "a comparison read as a value is Access's -1 for true on the server; SQLite's 1 on a file"},
    {"Functions.LikePatterns", "a Like read as a value is Access's -1 for true on the server; SQLite's 1 on a file"},
    // Not yet the same on the server (open work of the PostgreSQL engine).
};

// The reason the current test differs on a server; null when it runs there as on a file.
// ULM_SERVER_DIFFERENCES=run runs them all the same (to see where they stand).
inline const char* ServerDifferenceOfThisTest() {
  if (const char* run = std::getenv("ULM_SERVER_DIFFERENCES"); run && std::string(run) == "run") return nullptr;
  const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!t) return nullptr;
  std::string name = std::string(t->test_suite_name()) + "." + t->name();
  for (const ServerDifference& d : kServerDifferences)
    if (name == d.test) return d.why;
  return nullptr;
}

}  // namespace drivertest

// Skips the current test on a server data source where the table above says why.
#ifdef ULM_DRIVER_ON_POSTGRES
#define ULM_SKIP_WHERE_THE_SERVER_DIFFERS()                                              \
  do {                                                                                   \
    if (const char* why = ::drivertest::ServerDifferenceOfThisTest()) GTEST_SKIP() << why; \
  } while (0)
#else
#define ULM_SKIP_WHERE_THE_SERVER_DIFFERS() \
  do {                                      \
  } while (0)
#endif

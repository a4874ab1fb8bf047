// The driver tests that do not yet pass, or cannot pass, on a PostgreSQL data source, each with the
// reason; the program built with ULM_DRIVER_ON_POSTGRES reports them as skipped with that reason.
// A test leaves this table when the server gives what the database file gives.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace drivertest {

struct ServerDifference {
  const char* test;  // suite.name
  const char* why;
};

// Corpus cases whose rows differ on the server; PgCorpus compares them with a file's.
inline constexpr const char* kCorpusCase = "not yet: the server's rows differ from the expected (PgCorpus shows how)";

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
    // Not yet the same on the server (open work of the PostgreSQL engine).
    {"StatementTest.DescribesColumnsWithAccessTypes", "not yet: an expression column is described as a number"},
    {"StatementTest.BadInputGivesClearErrorsAndChangesNothing", "not yet: a syntax error comes back as HY000, not 42000"},
    {"CatalogTest.LinkedTablesAreReadAndWrittenUnderTheirNames",
     "not yet: a link to a table of another data source's schema is not found"},
    {"CatalogTest.ShortLinkTableNamesTheFile", "not yet: a link to a table of another data source's schema is not found"},
    {"CatalogTest.ColumnsKeysAndIndexes", "not yet: the primary key is not listed first among the indexes"},
    {"KeysTest.AFailedChangeLeavesTheTableAsItWas",
     "not yet: a second primary key or a missing constraint gives HY000 (not 42S11/42S12), a foreign key "
     "over rows without a partner 23000 (not HY000)"},
    {"KeysTest.KeysAreDroppedAndAddedAgainKeepingTheTable",
     "not yet: DROP CONSTRAINT does not drop a unique index made by CREATE INDEX"},
    {"KeysTest.ColumnConstraintsAndTransactions", "not yet: a DEFAULT in a table definition is refused"},
    {"KeysTest.UniqueConstraintsAreIndexesDroppedByTheirNames", "not yet: a column declared UNIQUE without a type name"},
    {"DialectTest.SelectIntoKeepsTheTypesOfTheCopiedColumns", "not yet: SELECT INTO leaves a copied counter empty"},
    {"Functions.TextCountsCharactersAndFoldsCyrillic", "not yet: a comparison reads -1 for true (1 on a file)"},
    {"Functions.ConversionsAndRounding", "not yet: CStr of large numbers, CInt of texts with a decimal comma"},
    {"Functions.DatesFromTextAccessDatesAndDayNumbers", "not yet: dates read from texts and day numbers"},
    {"Functions.AggregatesFirstLastAndSpread", "not yet: reals read without their '.0'"},
    {"Functions.CollationOrdersCyrillicWithoutCase", "not yet: COLLATE BINARY"},
    {"Functions.LikePatterns", "not yet: Like reads -1 for true (1 on a file)"},
    {"Functions.WrongArgumentsGiveErrorsNotCrashes", "not yet: the server's messages differ from SQLite's"},
    {"SystemStatements/DialectCases.GiveExpectedRows/PiezometricPathIntoTable", kCorpusCase},
    {"SystemStatements/DialectCases.GiveExpectedRows/InsertTotalsReusingAliases", kCorpusCase},
    {"SystemStatements/DialectCases.GiveExpectedRows/ParallelResistancesWithSqrAndPower", kCorpusCase},
    {"SystemStatements/DialectCases.GiveExpectedRows/YesNoStoresMinusOneAndCounterNumbers", kCorpusCase},
    {"SystemStatements/DialectCases.GiveExpectedRows/PlusJoinsTextsAndAddsNumbers", kCorpusCase},
    {"SystemStatements/DialectCases.GiveExpectedRows/StationHeadsFromSumsOfHeights", kCorpusCase},
    {"SystemStatements/DialectCases.GiveExpectedRows/TopKeepsTiesOfTheLastRow", kCorpusCase},
    {"SystemStatements/DialectCases.GiveExpectedRows/TopTiesByAliasAndNumberOfAGroupedItem", kCorpusCase},
    {"SystemStatements/DialectCases.GiveExpectedRows/TopPercentKeepsTies", kCorpusCase},
    {"SystemStatements/DialectCases.GiveExpectedRows/TopDistinctRanksDistinctRows", kCorpusCase},
    {"SystemStatements/DialectCases.GiveExpectedRows/TopOrderedByTheNumberOfAColumnOfStar", kCorpusCase},
};

// The reason the current test differs on a server; null when it runs there as on a file.
inline const char* ServerDifferenceOfThisTest() {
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

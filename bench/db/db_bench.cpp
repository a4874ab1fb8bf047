// 100,000 rows of a branch table (the read of the driver's own benchmark) read to the end: by the
// SQLite library directly, and through CRecordset with RFX binding over our Access-compatible
// driver and over the stock SQLite driver, row by row and in rowsets of 100. Items per second are
// rows read.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "db/db.h"

namespace {

// Times reading one generated table through several layers, so that the spread between results is
// the cost of each layer over plain SQLite. Data() builds the file and its ODBC settings on first
// use, and every benchmark calls it before connecting, because the data source names exist only
// through the environment it sets. Full reads go through RecordsetRead with CBranchRead, and
// single-row opens through CBranchOfNode. Both kinds check what they read, so a failing layer
// cannot pass for a fast one. This count must equal the literal in the SQL that fills the table.
constexpr int kRows = 100000;

// A folder with the database file and the ODBC files naming it, for the whole run.
struct BenchData {
  std::string folder;
  std::string file;
  BenchData() {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/ulm-dbbench-XXXXXX";
    folder = mkdtemp(pattern);
    file = folder + "/bench.mdb";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // The recursive query numbers rows from 1 without gaps, which the single-row benchmarks rely
    // on when they step through the keys. Row 10, for example, gets ANUMNODE 11, LENGTH 7.5 and
    // DIAM 0.1 + 3 * 0.05 = 0.25.
    sqlite3_exec(
        db,
        "CREATE TABLE branch (NBRANCH INTEGER PRIMARY KEY, NUMNODE INTEGER, ANUMNODE INTEGER, "
        "LENGTH DOUBLE, DIAM DOUBLE, NAME VARCHAR(30));"
        "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM s WHERE i < 100000) "
        "INSERT INTO branch SELECT i, i, i + 1, i * 0.75, 0.1 + (i % 7) * 0.05, 'Участок ' || i FROM s;",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::filesystem::create_directories(folder + "/sys");
    // Each unnamed stream is destroyed at the end of its statement, which flushes and closes the
    // file before anything reads it. The bracketed driver names must match the Driver= entries in
    // odbc.ini below.
    std::ofstream(folder + "/sys/odbcinst.ini")
        << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n\n"
        << "[Microsoft Access Driver (*.mdb)]\nDriver=" << ULM_BIN_DIR
        << "/libulmaccess.so\nSetup=" << ULM_BIN_DIR << "/libulmaccess.so\n";
    // Both data sources name the same file, so the two drivers read identical data.
    std::ofstream(folder + "/odbc.ini")
        << "[bench_access]\nDriver=Microsoft Access Driver (*.mdb)\nDBQ=" << file
        << "\n\n[bench_sqlite]\nDriver=SQLite3\nDatabase=" << file << "\n";
    // An empty system list keeps the data sources down to the two written above.
    std::ofstream(folder + "/sys/odbc.ini").close();
    // These must be set before the first connection, and the final 1 replaces values inherited
    // from the shell.
    setenv("ODBCSYSINI", (folder + "/sys").c_str(), 1);
    setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
  }
  ~BenchData() { std::filesystem::remove_all(folder); }
};

// The static is built on the first call and destroyed at program exit, so the folder outlives
// every benchmark.
BenchData& Data() {
  static BenchData data;
  return data;
}

// Serves both ways of reading: the plain members hold the current row, while the m_rg pointers
// lead to arrays holding a whole rowset.
class CBranchRead : public CRecordset {
 public:
  using CRecordset::CRecordset;
  CString GetDefaultSQL() override { return "[branch]"; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[NBRANCH]", m_NBRANCH);
    RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
    RFX_Long(pFX, "[ANUMNODE]", m_ANUMNODE);
    RFX_Double(pFX, "[LENGTH]", m_LENGTH);
    RFX_Double(pFX, "[DIAM]", m_DIAM);
    RFX_Text(pFX, "[NAME]", m_NAME, 30);
  }
  // Passes the addresses of the pointers, because the recordset allocates the arrays itself and
  // stores their locations here. Each column has its own length array.
  void DoBulkFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long_Bulk(pFX, "[NBRANCH]", &m_rgBranch, &m_rgLen[0]);
    RFX_Long_Bulk(pFX, "[NUMNODE]", &m_rgNode, &m_rgLen[1]);
    RFX_Long_Bulk(pFX, "[ANUMNODE]", &m_rgANode, &m_rgLen[2]);
    RFX_Double_Bulk(pFX, "[LENGTH]", &m_rgLength, &m_rgLen[3]);
    RFX_Double_Bulk(pFX, "[DIAM]", &m_rgDiam, &m_rgLen[4]);
    // 64 is the room for one name in bytes. The longest here, in row 100000, takes 7 * 2 + 1 + 6 =
    // 21 bytes in UTF-8.
    RFX_Text_Bulk(pFX, "[NAME]", &m_rgName, &m_rgLen[5], 64);
  }
  long m_NBRANCH = 0, m_NUMNODE = 0, m_ANUMNODE = 0;
  double m_LENGTH = 0, m_DIAM = 0;
  CString m_NAME;
  // Null until a bulk open fills them in, so they must not be read after a row-by-row open.
  long *m_rgBranch = nullptr, *m_rgNode = nullptr, *m_rgANode = nullptr;
  double *m_rgLength = nullptr, *m_rgDiam = nullptr;
  char* m_rgName = nullptr;
  long* m_rgLen[6] = {};
};

// The connection is opened outside the timed loop, but the statement is prepared inside it. Every
// column is fetched and the name copied, to match the work a recordset does in binding.
void DirectSqlite(benchmark::State& state) {
  BenchData& data = Data();
  sqlite3* db = nullptr;
  sqlite3_open_v2(data.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT NBRANCH, NUMNODE, ANUMNODE, LENGTH, DIAM, NAME FROM branch", -1, &st,
                       nullptr);
    long rows = 0;
    double sum = 0;
    std::string name;
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += sqlite3_column_int64(st, 0) + sqlite3_column_int64(st, 1) + sqlite3_column_int64(st, 2) +
             sqlite3_column_double(st, 3) + sqlite3_column_double(st, 4);
      name.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 5)), sqlite3_column_bytes(st, 5));
      ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
    if (rows != kRows) state.SkipWithError("wrong row count");
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The type applies to row-by-row reading alone; the bulk branch opens forward-only whatever is
// passed.
void RecordsetRead(benchmark::State& state, const char* dsn, bool bulk, UINT type = CRecordset::forwardOnly) {
  // Called for its effect: the data source must exist before OpenEx looks it up.
  Data();
  CDatabase db;
  try {
    db.OpenEx((std::string("DSN=") + dsn + ";").c_str(), CDatabase::openReadOnly);
  } catch (CDBException* e) {
    // The message belongs to the exception, so it is handed over before Delete frees it.
    state.SkipWithError(e->m_strError.GetString());
    e->Delete();
    return;
  }
  for (auto _ : state) {
    // A new recordset for each pass puts opening and closing inside the measured time.
    CBranchRead rs(&db);
    long rows = 0;
    double sum = 0;
    if (bulk) {
      // The rowset size has to be set before Open, which allocates the arrays by it.
      rs.SetRowsetSize(100);
      rs.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly | CRecordset::useMultiRowset);
      while (!rs.IsEOF()) {
        // Bounded by the rows actually fetched, since a last rowset may be short. Here 100,000
        // rows make 1,000 full ones.
        for (DWORD r = 0; r < rs.GetRowsFetched(); ++r) {
          sum += rs.m_rgBranch[r] + rs.m_rgNode[r] + rs.m_rgANode[r] + rs.m_rgLength[r] + rs.m_rgDiam[r] +
                 rs.m_rgLen[5][r];
          ++rows;
        }
        // With useMultiRowset this advances by a whole rowset, not by one row.
        rs.MoveNext();
      }
    } else {
      rs.Open(type, nullptr, CRecordset::readOnly);
      while (!rs.IsEOF()) {
        sum +=
            rs.m_NBRANCH + rs.m_NUMNODE + rs.m_ANUMNODE + rs.m_LENGTH + rs.m_DIAM + rs.m_NAME.GetByteLength();
        ++rows;
        rs.MoveNext();
      }
    }
    benchmark::DoNotOptimize(sum);
    if (rows != kRows) state.SkipWithError("wrong row count");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// One branch by its number: the small recordset a chamber's load or a recalculation opens again and
// again with another node bound (RFX fields and one parameter).
class CBranchOfNode : public CBranchRead {
 public:
  using CBranchRead::CBranchRead;
  // The base call leaves the field type at output columns. Switching it to param makes m_node
  // supply the filter's question mark instead of joining the select list.
  void DoFieldExchange(CFieldExchange* pFX) override {
    CBranchRead::DoFieldExchange(pFX);
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[NBRANCH]", m_node);
  }
  long m_node = 0;
};

// Opening a small recordset (one row by a bound node), reading its row and closing it, the node
// moving at each open: the cost of an open itself. Snapshot as the product's recordsets are by
// default (updatable, scrollable) or forward-only and read-only.
void OpenSmallRecordset(benchmark::State& state, const char* dsn, UINT type) {
  Data();
  CDatabase db;
  try {
    db.OpenEx((std::string("DSN=") + dsn + ";").c_str(), CDatabase::noOdbcDialog);
  } catch (CDBException* e) {
    state.SkipWithError(e->m_strError.GetString());
    e->Delete();
    return;
  }
  long node = 1;
  double sum = 0;
  for (auto _ : state) {
    CBranchOfNode rs(&db);
    // Must equal the number of parameters DoFieldExchange declares, and be set before Open along
    // with the filter and the node.
    rs.m_nParams = 1;
    rs.m_strFilter = "[NBRANCH]=?";
    rs.m_node = node;
    rs.Open(type, nullptr, type == CRecordset::forwardOnly ? CRecordset::readOnly : CRecordset::none);
    if (rs.IsEOF() || rs.m_NBRANCH != node) {
      state.SkipWithError("wrong row");
      break;
    }
    sum += rs.m_LENGTH;
    rs.Close();
    // Wraps within the existing keys: 1 gives 2, and 100000 % 100000 + 1 gives 1 again.
    node = node % kRows + 1;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

// The floor of the open: the same row read by a statement prepared once, its node bound.
void DirectSqliteOneRow(benchmark::State& state) {
  BenchData& data = Data();
  sqlite3* db = nullptr;
  sqlite3_open_v2(data.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT NBRANCH, NUMNODE, ANUMNODE, LENGTH, DIAM, NAME FROM branch WHERE NBRANCH=?", -1,
                     &st, nullptr);
  long node = 1;
  double sum = 0;
  std::string name;
  for (auto _ : state) {
    sqlite3_bind_int64(st, 1, node);
    if (sqlite3_step(st) != SQLITE_ROW || sqlite3_column_int64(st, 0) != node) {
      state.SkipWithError("wrong row");
      break;
    }
    sum += sqlite3_column_double(st, 3);
    name.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 5)), sqlite3_column_bytes(st, 5));
    // Runs the statement to its end, as a reader that does not know there is a single row would.
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    // A stepped statement must be reset before another node can be bound to it.
    sqlite3_reset(st);
    node = node % kRows + 1;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(DirectSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecordsetRead, AccessDriverRfx, "bench_access", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecordsetRead, AccessDriverRowsets, "bench_access", true)->Unit(benchmark::kMillisecond);
// The extra argument replaces the default forward-only type, so this reads the full table through
// a scrollable snapshot.
BENCHMARK_CAPTURE(RecordsetRead, AccessDriverSnapshot, "bench_access", false, CRecordset::snapshot)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecordsetRead, SqliteDriverRfx, "bench_sqlite", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecordsetRead, SqliteDriverRowsets, "bench_sqlite", true)->Unit(benchmark::kMillisecond);

BENCHMARK(DirectSqliteOneRow)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OpenSmallRecordset, AccessDriverSnapshot, "bench_access", CRecordset::snapshot)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OpenSmallRecordset, AccessDriverForwardOnly, "bench_access", CRecordset::forwardOnly)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

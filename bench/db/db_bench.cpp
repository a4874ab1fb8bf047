// 100,000 rows of a node table read to the end: by the SQLite library directly, and through
// CRecordset with RFX binding over our Access-compatible driver and over the stock SQLite driver,
// row by row and in rowsets of 100. Items per second are rows read.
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

constexpr int kRows = 100000;

// A folder with the database file and the ODBC files naming it, for the whole run.
struct BenchData {
  std::string folder;
  std::string file;
  BenchData() {
    char pattern[] = "/tmp/ulm-dbbench-XXXXXX";
    folder = mkdtemp(pattern);
    file = folder + "/bench.mdb";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE node (NUMNODE INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(255), X DOUBLE, Y DOUBLE, "
                 "KIND INTEGER); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO node VALUES (?1, ?2, ?3, ?4, ?5)", -1, &st, nullptr);
    for (int i = 1; i <= kRows; ++i) {
      std::string name = "Тепловая камера ТК-" + std::to_string(i);
      sqlite3_bind_int(st, 1, i);
      sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 3, 1000.0 + i * 0.25);
      sqlite3_bind_double(st, 4, 2000.0 - i * 0.5);
      sqlite3_bind_int(st, 5, i % 12);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::filesystem::create_directories(folder + "/sys");
    std::ofstream(folder + "/sys/odbcinst.ini")
        << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n\n"
        << "[Microsoft Access Driver (*.mdb)]\nDriver=" << ULM_BIN_DIR << "/libulmaccess.so\nSetup=" << ULM_BIN_DIR
        << "/libulmaccess.so\n";
    std::ofstream(folder + "/odbc.ini") << "[bench_access]\nDriver=Microsoft Access Driver (*.mdb)\nDBQ=" << file
                                        << "\n\n[bench_sqlite]\nDriver=SQLite3\nDatabase=" << file << "\n";
    std::ofstream(folder + "/sys/odbc.ini").close();
    setenv("ODBCSYSINI", (folder + "/sys").c_str(), 1);
    setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
  }
  ~BenchData() { std::filesystem::remove_all(folder); }
};

BenchData& Data() {
  static BenchData data;
  return data;
}

class CNodeRead : public CRecordset {
 public:
  using CRecordset::CRecordset;
  CString GetDefaultSQL() override { return "[node]"; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
    RFX_Text(pFX, "[NAME]", m_NAME, 255);
    RFX_Double(pFX, "[X]", m_X);
    RFX_Double(pFX, "[Y]", m_Y);
    RFX_Int(pFX, "[KIND]", m_KIND);
  }
  void DoBulkFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long_Bulk(pFX, "[NUMNODE]", &m_rgNum, &m_rgNumLen);
    RFX_Text_Bulk(pFX, "[NAME]", &m_rgName, &m_rgNameLen, 256);
    RFX_Double_Bulk(pFX, "[X]", &m_rgX, &m_rgXLen);
    RFX_Double_Bulk(pFX, "[Y]", &m_rgY, &m_rgYLen);
    RFX_Int_Bulk(pFX, "[KIND]", &m_rgKind, &m_rgKindLen);
  }
  long m_NUMNODE = 0;
  CString m_NAME;
  double m_X = 0, m_Y = 0;
  int m_KIND = 0;
  long *m_rgNum = nullptr, *m_rgNumLen = nullptr;
  char* m_rgName = nullptr;
  long* m_rgNameLen = nullptr;
  double *m_rgX = nullptr, *m_rgY = nullptr;
  long *m_rgXLen = nullptr, *m_rgYLen = nullptr, *m_rgKindLen = nullptr;
  int* m_rgKind = nullptr;
};

void DirectSqlite(benchmark::State& state) {
  BenchData& data = Data();
  sqlite3* db = nullptr;
  sqlite3_open_v2(data.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT NUMNODE, NAME, X, Y, KIND FROM node", -1, &st, nullptr);
    long rows = 0;
    double sum = 0;
    std::string name;
    while (sqlite3_step(st) == SQLITE_ROW) {
      long num = sqlite3_column_int64(st, 0);
      name.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1));
      sum += sqlite3_column_double(st, 2) + sqlite3_column_double(st, 3) + sqlite3_column_int(st, 4) + num;
      ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
    if (rows != kRows) state.SkipWithError("wrong row count");
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void RecordsetRead(benchmark::State& state, const char* dsn, bool bulk) {
  Data();
  CDatabase db;
  try {
    db.OpenEx((std::string("DSN=") + dsn + ";").c_str(), CDatabase::openReadOnly);
  } catch (CDBException* e) {
    state.SkipWithError(e->m_strError.GetString());
    e->Delete();
    return;
  }
  for (auto _ : state) {
    CNodeRead rs(&db);
    long rows = 0;
    double sum = 0;
    if (bulk) {
      rs.SetRowsetSize(100);
      rs.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly | CRecordset::useMultiRowset);
      while (!rs.IsEOF()) {
        for (DWORD r = 0; r < rs.GetRowsFetched(); ++r) {
          sum += rs.m_rgX[r] + rs.m_rgY[r] + rs.m_rgKind[r] + rs.m_rgNum[r] + rs.m_rgNameLen[r];
          ++rows;
        }
        rs.MoveNext();
      }
    } else {
      rs.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly);
      while (!rs.IsEOF()) {
        sum += rs.m_X + rs.m_Y + rs.m_KIND + rs.m_NUMNODE + rs.m_NAME.GetByteLength();
        ++rows;
        rs.MoveNext();
      }
    }
    benchmark::DoNotOptimize(sum);
    if (rows != kRows) state.SkipWithError("wrong row count");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(DirectSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecordsetRead, AccessDriverRfx, "bench_access", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecordsetRead, AccessDriverRowsets, "bench_access", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecordsetRead, SqliteDriverRfx, "bench_sqlite", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecordsetRead, SqliteDriverRowsets, "bench_sqlite", true)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

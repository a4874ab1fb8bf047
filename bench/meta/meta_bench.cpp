// A meta description of 60,000 fields (600 tables of 100 fields in 2 blocks each) in a meta base of
// our Access-compatible driver, read to the end in the same run: through the meta field recordset
// (plain and with its blocks joined) and by the same SELECTs through raw ODBC with bound columns.
// Items per second are fields read.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db/db.h"
#include "tolvar/MetaApp.h"
#include "tolvar/MetaDatabase.h"
#include "tolvar/MetaRecordsets.h"

#include <odbcinst.h>

namespace {

// Builds a throwaway Access-style base once, then times two ways of reading its field rows. The
// schema goes in through ODBC and the rows straight into the same file through SQLite; after that
// a meta application is set up on it. The benchmarks share that one base through a function-local
// static, so it must be requested before a timed loop starts. Each reader counts its rows and
// rejects a run whose average per iteration is not 60,000.
constexpr int kTables = 600, kFields = 100;

// Cuts a script at semicolons after dropping everything from "--" to the end of a line. Quotes are
// not recognised, so the script must keep both marks out of its literals. "A; -- x" followed by
// "B;" gives "A" and then "B" with leading whitespace. Text after the last semicolon is not
// returned.
std::vector<std::string> Statements(const std::string& text) {
  std::vector<std::string> out;
  std::string cur, line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    size_t c = line.find("--");
    if (c != std::string::npos) line.resize(c);
    for (char ch : line) {
      if (ch == ';') {
        // Pieces of blanks alone are skipped, so a stray semicolon never becomes an empty
        // statement.
        if (cur.find_first_not_of(" \n\t") != std::string::npos) out.push_back(cur);
        cur.clear();
      } else {
        cur += ch;
      }
    }
    // getline removes the line break; putting it back keeps words on neighbouring lines from
    // running together.
    cur += '\n';
  }
  return out;
}

// The meta base with its description, the ODBC files naming it, and a meta application on it.
struct BenchData {
  std::string folder, file;
  CZerendApp* app = nullptr;
  CZerendDatabase* db = nullptr;
  BenchData() {
    // mkdtemp writes the final name into this buffer, so it has to be a writable array.
    char pattern[] = "/tmp/ulm-metabench-XXXXXX";
    folder = mkdtemp(pattern);
    file = folder + "/meta.mdb";
    std::filesystem::create_directories(folder + "/sys");
    // The driver name in brackets must match the one in odbc.ini and in the SQLConfigDataSource
    // call below.
    std::ofstream(folder + "/sys/odbcinst.ini") << "[Microsoft Access Driver (*.mdb)]\nDriver=" << ULM_BIN_DIR
                                                << "/libulmaccess.so\nSetup=" << ULM_BIN_DIR << "/libulmaccess.so\n";
    std::ofstream(folder + "/odbc.ini") << "[bench_meta]\nDriver=Microsoft Access Driver (*.mdb)\nDBQ=" << file << "\n";
    std::ofstream(folder + "/sys/odbc.ini").close();
    // Both variables must be set before the first ODBC call, so that the driver manager reads
    // these files and not the machine's own.
    setenv("ODBCSYSINI", (folder + "/sys").c_str(), 1);
    setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
    std::string attrs = "CREATE_DB=" + file + " General";
    // The attribute list ends with a double null, which has to be stored in the string explicitly.
    attrs.push_back('\0');
    attrs.push_back('\0');
    SQLConfigDataSource(nullptr, ODBC_ADD_DSN, "Microsoft Access Driver (*.mdb)", attrs.data());
    {
      // The inner scope ends the ODBC connection before SQLite opens the same file for writing.
      CDatabase ddl;
      ddl.OpenEx("DSN=bench_meta", CDatabase::noOdbcDialog);
      std::ifstream in(std::string(ULM_SOURCE_DIR) + "/data/schema/meta.sql");
      std::stringstream text;
      text << in.rdbuf();
      for (const std::string& s : Statements(text.str())) ddl.ExecuteSQL(s.c_str());
      ddl.Close();
    }
    sqlite3* s = nullptr;
    sqlite3_open(file.c_str(), &s);
    // One transaction covers all 61,200 inserts; otherwise SQLite would commit each one
    // separately.
    sqlite3_exec(s, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* field = nullptr;
    sqlite3_prepare_v2(s,
                       "INSERT INTO MetaField (Table_ID, Block_ID, Field_ID, FieldNumber, FieldName, FieldDescr, "
                       "FieldType, FieldLen, FieldMaxLen, ClassID, Mandatory, DefaultValue, Condition, Comment, "
                       "DefaultGen) VALUES (?, ?, ?, ?, ?, ?, 1, 10, 50, 0, 0, '', '', 'поле', 1)",
                       -1, &field, nullptr);
    for (int t = 1; t <= kTables; ++t) {
      for (int b = 0; b < 2; ++b) {
        std::string sql = "INSERT INTO MetaBlock VALUES (" + std::to_string(t) + ", " + std::to_string(b) + ", " +
                          std::to_string(b) + ", 'Блок " + std::to_string(b) + "', 1, NULL)";
        sqlite3_exec(s, sql.c_str(), nullptr, nullptr, nullptr);
      }
      for (int f = 1; f <= kFields; ++f) {
        std::string name = "FIELD" + std::to_string(f), descr = "Поле " + std::to_string(f) + " таблицы";
        sqlite3_bind_int(field, 1, t);
        // Fields 1 to 50 go to block 0 and 51 to 100 to block 1. Both block rows exist for each
        // table, so the inner join keeps all 60,000 fields.
        sqlite3_bind_int(field, 2, f > kFields / 2 ? 1 : 0);
        sqlite3_bind_int(field, 3, f);
        sqlite3_bind_int(field, 4, f);
        sqlite3_bind_text(field, 5, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(field, 6, descr.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(field);
        // A reset keeps the old bindings, but all six are bound anew for the next field.
        sqlite3_reset(field);
      }
    }
    sqlite3_finalize(field);
    sqlite3_exec(s, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(s);
    app = new CZerendApp(false);
    db = new CZerendDatabase(app, 0, "DSN=bench_meta", 0);
    db->m_nGroup = 0;
    // MetaRecordset passes its recordset no database, so this one is registered under region 0 and
    // made both meta and main base here.
    app->m_mapRegDB[0] = db;
    app->m_pMetaDB = app->m_pMainDB = db;
    app->m_nMetaRegion = 0;
    db->Open();
  }
  ~BenchData() {
    // The application goes before the folder that holds its base file.
    delete app;
    std::filesystem::remove_all(folder);
  }
};

// The first caller pays for the whole setup; the folder is removed when the static is destroyed at
// exit.
BenchData& Data() {
  static BenchData data;
  return data;
}

void MetaRecordset(benchmark::State& state, long include) {
  Data();
  long rows = 0;
  for (auto _ : state) {
    // Constructed inside the loop, so opening and closing the recordset count in the time as well
    // as the reading.
    CRZerendFields rs(-1, -1, -1, -1, include, true, false, false, 0x4, -1);
    for (; !rs.IsEOF(); rs.MoveNext()) ++rows;
  }
  // The rows add up over all iterations: three passes give 180,000, and 180,000 / 3 = 60,000.
  if (rows / static_cast<long>(state.iterations()) != kTables * kFields) state.SkipWithError("wrong row count");
  state.SetItemsProcessed(rows);
}

// The recordset's statement through raw ODBC, every column bound as the recordset binds it.
void RawOdbc(benchmark::State& state, bool blocks) {
  CZerendDatabase* db = Data().db;
  std::string sql = blocks ? "SELECT [MetaField].[Table_ID], [MetaField].[Block_ID], [MetaField].[Field_ID], "
                             "[MetaField].[FieldNumber], [BlockNumber], [BlockName], "
                           : "SELECT [Table_ID], [Block_ID], [Field_ID], [FieldNumber], ";
  sql += "[FieldName], [FieldDescr], [FieldType], [FieldLen], [FieldMaxLen], [ClassID], [Mandatory], "
         "[DefaultValue], [Condition], [Comment], ";
  sql += blocks ? "[MetaField].[DefaultGen] FROM [MetaBlock]\nINNER JOIN [MetaField] ON [MetaBlock].[Table_ID] = "
                  "[MetaField].[Table_ID] AND [MetaBlock].[Block_ID] = [MetaField].[Block_ID]  ORDER BY "
                  "[MetaField].[Table_ID], [BlockNumber], [MetaField].[FieldNumber]"
                : "[DefaultGen] FROM [MetaField] ORDER BY [MetaField].[Table_ID], [MetaField].[FieldNumber]";
  long rows = 0;
  for (auto _ : state) {
    SQLHSTMT h;
    SQLAllocHandle(SQL_HANDLE_STMT, db->m_hdbc, &h);
    SQLExecDirect(h, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
    // With blocks the 17 columns take 6 integers, 5 bytes and all 6 texts; another text column
    // needs a larger array.
    SQLINTEGER ints[8];
    unsigned char bytes[6];
    char texts[6][3001];
    SQLLEN ind[20];
    int col = 1, ni = 0, nb = 0, nt = 0;
    auto bindInt = [&] { SQLBindCol(h, col, SQL_C_SLONG, &ints[ni++], 0, &ind[col - 1]); ++col; };
    auto bindByte = [&] { SQLBindCol(h, col, SQL_C_UTINYINT, &bytes[nb++], 0, &ind[col - 1]); ++col; };
    // The extra byte leaves room for the terminating null.
    auto bindText = [&](int len) { SQLBindCol(h, col, SQL_C_CHAR, texts[nt++], len + 1, &ind[col - 1]); ++col; };
    // The calls from here on must follow the SELECT's column order, since each takes the next
    // column number.
    bindInt();
    bindByte();
    bindInt();
    bindInt();
    // The block number and name are columns 5 and 6 of the joined SELECT only, shifting the later
    // ones by two.
    if (blocks) {
      bindByte();
      bindText(255);
    }
    bindText(255);
    bindText(255);
    bindInt();
    bindByte();
    bindByte();
    bindInt();
    bindInt();  // Mandatory as the framework's BOOL
    bindText(255);
    bindText(255);
    bindText(255);
    bindByte();
    while (SQL_SUCCEEDED(SQLFetch(h))) ++rows;
    // Freeing the statement also drops its cursor and bindings, which point into arrays local to
    // this iteration.
    SQLFreeHandle(SQL_HANDLE_STMT, h);
  }
  if (rows / static_cast<long>(state.iterations()) != kTables * kFields) state.SkipWithError("wrong row count");
  state.SetItemsProcessed(rows);
}

void BM_RawOdbcFields(benchmark::State& state) { RawOdbc(state, false); }
void BM_MetaFields(benchmark::State& state) { MetaRecordset(state, 0); }
void BM_RawOdbcFieldsWithBlocks(benchmark::State& state) { RawOdbc(state, true); }
// The 0x10 flag requests the joined blocks, matching the raw SELECT with blocks set to true.
void BM_MetaFieldsWithBlocks(benchmark::State& state) { MetaRecordset(state, 0x10); }

BENCHMARK(BM_RawOdbcFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MetaFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawOdbcFieldsWithBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MetaFieldsWithBlocks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

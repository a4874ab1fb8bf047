// The inner structure of every chamber with inner edges of the 10,000-node town loaded as the
// editor loads it (`Qu_seled::LoadStruct`), against the floor of reading the same rows straight
// from the SQLite files: the node's exits with their branches and far nodes, its type, the site
// diameters, its edges with their valves, its map object and the map objects of its edges, its
// pumps and regulators. Goal: within five times the floor.
// Second pair: every such chamber's inner edges drawn on the map again by the `WrStStr` export (the
// structure loaded, each edge's map object replaced in one transaction per chamber), against the
// floor of writing the same SCR, SCRXY and SCRSQ rows straight into the graphics file in one
// transaction (each object's old rows deleted, the rows the export wrote inserted again). Goal:
// within four times the floor.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchTown.h"
#include "pelkad/Pelkad.h"
#include "pelkad/Recordsets.h"
#include "pelkad/WorkingSet.h"

namespace {

// The town is declared first, so it is built before the constructor body reads its files. When it
// could not be made, nodes stays empty, and that emptiness is what the benchmarks test before they
// skip themselves.
struct StructureTown {
  // These five bases are the ones the benchmarks below ask GetCurDB for, so a benchmark that uses
  // another base needs it added here.
  ulmbench::BenchTown town{"ulm-pelkad-bench", 10000, {CBS_CITY, CBS_NET, CBS_SCR, CBS_MAIN, CBS_META}};
  std::vector<long> nodes;
  StructureTown() {
    if (!town.ok) return;
    sqlite3* db = nullptr;
    sqlite3_open_v2((town.folder + "/network.mdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // A chamber has one row in edge for each inner edge; DISTINCT keeps it once. Three edges of
    // node 7 give a single 7, so no chamber is loaded or drawn twice in a pass.
    sqlite3_prepare_v2(db, "SELECT DISTINCT NUMNODE FROM edge ORDER BY NUMNODE", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) nodes.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
};

// The town is built on the first call and shared by the benchmarks of this run. That call stands
// in the guard ahead of the timed loop, which keeps the building out of the figures.
StructureTown& Town() {
  static StructureTown town;
  return town;
}

void BM_LoadStructOfEveryChamber(benchmark::State& state) {
  if (Town().nodes.empty()) {
    state.SkipWithError("no town");
    return;
  }
  CDatabNet* net = GetCurDB(CBS_NET);
  long edges = 0;
  for (auto _ : state) {
    // Set to zero in each iteration, so the counter shows the edges of one pass whatever the
    // number of iterations.
    edges = 0;
    for (long node : Town().nodes) {
      // The recordsets are made anew for each chamber, so their construction and the isTable
      // lookups count as part of the load. The valve columns, the node number and the table flags
      // are all set before LoadStruct runs.
      Tb_valv valves(net, "VALVE");
      Qu_seled ws(net, "EDGE", GetCurDB(CBS_SCR));
      ws.TakeValveColumns(valves);
      ws.m_nNumNode = node;
      ws.m_bPump = net->isTable("PUMP") >= 0;
      ws.m_bRegul = net->isTable("REGULAT") >= 0;
      ws.m_nTplev = GetCurDB(CBS_CITY)->isTable("TPLEV");
      // The results of LoadStruct are summed as edges; the raw reads report a counter of the same
      // name, so the two passes can be compared for equal work.
      edges += ws.LoadStruct(GetCurDB(CBS_CITY), CString());
    }
  }
  state.counters["chambers"] = double(Town().nodes.size());
  state.counters["edges"] = double(edges);
}

// One statement prepared once, run for each node, its rows stepped through and their columns read.
struct Read {
  // After a failed prepare the handle stays null. SQLite then ignores the reset and answers the
  // bind and the step with SQLITE_MISUSE, so Run returns 0 and the other reads go on.
  sqlite3_stmt* st = nullptr;
  Read(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
      fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
  }
  ~Read() { sqlite3_finalize(st); }
  long Run(long node) {
    // The reset has to come before the bind: SQLite refuses to bind a statement that has been
    // stepped and not reset.
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, node);
    long n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      // The text is dropped at once; the call is there so that SQLite decodes and converts each
      // value, which a bare step would leave undone.
      for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_text(st, c);
      ++n;
    }
    return n;
  }
};

void BM_RawReadsOfTheSameRows(benchmark::State& state) {
  if (Town().nodes.empty()) {
    state.SkipWithError("no town");
    return;
  }
  long edges = 0;
  for (auto _ : state) {
    // Opening, attaching and preparing happen once per iteration inside the timed part, so the
    // floor includes them as well as the row reads.
    sqlite3 *net = nullptr, *city = nullptr, *scr = nullptr;
    sqlite3_open_v2((Town().town.folder + "/network.mdb").c_str(), &net, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2((Town().town.folder + "/city.mdb").c_str(), &city, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2((Town().town.folder + "/graphics.mdb").c_str(), &scr, SQLITE_OPEN_READONLY, nullptr);
    // The map objects of a chamber's edges are chosen by a subquery on edge, which lies in another
    // file, hence the attached network base. The next attachment serves the corresp lookup by node
    // type in the same way.
    sqlite3_exec(scr, ("ATTACH DATABASE '" + Town().town.folder + "/network.mdb' AS net").c_str(), nullptr,
                 nullptr, nullptr);
    sqlite3_exec(net, ("ATTACH DATABASE '" + Town().town.folder + "/city.mdb' AS c").c_str(), nullptr,
                 nullptr, nullptr);
    {
      // The condition ?1 = ?1 holds for every node number and only gives Run a parameter to bind.
      // The same full list is therefore read again for each chamber.
      Read lines(city, "SELECT VIDOBJ, TYPBLINE, NAMTP, SIZEVAL FROM tpline WHERE VIDOBJ = 4 AND ?1 = ?1");
      // The branch is joined to node twice, once for each of its ends, so the far node's name is
      // in the row whichever end this chamber is.
      Read exits(
          net,
          "SELECT node.NAMENODE, node.TYPENODE, n1.NAMENODE, n2.NAMENODE, nodext.NBRANCH, nodext.NODEXT, "
          "nodext.NLINE, branch.NUMNODE, branch.NPARAL, branch.FLAGB FROM nodext JOIN node ON "
          "node.NUMNODE = nodext.NUMNODE JOIN branch ON branch.NBRANCH = nodext.NBRANCH JOIN node n1 ON "
          "n1.NUMNODE = branch.NUMNODE JOIN node n2 ON n2.NUMNODE = branch.ANUMNODE WHERE nodext.NUMNODE "
          "= ? ORDER BY nodext.NBRANCH, nodext.NODEXT");
      Read type(net,
                "SELECT * FROM c.corresp WHERE TYPENODE = (SELECT TYPENODE FROM node WHERE NUMNODE = ?)");
      Read sites(
          net,
          "SELECT site.NBRANCH, site.DIAM, site.TFB FROM site WHERE site.NBRANCH IN (SELECT NBRANCH FROM "
          "nodext WHERE NUMNODE = ?)");
      // The left join keeps edges that have no valve, with nulls in the valve columns. An inner
      // join would drop them and lower the edge count.
      Read edgeRows(
          net,
          "SELECT edge.*, valve.NAMOBJ, valve.FROLLV, valve.CODEQUIP, valve.INPUT, valve.NUMROLLV, "
          "valve.DIAMV, valve.CODTV, valve.RES, valve.PERCOPN FROM edge LEFT JOIN valve ON edge.NEDGE "
          "= valve.NEDGE WHERE edge.NUMNODE = ?");
      Read place(scr, "SELECT * FROM scr WHERE VIDOBJ = 3 AND NUM = ?");
      Read edgeObjects(
          scr,
          "SELECT * FROM scr WHERE VIDOBJ = 4 AND NUM IN (SELECT NEDGE FROM net.edge WHERE NUMNODE "
          "= ?)");
      Read pumps(net, "SELECT * FROM pump WHERE VIDOBJ = 3 AND NUMNODE = ?");
      Read regulators(net, "SELECT * FROM regulat WHERE VIDOBJ = 3 AND NUMNODE = ?");
      edges = 0;
      for (long node : Town().nodes) {
        lines.Run(node);
        exits.Run(node);
        type.Run(node);
        sites.Run(node);
        edges += edgeRows.Run(node);
        place.Run(node);
        edgeObjects.Run(node);
        pumps.Run(node);
        regulators.Run(node);
      }
    }
    // The block above has ended, so the Read destructors have finalized their statements. With one
    // still open sqlite3_close would return SQLITE_BUSY and leave the connection open.
    sqlite3_close(net);
    sqlite3_close(city);
    sqlite3_close(scr);
  }
  state.counters["edges"] = double(edges);
}

// One call per chamber, and a result of 1 is counted as a failure. The count restarts with each
// pass and is only reported; it does not stop the benchmark.
void BM_WrStStrOfEveryChamber(benchmark::State& state) {
  if (Town().nodes.empty()) {
    state.SkipWithError("no town");
    return;
  }
  long failed = 0;
  for (auto _ : state) {
    failed = 0;
    for (long node : Town().nodes)
      failed += WrStStr(GetCurDB(CBS_NET), GetCurDB(CBS_SCR), GetCurDB(CBS_CITY), GetCurDB(CBS_MAIN),
                        GetCurDB(CBS_META), CString(), node, 0) == 1;
  }
  state.counters["chambers"] = double(Town().nodes.size());
  state.counters["failed"] = double(failed);
}

// The rows of the inner edges' map objects as the export left them, each as its columns' values.
struct ObjectRows {
  // The values of a row stand in the order of the matching column list, and Insert binds them by
  // position, so the two must be filled by the same query.
  std::vector<std::vector<std::string>> scr, scrxy, scrsq;
  std::vector<std::string> scrCols, scrxyCols, scrsqCols;
};

// Reads a whole result into memory, with the column names taken from the statement itself. If the
// prepare fails the result is empty and cols is left as it was.
std::vector<std::vector<std::string>> RowsOf(sqlite3* db, const std::string& sql,
                                             std::vector<std::string>* cols) {
  std::vector<std::vector<std::string>> rows;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return rows;
  cols->clear();
  for (int c = 0; c < sqlite3_column_count(st); ++c) cols->push_back(sqlite3_column_name(st, c));
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const unsigned char* t = sqlite3_column_text(st, c);
      // A null is stored as the single character \x01, which keeps it apart from an empty text;
      // Insert::Run turns the same mark back into a null, so both places must agree.
      row.push_back(t ? reinterpret_cast<const char*>(t) : "\x01");
    }
    rows.push_back(row);
  }
  sqlite3_finalize(st);
  return rows;
}

// An insert of a table's rows with every column bound (a null kept as null).
struct Insert {
  // The statement text is built from the column list: NUM and VIDOBJ give "(NUM, VIDOBJ) VALUES
  // (?, ?)". One prepared statement then serves all rows of the table.
  sqlite3_stmt* st = nullptr;
  Insert(sqlite3* db, const std::string& table, const std::vector<std::string>& cols) {
    std::string names, marks;
    for (const auto& c : cols) {
      names += (names.empty() ? "" : ", ") + c;
      marks += marks.empty() ? "?" : ", ?";
    }
    sqlite3_prepare_v2(db, ("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")").c_str(), -1,
                       &st, nullptr);
  }
  ~Insert() { sqlite3_finalize(st); }
  void Run(const std::vector<std::string>& row) {
    sqlite3_reset(st);
    // SQLite numbers parameters from 1, hence c + 1. SQLITE_STATIC means the text is not copied,
    // so the row must stay alive and unchanged until the step is done; the caller's rows outlive
    // the whole loop.
    for (size_t c = 0; c < row.size(); ++c)
      if (row[c] == "\x01")
        sqlite3_bind_null(st, int(c + 1));
      else
        sqlite3_bind_text(st, int(c + 1), row[c].c_str(), int(row[c].size()), SQLITE_STATIC);
    sqlite3_step(st);
  }
};

// The export is run once, untimed, and its rows are copied into memory, so this benchmark also
// works when it is chosen alone. Each iteration deletes those rows and puts the same ones back,
// which leaves the file ready for the next iteration with equal work.
void BM_RawWritesOfTheSameObjects(benchmark::State& state) {
  if (Town().nodes.empty()) {
    state.SkipWithError("no town");
    return;
  }
  // The export's rows, once drawn.
  for (long node : Town().nodes)
    WrStStr(GetCurDB(CBS_NET), GetCurDB(CBS_SCR), GetCurDB(CBS_CITY), GetCurDB(CBS_MAIN), GetCurDB(CBS_META),
            CString(), node, 0);
  ObjectRows o;
  std::vector<long> numbers;
  {
    sqlite3* scr = nullptr;
    sqlite3_open_v2((Town().town.folder + "/graphics.mdb").c_str(), &scr, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(scr, ("ATTACH DATABASE '" + Town().town.folder + "/network.mdb' AS net").c_str(), nullptr,
                 nullptr, nullptr);
    // The filter covers the edges of all chambers at once and is shared by the queries, so the
    // rows of the three tables belong to the same objects.
    const std::string mine = " WHERE VIDOBJ = 4 AND NUM IN (SELECT NEDGE FROM net.edge) ORDER BY NUM";
    o.scr = RowsOf(scr, "SELECT * FROM scr" + mine, &o.scrCols);
    o.scrxy = RowsOf(scr, "SELECT * FROM scrxy" + mine, &o.scrxyCols);
    o.scrsq = RowsOf(scr, "SELECT * FROM scrsq" + mine, &o.scrsqCols);
    std::vector<std::string> one;
    for (auto& r : RowsOf(scr, "SELECT NUM FROM scr" + mine, &one)) numbers.push_back(std::stol(r[0]));
    sqlite3_close(scr);
  }
  for (auto _ : state) {
    sqlite3* scr = nullptr;
    sqlite3_open((Town().town.folder + "/graphics.mdb").c_str(), &scr);
    // Without the explicit transaction every delete and insert would be committed by itself, and
    // the commits would outweigh the writes being measured.
    sqlite3_exec(scr, "BEGIN", nullptr, nullptr, nullptr);
    {
      sqlite3_stmt* del[3] = {nullptr, nullptr, nullptr};
      // The scr row of an object is deleted last and, further down, inserted first, so its scrxy
      // and scrsq rows are not left without it in between.
      const char* tables[3] = {"scrsq", "scrxy", "scr"};
      for (int t = 0; t < 3; ++t)
        sqlite3_prepare_v2(
            scr, (std::string("DELETE FROM ") + tables[t] + " WHERE VIDOBJ = 4 AND NUM = ?").c_str(), -1,
            &del[t], nullptr);
      for (long n : numbers)
        for (sqlite3_stmt* d : del) {
          sqlite3_reset(d);
          sqlite3_bind_int64(d, 1, n);
          sqlite3_step(d);
        }
      for (sqlite3_stmt* d : del) sqlite3_finalize(d);
      // All deletes are done before the first insert, as otherwise old and new rows of an object
      // would meet in the tables. The three statements are finalized at the end of this block,
      // ahead of the commit and the close.
      Insert a(scr, "scr", o.scrCols), b(scr, "scrxy", o.scrxyCols), c(scr, "scrsq", o.scrsqCols);
      for (auto& r : o.scr) a.Run(r);
      for (auto& r : o.scrxy) b.Run(r);
      for (auto& r : o.scrsq) c.Run(r);
    }
    sqlite3_exec(scr, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(scr);
  }
  // These are the row counts of scr, scrxy and scrsq, taken from the copies in memory, so they
  // show the size of one iteration.
  state.counters["objects"] = double(o.scr.size());
  state.counters["points"] = double(o.scrxy.size());
  state.counters["squares"] = double(o.scrsq.size());
}

BENCHMARK(BM_LoadStructOfEveryChamber)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawReadsOfTheSameRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WrStStrOfEveryChamber)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawWritesOfTheSameObjects)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

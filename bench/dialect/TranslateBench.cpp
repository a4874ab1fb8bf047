// Cost of translating Access statements of the system's sizes, against the cost of SQLite
// preparing the translated text.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "AccessSql.h"
#include "SqlFunctions.h"

namespace {

// Times two stages on the same three statements: Translate turns Access SQL into SQLite text, and
// Prepare has SQLite compile that text. Prepare translates once before its loop, so its figure
// leaves translation out and the two can be set side by side. The statements range from a
// single-table select to a deeply nested query, which shows how the cost grows with size.
const char* const kShort = "SELECT [NAMENODE] FROM [node] WHERE [NUMNODE]=?";

// Covers a join inside an UPDATE, with a nested join in parentheses and line breaks within the
// text.
const char* const kJoinedUpdate =
    "UPDATE glcomp\nINNER JOIN (nodext\nINNER JOIN lnode ON nodext.LNODE=lnode.LNODE) ON glcomp.GLCOMP=lnode.GLCOMP "
    "SET CALC=0 WHERE glcomp.GLCOMP=0 AND NBRANCH=7";

// The piezometric path query: nested joins, IIf, Eqv, [a]![b], aliases used by other items, INTO.
const char* const kPath =
    "SELECT DISTINCTROW branch.NBRANCH AS num, pathobj.USEORDER, node.NAMENODE, node_1.NAMENODE AS anamenode, "
    "Glob49.ClassValue AS tfbname, site.DIAM, site.LENGTH, ledge.RES, "
    "IIf(([ledge]![lnode]<[ledge]![alnode]) Eqv ([lnode].[numnode]=[branch].[numnode]), [ledge]![FLOW],-[ledge]![flow]) "
    "AS flow, IIf([lnode]![numnode]=[branch]![numnode],[lnode]![Head],[lnode_1]![Head]) AS Head, "
    "IIf([lnode]![numnode]=[branch]![numnode],[lnode_1]![Head],[lnode]![Head]) AS heada, node.GEOHNODE AS geoh, "
    "node_1.GEOHNODE AS geoha, Abs([flow])*358.7/(([site]![outd]-2*[site]![wpipe])^2) AS v, "
    "Abs([lnode]![HEAD]-[HEADA])/IIf([site]![length]>0,[site]![length],1) AS dh, "
    "[geoh]+[lnode]![head]-[geoha]-[heada] AS DFH, ledge.FLAGB, pathobj.NUMPATH, branch.NPARAL INTO __piezomtmp "
    "FROM (lnode INNER JOIN (node INNER JOIN (pathobj INNER JOIN ((node AS node_1 INNER JOIN (lnode AS lnode_1 "
    "INNER JOIN (branch INNER JOIN ledge ON branch.NBRANCH = ledge.NBRANCH) ON lnode_1.LNODE = ledge.ALNODE) ON "
    "node_1.NUMNODE = branch.ANUMNODE) INNER JOIN Glob49 ON ledge.FLAGB = Glob49.ClassValueID) ON pathobj.NUM = "
    "ledge.NLEDGE) ON node.NUMNODE = branch.NUMNODE) ON lnode.LNODE = ledge.LNODE) LEFT JOIN site ON branch.NBRANCH = "
    "site.NBRANCH WHERE (((ledge.FLAGB)=1 Or (ledge.FLAGB)=2) AND ((pathobj.NUMPATH)=7) AND (([useorder] Mod 4)=0 Or "
    "([useorder] Mod 4)=3) AND ((site.TFB)=[ledge].[flagb] Or (site.TFB) Is Null) AND ((pathobj.VIDOBJ)=0)) ORDER BY "
    "pathobj.USEORDER;";

// The empty braces pass no extra input, and the result object is reused from pass to pass.
// DoNotOptimize keeps the call from being dropped as unused.
void Translate(benchmark::State& state, const char* sql) {
  ulmjet::Translated t;
  std::string error;
  for (auto _ : state) {
    bool ok = ulmjet::Translate(sql, {}, t, error);
    benchmark::DoNotOptimize(ok);
  }
  // Reports throughput by source length, so statements of different sizes can be compared. The
  // short select has 47 characters, so 1,000 passes count as 47,000 bytes.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::char_traits<char>::length(sql)));
}

// SQLite preparing the translation of the same statement, for scale.
void Prepare(benchmark::State& state, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  // SQLite resolves function names while preparing, so the Access functions must be registered on
  // this connection first.
  ulmjet::RegisterAccessFunctions(db);
  // Preparing also resolves tables and columns, so each one the three statements use must exist
  // here. Rows are not needed, as nothing is executed. A new statement needs its tables added.
  sqlite3_exec(db,
               "CREATE TABLE node (NUMNODE, NAMENODE, GEOHNODE); CREATE TABLE lnode (LNODE, NUMNODE, HEAD, GLCOMP);"
               "CREATE TABLE pathobj (NUM, USEORDER, NUMPATH, VIDOBJ); CREATE TABLE branch (NBRANCH, NUMNODE, "
               "ANUMNODE, NPARAL); CREATE TABLE ledge (NLEDGE, NBRANCH, LNODE, ALNODE, RES, FLOW, FLAGB);"
               "CREATE TABLE Glob49 (ClassValueID, ClassValue); CREATE TABLE site (NBRANCH, DIAM, LENGTH, OUTD, WPIPE, "
               "TFB); CREATE TABLE glcomp (GLCOMP, CALC); CREATE TABLE nodext (NBRANCH, LNODE)",
               nullptr, nullptr, nullptr);
  ulmjet::Translated t;
  std::string error;
  ulmjet::Translate(sql, {}, t, error);
  for (auto _ : state) {
    // One Access statement may become several SQLite ones, and a pass prepares them all.
    for (const std::string& s : t.statements) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, s.c_str(), -1, &st, nullptr);
      // The statement is finalized without being stepped, so the schema stays the same for every
      // pass.
      sqlite3_finalize(st);
    }
  }
  sqlite3_close(db);
}

BENCHMARK_CAPTURE(Translate, ShortSelect, kShort);
BENCHMARK_CAPTURE(Translate, JoinedUpdate, kJoinedUpdate);
BENCHMARK_CAPTURE(Translate, PathQuery, kPath);
// These repeat the case names used for Translate, so the results pair up by name.
BENCHMARK_CAPTURE(Prepare, ShortSelect, kShort);
BENCHMARK_CAPTURE(Prepare, JoinedUpdate, kJoinedUpdate);
BENCHMARK_CAPTURE(Prepare, PathQuery, kPath);

}  // namespace

BENCHMARK_MAIN();

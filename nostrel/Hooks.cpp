// Edit hooks of the calculation graph: after the passport library or the map program has written
// an object, the graph follows without a full forming. A hook that writes several statements
// writes them in one transaction: a failure leaves the graph as it was and is reported.
#include <cstdio>

#include "Calc.h"
#include "nostrel/NetRecordsets.h"
#include "semvolt/CurBases.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

namespace {
// Runs a statement; a failure (already shown by the database layer) is written to ExSQL.err in
// the working folder with the statement.
bool ExecuteTrace(CDatabNet* db, const CString& sql) {
  TRACELONG("ExecuteTrace: '" + sql + "'");
  if (ExecForm(db, sql)) return true;
  CString text = db->m_blok.m_strError + " [" + sql + "]";
  // Opening with "w" empties the file, so ExSQL.err holds the latest failed statement alone. If
  // the file cannot be opened the text is dropped, but the caller still gets false.
  if (FILE* f = fopen("ExSQL.err", "w")) {
    fwrite(text.GetString(), 1, size_t(text.GetLength()), f);
    fclose(f);
  }
  return false;
}

// `found` is false when the query fails, gives no row or has an empty first field, and the result
// is then 0. Callers have to test `found`, not the number, because 0 is also a real value:
// component 0 has a row of its own in glcomp.
long FirstLong(CDatabNet* db, const CString& sql, bool& found) {
  QueryRows rows;
  found = ReadRows(db, sql, rows) && !rows.empty() && !rows[0][0].IsEmpty();
  return found ? AsLong(rows[0][0]) : 0;
}
}  // namespace

extern "C" {

// A negative argument switches its statement off, so CorGlcomp2(s, r, -1, 7, -1) does no more than
// set CALC=1 for component 7. The result is 0 on success, and 1, 2 or 3 names the statement that
// failed (1 also stands for no database or a failed commit). Returning before Commit drops the
// statements already run.
int CorGlcomp2(int system, int regime, int calcAll, int glcompRecalc, int glcompDelete) {
  CDatabNet* db = CurCalcWriteDb();
  if (!db) return 1;
  CString gl = "glcomp" + GetCC(system, regime);
  CalcTransaction t(db);
  // Unlike the next statement, which writes 1, this one stores the argument itself, so a caller
  // can also clear the mark of component 0 by passing 0.
  if (calcAll > -1 && !ExecuteTrace(db, "UPDATE " + gl + " SET CALC=" + Num(calcAll) + " WHERE GLCOMP=0")) return 1;
  if (glcompRecalc > -1 && !ExecuteTrace(db, "UPDATE " + gl + " SET CALC=1 WHERE GLCOMP=" + Num(glcompRecalc)))
    return 2;
  if (glcompDelete > -1 && !ExecuteTrace(db, "DELETE FROM " + gl + " WHERE GLCOMP=" + Num(glcompDelete))) return 3;
  return t.Commit() ? 0 : 1;
}

// Makes `nbranch` the input of a node by giving its side the lowest calculation node. Example:
// branch 10 holds 5, branch 20 holds 6 and 20 becomes the input; then lo=5, hi=6, side 20 gets 5,
// side 10 gets 6, and the edges of both branches are moved to match. The result is 1 when done or
// already so, 0 when the node or an edge is not found, -1 on a failed statement.
int EdInputBranch2(long numnode, long nbranch, int system, int regime) {
  CDatabNet* db = CurCalcWriteDb();
  CString col = IsRegimeCurrent(system, regime) ? "LNODEC" : "LNODE";
  QueryRows rows;
  if (!ReadRows(db, "SELECT NBRANCH, " + col + " FROM nodext WHERE NUMNODE=" + Num(numnode), rows)) return -1;
  if (rows.empty()) return 0;
  long lo = 0, hi = 0, inOld = -1, other = -1;
  bool first = true;
  for (auto& r : rows) {
    // A side without a calculation node takes no part in the range; reading it as 0 would make 0
    // the lowest number.
    if (r[1].IsEmpty()) continue;
    long v = AsLong(r[1]);
    lo = first ? v : std::min(lo, v);
    hi = first ? v : std::max(hi, v);
    first = false;
    if (AsLong(r[0]) == nbranch) inOld = v;
  }
  if (inOld == lo) return 1;
  // The former input branch is the side that held the lower number before the edit.
  for (auto& r : rows)
    if (AsLong(r[0]) != nbranch && !r[1].IsEmpty() && AsLong(r[1]) == lo) other = AsLong(r[0]);
  // When no other side holds the lowest number, the last other branch in row order stands in for
  // the former input.
  if (other < 0)
    for (auto& r : rows)
      if (AsLong(r[0]) != nbranch) other = AsLong(r[0]);
  CString ledge = "ledge" + GetCC(system, regime);
  CalcTransaction t(db);
  if (!ExecuteTrace(db, "UPDATE nodext SET " + col + "=" + Num(lo) + " WHERE NUMNODE=" + Num(numnode) +
                            " AND NBRANCH=" + Num(nbranch)) ||
      !ExecuteTrace(db, "UPDATE nodext SET " + col + "=" + Num(hi) + " WHERE NUMNODE=" + Num(numnode) +
                            " AND NBRANCH<>" + Num(nbranch)))
    return -1;
  // The side rows and the edges must name the same calculation nodes, so the new input's edge
  // moves from hi to lo and the former input's edge from lo to hi.
  for (auto [branch, from, to] : {std::tuple<long, long, long>{nbranch, hi, lo}, {other, lo, hi}}) {
    QueryRows e;
    if (!ReadRows(db, "SELECT NLEDGE, LNODE, ALNODE FROM " + ledge + " WHERE FLAGB<3 AND NBRANCH=" + Num(branch),
                  e))
      return -1;
    // Leaving here without Commit also takes back the nodext updates above, so sides and edges do
    // not drift apart.
    if (e.empty()) return 0;
    // An edge may run in either direction, so the end to change is the one that holds the old
    // node. If neither end does, the graph does not match the sides and nothing is stored.
    CString column = AsLong(e[0][1]) == from ? "LNODE" : AsLong(e[0][2]) == from ? "ALNODE" : "";
    if (column.IsEmpty()) return 0;
    if (!ExecuteTrace(db, "UPDATE " + ledge + " SET " + column + "=" + Num(to) + " WHERE NLEDGE=" + e[0][0]))
      return -1;
  }
  return t.Commit() ? 1 : -1;
}

// No part of the graph is patched in place: the node is formed anew and the caller gets
// VospraNode's own result code.
int EdNode2(long numnode, int system, int regime) {
  return VospraNode(numnode, system, regime);
}

int EdComconsGlcomp2(long numnode, int system, int regime) {
  return VospraNode(numnode, system, regime);
}

int CorPstation2(long numnode, int system, int regime) {
  return VospraNode(numnode, system, regime);
}

// Without `full`, the new condition of the source is written into the rows it already has and its
// component is marked for calculation. The result is 1 when done, 0 when the source or its
// calculation rows are not found, -1 on a failed statement. The source row is read from database
// 4, while the graph is changed through the calculation database.
int EdSourceGlcomp2(long numnode, bool full, int system, int regime) {
  if (full) return VospraNode(numnode, system, regime);
  CDatabNet* db = CurCalcWriteDb();
  bool heat = IsSystemHeat(system);
  QueryRows rows;
  if (!ReadRows(
          GetCurDB(4),
          "SELECT " + SourceConditionColumns(system, regime) + " FROM source WHERE NUMNODE=" + Num(numnode),
          rows))
    return -1;
  if (rows.empty()) return 0;
  bool working = SourceWorking(rows[0], 0);
  SourceCondition c;
  if (working) c = SourceConditionFrom(system, rows[0], 0);
  CString cc = GetCC(system, regime);
  // A flow node's head is a result, as the forming has it: none until it is calculated.
  const CString head = c.fl == 1 ? CString("Null") : Real(c.head);
  CalcTransaction t(db);
  bool found;
  if (!heat) {
    // In networks other than heat the condition lies on one calculation node. A source that is not
    // working writes the default values of SourceCondition there.
    long ln = FirstLong(db, "SELECT LNODE FROM lnode" + cc + " WHERE NUMNODE=" + Num(numnode), found);
    if (!found) return 0;
    if (!ExecuteTrace(db, "UPDATE lnode" + cc + " SET FL=" + Num(c.fl) + ", HEAD=" + head +
                              ", LOAD=" + Real(c.load) + " WHERE LNODE=" + Num(ln)))
      return -1;
  } else {
    if (!working) return 1;
    // In a heat network two edges carry the source's number in NBRANCH. The far end of the one
    // with FLAGB 14 is the node that takes the condition; its RES holds -h0 and that of the FLAGB
    // 15 edge holds -s, so h0=60 is stored as -60.
    long b = FirstLong(db, "SELECT ALNODE FROM ledge" + cc + " WHERE NBRANCH=" + Num(numnode) + " AND FLAGB=14",
                       found);
    if (!found) return 0;
    if (!ExecuteTrace(db, "UPDATE ledge" + cc + " SET RES=" + Real(-c.h0) + " WHERE NBRANCH=" + Num(numnode) +
                              " AND FLAGB=14") ||
        !ExecuteTrace(db, "UPDATE ledge" + cc + " SET RES=" + Real(-c.s) + " WHERE NBRANCH=" + Num(numnode) +
                              " AND FLAGB=15") ||
        !ExecuteTrace(db, "UPDATE lnode" + cc + " SET FL=" + Num(c.fl) + ", HEAD=" + head +
                              ", LOAD=" + Real(c.load) + " WHERE LNODE=" + Num(b)))
      return -1;
  }
  // The mark goes into the same transaction as the condition, so a changed source cannot be stored
  // without its component being due for calculation.
  long g = FirstLong(db, "SELECT GLCOMP FROM lnode" + cc + " WHERE NUMNODE=" + Num(numnode), found);
  if (found && !ExecuteTrace(db, "UPDATE glcomp" + cc + " SET CALC=1 WHERE GLCOMP=" + Num(g))) return -1;
  return t.Commit() ? 1 : -1;
}

// Looks up the component of one calculation node and marks it. A result of 0 means either that no
// component was found or that the mark was stored; other values are CorGlcomp2's error codes.
int EdSiteGlcomp2(long lnode, int system, int regime) {
  bool found;
  long g = FirstLong(CurCalcWriteDb(), "SELECT GLCOMP FROM lnode" + GetCC(system, regime) + " WHERE [LNODE]=" + Num(lnode),
                     found);
  if (!found) return 0;
  return CorGlcomp2(system, regime, -1, int(g), -1);
}

int DelNbrLedge2(int system, int regime, long nbranch) {
  // The suffix is argument 1 and is reused in each table and column name; the branch is argument
  // 2. CALC of component 0 is cleared only if an end of this branch is joined to a calculation
  // node of component 0.
  CString sql = FormatNumbered(
      "UPDATE glcomp%1!s!\nINNER JOIN (nodext\nINNER JOIN lnode%1!s! ON nodext.LNODE%1!s!=lnode%1!s!.LNODE) ON "
      "glcomp%1!s!.GLCOMP=lnode%1!s!.GLCOMP SET CALC=0 WHERE glcomp%1!s!.GLCOMP=0 AND NBRANCH=%2!ld!",
      GetCC(system, regime).GetString(), nbranch);
  return ExecuteTrace(CurCalcWriteDb(), sql) ? 0 : 1;
}

int EdGeoD2(long numnode, int system, int regime) {
  std::vector<long> lnodes, glcomps;
  ListNodeLnodes(numnode, lnodes, glcomps, system, regime);
  // The list has one entry per calculation node, so a component may be marked more than once, with
  // the same outcome. An entry of -1 (no component) makes CorGlcomp2 run no statement.
  for (long g : glcomps) CorGlcomp2(system, regime, -1, int(g), -1);
  return 1;
}

int CorRegul2(long numnode, int system, int regime, float value1, float value2, int kindA, int kindB, long branchA,
              long branchB, int sideA, int sideB, int otherA, int otherB, double extra1, double extra2) {
  // The -1 in place of a branch tells CorRegul3 that the regulator is named by its node and not by
  // an inner edge.
  return CorRegul3(numnode, -1, system, regime, value1, value2, kindA, kindB, branchA, branchB, sideA, sideB, otherA,
                   otherB, extra1, extra2);
}

// Gives the TYPPST of the station, or -1 when there is no database, no row, an empty field or a
// failed read.
int GetPstFlagB(long numnode) {
  QueryRows rows;
  CDatabNet* db = GetCurDB(4);
  if (!db || !ReadRows(db, "SELECT TYPPST FROM pstation WHERE NUMNODE=" + Num(numnode), rows) || rows.empty())
    return -1;
  return rows[0][0].IsEmpty() ? -1 : int(AsLong(rows[0][0]));
}

}  // extern "C"

// Chooses between patching one edge and forming the node anew. A changed kind, side or other end,
// a changed branch for kinds 4 and 5, or a setting of 0 or -1 calls for the full forming. With
// kind 3 before and after, the same sides, value1=12 and value2=10, only FLOW becomes 12. The
// patch returns 1 when stored and 0 when it fails or finds no edge.
int CorRegul3(long numnode, long nbranch, int system, int regime, float value1, float value2, int kindA, int kindB,
              long branchA, long branchB, int sideA, int sideB, int otherA, int otherB, double, double) {
  if (kindA != kindB || ((kindA == 4 || kindA == 5) && branchA != branchB) || sideA != sideB || otherA != otherB ||
      value1 == 0 || value1 == -1 || value2 == 0 || value2 == -1)
    return VospraNode(numnode, system, regime);
  // Only the setting changed: a flow regulator's edge takes it; the others keep their graph.
  CDatabNet* db = CurCalcWriteDb();
  CString cc = GetCC(system, regime);
  QueryRows e;
  // The regulator's edge lies in its own node: a regulator edge names its regulator's edge or its
  // node, and edges and nodes are numbered apart.
  auto regulatorEdge = [&](long named) {
    return ReadRows(db,
                    "SELECT e.NLEDGE, e.LNODE FROM ledge" + cc + " AS e INNER JOIN lnode" + cc +
                        " AS l ON e.LNODE=l.LNODE WHERE e.NBRANCH=" + Num(named) +
                        " AND e.FLAGB=13 AND l.NUMNODE=" + Num(numnode),
                    e);
  };
  if (!regulatorEdge(nbranch < 0 ? numnode : nbranch)) return 0;
  // A pump station's regulator is named by its own edge number, but its edge names the station.
  bool station = false;
  if (e.empty() && nbranch >= 0 && IsTable(GetCurDB(4), "pstation", "TABLE")) {
    // Only `station` matters here; the number returned is ignored because it equals `numnode`.
    FirstLong(GetCurDB(4), "SELECT NUMNODE FROM pstation WHERE NUMNODE=" + Num(numnode), station);
    if (station && !regulatorEdge(numnode)) return 0;
  }
  if (e.empty()) return 0;
  CalcTransaction t(db);
  // For kinds other than 3 no edge row changes, yet the component is still marked below.
  if (kindA == 3 && !ExecuteTrace(db, "UPDATE ledge" + cc + " SET DEGR=99999, FLOW=" + Real(value1) +
                                          " WHERE NLEDGE=" + e[0][0]))
    return 0;
  bool found;
  // The component is reached through the edge's own end, since a node may have calculation nodes
  // in several components.
  long g = FirstLong(db, "SELECT GLCOMP FROM lnode" + cc + " WHERE LNODE=" + e[0][1], found);
  if (!found) return 0;
  if (!ExecuteTrace(db, "UPDATE glcomp" + cc + " SET CALC=1 WHERE GLCOMP=" + Num(g))) return 0;
  return t.Commit() ? 1 : 0;
}

// Both lists run in parallel, one entry per calculation node, with -1 where the component is
// empty. The result is their length, or -1 when the read fails; the lists are cleared first, so
// they are then empty.
int ListNodeLnodes(long numnode, std::vector<long>& lnodes, std::vector<long>& glcomps, int system, int regime) {
  // As many calculation nodes as the node has: the list grows, nothing is left unmarked.
  QueryRows rows;
  lnodes.clear();
  glcomps.clear();
  if (!ReadRows(CurCalcWriteDb(),
                "SELECT LNODE, GLCOMP FROM lnode" + GetCC(system, regime) + " WHERE [NUMNODE]=" + Num(numnode) +
                    " ORDER BY [LNODE]",
                rows))
    return -1;
  for (auto& r : rows) {
    lnodes.push_back(AsLong(r[0]));
    glcomps.push_back(r[1].IsEmpty() ? -1 : AsLong(r[1]));
  }
  return int(lnodes.size());
}

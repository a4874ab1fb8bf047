// The system's own Access statements with the tables they need: each case sets up tables, runs
// one statement and names the rows to compare. Run on SQLite by DialectCasesTest and on a
// PostgreSQL server against a database file by the server's tests.
#pragma once

#include <string>
#include <vector>

namespace ulmjet::testing {

using CorpusRow = std::vector<std::string>;
using CorpusRows = std::vector<CorpusRow>;

// One scenario, filled by position in kCases, so the order of the fields here is part of every
// entry. On SQLite a case gets a fresh database, runs the setup in order, then the statement with
// its parameters, and after that the check if there is one; the rows of the last query run are
// compared. For example, DeleteStarAndBracketedCondition stores spaces 2 and 3, deletes the row
// where NUMSPACE is 2 and PERSON is 1, and its check finds the 3. A field moved or added in the
// middle would shift the meaning of the values after it.
struct DialectCase {
  // Becomes the last part of the test's name on SQLite, where the test library takes only letters,
  // digits and underscores and wants each name once in the suite. A space, a hyphen or a repeated
  // name would stop the suite from being registered, so new entries have to follow the same
  // pattern.
  const char* name;
  // Run one by one, without parameters, so a table has to be created before it is filled. Because
  // these go through the translator, the values stored are under test too:
  // YesNoStoresMinusOneAndCounterNumbers inserts TRUE, FALSE and True, the counter numbers the
  // rows 1, 2 and 3, and the query for TRUE has to give rows 1 and 3 with -1. The dates are
  // literals of the same kind: #3/15/2020# puts the month first and has to be stored as 2020-03-15
  // 00:00:00.
  std::vector<std::string> setup;  // Access statements
  // Operator rules show only in the result, so some statements are chosen to come out differently
  // under other precedence. With N = 7, -2^2 is -4 because the power goes first, 2^3^2 is 64
  // because powers group from the left, and N Mod 4 * 2 is 7 because the product is taken first,
  // giving 7 Mod 8. 7.5 Mod 2 is 0, since the operand is rounded to 8 before the division.
  // Likewise 1+2 & 3 gives 33: the sum comes before the joining.
  std::string statement;           // the statement under test
  // Values for the question marks of the statement, in their order; the setup and the check get
  // none. They are written as text even where the column is a number, and still have to compare as
  // numbers. In UpdateSingleTableQualifiedSet the value 1 picks GLCOMP 1, whose CALC goes from 5
  // to 6 while GLCOMP 0 keeps 5. In HavingWithoutGroupByFiltersRows the same value stands behind
  // >= and lets GLCOMP 1 and 2 through, leaving out 0.
  std::vector<std::string> params;
  // Needed where the statement writes, since an INSERT, UPDATE, DELETE or SELECT INTO has no
  // result rows to compare. When it is set, the statement's own rows are dropped. It also serves
  // where the rows are not fixed: TopWithoutOrderGivesExactlyN may return any two pipes, so its
  // check counts them and expects 2. Being an Access query, it goes through the translator as
  // well. An empty check with empty expected rows, as in AConstantConditionTakesNoRows, means that
  // the statement has to return nothing.
  std::string check;  // Access query whose rows are compared; empty: the statement's own rows
  // Values as text: Null is NULL, a DOUBLE keeps a decimal part as in 5.0, and a whole number has
  // none. In InsertTotalsReusingAliases node 1 has GREAL 2 and 3, so QWATERP is 5.0. Its first row
  // has CODSYSTH 1 and adds 0 to the other sums; the second adds 10 * 0.25 * 2 = 5.0 to QHW and 10
  // * 0.75 * 2 = 15.0 to QHWI. QHWCC repeats the alias QHW, hence 5.0, and HAVING removes the
  // group whose node is Null.
  CorpusRows expected;
};

// The names differ in case between the two tables, p1 against P1 and P2 against p2, so the join
// finds pairs only if text compares without case; the result keeps the spelling of STATEQP. Two
// rows are there to be filtered out: p3 has WHATEQ 9 instead of 10, and p4 belongs to node 6
// instead of 5. What remains for DistinctRowJoinWithInList is p1 in group 1 and P2 in group 2.
// Changing the case or these two values would leave the test passing with less proved.
inline const std::vector<std::string> kPumps = {
    "CREATE TABLE STATEQP (NAMOBJ TEXT(20), NUMNODE LONG, WHATEQ BYTE, STATEC BYTE, IDMEAS LONG)",
    "CREATE TABLE PUMP (NAMOBJ TEXT(20), NUMNODE LONG, NGROUP SHORT, VALCONTR DOUBLE)",
    "INSERT INTO STATEQP VALUES ('p1', 5, 10, 1, 0)",
    "INSERT INTO STATEQP VALUES ('P2', 5, 10, 0, 0)",
    "INSERT INTO STATEQP VALUES ('p3', 5, 9, 1, 0)",
    "INSERT INTO STATEQP VALUES ('p4', 6, 10, 1, 0)",
    "INSERT INTO PUMP VALUES ('P1', 5, 1, 0.5)",
    "INSERT INTO PUMP VALUES ('p2', 5, 2, 0.5)",
    "INSERT INTO PUMP VALUES ('p3', 5, 1, 0.5)",
    "INSERT INTO PUMP VALUES ('p4', 6, 1, 0.5)",
};

// A two-node path: node A (level 10, head 50) to node B (level 8, head 40) over one pipe.
inline const std::vector<std::string> kPath = {
    "CREATE TABLE lnode (LNODE LONG, NUMNODE LONG, HEAD DOUBLE)",
    "CREATE TABLE node (NUMNODE LONG, NAMENODE TEXT(50), GEOHNODE DOUBLE)",
    "CREATE TABLE pathobj (NUM LONG, USEORDER LONG, NUMPATH LONG, VIDOBJ BYTE)",
    "CREATE TABLE branch (NBRANCH LONG, NUMNODE LONG, ANUMNODE LONG, NPARAL BYTE)",
    "CREATE TABLE ledge (NLEDGE LONG, NBRANCH LONG, LNODE LONG, ALNODE LONG, RES DOUBLE, FLOW DOUBLE, FLAGB "
    "BYTE)",
    "CREATE TABLE Glob49 (ClassValueID BYTE, ClassValue TEXT(50))",
    "CREATE TABLE site (NBRANCH LONG, DIAM DOUBLE, LENGTH DOUBLE, OUTD DOUBLE, WPIPE DOUBLE, TFB BYTE)",
    "INSERT INTO node VALUES (1, 'A', 10)",
    "INSERT INTO node VALUES (2, 'B', 8)",
    "INSERT INTO lnode VALUES (11, 1, 50)",
    "INSERT INTO lnode VALUES (12, 2, 40)",
    "INSERT INTO branch VALUES (100, 1, 2, 1)",
    "INSERT INTO ledge VALUES (1000, 100, 11, 12, 0.5, 3, 1)",
    "INSERT INTO Glob49 VALUES (1, 'pipe')",
    "INSERT INTO site VALUES (100, 0.2, 100, 0.3, 0.05, 1)",
    "INSERT INTO pathobj VALUES (1000, 4, 7, 0)",
    "INSERT INTO pathobj VALUES (1000, 5, 7, 0)",
};

// Runs on kPath. Of the two path rows, USEORDER 4 stays because 4 Mod 4 is 0, and 5 goes because
// it gives 1. Eqv is true when both sides agree: 11 < 12 and node 1 = 1 are both true, so flow
// stays 3 and is not negated. Head is 50 and heada 40. Then v = 3 * 358.7 / (0.3 - 2 * 0.05)^2 =
// 26902.5, dh = 10 / 100 = 0.1 and DFH = 10 + 50 - 8 - 40 = 12. The later columns use aliases of
// earlier ones, such as geoh and HEADA, which the translation has to resolve.
inline const char* const kPiezometric =
    "SELECT DISTINCTROW \t\tbranch.NBRANCH AS num, \t\tpathobj.USEORDER, \t\tnode.NAMENODE, "
    "\t\tnode_1.NAMENODE AS "
    "anamenode, \t\tGlob49.ClassValue AS tfbname, \t\tsite.DIAM, site.LENGTH, \t\tledge.RES, "
    "\t\tIIf(([ledge]![lnode]<[ledge]![alnode]) Eqv ([lnode].[numnode]=[branch].[numnode]), "
    "[ledge]![FLOW],-[ledge]![flow]) AS flow, \t\tIIf([lnode]![numnode]=[branch]![numnode],[lnode]![Head],"
    "[lnode_1]![Head]) AS Head, "
    "\t\tIIf([lnode]![numnode]=[branch]![numnode],[lnode_1]![Head],[lnode]![Head]) AS "
    "heada, \t\tnode.GEOHNODE AS geoh, node_1.GEOHNODE AS geoha, "
    "\t\tAbs([flow])*358.7/(([site]![outd]-2*[site]![wpipe])^2) AS v, "
    "\t\tAbs([lnode]![HEAD]-[HEADA])/IIf([site]![length]>0,[site]![length],1) AS dh, "
    "\t\t[geoh]+[lnode]![head]-[geoha]-[heada] AS DFH, \t\tledge.FLAGB, \t\tpathobj.NUMPATH, "
    "\t\tbranch.NPARAL "
    "\t\tINTO __piezomtmp \t\tFROM (lnode INNER JOIN (node INNER JOIN (pathobj INNER JOIN ((node AS node_1 "
    "INNER JOIN (lnode AS lnode_1 INNER JOIN (branch INNER JOIN ledge ON branch.NBRANCH = ledge.NBRANCH) ON "
    "lnode_1.LNODE = ledge.ALNODE) ON node_1.NUMNODE = branch.ANUMNODE) INNER JOIN Glob49 ON ledge.FLAGB = "
    "Glob49.ClassValueID) ON pathobj.NUM = ledge.NLEDGE) ON node.NUMNODE = branch.NUMNODE) ON lnode.LNODE = "
    "ledge.LNODE) LEFT JOIN site ON branch.NBRANCH = site.NBRANCH \t\tWHERE (((ledge.FLAGB)=1 Or "
    "(ledge.FLAGB)=2) AND ((pathobj.NUMPATH)=7) AND (([useorder] Mod 4)=0 Or ([useorder] Mod 4)=3) AND "
    "((site.TFB)=[ledge].[flagb] Or (site.TFB) Is Null) AND ((pathobj.VIDOBJ)=0)) \t\tORDER BY "
    "pathobj.USEORDER;";

// Shared by the update, grouping and copying cases, so a changed row touches several expectations.
// Ledges 2 and 3 hang on nodes with GLCOMP above 0 and lose their FLOW in UpdateSecondTableOfJoin.
// The Null LNODE rows serve UpdateJoinWithModAndIsNull: row 3, 1 pairs with 3, 3 because both
// NODEXT are odd, and takes 77, while row 3, 2 is even and stays Null. Row 2, 3 matches an odd
// partner as well but keeps 12, since its LNODE was not Null. GLCOMP 2 has no row in glcomp.
inline const std::vector<std::string> kCalc = {
    "CREATE TABLE glcomp (GLCOMP LONG, CALC BYTE)",
    "CREATE TABLE nodext (NUMNODE LONG, NODEXT LONG, NBRANCH LONG, LNODE LONG)",
    "CREATE TABLE lnode (LNODE LONG, GLCOMP LONG)",
    "CREATE TABLE ledge (NLEDGE LONG, LNODE LONG, FLOW DOUBLE)",
    "INSERT INTO glcomp VALUES (0, 5)",
    "INSERT INTO glcomp VALUES (1, 5)",
    "INSERT INTO lnode VALUES (11, 0)",
    "INSERT INTO lnode VALUES (12, 1)",
    "INSERT INTO lnode VALUES (13, 2)",
    "INSERT INTO nodext VALUES (1, 1, 7, 11)",
    "INSERT INTO nodext VALUES (2, 2, 8, 12)",
    "INSERT INTO nodext VALUES (2, 3, 7, 12)",
    "INSERT INTO nodext VALUES (3, 1, 9, Null)",
    "INSERT INTO nodext VALUES (3, 2, 9, Null)",
    "INSERT INTO ledge VALUES (1, 11, 1.5)",
    "INSERT INTO ledge VALUES (2, 12, 2.5)",
    "INSERT INTO ledge VALUES (3, 13, 3.5)",
};

// Pipes whose lengths tie.
inline const std::vector<std::string> kTies = {
    "CREATE TABLE pipe (NAME TEXT(10), LEN DOUBLE, ZONE LONG)",
    "INSERT INTO pipe VALUES ('a', 5, 1)",
    "INSERT INTO pipe VALUES ('b', 5, 1)",
    "INSERT INTO pipe VALUES ('c', 9, 2)",
    "INSERT INTO pipe VALUES ('d', 1, 2)",
    "INSERT INTO pipe VALUES ('e', 1, 2)",
    "INSERT INTO pipe VALUES ('f', 3, 2)",
};

// Extends a shared setup for one case. The base is taken by value, so kCalc itself is not changed
// and the other cases built on it do not see the added tables. UpdateJoinWithModAndIsNull uses it
// to add nodxtco2 and its two rows.
inline std::vector<std::string> With(std::vector<std::string> base, std::initializer_list<std::string> more) {
  // Appended at the end and in the given order, so the added statements may use tables of the
  // base, and a CREATE among them comes before its INSERT.
  base.insert(base.end(), more);
  return base;
}

// Copies the shared lists while it is initialised, so they have to be defined above it. The TOP
// cases work on the kTies lengths 9, 5, 5, 3, 1, 1. TOP 2 by LEN descending takes 9 and 5, and the
// second 5 joins as a tie, giving three rows. TOP 60 PERCENT of six is 3.6, rounded up to four
// rows ending at 5, and the other 5 makes five. With DISTINCT the ranking sees four distinct rows;
// the second is in zone 2, so all of that zone comes along. Ordering by 2, 1 breaks the tie by
// name and leaves d alone.
inline const DialectCase kCases[] = {
    {"DistinctRowJoinWithInList",
     kPumps,
     "SELECT DISTINCTROW STATEQP.NAMOBJ, PUMP.NGROUP, STATEQP.STATEC AS STATEC FROM STATEQP INNER JOIN PUMP "
     "ON "
     "(STATEQP.NAMOBJ = PUMP.NAMOBJ) AND (STATEQP.NUMNODE = PUMP.NUMNODE) WHERE (((STATEQP.NUMNODE)=5) AND "
     "((STATEQP.WHATEQ)=10) AND ((PUMP.NGROUP) In (1,2))) ORDER BY PUMP.NGROUP;",
     {},
     "",
     {{"p1", "1", "1"}, {"P2", "2", "0"}}},
    {"DistinctRowShowingOneTableOfAJoin",
     {"CREATE TABLE node (NUMNODE LONG, NAMENODE TEXT(20))", "CREATE TABLE pump (NUMNODE LONG, NGROUP SHORT)",
      "INSERT INTO node VALUES (1, 'A')", "INSERT INTO node VALUES (2, 'B')",
      "INSERT INTO node VALUES (3, 'B')", "INSERT INTO pump VALUES (1, 1)", "INSERT INTO pump VALUES (1, 2)",
      "INSERT INTO pump VALUES (2, 1)", "INSERT INTO pump VALUES (3, 1)"},
     "SELECT DISTINCTROW node.NAMENODE FROM node INNER JOIN pump ON node.NUMNODE = pump.NUMNODE ORDER BY "
     "node.NAMENODE",
     {},
     "",
     {{"A"}, {"B"}, {"B"}}},
    // Access takes a lone table in brackets wherever a table stands, a join's side or the whole FROM.
    {"LoneTablesInBrackets",
     {"CREATE TABLE node (NUMNODE LONG, NAMENODE TEXT(20))", "CREATE TABLE pump (NUMNODE LONG, NGROUP SHORT)",
      "INSERT INTO node VALUES (1, 'A')", "INSERT INTO node VALUES (2, 'B')", "INSERT INTO pump VALUES (2, 7)"},
     "SELECT node.NAMENODE, pump.NGROUP, (SELECT count(*) FROM ((node))) AS n FROM ((node) INNER JOIN (pump) ON "
     "node.NUMNODE = pump.NUMNODE) INNER JOIN (node AS n2) ON n2.NUMNODE = node.NUMNODE",
     {},
     "",
     {{"B", "7", "2"}}},
    // Columns of one name from two tables come back under the qualified names as written, whatever
    // the case of the table's own name.
    {"SharedColumnNamesQualifiedAsWritten",
     {"CREATE TABLE node (NUMNODE LONG, NAMENODE TEXT(20))", "INSERT INTO node VALUES (1, 'A')"},
     "SELECT [NODE].[NAMENODE], [NODE_1].[NAMENODE] FROM NODE INNER JOIN node AS NODE_1 ON NODE.NUMNODE = "
     "NODE_1.NUMNODE",
     {},
     "",
     {{"A", "A"}}},
    // A column kept in two spellings by two joined tables: each qualified name is its own table's.
    {"AColumnOfTwoSpellingsInJoinedTables",
     {"CREATE TABLE PUMP (NAMOBJ TEXT(20), vidobj BYTE)",
      "CREATE TABLE stateqp (NAMOBJ TEXT(20), VIDOBJ BYTE, STATEC BYTE)", "INSERT INTO PUMP VALUES ('p1', 3)",
      "INSERT INTO PUMP VALUES ('p2', 4)", "INSERT INTO stateqp VALUES ('p1', 3, 1)",
      "INSERT INTO stateqp VALUES ('p2', 3, 0)"},
     "SELECT pump.NAMOBJ, stateqp.STATEC FROM PUMP INNER JOIN stateqp ON (pump.NAMOBJ = stateqp.NAMOBJ) AND "
     "(pump.VIDOBJ = stateqp.VIDOBJ) WHERE PUMP.VIDOBJ=3",
     {},
     "",
     {{"p1", "1"}}},
    {"SumOfSubqueriesWithoutFrom",
     {"CREATE TABLE node (NUMNODE LONG)", "CREATE TABLE branch (NBRANCH LONG)", "INSERT INTO node VALUES (1)",
      "INSERT INTO node VALUES (2)", "INSERT INTO branch VALUES (7)"},
     "SELECT (SELECT count(*) FROM node) + (SELECT count(*) FROM branch WHERE NBRANCH IN (SELECT NUMNODE + 6 FROM "
     "node)), x.N FROM (SELECT max(NUMNODE) AS N FROM node) AS x, (SELECT 1 AS M FROM branch)",
     {},
     "",
     {{"3", "2"}}},

    // A table written into with a list of columns, named in another case than it was made.
    {"InsertWithColumnsIntoATableNamedInAnotherCase",
     {"CREATE TABLE ACTSEL (PERSON LONG, CODDOC LONG)"},
     "INSERT INTO actsel (PERSON, coddoc) VALUES (1, 7)",
     {},
     "SELECT person, CODDOC FROM actsel",
     {{"1", "7"}}},
    {"PiezometricPathIntoTable",
     kPath,
     kPiezometric,
     {},
     "SELECT num, USEORDER, NAMENODE, anamenode, tfbname, flow, Head, heada, v, dh, DFH FROM __piezomtmp",
     {{"100", "4", "A", "B", "pipe", "3.0", "50.0", "40.0", "26902.5", "0.1", "12.0"}}},
    {"DeleteJoinedRows",
     {"CREATE TABLE spacelist (PERSON LONG, NUMSPACE LONG, VIDOBJ BYTE, NUM LONG)",
      "CREATE TABLE scr (VIDOBJ BYTE, NUM LONG, X DOUBLE)", "INSERT INTO spacelist VALUES (1, 2, 3, 10)",
      "INSERT INTO spacelist VALUES (1, 2, 3, 11)", "INSERT INTO spacelist VALUES (1, 9, 3, 12)",
      "INSERT INTO scr VALUES (3, 10, 0)", "INSERT INTO scr VALUES (3, 11, 0)",
      "INSERT INTO scr VALUES (3, 12, 0)", "INSERT INTO scr VALUES (4, 10, 0)"},
     "DELETE DISTINCTROW scr.* FROM spacelist\nINNER JOIN scr ON spacelist.VIDOBJ = scr.VIDOBJ AND "
     "spacelist.NUM = "
     "scr.NUM WHERE spacelist.PERSON=1 AND spacelist.NUMSPACE=2 AND scr.VIDOBJ=3",
     {},
     "SELECT VIDOBJ, NUM FROM scr ORDER BY VIDOBJ, NUM",
     {{"3", "12"}, {"4", "10"}}},
    {"DeleteStarAndBracketedCondition",
     {"CREATE TABLE [Space List] (NUMSPACE LONG, PERSON LONG)", "INSERT INTO [Space List] VALUES (2, 1)",
      "INSERT INTO [Space List] VALUES (3, 1)"},
     "DELETE * FROM [Space List] WHERE [NUMSPACE]=2 AND [PERSON]=1;",
     {},
     "SELECT NUMSPACE FROM [Space List]",
     {{"3"}}},
    {"UpdateNestedJoinUnqualifiedSet",
     kCalc,
     "UPDATE glcomp\nINNER JOIN (nodext\nINNER JOIN lnode ON nodext.LNODE=lnode.LNODE) ON "
     "glcomp.GLCOMP=lnode.GLCOMP "
     "SET CALC=0 WHERE glcomp.GLCOMP=0 AND NBRANCH=7",
     {},
     "SELECT GLCOMP, CALC FROM glcomp ORDER BY GLCOMP",
     {{"0", "0"}, {"1", "5"}}},
    {"UpdateSecondTableOfJoin",
     kCalc,
     "UPDATE lnode\nINNER JOIN ledge ON lnode.LNODE = ledge.LNODE SET ledge.FLOW = Null WHERE lnode.GLCOMP>0",
     {},
     "SELECT NLEDGE, FLOW FROM ledge ORDER BY NLEDGE",
     {{"1", "1.5"}, {"2", "NULL"}, {"3", "NULL"}}},
    {"UpdateJoinWithModAndIsNull",
     With(kCalc, {"CREATE TABLE nodxtco2 (NUMNODE LONG, NODEXT LONG, LNODE LONG)",
                  "INSERT INTO nodxtco2 VALUES (3, 3, 77)", "INSERT INTO nodxtco2 VALUES (2, 1, 99)"}),
     "UPDATE nodext\nINNER JOIN nodxtco2 ON nodext.NUMNODE = nodxtco2.NUMNODE AND nodext.NODEXT Mod 2 = "
     "nodxtco2.NODEXT Mod 2 SET nodext.LNODE = nodxtco2.LNODE WHERE nodext.LNODE Is Null",
     {},
     "SELECT NUMNODE, NODEXT, LNODE FROM nodext WHERE NUMNODE >= 2 ORDER BY NUMNODE, NODEXT",
     {{"2", "2", "12"}, {"2", "3", "12"}, {"3", "1", "77"}, {"3", "2", "NULL"}}},
    {"UpdateSingleTableQualifiedSet",
     kCalc,
     "UPDATE [glcomp] SET [glcomp].[CALC] = [CALC] + 1 WHERE GLCOMP = ?",
     {"1"},
     "SELECT GLCOMP, CALC FROM glcomp ORDER BY GLCOMP",
     {{"0", "5"}, {"1", "6"}}},
    {"InsertTotalsReusingAliases",
     {"CREATE TABLE consumer (NUMNODE LONG, GREAL DOUBLE, CODSYSTH BYTE, LOADHW DOUBLE, CLOADLIN DOUBLE, "
      "GV_O "
      "DOUBLE)",
      "CREATE TABLE comcons (NUMNODE LONG, QWATERP DOUBLE, QHW DOUBLE, QHWI DOUBLE, QHWCC DOUBLE)",
      "INSERT INTO consumer VALUES (1, 2, 1, 10, 0.5, 2)",
      "INSERT INTO consumer VALUES (1, 3, 2, 10, 0.25, 2)",
      "INSERT INTO consumer VALUES (Null, 7, 2, 1, 1, 1)"},
     "INSERT INTO comcons(NUMNODE, QWATERP, QHW, QHWI, QHWCC) SELECT NUMNODE, Sum(GREAL) AS QWATERP, "
     "Sum(IIf([CODSYSTH]=1,0,[LOADHW]*[CLOADLIN]*[GV_O])) AS QHW, "
     "Sum(IIf([CODSYSTH]=1,0,[LOADHW]*(1-[CLOADLIN])*[GV_O])) AS QHWI, QHW AS QHWCC FROM consumer GROUP BY "
     "NUMNODE  HAVING (NUMNODE Is Not Null)",
     {},
     "SELECT NUMNODE, QWATERP, QHW, QHWI, QHWCC FROM comcons",
     {{"1", "5.0", "5.0", "15.0", "5.0"}}},
    {"ParallelResistancesWithSqrAndPower",
     {"CREATE TABLE consumer (NUMNODE LONG, RES DOUBLE, WHATK BYTE)", "INSERT INTO consumer VALUES (1, 4, 3)",
      "INSERT INTO consumer VALUES (1, 4, 3)", "INSERT INTO consumer VALUES (1, 0, 3)",
      "INSERT INTO consumer VALUES (2, 0, 1)"},
     "SELECT NUMNODE, IIf(Min([WHATK])=3,3,Max([WHATK])) AS FL , "
     "Iif(Sum(IIf([RES]>0,1/Sqr([RES]),0))>0,1/Sum(IIf([RES]>0,1/Sqr([RES]),0))^2,0) AS RESQ FROM consumer "
     "GROUP BY NUMNODE ORDER BY NUMNODE",
     {},
     "",
     {{"1", "3", "1.0"}, {"2", "1", "0"}}},
    {"TopOneOrderedByComputedNumber",
     {"CREATE TABLE NODE (NAMENODE TEXT(20), TYPENODE BYTE)",
      "CREATE TABLE corresp (TYPENODE BYTE, NUMMASK LONG)", "INSERT INTO corresp VALUES (1, 4)",
      "INSERT INTO NODE VALUES ('K001', 1)", "INSERT INTO NODE VALUES ('K015', 1)",
      "INSERT INTO NODE VALUES ('k007', 1)", "INSERT INTO NODE VALUES ('X999', 1)"},
     "SELECT TOP 1 CLng(Mid([NAMENODE],2,3)) AS NUMORDER FROM NODE INNER JOIN corresp ON NODE.TYPENODE = "
     "corresp.TYPENODE WHERE (((Mid([NAMENODE],1,2-1))='K') AND ((corresp.NUMMASK)=4)) ORDER BY "
     "CLng(Mid([NAMENODE],2,3)) DESC",
     {},
     "",
     {{"15"}}},
    {"TopPercent",
     {"CREATE TABLE t (N LONG)", "INSERT INTO t VALUES (1)", "INSERT INTO t VALUES (2)",
      "INSERT INTO t VALUES (3)", "INSERT INTO t VALUES (4)", "INSERT INTO t VALUES (5)"},
     "SELECT TOP 30 PERCENT N FROM t ORDER BY N DESC",
     {},
     "",
     {{"5"}, {"4"}}},
    {"TopCountBeforeAnExpression",
     {"CREATE TABLE t (A TEXT(10), B TEXT(10))", "INSERT INTO t VALUES ('Ул', 'ица')",
      "INSERT INTO t VALUES ('b', 'c')"},
     "SELECT TOP 1 A & B FROM t ORDER BY A DESC",
     {},
     "",
     {{"Улица"}}},
    {"HavingWithoutGroupByFiltersRows",
     kCalc,
     "SELECT lnode.GLCOMP FROM lnode HAVING (lnode.GLCOMP>=?)",
     {"1"},
     "",
     {{"1"}, {"2"}}},
    {"CountsWithHavingWithoutGroupBy",
     {"CREATE TABLE valve (NUMNODE LONG, NAMOBJ TEXT(20), VIDOBJ BYTE, WHATKC BYTE, WHATK BYTE)",
      "INSERT INTO valve VALUES (1, 'a', 3, 1, 1)", "INSERT INTO valve VALUES (2, Null, 3, Null, Null)",
      "INSERT INTO valve VALUES (3, 'c', 3, 1, 2)", "INSERT INTO valve VALUES (4, 'd', 1, 1, 1)"},
     "SELECT Count(valve.NUMNODE) AS COUNT, Count(valve.NAMOBJ) AS COUNT1 FROM valve WHERE "
     "(((valve.WHATKC)=[valve].[WHATK])) OR (((valve.WHATKC) Is Null) AND ((valve.WHATK) Is Null)) HAVING "
     "(((valve.VIDOBJ)=3))",
     {},
     "",
     {{"2", "1"}}},
    {"HavingWithGroupByAndParameter",
     kCalc,
     "SELECT lnode.GLCOMP, Sum(ledge.FLOW) AS Sum_FLOW FROM lnode\nINNER JOIN ledge ON lnode.LNODE = "
     "ledge.LNODE "
     "GROUP BY lnode.GLCOMP HAVING lnode.GLCOMP=?",
     {"1"},
     "",
     {{"1", "2.5"}}},
    {"SelectIntoCopiesRows",
     kCalc,
     "SELECT * INTO SiteCOP FROM lnode WHERE GLCOMP=1",
     {},
     "SELECT LNODE, GLCOMP FROM SiteCOP",
     {{"12", "1"}}},
    {"CyrillicComparisonIgnoresCase",
     {"CREATE TABLE node (NAMENODE TEXT(50))", "INSERT INTO node VALUES ('УЗЕЛ')",
      "INSERT INTO node VALUES ('Ёлка')", "INSERT INTO node VALUES ('ветка')"},
     "SELECT NAMENODE FROM node WHERE NAMENODE = 'узел' OR NAMENODE = \"ЁЛКА\" ORDER BY NAMENODE",
     {},
     "",
     {{"Ёлка"}, {"УЗЕЛ"}}},
    {"ComputedTextSortsWithoutCase",
     {"CREATE TABLE node (NAMENODE TEXT(50))", "INSERT INTO node VALUES ('бета')",
      "INSERT INTO node VALUES ('Альфа')", "INSERT INTO node VALUES ('Вега')",
      "INSERT INTO node VALUES ('альт')"},
     "SELECT Mid(NAMENODE, 1, 3) AS P FROM node ORDER BY Mid(NAMENODE, 1, 3) DESC, 1",
     {},
     "",
     {{"Вег"}, {"бет"}, {"Аль"}, {"аль"}}},
    {"CyrillicLikeWithAccessAndAnsiWildcards",
     {"CREATE TABLE node (NAMENODE TEXT(50))", "INSERT INTO node VALUES ('УЗЕЛ 12')",
      "INSERT INTO node VALUES ('ветка')", "INSERT INTO node VALUES ('узел 7')"},
     "SELECT NAMENODE FROM node WHERE NAMENODE Like \"*зел #*\" AND NAMENODE LIKE '%ЗЕЛ%' AND NAMENODE Like "
     "'[т-ф]?ел*' AND NAMENODE Not Like '*1_' ORDER BY NAMENODE",
     {},
     "",
     {{"узел 7"}}},
    {"YesNoStoresMinusOneAndCounterNumbers",
     {"CREATE TABLE f (ID COUNTER, SHOWN BIT, NAME TEXT(10), CONSTRAINT pk PRIMARY KEY (ID))",
      "INSERT INTO f (SHOWN, NAME) VALUES (TRUE, 'a')", "INSERT INTO f (SHOWN, NAME) VALUES (FALSE, 'b')",
      "INSERT INTO f (SHOWN, NAME) VALUES (True, 'c')"},
     "SELECT ID, SHOWN, NAME FROM f WHERE SHOWN = TRUE ORDER BY ID",
     {},
     "",
     {{"1", "-1", "a"}, {"3", "-1", "c"}}},
    {"DatesInAccessAndOdbcForms",
     {"CREATE TABLE ev (N LONG, D DATETIME)", "INSERT INTO ev VALUES (1, #3/15/2020#)",
      "INSERT INTO ev VALUES (2, #12/1/2019 1:45 PM#)",
      "INSERT INTO ev VALUES (3, {ts '2021-01-02 03:04:05'})"},
     "SELECT N, D, Year(D), Hour(D) FROM ev WHERE D > #1/1/2020# OR D = {d '2019-12-01'} OR D < #2019-12-02# "
     "ORDER "
     "BY N",
     {},
     "",
     {{"1", "2020-03-15 00:00:00", "2020", "0"},
      {"2", "2019-12-01 13:45:00", "2019", "13"},
      {"3", "2021-01-02 03:04:05", "2021", "3"}}},
    {"ConcatenationBindsLooserThanArithmetic",
     {"CREATE TABLE t (A TEXT(10), N DOUBLE)", "INSERT INTO t VALUES (Null, 1.5)"},
     "SELECT 1+2 & 3, \"x\" & [A] & [N] & '-' & t!N*2, [A] & [A] FROM t",
     {},
     "",
     {{"33", "x1.5-3", "NULL"}}},
    {"OperatorsPowerIntegerDivisionEqv",
     {"CREATE TABLE t (N LONG)", "INSERT INTO t VALUES (7)"},
     "SELECT -2^2, 2^3^2, N \\ 2, N Mod 4 * 2, (N > 1) Eqv (N < 1), (N > 1) Eqv TRUE, 7.5 Mod 2 FROM t",
     {},
     "",
     {{"-4", "64", "3", "7", "0", "-1", "0"}}},
    {"LeftRightAscIsNullAsFunctions",
     {"CREATE TABLE t (S TEXT(10), L LONG)", "CREATE TABLE u (S TEXT(10))",
      "INSERT INTO t VALUES ('Узел', Null)", "INSERT INTO u VALUES ('узел')"},
     "SELECT Left(t.S, 2), Right(t.S, 3), Asc(t.S), IsNull(t.L), Nz(t.L, 0) FROM t LEFT JOIN u ON t.S = u.S",
     {},
     "",
     {{"Уз", "зел", "211", "-1", "0"}}},
    // '+' joins two texts, adds numbers (a text that reads as one too), keeps Null, moves a date.
    {"PlusJoinsTextsAndAddsNumbers",
     {"CREATE TABLE t (A TEXT(10), B TEXT(10), N LONG, X DOUBLE, D DATETIME)",
      "INSERT INTO t VALUES ('12', 'ab', 3, 1.5, #1/31/2020#)"},
     "SELECT A + B, A + N, N + X, 1 - 2 + 3, N - 1 + 1, -N + +2, A + Null, D + 1, 2 * N + 1 & 'x', "
     "1E+2 + 1, 'k' & A + B, D + #13:30#, A + '3' FROM t",
     {},
     "",
     {{"12ab", "15", "4.5", "2", "3", "-1", "NULL", "2020-02-01 00:00:00", "7x", "101.0", "k12ab",
       "2020-01-31 13:30:00", "123"}}},
    {"StationHeadsFromSumsOfHeights",
     {"CREATE TABLE glcomp (GLCOMP LONG, CALC BYTE)",
      "CREATE TABLE node (NUMNODE LONG, GEOHNODE DOUBLE, Hbuild DOUBLE)", "CREATE TABLE comcons (LNODE LONG)",
      "CREATE TABLE lnode (LNODE LONG, NUMNODE LONG, GLCOMP LONG)", "INSERT INTO glcomp VALUES (1, 2)",
      "INSERT INTO node VALUES (1, 100, 10)", "INSERT INTO node VALUES (2, 120, Null)",
      "INSERT INTO node VALUES (3, 90, 3)", "INSERT INTO comcons VALUES (11)",
      "INSERT INTO comcons VALUES (12)", "INSERT INTO comcons VALUES (13)",
      "INSERT INTO lnode VALUES (11, 1, 1)", "INSERT INTO lnode VALUES (12, 2, 1)",
      "INSERT INTO lnode VALUES (13, 3, 1)"},
     "SELECT lnode.GLCOMP, Max([GEOHNODE]+[Hbuild]+5) AS statMin, Min([GEOHNODE]+60) AS statMax, "
     "Int(([statMin]+[StatMax])/2) AS RecH \t\tFROM glcomp INNER JOIN (node INNER JOIN (comcons INNER JOIN "
     "lnode ON comcons.LNODE = lnode.LNODE) ON node.NUMNODE = lnode.NUMNODE) ON glcomp.GLCOMP = lnode.GLCOMP "
     "\t\tWHERE ((glcomp.CALC)>1) AND (lnode.GLCOMP=1) \t\tGROUP BY lnode.GLCOMP;",
     {},
     "",
     {{"1", "115.0", "150.0", "132"}}},
    // '-' subtracts numbers and moves dates; a date minus a date is a number of days.
    {"MinusOfNumbersAndDates",
     {"CREATE TABLE t (A TEXT(10), N LONG, D DATETIME, E DATETIME)",
      "INSERT INTO t VALUES ('5', 3, #3/1/2020#, #2/28/2020 12:00#)"},
     "SELECT 1 - 2 - 3, 2 - -1, -N - 1, A - 2, N - Null, D - 1, D - E, 1E-2 - 1, N - 1 + 10 - 2 * 3, "
     "N - 0.5 FROM t",
     {},
     "",
     {{"-4", "3", "-4", "3", "NULL", "2020-02-29 00:00:00", "1.5", "-0.99", "6", "2.5"}}},
    {"PlusAfterTopCountIsASign",
     {"CREATE TABLE t (N LONG)", "INSERT INTO t VALUES (4)"},
     "SELECT TOP 1 +N + 1 FROM t",
     {},
     "",
     {{"5"}}},
    {"PlusInConditionsAndUpdates",
     {"CREATE TABLE node (NUM LONG, NAME TEXT(10), PREFIX TEXT(5), H DOUBLE)",
      "INSERT INTO node VALUES (1, 'K1', 'K', 10)", "INSERT INTO node VALUES (2, 'T2', 'K', 20)"},
     "UPDATE node SET H = H + 0.5, NAME = PREFIX + '-' + NAME WHERE PREFIX + '1' = NAME OR NUM + 1 = 3",
     {},
     "SELECT NAME, H FROM node ORDER BY NUM",
     {{"K-K1", "10.5"}, {"K-T2", "20.5"}}},
    // TOP with ORDER BY returns the rows tied with the last one; without ORDER BY exactly n.
    {"TopKeepsTiesOfTheLastRow",
     kTies,
     "SELECT TOP 2 NAME, LEN FROM pipe ORDER BY LEN DESC",
     {},
     "",
     {{"c", "9.0"}, {"a", "5.0"}, {"b", "5.0"}}},
    {"TopTiesByAliasAndNumberOfAGroupedItem",
     kTies,
     "SELECT TOP 1 LEN, Count(*) AS N INTO top1 FROM pipe GROUP BY LEN ORDER BY N DESC",
     {},
     "SELECT LEN, N FROM top1 ORDER BY LEN",
     {{"1.0", "2"}, {"5.0", "2"}}},
    {"TopTiesByNumberOfAComputedItem",
     kTies,
     "SELECT TOP 2 NAME, LEN * 2 INTO top2 FROM pipe ORDER BY 2",
     {},
     "SELECT NAME FROM top2 ORDER BY NAME",
     {{"d"}, {"e"}}},
    {"TopPercentKeepsTies",
     kTies,
     "SELECT TOP 60 PERCENT LEN FROM pipe ORDER BY LEN",
     {},
     "",
     {{"1.0"}, {"1.0"}, {"3.0"}, {"5.0"}, {"5.0"}}},
    {"TopDistinctRanksDistinctRows",
     kTies,
     "SELECT DISTINCT TOP 2 ZONE, LEN INTO d FROM pipe ORDER BY ZONE",
     {},
     "SELECT ZONE, LEN FROM d ORDER BY ZONE, LEN",
     {{"1", "5.0"}, {"2", "1.0"}, {"2", "3.0"}, {"2", "9.0"}}},
    {"TopOrderedByTheNumberOfAColumnOfStar",
     kTies,
     "SELECT TOP 1 *, LEN * 2 FROM pipe ORDER BY 2, 1",
     {},
     "",
     {{"d", "1.0", "2", "2.0"}}},
    {"TopWithoutOrderGivesExactlyN",
     kTies,
     "SELECT TOP 2 NAME FROM pipe",
     {},
     "SELECT count(*) FROM (SELECT TOP 2 NAME FROM pipe)",
     {{"2"}}},
    {"AConstantConditionTakesNoRows", kTies, "SELECT NAME, LEN FROM pipe WHERE False", {}, "", {}},
    {"AConstantConditionOfAWriteTakesEveryRow",
     kTies,
     "UPDATE pipe SET ZONE = 3 WHERE True",
     {},
     "SELECT count(*) FROM pipe WHERE ZONE = 3",
     {{"6"}}},
    {"TopIntoTableKeepsTies",
     kTies,
     "SELECT TOP 1 NAME INTO top1 FROM pipe WHERE ZONE = ? ORDER BY LEN",
     {"1"},
     "SELECT NAME FROM top1 ORDER BY NAME",
     {{"a"}, {"b"}}},
};

}  // namespace ulmjet::testing

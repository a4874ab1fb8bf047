// The documents of the demo town: descriptions in the city base, stored queries in the network base.
#include "DemoDocumentRows.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "DemoTown.h"
#include "OdbcLink.h"

namespace demo {

namespace {

// The water network's base.
constexpr int kWaterBase = 20;

}  // namespace

// Creates the queries the report documents run, then writes the city base rows that name them. A
// document is tied together by its code, which recurs in listdocs, descrdoc, VARIABLE, DESCRCOL
// and DESCRAGR, and by query and column names kept as plain text, so renaming a query or an alias
// means changing those rows too. Earlier queries and rows are not removed first, so the bases are
// expected to be without them.
void WriteDocumentDescriptions() {
  Connection net;
  if (!net.Open("Ulm_Net")) throw std::runtime_error(net.Error());
  // Three documents share this query: the plain list, the one with a common heading and the one
  // with side columns. Sorting by type first brings the nodes of a type together; a change of
  // columns or order reaches all three.
  RunOrThrow(net,
             "CREATE PROCEDURE qDocNodesByType AS SELECT NUMNODE, NAMENODE, TYPENODE, GEOHNODE FROM node "
             "ORDER BY TYPENODE, NUMNODE");
  // The limit is strict, so a branch of exactly 100 is left out. The branch number settles the
  // order of equal lengths.
  RunOrThrow(net,
             "CREATE PROCEDURE qDocLongBranches AS SELECT NBRANCH, NUMNODE, ANUMNODE, LENGTHB FROM branch "
             "WHERE LENGTHB > 100 ORDER BY LENGTHB DESC, NBRANCH");
  // Gives one row, the name of the node with the lowest number. With no nodes MIN is null and
  // matches nothing, so there is no title row.
  RunOrThrow(net,
             "CREATE PROCEDURE qDocNodesTitle AS SELECT NAMENODE AS TitleDoc FROM node WHERE NUMNODE IN "
             "(SELECT MIN(NUMNODE) FROM node)");
  // The pers test compares the parameter and no column: a positive value lets every node of
  // sufficient height through, zero or less returns no rows at all.
  RunOrThrow(net,
             "CREATE PROCEDURE qDocNodesAbove (minh DOUBLE, pers LONG) AS SELECT NUMNODE, NAMENODE, GEOHNODE "
             "FROM node WHERE GEOHNODE >= minh AND pers > 0 ORDER BY NUMNODE");
  // The heading of the nodes: a row per document column, the levels from the top down; FMEMBER orders
  // the rows and is no level.
  RunOrThrow(
      net,
      "CREATE PROCEDURE qDocNodesHead AS SELECT 1 AS FMEMBER, 'Узел' AS H1, 'Номер' AS H2, '6.1' AS FORM "
      "UNION ALL SELECT 2, 'Узел', 'Наименование', '6.1' UNION ALL SELECT 3, 'Узел', 'Тип', '6.1' "
      "UNION ALL SELECT 4, 'Высота', 'Отметка, м', '6.1' ORDER BY FMEMBER");
  // The cross table: a column per class of height, in the order of the classes' numbers, and its
  // heading, a row per class.
  RunOrThrow(net,
             "CREATE PROCEDURE qDocNodesCross AS SELECT TYPENODE, SUM(IIF(GEOHNODE <= 100, 1, 0)) AS [100], "
             "SUM(IIF(GEOHNODE > 100 AND GEOHNODE <= 150, 1, 0)) AS [150], SUM(IIF(GEOHNODE > 150, 1, 0)) AS "
             "[1000] FROM node GROUP BY TYPENODE ORDER BY TYPENODE");
  // NAMECOL must repeat the column aliases of qDocNodesCross exactly. A node at 150 is counted
  // under [150] and one at 150.5 under [1000]; the last class has no upper bound in the query, so
  // 1000 serves there as a column name and heading text, not as a limit.
  RunOrThrow(
      net,
      "CREATE PROCEDURE qDocNodesCrossHead AS SELECT 1 AS FMEMBER, 'Отметка до, м' AS H, '100' AS NAMECOL, "
      "'4.0' AS FORM UNION ALL SELECT 2, 'Отметка до, м', '150', '4.0' UNION ALL SELECT 3, "
      "'Отметка до, м', '1000', '4.0' ORDER BY FMEMBER");
  // The lists of the document with list parameters and its query.
  RunOrThrow(
      net,
      "CREATE PROCEDURE qListNodeTypes AS SELECT TYPENODE AS TYPETEXT, TYPENODE FROM node WHERE TYPENODE IS "
      "NOT NULL GROUP BY TYPENODE ORDER BY TYPENODE");
  // The second list depends on the first: typ takes a TYPENODE value such as qListNodeTypes
  // returns in its second column.
  RunOrThrow(
      net,
      "CREATE PROCEDURE qListNodesOfType (typ LONG) AS SELECT NAMENODE, NUMNODE FROM node WHERE TYPENODE = "
      "typ ORDER BY NUMNODE");
  // A branch is found from either end. Because this is one SELECT with OR, a branch with both ends
  // at the node still comes out once.
  RunOrThrow(
      net,
      "CREATE PROCEDURE qDocBranchesAtNode (nod LONG) AS SELECT NBRANCH, NUMNODE, ANUMNODE, LENGTHB FROM "
      "branch WHERE NUMNODE = nod OR ANUMNODE = nod ORDER BY NBRANCH");
  // The nodes of a rectangle of map squares: the search document's query takes the first and last
  // square column and row; the extent's takes the town's coordinates (an empty extent, as the demo
  // town's settings give, is the whole town).
  RunOrThrow(
      net,
      "CREATE PROCEDURE qDocNodesInSquares (bx LONG, ex LONG, bq LONG, eq LONG) AS SELECT NUMNODE, "
      "NAMENODE, SQX, SQY FROM node WHERE SQX >= bx AND SQX <= ex AND SQY >= bq AND SQY <= eq ORDER BY "
      "NUMNODE");
  // Multiplying a square's number by 250 puts it on the scale of the coordinates, and the upper
  // bound is exclusive: with x0 = 1000 and x1 = 1250, square 4 (1000) is in and square 5 (1250) is
  // out. Each axis is tested by itself, so an empty X range lifts the limit on X while Y still
  // applies.
  RunOrThrow(
      net,
      "CREATE PROCEDURE qDocNodesInExtent (x0 LONG, x1 LONG, y0 LONG, y1 LONG) AS SELECT NUMNODE, "
      "NAMENODE FROM node WHERE (x1 <= x0 OR (SQX * 250 >= x0 AND SQX * 250 < x1)) AND (y1 <= y0 OR (SQY * "
      "250 >= y0 AND SQY * 250 < y1)) ORDER BY NUMNODE");
  // The summary of the nodes by type, a row per type, and its heading: a named column per type.
  RunOrThrow(
      net,
      "CREATE PROCEDURE qDocNodeSummary AS SELECT TYPENODE AS NAMECOL, COUNT(*) AS [Узлов], MAX(GEOHNODE) AS "
      "[Наибольшая отметка], MIN(GEOHNODE) AS [Наименьшая отметка] FROM node WHERE TYPENODE IS NOT NULL "
      "GROUP BY TYPENODE ORDER BY TYPENODE");
  // The heading is read from the nodes themselves, so a new type gets its column without a change
  // here. Its WHERE and grouping must stay the same as in qDocNodeSummary, or a row of the summary
  // would have no heading column, or a column no row.
  RunOrThrow(
      net,
      "CREATE PROCEDURE qDocNodeSummaryHead AS SELECT TYPENODE AS FMEMBER, TYPENODE AS NAMECOL, '6.1' AS "
      "FORM FROM node WHERE TYPENODE IS NOT NULL GROUP BY TYPENODE ORDER BY TYPENODE");
  // The document over two bases: the side-header query lists the networks and their bases, and each
  // base has the data query.
  RunOrThrow(net, "CREATE PROCEDURE qDocSideNetworks AS SELECT 'Тепловая сеть' AS GRP, " +
                      std::to_string(kHeatNetworkBase) +
                      " AS NUMREG UNION ALL SELECT 'Водопроводная сеть', " + std::to_string(kWaterBase) + "");
  {
    // The second base is needed just for its copy of the data query, so its connection is confined
    // to this block.
    Connection water;
    if (!water.Open("Ulm_Water")) throw std::runtime_error(water.Error());
    // The document's description has room for one data query name, so both bases must hold the
    // query under the same name and with the same columns.
    for (Connection* c : {&net, &water})
      RunOrThrow(*c,
                 "CREATE PROCEDURE qDocNodesByNumber AS SELECT NUMNODE, NAMENODE FROM node ORDER BY NUMNODE");
  }
  // The class reports fill the person's parameter values from the lists of the city base.
  InsertRows(net, "jet_link", {"NAME", "SOURCEDB", "SOURCETABLE"},
             {{"listdocs", "city.mdb", "listdocs"}, {"VARIABLE", "city.mdb", "VARIABLE"}});
  // The units of the first person: lengths of branches in kilometres.
  InsertRows(net, "Selmeas", {"PERSON", "TOBJECT", "NUMNODE", "TYPPAR", "SIGNMEAS", "CTRCAN", "FMEMBER"},
             {{1, 0, 0, kLengthParam, "км", 1000.0, 0.0}, {1, 0, 0, 130, "вне таблицы", 2.0, 0.0}});
  // From here on the rows go to the city base, while the queries they name were created in the
  // network base above.
  Connection city;
  if (!city.Open("Ulm_City")) throw std::runtime_error(city.Error());
  // NUMDOC is the document's place within its list: nodes by type first, long branches second.
  InsertRows(city, "listdocs", {"LISTDOC", "NUMDOC", "CODDOC"},
             {{kNetworkDocList, 1, kNodesByTypeDoc}, {kNetworkDocList, 2, kLongBranchesDoc}});
  // This list and those after it hold one document each, so NUMDOC starts again at 1. Every code
  // placed in a list here has its description in the descrdoc rows below.
  InsertRows(city, "listdocs", {"LISTDOC", "NUMDOC", "CODDOC"}, {{kParamDocList, 1, kNodesAboveDoc}});
  InsertRows(city, "listdocs", {"LISTDOC", "NUMDOC", "CODDOC"}, {{kListParamDocList, 1, kNodeBranchesDoc}});
  InsertRows(city, "listdocs", {"LISTDOC", "NUMDOC", "CODDOC"}, {{kHeadingDocList, 1, kNodesHeadingDoc}});
  InsertRows(city, "listdocs", {"LISTDOC", "NUMDOC", "CODDOC"}, {{kSideColumnDocList, 1, kNodesSideTypeDoc}});
  InsertRows(city, "listdocs", {"LISTDOC", "NUMDOC", "CODDOC"}, {{kCrossDocList, 1, kNodesCrossDoc}});
  InsertRows(city, "listdocs", {"LISTDOC", "NUMDOC", "CODDOC"}, {{kSearchDocList, 1, kNodesInSquaresDoc}});
  InsertRows(city, "listdocs", {"LISTDOC", "NUMDOC", "CODDOC"}, {{kExtentDocList, 1, kNodesInExtentDoc}});
  InsertRows(city, "listdocs", {"LISTDOC", "NUMDOC", "CODDOC"}, {{kTransDocList, 1, kNodeSummaryDoc}});
  InsertRows(city, "listdocs", {"LISTDOC", "NUMDOC", "CODDOC"}, {{kBasesDocList, 1, kNodesOverNetworksDoc}});
  // This document is inserted apart from the others because it alone fills the side-header
  // columns. NCol_SideHead is 2 since qDocSideNetworks returns two columns, GRP and NUMREG; in
  // DESCRCOL they take numbers 1 and 2, and the data query's columns follow as 3 and 4.
  InsertRows(city, "descrdoc",
             {"CODDOC", "NAMEDOC", "NCOL_HEAD", "QUERYDATA", "QUERYHEAD", "REPORT", "SEARCH", "REFER",
              "DSELECT", "VIDOBJ", "TRANS", "ExistAgr", "MinWidCol", "BreakPage", "CrossTab", "IsNumRec",
              "NCol_SideHead", "QuerySideHead"},
             {{kNodesOverNetworksDoc, "Узлы тепловой и водопроводной сетей", 0, "qDocNodesByNumber", "", 1, 0,
               0, 0, 3, 0, 0, 0, 0, 0, 0, 2, "qDocSideNetworks"}});
  // Two variables, but the document's query takes one parameter, nod. Typ serves to narrow the
  // node list, being the parameter of qListNodesOfType. Both list queries return the text first
  // and the number second, which agrees with NCOLQUERY 2.
  InsertRows(city, "VARIABLE",
             {"CODDOC", "CODVAR", "NUMVAR", "NAMEVAR", "TYPVAR", "FORMAT", "TYPECNTRL", "WIDTHCNTRL",
              "NUMROWLIST", "QUERYVAR", "NVARQUERY", "NCOLQUERY", "ORDERVAR"},
             {{kNodeBranchesDoc, "Typ", 1, "Тип узла", 5, "3.0", 4, 12, 8, "qListNodeTypes", 2, 2, 1},
              {kNodeBranchesDoc, "Nod", 2, "Узел", 5, "", 5, 20, 6, "qListNodesOfType", 0, 2, 1}});
  // MinH and Pers correspond to the parameters of qDocNodesAbove and stand in the same order. Dat
  // lies between them by number but has no counterpart in the query, and it is the one row with
  // NoData set to 1.
  InsertRows(city, "VARIABLE",
             {"CODDOC", "CODVAR", "NUMVAR", "NAMEVAR", "TYPVAR", "FORMAT", "TYPECNTRL", "WIDTHCNTRL",
              "ORDERVAR", "NoData", "DEFVAL"},
             {{kNodesAboveDoc, "MinH", 1, "Наименьшая отметка", 2, "6.2", 18, 10, 1, 0, ""},
              {kNodesAboveDoc, "Dat", 2, "Дата обхода", 3, "dd.MM.yyyy", 19, Value(), 1, 1, "2"},
              {kNodesAboveDoc, "Pers", 3, "Пользователь", 6, "", 9, Value(), 1, 0, ""}});
  // Values are matched to columns by position, so a column added to the list needs a value in
  // every row. QUERYHEAD is filled for the documents whose heading comes from a query: the common
  // heading, the cross table and the summary. CrossTab is 1 for the cross table alone and TRANS
  // for the summary alone. ExistAgr is 1 exactly where DESCRAGR below has a row for the document.
  // VIDOBJ is 3 where the rows are nodes, the same value by which the name search finds nodes in
  // scr.
  InsertRows(city, "descrdoc",
             {"CODDOC", "NAMEDOC", "NCOL_HEAD", "QUERYDATA", "QUERYHEAD", "REPORT", "SEARCH", "REFER",
              "DSELECT", "VIDOBJ", "TRANS", "ExistAgr", "MinWidCol", "HFont", "BreakPage", "CrossTab",
              "IsNumRec", "QueryTitle"},
             {{kNodesByTypeDoc, "Узлы по типам", 0, "qDocNodesByType", "", 1, 0, 0, 0, 3, 0, 1, 0, 12, 0, 0,
               1, "qDocNodesTitle"},
              {kLongBranchesDoc, "Длинные участки", 0, "qDocLongBranches", "", 1, 0, 0, 0, 0, 0, 1, 0,
               Value(), 1, 0, 0, ""},
              {kNodesAboveDoc, "Узлы выше отметки", 0, "qDocNodesAbove", "", 1, 0, 0, 0, 3, 0, 0, 0, Value(),
               0, 0, 0, ""},
              {kNodeBranchesDoc, "Участки у узла", 0, "qDocBranchesAtNode", "", 1, 0, 0, 0, 0, 0, 0, 0,
               Value(), 0, 0, 0, ""},
              {kNodesHeadingDoc, "Узлы под общей шапкой", 0, "qDocNodesByType", "qDocNodesHead", 1, 0, 0, 0,
               3, 0, 0, 0, Value(), 0, 0, 0, ""},
              {kNodesSideTypeDoc, "Узлы с боковиком по типам", 2, "qDocNodesByType", "", 1, 0, 0, 0, 3, 0, 1,
               0, Value(), 0, 0, 0, ""},
              {kNodesCrossDoc, "Узлы по типам и отметкам", 1, "qDocNodesCross", "qDocNodesCrossHead", 1, 0, 0,
               0, 0, 0, 0, 6, Value(), 0, 1, 0, ""},
              {kNodesInSquaresDoc, "Узлы в квадратах поиска", 0, "qDocNodesInSquares", "", 1, 1, 0, 0, 3, 0,
               0, 0, Value(), 0, 0, 0, ""},
              {kNodesInExtentDoc, "Узлы в границах города", 0, "qDocNodesInExtent", "", 1, 0, 0, 1, 3, 0, 0,
               0, Value(), 0, 0, 0, ""},
              {kNodeSummaryDoc, "Сводка узлов по типам", 1, "qDocNodeSummary", "qDocNodeSummaryHead", 1, 0, 0,
               0, 3, 1, 0, 8, Value(), 0, 0, 0, ""}});
  // NAMSQLCOL has to match a column name or alias of the document's query. The cross table and the
  // summary describe just their first column, since their remaining columns are named by the
  // heading queries. A column with SEE 0, such as the base number NUMREG, is described but not
  // shown. Long branches carry kLengthParam, which ties the length to the kilometre row in
  // Selmeas; hence three decimals, where the metre column of the branches at a node has one.
  InsertRows(city, "DESCRCOL",
             {"CODDOC", "NUMCOL", "NAMSQLCOL", "NAMECOL", "WIDTHCOL", "TYPDATA", "FORMAT", "TYPCENTR", "SEE",
              "TYPPAR", "TYPEAGR"},
             {{kNodesByTypeDoc, 1, "NUMNODE", "Номер узла", 8, 1, "", 3, 1, 0, Value()},
              {kNodesByTypeDoc, 2, "NAMENODE", "Наименование", 30, 1, "", 1, 1, 0, Value()},
              {kNodesByTypeDoc, 3, "TYPENODE", "Тип", 5, 1, "", 2, 1, 0, Value()},
              {kNodesByTypeDoc, 4, "GEOHNODE", "Отметка, м", 10, 2, "8.2", 3, 1, 0, 3},
              {kLongBranchesDoc, 1, "NBRANCH", "Участок", 8, 1, "", 3, 1, 0, Value()},
              {kLongBranchesDoc, 2, "NUMNODE", "Начало", 8, 1, "", 3, 1, 0, Value()},
              {kLongBranchesDoc, 3, "ANUMNODE", "Конец", 8, 1, "", 3, 1, 0, Value()},
              {kLongBranchesDoc, 4, "LENGTHB", "Длина", 10, 2, "8.3", 3, 1, kLengthParam, 1},
              {kNodesAboveDoc, 1, "NUMNODE", "Номер узла", 8, 1, "", 3, 1, 0, Value()},
              {kNodesAboveDoc, 2, "NAMENODE", "Наименование", 30, 1, "", 1, 1, 0, Value()},
              {kNodesAboveDoc, 3, "GEOHNODE", "Отметка, м", 10, 2, "8.2", 3, 1, 0, Value()},
              {kNodeBranchesDoc, 1, "NBRANCH", "Участок", 8, 1, "", 3, 1, 0, Value()},
              {kNodeBranchesDoc, 2, "NUMNODE", "Начало", 8, 1, "", 3, 1, 0, Value()},
              {kNodeBranchesDoc, 3, "ANUMNODE", "Конец", 8, 1, "", 3, 1, 0, Value()},
              {kNodeBranchesDoc, 4, "LENGTHB", "Длина, м", 10, 2, "8.1", 3, 1, 0, Value()},
              {kNodesHeadingDoc, 1, "NUMNODE", "Номер", 8, 1, "", 3, 1, 0, Value()},
              {kNodesHeadingDoc, 2, "NAMENODE", "Наименование", 30, 1, "", 1, 1, 0, Value()},
              {kNodesHeadingDoc, 3, "TYPENODE", "Тип", 5, 1, "", 2, 1, 0, Value()},
              {kNodesHeadingDoc, 4, "GEOHNODE", "Отметка, м", 10, 2, "8.2", 3, 1, 0, Value()},
              {kNodesSideTypeDoc, 1, "TYPENODE", "Тип", 5, 1, "", 2, 1, 0, Value()},
              {kNodesSideTypeDoc, 2, "NUMNODE", "Номер узла", 8, 1, "", 3, 1, 0, Value()},
              {kNodesSideTypeDoc, 3, "NAMENODE", "Наименование", 30, 1, "", 1, 1, 0, Value()},
              {kNodesSideTypeDoc, 4, "GEOHNODE", "Отметка, м", 10, 2, "8.2", 3, 1, 0, Value()},
              {kNodesCrossDoc, 1, "TYPENODE", "Тип", 5, 1, "", 2, 1, 0, Value()},
              {kNodesInSquaresDoc, 1, "NUMNODE", "Номер узла", 8, 1, "", 3, 1, 0, Value()},
              {kNodesInSquaresDoc, 2, "NAMENODE", "Наименование", 30, 1, "", 1, 1, 0, Value()},
              {kNodesInSquaresDoc, 3, "SQX", "Столбец квадрата", 6, 1, "", 3, 1, 0, Value()},
              {kNodesInSquaresDoc, 4, "SQY", "Строка квадрата", 6, 1, "", 3, 1, 0, Value()},
              {kNodesInExtentDoc, 1, "NUMNODE", "Номер узла", 8, 1, "", 3, 1, 0, Value()},
              {kNodesInExtentDoc, 2, "NAMENODE", "Наименование", 30, 1, "", 1, 1, 0, Value()},
              {kNodeSummaryDoc, 1, "NAMECOL", "Показатель", 24, 1, "", 1, 1, 0, Value()},
              {kNodesOverNetworksDoc, 1, "GRP", "Сеть", 24, 1, "", 1, 1, 0, Value()},
              {kNodesOverNetworksDoc, 2, "NUMREG", "База", 4, 1, "", 3, 0, 0, Value()},
              {kNodesOverNetworksDoc, 3, "NUMNODE", "Номер узла", 8, 1, "", 3, 1, 0, Value()},
              {kNodesOverNetworksDoc, 4, "NAMENODE", "Наименование", 30, 1, "", 1, 1, 0, Value()}});
  // TYPEAGR 3 goes with a greatest value and 1 with a total. The row range 1 to 30000 is the same
  // for all three. The side-column document differs in nColKey, -1 instead of 0, its aggregate
  // being the greatest height of each type and not of the whole document.
  InsertRows(city, "DESCRAGR",
             {"CODDOC", "NUMAGR", "NAMEAGR", "TYPEAGR", "NROWLAST", "NROWFIRST", "CalcZero", "nColKey"},
             {{kNodesByTypeDoc, 1, "Наибольшая отметка", 3, 30000, 1, 0, 0},
              {kLongBranchesDoc, 1, "Общая длина", 1, 30000, 1, 0, 0},
              {kNodesSideTypeDoc, 1, "Наибольшая отметка типа", 3, 30000, 1, 0, -1}});
}

// Writes the documents that pick objects on the map. Their queries return the object's number as
// num and end their parameter list with the same four range bounds. They are put into no list
// here; WriteSearchDocuments later lists two of them by code.
void WriteSelectionDocuments() {
  Connection net;
  if (!net.Open("Ulm_Net")) throw std::runtime_error(net.Error());
  // The range is first and last sheet along X and Y; an empty one is the whole town.
  const std::string range =
      "(x1 <= x0 OR (SQX >= x0 AND SQX <= x1)) AND (y1 <= y0 OR (SQY >= y0 AND SQY <= y1))";
  // TYPENODE is returned as [select], in brackets because the word is reserved in SQL; its values
  // are what VALSELECT in DESSEL is set against. In the shared range text both bounds are
  // inclusive, so 2 to 5 takes four sheets, but equal bounds count as empty: 3 to 3 lifts the
  // limit on that axis.
  RunOrThrow(
      net,
      "CREATE PROCEDURE qSelNodesByType (x0 LONG, x1 LONG, y0 LONG, y1 LONG) AS SELECT NUMNODE AS num, "
      "TYPENODE AS [select], SQX, SQY FROM node WHERE " +
          range + " ORDER BY NUMNODE");
  // The document's own parameter comes before the range. The range text is two bracketed
  // conditions joined by AND, so it can follow another AND without brackets of its own.
  RunOrThrow(net,
             "CREATE PROCEDURE qSelNodesAbove (minh DOUBLE, x0 LONG, x1 LONG, y0 LONG, y1 LONG) AS SELECT "
             "NUMNODE AS num FROM node WHERE GEOHNODE >= minh AND " +
                 range + " ORDER BY NUMNODE");
  // The range does not narrow the branches: its condition holds for any two numbers. The
  // parameters are declared all the same, so the query is called with the same four bounds as
  // qSelNodesByType.
  RunOrThrow(
      net,
      "CREATE PROCEDURE qSelLongBranches (x0 LONG, x1 LONG, y0 LONG, y1 LONG) AS SELECT NBRANCH AS num "
      "FROM branch WHERE LENGTHB > 100 AND (x1 <= x0 OR x0 < x1) ORDER BY NBRANCH");
  Connection city;
  if (!city.Open("Ulm_City")) throw std::runtime_error(city.Error());
  // These rows have REPORT 0 and DSELECT 1. The branch document has VIDOBJ 0, so its num is a
  // branch number, while in the other two it is a node number.
  InsertRows(city, "descrdoc",
             {"CODDOC", "NAMEDOC", "NCOL_HEAD", "QUERYDATA", "QUERYHEAD", "REPORT", "SEARCH", "REFER",
              "DSELECT", "VIDOBJ"},
             {{kSelNodesByTypeDoc, "Узлы по типам (выборка)", 0, "qSelNodesByType", "", 0, 0, 0, 1, 3},
              {kSelNodesAboveDoc, "Узлы выше отметки (выборка)", 0, "qSelNodesAbove", "", 0, 0, 0, 1, 3},
              {kSelLongBranchesDoc, "Длинные участки (выборка)", 0, "qSelLongBranches", "", 0, 0, 0, 1, 0}});
  // Just the height is described as a variable; the four range bounds of the query have no rows
  // here.
  InsertRows(
      city, "VARIABLE",
      {"CODDOC", "CODVAR", "NUMVAR", "NAMEVAR", "TYPVAR", "FORMAT", "TYPECNTRL", "WIDTHCNTRL", "ORDERVAR"},
      {{kSelNodesAboveDoc, "MinH", 1, "Наименьшая отметка", 2, "6.2", 18, 10, 1}});
  // One row for each node type that is told apart: VALSELECT 1, 2 and 3 are TYPENODE values as
  // returned in [select]. DSELECT here differs from row to row, unlike the plain 1 in descrdoc. A
  // node of another type has no row.
  InsertRows(city, "DESSEL", {"CODDOC", "NAMSELECT", "VALSELECT", "DSELECT"},
             {{kSelNodesByTypeDoc, "Источники", 1, 2},
              {kSelNodesByTypeDoc, "Котельные", 2, 3},
              {kSelNodesByTypeDoc, "Камеры", 3, 4}});
}

// Writes the documents that describe one chosen object, together with the files they refer to. The
// queries take no parameters: each exposes the object's number as num, and the rows of one object
// are those with its number.
void WriteReferenceDocuments(const std::string& folder) {
  Connection net;
  if (!net.Open("Ulm_Net")) throw std::runtime_error(net.Error());
  RunOrThrow(
      net,
      "CREATE PROCEDURE qRefNode AS SELECT NUMNODE AS num, NAMENODE, TYPENODE, GEOHNODE, SQX, SQY FROM node");
  // Each branch is listed twice, once from either end, so that it can be found by num from both.
  // Branch 7 from node 3 to node 5 gives (3, 7, 5) and (5, 7, 3); taking num = 3 shows 5 as the
  // other end. A total of lengths is therefore right for one node, while over the whole query it
  // would count every branch twice. ORDER BY 2 sorts the united rows by the second column, the
  // branch number.
  RunOrThrow(
      net,
      "CREATE PROCEDURE qRefChamberBranches AS SELECT NUMNODE AS num, NBRANCH, ANUMNODE AS OTHER, LENGTHB "
      "FROM branch UNION ALL SELECT ANUMNODE, NBRANCH, NUMNODE, LENGTHB FROM branch ORDER BY 2");
  RunOrThrow(net,
             "CREATE PROCEDURE qRefBranch AS SELECT NBRANCH AS num, NUMNODE, ANUMNODE, LENGTHB FROM branch");
  // Reads the link table alone, so a node without associated documents gives no rows, not an empty
  // one.
  RunOrThrow(net,
             "CREATE PROCEDURE qRefNodeAss AS SELECT NUMNODE AS num, NAMEASS, pathass, IsPrior FROM assnode");
  RunOrThrow(
      net,
      "CREATE PROCEDURE qRefBranchAss AS SELECT NBRANCH AS num, NAMEASS, pathass, IsPrior FROM assbranch");
  // The associated documents: files of the town's folder.
  const std::string docs = folder + "/assdocs";
  // Makes missing parent folders as well, and an existing folder is no error. It has to come
  // before the files, because opening a stream does not create folders.
  std::filesystem::create_directories(docs);
  // The names must agree with the pathass values inserted below, which repeat them with the
  // assdocs/ prefix.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"tec1.txt", "Паспорт ТЭЦ-1 «Северная»\n"},
      {"tec1-scheme.txt", "Схема ТЭЦ-1 «Северная»\n"},
      {"kot2.txt", "Паспорт котельной «Заречная»\n"},
      {"branch1.txt", "Акт обследования участка 1\n"}};
  for (const auto& [name, text] : files) {
    // Opening this way empties an existing file, so a repeated run replaces the text and does not
    // add to it.
    std::ofstream out(docs + "/" + name);
    out << text;
    // A stream that failed to open stays failed through the write, so this one test covers both
    // cases.
    if (!out) throw std::runtime_error("cannot write " + docs + "/" + name);
  }
  // Paths are relative to the town's folder, so the folder can be moved without touching the base.
  // NUMASS counts from 1 within each node. IsPrior does not follow that count: for node 1 the
  // second document, the scheme, is the main one.
  InsertRows(net, "assnode", {"NUMNODE", "NUMASS", "NAMEASS", "pathass", "IsPrior"},
             {{1, 1, "Паспорт ТЭЦ", "assdocs/tec1.txt", 0},
              {1, 2, "Схема ТЭЦ", "assdocs/tec1-scheme.txt", 1},
              {2, 1, "Паспорт котельной", "assdocs/kot2.txt", 0}});
  InsertRows(net, "assbranch", {"NBRANCH", "NUMASS", "NAMEASS", "pathass", "IsPrior"},
             {{1, 1, "Акт обследования", "assdocs/branch1.txt", 1}});
  Connection city;
  if (!city.Open("Ulm_City")) throw std::runtime_error(city.Error());
  // REFER is 1 in all five rows. TYPETOPO is set for the two documents meant for one sort of node,
  // the chamber's branches and the source's papers, and left without a value in the others. Its
  // numbers are not those of TYPENODE: the chamber document has 2 here, while chambers are type 3
  // in DESSEL.
  InsertRows(
      city, "descrdoc",
      {"CODDOC", "NAMEDOC", "NCOL_HEAD", "QUERYDATA", "QUERYHEAD", "REPORT", "SEARCH", "REFER", "DSELECT",
       "VIDOBJ", "TYPETOPO", "ExistAgr", "HFont", "BreakPage"},
      {{kRefNodeDoc, "Справка по узлу", 0, "qRefNode", "", 0, 0, 1, 0, 3, Value(), 0, Value(), 0},
       {kRefChamberBranchesDoc, "Участки у камеры", 0, "qRefChamberBranches", "", 0, 0, 1, 0, 3, 2, 1,
        Value(), 0},
       {kRefBranchDoc, "Справка по участку", 0, "qRefBranch", "", 0, 0, 1, 0, 0, Value(), 0, Value(), 0},
       {kRefNodeAssDoc, "Документы источника (связанный)", 0, "qRefNodeAss", "", 0, 0, 1, 0, 3, 1, 0, Value(),
        0},
       {kRefBranchAssDoc, "Документы участка (связанный)", 0, "qRefBranchAss", "", 0, 0, 1, 0, 0, Value(), 0,
        Value(), 0}});
  // The node document describes num but hides it with SEE 0; the other documents leave it out of
  // their columns altogether. The file path and the main-document mark have TYPDATA values of
  // their own, 8 and 4, apart from the 1 and 2 of ordinary texts and numbers.
  InsertRows(city, "DESCRCOL",
             {"CODDOC", "NUMCOL", "NAMSQLCOL", "NAMECOL", "WIDTHCOL", "TYPDATA", "FORMAT", "TYPCENTR", "SEE",
              "TYPPAR", "TYPEAGR"},
             {{kRefNodeDoc, 1, "num", "Номер", 8, 1, "", 3, 0, 0, Value()},
              {kRefNodeDoc, 2, "NAMENODE", "Наименование", 30, 1, "", 1, 1, 0, Value()},
              {kRefNodeDoc, 3, "TYPENODE", "Тип", 5, 1, "", 2, 1, 0, Value()},
              {kRefNodeDoc, 4, "GEOHNODE", "Отметка, м", 10, 2, "8.2", 3, 1, 0, Value()},
              {kRefNodeDoc, 5, "SQX", "Столбец квадрата", 6, 1, "", 3, 1, 0, Value()},
              {kRefNodeDoc, 6, "SQY", "Строка квадрата", 6, 1, "", 3, 1, 0, Value()},
              {kRefChamberBranchesDoc, 1, "NBRANCH", "Участок", 8, 1, "", 3, 1, 0, Value()},
              {kRefChamberBranchesDoc, 2, "OTHER", "Другой конец", 8, 1, "", 3, 1, 0, Value()},
              {kRefChamberBranchesDoc, 3, "LENGTHB", "Длина", 10, 2, "8.3", 3, 1, kLengthParam, 1},
              {kRefBranchDoc, 1, "NUMNODE", "Начало", 8, 1, "", 3, 1, 0, Value()},
              {kRefBranchDoc, 2, "ANUMNODE", "Конец", 8, 1, "", 3, 1, 0, Value()},
              {kRefBranchDoc, 3, "LENGTHB", "Длина", 10, 2, "8.3", 3, 1, kLengthParam, Value()},
              {kRefNodeAssDoc, 1, "NAMEASS", "Документ", 24, 1, "", 1, 1, 0, Value()},
              {kRefNodeAssDoc, 2, "pathass", "Файл", 12, 8, "", 1, 1, 0, Value()},
              {kRefNodeAssDoc, 3, "IsPrior", "Основной", 6, 4, "", 2, 1, 0, Value()},
              {kRefBranchAssDoc, 1, "NAMEASS", "Документ", 24, 1, "", 1, 1, 0, Value()},
              {kRefBranchAssDoc, 2, "pathass", "Файл", 12, 8, "", 1, 1, 0, Value()},
              {kRefBranchAssDoc, 3, "IsPrior", "Основной", 6, 4, "", 2, 1, 0, Value()}});
  // Goes with ExistAgr 1 of the chamber document and TYPEAGR 1 of its length column; the three
  // have to be changed together.
  InsertRows(city, "DESCRAGR",
             {"CODDOC", "NUMAGR", "NAMEAGR", "TYPEAGR", "NROWLAST", "NROWFIRST", "CalcZero", "nColKey"},
             {{kRefChamberBranchesDoc, 1, "Общая длина", 1, 30000, 1, 0, 0}});
}

// Must run after the nodes are stored, since the bounds are taken from them, and after the city3
// folder exists, since the stream will not create it. The keys are appended, so they fall into
// whichever section ends the file, and a second run would add them again.
void WriteDocumentSettings(const std::string& folder) {
  Connection net;
  Rows range;
  // Opening, querying and the shape of the answer are checked in one condition, left to right, so
  // range[0] is touched only once a row is known to be there.
  if (!net.Open("Ulm_Net") || !net.Query("SELECT MIN(SQX), MAX(SQX), MIN(SQY), MAX(SQY) FROM node", range) ||
      range.empty() || range[0].size() != 4)
    throw std::runtime_error("cannot read the squares of the nodes: " + net.Error());
  // References into range, not copies: range must stay unchanged until the settings are written.
  const std::string& bx = range[0][0];
  const std::string& ex = range[0][1];
  const std::string& by = range[0][2];
  const std::string& ey = range[0][3];
  // Only the squares: the town's extent keys are also the map's cover, which the demo leaves to its
  // default.
  std::ofstream out(folder + "/city3/plsize.ini", std::ios::app);
  out << "BSQX=" << bx << "\nESQX=" << ex << "\nBSQY=" << by << "\nESQY=" << ey << "\n";
  if (!out) throw std::runtime_error("cannot write the town's squares in " + folder);
}

}  // namespace demo

namespace demo {

// Writes the search by node name and fills the lists for finding, path, trace and local selection.
// Those lists name documents described by WriteSelectionDocuments, so both functions are needed
// for the codes to lead anywhere.
void WriteSearchDocuments() {
  // The searches run in the graphics base, which links the nodes of the network base.
  Connection graphics;
  if (!graphics.Open("Ulm_Scr")) throw std::runtime_error(graphics.Error());
  // The name must match as a whole; there is no pattern. Joining scr adds the position on the map:
  // a node without a row there is not found, and one with several rows comes out once for each.
  // The VIDOBJ test is needed because scr numbers are matched by NUM alone, and other kinds of
  // object may carry the same number.
  RunOrThrow(
      graphics,
      "CREATE PROCEDURE qFindNodeByName (nam TEXT(50)) AS SELECT n.NUMNODE AS num, n.NAMENODE, "
      "n.TYPENODE, s.XCENTER, s.YCENTER FROM node n, scr s WHERE s.VIDOBJ = 3 AND s.NUM = n.NUMNODE AND "
      "n.NAMENODE = nam ORDER BY n.NUMNODE");
  // The description tables stay in the city base and are linked here under their own names, so the
  // search base sees the rows added below without a second copy.
  InsertRows(graphics, "jet_link", {"NAME", "SOURCEDB", "SOURCETABLE"},
             {{"descrdoc", "city.mdb", "descrdoc"},
              {"listdocs", "city.mdb", "listdocs"},
              {"VARIABLE", "city.mdb", "VARIABLE"},
              {"DESCRCOL", "city.mdb", "DESCRCOL"}});
  Connection city;
  if (!city.Open("Ulm_City")) throw std::runtime_error(city.Error());
  // SEARCH is 1 and REPORT 0, whereas the search by squares in WriteDocumentDescriptions has both
  // set.
  InsertRows(city, "descrdoc",
             {"CODDOC", "NAMEDOC", "NCOL_HEAD", "QUERYDATA", "QUERYHEAD", "REPORT", "SEARCH", "REFER",
              "DSELECT", "VIDOBJ"},
             {{kFindNodeByNameDoc, "Узел по наименованию", 0, "qFindNodeByName", "", 0, 1, 0, 0, 3}});
  // The single variable supplies nam. Its input width of 30 stays within the 50 characters the
  // parameter is declared with.
  InsertRows(
      city, "VARIABLE",
      {"CODDOC", "CODVAR", "NUMVAR", "NAMEVAR", "TYPVAR", "FORMAT", "TYPECNTRL", "WIDTHCNTRL", "ORDERVAR"},
      {{kFindNodeByNameDoc, "Nam", 1, "Наименование узла", 1, "", 1, 30, 1}});
  // XCENTER and YCENTER are returned by the query but not described as columns, and num is
  // described with SEE 0, so the visible columns are the name and the type.
  InsertRows(city, "DESCRCOL",
             {"CODDOC", "NUMCOL", "NAMSQLCOL", "NAMECOL", "WIDTHCOL", "TYPDATA", "FORMAT", "TYPCENTR", "SEE",
              "TYPPAR", "TYPEAGR"},
             {{kFindNodeByNameDoc, 1, "num", "Номер", 8, 1, "", 3, 0, 0, Value()},
              {kFindNodeByNameDoc, 2, "NAMENODE", "Наименование", 20, 1, "", 1, 1, 0, Value()},
              {kFindNodeByNameDoc, 3, "TYPENODE", "Тип", 5, 1, "", 2, 1, 0, Value()}});
  // The four lists after the first hold the same pair in the same order, nodes by type and then
  // long branches. They are separate lists, so changing one leaves the others as they are.
  InsertRows(city, "listdocs", {"LISTDOC", "NUMDOC", "CODDOC"},
             {{kFindDocList, 1, kFindNodeByNameDoc},
              {kPathShowList, 1, kSelNodesByTypeDoc},
              {kPathShowList, 2, kSelLongBranchesDoc},
              {kPathShowListC, 1, kSelNodesByTypeDoc},
              {kPathShowListC, 2, kSelLongBranchesDoc},
              {kTraceShowList, 1, kSelNodesByTypeDoc},
              {kTraceShowList, 2, kSelLongBranchesDoc},
              {kLocSelList, 1, kSelNodesByTypeDoc},
              {kLocSelList, 2, kSelLongBranchesDoc}});
}

}  // namespace demo

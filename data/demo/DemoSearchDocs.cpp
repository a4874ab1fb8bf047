// The search documents of nodes: queries in the graphics base (which links the network's nodes),
// descriptions, parameters and columns in the city base.
#include "DemoSearchDocs.h"

#include <stdexcept>

#include "DemoDocumentRows.h"
#include "OdbcLink.h"

namespace demo {

// Builds each search document in two halves: a stored procedure in Ulm_Scr that returns the rows,
// and rows in Ulm_City that describe it. Only matching text joins the halves, so a procedure,
// parameter or column renamed in one must be renamed in the other.
void WriteNodeSearchDocuments() {
  Connection graphics;
  if (!graphics.Open("Ulm_Scr")) throw std::runtime_error(graphics.Error());
  // The join with scr keeps just the nodes that have a drawn object of kind 3, and takes their
  // centre from it. With typ = 3 the rows are the heat chambers.
  RunOrThrow(graphics,
             "CREATE PROCEDURE qFindNodesByType (typ DOUBLE) AS SELECT n.NUMNODE AS num, n.NAMENODE AS NAME, "
             "n.TYPENODE, s.XCENTER, s.YCENTER FROM node n, scr s WHERE s.VIDOBJ = 3 AND s.NUM = n.NUMNODE AND "
             "n.TYPENODE = typ ORDER BY n.NUMNODE");
  RunOrThrow(graphics,
             "CREATE PROCEDURE qFindSourceNodes AS SELECT n.NUMNODE AS num, n.NAMENODE AS NAME, n.TYPENODE, "
             "s.XCENTER, s.YCENTER FROM node n, scr s WHERE s.VIDOBJ = 3 AND s.NUM = n.NUMNODE AND "
             "n.TYPENODE IN (1, 2) ORDER BY n.NUMNODE");
  // The constants 1 and 0 are the scheme type and order under which WriteSchemes stores a
  // chamber's drawing, so a found row leads to that scheme.
  RunOrThrow(graphics,
             "CREATE PROCEDURE qFindChamberSchemes AS SELECT n.NUMNODE AS num, n.NAMENODE AS NAME, 1 AS TypTrosk, "
             "0 AS NUMORDER, s.XCENTER, s.YCENTER FROM node n, scr s WHERE s.VIDOBJ = 3 AND s.NUM = n.NUMNODE AND "
             "n.TYPENODE = 3 ORDER BY n.NUMNODE");
  Connection city;
  if (!city.Open("Ulm_City")) throw std::runtime_error(city.Error());
  // QUERYDATA must spell the procedure names created above. VIDOBJ 3 is the same object kind the
  // procedures filter scr by.
  InsertRows(city, "descrdoc",
             {"CODDOC", "NAMEDOC", "NCOL_HEAD", "QUERYDATA", "QUERYHEAD", "REPORT", "SEARCH", "REFER",
              "DSELECT", "VIDOBJ"},
             {{kNodesByTypeSearchDoc, "Узлы по типу", 0, "qFindNodesByType", "", 0, 1, 0, 0, 3},
              {kSourceNodesSearchDoc, "Источники и котельные", 0, "qFindSourceNodes", "", 0, 1, 0, 0, 3},
              {kChamberSchemesSearchDoc, "Схемы камер", 0, "qFindChamberSchemes", "", 0, 1, 0, 0, 3}});
  // Typ feeds the typ parameter of qFindNodesByType; the other two procedures take no parameter
  // and so have no row here.
  InsertRows(
      city, "VARIABLE",
      {"CODDOC", "CODVAR", "NUMVAR", "NAMEVAR", "TYPVAR", "FORMAT", "TYPECNTRL", "WIDTHCNTRL", "ORDERVAR"},
      {{kNodesByTypeSearchDoc, "Typ", 1, "Тип узла", 2, "6.2", 18, 10, 1}});
  // NAMSQLCOL repeats the column names and aliases of the SELECT lists. XCENTER and YCENTER are
  // returned by the procedures but get no description.
  InsertRows(city, "DESCRCOL",
             {"CODDOC", "NUMCOL", "NAMSQLCOL", "NAMECOL", "WIDTHCOL", "TYPDATA", "FORMAT", "TYPCENTR", "SEE",
              "TYPPAR", "TYPEAGR"},
             {{kNodesByTypeSearchDoc, 1, "num", "Номер", 8, 1, "", 3, 0, 0, Value()},
              {kNodesByTypeSearchDoc, 2, "NAME", "Наименование", 20, 1, "", 1, 1, 0, Value()},
              {kNodesByTypeSearchDoc, 3, "TYPENODE", "Тип", 5, 1, "", 2, 1, 0, Value()},
              {kSourceNodesSearchDoc, 1, "num", "Номер", 8, 1, "", 3, 0, 0, Value()},
              {kSourceNodesSearchDoc, 2, "NAME", "Наименование", 20, 1, "", 1, 1, 0, Value()},
              {kSourceNodesSearchDoc, 3, "TYPENODE", "Тип", 5, 1, "", 2, 1, 0, Value()},
              {kChamberSchemesSearchDoc, 1, "num", "Номер", 8, 1, "", 3, 0, 0, Value()},
              {kChamberSchemesSearchDoc, 2, "NAME", "Наименование", 20, 1, "", 1, 1, 0, Value()},
              {kChamberSchemesSearchDoc, 3, "TypTrosk", "Тип схемы", 5, 1, "", 2, 0, 0, Value()},
              {kChamberSchemesSearchDoc, 4, "NUMORDER", "Порядок", 5, 1, "", 2, 0, 0, Value()}});
  // NUMDOC numbers the documents within one list, starting again at 1. A document may stand in
  // several lists: kNodesByTypeSearchDoc is second in list 203 and first in list 45, with a single
  // description.
  InsertRows(city, "listdocs", {"LISTDOC", "NUMDOC", "CODDOC"},
             {{kNodeSearchList, 1, kFindNodeByNameDoc},
              {kNodeSearchList, 2, kNodesByTypeSearchDoc},
              {kNodeTreeSearchList, 1, kNodesByTypeSearchDoc},
              {kNodeTreeSearchList, 2, kSourceNodesSearchDoc},
              {kSchemeSearchList, 1, kChamberSchemesSearchDoc}});
}

}  // namespace demo

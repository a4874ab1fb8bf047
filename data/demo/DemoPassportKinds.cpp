// The equipment kinds of the demo's passports and the input forms the map reaches by them.
#include "DemoPassportKinds.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "DemoFormKinds.h"
#include "DemoForms.h"
#include "OdbcLink.h"

namespace demo {

namespace {

// A copy of a program's levels and sublevels under another program code (the forms themselves
// are shared).
void CopyProgram(Connection& city, int from, int to) {
  // Both codes go into the SQL as text: the target as a constant in the select list, the source in
  // the WHERE. A source without rows copies nothing and reports no error.
  const std::string f = std::to_string(from), t = std::to_string(to);
  RunOrThrow(
      city,
      "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, CODDOC, [COUNT], MAYDELETE, TABLE_ID, "
      "INDEX_ID, MAYADD, NUMALG, FICTLEVEL) SELECT " +
          t +
          ", NLEVEL, NAMFORMLIN, MAYWRITE, CODDOC, [COUNT], MAYDELETE, TABLE_ID, INDEX_ID, MAYADD, NUMALG, "
          "FICTLEVEL FROM FORMLINE WHERE CODPROGRAM=" +
          f);
  // CODFORM is copied unchanged, which is what makes the two programs share their forms: a column
  // changed in one shows in the other. The FORMINP row of the target isn't made here; the caller
  // writes it.
  RunOrThrow(
      city, "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) SELECT " +
                t +
                ", NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg FROM formtit WHERE CODPROGRAM=" + f);
}

// The search document of each kind: its query in the network base (keyed by NUMNODE, which a
// branch's query takes from NBRANCH), its name column and its list, named in the kind's forms.
void WriteKindSearchDocuments(Connection& city, Connection& net) {
  // One entry yields a stored query, a document with two columns, a list holding that document,
  // and the link from each form to the list.
  struct Kind {
    int list, doc;
    const char* title;
    const char* query;
    const char* select;
    std::vector<int> forms;
  };
  // Each select must return columns called NUMNODE and NAME, because the same two column
  // descriptions serve all four documents. That is why a branch's number is returned under both
  // names.
  const std::vector<Kind> kinds = {
      {kNodeKindSearchList, kNodeKindSearchDoc, "Узел", "qPaspKindNode",
       "SELECT NUMNODE, NAMENODE AS NAME FROM node", {kNodeKindForm}},
      {kPumpStationKindSearchList, kPumpStationKindSearchDoc, "Насосная станция", "qPaspKindPstation",
       "SELECT p.NUMNODE, n.NAMENODE AS NAME FROM pstation p, node n WHERE n.NUMNODE = p.NUMNODE",
       {kPumpStationKindForm}},
      {kSourceKindSearchList, kSourceKindSearchDoc, "Источник", "qPaspKindSource",
       "SELECT NUMNODE, NAMESRC AS NAME, CODCONS FROM source", {kSourceForm}},
      {kBranchKindSearchList, kBranchKindSearchDoc, "Участок", "qPaspKindBranch",
       "SELECT NBRANCH AS NUMNODE, NBRANCH AS NAME FROM branch", {kBranchKindForm}},
  };
  std::vector<std::vector<Value>> docs, cols, lists;
  for (const Kind& k : kinds) {
    // The query is created under the name that the document row below stores in QUERYDATA, so the
    // two have to stay equal. The name must still be free in the network base.
    RunOrThrow(net, std::string("CREATE PROCEDURE ") + k.query + " AS " + k.select);
    // These values are matched by position with the column names given to InsertRows after the
    // loop; the single 1 falls on SEARCH.
    docs.push_back({k.doc, k.title, 0, k.query, "", 0, 1, 0, 0, 3});
    cols.push_back({k.doc, 1, "NUMNODE", "Номер", 8, 1, "", 3, 0, 0, Value()});
    cols.push_back({k.doc, 2, "NAME", "Наименование", 20, 1, "", 1, 1, 0, Value()});
    lists.push_back({k.list, 1, k.doc});
    for (int form : k.forms)
      RunOrThrow(city, "UPDATE FORMINP SET ldinpg=" + std::to_string(k.list) +
                           " WHERE CODPROGRAM=" + std::to_string(form));
  }
  InsertRows(city, "descrdoc",
             {"CODDOC", "NAMEDOC", "NCOL_HEAD", "QUERYDATA", "QUERYHEAD", "REPORT", "SEARCH", "REFER",
              "DSELECT", "VIDOBJ"},
             docs);
  InsertRows(city, "DESCRCOL",
             {"CODDOC", "NUMCOL", "NAMSQLCOL", "NAMECOL", "WIDTHCOL", "TYPDATA", "FORMAT", "TYPCENTR", "SEE",
              "TYPPAR", "TYPEAGR"},
             cols);
  InsertRows(city, "listdocs", {"LISTDOC", "NUMDOC", "CODDOC"}, lists);
}

}  // namespace

// Fills the city base first, then the network base, whose view joins tables of both. The forms of
// chambers, pump stations, branches, the source and regulator nodes must already exist, since they
// are copied or updated here and an absent one would pass without an error.
void WritePassportKinds() {
  Connection city, net;
  if (!city.Open("Ulm_City") || !net.Open("Ulm_Net"))
    throw std::runtime_error("passport kinds: " + city.Error() + net.Error());
  InsertRows(city, "DESEQUIP",
             {"WHATEQ", "NAMWHAT", "DATANAME", "NUMSYMB", "NECCOND", "INSTRUCT", "ForDamage"},
             {{kKindNode, "Узел", "node", Value(), Value(), 0, 0},
              {kKindSource, "Источник", "source", Value(), Value(), 0, 0},
              {kKindPumpStation, "Насосная станция", "pstation", Value(), Value(), 0, 0},
              {kKindConsumer, "Потребитель", "consumer", Value(), Value(), 0, 0},
              {kKindBranch, "Участок", "branch", Value(), Value(), 0, 0}});
  // Three kinds get a form row of their own here, while the source's existing row is updated
  // further down. The search list, ldinpg, is left for WriteKindSearchDocuments to set.
  InsertRows(city, "FORMINP",
             {"CODPROGRAM", "NAMEINP", "VIDOBJ", "TYPINP", "WHATEQ", "LDINP", "Numalg", "COUNTFIRST"},
             {{kNodeKindForm, "Узел", 3, 3, kKindNode, 222, Value(), 0},
              {kPumpStationKindForm, "Насосная станция", 3, 3, kKindPumpStation, Value(), Value(), 0},
              {kBranchKindForm, "Участок", 0, 3, kKindBranch, Value(), Value(), 0}});
  CopyProgram(city, kChamberForm, kNodeKindForm);
  CopyProgram(city, kPumpStationForm, kPumpStationKindForm);
  CopyProgram(city, kBranchForm, kBranchKindForm);
  // The source's own form is the one of its kind.
  RunOrThrow(city, "UPDATE FORMINP SET VIDOBJ=3, WHATEQ=" + std::to_string(kKindSource) +
                       " WHERE CODPROGRAM=" + std::to_string(kSourceForm));

  // The group input of the regulator nodes: the index column of their own form, under a form of
  // its own that the map offers for the marked nodes of topology kind 2.
  const std::string group = std::to_string(kRegulatorGroupForm), own = std::to_string(kRegulatorNodeForm);
  RunOrThrow(
      city,
      "INSERT INTO FORMINP (CODPROGRAM, NAMEINP, VIDOBJ, TYPINP, TYPETOPO, SPACEFIND, ONLYGR, COUNTFIRST) "
      "VALUES (" +
          group + ", 'Индексы регуляторных узлов', 3, 1, 2, 1, 1, 0)");
  // Unlike CopyProgram, this takes level 1 only and gives it a new name. The sublevel and its form
  // are written separately below, so the group form has columns of its own.
  RunOrThrow(
      city,
      "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, CODDOC, [COUNT], MAYDELETE, "
      "TABLE_ID, INDEX_ID, MAYADD, NUMALG, FICTLEVEL) SELECT " +
          group +
          ", NLEVEL, 'Индексы', MAYWRITE, CODDOC, [COUNT], MAYDELETE, TABLE_ID, INDEX_ID, MAYADD, NUMALG, "
          "FICTLEVEL FROM FORMLINE WHERE NLEVEL=1 AND CODPROGRAM=" +
          own);
  // The form code is the program code with the digits 11 appended as text, for level 1 and
  // sublevel 1: program 70 would give 7011, not 81.
  RunOrThrow(
      city,
      "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) VALUES (" +
          group + ", 1, 1, " + group + "11, 'Индекс', 1, NULL)");
  // Column 2 of the regulator nodes' own form becomes column 1, the only one, of the group form.
  // If the columns of the own form are renumbered, the filter NUMCOL=2 must follow.
  RunOrThrow(
      city,
      "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, TYPECNTRL, "
      "WIDTHCNTRL, NUMROWLIST, QUERYVAR, NUMCOLQV, TYPPAR, NoSee, DefValue, NoCor) SELECT " +
          group +
          "11, 1, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, TYPECNTRL, WIDTHCNTRL, NUMROWLIST, QUERYVAR, "
          "NUMCOLQV, TYPPAR, NoSee, DefValue, NoCor FROM FORMCOL WHERE NUMCOL=2 AND CODFORM=" +
          own + "11");

  // Node types: 1 ТЭЦ, 2 котельная, 3 камера, 4 узел ответвления, 5 ввод, 6 насосная, 7 узел
  // регулирования; branches have type (LOGM) 0.
  std::vector<std::vector<Value>> kinds;
  // Every node type is first of all a plain node. The rows after the loop add a second kind to
  // some types, so type 6 is both a node and a pump station, while types 3, 4 and 7 keep just the
  // one.
  for (int type = 1; type <= 7; ++type) kinds.push_back({3, type, kKindNode});
  kinds.push_back({3, 1, kKindSource});
  kinds.push_back({3, 2, kKindSource});
  kinds.push_back({3, 6, kKindPumpStation});
  kinds.push_back({3, 5, kKindConsumer});
  kinds.push_back({0, 0, kKindBranch});
  InsertRows(net, "paspequip", {"VIDOBJ", "TYPE", "WHATEQ"}, kinds);
  // The equipment kinds and drawing types stay in the city base; the network base reaches them
  // through these links under the same names, which the view below uses.
  for (const char* table : {"desequip", "tpdraw"})
    RunOrThrow(net, std::string("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('") + table +
                        "', 'city.mdb', '" + table + "')");
  // The link rows are in place before the connection is closed and opened again, and the view that
  // names the linked tables is created on the new connection. Keep this order.
  net.Close();
  if (!net.Open("Ulm_Net")) throw std::runtime_error("passport kinds: " + net.Error());
  // The kinds of the equipment on an object's scheme, and the object's own kinds.
  RunOrThrow(
      net,
      "CREATE VIEW SelListPaspEquip AS SELECT DISTINCT tpdraw.VIDOBJ, tpdraw.TYPE, desequip.WHATEQ, "
      "desequip.NAMWHAT, desequip.DATANAME, desequip.NUMSYMB FROM ((desequip INNER JOIN Equip ON "
      "desequip.WHATEQ = Equip.WHATEQ) INNER JOIN EQUIPUSN ON (Equip.CODTPEQUIP = EQUIPUSN.CODTPEQUIP) AND "
      "(Equip.CODEQUIP = EQUIPUSN.CODEQUIP)) INNER JOIN tpdraw ON (EQUIPUSN.TYPTROSK = tpdraw.TYPTROSK) AND "
      "(EQUIPUSN.VIDOBJ = tpdraw.VIDOBJ) UNION SELECT paspequip.VIDOBJ, paspequip.TYPE, desequip.WHATEQ, "
      "desequip.NAMWHAT, desequip.DATANAME, desequip.NUMSYMB FROM paspequip INNER JOIN desequip ON "
      "paspequip.WHATEQ = desequip.WHATEQ");
  // Comes last because it updates FORMINP rows by their program code: the three kind forms had to
  // be inserted first, or their lists would be lost without an error.
  WriteKindSearchDocuments(city, net);
}

}  // namespace demo

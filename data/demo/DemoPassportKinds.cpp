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
  const std::string f = std::to_string(from), t = std::to_string(to);
  RunOrThrow(
      city,
      "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, CODDOC, [COUNT], MAYDELETE, TABLE_ID, "
      "INDEX_ID, MAYADD, NUMALG, FICTLEVEL) SELECT " +
          t +
          ", NLEVEL, NAMFORMLIN, MAYWRITE, CODDOC, [COUNT], MAYDELETE, TABLE_ID, INDEX_ID, MAYADD, NUMALG, "
          "FICTLEVEL FROM FORMLINE WHERE CODPROGRAM=" +
          f);
  RunOrThrow(
      city, "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) SELECT " +
                t +
                ", NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg FROM formtit WHERE CODPROGRAM=" + f);
}

}  // namespace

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
  RunOrThrow(
      city,
      "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, CODDOC, [COUNT], MAYDELETE, "
      "TABLE_ID, INDEX_ID, MAYADD, NUMALG, FICTLEVEL) SELECT " +
          group +
          ", NLEVEL, 'Индексы', MAYWRITE, CODDOC, [COUNT], MAYDELETE, TABLE_ID, INDEX_ID, MAYADD, NUMALG, "
          "FICTLEVEL FROM FORMLINE WHERE NLEVEL=1 AND CODPROGRAM=" +
          own);
  RunOrThrow(
      city,
      "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) VALUES (" +
          group + ", 1, 1, " + group + "11, 'Индекс', 1, NULL)");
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
  for (int type = 1; type <= 7; ++type) kinds.push_back({3, type, kKindNode});
  kinds.push_back({3, 1, kKindSource});
  kinds.push_back({3, 2, kKindSource});
  kinds.push_back({3, 6, kKindPumpStation});
  kinds.push_back({3, 5, kKindConsumer});
  kinds.push_back({0, 0, kKindBranch});
  InsertRows(net, "paspequip", {"VIDOBJ", "TYPE", "WHATEQ"}, kinds);
  for (const char* table : {"desequip", "tpdraw"})
    RunOrThrow(net, std::string("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('") + table +
                        "', 'city.mdb', '" + table + "')");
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
}

}  // namespace demo

// The pipe form of a section and the feeders and services of the demo's heat network.
#include "DemoSiteForms.h"

#include <map>
#include <stdexcept>
#include <string>

#include "DemoTown.h"
#include "OdbcLink.h"

namespace demo {

// Builds three data-entry programs over the table site and fills the feeder and service lists. The
// ids of the table and its fields are looked up in the main base, the form definitions that use
// them go to the city base, and the lists go to the network base. The MetaTable and MetaField rows
// of the heat network's region must therefore exist before this runs.
void WriteSiteForms() {
  Connection main, city, net;
  // Opening stops at the first base that fails; the message joins the error texts of all three.
  if (!main.Open("Ulm_Main") || !city.Open("Ulm_City") || !net.Open("Ulm_Net"))
    throw std::runtime_error("site forms: " + main.Error() + city.Error() + net.Error());
  InsertRows(net, "FEEDER", {"NUMF", "NAMF"}, {{1, "Фидер ТЭЦ-1"}, {2, "Фидер котельной"}});
  InsertRows(net, "SERV1", {"NUMS1", "NAMES1"}, {{1, "Служба эксплуатации"}, {2, "Служба ремонта"}});
  // The second number of each row is its parent in SERV1: 11 and 12 belong to service 1, 21 to
  // service 2.
  InsertRows(net, "SERV2", {"NUMS2", "NUMS1", "NAMES2"},
             {{11, 1, "Район 1"}, {12, 1, "Район 2"}, {21, 2, "Ремонтный участок"}});

  const std::string region = std::to_string(kHeatNetworkBase);
  Rows rows;
  // A failed query and an empty result end alike, since the first row is read right after.
  if (!main.Query("SELECT Table_ID FROM MetaTable WHERE NUMREG=" + region + " AND TableName='site'", rows) ||
      rows.empty())
    throw std::runtime_error("no meta table site");
  const int site = std::stoi(rows[0][0]);
  // The table's id is already taken out of rows, which this query uses again. Finding no fields is
  // not an error here; it shows at the first lookup by name.
  if (!main.Query("SELECT FieldName, Field_ID FROM MetaField WHERE NUMREG=" + region +
                      " AND Table_ID=" + std::to_string(site),
                  rows))
    throw std::runtime_error(main.Error());
  std::map<std::string, int> fields;
  for (auto& r : rows) fields[r[0]] = std::stoi(r[1]);
  // Names match exactly, case included. A missing one throws, where operator[] would quietly give
  // field id 0.
  auto field = [&](const char* name) {
    auto at = fields.find(name);
    if (at == fields.end()) throw std::runtime_error(std::string("no meta field site.") + name);
    return at->second;
  };
  // A program of input type 2 (a section's sites) with one level on site and its one form.
  auto program = [&](int code, const char* name, const char* level, int form, int algorithm) {
    // The algorithm is written to all three tables of a program, so one argument keeps them in
    // agreement.
    InsertRows(city, "FORMINP", {"CODPROGRAM", "NAMEINP", "TYPINP", "LDINP", "Numalg", "COUNTFIRST"},
               {{code, name, 2, Value(), algorithm, 0}});
    InsertRows(city, "FORMLINE",
               {"CODPROGRAM", "NLEVEL", "NAMFORMLIN", "MAYWRITE", "CODDOC", "COUNT", "MAYDELETE", "TABLE_ID",
                "INDEX_ID", "MAYADD", "NUMALG", "FICTLEVEL"},
               {{code, 1, level, 0, Value(), 0, 1, site, Value(), 1, algorithm, 0}});
    // CODPROGRAM and NLEVEL tie the form to its level, and CODFORM ties it to its columns: program
    // 43 leads to level 1, then form 4311, then five FORMCOL rows.
    InsertRows(city, "formtit", {"CODPROGRAM", "NLEVEL", "NSUBLEVEL", "CODFORM", "NAMFORM", "TYPFORM", "Numalg"},
               {{code, 1, 1, form, level, 1, algorithm}});
  };
  // Algorithm 1 (a pipe): the rules of pipe forms apply.
  program(kSitePipeForm, "Трубопровод участка", "Трубопровод", kSitePipeMainForm, 1);
  // The laying: no rules; a combo of the laying's classifier, filled from the meta base.
  program(kSiteLayingForm, "Прокладка участка", "Прокладка", kSiteLayingMainForm, 0);
  program(kSiteCalcForm, "Гидравлика участка", "Гидравлика", kSiteCalcMainForm, 4);
  // Values are matched to the columns by position, so an unused one still needs its Value().
  // NUMCOL starts again at 1 in each form, where NSITE comes first and alone has NoCor 1.
  // CODLAYING differs from the rest: column type 5, control type 4, a list of 4 rows and no
  // format. WPIPE stands on two forms with the same field id, so both show one stored value.
  InsertRows(city, "FORMCOL",
             {"CODFORM", "NUMCOL", "TABLE_ID", "FIELD_ID", "NAMECOL", "TYPECOL", "FORMAT", "TYPECNTRL",
              "WIDTHCNTRL", "NUMROWLIST", "QUERYVAR", "NUMCOLQV", "TYPPAR", "NoSee", "DefValue", "NoCor"},
             {{kSitePipeMainForm, 1, site, field("NSITE"), "Номер участка", 2, "3.0", Value(), 4, Value(),
               Value(), Value(), Value(), 0, Value(), 1},
              {kSitePipeMainForm, 2, site, field("DIAM"), "Диаметр, мм", 2, "6.0", Value(), 8, Value(),
               Value(), Value(), Value(), 0, Value(), 0},
              {kSitePipeMainForm, 3, site, field("LENGTH"), "Длина, м", 2, "8.1", Value(), 10, Value(),
               Value(), Value(), Value(), 0, Value(), 0},
              {kSitePipeMainForm, 4, site, field("WPIPE"), "Толщина стенки, мм", 2, "5.1", Value(), 8,
               Value(), Value(), Value(), Value(), 0, Value(), 0},
              {kSitePipeMainForm, 5, site, field("YEARBUILD"), "Год прокладки", 2, "4.0", Value(), 6, Value(),
               Value(), Value(), Value(), 0, Value(), 0},
              {kSiteLayingMainForm, 1, site, field("NSITE"), "Номер участка", 2, "3.0", Value(), 4, Value(),
               Value(), Value(), Value(), 0, Value(), 1},
              {kSiteLayingMainForm, 2, site, field("CODLAYING"), "Способ прокладки", 5, Value(), 4, 24, 4,
               Value(), Value(), Value(), 0, Value(), 0},
              {kSiteCalcMainForm, 1, site, field("NSITE"), "Номер участка", 2, "3.0", Value(), 4, Value(),
               Value(), Value(), Value(), 0, Value(), 1},
              {kSiteCalcMainForm, 2, site, field("NFORM"), "Формула сопротивления", 2, "1.0", Value(), 4, Value(),
               Value(), Value(), Value(), 0, Value(), 0},
              {kSiteCalcMainForm, 3, site, field("OUTD"), "Наружный диаметр, мм", 2, "6.1", Value(), 8, Value(),
               Value(), Value(), Value(), 0, Value(), 0},
              {kSiteCalcMainForm, 4, site, field("WPIPE"), "Толщина стенки, мм", 2, "5.1", Value(), 8, Value(),
               Value(), Value(), Value(), 0, Value(), 0}});
}

}  // namespace demo

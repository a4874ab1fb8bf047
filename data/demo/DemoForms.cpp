// The passport forms of the demo town.
#include "DemoForms.h"

#include <map>
#include <stdexcept>
#include <string>

#include "DemoFormKinds.h"
#include "DemoLocRes.h"
#include "DemoTown.h"
#include "OdbcLink.h"

namespace demo {

namespace {

struct Ids {
  int table = 0;
  // Field ids by FieldName, matched case-sensitively. WriteForms reads them with [], which gives 0
  // for a name that is absent, so the names used there must be in MetaField.
  std::map<std::string, int> fields;
};

// The meta ids of a table of the heat network (the per-region copy in the main base).
Ids MetaIds(Connection& main, const std::string& table) {
  Rows rows;
  const std::string region = std::to_string(kHeatNetworkBase);
  // The region number is part of the condition because the main base keeps a copy of the meta rows
  // for each region. A failed query and an empty answer end in the same exception.
  if (!main.Query("SELECT Table_ID FROM MetaTable WHERE NUMREG=" + region + " AND TableName='" + table + "'",
                  rows) ||
      rows.empty())
    throw std::runtime_error("no meta table " + table);
  Ids ids;
  ids.table = std::stoi(rows[0][0]);
  if (!main.Query("SELECT FieldName, Field_ID FROM MetaField WHERE NUMREG=" + region +
                      " AND Table_ID=" + std::to_string(ids.table),
                  rows))
    throw std::runtime_error(main.Error());
  for (auto& r : rows) ids.fields[r[0]] = std::stoi(r[1]);
  return ids;
}

}  // namespace

// Prepares the meta rows first, then the unit of pressure in the network base, then the form rows
// in the city base, and ends with the local resistances and the forms by object kind. The relation
// from node to fixnode is updated, not inserted, so it must already be in MetaRelation. The
// inserts are plain additions with fixed codes, meant for a freshly generated town.
void WriteForms() {
  Connection main;
  if (!main.Open("Ulm_Main")) throw std::runtime_error(main.Error());
  // Both tables are looked up before the first change, so a missing one throws while the meta data
  // is still untouched.
  Ids node = MetaIds(main, "node");
  Ids fix = MetaIds(main, "fixnode");
  // A fixed pressure belongs to its node: the relation from node to fixnode (which deletes it with
  // the node) leads the form, one to one, with the input filter of the form.
  RunOrThrow(main, "UPDATE MetaRelation SET IsOneToOne = 1, FiltrInp = 'TYPENODE=3' WHERE NUMREG = " +
                       std::to_string(kHeatNetworkBase) + " AND Table_ID = " + std::to_string(node.table) +
                       " AND ForeignTable_ID = " + std::to_string(fix.table));
  // Node names are unique in the network.
  InsertRows(
      main, "MetaIndex",
      {"Table_ID", "Index_ID", "IndexName", "IsPrimary", "IsUnique", "IgnoreNulls", "DefaultGen", "NUMREG"},
      {{node.table, 2, "NodeName", 0, 1, 1, 1, kHeatNetworkBase}});
  // Ties NAMENODE to the index above as its single field, numbered from 0. The pair of table id
  // and index number 2 must be the same in both rows.
  InsertRows(main, "MetaIndexField", {"Table_ID", "Index_ID", "FieldNumber", "Field_ID", "NUMREG"},
             {{node.table, 2, 0, node.fields["NAMENODE"], kHeatNetworkBase}});

  // Fixed pressures shown in centimetres to the first person.
  Connection net;
  if (!net.Open("Ulm_Net")) throw std::runtime_error(net.Error());
  // Applies to columns by their TYPPAR: the chamber's pressure column carries kPressureParam,
  // whereas the pressure column of form 203 leaves TYPPAR NULL. The factor 0.01 is one centimetre
  // in metres.
  InsertRows(net, "Selmeas", {"PERSON", "TOBJECT", "NUMNODE", "TYPPAR", "SIGNMEAS", "CTRCAN", "FMEMBER"},
             {{1, 0, 0, kPressureParam, "см", 0.01, 0.0}});

  Connection city;
  if (!city.Open("Ulm_City")) throw std::runtime_error(city.Error());
  InsertRows(city, "FORMINP", {"CODPROGRAM", "NAMEINP", "TYPINP", "LDINP", "Numalg", "COUNTFIRST"},
             {{kChamberForm, "Камера", 1, 222, Value(), 0},
              {kNodeLevelsForm, "Узел с давлением", 1, 222, Value(), 0},
              {kBadTypeForm, "Неизвестная форма", 1, Value(), 0, 0}});
  // One row for each level. The chamber has a single level on node although it also shows a
  // fixnode column, which relies on the one-to-one relation set above; the second form gives
  // fixnode a level of its own.
  InsertRows(city, "FORMLINE",
             {"CODPROGRAM", "NLEVEL", "NAMFORMLIN", "MAYWRITE", "CODDOC", "COUNT", "MAYDELETE", "TABLE_ID",
              "INDEX_ID", "MAYADD", "NUMALG", "FICTLEVEL"},
             {{kChamberForm, 1, "Камера", 0, Value(), 0, 1, node.table, Value(), 1, 0, 0},
              {kNodeLevelsForm, 1, "Узел", 0, Value(), 0, 1, node.table, Value(), 1, 0, 0},
              {kNodeLevelsForm, 2, "Давление", 0, Value(), 0, 1, fix.table, Value(), 1, 0, 0},
              {kBadTypeForm, 1, "Камера", 0, Value(), 0, 1, node.table, Value(), 1, 0, 0}});
  // The form codes are chosen by hand here and have to match CODFORM in the columns below. They
  // stay under 1000, while WriteKindForms computes codes from 1111 up, so the two sets do not
  // meet. The TYPFORM 4 of form 901 is deliberate: it is the unknown type that kBadTypeForm stands
  // for.
  InsertRows(city, "formtit",
             {"CODPROGRAM", "NLEVEL", "NSUBLEVEL", "CODFORM", "NAMFORM", "TYPFORM", "Numalg"},
             {{kChamberForm, 1, 1, kChamberMainForm, "Основные данные", 1, Value()},
              {kChamberForm, 1, 2, kChamberStateForm, "Состояние", 1, Value()},
              {kNodeLevelsForm, 1, 1, 201, "Узел", 1, Value()},
              {kNodeLevelsForm, 1, 2, 202, "Состояние узла", 1, Value()},
              {kNodeLevelsForm, 2, 1, 203, "Давление", 1, Value()},
              {kBadTypeForm, 1, 1, 901, "Особая", 4, Value()}});
  // Each column row below must give 16 values in this order, with Value() where a column stays
  // NULL.
  const std::vector<std::string> cols = {
      "CODFORM",    "NUMCOL",     "TABLE_ID", "FIELD_ID", "NAMECOL", "TYPECOL", "FORMAT",   "TYPECNTRL",
      "WIDTHCNTRL", "NUMROWLIST", "QUERYVAR", "NUMCOLQV", "TYPPAR",  "NoSee",   "DefValue", "NoCor"};
  // The chamber's columns cover the special cases: NUMNODE is locked by NoCor 1, INDNODE is hidden
  // by NoSee 1, and FIXPRESS comes from another table than its level. Defaults are given as text
  // whatever the column's type. TYPENODE defaults to "3", the value that the relation's input
  // filter TYPENODE=3 asks for; changing one calls for changing the other.
  InsertRows(city, "FORMCOL", cols,
             {{kChamberMainForm, 1, node.table, node.fields["NUMNODE"], "Номер", 2, "8.0", Value(), 8,
               Value(), Value(), Value(), Value(), 0, Value(), 1},
              {kChamberMainForm, 2, node.table, node.fields["NAMENODE"], "Наименование", 1, "50", Value(), 30,
               Value(), Value(), Value(), Value(), 0, Value(), 0},
              {kChamberMainForm, 3, node.table, node.fields["GEOHNODE"], "Отметка, м", 2, "8.2", Value(), 10,
               Value(), Value(), Value(), Value(), 0, "100", 0},
              {kChamberMainForm, 4, fix.table, fix.fields["FIXPRESS"], "Давление", 2, "8.3", Value(), 10,
               Value(), Value(), Value(), kPressureParam, 0, Value(), 0},
              {kChamberStateForm, 1, node.table, node.fields["TYPENODE"], "Тип узла", 5, Value(), 4, 20, 8,
               "SELECT DISTINCT TYPENODE, TYPENODE FROM node WHERE TYPENODE IS NOT NULL ORDER BY TYPENODE", 1,
               Value(), 0, "3", 0},
              {kChamberStateForm, 2, node.table, node.fields["SOST"], "Включен", 4, Value(), Value(), 10,
               Value(), Value(), Value(), Value(), 0, "1", 0},
              {kChamberStateForm, 3, node.table, node.fields["INDNODE"], "Скрытый", 2, "4.0", Value(), 4,
               Value(), Value(), Value(), Value(), 1, Value(), 0},
              {201, 1, node.table, node.fields["NAMENODE"], "Наименование", 1, "50", Value(), 30, Value(),
               Value(), Value(), Value(), 0, Value(), 0},
              {202, 1, node.table, node.fields["GEOHNODE"], "Отметка, м", 2, "8.2", Value(), 10, Value(),
               Value(), Value(), Value(), 0, Value(), 0},
              {203, 1, fix.table, fix.fields["FIXPRESS"], "Давление, м", 2, "8.3", Value(), 10, Value(),
               Value(), Value(), Value(), 0, Value(), 0},
              {203, 2, fix.table, fix.fields["FIXFLOW"], "Расход", 2, "8.3", Value(), 10, Value(), Value(),
               Value(), Value(), 0, Value(), 0},
              {901, 1, node.table, node.fields["NAMENODE"], "Наименование", 1, "50", Value(), 30, Value(),
               Value(), Value(), Value(), 0, Value(), 0}});
  // Both calls add further form data. WriteKindForms opens its own connections and uses program
  // codes 11 to 27, clear of the codes 1, 2 and 9 taken above.
  WriteLocalResistances();
  WriteKindForms();
}

}  // namespace demo

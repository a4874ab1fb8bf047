// The demo town's meta description beyond the tables and fields: the kinds of bases (classifier
// 14), technical classifiers, blocks of fields, generation conditions with their links, a
// described stored query of the network base, date formats and the names of document lists.
#include <stdexcept>
#include <string>
#include <vector>

#include "DemoTown.h"
#include "OdbcLink.h"

namespace demo {

namespace {

Rows Select(Connection& c, const std::string& sql) {
  Rows rows;
  if (!c.Query(sql, rows)) throw std::runtime_error(sql + ": " + c.Error());
  return rows;
}

// The Table_ID of a described table of a kind of base.
int TableId(Connection& c, const std::string& table, int baseType) {
  Rows r = Select(c, "SELECT Table_ID FROM MetaTable WHERE TableName = '" + table +
                         "' AND BaseType = " + std::to_string(baseType));
  if (r.empty()) throw std::runtime_error("no description of " + table);
  return std::stoi(r[0][0]);
}

// What both forms of the description get: blocks, the stored query, generation links.
void Describe(Connection& c, bool perRegion, int netRegion) {
  auto region = [&](int number) { return perRegion ? Value(number) : Value(); };
  auto gen = [&](int v) { return perRegion ? Value() : Value(v); };
  Rows tables = Select(c, "SELECT Table_ID, NUMREG FROM MetaTable ORDER BY Table_ID");
  // Every table has its main block; the node table keeps its heights and extras in a second one.
  std::vector<std::vector<Value>> blocks;
  int nodeId = TableId(c, "node", 4);
  for (const auto& t : tables) {
    int id = std::stoi(t[0]);
    blocks.push_back({id, 0, 0, "Основные данные", gen(1), perRegion ? Value(std::stoi(t[1])) : Value()});
    if (id == nodeId)
      blocks.push_back({id, 1, 1, "Отметки и дополнительные данные", gen(2), region(netRegion)});
  }
  InsertRows(c, "MetaBlock", {"Table_ID", "Block_ID", "BlockNumber", "BlockName", "DefaultGen", "NUMREG"},
             blocks);
  RunOrThrow(c, "UPDATE MetaField SET Block_ID = 1 WHERE Table_ID = " + std::to_string(nodeId) +
                    " AND FieldNumber > 3");

  // A stored query of the network base, described with its text.
  Rows max = Select(c, "SELECT max(Table_ID) FROM MetaTable");
  int queryId = std::stoi(max[0][0]) + 1;
  InsertRows(c, "MetaTable",
             {"Table_ID", "TableName", "TableDescr", "IsTable", "IsBlock", "TableType", "BaseType",
              "DefaultGen", "NUMREG", "Comment"},
             {{queryId, "longpipes", "Участки длиннее 100 м", 0, 0, 1, 4, gen(1), region(netRegion),
               "SELECT NBRANCH, LENGTHB FROM branch WHERE LENGTHB > 100"}});
  InsertRows(c, "MetaQuery", {"Table_ID", "ACCESS_SQL", "MSSQL_SQL", "MSSQL_PARAMS", "NUMREG"},
             {{queryId, "SELECT NBRANCH, LENGTHB FROM branch WHERE LENGTHB > 100",
               "SELECT NBRANCH, LENGTHB FROM branch WHERE LENGTHB > 100", "", region(netRegion)}});

  // Generation links: the pump station's table, a block, a field, an index and a relation.
  int pst = TableId(c, "pstation", 4);
  Rows field = Select(c, "SELECT Field_ID FROM MetaField WHERE Table_ID = " +
                             std::to_string(TableId(c, "consumer", 4)) + " AND FieldNumber = 2");
  Rows rel = Select(c, "SELECT min(Relation_ID) FROM MetaRelation");
  int consumer = TableId(c, "consumer", 4);
  std::vector<std::vector<Value>> links = {
      {1, pst, 0, 1, 1, 3, region(netRegion)},
      {2, nodeId, 1, 2, 2, 3, region(netRegion)},
      {3, consumer, std::stoi(field[0][0]), 2, 1, 2, region(netRegion)},
      {4, nodeId, 1, 1, 1, 1, region(netRegion)},
  };
  if (!rel.empty() && !rel[0][0].empty())
    links.push_back({5, std::stoi(rel[0][0]), 0, 1, 2, 3, region(netRegion)});
  InsertRows(
      c, "MetaGen",
      {"ObjectType", "Object_ID", "SubObject_ID", "GenConditionID", "IsStrict", "IsStrictFalse", "NUMREG"},
      links);
}

}  // namespace

void WriteMetaExtras() {
  Connection meta, main;
  if (!meta.Open("Ulm_Meta") || !main.Open("Ulm_Main")) throw std::runtime_error(meta.Error() + main.Error());
  const int netRegion = kHeatNetworkBase;
  if (!meta.Begin() || !main.Begin()) throw std::runtime_error(meta.Error() + main.Error());

  // Classifier 14: the kinds of bases by group code.
  InsertRows(meta, "MetaGlobTit", {"ClassID", "ClassName"}, {{14, "Виды баз"}});
  std::vector<std::vector<Value>> kinds = {
      {14, 0, "База метаописания"}, {14, 1, "База названий"}, {14, 2, "Городская подоснова"},
      {14, 3, "Городская база"},    {14, 4, "Сетевая база"},  {14, 6, "Главная база"},
      {14, 14, "Графическая база"}, {14, 15, "Архив"},        {14, 16, "База расчётов"},
  };
  InsertRows(meta, "MetaGlobNam", {"ClassID", "ClassValueID", "ClassValue"}, kinds);
  // Technical classifiers.
  InsertRows(meta, "MetaTechTit", {"ClassID", "ClassName"}, {{1, "Материал труб"}, {2, "Тип компенсатора"}});
  InsertRows(
      meta, "MetaTechNam", {"ClassID", "ClassValueID", "ClassValue"},
      {{1, 1, "Сталь"}, {1, 2, "Чугун"}, {1, 3, "Полиэтилен"}, {2, 1, "П-образный"}, {2, 2, "Сильфонный"}});
  // Generation conditions.
  InsertRows(meta, "MetaGenCondition",
             {"GenConditionID", "GenConditionName", "GenConditionDescr", "GenConditionExpr"},
             {{1, "Насосные станции", "Сеть с насосными станциями", "PumpStations > 0"},
              {2, "Учёт потребителей", "Ведётся учёт потребителей", "Consumers = 1"}});

  // Date formats offered to users.
  InsertRows(meta, "DateForm", {"Code", "Format", "FormatW", "Input", "NameFormat"},
             {{1, "dd.MM.yyyy", "%d.%m.%Y", 1, "День.месяц.год"},
              {2, "dd.MM.y HH:mm", "%d.%m.%y %H:%M", 1, "Дата и время"},
              {3, "MMMM yyyy", "%B %Y", 0, "Месяц и год"}});

  Describe(meta, false, netRegion);
  Describe(main, true, netRegion);
  if (!meta.Commit() || !main.Commit()) throw std::runtime_error(meta.Error() + main.Error());
  // Names of the document lists of the city base.
  Connection city;
  if (!city.Open("Ulm_City")) throw std::runtime_error(city.Error());
  InsertRows(city, "namlistd", {"LISTDOC", "NAMELIST", "SAMEPARAM"},
             {{101, "Паспорта тепловых камер", 1},
              {222, "Акты обследования участков", 0},
              {305, "Ведомости потребителей", 1}});
  // The stored query is described for the kind of base: every network base of the region has it.
  for (const DemoBase& b : DemoBases()) {
    if (b.group != 4) continue;
    Connection c;
    if (!c.Open(b.dsn)) throw std::runtime_error(c.Error());
    RunOrThrow(c, "CREATE VIEW longpipes AS SELECT NBRANCH, LENGTHB FROM branch WHERE LENGTHB > 100");
  }
}

}  // namespace demo

// Test support: two documents of the demo town's nodes, built from the rows of its network base as
// the documents library builds them. "Nodes by type" has the type as its side header, a two-level
// column header, a running column, a hidden column summed under the table, totals per type and a
// total over all rows; "Nodes by index" has a total per group of its first column and one over all
// rows.
#pragma once

#include <string>
#include <vector>

#include "DocRecords.h"

namespace ylmtest {

// One node of the network base: number, name, type, index, X square and height ("%.2f").
struct NodeRow {
  std::string num, name, type, index, sqx, height;
};

inline std::string Height(const std::string& text) {
  char buf[32];
  snprintf(buf, sizeof buf, "%.2f", DocCellNumber(text.c_str()));
  return buf;
}

// The nodes in the order of the first document (by type, then number).
inline void NodesByType(DocRun& run, const std::vector<NodeRow>& nodes) {
  run.Doc(7001, "Узлы сети по типам");
  run.Param("Сеть", "Демонстрационный город");
  run.Col({"Тип", 5, 2, 77, 1});
  run.Col({"Номер", 6, 3, 77, 2, "10.0"});
  run.Col({"Наименование", 24, 1});
  run.Col({"Отметка", 9, 3, 1, 2, ".2"});
  run.Col({"Нарастающим итогом", 12, 3, 3, 2, ".2", 0, 1});
  run.Col({"Квадрат X", 6, 3, 1, 2, "10.0", 1});
  run.Head(1, 1, 2, "Узел");
  run.Head(1, 3, 2, "Высота, м");
  run.Head(2, 1, 1, "номер");
  run.Head(2, 2, 1, "имя");
  run.Head(2, 3, 1, "отметка");
  run.Head(2, 4, 1, "нарастающим итогом");
  for (size_t i = 0; i < nodes.size();) {
    size_t j = i;
    while (j < nodes.size() && nodes[j].type == nodes[i].type) ++j;
    run.Side(int(i) + 1, 1, int(j - i), nodes[i].type.c_str());
    i = j;
  }
  for (const NodeRow& n : nodes) run.Row({n.num, n.name, Height(n.height), Height(n.height), n.sqx}, 2);
  run.Total({"Итого по типу", 0, 1, 0, -1, 2});
  run.Total({"Всего", 0, 1, 0, 0});
  run.Total({"Сумма квадратов X", 1, 1, 0, 6, 0, 0, "10.0"});
}

// The nodes in the order of the second document (by index, then number).
inline void NodesByIndex(DocRun& run, const std::vector<NodeRow>& nodes) {
  run.Doc(7002, "Узлы сети по индексам");
  run.Col({"Индекс", 6, 2, 77, 1});
  run.Col({"Номер", 6, 3, 77, 2, "10.0"});
  run.Col({"Наименование", 24, 1});
  run.Col({"Отметка", 9, 3, 1, 2, ".2"});
  for (const NodeRow& n : nodes) run.Row({n.index, n.num, n.name, Height(n.height)});
  run.Total({"Итого по индексу", 1, 1, 0, 1});
  run.Total({"Всего", 1, 1, 0, 0});
}

}  // namespace ylmtest

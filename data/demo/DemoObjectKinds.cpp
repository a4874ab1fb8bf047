// Classifier 57 of the demo town's meta base: the names of the object kinds, offered when a kind of
// object is chosen (the scheme editor's start from the map, the references of marked objects, where
// lines that are not address lines are a kind of their own).
#include "DemoObjectKinds.h"

namespace demo {

void WriteObjectKinds(Connection& meta) {
  InsertRows(meta, "MetaGlobTit", {"ClassID", "ClassName"}, {{57, "Виды объектов"}});
  InsertRows(meta, "MetaGlobNam", {"ClassID", "ClassValueID", "ClassValue"},
             {{57, 0, "Участки"},
              {57, 1, "Линии"},
              {57, 2, "Тексты"},
              {57, 3, "Узлы"},
              {57, 4, "Рёбра"},
              {57, 7, "Значки"},
              {57, 15, "Контуры"},
              {57, 35, "Потребители"},
              {57, 61, "Линии без адреса"}});
}

}  // namespace demo

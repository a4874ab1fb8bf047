// The demo town's lists for paths and localisation.
#include "DemoPaths.h"

#include <stdexcept>

namespace demo {

void WritePathClassifiers(Connection& meta) {
  InsertRows(meta, "MetaGlobTit", {"ClassID", "ClassName"}, {{100, "Точки пути"}, {3431, "Повреждённый трубопровод"}});
  // ClassID ties each value to its title above. Numbering is per class: the path points start at
  // 1, the pipeline kinds at 0, so 0 is a real choice there.
  InsertRows(meta, "MetaGlobNam", {"ClassID", "ClassValueID", "ClassValue"},
             {{100, 1, "Узлы"},
              {100, 2, "Участки"},
              {100, 3, "Узлы и участки"},
              {3431, 0, "Оба трубопровода"},
              {3431, 1, "Подающий"},
              {3431, 2, "Обратный"},
              {3431, 3, "Отключаемая нагрузка"}});
}

void WritePathCriteria(Connection& city) {
  // CODSCLAS numbers the criteria within class 106 of the shared codtech table.
  InsertRows(city, "codtech", {"CODCLAS", "CODSCLAS", "NAME"},
             {{106, 1, "Сопротивление"}, {106, 2, "Число участков"}, {106, 3, "Длина"}});
}

void WritePathLinks(Connection& network) {
  // The row names the city base's table as its source, so the criteria are stored once, by
  // WritePathCriteria. A failed insert throws with the connection's error text.
  if (!network.Execute("INSERT INTO jet_link (NAME, SOURCEDB, SOURCETABLE) VALUES ('codtech', 'city.mdb', 'codtech')"))
    throw std::runtime_error("codtech link: " + network.Error());
}

}  // namespace demo

// Classifiers, scale units and digitizer types of the demo town's meta base, read by the map
// program's settings pages.
#include "DemoSettingsPages.h"
#include "DemoTownModel.h"

namespace demo {

void WriteSettingsLists(Connection& meta) {
  struct Classifier {
    int id;
    const char* name;
    std::vector<const char*> values;
  };
  const Classifier classes[] = {
      {48, "Типы линий", {"Сплошная", "Штриховая", "Пунктирная", "Штрихпунктирная", "Штрих-две точки"}},
      {55,
       "Штриховки",
       {"Без штриховки", "Горизонтальная", "Вертикальная", "Наклонная вправо", "Наклонная влево", "Клетка",
        "Косая клетка"}},
      {13, "Трубопроводы ветви", {"Подающий и обратный", "Только подающий", "Только обратный"}},
      {1300, "Дата по умолчанию", {"Текущая дата", "Дата последнего ввода", "Без даты"}},
      {2702, "Масштабы бумажной карты", {"1:500", "1:1000", "1:2000", "1:5000"}},
      {3412, "Цвет печати", {"Цветная", "Оттенки серого", "Чёрно-белая"}},
      {1302, "Формы графических пространств", {"Круг", "Прямоугольник", "Многоугольник"}},
      {3416, "Условия графических пространств", {"Центр внутри", "Все точки внутри", "Хотя бы одна точка внутри"}},
      {3423,
       "Выбор объектов при вводе",
       {"Только выбранный тип", "Любой объект слоя", "Любой объект", "Любой объект всех слоёв"}},
  };
  std::vector<std::vector<Value>> titles, names;
  for (const Classifier& c : classes) {
    titles.push_back({c.id, c.name});
    // The print colours and the pipe flags of a branch are numbered from 0, as they are stored.
    const int first = c.id == 3412 || c.id == 13 ? 0 : 1;
    for (size_t i = 0; i < c.values.size(); ++i) names.push_back({c.id, int(i) + first, c.values[i]});
  }
  InsertRows(meta, "MetaGlobTit", {"ClassID", "ClassName"}, titles);
  InsertRows(meta, "MetaGlobNam", {"ClassID", "ClassValueID", "ClassValue"}, names);
  // Units scales are shown in (parameter 80): sign, factor from metres and the figure's format.
  InsertRows(meta, "typmeas", {"TYPPAR", "TYPMEAS", "SIGNMEAS", "CTRCAN", "FMEMBER", "PICTMEAS", "NAMPAR"},
             {{80, 1, "м", 1.0, 1.0, ".1", "Масштаб"},
              {80, 2, "см", 100.0, 1.0, ".0", "Масштаб"},
              {80, 3, "км", 0.001, 1.0, ".3", "Масштаб"}});
  InsertRows(meta, "digit", {"TYPDIG", "NAMEDIG", "DIGKOEF"},
             {{1, "Дигитайзер A3", 1.0}, {2, "Дигитайзер A1", 2.0}, {3, "Дигитайзер A0", 5.0}});
}

void WriteBranchNameList(Connection& main) {
  InsertRows(main, "tplistnm", {"NUMTPNAM", "NAME", "TYPSYS", "TYPADR"}, {{3, "Названия магистралей", 1, 3}});
}

void WriteBranchNames(Connection& townNames) {
  InsertRows(townNames, "listname", {"NUMNAME", "TYPNAM", "NAME"},
             {{kFirstMainLine, 3, "Магистраль М-1"},
              {kFirstMainLine + 1, 3, "Магистраль М-2"},
              {kFirstMainLine + 2, 3, "Вывод ТЭЦ"}});
}

}  // namespace demo

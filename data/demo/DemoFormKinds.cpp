// The passport forms of every kind of object of the demo's heat network.
#include "DemoFormKinds.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "DemoTown.h"
#include "OdbcLink.h"

namespace demo {

namespace {

// One column of a form: its table and field, caption, TYPECOL, FORMAT, TYPECNTRL and the query of
// a list (value column first).
struct Col {
  const char* table;
  const char* field;
  const char* caption;
  int type;
  // Width and decimals for numbers ("8.2"), a length for text ("50") or a date pattern. The empty
  // string is written as NULL in FORMAT.
  const char* format = "";
  // Zero means no TYPECNTRL and is stored as NULL. The list columns below use 4, 5 and 41, and 5
  // additionally gets a NUMROWLIST.
  int control = 0;
  // A non-empty query also sets NUMCOLQV to 1, the value column. The queries below select the same
  // field twice, so the value and the second column are equal and the list holds what the table
  // contains when the query runs.
  const char* query = "";
};
// One sublevel of a level. It becomes a formtit row with a form code of its own, to which its
// columns are tied.
struct Sub {
  const char* name;
  std::vector<Col> cols;
};
// One level of a program, a FORMLINE row. Its table gives that row's TABLE_ID, while each column
// looks up its own table again; in the list below the two agree.
struct Level {
  const char* table;
  const char* name;
  std::vector<Sub> subs;
  // Goes to FICTLEVEL. Being last with a default, it can be left out of the braces; the node level
  // of the pump station is the one that sets it to 1.
  int fictitious = 0;
};
// One passport form as a tree of levels, sublevels and columns. The input value becomes TYPINP: 1
// for the node forms, 2 for the branch, 3 for equipment and 5 for the consumer.
struct Program {
  int code;
  const char* name;
  int input;
  std::vector<Level> levels;
};

// The table of forms, built on the first call and kept for the rest of the run. The numbers of
// levels, sublevels and columns are not written here but follow from position, so inserting or
// moving an entry renumbers those after it. DemoGroupForms.cpp copies by such positions: the
// second column of the consumer input's first form (GEOHNODE) and the first column of the branch's
// first form (LENGTHB) must keep their places.
const std::vector<Program>& Programs() {
  static const std::vector<Program> programs = {
      {kChpForm,
       "ТЭЦ",
       1,
       {{"node",
         "ТЭЦ",
         {{"Узел",
           {{"node", "NAMENODE", "Наименование", 1, "50"}, {"node", "GEOHNODE", "Отметка, м", 2, "8.2"}}}}},
        {"source",
         "Источник",
         {{"Напоры",
           {{"source", "NAMESRC", "Источник", 1, "50"},
            {"source", "HEADS", "Напор в подающем, м", 2, "8.2"},
            {"source", "HEADR", "Напор в обратном, м", 2, "8.2"}}}}}}},
      {kBoilerForm,
       "Котельная",
       1,
       {{"node", "Котельная", {{"Узел", {{"node", "NAMENODE", "Наименование", 1, "50"}}}}},
        {"source",
         "Температуры",
         {{"Температуры",
           {{"source", "NAMESRC", "Источник", 1, "50"},
            {"source", "TEMPS", "Температура подачи", 2, "6.1"},
            {"source", "TEMPR", "Температура обратки", 2, "6.1"}}}}}}},
      {kBranchPointForm,
       "Узел ответвления",
       1,
       {{"node",
         "Узел ответвления",
         {{"Узел", {{"node", "NAMENODE", "Описание", 9, "50"}, {"node", "SOST", "Включен", 4}}}}}}},
      {kConsumerInputForm,
       "Ввод потребителя",
       1,
       {{"node",
         "Ввод",
         {{"Узел",
           {{"node", "NAMENODE", "Наименование", 1, "50"}, {"node", "GEOHNODE", "Отметка, м", 2, "8.2"}}}}},
        {"consumer",
         "Потребитель",
         {{"Нагрузка",
           {{"consumer", "NAMCONS", "Потребитель", 1, "60"},
            {"consumer", "LOADH", "Отопление", 2, "10.4"}}}}}}},
      {kPumpStationForm,
       "Насосная станция",
       1,
       {{"node", "Узел станции", {{"Узел", {{"node", "NAMENODE", "Наименование", 1, "50"}}}}, 1},
        {"pstation",
         "Станция",
         {{"Станция",
           {{"pstation", "TYPPST", "Тип станции", 5, "", 5,
             "SELECT DISTINCT TYPPST, TYPPST FROM pstation ORDER BY TYPPST"},
            {"pstation", "HS0", "Напор, м", 2, "8.2"}}}}},
        {"pgroup",
         "Группы",
         {{"Группа", {{"pgroup", "H0", "H0", 2, "8.3"}, {"pgroup", "HF", "HF", 2, "8.3"}}}}},
        {"pump",
         "Насосы",
         {{"Насос", {{"pump", "NAMOBJ", "Насос", 1, "30"}, {"pump", "MARKA", "Марка", 1, "30"}}}}}}},
      {kRegulatorNodeForm,
       "Регуляторный узел",
       1,
       {{"node",
         "Регуляторный узел",
         {{"Узел",
           {{"node", "NAMENODE", "Наименование", 1, "50"}, {"node", "INDNODE", "Индекс", 2, "4.0"}}}}}}},
      {kBranchForm,
       "Участок",
       2,
       {{"branch",
         "Участок",
         {{"Участок",
           {{"branch", "LENGTHB", "Длина, м", 2, "8.1"},
            {"branch", "FLAGB", "Признак", 5, "", 41,
             "SELECT DISTINCT FLAGB, FLAGB FROM branch ORDER BY FLAGB"}}}}},
        {"site",
         "Трубопроводы",
         {{"Подающий трубопровод",
           {{"site", "DIAM", "Диаметр, м", 2, "6.3"}, {"site", "LENGTH", "Длина, м", 2, "8.1"}}},
          {"Обратный трубопровод",
           {{"site", "DIAM", "Диаметр, м", 2, "6.3"}, {"site", "LENGTH", "Длина, м", 2, "8.1"}}}}}}},
      {kValveForm,
       "Задвижка",
       3,
       {{"valve",
         "Задвижка",
         {{"Задвижка",
           {{"valve", "NAMOBJ", "Наименование", 1, "30"},
            {"valve", "DIAMV", "Диаметр, м", 2, "6.3"},
            {"valve", "SOST", "Открыта", 4}}}}}}},
      {kPumpGroupForm,
       "Группа насосов",
       3,
       {{"pgroup",
         "Группа насосов",
         {{"Характеристика",
           {{"pgroup", "NLABEL", "Обозначение", 1, "20"},
            {"pgroup", "H0", "H0", 2, "8.3"},
            {"pgroup", "P0", "P0", 2, "8.3"}}}}}}},
      {kPumpForm,
       "Насос",
       3,
       {{"pump",
         "Насос",
         {{"Насос",
           {{"pump", "NAMOBJ", "Наименование", 1, "30"},
            {"pump", "MARKA", "Марка", 1, "30"},
            {"pump", "STATEC", "Работает", 4}}}}}}},
      {kRegulatorForm,
       "Регулятор",
       3,
       {{"regulat",
         "Регулятор",
         {{"Регулятор",
           {{"regulat", "NAMOBJ", "Наименование", 1, "30"},
            {"regulat", "DIAMREG", "Диаметр, м", 2, "6.3"},
            {"regulat", "MODEREG", "Режим", 5, "", 4,
             "SELECT DISTINCT MODEREG, MODEREG FROM regulat ORDER BY MODEREG"}}}}}}},
      {kSourceForm,
       "Источник",
       3,
       {{"source",
         "Источник",
         {{"Источник",
           {{"source", "NAMESRC", "Наименование", 1, "50"},
            {"source", "GMAX", "Наибольший расход", 2, "10.2"}}}}}}},
      {kEquipmentStateForm,
       "Состояние оборудования",
       3,
       {{"stateqp",
         "Состояние",
         {{"Состояние",
           {{"stateqp", "NAMOBJ", "Оборудование", 1, "30"},
            {"stateqp", "STATEC", "Текущее", 4},
            {"stateqp", "STATEN", "Нормальное", 4},
            {"stateqp", "DATSW", "Переключено", 3, "dd.MM.yyyy HH:mm"}}}}}}},
      {kConsumerForm,
       "Потребитель",
       5,
       {{"consumer",
         "Потребитель",
         {{"Потребитель",
           {{"consumer", "NAMCONS", "Наименование", 1, "60"},
            {"consumer", "LOADH", "Отопление", 2, "10.4"}}}}},
        {"building",
         "Здание",
         {{"Здание",
           {{"building", "FLOORS", "Этажей", 2, "3.0"}, {"building", "VOLUME", "Объём, м3", 2, "10.1"}}}}}}},
  };
  return programs;
}

}  // namespace

// Walks the tree of Programs() and turns it into four sets of rows: a program, its levels, their
// sublevels and their columns. Table and field names are replaced on the way by the meta ids read
// from the main base, so the meta rows of the heat network have to exist beforehand. The group
// forms are copied from the rows written here, so WriteGroupForms has to run later.
void WriteKindForms() {
  Connection main, city;
  if (!main.Open("Ulm_Main") || !city.Open("Ulm_City")) throw std::runtime_error(main.Error() + city.Error());
  // The meta ids of the heat network's tables and fields.
  std::map<std::string, std::pair<int, std::map<std::string, int>>> ids;
  // Returns the meta id of a table with the ids of its fields, querying the main base the first
  // time a table is asked for and answering from the map afterwards. The result is a reference
  // into the map; it stays valid when later calls add tables, because inserting into a std::map
  // does not move its elements.
  auto idOf = [&](const std::string& table) -> std::pair<int, std::map<std::string, int>>& {
    auto at = ids.find(table);
    if (at != ids.end()) return at->second;
    Rows rows;
    const std::string region = std::to_string(kHeatNetworkBase);
    if (!main.Query(
            "SELECT Table_ID FROM MetaTable WHERE NUMREG=" + region + " AND TableName='" + table + "'",
            rows) ||
        rows.empty())
      throw std::runtime_error("no meta table " + table);
    // The entry is created after the table has been found, so an unknown name leaves nothing
    // behind in the map.
    auto& entry = ids[table];
    entry.first = std::stoi(rows[0][0]);
    if (!main.Query("SELECT FieldName, Field_ID FROM MetaField WHERE NUMREG=" + region +
                        " AND Table_ID=" + std::to_string(entry.first),
                    rows))
      throw std::runtime_error(main.Error());
    for (auto& r : rows) entry.second[r[0]] = std::stoi(r[1]);
    return entry;
  };
  std::vector<std::vector<Value>> inputs, lines, titles, cols;
  for (const Program& p : Programs()) {
    // The values stand in the order of the column list given to InsertRows further down; a column
    // added there needs its value at the same place here. The same holds for the three other sets
    // of rows.
    inputs.push_back({p.code, p.name, p.input, Value(), Value(), 0});
    // Levels, sublevels and columns are counted from 1, each count starting again within its
    // parent.
    int level = 0;
    for (const Level& l : p.levels) {
      ++level;
      lines.push_back(
          {p.code, level, l.name, 0, Value(), 0, 1, idOf(l.table).first, Value(), 1, 0, l.fictitious});
      int sub = 0;
      for (const Sub& s : l.subs) {
        ++sub;
        // The form code joins program, level and sublevel as decimal digits: the branch (20),
        // level 2, sublevel 2 gives 20 * 100 + 2 * 10 + 2 = 2022, the return pipe. Level and
        // sublevel must stay below 10, as a sublevel 11 of level 1 would get the code of sublevel
        // 1 of level 2. WriteGroupForms builds the same code by joining strings, so both have to
        // change together.
        const int form = p.code * 100 + level * 10 + sub;
        titles.push_back({p.code, level, sub, form, s.name, 1, Value()});
        int n = 0;
        for (const Col& c : s.cols) {
          auto& t = idOf(c.table);
          // Searched with find, so that a field name missing from the meta data stops the run with
          // its table and name instead of being added with id 0. The comparison is case-sensitive:
          // the spelling must be that of MetaField.
          auto field = t.second.find(c.field);
          if (field == t.second.end())
            throw std::runtime_error(std::string("no meta field ") + c.table + "." + c.field);
          // Empty format and query and zero control become NULL here. The pump station's TYPPST,
          // with control 5, gets NUMROWLIST 4 and NUMCOLQV 1; the branch's FLAGB, with control 41,
          // gets NUMCOLQV 1 but a NULL NUMROWLIST. The width is 20 for all columns, and none is
          // hidden or locked.
          cols.push_back({form, ++n, t.first, field->second, c.caption, c.type,
                          *c.format ? Value(c.format) : Value(), c.control ? Value(c.control) : Value(), 20,
                          c.control == 5 ? Value(4) : Value(), *c.query ? Value(c.query) : Value(),
                          *c.query ? Value(1) : Value(), Value(), 0, Value(), 0});
        }
      }
    }
  }
  // Writing starts after the whole tree has been resolved, so an unknown table or field throws
  // before any row reaches the city base.
  InsertRows(city, "FORMINP", {"CODPROGRAM", "NAMEINP", "TYPINP", "LDINP", "Numalg", "COUNTFIRST"}, inputs);
  InsertRows(city, "FORMLINE",
             {"CODPROGRAM", "NLEVEL", "NAMFORMLIN", "MAYWRITE", "CODDOC", "COUNT", "MAYDELETE", "TABLE_ID",
              "INDEX_ID", "MAYADD", "NUMALG", "FICTLEVEL"},
             lines);
  InsertRows(city, "formtit",
             {"CODPROGRAM", "NLEVEL", "NSUBLEVEL", "CODFORM", "NAMFORM", "TYPFORM", "Numalg"}, titles);
  InsertRows(city, "FORMCOL",
             {"CODFORM", "NUMCOL", "TABLE_ID", "FIELD_ID", "NAMECOL", "TYPECOL", "FORMAT", "TYPECNTRL",
              "WIDTHCNTRL", "NUMROWLIST", "QUERYVAR", "NUMCOLQV", "TYPPAR", "NoSee", "DefValue", "NoCor"},
             cols);
}

}  // namespace demo

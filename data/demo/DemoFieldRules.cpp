// The passport levels of the demo town on which the field rules answer every choice, and what
// their lists offer.
#include "DemoFieldRules.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "DemoKinds.h"
#include "DemoTown.h"
#include "OdbcLink.h"

namespace demo {

namespace {

// One column: field, caption, TYPECOL, FORMAT, TYPECNTRL, width and the query of a list (its
// first column the text shown, its second the value).
struct Col {
  // It must match a FieldName of MetaField letter for letter: WriteForms looks it up in a std::map
  // by exact text and throws when it isn't there.
  const char* field;
  const char* caption;
  int type;
  // An empty text is written as NULL in FORMAT, so lists leave it empty and numbers or dates give
  // their pattern.
  const char* format;
  // Zero is written to TYPECNTRL as NULL; the drop-down lists of these forms use 4.
  int control;
  int width;
  // The pointer is kept, not the text, so the string behind it must outlive the Col. When empty,
  // both QUERYVAR and NUMCOLQV become NULL; otherwise NUMCOLQV is 2, the place of the value in the
  // query's columns.
  const char* query;
};

// One program with a single level and a single sublevel. WriteForms spreads it over four tables:
// program ties the rows of FORMINP, FORMLINE and formtit together, and form ties the formtit row
// to its columns in FORMCOL. The algorithm number is written to the first three tables alike.
struct Form {
  int program, form, input, algorithm;
  // The table's name as MetaTable spells it; all columns of the form must be fields of this one
  // table, since they share its TABLE_ID.
  const char* table;
  const char* name;
  // Used twice, as the name of the level in FORMLINE and of its sublevel's form in formtit.
  const char* level;
  // The order counts: a column's place from 1 becomes its NUMCOL, and the first column may be
  // closed to correction (see NoCor in WriteForms).
  std::vector<Col> cols;
};

// A list's query: the text, the value and the text again, so that the list shows the text
// whichever of the two columns after the value the form takes for it.
std::string ListQuery(const std::string& text, const std::string& value, const std::string& from) {
  // For example, NAME, CODSCLAS and cod9 give "SELECT NAME, CODSCLAS, NAME AS SHOWN FROM cod9".
  // The alias keeps the repeated column apart from the first by name.
  return "SELECT " + text + ", " + value + ", " + text + " AS SHOWN FROM " + from;
}

// The query strings are static and declared before the forms because the forms hold only their
// c_str() pointers. Local strings would leave these pointers dangling after the first call, while
// the static vectors are built once and handed out by reference.
const std::vector<Form>& Forms() {
  static const std::string material = ListQuery("NAME", "CODSCLAS", "cod9");
  static const std::string modes = ListQuery("NAMEMODE", "MODEDEFD", "dimmode");
  // Written out instead of using ListQuery because material and diameter follow the three usual
  // columns. The same subtype name stands in many rows of pipesubtyp, one per assortment row, and
  // these two columns tell them apart.
  static const std::string subtypes =
      "SELECT NAMESUB, SUBTYPP, NAMESUB AS SHOWN, CODMATP, DIAM FROM pipesubtyp";
  // After the usual three columns come the prefabricated mark and the sizes: S1 is the width, S2
  // the height and S3 the wall thickness. Channel type 1 has 600, 300 and 80, the same values
  // WriteFieldRuleData puts into WIDTHC, HEIGHTC and THICKNESSC of the sections.
  static const std::string channels =
      "SELECT NAMETYPC, TYPC, NAMETYPC AS SHOWN, LOTOK, S1, S2, S3 FROM typchannel";
  static const std::string kinds = ListQuery("NAMEHLAY", "CODHLAY", "kindlay");
  static const std::string loadModes = ListQuery("NAMEMODE", "CODMODE", "loadmode");
  // The three calculation forms of a heat site, in the order of their numbers (the form takes the
  // entry's place for the number).
  static const std::string resForms =
      "SELECT 'По сопротивлению' AS NAMEFORM, 1 AS NFORM, 'По сопротивлению' AS SHOWN UNION ALL "
      "SELECT 'По доле местных потерь', 2, 'По доле местных потерь' UNION ALL "
      "SELECT 'По местным сопротивлениям', 3, 'По местным сопротивлениям' ORDER BY 2";
  // A list column with an empty query brings no query of its own; for fields such as CODUPLAY,
  // TYPVAL or CODBAL the values stand in the class that WriteFieldRuleData gives the field. WPIPE
  // appears twice in the assortment form, as a list and as a number: both rows get the same
  // FIELD_ID and differ by NUMCOL.
  static const std::vector<Form> forms = {
      {kSiteAssortForm,
       kSiteAssortMainForm,
       2,
       1,
       "site",
       "Труба участка по сортаменту",
       "Труба",
       {{"NSITE", "Номер участка", 2, "3.0", 0, 4, ""},
        {"CODMAT", "Материал", 5, "", 4, 20, material.c_str()},
        {"MODEDEFD", "Размеры", 5, "", 4, 20, modes.c_str()},
        {"DIAM", "Диаметр условный, мм", 2, "6.0", 0, 8, ""},
        {"SUBTYPP", "Вид трубы", 5, "", 4, 20, subtypes.c_str()},
        {"WPIPE", "Толщина стенки по сортаменту, мм", 5, "", 4, 10, ""},
        {"WPIPE", "Толщина стенки, мм", 2, "5.1", 0, 8, ""},
        {"OUTD", "Наружный диаметр, мм", 2, "6.1", 0, 8, ""},
        {"PPIPE", "Допустимое давление, МПа", 2, "5.2", 0, 8, ""}}},
      {kSiteChannelForm,
       kSiteChannelMainForm,
       2,
       14,
       "site",
       "Канал участка",
       "Канал",
       {{"NSITE", "Номер участка", 2, "3.0", 0, 4, ""},
        {"TYPC", "Тип канала", 5, "", 4, 30, channels.c_str()},
        {"HEIGHTC", "Высота канала, мм", 2, "5.0", 0, 6, ""},
        {"WIDTHC", "Ширина канала, мм", 2, "5.0", 0, 6, ""},
        {"THICKNESSC", "Толщина стенки канала, мм", 2, "4.0", 0, 6, ""}}},
      {kSiteLayForm,
       kSiteLayMainForm,
       2,
       11,
       "site",
       "Прокладка участка по видам",
       "Прокладка",
       {{"NSITE", "Номер участка", 2, "3.0", 0, 4, ""},
        {"CODHLAY", "Вид прокладки", 5, "", 4, 24, kinds.c_str()},
        {"CODUPLAY", "Надземная", 5, "", 4, 24, ""},
        {"CODULAY", "Подземная", 5, "", 4, 24, ""},
        {"CODPLAY", "В помещениях", 5, "", 4, 24, ""},
        {"CODINLAY", "Внутри зданий", 5, "", 4, 24, ""},
        {"TYPOP", "Опоры", 5, "", 4, 20, ""},
        {"CODEF", "Футляр", 4, "", 0, 10, ""}}},
      {kConsumerHeatForm,
       kConsumerHeatMainForm,
       5,
       11,
       "consumer",
       "Отопление потребителя",
       "Отопление",
       {{"MODEHEAT", "Способ задания нагрузки", 5, "", 4, 24, loadModes.c_str()},
        {"LOADH", "Расчётная нагрузка, Гкал/ч", 2, "10.4", 0, 10, ""},
        {"QHMAX", "Максимальная нагрузка, Гкал/ч", 2, "10.4", 0, 10, ""},
        {"QHFACT", "Фактическая нагрузка, Гкал/ч", 2, "10.4", 0, 10, ""}}},
      {kSiteResForm,
       kSiteResMainForm,
       2,
       3,
       "site",
       "Сопротивление участка",
       "Сопротивление",
       {{"NSITE", "Номер участка", 2, "3.0", 0, 4, ""},
        {"NFORM", "Форма расчёта", 5, "", 4, 40, resForms.c_str()},
        {"ROUGHS", "Шероховатость, мм", 2, "6.2", 0, 8, ""},
        {"LOCPOT", "Коэффициент местных потерь", 2, "6.2", 0, 8, ""},
        {"LOCRES", "Местные сопротивления", 2, "8.2", 0, 8, ""},
        {"RES", "Сопротивление", 2, "12.6", 0, 12, ""}}},
      {kValveTypeForm,
       kValveTypeMainForm,
       3,
       6,
       "valve",
       "Тип задвижки",
       "Задвижка",
       {{"NAMOBJ", "Наименование", 1, "30", 0, 30, ""},
        {"TYPVAL", "Тип", 5, "", 4, 24, ""},
        {"CODLABV", "Марка", 5, "", 4, 20, ""},
        {"CODROLLV", "Привод", 5, "", 4, 20, ""}}},
      {kValveLinkForm,
       kValveLinkMainForm,
       3,
       7,
       "valve",
       "Связь задвижки",
       "Связь",
       {{"NAMOBJ", "Наименование", 1, "30", 0, 30, ""},
        {"TYPLINK", "Вид связи", 5, "", 4, 24, ""},
        {"NUMLINK", "Связанная задвижка", 2, "8.0", 0, 8, ""}}},
      {kSourceSchemeForm,
       kSourceSchemeMainForm,
       3,
       2,
       "source",
       "Схема теплоснабжения источника",
       "Схема",
       {{"NAMESRC", "Наименование", 1, "50", 0, 40, ""},
        {"SETH", "Система отопления", 5, "", 4, 24, ""},
        {"CODSYSTH", "Система горячего водоснабжения", 5, "", 4, 24, ""},
        {"TROSKA", "Схема закрытой системы", 5, "", 4, 30, ""},
        {"TROSKAOP", "Схема открытой системы", 5, "", 4, 30, ""},
        {"CODNUMS", "Номер схемы", 5, "", 4, 16, ""}}},
      {kSourceOwnerForm,
       kSourceOwnerMainForm,
       1,
       40,
       "source",
       "Собственник источника",
       "Собственник",
       {{"CODOW", "Вид собственности", 5, "", 4, 30, ""},
        {"NUMDOCOW", "Номер свидетельства", 1, "30", 0, 20, ""},
        {"KEMOW", "Кем выдано", 1, "80", 0, 30, ""},
        {"DATOW", "Дата выдачи", 3, "dd.MM.yyyy", 0, 12, ""},
        {"NUMCADA", "Кадастровый номер", 1, "30", 0, 20, ""},
        {"NAMEJP", "Собственник (физическое лицо)", 1, "80", 0, 30, ""},
        {"NAMEJA", "Собственник (организация)", 1, "80", 0, 30, ""},
        {"CODTO", "Эксплуатирующая организация", 5, "", 4, 30, ""}}},
      {kSourceUseForm,
       kSourceUseMainForm,
       1,
       41,
       "source",
       "Пользование источником",
       "Пользование",
       {{"CODFORMUSE", "Форма пользования", 5, "", 4, 30, ""},
        {"NUMOWZ", "Номер свидетельства", 1, "30", 0, 20, ""},
        {"KEMOWZ", "Кем выдано", 1, "80", 0, 30, ""},
        {"DATOWZ", "Дата выдачи", 3, "dd.MM.yyyy", 0, 12, ""},
        {"CKEM", "С кем заключён договор", 1, "80", 0, 30, ""},
        {"NUMDOG", "Номер договора", 1, "30", 0, 20, ""},
        {"DATDOG", "Дата договора", 3, "dd.MM.yyyy", 0, 12, ""},
        {"DATBEGDOG", "Начало действия", 3, "dd.MM.yyyy", 0, 12, ""},
        {"ENDDATDOG", "Окончание действия", 3, "dd.MM.yyyy", 0, 12, ""},
        {"SQZ", "Площадь, м2", 2, "10.2", 0, 10, ""},
        {"NUMCADAZ", "Кадастровый номер", 1, "30", 0, 20, ""}}},
  };
  // The balance belonging of a site under each algorithm that reads it: one shape.
  static const std::vector<Form> all = [] {
    // Copying the forms copies their query pointers, which still point to the static strings
    // above.
    std::vector<Form> v = forms;
    // Pairs of program number and algorithm; the three forms differ in nothing else but the form
    // number derived from the program.
    const std::pair<int, int> balance[] = {
        {kSiteBalance29Form, 29}, {kSiteBalance23Form, 23}, {kSiteBalance34Form, 34}};
    // The form number is the program number times 100 plus 11, so a program numbered 250 would get
    // form 25011. It must not meet the number of another form, as FORMCOL ties its columns to a
    // form by CODFORM alone.
    for (const auto& [program, alg] : balance)
      v.push_back({program,
                   program * 100 + 11,
                   2,
                   alg,
                   "site",
                   "Балансовая принадлежность участка",
                   "Балансовая принадлежность",
                   {{"NSITE", "Номер участка", 2, "3.0", 0, 4, ""},
                    {"CODBAL", "Балансовая принадлежность", 5, "", 4, 30, ""},
                    {"INVNUMBER", "Инвентарный номер", 1, "30", 0, 20, ""},
                    {"NAMPRICE", "Прейскурант", 1, "80", 0, 30, ""},
                    {"NAMORG", "Организация", 1, "80", 0, 30, ""},
                    {"INVNUMBERV", "Инвентарный номер владельца", 1, "30", 0, 20, ""},
                    {"CODOWNER", "Владелец", 5, "", 4, 30, ""}}});
    return v;
  }();
  return all;
}

// The classifiers of the columns of the valve, heat-scheme, owner and balance levels: table,
// field, the class's name and its values (kFirstRuleClass on, in this order).
struct Classed {
  // Table and field together choose the MetaField rows that receive the class, in every region
  // that has a table of this name.
  const char* table;
  const char* field;
  const char* name;
  // The codes are stored as given and needn't be consecutive: the valve types are 1, 3 and 17. The
  // demo rows written later in WriteFieldRuleData use codes from these lists, so a code changed
  // here must change there too.
  std::vector<std::pair<int, const char*>> values;
};
// An entry's place decides its ClassID, so a new entry belongs at the end; put in the middle, it
// would shift the classes after it. TYPVAL gets kFirstRuleClass itself, CODLABV the next number,
// and CODOWNER, the fourteenth entry, kFirstRuleClass + 13.
const std::vector<Classed>& ClassedColumns() {
  static const std::vector<Classed> classed = {
      {"valve",
       "TYPVAL",
       "Типы задвижек",
       {{1, "Задвижка клиновая"}, {3, "Затвор дисковый"}, {17, "Клапан обратный"}}},
      {"valve", "CODLABV", "Марки задвижек", {{1, "30с41нж"}, {2, "30ч6бр"}}},
      {"valve", "CODROLLV", "Приводы задвижек", {{1, "Ручной"}, {2, "Электропривод"}}},
      {"valve", "TYPLINK", "Связи задвижек", {{1, "Обводная линия"}, {2, "Спаренная"}, {4, "Без связи"}}},
      {"source", "SETH", "Системы отопления", {{1, "Паровая"}, {2, "Водяная"}}},
      {"source", "CODSYSTH", "Системы горячего водоснабжения", {{1, "Закрытая"}, {2, "Открытая"}}},
      {"source",
       "TROSKA",
       "Схемы закрытой системы",
       {{1, "Параллельная"}, {2, "Смешанная"}, {3, "Последовательная"}}},
      {"source", "TROSKAOP", "Схемы открытой системы", {{1, "Непосредственный водоразбор"}, {2, "С баком"}}},
      {"source", "CODNUMS", "Номера схем", {{1, "Схема 1"}, {2, "Схема 2"}}},
      {"source",
       "CODOW",
       "Виды собственности",
       {{0, "Не определена"},
        {1, "Собственность предприятия"},
        {2, "Муниципальная"},
        {3, "Государственная"},
        {4, "Ведомственная"},
        {5, "Арендованная"},
        {6, "Частная"},
        {7, "Бесхозяйная"}}},
      {"source", "CODTO", "Эксплуатирующие организации", {{1, "Теплосеть"}, {2, "Водоканал"}}},
      {"source",
       "CODFORMUSE",
       "Формы пользования",
       {{1, "Регистрация права"}, {2, "Аренда"}, {3, "Безвозмездное пользование"}}},
      {"site",
       "CODBAL",
       "Балансовая принадлежность",
       {{1, "Предприятия"},
        {2, "Филиала"},
        {3, "По прейскуранту"},
        {4, "Потребителя"},
        {5, "Не определена"},
        {6, "Сторонней организации"},
        {7, "Прочая"},
        {13, "В управлении"}}},
      {"site",
       "CODOWNER",
       "Владельцы участков",
       {{1, "Управляющая компания"}, {2, "Товарищество собственников"}}},
  };
  return classed;
}

// The water network's resistance level of a site (input type 2, algorithm 3).
const std::vector<Form>& WaterForms() {
  // Static for the same reason as in Forms: the columns below keep pointers into these strings.
  static const std::string ways = ListQuery("NAMEFORMGC", "NFORMGC", "formgc");
  // The material follows as a fourth column because a state's number is unique only within its
  // material: state 1 exists for both material 1 and material 3.
  static const std::string states = "SELECT NAMESOST, SOSTP, NAMESOST AS SHOWN, CODMATP FROM sostpipe";
  // The formula's number is given twice, the second time under the name CODMATP, so this query has
  // the same column layout as the one of the pipe states.
  static const std::string formulas = "SELECT NAMEFF, NFORMMAT, NAMEFF AS SHOWN, NFORMMAT AS CODMATP FROM ff";
  static const std::vector<Form> forms = {
      {kWaterSiteResForm,
       kWaterSiteResMainForm,
       2,
       3,
       "site",
       "Сопротивление участка водопровода",
       "Сопротивление",
       {{"NSITE", "Номер участка", 2, "3.0", 0, 4, ""},
        {"NFORMGC", "Способ задания сопротивления", 5, "", 4, 30, ways.c_str()},
        {"RES", "Сопротивление", 2, "12.6", 0, 12, ""},
        {"YDRES", "Удельное сопротивление", 2, "12.8", 0, 12, ""},
        {"DELEQ", "Эквивалентная шероховатость, мм", 2, "6.3", 0, 8, ""},
        {"SOSTP", "Состояние трубы", 5, "", 4, 20, states.c_str()},
        {"NFORMMAT", "Формула материала", 5, "", 4, 20, formulas.c_str()},
        {"LOCRES", "Местные сопротивления", 2, "8.2", 0, 8, ""}}},
  };
  return forms;
}

// The subtype names of the assortment's series.
const char* SubtypeName(int material, int subtype) {
  // Only material 1 distinguishes its subtypes: 1 is seamless and any other number is
  // electric-welded. Every other material gets the one polyethylene name, whatever the subtype.
  if (material == 1) return subtype == 1 ? "Бесшовная" : "Электросварная";
  return "ПЭ 100 SDR 11";
}

// The data source of a base of the town.
std::string DsnOf(int number) {
  // Takes the first base with this number; an unknown number throws instead of returning an empty
  // name that would fail later at Open.
  for (const DemoBase& b : DemoBases())
    if (b.number == number) return b.dsn;
  throw std::runtime_error("no base " + std::to_string(number));
}

// The programs of the forms, one level with its one sublevel each, in a city base, with the meta
// ids of the network base of the region.
void WriteForms(Connection& main, Connection& city, int netRegion, const std::vector<Form>& forms) {
  // MetaTable and MetaField hold rows for several network bases, told apart by NUMREG. Without
  // this filter a table such as site could yield the ids of another network.
  const std::string region = std::to_string(netRegion);
  // Table name to its Table_ID and its fields' ids. Inserting into a std::map leaves references to
  // other entries valid, so idOf can hand out references while the map grows.
  std::map<std::string, std::pair<int, std::map<std::string, int>>> ids;
  // Reads a table's ids at its first use and answers from the map afterwards: the first form on
  // site runs two queries, the next one on site none. A failed query and an empty answer both end
  // as "no meta table".
  auto idOf = [&](const std::string& table) -> std::pair<int, std::map<std::string, int>>& {
    auto at = ids.find(table);
    if (at != ids.end()) return at->second;
    Rows found;
    if (!main.Query(
            "SELECT Table_ID FROM MetaTable WHERE NUMREG=" + region + " AND TableName='" + table + "'",
            found) ||
        found.empty())
      throw std::runtime_error("no meta table " + table);
    auto& entry = ids[table];
    entry.first = std::stoi(found[0][0]);
    if (!main.Query("SELECT FieldName, Field_ID FROM MetaField WHERE NUMREG=" + region +
                        " AND Table_ID=" + std::to_string(entry.first),
                    found))
      throw std::runtime_error(main.Error());
    for (auto& r : found) entry.second[r[0]] = std::stoi(r[1]);
    return entry;
  };
  // The rows of all forms are gathered first and inserted after the loop, so an unknown table or
  // field throws before this call has written anything to the city base.
  std::vector<std::vector<Value>> inputs, lines, titles, cols;
  for (const Form& f : forms) {
    auto& t = idOf(f.table);
    // These values go by position: the order here and in the three rows below must follow the
    // column lists of the InsertRows calls at the end. A default Value() stands for NULL.
    inputs.push_back({f.program, f.name, f.input, Value(), f.algorithm, 0});
    lines.push_back({f.program, 1, f.level, 0, Value(), 0, 1, t.first, Value(), 1, f.algorithm, 0});
    titles.push_back({f.program, 1, 1, f.form, f.level, 1, f.algorithm});
    // Counts the form's columns from 1 for NUMCOL.
    int n = 0;
    for (const Col& c : f.cols) {
      auto field = t.second.find(c.field);
      if (field == t.second.end())
        throw std::runtime_error(std::string("no meta field ") + f.table + "." + c.field);
      ++n;
      // The last value, NoCor, is 1 just for the first column of a form with input type 2, which
      // in these forms is the section number NSITE. So NSITE of the channel form gets 1 and its
      // TYPC gets 0, while NAMOBJ of a valve form, input type 3, gets 0 although it comes first.
      cols.push_back({f.form, n, t.first, field->second, c.caption, c.type,
                      *c.format ? Value(c.format) : Value(), c.control ? Value(c.control) : Value(), c.width,
                      Value(), *c.query ? Value(c.query) : Value(), *c.query ? Value(2) : Value(), Value(), 0,
                      Value(), n == 1 && f.input == 2 ? 1 : 0});
    }
  }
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

}  // namespace

// Needs the town's tables, its meta rows and its objects to exist already: the UPDATE statements
// change only rows that are there, and WriteForms throws without the meta ids. Lists and
// classifiers come first, then the objects' values that use their codes, then the forms; the water
// and sewer networks follow. Any failure ends in an exception, and what was written before it
// isn't undone here.
void WriteFieldRuleData() {
  Connection main, meta, city, net;
  if (!main.Open("Ulm_Main") || !meta.Open("Ulm_Meta") || !city.Open("Ulm_City") || !net.Open("Ulm_Net"))
    throw std::runtime_error("field rule data: " + main.Error() + meta.Error() + city.Error() + net.Error());

  // The lists.
  InsertRows(net, "dimmode", {"MODEDEFD", "NAMEMODE"}, {{1, "Из сортамента"}, {2, "Вводом"}});
  Rows rows;
  if (!meta.Query("SELECT idsort, CODMATP, SUBTYPP, DIAM FROM sortPIPE ORDER BY idsort", rows))
    throw std::runtime_error(meta.Error());
  // One row per row of the assortment, under the same idsort, so a subtype's name repeats for each
  // of its diameters.
  std::vector<std::vector<Value>> subtypes;
  for (const auto& r : rows) {
    const int material = std::stoi(r[1]), subtype = std::stoi(r[2]);
    subtypes.push_back({std::stoi(r[0]), SubtypeName(material, subtype), subtype, material, std::stod(r[3])});
  }
  InsertRows(net, "pipesubtyp", {"idsort", "NAMESUB", "SUBTYPP", "CODMATP", "DIAM"}, subtypes);
  // Two prefabricated channels of fixed sizes and one built in place.
  InsertRows(net, "typchannel", {"TYPC", "NAMETYPC", "LOTOK", "S1", "S2", "S3"},
             {{1, "Канал КЛ 60-30", 1, 600, 300, 80},
              {2, "Канал КЛ 90-45", 1, 900, 450, 100},
              {3, "Канал по месту", 0, Value(), Value(), Value()}});
  // Kinds 1, 2, 3 and 8 each have a column of their own in the laying form (CODUPLAY, CODULAY,
  // CODPLAY and CODINLAY); kind 4, the collector, has none.
  InsertRows(
      net, "kindlay", {"CODHLAY", "NAMEHLAY"},
      {{1, "Надземная"}, {2, "Подземная"}, {3, "В помещениях"}, {4, "В коллекторе"}, {8, "Внутри зданий"}});
  InsertRows(net, "loadmode", {"CODMODE", "NAMEMODE"},
             {{0, "Нет нагрузки"},
              {1, "По фактической"},
              {2, "По максимальной"},
              {3, "По зданию"},
              {4, "Как введена"},
              {5, "По нормам"}});
  // The classifiers of the laying codes and the supports, and the site's fields that name them.
  InsertRows(meta, "MetaGlobTit", {"ClassID", "ClassName"},
             {{kOverheadLayClass, "Надземная прокладка"},
              {kUndergroundLayClass, "Подземная прокладка"},
              {kPremisesLayClass, "Прокладка в помещениях"},
              {kInsideLayClass, "Прокладка внутри зданий"},
              {kSupportClass, "Опоры"}});
  InsertRows(meta, "MetaGlobNam", {"ClassID", "ClassValueID", "ClassValue"},
             {{kOverheadLayClass, 1, "На низких опорах"},
              {kOverheadLayClass, 2, "На высоких опорах"},
              {kOverheadLayClass, 3, "По эстакаде"},
              {kUndergroundLayClass, 1, "Бесканальная"},
              {kUndergroundLayClass, 2, "В непроходном канале"},
              {kUndergroundLayClass, 3, "В проходном канале"},
              {kPremisesLayClass, 1, "В подвале"},
              {kPremisesLayClass, 2, "В техподполье"},
              {kInsideLayClass, 1, "По стене"},
              {kInsideLayClass, 2, "В штрабе"},
              {kSupportClass, 1, "Скользящие"},
              {kSupportClass, 2, "Неподвижные"}});
  // Pairs a field of site with the class that lists its codes; a field's class must be among the
  // titles inserted above.
  const std::pair<const char*, int> classed[] = {{"CODUPLAY", kOverheadLayClass},
                                                 {"CODULAY", kUndergroundLayClass},
                                                 {"CODPLAY", kPremisesLayClass},
                                                 {"CODINLAY", kInsideLayClass},
                                                 {"TYPOP", kSupportClass}};
  // MetaField is held in both the main and the meta base, so each change is made in both to keep
  // them alike. There is no NUMREG condition here: the site tables of all networks get the
  // classes.
  for (Connection* c : {&main, &meta})
    for (const auto& [field, cls] : classed)
      RunOrThrow(*c, "UPDATE MetaField SET FieldType = 8, ClassID = " + std::to_string(cls) +
                         " WHERE FieldName = '" + field +
                         "' AND Table_ID IN (SELECT Table_ID FROM MetaTable WHERE TableName = 'site')");

  std::vector<std::vector<Value>> titles, names;
  // Must advance in step with ClassedColumns, as the same number goes into the class title, its
  // values and the MetaField rows of one pass.
  int cls = kFirstRuleClass;
  for (const Classed& c : ClassedColumns()) {
    titles.push_back({cls, c.name});
    for (const auto& [value, text] : c.values) names.push_back({cls, value, text});
    for (Connection* db : {&main, &meta})
      RunOrThrow(*db, "UPDATE MetaField SET FieldType = 8, ClassID = " + std::to_string(cls) +
                          " WHERE FieldName = '" + c.field +
                          "' AND Table_ID IN (SELECT Table_ID FROM MetaTable WHERE TableName = '" + c.table +
                          "')");
    ++cls;
  }
  InsertRows(meta, "MetaGlobTit", {"ClassID", "ClassName"}, titles);
  InsertRows(meta, "MetaGlobNam", {"ClassID", "ClassValueID", "ClassValue"}, names);
  // The valves are wedge gate valves of the first label, hand-driven, without links; the sources
  // have water heating with a closed hot-water system on the parallel scheme, belong to the
  // operator by its registration; the sections are on the operator's balance.
  RunOrThrow(net, "UPDATE valve SET TYPVAL = 1, CODLABV = 1, CODROLLV = 1, TYPLINK = 4");
  RunOrThrow(net,
             "UPDATE source SET SETH = 2, CODSYSTH = 1, TROSKA = 1, CODOW = 1, NUMDOCOW = '66-АБ 000123', "
             "KEMOW = 'Росреестр', CODFORMUSE = 1, NUMOWZ = '66-АБ 000124', KEMOWZ = 'Росреестр'");
  RunOrThrow(net, "UPDATE site SET CODBAL = 1, INVNUMBER = '0001-ТС'");

  // The heat network's sections lie underground in non-passable channels of the first type; the
  // comparison's hot-water share of the supply line is the closed scheme's.
  RunOrThrow(net,
             "UPDATE site SET CODHLAY = 2, CODULAY = 2, TYPC = 1, HEIGHTC = 300, WIDTHC = 600, "
             "THICKNESSC = 80, CODEF = 0");
  RunOrThrow(net, "UPDATE compar SET CLOADLIN = 0.4");

  // The ids are looked up in the main base under the heat network's number, while the forms go to
  // the town's own city base.
  WriteForms(main, city, kHeatNetworkBase, Forms());

  // The water network: the ways of giving a site's resistance, the pipe states of its materials and
  // its resistance level.
  const DemoKind* water = DemoKindOf(2);
  // Without a water network the function ends here, so the sewer factors at the end aren't written
  // either.
  if (!water) return;
  // The water network has its own network and city bases; their data source names come from DsnOf
  // by the numbers of its kind.
  Connection waterNet, waterCity;
  if (!waterNet.Open(DsnOf(water->net)) || !waterCity.Open(DsnOf(water->city)))
    throw std::runtime_error("field rule data: " + waterNet.Error() + waterCity.Error());
  // The ways correspond to columns of the water form: 1 to RES, 2 to YDRES, 3 to DELEQ and 4 to
  // NFORMMAT.
  InsertRows(waterNet, "formgc", {"NFORMGC", "NAMEFORMGC"},
             {{1, "Сопротивление"},
              {2, "Удельное сопротивление"},
              {3, "Эквивалентная шероховатость"},
              {4, "Формула материала"}});
  // Each row is a material, a state and its name: material 1 has three states, material 3 only the
  // new one.
  InsertRows(waterNet, "sostpipe", {"CODMATP", "SOSTP", "NAMESOST"},
             {{1, 1, "Новая"}, {1, 2, "Эксплуатируемая"}, {1, 3, "Старая"}, {3, 1, "Новая"}});
  WriteForms(main, waterCity, water->net, WaterForms());
  // The comparison's factors of the other kinds, as the heat network has its own: the water
  // network's coefficients of the inhabitants' loads (the least and the greatest of the day's
  // unevenness, of the inhabitants' count and of the hour), the sewers' factors of the carrying
  // capacity (a pipe of 100 mm and less takes K1n, a larger one K2n).
  RunOrThrow(waterNet,
             "UPDATE compar SET alfMin = 1.1, alfMax = 1.3, betMin = 0.9, betMax = 1.2, Kmin = 0.8, "
             "Kmax = 1.5");
  // The sewer network is optional: without its kind this step is skipped, but a kind whose base
  // doesn't open is an error.
  if (const DemoKind* sewer = DemoKindOf(4)) {
    Connection sewerNet;
    if (!sewerNet.Open(DsnOf(sewer->net))) throw std::runtime_error("field rule data: " + sewerNet.Error());
    RunOrThrow(sewerNet,
               "UPDATE compar SET AmaxQ = 0.9, WmaxQ = 1.1, RmaxQ = 0.8, K1n = 0.013, K2n = 0.014, "
               "Dn = 100");
  }
}

}  // namespace demo

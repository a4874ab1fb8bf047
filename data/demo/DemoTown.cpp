#include "DemoTown.h"
#include "DemoTownModel.h"

#include "DemoAddressNames.h"
#include "DemoConsumers.h"
#include "DemoAddressUse.h"
#include "DemoCharacteristics.h"
#include "DemoEditing.h"
#include "DemoCalc.h"
#include "DemoStructures.h"
#include "DemoProcessControl.h"
#include "DemoPiezom.h"
#include "DemoProfile.h"
#include "DemoControls.h"
#include "DemoMap.h"
#include "DemoMapFigures.h"

#include "system/KillPoint.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "DemoMoving.h"
#include "DemoShell.h"
#include "DemoPrint.h"
#include "DemoSpaces.h"
#include "DemoTasks.h"
#include "DemoObjectKinds.h"
#include "DemoOverlays.h"
#include "DemoPaths.h"
#include "DemoSettingsPages.h"
#include "DemoIconSymbols.h"
#include "DemoSearchDocs.h"
#include "DemoDocumentRows.h"
#include "DemoPumpStation.h"
#include "DemoFinishing.h"
#include "DemoForms.h"
#include "DemoGroupForms.h"
#include "DemoPassportKinds.h"
#include "DemoSiteForms.h"
#include "DemoFieldRules.h"
#include "DemoPipeAssortment.h"
#include "DemoRuleTables.h"
#include "DemoSchemes.h"
#include "DemoKinds.h"
#include "DemoSymbols.h"
#include "OdbcLink.h"

namespace demo {

float DesignFlow(const Consumer& cs, bool openSystem) {
  const float s = float(kSpecificFlow), hotWater = openSystem ? float(kOpenHotWaterFlow) : s;
  const float qh = float(cs.loadH), qw = float(cs.loadHW), qv = float(cs.loadV);
  const float gh = qh > 0 ? qh * s : 0.0f, gw = qw > 0 ? qw * hotWater : 0.0f, g = qv > 0 ? qv * s : 0.0f;
  return gh + gw + g;
}

namespace {

const char* const kTownName = "Верхнеозёрск";
const int kCity = 3;                // the city base: drawing types, settings folder "city3"
const int kNet = kHeatNetworkBase;  // the heat network base, current region of the demo

// Drawing levels (sublay.DLEVEL) of the layers.
enum Level {
  LevStreets = 1,
  LevTexts = 2,
  LevQuarters = 3,
  LevBuildings = 4,
  LevPipes = 10,
  LevChambers = 11,
  LevInputs = 12,
  LevNetNames = 13
};

// Node types (corresp.TYPENODE).
enum NodeType {
  TpChp = 1,
  TpBoiler = 2,
  TpChamber = 3,
  TpBranchPoint = 4,
  TpInput = 5,
  TpPumpStation = 6,
  TpRegulator = 7
};

// Branch line types (tpline.TYPBLINE of kind 0) follow the laying: 1 in a duct, 2 without a duct, 3 overhead.

int DiameterForFlow(double tph) {
  // Water at about 1.5 m/s.
  double m3s = tph / 3600.0 / 0.97;
  double d = std::sqrt(4.0 * m3s / (M_PI * 1.5)) * 1000.0;
  for (int dn : kPipeDiameters)
    if (dn >= d) return dn;
  return 700;
}

// Hydraulic resistance of a pipe section, metres of head per (t/h)^2.
double PipeResistance(double lengthM, int diamMm, double roughMm) {
  double d = diamMm / 1000.0;
  double lambda = 0.11 * std::pow(roughMm / 1000.0 / d + 68.0 / 1e6, 0.25);
  double area = M_PI * d * d / 4.0;
  double perTph = 1.0 / 3600.0 / 0.97 / area;  // velocity of 1 t/h
  return lambda * lengthM / d * perTph * perTph / (2 * 9.81);
}

double WallThickness(int dn) {
  return SteelWall(dn);
}

const char* const kStreetNames[] = {
    "улица Ленина",       "Садовая улица",     "Школьная улица", "улица Гагарина",      "Набережная улица",
    "Заводская улица",    "улица Мира",        "Лесная улица",   "Советская улица",     "улица Пушкина",
    "Молодёжная улица",   "Центральная улица", "улица Чапаева",  "Озёрная улица",       "улица Кирова",
    "Полевая улица",      "Новая улица",       "улица Победы",   "Комсомольская улица", "Речная улица",
    "улица Свердлова",    "Рабочая улица",     "улица Горького", "Строителей улица",    "улица Калинина",
    "Первомайская улица", "улица Некрасова",   "Зелёная улица",  "улица Лермонтова",    "Октябрьская улица",
    "Солнечная улица",    "улица Энергетиков", "Парковая улица", "улица Тургенева",     "Луговая улица",
    "улица Ломоносова",   "Вокзальная улица",  "улица Чехова"};

std::string StreetName(int i) {
  int n = int(sizeof kStreetNames / sizeof *kStreetNames);
  if (i < n) return kStreetNames[i];
  return std::to_string(i / n + 1) + "-я " + kStreetNames[i % n];
}

int Find(std::vector<int>& parent, int a) {
  while (parent[a] != a) a = parent[a] = parent[parent[a]];
  return a;
}

void BuildTown(const DemoOptions& o, Town& t) {
  Random rnd(o.seed);
  int total = std::max(20, o.nodes);
  int consumers = total / 2;
  int chambers = total - consumers - 2;
  int cols = int(std::ceil(std::sqrt(chambers * 1.5)));
  int rows = (chambers + cols - 1) / cols;
  const double x0 = 10000, y0 = 10000, dx = 160, dy = 130;
  t.cols = cols;
  t.rows = rows;
  t.x0 = x0;
  t.y0 = y0;
  t.dx = dx;
  t.dy = dy;

  // Street names: districts first (NUMNAME 1 to 4), then one street per grid row and column.
  int nameNum = 5;
  for (int j = 0; j < rows; ++j)
    t.streets.push_back(
        {nameNum++, StreetName(j), {x0 - 80, y0 + j * dy}, {x0 + (cols - 1) * dx + 80, y0 + j * dy}});
  for (int i = 0; i < cols; ++i)
    t.streets.push_back(
        {nameNum++, StreetName(rows + i), {x0 + i * dx, y0 - 80}, {x0 + i * dx, y0 + (rows - 1) * dy + 80}});

  auto addNode = [&](int type, std::string name, Pt p) {
    Node n;
    n.num = int(t.nodes.size()) + 1;
    n.type = type;
    n.name = std::move(name);
    n.p = p;
    n.geoh = GroundHeight(p);
    t.nodes.push_back(std::move(n));
    return t.nodes.back().num;
  };
  // Sources: the CHP plant west of the town, the boiler house north-east of it.
  int chp = addNode(TpChp, "ТЭЦ-1 «Северная»", {x0 - 420, y0 + (rows / 2) * dy + 40});
  int boiler =
      addNode(TpBoiler, "Котельная «Заречная»", {x0 + (cols - 1) * dx + 300, y0 + (rows - 1) * dy + 60});

  // Chambers at street crossings, some of them plain branch points.
  std::vector<int> grid(size_t(cols) * rows, 0);
  for (int k = 0; k < chambers; ++k) {
    int i = k % cols, j = k / cols;
    Pt p{x0 + i * dx + rnd.Real(-6, 6), y0 + j * dy + rnd.Real(-6, 6)};
    bool point = rnd.Chance(0.2);
    int num = addNode(point ? TpBranchPoint : TpChamber, "", p);
    t.N(num).name = MaskedName(point ? "УТ-" : "ТК-", num, 4);
    grid[size_t(j) * cols + i] = num;
  }
  auto at = [&](int i, int j) {
    return (i >= 0 && j >= 0 && i < cols && j < rows) ? grid[size_t(j) * cols + i] : 0;
  };
  t.chp = chp;
  t.boiler = boiler;
  t.grid = grid;

  // The pump station on the CHP's main line, a regulator towards the boiler house.
  t.pumpStation = at(1, rows / 2) ? at(1, rows / 2) : at(0, rows / 2);
  t.N(t.pumpStation).type = TpPumpStation;
  t.N(t.pumpStation).name = "НС-1 «Центральная»";
  t.regulatorNode = at(cols * 3 / 4, rows / 4);
  if (!t.regulatorNode || t.regulatorNode == t.pumpStation) t.regulatorNode = grid[size_t(chambers) - 1];
  t.N(t.regulatorNode).type = TpRegulator;
  t.N(t.regulatorNode).name = "РД-" + std::to_string(t.regulatorNode);

  auto addBranch = [&](int n1, int n2, std::vector<Pt> pts) {
    Branch b;
    b.num = int(t.branches.size()) + 1;
    b.n1 = n1;
    b.n2 = n2;
    b.pts = std::move(pts);
    for (size_t i = 1; i < b.pts.size(); ++i)
      b.length += std::hypot(b.pts[i].x - b.pts[i - 1].x, b.pts[i].y - b.pts[i - 1].y);
    b.length = std::round(b.length * 10) / 10;
    t.branches.push_back(b);
    t.N(n1).branches.push_back(b.num);
    t.N(n2).branches.push_back(b.num);
    return b.num;
  };

  // Mains along the streets: a random spanning tree of the crossings, then loops.
  struct GridEdge {
    int a, b;
    unsigned long long w;
  };
  std::vector<GridEdge> edges;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) {
      if (!at(i, j)) continue;
      if (at(i + 1, j)) edges.push_back({at(i, j), at(i + 1, j), rnd.Next()});
      if (at(i, j + 1)) edges.push_back({at(i, j), at(i, j + 1), rnd.Next()});
    }
  std::sort(edges.begin(), edges.end(), [](const GridEdge& a, const GridEdge& b) { return a.w < b.w; });
  std::vector<int> parent(t.nodes.size() + 1);
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<GridEdge> spare;
  std::vector<std::pair<int, int>> mains;
  for (const GridEdge& e : edges) {
    int ra = Find(parent, e.a), rb = Find(parent, e.b);
    if (ra == rb) {
      spare.push_back(e);
      continue;
    }
    parent[ra] = rb;
    mains.push_back({e.a, e.b});
  }
  size_t loops = std::min(spare.size(), size_t(std::max(1, total / 6)));
  for (size_t k = 0; k < loops; ++k) mains.push_back({spare[k].a, spare[k].b});
  // Sources join the grid.
  int chpEntry = at(0, rows / 2) ? at(0, rows / 2) : grid[0];
  addBranch(chp, chpEntry,
            {t.N(chp).p,
             {t.N(chp).p.x + 200, t.N(chp).p.y},
             {t.N(chp).p.x + 200, t.N(chpEntry).p.y},
             t.N(chpEntry).p});
  int boilerEntry = grid[size_t(chambers) - 1];
  addBranch(boiler, boilerEntry,
            {t.N(boiler).p, {t.N(boilerEntry).p.x, t.N(boiler).p.y}, t.N(boilerEntry).p});
  for (auto& [a, b] : mains) addBranch(a, b, {t.N(a).p, t.N(b).p});

  // Consumers: a building in a block beside a crossing, its input node at the wall.
  for (int c = 0; c < consumers; ++c) {
    int k = int((long long)c * chambers / consumers);
    int i = k % cols, j = k / cols;
    int chamber = grid[size_t(j) * cols + i];
    int quad = c % 4;
    double sx = (quad & 1) ? -1 : 1, sy = (quad & 2) ? -1 : 1;
    Consumer cs;
    cs.purpose = rnd.Chance(0.75) ? 1 : rnd.Int(2, 6);
    cs.floors = cs.purpose == 1 ? (rnd.Chance(0.5) ? 5 : rnd.Int(2, 12)) : rnd.Int(1, 4);
    cs.w = rnd.Int(2, 5) * 10;
    cs.h = rnd.Int(1, 2) * 10 + 2;
    Pt base = t.N(chamber).p;
    double bx = base.x + sx * rnd.Real(22, 30) - (sx < 0 ? cs.w : 0);
    double by = base.y + sy * rnd.Real(16, 22) - (sy < 0 ? cs.h : 0);
    bx = std::round(bx);
    by = std::round(by);
    cs.corner = {bx, by};
    cs.crossing = k;
    Pt input{sx > 0 ? bx : bx + cs.w, by + cs.h / 2};
    int node = addNode(TpInput, "", input);
    cs.node = node;
    cs.height = cs.floors * 3.0 + 1.5;
    cs.volume = std::round(cs.w * (cs.h - 2) * cs.height);
    cs.year = cs.purpose == 1 ? rnd.Int(1958, 2022) : rnd.Int(1965, 2015);
    double q = cs.volume * 0.42 * (20 + 26) / 1e6;  // heating, Gcal/h
    cs.loadH = std::round(q * 10000) / 10000;
    cs.loadV = cs.purpose == 1 ? 0 : std::round(q * 0.3 * 10000) / 10000;
    cs.loadHW = cs.purpose == 1 || cs.purpose == 3 ? std::round(q * 0.22 * 10000) / 10000 : 0;
    // Address: the row's street, house numbers along it.
    int area = int(t.areas.size()) + 1;
    t.areas.push_back(
        {t.streets[size_t(j)].num, std::to_string(2 * i + 1 + (quad & 1)) + (quad >= 2 ? "к2" : "")});
    cs.area = area;
    cs.build = c + 1;
    char code[32];
    snprintf(code, sizeof code, "%05d", c + 1);
    cs.code = code;
    t.N(node).name = MaskedName("П-", c + 1, 5);
    t.N(node).area = area;
    t.consumers.push_back(cs);
    addBranch(chamber, node, {base, {input.x, base.y}, input});
  }

  // Bounds of the map.
  t.xmin = t.xmax = t.nodes[0].p.x;
  t.ymin = t.ymax = t.nodes[0].p.y;
  for (const Node& n : t.nodes) {
    t.xmin = std::min(t.xmin, n.p.x);
    t.xmax = std::max(t.xmax, n.p.x);
    t.ymin = std::min(t.ymin, n.p.y);
    t.ymax = std::max(t.ymax, n.p.y);
  }
  t.xmin -= 200;
  t.ymin -= 200;
  t.xmax += 200;
  t.ymax += 200;
  for (auto& cs : t.consumers) t.areaDistrict.push_back(t.District(cs.corner));

  // Design flows from the sources outwards (breadth first), diameters by flow.
  std::vector<std::vector<std::pair<int, int>>> adj(t.nodes.size() + 1);  // node -> (other, branch)
  for (const Branch& b : t.branches) {
    adj[size_t(b.n1)].push_back({b.n2, b.num});
    adj[size_t(b.n2)].push_back({b.n1, b.num});
  }
  std::vector<int> up(t.nodes.size() + 1, 0), order;
  std::vector<char> seen(t.nodes.size() + 1, 0);
  std::vector<int> queue{chp, boiler};
  seen[size_t(chp)] = seen[size_t(boiler)] = 1;
  for (size_t q = 0; q < queue.size(); ++q) {
    int n = queue[q];
    order.push_back(n);
    for (auto [m, b] : adj[size_t(n)])
      if (!seen[size_t(m)]) {
        seen[size_t(m)] = 1;
        up[size_t(m)] = b;
        queue.push_back(m);
      }
  }
  std::vector<double> flow(t.nodes.size() + 1, 0);
  for (const Consumer& cs : t.consumers)
    flow[size_t(cs.node)] = (cs.loadH + cs.loadV + cs.loadHW) * 1000.0 / 70.0;
  std::vector<double> branchFlow(t.branches.size() + 1, -1);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    int n = *it, b = up[size_t(n)];
    if (!b) continue;
    const Branch& br = t.branches[size_t(b) - 1];
    int other = br.n1 == n ? br.n2 : br.n1;
    flow[size_t(other)] += flow[size_t(n)];
    branchFlow[size_t(b)] = flow[size_t(n)];
  }
  for (Branch& b : t.branches) {
    double f = branchFlow[size_t(b.num)];
    if (f < 0) f = 0.25 * std::min(flow[size_t(b.n1)], flow[size_t(b.n2)]) + 10;  // loop closers
    b.diam = std::clamp(DiameterForFlow(f), 50, 700);
    if (t.N(b.n1).type <= TpBoiler || t.N(b.n2).type <= TpBoiler) b.diam = std::max(b.diam, 400);
    b.laying = (t.N(b.n1).type <= TpBoiler || t.N(b.n2).type <= TpBoiler) ? 3 : (rnd.Chance(0.15) ? 2 : 1);
  }
}

// The first heat chamber (lowest number).
int FirstChamber(const Town& t) {
  for (const Node& n : t.nodes)
    if (n.type == TpChamber) return n.num;
  return 1;
}

std::string Abs(const DemoOptions& o, const char* file) {
  return o.folder + "/" + file;
}

void WriteMain(Connection& c, const Town& t) {
  {
    TableOut out(c, "nregion", {"NUMREG", "GRUPREG", "NAMREG", "PATH", "TYPBASE", "PARENT"});
    for (const DemoBase& b : DemoBases()) out({b.number, b.group, b.name, b.dsn, 1, Value()});
  }
  {
    TableOut out(c, "reglink",
                 {"NUMREG", "NUMCNREG", "NUMTWREG", "TYPSYS", "UPPER", "NUMARCHREG", "NOEDIT", "NUMREG11"});
    out({kNet, kCity, 5, 1, 0, 15, 0, kPositioningBase});
    out({14, kNet, Value(), 1, Value(), Value(), 0, Value()});  // graphics base of the network base
    out({16, kNet, Value(), 1, Value(), Value(), 0, Value()});  // calculation base of the network base
  }
  {
    TableOut out(c, "citylink", {"NUMREG", "NUMCNREG", "NUMGRREG", "TYPSYS", "XMIN", "YMIN", "XMAX", "YMAX"});
    // The town's system type is that of its layer (0), so that its levels lead to it.
    out({5, kCity, 4, 0, int(t.xmin), int(t.ymin), int(t.xmax), int(t.ymax)});
  }
  {
    TableOut out(c, "layer", {"CODLAY", "NAMELAY", "TYPSYS"});
    out({1, "Городская подоснова", 0});
    out({2, "Тепловая сеть", 1});
  }
  {
    TableOut out(c, "sublay", {"CODLAY", "NAMELEV", "DLEVEL", "USEORDER"});
    out({1, "Улицы", LevStreets, 1});
    out({1, "Надписи города", LevTexts, 2});
    out({1, "Кварталы", LevQuarters, 3});
    out({1, "Здания", LevBuildings, 4});
    out({2, "Трубопроводы", LevPipes, 5});
    out({2, "Камеры и источники", LevChambers, 6});
    out({2, "Вводы потребителей", LevInputs, 7});
    out({2, "Подписи сети", LevNetNames, 8});
  }
  {
    // Passwords are not kept in the demo: the column stays empty.
    TableOut out(c, "person",
                 {"PERSON", "NAME", "SURNAME", "PATRONYM", "PAROL", "ACCESS0", "ISSW", "ISPRINT",
                  "ISPERMISSORD", "ISPERMISSDEF", "ISMODSW", "ISARHSW", "ISCORCONS", "ISCORSITE", "ISPATH",
                  "ISDYNOBJ", "NUMREG", "NUMREG14"});
    out({1, "Иван", "Смирнов", "Петрович", Value(), 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, Value(), Value()});
    out({2, "Ольга", "Кузнецова", "Андреевна", Value(), 1, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, kNet, Value()});
    out({3, "Сергей", "Морозов", "Викторович", Value(), 2, 0, 1, 0, 0, 0, 0, 1, 1, 1, 0, kNet, 14});
    out({4, "Гость", "", "", Value(), 9, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, kNet, 14});
  }
}

void WriteMeta(Connection& c) {
  {
    TableOut out(c, "MetaGlobTit", {"ClassID", "ClassName"});
    const char* titles[] = {"Способ прокладки", "Изоляция трубопроводов", "Назначение здания",
                            "Схема присоединения", "Тип запорной арматуры"};
    for (int i = 0; i < 5; ++i) out({i + 1, titles[i]});
  }
  TableOut out(c, "MetaGlobNam", {"ClassID", "ClassValueID", "ClassValue"});
  const std::pair<int, std::vector<const char*>> classes[] = {
      {1, {"Подземная канальная", "Подземная бесканальная", "Надземная"}},
      {2, {"Минеральная вата", "Пенополиуретан (ППУ)", "Пенополимерминерал (ППМ)"}},
      {3, {"Жилой дом", "Школа", "Детский сад", "Поликлиника", "Административное здание", "Магазин"}},
      {4, {"Зависимая схема", "Независимая схема", "Элеваторный узел"}},
      {5, {"Задвижка", "Затвор поворотный", "Кран шаровой"}},
  };
  for (const auto& [id, values] : classes)
    for (size_t i = 0; i < values.size(); ++i) out({id, int(i + 1), values[i]});
}

void WriteCity(Connection& c) {
  {
    TableOut out(c, "tpfont", {"NUMFONT", "NAMFONT", "FONTSTYLE", "CHARSET"});
    out({1, "Arial", 1, 204});
    out({2, "Arial", 2, 204});
    out({3, "Times New Roman", 3, 204});
    out({4, "Courier New", 1, 204});
  }
  {
    TableOut out(c, "tpmask", {"NUMMASK", "MASK", "NAMMASK"});
    // Fixed text, then the order number in so many digits (@Onn), as the nodes are named.
    out({1, "ТК-@O04", "Тепловая камера"});
    out({2, "П-@O05", "Ввод потребителя"});
    out({3, "УТ-@O04", "Узел ответвления"});
  }
  {
    TableOut out(
        c, "corresp",
        {"VIDOBJ",   "TYPENODE", "TNAMNODE", "USEORDER", "TYPETOPO",     "TYPESCR",  "SUBTYPSC",  "ICOLOUR",
         "ICOLBOUM", "ICOLDASH", "TYPNAM",   "DSPDLCH",  "NUMDLCH",      "INDMN",    "INDMX",     "STRUCT",
         "INVALV",   "CODTECH",  "PUMP",     "SIZNODE",  "STYLDASH",     "ICOLPLOT", "ICOLBPLOT", "NUMMASK",
         "LEVMN",    "LEVMX",    "NUMFIG",   "MOVE",     "HeatRegPoint", "GOTOREG",  "FICT"});
    struct T {
      int type;
      const char* name;
      int topo, scr, colour, level;
      double size;
      int mask, pump, reg;
    };
    const T types[] = {
        {TpChp, "ТЭЦ", 1, 1, 0x0000C0, LevChambers, 24, 0, 0, 0},
        {TpBoiler, "Котельная", 1, 1, 0x0040C0, LevChambers, 20, 0, 0, 0},
        {TpChamber, "Тепловая камера", 2, 6, 0x000000, LevChambers, 10, 1, 0, 0},
        {TpBranchPoint, "Узел ответвления", 3, 5, 0x404040, LevChambers, 6, 3, 0, 0},
        {TpInput, "Ввод потребителя", 5, 4, 0x008000, LevInputs, 8, 2, 0, 0},
        {TpPumpStation, "Насосная станция", 4, 2, 0xC00000, LevChambers, 18, 0, 1, 0},
        {TpRegulator, "Узел регулирования", 6, 3, 0x800080, LevChambers, 14, 0, 0, 1},
    };
    for (const T& x : types)
      out({3,
           x.type,
           x.name,
           x.type,
           x.topo,
           x.scr,
           3,
           x.colour,
           0xFFFFFF,
           -1,
           1,
           0,
           0,
           0,
           0,
           x.type == TpChamber ? 1 : 0,
           x.type == TpChamber ? 1 : 0,
           0,
           x.pump,
           x.size,
           0,
           0.0,
           0xFFFFFF,
           x.mask ? Value(x.mask) : Value(),
           x.level,
           x.level,
           Value(),
           0,
           x.reg,
           1,
           0});
  }
  {
    TableOut out(c, "tpline",
                 {"VIDOBJ", "TYPBLINE", "NAMTP",    "USEORDER", "TYPLINE", "ICOLBOUM", "WIDTH",
                  "CLOSE",  "ICOLOUR",  "ICOLDASH", "STYLDASH", "MODEADR", "SIZEVAL",  "NUMFIG",
                  "LEVMN",  "LEVMX",    "TYPNAM",   "CODTECH",  "ISICON",  "MOVE",     "ISDYNTRACK"});
    struct T {
      int kind, type;
      const char* name;
      int typline, width, close, colour, level, typnam;
    };
    const T types[] = {
        {0, 1, "Подземная канальная прокладка", 0, 2, 0, 0xC00000, LevPipes, -1},
        {0, 2, "Подземная бесканальная прокладка", 2, 2, 0, 0xC00000, LevPipes, -1},
        {0, 3, "Надземная прокладка", 0, 3, 0, 0x0000C0, LevPipes, -1},
        {1, 1, "Улица", 0, 1, 0, 0x808080, LevStreets, 1},
        {4, 1, "Задвижка", 0, 1, 2, 0x000000, LevChambers, -1},
        {7, 1, "Знак источника теплоты", 0, 1, 0, 0x0000C0, LevChambers, -1},
        {7, 2, "Знак насосной станции", 0, 1, 0, 0xC00000, LevChambers, -1},
        {7, 3, "Знак регулятора", 0, 1, 0, 0x800080, LevChambers, -1},
        {1, 2, "Здание", 0, 1, 1, 0x606060, LevBuildings, -1},
        {1, 3, "Квартал", 0, 1, 1, 0xA0A0A0, LevQuarters, -1},
        {15, 1, "Контур участка", 0, 1, 1, 0x606060, LevPipes, -1},
    };
    int order = 1;
    for (const T& x : types)
      out({x.kind,
           x.type,
           x.name,
           order++,
           x.typline,
           0xFFFFFF,
           x.width,
           x.close,
           x.colour,
           -1,
           0,
           0,
           1.0,
           x.kind == 7 ? Value(SignFigure(x.type)) : Value(),
           x.level,
           x.level,
           x.typnam < 0 ? Value() : Value(x.typnam),
           0,
           1,
           0,
           0});
  }
  {
    TableOut out(c, "tplistnm", {"NUMTPNAM", "NAME", "TYPSYS", "TYPADR"});
    out({1, "Названия объектов", 1, 0});
    out({2, "Названия улиц", 0, 1});
    out({4, "Названия районов", 0, 2});
  }
  {
    TableOut out(c, "tpname",
                 {"VIDOBJ", "TYPNAM", "NAMNAM", "USEORDER", "ICOLTEXT", "NUMFONT", "NUMEXPR", "NUMTPNAM",
                  "LEVMN", "LEVMX", "MOVE"});
    out({5, 1, "Название узла", 1, 0x000000, 1, 0, 1, LevNetNames, LevNetNames, 0});
    out({6, 1, "Название улицы", 2, 0x404040, 3, 0, 2, LevStreets, LevStreets, 0});
    out({2, 1, "Надпись района", 3, 0x800000, 2, 0, 0, LevTexts, LevTexts, 0});
  }
  {
    TableOut out(c, "typtrosk", {"TYPTROSK", "NAMSCHEM"});
    out({1, "Схема тепловой камеры"});
    out({2, "Схема насосной станции"});
  }
  {
    TableOut out(c, "tpdraw", {"VIDOBJ", "TYPE", "TYPTROSK", "MAYEDGE", "MAYPGROUP", "MAYSWITCH"});
    out({3, TpChamber, 1, 1, 0, 1});
    out({3, TpPumpStation, 2, 1, 1, 1});
  }
  {
    TableOut out(c, "codtech", {"CODCLAS", "CODSCLAS", "NAME"});
    out({1, 1, "Трубопровод подающий"});
    out({1, 2, "Трубопровод обратный"});
    out({2, 1, "Запорная арматура"});
    out({3, 1, "Насосное оборудование"});
  }
}

void WriteNetwork(Connection& c, Town& t, const DemoOptions& o) {
  Random rnd(o.seed ^ 0x5A5A5A5AULL);
  LinkAddresses(c);
  {
    TableOut out(c, "node",
                 {"NUMNODE", "NAMENODE", "TYPENODE", "INDNODE", "SQX", "SQY", "SOST", "GEOHNODE", "NUMAREA"});
    for (const Node& n : t.nodes)
      out({n.num, n.name, n.type, int(n.branches.size()), int(std::floor(n.p.x / kSquare)),
           int(std::floor(n.p.y / kSquare)), 1, n.geoh, n.area ? Value(n.area) : Value()});
  }
  {
    TableOut out(c, "branch",
                 {"NBRANCH", "NUMNODE", "ANUMNODE", "LOGM", "NPARAL", "FLAGB", "NUMMAIN", "QINNER",
                  "TYPBLINE", "LENGTHB"});
    for (const Branch& b : t.branches)
      out({b.num, b.n1, b.n2, 0, 1, 0, t.N(b.n2).type == TpInput ? 0 : kFirstMainLine, 0, b.laying, b.length});
  }
  {
    TableOut out(c, "nodext", {"NUMNODE", "NBRANCH", "NODEXT", "NLINE", "GEODH"});
    for (const Node& n : t.nodes)
      for (size_t k = 0; k < n.branches.size(); ++k)
        for (int tfb = 1; tfb <= 2; ++tfb) out({n.num, n.branches[k], int(2 * k) + tfb, tfb, n.geoh});
  }
  {
    TableOut out(c, "site",
                 {"NBRANCH", "TFB", "NSITE", "NFORM", "DIAM", "LENGTH", "THICK", "ROUGH", "RES", "CODLAYING",
                  "CODISOL", "YEARBUILD", "NLINE", "CONTRA"});
    for (const Branch& b : t.branches) {
      int year = rnd.Int(1962, 2023);
      int parts = b.length > 150 ? 2 : 1;
      for (int tfb = 1; tfb <= 2; ++tfb)
        for (int s = 1; s <= parts; ++s) {
          double len = std::round(b.length / parts * 10) / 10;
          int y = s == 1 ? year : std::min(2024, year + 12);
          double rough = y < 1990 ? 1.0 : 0.5;
          int isol = y < 1995 ? 1 : (b.laying == 2 ? 2 : 3);
          out({b.num, tfb, s, 1, b.diam, len, WallThickness(b.diam), rough,
               PipeResistance(len, b.diam, rough), b.laying, isol, y, tfb, 0});
        }
    }
  }
  // Valves on every pipe end at chambers with three or more branches, at sources and at the pump
  // station; the regulator on the supply line of its node's first branch.
  int nedge = 0;
  struct EdgeRow {
    int nedge, node, nodext, diam, tfb;
    bool valve;
  };
  std::vector<EdgeRow> edges;
  for (const Node& n : t.nodes) {
    bool valves = (n.type == TpChamber && n.branches.size() >= 3) || n.type == TpChp || n.type == TpBoiler ||
                  n.type == TpPumpStation || n.type == TpRegulator;
    if (!valves) continue;
    for (size_t k = 0; k < n.branches.size(); ++k)
      for (int tfb = 1; tfb <= 2; ++tfb)
        edges.push_back(
            {++nedge, n.num, int(2 * k) + tfb, t.branches[size_t(n.branches[k]) - 1].diam, tfb, true});
  }
  int regEdge = ++nedge, pumpEdge = ++nedge;
  edges.push_back(
      {regEdge, t.regulatorNode, 1, t.branches[size_t(t.N(t.regulatorNode).branches[0]) - 1].diam, 1, false});
  edges.push_back(
      {pumpEdge, t.pumpStation, 1, t.branches[size_t(t.N(t.pumpStation).branches[0]) - 1].diam, 1, false});
  {
    TableOut out(
        c, "edge",
        {"NEDGE", "NUMNODE", "CODDISP1", "NNODE1", "CODDISP2", "NNODE2", "DIAMEDGE", "TPEDGE", "FCODEDGE"});
    for (const EdgeRow& e : edges) out({e.nedge, e.node, 1, e.nodext, 0, 0, e.diam, e.valve ? 1 : 2, e.tfb});
  }
  std::vector<std::pair<int, int>> closed;  // node, edge of closed valves
  struct ValveState {
    int node, edge;
    std::string name;
    bool closed;
  };
  std::vector<ValveState> valveStates;
  {
    TableOut out(c, "valve",
                 {"NUMNODE", "NAMOBJ", "NEDGE", "FROLLV", "NUMROLLV", "DIAMV", "RES", "CODTV", "RESN",
                  "PERCOPN", "nomaybeloc", "SOST"});
    // The chambers a source feeds directly keep their valves open: a source is never cut off.
    std::set<int> besideSource;
    for (const Branch& b : t.branches)
      if (t.N(b.n1).type <= TpBoiler || t.N(b.n2).type <= TpBoiler) besideSource.insert({b.n1, b.n2});
    for (const EdgeRow& e : edges) {
      if (!e.valve) continue;
      bool shut = rnd.Chance(0.03) && !besideSource.count(e.node);
      if (shut) closed.push_back({e.node, e.nedge});
      std::string name = "З-" + std::to_string((e.nodext + 1) / 2) + (e.tfb == 1 ? "п" : "о");
      valveStates.push_back({e.node, e.nedge, name, shut});
      out({e.node, name, e.nedge, shut ? 0 : 100, 1, e.diam, 0.0, e.diam >= 300 ? 2 : 1, 0.0, shut ? 0 : 100,
           0, shut ? 2 : 1});
    }
  }
  {
    TableOut out(c, "resvalve", {"CODTV", "PERCENTAGE", "DZET"});
    for (int tv = 1; tv <= 2; ++tv)
      for (int pc = 10; pc <= 100; pc += 10)
        out({tv, pc, std::round((tv == 1 ? 0.3 : 0.5) * std::pow(100.0 / pc, 2.2) * 100) / 100});
  }
  {
    TableOut out(
        c, "source",
        {"NUMNODE", "NAMESRC", "KINDSRC", "HEADS", "HEADR", "TEMPS", "TEMPR", "GMAX", "QMAX", "CODCONS"});
    out({1, t.nodes[0].name, 1, 185.0, 135.0, 130.0, 70.0, 5000.0, 350.0, Value()});
    out({2, t.nodes[1].name, 2, 170.0, 132.0, 115.0, 70.0, 1500.0, 90.0, Value()});
  }
  {
    // A regulator on an edge is of object kind 1, the kind the calculation takes.
    TableOut out(c, "regulat",
                 {"NUMNODE", "NEDGE", "NAMOBJ", "TYPREG", "TYPOBJREG", "REGVAL", "REGVALN", "DIAMREG",
                  "INPUTCODDISP", "INPUTNNODE"});
    out({t.regulatorNode, regEdge, "РД-1 «после себя»", 2, 1, 160.0, 160.0, 150, 1, 1});
  }
  int ps = t.pumpStation;
  {
    TableOut out(c, "partpst",
                 {"NUMNODE", "NUMPART", "NAMEPART", "GeodPKol", "HS0", "PowNet", "HinpRes", "HinpCur",
                  "HoutCur", "QpstCur"});
    out({ps, 1, "Подкачка подающей линии", t.N(ps).geoh, 0.0, 0.0, 0, 160.0, 185.0, 900.0});
  }
  {
    TableOut out(c, "pgroup",
                 {"NUMNODE", "NGROUP", "NUMPART", "NLABEL",   "LABMOTOR", "CODCALCV", "CODCH",
                  "CODPOW",  "H0",     "HF",      "SF",       "BET",      "P0",       "P1",
                  "ALF",     "QMIN",   "QMAX",    "TYPCONTR", "DFACT",    "RFACT",    "Rmin",
                  "ELP",     "UENG",   "KPDENG",  "GEODAXLE", "SOK",      "CodModHQ", "CodModNQ"});
    out({ps,     1,      1,     1,    "4АМ280S4",
         0,      1,      1,     36.0, 36.0,
         1.6e-5, 2.0,    40.0,  0.09, 1.0,
         200.0,  1250.0, 1,     1.0,  1.0,
         0.0,    0.0,    380.0, 0.94, t.N(ps).geoh + 0.5,
         0.0,    0,      0});
  }
  {
    TableOut out(c, "pump", {"NUMNODE", "NUMPUMP", "NGROUP", "NAMOBJ", "MARKA", "NEDGE", "STATEC"});
    out({ps, 1, 1, "Н-1", "СЭ 1250-45", pumpEdge, 1});
    out({ps, 2, 1, "Н-2", "СЭ 1250-45", pumpEdge, 1});
    out({ps, 3, 1, "Н-3", "СЭ 1250-45", pumpEdge, 0});
  }
  {
    TableOut out(
        c, "stateqp",
        {"VIDOBJ", "NUMNODE", "WHATEQ", "NAMOBJ", "NEDGE", "STATEC", "STATEN", "WHATPW", "DATSW", "IDMEAS"});
    for (int p = 1; p <= 3; ++p)
      out({3, ps, 10, "Н-" + std::to_string(p), pumpEdge, p < 3 ? 1 : 0, p < 3 ? 1 : 0, 1,
           "2026-10-01 08:00:00", p});
    // Valves: open in the nominal regime, a few closed now.
    for (const ValveState& v : valveStates)
      out({3, v.node, 1, v.name, v.edge, v.closed ? 2 : 1, 1, Value(), Value(), Value()});
  }
  {
    TableOut out(c, "pstation", {"NUMNODE", "INPUT"});
    out({ps, 1});
  }
  {
    TableOut out(c, "TypeModel", {"TypeTP", "CodMod", "Model", "NumMod"});
    out({1, 0, "H = H0 - S·Q²", 1});
    out({1, 2, "H = H0 - S·Q³", 2});
    out({2, 0, "N = P0 + P1·Q", 3});
  }
  {
    TableOut out(c, "contour", {"IDCONTOUR", "NAMEPLOT", "SQPLOT"});
    for (size_t i = 0; i < t.consumers.size(); ++i) {
      const Consumer& cs = t.consumers[i];
      out({int(i + 1),
           std::string(kPurposes[cs.purpose - 1]) + ", дом " + t.areas[size_t(cs.area) - 1].second,
           cs.w * cs.h});
    }
    for (int q = 0; q < 4; ++q)
      out({int(t.consumers.size()) + q + 1, std::string("Квартал ") + kDistricts[q], 0.0});
  }
  {
    TableOut out(c, "building",
                 {"NUMBUILD", "NUMAREA", "PURPOSE", "FLOORS", "VOLUME", "HBUILD", "YEARBUILD", "IDCONTOUR"});
    for (const Consumer& cs : t.consumers)
      out({cs.build, cs.area, cs.purpose, cs.floors, cs.volume, cs.height, cs.year, cs.build});
  }
  {
    TableOut out(
        c, "consumer",
        {"CODCONS", "NUMNODE", "NUMAREA", "NUMBUILD", "NAMCONS", "CODSYSTH", "MODEHEAT", "LOADH", "LOADV",
         "LOADHW", "LOADCIRC", "LOAD", "GREAL", "HKNOWN", "WHATK", "RES", "HBUILD", "CODSPF"});
    for (const Consumer& cs : t.consumers) {
      // Buildings over nine floors take their hot water from the network (an open system).
      double load = cs.loadH + cs.loadV + cs.loadHW;
      const bool open = cs.floors > 9;
      out({cs.code, cs.node, cs.area, cs.build, ConsumerName(t, cs), open ? 2 : 1, 1, cs.loadH, cs.loadV,
           cs.loadHW, 0.0, load, double(DesignFlow(cs, open)), 0.0, 1, 0.0, cs.height, kBuildingsFlowCode});
    }
  }
  {
    TableOut out(
        c, "compar",
        {"DH", "DQ", "NIT", "RESZERO", "HREGIME", "CLEAK", "KOEFLEAK", "MODELEAK", "WasCur", "FORMNCALCG"});
    out({0.05, 0.5, 1000, 1e-8, 1, 0.25, 1.0, 1, 0, 4});
  }
  {
    TableOut out(c, "listmark", {"PERSON", "VIDOBJ", "NUM", "UseOrder"});
    out({1, 3, t.pumpStation, 1});
    out({1, 3, t.regulatorNode, 2});
    out({1, 3, 1, 3});
  }
  // The calculation tables of the calculation base are reached from the network base too, and so
  // are the node types of the city base, which the map's state colouring joins with the nodes, and
  // the icons of the graphics base, which the map names from the network base.
  TableOut link(c, "jet_link", {"NAME", "SOURCEDB", "SOURCETABLE"});
  for (const char* table : {"lnode", "lnodec", "ledge", "ledgec", "glcomp", "glcompc", "comcons"})
    link({table, "calc.mdb", table});
  link({"corresp", "city.mdb", "corresp"});
  link({"eqstate", "city.mdb", "eqstate"});
  link({"descrdoc", "city.mdb", "descrdoc"});
  link({"icon", "graphics.mdb", "icon"});
  // The closed valves go to the archive of switchings.
  t.closedValves = closed;
}

void WriteGraphics(Connection& c, const Town& t) {
  ScreenOut scr(c, "");
  for (const Node& n : t.nodes) {
    int level = n.type == TpInput ? LevInputs : LevChambers;
    double size = n.type <= TpBoiler ? 24 : n.type == TpInput ? 8 : 10;
    scr.Object(3, n.num, level, n.type, n.name, {n.p}, size);
  }
  for (const Branch& b : t.branches) scr.Object(0, b.num, LevPipes, b.laying, "", b.pts, 0);
  // Name labels of the nodes other than consumers' inputs.
  std::vector<std::pair<int, int>> labels;  // label number, node
  int label = 0;
  for (const Node& n : t.nodes) {
    if (n.type == TpInput) continue;
    ++label;
    scr.Object(5, label, LevNetNames, 1, n.name, LabelLine(n.p, n.name, 8, 8), 10);
    labels.push_back({label, n.num});
  }
  // Symbols beside the sources, the pump station and the regulator; the figure is the type.
  std::vector<std::tuple<int, int, std::string>> icons;  // number, figure, name
  for (const Node& n : t.nodes) {
    int sign = n.type <= TpBoiler ? 1 : n.type == TpPumpStation ? 2 : n.type == TpRegulator ? 3 : 0;
    if (!sign) continue;
    int num = int(icons.size()) + 1, fig = SignFigure(sign);
    icons.push_back({num, fig, n.name});
    scr.Object(7, num, LevChambers, fig, n.name, {{n.p.x - 14, n.p.y - 14}}, 12);
  }
  scr.Flush();
  {
    TableOut ic(c, "icon", {"NUMICON", "NUMFIG", "TYPBLINE", "NAMEICON"});
    for (auto& [num, fig, name] : icons) ic({num, fig, fig, name});
  }
  {
    TableOut gn(c, "grafnam", {"VIDOBJ", "NUMSCRIPT", "NUM", "TYPNAM", "NUMADD", "NCOPY", "NFIRST", "NLAST"});
    for (auto [l, n] : labels) gn({5, l, n, 1, 0, 1, 0, 0});
  }
  // The map writer keeps the squares of nodes in the network's node table, reached from here.
  TableOut link(c, "jet_link", {"NAME", "SOURCEDB", "SOURCETABLE"});
  link({"node", "network.mdb", "node"});
}

void WriteTown(Connection& c, const Town& t) {
  ScreenOut scr(c, "c");
  for (const Street& s : t.streets) scr.Object(1, s.num, LevStreets, 1, s.name, {s.a, s.b}, 0);
  // Street names at the start of every street, district names in the middle of each quarter.
  int label = 0;
  std::vector<std::pair<int, int>> labels;
  for (const Street& s : t.streets) {
    ++label;
    bool vertical = s.a.x == s.b.x;
    std::vector<Pt> line = vertical ? std::vector<Pt>{{s.a.x - 4, s.a.y + 10}, {s.a.x - 4, s.a.y + 130}}
                                    : LabelLine(s.a, s.name, 4, 4);
    scr.Object(6, label, LevStreets, 1, s.name, line, 8);
    labels.push_back({label, s.num});
  }
  double mx = (t.xmin + t.xmax) / 2, my = (t.ymin + t.ymax) / 2;
  const Pt centres[] = {{(t.xmin + mx) / 2, (my + t.ymax) / 2},
                        {(t.xmin + mx) / 2, (t.ymin + my) / 2},
                        {(mx + t.xmax) / 2, (my + t.ymax) / 2},
                        {(mx + t.xmax) / 2, (t.ymin + my) / 2}};
  for (int q = 0; q < 4; ++q)
    scr.Object(2, q + 1, LevTexts, 1, kDistricts[q], LabelLine(centres[q], kDistricts[q], 0, 0), 20);
  // Building outlines (at their addresses) and the four quarters: closed lines numbered after the
  // streets, the line's first point repeated as its last.
  int line = 0;
  for (const Street& s : t.streets) line = std::max(line, s.num);
  struct Outline {
    int num, type;
    double area;
    int address;  // 0: none
  };
  std::vector<Outline> outlines;
  for (const Consumer& cs : t.consumers) {
    scr.Object(1, ++line, LevBuildings, 2, t.areas[size_t(cs.area) - 1].second, Rect(cs.corner, cs.w, cs.h), 0, true);
    outlines.push_back({line, 2, cs.w * cs.h, cs.area});
  }
  const Pt corners[] = {{t.xmin, my}, {t.xmin, t.ymin}, {mx, my}, {mx, t.ymin}};
  for (int q = 0; q < 4; ++q) {
    scr.Object(1, ++line, LevQuarters, 3, kDistricts[q], Rect(corners[q], mx - t.xmin, my - t.ymin), 0, true);
    outlines.push_back({line, 3, (mx - t.xmin) * (my - t.ymin), 0});
  }
  scr.Flush();
  {
    TableOut gn(c, "grafnamc",
                {"VIDOBJ", "NUMSCRIPT", "NUM", "TYPNAM", "NUMADD", "NCOPY", "NFIRST", "NLAST"});
    for (auto [l, n] : labels) gn({6, l, n, 1, 0, 1, 0, 0});
  }
  TableOut pl(c, "grafplc", {"NUMLINE", "TYPBLINE", "CLOSEPL", "SQLINE"});
  for (const Street& s : t.streets) pl({s.num, 1, 0, 0.0});
  for (const Outline& o : outlines) pl({o.num, o.type, 1, o.area});
  TableOut al(c, "arealine", {"NUMLINE", "NUMAREA"});
  for (const Outline& o : outlines)
    if (o.address) al({o.num, o.address});
}

// Covering map sheets of 4 x 4 squares over the town.
void WriteTownNames(Connection& c, const Town& t) {
  TableOut out(c, "codcod", {"CODPL", "SQX", "SQY"});
  int sx0 = int(std::floor(t.xmin / kSquare)) / 4 * 4, sy0 = int(std::floor(t.ymin / kSquare)) / 4 * 4;
  int sx1 = int(std::floor(t.xmax / kSquare)), sy1 = int(std::floor(t.ymax / kSquare));
  int n = 0;
  for (int sy = sy0; sy <= sy1; sy += 4)
    for (int sx = sx0; sx <= sx1; sx += 4) out({std::to_string(++n), sx, sy});
}

// The losses reach this year, which the thermal calculation reads.
int CurrentYear() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

void WriteArchive(Connection& c, const Town& t) {
  {
    TableOut out(
        c, "arhsw",
        {"IDSW", "VIDOBJ", "NUMNODE", "NAMOBJ", "STATEOLD", "STATENEW", "DATSW", "PERSON", "REASON"});
    int id = 0;
    for (auto [node, edge] : t.closedValves) {
      ++id;
      char when[32];
      snprintf(when, sizeof when, "2026-%02d-%02d 09:%02d:00", 1 + id % 11, 1 + id % 27, id % 60);
      out({id, 4, node, "Задвижка на ребре " + std::to_string(edge), 1, 2, when, 2, "Ремонт трубопровода"});
    }
  }
  TableOut out(c, "ArcSiteHeatLoss", {"NBRANCH", "TFB", "YEAR", "TemphD", "TemphI", "TempEnvir", "sploss"});
  for (size_t b = 0; b < std::min<size_t>(20, t.branches.size()); ++b)
    for (int year = 2023; year <= std::max(2025, CurrentYear()); ++year)
      for (int tfb = 1; tfb <= 2; ++tfb)
        out({int(b + 1), tfb, year, tfb == 1 ? 95.0 : 55.0, tfb == 1 ? 93.5 : 54.2, 5.0,
             std::round((tfb == 1 ? 62.0 : 38.0) * (1 + 0.02 * (year - 2023)) * 10) / 10});
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::trunc);
  f << text;
  return bool(f);
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

void WriteSettings(const DemoOptions& o) {
  std::string city = o.folder + "/city3";
  mkdir(city.c_str(), 0755);
  mkdir((o.folder + "/GBU").c_str(), 0755);
  std::ostringstream mnevo;
  mnevo << "[MarnShort]\nLang=rus\nMarn=Ulm_Main\nNregion=" << kNet << "\nNregionS" << kNet
        << "=14\nPerson=1\n"
        << "isdynaset=0\nCnCn" << kCity << "=" << city << "/\n";
  // Each other network has its city base and settings folder, and its graphics base chosen.
  for (const DemoKind& k : DemoKinds())
    mnevo << "CnCn" << k.city << "=" << o.folder << "/city" << k.city << "/\nNregionS" << k.net << "="
          << k.scr << "\n";
  mnevo << "\n[Global]\nSHOWHTML=1\n";
  mnevo << SourceBaseSection(o.folder);
  // The map program's own settings: colours of the paper, marks and selection.
  std::ostringstream fasq;
  fasq << "[Global]\npaperColor=16777215\nColorMark=255\nColorSelect=65280\nPrShMListHeight=400\n"
       << VehicleSettings();
  fasq << PageSetSection();
  // Settings of the city's network bases: a heat network (SYSTEM 1) with hydraulic calculation and
  // pump-station analysis.
  std::ostringstream gengen;
  gengen << "[GENGEN]\nSYSTEM=1\nVOSPRA=1\nVOSPRATT=0\nMODECOND=1\nMAIN=0\nSizeOff=0.1\nSqMax=4\n"
         << "BGColor=16777215\nCWELMAR=1\nNewStructElements=1\nHydroCascad=0\nCshvalve=1.0\nShiftVal=1.0\n"
         << "NumSqlNode=2\nNumSqlBr=2\nNumSqlPlot=2\nNumSqlLine=0\nIcon=0\nIconName=0\nGOTOREG=1\nTIMER=60\n"
         << "ArcBreak=1\nMoveObj=1\nUSE=1\n";
  // The pump-station analysis: stations in parts, optimisation mode, the network characteristic.
  gengen << "partpst=1\nOptPSt=1\nHarNet=1\n";
  // The report lists of the path graphs and of the traces' profiles.
  gengen << "LDPiez=5\nLDPr=4\n";
  // Passports of nodes and branches by their equipment kinds.
  gengen << "DESEQUIP=1\nSCHEMBR=1\n";
  // Addresses: only addresses that exist may be given to objects other than building outlines, and
  // every object has one.
  gengen << "FREEADR=1\nNOADR=0\n";
  // The consumer editor: the address level of its address texts (as the town's), the grouping by
  // main line offered, hot water corrected for consumers whose EXREG is -1; a consumer node deleted
  // gives up its consumers' addresses (CONSNUMAR).
  gengen << "LEVADR=1\nGMAIN=1\nEXREG=1\nCONSNUMAR=1\n";
  // The scheme editor's inner-structure commands (the network base has its EdgeGed table).
  gengen << "GEDINSTR=1\n";
  // Process-control values: the value table of the positioning base and its value column (the
  // value recordset reads the column from section REGIME).
  gengen << "ASUTP=1\nTABLEASU=AsuValues\nVALTPASU=VALUETP\n[REGIME]\nVALTPASU=VALUETP\n";
  // Settings of the city's towns: squares of 250 m, sheets of 4 x 4 squares named by number
  // (codcod), the square letters of a sheet.
  std::ostringstream plsize;
  plsize << "[PLSIZE]\nSizx=" << kSquare << "\nSizy=" << kSquare << "\nplanshet=1\nplancover=1\nnumsq=2\n"
         << "ABCD=АБВГДЕЖЗИКЛМНОПР\nMASKSQLEN=4\nMASH=1.0\nDrawAdr=1\nBuilding=1\nNumSqlBl=0\nNumSqlLine=0\n"
         << "Icon=0\nRaster=1\n"
         // Addresses by street alone; the list of a street's addresses shown, for reference only on
         // building outlines.
         << "LEVADR=1\nModeAdrBld=1\n";
  if (!WriteFile(o.folder + "/mnevo.ini", mnevo.str()) || !WriteFile(o.folder + "/Fasq.ini", fasq.str()))
    throw std::runtime_error("cannot write the settings files in " + o.folder);
  ulm::KillPoint("demo-settings");
  if (!WriteFile(city + "/gengen.ini", gengen.str()) || !WriteFile(city + "/plsize.ini", plsize.str()))
    throw std::runtime_error("cannot write the settings files in " + o.folder);
  // The other networks' settings, each in its city base's folder (their towns' are city 3's).
  for (const DemoKind& k : DemoKinds()) {
    std::string folder = o.folder + "/city" + std::to_string(k.city);
    mkdir(folder.c_str(), 0755);
    if (!WriteFile(folder + "/gengen.ini", KindSettings(k)))
      throw std::runtime_error("cannot write the settings files in " + folder);
  }
}

void RemoveTown(const DemoOptions& o) {
  // The mark goes first: a town half removed is no town.
  ::unlink((o.folder + "/" + kTownMade).c_str());
  // Schemas on a server are left: the driver's set-up makes them but drops none.
  if (!o.OnServer())
    for (const DemoBase& b : DemoBases()) ::unlink(Abs(o, b.file).c_str());
  for (const std::string& f : DemoSettingsFiles()) ::unlink((o.folder + "/" + f).c_str());
  ::unlink((o.folder + "/sheet-plan.bmp").c_str());
  ::rmdir((o.folder + "/city3").c_str());
  for (const DemoKind& k : DemoKinds()) ::rmdir((o.folder + "/city" + std::to_string(k.city)).c_str());
  ::rmdir((o.folder + "/GBU").c_str());
}

// Descriptions of the demo bases' tables for the meta description.
const std::map<std::string, const char*>& TableTexts() {
  static const std::map<std::string, const char*> texts = {{"node", "Узлы сети"},
                                                           {"branch", "Ветви сети"},
                                                           {"nodext", "Внешние узлы"},
                                                           {"site", "Участки трубопроводов"},
                                                           {"edge", "Рёбра внутри узлов"},
                                                           {"valve", "Задвижки"},
                                                           {"resvalve", "Сопротивления задвижек"},
                                                           {"eqstate", "Состояния оборудования"},
                                                           {"source", "Источники"},
                                                           {"regulat", "Регуляторы"},
                                                           {"partpst", "Части насосных станций"},
                                                           {"pgroup", "Группы насосов"},
                                                           {"pump", "Насосы"},
                                                           {"stateqp", "Состояния оборудования"},
                                                           {"pstation", "Расчёт насосных станций"},
                                                           {"TypeModel", "Модели характеристик"},
                                                           {"listname", "Названия улиц и районов"},
                                                           {"area", "Адреса"},
                                                           {"building", "Здания"},
                                                           {"consumer", "Потребители"},
                                                           {"contour", "Контуры"},
                                                           {"compar", "Параметры расчёта"},
                                                           {"funccons", "Назначения зданий"},
                                                           {"htbuild", "Характеристики зданий"},
                                                           {"corcoeft", "Поправки отопления"},
                                                           {"corinhab", "Неравномерность ГВС"},
                                                           {"listmark", "Списки отмеченных объектов"},
                                                           {"scr", "Экранные объекты"},
                                                           {"scrxy", "Точки экранных объектов"},
                                                           {"scrsq", "Квадраты экранных объектов"},
                                                           {"grafnam", "Подписи"},
                                                           {"grafpl", "Линии"},
                                                           {"icon", "Значки"},
                                                           {"arealine", "Адреса линий"},
                                                           {"lnode", "Расчётные узлы"},
                                                           {"ledge", "Расчётные рёбра"},
                                                           {"glcomp", "Компоненты связности"},
                                                           {"comcons", "Нагрузки узлов"},
                                                           {"corresp", "Типы узлов"},
                                                           {"tpline", "Типы линий"},
                                                           {"tpname", "Типы подписей"},
                                                           {"tpfont", "Шрифты"},
                                                           {"tpmask", "Маски"},
                                                           {"codcod", "Планшеты"},
                                                           {"scrc", "Экранные объекты города"},
                                                           {"arhsw", "Архив переключений"},
                                                           {"nregion", "Базы"},
                                                           {"person", "Пользователи"},
                                                           {"layer", "Слои"},
                                                           {"sublay", "Уровни рисования"}};
  return texts;
}

// Meta field type, length and number kind of a column.
void MetaType(const ColumnInfo& c, int& type, int& len, int& kind) {
  type = 2;
  len = 4;
  kind = 0;
  switch (c.sqlType) {
    case 12:
    case 1:
    case -9:
      type = 1;
      len = std::min(255, c.size > 0 ? c.size : 255);
      kind = 0;
      break;
    case -6:
      len = 1;
      break;
    case 5:
      len = 2;
      break;
    case 7:
    case 6:
      kind = 1;
      break;
    case 8:
      len = 8;
      break;
    case 93:
    case 11:
      type = 3;
      len = 8;
      break;
    case -1:
      type = 7;
      len = 0;
      break;
    case -7:
      type = 9;
      len = 1;
      break;
    case -4:
    case -3:
      type = 10;
      len = 0;
      break;
    default:
      break;
  }
}

// Fields of the network base that take their values from a general classifier.
int FieldClass(const std::string& table, const std::string& field) {
  if (table == "site" && field == "CODLAYING") return 1;
  if (table == "site" && field == "CODISOL") return 2;
  if (table == "building" && field == "PURPOSE") return 3;
  if (table == "consumer" && field == "CODSYSTH") return 4;
  return 0;
}

// The classifier columns of the meta description (field type 8: a MetaGlobNam class; 4 would be a
// codtech class): the laying of a pipe section. The other classed fields stay numbers (type 2)
// with their class.
bool IsClassifierField(const std::string& table, const std::string& field) {
  return table == "site" && field == "CODLAYING";
}

// Relations of the network base: the leading table's rows own the foreign table's rows.
struct Relation {
  const char* table;
  const char* foreign;
  std::vector<std::pair<const char*, const char*>> fields;
  // What the leading row's deletion does to the foreign rows: 1 they are deleted, 2 their key is
  // set to NULL, 3 the deletion is refused while they exist.
  int onDelete;
  // The foreign rows the relation holds (empty: all of them).
  const char* filter = "";
};
const std::vector<Relation>& NetworkRelations() {
  static const std::vector<Relation> relations = {
      {"node", "branch", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "branch", {{"NUMNODE", "ANUMNODE"}}, 1},
      {"node", "nodext", {{"NUMNODE", "NUMNODE"}}, 1},
      {"branch", "nodext", {{"NBRANCH", "NBRANCH"}}, 1},
      {"branch", "site", {{"NBRANCH", "NBRANCH"}}, 1},
      {"node", "edge", {{"NUMNODE", "NUMNODE"}}, 1},
      {"edge", "valve", {{"NEDGE", "NEDGE"}}, 1},
      {"edge", "regulat", {{"NEDGE", "NEDGE"}}, 1},
      {"node", "source", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "partpst", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "pgroup", {{"NUMNODE", "NUMNODE"}}, 1},
      {"pgroup", "pump", {{"NUMNODE", "NUMNODE"}, {"NGROUP", "NGROUP"}}, 1},
      {"node", "pstation", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "consumer", {{"NUMNODE", "NUMNODE"}}, 2},
      // The states of a node's equipment go with the node.
      {"node", "stateqp", {{"NUMNODE", "NUMNODE"}}, 1, "VIDOBJ=3"},
      {"area", "consumer", {{"NUMAREA", "NUMAREA"}}, 3},
      {"area", "building", {{"NUMAREA", "NUMAREA"}}, 3},
      {"listname", "area", {{"NUMNAME", "STREET"}}, 3},
      {"listname", "area", {{"NUMNAME", "DISTRICT"}}, 3},
      // The states of a valve, regulator or pump follow it when it is renamed or deleted.
      {"valve", "stateqp", {{"VIDOBJ", "VIDOBJ"}, {"NUMNODE", "NUMNODE"}, {"NAMOBJ", "NAMOBJ"}}, 1},
      {"regulat", "stateqp", {{"VIDOBJ", "VIDOBJ"}, {"NUMNODE", "NUMNODE"}, {"NAMOBJ", "NAMOBJ"}}, 1},
      {"pump", "stateqp", {{"NUMNODE", "NUMNODE"}, {"NAMOBJ", "NAMOBJ"}}, 1, "VIDOBJ=3"},
      // Everything else kept under a node's number goes with the node, so that a node that later
      // takes the number starts with nothing: the valves drawn on its scheme without an edge, its
      // station's regulators and reservoirs, fixed pressure, heat-regulation points, documents,
      // schemes (of the node, kind 3, and of its consumers, kind 35; a template's, kind 37, is
      // kept under the template's number), reservoirs, protection states, wells, supports,
      // process-control readings, its own units and instruments, and the lists, links, receivers
      // and places that name it as a map object of kind 3.
      {"node", "valve", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "regulat", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "ListResObject", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "fixnode", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "HeatRegPoint", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "assnode", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "oprino", {{"NUMNODE", "NUMNODE"}}, 1, "VIDOBJ IN (3, 35)"},
      {"node", "scrged", {{"NUMNODE", "NUMNODE"}}, 1, "VIDOBJ IN (3, 35)"},
      {"node", "scrgedxy", {{"NUMNODE", "NUMNODE"}}, 1, "VIDOBJ IN (3, 35)"},
      {"node", "ParamASU", {{"NUMNODE", "NumNode"}}, 1, "VidObj IN (3, 35)"},
      {"node", "EdgeGed", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "RES", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "PROTECTSTAT", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "GHOLE", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "well", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "suppnode", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "asupart", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "asuunit", {{"NUMNODE", "NUMNODE"}}, 1},
      {"node", "Selmeas", {{"NUMNODE", "NUMNODE"}}, 1, "TOBJECT=1"},
      {"node", "instmeas", {{"NUMNODE", "NUMNODE"}}, 1, "TOBJECT=3"},
      {"node", "listmark", {{"NUMNODE", "NUM"}}, 1, "VIDOBJ=3"},
      {"node", "go2regobj", {{"NUMNODE", "NUM"}}, 1, "VIDOBJ=3"},
      {"node", "MoveObject", {{"NUMNODE", "NUM"}}, 1, "VIDOBJ=3"},
      {"node", "PlaceObj", {{"NUMNODE", "NUM"}}, 1, "VIDOBJ=3"},
      // And a branch's documents, schemes (kind 0) and regulation points go with the branch (and so
      // with a node that takes the branch).
      {"branch", "assbranch", {{"NBRANCH", "NBRANCH"}}, 1},
      {"branch", "HeatRegPoint", {{"NBRANCH", "NBRANCH"}}, 1},
      {"branch", "oprino", {{"NBRANCH", "NUMNODE"}}, 1, "VIDOBJ=0"},
      {"branch", "scrged", {{"NBRANCH", "NUMNODE"}}, 1, "VIDOBJ=0"},
      {"branch", "scrgedxy", {{"NBRANCH", "NUMNODE"}}, 1, "VIDOBJ=0"},
  };
  return relations;
}
// The graphics base's: the points and map squares of a map object go with it.
const std::vector<Relation>& GraphicsRelations() {
  static const std::vector<Relation> relations = {
      {"scr", "scrxy", {{"VIDOBJ", "VIDOBJ"}, {"NUM", "NUM"}}, 1},
      {"scr", "scrsq", {{"VIDOBJ", "VIDOBJ"}, {"NUM", "NUM"}}, 1},
  };
  return relations;
}

// The meta description of every table of the demo bases: in the meta base by base type, and the
// per-region copy in the main base by base number.
void WriteMetaDescription() {
  Connection meta, main;
  if (!meta.Open("Ulm_Meta") || !main.Open("Ulm_Main")) throw std::runtime_error(meta.Error() + main.Error());
  struct Out {
    Connection& c;
    bool perRegion;
  };
  Out outs[] = {{meta, false}, {main, true}};
  for (Out& o : outs)
    if (!o.c.Begin()) throw std::runtime_error(o.c.Error());
  int tableId = 0;
  std::map<std::pair<int, std::string>, std::pair<int, std::map<std::string, int>>>
      ids;  // (base, table) -> id, fields
  struct Row {
    std::vector<Value> table;
    std::vector<std::vector<Value>> fields, index;
    bool ignoreNulls = false;
  };
  std::vector<std::pair<const DemoBase*, Row>> rows;
  // The meta base describes each kind of base once (by its first base, the heat network's where
  // the heat network has one); the main base describes every base of the region.
  std::set<int> described;
  std::map<const DemoBase*, bool> inMeta;
  // The town's names and addresses are described in every network base that links them, with the
  // names base's columns and keys.
  Connection townNames;
  if (!townNames.Open("Ulm_Names")) throw std::runtime_error(townNames.Error());
  for (const DemoBase& b : DemoBases()) {
    inMeta[&b] = described.insert(b.group).second;
    Connection own;
    if (!own.Open(b.dsn)) throw std::runtime_error(own.Error());
    std::vector<std::string> names;
    if (!own.Tables(names)) throw std::runtime_error(own.Error());
    std::vector<std::pair<std::string, Connection*>> tables;
    for (const std::string& t : names) tables.push_back({t, &own});
    if (b.group == 4)
      for (const char* linked : {"area", "listname"})
        if (std::find(names.begin(), names.end(), linked) == names.end()) tables.push_back({linked, &townNames});
    for (const auto& [t, source] : tables) {
      Connection& c = *source;
      if (t.rfind("Meta", 0) == 0) continue;  // the meta tables do not describe themselves
      Row r;
      int id = ++tableId;
      auto text = TableTexts().find(t);
      r.table = {id, t,      text == TableTexts().end() ? t : std::string(text->second), 1, 0, 1, b.group,
                 1,  Value()};
      std::vector<ColumnInfo> cols;
      if (!c.Columns(t, cols)) throw std::runtime_error(c.Error());
      auto& fieldIds = ids[{b.number, t}];
      fieldIds.first = id;
      for (size_t i = 0; i < cols.size(); ++i) {
        int type, len, kind;
        MetaType(cols[i], type, len, kind);
        int cls = FieldClass(t, cols[i].name);
        if (cls && IsClassifierField(t, cols[i].name)) type = 8;
        fieldIds.second[cols[i].name] = int(i + 1);
        r.fields.push_back({id, 0, int(i + 1), int(i + 1), cols[i].name, cols[i].name, type, len,
                            type == 2 ? kind : len, cls ? Value(cls) : Value(), !cols[i].nullable, Value(),
                            Value(), Value(), 1, Value()});
      }
      std::vector<std::string> key;
      // A valve drawn on a node's scheme may have no edge yet: its key, the edge, is a unique index
      // that ignores nulls.
      if (!c.PrimaryKey(t, key)) key.clear();
      if (key.empty() && t == "valve") key = {"NEDGE"}, r.ignoreNulls = true;
      if (!key.empty())
        for (size_t k = 0; k < key.size(); ++k)
          r.index.push_back({id, 1, int(k), fieldIds.second[key[k]], Value()});
      rows.push_back({&b, std::move(r)});
    }
  }
  for (Out& o : outs) {
    auto region = [&](const DemoBase* b) { return o.perRegion ? Value(b->number) : Value(); };
    auto wanted = [&](const DemoBase* b) { return o.perRegion || inMeta[b]; };
    {
      TableOut out(o.c, "MetaTable",
                   {"Table_ID", "TableName", "TableDescr", "IsTable", "IsBlock", "TableType", "BaseType",
                    "DefaultGen", "NUMREG"});
      for (auto& [b, r] : rows) {
        if (!wanted(b)) continue;
        std::vector<Value> v = r.table;
        v.back() = region(b);
        out(v);
      }
    }
    {
      TableOut out(o.c, "MetaField",
                   {"Table_ID", "Block_ID", "Field_ID", "FieldNumber", "FieldName", "FieldDescr", "FieldType",
                    "FieldLen", "FieldMaxLen", "ClassID", "Mandatory", "DefaultValue", "Condition", "Comment",
                    "DefaultGen", "NUMREG"});
      for (auto& [b, r] : rows)
        if (wanted(b))
          for (auto f : r.fields) {
            f.back() = region(b);
            out(f);
          }
    }
    {
      TableOut idx(o.c, "MetaIndex",
                   {"Table_ID", "Index_ID", "IndexName", "IsPrimary", "IsUnique", "IgnoreNulls", "DefaultGen",
                    "NUMREG"});
      for (auto& [b, r] : rows)
        if (wanted(b) && !r.index.empty())
          idx({r.table[0], 1, r.ignoreNulls ? "valve_NEDGE" : "PrimaryKey", 1, 1, r.ignoreNulls ? 1 : 0, 1,
               region(b)});
    }
    {
      TableOut fld(o.c, "MetaIndexField", {"Table_ID", "Index_ID", "FieldNumber", "Field_ID", "NUMREG"});
      for (auto& [b, r] : rows)
        if (wanted(b))
          for (auto f : r.index) {
            f.back() = region(b);
            fld(f);
          }
    }
    {
      TableOut rel(o.c, "MetaRelation",
                   {"Relation_ID", "Table_ID", "ForeignTable_ID", "RelationName", "RelationDescr",
                    "IsOneToOne", "OnUpdate", "OnDelete", "Filtr", "DefaultGen", "NUMREG"});
      TableOut relField(o.c, "MetaRelationField",
                        {"NUMREG", "Relation_ID", "FieldNumber", "Field_ID", "ForeignField_ID"});
      int id = 0;
      // The relations of every network and graphics base (the meta base's of the one it describes).
      for (const DemoBase& net : DemoBases()) {
        if ((net.group != 4 && net.group != 14) || !wanted(&net)) continue;
        for (const Relation& r : net.group == 4 ? NetworkRelations() : GraphicsRelations()) {
          auto& lead = ids[{net.number, r.table}];
          auto& foreign = ids[{net.number, r.foreign}];
          ++id;
          rel({id, lead.first, foreign.first, std::string(r.table) + "_" + r.foreign + "_" + std::to_string(id),
               std::string(r.table) + " - " + r.foreign, 0, 0, r.onDelete, *r.filter ? Value(r.filter) : Value(), 1,
               region(&net)});
          for (size_t k = 0; k < r.fields.size(); ++k)
            relField({region(&net), id, int(k), lead.second[r.fields[k].first],
                      foreign.second[r.fields[k].second]});
        }
      }
    }
    if (!o.c.Commit()) throw std::runtime_error(o.c.Error());
  }
}

// The groups served by the schema files of a folder (their "-- groups:" lines).
std::set<int> ServedGroups(const std::string& folder) {
  std::set<int> groups;
  DIR* d = opendir(folder.c_str());
  if (!d) return groups;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".sql") != 0) continue;
    std::istringstream text(ReadFile(folder + "/" + name));
    std::string line;
    while (std::getline(text, line))
      if (line.rfind("-- groups:", 0) == 0) {
        std::istringstream nums(line.substr(10));
        int g;
        while (nums >> g) groups.insert(g);
      }
  }
  closedir(d);
  return groups;
}

// Runs a tool with its arguments, its messages going to ours; its exit code, or -1.
int RunTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

const std::vector<DemoBase>& DemoBases() {
  static const std::vector<DemoBase> bases = {
      {1, 6, "Ulm_Main", "main.mdb", "Главная база"},
      {2, 0, "Ulm_Meta", "meta.mdb", "Метаописание и классификаторы"},
      {3, 3, "Ulm_City", "city.mdb", "Верхнеозёрск: типы отрисовки", 1},
      {4, 1, "Ulm_Names", "townnames.mdb", "Верхнеозёрск: названия и планшеты"},
      {5, 2, "Ulm_Town", "town.mdb", "Верхнеозёрск: городская подоснова"},
      {kHeatNetworkBase, 4, "Ulm_Net", "network.mdb", "Тепловая сеть Центрального района", 1},
      {14, 14, "Ulm_Scr", "graphics.mdb", "Графика тепловой сети Центрального района", 1},
      {15, 15, "Ulm_Arch", "archive.mdb", "Архив тепловой сети", 1},
      {16, 16, "Ulm_Calc", "calc.mdb", "Расчёт тепловой сети", 1},
      {kPositioningBase, 11, "Ulm_Gps", "positions.mdb", "Координаты подвижных объектов"},
      // The other networks of the town (DemoKinds), each with its own city base.
      {23, 3, "Ulm_WaterCity", "watercity.mdb", "Верхнеозёрск: типы водопроводной сети", 2},
      {20, 4, "Ulm_Water", "water.mdb", "Водопроводная сеть Верхнеозёрска", 2},
      {24, 14, "Ulm_WaterScr", "waterscr.mdb", "Графика водопроводной сети", 2},
      {26, 16, "Ulm_WaterCalc", "watercalc.mdb", "Расчёт водопроводной сети", 2},
      {33, 3, "Ulm_GasCity", "gascity.mdb", "Верхнеозёрск: типы газовой сети", 3},
      {30, 4, "Ulm_Gas", "gas.mdb", "Газовая сеть Верхнеозёрска", 3},
      {34, 14, "Ulm_GasScr", "gasscr.mdb", "Графика газовой сети", 3},
      {36, 16, "Ulm_GasCalc", "gascalc.mdb", "Расчёт газовой сети", 3},
      {43, 3, "Ulm_SewerCity", "sewercity.mdb", "Верхнеозёрск: типы канализационной сети", 4},
      {40, 4, "Ulm_Sewer", "sewer.mdb", "Канализационная сеть Верхнеозёрска", 4},
      {44, 14, "Ulm_SewerScr", "sewerscr.mdb", "Графика канализационной сети", 4},
      {46, 16, "Ulm_SewerCalc", "sewercalc.mdb", "Расчёт канализационной сети", 4},
      {53, 3, "Ulm_ElecCity", "eleccity.mdb", "Верхнеозёрск: типы электрической сети", 5},
      {50, 4, "Ulm_Elec", "elec.mdb", "Электрическая сеть 10/0,4 кВ Верхнеозёрска", 5},
      {54, 14, "Ulm_ElecScr", "elecscr.mdb", "Графика электрической сети", 5},
      {56, 16, "Ulm_ElecCalc", "eleccalc.mdb", "Расчёт электрической сети", 5},
  };
  return bases;
}

std::vector<std::string> DemoSettingsFiles() {
  std::vector<std::string> files = {"mnevo.ini",        "Fasq.ini",         "odbc.ini",      "odbcinst.ini",
                                    "city3/gengen.ini", "city3/plsize.ini", "sheet-plan.bmp"};
  for (const DemoKind& k : DemoKinds()) files.push_back("city" + std::to_string(k.city) + "/gengen.ini");
  return files;
}

bool GenerateDemoTown(const DemoOptions& o, std::string& error) {
  if (o.nodes < 20) {
    error = "the town needs at least 20 nodes";
    return false;
  }
  // The folder goes into the data-source file and the settings files as it stands.
  if (o.folder.empty() || o.folder[0] != '/' || o.folder.find_first_of(";:[]\r\n") != std::string::npos) {
    error =
        "the working folder must be an absolute path without ';', ':', '[', ']' or line breaks: " + o.folder;
    return false;
  }
  // Every base needs a schema file that serves its group: checked before anything is written.
  std::set<int> served = ServedGroups(o.schemaFolder);
  for (const DemoBase& b : DemoBases())
    if (!served.count(b.group)) {
      error = "no schema file in " + o.schemaFolder + " serves group " + std::to_string(b.group);
      return false;
    }
  if (!Exists(o.regionTool)) {
    error = "the region-creation tool is missing: " + o.regionTool;
    return false;
  }
  mkdir(o.folder.c_str(), 0755);
  bool present = Exists(o.folder + "/odbc.ini");
  if (!o.OnServer())
    for (const DemoBase& b : DemoBases()) present = present || Exists(Abs(o, b.file));
  if (present && !o.force) {
    error = "a town is already in " + o.folder + " (regenerate to replace it)";
    return false;
  }
  RemoveTown(o);
  try {
    if (!PrepareOdbcFolder(o.folder, o.driverLibrary, error)) throw std::runtime_error(error);
    Town town;
    BuildTown(o, town);
    auto kinds = BuildKindNetworks(town, o.seed);
    // The databases, their data sources and tables come from the region-creation tool.
    std::vector<std::string> args = {o.regionTool, "--schema", o.schemaFolder};
    for (const auto& [option, value] : {std::pair{"--server", &o.server}, std::pair{"--port", &o.port},
                                        std::pair{"--database", &o.database}, std::pair{"--service", &o.service}})
      if (!value->empty()) args.insert(args.end(), {option, *value});
    // On a server a base is the schema of its file's name ("network.mdb" is "network"), which is
    // how the links between bases name their source.
    for (const DemoBase& b : DemoBases())
      args.push_back(std::string(b.dsn) + ":" + (o.OnServer() ? std::string(b.file) : Abs(o, b.file)) + ":" +
                     std::to_string(b.group));
    if (int rc = RunTool(args); rc != 0)
      throw std::runtime_error("the region-creation tool failed (exit code " + std::to_string(rc) + ")");
    for (const DemoBase& b : DemoBases()) {
      if (!SetDataSourceDescription(b.dsn, b.name))
        throw std::runtime_error(std::string("cannot describe the data source ") + b.dsn);
      Connection c;
      if (!c.Open(b.dsn)) throw std::runtime_error(c.Error());
      if (!c.Begin()) throw std::runtime_error(c.Error());
      if (const DemoKind* kind = DemoKindOf(b.system)) {
        if (b.group == 3) WriteKindCity(c, *kind);
        if (b.group == 4) WriteKindNetwork(c, *kind, *kinds, town);
        if (b.group == 14) WriteKindGraphics(c, *kind, *kinds);
        if (b.group == 16) WriteKindCalc(c, *kind);
        if (!c.Commit()) throw std::runtime_error(b.dsn + std::string(": ") + c.Error());
        continue;
      }
      switch (b.group) {
        case 6:
          WriteMain(c, town);
          WriteLabelLists(c);
          WriteBranchNameList(c);
          WriteKindRegions(c);
          break;
        case 0:
          WriteMeta(c);
          WriteSymbolsMeta(c);
          WriteInstrumentTypes(c);
          WriteSettingsLists(c);
          WriteObjectKinds(c);
          WritePathClassifiers(c);
          WriteStructureValveTypes(c);
          break;
        case 3:
          WriteCity(c);
          WriteDrawLevels(c, LevPipes);
          WriteMovingCity(c);
          WriteSymbolsCity(c);
          WriteSchemesCity(c);
          WriteCalcCity(c);
          WritePathCriteria(c);
          WriteStructureKinds(c);
          WriteExternalTasks(c, o.folder);
          break;
        case 1:
          WriteTownNames(c, town);
          WriteAddresses(c, town);
          WriteBranchNames(c);
          break;
        case 2:
          WriteTown(c, town);
          break;
        case 4:
          WriteNetwork(c, town, o);
          WriteMovingNetwork(c);
          WritePrintFrames(c);
          WriteSymbolsNetwork(c);
          WriteInstruments(c, FirstChamber(town));
          WriteSchemes(c, o.folder);
          WriteCalcNetwork(c);
          WriteNodeStructures(c);
          WriteStructureSchemes(c);
          WriteProfileRows(c);
          WritePiezomRows(c);
          WritePathLinks(c);
          break;
        case 16:
          WriteCalcBase(c);
          break;
        case 11:
          WritePositioning(c);
          break;
        case 14:
          WriteGraphics(c, town);
          WriteGraphicSpaces(c, town.xmin, town.ymin, town.xmax, town.ymax);
          break;
        case 15:
          WriteArchive(c, town);
          break;
        default:
          break;
      }
      if (!c.Commit()) throw std::runtime_error(b.dsn + std::string(": ") + c.Error());
    }
    WritePumpStationEquipment();  // before the description: it adds tables
    CreateLoadLookupTables();     // before the description too
    WriteMetaDescription();
    for (const char* dsn : {"Ulm_Meta", "Ulm_Main"}) {
      Connection c;
      if (!c.Open(dsn)) throw std::runtime_error(c.Error());
      WriteModeNames(c);
    }
    WriteMetaExtras();
    WriteShellMenu();
    WriteStructureChamberTypes();
    WriteMapFigures(kSquare);
    WriteStructureChamberDrawings(kSquare);
    WriteEditingData();
    WriteCharacteristicQueries();
    WriteAddressNames();
    WriteAddressUse();
    WriteConsumerEditorData();
    WriteProcessControl();
    WriteMapOverlays(o.folder, kSquare);
    WriteIconSymbols();
    WriteDocumentDescriptions();
    WriteSelectionDocuments();
    WriteSearchDocuments();
    WriteNodeSearchDocuments();
    WriteReferenceDocuments(o.folder);
    WriteForms();
    WritePassportKinds();
    WriteGroupForms();
    WriteSiteForms();
    WriteFinishingData();
    WritePipeAssortment();
    WriteRuleTables();
    WriteFieldRuleData();
    WriteSettings(o);
    WriteDocumentSettings(o.folder);
    // Last of all the mark that the town is whole, put in place in one step.
    const std::string made = o.folder + "/" + kTownMade;
    std::ostringstream mark;
    mark << "nodes=" << o.nodes << "\nseed=" << o.seed << "\n";
    if (!WriteFile(made + ".new", mark.str()) || ::rename((made + ".new").c_str(), made.c_str()) != 0)
      throw std::runtime_error("cannot write " + made);
  } catch (const std::exception& e) {
    error = e.what();
    RemoveTown(o);
    return false;
  }
  return true;
}

}  // namespace demo

// The demo region's water supply, gas, sewerage and electric networks: built in memory along the
// town's streets (each on its own side of the street, so that the networks do not cover each
// other on the map), then written into each kind's city, network, graphics and calculation base.
#include "DemoKinds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <stdexcept>

#include "DemoSymbols.h"
#include "DemoTown.h"
#include "DemoTownModel.h"

namespace demo {

const std::vector<DemoKind>& DemoKinds() {
  static const std::vector<DemoKind> kinds = {
      {2, "water", 23, 20, 24, 26, 3, 20, "Водопроводная сеть"},
      {3, "gas", 33, 30, 34, 36, 4, 30, "Газовая сеть"},
      {4, "sewer", 43, 40, 44, 46, 5, 40, "Канализационная сеть"},
      {5, "electric", 53, 50, 54, 56, 6, 50, "Электрическая сеть"},
  };
  return kinds;
}

const DemoKind* DemoKindOf(int system) {
  for (const DemoKind& k : DemoKinds())
    if (k.system == system) return &k;
  return nullptr;
}

namespace kinds {

// A node type of a kind's city base (corresp) and how the map draws it.
struct NodeType {
  int type;
  const char* name;
  int topo;        // TYPETOPO: 1 source, 4 pump station, 5 consumer node, 6 simple node, 7 fixed head
  int figure;      // TYPESCR: 1 a square, 3 a circle, 4 an input mark, 6 a point of kind SUBTYPSC
  int subtype;     // SUBTYPSC
  int colour;      // COLORREF (0x00BBGGRR)
  int levelShift;  // its level: the kind's first level + this (1 structures, 2 inputs)
  double size;
  const char* mask;  // prefix of the names (with four digits of the node's number), or null
  int numfig;        // symbol of the type, 0 none
};

// A branch type (tpline of object kind 0).
struct LineType {
  int type;
  const char* name;
  int dash;  // TYPLINE
  int width;
  int colour;
};

struct KindTypes {
  int system;
  std::vector<NodeType> nodes;
  std::vector<LineType> lines;
};

// Node types by kind; the numbers are those the builders below use.
enum WaterType { WIntake = 1, WWell, WChamber, WBranchPoint, WHydrant, WStation, WStandpipe };
enum GasType { GStation = 1, GRegulatorIn, GRegulatorOut, GJunction, GInput, GPlantInput };
enum SewerType { SManhole = 1, SOutlet, SPumpStation, SChamber, SOutfall, SBreakChamber };
enum ElectricType { ESubstation = 1, EDistribution, ETransformer, EBus, EPole, EInput, ELighting };
// Branch types.
enum WaterLine { WConduit = 1, WMain, WDistribution };
enum GasLine { GHigh = 1, GMedium, GService };
enum SewerLine { SGravity = 1, SPressure, SLateral };
enum ElectricLine { ECable10 = 1, EOverhead04, ECable04 };

const std::vector<KindTypes>& AllTypes() {
  const int water = 0xE0A000, navy = 0xA05000, red = 0x0000D0;
  const int gas = 0x00B4E6, ochre = 0x0064C8;
  const int sewer = 0x204080, dark = 0x102040;
  const int elec = 0xC800C8, violet = 0x800080;
  static const std::vector<KindTypes> types = {
      {2,
       {{WIntake, "Водозабор", 1, 1, 0, navy, 1, 24, nullptr, 0},
        {WWell, "Артезианская скважина", 1, 3, 0, navy, 1, 14, nullptr, 0},
        {WChamber, "Водопроводный колодец", 5, 6, 3, water, 1, 10, "ВК-", 0},
        {WBranchPoint, "Узел ответвления", 6, 6, 0, water, 1, 6, "УВ-", 0},
        {WHydrant, "Пожарный гидрант", 5, 3, 0, red, 1, 10, "ПГ-", 0},
        {WStation, "Насосная станция", 4, 6, 1, navy, 1, 18, nullptr, 3},
        {WStandpipe, "Водоразборная колонка", 5, 4, 0, water, 2, 8, "ВРК-", 0}},
       {{WConduit, "Водовод", 0, 3, navy},
        {WMain, "Магистральный водопровод", 0, 2, water},
        {WDistribution, "Распределительный водопровод", 0, 1, water}}},
      {3,
       {{GStation, "Газораспределительная станция", 1, 1, 0, ochre, 1, 24, nullptr, 0},
        {GRegulatorIn, "ГРП: вход высокого давления", 5, 6, 1, ochre, 1, 14, nullptr, 6},
        {GRegulatorOut, "ГРП: выход среднего давления", 1, 6, 1, gas, 1, 14, nullptr, 6},
        {GJunction, "Узел газопровода", 6, 6, 0, gas, 1, 6, "УГ-", 0},
        {GInput, "Газовый ввод", 5, 4, 0, gas, 2, 8, "ГВ-", 0},
        {GPlantInput, "Газовый ввод предприятия", 5, 3, 0, ochre, 2, 10, nullptr, 0}},
       {{GHigh, "Газопровод высокого давления", 0, 3, ochre},
        {GMedium, "Газопровод среднего давления", 0, 2, gas},
        {GService, "Газопровод-ввод", 0, 1, gas}}},
      {4,
       {{SManhole, "Канализационный колодец", 6, 6, 3, sewer, 1, 10, "КК-", 0},
        {SOutlet, "Выпуск из здания", 1, 4, 0, sewer, 2, 8, "ВП-", 0},
        {SPumpStation, "Канализационная насосная станция", 1, 6, 1, dark, 1, 18, nullptr, 3},
        {SChamber, "Камера напорного коллектора", 6, 6, 0, dark, 1, 8, "КН-", 0},
        {SOutfall, "Приёмная камера очистных сооружений", 7, 1, 0, dark, 1, 24, nullptr, 0},
        {SBreakChamber, "Камера гашения напора", 7, 3, 0, dark, 1, 10, nullptr, 0}},
       {{SGravity, "Самотёчный коллектор", 0, 2, sewer},
        {SPressure, "Напорный коллектор", 2, 3, dark},
        {SLateral, "Выпуск из здания", 0, 1, sewer}}},
      {5,
       {{ESubstation, "Подстанция 110/10 кВ", 1, 1, 0, violet, 1, 24, nullptr, 0},
        {EDistribution, "Распределительный пункт 10 кВ", 5, 6, 1, violet, 1, 14, nullptr, 0},
        {ETransformer, "Трансформаторная подстанция 10/0,4 кВ", 5, 6, 1, elec, 1, 12, "ТП-", 0},
        {EBus, "Шины 0,4 кВ трансформаторной подстанции", 1, 6, 0, elec, 1, 8, nullptr, 0},
        {EPole, "Опора линии 0,4 кВ", 5, 6, 0, elec, 1, 5, "ОП-", 0},
        {EInput, "Ввод 0,4 кВ", 5, 4, 0, elec, 2, 8, "ЭВ-", 0},
        {ELighting, "Шкаф наружного освещения", 5, 3, 0, elec, 2, 10, nullptr, 0}},
       {{ECable10, "Кабельная линия 10 кВ, две цепи", 0, 3, violet},
        {EOverhead04, "Воздушная линия 0,4 кВ", 2, 1, elec},
        {ECable04, "Кабельный ввод 0,4 кВ", 0, 1, elec}}},
  };
  return types;
}

const KindTypes& TypesOf(int system) {
  for (const KindTypes& t : AllTypes())
    if (t.system == system) return t;
  throw std::runtime_error("no types of system " + std::to_string(system));
}

const NodeType& NodeTypeOf(int system, int type) {
  for (const NodeType& n : TypesOf(system).nodes)
    if (n.type == type) return n;
  throw std::runtime_error("no node type " + std::to_string(type) + " of system " + std::to_string(system));
}

struct KNode {
  int num = 0, type = 0;
  std::string name;
  Pt p{0, 0};
  double geoh = 0;
  int area = 0;
  std::vector<int> branches;  // NBRANCH at the node, in order
  double invert = 0;          // sewerage: the invert level of the pipes at the node
  bool label = false;         // named on the map
};

struct KBranch {
  int num = 0, n1 = 0, n2 = 0;
  std::vector<Pt> pts;
  double length = 0;
  int type = 1;    // TYPBLINE
  int diam = 100;  // mm (electric: the conductor's section, mm²)
  int lines = 1;   // electric: the lines the branch carries
  int year = 2000;
  int material = 1;  // water: the pipe kind NFORMMAT
  double rough = 0.5;
  double flow = 0;  // design flow (electric: the load beyond it, kW)
};

struct KConsumer {
  std::string code, name;
  int node = 0, area = 0, build = 0;
  int whatk = 1;
  double load = 0, loadMin = 0, loadMax = 0, res = 0;
  int voltnom = 0;
  int graph = 0;  // water: the hourly graph of its building
};

struct KSource {
  int node = 0, prior = 0;
  std::string name, codcons;
  int what = 2;  // WHATW (water, sewerage) or WHATOUT (gas): 1 a fixed flow, 2 a fixed head
  double fixflow = 0, fixpress = 0;
  bool isnap = false;
  double pout = 0;  // gas: the outlet pressure, metres of water
  double volt = 0;  // electric: volts
};

// The pump station of the water network: its pump group's curve H = H0 - S·Q² per pump and its
// power P0 + P1·Q per pump (kW, Q in m3/h).
struct Station {
  int node = 0, input = 0;
  double h0 = 0, s = 0, qmin = 0, qmax = 0;
  double p0 = 0, p1 = 0;
};

struct KNet {
  int system = 0;
  std::vector<KNode> nodes;
  std::vector<KBranch> branches;
  std::vector<KConsumer> consumers;
  std::vector<KSource> sources;
  std::vector<std::pair<int, double>> fixed;  // fixed-head nodes: node, FIXPRESS
  Station station;

  KNode& N(int num) { return nodes[size_t(num) - 1]; }
  const KNode& N(int num) const { return nodes[size_t(num) - 1]; }
  int AddNode(int type, const std::string& name, Pt p) {
    KNode n;
    n.num = int(nodes.size()) + 1;
    n.type = type;
    n.p = p;
    n.geoh = GroundHeight(p);
    const char* mask = NodeTypeOf(system, type).mask;
    n.name = name.empty() && mask ? MaskedName(mask, n.num, 4) : name;
    n.label = !name.empty();
    nodes.push_back(n);
    return n.num;
  }
  int AddBranch(int n1, int n2, std::vector<Pt> pts, int type) {
    KBranch b;
    b.num = int(branches.size()) + 1;
    b.n1 = n1;
    b.n2 = n2;
    b.pts = std::move(pts);
    for (size_t i = 1; i < b.pts.size(); ++i)
      b.length += std::hypot(b.pts[i].x - b.pts[i - 1].x, b.pts[i].y - b.pts[i - 1].y);
    b.length = std::max(1.0, std::round(b.length * 10) / 10);
    b.type = type;
    branches.push_back(b);
    N(n1).branches.push_back(b.num);
    N(n2).branches.push_back(b.num);
    return b.num;
  }
  // Splits a straight branch at its middle by a new node, which takes the branch's second half.
  int Split(int nb, int type) {
    KBranch& b = branches[size_t(nb) - 1];
    Pt a = b.pts.front(), z = b.pts.back();
    int mid = AddNode(type, "", {(a.x + z.x) / 2, (a.y + z.y) / 2});
    KBranch& first = branches[size_t(nb) - 1];
    int far = first.n2;
    first.n2 = mid;
    first.pts = {a, N(mid).p};
    first.length = std::max(1.0, std::round(first.length / 2 * 10) / 10);
    auto& ends = N(far).branches;
    ends.erase(std::find(ends.begin(), ends.end(), nb));
    N(mid).branches.push_back(nb);
    KBranch copy = first;
    int second = AddBranch(mid, far, {N(mid).p, z}, copy.type);
    KBranch& s = branches[size_t(second) - 1];
    copy.num = s.num;
    copy.n1 = s.n1;
    copy.n2 = s.n2;
    copy.pts = s.pts;
    copy.length = s.length;
    s = copy;
    return mid;
  }
  // Neighbours of every node: (other node, branch).
  std::vector<std::vector<std::pair<int, int>>> Adjacency() const {
    std::vector<std::vector<std::pair<int, int>>> adj(nodes.size() + 1);
    for (const KBranch& b : branches) {
      adj[size_t(b.n1)].push_back({b.n2, b.num});
      adj[size_t(b.n2)].push_back({b.n1, b.num});
    }
    return adj;
  }
  // Breadth-first order from roots, with the branch by which each node was reached (0 for roots).
  void Spread(const std::vector<int>& roots, std::vector<int>& order, std::vector<int>& up) const {
    auto adj = Adjacency();
    up.assign(nodes.size() + 1, 0);
    std::vector<char> seen(nodes.size() + 1, 0);
    order = roots;
    for (int r : roots) seen[size_t(r)] = 1;
    for (size_t q = 0; q < order.size(); ++q)
      for (auto [m, b] : adj[size_t(order[q])])
        if (!seen[size_t(m)]) {
          seen[size_t(m)] = 1;
          up[size_t(m)] = b;
          order.push_back(m);
        }
  }
  // Design flows of the branches from the roots outwards: each node's own demand summed along the
  // breadth-first tree; branches off the tree (closing loops) carry a share of their ends'.
  void DesignFlows(const std::vector<int>& roots, const std::vector<double>& demand) {
    std::vector<int> order, up;
    Spread(roots, order, up);
    std::vector<double> flow(demand);
    flow.resize(nodes.size() + 1, 0);
    std::vector<char> onTree(branches.size() + 1, 0);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      int n = *it, b = up[size_t(n)];
      if (!b) continue;
      KBranch& br = branches[size_t(b) - 1];
      flow[size_t(br.n1 == n ? br.n2 : br.n1)] += flow[size_t(n)];
      br.flow = flow[size_t(n)];
      onTree[size_t(b)] = 1;
    }
    for (KBranch& b : branches)
      if (!onTree[size_t(b.num)]) b.flow = 0.3 * std::min(flow[size_t(b.n1)], flow[size_t(b.n2)]);
  }
};

}  // namespace kinds

struct KindNetworks {
  std::vector<kinds::KNet> nets;  // in the order of DemoKinds()
  const kinds::KNet& Of(int system) const {
    for (const kinds::KNet& n : nets)
      if (n.system == system) return n;
    throw std::runtime_error("no network of system " + std::to_string(system));
  }
};

namespace kinds {
namespace {

// The street crossings of the town: crossing k at (k mod cols, k / cols) of the grid.
struct Crossings {
  const Town& t;
  int count = 0;
  explicit Crossings(const Town& town) : t(town) {
    for (int g : t.grid)
      if (g) ++count;
  }
  Pt At(int k, Pt shift = {0, 0}) const {
    return {t.x0 + (k % t.cols) * t.dx + shift.x, t.y0 + (k / t.cols) * t.dy + shift.y};
  }
  int I(int k) const { return k % t.cols; }
  int J(int k) const { return k / t.cols; }
  // The crossing at (i, j), -1 when there is none.
  int K(int i, int j) const {
    if (i < 0 || j < 0 || i >= t.cols || j >= t.rows) return -1;
    int k = j * t.cols + i;
    return k < count ? k : -1;
  }
  // The crossings of a window of the grid, and its streets between them (pairs of crossings).
  std::vector<int> Window(int i0, int i1, int j0, int j1) const {
    std::vector<int> out;
    for (int j = std::max(0, j0); j < std::min(t.rows, j1); ++j)
      for (int i = std::max(0, i0); i < std::min(t.cols, i1); ++i)
        if (K(i, j) >= 0) out.push_back(K(i, j));
    return out;
  }
  std::vector<std::pair<int, int>> Streets(const std::vector<int>& window) const {
    std::set<int> in(window.begin(), window.end());
    std::vector<std::pair<int, int>> out;
    for (int k : window) {
      int e = K(I(k) + 1, J(k)), n = K(I(k), J(k) + 1);
      if (e >= 0 && in.count(e)) out.push_back({k, e});
      if (n >= 0 && in.count(n)) out.push_back({k, n});
    }
    return out;
  }
  // The buildings (consumers of the town) beside each crossing.
  std::vector<std::vector<int>> Buildings() const {
    std::vector<std::vector<int>> out(static_cast<size_t>(count));
    for (size_t c = 0; c < t.consumers.size(); ++c)
      if (t.consumers[c].crossing < count) out[size_t(t.consumers[c].crossing)].push_back(int(c));
    return out;
  }
};

int Find(std::vector<int>& parent, int a) {
  while (parent[size_t(a)] != a) a = parent[size_t(a)] = parent[size_t(parent[size_t(a)])];
  return a;
}

// A random spanning tree of the streets between the crossings, then `loops` of the rest.
std::vector<std::pair<int, int>> Mains(const Crossings& g, const std::vector<std::pair<int, int>>& streets,
                                       size_t loops, Random& rnd) {
  std::vector<std::pair<unsigned long long, std::pair<int, int>>> weighted;
  for (const auto& s : streets) weighted.push_back({rnd.Next(), s});
  std::sort(weighted.begin(), weighted.end());
  std::vector<int> parent(size_t(g.count));
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<std::pair<int, int>> tree, spare;
  for (const auto& [w, s] : weighted) {
    int a = Find(parent, s.first), b = Find(parent, s.second);
    if (a == b) {
      spare.push_back(s);
      continue;
    }
    parent[size_t(a)] = b;
    tree.push_back(s);
  }
  for (size_t k = 0; k < std::min(loops, spare.size()); ++k) tree.push_back(spare[k]);
  return tree;
}

// The smallest standard size that carries a flow (m³/h) at a velocity (m/s).
int SizeForFlow(double m3h, double velocity, const std::vector<int>& sizes) {
  double d = std::sqrt(4.0 * m3h / 3600.0 / (M_PI * velocity)) * 1000.0;
  for (int dn : sizes)
    if (dn >= d) return dn;
  return sizes.back();
}

// Hydraulic resistance of a pipe for flows in m³/h: metres of head per (m³/h)^degr. The law of
// squares with Altshul's friction factor; the smooth law (exponent 1.75) with Blasius's.
double Resistance(double lengthM, int diamMm, double roughMm, double degr) {
  double d = diamMm / 1000.0, area = M_PI * d * d / 4.0, g2 = 2 * 9.81;
  if (degr < 2) {
    const double nu = 1.31e-6;
    return 0.3164 * std::pow(nu, 0.25) * lengthM / (g2 * std::pow(d, 1.25)) *
           std::pow(1.0 / (3600.0 * area), 1.75);
  }
  double lambda = 0.11 * std::pow(roughMm / 1000.0 / d + 68.0 / 1e5, 0.25);
  double perM3h = 1.0 / 3600.0 / area;  // velocity of 1 m³/h
  return lambda * lengthM / d * perM3h * perM3h / g2;
}

double Round(double v, double step) {
  return std::round(v / step) * step;
}

// Water a building draws at the peak (m³/h): about 0.3 m³ a day per 75 m³ of living space, twice
// the mean at the peak.
double WaterDemand(const Consumer& cs) {
  return Round(cs.volume * 0.0004, 0.001);
}

std::string Code(const char* prefix, int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%05d", prefix, n);
  return text;
}

// The wall of a building that faces its crossing's street (the side a network comes from): the
// middle of that long wall.
Pt StreetWall(const Town& t, const Consumer& cs) {
  double crossingY = t.y0 + (cs.crossing / t.cols) * t.dy;
  double y = cs.corner.y > crossingY ? cs.corner.y : cs.corner.y + cs.h;
  return {cs.corner.x + cs.w / 2, y};
}

// ---- water supply

const std::vector<int> kWaterSizes = {100, 150, 200, 250, 300, 400, 500, 600, 700, 800, 1000};

void BuildWater(const Town& t, unsigned long long seed, KNet& n) {
  Random rnd(seed ^ 0x57A7E5ULL);
  Crossings g(t);
  const Pt shift{14, 14};
  auto buildings = g.Buildings();
  std::vector<int> at(size_t(g.count));
  for (int k = 0; k < g.count; ++k)
    at[size_t(k)] = n.AddNode(buildings[size_t(k)].empty() ? WBranchPoint : WChamber, "", g.At(k, shift));
  // Ring mains: a spanning tree of the streets and one loop in four crossings.
  std::vector<int> all(size_t(g.count));
  std::iota(all.begin(), all.end(), 0);
  auto mains = Mains(g, g.Streets(all), size_t(std::max(1, g.count / 4)), rnd);
  std::vector<int> mainBranches;
  for (auto [a, b] : mains)
    mainBranches.push_back(
        n.AddBranch(at[size_t(a)], at[size_t(b)], {g.At(a, shift), g.At(b, shift)}, WDistribution));

  // Sources: the intake of the lake south-west of the town with its pump station, whose pumps lift
  // the water into the town; an artesian well in the east that pumps a fixed flow.
  Pt entry = g.At(0, shift);
  int intake = n.AddNode(WIntake, "Водозабор «Озёрный»", {t.x0 - 330, t.y0 - 120});
  int station = n.AddNode(WStation, "ВНС-2 «Озёрная»", {t.x0 - 150, t.y0 - 120});
  int conduit = n.AddBranch(intake, station, {n.N(intake).p, n.N(station).p}, WConduit);
  n.AddBranch(station, at[0], {n.N(station).p, {entry.x, n.N(station).p.y}, entry}, WConduit);
  int wellCrossing = g.K(t.cols - 1, t.rows / 3);
  if (wellCrossing < 0) wellCrossing = g.count - 1;
  Pt wellEntry = g.At(wellCrossing, shift);
  int well = n.AddNode(WWell, "Скважина № 3", {wellEntry.x + 240, wellEntry.y});
  n.AddBranch(well, at[size_t(wellCrossing)], {n.N(well).p, wellEntry}, WConduit);

  // Consumers: every building of the town, on the chamber of its crossing.
  double minimal = 0;
  std::vector<double> demand(n.nodes.size() + 1, 0);
  for (size_t c = 0; c < t.consumers.size(); ++c) {
    const Consumer& cs = t.consumers[c];
    if (cs.crossing >= g.count) continue;
    KConsumer k;
    k.code = Code("В", int(c) + 1);
    k.name = ConsumerName(t, cs);
    k.node = at[size_t(cs.crossing)];
    k.area = cs.area;
    k.build = cs.build;
    k.loadMax = WaterDemand(cs);
    k.loadMin = Round(k.loadMax * 0.3, 0.001);
    k.load = k.loadMax;  // the stored regime is the maximal one
    k.graph = cs.purpose == 1 ? 1 : 2;
    demand[size_t(k.node)] += k.load;
    minimal += k.loadMin;
    n.consumers.push_back(k);
  }
  n.sources.push_back({intake, 1, "Водозабор «Озёрный»", "", 2, 0, 4.0, false, 0, 0});
  // The well pumps a fifth of the least demand, so that it feeds the town in every regime.
  KSource w{well, 2, "Скважина № 3", "", 1, Round(std::max(1.0, minimal * 0.2), 0.1), 0, false, 0, 0};
  n.sources.push_back(w);
  demand[size_t(well)] -= w.fixflow;

  // Pipes by their design flow at about 1 m/s; older ones of cast iron, then steel, the newest of
  // polyethylene (a smooth pipe whose law has the exponent 1.75).
  n.DesignFlows({intake}, demand);
  for (KBranch& b : n.branches) {
    b.diam = SizeForFlow(std::max(b.flow, 5.0), 1.0, kWaterSizes);
    if (b.type == WDistribution && b.diam >= 250) b.type = WMain;
    b.year = rnd.Int(1958, 2023);
    b.material = b.type == WConduit ? 1 : b.year < 1985 ? 2 : b.year < 2005 ? 1 : 3;
    b.rough = b.material == 2 ? 1.0 : b.material == 1 ? 0.5 : 0.01;
  }
  // Hydrants on one main in six, a standpipe (an outlet whose flow follows the head) on one in
  // twenty-nine; at least one of each.
  for (size_t m = 0; m < mainBranches.size(); ++m)
    if (m % 6 == 3 || mainBranches.size() < 4) n.Split(mainBranches[m], WHydrant);
  int standpipes = 0;
  for (size_t m = 0; m < mainBranches.size(); ++m)
    if (m % 29 == 11 || (m + 1 == mainBranches.size() && standpipes == 0)) {
      int sp = n.Split(mainBranches[m], WStandpipe);
      KConsumer k;
      k.code = Code("ВРК", ++standpipes);
      k.name = "Водоразборная колонка " + n.N(sp).name;
      k.node = sp;
      k.whatk = 3;
      k.res = 9.0;  // about 1.5 m³/h at a head of 20 m
      n.consumers.push_back(k);
    }

  // The pumps lift the water so that the farthest consumer keeps 25 m over its ground when the
  // pipes lose what the design flows along the breadth-first tree lose.
  std::vector<int> order, up;
  n.Spread({station}, order, up);
  std::vector<double> loss(n.nodes.size() + 1, 0);
  double need = 0;
  for (int v : order) {
    int b = up[size_t(v)];
    if (b) {
      const KBranch& br = n.branches[size_t(b) - 1];
      double degr = br.material == 3 ? 1.75 : 2;
      int from = br.n1 == v ? br.n2 : br.n1;
      loss[size_t(v)] = loss[size_t(from)] +
                        Resistance(br.length, br.diam, br.rough, degr) * std::pow(std::abs(br.flow), degr);
    }
    if (v != intake && v != well) need = std::max(need, n.N(v).geoh + 25 + loss[size_t(v)]);
  }
  const KBranch& c = n.branches[size_t(conduit) - 1];
  double total = c.flow;
  double inlet = n.N(intake).geoh + 4.0 - Resistance(c.length, c.diam, c.rough, 2) * total * total;
  double lift = std::max(20.0, need - inlet);
  double perPump = total / 2;  // two pumps work, a third stands by
  // A pump's power at its working point, 78 per cent efficient there; 40 per cent of it is drawn
  // at no flow.
  double power = 9.80665 / 3600 * perPump * lift / 0.78;
  n.station = {station,
               conduit,
               Round(lift * 1.25, 0.1),
               lift * 0.25 / (perPump * perPump),
               Round(perPump * 0.2, 1),
               Round(perPump * 2.5, 1),
               Round(power * 0.4, 0.1),
               Round(power * 0.6 / perPump, 0.0001)};
}

// ---- gas

const std::vector<int> kGasSizes = {50, 80, 100, 150, 200, 300, 400, 500};

void BuildGas(const Town& t, unsigned long long seed, KNet& n) {
  Random rnd(seed ^ 0x6A5ULL);
  Crossings g(t);
  const Pt shift{14, -14};
  // The medium-pressure network of the north-west of the town.
  auto window = g.Window(0, 6, t.rows - 5, t.rows);
  std::map<int, int> at;
  for (int k : window) at[k] = n.AddNode(GJunction, "", g.At(k, shift));
  for (auto [a, b] : Mains(g, g.Streets(window), std::max<size_t>(1, window.size() / 5), rnd))
    n.AddBranch(at[a], at[b], {g.At(a, shift), g.At(b, shift)}, GMedium);
  double medium = 0;
  std::vector<std::pair<int, double>> loads;  // node, m³/h
  int count = 0;
  for (size_t c = 0; c < t.consumers.size(); ++c) {
    const Consumer& cs = t.consumers[c];
    if (!at.count(cs.crossing)) continue;
    Pt wall{cs.corner.x + (cs.corner.x > g.At(cs.crossing).x ? 0 : cs.w), cs.corner.y + cs.h / 4};
    int input = n.AddNode(GInput, "", wall);
    n.N(input).area = cs.area;
    Pt from = n.N(at[cs.crossing]).p;
    n.AddBranch(at[cs.crossing], input, {from, {wall.x, from.y}, wall}, GService);
    KConsumer k;
    k.code = Code("Г", ++count);
    k.name = ConsumerName(t, cs);
    k.node = input;
    k.area = cs.area;
    k.build = cs.build;
    k.load = Round(cs.volume * 0.0008, 0.01);  // stoves and water heaters at the peak
    medium += k.load;
    loads.push_back({input, k.load});
    n.consumers.push_back(k);
  }
  // The regulator station: its inlet is a consumer of the high-pressure network, its outlet the
  // source of the medium-pressure network; it stands beside the window's north-eastern crossing,
  // on a side without a building.
  int entry = *std::max_element(window.begin(), window.end(), [&](int a, int b) {
    return std::make_pair(g.J(a), g.I(a)) < std::make_pair(g.J(b), g.I(b));
  });
  std::set<int> taken;
  for (int c : g.Buildings()[size_t(entry)]) taken.insert(c % 4);
  int quad = 0;
  while (quad < 3 && taken.count(quad)) ++quad;
  double sx = (quad & 1) ? -1 : 1, sy = (quad & 2) ? -1 : 1;
  Pt c = g.At(entry);
  int out = n.AddNode(GRegulatorOut, "ГРП-1 «Северный»: выход", {c.x + sx * 40, c.y + sy * 24});
  int in = n.AddNode(GRegulatorIn, "ГРП-1 «Северный»: вход", {c.x + sx * 40, c.y + sy * 36});
  n.AddBranch(out, at[entry], {n.N(out).p, {n.N(out).p.x, c.y + shift.y}, g.At(entry, shift)}, GMedium);
  // The high-pressure network: from the gas distribution station north-west of the town along the
  // north of the town to the regulator station, the CHP and the boiler house.
  double north = t.y0 + (t.rows - 1) * t.dy + 40;
  const Node& chp = t.nodes[size_t(t.chp) - 1];
  const Node& boiler = t.nodes[size_t(t.boiler) - 1];
  int gds = n.AddNode(GStation, "ГРС «Верхнеозёрская»", {t.x0 - 300, north + 110});
  int tee1 = n.AddNode(GJunction, "", {t.x0 - 300, north});
  int tee2 = n.AddNode(GJunction, "", {n.N(in).p.x, north});
  int chpInput = n.AddNode(GPlantInput, "ТЭЦ-1: газовый ввод", {chp.p.x + 30, chp.p.y + 25});
  int boilerInput = n.AddNode(GPlantInput, "Котельная «Заречная»: газовый ввод", {boiler.p.x - 30, north});
  n.AddBranch(gds, tee1, {n.N(gds).p, n.N(tee1).p}, GHigh);
  n.AddBranch(tee1, chpInput, {n.N(tee1).p, {t.x0 - 300, chp.p.y + 25}, n.N(chpInput).p}, GHigh);
  n.AddBranch(tee1, tee2, {n.N(tee1).p, n.N(tee2).p}, GHigh);
  n.AddBranch(tee2, in, {n.N(tee2).p, n.N(in).p}, GHigh);
  n.AddBranch(tee2, boilerInput, {n.N(tee2).p, n.N(boilerInput).p}, GHigh);
  KConsumer regulator;
  regulator.code = "Г-ГРП1";
  regulator.name = "ГРП-1 «Северный»";
  regulator.node = in;
  regulator.load = Round(medium, 0.01);  // what its outlet delivers (the cascade recomputes it)
  n.consumers.push_back(regulator);
  KConsumer plant;
  plant.code = "Г-ТЭЦ1";
  plant.name = "ТЭЦ-1 «Северная»";
  plant.node = chpInput;
  plant.load = 12000;
  n.consumers.push_back(plant);
  plant.code = "Г-КЗ";
  plant.name = "Котельная «Заречная»";
  plant.node = boilerInput;
  plant.load = 3500;
  n.consumers.push_back(plant);
  // Sources: the station keeps 60 m of water (0.588 MPa, a high-pressure network); the regulator
  // station's outlet 30 m (0.294 MPa, medium pressure) and feeds the consumer of its inlet.
  n.sources.push_back({gds, 1, "ГРС «Верхнеозёрская»", "", 2, 0, 0, false, 60.0, 0});
  n.sources.push_back({out, 2, "ГРП-1 «Северный»", regulator.code, 2, 0, 0, false, 30.0, 0});
  std::vector<double> demand(n.nodes.size() + 1, 0);
  for (const KConsumer& k : n.consumers) demand[size_t(k.node)] += k.load;
  n.DesignFlows({gds, out}, demand);
  for (KBranch& b : n.branches) {
    double velocity = b.type == GHigh ? 6 : 3;  // at the gas's pressure, some 25 m/s and 12 m/s
    b.diam = SizeForFlow(std::max(b.flow, 5.0), velocity, kGasSizes);
    b.year = rnd.Int(1975, 2023);
    b.material = b.type == GHigh || b.year < 2000 ? 1 : 3;  // steel, polyethylene
    b.rough = b.material == 1 ? 0.1 : 0.007;
  }
}

// Resistances of a gas pipe (its laws per pressure zone): the flow loses R·|Q|^0.75·(|Q| + g)^0.25
// + E·|Q| times Q, with Q in m³/h: Pa in the low zone, the squares of the absolute pressure in MPa
// in the medium and high zones. Natural gas of 0.73 kg/m³ and 14.3e-6 m²/s.
struct GasLaw {
  double low, squares, g;
};
GasLaw GasResistance(double lengthM, int diamMm, double roughMm) {
  const double rho = 0.73, nu = 14.3e-6;
  double d = diamMm / 10.0, n = roughMm / 10.0;  // centimetres
  double friction = 0.11 * std::pow(n / d, 0.25);
  return {friction * 626.1 * rho * lengthM / std::pow(d, 5),
          friction * 1.2687e-4 * rho * lengthM / std::pow(d, 5), 1922 * nu * d * d / n};
}

// ---- sewerage

void BuildSewer(const Town& t, unsigned long long seed, KNet& n) {
  Random rnd(seed ^ 0x5E3E7ULL);
  Crossings g(t);
  const Pt shift{-14, -14};
  // The gravity network of the south-east of the town drains to the treatment works beyond it.
  auto window = g.Window(t.cols - 7, t.cols, 0, 5);
  std::map<int, int> at;
  for (int k : window) at[k] = n.AddNode(SManhole, "", g.At(k, shift));
  int entry = g.K(t.cols - 1, 0);
  Pt e = g.At(entry, shift);
  int outfall = n.AddNode(SOutfall, "КОС: приёмная камера", {e.x + 100, e.y - 110});
  n.AddBranch(at[entry], outfall, {e, {n.N(outfall).p.x, e.y}, n.N(outfall).p}, SGravity);
  n.fixed.push_back({outfall, 0.0});  // its level is set at its invert below
  // The collectors: the streets of the window on the shortest ways to the outfall (a gravity
  // network is a tree).
  {
    std::map<int, int> up;
    std::vector<int> queue{entry};
    up[entry] = -1;
    auto streets = g.Streets(window);
    for (size_t q = 0; q < queue.size(); ++q)
      for (auto [a, b] : streets) {
        int k = queue[q];
        int other = a == k ? b : b == k ? a : -1;
        if (other < 0 || up.count(other)) continue;
        up[other] = k;
        queue.push_back(other);
        n.AddBranch(at[other], at[k], {g.At(other, shift), g.At(k, shift)}, SGravity);
      }
  }
  // Every building of the window has its outlet, an inflow of what it draws from the water mains.
  int prior = 1;
  for (size_t c = 0; c < t.consumers.size(); ++c) {
    const Consumer& cs = t.consumers[c];
    if (!at.count(cs.crossing)) continue;
    Pt wall = StreetWall(t, cs);
    int outlet = n.AddNode(SOutlet, "", wall);
    n.N(outlet).area = cs.area;
    Pt to = n.N(at[cs.crossing]).p;
    n.AddBranch(outlet, at[cs.crossing], {wall, {wall.x, to.y}, to}, SLateral);
    n.sources.push_back(
        {outlet, ++prior, n.N(outlet).name, "", 1, Round(WaterDemand(cs) * 0.95, 0.001), 0, false, 0, 0});
  }
  // The pumping station of the low district south of the town pumps into a pressure main that ends
  // in the treatment works' chamber.
  Pt west = g.At(g.K(std::max(0, t.cols - 7), 0));
  int pump = n.AddNode(SPumpStation, "КНС-1 «Южная»", {west.x - 60, t.y0 - 160});
  int chamber = n.AddNode(SChamber, "", {(west.x - 60 + n.N(outfall).p.x) / 2, t.y0 - 160});
  int brk =
      n.AddNode(SBreakChamber, "КОС: камера гашения напора", {n.N(outfall).p.x + 30, n.N(outfall).p.y - 40});
  n.AddBranch(pump, chamber, {n.N(pump).p, n.N(chamber).p}, SPressure);
  n.AddBranch(chamber, brk, {n.N(chamber).p, {n.N(brk).p.x, t.y0 - 160}, n.N(brk).p}, SPressure);
  n.sources.push_back({pump, 1, "КНС-1 «Южная»", "", 1, 40.0, 0, true, 0, 0});
  // The chamber's level keeps the main under pressure all the way.
  n.fixed.push_back({brk, Round(std::max(1.5, n.N(pump).geoh - n.N(brk).geoh + 3), 0.01)});

  // Flows towards the outfall; sizes of gravity pipes by flow, laterals of 150 mm.
  std::vector<double> demand(n.nodes.size() + 1, 0);
  for (const KSource& s : n.sources)
    if (!s.isnap) demand[size_t(s.node)] = s.fixflow;
  n.DesignFlows({outfall, pump}, demand);
  for (KBranch& b : n.branches) {
    if (b.type == SLateral)
      b.diam = 150;
    else if (b.type == SPressure)
      b.diam = 150, b.flow = 40;
    else
      b.diam = b.flow <= 30 ? 200 : b.flow <= 70 ? 250 : b.flow <= 120 ? 300 : b.flow <= 250 ? 400 : 500;
    b.year = rnd.Int(1960, 2022);
    b.rough = b.type == SPressure || b.year >= 2000 ? 0.1 : 1.0;  // plastic, or ceramic and concrete
  }
  // Invert levels from the tops of the network down: a pipe falls at least by its least slope, and
  // every pipe lies under its cover; all the pipes at a manhole lie at its invert.
  auto minSlope = [](int diam) {
    return diam <= 150 ? 0.008 : diam <= 200 ? 0.005 : diam <= 250 ? 0.004 : diam <= 300 ? 0.0033 : 0.0025;
  };
  std::vector<int> order, up;
  n.Spread({outfall}, order, up);
  for (KNode& v : n.nodes) v.invert = v.geoh - (v.type == SOutlet ? 1.3 : v.type == SOutfall ? 2.5 : 2.0);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    KNode& v = n.N(*it);
    v.invert = std::floor(v.invert * 100) / 100;
    int b = up[size_t(*it)];
    if (!b) continue;
    const KBranch& br = n.branches[size_t(b) - 1];
    KNode& down = n.N(br.n1 == *it ? br.n2 : br.n1);
    down.invert = std::min(down.invert, v.invert - minSlope(br.diam) * br.length);
  }
  for (int v : {pump, chamber, brk}) n.N(v).invert = Round(n.N(v).geoh - 1.8, 0.01);
  // The calculation holds a fixed node's head above its ground: the water of the outfall's chamber
  // stands at the invert of the pipes that reach it, so the levels of the manholes upstream lie
  // under their covers (a level at the outfall's ground would flood the manholes of the lower
  // ground the collectors come from).
  n.fixed.front().second = Round(n.N(outfall).invert - n.N(outfall).geoh, 0.01);
}

// ---- electric

void BuildElectric(const Town& t, unsigned long long seed, KNet& n) {
  Random rnd(seed ^ 0xE1EC7ULL);
  Crossings g(t);
  const Pt shift{-14, 14};
  // Transformer substations on every third crossing of every third street (more apart in a large
  // town), fed by two-circuit cables from a distribution point beside the 110/10 kV substation.
  int si = std::max(3, (t.cols + 6) / 7), sj = std::max(3, (t.rows + 6) / 7);
  std::map<int, int> tp;  // crossing -> substation
  for (int j = 1; j < t.rows; j += sj)
    for (int i = 1; i < t.cols; i += si)
      if (g.K(i, j) >= 0) tp[g.K(i, j)] = n.AddNode(ETransformer, "", g.At(g.K(i, j), shift));
  if (tp.empty()) tp[0] = n.AddNode(ETransformer, "", g.At(0, shift));
  double east = t.x0 + (t.cols - 1) * t.dx, middle = t.y0 + (t.rows / 2) * t.dy;
  int ps = n.AddNode(ESubstation, "ПС 110/10 кВ «Озёрная»", {east + 220, middle - 60});
  int rp = n.AddNode(EDistribution, "РП-1", {east + 90, middle - 60});
  n.AddBranch(ps, rp, {n.N(ps).p, n.N(rp).p}, ECable10);
  // The lines: a tree over the substations' neighbours on a row or a column, from the substation
  // nearest to the distribution point.
  auto distance = [&](int a, Pt p) { return std::hypot(n.N(a).p.x - p.x, n.N(a).p.y - p.y); };
  int first = tp.begin()->first;
  for (auto& [k, v] : tp)
    if (distance(v, n.N(rp).p) < distance(tp[first], n.N(rp).p)) first = k;
  Pt f = n.N(tp[first]).p;
  n.AddBranch(rp, tp[first], {n.N(rp).p, {n.N(rp).p.x, f.y}, f}, ECable10);
  {
    std::set<int> reached{first};
    std::vector<int> queue{first};
    for (size_t q = 0; q < queue.size(); ++q) {
      int k = queue[q];
      for (auto [di, dj] : {std::pair{si, 0}, {-si, 0}, {0, sj}, {0, -sj}}) {
        int o = g.K(g.I(k) + di, g.J(k) + dj);
        if (o < 0 || !tp.count(o) || reached.count(o)) continue;
        reached.insert(o);
        queue.push_back(o);
        n.AddBranch(tp[k], tp[o], {n.N(tp[k]).p, n.N(tp[o]).p}, ECable10);
      }
    }
    // Substations no neighbour reaches (a ragged last row) hang on the nearest one reached.
    for (auto& [k, v] : tp)
      if (!reached.count(k)) {
        int near = first;
        for (int r : reached)
          if (distance(tp[r], n.N(v).p) < distance(tp[near], n.N(v).p)) near = r;
        Pt a = n.N(tp[near]).p, b = n.N(v).p;
        n.AddBranch(tp[near], v, {a, {a.x, b.y}, b}, ECable10);
        reached.insert(k);
      }
  }
  for (KBranch& b : n.branches) b.lines = 2;
  // Each building is supplied by its nearest substation (kW: 2.5 W per m³ at the peak).
  std::map<int, std::vector<int>> supplied;  // substation crossing -> consumers of the town
  for (size_t c = 0; c < t.consumers.size(); ++c) {
    Pt p = g.At(t.consumers[c].crossing);
    int best = tp.begin()->first;
    for (auto& [k, v] : tp)
      if (std::hypot(g.At(k).x - p.x, g.At(k).y - p.y) < std::hypot(g.At(best).x - p.x, g.At(best).y - p.y))
        best = k;
    supplied[best].push_back(int(c));
  }
  auto power = [&](int c) { return Round(std::max(3.0, t.consumers[size_t(c)].volume * 0.0025), 0.1); };
  // The 0.4 kV network of the substation nearest to the town's middle: poles at the crossings of
  // its buildings, a line of one circuit from its bus, and inputs at the buildings; its bus is the
  // source of that network and feeds the substation's consumer of the 10 kV network.
  Pt centre{(t.xmin + t.xmax) / 2, (t.ymin + t.ymax) / 2};
  int low = first;
  for (auto& [k, v] : tp)
    if (distance(v, centre) < distance(tp[low], centre) && !supplied[k].empty()) low = k;
  int count = 0;
  double lowLoad = 0;
  std::string lowCode = Code("ТП", 0);
  for (auto& [k, v] : tp) {
    KConsumer c;
    c.code = Code("ТП", ++count);
    c.name = "Трансформаторная подстанция " + n.N(v).name;
    c.node = v;
    c.voltnom = 2;
    for (int b : supplied[k]) c.loadMax += power(b);
    c.loadMax = std::max(40.0, Round(c.loadMax, 0.1));
    if (k == low) lowCode = c.code;
    n.consumers.push_back(c);
  }
  Pt lowAt = n.N(tp[low]).p;
  int bus = n.AddNode(EBus, "Шины 0,4 кВ " + n.N(tp[low]).name, {lowAt.x, lowAt.y + 10});
  std::map<int, int> pole{{low, bus}};
  // Poles on the crossings of the block that holds the substation's buildings.
  int i0 = g.I(low), i1 = i0, j0 = g.J(low), j1 = j0;
  for (int c : supplied[low]) {
    int k = t.consumers[size_t(c)].crossing;
    i0 = std::min(i0, g.I(k));
    i1 = std::max(i1, g.I(k));
    j0 = std::min(j0, g.J(k));
    j1 = std::max(j1, g.J(k));
  }
  {
    std::vector<int> queue{low};
    for (size_t q = 0; q < queue.size(); ++q) {
      int k = queue[q];
      for (auto [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        int o = g.K(g.I(k) + di, g.J(k) + dj);
        if (o < 0 || pole.count(o) || g.I(o) < i0 || g.I(o) > i1 || g.J(o) < j0 || g.J(o) > j1) continue;
        pole[o] = n.AddNode(EPole, "", g.At(o, shift));
        queue.push_back(o);
        Pt a = n.N(pole[k]).p, b = n.N(pole[o]).p;
        n.AddBranch(pole[k], pole[o], {a, {a.x, b.y}, b}, EOverhead04);
      }
    }
  }
  int lighting = 0;
  for (int c : supplied[low]) {
    const Consumer& cs = t.consumers[size_t(c)];
    if (!pole.count(cs.crossing)) continue;
    Pt wall = StreetWall(t, cs);
    int input = n.AddNode(EInput, "", wall);
    n.N(input).area = cs.area;
    Pt from = n.N(pole[cs.crossing]).p;
    n.AddBranch(pole[cs.crossing], input, {from, {wall.x, from.y}, wall}, ECable04);
    KConsumer k;
    k.code = Code("Э", c + 1);
    k.name = ConsumerName(t, cs);
    k.node = input;
    k.area = cs.area;
    k.build = cs.build;
    k.voltnom = 1;
    k.loadMax = power(c);
    lowLoad += k.loadMax;
    n.consumers.push_back(k);
    lighting = pole[cs.crossing];
  }
  if (!lighting) lighting = bus;
  {
    Pt p = n.N(lighting).p;
    int cabinet = n.AddNode(ELighting, "ШНО-1", {p.x - 10, p.y + 12});
    n.AddBranch(lighting, cabinet, {p, n.N(cabinet).p}, ECable04);
    KConsumer k;
    k.code = "Э-ШНО1";
    k.name = "Наружное освещение, шкаф ШНО-1";
    k.node = cabinet;
    k.voltnom = 0;  // a single-phase load of the first voltage class
    k.loadMax = 4.0;
    lowLoad += k.loadMax;
    n.consumers.push_back(k);
  }
  for (KConsumer& k : n.consumers) {
    if (k.code == lowCode) k.loadMax = Round(lowLoad * 1.05, 0.1);  // the cascade recomputes it
    k.loadMin = Round(k.loadMax * 0.45, 0.1);
    k.load = k.loadMax;  // the stored regime is the maximal one
  }
  n.sources.push_back({ps, 1, "ПС 110/10 кВ «Озёрная»", "", 2, 0, 0, false, 0, 10500});
  n.sources.push_back({bus, 2, n.N(bus).name, lowCode, 2, 0, 0, false, 0, 400});
  // Conductors: cables of 240 mm² where a line feeds more than a megawatt, else 150 mm²; the 0.4 kV
  // lines of 120 mm², the inputs of 25 mm².
  std::vector<double> demand(n.nodes.size() + 1, 0);
  for (const KConsumer& k : n.consumers) demand[size_t(k.node)] += k.load;
  n.DesignFlows({ps, bus}, demand);
  for (KBranch& b : n.branches) {
    b.diam = b.type == ECable10 ? (b.flow > 1000 ? 240 : 150) : b.type == EOverhead04 ? 120 : 25;
    b.year = rnd.Int(1970, 2023);
  }
}

// Ohms of a line of a branch: aluminium conductors.
double LineResistance(const KBranch& b) {
  double perKm = b.diam >= 240 ? 0.125 : b.diam >= 150 ? 0.206 : b.diam >= 120 ? 0.253 : 1.2;
  return perKm * b.length / 1000.0;
}

}  // namespace
}  // namespace kinds

std::shared_ptr<const KindNetworks> BuildKindNetworks(const Town& town, unsigned long long seed) {
  auto nets = std::make_shared<KindNetworks>();
  for (const DemoKind& k : DemoKinds()) {
    kinds::KNet n;
    n.system = k.system;
    switch (k.system) {
      case 2:
        kinds::BuildWater(town, seed, n);
        break;
      case 3:
        kinds::BuildGas(town, seed, n);
        break;
      case 4:
        kinds::BuildSewer(town, seed, n);
        break;
      default:
        kinds::BuildElectric(town, seed, n);
        break;
    }
    nets->nets.push_back(std::move(n));
  }
  return nets;
}

namespace {

std::string File(int base) {
  for (const DemoBase& b : DemoBases())
    if (b.number == base) return b.file;
  throw std::runtime_error("no base " + std::to_string(base));
}

void Links(Connection& c, const std::vector<const char*>& tables, const std::string& file) {
  TableOut link(c, "jet_link", {"NAME", "SOURCEDB", "SOURCETABLE"});
  for (const char* t : tables) link({t, file, t});
}

// The figure of a node type on the map: a square's corner and the ends of its two sides, a
// circle's centre and its radius as the second point, else the node's place.
std::vector<Pt> Figure(const kinds::NodeType& type, Pt p) {
  if (type.figure == 1) {
    double h = type.size / 2;
    return {{p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x - h, p.y + h}};
  }
  if (type.figure == 3) return {p, {type.size / 2, 0}};
  return {p};
}

}  // namespace

void WriteKindCity(Connection& c, const DemoKind& kind) {
  using namespace kinds;
  const KindTypes& types = TypesOf(kind.system);
  const int list = 10 + kind.system;  // the kind's list of label types
  InsertRows(c, "tpfont", {"NUMFONT", "NAMFONT", "FONTSTYLE", "CHARSET"},
             {{1, "Arial", 1, 204},
              {2, "Arial", 2, 204},
              {3, "Times New Roman", 3, 204},
              {4, "Courier New", 1, 204}});
  {
    TableOut masks(c, "tpmask", {"NUMMASK", "MASK", "NAMMASK"});
    for (const NodeType& t : types.nodes)
      if (t.mask) masks({t.type, std::string(t.mask) + "@O04", t.name});
  }
  {
    TableOut out(
        c, "corresp",
        {"VIDOBJ",   "TYPENODE", "TNAMNODE", "USEORDER", "TYPETOPO",     "TYPESCR",  "SUBTYPSC",  "ICOLOUR",
         "ICOLBOUM", "ICOLDASH", "TYPNAM",   "DSPDLCH",  "NUMDLCH",      "INDMN",    "INDMX",     "STRUCT",
         "INVALV",   "CODTECH",  "PUMP",     "SIZNODE",  "STYLDASH",     "ICOLPLOT", "ICOLBPLOT", "NUMMASK",
         "LEVMN",    "LEVMX",    "NUMFIG",   "MOVE",     "HeatRegPoint", "GOTOREG",  "FICT"});
    for (const NodeType& t : types.nodes) {
      int level = kind.level + t.levelShift;
      out({3,
           t.type,
           t.name,
           t.type,
           t.topo,
           t.figure,
           t.subtype,
           t.colour,
           0xFFFFFF,
           -1,
           1,
           0,
           0,
           0,
           0,
           0,
           0,
           0,
           t.topo == 4,
           t.figure == 3 ? 0.5 : t.size,
           0,
           0.0,
           0xFFFFFF,
           t.mask ? Value(t.type) : Value(),
           level,
           level,
           t.numfig ? Value(t.numfig) : Value(),
           0,
           0,
           1,
           0});
    }
  }
  {
    // Branches are drawn in their type's colour (the outline colour of a line), filling nothing.
    TableOut out(c, "tpline",
                 {"VIDOBJ", "TYPBLINE", "NAMTP",    "USEORDER", "TYPLINE", "ICOLBOUM", "WIDTH",
                  "CLOSE",  "ICOLOUR",  "ICOLDASH", "STYLDASH", "MODEADR", "SIZEVAL",  "NUMFIG",
                  "LEVMN",  "LEVMX",    "TYPNAM",   "CODTECH",  "ISICON",  "MOVE",     "ISDYNTRACK"});
    int order = 1;
    for (const LineType& l : types.lines)
      out({0, l.type, l.name,  order++,    l.dash,     l.colour, l.width, 0, -1, -1, 0,
           0, 1.0,    Value(), kind.level, kind.level, Value(),  0,       1, 0,  0});
  }
  InsertRows(c, "tplistnm", {"NUMTPNAM", "NAME", "TYPSYS", "TYPADR"},
             {{list, std::string("Названия объектов: ") + kind.layerName, kind.system, 0}});
  InsertRows(c, "tpname",
             {"VIDOBJ", "TYPNAM", "NAMNAM", "USEORDER", "ICOLTEXT", "NUMFONT", "NUMEXPR", "NUMTPNAM", "LEVMN",
              "LEVMX", "MOVE"},
             {{5, 1, "Название узла", 1, types.nodes.front().colour, 1, 0, list, kind.level + 3,
               kind.level + 3, 0}});
  InsertRows(c, "codtech", {"CODCLAS", "CODSCLAS", "NAME"},
             {{1, 1, kind.system == 5 ? "Линия" : "Трубопровод"}, {3, 1, "Насосное оборудование"}});
  InsertRows(c, "DESEQUIP", {"WHATEQ", "NAMWHAT", "DATANAME", "NUMSYMB", "NECCOND", "INSTRUCT", "ForDamage"},
             {{1, "Запорная арматура", "valve", 1, 1, 1, 1}, {10, "Насосы", "pump", 3, 2, 0, 0}});
  InsertRows(c, "eqstate", {"NECCOND", "STATE", "NSTATE", "COLOR"},
             {{1, 1, "Открыта", 0x00A000},
              {1, 2, "Закрыта", 0x0000FF},
              {1, 3, "Неисправна", 0x00A0FF},
              {2, 1, "В работе", 0x00A000},
              {2, 0, "В резерве", 0x808080}});
  // Every type's levels, one row per level of its range.
  RunOrThrow(c,
             "INSERT INTO tplev (VIDOBJ, TYPE, DLEVEL, USEORDER) SELECT 3, TYPENODE, LEVMN, 1 FROM corresp");
  RunOrThrow(
      c, "INSERT INTO tplev (VIDOBJ, TYPE, DLEVEL, USEORDER) SELECT VIDOBJ, TYPBLINE, LEVMN, 1 FROM tpline");
  RunOrThrow(
      c, "INSERT INTO tplev (VIDOBJ, TYPE, DLEVEL, USEORDER) SELECT VIDOBJ, TYPNAM, LEVMN, 1 FROM tpname");
}

void WriteKindNetwork(Connection& c, const DemoKind& kind, const KindNetworks& nets, const Town& t) {
  using namespace kinds;
  const KNet& n = nets.Of(kind.system);
  const bool water = kind.system == 2, gas = kind.system == 3, sewer = kind.system == 4,
             electric = kind.system == 5;
  LinkAddresses(c);
  {
    std::set<int> builds;
    for (const KConsumer& k : n.consumers)
      if (k.build) builds.insert(k.build);
    TableOut out(c, "building",
                 {"NUMBUILD", "NUMAREA", "PURPOSE", "FLOORS", "VOLUME", "HBUILD", "YEARBUILD"});
    for (const Consumer& cs : t.consumers)
      if (builds.count(cs.build))
        out({cs.build, cs.area, cs.purpose, cs.floors, cs.volume, cs.height, cs.year});
  }
  {
    TableOut out(c, "node",
                 {"NUMNODE", "NAMENODE", "TYPENODE", "INDNODE", "SQX", "SQY", "SOST", "GEOHNODE", "NUMAREA"});
    for (const KNode& v : n.nodes)
      out({v.num, v.name, v.type, int(v.branches.size()), int(std::floor(v.p.x / kSquare)),
           int(std::floor(v.p.y / kSquare)), 1, v.geoh, v.area ? Value(v.area) : Value()});
  }
  {
    TableOut out(c, "branch",
                 {"NBRANCH", "NUMNODE", "ANUMNODE", "LOGM", "NPARAL", "FLAGB", "NUMMAIN", "QINNER",
                  "TYPBLINE", "LENGTHB"});
    for (const KBranch& b : n.branches)
      out({b.num, b.n1, b.n2, 0, b.lines, 0, b.type == 3 ? 0 : kFirstMainLine, 0, b.type, b.length});
  }
  {
    // The ends of the branches at each node: one per line of a branch (numbered by NLINE in the
    // electric network), at the node's height, in the sewerage at the invert of its pipes.
    TableOut out(c, "nodext", {"NUMNODE", "NBRANCH", "NODEXT", "NLINE", "GEODH"});
    for (const KNode& v : n.nodes) {
      int ext = 0;
      for (int nb : v.branches)
        for (int line = 1; line <= n.branches[size_t(nb) - 1].lines; ++line)
          out({v.num, nb, ++ext, electric ? Value(line) : Value(), sewer ? v.invert : v.geoh});
    }
  }
  {
    std::vector<std::string> cols = {"NBRANCH", "TFB", "NSITE",     "NFORM",     "DIAM",  "LENGTH", "THICK",
                                     "ROUGH",   "RES", "CODLAYING", "YEARBUILD", "NLINE", "CONTRA"};
    if (water) cols.push_back("NFORMMAT");
    if (gas)
      for (const char* z : {"RESL", "RESM", "RESH", "RESFL", "RESFM", "RESFH", "QLEL", "QLEM", "QLEH"})
        cols.push_back(z);
    TableOut out(c, "site", cols);
    for (const KBranch& b : n.branches)
      for (int line = 1; line <= b.lines; ++line) {
        double degr = water && b.material == 3 ? 1.75 : 2;
        double res = electric ? LineResistance(b) : Resistance(b.length, b.diam, b.rough, degr);
        std::vector<Value> row = {b.num,
                                  1,
                                  line,
                                  1,
                                  b.diam,
                                  b.length,
                                  electric ? Value()
                                           : Value(b.diam <= 150   ? 4.5
                                                   : b.diam <= 300 ? 6.0
                                                                   : 8.0),
                                  electric ? Value() : Value(b.rough),
                                  res,
                                  electric && b.type == EOverhead04 ? 3 : 2,
                                  b.year,
                                  electric ? Value(line) : Value(),
                                  0};
        if (water) row.push_back(b.material);
        if (gas) {
          GasLaw law = GasResistance(b.length, b.diam, b.rough);
          // A tenth more for the fittings, as a second resistance.
          for (double v : {law.low, law.squares, law.squares, law.low * 0.1, law.squares * 0.1,
                           law.squares * 0.1, law.g, law.g, law.g})
            row.push_back(v);
        }
        out(row);
      }
  }
  if (water || sewer) {
    TableOut out(c, "source",
                 {"NUMNODE", "PRIOR", "NAMESRC", "WHATW", "FIXFLOW", "FIXPRESS", "ISNAP", "STATEC"});
    for (const KSource& s : n.sources)
      out({s.node, s.prior, s.name, s.what, s.fixflow, s.fixpress, sewer ? Value(s.isnap) : Value(), 1});
  } else if (gas) {
    TableOut out(c, "source",
                 {"NUMNODE", "PRIOR", "NAMESRC", "WHATOUT", "QWORK", "POUT", "STATEC", "CODCONS"});
    for (const KSource& s : n.sources)
      out({s.node, s.prior, s.name, s.what, 0.0, s.pout, 1, s.codcons.empty() ? Value() : Value(s.codcons)});
  } else {
    TableOut out(c, "source", {"NUMNODE", "PRIOR", "NAMESRC", "VOLT", "STATEC", "CODCONS"});
    for (const KSource& s : n.sources)
      out({s.node, s.prior, s.name, s.volt, 1, s.codcons.empty() ? Value() : Value(s.codcons)});
  }
  {
    TableOut out(c, "fixnode", {"NUMNODE", "FIXPRESS"});
    for (auto [v, head] : n.fixed) out({v, head});
  }
  {
    std::vector<std::string> cols = {"CODCONS", "NUMNODE", "NUMAREA", "NUMBUILD", "NAMCONS", "WHATK", "RES"};
    for (const char* col :
         water      ? std::vector<const char*>{"LOAD", "LOADMIN", "LOADMAX", "LSTATE", "CODHGWO", "CODHGSA",
                                               "CODHGSU", "CODHGNR", "LOADMWO", "LOADMSA", "LOADMSU", "LOADMNR"}
         : electric ? std::vector<const char*>{"LOADEL", "LOADMINEL", "LOADMAXEL", "ELSTATE", "VOLTNOM"}
                    : std::vector<const char*>{"LOAD"})
      cols.push_back(col);
    TableOut out(c, "consumer", cols);
    for (const KConsumer& k : n.consumers) {
      std::vector<Value> row = {
          k.code, k.node,  k.area ? Value(k.area) : Value(),        k.build ? Value(k.build) : Value(),
          k.name, k.whatk, k.whatk == 3 ? Value(k.res) : Value(0.0)};
      if (water) {
        // The mean load of a day type is what its graph spreads over the day (the peak is 1.8 times it).
        double mean = Round(k.loadMax / 1.8, 0.001);
        for (Value v : {Value(k.load), Value(k.loadMin), Value(k.loadMax), Value(0)}) row.push_back(v);
        for (int d = 0; d < 4; ++d) row.push_back(k.graph ? Value(k.graph) : Value());
        for (double f : {1.0, 1.05, 1.1, 1.0}) row.push_back(Round(mean * f, 0.001));
      } else if (electric) {
        for (Value v : {Value(k.load), Value(k.loadMin), Value(k.loadMax), Value(0), Value(k.voltnom)})
          row.push_back(v);
      } else {
        row.push_back(k.load);
      }
      out(row);
    }
  }
  if (water) {
    const Station& s = n.station;
    InsertRows(c, "pstation", {"NUMNODE", "INPUT"}, {{s.node, s.input}});
    InsertRows(c, "partpst", {"NUMNODE", "NUMPART", "NAMEPART", "GeodPKol"},
               {{s.node, 1, "Подъём в сеть города", n.N(s.node).geoh}});
    InsertRows(c, "pgroup", {"NUMNODE",  "NGROUP", "NUMPART", "NLABEL",   "LABMOTOR", "CODCALCV", "CODCH",
                             "CODPOW",   "H0",     "HF",      "SF",       "BET",      "QMIN",     "QMAX",
                             "TYPCONTR", "UENG",   "KPDENG",  "GEODAXLE", "CodModHQ", "CodModNQ", "P0",
                             "P1",       "ALF"},
               {{s.node, 1,   1,   1,      "А4 315M4", 0, 1,     1,    s.h0,
                 s.h0,   s.s, 2.0, s.qmin, s.qmax,     1, 380.0, 0.94, n.N(s.node).geoh + 0.5,
                 0,      0,   s.p0, s.p1, 1.0}});
    std::vector<std::vector<Value>> pumps, states;
    for (int p = 1; p <= 3; ++p) {
      std::string name = "Н-" + std::to_string(p);
      pumps.push_back({s.node, p, 1, name, "Д 630-90", 10, 1.0, 1.0});
      states.push_back({3, s.node, 10, name, p < 3 ? 1 : 0, p < 3 ? 1 : 0, 1, "2026-10-01 08:00:00", p});
    }
    InsertRows(c, "pump",
               {"NUMNODE", "NUMPUMP", "NGROUP", "NAMOBJ", "MARKA", "WHATEQ", "VALCONTR", "VALCONTRN"}, pumps);
    InsertRows(c, "stateqp",
               {"VIDOBJ", "NUMNODE", "WHATEQ", "NAMOBJ", "STATEC", "STATEN", "WHATPW", "DATSW", "IDMEAS"},
               states);
    InsertRows(c, "TypeModel", {"TypeTP", "CodMod", "Model", "NumMod"}, {{1, 0, "H = H0 - S·Q²", 1}});
    InsertRows(c, "ff", {"NFORMMAT", "NAMEFF", "DEGR"},
               {{1, "Сталь", 2.0}, {2, "Чугун", 2.0}, {3, "Полиэтилен", 1.75}});
    InsertRows(c, "HGsort", {"CODHG", "NAMHG", "AVGCOEFHG"},
               {{1, "Жилые здания", 1.0}, {2, "Общественные здания", 1.0}});
    // The share of a day's mean load in each hour: homes draw in the morning and the evening,
    // public buildings in the working day.
    const double homes[24] = {0.35, 0.25, 0.2, 0.2, 0.3, 0.6, 1.4, 1.8, 1.5, 1.1, 1.0, 1.0,
                              1.1,  1.0,  0.9, 0.9, 1.0, 1.3, 1.6, 1.7, 1.5, 1.2, 0.8, 0.5};
    const double works[24] = {0.2, 0.2, 0.2, 0.2, 0.2, 0.3, 0.8, 1.4, 1.8, 1.8, 1.7, 1.6,
                              1.5, 1.6, 1.7, 1.7, 1.6, 1.4, 1.0, 0.6, 0.4, 0.3, 0.2, 0.2};
    std::vector<std::vector<Value>> hours;
    for (int h = 0; h < 24; ++h) {
      hours.push_back({1, h + 1, homes[h]});
      hours.push_back({2, h + 1, works[h]});
    }
    InsertRows(c, "HG", {"CODHG", "HOURG", "COEFHG"}, hours);
  }
  if (electric) InsertRows(c, "cnvolt", {"CODV", "VOLT"}, {{0, 230.0}, {1, 400.0}, {2, 10000.0}});
  // Calculation parameters: the maximal regime of water (its consumers' loads are LOADMAX) and of
  // the electric network, the winter regime of gas.
  InsertRows(c, "compar",
             {"DH", "DQ", "NIT", "RESZERO", "HCALC", "REGIME", "TYPDAT", "GREGIME", "EREGIME", "EREGIME2",
              "FORMNCALCG"},
             {{0.01, 0.05, 2000, 1e-8, water ? Value(12) : Value(), water ? Value(2) : Value(),
               water ? Value(1) : Value(), gas ? Value(1) : Value(), electric ? Value(2) : Value(),
               electric ? Value(1) : Value(), 4}});
  WriteSymbolsNetwork(c);
  // The calculation tables of the calculation base are reached from the network base, and so are
  // the node types and equipment states of the city base and the icons of the graphics base.
  Links(c, {"lnode",    "lnodec",   "ledge",    "ledgec",  "glcomp",   "glcompc",  "comcons",
            "ledgecop", "vosppro",  "vospproc", "ttrings", "pathname", "pathnamc", "pathobj",
            "pathobjc", "tracname", "tracnamc", "tracobj", "tracobjc", "locreg",   "locobj"},
        File(kind.calc));
  Links(c, {"corresp", "eqstate", "descrdoc"}, File(kind.city));
  Links(c, {"icon"}, File(kind.scr));
}

void WriteKindGraphics(Connection& c, const DemoKind& kind, const KindNetworks& nets) {
  using namespace kinds;
  const KNet& n = nets.Of(kind.system);
  ScreenOut scr(c, "");
  for (const KNode& v : n.nodes) {
    const NodeType& type = NodeTypeOf(kind.system, v.type);
    scr.Node(v.num, kind.level + type.levelShift, v.type, v.name, v.p, type.figure == 3 ? 10 : type.size,
             Figure(type, v.p));
  }
  for (const KBranch& b : n.branches) scr.Object(0, b.num, kind.level, b.type, "", b.pts, 0);
  std::vector<std::pair<int, int>> labels;  // label, node
  for (const KNode& v : n.nodes)
    if (v.label) {
      int label = int(labels.size()) + 1;
      scr.Object(5, label, kind.level + 3, 1, v.name, LabelLine(v.p, v.name, 10, 8), 10);
      labels.push_back({label, v.num});
    }
  scr.Flush();
  {
    TableOut gn(c, "grafnam", {"VIDOBJ", "NUMSCRIPT", "NUM", "TYPNAM", "NUMADD", "NCOPY", "NFIRST", "NLAST"});
    for (auto [l, v] : labels) gn({5, l, v, 1, 0, 1, 0, 0});
  }
  // The map writer keeps the squares of nodes in the network's node table, reached from here.
  Links(c, {"node"}, File(kind.net));
}

void WriteKindCalc(Connection& c, const DemoKind& kind) {
  // The network tables that the calculation's statements join on the calculation base.
  Links(c,
        {"node", "nodext", "branch", "site", "consumer", "specflow", "source", "fixnode", "ff", "cnvolt",
         "pstation", "pgroup", "pump", "stateqp", "compar"},
        File(kind.net));
  Links(c, {"corresp"}, File(kind.city));
}

void WriteKindRegions(Connection& main) {
  const int town = 5;
  std::vector<std::vector<Value>> links, layers, levels, lists;
  for (const DemoKind& k : DemoKinds()) {
    links.push_back({k.net, k.city, town, k.system, 0, Value(), 0, Value()});
    links.push_back({k.scr, k.net, Value(), k.system, Value(), Value(), 0, Value()});  // its graphics base
    links.push_back(
        {k.calc, k.net, Value(), k.system, Value(), Value(), 0, Value()});  // its calculation base
    layers.push_back({k.layer, k.layerName, k.system});
    const char* names[] = {k.system == 5 ? "Линии" : "Трубопроводы", "Сооружения", "Вводы", "Подписи"};
    for (int l = 0; l < 4; ++l)
      levels.push_back(
          {k.layer, std::string(names[l]) + ": " + k.layerName, k.level + l, 10 + k.layer * 4 + l});
    lists.push_back({10 + k.system, std::string("Названия объектов: ") + k.layerName, k.system, 0});
  }
  InsertRows(main, "reglink",
             {"NUMREG", "NUMCNREG", "NUMTWREG", "TYPSYS", "UPPER", "NUMARCHREG", "NOEDIT", "NUMREG11"},
             links);
  InsertRows(main, "layer", {"CODLAY", "NAMELAY", "TYPSYS"}, layers);
  InsertRows(main, "sublay", {"CODLAY", "NAMELEV", "DLEVEL", "USEORDER"}, levels);
  InsertRows(main, "tplistnm", {"NUMTPNAM", "NAME", "TYPSYS", "TYPADR"}, lists);
}

std::string KindSettings(const DemoKind& kind) {
  // Gas and electric networks calculate the networks behind their regulator stations and
  // transformer substations first and give their flows to the stations' consumers (the cascade).
  std::string s =
      "[GENGEN]\nSYSTEM=" + std::to_string(kind.system) +
      "\nVOSPRA=1\nVOSPRATT=0\nMODECOND=1\nMAIN=0\nSizeOff=0.1\nSqMax=4\nBGColor=16777215\nCWELMAR=1\n" +
      "NewStructElements=0\nHydroCascad=" + (kind.system == 3 || kind.system == 5 ? "1" : "0") +
      "\nCshvalve=1.0\nShiftVal=1.0\nNumSqlNode=2\nNumSqlBr=2\nNumSqlPlot=2\nNumSqlLine=0\nIcon=0\n" +
      "IconName=0\nGOTOREG=1\nTIMER=60\nArcBreak=0\nMoveObj=0\n";
  return s;
}

}  // namespace demo

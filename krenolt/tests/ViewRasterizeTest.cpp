// The map drawing against an independent rendering: a fixture of every kind of screen object, every
// node figure and every edge fitting, each type in its own colour, drawn by the view; the outlines of
// the same objects, written as GeoJSON in map coordinates, are burnt into the same pixel grid by
// gdal_rasterize (a separate program). Per object our pixels and its pixels lie within a pixel of
// each other and their counts within 10 %. Circles, fitted texts and dashes are checked against
// their geometry (radius, text box, dash pattern) instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "ViewFixture.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ScrObj.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "ui/CDC.h"

namespace {

constexpr int kLevel = 10;      // the fixture's drawing level, one of the network's
constexpr int kFirstType = 900;  // types of the fixture, unknown to the demo town
constexpr double kScale = 4.0;   // pixels per metre

struct Pt {
  double x, y;  // metres
};

// A shape burnt for an object: a line through the points, or a filled ring (its outline too).
struct Shape {
  bool filled;
  std::vector<Pt> pts;
  std::vector<Pt> hole;  // a filled shape's hole
};

// One object of the fixture and how it is checked.
enum class Check { Both, OursInside, Circle, Text, Dashes };
struct Item {
  std::string name;
  COLORREF colour;
  Check check = Check::Both;
  std::vector<Shape> shapes;  // what gdal_rasterize burns
  // Circles: centre and radius in metres; dashes: the line type; texts: the box's corners.
  Pt centre{0, 0};
  double radius = 0, innerRadius = 0;
  int lineType = 0;
  std::vector<Pt> box;
  bool turned = false;
};

class ViewRasterizeTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    m_frame->MoveWindow(0, 0, 1300, 1000);
    m_view = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(m_view, nullptr);
    m_view->GetParentFrame()->MoveWindow(0, 0, 1200, 900);
    m_doc = m_view->GetDocument();
    GetCnNum(GetCurBaseNum(), m_cn);
    // The document holds the fixture alone.
    m_doc->ReleaseAllObjects();
    ASSERT_TRUE(m_doc->IsLevelOn(kLevel));
    const CRect& e = m_doc->m_rcExtent;
    m_view->ZoomTo(kScale / m_view->GetScale(), (e.left + e.right) / 2.0, (e.top + e.bottom) / 2.0, true);
    ASSERT_NEAR(m_view->GetScale(), kScale, 1e-9);
    m_view->GetClientRect(&m_client);
    // The pixel grid of the window in map coordinates: the west and north edges of the client
    // area, from the map's extent, the view's origin and its scroll position.
    m_west = m_view->m_originX + m_view->m_scrollX / kScale;
    m_north = m_doc->m_rcExtent.bottom - m_view->m_scrollY / kScale;
    // The fixture starts at the middle of a pixel near the top-left corner of the window.
    m_x0 = m_west + (8 + 0.5) / kScale;
    m_y0 = m_north - (8 + 0.5) / kScale;
  }

  // A bar across the x axis through c, `half` metres either way, as a pen 2 pixels wide draws it:
  // the pixel column of c and the next.
  static Shape WideBar(Pt c, double half) {
    const double w0 = c.x - 0.25 / kScale, w1 = c.x + 1.25 / kScale;
    return {true, {{w0, c.y + half}, {w1, c.y + half}, {w1, c.y - half}, {w0, c.y - half}}};
  }

  // A point of the fixture: metres right of and below its corner.
  Pt At(double right, double down) const { return {m_x0 + right, m_y0 - down}; }

  COLORREF NextColour() {
    const int i = int(m_items.size());
    return RGB(20 + (i * 53) % 200, 30 + (i * 97) % 190, 40 + (i * 31) % 180);
  }

  // A type of the fixture's kind copied from the first one the demo's caches hold, in colour c.
  template <class T>
  T* NewType(ListLevels& cache, int kind, COLORREF c) {
    T* model = nullptr;
    for (POSITION pos = cache.GetHeadPosition(); pos && !model;) {
      LEVELS* l = cache.GetNext(pos);
      if (l->VIDOBJ == kind && l->CN == m_cn) model = static_cast<T*>(l);
    }
    EXPECT_NE(model, nullptr) << kind;
    if (!model) return nullptr;
    auto* t = new T(*model);
    t->TYPE = kFirstType + int(m_items.size());
    t->alterOn = 0;
    t->ICOLBOUM = c;
    t->ICOLOUR = LONG(c);
    t->ICOLDASH = -1;
    t->STYLDASH = 0;
    cache.AddTail(t);
    return t;
  }

  CScrObj* NewObject(int kind, int type, const std::vector<Pt>& pts) {
    auto* o = new CScrObj;
    o->m_VIDOBJ = BYTE(kind);
    o->m_NUM = 70000 + int(m_items.size());
    o->m_NREG = short(GetCurBaseNum());
    o->m_CNNUM = short(m_cn);
    o->m_TYPE = short(type);
    o->m_DLEVEL = kLevel;
    for (const Pt& p : pts) o->AddPoint(int(std::lround(p.x * 1000)), int(std::lround(p.y * 1000)));
    return o;
  }
  void Place(CScrObj* o) {
    EXPECT_TRUE(o->SetPosition(nullptr)) << m_items.back().name;
    m_doc->AddScrObj(o);
    m_doc->MoveToIndexExtra(o);
  }

  // A line, branch or contour of line type `lineType`.
  void AddLine(const std::string& name, int kind, int lineType, const std::vector<Pt>& pts, bool closedFilled) {
    Item it{name, NextColour()};
    auto* t = NewType<TPLINELEV>(RTpline, kind, it.colour);
    t->TYPLINE = BYTE(lineType);
    t->WIDTH = 1;
    t->alterWidth = -1;
    t->coefWidth = 1.0;
    if (!closedFilled) t->ICOLOUR = -1;
    CScrObj* o = NewObject(kind, t->TYPE, pts);
    if (closedFilled && kind != VID_CONTOUR) o->SetClosed(true);
    it.lineType = lineType;
    it.check = lineType ? Check::Dashes : Check::Both;
    it.shapes.push_back({closedFilled, pts});
    m_items.push_back(it);
    Place(o);
  }

  // A node of figure kind `figure` and sub-type `sub` with its own points.
  CScrObj* AddNode(const std::string& name, int figure, int sub, double siz, const std::vector<Pt>& pts, Item it,
                   bool hollowInside = false) {
    it.name = name;
    it.colour = NextColour();
    auto* t = NewType<CORRESPLEV>(RTpnode, VID_NODE, it.colour);
    if (hollowInside) t->ICOLOUR = -1;
    t->TYPESCR = BYTE(figure);
    t->SUBTYPSC = BYTE(sub);
    t->SIZNODE = siz;
    t->hasNUMFIG = 0;
    t->NUMFIG = -1;
    CScrObj* o = NewObject(VID_NODE, t->TYPE, pts);
    m_items.push_back(it);
    Place(o);
    return o;
  }

  // An edge of `length` metres from `from` along the x axis with fitting sub-code `sub`.
  void AddEdge(int sub, Pt from, double length, float sizeval, double param) {
    Item it{"edge " + std::to_string(sub), NextColour()};
    auto* t = NewType<TPLINELEV>(RTpline, VID_EDGE, it.colour);
    t->TYPLINE = 0;
    t->WIDTH = 1;
    t->SIZEVAL = sizeval;
    const Pt p0 = from, p1{from.x + length, from.y};
    CScrObj* o = NewObject(VID_EDGE, t->TYPE, {p0, p1, {param, 0}});
    o->SetSubCode(unsigned(sub));
    o->PutColor(it.colour);
    const double len = length, h = 0.17 * len;
    auto along = [&](double f, double off) { return Pt{p0.x + f * len, p0.y + off}; };
    const Shape line{false, {p0, p1}};
    const Pt D1 = along(0.25, h), D2 = along(0.25, -h), E1 = along(0.75, h), E2 = along(0.75, -h), M = along(0.5, 0);
    switch (sub) {
      case 0:
        it.shapes = {line};
        break;
      case 1:
        it.shapes = {line, {true, {D1, D2, M}}, {true, {E1, E2, M}}};
        break;
      case 8:  // the second triangle in the paper's colour: its outline shows, the line within it not
        it.shapes = {{false, {p0, M}}, {false, {along(0.75, 0), p1}}, {true, {D1, D2, M}}, {false, {E1, E2, M, E1}}};
        break;
      case 9:
        it.shapes = {line, {true, {D1, D2, E2, E1}}};
        break;
      case 10: {  // a smaller box, halfway between the triangles' outer corners and the middle
        auto mid = [&](Pt a) { return Pt{(a.x + M.x) / 2, (a.y + M.y) / 2}; };
        it.shapes = {line, {true, {mid(D1), mid(D2), mid(E2), mid(E1)}}};
        break;
      }
      case 11:
        it.shapes = {line, {true, {p1, E1, E2}}};
        break;
      case 2: {  // a bar across the middle: the fitting's size in pixels, at most kx half edges
        const double half = std::min(sizeval * 1.73205, m_kx * len * kScale / 2) / kScale;
        it.shapes = {line, WideBar(M, half)};
        break;
      }
      case 3: {  // only a bar across the edge at ky times the parameter's distance, at most kx edges
        const double half = std::min(sizeval * 1.73205, m_kx * len);
        const Pt c = along(param * m_ky / len, 0);
        it.shapes = {WideBar(c, half)};
        break;
      }
      case 5: {  // the pump: a polyline through the apex over the first third, a segment, two dots
        const Pt A = along(1.0 / 3, 0), B = along(2.0 / 3, 0);
        const Pt C{A.x + len / 3 * std::cos(3.14159 / 6), A.y + len / 3 * std::sin(3.14159 / 6)};
        it.shapes = {{false, {p0, A, C}}, {false, {B, p1}}};
        it.check = Check::OursInside;  // its dots, a pixel or two about A and B, stand out of the lines
        break;
      }
      case 7: {  // a circle of a quarter of the length at the middle, outlined by a pen 2 pixels wide
        std::vector<Pt> ring;
        // (a circle's box leaves out its right column and bottom row: its centre is half a pixel
        // up and left of the middle)
        const double r = 0.25 * len + 0.25 / kScale, cx = M.x - 0.5 / kScale, cy = M.y + 0.5 / kScale;
        for (int i = 0; i < 72; ++i)
          ring.push_back({cx + r * std::cos(i * 3.14159265 / 36), cy + r * std::sin(i * 3.14159265 / 36)});
        it.shapes = {line, {true, ring}};
        break;
      }
      default:
        break;
    }
    m_items.push_back(it);
    Place(o);
  }

  void AddText(const std::string& text, Pt p0, double length, double angleDeg, double height) {
    Item it{"text " + text, NextColour()};
    auto* t = NewType<TPNAMELEV>(RTpname, VID_TEXT, it.colour);
    t->FONTSTYLE = 1;
    const double a = angleDeg * 3.14159265 / 180;
    const Pt p1{p0.x + length * std::cos(a), p0.y + length * std::sin(a)};
    const Pt up{-std::sin(a) * height, std::cos(a) * height};
    CScrObj* o = NewObject(VID_TEXT, t->TYPE, {p0, p1, {height, 0}});
    o->m_NAME = text.c_str();
    it.check = Check::Text;
    it.turned = angleDeg != 0;
    it.box = {p0, p1, {p1.x + up.x, p1.y + up.y}, {p0.x + up.x, p0.y + up.y}};
    it.shapes = {{true, it.box}};
    m_items.push_back(it);
    Place(o);
  }

  // The GeoJSON of every item's shapes, each burnt with the item's number + 1; a filled shape is
  // its inside and its outline.
  std::string GeoJson() const {
    std::ostringstream s;
    s.precision(12);
    s << "{\"type\":\"FeatureCollection\",\"features\":[";
    bool first = true;
    auto points = [&](const std::vector<Pt>& pts, bool ring) {
      s << "[";
      for (size_t k = 0; k <= pts.size(); ++k) {
        if (k == pts.size() && !ring) break;
        const Pt& p = pts[k % pts.size()];
        s << (k ? "," : "") << "[" << p.x << "," << p.y << "]";
      }
      s << "]";
    };
    auto feature = [&](size_t id, const char* type, const std::vector<Pt>& pts, bool ring,
                       const std::vector<Pt>& hole = {}) {
      s << (first ? "" : ",") << "{\"type\":\"Feature\",\"properties\":{\"id\":" << id
        << "},\"geometry\":{\"type\":\"" << type << "\",\"coordinates\":";
      if (ring) s << "[";
      points(pts, ring);
      if (ring && !hole.empty()) s << ",", points(hole, true);
      if (ring) s << "]";
      s << "}}";
      first = false;
    };
    for (size_t i = 0; i < m_items.size(); ++i)
      for (const Shape& sh : m_items[i].shapes) {
        if (!sh.filled) {
          feature(i + 1, "LineString", sh.pts, false);
          continue;
        }
        feature(i + 1, "Polygon", sh.pts, true, sh.hole);
        for (const auto* ring : {&sh.pts, &sh.hole}) {
          if (ring->empty()) continue;
          std::vector<Pt> outline = *ring;
          outline.push_back(ring->front());
          feature(i + 1, "LineString", outline, false);
        }
      }
    s << "]}";
    return s.str();
  }

  // The client pixel that holds a map point, from the grid alone.
  CPoint Pixel(Pt p) const {
    return CPoint(int(std::floor((p.x - m_west) * kScale)), int(std::floor((m_north - p.y) * kScale)));
  }

  CKrenoltView* m_view = nullptr;
  CKrenoltDoc* m_doc = nullptr;
  int m_cn = -1;
  CRect m_client;
  double m_west = 0, m_north = 0, m_x0 = 0, m_y0 = 0;
  double m_kx = 1.0, m_ky = 1.0;  // the fixture region's edge symbol factors
  std::vector<Item> m_items;
  ulm::testing::TempFolder m_folder;
};

using Pixels = std::vector<CPoint>;

// The pixels of a farther than `reach` pixels (either way, diagonals too) from every pixel of the set b.
int OutsideOf(const Pixels& a, const std::vector<std::vector<bool>>& b, int reach = 1) {
  int outside = 0;
  const int h = int(b.size()), w = h ? int(b[0].size()) : 0;
  for (const CPoint& p : a) {
    bool near = false;
    for (int dy = -reach; dy <= reach && !near; ++dy)
      for (int dx = -reach; dx <= reach && !near; ++dx) {
        const int x = p.x + dx, y = p.y + dy;
        near = x >= 0 && y >= 0 && x < w && y < h && b[size_t(y)][size_t(x)];
      }
    outside += !near;
  }
  return outside;
}

// The runs of set pixels along a row between two columns.
std::vector<int> Runs(const std::vector<bool>& row, int from, int to) {
  std::vector<int> runs;
  int run = 0;
  for (int x = from; x <= to; ++x) {
    if (row[size_t(x)]) {
      ++run;
    } else if (run) {
      runs.push_back(run);
      run = 0;
    }
  }
  if (run) runs.push_back(run);
  return runs;
}

TEST_F(ViewRasterizeTest, EveryKindFigureAndFittingAgreesWithAnIndependentRendering) {
  ASSERT_GE(m_client.Width(), 760);
  ASSERT_GE(m_client.Height(), 620);
  // Lines of the five line types (the solid one compared whole, the dashed ones by their dashes),
  // a polyline, a branch, a filled contour and a filled closed line.
  for (int t = 0; t <= 4; ++t) AddLine("line type " + std::to_string(t), VID_LINE, t, {At(1, 1 + 5 * t), At(71.75, 1 + 5 * t)}, false);
  AddLine("polyline", VID_LINE, 0, {At(80, 2), At(110, 17), At(95, 37), At(130, 42)}, false);
  AddLine("branch", VID_BRANCH, 0, {At(135, 2), At(170, 27), At(140, 42)}, false);
  AddLine("contour", VID_CONTOUR, 0, {At(2, 50), At(32, 52), At(37, 78), At(5, 82)}, true);
  AddLine("closed line", VID_LINE, 0, {At(45, 50), At(70, 55), At(60, 82)}, true);
  // Node figures: polygons (parallelogram and triangle), a square, circles and a bar.
  {
    Item it;
    const Pt p0 = At(80, 55), p1 = At(100, 55), p2 = At(85, 75);
    it.shapes = {{true, {p0, p1, {p1.x + p2.x - p0.x, p1.y + p2.y - p0.y}, p2}}};
    AddNode("parallelogram", 1, 0, 1.0, {p0, p1, p2}, it);
  }
  {
    Item it;
    const Pt p0 = At(115, 55), p1 = At(135, 60), p2 = At(120, 80);
    it.shapes = {{true, {p0, p1, p2}}};
    AddNode("triangle", 1, 2, 1.0, {p0, p1, p2}, it);
  }
  {
    Item it;
    const Pt c = At(155, 65);
    it.shapes = {{true, {{c.x - 8, c.y + 8}, {c.x + 8, c.y + 8}, {c.x + 8, c.y - 8}, {c.x - 8, c.y - 8}}}};
    AddNode("square", 6, 1, 8.0, {c}, it);
  }
  {
    Item it;
    it.check = Check::Circle;
    it.centre = At(15, 100);
    it.radius = 7;
    AddNode("circle of its own radius", 3, 0, 1.0, {it.centre, {7, 0}}, it);
  }
  {
    Item it;
    it.check = Check::Circle;
    it.centre = At(40, 100);
    it.radius = 6;
    AddNode("round figure", 6, 0, 6.0, {it.centre}, it);
  }
  {
    // A bar of 5 m either side across the direction to the second point.
    Item it;
    const Pt p0 = At(60, 100);
    it.shapes = {WideBar(p0, 5)};
    AddNode("bar", 4, 0, 5.0, {p0, At(70, 100)}, it);
  }
  // Texts fitted into their boxes: one along the x axis, one turned by 30 degrees.
  AddText("HHHHH", At(75, 105), 30, 0, 6);
  AddText("EEEE", At(112, 112), 28, 30, 5);
  // Edges of every fitting, in a region whose symbol factors shorten the bars and move the bar of
  // fitting 3 along its edge.
  REGION2* region = GetRegion(GetCurBaseNum());
  ASSERT_NE(region, nullptr);
  const double savedKx = region->Cshvalve, savedKy = region->ShiftVal;
  region->Cshvalve = m_kx = 0.25;
  region->ShiftVal = m_ky = 2.0;
  struct Restore {
    REGION2* r;
    double kx, ky;
    ~Restore() { r->Cshvalve = kx, r->ShiftVal = ky; }
  } restore{region, savedKx, savedKy};
  const int subs[] = {0, 1, 2, 3, 5, 7, 8, 9, 10, 11};
  for (int i = 0; i < 10; ++i) AddEdge(subs[i], At(2 + 17.5 * i, 130), 14, 5.0f, 4.0);
  // More node figures: a ring whose hole shows the line drawn before it, an octagon, a hexagon, a
  // circle with a triangle and strokes, a parallelogram with a hole, a double bar, an arrowhead.
  AddLine("line in a ring's hole", VID_LINE, 0, {At(13, 160), At(17, 160)}, false);
  {
    Item it;
    it.check = Check::Circle;
    it.centre = At(15, 160);
    it.radius = 6;
    it.innerRadius = 3;
    AddNode("ring", 3, 3, 0.5, {it.centre, {6, 0}}, it, true);
  }
  auto polygonAbout = [](Pt c, double r, int n, double start) {
    std::vector<Pt> pts;
    for (int i = 0; i < n; ++i) pts.push_back({c.x + r * std::cos(start + i * 2 * 3.14159265 / n), c.y + r * std::sin(start + i * 2 * 3.14159265 / n)});
    return pts;
  };
  {
    Item it;
    it.shapes = {{true, polygonAbout(At(40, 160), 6, 8, 0)}};
    AddNode("octagon", 3, 6, 1.0, {At(40, 160), {6, 0}}, it);
  }
  {
    Item it;
    it.shapes = {{true, polygonAbout(At(60, 160), 6, 6, 3.14159265 / 2)}};
    AddNode("hexagon", 3, 7, 1.0, {At(60, 160), {6, 0}}, it);
  }
  {
    // The circle's outline (its box leaves out the right column and the bottom row), the triangle
    // pointing up, two strokes from its upper corners of the circle's square.
    Item it;
    const Pt c = At(82, 160);
    const double R = 6;
    it.shapes = {{false, polygonAbout({c.x - 0.5 / kScale, c.y + 0.5 / kScale}, R, 72, 0)},
                 {true, {{c.x, c.y + R}, {c.x - 0.86615 * R, c.y - R / 2}, {c.x + 0.86615 * R, c.y - R / 2}}},
                 {false, {{c.x - 0.86615 * R, c.y + R / 2}, {c.x - 0.433075 * R, c.y + R / 4}}},
                 {false, {{c.x + 0.86615 * R, c.y + R / 2}, {c.x + 0.433075 * R, c.y + R / 4}}}};
    it.shapes[0].pts.push_back(it.shapes[0].pts[0]);
    AddNode("circle with a triangle", 3, 4, 1.0, {c, {6, 0}}, it);
  }
  {
    Item it;
    const Pt p0 = At(97, 150), p1 = At(120, 150), p2 = At(102, 172);
    const Pt p3{p1.x + p2.x - p0.x, p1.y + p2.y - p0.y}, m{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    Shape sh{true, {p0, p1, p3, p2}};
    for (const Pt& q : sh.pts) sh.hole.push_back({m.x + (q.x - m.x) / 2, m.y + (q.y - m.y) / 2});
    it.shapes = {sh};
    // Sub-type 4 fills the outer part and the inner part's fill is none: a hole.
    AddNode("parallelogram with a hole", 1, 4, 0.5, {p0, p1, p2}, it, true);
  }
  {
    Item it;
    const Pt p0 = At(135, 160);
    it.shapes = {WideBar(p0, 5), WideBar({p0.x - 2.5, p0.y}, 5)};
    AddNode("double bar", 4, 2, 5.0, {p0, At(145, 160)}, it);
  }
  {
    Item it;
    const Pt p0 = At(150, 160);
    const double r = 12;
    it.shapes = {{true, {p0, {p0.x + r * std::cos(0.5), p0.y + r * std::sin(0.5)}, {p0.x + r * std::cos(0.5), p0.y - r * std::sin(0.5)}}}};
    AddNode("arrowhead", 4, 3, r, {p0, At(170, 160)}, it);
  }

  const int W = m_client.Width(), H = m_client.Height();
  auto dc = Paint(m_view);
  if (const char* out = getenv("ULM_RASTERIZE_PICTURE")) dc->SavePng(out);
  // Our pixels by object, found by colour.
  std::unordered_map<COLORREF, size_t> byColour;
  for (size_t i = 0; i < m_items.size(); ++i) byColour[m_items[i].colour] = i;
  std::vector<Pixels> ours(m_items.size());
  std::vector<std::vector<std::vector<bool>>> oursGrid(m_items.size(), std::vector<std::vector<bool>>(size_t(H), std::vector<bool>(size_t(W))));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      auto f = byColour.find(dc->GetPixel(x, y));
      if (f == byColour.end()) continue;
      ours[f->second].push_back(CPoint(x, y));
      oursGrid[f->second][size_t(y)][size_t(x)] = true;
    }
  // The same outlines burnt by gdal_rasterize on the window's grid.
  const std::string json = m_folder.File("fixture.geojson"), raster = m_folder.File("fixture.raw");
  std::ofstream(json) << GeoJson();
  std::ostringstream te[4];
  te[0].precision(12), te[1].precision(12), te[2].precision(12), te[3].precision(12);
  te[0] << m_west, te[1] << m_north - H / kScale, te[2] << m_west + W / kScale, te[3] << m_north;
  auto run = ulm::testing::RunProgram(
      "gdal_rasterize", {"-q", "-a", "id", "-ot", "Byte", "-init", "0", "-of", "ENVI", "-te", te[0].str(), te[1].str(),
                         te[2].str(), te[3].str(), "-ts", std::to_string(W), std::to_string(H), json, raster});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream in(raster, std::ios::binary);
  std::vector<unsigned char> burnt(size_t(W) * size_t(H));
  ASSERT_TRUE(in.read(reinterpret_cast<char*>(burnt.data()), std::streamsize(burnt.size())));
  std::vector<Pixels> theirs(m_items.size());
  std::vector<std::vector<std::vector<bool>>> theirsGrid(m_items.size(), std::vector<std::vector<bool>>(size_t(H), std::vector<bool>(size_t(W))));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int id = burnt[size_t(y) * size_t(W) + size_t(x)];
      if (id == 0 || id > int(m_items.size())) continue;
      theirs[size_t(id - 1)].push_back(CPoint(x, y));
      theirsGrid[size_t(id - 1)][size_t(y)][size_t(x)] = true;
    }

  for (size_t i = 0; i < m_items.size(); ++i) {
    const Item& it = m_items[i];
    SCOPED_TRACE(it.name);
    const int n = int(ours[i].size());
    ASSERT_GT(n, 0);
    switch (it.check) {
      case Check::Both:
        EXPECT_EQ(OutsideOf(ours[i], theirsGrid[i]), 0);
        EXPECT_EQ(OutsideOf(theirs[i], oursGrid[i]), 0);
        EXPECT_NEAR(n, double(theirs[i].size()), 0.1 * double(theirs[i].size()));
        break;
      case Check::OursInside:
        EXPECT_EQ(OutsideOf(ours[i], theirsGrid[i]), 0);
        break;
      case Check::Dashes: {
        // Inside the solid line, and in runs of the type's dash pattern from the start point.
        EXPECT_EQ(OutsideOf(ours[i], theirsGrid[i]), 0);
        static const std::vector<int> patterns[] = {{}, {22, 8}, {9, 7}, {12, 8, 4, 8}, {9, 4, 3, 3, 3, 4}};
        const auto& pattern = patterns[it.lineType];
        const Pt a = it.shapes[0].pts[0], b = it.shapes[0].pts[1];
        const int x0 = Pixel(a).x, x1 = Pixel(b).x;
        int y = Pixel(a).y;  // the row of the line, within a pixel of the grid's
        for (int d : {-1, 1})
          if (std::count(oursGrid[i][size_t(y + d)].begin(), oursGrid[i][size_t(y + d)].end(), true) >
              std::count(oursGrid[i][size_t(y)].begin(), oursGrid[i][size_t(y)].end(), true))
            y += d;
        std::vector<int> expected;
        for (int s = 0, k = 0; s < x1 - x0; s += pattern[size_t(k)], k = (k + 1) % int(pattern.size()))
          if (k % 2 == 0) expected.push_back(std::min(pattern[size_t(k)], x1 - x0 - s));
        const auto got = Runs(oursGrid[i][size_t(y)], x0 - 1, x1 + 1);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expected[k], 1) << k;
        break;
      }
      case Check::Circle: {
        // A disc about the centre's pixel, of the radius the scale gives rounded to whole pixels; a
        // ring leaves its inner disc empty.
        const CPoint c = Pixel(it.centre);
        const int R = int(std::lround(kScale * it.radius)), ri = int(std::lround(kScale * it.innerRadius));
        int beyond = 0, inside = 0, holes = 0, inHole = 0;
        for (const CPoint& p : ours[i]) {
          beyond += std::hypot(p.x - c.x, p.y - c.y) > R + 1;
          inHole += ri > 0 && std::hypot(p.x - c.x, p.y - c.y) < ri - 1;
        }
        for (int dy = -R; dy <= R; ++dy)
          for (int dx = -R; dx <= R; ++dx)
            if (std::hypot(dx, dy) < R - 1 && (ri == 0 || std::hypot(dx, dy) > ri + 1)) {
              ++inside;
              holes += !oursGrid[i][size_t(c.y + dy)][size_t(c.x + dx)];
            }
        EXPECT_EQ(beyond, 0);
        EXPECT_EQ(inHole, 0);
        EXPECT_EQ(holes, 0) << inside;
        const double area = 3.14159 * (R * R - ri * ri);
        EXPECT_NEAR(n, area, 0.1 * area);
        break;
      }
      case Check::Text: {
        // Inside its box, and filling it along the base line; the letters are as high as at least
        // half the box. A turned text is placed by its font's descent along its turned vertical,
        // so it may stand out of the box by that much (a few pixels at this size).
        EXPECT_EQ(OutsideOf(ours[i], theirsGrid[i], it.turned ? 3 : 1), 0);
        const CPoint p0 = Pixel(it.box[0]), p1 = Pixel(it.box[1]), p3 = Pixel(it.box[3]);
        const double ux = p1.x - p0.x, uy = p1.y - p0.y, len = std::hypot(ux, uy);
        const double vx = p3.x - p0.x, vy = p3.y - p0.y, high = std::hypot(vx, vy);
        double lo = 1e9, hi = -1e9, bottom = 1e9, top = -1e9;
        for (const CPoint& p : ours[i]) {
          const double along = ((p.x - p0.x) * ux + (p.y - p0.y) * uy) / len;
          const double across = ((p.x - p0.x) * vx + (p.y - p0.y) * vy) / high;
          lo = std::min(lo, along), hi = std::max(hi, along);
          bottom = std::min(bottom, across), top = std::max(top, across);
        }
        EXPECT_GT(hi - lo, 0.8 * len);
        EXPECT_GT(top - bottom, 0.5 * high);
        break;
      }
    }
  }
}

// A circle of sub-type 2 writes its node's label inside it in the outline colour: the first four
// characters above the centre, the rest below, each line centred, the two lines' box inscribed in
// the inner circle (the outer disc takes the outline colour too); a node without a text takes its
// label first (a node of no region is labelled "A" above "B").
TEST_F(ViewRasterizeTest, ACircleOfSubTypeTwoWritesItsNodesLabelInside) {
  struct Case {
    const char* name;
    short region;
    int upper, lower;  // characters of each line
  };
  const Case cases[] = {{"ABCDE", short(GetCurBaseNum()), 4, 1}, {"", NREG_NONE, 1, 1}};
  std::vector<CScrObj*> nodes;
  for (int i = 0; i < 2; ++i) {
    Item it{std::string("label ") + cases[i].name, NextColour()};
    auto* t = NewType<CORRESPLEV>(RTpnode, VID_NODE, it.colour);
    ASSERT_NE(t, nullptr);
    t->ICOLOUR = LONG(RGB(250, 240, 200 + i));  // the inner disc, apart from the outline and text
    t->TYPESCR = 3;
    t->SUBTYPSC = 2;
    t->SIZNODE = 0.8;
    t->hasNUMFIG = 0;
    t->NUMFIG = -1;
    CScrObj* o = NewObject(VID_NODE, t->TYPE, {At(20 + 40 * i, 20), {10, 0}});
    o->m_NREG = cases[i].region;
    o->m_NAME = cases[i].name;
    m_items.push_back(it);
    Place(o);
    nodes.push_back(o);
  }
  auto dc = Paint(m_view);
  if (const char* out = getenv("ULM_RASTERIZE_PICTURE")) dc->SavePng(out);
  EXPECT_STREQ(nodes[1]->m_NAME.GetString(), "A   B   ");
  const int R = int(std::lround(kScale * 10 * 0.8));  // the inner circle's radius
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(m_items[size_t(i)].name);
    const CPoint c = Pixel(At(20 + 40 * i, 20));
    // The outline colour within the inner circle: the diameter's row (the fullest) and the text.
    Pixels inner;
    std::unordered_map<int, int> perRow;
    for (int y = c.y - R; y <= c.y + R; ++y)
      for (int x = c.x - R; x <= c.x + R; ++x)
        if (std::hypot(x - c.x, y - c.y) < R - 1 && dc->GetPixel(x, y) == m_items[size_t(i)].colour) {
          inner.push_back(CPoint(x, y));
          ++perRow[y];
        }
    int row = c.y, fullest = 0;
    for (const auto& [y, n] : perRow)
      if (n > fullest) row = y, fullest = n;
    ASSERT_GE(fullest, 2 * R - 6);  // the diameter
    const int L = std::max(cases[i].upper, cases[i].lower);
    const int h = int(R * 9 / std::sqrt(double(3 * L - 1) * (3 * L - 1) + 81)), half = h * (3 * L - 1) / (9 * L);
    for (int line = 0; line < 2; ++line) {
      SCOPED_TRACE(line ? "lower line" : "upper line");
      const int n = line ? cases[i].lower : cases[i].upper, top = line ? row : row - h;
      int left = 1 << 20, right = -1, high = 1 << 20, low = -1;
      for (const CPoint& p : inner) {
        if (p.y == row || (p.y > row) != (line == 1)) continue;
        left = std::min(left, int(p.x)), right = std::max(right, int(p.x));
        high = std::min(high, int(p.y)), low = std::max(low, int(p.y));
      }
      ASSERT_GE(right, left);
      EXPECT_GE(left, c.x - n * half - 1);
      EXPECT_LE(right, c.x + n * half + 1);
      EXPECT_GE(high, top - 1);
      EXPECT_LE(low, top + h + 1);
      EXPECT_GT(right - left + 1, (n > 1 ? 0.7 : 0.4) * 2 * half * n);
      EXPECT_GT(low - high + 1, 0.5 * h);
    }
  }
}

// A full circle of sub-type 2 is a disc in its outline colour: its label is written in the fill
// colour, so that it can be read on the disc.
TEST_F(ViewRasterizeTest, TheLabelOfAFullCircleCanBeReadOnIt) {
  Item it{"full label", NextColour()};
  auto* t = NewType<CORRESPLEV>(RTpnode, VID_NODE, it.colour);
  ASSERT_NE(t, nullptr);
  const COLORREF fill = RGB(250, 240, 210);
  t->ICOLOUR = LONG(fill);
  t->TYPESCR = 3;
  t->SUBTYPSC = 2;
  t->SIZNODE = 1.0;  // not partial: the disc has no inner part
  t->hasNUMFIG = 0;
  t->NUMFIG = -1;
  CScrObj* o = NewObject(VID_NODE, t->TYPE, {At(20, 20), {10, 0}});
  o->m_NREG = short(GetCurBaseNum());
  o->m_NAME = "ABCDE";
  m_items.push_back(it);
  Place(o);
  auto dc = Paint(m_view);
  const int R = int(std::lround(kScale * 10));
  const CPoint c = Pixel(At(20, 20));
  int outline = 0, text = 0;
  for (int y = c.y - R; y <= c.y + R; ++y)
    for (int x = c.x - R; x <= c.x + R; ++x) {
      if (std::hypot(x - c.x, y - c.y) >= R - 2) continue;
      const COLORREF p = dc->GetPixel(x, y);
      outline += p == it.colour;
      text += p == fill;
    }
  EXPECT_GT(outline, text);  // the disc
  EXPECT_GT(text, 20);       // the label's strokes
}

}  // namespace

// A region whose settings file was never read keeps the record's -1 for the symbol factors; its
// edges' fittings are laid out with the settings' own default 1, not mirrored off the edge.
TEST_F(ViewRasterizeTest, AnEdgeOfARegionWithoutReadFactorsIsLaidOutWithFactorsOne) {
  REGION2* region = GetRegion(GetCurBaseNum());
  ASSERT_NE(region, nullptr);
  struct Restore {
    REGION2* r;
    double kx, ky;
    ~Restore() { r->Cshvalve = kx, r->ShiftVal = ky; }
  } restore{region, region->Cshvalve, region->ShiftVal};
  for (int sub : {2, 3}) {
    std::unique_ptr<CScrObj> e(NewObject(VID_EDGE, 0, {At(10, 10), At(30, 10), {4.0, 0}}));
    e->SetSubCode(unsigned(sub));
    auto figure = [&](double k) {
      region->Cshvalve = region->ShiftVal = k;
      std::vector<double> f(22, 0.0);
      double size = 0, scaled = 0;
      EXPECT_TRUE(e->CalcFigure(false, m_view, f.data(), &size, &scaled, nullptr)) << sub;
      return f;
    };
    EXPECT_EQ(figure(-1.0), figure(1.0)) << "fitting " << sub;
  }
}

namespace {

// The pixels of colour c in a client rectangle.
int CountColour(CDC* dc, CRect r, COLORREF c) {
  int n = 0;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) n += dc->GetPixel(x, y) == c;
  return n;
}

}  // namespace

// Objects in a selection state (their selection-colour number) are drawn by the setting of their
// class: in the state's colour (a contour's outline in its complement), or in the state's line
// kind or hatch, a node circled; a mark is drawn over the state, outside graphic input only.
TEST_F(ViewRasterizeTest, ObjectsInASelectionStateTakeTheColourOrPatternOfTheirState) {
  MAPENV& env = MapEnv();
  for (int cls = 0; cls < 4; ++cls)
    for (int s = 0; s < 8; ++s) env.colorSel[cls][s] = RGB(11 + 30 * cls, 13 + 29 * s, 251 - 7 * s - 3 * cls);
  env.colorMark = RGB(250, 5, 250);
  env.screenPixelsX = 1280, env.displayW = 320.0;  // 4 pixels a screen millimetre
  env.radSel = 10;
  struct Obj {
    const char* name;
    int kind, state, cls;
    bool marked;
    std::vector<Pt> pts;
    COLORREF colour = 0;
    CScrObj* o = nullptr;
  };
  std::vector<Obj> objs = {
      {"branch", VID_BRANCH, 3, 1, false, {At(10, 10), At(60, 10)}},
      {"building", VID_LINE, 2, 2, false, {At(70, 5), At(90, 5), At(90, 25), At(70, 25), At(70, 5)}},
      {"valve", VID_EDGE, 4, 3, false, {At(10, 30), At(60, 30)}},
      {"contour", VID_CONTOUR, 5, 3, false, {At(70, 35), At(90, 35), At(90, 55), At(70, 55), At(70, 35)}},
      {"node", VID_NODE, 6, 0, false, {At(30, 50), {5, 0}}},
      {"marked branch", VID_BRANCH, 1, 1, true, {At(10, 70), At(60, 70)}},
  };
  for (Obj& b : objs) {
    Item it{b.name, NextColour()};
    b.colour = it.colour;
    int type = 0;
    if (b.kind == VID_NODE) {
      auto* t = NewType<CORRESPLEV>(RTpnode, VID_NODE, it.colour);
      ASSERT_NE(t, nullptr);
      t->TYPESCR = 3, t->SUBTYPSC = 0, t->SIZNODE = 1.0, t->hasNUMFIG = 0, t->NUMFIG = -1;
      type = t->TYPE;
    } else {
      auto* t = NewType<TPLINELEV>(RTpline, b.kind, it.colour);
      ASSERT_NE(t, nullptr);
      t->TYPLINE = 0, t->WIDTH = 1, t->alterWidth = -1, t->coefWidth = 1.0;
      type = t->TYPE;
    }
    b.o = NewObject(b.kind, type, b.pts);
    if (b.kind == VID_LINE) b.o->SetClosed(true);
    if (b.kind == VID_EDGE) b.o->PutColor(it.colour);
    b.o->m_SELCOLOR = b.state;
    if (b.marked) b.o->SetMark(1);
    m_items.push_back(it);
    Place(b.o);
  }
  // The client box of an object: along a line's row, inside an outline, over a node's disc.
  auto box = [&](const Obj& b) {
    if (b.kind == VID_NODE) {
      const CPoint c = Pixel(b.pts[0]);
      return CRect(c.x - 14, c.y - 14, c.x + 14, c.y + 14);
    }
    const CPoint a = Pixel(b.pts[0]), z = Pixel(b.pts[2 % b.pts.size()]);
    if (b.pts.size() == 2) return CRect(a.x + 2, a.y - 1, Pixel(b.pts[1]).x - 2, a.y + 1);
    return CRect(std::min(a.x, z.x) + 3, std::min(a.y, z.y) + 3, std::max(a.x, z.x) - 3, std::max(a.y, z.y) - 3);
  };
  auto state = [&](const Obj& b) { return env.colorSel[b.cls][b.state - 1]; };
  {
    SCOPED_TRACE("in the states' colours");
    auto dc = Paint(m_view);
    for (const Obj& b : objs) {
      SCOPED_TRACE(b.name);
      const CRect r = box(b);
      const COLORREF want = b.marked ? env.colorMark : state(b);
      EXPECT_GT(CountColour(dc.get(), r, want), b.pts.size() == 2 ? r.Width() / 2 : r.Width() * 2) << r.Width();
      EXPECT_EQ(CountColour(dc.get(), r, b.colour), 0);
    }
    // A contour's outline is drawn in the complement of its state's colour.
    const Obj& contour = objs[3];
    const CPoint top = Pixel(contour.pts[0]);
    EXPECT_GT(CountColour(dc.get(), CRect(top.x + 4, top.y - 1, top.x + 70, top.y + 1), ~state(contour) & 0xFFFFFF),
              40);
  }
  {
    SCOPED_TRACE("in the states' line kinds and hatches, a node circled");
    env.tSelBranch = env.tSelBuilding = env.tSelValve = env.tSelNode = 1;
    env.typSel[1][2] = 1;  // dashes 22, 8
    env.typSel[3][3] = 2;  // dashes 9, 7
    env.typSel[2][1] = 2;  // vertical hatch
    env.typSel[3][4] = 1;  // horizontal hatch
    auto dc = Paint(m_view);
    for (int i : {0, 2}) {
      SCOPED_TRACE(objs[size_t(i)].name);
      const CPoint a = Pixel(objs[size_t(i)].pts[0]), z = Pixel(objs[size_t(i)].pts[1]);
      int ink = 0, gaps = 0;
      for (int x = a.x + 1; x < z.x; ++x) {
        bool on = false;
        for (int dy = -1; dy <= 1; ++dy) on = on || dc->GetPixel(x, a.y + dy) == objs[size_t(i)].colour;
        ink += on;
        gaps += !on;
      }
      EXPECT_GT(ink, (z.x - a.x) / 2);
      EXPECT_GT(gaps, (z.x - a.x) / 6);
    }
    for (int i : {1, 3}) {
      SCOPED_TRACE(objs[size_t(i)].name);
      const CRect r = box(objs[size_t(i)]);
      const int hatched = CountColour(dc.get(), r, state(objs[size_t(i)]));
      const int ground = CountColour(dc.get(), r, env.paperColor);
      EXPECT_GT(hatched, r.Width() * 2);
      EXPECT_GT(ground, hatched);
    }
    // The node: its own disc, and the state's circle 10 screen millimetres out.
    const Obj& node = objs[4];
    const CPoint c = Pixel(node.pts[0]);
    EXPECT_GT(CountColour(dc.get(), CRect(c.x - 10, c.y - 10, c.x + 10, c.y + 10), node.colour), 200);
    int ring = 0, inside = 0;
    for (int y = c.y - 46; y <= c.y + 46; ++y)
      for (int x = c.x - 46; x <= c.x + 46; ++x) {
        if (dc->GetPixel(x, y) != state(node)) continue;
        const double d = std::hypot(x - c.x, y - c.y);
        ring += d > 35 && d < 43;
        inside += d <= 35;
      }
    EXPECT_GT(ring, 150);
    EXPECT_EQ(inside, 0);
    // A marked node in a state gets the mark's circle alone.
    env.tMarkNode = 1, env.radMark = 5;
    node.o->SetMark(1);
    auto marked = Paint(m_view);
    EXPECT_EQ(CountColour(marked.get(), CRect(c.x - 46, c.y - 46, c.x + 46, c.y + 46), state(node)), 0);
    EXPECT_GT(CountColour(marked.get(), CRect(c.x - 24, c.y - 24, c.x + 24, c.y + 24), env.colorMark), 80);
  }
}

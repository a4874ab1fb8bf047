// The chamber's scheme window against the stored geometry of its objects: each object is drawn
// alone in the window and grabbed; its outline, computed here from its scrged XY text through the
// view's mapping, is burnt into the window's pixel grid by gdal_rasterize (a separate program).
// Lines: our pixels and the burnt ones lie within a pixel of each other and their counts within
// 10 %; filled figures lie inside their outline and draw all of it; symbols stay in their boxes in
// their colours; texts fill their frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TroskDemo.h"
#include "jentrup/TypeCaches.h"
#include "testing/RunProgram.h"
#include "testing/UiTestApp.h"
#include "ui/Picture.h"

namespace {

using trosk::CDrawObj;
using trosk::CTroskDoc;
using trosk_testing::TroskDemo;

// Pixel coordinates of the window's client area (x right, y down), continuous: pixel (i, j) covers
// i..i+1, j..j+1.
struct Pt {
  double x, y;
};
using Ring = std::vector<Pt>;
using Grid = std::vector<std::vector<bool>>;

// The points of an XY text: six numbers a triple, each followed by "," and the triple by ";".
std::vector<Pt> ParseXY(const std::string& xy) {
  std::vector<Pt> out;
  std::stringstream in(xy);
  std::string triple;
  while (std::getline(in, triple, ';')) {
    double v[6];
    if (std::sscanf(triple.c_str(), "%lf,%lf,%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
      continue;
    for (int k = 0; k < 3; ++k) out.push_back({v[2 * k], v[2 * k + 1]});
  }
  return out;
}

Ring Circle(Pt c, double r, int n = 24) {
  Ring ring;
  for (int i = 0; i < n; ++i)
    ring.push_back({c.x + r * std::cos(i * 2 * M_PI / n), c.y + r * std::sin(i * 2 * M_PI / n)});
  return ring;
}

// A pen of width w along a line through the points: a band per segment and a disc at each point.
std::vector<Ring> Stroke(const std::vector<Pt>& pts, double w) {
  std::vector<Ring> rings;
  const double h = std::max(w, 1.0) / 2;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const Pt a = pts[i], b = pts[i + 1];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (len == 0) continue;
    const double nx = -(b.y - a.y) / len * h, ny = (b.x - a.x) / len * h;
    rings.push_back({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
  }
  for (const Pt& p : pts) rings.push_back(Circle(p, h, 12));
  return rings;
}

// Points of grid a with no point of grid b within tolerance pixels.
int OutsideOf(const Grid& a, const Grid& b, int tolerance = 1) {
  const int H = int(a.size()), W = H ? int(a[0].size()) : 0;
  int n = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (!a[size_t(y)][size_t(x)]) continue;
      bool near = false;
      for (int dy = -tolerance; dy <= tolerance && !near; ++dy)
        for (int dx = -tolerance; dx <= tolerance && !near; ++dx) {
          const int X = x + dx, Y = y + dy;
          near = X >= 0 && Y >= 0 && X < W && Y < H && b[size_t(Y)][size_t(X)];
        }
      n += !near;
    }
  return n;
}

int Pixels(const Grid& g) {
  int n = 0;
  for (const auto& row : g) n += int(std::count(row.begin(), row.end(), true));
  return n;
}

class TroskDemoGeometry : public TroskDemo {
 protected:
  // Shapes to burn: rings filled, lines one pixel wide. Each request is burnt in a tile of its own,
  // the window's grid of W x H pixels placed W pixels right of the one before, all in one run of
  // gdal_rasterize (a run takes most of a second).
  struct Request {
    std::vector<Ring> rings;
    std::vector<std::vector<Pt>> lines;
  };
  int Burn(std::vector<Ring> rings, std::vector<std::vector<Pt>> lines = {}) {
    requests.push_back({std::move(rings), std::move(lines)});
    return int(requests.size()) - 1;
  }
  void BurnAll() {
    std::ostringstream json;
    json.precision(10);
    json << "{\"type\":\"FeatureCollection\",\"features\":[";
    bool first = true;
    double shift = 0;
    auto coords = [&](const std::vector<Pt>& pts) {
      json << "[";
      for (size_t i = 0; i < pts.size(); ++i)
        json << (i ? "," : "") << "[" << pts[i].x + shift << "," << -pts[i].y << "]";
      json << "]";
    };
    auto feature = [&](const char* type) {
      json << (first ? "" : ",") << "{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":\""
           << type << "\",\"coordinates\":";
      first = false;
    };
    for (size_t k = 0; k < requests.size(); ++k) {
      shift = double(k) * W;
      for (const Ring& r : requests[k].rings) {
        Ring closed = r;
        closed.push_back(r.front());
        feature("Polygon");
        json << "[";
        coords(closed);
        json << "]}}";
      }
      for (const auto& l : requests[k].lines) {
        feature("LineString");
        coords(l);
        json << "}}";
      }
    }
    json << "]}";
    const std::string file = folder.File("shapes.geojson"), raster = folder.File("shapes.raw");
    std::ofstream(file) << json.str();
    const int width = W * int(requests.size());
    auto run = ulm::testing::RunProgram(
        "gdal_rasterize",
        {"-q", "-burn", "1", "-ot", "Byte", "-init", "0", "-of", "ENVI", "-te", "0", std::to_string(-H),
         std::to_string(width), "0", "-ts", std::to_string(width), std::to_string(H), file, raster});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(raster, std::ios::binary);
    std::vector<unsigned char> bytes(size_t(width) * size_t(H));
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())));
    for (size_t k = 0; k < requests.size(); ++k) {
      Grid g = Empty();
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          g[size_t(y)][size_t(x)] = bytes[size_t(y) * size_t(width) + k * size_t(W) + size_t(x)] != 0;
      burnt.push_back(std::move(g));
    }
  }
  Grid Empty() const { return Grid(static_cast<size_t>(H), std::vector<bool>(static_cast<size_t>(W))); }

  // The window showing only obj, grabbed: the pixels that are not paper, and their colours.
  Grid Drawn(trosk::CTrosk* v, CDrawObj* obj, std::map<COLORREF, int>* colours = nullptr) {
    CTroskDoc* doc = v->GetDocument();
    std::vector<CDrawObj*> all = doc->m_objects;
    doc->m_objects = {obj};
    v->Invalidate(TRUE);
    v->UpdateWindow();
    ulm::testing::PumpPending();
    const std::string png = folder.File("object.png");
    const bool grabbed = ulm::testing::GrabPng(v->m_hWnd, png);
    doc->m_objects = all;
    EXPECT_TRUE(grabbed);
    CPicture shot;
    EXPECT_TRUE(shot.Load(png.c_str()));
    Grid g = Empty();
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const COLORREF c = shot.GetPixel(x, y);
        if (c == doc->GetPaperColor()) continue;
        g[size_t(y)][size_t(x)] = true;
        if (colours) ++(*colours)[c];
      }
    return g;
  }

  int W = 0, H = 0;
  std::vector<Request> requests;
  std::vector<Grid> burnt;
};

// The chamber's 21 objects are drawn and grabbed one by one (a few seconds more than a test that
// grabs its window once; gdal_rasterize runs once for all of them).
TEST_F(TroskDemoGeometry, EveryObjectOfTheChamberIsDrawnOnItsStoredGeometry) {
  ASSERT_TRUE(Show(chambers[0], 1));
  CTroskDoc* doc = Doc(chambers[0]);
  ASSERT_NE(doc, nullptr);
  trosk::CTrosk* v = ViewOf(doc);
  v->UpdateWindow();  // the first paint fits the scheme in the window
  ulm::testing::PumpPending();
  CRect client;
  v->GetClientRect(&client);
  W = client.Width(), H = client.Height();
  const CPoint pos = v->GetDeviceScrollPosition();
  const double scale = v->m_dScale;
  // The view's mapping of scheme units (y upward) to the middle of the pixel they fall in.
  auto pixel = [&](Pt p) {
    return Pt{p.x * scale - pos.x + 0.5, v->m_nScrollHeight - pos.y - p.y * scale + 0.5};
  };
  std::map<int, std::vector<Pt>> stored;
  for (auto& r : Query(demotest::Net, "SELECT IDOBJ, XY FROM scrged WHERE SXEM = 1 AND NUMNODE = " +
                                          std::to_string(chambers[0])))
    stored[std::stoi(r[0])] = ParseXY(r[1]);
  // Each object drawn alone and the shapes to burn for it; the checks run once all are burnt.
  std::vector<std::function<void()>> checks;
  std::map<int, int> checked;
  for (CDrawObj* o : std::vector<CDrawObj*>(doc->m_objects)) {
    const std::string name = "object " + std::to_string(o->m_nIdObj) + ", kind " + std::to_string(o->m_nKind);
    SCOPED_TRACE(name);
    ASSERT_EQ(stored.count(o->m_nIdObj), 1u);
    std::vector<Pt> pts;
    for (const Pt& p : stored[o->m_nIdObj]) pts.push_back(pixel(p));
    const double pen = std::max(1.0, double(o->m_logpen.lopnWidth.x));
    std::map<COLORREF, int> colours;
    const Grid ours = Drawn(v, o, &colours);
    ASSERT_GT(Pixels(ours), 0);
    std::function<void()> check;
    switch (o->m_nKind) {
      case 1: {
        // A pipe or wall: the stored points, stroked with the pen's width.
        const size_t n = size_t(o->m_nPoints);
        ASSERT_GE(pts.size(), n);
        pts.resize(n);
        const int stroke = Burn(Stroke(pts, pen));
        const bool solid = o->m_nLineType == 0;
        check = [=, this] {
          const Grid& theirs = burnt[size_t(stroke)];
          EXPECT_EQ(OutsideOf(ours, theirs), 0);
          if (solid) {
            // A solid line draws all of it but the pixel its pen stops short of at the last point.
            EXPECT_LE(OutsideOf(theirs, ours), 2);
            EXPECT_NEAR(Pixels(ours), Pixels(theirs), 0.1 * Pixels(theirs));
          } else {
            // A broken line draws a good part of it.
            EXPECT_GT(Pixels(ours), Pixels(theirs) / 4);
          }
        };
        break;
      }
      case 0:
      case 6:
      case 8:
      case 9: {
        // Filled figures: inside the outline widened by half the pen, and their border drawn
        // all along the outline.
        Ring outline;
        if (o->m_nKind == 0) {
          outline.assign(pts.begin(), pts.begin() + o->m_nPoints);
        } else if (o->m_nKind == 6) {
          // A parallelogram of its corners A, B, C: D = A + C - B.
          outline = {
              pts[0], pts[1], pts[2], {pts[0].x + pts[2].x - pts[1].x, pts[0].y + pts[2].y - pts[1].y}};
        } else {
          const Pt a = pts[0], b = pts[1], c{(a.x + b.x) / 2, (a.y + b.y) / 2};
          const double rx = std::abs(b.x - a.x) / 2, ry = std::abs(b.y - a.y) / 2;
          // A round rectangle's corners are quarter ellipses of the stored rounding.
          const double qx = o->m_nKind == 8 ? std::abs(pts[2].x - pixel({0, 0}).x) / 2 : rx;
          const double qy = o->m_nKind == 8 ? std::abs(pts[2].y - pixel({0, 0}).y) / 2 : ry;
          const Pt corners[4] = {{c.x + rx - qx, c.y + ry - qy},
                                 {c.x - rx + qx, c.y + ry - qy},
                                 {c.x - rx + qx, c.y - ry + qy},
                                 {c.x + rx - qx, c.y - ry + qy}};
          for (int k = 0; k < 4; ++k)
            for (int i = 0; i <= 12; ++i) {
              const double t = (k * 12 + i) * M_PI / 24;
              outline.push_back({corners[k].x + qx * std::cos(t), corners[k].y + qy * std::sin(t)});
            }
        }
        Ring closed = outline;
        closed.push_back(outline.front());
        std::vector<Ring> widened = Stroke(closed, pen);
        widened.push_back(outline);
        const int inside = Burn(widened), border = Burn({}, {closed});
        check = [=, this] {
          EXPECT_EQ(OutsideOf(ours, burnt[size_t(inside)]), 0);
          EXPECT_EQ(OutsideOf(burnt[size_t(border)], ours), 0);
        };
        break;
      }
      case 3: {
        // A valve: within its box, in its fill colour, the colour of its equipment's state (its line
        // colour without a state), black outlines and the symbol's own white only.
        const int state = doc->StateFromNameAndWhatEQ(o->m_strText, o->m_nWhateq);
        const COLORREF line = state >= 0 ? GetEqStateInfo()->GetColorEqstate(o->m_nNeccond, BYTE(state))
                                         : o->m_logpen.lopnColor;
        const Ring box = {pixel({o->m_position.left / 100.0, o->m_position.top / 100.0}),
                          pixel({o->m_position.right / 100.0, o->m_position.top / 100.0}),
                          pixel({o->m_position.right / 100.0, o->m_position.bottom / 100.0}),
                          pixel({o->m_position.left / 100.0, o->m_position.bottom / 100.0})};
        for (const auto& [c, count] : colours)
          EXPECT_TRUE(c == o->m_crFill || c == line || c == RGB(0, 0, 0) || c == RGB(255, 255, 255))
              << std::hex << c << " x" << std::dec << count;
        const int inside = Burn({box});
        check = [=, this] { EXPECT_EQ(OutsideOf(ours, burnt[size_t(inside)]), 0); };
        break;
      }
      case 2: {
        // A text: inside its frame (corners A, B of the base line and C), along at least 40 % of
        // its length (the font width the drawing rules give, a share of the screen's width, is
        // an average that the letters of our fonts keep below) and at least half its height.
        ASSERT_GE(pts.size(), 3u);
        const Pt a = pts[0], b = pts[1], c = pts[2], d{a.x + c.x - b.x, a.y + c.y - b.y};
        const double ux = b.x - a.x, uy = b.y - a.y, len = std::hypot(ux, uy);
        const double vx = d.x - a.x, vy = d.y - a.y, high = std::hypot(vx, vy);
        double lo = 1e9, hi = -1e9, bottom = 1e9, top = -1e9;
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            if (!ours[size_t(y)][size_t(x)]) continue;
            const double along = ((x + 0.5 - a.x) * ux + (y + 0.5 - a.y) * uy) / len;
            const double across = ((x + 0.5 - a.x) * vx + (y + 0.5 - a.y) * vy) / high;
            lo = std::min(lo, along), hi = std::max(hi, along);
            bottom = std::min(bottom, across), top = std::max(top, across);
          }
        EXPECT_GT(hi - lo, 0.4 * len);
        EXPECT_GT(top - bottom, 0.5 * high);
        const int frame = Burn({{a, b, c, d}});
        check = [=, this] { EXPECT_EQ(OutsideOf(ours, burnt[size_t(frame)], 2), 0); };
        break;
      }
      default:
        continue;  // the arc is checked by the chamber's picture
    }
    checks.push_back([name, check] {
      SCOPED_TRACE(name);
      check();
    });
    ++checked[o->m_nKind];
  }
  // Walls, pipes, valves, labels and texts, the floor's round rectangle, ellipse and parallelogram.
  EXPECT_EQ(checked, (std::map<int, int>{{0, 1}, {1, 2}, {2, 8}, {3, 6}, {6, 1}, {8, 1}, {9, 1}}));
  BurnAll();
  ASSERT_EQ(burnt.size(), requests.size());
  for (auto& c : checks) c();
}

}  // namespace

namespace {

// The background alone (the picture setting 0) against its file scaled to the picture's rectangle
// by gdal_translate (bilinear, as the framework's half-tone stretch smooths): nearly every pixel of
// the rectangle within a few steps of colour.
TEST_F(TroskDemoGeometry, TheBackgroundIsItsPictureFileScaledToItsRectangle) {
  ASSERT_TRUE(Show(chambers[2], 1));
  CTroskDoc* doc = Doc(chambers[2]);
  ASSERT_NE(doc, nullptr);
  CDrawObj* raster = doc->GetRasterObj();
  ASSERT_NE(raster, nullptr);
  trosk::CTrosk* v = ViewOf(doc);
  v->UpdateWindow();
  ulm::testing::PumpPending();
  doc->m_nPictureSetting = 0;
  v->Invalidate(TRUE);
  v->UpdateWindow();
  ulm::testing::PumpPending();
  const std::string png = folder.File("background.png");
  ASSERT_TRUE(ulm::testing::GrabPng(v->m_hWnd, png));
  CPicture shot;
  ASSERT_TRUE(shot.Load(png.c_str()));

  CRect r = raster->m_position;
  v->DocToClientMy(r);
  r.NormalizeRect();
  ASSERT_GT(r.Width(), 64);
  const std::string scaled = folder.File("scaled.png");
  auto run = ulm::testing::RunProgram(
      "gdal_translate", {"-q", "-of", "PNG", "-r", "bilinear", "-outsize", std::to_string(r.Width()),
                         std::to_string(r.Height()),
                         std::filesystem::absolute(doc->m_strPictureFile.GetString()).string(), scaled});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  CPicture expected;
  ASSERT_TRUE(expected.Load(scaled.c_str()));
  CRect client;
  v->GetClientRect(&client);
  CRect inner = r;
  inner.DeflateRect(1, 1);
  inner.IntersectRect(inner, client);
  ASSERT_GT(inner.Width() * inner.Height(), 64 * 44);
  int near = 0, total = 0;
  for (int y = inner.top; y < inner.bottom; ++y)
    for (int x = inner.left; x < inner.right; ++x) {
      const COLORREF a = shot.GetPixel(x, y), b = expected.GetPixel(x - r.left, y - r.top);
      const int d = std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                              std::abs(GetBValue(a) - GetBValue(b))});
      near += d <= 24;
      ++total;
    }
  EXPECT_GE(near, total * 95 / 100) << near << " of " << total;
}

}  // namespace

namespace {

// The valves of a chamber whose calculation is in regime 2 (the current states) are drawn in the
// colours of their states: a closed valve in the closed state's colour, an open one in the open
// state's.
TEST_F(TroskDemoGeometry, ValveSymbolsAreDrawnInTheColoursOfTheirStates) {
  Exec("UPDATE compar SET HREGIME = 2");
  const std::string node = std::to_string(chambers[1]);
  const auto closed = Query(
      demotest::Net, "SELECT NAMOBJ FROM stateqp WHERE WHATEQ = 1 AND STATEC = 2 AND NUMNODE = " + node);
  ASSERT_EQ(closed.size(), 1u);
  ASSERT_TRUE(Show(chambers[1], 1));
  CTroskDoc* doc = Doc(chambers[1]);
  trosk::CTrosk* v = ViewOf(doc);
  v->UpdateWindow();
  ulm::testing::PumpPending();
  CRect client;
  v->GetClientRect(&client);
  W = client.Width(), H = client.Height();
  int valves = 0;
  for (CDrawObj* o : std::vector<CDrawObj*>(doc->m_objects)) {
    if (o->m_nKind != 3 || o->m_nWhateq != 1) continue;
    SCOPED_TRACE(o->m_strText.GetString());
    const bool shut = o->m_strText == closed[0][0].c_str();
    const auto colour = [&](int state) {
      return Query(demotest::City,
                   "SELECT COLOR FROM eqstate WHERE NECCOND = " + std::to_string(o->m_nNeccond) +
                       " AND STATE = " + std::to_string(state));
    };
    const auto open = colour(1), shutColour = colour(2);
    ASSERT_EQ(open.size(), 1u);
    ASSERT_EQ(shutColour.size(), 1u);
    std::map<COLORREF, int> colours;
    Drawn(v, o, &colours);
    EXPECT_GT(colours[COLORREF(std::stol((shut ? shutColour : open)[0][0]))], 0);
    EXPECT_EQ(colours.count(COLORREF(std::stol((shut ? open : shutColour)[0][0]))), 0u);
    ++valves;
  }
  EXPECT_EQ(valves, 6);
}

}  // namespace

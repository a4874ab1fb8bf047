// Redrawing the map window of a 100,000-node town at street, district and whole-town scale: a pan
// by half a window, a wheel notch in and one out, each redrawn by the map view from the document,
// against drawing the same polylines and node and icon figures (device points prepared beforehand)
// straight through the framework's CDC in the same run; the view draws the texts besides. Goal:
// the view within twice the direct drawing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "../BenchTown.h"

#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "semvolt/DrawTypes.h"
#include "ui/CDC.h"

namespace {

constexpr int W = 1280, H = 960;

int Nodes() {
  const char* n = getenv("ULM_BENCH_NODES");
  return n ? atoi(n) : 100000;
}

// The town and its map document, read once.
struct Town : ulmbench::BenchTown {
  CKrenoltDoc doc;
  long objects = 0;
  Town() : BenchTown("ulm-mapview-bench", Nodes(), {}) {
    if (!ok) return;
    CNPARAMS params;
    ReadAllCn(params);
    MapEnv() = MAPENV();
    MapEnv().regime = 2;
    objects = doc.ReadRegionObjs();
    ok = objects > 0;
  }
  ~Town() { FreeCnDraw(); }
};

Town& TheTown() {
  static Town town;
  return town;
}

// A view without a window over the document: its zoom, centred on (cx, cy).
struct ViewAt {
  CKrenoltView view;
  explicit ViewAt(Town& t) {
    view.m_pDocument = &t.doc;
    view.ZoomToExtentOf(W, H);
  }
  ~ViewAt() { view.m_pDocument = nullptr; }
  void Place(double zoom, double cx, double cy) {
    view.SetZoom(zoom);
    view.SetScrollSizesFromDoc();
    view.m_scrollX = int(view.GetScale() * (cx - view.m_originX) - W / 2);
    view.m_scrollY = int(view.GetScale() * (TheTown().doc.m_rcExtent.bottom - cy) - H / 2);
  }
};

// The three windows redrawn at a scale: the window panned by half its width, then one wheel notch
// in towards a point and one back out (the point keeps its place in the window).
struct Step {
  double zoom, cx, cy;
};
std::vector<Step> Steps(Town& t, int scale) {
  ViewAt v(t);
  const double whole = v.view.GetZoom();
  const double zoom = whole * (scale == 0 ? 1.0 : scale == 1 ? 8.0 : 64.0);
  const CRect& e = t.doc.m_rcExtent;
  const double cx = (e.left + e.right) / 2.0, cy = (e.top + e.bottom) / 2.0;
  const double S = zoom * MapEnv().screenFactor;
  const double panned = cx + W / 2.0 / S;
  const double k = MapEnv().wheelFactor;
  // The point under (W/3, H/3) of the panned window keeps its place when the zoom changes by k.
  const double px = panned - W / 6.0 / S, py = cy + H / 6.0 / S;
  const double inX = px + (panned - px) / k, inY = py + (cy - py) / k;
  return {{zoom, panned, cy}, {zoom * k, inX, inY}, {zoom, panned, cy}};
}

const char* ScaleName(int scale) { return scale == 0 ? "town" : scale == 1 ? "district" : "street"; }

void BM_ViewRedraw(benchmark::State& state) {
  Town& t = TheTown();
  if (!t.ok) return state.SkipWithError("the town could not be made or opened");
  const std::vector<Step> steps = Steps(t, int(state.range(0)));
  ViewAt v(t);
  CImageDC dc(W, H);
  long drawn = 0;
  for (auto _ : state) {
    drawn = 0;
    for (const Step& s : steps) {
      v.Place(s.zoom, s.cx, s.cy);
      // The picture starts each redraw in device pixels, as a window's paint does.
      dc.SetMapMode(MM_TEXT);
      dc.SetWindowOrg(0, 0);
      dc.SetViewportOrg(0, 0);
      v.view.OnDraw(&dc);
      drawn += v.view.m_nLastDrawn;
    }
  }
  state.counters["drawn"] = double(drawn);
  state.SetLabel(ScaleName(int(state.range(0))));
}

// What a window shows, prepared as device points: each line's polyline and each node's figure.
struct Figure {
  COLORREF colour;
  bool node;
  std::vector<POINT> points;
};

std::vector<Figure> Prepare(Town& t, ViewAt& v, const Step& s) {
  // The objects the view finds visible in this window are the ones drawn directly.
  v.Place(s.zoom, s.cx, s.cy);
  for (POSITION pos = t.doc.m_ObjList.GetHeadPosition(); pos;) t.doc.m_ObjList.GetNext(pos)->SetVisible(false);
  CImageDC probe(W, H);
  v.view.OnDraw(&probe);
  std::vector<Figure> out;
  for (POSITION pos = t.doc.m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = t.doc.m_ObjList.GetNext(pos);
    if (!o->IsVisible() || o->GetPointCount() < 1) continue;
    // Lines and figures; texts keep sizes and angles among their points and are left to the view.
    const int k = o->m_VIDOBJ;
    const bool figure = k == VID_NODE || k == VID_ICON;
    if (!figure && k != VID_BRANCH && k != VID_LINE && k != VID_EDGE && k != VID_CONTOUR) continue;
    Figure f{o->GetColor() & 0xFFFFFF, figure, {}};
    for (int i = 0; i < o->GetPointCount(); ++i)
      f.points.push_back(v.view.WorldToClient(o->m_XY[i].x / 1000.0, o->m_XY[i].y / 1000.0));
    out.push_back(std::move(f));
  }
  return out;
}

void BM_CdcDirect(benchmark::State& state) {
  Town& t = TheTown();
  if (!t.ok) return state.SkipWithError("the town could not be made or opened");
  ViewAt v(t);
  std::vector<std::vector<Figure>> pictures;
  long figures = 0;
  for (const Step& s : Steps(t, int(state.range(0)))) {
    pictures.push_back(Prepare(t, v, s));
    figures += long(pictures.back().size());
  }
  CImageDC dc(W, H);
  CBrush white(RGB(255, 255, 255));
  for (auto _ : state) {
    for (const auto& picture : pictures) {
      dc.FillRect(CRect(0, 0, W, H), &white);
      for (const Figure& f : picture) {
        CPen pen(PS_SOLID, 1, f.colour);
        CPen* old = dc.SelectObject(&pen);
        if (f.node) {
          const POINT& c = f.points.front();
          dc.Ellipse(c.x - 3, c.y - 3, c.x + 3, c.y + 3);
        } else {
          dc.Polyline(f.points.data(), int(f.points.size()));
        }
        dc.SelectObject(old);
      }
    }
  }
  state.counters["drawn"] = double(figures);
  state.SetLabel(ScaleName(int(state.range(0))));
}

}  // namespace

// Scales: 0 the whole town, 1 a district (8 times closer), 2 a street (64 times).
BENCHMARK(BM_CdcDirect)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ViewRedraw)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();

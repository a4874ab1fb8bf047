// 2,000 segments of 400 points in pattern style 3 of width 2 drawn by the styled line painter, and
// the same dots, found once beforehand, drawn straight through the device context (a one-pixel line
// per dot, as the painter draws them). Run offscreen: QT_QPA_PLATFORM=offscreen build/bench/symbols_bench
#include <benchmark/benchmark.h>

#include <vector>

#include "jentrup/LineInfo.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"

namespace {

constexpr int kSize = 1000;

struct Seg {
  int x1, y1, x2, y2;
};

const std::vector<Seg>& Segments() {
  static std::vector<Seg> v = [] {
    std::vector<Seg> s;
    unsigned r = 4321;
    auto next = [&] { return (int)((r = r * 1103515245u + 12345u) >> 8) % kSize; };
    for (int i = 0; i < 2000; ++i) {
      int x = next(), y = next();
      s.push_back({x, y, x + 400 * (i % 2 ? 1 : -1) / 2, y + 200});
    }
    return s;
  }();
  return v;
}

// The dots of the pattern along the segments, walked as the painter walks them.
struct DotCollector {
  const BYTE* b;
  int step = 0;
  std::vector<POINT> dots;
  static void Proc(int x, int y, LPARAM self) {
    auto* c = reinterpret_cast<DotCollector*>(self);
    int s = c->step;
    if (s > c->b[6]) {
      c->step = 0;
      return;
    }
    if (s <= c->b[1] || (c->b[2] < s && s <= c->b[3]) || (c->b[4] < s && s <= c->b[5])) c->dots.push_back({x, y});
    c->step = (BYTE)(s + 1);
  }
};

void BM_PatternedPainter(benchmark::State& state) {
  AfxInitUserInterface();
  CImageDC dc(kSize, kSize);
  CLineInfo painter;
  const auto& segs = Segments();
  for (auto _ : state)
    for (const Seg& s : segs) {
      int xs[2] = {s.x1, s.x2}, ys[2] = {s.y1, s.y2};
      painter.Line(&dc, xs, ys, 3, 2, RGB(0, 0, 160), 1);
    }
  state.SetItemsProcessed(state.iterations() * (int64_t)segs.size());
}
BENCHMARK(BM_PatternedPainter)->Unit(benchmark::kMillisecond);

void BM_PatternDotsStraight(benchmark::State& state) {
  AfxInitUserInterface();
  CImageDC dc(kSize, kSize);
  CLineInfo painter;  // only for its pattern boundaries
  std::vector<std::vector<POINT>> dots;
  for (const Seg& s : Segments()) {
    DotCollector c{painter.m_patterns[3].b};
    LineDDA(s.x1, s.y1, s.x2, s.y2, &DotCollector::Proc, (LPARAM)&c);
    dots.push_back(std::move(c.dots));
  }
  CPen pen(PS_SOLID, 2, RGB(0, 0, 160));
  CPen* old = dc.SelectObject(&pen);
  int oldMode = dc.SetBkMode(TRANSPARENT);
  for (auto _ : state)
    for (const auto& seg : dots)
      for (const POINT& p : seg) {
        dc.MoveTo(p.x, p.y);
        dc.LineTo(p.x + 1, p.y + 1);
      }
  dc.SetBkMode(oldMode);
  dc.SelectObject(old);
  state.SetItemsProcessed(state.iterations() * (int64_t)dots.size());
}
BENCHMARK(BM_PatternDotsStraight)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// 100,000 line segments and 10,000 texts drawn through a device context (a y-up map transform, a
// pen and a font selected as the map drawing does) and the same drawing through QPainter directly,
// both onto a 1000 x 1000 picture. Run offscreen: QT_QPA_PLATFORM=offscreen build/bench/ui_bench
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <vector>

#include "ui/CDC.h"

namespace {

// The 10,000-unit window of MapMode makes one pixel 10 logical units. The Qt variants have that
// ratio written in as 0.1 and / 10, so a change of kSize alone would make the two drawings differ.
constexpr int kSize = 1000;

struct Seg {
  int x1, y1, x2, y2;
};

// Built once on the first call from a fixed seed, so the variants draw the same data; each calls
// it before its timed loop.
const std::vector<Seg>& Segments() {
  static std::vector<Seg> v = [] {
    std::vector<Seg> s;
    unsigned r = 12345;
    // Unsigned arithmetic wraps harmlessly, and the shift leaves 24 bits, so the int is not
    // negative and the result lies in 0..9999.
    auto next = [&] { return (int)((r = r * 1103515245u + 12345u) >> 8) % 10000; };
    for (int i = 0; i < 100000; ++i) {
      int x = next(), y = next();
      // The offset is -250..249 units, under 26 pixels, so an end may fall outside the picture: x
      // = 100 with a draw of 1000 gives 100 + 50 - 250 = -100.
      s.push_back({x, y, x + next() / 20 - 250, y + next() / 20 - 250});
    }
    return s;
  }();
  return v;
}

// QGuiApplication keeps references to argc and argv, hence the statics. Each benchmark calls this,
// since a filter may run it alone.
QGuiApplication* App() {
  static int argc = 1;
  static char name[] = "ui_bench";
  static char* argv[] = {name, nullptr};
  static auto* app = new QGuiApplication(argc, argv);
  return app;
}

// The map's mapping: 10,000 logical units across, y up.
void MapMode(CDC& dc) {
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(10000, 10000);
  // The negative extent turns y up and the origin moves to the bottom edge: logical (5000, 2500)
  // lands on pixel (500, 750).
  dc.SetViewportExt(kSize, -kSize);
  dc.SetViewportOrg(0, kSize);
}

void BM_LinesThroughCDC(benchmark::State& state) {
  App();
  CImageDC dc(kSize, kSize);
  MapMode(dc);
  CPen pen(PS_SOLID, 1, RGB(200, 0, 0));
  dc.SelectObject(&pen);
  const auto& segs = Segments();
  for (auto _ : state) {
    for (const Seg& s : segs) {
      dc.MoveTo(s.x1, s.y1);
      dc.LineTo(s.x2, s.y2);
    }
  }
  // The pen is destroyed before dc, so it is selected out first.
  dc.SelectStockObject(BLACK_PEN);
  state.SetItemsProcessed(state.iterations() * (int64_t)segs.size());
}
BENCHMARK(BM_LinesThroughCDC)->Unit(benchmark::kMillisecond);

void BM_LinesThroughQt(benchmark::State& state) {
  App();
  QImage img(kSize, kSize, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setTransform(QTransform(0.1, 0, 0, -0.1, 0, kSize));
  // Width 0 is a cosmetic pen, one pixel wide whatever the transform; width 1 would be scaled to
  // 0.1.
  p.setPen(QPen(QColor(200, 0, 0), 0));
  const auto& segs = Segments();
  for (auto _ : state) {
    for (const Seg& s : segs) p.drawLine(s.x1, s.y1, s.x2, s.y2);
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)segs.size());
}
BENCHMARK(BM_LinesThroughQt)->Unit(benchmark::kMillisecond);

void BM_TextsThroughCDC(benchmark::State& state) {
  App();
  CImageDC dc(kSize, kSize);
  MapMode(dc);
  CFont font;
  // A negative height is the em height in logical units: 100 units are 10 pixels, the
  // setPixelSize(10) of the Qt variant.
  font.CreateFont(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, 0, 0, "Arial Cyr");
  dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  const auto& segs = Segments();
  CString label("Узел 1234");
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) dc.TextOut(segs[i].x1, segs[i].y1, label);
  }
  dc.SelectStockObject(SYSTEM_FONT);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TextsThroughCDC)->Unit(benchmark::kMillisecond);

void BM_TextsThroughQt(benchmark::State& state) {
  App();
  QImage img(kSize, kSize, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(10);
  p.setFont(f);
  p.setPen(Qt::black);
  const auto& segs = Segments();
  QString label = QString::fromUtf8("Узел 1234");
  QFontMetrics m(f);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      // No transform is set here, so the mapping is done by hand: y = 2500 gives 1000 - 250 = 750.
      QPoint at(segs[i].x1 / 10, kSize - segs[i].y1 / 10);
      // drawText places the baseline, TextOut by default the top of the text, so the ascent is
      // added.
      p.drawText(at + QPoint(0, m.ascent()), label);
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TextsThroughQt)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

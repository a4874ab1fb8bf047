// The grid control painting itself page by page onto an offscreen picture, against the same fills,
// texts and lines issued straight through the device context; and one page of a 100,000-row grid
// against the same page of a 100-row grid. Before timing, the first page is drawn both ways into
// pictures of their own and the number of differing pixels is reported (0: the straight run makes
// the grid's drawing). Run offscreen: QT_QPA_PLATFORM=offscreen build/bench/grid_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "kulvent/GridCtrl.h"
#include "testing/UiTestApp.h"
#include "ui/ui.h"

namespace {

constexpr int kCols = 10;
constexpr int kWidth = 1000, kHeight = 700;

// The grid with its painting and margin open to the benchmark.
class CBenchGrid : public CGridCtrl {
 public:
  using CGridCtrl::CGridCtrl;
  using CGridCtrl::OnDraw;
  int Margin() const { return m_nMargin; }
};

// Cell texts repeat every 100 rows, so a page of a long grid shows what the same page of a short one
// shows.
CString CellText(int row, int col) {
  CString s;
  s.Format("%d.%02d", (row - 1) % 100 * 10 + col, row % 7 * 13);
  return s;
}

// An owner window and a grid of the given number of data rows under one heading row.
struct GridWindow {
  CWnd owner;
  std::unique_ptr<CBenchGrid> grid;
  int rowHeight = 0, pageRows = 0;

  explicit GridWindow(int rows) {
    ulm::testing::EnsureUiApp();
    owner.CreateEx(0, nullptr, "grid bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kWidth + 40, kHeight + 60,
                   nullptr, nullptr);
    grid = std::make_unique<CBenchGrid>(rows + 1, kCols, 1, 0);
    grid->Create(CRect(0, 0, kWidth, kHeight), &owner, 7001, WS_CHILD | WS_VISIBLE | WS_VSCROLL);
    for (int c = 0; c < kCols; ++c) {
      CString h;
      h.Format("Column %d", c + 1);
      grid->SetItemText(0, c, h);
    }
    for (int r = 1; r <= rows; ++r)
      for (int c = 0; c < kCols; ++c) grid->SetItemText(r, c, CellText(r, c));
    grid->ResetScrollBars();
    rowHeight = grid->GetRowHeight(1);
    CRect client;
    grid->GetClientRect(client);
    pageRows = (client.Height() - grid->GetFixedRowHeight()) / rowHeight;
  }
  ~GridWindow() {
    grid->DestroyWindow();
    owner.DestroyWindow();
  }
  int DataRows() const { return grid->GetRowCount() - 1; }
  // Scrolls so that the given data row (from 1) is the first shown.
  void ShowFrom(int row) { grid->SetScrollPos32(SB_VERT, (row - 1) * rowHeight, FALSE); }
};

// What the straight run needs of the grid: its geometry, colours, font and texts, read once.
struct Straight {
  CRect client;
  int fixedHeight, rowHeight, margin, rows;
  std::vector<int> colWidths;
  COLORREF text, textBk, bk, fixedText, fixedBk, gridColour;
  CFont font;
  CPen light, dark, gridPen;
  std::vector<CString> texts;  // row by row, the heading row first
  std::vector<UINT> formats;

  explicit Straight(CBenchGrid& g) {
    g.GetClientRect(client);
    fixedHeight = g.GetFixedRowHeight();
    rowHeight = g.GetRowHeight(1);
    margin = g.Margin();
    rows = g.GetRowCount();
    for (int c = 0; c < kCols; ++c) colWidths.push_back(g.GetColumnWidth(c));
    text = g.GetTextColor();
    textBk = g.GetTextBkColor();
    bk = g.GetBkColor();
    fixedText = g.GetFixedTextColor();
    fixedBk = g.GetFixedBkColor();
    gridColour = g.GetGridColor();
    font.CreateFontIndirect(g.GetItemFont(1, 0));
    light.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DHIGHLIGHT));
    dark.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
    gridPen.CreatePen(PS_SOLID, 0, gridColour);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < kCols; ++c) {
        texts.push_back(g.GetItemText(r, c));
        formats.push_back(g.GetItemFormat(r, c));
      }
  }

  // The page whose first data row is `top`: background, headings, cells and grid lines.
  void Page(CDC& dc, int top) {
    int width = 0;
    for (int w : colWidths) width += w;
    int last = top, bottom = fixedHeight;
    for (; last < rows; ++last) {
      bottom += rowHeight;
      if (bottom >= client.bottom) {
        bottom = client.bottom;
        break;
      }
    }
    if (last >= rows) last = rows - 1;
    int right = std::min(width, (int)client.right);
    // Background, to the edges of the picture as the grid paints it.
    CRect clip;
    dc.GetClipBox(clip);
    dc.FillSolidRect(-1, 0, right + 1, fixedHeight, fixedBk);
    dc.FillSolidRect(0, fixedHeight, right, bottom - fixedHeight, textBk);
    if (right < clip.right) dc.FillSolidRect(right, 0, clip.right - right, clip.Height(), bk);
    if (bottom < clip.bottom) dc.FillSolidRect(0, bottom, right, clip.bottom - bottom, bk);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    // Headings.
    CRect rect(0, 0, -1, fixedHeight - 1);
    for (int c = 0; c < kCols; ++c) {
      rect.left = rect.right + 1;
      rect.right = rect.left + colWidths[c] - 1;
      if (rect.left > client.right) break;
      dc.FillSolidRect(rect, fixedBk);
      dc.SetTextColor(fixedText);
      dc.SelectObject(&light);
      dc.MoveTo(rect.right, rect.top);
      dc.LineTo(rect.left, rect.top);
      dc.LineTo(rect.left, rect.bottom);
      dc.SelectObject(&dark);
      dc.MoveTo(rect.right, rect.top);
      dc.LineTo(rect.right, rect.bottom);
      dc.LineTo(rect.left, rect.bottom);
      CRect t = rect;
      t.DeflateRect(1 + margin, 1);
      dc.DrawText(texts[c], -1, t, formats[c]);
    }
    // Cells.
    dc.SetTextColor(text);
    rect.bottom = fixedHeight - 1;
    for (int r = top; r <= last; ++r) {
      rect.top = rect.bottom + 1;
      rect.bottom = rect.top + rowHeight - 1;
      if (rect.top > client.bottom) break;
      rect.right = -1;
      for (int c = 0; c < kCols; ++c) {
        rect.left = rect.right + 1;
        rect.right = rect.left + colWidths[c] - 1;
        if (rect.left > client.right) break;
        dc.FillSolidRect(rect.left, rect.top, rect.Width() + 1, rect.Height() + 1, textBk);
        CRect t = rect;
        t.DeflateRect(margin, 0);
        dc.DrawText(texts[r * kCols + c], -1, t, formats[r * kCols + c]);
      }
    }
    // Grid lines.
    dc.SelectObject(&gridPen);
    int x = 0;
    for (int c = 0; c < kCols; ++c) {
      x += colWidths[c];
      dc.MoveTo(x - 1, fixedHeight);
      dc.LineTo(x - 1, bottom);
    }
    int y = fixedHeight;
    for (int r = top; r <= last; ++r) {
      y += rowHeight;
      dc.MoveTo(0, y - 1);
      dc.LineTo(right, y - 1);
    }
    dc.SelectStockObject(NULL_PEN);
  }
};

GridWindow& Grid(int rows) {
  // Kept to the end of the process: the windows outlive the application's own teardown.
  static GridWindow* windows[2] = {};
  GridWindow*& w = windows[rows > 100 ? 1 : 0];
  if (!w) w = new GridWindow(rows);
  return *w;
}

int DifferingPixels(CImageDC& a, CImageDC& b) {
  int n = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
  return n;
}

// Pages from the first data row until every row was shown.
template <class Paint>
int64_t EveryPage(GridWindow& w, Paint paint) {
  int64_t cells = 0;
  for (int top = 1; top <= w.DataRows(); top += w.pageRows) {
    paint(top);
    cells += (int64_t)std::min(w.pageRows, w.DataRows() - top + 1) * kCols;
  }
  return cells;
}

void BM_GridPagesThroughGrid(benchmark::State& state) {
  GridWindow& w = Grid(10000);
  CImageDC dc(kWidth, kHeight);
  int64_t cells = 0;
  for (auto _ : state)
    cells = EveryPage(w, [&](int top) {
      w.ShowFrom(top);
      w.grid->OnDraw(&dc);
    });
  w.ShowFrom(1);
  state.counters["cells"] = (double)cells;
  state.counters["pages"] = (double)((w.DataRows() + w.pageRows - 1) / w.pageRows);
}
BENCHMARK(BM_GridPagesThroughGrid)->Unit(benchmark::kMillisecond);

void BM_GridPagesStraight(benchmark::State& state) {
  GridWindow& w = Grid(10000);
  Straight s(*w.grid);
  {
    CImageDC a(kWidth, kHeight), b(kWidth, kHeight);
    w.ShowFrom(1);
    w.grid->OnDraw(&a);
    s.Page(b, 1);
    state.counters["differing_pixels"] = DifferingPixels(a, b);
  }
  CImageDC dc(kWidth, kHeight);
  int64_t cells = 0;
  for (auto _ : state) cells = EveryPage(w, [&](int top) { s.Page(dc, top); });
  state.counters["cells"] = (double)cells;
}
BENCHMARK(BM_GridPagesStraight)->Unit(benchmark::kMillisecond);

// The last page of a grid of state.range(0) data rows.
void BM_GridLastPage(benchmark::State& state) {
  GridWindow& w = Grid((int)state.range(0));
  CImageDC dc(kWidth, kHeight);
  w.ShowFrom(w.DataRows() - w.pageRows + 1);
  for (auto _ : state) w.grid->OnDraw(&dc);
  w.ShowFrom(1);
}
BENCHMARK(BM_GridLastPage)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

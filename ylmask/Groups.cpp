// Row groups and aggregates of a document's text grid, shared by the HTML and the text writers: how
// far a group of equal keys reaches, the five aggregates, the row count, and an aggregate written so
// that it looks like the cells it came from.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "ylmask/DocWriters.h"

namespace ylmask {

namespace {

const CString& Cell(const DocGrid& grid, int row, int column) {
  static const CString empty;
  if (row < 0 || row >= int(grid.size())) return empty;
  const std::vector<CString>& r = grid[row];
  return column >= 0 && column < int(r.size()) ? r[column] : empty;
}

double Value(const DocGrid& grid, int row, int column) {
  return DocCellNumber(Cell(grid, row, column));
}

// The key of a row: one column, or the first keyCols - 1 cells joined.
CString KeyOf(const DocGrid& grid, int row, int key, int keyCols) {
  if (key >= 0) return Cell(grid, row, key);
  CString joined;
  for (int c = 0; c < keyCols - 1; ++c) joined += Cell(grid, row, c);
  return joined;
}

// Whether a value takes part in product, maximum, minimum and average.
bool TakesPart(double v, BYTE withZero) {
  return v != 0 || withZero;
}

}  // namespace

std::vector<CString>& SideValues() {
  static std::vector<CString> values(100);
  return values;
}

int RangeTotalStart(int firstRow, int end) {
  return std::clamp(firstRow - 1, 0, std::max(end - 1, 0));
}

int GroupLength(const DocGrid& grid, int start, int end, int key, int keyCols) {
  std::vector<CString>& side = SideValues();
  for (int c = 0; c < keyCols - 1 && c < int(side.size()); ++c)
    side[c] = key < 0 ? Cell(grid, start, c) : CString();
  int length = 1;
  for (int k = start; k < end - 1; ++k) {
    CString current = KeyOf(grid, k, key, keyCols), next = KeyOf(grid, k + 1, key, keyCols);
    if (!next.IsEmpty() && next != current) break;
    ++length;
  }
  return length;
}

CString SumCells(const DocGrid& grid, int a, int b, BYTE withZero, int column) {
  double sum = 0;
  if (a >= b) {
    sum = Value(grid, a, column);
  } else {
    for (int r = a; r <= b; ++r) sum += Value(grid, r, column);
  }
  return FormatAggregate(grid, a, b, column, sum);
}

CString MultiplyCells(const DocGrid& grid, int a, int b, BYTE withZero, int column) {
  double product = 1;
  if (a >= b) {
    product = Value(grid, a, column);
  } else {
    for (int r = a; r <= b; ++r) {
      double v = Value(grid, r, column);
      if (TakesPart(v, withZero)) product *= v;
    }
  }
  return FormatAggregate(grid, a, b, column, product);
}

CString MaxCells(const DocGrid& grid, int a, int b, BYTE withZero, int column) {
  double max = -1e33;
  if (a >= b) {
    max = Value(grid, a, column);
  } else {
    for (int r = a; r <= b; ++r) {
      double v = Value(grid, r, column);
      if (TakesPart(v, withZero) && v > max) max = v;
    }
  }
  if (max <= -1e33) max = 0;
  return FormatAggregate(grid, a, b, column, max);
}

CString MinCells(const DocGrid& grid, int a, int b, BYTE withZero, int column) {
  double min = 1e33;
  if (a >= b) {
    min = Value(grid, a, column);
  } else {
    for (int r = a; r <= b; ++r) {
      double v = Value(grid, r, column);
      if (TakesPart(v, withZero) && v < min) min = v;
    }
  }
  if (min >= 1e33) min = 0;
  return FormatAggregate(grid, a, b, column, min);
}

CString AverageCells(const DocGrid& grid, int a, int b, BYTE withZero, int column) {
  double sum = 0;
  int count = 0;
  for (int r = a; r <= std::max(a, b); ++r) {
    double v = Value(grid, r, column);
    if (TakesPart(v, withZero)) {
      sum += v;
      ++count;
    }
  }
  return FormatAggregate(grid, a, b, column, count ? sum / count : 0);
}

CString CountRows(const DocGrid&, int a, int b) {
  CString s;
  s.Format("%d", b >= a ? b - a + 1 : 0);
  return s;
}

CString Aggregate(BYTE kind, const DocGrid& grid, int a, int b, BYTE withZero, int column) {
  switch (kind) {
    case DOC_SUM:
      return SumCells(grid, a, b, withZero, column);
    case DOC_PRODUCT:
      return MultiplyCells(grid, a, b, withZero, column);
    case DOC_MAX:
      return MaxCells(grid, a, b, withZero, column);
    case DOC_MIN:
      return MinCells(grid, a, b, withZero, column);
    case DOC_AVERAGE:
      return AverageCells(grid, a, b, withZero, column);
    default:
      return CString();
  }
}

CString FormatAggregate(const DocGrid& grid, int a, int b, int column, double value) {
  bool any = false, point = false;
  int decimals = 0;
  for (int r = a; r <= std::max(a, b); ++r) {
    std::string_view text = Cell(grid, r, column).str();
    size_t first = text.find_first_not_of(" \t\r\n"), last = text.find_last_not_of(" \t\r\n");
    if (first == std::string_view::npos) continue;
    text = text.substr(first, last - first + 1);
    any = true;
    // A decimal comma separates the decimals as the point does (cells are read either way).
    size_t dot = text.find_first_of(".,");
    if (dot != std::string_view::npos) {
      point = true;
      // The characters after the point (a number's are all single bytes).
      int after = 0;
      for (size_t i = dot + 1; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++after;
      decimals = std::max(decimals, after);
    }
  }
  if (!any) return "&nbsp";
  CString out;
  if (point) {
    // The field holds the integer digits, the point and the decimals; a value of 0 or below has no
    // logarithm and takes the smallest field.
    int whole = value > 0 ? int(std::log10(value)) : 0;
    int width = std::max(whole + decimals + 2, 1);
    CString format;
    format.Format("%%#%d.%dlf", width, decimals);
    out.Format(format, value);
  } else {
    // A rest beyond one half rounds away from zero, below zero as above it.
    long long whole = (long long)value;
    if (value - double(whole) > 0.5) ++whole;
    if (value - double(whole) < -0.5) --whole;
    out.Format("%lld", whole);
  }
  return out;
}

}  // namespace ylmask

// The seven pages of each document of a run: the frameset, the title and parameters, the column
// header, the titles of the side columns, the side cells with the totals' names, the data with the
// totals' values, and the whole table for printing. Column widths are fitted to their texts,
// measured in the main window's fonts.
#include <algorithm>
#include <cstdio>

#include "core/HtmlEscape.h"
#include "samlocht/TabView.h"
#include "system/FileSystem.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/Gdi.h"

namespace {

const char* const kHeadStyle = "border-top: thin solid; border-bottom: thin solid";
const char* const kTotalStyle = "border-bottom: thin solid; border-top: thin solid";

// The point size of an HTML size code.
int SizeCodeToPoints(int code) {
  // Codes 1 to 7 index the table from zero, so code 3 gives 12 points. Codes outside the range get
  // 6 or 42 points instead of reading past the array.
  static const int points[] = {8, 10, 12, 14, 18, 24, 36};
  if (code < 1) return 6;
  if (code > 7) return 42;
  return points[code - 1];
}

CString FontSizeStyle(int code) {
  CString s;
  s.Format("font-size: %dpt", SizeCodeToPoints(code));
  return s;
}

// The average width of a character of Times New Roman at a size code, in pixels of the main window.
int AvgCharWidth(int code) {
  CClientDC dc(AfxGetMainWnd());
  CFont font;
  // CreatePointFont counts in tenths of a point, hence the factor of 10.
  font.CreatePointFont(SizeCodeToPoints(code) * 10, "Times New Roman", &dc);
  CFont* old = dc.SelectObject(&font);
  CSize extent = dc.GetTextExtent(CString("1234567890ABCDEЩGHIJKLMNOPQДЖTUVWXYZabcdeщghijklmnopqджtuvwxyz"));
  dc.LPtoDP(&extent);
  // The old font goes back into the context before the local font is destroyed, because GDI cannot
  // delete a font that is still selected.
  dc.SelectObject(old);
  // The sample has 62 characters, so dividing by 31 gives twice the average, and adding 1 before
  // halving rounds it. An extent of 465 gives 15 and then 8, for an average of 7.5.
  return (extent.cx / 31 + 1) / 2;
}

// ReverseFind gives -1 for a separator that is not there, so a path without a folder starts at 0
// and comes back whole. The pages link to each other by these bare names.
CString FileName(const CString& path) {
  int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return path.Mid(slash + 1);
}

CString E(const CString& text) {
  return CString(ulm::HtmlEscape(text.str()));
}

}  // namespace

// The settings file is read once, here; later changes to it do not reach an existing builder.
CTabViewBuilder::CTabViewBuilder() : m_settings(ReadTabViewSettings("Franklin Gothic Medium")) {}

// Only the pointers are kept, so the caller's arrays must stay alive and in place while pages are
// built. The geometry is derived from them at once and has to be computed again, by another call,
// if the records change.
void CTabViewBuilder::SetData(int docCount, ListDoc* docs, ParQ* params, DCol* cols, RowHead* heads,
                              ColHead* sideHeads, CArray<Data, Data>* data, SAgreg* totals) {
  m_docCount = std::max(docCount, 0);
  m_docs = docs;
  m_params = params;
  m_cols = cols;
  m_heads = heads;
  m_sideHeads = sideHeads;
  m_data = data;
  m_totalRecs = totals;
  ComputeGeometry();
}

// The records of all documents lie one after another in shared arrays. `at` adds up the counts,
// and each shape takes its starting offsets before its own document is added: with 5 and 3
// columns, the second document's columns start at 5.
void CTabViewBuilder::ComputeGeometry() {
  m_shapes.assign(m_docCount, Shape());
  Shape at;
  for (int n = 0; n < m_docCount; ++n) {
    const ListDoc& d = m_docs[n];
    Shape& s = m_shapes[n];
    s.col = at.col;
    s.head = at.head;
    s.side = at.side;
    s.param = at.param;
    s.total = at.total;
    s.data = at.data;
    s.hasSide = d.sideHeadCount > 0;
    s.hasHead = d.upperHeadCount > 0;
    int sideCols = 0;
    if (s.hasSide) {
      // The number of side columns is read from the document's last side record, so the records
      // have to end with one of the last side column.
      s.S = m_sideHeads[s.side + d.sideHeadCount - 1].sideCol;
      for (int k = 0; k < d.sideHeadCount; ++k) {
        const ColHead& c = m_sideHeads[s.side + k];
        sideCols = std::max(sideCols, c.sideCol);
        // The spans of the first side column cover every row once, so their sum is the row count:
        // groups of 2 and 3 rows give 5.
        if (c.sideCol == 1) s.R += c.sideSpan;
      }
    } else {
      s.S = 1;
      s.R = d.dataRowCount;
    }
    // The upper bound is itself kept at zero or more, since std::clamp needs its low bound not to
    // exceed its high one.
    s.S = std::clamp(s.S, 0, std::max(d.colCount, 0));
    if (s.hasHead && s.hasSide) {
      for (int k = 0; k < d.upperHeadCount; ++k) {
        const RowHead& h = m_heads[s.head + k];
        if (h.headLevel == 1) s.C += h.headSpan;
        // The depth grows only when the next level turns up, so the header records must come in
        // level order, 1 before 2 before 3.
        if (h.headLevel == s.L + 1) ++s.L;
      }
    } else {
      // A header over every column of a document without side header covers the first column,
      // which stands in the side frames: the data columns are the others.
      s.C = d.colCount - s.S;
      // Without header records one row remains, which WriteHeaderRows fills with the column
      // titles.
      s.L = 1;
      if (s.hasHead) {
        s.L = 0;
        for (int k = 0; k < d.upperHeadCount; ++k)
          if (m_heads[s.head + k].headLevel == s.L + 1) ++s.L;
      }
    }
    s.C = std::max(s.C, 0);
    s.R = std::max(s.R, 0);
    at.col += d.colCount;
    at.head += d.upperHeadCount;
    at.side += d.sideHeadCount;
    at.param += d.paramCount;
    at.total += d.totalCount;
    // The cells stored per row leave out the columns described by side records. With 6 columns, 2
    // of them in the side header, the stride is 4, and 10 rows move the next document's data on by
    // 40. Without a side header nothing is subtracted, and the first column's texts are in the
    // data too.
    s.stride = std::max(d.colCount - sideCols, 0);
    at.data += (long long)std::max(d.dataRowCount, 0) * s.stride;
  }
}

// A number out of range leaves the current document and its paths as they were.
void CTabViewBuilder::SelectDocument(int n) {
  if (n < 0 || n >= m_docCount) return;
  m_current = n;
  MakePagePaths();
}

// At the last document the selection stays put and false is returned, so a caller can loop until
// then; PrevDocument does the same at the first.
bool CTabViewBuilder::NextDocument() {
  if (m_current + 1 >= m_docCount) return false;
  SelectDocument(m_current + 1);
  return true;
}

bool CTabViewBuilder::PrevDocument() {
  if (m_current <= 0) return false;
  SelectDocument(m_current - 1);
  return true;
}

void CTabViewBuilder::MakePagePaths() {
  char buf[261] = {};
  // The pages go to the directory that is current at this moment. WritePages makes the paths
  // again, so a change of directory after the selection is followed.
  GetCurrentDirectory(255, buf);
  m_folder = buf;
  // The order here fixes the page indexes used by the writers: 0 frameset, 1 title and parameters,
  // 2 side titles, 3 side cells, 4 column header, 5 data, 6 print. The number is zero-based with
  // at least two digits, so index 3 gives _doc03.htm.
  static const char* const formats[] = {
      "%s\\_doc%.2d.htm",       "%s\\_par%.2d.htm",       "%s\\_lefthead%.2d.htm", "%s\\_bok%.2d.htm",
      "%s\\_headframe%.2d.htm", "%s\\_mainframe%.2d.htm", "%s\\_print%.2d.htm"};
  for (int i = 0; i < 7; ++i) m_pages[i].Format(formats[i], m_folder.GetString(), m_current);
}

// Paths already in the list are skipped, so asking again for the same document adds nothing.
void CTabViewBuilder::AddPagesToList(std::vector<CString>& list) const {
  for (const CString& p : m_pages)
    if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
}

// `k` counts from zero within the current document, side columns first. Outside the range a
// default column is returned, so callers need no check of their own.
const DCol& CTabViewBuilder::Col(int k) const {
  static const DCol none;
  const ListDoc& d = m_docs[m_current];
  return k >= 0 && k < d.colCount ? m_cols[CurrentShape().col + k] : none;
}

// The declared width plus what FitColumns found missing. Until FitColumns has run for this
// document the second part is absent or belongs to another one, so ComputeSizes must come first.
int CTabViewBuilder::Width(int k) const {
  return Col(k).colChars * m_avgChar + (k >= 0 && k < int(m_extra.size()) ? m_extra[k] : 0);
}

// Arguments count from zero, the records from one. Null means that no cell starts at this place,
// which is the normal case for rows covered by a spanning cell above.
const ColHead* CTabViewBuilder::SideCell(int k, int i) const {
  const Shape& s = CurrentShape();
  for (int n = 0; n < m_docs[m_current].sideHeadCount; ++n) {
    const ColHead& c = m_sideHeads[s.side + n];
    if (c.sideCol == k + 1 && c.sideRow == i + 1) return &c;
  }
  return nullptr;
}

// Unlike SideCell, both arguments count from one, as in the records.
const RowHead* CTabViewBuilder::HeadCell(int f, int v) const {
  const Shape& s = CurrentShape();
  for (int n = 0; n < m_docs[m_current].upperHeadCount; ++n) {
    const RowHead& h = m_heads[s.head + n];
    if (h.headFirstCol == f && h.headLevel == v) return &h;
  }
  return nullptr;
}

CString CTabViewBuilder::DataCell(int i, int j) const {
  const Shape& s = CurrentShape();
  // The cells of a row are those of the document's columns after the side header: hidden columns
  // at the end too, which the header does not count.
  long long n = s.hasSide ? (long long)i * s.stride + j : (long long)i * s.stride + s.S + j;
  n += s.data;
  return m_data && n >= 0 && n < m_data->GetSize() ? m_data->GetAt(INT_PTR(n)).cellText : CString();
}

// For documents without a side header, whose side column is stored at the start of each data row.
CString CTabViewBuilder::SideText(int k, int i) const {
  const Shape& s = CurrentShape();
  long long n = s.data + (long long)i * s.stride + k;
  return m_data && n >= 0 && n < m_data->GetSize() ? m_data->GetAt(INT_PTR(n)).cellText : CString();
}

// The text of a link column is passed on as markup; escaping it would show the tags instead of the
// link.
CString CTabViewBuilder::Text(const CString& text, int k) const {
  return Col(k).colDataType == DOC_LINK ? text : E(text);
}

// A column with any other code inherits the alignment of the previous call: codes 1, 0, 3 give
// left, left, right. The result therefore depends on calling in column order, and the page writers
// empty m_align before they start.
CString CTabViewBuilder::Align(int k) {
  switch (Col(k).colAlign) {
    case 1:
      m_align = "left";
      break;
    case 2:
      m_align = "center";
      break;
    case 3:
      m_align = "right";
      break;
    default:
      break;
  }
  return m_align;
}

CString CTabViewBuilder::CalcTotal(int kind, int first, int last, int j, bool zero) const {
  // In double precision: in single precision a total of nine digits is off in its units.
  double acc = kind == DOC_PRODUCT ? 1.0 : 0.0;
  int counter = 0;
  for (int i = first; i <= last; ++i) {
    double v = DocCellNumber(DataCell(i, j));
    switch (kind) {
      case DOC_SUM:
      case DOC_AVERAGE:
        acc += v;
        break;
      case DOC_PRODUCT:
        acc *= v;
        break;
      case DOC_MAX:
        if (counter == 0 || v > acc) acc = v;
        break;
      case DOC_MIN:
        if (counter == 0 || v < acc) acc = v;
        break;
      default:
        break;
    }
    // While the counter is 0 the next value replaces the result of a maximum or minimum. With
    // `zero` set, a result that truncates to 0 does not count, so leading zeros are passed over:
    // the minimum of 0, 5, 3 is 3 with the flag and 0 without it.
    if (!(zero && int(acc) == 0)) ++counter;
  }
  // The average divides by all rows of the range, whatever the counter says. An empty range skips
  // the division and leaves 0.0.
  if (kind == DOC_AVERAGE && last >= first) acc /= double(last - first + 1);
  CString out;
  out.Format("%.1f", acc);
  return out;
}

void CTabViewBuilder::ComputeTotals() {
  m_totalValues.RemoveAll();
  m_totals.clear();
  const Shape& s = CurrentShape();
  const ListDoc& d = m_docs[m_current];
  // The value of data column j: by the total's kind, or the column's own for kinds 0 and 7 and for
  // columns kept out of totals; a count adds the rows to the name.
  auto values = [&](const SAgreg& a, int first, int last) {
    // Every total adds exactly one entry per data column, an empty string where there is no value.
    // The page writers find a value by adding the column to the entry's start, so a skipped column
    // would shift the rest.
    for (int j = 0; j < s.C; ++j) {
      int kind = a.totalKind, own = Col(s.S + j).colTotalKind;
      if (kind == DOC_EACH_OWN || kind == DOC_COUNT || own == DOC_NO_TOTAL) kind = own;
      m_totalValues.Add(kind >= DOC_SUM && kind <= DOC_AVERAGE
                            ? CalcTotal(kind, first, last, j, a.totalZero != 0)
                            : CString());
    }
  };
  auto name = [](const SAgreg& a, int first, int last) {
    CString n = a.totalName;
    // Both bounds are inclusive: rows 2 to 5 add " - 4" to the name.
    if (a.totalKind == DOC_COUNT) n.AppendFormat(" - %d", last - first + 1);
    return n;
  };
  for (int t = 0; t < d.totalCount; ++t) {
    const SAgreg& a = m_totalRecs[s.total + t];
    if (a.totalLastRow != 0) continue;
    // A total per side-header group goes by the groups of the first side column.
    const int key = a.totalKeyCol < 0 && s.hasSide ? 1 : a.totalKeyCol;
    // The total of the whole table stands at row R, one past the last, which is why the page loops
    // run up to and including R. Its start index is taken before its values are added.
    if (key < 1) {
      m_totals.push_back({name(a, 0, s.R - 1), s.R, int(m_totalValues.GetSize())});
      values(a, 0, s.R - 1);
    } else if (key <= s.S) {
      for (int r = 1; r <= s.R; ++r) {
        const ColHead* c = SideCell(key - 1, r - 1);
        // Rows inside a span have no cell of their own, and a group of a single row gets no
        // subtotal.
        if (!c || c->sideSpan <= 1) continue;
        // `r` counts from one, the stored rows from zero. A group at r = 3 with span 4 covers rows
        // 2 to 5, and its total is placed at row 6, before that row is written.
        m_totals.push_back(
            {name(a, r - 1, r + c->sideSpan - 2), r + c->sideSpan - 1, int(m_totalValues.GetSize())});
        values(a, r - 1, r + c->sideSpan - 2);
      }
    }
  }
}

// The pointers lead into m_totals and hold until ComputeTotals runs again. Totals that share a row
// keep the order in which they were computed.
std::vector<const CTabViewBuilder::TotalEntry*> CTabViewBuilder::TotalRowsAt(int i) const {
  std::vector<const TotalEntry*> at;
  for (const TotalEntry& e : m_totals)
    if (e.row == i) at.push_back(&e);
  return at;
}

// The order matters: FitColumns needs m_textSize and m_avgChar, and the width sums need the extra
// widths that it leaves behind.
void CTabViewBuilder::ComputeSizes() {
  m_tableStyle = "table-layout: fixed";
  m_textSize = m_settings.SizeTextLine;
  m_avgChar = AvgCharWidth(m_settings.SizeTextLine);
  FitColumns();
  const Shape& s = CurrentShape();
  m_sideWidth = 0;
  m_mainWidth = 0;
  for (int k = 0; k < s.S; ++k) m_sideWidth += Width(k);
  for (int k = s.S; k < s.S + s.C; ++k) m_mainWidth += Width(k);
  m_headRowHeight = int(SizeCodeToPoints(m_settings.SizeTextSh) * 2.8 + 20);
  // Heights follow the font and are cut to whole pixels: size code 3 is 12 points, and 12 * 2.8 +
  // 20 = 53.6 gives 53.
  m_rowHeight = int(SizeCodeToPoints(m_settings.SizeTextLine) * 2.8 + 20);
}

void CTabViewBuilder::FitColumns() {
  const Shape& s = CurrentShape();
  m_extra.assign(s.S + s.C, 0);
  CClientDC dc(AfxGetMainWnd());
  CFont data, head;
  data.CreatePointFont(SizeCodeToPoints(m_textSize) * 10, m_settings.face, &dc);
  head.CreatePointFont(SizeCodeToPoints(m_settings.SizeTextSh) * 10, "Times New Roman", &dc);
  auto measure = [&](CFont& font, CString text) {
    // Text with a space or hyphen can wrap, so a fixed sample stands in for its width and a long
    // phrase does not stretch the column.
    if (text.Find(' ') >= 0 || text.Find('-') >= 0) text = "Остаток по";
    CFont* old = dc.SelectObject(&font);
    int w = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    return w;
  };
  for (int k = 0; k < s.S + s.C; ++k) {
    int widest = measure(head, Col(k).colTitle);
    CString previous;
    for (int i = 0; i < s.R; ++i) {
      CString text;
      if (k < s.S && s.hasSide) {
        const ColHead* c = SideCell(k, i);
        // A row under a spanning cell has no text of its own and is measured with the text above
        // it.
        text = c ? c->sideText : previous;
      } else if (k < s.S) {
        text = SideText(k, i);
      } else {
        text = DataCell(i, k - s.S);
      }
      previous = text;
      widest = std::max(widest, measure(data, text));
    }
    widest += 15;
    // Columns only grow. With 10 characters of 8 pixels, a widest text of 100 becomes 115 with the
    // margin and adds 35; one of 50 becomes 65, and the column stays at 80.
    m_extra[k] = std::max(0, widest - Col(k).colChars * m_avgChar);
  }
}

// A cell above the bottom level is as wide as the columns below it. Going down level by level,
// `count` becomes the sum of the spans that start within the current range, at least 1, and the
// widths of that many columns are added. For f = 2, one side column and a count of 3, these are
// columns 2, 3 and 4 from zero.
int CTabViewBuilder::HeadCellWidth(int f, int v) const {
  const Shape& s = CurrentShape();
  if (v == s.L) return Width(s.S + f - 1);
  int count = 1;
  for (int level = v; level <= s.L; ++level) {
    int sum = 0;
    for (int g = f; g < f + count; ++g)
      if (const RowHead* h = HeadCell(g, level)) sum += h->headSpan;
    count = std::max(sum, 1);
  }
  int width = 0;
  for (int g = f; g < f + count; ++g) width += Width(s.S + g - 1);
  return width;
}

// Works on the document chosen by SelectDocument. Totals and sizes are computed before the first
// page because all the writers share them.
void CTabViewBuilder::WritePages() {
  if (m_current >= m_docCount) return;
  ComputeTotals();
  ComputeSizes();
  MakePagePaths();
  WriteDoc();
  WritePar();
  WriteHeadFrame();
  WriteLeftHead();
  WriteBok();
  WriteMainFrame();
  WritePrint();
}

void CTabViewBuilder::WriteDoc() {
  const ListDoc& d = m_docs[m_current];
  CTabHtmlWriter w;
  w.Open(m_pages[0]);
  w.BeginHtml();
  w.WriteHead(E(d.docTitle));
  w.EndHead();
  // The top frame gets 15 pixels per parameter and 70 for the title, so 4 parameters give 130. The
  // file names go in the order parameters, side titles, column header, side cells, data, which is
  // not the order of the indexes.
  w.WriteFrameset(d.paramCount * 15 + 70, m_headRowHeight * CurrentShape().L, m_sideWidth + 12,
                  FileName(m_pages[1]), FileName(m_pages[2]), FileName(m_pages[4]), FileName(m_pages[3]),
                  FileName(m_pages[5]));
  w.EndFrameset();
  w.WriteLine("<noframes>");
  w.BeginBody(10, 10, 10, 10, 0xFFFFFF, 0, false);
  w.EndBody();
  w.WriteLine("</noframes>");
  w.EndHtml();
  w.Close();
}

// Shared by the parameter page and the print page; it expects the body to be open already.
void CTabViewBuilder::WriteTitleAndParams(CTabHtmlWriter& w) {
  const ListDoc& d = m_docs[m_current];
  w.WriteParagraph(m_settings.ColorZag, m_settings.SizeZag, "center", E(d.docTitle));
  w.BeginParagraph(0x400040, 2, "left");
  for (int i = 0; i < d.paramCount; ++i) {
    const ParQ& p = m_params[CurrentShape().param + i];
    w.WriteLine(" " + E(p.paramName) + ": " + E(p.paramText));
    w.WriteBreak();
  }
}

void CTabViewBuilder::WritePar() {
  CTabHtmlWriter w;
  w.Open(m_pages[1]);
  w.BeginHtml();
  w.WriteHead("");
  w.EndHead();
  w.BeginBody(20, 0, 10, 0, m_settings.ColorWin, 0, true);
  WriteTitleAndParams(w);
  w.EndBody();
  w.EndHtml();
  w.Close();
}

void CTabViewBuilder::WriteHeaderRows(CTabHtmlWriter& w, bool print) {
  const Shape& s = CurrentShape();
  const ListDoc& d = m_docs[m_current];
  const TabViewSettings& st = m_settings;
  // In the frame the row's style sets the font size and the cells pass 0; for printing the row has
  // no style and each cell carries its size code.
  const CString rowStyle = print ? CString() : FontSizeStyle(st.SizeTextSh);
  const int size = print ? st.SizeTextSh : 0;
  // The print page starts its first header row with the side columns' titles.
  auto sideTitles = [&]() {
    if (!print) return;
    for (int k = 0; k < s.S; ++k)
      w.WriteCell(Width(k), m_headRowHeight * s.L, kHeadStyle, "center", "middle", 1, s.L, st.face,
                  st.TextColorsh, st.SizeTextSh, E(Col(k).colTitle));
  };
  if (!s.hasHead) {
    w.BeginRow(st.BgColor, rowStyle);
    sideTitles();
    for (int j = 0; j < s.C; ++j)
      w.WriteCell(Width(s.S + j), m_headRowHeight, kHeadStyle, "center", "middle", 1, 1, st.face,
                  st.TextColorsh, size, E(Col(s.S + j).colTitle));
    w.EndRow();
    return;
  }
  int n = 0, level = 1;
  bool first = true;
  // Without a side header the first column stands in the side frames: the header cells lose it.
  const int shift = s.hasSide ? 0 : 1;
  while (n < d.upperHeadCount) {
    w.BeginRow(st.BgColor, rowStyle);
    if (first) sideTitles();
    first = false;
    int m = 0;
    // A row takes the consecutive records of one level, so the records of a level must stand
    // together.
    for (; n < d.upperHeadCount && m_heads[s.head + n].headLevel == level; ++n) {
      const RowHead& h = m_heads[s.head + n];
      // With a shift of 1, a header at column 1 with span 3 keeps 2 columns and still starts at 1;
      // one with span 1 disappears. A header at column 4 moves to 3 with its span unchanged.
      int firstCol = h.headFirstCol - shift, span = h.headSpan - (h.headFirstCol <= shift ? shift : 0);
      if (span < 1) continue;
      firstCol = std::max(firstCol, 1);
      // At the bottom level the cells written so far give the data column, so `m` must not count
      // the skipped ones.
      int width = level == s.L ? Width(s.S + m) : HeadCellWidth(firstCol, level);
      w.WriteCell(width, m_headRowHeight, kHeadStyle, "center", "middle", span, 1, st.face, st.TextColorsh,
                  size, E(h.headText));
      ++m;
    }
    w.EndRow();
    if (n < d.upperHeadCount)
      level = m_heads[s.head + n].headLevel;
    else
      break;
  }
}

// The cells use the same Width values as those of the data page, which keeps the titles over their
// columns in the separate frame.
void CTabViewBuilder::WriteHeadFrame() {
  CTabHtmlWriter w;
  w.Open(m_pages[4]);
  w.BeginHtml();
  w.WriteHead("");
  w.EndHead();
  w.BeginBody(0, 50, 0, 0, m_settings.ColorWin, 0, false);
  w.BeginTable("headTable", m_tableStyle, m_mainWidth, -100, 1, 0, 4);
  w.BeginBold();
  WriteHeaderRows(w, false);
  w.EndBold();
  w.EndTable();
  w.EndTable();
  w.EndBody();
  w.EndHtml();
  w.Close();
}

void CTabViewBuilder::WriteLeftHead() {
  const Shape& s = CurrentShape();
  CTabHtmlWriter w;
  w.Open(m_pages[2]);
  w.BeginHtml();
  w.WriteHead("");
  w.EndHead();
  w.BeginBody(10, 0, 0, 0, m_settings.ColorWin, 0, false);
  w.BeginTable("leftheadTable", m_tableStyle, -100, -100, 1, 0, 4);
  w.BeginRow(m_settings.BgColor, FontSizeStyle(m_settings.SizeTextSh));
  for (int k = 0; k < s.S; ++k)
    w.WriteCell(Width(k), -1, kHeadStyle, "center", "middle", 1, 1, m_settings.face, m_settings.TextColorsh,
                0, E(Col(k).colTitle));
  w.EndRow();
  w.EndTable();
  w.EndBody();
  w.EndHtml();
  w.Close();
}

void CTabViewBuilder::WriteSideCells(CTabHtmlWriter& w, int i, int size) {
  const Shape& s = CurrentShape();
  const TabViewSettings& st = m_settings;
  const CString line = st.DrawLineTab ? "border-bottom: thin solid" : "";
  for (int k = 0; k < s.S; ++k) {
    if (s.hasSide) {
      // Where no cell starts, none is written: the span from above fills the place, and an extra
      // cell would push the row to the right. A cell over 3 rows is given three row heights.
      if (const ColHead* c = SideCell(k, i))
        w.WriteCell(Width(k), m_rowHeight * c->sideSpan, line, Align(k), "middle", 1, c->sideSpan, st.face,
                    st.TextColor, size, Text(c->sideText, k));
    } else {
      w.WriteCell(Width(k), m_rowHeight, line, Align(k), "middle", 1, 1, st.face, st.TextColor, size,
                  Text(SideText(k, i), k));
    }
  }
}

// Goes through totals and rows in the same order and with the same heights as WriteMainFrame. A
// change to the rows of one page has to be made in the other too, or names and values no longer
// stand side by side.
void CTabViewBuilder::WriteBok() {
  const Shape& s = CurrentShape();
  const TabViewSettings& st = m_settings;
  m_align.Empty();
  CTabHtmlWriter w;
  w.Open(m_pages[3]);
  w.BeginHtml();
  w.WriteHead("");
  w.EndHead();
  w.BeginBody(10, 0, 0, 40, st.ColorWin, 0, false);
  w.BeginTable("bokTable", m_tableStyle, 0, 0, 1, 0, 4);
  for (int i = 0; i <= s.R; ++i) {
    for (const TotalEntry* e : TotalRowsAt(i)) {
      w.BeginRow(st.ColorWin, FontSizeStyle(st.SizeAgr));
      w.WriteCell(Col(0).colChars * m_avgChar, m_rowHeight, kTotalStyle, Align(0), "middle", 1, 1, st.face,
                  st.ColorAgr, 0, E(e->name));
      // Empty cells fill the other side columns, so the total's line runs across the whole side
      // table.
      for (int k = 1; k < s.S; ++k)
        w.WriteCell(Col(k).colChars * m_avgChar, m_rowHeight, kTotalStyle, "right", "middle", 1, 1, st.face,
                    st.ColorAgr, 0, "");
      w.EndRow();
    }
    if (i < s.R) {
      w.BeginRow(st.ColorWin, FontSizeStyle(m_textSize));
      WriteSideCells(w, i, 0);
      w.EndRow();
    }
  }
  w.EndTable();
  w.EndBody();
  w.EndHtml();
  w.Close();
}

void CTabViewBuilder::WriteMainFrame() {
  const Shape& s = CurrentShape();
  const TabViewSettings& st = m_settings;
  const CString line = st.DrawLineTab ? "border-bottom: thin solid" : "";
  m_align.Empty();
  CTabHtmlWriter w;
  w.Open(m_pages[5]);
  w.BeginHtml();
  w.WriteHead("");
  w.WriteScrollScript();
  w.EndHead();
  w.BeginBody(0, 0, 0, 0, st.ColorWin, 0, true);
  w.BeginTable("mainTable", m_tableStyle, 0, 0, 1, 0, 1);
  for (int i = 0; i <= s.R; ++i) {
    for (const TotalEntry* e : TotalRowsAt(i)) {
      w.BeginRow(st.ColorWin, FontSizeStyle(st.SizeAgr));
      // All values of a total take the alignment of the first data column. With 4 data columns, an
      // entry starting at 8 reads values 8 to 11.
      for (int j = 0; j < s.C; ++j)
        w.WriteCell(Width(s.S + j), m_rowHeight, kTotalStyle, Align(s.S), "middle", 1, 1, st.face,
                    st.ColorAgr, 0,
                    e->first + j < m_totalValues.GetSize() ? m_totalValues[e->first + j] : CString());
      w.EndRow();
    }
    if (i < s.R) {
      w.BeginRow(st.ColorWin, FontSizeStyle(m_textSize));
      for (int j = 0; j < s.C; ++j)
        w.WriteCell(Width(s.S + j), m_rowHeight, line, Align(s.S + j), "middle", 1, 1, st.face, st.TextColor,
                    0, Text(DataCell(i, j), s.S + j));
      // Without data columns a single blank cell keeps the row and its height, matching the side
      // frame.
      if (s.C == 0) w.WriteCell(1, m_rowHeight, "", "", "", 0, 0, "", 0, 0, "");
      w.EndRow();
    }
  }
  w.EndTable();
  w.EndBody();
  w.EndHtml();
  w.Close();
}

// Side cells and data share one table here, so a total row is made of its name, blanks for the
// other side columns and then its values. Sizes are passed cell by cell because the rows have no
// style.
void CTabViewBuilder::WritePrint() {
  const Shape& s = CurrentShape();
  const TabViewSettings& st = m_settings;
  const CString line = st.DrawLineTab ? "border-bottom: thin solid" : "";
  m_align.Empty();
  CTabHtmlWriter w;
  w.Open(m_pages[6]);
  w.BeginHtml();
  w.WriteHead("");
  w.EndHead();
  w.BeginBody(10, 0, 0, 0, st.ColorWin, 0, false);
  WriteTitleAndParams(w);
  w.BeginTable("printerTable", "", 0, 0, 1, 0, 4);
  WriteHeaderRows(w, true);
  for (int i = 0; i <= s.R; ++i) {
    for (const TotalEntry* e : TotalRowsAt(i)) {
      w.BeginRow(st.ColorWin, "");
      w.WriteCell(Col(0).colChars * m_avgChar, m_rowHeight, kTotalStyle, Align(0), "middle", 1, 1, st.face,
                  st.ColorAgr, st.SizeAgr, E(e->name));
      for (int k = 1; k < s.S; ++k)
        w.WriteCell(Col(k).colChars * m_avgChar, m_rowHeight, kTotalStyle, "right", "middle", 1, 1, st.face,
                    st.ColorAgr, st.SizeAgr, "");
      for (int j = 0; j < s.C; ++j)
        w.WriteCell(Width(s.S + j), m_rowHeight, kTotalStyle, Align(s.S), "middle", 1, 1, st.face,
                    st.ColorAgr, st.SizeAgr,
                    e->first + j < m_totalValues.GetSize() ? m_totalValues[e->first + j] : CString());
      w.EndRow();
    }
    if (i < s.R) {
      w.BeginRow(st.ColorWin, "");
      WriteSideCells(w, i, m_textSize);
      for (int j = 0; j < s.C; ++j)
        w.WriteCell(Width(s.S + j), m_rowHeight, line, Align(s.S + j), "middle", 1, 1, st.face, st.TextColor,
                    m_textSize, Text(DataCell(i, j), s.S + j));
      w.EndRow();
    }
  }
  w.EndTable();
  w.EndBody();
  w.EndHtml();
  w.Close();
}

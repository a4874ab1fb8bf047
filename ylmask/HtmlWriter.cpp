// The HTML pages of a documents run: one page per document under Doc\DD<code> of the working
// folder, with a heading block (date, caption, parameters, text lines), the table with a header and
// footer that repeat on every printed page, the data rows with running totals, the group, side and
// range totals computed here, and summary lines under the table. The pages are registered in
// mnevo.ini for the programs that show them again.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "core/CFile.h"
#include "core/HtmlEscape.h"
#include "core/MessageBox.h"
#include "system/CodePage.h"
#include "system/FileSystem.h"
#include "system/Profile.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/Gdi.h"
#include "ylmask/DocWriters.h"
#include "ylmask/Ylmask.h"

namespace ylmask {

namespace {

// The page's appearance, from section Global of mnevo.ini at every writing.
struct HtmlStyle {
  // Colours are numbers with red in the lowest byte, as Windows keeps them. These initial values
  // are also the defaults for keys absent from the ini file.
  int colorWin = 12632256, colorZag = 16711680, colorAgr = 0, bgColor = 16744448, textColorSh = 16777215,
      textColor = 0;
  int sizeTableBorder = 3, sizeZag = 4, sizeAgr = 3, sizeTextSh = 3, sizeTextLine = 3;
  CString font = "Arial", fontSize = "2";
  CString win, zag, agr, bg, textSh, text;  // the colours as "#rrggbb"
};

// Takes the bytes from the lowest up, which turns the Windows order into the HTML one: 16711680 is
// 0xFF0000, blue in its third byte, and gives "#0000ff".
CString Colour(int ref) {
  CString s;
  s.Format("#%02x%02x%02x", ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
  return s;
}

HtmlStyle ReadHtmlStyle(const CString& ini) {
  HtmlStyle st;
  // The default passed in is the member's own initial value, so each default is written down once,
  // in the struct.
  auto num = [&](const char* key, int def) { return (int)GetPrivateProfileInt("Global", key, def, ini); };
  st.colorWin = num("ColorWin", st.colorWin);
  st.colorZag = num("ColorZag", st.colorZag);
  st.colorAgr = num("ColorAgr", st.colorAgr);
  st.bgColor = num("BgColor", st.bgColor);
  st.textColorSh = num("TextColorsh", st.textColorSh);
  st.textColor = num("TextColor", st.textColor);
  st.sizeTableBorder = num("SizeTableBorder", st.sizeTableBorder);
  st.sizeZag = num("SizeZag", st.sizeZag);
  st.sizeAgr = num("SizeAgr", st.sizeAgr);
  st.sizeTextSh = num("SizeTextSh", st.sizeTextSh);
  st.sizeTextLine = num("SizeTextLine", st.sizeTextLine);
  char buf[128] = {};
  GetPrivateProfileString("Global", "FONT", "Arial", buf, 121, ini);
  st.font = buf;
  GetPrivateProfileString("Global", "FONT_SIZE", "2", buf, 121, ini);
  st.fontSize = buf;
  // The texts are derived last, from the numbers just read; a colour changed after this point
  // would not reach the page.
  st.win = Colour(st.colorWin);
  st.zag = Colour(st.colorZag);
  st.agr = Colour(st.colorAgr);
  st.bg = Colour(st.bgColor);
  st.textSh = Colour(st.textColorSh);
  st.text = Colour(st.textColor);
  return st;
}

// The HTML font size for a heading size in points (0 keeps the configured one).
CString ChooseFontSize(int points, const CString& configured) {
  if (points == 0) return configured;
  // Each limit belongs to the smaller size: 10 points give 2, 11 and 12 give 3, 30 and more give
  // 7.
  int size = points < 9     ? 1
             : points <= 10 ? 2
             : points <= 12 ? 3
             : points <= 16 ? 4
             : points <= 20 ? 5
             : points <= 29 ? 6
                            : 7;
  CString s;
  s.Format("%d", size);
  return s;
}

// The average width of a character of the face at an HTML size (1 to 7) or a size in points, in
// pixels of the main window.
int MeasureCharWidth(const CString& face, const CString& size) {
  static const int points[] = {8, 10, 12, 14, 18, 24, 36};
  // A text that is no number reads as 0 and counts as size 2. Sizes 1 to 7 go through the table,
  // anything else is taken as points: "3" becomes 12 points, "11" stays 11.
  int n = atoi(size);
  if (n == 0) n = 2;
  int pt = n >= 1 && n <= 7 ? points[n - 1] : n;
  CClientDC dc(AfxGetMainWnd());
  CFont font;
  // CreatePointFont counts in tenths of a point, hence the factor 10.
  font.CreatePointFont(pt * 10, face, &dc);
  CFont* old = dc.SelectObject(&font);
  CSize extent = dc.GetTextExtent(CString("1234567890ABCDEЩGHIJKLMNOPQДЖTUVWXYZabcdeщghijklmnopqджtuvwxyz"));
  dc.LPtoDP(&extent);
  // The font is destroyed before the device context, so it must not be selected there any more.
  dc.SelectObject(old);
  // The sample has 62 characters. Dividing by 31, adding 1 and halving rounds the average to the
  // nearest pixel: 470 pixels give 15, then 16 / 2 = 8, where 470 / 62 is about 7.6.
  return (extent.cx / 31 + 1) / 2;
}

const char* AlignText(int align) {
  return align <= 1 ? "left" : align == 2 ? "center" : "right";
}

CString Trimmed(CString s) {
  s.Trim();
  return s;
}

// One document's page.
class PageWriter {
 public:
  // Both arguments are kept by reference and must outlive the writer.
  PageWriter(const HtmlStyle& style, const OutputSettings& settings) : st(style), set(settings) {}

  // The records of the document and its share of the flat arrays.
  ListDoc* doc = nullptr;
  ParQ* params = nullptr;
  DCol* cols = nullptr;
  RowHead* heads = nullptr;
  ColHead* sides = nullptr;
  // These records are working state, not just input: Write corrects their row limits and
  // RowsAndTotals moves them from group to group, so the caller's array is changed.
  SAgreg* totals = nullptr;
  const Data* cells = nullptr;
  // Counts the cells up to the end of the whole array, those of later documents included, so it is
  // an upper limit for reading and not this document's own count.
  int cellsLeft = 0;
  const CString* textLines = nullptr;
  int textLineCount = 0;

  // Writes the page into out (UTF-8); false when the document has too few data cells.
  bool Write(std::string& out, int fullCols);

 private:
  template <class... A>
  void Put(const char* format, A... args) {
    // The arguments pass through a printf-style format, so strings go in as const char* and a
    // literal percent sign is doubled. The overload below appends its text unchanged.
    CString s;
    s.Format(format, args...);
    page->append(s.str());
  }
  void Put(const char* text) { page->append(text); }
  static std::string E(const CString& s) { return ulm::HtmlEscape(s.str()); }
  // Column numbers in the records are 1-based and the array is 0-based. Anything outside 1 to F
  // counts as not visible.
  bool Visible(int k) const { return k >= 1 && k <= F && !cols[k - 1].colHidden; }
  // The sign of totalKeyCol selects the sort of total: above 0 it groups by that column, 0 covers
  // a range of rows, below 0 it groups by the side columns.
  bool VisibleKey(const SAgreg& a) const { return a.totalKeyCol > 0 && Visible(a.totalKeyCol); }
  bool HiddenKey(const SAgreg& a) const { return a.totalKeyCol > 0 && !Visible(a.totalKeyCol); }
  void Header();
  void OpenRow();
  void Separator();
  void WriteRowsUpTo(int from, int to);
  void PrepareRows();
  void WriteDataRow(int row);
  void WriteTotalRow(const SAgreg& total, int a, int b, int side);
  void WriteSeparatorRow();
  void RowsAndTotals();
  void SummaryLines();
  CString TotalCell(const SAgreg& total, int column, int a, int b, int side, const CString& fallback);
  BYTE KindFor(const SAgreg& total, int column) const;

  const HtmlStyle& st;
  const OutputSettings& set;
  std::string* page = nullptr;
  int F = 0;  // every column, hidden ones included
  int C = 0;  // the columns written
  int S = 0;  // side columns
  int L = 0;  // header levels
  int R = 0;  // data rows
  std::vector<int> width;
  int tableWidth = 0;
  DocGrid grid;
  std::vector<std::string> cellStart[2];  // per column: a cell's start, without and with a line
  std::vector<std::string> numberFormat;  // per column: the printf format of its numbers
  // Counts the lines since the last forced page break; OpenRow compares it with the limit and
  // resets it.
  int lines = 0;
  // Set after a side total, so that the next data row shows the side keys again even where its own
  // cells are empty.
  bool repeat = false;
};

bool PageWriter::Write(std::string& out, int fullCols) {
  page = &out;
  F = fullCols;
  // May be smaller than F, because WriteHtmlPages cuts hidden columns off the end. The grid and
  // the widths still cover all F columns, since totals may refer to the hidden ones.
  C = doc->colCount;
  R = std::max(0, doc->dataRowCount);
  lines = 0;
  repeat = false;
  // Widths in percent of the shown columns, and the table's width in pixels.
  int chars = 0;
  for (int k = 0; k < C; ++k)
    if (!cols[k].colHidden) chars += cols[k].colChars;
  width.assign(std::max(F, 1), 0);
  // The division rounds down, so the sum can stay below 100: columns of 10, 20 and 15 characters
  // get 22, 44 and 33 percent. With no visible characters every width is 0.
  for (int k = 0; k < F; ++k) width[k] = chars ? cols[k].colChars * 100 / chars : 0;
  tableWidth = MeasureCharWidth(st.font, ChooseFontSize(doc->headFontSize, st.fontSize)) * chars;

  Put("<table border=0\n>");
  char date[64];
  time_t now = time(nullptr);
  strftime(date, sizeof date, "%d.%m.%y %H:%M", localtime(&now));
  Put("<TR><TD><FONT COLOR=%s size=%d >%s</font></TD></TR>\n", st.text.GetString(), st.sizeTextLine, date);
  ++lines;
  Put("<table border=\"0\" width=\"%d\">\n<caption><FONT COLOR=\"%s\" size=\"%d\">%s</font></caption>\n",
      tableWidth, st.zag.GetString(), st.sizeZag, E(doc->docTitle).c_str());
  ++lines;
  // Totals made safe to work with, the side columns and the header levels.
  for (int t = 0; t < doc->totalCount; ++t) {
    SAgreg& a = totals[t];
    // Row numbers of totals are 1-based. After these three corrections a total cannot end behind
    // the last row, and a key column beyond the table turns the total into a range total.
    if (a.totalFirstRow < 1 || a.totalFirstRow > 32000) a.totalFirstRow = 1;
    if (a.totalLastRow > R) a.totalLastRow = R;
    if (a.totalKeyCol > F) a.totalKeyCol = 0;
  }
  S = 0;
  for (int i = 0; i < doc->sideHeadCount; ++i) S = std::max(S, sides[i].sideCol);
  // S is used as a column index later, so it may not exceed the number of columns.
  S = std::min(S, F);
  L = 0;
  for (int i = 0; i < doc->upperHeadCount; ++i) L = std::max(L, heads[i].headLevel);
  if (doc->paramCount > 0) {
    Put("<TR>\n<TD><table width=\"%d\">\n", tableWidth);
    for (int i = 0; i < doc->paramCount; ++i) {
      Put("<TR>\n");
      Put("<TD width=\"%d%%\" ALIGN=\"LEFT\" nowrap><FONT COLOR=\"%s\" size=%d>%s - %s</FONT></TD>\n", 100,
          st.zag.GetString(), st.sizeTextLine, E(params[i].paramName).c_str(),
          E(params[i].paramText).c_str());
      Put("</TR>\n");
      ++lines;
    }
    Put("</table></TD></TR>\n");
  }
  if (textLineCount > 0) {
    Put("<TR>\n<TD><table width=\"%d\">\n", tableWidth);
    for (int i = 0; i < textLineCount; ++i) {
      Put("<TR>\n");
      Put("<TD width=\"%d%%\" ALIGN=\"LEFT\" nowrap><FONT COLOR=\"%s\" size=%d>%s</FONT></TD>\n", 100,
          st.zag.GetString(), st.sizeTextLine, E(textLines[i]).c_str());
      Put("</TR>\n");
      ++lines;
    }
    Put("</table></TD></TR>\n");
  }
  Put("<TR>\n<TD><table border=\"%d\" ", st.sizeTableBorder);
  Put("width=\"%d\" rules=\"COLS\"", tableWidth);
  Put(" cellspacing=\"0\" cellpadding=\"4\" >\n");
  Put("<THEAD ID=TBLH>\n");
  Header();
  Put("</TR>\n");
  Put("</THEAD>\n");
  // The footer cells are empty; they exist for their bottom border, which closes the table at the
  // foot of each printed page.
  Put("<TFOOT ID=TBLF>\n<TR>\n");
  for (int k = 0; k < C; ++k)
    if (!cols[k].colHidden) Put("<TD width=\"%d%%\" style=\"border-bottom: thin solid\"></TD>\n", width[k]);
  Put("</TR>\n</TFOOT>\n");

  // The grid: side-header cells, then the data cells of the other columns.
  grid.assign(R, std::vector<CString>(F));
  if (S > 0)
    for (int i = 0; i < doc->sideHeadCount; ++i) {
      const ColHead& c = sides[i];
      if (c.sideRow >= 1 && c.sideRow <= R && c.sideCol >= 1 && c.sideCol <= F)
        grid[c.sideRow - 1][c.sideCol - 1] = c.sideText;
    }
  // The data cells cover only the columns right of the side columns: 5 columns with 2 side columns
  // and 10 rows need 30. The check comes before the loop because cells may be null when nothing is
  // left.
  long long needed = (long long)(F - S) * R;
  if (cellsLeft < needed) {
    AfxMessageBox(
        "Неверное описание документа! Возможно, что есть невидимые столбцы в боковике или левее "
        "ключевой колонки при агрегировании.",
        MB_ICONSTOP);
    return false;
  }
  for (long long i = 0; i < needed; ++i) {
    const Data& d = cells[i];
    // Each record carries its own 1-based position, so their order does not matter. One outside
    // the grid is dropped, and of two for the same place the later one stays.
    if (d.cellRow >= 1 && d.cellRow <= R && d.cellCol >= 1 && d.cellCol <= F)
      grid[d.cellRow - 1][d.cellCol - 1] = d.cellText;
  }
  // Turns the column into running totals from the second row on: 5, 3, 2 becomes 5, 8, 10. Each
  // step reads the formatted text of the row above, and the aggregates computed later see these
  // values too.
  for (int k = 0; k < F; ++k)
    if (cols[k].colReform)
      for (int r = 1; r < R; ++r)
        grid[r][k] =
            FormatNumber(cols[k].colFormat, DocCellNumber(grid[r][k]) + DocCellNumber(grid[r - 1][k]), "");

  // Must run before the rows, which index the prepared cell starts and number formats by column.
  PrepareRows();
  RowsAndTotals();
  Put("</table>\n</td>\n</TR>\n");
  SummaryLines();
  Put("</table></body>\n</html>\n");
  return true;
}

// Without upper headings one row of column titles is written, otherwise one row per heading level.
// The last row is left open either way, and Write closes it.
void PageWriter::Header() {
  if (doc->upperHeadCount < 1) {
    Put("<TR bgcolor=\"%s\" >\n", st.bg.GetString());
    for (int k = 0; k < C; ++k) {
      if (cols[k].colHidden) continue;
      const CString& title = cols[k].colTitle;
      if (title.GetLength() < cols[k].colChars) {
        // The underscores are drawn in the background colour and widen a short title to about the
        // column's width: 4 characters in a column of 10 get 3 on each side.
        std::string pad((cols[k].colChars - title.GetLength()) / 2, '_');
        // The title and its invisible padding stay on one line.
        Put("<TH width=\"%d%%\" ALIGN=\"center\" VALIGN=\"BOTTOM\" style=\"border-top: thin solid; "
            "border-bottom: thin solid; white-space: nowrap\"><FONT COLOR=\"%s\" size=\"%d\">%s<FONT "
            "COLOR=\"%s\" size=\"%d\">%s<FONT COLOR=\"%s\" size=\"%d\">%s</FONT></FONT></Font></TH>\n",
            width[k], st.bg.GetString(), st.sizeTextSh, pad.c_str(), st.textSh.GetString(), st.sizeTextSh,
            E(title).c_str(), st.bg.GetString(), st.sizeTextSh, pad.c_str());
      } else {
        Put("<TH width=\"%d%%\" ALIGN=\"center\" VALIGN=\"BOTTOM\" style=\"border-top: thin solid; "
            "border-bottom: "
            "thin solid\"><FONT COLOR=\"%s\" size=\"%d\">%s</Font></TH>\n",
            width[k], st.textSh.GetString(), st.sizeTextSh, E(title).c_str());
      }
    }
    ++lines;
    return;
  }
  // A level of -1 means that no row is open yet. The cursor is the last heading column already
  // filled in the current row.
  int level = -1, cursor = 0;
  // Header column n (1-based, after the side columns) has the width of column S + n.
  auto headWidth = [&](int n) { return S + n - 1 < F && S + n - 1 >= 0 ? width[S + n - 1] : 0; };
  // A new table row starts whenever the level differs from the previous heading's, so headings of
  // one level must follow each other, ordered from left to right.
  for (int i = 0; i < doc->upperHeadCount; ++i) {
    const RowHead& h = heads[i];
    if (h.headLevel != level) {
      if (level != -1) Put("</TR>\n");
      level = h.headLevel;
      Put("<TR bgcolor=\"%s\" >\n", st.bg.GetString());
      for (int k = 0; k < S; ++k) {
        // Titles of the side columns appear only in the deepest level, next to the data; the
        // levels above get blank cells.
        if (level == L)
          Put("<TH width=\"%d%%\" ALIGN=\"center\" VALIGN=\"BOTTOM\" style=\"border-top: thin solid; "
              "border-bottom: thin solid\"><FONT COLOR=\"%s\" size=\"%d\">%s</Font></TH>\n",
              width[k], st.textSh.GetString(), st.sizeTextSh, E(cols[k].colTitle).c_str());
        else
          Put("<TH width=\"%d%%\">&nbsp;</TH>\n", width[k]);
      }
      cursor = 0;
      ++lines;
    }
    // Fills the columns no heading covers, or the following ones would slide left: with the cursor
    // at 2 and a heading at column 5, empty cells go into 3 and 4.
    for (int n = cursor + 1; n < h.headFirstCol; ++n)
      Put("<TH width=\"%d%%\" style=\"border-top: thin solid\"></TH>\n", headWidth(n));
    if (h.headSpan < 2) {
      Put("<TH width=\"%d%%\" style=\"border-bottom: thin solid\" ALIGN=\"center\" VALIGN=\"BOTTOM\"><FONT "
          "COLOR=\"%s\" size=\"%d\">%s</Font></TH>\n",
          headWidth(h.headFirstCol), st.textSh.GetString(), st.sizeTextSh, E(h.headText).c_str());
    } else {
      int sum = 0;
      // A spanning heading is as wide as its columns together. Widths outside 1 to 99 are not
      // added, and the sum is cut at 100 below.
      for (int n = h.headFirstCol; n < h.headFirstCol + h.headSpan; ++n) {
        int w = headWidth(n);
        if (w >= 1 && w <= 99) sum += w;
      }
      Put("<TH width=\"%d%%\" style=\"border-bottom: thin solid\" ALIGN=\"center\" VALIGN=\"BOTTOM\" "
          "colspan=\"%d\"><FONT COLOR=\"%s\" size=\"%d\">%s</font></TH>\n",
          std::min(sum, 100), h.headSpan, st.textSh.GetString(), st.sizeTextSh, E(h.headText).c_str());
    }
    // Moves to the last column covered: a heading at 3 with span 2 leaves the cursor at 4. A span
    // of 0 counts as one column.
    cursor = std::max(cursor, h.headFirstCol + std::max(h.headSpan, 1) - 1);
  }
}

void PageWriter::OpenRow() {
  // A limit of 0 or less turns page breaks off. With a limit of 40, the first row opened after 41
  // counted lines gets the PG class, whose style starts a new printed page.
  if (set.maxLinePage > 0 && lines > set.maxLinePage) {
    Put("<TR CLASS=PG>\n");
    lines = 0;
  } else {
    Put("<TR>\n");
  }
}

// Closes the finished row and opens the next, so the row writers always find an open row and leave
// one behind.
void PageWriter::Separator() {
  Put("</TR>\n");
  OpenRow();
}

// Takes 0-based rows, with "to" excluded. A 1-based last row can therefore be passed as it stands:
// 5 writes up to index 4. Nothing happens when "to" is not beyond "from".
void PageWriter::WriteRowsUpTo(int from, int to) {
  for (int r = from; r < to && r < R; ++r) {
    WriteDataRow(r);
    ++lines;
    Separator();
  }
}

void PageWriter::PrepareRows() {
  // The start of each column's cells (with and without the line above) and its number format, made
  // once per page: a page of many rows spends its time on these.
  cellStart[0].assign(C, std::string());
  cellStart[1].assign(C, std::string());
  numberFormat.assign(C, std::string());
  for (int k = 0; k < C; ++k) {
    CString a, b;
    a.Format("<TD width=\"%d%%\" align=\"%s\"><FONT COLOR=\"%s\" size=\"%d\">", width[k],
             AlignText(cols[k].colAlign), st.text.GetString(), st.sizeTextLine);
    b.Format(
        "<TD width=\"%d%%\" align=\"%s\" style=\"border-top: thin solid\"><FONT COLOR=\"%s\" size=\"%d\">",
        width[k], AlignText(cols[k].colAlign), st.text.GetString(), st.sizeTextLine);
    cellStart[0][k] = a.str();
    cellStart[1][k] = b.str();
    numberFormat[k] = NumberFormat(cols[k].colFormat).str();
  }
  // Room for the rows at once: a page of many rows is not copied as it grows.
  size_t row = 32;
  // An estimate only: the longer of the two cell starts plus 32 bytes for each cell. A page that
  // needs more still grows as usual.
  for (int k = 0; k < C; ++k) row += cellStart[1][k].size() + 32;
  page->reserve(page->size() + row * (size_t(R) + 8) + 16384);
}

// Writes only the cells; opening, closing and counting the row are left to the caller.
void PageWriter::WriteDataRow(int row) {
  const std::vector<CString>& cells = grid[row];
  // The line above is drawn only where the first cell has text, which is where a new side key
  // begins; rows continuing a group leave that cell empty.
  const bool line = set.drawLineTab && F > 0 && !cells[0].IsEmpty();
  const std::vector<CString>& side = SideValues();
  std::string& out = *page;
  char number[128];
  for (int k = 0; k < C; ++k) {
    const DCol& col = cols[k];
    out += cellStart[line ? 1 : 0][k];
    // After a side total, the side columns except the last take the keys that GroupLength stored
    // in SideValues.
    const std::string& text = (repeat && k < S - 1 && k < int(side.size()) ? side[k] : cells[k]).str();
    size_t at = text.find_first_not_of(' ');
    if (col.colDataType == DOC_NUMBER && !text.empty()) {
      WriteNumber(number, sizeof number, numberFormat[k], DocCellNumber(std::string_view(text)));
      char* n = number;
      while (*n == ' ') ++n;
      // Only the decimal point is exchanged, after the number has been formatted with a point.
      if (Output().decimalPoint == 1)
        if (char* dot = strchr(n, '.')) *dot = ',';
      out += *n ? n : "&nbsp;";
    } else if (at == std::string::npos) {
      out += "&nbsp;";
    } else if (col.colDataType == DOC_LINK) {
      // A link cell goes out as it is, so that HTML in it stays markup; other text is escaped.
      out.append(text, at, std::string::npos);
    } else {
      ulm::AppendHtmlEscaped(out, std::string_view(text).substr(at));
    }
    out += "</FONT></TD>\n";
  }
  repeat = false;
}

BYTE PageWriter::KindFor(const SAgreg& total, int column) const {
  // The column's own kind is used when the total asks for it, when the total only counts rows, and
  // when the column has none. A maximum total thus turns a sum column into a maximum, but leaves a
  // column without totals blank.
  BYTE own = cols[column].colTotalKind;
  if (total.totalKind == DOC_EACH_OWN || total.totalKind == DOC_COUNT || own == DOC_NO_TOTAL) return own;
  return total.totalKind;
}

CString PageWriter::TotalCell(const SAgreg& total, int s, int a, int b, int side, const CString& fallback) {
  const DCol& col = cols[s];
  // The kind is chosen first and then overruled: the key column shows its value, while text
  // columns and the leading columns of a side total show the fallback.
  BYTE kind = KindFor(total, s);
  if (total.totalKeyCol > 0 && s == total.totalKeyCol - 1)
    kind = DOC_KEY_VALUE;
  else if (col.colDataType != DOC_NUMBER || (total.totalKeyCol < 0 && s < side - 1))
    kind = DOC_NO_TOTAL;
  CString text;
  bool number = false;
  if (kind >= DOC_SUM && kind <= DOC_AVERAGE) {
    text = Aggregate(kind, grid, a, b, total.totalZero ? 1 : 0, s);
    number = true;
  } else if (kind == DOC_KEY_VALUE) {
    // All rows of the group share the key, so the first row's cell stands for it.
    text = a >= 0 && a < R ? grid[a][s] : CString();
    number = col.colDataType == DOC_NUMBER;
  } else {
    text = fallback;
  }
  // This is the answer of FormatAggregate when all cells are empty. It must leave before the
  // formatting, which would read it as a number.
  if (text == "&nbsp") return text;
  if (number && !col.colFormat.IsEmpty() && !text.IsEmpty())
    text = FormatNumber(col.colFormat, DocCellNumber(text));
  text.TrimLeft();
  if (number) Point2Comma(text, set.decimalPoint);
  return text;
}

// Rows a and b are 0-based and both included. The first column is taken by the label, so values
// start at the second.
void PageWriter::WriteTotalRow(const SAgreg& total, int a, int b, int side) {
  const char* format = set.drawLineTab ? "<TD width=\"%d%%\" style=\"border-top: thin solid\" "
                                         "align=\"%s\"><FONT COLOR=\"%s\" size=\"%d\">%s</FONT></TD>\n"
                                       : "<TD width=\"%d%%\" style=\"border-bottom: thin solid; border-top: "
                                         "thin solid\" align=\"%s\"><FONT "
                                         "COLOR=\"%s\" size=\"%d\">%s</FONT></TD>\n";
  CString label = Trimmed(total.totalName);
  // The count covers both ends: rows 4 to 9 add " - 6" to the name.
  if (total.totalKind == DOC_COUNT) label += " - " + CountRows(grid, a, b);
  // An empty label still takes the first column, so that the values stay under their columns.
  std::string labelHtml = label.IsEmpty() ? std::string("&nbsp;") : E(label);
  Put(format, width[0], "left", st.agr.GetString(), st.sizeAgr, labelHtml.c_str());
  const std::vector<CString>& values = SideValues();
  for (int s = 1; s < C; ++s) {
    CString fallback =
        total.totalKeyCol < 0 && s < side - 1 && s < int(values.size()) ? values[s] : CString();
    CString text = TotalCell(total, s, a, b, side, fallback);
    // The blank marker has to be caught before escaping, which would turn its ampersand into
    // visible text.
    std::string html = text == "&nbsp" || text.IsEmpty() ? std::string("&nbsp;") : E(text);
    Put(format, width[s], AlignText(cols[s].colAlign), st.agr.GetString(), st.sizeAgr, html.c_str());
  }
  ++lines;
  Separator();
  if (total.totalKeyCol < 0) repeat = true;
}

// Takes the place of the total for a group of one row, where the total would only repeat that row.
// It opens the next row itself, without the page break test.
void PageWriter::WriteSeparatorRow() {
  const char* format = set.drawLineTab ? "<TD width=\"%d%%\" style=\"border-top: thin solid\" "
                                         "align=\"%s\"><FONT COLOR=\"%s\" size=\"%d\">%s</FONT></TD>\n"
                                       : "<TD width=\"%d%%\" style=\"border-bottom: thin solid; border-top: "
                                         "thin solid\" align=\"%s\"><FONT "
                                         "COLOR=\"%s\" size=\"%d\">%s</FONT></TD>\n";
  for (int s = 0; s < C; ++s) Put(format, width[s], s == 0 ? "left" : "", st.agr.GetString(), st.sizeAgr, "");
  Put("</TR>\n<TR>\n");
}

// Here r is the number of data rows written and so the 0-based index of the next one, and t is the
// total being worked on. Each pass writes rows up to the end of the current total, then the total
// itself, and decides which total comes next. Row limits in the records are 1-based, so a last row
// of 5 means that r becomes 5.
void PageWriter::RowsAndTotals() {
  const int T = doc->totalCount;
  SAgreg* tot = totals;
  auto side = [&](const SAgreg& a) { return a.totalKeyCol < 0 ? int(a.totalHeadCols) : S; };
  int r = 0, t = 0;
  while (r < R) {
    // Remembers the position, so that a pass which moved neither rows nor totals can be noticed at
    // the end and still writes one row.
    const int r0 = r, t0 = t;
    OpenRow();
    // No total applies now when there are none or all are used up, when the table has a single
    // row, when a range total has no end row and waits for the end of the table, or when the key
    // column is hidden and SummaryLines handles it.
    bool plain = T == 0 || R == 1 || t >= T || (tot[t].totalKeyCol == 0 && tot[t].totalLastRow == 0) ||
                 HiddenKey(tot[t]);
    if (!plain && tot[t].totalKeyCol < 0 && t + 1 < T && tot[t + 1].totalKeyCol < 0) {
      // Nested side totals: each ends where its own side key changes.
      for (int v = t; v < T && tot[v].totalKeyCol < 0; ++v) {
        SAgreg& a = tot[v];
        // A start at row 4 and a group of 3 rows give the end 4 + 3 - 1 = 6. GroupLength also
        // stores this group's keys in SideValues, which the total row then reads, so the call must
        // stay right before it.
        a.totalLastRow = a.totalFirstRow + GroupLength(grid, a.totalFirstRow - 1, R, -1, a.totalHeadCols) - 1;
        // Rows are written only to the end of the first total, so the innermost must come first.
        // If it ends at row 3 and the outer one at row 7, only the inner total is written now and
        // the outer waits.
        WriteRowsUpTo(r, tot[t].totalLastRow);
        r = std::max(r, tot[t].totalLastRow);
        if (r == a.totalLastRow) {
          // A group of one row gets no total, but its start moves on all the same.
          if (a.totalLastRow - a.totalFirstRow >= 1)
            WriteTotalRow(a, a.totalFirstRow - 1, r - 1, a.totalHeadCols);
          a.totalFirstRow = a.totalLastRow + 1;
        }
      }
    } else if (!plain) {
      SAgreg& a = tot[t];
      if (a.totalKeyCol == 0) {
        if (a.totalFirstRow <= R) a.totalLastRow = std::min(a.totalLastRow, R);
      } else if (a.totalKeyCol < 0) {
        // With 4 rows written and a group of 3, the last row is 7, counted from 1.
        a.totalLastRow = r + GroupLength(grid, r, R, -1, a.totalHeadCols);
      } else {
        // A key group may not run past the group of the next total in the list, even if its key
        // stays the same there. The limit joins the columns left of that total's key: key column 3
        // compares columns 1 and 2.
        int limit = R;
        if (t + 1 < T && VisibleKey(tot[t + 1])) {
          const SAgreg& n = tot[t + 1];
          limit = n.totalFirstRow + GroupLength(grid, n.totalFirstRow - 1, R, -1, n.totalKeyCol) - 1;
        }
        a.totalLastRow =
            a.totalFirstRow + GroupLength(grid, a.totalFirstRow - 1, limit, a.totalKeyCol - 1, 0) - 1;
      }
      WriteRowsUpTo(r, a.totalLastRow);
      r = std::max(r, a.totalLastRow);
      // A group total, its separator row for a group of one row, and the move to the next level.
      if (VisibleKey(tot[t])) {
        SAgreg& g = tot[t];
        if (g.totalLastRow - g.totalFirstRow < 1)
          WriteSeparatorRow();
        else
          WriteTotalRow(g, g.totalFirstRow - 1, r - 1, S);
        // The next group of this total starts right behind the rows written; the end computed on
        // the next pass builds on it.
        g.totalFirstRow = r + 1;
        if (t + 1 >= T || tot[t + 1].totalKeyCol <= 0) {
          // This was the outermost key total due, so work returns to the first of the adjoining
          // key totals, or else to the side total just before.
          if (t > 0 && VisibleKey(tot[t - 1])) {
            while (t > 0 && VisibleKey(tot[t - 1])) --t;
          } else if (t > 0 && tot[t - 1].totalKeyCol < 0) {
            --t;
          }
        } else {
          const SAgreg& n = tot[t + 1];
          // Unlike the limit above, this joins the next total's key column as well. If its group
          // ends no later than the one just closed, that total is due too and the next pass takes
          // it.
          int end = n.totalFirstRow + GroupLength(grid, n.totalFirstRow - 1, R, -1, n.totalKeyCol + 1) - 1;
          if (g.totalLastRow >= end && g.totalLastRow <= R) ++t;
        }
      }
      if (t < T && tot[t].totalKeyCol < 0) {
        SAgreg& g = tot[t];
        if (g.totalLastRow - g.totalFirstRow < 1)
          WriteSeparatorRow();
        else
          WriteTotalRow(g, g.totalFirstRow - 1, r - 1, side(g));
        g.totalFirstRow = r + 1;
        if (t + 1 < T && VisibleKey(tot[t + 1])) {
          SAgreg& n = tot[t + 1];
          int limit = R;
          if (t + 2 < T && VisibleKey(tot[t + 2]))
            limit = tot[t + 2].totalFirstRow +
                    GroupLength(grid, n.totalFirstRow - 1, R, -1, tot[t + 2].totalKeyCol) - 1;
          // The key total behind a side total is taken up only when both groups end at the same
          // row; until then the side total stays current.
          n.totalLastRow =
              n.totalFirstRow + GroupLength(grid, n.totalFirstRow - 1, limit, n.totalKeyCol - 1, 0) - 1;
          if (n.totalLastRow == g.totalLastRow) ++t;
        }
      }
      // A range total over its own rows.
      while (t < T && tot[t].totalKeyCol == 0 && tot[t].totalLastRow == r) {
        // RangeTotalStart turns the 1-based first row into an index and keeps it inside the rows
        // written: first row 15 with 10 rows written gives index 9. Several ranges ending at this
        // row follow one another.
        WriteTotalRow(tot[t], RangeTotalStart(tot[t].totalFirstRow, r), r - 1, S);
        ++t;
      }
    }
    if (plain || (r == r0 && t == t0)) {
      // A plain row; also the way on when a total's end lies behind the rows written.
      WriteDataRow(r);
      ++lines;
      ++r;
    }
    Put("</TR>\n");
  }
  // Totals over the last rows.
  while (t < T && tot[t].totalLastRow != 0 && tot[t].totalKeyCol < 1) ++t;
  bool open = false;
  for (; t < T; ++t) {
    SAgreg& a = tot[t];
    // What remains runs to the last row, from wherever its start has moved to; a start beyond the
    // last row means that nothing is left to total.
    a.totalLastRow = R;
    if (a.totalFirstRow > R || a.totalKeyCol < 0 || HiddenKey(a)) continue;
    // One row is opened for the first total only, because WriteTotalRow closes its row and opens
    // another. That last one is closed after the loop.
    if (!open) Put("<TR>\n");
    open = true;
    WriteTotalRow(a, a.totalFirstRow - 1, R - 1, S);
  }
  if (open) Put("</TR>\n");
}

// Totals whose key column is hidden have no place in the table, so each is computed over all rows
// and written below it.
void PageWriter::SummaryLines() {
  for (int t = 0; t < doc->totalCount; ++t) {
    const SAgreg& a = totals[t];
    if (!HiddenKey(a)) continue;
    int k = a.totalKeyCol - 1;
    CString label = Trimmed(a.totalName);
    if (a.totalKind == DOC_COUNT) label.AppendFormat(" - %d", R);
    // With no rows this reads an empty cell and gives the blank marker; a column without a kind
    // gives an empty text, which the next line turns into the same marker.
    CString value = Aggregate(KindFor(a, k), grid, 0, R - 1, a.totalZero ? 1 : 0, k);
    if (value.IsEmpty()) value = "&nbsp";
    if (value != "&nbsp" && !a.totalFormat.IsEmpty())
      value = FormatNumber(a.totalFormat, DocCellNumber(value));
    std::string text = E(label) + " " + (value == "&nbsp" ? std::string("&nbsp;") : E(value));
    Put("<TR>\n<TD width=\"%d%%\" align=\"%s\">%s</TD>\n</TR>\n", label.GetLength(), "left", text.c_str());
    ++lines;
  }
}

// Deletes the files of a folder (its folders stay) and makes sure it exists.
void EmptyFolder(const CString& folder) {
  WIN32_FIND_DATA fd;
  HANDLE h = FindFirstFile(folder + "\\*", &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFile(folder + "\\" + fd.cFileName);
    } while (FindNextFile(h, &fd));
    FindClose(h);
  }
  // On a folder that already exists the call simply fails, which is why its result is not looked
  // at.
  CreateDirectory(folder, nullptr);
}

}  // namespace

// All documents share flat arrays, each document's records following those of the one before, and
// the offsets move on after every page. A page that cannot be written makes the result 0, but the
// remaining documents are still processed.
int WriteHtmlPages(int mode, int docCount, ListDoc* docs, ParQ* params, DCol* cols, RowHead* heads,
                   ColHead* sideHeads, CArray<Data, Data>* data, SAgreg* totals, CString folder,
                   CStringArray* textLines, CStringArray* fileNames) {
  const CString ini = folder + "\\mnevo.ini";
  char lang[16] = {};
  GetPrivateProfileString("Marnshort", "lang", "rus", lang, 11, ini);
  CString number;
  number.Format("%d", mode);
  // The mode is recorded even when it is 0, which then ends the run before any folder or page is
  // touched.
  WritePrivateProfileString("GLOBAL", "PREVHTML", number, ini);
  if (mode == 0) return 1;
  if (fileNames) fileNames->SetSize(docCount, 5);
  number.Format("%d", docCount);
  WritePrivateProfileString("GLOBAL", "NUMBERHTML", number, ini);
  CreateDirectory(folder + "\\Doc", nullptr);
  const HtmlStyle style = ReadHtmlStyle(ini);
  const bool baltic = CString(lang) == "lit";
  // The code page must agree with the charset named in the page's head, since the finished text is
  // converted to it.
  const UINT codePage = baltic ? 1257 : 1251;
  int p = 0, c = 0, h = 0, s = 0, t = 0, line = 0;
  long long d = 0;
  int result = 1;
  const int dataSize = data ? (int)data->GetSize() : 0;
  for (int i = 0; i < docCount; ++i) {
    ListDoc& doc = docs[i];
    // Kept before colCount is reduced below: the flat arrays hold records for all columns, so the
    // offsets must count the hidden ones.
    const int full = doc.colCount;
    PageWriter w(style, Output());
    w.doc = &doc;
    w.params = params + p;
    w.cols = cols + c;
    w.heads = heads + h;
    w.sides = sideHeads + s;
    w.totals = totals + t;
    // Null when the data is used up; cellsLeft is then 0, and Write reads no cell without checking
    // it.
    w.cells = data && d < dataSize ? data->GetData() + d : nullptr;
    w.cellsLeft = int(std::max<long long>(0, dataSize - d));
    w.textLineCount =
        textLines ? std::max(0, std::min(doc.textLineCount, int(textLines->GetSize()) - line)) : 0;
    w.textLines = w.textLineCount ? textLines->GetData() + line : nullptr;
    // Hidden columns, last in the document, are left out of a document with totals.
    if (doc.totalCount > 0) {
      int hidden = 0;
      while (hidden < full && cols[c + full - 1 - hidden].colHidden) ++hidden;
      // Only the unbroken run at the end is cut: of 6 columns with the last two hidden, 4 remain.
      // The caller's record is changed.
      doc.colCount = full - hidden;
    }
    int side = 0;
    for (int k = 0; k < doc.sideHeadCount; ++k) side = std::max(side, sideHeads[s + k].sideCol);
    // Has to give the same number of side columns as Write, because the data offset for the next
    // document is computed from it.
    side = std::min(side, full);

    CString pageFolder;
    pageFolder.Format("%s\\Doc\\DD%d", folder.GetString(), doc.docNum);
    // Files of an earlier run go first, so a page that fails now leaves no old one in its place.
    EmptyFolder(pageFolder);
    bool written =
        WriteFileBytes(pageFolder + "/Caption.txt", ulm::ToCodePage((doc.docTitle + "\n").str(), codePage));
    std::string page;
    page += "<html>\n<head>\n";
    page += baltic ? "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1257\">\n"
                   : "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\n";
    page += "<title>" + ulm::HtmlEscape(doc.docTitle.str()) + "</title>\n";
    // The names are used by the writer: PG by OpenRow for page breaks, TBLH and TBLF by the
    // table's header and footer, which these styles repeat on each printed page.
    page += "<STYLE>\n .PG { page-break-before: always }\n";
    page += " #TBLH { display: table-header-group }\n";
    page += " #TBLF { display: table-footer-group }\n";
    page += "</STYLE>\n</head>\n<body bgcolor=\"" + style.win.str() + "\">\n";
    w.Write(page, full);
    // The write stands left of the &&, so the page is written even if the caption file failed;
    // both must succeed for the document to be registered.
    written = WriteFileBytes(pageFolder + "/Doc.Htm", ulm::ToCodePageHtml(page, codePage)) && written;

    CString key, value;
    // The key counts positions in this run while the value carries the document's number, so the
    // third document with number 17 gives FILEHTML2=DD17.
    key.Format("FILEHTML%d", i);
    value.Format("DD%d", doc.docNum);
    if (written) {
      WritePrivateProfileString("HTML", key, value, ini);
      if (fileNames) fileNames->SetAt(i, "DOC\\" + value + "\\doc.htm");
    } else {
      // A page that is not there is neither registered nor handed back to be shown.
      AfxMessageBox("Не удалось записать страницу документа " + pageFolder + "\\Doc.Htm.",
                    MB_ICONEXCLAMATION);
      result = 0;
    }
    c += full;
    s += doc.sideHeadCount;
    t += doc.totalCount;
    p += doc.paramCount;
    h += doc.upperHeadCount;
    line += doc.textLineCount;
    // Data records exist only for the columns right of the side columns: 6 columns, 2 of them side
    // columns, and 10 rows move the offset by 40.
    d += (long long)(full - side) * std::max(0, doc.dataRowCount);
  }
  return result;
}

}  // namespace ylmask

// Text tables for the outside table viewer: each document of a run drawn with "+", "-" and "|" in
// the OEM code page (Docum<n>.rpt), a list file naming them (Docums.out), and the viewer started
// on the list (or a program of the settings on the first table). Groups and totals follow the HTML
// writer's in a simpler form.
#include <algorithm>
#include <string>

#include "core/CFile.h"
#include "system/CodePage.h"
#include "system/Profile.h"
#include "ylmask/DocWriters.h"
#include "ylmask/Ylmask.h"

namespace ylmask {

namespace {

// Builds each table as UTF-8 text in memory and converts it to the OEM code page only when it is
// written. WriteTextTables cuts each document's stretch out of shared arrays, writes the heading,
// fills the grid, and lets RowsAndTotals put rows and totals below it. Column widths are shared
// state: WriteRow may enlarge them, which affects later rules and rows. The list of tables is
// gathered on the way and written last, before the viewer starts.
std::string Oem(const CString& text) {
  return ulm::ToCodePage(text.str(), CP_OEMCP);
}

class TextTable {
 public:
  // Keeps references to the caller's records, already advanced to this document, so these must
  // outlive the table.
  TextTable(const ListDoc& d, const DCol* c, const SAgreg* t) : doc(d), cols(c), totals(t) {}
  std::string out;  // the table in UTF-8, converted when written
  int headerLines = 0;
  std::vector<int> widths;
  DocGrid grid;
  int S = 0;

  // Widths 5 and 3 give "+-----+---+"; a negative width counts as zero.
  CString Rule() const {
    std::string r = "+";
    for (int w : widths) r += std::string(std::max(w, 0), '-') + "+";
    return CString(r);
  }
  void WriteRow(int row) {
    for (int k = 0; k < doc.colCount; ++k) {
      CString text = grid[row][k];
      // An empty number cell stays empty, as on the page: it holds no value, not a zero.
      if (cols[k].colDataType == DOC_NUMBER && !text.IsEmpty()) {
        text = FormatNumber(cols[k].colFormat, DocCellNumber(text), "");
        Point2Comma(text, Output().decimalPoint);
      }
      out += "|" + CentreText(text, widths[k]).str();
      // The width grows after the cell is written, so a longer text widens only the lines that
      // follow.
      widths[k] = std::max(widths[k], text.GetLength());
    }
    out += "|\n";
  }
  // Rows a to b are zero-based and inclusive. Column 0 holds the label, so values start at column
  // 1.
  void WriteTotalRow(const SAgreg& total, int a, int b) {
    out += Rule().str() + "\n";
    CString label = total.totalName;
    label.Trim();
    if (total.totalKind == DOC_COUNT) label += " - " + CountRows(grid, a, b);
    out += "|" + CentreText(label, widths[0]).str();
    for (int i = 1; i < doc.colCount; ++i) {
      BYTE own = cols[i].colTotalKind, kind = total.totalKind;
      // The column's own kind wins when the total leaves it to the columns or only counts rows. A
      // column marked as without total stays blank even under a sum, unless it is the key column
      // below.
      if (kind == DOC_EACH_OWN || kind == DOC_COUNT || own == DOC_NO_TOTAL) kind = own;
      if (total.totalKeyCol > 0 && total.totalKeyCol == i + 1) kind = DOC_KEY_VALUE;
      CString text;
      if (kind >= DOC_SUM && kind <= DOC_AVERAGE)
        text = Aggregate(kind, grid, a, b, total.totalZero ? 1 : 0, i);
      else if (kind == DOC_KEY_VALUE && a >= 0 && a < int(grid.size()))
        text = grid[a][i];
      if (text == "&nbsp") text.Empty();  // no cell had a value
      out += "|" + CentreText(text, widths[i]).str();
    }
    out += "|\n";
  }
  // Walks rows with r and totals with t. It overwrites totalLastRow in the caller's records, so
  // they cannot be reused for a second run unchanged.
  void RowsAndTotals(SAgreg* tot) {
    const int R = int(grid.size()), T = doc.totalCount;
    int r = 0, t = 0;
    while (r < R) {
      const int r0 = r, t0 = t;
      // Rows go out singly when no total can end among them: none left, a one-row table, or a
      // closing total, which waits until after the loop.
      if (T == 0 || R == 1 || t >= T || (tot[t].totalLastRow == 0 && tot[t].totalKeyCol == 0)) {
        WriteRow(r++);
        continue;
      }
      // totalLastRow is a one-based row number, which equals the zero-based index just past the
      // group: a group of 3 starting at r = 2 ends at 5, and rows 2 to 4 are written.
      SAgreg& a = tot[t];
      if (a.totalKeyCol > 0)
        a.totalLastRow = r + GroupLength(grid, r, R, a.totalKeyCol - 1, 0);
      else if (a.totalKeyCol == 0 && a.totalFirstRow <= R)
        a.totalLastRow = std::min(a.totalLastRow, R);
      else if (a.totalKeyCol < 0)
        a.totalLastRow = r + GroupLength(grid, r, R, -1, S);
      for (; r < a.totalLastRow && r < R; ++r) WriteRow(r);
      if (a.totalKeyCol > 0) {
        // A group of a single row gets no total. t stays on the same total until the last group,
        // so one record serves each group of its key column.
        if (r - r0 >= 2) WriteTotalRow(a, r0, r - 1);
        if (a.totalLastRow == R) ++t;
      } else if (a.totalKeyCol == 0) {
        // A range total over its own rows.
        for (; t < T && tot[t].totalKeyCol == 0 && tot[t].totalLastRow == r; ++t)
          WriteTotalRow(tot[t], RangeTotalStart(tot[t].totalFirstRow, r), r - 1);
      }
      // A total whose end lies behind the rows written lets the next row through.
      if (r == r0 && t == t0) WriteRow(r++);
    }
    if (T == 0) return;
    while (t < T && tot[t].totalLastRow != 0) ++t;
    // Closing totals run from their first row to the end of the table. With totalFirstRow 1 and R
    // = 4 they cover rows 0 to 3.
    for (; t < T && tot[t].totalLastRow == 0; ++t) {
      tot[t].totalLastRow = R + 1;
      if (tot[t].totalFirstRow <= R) WriteTotalRow(tot[t], tot[t].totalFirstRow - 1, R - 1);
    }
  }

 private:
  const ListDoc& doc;
  const DCol* cols;
  const SAgreg* totals;
};

}  // namespace

// Returns 1 once the tables and the list are written, 0 if a file fails; the result of starting
// the viewer is not looked at.
int WriteTextTables(int docCount, ListDoc* docs, ParQ* params, DCol* cols, RowHead* heads, ColHead* sideHeads,
                    CArray<Data, Data>* data, SAgreg* totals, CString folder) {
  {
    // Tries the list file before any table is made, so an unwritable folder ends the run early.
    // The block closes it again before the final write.
    CFile list;
    if (!list.Open("Docums.out", CFile::modeCreate | CFile::modeWrite)) return 0;
  }
  // The list is written whole at the end: one the disk cannot take whole is removed.
  std::string list;
  // Offsets of the current document in the shared arrays, where the records of the documents
  // follow one another.
  int p = 0, c = 0, h = 0, s = 0, t = 0;
  long long d = 0;
  const long long cellCount = data ? data->GetSize() : 0;
  for (int i = 0; i < docCount; ++i) {
    ListDoc& doc = docs[i];
    CString name;
    name.Format("Docum%d.rpt", doc.docNum);
    TextTable table(doc, cols + c, totals + t);
    const int C = std::max(doc.colCount, 0), R = std::max(doc.dataRowCount, 0);
    for (int k = 0; k < C; ++k) table.widths.push_back(cols[c + k].colChars);
    const CString rule = table.Rule();
    std::string& out = table.out;
    out += std::string(std::max(0, (rule.GetLength() - doc.docTitle.GetLength()) / 2), ' ') +
           doc.docTitle.str() + "\n\n";
    int lines = 2;
    int S = 0, L = 0;
    // Side columns are numbered from 1, so the highest number is also their count, limited below
    // to the columns there are.
    for (int k = 0; k < doc.sideHeadCount; ++k) S = std::max(S, sideHeads[s + k].sideCol);
    for (int k = 0; k < doc.upperHeadCount; ++k) L = std::max(L, heads[h + k].headLevel);
    S = std::min(S, C);
    table.S = S;
    for (int k = 0; k < doc.paramCount; ++k, ++lines)
      out += params[p + k].paramName.str() + " - " + params[p + k].paramText.str() + "\n";
    out += "\n" + rule.str() + "\n";
    // Counts the blank line and the rule. With one parameter and no upper headings the header
    // comes to 2 + 1 + 2 + 2 = 7 lines, the number passed on in the list entry.
    lines += 2;
    if (doc.upperHeadCount < 1) {
      for (int k = 0; k < C; ++k) out += "|" + CentreText(cols[c + k].colTitle, table.widths[k]).str();
    } else {
      int level = -1;
      for (int k = 0; k < doc.upperHeadCount; ++k) {
        const RowHead& cell = heads[h + k];
        if (cell.headLevel != level) {
          if (level != -1) out += "\n";
          level = cell.headLevel;
          for (int n = 0; n < S; ++n, ++lines)
            out += (level == L ? cols[c + n].colTitle.str() : std::string()) + "\n";
        }
        // A wider cell is marked by the character whose code is its span.
        std::string mark =
            cell.headSpan > 1 ? std::string(1, char(std::min(cell.headSpan, 127))) : std::string();
        out += (cell.headSpan > 1 ? mark + " " + cell.headText.str() : cell.headText.str() + " ") + "\n";
        ++lines;
      }
    }
    out += "|\n";
    out += table.Rule().str() + "\n";
    lines += 2;
    table.headerLines = lines;

    // Cells that get no text below stay empty, and positions outside the grid are dropped.
    table.grid.assign(R, std::vector<CString>(C));
    if (S > 0)
      for (int k = 0; k < doc.sideHeadCount; ++k) {
        const ColHead& sc = sideHeads[s + k];
        if (sc.sideRow >= 1 && sc.sideRow <= R && sc.sideCol >= 1 && sc.sideCol <= C)
          table.grid[sc.sideRow - 1][sc.sideCol - 1] = sc.sideText;
      }
    // A document owns (C - S) * R cells: 5 columns, 2 of them side columns, and 10 rows take 30. A
    // cell with a bad position still uses up its place, which keeps d right for the next document.
    for (long long n = 0; n < (long long)(C - S) * R && d < cellCount; ++n, ++d) {
      const Data& cell = data->GetAt(INT_PTR(d));
      if (cell.cellRow >= 1 && cell.cellRow <= R && cell.cellCol >= 1 && cell.cellCol <= C)
        table.grid[cell.cellRow - 1][cell.cellCol - 1] = cell.cellText;
    }
    table.RowsAndTotals(totals + t);
    out += table.Rule().str() + "\n";
    if (!WriteFileBytes(name, Oem(CString(out)))) {
      // The list still names the tables finished before the failure.
      WriteFileBytes("Docums.out", list);
      return 0;
    }
    CString entry;
    entry.Format("Docum%d.rpt/%s/%d/%d\n", doc.docNum, doc.docTitle.GetString(), table.headerLines, 0);
    list += Oem(entry);
    // d is not advanced here, as the cell loop has already moved it.
    p += doc.paramCount;
    c += doc.colCount;
    h += doc.upperHeadCount;
    s += doc.sideHeadCount;
    t += doc.totalCount;
  }
  if (!WriteFileBytes("Docums.out", list)) return 0;
  char view[64] = {};
  // At most 50 characters of the program name are read, the 51st being the terminator.
  GetPrivateProfileString("GLOBAL", "VIEW", "SKAVONEL", view, 51, folder + "\\mnevo.ini");
  CString program = view;
  program.MakeUpper();
  CString command;
  // The default viewer takes the whole list, another program just the first table. The name was
  // put in upper case to match in any spelling, and is also started that way.
  if (program.Find("SKAVONEL") >= 0)
    command = "Skavonel.exe @Docums.out";
  else
    command.Format("%s Docum%d.rpt", program.GetString(), docCount > 0 ? docs[0].docNum : 0);
  StartOutsideProgram(command, false);
  return 1;
}

}  // namespace ylmask

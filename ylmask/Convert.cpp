// Conversions of simple column tables that other modules build themselves: an HTML page
// (Convert_A, and ListCtrl2HTML for a list control's contents) and a text table drawn with "+", "-"
// and "|" in the OEM code page (Convert_D).
#include <algorithm>
#include <filesystem>
#include <string>

#include "core/CFile.h"
#include "core/HtmlEscape.h"
#include "system/CodePage.h"
#include "system/Profile.h"
#include "ui/CommonControls.h"
#include "ui/Controls.h"
#include "ylmask/DocWriters.h"
#include "ylmask/Ylmask.h"

namespace ylmask {

// Text as wide as the field or wider comes back whole, not cut. An odd remainder goes to the
// right: 5 characters in a width of 10 get 2 blanks on each side, then one more.
CString CentreText(const CString& text, int width) {
  int free = width - text.GetLength();
  if (free <= 0) return text;
  CString out = CString(std::string(free / 2, ' ')) + text + CString(std::string(free / 2, ' '));
  if (out.GetLength() < width) out += ' ';
  return out;
}

// Returns true only after both the write and the close went through, since buffered data may fail
// as late as the close.
bool WriteFileBytes(const CString& path, const std::string& bytes) {
  CFile f;
  if (!f.Open(path, CFile::modeCreate | CFile::modeWrite)) return false;
  try {
    f.Write(bytes.data(), (UINT)bytes.size());
    f.Close();
  } catch (CException* e) {
    // A file cut short (a full disk) is not left behind as if it were whole.
    e->Delete();
    // The handle has to be closed before the removal, as Windows refuses to delete a file that is
    // open this way. The check for a regular file keeps a device or other special path from being
    // removed.
    f.Abort();
    std::error_code ec;
    if (std::filesystem::is_regular_file(path.GetString(), ec)) std::filesystem::remove(path.GetString(), ec);
    return false;
  }
  return true;
}

}  // namespace ylmask

using namespace ylmask;

namespace {

// The cells of a header row: runs of neighbouring equal titles merge into one cell (in every row
// but the last), which takes the run's last description; span is the number of columns covered.
struct HeadCell {
  // Points into the row given to HeadCells, so that row must outlive the cells and stay unchanged
  // while they are used.
  const CColTInfo* info;
  int span;
  int width;  // the characters of all the columns covered, with the rules between them
};
// With merge on, titles A, A, B of widths 5, 7, 4 give A with span 2 and width 13 (5 + 7 and the
// rule between) and B with span 1 and width 4. Equal titles that are not neighbours stay apart.
std::vector<HeadCell> HeadCells(const CColTInfoArray& row, bool merge) {
  std::vector<HeadCell> cells;
  for (int i = 0; i < row.GetSize(); ++i) {
    const CColTInfo& d = row[i];
    if (merge && !cells.empty() && cells.back().info->title == d.title) {
      cells.back().info = &d;
      cells.back().span += 1;
      cells.back().width += d.width + 1;
    } else {
      cells.push_back({&d, 1, d.width});
    }
  }
  return cells;
}

// Expects the bottom header row, whose size is the number of columns. Null columns or an empty
// header row give 0.
int RowCount(const CColTInfoArray& last, const CStringArray* columns) {
  if (!columns || last.GetSize() < 1) return 0;
  // The rows are those of the second column; a table of one column counts its own.
  return int(columns[last.GetSize() > 1 ? 1 : 0].GetSize());
}

// Columns may differ in length, while the row count comes from one of them; a column that ends
// early yields empty cells.
CString CellOf(const CStringArray* columns, int c, int r) {
  return r < columns[c].GetSize() ? columns[c][r] : CString();
}

std::string E(const CString& s) {
  return ulm::HtmlEscape(s.str());
}

// "#" and the colour's red, green and blue bytes as upper-case hexadecimal digits.
std::string Hex(int ref) {
  CString s;
  // The colour value keeps red in its lowest byte, so red and blue trade places: 16777060 is
  // 0xFFFF64 and becomes #64FFFF.
  s.Format("#%06X", ((ref & 0xFF) << 16) | (ref & 0xFF00) | ((ref >> 16) & 0xFF));
  return s.str();
}

}  // namespace

// Builds the whole page in memory, measures its width, and then writes the caption, head lines,
// table and tail lines in that order. The bottom header row decides the number of columns and
// their alignment. Returns 0 when the file was written and 13 when it was not.
int Convert_A(CString fileName, int codePage, CString title, CStringArray& headLines, CColTInfoArray* headers,
              int levels, CStringArray* columns, CStringArray& tailLines) {
  // The same number goes into the charset tag and into the final conversion; if they differed, a
  // browser would misread the text.
  const UINT cp = codePage == 0 ? 1251 : UINT(codePage);
  const char* ini = ".\\mnevo.ini";
  auto num = [&](const char* key, int def) { return (int)GetPrivateProfileInt("Global", key, def, ini); };
  const int sizeTextSh = num("SizeTextSh", 2), sizeZag = num("SizeZag", 2),
            sizeTextLine = num("SizeTextLine", 2), border = num("SizeTableBorder", 2);
  const std::string colorZag = Hex(num("ColorZag", 0)), colorWin = Hex(num("ColorWin", 16777215)),
                    bgColor = Hex(num("BgColor", 16777060)), textColorSh = Hex(num("TextColorsh", 0)),
                    textColor = Hex(num("TextColor", 0)), bgTextColor = Hex(num("BgTextColor", 16777215));
  std::string page;
  auto line = [&](const std::string& s) { page += s + "\r\n"; };
  line("<HTML>");
  line("<HEAD>");
  line("<meta http-equiv=Content-Type content=\"text/html; charset=windows-" + std::to_string(cp) + "\">");
  line("<TITLE>" + E(title) + "</TITLE>");
  line("</HEAD>");
  line("<BODY bgcolor=" + colorWin + ">");
  // The page is as wide as its longest text, ten pixels a character.
  int chars = title.GetLength();
  for (int i = 0; i < headLines.GetSize(); ++i) chars = std::max(chars, headLines[i].GetLength());
  for (int l = 0; headers && l < levels; ++l) {
    int sum = 0;
    for (int i = 0; i < headers[l].GetSize(); ++i) sum += headers[l][i].width;
    chars = std::max(chars, sum);
  }
  const CColTInfoArray* last = headers && levels > 0 ? &headers[levels - 1] : nullptr;
  const int columnCount = last ? int(last->GetSize()) : 0;
  const int rows = last ? RowCount(*last, columns) : 0;
  // Only the first data row is measured, so longer cells further down do not widen the page.
  if (columns) {
    int sum = 0;
    for (int c = 0; c < columnCount; ++c) sum += CellOf(columns, c, 0).GetLength();
    chars = std::max(chars, sum);
  }
  for (int i = 0; i < tailLines.GetSize(); ++i) chars = std::max(chars, tailLines[i].GetLength());
  CString caption;
  // The title is passed as an argument and not joined into the format, so a percent sign in it
  // stays plain text. 80 characters give a width of 800.
  caption.Format(
      "<table border=\"0\" width=\"%d\">\n<caption><FONT COLOR=\"%s\" "
      "size=\"%d\">%s</font></caption>\n</table>",
      10 * chars, colorZag.c_str(), sizeZag, E(title).c_str());
  line(caption.str());
  line("<table border=0>");
  for (int i = 0; i < headLines.GetSize(); ++i)
    line("<TR><TD><FONT COLOR=" + textColor + " size=" + std::to_string(sizeZag) + " >" + E(headLines[i]) +
         "</font></TD></TR>");
  line("</table>");
  // Without data rows the header is left out too, unlike in Convert_D.
  if (rows > 0) {
    line("<Table border=" + std::to_string(border) + " cellspacing=0 >");
    for (int l = 0; l < levels; ++l) {
      line("<TR center=left VALIGN=bottom>");
      // The bottom level is not merged, which gives it one cell for each column to line up with
      // the data rows.
      for (const HeadCell& cell : HeadCells(headers[l], l < levels - 1)) {
        const CColTInfo& d = *cell.info;
        // Underscores in the background colour widen the cell unseen: a width of 12 and a title of
        // 4 characters give 4 on each side. The width is that of the last column of a merged run.
        std::string pad(std::max(0, (d.width - d.title.GetLength()) / 2), '_');
        std::string font = "<FONT SIZE=" + std::to_string(sizeTextSh) + " COLOR=";
        line("<TD COLSPAN=" + std::to_string(cell.span) + " BGCOLOR=" + bgColor +
             " ALIGN=center style=\"white-space: nowrap\">" + font + bgColor + ">" + pad + font +
             textColorSh + ">" + E(d.title) + "</FONT>" + font + bgColor + ">" + pad + "</FONT></FONT></TD>");
      }
      line("</TR>");
    }
    for (int r = 0; r < rows; ++r) {
      line("<TR>");
      for (int c = 0; c < columnCount; ++c) {
        BYTE align = (*last)[c].align;
        std::string a = align == 2 ? "center" : align == 3 ? "right" : "left";
        line("<TD BGCOLOR=" + bgTextColor + " ALIGN=" + a + "><FONT SIZE=" + std::to_string(sizeTextLine) +
             " COLOR=" + textColor + " face=''>" + E(CellOf(columns, c, r)) + "</FONT></TD>");
      }
      line("</TR>");
    }
    line("</Table>");
  }
  line("<table border=0>");
  for (int i = 0; i < tailLines.GetSize(); ++i)
    line("<TR><TD><FONT COLOR=" + textColor + " size=" + std::to_string(sizeZag) + " >" + E(tailLines[i]) +
         "</font></TD></TR>");
  line("</table>");
  line("</BODY>");
  line("</HTML>");
  return WriteFileBytes(fileName, ulm::ToCodePageHtml(page, cp)) ? 0 : 13;
}

// Takes at most 15 columns and stops at the first one the control does not return. Each width
// equals its title's length, so Convert_A adds no underscores.
void ListCtrl2HTML(CString fileName, CListCtrl* list, CString title, int codePage) {
  if (!list) return;
  CColTInfoArray header;
  for (int c = 0; c < 15; ++c) {
    char text[257] = {};
    LVCOLUMN col{};
    col.mask = LVCF_TEXT;
    col.pszText = text;
    col.cchTextMax = 256;
    if (!list->GetColumn(c, &col)) break;
    CColTInfo info;
    info.title = text;
    info.width = info.title.GetLength();
    header.Add(info);
  }
  // Holds one array even for a list without columns, so data() has an element to point to;
  // RowCount then returns 0 before looking at it.
  std::vector<CStringArray> columns(std::max<INT_PTR>(header.GetSize(), 1));
  for (int c = 0; c < header.GetSize(); ++c)
    for (int i = 0; i < list->GetItemCount(); ++i) columns[c].Add(list->GetItemText(i, c));
  CStringArray none;
  Convert_A(fileName, codePage, title, none, &header, 1, columns.data(), none);
}

int Convert_D(CString fileName, CString title, CStringArray& headLines, CColTInfoArray* headers, int levels,
              CStringArray* columns, CStringArray& tailLines) {
  const CColTInfoArray* last = headers && levels > 0 ? &headers[levels - 1] : nullptr;
  CString rule = "+";
  // Widths 3 and 4 give "+---+----+". This string also sets the line over which the title is
  // centred.
  for (int c = 0; last && c < last->GetSize(); ++c) rule += CString(std::string((*last)[c].width, '-')) + "+";
  CString text;
  text += CString(std::string(std::max(0, (rule.GetLength() - title.GetLength()) / 2), ' ')) + title + "\n\n";
  for (int i = 0; i < headLines.GetSize(); ++i) text += headLines[i] + "\n";
  if (headers && levels > 0 && headers[0].GetSize() > 0) {
    text += rule + "\n";
    for (int l = 0; l < levels; ++l) {
      // A merged cell's width includes the rules it covers, which keeps the bars of the levels
      // under each other. A title longer than its cell is not cut and pushes the rest of the line
      // right.
      for (const HeadCell& cell : HeadCells(headers[l], l < levels - 1))
        text += "|" + CentreText(cell.info->title, cell.width);
      text += "|\n";
    }
    text += rule + "\n";
  }
  const int rows = last ? RowCount(*last, columns) : 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < last->GetSize(); ++c) {
      CString cell = CellOf(columns, c, r);
      // Cells are padded on the right whatever the column's align says, and a cell longer than its
      // column is written whole.
      int pad = (*last)[c].width - cell.GetLength();
      text += "|" + cell + (pad > 0 ? CString(std::string(pad, ' ')) : CString());
    }
    text += "|\n";
  }
  // The header block has already drawn its own lower rule, so a table without rows needs no second
  // one.
  if (rows > 0) text += rule + "\n";
  for (int i = 0; i < tailLines.GetSize(); ++i) text += tailLines[i] + "\n";
  return WriteFileBytes(fileName, ulm::ToCodePage(text.str(), CP_OEMCP)) ? 0 : 13;
}

// The records of one documents run, handed by the documents library to the document output
// (Ylmask) and the framed table view (Samlocht). A run is a batch: each record type lies in one
// array, the entries of the first document first, then those of the second, and so on; a reader
// walks the arrays with running indexes, taking for each ListDoc the number of entries its counts
// give. The fields stand in the order the libraries exchange them.
#pragma once

#include <charconv>
#include <string_view>

#include "core/CArray.h"
#include "core/CString.h"
#include "core/wintypes.h"

// One built document.
struct ListDoc {
  int docNum = 0;          // the document's code
  CString docTitle;        // its name (and, for a search document, the search area)
  BYTE paramCount = 0;     // ParQ entries of this document
  int dataRowCount = 0;    // data rows
  int colCount = 0;        // DCol entries: side-header columns and the row-number column included
  int upperHeadCount = 0;  // RowHead cells
  int sideHeadCount = 0;   // ColHead cells
  int objNum = 0;          // reference build: the object of the first row
  BYTE objPos = 0;         // reference build: the object's 1-based place in the caller's array
  int totalCount = 0;      // SAgreg entries
  BYTE headFontSize = 0;   // font size in points of the heading; 0: the output's default
  BOOL pageBreak = 0;      // the document starts on a new page
  int textLineCount = 0;   // lines of the text-line array that belong to this document
};

// One parameter line shown above a document.
struct ParQ {
  CString paramName;  // the parameter's heading
  CString paramText;  // the value as the reader sees it
  CString paramKey;   // the key behind a list parameter, else empty
};

// Column data types.
enum : BYTE { DOC_NUMBER = 2, DOC_DATE = 3, DOC_YESNO = 4, DOC_CLASSCODE = 5, DOC_LINK = 8 };
// Total kinds; DOC_NO_TOTAL in a column's kind keeps it out of every total row.
enum : BYTE {
  DOC_EACH_OWN = 0,
  DOC_SUM = 1,
  DOC_PRODUCT = 2,
  DOC_MAX = 3,
  DOC_MIN = 4,
  DOC_AVERAGE = 5,
  DOC_KEY_VALUE = 6,
  DOC_COUNT = 7,
  DOC_NO_TOTAL = 77
};

// One column of a document, side-header columns first; hidden columns after the shown ones.
struct DCol {
  int colPos = 0;         // 1-based place in the grid
  CString colTitle;       // heading
  BYTE colChars = 0;      // width in characters
  BYTE colAlign = 0;      // 1 left, 2 centre, 3 right
  BYTE colTotalKind = 0;  // the column's own total kind (DOC_SUM ... DOC_NO_TOTAL)
  BYTE colHidden = 0;     // 1: carried for the totals only
  CString colFormat;      // precision part of a printf format (".2"): "%" before, "f" after
  BYTE colReform = 0;     // non-zero: shown as a running total down the rows
  BYTE colDataType = 0;   // DOC_NUMBER, DOC_DATE, DOC_YESNO, DOC_CLASSCODE, DOC_LINK
};

// One cell of the multi-level column header, stored level by level.
struct RowHead {
  int headLevel = 0;     // header line, 1 = top
  int headFirstCol = 0;  // first data column covered, 1-based among the data columns
  int headSpan = 0;      // columns covered
  CString headText;
};

// One cell of the side header (the leading columns that group rows).
struct ColHead {
  int sideRow = 0;   // first data row covered, 1-based
  int sideCol = 0;   // side-header column, 1-based
  int sideSpan = 0;  // rows covered
  CString sideText;
};

// One data cell, row by row; side-header cells are never here.
struct Data {
  int cellRow = 0;  // 1-based row
  int cellCol = 0;  // 1-based column over the whole grid
  CString cellText;
  Data() = default;
  Data(const Data&) = default;
  Data& operator=(const Data&) = default;
  // Moved, not copied, when the caller's array grows.
  Data(Data&&) noexcept = default;
  Data& operator=(Data&&) noexcept = default;
};

// One total row of a document.
struct SAgreg {
  int totalNum = 0;
  CString totalName;      // caption
  BYTE totalKind = 0;     // DOC_SUM ... DOC_COUNT, DOC_EACH_OWN
  int totalFirstRow = 0;  // first data row taken, 1-based
  int totalLastRow = 0;   // last data row taken
  BOOL totalZero = 0;     // zero values take part in product, maximum, minimum and average
  int totalKeyCol = 0;    // >= 1 per group of that column, 0 over fixed rows, -1 per side group
  CString totalFormat;
  BYTE totalHeadCols = 0;  // leading columns that form the key of a grouped total
};

// The framed view's settings record its Settings call takes; nothing reads or writes it.
struct DefParamHtml {};

typedef CArray<Data, Data> CDataArray;

// The number a cell's text begins with, as the output reads cells for totals: blanks before it are
// skipped, a point or a comma separates the decimals, and a text that does not begin with a number
// reads as 0.
inline double DocCellNumber(std::string_view s) {
  size_t i = s.find_first_not_of(" \t");
  if (i == std::string_view::npos) return 0;
  char n[64];
  size_t len = 0;
  if (s[i] == '+' || s[i] == '-') n[len++] = s[i++];
  for (; i < s.size() && len < sizeof n; ++i) {
    char c = s[i];
    if (c == ',') c = '.';
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' ||
          ((c == '+' || c == '-') && len > 0 && (n[len - 1] == 'e' || n[len - 1] == 'E'))))
      break;
    n[len++] = c;
  }
  double v = 0;
  const char* b = n + (len && n[0] == '+' ? 1 : 0);
  std::from_chars(b, n + len, v);
  return v;
}
inline double DocCellNumber(const CString& text) { return DocCellNumber(std::string_view(text.str())); }
inline double DocCellNumber(const char* text) { return DocCellNumber(std::string_view(text ? text : "")); }

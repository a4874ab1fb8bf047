// The writers behind ViewDoc and the row-group pieces they share, for the library's own files, its
// tests and its benchmark.
#pragma once

#include <string>
#include <vector>

#include "core/CArray.h"
#include "core/CString.h"
#include "hesmok/DocResult.h"

class CStdioFile;

namespace ylmask {

// The text grid of a document: one row of texts per data row (0-based rows and columns).
typedef std::vector<std::vector<CString>> DocGrid;

// The output settings of ./mnevo.ini the writers use, read at each ViewDoc/ViewDocNoView call.
struct OutputSettings {
  int decimalPoint = 0;      // Global/Decimal_Point: 1 writes numbers with a decimal comma
  bool drawLineTab = false;  // GLOBAL/DrawLineTab exactly 1: a line above the rows that begin a group
  int maxLinePage = 0;       // GLOBAL/MaxLinePage: lines of a printed page before a forced break
  int showHtml = 1;          // GLOBAL/SHOWHTML: the output chosen
};
ULM_EXPORT OutputSettings& Output();
ULM_EXPORT void ReadOutputSettings(const CString& iniFile);

// --- Row groups and aggregates
// The side values of the current group, kept by GroupLength for the writers to repeat.
ULM_EXPORT std::vector<CString>& SideValues();
// How many rows the group that begins at row start holds (at least 1): over column key (>= 0), or,
// with a negative key, over the first keyCols - 1 cells of a row joined. Rows with an empty key
// belong to the group above them.
ULM_EXPORT int GroupLength(const DocGrid& grid, int start, int end, int key, int keyCols);
// The first row (from 0) a range total takes before row end: the range's own first row (firstRow,
// from 1), as a range may begin after the rows of the pass began, kept within 0..end - 1.
ULM_EXPORT int RangeTotalStart(int firstRow, int end);
ULM_EXPORT CString SumCells(const DocGrid& grid, int a, int b, BYTE withZero, int column);
ULM_EXPORT CString MultiplyCells(const DocGrid& grid, int a, int b, BYTE withZero, int column);
ULM_EXPORT CString MaxCells(const DocGrid& grid, int a, int b, BYTE withZero, int column);
ULM_EXPORT CString MinCells(const DocGrid& grid, int a, int b, BYTE withZero, int column);
ULM_EXPORT CString AverageCells(const DocGrid& grid, int a, int b, BYTE withZero, int column);
ULM_EXPORT CString CountRows(const DocGrid& grid, int a, int b);
// The aggregate written as the cells it came from look: with the most decimals among them, or
// rounded to a whole number; "&nbsp" when every cell is empty.
ULM_EXPORT CString FormatAggregate(const DocGrid& grid, int a, int b, int column, double value);
// The aggregate of a kind (DOC_SUM ... DOC_AVERAGE) of a column over rows a..b; empty for others.
ULM_EXPORT CString Aggregate(BYTE kind, const DocGrid& grid, int a, int b, BYTE withZero, int column);

// --- Cells
// Format("%" + format + "f", value) for a format that is only a printf width and precision
// (".2", "10.3"); any other text counts as empty and gives fallback's format.
ULM_EXPORT CString FormatNumber(const CString& format, double value, const char* fallback = "10.0");
// A number written with such a format (a buffer of at least 128 bytes).
ULM_EXPORT void WriteNumber(char* buf, size_t size, const std::string& format, double value);
// The printf format FormatNumber uses ("%.2f").
ULM_EXPORT CString NumberFormat(const CString& format, const char* fallback = "10.0");

// The text centred in a width: half the free room as blanks on each side, one more blank at the end
// when still short; a longer text unchanged.
ULM_EXPORT CString CentreText(const CString& text, int width);
// Writes a file's bytes (created or emptied); false when it cannot be created.
ULM_EXPORT bool WriteFileBytes(const CString& path, const std::string& bytes);

// --- The writers
// The HTML pages of a run under folder\Doc\DD<docNum>, registered in folder\mnevo.ini; always 1.
ULM_EXPORT int WriteHtmlPages(int mode, int docCount, ListDoc* docs, ParQ* params, DCol* cols, RowHead* heads,
                              ColHead* sideHeads, CArray<Data, Data>* data, SAgreg* totals, CString folder,
                              CStringArray* textLines, CStringArray* fileNames);
// The text tables Docum<n>.rpt and their list Docums.out, then the outside viewer; 0 when a file
// cannot be created.
ULM_EXPORT int WriteTextTables(int docCount, ListDoc* docs, ParQ* params, DCol* cols, RowHead* heads,
                               ColHead* sideHeads, CArray<Data, Data>* data, SAgreg* totals, CString folder);
// The exchange file DOC.EXC of a run in the working folder; false when it cannot be written.
ULM_EXPORT bool WriteExchangeFile(int mode, int docCount, ListDoc* docs, ParQ* params, DCol* cols,
                                  RowHead* heads, ColHead* sideHeads, CArray<Data, Data>* data,
                                  SAgreg* totals);
// Starts an outside program by its command line (no shell; the program found beside ours or along
// PATH, its name in any case), and waits for it when asked, keeping the windows painted with the
// main window disabled. A program that cannot be started is reported with its command and the
// system's error code.
ULM_EXPORT bool StartOutsideProgram(const CString& command, bool wait);
// Tells the user that DOC.EXC could not be written.
ULM_EXPORT void ReportExchangeNotWritten();
// Runs the graph runner with a workbook name and waits for it.
ULM_EXPORT void StartGraphRunner(const CString& file);
// The spreadsheet use count of this process.
ULM_EXPORT int SpreadsheetUsers();

}  // namespace ylmask

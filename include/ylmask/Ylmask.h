// The document output library: shows the records of a documents run as HTML pages in viewer
// windows, as the framed table view, as text tables for an outside viewer or as an exchange file for
// an outside graph runner (by the shared setting SHOWHTML); converts column tables into HTML and text
// pages; drives an outside spreadsheet automation server; edits the output settings.
#pragma once

#include "core/CArray.h"
#include "core/CString.h"
#include "hesmok/DocResult.h"

class CListCtrl;

// One column description of a converted table.
struct CColTInfo {
  CString title;
  int width = 0;   // characters
  BYTE align = 0;  // 2 centre, 3 right, any other value left (HTML page only)
  bool operator==(const CColTInfo& o) const { return title == o.title; }
};
typedef CArray<CColTInfo, CColTInfo&> CColTInfoArray;

// A series of a graph.
struct GraphSeries {
  CString name, text2, text3;
  BYTE byteA = 0;
  int number = 0;
  BYTE byteB = 0;
  CStringArray values;
  CString fiveTexts[5];
};
// A range of a graph.
struct GraphRange {
  CString texts[4];
};
// A mark of a graph.
struct GraphMark {
  int number = 0;
  BYTE kind = 0;
};
// The graph handed to wGraph, written as the exchange file of the graph runner.
struct GraphRec {
  CString headText;
  CStringArray categories;
  CArray<GraphSeries, GraphSeries&> seriesList;
  int flagA = 0;
  CString textB;
  CArray<GraphRange, GraphRange&> rangeList;
  int flagB = 0;
  CString textC;
  CArray<GraphMark, GraphMark&> marks;
  CString fiveTexts[5];
};

extern "C" {
// Shows the documents of a run by SHOWHTML (section GLOBAL of ./mnevo.ini, default 1): 1 HTML pages
// in viewer windows, 2 the framed table view, 8 text tables and the outside table viewer, 0 the
// exchange file and the graph runner; any other value shows nothing. mode is the caller's result:
// 0 nothing built, above 0 documents built, -13 the graph workbook without a document.
ULM_EXPORT int ViewDoc(int mode, int docCount, ListDoc* docs, ParQ* params, DCol* cols, RowHead* heads,
                       ColHead* sideHeads, CArray<Data, Data>* data, SAgreg* totals, CStringArray* textLines);
// Writes the HTML pages (SHOWHTML 1) without windows; fileNames gets each document's page.
ULM_EXPORT int ViewDocNoView(int mode, int docCount, ListDoc* docs, ParQ* params, DCol* cols, RowHead* heads,
                             ColHead* sideHeads, CArray<Data, Data>* data, SAgreg* totals,
                             CStringArray* textLines, CStringArray* fileNames);
// Opens the viewer window of each page written by ViewDocNoView.
ULM_EXPORT int ViewDocNoForm(int docCount, ListDoc* docs, CStringArray* fileNames);
// Registers the viewer windows' document template with the application.
ULM_EXPORT void InitHtmlDoc();
// Shows a page (relative to the working folder) under a title; a window of that title is reloaded.
ULM_EXPORT void ViewDocHtml(CString title, CString fileName);
// The output settings dialog; IDOK or IDCANCEL.
ULM_EXPORT int DlgOptions();
// Spreadsheet automation: a period of use opened and closed, and a workbook shown during it.
ULM_EXPORT void GetExcel();
ULM_EXPORT void OutExcel();
ULM_EXPORT int RunExcel(CString name);
// Writes a graph's exchange file and runs the graph runner with WGRAPH.XLS.
ULM_EXPORT int wGraph(CString name, int reserved, GraphRec* graph);
// Whether the library started (its language library was found).
ULM_EXPORT BOOL YlmaskLoaded();
}

// A column table as an HTML page (code page 0: 1251); returns 0.
ULM_EXPORT int Convert_A(CString fileName, int codePage, CString title, CStringArray& headLines,
                         CColTInfoArray* headers, int levels, CStringArray* columns, CStringArray& tailLines);
// The items of a list control as an HTML page (its header titles as the one header row).
ULM_EXPORT void ListCtrl2HTML(CString fileName, CListCtrl* list, CString title, int codePage);
// A column table as a text table in the OEM code page; 0, or 13 when the file cannot be created.
ULM_EXPORT int Convert_D(CString fileName, CString title, CStringArray& headLines, CColTInfoArray* headers,
                         int levels, CStringArray* columns, CStringArray& tailLines);
// With mode 1 the first decimal point of a number text becomes a comma.
ULM_EXPORT void Point2Comma(CString& text, int mode);

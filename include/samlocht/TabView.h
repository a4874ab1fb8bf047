// The framed table view's pieces: its settings and the reader and writer of the shared settings
// file, the writer of one HTML page, the builder of a document's seven pages, and the windows that
// show them.
#pragma once

#include <string>
#include <vector>

#include "hesmok/DocResult.h"
#include "samlocht/Resource.h"
#include "ui/CDialog.h"
#include "ui/DocView.h"
#include "ui/HtmlView.h"

// The view's settings, integer keys of section "GLOBAL" of mnevo.ini; colours as the colour dialog
// gives them (red in the low byte). The defaults are those of a key that is not found.
struct TabViewSettings {
  int BgColor = 16744448;      // header rows' background (red 0, green 128, blue 255)
  int TextColorsh = 16777215;  // header text
  int ColorWin = 12632256;     // pages and rows
  int ColorAgr = 0;            // totals text
  int SizeTableBorder = 3;
  int ColorZag = 16711680;  // title (blue)
  int SizeZag = 4;
  int SizeTextSh = 3;    // size code of the header text
  int SizeAgr = 2;       // size code of the totals
  int TextColor = 0;     // data text
  int SizeTextLine = 2;  // size code of the data text
  int DrawLineTab = 0;   // non-zero: a line under the data rows
  CString face;          // font face of the cells
};

// Integer keys of one section of a settings file, read and rewritten byte by byte: a key is found
// as spelled in the file whatever its case, a changed key keeps its spelling, a new key becomes the
// first line of its section, lines end with CR LF. Every change is written to a temporary file
// renamed over the old one under the lock of the profile writers, so that other writers keep theirs.
class ULM_EXPORT CTextIni {
 public:
  virtual ~CTextIni();
  void Open(const char* name);
  bool FindSection(const char* name);
  bool GetInt(const char* key, int& value);
  bool GetString(const char* key, CString& value);
  bool SetInt(const char* key, int value);
  // A key of a section that was not found is written into that section, added at the end.
  bool SetString(const char* key, const char* value);
  bool DeleteKey(const char* key);
  void Close();

 private:
  // Looks a key up in the section; its line's start and end in m_bytes.
  bool Find(const char* key, size_t& start, size_t& end, CString* value) const;
  bool Locate(const std::string& bytes, size_t& at) const;
  bool Rewrite(const char* key, const char* value, bool remove);
  std::string m_path;
  std::string m_bytes;
  std::string m_section;  // the name asked for by the last FindSection
  size_t m_sectionPos = 0;
  bool m_found = false;
};

// Reads the view's settings from ./mnevo.ini (every key missing takes its default).
ULM_EXPORT TabViewSettings ReadTabViewSettings(const char* face);

// One page of the view, written line by line (CR LF) in code page 1251. Widths and heights: 0
// leaves the attribute out, a negative value is a percentage, a positive one pixels. Texts are
// written as given: the caller passes page text.
class ULM_EXPORT CTabHtmlWriter {
 public:
  virtual ~CTabHtmlWriter();
  bool Open(const char* path);
  void Close();
  void WriteLine(const CString& text);
  void WriteBreak();
  void BeginHtml();
  void EndHtml();
  void WriteHead(const CString& title);
  void EndHead();
  void BeginBody(int left, int right, int top, int bottom, int background, int textColour, bool scrollScript);
  void EndBody();
  void BeginTable(const char* id, const CString& style, int width, int height, int border, int cellSpacing,
                  int cellPadding);
  void EndTable();
  void BeginRow(int background, const CString& style);
  void EndRow();
  void WriteCell(int width, int height, const CString& style, const CString& align, const CString& valign,
                 int colspan, int rowspan, const CString& face, int colour, int size, const CString& text);
  void BeginBold();
  void EndBold();
  void WriteParagraph(int colour, int size, const CString& align, const CString& text);
  void BeginParagraph(int colour, int size, const CString& align);
  void EndParagraph();
  void WriteScrollScript();
  void WriteFrameset(int topHeight, int headHeight, int sideWidth, const CString& topPage,
                     const CString& cornerPage, const CString& headPage, const CString& sidePage,
                     const CString& mainPage);
  void EndFrameset();
  bool IsOpen() const { return m_open; }

 private:
  std::string m_text;  // the page so far (UTF-8)
  std::string m_path;
  bool m_open = false;
};

// Builds the seven pages of each document of a run in the working folder.
class ULM_EXPORT CTabViewBuilder {
 public:
  CTabViewBuilder();
  void SetData(int docCount, ListDoc* docs, ParQ* params, DCol* cols, RowHead* heads, ColHead* sideHeads,
               CArray<Data, Data>* data, SAgreg* totals);
  void SelectDocument(int n);
  bool NextDocument();
  bool PrevDocument();
  void WritePages();
  void AddPagesToList(std::vector<CString>& list) const;
  CString FramesetPage() const { return m_pages[0]; }
  int DocumentCount() const { return m_docCount; }

  // The shape of a document: its side columns, data rows, data columns and header levels.
  struct Shape {
    bool hasHead = false, hasSide = false;
    int S = 0, R = 0, C = 0, L = 0;
    int col = 0, head = 0, side = 0, param = 0, total = 0;
    int stride = 0;  // data cells of a row
    long long data = 0;
  };
  const Shape& CurrentShape() const { return m_shapes[m_current]; }

  TabViewSettings m_settings;

 private:
  struct TotalEntry {
    CString name;
    int row = 0;
    int first = 0;
  };
  void ComputeGeometry();
  void ComputeTotals();
  void ComputeSizes();
  void FitColumns();
  void MakePagePaths();
  CString CalcTotal(int kind, int first, int last, int j, bool zero) const;
  std::vector<const TotalEntry*> TotalRowsAt(int i) const;
  int Width(int k) const;
  int HeadCellWidth(int f, int v) const;
  const RowHead* HeadCell(int f, int v) const;
  const ColHead* SideCell(int k, int i) const;
  CString DataCell(int i, int j) const;
  CString SideText(int k, int i) const;
  const DCol& Col(int k) const;
  CString Text(const CString& text, int k) const;  // page text of a cell of column k
  CString Align(int k);
  void WriteDoc();
  void WritePar();
  void WriteTitleAndParams(CTabHtmlWriter& w);  // the document's title and its parameters
  void WriteHeadFrame();
  void WriteLeftHead();
  void WriteBok();
  void WriteMainFrame();
  void WritePrint();
  void WriteSideCells(CTabHtmlWriter& w, int i, int size);
  void WriteHeaderRows(CTabHtmlWriter& w, bool print);

  CString m_tableStyle;
  int m_rowHeight = 0, m_headRowHeight = 0;
  std::vector<int> m_extra;
  int m_avgChar = 0, m_sideWidth = 0, m_mainWidth = 0, m_textSize = 0;
  std::vector<Shape> m_shapes;
  CStringArray m_totalValues;
  std::vector<TotalEntry> m_totals;
  CString m_pages[7];
  CString m_folder;
  CString m_align;  // the alignment of the previous cell of the page
  int m_docCount = 0;
  ListDoc* m_docs = nullptr;
  ParQ* m_params = nullptr;
  DCol* m_cols = nullptr;
  RowHead* m_heads = nullptr;
  ColHead* m_sideHeads = nullptr;
  CArray<Data, Data>* m_data = nullptr;
  SAgreg* m_totalRecs = nullptr;
  int m_current = 0;
};

// The windows of the view: a document per page set, a frame with its tool bar, a browser view.
class ULM_EXPORT CMHtmlDoc : public CDocument {
  DECLARE_DYNCREATE(CMHtmlDoc)
 public:
  CString m_pagePath;  // the full path of the document's frameset page
  int m_index = 0;     // the n of its page names
};

class ULM_EXPORT CMHtmlFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CMHtmlFrame)
 public:
  CToolBar m_wndToolBar;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  DECLARE_MESSAGE_MAP()
};

class ULM_EXPORT CMHtmlView : public CHtmlView {
  DECLARE_DYNCREATE(CMHtmlView)
 public:
  CMHtmlDoc* GetDocument() const { return static_cast<CMHtmlDoc*>(CView::GetDocument()); }
  void OnInitialUpdate() override;

 protected:
  afx_msg void OnSettings();
  afx_msg void OnDefaultSettings();
  afx_msg void OnSaveAs();
  afx_msg void OnNothing() {}
  afx_msg void OnEnable(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
  DECLARE_MESSAGE_MAP()
};

class ULM_EXPORT CMHtmlSetDlg : public CDialog {
 public:
  explicit CMHtmlSetDlg(CWnd* pParent = nullptr);
  TabViewSettings m_settings;
  int m_sizeTextSh = 0, m_sizeTextLine = 0, m_drawLine = 0, m_sizeZag = 0, m_border = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnColour(UINT id);
  DECLARE_MESSAGE_MAP()
};

// The newest template made by InitTabView, and the pages written by this process.
ULM_EXPORT CMultiDocTemplate* TabViewTemplate();
ULM_EXPORT const std::vector<CString>& TabViewPages();

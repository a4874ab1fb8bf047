// A view that shows an HTML page from a file in a text browser: links within the page's folder are
// followed, scripts never run, and the page can be zoomed, searched, saved and printed.
//
// A page is read in the code page its meta element names (windows-1251, windows-1257, cp866,
// utf-8 ...). A frameset page is shown as its named frames, panes sized by the rows and cols of its
// framesets; a frame that does not scroll follows the scrolling frame it lines up with (vertically
// beside it, horizontally above or below it), so that headings stay in view while data scroll.
// Printing repeats a table's header rows (THEAD) on every page and starts a new page before a row
// whose id a page-break-before rule of the page's style names.
#pragma once

#include "ui/DocView.h"

// Commands of the browser's command target used by the system's HTML windows.
#define OLECMDID_SAVEAS 4
#define OLECMDID_PAGESETUP 8
#define OLECMDID_PRINT 6
#define OLECMDID_PRINTPREVIEW 7
#define OLECMDID_FIND 32
#define OLECMDID_ZOOM 19
#define OLECMDEXECOPT_DODEFAULT 0
#define OLECMDEXECOPT_PROMPTUSER 1
#define OLECMDEXECOPT_DONTPROMPTUSER 2

class ULM_EXPORT CHtmlView : public CView {
  DECLARE_DYNCREATE(CHtmlView)
 public:
  CHtmlView();
  ~CHtmlView() override;
  void OnDraw(CDC*) override {}
  // Pages of a print or preview: the page laid out to the page's width, one page height per page.
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  // Shows a page: a file name (with '\' or '/' separators) or a file URL. Other schemes are refused.
  BOOL Navigate2(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = nullptr);
  BOOL Navigate(LPCTSTR lpszURL, DWORD dwFlags = 0) { return Navigate2(lpszURL, dwFlags); }
  void GoBack();
  void GoForward();
  // Reads the page (and its frames) again from the file.
  void Refresh();
  void Stop() {}
  CString GetLocationURL() const;
  CString GetLocationName() const;  // the page's title
  BOOL GetBusy() const { return FALSE; }
  // The page's text as shown (tests, searching); a frameset's frames one after another.
  CString GetPlainText() const;
  // The text the last find selected.
  CString GetSelectedText() const;
  // Browser commands: zoom takes a level 0 (smallest) to 4 (largest) in *pIn; save as asks for a
  // file and copies the page there; page setup asks for paper and margins; print writes the page to
  // the printer set up (a PDF file here); find asks for a text and selects its next occurrence.
  BOOL ExecWB(int cmdID, int cmdexecopt, const int* pIn = nullptr, int* pOut = nullptr);
  int GetZoom() const { return m_nZoom; }
  BOOL PrintToFile(LPCTSTR lpszPdfPath);
  // The margins pages are printed with, in millimetres (left, top, right, bottom), as the page
  // setup left them.
  static CRect GetPrintMargins();

  // The frames of a frameset page in document order (none for a plain page): their names, texts,
  // places in the view and scroll positions; scrolling one moves those that follow it.
  int GetFrameCount() const;
  CString GetFrameName(int nIndex) const;
  CString GetFrameText(LPCTSTR lpszName) const;
  CRect GetFrameRect(LPCTSTR lpszName) const;
  CPoint GetFrameScroll(LPCTSTR lpszName) const;
  BOOL ScrollFrame(LPCTSTR lpszName, int x, int y);

  // Called when a page has been shown.
  virtual void OnDocumentComplete(LPCTSTR lpszURL) {}
  virtual void OnNavigateComplete2(LPCTSTR strURL) {}

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnFilePrint();
  DECLARE_MESSAGE_MAP()
  void* m_pBrowser = nullptr;  // the Qt text browser (framework)
  void* m_pFrames = nullptr;   // the frames of a frameset page (framework)
  int m_nZoom = 2;
};

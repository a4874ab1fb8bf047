// A view that shows an HTML page from a file in a text browser: links within the page's folder are
// followed, scripts never run, and the page can be zoomed, searched and printed.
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
  void Refresh();
  void Stop() {}
  CString GetLocationURL() const;
  CString GetLocationName() const;  // the page's title
  BOOL GetBusy() const { return FALSE; }
  // The page's text as shown (tests, searching).
  CString GetPlainText() const;
  // Browser commands: zoom takes a level 0 (smallest) to 4 (largest) in *pIn; print writes the
  // page to the printer set up (a PDF file here).
  BOOL ExecWB(int cmdID, int cmdexecopt, const int* pIn = nullptr, int* pOut = nullptr);
  int GetZoom() const { return m_nZoom; }
  BOOL PrintToFile(LPCTSTR lpszPdfPath);

  // Called when a page has been shown.
  virtual void OnDocumentComplete(LPCTSTR lpszURL) {}
  virtual void OnNavigateComplete2(LPCTSTR strURL) {}

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnFilePrint();
  DECLARE_MESSAGE_MAP()
  void* m_pBrowser = nullptr;  // the Qt text browser (framework)
  int m_nZoom = 2;
};

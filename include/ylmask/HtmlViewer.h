// The windows that show the document output's HTML pages inside the host's main window: a document
// per page (its title is the key by which a page is shown again), a frame with the tool bar and a
// browser view.
#pragma once

#include "ui/CommonControls.h"
#include "ui/DocView.h"
#include "ui/HtmlView.h"

class ULM_EXPORT CHTMLDoc : public CDocument {
  DECLARE_DYNCREATE(CHTMLDoc)
 public:
  ~CHTMLDoc() override;
  CString m_fileName;  // the page, relative to the working folder
};

class ULM_EXPORT CHTMLFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CHTMLFrame)
 public:
  CToolBar m_wndToolBar;
  CImageList m_hotImages;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnCloseWindow();
  afx_msg void OnOptions();
  afx_msg void OnFontSize() {}
  afx_msg void OnDropDown(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};

class ULM_EXPORT CHTMLView : public CHtmlView {
  DECLARE_DYNCREATE(CHTMLView)
 public:
  CHTMLDoc* GetDocument() const { return static_cast<CHTMLDoc*>(CView::GetDocument()); }
  void OnInitialUpdate() override;
  int m_fontState = 3;  // 1 larger, 2 largest, 3 medium, 4 smaller, 5 smallest
  CString m_url;
  CString m_workFolder;

 protected:
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  afx_msg void OnBack();
  afx_msg void OnForward();
  afx_msg void OnTextSize(UINT id);
  afx_msg void OnUpdateTextSize(CCmdUI* pCmdUI);
  afx_msg void OnSaveAs();
  afx_msg void OnPageSetup();
  afx_msg void OnPrint();
  afx_msg void OnPreview();
  afx_msg void OnFind();
  DECLARE_MESSAGE_MAP()
};

// The template of the page windows, once InitHtmlDoc has registered it.
ULM_EXPORT CMultiDocTemplate* HtmlDocTemplate();

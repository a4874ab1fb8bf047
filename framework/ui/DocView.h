// Frames, documents and views: frame windows with their menu, control bars and client area; MDI
// frames with child frames; documents with their views; scroll and form views; document templates
// that make documents with their frames and views; printing of a view and its print preview.
#pragma once

#include <vector>

#include "core/CObject.h"
#include "core/CString.h"
#include "core/Geometry.h"
#include "core/wintypes.h"
#include "ui/CCmdTarget.h"
#include "ui/CDC.h"
#include "ui/CWnd.h"
#include "ui/Menu.h"

class CDocument;
class CView;
class CFrameWnd;
class CMDIChildWnd;
class CDocTemplate;
class CControlBar;
class CPrintInfo;
class CPrintDialog;

// Positions in the lists of documents, views and templates are the collections' positions.
#include "core/CollectionHelpers.h"

// ---- Standard command ids of frames, documents and views
#include "res/CommandIds.h"

// Frame styles.
#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS 0x00002000L

// Private messages of the frame framework.
#define WM_SETMESSAGESTRING 0x0362
#define WM_INITIALUPDATE 0x0364
#define WM_RECALCPARENT 0x0368

// Update hints and the reason a view is (de)activated.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

// ---- Documents

class ULM_EXPORT CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument();
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCTSTR lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  POSITION GetFirstViewPosition() const;
  CView* GetNextView(POSITION& rPosition) const;
  void AddView(CView* pView);
  void RemoveView(CView* pView);
  // Calls OnUpdate of every view but pSender.
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = nullptr);

  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
  virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
  virtual void OnCloseDocument();
  virtual void DeleteContents() {}
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  virtual BOOL SaveModified();
  virtual void OnChangedViewList();
  virtual void PreCloseFrame(CFrameWnd* pFrame) {}
  // The menu bar shown while a frame of the document is active (null: the template's).
  virtual HMENU GetDefaultMenu() { return nullptr; }
  BOOL DoFileSave();
  virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  std::vector<CView*> m_viewList;
  BOOL m_bModified = FALSE;
  BOOL m_bAutoDelete = TRUE;
  BOOL m_bEmbedded = FALSE;

 protected:
  afx_msg void OnFileClose();
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();
  DECLARE_MESSAGE_MAP()
};

// ---- Frames

class ULM_EXPORT CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // A top-level (or, with a parent and WS_CHILD, child) frame: title, menu, client area.
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  // Creates the frame with the menu, accelerators and title (string nIDResource: "title\n...") of
  // that resource number.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  static const CRect rectDefault;

  // The client area gets the view (SDI) or the MDI client; bars are placed around it.
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  void GetClientAreaRect(LPRECT lpRect) const;  // the client rectangle without bars and menu bar
  virtual CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

  virtual CFrameWnd* GetActiveFrame() { return this; }
  CView* GetActiveView() const;
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  CFrameWnd* GetParentFrameOf() const;
  virtual void ActivateFrame(int nCmdShow = -1);
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle ? lpszTitle : ""; }
  CString GetTitle() const { return m_strTitle; }

  // Status-bar message text (pane 0) and the idle message.
  virtual void SetMessageText(LPCTSTR lpszText);
  void SetMessageText(UINT nID);
  CWnd* GetMessageBar();

  // Control bars.
  void EnableDocking(DWORD dwDockStyle);
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
  // Floats the bar in a small frame of its own whose top left is at point (screen coordinates).
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0);
  // Where a dragged bar lands: docked on the side of the client area the cursor is near (screen
  // coordinates), else floating with its frame's top left at ptFloat.
  void DropControlBar(CControlBar* pBar, CPoint ptCursor, CPoint ptFloat);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  CControlBar* GetControlBar(UINT nID);
  void AddControlBar(CControlBar* pBar);
  void RemoveControlBar(CControlBar* pBar);
  std::vector<CControlBar*> m_listControlBars;

  // The menu bar of the frame (NULL for none) and its update.
  CMenu* GetMenu() const;
  BOOL SetMenu(CMenu* pMenu);
  void DrawMenuBar();
  HMENU m_hMenuDefault = nullptr;
  HACCEL m_hAccelTable = nullptr;
  BOOL LoadAccelTable(LPCTSTR lpszResourceName);

  // Asks each item of a pop-up for its state through the command route (CCmdUI).
  void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  // Updates the bars through the command route (idle time).
  void OnIdleUpdateCmdUI();

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  BOOL DestroyWindow() override;

  BOOL m_bAutoMenuEnable = TRUE;
  CString m_strTitle;
  UINT m_nIDHelp = 0;
  CView* m_pViewActive = nullptr;
  int m_nIdleFlags = 0;
  BOOL m_bInRecalcLayout = FALSE;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnClose();
  afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIdleUpdateCmdUIMsg(WPARAM wParam, LPARAM lParam);
  afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
  afx_msg BOOL OnBarCheck(UINT nID);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  DECLARE_MESSAGE_MAP()
  CCreateContext* m_pCreateContext = nullptr;
  // Places the docked, shown control bars along the sides of r and leaves in r what remains.
  void PlaceControlBars(CRect& r);
  friend class CMDIFrameWnd;
};

class ULM_EXPORT CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
 public:
  CMDIFrameWnd();
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  CFrameWnd* GetActiveFrame() override;
  CDocument* GetActiveDocument() override;
  // The active child frame and, in *pbMaximized, whether it fills the client area.
  CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
  void MDIActivate(CWnd* pWndActivate);
  void MDINext();
  void MDIPrev();
  void MDICascade();
  void MDITile(int nType = 0);
  void MDIMaximize(CWnd* pWnd);
  void MDIRestore(CWnd* pWnd);
  // The "Window" pop-up of the menu bar lists the child frames.
  CMenu* GetWindowMenuPopup(HMENU hMenuBar);
  void UpdateWindowMenu();
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  HWND m_hWndMDIClient = nullptr;
  std::vector<CMDIChildWnd*> m_children;  // in activation order, most recent last
  HMENU m_hMenuWindow = nullptr;

 protected:
  afx_msg void OnWindowCascade();
  afx_msg void OnWindowTileHorz();
  afx_msg void OnWindowTileVert();
  afx_msg void OnWindowNew();
  afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
  friend class CMDIChildWnd;
};

class ULM_EXPORT CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
              CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  CMDIFrameWnd* GetMDIFrame() const;
  void MDIActivate();
  void MDIDestroy();
  void MDIMaximize();
  void MDIRestore();
  void ActivateFrame(int nCmdShow = -1) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  BOOL DestroyWindow() override;
  HMENU m_hMenuShared = nullptr;
  BOOL m_bMaximized = FALSE;

 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

// ---- Views

class ULM_EXPORT CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  CView();
  ~CView() override;
  CDocument* GetDocument() const { return m_pDocument; }
  CFrameWnd* GetParentFrame() const;

  virtual void OnDraw(CDC* pDC) = 0;
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) {}
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
  virtual BOOL IsSelected(const CObject* pDocItem) const { return FALSE; }

  // Drag and drop onto the view (through a drop target registered on it).
  virtual DWORD OnDragEnter(class COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) { return 0; }
  virtual DWORD OnDragOver(class COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) { return 0; }
  virtual BOOL OnDrop(class COleDataObject* pDataObject, DWORD dropEffect, CPoint point) { return FALSE; }
  virtual void OnDragLeave() {}
  virtual DWORD OnDragScroll(DWORD dwKeyState, CPoint point) { return 0; }

  // Printing.
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {}
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {}
  virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, class CPreviewView* pView);
  // Shows the print dialog (or takes the defaults with pInfo->m_bDirect) and fills pInfo.
  BOOL DoPreparePrinting(CPrintInfo* pInfo);
  // Prints to the printer set up (a PDF file here); returns TRUE when pages were printed.
  BOOL DoPrint(CPrintInfo* pInfo);
  // Opens the print preview window over the frame.
  BOOL DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass, void* pState);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void PostNcDestroy() override;
  // Creates the view's window; pContext (a CCreateContext) joins it to its document.
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;

  CDocument* m_pDocument = nullptr;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnMouseActivateView();
  afx_msg void OnLButtonDownActivate(UINT nFlags, CPoint point);
  afx_msg void OnFilePrint();
  afx_msg void OnFilePrintPreview();
  afx_msg LRESULT OnInitialUpdateMsg(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
  friend class CDocument;
};

#define MM_SCROLLTOFIT (-1)

class ULM_EXPORT CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)
 public:
  CScrollView();
  static const SIZE sizeDefault;
  // The logical size of the document with its mapping mode, and the page and line steps.
  void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                      const SIZE& sizeLine = sizeDefault);
  void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
  CSize GetTotalSize() const { return m_totalLog; }
  CPoint GetScrollPosition() const;        // logical units
  CPoint GetDeviceScrollPosition() const;  // pixels
  void ScrollToPosition(POINT pt);         // logical units
  void ScrollToDevicePosition(POINT ptDev);
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);
  void UpdateBars();

  int m_nMapMode = MM_TEXT;
  CSize m_totalLog{0, 0}, m_totalDev{0, 0}, m_pageDev{0, 0}, m_lineDev{0, 0};

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  DECLARE_MESSAGE_MAP()
};

// A view made from a dialog template: its controls are children of the view.
class ULM_EXPORT CFormView : public CScrollView {
  DECLARE_DYNAMIC(CFormView)
 public:
  explicit CFormView(UINT nIDTemplate);
  explicit CFormView(LPCTSTR lpszTemplateName);
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;
  void OnDraw(CDC*) override {}
  void OnInitialUpdate() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Control notifications the view and its document leave go on to the frame (buttons with
  // command ids act like the frame's commands).
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The template's size in pixels: the view scrolls when its window is smaller.
  CSize GetTemplateSize() const { return m_sizeTemplate; }
  LPCTSTR m_lpszTemplateName;
  CString m_strTemplateName;

 protected:
  CSize m_sizeTemplate{0, 0};
  int m_baseX = 6, m_baseY = 13;  // dialog base units of the template's font
};

// A part of a container document (embedded items derive from it); the document owns its items.
class COleDocument;
class ULM_EXPORT CDocItem : public CCmdTarget {
  DECLARE_DYNAMIC(CDocItem)
 public:
  ~CDocItem() override;
  COleDocument* GetDocument() const { return m_pDocument; }
  virtual BOOL IsBlank() const { return FALSE; }
  COleDocument* m_pDocument = nullptr;
};

// A document that holds items besides its own data. Compound-file storage is asked for but the
// document is kept as one plain archive file here (there is no compound storage); items are
// deleted with the document's contents when it closes.
class ULM_EXPORT COleDocument : public CDocument {
  DECLARE_DYNAMIC(COleDocument)
 public:
  COleDocument();
  ~COleDocument() override;
  void EnableCompoundFile(BOOL bEnable = TRUE) { m_bCompoundFile = bEnable; }
  BOOL HasCompoundFile() const { return m_bCompoundFile; }
  virtual void AddItem(CDocItem* pItem);
  virtual void RemoveItem(CDocItem* pItem);
  POSITION GetStartPosition() const;
  CDocItem* GetNextItem(POSITION& pos) const;
  int GetItemCount() const { return (int)m_items.size(); }
  // No item is ever active in place (there is no embedding server here).
  CDocItem* GetInPlaceActiveItem(CWnd*) const { return nullptr; }
  void DeleteContents() override;
  void OnCloseDocument() override;

 protected:
  BOOL m_bCompoundFile = FALSE;
  std::vector<CDocItem*> m_items;
};

// A view that is a control: its window is of the control's class, so the control draws and
// answers itself; its notifications come back to the view by reflection.
class ULM_EXPORT CCtrlView : public CView {
  DECLARE_DYNAMIC(CCtrlView)
 public:
  CCtrlView(LPCTSTR lpszClass, DWORD dwStyle);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnDraw(CDC*) override {}
  CString m_strClass;
  DWORD m_dwDefaultStyle;

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class CTreeCtrl;
// A view that is a tree control ("SysTreeView32").
class ULM_EXPORT CTreeView : public CCtrlView {
  DECLARE_DYNCREATE(CTreeView)
 public:
  CTreeView();
  ~CTreeView() override;
  // The tree control of the view's own window.
  CTreeCtrl& GetTreeCtrl() const;

 private:
  CTreeCtrl* m_pTree;  // looks at the view's window; not attached to it
};

// ---- Document templates

class ULM_EXPORT CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
 public:
  CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
               CRuntimeClass* pViewClass);
  ~CDocTemplate() override;

  enum DocStringIndex {
    windowTitle,
    docName,
    fileNewName,
    filterName,
    filterExt,
    regFileTypeId,
    regFileTypeName
  };
  // The parts of the template's string ("\n" separated).
  virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;

  virtual POSITION GetFirstDocPosition() const;
  virtual CDocument* GetNextDoc(POSITION& rPos) const;
  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);
  virtual CDocument* CreateNewDocument();
  virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
  virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
  virtual void SetDefaultTitle(CDocument* pDocument);
  virtual void CloseAllDocuments(BOOL bEndSession);
  virtual BOOL SaveAllModified();
  virtual void LoadTemplate();

  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  CString m_strDocStrings;
  HMENU m_hMenuShared = nullptr;
  HACCEL m_hAccelTable = nullptr;
  std::vector<CDocument*> m_docList;
  int m_nUntitledCount = 0;
};

class ULM_EXPORT CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)
 public:
  CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                    CRuntimeClass* pViewClass);
  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
};

class ULM_EXPORT CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)
 public:
  CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                     CRuntimeClass* pViewClass);
  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
};

// The application's document templates (CWinApp::AddDocTemplate and the file commands use it).
class ULM_EXPORT CDocManager {
 public:
  ~CDocManager();
  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  void OnFileNew();
  void CloseAllDocuments(BOOL bEndSession);
  BOOL SaveAllModified();
  int GetOpenDocumentCount();
  std::vector<CDocTemplate*> m_templateList;
};
ULM_EXPORT CDocManager* AfxGetDocManager();

// ---- Control bars

#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_NOALIGN 0x00000000L
#define CBRS_ALL 0x0040FFFFL

#define TBBS_BUTTON 0x00
#define TBBS_SEPARATOR 0x01
#define TBBS_CHECKBOX 0x02
#define TBBS_GROUP 0x04
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_CHECKED 0x0100
#define TBBS_PRESSED 0x0200
#define TBBS_DISABLED 0x0400
#define TBBS_INDETERMINATE 0x0800
#define TBBS_HIDDEN 0x1000
#define TBBS_WRAPPED 0x2000

#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT 0x0200
#define SBPS_OWNERDRAW 0x1000
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

class ULM_EXPORT CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  CControlBar();
  ~CControlBar() override;
  // The size the bar wants along its side (bStretch: the whole side).
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {}
  void EnableDocking(DWORD dwDockStyle);
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  BOOL IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }
  BOOL IsHorz() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }
  CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
  int GetCount() const;
  BOOL IsVisible() const;
  void PostNcDestroy() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;
  CFrameWnd* m_pDockSite = nullptr;
  BOOL m_bAutoDelete = FALSE;
  int m_cxLeftBorder = 2, m_cxRightBorder = 2, m_cyTopBorder = 2, m_cyBottomBorder = 2;
  // The small frame the bar floats in (null while docked).
  class CMiniDockFrameWnd* m_pFloatFrame = nullptr;
  // Dragging the bar by its empty part (docking bars only): where the drag was taken, in the
  // bar's client coordinates.
  bool m_bDragging = false;
  CPoint m_ptDragStart{0, 0};

 protected:
  BOOL CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
  friend class CFrameWnd;
};

#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#define AFX_IDW_DOCKBAR_FLOAT 0xE81F

// A small top-level frame with a thin caption (tool windows, floating bars).
class ULM_EXPORT CMiniFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMiniFrameWnd)
 public:
  CMiniFrameWnd();
  BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd = nullptr, UINT nID = 0);
};

// The frame a floating control bar lives in: sized to the bar; closing it hides the bar.
class ULM_EXPORT CMiniDockFrameWnd : public CMiniFrameWnd {
  DECLARE_DYNCREATE(CMiniDockFrameWnd)
 public:
  CControlBar* m_pBar = nullptr;
  CFrameWnd* m_pMainFrame = nullptr;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  // Sizes the frame around the bar, its window's top left at ptScreen.
  void FitTo(CPoint ptScreen);

 protected:
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()
};

// Drop-down buttons (style TBSTYLE_DROPDOWN): a press on the arrow part tells the owner frame.
#define TBSTYLE_EX_DRAWDDARROWS 0x00000001
#define TBN_FIRST (0U - 700U)
#define TBN_DROPDOWN (TBN_FIRST - 10)
#define TBDDRET_DEFAULT 0
#define TBDDRET_NODEFAULT 1
struct TBBUTTON {
  int iBitmap;
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
  BYTE bReserved[6];
  DWORD_PTR dwData;
  INT_PTR iString;
};
struct NMTOOLBAR {
  NMHDR hdr;
  int iItem;  // the command of the button
  TBBUTTON tbButton;
  int cchText;
  LPTSTR pszText;
  RECT rcButton;  // in the bar's client coordinates
};
typedef NMTOOLBAR* LPNMTOOLBAR;

struct TBBUTTON_ITEM {
  UINT nID;
  UINT nStyle;
  int iImage;
  CString strText;
};

// The messages of a tool-bar control (sent to the bar's window).
#ifndef TB_ENABLEBUTTON
#define TB_ENABLEBUTTON (WM_USER + 1)
#define TB_CHECKBUTTON (WM_USER + 2)
#define TB_PRESSBUTTON (WM_USER + 3)
#define TB_HIDEBUTTON (WM_USER + 4)
#define TB_ISBUTTONENABLED (WM_USER + 9)
#define TB_ISBUTTONCHECKED (WM_USER + 10)
#define TB_ISBUTTONPRESSED (WM_USER + 11)
#define TB_ISBUTTONHIDDEN (WM_USER + 12)
#define TB_SETSTATE (WM_USER + 17)
#define TB_GETSTATE (WM_USER + 18)
#define TB_DELETEBUTTON (WM_USER + 22)
#define TB_GETBUTTON (WM_USER + 23)
#define TB_BUTTONCOUNT (WM_USER + 24)
#define TB_COMMANDTOINDEX (WM_USER + 25)
#define TB_GETITEMRECT (WM_USER + 29)
#define TB_SETBUTTONSIZE (WM_USER + 31)
#define TB_SETBITMAPSIZE (WM_USER + 32)
#define TB_GETRECT (WM_USER + 51)
#define TB_SETHOTIMAGELIST (WM_USER + 52)
#define TB_GETHOTIMAGELIST (WM_USER + 53)
#define TB_GETBUTTONSIZE (WM_USER + 58)
#define TB_HITTEST (WM_USER + 69)
#define TB_SETEXTENDEDSTYLE (WM_USER + 84)
#define TB_GETEXTENDEDSTYLE (WM_USER + 85)
#endif
#define TBSTATE_CHECKED 0x01
#define TBSTATE_PRESSED 0x02
#define TBSTATE_ENABLED 0x04
#define TBSTATE_HIDDEN 0x08
#define TBSTATE_INDETERMINATE 0x10
#define TBSTATE_WRAP 0x20

// The tool-bar control under a CToolBar: the same window seen through the control's messages, so
// that code measuring or switching buttons by the control works on the bar.
class ULM_EXPORT CToolBarCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolBarCtrl)
 public:
  int GetButtonCount() const { return (int)Send(TB_BUTTONCOUNT, 0, 0); }
  // The button's rectangle in the bar's client coordinates; FALSE for a hidden or missing button.
  BOOL GetItemRect(int nIndex, LPRECT lpRect) const {
    return (BOOL)Send(TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect);
  }
  BOOL GetRect(int nID, LPRECT lpRect) const { return (BOOL)Send(TB_GETRECT, (WPARAM)nID, (LPARAM)lpRect); }
  BOOL GetButton(int nIndex, TBBUTTON* pButton) const {
    return (BOOL)Send(TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)pButton);
  }
  int CommandToIndex(UINT nID) const { return (int)Send(TB_COMMANDTOINDEX, nID, 0); }
  BOOL EnableButton(int nID, BOOL bEnable = TRUE) { return (BOOL)Send(TB_ENABLEBUTTON, nID, bEnable); }
  BOOL CheckButton(int nID, BOOL bCheck = TRUE) { return (BOOL)Send(TB_CHECKBUTTON, nID, bCheck); }
  BOOL PressButton(int nID, BOOL bPress = TRUE) { return (BOOL)Send(TB_PRESSBUTTON, nID, bPress); }
  BOOL HideButton(int nID, BOOL bHide = TRUE) { return (BOOL)Send(TB_HIDEBUTTON, nID, bHide); }
  BOOL IsButtonEnabled(int nID) const { return (BOOL)Send(TB_ISBUTTONENABLED, nID, 0); }
  BOOL IsButtonChecked(int nID) const { return (BOOL)Send(TB_ISBUTTONCHECKED, nID, 0); }
  BOOL IsButtonPressed(int nID) const { return (BOOL)Send(TB_ISBUTTONPRESSED, nID, 0); }
  BOOL IsButtonHidden(int nID) const { return (BOOL)Send(TB_ISBUTTONHIDDEN, nID, 0); }
  int GetState(int nID) const { return (int)Send(TB_GETSTATE, nID, 0); }
  BOOL SetState(int nID, UINT nState) { return (BOOL)Send(TB_SETSTATE, nID, nState); }
  BOOL DeleteButton(int nIndex) { return (BOOL)Send(TB_DELETEBUTTON, nIndex, 0); }
  DWORD GetButtonSize() const { return (DWORD)Send(TB_GETBUTTONSIZE, 0, 0); }
  BOOL SetButtonSize(CSize size) { return (BOOL)Send(TB_SETBUTTONSIZE, 0, MAKELONG(size.cx, size.cy)); }
  BOOL SetBitmapSize(CSize size) { return (BOOL)Send(TB_SETBITMAPSIZE, 0, MAKELONG(size.cx, size.cy)); }
  int HitTest(LPPOINT ppt) const { return (int)Send(TB_HITTEST, 0, (LPARAM)ppt); }
  DWORD SetExtendedStyle(DWORD dwExStyle) { return (DWORD)Send(TB_SETEXTENDEDSTYLE, 0, dwExStyle); }
  DWORD GetExtendedStyle() const { return (DWORD)Send(TB_GETEXTENDEDSTYLE, 0, 0); }
  class CImageList* SetHotImageList(class CImageList* pImageList) {
    return reinterpret_cast<class CImageList*>(Send(TB_SETHOTIMAGELIST, 0, (LPARAM)pImageList));
  }
  class CImageList* GetHotImageList() const {
    return reinterpret_cast<class CImageList*>(Send(TB_GETHOTIMAGELIST, 0, 0));
  }

 private:
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) const;
};

class ULM_EXPORT CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
 public:
  CToolBar();
  ~CToolBar() override;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                UINT nID = AFX_IDW_TOOLBAR);
  // Buttons and their images from the tool-bar template and bitmap of the language libraries.
  BOOL LoadToolBar(UINT nIDResource);
  BOOL LoadToolBar(LPCTSTR lpszResourceName);
  BOOL LoadBitmap(UINT nIDResource);
  BOOL LoadBitmap(LPCTSTR lpszResourceName);
  // Images from a bitmap already loaded: a strip of images of the button image size.
  BOOL SetBitmap(HBITMAP hbmImageWell);
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  void SetSizes(SIZE sizeButton, SIZE sizeImage);
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
  void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
  BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
  CString GetButtonText(int nIndex) const;
  BOOL DeleteButton(int nIndex);
  // Texts of the tool tips: the part after "\n" of the command's string.
  CString GetToolTipText(int nIndex) const;
  int HitTest(CPoint point) const;
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  int GetCount() const { return (int)m_buttons.size(); }
  // Rows of buttons when the bar wraps (TBSTYLE_WRAPABLE) at a width, or runs vertically.
  int WrapToWidth(int cx);
  // The bar's own control: buttons by command, item rectangles, extended styles (drop-down
  // arrows) and the images of hot buttons, through the control's messages.
  CToolBarCtrl& GetToolBarCtrl() const;
  // The number of images of the bar's image well, and one image drawn onto a device context with
  // its transparent grey left out (for pictures of commands elsewhere, as menus show them).
  int GetImageCount() const;
  BOOL DrawButtonImage(int iImage, CDC* pDC, int x, int y) const;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DWORD SetExtendedStyle(DWORD dwExStyle) {
    DWORD old = m_dwExStyle;
    m_dwExStyle = dwExStyle;
    return old;
  }
  DWORD GetExtendedStyle() const { return m_dwExStyle; }
  class CImageList* SetHotImageList(class CImageList* pImageList) {
    class CImageList* old = m_pHotImages;
    m_pHotImages = pImageList;
    return old;
  }
  DWORD m_dwExStyle = 0;
  class CImageList* m_pHotImages = nullptr;
  static constexpr int kDropArrow = 12;  // width of a drop-down button's arrow part

  std::vector<TBBUTTON_ITEM> m_buttons;
  CSize m_sizeButton{23, 22}, m_sizeImage{16, 15};
  DWORD m_dwCtrlStyle = 0;
  void* m_pImages = nullptr;  // the image strip (framework)

 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
  int m_nPressed = -1;
  mutable CToolBarCtrl m_ctrl;  // the control's view of this window (not attached to it)
  // Answers a tool-bar control message; false when msg is not one.
  bool ControlMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

 public:
  int m_nHot = -1;  // the button under the mouse (its tip shows, its prompt is the status text)
};

struct STATUSPANE {
  UINT nID;
  UINT nStyle;
  int cxText;
  CString strText;
  HICON hIcon = nullptr;  // drawn at the pane's left, before the text
};

class ULM_EXPORT CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
 public:
  CStatusBar();
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
              UINT nID = AFX_IDW_STATUS_BAR);
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
  // Panes by command id; their texts (and widths) from the strings of those ids (ID_SEPARATOR: empty).
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
  BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
  CString GetPaneText(int nIndex) const;
  void GetPaneText(int nIndex, CString& s) const { s = GetPaneText(nIndex); }
  // An icon shown in a pane (null: none); the pane is redrawn when it changes.
  BOOL SetPaneIcon(int nIndex, HICON hIcon);
  HICON GetPaneIcon(int nIndex) const;
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
  UINT GetPaneStyle(int nIndex) const;
  void SetPaneStyle(int nIndex, UINT nStyle);
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  // The rectangle of a pane in the bar's client coordinates (a progress bar goes there).
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  int GetCount() const { return (int)m_panes.size(); }
  std::vector<STATUSPANE> m_panes;

 protected:
  afx_msg void OnPaint();
  afx_msg LRESULT OnSetText(WPARAM, LPARAM);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()
  void Layout(std::vector<CRect>& rects) const;
};

class ULM_EXPORT CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)
 public:
  CDialogBar();
  BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
  BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID);
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  CSize m_sizeDefault{0, 0};
};

// Rebar styles, band styles and messages.
#define RBS_VARHEIGHT 0x0200
#define RBS_BANDBORDERS 0x0400
#define RBS_AUTOSIZE 0x2000
#define RBBS_HIDDEN 0x00000008
#define RBBS_GRIPPERALWAYS 0x00000080
#define RBBS_NOGRIPPER 0x00000100
#define RB_GETRECT (WM_USER + 9)
#define RB_GETBANDCOUNT (WM_USER + 12)
#define RB_IDTOINDEX (WM_USER + 16)
#define RB_GETBARHEIGHT (WM_USER + 27)
#define RB_SHOWBAND (WM_USER + 35)

class ULM_EXPORT CReBar : public CControlBar {
  DECLARE_DYNAMIC(CReBar)
 public:
  // dwCtrlStyle CCS_VERT lays the bands side by side from the left, each band a column.
  BOOL Create(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
              UINT nID = AFX_IDW_REBAR);
  // Bands: each holds a child window (a tool bar, a dialog bar ...), one under the other (or one
  // beside the other when vertical). A band's id is its child's control id; RBBS_GRIPPERALWAYS
  // gives it a gripper before the child, RBBS_HIDDEN hides it.
  BOOL AddBar(CWnd* pBar, LPCTSTR pszText = nullptr, CBitmap* pbmp = nullptr, DWORD dwStyle = 0);
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  int GetBandCount() const { return static_cast<int>(m_bands.size()); }
  // The index of the band of that id, -1 when none.
  int IdToIndex(UINT nID) const;
  BOOL ShowBand(int index, BOOL bShow);
  BOOL IsBandVisible(int index) const;
  // The band's rectangle in the rebar's client coordinates (empty for a hidden band).
  BOOL GetBandRect(int index, LPRECT lpRect) const;
  BOOL IsVertical() const { return m_bVertical; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  static constexpr int kGripperWidth = 8;
  std::vector<CWnd*> m_bands;
  std::vector<DWORD> m_bandStyles;
  BOOL m_bVertical = FALSE;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
  // The bands' rectangles for the given client size, hidden bands empty.
  std::vector<CRect> BandRects(int cx, int cy) const;
  int BandThickness(size_t i) const;
};

// A frame split into panes: each pane a view of the same document.
class ULM_EXPORT CSplitterWnd : public CWnd {
 public:
  CSplitterWnd();
  BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                    UINT nID = AFX_IDW_PANE_FIRST);
  BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
  CWnd* GetPane(int row, int col) const;
  int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void SetColumnInfo(int col, int cxIdeal, int cxMin);
  void RecalcLayout();
  int m_nRows = 0, m_nCols = 0;
  std::vector<int> m_rowSizes, m_colSizes;

  // Dynamic splitters: one pane of the context's view class at first, split by the program or by
  // dragging a splitter bar, each new pane a view of the same document; a pane dragged smaller
  // than the minimum size goes.
  BOOL Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = AFX_IDW_PANE_FIRST);
  virtual BOOL SplitRow(int cyBefore);
  virtual BOOL SplitColumn(int cxBefore);
  virtual void DeleteRow(int rowDelete);
  virtual void DeleteColumn(int colDelete);
  BOOL IsDynamic() const { return m_bDynamic; }
  static constexpr int kSplitterGap = 4;  // the width of a splitter bar between panes
  BOOL m_bDynamic = FALSE;
  int m_nMaxRows = 1, m_nMaxCols = 1;
  CSize m_sizeMin{10, 10};
  CRuntimeClass* m_pDynamicViewClass = nullptr;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
  // The splitter bar being dragged: a row (after row m_nTrack) or a column; -1 none.
  int m_nTrackRow = -1, m_nTrackCol = -1;
  CDocument* PaneDocument() const;
};

// ---- Printing

class ULM_EXPORT CPrintInfo {
 public:
  CPrintInfo();
  ~CPrintInfo();
  void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
  void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  UINT GetFromPage() const { return m_nFromPage; }
  UINT GetToPage() const { return m_nToPage; }
  UINT GetOffsetPage() const { return 0; }

  CPrintDialog* m_pPD;
  BOOL m_bDirect = FALSE;   // print without the dialog
  BOOL m_bPreview = FALSE;  // the preview draws
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  CString m_strPageDesc;
  LPVOID m_lpUserData = nullptr;
  CRect m_rectDraw;  // the printable area of the page (device units)
  UINT m_nMinPage = 1, m_nMaxPage = 0xFFFF;
  UINT m_nFromPage = 1, m_nToPage = 0xFFFF;
  UINT m_nJobNumber = 0;
  CString m_strOutputFile;  // the PDF file (empty: the printer's set-up)
};

// The print preview: while it runs it is the frame's active view in place of the frame's client
// area, with its own bar (the dialog bar of the resource given to DoPrintPreview, or a tool bar of
// the framework) instead of the frame's bars. Commands of the bar reach it through the frame.
#define AFX_ID_PREVIEW_CLOSE ID_PREVIEW_CLOSE
#define AFX_ID_PREVIEW_NUMPAGE ID_PREVIEW_NUMPAGE
#define AFX_ID_PREVIEW_NEXT ID_PREVIEW_NEXT
#define AFX_ID_PREVIEW_PREV ID_PREVIEW_PREV
#define AFX_ID_PREVIEW_PRINT ID_PREVIEW_PRINT
#define AFX_ID_PREVIEW_ZOOMIN ID_PREVIEW_ZOOMIN
#define AFX_ID_PREVIEW_ZOOMOUT ID_PREVIEW_ZOOMOUT
#define AFX_IDW_PANE_SAVE 0xEA21

class ULM_EXPORT CPreviewView : public CScrollView {
  DECLARE_DYNCREATE(CPreviewView)
 public:
  CPreviewView();
  ~CPreviewView() override;
  static CPreviewView* GetActive();
  UINT GetCurrentPage() const { return m_pInfo ? m_pInfo->m_nCurPage : 0; }
  int GetZoom() const { return m_nZoom; }
  void SetCurrentPage(UINT nPage);
  void Close();
  void OnDraw(CDC* pDC) override;
  CPrintInfo* m_pInfo = nullptr;
  CView* m_pPrintView = nullptr;
  CFrameWnd* m_pFrame = nullptr;
  CControlBar* m_pBar = nullptr;  // the preview's bar in the frame
  int m_nZoom = 0;                // 0: whole page, 1, 2: closer
  void* m_pPage = nullptr;        // the rendered page (framework)
  void* m_pPage2 = nullptr;       // the page after it, shown beside it in two-page mode
  void RenderPage();
  // One or two pages side by side (the one/two page command switches).
  void SetPageCount(UINT nPages);
  UINT GetPageCount() const { return m_nPages; }
  UINT m_nPages = 1;

 protected:
  afx_msg void OnNextPage();
  afx_msg void OnPrevPage();
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  afx_msg void OnPreviewPrint();
  afx_msg void OnPreviewClose();
  afx_msg void OnUpdateNextPage(CCmdUI* pCmdUI);
  afx_msg void OnUpdatePrevPage(CCmdUI* pCmdUI);
  afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
  afx_msg void OnUpdateZoomOut(CCmdUI* pCmdUI);
  afx_msg void OnNumPage();
  afx_msg void OnUpdateNumPage(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
  // What the preview hid in the frame, given back when it closes.
  CWnd* m_pOldPane = nullptr;
  CView* m_pOldActive = nullptr;
  std::vector<CControlBar*> m_hiddenBars;
  friend class CView;
};

// ---- Clipboard

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_UNICODETEXT 13
ULM_EXPORT BOOL OpenClipboard(HWND hWndNewOwner);
ULM_EXPORT BOOL CloseClipboard();
ULM_EXPORT BOOL EmptyClipboard();
ULM_EXPORT UINT RegisterClipboardFormat(LPCTSTR lpszFormat);
ULM_EXPORT BOOL IsClipboardFormatAvailable(UINT format);
// Data as bytes: text is UTF-8 with its terminating zero.
ULM_EXPORT BOOL SetClipboardBytes(UINT format, const void* pData, size_t nSize);
ULM_EXPORT BOOL GetClipboardBytes(UINT format, CString* pText, std::vector<unsigned char>* pData);

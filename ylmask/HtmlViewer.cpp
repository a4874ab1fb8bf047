// The HTML viewer windows: one MDI child per page in the host's main window, with its own menu,
// tool bar and accelerators (back and forward, five text sizes, save as, page setup, print, preview,
// find, the output settings). A page is found again by its title; closing its window deletes the
// page file.
#include "ylmask/HtmlViewer.h"

#include "semvolt/CurBases.h"
#include "system/FileSystem.h"
#include "system/Profile.h"
#include "ui/CWinApp.h"
#include "ui/Menu.h"
#include "ylmask/Resource.h"
#include "ylmask/Ylmask.h"

namespace {
// The static local is handed out by reference, so InitHtmlDoc assigns through it. It stays null
// until then, and ViewDocHtml takes null to mean that no template is registered yet.
CMultiDocTemplate*& Template() {
  static CMultiDocTemplate* t = nullptr;
  return t;
}

CString CurrentFolder() {
  char buf[301] = {};
  GetCurrentDirectory(300, buf);
  return buf;
}
}  // namespace

CMultiDocTemplate* HtmlDocTemplate() {
  return Template();
}

// ---------------------------------------------------------------- CHTMLDoc

IMPLEMENT_DYNCREATE(CHTMLDoc, CDocument)

CHTMLDoc::~CHTMLDoc() {
  // The name is relative to the folder that is current at this moment, not to the one at opening.
  // A document whose window could not be created still has an empty name here, so the page file
  // survives that failure.
  if (!m_fileName.IsEmpty()) DeleteFile(CurrentFolder() + "\\" + m_fileName);
}

// ---------------------------------------------------------------- CHTMLFrame

IMPLEMENT_DYNCREATE(CHTMLFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CHTMLFrame, CMDIChildWnd)
ON_WM_CREATE()
ON_COMMAND(ID_YL_CLOSE, OnCloseWindow)
ON_COMMAND(ID_YL_OPTIONS, OnOptions)
ON_COMMAND(ID_YL_FONTSIZE, OnFontSize)
ON_NOTIFY(TBN_DROPDOWN, AFX_IDW_TOOLBAR, OnDropDown)
END_MESSAGE_MAP()

int CHTMLFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // The ".\\" makes the lookup use the current folder; a bare file name would be searched in the
  // Windows folder.
  const bool large = GetPrivateProfileInt("GLOBAL", "LargToolBar", 0, ".\\Fasq.ini") == 1;
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                             WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY,
                             CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
      !m_wndToolBar.LoadToolBar(large ? IDR_YLMASK_BAR_LARGE : IDR_YLMASK_BAR))
    return -1;
  // The tool bar control keeps only the handle of the list, so the images live in a member as long
  // as the frame. A failure here merely leaves the bar without hot images, while a missing tool
  // bar makes the creation fail.
  if (m_hotImages.Create(large ? IDB_YLMASK_HOT_LARGE : IDB_YLMASK_HOT, large ? 32 : 16, 0, RGB(255, 0, 255)))
    m_wndToolBar.GetToolBarCtrl().SetHotImageList(&m_hotImages);
  m_wndToolBar.GetToolBarCtrl().SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
  // The 7 is a position in the tool bar resource, separators included, and must follow the size
  // button if the resource changes. With the arrow drawn apart, a click on the arrow arrives in
  // OnDropDown and a click on the button itself as a command.
  m_wndToolBar.SetButtonStyle(7, m_wndToolBar.GetButtonStyle(7) | TBSTYLE_DROPDOWN);
  return 0;
}

void CHTMLFrame::OnCloseWindow() {
  MDIDestroy();
}

void CHTMLFrame::OnOptions() {
  DlgOptions();
}

void CHTMLFrame::OnDropDown(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMTOOLBAR*>(pNMHDR);
  *pResult = TBDDRET_DEFAULT;
  if (nm->iItem != ID_YL_FONTSIZE) return;
  CMenu menu;
  if (!menu.LoadMenu(IDR_YLMASK_SIZES)) return;
  CMenu* sizes = menu.GetSubMenu(0);
  if (!sizes) return;
  CRect r = nm->rcButton;
  // The rectangle comes in tool bar coordinates, but the menu is placed in screen coordinates. The
  // main window owns the menu, so the chosen size is routed from there to the active view.
  m_wndToolBar.ClientToScreen(&r);
  sizes->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, r.left, r.bottom + 1, AfxGetMainWnd());
}

// ---------------------------------------------------------------- CHTMLView

IMPLEMENT_DYNCREATE(CHTMLView, CHtmlView)

BEGIN_MESSAGE_MAP(CHTMLView, CHtmlView)
ON_COMMAND(ID_YL_BACK, OnBack)
ON_COMMAND(ID_YL_FORWARD, OnForward)
ON_COMMAND_RANGE(ID_YL_SIZE_LARGEST, ID_YL_SIZE_SMALLEST, OnTextSize)
ON_UPDATE_COMMAND_UI_RANGE(ID_YL_SIZE_LARGEST, ID_YL_SIZE_SMALLEST, OnUpdateTextSize)
ON_COMMAND(ID_YL_SAVEAS, OnSaveAs)
ON_COMMAND(ID_FILE_PAGE_SETUP, OnPageSetup)
ON_COMMAND(ID_FILE_PRINT, OnPrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnPreview)
ON_COMMAND(ID_EDIT_FIND, OnFind)
END_MESSAGE_MAP()

namespace {
// The text size states of the commands 11060 to 11064 and the browser's zoom of each.
const int kFontState[] = {2, 1, 3, 4, 5};
// Both arrays are indexed by the command minus ID_YL_SIZE_LARGEST and must keep the same order:
// the third command gives state 3 and zoom 2. The states serve only to tell which item carries the
// mark.
const int kZoom[] = {4, 3, 2, 1, 0};
}  // namespace

void CHTMLView::OnInitialUpdate() {
  CHtmlView::OnInitialUpdate();
  m_fontState = 3;
  m_workFolder = CurrentFolder();
  // The document's file name must be set before the initial update, as ViewDocHtml does; otherwise
  // the browser would be sent to the bare folder.
  m_url = m_workFolder + "\\" + GetDocument()->m_fileName;
  Navigate2(m_url);
}

void CHTMLView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (bActivate) UpdateWindow();
  CHtmlView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CHTMLView::OnBack() {
  GoBack();
}
void CHTMLView::OnForward() {
  GoForward();
}

void CHTMLView::OnTextSize(UINT id) {
  int i = int(id) - ID_YL_SIZE_LARGEST;
  m_fontState = kFontState[i];
  int zoom = kZoom[i];
  ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &zoom, nullptr);
}

void CHTMLView::OnUpdateTextSize(CCmdUI* pCmdUI) {
  pCmdUI->SetRadio(kFontState[pCmdUI->m_nID - ID_YL_SIZE_LARGEST] == m_fontState);
}

void CHTMLView::OnSaveAs() {
  ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_PROMPTUSER);
  // The save dialog can change the current folder of the process. The document's destructor builds
  // the path of the page file from that folder, so it is put back here.
  SetCurrentDirectory(m_workFolder);
}
void CHTMLView::OnPageSetup() {
  ExecWB(OLECMDID_PAGESETUP, OLECMDEXECOPT_DODEFAULT);
}
void CHTMLView::OnPrint() {
  ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_DODEFAULT);
}
void CHTMLView::OnPreview() {
  ExecWB(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_DODEFAULT);
}
void CHTMLView::OnFind() {
  ExecWB(OLECMDID_FIND, OLECMDEXECOPT_DODEFAULT);
}

// ---------------------------------------------------------------- exports

void InitHtmlDoc() {
  int exitMenu = 0;
  GetKeyValue(-1, "", "ExplMenuExit", 0, exitMenu);
  Template() = new CMultiDocTemplate(exitMenu ? IDR_YLMASK_EXIT : IDR_YLMASK, RUNTIME_CLASS(CHTMLDoc),
                                     RUNTIME_CLASS(CHTMLFrame), RUNTIME_CLASS(CHTMLView));
  if (CWinApp* app = AfxGetApp()) app->AddDocTemplate(Template());
}

// The title is the key: a page already open under it is reloaded and brought forward, and fileName
// is used only when a new window is made.
void ViewDocHtml(CString title, CString fileName) {
  if (!Template()) InitHtmlDoc();
  CMultiDocTemplate* tmpl = Template();
  POSITION pos = tmpl->GetFirstDocPosition();
  while (pos) {
    auto* doc = dynamic_cast<CHTMLDoc*>(tmpl->GetNextDoc(pos));
    if (!doc || doc->GetTitle() != title) continue;
    POSITION v = doc->GetFirstViewPosition();
    auto* view = v ? dynamic_cast<CHTMLView*>(doc->GetNextView(v)) : nullptr;
    // A document without a view of this class cannot be shown again, so the search ends and a new
    // window is opened.
    if (!view) break;
    view->Refresh();
    if (auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) {
      frame->MDIActivate();
      frame->MDIRestore();
    }
    return;
  }
  auto* doc = dynamic_cast<CHTMLDoc*>(tmpl->CreateNewDocument());
  if (!doc) return;
  doc->SetTitle(title);
  CFrameWnd* frame = tmpl->CreateNewFrame(doc, nullptr);
  if (!frame) {
    // Without a frame no window would ever close this document, so it is deleted by hand.
    delete doc;
    return;
  }
  // The order matters: after the frame exists, so that a failed opening does not delete the page,
  // and before InitialUpdateFrame, which leads to OnInitialUpdate and its navigation.
  doc->m_fileName = fileName;
  tmpl->InitialUpdateFrame(frame, doc);
}

// Documents, views and document templates: a document keeps its views and tells them of changes;
// a view draws its document through OnDraw; templates make a document with its frame and view.
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "core/CArchive.h"
#include "core/CFile.h"
#include "core/Exception.h"
#include "internal/WndImpl.h"
#include "res/Resources.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"

using namespace ulm::ui;

namespace {
// A string that isn't found becomes an empty one, so callers need no null check.
CString ResString(UINT nID) {
  const char* s = AfxFindStringResource(nullptr, nID);
  return s ? CString(s) : CString();
}
}  // namespace

// ---------------------------------------------------------------- CDocument

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

// The views are only detached here, not passed through RemoveView: that would call
// OnChangedViewList and could start closing a document already being destroyed.
CDocument::~CDocument() {
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
  for (CView* v : m_viewList) v->m_pDocument = nullptr;
}

// Null counts as an empty title. Views that have no parent frame are passed over.
void CDocument::SetTitle(LPCTSTR lpszTitle) {
  m_strTitle = lpszTitle ? lpszTitle : "";
  // The frames of the views show the new title.
  for (CView* v : m_viewList)
    if (CFrameWnd* f = v->GetParentFrame()) f->OnUpdateFrameTitle(TRUE);
}

// The title is what follows the last slash of either kind: "docs\old/a.txt" gives "a.txt".
// ReverseFind's -1 on both sides leaves the name whole.
void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL) {
  m_strPathName = lpszPathName ? lpszPathName : "";
  CString t = m_strPathName;
  int slash = std::max(t.ReverseFind('/'), t.ReverseFind('\\'));
  if (slash >= 0) t = t.Mid(slash + 1);
  SetTitle(t);
}

// A position is the index plus one dressed as a pointer, not an address, which leaves null free to
// mean the end.
POSITION CDocument::GetFirstViewPosition() const {
  return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>((uintptr_t)1);
}

// A null position wraps round to a huge index and so returns null. Since positions are indexes,
// adding or removing views during a walk shifts what they refer to.
CView* CDocument::GetNextView(POSITION& rPosition) const {
  size_t i = (size_t) reinterpret_cast<uintptr_t>(rPosition) - 1;
  if (i >= m_viewList.size()) {
    rPosition = nullptr;
    return nullptr;
  }
  CView* v = m_viewList[i];
  // With two views, position 1 returns the first and becomes 2; position 2 returns the second and
  // becomes null.
  rPosition = i + 1 < m_viewList.size() ? reinterpret_cast<POSITION>((uintptr_t)(i + 2)) : nullptr;
  return v;
}

// Null and a view already in the list are ignored, so a view is never listed twice and is told of
// each change once.
void CDocument::AddView(CView* pView) {
  if (!pView || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end()) return;
  m_viewList.push_back(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

// The view's pointer is cleared before OnChangedViewList, because that call may delete the
// document. After removing the last view, a caller must not touch the document unless it has
// switched m_bAutoDelete off.
void CDocument::RemoveView(CView* pView) {
  auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
  if (it == m_viewList.end()) return;
  m_viewList.erase(it);
  pView->m_pDocument = nullptr;
  OnChangedViewList();
}

// With auto-delete on, losing the last view runs through OnCloseDocument to `delete this`, so
// nothing may use the members after this call.
void CDocument::OnChangedViewList() {
  // A document without views goes away (unless it is kept on purpose).
  if (m_viewList.empty() && m_bAutoDelete) OnCloseDocument();
}

// Walks a copy, so that a view's OnUpdate may change the list without upsetting the loop. The
// sender is skipped as it already knows of the change; a null sender reaches every view.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  std::vector<CView*> views = m_viewList;
  for (CView* v : views)
    if (v != pSender) v->OnUpdate(pSender, lHint, pHint);
}

// Emptying the path makes the document nameless, so DoFileSave fails until a path is set again.
BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

// The file is opened before the old contents are dropped, so a path that can't be opened leaves
// the document as it was. A failure while reading leaves it empty instead. The path itself isn't
// stored here; the caller does that with SetPathName.
BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
  if (!lpszPathName) return FALSE;
  CFile file;
  CFileException fe;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) return FALSE;
  DeleteContents();
  CArchive ar(&file, CArchive::load);
  ar.m_pDocument = this;
  try {
    Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    // The exception is caught by pointer and has to be released through its own Delete.
    e->Delete();
    file.Abort();
    DeleteContents();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

// Returns TRUE only when both Serialize and Close came through without an exception. On any
// failure the modified flag stays as it was, so the document still counts as unsaved.
BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
  if (!lpszPathName) return FALSE;
  CFile file;
  CFileException fe;
  if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeWrite, &fe)) return FALSE;
  CArchive ar(&file, CArchive::store);
  ar.m_pDocument = this;
  try {
    Serialize(ar);
    // Close belongs inside the try: an exception while it finishes the archive must count as a
    // failed save too.
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    file.Abort();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  // Closing the frames removes the views; the document goes last.
  BOOL autoDelete = m_bAutoDelete;
  // Off during the loop, because removing the last view would otherwise enter OnCloseDocument
  // again through OnChangedViewList and delete the document while this call is still running.
  m_bAutoDelete = FALSE;
  // Each round takes at least the front view off the list, by destroying its frame, by RemoveView
  // or by the check at the end, so the loop comes to an end.
  while (!m_viewList.empty()) {
    CView* v = m_viewList.front();
    CFrameWnd* f = v->GetParentFrame();
    if (f && ::IsWindow(f->m_hWnd)) {
      f->DestroyWindow();
    } else {
      // The view is detached before its window goes, since PostNcDestroy deletes the view and the
      // pointer can't be used after that.
      RemoveView(v);
      if (::IsWindow(v->m_hWnd)) v->DestroyWindow();
    }
    // A frame without our views still: make sure the view is gone from the list.
    if (!m_viewList.empty() && m_viewList.front() == v) RemoveView(v);
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  // The last statement on purpose: once it has run neither this method nor its callers may use the
  // document.
  if (m_bAutoDelete) delete this;
}

// One view in another frame is enough to let this frame close without a question, as the document
// stays open there.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame) {
  // Other frames of this document keep it open; the last one asks to save.
  for (CView* v : m_viewList)
    if (v->GetParentFrame() != pFrame) return TRUE;
  return SaveModified();
}

// TRUE means the caller may go on: nothing was changed, the user chose not to save, or the save
// succeeded. Cancel and a failed save both give FALSE. That includes answering yes for a document
// without a path, which DoFileSave can't write.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString prompt = "Save changes to " + (m_strTitle.IsEmpty() ? CString("the document") : m_strTitle) + "?";
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      return DoFileSave();
    default:
      return TRUE;
  }
}

// An empty path is passed on as null, which DoSave refuses.
BOOL CDocument::DoFileSave() {
  return DoSave(m_strPathName.IsEmpty() ? nullptr : m_strPathName.GetString());
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  if (!lpszPathName || !*lpszPathName) return FALSE;  // no file dialog here: the caller names the file
  if (!OnSaveDocument(lpszPathName)) return FALSE;
  // The new name is taken only after the file has been written, so a failed save keeps the old
  // path and title. With bReplace off the document is written as a copy and keeps its name.
  if (bReplace) SetPathName(lpszPathName);
  return TRUE;
}

// OnCloseDocument may delete the document, so it must stay the last call here.
void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}
void CDocument::OnFileSave() {
  DoFileSave();
}
void CDocument::OnFileSaveAs() {
  DoSave(nullptr);
}

// The document's own handlers come first, then its template. Together with CView::OnCmdMsg, a
// command travels from view to document to template until one handles it.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---------------------------------------------------------------- CView

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
AFX_MSG_ENTRY(WM_LBUTTONDOWN, AFX_THIS->OnLButtonDownActivate((UINT)_c.wParam, CPoint()); _c.bHandled = FALSE;
              return 0;)
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMsg)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

CView::CView() = default;
// A view whose window was destroyed has already been detached in PostNcDestroy; this catches a
// view deleted without that step. The document may go with its last view.
CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

// Gives the nearest frame up the parent chain, so a view inside a splitter still finds the frame
// around it. Null before the window exists.
CFrameWnd* CView::GetParentFrame() const {
  if (!m_hWnd) return nullptr;
  for (CWnd* p = GetParent(); p; p = p->GetParent())
    if (auto* f = dynamic_cast<CFrameWnd*>(p)) return f;
  return nullptr;
}

// The creation parameter is taken to be a CCreateContext without any check, so whatever is passed
// as context to Create or CreateEx must be one, or null. This is where a view joins its document.
int CView::OnCreate(LPCREATESTRUCT lpcs) {
  auto* ctx = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
  if (ctx && ctx->m_pCurrentDoc) ctx->m_pCurrentDoc->AddView(this);
  return 0;
}

// Runs while the parent chain can still be walked, so the frame doesn't keep a pointer to a view
// that is about to be deleted.
void CView::OnDestroy() {
  if (CFrameWnd* f = GetParentFrame(); f && f->GetActiveView() == this) f->SetActiveView(nullptr, FALSE);
  CWnd::OnDestroy();
}

// The view owns itself and must have been made with `new`. RemoveView clears m_pDocument, so the
// destructor that follows doesn't remove the view a second time.
void CView::PostNcDestroy() {
  CDocument* doc = m_pDocument;
  if (doc) doc->RemoveView(this);
  delete this;
}

void CView::OnPaint() {
  CPaintDC dc(this);
  // Must come before OnDraw: a scrolling view sets its mapping mode and scrolled origin here, so
  // OnDraw can work in document coordinates.
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

// The message map passes an empty point, so the position can't be used here. An MDI child is
// brought forward first, then the view becomes its frame's active one.
void CView::OnLButtonDownActivate(UINT, CPoint) {
  CFrameWnd* f = GetParentFrame();
  if (!f) return;
  if (auto* child = dynamic_cast<CMDIChildWnd*>(f)) child->MDIActivate();
  f->SetActiveView(this);
}

void CView::OnMouseActivateView() {}

LRESULT CView::OnInitialUpdateMsg(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

// No sender and no hint mean that everything may have changed. An override that doesn't call this
// must update the view itself.
void CView::OnInitialUpdate() {
  OnUpdate(nullptr, 0, nullptr);
}
// Without knowledge of the hint the whole view is redrawn; a derived view can use it to redraw
// less.
void CView::OnUpdate(CView*, LPARAM, CObject*) {
  Invalidate();
}
// The focus moves only when this view is the one being activated and still has a window; giving up
// activation does nothing here.
void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
  if (bActivate && pActivateView == this && ::IsWindow(m_hWnd)) SetFocus();
}
void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  // Painting on the screen comes without a CPrintInfo. When printing, this ends the run after the
  // last page: with 3 as the maximum, page 4 clears the flag.
  if (pInfo) pInfo->m_bContinuePrinting = pInfo->m_nCurPage <= pInfo->GetMaxPage();
  (void)pDC;
}
BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) {
  return DoPreparePrinting(pInfo);
}
void CView::OnPrint(CDC* pDC, CPrintInfo*) {
  OnDraw(pDC);
}

// The view's own handlers go before the document's, so a view can override a command for itself.
BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---------------------------------------------------------------- CScrollView

IMPLEMENT_DYNAMIC(CScrollView, CView)
const SIZE CScrollView::sizeDefault = {0, 0};

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CScrollView::CScrollView() = default;

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
  m_nMapMode = nMapMode;
  m_totalLog = sizeTotal;
  // Logical sizes to pixels through a context of the mapping mode.
  CImageDC dc(1, 1, 96);
  // A mode of 0 or less isn't a mapping mode of the context, which then keeps its default.
  if (nMapMode > 0) dc.SetMapMode(nMapMode);
  CSize total = sizeTotal;
  dc.LPtoDP(&total);
  // In mapping modes whose y axis points up the converted height is negative; only the extent
  // matters here.
  m_totalDev = CSize(std::abs(total.cx), std::abs(total.cy));
  CSize page = sizePage, line = sizeLine;
  dc.LPtoDP(&page);
  dc.LPtoDP(&line);
  m_pageDev = CSize(std::abs(page.cx), std::abs(page.cy));
  m_lineDev = CSize(std::abs(line.cx), std::abs(line.cy));
  // Sizes left at 0 get defaults: a page is a tenth of the total, a line a tenth of the page but
  // at least 1 pixel. A total of 2000 gives pages of 200 and lines of 20.
  if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
  if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
  if (m_lineDev.cx == 0) m_lineDev.cx = std::max(1, m_pageDev.cx / 10);
  if (m_lineDev.cy == 0) m_lineDev.cy = std::max(1, m_pageDev.cy / 10);
  // Before the window exists the sizes are only stored; OnSize brings the bars up to date later.
  if (m_hWnd) UpdateBars();
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
  nMapMode = m_nMapMode;
  sizeTotal = m_totalDev;
  sizePage = m_pageDev;
  sizeLine = m_lineDev;
}

void CScrollView::UpdateBars() {
  // The bars take room from the client area once they show: a second pass sets the pages of
  // the client area that is left.
  for (int pass = 0; pass < 2; ++pass) {
    CRect r;
    GetClientRect(&r);
    for (int bar : {SB_HORZ, SB_VERT}) {
      int total = bar == SB_HORZ ? m_totalDev.cx : m_totalDev.cy;
      int page = bar == SB_HORZ ? r.Width() : r.Height();
      // The range is inclusive, hence total - 1. With a total of 1000 and a page of 300 the range
      // is 0 to 999 and the last position 700, the same limit as maxPos below.
      SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, std::max(0, total - 1), (UINT)std::max(0, page), 0, 0};
      SetScrollInfo(bar, &si, TRUE);
      int maxPos = std::max(0, total - page);
      // A window that has grown may leave the old position past the new end, so it is pulled back.
      if (GetScrollPos(bar) > maxPos) SetScrollPos(bar, maxPos);
    }
    CRect after;
    GetClientRect(&after);
    // If the client area didn't change, the pages just set are right and no second pass is needed.
    if (after == r) break;
  }
}

CPoint CScrollView::GetDeviceScrollPosition() const {
  return CPoint(const_cast<CScrollView*>(this)->GetScrollPos(SB_HORZ),
                const_cast<CScrollView*>(this)->GetScrollPos(SB_VERT));
}

// The sign stays as the conversion gives it, so y may be negative where the axis points up.
// ScrollToPosition takes absolute values, so the result can be handed back to it.
CPoint CScrollView::GetScrollPosition() const {
  CPoint pt = GetDeviceScrollPosition();
  CImageDC dc(1, 1, 96);
  if (m_nMapMode > 0) dc.SetMapMode(m_nMapMode);
  dc.DPtoLP(&pt);
  return pt;
}

// Every scroll ends here. The position is held between 0 and the total less the client area: 1000
// over a client of 300 allows 0 to 700. Contents smaller than the window stay at 0, which also
// keeps the bounds of clamp in order.
void CScrollView::ScrollToDevicePosition(POINT ptDev) {
  CRect r;
  GetClientRect(&r);
  int x = std::clamp((int)ptDev.x, 0, std::max(0, (int)m_totalDev.cx - r.Width()));
  int y = std::clamp((int)ptDev.y, 0, std::max(0, (int)m_totalDev.cy - r.Height()));
  // Has to be read before the bars are set, or the distance for the child windows would always be
  // zero.
  CPoint old = GetDeviceScrollPosition();
  SetScrollPos(SB_HORZ, x);
  SetScrollPos(SB_VERT, y);
  // Child windows (the controls of a form) move with the contents.
  int dx = old.x - x, dy = old.y - y;
  if (dx || dy) {
    // Scrolling from 100 to 140 gives dx = -40, so each child moves 40 pixels left with the
    // contents. MoveWindow takes the parent's client coordinates, hence the conversion from screen
    // coordinates.
    for (CWnd* c = GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
      CRect cr;
      c->GetWindowRect(&cr);
      ScreenToClient(&cr);
      c->MoveWindow(cr.left + dx, cr.top + dy, cr.Width(), cr.Height(), FALSE);
    }
  }
  Invalidate();
}

// The reverse of GetScrollPosition. Absolute values are taken because scroll positions aren't
// negative, whichever way the mapping mode's y axis runs.
void CScrollView::ScrollToPosition(POINT pt) {
  CImageDC dc(1, 1, 96);
  if (m_nMapMode > 0) dc.SetMapMode(m_nMapMode);
  CPoint p = pt;
  dc.LPtoDP(&p);
  ScrollToDevicePosition(CPoint(std::abs(p.x), std::abs(p.y)));
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (m_nMapMode > 0) pDC->SetMapMode(m_nMapMode);
  // Only the screen is shifted by the scroll position; a printed page must not depend on how far
  // the window was scrolled.
  if (!pDC->IsPrinting()) {
    CPoint pt = GetDeviceScrollPosition();
    // The viewport origin is in pixels, so the device position goes in unconverted, negated to
    // move the contents up and left.
    pDC->SetViewportOrg(-pt.x, -pt.y);
  }
  CView::OnPrepareDC(pDC, pInfo);
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  CPoint pt = GetDeviceScrollPosition();
  CPoint to(pt.x + sizeScroll.cx, pt.y + sizeScroll.cy);
  if (bDoScroll) ScrollToDevicePosition(to);
  // Compared after the clamping, so scrolling against an end that was already reached reports
  // FALSE.
  return GetDeviceScrollPosition() != pt;
}

void CScrollView::OnSize(UINT, int, int) {
  UpdateBars();
}

// Turns a scroll bar message into a distance from the current position, which OnScrollBy adds and
// ScrollToDevicePosition limits.
static int ScrollDelta(UINT nSBCode, UINT nPos, int cur, int line, int page) {
  switch (nSBCode) {
    case SB_LINEUP:
      return -line;
    case SB_LINEDOWN:
      return line;
    case SB_PAGEUP:
      return -page;
    case SB_PAGEDOWN:
      return page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // The thumb reports an absolute position, so the current one is taken off: nPos 250 at 200
      // gives 50.
      return (int)nPos - cur;
    case SB_TOP:
      return -cur;
    case SB_BOTTOM:
      // Simply a very long way, which the clamping cuts to the end. It is well below the largest
      // int, so that adding the current position doesn't overflow.
      return 1 << 29;
    default:
      return 0;
  }
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  CRect r;
  GetClientRect(&r);
  // A page is the visible client width at this moment, not the page size given to SetScrollSizes.
  OnScrollBy(CSize(ScrollDelta(nSBCode, nPos, GetScrollPos(SB_HORZ), m_lineDev.cx, r.Width()), 0));
}
void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  CRect r;
  GetClientRect(&r);
  OnScrollBy(CSize(0, ScrollDelta(nSBCode, nPos, GetScrollPos(SB_VERT), m_lineDev.cy, r.Height())));
}
BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint) {
  // One notch of 120 away from the user gives -3 lines, so the contents move towards the top: 60
  // pixels up with a line of 20.
  return OnScrollBy(CSize(0, -zDelta / 120 * 3 * m_lineDev.cy));
}

// WS_CHILD is added whatever style is given. pContext travels on as the creation parameter that
// OnCreate reads.
BOOL CView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                   CWnd* pParentWnd, UINT nID, void* pContext) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, ulm_SafeHwnd(pParentWnd),
                  (HMENU)(UINT_PTR)nID, pContext);
}

// ---------------------------------------------------------------- templates

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {}

// The template owns the menu and the accelerator table. Child frames hold only a copy of the menu
// handle, so the template must outlive their use of it.
CDocTemplate::~CDocTemplate() {
  if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

// Loads only what is still missing, so it can be called repeatedly, as the constructor of a multi
// template, AddDocTemplate and CreateNewFrame do.
void CDocTemplate::LoadTemplate() {
  if (m_strDocStrings.IsEmpty()) m_strDocStrings = ResString(m_nIDResource);
  if (!m_hMenuShared) {
    CMenu m;
    // Detach takes the handle away from the local CMenu, so that the menu outlives it.
    if (m.LoadMenu(m_nIDResource)) m_hMenuShared = m.Detach();
  }
  if (!m_hAccelTable) m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(m_nIDResource));
}

// The resource is one string of parts divided by newlines; index 1 of "Main\nDoc\nType" is "Doc".
// A missing part and an empty one both give FALSE with rString empty.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  CString s = m_strDocStrings.IsEmpty() ? ResString(m_nIDResource) : m_strDocStrings;
  int i = 0;
  int start = 0;
  while (i < (int)index) {
    int nl = s.Find('\n', start);
    if (nl < 0) {
      rString.Empty();
      return FALSE;
    }
    start = nl + 1;
    ++i;
  }
  int end = s.Find('\n', start);
  // The last part has no newline after it and runs to the end.
  rString = end < 0 ? s.Mid(start) : s.Mid(start, end - start);
  return !rString.IsEmpty();
}

// Positions work as in CDocument: index plus one, null at the end.
POSITION CDocTemplate::GetFirstDocPosition() const {
  return m_docList.empty() ? nullptr : reinterpret_cast<POSITION>((uintptr_t)1);
}
CDocument* CDocTemplate::GetNextDoc(POSITION& rPos) const {
  size_t i = (size_t) reinterpret_cast<uintptr_t>(rPos) - 1;
  if (i >= m_docList.size()) {
    rPos = nullptr;
    return nullptr;
  }
  rPos = i + 1 < m_docList.size() ? reinterpret_cast<POSITION>((uintptr_t)(i + 2)) : nullptr;
  return m_docList[i];
}
// No check for duplicates is made, so a document should be added once. The back pointer set here
// lets its destructor take it off the list.
void CDocTemplate::AddDocument(CDocument* pDoc) {
  m_docList.push_back(pDoc);
  pDoc->m_pDocTemplate = this;
}
// Called from the document's destructor. A document that isn't listed does no harm, and a pointer
// to another template is left alone.
void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), pDoc), m_docList.end());
  if (pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

// A class that doesn't yield a CDocument is thrown away and gives null. The new document is listed
// at once, and deleting it takes it off again.
CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass) return nullptr;
  CObject* o = m_pDocClass->CreateObject();
  auto* doc = dynamic_cast<CDocument*>(o);
  if (!doc) {
    delete o;
    return nullptr;
  }
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  if (!m_pFrameClass) return nullptr;
  LoadTemplate();
  // The context lives on the stack: it serves while LoadFrame runs, and neither frame nor view may
  // keep a pointer to it.
  CCreateContext ctx;
  ctx.m_pCurrentFrame = pOther;
  ctx.m_pCurrentDoc = pDoc;
  ctx.m_pNewViewClass = m_pViewClass;
  ctx.m_pNewDocTemplate = this;
  CObject* o = m_pFrameClass->CreateObject();
  auto* frame = dynamic_cast<CFrameWnd*>(o);
  if (!frame) {
    delete o;
    return nullptr;
  }
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &ctx)) return nullptr;
  // Set after the frame is loaded; LoadTemplate above has made sure the menu was looked up.
  if (auto* child = dynamic_cast<CMDIChildWnd*>(frame)) child->m_hMenuShared = m_hMenuShared;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString name;
  if (!GetDocString(name, docName) || name.IsEmpty()) name = "Untitled";
  CString t;
  // Uses the next number without claiming it: with the counter at 2 the title ends in 3.
  // CMultiDocTemplate raises the counter only once the new document succeeded, so a failed attempt
  // doesn't use up a number.
  t.Format("%s%d", name.GetString(), m_nUntitledCount + 1);
  pDocument->SetTitle(t);
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // Closing a document can delete it and take it off m_docList, so the loop runs over a copy.
  std::vector<CDocument*> docs = m_docList;
  for (CDocument* d : docs) d->OnCloseDocument();
}

// Stops at the first document that refuses, by Cancel or a failed save. Those saved before it stay
// saved.
BOOL CDocTemplate::SaveAllModified() {
  for (CDocument* d : std::vector<CDocument*>(m_docList))
    if (!d->SaveModified()) return FALSE;
  return TRUE;
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {
  LoadTemplate();
}

// Makes a new document and frame on each call, even for a path that is already open. The frame
// exists before the contents are loaded, and the views get their initial update last, when there
// is something to show.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;  // the frame's failure must not delete it under us
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    // No frame is left to take the document along, so it is deleted here; its destructor unlists
    // it.
    delete doc;
    return nullptr;
  }
  if (!lpszPathName) {
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) {
      // Destroying the frame removes the views, and with auto-delete back on the document goes
      // with the last one. That is why it isn't deleted here as well.
      frame->DestroyWindow();
      return nullptr;
    }
    m_nUntitledCount++;
  } else {
    if (!doc->OnOpenDocument(lpszPathName)) {
      frame->DestroyWindow();
      return nullptr;
    }
    doc->SetPathName(lpszPathName);
  }
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

// Keeps to one document: if there is one already, it is filled anew in its existing frame, and
// only the first call creates both.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = m_docList.empty() ? nullptr : m_docList.front();
  CFrameWnd* frame = nullptr;
  bool created = false;
  if (!doc) {
    doc = CreateNewDocument();
    if (!doc) return nullptr;
    BOOL autoDelete = doc->m_bAutoDelete;
    // As in the multi template, a view that comes and goes during a failed creation must not
    // delete the document here.
    doc->m_bAutoDelete = FALSE;
    frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
      delete doc;
      return nullptr;
    }
    created = true;
  } else {
    // The old contents are about to be replaced, so a Cancel or failed save stops the opening
    // before anything has changed.
    if (!doc->SaveModified()) return nullptr;
    POSITION p = doc->GetFirstViewPosition();
    CView* v = p ? doc->GetNextView(p) : nullptr;
    // The frame is found through the first view; a document without views has none, and the
    // initial update is then skipped.
    frame = v ? v->GetParentFrame() : nullptr;
  }
  if (!lpszPathName) {
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) {
      // Only a frame made by this call is taken down again; one that was there before stays open.
      if (created && frame) frame->DestroyWindow();
      return nullptr;
    }
  } else {
    if (!doc->OnOpenDocument(lpszPathName)) {
      if (created && frame) frame->DestroyWindow();
      return nullptr;
    }
    doc->SetPathName(lpszPathName);
  }
  // Done before the initial update, so views can already find the main window. One the application
  // has set itself is kept.
  if (created && AfxGetApp() && !AfxGetApp()->m_pMainWnd) AfxGetApp()->m_pMainWnd = frame;
  if (frame) InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}

// ---------------------------------------------------------------- the document manager

CDocManager::~CDocManager() {
  // The manager owns its templates: they must be made with `new` and not deleted elsewhere.
  for (CDocTemplate* t : m_templateList) delete t;
}

// Created on first use and shared by the whole application; CWinApp's document methods all end
// here.
CDocManager* AfxGetDocManager() {
  static CDocManager m;
  return &m;
}

// Null is ignored, duplicates aren't: a template added twice would be deleted twice by the
// destructor.
void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
  if (!pTemplate) return;
  pTemplate->LoadTemplate();
  m_templateList.push_back(pTemplate);
}
POSITION CDocManager::GetFirstDocTemplatePosition() const {
  return m_templateList.empty() ? nullptr : reinterpret_cast<POSITION>((uintptr_t)1);
}
CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const {
  size_t i = (size_t) reinterpret_cast<uintptr_t>(pos) - 1;
  if (i >= m_templateList.size()) {
    pos = nullptr;
    return nullptr;
  }
  pos = i + 1 < m_templateList.size() ? reinterpret_cast<POSITION>((uintptr_t)(i + 2)) : nullptr;
  return m_templateList[i];
}
// The first template added opens every file, whatever its name, so the order of AddDocTemplate
// calls matters.
CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszFileName) {
  if (m_templateList.empty()) return nullptr;
  return m_templateList.front()->OpenDocumentFile(lpszFileName);
}
void CDocManager::OnFileNew() {
  if (!m_templateList.empty()) m_templateList.front()->OpenDocumentFile(nullptr);
}
void CDocManager::CloseAllDocuments(BOOL bEndSession) {
  for (CDocTemplate* t : m_templateList) t->CloseAllDocuments(bEndSession);
}
// The first refusal ends the round, so templates further on aren't asked.
BOOL CDocManager::SaveAllModified() {
  for (CDocTemplate* t : m_templateList)
    if (!t->SaveAllModified()) return FALSE;
  return TRUE;
}
int CDocManager::GetOpenDocumentCount() {
  int n = 0;
  for (CDocTemplate* t : m_templateList) n += (int)t->m_docList.size();
  return n;
}

// ---------------------------------------------------------------- splitter

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  if (!pParentWnd || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16) return FALSE;
  m_nRows = nRows;
  m_nCols = nCols;
  // The size lists must be filled before the window is created: WM_SIZE may arrive during
  // CreateEx, and RecalcLayout indexes them by row and column.
  m_rowSizes.assign(nRows, 0);
  m_colSizes.assign(nCols, 0);
  CRect r;
  pParentWnd->GetClientRect(&r);
  return CreateEx(0, nullptr, nullptr, dwStyle | WS_CHILD, r.left, r.top, r.Width(), r.Height(),
                  pParentWnd->m_hWnd, (HMENU)(UINT_PTR)nID, nullptr);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext) {
  if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || !pViewClass) return FALSE;
  CObject* o = pViewClass->CreateObject();
  auto* w = dynamic_cast<CWnd*>(o);
  if (!w) {
    delete o;
    return FALSE;
  }
  // The pane's control ID carries its row and column; GetPane finds it by that alone.
  if (!w->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, sizeInit.cx, sizeInit.cy, m_hWnd,
                   (HMENU)(UINT_PTR)IdFromRowCol(row, col), pContext))
    return FALSE;
  // A size set earlier through SetRowInfo or SetColumnInfo, or by another pane of the same row or
  // column, wins over sizeInit.
  if (m_rowSizes[row] == 0) m_rowSizes[row] = sizeInit.cy;
  if (m_colSizes[col] == 0) m_colSizes[col] = sizeInit.cx;
  RecalcLayout();
  return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
  return GetDlgItem(IdFromRowCol(row, col));
}
// Only records the size; the panes move at the next RecalcLayout. The minimum is ignored.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int) {
  if (row >= 0 && row < m_nRows) m_rowSizes[row] = cyIdeal;
}
void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int) {
  if (col >= 0 && col < m_nCols) m_colSizes[col] = cxIdeal;
}

// In a client 500 wide with a first column of 200, the second starts at 200 plus the gap and gets
// what is left, not below 0. The stored size of the last row or column therefore has no effect
// here.
void CSplitterWnd::RecalcLayout() {
  CRect r;
  GetClientRect(&r);
  const int kGap = kSplitterGap;
  // Each row and column keeps its ideal size; the last takes the rest.
  std::vector<int> xs(m_nCols), ws(m_nCols), ys(m_nRows), hs(m_nRows);
  int x = 0;
  for (int c = 0; c < m_nCols; ++c) {
    xs[c] = x;
    ws[c] = c == m_nCols - 1 ? std::max(0, r.Width() - x) : m_colSizes[c];
    x += ws[c] + kGap;
  }
  int y = 0;
  for (int rr = 0; rr < m_nRows; ++rr) {
    ys[rr] = y;
    hs[rr] = rr == m_nRows - 1 ? std::max(0, r.Height() - y) : m_rowSizes[rr];
    y += hs[rr] + kGap;
  }
  for (int rr = 0; rr < m_nRows; ++rr)
    for (int c = 0; c < m_nCols; ++c)
      if (CWnd* p = GetPane(rr, c)) p->MoveWindow(xs[c], ys[rr], ws[c], hs[rr]);
}

void CSplitterWnd::OnSize(UINT, int, int) {
  RecalcLayout();
}

// Starts with a single pane; SplitRow and SplitColumn add the others, up to two each way. The view
// class is kept because those later panes are made from it.
BOOL CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                          DWORD dwStyle, UINT nID) {
  if (!pContext || !pContext->m_pNewViewClass || nMaxRows < 1 || nMaxCols < 1 || nMaxRows > 2 || nMaxCols > 2)
    return FALSE;
  if (!CreateStatic(pParentWnd, 1, 1, dwStyle, nID)) return FALSE;
  m_bDynamic = TRUE;
  m_nMaxRows = nMaxRows;
  m_nMaxCols = nMaxCols;
  m_sizeMin = sizeMin;
  m_pDynamicViewClass = pContext->m_pNewViewClass;
  CRect r;
  GetClientRect(&r);
  return CreateView(0, 0, m_pDynamicViewClass, r.Size(), pContext);
}

// All panes are taken to show the same document, so the first view found answers for them; null if
// no pane is a view.
CDocument* CSplitterWnd::PaneDocument() const {
  for (int rr = 0; rr < m_nRows; ++rr)
    for (int c = 0; c < m_nCols; ++c)
      if (auto* v = dynamic_cast<CView*>(GetPane(rr, c))) return v->GetDocument();
  return nullptr;
}

BOOL CSplitterWnd::SplitRow(int cyBefore) {
  if (!m_bDynamic || m_nRows >= m_nMaxRows) return FALSE;
  CRect r;
  GetClientRect(&r);
  // Both parts must reach the minimum: with 50 as the least height, a split at 30 is refused, and
  // so is one that leaves 30 below the bar.
  if (cyBefore < m_sizeMin.cy || r.Height() - cyBefore - kSplitterGap < m_sizeMin.cy) return FALSE;
  CCreateContext ctx;
  ctx.m_pNewViewClass = m_pDynamicViewClass;
  ctx.m_pCurrentDoc = PaneDocument();
  // The list and the row count grow before the panes are made, because CreateView checks the row
  // against m_nRows and writes its size. The 0 lets it fill in the height.
  m_rowSizes[m_nRows - 1] = cyBefore;
  m_rowSizes.push_back(0);
  int row = m_nRows++;
  for (int c = 0; c < m_nCols; ++c) {
    if (!CreateView(row, c, m_pDynamicViewClass, CSize(m_colSizes[c], r.Height() - cyBefore - kSplitterGap),
                    &ctx)) {
      // Nothing half made: the panes of the new row go again.
      DeleteRow(row);
      return FALSE;
    }
    // The frame's initial update is long past, so the new view has to be given its own.
    if (auto* v = dynamic_cast<CView*>(GetPane(row, c))) v->OnInitialUpdate();
  }
  RecalcLayout();
  return TRUE;
}

// Works as SplitRow does, across: the new column is counted first, then filled with one pane per
// row, and removed again if one of them fails.
BOOL CSplitterWnd::SplitColumn(int cxBefore) {
  if (!m_bDynamic || m_nCols >= m_nMaxCols) return FALSE;
  CRect r;
  GetClientRect(&r);
  if (cxBefore < m_sizeMin.cx || r.Width() - cxBefore - kSplitterGap < m_sizeMin.cx) return FALSE;
  CCreateContext ctx;
  ctx.m_pNewViewClass = m_pDynamicViewClass;
  ctx.m_pCurrentDoc = PaneDocument();
  m_colSizes[m_nCols - 1] = cxBefore;
  m_colSizes.push_back(0);
  int col = m_nCols++;
  for (int rr = 0; rr < m_nRows; ++rr) {
    if (!CreateView(rr, col, m_pDynamicViewClass, CSize(r.Width() - cxBefore - kSplitterGap, m_rowSizes[rr]),
                    &ctx)) {
      DeleteColumn(col);
      return FALSE;
    }
    if (auto* v = dynamic_cast<CView*>(GetPane(rr, col))) v->OnInitialUpdate();
  }
  RecalcLayout();
  return TRUE;
}

void CSplitterWnd::DeleteRow(int rowDelete) {
  // The last remaining row can't be deleted.
  if (rowDelete < 0 || rowDelete >= m_nRows || m_nRows < 2) return;
  CFrameWnd* frame = nullptr;
  for (CWnd* w = GetParent(); w && !frame; w = w->GetParent()) frame = dynamic_cast<CFrameWnd*>(w);
  bool activeGoes = false;
  for (int c = 0; c < m_nCols; ++c)
    if (CWnd* p = GetPane(rowDelete, c)) {
      // Cleared directly, before the window goes, so the view's OnDestroy no longer finds itself
      // active and the frame holds no dead pointer. The replacement is chosen once the layout is
      // settled.
      if (frame && frame->GetActiveView() == p) activeGoes = true, frame->m_pViewActive = nullptr;
      p->DestroyWindow();
    }
  // The panes below move up a row.
  for (int rr = rowDelete + 1; rr < m_nRows; ++rr)
    for (int c = 0; c < m_nCols; ++c)
      if (CWnd* p = GetPane(rr, c)) p->SetDlgCtrlID(IdFromRowCol(rr - 1, c));
  m_rowSizes.erase(m_rowSizes.begin() + rowDelete);
  // Lowered only after the renumbering, which still needs the old count to reach the last row.
  m_nRows--;
  RecalcLayout();
  // The frame's active view, when it went, is the first pane left.
  if (activeGoes)
    if (auto* v = dynamic_cast<CView*>(GetPane(0, 0))) frame->SetActiveView(v);
}

void CSplitterWnd::DeleteColumn(int colDelete) {
  if (colDelete < 0 || colDelete >= m_nCols || m_nCols < 2) return;
  CFrameWnd* frame = nullptr;
  for (CWnd* w = GetParent(); w && !frame; w = w->GetParent()) frame = dynamic_cast<CFrameWnd*>(w);
  bool activeGoes = false;
  for (int rr = 0; rr < m_nRows; ++rr)
    if (CWnd* p = GetPane(rr, colDelete)) {
      if (frame && frame->GetActiveView() == p) activeGoes = true, frame->m_pViewActive = nullptr;
      p->DestroyWindow();
    }
  // Goes from left to right, so each pane moves into an ID that has just become free: when column
  // 0 goes, column 1 takes its place.
  for (int rr = 0; rr < m_nRows; ++rr)
    for (int c = colDelete + 1; c < m_nCols; ++c)
      if (CWnd* p = GetPane(rr, c)) p->SetDlgCtrlID(IdFromRowCol(rr, c - 1));
  m_colSizes.erase(m_colSizes.begin() + colDelete);
  m_nCols--;
  RecalcLayout();
  if (activeGoes)
    if (auto* v = dynamic_cast<CView*>(GetPane(0, 0))) frame->SetActiveView(v);
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point) {
  // Which splitter bar the press is on (the gaps between panes).
  m_nTrackRow = m_nTrackCol = -1;
  int y = 0;
  // There is one bar fewer than rows, so the last row is left out. With a first row of 100 the bar
  // covers y from 100 up to, but not including, 100 + kSplitterGap.
  for (int rr = 0; rr + 1 < m_nRows; ++rr) {
    y += m_rowSizes[rr];
    if (point.y >= y && point.y < y + kSplitterGap) m_nTrackRow = rr;
    y += kSplitterGap;
  }
  int x = 0;
  for (int c = 0; c + 1 < m_nCols; ++c) {
    x += m_colSizes[c];
    if (point.x >= x && point.x < x + kSplitterGap) m_nTrackCol = c;
    x += kSplitterGap;
  }
  // Where two bars cross, both are tracked and the drag moves both. The capture brings the
  // button's release here even when the mouse has left the window.
  if (m_nTrackRow >= 0 || m_nTrackCol >= 0) SetCapture();
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint point) {
  // A release without a press on a bar isn't the end of a drag.
  if (m_nTrackRow < 0 && m_nTrackCol < 0) return;
  ReleaseCapture();
  CRect r;
  GetClientRect(&r);
  if (m_nTrackRow >= 0) {
    int row = m_nTrackRow;
    int top = 0;
    // Adds up the rows and bars above the dragged row, so that its new height is measured from its
    // own top edge.
    for (int rr = 0; rr < row; ++rr) top += m_rowSizes[rr] + kSplitterGap;
    int size = point.y - top;
    // The height left below the bar; when it is under the minimum, the row after the bar is the
    // one to go.
    int rest = r.Height() - point.y - kSplitterGap;
    // Dragged (nearly) out: in a dynamic splitter the pane that became too small goes.
    if (m_bDynamic && size < m_sizeMin.cy)
      DeleteRow(row);
    else if (m_bDynamic && rest < m_sizeMin.cy)
      DeleteRow(row + 1);
    else
      m_rowSizes[row] = std::max(0, size);
  }
  if (m_nTrackCol >= 0) {
    int col = m_nTrackCol;
    int left = 0;
    // The same as for rows: the left edge of the dragged column, from which its new width is
    // measured. A static splitter never loses a pane; its size just stops at 0.
    for (int c = 0; c < col; ++c) left += m_colSizes[c] + kSplitterGap;
    int size = point.x - left;
    int rest = r.Width() - point.x - kSplitterGap;
    if (m_bDynamic && size < m_sizeMin.cx)
      DeleteColumn(col);
    else if (m_bDynamic && rest < m_sizeMin.cx)
      DeleteColumn(col + 1);
    else
      m_colSizes[col] = std::max(0, size);
  }
  // Reset, so that the next release without a press on a bar does nothing.
  m_nTrackRow = m_nTrackCol = -1;
  RecalcLayout();
}

// ---------------------------------------------------------------- the application's side

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  // The application keeps no list of its own; the shared manager takes over the template and
  // deletes it at the end.
  AfxGetDocManager()->AddDocTemplate(pTemplate);
}
POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return AfxGetDocManager()->GetFirstDocTemplatePosition();
}
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  return AfxGetDocManager()->GetNextDocTemplate(pos);
}
CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
  return AfxGetDocManager()->OpenDocumentFile(lpszFileName);
}
void CWinApp::OnFileNew() {
  AfxGetDocManager()->OnFileNew();
}
void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  AfxGetDocManager()->CloseAllDocuments(bEndSession);
}
// FALSE means that a document refused, so the caller should not go on closing.
BOOL CWinApp::SaveAllModified() {
  return AfxGetDocManager()->SaveAllModified();
}

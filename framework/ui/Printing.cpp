// Printer contexts: pages go to a PDF file (this machine has no printers), with the paper size and
// orientation of the printer set-up.
#include <algorithm>

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include "internal/GdiImpl.h"
#include "ui/ClipboardBitmap.h"
#include "internal/PrintImpl.h"

namespace ulm::ui {

// One set-up shared by the whole process, created on first use. It is returned by reference, so
// what the dialogs or SetPrinterSetup write here is what the next printer context and preview
// read.
PrinterSetup& CurrentPrinter() {
  static PrinterSetup s;
  return s;
}

// Maps the DMPAPER codes to Qt page sizes. Code 9 (A4) has no case of its own and comes out of the
// default, as does any code not listed.
QPageSize PaperOf(int paper) {
  switch (paper) {
    case 1:
      return QPageSize(QPageSize::Letter);
    case 5:
      return QPageSize(QPageSize::Legal);
    case 8:
      return QPageSize(QPageSize::A3);
    case 11:
      return QPageSize(QPageSize::A5);
    default:
      return QPageSize(QPageSize::A4);
  }
}

// The size of the sheet in device pixels, as oriented. A4 is 210 by 297 mm, so at 600 dots per
// inch it would be 4961 by 7016 upright, and the two swapped when the orientation is 2
// (landscape).
QSize PagePixels(const PrinterSetup& p) {
  QSizeF mm = PaperOf(p.paper).size(QPageSize::Millimeter);
  if (p.orientation == 2) mm.transpose();
  return QSize((int)std::lround(mm.width() / 25.4 * p.dpi), (int)std::lround(mm.height() / 25.4 * p.dpi));
}

// The last choice for the output file, asked for when neither the caller nor the set-up names one.
// The environment variable wins over the file in the temporary directory.
QString DefaultPrintFile() {
  QByteArray env = qgetenv("ULM_PRINT_FILE");
  if (!env.isEmpty()) return QString::fromUtf8(env);
  return QDir::temp().filePath(QStringLiteral("ulmavet-print.pdf"));
}

}  // namespace ulm::ui

using namespace ulm::ui;

// Fills the state of a new printer context from the current set-up. Resolution and size are copied
// here, so a later change of the set-up does not reach a context that already exists. The file is
// the given output, else the set-up's, else the default.
bool ulmCreatePrinterState(DcState& s, LPCTSTR output) {
  const PrinterSetup& p = CurrentPrinter();
  s.kind = kDcPrinter;
  s.printing = true;
  s.dpiX = s.dpiY = p.dpi;
  s.devSize = PagePixels(p);
  QString file = output && *output ? QString::fromUtf8(output)
                                   : (p.outputFile.isEmpty() ? DefaultPrintFile() : p.outputFile);
  s.writer = std::make_unique<QPdfWriter>(file);
  s.writer->setResolution(p.dpi);
  // Zero margins make the whole sheet the drawing area, in keeping with devSize, which PagePixels
  // computes from the full paper.
  s.writer->setPageLayout(QPageLayout(PaperOf(p.paper),
                                      p.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
  s.writer->setCreator(QStringLiteral("Ulmavet"));
  // A plain pointer to the writer that s.writer owns; it is valid for as long as that writer is.
  s.device = s.writer.get();
  return true;
}

void ulmPrinterStartPage(DcState& s) {
  if (!s.writer) return;
  // Beginning to paint on a PDF writer already opens its first page. Calling newPage for that one
  // too would put an empty page in front, so newPage is for the second page onwards.
  if (!s.painter.isActive()) {
    BeginPainter(s);
  } else {
    s.writer->newPage();
  }
  s.inPage = true;
  s.pageCount++;
}

// ---------------------------------------------------------------- printing of views

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <map>

#include "internal/WndImpl.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"

CPrintInfo::CPrintInfo() : m_pPD(nullptr) {}
CPrintInfo::~CPrintInfo() = default;

// Settles the page range and drawing rectangle before a job or a preview. The range is cut to the
// document's pages: 1 to 65535 with a highest page of 3 becomes 1 to 3.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  if (!pInfo) return FALSE;
  // The print dialog (without a window here) may refuse; a direct print or a preview skips it.
  if (!pInfo->m_bDirect && !pInfo->m_bPreview) {
    extern INT_PTR ulmRunPrintDialog(CPrintInfo * pInfo);
    if (ulmRunPrintDialog(pInfo) != IDOK) return FALSE;
  }
  if (pInfo->m_nFromPage < pInfo->m_nMinPage) pInfo->m_nFromPage = pInfo->m_nMinPage;
  if (pInfo->m_nToPage > pInfo->m_nMaxPage) pInfo->m_nToPage = pInfo->m_nMaxPage;
  // Nothing is left to print, for example when the range starts at page 5 and the highest page is
  // 3.
  if (pInfo->m_nFromPage > pInfo->m_nToPage) return FALSE;
  // Read after the dialog has run, because the dialog may change the paper or orientation that the
  // page size depends on.
  const PrinterSetup& p = CurrentPrinter();
  QSize px = PagePixels(p);
  pInfo->m_rectDraw.SetRect(0, 0, px.width(), px.height());
  return TRUE;
}

// Runs a whole print job: prepare, begin, one round per page, end. A null pInfo gets a local
// record with default values. When both the last page of the range and the highest page are
// 0xFFFF, the length is unknown and just the first page of the range is printed.
BOOL CView::DoPrint(CPrintInfo* pInfo) {
  CPrintInfo local;
  if (!pInfo) pInfo = &local;
  if (!OnPreparePrinting(pInfo)) return FALSE;
  CDC dc;
  if (!dc.CreateDC(nullptr, nullptr,
                   pInfo->m_strOutputFile.IsEmpty() ? nullptr : pInfo->m_strOutputFile.GetString(), nullptr))
    return FALSE;
  CString title = m_pDocument ? m_pDocument->GetTitle() : CString("Document");
  // Comes before the last page is worked out, so that a highest page set by the view in this call
  // counts.
  OnBeginPrinting(&dc, pInfo);
  dc.StartDoc(title);
  // A view may set its highest page while printing begins: no page past it is printed.
  UINT to = pInfo->GetToPage() == 0xFFFF && pInfo->GetMaxPage() == 0xFFFF
                ? pInfo->GetFromPage()
                : std::min(pInfo->GetToPage(), pInfo->GetMaxPage());
  int printed = 0;
  for (pInfo->m_nCurPage = pInfo->GetFromPage(); pInfo->m_nCurPage <= to; pInfo->m_nCurPage++) {
    // Set anew for each page, since the view gets the record and may have shrunk the rectangle on
    // the page before.
    pInfo->m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    OnPrepareDC(&dc, pInfo);
    // The view can end the job from OnPrepareDC by clearing this flag. The test stands before
    // StartPage, so stopping does not leave an extra blank page.
    if (!pInfo->m_bContinuePrinting) break;
    dc.StartPage();
    // What OnPrint selects or changes in the context is undone after the page. What OnPrepareDC
    // set lies before the save, so it stays in force until the view sets it again.
    int saved = dc.SaveDC();
    OnPrint(&dc, pInfo);
    dc.RestoreDC(saved);
    dc.EndPage();
    ++printed;
  }
  // Reached after an early stop as well, so each OnBeginPrinting has its OnEndPrinting; the
  // context is still open at this point.
  OnEndPrinting(&dc, pInfo);
  dc.EndDoc();
  return printed > 0;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  DoPrint(&info);
}

void CView::OnFilePrintPreview() {
  DoPrintPreview(0, this, nullptr, nullptr);
}

// CPreviewView::Close calls this to end the job that DoPrintPreview began, so a view frees its
// printing resources in OnEndPrinting for preview and print alike.
void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView* pView) {
  OnEndPrinting(pDC, pInfo);
  (void)pView;
}

// ---------------------------------------------------------------- print preview

namespace {
// The one preview on show, or null. DoPrintPreview sets it once the window exists; Close and the
// destructor clear it.
CPreviewView* g_activePreview = nullptr;
constexpr int kPreviewDpi = 60;  // the page rendered at this resolution, then scaled to the window
}  // namespace

IMPLEMENT_DYNCREATE(CPreviewView, CScrollView)

BEGIN_MESSAGE_MAP(CPreviewView, CScrollView)
ON_COMMAND(ID_PREVIEW_NEXT, OnNextPage)
ON_COMMAND(ID_PREVIEW_PREV, OnPrevPage)
ON_COMMAND(ID_PREVIEW_ZOOMIN, OnZoomIn)
ON_COMMAND(ID_PREVIEW_ZOOMOUT, OnZoomOut)
ON_COMMAND(ID_PREVIEW_PRINT, OnPreviewPrint)
ON_COMMAND(ID_PREVIEW_CLOSE, OnPreviewClose)
ON_UPDATE_COMMAND_UI(ID_PREVIEW_NEXT, OnUpdateNextPage)
ON_UPDATE_COMMAND_UI(ID_PREVIEW_PREV, OnUpdatePrevPage)
ON_UPDATE_COMMAND_UI(ID_PREVIEW_ZOOMIN, OnUpdateZoomIn)
ON_UPDATE_COMMAND_UI(ID_PREVIEW_ZOOMOUT, OnUpdateZoomOut)
ON_COMMAND(ID_PREVIEW_NUMPAGE, OnNumPage)
ON_UPDATE_COMMAND_UI(ID_PREVIEW_NUMPAGE, OnUpdateNumPage)
END_MESSAGE_MAP()

CPreviewView::CPreviewView() = default;
// Frees the page images and the print record, which the preview owns. The comparison keeps the end
// of an older preview from clearing the pointer to a newer one.
CPreviewView::~CPreviewView() {
  if (g_activePreview == this) g_activePreview = nullptr;
  delete static_cast<QImage*>(m_pPage);
  delete static_cast<QImage*>(m_pPage2);
  delete m_pInfo;
}

CPreviewView* CPreviewView::GetActive() {
  return g_activePreview;
}

namespace {
// One page as the printer gets it, at a lower resolution: a printing context on an image.
QImage* RenderOne(CView* pView, CPrintInfo* pInfo) {
  const PrinterSetup& p = CurrentPrinter();
  QSize full = PagePixels(p);
  // Scales the printer page down to the preview's resolution. For example, 4961 pixels at 600 dots
  // per inch become 4961 * 60 / 600 = 496, the fraction being cut off.
  int w = full.width() * kPreviewDpi / p.dpi, h = full.height() * kPreviewDpi / p.dpi;
  CImageDC dc(w, h, kPreviewDpi);
  dc.SetIsPrinting(TRUE);
  // The rectangle is in preview pixels here, not in printer pixels, so a view that lays out by
  // m_rectDraw fills the small image correctly.
  pInfo->m_rectDraw.SetRect(0, 0, w, h);
  pView->OnPrepareDC(&dc, pInfo);
  int saved = dc.SaveDC();
  pView->OnPrint(&dc, pInfo);
  dc.RestoreDC(saved);
  // The image belongs to the local context and goes with it, so a deep copy is returned. The
  // caller owns the copy.
  return new QImage(ImageOf(&dc)->copy());
}
}  // namespace

// Redraws the page images from m_nCurPage. It does nothing until a print record and a view are
// attached, and has to be called again whenever the page or the number of pages shown changes.
void CPreviewView::RenderPage() {
  if (!m_pInfo || !m_pPrintView) return;
  delete static_cast<QImage*>(m_pPage);
  delete static_cast<QImage*>(m_pPage2);
  m_pPage = RenderOne(m_pPrintView, m_pInfo);
  m_pPage2 = nullptr;
  // In two-page mode the next page (when there is one) is rendered too; the current page stays.
  if (m_nPages == 2 && m_pInfo->m_nCurPage < m_pInfo->GetMaxPage()) {
    UINT cur = m_pInfo->m_nCurPage;
    // The view learns which page to draw from the record, so the number is moved on for the second
    // image and then put back. Paging therefore steps by one: pages 3 and 4 are followed by 4 and
    // 5.
    m_pInfo->m_nCurPage = cur + 1;
    m_pPage2 = RenderOne(m_pPrintView, m_pInfo);
    m_pInfo->m_nCurPage = cur;
  }
  Invalidate();
}

// Switches between one and two pages; 0 counts as one and anything above 2 as two. The record is
// updated even when the mode stays the same, but the images are redrawn just on a change.
void CPreviewView::SetPageCount(UINT nPages) {
  nPages = nPages >= 2 ? 2 : 1;
  if (m_pInfo) m_pInfo->m_nNumPreviewPages = nPages;
  if (nPages == m_nPages) return;
  m_nPages = nPages;
  // The framework's bar names what its button switches to.
  if (auto* tb = dynamic_cast<CToolBar*>(m_pBar)) {
    int i = tb->CommandToIndex(ID_PREVIEW_NUMPAGE);
    if (i >= 0) {
      tb->SetButtonText(i, m_nPages == 1 ? "Two Page" : "One Page");
      tb->Invalidate();
    }
  }
  RenderPage();
  if (m_pBar && m_pFrame) m_pBar->OnUpdateCmdUI(m_pFrame, FALSE);
}

void CPreviewView::OnNumPage() {
  SetPageCount(m_nPages == 1 ? 2 : 1);
}
// In two-page mode the command stays enabled whatever the page count, so there is a way back to
// one page.
void CPreviewView::OnUpdateNumPage(CCmdUI* pCmdUI) {
  // Two pages only when there is a second.
  pCmdUI->Enable(m_pInfo && (m_nPages == 2 || m_pInfo->GetMaxPage() > m_pInfo->GetMinPage()));
}

void CPreviewView::SetCurrentPage(UINT nPage) {
  if (!m_pInfo) return;
  // A number outside the document goes to the nearest page, so 9 of 4 pages shows page 4.
  // std::clamp needs the lowest page not to exceed the highest.
  nPage = std::clamp(nPage, m_pInfo->GetMinPage(), m_pInfo->GetMaxPage());
  m_pInfo->m_nCurPage = nPage;
  CString s;
  s.Format("Page %u", nPage);
  m_pInfo->m_strPageDesc = s;
  // Must follow the change of m_nCurPage and the page description, because the view reads the
  // record while drawing.
  RenderPage();
  // The bar shows at once which way paging can go.
  if (m_pBar && m_pFrame) m_pBar->OnUpdateCmdUI(m_pFrame, FALSE);
}

void CPreviewView::OnNextPage() {
  if (m_pInfo && m_pInfo->m_nCurPage < m_pInfo->GetMaxPage()) SetCurrentPage(m_pInfo->m_nCurPage + 1);
}
void CPreviewView::OnPrevPage() {
  if (m_pInfo && m_pInfo->m_nCurPage > m_pInfo->GetMinPage()) SetCurrentPage(m_pInfo->m_nCurPage - 1);
}
// The zoom has three steps, 0 to 2, which OnDraw turns into factors of 1, 2 and 4. The page image
// stays the same and is just stretched, so a repaint is enough.
void CPreviewView::OnZoomIn() {
  if (m_nZoom < 2) m_nZoom++;
  Invalidate();
}
void CPreviewView::OnZoomOut() {
  if (m_nZoom > 0) m_nZoom--;
  Invalidate();
}
void CPreviewView::OnPreviewPrint() {
  // Close clears m_pPrintView and destroys this object along with its window, so the view is kept
  // in a local and no member may be used after the call. Closing first gives the frame back before
  // printing starts.
  CView* v = m_pPrintView;
  Close();
  if (v) v->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
}
void CPreviewView::OnPreviewClose() {
  Close();
}
void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_pInfo && m_pInfo->m_nCurPage < m_pInfo->GetMaxPage());
}
void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_pInfo && m_pInfo->m_nCurPage > m_pInfo->GetMinPage());
}
void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_nZoom < 2);
}
void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_nZoom > 0);
}

// Ends the preview job and undoes, step by step, what DoPrintPreview did to the frame. The frame
// is held in a local because this object may be gone by the last line.
void CPreviewView::Close() {
  if (g_activePreview == this) g_activePreview = nullptr;
  CFrameWnd* frame = m_pFrame;
  // DoPrintPreview clears both pointers when the window cannot be created, so that
  // OnEndPrintPreview is not called for a job that never began.
  if (m_pPrintView && m_pInfo) {
    // The end handlers expect a context, but there is nothing to draw, so a single pixel is
    // enough.
    CImageDC dc(1, 1);
    dc.SetIsPrinting(TRUE);
    m_pPrintView->OnEndPrintPreview(&dc, m_pInfo, CPoint(0, 0), this);
  }
  m_pPrintView = nullptr;
  // When the frame's window is already gone, there is nothing to restore and these steps are
  // skipped.
  if (frame && ::IsWindow(frame->m_hWnd)) {
    // The frame gets back its client area, its bars and its active view.
    if (m_pBar) {
      frame->RemoveControlBar(m_pBar);
      // Set before DestroyWindow, so that the bar object is freed along with its window.
      m_pBar->m_bAutoDelete = TRUE;
      if (::IsWindow(m_pBar->m_hWnd)) m_pBar->DestroyWindow();
      m_pBar = nullptr;
    }
    if (m_pOldPane && ::IsWindow(m_pOldPane->m_hWnd)) {
      // Gives the pane its usual id again in place of AFX_IDW_PANE_SAVE, under which it was
      // hidden.
      m_pOldPane->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
      m_pOldPane->ShowWindow(SW_SHOW);
    }
    // Holds just the bars that were visible when the preview opened; bars the user had hidden stay
    // hidden.
    for (CControlBar* b : m_hiddenBars)
      if (::IsWindow(b->m_hWnd)) b->ShowWindow(SW_SHOW);
    // Cleared first, so SetActiveView does not start from the preview, which is about to be
    // destroyed.
    frame->m_pViewActive = nullptr;
    if (m_pOldActive && ::IsWindow(m_pOldActive->m_hWnd)) frame->SetActiveView(m_pOldActive);
  }
  m_pFrame = nullptr;
  HWND h = m_hWnd;
  // The preview was created with the pane id that the old pane now has again. Dropping it here
  // leaves the id to one window.
  SetDlgCtrlID(0);
  if (::IsWindow(h)) DestroyWindow();  // the view deletes itself
  // The layout is done last, when the preview and its bar no longer take up room.
  if (frame && ::IsWindow(frame->m_hWnd)) frame->RecalcLayout();
}

void CPreviewView::OnDraw(CDC* pDC) {
  CRect c;
  GetClientRect(&c);
  pDC->FillSolidRect(&c, ::GetSysColor(COLOR_APPWORKSPACE));
  auto* page = static_cast<QImage*>(m_pPage);
  if (!page || page->isNull() || !pDC->m_pState) return;
  // The pages shown (one, or two side by side with a gap) fit the window; each zoom step doubles them.
  const int gap = 10;
  int shown = m_nPages == 2 ? 2 : 1;
  // Leaves 10 pixels on each side and shares the rest. A client width of 1020 gives 1000 for one
  // page, or (1020 - 20 - 10) / 2 = 495 each for two.
  int availW = (c.Width() - 20 - (shown - 1) * gap) / shown, availH = c.Height() - 20;
  // The smaller ratio keeps the proportions and fits both ways. A window too small for the borders
  // gives zero or less, and then just the background is painted.
  double scale = std::min(availW / (double)page->width(), availH / (double)page->height());
  if (scale <= 0) return;
  scale *= (1 << m_nZoom);
  int w = (int)(page->width() * scale), h = (int)(page->height() * scale);
  // Centres the pages across the window but never starts left of 10. A page image of 496 by 701 in
  // a client area of 1020 by 760 is drawn 523 wide from x = 248; pages wider than the window start
  // at 10.
  int x = std::max(10, (c.Width() - shown * w - (shown - 1) * gap) / 2), y = 10;
  QImage* pages[2] = {page, static_cast<QImage*>(m_pPage2)};
  for (int i = 0; i < shown; ++i, x += w + gap) {
    // Beside the last page there is an empty place, not a second page.
    if (!pages[i] || pages[i]->isNull()) break;
    // A black rectangle moved by 3 pixels; the page then covers all but its right and lower edges,
    // which remain as a shadow.
    pDC->FillSolidRect(x + 3, y + 3, w, h, RGB(0, 0, 0));
    QPainter& p = pDC->m_pState->painter;
    p.setClipping(false);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(x, y, w, h), *pages[i]);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The painter's settings were changed directly, not through the context. Marking the applied
    // state invalid keeps the context from relying on it when FrameRect draws next.
    pDC->m_pState->applied.valid = false;
    pDC->FrameRect(CRect(x - 1, y - 1, x + w + 1, y + h + 1),
                   CBrush::FromHandle((HBRUSH)GetStockObject(BLACK_BRUSH)));
  }
}

// Puts a preview in place of the frame's client area. The steps depend on their order: ask the
// view, close an older preview, save the frame's state, build bar and window, begin the job, show
// the first page. FALSE means no preview was opened.
BOOL CView::DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass, void*) {
  if (!pPrintView) pPrintView = this;
  // The preview runs in the main frame (the frame of the view when there is no main frame).
  CFrameWnd* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (!frame) {
    frame = pPrintView->GetParentFrame();
    // Climbs from a child frame to the frame around it, stopping at one that is not a child window
    // or has no parent frame.
    while (frame && (frame->GetStyle() & WS_CHILD)) {
      CFrameWnd* up = frame->GetParentFrameOf();
      if (!up) break;
      frame = up;
    }
  }
  if (!frame) return FALSE;
  // On the heap because it outlives this call: once the window exists, the preview owns the record
  // and deletes it.
  auto* info = new CPrintInfo;
  info->m_bPreview = TRUE;
  // Asked before anything is changed, so a refusal leaves the frame, and a preview already open,
  // as they were.
  if (!pPrintView->OnPreparePrinting(info)) {
    delete info;
    return FALSE;
  }
  // An older preview has to give the frame back before its state is saved below; otherwise that
  // preview would be recorded as the old pane and the old active view.
  if (g_activePreview) g_activePreview->Close();
  CObject* obj = pPreviewViewClass ? pPreviewViewClass->CreateObject() : nullptr;
  auto* pv = dynamic_cast<CPreviewView*>(obj);
  if (!pv) {
    // The class given may create an object of another type, or none. Such an object is freed and
    // the standard preview is used.
    delete obj;
    pv = new CPreviewView;
  }
  pv->m_pInfo = info;
  pv->m_pPrintView = pPrintView;
  pv->m_pFrame = frame;
  pv->m_pOldActive = frame->GetActiveView();
  // The frame's client area and bars make room for the preview and its bar.
  pv->m_pOldPane = frame->GetDlgItem(AFX_IDW_PANE_FIRST);
  if (pv->m_pOldPane) {
    pv->m_pOldPane->ShowWindow(SW_HIDE);
    // Frees AFX_IDW_PANE_FIRST for the preview window, which is created with that id. Close
    // reverses this.
    pv->m_pOldPane->SetDlgCtrlID(AFX_IDW_PANE_SAVE);
  }
  for (CControlBar* b : frame->m_listControlBars)
    if (b->m_hWnd && b->IsWindowVisible()) {
      b->ShowWindow(SW_HIDE);
      pv->m_hiddenBars.push_back(b);
    }
  CControlBar* bar = nullptr;
  // A caller's dialog bar is tried first. Without a resource, or when the bar cannot be created,
  // the standard toolbar below takes its place.
  if (nIDResource) {
    auto* db = new CDialogBar;
    if (db->Create(frame, nIDResource, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_PREVIEW_BAR))
      bar = db;
    else
      delete db;
  }
  if (!bar) {
    // Print, next, previous, zoom in, zoom out, close.
    auto* tb = new CToolBar;
    tb->CreateEx(frame, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(), AFX_IDW_PREVIEW_BAR);
    // Ids and texts are matched by position, and the count of 7 below goes with both; a new button
    // needs an entry in each and a new count.
    static const UINT ids[] = {ID_PREVIEW_PRINT,   ID_PREVIEW_NEXT,    ID_PREVIEW_PREV, ID_PREVIEW_NUMPAGE,
                               ID_PREVIEW_ZOOMIN, ID_PREVIEW_ZOOMOUT, ID_PREVIEW_CLOSE};
    static const char* texts[] = {"Print...", "Next Page", "Prev Page", "Two Page",
                                  "Zoom In",  "Zoom Out",  "Close"};
    tb->SetSizes(CSize(72, 22), CSize(0, 0));
    tb->SetButtons(ids, 7);
    for (int i = 0; i < 7; ++i) tb->SetButtonText(i, texts[i]);
    bar = tb;
  }
  pv->m_pBar = bar;
  pv->m_nPages = info->m_nNumPreviewPages == 2 ? 2 : 1;
  CRect r;
  frame->GetClientAreaRect(&r);
  if (!pv->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, r.left, r.top, r.Width(), r.Height(),
                    frame->m_hWnd, (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST, nullptr)) {
    // The job has not begun, so the record and the view are detached before Close, which then just
    // restores the frame.
    pv->m_pInfo = nullptr;
    pv->m_pFrame = frame;
    pv->m_pPrintView = nullptr;
    delete info;
    pv->Close();
    return FALSE;
  }
  frame->m_pViewActive = nullptr;
  frame->SetActiveView(pv, FALSE);
  frame->RecalcLayout();
  g_activePreview = pv;
  // The view measures the page at the preview's resolution when the job begins.
  const PrinterSetup& printer = CurrentPrinter();
  QSize page = PagePixels(printer);
  // At least one pixel each way, should the scaled size come out as zero.
  CImageDC dc(std::max(1, page.width() * kPreviewDpi / printer.dpi), std::max(1, page.height() * kPreviewDpi / printer.dpi),
              kPreviewDpi);
  dc.SetIsPrinting(TRUE);
  // Must come before the first page is rendered, as the view prepares its printing here and may
  // set its highest page. The context lasts just until this function returns.
  pPrintView->OnBeginPrinting(&dc, info);
  pv->SetCurrentPage(info->m_nFromPage);
  return TRUE;
}

// ---------------------------------------------------------------- printer set-up

namespace ulm::ui {
// A zero or a null pointer leaves that setting as it is, so one value can be changed alone. The
// codes are stored unchecked; PaperOf treats an unknown paper as A4.
void SetPrinterSetup(int paper, int orientation, const char* outputFile) {
  PrinterSetup& p = CurrentPrinter();
  if (paper) p.paper = paper;
  if (orientation) p.orientation = orientation;
  if (outputFile) p.outputFile = QString::fromUtf8(outputFile);
}
}  // namespace ulm::ui

// ---------------------------------------------------------------- clipboard

namespace {
HWND g_clipOwner = nullptr;
// Set between OpenClipboard and CloseClipboard. Emptying and writing require it; testing for a
// format and reading do not.
bool g_clipOpen = false;
std::map<CString, UINT>& clipFormats() {
  static std::map<CString, UINT> m;
  return m;
}
// Gives each format number a MIME type of its own, under which its bytes are stored and found
// again: 49152 becomes application/x-ulmavet-format-49152.
QString MimeOf(UINT format) {
  return QStringLiteral("application/x-ulmavet-format-%1").arg(format);
}
}  // namespace

// Opening does not nest: a second call fails until CloseClipboard has been called.
BOOL OpenClipboard(HWND hWndNewOwner) {
  if (g_clipOpen) return FALSE;
  EnsureApplication();
  g_clipOpen = true;
  g_clipOwner = hWndNewOwner;
  return TRUE;
}
BOOL CloseClipboard() {
  if (!g_clipOpen) return FALSE;
  g_clipOpen = false;
  return TRUE;
}
BOOL EmptyClipboard() {
  if (!g_clipOpen) return FALSE;
  QGuiApplication::clipboard()->clear();
  return TRUE;
}
// The same name gives the same id for as long as the process runs. New names are numbered from
// 0xC000 in order of registration, so the second one gets 0xC001; 0 means no name was given.
UINT RegisterClipboardFormat(LPCTSTR lpszFormat) {
  if (!lpszFormat || !*lpszFormat) return 0;
  auto& m = clipFormats();
  auto it = m.find(lpszFormat);
  if (it != m.end()) return it->second;
  // Taken before the insertion below, which would raise the size by one.
  UINT id = 0xC000 + (UINT)m.size();
  m[lpszFormat] = id;
  return id;
}
BOOL IsClipboardFormatAvailable(UINT format) {
  EnsureApplication();
  const QMimeData* d = QGuiApplication::clipboard()->mimeData();
  if (!d) return FALSE;
  if (format == CF_TEXT || format == CF_UNICODETEXT) return d->hasText();
  if (format == CF_BITMAP) return d->hasImage();
  return d->hasFormat(MimeOf(format));
}
BOOL SetClipboardBytes(UINT format, const void* pData, size_t nSize) {
  if (!g_clipOpen || !pData) return FALSE;
  QClipboard* cb = QGuiApplication::clipboard();
  // Setting new data replaces everything on the clipboard, so the formats already there are copied
  // over first. That way one copy can offer several formats. The clipboard takes ownership of the
  // new object.
  auto* d = new QMimeData;
  if (const QMimeData* old = cb->mimeData())
    for (const QString& f : old->formats()) d->setData(f, old->data(f));
  if (format == CF_TEXT || format == CF_UNICODETEXT) {
    // The text ends at the first zero byte or at nSize, whichever comes first, so a terminator is
    // not required. Both text formats are taken as UTF-8.
    d->setText(QString::fromUtf8(static_cast<const char*>(pData),
                                 (int)strnlen(static_cast<const char*>(pData), nSize)));
  } else {
    d->setData(MimeOf(format), QByteArray(static_cast<const char*>(pData), (int)nSize));
  }
  cb->setMimeData(d);
  return TRUE;
}
// Accepts bitmaps and nothing else; other formats go through SetClipboardBytes. The clipboard gets
// an image made from the bitmap, not the handle, which is returned to signal success.
HANDLE SetClipboardData(UINT format, HANDLE hMem) {
  if (!g_clipOpen || !hMem || format != CF_BITMAP) return nullptr;
  auto* bm = dynamic_cast<ulm::ui::BitmapObj*>(ulm::ui::Obj(HGDIOBJ(hMem)));
  if (!bm) return nullptr;
  QClipboard* cb = QGuiApplication::clipboard();
  auto* d = new QMimeData;
  if (const QMimeData* old = cb->mimeData())
    for (const QString& f : old->formats()) d->setData(f, old->data(f));
  d->setImageData(bm->img.convertToFormat(QImage::Format_RGB32));
  cb->setMimeData(d);
  return hMem;
}
// Stores the bitmap as a complete BMP file in memory, 24 bits a pixel and without alpha, under the
// private type of CF_BITMAP. GetClipboardBytes with CF_BITMAP gives those bytes back.
BOOL SetClipboardBitmapBytes(HANDLE hBitmap) {
  auto* bm = dynamic_cast<ulm::ui::BitmapObj*>(ulm::ui::Obj(HGDIOBJ(hBitmap)));
  if (!g_clipOpen || !bm) return FALSE;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!bm->img.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) return FALSE;
  return SetClipboardBytes(CF_BITMAP, bytes.constData(), size_t(bytes.size()));
}
// Text goes to pText and other formats to pData. Either pointer may be null, in which case the
// result just tells whether the format is there.
BOOL GetClipboardBytes(UINT format, CString* pText, std::vector<unsigned char>* pData) {
  EnsureApplication();
  const QMimeData* d = QGuiApplication::clipboard()->mimeData();
  if (!d) return FALSE;
  if (format == CF_TEXT || format == CF_UNICODETEXT) {
    if (!d->hasText()) return FALSE;
    if (pText) *pText = d->text().toUtf8().constData();
    return TRUE;
  }
  if (!d->hasFormat(MimeOf(format))) return FALSE;
  QByteArray b = d->data(MimeOf(format));
  if (pData) pData->assign(b.begin(), b.end());
  return TRUE;
}

// ---------------------------------------------------------------- the print dialog

#include "ui/PrintDialog.h"

namespace {
// IDCANCEL makes the print and page set-up dialogs return at once; with any other value they run
// normally.
int g_printAnswer = 0;
struct Paper {
  short code, width, length;  // tenths of a millimetre
};
// Sizes are for upright paper. The position in this table is also the index in the page set-up's
// paper list, which is filled in the same order.
const Paper kPapers[] = {{DMPAPER_LETTER, 2159, 2794},
                         {DMPAPER_LEGAL, 2159, 3556},
                         {DMPAPER_A3, 2970, 4200},
                         {DMPAPER_A4, 2100, 2970},
                         {DMPAPER_A5, 1480, 2100}};
}  // namespace

void AfxSetPrintDialogAnswer(int nAnswer) {
  g_printAnswer = nAnswer;
}

// With a null pOutput the number of papers is returned whatever is asked for, so a caller can size
// its array first. DC_PAPERS then fills WORDs and DC_PAPERSIZE fills POINTs, five of either.
int DeviceCapabilities(LPCTSTR, LPCTSTR, WORD fwCapability, void* pOutput, const DEVMODE*) {
  int n = (int)(sizeof kPapers / sizeof kPapers[0]);
  if (!pOutput) return n;
  if (fwCapability == DC_PAPERS) {
    auto* out = static_cast<WORD*>(pOutput);
    for (int i = 0; i < n; ++i) out[i] = (WORD)kPapers[i].code;
    return n;
  }
  if (fwCapability == DC_PAPERSIZE) {
    auto* out = static_cast<POINT*>(pOutput);
    for (int i = 0; i < n; ++i) out[i] = POINT{kPapers[i].width, kPapers[i].length};
    return n;
  }
  return -1;
}

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : m_bPrintSetupOnly(bPrintSetupOnly) {
  m_pd.lStructSize = sizeof m_pd;
  m_pd.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
  // A set-up dialog does not ask for a printer context; a print dialog does, and GetDefaults then
  // makes one.
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
  m_pd.nFromPage = m_pd.nMinPage = 1;
  m_pd.nToPage = m_pd.nMaxPage = 0xFFFF;
  m_pd.nCopies = 1;
}

// The dialog owns both its device mode and its printer context, so pointers and handles taken from
// it must not be used after it is gone.
CPrintDialog::~CPrintDialog() {
  delete m_pd.hDevMode;
  if (CDC* dc = CDC::FromHandle(m_pd.hDC)) delete dc;
}

CString CPrintDialog::GetPortName() const {
  const PrinterSetup& p = CurrentPrinter();
  return CString((p.outputFile.isEmpty() ? DefaultPrintFile() : p.outputFile).toUtf8().constData());
}

BOOL CPrintDialog::GetDefaults() {
  const PrinterSetup& p = CurrentPrinter();
  // An existing block is reused and overwritten, so a pointer from GetDevMode stays valid. A new
  // one starts zeroed, which also ends the device name copied below.
  if (!m_pd.hDevMode) m_pd.hDevMode = new DEVMODE{};
  DEVMODE& dm = *m_pd.hDevMode;
  strncpy(dm.dmDeviceName, "PDF", CCHDEVICENAME - 1);
  dm.dmSize = sizeof dm;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES;
  dm.dmOrientation = (short)p.orientation;
  dm.dmPaperSize = (short)p.paper;
  // A paper that is not in the table leaves width and length as they were.
  for (const Paper& pp : kPapers)
    if (pp.code == p.paper) dm.dmPaperWidth = pp.width, dm.dmPaperLength = pp.length;
  dm.dmCopies = (short)p.copies;
  dm.dmScale = 100;
  dm.dmPrintQuality = (short)p.dpi;
  if (m_pd.Flags & PD_RETURNDC) {
    // A repeated call replaces the context, so one made before a change of paper is not kept.
    if (CDC* old = CDC::FromHandle(m_pd.hDC)) delete old;
    m_pd.hDC = CreatePrinterDC();
  }
  return TRUE;
}

INT_PTR CPrintDialog::DoModal() {
  if (g_printAnswer == IDCANCEL) return IDCANCEL;
  // The set-up the device mode already holds stays (a dialog shown again keeps its choice).
  if (m_pd.hDevMode) ApplyToPrinter();
  // Has to follow ApplyToPrinter: it fills the device mode from the printer and would overwrite a
  // choice not yet applied.
  GetDefaults();
  return IDOK;
}

// Takes over a field just when its bit in dmFields is set and its value is usable. A paper code
// missing from the table, such as DMPAPER_USER, leaves the printer's paper unchanged.
void CPrintDialog::ApplyToPrinter() {
  if (!m_pd.hDevMode) return;
  PrinterSetup& p = CurrentPrinter();
  const DEVMODE& dm = *m_pd.hDevMode;
  if ((dm.dmFields & DM_ORIENTATION) && (dm.dmOrientation == 1 || dm.dmOrientation == 2))
    p.orientation = dm.dmOrientation;
  if (dm.dmFields & DM_PAPERSIZE) {
    for (const Paper& pp : kPapers)
      if (pp.code == dm.dmPaperSize) p.paper = dm.dmPaperSize;
  }
  if ((dm.dmFields & DM_COPIES) && dm.dmCopies > 0) p.copies = dm.dmCopies;
}

// The CDC object stays on the heap behind the returned handle. It is freed by finding it again
// with CDC::FromHandle and deleting it, as the destructor does.
HDC CPrintDialog::CreatePrinterDC() {
  auto* dc = new CDC;
  if (!dc->CreateDC("PDF", "PDF", nullptr, nullptr)) {
    delete dc;
    return nullptr;
  }
  return dc->m_hDC;
}

INT_PTR ulmRunPrintDialog(CPrintInfo* pInfo) {
  CPrintDialog dlg(FALSE);
  // The dialog's page fields have 16 bits, so larger numbers are capped: 70000 becomes 65535,
  // where a plain cast would give 4464.
  dlg.m_pd.nMinPage = (WORD)std::min(pInfo->m_nMinPage, 0xFFFFu);
  dlg.m_pd.nMaxPage = (WORD)std::min(pInfo->m_nMaxPage, 0xFFFFu);
  INT_PTR r = dlg.DoModal();
  // The default flags do not include PD_PAGENUMS, so the range already in pInfo normally stands.
  if (r == IDOK && dlg.PrintRange()) {
    pInfo->m_nFromPage = dlg.GetFromPage();
    pInfo->m_nToPage = dlg.GetToPage();
  }
  return r;
}

// ---------------------------------------------------------------- the page set-up dialog

#include "res/Templates.h"
#include "ui/Controls.h"
#include <cmath>

namespace {
enum {
  IDC_PSD_PAPER = 1137,
  IDC_PSD_PORTRAIT = 1056,
  IDC_PSD_LANDSCAPE = 1057,
  IDC_PSD_LEFT = 1155,
  IDC_PSD_TOP = 1156,
  IDC_PSD_RIGHT = 1157,
  IDC_PSD_BOTTOM = 1158
};

const char* PaperName(short code) {
  switch (code) {
    case DMPAPER_LETTER:
      return "Letter";
    case DMPAPER_LEGAL:
      return "Legal";
    case DMPAPER_A3:
      return "A3";
    case DMPAPER_A4:
      return "A4";
    case DMPAPER_A5:
      return "A5";
    default:
      return "?";
  }
}

// The layout of the page set-up dialog, in dialog units.
ulm::res::DialogTemplate* PageSetupTemplate() {
  // The caller owns the template; CPageSetupDialog keeps it for its lifetime and deletes it in its
  // destructor.
  auto* t = new ulm::res::DialogTemplate;
  t->cx = 220;
  t->cy = 150;
  t->style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
  t->caption = "Параметры страницы";
  t->hasFont = true;
  t->fontSize = 8;
  t->fontFace = "MS Sans Serif";
  auto add = [&](int id, const char* cls, const char* text, int x, int y, int cx, int cy, uint32_t style) {
    ulm::res::ControlTemplate c;
    c.id = id;
    c.className = cls;
    c.text = text;
    c.x = x, c.y = y, c.cx = cx, c.cy = cy;
    c.style = style | WS_CHILD | WS_VISIBLE;
    t->controls.push_back(c);
  };
  add(-1, "Static", "Размер бумаги:", 7, 9, 60, 8, 0);
  add(IDC_PSD_PAPER, "ComboBox", "", 70, 7, 90, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
  add(-1, "Static", "Ориентация:", 7, 28, 60, 8, 0);
  // WS_GROUP opens the radio group here, and the next WS_GROUP, on the left margin field, closes
  // it. DDX_Radio counts from this button, so portrait must stay first to give 0 and landscape 1.
  add(IDC_PSD_PORTRAIT, "Button", "Книжная", 70, 27, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
  add(IDC_PSD_LANDSCAPE, "Button", "Альбомная", 135, 27, 60, 10, BS_AUTORADIOBUTTON);
  add(-1, "Static", "Поля, мм:", 7, 48, 60, 8, 0);
  add(-1, "Static", "левое", 7, 64, 30, 8, 0);
  add(IDC_PSD_LEFT, "Edit", "", 40, 62, 40, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP);
  add(-1, "Static", "правое", 100, 64, 30, 8, 0);
  add(IDC_PSD_RIGHT, "Edit", "", 135, 62, 40, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
  add(-1, "Static", "верхнее", 7, 84, 30, 8, 0);
  add(IDC_PSD_TOP, "Edit", "", 40, 82, 40, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
  add(-1, "Static", "нижнее", 100, 84, 30, 8, 0);
  add(IDC_PSD_BOTTOM, "Edit", "", 135, 82, 40, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
  add(IDOK, "Button", "ОК", 108, 129, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP);
  add(IDCANCEL, "Button", "Отмена", 163, 129, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
  return t;
}
}  // namespace

CPageSetupDialog::CPageSetupDialog(DWORD dwFlags, CWnd* pParentWnd) : CDialog((UINT)0, pParentWnd) {
  m_psd.lStructSize = sizeof m_psd;
  m_psd.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
  m_psd.Flags = dwFlags;
  // The unit has to be settled before the default margins are computed, because FromMm reads it
  // from the flags.
  if (!(dwFlags & (PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS)))
    m_psd.Flags |= PSD_INHUNDREDTHSOFMILLIMETERS;
  // Margins of 20 mm until the program gives its own (in m_psd.rtMargin, with PSD_MARGINS).
  LONG m = FromMm(20.0);
  m_psd.rtMargin = RECT{m, m, m, m};
  m_pTemplate = PageSetupTemplate();
}

CPageSetupDialog::~CPageSetupDialog() {
  delete m_psd.hDevMode;
  delete static_cast<ulm::res::DialogTemplate*>(m_pTemplate);
}

double CPageSetupDialog::ToMm(LONG v) const {
  return (m_psd.Flags & PSD_INTHOUSANDTHSOFINCHES) ? v * 25.4 / 1000.0 : v / 100.0;
}
LONG CPageSetupDialog::FromMm(double mm) const {
  // Rounded to the nearest unit: 20 mm is 2000 hundredths of a millimetre, or 787 thousandths of
  // an inch. The latter reads back as 19.99 mm.
  return (LONG)std::lround((m_psd.Flags & PSD_INTHOUSANDTHSOFINCHES) ? mm * 1000.0 / 25.4 : mm * 100.0);
}

void CPageSetupDialog::GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const {
  if (lpRectMargins) *lpRectMargins = m_psd.rtMargin;
  if (lpRectMinMargins) *lpRectMinMargins = m_psd.rtMinMargin;
}

// The dialog's own device mode, if there is one, wins over the printer's set-up. A paper code not
// in the table selects the first entry, Letter.
void CPageSetupDialog::FromSetup() {
  const PrinterSetup& p = CurrentPrinter();
  short paper = m_psd.hDevMode ? m_psd.hDevMode->dmPaperSize : (short)p.paper;
  short orient = m_psd.hDevMode ? m_psd.hDevMode->dmOrientation : (short)p.orientation;
  m_nPaper = 0;
  for (int i = 0; i < (int)(sizeof kPapers / sizeof kPapers[0]); ++i)
    if (kPapers[i].code == paper) m_nPaper = i;
  m_nOrientation = orient == DMORIENT_LANDSCAPE ? 1 : 0;
  m_left = ToMm(m_psd.rtMargin.left);
  m_top = ToMm(m_psd.rtMargin.top);
  m_right = ToMm(m_psd.rtMargin.right);
  m_bottom = ToMm(m_psd.rtMargin.bottom);
}

void CPageSetupDialog::ToSetup() {
  // Clamped because the list index may be -1 when nothing is selected.
  const Paper& pp = kPapers[std::clamp(m_nPaper, 0, (int)(sizeof kPapers / sizeof kPapers[0]) - 1)];
  if (!m_psd.hDevMode) m_psd.hDevMode = new DEVMODE{};
  DEVMODE& dm = *m_psd.hDevMode;
  strncpy(dm.dmDeviceName, "PDF", CCHDEVICENAME - 1);
  dm.dmSize = sizeof dm;
  // Added to the bits already there, so a field such as the copies stays marked as set.
  dm.dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
  dm.dmPaperSize = pp.code;
  dm.dmPaperWidth = pp.width;
  dm.dmPaperLength = pp.length;
  dm.dmOrientation = m_nOrientation == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  double w = pp.width / 10.0, h = pp.length / 10.0;
  // The device mode keeps the upright sizes with the orientation beside them, while ptPaperSize is
  // turned: A4 landscape is 29700 by 21000 in hundredths of a millimetre.
  if (m_nOrientation == 1) std::swap(w, h);
  m_psd.ptPaperSize = POINT{FromMm(w), FromMm(h)};
  m_psd.rtMargin = RECT{FromMm(m_left), FromMm(m_top), FromMm(m_right), FromMm(m_bottom)};
}

INT_PTR CPageSetupDialog::DoModal() {
  if (g_printAnswer == IDCANCEL) return IDCANCEL;
  FromSetup();
  // Returns the current values without a window; the record is filled but the printer's set-up is
  // not touched.
  if (m_psd.Flags & PSD_RETURNDEFAULT) {
    ToSetup();
    return IDOK;
  }
  if (!InitModalIndirect(static_cast<ulm::res::DialogTemplate*>(m_pTemplate), m_pParentWnd)) return -1;
  INT_PTR r = CDialog::DoModal();
  if (r == IDOK) {
    ToSetup();
    PrinterSetup& p = CurrentPrinter();
    // The printer changes just on OK; a cancelled dialog leaves both the record and the printer as
    // they were.
    p.paper = m_psd.hDevMode->dmPaperSize;
    p.orientation = m_psd.hDevMode->dmOrientation;
  }
  return r;
}

BOOL CPageSetupDialog::OnInitDialog() {
  auto* paper = static_cast<CComboBox*>(GetDlgItem(IDC_PSD_PAPER));
  // The list is filled before CDialog::OnInitDialog, which moves the values into the controls:
  // selecting a paper by index needs the entries to be there. An entry reads like "A4 (210 x 297
  // мм)".
  for (const Paper& pp : kPapers) {
    CString s;
    s.Format("%s (%g x %g мм)", PaperName(pp.code), pp.width / 10.0, pp.length / 10.0);
    paper->AddString(s);
  }
  CDialog::OnInitDialog();
  if (m_psd.Flags & PSD_DISABLEPAPER) paper->EnableWindow(FALSE);
  if (m_psd.Flags & PSD_DISABLEORIENTATION) {
    GetDlgItem(IDC_PSD_PORTRAIT)->EnableWindow(FALSE);
    GetDlgItem(IDC_PSD_LANDSCAPE)->EnableWindow(FALSE);
  }
  if (m_psd.Flags & PSD_DISABLEMARGINS)
    for (int id : {IDC_PSD_LEFT, IDC_PSD_TOP, IDC_PSD_RIGHT, IDC_PSD_BOTTOM}) GetDlgItem(id)->EnableWindow(FALSE);
  return TRUE;
}

void CPageSetupDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_CBIndex(pDX, IDC_PSD_PAPER, m_nPaper);
  DDX_Radio(pDX, IDC_PSD_PORTRAIT, m_nOrientation);
  DDX_Text(pDX, IDC_PSD_LEFT, m_left);
  // Each range check directly follows the exchange of its own field, so that a failure points to
  // that field.
  DDV_MinMaxDouble(pDX, m_left, 0.0, 1000.0);
  DDX_Text(pDX, IDC_PSD_TOP, m_top);
  DDV_MinMaxDouble(pDX, m_top, 0.0, 1000.0);
  DDX_Text(pDX, IDC_PSD_RIGHT, m_right);
  DDV_MinMaxDouble(pDX, m_right, 0.0, 1000.0);
  DDX_Text(pDX, IDC_PSD_BOTTOM, m_bottom);
  DDV_MinMaxDouble(pDX, m_bottom, 0.0, 1000.0);
  // Checked when the values are read back, not when they are shown. Paper and orientation were
  // read above, so the test uses the sheet now chosen.
  if (pDX->m_bSaveAndValidate) {
    // The margins must leave some of the paper to print on.
    const Paper& pp = kPapers[std::clamp(m_nPaper, 0, (int)(sizeof kPapers / sizeof kPapers[0]) - 1)];
    double w = pp.width / 10.0, h = pp.length / 10.0;
    if (m_nOrientation == 1) std::swap(w, h);
    // On upright A4, 210 mm wide, margins of 110 and 100 add up to the full width and are refused.
    if (m_left + m_right >= w || m_top + m_bottom >= h) {
      AfxMessageBox("Поля не оставляют на листе места для печати.", MB_ICONEXCLAMATION);
      // Names the field to return to before Fail ends the exchange: the left margin if the width
      // is at fault, even when the height is too, else the top one.
      pDX->PrepareEditCtrl(m_left + m_right >= w ? IDC_PSD_LEFT : IDC_PSD_TOP);
      pDX->Fail();
    }
  }
}

void CPageSetupDialog::OnOK() {
  CDialog::OnOK();
}

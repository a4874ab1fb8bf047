// HTML views on Qt's text browser. The browser renders HTML and CSS without running scripts; only
// local files are shown.
#include "ui/HtmlView.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <cmath>
#include <memory>

#include "core/Path.h"
#include "internal/GdiImpl.h"
#include "internal/PrintImpl.h"
#include "internal/WndImpl.h"

using namespace ulm::ui;

IMPLEMENT_DYNCREATE(CHtmlView, CView)

BEGIN_MESSAGE_MAP(CHtmlView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
END_MESSAGE_MAP()

namespace {

QTextBrowser* Browser(void* p) {
  return static_cast<QTextBrowser*>(p);
}

// A text browser that shows only local files and never opens other programs.
class LocalBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  QVariant loadResource(int type, const QUrl& name) override {
    if (!name.isLocalFile() && !name.isRelative()) return QVariant();
    return QTextBrowser::loadResource(type, name);
  }
};

QUrl ToUrl(const char* s) {
  QString in = QString::fromUtf8(s ? s : "");
  if (in.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
    QUrl u(in);
    if (!u.isLocalFile()) return QUrl();
    in = u.toLocalFile();
  } else if (in.contains(QLatin1String("://"))) {
    return QUrl();  // network pages are not shown
  }
  std::string path = ulm::ResolvePath(in.toUtf8().constData());
  QFileInfo fi(QString::fromUtf8(path.c_str()));
  if (!fi.exists()) return QUrl();
  return QUrl::fromLocalFile(fi.absoluteFilePath());
}

}  // namespace

CHtmlView::CHtmlView() = default;
CHtmlView::~CHtmlView() = default;

int CHtmlView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CView::OnCreate(lpcs) == -1) return -1;
  QWidget* w = Widget(m_hWnd);
  if (!w) return -1;
  auto* b = new LocalBrowser(w);
  b->setOpenExternalLinks(false);
  b->setOpenLinks(true);
  b->setGeometry(w->rect());
  b->show();
  m_pBrowser = b;
  QObject::connect(b, &QTextBrowser::sourceChanged, b, [this](const QUrl& u) {
    CString url(u.toString().toUtf8().constData());
    OnNavigateComplete2(url);
    OnDocumentComplete(url);
  });
  return 0;
}

void CHtmlView::OnSize(UINT, int cx, int cy) {
  if (m_pBrowser) Browser(m_pBrowser)->setGeometry(0, 0, cx, cy);
}

BOOL CHtmlView::Navigate2(LPCTSTR lpszURL, DWORD, LPCTSTR) {
  if (!m_pBrowser) return FALSE;
  QUrl u = ToUrl(lpszURL);
  if (!u.isValid() || u.isEmpty()) return FALSE;
  Browser(m_pBrowser)->setSource(u);
  return TRUE;
}

void CHtmlView::GoBack() {
  if (m_pBrowser) Browser(m_pBrowser)->backward();
}
void CHtmlView::GoForward() {
  if (m_pBrowser) Browser(m_pBrowser)->forward();
}
void CHtmlView::Refresh() {
  if (m_pBrowser) Browser(m_pBrowser)->reload();
}

CString CHtmlView::GetLocationURL() const {
  return m_pBrowser ? CString(Browser(m_pBrowser)->source().toString().toUtf8().constData()) : CString();
}
CString CHtmlView::GetLocationName() const {
  return m_pBrowser ? CString(Browser(m_pBrowser)->documentTitle().toUtf8().constData()) : CString();
}
CString CHtmlView::GetPlainText() const {
  return m_pBrowser ? CString(Browser(m_pBrowser)->toPlainText().toUtf8().constData()) : CString();
}

BOOL CHtmlView::PrintToFile(LPCTSTR lpszPdfPath) {
  if (!m_pBrowser || !lpszPdfPath) return FALSE;
  const PrinterSetup& p = CurrentPrinter();
  QPdfWriter w(QString::fromUtf8(lpszPdfPath));
  w.setResolution(p.dpi);
  w.setPageLayout(QPageLayout(PaperOf(p.paper),
                              p.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                              QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
  Browser(m_pBrowser)->document()->print(&w);
  return TRUE;
}

void CHtmlView::OnFilePrint() {
  const PrinterSetup& p = CurrentPrinter();
  QString file = p.outputFile.isEmpty() ? DefaultPrintFile() : p.outputFile;
  PrintToFile(file.toUtf8().constData());
}

BOOL CHtmlView::ExecWB(int cmdID, int, const int* pIn, int* pOut) {
  if (!m_pBrowser) return FALSE;
  QTextBrowser* b = Browser(m_pBrowser);
  switch (cmdID) {
    case OLECMDID_ZOOM: {
      if (pOut) *pOut = m_nZoom;
      if (!pIn) return TRUE;
      int level = *pIn;
      if (level < 0 || level > 4) return FALSE;
      // Each level is about a fifth larger than the one below.
      static const int sizes[] = {7, 8, 10, 12, 14};
      QFont f = b->font();
      f.setPointSize(sizes[level]);
      b->document()->setDefaultFont(f);
      m_nZoom = level;
      return TRUE;
    }
    case OLECMDID_PRINT:
      OnFilePrint();
      return TRUE;
    case OLECMDID_PRINTPREVIEW:
      return DoPrintPreview(0, this, nullptr, nullptr);
    default:
      return FALSE;
  }
}

BOOL CHtmlView::OnPreparePrinting(CPrintInfo* pInfo) {
  if (!m_pBrowser || !pInfo) return FALSE;
  QTextDocument* doc = Browser(m_pBrowser)->document();
  QSize page = PagePixels(CurrentPrinter());
  // Laid out at 96 dpi on the page's width in millimetres.
  double widthPx = page.width() * 96.0 / CurrentPrinter().dpi,
         heightPx = page.height() * 96.0 / CurrentPrinter().dpi;
  std::unique_ptr<QTextDocument> copy(doc->clone());
  copy->setTextWidth(widthPx - 40);
  int pages = std::max(1, (int)std::ceil(copy->size().height() / (heightPx - 40)));
  pInfo->SetMaxPage((UINT)pages);
  return DoPreparePrinting(pInfo);
}

void CHtmlView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!m_pBrowser || !pDC || !pDC->m_pState || !pDC->m_pState->painter.isActive()) return;
  QPainter& p = pDC->m_pState->painter;
  int dpi = pDC->GetDeviceCaps(LOGPIXELSX);
  double scale = dpi / 96.0;
  double pageW = pDC->GetDeviceCaps(HORZRES) / scale, pageH = pDC->GetDeviceCaps(VERTRES) / scale;
  std::unique_ptr<QTextDocument> copy(Browser(m_pBrowser)->document()->clone());
  copy->setTextWidth(pageW - 40);
  double top = (pInfo ? pInfo->m_nCurPage - 1 : 0) * (pageH - 40);
  p.save();
  p.setClipping(false);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.resetTransform();
  p.scale(scale, scale);
  p.translate(20, 20 - top);
  copy->drawContents(&p, QRectF(0, top, pageW - 40, pageH - 40));
  p.restore();
  pDC->m_pState->applied.valid = false;
}

// Printer contexts: pages go to a PDF file (this machine has no printers), with the paper size and
// orientation of the printer set-up.
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include "internal/GdiImpl.h"
#include "internal/PrintImpl.h"

namespace ulm::ui {

PrinterSetup& CurrentPrinter() {
  static PrinterSetup s;
  return s;
}

QPageSize PaperOf(int paper) {
  switch (paper) {
    case 1: return QPageSize(QPageSize::Letter);
    case 5: return QPageSize(QPageSize::Legal);
    case 8: return QPageSize(QPageSize::A3);
    case 11: return QPageSize(QPageSize::A5);
    default: return QPageSize(QPageSize::A4);
  }
}

QSize PagePixels(const PrinterSetup& p) {
  QSizeF mm = PaperOf(p.paper).size(QPageSize::Millimeter);
  if (p.orientation == 2) mm.transpose();
  return QSize((int)std::lround(mm.width() / 25.4 * p.dpi), (int)std::lround(mm.height() / 25.4 * p.dpi));
}

QString DefaultPrintFile() {
  QByteArray env = qgetenv("ULM_PRINT_FILE");
  if (!env.isEmpty()) return QString::fromUtf8(env);
  return QDir::temp().filePath(QStringLiteral("ulmavet-print.pdf"));
}

}  // namespace ulm::ui

using namespace ulm::ui;

bool ulmCreatePrinterState(DcState& s, LPCTSTR output) {
  const PrinterSetup& p = CurrentPrinter();
  s.kind = kDcPrinter;
  s.printing = true;
  s.dpiX = s.dpiY = p.dpi;
  s.devSize = PagePixels(p);
  QString file = output && *output ? QString::fromUtf8(output) : (p.outputFile.isEmpty() ? DefaultPrintFile() : p.outputFile);
  s.writer = std::make_unique<QPdfWriter>(file);
  s.writer->setResolution(p.dpi);
  s.writer->setPageLayout(QPageLayout(PaperOf(p.paper), p.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
  s.writer->setCreator(QStringLiteral("Ulmavet"));
  s.device = s.writer.get();
  return true;
}

void ulmPrinterStartPage(DcState& s) {
  if (!s.writer) return;
  if (!s.painter.isActive()) {
    BeginPainter(s);
  } else {
    s.writer->newPage();
  }
  s.inPage = true;
  s.pageCount++;
}

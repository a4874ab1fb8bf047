// The printer set-up shared by the print dialog, printer contexts and the preview.
#pragma once

#include <QPageSize>
#include <QSize>
#include <QString>

namespace ulm::ui {

struct PrinterSetup {
  int paper = 9;        // paper code: 9 A4, 8 A3, 11 A5, 1 letter, 5 legal
  int orientation = 1;  // 1 portrait, 2 landscape
  int dpi = 300;
  int copies = 1;
  QString outputFile;  // empty: the default print file
};

PrinterSetup& CurrentPrinter();
QPageSize PaperOf(int paper);
QSize PagePixels(const PrinterSetup& p);
QString DefaultPrintFile();

}  // namespace ulm::ui

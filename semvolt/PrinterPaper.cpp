// The printer dialog's part of the page set-up: paper sizes, the printer set-up and the default
// printer's context.
#include <algorithm>
#include <vector>

#include "PrinterSetup.h"
#include "ui/CDC.h"
#include "ui/PrintDialog.h"

// Runs the printer set-up dialog, opens a context for the default printer and works out the paper
// size of a dialog's DEVMODE. Each function works through a CPrintDialog and they share no state.
// GetPaperWH asks the driver for its paper list first and falls back on its own table, with sizes
// in tenths of a millimetre.
class CPrintDialog;
ULM_EXPORT int GetPaperWH(CPrintDialog* dlg, short& w, short& h);

bool RunPrinterSetup(CWnd* parent) {
  CPrintDialog dlg(TRUE, 0x14000C, parent);
  if (dlg.DoModal() != IDOK) return false;
  dlg.ApplyToPrinter();
  return true;
}

HDC DefaultPrinterDC() {
  CPrintDialog pd(TRUE);
  if (!pd.GetDefaults()) return nullptr;
  return pd.CreatePrinterDC();
}

int GetPaperWH(CPrintDialog* dlg, short& w, short& h) {
  DEVMODE* dm = dlg->GetDevMode();
  if (!dm) return 0;
  int result = 0;
  // With a null buffer the call only returns the number of papers, which sizes both arrays below.
  int n = DeviceCapabilities(dlg->GetDeviceName(), dlg->GetPortName(), DC_PAPERS, nullptr, dm);
  bool found = false;
  if (n > 0) {
    std::vector<WORD> papers(size_t(n), 0);
    std::vector<POINT> sizes(size_t(n), POINT{0, 0});
    DeviceCapabilities(dlg->GetDeviceName(), dlg->GetPortName(), DC_PAPERS, papers.data(), dm);
    DeviceCapabilities(dlg->GetDeviceName(), dlg->GetPortName(), DC_PAPERSIZE, sizes.data(), dm);
    for (int i = 0; i < n && !found; ++i)
      if (papers[size_t(i)] == WORD(dm->dmPaperSize)) {
        w = short(sizes[size_t(i)].x);
        h = short(sizes[size_t(i)].y);
        found = true;
      }
  }
  if (!found) {
    switch (dm->dmPaperSize) {
      case 0:
      case 256:
        w = dm->dmPaperWidth, h = dm->dmPaperLength, result = 1;
        break;
      case 8:
        w = 2970, h = 4200, result = 1;
        break;
      case 9:
      case 10:
        w = 2100, h = 2970, result = 1;
        break;
      case 66:
        w = 4200, h = 5940, result = 1;
        break;
      default:
        w = dm->dmPaperWidth, h = dm->dmPaperLength, result = 0;
        break;
    }
  }
  // The sizes so far are for portrait: 2100 x 2970 becomes 2970 x 2100.
  if (dm->dmOrientation == DMORIENT_LANDSCAPE) std::swap(w, h);
  return result;
}


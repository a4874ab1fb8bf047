// The schemes part of the unattended map tour: a chamber of the map that has a scheme is marked and
// the scheme command opens its scheme in a window of the map's frame, pictured into the tour's
// folder.
#include <cstdio>
#include <string>

#include "../res/view.h"
#include "core/MessageBox.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinksTour.h"
#include "krenolt/SchemeChoice.h"
#include "krenolt/ScrObj.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "ui/CWinApp.h"

namespace {

constexpr UINT_PTR kSchemeChoiceTimer = 0x5458;

// Takes every object and scheme type of the scheme choice once it shows.
void WatchSchemeChoice(HWND hWnd, UINT, UINT_PTR, DWORD) {
  auto* dlg = dynamic_cast<CTTrosk*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
  if (!dlg || !dlg->IsWindowVisible()) return;
  ::KillTimer(hWnd, kSchemeChoiceTimer);
  if (CWnd* all = dlg->GetDlgItem(IDC_TTROSK_ALL_OBJECTS)) ::SendMessage(all->m_hWnd, BM_CLICK, 0, 0);
  dlg->SendMessage(WM_COMMAND, IDOK);
}

// A message of the viewer (a scheme that cannot be shown) is said in the tour's output.
int AnswerOk(HWND, const char* text, const char*, UINT) {
  std::printf("map tour: the scheme viewer said \"%s\"\n", text);
  return IDOK;
}

}  // namespace

void RunSchemeTour(CKrenoltView* view, const char* folder) {
  if (!view || !view->GetDocument() || !folder) return;
  const long node = TourFirstNumber("SELECT MIN(NUMNODE) FROM scrged WHERE VIDOBJ = 3 AND SXEM = 1");
  if (node <= 0) {
    std::printf("map tour: no chamber with a scheme on this map\n");
    return;
  }
  TourRunCommandOnNode(view, node, 91, kSchemeChoiceTimer, WatchSchemeChoice, AnswerOk);
  CWnd* main = AfxGetMainWnd();
  AfxPumpPendingMessages();
  const std::string path = std::string(folder) + "/map-tour-14-scheme.png";
  if (main && ulm::ui::SaveWindowPicture(main->m_hWnd, path.c_str()))
    std::printf("map tour: the scheme of chamber %ld opened by the scheme command, %s\n", node, path.c_str());
  std::fflush(stdout);
}

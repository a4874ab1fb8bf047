// The pump-station part of the unattended map tour: the town's pump station is marked, the analysis
// command binds the mode-analysis library, the part choice takes the first part, and the station's
// graph window, filling the map's frame, is pictured into the tour's folder.
#include <cstdio>
#include <string>

#include "core/MessageBox.h"
#include "cwelmar/Resource.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinksTour.h"
#include "krenolt/ScrObj.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"

namespace {

constexpr UINT_PTR kPartChoiceTimer = 0x5459;

// Takes the first part once the part choice shows (a window with the list of parts).
void WatchPartChoice(HWND hWnd, UINT, UINT_PTR, DWORD) {
  CWnd* dlg = CWnd::FromHandlePermanent(::GetActiveWindow());
  if (!dlg || !dlg->IsWindowVisible()) return;
  CWnd* list = dlg->GetDlgItem(IDC_CW_PARTLIST);
  if (!list) return;
  ::KillTimer(hWnd, kPartChoiceTimer);
  ::SendMessage(list->m_hWnd, LB_SETCURSEL, 0, 0);
  dlg->SendMessage(WM_COMMAND, IDC_CW_PARTOK);
}

// A message of the analysis is said in the tour's output.
int AnswerOk(HWND, const char* text, const char*, UINT) {
  std::printf("map tour: the pump-station analysis said \"%s\"\n", text);
  return IDOK;
}

}  // namespace

void RunPumpStationTour(CKrenoltView* view, const char* folder) {
  if (!view || !view->GetDocument() || !folder) return;
  const long node = TourFirstNumber("SELECT MIN(NUMNODE) FROM pstation");
  if (node <= 0) {
    std::printf("map tour: no pump station on this map\n");
    return;
  }
  TourRunCommandOnNode(view, node, 32862, kPartChoiceTimer, WatchPartChoice, AnswerOk);
  CWnd* main = AfxGetMainWnd();
  // The graph window fills the map's frame for its picture.
  if (auto* frame = dynamic_cast<CMDIFrameWnd*>(main))
    if (CMDIChildWnd* graph = frame->MDIGetActive()) graph->MDIMaximize();
  AfxPumpPendingMessages();
  const std::string path = std::string(folder) + "/map-tour-14-pump-station.png";
  if (main && ulm::ui::SaveWindowPicture(main->m_hWnd, path.c_str()))
    std::printf("map tour: the analysis of pump station %ld opened by its command, %s\n", node, path.c_str());
  std::fflush(stdout);
}

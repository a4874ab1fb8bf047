// The graphs part of the unattended map tour: a path from the CHP to the first consumer built by the
// calculation library's path procedure (its settings dialog confirmed), its piezometric graph drawn
// by the graph library in a window of the map's frame, pictured into the tour's folder and closed;
// then a trace between the same nodes and its longitudinal profile, pictured likewise.
#include <cstdio>
#include <string>

#include "core/MessageBox.h"
#include "krenolt/HydroCommands.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinksTour.h"
#include "krenolt/ModuleLinks.h"
#include "ui/CDialog.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"

namespace {

constexpr UINT_PTR kGraphTimer = 0x5445;

// The path procedure's dialog confirmed as soon as it shows.
void ConfirmPathDialog(HWND, UINT, UINT_PTR, DWORD) {
  CWnd* active = CWnd::GetActiveWindow();
  if (!active || !active->IsWindowVisible()) return;
  if (dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(active->m_hWnd)))
    active->SendMessage(WM_COMMAND, IDOK);
}

int SayGraphMessage(HWND, const char* text, const char*, UINT type) {
  std::printf("map tour: the graph said \"%s\"\n", text);
  return (type & 0xF) == MB_YESNO ? IDNO : IDOK;
}

}  // namespace

void RunGraphTour(CKrenoltView* view, const char* folder) {
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  FASQDLL& links = ModuleLinks();
  CKrenoltApp* app = GetKrenoltApp();
  if (!view || !folder || !main || !app || !links.LoadNostrel() || !links.LoadDravik()) return;
  const long chp = TourFirstNumber("SELECT NUMNODE FROM source WHERE PRIOR=1");
  const long consumer = TourFirstNumber("SELECT Min(NUMNODE) FROM comcons WHERE NUMNODE IS NOT NULL");
  if (!chp || !consumer) return;
  LINKKINDS kinds;
  LINKNUMS numbers;
  kinds.Add(3), numbers.Add(chp);
  kinds.Add(3), numbers.Add(consumer);
  long number = 0;
  CString name;
  BYTE show = 0, go = 0;
  const int regime = app->m_Regime > 0 ? app->m_Regime : 1;
  const ULM_MESSAGEBOX_HANDLER old = AfxSetMessageBoxHandler(SayGraphMessage);
  ::SetTimer(main->m_hWnd, kGraphTimer, 50, ConfirmPathDialog);
  const bool built = LinkProc<PFN_WPathVosp>(links.m_Nostrel.m_proc, NP_WPathVosp)(
      BYTE(app->SYSTEM), BYTE(regime), app->PERSON, 0, 1, 1, &kinds, &numbers, &number, &name, &show, &go);
  ::KillTimer(main->m_hWnd, kGraphTimer);
  CMDIChildWnd* before = main->MDIGetActive();
  if (built) ShowPressureGraph(true, true);
  AfxSetMessageBoxHandler(old);
  CMDIChildWnd* graph = main->MDIGetActive();
  if (!built || !graph || graph == before) {
    std::printf("map tour: no piezometric graph of a path from the CHP to node %ld\n", consumer);
    std::fflush(stdout);
    return;
  }
  graph->UpdateWindow();
  AfxPumpPendingMessages();
  const std::string path = std::string(folder) + "/map-tour-15-piezometric.png";
  if (ulm::ui::SaveWindowPicture(main->m_hWnd, path.c_str()))
    std::printf("map tour: the piezometric graph of path %ld (%s) drawn by the graph library, %s\n", number,
                name.GetString(), path.c_str());
  graph->SendMessage(WM_CLOSE);
  std::fflush(stdout);

  // The trace of the same nodes over the network's branches and its profile.
  long trace = 0;
  CString traceName;
  ::SetTimer(main->m_hWnd, kGraphTimer, 50, ConfirmPathDialog);
  AfxSetMessageBoxHandler(SayGraphMessage);
  const bool traced = LinkProc<PFN_WPathVosp>(links.m_Nostrel.m_proc, NP_WPathVosp)(
      BYTE(app->SYSTEM), BYTE(regime), app->PERSON, 0, 11, 1, &kinds, &numbers, &trace, &traceName, &show, &go);
  ::KillTimer(main->m_hWnd, kGraphTimer);
  before = main->MDIGetActive();
  if (traced) ShowPressureGraph(false, true);
  AfxSetMessageBoxHandler(old);
  CMDIChildWnd* profile = main->MDIGetActive();
  if (!traced || !profile || profile == before) {
    std::printf("map tour: no profile of a trace from the CHP to node %ld\n", consumer);
    std::fflush(stdout);
    return;
  }
  profile->UpdateWindow();
  AfxPumpPendingMessages();
  const std::string picture = std::string(folder) + "/map-tour-16-profile.png";
  if (ulm::ui::SaveWindowPicture(main->m_hWnd, picture.c_str()))
    std::printf("map tour: the longitudinal profile of trace %ld (%s) drawn by the graph library, %s\n", trace,
                traceName.GetString(), picture.c_str());
  profile->SendMessage(WM_CLOSE);
  std::fflush(stdout);
}

// The reference part of the unattended map tour: a branching node of the heat network is marked and
// the reference command builds its reference document at once; the page it writes is shown in a
// window of the map program, pictured into the tour's folder and closed again.
#include <cstdio>
#include <string>

#include "core/MessageBox.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinksTour.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"

namespace {

constexpr UINT_PTR kReferenceTimer = 0x5452;

// The reference of one document is built without a choice: nothing to answer.
void WatchNothing(HWND, UINT, UINT_PTR, DWORD) {}

int SayBox(HWND, const char* text, const char*, UINT) {
  std::printf("map tour: the reference said \"%s\"\n", text);
  return IDOK;
}

}  // namespace

void RunReferenceTour(CKrenoltView* view, const char* folder) {
  if (!view || !view->GetDocument() || !folder) return;
  const long node = TourFirstNumber("SELECT MIN(NUMNODE) FROM node WHERE TYPENODE = 4");
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (node <= 0 || !main) {
    std::printf("map tour: no branching node for a reference on this map\n");
    return;
  }
  CKrenoltApp* app = GetKrenoltApp();
  const int showHtml = app ? app->SHOWHTML : 1;
  if (app) app->SHOWHTML = 1;
  CMDIChildWnd* before = main->MDIGetActive();
  TourRunCommandOnNode(view, node, 92, kReferenceTimer, WatchNothing, SayBox);
  if (app) app->SHOWHTML = showHtml;
  CMDIChildWnd* page = main->MDIGetActive();
  if (!page || page == before) {
    std::printf("map tour: the reference of node %ld was not shown\n", node);
    return;
  }
  page->UpdateWindow();
  AfxPumpPendingMessages();
  const std::string path = std::string(folder) + "/map-tour-15-reference.png";
  if (ulm::ui::SaveWindowPicture(main->m_hWnd, path.c_str()))
    std::printf("map tour: the reference page of node %ld opened by the reference command, %s\n", node,
                path.c_str());
  page->SendMessage(WM_CLOSE);
  std::fflush(stdout);
}

// The place search part of the unattended map tour: 32736 runs the documents library's search of the
// node "ТЭЦ-1 «Северная»" by its name; the list of what it found is pictured before the node is taken,
// and the map shown about the node after.
#include <cstdio>
#include <string>

#include "hesmok/DialVar.h"
#include "hesmok/Search.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinksTour.h"
#include "krenolt/MapAreas.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"

namespace {

constexpr UINT_PTR kSearchTimer = 0x5454;
std::string g_searchListPicture;
CKrenoltView* g_searchShown = nullptr;

// Types the node's name into the parameter dialog and runs it; pictures the found-object list and
// takes its object.
void WatchSearchDialogs(HWND hWnd, UINT, UINT_PTR, DWORD) {
  CWnd* active = CWnd::FromHandlePermanent(::GetActiveWindow());
  if (auto* params = dynamic_cast<CDialVar*>(active); params && params->IsWindowVisible()) {
    params->m_arrEdit[0].SetWindowText("ТЭЦ-1 «Северная»");
    params->PostMessage(WM_COMMAND, MAKEWPARAM(3012, BN_CLICKED), LPARAM(params->GetDlgItem(3012)->m_hWnd));
    return;
  }
  auto* list = dynamic_cast<CDSelSea*>(active);
  if (!list || !list->IsWindowVisible()) return;
  ::KillTimer(hWnd, kSearchTimer);
  AfxPumpPendingMessages();
  if (ulm::ui::SaveWindowPicture(list->m_hWnd, g_searchListPicture.c_str()))
    std::printf("map tour: the place search found %d object(s), %s\n", list->m_listFound.GetItemCount(),
                g_searchListPicture.c_str());
  list->PostMessage(WM_COMMAND, MAKEWPARAM(3004, BN_CLICKED), LPARAM(list->GetDlgItem(3004)->m_hWnd));
}

int SaySearchBox(HWND, const char* text, const char*, UINT) {
  std::printf("map tour: the place search said \"%s\"\n", text);
  return IDNO;
}

}  // namespace

void RunSearchTour(CKrenoltView* view, const char* folder) {
  CWnd* main = AfxGetMainWnd();
  if (!view || !folder || !main) return;
  CKrenoltApp* app = GetKrenoltApp();
  if (!app) return;
  g_searchListPicture = std::string(folder) + "/map-tour-17-search.png";
  // The map window the search shows is brought to the front for its picture.
  g_searchShown = nullptr;
  const auto show = app->m_pfnShowMapArea;
  app->m_pfnShowMapArea = [](int buffer, double scale, double x, double y) -> CView* {
    return g_searchShown = ShowBufferArea(buffer, scale, x, y);
  };
  const ULM_MESSAGEBOX_HANDLER old = AfxSetMessageBoxHandler(SaySearchBox);
  ::SetTimer(main->m_hWnd, kSearchTimer, 50, WatchSearchDialogs);
  view->SendMessage(WM_COMMAND, 32736);
  ::KillTimer(main->m_hWnd, kSearchTimer);
  AfxSetMessageBoxHandler(old);
  app->m_pfnShowMapArea = show;
  if (!g_searchShown) {
    std::printf("map tour: the place search showed no map\n");
    return;
  }
  if (CFrameWnd* frame = g_searchShown->GetParentFrame()) frame->ActivateFrame();
  g_searchShown->UpdateWindow();
  AfxPumpPendingMessages();
  const std::string path = std::string(folder) + "/map-tour-18-search-map.png";
  if (ulm::ui::SaveWindowPicture(main->m_hWnd, path.c_str()))
    std::printf("map tour: the map shown about the node found, %s\n", path.c_str());
  std::fflush(stdout);
}

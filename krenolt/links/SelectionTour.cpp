// The selection part of the unattended map tour: the selection dialog is opened by 32829, the
// selection document of the nodes by type is switched on and run, the map with its marked nodes is
// pictured into the tour's folder, and the person's selection is cleared again (33337).
#include <cstdio>
#include <string>

#include "hesmok/DialSel.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinksTour.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"

namespace {

constexpr UINT_PTR kSelectionTimer = 0x5453;

// Switches the nodes by type on and runs the person's active selections.
void WatchSelectionDialog(HWND hWnd, UINT, UINT_PTR, DWORD) {
  auto* dlg = dynamic_cast<CDialSel*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
  if (!dlg || !dlg->IsWindowVisible()) return;
  ::KillTimer(hWnd, kSelectionTimer);
  TourChooseItem(dlg, 3003, false, "Узлы по типам (выборка)");
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(3157, BN_CLICKED), LPARAM(dlg->GetDlgItem(3157)->m_hWnd));
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(3155, BN_CLICKED), LPARAM(dlg->GetDlgItem(3155)->m_hWnd));
}

int SaySelectionBox(HWND, const char* text, const char*, UINT) {
  std::printf("map tour: the selection said \"%s\"\n", text);
  return IDOK;
}

}  // namespace

void RunSelectionTour(CKrenoltView* view, const char* folder) {
  CKrenoltDoc* doc = view ? view->GetDocument() : nullptr;
  CWnd* main = AfxGetMainWnd();
  if (!doc || !folder || !main) return;
  const ULM_MESSAGEBOX_HANDLER old = AfxSetMessageBoxHandler(SaySelectionBox);
  ::SetTimer(main->m_hWnd, kSelectionTimer, 50, WatchSelectionDialog);
  view->SendMessage(WM_COMMAND, 32829);
  ::KillTimer(main->m_hWnd, kSelectionTimer);
  int marked = 0;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;)
    marked += doc->m_ObjList.GetNext(pos)->GetMark() != 0;
  view->UpdateWindow();
  AfxPumpPendingMessages();
  const std::string path = std::string(folder) + "/map-tour-16-selection.png";
  if (marked > 0 && ulm::ui::SaveWindowPicture(main->m_hWnd, path.c_str()))
    std::printf("map tour: the nodes by type switched on in the selection dialog mark %d objects, %s\n",
                marked, path.c_str());
  else
    std::printf("map tour: the selection marked nothing\n");
  // The demo town keeps no selection of the tour's.
  view->SendMessage(WM_COMMAND, 33337);
  AfxSetMessageBoxHandler(old);
  std::fflush(stdout);
}

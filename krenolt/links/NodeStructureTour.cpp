// The node-structure part of the unattended map tour: a chamber with inner edges is picked by a
// click on the map and the node-structure command (33005) opens the library's edge list on it,
// which is pictured into the tour's folder and left with Cancel, so the town stays as it was.
#include <cstdio>
#include <string>

#include "../../pelkad/res/mirsolt.h"
#include "core/MessageBox.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinksTour.h"
#include "krenolt/ScrObj.h"
#include "semvolt/CurBases.h"
#include "ui/CDialog.h"
#include "ui/CWinApp.h"

namespace {

constexpr UINT_PTR kNodeStructureTimer = 0x545B;

std::string& ListPicture() {
  static std::string path;
  return path;
}

bool& ListPictured() {
  static bool pictured = false;
  return pictured;
}

// Pictures the edge list once it shows and leaves it with Cancel.
void WatchEdgeList(HWND hWnd, UINT, UINT_PTR, DWORD) {
  auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
  if (!dlg || !dlg->IsWindowVisible() || !dlg->GetDlgItem(IDC_PELKAD_INNER_NODE)) return;
  ::KillTimer(hWnd, kNodeStructureTimer);
  dlg->UpdateWindow();
  AfxPumpPendingMessages();
  ListPictured() = ulm::ui::SaveWindowPicture(dlg->m_hWnd, ListPicture().c_str());
  dlg->SendMessage(WM_COMMAND, IDCANCEL);
}

int AnswerOk(HWND, const char* text, const char*, UINT) {
  std::printf("map tour: the node-structure editor said \"%s\"\n", text);
  return IDOK;
}

}  // namespace

void RunNodeStructureTour(CKrenoltView* view, const char* folder) {
  if (!view || !view->GetDocument() || !folder) return;
  const long node = TourFirstNumber(
      "SELECT MIN(edge.NUMNODE) FROM edge INNER JOIN node ON node.NUMNODE = edge.NUMNODE WHERE node.TYPENODE "
      "= 3");
  CScrObj* chamber =
      node > 0 ? view->GetDocument()->FindScrObj(GetCurBaseNum(), VID_NODE, int(node)) : nullptr;
  if (!chamber || chamber->GetPointCount() < 1) {
    std::printf("map tour: no chamber with inner edges on this map\n");
    return;
  }
  // The chamber in the middle of the window, picked by a click.
  const CPoint at = chamber->m_XY[0];
  view->ZoomTo(8.0 / view->GetScale(), at.x / 1000.0, at.y / 1000.0, true);
  view->UpdateWindow();
  AfxPumpPendingMessages();
  const CPoint p = view->WorldToClient(at.x / 1000.0, at.y / 1000.0);
  const int mode = view->m_editMode;
  view->m_editMode = 2;
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  view->m_editMode = mode;
  CScrObj* got = view->m_listSel.IsEmpty() ? nullptr : view->m_listSel.GetHead();
  if (!got || got->m_VIDOBJ != VID_NODE || got->m_NUM != node) {
    std::printf("map tour: the click at %d,%d did not pick chamber %ld (%d picked, first %d/%d)\n", int(p.x),
                int(p.y), node, int(view->m_listSel.GetCount()), got ? int(got->m_VIDOBJ) : -1,
                got ? int(got->m_NUM) : -1);
    return;
  }
  ListPicture() = std::string(folder) + "/map-tour-13-node-structure.png";
  ListPictured() = false;
  const ULM_MESSAGEBOX_HANDLER old = AfxSetMessageBoxHandler(AnswerOk);
  CWnd* main = AfxGetMainWnd();
  if (main) ::SetTimer(main->m_hWnd, kNodeStructureTimer, 50, WatchEdgeList);
  view->SendMessage(WM_COMMAND, 33005);
  if (main) ::KillTimer(main->m_hWnd, kNodeStructureTimer);
  AfxSetMessageBoxHandler(old);
  if (ListPictured())
    std::printf("map tour: the inner structure of chamber %ld opened by a click and its command, %s\n", node,
                ListPicture().c_str());
  else
    std::printf("map tour: the node-structure editor did not open for chamber %ld\n", node);
  std::fflush(stdout);
}

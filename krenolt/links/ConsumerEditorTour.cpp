// The consumer-editor part of the unattended map tour: a consumer node of the heat network is marked
// and the switching command opens the consumer editor for it; the node's consumers are all picked,
// a restriction of their heating load to 60 % is typed in and the editor is pictured into the tour's
// folder, then left by "Выход" without the change, so the town's loads stay as they were.
#include <cstdio>
#include <string>

#include "core/MessageBox.h"
#include "ebrasol/Resource.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinksTour.h"
#include "ui/CDialog.h"
#include "ui/CWinApp.h"

namespace {

constexpr UINT_PTR kConsumerEditorTimer = 0x545A;

std::string& EditorPicture() {
  static std::string path;
  return path;
}

bool& EditorPictured() {
  static bool pictured = false;
  return pictured;
}

// Picks every consumer of the node in the list that comes first, then fills the editor in, pictures
// it and leaves it.
void WatchConsumerEditor(HWND hWnd, UINT, UINT_PTR, DWORD) {
  auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
  if (!dlg || !dlg->IsWindowVisible()) return;
  if (CWnd* all = dlg->GetDlgItem(IDC_EB_MARK_ALL)) {
    ::SendMessage(all->m_hWnd, BM_CLICK, 0, 0);
    dlg->SendMessage(WM_COMMAND, IDOK);
    return;
  }
  if (!dlg->GetDlgItem(IDC_EB_CHANGE)) return;
  ::KillTimer(hWnd, kConsumerEditorTimer);
  TourChooseItem(dlg, IDC_EB_KIND, false, "величины нагpузки");
  TourChooseItem(dlg, IDC_EB_PROP, false, "отопление");
  TourChooseItem(dlg, IDC_EB_VALUE, true, "ограничена");
  if (CWnd* edit = dlg->GetDlgItem(IDC_EB_EDIT)) edit->SetWindowText("60");
  dlg->UpdateWindow();
  AfxPumpPendingMessages();
  EditorPictured() = ulm::ui::SaveWindowPicture(dlg->m_hWnd, EditorPicture().c_str());
  dlg->SendMessage(WM_COMMAND, IDOK);
}

// A message of the editor is said in the tour's output.
int AnswerOk(HWND, const char* text, const char*, UINT) {
  std::printf("map tour: the consumer editor said \"%s\"\n", text);
  return IDOK;
}

}  // namespace

void RunConsumerEditorTour(CKrenoltView* view, const char* folder) {
  if (!view || !view->GetDocument() || !folder) return;
  // A consumer node with one consumer, which the calculation feeds.
  const long node = TourFirstNumber(
      "SELECT MIN(NUMNODE) FROM consumer WHERE NUMNODE IN (SELECT NUMNODE FROM comcons) AND NUMNODE IN "
      "(SELECT NUMNODE FROM consumer GROUP BY NUMNODE HAVING Count(*) = 1)");
  if (node <= 0) {
    std::printf("map tour: no consumer node of the calculation on this map\n");
    return;
  }
  EditorPicture() = std::string(folder) + "/map-tour-13-consumer-editor.png";
  EditorPictured() = false;
  TourRunCommandOnNode(view, node, 32786, kConsumerEditorTimer, WatchConsumerEditor, AnswerOk);
  if (EditorPictured())
    std::printf("map tour: the consumer editor of node %ld opened by the switching command, %s\n", node,
                EditorPicture().c_str());
  else
    std::printf("map tour: the consumer editor did not open for node %ld\n", node);
  std::fflush(stdout);
}

bool TourChooseItem(CWnd* dlg, int id, bool combo, const char* text) {
  CWnd* w = dlg->GetDlgItem(id);
  if (!w) return false;
  const int item =
      int(w->SendMessage(combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text)));
  if (item < 0) return false;
  w->SendMessage(combo ? CB_SETCURSEL : LB_SETCURSEL, item);
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE), LPARAM(w->m_hWnd));
  return true;
}

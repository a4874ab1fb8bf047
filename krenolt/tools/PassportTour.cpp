// The passport part of the unattended map tour: the demo's first chamber selected and its passport
// asked (33014); the tree of its forms and the form chosen there are pictured into the tour's
// folder, and the form is left by Cancel, so nothing is written.
#include <cstdio>
#include <string>

#include "core/MessageBox.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinksTour.h"
#include "semvolt/NetObjects.h"
#include "ui/CDialog.h"
#include "ui/CTreeCtrl.h"
#include "ui/CWinApp.h"

namespace {

constexpr UINT_PTR kPassportTimer = 0x5054;
constexpr int kTreeId = 4396;    // the passport library's tree of forms
constexpr int kFinishId = 4002;  // the passport form's finish button

struct PassportTourState {
  std::string tree, form;
  bool treePictured = false, formPictured = false;
};

PassportTourState& TourState() {
  static PassportTourState state;
  return state;
}

void WatchPassport(HWND, UINT, UINT_PTR, DWORD) {
  auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
  if (!dlg || !dlg->IsWindowVisible()) return;
  PassportTourState& s = TourState();
  if (auto* tree = static_cast<CTreeCtrl*>(dlg->GetDlgItem(kTreeId))) {
    if (s.treePictured) {
      dlg->SendMessage(WM_COMMAND, IDCANCEL);
      return;
    }
    dlg->UpdateWindow();
    AfxPumpPendingMessages();
    s.treePictured = ulm::ui::SaveWindowPicture(dlg->m_hWnd, s.tree.c_str());
    // The first form, down to its first level and form (the forms are the last part of the tree,
    // after the equipment kinds and the objects found).
    HTREEITEM item = nullptr;
    for (HTREEITEM r = tree->GetRootItem(); r; r = tree->GetNextSiblingItem(r)) item = r;
    if (item) {
      while (tree->GetChildItem(item)) item = tree->GetChildItem(item);
      tree->SelectItem(item);
    }
    return;
  }
  if (!dlg->GetDlgItem(kFinishId)) return;
  if (!s.formPictured) {
    dlg->UpdateWindow();
    AfxPumpPendingMessages();
    s.formPictured = ulm::ui::SaveWindowPicture(dlg->m_hWnd, s.form.c_str());
  }
  dlg->SendMessage(WM_COMMAND, IDCANCEL);
}

int SayMessage(HWND, const char* text, const char*, UINT) {
  std::printf("map tour: the passport said \"%s\"\n", text);
  return IDOK;
}

}  // namespace

void RunPassportTour(CKrenoltView* view, const char* folder) {
  if (!view || !view->GetDocument() || !folder) return;
  const long node = TourFirstNumber("SELECT MIN(NUMNODE) FROM node WHERE TYPENODE=3");
  CScrObj* chamber = nullptr;
  CKrenoltDoc* doc = view->GetDocument();
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !chamber;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_NODE && o->m_NUM == node) chamber = o;
  }
  if (!chamber) {
    std::printf("map tour: no chamber on this map for the passport\n");
    return;
  }
  PassportTourState& s = TourState();
  s = PassportTourState();
  s.tree = std::string(folder) + "/map-tour-13-passport-tree.png";
  s.form = std::string(folder) + "/map-tour-14-passport-form.png";
  // The chamber alone is selected: an object left selected by an earlier step would make the
  // command a group one, and a chamber already selected would be toggled off.
  view->DeselectAll(false);
  view->SelectObj(chamber);
  const ULM_MESSAGEBOX_HANDLER old = AfxSetMessageBoxHandler(SayMessage);
  CWnd* main = AfxGetMainWnd();
  if (main) ::SetTimer(main->m_hWnd, kPassportTimer, 50, WatchPassport);
  view->SendMessage(WM_COMMAND, 33014);
  if (main) ::KillTimer(main->m_hWnd, kPassportTimer);
  AfxSetMessageBoxHandler(old);
  if (s.treePictured && s.formPictured)
    std::printf("map tour: the passport of chamber %ld: its forms %s, its form %s\n", node, s.tree.c_str(),
                s.form.c_str());
  else
    std::printf("map tour: the passport of chamber %ld did not open\n", node);
  std::fflush(stdout);
}

// The documents part of the unattended map tour: the class report command opens the documents
// library's report lists, the tour adds the long branches' document from the tree and builds it; the
// document's page opens in a window of the map's frame, is pictured into the tour's folder and closed.
#include <cstdio>
#include <string>

#include "core/MessageBox.h"
#include "hesmok/Resource.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinksTour.h"
#include "ui/CTreeCtrl.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"

namespace {

constexpr UINT_PTR kDocumentTimer = 0x5444;
constexpr const char* kListsCaption = "Списки документов";
constexpr const char* kListName = "Акты обследования участков";
constexpr const char* kDocName = "Длинные участки";

bool g_documentChosen = false;

HTREEITEM TourTreeItem(CTreeCtrl& tree, HTREEITEM parent, const char* text) {
  for (HTREEITEM it = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); it;
       it = tree.GetNextSiblingItem(it))
    if (tree.GetItemText(it) == text) return it;
  return nullptr;
}

// Once the report lists show: the document chosen in its list's branch of the tree, added and built;
// without it the lists are left.
void WatchReportLists(HWND hWnd, UINT, UINT_PTR, DWORD) {
  CWnd* dlg = CWnd::GetActiveWindow();
  if (!dlg || !dlg->IsWindowVisible()) return;
  CString caption;
  dlg->GetWindowText(caption);
  if (caption != kListsCaption) return;
  ::KillTimer(hWnd, kDocumentTimer);
  CWnd* treeWnd = dlg->GetDlgItem(IDC_HM_TREE);
  auto* tree = treeWnd ? dynamic_cast<CTreeCtrl*>(CWnd::FromHandlePermanent(treeWnd->m_hWnd)) : nullptr;
  HTREEITEM list = tree ? TourTreeItem(*tree, nullptr, kListName) : nullptr;
  HTREEITEM doc = list ? TourTreeItem(*tree, list, kDocName) : nullptr;
  if (!doc) {
    dlg->SendMessage(WM_COMMAND, IDCANCEL);
    return;
  }
  g_documentChosen = true;
  tree->SelectItem(doc);
  dlg->SendMessage(WM_COMMAND, IDC_HM_ADD);
  dlg->SendMessage(WM_COMMAND, IDC_HM_BUILD);
}

int SayDocumentMessage(HWND, const char* text, const char*, UINT type) {
  std::printf("map tour: the documents library said \"%s\"\n", text);
  return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

}  // namespace

void RunDocumentTour(CKrenoltView* view, const char* folder) {
  if (!view || !view->GetDocument() || !folder) return;
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!main) return;
  CKrenoltApp* app = GetKrenoltApp();
  const int showHtml = app ? app->SHOWHTML : 1;
  if (app) app->SHOWHTML = 1;
  g_documentChosen = false;
  CMDIChildWnd* before = main->MDIGetActive();
  const ULM_MESSAGEBOX_HANDLER old = AfxSetMessageBoxHandler(SayDocumentMessage);
  ::SetTimer(main->m_hWnd, kDocumentTimer, 50, WatchReportLists);
  view->SendMessage(WM_COMMAND, 32831);
  ::KillTimer(main->m_hWnd, kDocumentTimer);
  AfxSetMessageBoxHandler(old);
  if (app) app->SHOWHTML = showHtml;
  CMDIChildWnd* page = main->MDIGetActive();
  if (!g_documentChosen || !page || page == before) {
    std::printf("map tour: the document \"%s\" was not built from the report lists\n", kDocName);
    std::fflush(stdout);
    return;
  }
  page->UpdateWindow();
  AfxPumpPendingMessages();
  const std::string path = std::string(folder) + "/map-tour-16-document.png";
  if (ulm::ui::SaveWindowPicture(main->m_hWnd, path.c_str()))
    std::printf("map tour: the document \"%s\" built from the report lists of the class report command, %s\n",
                kDocName, path.c_str());
  page->SendMessage(WM_CLOSE);
  std::fflush(stdout);
}

// The exchange part of the unattended map tour: marks, the bitmap and HTML exports and the
// marked-lists sheet, shown on whatever map the tour has reached.
#include "krenolt/LinksTour.h"

#include <cstdio>
#include <string>

#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapExport.h"
#include "krenolt/MapPrint.h"
#include "krenolt/MarkListSheet.h"
#include "krenolt/ScrObj.h"
#include "krenolt/Settings.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "ui/CWinApp.h"

namespace {

constexpr UINT_PTR kSheetTimer = 0x5456;
std::string s_sheetPicture;

// Waits for the marked-lists sheet to show, writes its picture and closes it unchanged.
void WatchSheet(HWND hWnd, UINT, UINT_PTR, DWORD) {
  auto* sheet = dynamic_cast<CPrShMList*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
  if (!sheet || !sheet->IsWindowVisible()) return;
  ::KillTimer(hWnd, kSheetTimer);
  AfxPumpPendingMessages();
  if (ulm::ui::SaveWindowPicture(sheet->m_hWnd, s_sheetPicture.c_str()))
    std::printf("map tour: the marked-lists sheet, %s\n", s_sheetPicture.c_str());
  sheet->PressButton(PSBTN_CANCEL);
}

// Marks up to `count` objects of a kind of the current base whose first point is in the window.
int MarkVisible(CKrenoltView* view, int kind, int count) {
  CKrenoltDoc* doc = view->GetDocument();
  CRect client;
  view->GetClientRect(&client);
  int marked = 0;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && marked < count;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != kind || o->m_NREG != GetCurBaseNum() || o->GetPointCount() < 1 ||
        !doc->IsLevelOn(o->m_DLEVEL))
      continue;
    if (!client.PtInRect(view->WorldToClient(o->m_XY[0].x / 1000.0, o->m_XY[0].y / 1000.0))) continue;
    MarkObjectByNumber(true, true, o->m_NREG, o->m_VIDOBJ, o->m_NUM, -1);
    ++marked;
  }
  return marked;
}

}  // namespace

void RunLinksTour(CKrenoltView* view, const char* folder) {
  if (!view || !view->GetDocument() || !folder) return;
  const std::string dir = folder;
  const int branches = MarkVisible(view, VID_BRANCH, 3), nodes = MarkVisible(view, VID_NODE, 3);
  view->InvalidateView(TRUE);
  view->UpdateWindow();
  std::printf("map tour: marked %d branch(es) and %d node(s)\n", branches, nodes);
  // The visible map as one bitmap page; a page of an earlier tour is replaced without asking.
  FASQ_INI_PRINT& print = MapPrintSettings();
  const int multi = print.MultiPages;
  print.MultiPages = 0;
  std::remove((dir + "/map-export.bmp").c_str());
  if (ExportMapPagesTo(view, PRINT_SCREEN, dir.c_str(), "map-export", "_") == 1)
    std::printf("map tour: the visible map exported as a bitmap page, %s/map-export.bmp\n", dir.c_str());
  print.MultiPages = multi;
  const std::string html = dir + "/map-export.html";
  if (WriteMapHtml(view, html.c_str())) std::printf("map tour: the whole map exported as an HTML page, %s\n", html.c_str());
  // The marked-lists sheet on its branches page, pictured and closed by the watch.
  s_sheetPicture = dir + "/map-tour-6-marked-lists.png";
  const int mode = view->m_editMode;
  view->m_editMode = 3;
  if (CWnd* main = AfxGetMainWnd()) ::SetTimer(main->m_hWnd, kSheetTimer, 50, WatchSheet);
  RunMarkedLists(view);
  view->m_editMode = mode;
  std::fflush(stdout);
}

long TourFirstNumber(const char* sql) {
  try {
    CRecordNet rs(GetCurDB(CBS_NET), "");
    if (rs.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) == 1 && !rs.IsEOF()) {
      CString value;
      rs.GetFieldValue(short(0), value);
      return atol(value.GetString());
    }
  } catch (...) {
  }
  return 0;
}

void TourRunCommandOnNode(CKrenoltView* view, long node, UINT command, UINT_PTR timer, TIMERPROC watch,
                          ULM_MESSAGEBOX_HANDLER answer) {
  ClearMarkedList();
  MarkObjectByNumber(true, true, GetCurBaseNum(), VID_NODE, int(node), -1);
  const ULM_MESSAGEBOX_HANDLER old = AfxSetMessageBoxHandler(answer);
  CWnd* main = AfxGetMainWnd();
  if (main) ::SetTimer(main->m_hWnd, timer, 50, watch);
  view->SendMessage(WM_COMMAND, command);
  if (main) ::KillTimer(main->m_hWnd, timer);
  AfxSetMessageBoxHandler(old);
}

// The overlays part of the unattended map tour: the hydraulic results of the last calculation on
// the map, the marks of the pipe damages, the vehicles driven by the playback of their stored
// positions and the scanned sheet of the plan chosen from the placement history, each pictured into
// the tour's folder.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/MessageBox.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinksTour.h"
#include "krenolt/MapOverlays.h"
#include "krenolt/MovingObjects.h"
#include "krenolt/RasterDlg.h"
#include "krenolt/RasterUnderlay.h"
#include "krenolt/Settings.h"
#include "krenolt/VospResults.h"
#include "ui/CWinApp.h"
#include "../res/view.h"

namespace {

constexpr UINT_PTR kHistoryTimer = 0x5457;
std::string s_historyPicture;

// Chooses the first placement of the history once it shows, pictures it and takes it.
void WatchHistory(HWND hWnd, UINT, UINT_PTR, DWORD) {
  auto* dlg = dynamic_cast<CDRasterHistory*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
  if (!dlg || !dlg->IsWindowVisible()) return;
  ::KillTimer(hWnd, kHistoryTimer);
  dlg->m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  AfxPumpPendingMessages();
  if (ulm::ui::SaveWindowPicture(dlg->m_hWnd, s_historyPicture.c_str()))
    std::printf("map tour: the history of the sheet's placements, %s\n", s_historyPicture.c_str());
  dlg->SendMessage(WM_COMMAND, IDOK);
}

// The tour answers the questions it raises with yes, and says so.
int AnswerYes(HWND, const char* text, const char*, UINT) {
  std::printf("map tour: answered yes to \"%s\"\n", text);
  return IDYES;
}

void Shot(CKrenoltView* view, const std::string& path) {
  view->InvalidateView(TRUE);
  view->UpdateWindow();
  AfxPumpPendingMessages();
  if (CWnd* main = AfxGetMainWnd())
    if (ulm::ui::SaveWindowPicture(main->m_hWnd, path.c_str())) std::printf("map tour: %s\n", path.c_str());
}

// Centres the window on a map point (metres) at a scale of pixels a metre.
void CentreAt(CKrenoltView* view, double x, double y, double scale) {
  view->ZoomTo(scale / view->GetScale(), x, y, true);
}

// The rectangles of the view's result labels that are drawn at its scale (world thousandths).
std::vector<RECT> ShownLabelRects(CKrenoltView* view) {
  std::vector<RECT> rects;
  VOSPLABELS& labels = ResultLabels(view);
  LayoutShownResultLabels(view);
  for (auto* list : {&labels.branchShown, &labels.nodeShown})
    for (POSITION pos = list->GetHeadPosition(); pos;) rects.push_back(list->GetNext(pos)->m_RECT);
  return rects;
}

}  // namespace

int ShowTourResults(CKrenoltView* view) {
  CKrenoltDoc* doc = view ? view->GetDocument() : nullptr;
  if (!doc) return 0;
  const CRect& town = doc->m_rcExtent;
  const double scale = 1.5;
  CentreAt(view, (town.left + town.right) / 2.0, (town.top + town.bottom) / 2.0, scale);
  const int labels = ShowVospraResults(view);
  if (labels <= 0) return labels;
  // At the tour's scale the labels that read are drawn (the others give way to them): the window
  // of the town that shows the most of them whole, in steps of half a window.
  CRect client;
  view->GetClientRect(&client);
  const std::vector<RECT> rects = ShownLabelRects(view);
  const double w = client.Width() / scale * 1000, h = client.Height() / scale * 1000;
  int best = -1;
  double bestX = (town.left + town.right) * 500.0, bestY = (town.top + town.bottom) * 500.0;
  for (double y = town.top * 1000.0 + h / 2; y <= town.bottom * 1000.0; y += h / 2)
    for (double x = town.left * 1000.0 + w / 2; x <= town.right * 1000.0; x += w / 2) {
      int n = 0;
      for (const RECT& r : rects)
        n += r.left >= x - w / 2 && r.right <= x + w / 2 && r.top >= y - h / 2 && r.bottom <= y + h / 2;
      if (n > best) best = n, bestX = x, bestY = y;
    }
  CentreAt(view, bestX / 1000, bestY / 1000, scale);
  return labels;
}

void RunOverlaysTour(CKrenoltView* view, const char* folder) {
  CKrenoltDoc* doc = view ? view->GetDocument() : nullptr;
  if (!doc || !folder) return;
  const std::string dir = folder;
  // The results of the calculation the demo ran: flow and head labels, flow arrows on both lines,
  // shown at the middle of the town where they read.
  const int labels = ShowTourResults(view);
  const bool supply = ShowVospraValues(doc, true, 1), back = ShowVospraValues(doc, false, 1);
  std::printf("map tour: hydraulic results on the map, %d label(s), flow arrows %s\n", labels,
              supply && back ? "on both lines" : "not read");
  Shot(view, dir + "/map-tour-7-results.png");
  if (labels > 0) ShowVospraResults(view);
  ShowVospraValues(doc, true, 0);
  ShowVospraValues(doc, false, 0);
  // The damages of the archive marked along their branches.
  const int marks = ShowBreaks(view, 0);
  std::printf("map tour: %d damage mark(s) on the pipes\n", marks);
  if (marks > 0) {
    const CScrObj* first = OverlayList(view, 0).GetHead();
    CentreAt(view, first->m_XY[0].x / 1000.0, first->m_XY[0].y / 1000.0, 1.0);
    Shot(view, dir + "/map-tour-8-damages.png");
    ShowBreaks(view, 0);
  }
  // The vehicles: playback of their stored positions from the start of the period, twenty seconds
  // a tick, marks and traces behind them.
  if (DynObjectsOn() && !doc->m_DynList.IsEmpty()) {
    FASQDYNOBJ& s = DynObjState();
    s.DynLive = false;
    s.DynPlay = true;
    s.DynShowLast = true;
    s.DynFollowing = true;
    s.DynPlayTime = s.DynObjBegTime;
    const CScrObj* lead = doc->m_DynList.GetHead();
    CentreAt(view, lead->m_XY[0].x / 1000.0, lead->m_XY[0].y / 1000.0, 0.6);
    view->OnDynTimer();
    Shot(view, dir + "/map-tour-9-vehicles.png");
    const int ticks = 12;
    for (int i = 0; i < ticks; ++i) view->OnDynTimer();
    std::printf("map tour: %d vehicle(s) driven by %d s of stored positions, %s at (%.0f, %.0f)\n",
                int(doc->m_DynList.GetCount()), ticks * s.DynObjTimer / 1000 * s.DynObjStepTime,
                static_cast<const char*>(lead->m_NAME), lead->m_XY[0].x / 1000.0, lead->m_XY[0].y / 1000.0);
    Shot(view, dir + "/map-tour-10-vehicles-moved.png");
    s.DynFollowing = s.DynPlay = s.DynShowLast = false;
    doc->ClearDynObjects();
  } else {
    std::printf("map tour: no moving objects on this map\n");
  }
  // The scanned sheet of the plan, chosen from the history of the map's squares.
  s_historyPicture = dir + "/map-tour-11-sheet-history.png";
  const ULM_MESSAGEBOX_HANDLER old = AfxSetMessageBoxHandler(AnswerYes);
  if (CWnd* main = AfxGetMainWnd()) ::SetTimer(main->m_hWnd, kHistoryTimer, 50, WatchHistory);
  view->SendMessage(WM_COMMAND, ID_RASTER_HISTORY_SHEET);
  const RASTERUNDERLAY& u = RasterUnderlay();
  if (u.shown && u.picture) {
    CentreAt(view, (u.west + u.east) / 2, (u.south + u.north) / 2, 0.75);
    Shot(view, dir + "/map-tour-12-sheet.png");
  } else {
    std::printf("map tour: no sheet placed under the map\n");
  }
  AfxSetMessageBoxHandler(old);
  std::fflush(stdout);
}

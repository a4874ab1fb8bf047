// A short unattended tour of the first map window, for demonstrations without a display: with
// ULM_MAP_TOUR=<folder> in the environment the window zooms with the wheel towards a point, pans,
// selects a node with a click and names it as its tip does, writes the main window's picture after
// each step into the folder and closes the program.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinksTour.h"
#include "krenolt/MapEnv.h"
#include "ui/CWinApp.h"

void CKrenoltView::StartTourIfAsked() {
  static bool started = false;
  const char* folder = std::getenv("ULM_MAP_TOUR");
  if (started || !folder || !*folder || !m_hWnd) return;
  started = true;
  SetTimer(kTourTimer, 500, nullptr);
}

void CKrenoltView::RunTour() {
  KillTimer(kTourTimer);
  const std::string folder = std::getenv("ULM_MAP_TOUR") ? std::getenv("ULM_MAP_TOUR") : ".";
  CWnd* main = AfxGetMainWnd();
  CKrenoltDoc* doc = GetDocument();
  if (!main || !doc) return;
  auto shot = [&](const char* name) {
    InvalidateView(TRUE);
    UpdateWindow();
    AfxPumpPendingMessages();
    const std::string path = folder + "/" + name;
    if (ulm::ui::SaveWindowPicture(main->m_hWnd, path.c_str())) std::printf("map tour: %s\n", path.c_str());
  };
  // The tour starts with nothing selected, whatever the last session left.
  DeselectAll(false);
  CRect client;
  GetClientRect(&client);
  ShowStatusInfo();
  shot("map-tour-1-start.png");
  // Six wheel notches towards a point left of and above the middle.
  const CPoint towards(client.Width() / 3, client.Height() / 3);
  for (int i = 0; i < 6; ++i) WheelZoomAt(true, towards);
  ShowScale();
  std::printf("map tour: zoomed in by six wheel notches, scale %s\n", static_cast<const char*>(FormatScaleText(-1)));
  shot("map-tour-2-zoomed.png");
  OnScrollBy(CSize(client.Width() / 4, client.Height() / 5));
  shot("map-tour-3-panned.png");
  // The node nearest the middle of the window.
  const CPoint middle = client.CenterPoint();
  CScrObj* node = nullptr;
  CPoint at;
  double best = 1e18;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_NODE || o->GetPointCount() < 1 || !doc->IsLevelOn(o->m_DLEVEL)) continue;
    const CPoint p = WorldToClient(o->m_XY[0].x / 1000.0, o->m_XY[0].y / 1000.0);
    const double d = double(p.x - middle.x) * (p.x - middle.x) + double(p.y - middle.y) * (p.y - middle.y);
    if (client.PtInRect(p) && d < best) {
      best = d;
      node = o;
      at = p;
    }
  }
  if (node) {
    const int mode = m_editMode;
    m_editMode = 2;
    SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    std::printf("map tour: node %d selected (%d object(s) in the selection)\n", node->m_NUM, int(m_listSel.GetCount()));
    shot("map-tour-4-selected.png");
    // Its tip, as the tip shows it in the first pane.
    MAPENV& e = MapEnv();
    const MAPENV saved = e;
    e.showToolTip = true;
    e.showToolTipShift = false;
    CString name, ident;
    CScrObj* hit = nullptr;
    if (_OnToolHitTest(at.x, at.y, &hit, &name, &ident) == 1) {
      ShowStatusText(name, 0);
      std::printf("map tour: the tip names it %s\n", static_cast<const char*>(name));
    }
    e.showToolTip = saved.showToolTip;
    e.showToolTipShift = saved.showToolTipShift;
    AfxPumpPendingMessages();
    const std::string path = folder + "/map-tour-5-tip.png";
    if (ulm::ui::SaveWindowPicture(main->m_hWnd, path.c_str())) std::printf("map tour: %s\n", path.c_str());
    m_editMode = mode;
  }
  RunLinksTour(this, folder.c_str());
  RunOverlaysTour(this, folder.c_str());
  RunSchemeTour(this, folder.c_str());
  RunPumpStationTour(this, folder.c_str());
  RunConsumerEditorTour(this, folder.c_str());
  RunReferenceTour(this, folder.c_str());
  RunPassportTour(this, folder.c_str());
  RunNodeStructureTour(this, folder.c_str());
  RunDocumentTour(this, folder.c_str());
  RunSelectionTour(this, folder.c_str());
  RunSearchTour(this, folder.c_str());
  RunGraphTour(this, folder.c_str());
  std::fflush(stdout);
  main->PostMessage(WM_CLOSE);
}

// Showing map areas: reuse of stored buffers by their square ranges, free buffers, activation.
#include "krenolt/MapAreas.h"

#include <climits>

#include "krenolt/GbuFile.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "semvolt/NameSqPl.h"
#include "ui/DocView.h"

namespace {

CDocTemplate* MapTemplate() {
  CKrenoltApp* app = GetKrenoltApp();
  return app ? app->m_pMapTemplate : nullptr;
}

}  // namespace

CKrenoltView* OpenBuffer(int n, double masc, double x, double y) {
  const CString title = GetBufTitle(n);
  if (title.IsEmpty()) return nullptr;
  CKrenoltApp* app = GetKrenoltApp();
  if (app)
    if (CKrenoltDoc* doc = app->FindDocByName(title)) {
      CKrenoltView* view = doc->GetFirstView();
      if (!view) return nullptr;
      if (masc > 0) {
        const bool centre = x > 0 && y > 0;
        view->ZoomTo(masc / (view->GetZoom() > 0 ? view->GetZoom() : 1.0), x, y, centre);
      }
      if (auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) frame->MDIActivate();
      return view;
    }
  return CreateMapWindow(MapTemplate(), n);
}

int FirstFreeBuffer() {
  for (int n = 1; n <= MapEnv().maxBuffer; ++n) {
    CString name;
    if (!GetBufName(n, name)) return n;
  }
  return -1;
}

int GetActiveBufNum() {
  CFrameWnd* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
  auto* view = frame ? dynamic_cast<CKrenoltView*>(frame->GetActiveView()) : nullptr;
  CKrenoltDoc* doc = view ? view->GetDocument() : nullptr;
  if (!doc || doc->m_nBufNum >= 1000) return -1;
  return doc->m_nBufNum;
}

int FindBufferForRange(bool exact, int sq0x, int sqkx, int sq0y, int sqky) {
  int best = -1;
  long long bestCount = LLONG_MAX;
  for (int n = 1; n <= MapEnv().maxBuffer; ++n) {
    CString name;
    if (!GetBufName(n, name)) continue;
    const CString section = GetNregBufSection(n);
    const int x0 = GetIniInt(section, 1, "sq0_x"), y0 = GetIniInt(section, 1, "sq0_y");
    const int xk = GetIniInt(section, 1, "sqk_x"), yk = GetIniInt(section, 1, "sqk_y");
    const long long count = (long long)(xk - x0 + 1) * (yk - y0 + 1);
    if (count <= 0 || count >= 10000) continue;
    const bool same = x0 == sq0x && xk == sqkx && y0 == sq0y && yk == sqky;
    const bool holds = x0 <= sq0x && xk >= sqkx && y0 <= sq0y && yk >= sqky;
    if (!(exact ? same : holds) || count >= bestCount) continue;
    best = n;
    bestCount = count;
  }
  return best;
}

CKrenoltView* ShowMapArea(CWnd* wnd, int srcBuf, bool exact, double masc, double x, double y, int sq0x, int sqkx,
                          int sq0y, int sqky) {
  if (sq0x < 0 || sqkx < 0 || sq0y < 0 || sqky < 0) CalcSquaresForView(wnd, masc, x, y, sq0x, sqkx, sq0y, sqky);
  const int reuse = FindBufferForRange(exact, sq0x, sqkx, sq0y, sqky);
  if (reuse > 0) return OpenBuffer(reuse, masc, x, y);
  return CreateMapWindow(MapTemplate(), 2, FirstFreeBuffer(), srcBuf, masc, x, y, sq0x, sqkx, sq0y, sqky);
}

CKrenoltView* ShowSearchRange(CWnd* wnd, int clientW, int clientH) {
  const MAPENV& e = MapEnv();
  const double cx = (e.sqxbSearch + e.sqxeSearch + 1) * e.sizx * 0.5, cy = (e.sqybSearch + e.sqyeSearch + 1) * e.sizy * 0.5;
  const double w = double(e.sqxeSearch - e.sqxbSearch + 1) * e.sizx, h = double(e.sqyeSearch - e.sqybSearch + 1) * e.sizy;
  if (w <= 0 || h <= 0 || clientW <= 0 || clientH <= 0) return nullptr;
  const double zoom = (double(clientW) / clientH >= w / h ? clientH / h : clientW / w) / e.screenFactor;
  CKrenoltApp* app = GetKrenoltApp();
  return ShowMapArea(wnd, GetActiveBufNum(), app && app->m_ZoomNewWindow, zoom, cx, cy, e.sqxbSearch, e.sqxeSearch,
                     e.sqybSearch, e.sqyeSearch);
}

int OpenSearchArea(int flag) {
  CKrenoltApp* app = GetKrenoltApp();
  if (!app || !app->m_pNameSqPl) return 0;
  const CString section = GetNregSection();
  const int result = app->m_pNameSqPl->UstRegion(GetKrenoltIniFile(), section, flag);
  if (result == 0) return 0;
  MAPENV& e = MapEnv();
  e.sqxbSearch = app->SQXBSEARCH = GetIniInt(section, 0, "SQXBSEARCH");
  e.sqybSearch = app->SQYBSEARCH = GetIniInt(section, 0, "SQYBSEARCH");
  e.sqxeSearch = app->SQXESEARCH = GetIniInt(section, 0, "SQXESEARCH");
  e.sqyeSearch = app->SQYESEARCH = GetIniInt(section, 0, "SQYESEARCH");
  if (result == 2) {
    CWnd* wnd = AfxGetMainWnd();
    if (auto* main = dynamic_cast<CFrameWnd*>(wnd))
      if (CFrameWnd* child = main->GetActiveFrame())
        if (CView* v = child->GetActiveView()) wnd = v;
    CRect client(0, 0, 0, 0);
    if (wnd) wnd->GetClientRect(&client);
    ShowSearchRange(wnd, client.Width(), client.Height());
  }
  return result;
}

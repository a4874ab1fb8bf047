// Showing map areas: reuse of stored buffers by their square ranges, free buffers, the buffer
// given up when all are in use, activation.
#include "krenolt/MapAreas.h"

#include <climits>
#include <filesystem>

#include "krenolt/BufferList.h"
#include "krenolt/GbuFile.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "semvolt/NameSqPl.h"
#include "ui/DocView.h"

namespace {

// Decides which stored buffer and which window show a requested map area. ShowMapArea first looks
// for a buffer whose square range fits the request. A hit goes to OpenBuffer, and a miss goes to
// OpenBufferWindow, which takes a free number or gives up a buffer already in use. Both end in
// CreateMapWindow unless a window is already open or a choice is cancelled. The limits come from
// the shared MapEnv, the ranges from the ini sections of the buffers, and the open windows from
// the application's documents. The search functions store a new square range in that shared state
// and then enter the same path.
CDocTemplate* MapTemplate() {
  CKrenoltApp* app = GetKrenoltApp();
  return app ? app->m_pMapTemplate : nullptr;
}

// The start-up request to show one object is still pending: its area goes to buffer 1.
bool ObjectRequestPending() {
  CKrenoltApp* app = GetKrenoltApp();
  return app && app->m_ObjRequest;
}

CKrenoltDoc* OpenDocOfTitle(const CString& title) {
  CKrenoltApp* app = GetKrenoltApp();
  return app && !title.IsEmpty() ? app->FindDocByName(title) : nullptr;
}

// The stored square range of buffer n (each bound 1 when it was never stored).
void StoredRange(int n, int& x0, int& xk, int& y0, int& yk) {
  const CString section = GetNregBufSection(n);
  x0 = GetIniInt(section, 1, "sq0_x"), y0 = GetIniInt(section, 1, "sq0_y");
  xk = GetIniInt(section, 1, "sqk_x"), yk = GetIniInt(section, 1, "sqk_y");
}

}  // namespace

CKrenoltView* ActivateMapWindow(CKrenoltDoc* doc, double masc, double x, double y) {
  CKrenoltView* view = doc ? doc->GetFirstView() : nullptr;
  if (!view) return nullptr;
  if (masc > 0) {
    const bool centre = x > 0 && y > 0;
    // ZoomTo gets a factor relative to the present zoom, not the wanted zoom itself: at zoom 2 a
    // masc of 5 passes 2.5. A present zoom of zero or less counts as 1, which keeps the division
    // valid.
    view->ZoomTo(masc / (view->GetZoom() > 0 ? view->GetZoom() : 1.0), x, y, centre);
  }
  if (auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) frame->MDIActivate();
  return view;
}

CKrenoltView* ReplaceBufferWindow(int close, int n) {
  // The old window is closed before the new one is created, so the number of open windows does not
  // pass its limit in between.
  if (CKrenoltDoc* doc = OpenDocOfTitle(GetBufTitle(close))) doc->OnCloseDocument();
  return CreateMapWindow(MapTemplate(), n);
}

CKrenoltView* OpenBuffer(int n, double masc, double x, double y) {
  // A window of the buffer is activated (its file may not be written yet).
  CKrenoltApp* app = GetKrenoltApp();
  // The search by number comes before the title test, because an empty title would end the
  // function although the window exists.
  if (CKrenoltDoc* doc = app && n > 0 ? app->FindDocByNum(n) : nullptr) return ActivateMapWindow(doc, masc, x, y);
  const CString title = GetBufTitle(n);
  if (title.IsEmpty()) return nullptr;
  if (CKrenoltDoc* doc = OpenDocOfTitle(title)) return ActivateMapWindow(doc, masc, x, y);
  const MAPENV& e = MapEnv();
  if (CountBuffers(kBufOpen) >= e.maxVisBuffer) {
    // One window too many: the user gives one up (the only one, without asking, when one window
    // is allowed). A cancelled choice changes nothing.
    const CString choice = ChooseBuffer(kBufOpen, "");
    if (choice.IsEmpty()) return nullptr;
    const int k = FindBufferByName(choice);
    // With the buffer count at its limit too, ReplaceBufferWindow closes the chosen window and
    // opens this one; otherwise the same two steps follow here.
    if (CountBuffers(0) >= e.maxBuffer) return ReplaceBufferWindow(k, n);
    if (CKrenoltDoc* doc = OpenDocOfTitle(choice)) doc->OnCloseDocument();
  }
  return CreateMapWindow(MapTemplate(), n);
}

// Numbers start at 1 and the lowest gap wins: with 1, 2 and 4 taken the result is 3. It is -1 when
// each number up to maxBuffer has a name.
int FirstFreeBuffer() {
  for (int n = 1; n <= MapEnv().maxBuffer; ++n) {
    CString name;
    if (!GetBufName(n, name)) return n;
  }
  return -1;
}

int FindBufferByMode(int mode) {
  for (int n = 1; n <= MapEnv().maxBuffer; ++n) {
    CString name;
    if (GetBufName(n, name) && BufferPassesMode(mode, IsBufferOpen(n), IsBufferNamed(n))) return n;
  }
  return -1;
}

void GetBufferStats(int stats[8]) {
  // The order is a contract with OpenBufferWindow, which reads entry 0 as named, 1 as unnamed, 2
  // as open and 4 as open and named.
  static const int modes[8] = {kBufNamed,
                               kBufUnnamed,
                               kBufOpen,
                               kBufClosed,
                               kBufOpen | kBufNamed,
                               kBufClosed | kBufNamed,
                               kBufOpen | kBufUnnamed,
                               kBufClosed | kBufUnnamed};
  for (int i = 0; i < 8; ++i) stats[i] = CountBuffers(modes[i]);
}

int GetActiveBufNum() {
  CFrameWnd* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
  auto* view = frame ? dynamic_cast<CKrenoltView*>(frame->GetActiveView()) : nullptr;
  CKrenoltDoc* doc = view ? view->GetDocument() : nullptr;
  // A document numbered 1000 or more gives -1, like no document, so ShowMapArea does not look for
  // a source window to store.
  if (!doc || doc->m_nBufNum >= 1000) return -1;
  return doc->m_nBufNum;
}

int FindBufferForRange(bool exact, double masc, int sq0x, int sqkx, int sq0y, int sqky) {
  const MAPENV& e = MapEnv();
  // Both bounds belong to the range, hence the + 1: squares 3 to 5 by 2 to 3 make 3 * 2 = 6. The
  // cast makes the product 64 bits wide.
  const long long wanted = (long long)(sqkx - sq0x + 1) * (sqky - sq0y + 1);
  const double factor = masc > 0 ? e.mash / masc * e.sizeOff : 0;
  // Above sqMax squares a buffer that merely holds the range is not accepted, even when exact is
  // false. A masc of zero or less gives factor 0 and switches this restriction off.
  const bool onlySame = wanted > e.sqMax && factor > 0;
  int best = -1;
  long long bestCount = LLONG_MAX;
  for (int n = 1; n <= e.maxBuffer; ++n) {
    // A buffer to reuse has its file, or its window.
    if (GetBufTitle(n).IsEmpty() && !IsBufferOpen(n)) continue;
    int x0, xk, y0, yk;
    StoredRange(n, x0, xk, y0, yk);
    const bool same = x0 == sq0x && xk == sqkx && y0 == sq0y && yk == sqky;
    if (onlySame) {
      if (same) return n;
      continue;
    }
    const long long count = (long long)(xk - x0 + 1) * (yk - y0 + 1);
    // A reversed range, or one of 10000 squares and more, is no candidate. The identical match
    // above returns before this test.
    if (count <= 0 || count >= 10000) continue;
    const bool holds = x0 <= sq0x && xk >= sqkx && y0 <= sq0y && yk >= sqky;
    // The smallest fitting buffer wins: of two that hold the request with 12 and 20 squares, the
    // one with 12 is kept. On a tie the lower number stays, because an equal count is skipped.
    if (!(exact ? same : holds) || count >= bestCount) continue;
    best = n;
    bestCount = count;
  }
  return best;
}

CKrenoltView* ShowMapArea(CWnd* wnd, int srcBuf, bool exact, double masc, double x, double y, int sq0x, int sqkx,
                          int sq0y, int sqky) {
  // One negative bound is enough to have the whole range calculated anew from the scale and the
  // centre.
  if (sq0x < 0 || sqkx < 0 || sq0y < 0 || sqky < 0) CalcSquaresForView(wnd, masc, x, y, sq0x, sqkx, sq0y, sqky);
  const int reuse = FindBufferForRange(exact, masc, sq0x, sqkx, sq0y, sqky);
  // The window the area comes from keeps its view in its settings before another window opens.
  if (CKrenoltApp* app = GetKrenoltApp(); app && srcBuf > 0)
    if (CKrenoltDoc* src = app->FindDocByNum(srcBuf)) src->LoadSaveBufSettings(false);
  // A pending object request must take buffer 1, so it passes by a reusable buffer. A null from
  // OpenBuffer, such as a cancelled choice, is returned without trying another buffer.
  if (reuse > 0 && !ObjectRequestPending()) return OpenBuffer(reuse, masc, x, y);
  return OpenBufferWindow(srcBuf, masc, x, y, sq0x, sqkx, sq0y, sqky);
}

CKrenoltView* OpenBufferWindow(int srcBuf, double masc, double x, double y, int sq0x, int sqkx, int sq0y,
                               int sqky) {
  const MAPENV& e = MapEnv();
  int stats[8];
  GetBufferStats(stats);
  const int named = stats[0], total = stats[0] + stats[1];
  // The buffer given up: its title, or none for a free buffer.
  CString name;
  bool reuse = false;
  if (ObjectRequestPending()) {
    name = GetBufTitle(1);
    reuse = !name.IsEmpty();
  } else if (stats[2] >= e.maxVisBuffer) {
    reuse = true;
    if (e.maxVisBuffer == 1) {
      if (CKrenoltDoc* doc = OpenDocOfTitle("")) name = doc->BuildTitle();
    } else if (named > 0 && stats[4] < e.maxVisBuffer) {
      name = GetBufTitle(FindBufferByMode(kBufOpen | kBufUnnamed));
    } else {
      name = ChooseBuffer(kBufOpen, "");
    }
  } else if (e.maxBuffer != 1 && total >= e.maxBuffer) {
    reuse = true;
    if (named > 0 && named < e.maxBuffer)
      name = GetBufTitle(FindBufferByMode(kBufUnnamed));
    else
      name = ChooseBuffer(0, "");
  }
  // A cancelled choice ends here, before a window is closed or a file removed.
  if (reuse && name.IsEmpty()) return nullptr;
  int n = -1;
  if (reuse) {
    n = FindBufferByName(name);
    if (CKrenoltDoc* doc = OpenDocOfTitle(name)) {
      doc->OnCloseDocument();
      if (e.isStoreGbu) {
        std::error_code ec;
        const std::filesystem::path file = (GetRegionGbuDir() + name + GetGbuExt(0)).GetString();
        // The error code overloads report failure without throwing. A file that does not exist is
        // no failure; one that cannot be removed stops the replacement, and by then its window is
        // already closed.
        if (std::filesystem::exists(file, ec) && !std::filesystem::remove(file, ec)) {
          AfxMessageBox("Err DelBuf");
          return nullptr;
        }
      }
    }
  } else {
    n = FirstFreeBuffer();
  }
  return CreateMapWindow(MapTemplate(), 2, n, srcBuf, masc, x, y, sq0x, sqkx, sq0y, sqky);
}

CKrenoltView* ShowBufferArea(int srcBuf, double masc, double x, double y) {
  CKrenoltApp* app = GetKrenoltApp();
  // The four -1 bounds make ShowMapArea calculate the squares itself.
  return ShowMapArea(nullptr, srcBuf, app && app->m_ZoomNewWindow, masc, x, y, -1, -1, -1, -1);
}

CKrenoltView* ShowSearchRange(CWnd* wnd, int clientW, int clientH) {
  const MAPENV& e = MapEnv();
  // The last square counts in full, hence the + 1: squares 4 to 6 of size 100 cover 400 to 700,
  // and (4 + 6 + 1) * 100 * 0.5 gives the middle, 550.
  const double cx = (e.sqxbSearch + e.sqxeSearch + 1) * e.sizx * 0.5, cy = (e.sqybSearch + e.sqyeSearch + 1) * e.sizy * 0.5;
  const double w = double(e.sqxeSearch - e.sqxbSearch + 1) * e.sizx, h = double(e.sqyeSearch - e.sqybSearch + 1) * e.sizy;
  if (w <= 0 || h <= 0 || clientW <= 0 || clientH <= 0) return nullptr;
  // The tighter side sets the zoom so that the whole range fits. A client of 800 by 400 is wider
  // in proportion than a 300 by 300 range, so the height decides: 400 / 300, before screenFactor.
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
  // The bounds are read back from the ini section that UstRegion was given, and MapEnv and the
  // application must get the same values. A missing bound becomes 0.
  e.sqxbSearch = app->SQXBSEARCH = GetIniInt(section, 0, "SQXBSEARCH");
  e.sqybSearch = app->SQYBSEARCH = GetIniInt(section, 0, "SQYBSEARCH");
  e.sqxeSearch = app->SQXESEARCH = GetIniInt(section, 0, "SQXESEARCH");
  e.sqyeSearch = app->SQYESEARCH = GetIniInt(section, 0, "SQYESEARCH");
  if (result == 2) {
    CWnd* wnd = AfxGetMainWnd();
    // The client size should come from the active view; the main window serves only when there is
    // no such view.
    if (auto* main = dynamic_cast<CFrameWnd*>(wnd))
      if (CFrameWnd* child = main->GetActiveFrame())
        if (CView* v = child->GetActiveView()) wnd = v;
    CRect client(0, 0, 0, 0);
    if (wnd) wnd->GetClientRect(&client);
    ShowSearchRange(wnd, client.Width(), client.Height());
  }
  return result;
}

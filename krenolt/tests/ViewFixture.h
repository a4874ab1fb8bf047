// A main frame over the demo town with the map template registered, for the tests of map windows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "ProgramTexts.h"
#include "MapTownTest.h"
#include "krenolt/EditEnv.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "semvolt/CurBases.h"
#include "tolvar/ProfileFunc.h"
#include "ui/CDC.h"
#include "system/Module.h"
#include "testing/RunProgram.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"

class MapWindowTest : public MapTownTest {
 protected:
  // The graphic-input personality over fresh editing settings, with the program's texts loaded; a
  // system type other than 0 is set too.
  void StartGraphicInput(int system) {
    ASSERT_NE(LoadResDll("Krenolt"), nullptr);
    EditEnv() = EDITENV();
    MapEnv().graphicInput = true;
    if (system) MapEnv().system = system;
  }
  void SetUp() override {
    MapTownTest::SetUp();
    if (HasFatalFailure()) return;
    unsigned long sup = 0;
    GetSupStruct(sup);
    MapEnv().levelsHaveOrder = (sup & 1) != 0;
    m_tmpl = new CMultiDocTemplate(0, RUNTIME_CLASS(CKrenoltDoc), RUNTIME_CLASS(CMDIChildWnd),
                                   RUNTIME_CLASS(CKrenoltView));
    AfxGetDocManager()->AddDocTemplate(m_tmpl);
    m_frame = new CMDIFrameWnd;
    m_frame->Create(nullptr, "Krenolt", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700));
    // The map program's texts, and a status bar with the panes the view writes.
    HINSTANCE texts = KrenoltTexts();
    (void)texts;
    static const UINT panes[] = {0, 1, 2, 3, 4, 5};
    m_status.Create(m_frame);
    m_status.SetIndicators(panes, 6);
    for (int i = 1; i < 6; ++i) m_status.SetPaneInfo(i, panes[i], 0, 80);
    AfxGetApp()->m_pMainWnd = m_frame;
    m_frame->ShowWindow(SW_SHOW);
  }
  // The text of a pane of the status bar.
  CString Pane(int i) { return m_status.GetPaneText(i); }
  // A map window zoomed to `scale` pixels per metre about the town's middle, painted.
  CKrenoltView* OpenZoomed(double scale) {
    CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    if (!v) return nullptr;
    CKrenoltDoc* doc = v->GetDocument();
    v->ZoomTo(scale / v->GetScale(), (doc->m_rcExtent.left + doc->m_rcExtent.right) / 2.0,
              (doc->m_rcExtent.top + doc->m_rcExtent.bottom) / 2.0, true);
    v->UpdateWindow();
    ulm::testing::PumpPending();
    return v;
  }
  void TearDown() override {
    ActiveAction() = nullptr;
    if (m_frame && ::IsWindow(m_frame->m_hWnd)) ::KillTimer(m_frame->m_hWnd, kWatchTimer);
    AfxGetDocManager()->CloseAllDocuments(TRUE);
    AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_frame->m_hWnd)) m_frame->DestroyWindow();
    auto& v = AfxGetDocManager()->m_templateList;
    v.erase(std::remove(v.begin(), v.end(), m_tmpl), v.end());
    delete m_tmpl;
    MapTownTest::TearDown();
  }
  // The view's picture as OnDraw paints the client area.
  std::unique_ptr<CImageDC> Paint(CKrenoltView* view) {
    CRect client;
    view->GetClientRect(&client);
    auto dc = std::make_unique<CImageDC>(client.Width(), client.Height());
    view->OnPrepareDC(dc.get());
    view->OnDraw(dc.get());
    // Pixels are read in client coordinates.
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    return dc;
  }
  // Pixels of the window's picture that differ from a fresh paint of the view (every second pixel
  // of every second row).
  int DiffFromFreshPaint(CKrenoltView* v) {
    auto fresh = Paint(v);
    CClientDC shown(v);
    CRect client;
    v->GetClientRect(&client);
    int n = 0;
    for (int y = 0; y < client.Height(); y += 2)
      for (int x = 0; x < client.Width(); x += 2) n += shown.GetPixel(x, y) != fresh->GetPixel(x, y);
    return n;
  }
  // Pixels (every second one) the window shows that a full repaint of the window changes: what a
  // mouse mode left drawn on the map and did not take away.
  int DiffFromRepaint(CKrenoltView* v) {
    CRect client;
    v->GetClientRect(&client);
    std::vector<COLORREF> before;
    {
      CClientDC shown(v);
      for (int y = 0; y < client.Height(); y += 2)
        for (int x = 0; x < client.Width(); x += 2) before.push_back(shown.GetPixel(x, y));
    }
    v->Invalidate();
    v->UpdateWindow();
    ulm::testing::PumpPending();
    CClientDC shown(v);
    int n = 0;
    size_t i = 0;
    for (int y = 0; y < client.Height(); y += 2)
      for (int x = 0; x < client.Width(); x += 2) n += shown.GetPixel(x, y) != before[i++];
    return n;
  }
  // Client point of a world point, from the view's scale, origin and scroll position alone.
  CPoint ClientOf(CKrenoltView* v, double x, double y) {
    return CPoint(int((x - v->m_originX) * v->GetScale()) - v->m_scrollX,
                  v->m_logicalHeight - int((y - v->m_originY) * v->GetScale()) - v->m_scrollY);
  }
  // Runs act on the first modal window of kind D that becomes active (one a command opens).
  template <class D>
  void WhenActive(std::function<void(D&)> act) {
    ActiveAction() = [act](HWND h) {
      auto* d = dynamic_cast<D*>(CWnd::FromHandlePermanent(h));
      if (!d || !d->IsWindowVisible()) return false;
      act(*d);
      return true;
    };
    ::SetTimer(m_frame->m_hWnd, kWatchTimer, 5, WatchActive);
  }
  CMultiDocTemplate* m_tmpl = nullptr;
  CMDIFrameWnd* m_frame = nullptr;
  CStatusBar m_status;

 private:
  static constexpr UINT_PTR kWatchTimer = 4711;
  static std::function<bool(HWND)>& ActiveAction() {
    static std::function<bool(HWND)> action;
    return action;
  }
  static void WatchActive(HWND, UINT, UINT_PTR, DWORD) {
    if (!ActiveAction()) return;
    HWND a = ::GetActiveWindow();
    if (a && ActiveAction()(a)) ActiveAction() = nullptr;
  }
};

// The scheme editor over the demo town in this process: the application with its caches and main
// frame as the program's start makes them, and schemes loaded or opened in windows.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DemoCurBases.h"
#include "jentrup/Options.h"
#include "ostevan/PrimitivArray.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "testing/UiTestApp.h"
#include "ui/CDC.h"
#include "testing/Waits.h"
#include "tolvar/ProfileFunc.h"
#include "trosk/Recordsets.h"
#include "trosk/Viewer.h"

class RavletDemoDoc : public demotest::DemoCurBasesTest {
 protected:
  void SetUp() override {
    DemoCurBasesTest::SetUp();
    if (HasFatalFailure()) return;
    MSG quit;
    ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    ASSERT_NE(LoadResDll("Ravlet"), nullptr);
    app = std::make_unique<CRavletApp>();
    ASSERT_EQ(GetRavletApp(), app.get());
    app->m_strIniPath = CString(town.c_str()) + "/Ravlet.ini";
    app->m_nSystem = 1;
    app->AllocateStartLists(100);
    app->m_pTypeTrosk = new CTypeTrosk(GetCurDB(3), false);
    app->m_pTypeTrosk->Init();
    SetAllInfo(GetCurDB(3), GetCurDB(3));
    // The symbol catalogue and the kinds' and states' caches, as the program's start makes them.
    trosk::PrimitivArray().RemoveAll();
    trosk::PrimitivArray().CreateFromEquip(GetCurDB(3), GetCurDB(0));
    app->InitTypeCaches();
    app->m_pTemplate = new CMultiDocTemplate(IDR_RAVLET_TYPE, RUNTIME_CLASS(CTroskDoc),
                                             RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CTrosk));
    app->AddDocTemplate(app->m_pTemplate);
    frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    app->m_pMainWnd = frame;
    // Taller by the tool and status bars, so that the scheme windows keep the room they had.
    CRect bar, status;
    frame->m_wndToolBar.GetWindowRect(&bar);
    frame->m_wndStatusBar.GetWindowRect(&status);
    frame->MoveWindow(0, 0, 900, 700 + bar.Height() + status.Height());
    frame->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    if (app) {
      app->CloseAllDocuments(TRUE);
      if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
      app->DoneAsuAndCaches();
      app.reset();
    }
    DelAllInfo();
    DemoCurBasesTest::TearDown();
  }
  void Exec(const std::string& sql) {
    ASSERT_TRUE(Db(demotest::Net).Execute(sql)) << Db(demotest::Net).Error();
  }
  // A document loaded as the editor loads it, without a window.
  std::unique_ptr<CTroskDoc> Load(long node, int sxem, int kind = 3, int order = 0) {
    auto d = std::make_unique<CTroskDoc>();
    d->m_nNumNode = node;
    d->m_nSxem = BYTE(sxem);
    d->m_nVidObj = kind;
    d->m_nNumOrder = order;
    d->ReadSheet();
    d->SetPage();
    d->LoadTrosk();
    return d;
  }
  // Opens the scheme in a window through the application.
  CTroskDoc* Open(long node, int sxem, int kind = 3) {
    app->m_pNumNode[0] = int(node);
    app->m_pSxem[0] = sxem;
    app->m_pVidObj[0] = BYTE(kind);
    app->m_pNumOrder[0] = 0;
    app->m_pObjName[0] = app->GetObjectName(node, kind, 0);
    CTroskDoc* d = app->OpenScheme(0);
    ulm::testing::PumpPending();
    return d;
  }
  static CTrosk* ViewOf(CTroskDoc* d) {
    POSITION pos = d->GetFirstViewPosition();
    return pos ? dynamic_cast<CTrosk*>(d->GetNextView(pos)) : nullptr;
  }
  // Scrolls the view so that a world point (hundredths) lies in the middle of its window.
  static void CenterOn(CTrosk* v, CPoint world) {
    CRect client;
    v->GetClientRect(&client);
    const CPoint vp = v->WorldToView(world.x, world.y);
    v->ScrollToPosition(CPoint(std::max(0, vp.x - client.Width() / 2),
                               std::max(0, (v->m_nScrollCy - vp.y) - client.Height() / 2)));
    ulm::testing::PumpPending();
  }
  // The window's drawing as the view paints it, written to a PNG file.
  static bool SaveViewPicture(CTrosk* v, const std::string& file) {
    CRect client;
    v->GetClientRect(&client);
    CImageDC dc(client.Width(), client.Height());
    v->OnPrepareDC(&dc, nullptr);
    v->OnDraw(&dc);
    return dc.SavePng(file.c_str());
  }
  static std::vector<const CDrawText*> Texts(const CTroskDoc& d) {
    std::vector<const CDrawText*> out;
    for (CDrawObj* o : d.m_objects)
      if (auto* t = dynamic_cast<const CDrawText*>(o)) out.push_back(t);
    return out;
  }
  std::unique_ptr<CRavletApp> app;
  CMainFrame* frame = nullptr;
};

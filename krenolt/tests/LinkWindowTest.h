// Test support for the commands of the module links: a map window over the demo town with an
// application object (its settings, rights and marked list), the stand-in libraries of
// linkmods/full with their call log, message boxes answered, and a way to act inside the modal
// windows the commands open.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "ViewFixture.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/ModuleLinks.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/TempFolder.h"

class LinkWindowTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // A main window closed by an earlier test leaves its quit message, which would end every modal
    // loop here at once.
    MSG quit;
    ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    SetModuleLinkFolders({CString(ulm::ProgramFolder()) + "linkmods/full/"});
    view = OpenZoomed(0.5);
    ASSERT_NE(view, nullptr);
    CWnd* main = AfxGetApp()->m_pMainWnd;
    app = std::make_unique<CKrenoltApp>();
    app->m_pMainWnd = main;
    app->SYSTEM = 1;
    boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
  }
  void TearDown() override {
    boxes.reset();
    ClearMarkedList();
    if (view) view->m_listSel.RemoveAll();
    SetModuleLinkFolders({});
    MapWindowTest::TearDown();
    app.reset();
  }
  // The first object of a kind (and drawing type, unless -1) of the current base.
  CScrObj* First(int kind, int type) {
    for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == kind && (type < 0 || o->m_TYPE == type) && o->m_NREG == GetCurBaseNum()) return o;
    }
    return nullptr;
  }
  // The first node of a topology type that is no heat regulation point, or (-1) the first heat
  // regulation point.
  CScrObj* NodeOfTopology(int typetopo) {
    for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
      CORRESP c;
      if (o->m_VIDOBJ == VID_NODE && o->m_NREG == GetCurBaseNum() && FindCorresp(o->m_CNNUM, o->m_TYPE, c) &&
          (typetopo < 0 ? c.HeatRegPoint != 0 : c.TYPETOPO == typetopo && !c.HeatRegPoint))
        return o;
    }
    return nullptr;
  }
  void Mark(CScrObj* o) { MarkObjectByNumber(true, true, o->m_NREG, o->m_VIDOBJ, o->m_NUM, o->m_TYPE); }
  // The calls logged by the stand-in libraries since the last look.
  std::string Calls() {
    std::ifstream f(log);
    std::stringstream s;
    s << f.rdbuf();
    f.close();
    std::filesystem::remove(log);
    return s.str();
  }
  ulm::testing::TempFolder folder;
  std::string log = folder.File("calls.log");
  ulm::testing::ScopedEnvironment env{"ULM_LINKMOD_LOG", log.c_str()};
  std::unique_ptr<ulm::testing::MessageBoxAnswerer> boxes;
  std::unique_ptr<CKrenoltApp> app;
  CKrenoltView* view = nullptr;
};

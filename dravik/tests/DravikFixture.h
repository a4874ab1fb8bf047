// The graph tests' map program: a map frame over the demo town, the map's application settings of a
// heat network for person 1, the graph library bound by name from build/bin, message boxes answered
// with OK and recorded; the graph windows are closed after each test.
#pragma once

#include <memory>

#include "ViewFixture.h"
#include "dravik/Dravik.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/ModuleLinks.h"
#include "testing/MessageBoxAnswerer.h"

class DravikMapTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    MSG quit;
    ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    CWnd* main = AfxGetApp()->m_pMainWnd;
    app = std::make_unique<CKrenoltApp>();
    app->m_pMainWnd = main;
    app->SYSTEM = 1;
    app->PERSON = 1;
    app->m_Regime = 1;
    boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
    SetModuleLinkFolders({CString(ULM_BIN_DIR) + "/"});
  }
  void TearDown() override {
    for (CMultiDocTemplate* t : {PiezomDocTemplate(), ProfileDocTemplate()})
      if (t) t->CloseAllDocuments(TRUE);
    SetModuleLinkFolders({});
    boxes.reset();
    MapWindowTest::TearDown();
    app.reset();
  }
  // The document of type D opened last through t.
  template <class D>
  static D* LastOf(CMultiDocTemplate* t) {
    D* last = nullptr;
    if (t)
      for (POSITION pos = t->GetFirstDocPosition(); pos;) last = dynamic_cast<D*>(t->GetNextDoc(pos));
    return last;
  }

  std::unique_ptr<CKrenoltApp> app;
  std::unique_ptr<ulm::testing::MessageBoxAnswerer> boxes;
};

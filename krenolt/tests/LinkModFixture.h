// Test support for the stand-in libraries of the module links: their folder, the log of their
// calls in a folder of the test's own, and an application object over the test's main window for
// the settings the commands read.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "krenolt/KrenoltApp.h"
#include "system/Module.h"
#include "testing/TempFolder.h"
#include "ui/CWinApp.h"

struct LinkModCalls {
  LinkModCalls() : log("ULM_LINKMOD_LOG", folder.File("calls.log").c_str()) {}
  static CString ModFolder(const char* set) { return CString(ulm::ProgramFolder()) + "linkmods/" + set + "/"; }
  std::string Calls() const {
    std::ifstream f(folder.File("calls.log"));
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  ulm::testing::TempFolder folder;
  ulm::testing::ScopedEnvironment log;
};

inline std::unique_ptr<CKrenoltApp> MapTestApp() {
  CWnd* main = AfxGetApp()->m_pMainWnd;
  auto app = std::make_unique<CKrenoltApp>();
  app->m_pMainWnd = main;
  return app;
}

// A command line of the calculation run as a host program passes one: through the application
// object's command line and the export VospraAnyApp, bound by name.
#pragma once

#include <memory>
#include <string>

#include "system/Module.h"
#include "ui/CWinApp.h"

namespace nostrel_test {

inline void RunCalcCommand(int system, std::string line) {
  CWinApp* app = AfxGetApp();
  std::unique_ptr<CWinApp> own;
  if (!app) {
    own = std::make_unique<CWinApp>("calctest");
    app = own.get();
  }
  auto run = reinterpret_cast<int (*)(CWinApp*, int, bool, const char*)>(
      GetProcAddress(LoadLibrary("Nostrel"), "VospraAnyApp"));
  LPTSTR saved = app->m_lpCmdLine;
  app->m_lpCmdLine = line.data();
  if (run) run(app, system, true, "");
  app->m_lpCmdLine = saved;
}

}  // namespace nostrel_test

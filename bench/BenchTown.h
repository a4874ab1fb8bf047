// A generated town for a benchmark: made once in a folder of its own, its current bases opened on
// it, the folder removed at the end. Messages of the system go to the terminal.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "SpawnAndWait.h"
#include "core/MessageBox.h"
#include "semvolt/CurBases.h"
#include "ui/CWinApp.h"

namespace ulmbench {

inline int QuietMessageBox(HWND, const char* text, const char*, UINT) {
  fprintf(stderr, "%s\n", text ? text : "");
  return IDOK;
}

struct BenchTown {
  std::string root, folder;
  bool ok = false;
  // prefix names the folder under /tmp; slots are the bases the benchmark needs open.
  BenchTown(const char* prefix, int nodes, std::initializer_list<int> slots) {
    std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(tmpl.data())) return;
    root = tmpl;
    folder = root + "/run";
    if (SpawnAndWait({std::string(ULM_BIN_DIR) + "/mkdemo", "--out", folder, "--nodes", std::to_string(nodes),
                      "--force"}) != 0)
      return;
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (chdir(folder.c_str()) != 0) return;
    AfxInitUserInterface();
    AfxSetMessageBoxHandler(&QuietMessageBox);
    SetCurBasesCommandLine("");
    ok = InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr) == 1;
    for (int slot : slots) ok = ok && GetCurDB(slot);
  }
  ~BenchTown() {
    DoneCurBases();
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
  }
  BenchTown(const BenchTown&) = delete;
  BenchTown& operator=(const BenchTown&) = delete;
};

}  // namespace ulmbench

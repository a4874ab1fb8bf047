// Draws the passport form of the demo town's first chamber into a PNG file, as the map shows it
// for that chamber, and leaves the form without writing:
//   passportpng OUT.png
// With --site it draws the pipe form of the first section's first supply pipe instead:
//   passportpng --site OUT.png
// It opens the current bases of the folder it runs in. Messages go to the standard error. Exit code
// 0 when the picture was written, 1 when the bases, the chamber or the form cannot be had.
#include <cstdio>
#include <string>

#include "core/MessageBox.h"
#include "oradsy/InpPaspDlg.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"

namespace {

// The program code of the chamber's form in the demo's form description.
constexpr int kChamberProgram = 1;
// The program code of a section's pipe form.
constexpr int kSitePipeProgram = 43;

int PrintMessage(HWND, const char* text, const char*, UINT) {
  std::fprintf(stderr, "%s\n", text);
  return IDCANCEL;
}

}  // namespace

int main(int argc, char** argv) {
  const bool site = argc == 3 && std::string(argv[1]) == "--site";
  if (site) {
    argv[1] = argv[2];
    argc = 2;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: passportpng [--site] OUT.png\n");
    return 2;
  }
  AfxSetMessageBoxHandler(PrintMessage);
  ulm::testing::EnsureUiApp();
  SetCurBasesCommandLine("");
  if (InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr) != 1) {
    std::fprintf(stderr, "passportpng: the current bases cannot be opened\n");
    return 1;
  }
  CString chamber, branch, number;
  {
    CRecordNet first(GetCurDB(4), "");
    if (first.OpenNet(site ? "SELECT NBRANCH, NSITE FROM site WHERE TFB=1 ORDER BY NBRANCH, NSITE"
                           : "SELECT MIN(NUMNODE) FROM node WHERE TYPENODE=3",
                      CRecordset::readOnly, "", CRecordset::forwardOnly) == 1 &&
        !first.IsEOF()) {
      first.GetFieldValueNet(short(0), chamber);
      if (site) {
        branch = chamber;
        first.GetFieldValueNet(short(1), number);
      }
    }
  }
  if (chamber.IsEmpty()) {
    std::fprintf(stderr, "passportpng: the network has no chamber\n");
    DoneCurBases();
    return 1;
  }
  bool saved = false;
  {
    CInpPaspDlg dlg;
    dlg.m_pDBNet = GetCurDB(4);
    dlg.m_pDBCity = GetCurDB(3);
    dlg.m_pDBMain = GetCurDB(6);
    dlg.m_pDBMeta = GetCurDB(0);
    dlg.m_pDBNames = GetCurDB(1);
    dlg.m_nCodProgram = kChamberProgram;
    dlg.m_sTabl = "node";
    dlg.m_asKeyField[0] = "NUMNODE";
    dlg.m_asKeyVal[0] = chamber;
    dlg.m_nKeys = 1;
    dlg.m_asKeyIn[0] = chamber;
    if (site) {
      // The site's keys: its section, the supply pipe and its number.
      dlg.m_nCodProgram = kSitePipeProgram;
      dlg.m_sTabl = "site";
      const CString keys[3][2] = {{"NBRANCH", branch.Trim()}, {"TFB", "1"}, {"NSITE", number.Trim()}};
      for (int i = 0; i < 3; ++i) {
        dlg.m_asKeyField[i] = keys[i][0];
        dlg.m_asKeyVal[i] = keys[i][1];
        dlg.m_asKeyIn[i] = keys[i][1];
      }
      dlg.m_nKeys = 3;
      dlg.m_sCaption = "Участок " + branch;
    }
    ulm::testing::WhenShown(dlg, [&] {
      ulm::testing::PumpPending();
      saved = ulm::testing::GrabPng(dlg.m_hWnd, argv[1]);
      dlg.EndDialog(IDCANCEL);
    });
    RunPassportForm(dlg);
    dlg.FreeLists();
  }
  DoneCurBases();
  if (!saved) {
    std::fprintf(stderr, "passportpng: %s not written\n", argv[1]);
    return 1;
  }
  std::printf("passportpng: the %s passport drawn into %s\n", site ? "pipe's" : "chamber's", argv[1]);
  return 0;
}

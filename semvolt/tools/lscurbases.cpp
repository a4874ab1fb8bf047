// lscurbases: opens the current bases the way a program starts ("/curbase=N", "/curbase14=N" or
// mnevo.ini of the current folder) and lists the slots with the connection GetCurDB gives each.
#include <cstdio>
#include <string>

#include "core/MessageBox.h"
#include "semvolt/CurBases.h"
#include "ui/CWinApp.h"

namespace {
// Messages go to the standard error with their default answer, so that the program never waits.
int PrintBox(HWND, const char* text, const char* caption, UINT type) {
  std::fprintf(stderr, "%s\n", text ? text : "");
  UINT buttons = type & 0xF;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}
}  // namespace

int main(int argc, char** argv) {
  AfxInitUserInterface();
  AfxSetMessageBoxHandler(&PrintBox);
  std::string cmd;
  for (int i = 1; i < argc; ++i) cmd += std::string(i > 1 ? " " : "") + argv[i];
  SetCurBasesCommandLine(cmd.c_str());
  // Every slot, the chooser only when needed, and never for a missing base.
  int r = InitCurBases2(0xFFFFFFFFUL & ~(1UL << 0), nullptr);
  if (r != 1) {
    std::printf("InitCurBases2 failed: %d\n", r);
    return 1;
  }
  for (int slot : {0, 1, 2, 3, 4, 6, 9, 11, 12, 14, 15, 16, 32}) {
    REGION* reg = GetCurReg(slot);
    CDatabNet* db = GetCurDB(slot);
    std::printf("slot %2d: %s\n", slot,
                reg ? (std::to_string(reg->NUMREG) + " " + reg->NAMREG.str() + " [" + reg->PATH.str() + "] " +
                       (db && db->IsOpen() ? "open" : "not open"))
                          .c_str()
                    : (db ? (std::string("-> ") + (db->IsOpen() ? "open" : "not open")).c_str() : "-"));
  }
  DoneCurBases();
  return 0;
}

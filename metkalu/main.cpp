// The data-source creator as a program: its command line is "base;work;msg" (see Metkalu.h); the
// exit code tells how the run ended.
#include <string>

#include "Metkalu.h"
#include "ui/CWinApp.h"

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
  CWinApp app("metkalu");
  app.m_lpCmdLine = line.data();
  return metkalu::Run(CString(line.c_str()));
}

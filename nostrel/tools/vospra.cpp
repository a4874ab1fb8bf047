// A thin host of the calculation: opens the current bases of the folder it runs in and passes its
// command line to the calculation ("F" forms the graph of both regimes, "C" connects it), then
// prints the counts of the graph per regime. "vospra --png FILE" draws the calculation window
// (the window an empty command line shows) into a PNG file instead; "vospra --errors-png FILE" draws
// the error list of the messages stored by the last steps; "vospra --localiz-png FILE" the
// localisation dialog of the first heat branch. Exit codes: 0 done, 1 the bases cannot be opened,
// 2 the calculation failed, 3 the calculation lock refused a step.
#include <cstdio>
#include <string>

#include "../Calc.h"
#include "../LocalizDlg.h"
#include "../ResultWindows.h"
#include "nostrel/Nostrel.h"
#include "tolvar/SysPred.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"
#include "semvolt/CurBases.h"
#include "core/MessageBox.h"
#include "ui/CWinApp.h"

namespace {
// Without a window the host writes every message to the standard error and answers it.
int PrintMessage(HWND, const char* text, const char*, UINT type) {
  fprintf(stderr, "%s\n", text);
  UINT buttons = type & 0x0F;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : IDOK;
}
}  // namespace

namespace {
// Opens the current bases of the folder, as the drawings below need them.
bool OpenBases() {
  ulm::testing::EnsureUiApp();
  SetCurBasesCommandLine("");
  return InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr) == 1;
}
// Shows a created window, draws it into the file and closes it and the bases: 0 when saved.
int GrabAndClose(CWnd& wnd, const char* file) {
  wnd.ShowWindow(SW_SHOW);
  ulm::testing::PumpPending();
  bool saved = ulm::testing::GrabPng(wnd.m_hWnd, file);
  wnd.DestroyWindow();
  DoneCurBases();
  return saved ? 0 : 1;
}
int DrawWindow(const char* file) {
  if (!OpenBases()) return 1;
  CMWinVospDlg calc;
  WINVOSPINFO info;
  info.nSystem = 1;
  info.nRegime = 1;
  info.bUseCompar = true;
  info.strTitle = "Верхнеозёрск";
  if (!calc.InitCalc(&info)) return 1;
  calc.AddMessage(-1, "Расчётный граф сформирован: оба режима", 1, 254);
  CVospraWnd wnd(&calc, nullptr);
  if (!wnd.Create(10534, nullptr)) return 1;
  return GrabAndClose(wnd, file);
}
int DrawErrors(const char* file) {
  if (!OpenBases()) return 1;
  std::vector<CString> texts;
  std::vector<int> comps;
  QueryRows rows;
  if (ReadRows(GetCurDB(4), "SELECT GLCOMP, MESSAGE FROM vosppro ORDER BY GLCOMP", rows))
    for (auto& r : rows) {
      comps.push_back(r[0].IsEmpty() ? -1 : int(AsLong(r[0])));
      texts.push_back(r[1]);
    }
  CErrDlg dlg(nullptr, texts, comps, "нормальный режим");
  if (!dlg.Create(10530, nullptr)) return 1;
  return GrabAndClose(dlg, file);
}
// The localisation dialog for the first branch of the network with both lines.
int DrawLocaliz(const char* file) {
  if (!OpenBases()) return 1;
  QueryRows rows;
  if (!ReadRows(GetCurDB(4), "SELECT NBRANCH FROM nodext GROUP BY NBRANCH HAVING count(*)=4 ORDER BY NBRANCH", rows) ||
      rows.empty())
    return 1;
  CMMap<long, long> branches, edges;
  branches[AsLong(rows[0][0])] = 0;
  CDLocaliz dlg(nullptr, 1, 1, 1, &branches, &edges);
  if (!dlg.Create(IDD_LOCALIZ, nullptr)) return 1;
  return GrabAndClose(dlg, file);
}
}  // namespace

ULM_EXPORT HINSTANCE NostrelResourceHandle();

int main(int argc, char** argv) {
  // The calculation library's language library is reported missing when the program loads it;
  // without its texts nothing is calculated.
  if (!NostrelResourceHandle()) return 1;
  if (argc == 3 && std::string(argv[1]) == "--errors-png") {
    AfxSetMessageBoxHandler(PrintMessage);
    return DrawErrors(argv[2]);
  }
  if (argc == 3 && std::string(argv[1]) == "--localiz-png") {
    AfxSetMessageBoxHandler(PrintMessage);
    return DrawLocaliz(argv[2]);
  }
  if (argc == 3 && std::string(argv[1]) == "--png") {
    AfxSetMessageBoxHandler(PrintMessage);
    return DrawWindow(argv[2]);
  }
  std::string command;
  for (int i = 1; i < argc; ++i) command += (i > 1 ? " " : "") + std::string(argv[i]);
  AfxSetMessageBoxHandler(PrintMessage);
  CWinApp app("vospra");
  app.m_lpCmdLine = command.data();
  SetCurBasesCommandLine("");
  if (InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr) != 1) {
    fprintf(stderr, "vospra: the current bases cannot be opened\n");
    return 1;
  }
  // The kind of network is the current base's setting: heat, water, gas, sewerage or electric.
  int system = 1;
  GetKeyValue(-1, "", "SYSTEM", 1, system);
  int r = VospraAnyApp(&app, system, true, "");
  CDatabNet* net = GetCurDB(4);
  // Only a heat network has a current regime with graph tables of its own; every other kind has
  // its one graph, which the line names as the calculation's.
  for (const char* cc : {"", "c"}) {
    if (*cc && !IsRegimeCurrent(system, 2)) continue;
    long nodes = 0, edges = 0, comps = 0;
    net->GetCountTable(std::string("lnode").append(cc).c_str(), "LNODE", nodes);
    net->GetCountTable(std::string("ledge").append(cc).c_str(), "NLEDGE", edges);
    net->GetCountTable(std::string("glcomp").append(cc).c_str(), "GLCOMP", comps);
    const char* graph = *cc ? "current" : IsSystemHeat(system) ? "nominal" : "calculation";
    printf("%s: %ld calculation nodes, %ld edges, %ld components\n", graph, nodes, edges,
           comps > 0 ? comps - 1 : 0);
  }
  DoneCurBases();
  // A step the calculation lock refused did not run: the run failed, whatever the window answered.
  if (CVospLck::Refusals() > 0) {
    fprintf(stderr, "vospra: the calculation lock is held elsewhere; the step did not run\n");
    return 3;
  }
  if (r == IDABORT) fprintf(stderr, "vospra: a step of the command failed\n");
  return r == 1 ? 0 : 2;
}

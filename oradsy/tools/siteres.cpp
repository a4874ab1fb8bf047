// Recomputes the resistance of every pipe section of the current region's network, as the passport
// form does after its calculation parameters were written, and says how many sites the run took:
//   siteres
// It opens the current bases of the folder it runs in. Messages go to the standard error. Exit code
// 0 when the run went through, 1 when the bases cannot be had or the run failed.
#include <cstdio>

#include "core/MessageBox.h"
#include "oradsy/Services.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"

namespace {

int PrintMessage(HWND, const char* text, const char*, UINT) {
  std::fprintf(stderr, "%s\n", text);
  return IDCANCEL;
}

}  // namespace

int main() {
  AfxSetMessageBoxHandler(PrintMessage);
  ulm::testing::EnsureUiApp();
  SetCurBasesCommandLine("");
  if (InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr) != 1) {
    std::fprintf(stderr, "siteres: the current bases cannot be opened\n");
    return 1;
  }
  CDatabNet* net = GetCurDB(CBS_NET);
  long sites = 0;
  net->GetCountTable("site", "NBRANCH", sites);
  const int result = CalcResSitLedg(net, GetCurDB(CBS_META));
  std::printf("%ld sites of the network recomputed in one run: %s\n", sites,
              result == 1 ? "written, the calculation's components marked" : "nothing written");
  DoneCurBases();
  return result == 1 ? 0 : 1;
}

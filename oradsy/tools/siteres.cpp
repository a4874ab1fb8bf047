// Recomputes the resistance of every pipe section of the current region's network (or of the
// sections a filter of the site table selects), as the passport form does after its calculation
// parameters were written, and says how many sites the run took:
//   siteres [FILTER]
// It opens the current bases of the folder it runs in. Messages go to the standard error. Exit code
// 0 when the run went through, 1 when the bases cannot be had or the run failed.
#include <cstdio>
#include <cstdlib>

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

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: siteres [FILTER]\n");
    return 1;
  }
  const CString filter = argc == 2 ? argv[1] : "";
  AfxSetMessageBoxHandler(PrintMessage);
  ulm::testing::EnsureUiApp();
  SetCurBasesCommandLine("");
  if (InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr) != 1) {
    std::fprintf(stderr, "siteres: the current bases cannot be opened\n");
    return 1;
  }
  CDatabNet* net = GetCurDB(CBS_NET);
  long sites = 0;
  if (filter.IsEmpty()) {
    net->GetCountTable("site", "NBRANCH", sites);
  } else {
    CRecordNet count(net, "");
    CString text;
    if (count.OpenNet("SELECT COUNT(*) FROM site WHERE " + filter, CRecordset::readOnly, "",
                      CRecordset::forwardOnly) == 1 &&
        !count.IsEOF() && count.GetFieldValueNet(short(0), text) == 1)
      sites = std::atol(text.GetString());
    if (count.IsOpen()) count.Close();
  }
  const int result = CalcResSitLedgFilter(net, GetCurDB(CBS_META), filter);
  std::printf("%ld sites of the network recomputed in one run: %s\n", sites,
              result == 1 ? "written, the calculation's components marked" : "nothing written");
  DoneCurBases();
  return result == 1 ? 0 : 1;
}

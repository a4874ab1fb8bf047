// Draws the documents dialog on the demo town's list of network documents into a PNG file, as a
// user sees it after choosing the first document, and closes it without building anything:
//   docdialogpng OUT.png
// It opens the current bases of the folder it runs in. Messages go to the standard error. Exit code
// 0 when the picture was written, 1 when the bases or the dialog cannot be had.
#include <cstdio>

#include "LentRecords.h"
#include "core/MessageBox.h"
#include "hesmok/DialDoc.h"
#include "hesmok/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"

namespace {

// The demo's list of network documents (the nodes by type, the long branches).
constexpr const char* kNetworkDocList = "222";

int PrintMessage(HWND, const char* text, const char*, UINT) {
  std::fprintf(stderr, "%s\n", text);
  return IDCANCEL;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: docdialogpng OUT.png\n");
    return 2;
  }
  AfxSetMessageBoxHandler(PrintMessage);
  ulm::testing::EnsureUiApp();
  SetCurBasesCommandLine("");
  if (InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr) != 1 || !GetCurDB(CBS_CITY) || !GetCurDB(CBS_NET)) {
    std::fprintf(stderr, "docdialogpng: the current bases cannot be opened\n");
    return 1;
  }
  bool saved = false;
  {
    LentRecords records;  // nothing is built into them here
    CDialDoc dlg;
    dlg.m_pDbMeta = GetCurDB(CBS_META);
    dlg.m_pDbNet = GetCurDB(CBS_NET);
    dlg.m_pDbDoc = GetCurDB(CBS_CITY);
    dlg.m_strLists = kNetworkDocList;
    records.Lend(dlg);
    ulm::testing::WhenShown(dlg, [&] {
      dlg.m_lstAvail.SetCurSel(0);
      ulm::testing::Click(dlg.GetDlgItem(IDC_HM_ADD)->m_hWnd);
      ulm::testing::PumpPending();
      saved = ulm::testing::GrabPng(dlg.m_hWnd, argv[1]);
      ulm::testing::Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    dlg.DoModal();
  }
  DoneCurBases();
  if (!saved) {
    std::fprintf(stderr, "docdialogpng: %s not written\n", argv[1]);
    return 1;
  }
  std::printf("docdialogpng: the documents dialog drawn into %s\n", argv[1]);
  return 0;
}

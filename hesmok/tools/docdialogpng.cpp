// Draws the documents dialog on the demo town's list of network documents into a PNG file, as a
// user sees it after choosing the first document, and closes it without building anything:
//   docdialogpng OUT.png
// It opens the current bases of the folder it runs in. Messages go to the standard error. Exit code
// 0 when the picture was written, 1 when the bases or the dialog cannot be had.
#include <cstdio>
#include <vector>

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
    // The record arrays the documents entry point lends; nothing is built into them here.
    std::vector<ListDoc> docs(30);
    std::vector<ParQ> params(300);
    std::vector<DCol> cols(3000);
    std::vector<RowHead> heads(30 * 400);
    std::vector<ColHead> sides(3 * 10000);
    std::vector<SAgreg> totals(30);
    CArray<Data, Data> data;
    CStringArray lines;
    CDialDoc dlg;
    dlg.m_pDbMeta = GetCurDB(CBS_META);
    dlg.m_pDbNet = GetCurDB(CBS_NET);
    dlg.m_pDbDoc = GetCurDB(CBS_CITY);
    dlg.m_strLists = kNetworkDocList;
    dlg.m_pListDoc = docs.data();
    dlg.m_pParQ = params.data();
    dlg.m_pDCol = cols.data();
    dlg.m_pRowHead = heads.data();
    dlg.m_pColHead = sides.data();
    dlg.m_pSAgreg = totals.data();
    dlg.m_pData = &data;
    dlg.m_pLines = &lines;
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

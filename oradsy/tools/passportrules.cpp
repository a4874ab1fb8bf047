// The passport field rules at work on the demo town, drawn into two PNG files:
//   passportrules SITE.png CONSUMER.png
// SITE.png: the pipe of the first steel section (its supply pipe) on the assortment level, put on
// the assortment, given the next nominal diameter and the thicker wall as a hand does it; the
// section is left unchanged. CONSUMER.png: the heating page of the first consumer with a heating
// load, after the enabling pass. It opens the current bases of the folder it runs in; messages go
// to the standard error. Exit code 0 when both pictures were written.
//   passportrules --water WATER.png
// WATER.png: the water network's resistance level of its first site (the water network the
// current region), its resistance given by the roughness of the pipe's state; nothing written.
#include <cstdio>
#include <string>

#include "core/MessageBox.h"
#include "oradsy/InpPaspDlg.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"

namespace {

// The demo's programs: a section's pipe by the assortment and a consumer's heating load.
constexpr int kSiteAssortProgram = 147;
constexpr int kConsumerHeatProgram = 150;
// The water network's resistance level of a site.
constexpr int kWaterSiteResProgram = 151;
// The pipe level's columns: material, dimension mode, diameter, subtype, wall list.
enum { kMode = 2, kDiam = 3, kSub = 4, kWallList = 5 };

int PrintMessage(HWND, const char* text, const char*, UINT) {
  std::fprintf(stderr, "%s\n", text);
  return IDOK;
}

// The first row of a statement on the network base, its values as texts.
std::vector<CString> FirstRow(const char* sql, int columns) {
  std::vector<CString> row;
  CRecordNet rs(GetCurDB(4), "");
  if (rs.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1 || rs.IsEOF()) return row;
  for (int i = 0; i < columns; ++i) {
    CString v;
    rs.GetFieldValueNet(short(i), v);
    row.push_back(v.Trim());
  }
  return row;
}

void Bases(CInpPaspDlg& dlg) {
  dlg.m_pDBNet = GetCurDB(4);
  dlg.m_pDBCity = GetCurDB(3);
  dlg.m_pDBMain = GetCurDB(6);
  dlg.m_pDBMeta = GetCurDB(0);
  dlg.m_pDBNames = GetCurDB(1);
}

void Choose(CInpPaspDlg& dlg, int k, int entry) {
  dlg.m_aCombo[k].SetCurSel(entry);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(dlg.ColCtrlId(k), CBN_SELCHANGE), LPARAM(dlg.m_aCombo[k].m_hWnd));
}

bool DrawSite(const char* png) {
  const auto site = FirstRow(
      "SELECT NBRANCH, NSITE, DIAM FROM site WHERE TFB=1 AND CODMAT=1 AND DIAM IN (100, 125, 150) "
      "ORDER BY NBRANCH, NSITE",
      3);
  if (site.empty()) {
    std::fprintf(stderr, "passportrules: the network has no steel section\n");
    return false;
  }
  bool saved = false;
  CInpPaspDlg dlg;
  Bases(dlg);
  dlg.m_nCodProgram = kSiteAssortProgram;
  dlg.m_sTabl = "site";
  const CString keys[3][2] = {{"NBRANCH", site[0]}, {"TFB", "1"}, {"NSITE", site[1]}};
  for (int i = 0; i < 3; ++i) {
    dlg.m_asKeyField[i] = keys[i][0];
    dlg.m_asKeyVal[i] = keys[i][1];
    dlg.m_asKeyIn[i] = keys[i][1];
  }
  dlg.m_nKeys = 3;
  dlg.m_sCaption = "Участок " + site[0];
  ulm::testing::WhenShown(dlg, [&] {
    ulm::testing::PumpPending();
    if (dlg.m_nColCount > kWallList) {
      Choose(dlg, kMode, 0);
      Choose(dlg, kSub, 0);
      dlg.ColEdit(kDiam).SetWindowText(std::atoi(site[2]) == 150 ? "200" : "150");
      Choose(dlg, kWallList, 1);
      ulm::testing::PumpPending();
      saved = ulm::testing::GrabPng(dlg.m_hWnd, png);
    }
    dlg.EndDialog(IDCANCEL);
  });
  RunPassportForm(dlg);
  dlg.FreeLists();
  return saved;
}

bool DrawConsumer(const char* png) {
  const auto cons = FirstRow("SELECT CODCONS FROM consumer WHERE LOADH > 0 ORDER BY CODCONS", 1);
  if (cons.empty()) {
    std::fprintf(stderr, "passportrules: the network has no heated consumer\n");
    return false;
  }
  bool saved = false;
  CInpPaspDlg dlg;
  Bases(dlg);
  dlg.m_nCodProgram = kConsumerHeatProgram;
  dlg.m_sTabl = "consumer";
  dlg.m_asKeyField[0] = "CODCONS";
  dlg.m_asKeyVal[0] = cons[0];
  dlg.m_asKeyIn[0] = cons[0];
  dlg.m_nKeys = 1;
  dlg.m_sCaption = "Потребитель " + cons[0];
  ulm::testing::WhenShown(dlg, [&] {
    ulm::testing::PumpPending();
    saved = ulm::testing::GrabPng(dlg.m_hWnd, png);
    dlg.EndDialog(IDCANCEL);
  });
  RunPassportForm(dlg);
  dlg.FreeLists();
  return saved;
}

bool DrawWater(const char* png) {
  const auto site = FirstRow("SELECT NBRANCH, TFB, NSITE FROM site ORDER BY NBRANCH, TFB, NSITE", 3);
  if (site.empty()) {
    std::fprintf(stderr, "passportrules: the network has no site\n");
    return false;
  }
  bool saved = false;
  CInpPaspDlg dlg;
  Bases(dlg);
  dlg.m_nCodProgram = kWaterSiteResProgram;
  dlg.m_sTabl = "site";
  const CString keys[3][2] = {{"NBRANCH", site[0]}, {"TFB", site[1]}, {"NSITE", site[2]}};
  for (int i = 0; i < 3; ++i) {
    dlg.m_asKeyField[i] = keys[i][0];
    dlg.m_asKeyVal[i] = keys[i][1];
    dlg.m_asKeyIn[i] = keys[i][1];
  }
  dlg.m_nKeys = 3;
  dlg.m_sCaption = "Участок " + site[0];
  // The network's kind, as the passport entries hand it to the form.
  int system = 1;
  GetKeyValue(-1, "", "SYSTEM", 1, system);
  dlg.m_nSystem = static_cast<BYTE>(system);
  ulm::testing::WhenShown(dlg, [&] {
    ulm::testing::PumpPending();
    if (dlg.m_nColCount > 1) {
      Choose(dlg, 1, 2);
      ulm::testing::PumpPending();
      saved = ulm::testing::GrabPng(dlg.m_hWnd, png);
    }
    dlg.EndDialog(IDCANCEL);
  });
  RunPassportForm(dlg);
  dlg.FreeLists();
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  const bool water = argc == 3 && std::string(argv[1]) == "--water";
  if (argc != 3) {
    std::fprintf(stderr, "usage: passportrules SITE.png CONSUMER.png | passportrules --water WATER.png\n");
    return 2;
  }
  AfxSetMessageBoxHandler(PrintMessage);
  ulm::testing::EnsureUiApp();
  SetCurBasesCommandLine("");
  if (InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr) != 1) {
    std::fprintf(stderr, "passportrules: the current bases cannot be opened\n");
    return 1;
  }
  if (water) {
    const bool drawn = DrawWater(argv[2]);
    DoneCurBases();
    if (drawn) std::printf("passportrules: the water site's resistance level drawn into %s\n", argv[2]);
    return drawn ? 0 : 1;
  }
  const bool site = DrawSite(argv[1]);
  const bool consumer = DrawConsumer(argv[2]);
  DoneCurBases();
  if (site) std::printf("passportrules: the section's pipe on the assortment drawn into %s\n", argv[1]);
  if (consumer) std::printf("passportrules: the consumer's heating page drawn into %s\n", argv[2]);
  return site && consumer ? 0 : 1;
}

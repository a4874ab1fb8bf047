// The demo town's passport levels on which the field rules answer every choice, opened as the map
// opens them and worked as a hand does it (both engines): a section's pipe switched to the
// assortment and given a material, a diameter and a wall; its channel type fixing or freeing the
// channel's sizes; each laying kind opening its own code list; a consumer's heating page after
// the enabling pass, compared with docs/images/passport-consumer.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DemoFormBases.h"
#include "DemoBasesTest.h"
#include "FormActGuard.h"
#include "DemoFieldRules.h"
#include "DemoPipeAssortment.h"
#include "DemoSqlite.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/UiImages.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

using namespace demotest;
using ulm::testing::Click;
using ulm::testing::WhenShown;

namespace {

class DemoSiteRules : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
  }
  std::vector<std::vector<std::string>> Net(const std::string& sql) { return Sql(File("network.mdb"), sql); }
  void Bases(CInpPaspDlg& form) {
    demotest::SetFormBases(form);
  }
  // The form of a program on an existing site (the supply pipe of a section).
  void OnSite(CInpPaspDlg& form, int program, const std::string& branch, const std::string& number) {
    Bases(form);
    form.m_nCodProgram = static_cast<BYTE>(program);
    form.m_sTabl = "site";
    const CString keys[3][2] = {{"NBRANCH", branch.c_str()}, {"TFB", "1"}, {"NSITE", number.c_str()}};
    for (int i = 0; i < 3; ++i) {
      form.m_asKeyField[i] = keys[i][0];
      form.m_asKeyVal[i] = keys[i][1];
      form.m_asKeyIn[i] = keys[i][1];
    }
    form.m_nKeys = 3;
    form.m_sCaption = ("Участок " + branch).c_str();
  }
  // An entry of a column's list chosen as a hand does it: the selection and its notice.
  static void Choose(CInpPaspDlg& form, int k, int entry) {
    CComboBox& combo = form.m_aCombo[k];
    combo.SetCurSel(entry);
    form.SendMessage(WM_COMMAND, MAKEWPARAM(form.ColCtrlId(k), CBN_SELCHANGE), LPARAM(combo.m_hWnd));
  }
  // A number typed into a column's edit at once (as pasted).
  // A text typed into a column's edit, which is then left (a pipe form takes the text then).
  static void Type(CInpPaspDlg& form, int k, const char* text) {
    form.ColEdit(k).SetWindowText(text);
    form.OnCommand(MAKEWPARAM(form.ColCtrlId(k), EN_KILLFOCUS), 0);
  }
  // A column's state: "on"/"off", then a list's chosen text or a number's text after "=".
  static std::string State(CInpPaspDlg& form, int k) {
    const bool list = form.m_aCombo[k].m_hWnd != nullptr;
    CWnd& w = list                       ? static_cast<CWnd&>(form.m_aCombo[k])
              : form.m_aCheck[k].m_hWnd  ? static_cast<CWnd&>(form.m_aCheck[k])
              : form.m_abColCtrl[k] == 1 ? static_cast<CWnd&>(form.m_aEdit[k])
                                         : static_cast<CWnd&>(form.ColEdit(k));
    const bool date = form.m_abColCtrl[k] == 19;
    std::string s = (date ? form.m_aDateTime[k].IsWindowEnabled() : w.IsWindowEnabled()) ? "on" : "off";
    CString text;
    if (date) {
      text = form.GetColDate(k);
      if (text.Left(4) == "1800") text.Empty();
    } else if (list) {
      const int sel = form.m_aCombo[k].GetCurSel();
      if (sel >= 0) form.m_aCombo[k].GetLBText(sel, text);
    } else if (form.m_aCheck[k].m_hWnd) {
      text = form.m_aCheck[k].GetCheck() ? "x" : "";
    } else if (form.m_abColCtrl[k] == 1) {
      form.m_aEdit[k].GetWindowText(text);
    } else {
      text = form.GetColNumber(k);
    }
    text.Trim();
    if (!text.IsEmpty()) s += "=" + text.str();
    return s;
  }
  static std::string States(CInpPaspDlg& form, int from, int to) {
    std::string s;
    for (int k = from; k <= to; ++k) s += (k > from ? " | " : "") + State(form, k);
    return s;
  }
  static int Count(CInpPaspDlg& form, int k) { return form.m_aCombo[k].GetCount(); }
};

// The columns of the pipe level by the assortment.
enum { kNsite, kMat, kMode, kDiam, kSub, kWallList, kWall, kOutD, kPPipe };

std::string Tenth(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

}  // namespace

// An existing steel section whose dimensions were entered as numbers is put on the assortment,
// then given another diameter and the thicker wall: each step shows the position's outer diameter
// and the wall's permitted pressure locked; a material without positions is refused; finished,
// the section keeps the assortment's pipe.
TEST_F(DemoSiteRules, MaterialDiameterAndWallAreChosenOnTheDemosPipeLevel) {
  const auto sites =
      Net("SELECT NBRANCH, NSITE, DIAM, OUTD FROM site WHERE TFB=1 AND CODMAT=1 AND DIAM IN (100, 125, 150) "
          "ORDER BY NBRANCH, NSITE");
  ASSERT_FALSE(sites.empty());
  const auto& site = sites[0];
  const int dn = static_cast<int>(std::stod(site[2]));
  // The seamless steel positions are numbered 1-14 in the order of the nominal diameters.
  auto position = [](int d) {
    int i = 0;
    while (demo::kPipeDiameters[i] != d) ++i;
    return i + 1;
  };
  const int other = dn == 150 ? 200 : 150;
  const char* outer = other == 150 ? "159.0" : "219.0";
  CInpPaspDlg form;
  OnSite(form, demo::kSiteAssortForm, site[0], site[1]);
  std::vector<std::string> opened, assort, refused, again, diameter, thicker;
  std::string subtypes, idPipe, modeDefD;
  bool refusedMarked = false;
  WhenShown(form, [&] {
    const EndOnFatalFailure guard(form);
    ulm::testing::PumpPending();
    ASSERT_EQ(form.m_nColCount, 9);
    opened = {States(form, kMat, kDiam), States(form, kSub, kPPipe)};
    // The assortment: the material's subtypes of the diameter, the first position shown.
    Choose(form, kMode, 0);
    Choose(form, kSub, 0);
    assort = {States(form, kMat, kDiam), States(form, kSub, kPPipe)};
    for (int i = 0; i < Count(form, kSub); ++i) {
      CString t;
      form.m_aCombo[kSub].GetLBText(i, t);
      subtypes += (i ? "," : "") + t.Trim().str();
    }
    // Cast iron has no positions: refused with a message, the column marked; steel again.
    Choose(form, kMat, 1);
    refused = {States(form, kSub, kPPipe)};
    refusedMarked = form.m_abColErr[kMat] != 0;
    Choose(form, kMat, 0);
    again = {States(form, kSub, kPPipe)};
    // Another diameter typed: its position, its first wall.
    Type(form, kDiam, std::to_string(other).c_str());
    diameter = {States(form, kSub, kPPipe)};
    // The thicker wall.
    Choose(form, kWallList, 1);
    thicker = {States(form, kSub, kPPipe)};
    idPipe = form.m_strIdPipe.str();
    modeDefD = std::to_string(form.m_nModeDefD);
    Click(form.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(form), IDOK);
  const std::string wall = Tenth(demo::SteelWall(dn)), wall2 = Tenth(demo::SteelWall(other));
  const std::string thick2 = Tenth(std::round(demo::SteelWall(other) * 15.0) / 10.0);
  // Opened in numbers: the subtype and wall lists closed, the numbers open.
  EXPECT_EQ(opened[0], "on=Сталь | on=Вводом | on=" + std::to_string(dn));
  EXPECT_EQ(opened[1], "off | off | on=" + wall + " | on=" + Tenth(std::stod(site[3])) + " | on");
  EXPECT_EQ(subtypes, "Бесшовная,Электросварная");
  EXPECT_EQ(assort[0], "on=Сталь | on=Из сортамента | on=" + std::to_string(dn));
  const char* outer1 = dn == 100 ? "108.0" : dn == 125 ? "133.0" : "159.0";
  EXPECT_EQ(assort[1], "on=Бесшовная | on=" + wall + " | off=" + wall + " | off=" + outer1 + " | off=1.60");
  EXPECT_TRUE(m_boxes->Shown("сортамент")) << (m_boxes->Count() ? m_boxes->Boxes()[0].text : "");
  EXPECT_TRUE(refusedMarked);
  EXPECT_EQ(again[0], assort[1]);
  EXPECT_EQ(diameter[0],
            "on=Бесшовная | on=" + wall2 + " | off=" + wall2 + " | off=" + outer + " | off=1.60");
  EXPECT_EQ(thicker[0],
            "on=Бесшовная | on=" + thick2 + " | off=" + thick2 + " | off=" + outer + " | off=2.50");
  EXPECT_EQ(idPipe, std::to_string(position(other) * 10 + 2));
  EXPECT_EQ(modeDefD, "1");
  const auto row =
      Net("SELECT DIAM, OUTD, WPIPE, PPIPE, IDPIPE, SUBTYPP, MODEDEFD, CODMAT FROM site WHERE NBRANCH=" +
          site[0] + " AND TFB=1 AND NSITE=" + site[1]);
  ASSERT_EQ(row.size(), 1u);
  std::vector<double> numbers;
  for (const std::string& v : row[0]) numbers.push_back(v.empty() ? -1 : std::stod(v));
  const std::vector<double> want = {
      double(other), std::stod(outer), std::stod(thick2), 2.5, std::stod(idPipe), 1, 1, 1};
  ASSERT_EQ(numbers.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(numbers[i], want[i], 1e-4) << "column " << i;
  m_boxes->Clear();
  form.FreeLists();
}

// A pipe level without a subtype column put on the assortment: finished, the section stores the
// subtype of the position whose outer diameter and pressure it takes.
TEST_F(DemoSiteRules, APipeLevelWithoutASubtypeColumnStoresThePositionsSubtype) {
  const auto site = Net("SELECT NBRANCH, NSITE, DIAM FROM site WHERE TFB=1 AND CODMAT=1 AND DIAM IN (100, 125, 150) "
                        "ORDER BY NBRANCH, NSITE")[0];
  const std::string where = " WHERE NBRANCH=" + site[0] + " AND TFB=1 AND NSITE=" + site[1];
  Exec(File("network.mdb"), "UPDATE site SET SUBTYPP = NULL" + where);
  Exec(File("city.mdb"), "DELETE FROM FORMCOL WHERE CODFORM=" + std::to_string(demo::kSiteAssortMainForm) +
                             " AND NAMECOL='Вид трубы'");
  CInpPaspDlg form;
  OnSite(form, demo::kSiteAssortForm, site[0], site[1]);
  WhenShown(form, [&] {
    const EndOnFatalFailure guard(form);
    ulm::testing::PumpPending();
    ASSERT_EQ(form.m_nColCount, 8);
    Choose(form, kMode, 0);
    Click(form.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(form), IDOK);
  const int dn = static_cast<int>(std::stod(site[2]));
  const char* outer = dn == 100 ? "108" : dn == 125 ? "133" : "159";
  const auto row = Net("SELECT SUBTYPP, OUTD, MODEDEFD FROM site" + where);
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "1");
  EXPECT_NEAR(std::stod(row[0][1]), std::stod(outer), 1e-4);
  EXPECT_EQ(row[0][2], "1");
  m_boxes->Clear();
  form.FreeLists();
}
// A channel of fixed sizes shows them locked; a channel built in place frees them with what was
// entered; another fixed type shows its own; finished, the section keeps the type, whose sizes
// stand for its own (the stored ones are cleared).
TEST_F(DemoSiteRules, AChannelTypeFixesOrFreesTheChannelsSizes) {
  const auto site = Net("SELECT NBRANCH, NSITE FROM site WHERE TFB=1 ORDER BY NBRANCH, NSITE")[0];
  CInpPaspDlg form;
  OnSite(form, demo::kSiteChannelForm, site[0], site[1]);
  std::vector<std::string> seen;
  std::string lotok;
  WhenShown(form, [&] {
    const EndOnFatalFailure guard(form);
    ulm::testing::PumpPending();
    ASSERT_EQ(form.m_nColCount, 5);
    seen.push_back(States(form, 1, 4));
    Choose(form, 1, 2);
    seen.push_back(States(form, 1, 4));
    lotok = form.m_strLotok.str();
    Type(form, 2, "500");
    Choose(form, 1, 1);
    seen.push_back(States(form, 1, 4));
    Click(form.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(form), IDOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"on=Канал КЛ 60-30 | off=300 | off=600 | off=80",
                                            "on=Канал по месту | on=300 | on=600 | on=80",
                                            "on=Канал КЛ 90-45 | off=450 | off=900 | off=100"}));
  EXPECT_EQ(lotok, "0");
  EXPECT_EQ(Net("SELECT TYPC, HEIGHTC, WIDTHC, THICKNESSC FROM site WHERE NBRANCH=" + site[0] +
                " AND TFB=1 AND NSITE=" + site[1]),
            (std::vector<std::vector<std::string>>{{"2", "", "", ""}}));
  form.FreeLists();
}

// Each laying kind opens its own code list (filled from its classifier) and closes the others;
// overhead laying opens the supports, underground laying the sleeve mark.
TEST_F(DemoSiteRules, EachLayingKindOpensItsOwnCodeList) {
  const auto site = Net("SELECT NBRANCH, NSITE FROM site WHERE TFB=1 ORDER BY NBRANCH, NSITE")[0];
  CInpPaspDlg form;
  OnSite(form, demo::kSiteLayForm, site[0], site[1]);
  // The kinds in the list's order: 1 overhead, 2 underground, 3 in premises, 4 in a collector,
  // 8 inside buildings.
  struct Case {
    int entry;
    const char* want;  // overhead, underground, premises, inside, supports, sleeve
  };
  const Case cases[] = {
      {0, "on=На низких опорах | off | off | off | on=Скользящие | off"},
      {1, "off | on=В непроходном канале | off | off | off | on"},
      {2, "off | off | on=В подвале | off | off | off"},
      {4, "off | off | off | on=По стене | off | off"},
      {3, "off | off | off | off | off | off"},
  };
  std::string opened;
  std::vector<std::string> seen;
  WhenShown(form, [&] {
    const EndOnFatalFailure guard(form);
    ulm::testing::PumpPending();
    ASSERT_EQ(form.m_nColCount, 8);
    opened = States(form, 1, 7);
    for (const Case& c : cases) {
      Choose(form, 1, c.entry);
      seen.push_back(States(form, 2, 7));
    }
    Choose(form, 1, 1);
    Click(form.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(form), IDOK);
  EXPECT_EQ(opened, "on=Подземная | off | on=В непроходном канале | off | off | off | on");
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], cases[i].want) << "entry " << cases[i].entry;
  EXPECT_EQ(
      Net("SELECT CODHLAY, CODULAY FROM site WHERE NBRANCH=" + site[0] + " AND TFB=1 AND NSITE=" + site[1]),
      (std::vector<std::vector<std::string>>{{"2", "2"}}));
  form.FreeLists();
}

// The laying program with the channel's sublevel after the laying's: a new section goes on to its
// channel only where its laying has one (not overhead, not in premises, not underground without a
// channel), as chosen on the sublevel just finished; an existing section whose channel sublevel
// comes first is asked for it by its stored laying.
TEST_F(DemoSiteRules, TheChannelSublevelFollowsTheLayingJustChosen) {
  const std::string program = std::to_string(demo::kSiteLayForm);
  ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(
                ("INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) VALUES (" +
                 program + ", 1, 2, " + std::to_string(demo::kSiteChannelMainForm) + ", 'Канал', 1, 14)")
                    .c_str()),
            1);
  const std::string branch = Net("SELECT MIN(NBRANCH) FROM site WHERE TFB=1")[0][0];
  struct Case {
    int kind, underground;  // the entries chosen: the laying kind, the underground laying (-1 none)
    const char* hLay;
    bool channel;
  };
  // The kinds in the list's order: 1 overhead, 2 underground, 3 in premises, 4 in a collector,
  // 8 inside buildings; underground: 1 without a channel, 2 in a channel.
  const Case cases[] = {{0, -1, "1", false}, {1, 0, "2", false}, {1, 1, "2", true},
                        {2, -1, "3", false}, {3, -1, "4", true},  {4, -1, "8", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("kind entry " + std::to_string(c.kind) + ", underground " + std::to_string(c.underground));
    const std::string number =
        std::to_string(std::atol(Net("SELECT MAX(NSITE) FROM site WHERE NBRANCH=" + branch + " AND TFB=1")[0][0].c_str()) + 1);
    CInpPaspDlg form;
    OnSite(form, demo::kSiteLayForm, branch, number);
    form.m_nFormMode = 0;
    int firstAlg = 0, secondAlg = 0;
    std::string channelCols, chosen;
    ulm::testing::ModalActs acts;
    // Each act posts its click, so that its run has ended before the next one is shown.
    acts.Then<CInpPaspDlg>([&](CInpPaspDlg& d) {
      // The choices count once the form's columns are built and filled.
      ulm::testing::PumpUntil([&] { return d.m_bEndCreatForm && d.m_aCombo[1].GetCount() == 5; });
      ulm::testing::PumpPending();
      firstAlg = d.m_nNumAlg2;
      Choose(d, 1, c.kind);
      if (c.underground >= 0) Choose(d, 3, c.underground);
      chosen = std::to_string(d.m_nCodHLay) + "/" + d.m_asColVal[3].str();
      ulm::testing::PostClick(d.GetDlgItem(IDC_OR_FIN)->m_hWnd);
    });
    // The channel's sublevel where it is shown: a fixed channel type chosen and finished; shown
    // where it is not to be, it is cancelled and the section is not written. The finished laying
    // form stays visible until its run ends: the act waits for the channel's own run.
    std::function<void(CInpPaspDlg&)> channel = [&](CInpPaspDlg& d) {
      if (d.m_nColCount != 5) {
        acts.Then<CInpPaspDlg>(channel);
        return;
      }
      ulm::testing::PumpUntil([&] { return d.m_bEndCreatForm != 0; });
      ulm::testing::PumpPending();
      secondAlg = d.m_nNumAlg2;
      if (!c.channel) {
        ulm::testing::PostClick(d.GetDlgItem(IDCANCEL)->m_hWnd);
        return;
      }
      Choose(d, 1, 0);
      channelCols = States(d, 1, 4);
      ulm::testing::PostClick(d.GetDlgItem(IDC_OR_FIN)->m_hWnd);
    };
    acts.Then<CInpPaspDlg>(channel);
    RunPassportForm(form);
    EXPECT_EQ(firstAlg, 11);
    EXPECT_EQ(chosen.substr(0, chosen.find('/')), c.hLay) << chosen;
    EXPECT_EQ(secondAlg, c.channel ? 14 : 0);
    EXPECT_EQ(acts.Pending(), c.channel ? 0u : 1u);
    const auto row = Net("SELECT CODHLAY, TYPC FROM site WHERE NBRANCH=" + branch + " AND TFB=1 AND NSITE=" + number);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0], c.hLay);
    EXPECT_EQ(row[0][1], c.channel ? "1" : "");
    if (c.channel) EXPECT_EQ(channelCols, "on=Канал КЛ 60-30 | off=300 | off=600 | off=80");
    EXPECT_EQ(m_boxes->Count(), 0u) << (m_boxes->Count() ? m_boxes->Boxes()[0].text : "");
    m_boxes->Clear();
    form.FreeLists();
  }
  // The channel's sublevel first: an existing section is asked for its channel by the laying it
  // has stored (the form is cancelled there).
  for (const char* renumber : {"NSUBLEVEL + 10", "13 - NSUBLEVEL"})
    ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet((std::string("UPDATE formtit SET NSUBLEVEL=") + renumber +
                                                 " WHERE CODPROGRAM=" + program + " AND NLEVEL=1")
                                                    .c_str()),
              1);
  const auto site = Net("SELECT NBRANCH, NSITE FROM site WHERE TFB=1 ORDER BY NBRANCH, NSITE")[0];
  const std::string where = " WHERE NBRANCH=" + site[0] + " AND TFB=1 AND NSITE=" + site[1];
  for (const auto& stored : std::vector<std::pair<std::string, int>>{{"2, CODULAY=2", 14}, {"1, CODULAY=0", 11},
                                                                     {"2, CODULAY=1", 11}, {"4, CODULAY=0", 14}}) {
    SCOPED_TRACE("stored CODHLAY=" + stored.first);
    ASSERT_EQ(GetCurDB(CBS_NET)->ExecuteSQLNet(("UPDATE site SET CODHLAY=" + stored.first + where).c_str()), 1);
    CInpPaspDlg form;
    OnSite(form, demo::kSiteLayForm, site[0], site[1]);
    int shownAlg = 0;
    ulm::testing::ModalActs acts;
    acts.Then<CInpPaspDlg>([&](CInpPaspDlg& d) {
      ulm::testing::PumpUntil([&] { return d.m_bEndCreatForm != 0; });
      shownAlg = d.m_nNumAlg2;
      ulm::testing::PostClick(d.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    RunPassportForm(form);
    EXPECT_EQ(acts.Pending(), 0u);
    EXPECT_EQ(shownAlg, stored.second);
    form.FreeLists();
  }
}

// A consumer's heating page after the enabling pass: its mode chosen, the design load locked, the
// maximal and actual loads open; as docs/images/passport-consumer.png shows it.
TEST_F(DemoSiteRules, AConsumersHeatingPageLooksAsItsPicture) {
  const auto cons = Net("SELECT CODCONS, LOADH FROM consumer WHERE LOADH > 0 ORDER BY CODCONS")[0];
  CInpPaspDlg form;
  Bases(form);
  form.m_nCodProgram = static_cast<BYTE>(demo::kConsumerHeatForm);
  form.m_sTabl = "consumer";
  form.m_asKeyField[0] = "CODCONS";
  form.m_asKeyVal[0] = cons[0].c_str();
  form.m_asKeyIn[0] = cons[0].c_str();
  form.m_nKeys = 1;
  form.m_sCaption = ("Потребитель " + cons[0]).c_str();
  const std::string png = File("passport-consumer.png");
  bool saved = false;
  std::string states, noLoad;
  WhenShown(form, [&] {
    ulm::testing::PumpPending();
    saved = ulm::testing::GrabPng(form.m_hWnd, png);
    states = States(form, 0, 3);
    // No load: the columns after the mode close.
    Choose(form, 0, 0);
    noLoad = States(form, 1, 3);
    Click(form.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(form), IDCANCEL);
  char load[32];
  std::snprintf(load, sizeof load, "%.4f", std::stod(cons[1]));
  EXPECT_EQ(states, std::string("on=По фактической | off=") + load + " | on=" + load + " | on=" + load);
  EXPECT_EQ(noLoad.substr(0, 3), "off");
  EXPECT_EQ(noLoad.find("| on"), std::string::npos) << noLoad;
  ASSERT_TRUE(saved);
  EXPECT_EQ(ulm::testing::ComparePngWithReference(png, ULM_SOURCE_DIR "/docs/images/passport-consumer.png"),
            "");
  form.FreeLists();
}

// The water network's way of giving a site's resistance, chosen in turn: each opens its own
// columns and closes the others (the pipe states of the site's material, the material formulas);
// the level with the pipe state's roughness looks as docs/images/passport-water-site.png.
TEST_F(DemoSiteRules, AWaterSitesWayOfGivingItsResistanceOpensItsColumns) {
  Close();
  SetCurrentRegion(town, 20);
  Open();
  // The water sites give no material: steel, whose pipe states the form offers.
  const auto sites =
      Sql(File("water.mdb"), "SELECT NBRANCH, TFB, NSITE FROM site ORDER BY NBRANCH, TFB, NSITE");
  ASSERT_FALSE(sites.empty());
  const auto& site = sites[0];
  CInpPaspDlg form;
  Bases(form);
  form.m_nCodProgram = static_cast<BYTE>(demo::kWaterSiteResForm);
  form.m_sTabl = "site";
  const CString keys[3][2] = {
      {"NBRANCH", site[0].c_str()}, {"TFB", site[1].c_str()}, {"NSITE", site[2].c_str()}};
  for (int i = 0; i < 3; ++i) {
    form.m_asKeyField[i] = keys[i][0];
    form.m_asKeyVal[i] = keys[i][1];
    form.m_asKeyIn[i] = keys[i][1];
  }
  form.m_nKeys = 3;
  form.m_sCaption = ("Участок " + site[0]).c_str();
  // The network's kind, as the passport entries hand it to the form.
  int system = 1;
  GetKeyValue(-1, "", "SYSTEM", 1, system);
  form.m_nSystem = static_cast<BYTE>(system);
  std::vector<std::string> seen;
  // The level with the roughness of the pipe's state, as docs/images/passport-water-site.png shows it.
  const std::string png = File("passport-water-site.png");
  bool saved = false;
  WhenShown(form, [&] {
    const EndOnFatalFailure guard(form);
    ulm::testing::PumpPending();
    ASSERT_EQ(form.m_nColCount, 8);
    for (int entry = 0; entry < 4; ++entry) {
      Choose(form, 1, entry);
      seen.push_back(States(form, 2, 7));
      if (entry == 2) {
        ulm::testing::PumpPending();
        saved = ulm::testing::GrabPng(form.m_hWnd, png);
      }
    }
    Click(form.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(form), IDCANCEL);
  ASSERT_TRUE(saved);
  EXPECT_EQ(ulm::testing::ComparePngWithReference(png, ULM_SOURCE_DIR "/docs/images/passport-water-site.png"),
            "");
  EXPECT_EQ(system, 2);
  ASSERT_EQ(seen.size(), 4u);
  // RES, YDRES, DELEQ, SOSTP, NFORMMAT, LOCRES: the resistance typed; the specific resistance; the
  // roughness of new steel (DELEQB) with the state list of steel; steel's one formula, chosen and
  // locked; the local resistances with the last two.
  EXPECT_EQ(seen[0], "on=0.000012 | off | off | off | off | off");
  EXPECT_EQ(seen[1], "off=0.000012 | on=0.00000000 | off | off | off | off");
  EXPECT_EQ(seen[2], "off=0.000012 | off | on=0.500 | on=Новая | off | on");
  EXPECT_EQ(seen[3], "off=0.000012 | off | off | off | off=Сталь | on");
  form.FreeLists();
}

// A water site's form knows, as it opens, whether the network's sites carry their own resistance
// factor KL (the local resistances' button then stays as the resistance way leaves it).
TEST_F(DemoSiteRules, AWaterSiteFormKnowsWhetherItsSitesHaveTheirResistanceFactor) {
  Close();
  SetCurrentRegion(town, 20);
  Open();
  const auto site = Sql(File("water.mdb"), "SELECT NBRANCH, TFB, NSITE FROM site ORDER BY NBRANCH, TFB, NSITE")[0];
  for (const bool kl : {false, true}) {
    SCOPED_TRACE(kl);
    if (kl) Exec(File("water.mdb"), "ALTER TABLE site ADD COLUMN KL REAL");
    CInpPaspDlg form;
    Bases(form);
    form.m_nCodProgram = static_cast<BYTE>(demo::kWaterSiteResForm);
    form.m_sTabl = "site";
    const char* fields[3] = {"NBRANCH", "TFB", "NSITE"};
    for (int i = 0; i < 3; ++i) {
      form.m_asKeyField[i] = fields[i];
      form.m_asKeyVal[i] = form.m_asKeyIn[i] = site[i].c_str();
    }
    form.m_nKeys = 3;
    form.m_bSiteHasKL = kl ? 0 : 1;
    WhenShown(form, [&] { Click(form.GetDlgItem(IDCANCEL)->m_hWnd); });
    EXPECT_EQ(RunPassportForm(form), IDCANCEL);
    EXPECT_EQ(form.m_nSystem, 2);
    EXPECT_EQ(form.m_bSiteHasKL, kl ? 1 : 0);
    form.FreeLists();
  }
}

// A section on the assortment put back to numbers: the subtype and wall lists close (the subtype
// list emptied), the wall, outer diameter and pressure open with the position's values; a wall
// typed then stands, and the finished section keeps mode 2 with the typed wall.
TEST_F(DemoSiteRules, ASectionOnTheAssortmentGoesBackToNumbers) {
  const auto site =
      Net("SELECT NBRANCH, NSITE, DIAM FROM site WHERE TFB=1 AND CODMAT=1 AND DIAM IN (100, 125, 150) "
          "ORDER BY NBRANCH, NSITE")[0];
  CInpPaspDlg form;
  OnSite(form, demo::kSiteAssortForm, site[0], site[1]);
  std::string assort, numbers, typed;
  int subtypes = -1;
  WhenShown(form, [&] {
    ulm::testing::PumpPending();
    Choose(form, kMode, 0);
    Choose(form, kSub, 0);
    assort = States(form, kSub, kPPipe);
    Choose(form, kMode, 1);
    numbers = States(form, kMode, kPPipe);
    subtypes = Count(form, kSub);
    Type(form, kWall, "7.5");
    typed = States(form, kWall, kPPipe);
    Click(form.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(form), IDOK);
  const int dn = static_cast<int>(std::stod(site[2]));
  const std::string wall = Tenth(demo::SteelWall(dn));
  const char* outer = dn == 100 ? "108.0" : dn == 125 ? "133.0" : "159.0";
  EXPECT_EQ(assort, "on=Бесшовная | on=" + wall + " | off=" + wall + " | off=" + outer + " | off=1.60");
  EXPECT_EQ(numbers, "on=Вводом | on=" + std::to_string(dn) + " | off | off | on=" + wall + " | on=" + outer +
                         " | on=1.60");
  EXPECT_EQ(subtypes, 0);
  EXPECT_EQ(typed, "on=7.5 | on=" + std::string(outer) + " | on=1.60");
  const auto row =
      Net("SELECT MODEDEFD, WPIPE FROM site WHERE NBRANCH=" + site[0] + " AND TFB=1 AND NSITE=" + site[1]);
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "2");
  EXPECT_NEAR(std::stod(row[0][1]), 7.5, 1e-4);
  m_boxes->Clear();
  form.FreeLists();
}

// A heat site's calculation form chosen in turn on the demo's resistance level: each opens its
// own columns with the site's values and closes the others (the stored resistance shown locked
// where the form computes it); a roughness of 0 is refused with a message as its edit is left; the
// form finished with the third form keeps it and the roughness typed.
TEST_F(DemoSiteRules, AHeatSitesCalculationFormOpensItsColumns) {
  const auto site = Net("SELECT NBRANCH, NSITE, RES FROM site WHERE TFB=1 ORDER BY NBRANCH, NSITE")[0];
  Exec(File("network.mdb"), "UPDATE site SET ROUGHS = 0.5, LOCPOT = 0.3, LOCRES = 1.5 WHERE NBRANCH=" +
                                site[0] + " AND TFB=1 AND NSITE=" + site[1]);
  CInpPaspDlg form;
  OnSite(form, demo::kSiteResForm, site[0], site[1]);
  form.m_nSystem = 1;
  std::string opened;
  std::vector<std::string> seen;
  bool refused = false;
  WhenShown(form, [&] {
    const EndOnFatalFailure guard(form);
    ulm::testing::PumpPending();
    ASSERT_EQ(form.m_nColCount, 6);
    opened = States(form, 1, 5);
    for (int entry = 0; entry < 3; ++entry) {
      Choose(form, 1, entry);
      seen.push_back(States(form, 2, 5));
    }
    Type(form, 2, "0");  // refused as the edit is left: the column stays marked
    refused = form.m_abColErr[2] == 1;
    Type(form, 2, "0.8");
    Click(form.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(form), IDOK);
  char res[32];
  std::snprintf(res, sizeof res, "%.6f", std::stod(site[2]));
  // The site opens on its stored form 1: the resistance typed, the rest closed.
  EXPECT_EQ(opened, std::string("on=По сопротивлению | off | off | off | on=") + res);
  // ROUGHS, LOCPOT, LOCRES, RES for forms 1, 2, 3.
  const std::vector<std::string> want = {std::string("off | off | off | on=") + res,
                                         std::string("on=0.50 | on=0.30 | off | off=") + res,
                                         std::string("on=0.50 | off | on=1.50 | off=") + res};
  EXPECT_EQ(seen, want);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(m_boxes->Shown("Шероховатость")) << (m_boxes->Count() ? m_boxes->Boxes()[0].text : "");
  EXPECT_EQ(
      Net("SELECT NFORM, ROUGHS FROM site WHERE NBRANCH=" + site[0] + " AND TFB=1 AND NSITE=" + site[1]),
      (std::vector<std::vector<std::string>>{{"3", "0.8"}}));
  m_boxes->Clear();
  form.FreeLists();
}

// The calculation form is the chosen entry's value, not its place: on a list ordered 3, 2, 1 the
// first entry is the third form, which opens its own columns and is what the site keeps.
TEST_F(DemoSiteRules, TheCalculationFormIsTheChosenEntrysValue) {
  Exec(File("city.mdb"), "UPDATE FORMCOL SET QUERYVAR = '" +
                             std::string("SELECT ''По местным сопротивлениям'' AS NAMEFORM, 3 AS NFORM, "
                                         "''По местным сопротивлениям'' AS SHOWN UNION ALL "
                                         "SELECT ''По доле местных потерь'', 2, ''По доле местных потерь'' "
                                         "UNION ALL SELECT ''По сопротивлению'', 1, ''По сопротивлению'' "
                                         "ORDER BY 2 DESC") +
                             "' WHERE CODFORM = " + std::to_string(demo::kSiteResMainForm) +
                             " AND NUMCOL = 2");
  const auto site = Net("SELECT NBRANCH, NSITE FROM site WHERE TFB=1 ORDER BY NBRANCH, NSITE")[0];
  Exec(File("network.mdb"), "UPDATE site SET ROUGHS = 0.5, LOCRES = 1.5 WHERE NBRANCH=" + site[0] +
                                " AND TFB=1 AND NSITE=" + site[1]);
  CInpPaspDlg form;
  OnSite(form, demo::kSiteResForm, site[0], site[1]);
  form.m_nSystem = 1;
  std::string opened, third, second;
  int form3 = 0, form2 = 0;
  WhenShown(form, [&] {
    ulm::testing::PumpPending();
    opened = State(form, 1);
    Choose(form, 1, 0);
    form3 = form.m_nNForm;
    third = States(form, 2, 4);
    Choose(form, 1, 1);
    form2 = form.m_nNForm;
    second = States(form, 2, 4);
    Choose(form, 1, 0);
    Click(form.GetDlgItem(IDC_OR_FIN)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(form), IDOK);
  EXPECT_EQ(opened, "on=По сопротивлению");
  EXPECT_EQ(form3, 3);
  EXPECT_EQ(third, "on=0.50 | off | on=1.50");
  EXPECT_EQ(form2, 2);
  EXPECT_EQ(second.substr(0, 12), "on=0.50 | on");
  EXPECT_EQ(Net("SELECT NFORM FROM site WHERE NBRANCH=" + site[0] + " AND TFB=1 AND NSITE=" + site[1]),
            (std::vector<std::vector<std::string>>{{"3"}}));
  form.FreeLists();
}

// The deciding choices of the demo's valve, source and site levels, each made on its real form as
// a hand makes it: a case a level, its steps the entries chosen in turn with the states of the
// columns they decide (the list's entries in the order of their codes), then the form finished and
// the deciding values read back from the row (the valve's and the source's cases follow on one
// row: each reads what the case before it wrote; the site starts each case from the demo's values).
TEST_F(DemoSiteRules, EachDecidingChoiceOpensItsOwnColumns) {
  const auto valve = Net("SELECT NEDGE FROM valve WHERE NEDGE IS NOT NULL ORDER BY NEDGE")[0][0];
  const auto source = Net("SELECT NUMNODE FROM source ORDER BY NUMNODE")[0][0];
  const auto site = Net("SELECT NBRANCH, NSITE FROM site WHERE TFB=1 ORDER BY NBRANCH, NSITE")[0];
  struct Step {
    int col, entry;
    const char* want;
  };
  struct Case {
    int program;
    const char* table;
    int from, to;        // the columns the steps decide
    const char* opened;  // their states as the form opens
    std::vector<Step> steps;
    const char* written;  // the row's deciding values after the form is finished
    const char* read;
  };
  const std::string siteWhere = " FROM site WHERE NBRANCH=" + site[0] + " AND TFB=1 AND NSITE=" + site[1];
  const std::string valveRead =
      "SELECT TYPVAL, CODLABV, CODROLLV, TYPLINK, NUMLINK FROM valve WHERE NEDGE=" + valve;
  const std::string sourceRead =
      "SELECT SETH, CODSYSTH, TROSKA, CODOW, NUMDOCOW, CODFORMUSE, NUMOWZ FROM source "
      "WHERE NUMNODE=" +
      source;
  const std::string siteRead = "SELECT CODBAL, INVNUMBER, CODOWNER" + siteWhere;
  const std::vector<Case> cases = {
      // A valve of type 17 has no label and no drive; type 3 has them again, the first of each.
      {demo::kValveTypeForm,
       "valve",
       2,
       3,
       "on=30с41нж | on=Ручной",
       {{1, 2, "off | off"}, {1, 1, "on=30с41нж | on=Ручной"}},
       "3|1|1|4|",
       valveRead.c_str()},
      // A link of type 4 closes the columns after it; type 1 opens them.
      {demo::kValveLinkForm,
       "valve",
       2,
       2,
       "off",
       {{1, 0, "on"}, {1, 2, "off"}, {1, 0, "on"}},
       "3|1|1|1|",
       valveRead.c_str()},
      // The heat scheme chain: TROSKA 3 opens CODNUMS; an open system its own scheme instead of
      // TROSKA; steam heating closes all four; water heating opens the system and the scheme again.
      {demo::kSourceSchemeForm,
       "source",
       2,
       5,
       "on=Закрытая | on=Параллельная | off | off",
       {{3, 2, "on=Закрытая | on=Последовательная | off | on=Схема 1"},
        {2, 1, "on=Открытая | off | on=Непосредственный водоразбор | off"},
        {1, 0, "off | off | off | off"},
        {1, 1, "on=Закрытая | on=Параллельная | off | off"}},
       "2|1|1|1|66-АБ 000123|1|66-АБ 000124",
       sourceRead.c_str()},
      // The owner kinds 1, 6, 0 (the names and the organisation as they were), 7, 1.
      {demo::kSourceOwnerForm,
       "source",
       1,
       7,
       "on=66-АБ 000123 | on=Росреестр | on | on | off | off | off",
       {{0, 6, "off | off | off | off | on | on | on=Теплосеть"},
        {0, 0, "off | off | off | off | off | on | on=Теплосеть"},
        {0, 7, "off | off | off | off | off | off | off"},
        {0, 1, "on | on | on | on | off | off | off"}},
       // A kind other than 1 cleared the use form's documents, and the finish wrote them so.
       "2|1|1|1|||",
       sourceRead.c_str()},
      // The use forms: registration for 1, the contract for 2 and 3.
      {demo::kSourceUseForm,
       "source",
       1,
       10,
       "on=66-АБ 000124 | on=Росреестр | on | off | off | off | off | off | off | off",
       {{0, 1, "off | off | off | on | on | on | on | on | on | on"},
        {0, 2, "off | off | off | on | on | on | on | on | on | on"},
        {0, 0, "on | on | on | off | off | off | off | off | off | off"}},
       "2|1|1|1|66-АБ 000123|1|",
       sourceRead.c_str()},
      // The balance belonging under algorithm 29: the inventory for 1, the price for 3, the
      // organisation for 6, 7 changes nothing.
      {demo::kSiteBalance29Form,
       "site",
       2,
       6,
       "on=0001-ТС | off | off | off | on",
       {{1, 2, "off | on | off | off | on"},
        {1, 5, "off | off | on | off | on"},
        {1, 6, "off | off | on | off | on"}},
       "7||",
       siteRead.c_str()},
      // Under 23: the inventory for 1, the owner for 2, neither for 5.
      {demo::kSiteBalance23Form,
       "site",
       2,
       6,
       "on=0001-ТС | on | on | on | off",
       {{1, 1, "off | on | on | on | on=Управляющая компания"}, {1, 4, "off | on | on | on | off"}},
       "5||",
       siteRead.c_str()},
      // Under 34: the owner for 13 alone.
      {demo::kSiteBalance34Form,
       "site",
       2,
       6,
       "on=0001-ТС | on | on | on | off",
       {{1, 7, "on=0001-ТС | on | on | on | on=Управляющая компания"}},
       "13|0001-ТС|1",
       siteRead.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    CInpPaspDlg form;
    if (std::string(c.table) == "site") {
      // Each algorithm starts from the site as the demo has it.
      Exec(File("network.mdb"), "UPDATE site SET CODBAL = 1, INVNUMBER = '0001-ТС', CODOWNER = NULL" +
                                    siteWhere.substr(std::string(" FROM site").size()));
      OnSite(form, c.program, site[0], site[1]);
    } else {
      // Each source case starts from the source as the demo has it.
      if (std::string(c.table) == "source")
        Exec(File("network.mdb"),
             "UPDATE source SET SETH = 2, CODSYSTH = 1, TROSKA = 1, CODOW = 1, NUMDOCOW = '66-АБ 000123', "
             "KEMOW = 'Росреестр', CODFORMUSE = 1, NUMOWZ = '66-АБ 000124', KEMOWZ = 'Росреестр' WHERE NUMNODE=" +
                 source);
      Bases(form);
      form.m_nCodProgram = static_cast<BYTE>(c.program);
      form.m_sTabl = c.table;
      const bool isValve = std::string(c.table) == "valve";
      form.m_asKeyField[0] = isValve ? "NEDGE" : "NUMNODE";
      form.m_asKeyVal[0] = form.m_asKeyIn[0] = (isValve ? valve : source).c_str();
      form.m_nKeys = 1;
      form.m_sCaption = c.table;
    }
    form.m_nSystem = 1;
    std::string opened;
    std::vector<std::string> seen;
    WhenShown(form, [&] {
      ulm::testing::PumpPending();
      opened = States(form, c.from, c.to);
      for (const Step& s : c.steps) {
        Choose(form, s.col, s.entry);
        seen.push_back(States(form, c.from, c.to));
      }
      Click(form.GetDlgItem(IDC_OR_FIN)->m_hWnd);
    });
    EXPECT_EQ(RunPassportForm(form), IDOK);
    EXPECT_EQ(opened, c.opened);
    ASSERT_EQ(seen.size(), c.steps.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], c.steps[i].want) << "step " << i;
    std::string row;
    const auto values = Net(c.read)[0];
    for (size_t i = 0; i < values.size(); ++i) row += (i ? "|" : "") + values[i];
    EXPECT_EQ(row, c.written);
    EXPECT_EQ(m_boxes->Count(), 0u) << (m_boxes->Count() ? m_boxes->Boxes()[0].text : "");
    m_boxes->Clear();
    form.FreeLists();
  }
}

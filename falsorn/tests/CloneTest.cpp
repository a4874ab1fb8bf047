// Cloning the demo region through its dialog: the new files, data sources, region and link rows,
// meta description, emptied and compacted bases that read their own calculation base, and what a
// failed registration leaves.
#include <gtest/gtest.h>

#include <filesystem>

#include "../res/resource.h"
#include "DialogAnswers.h"
#include "FalsornDemo.h"
#include "falsorn/Falsorn.h"
#include "falsorn/RegionTables.h"
#include "testing/UiTestApp.h"
#include "ui/CWnd.h"

namespace falsorn_test {
namespace {

namespace fs = std::filesystem;

class CloneTest : public FalsornDemoTest {
 protected:
  // Runs the clone dialog: the edits given are typed over the proposals, then "Создать".
  int Clone(const std::vector<std::pair<int, std::string>>& edits) {
    semvolt_test::DialogAnswerer answer([&](HWND dlg) {
      if (!::GetDlgItem(dlg, IDC_CLON_FOLDER)) return;
      for (int id : {IDC_CLON_DESCR1, IDC_CLON_DSN1, IDC_CLON_FILE1, IDC_CLON_DESCR4, IDC_CLON_DSN14})
        m_proposals[id] = WindowText(::GetDlgItem(dlg, id));
      ::SetWindowText(::GetDlgItem(dlg, IDC_CLON_FOLDER), m_target.c_str());
      for (auto& [id, text] : edits) ::SetWindowText(::GetDlgItem(dlg, id), text.c_str());
      ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    int r = DlgClonBas();
    m_open = false;  // the library closed the current bases
    return r;
  }
  static std::string WindowText(HWND h) {
    char text[512] = {};
    ::GetWindowText(h, text, sizeof text);
    return text;
  }
  std::string m_target = m_folder.Path() + "/clone";
  std::map<int, std::string> m_proposals;
};

TEST_F(CloneTest, ANewRegionGetsItsOwnEmptiedBasesThatReadTheirOwnCalculation) {
  if (demotest::OnServer()) GTEST_SKIP() << "the bases of a server town are cloned by their own test";
  fs::create_directories(m_target);
  ASSERT_EQ(Clone({{IDC_CLON_DESCR4, "Сеть 'Южная'"}}), 1);
  // The proposals: every name with "_NEW", the network's description cut for its suffixes.
  EXPECT_EQ(m_proposals[IDC_CLON_DSN1], "Ulm_Names_NEW");
  EXPECT_EQ(m_proposals[IDC_CLON_FILE1], "townnames_NEW");
  EXPECT_EQ(m_proposals[IDC_CLON_DSN14], "Ulm_Scr_NEW");
  EXPECT_EQ(m_proposals[IDC_CLON_DESCR1], "Верхнеозёрск: названия и планшеты_NEW");
  EXPECT_TRUE(m_boxes->Shown("Новая БД создана.")) << (m_boxes->Count() ? m_boxes->Boxes()[0].text : "");
  m_boxes->Clear();
  for (const char* f :
       {"townnames_NEW.mdb", "town_NEW.mdb", "network_NEW.mdb", "graphics_NEW.mdb", "calc_NEW.mdb"}) {
    ASSERT_TRUE(fs::exists(m_target + "/" + f)) << f;
    EXPECT_EQ(demotest::Sql(m_target + "/" + f, "PRAGMA integrity_check")[0][0], "ok") << f;
  }
  // The rows: numbers after the highest, link rows by group, each description once.
  auto rows = Rows("main.mdb",
                   "SELECT NUMREG, GRUPREG, PATH, NAMREG, TYPBASE, PARENT FROM nregion WHERE NUMREG > 17 "
                   "ORDER BY NUMREG");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"18", "1", "Ulm_Names_NEW",
                                               "Верхнеозёрск: названия и планшеты_NEW", "1", ""}));
  EXPECT_EQ(rows[2][0], "20");
  EXPECT_EQ(rows[2][3], "Сеть 'Южная'");
  EXPECT_EQ(rows[2][5], "-1");
  EXPECT_EQ(rows[3][3], "Сеть 'Южная'. Изображения.");
  EXPECT_EQ(
      One("main.mdb", "SELECT NUMCNREG || ',' || NUMGRREG || ',' || XMAX FROM citylink WHERE NUMREG=19"),
      "3,18," + One("main.mdb", "SELECT XMAX FROM citylink WHERE NUMREG=5"));
  EXPECT_EQ(One("main.mdb", "SELECT NUMCNREG || ',' || NUMTWREG FROM reglink WHERE NUMREG=20"), "3,19");
  EXPECT_EQ(
      One("main.mdb", "SELECT NUMCNREG || ',' || ifnull(NUMTWREG, 'null') FROM reglink WHERE NUMREG=22"),
      "20,null");
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM MetaField WHERE NUMREG=20"),
            One("main.mdb", "SELECT count(*) FROM MetaField WHERE NUMREG=10"));
  // The new bases' tables are empty, but those the meta base keeps; the network reads its own
  // calculation base and town.
  EXPECT_EQ(demotest::Sql(m_target + "/network_NEW.mdb", "SELECT count(*) FROM node")[0][0], "0");
  EXPECT_EQ(demotest::Sql(m_target + "/calc_NEW.mdb", "SELECT count(*) FROM lnode")[0][0], "0");
  EXPECT_EQ(demotest::Sql(m_target + "/network_NEW.mdb", "SELECT count(*) FROM compar")[0][0],
            One("network.mdb", "SELECT count(*) FROM compar"));
  auto links =
      demotest::Sql(m_target + "/network_NEW.mdb", "SELECT NAME, SOURCEDB FROM jet_link ORDER BY NAME");
  ASSERT_FALSE(links.empty());
  for (auto& l : links) {
    EXPECT_TRUE(l[1] != "calc.mdb" && l[1] != "town.mdb") << l[0] << " " << l[1];
    if (l[1].find("calc_NEW.mdb") != std::string::npos) {
      EXPECT_EQ(fs::path(l[1]).parent_path(), fs::path(""));
    }
  }
  // The new data sources open through the driver.
  for (const char* dsn : {"Ulm_Names_NEW", "Ulm_Town_NEW", "Ulm_Net_NEW", "Ulm_Scr_NEW", "Ulm_Calc_NEW"}) {
    CDatabNet db;
    EXPECT_EQ(db.OpenNet(dsn, 1), 1) << dsn;
  }
  CDatabNet net;
  ASSERT_EQ(net.OpenNet("Ulm_Net_NEW", 1), 1);
  long count = -1;
  EXPECT_TRUE(net.GetCountTable("lnode", "LNODE", count));
  EXPECT_EQ(count, 0);  // the new calculation base, not the demo's
}

TEST_F(CloneTest, AFailedRegistrationLeavesNoFileOfItsBase) {
  if (demotest::OnServer()) GTEST_SKIP() << "files only";
  fs::create_directories(m_target);
  // A source name the installer refuses: the network and its dependants are not made.
  ASSERT_EQ(Clone({{IDC_CLON_DSN4, "Net;Bad"}}), 1);
  EXPECT_TRUE(fs::exists(m_target + "/townnames_NEW.mdb"));
  for (const char* f : {"network_NEW.mdb", "graphics_NEW.mdb", "calc_NEW.mdb"})
    EXPECT_FALSE(fs::exists(m_target + "/" + f)) << f;
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM nregion WHERE NUMREG > 19"), "0");
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM MetaTable WHERE NUMREG = 20"), "0");
  m_boxes->Clear();
}

}  // namespace
}  // namespace falsorn_test

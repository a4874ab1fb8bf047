// Cloning the demo region through its dialog: the new files, data sources, region and link rows,
// meta description, emptied and compacted bases that read their own calculation base, and what a
// failed registration leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "../res/resource.h"
#include "DialogAnswers.h"
#include "FalsornDemo.h"
#include "falsorn/Falsorn.h"
#include "falsorn/RegionTables.h"
#include "testing/RunProgram.h"
#include "testing/TempOdbc.h"
#include "testing/UiTestApp.h"
#include "ui/CWnd.h"

// After the framework's types, which the driver manager's header takes as they are.
#include <odbcinst.h>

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

// On a server the same clone makes the new bases as schemas of the town's database (each read
// below through the schema named as the file's stem), and no file.
TEST_F(CloneTest, ANewRegionGetsItsOwnEmptiedBasesThatReadTheirOwnCalculation) {
  fs::create_directories(m_target);
  // The new bases come after the highest region, whatever networks the town has: names, town,
  // network, image and calculation in that order.
  const int h = Highest();
  const HeatRegion heat = Heat();
  ASSERT_GT(h, 0);
  ASSERT_GT(heat.net, 0);
  const std::string names = std::to_string(h + 1), townNo = std::to_string(h + 2),
                    netNo = std::to_string(h + 3), calc = std::to_string(h + 5);
  ASSERT_EQ(Clone({{IDC_CLON_DESCR4, "Сеть 'Южная'"}}), 1);
  // The proposals: every name with "_NEW", the network's description cut for its suffixes.
  EXPECT_EQ(m_proposals[IDC_CLON_DSN1], "Ulm_Names_NEW");
  EXPECT_EQ(m_proposals[IDC_CLON_FILE1], "townnames_NEW");
  EXPECT_EQ(m_proposals[IDC_CLON_DSN14], "Ulm_Scr_NEW");
  EXPECT_EQ(m_proposals[IDC_CLON_DESCR1], "Верхнеозёрск: названия и планшеты_NEW");
  EXPECT_TRUE(m_boxes->Shown("Новая БД создана.")) << (m_boxes->Count() ? m_boxes->Boxes()[0].text : "");
  // The edits are not checked again against the rows the cloning wrote.
  EXPECT_EQ(m_boxes->Count(), 1u) << m_boxes->Boxes().back().text;
  m_boxes->Clear();
  for (const char* f :
       {"townnames_NEW.mdb", "town_NEW.mdb", "network_NEW.mdb", "graphics_NEW.mdb", "calc_NEW.mdb"}) {
    if (demotest::OnServer()) {
      EXPECT_FALSE(fs::exists(m_target + "/" + f)) << f;
      EXPECT_EQ(
          OneAt(m_target + "/" + f, "SELECT count(*) FROM jet_link"),
          One(std::string(f).replace(std::string(f).find("_NEW"), 4, ""), "SELECT count(*) FROM jet_link"))
          << f;
    } else {
      ASSERT_TRUE(fs::exists(m_target + "/" + f)) << f;
      EXPECT_EQ(OneAt(m_target + "/" + f, "PRAGMA integrity_check"), "ok") << f;
      // Emptied and compacted: no page of the deleted rows is left in the file.
      EXPECT_EQ(OneAt(m_target + "/" + f, "PRAGMA freelist_count"), "0") << f;
    }
  }
  // The rows: numbers after the highest, link rows by group, each description once.
  auto rows =
      Rows("main.mdb", "SELECT NUMREG, GRUPREG, PATH, NAMREG, TYPBASE, PARENT FROM nregion WHERE NUMREG > " +
                           std::to_string(h) + " ORDER BY NUMREG");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{names, "1", "Ulm_Names_NEW",
                                               "Верхнеозёрск: названия и планшеты_NEW", "1", ""}));
  EXPECT_EQ(rows[2][0], netNo);
  EXPECT_EQ(rows[2][3], "Сеть 'Южная'");
  EXPECT_EQ(rows[2][5], "-1");
  EXPECT_EQ(rows[3][3], "Сеть 'Южная'. Изображения.");
  const std::string oldTown = std::to_string(heat.town);
  EXPECT_EQ(One("main.mdb",
                "SELECT NUMCNREG || ',' || NUMGRREG || ',' || XMAX FROM citylink WHERE NUMREG=" + townNo),
            One("main.mdb", "SELECT NUMCNREG FROM citylink WHERE NUMREG=" + oldTown) + "," + names + "," +
                One("main.mdb", "SELECT XMAX FROM citylink WHERE NUMREG=" + oldTown));
  EXPECT_EQ(One("main.mdb", "SELECT NUMCNREG || ',' || NUMTWREG FROM reglink WHERE NUMREG=" + netNo),
            std::to_string(heat.city) + "," + townNo);
  EXPECT_EQ(One("main.mdb",
                "SELECT NUMCNREG || ',' || CASE WHEN NUMTWREG IS NULL THEN 'null' ELSE 'set' END FROM "
                "reglink WHERE "
                "NUMREG=" +
                    calc),
            netNo + ",null");
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM MetaField WHERE NUMREG=" + netNo),
            One("main.mdb", "SELECT count(*) FROM MetaField WHERE NUMREG=" + std::to_string(heat.net)));
  // The new bases' tables are empty, but those the meta base keeps; the network reads its own
  // calculation base and town.
  EXPECT_EQ(OneAt(m_target + "/network_NEW.mdb", "SELECT count(*) FROM node"), "0");
  EXPECT_EQ(OneAt(m_target + "/calc_NEW.mdb", "SELECT count(*) FROM lnode"), "0");
  EXPECT_EQ(OneAt(m_target + "/network_NEW.mdb", "SELECT count(*) FROM compar"),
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
  // The new data sources, as the installer's own tools see them: listed, and each opens.
  auto listed = ulm::testing::RunProgram("odbcinst", {"-q", "-s"}, town, 30);
  EXPECT_EQ(listed.exitCode, 0) << listed.output;
  for (const char* dsn : {"Ulm_Names_NEW", "Ulm_Town_NEW", "Ulm_Net_NEW", "Ulm_Scr_NEW", "Ulm_Calc_NEW"}) {
    EXPECT_NE(listed.output.find(std::string("[") + dsn + "]"), std::string::npos) << dsn << listed.output;
    auto q = ulm::testing::RunProgram("isql", {"-b", dsn}, town, 30);
    EXPECT_EQ(q.exitCode, 0) << dsn << ": " << q.output;
  }
  CDatabNet net;
  ASSERT_EQ(net.OpenNet("Ulm_Net_NEW", 1), 1);
  long count = -1;
  EXPECT_TRUE(net.GetCountTable("lnode", "LNODE", count));
  EXPECT_EQ(count, 0);  // the new calculation base, not the demo's
}

// An image base whose source names the network's file (on a server its schema): that file is
// copied once and the new image source names the new network's file; the meta and compaction tools
// run once on it (two at once on one file would fail and say so), and the clone is whole.
TEST_F(CloneTest, AnImageBaseInTheNetworksFileIsCopiedAndCompactedOnce) {
  fs::create_directories(m_target);
  const char* driver = "Microsoft Access Driver (*.mdb)";
  Close();
  if (demotest::OnServer()) {
    ServerBase place = ServerBaseOf("Ulm_Net");
    ASSERT_TRUE(place.IsServer());
    ASSERT_TRUE(WriteServerSource(driver, "Ulm_Scr", "Ulm_Scr", place));
  } else {
    ASSERT_TRUE(frmdbsrc(driver, "Ulm_Scr", "Ulm_Scr", "", ODBC_CONFIG_DSN, File("network.mdb").c_str()));
  }
  Open();
  const int h = Highest();
  ASSERT_GT(h, 0);
  ASSERT_EQ(Clone({}), 1);
  EXPECT_EQ(m_proposals[IDC_CLON_DSN14], "Ulm_Scr_NEW");
  ASSERT_EQ(m_boxes->Count(), 1u) << m_boxes->Boxes().back().text;
  EXPECT_TRUE(m_boxes->Shown("Новая БД создана.")) << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
  const std::string network = m_target + "/network_NEW.mdb";
  EXPECT_FALSE(fs::exists(m_target + "/graphics_NEW.mdb"));
  if (demotest::OnServer()) {
    EXPECT_EQ(ServerBaseOf("Ulm_Scr_NEW").schema, CString("network_NEW"));
  } else {
    HKEY key = OpenOdbcIniKey();
    CString dbq, description;
    EXPECT_EQ(ReadSourceEntry(key, "Ulm_Scr_NEW", &dbq, &description), 0);
    if (key) RegCloseKey(key);
    EXPECT_EQ(fs::path(dbq.str()), fs::path(network));
    EXPECT_EQ(OneAt(network, "PRAGMA integrity_check"), "ok");
  }
  EXPECT_EQ(OneAt(network, "SELECT count(*) FROM node"), "0");
  EXPECT_EQ(One("main.mdb", "SELECT PATH FROM nregion WHERE GRUPREG = 14 AND NUMREG > " + std::to_string(h)),
            "Ulm_Scr_NEW");
  CDatabNet image;
  EXPECT_EQ(image.OpenNet("Ulm_Scr_NEW", 1), 1);
}

// On a server the network's schema, made before its registration, stays there (the driver drops
// none), and nothing of the working folder that bears the schema's name is taken for its file.
TEST_F(CloneTest, AFailedRegistrationLeavesNoFileOfItsBase) {
  fs::create_directories(m_target);
  const std::string namesake = fs::current_path().string() + "/network_NEW";
  if (demotest::OnServer()) std::ofstream(namesake) << "the user's";
  const int h = Highest();
  ASSERT_GT(h, 0);
  // A source name the installer refuses: the network and its dependants are not made; the names
  // and town bases before it stand.
  ASSERT_EQ(Clone({{IDC_CLON_DSN4, "Net;Bad"}}), 1);
  if (demotest::OnServer()) {
    EXPECT_EQ(OneAt(m_target + "/townnames_NEW.mdb", "SELECT count(*) FROM jet_link"),
              One("townnames.mdb", "SELECT count(*) FROM jet_link"));
    EXPECT_TRUE(fs::exists(namesake));
    fs::remove(namesake);
  } else {
    EXPECT_TRUE(fs::exists(m_target + "/townnames_NEW.mdb"));
  }
  for (const char* f : {"network_NEW.mdb", "graphics_NEW.mdb", "calc_NEW.mdb"})
    EXPECT_FALSE(fs::exists(m_target + "/" + f)) << f;
  auto listed = ulm::testing::RunProgram("odbcinst", {"-q", "-s"}, town, 30);
  EXPECT_NE(listed.output.find("[Ulm_Names_NEW]"), std::string::npos) << listed.output;
  for (const char* dsn : {"Ulm_Scr_NEW", "Ulm_Calc_NEW"})
    EXPECT_EQ(listed.output.find(std::string("[") + dsn + "]"), std::string::npos) << dsn;
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM nregion WHERE NUMREG > " + std::to_string(h)), "2");
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM nregion WHERE NUMREG > " + std::to_string(h + 2)), "0");
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM MetaTable WHERE NUMREG = " + std::to_string(h + 3)), "0");
  EXPECT_TRUE(m_boxes->Shown("Новая БД создана не полностью"));
  EXPECT_FALSE(m_boxes->Shown("Новая БД создана."));
  m_boxes->Clear();
}

// A file of the user's at the image base's target stays when the image base's registration fails:
// the clone had not copied it yet.
TEST_F(CloneTest, AFailedRegistrationLeavesAFileItHasNotCopied) {
  if (demotest::OnServer()) GTEST_SKIP() << "files only";
  fs::create_directories(m_target);
  std::ofstream(m_target + "/graphics_NEW.mdb") << "the user's";
  const int h = Highest();
  ASSERT_GT(h, 0);
  ASSERT_EQ(Clone({{IDC_CLON_DSN14, "Scr;Bad"}}), 1);
  EXPECT_EQ(fs::file_size(m_target + "/graphics_NEW.mdb"), 10u);
  for (const char* f : {"network_NEW.mdb", "calc_NEW.mdb"}) EXPECT_FALSE(fs::exists(m_target + "/" + f)) << f;
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM nregion WHERE NUMREG > " + std::to_string(h + 2)), "0");
  EXPECT_TRUE(m_boxes->Shown("Новая БД создана не полностью"));
  m_boxes->Clear();
}

// A town base that cannot be registered takes the names base before it away: that base is not
// emptied afterwards, which would name it as a base that does not open.
TEST_F(CloneTest, ATownThatCannotBeRegisteredTakesTheNamesBaseAwayUnnamed) {
  fs::create_directories(m_target);
  const int h = Highest();
  ASSERT_GT(h, 0);
  ASSERT_EQ(Clone({{IDC_CLON_DSN2, "Town;Bad"}}), 1);
  EXPECT_FALSE(m_boxes->Shown("Таблицы не очищены")) << m_boxes->Boxes().front().text;
  EXPECT_TRUE(m_boxes->Shown("Новая БД создана не полностью"));
  m_boxes->Clear();
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM nregion WHERE NUMREG IN (" + std::to_string(h + 1) + ", " +
                                std::to_string(h + 2) + ")"),
            "0");
  if (!demotest::OnServer()) {
    EXPECT_FALSE(fs::exists(m_target + "/townnames_NEW.mdb"));
  }
}

// A copy that fails half way (the network's target is there and is not to be written over, or on
// a server its schema is) ends the cloning with nothing of it left: the names and town bases it
// had registered go again with the files it copied; the dialog stays open and the user's file
// stays whole.
TEST_F(CloneTest, ACopyThatFailsHalfWayLeavesNothingOfTheCloning) {
  fs::create_directories(m_target);
  const std::string users = m_target + "/network_NEW.mdb";
  if (demotest::OnServer()) {
    ServerBase place = ServerBaseOf("Ulm_Net");
    ASSERT_TRUE(place.IsServer());
    place.schema = "network_NEW";
    std::string create = place.Attributes("CREATE_DB");
    create.push_back('\0');
    ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, "Microsoft Access Driver (*.mdb)", create.data()));
  } else {
    std::ofstream(users) << "the user's";
  }
  const int h = Highest();
  ASSERT_GT(h, 0);
  m_boxes->Answer("Переписать?", IDNO);
  semvolt_test::DialogAnswerer answer([&](HWND dlg) {
    if (!::GetDlgItem(dlg, IDC_CLON_FOLDER)) return;
    ::SetWindowText(::GetDlgItem(dlg, IDC_CLON_FOLDER), m_target.c_str());
    ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  ASSERT_EQ(DlgClonBas(), 1);
  m_open = false;
  EXPECT_TRUE(m_boxes->Shown(demotest::OnServer() ? "БД 'network_NEW' на сервере не создана"
                                                  : "Недостаточно места для копирования БД"));
  EXPECT_FALSE(m_boxes->Shown("Новая БД создана"));
  m_boxes->Clear();
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM nregion WHERE NUMREG > " + std::to_string(h)), "0");
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM citylink WHERE NUMREG > " + std::to_string(h)), "0");
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM MetaTable WHERE NUMREG > " + std::to_string(h)), "0");
  if (!demotest::OnServer()) {
    for (const char* f : {"townnames_NEW.mdb", "town_NEW.mdb"}) EXPECT_FALSE(fs::exists(m_target + "/" + f)) << f;
    EXPECT_EQ(fs::file_size(users), 10u);
  }
  auto listed = ulm::testing::RunProgram("odbcinst", {"-q", "-s"}, town, 30);
  for (const char* dsn : {"Ulm_Names_NEW", "Ulm_Town_NEW", "Ulm_Net_NEW"})
    EXPECT_EQ(listed.output.find(std::string("[") + dsn + "]"), std::string::npos) << dsn;
}

// A data source of the user's that no region names is not taken for a new base, not even for the
// image base whose edit is not checked as it loses the focus: the cloning stops before anything
// is copied or registered, the dialog stays open, and the user's source and its file stay whole.
TEST_F(CloneTest, AUsersDataSourceIsNotTakenForANewBase) {
  if (demotest::OnServer()) GTEST_SKIP() << "a source of a file";
  fs::create_directories(m_target);
  const std::string mine = m_folder.Path() + "/mine.mdb";
  fs::copy_file(File("graphics.mdb"), mine);
  // Every row of the user's file, table by table.
  auto content = [&] {
    std::string all;
    for (auto& t : demotest::Sql(mine, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
      all += t[0] + "=" + OneAt(mine, "SELECT count(*) FROM \"" + t[0] + "\"") + " ";
    return all;
  };
  const std::string before = content();
  std::ofstream(File("odbc.ini"), std::ios::app)
      << "\n[Ulm_Mine]\nDriver=Microsoft Access Driver (*.mdb)\nDescription=Моя база\nDBQ=" << mine << "\n";
  ulm::testing::RereadOdbcFiles();
  const int h = Highest();
  ASSERT_GT(h, 0);
  semvolt_test::DialogAnswerer answer([&](HWND dlg) {
    if (!::GetDlgItem(dlg, IDC_CLON_FOLDER)) return;
    ::SetWindowText(::GetDlgItem(dlg, IDC_CLON_FOLDER), m_target.c_str());
    ::SetWindowText(::GetDlgItem(dlg, IDC_CLON_DSN14), "Ulm_Mine");
    ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  ASSERT_EQ(DlgClonBas(), 1);
  m_open = false;
  EXPECT_TRUE(m_boxes->Shown("В системе уже есть источник ODBC с именем 'Ulm_Mine'"));
  EXPECT_FALSE(m_boxes->Shown("Новая БД создана"));
  m_boxes->Clear();
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM nregion WHERE NUMREG > " + std::to_string(h)), "0");
  EXPECT_TRUE(fs::is_empty(m_target));
  EXPECT_EQ(content(), before);
  auto listed = ulm::testing::RunProgram("odbcinst", {"-q", "-s"}, town, 30);
  EXPECT_NE(listed.output.find("[Ulm_Mine]"), std::string::npos) << listed.output;
}

// The proposals keep within the lengths the main base's description declares for nregion's NAMREG
// and PATH (table 98, fields 3 and 4): a network description leaves 20 characters for its suffixes.
TEST_F(CloneTest, TheProposalsKeepWithinTheDeclaredLengths) {
  const std::string main = One("main.mdb", "SELECT NUMREG FROM nregion WHERE GRUPREG = 6");
  ASSERT_NE(main, "<none>");
  for (auto [field, length] : {std::pair{3, 25}, {4, 10}}) {
    const std::string where =
        " WHERE NUMREG = " + main + " AND Table_ID = 98 AND Field_ID = " + std::to_string(field);
    demotest::Exec(File("main.mdb"), "DELETE FROM MetaField" + where);
    demotest::Exec(
        File("main.mdb"),
        "INSERT INTO MetaField (NUMREG, Table_ID, Block_ID, FieldNumber, Field_ID, FieldName, FieldLen) "
        "VALUES (" +
            main + ", 98, 0, " + std::to_string(field) + ", " + std::to_string(field) + ", 'F" +
            std::to_string(field) + "', " + std::to_string(length) + ")");
  }
  std::map<int, std::string> proposed;
  semvolt_test::DialogAnswerer answer([&](HWND dlg) {
    if (!::GetDlgItem(dlg, IDC_CLON_FOLDER)) return;
    for (int id : {IDC_CLON_DESCR1, IDC_CLON_DESCR4, IDC_CLON_DSN1, IDC_CLON_DSN16})
      proposed[id] = WindowText(::GetDlgItem(dlg, id));
    ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  ASSERT_EQ(DlgClonBas(), 1);
  m_open = false;
  auto letters = [](const std::string& text) {
    return std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
  };
  EXPECT_EQ(letters(proposed[IDC_CLON_DESCR1]), 25) << proposed[IDC_CLON_DESCR1];
  EXPECT_EQ(letters(proposed[IDC_CLON_DESCR4]), 5) << proposed[IDC_CLON_DESCR4];
  EXPECT_EQ(proposed[IDC_CLON_DSN1], "Ulm_Names_");
  EXPECT_EQ(proposed[IDC_CLON_DSN16], "Ulm_Calc_N");
}

// On a server a schema of a new base's name that exists already is never written over: the
// cloning stops before anything is registered, naming the schema, and the dialog stays open.
TEST_F(CloneTest, OnAServerAnExistingSchemaOfTheNewNameIsNotWrittenOver) {
  if (!demotest::OnServer()) GTEST_SKIP() << "a server's schemas";
  ServerBase place = ServerBaseOf("Ulm_Names");
  ASSERT_TRUE(place.IsServer());
  place.schema = "townnames_NEW";
  std::string create = place.Attributes("CREATE_DB");
  create.push_back('\0');
  ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, "Microsoft Access Driver (*.mdb)", create.data()));
  const int h = Highest();
  ASSERT_GT(h, 0);
  // The dialog stays open after the refusal: Cancel, queued behind "Создать", closes it.
  semvolt_test::DialogAnswerer answer([&](HWND dlg) {
    if (!::GetDlgItem(dlg, IDC_CLON_FOLDER)) return;
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_CLON_FOLDER)));
    ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  ASSERT_EQ(DlgClonBas(), 1);
  m_open = false;
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_TRUE(m_boxes->Shown("БД 'townnames_NEW' на сервере не создана: ")) << m_boxes->Boxes()[0].text;
  EXPECT_NE(m_boxes->Boxes()[0].text.find("already exists"), std::string::npos) << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM nregion WHERE NUMREG > " + std::to_string(h)), "0");
  // The schema that was there keeps its own (empty) tables of queries and links.
  EXPECT_EQ(OneAt(m_target + "/townnames_NEW.mdb", "SELECT count(*) FROM jet_link"), "0");
  auto listed = ulm::testing::RunProgram("odbcinst", {"-q", "-s"}, town, 30);
  EXPECT_EQ(listed.output.find("_NEW]"), std::string::npos) << listed.output;
}

}  // namespace
}  // namespace falsorn_test

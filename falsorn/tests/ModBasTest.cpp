// The template bases beside the demo's network region, through their dialog: a template made from
// the region's three files with its rows, sources and meta description, an existing target kept,
// deletion with the dependent bases, a failed registration that takes its files away, the office
// mode, and the data sources made again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "../res/resource.h"
#include "DialogAnswers.h"
#include "FalsornDemo.h"
#include "OdbcLink.h"
#include "falsorn/Falsorn.h"
#include "falsorn/RegionTables.h"
#include "semvolt/Creserv.h"
#include "system/Profile.h"
#include "testing/RunProgram.h"
#include "testing/TempOdbc.h"
#include "ui/CWnd.h"
#include "ui/Controls.h"

#include <odbcinst.h>

namespace falsorn_test {
namespace {

namespace fs = std::filesystem;

std::string ListText(HWND list, int item, int column) {
  char text[512] = {};
  LVITEM lv = {};
  lv.iSubItem = column;
  lv.pszText = text;
  lv.cchTextMax = sizeof text;
  ::SendMessage(list, LVM_GETITEMTEXT, WPARAM(item), reinterpret_cast<LPARAM>(&lv));
  return text;
}

int ListCount(HWND dlg) {
  return int(::SendMessage(::GetDlgItem(dlg, IDC_MOD_LIST), LVM_GETITEMCOUNT, 0, 0));
}

// Selects the first template of the list; the list.
HWND SelectFirst(HWND dlg) {
  HWND list = ::GetDlgItem(dlg, IDC_MOD_LIST);
  LVITEM lv = {};
  lv.stateMask = lv.state = LVIS_SELECTED;
  ::SendMessage(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&lv));
  return list;
}

void ClickControl(HWND dlg, int id) {
  ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

class ModBasTest : public FalsornDemoTest {
 protected:
  void SetUp() override {
    FalsornDemoTest::SetUp();
    if (HasFatalFailure()) return;
    // A template's network base comes after the town's highest region, its image and calculation
    // bases after that, whatever networks the town has.
    m_highest = Highest();
    m_heat = Heat();
    ASSERT_GT(m_highest, 0);
    ASSERT_GT(m_heat.net, 0);
    const int n = m_highest + 1;
    m_numbers = {std::to_string(n), std::to_string(n + 1), std::to_string(n + 2)};
    m_files = {m_target + "/network" + m_numbers[0] + ".mdb", m_target + "/graphics" + m_numbers[1] + ".mdb",
               m_target + "/calc" + m_numbers[2] + ".mdb"};
    m_dsns = {"Ulm_Net" + m_numbers[0], "Ulm_Scr" + m_numbers[1], "Ulm_Calc" + m_numbers[2]};
  }
  // Runs the dialog; steps acts on it (buttons clicked by sending), then OK closes it.
  int Run(const std::function<void(HWND)>& steps) {
    bool seen = false;
    semvolt_test::DialogAnswerer answer([&](HWND dlg) {
      if (seen || !::GetDlgItem(dlg, IDC_MOD_LIST)) return;
      seen = true;
      steps(dlg);
      ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    return DlgModBas();
  }
  // Types a new template's description and folder and clicks "Создать".
  void Create(HWND dlg, const std::string& description) {
    ::SetWindowText(::GetDlgItem(dlg, IDC_MOD_DESCR), description.c_str());
    ::SetWindowText(::GetDlgItem(dlg, IDC_MOD_FOLDER), m_target.c_str());
    ClickControl(dlg, IDC_MOD_CREATE);
  }
  bool SourceOpens(const char* dsn) {
    CDatabNet db;
    return db.OpenNet(dsn, 1) == 1;
  }
  // Where a new base lies: its file, or on a server its schema (the file's stem).
  static std::string PlaceOf(const std::string& file) {
    return demotest::OnServer() ? fs::path(file).stem().string() : file;
  }
  // Whether a new base is there: its file, or on a server a schema with the network's tables.
  bool BaseThere(const std::string& file) {
    return demotest::OnServer() ? OneAt(file, "SELECT count(*) FROM jet_link") != "<none>" : fs::exists(file);
  }
  // Makes an empty base on the town's server under the name a new base would take.
  static void MakeServerSchema(const std::string& schema) {
    ServerBase place = ServerBaseOf("Ulm_Net");
    ASSERT_TRUE(place.IsServer());
    place.schema = schema.c_str();
    std::string create = place.Attributes("CREATE_DB");
    create.push_back('\0');
    ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, demo::kAccessDriver, create.data()));
  }
  std::string m_target = m_folder.Path() + "/templates";
  int m_highest = 0;
  HeatRegion m_heat;
  // The first template's numbers, files and sources: network, image, calculation.
  std::vector<std::string> m_numbers, m_files, m_dsns;
};

// On a server the template's bases are schemas of the town's database, copied there, and a
// deleted template's schemas stay (the driver drops none).
TEST_F(ModBasTest, ATemplateIsMadeOfTheRegionsFilesAndDeletedWithItsDependents) {
  fs::create_directories(m_target);
  std::string current;
  std::vector<std::string> listed;
  ASSERT_EQ(Run([&](HWND dlg) {
              char text[256] = {};
              ::GetWindowText(::GetDlgItem(dlg, IDC_MOD_CURRENT), text, sizeof text);
              current = text;
              EXPECT_EQ(ListCount(dlg), 0);
              EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dlg, IDC_MOD_COMMENT)));
              Create(dlg, "Шаблон 'Север'");
              ASSERT_EQ(ListCount(dlg), 1);
              HWND list = ::GetDlgItem(dlg, IDC_MOD_LIST);
              for (int c = 0; c < 3; ++c) listed.push_back(ListText(list, 0, c));
            }),
            1);
  EXPECT_EQ(current, "Тепловая сеть Центрального района");
  EXPECT_TRUE(m_boxes->Shown("Шаблонная база данных создана.")) << m_boxes->Count();
  m_boxes->Clear();
  // The network file under the next number; the image and calculation files under theirs; each
  // base's rows are those of the heat network's base it copies, not of another network's.
  EXPECT_EQ(listed, (std::vector<std::string>{"Шаблон 'Север'", m_dsns[0], PlaceOf(m_files[0])}));
  for (const std::string& f : m_files) EXPECT_TRUE(BaseThere(f)) << f;
  const std::string net = std::to_string(m_heat.net), image = std::to_string(m_heat.image),
                    calc = std::to_string(m_heat.calc);
  auto rows =
      Rows("main.mdb", "SELECT NUMREG, GRUPREG, PATH, NAMREG, TYPBASE, PARENT FROM nregion WHERE NUMREG > " +
                           std::to_string(m_highest) + " ORDER BY NUMREG");
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                      {m_numbers[0], "4", m_dsns[0], "Шаблон 'Север'", "3", net},
                      {m_numbers[1], "14", m_dsns[1], "Шаблон 'Север'.Изображения.", "3", image},
                      {m_numbers[2], "16", m_dsns[2], "Шаблон 'Север'.Расчётные данные.", "3", calc}}));
  EXPECT_EQ(One("main.mdb", "SELECT NUMCNREG || ',' || NUMTWREG || ',' || TYPSYS FROM reglink WHERE NUMREG=" +
                                m_numbers[0]),
            One("main.mdb",
                "SELECT NUMCNREG || ',' || NUMTWREG || ',' || TYPSYS FROM reglink WHERE NUMREG=" + net));
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM reglink WHERE NUMTWREG IS NULL AND NUMCNREG = " +
                                m_numbers[0] + " AND NUMREG IN (" + m_numbers[1] + ", " + m_numbers[2] + ")"),
            "2");
  for (auto [copy, from] : {std::pair{m_numbers[0], net}, {m_numbers[1], image}, {m_numbers[2], calc}})
    EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM MetaField WHERE NUMREG=" + copy),
              One("main.mdb", "SELECT count(*) FROM MetaField WHERE NUMREG=" + from))
        << copy;
  for (const std::string& dsn : m_dsns) EXPECT_TRUE(SourceOpens(dsn.c_str())) << dsn;
  // The template keeps the rows of the network it was made from; its image base reads its own file.
  EXPECT_EQ(OneAt(m_files[0], "SELECT count(*) FROM node"), One("network.mdb", "SELECT count(*) FROM node"));

  // A second template whose network target is there already, answered No: nothing is made and the
  // file stays as it was.
  // On a server the schema there is never written over.
  const std::string second = m_target + "/network" + std::to_string(m_highest + 4) + ".mdb";
  if (demotest::OnServer())
    MakeServerSchema(PlaceOf(second));
  else
    std::ofstream(second) << "not a base";
  m_boxes->Answer("файл уже существует", IDNO);
  ASSERT_EQ(Run([&](HWND dlg) {
              Create(dlg, "Шаблон 2");
              EXPECT_EQ(ListCount(dlg), 1);
            }),
            1);
  if (demotest::OnServer()) {
    EXPECT_TRUE(m_boxes->Shown("БД '" + PlaceOf(second) + "' на сервере не создана: "));
    EXPECT_EQ(OneAt(second, "SELECT count(*) FROM jet_link"), "0");
  } else {
    EXPECT_TRUE(m_boxes->Shown(second + "- файл уже существует. Переписать?"));
    EXPECT_EQ(fs::file_size(second), 10u);
  }
  m_boxes->Clear();
  EXPECT_EQ(One("main.mdb", "SELECT max(NUMREG) FROM nregion"), m_numbers[2]);

  // Deleting the template takes its image and calculation bases, their sources and files along.
  m_boxes->Answer("Удаляется источник", IDOK);
  ASSERT_EQ(Run([&](HWND dlg) {
              ASSERT_EQ(ListCount(dlg), 1);
              SelectFirst(dlg);
              ClickControl(dlg, IDC_MOD_DELETE);
              EXPECT_EQ(ListCount(dlg), 0);
            }),
            1);
  EXPECT_TRUE(m_boxes->Shown("Удаляется источник '" + m_dsns[0] + "'. Вы уверены?"));
  m_boxes->Clear();
  // Only the template's bases go: the town's other networks keep their rows.
  const std::string above = std::to_string(m_highest);
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM nregion WHERE NUMREG > " + above), "0");
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM reglink WHERE NUMREG > " + above), "0");
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM MetaTable WHERE NUMREG > " + above), "0");
  EXPECT_EQ(One("main.mdb", "SELECT max(NUMREG) FROM nregion"), above);
  for (const std::string& f : m_files) EXPECT_FALSE(fs::exists(f)) << f;
  HKEY key = OpenOdbcIniKey();
  for (const std::string& dsn : m_dsns) {
    CString path, descr, server;
    EXPECT_EQ(PthDesYn(key, dsn.c_str(), 1, &path, &descr, &server), -1) << dsn;
  }
  RegCloseKey(key);
}

// A template of another network of the town copies that network's bases and rows, not the heat
// network's.
TEST_F(ModBasTest, ATemplateOfAnotherNetworkOfTheTownCopiesThatNetworksBases) {
  fs::create_directories(m_target);
  const int water = Number("SELECT NUMREG FROM reglink WHERE TYPSYS = 2 AND NUMTWREG IS NOT NULL");
  ASSERT_GT(water, 0);
  const std::string net = std::to_string(water);
  const std::string dependent =
      "SELECT l.NUMREG FROM reglink l JOIN nregion n ON n.NUMREG = l.NUMREG WHERE l.NUMCNREG = " + net +
      " AND n.GRUPREG = ";
  const std::string image = std::to_string(Number(dependent + "14")),
                    calc = std::to_string(Number(dependent + "16"));
  Close();
  WritePrivateProfileString("MarnShort", "Nregion", net.c_str(), File("mnevo.ini").c_str());
  Open();
  std::string current, file;
  ASSERT_EQ(Run([&](HWND dlg) {
              char text[256] = {};
              ::GetWindowText(::GetDlgItem(dlg, IDC_MOD_CURRENT), text, sizeof text);
              current = text;
              Create(dlg, "Шаблон водопровода");
              ASSERT_EQ(ListCount(dlg), 1);
              file = ListText(::GetDlgItem(dlg, IDC_MOD_LIST), 0, 2);
            }),
            1);
  EXPECT_TRUE(m_boxes->Shown("Шаблонная база данных создана."));
  m_boxes->Clear();
  EXPECT_EQ(current, One("main.mdb", "SELECT NAMREG FROM nregion WHERE NUMREG=" + net));
  EXPECT_EQ(Rows("main.mdb", "SELECT NUMREG, GRUPREG, PARENT FROM nregion WHERE NUMREG > " +
                                 std::to_string(m_highest) + " ORDER BY NUMREG"),
            (std::vector<std::vector<std::string>>{
                {m_numbers[0], "4", net}, {m_numbers[1], "14", image}, {m_numbers[2], "16", calc}}));
  EXPECT_EQ(One("main.mdb", "SELECT NUMCNREG || ',' || NUMTWREG || ',' || TYPSYS FROM reglink WHERE NUMREG=" +
                                m_numbers[0]),
            One("main.mdb",
                "SELECT NUMCNREG || ',' || NUMTWREG || ',' || TYPSYS FROM reglink WHERE NUMREG=" + net));
  for (auto [copy, from] : {std::pair{m_numbers[0], net}, {m_numbers[1], image}, {m_numbers[2], calc}})
    EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM MetaField WHERE NUMREG=" + copy),
              One("main.mdb", "SELECT count(*) FROM MetaField WHERE NUMREG=" + from))
        << copy;
  // The template's network file (on a server its schema) is a copy of the water network's.
  if (demotest::OnServer()) file = m_target + "/" + file + ".mdb";
  ASSERT_TRUE(BaseThere(file)) << file;
  EXPECT_EQ(OneAt(file, "SELECT count(*) FROM node"), One("water.mdb", "SELECT count(*) FROM node"));
  EXPECT_NE(OneAt(file, "SELECT count(*) FROM node"), One("network.mdb", "SELECT count(*) FROM node"));
}

TEST_F(ModBasTest, AFailedRegistrationTakesTheFilesOfItsCreationAway) {
  fs::create_directories(m_target);
  // The calculation base's link row cannot be written: its key is taken.
  demotest::Exec(File("main.mdb"), "INSERT INTO reglink (NUMREG, NUMCNREG) VALUES (" + m_numbers[2] + ", " +
                                       m_numbers[0] + ")");
  m_boxes->SetDefaultAnswer(IDOK);
  ASSERT_EQ(Run([&](HWND dlg) {
              Create(dlg, "Шаблон");
              EXPECT_EQ(ListCount(dlg), 0);
            }),
            1);
  EXPECT_FALSE(m_boxes->Shown("Шаблонная база данных создана."));
  m_boxes->Clear();
  for (const std::string& f : m_files) EXPECT_FALSE(fs::exists(f)) << f;
  const std::string above = std::to_string(m_highest);
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM nregion WHERE NUMREG > " + above), "0");
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM MetaField WHERE NUMREG > " + above), "0");
}

// An image file that is not copied (its target is there and not to be written over; on a server its
// schema is there) fails the creation: no base of it stays to name the user's file, which a later
// deletion of the template would delete, and none is reported made.
TEST_F(ModBasTest, AnImageFileNotCopiedFailsTheCreationAndLeavesTheUsersFile) {
  fs::create_directories(m_target);
  if (demotest::OnServer())
    MakeServerSchema(PlaceOf(m_files[1]));
  else
    std::ofstream(m_files[1]) << "the user's";
  m_boxes->SetDefaultAnswer(IDOK);
  m_boxes->Answer("Переписать?", IDNO);
  ASSERT_EQ(Run([&](HWND dlg) {
              Create(dlg, "Шаблон");
              EXPECT_EQ(ListCount(dlg), 0);
            }),
            1);
  EXPECT_FALSE(m_boxes->Shown("Шаблонная база данных создана."));
  m_boxes->Clear();
  const std::string above = std::to_string(m_highest);
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM nregion WHERE NUMREG > " + above), "0");
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM reglink WHERE NUMREG > " + above), "0");
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM MetaField WHERE NUMREG > " + above), "0");
  if (!demotest::OnServer()) {
    EXPECT_FALSE(fs::exists(m_files[0]));
    EXPECT_EQ(fs::file_size(m_files[1]), 10u);
  }
  auto listed = ulm::testing::RunProgram("odbcinst", {"-q", "-s"}, town, 30);
  for (const std::string& dsn : m_dsns) EXPECT_EQ(listed.output.find("[" + dsn + "]"), std::string::npos) << dsn;
}

TEST_F(ModBasTest, InOfficeModeAPersonWithoutAnOfficeSeesNoTemplateAndANewOneTakesTheRegionsOffice) {
  fs::create_directories(m_target);
  Close();
  for (const std::string& sql : std::vector<std::string>{
           "ALTER TABLE reglink ADD COLUMN CodOff INTEGER", "UPDATE person SET AccOf = 2, CodOff = NULL",
           "UPDATE reglink SET CodOff = 7 WHERE NUMREG = " + std::to_string(m_heat.net)})
    demotest::Exec(File("main.mdb"), sql);
  Open();
  ASSERT_EQ(Run([&](HWND dlg) {
              Create(dlg, "Шаблон отдела");
              EXPECT_EQ(ListCount(dlg), 0);
            }),
            1);
  EXPECT_TRUE(m_boxes->Shown("Шаблонная база данных создана."));
  m_boxes->Clear();
  EXPECT_EQ(One("main.mdb", "SELECT CodOff FROM reglink WHERE NUMREG=" + m_numbers[0]), "7");
}

// "Настроить" on a template on a server writes its sources again with their own server and schema
// (a set-up given only a description and a file would leave them naming neither); sources the
// computer has lost are written with the server and schema their registration recorded, no file
// asked for. Deleting the template takes the records along.
TEST_F(ModBasTest, OnAServerTheSourcesMadeAgainKeepTheirSchemas) {
  if (!demotest::OnServer()) GTEST_SKIP() << "a server's sources";
  ASSERT_EQ(Run([&](HWND dlg) { Create(dlg, "Шаблон"); }), 1);
  m_boxes->Clear();
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM nregsrv WHERE NUMREG > " + std::to_string(m_highest)), "3");
  for (bool gone : {false, true}) {
    if (gone)
      for (const std::string& dsn : m_dsns)
        frmdbsrc(demo::kAccessDriver, dsn.c_str(), "", "", ODBC_REMOVE_DSN);
    semvolt_test::FilePicker picker({});
    ASSERT_EQ(Run([&](HWND dlg) {
                ASSERT_EQ(ListCount(dlg), 1);
                HWND list = SelectFirst(dlg);
                ClickControl(dlg, IDC_MOD_CONFIGURE);
                EXPECT_EQ(ListText(list, 0, 2), PlaceOf(m_files[0]));
              }),
              1);
    EXPECT_EQ(picker.Shown(), 0);
    for (size_t i = 0; i < m_dsns.size(); ++i) {
      EXPECT_EQ(ServerBaseOf(m_dsns[i].c_str()).schema, CString(PlaceOf(m_files[i]).c_str())) << m_dsns[i];
      EXPECT_TRUE(SourceOpens(m_dsns[i].c_str())) << m_dsns[i] << (gone ? " made again" : "");
    }
  }
  m_boxes->Answer("Удаляется источник", IDOK);
  ASSERT_EQ(Run([&](HWND dlg) {
              SelectFirst(dlg);
              ClickControl(dlg, IDC_MOD_DELETE);
            }),
            1);
  m_boxes->Clear();
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM nregsrv"), "0");
}

TEST_F(ModBasTest, TheSourcesOfATemplateAndItsDependentsAreMadeAgain) {
  if (demotest::OnServer()) GTEST_SKIP() << "files only";
  fs::create_directories(m_target);
  ASSERT_EQ(Run([&](HWND dlg) { Create(dlg, "Шаблон"); }), 1);
  m_boxes->Clear();
  // The computer loses the template's sources; the dialog makes them again on the files picked.
  for (const std::string& dsn : m_dsns) frmdbsrc(demo::kAccessDriver, dsn.c_str(), "", "", ODBC_REMOVE_DSN);
  semvolt_test::FilePicker picker(m_files);
  std::string fileColumn = "?";
  ASSERT_EQ(Run([&](HWND dlg) {
              ASSERT_EQ(ListCount(dlg), 1);
              EXPECT_EQ(ListText(::GetDlgItem(dlg, IDC_MOD_LIST), 0, 2), "");  // no source, no file
              HWND list = SelectFirst(dlg);
              ClickControl(dlg, IDC_MOD_CONFIGURE);
              fileColumn = ListText(list, 0, 2);
            }),
            1);
  EXPECT_EQ(picker.Shown(), 3);
  EXPECT_EQ(fileColumn, m_files[0]);
  for (const std::string& dsn : m_dsns) EXPECT_TRUE(SourceOpens(dsn.c_str())) << dsn;
}

// On a server: the network's data source names no schema.
TEST_F(ModBasTest, WithoutTheRegionsFilesNoDialogIsShown) {
  if (!demotest::OnServer()) {
    // A region whose network file is gone.
    fs::rename(File("network.mdb"), File("network.gone"));
  } else {
    ServerBase place = ServerBaseOf("Ulm_Net");
    ASSERT_TRUE(place.IsServer());
    place.schema.Empty();
    ASSERT_TRUE(WriteServerSource(demo::kAccessDriver, "Ulm_Net", "Ulm_Net", place));
  }
  bool shown = false;
  semvolt_test::DialogAnswerer answer([&](HWND dlg) {
    if (::GetDlgItem(dlg, IDC_MOD_LIST)) shown = true;
    ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(DlgModBas(), 1);
  EXPECT_FALSE(shown);
  EXPECT_TRUE(m_boxes->Shown("Не найден файл ")) << (m_boxes->Count() ? m_boxes->Boxes()[0].text : "");
  m_boxes->Clear();
  EXPECT_EQ(One("main.mdb", "SELECT count(*) FROM nregion WHERE TYPBASE = 3"), "0");
  if (!demotest::OnServer()) fs::rename(File("network.gone"), File("network.mdb"));
}

}  // namespace
}  // namespace falsorn_test

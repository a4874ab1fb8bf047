// The data-source creator on an installation's copied files: the folders of its command line, the
// data sources it makes on a fresh computer with the work folder's settings, its refusals with
// their exit codes, system sources, and the program itself with its desktop links.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Metkalu.h"
#include "core/MessageBox.h"
#include "semvolt/DatabNet.h"
#include "system/Profile.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TempOdbc.h"
#include "testing/UiTestApp.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& file) {
  std::ifstream in(file);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(MetkaluFolders, TheCommandLineOrTheSetupFileNamesTheFolders) {
  struct Case {
    const char* line;
    const char* base;
    const char* work;
    const char* msg;
  } cases[] = {
      {"/d/base", "/d/base/", "", "/d/base/"},
      {"/d/base;/d/work", "/d/base/", "/d/work/", ""},
      {"/d/base/;/d/work; /d/msg ", "/d/base/", "/d/work/", "/d/msg/"},
      {"/d/base;", "/d/base/", "", "/d/base/"},
      {"ab;cd", "ab", "cd", ""},  // two characters get no separator
  };
  for (const Case& c : cases) {
    bool missing = true;
    metkalu::Folders f = metkalu::ParseFolders(c.line, missing);
    EXPECT_FALSE(missing) << c.line;
    EXPECT_EQ(f.base, CString(c.base)) << c.line;
    EXPECT_EQ(f.work, CString(c.work)) << c.line;
    EXPECT_EQ(f.msg, CString(c.msg)) << c.line;
  }
  ulm::testing::TempFolder folder;
  const std::string old = fs::current_path();
  fs::current_path(folder.Path());
  bool missing = false;
  metkalu::ParseFolders("", missing);
  EXPECT_TRUE(missing);  // no command line and no set-up file
  std::ofstream("setuptmp.ini") << "[Path]\nPathBase=/s/base\nPathWork=/s/work\nPathMsg=/s/msg\n";
  metkalu::Folders f = metkalu::ParseFolders("", missing);
  fs::current_path(old);
  EXPECT_EQ(f.base, CString("/s/base/"));
  EXPECT_EQ(f.work, CString("/s/work/"));
  EXPECT_EQ(f.msg, CString("/s/msg/"));
}

// An installation's files as they arrive on a new computer: main base (with the meta tables), a
// city base, a network base and a work base made by mkregion, their list Metkalu.ini; the data
// sources they had stay behind in another data-source file.
class MetkaluRun : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ulm::testing::EnsureUiApp();
    fs::create_directories(m_base);
    fs::create_directories(m_work);
    fs::create_directories(m_new);
    fs::create_directories(m_old);
    ulm::testing::UseOdbcFiles(m_old + "/odbc.ini");
    auto r = ulm::testing::RunProgram(
        ulm::testing::BuiltProgram("mkregion"),
        {"Inst_Main:" + m_base + "/main.mdb:0,6", "Inst_City:" + m_base + "/city.mdb:3",
         "Inst_Net:" + m_base + "/net.mdb:4", "Inst_Work:" + m_base + "/work.mdb:5"},
        m_old);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Sql("Inst_Main",
        "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (1, 6, 'Главная', 'Inst_Main');"
        "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (3, 3, 'Город', 'Inst_City');"
        "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (12, 4, 'Сеть', 'Inst_Net');"
        "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (20, 5, 'Рабочая', 'Inst_Work');"
        // A meta base of its own, listed by one test only.
        "INSERT INTO nregion (NUMREG, GRUPREG, NAMREG, PATH) VALUES (2, 0, 'Мета', 'Inst_Meta')");
    // The work base lies in the work folder; a readable file of its name is in the base folder too.
    fs::copy_file(m_base + "/work.mdb", m_work + "/work.mdb");
    WriteList(
        "SystemDSN=0\nnSource=4\nSource1=Inst_Main\nDescrip1=Главная база\nBase1=main.mdb\n"
        "Source2=Inst_City\nDescrip2=Город\nBase2=city.mdb\nSource3=Inst_Net\nDescrip3=Сеть\nBase3=net.mdb\n"
        "Source4=Inst_Work\nDescrip4=Рабочая\nBase4=work.mdb\n");
    // The new computer: its own data-source files, and the drivers registered under both names.
    ulm::testing::UseOdbcFiles(m_new + "/odbc.ini");
    std::ofstream(m_new + "/odbc.ini") << "";
  }
  void Sql(const std::string& dsn, const std::string& statements) {
    CDatabNet db;
    ASSERT_EQ(db.OpenNet(CString("ODBC;DSN=") + dsn.c_str(), 0), 1);
    std::istringstream in(statements);
    for (std::string s; std::getline(in, s, ';');) ASSERT_EQ(db.ExecuteSQLNet(s.c_str()), 1) << s;
    db.Close();
  }
  void WriteList(const std::string& entries) {
    std::ofstream(m_base + "/Metkalu.ini") << "[NameSource]\n" << entries;
  }
  std::string Key(const char* key) {
    char v[300] = {};
    GetPrivateProfileString("MARNSHORT", key, "", v, sizeof v, (m_work + "/mnevo.ini").c_str());
    return v;
  }
  int Run() {
    m_boxes.Clear();
    return metkalu::Run(CString((m_base + ";" + m_work).c_str()));
  }

  ulm::testing::TempFolder m_folder;
  std::string m_base = m_folder.Path() + "/base", m_work = m_folder.Path() + "/work",
              m_old = m_folder.Path() + "/old", m_new = m_folder.Path() + "/new";
  ulm::testing::MessageBoxAnswerer m_boxes{IDNO};
};

TEST_F(MetkaluRun, TheListedSourcesAreMadeAndTheWorkFolderPointsAtThem) {
  ASSERT_EQ(Run(), 0) << (m_boxes.Count() ? m_boxes.Boxes()[0].text : "");
  EXPECT_EQ(m_boxes.Count(), 0u);
  const std::string ini = Read(m_new + "/odbc.ini");
  EXPECT_NE(ini.find("DBQ=" + m_base + "/main.mdb"), std::string::npos) << ini;
  EXPECT_NE(ini.find("DBQ=" + m_work + "/work.mdb"), std::string::npos) << ini;  // group 5: the work folder
  EXPECT_NE(ini.find("Description=Сеть"), std::string::npos) << ini;
  for (const char* dsn : {"Inst_Main", "Inst_City", "Inst_Net", "Inst_Work"}) {
    CDatabNet db;
    EXPECT_EQ(db.OpenNet(CString("ODBC;DSN=") + dsn, 1), 1) << dsn;
  }
  EXPECT_EQ(Key("MARN"), "Inst_Main");
  EXPECT_EQ(Key("NREGION"), "12");
  EXPECT_EQ(Key("WORK"), "Inst_Work");
  EXPECT_EQ(Key("CnCn3"), m_base + "/");
  // A second run configures the same sources again without a question.
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(m_boxes.Count(), 0u);
}

// A meta base (group 0) when the command line names no folder of its own (base;work): its source
// names its file in the base folder, where it was found, not a file relative to the current one.
TEST_F(MetkaluRun, AMetaBaseWithoutItsFolderStaysInTheBaseFolder) {
  fs::copy_file(m_base + "/main.mdb", m_base + "/meta.mdb");
  std::ofstream(m_base + "/Metkalu.ini", std::ios::app) << "Source5=Inst_Meta\nDescrip5=Мета\nBase5=meta.mdb\n";
  WritePrivateProfileString("NameSource", "nSource", "5", (m_base + "/Metkalu.ini").c_str());
  ASSERT_EQ(Run(), 0) << (m_boxes.Count() ? m_boxes.Boxes()[0].text : "");
  const std::string ini = Read(m_new + "/odbc.ini");
  EXPECT_NE(ini.find("DBQ=" + m_base + "/meta.mdb"), std::string::npos) << ini;
  CDatabNet db;
  EXPECT_EQ(db.OpenNet("ODBC;DSN=Inst_Meta", 1), 1);
}

TEST_F(MetkaluRun, AFaultyListStopsWithItsCodeAndKeepsTheSourcesMadeBefore) {
  struct Case {
    std::string entries;
    int code;
    const char* box;
  } cases[] = {
      {"nSource=2\nSource1=Inst_Main\nBase1=main.mdb\nSource2=Inst_Net\nBase2=gone.mdb\n", 13,
       "Не найден файл "},
      {"nSource=2\nSource1=Inst_Main\nBase1=main.mdb\nSource2= \nBase2=net.mdb\n", 13,
       "Ошибка в наименовании источника - Source2"},
      {"nSource=2\nSource1=Inst_Main\nBase1=main.mdb\nSource2=Inst_Net\n", 13,
       "Ошибка в описании атрибутов источника - Base2"},
      {"nSource=0\n", 0, nullptr},
  };
  for (const Case& c : cases) {
    WriteList(c.entries);
    EXPECT_EQ(Run(), c.code) << c.entries;
    if (c.box) {
      ASSERT_EQ(m_boxes.Count(), 1u) << c.entries;
      EXPECT_EQ(m_boxes.Boxes()[0].text.rfind(c.box, 0), 0u) << m_boxes.Boxes()[0].text;
      EXPECT_EQ(m_boxes.Boxes()[0].caption, "Создание источников");
      EXPECT_NE(Read(m_new + "/odbc.ini").find("[Inst_Main]"), std::string::npos);
    } else {
      EXPECT_EQ(m_boxes.Count(), 0u);
    }
  }
  fs::remove(m_base + "/Metkalu.ini");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(m_boxes.Shown("Источники ODBC не созданы!"));
}

TEST_F(MetkaluRun, NoToReplacingAnotherDriversSourceEndsWith27) {
  std::ofstream(m_new + "/odbc.ini") << "[Inst_Net]\nDriver=SQLite3\nDatabase=/tmp/x.db\n";
  ulm::testing::RereadOdbcFiles();
  EXPECT_EQ(Run(), 27);
  EXPECT_TRUE(m_boxes.Shown("Источник с именем Inst_Net и другим драйвером уже существует."));
  EXPECT_NE(Read(m_new + "/odbc.ini").find("Driver=SQLite3"), std::string::npos);
  // Yes replaces it.
  m_boxes.SetDefaultAnswer(IDYES);
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(Read(m_new + "/odbc.ini").find("DBQ=" + m_base + "/net.mdb"), std::string::npos);
}

TEST_F(MetkaluRun, SystemSourcesLandInTheSystemFile) {
  WriteList("SystemDSN=1\nnSource=2\nSource1=Inst_Main\nBase1=main.mdb\nSource2=Inst_City\nBase2=city.mdb\n");
  ASSERT_EQ(Run(), 0) << (m_boxes.Count() ? m_boxes.Boxes()[0].text : "");
  const char* sys = getenv("ODBCSYSINI");
  ASSERT_NE(sys, nullptr);
  const std::string system = Read(std::string(sys) + "/odbc.ini");
  EXPECT_NE(system.find("[Inst_City]"), std::string::npos) << system;
  EXPECT_EQ(Read(m_new + "/odbc.ini").find("[Inst_City]"), std::string::npos);
}

TEST_F(MetkaluRun, TheProgramMakesSourcesAndDesktopLinksOnAFreshComputer) {
  const std::string desktop = m_folder.Path() + "/desktop";
  const std::string setup = m_folder.Path() + "/setup";
  fs::create_directories(setup);
  std::ofstream(setup + "/setuptmp.ini")
      << "[FolderIcon]\nnIcon=3\nLabel1=Карта сети\nProgram1=" << m_folder.Path()
      << "/bin with blank/krenolt\nWorkDir1=" << m_work << "\nLabel2=Расчёт\nProgram2=/opt/ulm/vosp\n"
      << "Label3=../Отчёты\nProgram3=/opt/ulm/100%/report\n";
  ulm::testing::ScopedEnvironment d("XDG_DESKTOP_DIR", desktop.c_str());
  ulm::testing::ScopedEnvironment i("ODBCINI", (m_folder.Path() + "/fresh.ini").c_str());
  auto r = ulm::testing::RunProgram(ulm::testing::BuiltProgram("metkalu"), {m_base + ";" + m_work}, setup);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string made = Read(m_folder.Path() + "/fresh.ini");
  for (const char* dsn : {"Inst_Main", "Inst_City", "Inst_Net", "Inst_Work"}) {
    EXPECT_NE(made.find(std::string("[") + dsn + "]"), std::string::npos) << made;
    auto q = ulm::testing::RunProgram("isql", {"-b", dsn}, setup, 30);
    EXPECT_EQ(q.exitCode, 0) << dsn << ": " << q.output;
  }
  EXPECT_EQ(Key("MARN"), "Inst_Main");
  const std::string link = desktop + "/Карта сети.desktop";
  ASSERT_TRUE(fs::exists(link));
  EXPECT_NE(Read(link).find("Exec=\"" + m_folder.Path() + "/bin with blank/krenolt\""), std::string::npos)
      << Read(link);
  EXPECT_NE(Read(link).find("Path=" + m_work), std::string::npos);
  // A label that names a folder still makes its link in the desktop folder; a '%' of the program
  // is no field code.
  EXPECT_FALSE(fs::exists(m_folder.Path() + "/Отчёты.desktop"));
  EXPECT_NE(Read(desktop + "/.._Отчёты.desktop").find("Exec=\"/opt/ulm/100%%/report\""), std::string::npos)
      << Read(desktop + "/.._Отчёты.desktop");
  for (const char* name : {"Карта сети.desktop", "Расчёт.desktop", ".._Отчёты.desktop"}) {
    auto v = ulm::testing::RunProgram("desktop-file-validate", {desktop + "/" + name}, "", 30);
    EXPECT_EQ(v.exitCode, 0) << name << ": " << v.output;
  }
}

}  // namespace

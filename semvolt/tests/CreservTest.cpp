// Data-source creation through the installer, checked with odbcinst and isql.
#include <fstream>

#include "DialogAnswers.h"
#include "RegionFixture.h"
#include "semvolt/Creserv.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/UiTestApp.h"
#include "ui/CWnd.h"

#include <odbcinst.h>

using namespace semvolt_test;
using ulm::testing::MessageBoxAnswerer;

namespace {

// Callers look for names with their brackets, as in "[city3]", so a source whose name merely
// contains another's does not match.
std::string Sources() {
  return ulm::testing::RunProgram("odbcinst", {"-q", "-s"}).output;
}

// The statement goes through the shell inside double quotes and the source name goes unquoted, so
// callers pass SQL without double quotes and one-word names. The exit status is dropped: success
// is judged from the text, which includes the error stream. A pipe that fails to open gives an
// empty string.
std::string Isql(const std::string& dsn, const std::string& sql) {
  std::string cmd = "echo \"" + sql + "\" | isql -b -v " + dsn + " 2>&1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  if (p) pclose(p);
  return out;
}

// The length counts each entry's own zero but not the final one: "DSN=net5" takes 8+1=9,
// "DBQ=/tmp/a.mdb" takes 14+1=15, so the second entry starts at offset 9 and the closing zero
// stands at offset 24.
TEST(AttributeListTest, EntriesAreZeroEndedWithAFinalZero) {
  char list[64];
  int length = 0;
  frmsrln("DSN=", "net5", list, &length);
  frmsrln("DBQ=", "/tmp/a.mdb", list, &length);
  EXPECT_EQ(length, 9 + 15);
  // Both strings are built with an explicit length of 25, since a plain C string would end at the
  // first embedded zero.
  EXPECT_EQ(std::string(list, length + 1), std::string("DSN=net5\0DBQ=/tmp/a.mdb\0\0", 25));
}

// Only the list under the asked key counts: text after the closing brace is ignored, empty braces
// give no items, and a DATABASE list yields nothing for SERVER.
TEST(BrowseListTest, ServersBetweenTheBraces) {
  struct Case {
    const char* output;
    std::vector<std::string> items;
  } cases[] = {
      {"SERVER:Server={alpha,beta,gamma};UID:Login ID=?", {"alpha", "beta", "gamma"}},
      {"SERVER:Server={};UID=?", {}},
      {"SERVER:Server={one},two", {"one"}},
      {"DATABASE:Database={master,Сеть}", {}},
  };
  for (const Case& c : cases) {
    CStringArray out;
    ParseBrowseList(c.output, "SERVER", out);
    ASSERT_EQ(size_t(out.GetSize()), c.items.size()) << c.output;
    for (size_t i = 0; i < c.items.size(); ++i) EXPECT_EQ(out[int(i)].str(), c.items[i]);
  }
}

class CreservTest : public FullRegionTest {
 protected:
  void SetUp() override {
    FullRegionTest::SetUp();
    // A skip in the base class only returns from that function, so it has to be tested here before
    // going on.
    if (IsSkipped()) return;
    ulm::testing::EnsureUiApp();
  }
  // Forgets every data source (the database files stay).
  void ForgetSources() { std::ofstream(m_odbc.OdbcIni(), std::ios::trunc) << ""; }
};

TEST_F(CreservTest, NewAccessSourceOnAGivenFile) {
  ForgetSources();
  creserv c;
  // -1 means that the main source is not registered yet; a registered one gives 0.
  EXPECT_EQ(c.initserv("mainsrc"), -1);
  EXPECT_GE(c.m_drivers.GetSize(), 1);
  c.m_strDriver = "Microsoft Access Driver (*.mdb)";
  c.m_nDBMS = 1;
  CString path;
  EXPECT_EQ(c.newsrc("city3", "Город", &path, m_folder.File("city.mdb").c_str(), nullptr), 1);
  EXPECT_NE(Sources().find("[city3]"), std::string::npos);
  // isql prints SQLRowCount only after a statement that ran, so this shows that the source reaches
  // a file with the codtech table, whatever the count.
  EXPECT_NE(Isql("city3", "SELECT COUNT(*) FROM codtech").find("SQLRowCount"), std::string::npos);
  HKEY key = ODBCRgOp();
  ASSERT_NE(key, nullptr);
  CString file, descr, server, driver;
  // Returns 0 for a source that is found and -1 for an unknown one; the driver output may be null,
  // as below.
  EXPECT_EQ(PthDesYn2(key, "city3", 1, &file, &descr, &server, &driver), 0);
  EXPECT_EQ(file.str(), m_folder.File("city.mdb"));
  EXPECT_EQ(descr, "Город");
  EXPECT_EQ(driver, "Microsoft Access Driver (*.mdb)");
  EXPECT_EQ(PthDesYn2(key, "nosuch", 1, &file, &descr, &server, nullptr), -1);
  RegCloseKey(key);
  // A description longer than the classic 800-byte attribute buffer arrives whole.
  std::string longText(900, 'x');  // (the driver manager's ini files hold lines up to 1000 bytes)
  EXPECT_EQ(c.newsrc("town10", longText.c_str(), &path, m_folder.File("town.mdb").c_str(), nullptr), 1);
  // The key was closed above and is opened afresh to read the source just made.
  key = ODBCRgOp();
  EXPECT_EQ(PthDesYn2(key, "town10", 1, &file, &descr, &server, nullptr), 0);
  EXPECT_EQ(descr.GetLength(), 900);
  RegCloseKey(key);
  MessageBoxAnswerer boxes;
  // A closing bracket would end the section heading early in an ini file; the name is refused with
  // one message.
  EXPECT_EQ(c.newsrc("bad]name", "", nullptr, "", nullptr), 0);
  EXPECT_EQ(boxes.Count(), 1u);
  // A name of blanks is refused silently, so the box count stays at 1.
  EXPECT_EQ(c.newsrc("   ", "", nullptr, "", nullptr), 0);
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(CreservTest, AllSourcesOfTheRegionTableOnFirstStart) {
  ForgetSources();
  creserv c;
  ASSERT_EQ(c.initserv("mainsrc"), -1);
  c.m_strDriver = "Microsoft Access Driver (*.mdb)";
  MessageBoxAnswerer boxes(IDYES);
  // The answer is posted, not sent, so this callback returns before the dialog handles it.
  DialogAnswerer drivers([](HWND h) { ::PostMessage(h, WM_COMMAND, IDOK, 0); });
  // One file per new source, in the order of the region rows (mainsrc first; town10 serves two rows).
  FilePicker files({m_folder.File("main.mdb"), m_folder.File("city.mdb"), m_folder.File("town.mdb"),
                    m_folder.File("net12.mdb"), m_folder.File("net13.mdb")});
  EXPECT_EQ(c.allsrc("mainsrc", nullptr), 0);
  EXPECT_EQ(files.Shown(), 5);
  EXPECT_GE(drivers.Seen(), 1);
  EXPECT_TRUE(boxes.Shown("mainsrc"));
  std::string sources = Sources();
  for (const char* s : {"[mainsrc]", "[city3]", "[town10]", "[net12]", "[net13]"})
    EXPECT_NE(sources.find(s), std::string::npos) << s << sources;
  // One entry per distinct source: town10 is counted once although two rows use it.
  EXPECT_EQ(c.m_handled.GetSize(), 5);
  EXPECT_NE(Isql("net13", "SELECT 1").find("1 rows fetched"), std::string::npos);
  // A second run finds the main source and does nothing.
  creserv again;
  // A fresh object holds nothing from the first run, so the 0 comes from the registered sources.
  EXPECT_EQ(again.initserv("mainsrc"), 0);
  EXPECT_EQ(again.allsrc("mainsrc", nullptr), 0);
}

TEST_F(CreservTest, InstallerRequestsNameTheFileAndReachUserAndSystemSources) {
  ForgetSources();
  const CString driver = "Microsoft Access Driver (*.mdb)";
  const std::string file = m_folder.File("city.mdb");
  ASSERT_TRUE(frmdbsrc(driver, "cityfile", "Город", "", ODBC_ADD_DSN, file.c_str()));
  // The same name is configured again with a new description, whose comma must survive the
  // attribute list; the lookup below must return this second text.
  ASSERT_TRUE(frmdbsrc(driver, "cityfile", "Город, второй", "", ODBC_CONFIG_DSN, file.c_str()));
  HKEY key = ODBCRgOp();
  ASSERT_NE(key, nullptr);
  CString path, descr, server;
  EXPECT_EQ(PthDesYn2(key, "cityfile", 1, &path, &descr, &server, nullptr), 0);
  RegCloseKey(key);
  EXPECT_EQ(path.str(), file);
  EXPECT_EQ(descr, "Город, второй");
  EXPECT_NE(Isql("cityfile", "SELECT COUNT(*) FROM codtech").find("SQLRowCount"), std::string::npos);
  // A system source goes to the system file, apart from the user's.
  ASSERT_TRUE(frmdbsrc(driver, "citysys", "Город", "", ODBC_ADD_SYS_DSN, file.c_str()));
  std::ifstream user(m_odbc.OdbcIni());
  // The extra parentheses around the first argument keep the line from being parsed as a function
  // declaration.
  std::string userText((std::istreambuf_iterator<char>(user)), std::istreambuf_iterator<char>());
  // The user's file is read directly because a connection by name would succeed from either the
  // user's or the system's file.
  EXPECT_EQ(userText.find("[citysys]"), std::string::npos);
  EXPECT_NE(Isql("citysys", "SELECT 1").find("1 rows fetched"), std::string::npos);
  // Removal names only the driver and the source, and takes the request of the matching kind:
  // system for citysys, user for cityfile.
  ASSERT_TRUE(frmdbsrc(driver, "citysys", "", "", ODBC_REMOVE_SYS_DSN));
  ASSERT_TRUE(frmdbsrc(driver, "cityfile", "", "", ODBC_REMOVE_DSN));
  EXPECT_EQ(Sources().find("[cityfile]"), std::string::npos);
  EXPECT_EQ(Isql("citysys", "SELECT 1").find("1 rows fetched"), std::string::npos);
}

// The source has to be registered before its file can be opened through it, so a failed opening
// must undo the registration; otherwise the next start would get 0 from initserv and never ask
// again.
TEST_F(CreservTest, AMainSourceThatCannotBeOpenedIsRemovedAgain) {
  ForgetSources();
  SpoilBase("main.mdb", true);
  creserv c;
  ASSERT_EQ(c.initserv("mainsrc"), -1);
  c.m_strDriver = "Microsoft Access Driver (*.mdb)";
  MessageBoxAnswerer boxes(IDYES);
  DialogAnswerer drivers([](HWND h) { ::PostMessage(h, WM_COMMAND, IDOK, 0); });
  // One file is enough: the run ends at the main source and does not reach the others.
  FilePicker files({m_folder.File("main.mdb")});
  EXPECT_EQ(c.allsrc("mainsrc", nullptr), -1);
  EXPECT_EQ(Sources().find("[mainsrc]"), std::string::npos) << Sources();
  // The next start asks again instead of taking the broken source for made.
  creserv again;
  EXPECT_EQ(again.initserv("mainsrc"), -1);
}

TEST_F(CreservTest, RefusedQuestionCreatesNothing) {
  ForgetSources();
  creserv c;
  ASSERT_EQ(c.initserv("mainsrc"), -1);
  // No picker or dialog answerer is set up, as the refusal ends the run before a file or driver is
  // asked for.
  MessageBoxAnswerer boxes(IDNO);
  EXPECT_EQ(c.allsrc("mainsrc", nullptr), -1);
  EXPECT_EQ(Sources().find("[mainsrc]"), std::string::npos);
}

}  // namespace

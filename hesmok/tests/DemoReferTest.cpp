// The reference documents of map objects over the demo town, on both engines: a node's reference
// built at once and written as its page, a choice among several documents by clicks, the person's
// units, the associated documents' files opened after a question (and refused when they are no
// files), the priority look-ups, values and links that stay text, and the choice left with Enter.
// The pages are read by a script of their own and compared with the rows read apart from our driver.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ActiveWindow.h"
#include "DemoBasesTest.h"
#include "DemoDocumentRows.h"
#include "DemoSqlite.h"
#include "hesmok/DialRef.h"
#include "hesmok/DocCalls.h"
#include "hesmok/Refer.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "testing/UiTestApp.h"

using namespace demotest;

namespace {

using RefRows = std::vector<std::vector<std::string>>;

class DemoReferTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
  }
  RefRows NetRows(const std::string& sql) { return Sql(File("network.mdb"), sql); }
  void ExecNet(const std::string& sql) { ASSERT_EQ(GetCurDB(CBS_NET)->ExecuteSQLNet(sql.c_str()), 1) << sql; }
  void ExecCity(const std::string& sql) {
    ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql.c_str()), 1) << sql;
  }
  // A node as the map hands it over: its number, type codes and name.
  OBJ Node(long number) {
    const RefRows r =
        NetRows("SELECT TYPENODE, NAMENODE FROM node WHERE NUMNODE = " + std::to_string(number));
    OBJ o;
    o.nObj = number;
    if (r.empty()) return o;
    const RefRows c =
        Sql(File("city.mdb"), "SELECT TYPETOPO FROM corresp WHERE VIDOBJ = 3 AND TYPENODE = " + r[0][0]);
    o.typeObj = BYTE(std::atoi(r[0][0].c_str()));
    o.typeTopo = c.empty() ? 0 : BYTE(std::atoi(c[0][0].c_str()));
    o.text = r[0][1].c_str();
    return o;
  }
  // A node's reference document over a query of its own, the procedure made from the statement:
  // with totals it has a total row "Итого" over all its rows. Its first column is the node's name.
  void NodeDocument(int code, const char* name, const char* procedure, const std::string& create, bool totals) {
    ExecNet(create);
    CDatabNet* net = GetCurDB(CBS_NET);
    ReadTableList(net, net->m_tableTypes, net->m_tableNames);
    const std::string c = std::to_string(code);
    ExecCity(
        "INSERT INTO descrdoc (CODDOC, NAMEDOC, NCOL_HEAD, QUERYDATA, REPORT, SEARCH, REFER, DSELECT, VIDOBJ, "
        "ExistAgr) VALUES (" +
        c + ", '" + name + "', 0, '" + procedure + "', 0, 0, 1, 0, 3, " + (totals ? "1" : "0") + ")");
    if (totals)
      ExecCity(
          "INSERT INTO DESCRAGR (CODDOC, NUMAGR, NAMEAGR, TYPEAGR, NROWLAST, NROWFIRST, CalcZero, nColKey) "
          "VALUES (" +
          c + ", 1, 'Итого', 1, 30000, 1, 0, 0)");
    ExecCity(
        "INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, FORMAT, TYPCENTR, SEE, "
        "TYPPAR) VALUES (" +
        c + ", 1, 'NAMENODE', 'Узел', 20, 1, '', 1, 1, 0)");
  }
  // Describes the document's columns from the second on, one a value list: its values follow the
  // column number, under the names after SEE.
  void AddColumns(int code, const char* names, const std::vector<std::string>& values) {
    int n = 1;
    for (const std::string& v : values)
      ExecCity(std::string("INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, FORMAT, ") +
               "TYPCENTR, SEE, " + names + ") VALUES (" + std::to_string(code) + ", " + std::to_string(++n) + ", " +
               v + ")");
  }
  // The page of the one document chosen for the node, built for it: the build must succeed.
  std::string ReferPage(OBJ& node, const char* doc);
  // The first node of a type.
  long NodeOfType(int type) {
    const RefRows r = NetRows("SELECT MIN(NUMNODE) FROM node WHERE TYPENODE = " + std::to_string(type));
    return r.empty() ? 0 : std::atol(r[0][0].c_str());
  }
  // The page as a reader reads it.
  std::string Read(const std::string& page) {
    const auto read = ulm::testing::RunProgram(
        "/usr/bin/python3",
        {std::string(ULM_SOURCE_DIR) + "/hesmok/tests/read_refer.py", File(page.c_str())});
    EXPECT_EQ(read.exitCode, 0) << read.output;
    return read.output;
  }
  // A stand-in for the desktop's opener in front of the search path: it writes what it is given.
  void StandInOpener() {
    const std::string bin = m_opener.File("bin");
    std::filesystem::create_directories(bin);
    const std::string script = bin + "/xdg-open";
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "#!/bin/sh\nprintf '%%s\\n' \"$1\" >> \"%s.part\"\nmv \"%s.part\" \"%s\"\n",
                 Opened().c_str(), Opened().c_str(), Opened().c_str());
    std::fclose(f);
    chmod(script.c_str(), 0755);
    m_path = std::make_unique<ulm::testing::ScopedEnvironment>(
        "PATH",
        (bin + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")).c_str());
  }
  std::string Opened() { return m_opener.File("opened.txt"); }
  // What the opener was given, once it has run (it runs apart from the test).
  std::string WaitOpened() {
    for (int i = 0; i < 2000 && !std::filesystem::exists(Opened()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(Opened()) ? ulm::testing::ReadTextFile(Opened()) : std::string();
  }
  static std::string Fixed(const std::string& v, int precision, double divisor = 1) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", precision, std::atof(v.c_str()) / divisor);
    return buf;
  }
  ulm::testing::TempFolder m_opener;
  std::unique_ptr<ulm::testing::ScopedEnvironment> m_path;
};

// Acts on the reference dialog once it waits for the user's choice.
void WhenChoosing(std::string caption, std::function<void(CDialRef*)> act) {
  static std::string shown;
  shown = caption;
  ylmtest::WhenActive(shown.c_str(), [act](CWnd* w) { act(static_cast<CDialRef*>(w)); });
}

void ChooseDoc(CDialRef* d, const char* name) {
  for (int i = 0; i < d->m_lstAvail.GetCount(); ++i) {
    CString s;
    d->m_lstAvail.GetText(i, s);
    if (s == name) {
      d->m_lstAvail.SetCurSel(i);
      ulm::testing::Click(d->GetDlgItem(3168)->m_hWnd);
      return;
    }
  }
  ADD_FAILURE() << "no document " << name;
}

std::string DemoReferTest::ReferPage(OBJ& node, const char* doc) {
  WhenChoosing(std::string("Справочные документы: '") + node.text.GetString() + "'", [doc](CDialRef* d) {
    ChooseDoc(d, doc);
    ulm::testing::Click(d->GetDlgItem(3137)->m_hWnd);
  });
  int pages = 0;
  EXPECT_EQ(CallRefer(3, &node, 1, pages, 10), 1);
  return Read("Ref2.html");
}

std::vector<std::string> Lines(const CListBox& box) {
  std::vector<std::string> out;
  for (int i = 0; i < box.GetCount(); ++i) {
    CString s;
    box.GetText(i, s);
    out.push_back(std::string(s));
  }
  return out;
}

}  // namespace

// A branching node fits one reference document only: it is built at once, without the dialog, and
// written as Ref<number>.html, whose rows are the node's values in the columns' formats.
TEST_F(DemoReferTest, ANodesOnlyReferenceIsBuiltAtOnceAndWrittenAsItsPage) {
  const long number = NodeOfType(4);
  ASSERT_GT(number, 0);
  OBJ node = Node(number);
  int pages = 0;
  EXPECT_EQ(CallRefer(3, &node, 1, pages, 10), 1);
  EXPECT_EQ(pages, 1);
  const std::string page = "Ref" + std::to_string(number) + ".html";
  ASSERT_TRUE(std::filesystem::exists(File(page.c_str())));
  const RefRows r = NetRows("SELECT NAMENODE, TYPENODE, GEOHNODE, SQX, SQY FROM node WHERE NUMNODE = " +
                            std::to_string(number));
  ASSERT_EQ(r.size(), 1u);
  const std::string want = "# Справка по узлу: " + r[0][0] + "\nНаименование\t" + r[0][0] + "\nТип\t" +
                           r[0][1] + "\nОтметка, м\t" + Fixed(r[0][2], 2) + "\nСтолбец квадрата\t" + r[0][3] +
                           "\nСтрока квадрата\t" + r[0][4] + "\n";
  EXPECT_EQ(Read(page), want);
}

// A reference document that takes the object's key as its query's value (ISREFPARAM) is run with
// it and gives the same page; an object it finds nothing for is told once that there are no data.
TEST_F(DemoReferTest, AReferenceThatTakesTheObjectsKeyIsRunWithIt) {
  const long number = NodeOfType(4);
  ASSERT_GT(number, 0);
  ExecNet("CREATE PROCEDURE qRefNodeByKey (k LONG) AS SELECT NUMNODE AS num, NAMENODE, TYPENODE, GEOHNODE, SQX, "
          "SQY FROM node WHERE NUMNODE = k");
  CDatabNet* net = GetCurDB(CBS_NET);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ExecCity("UPDATE descrdoc SET QUERYDATA = 'qRefNodeByKey', ISREFPARAM = 1 WHERE CODDOC = " +
           std::to_string(demo::kRefNodeDoc));
  OBJ node = Node(number);
  int pages = 0;
  EXPECT_EQ(CallRefer(3, &node, 1, pages, 10), 1);
  EXPECT_EQ(pages, 1);
  const std::string page = "Ref" + std::to_string(number) + ".html";
  ASSERT_TRUE(std::filesystem::exists(File(page.c_str())));
  const RefRows r = NetRows("SELECT NAMENODE FROM node WHERE NUMNODE = " + std::to_string(number));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NE(Read(page).find("# Справка по узлу: " + r[0][0] + "\nНаименование\t" + r[0][0] + "\n"),
            std::string::npos);
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  OBJ missing = node;
  missing.nObj = 999999;
  pages = 0;
  CallRefer(3, &missing, 1, pages, 10);
  EXPECT_EQ(pages, 0);
  ASSERT_EQ(boxes.Count(), 1u) << boxes.Boxes().back().text;
  EXPECT_TRUE(boxes.Shown("Нет данных"));
}

// A chamber and a source fit three documents: the dialog offers them (caption with both names, build
// and remove disabled), a document added twice is listed once, the first of those chosen is removed
// again, and the build writes a page per object; the branches of the chamber come in the person's
// kilometres with their total.
TEST_F(DemoReferTest, DocumentsChosenInTheDialogAreBuiltForEachObject) {
  const long chamber = NodeOfType(3);
  OBJ objects[2] = {Node(chamber), Node(1)};
  std::vector<std::string> offered, chosen;
  bool buildOff = false, removeOff = false, buildOnAfterAdd = false;
  WhenChoosing(std::string("Справочные документы: '") + objects[0].text.GetString() + "," +
                   objects[1].text.GetString() + "'",
               [&](CDialRef* d) {
                 offered = Lines(d->m_lstAvail);
                 buildOff = !d->GetDlgItem(3137)->IsWindowEnabled();
                 removeOff = !d->GetDlgItem(3169)->IsWindowEnabled();
                 ChooseDoc(d, "Справка по узлу");
                 buildOnAfterAdd = d->GetDlgItem(3137)->IsWindowEnabled() != FALSE;
                 ChooseDoc(d, "Участки у камеры");
                 ChooseDoc(d, "Справка по узлу");
                 d->m_lstChosen.SetCurSel(0);
                 ulm::testing::Click(d->GetDlgItem(3169)->m_hWnd);
                 ChooseDoc(d, "Справка по узлу");
                 chosen = Lines(d->m_lstChosen);
                 ulm::testing::Click(d->GetDlgItem(3137)->m_hWnd);
               });
  int pages = 0;
  EXPECT_EQ(CallRefer(3, objects, 2, pages, 10), 1);
  EXPECT_EQ(offered, (std::vector<std::string>{"Справка по узлу", "Участки у камеры",
                                               "Документы источника (связанный)"}));
  EXPECT_TRUE(buildOff);
  EXPECT_TRUE(removeOff);
  EXPECT_TRUE(buildOnAfterAdd);
  EXPECT_EQ(chosen, (std::vector<std::string>{"Участки у камеры", "Справка по узлу"}));
  EXPECT_EQ(pages, 2);
  // The chamber's page: its branches, then its reference, in the order chosen.
  const std::string page = Read("Ref" + std::to_string(chamber) + ".html");
  const RefRows branches = NetRows(
      "SELECT NBRANCH, ANUMNODE, LENGTHB FROM branch WHERE NUMNODE = " + std::to_string(chamber) +
      " UNION ALL SELECT NBRANCH, NUMNODE, LENGTHB FROM branch WHERE ANUMNODE = " + std::to_string(chamber) +
      " ORDER BY 1");
  ASSERT_GT(branches.size(), 1u);
  std::string want =
      "# Участки у камеры: " + std::string(objects[0].text) + "\nУчасток\tДругой конец\tДлина (км)\n";
  double sum = 0;
  for (const auto& b : branches) {
    want += b[0] + "\t" + b[1] + "\t" + Fixed(b[2], 3, 1000) + "\n";
    sum += std::atof(b[2].c_str()) / 1000;
  }
  want += "Общая длина\t\t" + Fixed(std::to_string(sum), 3) +
          "\n# Справка по узлу: " + std::string(objects[0].text);
  EXPECT_EQ(page.substr(0, want.size()), want);
  EXPECT_TRUE(std::filesystem::exists(File("Ref1.html")));
}

// A branch's reference chosen among its documents: its ends and its length in kilometres.
TEST_F(DemoReferTest, ABranchsReferenceGivesItsLengthInThePersonsUnits) {
  OBJ branch;
  branch.nObj = 1;
  branch.text = "Участок 1";
  WhenChoosing("Справочные документы: 'Участок 1'", [](CDialRef* d) {
    ChooseDoc(d, "Справка по участку");
    ulm::testing::Click(d->GetDlgItem(3137)->m_hWnd);
  });
  int pages = 0;
  EXPECT_EQ(CallRefer(0, &branch, 1, pages, 10), 1);
  const RefRows r = NetRows("SELECT NUMNODE, ANUMNODE, LENGTHB FROM branch WHERE NBRANCH = 1");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(Read("Ref1.html"), "# Справка по участку: Участок 1\nНачало\t" + r[0][0] + "\nКонец\t" + r[0][1] +
                                   "\nДлина (км)\t" + Fixed(r[0][2], 3, 1000) + "\n");
}

// The associated reference of an object with one associated row offers its file, copied into Ref,
// and opens it after a yes; the priority reference takes the row marked first; an object without
// such a row is told there are no data. The priority look-ups read IsPrior.
TEST_F(DemoReferTest, AssociatedFilesAreCopiedAndOpenedAfterAQuestion) {
  ASSERT_NO_FATAL_FAILURE(StandInOpener());
  EXPECT_TRUE(IsFieldAssPrior(3));
  EXPECT_TRUE(IsFieldAssPrior(0));
  EXPECT_FALSE(IsFieldAssPrior(15));
  EXPECT_FALSE(IsFieldAssPrior(1));
  OBJ boiler = Node(2), plant = Node(1);
  EXPECT_FALSE(IsAssPrior(3, &boiler));
  EXPECT_TRUE(IsAssPrior(3, &plant));
  {
    ulm::testing::MessageBoxAnswerer boxes(IDNO);
    boxes.Answer("Открыть связанный файл", IDNO);
    EXPECT_TRUE(CallAssRef(3, &boiler));
    EXPECT_TRUE(boxes.Shown("Открыть связанный файл"));
    EXPECT_EQ(boxes.Count(), 1u);
  }
  EXPECT_TRUE(std::filesystem::exists(File("Ref/FileAss1.txt")));
  EXPECT_FALSE(std::filesystem::exists(Opened()));
  {
    ulm::testing::MessageBoxAnswerer boxes(IDNO);
    boxes.Answer("Открыть связанный файл", IDYES);
    EXPECT_TRUE(CallAssPriorRef(3, &plant));
    EXPECT_EQ(boxes.Count(), 1u);
  }
  const std::string opened = WaitOpened();
  EXPECT_NE(opened.find("/Ref/FileAss1.txt"), std::string::npos) << opened;
  EXPECT_EQ(ulm::testing::ReadTextFile(File("Ref/FileAss1.txt")),
            ulm::testing::ReadTextFile(File("assdocs/tec1-scheme.txt")));
  {
    ulm::testing::MessageBoxAnswerer boxes(IDOK);
    EXPECT_TRUE(CallAssPriorRef(3, &boiler));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_TRUE(boxes.Shown("Нет данных"));
  }
}

// A path of the data that is an address, or a program, is never opened: the user is told.
TEST_F(DemoReferTest, AssociatedPathsThatAreNoDocumentsAreRefused) {
  ASSERT_NO_FATAL_FAILURE(StandInOpener());
  OBJ boiler = Node(2);
  const std::string script = File("assdocs/run.sh");
  FILE* f = std::fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("#!/bin/sh\ntouch ran\n", f);
  std::fclose(f);
  chmod(script.c_str(), 0755);
  for (const char* path : {"https://example.invalid/doc.txt", "assdocs/run.sh", "/bin/sh"}) {
    SCOPED_TRACE(path);
    ExecNet(std::string("UPDATE assnode SET pathass = '") + path + "' WHERE NUMNODE = 2");
    ulm::testing::MessageBoxAnswerer boxes(IDYES);
    EXPECT_TRUE(CallAssRef(3, &boiler));
    EXPECT_TRUE(boxes.Shown("не является файлом"));
    EXPECT_FALSE(boxes.Shown("Открыть связанный файл"));
  }
  EXPECT_FALSE(std::filesystem::exists(Opened()));
  EXPECT_FALSE(std::filesystem::exists(File("ran")));
}

// Values of the data are text in the page, whatever markup they hold; a link is made only of an
// address of the web or of a file, escaped; a number format of the description that is no width and
// precision prints the number plainly.
TEST_F(DemoReferTest, ValuesAndLinksOfTheDataStayText) {
  ExecNet(
      "INSERT INTO assnode (NUMNODE, NUMASS, NAMEASS, pathass, IsPrior) VALUES (2, 2, "
      "'\"><script>alert(1)</script>', 'javascript:alert(1)', 0)");
  const std::string quoted = File("assdocs/q\"x.txt");
  FILE* f = std::fopen(quoted.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ExecNet(
      "INSERT INTO assnode (NUMNODE, NUMASS, NAMEASS, pathass, IsPrior) VALUES (2, 3, 'Кавычка', "
      "'assdocs/q\"x.txt', 0)");
  ExecCity("UPDATE DESCRCOL SET FORMAT = '%n%s' WHERE CODDOC = " + std::to_string(demo::kRefNodeDoc) +
           " AND NAMSQLCOL = 'GEOHNODE'");
  OBJ boiler = Node(2);
  WhenChoosing(std::string("Справочные документы: '") + boiler.text.GetString() + "'", [](CDialRef* d) {
    ChooseDoc(d, "Справка по узлу");
    ChooseDoc(d, "Документы источника (связанный)");
    ulm::testing::Click(d->GetDlgItem(3137)->m_hWnd);
  });
  int pages = 0;
  EXPECT_EQ(CallRefer(3, &boiler, 1, pages, 10), 1);
  const std::string raw = ulm::testing::ReadTextFile(File("Ref2.html"));
  EXPECT_EQ(raw.find("<script"), std::string::npos);
  EXPECT_EQ(raw.find("href=\"javascript"), std::string::npos);
  EXPECT_NE(raw.find("&quot;&gt;&lt;script&gt;"), std::string::npos);
  const std::string page = Read("Ref2.html");
  EXPECT_NE(page.find("\"><script>alert(1)</script>\tjavascript:alert(1)\tНет"), std::string::npos) << page;
  EXPECT_NE(page.find("Кавычка\tПросмотр -> file://" + File("assdocs/q\"x.txt")), std::string::npos) << page;
  EXPECT_NE(page.find("Паспорт котельной\tПросмотр -> file://" + File("assdocs/kot2.txt")), std::string::npos)
      << page;
  const RefRows r = NetRows("SELECT GEOHNODE FROM node WHERE NUMNODE = 2");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NE(page.find("Отметка, м\t" + Fixed(r[0][0], 6) + "\n"), std::string::npos) << page;
}

// Enter while the documents are offered ends the dialog before any build: nothing is written and
// the call reports no reference.
TEST_F(DemoReferTest, EnterInTheChoiceBuildsNothing) {
  OBJ plant = Node(1);
  bool pressed = false;
  WhenChoosing(std::string("Справочные документы: '") + plant.text.GetString() + "'", [&](CDialRef* d) {
    pressed = true;
    d->SendMessage(WM_COMMAND, IDOK);
  });
  int pages = 0;
  EXPECT_EQ(CallRefer(3, &plant, 1, pages, 10), 0);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(pages, 0);
  EXPECT_FALSE(std::filesystem::exists(File("Ref1.html")));
}

// More objects than the documents a reference holds: only as many objects as fit are built.
TEST_F(DemoReferTest, ObjectsBeyondTheDocumentLimitAreLeftOut) {
  WritePrivateProfileString("DOCUM", "MaxDoc", "1", "./Fasq.ini");
  const long a = NodeOfType(4), b = NodeOfType(5);
  OBJ objects[2] = {Node(a), Node(b)};
  int pages = 0;
  EXPECT_EQ(CallRefer(3, objects, 2, pages, 10), 1);
  EXPECT_EQ(pages, 1);
  EXPECT_TRUE(std::filesystem::exists(File(("Ref" + std::to_string(a) + ".html").c_str())));
  EXPECT_FALSE(std::filesystem::exists(File(("Ref" + std::to_string(b) + ".html").c_str())));
}

// A documents run whose documents have one row and five columns or more is shown as a reference
// page when the base's setting ReportAsRefer says so; the page is that of the object "0".
TEST_F(DemoReferTest, OneRowDocumentsAreShownAsAReferencePageWhenTheBaseSaysSo) {
  ExecNet(
      "CREATE PROCEDURE qOneNode AS SELECT NUMNODE, NAMENODE, TYPENODE, GEOHNODE, SQX FROM node WHERE "
      "NUMNODE = 1");
  CDatabNet* net = GetCurDB(CBS_NET);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ExecCity(
      "INSERT INTO descrdoc (CODDOC, NAMEDOC, NCOL_HEAD, QUERYDATA, REPORT, SEARCH, REFER, DSELECT, VIDOBJ, "
      "ExistAgr) VALUES (7190, 'Первый узел', 0, 'qOneNode', 1, 0, 0, 0, 3, 0)");
  const char* columns[5][3] = {{"NUMNODE", "Номер", "1"},
                               {"NAMENODE", "Наименование", "1"},
                               {"TYPENODE", "Тип", "1"},
                               {"GEOHNODE", "Отметка, м", "2"},
                               {"SQX", "Столбец квадрата", "1"}};
  for (int i = 0; i < 5; ++i)
    ExecCity(
        std::string("INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, FORMAT, "
                    "TYPCENTR, SEE, TYPPAR) VALUES (7190, ") +
        std::to_string(i + 1) + ", '" + columns[i][0] + "', '" + columns[i][1] + "', 10, " + columns[i][2] +
        ", '8.2', 1, 1, 0)");
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (290, 1, 7190)");
  WritePrivateProfileString("GENGEN", "ReportAsRefer", "1", File("city3/gengen.ini").c_str());
  Close();  // the base's settings are read when the bases open
  Open();
  bool asRefer = false;
  GetKeyValue(-1, "", "ReportAsRefer", false, asRefer);
  EXPECT_TRUE(asRefer);
  EXPECT_EQ(CallDoc("290", 0), 1);
  const RefRows r = NetRows("SELECT NUMNODE, NAMENODE, TYPENODE, GEOHNODE, SQX FROM node WHERE NUMNODE = 1");
  ASSERT_EQ(r.size(), 1u);
  const std::string page = Read("Ref0.html");
  EXPECT_NE(page.find("# Первый узел\n"), std::string::npos) << page;
  EXPECT_NE(page.find("Наименование\t" + r[0][1] + "\n"), std::string::npos) << page;
  EXPECT_NE(page.find("Столбец квадрата\t" + r[0][4] + "\n"), std::string::npos) << page;
}

// The page's linked files: with SHOWHIPER, the files of the first object's link cells are copied
// into Ref, at most 51 of them; a further link points to its file where it lies.
TEST_F(DemoReferTest, AtMost51LinkedFilesAreCopied) {
  WritePrivateProfileString("Global", "SHOWHIPER", "1", "./mnevo.ini");
  for (int k = 10; k < 62; ++k)
    ExecNet("INSERT INTO assnode (NUMNODE, NUMASS, NAMEASS, pathass, IsPrior) VALUES (2, " +
            std::to_string(k) + ", 'Копия', 'assdocs/kot2.txt', 0)");
  OBJ boiler = Node(2);
  WhenChoosing(std::string("Справочные документы: '") + boiler.text.GetString() + "'", [](CDialRef* d) {
    ChooseDoc(d, "Документы источника (связанный)");
    ulm::testing::Click(d->GetDlgItem(3137)->m_hWnd);
  });
  int pages = 0;
  EXPECT_EQ(CallRefer(3, &boiler, 1, pages, 10), 1);
  EXPECT_TRUE(std::filesystem::exists(File("Ref/FileAss51.txt")));
  EXPECT_FALSE(std::filesystem::exists(File("Ref/FileAss52.txt")));
  const std::string page = Read("Ref2.html");
  size_t copies = 0, own = 0;
  for (size_t at = page.find("-> file://"); at != std::string::npos; at = page.find("-> file://", at + 1)) {
    const std::string target = page.substr(at + 3, page.find('\t', at) - at - 3);
    if (target.find("/Ref/FileAss") != std::string::npos) ++copies;
    if (target == "file://" + File("assdocs/kot2.txt")) ++own;
  }
  EXPECT_EQ(copies, 51u);
  EXPECT_EQ(own, 2u);  // the 52nd and 53rd rows
}

// Running totals hold 30 columns: a document of 31 summed columns totals the first 30 and leaves
// the 31st at 0.
TEST_F(DemoReferTest, TotalsBeyondThe30thColumnAreNotAccumulated) {
  std::string first = "SELECT NUMNODE AS num, NAMENODE", second = "SELECT NUMNODE, NAMENODE";
  for (int c = 1; c <= 31; ++c) {
    first += ", 1 AS c" + std::to_string(c);
    second += ", 2";
  }
  NodeDocument(7191, "Широкая справка", "qRefWide",
               "CREATE PROCEDURE qRefWide AS " + first + " FROM node UNION ALL " + second + " FROM node", true);
  std::vector<std::string> sums;
  for (int c = 1; c <= 31; ++c)
    sums.push_back("'c" + std::to_string(c) + "', 'К" + std::to_string(c) + "', 4, 2, '4.1', 3, 1, 0, 1");
  AddColumns(7191, "TYPPAR, TYPEAGR", sums);
  OBJ boiler = Node(2);
  const std::string page = ReferPage(boiler, "Широкая справка");
  std::string total = "Итого";
  for (int c = 1; c <= 31; ++c) total += c <= 30 ? "\t3.0" : "\t0.0";
  EXPECT_NE(page.find(total + "\n"), std::string::npos) << page;
}

// A node's document of two rows whose link is empty on its second row: the link column stays for
// that row as an empty cell, and the text after it stays under its own title.
TEST_F(DemoReferTest, ALaterRowsEmptyLinkLeavesEveryCellUnderItsTitle) {
  NodeDocument(7192, "Ссылки узла", "qRefLater",
               "CREATE PROCEDURE qRefLater AS SELECT NUMNODE AS num, NAMENODE, 'http://a.example/x' AS lnk, "
               "'первая' AS tail FROM node UNION ALL SELECT NUMNODE, NAMENODE, '', 'вторая' FROM node",
               false);
  AddColumns(7192, "TYPPAR", {"'lnk', 'Ссылка', 10, 8, '', 1, 1, 0", "'tail', 'Строка', 10, 1, '', 1, 1, 0"});
  OBJ boiler = Node(2);
  const std::string page = ReferPage(boiler, "Ссылки узла");
  const std::string name = boiler.text.GetString();
  EXPECT_NE(page.find(name + "\tПросмотр -> http://a.example/x\tпервая\n"), std::string::npos) << page;
  EXPECT_NE(page.find(name + "\t\tвторая\n"), std::string::npos) << page;
}

// A total row gives each summed column its own total: an empty value on a later row adds nothing to
// another column, and a number column without a total of its own shows none.
TEST_F(DemoReferTest, EachSummedColumnShowsItsOwnTotal) {
  NodeDocument(7193, "Суммы узла", "qRefSums",
               "CREATE PROCEDURE qRefSums AS SELECT NUMNODE AS num, NAMENODE, '1' AS c1, '5' AS c2, '10' AS c3 "
               "FROM node UNION ALL SELECT NUMNODE, NAMENODE, '', '6', '20' FROM node",
               true);
  AddColumns(7193, "TYPPAR, TYPEAGR",
             {"'c1', 'Первая', 4, 2, '4.1', 3, 1, 0, 1", "'c2', 'Вторая', 4, 2, '4.1', 3, 1, 0, NULL",
              "'c3', 'Третья', 4, 2, '4.1', 3, 1, 0, 1"});
  OBJ boiler = Node(2);
  const std::string page = ReferPage(boiler, "Суммы узла");
  EXPECT_NE(page.find("Итого\t1.0\t\t30.0\n"), std::string::npos) << page;
}

// The same document put out by the document writers (the page and the text tables) shows its
// total row once, the row the build wrote, and no second total summed over the rows and that row.
TEST_F(DemoReferTest, TheWritersShowAReferenceTotalOnce) {
  ExecNet(
      "CREATE PROCEDURE qRefSums AS SELECT NUMNODE AS num, NAMENODE, '1' AS c1, '10' AS c3 FROM node "
      "UNION ALL SELECT NUMNODE, NAMENODE, '', '20' FROM node");
  CDatabNet* net = GetCurDB(CBS_NET);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  // Two documents with totals of their own, built one after the other for the node.
  for (const char* doc : {"7193, 'Суммы узла'", "7196, 'Всего узла'"}) {
    const std::string code = std::string(doc).substr(0, 4);
    ExecCity(
        "INSERT INTO descrdoc (CODDOC, NAMEDOC, NCOL_HEAD, QUERYDATA, REPORT, SEARCH, REFER, DSELECT, VIDOBJ, "
        "ExistAgr) VALUES (" +
        std::string(doc) + ", 0, 'qRefSums', 0, 0, 1, 0, 3, 1)");
    ExecCity(
        "INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, FORMAT, TYPCENTR, SEE, "
        "TYPPAR, TYPEAGR) VALUES (" +
        code + ", 1, 'NAMENODE', 'Узел', 20, 1, '', 1, 1, 0, NULL), (" + code +
        ", 2, 'c1', 'Первая', 4, 2, '4.1', 3, 1, 0, 1), (" + code + ", 3, 'c3', 'Третья', 4, 2, '4.1', 3, 1, 0, 1)");
  }
  ExecCity(
      "INSERT INTO DESCRAGR (CODDOC, NUMAGR, NAMEAGR, TYPEAGR, NROWLAST, NROWFIRST, CalcZero, nColKey) "
      "VALUES (7193, 1, 'Итого', 1, 30000, 1, 0, 0), (7196, 1, 'Всего', 1, 30000, 1, 0, 0)");
  OBJ boiler = Node(2);
  // The text table's rows as a reader reads them, in its code page.
  const std::string textRows =
      "import sys\n"
      "for l in open(sys.argv[1], encoding='cp866'):\n"
      "    if l.startswith('|'): print('\\t'.join(c.strip() for c in l.strip().strip('|').split('|')))\n";
  // Each document's own total once (the build's: 1.0 and 30.0), never a second one summed over it
  // (2.0 and 60.0) nor another document's.
  struct Case {
    const char* page;
    const char* rpt;
    const char* total;
    const char* other;
  };
  for (const char* show : {"1", "8"}) {
    SCOPED_TRACE(show);
    WritePrivateProfileString("GLOBAL", "SHOWHTML", show, "./mnevo.ini");
    WhenChoosing(std::string("Справочные документы: '") + boiler.text.GetString() + "'", [](CDialRef* d) {
      ChooseDoc(d, "Суммы узла");
      ChooseDoc(d, "Всего узла");
      ulm::testing::Click(d->GetDlgItem(3137)->m_hWnd);
    });
    int pages = 0;
    ASSERT_EQ(CallRefer(3, &boiler, 1, pages, 0), 1);
    // The text tables' viewer is no program here: its failure to start is told, and that is all.
    m_boxes->Clear();
    for (const Case& c : {Case{"Doc/DD7193/Doc.Htm", "Docum7193.rpt", "Итого\t1.0\t30.0\n", "Всего"},
                          Case{"Doc/DD7196/Doc.Htm", "Docum7196.rpt", "Всего\t1.0\t30.0\n", "Итого"}}) {
      SCOPED_TRACE(c.page);
      const auto read =
          show[0] == '1'
              ? ulm::testing::RunProgram("/usr/bin/python3",
                                         {std::string(ULM_SOURCE_DIR) + "/hesmok/tests/read_doc.py", File(c.page)})
              : ulm::testing::RunProgram("/usr/bin/python3", {"-c", textRows, File(c.rpt)});
      ASSERT_EQ(read.exitCode, 0) << read.output;
      const std::string& out = read.output;
      const size_t total = out.find(c.total);
      EXPECT_NE(total, std::string::npos) << out;
      EXPECT_EQ(out.find(std::string(c.total).substr(0, 10), total + 1), std::string::npos) << out;
      EXPECT_EQ(out.find(c.other), std::string::npos) << out;
      EXPECT_EQ(out.find("60.0"), std::string::npos) << out;
    }
  }
}

// A limit of documents beyond what the dialog can count (255): two documents for many nodes build as
// many as can be counted, every one of them shown, none lost to a count that ran over.
TEST_F(DemoReferTest, ALimitBeyondTheCountKeepsEveryBuiltDocument) {
  WritePrivateProfileString("DOCUM", "MaxDoc", "300", "./Fasq.ini");
  ExecNet("CREATE PROCEDURE qRefEvery AS SELECT NUMNODE AS num, NAMENODE FROM node");
  CDatabNet* net = GetCurDB(CBS_NET);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  for (int code : {7194, 7195}) {
    const std::string c = std::to_string(code);
    ExecCity(
        "INSERT INTO descrdoc (CODDOC, NAMEDOC, NCOL_HEAD, QUERYDATA, REPORT, SEARCH, REFER, DSELECT, VIDOBJ, "
        "ExistAgr) VALUES (" +
        c + ", 'Узел " + c + "', 0, 'qRefEvery', 0, 0, 1, 0, 3, 0)");
    ExecCity(
        "INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, FORMAT, TYPCENTR, SEE, "
        "TYPPAR) VALUES (" +
        c + ", 1, 'NAMENODE', 'Узел', 20, 1, '', 1, 1, 0)");
  }
  const RefRows nodes = NetRows("SELECT NUMNODE FROM node ORDER BY NUMNODE");
  ASSERT_GE(nodes.size(), 130u);
  std::vector<OBJ> objects(130);
  std::string caption = "Справочные документы: '";
  for (size_t i = 0; i < objects.size(); ++i) {
    objects[i].nObj = std::atol(nodes[i][0].c_str());
    objects[i].text = ("N" + nodes[i][0]).c_str();
    caption += (i ? "," : "") + std::string("N") + nodes[i][0];
  }
  WhenChoosing(caption + "'", [](CDialRef* d) {
    ChooseDoc(d, "Узел 7194");
    ChooseDoc(d, "Узел 7195");
    ulm::testing::Click(d->GetDlgItem(3137)->m_hWnd);
  });
  int pages = 0;
  EXPECT_EQ(CallRefer(3, objects.data(), static_cast<int>(objects.size()), pages, 10), 1);
  // 255 documents hold the two documents of 127 nodes.
  EXPECT_EQ(pages, 127);
}

// Resizing the choice grows the list of the documents found and its frame, moves the chosen list and
// the buttons down, and the next opening has the size again.
TEST_F(DemoReferTest, TheChoiceKeepsItsSizeForTheNextOpening) {
  OBJ plant = Node(1);
  const std::string caption = std::string("Справочные документы: '") + plant.text.GetString() + "'";
  auto rectOf = [](CDialRef* d, int id) {
    CRect r;
    d->GetDlgItem(id)->GetWindowRect(&r);
    d->ScreenToClient(&r);
    return r;
  };
  CRect availBefore, availAfter, chosenBefore, chosenAfter, buildBefore, buildAfter, clientBefore, client,
      reopened;
  WhenChoosing(caption, [&](CDialRef* d) {
    d->GetClientRect(&clientBefore);
    availBefore = rectOf(d, 3134);
    chosenBefore = rectOf(d, 3135);
    buildBefore = rectOf(d, 3137);
    CRect w;
    d->GetWindowRect(&w);
    d->MoveWindow(w.left, w.top, w.Width() + 60, w.Height() + 40, TRUE);
    availAfter = rectOf(d, 3134);
    chosenAfter = rectOf(d, 3135);
    buildAfter = rectOf(d, 3137);
    d->GetClientRect(&client);
    ulm::testing::Click(d->GetDlgItem(IDCANCEL)->m_hWnd);
  });
  int pages = 0;
  EXPECT_EQ(CallRefer(3, &plant, 1, pages, 10), 0);
  const int dx = client.Width() - clientBefore.Width(), dy = client.Height() - clientBefore.Height();
  EXPECT_GE(dx, 60);
  EXPECT_GE(dy, 40);
  EXPECT_EQ(availAfter.Width(), availBefore.Width() + dx);
  EXPECT_EQ(availAfter.Height(), availBefore.Height() + dy);
  EXPECT_EQ(chosenAfter.top, chosenBefore.top + dy);
  EXPECT_EQ(chosenAfter.Width(), chosenBefore.Width() + dx);
  EXPECT_EQ(buildAfter.top, buildBefore.top + dy);
  EXPECT_EQ(GetPrivateProfileInt("SETUP", "DialRefRight", 0, "./rizire.ini"), UINT(client.Width()));
  EXPECT_EQ(GetPrivateProfileInt("SETUP", "DialRefBottom", 0, "./rizire.ini"), UINT(client.Height()));
  WhenChoosing(caption, [&](CDialRef* d) {
    d->GetClientRect(&reopened);
    ulm::testing::Click(d->GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(CallRefer(3, &plant, 1, pages, 10), 0);
  EXPECT_EQ(reopened.Size(), client.Size());
}

// Documents of one object beyond the limit of the records: the build stops with a message after the
// last one that fits and nothing is shown.
TEST_F(DemoReferTest, DocumentsBeyondTheLimitStopTheBuild) {
  WritePrivateProfileString("DOCUM", "MaxDoc", "1", "./Fasq.ini");
  OBJ plant = Node(1);
  WhenChoosing(std::string("Справочные документы: '") + plant.text.GetString() + "'", [](CDialRef* d) {
    ChooseDoc(d, "Справка по узлу");
    ChooseDoc(d, "Документы источника (связанный)");
    ulm::testing::Click(d->GetDlgItem(3137)->m_hWnd);
  });
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  int pages = 0;
  EXPECT_EQ(CallRefer(3, &plant, 1, pages, 10), 0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_TRUE(boxes.Shown("Справочных документов больше, чем вмещает справка: qRefNodeAss"));
  EXPECT_EQ(pages, 0);
  EXPECT_FALSE(std::filesystem::exists(File("Ref1.html")));
}

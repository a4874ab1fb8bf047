// The documents dialog over the demo town, on both engines: documents chosen by real clicks and
// built into the result records, checked against the rows of their queries read apart from our
// driver (sqlite3 or libpq).
#include <gtest/gtest.h>

#include <iconv.h>

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ActiveWindow.h"
#include "DemoBasesTest.h"
#include "DemoDocumentRows.h"
#include "DemoSqlite.h"
#include "LentRecords.h"
#include "hesmok/ClassReports.h"
#include "hesmok/DialDoc.h"
#include "hesmok/DialDocList.h"
#include "hesmok/DialVar.h"
#include "hesmok/DocCalls.h"
#include "semvolt/CurBases.h"
#include "semvolt/NameSqPl.h"
#include "system/Profile.h"
#include "testing/RunProgram.h"
#include "testing/TextFiles.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"

using namespace demotest;
using ulm::testing::WhenShown;

namespace {

using Records = LentRecords;

class DemoDialDocTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
  }
  void Prepare(CDialDoc& dlg, const char* lists, Records& r) {
    dlg.m_pDbMeta = GetCurDB(CBS_META);
    dlg.m_pDbNet = GetCurDB(CBS_NET);
    dlg.m_pDbDoc = GetCurDB(CBS_CITY);
    dlg.m_strLists = lists;
    r.Lend(dlg);
  }
  std::vector<std::vector<std::string>> NetRows(const std::string& sql) {
    return Sql(File("network.mdb"), sql);
  }
  void ExecCity(const std::string& sql) {
    ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql.c_str()), 1) << sql;
  }
  // Makes a query of the network base and rereads its tables so that documents find it.
  void NetProcedure(const char* create) {
    CDatabNet* net = GetCurDB(CBS_NET);
    ASSERT_EQ(net->ExecuteSQLNet(create), 1);
    ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  }
  // Describes one more column of a document; typpar, when given, is stored as its parameter type.
  void AddColumn(int doc, int numcol, const std::string& field, const char* title, int width, int type, int centre,
                 const char* typpar = nullptr) {
    ExecCity(std::string("INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, FORMAT, ") +
             "TYPCENTR, SEE" + (typpar ? ", TYPPAR" : "") + ") VALUES (" + std::to_string(doc) + ", " +
             std::to_string(numcol) + ", '" + field + "', '" + title + "', " + std::to_string(width) + ", " +
             std::to_string(type) + ", '', " + std::to_string(centre) + ", 1" +
             (typpar ? std::string(", ") + typpar : std::string()) + ")");
  }
  // Runs the dialog over the lists to its end, which must be OK.
  void Run(CDialDoc& dlg, const char* lists, Records& r) {
    Prepare(dlg, lists, r);
    ASSERT_EQ(dlg.DoModal(), IDOK);
  }
  // With MaxCol 2 the one document built over the lists describes two columns at most, its fixed
  // ones among them: the run's column array holds two a document and leaves the third unused.
  void ExpectNoMoreThanTwoColumns(const char* lists) {
    ASSERT_TRUE(WritePrivateProfileString("DOCUM", "MaxCol", "2", "./Fasq.ini"));
    CDialDoc dlg;
    Records r;
    ASSERT_NO_FATAL_FAILURE(Run(dlg, lists, r));
    ASSERT_EQ(dlg.m_nDocsBuilt, 1);
    EXPECT_LE(r.docs[0].colCount, 2);
    EXPECT_EQ(dlg.m_pDCol - r.cols.data(), r.docs[0].colCount);
    EXPECT_TRUE(r.cols[2].colTitle.IsEmpty()) << r.cols[2].colTitle;
  }
  // Every cell of the run falls within the document's columns.
  static void ExpectCellsWithinColumns(Records& r, const ListDoc& d) {
    for (INT_PTR i = 0; i < r.data.GetSize(); ++i) EXPECT_LE(r.data[i].cellCol, d.colCount);
  }
  // The nodes of the heat and the water network from a number on: the document over both bases with
  // one number parameter ("Первый узел").
  void NodesFromOverBases() {
    const std::string query =
        "CREATE PROCEDURE qDocNodesFrom (minn LONG) AS SELECT NUMNODE, NAMENODE FROM node WHERE NUMNODE >= "
        "minn ORDER BY NUMNODE";
    CDatabNet* net = GetCurDB(CBS_NET);
    ASSERT_EQ(net->ExecuteSQLNet(query.c_str()), 1);
    ReadTableList(net, net->m_tableTypes, net->m_tableNames);
    demo::RunOrThrow(Db(std::string("Ulm_Water")), query);
    const std::string doc = std::to_string(demo::kNodesOverNetworksDoc);
    ExecCity("UPDATE descrdoc SET QUERYDATA = 'qDocNodesFrom' WHERE CODDOC = " + doc);
    ExecCity(
        "INSERT INTO VARIABLE (CODDOC, CODVAR, NUMVAR, NAMEVAR, TYPVAR, FORMAT, TYPECNTRL, WIDTHCNTRL, "
        "ORDERVAR, NoData, DEFVAL) VALUES (" +
        doc + ", 'MinN', 1, 'Первый узел', 2, '6.0', 18, 10, 1, 0, '')");
  }
};

CString ItemText(CListBox& box, int i) {
  CString s;
  box.GetText(i, s);
  return s;
}

// The entries of a drop-down list or a list box, as the user sees them.
std::vector<std::string> Entries(CWnd* control, bool combo) {
  std::vector<std::string> out;
  const int n = static_cast<int>(control->SendMessage(combo ? CB_GETCOUNT : LB_GETCOUNT));
  for (int k = 0; k < n; ++k) {
    char text[256] = "";
    control->SendMessage(combo ? CB_GETLBTEXT : LB_GETTEXT, k, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

std::vector<std::string> ColumnOf(const std::vector<std::vector<std::string>>& rows, size_t col) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row[col]);
  return out;
}

// A text as the pages of documents are written: in code page 1251.
std::string Cp1251(const std::string& utf8) {
  iconv_t cd = iconv_open("CP1251", "UTF-8");
  std::string out(utf8.size(), '\0');
  char* in = const_cast<char*>(utf8.data());
  char* to = out.data();
  size_t inLeft = utf8.size(), outLeft = out.size();
  iconv(cd, &in, &inLeft, &to, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// The table rows of a document's page as a reader takes them (read_doc.py, a script of its own): the
// texts of each row's cells; the lines of one cell (date, parameters, title) are left out. Empty when
// the page cannot be read.
std::vector<std::vector<std::string>> PageRows(const std::string& page) {
  const auto read = ulm::testing::RunProgram(
      "/usr/bin/python3", {std::string(ULM_SOURCE_DIR) + "/hesmok/tests/read_doc.py", page});
  std::vector<std::vector<std::string>> rows;
  if (read.exitCode != 0) return rows;
  size_t start = 0;
  for (size_t end; (end = read.output.find('\n', start)) != std::string::npos; start = end + 1) {
    std::vector<std::string> row;
    const std::string line = read.output.substr(start, end - start);
    size_t from = 0;
    for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
      row.push_back(line.substr(from, tab - from));
    row.push_back(line.substr(from));
    if (row.size() > 1) rows.push_back(row);
  }
  return rows;
}

std::string Fixed(double v, int precision) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", precision, v);
  return buf;
}

}  // namespace

TEST_F(DemoDialDocTest, ChosenDocumentsAreBuiltIntoTheRecordsInTheirOrder) {
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "222", r);
  int offered = -1, afterAll = -1, buildEnabledBefore = -1;
  CString first, kept;
  WhenShown(dlg, [&] {
    offered = dlg.m_lstAvail.GetCount();
    first = ItemText(dlg.m_lstAvail, 0);
    buildEnabledBefore = dlg.GetDlgItem(3136)->IsWindowEnabled();
    dlg.m_lstAvail.SetCurSel(0);
    ulm::testing::Click(dlg.GetDlgItem(3168)->m_hWnd);  // add the first
    ulm::testing::Click(dlg.GetDlgItem(3124)->m_hWnd);  // add all: the first is not added twice
    afterAll = dlg.m_lstChosen.GetCount();
    dlg.m_lstChosen.SetCurSel(0);
    ulm::testing::Click(dlg.GetDlgItem(3169)->m_hWnd);  // remove the first again
    kept = ItemText(dlg.m_lstChosen, 0);
    dlg.m_lstAvail.SetCurSel(0);
    ulm::testing::Click(dlg.GetDlgItem(3168)->m_hWnd);  // and add it after the second
    ulm::testing::Click(dlg.GetDlgItem(3136)->m_hWnd);  // build
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(offered, 2);
  EXPECT_EQ(first, "Узлы по типам");
  EXPECT_EQ(buildEnabledBefore, 0);
  EXPECT_EQ(afterAll, 2);
  EXPECT_EQ(kept, "Длинные участки");
  ASSERT_EQ(dlg.m_nDocsBuilt, 2);

  // The long branches first: four columns, no row numbers, the total of the lengths.
  auto branches = NetRows(
      "SELECT NBRANCH, NUMNODE, ANUMNODE, LENGTHB FROM branch WHERE LENGTHB > 100 ORDER BY LENGTHB DESC, "
      "NBRANCH");
  ASSERT_FALSE(branches.empty());
  const ListDoc& b = r.docs[0];
  EXPECT_EQ(b.docNum, demo::kLongBranchesDoc);
  EXPECT_EQ(b.docTitle, "Длинные участки");
  EXPECT_EQ(b.dataRowCount, static_cast<int>(branches.size()));
  EXPECT_EQ(b.colCount, 4);
  EXPECT_EQ(b.totalCount, 1);
  EXPECT_EQ(b.headFontSize, 0);
  EXPECT_TRUE(b.pageBreak);
  // The person's unit of lengths: kilometres.
  EXPECT_EQ(r.cols[3].colTitle, "Длина (км)");
  EXPECT_EQ(r.cols[3].colTotalKind, 1);
  EXPECT_EQ(r.cols[0].colTotalKind, 77);
  EXPECT_EQ(r.totals[0].totalName, "Общая длина");
  EXPECT_EQ(r.totals[0].totalKind, 1);
  int cell = 0;
  for (size_t row = 0; row < branches.size(); ++row)
    for (int col = 0; col < 4; ++col, ++cell) {
      const Data& d = r.data[cell];
      ASSERT_EQ(d.cellRow, static_cast<int>(row) + 1);
      ASSERT_EQ(d.cellCol, col + 1);
      // Numbers print in the person's unit with the format widened by five: 8.3 becomes 13.8.
      const std::string want = col == 3 ? Fixed(std::stod(branches[row][3]) / 1000, 8) : branches[row][col];
      ASSERT_EQ(std::string(d.cellText), want) << row << " " << col;
    }

  // Then the nodes by type, numbered, with the largest height as its total.
  auto nodes = NetRows("SELECT NUMNODE, NAMENODE, TYPENODE, GEOHNODE FROM node ORDER BY TYPENODE, NUMNODE");
  const ListDoc& n = r.docs[1];
  EXPECT_EQ(n.docNum, demo::kNodesByTypeDoc);
  EXPECT_EQ(n.dataRowCount, static_cast<int>(nodes.size()));
  EXPECT_EQ(n.colCount, 5);
  EXPECT_EQ(n.headFontSize, 12);
  EXPECT_EQ(n.totalCount, 1);
  const DCol* nc = &r.cols[4];
  EXPECT_EQ(nc[0].colTitle, "№");
  EXPECT_EQ(nc[0].colPos, 1);
  EXPECT_EQ(nc[4].colPos, 5);
  EXPECT_EQ(nc[4].colFormat, "8.2");
  EXPECT_EQ(r.totals[1].totalKind, 3);
  // The title query's line: the name of the first node.
  EXPECT_EQ(b.textLineCount, 0);
  EXPECT_EQ(n.textLineCount, 1);
  ASSERT_EQ(r.lines.GetSize(), 1);
  EXPECT_EQ(std::string(r.lines[0]), NetRows("SELECT NAMENODE FROM node ORDER BY NUMNODE")[0][0]);
  for (size_t row = 0; row < nodes.size(); ++row)
    for (int col = 0; col < 5; ++col, ++cell) {
      const Data& d = r.data[cell];
      ASSERT_EQ(d.cellRow, static_cast<int>(row) + 1);
      ASSERT_EQ(d.cellCol, col + 1);
      std::string want = col == 0 ? std::to_string(row + 1) : nodes[row][col - 1];
      if (col == 4 && !want.empty()) want = Fixed(std::stod(want), 7);
      ASSERT_EQ(std::string(d.cellText), want) << row << " " << col;
    }
  EXPECT_EQ(cell, r.data.GetSize());
}

// The picture of the tour (scripts/demo): the dialog on the network documents, the first chosen, drawn
// by the program the tour runs.
TEST_F(DemoDialDocTest, TheToursPictureShowsTheDialogWithAChosenDocument) {
  const std::string png = File("documents.png");
  const auto run = ulm::testing::RunProgram(std::string(ULM_BIN_DIR) + "/docdialogpng", {png}, town);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(
      ulm::testing::ComparePngWithReference(png, std::string(ULM_SOURCE_DIR) + "/docs/images/hesmok-documents.png"),
      "");
}

// A number is printed as printf prints it with its column's widened format, leading spaces trimmed;
// each format gives the same text when it comes back. A value is read as atof reads it, with a
// decimal comma as a point.
TEST_F(DemoDialDocTest, NumbersArePrintedAsTheirFormatSays) {
  const char* formats[] = {"", "0.0", "5", ".3", "3.2", "10.0", "1.-3", "0.25", "-10.2", "-20.2", "-5.1"};
  const char* values[] = {"12.5", "-0.0001", "0.125", "123456789.987654321", "0",   "-2,5", "1e3",
                          "2.5E-3", ".5",   "5.",      "12abc", " 7",                 "+3",  "0x10", "1e400",
                          "-",      "",     "1,2,3",   "7e",    "0.1000000000000000055511151231257827"};
  CDialDoc dlg;
  dlg.m_bColFormats = 1;
  for (int round = 0; round < 2; ++round)
    for (int f = 0; f < static_cast<int>(std::size(formats)); ++f) {
      dlg.m_arrColFormat[f] = formats[f];
      // As the format was read: "w.p" widened by 5 each, else "%15.7f".
      std::string conversion = "%15.7f";
      const std::string format = formats[f];
      const size_t dot = format.find('.');
      if (format != "0.0" && !format.empty() && dot != std::string::npos && dot > 0)
        conversion = "%" + std::to_string(std::atoi(format.substr(0, dot).c_str()) + 5) + "." +
                     std::to_string(std::min(std::atoi(format.substr(dot + 1).c_str()) + 5, 30)) + "f";
      for (const char* value : values) {
        char expected[512];
        std::string read = value;
        std::replace(read.begin(), read.end(), ',', '.');
        std::snprintf(expected, sizeof expected, conversion.c_str(), std::atof(read.c_str()));
        std::string want = expected;
        want.erase(0, want.find_first_not_of(' '));
        EXPECT_EQ(std::string(dlg.CrossNumberText(value, f)), want) << formats[f] << " " << value;
      }
    }
}

TEST_F(DemoDialDocTest, AListOfOneDocumentIsBuiltAtOnce) {
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (41, 1, 7102)");
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "41", r);
  bool shown = false;
  WhenShown(dlg, [&] {
    shown = true;
    dlg.EndDialog(IDABORT);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(shown);
  EXPECT_EQ(dlg.m_nDocsBuilt, 1);
  EXPECT_EQ(r.docs[0].docNum, demo::kLongBranchesDoc);
}

// Only numbers and commas name lists; at most 150 rows of the lists are offered.
TEST_F(DemoDialDocTest, ListNumbersAreCheckedAndTheRowsBounded) {
  for (const char* lists : {"222) OR (1=1", "222,,41", "x"}) {
    CDialDoc dlg;
    Records r;
    Prepare(dlg, lists, r);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << lists;
    ASSERT_EQ(m_boxes->Count(), 1u) << lists;
    EXPECT_NE(m_boxes->Boxes()[0].text.find(lists), std::string::npos);
    m_boxes->Clear();
  }
  for (int i = 1; i <= 151; ++i)
    ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (42, " + std::to_string(i) + ", " +
             std::to_string(i % 2 ? demo::kNodesByTypeDoc : demo::kLongBranchesDoc) + ")");
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "42", r);
  int offered = -1;
  WhenShown(dlg, [&] {
    offered = dlg.m_lstAvail.GetCount();
    ulm::testing::Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_nListDocs, 150);
  EXPECT_EQ(offered, 150);
}

// Without a form the documents become the output's pages, named in the lines given back.
TEST_F(DemoDialDocTest, DocumentsWithoutAFormBecomePages) {
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (41, 1, 7102)");
  CStringArray out;
  ASSERT_EQ(CallDocNoView("41", 0, &out), 1);
  ASSERT_EQ(out.GetSize(), 1);
  // The names are the output's, written as the system writes paths.
  EXPECT_EQ(std::string(out[0]), "DOC\\DD7102\\doc.htm");
  const std::string page = ulm::testing::ReadTextFile(File("Doc/DD7102/Doc.Htm"));
  auto first = NetRows("SELECT NBRANCH FROM branch WHERE LENGTHB > 100 ORDER BY LENGTHB DESC, NBRANCH");
  ASSERT_FALSE(first.empty());
  EXPECT_NE(page.find(">" + first[0][0] + "<"), std::string::npos);
  // Read as a reader would: a row per branch, its numbers and its length in kilometres, then the total.
  auto branches = NetRows(
      "SELECT NBRANCH, NUMNODE, ANUMNODE, LENGTHB FROM branch WHERE LENGTHB > 100 ORDER BY LENGTHB DESC, "
      "NBRANCH");
  const auto rows = PageRows(File("Doc/DD7102/Doc.Htm"));
  ASSERT_GE(rows.size(), branches.size());
  double total = 0;
  for (size_t i = 0; i < branches.size(); ++i) {
    const double km = std::stod(branches[i][3]) / 1000;
    total += km;
    EXPECT_EQ(rows[i], (std::vector<std::string>{branches[i][0], branches[i][1], branches[i][2], Fixed(km, 3)}))
        << i;
  }
  ASSERT_EQ(rows.size(), branches.size() + 1);
  EXPECT_EQ(rows.back().back(), Fixed(total, 3));
  // The nodes by type: numbered, the heights in their format, the largest height as the total.
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (42, 1, 7101)");
  ASSERT_EQ(CallDocNoView("42", 0, &out), 1);
  auto nodes = NetRows("SELECT NUMNODE, NAMENODE, TYPENODE, GEOHNODE FROM node ORDER BY TYPENODE, NUMNODE");
  const auto nodeRows = PageRows(File("Doc/DD7101/Doc.Htm"));
  ASSERT_GE(nodeRows.size(), nodes.size());
  double highest = -1e300;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const std::string& h = nodes[i][3];
    if (!h.empty()) highest = std::max(highest, std::stod(h));
    EXPECT_EQ(nodeRows[i], (std::vector<std::string>{std::to_string(i + 1), nodes[i][0], nodes[i][1], nodes[i][2],
                                                     h.empty() ? "" : Fixed(std::stod(h), 2)}))
        << i;
  }
  ASSERT_EQ(nodeRows.size(), nodes.size() + 1);
  EXPECT_EQ(nodeRows.back().back(), Fixed(highest, 2));
}

// A first document of more cells than MaxFailRowCol is offered as a file; Cancel puts nothing out.
TEST_F(DemoDialDocTest, ALargeDocumentIsOfferedAsAFile) {
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (41, 1, 7102)");
  ulm::testing::WriteTextFile(File("Fasq.ini"), "[GLOBAL]\nMaxFailRowCol=10\n");
  CString text;
  ylmtest::WhenActive("Длинные участки", [&](CWnd* w) {
    w->GetDlgItemText(3141, text);
    ulm::testing::Click(w->GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(CallDoc("41", 0), 0);
  EXPECT_NE(std::string(text).find("/DOC/DD7102/doc.htm"), std::string::npos) << text;
  EXPECT_EQ(std::string(text).rfind(town, 0), 0u) << text;
}

// The capacities of Fasq.ini bound a run: documents by MaxDoc, total rows of the whole run by
// MaxRowAgr (a document's totals beyond it are left out, and so are a later document's).
TEST_F(DemoDialDocTest, TheCapacitiesOfTheSettingsBoundARun) {
  ExecCity(
      "INSERT INTO DESCRAGR (CODDOC, NUMAGR, NAMEAGR, TYPEAGR, NROWLAST, NROWFIRST, CalcZero) VALUES (7101, "
      "2, "
      "'Наименьшая отметка', 4, 30000, 1, 0)");
  struct Case {
    const char* settings;
    int built, firstTotals, secondTotals;
  };
  for (const Case& c : {Case{"[DOCUM]\nMaxRowAgr=1\n", 2, 1, 0}, Case{"[DOCUM]\nMaxRowAgr=2\n", 2, 2, 0},
                        Case{"[DOCUM]\nMaxDoc=1\n", 1, 2, -1}}) {
    ulm::testing::WriteTextFile(File("Fasq.ini"), c.settings);
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "222", r);
    WhenShown(dlg, [&] {
      ulm::testing::Click(dlg.GetDlgItem(3124)->m_hWnd);  // add all
      ulm::testing::Click(dlg.GetDlgItem(3136)->m_hWnd);  // build
    });
    ASSERT_EQ(dlg.DoModal(), IDOK) << c.settings;
    ASSERT_EQ(dlg.m_nDocsBuilt, c.built) << c.settings;
    EXPECT_EQ(r.docs[0].docNum, demo::kNodesByTypeDoc);
    EXPECT_EQ(r.docs[0].totalCount, c.firstTotals) << c.settings;
    if (c.built > 1) {
      EXPECT_EQ(r.docs[1].totalCount, c.secondTotals) << c.settings;
    }
    EXPECT_EQ(r.totals[0].totalNum, 1);
    EXPECT_EQ(dlg.m_pSAgreg - r.totals.data(), c.firstTotals + std::max(c.secondTotals, 0)) << c.settings;
  }
}

// A document's hook runs before it is built with its code and the dialog's window; a negative
// result ends the run. Only plain library names from the system's binding folders are loaded.
TEST_F(DemoDialDocTest, TheDocumentHookRunsFromTheBindingFoldersOnly) {
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (41, 1, 7102)");
  const std::string log = File("hook.log");
  setenv("HM_HOOK_LOG", log.c_str(), 1);
  struct Case {
    const char* dll;
    const char* func;
    const char* result;
    int answer;         // of the dialog
    const char* boxed;  // the message, when one is shown
    const char* logged;
  };
  const Case cases[] = {
      {"hmhook", "HookDoc", "0", IDOK, nullptr, "7102 1\n"},
      {"hmhook", "", "0", IDOK, nullptr, ""},  // no function: built without a call
      {"hmhook", "HookDoc", "-1", IDCANCEL, "вернула -1 (функция HookDoc библиотеки hmhook)", "7102 1\n"},
      {"hmhook", "NoSuchHook", "0", IDCANCEL, "нет функции NoSuchHook", ""},
      {"../tests/hmhook", "HookDoc", "0", IDCANCEL, "библиотека обработки документа: ../tests/hmhook", ""},
      {"/tmp/hmhook", "HookDoc", "0", IDCANCEL, "библиотека обработки документа: /tmp/hmhook", ""},
  };
  for (const Case& c : cases) {
    std::remove(log.c_str());
    setenv("HM_HOOK_RESULT", c.result, 1);
    ExecCity(std::string("UPDATE descrdoc SET DLLNAME = '") + c.dll + "', FUNCNAME = '" + c.func +
             "' WHERE CODDOC = 7102");
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "41", r);
    EXPECT_EQ(dlg.DoModal(), c.answer) << c.dll << " " << c.func;
    EXPECT_EQ(dlg.m_nDocsBuilt, c.answer == IDOK ? 1 : 0);
    if (c.boxed) {
      ASSERT_EQ(m_boxes->Count(), 1u) << c.dll;
      EXPECT_NE(m_boxes->Boxes()[0].text.find(c.boxed), std::string::npos) << m_boxes->Boxes()[0].text;
    } else {
      EXPECT_EQ(m_boxes->Count(), 0u) << c.dll;
    }
    m_boxes->Clear();
    EXPECT_EQ(ulm::testing::ReadTextFile(log), c.logged) << c.dll << " " << c.func;
  }
  unsetenv("HM_HOOK_LOG");
  unsetenv("HM_HOOK_RESULT");
}

// A document of more than 1000 rows is built only when the user says so; a declined one leaves its
// slot to the next document.
TEST_F(DemoDialDocTest, ADeclinedLargeDocumentLeavesItsSlotToTheNext) {
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(
      net->ExecuteSQLNet("CREATE PROCEDURE qDocNodePairs AS SELECT a.NUMNODE FROM node AS a, node AS b"), 1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ExecCity(
      "INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA, REPORT) VALUES (7103, 'Пары узлов', "
      "'qDocNodePairs', 1)");
  ExecCity(
      "INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, SEE) VALUES (7103, 1, "
      "'NUMNODE', 'Узел', 8, 1, 1)");
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (43, 1, 7103)");
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (43, 2, 7102)");
  m_boxes->Answer("Пары узлов. ", IDNO);
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "43", r);
  WhenShown(dlg, [&] {
    ulm::testing::Click(dlg.GetDlgItem(3124)->m_hWnd);  // add all
    ulm::testing::Click(dlg.GetDlgItem(3136)->m_hWnd);  // build
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(m_boxes->Count(), 1u);
  const long pairs = std::stol(NetRows("SELECT COUNT(*) FROM node")[0][0]);
  EXPECT_NE(m_boxes->Boxes()[0].text.find(std::to_string(pairs * pairs)), std::string::npos)
      << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
  EXPECT_EQ(dlg.m_nDocsBuilt, 1);
  EXPECT_EQ(r.docs[0].docNum, demo::kLongBranchesDoc);
}

// A document with parameters: the number asked is typed, the date asked but kept out of the query,
// the person's code filled without asking; the number is remembered in Fasq.ini and offered the
// next time, and the parameter lines go with the document.
TEST_F(DemoDialDocTest, ParametersAreAskedRememberedAndSentToTheQuery) {
  auto heights = NetRows("SELECT GEOHNODE FROM node WHERE GEOHNODE IS NOT NULL ORDER BY GEOHNODE");
  ASSERT_GT(heights.size(), 4u);
  const std::string minh = Fixed(std::stod(heights[heights.size() / 2][0]), 2);
  auto nodes =
      NetRows("SELECT NUMNODE, NAMENODE, GEOHNODE FROM node WHERE GEOHNODE >= " + minh + " ORDER BY NUMNODE");
  ASSERT_FALSE(nodes.empty());
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "223", r);
    CString offered, date;
    bool shown = false;
    ylmtest::WhenActive("Узлы выше отметки", [&](CWnd* w) {
      shown = true;
      CWnd* edit = w->GetDlgItem(3106);
      edit->GetWindowText(offered);
      w->GetDlgItem(3615)->GetWindowText(date);
      if (run == 0) {
        edit->SetWindowText("");
        ulm::testing::TypeText(edit->m_hWnd, minh.c_str());
      }
      ulm::testing::Click(w->GetDlgItem(3012)->m_hWnd);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(shown);
    if (run == 1) {
      CString trimmed = offered;
      trimmed.Trim();
      EXPECT_EQ(std::string(trimmed), minh);
    }
    ASSERT_EQ(dlg.m_nDocsBuilt, 1);
    const ListDoc& d = r.docs[0];
    EXPECT_EQ(d.docNum, demo::kNodesAboveDoc);
    ASSERT_EQ(d.paramCount, 2);
    EXPECT_EQ(r.params[0].paramName, "Наименьшая отметка");
    EXPECT_EQ(std::string(r.params[0].paramText), minh);
    EXPECT_EQ(r.params[1].paramName, "Дата обхода");
    EXPECT_EQ(r.params[1].paramText.GetLength(), 10) << r.params[1].paramText;
    ASSERT_EQ(d.dataRowCount, static_cast<int>(nodes.size()));
    int cell = 0;
    for (size_t row = 0; row < nodes.size(); ++row)
      for (int col = 0; col < 3; ++col, ++cell) {
        std::string want = nodes[row][col];
        if (col == 2) want = Fixed(std::stod(want), 7);
        ASSERT_EQ(std::string(r.data[cell].cellText), want) << row << " " << col;
      }
  }
  char remembered[80] = "";
  GetPrivateProfileString("VARIABLE_7104", "MINH", "", remembered, sizeof remembered,
                          File("Fasq.ini").c_str());
  EXPECT_EQ(std::string(remembered), minh);
}

// A list whose documents share one input asks the values once: the second document has the same
// parameters and is built with the values the first was given.
TEST_F(DemoDialDocTest, TheDocumentsOfASharedListAreAskedTheirValuesOnce) {
  auto heights = NetRows("SELECT GEOHNODE FROM node WHERE GEOHNODE IS NOT NULL ORDER BY GEOHNODE");
  ASSERT_GT(heights.size(), 4u);
  const std::string minh = Fixed(std::stod(heights[heights.size() / 2][0]), 2);
  const auto nodes = NetRows("SELECT NUMNODE FROM node WHERE GEOHNODE >= " + minh);
  ASSERT_FALSE(nodes.empty());
  ExecCity(
      "INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA, REPORT) VALUES (7153, 'Узлы выше отметки, список', "
      "'qDocNodesAbove', 1)");
  ExecCity(
      "INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, SEE) VALUES (7153, 1, "
      "'NUMNODE', 'Узел', 8, 1, 1)");
  const std::string columns =
      "CODVAR, NUMVAR, NAMEVAR, TYPVAR, FORMAT, TYPECNTRL, WIDTHCNTRL, NUMCOLLIST, NUMROWLIST, QUERYVAR, "
      "NVARQUERY, CONDITION, NCOLQUERY, HEAD, ORDERVAR, NoData, DEFVAL";
  ExecCity("INSERT INTO VARIABLE (CODDOC, " + columns + ") SELECT 7153, " + columns +
           " FROM VARIABLE WHERE CODDOC = " + std::to_string(demo::kNodesAboveDoc));
  ExecCity("DELETE FROM listdocs WHERE LISTDOC = 46");
  ExecCity("DELETE FROM namlistd WHERE LISTDOC = 46");
  ExecCity("INSERT INTO namlistd (LISTDOC, NAMELIST, SAMEPARAM) VALUES (46, 'Узлы выше отметки', 1)");
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (46, 1, " +
           std::to_string(demo::kNodesAboveDoc) + "), (46, 2, 7153)");
  // Every input that is shown gets the height and is run.
  int shown = 0;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    CWnd* w = CWnd::GetActiveWindow();
    CString title;
    if (w) w->GetWindowText(title);
    if (!w || !w->IsWindowVisible() || title.Find("Узлы выше отметки") != 0 || !w->GetDlgItem(3012)) return;
    ++shown;
    CWnd* edit = w->GetDlgItem(3106);
    edit->SetWindowText("");
    ulm::testing::TypeText(edit->m_hWnd, minh.c_str());
    ulm::testing::Click(w->GetDlgItem(3012)->m_hWnd);
  });
  answer.start(5);
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "46", r);
  const INT_PTR result = dlg.DoModal();
  answer.stop();
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(dlg.m_nDocsBuilt, 2);
  for (int d = 0; d < 2; ++d) {
    SCOPED_TRACE(d);
    const ListDoc& doc = r.docs[d];
    EXPECT_EQ(doc.dataRowCount, static_cast<int>(nodes.size()));
    ASSERT_EQ(doc.paramCount, 2);
    EXPECT_EQ(std::string(r.params[d * 2].paramText), minh);
  }
}

// A class report hands the document its value: the document is built without asking, from the
// value the class report set for the person.
TEST_F(DemoDialDocTest, AClassReportsValueIsTheParametersValue) {
  auto heights = NetRows("SELECT GEOHNODE FROM node WHERE GEOHNODE IS NOT NULL ORDER BY GEOHNODE");
  ASSERT_GT(heights.size(), 4u);
  const int minh = static_cast<int>(std::stod(heights[heights.size() / 2][0]));
  auto nodes =
      NetRows("SELECT NUMNODE FROM node WHERE GEOHNODE >= " + std::to_string(minh) + " ORDER BY NUMNODE");
  auto below =
      NetRows("SELECT NUMNODE FROM node WHERE GEOHNODE < " + std::to_string(minh) + " ORDER BY NUMNODE");
  ASSERT_FALSE(nodes.empty());
  ASSERT_FALSE(below.empty());
  ASSERT_EQ(CallClassRepFilter(1, "LDPARAM", demo::kParamDocList, minh, "node", "NUMNODE", "", true), 1);
  const std::string page = ulm::testing::ReadTextFile(File("Doc/DD7104/Doc.Htm"));
  // The parameter's line (the page is written in the Cyrillic code page).
  EXPECT_NE(page.find(" - " + std::to_string(minh) + "<"), std::string::npos);
  EXPECT_NE(page.find(">" + nodes[0][0] + "<"), std::string::npos);
  EXPECT_EQ(page.find(">" + below[0][0] + "<"), std::string::npos);
  EXPECT_TRUE(NetRows("SELECT * FROM parsel").empty());
  // Read as a reader would: a row per node from that height on, its number first.
  const auto rows = PageRows(File("Doc/DD7104/Doc.Htm"));
  ASSERT_GE(rows.size(), nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    ASSERT_FALSE(rows[i].empty());
    EXPECT_EQ(rows[i][0], nodes[i][0]) << i;
  }
}

// Parameter rows the dialog cannot ask stop the document with a message naming what is wrong: a
// tenth parameter, a number format without its point, a date without its format, a row without a
// type. Nine parameters are asked.
TEST_F(DemoDialDocTest, ParameterRowsThatCannotBeAskedStopTheDocument) {
  struct Case {
    const char* change;
    const char* undo;
    const char* boxed;
  };
  auto addRows = [&](int last) {
    for (int n = 4; n <= last; ++n)
      ExecCity(
          "INSERT INTO VARIABLE (CODDOC, CODVAR, NUMVAR, NAMEVAR, TYPVAR, TYPECNTRL, NoData) VALUES (7104, "
          "'X" +
          std::to_string(n) + "', " + std::to_string(n) + ", 'Лишний', 1, 1, 1)");
  };
  const Case cases[] = {
      {"", "DELETE FROM VARIABLE WHERE CODDOC = 7104 AND NUMVAR > 3", "больше девяти параметров"},
      {"UPDATE VARIABLE SET FORMAT = '10' WHERE CODDOC = 7104 AND NUMVAR = 1",
       "UPDATE VARIABLE SET FORMAT = '6.2' WHERE CODDOC = 7104 AND NUMVAR = 1", "формат параметра 1."},
      {"UPDATE VARIABLE SET FORMAT = '' WHERE CODDOC = 7104 AND NUMVAR = 2",
       "UPDATE VARIABLE SET FORMAT = 'dd.MM.yyyy' WHERE CODDOC = 7104 AND NUMVAR = 2",
       "Узлы выше отметки.Не задан или неверен формат параметра 2."},
      {"UPDATE VARIABLE SET TYPVAR = NULL WHERE CODDOC = 7104 AND NUMVAR = 1",
       "UPDATE VARIABLE SET TYPVAR = 2 WHERE CODDOC = 7104 AND NUMVAR = 1",
       "Наименьшая отметка: у параметра не задан тип. Запрос qDocNodesAbove"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxed);
    if (*c.change)
      ExecCity(c.change);
    else
      addRows(10);
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "223", r);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nDocsBuilt, 0);
    ASSERT_GE(m_boxes->Count(), 1u);
    EXPECT_NE(m_boxes->Boxes()[0].text.find(c.boxed), std::string::npos) << m_boxes->Boxes()[0].text;
    m_boxes->Clear();
    ExecCity(c.undo);
  }
  // Nine rows: the six more are asked too (their values stay out of the query).
  addRows(9);
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "223", r);
  CString wildcard;
  ylmtest::WhenActive("Узлы выше отметки", [&](CWnd* w) {
    w->GetDlgItem(3605)->GetWindowText(wildcard);  // the ninth parameter's edit
    ulm::testing::Click(w->GetDlgItem(3012)->m_hWnd);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(wildcard, "*");
  EXPECT_EQ(r.docs[0].paramCount, 8);
  // MaxPar bounds the lines a document writes into the run's array.
  ulm::testing::WriteTextFile(File("Fasq.ini"), "[DOCUM]\nMaxPar=3\n");
  CDialDoc bounded;
  Records br;
  Prepare(bounded, "223", br);
  ylmtest::WhenActive("Узлы выше отметки", [&](CWnd* w) { ulm::testing::Click(w->GetDlgItem(3012)->m_hWnd); });
  ASSERT_EQ(bounded.DoModal(), IDOK);
  EXPECT_EQ(br.docs[0].paramCount, 3);
  EXPECT_EQ(std::string(br.params[3].paramName), "");
}

// A classifier code is looked up as it stands: a code above 255 names no class (it named the class
// of its low byte), a negative one neither.
TEST_F(DemoDialDocTest, AClassifierCodeNamesOnlyItsOwnClass) {
  ExecCity("INSERT INTO codtech (CODCLAS, CODSCLAS, NAME) VALUES (901, 44, 'Сорок четыре')");
  ExecCity("INSERT INTO codtech (CODCLAS, CODSCLAS, NAME) VALUES (901, 255, 'Двести пятьдесят пять')");
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "222", r);
  for (const auto& [code, name] : std::vector<std::pair<int, std::string>>{
           {44, "Сорок четыре"}, {300, ""}, {-1, ""}, {255, "Двести пятьдесят пять"}}) {
    SCOPED_TRACE(code);
    dlg.m_nCellClass = code;
    CString text;
    ASSERT_TRUE(dlg.TechClassName(901, &text));
    text.TrimRight();
    EXPECT_EQ(std::string(text), name);
  }
  delete dlg.m_pRecCodTech;
  dlg.m_pRecCodTech = nullptr;
}

// A hidden column that feeds totals is written with its cells, and a classifier column among them
// is named like a shown one: its class is in the look-up's filter (it came out empty, or the run
// stopped when no shown column had a class).
TEST_F(DemoDialDocTest, AHiddenTotalColumnOfClassifierCodesIsNamed) {
  const auto rows = NetRows("SELECT NUMNODE, TYPENODE FROM node ORDER BY TYPENODE, NUMNODE");
  ASSERT_GT(rows.size(), 2u);
  for (const auto& type : ColumnOf(NetRows("SELECT DISTINCT TYPENODE FROM node WHERE TYPENODE IS NOT NULL"), 0)) {
    ExecCity("INSERT INTO codtech (CODCLAS, CODSCLAS, NAME) VALUES (902, " + type + ", 'Тип " + type + "')");
    ExecCity("INSERT INTO codtech (CODCLAS, CODSCLAS, NAME) VALUES (903, " + type + ", 'Вид " + type + "')");
  }
  ExecCity(
      "INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA, REPORT) VALUES (7151, 'Узлы с типом', "
      "'qDocNodesByType', 1)");
  ExecCity("DELETE FROM listdocs WHERE LISTDOC=44");
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (44, 1, 7151)");
  struct Case {
    const char* name;
    const char* shownClass;  // the class of the shown type column, none when it is no classifier
  };
  for (const Case& c : {Case{"only the hidden column names", nullptr}, Case{"both name", "903"}}) {
    SCOPED_TRACE(c.name);
    ExecCity("DELETE FROM DESCRCOL WHERE CODDOC = 7151");
    ExecCity(
        "INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, SEE, NoSeeAgr) VALUES "
        "(7151, 1, 'NUMNODE', 'Узел', 8, 1, 1, 0)");
    ExecCity(
        "INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, SEE, NoSeeAgr, ClassID, "
        "FieldType) VALUES (7151, 2, 'TYPENODE', 'Тип', 10, 5, 0, 1, 902, 4)");
    ExecCity(std::string("INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, SEE, "
                         "NoSeeAgr, ClassID, FieldType) VALUES (7151, 3, 'TYPENODE', 'Вид', 10, ") +
             (c.shownClass ? "5, 1, 0, " + std::string(c.shownClass) + ", 4)" : "1, 1, 0, NULL, NULL)"));
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "44", r);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(dlg.m_nDocsBuilt, 1);
    ASSERT_EQ(r.docs[0].colCount, 3);
    EXPECT_EQ(r.cols[1].colHidden, 1);
    ASSERT_EQ(r.data.GetSize(), static_cast<INT_PTR>(rows.size() * 3));
    auto trimmed = [](CString text) { return std::string(text.TrimRight()); };
    for (size_t row = 0; row < rows.size(); ++row) {
      const std::string type = rows[row][1];
      EXPECT_EQ(trimmed(r.data[row * 3 + 1].cellText), type.empty() ? "" : "Тип " + type);
      EXPECT_EQ(trimmed(r.data[row * 3 + 2].cellText),
                c.shownClass && !type.empty() ? "Вид " + type : type);
    }
    delete dlg.m_pRecCodTech;
    dlg.m_pRecCodTech = nullptr;
  }
}

// A value of two places fills both, a value kept out of the query fills none: the query of two
// parameters gets the first value twice. The person's saved values are taken without asking.
TEST_F(DemoDialDocTest, AValueFillsAsManyPlacesAsItsRowSays) {
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(
      net->ExecuteSQLNet("CREATE PROCEDURE qDocNodesAt (lo DOUBLE, hi DOUBLE) AS SELECT NUMNODE FROM node "
                         "WHERE GEOHNODE >= lo AND GEOHNODE < hi + 0.001 ORDER BY NUMNODE"),
      1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  auto heights = NetRows("SELECT GEOHNODE FROM node WHERE GEOHNODE IS NOT NULL ORDER BY GEOHNODE");
  ASSERT_GT(heights.size(), 4u);
  const std::string at = heights[heights.size() / 2][0];
  ExecCity(
      "INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA, REPORT) VALUES (7105, 'Узлы на отметке', "
      "'qDocNodesAt', 1)");
  ExecCity(
      "INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, SEE) VALUES (7105, 1, "
      "'NUMNODE', 'Узел', 8, 1, 1)");
  ExecCity(
      "INSERT INTO VARIABLE (CODDOC, CODVAR, NUMVAR, NAMEVAR, TYPVAR, FORMAT, TYPECNTRL, ORDERVAR, NoData) "
      "VALUES (7105, 'AT', 1, 'Отметка', 1, '', 1, 2, 0)");
  ExecCity(
      "INSERT INTO VARIABLE (CODDOC, CODVAR, NUMVAR, NAMEVAR, TYPVAR, FORMAT, TYPECNTRL, ORDERVAR, NoData) "
      "VALUES (7105, 'NOTE', 2, 'Примечание', 1, '', 1, 1, 1)");
  // The document alone in list 44 (the town keeps its search document there).
  ExecCity("DELETE FROM listdocs WHERE LISTDOC=44");
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (44, 1, 7105)");
  ASSERT_EQ(
      net->ExecuteSQLNet(CString("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (1, 7105, 2, "
                                 "'99999'), (1, 7105, 1, '") +
                         at.c_str() + "')"),
      1);
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "44", r);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(dlg.m_nDocsBuilt, 1);
  auto nodes = NetRows("SELECT NUMNODE FROM node WHERE GEOHNODE >= " + at + " AND GEOHNODE < " + at +
                       " + 0.001 ORDER BY NUMNODE");
  ASSERT_FALSE(nodes.empty());
  ASSERT_EQ(r.docs[0].dataRowCount, static_cast<int>(nodes.size()));
  for (size_t row = 0; row < nodes.size(); ++row) EXPECT_EQ(std::string(r.data[row].cellText), nodes[row][0]);
  ASSERT_EQ(r.docs[0].paramCount, 2);
  EXPECT_EQ(std::string(r.params[0].paramText), at);
  EXPECT_EQ(std::string(r.params[1].paramText), "99999");
}

// The document with list parameters: the drop-down list of node types feeds the list box of the
// nodes of the chosen type. A type changed by the keyboard, or a closed drop-down list, fills the
// nodes again; the chosen node goes to the query, both choices to the document's lines and to the
// remembered places, which the next input offers again.
TEST_F(DemoDialDocTest, AListFeedsTheListOfTheNodesOfTheChosenType) {
  const auto types =
      ColumnOf(NetRows("SELECT DISTINCT TYPENODE FROM node WHERE TYPENODE IS NOT NULL ORDER BY 1"), 0);
  ASSERT_GE(types.size(), 3u);
  auto nodesOf = [&](const std::string& type) {
    return NetRows("SELECT NAMENODE, NUMNODE FROM node WHERE TYPENODE = " + type + " ORDER BY NUMNODE");
  };
  const auto third = nodesOf(types[2]);
  ASSERT_GE(third.size(), 2u);
  const auto branches = NetRows("SELECT NBRANCH FROM branch WHERE NUMNODE = " + third[1][1] +
                                " OR ANUMNODE = " + third[1][1] + " ORDER BY NBRANCH");
  ASSERT_FALSE(branches.empty());
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "224", r);
    std::vector<std::string> offeredTypes, firstNodes, nodesAfterKeys, nodesAfterClose;
    int typeShown = -1, nodeShown = -1;
    ylmtest::WhenActive("Участки у узла", [&](CWnd* w) {
      CWnd* typeList = w->GetDlgItem(3606);
      CWnd* nodeList = w->GetDlgItem(3602);
      offeredTypes = Entries(typeList, true);
      firstNodes = Entries(nodeList, false);
      typeShown = static_cast<int>(typeList->SendMessage(CB_GETCURSEL));
      nodeShown = static_cast<int>(nodeList->SendMessage(LB_GETCURSEL));
      if (run == 0) {
        ulm::testing::PressKey(typeList->m_hWnd, VK_DOWN);
        ulm::testing::PressKey(typeList->m_hWnd, VK_DOWN);
        nodesAfterKeys = Entries(nodeList, false);
        typeList->SendMessage(CB_SHOWDROPDOWN, TRUE);
        typeList->SendMessage(CB_SHOWDROPDOWN, FALSE);
        nodesAfterClose = Entries(nodeList, false);
        ulm::testing::PressKey(nodeList->m_hWnd, VK_DOWN);
      }
      ulm::testing::Click(w->GetDlgItem(3012)->m_hWnd);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(offeredTypes, types);
    if (run == 0) {
      EXPECT_EQ(typeShown, 0);
      EXPECT_EQ(firstNodes, ColumnOf(nodesOf(types[0]), 0));
      EXPECT_EQ(nodesAfterKeys, ColumnOf(third, 0));
      EXPECT_EQ(nodesAfterClose, ColumnOf(third, 0));
    } else {
      // The remembered places: the third type and its second node.
      EXPECT_EQ(typeShown, 2);
      EXPECT_EQ(firstNodes, ColumnOf(third, 0));
      EXPECT_EQ(nodeShown, 1);
    }
    ASSERT_EQ(dlg.m_nDocsBuilt, 1);
    const ListDoc& d = r.docs[0];
    EXPECT_EQ(d.docNum, demo::kNodeBranchesDoc);
    ASSERT_EQ(d.paramCount, 2);
    EXPECT_EQ(r.params[0].paramName, "Тип узла");
    EXPECT_EQ(std::string(r.params[0].paramText), types[2]);
    EXPECT_EQ(r.params[1].paramName, "Узел");
    EXPECT_EQ(std::string(r.params[1].paramText), third[1][0]);
    ASSERT_EQ(d.dataRowCount, static_cast<int>(branches.size()));
    for (size_t row = 0; row < branches.size(); ++row)
      EXPECT_EQ(std::string(r.data[row * 4].cellText), branches[row][0]) << row;
  }
  char remembered[80] = "";
  GetPrivateProfileString("VARIABLE_7106", "NOD", "", remembered, sizeof remembered,
                          File("Fasq.ini").c_str());
  EXPECT_EQ(std::string(remembered), "1");
}

// An always-open sorted list whose key column holds names (no whole numbers) sends the name of the
// chosen entry to the query.
TEST_F(DemoDialDocTest, ASortedListWithNamesAsKeysSendsTheChosenName) {
  const auto nodes = NetRows("SELECT NAMENODE, NUMNODE FROM node WHERE NAMENODE IS NOT NULL ORDER BY NAMENODE");
  ASSERT_GE(nodes.size(), 2u);
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(net->ExecuteSQLNet("CREATE PROCEDURE qListNodeNames AS SELECT DISTINCT NAMENODE AS SHOWN, NAMENODE "
                               "FROM node WHERE NAMENODE IS NOT NULL"),
            1);
  ASSERT_EQ(net->ExecuteSQLNet("CREATE PROCEDURE qDocNodeByName (nam TEXT(50)) AS SELECT NUMNODE, NAMENODE FROM "
                               "node WHERE NAMENODE = nam ORDER BY NUMNODE"),
            1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ExecCity(
      "INSERT INTO VARIABLE (CODDOC, CODVAR, NUMVAR, NAMEVAR, TYPVAR, FORMAT, TYPECNTRL, WIDTHCNTRL, NUMROWLIST, "
      "QUERYVAR, NCOLQUERY, ORDERVAR) VALUES (7990, 'Nam', 1, 'Узел', 5, '', 41, 20, 5, 'qListNodeNames', 2, 1)");
  CRECVARIABLE vars(GetCurDB(CBS_CITY));
  vars.m_strFilter = "CODDOC=7990";
  ASSERT_EQ(vars.OpenNet("", 4, "", static_cast<UINT>(-1)), 1);
  CDialVar dlg;
  dlg.m_pRecVar = &vars;
  dlg.m_nCodDoc = 7990;
  dlg.m_strQuery = "qDocNodeByName";
  dlg.m_strTitle = "Узел по имени";
  dlg.m_pDbList = dlg.m_pDbQuery = net;
  dlg.m_pDbDoc = GetCurDB(CBS_CITY);
  dlg.m_bDocMode = 1;
  dlg.m_strIniFile = File("Fasq.ini").c_str();
  std::string chosen;
  ylmtest::WhenActive("Узел по имени", [&](CWnd* w) {
    CWnd* list = w->GetDlgItem(3606);
    list->SendMessage(CB_SETCURSEL, 1);
    char text[256] = "";
    list->SendMessage(CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
    chosen = text;
    ulm::testing::Click(w->GetDlgItem(3012)->m_hWnd);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_FALSE(chosen.empty());
  EXPECT_EQ(std::string(dlg.m_arrValue[0]), chosen);
  EXPECT_EQ(std::string(dlg.m_arrListText[0]), chosen);
  ASSERT_NE(dlg.m_pRecData, nullptr);
  dlg.m_pRecData->Close();
  delete dlg.m_pRecData;
}

// Values handed over (the person's saved values) build the document without asking; the lines
// name the list entries whose keys they are, the dependent list read with the value that feeds it.
TEST_F(DemoDialDocTest, HandedOverListValuesAreNamedByTheirLists) {
  const auto nodes = NetRows(
      "SELECT NAMENODE, NUMNODE, TYPENODE FROM node WHERE TYPENODE IS NOT NULL ORDER BY "
      "NUMNODE DESC");
  ASSERT_FALSE(nodes.empty());
  const std::string name = nodes[0][0], num = nodes[0][1], type = nodes[0][2];
  ASSERT_EQ(GetCurDB(CBS_NET)->ExecuteSQLNet(
                CString(("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (1, 7106, 1, '" + type +
                         "'), (1, 7106, 2, '" + num + "')")
                            .c_str())),
            1);
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "224", r);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(dlg.m_nDocsBuilt, 1);
  ASSERT_EQ(r.docs[0].paramCount, 2);
  EXPECT_EQ(std::string(r.params[0].paramText), type);
  EXPECT_EQ(std::string(r.params[1].paramText), name);
  const auto branches = NetRows("SELECT NBRANCH FROM branch WHERE NUMNODE = " + num +
                                " OR ANUMNODE = " + num + " ORDER BY NBRANCH");
  EXPECT_EQ(r.docs[0].dataRowCount, static_cast<int>(branches.size()));
}

// A list query without rows stops the input with a message naming the parameter; the document is
// not built and not asked again.
TEST_F(DemoDialDocTest, AnEmptyListStopsTheDocument) {
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(
      net->ExecuteSQLNet("CREATE PROCEDURE qListNoTypes AS SELECT TYPENODE AS TYPETEXT, TYPENODE FROM node "
                         "WHERE TYPENODE < 0"),
      1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ExecCity("UPDATE VARIABLE SET QUERYVAR = 'qListNoTypes' WHERE CODDOC = 7106 AND NUMVAR = 1");
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "224", r);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_nDocsBuilt, 0);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("'Тип узла'"), std::string::npos) << m_boxes->Boxes()[0].text;
  EXPECT_NE(m_boxes->Boxes()[0].text.find("Список значений параметра пуст"), std::string::npos);
  m_boxes->Clear();
}

// A list fed by an edit is filled at the first press of the run button, which keeps the dialog
// open, and again whenever the edit's value changed; a press with the values the lists were filled
// for runs the query.
TEST_F(DemoDialDocTest, AListFedByAnEditIsFilledBeforeTheQueryRuns) {
  ExecCity("UPDATE VARIABLE SET TYPVAR = 1, TYPECNTRL = 1 WHERE CODDOC = 7106 AND NUMVAR = 1");
  const auto types =
      ColumnOf(NetRows("SELECT DISTINCT TYPENODE FROM node WHERE TYPENODE IS NOT NULL ORDER BY 1"), 0);
  ASSERT_GE(types.size(), 3u);
  auto names = [&](const std::string& type) {
    return ColumnOf(NetRows("SELECT NAMENODE FROM node WHERE TYPENODE = " + type + " ORDER BY NUMNODE"), 0);
  };
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "224", r);
  std::vector<std::string> atStart, afterFirst, afterChange;
  bool openAfterFirst = false, openAfterChange = false;
  ylmtest::WhenActive("Участки у узла", [&](CWnd* w) {
    CWnd* edit = w->GetDlgItem(3106);
    CWnd* nodeList = w->GetDlgItem(3602);
    CWnd* run = w->GetDlgItem(3012);
    atStart = Entries(nodeList, false);
    edit->SetWindowText("");
    ulm::testing::TypeText(edit->m_hWnd, types[1].c_str());
    ulm::testing::Click(run->m_hWnd);
    openAfterFirst = w->IsWindowVisible();
    afterFirst = Entries(nodeList, false);
    edit->SetWindowText("");
    ulm::testing::TypeText(edit->m_hWnd, types[2].c_str());
    ulm::testing::Click(run->m_hWnd);
    openAfterChange = w->IsWindowVisible();
    afterChange = Entries(nodeList, false);
    ulm::testing::Click(run->m_hWnd);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(atStart.empty());
  EXPECT_TRUE(openAfterFirst);
  EXPECT_EQ(afterFirst, names(types[1]));
  EXPECT_TRUE(openAfterChange);
  EXPECT_EQ(afterChange, names(types[2]));
  ASSERT_EQ(dlg.m_nDocsBuilt, 1);
  ASSERT_EQ(r.docs[0].paramCount, 2);
  EXPECT_EQ(std::string(r.params[0].paramText), types[2]);
  EXPECT_EQ(std::string(r.params[1].paramText), names(types[2])[0]);
}

// Values that give no rows: the document is not built, and a person without saved values is asked
// whether to change them; Yes shows the dialog again, and the values entered then build it. The
// declined input leaves no parameter lines.
TEST_F(DemoDialDocTest, AnInputWithoutRowsIsAskedAgain) {
  // A query of the height alone: a document without the person's code.
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(
      net->ExecuteSQLNet("CREATE PROCEDURE qDocNodesFrom (minh DOUBLE) AS SELECT NUMNODE, NAMENODE, GEOHNODE "
                         "FROM node WHERE GEOHNODE >= minh ORDER BY NUMNODE"),
      1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ExecCity("UPDATE descrdoc SET QUERYDATA = 'qDocNodesFrom' WHERE CODDOC = 7104");
  ExecCity("DELETE FROM VARIABLE WHERE CODDOC = 7104 AND NUMVAR = 3");
  auto heights = NetRows("SELECT GEOHNODE FROM node WHERE GEOHNODE IS NOT NULL ORDER BY GEOHNODE");
  ASSERT_GT(heights.size(), 4u);
  const std::string minh = Fixed(std::stod(heights[heights.size() / 2][0]), 2);
  auto nodes = NetRows("SELECT NUMNODE FROM node WHERE GEOHNODE >= " + minh + " ORDER BY NUMNODE");
  ASSERT_FALSE(nodes.empty());
  m_boxes->Answer("Изменить значения?", IDYES);
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "223", r);
  int shown = 0;
  HWND first = nullptr;
  // Each showing of the dialog is a window of its own (the first stays up until its loop ends).
  std::function<void(CWnd*)> enter = [&](CWnd* w) {
    if (w->m_hWnd == first) {
      ylmtest::WhenActive("Узлы выше отметки", enter);
      return;
    }
    CWnd* edit = w->GetDlgItem(3106);
    edit->SetWindowText("");
    if (++shown == 1) {
      first = w->m_hWnd;
      ylmtest::WhenActive("Узлы выше отметки", enter);
      ulm::testing::TypeText(edit->m_hWnd, "99999");
    } else {
      ulm::testing::TypeText(edit->m_hWnd, minh.c_str());
    }
    ulm::testing::Click(w->GetDlgItem(3012)->m_hWnd);
  };
  ylmtest::WhenActive("Узлы выше отметки", enter);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(shown, 2);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("документ не построен"), std::string::npos)
      << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
  ASSERT_EQ(dlg.m_nDocsBuilt, 1);
  EXPECT_EQ(r.docs[0].dataRowCount, static_cast<int>(nodes.size()));
  ASSERT_EQ(r.docs[0].paramCount, 2);
  EXPECT_EQ(std::string(r.params[0].paramText), minh);
}

// A title query with parameters takes the document's values (the person's code among them, a value
// kept out of the query left out of it too) and appends its lines.
TEST_F(DemoDialDocTest, ATitleQueryTakesTheDocumentsValues) {
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(
      net->ExecuteSQLNet("CREATE PROCEDURE qTitleNodesAbove (minh DOUBLE, pers LONG) AS SELECT Count(*) AS "
                         "TitleDoc FROM node WHERE GEOHNODE >= minh AND pers = 1"),
      1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ExecCity("UPDATE descrdoc SET QueryTitle = 'qTitleNodesAbove' WHERE CODDOC = 7104");
  auto heights = NetRows("SELECT GEOHNODE FROM node WHERE GEOHNODE IS NOT NULL ORDER BY GEOHNODE");
  ASSERT_GT(heights.size(), 4u);
  const std::string minh = Fixed(std::stod(heights[heights.size() / 2][0]), 2);
  const auto count = NetRows("SELECT Count(*) FROM node WHERE GEOHNODE >= " + minh);
  // The person's saved values: the height and the date.
  ASSERT_EQ(net->ExecuteSQLNet(
                CString(("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (1, 7104, 1, '" + minh +
                         "'), (1, 7104, 2, '01.02.2026')")
                            .c_str())),
            1);
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "223", r);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(dlg.m_nDocsBuilt, 1);
  EXPECT_EQ(r.docs[0].textLineCount, 1);
  ASSERT_EQ(r.lines.GetSize(), 1);
  EXPECT_EQ(std::string(r.lines[0]), count[0][0]);
}

namespace {

struct HeadCell {
  int level, first, span;
  std::string text;
};

std::vector<HeadCell> HeadCells(const Records& r, int from, int count) {
  std::vector<HeadCell> out;
  for (int i = from; i < from + count; ++i)
    out.push_back(
        {r.heads[i].headLevel, r.heads[i].headFirstCol, r.heads[i].headSpan, r.heads[i].headText.str()});
  return out;
}

void ExpectCells(const std::vector<HeadCell>& got, const std::vector<HeadCell>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].level, want[i].level);
    EXPECT_EQ(got[i].first, want[i].first);
    EXPECT_EQ(got[i].span, want[i].span);
    EXPECT_EQ(got[i].text, want[i].text);
  }
}

}  // namespace

// The heading query of a document gives its heading level by level: equal neighbours of the top
// level merge, the bottom level has a cell per column; the query's format prints the heights, and
// the page shows the merged cell over its three columns.
TEST_F(DemoDialDocTest, AHeadingQueryGivesTheDocumentsHeadingLevelByLevel) {
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "225", r);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(dlg.m_nDocsBuilt, 1);
  const ListDoc& d = r.docs[0];
  EXPECT_EQ(d.docNum, demo::kNodesHeadingDoc);
  ExpectCells(HeadCells(r, 0, d.upperHeadCount), {{1, 1, 3, "Узел"},
                                                  {1, 4, 1, "Высота"},
                                                  {2, 1, 1, "Номер"},
                                                  {2, 2, 1, "Наименование"},
                                                  {2, 3, 1, "Тип"},
                                                  {2, 4, 1, "Отметка, м"}});
  auto nodes = NetRows("SELECT NUMNODE, NAMENODE, TYPENODE, GEOHNODE FROM node ORDER BY TYPENODE, NUMNODE");
  ASSERT_EQ(d.dataRowCount, static_cast<int>(nodes.size()));
  EXPECT_EQ(r.cols[3].colFormat, "6.1");
  ASSERT_EQ(r.data.GetSize(), static_cast<INT_PTR>(nodes.size() * 4));
  for (size_t row = 0; row < nodes.size(); ++row) {
    const std::string h = nodes[row][3];
    // The heading's format 6.1, widened by five.
    ASSERT_EQ(std::string(r.data[row * 4 + 3].cellText), h.empty() ? "" : Fixed(std::stod(h), 6)) << row;
  }
  CStringArray out;
  ASSERT_EQ(CallDocNoView("225", 0, &out), 1);
  const std::string page = ulm::testing::ReadTextFile(File("Doc/DD7108/Doc.Htm"));
  EXPECT_NE(page.find("colspan=\"3\""), std::string::npos);
  // Read as a reader would: a row per node, the height at the heading's precision.
  const auto rows = PageRows(File("Doc/DD7108/Doc.Htm"));
  ASSERT_GE(rows.size(), nodes.size());
  for (size_t row = 0; row < nodes.size(); ++row) {
    const std::string& h = nodes[row][3];
    ASSERT_EQ(rows[row], (std::vector<std::string>{nodes[row][0], nodes[row][1], nodes[row][2],
                                                   h.empty() ? "" : Fixed(std::stod(h), 1)}))
        << row;
  }
}

// A cell never spans a cell boundary of the level above (the middle level x, x, x under A, A, B gives
// two cells); a heading of reserved columns only gives no cell but its divisors and formats; a
// heading of more rows than a document holds stops the run with a message.
TEST_F(DemoDialDocTest, HeadingCellsKeepWithinTheCellsAboveThem) {
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(
      net->ExecuteSQLNet(
          "CREATE PROCEDURE qHeadThree AS SELECT 1 AS FMEMBER, 'A' AS L1, 'x' AS L2, 'p' AS L3, '10' AS "
          "CTRCAN UNION ALL SELECT 2, 'A', 'x', 'p', '1' UNION ALL SELECT 3, 'B', 'x', 'q', '1' UNION ALL "
          "SELECT 4, 'B', 'y', 'q', '1' ORDER BY FMEMBER"),
      1);
  ASSERT_EQ(net->ExecuteSQLNet("CREATE PROCEDURE qHeadFormsOnly AS SELECT NUMNODE AS FMEMBER, '4.0' AS FORM, "
                               "'100' AS CTRCAN FROM node WHERE NUMNODE IN (SELECT MIN(NUMNODE) FROM node)"),
            1);
  ASSERT_EQ(
      net->ExecuteSQLNet("CREATE PROCEDURE qHeadHuge AS SELECT a.NAMENODE AS H FROM node AS a, node AS b"),
      1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  auto nodes = NetRows("SELECT GEOHNODE FROM node ORDER BY TYPENODE, NUMNODE");
  ASSERT_FALSE(nodes.empty());
  ASSERT_FALSE(nodes[0][0].empty());
  const double h = std::stod(nodes[0][0]);

  ExecCity("UPDATE descrdoc SET QUERYHEAD = 'qHeadThree' WHERE CODDOC = 7108");
  {
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "225", r);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ExpectCells(HeadCells(r, 0, r.docs[0].upperHeadCount), {{1, 1, 2, "A"},
                                                            {1, 3, 2, "B"},
                                                            {2, 1, 2, "x"},
                                                            {2, 3, 1, "x"},
                                                            {2, 4, 1, "y"},
                                                            {3, 1, 1, "p"},
                                                            {3, 2, 1, "p"},
                                                            {3, 3, 1, "q"},
                                                            {3, 4, 1, "q"}});
    // The first divisor belongs to the first number column; the format is the description's.
    EXPECT_EQ(std::string(r.data[3].cellText), Fixed(h / 10, 7));
  }
  ExecCity("UPDATE descrdoc SET QUERYHEAD = 'qHeadFormsOnly' WHERE CODDOC = 7108");
  {
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "225", r);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(r.docs[0].upperHeadCount, 0);
    EXPECT_EQ(std::string(r.data[3].cellText), Fixed(h / 100, 5));
  }
  ExecCity("UPDATE descrdoc SET QUERYHEAD = 'qHeadHuge' WHERE CODDOC = 7108");
  {
    const long n = std::stol(NetRows("SELECT COUNT(*) FROM node")[0][0]);
    ASSERT_GT(n * n, 500);
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "225", r);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nDocsBuilt, 0);
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_NE(m_boxes->Boxes()[0].text.find("'Узлы под общей шапкой'"), std::string::npos)
        << m_boxes->Boxes()[0].text;
    m_boxes->Clear();
  }
}

// A heading's divisor written with a decimal comma divides as the number it is.
TEST_F(DemoDialDocTest, AHeadingsDivisorWithADecimalCommaDivides) {
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(net->ExecuteSQLNet("CREATE PROCEDURE qHeadComma AS SELECT NUMNODE AS FMEMBER, '0,5' AS CTRCAN FROM node "
                               "WHERE NUMNODE IN (SELECT MIN(NUMNODE) FROM node)"),
            1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  auto nodes = NetRows("SELECT GEOHNODE FROM node ORDER BY TYPENODE, NUMNODE");
  ASSERT_FALSE(nodes.empty());
  ASSERT_FALSE(nodes[0][0].empty());
  ExecCity("UPDATE descrdoc SET QUERYHEAD = 'qHeadComma' WHERE CODDOC = 7108");
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "225", r);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(std::string(r.data[3].cellText), Fixed(std::stod(nodes[0][0]) / 0.5, 7));
}

// The person's units serve the documents without a heading query, in any run: a heading document
// whose column is of a kind the person measures prints the same values under the same title alone
// and after a document that took the units.
TEST_F(DemoDialDocTest, ThePersonsUnitsAreDecidedForEachDocument) {
  ExecCity("UPDATE DESCRCOL SET TYPPAR = " + std::to_string(demo::kLengthParam) +
           " WHERE CODDOC = " + std::to_string(demo::kNodesHeadingDoc) + " AND NAMSQLCOL = 'GEOHNODE'");
  auto heights = NetRows("SELECT GEOHNODE FROM node ORDER BY TYPENODE, NUMNODE");
  ASSERT_FALSE(heights.empty());
  ASSERT_FALSE(heights[0][0].empty());
  const std::string height = Fixed(std::stod(heights[0][0]), 6);
  struct Built {
    std::string title, first;
  };
  // Builds the chosen lists whole; the heading document's column title and first height, and the
  // title of the long branches' length column when that document was built.
  auto build = [&](const char* lists, std::string* lengthTitle) {
    CDialDoc dlg;
    Records r;
    Prepare(dlg, lists, r);
    // A list of one document is built at once; the others by real clicks.
    if (lengthTitle)
      WhenShown(dlg, [&] {
        ulm::testing::Click(dlg.GetDlgItem(3124)->m_hWnd);  // add all
        ulm::testing::Click(dlg.GetDlgItem(3136)->m_hWnd);  // build
      });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    Built b;
    int col = 0, cell = 0;
    for (int d = 0; d < dlg.m_nDocsBuilt; ++d) {
      const ListDoc& doc = r.docs[d];
      if (doc.docNum == demo::kNodesHeadingDoc) {
        b.title = std::string(r.cols[col + 3].colTitle);
        b.first = std::string(r.data[cell + 3].cellText);
      } else if (doc.docNum == demo::kLongBranchesDoc && lengthTitle) {
        *lengthTitle = std::string(r.cols[col + 3].colTitle);
      }
      col += doc.colCount;
      cell += doc.dataRowCount * doc.colCount;
    }
    return b;
  };
  std::string lengthTitle;
  const Built alone = build("225", nullptr);
  const Built after = build("222,225", &lengthTitle);
  EXPECT_EQ(alone.title, "Отметка, м");
  EXPECT_EQ(alone.first, height);
  EXPECT_EQ(after.title, alone.title);
  EXPECT_EQ(after.first, height);
  EXPECT_EQ(lengthTitle, "Длина (км)");
}

// A date cell is shown in its column's format, whatever stamp the base gives.
TEST_F(DemoDialDocTest, ADateCellIsShownInItsColumnsFormat) {
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(net->ExecuteSQLNet("CREATE PROCEDURE qDocDates AS SELECT NUMNODE, #2020-01-05 10:30:00# AS DT FROM "
                               "node WHERE NUMNODE < 4 ORDER BY NUMNODE"),
            1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (299, 1, 7199)");
  ExecCity("INSERT INTO descrdoc (CODDOC, NAMEDOC, NCOL_HEAD, QUERYDATA, QUERYHEAD, REPORT, SEARCH, REFER, DSELECT, "
           "VIDOBJ, TRANS, ExistAgr, MinWidCol, BreakPage, CrossTab, IsNumRec) VALUES (7199, 'Даты', 0, "
           "'qDocDates', '', 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0)");
  ExecCity("INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, FORMAT, TYPCENTR, SEE, "
           "TYPPAR) VALUES (7199, 1, 'NUMNODE', 'Номер', 8, 1, '', 3, 1, 0), (7199, 2, 'DT', 'День', 10, 3, "
           "'dd.MM.yyyy', 2, 1, 0), (7199, 3, 'DT', 'Время', 16, 3, 'dd.MM.yyyy HH:mm', 2, 1, 0)");
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "299", r);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(r.docs[0].dataRowCount, 3);
  ASSERT_EQ(r.data.GetSize(), 9);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(std::string(r.data[row * 3 + 1].cellText), "05.01.2020") << row;
    EXPECT_EQ(std::string(r.data[row * 3 + 2].cellText), "05.01.2020 10:30") << row;
  }
  // So is a header column's.
  ExecCity("UPDATE descrdoc SET NCOL_HEAD = 2 WHERE CODDOC = 7199");
  CDialDoc heads;
  Records h;
  Prepare(heads, "299", h);
  ASSERT_EQ(heads.DoModal(), IDOK);
  ASSERT_EQ(h.docs[0].sideHeadCount, 6);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(std::string(h.sides[3 + row].sideText), "05.01.2020") << row;
}

// A number header column read with a decimal comma keeps its fraction.
TEST_F(DemoDialDocTest, ANumberHeaderColumnReadsADecimalComma) {
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(net->ExecuteSQLNet("CREATE PROCEDURE qDocCommas AS SELECT '12,5' AS V, NUMNODE FROM node WHERE NUMNODE "
                               "< 3 ORDER BY NUMNODE"),
            1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (298, 1, 7198)");
  ExecCity("INSERT INTO descrdoc (CODDOC, NAMEDOC, NCOL_HEAD, QUERYDATA, QUERYHEAD, REPORT, SEARCH, REFER, DSELECT, "
           "VIDOBJ, TRANS, ExistAgr, MinWidCol, BreakPage, CrossTab, IsNumRec) VALUES (7198, 'Доли', 1, "
           "'qDocCommas', '', 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0)");
  ExecCity("INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, FORMAT, TYPCENTR, SEE, "
           "TYPPAR) VALUES (7198, 1, 'V', 'Доля', 8, 2, '6.1', 3, 1, 0), (7198, 2, 'NUMNODE', 'Номер', 8, 1, '', "
           "3, 1, 0)");
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "298", r);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(r.docs[0].sideHeadCount, 2);
  EXPECT_EQ(std::string(r.sides[0].sideText), "12.5");
}

// Header columns: the node type is shown once, spanning the rows of its nodes, and the inner, last
// header column, the node's number, has a cell per row; the rows carry the other columns only. With
// the type as the only header column, it is the last one and has a cell per row.
TEST_F(DemoDialDocTest, HeaderColumnsSpanTheRowsOfEqualValues) {
  auto nodes = NetRows("SELECT TYPENODE, NUMNODE, NAMENODE, GEOHNODE FROM node ORDER BY TYPENODE, NUMNODE");
  ASSERT_FALSE(nodes.empty());
  std::vector<HeadCell> types, numbers, each;  // {row, column, span, text}
  for (size_t row = 0; row < nodes.size(); ++row) {
    if (row > 0 && nodes[row][0] == nodes[row - 1][0])
      ++types.back().span;
    else
      types.push_back({static_cast<int>(row) + 1, 1, 1, nodes[row][0]});
    numbers.push_back({static_cast<int>(row) + 1, 2, 1, nodes[row][1]});
    each.push_back({static_cast<int>(row) + 1, 1, 1, nodes[row][0]});
  }
  ASSERT_GT(types.size(), 1u);
  ASSERT_LT(types.size(), nodes.size());
  auto sideCells = [](const Records& r, int from, int count) {
    std::vector<HeadCell> out;
    for (int i = from; i < from + count; ++i)
      out.push_back({r.sides[i].sideRow, r.sides[i].sideCol, r.sides[i].sideSpan, r.sides[i].sideText.str()});
    return out;
  };
  {
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "226", r);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const ListDoc& d = r.docs[0];
    EXPECT_EQ(d.docNum, demo::kNodesSideTypeDoc);
    EXPECT_EQ(d.dataRowCount, static_cast<int>(nodes.size()));
    EXPECT_EQ(d.colCount, 4);
    EXPECT_EQ(r.cols[0].colTitle, "Тип");
    std::vector<HeadCell> want = types;
    want.insert(want.end(), numbers.begin(), numbers.end());
    ExpectCells(sideCells(r, 0, d.sideHeadCount), want);
    ASSERT_EQ(r.data.GetSize(), static_cast<INT_PTR>(nodes.size() * 2));
    for (size_t row = 0; row < nodes.size(); ++row) {
      const Data& cell = r.data[row * 2];
      ASSERT_EQ(cell.cellRow, static_cast<int>(row) + 1);
      ASSERT_EQ(cell.cellCol, 3);
      ASSERT_EQ(std::string(cell.cellText), nodes[row][2]);
      ASSERT_EQ(r.data[row * 2 + 1].cellCol, 4);
    }
    EXPECT_EQ(r.totals[0].totalKeyCol, -1);
    EXPECT_EQ(r.totals[0].totalHeadCols, 2);
  }
  ExecCity("UPDATE descrdoc SET NCOL_HEAD = 1 WHERE CODDOC = 7109");
  {
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "226", r);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ExpectCells(sideCells(r, 0, r.docs[0].sideHeadCount), each);
    EXPECT_EQ(r.data[0].cellCol, 2);
  }
  // A header column the query lacks: the document is built without header cells, and the user is told
  // which column is missing.
  ExecCity("UPDATE DESCRCOL SET NAMSQLCOL = 'TYPENODEX' WHERE CODDOC = 7109 AND NUMCOL = 1");
  {
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "226", r);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(r.docs[0].sideHeadCount, 0);
    EXPECT_EQ(r.docs[0].dataRowCount, static_cast<int>(nodes.size()));
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_NE(m_boxes->Boxes()[0].text.find("TYPENODEX"), std::string::npos) << m_boxes->Boxes()[0].text;
    m_boxes->Clear();
  }
  ExecCity("UPDATE DESCRCOL SET NAMSQLCOL = 'TYPENODE' WHERE CODDOC = 7109 AND NUMCOL = 1");
  // More header columns than the document describes: the run stops with the document's code.
  ExecCity("UPDATE descrdoc SET NCOL_HEAD = 5 WHERE CODDOC = 7109");
  {
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "226", r);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nDocsBuilt, 0);
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_NE(m_boxes->Boxes()[0].text.find("7109"), std::string::npos) << m_boxes->Boxes()[0].text;
    EXPECT_NE(m_boxes->Boxes()[0].text.find("NCOL_HEAD."), std::string::npos) << m_boxes->Boxes()[0].text;
    m_boxes->Clear();
  }
}

// A cross table: the node type is its header column, and each class of height of the heading query
// a column, its value found in the result by the class's name whatever order the heading lists
// them in; the values print in the heading's format.
TEST_F(DemoDialDocTest, ACrossTableHasAColumnPerValueOfItsHeading) {
  auto rows = NetRows(
      "SELECT TYPENODE, SUM(CASE WHEN GEOHNODE <= 100 THEN 1 ELSE 0 END), SUM(CASE WHEN GEOHNODE > 100 AND "
      "GEOHNODE <= 150 THEN 1 ELSE 0 END), SUM(CASE WHEN GEOHNODE > 150 THEN 1 ELSE 0 END) FROM node GROUP "
      "BY "
      "TYPENODE ORDER BY TYPENODE");
  ASSERT_GT(rows.size(), 1u);
  CDatabNet* net = GetCurDB(CBS_NET);
  // The same classes listed in the order of their texts: 100, 1000, 150.
  ASSERT_EQ(net->ExecuteSQLNet("CREATE PROCEDURE qCrossHeadByText AS SELECT NAMECOL, FORM FROM "
                               "qDocNodesCrossHead ORDER BY NAMECOL"),
            1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  struct Case {
    const char* head;
    std::vector<int> order;  // the classes' places in the query's value columns, as the heading lists them
  };
  const std::vector<std::string> names = {"100", "150", "1000"};
  for (const Case& c : {Case{"qDocNodesCrossHead", {0, 1, 2}}, Case{"qCrossHeadByText", {0, 2, 1}}}) {
    SCOPED_TRACE(c.head);
    ExecCity(std::string("UPDATE descrdoc SET QUERYHEAD = '") + c.head + "' WHERE CODDOC = 7110");
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "227", r);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const ListDoc& d = r.docs[0];
    EXPECT_EQ(d.docNum, demo::kNodesCrossDoc);
    ASSERT_EQ(d.dataRowCount, static_cast<int>(rows.size()));
    ASSERT_EQ(d.colCount, 4);
    EXPECT_EQ(r.cols[0].colTitle, "Тип");
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(std::string(r.cols[1 + k].colTitle), names[c.order[k]]);
      EXPECT_EQ(r.cols[1 + k].colPos, 2 + k);
      EXPECT_EQ(r.cols[1 + k].colFormat, "4.0");
      // The format's width, raised to the document's least width.
      EXPECT_EQ(r.cols[1 + k].colChars, 6);
    }
    ASSERT_EQ(d.sideHeadCount, static_cast<int>(rows.size()));
    ASSERT_EQ(r.data.GetSize(), static_cast<INT_PTR>(rows.size() * 3));
    for (size_t row = 0; row < rows.size(); ++row) {
      EXPECT_EQ(std::string(r.sides[row].sideText), rows[row][0]);
      for (int k = 0; k < 3; ++k) {
        const Data& cell = r.data[row * 3 + k];
        ASSERT_EQ(cell.cellRow, static_cast<int>(row) + 1);
        ASSERT_EQ(cell.cellCol, 2 + k);
        ASSERT_EQ(std::string(cell.cellText), Fixed(std::stod(rows[row][1 + c.order[k]]), 5))
            << row << " " << k;
      }
    }
  }
}

// A heading value without a column in the result, a heading without formats and a heading of more
// values than a cross table holds each stop the document with a message naming it.
TEST_F(DemoDialDocTest, ACrossTableWhoseHeadingDoesNotFitItsQueryIsRefused) {
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(
      net->ExecuteSQLNet("CREATE PROCEDURE qCrossHeadMore AS SELECT NAMECOL, FORM FROM qDocNodesCrossHead "
                         "UNION ALL SELECT '900', '4.0' FROM qDocNodesCrossHead WHERE NAMECOL = '100'"),
      1);
  ASSERT_EQ(net->ExecuteSQLNet("CREATE PROCEDURE qCrossHeadNoForm AS SELECT NAMECOL FROM qDocNodesCrossHead"),
            1);
  ASSERT_EQ(
      net->ExecuteSQLNet("CREATE PROCEDURE qCrossHeadMany AS SELECT NUMNODE AS NAMECOL, '8.1' AS FORM FROM "
                         "node"),
      1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ASSERT_GT(std::stol(NetRows("SELECT COUNT(*) FROM node")[0][0]), 100);
  struct Case {
    const char* head;
    const char* boxed;
  };
  for (const Case& c :
       {Case{"qCrossHeadMore", "нет столбца для одного из значений шапки"},
        Case{"qCrossHeadNoForm", "нет столбца FORM"}, Case{"qCrossHeadMany", "больше строк"}}) {
    SCOPED_TRACE(c.head);
    ExecCity(std::string("UPDATE descrdoc SET QUERYHEAD = '") + c.head + "' WHERE CODDOC = 7110");
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "227", r);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nDocsBuilt, 0);
    bool named = false;
    std::string texts;
    for (const auto& b : m_boxes->Boxes()) {
      texts += b.text + "\n";
      named = named || (b.text.find(c.boxed) != std::string::npos &&
                        b.text.find("'Узлы по типам и отметкам'") != std::string::npos);
    }
    EXPECT_TRUE(named) << texts;
    m_boxes->Clear();
  }
}

// Parameters marked for the heading reach the heading query with the values typed: an ordinary
// heading names its upper level by a text sent to the heading only, a cross table takes the classes
// up to a typed number. A sixth parameter for the heading is refused, naming it.
TEST_F(DemoDialDocTest, HeadingParametersReachTheHeadingQuery) {
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(net->ExecuteSQLNet(
                "CREATE PROCEDURE qHeadNamed (ttl TEXT(50)) AS SELECT 1 AS FMEMBER, ttl AS H1, 'Номер' AS H2 "
                "UNION ALL SELECT 2, ttl, 'Наименование' UNION ALL SELECT 3, ttl, 'Тип' UNION ALL SELECT 4, "
                "'Высота', 'Отметка, м' ORDER BY FMEMBER"),
            1);
  ASSERT_EQ(net->ExecuteSQLNet("CREATE PROCEDURE qCrossHeadUpTo (upto LONG) AS SELECT NAMECOL, FORM FROM "
                               "qDocNodesCrossHead WHERE FMEMBER <= upto"),
            1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ExecCity("UPDATE descrdoc SET QUERYHEAD = 'qHeadNamed' WHERE CODDOC = 7108");
  ExecCity("UPDATE descrdoc SET QUERYHEAD = 'qCrossHeadUpTo' WHERE CODDOC = 7110");
  ExecCity(
      "INSERT INTO VARIABLE (CODDOC, CODVAR, NUMVAR, NAMEVAR, TYPVAR, FORMAT, TYPECNTRL, WIDTHCNTRL, "
      "ORDERVAR, "
      "NoData, HEAD) VALUES (7108, 'Ttl', 1, 'Заголовок', 1, '', 1, 20, 1, 1, 1), (7110, 'UpTo', 1, "
      "'Классов', "
      "2, '2.0', 18, 4, 1, 1, 1)");
  auto typeInto = [](const char* caption, const char* text) {
    ylmtest::WhenActive(caption, [text](CWnd* w) {
      CWnd* edit = w->GetDlgItem(3106);
      edit->SetWindowText("");
      ulm::testing::TypeText(edit->m_hWnd, text);
      ulm::testing::Click(w->GetDlgItem(3012)->m_hWnd);
    });
  };
  {
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "225", r);
    typeInto("Узлы под общей шапкой", "Узлы сети");
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(dlg.m_nDocsBuilt, 1);
    ExpectCells(HeadCells(r, 0, r.docs[0].upperHeadCount), {{1, 1, 3, "Узлы сети"},
                                                            {1, 4, 1, "Высота"},
                                                            {2, 1, 1, "Номер"},
                                                            {2, 2, 1, "Наименование"},
                                                            {2, 3, 1, "Тип"},
                                                            {2, 4, 1, "Отметка, м"}});
    ASSERT_EQ(r.docs[0].paramCount, 1);
    EXPECT_EQ(std::string(r.params[0].paramText), "Узлы сети");
  }
  {
    auto rows = NetRows(
        "SELECT TYPENODE, SUM(CASE WHEN GEOHNODE <= 100 THEN 1 ELSE 0 END), SUM(CASE WHEN GEOHNODE > 100 AND "
        "GEOHNODE <= 150 THEN 1 ELSE 0 END) FROM node GROUP BY TYPENODE ORDER BY TYPENODE");
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "227", r);
    typeInto("Узлы по типам и отметкам", "2");
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(dlg.m_nDocsBuilt, 1);
    ASSERT_EQ(r.docs[0].colCount, 3);
    EXPECT_EQ(r.cols[1].colTitle, "100");
    EXPECT_EQ(r.cols[2].colTitle, "150");
    ASSERT_EQ(r.data.GetSize(), static_cast<INT_PTR>(rows.size() * 2));
    for (size_t row = 0; row < rows.size(); ++row)
      for (int k = 0; k < 2; ++k)
        ASSERT_EQ(std::string(r.data[row * 2 + k].cellText), Fixed(std::stod(rows[row][1 + k]), 5)) << row;
  }
  ExecCity(
      "INSERT INTO VARIABLE (CODDOC, CODVAR, NUMVAR, NAMEVAR, TYPVAR, FORMAT, TYPECNTRL, WIDTHCNTRL, "
      "ORDERVAR, "
      "NoData, HEAD) VALUES (7108, 'T2', 2, 'Второй', 1, '', 1, 20, 1, 1, 1), (7108, 'T3', 3, 'Третий', 1, "
      "'', 1, "
      "20, 1, 1, 1), (7108, 'T4', 4, 'Четвертый', 1, '', 1, 20, 1, 1, 1), (7108, 'T5', 5, 'Пятый', 1, '', 1, "
      "20, "
      "1, 1, 1), (7108, 'T6', 6, 'Шестой', 1, '', 1, 20, 1, 1, 1)");
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "225", r);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_nDocsBuilt, 0);
  ASSERT_GE(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("Шестой: запрос шапки"), std::string::npos)
      << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
}

// A list query takes at most five values of the parameters that feed it: a sixth is refused with a
// message naming the list, and the document is not built.
TEST_F(DemoDialDocTest, AListFedByMoreThanFiveValuesIsRefused) {
  ExecCity(
      "INSERT INTO VARIABLE (CODDOC, CODVAR, NUMVAR, NAMEVAR, TYPVAR, FORMAT, TYPECNTRL, WIDTHCNTRL, "
      "NVARQUERY, "
      "ORDERVAR) VALUES (7106, 'F3', 3, 'Третий', 1, '', 1, 10, 2, 1), (7106, 'F4', 4, 'Четвертый', 1, '', "
      "1, 10, "
      "2, 1), (7106, 'F5', 5, 'Пятый', 1, '', 1, 10, 2, 1), (7106, 'F6', 6, 'Шестой', 1, '', 1, 10, 2, 1), "
      "(7106, "
      "'F7', 7, 'Седьмой', 1, '', 1, 10, 2, 1)");
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "224", r);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_nDocsBuilt, 0);
  ASSERT_GE(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("Узел: список параметра зависит больше чем от пяти"),
            std::string::npos)
      << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
}

// A search document takes the squares of the saved search rectangle of the base's section in
// Fasq.ini; with a key of it missing, the town's squares. A document of the town's extent takes the
// extent from the town's settings (none in the demo, an empty extent: the whole town).
TEST_F(DemoDialDocTest, ASearchDocumentTakesTheSavedRectangleElseTheTownsSquares) {
  const auto range = NetRows("SELECT MIN(SQX), MAX(SQX), MIN(SQY), MAX(SQY) FROM node")[0];
  const long bx = std::stol(range[0]), by = std::stol(range[2]);
  const std::string section = "NREG_" + std::to_string(GetCurBaseNum());
  const std::string fasq = File("Fasq.ini");
  const std::string ex = std::to_string(bx + 1), ey = std::to_string(by + 1);
  WritePrivateProfileString(section.c_str(), "SQXBSEARCH", range[0].c_str(), fasq.c_str());
  WritePrivateProfileString(section.c_str(), "SQXESEARCH", ex.c_str(), fasq.c_str());
  WritePrivateProfileString(section.c_str(), "SQYBSEARCH", range[2].c_str(), fasq.c_str());
  WritePrivateProfileString(section.c_str(), "SQYESEARCH", ey.c_str(), fasq.c_str());
  const auto all = NetRows("SELECT NUMNODE, NAMENODE, SQX, SQY FROM node ORDER BY NUMNODE");
  const auto inRect = NetRows("SELECT NUMNODE, NAMENODE, SQX, SQY FROM node WHERE SQX <= " + ex +
                              " AND SQY <= " + ey + " ORDER BY NUMNODE");
  ASSERT_FALSE(inRect.empty());
  ASSERT_LT(inRect.size(), all.size());
  // The title of a search document names the first and last square of the area its query read.
  const long lx = std::stol(range[1]), ly = std::stol(range[3]);
  CNameSqPl namer(GetCurDB(CBS_TOWN), GetCurDB(CBS_TOWNNAMES));
  const std::string savedArea =
      std::string(namer.NameSq(bx, by)) + " - " + std::string(namer.NameSq(bx + 1, by + 1));
  const std::string townArea = std::string(namer.NameSq(bx, by)) + " - " + std::string(namer.NameSq(lx, ly));
  ASSERT_NE(savedArea, townArea);
  std::string title;
  auto build = [&](const char* list, const std::vector<std::vector<std::string>>& want, int cols) {
    CDialDoc dlg;
    Records r;
    Prepare(dlg, list, r);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(dlg.m_nDocsBuilt, 1);
    title = std::string(r.docs[0].docTitle);
    ASSERT_EQ(r.docs[0].dataRowCount, static_cast<int>(want.size()));
    ASSERT_EQ(r.data.GetSize(), static_cast<INT_PTR>(want.size() * cols));
    for (size_t row = 0; row < want.size(); ++row)
      for (int col = 0; col < cols; ++col)
        ASSERT_EQ(std::string(r.data[row * cols + col].cellText), want[row][col]) << row << " " << col;
  };
  {
    SCOPED_TRACE("the saved rectangle");
    build("228", inRect, 4);
    EXPECT_EQ(title, "Узлы в квадратах поиска, листы " + savedArea);
  }
  WritePrivateProfileString(section.c_str(), "SQYESEARCH", nullptr, fasq.c_str());
  {
    SCOPED_TRACE("the town's squares");
    build("228", all, 4);
    EXPECT_EQ(title, "Узлы в квадратах поиска, листы " + townArea);
  }
  {
    SCOPED_TRACE("the town's extent");
    build("229", NetRows("SELECT NUMNODE, NAMENODE FROM node ORDER BY NUMNODE"), 2);
    // Not a search document: its title is its name.
    EXPECT_EQ(title, "Узлы в границах города");
  }
  EXPECT_EQ(m_boxes->Count(), 0u);
}

// The extra values in their fixed order for each kind of caller: the object-number pair before the
// squares, the selection's squares or coordinates (or the town's), the town's extent, the person and
// the graphic space, the reference key.
TEST_F(DemoDialDocTest, TheExtraValuesComeInTheirFixedOrder) {
  const auto range = NetRows("SELECT MIN(SQX), MAX(SQX), MIN(SQY), MAX(SQY) FROM node")[0];
  const std::string fasq = File("Fasq.ini");
  WritePrivateProfileString("NREG_TEST", "SQXBSEARCH", "8", fasq.c_str());
  WritePrivateProfileString("NREG_TEST", "SQXESEARCH", "11", fasq.c_str());
  WritePrivateProfileString("NREG_TEST", "SQYBSEARCH", "7", fasq.c_str());
  WritePrivateProfileString("NREG_TEST", "SQYESEARCH", "9", fasq.c_str());
  int cover[4] = {};
  GetCoverRect(cover[0], cover[1], cover[2], cover[3]);
  auto extras = [](const CDialVar& d) {
    return std::vector<std::string>(d.m_arrExtra, d.m_arrExtra + d.m_nExtra);
  };
  struct Case {
    const char* name;
    std::function<void(CDialVar&)> set;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"saved rectangle after the object pair",
       [](CDialVar& d) {
         d.m_bSearchDoc = d.m_bHasSquares = d.m_bHasNumInput = 1;
         d.m_strObjNum = "17", d.m_strObjNum2 = "5";
       },
       {"5", "17", "8", "11", "7", "9"}},
      {"the town's squares when the rectangle is incomplete",
       [](CDialVar& d) {
         d.m_bUseSavedRect = d.m_bHasSquares = 1;
         d.m_strIniSection = "NREG_NONE";
       },
       {range[0], range[1], range[2], range[3]}},
      {"the selection's squares without centres",
       [](CDialVar& d) {
         d.m_bSelMode = d.m_bNoCentre = 1;
         for (int k = 0; k < 6; ++k) d.m_arrSelSquares[k] = 20 + k;
       },
       {"20", "21", "22", "23"}},
      {"the selection's coordinates with centres",
       [](CDialVar& d) {
         d.m_bSelMode = 1;
         for (int k = 0; k < 4; ++k) d.m_arrSelCoord[k] = 1000 * (k + 1);
       },
       {"1000", "2000", "3000", "4000"}},
      {"the town's squares for a selection from the base without centres",
       [](CDialVar& d) { d.m_bSelMode = d.m_bSelExtentFromBase = d.m_bNoCentre = 1; },
       {range[0], range[1], range[2], range[3]}},
      {"the town's cover for a selection from the base",
       [](CDialVar& d) { d.m_bSelMode = d.m_bSelExtentFromBase = 1; },
       {std::to_string(cover[0]), std::to_string(cover[1]), std::to_string(cover[2]),
        std::to_string(cover[3])}},
      // The demo town's settings give no extent: "0" each.
      {"the town's extent", [](CDialVar& d) { d.m_bDSelectDoc = 1; }, {"0", "0", "0", "0"}},
      {"the person and the space",
       [](CDialVar& d) {
         d.m_bSpaceParam = 1;
         d.m_nPerson = 3, d.m_nSpace = 12;
       },
       {"3", "12"}},
      {"the reference key", [](CDialVar& d) { d.m_bRefMode = 1, d.m_strRefKey = "4711"; }, {"4711"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDialVar d;
    d.m_strIniFile = fasq.c_str();
    d.m_strIniSection = "NREG_TEST";
    c.set(d);
    d.FillExtraParams();
    EXPECT_EQ(extras(d), c.want);
    if (d.m_bUseSavedRect) ADD_FAILURE() << "an incomplete rectangle is not used again";
  }
}

// A search without parameters whose query returns the node number is filtered by the object number
// given, a whole number only: anything else is refused with a message and runs nothing.
TEST_F(DemoDialDocTest, AnObjectNumberFiltersASearchAsAWholeNumberOnly) {
  const auto nodes = NetRows("SELECT NUMNODE, NAMENODE FROM node ORDER BY NUMNODE");
  ASSERT_GE(nodes.size(), 2u);
  CRECVARIABLE vars(GetCurDB(CBS_CITY));
  vars.m_strFilter = "CODDOC=7101";
  ASSERT_EQ(vars.OpenNet("", 4, "", -1), 1);
  for (const std::string& given : {nodes[1][0], nodes[1][0] + " OR 1=1"}) {
    SCOPED_TRACE(given);
    CDialVar d;
    d.m_bSearchMode = 1;
    d.m_pRecVar = &vars;
    d.m_pDbList = d.m_pDbQuery = GetCurDB(CBS_NET);
    d.m_pDbDoc = GetCurDB(CBS_CITY);
    d.m_nCodDoc = demo::kNodesByTypeDoc;
    d.m_strQuery = "qDocNodesByType";
    d.m_strTitle = "Узел";
    d.m_strObjNum = given.c_str();
    const bool whole = given == nodes[1][0];
    ASSERT_EQ(d.DoModal(), whole ? IDOK : IDCANCEL);
    if (!whole) {
      ASSERT_EQ(m_boxes->Count(), 1u);
      EXPECT_NE(m_boxes->Boxes()[0].text.find("целым числом"), std::string::npos);
      m_boxes->Clear();
      continue;
    }
    CString number, name;
    ASSERT_TRUE(d.m_pRecData->FindValue("[NAMENODE]", &name));
    EXPECT_EQ(std::string(name), nodes[1][1]);
    d.m_pRecData->MoveNext();
    EXPECT_TRUE(d.m_pRecData->IsEOF());
    d.m_pRecData->Close();
    delete d.m_pRecData;
  }
}

// A transposed document with more named columns than the document may hold writes the cells of the
// columns it describes only: the cells of a run's documents are taken by their counts, so a cell
// more would move every later document's cells.
TEST_F(DemoDialDocTest, ATransposedDocumentCutAtMaxColWritesOnlyTheCellsOfItsColumns) {
  const auto types = NetRows("SELECT DISTINCT TYPENODE FROM node WHERE TYPENODE IS NOT NULL");
  ASSERT_GE(types.size(), 2u);
  ASSERT_TRUE(WritePrivateProfileString("DOCUM", "MaxCol", "2", "./Fasq.ini"));
  CDialDoc dlg;
  Records r;
  ASSERT_NO_FATAL_FAILURE(Run(dlg, "230", r));
  ASSERT_EQ(dlg.m_nDocsBuilt, 1);
  const ListDoc& d = r.docs[0];
  ASSERT_EQ(d.colCount, 2);
  ASSERT_EQ(d.dataRowCount, 3);
  EXPECT_EQ(r.data.GetSize(), static_cast<INT_PTR>(d.dataRowCount * (d.colCount - 1)));
  ExpectCellsWithinColumns(r, d);
  // Without a heading each data row is the next described column: a row past them has no column.
  ASSERT_NO_FATAL_FAILURE(NetProcedure("CREATE PROCEDURE qNodeSummaryRows AS SELECT COUNT(*) AS [Узлов] FROM node "
                                       "WHERE TYPENODE IS NOT NULL GROUP BY TYPENODE ORDER BY TYPENODE"));
  ExecCity("UPDATE descrdoc SET QUERYHEAD = '', QUERYDATA = 'qNodeSummaryRows' WHERE CODDOC = 7113");
  for (size_t t = 0; t < types.size(); ++t) AddColumn(7113, static_cast<int>(t + 2), "T", "Тип", 10, 2, 3, "0");
  CDialDoc plain;
  Records pr;
  ASSERT_NO_FATAL_FAILURE(Run(plain, "230", pr));
  const ListDoc& p = pr.docs[0];
  ASSERT_EQ(p.colCount, 2);
  ASSERT_EQ(p.dataRowCount, 1);
  EXPECT_EQ(pr.data.GetSize(), 1);
  ExpectCellsWithinColumns(pr, p);
}

// A transposed document with named columns describes at most MaxCol columns, its fixed ones among
// them: the run's column array holds MaxCol a document.
TEST_F(DemoDialDocTest, ATransposedDocumentDescribesNoMoreThanMaxColColumns) {
  for (int numcol = 2; numcol <= 3; ++numcol) AddColumn(7113, numcol, "NAMECOL", "Ещё", 10, 1, 1);
  ExpectNoMoreThanTwoColumns("230");
}

// So does a cross table: its fixed columns count within MaxCol.
TEST_F(DemoDialDocTest, ACrossTableDescribesNoMoreThanMaxColColumns) {
  ASSERT_NO_FATAL_FAILURE(NetProcedure("CREATE PROCEDURE qCrossWide AS SELECT TYPENODE, TYPENODE AS T2, TYPENODE "
                                       "AS T3, [100], [150], [1000] FROM qDocNodesCross"));
  ExecCity("UPDATE descrdoc SET QUERYDATA = 'qCrossWide', NCOL_HEAD = 3 WHERE CODDOC = 7110");
  for (int numcol = 2; numcol <= 3; ++numcol) AddColumn(7110, numcol, "T" + std::to_string(numcol), "Ещё", 5, 1, 2);
  ExpectNoMoreThanTwoColumns("227");
}

// A transposed document: a column per type of node named by the heading query, a row per figure of
// the data query named by its column; without a heading each data row becomes a column of the
// description. A transposed document needs header columns or a heading, and no more data rows than
// the heading names.
TEST_F(DemoDialDocTest, ATransposedDocumentTurnsTheRowsOfItsQueryIntoColumns) {
  const auto rows = NetRows(
      "SELECT TYPENODE, COUNT(*), MAX(GEOHNODE), MIN(GEOHNODE) FROM node WHERE TYPENODE IS NOT NULL GROUP BY "
      "TYPENODE ORDER BY TYPENODE");
  ASSERT_GE(rows.size(), 2u);
  const size_t n = rows.size();
  auto number = [](const std::string& v, int precision) {
    return Fixed(v.empty() ? 0.0 : std::stod(v), precision);
  };
  {
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "230", r);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(dlg.m_nDocsBuilt, 1);
    const ListDoc& d = r.docs[0];
    EXPECT_EQ(d.docNum, demo::kNodeSummaryDoc);
    ASSERT_EQ(d.colCount, static_cast<int>(n) + 1);
    EXPECT_EQ(r.cols[0].colTitle, "Показатель");
    for (size_t t = 0; t < n; ++t) {
      EXPECT_EQ(std::string(r.cols[1 + t].colTitle), rows[t][0]);
      EXPECT_EQ(r.cols[1 + t].colPos, static_cast<int>(t) + 2);
      EXPECT_EQ(r.cols[1 + t].colFormat, "6.1");
      EXPECT_EQ(r.cols[1 + t].colChars, 8);
    }
    ASSERT_EQ(d.dataRowCount, 3);
    ASSERT_EQ(d.sideHeadCount, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.sides[i].sideRow, i + 1);
    EXPECT_EQ(std::string(r.sides[0].sideText), "УЗЛОВ");
    EXPECT_EQ(std::string(r.sides[2].sideText), "НАИМЕНЬШАЯ ОТМЕТКА");
    ASSERT_EQ(r.data.GetSize(), static_cast<INT_PTR>(n * 3));
    for (size_t t = 0; t < n; ++t)
      for (int i = 1; i <= 3; ++i) {
        const Data& cell = r.data[t * 3 + i - 1];
        ASSERT_EQ(cell.cellRow, i);
        ASSERT_EQ(cell.cellCol, static_cast<int>(t) + 2);
        // The heading's format 6.1, widened by five.
        ASSERT_EQ(std::string(cell.cellText), number(rows[t][i], 6)) << t << " " << i;
      }
    // The page shows the figures' names beside their rows.
    CStringArray out;
    ASSERT_EQ(CallDocNoView("230", 0, &out), 1);
    const std::string page = ulm::testing::ReadTextFile(File("Doc/DD7113/Doc.Htm"));
    EXPECT_NE(page.find(Cp1251("НАИБОЛЬШАЯ ОТМЕТКА")), std::string::npos);
    // Read as a reader would (a script of its own): a row per figure, its name and a value per type.
    const auto read = ulm::testing::RunProgram(
        "/usr/bin/python3",
        {std::string(ULM_SOURCE_DIR) + "/hesmok/tests/read_doc.py", File("Doc/DD7113/Doc.Htm")});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    std::string want;
    for (int i = 1; i <= 3; ++i) {
      want += std::string(r.sides[i - 1].sideText);
      for (size_t t = 0; t < n; ++t) want += "\t" + number(rows[t][i], 6);
      want += "\n";
    }
    EXPECT_NE(read.output.find(want), std::string::npos) << read.output;
  }
  // Without a heading: a described column per data row.
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(
      net->ExecuteSQLNet("CREATE PROCEDURE qNodeSummaryPlain AS SELECT COUNT(*) AS [Узлов], MAX(GEOHNODE) "
                         "AS [Наибольшая] FROM node WHERE TYPENODE IS NOT NULL GROUP BY TYPENODE ORDER BY "
                         "TYPENODE"),
      1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ExecCity("UPDATE descrdoc SET QUERYHEAD = '', QUERYDATA = 'qNodeSummaryPlain' WHERE CODDOC = 7113");
  for (size_t t = 0; t < n; ++t)
    ExecCity(
        "INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, FORMAT, TYPCENTR, SEE, "
        "TYPPAR) VALUES (7113, " +
        std::to_string(t + 2) + ", 'T', 'Тип " + rows[t][0] + "', 10, 2, '', 3, 1, 0)");
  {
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "230", r);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const ListDoc& d = r.docs[0];
    ASSERT_EQ(d.colCount, static_cast<int>(n) + 1);
    EXPECT_EQ(std::string(r.cols[n].colTitle), "Тип " + rows[n - 1][0]);
    ASSERT_EQ(d.dataRowCount, 2);
    ASSERT_EQ(d.sideHeadCount, 2);
    EXPECT_EQ(std::string(r.sides[1].sideText), "НАИБОЛЬШАЯ");
    ASSERT_EQ(r.data.GetSize(), static_cast<INT_PTR>(n * 2));
    for (size_t t = 0; t < n; ++t)
      for (int i = 0; i < 2; ++i) {
        const Data& cell = r.data[t * 2 + i];
        ASSERT_EQ(cell.cellRow, i + 1);
        ASSERT_EQ(cell.cellCol, static_cast<int>(t) + 2);
        ASSERT_EQ(std::string(cell.cellText), number(rows[t][1 + i], 7)) << t << " " << i;
      }
  }
  // Neither header columns nor a heading; a heading that names fewer columns than the query has rows.
  ASSERT_EQ(net->ExecuteSQLNet("CREATE PROCEDURE qNodeSummaryHeadShort AS SELECT NAMECOL, FORM FROM "
                               "qDocNodeSummaryHead WHERE FMEMBER > (SELECT MIN(TYPENODE) FROM node)"),
            1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  struct Case {
    const char* update;
    const char* boxed;
  };
  for (const Case& c : {Case{"NCOL_HEAD = 0", "нет ни столбцов шапки, ни запроса шапки"},
                        Case{"QUERYDATA = 'qDocNodeSummary', QUERYHEAD = 'qNodeSummaryHeadShort'",
                             "больше строк, чем столбцов названо"}}) {
    SCOPED_TRACE(c.update);
    ExecCity(std::string("UPDATE descrdoc SET ") + c.update + " WHERE CODDOC = 7113");
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "230", r);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nDocsBuilt, 0);
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_NE(m_boxes->Boxes()[0].text.find(c.boxed), std::string::npos) << m_boxes->Boxes()[0].text;
    EXPECT_NE(m_boxes->Boxes()[0].text.find("Сводка узлов по типам"), std::string::npos);
    m_boxes->Clear();
  }
}

// A document over two bases: the side-header query lists the heat and the water network with their
// bases; the nodes of each base follow one another, each block under its network's name. Texts
// repeated by neighbouring blocks merge into one cell; a base that cannot be opened stops the run.
// Two side columns over two bases: the inner column's equal texts do not merge across the edge of
// the outer column's cells, so each district keeps its own network cell.
TEST_F(DemoDialDocTest, AnInnerSideColumnOverBasesKeepsWithinTheOuterCells) {
  const std::string nodes = "SELECT NUMNODE FROM node";
  const int nh = static_cast<int>(NetRows(nodes).size()), nw = static_cast<int>(Sql(File("water.mdb"), nodes).size());
  ASSERT_GT(nh, 0);
  ASSERT_GT(nw, 0);
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(net->ExecuteSQLNet(("CREATE PROCEDURE qSideTwoLevels AS SELECT 'Север' AS DISTR, 'Сети' AS GRP, " +
                                std::to_string(demo::kHeatNetworkBase) +
                                " AS NUMREG UNION ALL SELECT 'Юг', 'Сети', " + "20")
                                   .c_str()),
            1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ExecCity(
      "INSERT INTO descrdoc (CODDOC, NAMEDOC, QUERYDATA, REPORT, NCol_SideHead, QuerySideHead) VALUES (7152, "
      "'Узлы по районам', 'qDocNodesByNumber', 1, 3, 'qSideTwoLevels')");
  int numcol = 0;
  for (const char* column : {"DISTR", "GRP", "NUMREG", "NUMNODE", "NAMENODE"})
    ExecCity("INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, SEE) VALUES (7152, " +
             std::to_string(++numcol) + ", '" + column + "', '" + column + "', 10, 1, 1)");
  ExecCity("DELETE FROM listdocs WHERE LISTDOC=44");
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (44, 1, 7152)");
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "44", r);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(dlg.m_nDocsBuilt, 1);
  const ListDoc& d = r.docs[0];
  ASSERT_EQ(d.dataRowCount, nh + nw);
  struct Side {
    int row, col, span;
    std::string text;
  };
  const std::vector<Side> want = {
      {1, 1, nh, "Север"}, {nh + 1, 1, nw, "Юг"}, {1, 2, nh, "Сети"}, {nh + 1, 2, nw, "Сети"}};
  ASSERT_EQ(d.sideHeadCount, static_cast<int>(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    const ColHead& c = r.sides[i];
    EXPECT_EQ(c.sideRow, want[i].row);
    EXPECT_EQ(c.sideCol, want[i].col);
    EXPECT_EQ(c.sideSpan, want[i].span);
    EXPECT_EQ(std::string(c.sideText), want[i].text);
  }
}

TEST_F(DemoDialDocTest, ASideHeaderOverBasesLaysTheBasesBlocksOneBelowTheOther) {
  const std::string nodes = "SELECT NUMNODE, NAMENODE FROM node ORDER BY NUMNODE";
  const auto heat = NetRows(nodes), water = Sql(File("water.mdb"), nodes);
  ASSERT_FALSE(heat.empty());
  ASSERT_FALSE(water.empty());
  struct Side {
    int row, span;
    std::string text;
  };
  auto expectBlocks = [&](const Records& r, const std::vector<Side>& sides) {
    const ListDoc& d = r.docs[0];
    EXPECT_EQ(d.docNum, demo::kNodesOverNetworksDoc);
    ASSERT_EQ(d.dataRowCount, static_cast<int>(heat.size() + water.size()));
    ASSERT_EQ(d.sideHeadCount, static_cast<int>(sides.size()));
    for (size_t i = 0; i < sides.size(); ++i) {
      const ColHead& c = r.sides[i];
      EXPECT_EQ(c.sideRow, sides[i].row);
      EXPECT_EQ(c.sideCol, 1);
      EXPECT_EQ(c.sideSpan, sides[i].span);
      EXPECT_EQ(std::string(c.sideText), sides[i].text);
    }
    ASSERT_EQ(r.data.GetSize(), static_cast<INT_PTR>(d.dataRowCount * 2));
    for (int row = 0; row < d.dataRowCount; ++row) {
      const auto& want = row < static_cast<int>(heat.size()) ? heat[row] : water[row - heat.size()];
      for (int k = 0; k < 2; ++k) {
        const Data& cell = r.data[row * 2 + k];
        ASSERT_EQ(cell.cellRow, row + 1);
        ASSERT_EQ(cell.cellCol, 2 + k);
        ASSERT_EQ(std::string(cell.cellText), want[k]) << row;
      }
    }
  };
  const int nh = static_cast<int>(heat.size()), nw = static_cast<int>(water.size());
  {
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "231", r);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(dlg.m_nDocsBuilt, 1);
    expectBlocks(r, {{1, nh, "Тепловая сеть"}, {nh + 1, nw, "Водопроводная сеть"}});
    EXPECT_EQ(r.cols[0].colTitle, "Сеть");
    EXPECT_EQ(r.docs[0].colCount, 3);
    EXPECT_EQ(GetCurDB(CBS_NET), dlg.m_pDbNet);
  }
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(
      net->ExecuteSQLNet(("CREATE PROCEDURE qSideOneName AS SELECT 'Сети' AS GRP, " +
                          std::to_string(demo::kHeatNetworkBase) + " AS NUMREG UNION ALL SELECT 'Сети', 20")
                             .c_str()),
      1);
  ASSERT_EQ(net->ExecuteSQLNet("CREATE PROCEDURE qSideNoBase AS SELECT 'Сети' AS GRP, 999 AS NUMREG"), 1);
  ASSERT_EQ(net->ExecuteSQLNet("CREATE PROCEDURE qSideBaseFirst AS SELECT 20 AS NUMREG, 'Сети' AS GRP"), 1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ExecCity("UPDATE descrdoc SET QuerySideHead = 'qSideOneName' WHERE CODDOC = 7114");
  {
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "231", r);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    expectBlocks(r, {{1, nh + nw, "Сети"}});
  }
  struct Case {
    const char* query;
    const char* boxed;
  };
  for (const Case& c :
       {Case{"qSideNoBase", "Не удается открыть базу 999"}, Case{"qSideBaseFirst", "не NUMREG"}}) {
    SCOPED_TRACE(c.query);
    if (std::string(c.query) == "qSideBaseFirst") {
      ExecCity("UPDATE DESCRCOL SET NAMSQLCOL = 'NUMREG' WHERE CODDOC = 7114 AND NUMCOL = 1");
      ExecCity("UPDATE DESCRCOL SET NAMSQLCOL = 'GRP' WHERE CODDOC = 7114 AND NUMCOL = 2");
    }
    ExecCity(std::string("UPDATE descrdoc SET QuerySideHead = '") + c.query + "' WHERE CODDOC = 7114");
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "231", r);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nDocsBuilt, 0);
    ASSERT_GE(m_boxes->Count(), 1u);
    EXPECT_NE(m_boxes->Boxes()[0].text.find(c.boxed), std::string::npos) << m_boxes->Boxes()[0].text;
    m_boxes->Clear();
    EXPECT_EQ(GetCurDB(CBS_NET), dlg.m_pDbNet);
  }
}

// Header columns over two bases: the node type spans the runs of its nodes within each base's block
// (a run never reaches over into the next base, though the water network's first type is the heat
// network's last), the node's number has a cell per row, the rows numbered on across the blocks; the
// network's name stands before them.
TEST_F(DemoDialDocTest, HeaderColumnsOverBasesSpanTheRunsOfEachBase) {
  const std::string ascending =
      "SELECT TYPENODE, NUMNODE, NAMENODE FROM node WHERE TYPENODE <= 7 ORDER BY TYPENODE, NUMNODE";
  const std::string descending = "SELECT TYPENODE, NUMNODE, NAMENODE FROM node ORDER BY TYPENODE DESC, NUMNODE";
  const auto heat = NetRows(ascending), water = Sql(File("water.mdb"), descending);
  ASSERT_FALSE(heat.empty());
  ASSERT_FALSE(water.empty());
  ASSERT_EQ(heat.back()[0], water.front()[0]);
  CDatabNet* net = GetCurDB(CBS_NET);
  CDatabNet* waterDb = nullptr;
  bool created = false;
  ASSERT_TRUE(GetDB(20, false, false, waterDb, created) && waterDb);
  ASSERT_EQ(net->ExecuteSQLNet(("CREATE PROCEDURE qDocTypesOverNets AS " + ascending).c_str()), 1);
  ASSERT_EQ(waterDb->ExecuteSQLNet(("CREATE PROCEDURE qDocTypesOverNets AS " + descending).c_str()), 1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ReadTableList(waterDb, waterDb->m_tableTypes, waterDb->m_tableNames);
  const std::string doc = std::to_string(demo::kNodesOverNetworksDoc);
  ExecCity("UPDATE descrdoc SET QUERYDATA = 'qDocTypesOverNets', NCOL_HEAD = 2 WHERE CODDOC = " + doc);
  ExecCity("UPDATE DESCRCOL SET NUMCOL = 5 WHERE NUMCOL = 4 AND CODDOC = " + doc);
  ExecCity("UPDATE DESCRCOL SET NUMCOL = 4 WHERE NUMCOL = 3 AND CODDOC = " + doc);
  ExecCity("INSERT INTO DESCRCOL (CODDOC, NUMCOL, NAMSQLCOL, NAMECOL, WIDTHCOL, TYPDATA, FORMAT, TYPCENTR, SEE, "
           "TYPPAR) VALUES (" + doc + ", 3, 'TYPENODE', 'Тип', 5, 1, '', 2, 1, 0)");
  std::vector<std::vector<std::string>> rows = heat;
  rows.insert(rows.end(), water.begin(), water.end());
  const int nh = static_cast<int>(heat.size()), n = static_cast<int>(rows.size());
  std::vector<HeadCell> want{{1, 1, nh, "Тепловая сеть"}, {nh + 1, 1, n - nh, "Водопроводная сеть"}};
  for (int row = 0; row < n; ++row)
    if (row > 0 && row != nh && rows[row][0] == rows[row - 1][0])
      ++want.back().span;
    else
      want.push_back({row + 1, 2, 1, rows[row][0]});
  for (int row = 0; row < n; ++row) want.push_back({row + 1, 3, 1, rows[row][1]});
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "231", r);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(m_boxes->Count(), 0u);
  ASSERT_EQ(dlg.m_nDocsBuilt, 1);
  const ListDoc& d = r.docs[0];
  ASSERT_EQ(d.dataRowCount, n);
  std::vector<HeadCell> got;
  for (int i = 0; i < d.sideHeadCount; ++i)
    got.push_back({r.sides[i].sideRow, r.sides[i].sideCol, r.sides[i].sideSpan, r.sides[i].sideText.str()});
  ExpectCells(got, want);
  // The rows carry the names only.
  ASSERT_EQ(r.data.GetSize(), static_cast<INT_PTR>(n));
  for (int row = 0; row < n; ++row) {
    ASSERT_EQ(r.data[row].cellRow, row + 1);
    ASSERT_EQ(std::string(r.data[row].cellText), rows[row][2]) << row;
  }
  EXPECT_EQ(GetCurDB(CBS_NET), dlg.m_pDbNet);
}

// A document over two bases whose first base lacks its query: that block is passed over, and the
// first block that writes rows describes the columns.
TEST_F(DemoDialDocTest, TheFirstBlockThatWritesRowsDescribesTheColumns) {
  const auto heat = NetRows("SELECT NUMNODE, NAMENODE FROM node ORDER BY NUMNODE");
  ASSERT_FALSE(heat.empty());
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(
      net->ExecuteSQLNet("CREATE PROCEDURE qDocHeatNodes AS SELECT NUMNODE, NAMENODE FROM node ORDER BY "
                         "NUMNODE"),
      1);
  // Base 20 is the water network's.
  const std::string side =
      "CREATE PROCEDURE qSideWaterFirst AS SELECT 'Водопроводная сеть' AS GRP, 20 AS NUMREG UNION ALL SELECT "
      "'Тепловая сеть', " +
      std::to_string(demo::kHeatNetworkBase);
  ASSERT_EQ(net->ExecuteSQLNet(side.c_str()), 1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ExecCity(
      "UPDATE descrdoc SET QUERYDATA = 'qDocHeatNodes', QuerySideHead = 'qSideWaterFirst' WHERE CODDOC = " +
      std::to_string(demo::kNodesOverNetworksDoc));
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "231", r);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(dlg.m_nDocsBuilt, 1);
  // The water network's base is told to lack the query.
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("qDocHeatNodes"), std::string::npos) << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
  const ListDoc& d = r.docs[0];
  ASSERT_EQ(d.dataRowCount, static_cast<int>(heat.size()));
  ASSERT_EQ(d.colCount, 3);
  EXPECT_EQ(r.cols[0].colTitle, "Сеть");
  EXPECT_EQ(r.cols[1].colTitle, "Номер узла");
  EXPECT_EQ(r.cols[2].colTitle, "Наименование");
  ASSERT_EQ(d.sideHeadCount, 1);
  EXPECT_EQ(r.sides[0].sideRow, 1);
  EXPECT_EQ(r.sides[0].sideSpan, static_cast<int>(heat.size()));
  EXPECT_EQ(std::string(r.sides[0].sideText), "Тепловая сеть");
  ASSERT_EQ(r.data.GetSize(), static_cast<INT_PTR>(heat.size() * 2));
  EXPECT_EQ(std::string(r.data[0].cellText), heat[0][0]);
  EXPECT_EQ(r.data[0].cellCol, 2);
}

// Every block of a document over bases runs the title query in its base; the document counts every
// line appended, so the next document's lines stay its own.
TEST_F(DemoDialDocTest, ADocumentOverBasesCountsTheTitleLinesOfEveryBlock) {
  const std::string countNodes = "SELECT Count(*) FROM node";
  const auto heat = NetRows(countNodes), water = Sql(File("water.mdb"), countNodes);
  const std::string title = "CREATE PROCEDURE qTitleNodeCount AS SELECT Count(*) AS TitleDoc FROM node";
  CDatabNet* net = GetCurDB(CBS_NET);
  ASSERT_EQ(net->ExecuteSQLNet(title.c_str()), 1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  demo::RunOrThrow(Db(std::string("Ulm_Water")), title);
  ExecCity("UPDATE descrdoc SET QueryTitle = 'qTitleNodeCount' WHERE CODDOC = " +
           std::to_string(demo::kNodesOverNetworksDoc));
  // The long branches after it: a document without a title query.
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (231, 2, " +
           std::to_string(demo::kLongBranchesDoc) + ")");
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "231", r);
  WhenShown(dlg, [&] {
    ulm::testing::Click(dlg.GetDlgItem(3124)->m_hWnd);  // add all
    ulm::testing::Click(dlg.GetDlgItem(3136)->m_hWnd);  // build
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(dlg.m_nDocsBuilt, 2);
  EXPECT_EQ(r.docs[0].docNum, demo::kNodesOverNetworksDoc);
  EXPECT_EQ(r.docs[0].textLineCount, 2);
  EXPECT_EQ(r.docs[1].textLineCount, 0);
  ASSERT_EQ(r.lines.GetSize(), 2);
  EXPECT_EQ(std::string(r.lines[0]), heat[0][0]);
  EXPECT_EQ(std::string(r.lines[1]), water[0][0]);
}

// A document with a parameter over two bases asks its value once: the second base's block takes it,
// and the document shows its parameter line once.
TEST_F(DemoDialDocTest, ADocumentOverBasesAsksItsValuesOnce) {
  NodesFromOverBases();
  const auto heatAll = NetRows("SELECT NUMNODE FROM node ORDER BY NUMNODE");
  ASSERT_GT(heatAll.size(), 2u);
  const std::string from = heatAll[1][0];
  const std::string nodes =
      "SELECT NUMNODE, NAMENODE FROM node WHERE NUMNODE >= " + from + " ORDER BY NUMNODE";
  const auto heat = NetRows(nodes), water = Sql(File("water.mdb"), nodes);
  ASSERT_FALSE(water.empty());
  int asked = 0;
  std::function<void(CWnd*)> answer = [&](CWnd* w) {
    ++asked;
    CWnd* edit = w->GetDlgItem(3106);
    edit->SetWindowText("");
    ulm::testing::TypeText(edit->m_hWnd, from.c_str());
    // Asked again, the same answer.
    ylmtest::WhenActive("Узлы тепловой и водопроводной сетей", answer);
    ulm::testing::Click(w->GetDlgItem(3012)->m_hWnd);
  };
  ylmtest::WhenActive("Узлы тепловой и водопроводной сетей", answer);
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "231", r);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(dlg.m_nDocsBuilt, 1);
  EXPECT_EQ(asked, 1);
  const ListDoc& d = r.docs[0];
  ASSERT_EQ(d.paramCount, 1);
  EXPECT_EQ(std::string(r.params[0].paramText), from);
  ASSERT_EQ(d.dataRowCount, static_cast<int>(heat.size() + water.size()));
  for (int row = 0; row < d.dataRowCount; ++row) {
    const auto& want = row < static_cast<int>(heat.size()) ? heat[row] : water[row - heat.size()];
    ASSERT_EQ(std::string(r.data[row * 2].cellText), want[0]) << row;
  }
}

// The person's saved values of a document over bases are those of the run's network base, where they
// are kept, even when the first block reads another base: the document is built with them unasked.
TEST_F(DemoDialDocTest, ADocumentOverBasesTakesThePersonsSavedValuesOfTheNetworkBase) {
  NodesFromOverBases();
  CDatabNet* net = GetCurDB(CBS_NET);
  const std::string doc = std::to_string(demo::kNodesOverNetworksDoc);
  ASSERT_EQ(net->ExecuteSQLNet(("CREATE PROCEDURE qSideWaterFirst AS SELECT 'Водопроводная сеть' AS GRP, 20 AS "
                                "NUMREG UNION ALL SELECT 'Тепловая сеть', " +
                                std::to_string(demo::kHeatNetworkBase))
                                   .c_str()),
            1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  ExecCity("UPDATE descrdoc SET QuerySideHead = 'qSideWaterFirst' WHERE CODDOC = " + doc);
  ASSERT_EQ(net->ExecuteSQLNet(("INSERT INTO parsel (PERSON, CODDOC, NUMVAR, VALVAR) VALUES (1, " + doc +
                                ", 1, '150')")
                                   .c_str()),
            1);
  int asked = 0;
  ylmtest::WhenActive("Узлы тепловой и водопроводной сетей", [&](CWnd* w) {
    ++asked;
    ulm::testing::Click(w->GetDlgItem(IDCANCEL)->m_hWnd);
  });
  const std::string nodes = "SELECT NUMNODE FROM node WHERE NUMNODE >= 150 ORDER BY NUMNODE";
  const auto water = Sql(File("water.mdb"), nodes), heat = NetRows(nodes);
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "231", r);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(asked, 0);
  ASSERT_EQ(r.docs[0].paramCount, 1);
  EXPECT_EQ(std::string(r.params[0].paramText), "150");
  ASSERT_EQ(r.docs[0].dataRowCount, static_cast<int>(water.size() + heat.size()));
  EXPECT_EQ(std::string(r.data[0].cellText), water[0][0]);
}

// Shared values that give rows in the first base but none in the second: the run stops, told that
// the shared input was declined, and the user is not asked to change values that would come back.
TEST_F(DemoDialDocTest, SharedValuesWithoutRowsInALaterBaseStopTheRunWithTheirMessage) {
  NodesFromOverBases();
  // A number beyond every node of the water network, not of the heat network.
  const std::string from = std::to_string(std::stoi(Sql(File("water.mdb"), "SELECT max(NUMNODE) FROM node")[0][0]) + 1);
  ASSERT_FALSE(NetRows("SELECT NUMNODE FROM node WHERE NUMNODE >= " + from).empty());
  ylmtest::WhenActive("Узлы тепловой и водопроводной сетей", [&](CWnd* w) {
    CWnd* edit = w->GetDlgItem(3106);
    edit->SetWindowText("");
    ulm::testing::TypeText(edit->m_hWnd, from.c_str());
    ulm::testing::Click(w->GetDlgItem(3012)->m_hWnd);
  });
  CDialDoc dlg;
  Records r;
  Prepare(dlg, "231", r);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_nDocsBuilt, 0);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_NE(m_boxes->Boxes()[0].text.find("ввод общих параметров отменен"), std::string::npos)
      << m_boxes->Boxes()[0].text;
  m_boxes->Clear();
  EXPECT_EQ(GetCurDB(CBS_NET), dlg.m_pDbNet);
}

namespace {

// The top-level items of the lists' tree: their texts, and whether each is expanded.
std::vector<std::string> TreeLists(CTreeCtrl& tree, std::vector<bool>* expanded = nullptr) {
  std::vector<std::string> out;
  for (HTREEITEM it = tree.GetRootItem(); it; it = tree.GetNextSiblingItem(it)) {
    out.push_back(std::string(tree.GetItemText(it)));
    if (expanded) expanded->push_back((tree.GetItemState(it, TVIS_EXPANDED) & TVIS_EXPANDED) != 0);
  }
  return out;
}

HTREEITEM TreeItem(CTreeCtrl& tree, HTREEITEM parent, const char* text) {
  for (HTREEITEM it = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); it;
       it = tree.GetNextSiblingItem(it))
    if (tree.GetItemText(it) == text) return it;
  return nullptr;
}

void PrepareList(CDialDocList& dlg, Records& r) {
  dlg.m_pDbMeta = GetCurDB(CBS_META);
  dlg.m_pDbNet = GetCurDB(CBS_NET);
  dlg.m_pDbDoc = GetCurDB(CBS_CITY);
  dlg.m_strListNum = "LDREPORT";
  dlg.m_pListDoc = r.docs.data();
  dlg.m_pParQ = r.params.data();
  dlg.m_pDCol = r.cols.data();
  dlg.m_pRowHead = r.heads.data();
  dlg.m_pColHead = r.sides.data();
  dlg.m_pHeadRoom = &r.heads;
  dlg.m_pSideRoom = &r.sides;
  dlg.m_pSAgreg = r.totals.data();
  dlg.m_pData = &r.data;
  dlg.m_pLines = &r.lines;
}

}  // namespace

// The lists of the report list as a tree: documents added once by their item and by "add all",
// removed again, built; a list entry without a description gives no item and moves no other item
// off its document; the list built from opens expanded next time.
TEST_F(DemoDialDocTest, TheReportListOffersTheListsAsATreeAndBuildsTheChosenDocuments) {
  // A document the descriptions lack stands between the two of list 222.
  ExecCity("UPDATE listdocs SET NUMDOC = 3 WHERE LISTDOC = 222 AND CODDOC = 7102");
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (222, 2, 9999)");
  ExecCity("INSERT INTO namlistd (LISTDOC, NAMELIST, SAMEPARAM) VALUES (223, 'Узлы выше отметки', 0)");
  std::vector<std::string> lists, docs, chosenAfterAll;
  std::vector<bool> expanded;
  int buildEnabledAfterRemove = -1, chosenAfterRemove = -1;
  {
    CDialDocList dlg;
    Records r;
    PrepareList(dlg, r);
    ulm::testing::WhenShown(dlg, [&] {
      CTreeCtrl& tree = dlg.m_treeDocs;
      lists = TreeLists(tree, &expanded);
      HTREEITEM list = TreeItem(tree, nullptr, "Акты обследования участков");
      ASSERT_NE(list, nullptr);
      for (HTREEITEM it = tree.GetChildItem(list); it; it = tree.GetNextSiblingItem(it))
        docs.push_back(std::string(tree.GetItemText(it)));
      tree.SelectItem(TreeItem(tree, list, "Длинные участки"));
      ulm::testing::Click(dlg.GetDlgItem(3168)->m_hWnd);
      tree.SelectItem(list);
      ulm::testing::Click(dlg.GetDlgItem(3124)->m_hWnd);
      chosenAfterAll = Entries(dlg.GetDlgItem(3135), false);
      for (int k = 0; k < 2; ++k) {
        dlg.m_lstChosen.SetCurSel(0);
        ulm::testing::Click(dlg.GetDlgItem(3169)->m_hWnd);
      }
      chosenAfterRemove = dlg.m_lstChosen.GetCount();
      buildEnabledAfterRemove = dlg.GetDlgItem(3136)->IsWindowEnabled();
      tree.SelectItem(TreeItem(tree, list, "Длинные участки"));
      ulm::testing::Click(dlg.GetDlgItem(3168)->m_hWnd);
      // Enter does not end the dialog.
      dlg.SendMessage(WM_COMMAND, IDOK);
      ulm::testing::Click(dlg.GetDlgItem(3136)->m_hWnd);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(dlg.m_nDocsBuilt, 1);
    EXPECT_EQ(r.docs[0].docNum, demo::kLongBranchesDoc);
  }
  EXPECT_EQ(lists, (std::vector<std::string>{"Акты обследования участков", "Узлы выше отметки"}));
  EXPECT_EQ(docs, (std::vector<std::string>{"Узлы по типам", "Длинные участки"}));
  EXPECT_EQ(chosenAfterAll, (std::vector<std::string>{"Длинные участки", "Узлы по типам"}));
  EXPECT_EQ(chosenAfterRemove, 0);
  EXPECT_EQ(buildEnabledAfterRemove, 0);
  // No list was built from before: list 3 (absent) would be the one expanded.
  EXPECT_EQ(expanded, (std::vector<bool>{false, false}));
  char kept[20] = "";
  GetPrivateProfileString("SETUP", "DocListExpand", "", kept, sizeof kept, File("rizire.ini").c_str());
  EXPECT_STREQ(kept, "222");
  CDialDocList again;
  Records r;
  PrepareList(again, r);
  ulm::testing::WhenShown(again, [&] {
    expanded.clear();
    TreeLists(again.m_treeDocs, &expanded);
    ulm::testing::Click(again.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(expanded, (std::vector<bool>{true, false}));
}

// With the grants of NalidPers the person sees his lists only, and a person without grants is told
// so; a list of shared parameters is a leaf that a double-click builds whole.
TEST_F(DemoDialDocTest, TheReportListShowsThePersonsListsAndBuildsASharedListWhole) {
  ExecCity("INSERT INTO namlistd (LISTDOC, NAMELIST, SAMEPARAM) VALUES (223, 'Узлы выше отметки', 0)");
  ExecCity("CREATE TABLE NalidPers (PERSON SMALLINT, LISTDOC SMALLINT)");
  CDatabNet* city = GetCurDB(CBS_CITY);
  ReadTableList(city, city->m_tableTypes, city->m_tableNames);
  {
    CDialDocList dlg;
    Records r;
    PrepareList(dlg, r);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_NE(m_boxes->Boxes()[0].text.find("не назначены списки документов"), std::string::npos);
    m_boxes->Clear();
  }
  // Granted both lists, the person sees them by their order of use.
  ExecCity("INSERT INTO NalidPers (PERSON, LISTDOC) VALUES (1, 222), (1, 223)");
  ExecCity("ALTER TABLE namlistd ADD COLUMN useorder SMALLINT");
  ExecCity("UPDATE namlistd SET useorder = 2 WHERE LISTDOC = 222");
  ExecCity("UPDATE namlistd SET useorder = 1 WHERE LISTDOC = 223");
  {
    CDialDocList dlg;
    Records r;
    PrepareList(dlg, r);
    std::vector<std::string> ordered;
    ulm::testing::WhenShown(dlg, [&] {
      ordered = TreeLists(dlg.m_treeDocs);
      ulm::testing::Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(ordered, (std::vector<std::string>{"Узлы выше отметки", "Акты обследования участков"}));
  }
  // Granted one list, the person sees it only.
  ExecCity("DELETE FROM NalidPers WHERE LISTDOC = 223");
  ExecCity("INSERT INTO NalidPers (PERSON, LISTDOC) VALUES (2, 223)");
  ExecCity("UPDATE namlistd SET SAMEPARAM = 1 WHERE LISTDOC = 222");
  std::vector<std::string> lists;
  bool leaf = false;
  CDialDocList dlg;
  Records r;
  PrepareList(dlg, r);
  ulm::testing::WhenShown(dlg, [&] {
    CTreeCtrl& tree = dlg.m_treeDocs;
    lists = TreeLists(tree);
    HTREEITEM list = tree.GetRootItem();
    leaf = list && !tree.ItemHasChildren(list);
    tree.SelectItem(list);
    NMHDR hdr = {};
    hdr.hwndFrom = tree.m_hWnd;
    hdr.idFrom = 3144;
    hdr.code = NM_DBLCLK;
    dlg.SendMessage(WM_NOTIFY, 3144, reinterpret_cast<LPARAM>(&hdr));
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(lists, std::vector<std::string>{"Акты обследования участков"});
  EXPECT_TRUE(leaf);
  ASSERT_EQ(dlg.m_nDocsBuilt, 2);
  EXPECT_EQ(r.docs[0].docNum, demo::kNodesByTypeDoc);
  EXPECT_EQ(r.docs[1].docNum, demo::kLongBranchesDoc);
  EXPECT_EQ(dlg.m_bSameParam, 1);
}

// The tree holds 150 lists: of 152 lists that qualify, the first 150 by number are offered.
TEST_F(DemoDialDocTest, TheReportListOffersAtMost150Lists) {
  std::string names, docs;
  for (int k = 0; k < 151; ++k) {
    const std::string list = std::to_string(1000 + k);
    names += std::string(k ? ", " : "") + "(" + list + ", 'Список " + list + "', 0)";
    docs += std::string(k ? ", " : "") + "(" + list + ", 1, 7101)";
  }
  ExecCity("INSERT INTO namlistd (LISTDOC, NAMELIST, SAMEPARAM) VALUES " + names);
  ExecCity("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES " + docs);
  CDialDocList dlg;
  Records r;
  PrepareList(dlg, r);
  std::vector<std::string> lists;
  ulm::testing::WhenShown(dlg, [&] {
    lists = TreeLists(dlg.m_treeDocs);
    ulm::testing::Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(lists.size(), 150u);
  EXPECT_EQ(lists[0], "Акты обследования участков");
  EXPECT_EQ(lists[149], "Список 1148");
}

// The person's graphic spaces, when the caller offers them, in both dialogs: the check box fills the
// list with the spaces and chooses the first, the list another; a document with a query of the space
// ("SP" appended) reads the objects of that space only (not another space's, nor another person's)
// and names the space in its parameter lines; a document without one says so and is built whole.
// Not offered, the check box stays disabled.
TEST_F(DemoDialDocTest, DocumentsRestrictedToAGraphicSpaceReadItsObjectsOnly) {
  const auto nodes = NetRows("SELECT NUMNODE, NAMENODE, TYPENODE, GEOHNODE FROM node ORDER BY TYPENODE, NUMNODE");
  const auto branches = NetRows("SELECT NBRANCH FROM branch WHERE LENGTHB > 100");
  ASSERT_GT(nodes.size(), 8u);
  CDatabNet* graphics = GetCurDB(CBS_SCR);
  CDatabNet* net = GetCurDB(CBS_NET);
  std::vector<std::vector<std::string>> inSpace;
  for (size_t i = 1; i < nodes.size(); i += 3) inSpace.push_back(nodes[i]);
  for (const auto& row : inSpace)
    ASSERT_EQ(graphics->ExecuteSQLNet(
                  ("INSERT INTO spacelist (PERSON, NUMSPACE, VIDOBJ, NUM) VALUES (1, 2, 3, " + row[0] + ")").c_str()),
              1);
  // The first space and another person's second hold other nodes.
  ASSERT_EQ(graphics->ExecuteSQLNet(("INSERT INTO spacelist (PERSON, NUMSPACE, VIDOBJ, NUM) VALUES (1, 1, 3, " +
                                     nodes[0][0] + ")").c_str()),
            1);
  ASSERT_EQ(graphics->ExecuteSQLNet(("INSERT INTO spacelist (PERSON, NUMSPACE, VIDOBJ, NUM) VALUES (2, 2, 3, " +
                                     nodes[0][0] + ")").c_str()),
            1);
  ASSERT_EQ(net->ExecuteSQLNet(
                "CREATE PROCEDURE qDocNodesByTypeSP (pers LONG, sp LONG) AS SELECT node.NUMNODE, node.NAMENODE, "
                "node.TYPENODE, node.GEOHNODE FROM node INNER JOIN spacelist ON node.NUMNODE = spacelist.NUM "
                "WHERE spacelist.PERSON = pers AND spacelist.NUMSPACE = sp AND spacelist.VIDOBJ = 3 ORDER BY "
                "node.TYPENODE, node.NUMNODE"),
            1);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  struct Seen {
    int boxEnabled = -1, listEnabledBefore = -1;
    std::vector<std::string> spaces;
  };
  // Switches the space on, chooses the second and builds the documents added.
  auto chooseSecondSpace = [](CDialog& dlg, Seen& seen) {
    seen.boxEnabled = dlg.GetDlgItem(3151)->IsWindowEnabled();
    seen.listEnabledBefore = dlg.GetDlgItem(3148)->IsWindowEnabled();
    ulm::testing::Click(dlg.GetDlgItem(3151)->m_hWnd);
    CWnd* list = dlg.GetDlgItem(3148);
    seen.spaces = Entries(list, true);
    list->SendMessage(CB_SETCURSEL, 1);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(3148, CBN_CLOSEUP), reinterpret_cast<LPARAM>(list->m_hWnd));
    ulm::testing::Click(dlg.GetDlgItem(3136)->m_hWnd);
  };
  auto expectBuilt = [&](const Records& r, const Seen& seen) {
    EXPECT_EQ(seen.boxEnabled, 1);
    EXPECT_EQ(seen.listEnabledBefore, 0);
    EXPECT_EQ(seen.spaces, (std::vector<std::string>{"Центральные кварталы", "Юго-западный район"}));
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_NE(m_boxes->Boxes()[0].text.find("'Длинные участки' - нет запроса для графической области"),
              std::string::npos)
        << m_boxes->Boxes()[0].text;
    m_boxes->Clear();
    const ListDoc& n = r.docs[0];
    EXPECT_EQ(n.docNum, demo::kNodesByTypeDoc);
    ASSERT_EQ(n.dataRowCount, static_cast<int>(inSpace.size()));
    for (size_t row = 0; row < inSpace.size(); ++row)
      ASSERT_EQ(std::string(r.data[row * 5 + 1].cellText), inSpace[row][0]) << row;
    ASSERT_EQ(n.paramCount, 1);
    EXPECT_EQ(r.params[0].paramName, "Наименование графической области");
    EXPECT_EQ(r.params[0].paramText, "Юго-западный район");
    const ListDoc& b = r.docs[1];
    EXPECT_EQ(b.docNum, demo::kLongBranchesDoc);
    EXPECT_EQ(b.dataRowCount, static_cast<int>(branches.size()));
    EXPECT_EQ(b.paramCount, 0);
  };
  {
    SCOPED_TRACE("documents dialog");
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "222", r);
    dlg.m_bNoSpace = 0;
    Seen seen;
    WhenShown(dlg, [&] {
      ulm::testing::Click(dlg.GetDlgItem(3124)->m_hWnd);  // add all
      chooseSecondSpace(dlg, seen);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(dlg.m_nDocsBuilt, 2);
    expectBuilt(r, seen);
  }
  {
    SCOPED_TRACE("document-list dialog");
    CDialDocList dlg;
    Records r;
    PrepareList(dlg, r);
    dlg.m_bNoSpace = 0;
    Seen seen;
    ulm::testing::WhenShown(dlg, [&] {
      CTreeCtrl& tree = dlg.m_treeDocs;
      tree.SelectItem(TreeItem(tree, nullptr, "Акты обследования участков"));
      ulm::testing::Click(dlg.GetDlgItem(3124)->m_hWnd);
      chooseSecondSpace(dlg, seen);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(dlg.m_nDocsBuilt, 2);
    expectBuilt(r, seen);
  }
  {
    SCOPED_TRACE("not offered");
    CDialDoc dlg;
    Records r;
    Prepare(dlg, "222", r);
    int boxEnabled = -1;
    WhenShown(dlg, [&] {
      boxEnabled = dlg.GetDlgItem(3151)->IsWindowEnabled();
      ulm::testing::Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(boxEnabled, 0);
  }
}

namespace {

struct SizeSeen {
  CRect client, list, build, chosen;
};

// What a documents dialog shows of its size: its client size and where its lists and build button lie.
SizeSeen SeenSize(CDialog& dlg, int listId) {
  SizeSeen s;
  dlg.GetClientRect(&s.client);
  auto place = [&](int id, CRect& r) {
    dlg.GetDlgItem(id)->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
  };
  place(listId, s.list);
  place(3136, s.build);
  place(3135, s.chosen);
  return s;
}

}  // namespace

// Both documents dialogs follow a change of their size (the list to choose from grows, the chosen
// list and the buttons move down) and keep it under keys named after their lists: the next opening
// has that size with its controls laid out for it.
TEST_F(DemoDialDocTest, TheDocumentDialogsKeepTheirSizeAndTheirControlsFollowIt) {
  struct Case {
    const char* name;
    int listId;
    const char* rightKey;
    std::function<INT_PTR(std::function<void(CDialog&)>)> run;
  };
  const Case cases[] = {
      {"documents dialog", 3142, "DialdocRight222",
       [&](std::function<void(CDialog&)> act) {
         CDialDoc dlg;
         Records r;
         Prepare(dlg, "222", r);
         WhenShown(dlg, [&] { act(dlg); });
         return dlg.DoModal();
       }},
      {"document-list dialog", 3144, "DialdocRightLDREPORT",
       [&](std::function<void(CDialog&)> act) {
         CDialDocList dlg;
         Records r;
         PrepareList(dlg, r);
         ulm::testing::WhenShown(dlg, [&] { act(dlg); });
         return dlg.DoModal();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SizeSeen before, after, again;
    c.run([&](CDialog& dlg) {
      before = SeenSize(dlg, c.listId);
      CRect w;
      dlg.GetWindowRect(&w);
      dlg.MoveWindow(w.left, w.top, w.Width() + 60, w.Height() + 40, TRUE);
      after = SeenSize(dlg, c.listId);
      ulm::testing::Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    const int dx = after.client.Width() - before.client.Width(), dy = after.client.Height() - before.client.Height();
    ASSERT_GT(dx, 0);
    ASSERT_GT(dy, 0);
    EXPECT_EQ(after.list.Width(), before.list.Width() + dx);
    EXPECT_EQ(after.list.Height(), before.list.Height() + dy);
    EXPECT_EQ(after.chosen.top, before.chosen.top + dy);
    EXPECT_EQ(after.chosen.Width(), before.chosen.Width() + dx);
    EXPECT_EQ(after.build.top, before.build.top + dy);
    EXPECT_EQ(after.build.left, before.build.left);
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("SETUP", c.rightKey, 0, File("rizire.ini").c_str())),
              after.client.Width());
    c.run([&](CDialog& dlg) {
      again = SeenSize(dlg, c.listId);
      ulm::testing::Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(again.client.Width(), after.client.Width());
    EXPECT_EQ(again.client.Height(), after.client.Height());
    EXPECT_EQ(again.list, after.list);
    EXPECT_EQ(again.build, after.build);
  }
}

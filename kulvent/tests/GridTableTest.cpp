// Whole-table operations of the grid: sizing, search, sorting and the comma-separated text file,
// the file read back by Python's csv reader.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "kulvent/GridCtrl.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "testing/UiTestApp.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

class CMarginGrid : public CGridCtrl {
 public:
  using CGridCtrl::CGridCtrl;
  int Margin() const { return m_nMargin; }
};

class GridTable : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    EnsureUiApp();
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                               nullptr));
  }
  void TearDown() override {
    owner.DestroyWindow();
    TempFolderTest::TearDown();
  }
  static std::vector<std::vector<std::string>> Texts(CGridCtrl& g) {
    std::vector<std::vector<std::string>> t;
    for (int r = 0; r < g.GetRowCount(); ++r) {
      t.emplace_back();
      for (int c = 0; c < g.GetColumnCount(); ++c) t.back().push_back(g.GetItemText(r, c).GetString());
    }
    return t;
  }
  CWnd owner;
};

}  // namespace

TEST_F(GridTable, SaveIsReadByCsvAndLoadGivesTheGridBack) {
  CGridCtrl g(4, 3, 1, 1);
  ASSERT_TRUE(g.Create(CRect(0, 0, 300, 200), &owner, 6099));
  const char* cells[4][3] = {{"Участок", "Диаметр, мм", "Длина"},
                             {"1", "1,5", ""},
                             {"2", "текст \"в кавычках\"", std::string(1500, 'x').c_str()},
                             {"", "", "конец"}};
  std::string longCell(1500, 'x');
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) g.SetItemText(r, c, (r == 2 && c == 2) ? longCell.c_str() : cells[r][c]);
  std::string path = m_folder.File("grid.csv");
  ASSERT_TRUE(g.Save(path.c_str()));
  // Python sees the headings line, then every row from the headings on.
  ProgramResult py = RunProgram(
      "python3", {"-c", "import csv,sys\nfor r in csv.reader(open(sys.argv[1], encoding='utf-8', newline='')): "
                        "print('|'.join(x if len(x) < 100 else 'long%d' % len(x) for x in r))",
                  path});
  ASSERT_EQ(py.exitCode, 0) << py.output;
  EXPECT_EQ(py.output,
            "Участок|Диаметр, мм|Длина\nУчасток|Диаметр, мм|Длина\n1|1,5|\n2|текст \"в кавычках\"|long1500\n||конец\n");
  CGridCtrl back;
  ASSERT_TRUE(back.Create(CRect(0, 0, 300, 200), &owner, 6100));
  ASSERT_TRUE(back.Load(path.c_str()));
  EXPECT_EQ(Texts(back), Texts(g));
  EXPECT_GT(back.GetColumnWidth(1), 0);  // sized to its texts

  // A file of two plain lines: headings and one row.
  WriteTextFile(m_folder.File("plain.csv"), "a,b\n1,2\n");
  ASSERT_TRUE(back.Load(m_folder.File("plain.csv").c_str()));
  EXPECT_EQ(Texts(back), (std::vector<std::vector<std::string>>{{"a", "b"}, {"1", "2"}}));
  EXPECT_EQ(back.GetItemFormat(1, 1), (UINT)(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
  // A line with more fields than headings widens the table to its last non-empty field.
  WriteTextFile(m_folder.File("wide.csv"), "a,b\n1,2,3,,\n4,,,,\n");
  ASSERT_TRUE(back.Load(m_folder.File("wide.csv").c_str()));
  EXPECT_EQ(Texts(back), (std::vector<std::vector<std::string>>{{"a", "b", ""}, {"1", "2", "3"}, {"4", "", ""}}));
  // A file that cannot be opened: reported, the grid kept.
  MessageBoxAnswerer boxes;
  EXPECT_FALSE(back.Load(m_folder.File("missing.csv").c_str()));
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(back.GetRowCount(), 3);
}

TEST_F(GridTable, SaveCutShortIsReportedAndLeavesNoFile) {
  CGridCtrl g(200, 3, 1, 0);
  for (int r = 0; r < 200; ++r)
    for (int c = 0; c < 3; ++c) g.SetItemText(r, c, "значение");
  std::string path = m_folder.File("short.csv");
  // The file may not grow beyond 1000 bytes: the writes after them fail as on a full disk.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  MessageBoxAnswerer boxes;
  BOOL saved = g.Save(path.c_str());
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Unable to save grid list");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(GridTable, SortsRowsByTextAndByData) {
  CGridCtrl g(5, 2, 1, 0);
  const char* names[] = {"heading", "b", "a", "c", "a"};
  for (int r = 0; r < 5; ++r) {
    g.SetItemText(r, 0, names[r]);
    g.SetItemData(r, 1, 10 - r);
    g.SetRowHeight(r, 10 + r);
  }
  EXPECT_TRUE(g.SortTextItems(0, TRUE));
  std::vector<std::string> order;
  for (int r = 0; r < 5; ++r) order.push_back(g.GetItemText(r, 0).GetString());
  EXPECT_EQ(order, (std::vector<std::string>{"heading", "a", "a", "b", "c"}));
  EXPECT_EQ(g.GetRowHeight(3), 11);  // the height went with its row
  EXPECT_TRUE(g.SortTextItems(0, FALSE));
  EXPECT_EQ(g.GetItemText(1, 0), "c");
  EXPECT_EQ(g.GetItemText(4, 0), "a");
  EXPECT_TRUE(g.SortItems([](LPARAM a, LPARAM b, LPARAM) { return (int)(a - b); }, 1, TRUE));
  for (int r = 2; r < 5; ++r) EXPECT_LT(g.GetItemData(r - 1, 1), g.GetItemData(r, 1));
  // Russian names in the order of the alphabet: ё right after е, not after я.
  const char* streets[] = {"Улица", "Ясная", "Ёлочная", "жёлтая", "Абрикосовая", "Еловая", "Жуковская", "ёжиков"};
  CGridCtrl names2(9, 1, 1, 0);
  for (int r = 1; r < 9; ++r) names2.SetItemText(r, 0, streets[r - 1]);
  EXPECT_TRUE(names2.SortTextItems(0, TRUE));
  std::vector<std::string> sorted;
  for (int r = 1; r < 9; ++r) sorted.push_back(names2.GetItemText(r, 0).GetString());
  EXPECT_EQ(sorted, (std::vector<std::string>{"Абрикосовая", "Еловая", "Ёлочная", "Жуковская", "Улица", "Ясная",
                                              "ёжиков", "жёлтая"}));
  CGridCtrl one(2, 1, 1, 0);
  EXPECT_FALSE(one.SortTextItems(0, TRUE));
  EXPECT_FALSE(g.SortTextItems(5, TRUE));
}

TEST_F(GridTable, FindsCellsByState) {
  CGridCtrl g(5, 5, 1, 1);
  g.SetItemState(2, 3, GVIS_MODIFIED);
  g.SetItemState(4, 1, GVIS_MODIFIED | GVIS_READONLY);
  CCellID start(1, 1);
  EXPECT_EQ(g.GetNextItem(start, GVNI_MODIFIED | GVNI_ALL), CCellID(2, 3));
  CCellID next(2, 3);
  EXPECT_EQ(g.GetNextItem(next, GVNI_MODIFIED | GVNI_ALL), CCellID(4, 1));
  CCellID col(1, 1);
  EXPECT_EQ(g.GetNextItem(col, GVNI_READONLY | GVNI_BELOW), CCellID(4, 1));
  CCellID up(4, 3);
  EXPECT_EQ(g.GetNextItem(up, GVNI_MODIFIED | GVNI_ABOVE), CCellID(2, 3));
  CCellID left(2, 4);
  EXPECT_EQ(g.GetNextItem(left, GVNI_MODIFIED | GVNI_TOLEFT), CCellID(2, 3));
  EXPECT_EQ(g.GetNextItem(left, GVNI_SELECTED | GVNI_ALL), CCellID(-1, -1));
}

TEST_F(GridTable, SizesToTextsAndToTheWindow) {
  CMarginGrid g(3, 3, 1, 1);
  ASSERT_TRUE(g.Create(CRect(0, 0, 300, 200), &owner, 6099));
  for (int c = 0; c < 3; ++c) g.SetColumnWidth(c, 50);
  for (int r = 0; r < 3; ++r) g.SetRowHeight(r, 20);
  CRect client;
  g.GetClientRect(client);
  // Seven pixels to spare: three, two and two.
  g.SetColumnWidth(0, client.Width() - 107);
  g.ExpandColumnsToFit();
  EXPECT_EQ(g.GetColumnWidth(0), client.Width() - 104);
  EXPECT_EQ(g.GetColumnWidth(1), 52);
  EXPECT_EQ(g.GetColumnWidth(2), 52);
  // Seven too many: three, two and two less.
  g.SetColumnWidth(0, client.Width() - 93);
  g.SetColumnWidth(1, 50);
  g.SetColumnWidth(2, 50);
  g.ExpandColumnsToFit();
  EXPECT_EQ(g.GetColumnWidth(0), client.Width() - 96);
  EXPECT_EQ(g.GetColumnWidth(1), 48);
  // Far too wide: a narrow column stops at nothing instead of turning into a huge one.
  g.SetColumnWidth(0, 10);
  g.SetColumnWidth(1, 10);
  g.SetColumnWidth(2, 3 * client.Width());
  g.ExpandColumnsToFit();
  EXPECT_EQ(g.GetColumnWidth(0), 0);
  EXPECT_EQ(g.GetColumnWidth(1), 0);
  EXPECT_LE(g.GetVirtualWidth(), 3 * client.Width());
  // A column as wide as its widest text and four margins.
  g.SetItemText(1, 2, "короткий");
  g.SetItemText(2, 2, "самый длинный текст");
  CClientDC dc(&g);
  CFont font;
  font.CreateFontIndirect(g.GetItemFont(2, 2));
  CFont* old = dc.SelectObject(&font);
  int text = dc.GetTextExtent("самый длинный текст").cx;
  dc.SelectObject(old);
  ASSERT_TRUE(g.AutoSizeColumn(2));
  EXPECT_GT(g.Margin(), 0);
  EXPECT_EQ(g.GetColumnWidth(2), text + 4 * g.Margin());
  EXPECT_FALSE(g.AutoSizeColumn(3));
  CGridCtrl windowless(2, 2, 0, 0);
  EXPECT_FALSE(windowless.AutoSizeRow(0));
}

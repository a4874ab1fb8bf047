// Map areas over the demo town: which stored buffer a square range reuses, the window given up when
// one window is allowed or all buffers are in use, the start-up object request that keeps buffer 1,
// and a zoom-out beyond the loaded squares that opens the area in another buffer.
#include <filesystem>
#include <fstream>
#include <memory>

#include "ViewFixture.h"
#include "krenolt/BufferList.h"
#include "krenolt/GbuFile.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/MapAreas.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"

namespace {
namespace fs = std::filesystem;

class DocMapAreasTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    MapEnv().fasqIni = File("Fasq.ini").c_str();
    MapEnv().gbuDir = File("GBU/").c_str();
    MapEnv().maxBuffer = 3;
    MapEnv().maxVisBuffer = 5;
    m_oldIni = GetKrenoltIniFile();
    SetKrenoltIniFile(MapEnv().fasqIni);
    fs::create_directories(GetRegionGbuDir().GetString());
    CWnd* main = AfxGetApp()->m_pMainWnd;
    app = std::make_unique<CKrenoltApp>();
    app->m_pMainWnd = main;
    app->m_pMapTemplate = m_tmpl;
  }
  void TearDown() override {
    MapWindowTest::TearDown();
    app.reset();
    SetKrenoltIniFile(m_oldIni);
  }
  // A registered buffer with a file and a stored square range.
  void Register(int n, const char* title, int x0, int xk, int y0, int yk, bool named = false) {
    SetBufName(n, title);
    const CString s = GetNregBufSection(n);
    WriteIniString(s, named ? "1" : "0", "IsNamed");
    for (auto [key, v] : {std::pair{"sq0_x", x0}, {"sqk_x", xk}, {"sq0_y", y0}, {"sqk_y", yk}})
      WriteIniString(s, CString(std::to_string(v).c_str()), key);
    std::ofstream((GetRegionGbuDir() + title + GetGbuExt(0)).GetString()) << "gbu";
  }
  // A window of buffer n read from the database over a range of squares about its middle.
  CKrenoltView* OpenArea(int n, int x0, int xk, int y0, int yk) {
    const double cx = (x0 + xk + 1) * MapEnv().sizx / 2.0, cy = (y0 + yk + 1) * MapEnv().sizy / 2.0;
    return CreateMapWindow(m_tmpl, 2, n, -1, 0.5, cx, cy, x0, xk, y0, yk);
  }
  std::vector<int> OpenBuffers() {
    std::vector<int> out;
    for (POSITION pos = m_tmpl->GetFirstDocPosition(); pos;)
      out.push_back(static_cast<CKrenoltDoc*>(m_tmpl->GetNextDoc(pos))->m_nBufNum);
    std::sort(out.begin(), out.end());
    return out;
  }
  std::unique_ptr<CKrenoltApp> app;
  CString m_oldIni;
};

TEST_F(DocMapAreasTest, StoredRangesDecideWhichBufferIsReused) {
  Register(1, "Весь квартал", 0, 3, 0, 2);  // 12 squares
  Register(2, "Центр", 1, 3, 1, 2);         // 6 squares
  struct Case {
    const char* what;
    bool exact;
    int sqMax;
    double masc;
    int x0, xk, y0, yk;
    int want;
  } cases[] = {
      {"more squares than SqMax: only the same range", false, 4, 1.0, 1, 3, 1, 2, 2},
      {"more than SqMax, contained but not the same", false, 4, 1.0, 1, 3, 0, 2, -1},
      {"more than SqMax, the larger buffer's own range", false, 4, 1.0, 0, 3, 0, 2, 1},
      {"up to SqMax: the smallest buffer holding it", false, 4, 1.0, 2, 3, 1, 2, 2},
      {"up to SqMax, exact: no buffer of that range", true, 4, 1.0, 2, 3, 1, 2, -1},
      {"SqMax above the count: containing again", false, 10, 1.0, 1, 3, 0, 2, 1},
      {"no zoom: the SqMax rule is off", false, 4, 0.0, 1, 3, 0, 2, 1},
      {"outside every stored range", false, 4, 1.0, 5, 5, 5, 5, -1},
  };
  for (const Case& c : cases) {
    MapEnv().sqMax = c.sqMax;
    EXPECT_EQ(FindBufferForRange(c.exact, c.masc, c.x0, c.xk, c.y0, c.yk), c.want) << c.what;
  }
  // Ranges of 10,000 squares or more are never reused.
  Register(3, "Весь город", 0, 99, 0, 99);
  MapEnv().sqMax = 100000;
  EXPECT_EQ(FindBufferForRange(false, 1.0, 4, 5, 4, 5), -1);
}

TEST_F(DocMapAreasTest, OneWindowAllowedGivesUpTheOpenOneWithoutAsking) {
  ASSERT_NE(OpenArea(1, 0, 3, 0, 2), nullptr);
  ASSERT_NE(OpenArea(2, 1, 2, 1, 2), nullptr);
  EXPECT_EQ(OpenBuffers(), (std::vector<int>{1, 2}));
  // An open buffer is activated, none opened.
  CKrenoltView* two = OpenBuffer(2, -1, -1, -1);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->GetDocument()->m_nBufNum, 2);
  EXPECT_EQ(OpenBuffers(), (std::vector<int>{1, 2}));
  // With one window allowed buffer 2's window goes; buffer 1 is shown again from its stored file.
  AfxGetDocManager()->CloseAllDocuments(TRUE);
  ASSERT_TRUE(OpenBuffers().empty());
  MapEnv().maxVisBuffer = 1;
  ASSERT_NE(OpenBuffer(2, -1, -1, -1), nullptr);
  ulm::testing::MessageBoxAnswerer boxes;
  CKrenoltView* one = OpenBuffer(1, -1, -1, -1);
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(OpenBuffers(), (std::vector<int>{1}));
  EXPECT_EQ(one->GetDocument()->sq0_x, 0);
  EXPECT_EQ(one->GetDocument()->sqk_x, 3);
  // An area inside buffer 2's stored range opens that buffer in the one window.
  MapEnv().sqMax = 4;
  CKrenoltView* shown = ShowMapArea(nullptr, 1, false, 0.5, 1.5 * MapEnv().sizx, 1.5 * MapEnv().sizy, 1, 2, 1, 1);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(OpenBuffers(), (std::vector<int>{2}));
}

TEST_F(DocMapAreasTest, AllBuffersUsedGiveUpTheFirstUnnamedOne) {
  Register(1, "Свой", 0, 1, 0, 1, true);
  Register(2, "Рабочий", 1, 3, 1, 2);
  MapEnv().maxBuffer = 2;
  int stats[8];
  GetBufferStats(stats);
  EXPECT_EQ(std::vector<int>(stats, stats + 8), (std::vector<int>{1, 1, 0, 2, 0, 1, 0, 1}));
  EXPECT_EQ(FindBufferByMode(kBufUnnamed), 2);
  EXPECT_EQ(FirstFreeBuffer(), -1);
  ulm::testing::MessageBoxAnswerer boxes;
  CKrenoltView* v = OpenBufferWindow(1, 0.5, 2.5 * MapEnv().sizx, 2.5 * MapEnv().sizy, 2, 2, 2, 2);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(v->GetDocument()->m_nBufNum, 2);
  EXPECT_EQ(v->GetDocument()->sq0_x, 2);
  EXPECT_EQ(v->GetDocument()->sqk_y, 2);
  // The user's own buffer keeps its registration and file.
  EXPECT_EQ(GetBufTitle(1), "Свой");
}

TEST_F(DocMapAreasTest, TheStartUpObjectRequestKeepsItsAreaInBufferOne) {
  Register(1, "Первый", 0, 0, 0, 0);
  Register(2, "Центр", 1, 3, 1, 2);
  app->m_ObjRequest = true;
  // Buffer 2 holds the range, but the requested object's area goes to buffer 1, read anew.
  CKrenoltView* v = ShowMapArea(nullptr, -1, false, 0.5, 2 * MapEnv().sizx, 2 * MapEnv().sizy, 1, 3, 1, 2);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->GetDocument()->m_nBufNum, 1);
  EXPECT_EQ(v->GetDocument()->sqk_x, 3);
  EXPECT_EQ(OpenBuffers(), (std::vector<int>{1}));
}

TEST_F(DocMapAreasTest, ZoomingOutBeyondTheLoadedSquaresOpensTheAreaInAnotherBuffer) {
  // A window over one square, zoomed out until it would show more.
  const int sq = 3;
  CKrenoltView* small = OpenArea(2, sq, sq, sq, sq);
  ASSERT_NE(small, nullptr);
  small->ZoomToSheets(true);
  small->ZoomAt(0.25, -1, -1, true);
  ulm::testing::PumpPending();
  ASSERT_EQ(OpenBuffers(), (std::vector<int>{1, 2})) << "the wider area in the free buffer 1";
  CKrenoltDoc* wide = app->FindDocByNum(1);
  ASSERT_NE(wide, nullptr);
  EXPECT_LT(wide->sq0_x, sq);
  EXPECT_GT(wide->sqk_x, sq);
  EXPECT_LT(wide->sq0_y, sq);
  EXPECT_GT(wide->sqk_y, sq);
  // The small window kept its squares, and they were stored before the other window opened.
  EXPECT_EQ(small->GetDocument()->sq0_x, sq);
  EXPECT_EQ(small->GetDocument()->sqk_x, sq);
  EXPECT_EQ(GetIniInt(GetNregBufSection(2), -1, "sqk_x"), sq);
}

}  // namespace

// The mode analysis opened from the map: the demo town's pump station marked on a map window, the
// map program's command binds libcwelmar by name from the program folder, offers the station's two
// parts, and a double click on the second opens its graph window in the map's frame. The graph's
// picture is compared with docs/images, and the head curve is found where its heads put it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "CwelmarFixture.h"
#include "krenolt/LinksTour.h"
#include "krenolt/ModuleCommands.h"
#include "system/Profile.h"
#include "testing/UiImages.h"
#include "testing/UiTestApp.h"

namespace {

class CwelmarDemoMap : public CwelmarFixture {
 protected:
  void SetUp() override {
    CwelmarFixture::SetUp();
    if (HasFatalFailure()) return;
    // The map program binds the library from its own folder.
    SetModuleLinkFolders({CString(ULM_BIN_DIR) + "/"});
    view = OpenZoomed(0.5);
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    ClearMarkedList();
    SetModuleLinkFolders({});
    CwelmarFixture::TearDown();
  }
  // The demo station's second part runs the two units of its speed-controlled group.
  void StartSecondPart() {
    ASSERT_TRUE(Db(demotest::Net)
                    .Execute("UPDATE stateqp SET STATEC=1 WHERE WHATEQ=10 AND NAMOBJ IN ('Н-4', "
                             "'Н-5') AND NUMNODE=" +
                             std::to_string(station)))
        << Db(demotest::Net).Error();
  }
  CScrObj* StationOnMap() {
    for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == VID_NODE && o->m_NUM == station && o->m_NREG == GetCurBaseNum()) return o;
    }
    return nullptr;
  }
  CKrenoltView* view = nullptr;
};

}  // namespace

TEST_F(CwelmarDemoMap, TheSecondPartChosenByADoubleClickOpensItsGraphWindow) {
  StartSecondPart();
  CScrObj* node = StationOnMap();
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(IsPumpStationNode(node));
  MarkObjectByNumber(true, true, node->m_NREG, node->m_VIDOBJ, node->m_NUM, node->m_TYPE);
  std::vector<std::string> offered;
  Then<CPartChoiceDlg>([&](CPartChoiceDlg& dlg) {
    auto* list = static_cast<CListBox*>(dlg.GetDlgItem(1101));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->GetCount(); ++i) {
      CString text;
      list->GetText(i, text);
      offered.push_back(text.GetString());
    }
    CRect r;
    list->GetItemRect(1, &r);
    ulm::testing::DoubleClickAt(list->m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
  });
  view->SendMessage(WM_COMMAND, 32862);
  ASSERT_EQ(offered.size(), 2u);
  CString name;
  GetNameNode(int(station), name);
  EXPECT_EQ(offered[0], std::string(name.GetString()) + " - Подкачка подающей линии");
  EXPECT_EQ(offered[1], std::string(name.GetString()) + " - Подкачка обратной линии");

  auto* frame = dynamic_cast<CGrafFrame*>(m_frame->MDIGetActive());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetParent()->m_hWnd, m_frame->m_hWndMDIClient);
  auto* graph = dynamic_cast<CGrafView*>(frame->GetActiveView());
  ASSERT_NE(graph, nullptr);
  CGrafDoc* doc = graph->GetDocument();
  EXPECT_EQ(doc->m_nPart, 2);
  EXPECT_EQ(doc->m_nNode, station);
  EXPECT_NE(doc->GetTitle().Find("Подкачка обратной линии"), -1);
  // Only the part's own units run in it.
  EXPECT_EQ(doc->m_station.WorkPumps, CString("Н-4,Н-5"));
  CString state;
  frame->m_wndState.GetWindowText(state);
  EXPECT_NE(state.Find("Н-4,Н-5"), -1);

  frame->MoveWindow(0, 0, 640, 460);
  ulm::testing::PumpPending();
  graph->UpdateWindow();
  ulm::testing::PumpPending();
  ASSERT_TRUE(ulm::testing::GrabPng(frame->m_hWnd, town + "/graph.png"));
  EXPECT_EQ(ulm::testing::ComparePngWithReference(
                town + "/graph.png", std::string(ULM_SOURCE_DIR) + "/docs/images/pump-station-analysis.png"),
            "");

  // The head curve's vertices, placed from the heads alone: level 0.6 (H - min) / span of the plot.
  int w = 0, h = 0;
  std::vector<COLORREF> px = ulm::testing::GrabClientPixels(graph->m_hWnd, &w, &h);
  ASSERT_FALSE(px.empty());
  const CCwelmarW& st = doc->m_station;
  ASSERT_GT(st.nMain, 10);
  const double hmin = std::floor(st.HLow), span = std::ceil(st.HHigh) - hmin;
  const double qmin = std::floor(st.QHigh), qspan = std::ceil(st.QLow) - qmin;
  int onCurve = 0;
  for (int i = 1; i < st.nMain; ++i) {
    const int x = graph->m_left + int((graph->m_right - graph->m_left) * (st.QSt[i] - qmin) / qspan);
    const int y = graph->m_low + int((graph->m_high - graph->m_low) * 0.6 * (st.HSt[i] - hmin) / span);
    const int row = h - y;  // y grows upward from the bottom edge
    bool found = false;
    for (int dy = -1; dy <= 1 && !found; ++dy)
      for (int dx = -1; dx <= 1 && !found; ++dx) {
        const int xx = x + dx, yy = row + dy;
        if (xx >= 0 && xx < w && yy >= 0 && yy < h) found = px[size_t(yy * w + xx)] == RGB(0, 128, 128);
      }
    onCurve += found;
  }
  // Where the power or efficiency curve crosses, it is drawn over the head curve.
  EXPECT_GE(onCurve, (st.nMain - 1) * 9 / 10);
}

// The map tour's pump-station step: the town's station marked and analysed by the map's command, its
// first part taken from the choice, the graph window maximised in the map's frame and the frame's
// picture written into the tour's folder.
TEST_F(CwelmarDemoMap, TheToursStepOpensTheFirstPartsAnalysisAndPicturesTheFrame) {
  const std::string folder = town + "/tour";
  ASSERT_TRUE(std::filesystem::create_directories(folder));
  ::testing::internal::CaptureStdout();
  RunPumpStationTour(view, folder.c_str());
  const std::string said = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("the analysis of pump station " + std::to_string(station) + " opened by its command"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("said"), std::string::npos) << said;  // no message of the analysis

  BOOL maximized = FALSE;
  auto* frame = dynamic_cast<CGrafFrame*>(m_frame->MDIGetActive(&maximized));
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(maximized);
  auto* graph = dynamic_cast<CGrafView*>(frame->GetActiveView());
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->GetDocument()->m_nNode, station);
  EXPECT_EQ(graph->GetDocument()->m_nPart, 1);
  EXPECT_EQ(graph->GetDocument()->m_station.WorkPumps, CString("Н-1"));

  // The picture is the map's whole frame, as the frame grabbed now, and the graph in it draws the
  // head curve.
  auto size = [](const std::string& path) {
    std::ifstream png(path, std::ios::binary);
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    auto big = [&](int at) {
      return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return png ? std::make_pair(big(16), big(20)) : std::make_pair(0, 0);
  };
  ASSERT_TRUE(ulm::testing::GrabPng(m_frame->m_hWnd, town + "/frame.png"));
  const auto pictured = size(folder + "/map-tour-14-pump-station.png");
  EXPECT_GT(pictured.first, 0);
  EXPECT_EQ(pictured, size(town + "/frame.png"));
  int w = 0, h = 0;
  std::vector<COLORREF> px = ulm::testing::GrabClientPixels(graph->m_hWnd, &w, &h);
  EXPECT_NE(std::count(px.begin(), px.end(), RGB(0, 128, 128)), 0);
}

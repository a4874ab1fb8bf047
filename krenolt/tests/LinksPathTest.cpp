// The hydraulic commands of a map window over the demo town, with the stand-in hydraulic and graph
// libraries: the objects of the marked list they hand on, their messages, and the update of one
// node's calculation data.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "DemoDocumentRows.h"
#include "ViewFixture.h"
#include "krenolt/HydroCommands.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/Settings.h"
#include "system/Module.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/TempFolder.h"

namespace {

class LinksPathTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    SetModuleLinkFolders({CString(ulm::ProgramFolder()) + "linkmods/full/"});
    ModuleLinks() = FASQDLL();
    view = OpenZoomed(0.5);
    ASSERT_NE(view, nullptr);
    ClearMarkedList();
    boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
    ASSERT_TRUE(ModuleLinks().LoadNostrel());
    std::filesystem::remove(log);
  }
  void TearDown() override {
    boxes.reset();
    ClearMarkedList();
    SetModuleLinkFolders({});
    MapWindowTest::TearDown();
  }
  // The first object of a kind in the window.
  CScrObj* First(int kind, int skip = 0) {
    for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == kind && skip-- == 0) return o;
    }
    return nullptr;
  }
  void Mark(CScrObj* o) {
    ASSERT_NE(o, nullptr);
    MarkedList().AddTail(o);
  }
  std::string Calls() {
    std::ifstream f(log);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  ulm::testing::TempFolder folder;
  std::string log = folder.File("calls.log");
  ulm::testing::ScopedEnvironment env{"ULM_LINKMOD_LOG", log.c_str()};
  std::unique_ptr<ulm::testing::MessageBoxAnswerer> boxes;
  CKrenoltView* view = nullptr;
};

}  // namespace

// A path takes the marked nodes and branches in the list's order; other kinds are skipped, and a
// list without any says so and calls nothing. A path built with its graph asked for draws it.
TEST_F(LinksPathTest, PathTakesTheMarkedNodesAndBranches) {
  Mark(First(VID_EDGE));
  Mark(First(VID_TEXT));
  view->SendMessage(WM_COMMAND, 33033);
  EXPECT_TRUE(boxes->Shown("нет узлов и участков для пьезометрического пути"));
  view->SendMessage(WM_COMMAND, 33320);
  EXPECT_TRUE(boxes->Shown("нет узлов и участков для пути профиля"));
  EXPECT_EQ(Calls(), "");

  CScrObj* node = First(VID_NODE);
  CScrObj* branch = First(VID_BRANCH);
  CScrObj* node2 = First(VID_NODE, 1);
  Mark(node);
  Mark(branch);
  Mark(node2);
  boxes->Clear();
  ulm::testing::ScopedEnvironment show("ULM_LINKMOD_SHOW", "1");
  ASSERT_TRUE(ModuleLinks().LoadDravik());
  std::filesystem::remove(log);
  // The new path becomes the map's active selection through the path's pair of selection documents
  // (lists 25 and, for the second variant, 26 of the city base).
  ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet("DELETE FROM listdocs WHERE LISTDOC IN (25, 26)"), 1);
  for (int list : {25, 26})
    for (int i : {1, 2})
      ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(
                    ("INSERT INTO listdocs (LISTDOC, NUMDOC, CODDOC) VALUES (" + std::to_string(list) + ", " +
                     std::to_string(i) + ", " +
                     std::to_string(i == 1 ? demo::kSelNodesByTypeDoc : demo::kSelLongBranchesDoc) + ")")
                        .c_str()),
                1);
  view->SendMessage(WM_COMMAND, 33034);
  const std::string numbers = " [" + std::to_string(node->m_NUM) + "," + std::to_string(branch->m_NUM) + "," +
                              std::to_string(node2->m_NUM) + "]";
  // System, regime, person, new-path setting, mode + 1, path setting, kinds, numbers; then the graph
  // of the current path at once, without its calculation.
  EXPECT_EQ(Calls(), "WPathVosp 0 1 0 0 2 0 [3,0,3]" + numbers +
                         "\nWPathExist db 0 0 1 0 1 0\nDrawPiezom db 12 \"current path\" 0\n");
  EXPECT_EQ(boxes->Count(), 0u) << (boxes->Count() ? boxes->Boxes()[0].text : "");
}

// Without marked objects the path says so and the library is not asked.
TEST_F(LinksPathTest, PathWithoutMarkedObjects) {
  view->SendMessage(WM_COMMAND, 32789);
  EXPECT_TRUE(boxes->Shown("Нет отмеченных объектов"));
  EXPECT_EQ(Calls(), "");
}

// Localisation hands over the marked branches and edges, an empty list included.
TEST_F(LinksPathTest, LocalisationTakesBranchesAndEdges) {
  view->SendMessage(WM_COMMAND, 33452);
  EXPECT_EQ(Calls(), "");
  CScrObj* edge = First(VID_EDGE);
  Mark(edge);
  Mark(First(VID_NODE));
  view->SendMessage(WM_COMMAND, 33452);
  EXPECT_EQ(Calls(), "Localiz 0 0 1 [] [" + std::to_string(edge->m_NUM) + "]\n");
}

// One node's calculation data: a node without a name record is not handed to the library.
TEST_F(LinksPathTest, NodeUpdateNeedsTheNodesRecord) {
  CScrObj* node = First(VID_NODE);
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(ModuleLinks().RunVospraNode(node->m_NUM));
  EXPECT_FALSE(ModuleLinks().RunVospraNode(987654321));
  EXPECT_EQ(Calls(), "VospraNode " + std::to_string(node->m_NUM) + " 0 -1\n");
}

namespace {

// The hydraulic library of the system itself, bound by name from the program's folders on the demo
// town (no test module in the binding folders): its procedures are found and one of them runs.
class LandedLinksTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    SetModuleLinkFolders({});
    ModuleLinks() = FASQDLL();
    view = OpenZoomed(0.5);
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    ModuleLinks() = FASQDLL();
    MapWindowTest::TearDown();
  }
  CKrenoltView* view = nullptr;
};

TEST_F(LandedLinksTest, HydraulicLibraryIsBoundFromTheProgramsFolderAndRuns) {
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  FASQDLL& links = ModuleLinks();
  ASSERT_TRUE(links.LoadNostrel());
  EXPECT_EQ(boxes.Count(), 0u);
  char file[4096];
  const DWORD n = GetModuleFileName(links.m_Nostrel.m_hLib, file, sizeof file);
  ASSERT_GT(n, 0u);
  const std::filesystem::path bound(std::string(file, n));
  EXPECT_EQ(std::filesystem::canonical(bound.parent_path()),
            std::filesystem::canonical(ulm::FrameworkFolder()));
  // The regulators of the town's system, opened and closed by the library.
  CRegulat* regulat = nullptr;
  auto get = LinkProc<PFN_GetRegulat>(links.m_Nostrel.m_proc, NP_GetRegulat);
  EXPECT_EQ(get(MapEnv().system, &regulat, true), 1);
  EXPECT_NE(regulat, nullptr);
  EXPECT_EQ(get(MapEnv().system, &regulat, false), 1);
  EXPECT_EQ(regulat, nullptr);
}

}  // namespace

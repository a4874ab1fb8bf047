// Scheme commands of a map window over the demo town: the marked chambers opened in the stand-in
// scheme viewer, and the scheme editor started as a real program with its command line.
#include <sys/stat.h>

#include "LinkWindowTest.h"
#include "krenolt/SchemeChoice.h"
#include "krenolt/SchemeCommands.h"
#include "krenolt/Settings.h"
#include "semvolt/NetObjects.h"
#include "system/Process.h"
#include "testing/UiTestApp.h"
#include "testing/Waits.h"
#include "../res/view.h"

namespace {

std::string ReadFile(const std::string& file) {
  std::ifstream f(file);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class LinksSchemeTest : public LinkWindowTest {
 protected:
  void SetUp() override {
    LinkWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // The first drawing type of nodes with a scheme, and its scheme type and name.
    CReTpdraw draw(nullptr);
    draw.m_strFilter = "tpdraw.VIDOBJ=3";
    ASSERT_EQ(sOpen(&draw, 1), 1);
    ASSERT_FALSE(draw.IsEOF());
    type = draw.m_TYPE;
    scheme = draw.m_TYPTROSK;
    schemeName = draw.m_NAMSCHEM.GetString();
  }
  std::vector<CScrObj*> Objects(int kind, int objType, int count) {
    std::vector<CScrObj*> out;
    for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos && int(out.size()) < count;) {
      CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == kind && (objType < 0 || o->m_TYPE == objType) && o->m_NREG == GetCurBaseNum())
        out.push_back(o);
    }
    return out;
  }
  // A program "ravlet" in a folder of the search path that writes its arguments to a file, then
  // runs the rest of the script.
  void MakeRavlet(const std::string& rest) {
    std::ofstream script(folder.File("ravlet"));
    script << "#!/bin/sh\necho \"$@\" > " << folder.File("args.txt") << "\n" << rest << "\n";
    script.close();
    chmod(folder.File("ravlet").c_str(), 0755);
  }
  ulm::testing::ScopedEnvironment path{"PATH", folder.Path().c_str()};
  // The editor that stays: it runs for minutes, far past the start's wait, until the test ends it.
  ulm::testing::LingeringStandIn editor{folder.File("ravlet.pid")};
  int type = 0, scheme = 0;
  std::string schemeName;
};

}  // namespace

// The editor's command line for a node: a segment per scheme, per consumer for consumer schemes
// (numbered node x 1000 + order).
TEST(SchemeCommands, EditorCommandLines) {
  struct Case {
    long node;
    int kind;
    std::vector<BYTE> schemes;
    std::vector<long> objects;
    const char* line;
  };
  const Case cases[] = {
      {12, 35, {3}, {12003, 0, 12004}, "ravlet.exe /n12 /t3 /v35 /c3 /n12 /t3 /v35 /c4"},
      {12, 3, {1, 0, 2}, {12}, "ravlet.exe /n12 /t1 /v3 /n12 /t2 /v3"},
      {5, 3, {}, {5}, "ravlet.exe"},
  };
  for (const Case& c : cases) EXPECT_EQ(RavletNodeCommand(c.node, c.kind, c.schemes, c.objects), c.line);
}

// Two marked chambers: one kind, so no kind choice; both objects chosen in the dialog go to the
// viewer with the scheme's name and the object's name as the title.
TEST_F(LinksSchemeTest, MarkedChambersOpenInTheSchemeViewer) {
  const std::vector<CScrObj*> nodes = Objects(VID_NODE, type, 2);
  ASSERT_EQ(nodes.size(), 2u);
  for (CScrObj* o : nodes) MarkObjectByNumber(true, true, o->m_NREG, o->m_VIDOBJ, o->m_NUM, o->m_TYPE);
  int objects = -1;
  WhenActive<CTTrosk>([&](CTTrosk& d) {
    objects = static_cast<CListBox*>(d.GetDlgItem(IDC_TTROSK_OBJECTS))->GetCount();
    ulm::testing::Click(d.GetDlgItem(IDC_TTROSK_ALL_OBJECTS)->m_hWnd);
    ulm::testing::Click(d.GetDlgItem(IDOK)->m_hWnd);
  });
  view->SendMessage(WM_COMMAND, 91);
  EXPECT_EQ(objects, 2);
  EXPECT_EQ(boxes->Count(), 0u);
  std::string want = "InitTrosk\n";
  for (CScrObj* o : nodes) {
    CString name;
    GetNameNode(o->m_NUM, name);
    want += "ShowTrosk " + std::to_string(o->m_NUM) + " " + std::to_string(scheme) + " 3 \"" + schemeName + " " +
            name.GetString() + "\" 0 0\n";
  }
  EXPECT_EQ(Calls(), want);
}

// Without marked objects the viewer says so and opens nothing.
TEST_F(LinksSchemeTest, NothingMarkedOpensNothing) {
  view->SendMessage(WM_COMMAND, 91);
  EXPECT_EQ(boxes->Count(), 1u);
  EXPECT_FALSE(std::filesystem::exists(log));
}

// In graphic input the node command starts the editor on the selected chamber (one object and one
// scheme: the dialog takes them at once); a branch type without a scheme is said and starts
// nothing.
TEST_F(LinksSchemeTest, EditorStartsOnTheSelectedNode) {
  StartGraphicInput(0);
  MakeRavlet(editor.Lines());
  CScrObj* node = Objects(VID_NODE, type, 1).at(0);
  view->m_listSel.AddTail(node);
  view->SendMessage(WM_COMMAND, 33004);
  const std::string args = folder.File("args.txt");
  ASSERT_TRUE(ulm::testing::PumpUntil([&] { return ReadFile(args).find('\n') != std::string::npos; }));
  EXPECT_EQ(ReadFile(args), "/n" + std::to_string(node->m_NUM) + " /t" + std::to_string(scheme) + " /v3\n");
  EXPECT_EQ(boxes->Count(), 0u);
  EXPECT_TRUE(editor.End());

  view->m_listSel.RemoveAll();
  view->m_listSel.AddTail(Objects(VID_BRANCH, -1, 1).at(0));
  std::filesystem::remove(folder.File("args.txt"));
  view->SendMessage(WM_COMMAND, 33011);
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_TRUE(boxes->Shown("Err 843250"));
  EXPECT_FALSE(std::filesystem::exists(folder.File("args.txt")));
}

// The editor that runs is left running; one that ends at once, or is missing, is reported with
// the command line.
TEST_F(LinksSchemeTest, EditorStartIsCheckedAndReported) {
  MakeRavlet(editor.Lines());
  EXPECT_EQ(StartRavlet("ravlet.exe /n1 /t2 /v3"), DWORD(STILL_ACTIVE));
  EXPECT_EQ(boxes->Count(), 0u);
  EXPECT_TRUE(editor.End());
  // Given all the time it needs to end, however slow the machine.
  ulm::testing::LongInputIdleGrace grace;
  MakeRavlet("exit 3");
  EXPECT_EQ(StartRavlet("ravlet.exe /n1"), 3u);
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_TRUE(boxes->Shown("ravlet.exe /n1"));
  std::filesystem::remove(folder.File("ravlet"));
  EXPECT_NE(StartRavlet("ravlet.exe /n9"), DWORD(STILL_ACTIVE));
  ASSERT_EQ(boxes->Count(), 2u);
  EXPECT_TRUE(boxes->Shown("ravlet.exe /n9"));
}

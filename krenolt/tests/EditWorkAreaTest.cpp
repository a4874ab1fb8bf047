// Work areas of lines on a copy of the demo town: the address service asked through a stand-in of
// the passport library's entry, the line page of a type that needs an area, the commands that give
// the selected line its area, and a name label taken off the map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../res/edit.h"
#include "../res/pages.h"
#include "DemoAddressBases.h"
#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/NodeSheet.h"
#include "krenolt/ObjPages.h"
#include "krenolt/ObjSheets.h"
#include "krenolt/EditSheets.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/LineTool.h"
#include <memory>
#include "krenolt/PassportCommands.h"
#include "krenolt/WorkArea.h"
#include "oradsy/ServiceResource.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "testing/UiImages.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"
#include "tolvar/StringRc.h"

using namespace demotest;
using ulm::testing::Click;
using ulm::testing::MessageBoxAnswerer;
using ulm::testing::PumpPending;
using ulm::testing::WhenShown;

namespace {

// The address service as the passport library answers it: every call recorded; a confirmation
// gives the next area number and its texts.
struct AreaCall {
  int mode, town, kind;
  long area;
};
std::vector<AreaCall> g_calls;
std::vector<long> g_deleted;
bool g_confirm = true;
long g_nextArea = 18;
int StandInWorkArea(BYTE mode, BYTE town, BYTE kind, long area, long* areaOut, CString* district, CString* street,
                    CString* address, int* existing) {
  g_calls.push_back({mode, town, kind, area});
  if (!g_confirm) return 0;
  *areaOut = mode == 4 ? area : g_nextArea;
  *district = "Заречный";
  *street = "ул. Садовая";
  *address = "д. " + CString(std::to_string(*areaOut).c_str());
  *existing = mode == 4;
  return 1;
}
bool StandInDelAddress(long area, int, CString table) {
  EXPECT_EQ(table, "AREALINE");
  g_deleted.push_back(area);
  return true;
}

std::function<void(CWnd*)> g_act;
void RunAct(CWnd* w) {
  if (g_act) g_act(w);
}

class EditWorkAreaTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StartGraphicInput(1);
    if (HasFatalFailure()) return;
    g_calls.clear();
    g_deleted.clear();
    g_confirm = true;
    g_nextArea = 18;
    PassportLink().workArea = &StandInWorkArea;
    PassportLink().delAddress = &StandInDelAddress;
    g_pfnEditDialogRuns = RunAct;
    m_view = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_NE(m_view, nullptr);
    m_doc = m_view->GetDocument();
  }
  void TearDown() override {
    PassportLink() = PASSPORTLINK();
    g_pfnEditDialogRuns = nullptr;
    g_act = nullptr;
    g_bWorkAreaPending = false;
    MapWindowTest::TearDown();
  }
  CScrObj* First(int kind, int type) {
    for (POSITION pos = m_doc->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = m_doc->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ == kind && (type < 0 || o->m_TYPE == type)) return o;
    }
    return nullptr;
  }
  void Select(CScrObj* o) {
    m_view->m_listSel.RemoveAll();
    m_view->m_listSel.AddTail(o);
  }
  // Acts on the line sheet when it shows, then presses a button of it.
  void OnLineSheet(std::function<void(CSheetLine*)> act, int button) {
    g_act = [act, button](CWnd* w) {
      auto* sheet = dynamic_cast<CSheetLine*>(w);
      if (!sheet) return;
      WhenShown(*sheet, [sheet, act, button] {
        act(sheet);
        Click(sheet->GetDlgItem(button)->m_hWnd);
      });
    };
  }
  CKrenoltView* m_view = nullptr;
  CKrenoltDoc* m_doc = nullptr;
};

TEST_F(EditWorkAreaTest, TheServiceIsAskedForTheCurrentTownAndItsTextsJoined) {
  struct Case {
    bool library, confirm;
    bool answer;
    const char* text;
  } cases[] = {
      {true, true, true, "Заречный ул. Садовая д. 18"},
      {true, false, false, nullptr},
      {false, true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "library " << c.library << " confirm " << c.confirm);
    PassportLink().workArea = c.library ? &StandInWorkArea : nullptr;
    g_confirm = c.confirm;
    g_calls.clear();
    MessageBoxAnswerer boxes(IDOK);
    long area = -5;
    int flag = -5;
    CString p1, p2, p3, text;
    EXPECT_EQ(GetWorkAreaText(3, 1, 17, &area, &flag, &p1, &p2, &p3, &text), c.answer);
    EXPECT_EQ(text, c.text ? CString(c.text) : CString(CStringRc(24382)));
    // The outputs are filled only on a confirmation.
    EXPECT_EQ(area, c.answer ? 18 : -5);
    EXPECT_EQ(flag, c.answer ? 0 : -5);
    EXPECT_EQ(p2, c.answer ? "ул. Садовая" : "");
    ASSERT_EQ(g_calls.size(), c.library ? 1u : 0u);
    if (c.library) {
      EXPECT_EQ(g_calls[0].mode, 3);
      EXPECT_EQ(g_calls[0].town, GetCurTwnNum());
      EXPECT_EQ(g_calls[0].kind, 1);
      EXPECT_EQ(g_calls[0].area, 17);
    }
    // Without the library the user is told.
    EXPECT_EQ(boxes.Count(), c.library ? 0u : 1u);
  }
}

TEST_F(EditWorkAreaTest, TheLinePageReadsChangesAndCancelsTheWorkArea) {
  CScrObj* building = First(VID_LINE, 2);
  ASSERT_NE(building, nullptr);
  TPLINE* type = nullptr;
  ASSERT_TRUE(FindTplineP(building->m_CNNUM, VID_LINE, building->m_TYPE, type));
  type->MODEADR = 1;
  m_doc->m_nLastPickNum = 17;

  // An existing line: its area is read at once, then changed through the button; OK keeps it.
  Select(building);
  CString shown, changed;
  OnLineSheet(
      [&](CSheetLine* sheet) {
        sheet->m_line.GetDlgItemText(IDC_LINE_AREA_TEXT, shown);
        Click(sheet->m_line.GetDlgItem(IDC_LINE_AREA)->m_hWnd);
        sheet->m_line.GetDlgItemText(IDC_LINE_AREA_TEXT, changed);
      },
      IDOK);
  EXPECT_EQ(m_view->RunLineSheetMulti(VID_LINE, 0, building->m_NUM, 0, -1), 1);
  PumpPending();
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].mode, 4);
  EXPECT_EQ(g_calls[0].area, 17);
  EXPECT_EQ(g_calls[1].mode, 3);
  EXPECT_EQ(g_calls[1].area, 17);
  EXPECT_EQ(shown, "Заречный ул. Садовая д. 17");
  EXPECT_EQ(changed, "Заречный ул. Садовая д. 18");
  EXPECT_EQ(m_doc->m_nLastPickNum, 18);
  EXPECT_TRUE(g_deleted.empty());

  // A new line: the area made for it is deleted again when the sheet is cancelled.
  g_calls.clear();
  g_nextArea = 19;
  m_view->m_listSel.RemoveAll();
  m_view->m_prevEditMode = 2;
  m_view->m_editMode = 6;
  OnLineSheet([&](CSheetLine* sheet) { Click(sheet->m_line.GetDlgItem(IDC_LINE_AREA)->m_hWnd); }, IDCANCEL);
  EXPECT_EQ(m_view->RunLineSheetMulti(VID_LINE, 1, 0, 0, 2), 0);
  PumpPending();
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].mode, 1);
  EXPECT_EQ(g_deleted, std::vector<long>{19});
  EXPECT_EQ(m_doc->m_nLastPickNum, 0);
  EXPECT_FALSE(g_bWorkAreaPending);
  EXPECT_EQ(m_view->m_editMode, 2);
}

// A line whose type keeps addresses goes to the passport under the texts of its work area.
CString g_passportName;
TEST_F(EditWorkAreaTest, ALinesPassportIsNamedByItsWorkArea) {
  CScrObj* building = First(VID_LINE, 2);
  ASSERT_NE(building, nullptr);
  TPLINE* type = nullptr;
  ASSERT_TRUE(FindTplineP(building->m_CNNUM, VID_LINE, building->m_TYPE, type));
  type->MODEADR = 1;
  m_doc->m_nLastPickNum = 17;
  g_passportName = "-";
  PassportLink().inpComVidobj = [](BYTE, BYTE, BYTE, long*, BYTE, CString name) {
    g_passportName = name;
    return 1;
  };
  Select(building);
  EXPECT_EQ(PassportOfSelection(m_view, -1), 1);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].mode, 4);
  EXPECT_EQ(g_calls[0].area, 17);
  EXPECT_EQ(g_passportName, "Заречный ул. Садовая д. 17");
}

TEST_F(EditWorkAreaTest, TheWorkAreaCommandTakesTheAreaForTheSelectedLine) {
  CScrObj* street = First(VID_LINE, -1);
  ASSERT_NE(street, nullptr);
  Select(street);
  m_doc->m_nLastPickNum = 17;
  // Cancelled: nothing changes.
  g_confirm = false;
  m_view->SendMessage(WM_COMMAND, 32962);
  EXPECT_EQ(m_doc->m_nLastPickNum, 17);
  g_confirm = true;
  m_view->SendMessage(WM_COMMAND, 32962);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[1].mode, 3);
  EXPECT_EQ(g_calls[1].area, 17);
  EXPECT_EQ(m_doc->m_nLastPickNum, 18);
  EXPECT_EQ(m_doc->m_nNameNum, 18);
}

// The area chosen for a line of an addressed type is written with the line, and only with it: a
// building moved afterwards keeps its own area.
TEST_F(EditWorkAreaTest, TheAreaChosenForALineIsStoredWithThatLineOnly) {
  CScrObj* building = First(VID_LINE, 2);
  ASSERT_NE(building, nullptr);
  CScrObj* other = nullptr;
  for (POSITION pos = m_doc->m_ObjList.GetHeadPosition(); pos && !other;) {
    CScrObj* o = m_doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_LINE && o->m_TYPE == 2 && o != building) other = o;
  }
  ASSERT_NE(other, nullptr);
  TPLINE* type = nullptr;
  ASSERT_TRUE(FindTplineP(building->m_CNNUM, VID_LINE, building->m_TYPE, type));
  type->MODEADR = 1;
  const std::string townFile = File("town.mdb");
  auto areaOf = [&](const CScrObj* line) {
    auto r = Sql(townFile, "SELECT NUMAREA FROM arealine WHERE NUMLINE = " + std::to_string(line->m_NUM));
    return r.empty() ? std::string("none") : r[0][0];
  };
  const std::string otherArea = areaOf(other);
  g_nextArea = 18;
  Select(building);
  m_view->SendMessage(WM_COMMAND, 32962);
  EXPECT_EQ(areaOf(building), "18");
  // Another building moved: its area stays its own.
  m_doc->LogChange(other, true, 1, true);
  other->m_XY[0].x += 1000;
  EXPECT_EQ(m_doc->FlushGraphChanges(), 1);
  EXPECT_EQ(areaOf(other), otherArea);
}

// Each line of an addressed type taken for editing brings its own work area: the passport of the
// second one picked is named by its area, not by the first one's.
TEST_F(EditWorkAreaTest, ALinePickedBringsItsOwnWorkArea) {
  CScrObj* building = First(VID_LINE, 2);
  ASSERT_NE(building, nullptr);
  CScrObj* other = nullptr;
  for (POSITION pos = m_doc->m_ObjList.GetHeadPosition(); pos && !other;) {
    CScrObj* o = m_doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_LINE && o->m_TYPE == 2 && o != building) other = o;
  }
  ASSERT_NE(other, nullptr);
  TPLINE* type = nullptr;
  ASSERT_TRUE(FindTplineP(building->m_CNNUM, VID_LINE, building->m_TYPE, type));
  type->MODEADR = 1;
  const std::string townFile = File("town.mdb");
  for (auto [line, area] : {std::make_pair(building, 21), std::make_pair(other, 22)}) {
    Sql(townFile, "DELETE FROM arealine WHERE NUMLINE = " + std::to_string(line->m_NUM));
    Sql(townFile, "INSERT INTO arealine (NUMLINE, NUMAREA) VALUES (" + std::to_string(line->m_NUM) + ", " +
                      std::to_string(area) + ")");
  }
  PassportLink().inpComVidobj = [](BYTE, BYTE, BYTE, long*, BYTE, CString) { return 1; };
  for (auto [line, area] : {std::make_pair(building, 21L), std::make_pair(other, 22L)}) {
    SCOPED_TRACE("area " + std::to_string(area));
    m_view->DeselectAll(false);
    m_view->m_editMode = 6;
    const CPoint at = m_view->ClientToLogical(ClientOf(m_view, line->m_XY[0].x / 1000.0, line->m_XY[0].y / 1000.0));
    m_doc->PickForEditing(m_view, at.x, at.y, line, 6);
    EXPECT_EQ(m_doc->m_nLastPickNum, area);
    g_calls.clear();
    EXPECT_EQ(PassportOfSelection(m_view, -1), 1);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].area, area);
    ResetToolState();
  }
}

// A new line of an addressed type given up by the end of the edit step before it was written gives
// up the work area chosen for it.
TEST_F(EditWorkAreaTest, ANewLineGivenUpDropsTheAreaChosenForIt) {
  CScrObj* building = First(VID_LINE, 2);
  ASSERT_NE(building, nullptr);
  auto* drawn = new CScrObj;
  drawn->CopyFrom(*building);
  drawn->m_NUM = 0;
  drawn->SetNumPoint(0);
  drawn->AddPoint(building->m_XY[0].x, building->m_XY[0].y);
  drawn->AddPoint(building->m_XY[0].x + 5000, building->m_XY[0].y);
  m_doc->AddScrObj(drawn);
  Select(drawn);
  m_view->m_editMode = m_view->m_prevEditMode = 6;
  m_view->m_bToolBusy = 1;
  m_doc->m_nPendingArea = 18;
  m_doc->m_nLastPickNum = 18;
  m_view->SendMessage(WM_COMMAND, 33013);
  EXPECT_FALSE(m_view->m_bToolBusy);
  EXPECT_EQ(m_doc->m_ObjList.Find(drawn), nullptr);
  EXPECT_EQ(g_deleted, std::vector<long>({18}));
  EXPECT_EQ(m_doc->m_nPendingArea, 0);
  EXPECT_EQ(m_doc->m_nLastPickNum, 0);
  EXPECT_FALSE(g_bWorkAreaPending);
}

// A new line drawn for a chosen work area is followed by the sheet of its address label when the
// town draws addresses (DrawAdr), with the area and the line's name; cancelled, the mode goes back.
TEST_F(EditWorkAreaTest, ANewLineOfAWorkAreaIsFollowedByItsAddressLabel) {
  CScrObj* building = First(VID_LINE, 2);
  ASSERT_NE(building, nullptr);
  auto app = std::make_unique<CKrenoltApp>();
  app->m_pMainWnd = m_frame;
  ASSERT_EQ(GetKrenoltApp(), app.get());
  struct Call {
    int kind, mode;
    long nameNum;
    CString text;
  };
  static std::vector<Call> calls;
  calls.clear();
  EditSheets().text = [](CKrenoltView*, int kind, int mode, int, long nameNum, CString text, CStringList*) {
    calls.push_back({kind, mode, nameNum, text});
    return 0;
  };
  for (int drawAdr : {0, 1}) {
    SCOPED_TRACE(drawAdr);
    app->DrawAdr = BYTE(drawAdr);
    calls.clear();
    CScrLineTool* tool = GetScrLineTool();
    tool->FinishOperation(m_view);
    tool->SetToolParam(1, building->m_DLEVEL, CString());
    tool->SetToolParam(2, VID_LINE, CString());
    tool->LoadTypeSettings(building->m_TYPE, VID_LINE);
    tool->SetToolParam(6, 0, CString());
    tool->SetToolParam(5, 0, CString());
    tool->SetToolParam(3, 0, "д. 18");
    tool->SetToolParam(8, 18, CString());
    m_doc->m_nLastPickNum = 18;
    m_view->m_editMode = m_view->m_prevEditMode = 6;
    m_view->m_bToolBusy = 1;
    for (const CPoint& p : {CPoint(200, 300), CPoint(330, 290)}) {
      ulm::testing::ClickAt(m_view->m_hWnd, p.x, p.y);
      PumpPending();
    }
    ASSERT_NE(tool->m_pNewObj, nullptr);
    ulm::testing::DoubleClickAt(m_view->m_hWnd, 340, 180);
    PumpPending();
    EXPECT_EQ(tool->m_pNewObj, nullptr);
    if (drawAdr) {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].kind, VID_LINENAME);
      EXPECT_EQ(calls[0].mode, 1);
      EXPECT_EQ(calls[0].nameNum, 18);
      EXPECT_EQ(calls[0].text, "д. 18");
    } else {
      EXPECT_TRUE(calls.empty());
    }
    EXPECT_EQ(m_view->m_editMode, 6);
  }
  EditSheets().text = nullptr;
  app.reset();
  ulm::testing::EnsureUiApp();
}

TEST_F(EditWorkAreaTest, ANodesNameLabelLeavesTheMapAndTheScreenTables) {
  const std::string graphics = File("graphics.mdb");
  auto row = Sql(graphics, "SELECT g.NUM, g.NUMSCRIPT FROM grafnam g WHERE g.VIDOBJ = 5 ORDER BY g.NUM LIMIT 1");
  ASSERT_EQ(row.size(), 1u);
  const int node = std::stoi(row[0][0]), label = std::stoi(row[0][1]);
  CScrObj* obj = m_doc->FindScrObj(GetCurBaseNum(), VID_NODE, node);
  ASSERT_NE(obj, nullptr);
  ASSERT_NE(m_doc->FindScrObj(GetCurBaseNum(), VID_NODENAME, label), nullptr);
  Select(obj);
  m_view->SendMessage(WM_COMMAND, 33276);
  EXPECT_EQ(m_doc->FindScrObj(GetCurBaseNum(), VID_NODENAME, label), nullptr);
  EXPECT_EQ(Sql(graphics, "SELECT count(*) FROM scr WHERE VIDOBJ = 5 AND NUM = " + std::to_string(label))[0][0], "0");
  EXPECT_EQ(Sql(graphics, "SELECT count(*) FROM grafnam WHERE VIDOBJ = 5 AND NUMSCRIPT = " + std::to_string(label))[0][0],
            "0");
  // The node itself stays; with its label gone there is nothing more to delete.
  EXPECT_NE(m_doc->FindScrObj(GetCurBaseNum(), VID_NODE, node), nullptr);
  EXPECT_FALSE(DeleteNameLabel(m_view, true));
}

// The passport library's own address dialog behind command 32962: the street chosen and the
// address typed by hand give the selected line a new area (its area and use rows in the
// town-names base); the line then cancelled drops its use and the area nothing else uses.
TEST_F(EditWorkAreaTest, TheLibrarysAddressDialogGivesTheLineANewAreaAndACancelDropsIt) {
  MakeAddressBases(town);
  PassportLink() = PASSPORTLINK();
  CScrObj* street = First(VID_LINE, -1);
  ASSERT_NE(street, nullptr);
  Select(street);
  m_doc->m_nLastPickNum = 0;
  ulm::testing::ModalActs acts;
  acts.Then<CDialArea>([this](CDialArea& d) {
    auto* streets = static_cast<CComboBox*>(d.GetDlgItem(IDC_OR_AREA_STREET));
    ASSERT_GE(streets->SelectString(-1, "Садовая"), 0);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OR_AREA_STREET, CBN_SELCHANGE), LPARAM(streets->m_hWnd));
    ulm::testing::TypeText(d.GetDlgItem(IDC_OR_AREA_ADDRESS)->m_hWnd, "12б");
    // The dialog as the user sees it now (the demo's map tour takes the same picture).
    ulm::testing::PumpPending();
    const std::string png = town + "/address-dialog.png";
    ASSERT_TRUE(ulm::testing::GrabPng(d.m_hWnd, png));
    EXPECT_EQ(ulm::testing::ComparePngWithReference(
                  png, std::string(ULM_SOURCE_DIR) + "/docs/images/address-dialog.png"),
              "");
    if (const char* run = std::getenv("ULM_DEMO_RUN"))
      std::filesystem::copy_file(png, std::string(run) + "/map-tour-15-address.png",
                                 std::filesystem::copy_options::overwrite_existing);
    ulm::testing::PostClick(d.GetDlgItem(IDC_OR_AREA_WRITE)->m_hWnd);
  });
  m_view->SendMessage(WM_COMMAND, 32962);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(m_doc->m_nLastPickNum, 4);
  EXPECT_EQ(m_doc->m_nNameNum, 4);
  const std::string names = File("townnames.mdb"), twn = std::to_string(GetCurTwnNum());
  EXPECT_EQ(Sql(names, "SELECT STREET, ADDRESS FROM area WHERE NUMAREA = 4"),
            (std::vector<std::vector<std::string>>{{"102", "12б"}}));
  EXPECT_EQ(Sql(names, "SELECT NUMREG, TYPADR, NUMADR FROM useadr WHERE NUMAREA = 4"),
            (std::vector<std::vector<std::string>>{{twn, "1", "1"}}));

  g_bWorkAreaPending = true;
  ASSERT_TRUE(CancelAreaLine(m_view));
  EXPECT_EQ(Sql(names, "SELECT count(*) FROM useadr WHERE NUMAREA = 4")[0][0], "0");
  EXPECT_EQ(Sql(names, "SELECT count(*) FROM area WHERE NUMAREA = 4")[0][0], "0");
  EXPECT_EQ(m_doc->m_nLastPickNum, 0);
}

// A consumer node deleted from its page with CONSNUMAR on: each of its consumers' addresses loses
// one use after the deletion committed (three uses become two, the area stays), and the last use
// takes the area with it; the consumers go with the node.
class EditNodeAddressTest : public EditWorkAreaTest {
 protected:
  void BeforeOpen() override {
    MakeAddressBases(town);
    AddTownSetting(town, "city3/gengen.ini", "CONSNUMAR=1\n");
  }
  void DeleteFromPage(long node) {
    m_view->DeselectAll(false);
    CScrObj* o = m_doc->FindScrObj(GetCurBaseNum(), VID_NODE, int(node));
    ASSERT_NE(o, nullptr) << node;
    m_view->SelectObj(o);
    m_boxes->SetDefaultAnswer(IDYES);
    g_act = [](CWnd* w) {
      if (auto* sheet = dynamic_cast<CSheetNode*>(w))
        WhenShown(*sheet, [sheet] { Click(sheet->m_node.GetDlgItem(IDC_NODE_DELETE)->m_hWnd); });
    };
    m_view->RunNodeSheet(3, 0);
    PumpPending();
  }
};

TEST_F(EditNodeAddressTest, DeletingAConsumerNodeTakesOneUseOfEachConsumersAddress) {
  PassportLink() = PASSPORTLINK();
  const std::string net = File("network.mdb"), names = File("townnames.mdb");
  const std::string reg = std::to_string(GetCurBaseNum());
  // Consumer nodes whose neighbours have no inner structure (its library is not loaded here).
  const auto nodes =
      Sql(net,
          "SELECT c.NUMNODE FROM consumer c WHERE NOT EXISTS (SELECT 1 FROM branch b JOIN edge e ON "
          "e.NUMNODE = CASE WHEN b.NUMNODE = c.NUMNODE THEN b.ANUMNODE ELSE b.NUMNODE END WHERE "
          "b.NUMNODE = c.NUMNODE OR b.ANUMNODE = c.NUMNODE) GROUP BY c.NUMNODE HAVING count(*) = 1 "
          "ORDER BY c.NUMNODE LIMIT 2");
  ASSERT_EQ(nodes.size(), 2u);
  const std::string a = nodes[0][0], b = nodes[1][0];
  Exec(net, "UPDATE consumer SET NUMAREA = 1 WHERE NUMNODE = " + a);
  Exec(net, "UPDATE consumer SET NUMAREA = 3 WHERE NUMNODE = " + b);
  Exec(names, "INSERT INTO useadr (NUMAREA, NUMREG, TYPADR, EXGRAFOBJ, NUMADR) VALUES (1, " + reg +
                  ", 2, 1, 3), (3, " + reg + ", 2, 1, 1)");
  DeleteFromPage(std::stol(a));
  EXPECT_EQ(Sql(net, "SELECT count(*) FROM node WHERE NUMNODE = " + a)[0][0], "0");
  EXPECT_EQ(Sql(net, "SELECT count(*) FROM consumer WHERE NUMNODE = " + a)[0][0], "0");
  EXPECT_EQ(Sql(names, "SELECT NUMADR FROM useadr WHERE NUMAREA = 1"),
            (std::vector<std::vector<std::string>>{{"2"}}));
  EXPECT_EQ(Sql(names, "SELECT count(*) FROM area WHERE NUMAREA = 1")[0][0], "1");
  DeleteFromPage(std::stol(b));
  EXPECT_EQ(Sql(net, "SELECT count(*) FROM node WHERE NUMNODE = " + b)[0][0], "0");
  EXPECT_EQ(Sql(names, "SELECT count(*) FROM useadr WHERE NUMAREA = 3")[0][0], "0");
  EXPECT_EQ(Sql(names, "SELECT count(*) FROM area WHERE NUMAREA = 3")[0][0], "0");
  for (auto& box : m_boxes->Boxes()) EXPECT_EQ(box.type & MB_YESNO, UINT(MB_YESNO)) << box.text;
  m_boxes.reset();
}

}  // namespace

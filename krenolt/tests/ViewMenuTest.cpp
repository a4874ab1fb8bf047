// The map view's context menus (which sub-menu and commands suit the mode, what a right click
// shows), the edit mode of an object, going to a found object, and the dialogs that choose what
// the scheme editor opens.
#include <memory>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/SchemeChoice.h"
#include "krenolt/ScrTool.h"
#include "krenolt/ViewMenus.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"
#include "ui/Menu.h"

namespace {

using ulm::testing::PumpPending;

bool Has(const std::vector<UINT>& v, UINT id) { return std::find(v.begin(), v.end(), id) != v.end(); }

TEST(ViewContextMenu, SubMenusAndRemovedCommandsByModeAndKeys) {
  CONTEXTMENUKEYS none;
  CONTEXTMENUKEYS all;
  all.system = 1;
  all.halbrun = all.heatRegPoint = all.rightSwitch = all.regionEditable = all.nodeReferences = true;
  all.branchReferences = all.localiz = all.localizSewer = all.loadBr = all.schembr = all.gaskuvel = true;
  all.analysisSystem = all.raster = all.breakRegistration = all.orderP = all.orderWindow = true;
  all.arcBreak = all.breakWindow = all.regionObjectPrintable = all.exttask = true;
  CONTEXTMENUKEYS sewer = none;
  sewer.system = 10;
  struct Case {
    bool graphicInput;
    int mode;
    bool noObject;
    const CONTEXTMENUKEYS* keys;
    int sub;
    std::vector<UINT> removed, kept;
  } cases[] = {
      // Map personality: nodes, branches, lines, edges, icons, contours, everything else.
      {false, 2, false, &none, 0, {33172, 33352, 33378, 33477, 33269, 33261, 33037, 33353, 33417, 33418}, {}},
      {false, 2, false, &all, 0, {}, {33172, 33352, 33378, 33477, 33269, 33261, 33037, 33353, 33417}},
      {false, 2, false, &sewer, 7, {33172}, {}},
      {false, 3, false, &none, 1, {33452, 33419, 33449, 33171, 33379, 33477}, {}},
      {false, 3, false, &sewer, 8, {33269}, {33452, 33419, 33449}},  // sub-menu 8 keeps its own items
      {false, 4, false, &none, -1, {}, {}},
      {false, 5, false, &none, 9, {33452}, {}},
      {false, 8, false, &none, 4, {}, {}},
      {false, 16, false, &none, 6, {}, {}},
      {false, 1, false, &none, 3, {32864, 33424}, {}},
      {false, 1, false, &all, 3, {}, {32864, 33424}},
      // Graphic-input personality.
      {true, 2, false, &none, 0, {33005, 33006, 33030, 33014, 33004, 91, 32911, 33001, 33435, 33469}, {33455}},
      {true, 2, false, &sewer, 10, {33455}, {}},
      {true, 3, false, &none, 1, {33011, 33470, 33471}, {}},
      {true, 8, false, &none, 4, {33336, 33001}, {}},
      {true, 7, false, &none, -1, {}, {}},
      {true, 12, false, &none, 5, {}, {}},
      {true, 10, false, &none, 6, {}, {}},
      {true, 16, false, &none, 9, {}, {}},
      {true, 1, false, &none, 7, {33424}, {}},
      {true, 1, true, &none, 8, {33313}, {33424}},
  };
  for (const Case& c : cases) {
    const CONTEXTMENUCHOICE got = ChooseContextMenu(c.graphicInput, c.mode, c.noObject, *c.keys);
    SCOPED_TRACE(testing::Message() << "personality " << c.graphicInput << " mode " << c.mode << " sub " << c.sub);
    EXPECT_EQ(got.menu, c.graphicInput ? 352u : 353u);
    EXPECT_EQ(got.sub, c.sub);
    for (UINT id : c.removed) EXPECT_TRUE(Has(got.removed, id)) << id;
    for (UINT id : c.kept) EXPECT_FALSE(Has(got.removed, id)) << id;
  }
  // A node with its correspondence record keeps its commands; of TYPETOPO 11 it is merged instead.
  CONTEXTMENUKEYS node;
  node.correspondence = true;
  CONTEXTMENUCHOICE got = ChooseContextMenu(true, 2, false, node);
  EXPECT_FALSE(Has(got.removed, 33005));
  EXPECT_TRUE(Has(got.removed, 33435));
  node.typetopo = 11;
  got = ChooseContextMenu(true, 2, false, node);
  EXPECT_TRUE(Has(got.removed, 33005));
  EXPECT_FALSE(Has(got.removed, 33435));
  // A running pick: its own sub-menu on a node, cancelled instead of a menu elsewhere.
  const int picks[][3] = {{1, 12, 33367}, {2, 13, 33373}, {3, 14, 33437}};
  for (const auto& p : picks) {
    node.pick = p[0];
    EXPECT_EQ(ChooseContextMenu(true, 2, false, node).sub, p[1]);
    got = ChooseContextMenu(true, 4, false, node);
    EXPECT_EQ(got.sub, -1);
    EXPECT_EQ(got.cancelCommand, UINT(p[2]));
  }
  // Lines: by the address mode of their type and whether they can be selected.
  CONTEXTMENUKEYS line;
  line.addressMode = 1;
  EXPECT_EQ(ChooseContextMenu(false, 6, false, line).sub, 2);
  EXPECT_EQ(ChooseContextMenu(true, 6, false, line).sub, 2);
  line.addressMode = 0;
  line.lineSelectable = true;
  EXPECT_EQ(ChooseContextMenu(false, 4, false, line).sub, 5);
  got = ChooseContextMenu(true, 6, false, line);
  EXPECT_EQ(got.sub, 3);
  EXPECT_FALSE(Has(got.removed, 33335));
}

TEST(ViewContextMenu, TheEditModeOfAnObjectByItsKind) {
  struct Case {
    int kind;
    bool graphicInput;
    bool editable;
    int mode;
  } cases[] = {
      {VID_BRANCH, false, true, 3}, {VID_NODE, false, true, 2},     {VID_EDGE, false, true, 5},
      {VID_EDGE, true, true, 10},   {VID_CONTOUR, false, true, 16}, {VID_TEXT, false, false, 0},
      {VID_TEXT, true, true, 7},    {VID_NODENAME, true, true, 9},  {VID_LINENAME, true, true, 11},
      {VID_ICONNAME, true, true, 12}, {9, true, true, 13},         {10, true, true, 14},
      {11, true, true, 15},         {12, true, true, 17},           {VID_LINE, true, true, 6},
      {40, true, false, 0},
  };
  const bool was = MapEnv().graphicInput;
  for (const Case& c : cases) {
    MapEnv().graphicInput = c.graphicInput;
    CScrObj obj;
    obj.m_VIDOBJ = BYTE(c.kind);
    int mode = -7;
    EXPECT_EQ(ModeForObject(&obj, mode), c.editable) << c.kind << " " << c.graphicInput;
    EXPECT_EQ(mode, c.editable ? c.mode : -7) << c.kind << " " << c.graphicInput;
  }
  MapEnv().graphicInput = was;
}

std::vector<UINT> g_tracked;
int g_menus = 0;
CPoint g_menuAt;
UINT RecordMenu(CMenu* menu, int x, int y) {
  ++g_menus;
  g_menuAt = CPoint(x, y);
  g_tracked.clear();
  for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) g_tracked.push_back(menu->GetMenuItemID(int(i)));
  return 0;
}

class ViewMenuTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    g_menus = 0;
    g_tracked.clear();
    AfxSetTrackPopupHandler(&RecordMenu);
  }
  void TearDown() override {
    AfxSetTrackPopupHandler(nullptr);
    MapWindowTest::TearDown();
    // An application object made by a test goes after the windows; the default one comes back.
    if (m_app) {
      m_app.reset();
      ulm::testing::EnsureUiApp();
    }
  }
  std::unique_ptr<CKrenoltApp> m_app;
  // A node of the current base well inside the window: its object and client point.
  CScrObj* InnerNode(CKrenoltView* v, CPoint& at) {
    CRect inner;
    v->GetClientRect(&inner);
    inner.DeflateRect(60, 60);
    CKrenoltDoc* doc = v->GetDocument();
    for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = doc->m_ObjList.GetNext(pos);
      if (o->m_VIDOBJ != VID_NODE || o->m_NREG != GetCurBaseNum() || o->GetPointCount() < 1) continue;
      at = CPoint(v->WorldToClientX(o->m_XY[0].x / 1000.0), v->WorldToClientY(o->m_XY[0].y / 1000.0));
      CPoint lp = v->ClientToLogical(at);
      CTypedPtrList<CObList, CScrObj*> hits;
      if (inner.PtInRect(at) && v->FindObjectsAt(lp.x, lp.y, &hits) >= 1 && hits.GetHead() == o) return o;
    }
    return nullptr;
  }
  void ContextMenuAt(CKrenoltView* v, CPoint screen) {
    v->SendMessage(WM_CONTEXTMENU, WPARAM(v->m_hWnd), MAKELPARAM(screen.x, screen.y));
    PumpPending();
  }
};

TEST_F(ViewMenuTest, ARightClickOnANodeSelectsItAndShowsTheNodeMenu) {
  CKrenoltView* v = OpenZoomed(2.0);
  ASSERT_NE(v, nullptr);
  CPoint at;
  CScrObj* node = InnerNode(v, at);
  ASSERT_NE(node, nullptr);
  v->m_editMode = 2;
  CPoint screen = at;
  v->ClientToScreen(&screen);
  ContextMenuAt(v, screen);
  ASSERT_EQ(g_menus, 1);
  EXPECT_EQ(g_menuAt, screen);
  EXPECT_EQ(v->m_editMode, 2);
  ASSERT_EQ(v->m_listSel.GetCount(), 1);
  EXPECT_EQ(v->m_listSel.GetHead(), node);
  // The node's sub-menu, without what the installation's keys do not allow.
  EXPECT_TRUE(Has(g_tracked, 32990));
  EXPECT_FALSE(Has(g_tracked, 33172));
  EXPECT_FALSE(Has(g_tracked, 33417));
  // Nothing hit: the map's own sub-menu.
  v->DeselectAll(false);
  CPoint empty(2, 2);
  v->ClientToScreen(&empty);
  ContextMenuAt(v, empty);
  ASSERT_EQ(g_menus, 2);
  EXPECT_TRUE(Has(g_tracked, 2201));
  EXPECT_FALSE(Has(g_tracked, 32990));
}

// In graphic input a right click on a node while a two-object pick runs offers that pick's apply
// and cancel items.
TEST_F(ViewMenuTest, ARunningPickOffersItsApplyAndCancelOnANode) {
  StartGraphicInput(1);
  CKrenoltView* v = OpenZoomed(2.0);
  ASSERT_NE(v, nullptr);
  CPoint at;
  CScrObj* node = InnerNode(v, at);
  ASSERT_NE(node, nullptr);
  CPoint screen = at;
  v->ClientToScreen(&screen);
  const UINT picks[][3] = {{33374, 33370, 33367}, {33376, 33372, 33373}, {33435, 33436, 33437}};
  for (const auto& p : picks) {
    SCOPED_TRACE(p[0]);
    v->m_listSel.RemoveAll();
    v->m_listSel.AddTail(node);
    v->SendMessage(WM_COMMAND, p[0]);
    v->m_editMode = 2;
    g_tracked.clear();
    ContextMenuAt(v, screen);
    EXPECT_TRUE(Has(g_tracked, p[1]));
    EXPECT_TRUE(Has(g_tracked, p[2]));
    EXPECT_FALSE(Has(g_tracked, 33002));
    v->SendMessage(WM_COMMAND, p[2]);
    EXPECT_EQ(v->m_pickKind, 0);
  }
}

TEST_F(ViewMenuTest, AKeyboardMenuOpensAtTheCursorAndARightClickEndingAModeOpensNone) {
  CKrenoltView* v = OpenZoomed(2.0);
  ASSERT_NE(v, nullptr);
  CRect client;
  v->GetClientRect(&client);
  CPoint cursor(client.Width() / 3, client.Height() / 3);
  v->ClientToScreen(&cursor);
  ::SetCursorPos(cursor.x, cursor.y);
  ContextMenuAt(v, CPoint(-30000, -30000));
  ASSERT_EQ(g_menus, 1);
  EXPECT_EQ(g_menuAt, cursor);
  // The area-on-click mode is ended by the right button; the menu that follows is not shown.
  g_menus = 0;
  v->m_bMeasureArea = 1;
  ulm::testing::RightClickAt(v->m_hWnd, client.Width() / 2, client.Height() / 2);
  PumpPending();
  EXPECT_EQ(v->m_bMeasureArea, 0);
  if (v->m_bMouseModePending) ContextMenuAt(v, cursor);
  EXPECT_EQ(g_menus, 0);
  EXPECT_EQ(v->m_bMouseModePending, 0);
}

TEST_F(ViewMenuTest, AFoundObjectIsGoneToOnceWithCursorSelectionAndMessages) {
  CKrenoltView* v = OpenZoomed(2.0);
  ASSERT_NE(v, nullptr);
  CPoint at;
  CScrObj* node = InnerNode(v, at);
  ASSERT_NE(node, nullptr);
  m_app = std::make_unique<CKrenoltApp>();
  CKrenoltApp* app = m_app.get();
  app->m_pMainWnd = m_frame;
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  auto request = [&](long number, int center, int mark, bool withPoint) {
    app->m_PendingObj = true;
    app->m_PendingScr.kind = VID_NODE;
    app->m_PendingScr.number = number;
    app->m_PendingScr.nPoints = withPoint ? 1 : 0;
    app->m_PendingScr.x = node->m_XY[0].x;
    app->m_PendingScr.y = node->m_XY[0].y;
    app->IsCenterAfterFind = center;
    app->TypeMarkFind = BYTE(mark);
    ::SetCursorPos(0, 0);
    v->DeselectAll(false);
  };
  auto cursorAt = [&] {
    CPoint p;
    ::GetCursorPos(&p);
    v->ScreenToClient(&p);
    return p;
  };
  // Cursor and selection; the request is answered once.
  request(node->m_NUM, 1, 2, true);
  EXPECT_TRUE(v->GotoPendingObject());
  EXPECT_LE(std::abs(cursorAt().x - at.x) + std::abs(cursorAt().y - at.y), 2);
  ASSERT_EQ(v->m_listSel.GetCount(), 1);
  EXPECT_EQ(v->m_listSel.GetHead(), node);
  EXPECT_FALSE(v->GotoPendingObject());
  // Cursor only; then selection only, without a point to put the cursor on.
  request(node->m_NUM, 1, 0, true);
  EXPECT_TRUE(v->GotoPendingObject());
  EXPECT_LE(std::abs(cursorAt().x - at.x) + std::abs(cursorAt().y - at.y), 2);
  EXPECT_TRUE(v->m_listSel.IsEmpty());
  request(node->m_NUM, 1, 1, false);
  EXPECT_TRUE(v->GotoPendingObject());
  EXPECT_NE(cursorAt(), at);
  EXPECT_EQ(v->m_listSel.GetCount(), 1);
  // On a hidden level: said, and still selected. Neither wanted: no word of the level.
  CKrenoltDoc* doc = v->GetDocument();
  const int levelWas = doc->m_LevelOn[node->m_DLEVEL];
  doc->m_LevelOn[node->m_DLEVEL] = 0;
  request(node->m_NUM, 0, 1, true);
  EXPECT_TRUE(v->GotoPendingObject());
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(v->m_listSel.GetCount(), 1);
  request(node->m_NUM, 0, 0, true);
  EXPECT_TRUE(v->GotoPendingObject());
  EXPECT_EQ(boxes.Count(), 1u);
  doc->m_LevelOn[node->m_DLEVEL] = levelWas;
  // Not on the map: said, nothing selected.
  request(99999999, 1, 2, true);
  EXPECT_TRUE(v->GotoPendingObject());
  EXPECT_EQ(boxes.Count(), 2u);
  EXPECT_TRUE(v->m_listSel.IsEmpty());
  // In the current base and in the town base alike: said once, the current base's object taken.
  ASSERT_NE(GetCurTwnNum(), GetCurBaseNum());
  auto* twin = new CScrObj;
  twin->m_VIDOBJ = VID_NODE;
  twin->m_NUM = node->m_NUM;
  twin->m_NREG = short(GetCurTwnNum());
  twin->m_DLEVEL = node->m_DLEVEL;
  doc->m_ObjList.AddHead(twin);
  request(node->m_NUM, 0, 1, true);
  EXPECT_TRUE(v->GotoPendingObject());
  EXPECT_EQ(boxes.Count(), 3u);
  EXPECT_TRUE(boxes.Shown("Вы плохой - 2"));
  ASSERT_EQ(v->m_listSel.GetCount(), 1);
  EXPECT_EQ(v->m_listSel.GetHead(), node);
  v->DeselectAll(false);
  doc->m_ObjList.RemoveHead();
  delete twin;
  // Graphic input: the found object goes to the tool of its kind, picked at its reference point
  // with the change recorded; a node is left chosen for moving, a branch is not.
  StartGraphicInput(0);
  if (HasFatalFailure()) return;
  CScrObj* branch = nullptr;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && !branch;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_BRANCH && o->m_NREG == GetCurBaseNum() && doc->IsLevelOn(o->m_DLEVEL)) branch = o;
  }
  ASSERT_NE(branch, nullptr);
  struct Case { CScrObj* obj; int mode; int toolState; };
  for (const Case& c : {Case{node, 2, 2}, Case{branch, 3, 0}}) {
    SCOPED_TRACE(c.mode);
    ResetToolState();
    v->m_editMode = c.mode == 2 ? 3 : 2;
    while (!doc->m_ChangeList.IsEmpty()) delete doc->m_ChangeList.RemoveHead();
    request(c.obj->m_NUM, 0, 1, true);
    app->m_PendingScr.kind = c.obj->m_VIDOBJ;
    EXPECT_TRUE(v->GotoPendingObject());
    ASSERT_EQ(v->m_listSel.GetCount(), 1);
    EXPECT_EQ(v->m_listSel.GetHead(), c.obj);
    EXPECT_EQ(v->m_editMode, c.mode);
    EXPECT_EQ(GetToolState(), c.toolState);
    ASSERT_FALSE(doc->m_ChangeList.IsEmpty());  // the object first, then what moves with it
    EXPECT_EQ(doc->m_ChangeList.GetHead()->m_VIDOBJ, c.obj->m_VIDOBJ);
    EXPECT_EQ(doc->m_ChangeList.GetHead()->m_NUM, c.obj->m_NUM);
    EXPECT_EQ(doc->m_nNameOwner, c.obj->m_NUM);
    const CPoint ref = c.obj->GetRefPoint();
    const CPoint refAt(v->WorldToClientX(ref.x / 1000.0), v->WorldToClientY(ref.y / 1000.0));
    EXPECT_LE(std::abs(v->m_ptAnchor.x - refAt.x) + std::abs(v->m_ptAnchor.y - refAt.y), 2);
  }
  ResetToolState();
  while (!doc->m_ChangeList.IsEmpty()) delete doc->m_ChangeList.RemoveHead();
  v->DeselectAll(false);
  ClearMarkedList();
}

// Nodes of the demo town's chamber type, which the town draws with a scheme type.
constexpr int kChamberType = 3;

TEST_F(ViewMenuTest, SchemeTypesAndObjectsOfManyMarkedNodes) {
  CKrenoltView* v = OpenZoomed(0.5);
  ASSERT_NE(v, nullptr);
  // 150 marked nodes of one type: every one is listed.
  std::vector<std::unique_ptr<CScrObj>> own;
  CTypedPtrList<CObList, CScrObj*> list;
  CKrenoltDoc* doc = v->GetDocument();
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos && list.GetCount() < 150;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ != VID_NODE || o->m_NREG != GetCurBaseNum()) continue;
    own.push_back(std::make_unique<CScrObj>());
    own.back()->m_VIDOBJ = VID_NODE;
    own.back()->m_NUM = o->m_NUM;
    own.back()->m_TYPE = kChamberType;
    own.back()->m_CNNUM = o->m_CNNUM;
    list.AddTail(own.back().get());
  }
  ASSERT_EQ(list.GetCount(), 150);
  CTTrosk many(nullptr, VID_NODE, &list);
  EXPECT_EQ(many.Collect(), 0);
  EXPECT_EQ(many.m_nObjects, 150);
  EXPECT_EQ(many.m_nSchemeTypes, 1);
  EXPECT_EQ(int(many.m_strlObjectNames.GetCount()), 150);
  // Branches have no scheme type in the town.
  CTTrosk branches(nullptr, VID_BRANCH, &list);
  EXPECT_EQ(branches.Collect(), 1);
  // One object with one scheme type: accepted without a choice.
  CTypedPtrList<CObList, CScrObj*> one;
  one.AddTail(own.front().get());
  CTTrosk single(m_frame, VID_NODE, &one);
  EXPECT_EQ(single.DoModal(), IDOK);
  EXPECT_EQ(single.m_nObjects, 1);
  EXPECT_EQ(single.m_aObjects[0], long(own.front()->m_NUM));
  EXPECT_EQ(single.m_aSchemeTypes[0], 1);
}

// The consumers of marked consumer inputs are offered by code "." name, the name read from the
// consumer table's NAMCONS, or from NAMECONS in a town made before the column had that name.
TEST_F(ViewMenuTest, ConsumerSchemesNameTheConsumersInTownsOfEitherNameColumn) {
  constexpr int kInputType = 5;  // the town's consumer inputs, a node type of TYPETOPO 5
  auto reopen = [&](const char* base, const std::string& sql) {
    Close();
    demotest::Exec(File(base), sql);
    Open();
    CNPARAMS params;
    ReadAllCn(params);
  };
  reopen("city.mdb", "INSERT INTO tpdraw (VIDOBJ, TYPE, TYPTROSK) VALUES (35, 5, 1)");
  // Three consumer inputs of the network base, marked.
  int cn = -1;
  ASSERT_TRUE(GetCnNum(GetCurBaseNum(), cn));
  std::vector<std::unique_ptr<CScrObj>> own;
  CTypedPtrList<CObList, CScrObj*> list;
  std::string in;
  for (const auto& r : demotest::Sql(
           File("network.mdb"), "SELECT NUMNODE FROM node WHERE TYPENODE = " + std::to_string(kInputType) +
                                    " ORDER BY NUMNODE LIMIT 3")) {
    own.push_back(std::make_unique<CScrObj>());
    own.back()->m_VIDOBJ = VID_NODE;
    own.back()->m_NUM = std::stoi(r[0]);
    own.back()->m_TYPE = kInputType;
    own.back()->m_CNNUM = short(cn);
    list.AddTail(own.back().get());
    in += (in.empty() ? "" : ",") + r[0];
  }
  ASSERT_EQ(list.GetCount(), 3);
  std::vector<std::string> want;
  for (const auto& r : demotest::Sql(File("network.mdb"),
                                     "SELECT CODCONS, NAMCONS FROM consumer WHERE NUMNODE IN (" + in + ")")) {
    ASSERT_FALSE(r[1].empty());
    want.push_back(r[0] + "." + r[1]);
  }
  ASSERT_FALSE(want.empty());
  std::sort(want.begin(), want.end());
  for (const char* column : {"NAMCONS", "NAMECONS"}) {
    SCOPED_TRACE(column);
    if (std::string(column) == "NAMECONS")
      reopen("network.mdb", "ALTER TABLE consumer RENAME COLUMN NAMCONS TO NAMECONS");
    CTTrosk d(nullptr, 35, &list);
    ASSERT_EQ(d.Collect(), 0);
    std::vector<std::string> got;
    for (POSITION pos = d.m_strlObjectNames.GetHeadPosition(); pos;)
      got.push_back(d.m_strlObjectNames.GetNext(pos).GetString());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(d.m_nObjects, int(want.size()));
  }
}

TEST_F(ViewMenuTest, TheKindChoiceListsTheAllowedKindsAndOpensEmptyWithoutOne) {
  const BYTE allowed[36] = {1, 0, 0, 1};
  const BYTE none[36] = {};
  struct Case {
    const BYTE* flags;
    int count;
  } cases[] = {{allowed, 2}, {none, 0}};
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  for (const Case& c : cases) {
    CSelVidobjDlg dlg(m_frame);
    dlg.m_pAllowed = c.flags;
    dlg.m_nKinds = 36;
    int count = -1;
    DWORD_PTR second = 0;
    ulm::testing::WhenShown(dlg, [&] {
      count = dlg.m_listKinds.GetCount();
      if (count == 2) second = dlg.m_listKinds.GetItemData(1);
      dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(count, c.count);
    if (c.count == 2) {
      EXPECT_TRUE(second == 0 || second == 3);
    }
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace

namespace {

TEST(ViewSquares, NoScaleOrSquareSizeNamesOnlyTheFirstSquare) {
  MAPENV& e = MapEnv();
  const int sx = e.sizx, sy = e.sizy;
  struct Case {
    int sizx, sizy;
    double masc;
  } cases[] = {{0, 250, 1.0}, {250, 0, 1.0}, {250, 250, 0.0}, {250, 250, -2.0}};
  for (const Case& c : cases) {
    e.sizx = c.sizx;
    e.sizy = c.sizy;
    int a = -1, b = -1, d = -1, f = -1;
    CalcSquaresForView(nullptr, c.masc, 1000.0, 1000.0, a, b, d, f);
    EXPECT_EQ(a | b | d | f, 0) << c.sizx << " " << c.sizy << " " << c.masc;
  }
  e.sizx = 250;
  e.sizy = 250;
  int a, b, d, f;
  CalcSquaresForView(nullptr, 1.0, 1000.0, 1000.0, a, b, d, f);
  EXPECT_LE(a, 4);
  EXPECT_GE(b, 4);
  e.sizx = sx;
  e.sizy = sy;
}

}  // namespace

// The figure tools of the scheme editor over the demo chamber, driven by the mouse: shapes dragged
// out from corner to corner, the parallelogram placed with a click, polylines and polygons drawn
// vertex by vertex, and the line-type dialogs they open when their group has no fixed type.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "DemoCurBases.h"
#include "RavletDemoDoc.h"
#include "jentrup/Options.h"
#include "ravlet/FigureDialogs.h"
#include "ravlet/InnerStruct.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "res/CommandIds.h"
#include "testing/TempFolder.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

namespace {

class RavletDemoTools : public RavletDemoDoc {
 protected:
  void SetUp() override {
    RavletDemoDoc::SetUp();
    if (HasFatalFailure()) return;
    // Line types of the chamber's figures beside the town's border (5): a closed wall (10), an open line (11) and a frame (12,
    // line code 25); another scheme type's closed type (13) is never offered here.
    ASSERT_TRUE(Db(demotest::City).Execute(
        "INSERT INTO DRAWLINE (TYPTROSK, CODOBJ, PLACEQ, NAMEOBJ, TYPLINE, ICOLBOUM, WIDTH, CLOSE, ICOLOUR, "
        "ICOLDASH, STYLDASH, CODELINE) VALUES "
        "(1, 10, 2, 'Контур', 0, 0, 1, 1, 16777215, -1, 0, 0), "
        "(1, 11, 2, 'Линия', 0, 0, 1, 2, 16777215, -1, 0, 0), "
        "(1, 12, 2, 'Рамка', 0, 0, 2, 1, 16777215, -1, 0, 25), "
        "(2, 13, 2, 'Чужой контур', 0, 0, 1, 1, 16777215, -1, 0, 0)"))
        << Db(demotest::City).Error();
    DelAllInfo();
    SetAllInfo(GetCurDB(3), GetCurDB(3));
    app->m_nTypRect = app->m_nTypLine = app->m_nTypPolyLine = 0;
    app->m_bUstTypRect = app->m_bUstTypLine = app->m_bUstTypPolyLine = 0;
    app->m_bAllNew = 0;
    d = Open(3, 1);
    ASSERT_NE(d, nullptr);
    v = ViewOf(d);
    ASSERT_NE(v, nullptr);
    hwnd = v->GetSafeHwnd();
  }
  // A world point (hundredths) of a client point, on whole scheme units as the tools take it.
  CPoint At(CPoint client) const {
    const CPoint s = v->ClientToScheme(client);
    return CPoint(s.x * 100, s.y * 100);
  }
  CDrawObj* Last() const { return d->m_objects.empty() ? nullptr : d->m_objects.back(); }
  void Command(UINT id) { v->SendMessage(WM_COMMAND, id, 0); }
  // Moves there and clicks, as a hand does.
  void ClickAfterMove(CPoint p) {
    ulm::testing::MoveTo(hwnd, p.x, p.y);
    ulm::testing::ClickAt(hwnd, p.x, p.y);
  }
  CTroskDoc* d = nullptr;
  CTrosk* v = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(RavletDemoTools, ShapesAreDraggedFromCornerToCornerAndAClickLeavesNothing) {
  app->m_nTypRect = 10;
  app->m_nTypLine = 11;
  struct Case {
    UINT command;
    int kind;
    BYTE type;
  };
  const Case cases[] = {{ID_TOOL_SEGMENT, 31, 11}, {ID_TOOL_RECT, 32, 10}, {ID_TOOL_ROUND_RECT, 33, 10},
                        {ID_TOOL_ELLIPSE, 34, 10}, {ID_TOOL_ARC, 35, 11}};
  int y = 60;
  for (const Case& c : cases) {
    const CPoint a(40, y), b(140, y + 40);
    y += 60;
    ASSERT_EQ(d->ObjectAt(At(a)), nullptr) << c.kind;
    const size_t objects = d->m_objects.size();
    Command(c.command);
    ASSERT_TRUE(CTrosk::s_nToolKind == 1 || CTrosk::s_nToolKind == 2 || CTrosk::s_nToolKind >= 4);
    const int tool = CTrosk::s_nToolKind;
    // A click without movement: nothing stays, the tool stays.
    ulm::testing::ClickAt(hwnd, a.x, a.y);
    EXPECT_EQ(d->m_objects.size(), objects) << c.kind;
    EXPECT_TRUE(v->m_selection.empty()) << c.kind;
    EXPECT_EQ(CTrosk::s_nToolKind, tool) << c.kind;
    // Dragged: the group's fixed type, no dialog, the selection tool back.
    ulm::testing::DragWithMouse(hwnd, a.x, a.y, b.x, b.y);
    ASSERT_EQ(d->m_objects.size(), objects + 1) << c.kind;
    CDrawObj* o = Last();
    EXPECT_EQ(o->GetKind(), c.kind);
    EXPECT_EQ(o->m_nCodObj, c.type) << c.kind;
    EXPECT_FALSE(o->m_bNew) << c.kind;
    EXPECT_EQ(o->m_bStored, 0);
    CRect r = o->m_rcPos;
    r.NormalizeRect();
    CRect expected(At(a), At(b));
    expected.NormalizeRect();
    EXPECT_EQ(r, expected) << c.kind;
    EXPECT_EQ(CTrosk::s_nToolKind, 0) << c.kind;
    ASSERT_FALSE(d->m_undoList.empty());
    EXPECT_EQ(d->m_undoList.back()->Code(), 1);
    EXPECT_EQ(d->m_undoList.back()->IdObj(), o->m_nIdObj);
  }
  // Saved, the five figures come back where they were drawn.
  std::vector<CRect> drawn;
  for (size_t i = d->m_objects.size() - 5; i < d->m_objects.size(); ++i) drawn.push_back(d->m_objects[i]->m_rcPos);
  d->OnFileSave();
  EXPECT_FALSE(d->IsModified());
  auto again = Load(3, 1);
  ASSERT_GE(again->m_objects.size(), 5u);
  for (int kind = 31; kind <= 35; ++kind) {
    int found = 0;
    for (CDrawObj* o : again->m_objects)
      if (o->GetKind() == kind) ++found;
    EXPECT_GE(found, 1) << kind;
  }
  for (const CRect& r : drawn) {
    bool same = false;
    for (CDrawObj* o : again->m_objects) {
      CRect a = o->m_rcPos, b = r;
      a.NormalizeRect();
      b.NormalizeRect();
      same = same || a == b;
    }
    EXPECT_TRUE(same) << r.left << "," << r.top;
  }
}

TEST_F(RavletDemoTools, AFigureWithoutAFixedTypeAsksForItAndOnlyOkMakesTheTypeFixed) {
  const CPoint a(40, 300), b(160, 360);
  ASSERT_EQ(d->ObjectAt(At(a)), nullptr);
  const size_t objects = d->m_objects.size(), undos = d->m_undoList.size();
  CString caption, name;
  std::vector<int> listed;
  Command(ID_TOOL_RECT);
  {
    // Make-fixed clicked, then Cancel: the rectangle goes and the application keeps no fixed type.
    ulm::testing::ModalActs acts;
    acts.Then<CFigurePropDlg>([&](CFigurePropDlg& dlg) {
      dlg.GetWindowText(caption);
      dlg.GetDlgItemText(IDC_FIG_NAME, name);
      listed = dlg.m_codes;
      dlg.CheckDlgButton(IDC_FIG_MAKE_FIXED, 1);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIG_MAKE_FIXED, BN_CLICKED), 0);
      dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    ulm::testing::DragWithMouse(hwnd, a.x, a.y, b.x, b.y);
  }
  EXPECT_EQ(caption, "Свойства");
  EXPECT_EQ(name, "Наименование фигуры - прямоугольник");
  EXPECT_EQ(listed, (std::vector<int>{5, 10, 12}));  // the town's chamber border first
  EXPECT_EQ(d->m_objects.size(), objects);
  EXPECT_EQ(d->m_undoList.size(), undos);  // nor its creation step
  EXPECT_EQ(app->m_nTypRect, 0);
  EXPECT_EQ(app->m_bUstTypRect, 0);

  // The frame type chosen: refused, a print frame's own rectangles alone carry it. The wall type
  // chosen and made fixed with OK: the figure takes it, and the application the fixed type with
  // its name.
  std::vector<std::string> refusals;
  Command(ID_TOOL_RECT);
  {
    ulm::testing::ModalActs acts;
    acts.Then<CFigurePropDlg>([&](CFigurePropDlg& dlg) {
      const auto choose = [&](int item) {
        dlg.m_list.SetCurSel(item);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIG_TYPE_LIST, LBN_SELCHANGE), LPARAM(dlg.m_list.GetSafeHwnd()));
        dlg.CheckDlgButton(IDC_FIG_MAKE_FIXED, 1);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIG_MAKE_FIXED, BN_CLICKED), 0);
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
      };
      choose(2);
      for (const auto& box : m_boxes->Boxes()) refusals.push_back(box.text);
      m_boxes->Clear();
      choose(1);
    });
    ulm::testing::DragWithMouse(hwnd, a.x, a.y, b.x, b.y);
  }
  EXPECT_EQ(refusals, std::vector<std::string>{"Внешний и внутренний прямоуголники уже присутствуют на схеме"});
  ASSERT_EQ(d->m_objects.size(), objects + 1);
  auto* r = dynamic_cast<CDrawRect*>(Last());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->m_nCodObj, 10);
  EXPECT_EQ(r->m_nRole, 0);
  EXPECT_FALSE(r->m_bNew);
  EXPECT_EQ(app->m_nTypRect, 10);
  EXPECT_EQ(app->m_bUstTypRect, 1);
  EXPECT_EQ(app->m_strNameTypeRect, "Контур");

  // The next ellipse takes the fixed type without a dialog.
  Command(ID_TOOL_ELLIPSE);
  ulm::testing::DragWithMouse(hwnd, a.x, b.y + 20, b.x, b.y + 60);
  ASSERT_EQ(d->m_objects.size(), objects + 2);
  EXPECT_EQ(Last()->GetKind(), 34);
  EXPECT_EQ(Last()->m_nCodObj, 10);

  // An existing figure's type changed through its dialog records change code 4.
  {
    ulm::testing::ModalActs acts;
    acts.Then<CFigurePropDlg>([&](CFigurePropDlg& dlg) {
      EXPECT_EQ(dlg.m_nLineType, 10);
      dlg.m_list.SetCurSel(0);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIG_TYPE_LIST, LBN_SELCHANGE), LPARAM(dlg.m_list.GetSafeHwnd()));
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(v->EditObjectProperties(r));
  }
  EXPECT_EQ(r->m_nCodObj, 5);
  EXPECT_EQ(d->m_undoList.back()->Code(), 4);
  EXPECT_EQ(app->m_nTypRect, 10);

  // A print frame's own outer rectangle keeps its frame type.
  r->m_nRole = 25;
  r->m_nCodObj = 12;
  {
    ulm::testing::ModalActs acts;
    acts.Then<CFigurePropDlg>([&](CFigurePropDlg& dlg) { dlg.SendMessage(WM_COMMAND, IDOK, 0); });
    EXPECT_TRUE(v->EditObjectProperties(r));
  }
  EXPECT_EQ(r->m_nCodObj, 12);
  EXPECT_EQ(r->m_nRole, 25);
}

TEST_F(RavletDemoTools, AParallelogramIsASquareOfTwentyFiveUnitsWithItsFirstCornerAtTheClick) {
  const CPoint a(60, 320);
  ASSERT_EQ(d->ObjectAt(At(a)), nullptr);
  Command(ID_TOOL_PARALLELOGRAM);
  EXPECT_EQ(CTrosk::s_nToolKind, 3);
  CString name;
  {
    ulm::testing::ModalActs acts;
    acts.Then<CFigurePropDlg>([&](CFigurePropDlg& dlg) {
      dlg.GetDlgItemText(IDC_FIG_NAME, name);
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    ulm::testing::ClickAt(hwnd, a.x, a.y);
  }
  EXPECT_EQ(name, "Наименование фигуры -  параллелограмм");
  auto* f = dynamic_cast<CDrawParallelogram*>(Last());
  ASSERT_NE(f, nullptr);
  const CPoint p = At(a);
  ASSERT_EQ(f->m_points.size(), 9u);
  EXPECT_EQ(f->m_points[0], CPoint(p.x + 1250, p.y + 1250));
  EXPECT_EQ(f->m_points[1], p);
  EXPECT_EQ(f->m_points[5], CPoint(p.x + 2500, p.y + 2500));
  EXPECT_EQ(f->m_nAngle, 0);
  EXPECT_EQ(f->m_nCodObj, 5);  // the first closed type listed: the town's chamber border
  EXPECT_FALSE(f->m_bNew);
  EXPECT_EQ(CTrosk::s_nToolKind, 0);
  double xs[4] = {}, ys[4] = {};
  ASSERT_EQ(f->GetPoints(xs, ys), 3);
  EXPECT_DOUBLE_EQ(xs[0], p.x / 100.0);
  EXPECT_DOUBLE_EQ(xs[1], p.x / 100.0 + 25);

  // Cancelled, the parallelogram goes again.
  const size_t objects = d->m_objects.size();
  Command(ID_TOOL_PARALLELOGRAM);
  {
    ulm::testing::ModalActs acts;
    acts.Then<CFigurePropDlg>([&](CFigurePropDlg& dlg) { dlg.SendMessage(WM_COMMAND, IDCANCEL, 0); });
    ulm::testing::ClickAt(hwnd, a.x + 200, a.y);
  }
  EXPECT_EQ(d->m_objects.size(), objects);
}

TEST_F(RavletDemoTools, PolylinesKeepTheirClickedVerticesAndPolygonsCloseOnTheirFirst) {
  app->m_nTypLine = 11;
  app->m_nTypPolyLine = 10;
  const auto points = [](const CDrawPoly* p) {
    return std::vector<CPoint>(p->m_points.begin(), p->m_points.begin() + p->m_nPoints);
  };
  // Three clicks and a double click on the last: the rubber point is dropped.
  const CPoint a(40, 280), b(120, 300), c(180, 260);
  ASSERT_EQ(d->ObjectAt(At(a)), nullptr);
  Command(ID_TOOL_POLYLINE);
  EXPECT_EQ(CTrosk::s_nToolKind, 8);
  ClickAfterMove(a);
  ClickAfterMove(b);
  ClickAfterMove(c);
  ulm::testing::DoubleClickAt(hwnd, c.x, c.y);
  auto* line = dynamic_cast<CDrawPoly*>(Last());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(points(line), (std::vector<CPoint>{At(a), At(b), At(c)}));
  EXPECT_EQ(line->m_bOpen, 1);
  EXPECT_EQ(line->m_nCodObj, 11);
  EXPECT_FALSE(line->m_bNew);
  EXPECT_EQ(CTrosk::s_nToolKind, 0);
  EXPECT_EQ(v->m_pCurrentPoly, nullptr);

  // A polygon closed by a click on its first vertex keeps its vertices once.
  const CPoint e(40, 400), f(120, 420), g(160, 380);
  Command(ID_TOOL_POLYGON);
  ClickAfterMove(e);
  ClickAfterMove(f);
  ClickAfterMove(g);
  ClickAfterMove(e);
  auto* polygon = dynamic_cast<CDrawPoly*>(Last());
  ASSERT_NE(polygon, nullptr);
  ASSERT_NE(polygon, line);
  EXPECT_EQ(points(polygon), (std::vector<CPoint>{At(e), At(f), At(g)}));
  EXPECT_EQ(polygon->m_bOpen, 0);
  EXPECT_EQ(polygon->m_nCodObj, 10);
  EXPECT_EQ(CTrosk::s_nToolKind, 0);

  // Two clicks on one point: closed with one point left and discarded.
  const size_t objects = d->m_objects.size();
  Command(ID_TOOL_POLYGON);
  ClickAfterMove(CPoint(250, 420));
  ulm::testing::ClickAt(hwnd, 250, 420);
  EXPECT_EQ(d->m_objects.size(), objects);
  EXPECT_EQ(v->m_pCurrentPoly, nullptr);

  // Freehand: every mouse position with the button held is a vertex.
  const CPoint h(220, 200), i(260, 210), j(300, 220);
  Command(ID_TOOL_POLYLINE);
  ulm::testing::MoveTo(hwnd, h.x, h.y);
  ulm::testing::PressAt(hwnd, h.x, h.y);
  ulm::testing::MoveTo(hwnd, i.x, i.y);
  ulm::testing::MoveTo(hwnd, j.x, j.y);
  ulm::testing::ReleaseAt(hwnd, j.x, j.y);
  ulm::testing::DoubleClickAt(hwnd, j.x, j.y);
  auto* freehand = dynamic_cast<CDrawPoly*>(Last());
  ASSERT_NE(freehand, nullptr);
  EXPECT_EQ(points(freehand), (std::vector<CPoint>{At(h), At(i), At(j)}));

  // Escape while drawing leaves the figure as drawn, its rubber point at the mouse.
  const CPoint k(250, 300), l(300, 320);
  Command(ID_TOOL_POLYLINE);
  ClickAfterMove(k);
  ulm::testing::MoveTo(hwnd, l.x, l.y);
  ulm::testing::PressKey(hwnd, VK_ESCAPE);
  auto* left = dynamic_cast<CDrawPoly*>(Last());
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(points(left), (std::vector<CPoint>{At(k), At(l)}));
  EXPECT_EQ(CTrosk::s_nToolKind, 0);
  EXPECT_EQ(v->m_pCurrentPoly, nullptr);

  // Saved and read again: the polyline's and the polygon's points as drawn.
  d->OnFileSave();
  auto again = Load(3, 1);
  const auto stored = [&](long id) -> const CDrawPoly* {
    for (CDrawObj* o : again->m_objects)
      if (o->m_nIdObj == id) return dynamic_cast<const CDrawPoly*>(o);
    return nullptr;
  };
  ASSERT_NE(stored(line->m_nIdObj), nullptr);
  EXPECT_EQ(points(stored(line->m_nIdObj)), points(line));
  ASSERT_NE(stored(polygon->m_nIdObj), nullptr);
  EXPECT_EQ(points(stored(polygon->m_nIdObj)), points(polygon));
  EXPECT_EQ(stored(polygon->m_nIdObj)->m_bOpen, 0);
}

TEST_F(RavletDemoTools, APolylineWithoutAFixedTypeAsksForAnOpenLineType) {
  const CPoint a(40, 280), b(140, 300);
  CString caption;
  std::vector<int> listed;
  bool edgeShown = true;
  Command(ID_TOOL_POLYLINE);
  {
    ulm::testing::ModalActs acts;
    acts.Then<CPolyPropDlg>([&](CPolyPropDlg& dlg) {
      dlg.GetWindowText(caption);
      listed = dlg.m_codes;
      edgeShown = dlg.GetDlgItem(IDC_POLY_DIAMETER)->IsWindowVisible();
      dlg.CheckDlgButton(IDC_POLY_MAKE_FIXED, 1);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_POLY_MAKE_FIXED, BN_CLICKED), 0);
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    ClickAfterMove(a);
    ClickAfterMove(b);
    ulm::testing::DoubleClickAt(hwnd, b.x, b.y);
  }
  EXPECT_EQ(caption, "Свойства ломаной");
  EXPECT_EQ(listed, std::vector<int>{11});
  EXPECT_FALSE(edgeShown);
  auto* line = dynamic_cast<CDrawPoly*>(Last());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->m_nCodObj, 11);
  EXPECT_EQ(app->m_nTypLine, 11);
  EXPECT_EQ(app->m_strNameTypeLine, "Линия");

  // Cancelled in its dialog, a new polygon goes again.
  const size_t objects = d->m_objects.size();
  Command(ID_TOOL_POLYGON);
  {
    ulm::testing::ModalActs acts;
    acts.Then<CPolyPropDlg>([&](CPolyPropDlg& dlg) { dlg.SendMessage(WM_COMMAND, IDCANCEL, 0); });
    ClickAfterMove(CPoint(40, 420));
    ClickAfterMove(CPoint(100, 440));
    ClickAfterMove(CPoint(140, 400));
    ulm::testing::DoubleClickAt(hwnd, 140, 400);
  }
  EXPECT_EQ(d->m_objects.size(), objects);
}

// A double click with the text tool, or with the symbol tool while inner nodes are placed, places
// one object: the second press of the double click places no second text or node at the point.
TEST_F(RavletDemoTools, ADoubleClickPlacesOneTextOrOneStructuralNode) {
  app->m_bAllNew = 1;
  app->m_nTypText = 1;  // the free labels' type fixed: no dialog
  app->m_bUstTypLine = 1;
  const size_t objects = d->m_objects.size();
  CTrosk::s_nToolKind = 9;
  d->m_strCurText = "Abc";
  EXPECT_EQ(v->StructPrompt(), "Вставьте текст Abc");
  {
    ulm::testing::ModalActs acts;
    // The second press asked for another text ("???") with its dialog.
    acts.Then<CDialog>([&](CDialog& dlg) {
      CString caption;
      dlg.GetWindowText(caption);
      ADD_FAILURE() << "a dialog opened: " << caption.GetString();
      dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    ulm::testing::MoveTo(hwnd, 200, 200);
    ulm::testing::DoubleClickAt(hwnd, 200, 200);
  }
  EXPECT_EQ(d->m_objects.size(), objects + 1);
  auto* text = dynamic_cast<CDrawText*>(Last());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->m_strName, "Abc");
  EXPECT_FALSE(text->m_bNew);

  Command(ID_PLACE_INNER_NODES);
  ASSERT_EQ(CTrosk::s_nToolKind, 11);
  const size_t nodes = d->m_structNodes.size();
  ulm::testing::MoveTo(hwnd, 300, 200);
  ulm::testing::DoubleClickAt(hwnd, 300, 200);
  EXPECT_EQ(d->m_structNodes.size(), nodes + 1);
  EXPECT_EQ(d->m_objects.size(), objects + 2);
  d->m_nPlaceMode = 0;
}

// The scheme tour of the demo: every figure tool and a valve on the chamber, saved and shown,
// then taken away again and saved: the scheme's rows are as they were. With ULM_DEMO_RUN set the
// picture goes to the demo's run folder.
TEST_F(RavletDemoTools, TheSchemeTourDrawsEveryFigureAndAValveThenTakesThemAwayAgain) {
  const auto scheme = [&] {
    return Query(demotest::Net,
                 "SELECT IDOBJ, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, XY FROM scrged WHERE NUMNODE = 3 AND "
                 "SXEM = 1 AND VIDOBJ = 3 ORDER BY IDOBJ");
  };
  const demo::Rows before = scheme();
  app->m_nTypRect = 10;
  app->m_nTypLine = 11;
  const size_t objects = d->m_objects.size();
  Command(ID_TOOL_RECT);
  ulm::testing::DragWithMouse(hwnd, 30, 60, 130, 110);
  Command(ID_TOOL_ELLIPSE);
  ulm::testing::DragWithMouse(hwnd, 30, 130, 130, 180);
  Command(ID_TOOL_SEGMENT);
  ulm::testing::DragWithMouse(hwnd, 30, 200, 130, 240);
  Command(ID_TOOL_PARALLELOGRAM);
  {
    ulm::testing::ModalActs acts;
    acts.Then<CFigurePropDlg>([&](CFigurePropDlg& dlg) { dlg.SendMessage(WM_COMMAND, IDOK, 0); });
    ulm::testing::ClickAt(hwnd, 60, 330);
  }
  Command(ID_TOOL_POLYLINE);
  ClickAfterMove(CPoint(160, 380));
  ClickAfterMove(CPoint(260, 360));
  ClickAfterMove(CPoint(320, 390));
  ulm::testing::DoubleClickAt(hwnd, 320, 390);
  Command(ID_TOOL_PRIMITIV);
  {
    ulm::testing::ModalActs acts;
    acts.Then<CPrimitivParamDlg>([&](CPrimitivParamDlg& dlg) {
      m_boxes->Clear();
      dlg.SetDlgItemText(IDC_PRIM_NAME, "З-7");
      dlg.SetDlgItemText(IDC_PRIM_MAX_TURNS, "10");
      dlg.CheckDlgButton(IDC_PRIM_INSERT_NAME, 0);
      auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_PRIM_STATE));
      for (int i = 0; i < combo->GetCount(); ++i)
        if (combo->GetItemData(i) == 1) combo->SetCurSel(i);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRIM_STATE, CBN_SELCHANGE), LPARAM(combo->GetSafeHwnd()));
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
      // A refusal keeps the dialog: it is closed so that the test fails instead of waiting.
      if (!m_boxes->Boxes().empty()) dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    ulm::testing::ClickAt(hwnd, 260, 320);
  }
  ASSERT_EQ(d->m_objects.size(), objects + 6);
  d->OnFileSave();
  ASSERT_FALSE(d->IsModified());
  const demo::Rows drawn = scheme();
  EXPECT_EQ(drawn.size(), before.size() + 6);
  v->m_selection.clear();
  v->Invalidate();
  ulm::testing::PumpPending();
  ulm::testing::TempFolder tmp;
  const std::string png = tmp.Path() + "/scheme-tour-figures.png";
  ASSERT_TRUE(ulm::testing::GrabPng(frame->GetSafeHwnd(), png));
  if (const char* run = std::getenv("ULM_DEMO_RUN"))
    std::filesystem::copy_file(png, std::string(run) + "/scheme-tour-figures.png",
                               std::filesystem::copy_options::overwrite_existing);

  // Taken away again with the delete command and saved: the rows as they were.
  for (size_t i = objects; i < d->m_objects.size(); ++i) v->Select(d->m_objects[i], true);
  v->SendMessage(WM_COMMAND, ID_EDIT_CLEAR, 0);
  EXPECT_EQ(d->m_objects.size(), objects);
  d->OnFileSave();
  EXPECT_EQ(scheme(), before);
}

// The structure's two pick modes, completed by real clicks of the selection tool: a line bound by
// its two nodes (first end, then last end, each on its symbol's centre), and a pipe drawn from a
// chosen symbol to the one clicked next; Escape ends either mode.
TEST_F(RavletDemoTools, TheStructuresPickModesBindALineAndDrawAPipeFromASymbol) {
  const int numfig = app->ChosenPrimitiv(d->m_nSxem, true);
  ASSERT_GT(numfig, 0);
  const auto symbol = [&](CPoint client, BYTE typeInNode, long number) {
    const CPoint w = At(client);
    CDrawPrimitiv* s = d->NewSymbol(w.x, w.y, numfig, 180, v);
    s->m_bStruct = TRUE;
    s->m_nTypeInNode = typeInNode;
    s->m_nAux2 = number;
    s->m_strName.Format("%ld", number);
    return s;
  };
  CDrawPrimitiv* inner = symbol(CPoint(150, 200), 2, 5);
  CDrawPrimitiv* outer = symbol(CPoint(400, 200), 1, 2);
  const auto centre = [&](CDrawPrimitiv* s) { return v->WorldToClient(s->GetHandle(0)); };
  ASSERT_EQ(d->ObjectAt(inner->GetHandle(0)), inner);
  ASSERT_EQ(d->ObjectAt(outer->GetHandle(0)), outer);
  auto* line = new CDrawPoly(CRect(0, 0, 0, 0));
  line->m_nIdObj = ++d->m_nLastIdObj;
  line->m_bOpen = 1;
  d->Add(line);
  for (const CPoint& p : {At(CPoint(200, 300)), At(CPoint(260, 320)), At(CPoint(350, 300))}) line->AddPoint(p, v);
  const size_t records = d->m_innerEdges.size();

  v->m_selection = {line};
  Command(ID_BIND_EDGE);
  ASSERT_EQ(d->m_nTwoNodeMode, 1);
  ClickAfterMove(centre(inner));
  EXPECT_EQ(line->m_nFirstSymbol, inner->m_nIdObj);
  EXPECT_EQ(line->GetHandle(1), inner->GetHandle(0));
  EXPECT_EQ(d->m_nTwoNodeMode, 1);
  EXPECT_EQ(d->m_bFirstNode, 0);
  // A click beside the symbols binds nothing; the mode waits.
  ClickAfterMove(CPoint(280, 120));
  EXPECT_EQ(d->m_nTwoNodeMode, 1);
  EXPECT_FALSE(line->m_bStruct);
  ClickAfterMove(centre(outer));
  EXPECT_EQ(d->m_nTwoNodeMode, 0);
  EXPECT_TRUE(line->m_bStruct);
  EXPECT_EQ(line->m_nSecondSymbol, outer->m_nIdObj);
  EXPECT_EQ(line->GetHandle(3), outer->GetHandle(0));
  EXPECT_EQ(line->GetHandle(2), At(CPoint(260, 320)));  // the inner vertex stays
  ASSERT_EQ(d->m_innerEdges.size(), records + 1);
  const CInnerEdge bound = d->m_innerEdges.back();
  EXPECT_EQ(bound.idObj, line->m_nIdObj);
  EXPECT_EQ(bound.sxem, d->m_nSxem);
  EXPECT_EQ(std::make_tuple(bound.nNode1, int(bound.codDisp1), bound.nNode2, int(bound.codDisp2)),
            std::make_tuple(5L, 2, 2L, 1));
  // Both ends were moved, the pipe's ends now stay on their nodes.
  EXPECT_TRUE(line->IsFixedEnd(1));

  // A pipe from the inner symbol to the outer one.
  v->m_selection = {inner};
  Command(ID_SELECT_ADJACENT_NODE);
  ASSERT_EQ(d->m_nAdjacentMode, 1);
  const size_t objects = d->m_objects.size(), steps = d->m_undoList.size();
  ClickAfterMove(centre(outer));
  EXPECT_EQ(d->m_nAdjacentMode, 0);
  ASSERT_EQ(d->m_objects.size(), objects + 1);
  auto* pipe = dynamic_cast<CDrawPoly*>(Last());
  ASSERT_NE(pipe, nullptr);
  EXPECT_TRUE(pipe->m_bStruct);
  EXPECT_EQ(pipe->m_nFirstSymbol, outer->m_nIdObj);
  EXPECT_EQ(pipe->m_nSecondSymbol, inner->m_nIdObj);
  const CPoint from = inner->GetBasePoint(), to = outer->GetBasePoint();
  EXPECT_EQ(pipe->m_points, (std::vector<CPoint>{{from.x * 100, from.y * 100}, {to.x * 100, to.y * 100}}));
  ASSERT_EQ(d->m_innerEdges.size(), records + 2);
  const CInnerEdge drawn = d->m_innerEdges.back();
  EXPECT_EQ(drawn.idObj, pipe->m_nIdObj);
  EXPECT_EQ(std::make_tuple(drawn.nNode1, int(drawn.codDisp1), drawn.nNode2, int(drawn.codDisp2)),
            std::make_tuple(2L, 1, 5L, 2));
  // One undo step: the pipe's creation (the clicked symbol did not move).
  ASSERT_EQ(d->m_undoList.size(), steps + 1);
  EXPECT_EQ(d->m_undoList.back()->IdObj(), pipe->m_nIdObj);
  EXPECT_EQ(v->m_selection, (std::vector<CDrawObj*>{pipe}));

  // Escape ends each mode (its prompt said so), and the context menu is free again.
  v->m_selection = {inner};
  Command(ID_SELECT_ADJACENT_NODE);
  ulm::testing::PressKey(hwnd, VK_ESCAPE);
  EXPECT_EQ(d->m_nAdjacentMode, 0);
  v->m_selection = {pipe};
  d->m_nTwoNodeMode = 1, d->m_bFirstNode = 1, d->m_nBindEdgeId = pipe->m_nIdObj;
  ulm::testing::PressKey(hwnd, VK_ESCAPE);
  EXPECT_EQ(d->m_nTwoNodeMode, 0);
  EXPECT_EQ(d->m_innerEdges.size(), records + 2);
}

// The selection tool's double click opens the one selected object's properties; with Shift it takes
// the object under the pointer out of the selection.
TEST_F(RavletDemoTools, TheSelectionToolsDoubleClickOpensTheObjectsPropertiesOrDeselectsWithShift) {
  const CPoint a(200, 150), b(320, 230);
  auto* box = new CDrawRect(CRect(At(a), At(b)));
  box->m_nIdObj = ++d->m_nLastIdObj;
  box->m_nCodObj = 10;
  d->Add(box);
  const CPoint inside(260, 190);
  ASSERT_EQ(d->ObjectAt(At(inside)), box);
  CTrosk::s_nToolKind = 0;
  const size_t objects = d->m_objects.size(), steps = d->m_undoList.size();
  int opened = 0;
  {
    ulm::testing::ModalActs acts;
    acts.Then<CDialog>([&](CDialog& dlg) {
      ++opened;
      dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    ulm::testing::MoveTo(hwnd, inside.x, inside.y);
    ulm::testing::DoubleClickAt(hwnd, inside.x, inside.y);
  }
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(d->m_objects.size(), objects);  // an existing figure's dialog cancelled keeps it
  EXPECT_EQ(d->m_undoList.size(), steps);
  EXPECT_EQ(v->m_selection, (std::vector<CDrawObj*>{box}));
  EXPECT_NE(GetCapture(), hwnd);
  v->SendMessage(WM_LBUTTONDBLCLK, MK_SHIFT, MAKELPARAM(inside.x, inside.y));
  EXPECT_TRUE(v->m_selection.empty());
}

// A right click hands back to the selection tool from every tool, the symbol tool included: the next
// press then places nothing.
TEST_F(RavletDemoTools, ARightClickBringsBackTheSelectionTool) {
  app->m_bAllNew = 1;
  for (UINT command : {UINT(ID_TOOL_PRIMITIV), UINT(ID_TOOL_RECT)}) {
    Command(command);
    ASSERT_NE(CTrosk::s_nToolKind, 0) << command;
    const size_t objects = d->m_objects.size();
    v->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(250, 250));
    EXPECT_EQ(CTrosk::s_nToolKind, 0) << command;
    {
      ulm::testing::ModalActs acts;
      acts.Then<CDialog>([&](CDialog& dlg) {
        ADD_FAILURE() << "a dialog opened after the right click";
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
      });
      ClickAfterMove(CPoint(260, 330));
    }
    EXPECT_EQ(d->m_objects.size(), objects) << command;
  }
}

}  // namespace

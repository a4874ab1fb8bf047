// The cursors of the scheme view under real mouse moves: each kind of drawing object's cursors over
// the handles of the one selected object, the stretch frame's, a dragged handle keeping its cursor,
// the cross of the drawing tools, the zoom cursor while a zoom waits for its click, and the arrow
// everywhere else. The cursor read back is the one the view set last.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RavletDemoDoc.h"
#include "ravlet/FigureDialogs.h"
#include "ravlet/IconMenu.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

namespace {

HCURSOR System(LPCTSTR id) {
  return ::LoadCursor(nullptr, id);
}

class RavletDemoCursor : public RavletDemoDoc {
 protected:
  void SetUp() override {
    RavletDemoDoc::SetUp();
    if (HasFatalFailure()) return;
    CTrosk::s_nToolKind = 0;
    d = Open(3, 1);
    ASSERT_NE(d, nullptr);
    v = ViewOf(d);
    ASSERT_NE(v, nullptr);
    hwnd = v->GetSafeHwnd();
    // A drawing of the test's own objects, in view.
    while (!d->m_objects.empty()) d->DeleteObject(d->m_objects.back());
    for (CUndoRedoInfo* r : d->m_undoList) delete r;
    d->m_undoList.clear();
    // The frame made the process's cursors at its creation: the turning and zoom cursors are the
    // language library's own pictures.
    rotate = RavletCursors().hRotate;
    zoom = RavletCursors().hZoom;
    arrow = System(IDC_ARROW);
    ASSERT_NE(rotate, nullptr);
    ASSERT_NE(rotate, arrow);
    ASSERT_NE(zoom, arrow);
    ASSERT_NE(zoom, rotate);
  }
  void TearDown() override {
    CTrosk::s_nToolKind = 0;
    if (d) d->SetModifiedFlag(FALSE);
    RavletDemoDoc::TearDown();
  }
  template <class T>
  T* Add(T* o) {
    o->m_nIdObj = d->m_nLastIdObj + 1;
    o->m_nSxem = 1;
    d->Add(o);
    return o;
  }
  CDrawRect* Figure(int shape, CPoint a, CPoint b) {
    auto* r = Add(new CDrawRect(CRect(v->ClientToWorld(a), v->ClientToWorld(b))));
    r->m_nShape = shape;
    return r;
  }
  // The cursor the view shows with the mouse moved to a client point.
  HCURSOR At(CPoint client, UINT keys = 0) {
    ::SetCursor(nullptr);
    ulm::testing::MoveTo(hwnd, client.x, client.y, keys);
    ulm::testing::PumpPending();
    return ::GetCursor();
  }
  HCURSOR AtHandle(CDrawObj* o, int n) { return At(v->WorldToClient(o->GetHandle(n))); }

  CTroskDoc* d = nullptr;
  CTrosk* v = nullptr;
  HWND hwnd = nullptr;
  HCURSOR rotate = nullptr, zoom = nullptr, arrow = nullptr;
};

TEST_F(RavletDemoCursor, EachKindOfObjectShowsItsHandlesCursorsUnderTheMouse) {
  const HCURSOR nwse = System(IDC_SIZENWSE), nesw = System(IDC_SIZENESW), ns = System(IDC_SIZENS),
                we = System(IDC_SIZEWE), all = System(IDC_SIZEALL);
  CDrawRect* rect = Figure(0, {40, 40}, {140, 100});
  CDrawRect* round = Figure(1, {170, 40}, {270, 100});
  round->m_ptRound = CPoint(3000, 3000);
  CDrawRect* segment = Figure(3, {40, 140}, {140, 200});
  CDrawRect* arc = Figure(4, {170, 140}, {270, 200});
  arc->m_ptRound = v->ClientToWorld({190, 160});
  arc->m_ptArcEnd = v->ClientToWorld({250, 190});
  CDrawRect* picture = Figure(5, {300, 40}, {400, 100});
  auto* parallelogram = Add(new CDrawParallelogram);
  parallelogram->SetCorners(v->ClientToWorld({300, 200}), v->ClientToWorld({400, 200}),
                            v->ClientToWorld({420, 140}));
  auto* poly = Add(new CDrawPoly);
  for (CPoint c : {CPoint(40, 240), CPoint(90, 300), CPoint(140, 250)}) poly->AddPoint(v->ClientToWorld(c), v);
  // A nine-point frame between two client corners, its side 1-3 along the top, or for a steep one
  // up its left side.
  const auto frame = [&](auto* o, CPoint a, CPoint b, int direction, bool steep) {
    const CPoint p = v->ClientToWorld(a), q = v->ClientToWorld(b);
    const CRect r(p, q);  // top holds the larger y
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const CPoint lt(r.left, r.top), rt(r.right, r.top), rb(r.right, r.bottom), lb(r.left, r.bottom);
    const CPoint ts(cx, r.top), rs(r.right, cy), bs(cx, r.bottom), ls(r.left, cy);
    o->m_points = steep ? std::vector<CPoint>{CPoint(cx, cy), lb, ls, lt, ts, rt, rs, rb, bs}
                        : std::vector<CPoint>{CPoint(cx, cy), lt, ts, rt, rs, rb, bs, lb, ls};
    o->m_rcPos = r;
    o->m_strName = "АБВ";
    o->m_nDirection = BYTE(direction);
    o->m_nAngle = CDrawText::GetFrameAngle(o->m_points[1], o->m_points[3], o->m_points[7]);
    return o;
  };
  CDrawText* text = frame(Add(new CDrawText), {170, 240}, {270, 290}, 0, false);
  CDrawText* turningText = frame(Add(new CDrawText), {300, 240}, {400, 290}, 2, false);
  CDrawText* steepText = frame(Add(new CDrawText), {450, 30}, {500, 130}, 1, true);
  CDrawAsu* window = frame(Add(new CDrawAsu), {450, 170}, {550, 210}, 0, false);
  window->m_nPoints = 9;
  ASSERT_EQ(text->m_nAngle, 0);
  ASSERT_EQ(std::abs(steepText->m_nAngle), 90);
  // A symbol of the catalogue, straight and turned a quarter.
  int figure = 0;
  for (int i = 1; i < trosk::PrimitivArray().GetSize() && !figure; ++i)
    if (trosk::PrimitivArray().IsValid(i)) figure = i;
  ASSERT_NE(figure, 0);
  const auto symbol = [&](CPoint c, int angle) {
    const CPoint p = v->ClientToWorld(c);
    auto* s = Add(new CDrawPrimitiv(CRect(p, p)));
    s->m_nNumFig = figure;
    s->m_prim.nCoefX = s->m_prim.nCoefY = 100;
    s->m_prim.nAngle = angle;
    s->AddPoint(p, v);
    s->RecalcHandles(v);
    // Sized so that its handles lie some 40 pixels from its centre.
    const int reach = std::max(1, std::abs(v->WorldToClient(s->GetHandle(6)).x - c.x) +
                                      std::abs(v->WorldToClient(s->GetHandle(6)).y - c.y));
    s->m_prim.nCoefX = s->m_prim.nCoefY = std::clamp(100 * 40 / reach, 20, 1000);
    s->RecalcHandles(v);
    return s;
  };
  CDrawPrimitiv* straight = symbol({100, 360}, 0);
  CDrawPrimitiv* turned = symbol({300, 360}, 90);

  struct Case {
    const char* what;
    CDrawObj* obj;
    int handle;
    HCURSOR expected;
  };
  const Case cases[] = {
      // The base rule: each handle sizes along its diagonal or across its side.
      {"rectangle", rect, 1, nwse},
      {"rectangle", rect, 2, ns},
      {"rectangle", rect, 3, nesw},
      {"rectangle", rect, 4, we},
      {"rectangle", rect, 5, nwse},
      {"rectangle", rect, 6, ns},
      {"rectangle", rect, 7, nesw},
      {"rectangle", rect, 8, we},
      // The corner ellipse and an arc's ends size every way; a segment's end is a corner.
      {"rounded rectangle's ellipse", round, 9, all},
      {"rounded rectangle's corner", round, 3, nesw},
      {"arc's start", arc, 9, all},
      {"arc's end", arc, 10, all},
      {"segment's start", segment, 1, nwse},
      {"segment's end", segment, 2, nwse},
      // A background picture's diagonals are the other way round.
      {"picture", picture, 1, nesw},
      {"picture", picture, 3, nwse},
      {"picture", picture, 2, ns},
      {"picture", picture, 8, we},
      // A parallelogram's corners turn it, its sides move every way.
      {"parallelogram", parallelogram, 1, rotate},
      {"parallelogram", parallelogram, 5, rotate},
      {"parallelogram", parallelogram, 2, all},
      {"parallelogram", parallelogram, 8, all},
      // Every vertex of a polyline turns.
      {"polyline", poly, 1, rotate},
      {"polyline", poly, 2, rotate},
      {"polyline", poly, 3, rotate},
      // A horizontal text sizes, one written at any angle turns at its corners, a steep one has its
      // sides' cursors exchanged.
      {"text", text, 1, nesw},
      {"text", text, 3, nwse},
      {"text", text, 2, ns},
      {"text", text, 4, we},
      {"turning text", turningText, 1, rotate},
      {"turning text", turningText, 7, rotate},
      {"turning text", turningText, 6, ns},
      {"steep text", steepText, 1, nwse},
      {"steep text", steepText, 2, we},
      {"steep text", steepText, 8, ns},
      {"process-control window", window, 5, nesw},
      {"process-control window", window, 8, we},
      // A symbol turns at its corners; its sides follow its turn.
      {"symbol", straight, 1, rotate},
      {"symbol", straight, 4, rotate},
      {"symbol", straight, 5, ns},
      {"symbol", straight, 6, we},
      {"turned symbol", turned, 5, we},
      {"turned symbol", turned, 6, ns},
  };
  v->Invalidate();
  ulm::testing::PumpPending();
  CRect client;
  v->GetClientRect(&client);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " handle " + std::to_string(c.handle));
    v->m_selection = {c.obj};
    const CPoint h = v->WorldToClient(c.obj->GetHandle(c.handle));
    ASSERT_TRUE(client.PtInRect(h)) << h.x << "," << h.y;
    ASSERT_EQ(c.obj->HitTestHandle(h, v), c.handle);
    EXPECT_EQ(At(h), c.expected);
    // Off its handles the arrow shows again.
    EXPECT_EQ(At(CPoint(h.x + 5, h.y + 5)), arrow);
  }
  // Only the handles of the one selected object count: with two selected, or none, the arrow.
  v->m_selection = {rect, round};
  EXPECT_EQ(AtHandle(rect, 4), arrow);
  v->m_selection.clear();
  const CPoint h4 = v->WorldToClient(rect->GetHandle(4));
  EXPECT_EQ(At(CPoint(h4.x + 1, h4.y)), arrow);
}

TEST_F(RavletDemoCursor, ADraggedHandleKeepsItsCursorAndTheStretchFramesHandlesSizeTheDrawing) {
  CDrawRect* rect = Figure(0, {150, 100}, {250, 160});
  Figure(2, {300, 120}, {360, 200});
  v->Invalidate();
  ulm::testing::PumpPending();
  // A real click selects the rectangle; over its side handle the west-east cursor.
  ulm::testing::ClickAt(hwnd, 200, 130);
  ASSERT_EQ(v->m_selection, std::vector<CDrawObj*>{rect});
  const CPoint h4 = v->WorldToClient(rect->GetHandle(4));
  EXPECT_EQ(At(h4), System(IDC_SIZEWE));
  // Dragged, the handle keeps its cursor wherever the mouse goes, then the arrow comes back.
  ulm::testing::PressAt(hwnd, h4.x, h4.y);
  for (int dx : {10, 30, 60}) {
    ::SetCursor(nullptr);
    ulm::testing::MoveTo(hwnd, h4.x + dx, h4.y + 40);
    ulm::testing::PumpPending();
    EXPECT_EQ(::GetCursor(), System(IDC_SIZEWE)) << dx;
  }
  ulm::testing::ReleaseAt(hwnd, h4.x + 60, h4.y + 40);
  EXPECT_GT(v->WorldToClient(rect->GetHandle(4)).x, h4.x + 50);
  EXPECT_EQ(At(CPoint(100, 400)), arrow);
  // A move of the object by its inside shows the arrow all along.
  ulm::testing::PressAt(hwnd, 180, 130);
  EXPECT_EQ(At(CPoint(190, 140), MK_LBUTTON), arrow);
  ulm::testing::ReleaseAt(hwnd, 190, 140);

  // The stretch frame around the drawing: its eight handles have the sizing cursors of a
  // rectangle, also while one is dragged.
  v->SendMessage(WM_COMMAND, ID_STRETCH_FRAME, 0);
  auto* frame = dynamic_cast<CDrawRect*>(d->m_objects.back());
  ASSERT_TRUE(frame && frame->m_bScaleFrame);
  ASSERT_EQ(v->m_selection, std::vector<CDrawObj*>{frame});
  v->Invalidate();
  ulm::testing::PumpPending();
  const LPCTSTR expected[] = {IDC_SIZENWSE, IDC_SIZENS, IDC_SIZENESW, IDC_SIZEWE,
                              IDC_SIZENWSE, IDC_SIZENS, IDC_SIZENESW, IDC_SIZEWE};
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(AtHandle(frame, n), System(expected[n - 1])) << n;
  const CPoint f2 = v->WorldToClient(frame->GetHandle(2));
  ulm::testing::PressAt(hwnd, f2.x, f2.y);
  EXPECT_EQ(At(CPoint(f2.x + 30, f2.y - 20), MK_LBUTTON), System(IDC_SIZENS));
  ulm::testing::ReleaseAt(hwnd, f2.x + 30, f2.y - 20);
  EXPECT_NE(v->WorldToClient(frame->GetHandle(2)).y, f2.y);
}

TEST_F(RavletDemoCursor, TheDrawingToolsShowTheCrossAndAWaitingZoomItsOwnCursor) {
  CDrawRect* rect = Figure(0, {150, 100}, {250, 160});
  v->m_selection = {rect};
  v->Invalidate();
  ulm::testing::PumpPending();
  const CPoint h1 = v->WorldToClient(rect->GetHandle(1));
  ASSERT_EQ(At(h1), System(IDC_SIZENWSE));
  // Each drawing tool: the cross everywhere, over a selected object's handle too; the selection
  // tool brings the handle's cursor back.
  const HCURSOR cross = System(IDC_CROSS);
  for (UINT tool : {ID_TOOL_SEGMENT, ID_TOOL_RECT, ID_TOOL_PARALLELOGRAM, ID_TOOL_ROUND_RECT, ID_TOOL_ELLIPSE,
                    ID_TOOL_ARC, ID_TOOL_POLYGON, ID_TOOL_POLYLINE, ID_TOOL_TEXT, ID_TOOL_PRIMITIV}) {
    SCOPED_TRACE(tool);
    v->SendMessage(WM_COMMAND, tool, 0);
    ASSERT_NE(CTrosk::s_nToolKind, 0);
    EXPECT_EQ(At(CPoint(400, 300)), cross);
    EXPECT_EQ(At(h1), cross);
    v->SendMessage(WM_COMMAND, ID_TOOL_SELECT, 0);
    // (The pointer moves on: a resting one gets no new cursor.)
    EXPECT_EQ(At(CPoint(h1.x + 1, h1.y)), System(IDC_SIZENWSE));
  }
  // A rectangle dragged out by its tool keeps the cross until the selection tool comes back.
  v->SendMessage(WM_COMMAND, ID_TOOL_RECT, 0);
  ulm::testing::PressAt(hwnd, 300, 300);
  EXPECT_EQ(At(CPoint(340, 330), MK_LBUTTON), cross);
  {
    ulm::testing::ModalActs acts;
    acts.Then<CFigurePropDlg>([](CFigurePropDlg& dlg) { dlg.SendMessage(WM_COMMAND, IDCANCEL, 0); });
    ulm::testing::ReleaseAt(hwnd, 340, 330);
  }
  m_boxes->Clear();  // the demo has no line types for closed figures
  ASSERT_EQ(CTrosk::s_nToolKind, 0);
  EXPECT_EQ(At(CPoint(400, 380)), arrow);
  // A zoom waiting for its click shows the zoom cursor, over a handle too; the click zooms and the
  // arrow comes back.
  v->m_nPosCenter = 3;
  v->SendMessage(WM_COMMAND, ID_ZOOM_IN, 0);
  EXPECT_EQ(At(CPoint(400, 300)), zoom);
  EXPECT_EQ(At(h1), zoom);
  const double scale = d->m_dScale;
  ulm::testing::ClickAt(hwnd, 400, 300);
  EXPECT_GT(d->m_dScale, scale);
  EXPECT_EQ(::GetCursor(), arrow);
  // A right click ends a waiting zoom; the arrow shows at once.
  v->SendMessage(WM_COMMAND, ID_ZOOM_OUT, 0);
  EXPECT_EQ(At(CPoint(420, 280)), zoom);
  v->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(420, 280));
  EXPECT_EQ(v->m_nZoomDir, 0);
  EXPECT_EQ(::GetCursor(), arrow);
}

}  // namespace

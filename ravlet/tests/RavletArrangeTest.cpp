// The scheme view's arrangement, search and scale commands, the legend and the global settings
// sheet over the demo town, in real windows: stacking order and its undo, the polyline point
// commands, the searches, the stretch frame, the insert-scale dialog's limits, the legend's lists,
// the settings sheet by clicks with its rules, and the view's command table with its enabling rules.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RavletDemoDoc.h"
#include "ravlet/Arrange.h"
#include "ravlet/Clipboard.h"
#include "ravlet/Commands.h"
#include "ravlet/GlobalSettings.h"
#include "jentrup/DrawLineInfo.h"
#include "jentrup/Options.h"
#include "res/CommandIds.h"
#include "system/Profile.h"
#include "testing/UiFileAnswer.h"
#include "testing/UiModalActs.h"
#include "ui/CPropertySheet.h"

// ---- Rules without a base

TEST(RavletSettingsRules, PaletteSizesAndTheWheelStepFollowTheirRules) {
  struct Case {
    int b, i;
    CSize button, image;
  };
  const Case cases[] = {
      {31, 23, {31, 41}, {23, 33}},  // the defaults
      {28, 23, {28, 41}, {20, 20}},  // within 6: the image follows the button
      {30, 24, {30, 41}, {22, 22}},
      {40, 20, {40, 41}, {20, 33}},
  };
  for (const Case& c : cases) {
    CSize button, image;
    PrimitivBarSizes(c.b, c.i, button, image);
    EXPECT_EQ(button, c.button) << c.b << "/" << c.i;
    EXPECT_EQ(image, c.image) << c.b << "/" << c.i;
  }
  EXPECT_DOUBLE_EQ(ZoomStepOfSlider(1), 1.01);
  EXPECT_DOUBLE_EQ(ZoomStepOfSlider(5), 1.21);
  EXPECT_DOUBLE_EQ(ZoomStepOfSlider(10), 1.46);
}

TEST(RavletSettingsRules, TheArrangementKeysGiveTheirCommands) {
  struct Case {
    UINT key;
    bool ctrl, shift;
    UINT command;
  };
  const Case cases[] = {
      {VK_ADD, false, true, ID_ZOOM_IN_STEP},      {VK_SUBTRACT, false, true, ID_ZOOM_OUT_STEP},
      {VK_F9, false, false, ID_WINDOW_REFRESH},    {VK_ADD, true, false, ID_OBJECT_TO_FRONT},
      {VK_SUBTRACT, true, false, ID_OBJECT_TO_BACK}, {VK_OEM_PLUS, false, true, ID_OBJECT_TO_FRONT},
      {VK_OEM_MINUS, false, true, ID_OBJECT_TO_BACK}, {VK_OEM_PLUS, false, false, ID_OBJECT_FORWARD},
      {VK_OEM_MINUS, false, false, ID_OBJECT_BACKWARD}, {VK_ADD, false, false, ID_OBJECT_FORWARD},
      {VK_SUBTRACT, false, false, ID_OBJECT_BACKWARD}, {'G', true, false, 0u},
      {VK_OEM_PLUS, true, false, 0u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTrosk::ArrangeKeyCommand(c.key, c.ctrl, c.shift), c.command)
        << c.key << " ctrl " << c.ctrl << " shift " << c.shift;
}

namespace {

class RavletDemoArrange : public RavletDemoDoc {
 protected:
  bool Enabled(CTrosk* v, UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(v, FALSE);
    return ui.m_bEnabled != FALSE;
  }
  static std::vector<int> Order(const CTroskDoc& d) {
    std::vector<int> out;
    for (const CDrawObj* o : d.m_objects) out.push_back(o->m_nIdObj);
    return out;
  }
  template <class T>
  static std::vector<T*> OfClass(const CTroskDoc& d) {
    std::vector<T*> out;
    for (CDrawObj* o : d.m_objects)
      if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
    return out;
  }
  static std::vector<std::string> Items(CListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) {
      CString t;
      list.GetText(i, t);
      out.push_back(t.GetString());
    }
    return out;
  }
  void Command(CTrosk* v, UINT id) { v->SendMessage(WM_COMMAND, id, 0); }
  static void FreeUndo(CTroskDoc& d) {
    for (CUndoRedoInfo* r : d.m_undoList) delete r;
    d.m_undoList.clear();
  }
  // A key with Shift or Ctrl held (the mouse over the view tells the keyboard state).
  void Key(CTrosk* v, int vk, bool shift, bool ctrl) {
    ulm::testing::MoveTo(v->GetSafeHwnd(), 5, 5, (shift ? MK_SHIFT : 0) | (ctrl ? MK_CONTROL : 0));
    ulm::testing::PressKey(v->GetSafeHwnd(), vk, shift, ctrl);
    ulm::testing::MoveTo(v->GetSafeHwnd(), 6, 6);
    ulm::testing::PumpPending();
  }
};

TEST_F(RavletDemoArrange, StackingOrderMovesTheFirstSelectedAndTheTopAndBottomAreUndone) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_GE(d->m_objects.size(), 4u);
  const std::vector<int> start = Order(*d);
  CDrawObj* first = d->m_objects[1];
  CDrawObj* second = d->m_objects[2];
  // Two selected: to the top and bottom are off, a step stays on and moves only the first.
  v->m_selection = {first, second};
  EXPECT_FALSE(Enabled(v, ID_OBJECT_TO_FRONT));
  EXPECT_FALSE(Enabled(v, ID_OBJECT_TO_BACK));
  EXPECT_TRUE(Enabled(v, ID_OBJECT_FORWARD));
  EXPECT_TRUE(Enabled(v, ID_OBJECT_BACKWARD));
  Command(v, ID_OBJECT_FORWARD);
  std::vector<int> expected = start;
  std::swap(expected[1], expected[2]);
  EXPECT_EQ(Order(*d), expected);
  EXPECT_TRUE(d->m_undoList.empty());
  // The topmost one step up and the bottom one step down change nothing.
  v->m_selection = {d->m_objects.back()};
  const std::vector<int> before = Order(*d);
  Command(v, ID_OBJECT_FORWARD);
  EXPECT_EQ(Order(*d), before);
  v->m_selection = {d->m_objects.front()};
  Command(v, ID_OBJECT_BACKWARD);
  EXPECT_EQ(Order(*d), before);
  // One selected by real keys: Ctrl with the pad's plus to the top, undone by Ctrl+Z; to the bottom.
  v->m_selection = {first};
  EXPECT_TRUE(Enabled(v, ID_OBJECT_TO_FRONT));
  v->SetFocus();
  Key(v, VK_ADD, false, true);
  EXPECT_EQ(d->m_objects.back(), first);
  ASSERT_EQ(d->m_undoList.size(), 1u);
  EXPECT_EQ(d->m_undoList.back()->Code(), 7);
  // Undoing a move to the top takes the object to the bottom (and the other way round).
  Key(v, 'Z', false, true);
  EXPECT_EQ(d->m_objects.front(), first);
  EXPECT_TRUE(d->m_undoList.empty());
  v->m_selection = {first};
  Command(v, ID_OBJECT_TO_FRONT);
  Command(v, ID_OBJECT_TO_BACK);
  EXPECT_EQ(d->m_objects.front(), first);
  ASSERT_EQ(d->m_undoList.size(), 2u);
  EXPECT_EQ(d->m_undoList.back()->Code(), 6);
  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(d->m_objects.back(), first);
  // Nothing selected: nothing moves.
  const std::vector<int> now = Order(*d);
  v->m_selection.clear();
  Command(v, ID_OBJECT_TO_FRONT);
  Command(v, ID_OBJECT_FORWARD);
  EXPECT_EQ(Order(*d), now);
}

TEST_F(RavletDemoArrange, APointIsAddedAtTheMenusPointAndCoincidentPointsGo) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  auto* poly = new CDrawPoly(CRect(0, 0, 0, 0));
  poly->m_bOpen = 1;
  poly->m_nPoints = 3;
  poly->m_points = {CPoint(1000, 1000), CPoint(5000, 1000), CPoint(5000, 4000)};
  poly->RecalcBounds(nullptr);
  d->Add(poly);
  v->m_selection = {poly};
  // On the second segment: the point goes between its ends; undone, the polyline is as it was.
  CTrosk::s_ptContext = CPoint(5000, 2500);
  Command(v, ID_ADD_POINT);
  ASSERT_EQ(poly->m_nPoints, 4);
  EXPECT_EQ(poly->m_points, (std::vector<CPoint>{{1000, 1000}, {5000, 1000}, {5000, 2500}, {5000, 4000}}));
  ASSERT_FALSE(d->m_undoList.empty());
  EXPECT_EQ(d->m_undoList.back()->Code(), 11);
  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(poly->m_nPoints, 3);
  // Points within one unit of the one before them are removed.
  poly->m_points = {CPoint(1000, 1000), CPoint(1050, 1020), CPoint(5000, 1000), CPoint(5000, 4000)};
  poly->m_nPoints = 4;
  d->SetModifiedFlag(FALSE);
  Command(v, ID_REMOVE_COINCIDENT);
  EXPECT_EQ(poly->m_points, (std::vector<CPoint>{{1000, 1000}, {5000, 1000}, {5000, 4000}}));
  EXPECT_TRUE(d->IsModified());
  // Nothing to take out: the scheme stays as it was.
  d->SetModifiedFlag(FALSE);
  Command(v, ID_REMOVE_COINCIDENT);
  EXPECT_FALSE(d->IsModified());
  // A symbol selected: neither command changes it.
  v->m_selection.clear();
  Command(v, ID_ADD_POINT);
  EXPECT_EQ(poly->m_nPoints, 3);
}

TEST_F(RavletDemoArrange, TheSearchesSelectTheirMatchesAndTheDialogsListTheSchemesNames) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  std::vector<CDrawPrimitiv*> symbols = OfClass<CDrawPrimitiv>(*d);
  ASSERT_GE(symbols.size(), 2u);
  // Two symbols of one name: only the first in drawing order is found; by type, all of it.
  CDrawPrimitiv* a = symbols[0];
  CDrawPrimitiv* b = symbols[1];
  const CString nameB = b->m_strName;
  b->m_strName = a->m_strName;
  EXPECT_EQ(v->SelectSearchResult(2, 0, a->m_strName), 1);
  EXPECT_EQ(v->m_selection, std::vector<CDrawObj*>{a});
  b->m_strName = nameB;
  size_t ofType = 0;
  for (CDrawPrimitiv* p : symbols) ofType += p->m_nNumFig == a->m_nNumFig;
  EXPECT_EQ(v->SelectSearchResult(1, a->m_nNumFig, ""), int(ofType));
  for (CDrawObj* o : v->m_selection) EXPECT_EQ(o->m_nNumFig, a->m_nNumFig);
  // A figure number beyond 255 (a larger catalogue) finds its own symbol, not that of its low byte.
  const int figA = a->m_nNumFig, figB = b->m_nNumFig;
  a->m_nNumFig = 300, b->m_nNumFig = 300 % 256;
  EXPECT_EQ(v->SelectSearchResult(1, 300, ""), 1);
  EXPECT_EQ(v->m_selection, std::vector<CDrawObj*>{a});
  a->m_nNumFig = figA, b->m_nNumFig = figB;
  EXPECT_EQ(v->SelectSearchResult(1, 0, ""), 0);
  EXPECT_EQ(v->SelectSearchResult(2, 0, "нет такого"), 0);
  // A figure number beyond a byte is searched as it is.
  const int figure = a->m_nNumFig;
  a->m_nNumFig = 300;
  EXPECT_EQ(v->SelectSearchResult(1, 300, ""), 1);
  EXPECT_EQ(v->m_selection, std::vector<CDrawObj*>{a});
  a->m_nNumFig = figure;
  // The symbol dialog: types first seen once each, names once; choosing the second type returns
  // its figure; OK selects that type's symbols.
  std::vector<int> figs;
  for (CDrawPrimitiv* p : symbols)
    if (std::find(figs.begin(), figs.end(), p->m_nNumFig) == figs.end()) figs.push_back(p->m_nNumFig);
  ulm::testing::ModalActs acts;
  acts.Then<CSearchPrimitivDlg>([&](CSearchPrimitivDlg& dlg) {
    EXPECT_EQ(dlg.m_list.GetCount(), int(figs.size()));
    EXPECT_EQ(dlg.m_nNumFig, figs[0]);
    if (figs.size() > 1) {
      dlg.m_list.SetCurSel(1);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEARCH_LIST, LBN_SELCHANGE), LPARAM(dlg.m_list.GetSafeHwnd()));
      EXPECT_EQ(dlg.m_nNumFig, figs[1]);
    }
    ulm::testing::Click(dlg.GetDlgItem(IDC_SEARCH_BY_NAME)->GetSafeHwnd());
    EXPECT_EQ(dlg.m_nMode, 2);
    const std::vector<std::string> names = Items(dlg.m_list);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    ulm::testing::Click(dlg.GetDlgItem(IDC_SEARCH_BY_TYPE)->GetSafeHwnd());
    if (figs.size() > 1) {
      dlg.m_list.SetCurSel(1);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEARCH_LIST, LBN_SELCHANGE), LPARAM(dlg.m_list.GetSafeHwnd()));
    }
    ulm::testing::Click(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
  });
  Command(v, ID_SEARCH_PRIMITIV);
  EXPECT_EQ(acts.Pending(), 0u);
  const int chosen = figs.size() > 1 ? figs[1] : figs[0];
  ASSERT_FALSE(v->m_selection.empty());
  for (CDrawObj* o : v->m_selection) EXPECT_EQ(o->m_nNumFig, chosen);
  // The text dialog: a name label and a free label of one text appear twice under all texts.
  auto* label = new CDrawText(CRect(1000, 2000, 3000, 1000));
  label->m_strName = "Общий текст";
  d->Add(label);
  auto* named = new CDrawText(CRect(1000, 2000, 3000, 1000));
  named->m_strName = "Общий текст";
  named->m_nNumFig = 1;
  d->Add(named);
  acts.Then<CSearchTextDlg>([&](CSearchTextDlg& dlg) {
    const std::vector<std::string> all = Items(dlg.m_list);
    EXPECT_EQ(std::count(all.begin(), all.end(), "Общий текст"), 2);
    ulm::testing::Click(dlg.GetDlgItem(IDC_SEARCH_TEXTS)->GetSafeHwnd());
    const std::vector<std::string> free = Items(dlg.m_list);
    EXPECT_EQ(std::count(free.begin(), free.end(), "Общий текст"), 1);
    const auto at = std::find(free.begin(), free.end(), "Общий текст") - free.begin();
    dlg.m_list.SetCurSel(int(at));
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEARCH_LIST, LBN_SELCHANGE), LPARAM(dlg.m_list.GetSafeHwnd()));
    ulm::testing::Click(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
  });
  Command(v, ID_SEARCH_TEXT);
  EXPECT_EQ(v->m_selection, (std::vector<CDrawObj*>{label, named}));
  // Cancel selects nothing anew.
  acts.Then<CSearchTextDlg>([&](CSearchTextDlg& dlg) { ulm::testing::Click(dlg.GetDlgItem(IDCANCEL)->GetSafeHwnd()); });
  Command(v, ID_SEARCH_TEXT);
  EXPECT_EQ(v->m_selection.size(), 2u);
}

TEST_F(RavletDemoArrange, TheStretchFrameLiesOneUnitOutsideTheDrawingWithItsSidesExchanged) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  // Hand extent over the counted kinds.
  int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
  for (CDrawObj* o : d->m_objects) {
    const int k = o->GetKind();
    if (k == 21) {
      for (const CPoint& p : static_cast<CDrawPoly*>(o)->m_points)
        minX = std::min(minX, int(p.x)), maxX = std::max(maxX, int(p.x)), minY = std::min(minY, int(p.y)),
        maxY = std::max(maxY, int(p.y));
    } else if (k == 23 || k == 24 || k == 25 || k == 26 || (k >= 30 && k <= 35)) {
      CRect r = o->m_rcPos;
      r.NormalizeRect();
      minX = std::min(minX, int(r.left)), maxX = std::max(maxX, int(r.right)), minY = std::min(minY, int(r.top)),
      maxY = std::max(maxY, int(r.bottom));
    }
  }
  ASSERT_NE(minX, INT32_MAX);
  EXPECT_TRUE(Enabled(v, ID_STRETCH_FRAME));
  const size_t count = d->m_objects.size();
  Command(v, ID_STRETCH_FRAME);
  ASSERT_EQ(d->m_objects.size(), count + 1);
  auto* frame = dynamic_cast<CDrawRect*>(d->m_objects.back());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetKind(), 32);
  EXPECT_EQ(frame->m_bScaleFrame, 1);
  EXPECT_EQ(frame->m_rcPos, CRect(maxX + 100, minY - 100, minX - 100, maxY + 100));
  EXPECT_EQ(v->m_selection, std::vector<CDrawObj*>{frame});
  EXPECT_EQ(v->m_bStretchFrame, 1);
  EXPECT_FALSE(Enabled(v, ID_STRETCH_FRAME));
  // Escape takes it off again: nothing of it is left to be saved.
  Key(v, VK_ESCAPE, false, false);
  EXPECT_EQ(d->m_objects.size(), count);
  EXPECT_TRUE(v->m_selection.empty());
  EXPECT_EQ(v->m_bStretchFrame, 0);
  EXPECT_TRUE(Enabled(v, ID_STRETCH_FRAME));
  // So does a right click.
  Command(v, ID_STRETCH_FRAME);
  ASSERT_EQ(d->m_objects.size(), count + 1);
  v->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(d->m_objects.size(), count);
  EXPECT_EQ(v->m_bStretchFrame, 0);
}

TEST_F(RavletDemoArrange, DraggingTheStretchFramesHandleStretchesEveryFigureByTheFramesShareAndIsUndone) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  const HWND hwnd = v->GetSafeHwnd();
  // A drawing of the test's own figures, in view.
  while (!d->m_objects.empty()) d->DeleteObject(d->m_objects.back());
  FreeUndo(*d);
  const auto figure = [&](int shape, CPoint a, CPoint b) {
    auto* r = new CDrawRect(CRect(v->ClientToWorld(a), v->ClientToWorld(b)));
    r->m_nShape = shape;
    r->m_nIdObj = d->m_nLastIdObj + 1;
    d->Add(r);
    return r;
  };
  const std::vector<CDrawRect*> stretched = {
      figure(0, {150, 100}, {200, 130}),  // rectangle
      figure(2, {160, 140}, {190, 170}),  // ellipse
      figure(3, {150, 180}, {210, 180}),  // horizontal segment: no height
      figure(3, {220, 160}, {250, 100}),  // segment drawn upwards
      figure(4, {230, 180}, {260, 200}),  // arc
  };
  CDrawRect* outline = figure(6, {170, 200}, {200, 220});  // the node's outline stays as it is
  std::vector<std::unique_ptr<CDrawObj>> before;
  for (CDrawObj* o : d->m_objects) before.emplace_back(o->Clone(nullptr));

  Command(v, ID_STRETCH_FRAME);
  auto* frame = dynamic_cast<CDrawRect*>(d->m_objects.back());
  ASSERT_TRUE(frame && frame->m_bScaleFrame);
  const CRect f0 = frame->m_rcPos;
  ASSERT_GT(f0.left, f0.right);
  const CPoint h4 = v->WorldToClient(frame->GetHandle(4));
  ASSERT_EQ(frame->HitTestHandle(h4, v), 4);

  // A press on the handle released where it was changes nothing and leaves no undo record.
  ulm::testing::ClickAt(hwnd, h4.x, h4.y);
  EXPECT_TRUE(d->m_undoList.empty());
  for (size_t i = 0; i + 1 < d->m_objects.size(); ++i) EXPECT_TRUE(d->m_objects[i]->SameAs(*before[i])) << i;

  // The frame's right side (the drawing's left, the sides being exchanged) dragged 40 pixels
  // outward: every figure grows on that side by the share the frame grew, its other side stays.
  ulm::testing::DragWithMouse(hwnd, h4.x, h4.y, h4.x - 40, h4.y);
  const CRect f1 = frame->m_rcPos;
  EXPECT_EQ(f1.left, f0.left);
  EXPECT_LT(f1.right, f0.right);
  EXPECT_EQ(f1.top, f0.top);
  const double share = double(f1.right - f1.left) / (f0.right - f0.left);
  EXPECT_GT(share, 1.1);
  for (size_t i = 0; i < stretched.size(); ++i) {
    const CRect was = before[i]->m_rcPos, now = stretched[i]->m_rcPos;
    SCOPED_TRACE(i);
    EXPECT_EQ(now.right, was.right);
    EXPECT_EQ(now.top, was.top);
    EXPECT_EQ(now.bottom, was.bottom);
    // Truncation at each of the drag's steps costs at most a drawing unit a step.
    EXPECT_NEAR(now.right - now.left, (was.right - was.left) * share, 8);
    // A segment keeps the direction it was drawn in.
    EXPECT_EQ(now.left < now.right, was.left < was.right);
  }
  EXPECT_TRUE(outline->SameAs(*before[5]));
  EXPECT_EQ(v->m_bStretchFrame, 1);
  EXPECT_TRUE(d->IsModified());
  // One record of code 8 for each figure; none for the frame, which is never saved.
  ASSERT_EQ(d->m_undoList.size(), stretched.size());
  for (const CUndoRedoInfo* r : d->m_undoList) EXPECT_EQ(r->Code(), 8);

  // Escape takes the frame off; undo brings every figure back as it was.
  Key(v, VK_ESCAPE, false, false);
  EXPECT_EQ(d->m_objects.size(), before.size());
  for (size_t i = 0; i < stretched.size(); ++i) Command(v, ID_EDIT_UNDO);
  EXPECT_TRUE(d->m_undoList.empty());
  for (size_t i = 0; i < d->m_objects.size(); ++i) EXPECT_TRUE(d->m_objects[i]->SameAs(*before[i])) << i;
}

TEST_F(RavletDemoArrange, ABackgroundPicturesHandleResizesItAboutItsCentreKeepingItsProportions) {
  app->m_nUse = 1;
  const demo::Rows pictures =
      Query(demotest::Net, "SELECT NUMNODE FROM scrged WHERE VIDOBJGED = 36 AND SXEM = 1 AND VIDOBJ = 3");
  ASSERT_FALSE(pictures.empty());
  // The demo's plan picture: 64 x 44 pixels.
  const std::string chosen = town + "/raster/" + pictures[0][0] + "_1_3.bmp";
  const double ratio = 64.0 / 44.0;
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  const HWND hwnd = v->GetSafeHwnd();
  while (!d->m_objects.empty()) d->DeleteObject(d->m_objects.back());
  FreeUndo(*d);
  {
    ulm::testing::FileDialogAnswerer files({chosen});
    Command(v, ID_SUBSTRATE_CHOOSE);
    ASSERT_EQ(files.Shown(), 1);
  }
  auto* picture = dynamic_cast<CDrawRect*>(d->FindSubstrate());
  ASSERT_NE(picture, nullptr);
  const CRect p0 = picture->m_rcPos;
  const auto centreOf = [](const CRect& r) {
    return std::pair<double, double>((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
  };
  // Proportions, centre and the sides' order (the scheme's y runs upwards) after each drag.
  const auto kept = [&](const CRect& r, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(std::abs(double(r.right - r.left)) / std::abs(double(r.bottom - r.top)), ratio, 0.02);
    EXPECT_NEAR(centreOf(r).first, centreOf(p0).first, 100);
    EXPECT_NEAR(centreOf(r).second, centreOf(p0).second, 100);
    EXPECT_EQ(r.right > r.left, p0.right > p0.left);
    EXPECT_EQ(r.bottom > r.top, p0.bottom > p0.top);
  };
  kept(p0, "as placed");

  // Selected by a click, then its right side dragged 30 pixels outward: the side lands on the
  // pointer, the left side moves as far the other way and the height follows.
  const CPoint middle = v->WorldToClient(p0.CenterPoint());
  ulm::testing::ClickAt(hwnd, middle.x, middle.y);
  ASSERT_EQ(v->m_selection.size(), 1u);
  ASSERT_EQ(v->m_selection[0], picture);
  const CPoint h4 = v->WorldToClient(picture->GetHandle(4));
  ASSERT_EQ(picture->HitTestHandle(h4, v), 4);
  const int outward = v->WorldToClient(CPoint(p0.right, p0.top)).x > middle.x ? 30 : -30;
  ulm::testing::DragWithMouse(hwnd, h4.x, h4.y, h4.x + outward, h4.y);
  const CRect p1 = picture->m_rcPos;
  EXPECT_EQ(p1.right, v->ClientToScheme(CPoint(h4.x + outward, h4.y)).x * 100);
  EXPECT_GT(std::abs(p1.right - p1.left), std::abs(p0.right - p0.left));
  EXPECT_GT(std::abs(p1.bottom - p1.top), std::abs(p0.bottom - p0.top));
  kept(p1, "wider");

  // Its top dragged 8 pixels towards the middle: lower, and narrower in step.
  const CPoint h2 = v->WorldToClient(picture->GetHandle(2));
  ASSERT_EQ(picture->HitTestHandle(h2, v), 2);
  const int inward = middle.y > h2.y ? 8 : -8;
  ulm::testing::DragWithMouse(hwnd, h2.x, h2.y, h2.x, h2.y + inward);
  const CRect p2 = picture->m_rcPos;
  EXPECT_EQ(p2.top, v->ClientToScheme(CPoint(h2.x, h2.y + inward)).y * 100);
  EXPECT_LT(std::abs(p2.bottom - p2.top), std::abs(p1.bottom - p1.top));
  EXPECT_LT(std::abs(p2.right - p2.left), std::abs(p1.right - p1.left));
  kept(p2, "lower");

  // Each drag is one undo step.
  ASSERT_EQ(d->m_undoList.size(), 2u);
  Command(v, ID_EDIT_UNDO);
  ASSERT_NE(d->FindSubstrate(), nullptr);
  EXPECT_EQ(d->FindSubstrate()->m_rcPos, p1);
  Command(v, ID_EDIT_UNDO);
  EXPECT_EQ(d->FindSubstrate()->m_rcPos, p0);
}

// A pipe of the structure dragged by its handles: its ends stay on their nodes; an inner vertex
// moves and takes the equipment on the pipe to the middle of its longest segment.
TEST_F(RavletDemoArrange, APipeOfTheStructureKeepsItsEndsAndCarriesItsEquipment) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  const HWND hwnd = v->GetSafeHwnd();
  CRect client;
  v->GetClientRect(&client);
  const CPoint c = client.CenterPoint();
  const auto world = [&](int dx, int dy) {
    const CPoint s = v->ClientToScheme(CPoint(c.x + dx, c.y + dy));
    return CPoint(s.x * 100, s.y * 100);
  };
  auto* pipe = new CDrawPoly(CRect(0, 0, 0, 0));
  pipe->m_nIdObj = ++d->m_nLastIdObj;
  pipe->m_bOpen = 1;
  pipe->m_bStruct = TRUE;
  pipe->m_strName = "З-55";
  d->Add(pipe);
  for (const CPoint& p : {world(-80, 0), world(0, -40), world(80, 0)}) pipe->AddPoint(p, v);
  CDrawPrimitiv* valve = d->NewSymbol(pipe->GetLongestSegmentMiddle().x, pipe->GetLongestSegmentMiddle().y,
                                      d->ValveSymbol(), 60, v);
  valve->m_bStruct = TRUE;
  valve->m_strName = "З-55";
  ASSERT_EQ(valve->m_prim.nWhatEq, 1);
  auto* label = new CDrawText(CRect(1000, 2000, 3000, 1000));
  label->m_strName = "З-55";
  label->m_nNumFig = 1;
  d->Add(label);
  v->m_selection = {pipe};
  const CPoint first = pipe->GetHandle(1), last = pipe->GetHandle(3);
  for (int n : {1, 3}) {
    const CPoint h = v->WorldToClient(pipe->GetHandle(n));
    ASSERT_EQ(pipe->HitTestHandle(h, v), n);
    ulm::testing::DragWithMouse(hwnd, h.x, h.y, h.x + 20, h.y + 25);
  }
  EXPECT_EQ(pipe->GetHandle(1), first);
  EXPECT_EQ(pipe->GetHandle(3), last);
  const CPoint inner = pipe->GetHandle(2), h2 = v->WorldToClient(inner);
  ASSERT_EQ(pipe->HitTestHandle(h2, v), 2);
  const CPoint valveBefore = valve->GetHandle(0);
  const CRect labelBefore = label->m_rcPos;
  ulm::testing::DragWithMouse(hwnd, h2.x, h2.y, h2.x + 50, h2.y - 30);
  EXPECT_GT(pipe->GetHandle(2).x, inner.x);
  EXPECT_NE(pipe->GetHandle(2).y, inner.y);
  EXPECT_EQ(valve->GetHandle(0), pipe->GetLongestSegmentMiddle());
  // The pipe's name label goes as far as its equipment did.
  const CPoint moved = valve->GetHandle(0) - valveBefore;
  ASSERT_NE(moved, CPoint(0, 0));
  EXPECT_EQ(label->m_rcPos.TopLeft(), labelBefore.TopLeft() + moved);
  EXPECT_EQ(label->m_rcPos.BottomRight(), labelBefore.BottomRight() + moved);
  EXPECT_EQ(pipe->GetHandle(1), first);
}

TEST_F(RavletDemoArrange, TheInsertScaleDialogAcceptsAboveZeroToTen) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  struct Case {
    const char* text;
    bool accepted;
    const char* message;
  };
  const Case cases[] = {
      {"0", false, "Введите ненулевое числовое выражение."},
      {"abc", false, "Введите ненулевое числовое выражение."},
      {"-1", false, "Введите число от"},
      {"11", false, "Введите число от"},
      {"0.5", true, ""},
      {"10", true, ""},
  };
  for (const Case& c : cases) {
    m_boxes->Clear();
    CInsertScaleDlg dlg(v);
    bool stayed = false;
    ulm::testing::ModalActs acts;
    acts.Then<CInsertScaleDlg>([&](CInsertScaleDlg& w) {
      CString shown;
      w.GetDlgItemText(IDC_INSERT_SCALE, shown);
      EXPECT_EQ(shown, "1.0");
      w.GetDlgItem(IDC_INSERT_SCALE)->SetWindowText(c.text);
      ulm::testing::Click(w.GetDlgItem(IDOK)->GetSafeHwnd());
      // Refused, it says why and stays for another value.
      stayed = m_boxes->Count() > 0;
      if (stayed) w.EndDialog(IDCANCEL);
    });
    const INT_PTR result = dlg.DoModal();
    EXPECT_EQ(result == IDOK, c.accepted) << c.text;
    EXPECT_EQ(stayed, !c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_DOUBLE_EQ(dlg.m_dScale, atof(c.text));
      EXPECT_EQ(m_boxes->Count(), 0u) << c.text;
    } else {
      ASSERT_EQ(m_boxes->Count(), 1u) << c.text;
      EXPECT_NE(m_boxes->Boxes()[0].text.find(c.message), std::string::npos) << m_boxes->Boxes()[0].text;
    }
  }
}

TEST_F(RavletDemoArrange, TheLegendListsATypesLinesLabelsAndAllowedSymbols) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ulm::testing::ModalActs acts;
  acts.Then<CLegendDlg>([&](CLegendDlg& dlg) {
    // Every scheme type of the city base, in code order.
    EXPECT_EQ(long(dlg.m_typeCodes.size()), Count(demotest::City, "SELECT count(*) FROM typtrosk WHERE TYPTROSK > 0"));
    ASSERT_FALSE(dlg.m_typeCodes.empty());
    EXPECT_TRUE(std::is_sorted(dlg.m_typeCodes.begin(), dlg.m_typeCodes.end()));
    EXPECT_EQ(dlg.m_tab.GetItemCount(), 4);
    for (size_t t = 0; t < dlg.m_typeCodes.size(); ++t) {
      const int type = dlg.m_typeCodes[t];
      dlg.m_types.SetCurSel(int(t));
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LEGEND_TYPES, LBN_SELCHANGE), LPARAM(dlg.m_types.GetSafeHwnd()));
      // Switching the type keeps the tab; the symbols tab lists the type's allowed equipment.
      ulm::testing::ClickTab(dlg.m_tab.GetSafeHwnd(), 3);
      ulm::testing::PumpPending();
      EXPECT_EQ(dlg.m_tab.GetCurSel(), 3);
      const long kind = Count(demotest::City, "SELECT max(VIDOBJ) FROM typtrosk WHERE TYPTROSK = " +
                                                  std::to_string(type));
      EXPECT_EQ(long(dlg.m_list.GetCount()),
                Count(demotest::City, "SELECT count(*) FROM equipusn WHERE VIDOBJ = " + std::to_string(kind) +
                                          " AND TYPTROSK = " + std::to_string(type)))
          << type;
      EXPECT_EQ(dlg.m_list.m_arrFigs.size(), size_t(dlg.m_list.GetCount()));
      // Closed and open lines: only the type's lines placed on schemes (2) of that closure.
      for (int tab : {0, 1}) {
        ulm::testing::ClickTab(dlg.m_tab.GetSafeHwnd(), tab);
        ulm::testing::PumpPending();
        EXPECT_EQ(dlg.m_types.GetCurSel(), int(t));
        CDrawLineInfo* lines = GetDrawLineInfo();
        ASSERT_NE(lines, nullptr);
        for (int i = 0; i < dlg.m_list.GetCount(); ++i) {
          sDrawLineSet s;
          s.CODOBJ = BYTE(dlg.m_list.GetItemData(i));
          ASSERT_TRUE(lines->GetObjectA(&s));
          EXPECT_EQ(s.TYPTROSK, type);
          EXPECT_EQ(s.PLACEQ, 2);
          EXPECT_EQ(s.CLOSE, tab == 0 ? 1 : 2);
        }
      }
    }
    // The demo's run folder gets the first type's symbols.
    if (const char* run = std::getenv("ULM_DEMO_RUN")) {
      dlg.m_types.SetCurSel(0);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LEGEND_TYPES, LBN_SELCHANGE), LPARAM(dlg.m_types.GetSafeHwnd()));
      ulm::testing::ClickTab(dlg.m_tab.GetSafeHwnd(), 3);
      ulm::testing::PumpPending();
      EXPECT_TRUE(ulm::testing::GrabPng(dlg.GetSafeHwnd(), std::string(run) + "/scheme-tour-legend.png"));
    }
    // The label tab: free labels' keys then name labels'.
    ulm::testing::ClickTab(dlg.m_tab.GetSafeHwnd(), 2);
    ulm::testing::PumpPending();
    int last = 0;
    for (int i = 0; i < dlg.m_list.GetCount(); ++i) {
      const int key = int(dlg.m_list.GetItemData(i));
      EXPECT_TRUE(key / 256 == 24 || key / 256 == 26) << key;
      EXPECT_GE(key / 256, last);
      last = key / 256;
    }
    ulm::testing::Click(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
  });
  Command(v, ID_LEGEND);
  EXPECT_EQ(acts.Pending(), 0u);
}

TEST_F(RavletDemoArrange, TheSettingsSheetTakesItsPagesValuesByClicksWithTheirRules) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  app->m_nSliderPos = 1;
  app->m_nButtonSize = 31, app->m_nButtonImageSize = 23;
  app->m_nNumRecent = 4;
  v->m_nPosCenter = 1, v->PrKoefPlMI = 0;
  d->m_nWidth = 257, d->m_nHeight = 175;
  v->m_dScale = 1.7, d->m_dScale = 1.0;
  const auto edit = [](CWnd* page, int id, const char* text) {
    page->GetDlgItem(id)->SetWindowText(text);
  };
  ulm::testing::ModalActs acts;
  acts.Then<CPropertySheet>([&](CPropertySheet& sheet) {
    CString caption;
    sheet.GetWindowText(caption);
    EXPECT_EQ(caption, "Глобальные установки параметров");
    EXPECT_EQ(sheet.GetDlgItem(ID_APPLY_NOW), nullptr);
    ASSERT_EQ(sheet.GetPageCount(), 3);
    // The display page: the picture size hidden, the slider from 1 to 5.
    auto* imagery = dynamic_cast<CGlobalImagery*>(sheet.GetPage(0));
    ASSERT_NE(imagery, nullptr);
    EXPECT_FALSE(imagery->GetDlgItem(IDC_GI_WIDTH)->IsWindowVisible());
    CString scale;
    imagery->GetDlgItemText(IDC_GI_SCALE, scale);
    EXPECT_EQ(scale, "1.70");
    imagery->m_slider.SetPos(5);
    // The settings page: image 16, then button 20 drops the image to 12; 6 recent, 50 open.
    ulm::testing::ClickTab(sheet.GetTabControl()->GetSafeHwnd(), 2);
    ulm::testing::PumpPending();
    auto* setting = dynamic_cast<CGlobalSetting*>(sheet.GetPage(2));
    ASSERT_NE(setting, nullptr);
    ASSERT_NE(setting->GetSafeHwnd(), nullptr);
    edit(setting, IDC_GS_IMAGE, "16");
    edit(setting, IDC_GS_BUTTON, "20");
    EXPECT_EQ(setting->GetDlgItemInt(IDC_GS_IMAGE), 12u);
    edit(setting, IDC_GS_NUM_RECENT, "6");
    edit(setting, IDC_GS_MAX_OPEN, "50");
    if (const char* run = std::getenv("ULM_DEMO_RUN"))
      EXPECT_TRUE(ulm::testing::GrabPng(sheet.GetSafeHwnd(), std::string(run) + "/scheme-tour-settings.png"));
    ulm::testing::Click(sheet.GetDlgItem(IDOK)->GetSafeHwnd());
  });
  Command(v, ID_GLOBAL_SETTINGS);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_EQ(app->m_nSliderPos, 5);
  EXPECT_DOUBLE_EQ(v->m_dZoomStep, 1.21);
  EXPECT_EQ(app->m_nButtonSize, 20);
  EXPECT_EQ(app->m_nButtonImageSize, 12);
  EXPECT_EQ(app->m_nNumRecent, 6);
  EXPECT_EQ(app->RecentList()->GetSize(), 6);
  EXPECT_EQ(app->m_nMaxOpenTrosk, 50);
  EXPECT_EQ(app->m_pNumNode.size(), 50u);
  // Unchanged values still pass: the view's scale into the document, the page from the width.
  EXPECT_DOUBLE_EQ(d->m_dScale, 1.7);
  EXPECT_DOUBLE_EQ(d->m_dPageLeft, 372);
  EXPECT_DOUBLE_EQ(d->m_dPageRight, 628);
  EXPECT_DOUBLE_EQ(d->m_dPageTop, 500 - 87);
  // Written to the settings file with the application's settings.
  app->SaveSettings();
  const CString section = app->SystemSection();
  EXPECT_EQ(GetPrivateProfileInt(section, "SliderPos", 0, app->m_strIniPath), 5u);
  EXPECT_EQ(GetPrivateProfileInt(section, "MaxOpenTrosk", 0, app->m_strIniPath), 50u);
  EXPECT_EQ(GetPrivateProfileInt(section, "NumRecent", 0, app->m_strIniPath), 6u);

  // A changeable coefficient needs the pointed centre: said, the centre becomes 3, the sheet closes.
  m_boxes->Clear();
  acts.Then<CPropertySheet>([&](CPropertySheet& sheet) {
    auto* imagery = dynamic_cast<CGlobalImagery*>(sheet.GetPage(0));
    ulm::testing::Click(imagery->GetDlgItem(IDC_GI_KOEF_CHANGE)->GetSafeHwnd());
    ulm::testing::Click(imagery->GetDlgItem(IDC_GI_CENTRE_OLD)->GetSafeHwnd());
    ulm::testing::Click(sheet.GetDlgItem(IDOK)->GetSafeHwnd());
  });
  Command(v, ID_GLOBAL_SETTINGS);
  EXPECT_EQ(acts.Pending(), 0u);
  EXPECT_TRUE(m_boxes->Shown("необходимо установить признак 'Указывать центр экрана'"));
  EXPECT_EQ(v->m_nPosCenter, 3);
  EXPECT_EQ(v->PrKoefPlMI, 1);

  // The cursor step 0 is refused by the transfer (the sheet stays), 7 taken; outside system 1 the
  // adjacent names are not offered and keep their value.
  m_boxes->Clear();
  app->m_nSystem = 4;
  app->m_bNameNodeExt = 1;
  bool stayed = false;
  acts.Then<CPropertySheet>([&](CPropertySheet& sheet) {
    ulm::testing::ClickTab(sheet.GetTabControl()->GetSafeHwnd(), 1);
    ulm::testing::PumpPending();
    auto* drawing = dynamic_cast<CGlobalDrawing*>(sheet.GetPage(1));
    ASSERT_NE(drawing->GetSafeHwnd(), nullptr);
    EXPECT_FALSE(drawing->GetDlgItem(IDC_GD_NAMES_ONCE)->IsWindowVisible());
    edit(drawing, IDC_GD_STEP_CURSOR, "0");
    ulm::testing::Click(sheet.GetDlgItem(IDOK)->GetSafeHwnd());
    stayed = ::IsWindow(sheet.GetSafeHwnd()) && sheet.IsWindowVisible();
    edit(drawing, IDC_GD_STEP_CURSOR, "7");
    ulm::testing::Click(sheet.GetDlgItem(IDOK)->GetSafeHwnd());
  });
  Command(v, ID_GLOBAL_SETTINGS);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(m_boxes->Shown("от 1 до 100"));
  EXPECT_EQ(app->m_nStepCursor, 7);
  EXPECT_EQ(app->m_bNameNodeExt, 1);
  m_boxes->Clear();

  // Cancel changes nothing.
  acts.Then<CPropertySheet>([&](CPropertySheet& sheet) {
    auto* imagery = dynamic_cast<CGlobalImagery*>(sheet.GetPage(0));
    imagery->m_slider.SetPos(9);
    ulm::testing::Click(sheet.GetDlgItem(IDCANCEL)->GetSafeHwnd());
  });
  Command(v, ID_GLOBAL_SETTINGS);
  EXPECT_EQ(app->m_nSliderPos, 5);
}

TEST_F(RavletDemoArrange, ALowerMaxOpenKeepsAnElementForEverySlotInUse) {
  app->AllocateStartLists(10);
  app->m_nCntNode = app->m_nCntSxem = app->m_nCntVidObj = app->m_nCntOrder = 6;
  app->m_pNumNode[5] = 42;
  app->ResizeStartLists(3);
  EXPECT_EQ(app->m_nMaxOpenTrosk, 3);
  EXPECT_EQ(app->m_pNumNode.size(), 6u);
  EXPECT_EQ(app->m_pObjName.size(), 6u);
  EXPECT_EQ(app->m_pNumNode[5], 42);
  app->ResizeStartLists(200);
  EXPECT_EQ(app->m_pVidObj.size(), 200u);
  EXPECT_EQ(app->m_pNumNode[5], 42);
}

// The keys that do the mouse's work: an arrow moves the pointer by the cursor step, Enter clicks
// where the pointer is (the selection tool selects the object there).
TEST_F(RavletDemoArrange, TheArrowKeysMoveThePointerAndEnterClicksWhereItIs) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  CDrawPrimitiv* symbol = OfClass<CDrawPrimitiv>(*d).at(0);
  const CPoint base = symbol->GetBasePoint();
  const CPoint world(base.x * 100, base.y * 100);
  CenterOn(v, world);
  CPoint at = v->WorldToClient(world);
  ASSERT_EQ(d->ObjectAt(world), symbol);
  v->ClientToScreen(&at);
  app->m_nStepCursor = 5;
  v->SetFocus();
  const auto pointer = [] {
    CPoint p;
    ::GetCursorPos(&p);
    return p;
  };
  const auto press = [&](int key) {
    ulm::testing::PressKey(v->GetSafeHwnd(), key);
    ulm::testing::PumpPending();
  };
  struct Step {
    int key;
    CPoint moved;
  };
  const Step steps[] = {{VK_LEFT, {-5, 0}}, {VK_RIGHT, {5, 0}}, {VK_UP, {0, -5}}, {VK_DOWN, {0, 5}}};
  for (const Step& st : steps) {
    ::SetCursorPos(at.x, at.y);
    ulm::testing::PumpPending();
    press(st.key);
    EXPECT_EQ(pointer(), at + st.moved) << st.key;
  }
  // Ten steps from 50 pixels aside, then Enter: the symbol under the pointer is selected.
  v->m_selection.clear();
  ::SetCursorPos(at.x - 50, at.y);
  ulm::testing::PumpPending();
  for (int i = 0; i < 10; ++i) press(VK_RIGHT);
  EXPECT_EQ(pointer(), at);
  ulm::testing::PressKey(v->GetSafeHwnd(), VK_RETURN);
  ulm::testing::PumpPending();
  EXPECT_EQ(v->m_selection, std::vector<CDrawObj*>{symbol});
}

// Select part: a marked rectangle or polygon adds every object whose reference point lies inside
// it; nothing or several marked, or a kind that bounds nothing, is said and changes nothing.
TEST_F(RavletDemoArrange, SelectPartAddsTheObjectsInsideTheMarkedFigure) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  std::vector<CDrawPrimitiv*> symbols = OfClass<CDrawPrimitiv>(*d);
  ASSERT_GE(symbols.size(), 2u);
  CDrawPrimitiv* inner = symbols[0];
  const CPoint c = inner->GetBasePoint();
  CDrawPrimitiv* far = nullptr;
  for (CDrawPrimitiv* p : symbols)
    if (std::abs(p->GetBasePoint().x - c.x) > 10 || std::abs(p->GetBasePoint().y - c.y) > 10) far = p;
  ASSERT_NE(far, nullptr);
  auto* box = new CDrawRect(CRect((c.x - 3) * 100, (c.y + 3) * 100, (c.x + 3) * 100, (c.y - 3) * 100));
  box->m_nShape = 0;
  d->Add(box);
  auto* ring = new CDrawPoly(CRect(0, 0, 0, 0));
  ring->m_bOpen = 0;
  ring->m_points = {CPoint((c.x - 3) * 100, (c.y - 3) * 100), CPoint((c.x + 3) * 100, (c.y - 3) * 100),
                    CPoint((c.x + 3) * 100, (c.y + 3) * 100), CPoint((c.x - 3) * 100, (c.y + 3) * 100),
                    CPoint((c.x - 3) * 100, (c.y - 3) * 100)};
  ring->m_nPoints = 5;
  ring->RecalcBounds(nullptr);
  d->Add(ring);
  auto* text = new CDrawText(CRect(1000, 2000, 3000, 1000));
  text->m_strName = "Надпись";
  d->Add(text);
  const auto has = [&](CDrawObj* o) {
    return std::find(v->m_selection.begin(), v->m_selection.end(), o) != v->m_selection.end();
  };
  for (CDrawObj* border : std::vector<CDrawObj*>{box, ring}) {
    v->m_selection = {border};
    Command(v, ID_SELECT_PART);
    EXPECT_TRUE(has(inner)) << border->GetKind();
    EXPECT_FALSE(has(far)) << border->GetKind();
    EXPECT_EQ(v->m_selection.front(), border);
  }
  EXPECT_EQ(m_boxes->Count(), 0u);
  struct Refusal {
    std::vector<CDrawObj*> marked;
    const char* said;
  };
  const Refusal refusals[] = {{{}, "Нет отмеченного объекта."},
                              {{box, ring}, "Нет отмеченного объекта."},
                              {{text}, "Данный объект не ограничивает область."}};
  for (const Refusal& r : refusals) {
    v->m_selection = r.marked;
    Command(v, ID_SELECT_PART);
    EXPECT_EQ(v->m_selection, r.marked) << r.said;
    ASSERT_EQ(m_boxes->Count(), 1u) << r.said;
    EXPECT_EQ(m_boxes->Boxes()[0].text, r.said);
    m_boxes->Clear();
  }
}

TEST_F(RavletDemoArrange, EachCommandOfTheViewsTableReachesItsHandlerWithItsEnablingRule) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  CDrawObj* symbol = OfClass<CDrawPrimitiv>(*d).at(0);
  CDrawObj* other = d->m_objects.front() == symbol ? d->m_objects.back() : d->m_objects.front();
  enum Rule { Always, Single, HasSymbol, HasText, NoStretchFrame };
  struct Case {
    UINT id;
    Rule rule;
  };
  const Case cases[] = {
      {ID_OBJECT_TO_FRONT, Single},      {ID_OBJECT_TO_BACK, Single},   {ID_OBJECT_FORWARD, Always},
      {ID_OBJECT_BACKWARD, Always},      {ID_ADD_POINT, Always},        {ID_REMOVE_COINCIDENT, Always},
      {ID_SEARCH_PRIMITIV, HasSymbol},   {ID_SEARCH_TEXT, HasText},     {ID_STRETCH_FRAME, NoStretchFrame},
      {ID_ZOOM_OUT_STEP, Always},        {ID_ZOOM_IN_STEP, Always},     {ID_WINDOW_REFRESH, Always},
      {ID_APPLY_SETTINGS, Always},       {ID_LEGEND, Always},           {ID_GLOBAL_SETTINGS, Always},
      {ID_INSERT_STRUCT_NODE, Always},   {ID_REMOVE_STRUCT_NODE, Always}, {ID_NEXT_SUPPLY_NODE, Always},
      {ID_NEXT_RETURN_NODE, Always},     {ID_NEXT_INNER_NODE, Always},  {ID_BIND_NODE, Always},
  };
  struct State {
    const char* what;
    std::vector<CDrawObj*> selection;
    bool texts, symbols, frame;
  };
  const State states[] = {
      {"nothing selected", {}, true, true, false},
      {"one selected", {symbol}, true, true, false},
      {"two selected", {symbol, other}, true, true, false},
      {"no texts, a stretch frame", {symbol}, false, true, true},
      {"no symbols", {}, true, false, false},
  };
  const std::vector<CDrawObj*> all = d->m_objects;
  for (const State& st : states) {
    d->m_objects.clear();
    for (CDrawObj* o : all) {
      const int k = o->GetKind();
      if ((!st.texts && (k == 24 || k == 26)) || (!st.symbols && k == 25)) continue;
      d->m_objects.push_back(o);
    }
    v->m_selection = st.selection;
    v->m_bStretchFrame = st.frame;
    for (const Case& c : cases) {
      CCmdUI ui;
      ui.m_nID = c.id;
      ui.DoUpdate(v, TRUE);
      bool expected = true;
      if (c.rule == Single) expected = st.selection.size() == 1;
      if (c.rule == HasSymbol) expected = st.symbols;
      if (c.rule == HasText) expected = st.texts;
      if (c.rule == NoStretchFrame) expected = !st.frame;
      EXPECT_EQ(ui.m_bEnabled != FALSE, expected) << st.what << ": " << c.id;
    }
  }
  d->m_objects = all;
  v->m_selection.clear();
  v->m_bStretchFrame = 0;
  // Select all, by command and by Ctrl+A: every object joins what was selected; an empty scheme
  // disables it.
  const auto selectAllEnabled = [&] {
    CCmdUI ui;
    ui.m_nID = ID_EDIT_SELECT_ALL;
    ui.DoUpdate(v, TRUE);
    return ui.m_bEnabled != FALSE;
  };
  EXPECT_TRUE(selectAllEnabled());
  v->m_selection = {symbol};
  Command(v, ID_EDIT_SELECT_ALL);
  EXPECT_EQ(v->m_selection.size(), all.size());
  EXPECT_EQ(v->m_selection.front(), symbol);
  v->m_selection.clear();
  v->SetFocus();
  Key(v, 'A', false, true);
  EXPECT_EQ(v->m_selection.size(), all.size());
  v->m_selection.clear();
  d->m_objects.clear();
  EXPECT_FALSE(selectAllEnabled());
  d->m_objects = all;
  // The keyboard zoom: a step of 1.1 up to the limits.
  d->m_dScale = v->m_dScale = 1.0;
  v->SetFocus();
  Key(v, VK_ADD, true, false);
  EXPECT_NEAR(d->m_dScale, 1.1, 1e-9);
  Key(v, VK_SUBTRACT, true, false);
  EXPECT_NEAR(d->m_dScale, 1.0, 1e-9);
  d->m_dScale = 10.5;
  Command(v, ID_ZOOM_IN_STEP);
  EXPECT_DOUBLE_EQ(d->m_dScale, 10.5);
  d->m_dScale = 0.2;
  Command(v, ID_ZOOM_OUT_STEP);
  EXPECT_DOUBLE_EQ(d->m_dScale, 0.2);
}

// "Применить установки": every object by its own rule. Figures take the fixed rectangle or line
// type (a background picture keeps its own), polylines the fixed open or closed type, a text the
// fixed label type (an undo step) and the sizes of the type it had.
TEST_F(RavletDemoArrange, ApplyingTheFixedSettingsGivesEachKindItsOwn) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  // A named label type of free texts (the town has none).
  const int label = 7;
  ASSERT_TRUE(Db(demotest::City).Execute(
      "INSERT INTO tpname (VIDOBJ, TYPNAM, NAMNAM, USEORDER, ICOLTEXT, NUMFONT, NUMEXPR, NUMTPNAM, LEVMN, LEVMX, "
      "MOVE) VALUES (24, 7, 'Надпись', 1, 0, 1, 0, 1, 0, 0, 0)"))
      << Db(demotest::City).Error();
  DelAllInfo();
  SetAllInfo(GetCurDB(3), GetCurDB(3));
  const auto add = [&](CDrawObj* o) {
    o->m_nIdObj = ++d->m_nLastIdObj;
    d->Add(o);
    return o;
  };
  const auto rect = [&](int shape) {
    auto* r = new CDrawRect(CRect(1000, 3000, 4000, 1000));
    r->m_nShape = shape;
    r->m_nCodObj = 1;
    return static_cast<CDrawRect*>(add(r));
  };
  CDrawRect* box = rect(0);
  CDrawRect* segment = rect(3);
  CDrawRect* arc = rect(4);
  CDrawRect* picture = rect(5);
  auto* figure = static_cast<CDrawParallelogram*>(add(new CDrawParallelogram(CRect(1000, 3000, 4000, 1000))));
  auto* line = static_cast<CDrawPoly*>(add(new CDrawPoly(CRect(1000, 3000, 4000, 1000))));
  line->m_bOpen = 1;
  auto* polygon = static_cast<CDrawPoly*>(add(new CDrawPoly(CRect(1000, 3000, 4000, 1000))));
  polygon->m_bOpen = 0;
  auto* text = static_cast<CDrawText*>(add(new CDrawText(CRect(1000, 2000, 4000, 1000))));
  text->m_points = {{2500, 1500}, {1000, 2000}, {2500, 2000}, {4000, 2000}, {4000, 1500},
                    {4000, 1000}, {2500, 1000}, {1000, 1000}, {1000, 1500}};
  text->m_strName = "АБВ";
  text->RecalcFrame();
  app->m_nTypRect = 12, app->m_nTypLine = 11, app->m_nTypPolyLine = 13, app->m_nTypText = BYTE(label);
  CString key;
  key.Format("VidObj24TypeName%d", label);
  WritePrivateProfileString("Фиксирование высоты надписей", key, "30", app->m_strIniPath);
  WritePrivateProfileString("Фиксирование ширины надписей", key, "20", app->m_strIniPath);
  const auto textSteps = [&] {
    return std::count_if(d->m_undoList.begin(), d->m_undoList.end(),
                         [&](const CUndoRedoInfo* r) { return r->IdObj() == text->m_nIdObj; });
  };
  const auto steps = textSteps();
  Command(v, ID_APPLY_SETTINGS);
  EXPECT_EQ(box->m_nCodObj, 12);
  EXPECT_EQ(segment->m_nCodObj, 11);
  EXPECT_EQ(arc->m_nCodObj, 11);
  EXPECT_EQ(picture->m_nCodObj, 1);
  EXPECT_EQ(figure->m_nCodObj, 12);
  EXPECT_EQ(line->m_nCodObj, 11);
  EXPECT_EQ(polygon->m_nCodObj, 13);
  // The text: its new type recorded once; the sizes of the type it had (none: 10 and 10 a letter).
  EXPECT_EQ(text->m_nCodObj, label);
  ASSERT_EQ(textSteps(), steps + 1);
  for (const CUndoRedoInfo* r : d->m_undoList)
    if (r->IdObj() == text->m_nIdObj) EXPECT_EQ(r->Code(), 4);
  EXPECT_EQ(text->m_nHeight, 10);
  EXPECT_EQ(text->m_nWidth, 30);
  // Again: the fixed type's sizes, and no further undo step.
  Command(v, ID_APPLY_SETTINGS);
  EXPECT_EQ(text->m_nHeight, 30);
  EXPECT_EQ(text->m_nWidth, 60);
  EXPECT_EQ(textSteps(), steps + 1);
  // Nothing fixed: every type stays.
  app->m_nTypRect = app->m_nTypLine = app->m_nTypPolyLine = 0;
  Command(v, ID_APPLY_SETTINGS);
  EXPECT_EQ(box->m_nCodObj, 12);
  EXPECT_EQ(line->m_nCodObj, 11);
}

TEST_F(RavletDemoArrange, TheStructureModesPromptAndASegmentBoundBecomesAPolylineFromItsSecondCorner) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  // The prompts in their order, each replacing the one before. The outer placement names the next
  // connection by its label (the heat town: the pipe by the number's parity).
  EXPECT_EQ(v->StructPrompt(), "");
  CNodeExtItem placed, next;
  placed.name = "У4", placed.nodExt = 2;
  next.name = "У5", next.nodExt = 3, next.nParal = 2, next.nLine = 1;
  d->m_nodeExts = {placed, next};
  CStructNodeItem entry;
  entry.number = 2, entry.codDisp = 1, entry.symbolId = -1;
  d->m_structNodes = {entry};
  Command(v, ID_PLACE_OUTER_NODES);
  EXPECT_EQ(d->m_nPlaceMode, 1);
  EXPECT_EQ(d->m_nCurExt, 3);
  EXPECT_EQ(d->m_strStructNodeName, "У5 подающий лин. №1 п/ветвь №2");
  EXPECT_EQ(v->StructPrompt(), "Отметьте внешний структурный узел У5 подающий лин. №1 п/ветвь №2");
  d->m_nodeExts.clear();
  d->m_structNodes.clear();
  d->m_nPlaceMode = 2;
  d->m_strStructNodeName = "4";
  EXPECT_EQ(v->StructPrompt(), "Отметьте внутренний структурный узел 4");
  // The diameter labels: the branch whose diameter is placed next, the last once the list is used.
  d->m_diameters = {CDiamItem{"Т-1", 100.0}, CDiamItem{"Т-2", 80.0}};
  d->m_bDiameterMode = TRUE;
  d->m_nDiameterPos = 1;
  EXPECT_EQ(v->StructPrompt(), "Вставьте диаметр ребра Т-1");
  d->m_nDiameterPos = 2;
  EXPECT_EQ(v->StructPrompt(), "Вставьте диаметр ребра Т-2");
  d->m_bDiameterMode = FALSE;
  d->m_diameters.clear();
  ulm::testing::MoveTo(v->GetSafeHwnd(), 20, 20);
  d->m_nPlaceMode = 0;
  CTrosk::s_nToolKind = 0;
  // A segment bound to the structure: a two-point polyline with its number, second corner first.
  auto* segment = new CDrawRect(CRect(1000, 3000, 4000, 1000));
  segment->m_nShape = 3;
  segment->m_nIdObj = ++d->m_nLastIdObj;
  d->Add(segment);
  const int id = segment->m_nIdObj;
  v->m_selection = {segment};
  Command(v, ID_BIND_EDGE);
  auto* poly = dynamic_cast<CDrawPoly*>(d->m_objects.back());
  ASSERT_NE(poly, nullptr);
  EXPECT_EQ(poly->m_nIdObj, id);
  EXPECT_EQ(poly->m_points, (std::vector<CPoint>{{4000, 1000}, {1000, 3000}}));
  EXPECT_FALSE(poly->m_bStruct);
  EXPECT_EQ(poly->m_bStored, 1);
  for (CDrawObj* o : d->m_objects) EXPECT_NE(o->GetKind(), 31);
  EXPECT_EQ(d->m_nTwoNodeMode, 1);
  EXPECT_EQ(d->m_nBindEdgeId, id);
  EXPECT_EQ(v->StructPrompt(), "Выберите 1-й структурный узел.");
  d->m_bFirstNode = 0;
  EXPECT_EQ(v->StructPrompt(), "Выберите 2-й структурный узел.");
  d->m_nTwoNodeMode = 0;
  // The adjacent node of an inner symbol is its IDOBJ, of an outer one its point number.
  CDrawPrimitiv* sym = OfClass<CDrawPrimitiv>(*d).at(0);
  sym->m_nTypeInNode = 2;
  v->m_selection = {sym};
  Command(v, ID_SELECT_ADJACENT_NODE);
  EXPECT_EQ(d->m_nAdjacentMode, 1);
  EXPECT_EQ(d->m_nAdjacentCode, 2);
  EXPECT_EQ(d->m_nAdjacentNumber, sym->m_nIdObj);
  EXPECT_EQ(v->StructPrompt(), "Выберите смежный структурный узел. Или ESC для отмены.");
  sym->m_nTypeInNode = 1;
  sym->m_nAux2 = 6;
  Command(v, ID_SELECT_ADJACENT_NODE);
  EXPECT_EQ(d->m_nAdjacentCode, 1);
  EXPECT_EQ(d->m_nAdjacentNumber, 6);
  sym->m_nTypeInNode = 0;
}

TEST_F(RavletDemoArrange, EscapeAndTheRightButtonEndTheToolAndThePlacingModes) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  d->m_diameters = {CDiamItem{"Т-1", 100.0}};
  CDrawObj* first = d->m_objects.at(0);
  // Each case arms a tool or mode as its command does; a right click ends all but the choices of
  // structural nodes, which only Escape ends (the context menu refuses itself while an edge's nodes
  // are awaited). Afterwards the text tool places a plain text again.
  struct Case {
    const char* what;
    std::function<void()> arm;
    bool rightButtonEnds;
  };
  const Case cases[] = {
      {"neighbours' names", [&] { d->m_bAdjacentMode = TRUE, d->m_strCurText = "У4", CTrosk::s_nToolKind = 9; }, true},
      {"diameters", [&] { d->m_bDiameterMode = TRUE, d->m_nDiameterPos = 1, d->m_strCurText = "100.00", CTrosk::s_nToolKind = 9; }, true},
      {"inner placement", [&] { v->OnPlaceInternalNodes(); }, true},
      {"symbol tool", [&] { CTrosk::s_nToolKind = 11; }, true},
      {"edge's two nodes", [&] { v->m_selection = {first}, d->m_nTwoNodeMode = 1, d->m_bFirstNode = 1; }, false},
      {"adjacent node", [&] { d->m_nAdjacentMode = 1; }, false},
  };
  for (const bool escape : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (escape ? ", Escape" : ", right button"));
      c.arm();
      ASSERT_NE(v->StructPrompt() + (CTrosk::s_nToolKind != 0 ? "tool" : ""), "");
      v->ShowStructPrompt();
      if (escape)
        Key(v, VK_ESCAPE, false, false);
      else
        v->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(300, 300));
      if (!escape && !c.rightButtonEnds) {
        EXPECT_NE(v->StructPrompt(), "");
        d->m_nTwoNodeMode = d->m_nAdjacentMode = 0;
        continue;
      }
      EXPECT_EQ(CTrosk::s_nToolKind, 0);
      EXPECT_EQ(d->m_nPlaceMode, 0);
      EXPECT_EQ(v->StructPrompt(), "");
      EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), "");  // the ended mode's prompt is gone
      Command(v, ID_TOOL_TEXT);
      EXPECT_EQ(v->StructPrompt(), "Вставьте текст ???");
      CTrosk::s_nToolKind = 0;
    }
}

TEST_F(RavletDemoArrange, APastedGroupBeyondThePageLandsOnTheClickWithTheSelectionTool) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  // Two figures to the right of and above the page: the group's corner is the smaller x of the one
  // and the smaller y of the other.
  const int right = int(d->m_dPageRight * 100), top = int(d->m_dPageBottom * 100);
  auto* a = new CDrawRect(CRect(right + 5000, top + 9000, right + 7000, top + 8000));
  auto* b = new CDrawRect(CRect(right + 6000, top + 4000, right + 9000, top + 3000));
  for (CDrawRect* r : {a, b}) {
    r->m_nIdObj = ++d->m_nLastIdObj;
    d->Add(r);
  }
  v->m_selection = {a, b};
  v->OnEditCopy();
  ASSERT_TRUE(IsClipboardFormatAvailable(RavletClipboardFormat()));
  CTrosk::s_nToolKind = 2;  // the rectangle tool was current
  v->OnEditPaste();
  ASSERT_TRUE(v->m_bPastePending);
  const size_t before = d->m_objects.size();
  const CPoint click(120, 200);
  ulm::testing::MoveTo(v->GetSafeHwnd(), click.x, click.y);
  ulm::testing::ClickAt(v->GetSafeHwnd(), click.x, click.y);
  ASSERT_EQ(d->m_objects.size(), before + 2);
  const CPoint at = v->ClientToScheme(click);
  CRect pa = d->m_objects[before]->m_rcPos, pb = d->m_objects[before + 1]->m_rcPos;
  pa.NormalizeRect();
  pb.NormalizeRect();
  EXPECT_EQ(std::min(pa.left, pb.left), at.x * 100);
  EXPECT_EQ(std::min(pa.top, pb.top), at.y * 100);
  EXPECT_EQ(pb.left - pa.left, 1000);  // the group keeps its shape
  EXPECT_EQ(CTrosk::s_nToolKind, 0);
}

TEST_F(RavletDemoArrange, AZoomCentresTheOneSelectedObjectWhenTheSettingSaysSo) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  v->UpdateWindow();
  ASSERT_GE(v->m_refClient.left, 0);
  // A rectangle off the middle of the page, selected alone: each zoom puts its middle at the middle
  // of the visible area.
  auto* r = new CDrawRect(CRect(int(d->m_dPageLeft * 100) + 2000, int(d->m_dPageTop * 100) + 3000,
                                int(d->m_dPageLeft * 100) + 4000, int(d->m_dPageTop * 100) + 5000));
  r->m_nIdObj = ++d->m_nLastIdObj;
  d->Add(r);
  v->m_nPosCenter = 2;
  v->KoefPlMI = 2.0;
  v->PrKoefPlMI = 0;
  const CPoint middle(v->m_refClient.Width() / 2, v->m_refClient.Height() / 2);
  for (UINT command : {UINT(ID_ZOOM_IN), UINT(ID_ZOOM_OUT)}) {
    v->m_selection = {r};
    Command(v, command);
    const CPoint ref = r->GetBasePoint();
    const CPoint at = v->WorldToClient(CPoint(ref.x * 100, ref.y * 100));
    EXPECT_LE(std::abs(at.x - middle.x), 1) << command;
    EXPECT_LE(std::abs(at.y - middle.y), 1) << command;
  }
}

TEST_F(RavletDemoArrange, APointOnASchemeOfAnotherTypeCountsAsPlacedOnlyInWaterAndSewerage) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  const int symbol = app->ChosenPrimitiv(1, true);
  ASSERT_GT(symbol, 0);
  // The structural symbol allowed on scheme type 2 too, and shown there as inner point 7.
  const std::string s = std::to_string(symbol);
  ASSERT_TRUE(Db(demotest::City).Execute(
      "INSERT INTO EQUIPUSN (VIDOBJ, CODEQUIP, CODTPEQUIP, TYPTROSK) SELECT 3, CODEQUIP, CODTPEQUIP, 2 FROM EQUIP "
      "WHERE NUMFIG = " + s + " AND NOT EXISTS (SELECT 1 FROM EQUIPUSN u WHERE u.CODEQUIP = EQUIP.CODEQUIP AND "
      "u.CODTPEQUIP = EQUIP.CODTPEQUIP AND u.TYPTROSK = 2 AND u.VIDOBJ = 3)"))
      << Db(demotest::City).Error();
  Exec("INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, NUMFIG, NAME, TYPEINNODE) "
       "VALUES (3, 3, 901, 2, 0, 25, " + s + ", '7', 2)");
  struct Case {
    int system;
    long number;
    int code;
    bool placed;
  };
  const Case cases[] = {
      {5, 7, 2, true}, {9, 7, 2, true}, {1, 7, 2, false}, {5, 8, 2, false}, {5, 7, 1, false},
  };
  for (const Case& c : cases) {
    app->m_nSystem = c.system;
    EXPECT_EQ(d->IsStructNodePlaced(c.number, BYTE(c.code)), c.placed)
        << "system " << c.system << " point " << c.number << " code " << c.code;
  }
  app->m_nSystem = 1;
}

}  // namespace

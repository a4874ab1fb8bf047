// The small windows a map view opens, on the demo town by real clicks: the list of remembered view
// positions, the layers-and-levels page and the middle-button square.
#include <cmath>
#include <functional>

#include "ViewFixture.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/ViewDialogs.h"
#include "testing/UiTestApp.h"
#include "../res/shell.h"
#include "../res/view.h"

namespace {

using ulm::testing::Click;
using ulm::testing::ClickAt;
using ulm::testing::DoubleClickAt;
using ulm::testing::MoveTo;
using ulm::testing::PressAt;
using ulm::testing::PumpPending;
using ulm::testing::ReleaseAt;

class ViewDialogsTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // A main window closed by an earlier test of this process leaves its quit message, which
    // would end every modal loop here at once.
    MSG quit;
    ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
  CKrenoltView* Open() {
    CKrenoltView* v = CreateMapWindow(m_tmpl, 3, 1, -1, -1, -1, -1, -1, -1, -1, -1);
    if (v) {
      v->UpdateWindow();
      PumpPending();
    }
    return v;
  }
  // The history of a view set to three known positions near its centre (x0 + 100 i, y0 + 50 i),
  // the current one given by index.
  double m_x0 = 0, m_y0 = 0;
  void SetHistory(CKrenoltView* v, int current) {
    v->ZoomTo(4.0, v->GetCenterX(), v->m_centerY, true);  // room to move around
    v->UpdateWindow();
    PumpPending();
    v->m_listViewHistory.RemoveAll();
    v->m_posViewHistory = nullptr;
    m_x0 = std::floor(v->GetCenterX());
    m_y0 = std::floor(v->m_centerY);
    for (int i = 0; i < 3; ++i) {
      POSITION p = v->m_listViewHistory.AddTail(MASCPOS{v->GetZoom() * (1 + 0.5 * i), m_x0 + 100 * i, m_y0 + 50 * i});
      if (i == current) v->m_posViewHistory = p;
    }
  }
  static int IndexOf(CKrenoltView* v, POSITION want) {
    int i = 0;
    for (POSITION p = v->m_listViewHistory.GetHeadPosition(); p; v->m_listViewHistory.GetNext(p), ++i)
      if (p == want) return i;
    return -1;
  }
  static CListBox* Lines(CWnd& d) { return static_cast<CListBox*>(d.GetDlgItem(IDC_HISTORY_LIST)); }
  static void ClickLine(CWnd& d, int i) {
    CRect r;
    Lines(d)->GetItemRect(i, &r);
    ClickAt(Lines(d)->m_hWnd, r.left + 5, r.CenterPoint().y);
  }
};

TEST_F(ViewDialogsTest, TheListOfViewPositionsGoesToTheLineChosen) {
  CKrenoltView* v = Open();
  ASSERT_NE(v, nullptr);
  SetHistory(v, 1);
  std::vector<std::string> lines;
  int shown = -2;
  WhenActive<CUndoList>([&](CUndoList& d) {
    for (int i = 0; i < Lines(d)->GetCount(); ++i) {
      CString s;
      Lines(d)->GetText(i, s);
      lines.push_back(s.GetString());
    }
    shown = Lines(d)->GetCurSel();
    DoubleClickAt(Lines(d)->m_hWnd, 5, [&] {
      CRect r;
      Lines(d)->GetItemRect(2, &r);
      return r.CenterPoint().y;
    }());
  });
  v->SendMessage(WM_COMMAND, ID_VIEW_HISTORY_LIST);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(shown, 1);
  // Each line: the scale's text, then x and y, apart by tabs.
  CString want;
  want.Format("%s\tX %.1f\tY %.1f", FormatScaleText(v->m_listViewHistory.GetTail().zoom).GetString(), m_x0 + 200,
              m_y0 + 100);
  EXPECT_EQ(lines[2], want.GetString());
  EXPECT_EQ(IndexOf(v, v->m_posViewHistory), 2);
  EXPECT_NEAR(v->m_centerX, m_x0 + 200, 1.0);
  EXPECT_NEAR(v->m_centerY, m_y0 + 100, 1.0);
}

TEST_F(ViewDialogsTest, DeletingPositionsKeepsTheViewOnOneStillInTheList) {
  CKrenoltView* v = Open();
  ASSERT_NE(v, nullptr);
  // The current line deleted, then cancelled: the view's current position must not be the one gone.
  SetHistory(v, 2);
  const double x0 = v->m_centerX;
  std::vector<int> counts;
  WhenActive<CUndoList>([&](CUndoList& d) {
    Click(d.GetDlgItem(IDC_HISTORY_DELETE)->m_hWnd);  // the last line: the one before is selected
    counts.push_back(Lines(d)->GetCount());
    counts.push_back(Lines(d)->GetCurSel());
    ClickLine(d, 0);
    Click(d.GetDlgItem(IDC_HISTORY_DELETE)->m_hWnd);  // the head: the one after becomes current
    counts.push_back(Lines(d)->GetCount());
    Click(d.GetDlgItem(IDC_HISTORY_DELETE)->m_hWnd);  // one line left: nothing
    counts.push_back(Lines(d)->GetCount());
    Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  v->SendMessage(WM_COMMAND, ID_VIEW_HISTORY_LIST);
  EXPECT_EQ(counts, (std::vector<int>{2, 1, 1, 1}));
  ASSERT_EQ(v->m_listViewHistory.GetCount(), 1);
  EXPECT_EQ(v->m_posViewHistory, v->m_listViewHistory.GetHeadPosition());
  EXPECT_EQ(v->m_listViewHistory.GetHead().x, m_x0 + 100);
  EXPECT_EQ(v->m_centerX, x0);  // cancelled: not moved
}

TEST_F(ViewDialogsTest, GoAtOnceMovesTheViewWhileTheListIsOpen) {
  CKrenoltView* v = Open();
  ASSERT_NE(v, nullptr);
  SetHistory(v, 0);
  double seenX = 0;
  WhenActive<CUndoList>([&](CUndoList& d) {
    Click(d.GetDlgItem(IDC_HISTORY_AT_ONCE)->m_hWnd);
    ClickLine(d, 1);
    seenX = v->m_centerX;
    Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  v->SendMessage(WM_COMMAND, ID_VIEW_HISTORY_LIST);
  EXPECT_NEAR(seenX, m_x0 + 100, 1.0);
  EXPECT_EQ(IndexOf(v, v->m_posViewHistory), 1);
}
}  // namespace

namespace {
TEST_F(ViewDialogsTest, TheMiddleButtonSquareHandsMovesToTheViewAndAnyClickEndsPanning) {
  CKrenoltView* v = Open();
  ASSERT_NE(v, nullptr);
  v->ZoomTo(2.0, v->GetCenterX(), v->m_centerY, true);
  v->UpdateWindow();
  PumpPending();
  MapEnv().noMiddle = false;
  struct NoMiddleAgain {
    ~NoMiddleAgain() { MapEnv().noMiddle = true; }
  } again;
  for (UINT end : {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON}) {
    SCOPED_TRACE(end);
    PressAt(v->m_hWnd, 300, 200, MK_MBUTTON);
    ReleaseAt(v->m_hWnd, 300, 200, MK_MBUTTON);
    ASSERT_EQ(v->m_bMiddleRoam, 1);
    auto* square = dynamic_cast<CDMiddleButton*>(CWnd::FromHandlePermanent(::GetCapture()));
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(::GetParent(square->m_hWnd), v->m_hWnd);
    CRect r;
    square->GetWindowRect(&r);
    v->ScreenToClient(&r);
    EXPECT_EQ(r, CRect(295, 195, 305, 205));
    const int x0 = v->GetScrollPos(SB_HORZ);
    MoveTo(v->m_hWnd, 320, 200);
    PumpPending();
    EXPECT_EQ(v->GetScrollPos(SB_HORZ), x0 + 20);
    // A mouse message still queued for the view when the click comes is dropped with the square.
    const int x1 = v->GetScrollPos(SB_HORZ);
    v->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    square->SendMessage(end == MK_LBUTTON ? WM_LBUTTONDOWN : end == MK_RBUTTON ? WM_RBUTTONDOWN : WM_MBUTTONDOWN,
                        end, MAKELPARAM(5, 5));
    MSG msg;
    EXPECT_FALSE(::PeekMessage(&msg, v->m_hWnd, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_NOREMOVE));
    PumpPending();
    EXPECT_EQ(v->m_bMiddleRoam, 0);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(v->GetScrollPos(SB_HORZ), x1);
  }
}

TEST_F(ViewDialogsTest, LevelsChangeTheMapOnlyOnOkUnlessAppliedAtOnce) {
  CKrenoltView* v = Open();
  ASSERT_NE(v, nullptr);
  CKrenoltDoc* doc = v->GetDocument();
  int level = -1, layerLevels = 0;
  std::vector<int> layerData;
  bool docDuringDialog = true;
  auto pageOf = [](CPropertySheet& s) { return dynamic_cast<CLeyDlg*>(s.GetPage(0)); };
  // A double click hides a level in the page only; OK hands it to the map.
  WhenActive<CPropertySheet>([&](CPropertySheet& s) {
    CLeyDlg* page = pageOf(s);
    if (!page) {
      ADD_FAILURE() << "no layers page";
      Click(s.GetDlgItem(IDCANCEL)->m_hWnd);
      return;
    }
    CTreeCtrl& t = page->m_tree;
    for (HTREEITEM lay = t.GetRootItem(); lay; lay = t.GetNextSiblingItem(lay)) layerData.push_back(int(t.GetItemData(lay)));
    HTREEITEM lay = t.GetRootItem();
    while (lay && !t.GetChildItem(lay)) lay = t.GetNextSiblingItem(lay);
    HTREEITEM lev = lay ? t.GetChildItem(lay) : nullptr;
    if (!lev) {
      Click(s.GetDlgItem(IDCANCEL)->m_hWnd);
      return;
    }
    level = int(t.GetItemData(lev));
    CRect r;
    t.GetItemRect(lev, &r, TRUE);
    DoubleClickAt(t.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
    int image = 0, sel = 0;
    t.GetItemImage(lev, image, sel);
    EXPECT_EQ(image, CLeyDlg::ImageOf(false, true));
    docDuringDialog = doc->m_LevelOn[level] == 1;
    Click(s.GetDlgItem(IDOK)->m_hWnd);
  });
  v->SendMessage(WM_COMMAND, ID_LAYERS_LEVELS);
  ASSERT_GE(level, 0);
  ASSERT_FALSE(layerData.empty());
  for (int d : layerData) EXPECT_GE(d, 1000);
  EXPECT_TRUE(docDuringDialog);
  EXPECT_EQ(doc->m_LevelOn[level], 0);
  // Applied at once: a layer hidden reaches the map while the page is open; Cancel brings back
  // what was shown before.
  doc->m_LevelOn[level] = 1;
  std::vector<int> hiddenAtOnce;
  WhenActive<CPropertySheet>([&](CPropertySheet& s) {
    CLeyDlg* page = pageOf(s);
    if (!page) {
      Click(s.GetDlgItem(IDCANCEL)->m_hWnd);
      return;
    }
    CTreeCtrl& t = page->m_tree;
    Click(page->GetDlgItem(IDC_LAYERS_AT_ONCE)->m_hWnd);
    HTREEITEM lay = t.GetRootItem();
    while (lay && !t.GetChildItem(lay)) lay = t.GetNextSiblingItem(lay);
    if (!lay) {
      Click(s.GetDlgItem(IDCANCEL)->m_hWnd);
      return;
    }
    t.SelectItem(lay);
    Click(page->GetDlgItem(IDC_LAYERS_HIDE)->m_hWnd);
    for (HTREEITEM lev = t.GetChildItem(lay); lev; lev = t.GetNextSiblingItem(lev), ++layerLevels)
      hiddenAtOnce.push_back(doc->m_LevelOn[t.GetItemData(lev)]);
    Click(s.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  v->SendMessage(WM_COMMAND, ID_LAYERS_LEVELS);
  ASSERT_GT(layerLevels, 0);
  EXPECT_EQ(hiddenAtOnce, std::vector<int>(layerLevels, 0));
  EXPECT_EQ(doc->m_LevelOn[level], 1);
}

// A level the user hides in the layers dialog stays hidden when the map is opened again (its buffer's
// settings are written on closing and read on opening), and one shown again stays shown.
TEST_F(ViewDialogsTest, LevelsHiddenOrShownAreKeptWhenTheMapIsOpenedAgain) {
  struct IniOfTheTown {
    CString saved = MapEnv().fasqIni;
    explicit IniOfTheTown(const std::string& path) { MapEnv().fasqIni = path.c_str(); }
    ~IniOfTheTown() { MapEnv().fasqIni = saved; }
  } ini(File("Fasq.ini"));
  int level = -1;
  // The first level of the first layer with levels, toggled by a double click and taken with OK.
  auto toggleFirstLevel = [&level](CPropertySheet& s) {
    auto* page = dynamic_cast<CLeyDlg*>(s.GetPage(0));
    CTreeCtrl& t = page->m_tree;
    HTREEITEM lay = t.GetRootItem();
    while (lay && !t.GetChildItem(lay)) lay = t.GetNextSiblingItem(lay);
    HTREEITEM lev = lay ? t.GetChildItem(lay) : nullptr;
    if (lev) {
      level = int(t.GetItemData(lev));
      CRect r;
      t.GetItemRect(lev, &r, TRUE);
      DoubleClickAt(t.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
    }
    Click(s.GetDlgItem(IDOK)->m_hWnd);
  };
  for (int shown : {0, 1}) {
    SCOPED_TRACE(shown);
    CKrenoltView* v = Open();
    ASSERT_NE(v, nullptr);
    WhenActive<CPropertySheet>(toggleFirstLevel);
    v->SendMessage(WM_COMMAND, ID_LAYERS_LEVELS);
    ASSERT_GE(level, 0);
    EXPECT_EQ(v->GetDocument()->m_LevelOn[level], shown);
    v->GetParentFrame()->SendMessage(WM_CLOSE);
    PumpPending();
    // The map opened again, as at the next start.
    CKrenoltView* again = Open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetDocument()->m_LevelOn[level], shown);
    again->GetParentFrame()->SendMessage(WM_CLOSE);
    PumpPending();
  }
}
}  // namespace

namespace {
TEST_F(ViewDialogsTest, TheZoomInputHandsTheZoomBackToTheViewAndStaysOpen) {
  CKrenoltView* v = Open();
  ASSERT_NE(v, nullptr);
  v->ZoomTo(2.0, v->GetCenterX(), v->m_centerY, true);
  v->UpdateWindow();
  PumpPending();
  CPLUS input(v, 1, 3);
  ASSERT_TRUE(::IsWindow(input.m_hWnd));
  CString title;
  input.GetWindowText(title);
  CString want;
  want.LoadString(IDS_ZOOM_INPUT_IN);
  EXPECT_EQ(title, want);
  EXPECT_DOUBLE_EQ(input.GetInputValue(), 3.0);
  input.m_edit.SetWindowText("2.6");
  EXPECT_DOUBLE_EQ(input.GetInputValue(), 2.6);
  EXPECT_EQ(input.m_nValue, 3);
  MoveTo(v->m_hWnd, 200, 150);  // the zoom is completed at the cursor
  const double z0 = v->GetZoom();
  Click(input.GetDlgItem(IDCANCEL)->m_hWnd);
  EXPECT_EQ(v->GetZoom(), z0);
  Click(input.GetDlgItem(IDOK)->m_hWnd);
  EXPECT_NE(v->GetZoom(), z0);
  EXPECT_TRUE(::IsWindow(input.m_hWnd));
}
}  // namespace

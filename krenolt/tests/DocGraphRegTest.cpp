// Graphic spaces through their dialog and the map view, on a copy of the demo town: a stored space
// shown with its objects selected and its outline drawn, a new space over the map's extent and a
// drawn circle stored and selected, a deleted current space clearing the view, the choice of a
// space for printing.
#include <cmath>
#include <filesystem>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/GraphSpaceView.h"
#include "semvolt/GraphSpace.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "ui/WinMessages.h"
#include "../res/doc.h"

namespace {

using ulm::testing::MessageBoxAnswerer;
using ulm::testing::PumpPending;

class DocGraphRegTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(CurrentPersonCode(), 1);  // the demo's spaces belong to person 1
    view = OpenZoomed(0.5);
    ASSERT_NE(view, nullptr);
  }
  long Count(const std::string& sql) { return std::stol(demotest::Sql(File("graphics.mdb"), sql)[0][0]); }
  int Find(CGraphRegDlg& dlg, const char* name) { return dlg.m_names.FindStringExact(-1, name); }
  void Press(CGraphRegDlg& dlg, int id) { ulm::testing::Click(dlg.GetDlgItem(id)->m_hWnd); }
  // Picks a space in the combo as the user's choice does (selection, then the change notice).
  void Pick(CGraphRegDlg& dlg, int item) {
    dlg.m_names.SetCurSel(item);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GREG_NAMES, CBN_SELCHANGE), (LPARAM)dlg.m_names.m_hWnd);
  }
  int Selected() { return int(view->m_listSel.GetCount()); }
  CKrenoltView* view = nullptr;
};

TEST_F(DocGraphRegTest, AStoredSpaceIsShownWithItsObjectsAndOutline) {
  CGraphRegDlg dlg(view, 0, false);
  ulm::testing::WhenShown(dlg, [&] {
    ASSERT_EQ(dlg.m_names.GetCount(), 2);
    EXPECT_EQ(dlg.m_nNextNumber, 3);
    EXPECT_FALSE(dlg.m_names.IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(IDC_GREG_DELETE_OBJECTS)->IsWindowVisible());  // not the input personality
    Press(dlg, IDC_GREG_SHOW);
    EXPECT_TRUE(dlg.m_names.IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(IDC_GREG_NEW)->IsWindowEnabled());
    Pick(dlg, Find(dlg, "Юго-западный район"));
  });
  const int result = int(dlg.DoModal());
  ASSERT_EQ(result, IDOK);
  FollowGraphRegDlg(view, dlg, result, false, false, false);
  CKrenoltView* shown = dynamic_cast<CKrenoltView*>(
      dynamic_cast<CFrameWnd*>(AfxGetMainWnd())->GetActiveFrame()->GetActiveView());
  ASSERT_NE(shown, nullptr);
  // A circle stored as type 0 shows as type 1 and selects what reaches into it.
  EXPECT_EQ(shown->m_space.shownType, 1);
  EXPECT_EQ(shown->m_space.number, 2);
  EXPECT_EQ(shown->m_nPoints, 2);
  EXPECT_GT(int(shown->m_listSel.GetCount()), 0);
  EXPECT_EQ(AppGraphSpace().m_bSelectPending, 0);
  // Every chosen object reaches into the circle.
  const GRAPHSPACE& g = AppGraphSpace();
  const double cx = g.m_x[1], cy = g.m_y[1], r = std::hypot(g.m_x[2] - cx, g.m_y[2] - cy);
  for (POSITION pos = shown->m_listSel.GetHeadPosition(); pos;) {
    CScrObj* o = shown->m_listSel.GetNext(pos);
    double nearest = 1e300;
    for (int i = 0; i < o->GetPointCount(); ++i)
      nearest = std::min(nearest, std::hypot(o->m_XY[i].x / 1000.0 - cx, o->m_XY[i].y / 1000.0 - cy));
    const CPoint c = o->GetRefPoint();
    nearest = std::min(nearest, std::hypot(c.x / 1000.0 - cx, c.y / 1000.0 - cy));
    EXPECT_LE(nearest, r + 1e-6);
  }
  // The outline is drawn on the circle: the pixels it changes lie at its radius from its centre.
  auto pic = Paint(shown);
  shown->m_space.shownType = 0;
  auto without = Paint(shown);
  shown->m_space.shownType = 1;
  const CPoint c = ClientOf(shown, cx, cy);
  const double rpx = r * shown->GetScale();
  CRect client;
  shown->GetClientRect(&client);
  int changed = 0, off = 0;
  for (int x = 0; x < client.Width(); ++x)
    for (int y = 0; y < client.Height(); ++y)
      if (pic->GetPixel(x, y) != without->GetPixel(x, y)) {
        ++changed;
        off += std::fabs(std::hypot(x - c.x, y - c.y) - rpx) > 3;
      }
  EXPECT_GT(changed, 20);
  EXPECT_EQ(off, 0);
  // Clearing takes the outline and the selection away.
  shown->SendMessage(WM_COMMAND, ID_GRAPHSPACE_CLEAR);
  EXPECT_EQ(shown->m_space.shownType, 0);
  EXPECT_EQ(shown->m_listSel.GetCount(), 0);
}

TEST_F(DocGraphRegTest, NewSpacesAreStoredAndTheirObjectsSelected) {
  // A rectangle over the map's extent, made at once.
  CGraphRegDlg dlg(view, 0, false);
  ulm::testing::WhenShown(dlg, [&] {
    Press(dlg, IDC_GREG_NEW);
    auto* shapes = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_GREG_SHAPES));
    ASSERT_EQ(shapes->GetCount(), 3);
    EXPECT_TRUE(shapes->IsWindowEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(IDC_GREG_CRITERIA)->IsWindowEnabled());
    shapes->SetCurSel(1);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GREG_SHAPES, CBN_SELCHANGE), (LPARAM)shapes->m_hWnd);
    Press(dlg, IDC_GREG_OPTION1);
    CString apply;
    dlg.GetDlgItemText(IDC_GREG_APPLY, apply);
    EXPECT_EQ(apply, "Создать по карте");
    // A name in use is refused; a new one ends the dialog.
    MessageBoxAnswerer boxes(IDOK);
    dlg.m_names.SetWindowText("Центральные кварталы");
    Press(dlg, IDC_GREG_APPLY);
    EXPECT_EQ(boxes.Count(), 1u);
    dlg.m_names.SetWindowText("Весь город");
    Press(dlg, IDC_GREG_APPLY);
  });
  int result = int(dlg.DoModal());
  ASSERT_EQ(result, IDOK);
  FollowGraphRegDlg(view, dlg, result, false, false, false);
  EXPECT_EQ(Count("SELECT NUMPOINT FROM desspace WHERE NumSpace = 3 AND NameSpace = 'Весь город' AND TypSpace = 1"), 5);
  EXPECT_EQ(Count("SELECT count(*) FROM spacexy WHERE NumSpace = 3"), 5);
  EXPECT_EQ(view->m_space.shownType, 4);
  EXPECT_EQ(view->m_spaceKind, -1);
  // With refresh only the current base's and the town's objects are taken; the list is stored.
  EXPECT_GT(Selected(), 0);
  EXPECT_GT(Count("SELECT count(*) FROM spacelist WHERE NUMSPACE = 3"), 0);

  // A circle drawn with the mouse: centre and a point on it, in client coordinates.
  view->m_space.number = 4;
  view->m_space.newName = "Круг у центра";
  view->m_space.criterion = 1;
  view->m_spaceKind = 0;
  CRect client;
  view->GetClientRect(&client);
  view->SetSpacePointCount(2);
  view->m_points[1] = client.CenterPoint();
  view->m_points[2] = client.CenterPoint() + CPoint(60, 0);
  EXPECT_EQ(SelectInSpacePolygon(view), 2);
  EXPECT_EQ(view->m_space.shownType, 1);
  EXPECT_EQ(Count("SELECT TypSpace FROM desspace WHERE NumSpace = 4"), 0);
  const double r = std::stod(demotest::Sql(File("graphics.mdb"),
                                           "SELECT (b.x - a.x) FROM spacexy a, spacexy b WHERE a.NumSpace = 4 AND "
                                           "b.NumSpace = 4 AND a.NUMPOINT = 1 AND b.NUMPOINT = 2")[0][0]);
  EXPECT_NEAR(r, 60 / view->GetScale(), 1.0 / view->GetScale() + 1e-3);
}

// The right button during space input: a circle or rectangle not finished by its second press, or a
// polygon of fewer than three points with the click, is cancelled and nothing is stored; a polygon
// of three points closes and is stored.
TEST_F(DocGraphRegTest, TheRightButtonCancelsAnUnfinishedSpaceAndClosesAPolygon) {
  struct Case {
    int kind, presses;
    bool stored;
  } cases[] = {{0, 1, false}, {1, 1, false}, {2, 1, false}, {2, 2, true}};
  int number = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", presses " << c.presses);
    view->m_space.number = ++number;
    view->m_space.newName = CString(("Набросок " + std::to_string(number)).c_str());
    view->m_space.criterion = 1;
    view->m_spaceKind = c.kind;
    view->SetSpacePointCount(0);
    CRect client;
    view->GetClientRect(&client);
    const CPoint centre = client.CenterPoint();
    for (int i = 0; i < c.presses; ++i) ulm::testing::ClickAt(view->m_hWnd, centre.x + 40 * i, centre.y + 30 * (i % 2));
    PumpPending();
    ulm::testing::RightClickAt(view->m_hWnd, centre.x - 50, centre.y + 50);
    PumpPending();
    EXPECT_EQ(view->m_spaceKind, -1);
    EXPECT_EQ(Count("SELECT count(*) FROM desspace WHERE NumSpace = " + std::to_string(number)), c.stored ? 1 : 0);
  }
}

// A circle (centre, then a point on it) or a rectangle (two corners) drawn with the mouse is stored
// at its second press, with the objects inside it selected.
TEST_F(DocGraphRegTest, ACircleOrARectangleIsStoredAtItsSecondPress) {
  int number = 30;
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    view->DeselectAll(true);
    view->m_space.number = ++number;
    view->m_space.newName = CString(("Очерк " + std::to_string(number)).c_str());
    view->m_space.criterion = 1;
    view->m_spaceKind = kind;
    view->SetSpacePointCount(0);
    CRect client;
    view->GetClientRect(&client);
    const CPoint centre = client.CenterPoint();
    ulm::testing::ClickAt(view->m_hWnd, centre.x, centre.y);
    PumpPending();
    EXPECT_EQ(view->m_spaceKind, kind);  // one press does not end it
    ulm::testing::ClickAt(view->m_hWnd, centre.x + 120, centre.y + 90);
    PumpPending();
    EXPECT_EQ(view->m_spaceKind, -1);
    EXPECT_EQ(Count("SELECT count(*) FROM desspace WHERE NumSpace = " + std::to_string(number) +
                    " AND TypSpace = " + std::to_string(kind)),
              1);
    EXPECT_EQ(view->m_space.shownType, kind + 1);
    EXPECT_GT(Selected(), 0);
  }
}

TEST_F(DocGraphRegTest, DeletingTheCurrentSpaceClearsTheView) {
  view->m_space.number = 1;
  view->m_space.shownType = 3;
  MessageBoxAnswerer boxes(IDYES);
  CGraphRegDlg dlg(view, 1, false);
  ulm::testing::WhenShown(dlg, [&] {
    Press(dlg, IDC_GREG_DELETE);
    Pick(dlg, Find(dlg, "Центральные кварталы"));
    EXPECT_EQ(dlg.m_names.GetCount(), 1);
    EXPECT_TRUE(dlg.GetDlgItem(IDC_GREG_NEW)->IsWindowEnabled());  // the mode buttons again
    EXPECT_FALSE(dlg.m_names.IsWindowEnabled());
    dlg.SendMessage(WM_COMMAND, IDCANCEL);
  });
  const int result = int(dlg.DoModal());
  FollowGraphRegDlg(view, dlg, result, false, false, false);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(view->m_space.shownType, 0);
  EXPECT_EQ(Count("SELECT count(*) FROM desspace WHERE NumSpace = 1"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM spacexy WHERE NumSpace = 1"), 0);
}

TEST_F(DocGraphRegTest, ChoosingASpaceOffersOnlyTheChoice) {
  MessageBoxAnswerer boxes(IDOK);
  CGraphRegDlg dlg(view, 0, true);
  ulm::testing::WhenShown(dlg, [&] {
    for (int id : {IDC_GREG_NEW, IDC_GREG_DELETE, IDC_GREG_SHOW, IDC_GREG_RENAME, IDC_GREG_APPLY, IDC_GREG_OPTION0})
      EXPECT_FALSE(dlg.GetDlgItem(id)->IsWindowVisible()) << id;
    EXPECT_TRUE(dlg.GetDlgItem(IDC_GREG_CHOOSE_TEXT)->IsWindowVisible());
    EXPECT_EQ(dlg.m_nMode, 1);
    dlg.m_names.SetWindowText("Нет такого");
    dlg.SendMessage(WM_COMMAND, IDC_GREG_APPLY);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_TRUE(dlg.IsWindowVisible());
    dlg.m_names.SetWindowText("Центральные кварталы");
    dlg.SendMessage(WM_COMMAND, IDC_GREG_APPLY);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_nSelNumber, 1);
}

TEST_F(DocGraphRegTest, AChosenSpaceIsPrintedAsItsOwnKind) {
  ulm::testing::TempFolder tmp;
  const std::string pdf = tmp.File("space.pdf");
  setenv("ULM_PRINT_FILE", pdf.c_str(), 1);
  CGraphRegDlg dlg(view, 0, true);
  ulm::testing::WhenShown(dlg, [&] { Pick(dlg, Find(dlg, "Центральные кварталы")); });
  const int result = int(dlg.DoModal());
  ASSERT_EQ(result, IDOK);
  FollowGraphRegDlg(view, dlg, result, true, false, false);
  unsetenv("ULM_PRINT_FILE");
  CKrenoltView* shown = dynamic_cast<CKrenoltView*>(
      dynamic_cast<CFrameWnd*>(AfxGetMainWnd())->GetActiveFrame()->GetActiveView());
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string info = ulm::testing::RunProgram("pdfinfo", {pdf}).output;
  EXPECT_NE(info.find("Pages:"), std::string::npos) << info;
  // The print over, the shown space goes with its selection.
  PumpPending();
  EXPECT_EQ(shown->m_space.shownType, 0);
  EXPECT_EQ(shown->m_listSel.GetCount(), 0);
}

}  // namespace

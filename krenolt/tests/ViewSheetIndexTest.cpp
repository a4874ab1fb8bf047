// The sheet-index window over a copy of the demo town: one window at most, the cells filled and
// labelled from the sheet names of codcod, and the search rectangle dragged with the mouse into a
// new square range that is stored in the settings file.
#include <filesystem>

#include <fstream>
#include <set>

#include "DemoSqlite.h"
#include "ViewFixture.h"
#include "krenolt/GbuFile.h"
#include "krenolt/IniFunc.h"
#include "krenolt/MapPrint.h"
#include "semvolt/PageSet.h"
#include "krenolt/SetupSheet.h"
#include "krenolt/SheetIndex.h"
#include "testing/UiColourAnswer.h"
#include "semvolt/GraphSpace.h"
#include "semvolt/NameSqPl.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/TempFolder.h"
#include "testing/UiTestApp.h"
#include "system/Profile.h"
#include "tolvar/ProfileFunc.h"
#include "ui/WinMessages.h"
#include "ui/Picture.h"
#include "../res/doc.h"
#include "../res/view.h"

namespace {

using ulm::testing::PumpPending;
using namespace demotest;

class ViewSheetIndexTest : public MapWindowTest {
 protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(LoadResDll("Krenolt"), nullptr);
    m_ini = m_tmp.File("Fasq.ini").c_str();
    SetKrenoltIniFile(m_ini);
    MapEnv().fasqIni = m_ini;
    // Cells of the second colour are white, named ones green, names and grid black.
    WritePrivateProfileString("Cover", "BackColor1", "65280", m_ini);
    WritePrivateProfileString("Cover", "BackColor2", "16777215", m_ini);
    WritePrivateProfileString("Cover", "TextColor", "0", m_ini);
    m_cover = new CMultiDocTemplate(0, RUNTIME_CLASS(CRppDoc), RUNTIME_CLASS(CRppCh), RUNTIME_CLASS(CRppView));
    AfxGetDocManager()->AddDocTemplate(m_cover);
  }
  void TearDown() override {
    AfxGetDocManager()->CloseAllDocuments(TRUE);
    auto& v = AfxGetDocManager()->m_templateList;
    v.erase(std::remove(v.begin(), v.end(), m_cover), v.end());
    delete m_cover;
    SetKrenoltIniFile("Fasq.ini");
    MapWindowTest::TearDown();
  }
  // Opens the window; the demo's cover does not lie on the square grid, which is said once.
  CRppView* Open() {
    ulm::testing::MessageBoxAnswerer boxes;
    CRppView* v = OpenSheetIndex(m_cover);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    PumpPending();
    return v;
  }
  CMultiDocTemplate* m_cover = nullptr;
  ulm::testing::TempFolder m_tmp;
  CString m_ini;
};

TEST_F(ViewSheetIndexTest, OneWindowWhoseCellsShowTheSheetNames) {
  CRppView* v = Open();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(OpenSheetIndex(m_cover), v);  // the open window is activated, none created
  int docs = 0;
  for (POSITION pos = m_cover->GetFirstDocPosition(); pos; m_cover->GetNextDoc(pos)) ++docs;
  EXPECT_EQ(docs, 1);

  CRppDoc* doc = v->GetCoverDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->IsSheetIndexDoc());
  EXPECT_GT(doc->sheetsX, 0);
  EXPECT_GT(doc->sheetsY, 0);
  auto pic = Paint(v);
  if (const char* out = getenv("ULM_COVER_PICTURE")) pic->SavePng(out);
  // The squares named in codcod against the cells labelled: the demo names every square.
  CDatabNet* town = GetCurDB(2);
  ASSERT_NE(town, nullptr);
  CNameSqPl namer(town, GetCurDB(1));
  // The cells walked from the upper left corner; each named square gets its label.
  const double cellW = double(v->logW) / doc->sheetsX, cellH = double(v->logH) / doc->sheetsY;
  const double W = doc->m_rcExtent.Width(), H = doc->m_rcExtent.Height();
  auto nameAt = [&](double lx, double ly) {
    int sqx = int(lx * W / v->logW + doc->m_rcExtent.left) / MapEnv().sizx;
    int sqy = int(ly * H / v->logH + doc->m_rcExtent.top) / MapEnv().sizy;
    return namer.NameSq(sqx, sqy);
  };
  int named = 0;
  for (double x = 0; x <= v->logW; x += cellW)
    for (double y = v->logH; y >= 0; y -= cellH) {
      CString n = nameAt(x + cellW / 2, y - cellH / 2);
      if (!n.IsEmpty() && n[0] != '?') ++named;
    }
  ASSERT_GE(cellH, 16);
  EXPECT_EQ(v->m_nLabels, named);
  // The upper left cell, away from its label and its lines, in the colour of its naming.
  CString first = nameAt(cellW / 2, v->logH - cellH / 2);
  const COLORREF expect = (!first.IsEmpty() && first[0] != '?') ? RGB(0, 255, 0) : RGB(255, 255, 255);
  EXPECT_EQ(pic->GetPixel(int(cellW * 0.95), int(cellH * 0.9)), expect);
}

TEST_F(ViewSheetIndexTest, DraggingTheSearchRectangleStoresItsNewSquares) {
  CRppView* v = Open();
  ASSERT_NE(v, nullptr);
  CRppDoc* doc = v->GetCoverDoc();
  const int sx0 = doc->m_rcExtent.left / MapEnv().sizx, sy0 = doc->m_rcExtent.top / MapEnv().sizy;
  // Squares 1 and 2 of the cover in both directions.
  MapEnv().sqxbSearch = sx0 + 1, MapEnv().sqybSearch = sy0 + 1;
  MapEnv().sqxeSearch = sx0 + 2, MapEnv().sqyeSearch = sy0 + 2;
  auto pic = Paint(v);
  const CRect r = v->CalcSearchRect();
  const double cellW = double(v->logW) / doc->sheetsX, cellH = double(v->logH) / doc->sheetsY;
  // The rectangle lies on the squares of the search range, in view coordinates (y up).
  const double W = doc->m_rcExtent.Width(), H = doc->m_rcExtent.Height();
  EXPECT_NEAR(r.left, ((sx0 + 1) * MapEnv().sizx - doc->m_rcExtent.left) * v->logW / W, 2);
  EXPECT_NEAR(r.bottom, ((sy0 + 3) * MapEnv().sizy - doc->m_rcExtent.top) * v->logH / H, 2);
  // Press inside, move one square and a third to the right and a square up, release.
  CPoint inside(r.CenterPoint().x, v->logH - r.CenterPoint().y);
  v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inside.x, inside.y));
  EXPECT_EQ(v->m_track, 2);
  CPoint to(inside.x + int(cellW * 4 / 3), inside.y - int(cellH));
  v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
  v->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  EXPECT_EQ(v->m_track, 1);
  // Each edge snaps to the nearest square boundary.
  EXPECT_EQ(MapEnv().sqxbSearch, sx0 + 2);
  EXPECT_EQ(MapEnv().sqxeSearch, sx0 + 3);
  EXPECT_EQ(MapEnv().sqybSearch, sy0 + 2);
  EXPECT_EQ(MapEnv().sqyeSearch, sy0 + 3);
  const CString section = GetNregSection();
  EXPECT_EQ(int(GetPrivateProfileInt(section, "SQXBSEARCH", -1, m_ini)), sx0 + 2);
  EXPECT_EQ(int(GetPrivateProfileInt(section, "SQYESEARCH", -1, m_ini)), sy0 + 3);
  // A right click leaves the selection.
  v->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(v->m_track, 0);
}

TEST_F(ViewSheetIndexTest, NamingACellWritesItsRowAndFindingItShowsIt) {
  CRppView* v = Open();
  ASSERT_NE(v, nullptr);
  CRppDoc* doc = v->GetCoverDoc();
  const int length = SheetNameColumnLength();
  ASSERT_GT(length, 0);
  const int sx0 = doc->m_rcExtent.left / MapEnv().sizx, sy0 = doc->m_rcExtent.top / MapEnv().sizy;
  const double x = (sx0 + 1.5) * MapEnv().sizx, y = (sy0 + 1.5) * MapEnv().sizy;
  // A name of the wrong length is refused and the dialog stays; a right one is stored.
  CString name = CString("Я'") + CString('Z', length - 2);  // a quote in the name
  {
    CEdNameCodCod dlg(v, x, y, false);
    ulm::testing::MessageBoxAnswerer boxes;
    ulm::testing::WhenShown(dlg, [&] {
      dlg.SetDlgItemText(IDC_SHEETNAME_EDIT, "Я");
      dlg.SendMessage(WM_COMMAND, IDOK);
      EXPECT_EQ(boxes.Boxes().size(), 1u);
      dlg.SetDlgItemText(IDC_SHEETNAME_EDIT, name);
      dlg.SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
  }
  auto rows = Sql(File("townnames.mdb"), "SELECT SQX, SQY FROM codcod WHERE CODPL = '" + std::string("Я''") +
                                          std::string(length - 2, 'Z') + "'");
  ASSERT_EQ(rows.size(), 1u);
  // The name is found by the search (bound as a parameter: the quote is no part of the statement).
  CEdNameCodCod find(v, -1, -1, true);
  ulm::testing::WhenShown(find, [&] {
    find.SetDlgItemText(IDC_SHEETNAME_EDIT, name);
    find.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(find.DoModal(), IDOK);
  EXPECT_EQ(find.m_foundX, std::stoi(rows[0][0]));
  EXPECT_EQ(find.m_foundY, std::stoi(rows[0][1]));
  char kept[64] = {};
  GetPrivateProfileString("Cover", "FindNameP", "", kept, sizeof kept, m_ini);
  EXPECT_EQ(CString(kept), name);
}

TEST_F(ViewSheetIndexTest, CoverSettingsAreTakenOnOkOnly) {
  CRppView* v = Open();
  ASSERT_NE(v, nullptr);
  CRppDoc* doc = v->GetCoverDoc();
  ASSERT_TRUE(doc->IsOneScreen);
  const int percent = CDCoverProp::GetTownPercent();
  // Cancel leaves the record and the share of town objects as they were.
  {
    ulm::testing::ColourDialogAnswerer colours({RGB(10, 20, 30)});
    CDCoverProp dlg(false, doc, v);
    ulm::testing::WhenShown(dlg, [&] {
      CString caption;
      dlg.GetWindowText(caption);
      EXPECT_EQ(caption, "Настройка сборного листа");
      EXPECT_FALSE(dlg.GetDlgItem(IDC_COVER_SQPOINTS)->IsWindowEnabled());
      EXPECT_FALSE(dlg.GetDlgItem(IDC_COVER_BACK2)->IsWindowEnabled());  // no sheets: every cell has a name
      ulm::testing::Click(dlg.GetDlgItem(IDC_COVER_SCREENS)->m_hWnd);
      dlg.SendMessage(WM_COMMAND, IDCANCEL);
    });
    dlg.DoModal();
  }
  EXPECT_EQ(CDCoverProp::GetTownPercent(), percent);
  // The choice of the radio buttons goes into the record at once, as the page shows it.
  EXPECT_FALSE(doc->IsOneScreen);
  doc->IsOneScreen = true;
  // OK takes several screens with a least cell size, a colour, the town and its share.
  ulm::testing::ColourDialogAnswerer colours({RGB(10, 20, 30)});
  CDCoverProp dlg(false, doc, v);
  ulm::testing::WhenShown(dlg, [&] {
    ulm::testing::Click(dlg.GetDlgItem(IDC_COVER_DRAWTOWN)->m_hWnd);
    ulm::testing::Click(dlg.GetDlgItem(IDC_COVER_SCREENS)->m_hWnd);
    EXPECT_TRUE(dlg.GetDlgItem(IDC_COVER_SQPOINTS)->IsWindowEnabled());
    dlg.SetDlgItemText(IDC_COVER_SQPOINTS, "120");
    ulm::testing::Click(dlg.GetDlgItem(IDC_COVER_GRID)->m_hWnd);
    EXPECT_EQ(colours.Shown(), 1);
    dlg.m_slider.SetPos(60);
    dlg.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 60), (LPARAM)dlg.m_slider.m_hWnd);
    CString shown;
    dlg.GetDlgItemText(IDC_COVER_PERCENT_TEXT, shown);
    EXPECT_EQ(shown, "60");
    dlg.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(doc->IsOneScreen);
  EXPECT_EQ(doc->SQPoints, 120);
  EXPECT_EQ(doc->SetkaColor, RGB(10, 20, 30));
  EXPECT_TRUE(doc->DrawTown);
  EXPECT_TRUE(doc->m_bChanged);
  EXPECT_EQ(CDCoverProp::GetTownPercent(), 40);
  EXPECT_EQ(int(GetPrivateProfileInt("Cover", "SQPoints", 0, m_ini)), 120);
  EXPECT_EQ(int(GetPrivateProfileInt("Cover", "DrawTown", 0, m_ini)), 1);
  EXPECT_EQ(int(GetPrivateProfileInt("Cover", "SetkaColor", 0, m_ini)), int(RGB(10, 20, 30)));
  // The settings sheet offers the page.
  ASSERT_NE(CSetupPrSh::s_pfnCoverPage, nullptr);
  std::unique_ptr<CPropertyPage> page(CSetupPrSh::s_pfnCoverPage(nullptr));
  EXPECT_NE(dynamic_cast<CDCoverProp*>(page.get()), nullptr);
}

TEST_F(ViewSheetIndexTest, FrameBarSpacesAndStoredBuffers) {
  CRppView* v = Open();
  ASSERT_NE(v, nullptr);
  auto* frame = dynamic_cast<CRppCh*>(v->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(::IsWindow(frame->m_wndToolBar.m_hWnd));
  // Five buttons and two separators: without sheets there is no naming nor finding of sheets.
  EXPECT_EQ(frame->m_wndToolBar.GetCount(), 7);
  // The person's spaces are drawn over the cover while they are shown.
  auto before = Paint(v);
  v->SendMessage(WM_COMMAND, ID_COVER_SPACES);
  EXPECT_TRUE(v->m_bSpaces);
  ASSERT_EQ(v->m_spaces.size(), 2u);
  auto pic = Paint(v);
  int changed = 0;
  for (int x = 0; x < v->logW; ++x)
    for (int y = 0; y < v->logH; ++y) changed += pic->GetPixel(x, y) != before->GetPixel(x, y);
  EXPECT_GT(changed, 50);
  v->SendMessage(WM_COMMAND, ID_COVER_SPACES);
  EXPECT_FALSE(v->m_bSpaces);
  EXPECT_TRUE(v->m_spaces.empty());

  // A stored buffer with its file is outlined in green over its squares; one without is not.
  CRppDoc* doc = v->GetCoverDoc();
  const int sx0 = doc->m_rcExtent.left / MapEnv().sizx, sy0 = doc->m_rcExtent.top / MapEnv().sizy;
  MapEnv().gbuDir = m_tmp.File("GBU/").c_str();
  MapEnv().maxBuffer = 5;
  std::filesystem::create_directories(GetRegionGbuDir().GetString());
  SetBufName(2, "Склад");
  SetBufName(3, "Без файла");
  std::ofstream(std::string((GetRegionGbuDir() + "Склад" + GetGbuExt(0)).GetString())) << "gbu";
  for (int n : {2, 3}) {
    const CString section = GetNregBufSection(n);
    WritePrivateProfileString(section, "sq0_x", std::to_string(sx0 + 1).c_str(), m_ini);
    WritePrivateProfileString(section, "sq0_y", std::to_string(sy0 + 1).c_str(), m_ini);
    WritePrivateProfileString(section, "sqk_x", std::to_string(sx0 + 2).c_str(), m_ini);
    WritePrivateProfileString(section, "sqk_y", std::to_string(sy0 + 2).c_str(), m_ini);
  }
  doc->BackColor1 = RGB(200, 200, 255);  // named cells apart from the outline's green
  CRect sq;
  EXPECT_TRUE(CRppView::StoredBufferRange(2, sq));
  EXPECT_EQ(sq, CRect(sx0 + 1, sy0 + 1, sx0 + 2, sy0 + 2));
  EXPECT_FALSE(CRppView::StoredBufferRange(3, sq));
  pic = Paint(v);
  const double W = doc->m_rcExtent.Width(), H = doc->m_rcExtent.Height();
  const int left = int(((sx0 + 1) * MapEnv().sizx - doc->m_rcExtent.left) * v->logW / W);
  const int midY = v->logH - int(((sy0 + 2) * MapEnv().sizy - doc->m_rcExtent.top) * v->logH / H);
  bool green = false;
  for (int dx = -3; dx <= 3; ++dx) green |= pic->GetPixel(left + dx, midY) == RGB(0, 255, 0);
  EXPECT_TRUE(green);
}

}  // namespace

namespace {

// The pixels where two pictures of the view differ.
std::set<std::pair<int, int>> Changed(const CImageDC& a, const CImageDC& b, int w, int h) {
  std::set<std::pair<int, int>> out;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) out.insert({x, y});
  return out;
}

TEST_F(ViewSheetIndexTest, SpaceOutlinesMoveWithAScrolledCover) {
  CRppView* v = Open();
  ASSERT_NE(v, nullptr);
  CRppDoc* doc = v->GetCoverDoc();
  // Cells larger than the window: the cover scrolls.
  doc->IsOneScreen = false;
  doc->SQPoints = 400;
  Paint(v);  // the cover takes its scrolled size (and its scroll bars)
  CRect client;
  v->GetClientRect(&client);
  auto spaces = [&](bool on) {
    if (v->m_bSpaces != on) v->SendMessage(WM_COMMAND, ID_COVER_SPACES);
  };
  auto outline = [&] {
    spaces(false);
    auto off = Paint(v);
    spaces(true);
    auto on = Paint(v);
    return Changed(*off, *on, client.Width(), client.Height());
  };
  // Scrolled so that the first space's first corner lies in the middle of the window.
  spaces(true);
  ASSERT_FALSE(v->m_spaces.empty());
  const GRAPHSPACE& g = *v->m_spaces.front();
  ASSERT_GE(g.GetNumPoints(), 2);
  const CPoint at = v->MapPointToView(false, g.m_x[1], g.m_y[1]);
  const CPoint base(std::max(0, int(at.x - client.Width() / 2)), std::max(0, int(v->logH - at.y - client.Height() / 2)));
  v->ScrollToPosition(base);
  const auto still = outline();
  ASSERT_GT(still.size(), 20u);
  ASSERT_GT(v->logW, client.Width());
  const CPoint by(60, 40);
  v->ScrollToPosition(base + by);
  ASSERT_EQ(v->GetDeviceScrollPosition(), base + by);
  const auto scrolled = outline();
  // Every outline pixel that stays in the window is found again where the scroll moved it.
  int kept = 0, moved = 0;
  for (auto [x, y] : still) {
    const int nx = x - by.x, ny = y - by.y;
    if (nx < 2 || ny < 2 || nx >= client.Width() - 2 || ny >= client.Height() - 2) continue;
    ++kept;
    moved += scrolled.count({nx, ny});
  }
  ASSERT_GT(kept, 10);
  EXPECT_GE(moved, kept * 9 / 10);
}

}  // namespace

namespace {

bool InMenu(CMenu& menu, UINT id) { return menu.GetMenuState(id, MF_BYCOMMAND) != UINT(-1); }

TEST_F(ViewSheetIndexTest, MenuAndBarFollowTheSheetsThePersonalityAndThePrintRight) {
  {
    CRppView* v = Open();
    ASSERT_NE(v, nullptr);
    auto* frame = dynamic_cast<CRppCh*>(v->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_hMenuShared, frame->m_menu.GetSafeHmenu());
    // Squares, not sheets: neither naming nor finding sheets; printing stays.
    EXPECT_FALSE(InMenu(frame->m_menu, ID_COVER_NAMING));
    EXPECT_FALSE(InMenu(frame->m_menu, ID_COVER_FIND_SHEET));
    EXPECT_LT(frame->m_wndToolBar.CommandToIndex(ID_COVER_NAMING), 0);
    EXPECT_TRUE(InMenu(frame->m_menu, ID_PRINT_KIND_BUFFER));
    EXPECT_TRUE(InMenu(frame->m_menu, ID_PREVIEW_KIND_BUFFER));
    EXPECT_TRUE(InMenu(frame->m_menu, ID_COVER_SPACES));
    AfxGetDocManager()->CloseAllDocuments(TRUE);
  }
  // Graphic input over sheets: naming and finding, no printing.
  MapEnv().graphicInput = true;
  MapEnv().planshet = 1;
  ulm::testing::MessageBoxAnswerer boxes;  // the cover may lie off the sheet grid
  CRppView* v = OpenSheetIndex(m_cover);
  ASSERT_NE(v, nullptr);
  auto* frame = dynamic_cast<CRppCh*>(v->GetParentFrame());
  EXPECT_TRUE(InMenu(frame->m_menu, ID_COVER_NAMING));
  EXPECT_TRUE(InMenu(frame->m_menu, ID_COVER_FIND_SHEET));
  EXPECT_GE(frame->m_wndToolBar.CommandToIndex(ID_COVER_NAMING), 0);
  for (UINT id : {ID_PRINT_KIND_BUFFER, ID_PREVIEW_KIND_BUFFER, ID_PRINT_KIND_SCREEN, ID_VIEW_PRINT_SETTINGS})
    EXPECT_FALSE(InMenu(frame->m_menu, id)) << id;
  // No separator is left doubled or at the end of the menu.
  CMenu* popup = frame->m_menu.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  const int n = popup->GetMenuItemCount();
  ASSERT_GT(n, 0);
  EXPECT_NE(popup->GetMenuItemID(n - 1), 0u);
  for (int i = 1; i < n; ++i) EXPECT_FALSE(popup->GetMenuItemID(i) == 0 && popup->GetMenuItemID(i - 1) == 0) << i;
}

TEST_F(ViewSheetIndexTest, TheCoverPrintsWithItsCellsAndNames) {
  CRppView* v = Open();
  ASSERT_NE(v, nullptr);
  CRppDoc* doc = v->GetCoverDoc();
  const std::string pdf = m_tmp.File("cover.pdf");
  setenv("ULM_PRINT_FILE", pdf.c_str(), 1);
  FASQ_INI_PRINT& p = MapPrintSettings();
  const FASQ_INI_PRINT saved = p;
  const PAGESETM set = p.m_PageSets[PRINT_BUFFER - 1];
  p.AskMasc = 1;
  p.MultiPages = 0;
  p.Scale = p.ScaleUp = p.Square = p.SquareUp = p.PageNumber = p.PageNumberUp = p.SquareCenter = 0;
  p.m_PageSets[PRINT_BUFFER - 1].PrintWidth = 18000;
  // A scrolled window prints the same cover: the page does not follow the scroll.
  doc->IsOneScreen = false;
  doc->SQPoints = 300;
  Paint(v);
  v->ScrollToPosition(CPoint(80, 60));
  v->StartPrintKind(false, PRINT_BUFFER, false);
  unsetenv("ULM_PRINT_FILE");
  PAGESETM* sets = p.m_PageSets;
  p = saved;
  p.m_PageSets = sets;
  sets[PRINT_BUFFER - 1] = set;
  const std::string text = ulm::testing::RunProgram("pdftotext", {pdf, "-"}).output;
  // The name of the cell at the cover's lower left corner is printed.
  CNameSqPl namer(GetCurDB(2), GetCurDB(1));
  CString first = namer.NameSq(doc->m_rcExtent.left / MapEnv().sizx, doc->m_rcExtent.top / MapEnv().sizy);
  first.Trim();
  ASSERT_FALSE(first.IsEmpty());
  EXPECT_NE(text.find(first.GetString()), std::string::npos) << text;
  // The page as a picture: named cells in the first colour fill most of the printed cover.
  const std::string png = m_tmp.File("cover");
  ulm::testing::RunProgram("pdftoppm", {"-png", "-r", "30", "-singlefile", pdf, png});
  CPicture page;
  ASSERT_EQ(LoadPictureFile((png + ".png").c_str(), page), 0);
  const CSize size = page.GetPixelSize();
  int green = 0;
  for (int x = 0; x < size.cx; ++x)
    for (int y = 0; y < size.cy; ++y) green += page.GetPixel(x, y) == RGB(0, 255, 0);
  EXPECT_GT(green, size.cx * size.cy / 10);
}

}  // namespace

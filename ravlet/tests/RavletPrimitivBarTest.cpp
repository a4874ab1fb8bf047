// The symbol palettes on the demo town: one per scheme type with symbols and one more for a type
// with structure symbols, numbered for the settings file; only the active scheme's palette is on
// screen; a click chooses the symbol the symbol tool places; the places are saved and read back.
#include <map>
#include <string>
#include <vector>

#include "DemoCurBases.h"
#include "RavletDemoDoc.h"
#include "ostevan/PrimitivArray.h"
#include "ravlet/GlobalSettings.h"
#include "ravlet/PrimitivBar.h"
#include "ravlet/Ravlet.h"
#include "system/Profile.h"
#include "trosk/Viewer.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"

namespace {

class RavletDemoPalette : public RavletDemoDoc {
 protected:
  CPrimitivBar* Bar(int sxem, int variant) {
    for (CPrimitivBar* b : app->m_listTypeBars)
      if (b->m_nSxem == sxem && b->m_nVariant == variant) return b;
    return nullptr;
  }
  // The palettes on screen, as (type, variant).
  std::vector<std::pair<int, int>> Shown() {
    std::vector<std::pair<int, int>> out;
    for (CPrimitivBar* b : app->m_listTypeBars)
      if (b->m_hWnd && b->IsWindowVisible()) out.emplace_back(b->m_nSxem, b->m_nVariant);
    return out;
  }
  // The demo's symbols of a scheme type in figure order, read directly.
  std::vector<int> Symbols(int sxem) {
    std::vector<int> out;
    for (const auto& r : Query(demotest::City, "SELECT EQUIP.NUMFIG FROM EQUIPUSN INNER JOIN EQUIP ON "
                                               "EQUIPUSN.CODEQUIP = EQUIP.CODEQUIP AND EQUIPUSN.CODTPEQUIP = "
                                               "EQUIP.CODTPEQUIP WHERE EQUIPUSN.TYPTROSK = " +
                                                   std::to_string(sxem) + " ORDER BY EQUIP.NUMFIG"))
      out.push_back(std::stoi(r[0]));
    return out;
  }
  void Click(CPrimitivBar* bar, int button) {
    CRect r;
    bar->GetItemRect(button, &r);
    const LPARAM at = MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y);
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    bar->SendMessage(WM_LBUTTONUP, 0, at);
    ulm::testing::PumpPending();
  }
};

TEST_F(RavletDemoPalette, EachSchemeTypeGetsItsPalettesNumberedAndSizedFromItsSymbols) {
  // Type 1 (chambers) has valves, meters and the inner structure's point, type 2 (the station)
  // also pumps; the point and the pumps are structure symbols; the consumers' type 3 has none.
  const std::vector<int> chamber = Symbols(1), station = Symbols(2);
  ASSERT_FALSE(chamber.empty());
  ASSERT_FALSE(station.empty());
  const auto structuralOf = [](const std::vector<int>& symbols) {
    std::vector<int> out;
    for (int f : symbols)
      if (trosk::PrimitivArray().IsStruct(f)) out.push_back(f);
    return out;
  };
  const std::vector<int> chamberPoints = structuralOf(chamber), structural = structuralOf(station);
  ASSERT_FALSE(structural.empty());
  EXPECT_EQ(chamberPoints, std::vector<int>{9});

  struct Case {
    int sxem, variant;
    std::vector<int> symbols;
    int number;
  };
  const std::vector<Case> cases = {
      {1, 0, chamber, 1}, {1, 1, chamberPoints, 2}, {2, 0, station, 3}, {2, 1, structural, 4}, {3, 0, {}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sxem << "/" << c.variant);
    CPrimitivBar* bar = Bar(c.sxem, c.variant);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->m_numfigs, c.symbols);
    EXPECT_EQ(bar->m_nButtons, int(c.symbols.size()));
    EXPECT_EQ(bar->m_nNumber, c.number);
    // A type without symbols gets no window; the others float hidden until a scheme shows them.
    EXPECT_EQ(::IsWindow(bar->GetSafeHwnd()) != FALSE, !c.symbols.empty());
    EXPECT_EQ(bar->m_nShow, 1);
    if (c.symbols.empty()) continue;
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_TRUE(bar->IsFloating());
    EXPECT_EQ(bar->GetCount(), int(c.symbols.size()));
    EXPECT_EQ(bar->m_nColumns, 6);
    CString text;
    bar->GetWindowText(text);
    EXPECT_EQ(text, bar->m_strCaption);
    EXPECT_EQ(bar->GetItemID(0), UINT(ID_PRIMITIV_FIRST));
    // The default settings give 31 x 41 buttons.
    CRect r;
    bar->GetItemRect(0, &r);
    EXPECT_EQ(r.Size(), CSize(31, 41));
    // The first symbol is the type's current one.
    const auto& choice = app->m_primitivChoice[c.sxem];
    EXPECT_EQ(c.variant ? choice.second : choice.first, c.symbols.front());
  }
  // No palette of a type without symbols in its structural variant, none for type 0.
  EXPECT_EQ(Bar(3, 1), nullptr);
  EXPECT_EQ(Bar(0, 0), nullptr);
  const demo::Rows name = Query(demotest::City, "SELECT NAMSCHEM FROM typtrosk WHERE TYPTROSK = 2");
  ASSERT_EQ(name.size(), 1u);
  EXPECT_EQ(std::string(Bar(2, 0)->m_strCaption.GetString()), name[0][0] + " ");

  // A larger button setting resizes the palettes.
  app->m_nButtonSize = 40;
  ResizePrimitivBars();
  CRect r;
  Bar(1, 0)->GetItemRect(0, &r);
  EXPECT_EQ(r.Size(), CSize(40, 41));
  CSize button, image;
  PrimitivBarSizes(40, 23, button, image);
  EXPECT_EQ(Bar(1, 0)->m_sizeImage, image);
}

TEST_F(RavletDemoPalette, TheActiveSchemesPaletteShowsAndAClickChoosesItsSymbol) {
  const demo::Rows station = Query(demotest::Net, "SELECT DISTINCT NUMNODE FROM scrged WHERE SXEM = 2");
  ASSERT_EQ(station.size(), 1u);
  // The station's scheme names the equipment it does not draw; nothing is saved on closing.
  ulm::testing::MessageBoxAnswerer boxes(IDNO);
  CTroskDoc* chamber = Open(3, 1);
  ASSERT_NE(chamber, nullptr);
  using Shown_t = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Shown(), (Shown_t{{1, 0}}));
  EXPECT_EQ(Bar(1, 0)->m_nShow, 2);
  EXPECT_EQ(Bar(2, 0)->m_nShow, 1);
  CTroskDoc* pumps = Open(std::stol(station[0][0]), 2);
  ASSERT_NE(pumps, nullptr);
  EXPECT_EQ(Shown(), (Shown_t{{2, 0}}));
  // The structure-input mode swaps the type's variants at the frame's next paint.
  pumps->m_nPlaceMode = 1;
  frame->SendMessage(WM_PAINT);
  EXPECT_EQ(Shown(), (Shown_t{{2, 1}}));
  pumps->m_nPlaceMode = 0;
  frame->SendMessage(WM_PAINT);
  EXPECT_EQ(Shown(), (Shown_t{{2, 0}}));

  // A click on the second button makes its symbol the type's current one, for the symbol tool too;
  // the structural choice stays.
  CPrimitivBar* bar = Bar(2, 0);
  ASSERT_GE(bar->GetCount(), 2);
  bar->UpdateWindow();
  EXPECT_TRUE(bar->m_bPainted);
  const int structural = app->m_primitivChoice[2].second;
  Click(bar, 1);
  EXPECT_EQ(app->m_primitivChoice[2].first, bar->m_numfigs[1]);
  EXPECT_EQ(app->m_primitivChoice[2].second, structural);
  EXPECT_EQ(app->ChosenPrimitiv(2, false), bar->m_numfigs[1]);
  EXPECT_EQ(bar->Current(), bar->m_numfigs[1]);
  // The other type's choice is its own.
  EXPECT_EQ(app->m_primitivChoice[1].first, Bar(1, 0)->m_numfigs[0]);
  // Over a button the status bar names its symbol; off the buttons it is empty.
  CRect r;
  bar->GetItemRect(1, &r);
  bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  CString pane = frame->m_wndStatusBar.GetPaneText(0);
  EXPECT_EQ(pane, trosk::PrimitivArray().GetNumfigName(bar->m_numfigs[1]));
  EXPECT_FALSE(pane.IsEmpty());
  bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  EXPECT_TRUE(frame->m_wndStatusBar.GetPaneText(0).IsEmpty());
  app->CloseAllDocuments(TRUE);
  ulm::testing::PumpPending();
}

TEST_F(RavletDemoPalette, PlacesAreSavedForThePalettesShownAndReadBackWithinTheScreen) {
  const CString ini = app->SettingsPath();
  // A never-shown palette (the station's) keeps its section as it was.
  ASSERT_NE(Bar(2, 0), nullptr);
  const int station = Bar(2, 0)->m_nNumber;
  WritePrivateProfileString(CPrimitivBar::Section(station), "Mark", "7", ini);
  CTroskDoc* chamber = Open(3, 1);
  ASSERT_NE(chamber, nullptr);
  CPrimitivBar* bar = Bar(1, 0);
  bar->UpdateWindow();
  ASSERT_TRUE(bar->m_bPainted);
  ASSERT_NE(bar->m_pFloatFrame, nullptr);
  bar->m_pFloatFrame->SetWindowPos(nullptr, 120, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  CRect was;
  bar->GetWindowRect(&was);
  SavePrimitivBars();
  const CString one = CPrimitivBar::Section(1);
  EXPECT_EQ(one, "Primitiv-Bar1");
  EXPECT_EQ(GetPrivateProfileInt(one, "BarID", 0, ini), 15400u);
  EXPECT_EQ(GetPrivateProfileInt(one, "Visible", 0, ini), 1u);
  EXPECT_EQ(GetPrivateProfileInt(one, "Floating", 0, ini), 1u);
  EXPECT_EQ(int(GetPrivateProfileInt(one, "MRUFloatXPos", 0, ini)), was.left);
  EXPECT_EQ(int(GetPrivateProfileInt(one, "MRUFloatYPos", 0, ini)), was.top);
  EXPECT_GT(was.left, 100);
  EXPECT_EQ(GetPrivateProfileInt(CPrimitivBar::Section(station), "Mark", 0, ini), 7u);
  EXPECT_EQ(GetPrivateProfileInt(CPrimitivBar::Section(station), "BarID", 0, ini), 0u);

  // Made again, the palette comes back where it was; a place far off the screen reads as 0.
  WritePrivateProfileString(CPrimitivBar::Section(station), "MRUFloatXPos", "20000", ini);
  WritePrivateProfileString(CPrimitivBar::Section(station), "MRUFloatYPos", "50", ini);
  app->CloseAllDocuments(TRUE);
  CreatePrimitivBars(frame);
  CRect placed;
  ASSERT_NE(Bar(1, 0)->m_pFloatFrame, nullptr);
  Bar(1, 0)->GetWindowRect(&placed);
  EXPECT_EQ(placed.TopLeft(), was.TopLeft());
  ASSERT_NE(Bar(2, 0)->m_pFloatFrame, nullptr);
  Bar(2, 0)->GetWindowRect(&placed);
  EXPECT_EQ(placed.TopLeft(), CPoint(0, 50));
  EXPECT_TRUE(Shown().empty());
}

}  // namespace

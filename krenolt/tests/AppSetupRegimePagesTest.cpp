// The switching, regime, print and per-object scale pages on the demo town, driven by real clicks
// and keys; the print page also alone, as the view's print-settings command shows it.
#include "SetupPagesFixture.h"
#include "res/setup.h"
#include "res/shell.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "testing/UiColourAnswer.h"

using namespace setuptest;

TEST_F(SetupPagesTest, PrintSettingsAloneCloseOnOkAfterWritingAndReadBack) {
  Open();
  CString caption;
  bool marginOffAtStart = false, marginOnAfterClick = false;
  {
    // The page is run as a dialog of its own, without the sheet; the block ends its life before
    // the restart below.
    CSetupPrintP page(false);
    // The steps have to be registered before DoModal, which does not return until the dialog is
    // closed; they run once the page is on screen.
    ulm::testing::WhenShown(page, [&] {
      page.GetWindowText(caption);
      marginOffAtStart = !page.GetDlgItem(3087)->IsWindowEnabled();
      Tick(&page, 1409);
      Tick(&page, 3044);
      marginOnAfterClick = page.GetDlgItem(3087)->IsWindowEnabled() != FALSE;
      Choose(&page, 3087, 2);
      // The item is looked up by its data, the stored code 2, so the test does not depend on the
      // order of the list.
      Choose(&page, 33328, IndexOfData(&page, 33328, 2));
      Type(&page, 3195, "1.5");
      // Alone, the page has its own OK button; clicking it must both write the keys and end the
      // dialog.
      Tick(&page, IDOK);
    });
    ASSERT_EQ(page.DoModal(), IDOK);
  }
  EXPECT_EQ(caption, Text(IDS_PRINT_SETTINGS));
  EXPECT_TRUE(marginOffAtStart);
  EXPECT_TRUE(marginOnAfterClick);
  IniKeys keys = Keys();
  EXPECT_EQ(keys["Print/Graticule"], "1");
  EXPECT_EQ(keys["Print/MultiPages"], "1");
  EXPECT_EQ(keys["Print/MultiPagesMargin"], "2");
  EXPECT_EQ(keys["Print/PrintColor"], "2");
  Restart();
  EXPECT_EQ(app->Graticule, 1);
  EXPECT_EQ(app->MultiPagesMargin, 2);
  EXPECT_EQ(app->PrintColor, 2);
  // Compared as a number after the restart, so the way 1.5 is written in the key file is left
  // open.
  EXPECT_DOUBLE_EQ(app->NoPrintSmallSize, 1.5);

  // The next opening selects the colour stored; Cancel writes nothing.
  int colourShown = -1;
  // The whole text of the file is kept, so the comparison after Cancel catches a rewritten line as
  // well as a changed value.
  std::string before = ulm::testing::ReadTextFile(Fasq());
  {
    CSetupPrintP page(false);
    ulm::testing::WhenShown(page, [&] {
      auto* box = static_cast<CComboBox*>(page.GetDlgItem(33328));
      // An empty selection has no item data to ask for; -1 then stands for it and fails the check
      // against 2.
      colourShown = box->GetCurSel() < 0 ? -1 : static_cast<int>(box->GetItemData(box->GetCurSel()));
      Tick(&page, 1410);
      Tick(&page, IDCANCEL);
    });
    EXPECT_EQ(page.DoModal(), IDCANCEL);
  }
  EXPECT_EQ(colourShown, 2);
  EXPECT_EQ(ulm::testing::ReadTextFile(Fasq()), before);
}

TEST_F(SetupPagesTest, RegimeColoursAreWrittenAtOnceAndResultLabelsOnlyWithCalculation) {
  Open();
  // Calculation and a heat system together bring up the supply and return controls; the visibility
  // checks below rest on both.
  ASSERT_TRUE(app->VOSPRA);
  ASSERT_TRUE(app->IsHeatSystem());
  // The answers are used in the order of the clicks: 1361 gets green, 1364 gets RGB(1, 2, 3).
  ulm::testing::ColourDialogAnswerer colours({RGB(0, 128, 0), RGB(1, 2, 3)});
  bool supplyShown = false, plainHidden = false;
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              Go(s, &s.m_regime);
              // In a heat system control 1365 is shown where 1360 is hidden.
              supplyShown = s.m_regime.GetDlgItem(1365)->IsWindowVisible() != FALSE;
              plainHidden = !s.m_regime.GetDlgItem(1360)->IsWindowVisible();
              Tick(&s.m_regime, 1361);
              Tick(&s.m_regime, 1364);
              Type(&s.m_regime, 3185, "12.5");
              PressCancel(s);
            }),
            IDCANCEL);
  EXPECT_TRUE(supplyShown);
  EXPECT_TRUE(plainHidden);
  IniKeys keys = Keys();
  // The colours stand in the file in spite of the cancel: 128 * 256 = 32768, and 1 + 2 * 256 + 3 *
  // 65536 = 197121. The font size typed in the same run waited for OK and is absent.
  EXPECT_EQ(keys["Global/ColorStrel"], "32768");
  EXPECT_EQ(keys["Global/ColorHQObr"], "197121");
  EXPECT_EQ(keys.count("Global/FontSizeHQ"), 0u);

  // Taken anew, so that the colours stored by the cancelled run do not count as changes of this
  // one.
  IniKeys before = Keys();
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              Go(s, &s.m_regime);
              Type(&s.m_regime, 3185, "12.5");
              Type(&s.m_regime, 1390, "3");
              PressOk(s);
            }),
            IDOK);
  IniKeys changed = ChangedKeys(before, Keys());
  // The size is checked before the entries are read by index, since that reading would itself add
  // a missing key to the map.
  EXPECT_EQ(changed.size(), 2u);
  EXPECT_DOUBLE_EQ(std::atof(changed["Global/FontSizeHQ"].c_str()), 12.5);
  EXPECT_DOUBLE_EQ(std::atof(changed["Global/SizeStrel"].c_str()), 3);

  // Without calculation the page keeps to arrows and paths: the result labels are left alone.
  app->VOSPRA = false;
  // Localisation is another reason for the regime page to be in the sheet; with calculation off it
  // keeps the page reachable.
  app->Localiz = 1;
  before = Keys();
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              Go(s, &s.m_regime);
              EXPECT_FALSE(s.m_regime.GetDlgItem(3185)->IsWindowVisible());
              Tick(&s.m_regime, 1376);
              PressOk(s);
            }),
            IDOK);
  // Just the click on 1376 leaves a key: the hidden label controls, 3185 among them, write nothing
  // on OK.
  EXPECT_EQ(ChangedKeys(before, Keys()), (IniKeys{{"Global/LocLastBr", "0"}}));
}

TEST_F(SetupPagesTest, ResultLabelTypesTakeTheColoursAndTheFontOfTheRegimePage) {
  // The supply label's colour is planted before the start, while the return label keeps its
  // default; the two types can then be told apart by colour.
  WritePrivateProfileString("Global", "ColorHQ", "65280", Fasq().c_str());
  Open();
  ReadAllCn(*app);
  // The argument picks the label: false builds the return type, code 1001, and true the supply
  // type, code 1000.
  app->AddCalcLabelType(false);
  app->AddCalcLabelType(true);
  const int cn = GetCurCnNum();
  TPNAME ret, sup;
  ASSERT_TRUE(FindTpname(cn, 2, 1001, ret));
  ASSERT_TRUE(FindTpname(cn, 2, 1000, sup));
  // Colours from their keys (the return type's by default blue); both in the font of NumFontHQ.
  EXPECT_EQ(COLORREF(ret.ICOLOUR), RGB(0, 0, 255));
  EXPECT_EQ(COLORREF(sup.ICOLOUR), RGB(0, 255, 0));
  TPFONT first;
  // Font 1 is looked up to compare names too: a type has to carry the font's name along with its
  // number.
  ASSERT_TRUE(FindFont(cn, 1, first));
  EXPECT_EQ(ret.NUMFONT, 1);
  EXPECT_EQ(ret.NAMFONT, first.NAMFONT);
  EXPECT_EQ(sup.NAMFONT, first.NAMFONT);
  EXPECT_EQ(app->GetCalcLabelType(true)->name, Text(IDS_CALC_LABEL_SUPPLY));
  EXPECT_EQ(app->GetCalcLabelType(false)->name, Text(IDS_CALC_LABEL_RETURN));
  EXPECT_DOUBLE_EQ(app->GetCalcLabelType(false)->alterA, 25.0);
  EXPECT_DOUBLE_EQ(app->GetCalcLabelType(false)->alterB, 0.0);

  // The page shows the return type's font; a colour picked reaches its type at once, the font
  // chosen reaches both types on OK.
  ulm::testing::ColourDialogAnswerer colours({RGB(1, 2, 3)});
  int fontShown = -1;
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              Go(s, &s.m_regime);
              auto* fonts = static_cast<CComboBox*>(s.m_regime.GetDlgItem(3188));
              fontShown = static_cast<int>(fonts->GetItemData(fonts->GetCurSel()));
              Tick(&s.m_regime, 1364);
              // The font is found by its number 3 held as item data, not by its place in the list.
              Choose(&s.m_regime, 3188, IndexOfData(&s.m_regime, 3188, 3));
              PressOk(s);
            }),
            IDOK);
  EXPECT_EQ(fontShown, 1);
  // Both types are looked up again, because ret and sup are the test's own objects, filled before
  // the page changed anything.
  ASSERT_TRUE(FindTpname(cn, 2, 1001, ret));
  ASSERT_TRUE(FindTpname(cn, 2, 1000, sup));
  EXPECT_EQ(COLORREF(ret.ICOLOUR), RGB(1, 2, 3));
  // The colour picked belonged to the return label, so the supply label stays green although the
  // font change reaches both.
  EXPECT_EQ(COLORREF(sup.ICOLOUR), RGB(0, 255, 0));
  EXPECT_EQ(ret.NUMFONT, 3);
  EXPECT_EQ(sup.NUMFONT, 3);
  EXPECT_EQ(Keys()["Global/NumFontHQ"], "3");

  // Outside heat networks the one type is built again in place under its plain name.
  const INT_PTR count = RTpname.GetCount();
  app->SYSTEM = 4;
  app->AddCalcLabelType(false);
  EXPECT_EQ(RTpname.GetCount(), count);
  EXPECT_EQ(app->GetCalcLabelType(false)->name, Text(IDS_CALC_LABEL));
  // The rebuilt type takes over the colour picked on the page, so the pick was stored and not
  // merely painted.
  EXPECT_EQ(COLORREF(app->GetCalcLabelType(false)->ICOLOUR), RGB(1, 2, 3));
  FreeCnDraw();
  // The types these pointers lead to go with FreeCnDraw, so the pointers are cleared at once and
  // nothing can follow them later.
  app->m_pCalcLabel[0] = app->m_pCalcLabel[1] = nullptr;
}

TEST_F(SetupPagesTest, SwitchingPageTakesTheChosenDateFormat) {
  Open();
  // The start format is pinned at 2, which makes choosing format 1 below a real change.
  ASSERT_EQ(app->FORMATDATE, 2);
  int formats = 0;
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              Go(s, &s.m_switch);
              formats = static_cast<CComboBox*>(s.m_switch.GetDlgItem(1022))->GetCount();
              Choose(&s.m_switch, 1022, IndexOfData(&s.m_switch, 1022, 1));
              Choose(&s.m_switch, 1339, IndexOfData(&s.m_switch, 1339, 3));
              Tick(&s.m_switch, 3151);
              PressOk(s);
            }),
            IDOK);
  EXPECT_EQ(formats, 2);  // the formats that serve input
  EXPECT_EQ(app->FORMATDATE, 1);
  // One choice sets the format twice over: as a Windows date picture and, in SFORMATDATEW, as
  // strftime codes.
  EXPECT_EQ(app->SFORMATDATE, "dd.MM.yyyy");
  EXPECT_EQ(app->SFORMATDATEW, "%d.%m.%Y");
  EXPECT_EQ(app->MODDEFDATE, 3);
  EXPECT_EQ(Keys()["Global/ShowVospraForm"], "1");
  app->m_SettingsRead = 1;
  app->SaveSettings();
  // The format is read back after SaveSettings and a restart, so code and picture must both
  // survive the round trip.
  Restart();
  EXPECT_EQ(app->SFORMATDATE, "dd.MM.yyyy");
  EXPECT_EQ(app->FORMATDATE, 1);
}

TEST_F(SetupPagesTest, ObjectScaleAppliesOnlyTheCoefficientsGivenAndRedrawsEvenAfterCancel) {
  Open();
  ReadAllCn(*app);
  int types = 0;
  CString aShown, bShown;
  std::vector<LEVELS*> chosen;
  bool redrawAfterCancel = false;
  // The answer is laid down beforehand, as the question appears while the click on the reset
  // button is still being handled.
  m_boxes->Answer(Text(IDS_MASC_RESET_ALL).str(), IDNO);
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              CSetupMascObjP* p = s.m_pMascObj[0];
              Go(s, p);
              types = p->m_listTypes.GetCount();
              // With too few types the sheet is still closed, so that RunSheet returns and the
              // check on the count below can report it.
              if (types < 2) return PressCancel(s);
              auto* t0 = p->TypeAt(0);
              // Written straight into the live type, so the two chosen types hold 4 and 0 when the
              // page gathers its common values.
              t0->alterA = 4;  // the two chosen types differ in their first coefficient
              for (int i : {0, 1}) {
                p->m_listTypes.SetSel(i);
                chosen.push_back(p->TypeAt(i));
              }
              // Selecting by code sends no notification in Windows, so the list's selection change
              // is sent by hand; without it the page would not refill its fields.
              p->SendMessage(WM_COMMAND, MAKEWPARAM(3139, LBN_SELCHANGE), (LPARAM)p->m_listTypes.m_hWnd);
              p->GetDlgItemText(3142, aShown);
              p->GetDlgItemText(3141, bShown);
              Type(p, 3141, "2");
              // Applies the fields to the chosen types: the typed 2 goes to both, while the blank
              // field leaves each type its own value.
              Tick(p, 3140);
              Tick(p, 3145);  // reset all, answered No
              PressCancel(s);
              redrawAfterCancel = s.RedrawDue(IDCANCEL);
            }),
            IDCANCEL);
  ASSERT_GE(types, 2) << "the demo town has node types";
  // The first coefficients differ, 4 against 0, so the field stays blank; the second ones agree
  // and are shown as 1.00.
  EXPECT_EQ(aShown, "");
  EXPECT_EQ(bShown.Trim(), "1.00");
  // The coefficients were applied before the sheet closed and Cancel does not take them back, so a
  // redraw is due even then.
  EXPECT_TRUE(redrawAfterCancel);
  EXPECT_DOUBLE_EQ(chosen[0]->alterA, 4);
  EXPECT_DOUBLE_EQ(chosen[1]->alterA, 0);
  for (LEVELS* t : chosen) {
    EXPECT_DOUBLE_EQ(t->alterB, 2);
    EXPECT_TRUE(t->alterOn);
    // Each type has its own key, built from its number CN and its name for coefficient 1, the
    // second one counting from 0.
    std::string key = "Nreg_" + std::to_string(t->CN) + "/" + t->GetAlterMashKey(1).str();
    EXPECT_EQ(Keys()[key], "2") << key;
  }
  EXPECT_TRUE(m_boxes->Shown(Text(IDS_MASC_RESET_ALL).str()));
  // Comes last, because the pointers in chosen lead into the types that are released here.
  FreeCnDraw();
}

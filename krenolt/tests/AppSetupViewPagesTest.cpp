// The settings pages of scale, view, buffers, search and graphic input on the demo town, driven by
// real clicks and keys: what OK writes, what Cancel leaves, and the values the pages refuse.
#include "SetupPagesFixture.h"
#include "res/setup.h"

using namespace setuptest;

TEST_F(SetupPagesTest, OneChangePerPageWritesExactlyItsKeysAndTheNextStartReadsThem) {
  Open();
  // The setting starts at 1, so the click on 3144 is expected to store 0.
  ASSERT_EQ(app->IsNoMiddle, 1);
  IniKeys before = Keys();
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              Go(s, &s.m_masc);
              Tick(&s.m_masc, 3144);
              // The zoom typed here is missing from the expected keys below: it is handed to the
              // view as a number and not stored.
              Type(&s.m_masc, 1158, "2.5");
              Go(s, &s.m_view);
              Type(&s.m_view, 1000, "50");  // no screen is narrower than 100 mm
              Go(s, &s.m_buffers);
              Type(&s.m_buffers, 1385, "4");
              Go(s, &s.m_search);
              Tick(&s.m_search, 3030);
              PressOk(s);
            }),
            IDOK);
  // The width of 50 is raised to 100 without a message, unlike the buffer counts, which are
  // refused with one.
  EXPECT_TRUE(TakeBoxes().empty());
  IniKeys changed = ChangedKeys(before, Keys());
  // Five keys for visits to four pages: a page writes what was changed on it, apart from the
  // wildcard noted below.
  EXPECT_EQ(changed, (IniKeys{{"Global/IsNoMiddle", "0"},
                              {"Global/DisplayW", "100"},
                              {"Global/MaxBuffer", "4"},
                              {"Global/WILDCARDST", "*"},  // the wildcard's text is written on every OK
                              {"Nreg_10/TypeMarkFind", "2"}}));
  Restart();
  EXPECT_EQ(app->IsNoMiddle, 0);
  EXPECT_EQ(app->DisplayW, 100);
  EXPECT_EQ(app->MaxBuffer, 4);
  EXPECT_EQ(app->TypeMarkFind, 2);
  EXPECT_EQ(app->WILDCARDST, '*');
}

TEST_F(SetupPagesTest, CancelWritesNothingAndTheScalePageHandsBackWhatTheViewApplies) {
  Open();
  // The file is compared as text, so even a key written again with its old value in another form
  // would show.
  std::string before = ulm::testing::ReadTextFile(Fasq());
  EXPECT_EQ(RunSheet([&](CSetupPrSh& s) {
              Go(s, &s.m_masc);
              Tick(&s.m_masc, 1380);
              Go(s, &s.m_view);
              Tick(&s.m_view, 1008);
              Go(s, &s.m_buffers);
              Type(&s.m_buffers, 1386, "1");
              Go(s, &s.m_search);
              Type(&s.m_search, 1000, "");
              PressCancel(s);
            }),
            IDCANCEL);
  EXPECT_EQ(ulm::testing::ReadTextFile(Fasq()), before);

  // OK: the zoom and the buffer's zoom step come back as numbers, the bar size as a change, and a
  // new unit reloads the unit scales are shown in.
  CSetupPrSh* seen = nullptr;
  float zoom = 0, koef = 0;
  bool larg = false;
  int unitItems = -1;
  CString sign;
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              seen = &s;
              Go(s, &s.m_masc);
              unitItems = static_cast<CComboBox*>(s.m_masc.GetDlgItem(3045))->GetCount();
              // Unit 2 is found by its item data; after OK the application must show it as
              // centimetres, with 100 of them to the metre.
              Choose(&s.m_masc, 3045, IndexOfData(&s.m_masc, 3045, 2));
              Type(&s.m_masc, 1158, "2.5");
              Type(&s.m_masc, 1159, "1.5");
              Tick(&s.m_masc, 1380);
              PressOk(s);
              // Read after OK but still inside the callback, while the page object is there; the
              // view picks up the same three members.
              zoom = s.m_masc.m_zoom;
              koef = s.m_masc.m_KoefPlMI;
              larg = s.m_masc.m_bLargToolBarChanged;
            }),
            IDOK);
  EXPECT_EQ(unitItems, 3);
  EXPECT_FLOAT_EQ(zoom, 2.5f);
  EXPECT_FLOAT_EQ(koef, 1.5f);
  EXPECT_TRUE(larg);
  EXPECT_EQ(app->MascShowNum, 2);
  EXPECT_EQ(app->m_MascShowUnit, "см");
  EXPECT_DOUBLE_EQ(app->m_MascShowFactor, 100.0);
  EXPECT_EQ(Keys()["Global/MascShowNum"], "2");
}

TEST_F(SetupPagesTest, ChecksRefuseBadValuesAndKeepThePageOpen) {
  // Both counts are set to 4 before the start, so the 3 typed later is a lowering and the 5 is
  // more than the buffers there are.
  ASSERT_TRUE(WritePrivateProfileString("Global", "MaxBuffer", "4", Fasq().c_str()));
  ASSERT_TRUE(WritePrivateProfileString("Global", "MaxVisBuffer", "4", Fasq().c_str()));
  Open();
  const CString visMore = Text(IDS_SETUP_VISBUF_MORE);
  int activeAfterTab = -1, activeAfterOk = -1;
  bool openAfterOk = false;
  std::vector<std::string> boxesAfterTab, boxesAfterOk, boxesAfterLowering;
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              Go(s, &s.m_buffers);
              Type(&s.m_buffers, 1385, "3");
              Type(&s.m_buffers, 1386, "5");
              // Five visible buffers out of three cannot be: the move to the view page is refused
              // with one box, and the buffers page stays active.
              Go(s, &s.m_view);
              activeAfterTab = s.GetActiveIndex();
              boxesAfterTab = TakeBoxes();
              // OK runs the same check as changing the tab. The boxes were taken just before, so
              // the next batch belongs to OK alone.
              PressOk(s);
              openAfterOk = ::IsWindowVisible(s.m_hWnd) != FALSE;
              activeAfterOk = s.GetActiveIndex();
              boxesAfterOk = TakeBoxes();
              // Fewer buffers than before are taken, with a word that the rest go at the next start.
              Type(&s.m_buffers, 1386, "2");
              // Two visible out of three passes, so this OK closes the sheet; the message about
              // fewer buffers informs and does not stop it.
              PressOk(s);
              boxesAfterLowering = TakeBoxes();
            }),
            IDOK);
  // Scale, marks and view come before it in the main sheet, hence index 3.
  const int buffersPage = 3;
  EXPECT_EQ(activeAfterTab, buffersPage);
  EXPECT_EQ(boxesAfterTab, std::vector<std::string>{visMore.str()});
  EXPECT_TRUE(openAfterOk);
  EXPECT_EQ(activeAfterOk, buffersPage);
  EXPECT_EQ(boxesAfterOk, std::vector<std::string>{visMore.str()});
  EXPECT_EQ(boxesAfterLowering, std::vector<std::string>{Text(IDS_SETUP_BUF_FEWER).str()});
  // The new count is in force in the settings at once, even though the message speaks of the next
  // start.
  EXPECT_EQ(app->MaxBuffer, 3);
  EXPECT_EQ(Keys()["Global/MaxBuffer"], "3");
  EXPECT_EQ(Keys()["Global/MaxVisBuffer"], "2");

  // Outside the spin's range the number is refused as well; an empty wildcard is character 0.
  bool stayed = false;
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              Go(s, &s.m_buffers);
              Type(&s.m_buffers, 1385, "0");
              Go(s, &s.m_search);
              stayed = s.GetActiveIndex() == buffersPage;
              // Typed without going back to the page, since the refused 0 has kept it active.
              Type(&s.m_buffers, 1385, "7");
              Go(s, &s.m_search);
              Type(&s.m_search, 1000, "");
              PressOk(s);
            }),
            IDOK);
  EXPECT_TRUE(stayed);
  // The one box is the refusal of 0. Raising the count from 3 to 7 causes none, unlike the
  // lowering above.
  EXPECT_EQ(TakeBoxes().size(), 1u);
  EXPECT_EQ(app->MaxBuffer, 7);
  // The empty field becomes character 0 in memory and an empty text in the key file.
  EXPECT_EQ(app->WILDCARDST, '\0');
  EXPECT_EQ(Keys()["Global/WILDCARDST"], "");
}

TEST_F(SetupPagesTest, TheViewPageRedrawsForPictureSettingsAndSwitchesItsTips) {
  Open();
  // Tips are switched off in memory, so the page opens with the tips' own controls disabled and
  // the click on 1418 turns them on.
  app->ShowToolTip = 0;
  bool enabledBefore = true, enabledAfter = false, redraw = false;
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              Go(s, &s.m_view);
              enabledBefore = s.m_view.GetDlgItem(1419)->IsWindowEnabled() != FALSE;
              Tick(&s.m_view, 1418);
              enabledAfter = s.m_view.GetDlgItem(1424)->IsWindowEnabled() != FALSE;
              // The smallest size drawn affects the picture; this is the change that makes the
              // redraw due, as tips on their own do not.
              Type(&s.m_view, 3173, "2.5");
              Tick(&s.m_view, 1422);
              PressOk(s);
              redraw = s.RedrawDue(IDOK);
            }),
            IDOK);
  EXPECT_FALSE(enabledBefore);
  EXPECT_TRUE(enabledAfter);
  EXPECT_TRUE(redraw);
  EXPECT_DOUBLE_EQ(app->NoDrawSmallSize, 2.5);
  EXPECT_EQ(app->ShowToolTip, 1);
  // The icons' message is the single box: it tells of a later effect and does not keep the sheet
  // open.
  EXPECT_EQ(TakeBoxes(), std::vector<std::string>{Text(IDS_SETUP_ICONS_LATER).str()});
  // Tips alone change no picture.
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              Go(s, &s.m_view);
              // Changes a detail of the tips and nothing that is drawn, so the same question to
              // the sheet now gets no for an answer.
              Tick(&s.m_view, 1419);
              PressOk(s);
              redraw = s.RedrawDue(IDOK);
            }),
            IDOK);
  EXPECT_FALSE(redraw);
}

TEST_F(SetupPagesTest, GraphicInputPageKeepsOneSeparatorCharacterAndWarnsOfALaterSelectionMode) {
  Open(true);
  // Mode 2 is in force at the start; whether the page warns depends on how the choice compares
  // with it.
  ASSERT_EQ(app->FLSelAny2, 2);
  const std::string later = Text(IDS_SETUP_SELANY_LATER).str();
  CString title;
  std::vector<std::string> boxesTyping;
  bool offsetShown = false;
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              Go(s, &s.m_grInput);
              offsetShown = s.m_grInput.GetDlgItem(1211)->IsWindowVisible() != FALSE;
              // Two characters are typed where one fits: the field is cut back to "a" while
              // typing, with one box, and not first on OK.
              Type(&s.m_grInput, 1196, "ab");
              s.m_grInput.GetDlgItemText(1196, title);
              boxesTyping = TakeBoxes();
              // Code 3 differs from the mode in force, so OK stores it and says that it takes
              // effect later.
              Choose(&s.m_grInput, 3153, IndexOfData(&s.m_grInput, 3153, 3));
              Choose(&s.m_grInput, 3113, 0);
              PressOk(s);
            }),
            IDOK);
  EXPECT_TRUE(offsetShown);  // the demo town is a heat network
  EXPECT_EQ(title, "a");
  EXPECT_EQ(boxesTyping, std::vector<std::string>{Text(IDS_SETUP_ONE_CHAR).str()});
  EXPECT_EQ(TakeBoxes(), std::vector<std::string>{later});
  IniKeys keys = Keys();
  EXPECT_EQ(keys["Tavimor/TitleRazd"], "a");
  EXPECT_EQ(keys["Tavimor/FLSelAny2"], "3");
  EXPECT_EQ(keys["Tavimor/NoNodeMove"], "0");
  EXPECT_EQ(app->m_SelAnyMode, 2);  // the mode in force stays until the next start

  // The same code as the one in force: no word, nothing written.
  IniKeys before = Keys();
  ASSERT_EQ(RunSheet([&](CSetupPrSh& s) {
              Go(s, &s.m_grInput);
              // The choice is compared with the mode in force, 2, and not with the 3 already
              // stored. It therefore counts as no change, and the restart below still reads 3.
              Choose(&s.m_grInput, 3153, IndexOfData(&s.m_grInput, 3153, 2));
              PressOk(s);
            }),
            IDOK);
  EXPECT_TRUE(TakeBoxes().empty());
  // An empty difference: OK on a page without changes leaves the key file's values as they are.
  EXPECT_EQ(ChangedKeys(before, Keys()), (IniKeys{}));
  Restart();
  EXPECT_EQ(app->TitleRazd, 'a');
  EXPECT_EQ(app->FLSelAny2, 3);
  EXPECT_EQ(app->NoNodeMove, 0);
}

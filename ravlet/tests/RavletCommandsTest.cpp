// The editor's application commands over the demo town, in real windows: the print frames dialog
// (listing, a new frame, deletion, each in one transaction), deleting a scheme (one transaction,
// passports on request, a refused statement deletes nothing), the damages command through a
// stand-in orders library, and the recent-schemes list's rules and menu.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoSqlite.h"
#include "oradsy/InpCom.h"
#include "RavletDemoDoc.h"
#include "ravlet/Commands.h"
#include "ravlet/SmallDialogs.h"
#include "res/CommandIds.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "testing/TempFolder.h"
#include "testing/UiFileAnswer.h"
#include "testing/UiModalActs.h"
#include "ui/CommonDialogs.h"
#include "ui/Menu.h"

#include <QFileDialog>

namespace {

// The fixture's helpers read the two sides that the dialog tests compare: what a list box shows,
// and how many rows the network base holds for it. Both counts go through Count on the network
// base, so a check does not depend on what the dialog remembers.
class RavletDemoCmd : public RavletDemoDoc {
 protected:
  // Copies the lines out in display order, so the result can be kept after the dialog has closed
  // and compared whole. An empty list gives an empty vector.
  std::vector<std::string> ListItems(CListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) {
      CString t;
      list.GetText(i, t);
      out.push_back(t.GetString());
    }
    return out;
  }
  // Clicks directly, for steps whose effect is read on the very next line. A button that opens a
  // further dialog for the next queued act is pressed with a posted click instead.
  void ClickButton(CDialog& d, int id) { ulm::testing::Click(d.GetDlgItem(id)->GetSafeHwnd()); }
  // The condition is pasted into the statement as it stands, so the caller passes a complete SQL
  // condition with its own quoting.
  long Frames(const std::string& where) {
    return Count(demotest::Net, "SELECT count(*) FROM printframeslist WHERE " + where);
  }
  long FrameObjects(int frame) {
    return Count(demotest::Net, "SELECT count(*) FROM scrframes WHERE NUMFRAME = " + std::to_string(frame));
  }
};

// The whole dialogue is queued before the command is sent: frames dialog, name, frames dialog,
// name, frames dialog. Each act finds the window left by the one before, so the order of the Then
// calls is the script. What the acts see is copied into the locals below, and most of it is
// checked after the command has returned.
TEST_F(RavletDemoCmd, ThePrintFramesDialogListsMakesAndDeletesFramesEachInOneTransaction) {
  const std::string net = town + "/network.mdb";
  // Three snapshots of the same list: at opening, after the second new frame, and after the
  // deletion. The last must equal the first.
  std::vector<std::string> listed, afterNew, afterDelete;
  bool stayedOpen = false;
  std::vector<std::string> boxes;
  // Each step acts on the window that is up and leaves with a posted click, so that the dialog it
  // opens runs in the frames dialog's own loop.
  const auto post = [](CDialog& d, int id) { ulm::testing::PostClick(d.GetDlgItem(id)->GetSafeHwnd()); };
  // Builds an act that types a frame name and accepts it. The text is captured by value because
  // the act runs long after this call has returned and its parameter is gone; the rest may be
  // captured by reference, as it lives as long as the test.
  const auto name = [&](const char* text) {
    return [&, text](CNameDlg& n) {
      ulm::testing::TypeText(n.GetDlgItem(IDC_FRAME_NAME)->GetSafeHwnd(), text);
      post(n, IDOK);
    };
  };
  ulm::testing::ModalActs acts;
  acts.Then<CPrintFramesDlg>([&](CPrintFramesDlg& d) {
    listed = ListItems(d.m_list);
    // "Выбрать" without a selection keeps the dialog open.
    ClickButton(d, IDOK);
    // Read right after the click on the button. A dialog that had accepted the empty choice would
    // be hidden here.
    stayedOpen = d.IsWindowVisible() != FALSE;
    // A new frame while the line types lack the two rectangles.
    post(d, IDC_FRAMES_NEW);
  });
  acts.Then<CNameDlg>(name("Без типов"));
  acts.Then<CPrintFramesDlg>([&](CPrintFramesDlg& d) {
    // The messages are copied before the answerer is cleared. That keeps the report about line
    // types at the front of boxes, while the messages of the refused deletion are appended later
    // and end at the back.
    for (const auto& b : m_boxes->Boxes()) boxes.push_back(b.text);
    m_boxes->Clear();
    // The name was entered, but without the rectangle types no frame was added: the demo's two are
    // still the whole list.
    EXPECT_EQ(ListItems(d.m_list).size(), 2u);
    // With an outer (25) and an inner (26) rectangle type, a name with an apostrophe.
    ASSERT_TRUE(Db(demotest::City)
                    .Execute("INSERT INTO DRAWLINE (TYPTROSK, CODOBJ, PLACEQ, NAMEOBJ, TYPLINE, ICOLBOUM, WIDTH, "
                             "CLOSE, ICOLOUR, ICOLDASH, STYLDASH, CODELINE) VALUES (1, 7, 2, 'Рамка внешняя', 0, 0, "
                             "2, 1, 16777215, -1, 0, 25), (1, 8, 2, 'Рамка внутренняя', 0, 0, 1, 1, 16777215, -1, "
                             "0, 26)"))
        << Db(demotest::City).Error();
    // The line types were inserted straight into the base, past the program's own tables. They are
    // dropped and set again from slot 3, the city base, before the frame is tried a second time.
    DelAllInfo();
    SetAllInfo(GetCurDB(3), GetCurDB(3));
    post(d, IDC_FRAMES_NEW);
  });
  acts.Then<CNameDlg>(name("Рамка О'Нила"));
  acts.Then<CPrintFramesDlg>([&](CPrintFramesDlg& d) {
    afterNew = ListItems(d.m_list);
    // A refused deletion of the frame's objects leaves its list row too.
    demotest::RefuseWrites(net, "scrframes", "DELETE");
    // Row 2 is the new frame, after the demo's two at rows 0 and 1. Its number in the base is 3,
    // which the counts below use.
    d.m_list.SetCurSel(2);
    ClickButton(d, IDC_FRAMES_DELETE);
    for (const auto& b : m_boxes->Boxes()) boxes.push_back(b.text);
    m_boxes->Clear();
    // All three places must agree after the refusal: the list still shows three lines, the frame's
    // list row exists and so do both of its rectangles. A deletion outside a transaction would
    // have left one side without the other.
    EXPECT_EQ(ListItems(d.m_list).size(), 3u);
    demotest::AllowWrites(net, "scrframes");
    EXPECT_EQ(Frames("NUMFRAME = 3"), 1);
    EXPECT_EQ(FrameObjects(3), 2);
    // The row is not selected again: the refused attempt has to leave the selection on it, and the
    // same click now succeeds because the writes are allowed.
    ClickButton(d, IDC_FRAMES_DELETE);
    afterDelete = ListItems(d.m_list);
    // Frame 1 chosen by a double click on its row.
    CRect row;
    // The click is aimed at the middle of the row's own rectangle, so it hits the first frame
    // whatever the font or row height.
    d.m_list.GetItemRect(0, &row);
    ulm::testing::DoubleClickAt(d.m_list.GetSafeHwnd(), row.CenterPoint().x, row.CenterPoint().y);
  });
  // A named frame scheme type: the recent entry joins its name and the frame's by a blank.
  ASSERT_TRUE(Db(demotest::City).Execute("INSERT INTO typtrosk (TYPTROSK, NAMSCHEM, VIDOBJ) VALUES (37, 'Рамка печати', 36)"))
      << Db(demotest::City).Error();
  // The scheme type was added by a plain statement, so the application's type caches are filled
  // again before the command needs the type's name.
  app->InitTypeCaches();
  frame->SendMessage(WM_COMMAND, ID_FRAMES, 0);
  ulm::testing::PumpPending();
  // Nothing left pending proves that all five acts ran. Without this check a dialog that did not
  // come up would leave the snapshots empty and make the later failures hard to read.
  EXPECT_EQ(acts.Pending(), 0u);
  ASSERT_GT(app->RecentList()->GetSize(), 0);
  EXPECT_STREQ((*app->RecentList())[0].GetString(), "Рамка печати Рамка А4 с штампом");

  EXPECT_EQ(listed, (std::vector<std::string>{"Рамка А4 с штампом", "Рамка А3 альбомная"}));
  EXPECT_TRUE(stayedOpen);
  // The missing line types; the refused deletion (the base's own word, then ours).
  ASSERT_GE(boxes.size(), 2u);
  // The first message comes from the try without line types, the last from the refused deletion.
  // The count above is a lower bound because the base's own message may stand between them.
  EXPECT_EQ(boxes.front(), "В таблице drawline отстутствуют описания внешнего и внутреннего прямоугольников");
  EXPECT_EQ(boxes.back(), "Рамки не изменены: изменения базы отменены.");
  EXPECT_EQ(afterNew, (std::vector<std::string>{"Рамка А4 с штампом", "Рамка А3 альбомная", "Рамка О'Нила"}));
  EXPECT_EQ(afterDelete, listed);
  EXPECT_EQ(Frames("NUMFRAME = 3"), 0);
  EXPECT_EQ(FrameObjects(3), 0);
  // The frame chosen opens as a frame scheme.
  POSITION pos = app->m_pTemplate->GetFirstDocPosition();
  // GetNextDoc needs a valid position, so an empty template gives a null doc here and the
  // assertion below reports it.
  auto* doc = pos ? dynamic_cast<CTroskDoc*>(app->m_pTemplate->GetNextDoc(pos)) : nullptr;
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->m_bFrameScheme);
  EXPECT_EQ(doc->m_nNumNode, 1);
  EXPECT_EQ(doc->m_nVidObj, 36);
  // Its drawing: the town's frame objects, which the scheme tour pictures.
  ASSERT_EQ(long(doc->m_objects.size()), long(FrameObjects(1)));
  ASSERT_FALSE(doc->m_objects.empty());
  // The picture is taken when a run folder is named in the environment. Without it the test ends
  // with the checks above.
  if (const char* run = std::getenv("ULM_DEMO_RUN")) {
    CRect extent;
    for (CDrawObj* o : doc->m_objects) {
      // The corners may be stored in either order, so each rectangle is normalized before it joins
      // the extent. The first one is taken as it is, because the extent is still null and there is
      // nothing to join.
      CRect r = o->m_rcPos;
      r.NormalizeRect();
      extent = extent.IsRectNull() ? r : (extent | r);
    }
    CTrosk* v = ViewOf(doc);
    ASSERT_NE(v, nullptr);
    // Zoomed out with the view's own steps (Shift+Num -) until the whole frame fits the window; the
    // frame lies in the drawing's lower left corner, where the scrolling stops.
    CRect client;
    v->GetClientRect(&client);
    // Stops once the frame takes less than 80 percent of the window both ways: in a client area
    // 1000 wide, below 800. The absolute values allow for axes that run opposite to the window's.
    // Forty steps bound the loop should zooming stop having an effect.
    for (int step = 0; step < 40; ++step) {
      const CPoint a = v->WorldToView(extent.left, extent.top), b = v->WorldToView(extent.right, extent.bottom);
      if (std::abs(b.x - a.x) < client.Width() * 8 / 10 && std::abs(b.y - a.y) < client.Height() * 8 / 10) break;
      v->SendMessage(WM_COMMAND, ID_ZOOM_OUT_STEP);
      ulm::testing::PumpPending();
    }
    CenterOn(v, extent.CenterPoint());
    EXPECT_TRUE(SaveViewPicture(v, std::string(run) + "/scheme-tour-frame.png"));
  }
}

// Checks InsertFrame by itself, without the dialog around it: the columns are read back by name,
// so a value written into a neighbouring column shows up.
TEST_F(RavletDemoCmd, ANewFramesRowsHaveTheirValuesInTheNamedColumns) {
  // Frames 3 and 7 listed: the next is 8; its fractions by name, its two rectangles.
  Exec("INSERT INTO printframeslist (NUMFRAME, NAMEFRAME) VALUES (3, 'Три'), (7, 'Семь')");
  // The last two arguments come back as CODOBJ of the two rectangles, 7 for the outer and 8 for
  // the inner. The apostrophe in the name must survive the quoting of the statement.
  ASSERT_TRUE(CPrintFramesDlg::InsertFrame(GetCurDB(4), 8, "Восемь'", 7, 8));
  EXPECT_EQ(Query(demotest::Net,
                  "SELECT NAMEFRAME, FRAMEXY, INFRAMEUP, INFRAMEDOWN, INFRAMELEFT, INFRAMERIGHT FROM printframeslist "
                  "WHERE NUMFRAME = 8"),
            (demo::Rows{{"Восемь'", "1", "0.1", "0.9", "0.1", "0.9"}}));
  // The inner rectangle lies within the outer on every side: 423 to 575 inside 386 to 614 one way,
  // 451 to 546 inside 425 to 575 the other.
  EXPECT_EQ(Query(demotest::Net,
                  "SELECT IDOBJ, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, XY, FCODNODE FROM scrframes WHERE NUMFRAME = 8 "
                  "ORDER BY IDOBJ"),
            (demo::Rows{{"1", "32", "7", "0", "2", "614.000,425.000,386.000,575.000,0.000,0.000;", "25"},
                        {"2", "32", "8", "0", "2", "575.000,451.000,423.000,546.000,0.000,0.000;", "26"}}));
  CPrintFramesDlg dlg(frame);
  ulm::testing::ModalActs acts;
  std::vector<int> numbers;
  acts.Then<CPrintFramesDlg>([&](CPrintFramesDlg& d) {
    numbers = d.m_numbers;
    ClickButton(d, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // The dialog keeps the frames' real numbers beside its lines, gap included: the line at index 3
  // is frame 7, not frame 4. Code that takes a line's index for a frame number would reach the
  // wrong frame.
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 7, 8}));
}

// One open document goes through three deletions in turn, so each case starts from what the one
// before left. The network base is counted after each, both for what must go and for what must
// stay.
TEST_F(RavletDemoCmd, DeletingASchemeIsOneTransactionAndItsPassportsGoOnlyWhenAsked) {
  // A kind of equipment that is no valve, pump or switch, allowed on the chamber's scheme, with
  // passports of the chamber and of another node.
  ASSERT_TRUE(Db(demotest::City)
                  .Execute("INSERT INTO DESEQUIP (WHATEQ, NAMWHAT, DATANAME, NECCOND, INSTRUCT, ForDamage) "
                           "VALUES (55, 'Опоры', 'support', 0, 0, 0)"))
      << Db(demotest::City).Error();
  ASSERT_TRUE(Db(demotest::City)
                  .Execute("INSERT INTO Equip (NUMFIG, CODEQUIP, CODTPEQUIP, NTPEQUIP, WHATEQ) "
                           "VALUES (955, 955, 1, 'Опора', 55)"))
      << Db(demotest::City).Error();
  // The kind is allowed for object kind 3 and scheme type 1, those of the chamber's scheme, which
  // ties the support table to that scheme.
  ASSERT_TRUE(Db(demotest::City).Execute("INSERT INTO EQUIPUSN (VIDOBJ, CODEQUIP, CODTPEQUIP, TYPTROSK) "
                                         "VALUES (3, 955, 1, 1)"))
      << Db(demotest::City).Error();
  Exec("CREATE TABLE support (NUMNODE INTEGER, VIDOBJ INTEGER, NAMOBJ VARCHAR(50))");
  Exec("INSERT INTO support (NUMNODE, VIDOBJ, NAMOBJ) VALUES (3, 3, 'О-1'), (4, 3, 'О-2')");
  const std::string net = town + "/network.mdb";
  const auto rows = [&](const std::string& table) {
    return Count(demotest::Net,
                 "SELECT count(*) FROM " + table + " WHERE NUMNODE = 3 AND VIDOBJ = 3 AND SXEM = 1");
  };
  // Rows that no case may touch: the node's states, valves and oprino rows, and the graphics of
  // every other scheme. Compared as one vector, any difference fails the case.
  const auto kept = [&] {
    return std::vector<long>{Count(demotest::Net, "SELECT count(*) FROM stateqp WHERE NUMNODE = 3"),
                             Count(demotest::Net, "SELECT count(*) FROM valve WHERE NUMNODE = 3"),
                             Count(demotest::Net, "SELECT count(*) FROM oprino WHERE NUMNODE = 3"),
                             Count(demotest::Net, "SELECT count(*) FROM scrged WHERE NUMNODE <> 3 OR SXEM <> 1")};
  };
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  // Saved once, the scheme has its point triples too.
  ASSERT_TRUE(d->SaveTrosk());
  ASSERT_TRUE(rows("scrged") > 0);
  ASSERT_TRUE(rows("scrgedxy") > 0);
  // The counts before any deletion are what the refused case must find again, so they are taken
  // after the save that writes the triples.
  const long graphic = rows("scrged"), triples = rows("scrgedxy");
  const std::vector<long> others = kept();
  const size_t objects = d->m_objects.size();
  ASSERT_GT(objects, 0u);
  EXPECT_TRUE(d->HasStaticEquipRows());

  struct Case {
    const char* what;
    bool refused;     // the triples' deletion refused by the base
    int passports;    // the answer to the passports question
    int close;        // the answer to closing
    long graphic, triples, supports;
    size_t objects;
    bool open;
  };
  // The cases depend on their order. The first changes nothing, so the second still has a drawing
  // to delete. The third finds the drawing gone, yet is asked about the passports again and
  // deletes node 3's row: supports go from 2 to 1, the one left being node 4's.
  const Case cases[] = {
      {"a refused statement", true, IDYES, IDNO, graphic, triples, 2, objects, true},
      {"passports kept", false, IDNO, IDNO, 0, 0, 2, 0, true},
      {"passports deleted, then closed", false, IDYES, IDYES, 0, 0, 1, 0, false},
  };
  for (const Case& c : cases) {
    if (c.refused) demotest::RefuseWrites(net, "scrgedxy", "DELETE");
    // The old answerer is destroyed before the new one is made. Assigning alone would construct
    // the new one first and destroy the old one after it, undoing the two in the wrong order.
    m_boxes.reset();
    m_boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
    // Questions are answered by their opening words, and any other message gets OK. The refused
    // case needs this, since the base's own message may come before the final one.
    m_boxes->Answer("Удалить рисунок", IDYES).Answer("Удалить паспорта?", c.passports).Answer("Закрыть документ",
                                                                                               c.close);
    d->OnDeleteTrosk();
    ulm::testing::PumpPending();
    std::vector<std::string> texts;
    for (const auto& b : m_boxes->Boxes()) texts.push_back(b.text);
    m_boxes->Clear();
    ASSERT_GE(texts.size(), 2u) << c.what;
    EXPECT_EQ(texts[0], "Удалить рисунок  Схема тепловой камеры ТК-0003") << c.what;
    if (c.refused) {
      // A refusal must end with this report and not with the question about closing, which belongs
      // to a deletion that went through.
      EXPECT_EQ(texts.back(), "Схема не удалена: изменения базы отменены.") << c.what;
      demotest::AllowWrites(net, "scrgedxy");
    } else {
      EXPECT_EQ(texts.back(), "Закрыть документ  Схема тепловой камеры ТК-0003 ?") << c.what;
    }
    EXPECT_EQ(rows("scrged"), c.graphic) << c.what;
    EXPECT_EQ(rows("scrgedxy"), c.triples) << c.what;
    EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM support"), c.supports) << c.what;
    // Node 4's passport stays in all three cases, so the deletion is bound to the node and not to
    // the table.
    EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM support WHERE NUMNODE = 4"), 1) << c.what;
    EXPECT_EQ(kept(), others) << c.what;
    const bool open = app->m_pTemplate->GetFirstDocPosition() != nullptr;
    EXPECT_EQ(open, c.open) << c.what;
    // The document is read only while one is open. After the last case it has been closed, and d
    // must not be followed any more.
    if (open) EXPECT_EQ(d->m_objects.size(), c.objects) << c.what;
  }
}

// The library in the test folder writes its call's arguments as one line to the file named by the
// environment variable. The test compares that line with the values it expects, then makes the
// library impossible to find and checks that the file has not grown.
TEST_F(RavletDemoCmd, DamagesHandTheSelectedSymbolToTheOrdersLibraryOrAreReportedMissingOnce) {
  const std::string log = town + "/pentrok.log";
  setenv("RAVLET_PENTROK_LOG", log.c_str(), 1);
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  CDrawPrimitiv* valve = nullptr;
  for (CDrawObj* o : d->m_objects)
    if (auto* p = dynamic_cast<CDrawPrimitiv*>(o); p && !valve) valve = p;
  ASSERT_NE(valve, nullptr);
  // Asks the view's update handler without any menu. The FALSE keeps DoUpdate from disabling the
  // command merely for lack of a handler, so a disabled answer comes from the rule itself.
  const auto enabled = [&] {
    CCmdUI ui;
    ui.m_nID = ID_DAMAGES;
    ui.DoUpdate(v, FALSE);
    return ui.m_bEnabled != FALSE;
  };
  // Enabled for exactly one selected symbol.
  v->m_selection.clear();
  EXPECT_FALSE(enabled());
  // Picks an object other than the valve: the front one, or the back one if the valve happens to
  // be in front.
  v->Select(d->m_objects.front() == valve ? d->m_objects.back() : d->m_objects.front(), false);
  EXPECT_FALSE(enabled());
  v->Select(valve, false);
  EXPECT_TRUE(enabled());

  trosk::SetLibraryFolders({RAVLET_PENTROK_DIR});
  v->SendMessage(WM_COMMAND, ID_DAMAGES, 0);
  std::ifstream in(log);
  std::string line;
  std::getline(in, line);
  // A base's address differs from run to run, so the log and the expected line say just whether
  // the slot holds a base.
  const auto db = [](int slot) { return std::string(GetCurDB(slot) ? "db" : "null"); };
  // The slots go in the order 4, 3, 0, 6, 2, then the window, the base number and the settings
  // path. The two threes are the node and its object kind, followed by the symbol's figure number
  // and name. An argument moved in the call shows as a changed line.
  const std::string expected = db(4) + " " + db(3) + " " + db(0) + " " + db(6) + " " + db(2) + " wnd " +
                               std::to_string(GetCurBaseNum()) + " " + GetGenPath().GetString() + " 3 3 " +
                               std::to_string(valve->m_nNumFig) + " " + valve->m_strName.GetString();
  EXPECT_EQ(line, expected);

  // Without the library: said once, nothing called.
  const std::string empty = town + "/no-libraries";
  // The folder exists and is empty, so the search has a valid place to look and finds no library
  // there.
  std::filesystem::create_directories(empty);
  trosk::SetLibraryFolders({empty.c_str()});
  // The missing library is reported once until this call resets the report. With it reset, the two
  // commands below must give exactly one message between them.
  ForgetStartBrkReport();
  v->SendMessage(WM_COMMAND, ID_DAMAGES, 0);
  v->SendMessage(WM_COMMAND, ID_DAMAGES, 0);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "Не удалось подключить библиотеку нарядов Pentrok (код 1).");
  m_boxes->Clear();
  // The folder list and the report are put back, so a later test in the same process is not served
  // the empty folder or a message already spent.
  trosk::SetLibraryFolders({});
  ForgetStartBrkReport();
  std::ifstream again(log);
  std::stringstream all;
  all << again.rdbuf();
  // The whole file is compared, not its first line: a single line proves that neither of the two
  // later commands reached the library.
  EXPECT_EQ(all.str(), expected + "\n");
  unsetenv("RAVLET_PENTROK_LOG");
}

// Enabling rules come first, then the contents of the passport command, then both answers to the
// question about an unsaved symbol. The setting switched on in the first line is switched off in
// the last, since it lives in the town's settings file.
TEST_F(RavletDemoCmd, TheViewsCommandsFollowTheirEnablingRulesAndThePassportGetsTheSymbol) {
  WritePrivateProfileString("GENGEN", "DESEQUIP", "1", (town + "/city3/gengen.ini").c_str());
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  CDrawPrimitiv* valve = nullptr;
  CDrawObj* text = nullptr;
  for (CDrawObj* o : d->m_objects) {
    // The first symbol of equipment kind 1 is taken, not just the first symbol, because the
    // passport command is later checked for that kind.
    if (auto* p = dynamic_cast<CDrawPrimitiv*>(o); p && !valve && p->m_prim.nWhatEq == 1) valve = p;
    if (!text && dynamic_cast<CDrawText*>(o)) text = o;
  }
  ASSERT_NE(valve, nullptr);
  ASSERT_NE(text, nullptr);
  const auto enabled = [&](UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(v, FALSE);
    return ui.m_bEnabled != FALSE;
  };
  struct Case {
    const char* what;
    std::vector<CDrawObj*> selected;
    bool damages, description;
  };
  // Both commands need a single selected symbol. A valve together with a text disables them as
  // surely as no selection does, while zooming in stays enabled throughout.
  const Case cases[] = {
      {"nothing", {}, false, false},
      {"a valve", {valve}, true, true},
      {"a text", {text}, false, false},
      {"a valve and a text", {valve, text}, false, false},
  };
  for (const Case& c : cases) {
    v->m_selection = c.selected;
    EXPECT_EQ(enabled(ID_DAMAGES), c.damages) << c.what;
    EXPECT_EQ(enabled(ID_EQUIP_DESCRIPTION), c.description) << c.what;
    EXPECT_TRUE(enabled(ID_ZOOM_IN)) << c.what;
  }
  // A nameless valve offers no passport.
  const CString name = valve->m_strName;
  // A name of blanks counts as no name. The real one is put back at once, as the passport command
  // below is compared with it.
  valve->m_strName = "  ";
  v->m_selection = {valve};
  EXPECT_FALSE(enabled(ID_EQUIP_DESCRIPTION));
  valve->m_strName = name;
  // The passport command: the node, the object's name and its equipment kind.
  CInpCom command;
  v->FillPassportCommand(command, *valve, false);
  // The node's number and kind come from the open scheme, the name and equipment kind from the
  // symbol. The bases are compared by pointer: slot 4 is the network, slot 3 the city.
  EXPECT_EQ(command.NumNode, 3);
  EXPECT_EQ(command.VidObj, 3);
  EXPECT_EQ(command.NameNumNode, d->m_strObjName);
  EXPECT_EQ(command.NamObj, name);
  EXPECT_EQ(command.WhatEq, 1);
  EXPECT_EQ(command.DbNet, GetCurDB(4));
  EXPECT_EQ(command.DbCity, GetCurDB(3));
  // A symbol not stored yet: No to saving opens nothing and leaves the scheme unsaved.
  valve->m_bStored = 0;
  // Set by hand, because changing the symbol's stored mark directly does not mark the document.
  // The flag must still be set after the answer No.
  d->SetModifiedFlag();
  m_boxes->SetDefaultAnswer(IDNO);
  v->SendMessage(WM_COMMAND, ID_EQUIP_DESCRIPTION, 0);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "Элемент <" + std::string(name.GetString()) +
                                          "> не занесен в базу.\nДля занесения необходимо запомнить рисунок.\n\nЗапомнить?");
  m_boxes->Clear();
  EXPECT_TRUE(d->IsModified());
  // Yes stores it through the scheme's save command: a background picture chosen meanwhile goes
  // into the raster folder with the rows, as the scheme's own save would put it.
  app->m_nUse = 1;
  // Finds the node whose stored scheme has a background picture. The file name is built from node,
  // scheme and object kind, so node 5 would give 5_1_3.bmp.
  const demo::Rows pictures =
      Query(demotest::Net, "SELECT NUMNODE FROM scrged WHERE VIDOBJGED = 36 AND SXEM = 1 AND VIDOBJ = 3");
  ASSERT_EQ(pictures.size(), 1u);
  const std::string chosen = town + "/plan.bmp";
  // The copy lies outside the raster folder, as a picture picked by the user would, so its later
  // arrival there must be the save's work.
  std::filesystem::copy_file(town + "/raster/" + pictures[0][0] + "_1_3.bmp", chosen);
  {
    // The answerer lives for this one command and is gone before the save, which must not meet a
    // file dialog.
    ulm::testing::FileDialogAnswerer files({chosen});
    v->SendMessage(WM_COMMAND, ID_SUBSTRATE_CHOOSE, 0);
  }
  ASSERT_NE(d->FindSubstrate(), nullptr);
  m_boxes->SetDefaultAnswer(IDYES);
  EXPECT_TRUE(v->StoreSymbolForPassport(*valve));
  m_boxes->Clear();
  EXPECT_FALSE(d->IsModified());
  // The picture has taken the name of this scheme, node 3, scheme 1, kind 3, and the document
  // holds its path relative to the town's folder.
  EXPECT_TRUE(std::filesystem::exists(town + "/raster/3_1_3.bmp"));
  EXPECT_EQ(std::string(d->m_strSubstrateFile), "raster/3_1_3.bmp");
  app->m_nUse = 0;
  WritePrivateProfileString("GENGEN", "DESEQUIP", "0", (town + "/city3/gengen.ini").c_str());
}

// Unpassported equipment: its enabling rule, each message that ends it, and the kind and name
// choices up to the passport command of the chosen symbol.
TEST_F(RavletDemoCmd, UnpassportedEquipmentListsTheSchemesSymbolsWithoutAPassport) {
  const std::string ini = town + "/city3/gengen.ini";
  WritePrivateProfileString("GENGEN", "DESEQUIP", "1", ini.c_str());
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  std::vector<CDrawPrimitiv*> valves;
  CDrawObj* text = nullptr;
  for (CDrawObj* o : d->m_objects) {
    if (auto* p = dynamic_cast<CDrawPrimitiv*>(o); p && p->m_prim.nWhatEq == 1) valves.push_back(p);
    if (!text && dynamic_cast<CDrawText*>(o)) text = o;
  }
  // The exact number matters: the test addresses valves by index, turns two into other kinds later
  // and counts the node's six valve rows at the end.
  ASSERT_EQ(valves.size(), 6u);
  ASSERT_NE(text, nullptr);
  const auto enabled = [&] {
    CCmdUI ui;
    ui.m_nID = ID_UNPASSPORTED_EQUIP;
    ui.DoUpdate(v, FALSE);
    return ui.m_bEnabled != FALSE;
  };
  struct Rule {
    const char* what;
    std::vector<CDrawObj*> selected;
    BYTE kind;  // the first valve's kind meanwhile
    bool enabled;
  };
  // The kind counts when the symbol is the whole selection: kind 5 alone disables the command, and
  // the same symbol with a text beside it leaves it enabled.
  const Rule rules[] = {{"nothing", {}, 1, true},
                        {"a valve", {valves[0]}, 1, true},
                        {"a text", {text}, 1, true},
                        {"a symbol of a kind without passports", {valves[0]}, 5, false},
                        {"it with a text", {valves[0], text}, 5, true}};
  for (const Rule& r : rules) {
    v->m_selection = r.selected;
    valves[0]->m_prim.nWhatEq = r.kind;
    EXPECT_EQ(enabled(), r.enabled) << r.what;
  }
  // The rules changed the drawn symbol itself, so its kind is put back before the messages below
  // are tried.
  valves[0]->m_prim.nWhatEq = 1;
  v->m_selection.clear();

  // Each way the command ends with a message, asking nothing more.
  const auto said = [&](std::function<void()> change) {
    change();
    CInpCom command;
    EXPECT_FALSE(v->ChooseUnpassportedEquip(command));
    std::vector<std::string> texts;
    for (const auto& b : m_boxes->Boxes()) texts.push_back(b.text);
    m_boxes->Clear();
    return texts;
  };
  using Texts = std::vector<std::string>;
  EXPECT_EQ(said([&] { d->SetModifiedFlag(); }), Texts{"Необходимо записать схему"});
  // The unsaved flag stops the command before anything else, so it is cleared for the later cases
  // to reach the passport rows.
  d->SetModifiedFlag(FALSE);
  EXPECT_EQ(said([&] { Exec("UPDATE valve SET INPUT = 1 WHERE NUMNODE = 3"); }),
            Texts{"Для  Запорная арматура  не обнаружено непаспартизированного оборудования"});
  {
    // A valve of the same name on branch 3 (another object of the number) is not this node's.
    ulm::testing::ModalActs other;
    bool listed = false;
    other.Then<CListChoiceDlg>([&](CListChoiceDlg& dlg) {
      listed = true;
      ClickButton(dlg, IDCANCEL);
    });
    EXPECT_EQ(said([&] { Exec("INSERT INTO valve (NUMNODE, NAMOBJ, VIDOBJ, INPUT) VALUES (3, 'З-1п', 0, 0)"); }),
              Texts{"Для  Запорная арматура  не обнаружено непаспартизированного оборудования"});
    EXPECT_FALSE(listed);
    // The extra row is removed again, or the count of six at the end of the test would not hold.
    Exec("DELETE FROM valve WHERE NUMNODE = 3 AND VIDOBJ = 0");
  }
  // An unentered row does exist this time, but no drawn symbol bears its name. That is a different
  // end from having no unentered rows, and has its own message.
  EXPECT_EQ(said([&] { Exec("UPDATE valve SET INPUT = 0, NAMOBJ = 'З-9' WHERE NAMOBJ = 'З-2о'"); }),
            Texts{"Схема не\tсодержит непаспартизированного оборудования <Запорная арматура>"});

  // Two unentered valves of the scheme: the list is titled by the kind; the chosen one's passport.
  Exec("UPDATE valve SET INPUT = 0 WHERE NAMOBJ IN ('З-1п', 'З-3о')");
  ulm::testing::ModalActs acts;
  std::string title;
  std::vector<std::string> listed;
  // Queues an answer to the list: a name selects that line and accepts, null cancels. Title and
  // lines are recorded first, since the dialog is gone once the command returns.
  const auto choose = [&](const char* name) {
    acts.Then<CListChoiceDlg>([&, name](CListChoiceDlg& dlg) {
      CString caption;
      dlg.GetWindowText(caption);
      title = caption.GetString();
      auto* list = static_cast<CListBox*>(dlg.GetDlgItem(15514));
      listed.clear();
      for (int i = 0; i < list->GetCount(); ++i) {
        CString item;
        list->GetText(i, item);
        listed.push_back(item.GetString());
      }
      if (name) list->SetCurSel(list->FindStringExact(-1, name));
      ClickButton(dlg, name ? IDOK : IDCANCEL);
    });
  };
  CInpCom command;
  choose(nullptr);
  EXPECT_FALSE(v->ChooseUnpassportedEquip(command));
  // Sorted because the order of the lines is not what is checked. The renamed valve still has
  // INPUT 0 but is not drawn, so two names appear and not three.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"З-1п", "З-3о"}));
  EXPECT_EQ(title, "Запорная арматура");
  choose("З-3о");
  ASSERT_TRUE(v->ChooseUnpassportedEquip(command));
  EXPECT_EQ(command.NamObj, "З-3о");
  EXPECT_EQ(command.WhatEq, 1);
  EXPECT_EQ(command.NumNode, 3);
  EXPECT_EQ(command.NameNumNode, d->m_strObjName);

  // Another kind drawn: the kind is chosen first; its passport table is read by its name, and a name
  // that is no plain table name reads nothing.
  ASSERT_TRUE(Db(demotest::City)
                  .Execute("INSERT INTO DESEQUIP (WHATEQ, NAMWHAT, DATANAME, NECCOND, INSTRUCT, ForDamage) "
                           "VALUES (55, 'Опоры', ' support ', 0, 0, 0), (56, 'Прочее', 'valve; --', 0, 0, 0)"))
      << Db(demotest::City).Error();
  Exec("CREATE TABLE support (NUMNODE INTEGER, NAMOBJ VARCHAR(50), CODEQUIP INTEGER, CODTPEQUIP INTEGER, "
       "INPUT INTEGER, VIDOBJ INTEGER)");
  // The base's catalogue, read when it was opened, learns the new table.
  ReadTableList(GetCurDB(4), GetCurDB(4)->m_tableTypes, GetCurDB(4)->m_tableNames);
  // The node's row of a symbol of this kind, one of a symbol of another kind, one of another node.
  valves[1]->m_prim.nWhatEq = 55;
  valves[2]->m_prim.nWhatEq = 56;
  const std::string support = valves[1]->m_strName.GetString();
  // Of the three rows the first alone fits both the kind and the node. The second names a valve of
  // kind 1, the third has the right name on node 4.
  Exec("INSERT INTO support VALUES (3, '" + support + "', 1, 1, 0, 3), (3, '" +
       std::string(valves[0]->m_strName.GetString()) + "', 1, 1, 0, 3), (4, '" + support + "', 1, 1, 0, 3)");
  // Queues an answer to the choice of kind. With a vector given, the kinds offered are recorded
  // too; with null the loop is skipped by its own condition.
  const auto kind = [&](const char* name, std::vector<std::string>* kinds) {
    acts.Then<CEquipTypeChoiceDlg>([&, name, kinds](CEquipTypeChoiceDlg& dlg) {
      auto* list = static_cast<CListBox*>(dlg.GetDlgItem(15515));
      for (int i = 0; kinds && i < list->GetCount(); ++i) {
        CString item;
        list->GetText(i, item);
        kinds->push_back(item.GetString());
      }
      if (name) list->SetCurSel(list->FindStringExact(-1, name));
      ClickButton(dlg, name ? IDOK : IDCANCEL);
    });
  };
  std::vector<std::string> kinds;
  kind(nullptr, &kinds);
  EXPECT_FALSE(v->ChooseUnpassportedEquip(command));
  EXPECT_EQ(kinds, (std::vector<std::string>{"Запорная арматура", "Опоры", "Прочее"}));
  kind("Опоры", nullptr);
  listed.clear();
  // OK is pressed without selecting a line, and the only name listed is the one the command then
  // carries. That the list is found at all shows that the blanks around the table's name are
  // dropped.
  acts.Then<CListChoiceDlg>([&](CListChoiceDlg& dlg) {
    auto* list = static_cast<CListBox*>(dlg.GetDlgItem(15514));
    for (int i = 0; i < list->GetCount(); ++i) {
      CString item;
      list->GetText(i, item);
      listed.push_back(item.GetString());
    }
    ClickButton(dlg, IDOK);
  });
  ASSERT_TRUE(v->ChooseUnpassportedEquip(command));
  EXPECT_EQ(listed, std::vector<std::string>{support});
  EXPECT_EQ(command.NamObj, support.c_str());
  EXPECT_EQ(command.WhatEq, 55);
  kind("Прочее", nullptr);
  EXPECT_EQ(said([] {}), Texts{"Для  Прочее  не обнаружено непаспартизированного оборудования"});
  // The node's valve rows are all still there after a kind whose table name merely begins with
  // valve, so that text was not run as a statement.
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM valve WHERE NUMNODE = 3"), 6);
  for (CDrawPrimitiv* p : valves) p->m_prim.nWhatEq = 1;
  WritePrivateProfileString("GENGEN", "DESEQUIP", "0", ini.c_str());
}

// The context menus tracked, never shown: the command of every item of the last one.
std::vector<UINT> g_menuItems;
// Takes the place of showing a pop-up: it records the commands and returns 0, so no command is
// chosen and the handler that tracked the menu goes on at once. The expected lists carry UINT(-1)
// wherever an item has no command to give.
UINT RecordMenu(CMenu* menu, int, int) {
  g_menuItems.clear();
  for (int i = 0; i < int(menu->GetMenuItemCount()); ++i) g_menuItems.push_back(menu->GetMenuItemID(i));
  return 0;
}

// Right clicks are sent to the view as messages and the recorded menus compared whole, order
// included. Object flags and view modes are changed between the clicks and put back, since all the
// steps share one document.
TEST_F(RavletDemoCmd, AContextMenuIsTheObjectsOwnTrimmedOrTheSchemes) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  // The return type is written out because the two returns differ in type, an object pointer and
  // nullptr, and could not be deduced as one.
  const auto firstOf = [&](auto pred) -> CDrawObj* {
    for (CDrawObj* o : d->m_objects)
      if (pred(o)) return o;
    return nullptr;
  };
  CDrawObj* valve = firstOf([](CDrawObj* o) { return dynamic_cast<CDrawPrimitiv*>(o) != nullptr && !o->m_bStruct; });
  CDrawObj* pipe = firstOf([](CDrawObj* o) { return o->GetKind() == 21 && !o->m_bStruct; });
  CDrawObj* text = firstOf([](CDrawObj* o) { return dynamic_cast<CDrawText*>(o) != nullptr; });
  ASSERT_NE(valve, nullptr);
  ASSERT_NE(pipe, nullptr);
  ASSERT_NE(text, nullptr);
  // A client point on an object: the first handle's world point, checked against the look-up.
  const auto on = [&](CDrawObj* o) {
    for (int h = 0; h <= o->GetHandleCount(); ++h) {
      // The point goes to client pixels and back before the look-up, as a real click would, so
      // rounding or an object lying on top rules a handle out. The next handle is then tried.
      const CPoint p = v->WorldToClient(o->GetHandle(h));
      if (d->ObjectAt(v->ClientToWorld(p)) == o) return p;
    }
    // A value no window point takes here, so the caller can tell that no handle of the object
    // could be hit.
    return CPoint(-10000, -10000);
  };
  AFX_TRACKPOPUP_HANDLER previous = AfxSetTrackPopupHandler(&RecordMenu);
  const std::vector<UINT> edit = {57635, 57634, 57632, 15213, 15214};
  const auto with = [&](std::vector<UINT> more) {
    std::vector<UINT> all = edit;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  struct Case {
    const char* what;
    CDrawObj* obj;
    std::vector<UINT> items;
  };
  const Case cases[] = {
      {"an equipment symbol", valve, with({15379, 15376})},
      {"a polyline", pipe, with({15396, 15397, 15376})},
      {"a text", text, with({15376})},
      {"empty space", nullptr, {57600, UINT(-1), 15211, 15212, 57635, 57634, 57637}},
  };
  for (const Case& c : cases) {
    g_menuItems.clear();
    v->m_selection.clear();
    CPoint p = c.obj ? on(c.obj) : CPoint(3, 3);
    if (c.obj) {
      ASSERT_NE(p.x, -10000) << c.what;
    } else {
      ASSERT_EQ(d->ObjectAt(v->ClientToWorld(p)), nullptr);
      // A valve is selected before the click on empty space, or the check that the click empties
      // the selection would prove nothing.
      v->m_selection = {valve};
    }
    // The message carries screen coordinates, so the point is converted last, after the look-up
    // has used it as a client point.
    v->ClientToScreen(&p);
    v->SendMessage(WM_CONTEXTMENU, WPARAM(v->GetSafeHwnd()), MAKELPARAM(p.x, p.y));
    EXPECT_EQ(g_menuItems, c.items) << c.what;
    // The object is selected alone; empty space empties the selection.
    EXPECT_EQ(v->m_selection, c.obj ? std::vector<CDrawObj*>{c.obj} : std::vector<CDrawObj*>{}) << c.what;
  }
  // The record is cleared first, so an empty result means that no menu was tracked and not that an
  // old one was left over.
  const auto menuAt = [&](CPoint p) {
    g_menuItems.clear();
    v->ClientToScreen(&p);
    v->SendMessage(WM_CONTEXTMENU, WPARAM(v->GetSafeHwnd()), MAKELPARAM(p.x, p.y));
    return g_menuItems;
  };
  // An outer structural symbol: its structural pop-up while no inner edge reaches its connection,
  // else the plain equipment pop-up without binding.
  auto* symbol = static_cast<CDrawPrimitiv*>(valve);
  symbol->m_bStruct = 1;
  symbol->m_nTypeInNode = 1;
  symbol->m_nAux2 = 7;
  EXPECT_EQ(menuAt(on(valve)), with({15379, 32806, 15376, 15387}));
  CInnerEdge edge;
  // The end with code 1 is at node 7, the symbol's connection, and the end with code 2 at number
  // 1. Only the first counts: CountEdgesAtNode gives 1 for 7 and 0 for 1, and the structural items
  // go from the menu.
  edge.codDisp1 = 2, edge.nNode1 = 1, edge.codDisp2 = 1, edge.nNode2 = 7;
  d->m_innerEdges.push_back(edge);
  EXPECT_EQ(d->CountEdgesAtNode(7), 1);
  EXPECT_EQ(d->CountEdgesAtNode(1), 0);
  EXPECT_EQ(menuAt(on(valve)), with({15379, 15376}));
  // The edge and the structural marks are taken back, as the checks that follow need the valve to
  // be a plain symbol again.
  d->m_innerEdges.pop_back();
  symbol->m_bStruct = 0;
  symbol->m_nTypeInNode = 0;
  // On a structure scheme a plain symbol may be bound as a node, a plain polyline as an edge.
  const BOOL structureFlag = v->m_bStructure;
  v->m_bStructure = TRUE;
  EXPECT_EQ(menuAt(on(valve)), with({15379, 15376, 17007}));
  EXPECT_EQ(menuAt(on(pipe)), with({15396, 15397, 15376, 17005}));
  v->m_bStructure = structureFlag;
  // Over empty space on a structure scheme: the structure pop-up, its restore item kept only for a
  // node type of topology 2 with screen form 1 or 3.
  const BOOL structure = v->m_bStructure;
  const int gedInstr = app->m_nGedInstr;
  v->m_bStructure = TRUE;
  app->m_nGedInstr = 1;
  // The expectation is worked out from the node's own type in the base. Topology 2 with form 3
  // would add the restore item at the end, topology 2 with form 2 would not.
  const BYTE type = GetTypeNode(3, GetCurDB(4));
  const BYTE topology = GetTypeTopo(GetCurDB(3), type), form = GetTypeScr(GetCurDB(3), type);
  std::vector<UINT> items{57600, UINT(-1), 15211, 15212, 57635, 57634, 57637, UINT(-1)};
  if (topology == 2 && (form == 1 || form == 3)) items.push_back(ID_RESTORE_STRUCTURE);
  // The structure pop-up is checked where the network base has the EDGEGED table; isTable gives a
  // negative number for a table it does not know.
  if (GetCurDB(4)->isTable("EDGEGED") >= 0) EXPECT_EQ(menuAt(CPoint(3, 3)), items);
  v->m_bStructure = structure;
  app->m_nGedInstr = gedInstr;
  // While an edge is bound by its two nodes a right click only says so.
  d->m_nTwoNodeMode = 1;
  EXPECT_TRUE(menuAt(CPoint(3, 3)).empty());
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text,
            "Запущен режим привязки ребра к структуре. Укажите узлы или отмените операцию (ESC).");
  m_boxes->Clear();
  d->m_nTwoNodeMode = 0;
  // The handler is global to the process, so the former one is put back for the tests that follow.
  AfxSetTrackPopupHandler(previous);
}

// The structure pop-up's items by network system, topology and screen form.
TEST(RavletContextMenus, TheStructurePopUpIsTrimmedBySystemTopologyAndForm) {
  struct Case {
    int system, topology, form;
    std::vector<UINT> removed;
  };
  // Removals are compared with their order and repeats. Topology 2 with form 1 keeps 57894 for
  // systems 1 and 2, yet system 5 loses it with the same pair, so the system is decided on as well
  // as the type.
  const Case cases[] = {
      {1, 2, 3, {17004}},                // heat, a restorable type: both pipe steps and the restore
      {1, 2, 1, {17004}},
      {1, 1, 3, {57894, 17004, 17004}},  // not restorable
      {1, 2, 2, {57894, 17004, 17004}},
      {2, 2, 1, {17002, 17003}},         // another system: the inner step
      {2, 0, 0, {57894, 17004, 17002, 17003}},
      {5, 2, 1, {57894, 17002, 17003}},  // water and sewerage
      {9, 0, 0, {57894, 17002, 17003}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTrosk::StructureMenuRemovals(c.system, c.topology, c.form), c.removed)
        << c.system << " " << c.topology << " " << c.form;
}

// The folder browser answered: cancelled while the answer is empty, else that folder chosen.
std::string folderAnswer;
int foldersShown = 0;
// Stands in for the user at the common dialogs. A dialog of another kind is rejected too, so an
// unexpected one closes instead of waiting. The count rises for each dialog shown, cancelled or
// not.
void AnswerFolder(const char* kind, void* qt) {
  auto* dlg = static_cast<QFileDialog*>(qt);
  ++foldersShown;
  if (std::string(kind) != "folder" || folderAnswer.empty()) {
    QMetaObject::invokeMethod(dlg, "reject");
    return;
  }
  // The folder is set as the directory and as the selection before accepting, so the dialog has a
  // chosen entry to return. QFileDialog keeps accept protected, hence the call by name.
  dlg->setDirectory(QString::fromStdString(folderAnswer));
  dlg->selectFile(QString::fromStdString(folderAnswer));
  QMetaObject::invokeMethod(dlg, "accept");
}

// The same dialog is run twice, first with the list open to changes and then locked. Both runs
// accept with OK, which writes the settings either way; what differs is whether a folder could be
// chosen.
TEST_F(RavletDemoCmd, TheRasterFoldersAreReadAndWrittenInTrosksSettings) {
  const std::string ini = town + "/Trosk.ini";
  WritePrivateProfileString("RASTER", "TYPTROSK_1", "/old/rasters", ini.c_str());
  const demo::Rows types = Query(demotest::City, "SELECT TYPTROSK, NAMSCHEM FROM typtrosk");
  ASSERT_GE(types.size(), 2u);
  const std::string chosen = town + "/rasters";
  std::filesystem::create_directories(chosen);
  ulm::ui::CommonDialogHook previous = ulm::ui::SetCommonDialogHook(AnswerFolder);
  foldersShown = 0;
  for (int editable : {1, 0}) {
    // Each pass begins with a settings file that holds just the key of type 1. Otherwise the
    // folder chosen in the first pass would show up in the second.
    std::filesystem::remove(ini);
    WritePrivateProfileString("RASTER", "TYPTROSK_1", "/old/rasters", ini.c_str());
    CRasterPathsDlg dlg(frame);
    dlg.m_nEditable = editable;
    std::vector<std::string> shown;
    bool enabled = false;
    int row1 = -1;
    ulm::testing::ModalActs acts;
    acts.Then<CRasterPathsDlg>([&](CRasterPathsDlg& d) {
      enabled = d.m_list.IsWindowEnabled() != FALSE;
      for (int i = 0; i < d.m_list.GetItemCount(); ++i)
        shown.push_back(std::string(d.m_list.GetItemText(i, 0).GetString()) + "|" + d.m_list.GetItemText(i, 1).GetString());
      // The codes run parallel to the lines, and type 1 need not be on the first line, so its line
      // is looked up by code.
      for (int i = 0; i < d.m_nCount; ++i)
        if (d.m_codes[size_t(i)] == 1) row1 = i;
      const int other = row1 == 0 ? 1 : 0;
      if (editable) {
        // Nothing selected: said; a cancelled browser keeps the folder; a chosen one replaces it.
        d.ChooseFolder();
        d.m_list.SetItemState(other, LVIS_SELECTED, LVIS_SELECTED);
        // The double click is sent as the notification the list would give its parent, so the
        // dialog's own handling of it is tested. The answer is empty the first time, which
        // cancels, and the real folder the second time.
        NMHDR hdr{d.m_list.GetSafeHwnd(), UINT_PTR(IDC_RASTER_LIST), UINT(NM_DBLCLK)};
        folderAnswer.clear();
        d.SendMessage(WM_NOTIFY, IDC_RASTER_LIST, LPARAM(&hdr));
        EXPECT_EQ(d.m_list.GetItemText(other, 1), "");
        folderAnswer = chosen;
        d.SendMessage(WM_NOTIFY, IDC_RASTER_LIST, LPARAM(&hdr));

        EXPECT_EQ(d.m_list.GetItemText(other, 1), CString(chosen.c_str()));
      }
      ClickButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(enabled, editable != 0);
    ASSERT_EQ(shown.size(), types.size());
    ASSERT_GE(row1, 0);
    EXPECT_EQ(shown[size_t(row1)].substr(shown[size_t(row1)].find('|')), "|/old/rasters");
    // Every type's key written, the empty ones too.
    std::ifstream in(ini);
    std::stringstream text;
    text << in.rdbuf();
    // Each type's key must be in the file, even where no folder was given, so the number of keys
    // follows the base and not the lines filled in.
    for (size_t i = 0; i < types.size(); ++i) {
      const std::string key = "TYPTROSK_" + types[i][0] + "=";
      EXPECT_NE(text.str().find(key), std::string::npos) << key;
    }
    char buf[512] = {0};
    GetPrivateProfileString("RASTER", "TYPTROSK_1", "", buf, sizeof buf, ini.c_str());
    EXPECT_STREQ(buf, "/old/rasters");
    const size_t other = row1 == 0 ? 1 : 0;
    GetPrivateProfileString("RASTER", ("TYPTROSK_" + std::to_string(dlg.m_codes[other])).c_str(), "", buf,
                            sizeof buf, ini.c_str());
    // The other type's folder reads back as the one chosen in the first pass and as empty in the
    // second, where the list was locked.
    EXPECT_EQ(std::string(buf), editable ? chosen : std::string()) << editable;
  }
  // Both browsers belong to the open pass, one cancelled and one accepted. The locked pass shows
  // none.
  EXPECT_EQ(foldersShown, 2);
  ulm::ui::SetCommonDialogHook(previous);
  ASSERT_EQ(m_boxes->Count(), 1u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "Ничего не выбрано");
  m_boxes->Clear();
}

// Four objects are changed and one click takes back three of the steps. The list shows the newest
// step first, so a line's number is also how many steps a click on it undoes.
TEST_F(RavletDemoCmd, TheUndoHistoryListsTheStepsAndTheThirdEntryUndoesThree) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_GE(d->m_objects.size(), 4u);
  std::vector<CPoint> before;
  std::vector<int> ids;
  const int codes[] = {9, 9, 8, 4};
  for (int i = 0; i < 4; ++i) {
    CDrawObj* o = d->m_objects[size_t(i)];
    before.push_back(o->GetHandle(1));
    ids.push_back(o->m_nIdObj);
    // The operation code is set and the object pushed before it moves, so the step holds the old
    // position. Pushed after the move, undoing would bring back the moved place.
    o->m_nUndoOp = codes[i];
    d->PushUndo(o);
    o->MoveBy(CPoint(1000, 0));
  }
  const auto entries = [](CUndoListDlg& dlg) {
    std::vector<std::string> out;
    for (int i = 0; i < dlg.m_list.GetCount(); ++i) {
      CString t;
      dlg.m_list.GetText(i, t);
      out.push_back(t.GetString());
    }
    return out;
  };
  CUndoListDlg undo(v);
  undo.m_bUndo = 1;
  ASSERT_TRUE(undo.Create());
  undo.ShowWindow(SW_SHOW);
  // The codes were pushed as 9, 9, 8, 4 and are listed from the last: 4 is the first line, 8 the
  // second, and the two nines come below.
  EXPECT_EQ(entries(undo),
            (std::vector<std::string>{"1.Цвет", "2.Изменение", "3.Перемещение", "4.Перемещение"}));
  CRect third;
  undo.m_list.GetItemRect(2, &third);
  ulm::testing::ClickAt(undo.m_list.GetSafeHwnd(), third.CenterPoint().x, third.CenterPoint().y);
  ulm::testing::PumpPending();
  // The click has to close the list by itself; the window is checked by its handle, which stays
  // valid to ask about after the window has gone.
  EXPECT_FALSE(::IsWindow(undo.GetSafeHwnd()));
  EXPECT_EQ(d->m_undoList.size(), 1u);
  // Objects are found again by their id and not by the pointers taken earlier, so the check holds
  // even if undoing puts other objects into the list.
  const auto at = [&](int i) {
    for (CDrawObj* o : d->m_objects)
      if (o->m_nIdObj == ids[size_t(i)]) return o->GetHandle(1);
    return CPoint(-1, -1);
  };
  // The first object's step was the oldest and is the one left on the list, so it keeps its shift
  // of 1000. The other three are back at their former places.
  EXPECT_EQ(at(0), before[0] + CPoint(1000, 0));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(at(i), before[size_t(i)]) << i;
  CUndoListDlg redo(v);
  redo.m_bUndo = 0;
  ASSERT_TRUE(redo.Create());
  // The three undone steps have become the ones that can be redone, out of the four made at the
  // start.
  EXPECT_EQ(entries(redo).size(), 3u);
  redo.DestroyWindow();
  EXPECT_EQ(CUndoListDlg::OperationWord(8), "Изменение");
  EXPECT_EQ(CUndoListDlg::OperationWord(0), "Ввод");
}

}  // namespace

// ---- The recent-schemes list without a base

namespace {

// Reads every place of the list, so places without an entry come out as empty strings and the
// expected vectors are as long as the list.
std::vector<std::string> Names(const CRecentSchemeList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.GetSize(); ++i) out.push_back(l[i].GetString());
  return out;
}

// Adds the names from the last to the first, because each new entry goes to the top. For A, B, C,
// D the calls are D, C, B, A, and the list then reads A to D.
void Fill(CRecentSchemeList& l, const std::vector<std::string>& names) {
  for (auto it = names.rbegin(); it != names.rend(); ++it) l.AddScheme(it->c_str(), 1, "У", 1, 3, 0);
}

TEST(RavletRecentList, EntriesMoveAsTheListRulesSay) {
  struct Case {
    const char* what;
    std::vector<std::string> start;
    std::function<void(CRecentSchemeList&)> act;
    std::vector<std::string> wanted;
  };
  const std::vector<std::string> abcd = {"A", "B", "C", "D"};
  // Names match without regard to case, and the new spelling replaces the old: "c" takes the place
  // of "C". A new name pushes out the last entry. Naming that last entry gives the same list
  // either way, since it is dropped and added anew. Removing one leaves an empty place at the end.
  const Case cases[] = {
      {"a listed name comes first", abcd, [](CRecentSchemeList& l) { l.AddScheme("c", 1, "", 1, 3, 0); },
       {"c", "A", "B", "D"}},
      {"a new name drops the last", abcd, [](CRecentSchemeList& l) { l.AddScheme("E", 1, "", 1, 3, 0); },
       {"E", "A", "B", "C"}},
      {"the last entry is not compared", abcd, [](CRecentSchemeList& l) { l.AddScheme("D", 1, "", 1, 3, 0); },
       {"D", "A", "B", "C"}},
      {"moved to the top", abcd, [](CRecentSchemeList& l) { l.MoveToTop(2); }, {"C", "A", "B", "D"}},
      {"removed", abcd, [](CRecentSchemeList& l) { l.Remove(1); }, {"A", "C", "D", ""}},
  };
  for (const Case& c : cases) {
    CRecentSchemeList l(0, "Последние схемы", "Схема_3_%d", 4);
    Fill(l, c.start);
    c.act(l);
    EXPECT_EQ(Names(l), c.wanted) << c.what;
  }
  // Sizes 3 and 25 are not accepted and give 4, while 20 is taken as it is.
  EXPECT_EQ(RecentListSize(25), 4);
  EXPECT_EQ(RecentListSize(3), 4);
  EXPECT_EQ(RecentListSize(20), 20);
}

// Writes two entries to a settings file, checks the text of the file itself and then reads it into
// a second list, so a mistake made alike in writing and reading would still show.
TEST(RavletRecentList, KeysAreWrittenPerEntryAndReadBackWithTheirRules) {
  ulm::testing::TempFolder folder;
  const std::string ini = folder.File("Ravlet.ini");
  {
    CRecentSchemeList l(0, "Последние схемы", "Схема_3_%d", 4);
    l.m_strProfile = ini.c_str();
    // The arguments after the name are node, node name, scheme type, object kind and order number.
    // This entry is added first, so the second pushes it down and it is written as number 2.
    l.AddScheme("Схема участка", 12, "Участок 1", 4, 12, 7);
    l.AddScheme("Ввод потребителя", 5, "П-5", 2, 35, 7);
    l.WriteList();
  }
  std::ifstream in(ini);
  std::stringstream text;
  text << in.rdbuf();
  const std::string file = text.str();
  for (const char* line : {"[Последние схемы]", "Схема_3_1=Ввод потребителя", "Схема_3_2=Схема участка", "[Схема_3_1]",
                           "NumNode=5", "NumOrder=7", "TypeTrosk=2", "VidObj=35", "NameNode=П-5", "[Схема_3_2]",
                           "NumNode=12", "VidObj=12", "NameNode=Участок 1"})
    EXPECT_NE(file.find(line), std::string::npos) << line;
  // A stored order number of another kind than a consumer's reads back as 0.
  WritePrivateProfileString("Схема_3_2", "NumOrder", "7", ini.c_str());
  // A fresh list on the same file, so whatever it holds was read from there and not kept from the
  // writing.
  CRecentSchemeList back(0, "Последние схемы", "Схема_3_%d", 4);
  back.m_strProfile = ini.c_str();
  back.ReadList();
  EXPECT_EQ(Names(back), (std::vector<std::string>{"Ввод потребителя", "Схема участка", "", ""}));
  // Both entries have 7 in the file. The first is of kind 35 and keeps it; the second is of kind
  // 12 and gets 0.
  EXPECT_EQ(back.m_numOrder, (std::vector<int>{7, 0, 0, 0}));
  EXPECT_EQ(back.m_numNode[1], 12);
  EXPECT_EQ(back.m_vidObj[0], 35);
  EXPECT_EQ(back.m_nameNode[1], "Участок 1");
}

// Drives the menu update by hand on a small pop-up, once with a full list and once with an emptied
// one. The item after the recent names stands for the rest of the menu and must be left in its
// place.
TEST(RavletRecentList, TheMenuNumbersItemsDoublesAmpersandsAndCutsLongNames) {
  ulm::testing::EnsureUiApp();
  // A list of twenty: the menu shows the sixteen its commands number.
  CRecentSchemeList l(0, "Последние схемы", "Схема_3_%d", 20);
  const std::string longName(300, 'x');
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("Схема " + std::to_string(i + 1));
  names[0] = "Камера & узел";
  // The long name is the sixteenth, the last the menu shows, and ends in a letter that occurs
  // nowhere else in it, so the cut is seen at that end.
  names[15] = longName + "Я";
  Fill(l, names);
  HMENU popup = ::CreatePopupMenu();
  CMenu* menu = CMenu::FromHandle(popup);
  menu->AppendMenu(MF_STRING, 57665, "Выход");
  menu->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_RECENT_FIRST, "Последние схемы");
  // Filled as the framework does it when a menu opens: the menu, the item's index and command, and
  // the number of items. The update handler relies on these to find the placeholder.
  CMenuCmdUI ui;
  ui.m_pMenu = menu;
  ui.m_nIndex = 0;
  ui.m_nIndexMax = menu->GetMenuItemCount();
  ui.m_nID = ID_RECENT_FIRST;
  l.UpdateMenu(&ui);
  // Sixteen names have taken the place of the placeholder and the exit item follows them, 17 in
  // all. Four of the twenty entries are not shown.
  ASSERT_EQ(menu->GetMenuItemCount(), 17u);
  CString text;
  menu->GetMenuString(0, text, MF_BYPOSITION);
  // The ampersand in the name is doubled so that it is drawn as a character. The single one before
  // the number marks the access key.
  EXPECT_EQ(text, "&1 Камера && узел");
  menu->GetMenuString(9, text, MF_BYPOSITION);
  // The number shown is the last digit of the position: the tenth has 0, the eleventh 1 again and
  // the sixteenth 6.
  EXPECT_EQ(text, "&0 Схема 10");
  menu->GetMenuString(10, text, MF_BYPOSITION);
  EXPECT_EQ(text, "&1 Схема 11");
  menu->GetMenuString(15, text, MF_BYPOSITION);
  // The name alone is cut to 259 characters; the number and blank before it are not counted in
  // that.
  EXPECT_EQ(text, CString(("&6 " + longName.substr(0, 259)).c_str()));
  EXPECT_EQ(menu->GetMenuItemID(15), UINT(ID_RECENT_LAST));
  EXPECT_EQ(menu->GetMenuItemID(16), 57665u);
  // Emptied, the placeholder comes back greyed.
  for (int i = 0; i < 20; ++i) l.Remove(0);
  // The update starts from the item at this index, so it is set back to the first recent name
  // before the second call.
  ui.m_nIndex = 0;
  l.UpdateMenu(&ui);
  // The sixteen items have shrunk to the one placeholder, with the exit item after it.
  ASSERT_EQ(menu->GetMenuItemCount(), 2u);
  menu->GetMenuString(0, text, MF_BYPOSITION);
  EXPECT_EQ(text, "Последние схемы");
  EXPECT_NE(menu->GetMenuState(ID_RECENT_FIRST, MF_BYCOMMAND) & MF_GRAYED, 0u);
  ::DestroyMenu(popup);
}

}  // namespace

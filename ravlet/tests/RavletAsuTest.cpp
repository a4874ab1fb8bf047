// The process-control windows of the scheme editor over the demo chamber that carries windows: the
// tool placing a window by a click, its dialog's key cascade over the network base's stored queries,
// type, unit, colours, direction and sizes, the labels of its unit and name, the single-key
// arrangement of an imitation, and the windows' ParamASU rows written with the scheme (a consumer's
// by its order number).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DemoCurBases.h"
#include "RavletDemoDoc.h"
#include "ravlet/AsuDialog.h"
#include "ravlet/AsuResource.h"
#include "ravlet/Ravlet.h"
#include "system/Profile.h"
#include "testing/TempFolder.h"
#include "testing/UiColourAnswer.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

namespace {

class RavletDemoAsu : public RavletDemoDoc {
 protected:
  void SetUp() override {
    RavletDemoDoc::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app->InitAsuTables());
    ASSERT_EQ(app->m_bAsuOn, 1);
    const auto rows = Query(demotest::Net, "SELECT NUMNODE FROM scrged WHERE VIDOBJGED = 23 ORDER BY IDOBJ");
    ASSERT_EQ(rows.size(), 2u);
    node = std::stol(rows[0][0]);
    nodeName = Query(demotest::Net, "SELECT NAMENODE FROM node WHERE NUMNODE = " + rows[0][0])[0][0];
    d = Open(node, 1);
    ASSERT_NE(d, nullptr);
    v = ViewOf(d);
    ASSERT_NE(v, nullptr);
    hwnd = v->GetSafeHwnd();
    CTrosk::s_nToolKind = 0;
  }
  void TearDown() override {
    CTrosk::s_nToolKind = 0;
    RavletDemoDoc::TearDown();
  }
  CPoint At(CPoint client) const {
    const CPoint s = v->ClientToScheme(client);
    return CPoint(s.x * 100, s.y * 100);
  }
  // A client point on empty scheme.
  // A place that no object's rectangle covers (a click there would pick nothing either).
  bool Covered(CPoint client) const {
    const CPoint world = At(client);
    for (CDrawObj* o : d->m_objects)
      if (o->Contains(world)) return true;
    return false;
  }
  CPoint EmptyPlace() const {
    for (int y = 60; y < 420; y += 20)
      for (int x = 40; x < 600; x += 20)
        if (!Covered(CPoint(x, y)) && !Covered(CPoint(x + 80, y - 20)) && !Covered(CPoint(x - 20, y + 20)))
          return CPoint(x, y);
    return CPoint(40, 60);
  }
  static CComboBox* Combo(CAsuTpDlg& dlg, int id) { return static_cast<CComboBox*>(dlg.GetDlgItem(id)); }
  static void Choose(CAsuTpDlg& dlg, int id, int item) {
    Combo(dlg, id)->SetCurSel(item);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(Combo(dlg, id)->GetSafeHwnd()));
  }
  std::vector<CDrawAsu*> Windows() const {
    std::vector<CDrawAsu*> out;
    for (CDrawObj* o : d->m_objects)
      if (auto* w = dynamic_cast<CDrawAsu*>(o)) out.push_back(w);
    return out;
  }
  long node = 0;
  std::string nodeName;
  CTroskDoc* d = nullptr;
  CTrosk* v = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(RavletDemoAsu, AWindowIsPlacedByAClickAskedItsMeasurementAndLabelledWithItsUnitAndName) {
  const CPoint click = EmptyPlace();
  const CPoint p = At(click);
  const size_t objects = d->m_objects.size();
  const std::string demoRows = "SELECT IDOBJ, FieldKey, FieldKey1, FieldKey2, TypPar, Format, BGColor, TextColor, "
                               "NUMORDER FROM ParamASU WHERE NUMNODE = " + std::to_string(node) + " AND IDOBJ <> ";
  struct Seen {
    CString caption, label0, label1;
    bool useHeight = false, useWidth = false, heightEnabled = true, thirdShown = true;
    int height = 0, width = 0, placedHeight = 0, placedWidth = 0, points = 0, nodes = 0;
    std::vector<long> nodesAfter;
    CString picture, unit;
  } seen;
  std::vector<CString> labels;
  // The demo's own windows' rows, which a save must leave as they were.
  const demo::Rows before = Query(demotest::Net, demoRows + "0 ORDER BY IDOBJ");
  ASSERT_EQ(before.size(), 2u);
  v->SendMessage(WM_COMMAND, ID_TOOL_ASU, 0);
  ASSERT_EQ(CTrosk::s_nToolKind, 10);
  {
    ulm::testing::ModalActs acts;
    acts.Then<CAsuTpDlg>([&](CAsuTpDlg& dlg) {
      // The window as the tool made it: the sample size of a window of three characters.
      if (auto* w = dynamic_cast<CDrawAsu*>(d->m_objects.back())) {
        seen.placedHeight = w->m_nHeight;
        seen.placedWidth = w->m_nWidth;
      }
      dlg.GetWindowText(seen.caption);
      seen.useHeight = dlg.IsDlgButtonChecked(IDC_ASU_USE_HEIGHT) == 1;
      seen.useWidth = dlg.IsDlgButtonChecked(IDC_ASU_USE_WIDTH) == 1;
      seen.heightEnabled = dlg.GetDlgItem(IDC_ASU_HEIGHT)->IsWindowEnabled();
      seen.height = int(dlg.GetDlgItemInt(IDC_ASU_HEIGHT));
      seen.width = int(dlg.GetDlgItemInt(IDC_ASU_WIDTH));
      dlg.GetDlgItemText(IDC_ASU_LEVEL_LABEL_FIRST, seen.label0);
      dlg.GetDlgItemText(IDC_ASU_LEVEL_LABEL_FIRST + 1, seen.label1);
      seen.thirdShown = dlg.GetDlgItem(IDC_ASU_LEVEL_FIRST + 4)->IsWindowVisible();
      seen.points = Combo(dlg, IDC_ASU_LEVEL_FIRST)->GetCount();
      seen.nodes = Combo(dlg, IDC_ASU_LEVEL_FIRST + 2)->GetCount();
      // The second point chosen: the node list is the second query's answer for its key.
      Choose(dlg, IDC_ASU_LEVEL_FIRST, 1);
      seen.nodesAfter = dlg.m_keys[1];
      // The flow's type: its one unit and its picture.
      Choose(dlg, IDC_ASU_TYPE, 2);
      seen.picture = dlg.m_strPicture;
      Combo(dlg, IDC_ASU_UNIT)->GetLBText(0, seen.unit);
      if (const char* run = std::getenv("ULM_DEMO_RUN")) {
        dlg.UpdateWindow();
        ulm::testing::GrabPng(dlg.GetSafeHwnd(), std::string(run) + "/scheme-asu-dialog.png");
      }
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    for (int i = 0; i < 2; ++i)
      acts.Then<CNamePropDlg>([&](CNamePropDlg& dlg) {
        labels.push_back(dlg.m_strText);
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
      });
    ulm::testing::ClickAt(hwnd, click.x, click.y);
    EXPECT_EQ(acts.Pending(), 0u);
  }
  EXPECT_EQ(seen.caption, "Окно ТП АСУ");
  EXPECT_EQ(seen.placedHeight, 10);
  EXPECT_EQ(seen.placedWidth, 30);
  EXPECT_TRUE(seen.useHeight);
  EXPECT_TRUE(seen.useWidth);
  EXPECT_FALSE(seen.heightEnabled);
  EXPECT_EQ(seen.height, 10);
  EXPECT_EQ(seen.width, 10);
  EXPECT_EQ(seen.label0, "Точка измерения");
  EXPECT_EQ(seen.label1, "Узел");
  EXPECT_FALSE(seen.thirdShown);
  EXPECT_EQ(seen.points, 2);
  EXPECT_EQ(seen.nodes, 1);
  EXPECT_EQ(seen.nodesAfter, std::vector<long>{node});
  EXPECT_EQ(seen.picture, "7.1");
  EXPECT_EQ(seen.unit, "т/ч");
  EXPECT_EQ(labels, (std::vector<CString>{"т/ч", CString(nodeName.c_str()).Trim()}));
  EXPECT_EQ(CTrosk::s_nToolKind, 0);

  // The window, its record and its two labels.
  ASSERT_EQ(d->m_objects.size(), objects + 3);
  auto* w = dynamic_cast<CDrawAsu*>(d->m_objects[objects]);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->m_bNew);
  EXPECT_EQ(w->m_strName, "?????.?");
  EXPECT_EQ(w->m_strInitText, "?????.?");
  EXPECT_EQ(w->m_nHeight, 10);
  EXPECT_EQ(w->m_nWidth, 70);
  EXPECT_EQ(w->m_points[1], p);
  const CParamAsuSet* record = d->FindAsuParam(w->m_nIdObj);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_nTypPar, 3);
  EXPECT_EQ(record->m_strFormat, "7.1");
  EXPECT_EQ(record->m_strText, "т/ч");
  EXPECT_EQ(record->m_strKey[0], "2");
  EXPECT_EQ(record->m_strKey[1], CString(std::to_string(node).c_str()));
  auto* unit = dynamic_cast<CDrawText*>(d->m_objects[objects + 1]);
  auto* name = dynamic_cast<CDrawText*>(d->m_objects[objects + 2]);
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(unit->GetKind(), 24);
  EXPECT_EQ(unit->m_points[1], CPoint(p.x + 25, p.y + 25));
  EXPECT_EQ(name->m_points[1], CPoint(p.x - 25, p.y - 25));

  // The labels start a quarter unit off the window's corner; moved aside as a hand would, the unit
  // right of the window and the name above it.
  unit->MoveBy(CPoint(w->m_rcPos.Width() + 200, -25));
  name->MoveBy(CPoint(25, 1225));

  // Saved: the row of the window read directly; the demo's two windows keep theirs.
  d->OnFileSave();
  EXPECT_FALSE(d->IsModified());
  const std::string where = " FROM ParamASU WHERE NUMNODE = " + std::to_string(node);
  EXPECT_EQ(Count(demotest::Net, "SELECT COUNT(*)" + where), 3);
  EXPECT_EQ(Query(demotest::Net, demoRows + std::to_string(w->m_nIdObj) + " ORDER BY IDOBJ"), before);
  EXPECT_EQ(Query(demotest::Net, "SELECT TypPar, Format, FieldKey, FieldKey1, NUMORDER, BGColor" + where +
                                     " AND IDOBJ = " + std::to_string(w->m_nIdObj)),
            (demo::Rows{{"3", "7.1", "2", std::to_string(node), "0", std::to_string(0xC0C0C0)}}));
  // With ULM_DEMO_RUN set, the scheme with its new window is shown in run/scheme-asu-window.png.
  v->m_selection.clear();
  v->Invalidate();
  ulm::testing::PumpPending();
  ulm::testing::TempFolder tmp;
  const std::string png = tmp.Path() + "/scheme-asu-window.png";
  ASSERT_TRUE(ulm::testing::GrabPng(frame->GetSafeHwnd(), png));
  if (const char* run = std::getenv("ULM_DEMO_RUN"))
    std::filesystem::copy_file(png, std::string(run) + "/scheme-asu-window.png",
                               std::filesystem::copy_options::overwrite_existing);
  // Loaded again, the window comes back with its place and its placeholder.
  double xs[3], ys[3];
  ASSERT_EQ(w->GetPoints(xs, ys), 3);
  const CString stored = CTroskDoc::FormatXY(xs, ys, 3);
  auto again = std::make_unique<CTroskDoc>();
  again->m_nNumNode = node;
  again->m_nSxem = 1;
  again->m_nVidObj = 3;
  again->LoadAsuParams();
  again->ReadSheet();
  again->SetPage();
  again->LoadTrosk();
  auto* back = dynamic_cast<CDrawAsu*>(again->FindObjectById(w->m_nIdObj));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_strName, "?????.?");
  ASSERT_EQ(back->GetPoints(xs, ys), 3);
  EXPECT_EQ(CTroskDoc::FormatXY(xs, ys, 3), stored);
}

TEST_F(RavletDemoAsu, CancelTakesTheNewWindowAwayAndAnExistingOneIsEditedThroughTheCommand) {
  const CPoint click = EmptyPlace();
  const size_t objects = d->m_objects.size(), records = d->m_asuParams.size(), undos = d->m_undoList.size();
  // The sample size of the settings file; the selection tool comes back even with AllNew.
  WritePrivateProfileString("Фиксирование окна АСУТП", "Height", "12", app->m_strIniPath);
  WritePrivateProfileString("Фиксирование окна АСУТП", "Width", "8", app->m_strIniPath);
  app->m_bAllNew = 1;
  int placedHeight = 0, placedWidth = 0, shownHeight = 0;
  v->SendMessage(WM_COMMAND, ID_TOOL_ASU, 0);
  {
    ulm::testing::ModalActs acts;
    acts.Then<CAsuTpDlg>([&](CAsuTpDlg& dlg) {
      if (auto* w = dynamic_cast<CDrawAsu*>(d->m_objects.back())) {
        placedHeight = w->m_nHeight;
        placedWidth = w->m_nWidth;
      }
      shownHeight = int(dlg.GetDlgItemInt(IDC_ASU_HEIGHT));
      dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    ulm::testing::ClickAt(hwnd, click.x, click.y);
  }
  EXPECT_EQ(placedHeight, 12);
  EXPECT_EQ(placedWidth, 24);
  EXPECT_EQ(shownHeight, 12);
  EXPECT_EQ(d->m_objects.size(), objects);
  EXPECT_EQ(d->m_asuParams.size(), records);
  // Nor does its creation leave an undo step that would take back nothing.
  EXPECT_EQ(d->m_undoList.size(), undos);
  EXPECT_EQ(CTrosk::s_nToolKind, 0);
  app->m_bAllNew = 0;

  // The demo's second window (its point is the second): selected, its properties through 15376.
  std::vector<CDrawAsu*> windows = Windows();
  ASSERT_EQ(windows.size(), 2u);
  CDrawAsu* w = windows[1];
  v->m_selection = {w};
  const int height = w->m_nHeight;
  int chosenPoint = -1;
  bool useHeight = true, heightEnabled = false;
  {
    ulm::testing::ColourDialogAnswerer colours({0x00FF00});
    ulm::testing::ModalActs acts;
    acts.Then<CAsuTpDlg>([&](CAsuTpDlg& dlg) {
      chosenPoint = Combo(dlg, IDC_ASU_LEVEL_FIRST)->GetCurSel();
      useHeight = dlg.IsDlgButtonChecked(IDC_ASU_USE_HEIGHT) == 1;
      heightEnabled = dlg.GetDlgItem(IDC_ASU_HEIGHT)->IsWindowEnabled();
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ASU_TEXT_COLOUR, BN_CLICKED), 0);
      dlg.CheckDlgButton(IDC_ASU_VERTICAL, 1);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ASU_VERTICAL, BN_CLICKED), 0);
      dlg.SetDlgItemInt(IDC_ASU_HEIGHT, UINT(height + 4));
      // The height typed made the sample height.
      dlg.CheckDlgButton(IDC_ASU_SET_HEIGHT, 1);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ASU_SET_HEIGHT, BN_CLICKED), 0);
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    v->SendMessage(WM_COMMAND, ID_OBJECT_PROPERTIES, 0);
    EXPECT_EQ(acts.Pending(), 0u);
    EXPECT_EQ(colours.Shown(), 1);
  }
  EXPECT_EQ(chosenPoint, 1);
  EXPECT_FALSE(useHeight);
  EXPECT_TRUE(heightEnabled);
  EXPECT_EQ(w->m_nDirection, 1);
  EXPECT_EQ(w->m_pen.lopnColor, COLORREF(0x00FF00));
  EXPECT_EQ(d->FindAsuParam(w->m_nIdObj)->m_crText, COLORREF(0x00FF00));
  EXPECT_EQ(w->m_nHeight, height + 4);
  EXPECT_EQ(GetPrivateProfileInt("Фиксирование окна АСУТП", "Height", 0, app->m_strIniPath), height + 4);
  ASSERT_FALSE(d->m_undoList.empty());
  EXPECT_EQ(d->m_undoList.back()->Code(), 4);
  EXPECT_EQ(d->m_undoList.back()->IdObj(), w->m_nIdObj);
}

TEST_F(RavletDemoAsu, ACascadeWithoutRowsHoldsOkBackUntilAnotherChoice) {
  // A point of no node: the node query answers nothing for it.
  ASSERT_TRUE(Db(demotest::City).Execute(
      "INSERT INTO AsuPoint (NAMEPOINT, KEYASU, NUMNODE) VALUES ('Точка без узла', 3, 999999)"))
      << Db(demotest::City).Error();
  bool okAfterEmpty = true, okAfterChoice = false;
  size_t emptyItems = 9, items = 0;
  {
    ulm::testing::ModalActs acts;
    acts.Then<CAsuTpDlg>([&](CAsuTpDlg& dlg) {
      Choose(dlg, IDC_ASU_LEVEL_FIRST, 2);
      okAfterEmpty = dlg.GetDlgItem(IDOK)->IsWindowEnabled();
      emptyItems = dlg.m_keys[1].size();
      Choose(dlg, IDC_ASU_LEVEL_FIRST, 0);
      okAfterChoice = dlg.GetDlgItem(IDOK)->IsWindowEnabled();
      items = dlg.m_keys[1].size();
      dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    v->SendMessage(WM_COMMAND, ID_TOOL_ASU, 0);
    const CPoint click = EmptyPlace();
    ulm::testing::ClickAt(hwnd, click.x, click.y);
  }
  EXPECT_TRUE(m_boxes->Shown("В запросе нет ни одной записи"));
  m_boxes->Clear();
  EXPECT_FALSE(okAfterEmpty);
  EXPECT_EQ(emptyItems, 0u);
  EXPECT_TRUE(okAfterChoice);
  EXPECT_EQ(items, 1u);
}

TEST_F(RavletDemoAsu, TheSingleKeyArrangementGivesEachWindowAValueRowOfItsOwn) {
  // The sample value: at most as many characters as the picture's numbers say.
  struct Sample {
    const char* picture;
    int r1, r2;
    const char* text;
  };
  for (const Sample& s : {Sample{"7.1", 123456789, 98765, "1234567.9"}, Sample{"5.2", 12, 3, "12.3"},
                          Sample{"4", 98765, 4, "9876."}, Sample{"", 5, 6, "."}})
    EXPECT_EQ(CAsuTpDlg::RandomSample(s.picture, s.r1, s.r2), s.text) << s.picture;

  ASSERT_TRUE(Db(demotest::City).Execute("DELETE FROM KeyFieldParamASU"));
  ASSERT_TRUE(Db(demotest::City).Execute(
      "INSERT INTO KeyFieldParamASU (NameKey, FieldKey, IsKey, QueryList) VALUES ('NameKey', 'KEYASU', 1, '')"));
  app->m_nKeyFields = 1;
  const long highest = Count(std::string("Ulm_Gps"), "SELECT MAX(KEYASU) FROM AsuValues");
  std::vector<long> keys;
  for (int i = 0; i < 2; ++i) {
    bool anyLevelShown = true;
    std::vector<CString> labels;
    {
      ulm::testing::ModalActs acts;
      acts.Then<CAsuTpDlg>([&](CAsuTpDlg& dlg) {
        anyLevelShown = false;
        for (int k = 0; k < 5; ++k) anyLevelShown = anyLevelShown || dlg.GetDlgItem(IDC_ASU_LEVEL_FIRST + 2 * k)->IsWindowVisible();
        Choose(dlg, IDC_ASU_TYPE, 2);
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
      });
      // The unit's label only: the window has no name.
      acts.Then<CNamePropDlg>([&](CNamePropDlg& dlg) {
        labels.push_back(dlg.m_strText);
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
      });
      v->SendMessage(WM_COMMAND, ID_TOOL_ASU, 0);
      const CPoint click = EmptyPlace();
      ulm::testing::ClickAt(hwnd, click.x, click.y);
      EXPECT_EQ(acts.Pending(), 0u);
    }
    EXPECT_FALSE(anyLevelShown);
    EXPECT_EQ(labels, std::vector<CString>{"т/ч"});
    CDrawAsu* w = Windows().back();
    const CParamAsuSet* record = d->FindAsuParam(w->m_nIdObj);
    ASSERT_NE(record, nullptr);
    keys.push_back(std::atol(record->m_strKey[0]));
    const auto value = Query(std::string("Ulm_Gps"),
                             "SELECT VALUETP FROM AsuValues WHERE KEYASU = " + std::to_string(keys.back()));
    ASSERT_EQ(value.size(), 1u);
    // A number whose whole part has at most seven digits and its fraction at most one.
    const std::string text = value[0][0];
    const size_t dot = text.find('.');
    EXPECT_LE(text.substr(0, dot).size(), 7u) << text;
    if (dot != std::string::npos) EXPECT_LE(text.size() - dot - 1, 1u) << text;
  }
  EXPECT_EQ(keys, (std::vector<long>{highest + 1, highest + 2}));
  // Edited again, the window's row is rewritten, not added.
  const long rows = Count(std::string("Ulm_Gps"), "SELECT COUNT(*) FROM AsuValues");
  v->m_selection = {Windows().back()};
  {
    ulm::testing::ModalActs acts;
    acts.Then<CAsuTpDlg>([&](CAsuTpDlg& dlg) { dlg.SendMessage(WM_COMMAND, IDOK, 0); });
    v->SendMessage(WM_COMMAND, ID_OBJECT_PROPERTIES, 0);
  }
  EXPECT_EQ(Count(std::string("Ulm_Gps"), "SELECT COUNT(*) FROM AsuValues"), rows);
  EXPECT_EQ(std::atol(d->FindAsuParam(Windows().back()->m_nIdObj)->m_strKey[0]), keys.back());
}

TEST_F(RavletDemoAsu, AConsumersWindowsAreWrittenUnderItsOrderNumberAndAnotherConsumersStay) {
  const auto schemes = Query(demotest::Net,
                             "SELECT NUMNODE, SXEM, NUMORDER FROM scrged WHERE VIDOBJ = 35 GROUP BY NUMNODE, SXEM, "
                             "NUMORDER ORDER BY NUMNODE, SXEM, NUMORDER");
  ASSERT_FALSE(schemes.empty());
  const long consumerNode = std::stol(schemes[0][0]);
  const int sxem = std::stoi(schemes[0][1]), order = std::stoi(schemes[0][2]);
  const int other = order + 1;
  const std::string key =
      " FROM ParamASU WHERE NUMNODE = " + schemes[0][0] + " AND VIDOBJ = 35 AND SXEM = " + schemes[0][1];
  // Another consumer of the node has a window of its own.
  Exec("INSERT INTO ParamASU (NumNode, IDOBJ, VidObj, Sxem, FieldKey, FieldKey1, TypPar, Format, BGColor, "
       "TextColor, NUMORDER) VALUES (" +
       schemes[0][0] + ", 900, 35, " + schemes[0][1] + ", '1', '', 1, '6.1', 0, 0, " + std::to_string(other) + ")");
  auto consumer = Load(consumerNode, sxem, 35, order);
  consumer->LoadAsuParams();
  EXPECT_EQ(consumer->FindAsuParam(900), nullptr);
  const auto addWindow = [&](CTroskDoc& doc) {
    const double xs[3] = {1000, 4000, 4000}, ys[3] = {1000, 1000, 2000};
    auto* w = new CDrawAsu(CRect(1000, 1000, 4000, 2000));
    w->m_nIdObj = ++doc.m_nLastIdObj;
    w->m_points = FrameFromCorners(xs, ys);
    w->m_nPoints = 9;
    w->RecalcBounds();
    doc.Add(w);
    CParamAsuSet p;
    p.m_nIdObj = w->m_nIdObj;
    p.m_nTypPar = 3;
    p.m_strFormat = "7.1";
    p.m_strKey[0] = "2";
    doc.m_asuParams.push_back(p);
    return w->m_nIdObj;
  };
  const int id = addWindow(*consumer);
  ASSERT_TRUE(consumer->SaveTrosk());
  EXPECT_EQ(Query(demotest::Net, "SELECT IDOBJ, NUMORDER" + key + " ORDER BY NUMORDER"),
            (demo::Rows{{std::to_string(id), std::to_string(order)}, {"900", std::to_string(other)}}));
  // Saved again, the consumer's own row is replaced, the other's stays.
  ASSERT_TRUE(consumer->SaveTrosk());
  EXPECT_EQ(Count(demotest::Net, "SELECT COUNT(*)" + key), 2);

  // A base whose ParamASU has no order number cannot tell the consumers apart: the save is refused
  // and every table stays as it was.
  const long graphic = Count(demotest::Net, "SELECT COUNT(*) FROM scrged WHERE NUMNODE = " + schemes[0][0] +
                                                " AND VIDOBJ = 35");
  Exec("DROP TABLE ParamASU");
  Exec("CREATE TABLE ParamASU (NumNode INTEGER, IDOBJ SMALLINT, VidObj BYTE, Sxem BYTE, FieldKey TEXT(255), "
       "FieldKey1 TEXT(255), TypPar INTEGER, Format TEXT(255), BGColor INTEGER, TextColor INTEGER)");
  Exec("INSERT INTO ParamASU (NumNode, IDOBJ, VidObj, Sxem, FieldKey, TypPar) VALUES (" + schemes[0][0] +
       ", 900, 35, " + schemes[0][1] + ", '1', 1)");
  addWindow(*consumer);
  EXPECT_FALSE(consumer->SaveTrosk());
  EXPECT_TRUE(m_boxes->Shown("нет поля NUMORDER"));
  m_boxes->Clear();
  EXPECT_EQ(Query(demotest::Net, "SELECT IDOBJ" + key), (demo::Rows{{"900"}}));
  EXPECT_EQ(Count(demotest::Net, "SELECT COUNT(*) FROM scrged WHERE NUMNODE = " + schemes[0][0] + " AND VIDOBJ = 35"),
            graphic);
}

}  // namespace

namespace {

TEST_F(RavletDemoAsu, ThreeKeyLevelsCascadeEachFromTheLevelsAboveAndAreSavedAsThreeKeys) {
  // A third level of its own: the channels of a measuring point at a node, listed by a stored query
  // of two parameters (the point and the node chosen above it).
  const std::string n = std::to_string(node);
  Exec("CREATE TABLE AsuChannel (KEYASU INTEGER, NUMNODE INTEGER, CHANNEL INTEGER, NAMECHAN VARCHAR(50))");
  for (const std::string& row : std::vector<std::string>{"1, " + n + ", 11, 'Канал 1.11'", "1, " + n + ", 10, 'Канал 1.10'",
                                 "2, " + n + ", 20, 'Канал 2.20'", "2, 999999, 29, 'Канал чужого узла'"})
    Exec("INSERT INTO AsuChannel (KEYASU, NUMNODE, CHANNEL, NAMECHAN) VALUES (" + row + ")");
  Exec("CREATE PROCEDURE qAsuChannels (pkey LONG, pnode LONG) AS SELECT NAMECHAN, CHANNEL FROM AsuChannel "
       "WHERE KEYASU = pkey AND NUMNODE = pnode ORDER BY CHANNEL");
  CDatabNet* net = GetCurDB(4);
  ReadTableList(net, net->m_tableTypes, net->m_tableNames);
  auto& city = Db(demotest::City);
  ASSERT_TRUE(city.Execute("DELETE FROM KeyFieldParamASU")) << city.Error();
  for (const char* row : {"'Точка измерения', 'KEYASU', 1, 'qAsuKeys'", "'Узел', 'NUMNODE', 0, 'qAsuNodes'",
                          "'Канал', 'CHANNEL', 1, 'qAsuChannels'"})
    ASSERT_TRUE(city.Execute(std::string("INSERT INTO KeyFieldParamASU (NameKey, FieldKey, IsKey, QueryList) VALUES (") +
                             row + ")"))
        << city.Error();
  app->m_nKeyFields = 3;  // as the program's start counts the rows
  const auto items = [](CAsuTpDlg& dlg, int level) {
    std::vector<CString> out;
    CComboBox* box = Combo(dlg, IDC_ASU_LEVEL_FIRST + 2 * level);
    for (int i = 0; i < box->GetCount(); ++i) {
      CString t;
      box->GetLBText(i, t);
      out.push_back(t);
    }
    return out;
  };
  struct Seen {
    std::vector<CString> labels, channelsFirst, channelsOfPoint2, channelsAgain;
    std::vector<bool> shown;
    std::vector<long> nodesOfPoint2;
    int channelSel = -1;
  } seen;
  std::vector<CString> labels;
  const CPoint click = EmptyPlace();
  v->SendMessage(WM_COMMAND, ID_TOOL_ASU, 0);
  {
    ulm::testing::ModalActs acts;
    acts.Then<CAsuTpDlg>([&](CAsuTpDlg& dlg) {
      for (int k = 0; k < 5; ++k) {
        CString label;
        dlg.GetDlgItemText(IDC_ASU_LEVEL_LABEL_FIRST + k, label);
        seen.shown.push_back(dlg.GetDlgItem(IDC_ASU_LEVEL_FIRST + 2 * k)->IsWindowVisible() != FALSE);
        if (k < 3) seen.labels.push_back(label);
      }
      // The third list opens from the first item of each list above it.
      seen.channelsFirst = items(dlg, 2);
      // Another point refills the node and the channel lists, each from the first item above.
      Choose(dlg, IDC_ASU_LEVEL_FIRST, 1);
      seen.nodesOfPoint2 = dlg.m_keys[1];
      seen.channelsOfPoint2 = items(dlg, 2);
      Choose(dlg, IDC_ASU_LEVEL_FIRST, 0);
      seen.channelsAgain = items(dlg, 2);
      Choose(dlg, IDC_ASU_LEVEL_FIRST + 4, 1);
      Choose(dlg, IDC_ASU_TYPE, 2);
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    for (int i = 0; i < 2; ++i)
      acts.Then<CNamePropDlg>([&](CNamePropDlg& dlg) {
        labels.push_back(dlg.m_strText);
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
      });
    ulm::testing::ClickAt(hwnd, click.x, click.y);
    EXPECT_EQ(acts.Pending(), 0u);
  }
  EXPECT_EQ(seen.labels, (std::vector<CString>{"Точка измерения", "Узел", "Канал"}));
  EXPECT_EQ(seen.shown, (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(seen.channelsFirst, (std::vector<CString>{"Канал 1.10", "Канал 1.11"}));
  EXPECT_EQ(seen.nodesOfPoint2, std::vector<long>{node});
  // The other node's channel of point 2 is not offered: the node chosen is the second parameter.
  EXPECT_EQ(seen.channelsOfPoint2, std::vector<CString>{"Канал 2.20"});
  EXPECT_EQ(seen.channelsAgain, seen.channelsFirst);
  // The window's name is the item of the last level.
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[1], "Канал 1.11");

  // Saved: the three keys in the window's row, read directly.
  std::vector<CDrawAsu*> windows = Windows();
  ASSERT_EQ(windows.size(), 3u);
  CDrawAsu* w = windows.back();
  d->OnFileSave();
  EXPECT_FALSE(d->IsModified());
  EXPECT_EQ(Query(demotest::Net, "SELECT FieldKey, FieldKey1, FieldKey2 FROM ParamASU WHERE NUMNODE = " + n +
                                     " AND IDOBJ = " + std::to_string(w->m_nIdObj)),
            (demo::Rows{{"1", n, "11"}}));
  // Opened again, each list selects the stored key, the third listed by the two stored above it.
  v->m_selection = {w};
  {
    ulm::testing::ModalActs acts;
    acts.Then<CAsuTpDlg>([&](CAsuTpDlg& dlg) {
      seen.channelSel = Combo(dlg, IDC_ASU_LEVEL_FIRST + 4)->GetCurSel();
      seen.channelsAgain = items(dlg, 2);
      dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    v->SendMessage(WM_COMMAND, ID_OBJECT_PROPERTIES, 0);
    EXPECT_EQ(acts.Pending(), 0u);
  }
  EXPECT_EQ(seen.channelsAgain, seen.channelsFirst);
  EXPECT_EQ(seen.channelSel, 1);
}

}  // namespace

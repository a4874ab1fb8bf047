// The scheme document's look-ups and the texts it places (the neighbours' names, the diameters),
// the process-control windows read from their rows, the menu kept in step with the active scheme,
// and the editor's small windows: over the demo town, with real windows and clicks.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DemoCurBases.h"
#include "RavletDemoDoc.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "ravlet/SmallDialogs.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"
#include "testing/Waits.h"
#include "ui/Menu.h"

namespace {

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<std::string> Names(const std::vector<CString>& v) {
  std::vector<std::string> out;
  for (const CString& s : v) out.emplace_back(s.GetString());
  return out;
}

// A free text of the scheme with its base line from (x, y), as a stored row makes it.
CDrawText* AddText(CTroskDoc& d, const char* name, double x, double y) {
  double xs[3] = {x, x + 3000, x + 3000}, ys[3] = {y, y, y + 1000};
  d.CreateFromRow(24, d.m_nLastIdObj + 1, 0, 0, 3, name, xs, ys, FALSE, 0);
  return dynamic_cast<CDrawText*>(d.m_objects.back());
}

CDrawPrimitiv* AddSymbol(CTroskDoc& d, const char* name, int whatEq, int numfig = 1, BYTE typeInNode = 0) {
  auto* p = new CDrawPrimitiv(CRect(0, 0, 100, 100));
  p->m_strName = name;
  p->m_prim.nWhatEq = BYTE(whatEq);
  p->m_nNumFig = numfig;
  p->m_nTypeInNode = typeInNode;
  p->m_nIdObj = d.m_nLastIdObj + 1;
  d.Add(p);
  return p;
}

CString MenuText(HMENU bar, int popup, UINT id) {
  CMenu menu;
  menu.Attach(::GetSubMenu(bar, popup));
  CString text;
  menu.GetMenuString(id, text, MF_BYCOMMAND);
  menu.Detach();
  return text;
}

TEST_F(RavletDemoDoc, LookUpsCompareTrimmedNamesAndFindTheTopmostObject) {
  CTroskDoc d;
  d.m_nNumNode = 3;
  AddText(d, " Имя ", 10000, 10000);
  CDrawText* upper = AddText(d, "Имя", 20000, 20000);
  EXPECT_EQ(d.FindTextByName("Имя"), upper);  // the one drawn last
  EXPECT_EQ(d.FindTextByName("имя"), nullptr);
  EXPECT_EQ(d.FindTextByName(" Имя"), upper);

  // Kind 0 is found by the plain symbol look-up only; of two equal symbols the top one.
  CDrawPrimitiv* zero = AddSymbol(d, "З-1", 0);
  EXPECT_EQ(d.FindSymbol("З-1", 0), zero);
  EXPECT_EQ(d.FindEquipByName("З-1", 0), nullptr);
  AddSymbol(d, "З-2", 1, 7);
  CDrawPrimitiv* top = AddSymbol(d, "З-2 ", 1, 8);
  EXPECT_EQ(d.FindEquipByName("З-2", 1), top);
  EXPECT_EQ(d.FindSymbolByFigure("З-2", 7)->m_nNumFig, 7);
  EXPECT_EQ(d.FindDynamicEquip("З-2"), d.m_objects[d.m_objects.size() - 2]);

  // State records by name and kind; none answers 1.
  EXPECT_EQ(d.StateFromNameAndWhatEQ("З-2", 1), 1);
  CEquipState s;
  s.m_nNumNode = 3;
  s.m_nWhatEq = 1;
  s.m_strNamObj = "З-2";
  s.m_nState = 0;
  d.m_equipStates.push_back(s);
  EXPECT_EQ(d.StateFromNameAndWhatEQ(" З-2", 1), 0);
  EXPECT_EQ(d.SetEquipState("З-2", 1, 2, 40, 3), 1);
  EXPECT_EQ(d.m_equipStates[0].m_nState, 2);
  EXPECT_EQ(d.m_equipStates[0].m_nOpen, 40);
  EXPECT_EQ(d.SetEquipState("З-9", 1, 2, 0, 0), 0);
  EXPECT_EQ(d.RemoveEquipState("З-2", 1), 1);
  EXPECT_TRUE(d.m_equipStates.empty());

  // Inner nodes named 1, 2, 1, 1: the repeated name twice.
  for (const char* n : {"1", "2", "1", "1"}) AddSymbol(d, n, 0, 12, 2);
  CString names;
  EXPECT_TRUE(d.FindDuplicateInnerNodes(&names));
  EXPECT_EQ(names, "1, 1");

  // The placeholder of a window's value by its format.
  const std::map<std::string, std::string> masks = {{"5.2", "??.??"}, {"3.0", "??"}, {"2.2", ".??"}, {"5", "????"},
                                                    {"6.1", "????.?"}};
  int id = 100;
  for (const auto& [format, mask] : masks) {
    CParamAsuSet p;
    p.m_nIdObj = ++id;
    p.m_strFormat = format.c_str();
    d.m_asuParams.push_back(p);
    EXPECT_EQ(std::string(d.GetAsuValueMask(id).GetString()), mask) << format;
  }
  EXPECT_EQ(d.GetAsuValueMask(999), "???");
  d.m_asuParams[0].m_strKey[1] = "17";
  EXPECT_EQ(d.GetAsuKeyValue(101, 1), 17);
  EXPECT_EQ(d.GetAsuKeyValue(999, 1), 0);
}

TEST_F(RavletDemoDoc, TheExtentFitsTheObjectsOnlyWhenTheyAreWiderAndHigher) {
  CTroskDoc d;
  d.m_dLeft = 100, d.m_dRight = 300, d.m_dTop = 100, d.m_dBottom = 200;
  d.FitExtentToObjects();  // no objects
  EXPECT_EQ(d.m_dRight, 300);
  auto* wide = new CDrawRect(CRect(0, 0, 50000, 5000));
  d.Add(wide);
  d.FitExtentToObjects();  // wider, not higher
  EXPECT_EQ(d.m_dRight, 300);
  EXPECT_EQ(d.m_dBottom, 200);
  d.Add(new CDrawRect(CRect(1000, 1000, 2000, 40000)));
  d.FitExtentToObjects();
  EXPECT_EQ(d.m_dLeft, 0);
  EXPECT_EQ(d.m_dRight, 500);
  EXPECT_EQ(d.m_dTop, 0);
  EXPECT_EQ(d.m_dBottom, 400);

  // The background picture nearest the bottom of the drawing order.
  EXPECT_EQ(d.FindSubstrate(), nullptr);
  auto* first = new CDrawRect(CRect(0, 0, 10, 10));
  first->m_nShape = 5;
  auto* second = new CDrawRect(CRect(0, 0, 20, 20));
  second->m_nShape = 5;
  d.Add(first);
  d.Add(second);
  ASSERT_EQ(first->GetKind(), 36);
  EXPECT_EQ(d.FindSubstrate(), first);
}

TEST_F(RavletDemoDoc, OuterConnectionsAreLabelledAndFoundByBranch) {
  struct Case {
    int system;
    CNodeExtItem e;
    const char* label;
  };
  CNodeExtItem a;
  a.name = "K12";
  a.nodExt = 4;
  a.nParal = 2;
  a.nLine = 0;
  CNodeExtItem b = a;
  b.nParal = 0;
  b.nLine = 3;
  CNodeExtItem c = a;
  c.nodExt = 3;
  c.nParal = 0;
  for (const Case& k : {Case{1, a, "K12 обратный п/ветвь №2"}, Case{5, b, "K12   лин. №3 "},
                        Case{1, c, "K12 подающий "}}) {
    app->m_nSystem = k.system;
    EXPECT_EQ(std::string(GetNodeExtLabel(k.e).GetString()), k.label);
  }
  app->m_nSystem = 1;

  // The connections of chamber 3 read back by branch and pipe, and the branch by connection.
  demo::Rows rows = Query(demotest::Net, "SELECT NBRANCH, NODEXT FROM NODEXT WHERE NUMNODE = 3 ORDER BY NODEXT");
  ASSERT_FALSE(rows.empty());
  for (const auto& r : rows) {
    const int branch = std::stoi(r[0]), nodext = std::stoi(r[1]);
    int found = -1;
    ASSERT_EQ(GetNodextOfBranch(&found, 3, branch, nodext % 2), 1);
    EXPECT_EQ(found, nodext);
    int back = -1, line = -7;
    ASSERT_EQ(GetBranchOfNodext(&back, &line, 3, nodext), 1);
    EXPECT_EQ(back, branch);
    EXPECT_EQ(line, -7);  // no line outside system 5
  }
  int untouched = 42;
  EXPECT_EQ(GetNodextOfBranch(&untouched, 3, 999999, 1), 0);
  EXPECT_EQ(untouched, 42);
  CTroskDoc d;
  d.m_nNumNode = 3;
  EXPECT_EQ(d.GetStructNodeName(7, 1), "внешний 7");
  EXPECT_EQ(d.GetStructNodeName(5, 2), "внутренний 5");
  EXPECT_EQ(d.GetStructNodeName(5, 0), "");
}

TEST_F(RavletDemoDoc, TheNeighboursNamesAndDiametersAreReadAndPlacedOneAfterAnother) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  // The neighbours: the other end of each connection's branch, repeats kept.
  std::vector<std::string> expected;
  for (const auto& r : Query(demotest::Net,
                             "SELECT b.NUMNODE, b.ANUMNODE, n1.NAMENODE, n2.NAMENODE FROM NODEXT x "
                             "JOIN BRANCH b ON b.NBRANCH = x.NBRANCH JOIN NODE n1 ON n1.NUMNODE = b.NUMNODE "
                             "JOIN NODE n2 ON n2.NUMNODE = b.ANUMNODE WHERE x.NUMNODE = 3")) {
    std::string name = r[0] == "3" ? r[3] : r[2];
    name.erase(name.find_last_not_of(' ') + 1);
    expected.push_back(name);
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Sorted(Names(d->m_adjacentNames)), Sorted(expected));
  // The diameters of the sites of the branches that start at the node.
  std::vector<std::string> diams, read;
  for (const auto& r : Query(demotest::Net,
                             "SELECT s.DIAM FROM SITE s JOIN BRANCH b ON b.NBRANCH = s.NBRANCH WHERE b.NUMNODE = 3")) {
    CString t;
    t.Format("%.2f", std::stod(r[0]));
    diams.emplace_back(t.GetString());
  }
  for (const CDiamItem& i : d->m_diameters) {
    CString t;
    t.Format("%.2f", i.diam);
    read.emplace_back(t.GetString());
    EXPECT_NE(i.title.Find(" -- "), -1) << i.title.GetString();
  }
  EXPECT_EQ(Sorted(read), Sorted(diams));

  // Three names, the second already written: the first, then the third, then the end.
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  d->m_adjacentNames = {"Н-1", "Н-2", "Н-3"};
  AddText(*d, "Н-2", 40000, 60000);
  const size_t before = d->m_objects.size();
  d->OnAdjacentNames();
  EXPECT_EQ(CTrosk::s_nToolKind, 9);
  EXPECT_EQ(d->m_strCurText, "Н-1");
  auto place = [&](int x) {
    ulm::testing::ModalActs acts;
    acts.Then<CNamePropDlg>([](CNamePropDlg& dlg) { dlg.SendMessage(WM_COMMAND, IDOK, 0); });
    ulm::testing::ClickAt(v->GetSafeHwnd(), x, 60);
  };
  place(60);
  ASSERT_EQ(d->m_objects.size(), before + 1);
  EXPECT_EQ(d->m_objects.back()->m_strName, "Н-1");
  EXPECT_EQ(d->m_strCurText, "Н-3");
  EXPECT_EQ(CTrosk::s_nToolKind, 9);
  EXPECT_EQ(m_boxes->Count(), 0u);
  place(160);
  ASSERT_EQ(d->m_objects.size(), before + 2);
  EXPECT_EQ(d->m_objects.back()->m_strName, "Н-3");
  EXPECT_TRUE(m_boxes->Shown("Список смежных вершин исчерпан"));
  EXPECT_EQ(CTrosk::s_nToolKind, 0);
  EXPECT_FALSE(d->m_bAdjacentMode);
  m_boxes->Clear();

  // Diameters: each pair's diameter in turn, a pair whose title is written passed over.
  d->m_diameters = {{"A -- B", 150.0}, {"A -- C", 80.0}, {"A -- D", 50.0}};
  AddText(*d, "A -- C", 40000, 70000);
  d->OnDiameters();
  EXPECT_EQ(d->m_strCurText, "150.00");
  place(260);
  EXPECT_EQ(d->m_objects.back()->m_strName, "150.00");
  EXPECT_EQ(d->m_strCurText, "50.00");
  place(360);
  EXPECT_TRUE(m_boxes->Shown("Список диаметров исчерпан."));
  EXPECT_EQ(CTrosk::s_nToolKind, 0);
  m_boxes->Clear();
  // Without diameters the command says so and the list is at its end at once.
  d->m_diameters.clear();
  d->OnDiameters();
  ASSERT_EQ(m_boxes->Count(), 2u);
  EXPECT_EQ(m_boxes->Boxes()[0].text, "Нет списка диаметров.");
  EXPECT_EQ(m_boxes->Boxes()[1].text, "Список диаметров исчерпан.");
  m_boxes->Clear();

  // The node's name command arms the text tool with the scheme's object name.
  v->SendMessage(WM_COMMAND, ID_NODE_NAME_TEXT, 0);
  EXPECT_EQ(CTrosk::s_nToolKind, 9);
  EXPECT_EQ(d->m_strCurText, d->m_strObjName);
  CTrosk::s_nToolKind = 0;
}

TEST_F(RavletDemoDoc, ProcessControlWindowsAreRebuiltFromTheirRowsWithTheirRecordsColours) {
  // The demo's windows stand on the second chamber with a scheme of type 1.
  demo::Rows rows = Query(demotest::Net,
                          "SELECT NUMNODE, IDOBJ FROM scrged WHERE VIDOBJGED = 23 AND SXEM = 1 ORDER BY IDOBJ");
  ASSERT_EQ(rows.size(), 2u);
  const long node = std::stol(rows[0][0]);
  for (BYTE on : {BYTE(1), BYTE(0)}) {
    app->m_bAsuOn = on;
    app->m_nKeyFields = 2;
    auto d = std::make_unique<CTroskDoc>();
    d->m_nNumNode = node;
    d->m_nSxem = 1;
    d->m_nVidObj = 3;
    d->LoadAsuParams();
    d->ReadSheet();
    d->SetPage();
    d->LoadTrosk();
    std::vector<CDrawAsu*> windows;
    for (CDrawObj* o : d->m_objects)
      if (auto* w = dynamic_cast<CDrawAsu*>(o)) windows.push_back(w);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0]->m_nIdObj, std::stoi(rows[0][1]));
    EXPECT_EQ(windows[0]->m_nDirection, 0);
    EXPECT_EQ(windows[0]->m_points.size(), 9u);
    if (on) {
      EXPECT_EQ(windows[0]->m_strName, "????.?");
      EXPECT_EQ(windows[1]->m_strName, "???.?");
      EXPECT_EQ(windows[0]->m_clrAux, COLORREF(0xFFFFFF));
      EXPECT_EQ(windows[1]->m_clrAux, COLORREF(0xE0FFFF));
      EXPECT_EQ(windows[1]->m_pen.lopnColor, COLORREF(0x0000C0));
    } else {
      EXPECT_EQ(windows[0]->m_strName, "???");
    }
    // The stored corners come back as they were written.
    double xs[3], ys[3];
    ASSERT_EQ(windows[0]->GetPoints(xs, ys), 3);
    CString xy = CTroskDoc::FormatXY(xs, ys, 3);
    EXPECT_FALSE(xy.IsEmpty());
    // Saved, the windows keep their rows, their places and their stored names, not the value mask
    // they show (a scheme saved before kept none).
    if (on) {
      const std::string where = " FROM scrged WHERE VIDOBJGED = 23 AND SXEM = 1 AND NUMNODE = " + rows[0][0];
      const auto places = Query(demotest::Net, "SELECT IDOBJ, XY, NAME" + where + " ORDER BY IDOBJ");
      ASSERT_TRUE(d->SaveTrosk());
      EXPECT_EQ(Query(demotest::Net, "SELECT IDOBJ, XY, NAME" + where + " ORDER BY IDOBJ"), places);
      EXPECT_EQ(Count(demotest::Net, "SELECT COUNT(*) FROM ParamASU WHERE NUMNODE = " + rows[0][0]), 2);
    }
  }
  app->m_bAsuOn = 0;
}

TEST_F(RavletDemoDoc, TheObjectMenusNameItemFollowsTheActiveSchemesKind) {
  CTroskDoc* node = Open(3, 1);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(MenuText(::GetMenu(frame->m_hWnd), 4, ID_NODE_NAME_TEXT), "Имя узла");
  CTroskDoc* branch = Open(1, 4, 0);
  ASSERT_NE(branch, nullptr);
  EXPECT_EQ(MenuText(::GetMenu(frame->m_hWnd), 4, ID_NODE_NAME_TEXT), "Имя участка");
  app->m_pNumNode[0] = 151;
  app->m_pSxem[0] = 3;
  app->m_pVidObj[0] = 35;
  app->m_pNumOrder[0] = 1;
  app->m_pObjName[0] = app->GetObjectName(151, 35, 1);
  CTroskDoc* consumer = app->OpenScheme(0);
  ulm::testing::PumpPending();
  ASSERT_NE(consumer, nullptr);
  EXPECT_EQ(MenuText(::GetMenu(frame->m_hWnd), 4, ID_NODE_NAME_TEXT), "Имя абонента");
  frame->MDIActivate(ViewOf(node)->GetParentFrame());
  ulm::testing::PumpPending();
  EXPECT_EQ(::GetMenu(frame->m_hWnd), node->GetDefaultMenu());
  EXPECT_EQ(MenuText(::GetMenu(frame->m_hWnd), 4, ID_NODE_NAME_TEXT), "Имя узла");
  // The branch scheme's own menu keeps its item named for the branch.
  EXPECT_EQ(MenuText(branch->GetDefaultMenu(), 4, ID_NODE_NAME_TEXT), "Имя участка");
}

TEST_F(RavletDemoDoc, TheChoiceDialogsGiveThePositionChosenOrNone) {
  struct Case {
    std::vector<CString> items;
    int select;  // -1: as the dialog opens
    int choice;
  };
  for (const Case& c : {Case{{}, -1, -1}, Case{{"Задвижка", "Насос"}, -1, 0}, Case{{"Задвижка", "Насос"}, 1, 1}}) {
    CListChoiceDlg dlg(&c.items, frame);
    dlg.m_strTitle = "Выбор";
    CString title;
    ulm::testing::ModalActs acts;
    acts.Then<CListChoiceDlg>([&](CListChoiceDlg& d) {
      d.GetWindowText(title);
      if (c.select >= 0) static_cast<CListBox*>(d.GetDlgItem(IDC_CHOICE_LIST))->SetCurSel(c.select);
      d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nChoice, c.choice);
    EXPECT_EQ(title, "Выбор");
  }
  std::vector<CString> kinds = {"Задвижка"};
  CEquipTypeChoiceDlg kind(&kinds, frame);
  CString caption;
  ulm::testing::ModalActs acts;
  acts.Then<CEquipTypeChoiceDlg>([&](CEquipTypeChoiceDlg& d) {
    d.GetWindowText(caption);
    d.SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(kind.DoModal(), IDCANCEL);
  EXPECT_EQ(caption, "Выбор типа паспортизируемого оборудования");
}

TEST_F(RavletDemoDoc, TheZoomBoxRefusesAZeroFactorAndTheStartWindowStepsOnlyWhenShown) {
  CZoomFactorDlg zoom;
  zoom.m_bIncrease = 0;
  zoom.m_strText = "2.00";
  ASSERT_TRUE(zoom.Create());
  CString label;
  zoom.GetDlgItemText(IDC_ZOOM_CAPTION, label);
  EXPECT_EQ(label, "Коэф. уменьшения");
  for (const auto& [text, refused] : std::vector<std::pair<const char*, bool>>{{"0.5", false}, {"0", true}, {"x", true}}) {
    m_boxes->Clear();
    zoom.SetDlgItemText(IDC_ZOOM_FACTOR, text);
    EXPECT_EQ(zoom.m_strText, text);
    EXPECT_EQ(m_boxes->Shown("Введите ненулевое числовое выражение."), refused) << text;
  }
  m_boxes->Clear();
  zoom.DestroyWindow();

  EXPECT_EQ(CSplashProgress::PercentText(0, 16, 4), "25%");
  EXPECT_EQ(CSplashProgress::PercentText(0, 0, 0), "0%");
  CStartProgressDlg hidden;
  hidden.m_nShow = 0;
  ASSERT_TRUE(hidden.Create());
  hidden.Step(1);
  EXPECT_EQ(hidden.m_progress.GetPos(), 0);
  EXPECT_TRUE(hidden.m_progress.m_strCaption.IsEmpty());
  hidden.DestroyWindow();
  CStartProgressDlg shown;
  ASSERT_TRUE(shown.Create());
  shown.ShowWindow(SW_SHOW);
  shown.Step(1);
  EXPECT_EQ(shown.m_progress.GetPos(), 1);
  EXPECT_EQ(shown.m_progress.m_strCaption, "Инициализация");
  shown.Step(19);
  EXPECT_EQ(shown.m_progress.GetPos(), 2);
  EXPECT_EQ(shown.m_progress.m_strCaption, "Инициализация");
  shown.SetMenuName("Схема объекта");
  CString step;
  shown.GetDlgItemText(IDC_START_STEP, step);
  EXPECT_EQ(step, "Схема объекта");
  EXPECT_TRUE(shown.GetDlgItem(IDC_START_STEP)->IsWindowVisible());
  shown.DestroyWindow();
}

}  // namespace

namespace {

// The demo's two consumer schemes, each of an input with one consumer, open by their node and order.
TEST_F(RavletDemoDoc, EachConsumerSchemeOfTheDemoOpensWithItsOwnObjects) {
  demo::Rows schemes = Query(demotest::Net,
                             "SELECT NUMNODE, COUNT(*) FROM scrged WHERE VIDOBJ = 35 AND NUMORDER = 1 "
                             "GROUP BY NUMNODE ORDER BY NUMNODE");
  ASSERT_EQ(schemes.size(), 2u);
  for (const auto& r : schemes) {
    const long node = std::stol(r[0]);
    app->m_pNumNode[0] = int(node);
    app->m_pSxem[0] = 3;
    app->m_pVidObj[0] = 35;
    app->m_pNumOrder[0] = 1;
    app->m_pObjName[0] = app->GetObjectName(node, 35, 1);
    CTroskDoc* d = app->OpenScheme(0);
    ulm::testing::PumpPending();
    ASSERT_NE(d, nullptr) << node;
    EXPECT_EQ(long(d->m_objects.size()), std::stol(r[1])) << node;
    EXPECT_EQ(d->m_nNumOrder, 1);
    // Its label is the consumer's code.
    const std::string code = Query(demotest::Net, "SELECT CODCONS FROM consumer WHERE NUMNODE = " + r[0])[0][0];
    EXPECT_NE(d->FindTextByName(code.c_str()), nullptr) << code;
  }
  EXPECT_EQ(m_boxes->Count(), 0u);
}

}  // namespace

namespace {

// With the factor box on, the zoom commands show it; the click zooms by the factor typed there and a
// right click closes it without zooming.
TEST_F(RavletDemoDoc, TheZoomCommandsTakeTheFactorTypedInTheirBox) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  v->PrKoefPlMI = 1;
  v->KoefPlMI = 2.0;
  v->m_nPosCenter = 3;
  const double before = d->m_dScale;
  v->SendMessage(WM_COMMAND, ID_ZOOM_IN, 0);
  ASSERT_NE(v->m_pZoomBox, nullptr);
  CString text, label;
  v->m_pZoomBox->GetDlgItemText(IDC_ZOOM_FACTOR, text);
  v->m_pZoomBox->GetDlgItemText(IDC_ZOOM_CAPTION, label);
  EXPECT_EQ(text, "2.00");
  EXPECT_EQ(label, "Коэф. увеличения");
  v->m_pZoomBox->SetDlgItemText(IDC_ZOOM_FACTOR, "1.5");
  ulm::testing::ClickAt(v->GetSafeHwnd(), 100, 100);
  EXPECT_EQ(v->m_pZoomBox, nullptr);
  EXPECT_DOUBLE_EQ(v->KoefPlMI, 1.5);
  EXPECT_DOUBLE_EQ(d->m_dScale, before * 1.5);
  v->SendMessage(WM_COMMAND, ID_ZOOM_OUT, 0);
  ASSERT_NE(v->m_pZoomBox, nullptr);
  // Esc in the box ends the zoom as a right click in the view does.
  v->m_pZoomBox->SendMessage(WM_COMMAND, IDCANCEL, 0);
  ulm::testing::PumpPending();
  EXPECT_EQ(v->m_pZoomBox, nullptr);
  EXPECT_EQ(v->m_nZoomDir, 0);
  EXPECT_DOUBLE_EQ(d->m_dScale, before * 1.5);
  // Zooming at once, the box is read as it opens: the factor kept.
  v->m_nPosCenter = 0;
  v->SendMessage(WM_COMMAND, ID_ZOOM_OUT, 0);
  EXPECT_EQ(v->m_pZoomBox, nullptr);
  EXPECT_DOUBLE_EQ(d->m_dScale, before);
  EXPECT_EQ(m_boxes->Count(), 0u);
}

}  // namespace


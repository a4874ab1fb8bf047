// The columns of a passport sublevel on the screen: the rows and the dialog's parts from the
// columns' kinds and widths (a table of cases worked by hand), and on the demo chamber's real,
// offscreen windows the ids of each position, the captions and controls where the layout puts
// them, the dialog sized and centred with its buttons, head text and frame, the template's check
// box and combo box taken by the first columns that use them, and the twelve-column bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DemoFormBases.h"
#include "DemoBasesTest.h"
#include "FormActGuard.h"
#include "DemoForms.h"
#include "DemoSqlite.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"

using namespace demotest;
using ulm::testing::Click;
using ulm::testing::WhenShown;

namespace {

struct Col {
  BYTE typeCol, kind, cntrl;
  int label, width, listRows;
};

// A windowless dialog of 8-pixel characters on a 60-character form with the columns given, laid
// out as a sublevel is.
void Lay(CInpPaspDlg& d, const std::vector<Col>& cols) {
  d.m_nCharW = 8;
  d.m_nFormWidth = 480;
  d.m_nColCount = static_cast<int>(cols.size());
  for (size_t i = 0; i < cols.size(); ++i) {
    const Col& c = cols[i];
    d.m_abColType[i] = c.typeCol;
    d.m_abColCtrl[i] = c.kind;
    d.m_nColCntrl[i] = c.cntrl;
    d.m_nColLabelWidth[i] = c.label;
    d.m_anColWidth[i] = d.m_nColWidth[i] = c.width;
    d.m_nColListRows[i] = c.listRows;
    d.m_abColLine[i] = c.typeCol != 4 && c.typeCol != 5 && c.typeCol != 7 && c.typeCol != 8;
    d.m_abColCombo[i] = !d.m_abColLine[i] && c.cntrl == 4;
  }
}

}  // namespace

// Rows: one a column, stacked columns add half a row each (rounded up), item-data combos and lists
// their list rows, two item-data combos one more. Parts: the widest caption and control of the
// columns beside their captions; a column standing alone that does not fit there gives its own.
TEST(FormColumnsLayout, RowsAndPartsFollowTheColumnsKindsAndWidths) {
  ulm::testing::EnsureUiApp();
  struct Case {
    const char* what;
    std::vector<Col> cols;
    int rows, stacked, captionPart, controlPart;
  };
  const Case cases[] = {
      // 10 + 20 + 10 < 60: all beside.
      {"three short texts beside", {{1, 1, 0, 10, 20, 0}, {1, 1, 0, 10, 20, 0}, {1, 1, 0, 10, 20, 0}}, 3, 0, 10, 20},
      // 30*8 + 40*8 + 50 > 480: above; 1 row + 1 for the odd stacked column; 30 < 40: (0, 40).
      {"one wide text stacked", {{1, 1, 0, 30, 40, 0}}, 2, 1, 0, 40},
      // Only check boxes: the widest check-box caption.
      {"check boxes only", {{4, 2, 0, 12, 0, 0}, {4, 2, 0, 15, 0, 0}}, 2, 0, 15, 0},
      // 1 + 3 (6 list rows) + 1 + 7 (11: 5 + 1, odd + 1) + 1 + 2 (4 rows) + 1 (two item-data
      // combos); all stand alone, 10 < 20: (0, 20).
      {"item-data combos and a list", {{5, 41, 41, 10, 20, 6}, {5, 41, 41, 10, 20, 11}, {5, 5, 5, 10, 20, 4}}, 16, 0, 0, 20},
      // The combo beside (10, 12); the wide text stacked (30, 40) does not fit in (10 + 12) * 8 + 10.
      {"a combo beside and a wide text stacked", {{5, 4, 4, 10, 12, 8}, {1, 1, 0, 30, 40, 0}}, 3, 1, 0, 40},
  };
  for (const Case& c : cases) {
    CInpPaspDlg d;
    Lay(d, c.cols);
    EXPECT_EQ(d.LayOutColumns(), c.rows) << c.what;
    EXPECT_EQ(d.m_nStackedCols, c.stacked) << c.what;
    EXPECT_EQ(d.m_nCaptionPart, c.captionPart) << c.what;
    EXPECT_EQ(d.m_nControlPart, c.controlPart) << c.what;
    EXPECT_EQ(d.m_nRowH, 26) << c.what;
    EXPECT_EQ(d.m_nRowGap, c.rows <= 8 ? 20 : 12) << c.what;
    EXPECT_EQ(d.m_nTopY, (c.rows <= 8 ? 30 : 20) + 78) << c.what;
  }
  // The dialog: 4 buttons of 10 characters + 100 + 25 at least; 46 a row after the first, 171 and
  // 3 rows more; 2 characters more when fewer than 3 rows are not stacked.
  CInpPaspDlg d;
  Lay(d, {{1, 1, 0, 30, 40, 0}});
  d.LayOutColumns();
  int dlgW = 0, x = 0, y = 0, w = 0, h = 0;
  d.CalcDlgRect(2, 0, 40, &dlgW, &x, &y, &w, &h);
  EXPECT_EQ(w, 445);  // (0 + 40) * 8 + 90 = 410 < 4 * 80 + 125
  EXPECT_EQ(dlgW, w);
  EXPECT_EQ(h, 46 + 171 + 78 + 16);
  EXPECT_EQ(x, GetSystemMetrics(SM_CXFULLSCREEN) / 2 - w / 2);
  EXPECT_EQ(y, GetSystemMetrics(SM_CYFULLSCREEN) / 2 - h / 2);
  d.CalcDlgRect(9, 30, 40, &dlgW, &x, &y, &w, &h);
  EXPECT_EQ(w, 70 * 8 + 90);
  EXPECT_EQ(h, 8 * 46 + 171 + 78);
  // A wide character unit takes rows of 29.
  CInpPaspDlg wide;
  Lay(wide, {{1, 1, 0, 10, 20, 0}});
  wide.m_nCharW = 11;
  wide.LayOutColumns();
  EXPECT_EQ(wide.m_nRowH, 29);
}

// The ids of the positions by control kind; the first column's check box and the first
// item-data combo are the template's; a push button past the ninth position has none.
TEST(FormColumnsLayout, EachPositionHasTheIdsOfItsKind) {
  CInpPaspDlg d;
  d.m_nColCount = 12;
  const BYTE kinds[12] = {2, 1, 18, 4, 5, 41, 41, 19, 9, 20, 2, 1};
  for (int k = 0; k < 12; ++k) d.m_abColCtrl[k] = kinds[k];
  d.m_abColFixedCombo[5] = 1;
  const int ids[12] = {IDC_OR_ENABLE, 4107, 4108, 4119, 4115, IDC_OR_NODE, 4147, 4169, 4185, -1, 4162, 4188};
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(d.ColCtrlId(k), ids[k]) << k;
    // Date pickers send no commands: their ids find no column.
    if (ids[k] > 0 && kinds[k] != 19) EXPECT_EQ(d.ColOfCtrlId(ids[k]), k) << k;
  }
  EXPECT_EQ(d.ColOfCtrlId(4169), -1);
  EXPECT_EQ(CInpPaspDlg::ColCaptionIdAt(0), 4060);
  EXPECT_EQ(CInpPaspDlg::ColCaptionIdAt(11), 4187);
  EXPECT_EQ(CInpPaspDlg::ColCaptionIdAt(12), -1);
  EXPECT_TRUE(d.IsFixedColCtrl(0));
  EXPECT_TRUE(d.IsFixedColCtrl(5));
  EXPECT_FALSE(d.IsFixedColCtrl(6));
  // 4162 is also the date id of the first position: a check box's click there is the check box's.
  d.m_abColCtrl[0] = 19;
  EXPECT_EQ(d.ColCtrlId(0), 4162);
  EXPECT_EQ(d.ColOfCtrlId(4162), 10);
}

namespace {

class DemoFormColumnsTest : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
  }
  void Prepare(CInpPaspDlg& dlg, const std::string& node) {
    demotest::SetFormBases(dlg);
    dlg.m_nCodProgram = static_cast<BYTE>(demo::kChamberForm);
    dlg.m_sTabl = "node";
    dlg.m_asKeyField[0] = "NUMNODE";
    dlg.m_asKeyVal[0] = node.c_str();
    dlg.m_nKeys = 1;
    dlg.m_asKeyIn[0] = node.c_str();
  }
  std::string Chamber() {
    auto rows = Sql(File("network.mdb"), "SELECT MIN(NUMNODE) FROM node WHERE TYPENODE=3");
    return rows.empty() ? std::string() : rows[0][0];
  }
  // The chamber's state sublevel shown first.
  void StateFirst() {
    const std::string level = " WHERE CODPROGRAM=" + std::to_string(demo::kChamberForm) + " AND NLEVEL=1";
    City("UPDATE formtit SET NSUBLEVEL=3" + level + " AND NSUBLEVEL=1");
    City("UPDATE formtit SET NSUBLEVEL=1" + level + " AND NSUBLEVEL=2");
    City("UPDATE formtit SET NSUBLEVEL=2" + level + " AND NSUBLEVEL=3");
  }
  void City(const std::string& sql) { ASSERT_EQ(GetCurDB(CBS_CITY)->ExecuteSQLNet(sql.c_str()), 1) << sql; }
  void Net(const std::string& sql) { ASSERT_EQ(GetCurDB(CBS_NET)->ExecuteSQLNet(sql.c_str()), 1) << sql; }
  // The meta id of a field of the heat network's table.
  std::string FieldId(const std::string& table, const std::string& field) {
    const auto rows = Sql(File("main.mdb"),
                          "SELECT f.Field_ID FROM MetaField f INNER JOIN MetaTable t ON f.Table_ID=t.Table_ID AND "
                          "f.NUMREG=t.NUMREG WHERE t.TableName='" + table + "' AND f.FieldName='" + field +
                              "' AND t.NUMREG=" + std::to_string(GetCurBaseNum()));
    EXPECT_EQ(rows.size(), 1u) << table << "." << field;
    return rows.empty() ? std::string("0") : rows[0][0];
  }
  // The demo's regulator (a form of equipment on its edge) opened on its first row.
  std::string PrepareRegulator(CInpPaspDlg& dlg) {
    const auto rows = Sql(File("network.mdb"), "SELECT MIN(NEDGE) FROM regulat");
    EXPECT_FALSE(rows.empty() || rows[0][0].empty());
    const std::string edge = rows.empty() ? std::string() : rows[0][0];
    Prepare(dlg, edge);
    dlg.m_nCodProgram = static_cast<BYTE>(demo::kRegulatorForm);
    dlg.m_sTabl = "regulat";
    dlg.m_asKeyField[0] = "NEDGE";
    return edge;
  }
  // The caption of the shown column of a field.
  static CString Caption(CInpPaspDlg& dlg, const char* field) {
    CString text;
    const int k = dlg.FindCol(field);
    if (CWnd* w = k < 0 ? nullptr : dlg.GetDlgItem(CInpPaspDlg::ColCaptionIdAt(k))) w->GetWindowText(text);
    return text;
  }
  // A window's rectangle in the dialog's client coordinates.
  static CRect InClient(CWnd& dlg, CWnd* w) {
    CRect r;
    if (!w) return r;
    w->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    return r;
  }
};

}  // namespace

// The chamber's first sublevel: each column's caption and control where the layout puts them
// (beside: the caption at 2t and the control a gap t after the caption part, t a fifth of what the
// parts leave; stacked: both centred, the control a row under its caption), a row's gap after the
// control above; the dialog as wide and high as its rows and parts ask, centred; the buttons right
// at the foot in the order first, back, finish, cancel; the head text and the frame between.
TEST_F(DemoFormColumnsTest, TheChambersColumnsStandWhereTheLayoutPutsThem) {
  const std::string node = Chamber();
  ASSERT_FALSE(node.empty());
  CInpPaspDlg dlg;
  Prepare(dlg, node);
  bool looked = false;
  WhenShown(dlg, [&] {
    const EndOnFatalFailure guard(dlg);
    ulm::testing::PumpPending();
    looked = true;
    const int cw = dlg.m_nCharW;
    ASSERT_GT(cw, 0);
    EXPECT_EQ(dlg.m_nRowH, cw > 10 ? 29 : 26);
    ASSERT_EQ(dlg.m_nColCount, 4);
    CRect client;
    dlg.GetClientRect(&client);
    const int W = client.Width();
    int y = dlg.m_nTopY;
    EXPECT_EQ(dlg.m_nTopY, 30 + 3 * dlg.m_nRowH);  // four columns: at most eight rows
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      // Texts and reals take the edit ids of their positions.
      const int ids[4] = {4106, 4107, 4108, 4109};
      ASSERT_EQ(dlg.ColCtrlId(k), ids[k]);
      CWnd* ctrl = dlg.GetDlgItem(ids[k]);
      CWnd* caption = dlg.GetDlgItem(CInpPaspDlg::ColCaptionIdAt(k));
      ASSERT_NE(ctrl, nullptr);
      ASSERT_NE(caption, nullptr);
      CString text;
      caption->GetWindowText(text);
      EXPECT_EQ(text, dlg.m_asColCaption[k]);
      const CRect c = InClient(dlg, ctrl), l = InClient(dlg, caption);
      const int ctrlW = cw * dlg.m_anColWidth[k];
      EXPECT_EQ(c.Width(), ctrlW);
      EXPECT_EQ(c.Height(), dlg.m_nRowH);
      EXPECT_EQ(l.top, y);
      EXPECT_EQ(l.Height(), dlg.m_nRowH);
      if (dlg.m_bColLabelAbove[k]) {
        EXPECT_EQ(l.left, (W - cw * dlg.m_nColLabelWidth[k]) / 2);
        EXPECT_EQ(c.left, (W - ctrlW) / 2);
        EXPECT_EQ(c.top, y + dlg.m_nRowH);
      } else {
        const int t = (W - dlg.m_nMaxLabelW * cw - dlg.m_nMaxCtrlW * cw) / 5;
        EXPECT_EQ(l.left, 2 * t);
        EXPECT_EQ(l.Width(), cw * dlg.m_nMaxLabelW);
        EXPECT_EQ(c.left, 2 * t + cw * dlg.m_nMaxLabelW + t);
        EXPECT_EQ(c.top, y);
      }
      y = c.bottom + dlg.m_nRowGap;
    }
    // The dialog: its rows (at least 6) and parts, centred in the full-screen area.
    CRect win;
    dlg.GetWindowRect(&win);
    int dlgW = 0, x = 0, top = 0, w = 0, h = 0;
    dlg.CalcDlgRect(6, dlg.m_nCaptionPart, dlg.m_nControlPart, &dlgW, &x, &top, &w, &h);
    EXPECT_EQ(w, std::max((dlg.m_nCaptionPart + dlg.m_nControlPart) * cw + 90, 40 * cw + 125));
    EXPECT_EQ(h, 5 * (dlg.m_nRowGap + dlg.m_nRowH) + 171 + 3 * dlg.m_nRowH + (6 - dlg.m_nStackedCols < 3 ? 2 * cw : 0) +
                     (dlg.m_nStackedCols > 5 ? 26 : 0));
    EXPECT_NEAR(win.Width(), w, 8);
    EXPECT_NEAR(win.Height(), h, 8);
    EXPECT_NEAR(win.left + win.Width() / 2, GetSystemMetrics(SM_CXFULLSCREEN) / 2, 8);
    // Buttons: 10 characters wide, a row high, 5 apart, 35 above the foot.
    const int btnW = 10 * cw;
    int bx = dlgW - (4 * btnW + 25);
    for (int id : {IDC_OR_FIRST, IDC_OR_BACK, IDC_OR_FIN, IDCANCEL}) {
      SCOPED_TRACE(id);
      const CRect b = InClient(dlg, dlg.GetDlgItem(id));
      EXPECT_EQ(b.left, bx);
      EXPECT_EQ(b.top, client.bottom - 35);
      EXPECT_EQ(b.Width(), btnW);
      EXPECT_EQ(b.Height(), dlg.m_nRowH);
      bx += btnW + 5;
    }
    const CRect head = InClient(dlg, dlg.GetDlgItem(IDC_OR_HEAD));
    EXPECT_EQ(head, CRect(8, 6, W - 8, 6 + 2 * dlg.m_nRowH));
    const CRect frame = InClient(dlg, dlg.GetDlgItem(IDC_OR_FRAME));
    EXPECT_EQ(frame, CRect(8, 6 + 2 * dlg.m_nRowH + 15, W - 8, client.bottom - 50));
    // The last column stays above the buttons.
    EXPECT_LT(y - dlg.m_nRowGap, client.bottom - 35);
    Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  EXPECT_EQ(RunPassportForm(dlg), IDCANCEL);
  EXPECT_TRUE(looked);
  dlg.FreeLists();
}

// A check box first on its sublevel is the template's 4073, right of nothing and left of its
// centred caption; on a form whose algorithm says so its clicks switch the columns after it (the
// node type's choice emptied and off, then on with its first item). Two item-data combos: the
// first is the template's 4066, the second a combo of its own, and the rows grow by one more.
TEST_F(DemoFormColumnsTest, TheTemplatesCheckBoxAndComboServeTheFirstColumnsThatUseThem) {
  const std::string node = Chamber();
  ASSERT_FALSE(node.empty());
  // The state sublevel: the check box first, algorithm 22 (the box switches the rest).
  City("UPDATE FORMCOL SET NUMCOL=0 WHERE CODFORM=" + std::to_string(demo::kChamberStateForm) + " AND NUMCOL=2");
  City("UPDATE formtit SET Numalg=22 WHERE CODFORM=" + std::to_string(demo::kChamberStateForm));
  StateFirst();
  CInpPaspDlg dlg;
  Prepare(dlg, node);
  int runs = 0;
  CString afterOff, afterOn;
  BOOL enabledOff = TRUE, enabledOn = FALSE;
  std::function<void()> act = [&] {
    const EndOnFatalFailure guard(dlg);
    ulm::testing::PumpPending();
    ++runs;
    const int cw = dlg.m_nCharW;
    ASSERT_GE(dlg.m_nColCount, 2);
    EXPECT_EQ(dlg.m_abColCtrl[0], 2);
    EXPECT_EQ(dlg.ColCtrlId(0), IDC_OR_ENABLE);
    CWnd* box = dlg.GetDlgItem(IDC_OR_ENABLE);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsWindowVisible());
    EXPECT_EQ(CWnd::FromHandlePermanent(box->m_hWnd), &dlg.m_aCheck[0]);
    CRect client;
    dlg.GetClientRect(&client);
    const CRect b = InClient(dlg, box);
    const int captionW = cw * dlg.m_nMaxCheckW;
    const int left = (client.Width() - captionW) / 2;
    EXPECT_EQ(b, CRect(left + 2 * cw, dlg.m_nTopY, left + 2 * cw + dlg.m_nRowH, dlg.m_nTopY + dlg.m_nRowH));
    const CRect l = InClient(dlg, dlg.GetDlgItem(CInpPaspDlg::ColCaptionIdAt(0)));
    EXPECT_EQ(l.left, left + dlg.m_nRowH + 2 * cw);
    EXPECT_EQ(l.top, dlg.m_nTopY + dlg.m_nRowH / 4);
    // The node type's combo: 4117, under its caption or beside it.
    const int type = dlg.FindCol("TYPENODE");
    ASSERT_EQ(type, 1);
    CWnd* combo = dlg.GetDlgItem(4117);
    ASSERT_NE(combo, nullptr);
    if (box->SendMessage(BM_GETCHECK) != BST_CHECKED) Click(box->m_hWnd);
    Click(box->m_hWnd);  // off
    ulm::testing::PumpPending();
    afterOff.Format("%d", dlg.m_aCombo[type].GetCurSel());
    enabledOff = combo->IsWindowEnabled();
    Click(box->m_hWnd);  // on
    ulm::testing::PumpPending();
    afterOn.Format("%d", dlg.m_aCombo[type].GetCurSel());
    enabledOn = combo->IsWindowEnabled();
    EXPECT_EQ(dlg.m_asColVal[0], "1");
    Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  };
  WhenShown(dlg, act);
  RunPassportForm(dlg);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(afterOff, "-1");
  EXPECT_FALSE(enabledOff);
  EXPECT_EQ(afterOn, "0");
  EXPECT_TRUE(enabledOn);
  dlg.FreeLists();
}

// Two item-data combos on the state sublevel: the first shows in the template's 4066, the second
// in a simple combo box of its own; both hold the query's rows.
TEST_F(DemoFormColumnsTest, TheFirstItemDataComboIsTheTemplatesTheSecondItsOwn) {
  const std::string node = Chamber();
  ASSERT_FALSE(node.empty());
  const std::string form = std::to_string(demo::kChamberStateForm);
  City("UPDATE FORMCOL SET TYPECNTRL=41, NUMROWLIST=4 WHERE CODFORM=" + form + " AND NUMCOL=1");
  // A second item-data combo on the same field.
  City("INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, TYPECNTRL, WIDTHCNTRL, "
       "NUMROWLIST, QUERYVAR, NUMCOLQV, NoSee, NoCor) SELECT CODFORM, 4, TABLE_ID, FIELD_ID, 'Тип ещё раз', 5, 41, "
       "20, 4, QUERYVAR, NUMCOLQV, 0, 0 FROM FORMCOL WHERE CODFORM=" + form + " AND NUMCOL=1");
  StateFirst();
  CInpPaspDlg dlg;
  Prepare(dlg, node);
  int runs = 0;
  int firstId = 0, secondId = 0, firstItems = -1, secondItems = -1;
  bool firstIsTemplate = false, firstVisible = false;
  std::function<void()> act = [&] {
    ulm::testing::PumpPending();
    ++runs;
    const int a = 0;
    const int b = dlg.m_nColCount - 1;
    firstId = dlg.ColCtrlId(a);
    secondId = dlg.ColCtrlId(b);
    CWnd* fixed = dlg.GetDlgItem(IDC_OR_NODE);
    firstIsTemplate = fixed && CWnd::FromHandlePermanent(fixed->m_hWnd) == &dlg.m_aCombo[a];
    firstVisible = fixed && fixed->IsWindowVisible();
    firstItems = dlg.m_aCombo[a].GetCount();
    secondItems = dlg.m_aCombo[b].GetCount();
    Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  };
  WhenShown(dlg, act);
  RunPassportForm(dlg);
  ASSERT_EQ(runs, 1);
  EXPECT_EQ(firstId, IDC_OR_NODE);
  EXPECT_TRUE(firstIsTemplate);
  EXPECT_TRUE(firstVisible);
  EXPECT_EQ(secondId, 4118);  // the combo id of the third position (the hidden column is not shown)
  EXPECT_GT(firstItems, 0);
  EXPECT_EQ(secondItems, firstItems);
  dlg.FreeLists();
}

// Thirteen shown columns: one message, twelve columns built.
TEST_F(DemoFormColumnsTest, ThirteenShownColumnsShowTwelveAfterOneMessage) {
  const std::string node = Chamber();
  ASSERT_FALSE(node.empty());
  const std::string form = std::to_string(demo::kChamberMainForm);
  for (int n = 5; n <= 13; ++n)
    City("INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, WIDTHCNTRL, NoSee, "
         "NoCor) SELECT CODFORM, " + std::to_string(n) + ", TABLE_ID, FIELD_ID, 'Имя " + std::to_string(n) +
         "', 1, '50', 30, 0, 0 FROM FORMCOL WHERE CODFORM=" + form + " AND NUMCOL=2");
  CInpPaspDlg dlg;
  Prepare(dlg, node);
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  int shown = 0;
  bool lastEdit = false, noThirteenth = false;
  WhenShown(dlg, [&] {
    shown = dlg.m_nColCount;
    lastEdit = dlg.GetDlgItem(4188) != nullptr;
    noThirteenth = !dlg.m_aEdit[12].m_hWnd && !dlg.m_aStatic[12].m_hWnd;
    Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  RunPassportForm(dlg);
  EXPECT_EQ(shown, 12);
  EXPECT_TRUE(lastEdit);
  EXPECT_TRUE(noThirteenth);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("12"), std::string::npos);
  dlg.FreeLists();
}

// A regulator's value (algorithm 8) names in its caption the unit of its type as the form opens:
// type 3 the unit of parameter kind 1 (the town's first person: flow, "м3/ч"), any other type
// that of kind 2 (head, "м"); the caption has room for the longer of the two.
TEST_F(DemoFormColumnsTest, TheRegulatorsValueCaptionNamesTheUnitOfItsType) {
  const std::string form = std::to_string(demo::kRegulatorForm * 100 + 11);
  City("UPDATE formtit SET Numalg=8 WHERE CODFORM=" + form);
  City("INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, WIDTHCNTRL, NoSee, "
       "NoCor) SELECT CODFORM, 4, TABLE_ID, " + FieldId("regulat", "REGVAL") + ", 'Уставка', 2, FORMAT, "
       "WIDTHCNTRL, 0, 0 FROM FORMCOL WHERE CODFORM=" + form + " AND NUMCOL=2");
  // The first person's units of parameter kinds 1 and 2 in the town: flow "м3/ч", head "м".
  for (const char* type : {"3", "1"}) {
    SCOPED_TRACE(type);
    CInpPaspDlg dlg;
    const std::string edge = PrepareRegulator(dlg);
    dlg.m_nPerson = 1;
    Net(std::string("UPDATE regulat SET TYPREG=") + type + " WHERE NEDGE=" + edge);
    CString caption;
    int captionW = 0, needW = 0;
    WhenShown(dlg, [&] {
      ulm::testing::PumpPending();
      caption = Caption(dlg, "REGVAL");
      const int k = dlg.FindCol("REGVAL");
      if (CWnd* w = k < 0 ? nullptr : dlg.GetDlgItem(CInpPaspDlg::ColCaptionIdAt(k))) {
        CRect r;
        w->GetWindowRect(&r);
        captionW = r.Width();
        needW = dlg.CalcTextWidth("Уставка (м3/ч)");
      }
      Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    RunPassportForm(dlg);
    EXPECT_EQ(caption, std::string(type) == "3" ? "Уставка (м3/ч)" : "Уставка (м)");
    EXPECT_GE(captionW, needW);
    dlg.FreeLists();
  }
}

// On a regulator's node sublevel (input type 1, algorithm 9; a node regulator, type 4) the node
// column shows in the template's combo 4066 with the regulator's node and no branch listed yet:
// leaving the combo lists that node's branches in the branch column; a node typed there and left
// lists its own; leaving it again on the same node keeps the branch chosen.
TEST_F(DemoFormColumnsTest, LeavingTheTemplatesNodeComboListsTheBranchesOfItsNode) {
  const std::string form = std::to_string(demo::kRegulatorForm * 100 + 11);
  City("UPDATE FORMINP SET TYPINP=1 WHERE CODPROGRAM=" + std::to_string(demo::kRegulatorForm));
  City("UPDATE formtit SET Numalg=9 WHERE CODFORM=" + form);
  City("UPDATE FORMCOL SET FIELD_ID=" + FieldId("regulat", "NUMNODE") +
       ", NAMECOL='Узел', TYPECOL=5, TYPECNTRL=41, WIDTHCNTRL=20, NUMROWLIST=4, FORMAT=NULL, "
       "QUERYVAR='SELECT DISTINCT NUMNODE, NUMNODE AS NODETEXT FROM nodext ORDER BY NUMNODE', NUMCOLQV=1 WHERE CODFORM=" + form +
       " AND NUMCOL=2");
  City("UPDATE FORMCOL SET FIELD_ID=" + FieldId("regulat", "NBRANCH") +
       ", NAMECOL='Ветвь', TYPECOL=5, TYPECNTRL=4, WIDTHCNTRL=20, NUMROWLIST=4, FORMAT=NULL, "
       "QUERYVAR='SELECT DISTINCT NBRANCH, NBRANCH AS BRANCHTEXT, NUMNODE FROM nodext', NUMCOLQV=1 WHERE CODFORM=" + form +
       " AND NUMCOL=3");
  auto branches = [&](const std::string& node) {
    std::vector<std::string> out;
    for (auto& r : Sql(File("network.mdb"), "SELECT DISTINCT NBRANCH FROM nodext WHERE NUMNODE=" + node)) out.push_back(r[0]);
    std::sort(out.begin(), out.end());
    return out;
  };
  CInpPaspDlg dlg;
  const std::string edge = PrepareRegulator(dlg);
  const auto own = Sql(File("network.mdb"), "SELECT NUMNODE FROM regulat WHERE NEDGE=" + edge);
  ASSERT_EQ(own.size(), 1u);
  const std::string ownNode = own[0][0];
  // Another node with more than one branch (the nodes are listed in their order, so that the text
  // typed completes to no longer number).
  const auto other = Sql(File("network.mdb"), "SELECT NUMNODE FROM nodext WHERE NUMNODE<>" + ownNode +
                                                  " GROUP BY NUMNODE HAVING COUNT(DISTINCT NBRANCH) > 1 ORDER BY NUMNODE");
  ASSERT_FALSE(other.empty());
  const std::string otherNode = other[0][0];
  dlg.m_nTypReg = 4;  // a node regulator, as chosen on the sublevel before
  std::vector<std::string> before, left, typed, kept;
  CString shownNode, leftValue, typedValue, chosen;
  int errors = -1;
  auto listed = [&](int col) {
    std::vector<std::string> out;
    for (int i = 0; i < dlg.m_aCombo[col].GetCount(); ++i) {
      CString t;
      dlg.m_aCombo[col].GetLBText(i, t);
      out.push_back(std::string(t.Trim()));
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  WhenShown(dlg, [&] {
    const EndOnFatalFailure guard(dlg);
    ulm::testing::PumpPending();
    const int node = dlg.FindCol("NUMNODE"), branch = dlg.FindCol("NBRANCH");
    ASSERT_GE(node, 0);
    ASSERT_GT(branch, node);
    ASSERT_EQ(dlg.ColCtrlId(node), IDC_OR_NODE);
    CWnd* combo = dlg.GetDlgItem(IDC_OR_NODE);
    CWnd* name = dlg.GetDlgItem(dlg.ColCtrlId(0));
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(name, nullptr);
    combo->GetWindowText(shownNode);
    before = listed(branch);
    // Through the combo and out again, nothing typed.
    combo->SetFocus();
    name->SetFocus();
    ulm::testing::PumpPending();
    left = listed(branch);
    leftValue = dlg.m_asColVal[node];
    auto typeNode = [&](const std::string& n) {
      combo->SetFocus();
      combo->SetWindowText("");
      ulm::testing::TypeText(combo->m_hWnd, n.c_str());
      name->SetFocus();
      ulm::testing::PumpPending();
    };
    typeNode(otherNode);
    typed = listed(branch);
    typedValue = dlg.m_asColVal[node];
    dlg.m_aCombo[branch].SetCurSel(1);
    dlg.m_aCombo[branch].GetLBText(1, chosen);
    typeNode(otherNode);
    kept = listed(branch);
    if (dlg.m_aCombo[branch].GetCurSel() != 1) chosen = "lost";
    errors = dlg.m_abColErr[node] + dlg.m_abColErr[branch];
    Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
  });
  RunPassportForm(dlg);
  EXPECT_EQ(std::string(shownNode.Trim()), ownNode);
  EXPECT_TRUE(before.empty());
  EXPECT_EQ(left, branches(ownNode));
  EXPECT_EQ(std::string(leftValue), ownNode);
  EXPECT_EQ(typed, branches(otherNode));
  EXPECT_EQ(std::string(typedValue), otherNode);
  EXPECT_EQ(kept, typed);
  EXPECT_NE(chosen, "lost");
  EXPECT_EQ(errors, 0);
  dlg.FreeLists();
}

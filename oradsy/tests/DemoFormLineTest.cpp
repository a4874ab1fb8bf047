// The form-level list of a line form over the demo's forms, on both engines: a level of one form
// that ends the list by itself, the exit and cancel buttons, a hidden first level, which forms an
// object is offered, and the object's title line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoBasesTest.h"
#include "DemoFormKinds.h"
#include "DemoForms.h"
#include "oradsy/DialFormLine.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "ui/CWinApp.h"

using namespace demotest;
using ulm::testing::Click;
using ulm::testing::WhenShown;

namespace {

class DemoFormLine : public DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    Open();
  }
  void Exec(const std::string& sql) { ASSERT_EQ(GetCurDB(3)->ExecuteSQLNet(sql.c_str()), 1) << sql; }
  // The engine's two recordsets of a program, open as the form engine leaves them.
  struct Sets {
    explicit Sets(int program) : line(GetCurDB(3)), tit(GetCurDB(3)) {
      line.m_strFilter.Format("CODPROGRAM=%d", program);
      line.m_strSort = "NLEVEL";
      line.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot);
      tit.m_strFilter.Format("CODPROGRAM=%d", program);
      tit.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot);
    }
    ~Sets() {
      if (line.IsOpen()) line.Close();
      if (tit.IsOpen()) tit.Close();
    }
    CRecFormLine line;
    CRecFormTit tit;
  };
  void SetUpList(CDialFormLine& d, Sets& s, int program) {
    d.m_pRecFormLine = &s.line;
    d.m_pRecFormTit = &s.tit;
    d.m_pDbCity = GetCurDB(3);
    d.m_nCodProgram = BYTE(program);
    d.m_nTypInp = 1;
    d.m_nTypReg = 4;
  }
};

}  // namespace

// A single level with a single form ends the list by itself (action 1, that form) unless the level
// may be deleted; a list that is shown ends with Exit (4067) or Cancel, each with its flag.
TEST_F(DemoFormLine, AOneFormLevelChoosesItselfAndTheButtonsEndAsTheySay) {
  const int program = demo::kBranchPointForm;
  {
    Sets s(program);
    CDialFormLine d;
    SetUpList(d, s, program);
    bool shown = false;
    WhenShown(d, [&] {
      shown = true;
      Click(d.GetDlgItem(IDC_OR_FL_EXIT)->m_hWnd);
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);  // the level may be deleted: the list is shown
    EXPECT_TRUE(shown);
    EXPECT_EQ(d.m_bExit, 1);
    EXPECT_EQ(d.m_bCancelled, 0);
    EXPECT_EQ(d.m_nSingleForm, program * 100 + 11);
  }
  {
    Sets s(program);
    CDialFormLine d;
    SetUpList(d, s, program);
    WhenShown(d, [&] { Click(d.GetDlgItem(IDCANCEL)->m_hWnd); });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(d.m_bCancelled, 1);
    EXPECT_EQ(d.m_bExit, 0);
  }
  Exec("UPDATE FORMLINE SET MAYDELETE=0 WHERE CODPROGRAM=" + std::to_string(program));
  Sets s(program);
  CDialFormLine d;
  SetUpList(d, s, program);
  const int waiting = AfxGetApp()->m_nWaitCursorCount;
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_nAction, 1);
  EXPECT_EQ(d.m_nCodForm, program * 100 + 11);
  EXPECT_EQ(d.m_bShown, 1);
  // Closed by itself, the list leaves no wait cursor behind.
  EXPECT_EQ(AfxGetApp()->m_nWaitCursorCount, waiting);
}

// The list ends only the wait cursor it began itself: a command that shows it under its own wait
// cursor finds that cursor still running after Cancel, Delete or Exit; a list left open for the
// user's choice holds none.
TEST_F(DemoFormLine, TheListLeavesTheCallersWaitCursorRunning) {
  const int program = demo::kBranchPointForm;  // its level may be deleted: the list is shown
  for (int button : {IDCANCEL, IDC_OR_NUL_DELETE, IDC_OR_FL_EXIT}) {
    SCOPED_TRACE(button);
    Sets s(program);
    CDialFormLine d;
    SetUpList(d, s, program);
    d.m_nAction = 2;
    AfxGetApp()->BeginWaitCursor();
    const int waiting = AfxGetApp()->m_nWaitCursorCount;
    WhenShown(d, [&] { d.SendMessage(WM_COMMAND, button); });
    const INT_PTR r = d.DoModal();
    EXPECT_EQ(AfxGetApp()->m_nWaitCursorCount, waiting);
    AfxGetApp()->EndWaitCursor();
    EXPECT_EQ(r, button == IDC_OR_NUL_DELETE ? IDOK : IDCANCEL);
    if (button == IDC_OR_NUL_DELETE) EXPECT_EQ(d.m_nAction, 2);
  }
  // A level line past the list's end: the list stays for the user's choice, its wait ended.
  Sets s(program);
  CDialFormLine d;
  SetUpList(d, s, program);
  d.m_nLevelSel = 5;
  const int before = AfxGetApp()->m_nWaitCursorCount;
  int whileShown = -1;
  WhenShown(d, [&] {
    whileShown = AfxGetApp()->m_nWaitCursorCount;
    d.SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_EQ(whileShown, before);
  EXPECT_EQ(AfxGetApp()->m_nWaitCursorCount, before);
}

// The node form with its first level hidden and a third level of two forms: entered at level 3
// the list has no line for the hidden level, so its second line is chosen; the level's two forms
// are listed and Open takes the one selected.
TEST_F(DemoFormLine, AHiddenFirstLevelShiftsTheLinesAndOpenTakesTheForm) {
  const std::string p = std::to_string(demo::kNodeLevelsForm);
  Exec("UPDATE FORMLINE SET FICTLEVEL=1 WHERE NLEVEL=1 AND CODPROGRAM=" + p);
  Exec(
      "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, [COUNT], MAYDELETE, TABLE_ID, MAYADD, "
      "NUMALG, FICTLEVEL) SELECT CODPROGRAM, 3, 'Давление 2', MAYWRITE, [COUNT], MAYDELETE, TABLE_ID, "
      "MAYADD, "
      "NUMALG, 0 FROM FORMLINE WHERE NLEVEL=2 AND CODPROGRAM=" +
      p);
  Exec("INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM) VALUES (" + p +
       ", 3, 1, 203, 'Давление', 1)");
  Exec("INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM) VALUES (" + p +
       ", 3, 2, 202, 'Состояние узла', 1)");
  Sets s(demo::kNodeLevelsForm);
  CDialFormLine d;
  SetUpList(d, s, demo::kNodeLevelsForm);
  d.m_nLevel = 3;
  d.m_nLevelSel = 2;
  d.m_nAction = 1;
  std::vector<std::string> levels, forms;
  int selected = -1;
  WhenShown(d, [&] {
    selected = d.m_listLevels.GetCurSel();
    CString t;
    for (int i = 0; i < d.m_listLevels.GetCount(); ++i) {
      d.m_listLevels.GetText(i, t);
      levels.push_back(t.str());
    }
    for (int i = 0; i < d.m_listForms.GetCount(); ++i) {
      d.m_listForms.GetText(i, t);
      forms.push_back(t.str());
    }
    d.m_listForms.SetCurSel(1);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OR_FL_FORMS, LBN_SELCHANGE), LPARAM(d.m_listForms.m_hWnd));
    Click(d.GetDlgItem(IDC_OR_NUL_CHOOSE)->m_hWnd);
  });
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(levels, std::vector<std::string>({"Давление", "Давление 2"}));
  EXPECT_EQ(forms, std::vector<std::string>({"Давление", "Состояние узла"}));
  EXPECT_EQ(d.m_nLevel, 3);
  EXPECT_EQ(d.m_nCodForm, 202);
  EXPECT_EQ(d.m_nAction, 1);
}

// Which forms an object is offered, by input type, algorithm and the object's codes.
TEST_F(DemoFormLine, FormsAreHiddenByTheObjectsCodes) {
  struct Case {
    BYTE typInp, alg, hLay, uLay, typReg;
    bool hidden;
  };
  const std::vector<Case> cases = {
      {2, 15, 2, 7, 4, false}, {2, 15, 2, 1, 4, true},  {2, 15, 1, 7, 4, true}, {2, 13, 2, 1, 4, true},
      {2, 13, 2, 5, 4, false}, {2, 12, 1, 0, 4, true},  {1, 9, 0, 0, 3, true},  {1, 9, 0, 0, 4, false},
      {3, 9, 0, 0, 3, false},  {4, 15, 1, 1, 0, false},
  };
  for (const Case& c : cases) {
    CDialFormLine d;
    d.m_nCodHLay = c.hLay;
    d.m_nCodULay = c.uLay;
    d.m_nTypReg = c.typReg;
    EXPECT_EQ(d.IsFormHidden(c.typInp, c.alg), c.hidden)
        << int(c.typInp) << "/" << int(c.alg) << " " << int(c.hLay) << "," << int(c.uLay);
  }
}

// The title line: a consumer without its code takes it from the trail's "[CODCONS]" entry (short:
// after the name; otherwise the consumer's caption alone); other objects list their trail up to
// the level before theirs.
TEST_F(DemoFormLine, TheTitleLineTellsTheObjectAndItsTrail) {
  CDialFormLine d;
  d.m_sName = "Ввод 12";
  d.m_nTrailCount = 2;
  d.m_sTrailField[0] = "[NUMNODE]";
  d.m_sTrailVal[0] = "12";
  d.m_sTrailName[0] = "Узел";
  d.m_sTrailField[1] = "[CODCONS]";
  d.m_sTrailVal[1] = "A'7";
  d.m_sTrailName[1] = "Потребитель";
  d.m_nTypInp = 5;
  CString title;
  d.m_bConsShort = 1;
  d.FormTitle("CONSUMER", &title);
  EXPECT_EQ(std::string(title), "Ввод 12  - A'7");
  d.m_bConsShort = 0;
  d.FormTitle("CONSUMER", &title);
  EXPECT_EQ(std::string(title), "Потребитель - A'7");
  d.m_nTypInp = 1;
  d.m_nLevel = 3;
  d.FormTitle("NODE", &title);
  EXPECT_EQ(std::string(title), "Ввод 12  Узел-12  Потребитель-A'7  ");
  d.m_nLevel = 2;
  d.FormTitle("NODE", &title);
  EXPECT_EQ(std::string(title), "Ввод 12  Узел-12  ");
}

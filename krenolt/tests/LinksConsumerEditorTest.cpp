// The consumer editor of the system itself, bound by name from the program's folders as the map
// program binds it, opened by the switching command for one marked consumer node of a map window
// over the demo town: a restriction of the node's heating load typed there reaches the network base
// (load, state, flow), marks the node's component and is calculated when the editor closes.
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "LinkWindowTest.h"
#include "ebrasol/Resource.h"
#include "krenolt/LinksTour.h"
#include "krenolt/SwitchCommands.h"
#include "nostrel/Nostrel.h"
#include "ruvalk/Ruvalk.h"
#include "system/Module.h"
#include "testing/ProgramPath.h"
#include "testing/UiModalActs.h"

namespace {

class LinksConsumerEditorTest : public LinkWindowTest {
 protected:
  void SetUp() override {
    LinkWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // The libraries of the build, from the program's folders (no stand-ins).
    SetModuleLinkFolders({});
    app->VOSPRA = true;
    app->ISCORCONS = TRUE;
    app->SYSTEM = 1;
    // The heat network's graph formed and calculated in both regimes by the solver of the build; the
    // forming's messages are not asked about here: no window owns them.
    CWnd* main = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = nullptr;
    ASSERT_EQ(VospraForm(1, 1, true), 0);
    ASSERT_EQ(VospraForm(1, 2, true), 0);
    VospraCalcAutoAll(1);
    AfxGetApp()->m_pMainWnd = main;
  }
  double Number(int group, const std::string& sql) {
    auto rows = Query(group, sql);
    return rows.empty() || rows[0].empty() || rows[0][0].empty() ? -1 : std::stod(rows[0][0]);
  }
  // A consumer node drawn on the map with one consumer, which the calculation feeds.
  CScrObj* OneConsumerNodeOnTheMap() {
    for (POSITION pos = view->GetDocument()->m_ObjList.GetHeadPosition(); pos;) {
      CScrObj* o = view->GetDocument()->m_ObjList.GetNext(pos);
      CORRESP c;
      if (o->m_VIDOBJ != VID_NODE || o->m_NREG != GetCurBaseNum() || !FindCorresp(o->m_CNNUM, o->m_TYPE, c) ||
          c.TYPETOPO != 5)
        continue;
      const std::string n = std::to_string(o->m_NUM);
      if (Number(demotest::Net, "SELECT Count(*) FROM consumer WHERE NUMNODE = " + n) == 1 &&
          Number(demotest::Calc, "SELECT Count(*) FROM comcons WHERE NUMNODE = " + n) > 0)
        return o;
    }
    return nullptr;
  }
  static CString ItemText(CDialog& dlg, int id) {
    CString s;
    if (CWnd* w = dlg.GetDlgItem(id)) w->GetWindowText(s);
    return s;
  }
  static void PressItem(CDialog& dlg, int id) { ulm::testing::Click(dlg.GetDlgItem(id)->m_hWnd); }

  ulm::testing::ScopedEnvironment m_solverPath{"PATH", ulm::testing::ProgramSearchPath(ULM_BIN_DIR).c_str()};
};

}  // namespace

// The node's heating load restricted to 60 % of its maximum in the editor the map opened: the load,
// the state of the restricted row and the flow of the new load are written, the node's component is
// marked while the editor is open and calculated again when it closes (its heads move, no other
// component's); the editor was bound from the build's own folder.
TEST_F(LinksConsumerEditorTest, ARestrictionTypedInTheEditorReachesTheBaseAndItsComponentsCalculation) {
  CScrObj* consumer = OneConsumerNodeOnTheMap();
  ASSERT_NE(consumer, nullptr);
  const std::string n = std::to_string(consumer->m_NUM);
  ASSERT_TRUE(Db(demotest::Net)
                  .Execute("UPDATE consumer SET MODEHEAT = 2, QHMAX = 2 * LOADH, LHSTATE = 0 "
                           "WHERE NUMNODE = " +
                           n));
  const double qhmax = Number(demotest::Net, "SELECT QHMAX FROM consumer WHERE NUMNODE = " + n);
  ASSERT_GT(qhmax, 0);
  const std::string code = Query(demotest::Net, "SELECT CODCONS FROM consumer WHERE NUMNODE = " + n)[0][0];
  const bool first = Number(demotest::Net, "SELECT HREGIME FROM compar") == 1;
  const std::string glcomp = first ? "glcomp" : "glcompc", lnode = first ? "lnode" : "lnodec",
                    link = first ? "LNODE" : "LNODEC";
  const std::string comp =
      Query(demotest::Calc, "SELECT " + lnode + ".GLCOMP FROM comcons INNER JOIN " + lnode + " ON comcons." +
                                link + " = " + lnode + ".LNODE WHERE comcons.NUMNODE = " + n)[0][0];
  const std::string calc = "SELECT CALC FROM " + glcomp + " WHERE GLCOMP = " + comp;
  const std::string heads = "SELECT Sum(HEAD) FROM " + lnode + " WHERE GLCOMP = " + comp;
  const std::string others = "SELECT Sum(HEAD) FROM " + lnode + " WHERE GLCOMP <> " + comp;
  ASSERT_EQ(Number(demotest::Calc, calc), 2);
  const double headsBefore = Number(demotest::Calc, heads), othersBefore = Number(demotest::Calc, others);

  Mark(consumer);
  ulm::testing::ModalActs acts;
  // The node's consumers are listed first: all of them are picked.
  acts.Then<CDialog>([](CDialog& list) {
    ASSERT_NE(list.GetDlgItem(IDC_EB_MARK_ALL), nullptr);
    PressItem(list, IDC_EB_MARK_ALL);
    PressItem(list, IDOK);
  });
  CString percent;
  bool chosen = false;
  acts.Then<CDialog>([&](CDialog& dlg) {
    ASSERT_NE(dlg.GetDlgItem(IDC_EB_CHANGE), nullptr);
    EXPECT_EQ(ItemText(dlg, IDC_EB_CHANGE), CString("Изменить"));
    EXPECT_EQ(ItemText(dlg, IDOK), CString("Выход"));
    chosen = TourChooseItem(&dlg, IDC_EB_KIND, false, "величины нагpузки") &&
             TourChooseItem(&dlg, IDC_EB_PROP, false, "отопление") &&
             TourChooseItem(&dlg, IDC_EB_VALUE, true, "ограничена");
    if (!chosen) {
      PressItem(dlg, IDOK);
      return;
    }
    percent = ItemText(dlg, IDC_EB_EDIT);  // the load is half its maximum now
    CWnd* edit = dlg.GetDlgItem(IDC_EB_EDIT);
    edit->SetWindowText("");
    ulm::testing::TypeText(edit->m_hWnd, "60");
    PressItem(dlg, IDC_EB_CHANGE);
  });
  acts.Then<CDialog>([&](CDialog& dlg) {
    EXPECT_EQ(Number(demotest::Calc, calc), 1);  // marked for the calculation after the editor
    PressItem(dlg, IDOK);
  });
  view->SendMessage(WM_COMMAND, 32786);
  EXPECT_EQ(acts.Pending(), 0u);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(Calls(), "");  // no stand-in library was called
  EXPECT_EQ(percent.Trim(), CString("50.00"));
  EXPECT_NEAR(Number(demotest::Net, "SELECT LOADH FROM consumer WHERE NUMNODE = " + n), qhmax * 0.6,
              1e-6 * qhmax);
  EXPECT_EQ(Number(demotest::Net, "SELECT LHSTATE FROM consumer WHERE NUMNODE = " + n), 2);
  // The flow is the one the consumer-load library (loaded with the editor) computes from the new load.
  auto calcFlows =
      reinterpret_cast<decltype(&CalcGVAL)>(GetProcAddress(GetModuleHandle("ruvalk"), "CalcGVAL"));
  ASSERT_NE(calcFlows, nullptr);
  CString key = code.c_str();
  CArray<float, float> flows, loads;
  ASSERT_EQ(calcFlows(GetCurDB(CBS_NET), GetCurDB(CBS_CITY), 1, &key, &flows, &loads), 1);
  EXPECT_NEAR(Number(demotest::Net, "SELECT GREAL FROM consumer WHERE NUMNODE = " + n), flows[0],
              1e-4 * (1 + flows[0]));
  // Calculated when the editor closed: the component's heads moved, nothing else.
  EXPECT_EQ(Number(demotest::Calc, calc), 2);
  EXPECT_NE(Number(demotest::Calc, heads), headsBefore);
  EXPECT_NEAR(Number(demotest::Calc, others), othersBefore, 1e-9 * std::fabs(othersBefore));
  // The editor bound is the build's own library.
  char file[4096];
  const DWORD length = GetModuleFileName(ModuleLinks().m_Ebrasol.m_hLib, file, sizeof file);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(std::filesystem::canonical(std::filesystem::path(std::string(file, length)).parent_path()),
            std::filesystem::canonical(ulm::FrameworkFolder()));
}

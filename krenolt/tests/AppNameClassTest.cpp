// The choice of a branch's name and class on the demo town (a heat network), by real clicks.
#include "SetupPagesFixture.h"
#include "krenolt/AppDialogs.h"
#include "res/shell.h"

using namespace setuptest;

namespace {
struct Choice {
  INT_PTR result = 0;
  int name = 0, klass = 0, names = 0;
  int shown = -1;  // the name selected when the dialog opened
};

Choice RunChoice(std::function<void(VV_BRANCH&)> act, BYTE show = 1) {
  Choice c;
  VV_BRANCH dlg;
  dlg.m_strTitle = "Магистраль";
  dlg.m_bShowNames = 1;
  dlg.m_bShow = show;
  if (show)
    ulm::testing::WhenShown(dlg, [&] {
      auto* names = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_NC_NAMES));
      c.names = names->GetCount();
      c.shown = names->GetCurSel() < 0 ? -1 : static_cast<int>(names->GetItemData(names->GetCurSel()));
      act(dlg);
    });
  c.result = dlg.DoModal();
  c.name = dlg.m_nName;
  c.klass = dlg.m_nClass;
  return c;
}
}  // namespace

TEST_F(SetupPagesTest, NameAndClassOfABranchAreChosenAndTheNameRemembered) {
  Open();
  VV_BRANCH::s_nLastName = -1;
  Choice c = RunChoice([](VV_BRANCH& d) {
    SetupPagesTest::Choose(&d, IDC_NC_NAMES, 1);
    SetupPagesTest::Choose(&d, IDC_NC_CLASSES, 1);
    SetupPagesTest::Tick(&d, IDOK);
  });
  // The town's main lines are names 9001-9003 of the names base.
  EXPECT_EQ(c.result, IDOK);
  EXPECT_EQ(c.names, 3);
  EXPECT_EQ(c.shown, 9001);  // nothing chosen before: the first name
  EXPECT_EQ(c.name, 9002);
  EXPECT_EQ(c.klass, 1);  // classifier 13 counts from 0 (both pipes)
  EXPECT_EQ(VV_BRANCH::s_nLastName, 9002);
  // The next opening starts on the name chosen; without showing itself it confirms at once.
  c = RunChoice([](VV_BRANCH& d) { SetupPagesTest::Tick(&d, IDCANCEL); });
  EXPECT_EQ(c.shown, 9002);
  c = RunChoice(nullptr, 0);
  EXPECT_EQ(c.result, IDOK);
  EXPECT_EQ(c.name, 9002);
}

TEST_F(SetupPagesTest, WithoutTheListOfNamesTheChoiceIsNone) {
  demo::RunOrThrow(Db(6), "DELETE FROM tplistnm WHERE TYPADR=3");
  Open();
  VV_BRANCH::s_nLastName = 2;
  Choice c = RunChoice([](VV_BRANCH& d) { SetupPagesTest::Tick(&d, IDOK); });
  EXPECT_EQ(c.names, 0);
  EXPECT_EQ(c.name, -1);
  EXPECT_EQ(VV_BRANCH::s_nLastName, -1);
  EXPECT_EQ(TakeBoxes(), std::vector<std::string>{Text(IDS_NC_NO_LIST).str()});
}

// Closing a scheme whose switching changed runs the calculation of the node's component: the
// calculation base's rows of the node change; nothing runs without a saved change of state or on a
// scheme type whose schemes do not switch.
#include <string>

#include "DemoCurBases.h"
#include "RavletDemoDoc.h"
#include "ravlet/Ravlet.h"
#include "system/Profile.h"
#include "testing/UiTestApp.h"

namespace {

class RavletDemoClose : public RavletDemoDoc {};

// The demo's calculation base starts unformed: the node's calculation nodes appear only when
// closing runs the calculation of its component.
TEST_F(RavletDemoClose, ClosingAfterASavedValveChangeCalculatesTheNodeAndOtherwiseNothingRuns) {
  const std::string gengen = town + "/city3/gengen.ini";
  WritePrivateProfileString("GENGEN", "VOSPRA", "1", gengen.c_str());
  const auto calculated = [&] {
    return Query(demotest::Calc, "SELECT count(*) FROM lnode WHERE NUMNODE = 3")[0][0];
  };
  const auto closeAfter = [&](bool change) {
    CTroskDoc* d = Open(3, 1);
    ASSERT_NE(d, nullptr);
    if (change) {
      CEquipState* s = d->FindState("З-1п", 1);
      ASSERT_NE(s, nullptr);
      s->m_nState = s->m_nState == 2 ? 1 : 2;
      d->m_bStatesChanged = TRUE;
      d->SetModifiedFlag();
      d->OnFileSave();
      ASSERT_FALSE(d->IsModified());
    }
    app->CloseAllDocuments(FALSE);
    ulm::testing::PumpPending();
  };
  ASSERT_EQ(calculated(), "0");
  // Nothing changed: no run.
  closeAfter(false);
  EXPECT_EQ(calculated(), "0");
  // A scheme type whose schemes do not switch: no run.
  ASSERT_TRUE(Db(demotest::City).Execute("UPDATE tpdraw SET MAYSWITCH = 0 WHERE TYPTROSK = 1 AND VIDOBJ = 3"))
      << Db(demotest::City).Error();
  closeAfter(true);
  EXPECT_EQ(calculated(), "0");
  ASSERT_TRUE(Db(demotest::City).Execute("UPDATE tpdraw SET MAYSWITCH = 1 WHERE TYPTROSK = 1 AND VIDOBJ = 3"));
  // A saved valve change on a switching scheme: the node's component is calculated. (The switch
  // of the calculation on close is read once a process: its off state is shown by the document's
  // own check elsewhere.)
  closeAfter(true);
  EXPECT_NE(calculated(), "0");
  EXPECT_EQ(Query(demotest::Calc, "SELECT NUMNODE FROM glcompnodech"), (demo::Rows{{"3"}}));
  EXPECT_EQ(Query(demotest::Net, "SELECT STATEC FROM stateqp WHERE NUMNODE = 3 AND NAMOBJ = 'З-1п'")[0][0], "1");
  WritePrivateProfileString("GENGEN", "VOSPRA", "0", gengen.c_str());
}

}  // namespace

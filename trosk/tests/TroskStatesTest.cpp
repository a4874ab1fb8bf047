// The equipment states a scheme reads for its node: the nominal or the current state by the network
// system, the regime and the hydraulic calculation, and the look-up of a state by the equipment's
// name and kind.
#include <string>

#include "TroskDemo.h"
#include "trosk/SostK.h"

namespace {

using trosk::CTroskDoc;
using trosk_testing::TroskDemo;

// A valve with both states (current 2, nominal 1) and one without its nominal state (current 3):
// which state is taken for each system, hydraulic calculation and regime; the states of another
// kind of object under the same number are not the scheme's.
TEST_F(TroskDemo, EquipmentStatesAreTheNominalOrTheCurrentOnesByTheNetworksSettings) {
  const std::string node = std::to_string(chambers[0]);
  Exec("UPDATE stateqp SET STATEC = 2, STATEN = 1 WHERE NAMOBJ = 'З-1п' AND NUMNODE = " + node);
  Exec("UPDATE stateqp SET STATEC = 3, STATEN = NULL WHERE NAMOBJ = 'З-1о' AND NUMNODE = " + node);
  Exec("UPDATE stateqp SET NAMOBJ = ' З-2п  ' WHERE NAMOBJ = 'З-2п' AND NUMNODE = " + node);
  // Equipment of a branch under the chamber's number (its states are keyed by the object's kind too):
  // one named as a valve of the chamber, one of its own; neither is the chamber's.
  Exec("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEC, STATEN) VALUES (0, " + node +
       ", 1, 'З-1п', 5, 5)");
  Exec("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEC, STATEN) VALUES (0, " + node +
       ", 1, 'Ф-9', 5, 5)");
  ASSERT_TRUE(Show(chambers[0], 1));
  CTroskDoc* doc = Doc(chambers[0]);
  struct Case {
    int system, vospra, regime;
    int both, currentOnly;
  };
  const Case cases[] = {
      {1, 1, 2, 2, 3}, {1, 1, 1, 1, 3},
      {1, 1, 0, 1, 3},  // heat, hydraulic calculation: nominal but in regime 2
      {1, 0, 2, 2, 3}, {1, 0, 1, 1, 3},
      {1, 0, 0, 2, 3},  // heat without it: nominal in regime 1 only
      {2, 0, 1, 2, 3}, {2, 1, 0, 2, 3},
      {4, 1, 1, 2, 3},  // other networks: always the current state
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.system) + " " + std::to_string(c.vospra) + " " + std::to_string(c.regime));
    for (trosk::CSostK* s : doc->m_states) delete s;
    doc->m_states.clear();
    ASSERT_EQ(doc->InitNode(0, c.system, c.regime, c.vospra), 1);
    EXPECT_EQ(doc->StateFromNameAndWhatEQ("З-1п", 1), c.both);
    EXPECT_EQ(doc->StateFromNameAndWhatEQ("З-1о", 1), c.currentOnly);
    trosk::CSostK* s = doc->GetStateFromNameAndWhatEQ("З-1п", 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_nStateRead, s->m_nState);
    EXPECT_EQ(s->m_nNumNode, chambers[0]);
  }
  // Names match with their blanks trimmed, their letter case counting; the kind counts too.
  EXPECT_EQ(doc->StateFromNameAndWhatEQ("З-2п", 1), 1);
  EXPECT_NE(doc->GetStateFromNameAndWhatEQ("  З-2п", 1), nullptr);
  EXPECT_EQ(doc->StateFromNameAndWhatEQ("з-1п", 1), -1);
  EXPECT_EQ(doc->StateFromNameAndWhatEQ("З-1п", 2), -1);
  EXPECT_EQ(doc->GetStateFromNameAndWhatEQ("З-9п", 1), nullptr);
  EXPECT_EQ(doc->StateFromNameAndWhatEQ("Ф-9", 1), -1);
  // Every valve of the chamber has its state, and only the chamber's equipment.
  EXPECT_EQ(long(doc->m_states.size()),
            Count(demotest::Net, "SELECT COUNT(*) FROM stateqp WHERE VIDOBJ = 3 AND NUMNODE = " + node));
}

}  // namespace

// The calculation lock between the thin host's processes on the demo town: a run the lock refuses
// fails by its exit code and names the holder; a holder killed while it holds the lock leaves it
// to the next run.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <iterator>

#include "../Calc.h"
#include "DemoCurBases.h"
#include "semvolt/CurBases.h"
#include "testing/RunProgram.h"
#include "testing/Waits.h"

namespace {

class CalcLockProcessTest : public demotest::DemoCurBasesTest {
 protected:
  ulm::testing::ProgramResult Vospra(const char* command) {
    return ulm::testing::RunProgram(ulm::testing::BuiltProgram("vospra"), {command}, town, 300);
  }
};

TEST_F(CalcLockProcessTest, ARefusedRunFailsAndAKilledHolderGivesWay) {
  {
    // This process holds the lock for forming.
    CVospLck holder;
    ASSERT_TRUE(holder.Init(nullptr, GetCurDB(4)));
    ASSERT_TRUE(holder.Lock(1));
    auto refused = Vospra("F1");
    EXPECT_EQ(refused.exitCode, 3) << refused.output;
    EXPECT_NE(refused.output.find("(операция 1)"), std::string::npos) << refused.output;
  }
  // A run killed while its step holds the lock.
  setenv("ULM_KILL_AT", "calc-locked", 1);
  auto killed = Vospra("F1");
  unsetenv("ULM_KILL_AT");
  ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.output;
  // Its lock ended with it (a server notices the ended session within moments).
  {
    CVospLck next;
    ASSERT_TRUE(next.Init(nullptr, GetCurDB(4)));
    EXPECT_TRUE(ulm::testing::WaitUntil([&] { return next.Lock(1); })) << next.RefusalText().GetString();
  }
  auto formed = Vospra("F1");
  EXPECT_EQ(formed.exitCode, 0) << formed.output;
  // A refusal while the server had not yet noticed the ended session showed its message here.
  m_boxes.reset();
}

// The thermal calculation holds the lock as operation 6, so that a refused user learns which step
// runs; its holder row stays where a killed holder left it.
TEST_F(CalcLockProcessTest, TheThermalCalculationHoldsTheLockAsItsOwnOperation) {
  setenv("ULM_KILL_AT", "calc-locked", 1);
  auto killed = Vospra("TT");
  unsetenv("ULM_KILL_AT");
  ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.output;
  std::string operation;
  if (demotest::OnServer()) {
    auto rows = Query(demotest::Net, "SELECT OPERATION FROM vosplck");
    ASSERT_EQ(rows.size(), 1u);
    operation = rows[0][0];
  } else {
    std::ifstream in(std::string(GetCurDB(4)->GetDatabaseName().GetString()) + ".lck");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t second = text.find(';', text.find(';') + 1);
    ASSERT_NE(second, std::string::npos) << text;
    operation = text.substr(second + 1, text.find(';', second + 1) - second - 1);
  }
  EXPECT_EQ(operation, "6");
}

}  // namespace

// Test support: the demo town opened through the registry of current bases in its working folder,
// as a program of the system opens it; every message box it shows fails the test.
#pragma once

#include <unistd.h>

#include <memory>

#include "DemoTestSupport.h"
#include "semvolt/CurBases.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"

namespace demotest {

// The demo town's folder made current, with offscreen windows and message boxes answered by
// `answer` (and recorded in m_boxes).
class DemoTownFolderTest : public DemoTownTest {
 protected:
  void EnterTown(UINT answer) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ulm::testing::EnsureUiApp();
    m_boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(answer);
    ASSERT_EQ(chdir(town.c_str()), 0);
  }
  // Opens the current bases as a program does at start-up.
  void OpenCurBases() {
    SetCurBasesCommandLine("");
    ASSERT_EQ(InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr), 1);
  }
  void FailOnBoxes() {
    if (m_boxes)
      for (auto& box : m_boxes->Boxes()) ADD_FAILURE() << "message box: " << box.text;
  }
  std::unique_ptr<ulm::testing::MessageBoxAnswerer> m_boxes;
};

// The current bases open for the whole test; every message box fails it.
class DemoCurBasesTest : public DemoTownFolderTest {
 protected:
  explicit DemoCurBasesTest(UINT answer = IDOK) : m_answer(answer) {}
  void SetUp() override {
    DemoTownTest::SetUp();
    if (HasFatalFailure()) return;
    EnterTown(m_answer);
    if (HasFatalFailure()) return;
    OpenCurBases();
  }
  void TearDown() override {
    DoneCurBases();
    SetCurBasesCommandLine(nullptr);
    FailOnBoxes();
  }
  UINT m_answer;
};

}  // namespace demotest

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

class DemoCurBasesTest : public DemoTownTest {
 protected:
  void SetUp() override {
    DemoTownTest::SetUp();
    if (HasFatalFailure()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ulm::testing::EnsureUiApp();
    m_boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDOK);
    ASSERT_EQ(chdir(town.c_str()), 0);
    SetCurBasesCommandLine("");
    ASSERT_EQ(InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr), 1);
  }
  void TearDown() override {
    DoneCurBases();
    SetCurBasesCommandLine(nullptr);
    if (m_boxes)
      for (auto& box : m_boxes->Boxes()) ADD_FAILURE() << "message box: " << box.text;
  }
  std::unique_ptr<ulm::testing::MessageBoxAnswerer> m_boxes;
};

}  // namespace demotest

// Test support: the demo town opened as a program opens it (the current bases of its mnevo.ini),
// offscreen, with every message box recorded; a box nobody expected fails the test.
#pragma once

#include <unistd.h>

#include <memory>

#include "DemoTestSupport.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"

namespace demotest {

class DemoBasesTest : public DemoTownTest {
 protected:
  void SetUp() override {
    DemoTownTest::SetUp();
    if (HasFatalFailure()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ulm::testing::EnsureUiApp();
    m_boxes = std::make_unique<ulm::testing::MessageBoxAnswerer>(IDCANCEL);
    ASSERT_EQ(chdir(town.c_str()), 0);
  }
  // Opens the current bases; Close ends them (TearDown does when a test has not).
  void Open() {
    SetCurBasesCommandLine("");
    ASSERT_EQ(InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr), 1);
    m_open = true;
  }
  void Close() {
    FreeCnDraw();
    if (m_open) DoneCurBases();
    m_open = false;
  }
  void TearDown() override {
    Close();
    SetCurBasesCommandLine(nullptr);
    if (m_boxes)
      for (auto& box : m_boxes->Boxes()) ADD_FAILURE() << "message box: " << box.text;
  }
  std::string File(const char* name) { return town + "/" + name; }

  std::unique_ptr<ulm::testing::MessageBoxAnswerer> m_boxes;
  bool m_open = false;
};

}  // namespace demotest

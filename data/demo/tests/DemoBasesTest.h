// Test support: the demo town opened as a program opens it (the current bases of its mnevo.ini),
// offscreen, with every message box recorded; a box nobody expected fails the test.
#pragma once

#include <string>

#include "DemoCurBases.h"
#include "semvolt/DrawTypes.h"

namespace demotest {

class DemoBasesTest : public DemoTownFolderTest {
 protected:
  void SetUp() override {
    DemoTownTest::SetUp();
    if (HasFatalFailure()) return;
    EnterTown(IDCANCEL);
  }
  // Opens the current bases; Close ends them (TearDown does when a test has not).
  void Open() {
    OpenCurBases();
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
    FailOnBoxes();
  }
  std::string File(const char* name) { return town + "/" + name; }

  bool m_open = false;
};

}  // namespace demotest

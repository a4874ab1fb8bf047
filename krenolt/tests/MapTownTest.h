// Test support: the demo town opened as the map program opens it, with the drawing types loaded
// and the map settings at their defaults (current valve states).
#pragma once

#include "DemoBasesTest.h"
#include "krenolt/MapEnv.h"
#include "semvolt/DrawTypes.h"

class MapTownTest : public demotest::DemoBasesTest {
 protected:
  void SetUp() override {
    DemoBasesTest::SetUp();
    if (HasFatalFailure()) return;
    BeforeOpen();
    if (HasFatalFailure()) return;
    Open();
    CNPARAMS params;
    ReadAllCn(params);
    MapEnv() = MAPENV();
    MapEnv().regime = 2;
  }
  // Changes to the town's copy that must be there before its bases open.
  virtual void BeforeOpen() {}
};

// The demo town's moving objects and printing, through the registry of current bases: the position
// archive is completed once and its dBase file reads back with an independent reader; the map's page
// set-up section names one of the network base's print frames.
#include <unistd.h>

#include "DemoTestSupport.h"
#include "semvolt/CurBases.h"
#include "semvolt/MoveObjects.h"
#include "semvolt/PageSet.h"
#include "testing/MessageBoxAnswerer.h"
#include "testing/UiTestApp.h"

using namespace demotest;

TEST_F(DemoTownTest, PositionArchiveIsCompletedOnce) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ulm::testing::EnsureUiApp();
  ulm::testing::MessageBoxAnswerer boxes(IDOK);
  ASSERT_EQ(chdir(town.c_str()), 0);
  SetCurBasesCommandLine("");
  ASSERT_EQ(InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr), 1);
  EXPECT_EQ(GetCurRegNum(11), 17);
  // Three receivers with four positions each: the first of each has no predecessor.
  EXPECT_EQ(FillMotorCoorArchivPrev(0, nullptr), 9);
  auto r = ulm::testing::RunProgram("ogrinfo", {"-al", "-q", "MCA.dbf"}, town);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("OGRFeature(MCA):8"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("OGRFeature(MCA):9"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("TIMEDIFF (Integer64) = 60"), std::string::npos) << r.output;
  EXPECT_EQ(FillMotorCoorArchivPrev(0, nullptr), 0);
  DoneCurBases();
  SetCurBasesCommandLine(nullptr);
  for (auto& box : boxes.Boxes()) ADD_FAILURE() << "message box: " << box.text;
  // Each receiver moved one unit of the first value and two of the second a minute: 1.852 and 2 apart, kept
  // with five decimals.
  EXPECT_EQ(Count(11, "SELECT count(*) FROM MotorCoorArchiv WHERE DateTimeDiff = 60 AND "
                      "Abs(DistDiff - 2.72579) < 0.000001"),
            9);
}

TEST_F(DemoTownTest, MapPageSetUpReadsItsSectionAndFrame) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ulm::testing::EnsureUiApp();
  ASSERT_EQ(chdir(town.c_str()), 0);
  SetCurBasesCommandLine("");
  ASSERT_EQ(InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr), 1);
  PAGESETM p;
  p.ReadIni((town + "/Fasq.ini").c_str(), "PageSet");
  EXPECT_EQ(p.WhatSet, 2u);
  EXPECT_EQ(p.PrintHeight, 27700);
  EXPECT_EQ(p.PrintMasc, 2000);
  EXPECT_TRUE(p.m_frame.IsFrame());
  EXPECT_EQ(p.m_frame.NAMEFRAME, "Рамка А4 с штампом");
  DoneCurBases();
  SetCurBasesCommandLine(nullptr);
}

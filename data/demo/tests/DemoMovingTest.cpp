// The demo town's moving objects and printing, through the registry of current bases: the position
// archive is completed once and its dBase file reads back with an independent reader; the map's page
// set-up section names one of the network base's print frames.
#include "DemoCurBases.h"
#include "semvolt/MoveObjects.h"
#include "semvolt/PageSet.h"

using namespace demotest;

TEST_F(DemoCurBasesTest, PositionArchiveIsCompletedOnce) {
  EXPECT_EQ(GetCurRegNum(11), 17);
  // Three receivers with four positions each: the first of each has no predecessor.
  EXPECT_EQ(FillMotorCoorArchivPrev(0, nullptr), 9);
  auto r = ulm::testing::RunProgram("ogrinfo", {"-al", "-q", "MCA.dbf"}, town);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("OGRFeature(MCA):8"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("OGRFeature(MCA):9"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("TIMEDIFF (Integer64) = 60"), std::string::npos) << r.output;
  EXPECT_EQ(FillMotorCoorArchivPrev(0, nullptr), 0);
  // Each receiver moved one unit of the first value and two of the second a minute: 1.852 and 2
  // apart, kept with five decimals.
  EXPECT_EQ(Count(11, "SELECT count(*) FROM MotorCoorArchiv WHERE DateTimeDiff = 60 AND "
                      "Abs(DistDiff - 2.72579) < 0.000001"),
            9);
}

TEST_F(DemoCurBasesTest, MapPageSetUpReadsItsSectionAndFrame) {
  PAGESETM p;
  p.ReadIni((town + "/Fasq.ini").c_str(), "PageSet");
  EXPECT_EQ(p.WhatSet, 2u);
  EXPECT_EQ(p.PrintHeight, 27700);
  EXPECT_EQ(p.PrintMasc, 2000);
  EXPECT_TRUE(p.m_frame.IsFrame());
  EXPECT_EQ(p.m_frame.NAMEFRAME, "Рамка А4 с штампом");
}

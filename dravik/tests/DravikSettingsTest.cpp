// The piezometric graph's saved settings: every key in the graph's section in the order written,
// in the forms the document reads back (a case-blind "isGrey", a whole print scale), read by
// Python's configparser too.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "DravikIniKeys.h"
#include "dravik/Dravik.h"
#include "system/Profile.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"

namespace {

// A document filled with chosen values is saved through a view into Fasq.ini, and the file is then
// checked from three sides: its list of keys, the raw text of some values, and a fresh document
// that loads them. The save has to come first, since the later checks read the file it leaves. A
// last document with another system number shows that the saved values do not reach it.
class DravikSettings : public ulm::testing::TempFolderTest {};

TEST_F(DravikSettings, APiezometricGraphWritesItsKeysInOrderAndReadsThemBack) {
  CPiezomDoc doc;
  doc.m_bAutoDelete = FALSE;  // the document outlives its one view
  doc.m_Req.SYSTEM = 1;
  doc.m_nFirstCurve = 1;
  doc.m_nLastCurve = 4;
  doc.m_bNoValues[3] = true;  // its keys are not written
  // The fraction is there to be dropped: the file gets "2000" and the reloaded scale is 2000,
  // while the step of 2.5 keeps its decimals.
  doc.m_PrintMash = 2000.75f;
  doc.m_YStep = 2.5f;
  doc.m_IsGrey = 1;
  doc.m_IsFreeQ = 0;
  doc.m_bFreeH = true;
  doc.m_bCollapseNodes = true;
  doc.m_MaxY = 150;
  doc.m_MinY = -20;
  doc.m_StatPressVal = 87.25f;
  doc.m_bShowSource = true;
  doc.m_sItemName[2] = "Обратка";
  doc.m_Color[2] = RGB(1, 2, 3);
  doc.m_LineWeight[4] = 9;
  doc.m_sItemName[10] = "Дома";
  doc.m_lfTable.lfHeight = -21;
  doc.m_lfTable.lfWeight = 700;
  std::snprintf(doc.m_lfTable.lfFaceName, sizeof doc.m_lfTable.lfFaceName, "%s", "DejaVu Serif");
  doc.m_Color[18] = RGB(200, 0, 0);
  auto* view = new CPiezomView;
  doc.AddView(view);
  view->SaveSettings();
  // The view is detached before it is deleted so that the document keeps no pointer to it.
  doc.RemoveView(view);
  delete view;

  std::vector<std::string> want = {"CollapseNodes",  "FreeH",        "Long",           "Q",
                                   "Mash",           "Ground",       "DoubleLine",     "Net",
                                   "Name",           "Diam",         "Title",          "LegendType",
                                   "PrintSizeMode",  "MaxY",         "MinY",           "isGrey",
                                   "PrintMode",      "Ps",           "Joining",        "GraphLegend",
                                   "PressStat",      "Signal",       "StatPressColor", "StatPressLineType",
                                   "StatPressWidth", "StatPressVal", "SignalDirMax",   "SignalDirMin",
                                   "SignalInvMax",   "IsStepManual", "YStep",          "GeodNode",
                                   "UnderTable",     "intQ",         "isFreeQ",        "PrintMash",
                                   "PrintSize",      "ShowHouse",    "NamesHouse",     "ColorHouse",
                                   "PosInscHouse",   "SizeMarkHouse"};
  // Curves 1 to 4 were asked for, but curve 3 has no values, so the expected suffixes skip from 2
  // to 4.
  for (const char* c : {"G", "1", "2", "4"})
    for (const char* key :
         {"ShowH", "NamesH", "ColorH", "PosInscH", "MarkTypeH", "SizeMarkH", "LineTypeH", "LineWeigthH"})
      want.push_back(key + std::string(c));
  for (const char* font : {"NF", "VF", "TF"}) {
    for (const char* key : {"Height", "Weight", "Italic", "Underline", "StrikeOut", "CharSet", "FaceName"})
      want.push_back(font + std::string(key));
    // The font's first letter picks its colour key: NF gives ColorName, VF gives ColorNumb and TF
    // gives ColorTitle.
    want.push_back(font[0] == 'N' ? "ColorName" : font[0] == 'V' ? "ColorNumb" : "ColorTitle");
  }
  want.push_back("ShowSource");
  want.push_back("MovableSource");
  EXPECT_EQ(DravikSectionKeys("Fasq.ini", "Piezom1"), want);

  auto text = [](const char* key) {
    char buf[128] = {};
    // The default "(none)" keeps a missing key apart from a key with an empty value.
    GetPrivateProfileString("Piezom1", key, "(none)", buf, sizeof buf, "./Fasq.ini");
    return std::string(buf);
  };
  EXPECT_EQ(text("PrintMash"), "2000");
  EXPECT_EQ(text("YStep"), "2.50000");
  EXPECT_EQ(text("StatPressVal"), "87.25000");
  EXPECT_EQ(text("MinY"), "-20");
  // The colour is written as a decimal number with red in the lowest byte, so RGB(200, 0, 0) reads
  // as 200.
  EXPECT_EQ(text("ColorTitle"), "200");

  // configparser takes the file as it stands (a repeated key would fail it) and sees every key.
  const auto parsed =
      DravikConfigParser("Fasq.ini", "Piezom1", "len(s),s['isGrey'],s['NamesH2'],s['NamesHouse'],s['TFFaceName']");
  EXPECT_EQ(parsed.exitCode, 0) << parsed.output;
  // The expected count is 42 general keys, 4 x 8 for the curves, 3 x 8 for the fonts and 2 for the
  // source, 100 in all.
  EXPECT_EQ(parsed.output, std::to_string(want.size()) + " 1 Обратка Дома DejaVu Serif\n");

  // A new graph of the same system reads what was written.
  CPiezomDoc back;
  back.m_Req.SYSTEM = 1;
  // The curve range is not among the saved keys, so it is set by hand before the curve settings
  // are loaded.
  back.m_nLastCurve = 4;
  back.LoadSettings();
  back.LoadCurveSettings();
  EXPECT_EQ(back.m_IsGrey, 1);
  EXPECT_EQ(back.m_IsFreeQ, 0);
  EXPECT_TRUE(back.m_bFreeH);
  EXPECT_TRUE(back.m_bCollapseNodes);
  EXPECT_FLOAT_EQ(back.m_PrintMash, 2000.0f);
  EXPECT_FLOAT_EQ(back.m_YStep, 2.5f);
  EXPECT_FLOAT_EQ(back.m_StatPressVal, 87.25f);
  EXPECT_EQ(back.m_MaxY, 150);
  EXPECT_EQ(back.m_MinY, -20);
  // Derived from the two limits: 150 - (-20) = 170.
  EXPECT_EQ(back.m_RangeY, 170);
  EXPECT_TRUE(back.m_bShowSource);
  EXPECT_EQ(back.m_sItemName[2], CString("Обратка"));
  EXPECT_EQ(back.m_Color[2], RGB(1, 2, 3));
  EXPECT_EQ(back.m_LineWeight[4], 9);
  EXPECT_EQ(back.m_lfTable.lfHeight, -21);
  EXPECT_EQ(back.m_lfTable.lfWeight, 700);
  EXPECT_STREQ(back.m_lfTable.lfFaceName, "DejaVu Serif");
  EXPECT_EQ(back.m_Color[18], RGB(200, 0, 0));
  // Another system keeps its own section.
  CPiezomDoc water;
  water.m_Req.SYSTEM = 2;
  water.LoadSettings();
  EXPECT_EQ(water.m_IsGrey, 0);
  EXPECT_EQ(water.m_MaxY, 100);
}

}  // namespace

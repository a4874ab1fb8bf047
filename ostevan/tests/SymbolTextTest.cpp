// Symbol texts read into elements and written back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/CFile.h"
#include "ostevan/Primitiv.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"

namespace {

CString RoundTrip(const char* text) {
  CPrimitiv p(1, text);
  return p.GetText();
}

TEST(SymbolText, EveryRecordKindWritesBackAsRead) {
  const char* texts[] = {
      "P,100,100,I;",
      "R,10,20,30,40,1,0,6,D,16777215,F;",
      "A,40,40,160,160,0,90,2,1,255;",
      "S,0,0,200,200,90,0,1,0,2,I,0,-5;",
      "C,10,10,190,190,30,150,1,0,7,F,F,F;",
      "E,20,30,180,170,3,2,4,I,D,F;",
      "L,10,20,2,0,I,5,5,-10,0;",
      "F,40,60,1,0,6,I,16777215,I,120,80,0,-80,-120,80;",
      "I,150,150,12,7,Задвижка,D;",
      "T,20,30,180,90,1,ТК-1,I;",
  };
  for (const char* t : texts) EXPECT_STREQ(RoundTrip(t), t);
}

TEST(SymbolText, RecordsAreSplitSkippedAndEndedByTheirSemicolon) {
  EXPECT_EQ(CPrimitiv(1, "").GetCount(), 0);
  EXPECT_EQ(CPrimitiv(1, "P,1,2,3").GetCount(), 0);  // no ';': no record
  EXPECT_EQ(CPrimitiv(1, ";;;").GetCount(), 0);
  CPrimitiv blank(1, "P,1,2,3; P,4,5,6;X,1;P,7,8,9;P,1,1,1");
  EXPECT_EQ(blank.GetCount(), 2);  // " P" and "X" skipped, the tail has no ';'
  EXPECT_STREQ(blank.GetText(), "P,1,2,3;P,7,8,9;");
  // Any character may stand between the letter and the first field.
  EXPECT_STREQ(RoundTrip("P;"), "P,0,0,0;");  // a record without fields keeps its element as made
  EXPECT_STREQ(RoundTrip("P#5,6,7;"), "P,5,6,7;");
  CRect r;
  CPrimitiv empty(1, "");
  empty.Size(&r);
  EXPECT_EQ(r, CRect(99, 99, 101, 101));
}

TEST(SymbolText, ColourFields) {
  struct {
    const char* field;
    const char* written;
  } cases[] = {{"  I  ", "I"}, {"Dark", "D"}, {"F", "F"}, {"255", "255"}, {"", "0"}, {"x", "0"}, {"-3", "F"}};
  for (const auto& c : cases) {
    CString text;
    text.Format("P,1,2,%s;", c.field);
    CString want;
    want.Format("P,1,2,%s;", c.written);
    EXPECT_STREQ(RoundTrip(text), want) << c.field;
  }
}

TEST(SymbolText, RectangleNumbersAreReadWhole) {
  // Coordinates of a rectangle were once cut to 8 bits (300 became 44): they are read in full.
  EXPECT_STREQ(RoundTrip("R,300,-5,260,40,1,0,6,0,0,0;"), "R,300,-5,260,40,1,0,6,0,0,0;");
  // Styles and widths remain bytes.
  EXPECT_STREQ(RoundTrip("R,1,2,3,4,257,0,6,0,0,0;"), "R,1,2,3,4,1,0,6,0,0,0;");
  EXPECT_STREQ(RoundTrip("I,1,2,3,300,t,0;"), "I,1,2,3,44,t,0;");
}

TEST(SymbolText, TextsWithSeparatorsComeBackWhole) {
  CPrimitiv p(1, "");
  CTextIE1* t = new CTextIE1;
  RECT box{10, 20, 190, 60};
  t->Set(&box, 5, "А,Б;В\\", SYMBOL_COLOR1);
  CTextIE* i = new CTextIE;
  i->Set(50, 60, 10, 0, "a\\b,c", 255);
  p.m_pFirst = t;
  t->m_pNext = i;
  p.m_pLast = i;
  CString text = p.GetText();
  EXPECT_STREQ(text, "T,10,20,190,60,1,А\\,Б\\;В\\\\,I;I,50,60,10,0,a\\b\\,c,255;");
  CPrimitiv back(1, text);
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_STREQ(static_cast<CTextIE1*>(back.m_pFirst)->m_strText, "А,Б;В\\");
  EXPECT_STREQ(static_cast<CTextIE*>(back.m_pLast)->m_strText, "a\\b,c");
  EXPECT_STREQ(back.GetText(), text);
  // Plain texts are written as they are.
  EXPECT_STREQ(RoundTrip("I,1,2,3,4,C:\\dir,0;"), "I,1,2,3,4,C:\\dir,0;");
}

TEST(SymbolText, PolylinePoints) {
  CPrimitiv p(1, "L,0,0,1,0,I,10,0,0,10;");
  auto* l = static_cast<CLLineIE*>(p.m_pFirst);
  ASSERT_EQ(l->m_byCount, 3);
  EXPECT_EQ(l->m_pPoints[1].x, 10);
  EXPECT_EQ(l->m_pPoints[2].y, 10);
  // A polyline of one point reads back with its point.
  CPrimitiv one(1, "L,30,40,2,0,D;");
  ASSERT_EQ(static_cast<CLineIE*>(one.m_pFirst)->m_byCount, 1);
  EXPECT_STREQ(one.GetText(), "L,30,40,2,0,D;");
  EXPECT_STREQ(RoundTrip("F,30,40,2,0,6,I,D,F;"), "F,30,40,2,0,6,I,D,F;");
  // A record ending with ',' after its last offset fails but keeps the points read.
  CPrimitiv tail(1, "L,0,0,1,0,I,10,0,;");
  EXPECT_EQ(static_cast<CLineIE*>(tail.m_pFirst)->m_byCount, 2);
  // No more than 255 points: the rest of the record is not read.
  CString many = "L,0,0,1,0,0";
  for (int i = 0; i < 300; ++i) many += ",1,1";
  CPrimitiv big(1, many + ";");
  EXPECT_EQ(static_cast<CLineIE*>(big.m_pFirst)->m_byCount, 255);
}

TEST(SymbolText, LongFieldsFailTheirRecord) {
  CString text = "I,1,2,3,4," + CString('x', 254) + ",0;";
  EXPECT_STREQ(RoundTrip(text), text);
  CString tooLong = "I,1,2,3,4," + CString('x', 255) + ",0;";
  EXPECT_STREQ(RoundTrip(tooLong), "I,0,0,0,0,,0;");
}

TEST(SymbolText, SizeIsSymmetricAboutTheCentre) {
  CPrimitiv p(1, "L,20,90,1,0,0,130,20;");
  CRect r;
  p.Size(&r);
  EXPECT_EQ(r, CRect(20, 90, 180, 110));
  CRect t(99, 99, 101, 101);
  CPrimitiv text(1, "I,150,150,12,0,abc,0;");
  text.m_pFirst->Size(&t);
  EXPECT_EQ(t, CRect(99, 99, 150, 162));
}

}  // namespace

namespace {

std::string MifOf(const char* text) {
  ulm::testing::TempFolder folder;
  std::string name = folder.File("one.mif");
  {
    CStdioFile mif(name.c_str(), CFile::modeCreate | CFile::modeWrite);
    CPrimitiv(1, text).WriteToMif(&mif);
  }
  std::ifstream in(name);
  std::stringstream all;
  all << in.rdbuf();
  std::string out = all.str();
  out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());  // text-mode line ends
  return out;
}

TEST(SymbolMif, PiesAndChordsLieAroundTheirCentreAndStayValid) {
  // A pie of the box 100-140 x 60-100 from 0 to 3 degrees: points about the centre (120, 80).
  EXPECT_EQ(MifOf("S,100,60,140,100,0,3,1,0,6,I,0,I;"),
            "PLINE \n\t 3 \n\t 140 80 \n\t 139 80 \n\t 139 80 \n\t PEN (1, 0, 16711680) \n"
            "\t BRUSH (3, 0, 16711680) \n");
  // Equal angles: a line of two points, not a polyline of one (cos 90 degrees cuts 120 to 119).
  EXPECT_EQ(MifOf("S,100,60,140,100,90,90,1,0,6,0,0,0;").substr(0, 34), "PLINE \n\t 2 \n\t 119 100 \n\t 119 100 \n");
  EXPECT_EQ(MifOf("C,0,0,200,200,0,180,1,0,6,0,0,0;").substr(0, 24), "LINE 200 100 0 99 \n\t PEN");
  // An arc's negative angles are written (and kept) as positive ones.
  EXPECT_EQ(MifOf("A,0,0,10,10,-90,0,1,0,255;"), "ARC 0 0 10 10 \n\t 270 0 \n\t PEN (1, 0, 16711680) \n");
}


// Polylines of one point and polylines whose record gave no point still make a file that a reader
// reads whole: every object after them is read, and one object stands beside each data row.
TEST(SymbolMif, ShortPolylinesKeepTheFileReadable) {
  ulm::testing::TempFolder folder;
  std::string name = folder.File("short.mif");
  {
    CStdioFile mif(name.c_str(), CFile::modeCreate | CFile::modeWrite);
    mif.WriteString("Version 300\nCharset \"WindowsCyrillic\"\nDelimiter \" \"\nColumns 1\n  ITEM Integer\nData\n\n");
    CPrimitiv symbol(1, "L,30,40,2,0,D;F,50,60,1,0,6,I,0,I;L,1,2;F,1;R,10,20,30,40,1,0,6,0,0,0;");
    EXPECT_EQ(symbol.WriteToMif(&mif), 5);
    CStdioFile mid(folder.File("short.mid").c_str(), CFile::modeCreate | CFile::modeWrite);
    for (const char* row : {"1 \n", "2 \n", "3 \n", "4 \n", "5 \n"}) mid.WriteString(row);
  }
  auto r = ulm::testing::RunProgram("/usr/bin/ogrinfo", {"-al", "-q", name});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("ERROR"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("LINESTRING (30 40,30 40)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("POLYGON ((50 60,50 60"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("POLYGON ((10 20,40 20,40 60,10 60,10 20))"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ITEM (Integer) = 5"), std::string::npos) << r.output;
}

}  // namespace

// Old symbol texts (Windows-1251, Cyrillic record letters, colour codes) converted to symbol texts.
#include <gtest/gtest.h>

#include "ostevan/Primitiv.h"
#include "system/CodePage.h"

namespace {

// The old text as it is stored: in the Windows-1251 code page.
CString Old(const char* utf8) { return CString(ulm::ToCodePage(utf8, 1251).c_str()); }

CString Convert(const char* utf8, bool* error) { return PrimitivConvertor(Old(utf8), error); }

TEST(OldSymbolText, RecordsOfEveryKind) {
  struct {
    const char* old;
    const char* now;
  } cases[] = {
      {"РР,10,20,30,40,4,2", "R,10,20,30,40,1,0,6,255,0,65280;"},
      {"Р Р, 10 ; 20, 30 ,40 ;4; 2", "R,10,20,30,40,1,0,6,255,0,65280;"},
      {"ШШ,50,20,-10,40,Н", "R,40,20,10,40,1,0,6,16777215,0,16777215;"},
      {"ТР,0,0,10,0,0,10,D,F", "F,0,0,1,0,6,D,0,0,10,0,-10,10;"},
      {"ОК,100,100,20,I", "A,60,80,100,120,0,360,1,0,I;"},
      {"ОО,100,100,20,9", "A,80,80,120,120,0,360,1,0,13107200;"},
      {"КК,100,100,20,0,Ж", "E,80,80,120,120,1,0,6,0,0,65535;"},
      {"ДГ,120,100,20,0,90,3", "A,80,80,120,120,0,90,1,0,3251;"},
      {"ДГ,100,80,20,90,180,3", "A,80,40,120,80,90,180,1,0,3251;"},
      {"СГ,100,80,20,90,180,У", "S,80,80,120,120,90,180,1,0,6,8355584,0,8355584;"},
      {"СС,100,100,20,0,45,К,whatever", "S,80,80,120,120,0,45,1,0,6,255,0,255;"},
      {"ЖЖ,5,6,Т", "P,5,6,16776960;"},
  };
  for (const auto& c : cases) {
    bool error = true;
    EXPECT_STREQ(Convert(c.old, &error), c.now) << c.old;
    EXPECT_FALSE(error) << c.old;
  }
}

TEST(OldSymbolText, LinesBlankLinesAndPolylinesOverSeveralLines) {
  bool error = true;
  EXPECT_STREQ(Convert("\r\n\r\nЖЖ,1,2,0\r\n\n\nЖЖ,3,4,0\r\n", &error), "P,1,2,0;P,3,4,0;");
  EXPECT_FALSE(error);
  EXPECT_STREQ(Convert("ВЛ,0,0,4\r\n10,0\r\n0,10,КЛ\r\nЖЖ,1,1,0", &error), "L,0,0,1,0,255,10,0,0,10;P,1,1,0;");
  EXPECT_FALSE(error);
  EXPECT_STREQ(Convert("", &error), "");
  EXPECT_FALSE(error);
}

TEST(OldSymbolText, UnreadableRecordsSetTheErrorAndTheRestIsConverted) {
  bool error = false;
  EXPECT_STREQ(Convert("ЖЖ,1,2,0\nЯЯ,1,2\nЖЖ,3,4,0", &error), "P,1,2,0;P,3,4,0;");
  EXPECT_TRUE(error);
  error = false;
  // A polyline that never ends keeps the points it read and reports it.
  EXPECT_STREQ(Convert("ВЛ,0,0,4,10,0,5,5", &error), "L,0,0,1,0,255,10,0;");
  EXPECT_TRUE(error);
  // Texts already in UTF-8 convert alike.
  EXPECT_STREQ(PrimitivConvertor("ЖЖ,1,2,Н", &error), "P,1,2,16777215;");
}

}  // namespace

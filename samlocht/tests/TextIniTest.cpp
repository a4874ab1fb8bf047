// The framed view's settings file access, byte by byte, and the lines of its page writer.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "samlocht/TabView.h"
#include "system/CodePage.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"

using namespace ulm::testing;

namespace {

// Checks CTextIni by comparing whole files, so that a byte lost, left over or moved shows up, and
// then CTabHtmlWriter by the exact text of its pages. After runs the usual order of a settings
// change: write the starting file, open it, select the section, change, close, read back. Tests
// that need to look at an open file, or to alter it from outside, drive CTextIni themselves. Files
// are named relative to the temporary folder the tests work in.
class TextIniTest : public TempFolderTest {
 protected:
  // Runs one change on a file and gives the file's bytes after it.
  template <class F>
  std::string After(const std::string& before, const char* section, F change) {
    WriteTextFile("mnevo.ini", before);
    CTextIni ini;
    ini.Open("mnevo.ini");
    ini.FindSection(section);
    change(ini);
    ini.Close();
    return ReadTextFile("mnevo.ini");
  }
};

}  // namespace

// The starting file holds the near misses: a section and a key in lower case, a key that belongs
// to another section, and a key with a blank before its equals sign.
TEST_F(TextIniTest, KeysAreFoundAsTheFileSpellsThemAndRewrittenInPlace) {
  const std::string file =
      "[MarnShort]\r\nLang=rus\r\n[global]\r\nbgcolor=255\r\nColorWin=12632256\r\nSize =3\r\n";
  // The text names the case when it fails; the expected string is the entire file, not just the
  // changed line.
  struct Case {
    const char* what;
    std::function<void(CTextIni&)> change;
    std::string expected;
  } cases[] = {
      {"a key in another case keeps its spelling",
       [](CTextIni& ini) { EXPECT_TRUE(ini.SetInt("BgColor", 33023)); },
       "[MarnShort]\r\nLang=rus\r\n[global]\r\nbgcolor=33023\r\nColorWin=12632256\r\nSize =3\r\n"},
      {"a shorter value leaves nothing of the old line: seven bytes less",
       [](CTextIni& ini) { ini.SetInt("ColorWin", 0); },
       "[MarnShort]\r\nLang=rus\r\n[global]\r\nbgcolor=255\r\nColorWin=0\r\nSize =3\r\n"},
      {"a new key is the first line of its section", [](CTextIni& ini) { ini.SetInt("SizeAgr", 2); },
       "[MarnShort]\r\nLang=rus\r\n[global]\r\nSizeAgr=2\r\nbgcolor=255\r\nColorWin=12632256\r\nSize =3\r\n"},
      {"a key written with a blank before '=' is another key", [](CTextIni& ini) { ini.SetInt("Size", 4); },
       "[MarnShort]\r\nLang=rus\r\n[global]\r\nSize=4\r\nbgcolor=255\r\nColorWin=12632256\r\nSize =3\r\n"},
      {"a removed key takes its line along", [](CTextIni& ini) { EXPECT_TRUE(ini.DeleteKey("colorwin")); },
       "[MarnShort]\r\nLang=rus\r\n[global]\r\nbgcolor=255\r\nSize =3\r\n"},
      {"a key of another section is not removed", [](CTextIni& ini) { EXPECT_FALSE(ini.DeleteKey("Lang")); },
       file},
  };
  // Each case starts again from the same file, so no case depends on the one before.
  for (const Case& c : cases) EXPECT_EQ(After(file, "GLOBAL", c.change), c.expected) << c.what;
  // Reading: the section in any case, keys in any case, bare line feeds as well.
  WriteTextFile("mnevo.ini", "[Global]\nBGCOLOR=99\nTextColor=abc\n[Next]\nSizeZag=7\n");
  CTextIni ini;
  ini.Open("mnevo.ini");
  ASSERT_TRUE(ini.FindSection("GLOBAL"));
  int v = -1;
  EXPECT_TRUE(ini.GetInt("BgColor", v));
  EXPECT_EQ(v, 99);
  // A value different from the 99 just read shows that a text which is no number leaves the
  // caller's variable alone, although the key counts as found.
  v = 5;
  EXPECT_TRUE(ini.GetInt("textcolor", v));  // found, but no number: the value stays
  EXPECT_EQ(v, 5);
  // SizeZag does exist in the file, but under [Next]: a search must end where the next section
  // begins.
  EXPECT_FALSE(ini.GetInt("SizeZag", v));  // another section's
  EXPECT_FALSE(ini.FindSection("Missing"));
}

// The rest of the file after a changed line is kept whatever its length; a section that is not
// there is added with the key, and nothing is removed from it.
TEST_F(TextIniTest, LongFilesKeepEveryByteAndMissingSectionsAreAdded) {
  std::string rest;
  // Stops at the first line that brings the text to 50000 bytes or more, a tail long enough to
  // show whether the whole rest of the file is carried over.
  for (int i = 0; rest.size() < 50000; ++i)
    rest += "Key" + std::to_string(i) + "=Значение " + std::to_string(i) + "\r\n";
  // The file ends without a line end on purpose; the added section below has to supply one.
  const std::string file = "[GLOBAL]\r\nSizeZag=4\r\n" + rest + "[Other]\r\nx=1";
  // Going from 4 to 12 makes the line one byte longer, so everything after it has to move by one
  // byte without loss.
  EXPECT_EQ(After(file, "GLOBAL", [](CTextIni& ini) { ini.SetInt("SizeZag", 12); }),
            "[GLOBAL]\r\nSizeZag=12\r\n" + rest + "[Other]\r\nx=1");
  // After ignores that FindSection fails here, yet the name is remembered: the first SetInt adds
  // the header and its key. The second key then goes directly below the header, which puts SizeAgr
  // above SizeZag.
  EXPECT_EQ(After(file, "Missing",
                  [](CTextIni& ini) {
                    // SizeZag stands under [GLOBAL], so a true result here would mean that a key
                    // of the wrong section was removed.
                    EXPECT_FALSE(ini.DeleteKey("SizeZag"));
                    EXPECT_TRUE(ini.SetInt("SizeZag", 5));
                    EXPECT_TRUE(ini.SetInt("SizeAgr", 6));
                  }),
            file + "\r\n[Missing]\r\nSizeAgr=6\r\nSizeZag=5\r\n");
  // A file that is not there gets the section and the key.
  remove("mnevo.ini");
  CTextIni ini;
  ini.Open("mnevo.ini");
  EXPECT_FALSE(ini.FindSection("GLOBAL"));
  EXPECT_TRUE(ini.SetInt("BgColor", 1));
  // Read while the object is still open: SetInt has the change on disk when it returns, without
  // waiting for Close.
  EXPECT_EQ(ReadTextFile("mnevo.ini"), "[GLOBAL]\r\nBgColor=1\r\n");
}

// A change is made on the file as another program left it.
TEST_F(TextIniTest, AKeyAddedUnderAHeaderThatEndsTheFileStandsOnALineOfItsOwn) {
  // The last line of the file is the section's header, without a line end.
  EXPECT_EQ(After("[MarnShort]\r\nLang=rus\r\n[GLOBAL]", "GLOBAL",
                  [](CTextIni& ini) { ini.SetInt("BgColor", 255); }),
            "[MarnShort]\r\nLang=rus\r\n[GLOBAL]\r\nBgColor=255\r\n");
  // A fresh object reads the file back, to show that the header and the new key are recognised as
  // two separate lines.
  CTextIni ini;
  ini.Open("mnevo.ini");
  ASSERT_TRUE(ini.FindSection("GLOBAL"));
  int value = 0;
  EXPECT_TRUE(ini.GetInt("BgColor", value));
  EXPECT_EQ(value, 255);
}

TEST_F(TextIniTest, AChangeKeepsWhatAnotherWriterWroteMeanwhile) {
  WriteTextFile("mnevo.ini", "[GLOBAL]\r\nSizeZag=4\r\n");
  CTextIni ini;
  ini.Open("mnevo.ini");
  ini.FindSection("GLOBAL");
  // The other writer puts 20 bytes in front of [GLOBAL] and a key after SizeZag. A position or a
  // copy of the text kept from FindSection would now be out of date, so SetInt has to work from
  // the file as it is at that moment.
  WriteTextFile("mnevo.ini", "[Person]\r\nPERSON=7\r\n[GLOBAL]\r\nSizeZag=4\r\nSHOWHTML=2\r\n");
  ini.SetInt("SizeZag", 5);
  EXPECT_EQ(ReadTextFile("mnevo.ini"), "[Person]\r\nPERSON=7\r\n[GLOBAL]\r\nSizeZag=5\r\nSHOWHTML=2\r\n");
}

// The calls do not form a sensible page: some are made twice with other arguments, to bring out
// the optional attributes. The expected text follows the order of the calls.
TEST(TabHtmlWriterTest, EveryOperationWritesItsLine) {
  TempFolder folder;
  CTabHtmlWriter w;
  ASSERT_TRUE(w.Open("page.htm"));
  // The refused call must leave the first page open, as everything written below is expected in
  // page.htm.
  EXPECT_FALSE(w.Open("other.htm"));  // already open
  w.BeginHtml();
  w.WriteHead("Узлы &amp; ветви");
  // The last argument decides whether the body gets its onScroll handler; the second call passes
  // false and has none.
  w.BeginBody(20, 0, 10, 0, 0xC0C0C0, 0, true);
  w.BeginBody(10, 0, 0, 0, RGB(0, 128, 255), 0, false);
  // Sizes follow one rule: zero leaves the attribute out, a negative number is a percentage and a
  // positive one is written as it is. Here width 0 is absent and height -100 becomes 100%; the
  // next table has width 350 and no height.
  w.BeginTable("mainTable", "table-layout: fixed", 0, -100, 1, 0, 4);
  w.BeginTable("t", "", 350, 0, 1, 0, 1);
  w.BeginRow(RGB(255, 0, 0), "font-size: 10pt");
  // The 0 before the text is the font size and leaves that attribute out; the next cell passes 4
  // and has it. That cell also has no width, and its height of -1 becomes 1%.
  w.WriteCell(120, 36, "border-bottom: thin solid", "right", "middle", 1, 3, "Times New Roman", RGB(1, 2, 3),
              0, "12,5");
  w.WriteCell(0, -1, "", "center", "middle", 2, 1, "Arial", 0, 4, "x");
  // A COLORREF keeps red in its lowest byte, while HTML writes red first, so 0xFF0000 comes out as
  // the blue #0000FF.
  w.WriteParagraph(0xFF0000, 4, "center", "Заголовок");
  w.WriteLine(" Район: Центр");
  w.WriteBreak();
  w.Close();
  EXPECT_FALSE(w.IsOpen());
  EXPECT_EQ(
      ulm::FromCodePage(ReadTextFile("page.htm"), 1251),
      "<html>\r\n<head>\r\n<title>Узлы &amp; ветви</title>\r\n"
      "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\r\n"
      "<body leftmargin=\"20\" rightmargin=\"0\" topmargin=\"10\" bottommargin=\"0\" bgcolor=\"#C0C0C0\" "
      "text=\"#000000\" onScroll=\"FollowF1()\">\r\n"
      "<body leftmargin=\"10\" rightmargin=\"0\" topmargin=\"0\" bottommargin=\"0\" bgcolor=\"#0080FF\" "
      "text=\"#000000\" >\r\n"
      "<table id=\"mainTable\" style=\"table-layout: fixed\" rules=\"COLS\" height=\"100%\" border=\"1\" "
      "cellspacing=\"0\" cellpadding=\"4\">\r\n"
      "<table id=\"t\" style=\"\" rules=\"COLS\" width=\"350 \" border=\"1\" cellspacing=\"0\" "
      "cellpadding=\"1\">\r\n"
      "<tr style=\"font-size: 10pt\" bgcolor=\"#FF0000\">\r\n"
      "<td width=\"120 \" height=\"36 \" style=\"border-bottom: thin solid\" align=\"right\" "
      "valign=\"middle\" "
      "colspan=\"1\" rowspan=\"3\"><font face=\"Times New Roman\" color=\"#010203\" >12,5</font></td>\r\n"
      "<td height=\"1%\" style=\"\" align=\"center\" valign=\"middle\" colspan=\"2\" rowspan=\"1\"><font "
      "face=\"Arial\" color=\"#000000\" size=\"4\">x</font></td>\r\n"
      "<p align=\"center\"><font color=\"#0000FF\" size=\"4\">Заголовок</font></p>\r\n"
      " Район: Центр\r\n<br>");
  // The frame layout of a document: its frames in the order the scroll script counts them.
  ASSERT_TRUE(w.Open("doc.htm"));
  // The writer can be opened again after Close. The height 36 is used in both inner framesets,
  // which keeps the two header frames level. The page arguments are not in the order of the
  // frames: the header page is passed third but written fourth, after the side page. That makes
  // the side page frames[2], the index the data page's scroll script uses.
  w.WriteFrameset(85, 36, 140, "_par00.htm", "_lefthead00.htm", "_headframe00.htm", "_bok00.htm",
                  "_mainframe00.htm");
  w.Close();
  EXPECT_EQ(ReadTextFile("doc.htm"),
            "<frameset rows=\"85,*\" frameborder=\"NO\" border=\"0\" framespacing=\"0\">\r\n"
            "  <frame name=\"topFrame\" scrolling=\"NO\" noresize src=\"_par00.htm\" >\r\n"
            "  <frameset cols=\"140,*\" frameborder=\"NO\" border=\"0\" framespacing=\"0\">  \r\n"
            "  <frameset rows=\"36,*\" frameborder=\"NO\" border=\"0\" framespacing=\"0\"> \r\n"
            "    <frame name=\"topFrame2\" scrolling=\"NO\" noresize src=\"_lefthead00.htm\">\r\n"
            "    <frame name=\"leftFrame\" scrolling=\"NO\" noresize src=\"_bok00.htm\">\r\n"
            "  </frameset>\r\n"
            "  <frameset rows=\"36,*\" frameborder=\"NO\" border=\"0\" framespacing=\"0\" cols=\"*\">\r\n"
            "    <frame name=\"topFrame1\" scrolling=\"NO\" noresize src=\"_headframe00.htm\">\r\n"
            "    <frame name=\"mainFrame\" src=\"_mainframe00.htm\">\r\n"
            "  </frameset>\r\n"
            "  </frameset>\r\n");
}

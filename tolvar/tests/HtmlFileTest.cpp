/*
 * Builds pages with CHtmlFile and compares the written text, whole for small pages and by
 * fragments for a table. Elements are opened, filled and closed in memory order by the calls, and
 * the file is read after WriteAll, which also closes what is still open. The temporary folder is
 * declared before the page, so the page is destroyed first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "tolvar/HtmlFile.h"

namespace {

// Runs the outside HTML parser; returns its complaints (empty when the page parses cleanly).
std::string ParserComplaints(const std::string& path) {
  // With --noout the parsed page itself is not printed, which leaves just the messages.
  return ulm::testing::RunProgram("xmllint", {"--html", "--noout", path}).output;
}

}  // namespace

TEST(HtmlFile, EmptyPageHasTheOuterElementOnly) {
  ulm::testing::TempFolder dir;
  CHtmlFile page("page");
  page.WriteAll();
  EXPECT_EQ(ulm::testing::ReadTextFile("page.htm"), "<HTML>\r\n</HTML>\r\n");
}

TEST(HtmlFile, NestingIndentationAndClosing) {
  ulm::testing::TempFolder dir;
  CHtmlFile page("nest");
  page.BeginEnv(1, "BODY", "", "", false);
  // Level 1 is a fixed depth, while -2 means one deeper than the open element: BODY is indented by
  // 2, TABLE by 4, TR by 6 and the TD by 8.
  page.BeginEnv(-2, "TABLE", "", "", false);
  page.BeginEnv(-2, "TR", "", "", false);
  page.AddEnv(-2, "TD", "Узел", "align=center");
  // A blank string adds no line. The next one is put at the indentation of the open TR and keeps
  // its own two spaces.
  page.AddString("   ");
  page.AddString("  <B>raw</B>");
  page.BeginEnv(1, "P", "", "", false);  // closes TR, TABLE and BODY first
  page.CloseEnv("WRONG");                // closes P anyway
  page.WriteAll();
  EXPECT_EQ(ulm::testing::ReadTextFile("nest.htm"),
            "<HTML>\r\n"
            "  <BODY>\r\n"
            "    <TABLE>\r\n"
            "      <TR>\r\n"
            "        <TD align=center>Узел</TD>\r\n"
            "      \x20\x20<B>raw</B>\r\n"
            "      </TR>\r\n"
            "    </TABLE>\r\n"
            "  </BODY>\r\n"
            "  <P>\r\n"
            "  </P>\r\n"
            "</HTML>\r\n");
}

TEST(HtmlFile, TableWithHeadRowParsesAndEscapesText) {
  ulm::testing::TempFolder dir;
  CHtmlFile page("table");
  page.AddEnv(1, "TITLE", "Трубы <DN> & \"задвижки\"", "align=center");
  CAArray<CString> cols;
  cols.Add("");
  // The text goes directly after "<COL", so it has to bring its own leading blank.
  cols.Add(" width=30%");
  CAArray<CAPString<100>> rows;
  CAPString<100> head;
  // A nonzero m_n marks the row as a heading, which gets the coloured background and centred
  // cells.
  head.m_n = 1;
  head[0] = "Узел";
  head[1] = "Напор";
  CAPString<100> r1;
  r1[0] = "N-1 <script>";
  // A ready character reference stays as it is, whereas the lone & of the title becomes &amp;.
  r1[1] = "12&#32;м";
  rows.Add(head);
  rows.Add(r1);
  page.AddTable(1, &cols, &rows, true);
  page.WriteAll();
  std::string html = ulm::testing::ReadTextFile("table.htm");
  EXPECT_NE(html.find("<TITLE align=center>Трубы &lt;DN&gt; &amp; &quot;задвижки&quot;</TITLE>"), std::string::npos);
  EXPECT_NE(html.find("<COL width=30%>"), std::string::npos);
  EXPECT_NE(html.find("<TR BGCOLOR=BISQUE>"), std::string::npos);
  EXPECT_NE(html.find("<TD align=center>Напор</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>N-1 &lt;script&gt;</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>12&#32;м</TD>"), std::string::npos);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_EQ(ParserComplaints("table.htm"), "");
}

TEST(HtmlFile, UnwritableFileKeepsTheWriterUsable) {
  CHtmlFile page("/nonexistent-folder/x/page");
  EXPECT_FALSE(page.IsOpened());
  // Calls after a failed opening must do no harm, since callers may go on filling the page.
  page.AddEnv(1, "TITLE", "t", "");
  page.WriteAll();
  EXPECT_FALSE(std::filesystem::exists("/nonexistent-folder/x/page.htm"));
}

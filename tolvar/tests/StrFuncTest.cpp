/*
 * Fixed inputs are run through the string helpers, the code predicates and the small containers,
 * and the results are compared with literals, so any change of a blank, a break or a padding rule
 * shows up here. No window or resource library is needed. Each test builds its own data and can
 * run alone. The one thing that outlives its test is the time zone, which the time stamp test sets
 * for the whole process.
 */
#include <gtest/gtest.h>

#include "tolvar/AArray.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

TEST(StrFunc, NumbersForFiltersAndIni) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {5, 0, 0, "5"},         {2.5, 0, 0, "2.500000"},  {2.5, 0, 1, "2.5"},
      {-2, 4, 0, "  -2"},     {3, 5, 2, "   03"},       {1e10, 0, 0, "10000000000.000000"},
      {-2147483648.0, 0, 0, "-2147483648"},            {0.1, 0, 3, "0.100"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(str(c.value, c.width, c.decimals), c.text) << c.value << " " << c.width << " " << c.decimals;
}

TEST(StrFunc, ReplaceAndPadding) {
  EXPECT_EQ(replace("aaa", "a", "b", 2, false), "bba");
  EXPECT_EQ(replace("aaa", "a", "b", -1, false), "aaa");
  // The last argument overrides the count: with 1 and true all four letters change.
  EXPECT_EQ(replace("aaaa", "a", "b", 1, true), "bbbb");
  // Inserted text is not searched again, or "aa" would keep growing.
  EXPECT_EQ(replace("xax", "a", "aa", 0, false), "xaax");
  EXPECT_EQ(despace("a    b  c"), "a b c");
  // Text longer than the width comes back uncut.
  EXPECT_EQ(padr("шесть6", 3), "шесть6");
  EXPECT_EQ(padr("Узел", 6, '.'), "Узел..");
  EXPECT_EQ(padl("7", 3, '0'), "007");
  EXPECT_EQ(HTMLSpace(""), "&nbsp");
  EXPECT_EQ(HTMLSpace("a b"), "a&#32;b");
  EXPECT_EQ(NBSP(""), "&nbsp;");
  EXPECT_EQ(Last(""), "");
  EXPECT_EQ(Last("узел"), "л");
  EXPECT_EQ(LeftOf("", ";"), "");
  EXPECT_EQ(LeftOf("a;b;c", ";"), "a");
  EXPECT_EQ(LeftOf("abc", ";"), "abc");
  EXPECT_TRUE(IsMeta("MetaTable"));
  EXPECT_FALSE(IsMeta("met"));
  EXPECT_EQ(upper("задвижка"), "ЗАДВИЖКА");
  CString t("  x ");
  trim(t);
  EXPECT_EQ(t, "x");
  EXPECT_EQ(repeat("ab", 3), "ababab");
  EXPECT_EQ(space(0), "");
}

TEST(StrFunc, PointersRefertoTheCallersString) {
  CString empty;
  EXPECT_EQ(PStr(empty), nullptr);
  EXPECT_EQ(UPStr(empty), nullptr);
  CString name("reglink");
  EXPECT_EQ(PStr(name), name.GetString());
  EXPECT_STREQ(PStr(name), "reglink");
}

TEST(StrFunc, JoiningConditions) {
  CString f;
  AddAND(f, "X=1");
  EXPECT_EQ(f, "X=1");
  AddAND(f, "Y=2", " AND ");
  EXPECT_EQ(f, "X=1 AND Y=2");
  AddAND(f, "");
  EXPECT_EQ(f, "X=1 AND Y=2");
  CString g("X=1");
  // Both sides get brackets, so an OR inside either one would keep its meaning.
  AddANDLang(g, "Y=2", "AND");
  EXPECT_EQ(g, "(X=1) AND (Y=2)");
}

TEST(StrFunc, SqlLaidOutForDisplay) {
  EXPECT_EQ(SQL_EOL("SELECT a FROM t WHERE x=1 AND y=2"), "SELECT a\r\nFROM t\r\nWHERE x=1\r\n    AND y=2");
  EXPECT_EQ(SQL_HTML_EOL("SELECT a FROM t INNER JOIN u ON t.k=u.k"),
            "SELECT a<BR>FROM t<BR>INNER JOIN u<BR>&nbsp&nbsp&nbsp&nbsp&nbspON t.k=u.k");
}

TEST(StrFunc, TimeStamps) {
  setenv("TZ", "UTC", 1);
  // The new TZ is sure to take effect only after tzset.
  tzset();
  // 1993-06-06 14:05:09 UTC, a Sunday.
  CString s = strdatetime1At(739375509, 7);
  EXPECT_EQ(s, "1993 Sun Jun  6 14_05_09_  7");
  // The date takes 15 characters, a blank 1 and the time 12, with the last number padded to three
  // places.
  EXPECT_EQ(s.GetLength(), 28);
  EXPECT_EQ(strdatetime1().GetLength(), 28);
  EXPECT_EQ(strtime1().GetLength(), 12);
  EXPECT_EQ(strdate1().GetLength(), 15);
}

TEST(StrFunc, ZeroSeparatedLists) {
  CStringArray out;
  // The length is passed because zeros lie inside the text. The closing zero ends "bc" and starts
  // no third piece.
  EXPECT_EQ(DivZero("a\0bc\0", 5, 0, &out), 2);
  EXPECT_EQ(out[0], "a");
  EXPECT_EQ(out[1], "bc");
  CStringArray two;
  two.Add("x");
  two.Add("y");
  // "b" has no closing zero within the 3 characters, so it is neither counted nor stored.
  EXPECT_EQ(DivZero("a\0b", 3, 0, &two), 1);
  EXPECT_EQ(two[0], "a");
  EXPECT_EQ(two[1], "y");  // elements beyond the pieces are left as they were
  EXPECT_EQ(DivZero("abc", 0, 0, &two), 0);
}

TEST(StrFunc, TraceLinesAreCut) {
  CString text(std::string(60, 'x') + " " + std::string(30, 'y'));
  auto pieces = TraceLongPieces(text);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], CString(std::string(60, 'x') + " \n"));
  // The blank at the cut appears in both pieces.
  EXPECT_EQ(pieces[1], CString(" " + std::string(30, 'y') + "\n"));
  auto lines = TraceLongPieces("a\nb");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "a\n");
  EXPECT_EQ(lines[1], "b\n");
  // Without a blank to cut at, the text is split by length alone.
  auto hard = TraceLongPieces(CString(std::string(100, 'z')));
  ASSERT_EQ(hard.size(), 2u);
  EXPECT_EQ(hard[0].GetLength(), 74);
}

TEST(SysPred, Codes) {
  EXPECT_FALSE(IsSystemPst(3));
  EXPECT_FALSE(IsSystemPst(5));
  EXPECT_TRUE(IsSystemPst(2));
  EXPECT_FALSE(IsSystemHeat(0));
  EXPECT_FALSE(IsRegimeCurrent(2, 2));
  EXPECT_TRUE(IsRegimeCurrent(1, 2));
  EXPECT_EQ(GetCC(1, 2), "c");
  EXPECT_EQ(GetCC(1, 1), "");
  for (int code : {3, 4, 6, 12}) EXPECT_FALSE(IsInvalvInt(code)) << code;
  EXPECT_TRUE(IsInvalvInt(0));
  EXPECT_FALSE(IsEdgeEdge(-1));
  EXPECT_TRUE(IsSystemMultiline(9));
  EXPECT_TRUE(IsSystemAnWH(7));
}

TEST(StrFunc, BreaksBeforeKeywordsAfterBlanksAndLineFeeds) {
  // The blank or line feed before the keyword is replaced by the break, not kept beside it.
  EXPECT_EQ(repbr("a WHERE b\nWHERE c", "WHERE", "<BR>"), "a<BR>WHERE b<BR>WHERE c");
  // A break that ends in a line feed is not broken a second time.
  EXPECT_EQ(repbr("a FROM b", "FROM", "\r\n"), "a\r\nFROM b");
}

TEST(Containers, RowsAndMembership) {
  CPArray<CString, 100> row;
  EXPECT_EQ(row.m_n, 100);
  EXPECT_TRUE(row[99].IsEmpty());
  CPArray<CString, 100> copy = row;
  // A copy has its own elements, so writing to it leaves the source row empty.
  copy[0] = "x";
  EXPECT_TRUE(row[0].IsEmpty());
  CMMap<long, int> m;
  m.SetAt(5, 1);
  EXPECT_TRUE(m.HasKey(5));
  EXPECT_FALSE(m.HasKey(6));
  CMStringTo<int> names;
  names.SetAt("NUMNODE", 3);
  EXPECT_TRUE(names.HasKey("NUMNODE"));
  EXPECT_FALSE(names.HasKey("NBRANCH"));
}

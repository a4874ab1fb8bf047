/*
 * Checks that CString counts and indexes characters rather than UTF-8 bytes, mostly with Cyrillic
 * literals whose letters take two bytes each, through searching, case mapping, collation, editing,
 * formatting, numbered inserts and direct buffer access.
 */
#include <gtest/gtest.h>

#include "core/CString.h"

TEST(CString, CyrillicLengthsAndPositions) {
  CString s("Узел 12 Теплосеть");
  EXPECT_EQ(s.GetLength(), 17);
  EXPECT_EQ(s.Left(4), "Узел");
  EXPECT_EQ(s.Mid(5, 2), "12");
  EXPECT_EQ(s.Mid(8), "Теплосеть");
  EXPECT_EQ(s.Right(4), "сеть");
  EXPECT_EQ(s.Find("Тепло"), 8);
  // The letter stands at 2, 9 and 14, so a search from 3 must skip the first and the reverse
  // search must report the last.
  EXPECT_EQ(s.Find(L'е'), 2);
  EXPECT_EQ(s.Find(L'е', 3), 9);
  EXPECT_EQ(s.ReverseFind(L'е'), 14);
  EXPECT_EQ(s.FindOneOf("0123456789"), 5);
  EXPECT_EQ(s.GetAt(0), L'У');
  EXPECT_EQ(s[1], L'з');
  EXPECT_EQ(s.Find("нет"), -1);
  EXPECT_EQ(s.Mid(100), "");
  EXPECT_EQ(s.Left(100), s);
}

TEST(CString, CaseAndCompare) {
  CString s("Насосная станция №2, ёмкость Ё, Latin");
  CString u = s;
  u.MakeUpper();
  EXPECT_EQ(u, "НАСОСНАЯ СТАНЦИЯ №2, ЁМКОСТЬ Ё, LATIN");
  u.MakeLower();
  EXPECT_EQ(u, "насосная станция №2, ёмкость ё, latin");
  EXPECT_EQ(CString("ЗАДВИЖКА").CompareNoCase("задвижка"), 0);
  EXPECT_LT(CString("абв").Compare("абг"), 0);
  // By code point ё (U+0451) comes after ж (U+0436); Collate has to place it between е and ж,
  // which a plain comparison would not do.
  EXPECT_LT(CString("ель").Collate("ёж"), 0);
  EXPECT_LT(CString("ёж").Collate("жук"), 0);
  EXPECT_TRUE(CString("a") < CString("b"));
}

TEST(CString, EditingOperations) {
  CString s("  Камера  ");
  s.Trim();
  EXPECT_EQ(s, "Камера");
  s.Insert(0, "Т");
  EXPECT_EQ(s, "ТКамера");
  // With no count given, one character goes: the Т inserted above, which puts К back at index 0
  // for SetAt.
  s.Delete(0);
  s.SetAt(0, L'к');
  EXPECT_EQ(s, "камера");
  EXPECT_EQ(s.Replace("а", "о"), 2);
  EXPECT_EQ(s, "комеро");
  EXPECT_EQ(s.Remove(L'о'), 2);
  EXPECT_EQ(s, "кмер");
  s.MakeReverse();
  EXPECT_EQ(s, "ремк");
  CString t("xx--ДД--xx");
  t.Trim("x-");
  EXPECT_EQ(t, "ДД");
  CString sp("123абв456");
  EXPECT_EQ(sp.SpanIncluding("0123456789"), "123");
  EXPECT_EQ(sp.SpanExcluding("б"), "123а");
}

TEST(CString, FormatUsesCLocaleAndCountsCharacters) {
  CString s;
  // Width and precision count characters: the four letters of "Узел" get two spaces to reach six,
  // and %.2s keeps "Тр". Counted in bytes, "Узел" would already be eight wide and %.2s would keep
  // a single letter.
  s.Format("%d|%5.2f|%-6s|%4s|%.2s", 42, 3.14159, "Узел", "ab", "Трубы");
  EXPECT_EQ(s, "42| 3.14|Узел  |  ab|Тр");
  s.AppendFormat(" %s=%g", "DN", 0.5);
  EXPECT_EQ(s, "42| 3.14|Узел  |  ab|Тр DN=0.5");
  CString big;
  big.Format("%s", std::string(2000, 'z').c_str());
  EXPECT_EQ(big.GetLength(), 2000);
}

TEST(CString, NumberedInserts) {
  EXPECT_EQ(FormatNumbered("Узел %1 ветка %2!d! (%3!5.1f!) %1", "Н-5", 17, 2.26), "Узел Н-5 ветка 17 (  2.3) Н-5");
  EXPECT_EQ(FormatNumbered("%2!d! перед %1!s! и 100%%", "A", 3), "3 перед A и 100%");
  const char* ins[] = {"один", "два"};
  EXPECT_EQ(FormatNumberedStrings("%2-%1", ins, 2), "два-один");
  // %n becomes a line break, %% and %! yield the bare sign, and %0 ends the text, so "tail" is
  // dropped.
  EXPECT_EQ(FormatNumberedStrings("a%nb%%c%!%0tail", ins, 2), "a\nb%c!");
}

TEST(CString, BufferAccess) {
  CString s;
  char* p = s.GetBuffer(64);
  strcpy(p, "Пример");
  s.ReleaseBuffer();
  EXPECT_EQ(s, "Пример");
  EXPECT_EQ(s.GetLength(), 6);
  p = s.GetBufferSetLength(3);
  p[0] = 'a';
  p[1] = 'b';
  p[2] = 'c';
  // Three characters were written, but the explicit length cuts the string to two.
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, "ab");
}

TEST(CString, ConstructionAndConcatenation) {
  EXPECT_EQ(CString('-', 3), "---");
  EXPECT_EQ(CString(L'ж', 2), "жж");
  EXPECT_EQ(CString("abcdef", 3), "abc");
  CString a("Т");
  a += "епло";
  a += L'в';
  a += 'o';
  EXPECT_EQ(a, "Тепловo");
  EXPECT_EQ("[" + CString("x") + "]", "[x]");
  EXPECT_TRUE(CString().IsEmpty());
  const char* raw = a;
  EXPECT_STREQ(raw, "Тепловo");
}

TEST(CString, LoadStringWithoutLoaderFails) {
  CString s("keep");
  EXPECT_FALSE(s.LoadString(1234));
  EXPECT_EQ(s, "keep");
}

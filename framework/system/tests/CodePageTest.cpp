#include <string>

#include <gtest/gtest.h>

#include "system/CodePage.h"

TEST(CodePageTest, RussianTextRoundTripsThroughTheCyrillicCodePages) {
  const std::string text = "Тепловая сеть: Ёлочная ул., д. 5 — №12";
  struct {
    UINT cp;
    std::string prefix;  // "Тепл" in the code page
  } cases[] = {{1251, "\xD2\xE5\xEF\xEB"}, {CP_ACP, "\xD2\xE5\xEF\xEB"}, {866, "\x92\xA5\xAF\xAB"}};
  for (const auto& c : cases) {
    bool lossy = true;
    std::string bytes = ulm::ToCodePage(text, c.cp, &lossy);
    EXPECT_EQ(bytes.substr(0, 4), c.prefix) << c.cp;
    if (c.cp == 866) {
      // The console code page has no dash and no numero sign.
      EXPECT_TRUE(lossy);
      continue;
    }
    EXPECT_FALSE(lossy);
    EXPECT_EQ(bytes.size(), 38u) << "one byte a character";
    EXPECT_EQ(ulm::FromCodePage(bytes, c.cp, &lossy), text);
    EXPECT_FALSE(lossy);
  }
  EXPECT_EQ(ulm::ToCodePage("ё Ё", 1251), "\xB8 \xA8");
  EXPECT_EQ(ulm::FromCodePage("\xF1\xAC \xA2", 866), "ём в");
}

TEST(CodePageTest, WhatACodePageLacksBecomesAQuestionMark) {
  bool lossy = false;
  EXPECT_EQ(ulm::ToCodePage("a中b€", 866, &lossy), "a?b?");
  EXPECT_TRUE(lossy);
  EXPECT_EQ(ulm::ToCodePage("plain", 1251, &lossy), "plain");
  EXPECT_FALSE(lossy);
  // A byte 1251 leaves undefined, and a code page we do not know.
  EXPECT_EQ(ulm::FromCodePage("x\x98y", 1251, &lossy), "x?y");
  EXPECT_TRUE(lossy);
  EXPECT_EQ(ulm::ToCodePage("ж", 12345, &lossy), "ж");
  EXPECT_TRUE(lossy);
}

// Lithuanian pages are written in 1257; an HTML page keeps what its code page lacks as numeric
// references, so that the page still shows it.
TEST(CodePageTest, BalticCodePageAndHtmlReferences) {
  bool lossy = true;
  EXPECT_EQ(ulm::ToCodePage("Šiauliai ąčę", 1257, &lossy), "\xD0iauliai \xE0\xE8\xE6");
  EXPECT_FALSE(lossy);
  EXPECT_EQ(ulm::FromCodePage("\xD0iauliai \xE0\xE8\xE6", 1257), "Šiauliai ąčę");
  EXPECT_EQ(ulm::ToCodePageHtml("Узел № 5 ą €", 1251), "\xD3\xE7\xE5\xEB \xB9 5 &#261; \x88");
  EXPECT_EQ(ulm::ToCodePageHtml("Узел ą", 1257), "&#1059;&#1079;&#1077;&#1083; \xE0");
  EXPECT_EQ(ulm::ToCodePageHtml("plain & <b>", 1251), "plain & <b>");
}

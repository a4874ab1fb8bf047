// The decoders of stored outlines and curves: pairs of a text, pairs of bytes, and the straight
// line between two points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "pelkad/Classifiers.h"

namespace {

// The length of a alone drives the loop, so b must hold at least as many items.
std::vector<std::pair<float, float>> Pairs(const CArray<float, float>& a, const CArray<float, float>& b) {
  std::vector<std::pair<float, float>> out;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) out.push_back({a[i], b[i]});
  return out;
}

// In the first case the lone 5 has no semicolon and adds no pair, so the count is 2.
TEST(Decoders, PairsOfATextSkipTokensWithoutASemicolon) {
  const struct {
    const char* text;
    std::vector<std::pair<float, float>> pairs;
  } cases[] = {
      {"1;2  3;4 5", {{1, 2}, {3, 4}}},
      {"   10.5;-2.25 7;8", {{10.5f, -2.25f}, {7, 8}}},
      {"", {}},
      {"    ", {}},
      {"1;2 ", {{1, 2}}},
  };
  for (const auto& c : cases) {
    CArray<float, float> x, y;
    x.Add(99);  // emptied first
    EXPECT_EQ(ParsePairList(c.text, x, y), int(c.pairs.size())) << c.text;
    EXPECT_EQ(Pairs(x, y), c.pairs) << c.text;
  }
}

TEST(Decoders, PairsOfBytesAreSignedThousandthsAndAShortTailIsLeft) {
  CByteArray bytes;
  // Low byte first: 10 27 00 00 is 0x2710, 10000, read as 10.0; a pair takes eight bytes.
  const BYTE raw[] = {0x10, 0x27, 0, 0, 0x18, 0xFC, 0xFF, 0xFF, 1, 2, 3, 4};  // 10000, -1000, then 4 bytes
  for (BYTE b : raw) bytes.Add(b);
  CArray<float, float> x, y;
  ASSERT_EQ(UnpackPointPairs(bytes, x, y), 1);
  EXPECT_FLOAT_EQ(x[0], 10.0f);
  EXPECT_FLOAT_EQ(y[0], -1.0f);
  // One byte short of a pair; x still holds 10.0 from the call before, so size 0 proves it was
  // emptied.
  bytes.SetSize(7);
  EXPECT_EQ(UnpackPointPairs(bytes, x, y), 0);
  EXPECT_EQ(x.GetSize(), 0);
}

TEST(Decoders, TheLineBetweenTwoPointsWithoutClamping) {
  EXPECT_FLOAT_EQ(Interpolate(0, 10, 0, 100, 5), 50);
  EXPECT_FLOAT_EQ(Interpolate(0, 10, 0, 100, 20), 200);
  EXPECT_FLOAT_EQ(Interpolate(3, 3, 7, 100, 50), 7);
  EXPECT_FLOAT_EQ(Interpolate(5, 3, 7, 100, 50), 7);
  // Comparisons with NaN are false, so a check for start >= end alone would miss this case; the
  // result must still be the first value, 7.
  EXPECT_FLOAT_EQ(Interpolate(std::numeric_limits<float>::quiet_NaN(), 3, 7, 100, 50), 7);
}

}  // namespace

// Row groups and aggregates of a document's text grid: how far a group of equal keys reaches, the
// aggregates with and without zero values, and an aggregate written as its cells look.
#include <gtest/gtest.h>

#include "ylmask/DocWriters.h"

using namespace ylmask;

namespace {

DocGrid Column(std::initializer_list<const char*> cells) {
  DocGrid g;
  for (const char* c : cells) g.push_back({CString(c)});
  return g;
}

}  // namespace

TEST(GroupsTest, AGroupGoesOnOverEmptyKeysAndRepeatedKeys) {
  struct Case {
    std::initializer_list<const char*> keys;
    int start;
    int length;
  } cases[] = {
      {{"A", "A", "", "", "B"}, 0, 4},  // empty keys belong to the group above them
      {{"A", "", "A"}, 0, 2},           // the A of the third row differs from the empty key above it
      {{"A", "B"}, 0, 1},
      {{"A", "B", "B", "C"}, 1, 2},
      {{"A"}, 0, 1},
      {{"x", "x", "x"}, 0, 3},
  };
  for (const Case& c : cases) {
    DocGrid g = Column(c.keys);
    EXPECT_EQ(GroupLength(g, c.start, int(g.size()), 0, 0), c.length) << c.start;
  }
}

TEST(GroupsTest, SideKeysJoinTheLeadingCellsAndKeepTheGroupsSideValues) {
  DocGrid g = {{"Центр", "1", "a"}, {"Центр", "1", "b"}, {"Центр", "2", "c"}, {"Север", "2", "d"}};
  // Over the first column only (keyCols 2), and over the first two (keyCols 3).
  EXPECT_EQ(GroupLength(g, 0, 4, -1, 2), 3);
  EXPECT_EQ(SideValues()[0], CString("Центр"));
  EXPECT_EQ(GroupLength(g, 0, 4, -1, 3), 2);
  EXPECT_EQ(SideValues()[1], CString("1"));
  // A column key clears the side values it would have kept.
  EXPECT_EQ(GroupLength(g, 2, 4, 1, 3), 2);
  EXPECT_EQ(SideValues()[0], CString());
}

TEST(GroupsTest, AggregatesTakeZerosOnlyWhereAskedAndLookLikeTheirCells) {
  struct Case {
    const char* what;
    CString result;
    CString expected;
  };
  DocGrid decimals = Column({"1.25", "2.5"});
  DocGrid larger = Column({"10.5", "20.25"});
  DocGrid whole = Column({"2", "3"});
  DocGrid averages = Column({"2", "3", "0", "5"});
  DocGrid zeros = Column({"0", "0", "0"});
  DocGrid mixed = Column({"4", "", "x", "-3"});
  DocGrid blanks = Column({"", " "});
  Case cases[] = {
      {"sum with two decimals", SumCells(decimals, 0, 1, 0, 0), "3.75"},
      {"sum in a field of 5", SumCells(larger, 0, 1, 0, 0), "30.75"},
      // Cells written with a decimal comma keep their decimals too.
      {"sum of cells with a comma", SumCells(Column({"1,25", "2,5"}), 0, 1, 0, 0), "3.75"},
      {"average of cells with a comma", AverageCells(Column({"2,5", "2,5"}), 0, 1, 0, 0), "2.5"},
      {"average 2.5 of whole numbers", AverageCells(whole, 0, 1, 0, 0), "2"},
      {"average keeps the cells' decimals", AverageCells(Column({"2", "3.2"}), 0, 1, 0, 0), "2.6"},
      {"average without zeros", AverageCells(averages, 0, 3, 0, 0), "3"},
      {"average with zeros", AverageCells(averages, 0, 3, 1, 0), "2"},
      {"product leaves zeros out", MultiplyCells(averages, 0, 3, 0, 0), "30"},
      {"product with zeros", MultiplyCells(averages, 0, 3, 1, 0), "0"},
      {"maximum of zeros without them", MaxCells(zeros, 0, 2, 0, 0), "0"},
      {"minimum of zeros without them", MinCells(zeros, 0, 2, 0, 0), "0"},
      {"minimum takes negatives", MinCells(mixed, 0, 3, 0, 0), "-3"},
      {"texts read as 0 in a sum", SumCells(mixed, 0, 3, 0, 0), "1"},
      {"one row: the cell itself", MaxCells(zeros, 1, 1, 0, 0), "0"},
      {"empty cells give a blank", SumCells(blanks, 0, 1, 0, 0), "&nbsp"},
      {"count over one row", CountRows(whole, 4, 4), "1"},
      {"count of a reversed range", CountRows(whole, 3, 2), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
  // Whole numbers: the rest must be above one half to round up.
  EXPECT_EQ(FormatAggregate(whole, 0, 1, 0, 2.5), CString("2"));
  EXPECT_EQ(FormatAggregate(whole, 0, 1, 0, 2.6), CString("3"));
  // Below zero the same: an average of -2, -3 and -3 shows -3, not -2.
  EXPECT_EQ(FormatAggregate(whole, 0, 1, 0, -8.0 / 3), CString("-3"));
  EXPECT_EQ(FormatAggregate(whole, 0, 1, 0, -2.5), CString("-2"));
  // A value without a logarithm still gets its decimals.
  EXPECT_EQ(FormatAggregate(decimals, 0, 1, 0, 0), CString("0.00"));
  EXPECT_EQ(FormatAggregate(decimals, 0, 1, 0, -1.5), CString("-1.50"));
}

TEST(GroupsTest, NumberFormatsAreOnlyWidthsAndPrecisions) {
  EXPECT_EQ(FormatNumber(".2", 12.5), CString("12.50"));
  EXPECT_EQ(FormatNumber("8.1", 3.14159), CString("     3.1"));
  EXPECT_EQ(FormatNumber("", 7), CString("         7"));
  // A format that is anything else is not handed to printf.
  EXPECT_EQ(FormatNumber("s%n", 7), CString("         7"));
  EXPECT_EQ(FormatNumber(".2f%s", 1, ""), CString("1.000000"));
  EXPECT_EQ(DocCellNumber(" 12,5"), 12.5);
  EXPECT_EQ(DocCellNumber("-3.5e2 m"), -350);
  EXPECT_EQ(DocCellNumber("abc"), 0);
}

// Numbers written straight from their digits read as printf writes them, flags and all.
TEST(GroupsTest, NumbersAreWrittenAsPrintfWritesThem) {
  const char* formats[] = {"%10.2f", "%.0f", "%5.3f", "%f", "%05.1f", "%-8.2f", "%+.1f", "%#.0f", "%1.1f"};
  const double values[] = {0, -0.0, 12.5, 0.125, 2.675, -1.005, 123456789.5, 1e20, 7, -3.25e-7};
  for (const char* f : formats)
    for (double v : values) {
      char mine[400], theirs[400];
      ylmask::WriteNumber(mine, sizeof mine, f, v);
      snprintf(theirs, sizeof theirs, f, v);
      EXPECT_STREQ(mine, theirs) << f << " " << v;
    }
}

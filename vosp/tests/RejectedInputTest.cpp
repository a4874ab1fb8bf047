// Input that breaks the table sizes or is not a network: the file is rejected with a message naming
// it and the line, and nothing is solved.
#include <gtest/gtest.h>

#include "Network.h"
#include "Vosp.h"

namespace {

const char* const kTree =
    "0 0\n"
    "     2     4 0.001000 0.001000      0     2     1     0   100     0\n"
    "10 2 50 0\n"
    "5 1 10 0\n"
    "0 1 5 0\n"
    "0 2 0 0\n"
    "    1     2 0.01 2 0\n"
    "    3     2 0.02 2 0\n";

const char* const kRegulated =
    "0 0\n"
    "     3     5 0.001000 0.001000      0     2     1     0   500     1\n"
    "0 2 60 0\n"
    "0 1 0 0\n"
    "0 -3 10 40\n"
    "0 1 5 0\n"
    "0 2 0 0\n"
    "    1     2 0.01 2 0\n"
    "    3     4 0.02 2 0\n"
    "    2     3 0.01 2 0 1 0.0000001\n";

// Changes the first match only, so a pattern must be long enough to hit the intended line. A
// pattern that is not found fails the test; otherwise a case would quietly run on the unchanged
// text.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct Bad {
  const char* what;
  std::string text;
  int line;          // the line the message names
  const char* says;  // a part of the message
};

TEST(VospRejectedInput, EachBadFileIsNamedWithItsLine) {
  const std::string tree = kTree, reg = kRegulated;
  const Bad cases[] = {
      {"more regulated nodes than announced", Replace(reg, "500     1", "500     0"), 5,
       "more regulated nodes"},
      {"fewer regulated nodes than announced", Replace(reg, "0 -3 10 40", "0 1 10 40"), 2, "announces 1"},
      {"node number above N", Replace(tree, "    3     2 0.02", "    9     2 0.02"), 8,
       "node 9 outside 1..4"},
      {"node number 0", Replace(tree, "    1     2 0.01", "    0     2 0.01"), 7, "node 0 outside"},
      {"regulator edge above M", Replace(reg, "0 -3 10 40", "0 -7 10 40"), 5, "edge 7 outside 1..3"},
      {"two regulators on one edge",
       Replace(Replace(reg, "500     1", "500     2"), "0 1 5 0\n0 2", "0 -3 5 30\n0 2"), 6,
       "already named by node 3"},
      {"negative count", Replace(tree, "     2     4 0.0", "    -2     4 0.0"), 2, "negative"},
      {"absurd count", Replace(tree, "     2     4 0.0", "     2 2000000000 0.0"), 2, "out of range"},
      {"count too large for a number", Replace(tree, "     2     4 0.0", "     2 99999999999 0.0"), 2,
       "whole number"},
      {"truncated file", Replace(tree, "    3     2 0.02 2 0\n", ""), 8, "ends before"},
      {"short file announcing the largest network", "0 0\n20000000 20000000 0.001 0.001 0 2 1 0 100 0\n",
       3, "ends before the node line"},
      {"text for a number", Replace(tree, "5 1 10 0", "5 1 ten 0"), 4, "\"ten\""},
      {"fraction for a node kind", Replace(tree, "5 1 10 0", "5 1.5 10 0"), 4, "whole number"},
      {"number that is not finite", Replace(tree, "5 1 10 0", "5 1 nan 0"), 4, "not a number"},
      {"short node line", Replace(tree, "5 1 10 0", "5 1 10"), 4, "4 numbers expected"},
      {"regulator edge without bounds", Replace(reg, "0.01 2 0 1 0.0000001", "0.01 2 0"), 10,
       "7 numbers expected"},
      {"law code 2", Replace(tree, "0 0\n     2", "2 0\n     2"), 1, "law code 2"},
      {"empty file", "", 1, "ends before"},
  };
  for (const Bad& c : cases) {
    vosp::Session session;
    vosp::Network net;
    std::string output, error;
    EXPECT_FALSE(vosp::SolveText(c.text, "bad.vosp", session, net, output, error)) << c.what;
    EXPECT_EQ(error.rfind("bad.vosp, line " + std::to_string(c.line) + ": ", 0), 0u)
        << c.what << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    // SolveText returns before FormatOutput when the reader refuses the text, so nothing may have
    // been written here.
    EXPECT_TRUE(output.empty()) << c.what;
  }
}

// A short file announcing the largest network takes no memory for it: the counts are held against
// the file's lines before anything is sized by them.
TEST(VospRejectedInput, CountsBeyondTheFileAreRefusedBeforeSizing) {
  vosp::Session session;
  vosp::Network net;
  std::string output, error;
  EXPECT_FALSE(vosp::SolveText("0 0\n20000000 20000000 0.001 0.001 0 2 1 0 100 0\n", "big.vosp", session, net,
                               output, error));
  EXPECT_NE(error.find("announces 20000000 nodes"), std::string::npos) << error;
  // Capacity is checked rather than size, because a vector that was sized and then cleared would
  // have size 0 but still hold its memory.
  EXPECT_EQ(net.from.capacity(), 0u);
  EXPECT_EQ(net.R.capacity(), 0u);
}

// The unchanged texts are accepted, so each case above fails for its own fault only.
TEST(VospRejectedInput, TheBaseTextsAreSound) {
  for (const char* text : {kTree, kRegulated}) {
    vosp::Session session;
    vosp::Network net;
    std::string output, error;
    EXPECT_TRUE(vosp::SolveText(text, "good.vosp", session, net, output, error)) << error;
  }
}

}  // namespace

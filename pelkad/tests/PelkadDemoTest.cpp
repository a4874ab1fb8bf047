// The node-structure library on the demo town: the working set of every structured node loaded as
// the editor loads it, against an independent read of the same rows (check_structure.py with
// sqlite3, or from the server).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "DemoCurBases.h"
#include "StructureDump.h"
#include "pelkad/Recordsets.h"
#include "pelkad/WorkingSet.h"
#include "semvolt/CurBases.h"
#include "testing/RunProgram.h"

namespace {

// The two texts line by line: the first lines that differ are named.
void ExpectSameLines(const std::string& got, const std::string& want) {
  std::istringstream a(got), b(want);
  std::string la, lb;
  int n = 0, shown = 0;
  while (shown < 5) {
    const bool moreA = bool(std::getline(a, la)), moreB = bool(std::getline(b, lb));
    if (!moreA && !moreB) break;
    ++n;
    if (moreA && moreB && la == lb) continue;
    ADD_FAILURE() << "line " << n << "\n loaded: " << (moreA ? la : "(none)")
                  << "\n   rows: " << (moreB ? lb : "(none)");
    ++shown;
  }
}

class PelkadDemo : public demotest::DemoCurBasesTest {
 protected:
  // The independent read of the structures of the nodes given (every structured node when none).
  ulm::testing::ProgramResult Expected(const std::vector<long>& nodes = {}) {
    setenv("ULM_PGROWS", ulm::testing::BuiltProgram("pgrows").c_str(), 1);
    setenv("PYTHONPATH", (std::string(ULM_SOURCE_DIR) + "/nostrel/tests").c_str(), 1);
    std::vector<std::string> args = {std::string(ULM_SOURCE_DIR) + "/pelkad/tests/check_structure.py", town};
    for (long n : nodes) args.push_back(std::to_string(n));
    return ulm::testing::RunProgram("/usr/bin/python3", args);
  }
  std::vector<long> StructuredNodes() {
    std::vector<long> out;
    for (auto& r : Query(demotest::Net, "SELECT DISTINCT NUMNODE FROM edge ORDER BY NUMNODE"))
      out.push_back(std::stol(r[0]));
    return out;
  }
};

// Every node with inner edges: its exits with their far names, diameters and lines, its edges with
// their valves, states and diameters, its position, pumps and regulators as the rows hold them.
TEST_F(PelkadDemo, EveryStructuredNodeLoadsAsItsRowsSay) {
  const std::vector<long> nodes = StructuredNodes();
  ASSERT_GT(nodes.size(), 5u);
  std::string loaded;
  for (long node : nodes) {
    LoadedStructure s(node);
    ASSERT_GE(s.edges, 0) << node;
    EXPECT_EQ(s.edges, int(s.ws->m_aNEDGE.GetSize()));
    loaded += Dump(*s.ws);
  }
  auto expected = Expected();
  ASSERT_EQ(expected.exitCode, 0) << expected.output;
  ExpectSameLines(loaded, expected.output);
  // The demo's pump station and regulator node carry their equipment on their edges.
  EXPECT_NE(loaded.find(" kind=10 "), std::string::npos);
  EXPECT_NE(loaded.find("pump "), std::string::npos);
  EXPECT_NE(loaded.find(" kind=41 "), std::string::npos);
}

// Exit names: the far node with the line's suffix on paired pipes; the return line (NLINE 2 in the
// demo) is named after its pipe, never from past the two suffixes.
TEST_F(PelkadDemo, ExitNamesCarryTheirPipesSuffix) {
  const long node = StructuredNodes().front();
  LoadedStructure s(node);
  ASSERT_GE(s.edges, 0);
  Qu_seled& ws = *s.ws;
  ASSERT_EQ(ws.m_bPairedLines, 1);
  ASSERT_GT(ws.m_aExitName.GetSize(), 1);
  for (INT_PTR i = 0; i < ws.m_aExitName.GetSize(); ++i) {
    const CString suffix = ws.m_aLineSuffix[ws.m_aNODEXT[i] % 2 == 1 ? 0 : 1];
    EXPECT_EQ(ws.m_aExitName[i], ws.m_aFarName[i] + " " + suffix) << i;
    EXPECT_EQ(ws.m_aLineNo[i], 2 - ws.m_aNODEXT[i] % 2) << i;
  }
  EXPECT_EQ(ws.m_nExitsOdd, ws.m_nExitsEven);
  EXPECT_EQ(ws.m_nExitsOdd + ws.m_nExitsEven, int(ws.m_aNODEXT.GetSize()));
  // A line number beyond the pair's two gives the name alone.
  EXPECT_EQ(ws.GetExitName(0, 2), ws.m_aFarName[0]);
}

// A node whose exits are gone, and a node whose map object is gone, cannot be loaded: each says why
// once, and the load fails.
TEST_F(PelkadDemo, ANodeWithoutExitsOrPositionFailsWithAMessage) {
  const std::vector<long> nodes = StructuredNodes();
  const long noExits = nodes[0], noPlace = nodes[1];
  ASSERT_TRUE(GetCurDB(4)->ExecuteSQLNet("DELETE FROM nodext WHERE NUMNODE=" +
                                         CString(std::to_string(noExits).c_str())));
  ASSERT_TRUE(GetCurDB(14)->ExecuteSQLNet("DELETE FROM scrxy WHERE VIDOBJ=3 AND NUM=" +
                                          CString(std::to_string(noPlace).c_str())));
  for (long node : {noExits, noPlace}) {
    m_boxes->Clear();
    LoadedStructure s(node);
    EXPECT_EQ(s.edges, -1) << node;
    ASSERT_EQ(m_boxes->Count(), 1u) << node;
    EXPECT_NE(m_boxes->Boxes()[0].text.find(std::to_string(node)), std::string::npos);
  }
  m_boxes->Clear();
}

}  // namespace

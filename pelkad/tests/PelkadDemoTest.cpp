// The node-structure library on the demo town: the working set of every structured node loaded as
// the editor loads it, against an independent read of the same rows (check_structure.py with
// sqlite3, or from the server).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "DemoCurBases.h"
#include "StructureDump.h"
#include "pelkad/Classifiers.h"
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
  int mostEdges = 0;
  for (long node : nodes) {
    LoadedStructure s(node);
    ASSERT_GE(s.edges, 0) << node;
    EXPECT_EQ(s.edges, int(s.ws->m_aNEDGE.GetSize()));
    mostEdges = std::max(mostEdges, s.edges);
    loaded += Dump(*s.ws);
  }
  // The edges' map objects are read in groups of bound values: some node needs more than one.
  EXPECT_GT(mostEdges, kListParams);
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

// A branch of several sections: an exit's diameter is that of the section at the node, the first
// where the branch starts at the node and the last where it ends there.
TEST_F(PelkadDemo, AnExitTakesTheDiameterOfTheSectionAtTheNode) {
  long node = 0;
  for (long n : StructuredNodes()) {
    const std::string s = std::to_string(n);
    const std::string ends = "SELECT count(DISTINCT branch.NUMNODE = " + s +
                             ") FROM nodext INNER JOIN branch ON branch.NBRANCH = nodext.NBRANCH WHERE "
                             "nodext.NUMNODE = " + s;
    if (Count(demotest::Net, ends) == 2) {
      node = n;
      break;
    }
  }
  ASSERT_NE(node, 0);
  const std::string n = std::to_string(node);
  // Every exit branch gets a last section of 777 mm after its others.
  for (auto& b : Query(demotest::Net, "SELECT DISTINCT NBRANCH FROM nodext WHERE NUMNODE = " + n))
    ASSERT_TRUE(Db(demotest::Net).Execute(
        "INSERT INTO site (NBRANCH, TFB, NSITE, DIAM) SELECT NBRANCH, TFB, NSITE + 1, 777 FROM site WHERE "
        "NBRANCH = " + b[0] + " AND NSITE = (SELECT max(s.NSITE) FROM site s WHERE s.NBRANCH = site.NBRANCH "
        "AND s.TFB = site.TFB)"));
  LoadedStructure s(node);
  ASSERT_GE(s.edges, 0);
  Qu_seled& ws = *s.ws;
  int starting = 0, ending = 0;
  for (INT_PTR i = 0; i < ws.m_aNBRANCH.GetSize(); ++i) {
    SCOPED_TRACE(ws.m_aNODEXT[i]);
    if (ws.m_aFromHere[i] == 1) {
      EXPECT_NE(ws.m_aDIAM[i], 777.0f);
      ++starting;
    } else {
      EXPECT_EQ(ws.m_aDIAM[i], 777.0f);
      ++ending;
    }
  }
  EXPECT_GT(starting, 0);
  EXPECT_GT(ending, 0);
  auto expected = Expected({node});
  ASSERT_EQ(expected.exitCode, 0) << expected.output;
  ExpectSameLines(Dump(ws), expected.output);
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

namespace {

// A base of an older kind, made from the demo by taking columns or tables away: the structure
// loads with what the base has, the missing columns leaving their defaults.
TEST_F(PelkadDemo, OlderBasesLoadWithTheColumnsTheyHave) {
  const long node = StructuredNodes().front();
  const struct {
    const char* what;
    int group;
    std::vector<const char*> statements;
  } cases[] = {
      {"no NLINE", 4, {"ALTER TABLE nodext DROP COLUMN NLINE"}},
      {"no TPLEV", 3, {"DROP TABLE tplev"}},
      {"no DIAMEDGE, WHATEQ",
       4,
       {"ALTER TABLE edge DROP COLUMN DIAMEDGE", "ALTER TABLE edge DROP COLUMN WHATEQ"}},
      {"no FLAGB, FCODEDGE",
       4,
       {"ALTER TABLE branch DROP COLUMN FLAGB", "ALTER TABLE edge DROP COLUMN FCODEDGE"}},
      {"no PUMP.NEDGE", 4, {"ALTER TABLE pump DROP COLUMN NEDGE"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* sql : c.statements)
      ASSERT_TRUE(GetCurDB(c.group == 3 ? 3 : 4)->ExecuteSQLNet(sql)) << sql;
  }
  // Every column and table above is gone at once: the oldest kind of base.
  DoneCurBases();
  OpenCurBases();
  LoadedStructure s(node);
  ASSERT_GT(s.edges, 0);
  Qu_seled& ws = *s.ws;
  EXPECT_EQ(ws.m_nColNLINE, -1);
  EXPECT_EQ(ws.m_aNLINE.GetSize(), 0);
  EXPECT_EQ(ws.m_nTplev, -1);
  EXPECT_EQ(ws.m_aTplevLevel.GetSize(), 0);
  EXPECT_GT(ws.m_aLevels.GetSize(), 0);  // from the line types' LEVMN and LEVMX
  EXPECT_EQ(ws.m_nColDIAMEDGE, -1);
  EXPECT_EQ(ws.m_nColWHATEQ, -1);
  EXPECT_EQ(ws.m_nColFlagB, -1);
  EXPECT_EQ(ws.m_bPairedLines, 0);
  EXPECT_EQ(ws.m_bPump, 0);
  for (INT_PTR i = 0; i < ws.m_aNODEXT.GetSize(); ++i) {
    EXPECT_EQ(ws.m_aLineNo[i], 2);
    EXPECT_EQ(ws.m_aExitName[i], ws.m_aFarName[i]);  // no suffix, no line number
  }
  for (INT_PTR e = 0; e < ws.m_aNEDGE.GetSize(); ++e) {
    EXPECT_EQ(ws.m_aWHATEQ[e], ws.m_aNAMOBJ[e].IsEmpty() ? 0 : 80) << e;
    EXPECT_EQ(ws.m_aDIAMEDGE[e], 0.0f);
    EXPECT_EQ(ws.m_aEven1[e], 2);
    EXPECT_EQ(ws.m_aEven2[e], 2);
    EXPECT_EQ(ws.m_aPERCOPN[e], -1);
    EXPECT_EQ(ws.m_aFCODEDGE[e], -1);
  }
  EXPECT_EQ(ws.m_nExitsOdd, int(ws.m_aNODEXT.GetSize()));
  EXPECT_EQ(ws.m_nExitsEven, 0);
}

}  // namespace

namespace {

// The classifier lists of the edge list: the kinds allowed inside a node with their states, the
// names of the node's levels, and the valve types with the place of type 14.
TEST_F(PelkadDemo, ClassifierListsOfTheEdgeList) {
  CDatabNet* city = GetCurDB(3);  // the demo lets regulators (41) stand inside a node
  EdgeListChoices lists;
  lists.m_nDiamField = 0;
  Tb_dseq kinds(city, "DESEQUIP");
  ASSERT_GE(kinds.m_nInstructField, 0);
  EXPECT_EQ(kinds.LoadKinds(0, &lists), 12);    // the valves' name length
  ASSERT_EQ(lists.m_arKindCodes.GetSize(), 2);  // the pumps are not allowed inside a node
  EXPECT_EQ(lists.m_arKindCodes[0] + lists.m_arKindCodes[1], 42);
  EXPECT_EQ(lists.m_bPumpTable, 0);
  EXPECT_EQ(lists.m_bRegulTable, 1);

  Tb_eqst states(city, "EQSTATE", kinds.m_nInstructField);
  const int n = states.LoadStates(&lists);
  // Joined with the kinds: one row per state of each kind's condition class.
  auto expected = Query(demotest::City,
                        "SELECT d.WHATEQ, e.STATE, e.NSTATE FROM eqstate e JOIN DESEQUIP d ON "
                        "e.NECCOND = d.NECCOND ORDER BY e.NECCOND, e.STATE");
  ASSERT_EQ(n, int(expected.size()));
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(lists.m_arStateKinds[i], std::stoi(expected[size_t(i)][0])) << i;
    EXPECT_EQ(lists.m_arStateCodes[i], std::stoi(expected[size_t(i)][1])) << i;
    EXPECT_EQ(std::string(lists.m_arStateNames[i]), expected[size_t(i)][2]) << i;
  }
  // Without INSTRUCT only the default kind is read and the states are not joined.
  EdgeListChoices plain;
  Tb_eqst unjoined(city, "EQSTATE", -1);
  EXPECT_EQ(unjoined.LoadStates(&plain), int(Count(demotest::City, "SELECT count(*) FROM eqstate")));
  for (INT_PTR i = 0; i < plain.m_arStateKinds.GetSize(); ++i)
    EXPECT_TRUE(plain.m_arStateKinds[i] == 80 || plain.m_arStateKinds[i] == 0);

  // The node's levels named from the sub-layers; none named is a failure.
  LoadedStructure s(StructuredNodes().front());
  ASSERT_GE(s.edges, 0);
  Tb_subl sublay(GetCurDB(6), "SUBLAY");
  const int named = sublay.LoadLevelNames(s.ws.get());
  ASSERT_GE(named, 0);
  for (INT_PTR i = 0; i < s.ws->m_aLevels.GetSize(); ++i) {
    auto rows = Query(demotest::Main,
                      "SELECT NAMELEV FROM sublay WHERE DLEVEL=" + std::to_string(s.ws->m_aLevels[i]));
    EXPECT_EQ(std::string(s.ws->m_aLevelNames[i]), rows.empty() ? std::string() : rows[0][0]) << i;
  }
  s.ws->m_aLevels.RemoveAll();
  s.ws->m_aLevels.Add(250);
  s.ws->m_aLevelNames.SetSize(1);
  Tb_subl again(GetCurDB(6), "SUBLAY");
  EXPECT_EQ(again.LoadLevelNames(s.ws.get()), -1);

  // Valve types: the demo's, with the place of type 14; without type 14 the list is of no use (-1).
  CDatabNet* meta = GetCurDB(0);
  EdgeListChoices valveTypes;
  Tb_globnm globnm(meta, "METAGLOBNAM");
  globnm.m_strSort = "ClassValueID";
  EXPECT_EQ(globnm.LoadClassValues(&valveTypes), 2);
  EXPECT_EQ(valveTypes.m_arClassIds.GetSize(), 3);
  ASSERT_TRUE(meta->ExecuteSQLNet("DELETE FROM MetaGlobNam WHERE ClassID=28 AND ClassValueID=14"));
  EdgeListChoices types;
  Tb_globnm none(meta, "METAGLOBNAM");
  EXPECT_EQ(none.LoadClassValues(&types), -1);
}

}  // namespace

// The structure drawn for the demo's three three-branch chambers: each pipe's two ends are one edge
// of the node, named by its valve, with the ends, diameter and kind of the edge's row; the exits and
// inner points are counted by the parity of their numbers where exits come in pairs (flagB 0 and
// above), else all as the first line's. One recordset serves every node and pairing in turn, each
// load forgetting what the one before appended (as the redraw keeps it from node to node). Each
// chamber has a second scheme as well whose objects carry the same numbers: the edges are those of
// the structure's own scheme only.
TEST_F(PelkadDemo, TheDrawnStructureOfAChamberLoadsItsPipesAsTheNodesEdges) {
  auto nodes = Query(demotest::Net, "SELECT DISTINCT NUMNODE FROM EdgeGed ORDER BY NUMNODE");
  ASSERT_EQ(nodes.size(), 3u);
  ASSERT_EQ(Count(demotest::Net, "SELECT count(*) FROM scrged WHERE SXEM = 1 AND NUMNODE IN (SELECT NUMNODE FROM "
                                 "EdgeGed)"),
            0);
  ASSERT_TRUE(Db(demotest::Net).Execute(
      "INSERT INTO scrged (VIDOBJ, NUMNODE, IDOBJ, SXEM, NUMORDER, VIDOBJGED, NAME, XY) SELECT VIDOBJ, NUMNODE, "
      "IDOBJ, 1, NUMORDER, 32, NAME, XY FROM scrged WHERE SXEM = 5 AND NUMNODE IN (SELECT NUMNODE FROM EdgeGed)"));
  Tb_edged scheme(GetCurDB(4), "EDGEGED");
  for (auto& n : nodes) {
    SCOPED_TRACE(n[0]);
    auto edges = Query(
        demotest::Net,
        "SELECT edge.CODDISP1, edge.NNODE1, edge.CODDISP2, edge.NNODE2, edge.DIAMEDGE, edge.WHATEQ, "
        "TRIM(valve.NAMOBJ) FROM edge INNER JOIN valve ON valve.NEDGE = edge.NEDGE WHERE edge.NUMNODE = " +
            n[0] + " ORDER BY edge.NEDGE");
    ASSERT_EQ(edges.size(), 6u);
    std::set<int> exits, inner;
    int exitRows[2] = {0, 0};  // ends on exits by parity: odd, even
    for (auto& e : edges)
      for (int end : {0, 2}) {
        const int code = std::stoi(e[end]), number = std::stoi(e[end + 1]);
        if (code == 1) {
          exits.insert(number);
          ++exitRows[number % 2 == 0];
        } else {
          inner.insert(number);
        }
      }
    const int innerEven = int(std::count_if(inner.begin(), inner.end(), [](int i) { return i % 2 == 0; }));
    for (int flagB : {-1, 0}) {
      SCOPED_TRACE(flagB);
      scheme.ForgetEdges();
      ASSERT_EQ(scheme.LoadEdges(std::stol(n[0]), flagB), 1);
      ASSERT_EQ(scheme.m_aName.GetSize(), INT_PTR(edges.size()));
      for (size_t i = 0; i < edges.size(); ++i) {
        const auto& e = edges[i];
        EXPECT_EQ(scheme.m_aBegCodDisp[i], std::stoi(e[0])) << i;
        EXPECT_EQ(scheme.m_aBegNNode[i], std::stoi(e[1])) << i;
        EXPECT_EQ(scheme.m_aEndCodDisp[i], std::stoi(e[2])) << i;
        EXPECT_EQ(scheme.m_aEndNNode[i], std::stoi(e[3])) << i;
        EXPECT_FLOAT_EQ(scheme.m_aDiam[i], std::stof(e[4])) << i;
        EXPECT_EQ(scheme.m_aWhatEq[i], std::stoi(e[5])) << i;
        EXPECT_EQ(std::string(scheme.m_aName[i].GetString()), e[6]) << i;
      }
      EXPECT_EQ(scheme.m_aExitNodes.GetSize(), INT_PTR(exits.size()));
      EXPECT_EQ(scheme.m_aInnerNodes.GetSize(), INT_PTR(inner.size()));
      if (flagB < 0) {
        EXPECT_EQ(scheme.m_nExitOdd, exitRows[0] + exitRows[1]);
        EXPECT_EQ(scheme.m_nExitEven, 0);
        EXPECT_EQ(scheme.m_nInnerOdd, int(inner.size()));
        EXPECT_EQ(scheme.m_nInnerEven, 0);
      } else {
        EXPECT_EQ(scheme.m_nExitOdd, exitRows[0]);
        EXPECT_EQ(scheme.m_nExitEven, exitRows[1]);
        EXPECT_EQ(scheme.m_nInnerOdd, int(inner.size()) - innerEven);
        EXPECT_EQ(scheme.m_nInnerEven, innerEven);
      }
    }
    // Supply and return: both lines have exits and an inner point.
    EXPECT_GT(exitRows[0], 0);
    EXPECT_GT(exitRows[1], 0);
    EXPECT_GT(innerEven, 0);
  }
}

// The writers of a node's inner structure on the demo town: edges and states, the valve writer's
// operations and the pump writer, each checked against the rows they leave.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DemoCurBases.h"
#include "StructureDump.h"
#include "pelkad/Editor.h"
#include "pelkad/Outval.h"
#include "pelkad/Recordsets.h"
#include "semvolt/CurBases.h"
#include "semvolt/Grafstr.h"

namespace {

class PelkadWriters : public demotest::DemoCurBasesTest {
 protected:
  std::string One(const std::string& sql) {
    auto rows = Query(demotest::Net, sql);
    if (rows.empty()) return "(none)";
    std::string out;
    for (size_t i = 0; i < rows[0].size(); ++i) out += (i ? "|" : "") + rows[0][i];
    return out;
  }
  std::string EdgeRow(long nedge) {
    return One(
        "SELECT NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2, TPEDGE, CLng(DIAMEDGE * 10), FCODEDGE, "
        "WHATEQ FROM edge "
        "WHERE NEDGE = " +
        std::to_string(nedge));
  }
  std::string StateRow(long node, const std::string& name, int kind) {
    return One("SELECT STATEC, STATEN, NEDGE, VIDOBJ, WHATPW FROM stateqp WHERE NUMNODE = " +
               std::to_string(node) + " AND NAMOBJ = '" + name + "' AND WHATEQ = " + std::to_string(kind));
  }
};

// A new edge takes the next free number, also when another user took that one meanwhile; a change
// keeps what it is not given (diameter 9.0 and less, line type and pair -1, kind 0).
TEST_F(PelkadWriters, EdgesTakeTheNextFreeNumberAndKeepWhatAChangeDoesNotGive) {
  CDatabNet* net = GetCurDB(4);
  Tb_edge edges(net, "EDGE");
  ASSERT_EQ(edges.OpenNet(CString(), 0, "NEDGE", UINT(-1)), 1);
  const long next = Count(demotest::Net, "SELECT max(NEDGE) FROM edge") + 1;
  ASSERT_TRUE(Db(demotest::Net)
                  .Execute("INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2) "
                           "VALUES (" +
                           std::to_string(next) + ", 3, 1, 1, 2, 1)"));
  long n = 0;
  EXPECT_EQ(std::string(edges.AddEdge(&n, 3, 1, 2, 2, 3, 1, 150.0f, 1, 1)), "");
  EXPECT_EQ(n, next + 1);
  EXPECT_EQ(EdgeRow(n), "3|1|2|2|3|1|1500|1|1");
  // The next one follows it without a retry.
  long m = 0;
  EXPECT_EQ(std::string(edges.AddEdge(&m, 3, 2, 3, 1, 2, 1, 100.0f, 2, 0)), "");
  EXPECT_EQ(m, next + 2);

  struct {
    int tp;
    float diam;
    int fcod, kind;
    const char* row;
  } cases[] = {
      {-1, 9.0f, -1, 0, "3|2|4|2|5|1|1500|1|1"},
      {2, 9.5f, 2, 80, "3|2|4|2|5|2|95|2|80"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(std::string(edges.UpdEdge(n, 2, 4, 2, 5, c.tp, c.diam, c.fcod, c.kind)), "");
    EXPECT_EQ(EdgeRow(n), c.row) << c.tp;
  }
  EXPECT_EQ(std::string(edges.UpdEdge(999999, 1, 1, 1, 1, 1, 10.0f, 1, 1)), "EOF");
  edges.Close();
}

// States: valves by their opening of the total, pumps and regulators as given, another kind its
// current state for both; a change touches only the states and the edge; edge 0 is stored as none.
TEST_F(PelkadWriters, StatesComeFromTheOpeningByKind) {
  Tb_steq states(GetCurDB(4), "STATEQP");
  ASSERT_EQ(states.OpenNet(CString(), 0, "IDMEAS", UINT(-1)), 1);
  struct {
    const char* name;
    int kind, st1, st2, total;
    long edge;
    const char* row;
  } cases[] = {
      {"В-10", 1, 10, 4, 10, 5, "1|2|5|3|1"}, {"В-11", 1, 4, 0, 10, 0, "2|0||3|1"},
      {"В-12", 80, 5, 5, 0, 6, "0|0|6|3|1"},  {"Н-10", 10, 3, 1, 0, 7, "3|1|7|3|1"},
      {"Р-10", 41, 1, 0, 0, 0, "1|0||3|1"},   {"Т-10", 132, 2, 1, 0, 8, "2|2|8|3|1"},
  };
  for (auto& c : cases) {
    int err = -1;
    long id = 0;
    EXPECT_EQ(std::string(states.AddSteq(0, &err, &id, 3, c.edge, c.name, c.kind, c.st1, c.st2, c.total)),
              "");
    EXPECT_EQ(err, 0);
    EXPECT_EQ(StateRow(3, c.name, c.kind), c.row) << c.name;
  }
  EXPECT_EQ(Count(demotest::Net,
                  "SELECT count(DISTINCT IDMEAS) FROM stateqp WHERE NAMOBJ IN ('В-10', 'В-11', "
                  "'В-12', 'Н-10', 'Р-10', 'Т-10')"),
            6);
  // Mode 3 finds the row: only the states and the edge change.
  const std::string id = One("SELECT IDMEAS FROM stateqp WHERE NAMOBJ = 'В-10'");
  int err = -1;
  long maxId = 0;
  EXPECT_EQ(std::string(states.AddSteq(3, &err, &maxId, 3, 9, "В-10", 1, 0, 10, 10)), "");
  EXPECT_EQ(StateRow(3, "В-10", 1), "0|1|9|3|1");
  EXPECT_EQ(One("SELECT IDMEAS FROM stateqp WHERE NAMOBJ = 'В-10'"), id);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM stateqp WHERE NAMOBJ = 'В-10'"), 1);
  states.Close();
}

// A state row whose equipment has one already breaks the table's own key: refused with its code,
// not tried under ever new numbers, and the recordset writes the next row. An edge given a free
// number below the next one is written once, under that number.
TEST_F(PelkadWriters, ADuplicateOfAnotherKeyIsRefusedAndAGivenNumberIsWrittenOnce) {
  Tb_steq states(GetCurDB(4), "STATEQP");
  ASSERT_EQ(states.OpenNet(CString(), 0, "IDMEAS", UINT(-1)), 1);
  int err = -1;
  long id = 0;
  ASSERT_EQ(std::string(states.AddSteq(0, &err, &id, 3, 5, "В-20", 1, 1, 1, 1)), "");
  const long rows = Count(demotest::Net, "SELECT count(*) FROM stateqp");
  err = -1;
  id = 0;
  EXPECT_NE(std::string(states.AddSteq(0, &err, &id, 3, 5, "В-20", 1, 0, 1, 1)), "");
  EXPECT_EQ(err, 12);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM stateqp"), rows);
  EXPECT_EQ(StateRow(3, "В-20", 1), "1|1|5|3|1");
  err = -1;
  id = 0;
  EXPECT_EQ(std::string(states.AddSteq(0, &err, &id, 3, 6, "В-21", 1, 1, 1, 1)), "");
  EXPECT_EQ(err, 0);
  states.Close();

  const long top = Count(demotest::Net, "SELECT max(NEDGE) FROM edge");
  for (long e : {top + 1, top + 2})
    ASSERT_TRUE(
        Db(demotest::Net)
            .Execute("INSERT INTO edge (NEDGE, NUMNODE, CODDISP1, NNODE1, CODDISP2, NNODE2) VALUES (" +
                     std::to_string(e) + ", 3, 1, 1, 2, 1)"));
  Tb_edge edges(GetCurDB(4), "EDGE");
  ASSERT_EQ(edges.OpenNet(CString(), 0, "NEDGE", UINT(-1)), 1);
  ASSERT_TRUE(Db(demotest::Net).Execute("DELETE FROM edge WHERE NEDGE = " + std::to_string(top + 1)));
  long n = top + 1;
  EXPECT_EQ(std::string(edges.AddEdge(&n, 3, 1, 77, 2, 78, 1, 150.0f, 1, 1)), "");
  EXPECT_EQ(n, top + 1);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM edge WHERE NNODE1 = 77 AND NNODE2 = 78"), 1);
  // The next new number is still past every number the table held.
  long m = 0;
  EXPECT_EQ(std::string(edges.AddEdge(&m, 3, 1, 1, 2, 2, 1, 100.0f, 1, 0)), "");
  EXPECT_EQ(m, top + 3);
  edges.Close();
}

// The valve writer's operations one after the other on a valve whose name carries a quote: added
// with a new edge, changed, its edge alone changed, renamed rows found by bound names, deleted with
// its states and edge; other operations write nothing.
TEST_F(PelkadWriters, TheValveWritersOperationsLeaveTheirRows) {
  CDatabNet* net = GetCurDB(4);
  COutval w(net, 0, net, GetCurDB(6));
  ASSERT_EQ(w.m_bOpenFailed, 0) << w.m_strError;
  const std::string name = "З-1'п";
  const std::string quoted = "З-1''п";
  auto valve = [&] {
    return One(
        "SELECT NEDGE, CLng(DIAMV), NUMROLLV, FROLLV, PERCOPN, CODTV, IIf(RES > 0, 1, 0)"
        ", CLng(RESN), VIDOBJ FROM valve WHERE "
        "NUMNODE = 3 AND NAMOBJ = '" +
        quoted + "'");
  };
  auto fill = [&](int op, long edge, float diamV, int turns, int open, int nominal) {
    w.m_nOperation = op;
    w.m_lNumNode = 3;
    w.m_lNEdge = edge;
    w.m_strNamObj = name.c_str();
    w.m_nCodDisp1 = 1;
    w.m_nNNode1 = 1;
    w.m_nCodDisp2 = 2;
    w.m_nNNode2 = 7;
    w.m_nTpEdge = 1;
    w.m_fDiamEdge = 150;
    w.m_nFCodEdge = 1;
    w.m_fDiamV = diamV;
    w.m_nNumRollV = turns;
    w.m_nFRollV = open;
    w.m_nPercOpn = nominal;
    w.m_nCodTV = 14;
    w.m_nWhatEq = 1;
  };

  // 5: a new edge, the valve with its resistance at 25 % and its state (partly open, open).
  fill(5, 0, 150, 20, 5, 20);
  ASSERT_EQ(w.writval(), 0) << w.m_strError;
  const long edge = w.m_lNEdge;
  ASSERT_GT(edge, 0);
  const std::string e = std::to_string(edge);
  EXPECT_EQ(EdgeRow(edge), "3|1|1|2|7|1|1500|1|1");
  EXPECT_EQ(valve(), e + "|150|20|5|20|14|1|0|3");
  EXPECT_GT(ResPtClv(net, 14, 25, 150), 0);
  EXPECT_EQ(StateRow(3, quoted, 1), "2|1|" + e + "|3|1");

  // 1: diameter 9.0 keeps the stored one; fully open: no resistance, state open.
  fill(1, edge, 9.0f, 20, 20, 20);
  w.m_nNNode2 = 8;
  ASSERT_EQ(w.writval(), 0) << w.m_strError;
  EXPECT_EQ(EdgeRow(edge), "3|1|1|2|8|1|1500|1|1");
  EXPECT_EQ(valve(), e + "|150|20|20|20|14|0|0|3");
  EXPECT_EQ(StateRow(3, quoted, 1), "1|1|" + e + "|3|1");

  // 3: the edge alone (line type, diameter, pair), the ends stay.
  fill(3, edge, 150, 20, 20, 20);
  w.m_nTpEdge = 2;
  w.m_fDiamEdge = 200;
  w.m_nFCodEdge = 3;
  w.m_nNNode2 = 1;
  ASSERT_EQ(w.writval(), 0) << w.m_strError;
  EXPECT_EQ(EdgeRow(edge), "3|1|1|2|8|2|2000|3|1");

  // Nothing for other operations; missing keys.
  for (int op : {0, 6, 7}) {
    fill(op, edge, 150, 20, 0, 0);
    EXPECT_EQ(w.writval(), 0);
  }
  EXPECT_EQ(valve(), e + "|150|20|20|20|14|0|0|3");
  fill(1, 0, 150, 20, 0, 0);
  EXPECT_EQ(w.writval(), 1);
  fill(1, 999999, 150, 20, 0, 0);
  EXPECT_EQ(w.writval(), 3);
  EXPECT_EQ(std::string(w.m_strError), "EOF");

  // 4: the valve with its states, then its edge; a second deletion finds the deleters made.
  fill(4, edge, 150, 20, 0, 0);
  ASSERT_EQ(w.writval(), 0) << w.m_strError;
  EXPECT_EQ(valve(), "(none)");
  EXPECT_EQ(StateRow(3, quoted, 1), "(none)");
  EXPECT_EQ(EdgeRow(edge), "(none)");
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM valve WHERE NUMNODE = 3"), 6);
  fill(4, 0, 150, 20, 0, 0);
  w.m_strNamObj.Empty();
  EXPECT_EQ(w.writval(), 0);
  EXPECT_EQ(w.m_bDeleters, 1);
}

// A valve of another object kind under the node's number and a valve's name is not the node's:
// changing the valve alone adds the node's own with its own state, pointing a valve at an edge
// does not find it, and the node's valve list leaves it out.
TEST_F(PelkadWriters, AnotherKindsValveUnderTheNodesNumberIsLeftAlone) {
  ASSERT_TRUE(Db(demotest::Net)
                  .Execute("INSERT INTO valve (NUMNODE, NAMOBJ, VIDOBJ, DIAMV, NUMROLLV, FROLLV) VALUES (3, "
                           "'Ч-5', 4, 80, 10, 10)"));
  ASSERT_TRUE(
      Db(demotest::Net)
          .Execute("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEC, STATEN, WHATPW, IDMEAS) "
                   "VALUES (4, 3, 1, 'Ч-5', 2, 2, 1, 30000)"));
  auto foreignState = [&] {
    return One(
        "SELECT IIf(NEDGE IS NULL, -1, NEDGE), STATEC, STATEN FROM stateqp WHERE VIDOBJ = 4 AND NUMNODE = 3");
  };
  auto foreign = [&] {
    return One(
        "SELECT IIf(NEDGE IS NULL, -1, NEDGE), CLng(DIAMV), NUMROLLV, FROLLV FROM valve "
        "WHERE VIDOBJ = 4 AND NUMNODE = 3");
  };
  const std::string untouched = "-1|80|10|10";
  ASSERT_EQ(foreign(), untouched);
  CDatabNet* net = GetCurDB(4);
  COutval w(net, 0, net, GetCurDB(6));
  ASSERT_EQ(w.m_bOpenFailed, 0) << w.m_strError;
  w.m_lNumNode = 3;
  w.m_nCodDisp1 = 1;
  w.m_nNNode1 = 1;
  w.m_nCodDisp2 = 2;
  w.m_nNNode2 = 7;
  w.m_nTpEdge = 1;
  w.m_fDiamEdge = 150;
  w.m_nFCodEdge = 1;
  w.m_nWhatEq = 1;
  w.m_nOperation = 5;  // an edge without a valve
  ASSERT_EQ(w.writval(), 0) << w.m_strError;
  const long edge = w.m_lNEdge;
  ASSERT_GT(edge, 0);

  w.m_strNamObj = "Ч-5";
  w.m_nOperation = 3;
  EXPECT_EQ(w.writval(), 2);
  EXPECT_EQ(foreign(), untouched);

  w.m_nOperation = 2;
  w.m_fDiamV = 150;
  w.m_nNumRollV = 20;
  w.m_nFRollV = 20;
  w.m_nPercOpn = 20;
  w.m_nCodTV = 14;
  ASSERT_EQ(w.writval(), 0) << w.m_strError;
  EXPECT_EQ(foreign(), untouched);
  EXPECT_EQ(One("SELECT NEDGE, CLng(DIAMV), NUMROLLV FROM valve WHERE VIDOBJ = 3 AND NUMNODE = 3 AND "
                "NAMOBJ = 'Ч-5'"),
            std::to_string(edge) + "|150|20");
  EXPECT_EQ(foreignState(), "-1|2|2");
  EXPECT_EQ(One("SELECT STATEC, STATEN, NEDGE FROM stateqp WHERE VIDOBJ = 3 AND NUMNODE = 3 AND "
                "NAMOBJ = 'Ч-5' AND WHATEQ = 1"),
            "1|1|" + std::to_string(edge));

  ASSERT_TRUE(
      Db(demotest::Net).Execute("UPDATE valve SET NAMOBJ = 'Ч-6' WHERE VIDOBJ = 3 AND NAMOBJ = 'Ч-5'"));
  LoadedStructure s(3);
  ASSERT_GT(s.edges, 0);
  Secdlg list(nullptr, s.ws.get());
  list.Prepare(GetCurDB(4), GetCurDB(0), GetCurDB(6), 3);
  ASSERT_EQ(list.LoadValveList(s.valves.get()), 0);
  EXPECT_GT(list.m_arValveNames.GetSize(), 0);
  bool own = false;
  for (INT_PTR i = 0; i < list.m_arValveNames.GetSize(); ++i) {
    EXPECT_NE(list.m_arValveNames[i], CString("Ч-5"));
    own = own || list.m_arValveNames[i] == CString("Ч-6");
  }
  EXPECT_TRUE(own);
}

// A valve writer whose state table cannot be opened refuses every write with 9.
TEST_F(PelkadWriters, AValveWriterWithoutItsTablesWritesNothing) {
  ASSERT_TRUE(Db(demotest::Net).Execute("DROP TABLE stateqp"));
  CDatabNet* net = GetCurDB(4);
  m_boxes->SetDefaultAnswer(IDOK);
  COutval w(net, 0, net, GetCurDB(6));
  w.m_bQuiet = 1;
  EXPECT_EQ(w.m_bOpenFailed, 1);
  w.m_nOperation = 5;
  w.m_lNumNode = 3;
  EXPECT_EQ(w.writval(), 9);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM edge WHERE NUMNODE = 3"), 6);
  m_boxes.reset();
}

// The pump writer: a change of a pump of the station and its edge with its state; an unknown edge
// says "EOF"; a pump row the table refuses (the demo's pumps need their number and group) returns
// 5 and writes no state; operation 3 writes nothing.
TEST_F(PelkadWriters, ThePumpWriterChangesThePumpItsEdgeAndItsState) {
  CDatabNet* net = GetCurDB(4);
  Tb_edge edges(net, "EDGE");
  Tb_steq states(net, "STATEQP");
  ASSERT_EQ(edges.OpenNet(CString(), 0, "NEDGE", UINT(-1)), 1);
  ASSERT_EQ(states.OpenNet(CString(), 0, "IDMEAS", UINT(-1)), 1);
  Tb_pump pumps(net, "PUMP", 0);
  ASSERT_EQ(pumps.OpenNet(pumps.m_strSelect, 0, CString(), UINT(-1)), 1);
  pumps.m_pEdge = &edges;
  pumps.m_pSteq = &states;
  auto fill = [&](int op, long edge, const char* name) {
    pumps.m_nOperation = op;
    pumps.m_lNumNode = 79;
    pumps.m_lNEdge = edge;
    pumps.m_strNamObj = name;
    pumps.m_nCodDisp1 = 1;
    pumps.m_nNNode1 = 1;
    pumps.m_nCodDisp2 = 1;
    pumps.m_nNNode2 = 2;
    pumps.m_nTpEdge = 1;
    pumps.m_fDiamEdge = 300;
    pumps.m_nFCodEdge = -1;
    pumps.m_nStateC = 0;
    pumps.m_nStateN = 1;
    pumps.m_nInputCodDisp = 1;
    pumps.m_nInputNNode = 1;
  };
  fill(1, 834, "Н-2");
  ASSERT_EQ(pumps.WritePump(net, GetCurDB(6)), 0) << pumps.m_strError;
  EXPECT_EQ(EdgeRow(834), "79|1|1|1|2|1|3000|" + One("SELECT FCODEDGE FROM edge WHERE NEDGE = 834") + "|10");
  EXPECT_EQ(One("SELECT CLng(VALCONTR), CLng(VALCONTRN), NEDGE, INPUTCODDISP, INPUTNNODE FROM pump "
                "WHERE NAMOBJ = 'Н-2'"),
            "0|1|834|1|1");
  EXPECT_EQ(StateRow(79, "Н-2", 10), "0|1|834|3|1");

  fill(1, 999999, "Н-2");
  EXPECT_EQ(pumps.WritePump(net, GetCurDB(6)), 3);
  EXPECT_EQ(std::string(pumps.m_strError), "EOF");

  const long pumpsBefore = Count(demotest::Net, "SELECT count(*) FROM pump");
  pumps.m_blok.m_bQuiet = 1;
  fill(5, 0, "Н-9");
  EXPECT_EQ(pumps.WritePump(net, GetCurDB(6)), 5);
  EXPECT_GT(pumps.m_lNEdge, 0);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM pump"), pumpsBefore);
  EXPECT_EQ(StateRow(79, "Н-9", 10), "(none)");

  // A pump of another object kind under the station's number is not the station's: it is not
  // changed, and the station's own pump of that name is added (which the demo refuses).
  ASSERT_TRUE(Db(demotest::Net)
                  .Execute("INSERT INTO pump (NUMNODE, NUMPUMP, NGROUP, NAMOBJ, vidobj, VALCONTR) VALUES "
                           "(79, 99, 1, 'Н-7', 4, 7)"));
  ASSERT_TRUE(
      Db(demotest::Net)
          .Execute("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, STATEC, STATEN, WHATPW, IDMEAS) "
                   "VALUES (4, 79, 10, 'Н-7', 1, 1, 1, 30001)"));
  fill(1, 834, "Н-7");
  EXPECT_EQ(pumps.WritePump(net, GetCurDB(6)), 5);
  EXPECT_EQ(One("SELECT IIf(NEDGE IS NULL, -1, NEDGE), CLng(VALCONTR) FROM pump WHERE NAMOBJ = 'Н-7' AND "
                "vidobj = 4"),
            "-1|7");

  fill(3, 834, "Н-2");
  EXPECT_EQ(pumps.WritePump(net, GetCurDB(6)), 0);
  fill(2, 0, "");
  EXPECT_EQ(pumps.WritePump(net, GetCurDB(6)), 1);
  pumps.Close();
  edges.Close();
  states.Close();
}

// The edge list's pumps and regulators are the node's own: a pump and a regulator of another object
// kind under the station's number, each with its state, are not listed (a rename to such a name
// would have deleted the station's pump as a duplicate).
TEST_F(PelkadWriters, TheEdgeListsPumpsAndRegulatorsAreTheNodesOwn) {
  auto& net = Db(demotest::Net);
  ASSERT_TRUE(net.Execute("INSERT INTO pump (NUMNODE, NUMPUMP, NGROUP, NAMOBJ, vidobj, VALCONTR) VALUES "
                          "(79, 99, 1, 'Н-8', 4, 7)"));
  ASSERT_TRUE(net.Execute("INSERT INTO regulat (NUMNODE, NEDGE, NAMOBJ, VIDOBJ) VALUES (79, 999001, 'Р-8', 4)"));
  ASSERT_TRUE(net.Execute("INSERT INTO regulat (NUMNODE, NEDGE, NAMOBJ, VIDOBJ) VALUES (79, 999002, 'Р-9', 3)"));
  for (const char* row : {"4, 79, 10, 'Н-8', 30001", "4, 79, 41, 'Р-8', 30002", "3, 79, 41, 'Р-9', 30003"})
    ASSERT_TRUE(net.Execute(std::string("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, IDMEAS) VALUES (") +
                            row + ")"));
  Qu_seled ws(GetCurDB(4), "EDGE", GetCurDB(14));
  ws.m_nNumNode = 79;
  Secdlg list(nullptr, &ws);
  Tb_pump pumps(GetCurDB(4), "PUMP", 4);
  Tb_regul regulators(GetCurDB(4), "REGULAT", 4);
  ASSERT_EQ(list.LoadPumpList(&pumps), 0);
  ASSERT_EQ(list.LoadRegulatorList(&regulators), 0);
  std::string names;
  for (const CStringArray* a : {&list.m_arPumpNames, &list.m_arRegulNames})
    for (INT_PTR i = 0; i < a->GetSize(); ++i) names += std::string((*a)[i]) + " ";
  EXPECT_EQ(names, "Н-1 Н-2 Н-3 Р-9 ");
}

// The regulator and pump writers delete the node's own equipment (kind 3) only: a regulator and a
// pump of another object kind under the node's number and name stay, with their states.
TEST_F(PelkadWriters, DeletingANodesRegulatorOrPumpLeavesAnotherKindsOfTheSameName) {
  auto& db = Db(demotest::Net);
  ASSERT_TRUE(db.Execute("INSERT INTO regulat (NUMNODE, NEDGE, NAMOBJ, VIDOBJ) VALUES (79, 999001, 'Р-8', 4), "
                         "(79, 999002, 'Р-8', 3)"));
  ASSERT_TRUE(db.Execute("INSERT INTO pump (NUMNODE, NUMPUMP, NGROUP, NAMOBJ, vidobj, VALCONTR) VALUES "
                         "(79, 99, 1, 'Н-8', 4, 7)"));
  for (const char* row : {"4, 79, 41, 'Р-8', 30001", "3, 79, 41, 'Р-8', 30002", "4, 79, 10, 'Н-8', 30003"})
    ASSERT_TRUE(db.Execute(std::string("INSERT INTO stateqp (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ, IDMEAS) VALUES (") +
                           row + ")"));
  CDatabNet* net = GetCurDB(4);
  Tb_regul regulators(net, "REGULAT", 0);
  regulators.m_nOperation = 4;
  regulators.m_lNumNode = 79;
  regulators.m_lNEdge = 0;
  regulators.m_strNamObj = "Р-8";
  EXPECT_EQ(regulators.WriteRegul(net, GetCurDB(6)), 0) << regulators.m_strError;
  EXPECT_EQ(Query(demotest::Net, "SELECT NEDGE FROM regulat WHERE NAMOBJ = 'Р-8'"), (demo::Rows{{"999001"}}));
  EXPECT_EQ(Query(demotest::Net, "SELECT VIDOBJ FROM stateqp WHERE NAMOBJ = 'Р-8'"), (demo::Rows{{"4"}}));
  // The node has no pump of that name: nothing of it to delete, the other kind's pump stays.
  Tb_pump pumps(net, "PUMP", 0);
  pumps.m_nOperation = 4;
  pumps.m_lNumNode = 79;
  pumps.m_lNEdge = 0;
  pumps.m_strNamObj = "Н-8";
  EXPECT_EQ(pumps.WritePump(net, GetCurDB(6)), 2);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM pump WHERE NAMOBJ = 'Н-8'"), 1);
  EXPECT_EQ(Count(demotest::Net, "SELECT count(*) FROM stateqp WHERE NAMOBJ = 'Н-8'"), 1);
}

}  // namespace

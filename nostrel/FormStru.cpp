// Forming of the calculation nodes and inner edges of network nodes.
#include "FormStru.h"

#include <algorithm>
#include <cmath>

#include "TypedRows.h"
#include "nostrel/CalcTables.h"
#include "nostrel/Equipment.h"
#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/NetGraph.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

// Turns the nodes of a network database into calculation nodes, the inner edges between them, and
// a link from each node side to its calculation node. Prepare comes first: it loads nodes, branch
// ends, sides, valves, pumps, regulators and sources into memory and sets the first free numbers.
// FormNode then picks a forming method by the node's topological type; new rows gather in lnodes,
// ledges and sides, while corrections to stored tables go out as SQL. A node with inner structure
// passes through LoadInnerStructure, MarkRealSides and LocComp, which merges points joined without
// resistance. The free functions at the end turn a source row into a flow or head condition.
FormStru::FormStru(CDatabNet* db, bool allNodes, BYTE system, BYTE regime)
    : netDb(db), m_bAll(allNodes), m_nSystem(system), m_nRegime(regime), suffix(GetCC(system, regime)) {}

bool FormStru::IsHeat() const {
  return IsSystemHeat(m_nSystem);
}

bool FormStru::IsCurrent() const {
  return IsRegimeCurrent(m_nSystem, m_nRegime);
}

// The statement is only put into one of two queues here, so a later read of the database must not
// count on seeing its effect.
void FormStru::ExecSql(bool onCalcDb, const CString& sql) {
  (onCalcDb ? calcQueue : netQueue).Add(sql);
}

// The text must arrive fully formatted, usually through NostrelText; the resource number is not
// passed on to the log.
void FormStru::Message(int id, int type, CString text) {
  AddCalcMessage(-1, text, type, 254);
  (void)id;
}

// A negative node reads the whole network, otherwise the WHERE clauses narrow most reads to that
// node. Returns 0 at the first read that fails and 1 at the end. The containers are appended to
// and not cleared, so a second call on the same object would double nodes and sides.
int FormStru::Prepare(long node, double resZero, long firstLnode, long firstLedge, bool thermal, bool newStruct) {
  this->resZero = resZero;
  nextLnode = firstLnode;
  nextLedge = firstLedge;
  m_bThermal = thermal;
  m_bNewStruct = newStruct;
  // 2 and more: the consumer loads are kept by node and inner edge as well.
  int structLevel = 0;
  GetKeyValue(-1, "", "NewStructElements", 0, structLevel);
  m_bNewStruct2 = structLevel >= 2;
  bool heat = IsHeat(), nom = IsRegimeHeatNom(m_nSystem, m_nRegime);
  CString one = node >= 0 ? Num(node) : CString();
  QueryRows rows;
  // Where the table lacks the FICT column, the query selects the constant 0 in its place, so the
  // column positions and the type string stay valid and no node counts as fictitious.
  bool fictColumn = HasTableColumn(netDb, "corresp", "FICT");
  // The whole network's rows are read through typed columns.
  TypedRows nodes(netDb,
                  CString("SELECT node.NUMNODE, node.NAMENODE, node.INDNODE, corresp.TYPETOPO, ") +
                      (fictColumn ? "corresp.FICT" : "0") +
                      " FROM node INNER JOIN corresp ON node.TYPENODE=corresp.TYPENODE" +
                      (node >= 0 ? " WHERE node.NUMNODE=" + one : CString()) + " ORDER BY node.NUMNODE",
                  "LTLLL");
  if (!nodes.Open()) return 0;
  // Serves as a set: the side links below test only whether a node number is present as a key.
  std::map<long, bool> fict;
  while (nodes.Next()) {
    NodeRow n;
    n.numnode = nodes.Long(0);
    n.name = nodes.Text(1);
    n.sides = int(nodes.Long(2));
    n.topo = int(nodes.Long(3));
    n.fict = nodes.Long(4) != 0;
    m_nodes.push_back(n);
  }
  // Fictitious nodes of the whole network, for the sides whose far node is one.
  if (fictColumn) {
    if (!ReadRows(netDb,
                  "SELECT node.NUMNODE FROM node INNER JOIN corresp ON node.TYPENODE=corresp.TYPENODE WHERE "
                  "corresp.FICT<>0",
                  rows))
      return 0;
    for (auto& r : rows) fict[AsLong(r[0])] = true;
  }
  // Both end columns are tested because the node may stand at either end of its branch. In a
  // one-node run m_branchEnds therefore lacks branches elsewhere, which is why ApplyEquipment can
  // read one on demand.
  TypedRows branches(netDb,
                     "SELECT NBRANCH, NUMNODE, ANUMNODE FROM branch" +
                         (node >= 0 ? " WHERE NUMNODE=" + one + " OR ANUMNODE=" + one : CString()),
                     "LLL");
  if (!branches.Open()) return 0;
  while (branches.Next()) m_branchEnds[branches.Long(0)] = {branches.Long(1), branches.Long(2)};
  TypedRows ends(netDb,
                 "SELECT NUMNODE, NODEXT, NBRANCH FROM nodext" +
                     (node >= 0 ? " WHERE NUMNODE=" + one : CString()) + " ORDER BY NUMNODE, NODEXT",
                 "LLL");
  if (!ends.Open()) return 0;
  while (ends.Next()) {
    long n = ends.Long(0), b = ends.Long(2);
    // The far node is whichever end is not this one: branch 12 with ends 5 and 9, seen from node
    // 5, gives 9. A side whose branch is not found keeps -1, is not matched in fict and so counts
    // as real.
    long farNode = -1;
    auto it = m_branchEnds.find(b);
    if (it != m_branchEnds.end()) farNode = it->second.first == n ? it->second.second : it->second.first;
    sideLinks[n].push_back({int(ends.Long(1)), b, !fict.count(farNode)});
  }
  // These columns are optional. A constant or Null takes the place of a missing one, so that
  // indices 0 to 14 below and the fifteen letters of the type string keep matching.
  bool whateq = HasTableColumn(netDb, "edge", "WHATEQ"), rollv = HasTableColumn(netDb, "valve", "NUMROLLV");
  bool noMayBeLoc = HasTableColumn(netDb, "valve", "nomaybeloc");
  // The LEFT JOIN keeps inner edges that have no valve row; InnerOpening recognises them by their
  // empty name and treats them as open and without resistance.
  TypedRows inner(
      netDb,
      CString("SELECT edge.NUMNODE, edge.NEDGE, edge.CODDISP1, edge.NNODE1, edge.CODDISP2, edge.NNODE2, "
              "valve.NAMOBJ, valve.RES, valve.RESN, valve.FROLLV, valve.PERCOPN, ") +
          (rollv ? "valve.NUMROLLV, " : "Null, ") + (whateq ? "edge.WHATEQ, " : "0, ") + "edge.FCODEDGE" +
          (noMayBeLoc ? ", valve.nomaybeloc" : ", 0") +
          " FROM edge LEFT JOIN valve ON edge.NEDGE=valve.NEDGE" +
          (node >= 0 ? " WHERE edge.NUMNODE=" + one : CString()) + " ORDER BY edge.NUMNODE, edge.NEDGE",
      "LLLLLLTDDDDDLLL");
  if (!inner.Open()) return 0;
  // NaN keeps "not recorded" apart from a recorded zero: InnerOpening gives a missing opening a
  // default of 0.1, while a recorded 0 means closed.
  auto realOrNaN = [&inner](int c) { return inner.IsNull(c) ? NAN : inner.Real(c); };
  // A missing end becomes -1, which both LoadInnerStructure and ReadNodeStruct refuse.
  auto endOf = [&inner](int c) { return inner.IsNull(c) ? -1 : int(inner.Long(c)); };
  while (inner.Next()) {
    Inner e;
    e.nedge = inner.Long(1);
    e.kind1 = endOf(2);
    e.end1 = endOf(3);
    e.kind2 = endOf(4);
    e.end2 = endOf(5);
    e.name = inner.Text(6);
    e.res = realOrNaN(7);
    e.resn = realOrNaN(8);
    e.opening = realOrNaN(9);
    e.openingN = realOrNaN(10);
    e.rollv = realOrNaN(11);
    e.whateq = int(inner.Long(12));
    e.layer = heat ? (inner.IsNull(13) ? 1 : int(inner.Long(13))) : 1;
    e.noMayBeLoc = int(inner.Long(14));
    edges[inner.Long(0)].push_back(e);
  }
  CString srcCols = SourceConditionColumns(m_nSystem, m_nRegime);
  // A network other than heat reads the sources of its fictitious source nodes too: such a node has
  // no calculation node, its neighbour takes the source.
  CString srcWhere = node >= 0 ? " WHERE NUMNODE=" + one : CString();
  if (node >= 0 && !heat && fictColumn)
    srcWhere +=
        " OR NUMNODE IN (SELECT node.NUMNODE FROM node INNER JOIN corresp ON "
        "node.TYPENODE=corresp.TYPENODE WHERE corresp.FICT<>0 AND corresp.TYPETOPO=1)";
  if (!ReadRows(netDb, "SELECT NUMNODE, " + srcCols + " FROM source" + srcWhere, rows)) return 0;
  // The node number stays at index 0 of the row, so the condition columns start at index 1; this
  // is the "first" argument passed to SourceWorking and SourceConditionFrom. If a node has several
  // rows, the last one read wins.
  for (auto& r : rows) sources[AsLong(r[0])] = r;
  // The set covers the whole network even in a one-node run, since the source is then a neighbour
  // of the node being formed. For heat it stays empty, which switches off the source linking in
  // FormNode.
  if (!heat && fictColumn) {
    if (!ReadRows(netDb,
                  "SELECT node.NUMNODE FROM node INNER JOIN corresp ON node.TYPENODE=corresp.TYPENODE WHERE "
                  "corresp.FICT<>0 AND corresp.TYPETOPO=1",
                  rows))
      return 0;
    for (auto& r : rows) m_fictSources.insert(AsLong(r[0]));
  }
  if (IsTable(netDb, "pstation", "TABLE")) {
    bool line = heat && HasTableColumn(netDb, "pstation", "TYPPST");
    if (!ReadRows(netDb,
                  CString("SELECT NUMNODE, INPUT, ") + (line ? "TYPPST" : "Null") + " FROM pstation" +
                      (node >= 0 ? " WHERE NUMNODE=" + one : CString()),
                  rows))
      return 0;
    for (auto& r : rows) {
      pstations[AsLong(r[0])] = {r[1].IsEmpty() ? -1 : AsLong(r[1]), AsLong(r[2]) == 2 ? 2 : 1};
    }
  }
  // The inner joins drop a pump that lacks its group row or its state row, and the WHERE clause
  // leaves only the states 1 and 4 of the regime. FormPumps and PumpCoefficients address the
  // columns by index, so their order here must not change.
  if (IsSystemPst(m_nSystem) && IsTable(netDb, "pump", "TABLE")) {
    CString state = nom ? "STATEN" : "STATEC";
    CString valcontr = nom ? "VALCONTRN" : "VALCONTR";
    if (!ReadRows(
            netDb,
            "SELECT pump.NUMNODE, pump.NEDGE, pump.NAMOBJ, stateqp.IDMEAS, stateqp." + state +
                ", pgroup.HF, pgroup.SF, pgroup.BET, pgroup.TYPCONTR, pump." + valcontr +
                ", pump.INPUTCODDISP, pump.INPUTNNODE FROM (pgroup INNER JOIN pump ON "
                "pgroup.NUMNODE=pump.NUMNODE AND pgroup.NGROUP=pump.NGROUP) INNER JOIN stateqp ON "
                "stateqp.NUMNODE=pump.NUMNODE AND stateqp.NAMOBJ=pump.NAMOBJ WHERE stateqp.WHATEQ=10 AND "
                "(stateqp." +
                state + "=1 OR stateqp." + state + "=4)" +
                (node >= 0 ? " AND pump.NUMNODE=" + one : CString()) + " ORDER BY pump.NUMNODE, pump.NUMPUMP",
            rows))
      return 0;
    for (auto& r : rows) pumps[AsLong(r[0])].push_back(r);
  }
  // The column order is the one FormRegulators indexes. The sorting matters too, because that
  // method takes the first row that matches.
  if (IsSystemPst(m_nSystem) && IsTable(netDb, "regulat", "TABLE")) {
    if (!ReadRows(
            netDb,
            "SELECT NUMNODE, NEDGE, NAMOBJ, TYPREG, REGVAL, REGVALN, RESREG, MODEREG, NBRANCH, WHEREBR, "
            "INPUTCODDISP, INPUTNNODE FROM regulat" +
                (node >= 0 ? " WHERE NUMNODE=" + one : CString()) + " ORDER BY NUMNODE, NEDGE",
            rows))
      return 0;
    for (auto& r : rows) regulators[AsLong(r[0])].push_back(r);
  }
  if (IsTable(netDb, "fixnode", "TABLE")) {
    if (!ReadRows(netDb,
                  "SELECT NUMNODE, FIXPRESS FROM fixnode" + (node >= 0 ? " WHERE NUMNODE=" + one : CString()),
                  rows))
      return 0;
    for (auto& r : rows) m_fixPress[AsLong(r[0])] = float(AsReal(r[1]));
  }
  return 1;
}

// Collects the row in memory and returns its number; numbers run on without gaps from the first
// one given to Prepare. The last value is a resistance for kind 3 and a head for the others: kind
// 2 with 30 stores head 30 and resistance 0, kind 3 with 30 the reverse.
long FormStru::NewLnode(long numnode, long fl, float load, float headOrRes, long glcomp) {
  bool res = fl == 3;
  lnodes.push_back({nextLnode, numnode, fl, load, res ? 0.0f : headOrRes, res ? headOrRes : 0.0f, glcomp});
  return nextLnode++;
}

// Returns -1, and uses up no number, when an end has no calculation node (a number below 1) or
// both ends are the same node. Callers may thus pass 0 for a missing end, but must check the
// result before using it as an edge number.
long FormStru::NewLedge(long nbranch, int flagb, long lnode, long alnode, float res, float degr) {
  if (lnode < 1 || alnode < 1 || lnode == alnode) return -1;
  // Flags 1 and 2 in a heat network and flag 0 elsewhere get the small resistance resZero instead
  // of zero. Edges with other flags, such as pumps and regulators, may keep a resistance of
  // exactly 0.
  bool pipe = IsHeat() ? (flagb == 1 || flagb == 2) : flagb == 0;
  if (res == 0 && pipe) res = float(resZero);
  ledges.push_back({nextLedge, nbranch, flagb, lnode, alnode, res, degr, 0.0f});
  return nextLedge++;
}

// A node formed in this run is still in memory and is changed there; one that is not found among
// the collected rows is changed in the stored table.
void FormStru::SetLnodeFL(long lnode, long fl) {
  for (auto& n : lnodes)
    if (n.lnode == lnode) {
      n.fl = fl;
      return;
    }
  ExecCalcSql("UPDATE lnode" + suffix + " SET FL=" + Num(fl) + " WHERE LNODE=" + Num(lnode));
}

// Works on side rows already collected, so the sides must be mapped before this call. A numnode of
// -1 relinks the sides of all nodes.
void FormStru::RelinkSides(long oldLnode, long newLnode, long numnode) {
  for (auto& s : sides)
    if ((numnode == -1 || s.numnode == numnode) && s.lnode == oldLnode) s.lnode = newLnode;
}

// The list ln is counted from 1 and its entry 0 is a filler. With allAlike, sides share one node,
// or two in a heat network by odd and even number; without it, side n takes entry n. A count that
// does not fit allAlike leaves the node without side rows.
void FormStru::MapNode(long numnode, int count, const std::vector<long>& ln, bool allAlike) {
  bool heat = IsHeat();
  if (allAlike && count != (heat ? 2 : 1)) return;
  for (const Side& s : sideLinks[numnode]) {
    // In a heat network side 3 gives 2 - 1 = 1, the first node, and side 4 gives 2 - 0 = 2, the
    // second. An index outside the list yields 0, meaning no calculation node.
    int index = allAlike ? (heat ? 2 - (s.nodext % 2) : 1) : s.nodext;
    long value = index >= 1 && index <= count && size_t(index) < ln.size() ? ln[size_t(index)] : 0;
    sides.push_back({numnode, s.nodext, value});
  }
}

// Forms one node by its topological type. Nothing is returned: refusals inside the forming methods
// show up as messages and as missing rows.
void FormStru::FormNode(const NodeRow& node, long glcomp) {
  // A node formed anew beside a fictitious source gives the source its new calculation node.
  if (!m_bAll && !node.fict)
    for (const Side& s : sideLinks[node.numnode]) {
      auto b = m_branchEnds.find(s.nbranch);
      if (b == m_branchEnds.end()) continue;
      long farNode = b->second.first == node.numnode ? b->second.second : b->second.first;
      // Besides being marked as fictitious, the far node must have a row in source, since the link
      // is written into that row.
      if (m_fictSources.count(farNode) && sources.count(farNode)) LinkFictitiousSource(farNode, s.nbranch);
    }
  switch (node.topo) {
    case 1:
      FormSource(node);
      break;
    case 2:
      FormStructNode(node);
      break;
    case 3:
      FormSeparateSides(node);
      break;
    case 4:
      // In a gas network (system 3) a node of this type gets no calculation node here.
      if (m_nSystem != 3) FormPumpStation(node);
      break;
    case 5:
      // A fictitious consumer forms nothing, yet the break still leads to MarkComponent in a
      // one-node run.
      if (node.fict) break;
      if (IsSystemMultiline(m_nSystem)) {
        // A consumer of a network of several lines is still one calculation node (its lines meet
        // at the consumer): it takes the consumer's load.
        long ln = NewLnode(node.numnode, 1, 0, 0, 0);
        MapNode(node.numnode, 1, {0, ln}, true);
      } else {
        FormSimpleNode(node.numnode, 1, 0, 0, 1, 0, 0, nullptr, nullptr);
      }
      break;
    case 6:
      if (!IsSystemMultiline(m_nSystem)) FormSimpleNode(node.numnode, 1, 0, 0, 1, 0, 0, nullptr, nullptr);
      break;
    case 7: {
      long a = 0, b = 0;
      auto it = m_fixPress.find(node.numnode);
      float head = it == m_fixPress.end() ? 0.0f : it->second;
      // The fixed head stays: the node keeps kind 2 in a one-node run as in a whole-network run.
      FormSimpleNode(node.numnode, 2, 0, head, 1, 0, 0, &a, &b);
      // The edge row carries the node number in its branch field. It ties the second, free node to
      // the one with the fixed head.
      if (IsHeat()) NewLedge(node.numnode, 3, a, b, 0, 1);
      break;
    }
    // Unlike a break, the return also skips MarkComponent, so these types leave the component
    // marks as they are.
    case 10:
    case 11:
      return;
    default:
      Message(IDS_BAD_NODE_TYPE, 1, NostrelText(IDS_BAD_NODE_TYPE, int(node.numnode), node.topo));
      break;
  }
  if (!m_bAll) MarkComponent(node, glcomp);
}

// Used in a one-node run, where component numbers already exist while the new rows were formed
// with 0. A glcomp below 1 means the component is not known, and only the row for component 0 is
// marked.
void FormStru::MarkComponent(const NodeRow& node, long glcomp) {
  CString gl = "glcomp" + suffix;
  if (glcomp < 1) {
    ExecCalcSql("UPDATE " + gl + " SET CALC=1 WHERE GLCOMP=0");
    return;
  }
  ExecCalcSql("UPDATE lnode" + suffix + " SET GLCOMP=" + Num(glcomp) + " WHERE NUMNODE=" + Num(node.numnode));
  // A source or a consumer marks its component whatever its state was. Another type marks
  // component 0, and its own component only if CALC stands at 2, so a component in a different
  // state is left alone.
  if (node.topo == 1 || node.topo == 5) {
    ExecCalcSql("UPDATE " + gl + " SET CALC=1 WHERE GLCOMP=" + Num(glcomp));
  } else {
    ExecCalcSql("UPDATE " + gl + " SET CALC=1 WHERE GLCOMP=0");
    ExecCalcSql("UPDATE " + gl + " SET CALC=1 WHERE GLCOMP=" + Num(glcomp) + " AND CALC=2");
  }
}

// Adds the messages that the free function SourceConditionFrom cannot give. A faulty row is
// reported, but its condition is still returned and used.
SourceCondition FormStru::SourceConditionOf(long numnode, const std::vector<CString>& row) {
  SourceCondition c = SourceConditionFrom(m_nSystem, row, 1);
  if (c.noVolt) Message(IDS_NO_VOLT, 28, NostrelText(IDS_NO_VOLT, int(numnode)));
  if (c.badKind) Message(IDS_BAD_SOURCE_KIND, 9, NostrelText(IDS_BAD_SOURCE_KIND, int(numnode)));
  return c;
}

// Combines the working fictitious sources next to a node into one condition. Flows add up, but a
// fixed head overrides them: loads -3 and -5 give kind 1 with load -8, and a third source with
// head 40 turns that into kind 2, load 0, head 40. When it returns false the caller's values are
// untouched.
bool FormStru::FictitiousSourcesCondition(long numnode, long& fl, float& load, float& head) {
  if (IsHeat() || m_fictSources.empty()) return false;
  bool any = false, fixed = false;
  float flow = 0, best = 0;
  for (const Side& s : sideLinks[numnode]) {
    auto b = m_branchEnds.find(s.nbranch);
    if (b == m_branchEnds.end()) continue;
    long farNode = b->second.first == numnode ? b->second.second : b->second.first;
    if (!m_fictSources.count(farNode)) continue;
    auto it = sources.find(farNode);
    // Switched-off sources are passed over; if no working one remains, the node keeps the
    // condition its caller gave it.
    if (it == sources.end() || !SourceWorking(it->second, 1)) continue;
    SourceCondition c = SourceConditionOf(farNode, it->second);
    if (c.fl == 2) {
      // The flag tells the first head from later ones, so a negative first head is not lost
      // against the starting 0; after that the highest head wins.
      best = fixed ? std::max(best, c.head) : c.head;
      fixed = true;
    } else {
      flow += c.load;
    }
    any = true;
  }
  if (!any) return false;
  fl = fixed ? 2 : 1;
  load = fixed ? 0 : flow;
  head = fixed ? best : 0;
  return true;
}

// The inner query takes the branch's row at the end that is not the source. Max makes it yield a
// single value, as an assignment in an UPDATE needs.
void FormStru::LinkFictitiousSource(long source, long nbranch) {
  // After the rows are written, so that the far end's calculation node is the new one.
  ExecNetSql("UPDATE source SET LNODE=(SELECT Max(x.LNODE) FROM nodext AS x WHERE x.NBRANCH=" + Num(nbranch) +
             " AND x.NUMNODE<>" + Num(source) + ") WHERE NUMNODE=" + Num(source));
}

void FormStru::FormSource(const NodeRow& node) {
  auto it = sources.find(node.numnode);
  bool found = it != sources.end();
  if (node.fict && !IsHeat()) {
    // A fictitious source has no calculation node: the node at the other end of its branch takes
    // it, and its row names that node's calculation node.
    if (found && !sideLinks[node.numnode].empty())
      LinkFictitiousSource(node.numnode, sideLinks[node.numnode].front().nbranch);
    return;
  }
  long fl = 1;
  float load = 0, head = 0, s = 0, h0 = 0;
  // A source that is missing or switched off stays at kind 1 with load 0, an ordinary node without
  // flow of its own.
  bool state = found && SourceWorking(it->second, 1);
  if (state) {
    SourceCondition c = SourceConditionOf(node.numnode, it->second);
    fl = c.fl;
    load = c.load;
    head = c.head;
    s = c.s;
    h0 = c.h0;
  }
  if (!IsHeat()) {
    long ln = NewLnode(node.numnode, fl, load, head, 0);
    MapNode(node.numnode, 1, {0, ln}, true);
    if (found) ExecNetSql("UPDATE source SET LNODE=" + Num(ln) + " WHERE NUMNODE=" + Num(node.numnode));
    return;
  }
  // MapNode gives the odd sides to a, the supply node, and the even sides to b, the return node.
  // The source's flow or head condition is set on b; a and the middle node stay free.
  long a = NewLnode(node.numnode, 1, 0, 0, 0);
  long b = NewLnode(node.numnode, fl, load, head, 0);
  MapNode(node.numnode, 2, {0, a, b}, true);
  if (!state) {
    // A switched-off source keeps its supply and return nodes in one component, but its edge is
    // a fixed flow of 0: an edge without resistance would join the supply line to the return
    // line there and leave the consumers around it without pressure.
    NewLedge(node.numnode, 15, a, b, 0, 99999);
    return;
  }
  long m = NewLnode(node.numnode, 1, 0, 0, 0);
  // The two edges in series carry the source curve h0 + s * q * q: the first holds the constant
  // part with exponent 0, the second the flow part with exponent 2. The signs are turned because
  // the edges store losses, while the source adds head.
  NewLedge(node.numnode, 14, m, b, -h0, 0);
  NewLedge(node.numnode, 15, m, a, -s, 2);
  // NewLnode takes no temperatures, so they are set by SQL: fixed starting values of 80 on the
  // supply node and 30 on the return node. A switched-off source has already returned above and
  // gets none.
  if (m_bThermal) {
    ExecCalcSql("UPDATE lnode" + suffix + " SET FLTT=1, TEMPER=80 WHERE LNODE=" + Num(a));
    ExecCalcSql("UPDATE lnode" + suffix + " SET FLTT=1, TEMPER=30 WHERE LNODE=" + Num(b));
  }
}

// Makes two nodes in a heat network, one elsewhere, and nothing in a network of several lines. The
// out pointers may be null; outSecond is written for heat only, so callers should preset their
// variables.
void FormStru::FormSimpleNode(long numnode, long fl1, float load1, float head1, long fl2, float load2, float head2,
                              long* outFirst, long* outSecond) {
  if (IsSystemMultiline(m_nSystem)) return;
  if (IsHeat()) {
    long a = NewLnode(numnode, fl1, load1, head1, 0);
    long b = NewLnode(numnode, fl2, load2, head2, 0);
    MapNode(numnode, 2, {0, a, b}, true);
    if (outFirst) *outFirst = a;
    if (outSecond) *outSecond = b;
    return;
  }
  // A working fictitious source next to the node replaces the kind, load and head that were passed
  // in, even a fixed head.
  FictitiousSourcesCondition(numnode, fl1, load1, head1);
  long a = NewLnode(numnode, fl1, load1, head1, 0);
  MapNode(numnode, 1, {0, a}, true);
  if (outFirst) *outFirst = a;
}

void FormStru::FormSeparateSides(const NodeRow& node) {
  // One calculation node per side, as many as the node has sides: the node's count of branches
  // (each has two sides in a heat network, supply and return), or its highest side if above.
  int count = IsHeat() ? 2 * node.sides : node.sides;
  for (const Side& s : sideLinks[node.numnode]) count = std::max(count, s.nodext);
  std::vector<long> list(size_t(count) + 1, 0);
  for (int i = 1; i <= count; ++i) list[size_t(i)] = NewLnode(node.numnode, 1, 0, 0, 0);
  MapNode(node.numnode, count, list, false);
}

// Splits the sides of the pumped line between an input and an output node, then sets pumps and
// regulator between the two. The sides have to be mapped before the regulator is formed, because
// that step may move them with RelinkSides.
void FormStru::FormPumpStation(const NodeRow& node) {
  long in = NewLnode(node.numnode, 1, 0, 0, 0);
  long out = NewLnode(node.numnode, 1, 0, 0, 0);
  // In a heat network the station pumps one line (TYPPST 2 the return line, otherwise the supply
  // line); the ends of the other line meet in a node of their own, so that the station never joins
  // the supply line to the return line.
  bool heat = IsHeat();
  int line = 1;
  long input = -1;
  auto it = pstations.find(node.numnode);
  if (it != pstations.end()) {
    line = it->second.line;
    input = it->second.input;
    if (input < 0) Message(IDS_PST_NO_INPUT, 2, NostrelText(IDS_PST_NO_INPUT, node.name.GetString()));
  }
  long through = heat ? NewLnode(node.numnode, 1, 0, 0, 0) : 0;
  for (const Side& s : sideLinks[node.numnode]) {
    if (heat && (s.nodext % 2 == 1 ? 1 : 2) != line) {
      sides.push_back({node.numnode, s.nodext, through});
      continue;
    }
    // With a known input branch, its side is the input and the others are outputs. Without one,
    // the lowest side of the pumped line is taken: side 1, or side 2 for the return line.
    bool toInput = input >= 0 ? s.nbranch == input : s.nodext == (heat ? line : 1);
    sides.push_back({node.numnode, s.nodext, toInput ? in : out});
  }
  // The edge number -1 takes the pumps of the whole station, and the null list makes FormPumps
  // write edges directly. The count decides below whether a regulator can stand behind the pumps.
  int count = FormPumps(node.numnode, in, out, -1, nullptr, nullptr, nullptr);
  FormRegulators(node, count, -1, in, out, nullptr, nullptr);
}

// An end is a pair of kind and number. For an edge from (1, 3) to (2, 5), a recorded input of 2
// and 5 swaps the ends, so that it runs from (2, 5) to (1, 3). An input that matches neither end
// gives false and leaves both unchanged.
bool FormStru::OrientByInput(const CString& kind, const CString& number, int from[2], int to[2]) {
  // An input not recorded leaves the edge's own direction.
  if (kind.IsEmpty() || number.IsEmpty()) return true;
  int k = int(AsLong(kind)), n = int(AsLong(number));
  if (k == from[0] && n == from[1]) return true;
  if (k != to[0] || n != to[1]) return false;
  std::swap(from[0], to[0]);
  std::swap(from[1], to[1]);
  return true;
}

// True only when PumpCurveTerms returns 1. A negative result adds an error message here; a result
// of 0 is refused without one, and FormPumps then reports the refusal in both cases.
bool FormStru::PumpCoefficients(const std::vector<CString>& p, float& a, float& b) {
  // p: NUMNODE, NEDGE, NAMOBJ, IDMEAS, STATE, HF, SF, BET, TYPCONTR, VALCONTR, INPUTCODDISP, INPUTNNODE
  int type = int(AsLong(p[8]));
  int r = PumpCurveTerms(type, AsReal(p[5]), AsReal(p[6]), AsReal(p[7]), p[9].IsEmpty(), AsReal(p[9]),
                         int(AsLong(p[4])), a, b);
  if (r < 0) AddCalcMessage(-1, CalcErrorText("PG_BTC", type, -3), 2, 254);
  return r == 1;
}

// Works in two ways. Without a list it writes two edges per pump between in and out, so several
// pumps stand in parallel. With a list it appends two elements per pump for LocComp to form later,
// and in and out are not used. Returns the number of pumps formed, or -1 if a recorded input is
// not an end of the edge.
int FormStru::FormPumps(long numnode, long in, long out, long nedge, std::vector<Element>* elements, int input[2],
                        int other[2]) {
  int count = 0;
  NodeRow* nodeRow = nullptr;
  for (auto& n : m_nodes)
    if (n.numnode == numnode) nodeRow = &n;
  for (const auto& p : pumps[numnode]) {
    if (nedge >= 0 && AsLong(p[1]) != nedge) continue;
    float a = 0, b = 0;
    // A pump without a usable curve is left out, while the others of the node still form.
    if (!PumpCoefficients(p, a, b)) {
      Message(IDS_PUMP_REFUSED, 3,
              NostrelText(IDS_PUMP_REFUSED, p[2].GetString(), nodeRow ? nodeRow->name.GetString() : ""));
      continue;
    }
    long id = AsLong(p[3]);
    float bet = float(AsReal(p[7]));
    int from[2] = {0, 0}, to[2] = {0, 0};
    if (elements) {
      // The pump pumps from its input, which must be one end of its inner edge.
      std::copy(input, input + 2, from);
      std::copy(other, other + 2, to);
      if (!OrientByInput(p[10], p[11], from, to)) {
        Message(IDS_PUMP_INPUT, 2,
                NostrelText(IDS_PUMP_INPUT, p[2].GetString(), nodeRow ? nodeRow->name.GetString() : "",
                            int(nedge)));
        return -1;
      }
    }
    if (!elements) {
      // Each pump has a middle node of its own: the first edge carries the constant term a with
      // exponent 0, the second the flow term b with exponent bet.
      long middle = NewLnode(numnode, 1, 0, 0, 0);
      NewLedge(id, 10, in, middle, a, 0);
      NewLedge(id, 11, middle, out, b, bet);
    } else {
      // The middle point is entered as point 0 for now. LoadInnerStructure numbers it later,
      // writing into this element and the one right after it, so the pair must stay next to each
      // other and in this order.
      Element e10{id, p[2], from[0], from[1], 2, 0, a, 0, 10, 1, false};
      Element e11{id, p[2], 2, 0, to[0], to[1], b, bet, 11, 1, false};
      elements->push_back(e10);
      elements->push_back(e11);
    }
    ++count;
  }
  return count;
}

// Forms the first regulator that matches, since every path after the edge test returns. The result
// is 1 when one was handled, 0 when there is none, and -1 when its recorded input is not an end of
// its inner edge.
int FormStru::FormRegulators(const NodeRow& node, int pumpCount, long nedge, long in, long out,
                             std::vector<Element>* elements, const Inner* edge) {
  bool nom = IsRegimeHeatNom(m_nSystem, m_nRegime);
  for (const auto& r : regulators[node.numnode]) {
    // r: NUMNODE, NEDGE, NAMOBJ, TYPREG, REGVAL, REGVALN, RESREG, MODEREG, NBRANCH, WHEREBR, INPUTCODDISP, INPUTNNODE
    if (nedge >= 0 && AsLong(r[1]) != nedge) continue;
    const CString& settingText = nom ? r[5] : r[4];
    // An empty setting is reported and then treated as 0, a regulator that holds nothing.
    float setting = 0;
    if (settingText.IsEmpty())
      Message(IDS_REG_NULL, 4, NostrelText(IDS_REG_NULL, nom ? "N" : "", int(node.numnode)));
    else
      setting = float(AsReal(settingText));
    // The fixed resistance applies only with the setting -1; otherwise the edge has resistance 0.
    float res = setting == -1 ? float(AsReal(r[6])) : 0.0f;
    int type = int(AsLong(r[3]));
    long nbranch = AsLong(r[8]);
    int whereBr = int(AsLong(r[9]));
    if (elements && edge) {
      // The regulator runs from its input, which must be one end of its inner edge.
      int a[2] = {edge->kind1, edge->end1}, b[2] = {edge->kind2, edge->end2};
      if (!OrientByInput(r[10], r[11], a, b)) {
        Message(IDS_REG_INPUT, 2,
                NostrelText(IDS_REG_INPUT, r[2].GetString(), node.name.GetString(), int(edge->nedge)));
        return -1;
      }
      if (setting == 0 || setting == -1) {
        // A regulator that holds nothing stays an inner edge that passes water: open without a
        // setting, or with its fixed resistance (-1) by the square law.
        Element e{edge->nedge, r[2], a[0], a[1], b[0], b[1], res, 2, 0, edge->layer, false};
        e.merging = res == 0 && !(IsHeat() && edge->layer == 3);
        elements->push_back(e);
        return 1;
      }
      Element e{edge->nedge, r[2], a[0], a[1], b[0], b[1], res, 0, 41, edge->layer, false};
      e.regType = type;
      e.setting = setting;
      e.regBranch = nbranch;
      e.regSide = whereBr;
      elements->push_back(e);
      return 1;
    }
    // In a station a regulator without a setting adds no edge. With -1 the edge is formed with its
    // resistance, and ApplyEquipment then has nothing to hold.
    if (setting == 0) return 1;
    int mode = int(AsLong(r[7]));
    if (pumpCount > 0 && mode == 2) {
      // In mode 2 the regulator stands in series behind the pumps: they still deliver to out, the
      // outgoing sides move to the fresh node, and the regulator edge joins the two. The station's
      // own input is passed on, so type 1 acts on the node before the pumps.
      long fresh = NewLnode(node.numnode, 1, 0, 0, 0);
      RelinkSides(out, fresh, node.numnode);
      long e = NewLedge(node.numnode, 13, out, fresh, res, 2);
      ApplyEquipment(node.numnode, in, fresh, e, type, setting, nbranch, whereBr);
    } else {
      // Otherwise the regulator lies directly between input and output, parallel to the pumps if
      // there are any.
      long e = NewLedge(node.numnode, 13, in, out, res, 2);
      ApplyEquipment(node.numnode, in, out, e, type, setting, nbranch, whereBr);
    }
    return 1;
  }
  return 0;
}

// Ties the held quantity to the regulator edge. Types 1 and 2 mark the node before or after it,
// type 3 fixes the edge's own flow, and types 4 and 5 mark a branch end elsewhere. The mark is the
// edge number with a minus sign: edge 57 gives FL -57.
void FormStru::ApplyEquipment(long numnode, long in, long out, long nledge, int type, float value, long nbranch,
                              int side) {
  // The values 0 and -1 hold nothing, and an edge number below 1 means that NewLedge refused the
  // edge.
  if (value == 0 || value == -1 || nledge < 1) return;
  switch (type) {
    case 1:
      SetLnodeFL(in, -nledge);
      break;
    case 2:
      SetLnodeFL(out, -nledge);
      break;
    case 3:
      // The edge has just been made by the caller, so it is found in memory; the exponent 99999
      // marks a fixed flow, as for a switched-off source.
      for (auto& e : ledges)
        if (e.nledge == nledge) {
          e.degr = 99999;
          e.flow = value;
        }
      break;
    case 4:
    case 5: {
      if (nbranch == 0) break;
      auto it = m_branchEnds.find(nbranch);
      if (it == m_branchEnds.end()) {
        // A one-node run reads the branches at its node, and the branch whose end a regulator holds
        // may lie elsewhere in the network.
        QueryRows rows;
        if (ReadRows(netDb, "SELECT NUMNODE, ANUMNODE FROM branch WHERE NBRANCH=" + Num(nbranch), rows) &&
            !rows.empty())
          it = m_branchEnds.emplace(nbranch, std::make_pair(AsLong(rows[0][0]), AsLong(rows[0][1]))).first;
      }
      if (it == m_branchEnds.end()) {
        ShowCalcError("NE_MNE", numnode, nbranch);
        break;
      }
      // Side 2 means the branch's second end, ANUMNODE; another value means the first end.
      long endNode = side == 2 ? it->second.second : it->second.first;
      ExecCalcSql(HoldBranchEndSql(suffix, nledge, endNode, nbranch));
      break;
    }
    default: {
      CString name;
      for (const NodeRow& n : m_nodes)
        if (n.numnode == numnode) name = n.name;
      Message(IDS_REG_TYPE, 41, NostrelText(IDS_REG_TYPE, name.GetString(), int(numnode)));
      break;
    }
  }
}

// Numbered placeholders let the suffix be used several times while it is passed once. For edge 57,
// node 8 and branch 12, the calculation node linked to that end of the branch gets FL = -57.
CString HoldBranchEndSql(const CString& suffix, long nledge, long numnode, long nbranch) {
  return FormatNumbered("UPDATE lnode%1!s!\nINNER JOIN nodext ON lnode%1!s!.LNODE=nodext.LNODE%1!s! "
                        "SET lnode%1!s!.FL=%2!d! WHERE nodext.NUMNODE=%3!d! AND nodext.NBRANCH=%4!d!",
                        suffix.GetString(), int(-nledge), int(numnode), int(nbranch));
}

// Returns the opening and writes the resistance to r, both for the regime in use. An opening that
// is not recorded counts as 0.1, thus open. The corrected flag is written only for a valve with a
// position count, so the caller must preset it.
double FormStru::InnerOpening(const Inner& e, float& r, bool* corrected) const {
  bool nom = IsRegimeHeatNom(m_nSystem, m_nRegime);
  double opening = nom ? e.openingN : e.opening, res = nom ? e.resn : e.res;
  double o = std::isnan(opening) ? 0.1 : opening;
  bool hasValve = !e.name.IsEmpty();
  r = hasValve && !std::isnan(res) ? float(res) : 0.0f;
  if (!hasValve) o = 1;
  if (!std::isnan(e.rollv)) {
    double positions = e.rollv;
    float before = r;
    // The resistance is made to agree with the position. Of 5 positions, position 3 with
    // resistance 0 gets resistance 1, because a partly open valve must resist; position 5, fully
    // open, with resistance 4 gets 0.
    if (o >= 1 && o < positions && r == 0) r = 1;
    if (o == positions && r != 0) r = 0;
    if (corrected) *corrected = r != before;
  }
  return o;
}

// Returns 0 for a node without inner edges and 1 on success. A faulty end gives -1 without a
// message, and out then holds the edges read before it, so it should be used only after a result
// of 1.
int FormStru::ReadNodeStruct(long numnode, std::vector<VOSPEDGE>& out) const {
  out.clear();
  auto it = edges.find(numnode);
  if (it == edges.end() || it->second.empty()) return 0;
  for (const Inner& e : it->second) {
    if (e.kind1 < 1 || e.kind1 > 2 || e.end1 < 0 || e.kind2 < 1 || e.kind2 > 2 || e.end2 < 0) return -1;
    VOSPEDGE v;
    v.number = e.nedge;
    v.name = e.name;
    v.kind1 = BYTE(e.kind1);
    v.end1 = e.end1;
    v.kind2 = BYTE(e.kind2);
    v.end2 = e.end2;
    float r = 0;
    v.opening = float(InnerOpening(e, r));
    v.res = r;
    v.whateq = BYTE(e.whateq);
    v.line = BYTE(e.layer);
    v.flag = e.noMayBeLoc;
    out.push_back(v);
  }
  return 1;
}

// A refused structure (-1) forms nothing. A node without inner edges (0) becomes a simple node, so
// its sides are joined.
int FormStru::FormStructNode(const NodeRow& node) {
  InnerStructure inner;
  int read = LoadInnerStructure(node, false, inner);
  if (read < 0) return -1;
  if (read == 0) {
    if (!IsSystemMultiline(m_nSystem)) FormSimpleNode(node.numnode, 1, 0, 0, 1, 0, 0, nullptr, nullptr);
    return 0;
  }
  MarkRealSides(node.numnode, inner);
  return LocComp(node, inner) ? 1 : -1;
}

// Returns the number of recorded inner edges, not of usable elements. A node whose valves are all
// closed therefore still counts as having a structure, and its sides stay apart instead of falling
// into one simple node.
int FormStru::LoadInnerStructure(const NodeRow& node, bool keepClosed, InnerStructure& inner) {
  inner = InnerStructure();
  auto it = edges.find(node.numnode);
  if (it == edges.end() || it->second.empty()) return 0;
  int& maxSide = inner.maxSide;
  int& maxPoint = inner.maxPoint;
  for (const Inner& e : it->second) {
    if (e.kind1 < 0 || e.end1 < 0 || e.kind2 < 0 || e.end2 < 0) {
      Message(IDS_INNER_END_NULL, 34,
              NostrelText(IDS_INNER_END_NULL, e.name.GetString(), int(e.nedge), node.name.GetString(),
                          int(node.numnode)));
      return -1;
    }
    if ((e.kind1 != 1 && e.kind1 != 2) || (e.kind2 != 1 && e.kind2 != 2)) {
      Message(IDS_INNER_END_KIND, 36,
              NostrelText(IDS_INNER_END_KIND, e.name.GetString(), int(e.nedge), node.name.GetString(),
                          int(node.numnode)));
      return -1;
    }
    // The highest side and point numbers are taken before closed or skipped edges drop out, so
    // that LocComp's arrays cover their ends as well.
    for (auto [k, n] : {std::pair<int, int>{e.kind1, e.end1}, {e.kind2, e.end2}})
      (k == 1 ? maxSide : maxPoint) = std::max(k == 1 ? maxSide : maxPoint, n);
    if (IsEdgePump(e.whateq)) {
      // Without the new structure, pumps and regulators on inner edges form no connection; only
      // their end numbers have been counted.
      if (!m_bNewStruct) continue;
      int a[2] = {e.kind1, e.end1}, b[2] = {e.kind2, e.end2};
      if (FormPumps(node.numnode, -1, -1, e.nedge, &inner.elements, a, b) < 0) return -1;
      continue;
    }
    if (IsEdgeRegul(e.whateq)) {
      if (!m_bNewStruct) continue;
      if (FormRegulators(node, 0, e.nedge, -1, -1, &inner.elements, &e) < 0) return -1;
      continue;
    }
    AddEdgeElement(node, e, keepClosed, inner.elements);
  }
  // Middle points of inner pumps, above the highest point (keeping the line's parity in heat).
  auto& elements = inner.elements;
  for (size_t i = 0; i + 1 < elements.size(); ++i)
    if (elements[i].kind == 10) {
      // With a highest point of 4, two pumps get points 6 and 8 in a heat network and 5 and 6
      // elsewhere. The element after a kind 10 is its own kind 11, and both are given the same
      // point.
      maxPoint += IsHeat() ? 2 : 1;
      elements[i].end2 = maxPoint;
      elements[i + 1].end1 = maxPoint;
    }
  // Sides that no inner edge touches must be counted too, or MapNode would leave them out of range
  // and link them to 0.
  for (const Side& s : sideLinks[node.numnode]) maxSide = std::max(maxSide, s.nodext);
  return int(it->second.size());
}

// Turns one plain inner edge into an element. A closed one is dropped unless keepClosed is set,
// and then it does not merge its ends; a negative resistance is reported and the edge dropped.
void FormStru::AddEdgeElement(const NodeRow& node, const Inner& e, bool keepClosed, std::vector<Element>& elements) {
  float r = 0;
  bool corrected = false;
  double o = InnerOpening(e, r, &corrected);
  if (corrected)
    Message(IDS_VALVE_CORRECTED, 5,
            NostrelText(IDS_VALVE_CORRECTED, e.name.GetString(), node.name.GetString()));
  bool open = o > 0;
  if (!open && !keepClosed) return;
  if (r < 0) {
    Message(IDS_VALVE_NEGATIVE, 40, NostrelText(IDS_VALVE_NEGATIVE, e.name.GetString(), node.name.GetString()));
    return;
  }
  bool heat = IsHeat(), consumer = IsEdgeConsum(e.whateq);
  Element el{e.nedge, e.name, e.kind1, e.end1, e.kind2, e.end2, r, 2, consumer ? 132 : 0, e.layer, false};
  // Merging means that the edge vanishes and its ends share a calculation node. A consumer is kept
  // out because its two ends must stay distinct.
  el.merging = open && !consumer && r == 0 && !(heat && e.layer == 3);
  if (heat && e.layer == 3 && e.end1 % 2 == 0) {
    std::swap(el.kind1, el.kind2);
    std::swap(el.end1, el.end2);
  }
  elements.push_back(el);
}

// Needs the final maxSide from LoadInnerStructure and must run before LocComp, which reads
// realSide for each number up to it. A side leading to a fictitious node stays unmarked.
void FormStru::MarkRealSides(long numnode, InnerStructure& inner) {
  inner.realSide.assign(size_t(inner.maxSide) + 1, false);
  for (const Side& s : sideLinks[numnode])
    if (s.real && s.nodext >= 1 && s.nodext <= inner.maxSide) inner.realSide[size_t(s.nodext)] = true;
}

// Finds the groups of sides and points joined by merging elements, gives each group in use one
// calculation node, then forms the remaining elements as edges between the groups.
bool FormStru::LocComp(const NodeRow& node, InnerStructure& inner) {
  bool heat = IsHeat();
  const auto& elements = inner.elements;
  long S = inner.maxSide, V = inner.maxSide + inner.maxPoint;
  // Sides come first and points after them, counted from 0. With 4 sides, side 3 is vertex 2 and
  // point 1 is vertex 4.
  auto vertex = [&](int kind, int n) { return kind == 1 ? long(n - 1) : long(n + S - 1); };
  std::vector<long> from, to;
  for (const Element& e : elements)
    if (e.merging) {
      from.push_back(vertex(e.kind1, e.end1));
      to.push_back(vertex(e.kind2, e.end2));
    }
  // The neighbour list has room for two entries per merging element, one from each end. The
  // resulting part numbers in comp count from 1.
  std::vector<long> comp(size_t(V) + 1, 0), start(size_t(V) + 2, 0), adj(2 * from.size() + 2, 0),
      work(size_t(V) + 2, 0);
  long parts = 0;
  if (!FormAdj(V, long(from.size()), from.data(), to.data(), nullptr, start.data(), adj.data(), nullptr, 1) ||
      !SdepthR(V, long(from.size()), adj.data(), start.data(), nullptr, nullptr, parts, comp.data(), work.data(), 0, 0,
               nullptr, nullptr)) {
    ShowCalcError("LocComp", node.numnode, -3);
    return false;
  }
  std::vector<int> degree(size_t(parts) + 2, 0);
  std::vector<bool> realPart(size_t(parts) + 2, false);
  for (const Element& e : elements)
    if (!e.merging) {
      long c1 = comp[size_t(vertex(e.kind1, e.end1))], c2 = comp[size_t(vertex(e.kind2, e.end2))];
      // An element with both ends in one part leads nowhere else, so it does not give that part a
      // reason to exist.
      if (c1 != c2) {
        ++degree[size_t(c1)];
        ++degree[size_t(c2)];
      }
    }
  for (long i = 1; i <= S; ++i)
    if (inner.realSide[size_t(i)]) realPart[size_t(comp[size_t(i - 1)])] = true;
  std::vector<long> partNode(size_t(parts) + 2, 0);
  // A part without a real side and without an element leading out keeps node 0. Its sides are then
  // linked to 0, and elements inside it form no edge.
  for (long c = 1; c <= parts; ++c)
    if (realPart[size_t(c)] || degree[size_t(c)] > 0) partNode[size_t(c)] = NewLnode(node.numnode, 1, 0, 0, 0);
  auto calcNode = [&](int kind, int n) { return partNode[size_t(comp[size_t(vertex(kind, n))])]; };
  std::vector<long> sideNodes(size_t(S) + 1, 0);
  for (int i = 1; i <= S; ++i) sideNodes[size_t(i)] = partNode[size_t(comp[size_t(i - 1)])];
  MapNode(node.numnode, int(S), sideNodes, false);
  // The links from consumers to calculation nodes are noted here, before consumers may be skipped
  // in the loop below. In a heat network both ends are kept, elsewhere only the first.
  if (m_bNewStruct2)
    for (const Element& e : elements)
      if (e.kind == 132 || (!heat && e.kind == 0))
        comconsLinks.push_back({node.numnode, e.nedge, calcNode(e.kind1, e.end1), heat ? calcNode(e.kind2, e.end2) : 0});
  for (size_t i = 0; i < elements.size(); ++i) {
    const Element& e = elements[i];
    if (e.merging) continue;
    long n1 = calcNode(e.kind1, e.end1), n2 = calcNode(e.kind2, e.end2);
    // A pump whose output falls into the calculation node of its input still forms, and is told.
    if (e.kind == 11 && i > 0 && elements[i - 1].kind == 10 &&
        n2 == calcNode(elements[i - 1].kind1, elements[i - 1].end1))
      Message(IDS_PUMP_SAME_NODE, 42, NostrelText(IDS_PUMP_SAME_NODE, e.name.GetString(), node.name.GetString()));
    // A consumer becomes an edge only in the current regime and with a resistance above 0;
    // otherwise nothing joins its ends here.
    if (e.kind == 132 && !(IsCurrent() && e.res > 0)) continue;
    if (n1 < 1 || n2 < 1) continue;
    // Merging elements have bypassed this one, so an edge would run from a node to itself; it is
    // reported and left out.
    if (n1 == n2) {
      Message(IDS_ELEMENT_SAME_NODE, 39,
              NostrelText(IDS_ELEMENT_SAME_NODE, e.name.GetString(), node.name.GetString()));
      continue;
    }
    int flagb = heat ? (e.layer == 2 ? 6 : e.layer == 3 ? 7 : 5) : 5;
    if (e.kind == 132) flagb = 3;
    if (e.kind == 10 || e.kind == 11) flagb = e.kind;
    bool regul = e.kind == 41 && e.setting != 0 && e.setting != -1;
    if (regul) flagb = 13;
    long edge = NewLedge(e.nedge, flagb, n1, n2, e.res, e.degr);
    // The ends were already turned by OrientByInput, so n1 is the node before the regulator and n2
    // the one behind it.
    if (regul) ApplyEquipment(node.numnode, n1, n2, edge, e.regType, e.setting, e.regBranch, e.regSide);
  }
  return true;
}

// Whatever the network, the list gives seven condition columns and then the state, with Null
// filling the places not used. SourceConditionFrom and SourceWorking rely on these positions.
CString SourceConditionColumns(int system, int regime) {
  // Heat by regime; water and sewerage the kind WHATW with FIXFLOW or FIXPRESS; gas the kind
  // WHATOUT with QWORK or the outlet pressure POUT (as the source form of a gas network keeps
  // them); electric the voltage VOLT. Then the working state.
  CString columns;
  if (IsSystemHeat(system))
    columns = IsRegimeHeatNom(system, regime)
                  ? "WHATK, QPOINT, HFIX, QMINPST, QMAXPST, HMINPST, HMAXPST"
                  : "WHATKC, QPOINTC, HFIXC, QMINPSTC, QMAXPSTC, HMINPSTC, HMAXPSTC";
  else if (system == 3)
    columns = "WHATOUT, QWORK, POUT, Null, Null, Null, Null";
  else if (IsSystemMultiline(system))
    columns = "Null, Null, VOLT, Null, Null, Null, Null";
  else
    columns = "WHATW, FIXFLOW, FIXPRESS, Null, Null, Null, Null";
  return columns + ", " + SourceStateSql(system, regime);
}

// The state is the eighth value counted from first. A row that is too short or has an empty state
// counts as switched off.
bool SourceWorking(const std::vector<CString>& row, size_t first) {
  return row.size() > first + 7 && !row[first + 7].IsEmpty() && AsLong(row[first + 7]) != 0;
}

// The row must hold at least seven values from first on. Networks other than heat and electric
// share the heat rule, with their own columns in the same places; a missing voltage is flagged,
// but the source still gets kind 2.
SourceCondition SourceConditionFrom(int system, const std::vector<CString>& row, size_t first) {
  const CString* r = &row[first];
  if (IsSystemMultiline(system)) {
    // An electric source holds its voltage.
    SourceCondition c;
    c.fl = 2;
    c.head = float(AsReal(r[2]));
    c.noVolt = r[2].IsEmpty();
    return c;
  }
  return HeatSourceCondition(r[0], AsReal(r[1]), AsReal(r[2]), AsReal(r[3]), AsReal(r[4]), AsReal(r[5]),
                             AsReal(r[6]));
}

// Kind 1 gives a flow, stored as a negative load because a source feeds the network: 120 becomes
// -120. Kind 2 gives a fixed head. Another or an empty kind is flagged and treated as kind 2.
SourceCondition HeatSourceCondition(const CString& kind, double qpoint, double hfix, double qmin, double qmax,
                                    double hmin, double hmax) {
  SourceCondition c;
  int k = kind.IsEmpty() ? 0 : int(AsLong(kind));
  if (k == 1) {
    c.fl = 1;
    c.load = float(-qpoint);
  } else if (k == 2) {
    c.fl = 2;
    c.head = float(hfix);
  } else {
    c.badKind = true;
    c.fl = 2;
  }
  // The curve h0 + s * q * q is laid through (qmin, hmax) and (qmax, hmin). Flows 10 and 20 with
  // heads 70 and 40 give s = -30 / 300 = -0.1 and h0 = 70 + 10 = 80; at flow 20 this returns 80 -
  // 40 = 40.
  if (qmin < qmax) {
    c.s = float(-(hmax - hmin) / (qmax * qmax - qmin * qmin));
    c.h0 = float(hmax - double(c.s) * qmin * qmin);
  } else {
    // Equal or reversed flow limits define no slope and could divide by zero, so the curve is flat
    // at the mean head: limits of 40 and 60 give 50.
    c.s = 0;
    c.h0 = float((hmax + hmin) * 0.5);
  }
  return c;
}

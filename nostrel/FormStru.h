// The reader of network nodes for the forming of the calculation graph: it reads the nodes, their
// branch ends, inner edges, sources, pump stations, pumps, regulators and fixed-head nodes of
// the whole network (or of one node) at once and turns each network node into calculation nodes,
// inner calculation edges and the calculation node of each branch end. The rows it makes are
// written by the forming in one transaction.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "Calc.h"
#include "nostrel/NodeEdgeSet.h"

// The statement by which the regulator edge `nledge` holds the calculation node of node
// `numnode`'s end of branch `nbranch` (its kind becomes -nledge).
CString HoldBranchEndSql(const CString& suffix, long nledge, long numnode, long nbranch);

class FormStru {
 public:
  FormStru(CDatabNet* db, bool allNodes, BYTE system, BYTE regime);
  ~FormStru() = default;
  // Only the node structures are read (no parameters of the calculation).
  bool m_bOnlyStructure = false;

  struct NodeRow {
    long numnode = 0;
    CString name;
    int sides = 0;
    int topo = 0;
    bool fict = false;
  };
  struct LnodeRow {
    long lnode, numnode;
    long fl;
    float load, head, res;
    long glcomp;
  };
  struct LedgeRow {
    long nledge, nbranch;
    int flagb;
    long lnode, alnode;
    float res, degr, flow;
  };
  struct SideMap {
    long numnode;
    int nodext;
    long lnode;  // 0: none
  };

  // Reads the rows (one node: `node`); 1 on success.
  int Prepare(long node, double resZero, long firstLnode, long firstLedge, bool thermal, bool newStruct);
  const std::vector<NodeRow>& Nodes() const { return m_nodes; }
  // The inner edges of a node as records (valves with their opening by regime, 0.1 when not
  // recorded, 0 closed; nomaybeloc in `flag`): 1 with edges, 0 without, -1 an end not given.
  int ReadNodeStruct(long numnode, std::vector<VOSPEDGE>& out) const;
  void FormNode(const NodeRow& node, long glcomp);

  long nextLnode = 1, nextLedge = 1;
  std::vector<LnodeRow> lnodes;
  std::vector<LedgeRow> ledges;
  std::vector<SideMap> sides;
  // The consumer loads hung on a consumer connection inside a node (comcons rows by node and
  // inner edge, with NewStructElements 2 or more) and the calculation nodes of its two ends.
  struct ComconsLink {
    long numnode, nedge;
    long lnode, lnodeI;  // 0: none
  };
  std::vector<ComconsLink> comconsLinks;
  // Statements after the rows: first on the network tables, then on the calculation tables.
  CStringArray netQueue, calcQueue;

  bool IsHeat() const;
  bool IsCurrent() const;

 private:
  struct Side {
    int nodext;
    long nbranch;
    bool real;
  };
  struct Inner {
    long nedge;
    CString name;
    int kind1, end1, kind2, end2;
    // The valve's resistance and opening by regime and its number of positions; NaN where empty.
    double res, resn, opening, openingN, rollv;
    int whateq, layer;
    int noMayBeLoc = 0;
  };
  // The opening of an inner edge by regime and its resistance (0 without a valve).
  // `corrected` (when given) tells whether a valve of positions had its resistance corrected.
  double InnerOpening(const Inner& e, float& res, bool* corrected = nullptr) const;
  struct Element {
    long nedge;
    CString name;
    int kind1, end1, kind2, end2;
    float res, degr;
    int kind;  // 0 plain, 132 consumer, 10/11 pump halves, 41 regulator
    int layer;
    bool merging;
    int regType = 0;
    float setting = 0;
    long regBranch = 0;
    int regSide = 0;
  };
  // The inner structure of the node being formed: its elements, the highest side and point their
  // ends name, and the sides whose neighbour across the branch is real (by side number).
  struct InnerStructure {
    std::vector<Element> elements;
    int maxSide = 0, maxPoint = 0;
    std::vector<bool> realSide;
  };
  // A statement of the forming on the calculation tables (onCalcDb) or on the network tables. The
  // reader writes no row itself, so every statement is queued: the forming runs the queues after
  // the rows (a one-node run at once, a whole network at its end).
  void ExecSql(bool onCalcDb, const CString& sql);
  void ExecNetSql(const CString& sql) { ExecSql(false, sql); }
  void ExecCalcSql(const CString& sql) { ExecSql(true, sql); }
  long NewLnode(long numnode, long fl, float load, float headOrRes, long glcomp);
  long NewLedge(long nbranch, int flagb, long lnode, long alnode, float res, float degr);
  void SetLnodeFL(long lnode, long fl);
  void MapNode(long numnode, int count, const std::vector<long>& lnodes, bool allAlike);
  // Moves the sides of a node (-1: of any node) mapped to one calculation node to another.
  void RelinkSides(long oldLnode, long newLnode, long numnode);
  void FormSource(const NodeRow& node);
  // Names in a fictitious source's row the calculation node at the other end of its branch.
  void LinkFictitiousSource(long source, long nbranch);
  // The calculation condition of a working source of the run's system.
  SourceCondition SourceConditionOf(long numnode, const std::vector<CString>& row);
  // Networks other than heat: the condition that the sources of fictitious source nodes beside a
  // simple node give it (a fixed head wins over flows); false when none stands beside it.
  bool FictitiousSourcesCondition(long numnode, long& fl, float& load, float& head);
  void FormSimpleNode(long numnode, long fl1, float load1, float head1, long fl2, float load2, float head2,
                      long* outFirst, long* outSecond);
  void FormSeparateSides(const NodeRow& node);
  void FormPumpStation(const NodeRow& node);
  int FormPumps(long numnode, long in, long out, long nedge, std::vector<Element>* elements, int input[2],
                int other[2]);
  int FormRegulators(const NodeRow& node, int pumpCount, long nedge, long in, long out,
                     std::vector<Element>* elements, const Inner* edge);
  void ApplyEquipment(long numnode, long in, long out, long nledge, int type, float value, long nbranch, int side);
  // A node with an inner structure: 1 formed, 0 formed as a simple node (no inner edges), -1 failed.
  int FormStructNode(const NodeRow& node);
  // The elements of the node's inner edges (closed valves too with keepClosed); the number of inner
  // edges, -1 when an end is missing or of an unknown kind.
  int LoadInnerStructure(const NodeRow& node, bool keepClosed, InnerStructure& inner);
  // A plain inner edge or a consumer connection as an element (open, or closed with keepClosed).
  void AddEdgeElement(const NodeRow& node, const Inner& e, bool keepClosed, std::vector<Element>& elements);
  // Marks the sides of the node whose neighbour across the branch is not fictitious.
  void MarkRealSides(long numnode, InnerStructure& inner);
  // The local components of the merged sides and points, their calculation nodes and the edges
  // of the elements between them; false when the components cannot be found.
  bool LocComp(const NodeRow& node, InnerStructure& inner);
  void MarkComponent(const NodeRow& node, long glcomp);
  // Turns an inner edge's ends (kind, number) so that `from` is the equipment's input; an input
  // not recorded keeps them. False when the input is neither end.
  static bool OrientByInput(const CString& kind, const CString& number, int from[2], int to[2]);
  bool PumpCoefficients(const std::vector<CString>& pump, float& a, float& b);
  void Message(int id, int type, CString text);

  struct PstRow {
    long input;  // the input branch, -1 when not given
    int line;    // heat network: the line the station pumps (1 supply, 2 return)
  };

  CDatabNet* netDb;
  bool m_bAll;
  int m_nSystem, m_nRegime;
  CString suffix;
  double resZero = 1e-8;
  bool m_bThermal = false, m_bNewStruct = false, m_bNewStruct2 = false;
  std::vector<NodeRow> m_nodes;
  // The rows of the run, by network node.
  std::map<long, std::vector<Side>> sideLinks;  // sides, with whether the far node is real
  std::map<long, std::vector<Inner>> edges;     // inner edges with their valves
  std::map<long, std::vector<CString>> sources;  // NUMNODE, then the condition columns
  std::set<long> m_fictSources;                  // fictitious source nodes (networks other than heat)
  std::map<long, PstRow> pstations;
  std::map<long, std::vector<std::vector<CString>>> pumps;       // in NUMNODE, NUMPUMP order
  std::map<long, std::vector<std::vector<CString>>> regulators;  // in NUMNODE, NEDGE order
  std::map<long, float> m_fixPress;
  std::map<long, std::pair<long, long>> m_branchEnds;  // NBRANCH -> (NUMNODE, ANUMNODE)
};

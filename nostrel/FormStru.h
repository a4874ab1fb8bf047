// The reader of network nodes for the forming of the calculation graph: it reads the nodes, their
// branch ends, inner edges, sources, pump stations, pumps, regulators and fixed-head nodes of
// the whole network (or of one node) at once and turns each network node into calculation nodes,
// inner calculation edges and the calculation node of each branch end. The rows it makes are
// written by the forming in one transaction.
#pragma once

#include <map>
#include <vector>

#include "Calc.h"
#include "nostrel/NodeEdgeSet.h"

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
  int ReadNodeStruct(long numnode, std::vector<VOSPEDGE>& edges) const;
  void FormNode(const NodeRow& node, long glcomp);

  long nextLnode = 1, nextLedge = 1;
  std::vector<LnodeRow> lnodes;
  std::vector<LedgeRow> ledges;
  std::vector<SideMap> sides;
  // Statements after the rows: first on the network tables, then on the calculation tables.
  CStringArray netStatements, calcStatements;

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
  double InnerOpening(const Inner& e, float& res) const;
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
  long NewLnode(long numnode, long fl, float load, float headOrRes, long glcomp);
  long NewLedge(long nbranch, int flagb, long lnode, long alnode, float res, float degr);
  void SetLnodeFL(long lnode, long fl);
  void MapNode(long numnode, int count, const std::vector<long>& lnodes, bool allAlike);
  void FormSource(const NodeRow& node);
  void FormSimpleNode(long numnode, long fl1, float load1, float head1, long fl2, float load2, float head2,
                      long* outFirst, long* outSecond);
  void FormSeparateSides(const NodeRow& node);
  void FormPumpStation(const NodeRow& node);
  int FormPumps(long numnode, long in, long out, long nedge, std::vector<Element>* elements, int input[2],
                int other[2]);
  int FormRegulators(const NodeRow& node, int pumps, long nedge, long in, long out, std::vector<Element>* elements,
                     const Inner* edge);
  void ApplyEquipment(long numnode, long in, long out, long nledge, int type, float value, long nbranch, int side);
  int FormStructNode(const NodeRow& node);
  void MarkComponent(const NodeRow& node, long glcomp);
  bool PumpCoefficients(const std::vector<CString>& pump, float& a, float& b);
  void Message(int id, int type, CString text);

  CDatabNet* m_db;
  bool m_bAll;
  int m_nSystem, m_nRegime;
  CString m_strCC;
  double m_dResZero = 1e-8;
  bool m_bThermal = false, m_bNewStruct = false;
  std::vector<NodeRow> m_nodes;
  std::map<long, std::vector<Side>> m_sides;
  std::map<long, std::vector<Inner>> m_inner;
  std::map<long, std::vector<CString>> m_sources;
  std::map<long, long> m_pstInput;
  std::map<long, int> m_pstLine;  // heat network: the line the station pumps (1 supply, 2 return)
  std::map<long, std::vector<std::vector<CString>>> m_pumps;      // by node
  std::map<long, std::vector<std::vector<CString>>> m_regulators;  // by node
  std::map<long, float> m_fixPress;
  std::map<long, std::pair<long, long>> m_branchEnds;  // NBRANCH -> (NUMNODE, ANUMNODE)
};

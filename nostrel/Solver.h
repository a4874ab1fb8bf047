// The solver's side of the calculation: the exchange files with the solver program (the list, one
// input file and one output file per component), the component as plain arrays, and what the
// output file says.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "core/CString.h"

// One component's network as the solver reads it.
struct SolverInput {
  struct Node {
    double x = 0;  // geodetic height
    long fl = 1;   // kind (below 0: minus the position of the regulator edge)
    double y = 0;  // load, head or resistance by kind
    double c = 0;  // regulator setting of a regulated node
  };
  struct Edge {
    long from = 0, to = 0;
    double s = 0, code = 2, q0 = 0;
    bool regulator = false;
    double a = 1e-7, b = 1;  // resistance bounds of a regulator edge
  };
  int law = 0;
  double dh = 0.01, dq = 0.01;
  int counts[4] = {0, 0, 0, 0};  // zero-load, load, fixed-head and outlet nodes
  int nit = 1000;
  int regulated = 0;
  std::vector<Node> nodes;  // the ground node last
  std::vector<Edge> edges;  // regulator edges last
};

// The input file's text. Every field is separated by a blank whatever its size, and the
// tolerances keep their significant digits.
std::string FormatSolverInput(const SolverInput& in);

// The output file as read: line 1, the regulator lines, the value lines and the first loop list.
struct SolverOutput {
  struct Regulator {
    int edge = 0, flags = 0;
    double res = 0;
    bool ok = false;  // the line scanned as three numbers
  };
  bool hasLine1 = false, hasLine2 = false;
  int law = 0, status = 0;
  int regLinesRead = 0;
  std::vector<Regulator> regulators;
  std::vector<std::string> values;  // every line after the regulator lines
  std::vector<long> loop;           // the first loop list (status 0x10)
};
// Reads the output text; regLines regulator lines are expected after line 2.
SolverOutput ParseSolverOutput(const std::string& text, int regLines);

// A value line of the output: false when it holds "#", is not exactly one finite number, or its
// magnitude reaches the limit.
bool ParseSolverValue(const std::string& line, double limit, double& value);

// Status bits of the solver.
enum : int {
  kSolverForest = 0x02,
  kSolverFixedFlowTree = 0x04,
  kSolverBudget = 0x08,
  kSolverZeroLoop = 0x10,
  kSolverRegulators = 0x20,
};

// The arrays of one component (index 0 unused; nodes 1..n with the ground node last).
struct SolverArrays {
  int component = 0;
  long maxLnode = 0;
  std::vector<long> nodeIndex;  // by LNODE: the node's position, 0 when not in the component
  std::vector<long> lnode, numnode, type;
  // The kinds as read: a regulated node names its regulator edge by NLEDGE (type holds its
  // position once the input is written, so the arrays can be written again).
  std::vector<long> typeRead;
  std::vector<double> value, height, oldHead, oldLoad;
  std::vector<long> from, to, nledge, nbranch;
  std::vector<int> flagb;
  std::vector<double> res, code, fifth, oldFlow;
  std::map<long, long> edgeIndex;  // NLEDGE of an ordinary or regulator edge to its position
  long nodeCount = 0;              // nodes with the ground node
  long edgeCount = 0;
  long firstReg = 0;  // position of the first regulator edge (edges from there on are regulators)
  long firstLnode = 0, lastLnode = 0;
  int zeroLoad = 0, loads = 0, fixedHeads = 0, outlets = 0, regulated = 0;
  // Regulators, by position minus firstReg (grow with the component).
  std::vector<double> regSetting, regResult, regFlow, regHead;
  std::vector<int> regType;
  std::vector<CString> regNode, regObject;
  // Results as read, by position; a node of a kind without a result is kept (its row stays).
  std::vector<double> head, load, flow;
  std::vector<char> kept;
  // Gas networks: the second resistance of each edge (the local resistance of the gas law) and the
  // scale of heads (A) and of resistances (B) in the solver's units.
  std::vector<double> res2;
  double scaleA = 1, scaleB = 1;
  // Electric networks: the voltage class of each LNODE (VOLTNOM + 1 of its consumers, 0 none).
  std::vector<int> voltClass;
  // Sewer networks: the pipe of each edge position (-1 none) and, by pipe, its branch, diameter (mm),
  // length and the invert levels of its ends; the velocity and filling read back.
  struct SewerPipe {
    long nbranch = 0;
    double diam = 0, length = 0, geodh1 = 0, geodh2 = 0;
    double velocity = 0, filling = 0;
  };
  std::vector<long> pipeOf;
  std::vector<SewerPipe> pipes;
  // Water networks: the outlet nodes read back (LNODE and its pressure head).
  std::vector<std::pair<long, double>> outletHeads;
  void Clear() { *this = SolverArrays(); }
};

// The flow of a partly filled circular sewer pipe under gravity, of diameter D (m) and slope i:
// for a flow (m³/s) it finds the wetted section, then its velocity (m/s) and its filling (the
// depth as a part of the diameter). A flow above the largest the pipe carries is taken as that.
class CSewerSection {
 public:
  CSewerSection(double d, double i);
  // The half-angle β of the wetted section (clamped to 0 … π); sets the velocity.
  void SetBeta(double beta);
  double Flow() const;  // of the section set, m³/s
  void Solve(double q);
  double Velocity() const { return m_v; }
  double Filling() const;

 private:
  double m_d, m_i, m_sqrtI, m_beta = 0, m_v = 0;
};

class CDatabNet;
// One statement prepared once and run for many rows with bound numbers: `values` real numbers
// then `keys` whole numbers, in the order of the statement's parameters. Runs on the connection
// (and inside the transaction) of the database given. Run gives false once a run failed.
class RowUpdater {
 public:
  RowUpdater(CDatabNet* db, const CString& sql, int values, int keys);
  ~RowUpdater();
  RowUpdater(const RowUpdater&) = delete;
  RowUpdater& operator=(const RowUpdater&) = delete;
  bool Run(std::initializer_list<double> values, std::initializer_list<long> keys);

 private:
  void* m_st = nullptr;
  std::vector<double> m_values;
  std::vector<int> m_keys;
  std::vector<long> m_lengths;
  bool m_ok = false;
};

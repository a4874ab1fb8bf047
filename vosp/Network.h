// The network of one component as the solver holds it: flat tables indexed by edge number
// (1..M file edges, M+i the link of node i to the ground node N) and by node number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vosp {

// Entry types of the edge tables.
enum : int {
  kTypeOrdinary = 0,
  kTypeFixedHead = 1,
  kTypeCheckValve = 2048,
  kTypeFree = 32768,  // fixed-flow edges and the links of load nodes
};

// Status word bits of the output file.
enum : int {
  kStatusForest = 0x02,
  kStatusFixedFlowInTree = 0x04,
  kStatusBudgetSpent = 0x08,
  kStatusZeroLoop = 0x10,
  kStatusRegulatorFlags = 0x20,
};

// Regulator flags.
enum : int {
  kRegAtBoundBLow = 1,
  kRegAtBoundAHigh = 2,
  kRegNoInfluence = 4,
  kRegAgainstBounds = 8,
};

// The head-loss routine chosen for an entry.
enum class Law : std::uint8_t { Free, FixedHead, FixedHeadRes, CheckValve, Square, Linear, Power, Gas };

struct Regulator {
  int node = 0;  // the regulated node
  int edge = 0;  // its regulator edge
  int flags = 0;
  float boundA = 0;  // resistance bounds of the regulator edge
  float boundB = 0;
  double saved = 0;   // a saved resistance or head
  double dev = 0;     // the pressure deviation
  double savedH = 0;  // a saved head loss
};

// The loop sweeps' own copy of the tree and the loops. Every tree edge is kept at the position of
// its child node in a walk of the tree that takes each node's largest subtree first, so a node's
// first child follows it directly and every path up the tree is a few runs of consecutive
// positions, walked downwards; the values of the chords lie in chord order. The edge tables hold
// the same values again once a solution ends.
struct SweepTables {
  std::vector<int> pos;      // per node: its position (a root has a position of its own, no edge)
  std::vector<int> up;       // per position: the parent's position
  std::vector<int> runHead;  // per position: the first position of its run
  std::vector<int> edge;     // per position: the tree edge
  std::vector<signed char> sgn;
  std::vector<double> Q, H, Hd, R;  // H: head loss in the tree's direction (child to parent)
  std::vector<float> n, E;
  std::vector<Law> law;
  // Per chord position: positions of its two ends and of the top of its loop, and its values.
  std::vector<int> cu, cv, ct;
  std::vector<double> cQ, cH, cHd, cR;
  std::vector<float> cn, cE;
  std::vector<Law> claw;
  // Per balancing loop c: its tree edges in lp[lpStart[c] .. lpStart[c + 1]), from the chord's from
  // node up to the top as ~position (their head losses are subtracted), then from its to node up
  // to the top as position.
  std::vector<int> lpStart, lp;
};

struct Network {
  // Lines 1 and 2 of the input.
  int lawCode = 0;
  int status = 0;
  int M = 0;  // file edges
  int N = 0;  // nodes, the ground node last
  float DH = 0, DQ = 0;
  int counts[4] = {0, 0, 0, 0};  // echoed unchanged
  int budget = 0;                // iterations left (NIT at the start)
  int G = 0;                     // regulated nodes
  float X0 = 0;                  // reference height of the ground node

  int K = 0;  // M + N + 1 entries

  // Per-entry tables (K entries).
  std::vector<int> from, to, type;
  std::vector<double> R, Q, h, hd;
  std::vector<float> n, E;
  std::vector<Law> law;
  std::vector<signed char> sgn;  // +1 when a tree edge is stored child to parent, -1 reversed, 0 chord

  // Tree tables.
  std::vector<int> parent, parentEdge, depth;  // per node (N + 1 entries)
  std::vector<int> order;                      // working order of the entries 1..K-2
  std::vector<int> chords;                     // chords in the order found
  std::vector<int> top;                        // per chord position: the top node of its loop
  std::vector<int> active;                     // active balancing loops (chord positions)
  int nonFree = 0;                             // entries that are not free
  int kept = 0;                                // kept entries of the order
  int balancing = 0;                           // the first `balancing` chords are balancing loops

  std::vector<Regulator> regs;
  // Flows, head losses and slopes of every entry before the regulators' probes, so that a probe cut
  // short by the budget leaves the last full solution (sized once, at the first probe).
  std::vector<double> keptQ, keptH, keptHd;
  SweepTables sweep;

  // Per-node scratch for building the tree (adjacency in compressed rows).
  std::vector<int> adjStart, adjEdge, dsu;

  int Link(int node) const { return M + node; }
};

// State that lasts from one file of a list to the next.
struct Session {
  double relaxation = 0.25;
  int sampleOffset = 0;
};

}  // namespace vosp

// Graph routines over a network given as arrays: packed adjacency, connected components, a path
// between two nodes, deletion of branches and dead ends, rings; point in polygon and angles.
#pragma once

#include "core/wintypes.h"

ULM_EXPORT bool FormAdj(long nNode, long nBranch, long* nodeFrom, long* nodeTo, unsigned char* valid, long* start,
                        long* adjNode, long* adjBranch, int undirected);
ULM_EXPORT int DelBranchAdj(long nNode, long& nBranch, long* start, long* adjNode, long* adjBranch,
                            unsigned char* valid, long node1, long node2, long branch, int undirected);
ULM_EXPORT bool SdepthR(long nNode, long nBranch, long* adjNode, long* start, unsigned char* valid, long* adjBranch,
                        long& nComp, long* comp, long* stack, int nStart, int baseComp, int* startComps,
                        long* startNodes);
ULM_EXPORT long FindPath(long nNode, long nBranch, long* start, long* adjNode, long* adjBranch, unsigned char* valid,
                         long from, long to, long* pathNodes, long* pathBranches, long* comp);
ULM_EXPORT int DelBranchTerm(long nNode, long& nBranch, long* start, long* adjNode, long* adjBranch,
                             unsigned char* valid, int undirected);
// Point in polygon (the n edges from point i to point i+1): 0 inside or on the border, 1 outside.
ULM_EXPORT int reg_find(double x, double y, int n, double* xs, double* ys);
// Branches crossed by the segment a-b: their count; nearest is the crossed branch nearest to a.
ULM_EXPORT int GetInters(long nNode, long nBranch, long* nodeFrom, long* nodeTo, unsigned char* valid, double* xs,
                         double* ys, double ax, double ay, double bx, double by, long& nearest, double& unused1,
                         double& unused2, double& dist);
ULM_EXPORT int GetAngle(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                        double& cosA, double& sinA, double& angle);

class ULM_EXPORT CGraph {
 public:
  CGraph();
  CGraph(long nNode, long nBranch, long* nodeFrom, long* nodeTo, unsigned char* valid, int undirected);
  ~CGraph();
  CGraph(const CGraph&) = delete;
  CGraph& operator=(const CGraph&) = delete;

  void InitGraph(long nNode, long nBranch, long* nodeFrom, long* nodeTo, unsigned char* valid, int undirected);
  void MarkBrValid(bool v);
  bool FormAdj2();
  int DelBranchAdj(long node1, long node2, long branch);
  bool BreakComp(long& nComp, long* comp, long* stack, int nStart, int baseComp, int* startComps,
                 long* startNodes);
  bool BreakCompS(long& nComp, long* comp);
  long FindPath2(long from, long to, long* pathNodes, long* pathBranches, long* comp);
  int DelBranchTerm2();
  int DelBranchTerm();
  // Prunes the dead ends, labels the components left (comp, compSize: new arrays the caller frees
  // with delete[]) and returns the number of components of more than one node.
  int FindRings(long& nRings, long*& comp, long*& compSize);

  long m_nNode;
  long m_nBranch;
  long* m_pNodeFrom;
  long* m_pNodeTo;
  unsigned char* m_pValid;
  int m_bUndirected;
  long* m_pStart;
  long* m_pAdjNode;
  long* m_pAdjBranch;
  bool m_bReady;
};

// Stored paths over the calculation graph (and traces over the network graph): their tables, the
// shortest chain through several points, the transfer of a path to the other line, the other
// regime or a second network base, and the entries the map program binds by name.
#pragma once

#include <vector>

#include "core/CArray.h"
#include "core/CString.h"
#include "semvolt/DatabNet.h"

// One graph node that belongs to a marked object (a network node or branch).
struct ULM_EXPORT VOSPPATHNODE {
  unsigned char kind = 255;  // 3 node, 0 branch
  long NUMNODE = -1;
  long NBRANCH = -1;
  long LNODE = -1;  // calculation node, or the network node of a trace
  int GLCOMP = -1;  // component (of a trace: the network component of the node)
  long GetNum() const { return kind == 3 ? NUMNODE : kind == 0 ? NBRANCH : -1; }
};

// "pathname", "pathnamc", "pathobj", "pathobjc" and the same with "trac" for traces.
ULM_EXPORT void GetPathTableName(CString& out, bool nameTable, int system, int regime, bool isPath);

// The name table of paths or traces, of one person unless person is -1.
class ULM_EXPORT CPathName : public CRecordNet {
 public:
  CPathName(bool isPath, CDatabNet* db, int system, int regime, long person);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  unsigned char m_system, m_regime, m_isPath;
  long m_person;
  long m_NUMPATH = 0;
  CString m_NAMEPATH;
  BYTE m_MODEPATH = 0;
  int m_PERSON = 0;
  BYTE m_flagb = 0;
};

// A calculation edge of one component with its weights by criterion (read by the path builder).
struct ULM_EXPORT VOSPRAPATHEDGE : VOSPPATHNODE {
  long NLEDGE = 0, ALNODE = 0;
  long ANUMNODE = -1;  // network node of the end node
  int FLAGB = 0;
  double res = 0, hops = 0, LENGTH = 0;
  // 1 resistance, 2 one per edge, 3 length, any other criterion 100000.
  double GetWeight(int criterion) const;
};
// The calculation edges of a component in component and NLEDGE order, weights set by edge kind.
ULM_EXPORT bool ReadVospraPath(CDatabNet* db, int system, int regime, int glcomp, std::vector<VOSPRAPATHEDGE>& out);

// The shortest chain search over a compact graph (nodes 1..n; half-edges start[v]..start[v+1]-1
// with the far node adj[j] and the weight w[j]). Labels as a permanent-label search: a node is
// made permanent in order of distance, the lowest number first among equals.
class ULM_EXPORT CPathSearch {
 public:
  CPathSearch(long n, long m, const std::vector<long>& start, const std::vector<long>& adj,
              const std::vector<double>& w);
  // 0, or -1 no graph, -2 a node outside 1..n, -3 source equal to target, or a node number when
  // the target cannot be reached from the source.
  long ShortPath(long source, long target, std::vector<long>& chain);
  // Goes on from the last search towards another target.
  long Resume(long newTarget, std::vector<long>& chain);

 private:
  long RunUntil(long target);
  void Trace(long target, std::vector<long>& chain) const;
  long m_n, m_m;
  const std::vector<long>& m_start;
  const std::vector<long>& m_adj;
  const std::vector<double>& m_w;
  std::vector<long> m_label;
  std::vector<double> m_dist;
  long m_source = 0, m_current = 0;
};

// The chain through the points in order (points[1..k], 0 for a point outside the graph): error 0,
// 2 a search failed, 3 a resumed search failed, 13 no half-edge between two chain nodes. Nodes
// and half-edges are 1-based (index 0 unused).
ULM_EXPORT long FindMultiPath(long n, long m, const std::vector<long>& start, const std::vector<long>& adj,
                              const std::vector<double>& w, const std::vector<long>& points, std::vector<long>& outNodes,
                              std::vector<long>& outHalfEdges);
// 1-based position of value in values[1..count], 0 when absent.
ULM_EXPORT long FindIndex(const std::vector<long>& values, long count, long value);

// Path transfer: writes the variant of a stored path on another line (kind 2), the nominal
// variants of a current-regime path (kind 3) or the same path in a second base (kind 1).
// 0 done, -1 when a base could not be read or written (nothing of the variant changed), 2, 7, 10
// refused with a message. A copy (kind 1) takes the
// path's own number in compDb unless another path holds it there; copyNumber gets the number it
// took (-1 when refused or a base could not be read).
ULM_EXPORT int MakeCorrespPath(int system, int kind, int regime, long numpath, long person, int targetLine,
                               int sourceLine, CDatabNet* db, CDatabNet* compDb, long* copyNumber = nullptr);

// Deletes paths (name and object rows together) in one transaction; false when a statement failed.
ULM_EXPORT bool DeletePaths(CDatabNet* db, bool isPath, int system, int regime, const std::vector<long>& numbers);

extern "C" {
// Builds a path or trace through the parameter dialog; true when one was written.
ULM_EXPORT bool WPathVosp(unsigned char system, unsigned char regime, long person, unsigned char checkMode,
                          unsigned char mode, unsigned char pointKind, CArray<unsigned char, unsigned char>* kinds,
                          CArray<long, long>* numbers, long* numPath, CString* namePath, unsigned char* showGraph, unsigned char* goToSelection);
// The person's latest path, trace or localisation region.
ULM_EXPORT bool WPathExist(CDatabNet* db, long person, long* num, CString* name, unsigned char system,
                           unsigned char regime, unsigned char* flag, unsigned char isPath, unsigned char isLocaliz);
// The deletion dialog; true when closed with OK.
ULM_EXPORT bool WPathDel(CDatabNet* db, long person, long keep1, long keep2, unsigned char system,
                         unsigned char regime, unsigned char isPath, unsigned char isLocaliz);
// The choice of a stored path for a piezometric graph or profile, optionally compared with a
// second network base: 0 cancelled, 1 one path, 2 comparison (compDb open, path copied, compPath the
// number of the copy in compDb), -1 the comparison base's region row cannot be read.
ULM_EXPORT int PiezomGetAndRun(CDatabNet* mainDb, CDatabNet* netDb, bool pathMode, int system, int regime,
                               long person, int baseNum, long* numPath, int* compPath, CString* pathName, int* line,
                               CDatabNet* compDb, CString* compName);
}

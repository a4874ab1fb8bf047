// Localisation of a damaged region: the graph of the whole network in memory (connection points
// of the nodes, branch lines and inner edges) and the search for the valves that cut the damaged
// place off from every source, the region left empty and the consumers that lose their supply.
#pragma once

#include <vector>

#include "core/CString.h"
#include "core/wintypes.h"
#include "semvolt/NetGraph.h"
#include "tolvar/AArray.h"

class CWnd;
class CDatabNet;
class CProgressDlg;

// One graph node: a connection (NODEXT) or an inner point of a network node.
struct LOCNODE {
  long NUMNODE = 0;
  long index = 0;
  long number = 0;
  long external = 0;  // 1 connection, 0 inner point
  long kind = 0;      // TYPETOPO of the node's type
};

// One graph branch: a line of a network branch or an inner edge of a node.
struct LOCBRANCH {
  long NUMNODE1 = 0, NUMNODE2 = 0;
  long number1 = 0, number2 = 0;
  long object = 0;        // NBRANCH of a line, NEDGE of an inner edge
  long line = 0;          // NLINE of a line in a several-line network; -1 for an inner edge
  float opening = -1;     // -1 a branch line; a valve's opening, 0.1 not recorded, 0 closed
  double resistance = -1;
  long external1 = 0, external2 = 0;
  BYTE mark = 0;          // nomaybeloc of a valve; the direction mark in directed runs
  bool IsLine() const { return line >= 0 || opening < 0; }
};

class ULM_EXPORT CLocaliz : public CGraph {
 public:
  CLocaliz(CWnd* owner, long person, long system, long regime, bool consumerFeeds, bool openClosed, bool useBlocked,
           long line, CMMap<long, long>* damagedBranches, CMMap<long, long>* damagedEdges);
  ~CLocaliz();

  void SetOrder(bool hasNumOrd, long order);
  void SetName(long width, const CString& name);
  // The number of graph branches (more than 0), 0 no branch, -1 a read failed, -2 inconsistent
  // branch rows or a node structure that cannot be read, -3 a damaged element not in the graph.
  long BuildGraph();
  bool GetBranchEnds(const LOCBRANCH& branch, long& end1, long& end2, bool report);
  CString GetBranchKey(const LOCBRANCH& branch) const;
  // The whole run: 1 ended, 0 no branch, -1 a failure of the bases or the graph, -2 inconsistent
  // data or a directed run fed from both sides, -3 a damaged element not in the graph or a
  // directed run fed from neither side, -4 a path to a feed without an element that can close.
  long Run();

  double GetLoad() const { return m_dLoad; }
  long GetLoadNodeCount() const { return m_nLoadNodes; }
  long GetLoadRowCount() const { return m_nLoadRows; }
  void WriteRes(const CString& line);

  // Graph and results, read by the callers and the tests.
  long m_nNodes = 0, m_nBranches = 0;
  std::vector<LOCNODE> m_nodes;
  std::vector<LOCBRANCH> m_branches;
  std::vector<long> m_sources, m_feeds, m_starts, m_comp;
  CMMap<long, bool> m_mapRegionNodes;
  CMStringTo<int> m_mapRegionBranches;
  CMStringTo<int> m_mapDamaged;
  CMMap<long, long> m_mapCutOpen, m_mapCutOpenAll, m_mapCutClosed, m_mapCutClosedAll;
  std::vector<long> m_cutOff;  // NUMNODE of every consumer that is fed now and is cut off
  long m_nValvesToClose = 0;
  long m_nLocaliz = 1;
  CString m_strResPath;
  // The run's progress window while it runs (its Cancel is never asked: a run is not interrupted).
  CProgressDlg* m_pProgress = nullptr;

 private:
  long Localize();
  long AddGraphNode(long numnode, long number, bool external, long kind);
  void Alias(long numnode, long number, bool external, long target);
  bool AddGraphBranch(const LOCBRANCH& branch, bool check);
  long ExtIndex(long numnode, long number) const;
  long InnerIndex(long numnode, long number) const;
  void ReportBadBranch(long nbranch);
  bool FindCuts(bool open, bool all);
  bool CutPaths(long start, bool open, bool all);
  long DropUnneededCuts(bool open, bool all);
  CMMap<long, long>& GetCutMap(bool open, bool all);
  void MarkConsumers(bool first);
  long CollectRegion(const std::vector<long>& regionComps);
  void Recompute();
  bool IsFeed(long node) const;
  void Message(const CString& text, UINT type);
  // Stores the region in locreg and locobj in one transaction, replacing the person's earlier ones.
  bool SaveRegion();
  bool HasSelectionTables() const;
  bool SelectListDocuments();
  CString DefaultName() const;
  // Load mode: the loads of the consumers left joined to the damaged place; 1, or -1 when a
  // consumer's loads cannot be read.
  long SumLoadCutOff();

  CWnd* m_pOwner;
  CDatabNet* m_pNetDB;
  CDatabNet* m_pCityDB;
  long m_nPerson, m_nSystem, m_nRegime;
  bool m_bConsumerFeeds, m_bOpenClosed;
  long m_bUseBlocked;
  long m_nLine;
  bool m_bKanal = false, m_bLoadMode = false, m_bDirected = false;
  double m_dLoad = 0;
  long m_nLoadNodes = 0, m_nLoadRows = 0;
  CMMap<long, long>* m_pDamagedBranches;
  CMMap<long, long>* m_pDamagedEdges;
  long m_nNameWidth = -1;
  CString m_strName;
  bool m_bHasNumOrd = false;
  long m_nOrder = -1;
  long m_nMaxNode = 0, m_nExtSlots = 1, m_nInnerSlots = 1;
  std::vector<long> m_extIndex, m_innerIndex;
  std::vector<long> m_from, m_to, m_work, m_pathNodes, m_pathBranches;
  std::vector<unsigned char> m_valid;
  std::vector<BYTE> m_consState;
  long m_nComp = 0;
  long m_nCutsTotal = 0;
  long m_nStartDone = 0;  // start nodes handled by the cut search in progress
  struct ResFile;  // the report file, text with LF line ends
  ResFile* m_pRes = nullptr;
  void ProgressShow(UINT caption);
  void ProgressStatus(const CString& text, int pos = -1);
  void ProgressRange(int lower, int upper);
  void ProgressPos(int pos);
  void ProgressDestroy();
};


// The default name of a region: the names of the damaged branches, then of the damaged valves,
// joined by ", " while they fit into *width characters (read from locreg when below 0); every name
// goes into list when one is given. The number of names in the name; 0 none (or a name query
// failed), -1 the width cannot be read.
ULM_EXPORT int FormLocName(CDatabNet* db, CMMap<long, long>* branches, CMMap<long, long>* edges, long* width,
                           CString* name, CStringArray* list);

extern "C" {
// The localisation of the marked branches and valves with its dialog: 0 cancelled or no graph, 1
// done, negative a failure (as CLocaliz::Run).
ULM_EXPORT int Localiz(CWnd* owner, long person, long system, long regime, CMMap<long, long>* branches,
                       CMMap<long, long>* edges);
// The part of a sewerage network that drains through the damaged branches.
ULM_EXPORT int KanalZ(CWnd* owner, long person, long system, CMMap<long, long>* branches);
}

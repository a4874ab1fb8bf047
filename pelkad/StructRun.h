// The recordsets that loading and drawing a node's structure read, made once for a run of nodes
// over the same bases and opened again under each node's parameters. The export that draws one
// node at a time keeps the last run (KeptStructRun) while its bases stay the same connections and
// their tables stay as they were; every other caller makes one for its call.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "pelkad/Classifiers.h"
#include "pelkad/Recordsets.h"
#include "pelkad/WorkingSet.h"
#include "semvolt/Grafstr.h"
#include "semvolt/MapTables.h"

// The map objects of a group of edges: the filter "VIDOBJ=4 AND NUM IN (?,...)". Only the number,
// level and type are read (the load takes nothing else; an outline kept in the row, XY or XYB, can
// be long).
class EdgeObjects : public Tb_scr {
 public:
  EdgeObjects(CDatabNet* db, CString table) : Tb_scr(db, table) { m_nFields = 3; }
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMList[kListParams] = {};
};

// The points of a group of branches: the filter "VIDOBJ=0 AND NUM IN (?,...)", sorted by branch
// and point.
class BranchPoints : public Tb_scrxy {
 public:
  using Tb_scrxy::Tb_scrxy;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMList[kListParams] = {};
};

// The node's valves as the valve list (Secdlg::LoadValveList) takes them: the name, position, equipment
// code and input, and the turns, opening and diameter where the table has them. The columns
// the list does not read (the node, edge, equipment type, resistances, CODTV, VIDOBJ) are not
// fetched; the optional columns' indexes stay as Tb_valv probed them.
class ValveList : public Tb_valv {
 public:
  ValveList(CDatabNet* db, CString table);
  void DoFieldExchange(CFieldExchange* pFX) override;
};

class StructRun {
 public:
  StructRun(CDatabNet* net, CDatabNet* graphics, CDatabNet* classifiers);
  ~StructRun();
  StructRun(const StructRun&) = delete;
  StructRun& operator=(const StructRun&) = delete;

  // A recordset made by `make` on first use and kept in `slot` for the rest of the run; its
  // one-time settings (filters, sorts, optional columns) belong in `make`.
  template <class T, class Make>
  T& Get(std::unique_ptr<T>& slot, Make make) {
    if (!slot) slot = make();
    return *slot;
  }

  // Closes whichever of the run's recordsets a failed step left open.
  void CloseAll();

  CDatabNet *m_pNet, *m_pGraphics, *m_pClassifiers;
  // The load (LoadStruct).
  std::unique_ptr<Tb_tplev> m_pTplev;
  std::unique_ptr<Tb_tpln> m_pTpln;
  std::unique_ptr<Qu_selin> m_pExits;
  int m_nNLineColumn = -2;  // NODEXT's NLINE, -2 until asked
  std::unique_ptr<Tb_crrs> m_pCorresp;
  std::unique_ptr<Tb_site> m_pSites;
  std::unique_ptr<Tb_pump> m_pPumps;
  std::unique_ptr<Tb_regul> m_pRegulators;
  // The node's edges with their valves: a working set of the kept run (its screen recordsets the
  // run's) whose select list is the loading working set's, opened again under each node
  // (LoadStruct); made again when a working set's list differs.
  std::unique_ptr<Qu_seled> m_pEdgeRows;
  // The export's lists (valves, equipment states).
  std::unique_ptr<ValveList> m_pValves;
  int m_nInstructField = -2;  // DESEQUIP's INSTRUCT, -2 until asked
  std::unique_ptr<Tb_eqst> m_pStates;
  // The recordsets and the writer of the map objects, bound to one connection: the graphics
  // base's, or the network base's, which the graphics base is joined into for each node's
  // transaction (made once for the run all the same: their statements are prepared again under
  // each node's join).
  struct Screens {
    // The node's and its branches' map objects (the working set's m_pScr, and m_pScrxy where the
    // object rows keep no outline).
    std::unique_ptr<Tb_scr> screen;
    std::unique_ptr<Tb_scrxy> screenPoints;
    // The load's map objects of the node's edges (LoadEdgeObjects).
    std::unique_ptr<EdgeObjects> edgeObjects;
    // The drawing (WriteInnerGraphics): the branch points and the map-object writer, whose tables
    // are closed with the run's recordsets (CloseAll) and whose objects each start anew.
    std::unique_ptr<BranchPoints> branchPoints;
    std::unique_ptr<Cgrafstr> writer;
  };
  // Those bound to `db`, the run's graphics or network connection; null for another.
  Screens* ScreensOn(const CDatabNet* db) {
    return db == m_pGraphics ? &m_screens[0] : db == m_pNet ? &m_screens[1] : nullptr;
  }
  // The redraw: the node's scheme edges, and where the bases' table lists hold the tables it
  // looks for (kept with the run, which ends when a base's schema changes); -2 until asked.
  std::unique_ptr<Tb_edged> m_pScheme;
  int m_nTplevTable = -2;   // the classifiers' TPLEV
  int m_nSchemeTable = -2;  // the network's EDGEGED, a table of its own or linked

  // Readings of the classifier base that do not depend on the node: kept from one call of the kept
  // run to the next while that base's data stamp stays what it was (KeptStructRun), so that a
  // change of its rows, by this connection or another, has them read again. Null in every other run.
  struct Readings {
    bool levels = false;  // TPLEV's (level, line type) pairs
    std::vector<int> levelLevel, levelType;
    struct Line {
      BYTE type;
      CString name;
      float size;
      BYTE levMin, levMax;
    };
    bool lines = false;  // TPLINE by TYPBLINE
    std::vector<Line> lineTypes;
    struct NodeType {
      bool found;
      BYTE typeScr, invalv, structure;
    };
    std::map<int, NodeType> nodeTypes;  // CORRESP by TYPENODE
    int statesDiamField = -3;           // the valve list's diameter column the kinds were told under; -3 none
    CArray<int, int> stateCodes, stateKinds;
    CStringArray stateNames;
  };
  Readings* m_pReadings = nullptr;
  bool m_bKept = false;  // the export's kept run (KeptStructRun), serving call after call

 private:
  friend StructRun* KeptStructRun(CDatabNet*, CDatabNet*, CDatabNet*);
  struct Base {
    void* hdbc = nullptr;
    CString connect;
    long long stamp = -1;
  };
  Base m_bases[3];
  Screens m_screens[2];  // on the graphics connection, on the network connection
  long long m_nDataStamp = -1;  // the classifier base's, when the readings were kept; -1 none
  Readings m_readings;
};

// The run kept for these bases: the last one where the same three connections are open and our
// driver's schema stamp of each is what it was (no table made, changed or removed since, by any
// connection), else a new one. Its readings (m_pReadings) are kept only while the classifier base's
// data stamp is what it was and that base had no transaction open when stamped. Null where a base tells no
// stamp (another driver, a server): the caller then makes a run of its own for the call.
StructRun* KeptStructRun(CDatabNet* net, CDatabNet* graphics, CDatabNet* classifiers);

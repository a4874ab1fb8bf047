// Loading a node's inner structure into the working set: settings, line types and levels, the
// node's exits, type and site diameters, its edges with their valves, its position on the map, the
// map objects of its edges, and its pumps and regulators.
#include <algorithm>
#include <map>
#include <set>
#include <type_traits>
#include <utility>

#include "OpenForward.h"
#include "Outline.h"
#include "StructRun.h"
#include "pelkad/Classifiers.h"
#include "pelkad/Recordsets.h"
#include "pelkad/WorkingSet.h"
#include "res/mirsolt.h"
#include "semvolt/CurBases.h"
#include "semvolt/MapTables.h"
#include "tolvar/StringRc.h"

namespace {

bool Contains(const CArray<int, int>& list, int value) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    if (list[i] == value) return true;
  return false;
}

// The kept run's recordset of the node's edges with their valves, with the select list and optional
// columns of the working set that loads (the same for every working set of the run, whose tables
// stay as they were), bound to its node.
Qu_seled& EdgeRows(StructRun& run, const Qu_seled& ws) {
  std::unique_ptr<Qu_seled>& rows = run.m_pEdgeRows;
  if (rows && (rows->m_strSelect != ws.m_strSelect || rows->m_nFields != ws.m_nFields)) {
    if (rows->IsOpen()) rows->Close();
    rows.reset();
  }
  if (!rows) {
    rows = std::make_unique<Qu_seled>(ws.m_pDbNet, "EDGE", ws.m_pDbGraph, &run);
    rows->m_strSelect = ws.m_strSelect;
    rows->m_nFields = ws.m_nFields;
    rows->m_strFilter = ws.m_strFilter;
    rows->m_nParams = ws.m_nParams;
  }
  for (auto [to, from] : {std::pair{&rows->m_nColDIAMEDGE, ws.m_nColDIAMEDGE},
                          {&rows->m_nColWHATEQ, ws.m_nColWHATEQ},
                          {&rows->m_nColNUMROLLV, ws.m_nColNUMROLLV},
                          {&rows->m_nColDIAMV, ws.m_nColDIAMV},
                          {&rows->m_nColCODTV, ws.m_nColCODTV},
                          {&rows->m_nColRES, ws.m_nColRES},
                          {&rows->m_nColFlagB, ws.m_nColFlagB}})
    *to = from;
  rows->m_NUMNODEParam = ws.m_NUMNODEParam;
  return *rows;
}

}  // namespace

int ParseOutline(Tb_scr& scr, CArray<float, float>& xs, CArray<float, float>& ys) {
  if (scr.m_nXY >= 0) return ParsePairList(scr.m_XY, xs, ys);
  return UnpackPointPairs(scr.m_XYB, xs, ys);
}

int Qu_seled::LoadStruct(CDatabNet* classifiers, CString) {
  // The run's recordsets, or this call's own.
  std::unique_ptr<StructRun> own;
  if (!m_pRun) {
    own = std::make_unique<StructRun>(m_pDbNet, m_pDbGraph, classifiers);
    m_pRun = own.get();
  }
  struct Forget {
    Qu_seled* ws;
    bool own;
    ~Forget() {
      if (own) ws->m_pRun = nullptr;
    }
  } forget{this, own != nullptr};
  StructRun& run = *m_pRun;
  // Settings of the base.
  GetKeyValue(-1, "", "MODECOND", 2, m_nModeCond);
  GetKeyValue(-1, "", "VOSPRA", 0, m_nVospra);
  GetKeyValue(-1, "", "SHIFTVAL", 1.5f, m_fShiftVal);
  GetKeyValue(-2, "", "SIZX", 250, m_nSizX);
  GetKeyValue(-2, "", "SIZY", 250, m_nSizY);
  if (m_nColDIAMV == -1) m_nVospra = 0;
  if (m_fShiftVal < 0.1f) m_fShiftVal = 1.0f;

  // Drawing levels by line type.
  CArray<int, int> tplevLevel, tplevType;
  StructRun::Readings* const kept = run.m_pReadings;
  if (m_nTplev > -1) {
    if (kept && kept->levels) {
      for (size_t i = 0; i < kept->levelLevel.size(); ++i) {
        tplevLevel.Add(kept->levelLevel[i]);
        tplevType.Add(kept->levelType[i]);
      }
    } else {
      Tb_tplev& lev = run.Get(run.m_pTplev, [&] { return std::make_unique<Tb_tplev>(classifiers, "TPLEV"); });
      if (OpenForwardAgain(lev) == 1) {
        for (; !lev.IsEOF(); lev.MoveNext()) {
          tplevLevel.Add(lev.m_dlevel);
          tplevType.Add(lev.m_type);
        }
        lev.Close();
        if (kept) {
          kept->levelLevel.assign(tplevLevel.GetData(), tplevLevel.GetData() + tplevLevel.GetSize());
          kept->levelType.assign(tplevType.GetData(), tplevType.GetData() + tplevType.GetSize());
          kept->levels = true;
        }
      }
    }
    m_aTplevLevel.Append(tplevLevel);
    m_aTplevType.Append(tplevType);
  }

  // Line types of inner edges.
  {
    Tb_tpln& tpln = run.Get(run.m_pTpln, [&] {
      auto rs = std::make_unique<Tb_tpln>(classifiers, "TPLINE");
      rs->m_nLevelTable = m_nTplev;
      if (m_nTplev < 0) rs->m_nFields += 2;
      rs->m_strSort = "TYPBLINE";
      return rs;
    });
    std::vector<StructRun::Readings::Line> read;
    if (!kept || !kept->lines) {
      if (OpenForwardAgain(tpln) != 1) return -1;
      for (; !tpln.IsEOF(); tpln.MoveNext())
        read.push_back({tpln.m_TYPBLINE, tpln.m_NAMTP, tpln.m_SIZEVAL, tpln.m_LEVMN, tpln.m_LEVMX});
      tpln.Close();
      if (kept) {
        kept->lineTypes = std::move(read);
        kept->lines = true;
      }
    }
    for (const StructRun::Readings::Line& line : kept ? kept->lineTypes : read) {
      m_aTYPBLINE.Add(line.type);
      m_aNAMTP.Add(line.name);
      m_aSIZEVAL.Add(line.size);
      if (tplevLevel.GetSize() == 0) {
        const int lo = std::min(line.levMin, line.levMax), hi = std::max(line.levMin, line.levMax);
        for (int level = lo; level <= hi; ++level)
          if (!Contains(m_aLevels, level)) {
            m_aLevels.Add(level);
            m_aLevelNames.Add(CString());
          }
      } else {
        for (INT_PTR i = 0; i < tplevType.GetSize(); ++i)
          if (tplevType[i] == line.type && !Contains(m_aLevels, tplevLevel[i])) {
            m_aLevels.Add(tplevLevel[i]);
            m_aLevelNames.Add(CString());
          }
      }
    }
    if (m_aTYPBLINE.GetSize() == 0) return -1;
  }

  // The node's exits.
  {
    if (run.m_nNLineColumn == -2) run.m_nNLineColumn = Tb_nodext(m_pDbNet, "NODEXT").isField("NLINE");
    m_nColNLINE = run.m_nNLineColumn;
    Qu_selin& exits = run.Get(run.m_pExits, [&] {
      auto rs = std::make_unique<Qu_selin>(m_pDbNet, "BRANCH");
      rs->m_nNLineField = m_nColNLINE;
      rs->Statement();
      return rs;
    });
    m_nColFlagB = exits.isField("FLAGB");
    m_bPairedLines = m_nColFlagB > -1 ? 1 : 0;
    if (m_nColFlagB > -1) {
      m_strSelect += ", EDGE.FCODEDGE, VALVE.PERCOPN";
      m_nFields += 2;
    }
    exits.m_NUMNODEParam = m_nNumNode;
    if (m_nColNLINE > -1) m_aExitCount.RemoveAll();
    if (exits.IsOpen()) exits.Close();
    if (OpenForward(exits, exits.m_strSelect) != 1) return -1;
    const bool counted = m_nColNLINE > -1 && !m_bPairedLines;
    long previous = 0;
    for (; !exits.IsEOF(); exits.MoveNext()) {
      if (m_nColNLINE > -1 && exits.m_NLINE > 1) m_bMultiLine = 1;
      if (m_nBranches == 0) {
        m_strNodeName = exits.m_NAMENODE;
        m_nTypeNode = exits.m_TYPENODE;
      }
      const bool fromHere = exits.m_BRANCHNUMNODE == m_nNumNode;
      m_aFarName.Add(fromHere ? exits.m_NAMJOIN2 : exits.m_NAMJOIN1);
      m_aNPARAL.Add(exits.m_NPARAL);
      m_aFromHere.Add(fromHere ? 1 : 0);
      m_aNBRANCH.Add(exits.m_NBRANCH);
      m_aNODEXT.Add(exits.m_NODEXT);
      m_aDIAM.Add(10.0f);
      m_aTFB.Add(m_bPairedLines ? 2 - exits.m_NODEXT % 2 : 0);
      if (exits.m_NBRANCH != previous) {
        previous = exits.m_NBRANCH;
        ++m_nBranches;
        if (counted) m_aExitCount.Add(1);
      } else {
        ++m_nExtraExits;
        if (counted) ++m_aExitCount[m_aExitCount.GetSize() - 1];
      }
      // With paired pipes the pipe of an exit is its parity (0 supply, 1 return): it chooses the
      // suffix of its name and the count it goes into, whatever numbers NLINE gives the lines.
      const int pipe = 1 - exits.m_NODEXT % 2;
      int line = m_bPairedLines ? pipe : 2;
      if (m_nColNLINE > -1) {
        line = exits.m_NLINE;
        m_aNLINE.Add(exits.m_NLINE);
      }
      m_aLineNo.Add(line);
      m_aExitNo.Add(exits.m_NODEXT);
      m_aExitName.Add(GetExitName(m_nBranches + m_nExtraExits - 1, m_bPairedLines ? pipe : 0));
      if (m_bPairedLines && pipe != 0)
        ++m_nExitsEven;
      else
        ++m_nExitsOdd;
    }
    exits.Close();
  }
  // Without exits the node's type, and with it its presentation, is unknown.
  if (m_nBranches == 0) {
    AfxMessageBoxFE(IDS_PELKAD_NO_EXITS, m_nNumNode);
    return -1;
  }

  // The node's type.
  {
    Tb_crrs& crrs = run.Get(run.m_pCorresp, [&] {
      auto rs = std::make_unique<Tb_crrs>(classifiers, "CORRESP");
      rs->m_strFilter = "TYPENODE=?";
      rs->m_nParams = 1;
      return rs;
    });
    StructRun::Readings::NodeType type{};
    if (kept && kept->nodeTypes.count(m_nTypeNode)) {
      type = kept->nodeTypes[m_nTypeNode];
    } else {
      crrs.m_TYPENODEParam = BYTE(m_nTypeNode);
      if (OpenForwardAgain(crrs) != 1) return -1;
      type = {!crrs.IsEOF(), crrs.m_TYPESCR, crrs.m_INVALV, crrs.m_STRUCT};
      crrs.Close();
      if (kept) kept->nodeTypes[m_nTypeNode] = type;
    }
    if (!type.found) return -1;
    m_nTypeScr = type.typeScr;
    m_nInvalv = type.invalv;
    m_nStruct = type.structure;
  }

  // Diameters of the exits' sites: the site of each exit's branch (and line, on paired pipes) that
  // touches the node, the first in NSITE order where the branch starts at the node and the last
  // where it ends there, read by one statement for each group of kListParams branches.
  {
    Tb_site& site = run.Get(run.m_pSites, [&] {
      auto rs = std::make_unique<Tb_site>(m_pDbNet, "SITE");
      rs->m_nTfbField = m_bPairedLines ? 1 : -1;
      if (m_bPairedLines) ++rs->m_nFields;
      rs->m_nDiamField = rs->isField("DIAM");
      if (rs->m_nDiamField > -1) ++rs->m_nFields;
      rs->m_strFilter = ListFilter("NBRANCH");
      rs->m_nParams = kListParams;
      if (rs->isField("NSITE") > -1) rs->m_strSort = "NBRANCH, NSITE";
      return rs;
    });
    if (site.m_nDiamField > -1) {
      CArray<long, long> branches;
      std::set<long> seen;
      for (INT_PTR i = 0; i < m_aNBRANCH.GetSize(); ++i)
        if (seen.insert(m_aNBRANCH[i]).second) branches.Add(m_aNBRANCH[i]);
      // The first and the last site of each branch and pipe (each branch is in one group only).
      std::map<std::pair<long, int>, std::pair<float, float>> ends;
      for (INT_PTR start = 0; start < branches.GetSize() && m_bGeomOk;) {
        start = FillListParams(branches, start, site.m_NBRANCHParam);
        m_bGeomOk = OpenForwardAgain(site) == 1 ? 1 : 0;
        if (!m_bGeomOk) break;
        for (; !site.IsEOF(); site.MoveNext()) {
          const auto key = std::make_pair(long(site.m_NBRANCH), m_bPairedLines ? int(site.m_TFB) : 0);
          auto [at, added] = ends.emplace(key, std::make_pair(site.m_DIAM, site.m_DIAM));
          if (!added) at->second.second = site.m_DIAM;
        }
      }
      if (m_bGeomOk)
        for (INT_PTR i = 0; i < m_aNBRANCH.GetSize(); ++i) {
          auto at = ends.find({long(m_aNBRANCH[i]), m_bPairedLines ? int(m_aTFB[i]) : 0});
          const bool fromHere = i < m_aFromHere.GetSize() && m_aFromHere[i] == 1;
          if (at != ends.end()) m_aDIAM[i] = fromHere ? at->second.first : at->second.second;
        }
      if (site.IsOpen()) site.Close();
    }
  }

  // The edges with their valves.
  m_strSelect += " FROM (EDGE LEFT JOIN VALVE ON EDGE.NEDGE = VALVE.NEDGE) ";
  m_strFilter = "EDGE.NUMNODE=?";
  m_nParams = 1;
  m_NUMNODEParam = m_nNumNode;
  // The export's kept run reads them through its own recordset, opened again for every node; a
  // call's own run through this one.
  Qu_seled& rows = own || !run.m_bKept ? *this : EdgeRows(run, *this);
  if (OpenForward(rows, m_strSelect) != 1) return -1;
  const bool paired = m_nColFlagB > -1;
  // An empty column of a row reads as 0 (the framework's stand-ins for nulls are no values).
  auto orZero = [&rows](auto& member) {
    return rows.IsFieldNull(&member) ? std::remove_reference_t<decltype(member)>(0) : member;
  };
  for (int e = 0; !rows.IsEOF(); rows.MoveNext(), ++e) {
    if (e == 0) m_nNumNode = rows.m_NUMNODE;
    m_aNEDGE.Add(rows.m_NEDGE);
    m_aNNODE1.Add(rows.m_NNODE1);
    m_aNNODE2.Add(rows.m_NNODE2);
    m_aCODDISP1.Add(rows.m_CODDISP1);
    m_aCODDISP2.Add(rows.m_CODDISP2);
    CString name = rows.m_NAMOBJ;
    name.Trim();
    m_aNAMOBJ.Add(name);
    int kind = 0;
    if (m_nColWHATEQ > -1)
      kind = rows.m_WHATEQ;
    else if (!name.IsEmpty())
      kind = m_nColDIAMEDGE > -1 ? 1 : 80;
    int turns = 1, position = 1;
    if (kind == 1 || kind == 80) {
      if (m_nColNUMROLLV > -1) turns = rows.IsFieldNull(&rows.m_NUMROLLV) ? m_nDefRoll : rows.m_NUMROLLV;
      if (!rows.IsFieldNull(&rows.m_FROLLV)) position = rows.m_FROLLV;
    }
    m_aNUMROLLV.Add(turns);
    m_aFROLLV.Add(position);
    m_aWHATEQ.Add(kind);
    const float diamEdge = m_nColDIAMEDGE > -1 ? orZero(rows.m_DIAMEDGE) : 0.0f;
    if (!name.IsEmpty()) {
      m_aDiam.Add(m_nColDIAMV > -1 ? orZero(rows.m_DIAMV) : 0.0f);
      m_aDiamFromEdge.Add(0);
    } else {
      m_aDiam.Add(diamEdge);
      m_aDiamFromEdge.Add(1);
    }
    m_aDIAMEDGE.Add(diamEdge);
    m_aTPEDGE.Add(orZero(rows.m_TPEDGE));
    int level = -1;
    for (INT_PTR i = 0; i < tplevType.GetSize() && level < 0; ++i)
      if (tplevType[i] == m_aTPEDGE[e]) level = tplevLevel[i];
    if (level < 0 && m_aLevels.GetSize() > 0) level = m_aLevels[0];
    if (level < 0) level = 0;
    m_aStatus.Add(0);
    int flags = 0;
    if (!rows.IsFieldNull(&rows.m_CODEQUIP) && rows.m_CODEQUIP != 0) flags += 2;
    if (!rows.IsFieldNull(&rows.m_INPUT) && rows.m_INPUT) flags += 1;
    m_aEqFlags.Add(flags);
    m_aLevel.Add(level);
    m_aScrLevel.Add(-1);
    m_aScrType.Add(-1);
    if (paired) {
      m_aEven1.Add(rows.m_NNODE1 % 2 == 0 ? 1 : 0);
      m_aEven2.Add(rows.m_NNODE2 % 2 == 0 ? 1 : 0);
      m_aPERCOPN.Add(rows.IsFieldNull(&rows.m_PERCOPN) ? turns : rows.m_PERCOPN);
      m_aFCODEDGE.Add(orZero(rows.m_FCODEDGE));
      for (int end = 0; end < 2; ++end) {
        const int coddisp = end ? rows.m_CODDISP2 : rows.m_CODDISP1,
                  nnode = end ? rows.m_NNODE2 : rows.m_NNODE1;
        if (coddisp != 2) continue;
        if (nnode % 2 == 0)
          m_nMaxInner2 = std::max(m_nMaxInner2, nnode / 2);
        else
          m_nMaxInner1 = std::max(m_nMaxInner1, (nnode + 1) / 2);
      }
    } else {
      if (rows.m_CODDISP1 == 2) m_nMaxInner1 = std::max(m_nMaxInner1, rows.m_NNODE1);
      if (rows.m_CODDISP2 == 2) m_nMaxInner1 = std::max(m_nMaxInner1, rows.m_NNODE2);
      m_aEven1.Add(2);
      m_aEven2.Add(2);
      m_aPERCOPN.Add(-1);
      m_aFCODEDGE.Add(-1);
    }
    m_aCODTV.Add(m_nVospra > 0 ? orZero(rows.m_CODTV) : -1);
  }
  rows.Close();
  const int edges = int(m_aNEDGE.GetSize());

  if (!LoadPosition()) {
    AfxMessageBoxFE(IDS_PELKAD_NO_POSITION, m_nNumNode);
    return -1;
  }
  LoadEdgeObjects();
  if (m_bPump == 1 && !LoadPumps()) return -1;
  if (m_bRegul == 1 && !LoadRegulators()) return -1;
  return edges;
}

// The node's position from its own map object; false when it cannot be read.
bool Qu_seled::LoadPosition() {
  bool found = false;
  if (m_pScrxy) {
    m_pScrxy->m_strFilter = "VIDOBJ=? AND NUM=?";
    m_pScrxy->m_nParams = 2;
    m_pScrxy->m_VIDOBJParam = 3;
    m_pScrxy->m_NUMParam = m_nNumNode;
    m_pScrxy->m_strSort = "NPOINT";
    if (OpenForward(*m_pScrxy) == 1) {
      CArray<float, float> xs, ys;
      for (; !m_pScrxy->IsEOF(); m_pScrxy->MoveNext()) {
        xs.Add(m_pScrxy->m_X);
        ys.Add(m_pScrxy->m_Y);
      }
      m_pScrxy->Close();
      if (m_nTypeScr == 1 && xs.GetSize() >= 3) {
        m_fNodeX = (xs[1] + xs[2]) * 0.5f;
        m_fNodeY = (ys[1] + ys[2]) * 0.5f;
        found = true;
      } else if (m_nTypeScr != 1 && xs.GetSize() >= 1) {
        m_fNodeX = xs[0];
        m_fNodeY = ys[0];
        found = true;
      }
    }
    // The level of the node's own object is read only where the outline is kept in the object row.
    if (!found) m_bGeomOk = 0;
    return found;
  }
  m_pScr->SetParams(3, m_nNumNode);
  if (m_pScr->OpenNet(CString(), CRecordset::none, CString(), AFX_DB_USE_DEFAULT_TYPE) != 1) return false;
  if (m_pScr->IsEOF()) {
    m_nNodeLevel = -1;
  } else {
    m_nNodeLevel = m_pScr->m_DLEVEL;
    CArray<float, float> xs, ys;
    const int n = ParseOutline(*m_pScr, xs, ys);
    if (n == m_pScr->m_NUMPOINT) {
      if (m_nTypeScr == 1 && n == 3) {
        m_fNodeX = (xs[1] + xs[2]) * 0.5f;
        m_fNodeY = (ys[1] + ys[2]) * 0.5f;
        found = true;
      } else if (m_nTypeScr != 1 && n >= 1) {
        m_fNodeX = xs[0];
        m_fNodeY = ys[0];
        found = true;
      }
    }
  }
  if (!found) m_bGeomOk = 0;
  return found;
}

// The level and type of each edge's map object (its first row), where it has one: the objects of
// the node's edges read by one statement for each group of kListParams edges.
void Qu_seled::LoadEdgeObjects() {
  if (m_pScr->IsOpen()) m_pScr->Close();
  if (m_aNEDGE.GetSize() == 0) return;
  auto make = [&] {
    auto rs = std::make_unique<EdgeObjects>(m_pDbGraph, "SCR");
    rs->m_strFilter = "VIDOBJ=4 AND " + ListFilter("NUM");
    rs->m_nParams = kListParams;
    return rs;
  };
  // The run's recordset on the connection this working set reads the map objects through; else
  // one of this call's.
  std::unique_ptr<EdgeObjects> own;
  StructRun::Screens* const kept = m_pRun->ScreensOn(m_pDbGraph);
  EdgeObjects& objects = kept ? m_pRun->Get(kept->edgeObjects, make) : *(own = make());
  std::map<long, std::pair<BYTE, int>> first;
  for (INT_PTR start = 0; start < m_aNEDGE.GetSize();) {
    start = FillListParams(m_aNEDGE, start, objects.m_NUMList);
    if (OpenForwardAgain(objects) != 1) break;
    for (; !objects.IsEOF(); objects.MoveNext())
      first.emplace(long(objects.m_NUM), std::make_pair(objects.m_DLEVEL, objects.m_TYPE));
  }
  if (objects.IsOpen()) objects.Close();
  for (INT_PTR e = 0; e < m_aNEDGE.GetSize(); ++e) {
    auto at = first.find(long(m_aNEDGE[e]));
    if (at == first.end()) continue;
    m_aLevel[e] = at->second.first;
    m_aTPEDGE[e] = at->second.second;
  }
}

namespace {

// The run's recordset of a node's pumps or regulators (with their states), made on first use.
template <class T>
T& NodeEquipment(StructRun& run, std::unique_ptr<T>& slot, CDatabNet* net, const char* table) {
  return run.Get(slot, [&] {
    auto rs = std::make_unique<T>(net, table, 4);
    rs->m_strFilter = CString(table) + ".VIDOBJ=3 AND " + table + ".NUMNODE=?";
    rs->m_nParams = 1;
    return rs;
  });
}

// Opens it for a node; 1 when open.
template <class T>
int OpenForNode(T& rs, long node) {
  rs.m_NUMNODEParam = node;
  if (rs.IsOpen()) rs.Close();
  return OpenForward(rs, rs.m_strSelect);
}

}  // namespace

bool Qu_seled::LoadPumps() {
  Tb_pump& pump = NodeEquipment(*m_pRun, m_pRun->m_pPumps, m_pDbNet, "PUMP");
  if (pump.m_nNEdgeField < 0) {
    m_bPump = 0;
    return true;
  }
  if (OpenForNode(pump, m_nNumNode) != 1) return false;
  for (; !pump.IsEOF(); pump.MoveNext()) {
    m_aPumpNEDGE.Add(pump.m_NEDGE);
    m_aPumpNAMOBJ.Add(pump.m_NAMOBJ);
    m_aPumpInCodDisp.Add(pump.m_INPUTCODDISP);
    m_aPumpInNNode.Add(pump.m_INPUTNNODE);
    m_aPumpVALCONTR.Add(pump.m_VALCONTR);
    m_aPumpVALCONTRN.Add(pump.m_VALCONTRN);
    int flags = 0;
    if (!pump.IsFieldNull(&pump.m_CODEQUIP) && pump.m_CODEQUIP != 0) flags += 2;
    if (!pump.IsFieldNull(&pump.m_INPUT) && pump.m_INPUT) flags += 1;
    m_aPumpEqFlags.Add(flags);
    m_aPumpSTATEC.Add(pump.m_STATEC);
    m_aPumpSTATEN.Add(pump.m_STATEN);
  }
  pump.Close();
  for (INT_PTR p = 0; p < m_aPumpNEDGE.GetSize(); ++p)
    for (INT_PTR e = 0; e < m_aNEDGE.GetSize(); ++e)
      if (m_aNEDGE[e] == m_aPumpNEDGE[p] && m_aWHATEQ[e] == 10) {
        m_aNAMOBJ[e] = m_aPumpNAMOBJ[p];
        m_aFROLLV[e] = m_aPumpSTATEC[p];
        m_aPERCOPN[e] = m_aPumpSTATEN[p];
        m_aNUMROLLV[e] = m_aPumpInCodDisp[p];
        m_aCODTV[e] = m_aPumpInNNode[p];
        m_aEqFlags[e] = m_aPumpEqFlags[p];
      }
  return true;
}

bool Qu_seled::LoadRegulators() {
  Tb_regul& reg = NodeEquipment(*m_pRun, m_pRun->m_pRegulators, m_pDbNet, "REGULAT");
  if (reg.m_nNEdgeField < 0) {
    m_bRegul = 0;
    return true;
  }
  if (OpenForNode(reg, m_nNumNode) != 1) return false;
  for (; !reg.IsEOF(); reg.MoveNext()) {
    m_aRegNEDGE.Add(reg.m_NEDGE);
    m_aRegNAMOBJ.Add(reg.m_NAMOBJ);
    m_aRegInCodDisp.Add(reg.m_INPUTCODDISP);
    m_aRegInNNode.Add(reg.m_INPUTNNODE);
    m_aRegSTATEC.Add(reg.m_STATEC);
    m_aRegSTATEN.Add(reg.m_STATEN);
  }
  reg.Close();
  for (INT_PTR r = 0; r < m_aRegNEDGE.GetSize(); ++r)
    for (INT_PTR e = 0; e < m_aNEDGE.GetSize(); ++e)
      if (m_aNEDGE[e] == m_aRegNEDGE[r]) {
        m_aNAMOBJ[e] = m_aRegNAMOBJ[r];
        m_aFROLLV[e] = m_aRegSTATEC[r];
        m_aPERCOPN[e] = m_aRegSTATEN[r];
        m_aNUMROLLV[e] = m_aRegInCodDisp[r];
        m_aCODTV[e] = m_aRegInNNode[r];
      }
  return true;
}

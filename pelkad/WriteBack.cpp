// The write-back of the edge list: the change list (renamed and removed equipment) and every
// edited inner edge with its valve, pump or regulator written to the network base, the node's
// inner map objects redrawn on the graphics base, all in one transaction (one connection where the
// graphics base joins the network's); then the dialog's lists and the working set with nothing
// pending. A failure anywhere leaves every row and the pending changes as they were.
#include <memory>

#include "DeleteCodes.h"
#include "StructTransaction.h"
#include "pelkad/Editor.h"
#include "pelkad/Outval.h"
#include "pelkad/Recordsets.h"
#include "pelkad/WorkingSet.h"
#include "res/mirsolt.h"
#include "semvolt/DynDel.h"
#include "ui/CWinApp.h"

namespace {

bool IsValveKind(int kind) {
  return kind == 1 || kind == 35 || kind == 80;
}

// Kinds whose edges the valve request writes: valves, edges without equipment and kind 132, which
// has no row of its own.
bool ThroughValveRequest(int kind) {
  return kind == 0 || kind == 132 || IsValveKind(kind);
}

int FindName(const CStringArray& names, const CString& name) {
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (names[i] == name) return int(i);
  return -1;
}

std::unique_ptr<DynDel> Deleter(CDatabNet* data, CDatabNet* rel, const char* table,
                                std::initializer_list<const char*> keys) {
  CArray<CString, CString> names;
  for (const char* k : keys) names.Add(k);
  return std::make_unique<DynDel>(data, rel, CString(table), &names);
}

CArray<CString, CString> Keys(std::initializer_list<CString> values) {
  CArray<CString, CString> out;
  for (const CString& v : values) out.Add(v);
  return out;
}

CString Num(long value) {
  CString s;
  s.Format("%ld", value);
  return s;
}

bool Exec(CDatabNet* db, const char* format, long value) {
  CString sql;
  sql.Format(format, value);
  return db->ExecuteSQLNet(sql) == 1;
}

// The map object of an inner edge with its squares and its points; false when a delete failed.
bool DeleteEdgeObject(CDatabNet* graphics, long nedge) {
  bool ok = Exec(graphics, "delete from scrsq where vidobj=4 and num=%ld", nedge);
  if (graphics->isTable("SCRXY") >= 0)
    ok = Exec(graphics, "delete from scrxy where vidobj=4 and num=%ld", nedge) && ok;
  return Exec(graphics, "delete from scr where vidobj=4 and num=%ld", nedge) && ok;
}

}  // namespace

int Secdlg::WriteStruct() {
  CWaitCursor wait;
  Qu_seled& ws = *m_pWork;
  CDatabNet* net = m_pNetDb;
  // The first failure holds: a later success does not clear it. A writer's every code but 0 is a
  // failure (its 6 is a state row not read again); a cascade deleter's 6 (nothing to delete) is not.
  int failure = 0;
  auto fail = [&](int code) {
    if (failure == 0 && code != 0) failure = code;
  };
  auto failDeleter = [&](int code) { fail(code == 6 ? 0 : code); };
  // Every base begun before anything is written; committed only when all of it was written. The
  // map objects are read and written through the connection the graphics base is joined into.
  StructTransaction transaction;
  CDatabNet* const joined = transaction.JoinGraphics(net, ws.m_pDbGraph, true);
  bool stopped = !joined;
  CDatabNet* const graphics = joined ? joined : ws.m_pDbGraph;
  const int redrawBefore = m_nRedraw;
  // What a rolled-back write must give back: the numbers of added edges, the map objects known,
  // the equipment names changed.
  CArray<long, long> nedgeBefore;
  CArray<int, int> scrLevelBefore, scrTypeBefore;
  nedgeBefore.Copy(ws.m_aNEDGE);
  scrLevelBefore.Copy(ws.m_aScrLevel);
  scrTypeBefore.Copy(ws.m_aScrType);
  CStringArray valveNamesBefore, pumpNamesBefore, regulNamesBefore;
  valveNamesBefore.Copy(m_arValveNames);
  pumpNamesBefore.Copy(m_arPumpNames);
  regulNamesBefore.Copy(m_arRegulNames);
  auto raise = [&] {
    if (m_nRedraw < 4) m_nRedraw = 4;
  };

  // Valve resistances come from the base that holds their table (the network base of the demo).
  COutval valve(net, 0, net->isTable("RESVALVE") >= 0 ? net : m_pMetaDb, m_pMainDb);
  Tb_pump pumps(net, "PUMP", 0);
  Tb_regul regulators(net, "REGULAT", 0);
  pumps.m_pSteq = regulators.m_pSteq = valve.m_pSteq;
  pumps.m_pEdge = regulators.m_pEdge = valve.m_pEdge;
  // The map objects' cascade follows the graphics base's relations and tables, and runs on the
  // connection the edit writes them through.
  auto scrDel = Deleter(ws.m_pDbGraph, m_pMainDb, "SCR", {"VIDOBJ", "NUM"});
  if (graphics != ws.m_pDbGraph)
    scrDel->ReachThrough(graphics, [&transaction](const CString& table) { return transaction.TableName(table); });
  // The node's own valves, pumps and regulators (kind 3 where the table keeps the kind), as the
  // writers take them: another kind's of the same number and name is neither renamed nor deleted.
  const bool valvesByKind = valve.m_pValv->m_nVidObjField > -1;
  const bool pumpsByKind = pumps.isField("VIDOBJ") >= 0;
  const bool regulatorsByKind = regulators.isField("VIDOBJ") >= 0;
  auto equipmentDeleter = [&](const char* table, bool byKind) {
    CArray<CString, CString> keys = NodeEquipmentKeyNames(byKind);
    return std::make_unique<DynDel>(net, m_pMainDb, CString(table), &keys);
  };
  auto valveDel = equipmentDeleter("VALVE", valvesByKind);
  auto pumpDel = equipmentDeleter("PUMP", pumpsByKind);
  auto regulDel = equipmentDeleter("REGULAT", regulatorsByKind);
  valve.m_lNumNode = pumps.m_lNumNode = regulators.m_lNumNode = ws.m_nNumNode;
  // Whether this write holds the tables open; a table that could not be opened now is tried again
  // by the next write (the dialog's flags say only whether the node may hold such equipment).
  const bool pumpsOpen = m_bPumpTable == 1 && pumps.OpenNet(pumps.m_strSelect, 0, CString(), UINT(-1)) == 1;
  const bool regulatorsOpen =
      m_bRegulTable == 1 && regulators.OpenNet(regulators.m_strSelect, 0, CString(), UINT(-1)) == 1;
  // A pump or regulator whose table is not open is not written: counted as a failure.
  auto writePump = [&]() { return pumpsOpen ? pumps.WritePump(net, m_pMainDb) : 1; };
  auto writeRegul = [&]() { return regulatorsOpen ? regulators.WriteRegul(net, m_pMainDb) : 1; };
  auto forgetObject = [&](long nedge) {
    for (INT_PTR k = 0; k < ws.m_aNEDGE.GetSize(); ++k)
      if (ws.m_aNEDGE[k] == nedge) ws.m_aScrLevel[k] = ws.m_aScrType[k] = -1;
  };

  // A recordset that refuses an edit (a table that cannot be written) throws: the write fails and
  // is rolled back like any other failure.
  try {
    // 2. The change list.
    for (INT_PTR i = 0; !stopped && i < m_arChgOldName.GetSize(); ++i) {
      const CString oldName = m_arChgOldName[i], newName = m_arChgNewName[i];
      const int kind = m_arChgKind[i];
      if (!newName.IsEmpty()) {
        int r = 0;
        CStringArray* list = nullptr;
        if (IsValveKind(kind) || kind == 41) {
          list = kind == 41 ? &m_arRegulNames : &m_arValveNames;
          if (FindName(*list, oldName) < 0) continue;
          const bool byKind = kind == 41 ? regulatorsByKind : valvesByKind;
          auto oldKeys = NodeEquipmentKeyValues(byKind, ws.m_nNumNode, oldName);
          auto newKeys = NodeEquipmentKeyValues(byKind, ws.m_nNumNode, newName);
          r = (kind == 41 ? regulDel : valveDel)->RepNest(&oldKeys, &newKeys, 0);
        } else if (kind == 10) {
          list = &m_arPumpNames;
          if (FindName(*list, oldName) < 0) continue;
          auto oldKeys = NodeEquipmentKeyValues(pumpsByKind, ws.m_nNumNode, oldName);
          auto newKeys = NodeEquipmentKeyValues(pumpsByKind, ws.m_nNumNode, newName);
          const bool renamed = FindName(*list, newName) < 0;
          r = renamed ? pumpDel->RepNest(&oldKeys, &newKeys, 0) : pumpDel->DelNest(&oldKeys, 0);
          // The pump's state takes its new name too where the relations link a pump's states by node
          // and name alone (the cascade keyed by kind then does not reach them).
          if (r == 0 && renamed && pumpsByKind) {
            CStringArray values;
            values.Add(newName);
            values.Add(Num(ws.m_nNumNode));
            values.Add(oldName);
            CArray<int, int> numbers;
            for (int n : {0, 1, 0}) numbers.Add(n);
            if (net->ExecuteBoundNet("UPDATE stateqp SET NAMOBJ = ? WHERE VIDOBJ = 3 AND NUMNODE = ? AND "
                                     "WHATEQ = 10 AND NAMOBJ = ?",
                                     values, numbers) != 1)
              r = 1;
          }
        } else {
          continue;
        }
        if (r == 0) (*list)[FindName(*list, oldName)] = newName;
        failDeleter(r);
        continue;
      }
      if (ws.m_nColWHATEQ > -1 &&
          (!Exec(net, "UPDATE edge SET WHATEQ = 0 WHERE (((NEDGE)=%ld))", m_arChgEdge[i]) ||
           !Exec(net, "UPDATE stateqp SET stateqp.NEDGE = Null WHERE (((stateqp.NEDGE)=%ld))",
                 m_arChgEdge[i]))) {
        fail(1);
        break;
      }
      // A coded valve or pump on a deleted edge (noted without its name, so that no writer deletes
      // it) stays in the node with its state, as when it is only taken off its edge: neither keeps
      // the number of the edge that goes, and the edge's cascade does not take them. So do the
      // other pumps of a group on the edge (the writer deletes the one named). A regulator is keyed
      // by its edge and goes with it.
      if (m_arChgNum[i] > 0 && ((oldName.IsEmpty() && IsValveKind(kind)) || kind == 10)) {
        CString table;
        if (IsValveKind(kind) && valve.m_pValv->isField("NEDGE") >= 0)
          table = "valve";
        else if (kind == 10 && pumps.m_nNEdgeField > -1)
          table = "pump";
        const CString detach =
            "UPDATE " + table + " SET " + table + ".NEDGE = Null WHERE (((" + table + ".NEDGE)=%ld))";
        if ((!table.IsEmpty() && !Exec(net, detach.GetString(), m_arChgNum[i])) ||
            (ws.m_nColWHATEQ < 0 &&
             !Exec(net, "UPDATE stateqp SET stateqp.NEDGE = Null WHERE (((stateqp.NEDGE)=%ld))", m_arChgNum[i]))) {
          fail(1);
          break;
        }
      }
      // A deleted edge's map object goes with it, whatever it carried.
      if (m_arChgNum[i] > 0 && (ThroughValveRequest(kind) || kind == 10 || kind == 41))
        DeleteEdgeObject(graphics, m_arChgNum[i]);
      if (ThroughValveRequest(kind)) {
        valve.m_lNEdge = m_arChgNum[i];
        valve.m_strNamObj = oldName;
        valve.m_nOperation = m_arChgState[i];
        if (m_arChgState[i] == 2) {
          valve.m_fDiamV = -1.0f;
          valve.m_nNumRollV = -1;
        }
        const int r = valve.writval();
        fail(r);
        if (r != 0) continue;
        raise();
        if (m_arChgNum[i] <= 0 && m_arChgEdge[i] > 0 && (ws.m_nTypeScr == 4 || ws.m_nTypeScr == 6)) {
          auto keys = Keys({"4", Num(m_arChgEdge[i])});
          const int d = scrDel->DelNest(&keys, 0);
          if ((d != 0 && d != 6) || !DeleteEdgeObject(graphics, m_arChgEdge[i])) {
            fail(1);
          } else if (d == 0) {
            forgetObject(m_arChgEdge[i]);
          }
        }
      } else if (kind == 10 || kind == 41) {
        auto set = [&](auto& rs) {
          rs.m_lNEdge = m_arChgNum[i];
          rs.m_strNamObj = oldName;
          rs.m_nOperation = m_arChgState[i];
          rs.m_nInputCodDisp = rs.m_nInputNNode = 0;
        };
        int r;
        if (kind == 10) {
          set(pumps);
          r = writePump();
        } else {
          set(regulators);
          r = writeRegul();
        }
        fail(r);
        if (r == 0) raise();
      }
    }
    if (failure) stopped = true;

    // The rows the redraw writes anew (the drawing's own rule): their old map objects go first.
    auto drawnAgain = [&](INT_PTR k) {
      const int status = ws.m_aStatus[k];
      return ws.m_nInvalv != 0 && (status == 5 || (status == 1 && ws.m_nTypeScr == 6));
    };

    // 3. Edges added, split or freed: the map objects of the edges drawn again go before the redraw;
    // those of the edges left as they were stay.
    if (!stopped && m_bEdgesChanged == 1) {
      for (INT_PTR k = 0; k < ws.m_aScrLevel.GetSize() && k < m_nEdges; ++k) {
        if (ws.m_aScrLevel[k] <= -1 || !drawnAgain(k)) continue;
        auto keys = Keys({"4", Num(ws.m_aNEDGE[k])});
        const int d = scrDel->DelNest(&keys, 0);
        if ((d != 0 && d != 6) || !DeleteEdgeObject(graphics, ws.m_aNEDGE[k])) {
          fail(1);
          continue;
        }
        raise();
        if (d == 0) ws.m_aScrLevel[k] = ws.m_aScrType[k] = -1;
      }
      if (failure) stopped = true;
    }

    // 4. The edges.
    for (int k = 0; !stopped && k < m_nEdges; ++k) {
      const int status = ws.m_aStatus[k];
      if (status <= 0) continue;
      const int kind = ws.m_aWHATEQ[k];
      const bool throughValve = ThroughValveRequest(kind);
      if (!throughValve && kind != 10 && kind != 41) continue;
      if (status == 5) {
        bool ok = true;
        if (throughValve) {
          ok = Exec(net, "UPDATE valve SET valve.NEDGE = Null WHERE (((valve.NEDGE)=%ld))", ws.m_aNEDGE[k]) &&
               (ws.m_nColWHATEQ < 0 ||
                Exec(net, "UPDATE edge SET WHATEQ = 0 WHERE (((NEDGE)=%ld))", ws.m_aNEDGE[k]));
        } else if (kind == 10 && ws.m_aNEDGE[k] > 0) {
          ok = Exec(net, "UPDATE pump SET pump.NEDGE = Null WHERE (((pump.NEDGE)=%ld))", ws.m_aNEDGE[k]) &&
               (ws.m_nColWHATEQ < 0 ||
                Exec(net, "UPDATE edge SET WHATEQ = 0 WHERE (((NEDGE)=%ld))", ws.m_aNEDGE[k]));
        }
        if (!ok) {
          fail(1);
          continue;
        }
      }
      const int fcod = ws.m_bPairedLines ? ws.m_aFCODEDGE[k] : 0;
      const CString name = ws.m_aNAMOBJ[k];
      // The edge's values, which the valve request and the pump and regulator writers share.
      auto edgeValues = [&](auto& w, int op, const CString& withName) {
        w.m_nOperation = op;
        w.m_lNEdge = ws.m_aNEDGE[k];
        w.m_nNNode1 = ws.m_aNNODE1[k];
        w.m_nNNode2 = ws.m_aNNODE2[k];
        w.m_nCodDisp1 = ws.m_aCODDISP1[k];
        w.m_nCodDisp2 = ws.m_aCODDISP2[k];
        w.m_fDiamEdge = ws.m_aDIAMEDGE[k];
        w.m_nFCodEdge = fcod;
        w.m_nTpEdge = ws.m_aTPEDGE[k];
        w.m_strNamObj = withName;
      };
      auto write = [&](int op, const CString& withName) -> int {
        if (throughValve) {
          edgeValues(valve, op, withName);
          valve.m_fDiamV = ws.m_aDiam[k];
          valve.m_nNumRollV = ws.m_aNUMROLLV[k];
          valve.m_nFRollV = ws.m_aFROLLV[k];
          valve.m_nPercOpn = ws.m_bPairedLines ? ws.m_aPERCOPN[k] : 0;
          valve.m_nCodTV = ws.m_nVospra > 0 ? ws.m_aCODTV[k] : 0;
          valve.m_nWhatEq = kind;
          const int r = valve.writval();
          if (r == 0) ws.m_aNEDGE[k] = valve.m_lNEdge;
          return r;
        }
        auto fill = [&](auto& rs) {
          edgeValues(rs, op, withName);
          rs.m_nInputCodDisp = ws.m_aNUMROLLV[k];
          rs.m_nStateC = ws.m_aFROLLV[k];
          rs.m_nStateN = ws.m_aPERCOPN[k];
          rs.m_nInputNNode = ws.m_aCODTV[k];
        };
        int r;
        if (kind == 10) {
          fill(pumps);
          r = writePump();
          if (r == 0) ws.m_aNEDGE[k] = pumps.m_lNEdge;
        } else {
          fill(regulators);
          r = writeRegul();
          if (r == 0) ws.m_aNEDGE[k] = regulators.m_lNEdge;
        }
        return r;
      };
      int op = status;
      if (!name.IsEmpty() && ws.m_aDiamFromEdge[k] == 0) {
        const int r = write(op, CString());
        if (r != 0) {
          fail(r);
          continue;
        }
        raise();
        op = 2;
      }
      const int r = write(op, name);
      if (r != 0) {
        fail(r);
        continue;
      }
      raise();
    }
    if (failure) stopped = true;
    if (pumpsOpen) pumps.Close();
    if (regulatorsOpen) regulators.Close();

    // 5. Levels and types of the map objects.
    if (!stopped && m_bEdgesChanged == 1) {
      for (int k = 0; k < m_nEdges; ++k) {
        if (ws.m_aStatus[k] != 5) continue;
        if (!DeleteEdgeObject(graphics, ws.m_aNEDGE[k])) {
          fail(1);
          stopped = true;
          break;
        }
      }
    } else if (!stopped) {
      for (int k = 0; k < m_nEdges; ++k) {
        if (ws.m_aLevel[k] == ws.m_aScrLevel[k] && ws.m_aTPEDGE[k] == ws.m_aScrType[k]) continue;
        CString sql;
        sql.Format("UPDATE SCR SET SCR.DLEVEL=%d, SCR.TYPE=%d WHERE ((SCR.VIDOBJ=4) AND (SCR.NUM=%ld))",
                   ws.m_aLevel[k], ws.m_aTPEDGE[k], ws.m_aNEDGE[k]);
        if (graphics->ExecuteSQLNet(sql) == 1) {
          ws.m_aScrLevel[k] = ws.m_aLevel[k];
          ws.m_aScrType[k] = ws.m_aTPEDGE[k];
        }
      }
    }

    // 6. The redraw: the map objects of the edges drawn again go first, points included.
    if (!stopped && ws.m_nInvalv != 0) {
      if (ws.m_nTypeScr == 4 || ws.m_nTypeScr == 6) {
        for (int k = 0; k < m_nEdges; ++k)
          if (drawnAgain(k)) DeleteEdgeObject(graphics, ws.m_aNEDGE[k]);
      }
      int handled = 0;
      fail(ws.WriteInnerGraphics(graphics, m_pMainDb, m_nEdges, &handled, 0));
      if (failure) stopped = true;
      if (!stopped && handled > 0) m_nRedraw = 4;
    }
  } catch (CException* e) {
    e->Delete();
    fail(1);
    stopped = true;
  }
  if (!stopped && !transaction.Commit()) stopped = true;

  if (stopped) {
    // Nothing was written: the map re-reads nothing; the pending changes stay.
    m_nRedraw = redrawBefore > 1 ? redrawBefore : 1;
    ws.m_aNEDGE.Copy(nedgeBefore);
    ws.m_aScrLevel.Copy(scrLevelBefore);
    ws.m_aScrType.Copy(scrTypeBefore);
    m_arValveNames.Copy(valveNamesBefore);
    m_arPumpNames.Copy(pumpNamesBefore);
    m_arRegulNames.Copy(regulNamesBefore);
    return 0;
  }

  // 7. Lists.
  for (int k = 0; k < m_nEdges; ++k) {
    ws.m_aStatus[k] = 0;
    const int kind = ws.m_aWHATEQ[k];
    int a = ws.m_aNUMROLLV[k], b = ws.m_aFROLLV[k];
    if (IsValveKind(kind) && FindInnerObject(ws.m_aNAMOBJ[k], kind, &a, &b) == 1) {
      m_arValveNames.Add(ws.m_aNAMOBJ[k]);
      m_arValvePos.Add(b);
      m_arValveTurns.Add(a);
      m_arValvePercent.Add(b);
      m_arValveKind.Add(1);
      m_arValveDiam.Add(ws.m_aDiam[k]);
    }
  }
  for (INT_PTR i = 0; i < m_arChgOldName.GetSize(); ++i) {
    const int at = FindName(m_arValveNames, m_arChgOldName[i]);
    if (at < 0) continue;
    if (!m_arChgNewName[i].IsEmpty()) {
      m_arValveNames[at] = m_arChgNewName[i];
      continue;
    }
    m_arValveNames.RemoveAt(at);
    m_arValvePos.RemoveAt(at);
    m_arValveTurns.RemoveAt(at);
    m_arValvePercent.RemoveAt(at);
    m_arValveKind.RemoveAt(at);
    if (at < m_arValveDiam.GetSize()) m_arValveDiam.RemoveAt(at);
    if (ws.m_nTypeScr == 4 || ws.m_nTypeScr == 6) forgetObject(m_arChgEdge[i]);
  }
  // 8. Nothing pending.
  m_arChgNum.RemoveAll();
  m_arChgEdge.RemoveAll();
  m_arChgOldName.RemoveAll();
  m_arChgNewName.RemoveAll();
  m_arChgState.RemoveAll();
  m_arChgKind.RemoveAll();
  m_bEdgesChanged = 0;
  return 0;
}

void Secdlg::OnWriteStruct() {
  WriteStruct();
  m_bWriteEnabled = 0;
  m_bWritten = 1;
  if (m_btnWrite.GetSafeHwnd()) m_btnWrite.EnableWindow(FALSE);
  if (m_btnOK.GetSafeHwnd()) m_btnOK.EnableWindow(FALSE);
  if (m_btnUndo.GetSafeHwnd()) m_btnUndo.EnableWindow(FALSE);
}

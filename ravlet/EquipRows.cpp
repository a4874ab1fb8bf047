// The equipment rows of a scheme: when a scheme is saved, the rows of every equipment kind its
// type allows are brought into step with the symbols drawn (new rows, updated rows, rows of removed
// symbols deleted with their states unless a passport was entered or the valve stands on an edge).
// Every statement binds its values and runs inside the save's transaction.
#include <cstdlib>

#include "BoundWriter.h"
#include "ostevan/PrimitivArray.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "trosk/Recordsets.h"
#include "trosk/Trosk.h"
#include "trosk/Viewer.h"

namespace {

using ravlet::BoundWriter;

// Takes its own copy, so the caller's string stays as it was. Row names and symbol names are
// matched after this, so padding in a stored name does not matter.
CString Trimmed(CString s) {
  s.Trim();
  return s;
}

// One such name makes WriteWhateq refuse the whole kind.
bool HasQuote(const CString& s) {
  return s.Find('\'') >= 0 || s.Find('"') >= 0;
}

// The equipment kind of a pair of catalogue codes; 0 when the catalogue has no such equipment.
int KindOfCodes(int codEquip, int codTpEquip) {
  // The codes lead to a figure number and the figure number to the kind.
  const int numfig = trosk::PrimitivArray().GetCodCodNumfig(codEquip, BYTE(codTpEquip));
  return numfig ? trosk::PrimitivArray().GetWhateqEquip(numfig) : 0;
}

// One stored row of an equipment table, as read before any write.
struct EquipRow {
  CString name;  // NAMOBJ as stored
  // NULL is told apart from 0, since the WHERE clause for a row without an edge has to say IS
  // NULL.
  bool edgeNull = true;
  long edge = 0;
  bool codesNull = false;
  // These values stand in when either code is NULL in the row.
  int codEquip = -1, codTpEquip = 255;
  // Nonzero once a passport was entered; such a row is not deleted when its symbol is gone.
  int input = 0;
  int frollv = 0, percopn = 0, numrollv = 0, codtv = 0, ngroup = 0;
  float diamv = 0;
};

// The symbol of the working list matching a row's trimmed name: by its key name, or by its name
// when the row was already renamed to it (a valve's rename goes with its state record); taken out.
CDrawPrimitiv* TakeMatch(std::vector<CDrawPrimitiv*>& work, const CString& rowName) {
  // The first match is removed from the list, so repeated calls walk through symbols of the same
  // name. What is left in the list after the last row has no row of its own, and WriteWhateq
  // inserts it.
  for (auto it = work.begin(); it != work.end(); ++it) {
    CDrawPrimitiv* p = *it;
    if (Trimmed(CTroskDoc::EquipKeyName(*p)) == rowName || Trimmed(p->m_strName) == rowName) {
      work.erase(it);
      return p;
    }
  }
  return nullptr;
}

}  // namespace

CString CTroskDoc::EquipKeyName(const CDrawPrimitiv& symbol) {
  const CString& stored = symbol.m_strOldName;
  // A rename is pending while the old name is a real one and differs from the current: old name Z1
  // with name Z2 gives Z1, under which the row was stored.
  const bool pending = !stored.IsEmpty() && stored != "__UNKNOWN" && stored != symbol.m_strName;
  return pending ? stored : symbol.m_strName;
}

// An edge with sxem 0 fits every scheme type. The pointer refers into m_innerEdges and holds only
// until that vector changes.
const CInnerEdge* CTroskDoc::FindStructEdgeOf(long idObj) const {
  for (const CInnerEdge& e : m_innerEdges)
    if ((e.sxem == 0 || e.sxem == m_nSxem) && e.idObj == idObj) return &e;
  return nullptr;
}

const CInnerEdge* CTroskDoc::FindInnerEdgeByName(const CString& name) const {
  // An empty name finds nothing; otherwise a nameless symbol would be tied to the first nameless
  // edge.
  const CString wanted = Trimmed(name);
  for (const CInnerEdge& e : m_innerEdges)
    if (!wanted.IsEmpty() && Trimmed(e.name) == wanted) return &e;
  return nullptr;
}

// Sets nEntry of the drawn symbol to 1 or 2, for the end of its edge that is the input;
// WriteWhateq reads it back through inputPoint. A point that is not the edge's first counts as the
// second without being compared. The first fitting symbol ends the search, even one off the
// structure, which gets no mark.
void CTroskDoc::MarkEntry(const CString& name, BYTE inputCodDisp, long inputNNode) {
  const CInnerEdge* edge = FindInnerEdgeByName(name);
  if (!edge) return;
  const CString wanted = Trimmed(name);
  for (CDrawObj* o : m_objects) {
    auto* p = dynamic_cast<CDrawPrimitiv*>(o);
    if (!p || p->m_nTypeInNode != 0 || Trimmed(p->m_strName) != wanted) continue;
    const BYTE k = p->m_prim.nWhatEq;
    if (k != 1 && k != 10 && k != 80 && k != 41) continue;
    if (p->m_bStruct) p->m_prim.nEntry = (edge->codDisp1 == inputCodDisp && edge->nNode1 == inputNNode) ? 1 : 2;
    return;
  }
}

// Both answers stay false when the base is absent or its rows cannot be opened, and WriteWhateq
// then reports the equipment as missing. Names are compared without regard to case, and only
// symbols of kinds 1, 80 and 10 count.
void CTroskDoc::FindEquipOnSchemes(const CString& name, bool* onThisType, bool* onOtherType) const {
  *onThisType = *onOtherType = false;
  CDatabNet* net = GetCurDB(4);
  if (!net) return;
  try {
    CScrGed rows(net, "ScrGed");
    // The name is compared here, not spliced into the statement.
    rows.m_strFilter.Format("NUMNODE=%ld AND VIDOBJ=%d AND VIDOBJGED=25", m_nNumNode, m_nVidObj);
    if (rows.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return;
    const CString wanted = Trimmed(name);
    for (; !rows.IsEOF(); rows.MoveNext()) {
      if (Trimmed(rows.m_NAME).CompareNoCase(wanted) != 0) continue;
      const BYTE whatEq = trosk::PrimitivArray().GetWhateqEquip(rows.m_NUMFIG);
      if (whatEq != 1 && whatEq != 80 && whatEq != 10) continue;
      (rows.m_SXEM == m_nSxem ? *onThisType : *onOtherType) = true;
    }
    rows.Close();
  } catch (...) {
  }
}

// Tells whether a row may be treated as this scheme's own. It first collects the other scheme
// types that allow the same figure, then looks for the name among the symbols of each. What cannot
// be found out, such as codes without a figure or a failed read, counts as free, so false means
// that the name was really found.
bool CTroskDoc::IsNameFreeInOtherTypes(int codEquip, int codTpEquip, const CString& name,
                                       const CString& /*table*/) const {
  const int numfig = trosk::PrimitivArray().GetCodCodNumfig(codEquip, BYTE(codTpEquip));
  if (numfig == 0) return true;
  CDatabNet* net = GetCurDB(4);
  CDatabNet* city = GetCurDB(3);
  if (!net || !city) return true;
  std::vector<int> types;
  try {
    CNumfigForTyptrosk kinds(city);
    kinds.m_strFilter.Format("NUMFIG=%d AND TYPTROSK<>%d", numfig, int(m_nSxem));
    if (kinds.OpenNet(kinds.m_strQuery, CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
      for (; !kinds.IsEOF(); kinds.MoveNext()) types.push_back(kinds.m_TYPTROSK);
      kinds.Close();
    }
  } catch (...) {
    return true;
  }
  const CString wanted = Trimmed(name);
  for (int type : types) {
    try {
      CScrGed rows(net, "ScrGed");
      rows.m_strFilter.Format("NUMNODE=%ld AND VIDOBJ=%d AND SXEM=%d AND VIDOBJGED=25 AND NUMFIG=%d", m_nNumNode,
                              m_nVidObj, type, numfig);
      if (rows.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) continue;
      bool found = false;
      for (; !found && !rows.IsEOF(); rows.MoveNext()) found = Trimmed(rows.m_NAME).CompareNoCase(wanted) == 0;
      rows.Close();
      if (found) return false;
    } catch (...) {
    }
  }
  return true;
}

// Brings one kind's table into step with the symbols. The rows are read in full first; then a row
// takes its matching symbol out of work and is updated, or without a symbol is kept, deleted or
// reported. Symbols still in work at the end become new rows. The result is -1 for a failure, 0
// for a refused name, and 1 when done or when there is no table to write. Statements that ran
// before a -1 are not undone here. valvesOk and pumpsOk are only ever set to 0, so the caller must
// initialise them.
int CTroskDoc::WriteWhateq(int whatEq, const CString& table, int* valvesOk, int* pumpsOk,
                           const std::vector<CDrawPrimitiv*>& symbols) {
  CDatabNet* net = GetCurDB(4);
  if (!net) return -1;
  CRavletApp* app = GetRavletApp();
  const int system = app ? app->m_nSystem : 4, regime = app ? app->m_nRegime : 1;
  CString report = RavletText(IDS_EQUIP_MISSING_ON_DRAWING, "На рисунке отсутствуют ");
  CString trace;
  trace.Format("Отобрать все с текущим WhatEq =%d \n", whatEq);
  DebugRavlet(trace);
  // The names first: a quote refuses the whole kind.
  std::vector<CDrawPrimitiv*> work;
  bool badName = false;
  // Symbols of other kinds are checked too, and the loop goes on after a bad name, so the user
  // hears of each one before the refusal.
  for (CDrawPrimitiv* p : symbols) {
    const CString name = Trimmed(p->m_strName);
    if (HasQuote(name)) {
      CString m;
      m.Format(RavletText(IDS_EQUIP_NAME_QUOTE, "Имя  %s   содержит символы апостроф или кавычка. \n Переименуйте, "
                                                "пожалуйста"),
               name.GetString());
      AfxMessageBox(m, MB_OK);
      badName = true;
    }
    // Nameless symbols take no part, because a row is found by its name.
    if (!name.IsEmpty() && p->m_prim.nWhatEq == whatEq) work.push_back(p);
  }
  if (badName) {
    AfxMessageBox(RavletText(IDS_EQUIP_NOT_WRITTEN, "Не была произведена запись состояний оборудования."), MB_OK);
    return 0;
  }
  CString filter;
  filter.Format("NUMNODE=%ld AND VIDOBJ=%d", m_nNumNode, m_nVidObj);
  // Values go to the ? marks in the order they are added, so the calls below have to follow the
  // order of the columns in the statement's text.
  BoundWriter w(net);
  bool missing = false;
  const auto deleteStates = [&](const CString& name) {
    // States are addressed by the trimmed name, the equipment rows by the name exactly as stored.
    return w.Num(m_nNumNode).Txt(Trimmed(name)).Num(whatEq).Num(m_nVidObj)
        .Run("DELETE FROM STATEQP WHERE NUMNODE=? AND NAMOBJ=? AND WHATEQ=? AND VIDOBJ=?");
  };
  // The input point of a structural symbol (its edge's first or second point); none for another.
  const auto inputPoint = [&](const CDrawPrimitiv& p, const CString& edgeName, bool* known, int* cod, long* node) {
    *known = false;
    // For a symbol off the structure, or one whose name has no edge, cod and node keep what the
    // caller put in them.
    if (!p.m_bStruct) return;
    if (const CInnerEdge* e = FindInnerEdgeByName(edgeName)) {
      *known = true;
      *cod = p.m_prim.nEntry == 2 ? e->codDisp2 : e->codDisp1;
      *node = p.m_prim.nEntry == 2 ? e->nNode2 : e->nNode1;
    }
  };

  if (whatEq == 1 || whatEq == 80) {
    // Valves and switches share the VALVE table; a row whose catalogue kind is the other one is
    // left to the other kind's walk.
    const bool valve = whatEq == 1;
    report += valve ? RavletText(IDS_EQUIP_VALVES, "задвижки: ") : RavletText(IDS_EQUIP_SWITCHES, "переключатели:");
    std::vector<EquipRow> rows;
    // Optional columns differ between bases, so the statements name only those that this table
    // has.
    bool hasFrollv = false, hasPercopn = false, hasRes = false, hasResn = false, hasCodtv = false,
         hasNumrollv = false, hasDiamv = false;
    try {
      CReValveGed rs(net, "VALVE");
      hasFrollv = rs.m_bFROLLV, hasPercopn = rs.m_bPERCOPN, hasRes = rs.m_bRES, hasResn = rs.m_bRESN;
      hasCodtv = rs.m_bCODTV, hasNumrollv = rs.m_bNUMROLLV, hasDiamv = rs.m_bDIAMV;
      rs.m_strFilter = filter;
      if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return -1;
      for (; !rs.IsEOF(); rs.MoveNext()) {
        EquipRow r;
        r.name = rs.m_NAMOBJ;
        r.edgeNull = rs.IsFieldNull(&rs.m_NEDGE);
        r.edge = r.edgeNull ? 0 : rs.m_NEDGE;
        // One NULL code makes both unusable, since the kind comes from the pair.
        r.codesNull = rs.IsFieldNull(&rs.m_CODEQUIP) || rs.IsFieldNull(&rs.m_CODTPEQUIP);
        r.codEquip = r.codesNull ? -1 : rs.m_CODEQUIP;
        r.codTpEquip = r.codesNull ? 255 : rs.m_CODTPEQUIP;
        r.input = rs.IsFieldNull(&rs.m_INPUT) ? 0 : (rs.m_INPUT ? 1 : 0);
        r.frollv = hasFrollv && !rs.IsFieldNull(&rs.m_FROLLV) ? rs.m_FROLLV : 0;
        r.percopn = hasPercopn && !rs.IsFieldNull(&rs.m_PERCOPN) ? rs.m_PERCOPN : 0;
        r.numrollv = hasNumrollv && !rs.IsFieldNull(&rs.m_NUMROLLV) ? rs.m_NUMROLLV : 0;
        r.codtv = hasCodtv && !rs.IsFieldNull(&rs.m_CODTV) ? rs.m_CODTV : 0;
        r.diamv = hasDiamv && !rs.IsFieldNull(&rs.m_DIAMV) ? rs.m_DIAMV : 0;
        rows.push_back(r);
      }
      rs.Close();
    } catch (...) {
      return -1;
    }
    const bool regimeFlag = system == 1 && regime == 1;
    // System 1 in regime 1 writes its value to RESN, the other cases to RES; the column is left
    // out if the table lacks it.
    const bool resColumn = regimeFlag ? hasResn : hasRes;
    const char* resName = regimeFlag ? "RESN" : "RES";
    // The row's identity: its node, kind of object, name and edge (many rows may have none yet).
    const auto whereRow = [&](const EquipRow& r) -> CString {
      // Besides returning the clause this binds its values, so it must run after the SET values
      // are bound and once for each statement. A NULL edge binds nothing, because NEDGE=? would
      // not match a NULL.
      w.Num(m_nNumNode).Num(m_nVidObj).Txt(r.name);
      if (!r.edgeNull) w.Num(r.edge);
      return r.edgeNull ? " WHERE NUMNODE=? AND VIDOBJ=? AND NAMOBJ=? AND NEDGE IS NULL"
                        : " WHERE NUMNODE=? AND VIDOBJ=? AND NAMOBJ=? AND NEDGE=?";
    };
    for (const EquipRow& r : rows) {
      const CString rowName = Trimmed(r.name);
      const int rowKind = r.codesNull ? 0 : KindOfCodes(r.codEquip, r.codTpEquip);
      const int other = valve ? 80 : 1;
      if (rowKind == other) continue;
      // A row without codes belongs to the kind whose state record carries its name.
      if (rowKind == 0 && !FindState(rowName, whatEq) && FindState(rowName, other)) continue;
      // A name drawn on another scheme type that allows the same figure is left to that type, and
      // the row is not touched.
      if (!IsNameFreeInOtherTypes(r.codEquip, r.codTpEquip, r.name, "valve")) continue;
      CDrawPrimitiv* sym = nullptr;
      CEquipState* state = nullptr;
      bool drawn = false;
      // Symbols without a state are taken out and passed over until one with a state turns up.
      // Being gone from work, they are not inserted below either. Rows that share a name get
      // different symbols this way.
      while (CDrawPrimitiv* p = TakeMatch(work, rowName)) {
        drawn = true;
        if ((state = FindState(p->m_strName, whatEq)) != nullptr) {
          sym = p;
          break;
        }
      }
      // Drawn, but without a state to write: the row stays as it is (it is not missing).
      if (!sym && drawn) continue;
      if (sym) {
        const int full = state->m_nNumRollV, partial = state->m_nOpen;
        // The partial turns were read from PERCOPN in the heat network's current regime.
        const int storedPartial = regimeFlag && hasPercopn ? r.percopn : r.frollv;
        const bool sameCodes = !r.codesNull && r.codEquip == sym->m_prim.nCodEquip &&
                               r.codTpEquip == sym->m_prim.nCodTpEquip;
        const bool sameState = state->m_nState == state->m_nStateRead;
        if (!valve) {
          // Nothing has changed. The test stands before the first value is bound, so no half-built
          // statement is left in w.
          if (sameCodes && storedPartial == partial && r.numrollv == full && sameState) continue;
          CString set = "CODEQUIP=?, CODTPEQUIP=?";
          w.Num(sym->m_prim.nCodEquip).Num(sym->m_prim.nCodTpEquip);
          // For a switch FROLLV holds the state itself, not an opening.
          if (hasFrollv) set += ", FROLLV=?", w.Num(state->m_nState);
          if (hasNumrollv) set += ", NUMROLLV=?", w.Num(full);
          if (!w.Run("UPDATE VALVE SET " + set + whereRow(r))) return -1;
          continue;
        }
        // The diameter is compared as a float because the row holds one: a double such as 0.1
        // differs from its own float and would force an update at every save.
        if (sameCodes && storedPartial == partial && r.numrollv == full && sameState &&
            r.diamv == float(state->m_dDiam))
          continue;
        // State 2 gives the partial turns, state 1 the full ones, another state 0: with full 20
        // and partial 5 the opening is 5, 20 or 0.
        const int opening = state->m_nState == 2 ? partial : state->m_nState == 1 ? full : 0;
        // Systems 5 and 9 keep the state number in FROLLV instead of the opening.
        const int frollv = (system == 5 || system == 9) ? state->m_nState : opening;
        double res = state->m_dRes;
        // At 100 of 100 turns, or with FROLLV 0, the value is written as 0 whatever the state
        // record holds.
        if ((frollv == 100 && full == 100) || frollv == 0) res = 0.0;
        CString set = "CODEQUIP=?, CODTPEQUIP=?";
        w.Num(sym->m_prim.nCodEquip).Num(sym->m_prim.nCodTpEquip);
        if (hasFrollv) set += ", FROLLV=?", w.Num(frollv);
        if (system == 1 && hasPercopn) set += ", PERCOPN=?", w.Num(opening);
        if (hasNumrollv) set += ", NUMROLLV=?", w.Num(full);
        if (resColumn) set += CString(", ") + resName + "=?", w.Dbl(res);
        if (hasDiamv) set += ", DIAMV=?", w.Dbl(float(state->m_dDiam));
        // A code already in the row is kept; only 0, or a NULL that was read as 0, is filled in.
        if (hasCodtv && r.codtv == 0) set += ", CODTV=?", w.Num(state->m_nCodTv);
        if (!w.Run("UPDATE VALVE SET " + set + whereRow(r))) return -1;
        continue;
      }
      // No symbol: a valve on an edge keeps its row without codes; one with neither passport nor
      // edge goes with its states; a passported one missing from every scheme is reported.
      if (!r.edgeNull && !r.codesNull) {
        const CString where = whereRow(r);
        if (!w.Run("UPDATE VALVE SET CODEQUIP=NULL, CODTPEQUIP=NULL" + where)) return -1;
      }
      // An edge number of 0 counts as no edge, so such a row can be deleted too.
      if (r.input == 0 && (r.edgeNull || r.edge == 0)) {
        const CString where = whereRow(r);
        // The states go only after the row itself was deleted, and the record in memory only after
        // both statements succeeded.
        if (!w.Run("DELETE FROM VALVE" + where) || !deleteStates(r.name)) return -1;
        RemoveEquipState(rowName, whatEq);
      } else if (r.edgeNull || r.edge > 0) {
        bool here = false, elsewhere = false;
        FindEquipOnSchemes(r.name, &here, &elsewhere);
        // A name drawn on another type's scheme is not missing, so it is not reported.
        if (!elsewhere) {
          report += " " + rowName + " ";
          missing = true;
          *valvesOk = 0;
        }
      }
    }
    // These symbols had no row. One without a state is traced and gets none.
    for (CDrawPrimitiv* p : work) {
      CEquipState* state = FindState(p->m_strName, whatEq);
      const CString name = Trimmed(p->m_strName);
      if (!state) {
        DebugRavlet("state==NULL (при записи в таблицу Valve)");
        trace.Format("NumNode=%ld Name=%s \n", m_nNumNode, name.GetString());
        DebugRavlet(trace);
        continue;
      }
      CString cols = "NUMNODE, VIDOBJ, NAMOBJ, CODEQUIP, CODTPEQUIP, INPUT", marks = "?, ?, ?, ?, ?, 0";
      w.Num(m_nNumNode).Num(m_nVidObj).Txt(name).Num(p->m_prim.nCodEquip).Num(p->m_prim.nCodTpEquip);
      // Column, mark and value are added together here and below, which keeps the three in the
      // same order.
      if (hasNumrollv) cols += ", NUMROLLV", marks += ", ?", w.Num(state->m_nNumRollV);
      if (hasFrollv) cols += ", FROLLV", marks += ", ?", w.Num(valve ? state->m_nOpen : state->m_nState);
      if (valve) {
        if (system == 1 && hasPercopn) cols += ", PERCOPN", marks += ", ?", w.Num(state->m_nOpen);
        if (resColumn) cols += CString(", ") + resName, marks += ", ?", w.Dbl(state->m_dRes);
        if (hasDiamv) cols += ", DIAMV", marks += ", ?", w.Dbl(float(state->m_dDiam));
        if (hasCodtv) cols += ", CODTV", marks += ", ?", w.Num(state->m_nCodTv);
      }
      if (!w.Run("INSERT INTO VALVE (" + cols + ") VALUES (" + marks + ")")) return -1;
    }
  } else if (whatEq == 10) {
    report += RavletText(IDS_EQUIP_PUMPS, "насосы: ");
    std::vector<EquipRow> rows;
    bool inputColumns = false;
    int lastNumber = 0;
    try {
      CPump rs(net);
      inputColumns = rs.m_bINPUTCODDISP && rs.m_bINPUTNNODE;
      // The pumps of this kind of object: a pump of another object kind of the node is its scheme's.
      rs.m_strFilter = filter;
      if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return -1;
      for (; !rs.IsEOF(); rs.MoveNext()) {
        EquipRow r;
        r.name = rs.m_NAMOBJ;
        r.input = rs.IsFieldNull(&rs.m_INPUT) ? 0 : rs.m_INPUT;
        r.ngroup = rs.IsFieldNull(&rs.m_NGROUP) ? 0 : rs.m_NGROUP;
        rows.push_back(r);
      }
      rs.Close();
      // A new pump takes the next number of the node's pumps (the table's key with the node).
      CString sql;
      sql.Format("SELECT MAX(NUMPUMP) AS M FROM pump WHERE NUMNODE=%ld", m_nNumNode);
      CRecordNet last(net, sql);
      if (last.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
        CString v;
        // With 7 as the highest number the new pumps get 8, 9 and so on. If the query gives no
        // row, lastNumber stays 0 and they start at 1.
        if (!last.IsEOF() && last.GetFieldValueNet(short(0), v) == 1) lastNumber = atoi(v);
        last.Close();
      }
    } catch (...) {
      return -1;
    }
    // Serves both statements: with assign it adds assignments for an UPDATE, without it bare
    // column names for an INSERT. Its two values are bound during the call, so the call stands
    // after the other columns' values and before those of the key.
    const auto inputValues = [&](const CDrawPrimitiv& p, const CString& edgeName, CString& set, bool assign) {
      if (!inputColumns) return;
      bool known = false;
      int cod = 0;
      long node = 0;
      inputPoint(p, edgeName, &known, &cod, &node);
      if (p.m_bStruct && !known) {
        CString m;
        m.Format("Структурное оборудование %s не привязано в ребру. Возможен сбой в данных.",
                 EquipKeyName(p).GetString());
        AfxMessageBox(m, MB_OK);
        return;  // the columns keep their values
      }
      // A symbol off the structure leaves the row's input point as it is.
      if (!p.m_bStruct) return;
      set += assign ? ", INPUTCODDISP=?, INPUTNNODE=?" : ", INPUTCODDISP, INPUTNNODE";
      w.Num(cod).Num(node);
    };
    for (const EquipRow& r : rows) {
      const CString rowName = Trimmed(r.name);
      if (CDrawPrimitiv* sym = TakeMatch(work, rowName)) {
        // The row is found by its stored name and given the symbol's current one, so a rename is
        // carried out here. The input point is looked up by the stored name.
        CString set = "CODEQUIP=?, CODTPEQUIP=?, NAMOBJ=?";
        w.Num(sym->m_prim.nCodEquip).Num(sym->m_prim.nCodTpEquip).Txt(Trimmed(sym->m_strName));
        inputValues(*sym, r.name, set, true);
        if (!w.Num(m_nNumNode).Num(m_nVidObj).Txt(r.name)
                 .Run("UPDATE pump SET " + set + " WHERE NUMNODE=? AND vidobj=? AND NAMOBJ=?"))
          return -1;
        continue;
      }
      // Without a passport the row goes with its states. With one it stays, and it is reported
      // only if NGROUP is not 0 and no other scheme type shows the pump.
      if (r.input == 0) {
        if (!w.Num(m_nNumNode).Num(m_nVidObj).Txt(r.name)
                 .Run("DELETE FROM pump WHERE NUMNODE=? AND vidobj=? AND NAMOBJ=?") ||
            !deleteStates(r.name))
          return -1;
      } else if (r.ngroup != 0) {
        bool here = false, elsewhere = false;
        FindEquipOnSchemes(r.name, &here, &elsewhere);
        if (!elsewhere) {
          report += " " + rowName + " ";
          missing = true;
          *pumpsOk = 0;
        }
      }
    }
    for (CDrawPrimitiv* p : work) {
      CString cols = "NUMNODE, NUMPUMP, NGROUP, NAMOBJ, CODEQUIP, CODTPEQUIP, INPUT, vidobj";
      w.Num(m_nNumNode).Num(++lastNumber).Num(0).Txt(Trimmed(p->m_strName)).Num(p->m_prim.nCodEquip)
          .Num(p->m_prim.nCodTpEquip).Num(0).Num(m_nVidObj);
      const int before = 8;
      inputValues(*p, p->m_strName, cols, false);
      // The marks must match the values that inputValues bound, so its conditions are repeated: 8
      // values, or 10 for a structural symbol with a known edge in a table that has both columns.
      const int count = before + (inputColumns && p->m_bStruct && FindInnerEdgeByName(p->m_strName) ? 2 : 0);
      CString marks;
      for (int i = 0; i < count; ++i) marks += i ? ", ?" : "?";
      if (!w.Run("INSERT INTO pump (" + cols + ") VALUES (" + marks + ")")) return -1;
    }
  } else {
    // Any other kind: its own table, when the base has it.
    CString name = Trimmed(table);
    name.MakeUpper();
    // A table name cannot be bound as a value and is joined into the text, so it has to be a plain
    // identifier. A kind without a table is no failure, hence the 1.
    if (name.IsEmpty() || !ravlet::IsPlainIdentifier(name) || net->isTable(name) < 0) return 1;
    if (app && app->m_pDesequip && app->m_pDesequip->GetInfo(BYTE(whatEq)))
      report += RavletText(IDS_EQUIP_PASSPORTED, " паспортизированное оборудование: \n ") +
                Trimmed(app->m_pDesequip->m_NAMWHAT);
    std::vector<EquipRow> rows;
    bool inputColumns = false;
    try {
      CUniEquip rs(net, name);
      rs.m_strTable = name;
      // A table without the equipment columns holds no rows this writer keeps.
      for (const char* column : {"NUMNODE", "NAMOBJ", "CODEQUIP", "CODTPEQUIP", "INPUT", "VIDOBJ"})
        if (rs.isField(column) < 0) return 1;
      inputColumns = rs.m_bINPUTCODDISP && rs.m_bINPUTNNODE;
      rs.m_strFilter = filter;
      if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return -1;
      for (; !rs.IsEOF(); rs.MoveNext()) {
        EquipRow r;
        r.name = rs.m_NAMOBJ;
        r.codesNull = rs.IsFieldNull(&rs.m_CODEQUIP) || rs.IsFieldNull(&rs.m_CODTPEQUIP);
        r.codEquip = r.codesNull ? -1 : rs.m_CODEQUIP;
        r.codTpEquip = r.codesNull ? 255 : rs.m_CODTPEQUIP;
        r.input = rs.IsFieldNull(&rs.m_INPUT) ? 0 : rs.m_INPUT;
        rows.push_back(r);
      }
      rs.Close();
    } catch (...) {
      return -1;
    }
    // Of the kinds handled in this branch only 41 has its input point written.
    const bool withInput = whatEq == 41 && inputColumns;
    // The input point of a regulator: from its inner edge when structural (0, 0 without one).
    const auto input = [&](const CDrawPrimitiv& p) {
      bool known = false;
      int cod = 0;
      long node = 0;
      // Unlike for a pump, two values are bound even without an edge, because the statement
      // already holds their marks; cod and node are then 0.
      inputPoint(p, p.m_strName, &known, &cod, &node);
      w.Num(cod).Num(node);
    };
    for (const EquipRow& r : rows) {
      // The table may hold rows of other kinds; those, and rows without both codes, are left
      // alone.
      if (r.codesNull || KindOfCodes(r.codEquip, r.codTpEquip) != whatEq) continue;
      if (!IsNameFreeInOtherTypes(r.codEquip, r.codTpEquip, r.name, name)) continue;
      const CString rowName = Trimmed(r.name);
      if (CDrawPrimitiv* sym = TakeMatch(work, rowName)) {
        CString set = "CODEQUIP=?, CODTPEQUIP=?, NAMOBJ=?";
        w.Num(sym->m_prim.nCodEquip).Num(sym->m_prim.nCodTpEquip).Txt(Trimmed(sym->m_strName));
        if (withInput && sym->m_bStruct) set += ", INPUTCODDISP=?, INPUTNNODE=?", input(*sym);
        if (!w.Num(m_nNumNode).Num(m_nVidObj).Txt(r.name)
                 .Run("UPDATE " + name + " SET " + set + " WHERE NUMNODE=? AND VIDOBJ=? AND NAMOBJ=?"))
          return -1;
        // The row now bears the current name, so EquipKeyName no longer sees a pending rename.
        sym->m_strOldName = sym->m_strName;
        continue;
      }
      if (r.input == 0) {
        if (!w.Num(m_nNumNode).Num(m_nVidObj).Txt(r.name)
                 .Run("DELETE FROM " + name + " WHERE NUMNODE=? AND VIDOBJ=? AND NAMOBJ=?") ||
            !deleteStates(r.name))
          return -1;
      } else {
        // A passport was entered, so the row stays and is reported. The other scheme types need no
        // second look, as IsNameFreeInOtherTypes has already let the row through.
        report += " " + rowName + " ";
        missing = true;
      }
    }
    for (CDrawPrimitiv* p : work) {
      CString cols = "NUMNODE, VIDOBJ, NAMOBJ, CODEQUIP, CODTPEQUIP, INPUT", marks = "?, ?, ?, ?, ?, 0";
      // Five values for the five marks. INPUT is a literal 0, so a new row starts without a
      // passport.
      w.Num(m_nNumNode).Num(m_nVidObj).Txt(Trimmed(p->m_strName)).Num(p->m_prim.nCodEquip).Num(p->m_prim.nCodTpEquip);
      if (withInput && p->m_bStruct) cols += ", INPUTCODDISP, INPUTNNODE", marks += ", ?, ?", input(*p);
      if (!w.Run("INSERT INTO " + name + " (" + cols + ") VALUES (" + marks + ")")) return -1;
      // Records the name that the new row bears, so that a later rename is recognised against it.
      p->m_strOldName = p->m_strName;
    }
  }
  // One message names the missing equipment together, and the result is still 1.
  if (missing) AfxMessageBox(report, MB_ICONEXCLAMATION);
  return 1;
}

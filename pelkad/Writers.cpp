// The writers of a node's inner structure: an inner edge added or changed, the state row of a
// piece of equipment, and the pump and regulator writers (edge, equipment row and state in one
// call, or their cascade deletion). They work on recordsets the caller opened; a caller that needs
// all or nothing runs them inside its transaction.
#include <memory>
#include <type_traits>

#include "DeleteCodes.h"
#include "OpenForward.h"
#include "pelkad/Recordsets.h"
#include "semvolt/BoundValues.h"
#include "semvolt/DynDel.h"
#include "semvolt/Grafstr.h"

namespace {

// The recordset's last database error text (its state where the driver gave no text: a failure is
// never told by an empty text).
CString ErrorText(CRecordNet& rs) {
  if (rs.m_blok.m_strError.IsEmpty())
    return rs.m_strLastState.IsEmpty() ? CString("S1000") : rs.m_strLastState;
  return rs.m_blok.m_strError;
}

// A failed add or edit leaves the recordset ready for the next call.
void CancelPending(CRecordNet& rs) {
  if (rs.GetEditMode() != CRecordset::noMode) rs.CancelUpdate();
}

// Whether the recordset stands on a row.
bool HasRow(CRecordNet& rs) {
  return !(rs.IsEOF() && rs.IsBOF());
}

// After a duplicate that UpdateNet(1) counted: whether a row holds the number tried in the key
// column, so that the next number is worth trying. A duplicate of another unique key of the table
// (the same equipment's state row, say) would come back under every number: it is a failure.
bool NumberTaken(CRecordNet& rs, const char* keyColumn, long number) {
  const CString table = rs.m_strTableOrSql.IsEmpty() ? rs.GetDefaultSQL() : rs.m_strTableOrSql;
  std::vector<long> count;
  return ReadBoundWholes(rs.GetDatabNet(), "SELECT Count(*) FROM " + table + " WHERE " + keyColumn + " = ?",
                         &number, 1, 1, count) == 1 &&
         !count.empty() && count[0] > 0;
}

}  // namespace

// ---- edges

CString Tb_edge::AddEdge(long* pNedge, long numNode, int codDisp1, int nNode1, int codDisp2, int nNode2,
                         int tpEdge, float diamEdge, int fCodEdge, int whatEq) {
  m_nParams = 0;
  m_strFilter.Empty();
  if (*pNedge == 0) *pNedge = m_nNext;
  for (;;) {
    AddNew();
    m_NEDGE = *pNedge;
    m_NUMNODE = numNode;
    m_CODDISP1 = BYTE(codDisp1);
    m_NNODE1 = nNode1;
    m_CODDISP2 = BYTE(codDisp2);
    m_NNODE2 = nNode2;
    m_TPEDGE = BYTE(tpEdge);
    if (m_nDiamEdgeField > -1) m_DIAMEDGE = diamEdge;
    if (m_nFCodEdgeField > -1) m_FCODEDGE = BYTE(fCodEdge);
    if (m_nWhatEqField > -1) m_WHATEQ = BYTE(whatEq);
    const long next = m_nNext;
    if (UpdateNet(1) < 1) {
      CancelPending(*this);
      return ErrorText(*this);
    }
    if (m_nNext != next) {
      // Not written: a duplicate. Another number only when this one is taken.
      if (!NumberTaken(*this, "NEDGE", *pNedge)) return ErrorText(*this);
      *pNedge = m_nNext;
      continue;
    }
    // Written: the next add starts past this number (a number given below it leaves it).
    if (m_nNext <= *pNedge) m_nNext = *pNedge + 1;
    return CString();
  }
}

CString Tb_edge::UpdEdge(long nEdge, int codDisp1, int nNode1, int codDisp2, int nNode2, int tpEdge,
                         float diamEdge, int fCodEdge, int whatEq) {
  m_nParams = 1;
  m_strFilter = "NEDGE=?";
  m_NEDGEParam = nEdge;
  if (ReopenNet(*this) < 1) return ErrorText(*this);
  if (!HasRow(*this)) return "EOF";
  Edit();
  m_CODDISP1 = BYTE(codDisp1);
  m_NNODE1 = nNode1;
  m_CODDISP2 = BYTE(codDisp2);
  m_NNODE2 = nNode2;
  if (tpEdge > -1) m_TPEDGE = BYTE(tpEdge);
  if (m_nDiamEdgeField > -1 && diamEdge > 9.0f) m_DIAMEDGE = diamEdge;
  if (m_nFCodEdgeField > -1 && fCodEdge > -1) m_FCODEDGE = BYTE(fCodEdge);
  if (m_nWhatEqField > -1 && whatEq > 0) m_WHATEQ = BYTE(whatEq);
  if (StoreRowNet(*this) >= 1) return CString();
  CancelPending(*this);
  return ErrorText(*this);
}

// ---- states

CString Tb_steq::AddSteq(int mode, int* pErr, long* pMaxId, long numNode, long nEdge, CString namObj,
                         int whatEq, int st1, int st2, int total) {
  if (mode == 0 || mode == 3) m_nParams = mode;
  if (mode == 3) {
    // The node's own equipment (kind 3): other kinds' states can stand under the same number.
    m_strFilter = "NUMNODE=? AND NAMOBJ=? AND WHATEQ=? AND VIDOBJ=3";
    m_NUMNODEParam = numNode;
    m_NAMOBJParam = namObj;
    m_WHATEQParam = BYTE(whatEq);
    if (ReopenNet(*this) < 1) {
      *pErr = 6;
      return ErrorText(*this);
    }
  }
  if (*pMaxId == 0) *pMaxId = m_nNext;
  // Valves by their opening of the total; pumps, regulators and kind 35 as given; any other kind
  // has one state, the current one, for both.
  const bool valve = whatEq == 1 || whatEq == 80;
  const bool twoStates = whatEq == 10 || whatEq == 35 || whatEq == 41;
  const BYTE stateC = BYTE(valve ? propen(st1, total) : st1);
  const BYTE stateN = BYTE(valve ? propen(st2, total) : twoStates ? st2 : st1);
  auto setEdge = [&] {
    if (m_nNEdgeField < 0) return;
    if (nEdge > 0)
      m_NEDGE = nEdge;
    else
      SetFieldNull(&m_NEDGE);
  };

  if (mode == 0 || (mode == 3 && !HasRow(*this))) {
    for (;;) {
      AddNew();
      m_NUMNODE = numNode;
      m_IDMEAS = m_nNext;
      m_NAMOBJ = namObj;
      m_WHATEQ = BYTE(whatEq);
      m_VIDOBJ = 3;
      m_WHATPW = 1;
      m_STATEC = stateC;
      if (m_nStateNField > -1) m_STATEN = stateN;
      setEdge();
      const long tried = m_nNext;
      if (UpdateNet(1) < 1) {
        CancelPending(*this);
        *pErr = mode == 3 ? 7 : 12;
        return ErrorText(*this);
      }
      if (m_nNext > tried) {
        // Not written: a duplicate. Another number only when this one is taken.
        if (!NumberTaken(*this, "IDMEAS", tried)) {
          *pErr = mode == 3 ? 7 : 12;
          return ErrorText(*this);
        }
        *pMaxId = m_nNext;
        continue;
      }
      m_nNext = tried + 1;
      *pErr = 0;
      return CString();
    }
  }
  Edit();
  m_STATEC = stateC;
  if (m_nStateNField > -1) m_STATEN = stateN;
  setEdge();
  if (StoreRowNet(*this) < 1) {
    CancelPending(*this);
    *pErr = 7;
    return ErrorText(*this);
  }
  *pErr = 0;
  return CString();
}

// ---- pumps and regulators

namespace {

// What tells a pump writer from a regulator writer.
struct EquipmentWriterKind {
  int whatEq;
  const char* table;
  const char* filter;
  bool valContr;
};

// The node's own pumps and regulators (kind 3): other kinds' can stand under the same number and name.
const EquipmentWriterKind kPumpWriter = {10, "PUMP", "PUMP.NUMNODE=? AND PUMP.NAMOBJ=? AND PUMP.VIDOBJ=3",
                                         true};
const EquipmentWriterKind kRegulWriter = {
    41, "REGULAT", "REGULAT.NUMNODE=? AND REGULAT.NAMOBJ=? AND REGULAT.VIDOBJ=3", false};

// A cascade deleter of one table over the data and relation bases. One that could not read its
// relations answers every run with 8 and keeps its message.
std::unique_ptr<DynDel> MakeDeleter(CDatabNet* data, CDatabNet* rel, const char* table,
                                    std::initializer_list<const char*> keys) {
  CArray<CString, CString> names;
  for (const char* k : keys) names.Add(k);
  return std::make_unique<DynDel>(data, rel, CString(table), &names);
}

int RunDeleter(DynDel& del, const CStringArray& keyValues, int notFound, CString& error) {
  CArray<CString, CString> values;
  for (INT_PTR i = 0; i < keyValues.GetSize(); ++i) values.Add(keyValues[i]);
  return RunDeleteCascade(del, values, notFound, error);
}

template <class T>
int WriteEquipment(T& rs, const EquipmentWriterKind& kind, CDatabNet* data, CDatabNet* rel) {
  auto lookUp = [&]() -> bool {
    rs.m_nParams = 2;
    rs.m_strFilter = kind.filter;
    rs.m_NUMNODEParam = rs.m_lNumNode;
    rs.m_NAMOBJParam = rs.m_strNamObj;
    if (ReopenNet(rs, rs.m_strSelect) >= 1) return true;
    rs.m_strError = ErrorText(rs);
    return false;
  };
  auto addRow = [&] {
    rs.AddNew();
    rs.m_NUMNODE = rs.m_lNumNode;
    rs.m_NAMOBJ = rs.m_strNamObj;
    rs.m_VIDOBJ = 3;
    rs.SetFieldNull(&rs.m_CODEQUIP);
  };
  auto setValues = [&](bool nullEdge) {
    if (rs.m_nNEdgeField > -1) {
      rs.m_INPUTCODDISP = BYTE(rs.m_nInputCodDisp);
      if (nullEdge)
        rs.SetFieldNull(&rs.m_NEDGE);
      else
        rs.m_NEDGE = rs.m_lNEdge;
      rs.m_INPUTNNODE = rs.m_nInputNNode;
    }
    if constexpr (std::is_same_v<T, Tb_pump>) {
      rs.m_VALCONTR = float(rs.m_nStateC);
      if (rs.m_nValContrNField > -1) rs.m_VALCONTRN = float(rs.m_nStateN);
    }
  };
  auto store = [&]() -> bool {
    if (StoreRowNet(rs) >= 1) return true;
    CancelPending(rs);
    rs.m_strError = ErrorText(rs);
    return false;
  };
  auto state = [&](int mode) -> int {
    int code = 0;
    long id = 0;
    rs.m_strError = rs.m_pSteq->AddSteq(mode, &code, &id, rs.m_lNumNode, rs.m_lNEdge, rs.m_strNamObj,
                                        kind.whatEq, rs.m_nStateC, rs.m_nStateN, 0);
    return rs.m_strError.IsEmpty() ? 0 : code;
  };

  switch (rs.m_nOperation) {
    case 1: {
      if (rs.m_lNEdge <= 0) return 1;
      CString e = rs.m_pEdge->UpdEdge(rs.m_lNEdge, rs.m_nCodDisp1, rs.m_nNNode1, rs.m_nCodDisp2, rs.m_nNNode2,
                                      rs.m_nTpEdge, rs.m_fDiamEdge, rs.m_nFCodEdge, kind.whatEq);
      if (!e.IsEmpty()) {
        rs.m_strError = e;
        return 3;
      }
      if (rs.m_strNamObj.IsEmpty()) return 0;
      if (rs.m_lNumNode < 1) return 1;
      if (!lookUp()) return 2;
      if (!HasRow(rs)) {
        addRow();
      } else {
        rs.m_strNamObj = rs.m_NAMOBJ;
        rs.Edit();
      }
      setValues(false);
      if (!store()) return 5;
      return state(3);
    }
    case 2: {
      if (rs.m_strNamObj.IsEmpty()) return 1;
      if (!lookUp()) return 2;
      if (!HasRow(rs))
        addRow();
      else
        rs.Edit();
      setValues(rs.m_lNEdge <= 0);
      if (!store()) return 5;
      return state(3);
    }
    case 4: {
      // The node's own equipment (kind 3) where the table keeps the kind, as the look-ups take it:
      // another kind's row of the same number and name, and what hangs on it, stays.
      const bool byKind = rs.isField("VIDOBJ") >= 0;
      auto del = byKind ? MakeDeleter(data, rel, kind.table, {"VIDOBJ", "NUMNODE", "NAMOBJ"})
                        : MakeDeleter(data, rel, kind.table, {"NUMNODE", "NAMOBJ"});
      if (!rs.m_strNamObj.IsEmpty()) {
        if (rs.m_lNumNode < 1) return 1;
        rs.m_aKeyValues.SetSize(2);
        rs.m_aKeyValues[0].Format("%ld", rs.m_lNumNode);
        rs.m_aKeyValues[1] = rs.m_strNamObj;
        CStringArray values;
        if (byKind) values.Add("3");
        values.Append(rs.m_aKeyValues);
        const int r = RunDeleter(*del, values, 2, rs.m_strError);
        if (r >= 0) return r;
      }
      if (rs.m_lNEdge <= 0) return 0;
      auto edgeDel = MakeDeleter(data, rel, "EDGE", {"NEDGE"});
      rs.m_aEdgeKeyValues.SetSize(1);
      rs.m_aEdgeKeyValues[0].Format("%ld", rs.m_lNEdge);
      const int r = RunDeleter(*edgeDel, rs.m_aEdgeKeyValues, 3, rs.m_strError);
      return r >= 0 ? r : 0;
    }
    case 5: {
      if (rs.m_lNumNode < 1) return 1;
      CString e =
          rs.m_pEdge->AddEdge(&rs.m_lNEdge, rs.m_lNumNode, rs.m_nCodDisp1, rs.m_nNNode1, rs.m_nCodDisp2,
                              rs.m_nNNode2, rs.m_nTpEdge, rs.m_fDiamEdge, rs.m_nFCodEdge, kind.whatEq);
      if (!e.IsEmpty()) {
        rs.m_strError = e;
        return 10;
      }
      if (rs.m_strNamObj.IsEmpty()) return 0;
      rs.m_nParams = 0;
      rs.m_strFilter.Empty();
      addRow();
      setValues(false);
      if (!store()) return 5;
      return state(0);
    }
    default:
      return 0;
  }
}

}  // namespace

int Tb_pump::WritePump(CDatabNet* pDataBase, CDatabNet* pRelBase) {
  return WriteEquipment(*this, kPumpWriter, pDataBase, pRelBase);
}

int Tb_regul::WriteRegul(CDatabNet* pDataBase, CDatabNet* pRelBase) {
  return WriteEquipment(*this, kRegulWriter, pDataBase, pRelBase);
}

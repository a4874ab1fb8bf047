// The valve writer: the inner edge, the valve row with its hydraulic resistances and its state
// row, by operation, on recordsets opened once for a whole write-back.
#include "pelkad/Outval.h"

#include "DeleteCodes.h"
#include "OpenForward.h"
#include "pelkad/Recordsets.h"
#include "semvolt/DynDel.h"
#include "semvolt/Grafstr.h"

namespace {

// MFC reports an empty result with IsEOF and IsBOF both true, so after a reopen this tells whether
// the look-up found a row.
bool OnRow(CRecordNet& rs) {
  return !(rs.IsEOF() && rs.IsBOF());
}

// Ends a pending AddNew or Edit after a failed store, so that the recordset, which later
// operations use again, isn't left in edit mode.
void CancelValvePending(CRecordNet& rs) {
  if (rs.GetEditMode() != CRecordset::noMode) rs.CancelUpdate();
}

}  // namespace

// The recordsets open one after another and the first failure ends the loop: its message is kept,
// and writval then answers 9. VIDOBJ goes first among the key names because DeleteValve drops that
// column by its index 0.
COutval::COutval(CDatabNet* pDb, unsigned long dwOptions, CDatabNet* pResDb, CDatabNet* pRelDb)
    : m_dwOptions(dwOptions), m_pDb(pDb), m_pResDb(pResDb), m_pRelDb(pRelDb) {
  m_pEdge = new Tb_edge(pDb, "EDGE");
  m_pValv = new Tb_valv(pDb, "VALVE");
  m_pSteq = new Tb_steq(pDb, "STATEQP");
  const struct {
    CRecordNet* rs;
    const char* key;
  } opens[] = {{m_pEdge, "NEDGE"}, {m_pValv, ""}, {m_pSteq, "IDMEAS"}};
  for (auto& o : opens) {
    o.rs->m_nParams = 0;
    if (o.rs->OpenNet(CString(), dwOptions, CString(o.key), UINT(-1)) != 1) {
      m_bOpenFailed = 1;
      m_strError = o.rs->m_blok.m_strError;
      break;
    }
  }
  for (const char* k : {"VIDOBJ", "NUMNODE", "NAMOBJ"}) m_aValvKeyNames.Add(k);
  m_aValvKeyValues.SetSize(3);
  m_aEdgeKeyNames.Add("NEDGE");
  m_aEdgeKeyValues.SetSize(1);
}

COutval::~COutval() {
  for (CRecordNet* rs : {static_cast<CRecordNet*>(m_pEdge), static_cast<CRecordNet*>(m_pValv),
                         static_cast<CRecordNet*>(m_pSteq)})
    rs->Close();
  delete m_pEdge;
  delete m_pValv;
  delete m_pSteq;
  delete m_pValvDel;
  delete m_pEdgeDel;
}

// The result 0 stands for success and also for an operation outside 1 to 5. The methods below
// answer 1 when a node number, edge number or name they test for is missing.
int COutval::writval() {
  for (CRecordNet* rs : {static_cast<CRecordNet*>(m_pEdge), static_cast<CRecordNet*>(m_pValv),
                         static_cast<CRecordNet*>(m_pSteq)})
    rs->m_blok.m_bQuiet = m_bQuiet;
  if (m_bOpenFailed == 1) return 9;
  switch (m_nOperation) {
    case 1:
      return ChangeValve(true);
    case 2:
      return ChangeValve(false);
    case 3:
      return ChangeEdgeOnly();
    case 4:
      return DeleteValve();
    case 5:
      return AddValve();
    default:
      return 0;
  }
}

// Values outside their limits leave the row as it is: a diameter of 9 or less, a negative count or
// code. Without a positive m_nNumRollV the method stops after the diameter, so the resistances
// stay too.
void COutval::SetValveValues() {
  Tb_valv& v = *m_pValv;
  if (m_fDiamV > 9.0f && v.m_nDiamVField > -1) v.m_DIAMV = m_fDiamV;
  if (m_nNumRollV <= 0) return;
  if (v.m_nNumRollVField > -1) v.m_NUMROLLV = m_nNumRollV;
  if (m_nFRollV > -1) v.m_FROLLV = m_nFRollV;
  if (m_nPercOpn > -1 && v.m_nPercOpnField > -1) v.m_PERCOPN = m_nPercOpn;
  if (m_nCodTV > -1 && v.m_nCodTvField > -1) v.m_CODTV = m_nCodTV;
  SetResistances();
}

// A resistance is looked up just for a partly opened valve; at 0 or less, or at m_nNumRollV and
// above, the value is 0. With 5 of 20 the integer share is 5 * 100 / 20 = 25, with 1 of 3 it is
// 33. The range test also keeps a zero m_nNumRollV out of the division.
void COutval::SetResistances() {
  Tb_valv& v = *m_pValv;
  if (v.m_nResField < 0) return;
  v.m_RES = 0;
  if (m_nFRollV > 0 && m_nFRollV < m_nNumRollV)
    v.m_RES = ResPtClv(m_pResDb, m_nCodTV, m_nFRollV * 100 / m_nNumRollV, m_fDiamV);
  if (v.m_nResNField < 0) return;
  v.m_RESN = 0;
  if (m_nPercOpn > 0 && m_nPercOpn < m_nNumRollV)
    v.m_RESN = ResPtClv(m_pResDb, m_nCodTV, m_nPercOpn * 100 / m_nNumRollV, m_fDiamV);
}

int COutval::WriteState(int mode) {
  // AddSteq reports failure by its text, so the code counts only when that text isn't empty; the
  // id isn't used further.
  int code = 0;
  long id = 0;
  m_strError = m_pSteq->AddSteq(mode, &code, &id, m_lNumNode, m_lNEdge, m_strNamObj, m_nWhatEq, m_nFRollV,
                                m_nPercOpn, m_nNumRollV);
  return m_strError.IsEmpty() ? 0 : code;
}

namespace {

// A node's valve is found by node, name and, where the table keeps it, the object kind 3: other
// kinds' valves can stand under the same number and name.
CString ValveFilter(const Tb_valv& v) {
  // VIDOBJ is compared with a literal, so both forms have the same two markers and the callers can
  // set m_nParams to 2 for either.
  return v.m_nVidObjField > -1 ? "NUMNODE=? AND NAMOBJ=? AND VIDOBJ=3" : "NUMNODE=? AND NAMOBJ=?";
}

}  // namespace

// Updates the valve, or adds it where the look-up finds none. With withEdge the edge is written
// first, and an empty name then ends the work with 0; without it the name is required.
int COutval::ChangeValve(bool withEdge) {
  Tb_valv& v = *m_pValv;
  if (withEdge) {
    if (m_lNEdge <= 0) return 1;
    CString e = m_pEdge->UpdEdge(m_lNEdge, m_nCodDisp1, m_nNNode1, m_nCodDisp2, m_nNNode2, m_nTpEdge,
                                 m_fDiamEdge, m_nFCodEdge, m_nWhatEq);
    if (!e.IsEmpty()) {
      m_strError = e;
      return 3;
    }
    if (m_strNamObj.IsEmpty()) return 0;
    if (m_lNumNode < 1) return 1;
  } else if (m_strNamObj.IsEmpty()) {
    return 1;
  }
  v.m_nParams = 2;
  v.m_strFilter = ValveFilter(v);
  v.m_NUMNODEParam = m_lNumNode;
  v.m_NAMOBJParam = m_strNamObj;
  if (ReopenNet(v) < 1) {
    m_strError = v.m_blok.m_strError;
    return 2;
  }
  if (!OnRow(v)) {
    v.AddNew();
    v.m_NUMNODE = m_lNumNode;
    v.m_NAMOBJ = m_strNamObj;
    if (v.m_nVidObjField > -1) v.m_VIDOBJ = 3;
    v.SetFieldNull(&v.m_CODEQUIP);
  } else {
    v.Edit();
  }
  // With an edge number of 0 or less the link is stored as null, so the row doesn't point at an
  // edge 0.
  if (withEdge || m_lNEdge > 0)
    v.m_NEDGE = m_lNEdge;
  else
    v.SetFieldNull(&v.m_NEDGE);
  SetValveValues();
  if (StoreRowNet(v) < 1) {
    CancelValvePending(v);
    m_strError = v.m_blok.m_strError;
    return 5;
  }
  if (m_nNumRollV <= 0) return 0;
  // The state row needs at least one known value: m_nFRollV from 0 up, or m_nPercOpn from 0 up
  // where the table has STATEN.
  if (m_nFRollV < 0 && (m_pSteq->m_nStateNField < 0 || m_nPercOpn < 0)) return 0;
  return WriteState(3);
}

// Unlike ChangeValve, this adds no rows: a missing edge gives 3 and a missing valve 2. The edge is
// already stored when the valve is looked up.
int COutval::ChangeEdgeOnly() {
  if (m_lNEdge <= 0) return 1;
  Tb_edge& e = *m_pEdge;
  e.m_nParams = 1;
  e.m_strFilter = "NEDGE=?";
  e.m_NEDGEParam = m_lNEdge;
  if (ReopenNet(e) < 1) {
    m_strError = e.m_blok.m_strError;
    return 3;
  }
  if (!OnRow(e)) return 3;
  e.Edit();
  if (m_nTpEdge > -1) e.m_TPEDGE = BYTE(m_nTpEdge);
  if (e.m_nDiamEdgeField > -1 && m_fDiamEdge > 9.0f) e.m_DIAMEDGE = m_fDiamEdge;
  if (e.m_nFCodEdgeField > -1 && m_nFCodEdge > -1) e.m_FCODEDGE = BYTE(m_nFCodEdge);
  if (StoreRowNet(e) < 1) {
    CancelValvePending(e);
    m_strError = e.m_blok.m_strError;
    return 4;
  }
  if (m_strNamObj.IsEmpty()) return 0;
  if (m_lNumNode < 1) return 1;
  Tb_valv& v = *m_pValv;
  v.m_nParams = 2;
  v.m_strFilter = ValveFilter(v);
  v.m_NUMNODEParam = m_lNumNode;
  v.m_NAMOBJParam = m_strNamObj;
  if (ReopenNet(v) < 1) {
    m_strError = v.m_blok.m_strError;
    return 2;
  }
  if (!OnRow(v)) return 2;
  v.Edit();
  v.m_NEDGE = m_lNEdge;
  if (StoreRowNet(v) < 1) {
    CancelValvePending(v);
    m_strError = v.m_blok.m_strError;
    return 5;
  }
  return 0;
}

int COutval::DeleteValve() {
  if (!m_bDeleters) {
    CArray<CString, CString> valveKeys, edgeKeys;
    for (INT_PTR i = 0; i < m_aValvKeyNames.GetSize(); ++i) valveKeys.Add(m_aValvKeyNames[i]);
    edgeKeys.Add(m_aEdgeKeyNames[0]);
    // Without VIDOBJ in VALVE the valves of a node are keyed by node and name.
    if (m_pValv->m_nVidObjField < 0) valveKeys.RemoveAt(0);
    m_pValvDel = new DynDel(m_pDb, m_pRelDb, "VALVE", &valveKeys);
    m_pEdgeDel = new DynDel(m_pDb, m_pRelDb, "EDGE", &edgeKeys);
    m_bDeleters = 1;
  }
  if (!m_strNamObj.IsEmpty()) {
    if (m_lNumNode < 1) return 1;
    m_aValvKeyValues[0] = "3";
    m_aValvKeyValues[1].Format("%ld", m_lNumNode);
    m_aValvKeyValues[2] = m_strNamObj;
    CArray<CString, CString> values;
    // Starting at 1 skips the value of VIDOBJ, which keeps the values in step with the key names
    // given to DynDel.
    for (INT_PTR i = m_pValv->m_nVidObjField < 0 ? 1 : 0; i < m_aValvKeyValues.GetSize(); ++i)
      values.Add(m_aValvKeyValues[i]);
    const int r = RunDeleteCascade(*m_pValvDel, values, 2, m_strError);
    // A result of 0 or more ends the operation here; a negative one lets it go on to the edge.
    if (r >= 0) return r;
  }
  if (m_lNEdge <= 0) return 0;
  m_aEdgeKeyValues[0].Format("%ld", m_lNEdge);
  CArray<CString, CString> values;
  values.Add(m_aEdgeKeyValues[0]);
  const int r = RunDeleteCascade(*m_pEdgeDel, values, 3, m_strError);
  return r >= 0 ? r : 0;
}

int COutval::AddValve() {
  if (m_lNumNode < 1) return 1;
  // The edge goes first because AddEdge gets the address of m_lNEdge, and the valve row then
  // stores the number held there.
  CString e = m_pEdge->AddEdge(&m_lNEdge, m_lNumNode, m_nCodDisp1, m_nNNode1, m_nCodDisp2, m_nNNode2,
                               m_nTpEdge, m_fDiamEdge, m_nFCodEdge, m_nWhatEq);
  if (!e.IsEmpty()) {
    m_strError = e;
    return 10;
  }
  if (m_strNamObj.IsEmpty()) return 0;
  Tb_valv& v = *m_pValv;
  v.m_nParams = 0;
  v.m_strFilter.Empty();
  v.AddNew();
  v.m_NUMNODE = m_lNumNode;
  v.m_NAMOBJ = m_strNamObj;
  if (v.m_nVidObjField > -1) v.m_VIDOBJ = 3;
  v.m_NEDGE = m_lNEdge;
  // A new row takes these values as they stand, without the limits of SetValveValues; optional
  // columns the table lacks are still passed over.
  if (v.m_nDiamVField > -1) v.m_DIAMV = m_fDiamV;
  if (v.m_nNumRollVField > -1) v.m_NUMROLLV = m_nNumRollV;
  v.m_FROLLV = m_nFRollV;
  v.SetFieldNull(&v.m_CODEQUIP);
  if (v.m_nPercOpnField > -1) v.m_PERCOPN = m_nPercOpn;
  if (v.m_nCodTvField > -1) v.m_CODTV = m_nCodTV;
  SetResistances();
  if (StoreRowNet(v) < 1) {
    CancelValvePending(v);
    m_strError = v.m_blok.m_strError;
    return 11;
  }
  return WriteState(0);
}

// The working set of a node's inner structure: its recordset, the rows added by the editor and the
// names of the node's exits.
#include "pelkad/WorkingSet.h"

#include <memory>

#include "StructRun.h"
#include "pelkad/Recordsets.h"
#include "res/mirsolt.h"
#include "semvolt/MapTables.h"
#include "tolvar/StringRc.h"

// Builds a recordset over a node's inner edges and keeps, beside the row fields, parallel arrays
// of the edges being edited. The select starts with fixed columns and grows by those the base has;
// DoFieldExchange reads them back in the same order, so TakeValveColumns must run before the
// recordset is opened. AddEdgeRow appends rows that Secdlg::WriteStruct later stores by index and
// status. The map tables are either owned here or borrowed from a StructRun. GetExitName and
// ExitToNNode turn exits and lines into display names and inner node numbers.
Qu_seled::Qu_seled(CDatabNet* net, CString table, CDatabNet* graphics)
    : Qu_seled(net, table, graphics, nullptr) {}

Qu_seled::Qu_seled(CDatabNet* net, CString table, CDatabNet* graphics, StructRun* run)
    : CRecordNet(net, table), m_pDbNet(net), m_pDbGraph(graphics), m_pRun(run) {
  PelkadLoaded();  // the library's texts
  m_nDefaultType = CRecordset::snapshot;
  m_nFields = 11;
  // These eleven columns match m_nFields and the first eleven output calls of DoFieldExchange;
  // each optional column must raise the count and extend the select together.
  m_strSelect =
      "SELECT EDGE.NUMNODE, EDGE.NEDGE, EDGE.CODDISP1, EDGE.NNODE1, EDGE.CODDISP2, EDGE.NNODE2, EDGE.TPEDGE, "
      "VALVE.NAMOBJ, VALVE.FROLLV, VALVE.CODEQUIP, VALVE.INPUT";
  m_nColDIAMEDGE = isField("DIAMEDGE");
  if (m_nColDIAMEDGE > -1) {
    ++m_nFields;
    m_strSelect += ", EDGE.DIAMEDGE";
  }
  m_nColWHATEQ = isField("WHATEQ");
  if (m_nColWHATEQ > -1) {
    ++m_nFields;
    m_strSelect += ", EDGE.WHATEQ";
  }
  m_strParal = CStringRc(IDS_PELKAD_PARAL);
  m_strLine = CStringRc(IDS_PELKAD_LINE);
  // The order matters: GetExitName picks the suffix by line, 0 for supply and 1 for return.
  m_aLineSuffix.Add(CStringRc(IDS_PELKAD_SUFFIX_SUPPLY));
  m_aLineSuffix.Add(CStringRc(IDS_PELKAD_SUFFIX_RETURN));
  m_aStateText.Add(CStringRc(IDS_PELKAD_PAIR_SUPPLY));
  m_aStateText.Add(CStringRc(IDS_PELKAD_PAIR_RETURN));
  m_aStateText.Add(CStringRc(IDS_PELKAD_PAIR_BOTH));
  // The node's and the branches' map objects (LoadPosition, WriteInnerGraphics); the points' table
  // only where the object rows keep no outline.
  auto points = [](const Tb_scr& scr) { return scr.m_nXY < 0 && scr.m_nXYB < 0; };
  if (StructRun::Screens* const kept = run ? run->ScreensOn(graphics) : nullptr) {
    // The tables come from the run and outlive this object, so the destructor must not delete
    // them.
    m_bOwnScreen = false;
    m_pScr = &run->Get(kept->screen, [&] { return std::make_unique<Tb_scr>(graphics, "SCR"); });
    if (points(*m_pScr))
      m_pScrxy = &run->Get(kept->screenPoints, [&] { return std::make_unique<Tb_scrxy>(graphics, "SCRXY"); });
    return;
  }
  m_pScr = new Tb_scr(graphics, "SCR");
  if (points(*m_pScr)) m_pScrxy = new Tb_scrxy(graphics, "SCRXY");
}

// Takes each column's index from the valve table, negative where it is absent, and writes it
// through the reference into the member that DoFieldExchange tests. Call it once: a second call
// would append the same columns and count them again.
void Qu_seled::TakeValveColumns(const Tb_valv& valves) {
  const struct {
    int& column;
    int present;
    const char* select;
  } columns[] = {{m_nColNUMROLLV, valves.m_nNumRollVField, ", VALVE.NUMROLLV"},
                 {m_nColDIAMV, valves.m_nDiamVField, ", VALVE.DIAMV"},
                 {m_nColCODTV, valves.m_nCodTvField, ", VALVE.CODTV"},
                 {m_nColRES, valves.m_nResField, ", VALVE.RES"}};
  for (const auto& c : columns) {
    c.column = c.present;
    if (c.present < 0) continue;
    ++m_nFields;
    m_strSelect += c.select;
  }
}

Qu_seled::~Qu_seled() {
  if (!m_bOwnScreen) return;
  delete m_pScrxy;
  delete m_pScr;
}

CString Qu_seled::GetDefaultSQL() {
  return "[seledg]";
}

void Qu_seled::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, "[NUMNODE]", m_NUMNODE);
  RFX_Long(pFX, "[NEDGE]", m_NEDGE);
  RFX_Byte(pFX, "[CODDISP1]", m_CODDISP1);
  RFX_Int(pFX, "[NNODE1]", m_NNODE1);
  RFX_Byte(pFX, "[CODDISP2]", m_CODDISP2);
  RFX_Int(pFX, "[NNODE2]", m_NNODE2);
  RFX_Byte(pFX, "[TPEDGE]", m_TPEDGE);
  RFX_Text(pFX, "[NAMOBJ]", m_NAMOBJ, 255);
  RFX_Int(pFX, "[FROLLV]", m_FROLLV);
  RFX_Int(pFX, "[CODEQUIP]", m_CODEQUIP);
  RFX_Bool(pFX, "[INPUT]", m_INPUT);
  // Optional columns follow in the order they were appended: the constructor's two, then the four
  // of TakeValveColumns. Swapping any two would bind a value to the wrong field.
  if (m_nColDIAMEDGE > -1) RFX_Single(pFX, "[DIAMEDGE]", m_DIAMEDGE);
  if (m_nColWHATEQ > -1) RFX_Byte(pFX, "[WHATEQ]", m_WHATEQ);
  if (m_nColNUMROLLV > -1) RFX_Int(pFX, "[NUMROLLV]", m_NUMROLLV);
  if (m_nColDIAMV > -1) RFX_Single(pFX, "[DIAMV]", m_DIAMV);
  if (m_nColCODTV > -1) RFX_Int(pFX, "[CODTV]", m_CODTV);
  if (m_nColRES > -1) RFX_Single(pFX, "[RES]", m_RES);
  if (m_nColFlagB > -1) {
    RFX_Byte(pFX, "[FCODEDGE]", m_FCODEDGE);
    RFX_Int(pFX, "[PERCOPN]", m_PERCOPN);
  }
  // The parameter is bound only when the filter holds its one placeholder; m_nParams must be set
  // to match before opening.
  if (m_nParams == 1) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Long(pFX, "[EDGE.NUMNODE]", m_NUMNODEParam);
  }
}

void Qu_seled::AddEdgeRow(int nnode1, int coddisp1, int nnode2, int coddisp2, CString name, int whateq,
                          float diam, int level, int numroll, int froll, int diamFromEdge, int codtv,
                          int even1, int even2, int fcodedge, int status) {
  // Number 0 marks an edge not stored yet; WriteStruct puts the assigned number here after the
  // write. Each array gets exactly one element per call, since an edge is found by the same index
  // in all of them.
  m_aNEDGE.Add(0);
  m_aNNODE1.Add(nnode1);
  m_aNNODE2.Add(nnode2);
  m_aCODDISP1.Add(coddisp1);
  m_aCODDISP2.Add(coddisp2);
  m_aNAMOBJ.Add(name);
  m_aWHATEQ.Add(whateq);
  m_aEqFlags.Add(0);
  // The same diameter starts both lists, but they are written apart: m_aDIAMEDGE to the edge,
  // m_aDiam to the valve.
  m_aDIAMEDGE.Add(diam);
  m_aDiam.Add(diam);
  m_aNUMROLLV.Add(numroll);
  m_aFROLLV.Add(froll);
  m_aTPEDGE.Add(m_aTYPBLINE.GetSize() > 0 ? m_aTYPBLINE[0] : 0);
  m_aStatus.Add(status);
  m_aLevel.Add(level);
  m_aDiamFromEdge.Add(diamFromEdge);
  // -1 means no map object is known, so WriteStruct has none to delete for this row before a
  // redraw.
  m_aScrLevel.Add(-1);
  m_aScrType.Add(-1);
  m_aCODTV.Add(m_nVospra > 0 ? codtv : -1);
  const bool paired = m_nColFlagB > -1;
  m_aEven1.Add(paired ? even1 : 2);
  m_aEven2.Add(paired ? even2 : 2);
  m_aPERCOPN.Add(paired ? froll : -1);
  m_aFCODEDGE.Add(paired ? fcodedge : -1);
}

CString Qu_seled::GetExitName(int exit, int line) {
  if (exit < 0 || exit >= m_aFarName.GetSize()) return CString();
  CString name = m_aFarName[exit];
  // A single line adds nothing; a count of 3 appends the parallel text and "3".
  if (m_aNPARAL[exit] > 1) {
    CString t;
    t.Format("%s%s%d", (const char*)name, (const char*)m_strParal, m_aNPARAL[exit]);
    name = t;
  }
  if (m_bPairedLines == 1) {
    // Only the two lines of a pair have a suffix: a line number beyond them leaves the name as is.
    if (line == 0 || line == 1) name += " " + m_aLineSuffix[line];
  } else if (m_nColNLINE > -1 && exit < m_aNLINE.GetSize()) {
    CString t;
    t.Format("%s %s%d", (const char*)name, (const char*)m_strLine, m_aNLINE[exit]);
    name = t;
  }
  return name;
}

int Qu_seled::ExitToNNode(int line, int pair) {
  if (line == 1) return m_bPairedLines ? 2 * pair + 1 : 1;
  if (line == 2) return m_bPairedLines ? 2 * pair : 0;
  return -1;
}

// The solver's diagnostics of a component: its status word, the first loop without resistance and
// the regulator lines, turned into messages of the component. The output was read whole before.
#include "Calc.h"
#include "core/MessageBox.h"
#include "res/solver.h"
#include "semvolt/NetObjects.h"
#include "tolvar/StrFunc.h"

// Turns the solver's parsed output, m_out, into messages of one component and decides whether its
// results may be stored. ReadSolverDiagnostics tests the status bits in turn, sending the general
// ones through ReportSolverStatus and the regulator flags through RegulatorMessage. It returns 0
// to stop the component and 1 to let RunComponentSteps go on to StoreResults. ReadSolverResults
// has to run first, because it fills m_out and the regulators' achieved heads and flows quoted
// here.
void CMWinVospDlg::ReportSolverStatus(int code, int glcomp) {
  switch (code) {
    case 11:
      AddMessage(glcomp, NostrelText(IDS_STATUS_FOREST), 15, 254);
      break;
    case 12:
      AddMessage(glcomp, NostrelText(IDS_STATUS_ZERO_LOOP), 16, 254);
      break;
    case 13:
      AddMessage(glcomp, NostrelText(IDS_STATUS_FIXED_FLOW), 17, 254);
      break;
    case 14: {
      CString name = pNetDB ? GetGlcompName(pNetDB, BYTE(nSystem), BYTE(nRegime), glcomp) : CString();
      AddMessage(glcomp, NostrelText(IDS_STATUS_BUDGET, name.GetString(), m_nIter), 18, 254);
      break;
    }
    default:
      break;
  }
}

namespace {
// The flags are matched as whole values: 5 and 6 are 4 with 1 or 2 added, 9 and 10 are 8 with 1 or
// 2 added. Such a pair keeps the text of its base flag but gets a kind of its own. Other sums,
// such as 3 or 12, fall to kind 29.
int RegulatorMessage(int flags, int& kind) {
  switch (flags) {
    case 1:
      kind = 20;
      return IDS_REG_LOW;
    case 2:
      kind = 21;
      return IDS_REG_HIGH;
    case 4:
      kind = 22;
      return IDS_REG_NO_INFLUENCE;
    case 5:
    case 6:
      kind = 23;
      return IDS_REG_NO_INFLUENCE;
    case 8:
      kind = 24;
      return IDS_REG_AGAINST;
    case 9:
    case 10:
      kind = 25;
      return IDS_REG_AGAINST;
    default:
      kind = 29;
      return IDS_REG_OTHER;
  }
}
}  // namespace

// edgeCount is one past the last edge number, as the caller passes a.edgeCount + 1, and
// firstRegEdge is the position of the first regulator edge.
int CMWinVospDlg::ReadSolverDiagnostics(CString outFile, int glcomp, int regLines, int edgeCount, int firstRegEdge) {
  const SolverOutput& out = m_out;
  SolverArrays& a = m_arr;
  if (!out.hasLine1) {
    AfxMessageBox("Err 750", MB_ICONEXCLAMATION);
    return 0;
  }
  if (!out.hasLine2) {
    AfxMessageBox("Err 751", MB_ICONEXCLAMATION);
    return 0;
  }
  int status = out.status;
  // For a forest ReadSolverResults returned before filling heads and flows, so the 0 here keeps
  // arrays without results from being stored.
  if (status & kSolverForest) {
    ReportSolverStatus(11, glcomp);
    return 0;
  }
  // This status is only reported; unless a zero loop is flagged too, the component goes on to be
  // stored.
  if (status & kSolverFixedFlowTree) ReportSolverStatus(13, glcomp);
  if (status & kSolverZeroLoop) {
    ReportSolverStatus(12, glcomp);
    long nodes = a.nodeCount;  // with the ground node
    for (long e : out.loop) {
      CString text = "    ";
      // Loop members number the edges first and then the nodes. With 10 edges edgeCount is 11, so
      // 1 to 10 are edges; with 5 nodes including the ground, 11 to 14 are nodes 1 to 4, and 15 is
      // printed as an unknown number.
      if (e >= 1 && e < edgeCount) {
        long nledge = a.nledge[size_t(e)];
        text += "ledge.NLEDGE=" + str(double(nledge), 6, 0);
        CString name;
        QueryRows rows;
        if (!pNetDB) {
          // No base to name it from.
        } else if (a.flagb[size_t(e)] >= 3) {
          // An edge inside a node, of a pump, regulator or source, and a consumer edge (whose
          // NBRANCH holds its node's number, not a branch's) are named after their node.
          CString sql;
          sql.Format("SELECT NAMENODE FROM (ledge%s AS e INNER JOIN lnode%s AS l ON e.LNODE=l.LNODE) INNER JOIN node "
                     "ON l.NUMNODE=node.NUMNODE WHERE e.NLEDGE=%ld",
                     m_strCC.GetString(), m_strCC.GetString(), nledge);
          if (ReadRows(pNetDB, sql, rows) && !rows.empty()) name = rows[0][0];
        } else {
          GetBranchName(a.nbranch[size_t(e)], name);
        }
        if (!name.IsEmpty()) text += "'" + name + "'";
      } else if (e >= edgeCount && e <= edgeCount + nodes - 2) {
        long lnode = a.lnode[size_t(e - edgeCount + 1)];
        text += "lnode.LNODE  =" + str(double(lnode), 6, 0);
        QueryRows rows;
        CString sql;
        sql.Format("SELECT NAMENODE FROM lnode%s AS l INNER JOIN node ON l.NUMNODE=node.NUMNODE WHERE l.LNODE=%ld",
                   m_strCC.GetString(), lnode);
        if (pNetDB && ReadRows(pNetDB, sql, rows) && !rows.empty() && !rows[0][0].IsEmpty())
          text += "'" + rows[0][0] + "'";
      } else {
        text += "NUM=" + str(double(e), 5, 0) + "?";
      }
      AddMessage(glcomp, text, 255, 254);
    }
    return 0;
  }
  if (status & kSolverBudget) ReportSolverStatus(14, glcomp);
  // The last condition already covers a zero status and the fixed flow one. When a status bit
  // outside these is set without kSolverRegulators, the component still passes, but regResult is
  // left as it was.
  bool readRegulators = (status & kSolverRegulators) || status == 0 || status == kSolverFixedFlowTree ||
                        (status & ~(kSolverFixedFlowTree | kSolverBudget)) == 0;
  if (!readRegulators) return 1;
  for (int k = 0; k < regLines && k < int(out.regulators.size()); ++k) {
    const SolverOutput::Regulator& reg = out.regulators[size_t(k)];
    if (!reg.ok) {
      AddMessage(glcomp, NostrelText(IDS_REG_LINE_BAD, outFile.GetString(), k + 1), 29, 254);
      return 0;
    }
    // The solver names a regulator by its edge's position in the input file; regResult and the
    // other regulator arrays count from the first regulator edge. With firstRegEdge 8, edge 9 is
    // index 1. The check below must stay ahead of the write to regResult.
    int r = reg.edge - firstRegEdge;
    if (r < 0 || reg.edge >= edgeCount || size_t(r) >= a.regResult.size()) {
      AddMessage(glcomp, NostrelText(IDS_REG_LINE_BAD, outFile.GetString(), k + 1), 29, 254);
      return 0;
    }
    // Stored before the flags are looked at, since CalcPumpStations writes this value to the base
    // for regulators without a message too.
    a.regResult[size_t(r)] = reg.res;
    if (!(status & kSolverRegulators) || reg.flags == 0) continue;
    int kind = 0;
    int id = RegulatorMessage(reg.flags, kind);
    CString object = a.regObject[size_t(r)].IsEmpty() ? CString() : "'" + a.regObject[size_t(r)] + "' ";
    CString text = NostrelText(id, ("'" + a.regNode[size_t(r)] + "'").GetString(), object.GetString());
    // Type 3 holds a flow, so its setting is compared with the edge's flow; for the other types it
    // is the head of the regulated node.
    double achieved = a.regType[size_t(r)] == 3 ? a.regFlow[size_t(r)] : a.regHead[size_t(r)];
    text += " (" + str(a.regSetting[size_t(r)], 0, 0) + " " + NostrelText(IDS_REG_ACHIEVED) + " " +
            str(achieved, 0, 0) + ")";
    AddMessage(glcomp, text, kind, 254);
  }
  return 1;
}

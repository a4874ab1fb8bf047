// Forming of the calculation graph of the whole network or of one network node: the old part of
// the graph is removed, the nodes are formed, consumers and branch edges follow; every write of a
// run is one transaction, so a run that fails leaves the graph as it was.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "Calc.h"
#include "FormStru.h"
#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "system/SysInfo.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

bool ExecForm(CDatabNet* db, const CString& sql) {
  if (!CMWinVospDlg::s_failStatementPart.IsEmpty() && sql.Find(CMWinVospDlg::s_failStatementPart) >= 0)
    return db->ExecuteSQLNet("SELECT * FROM [no such table of the calculation]") == 1 && false;
  return db->ExecuteSQLNet(sql) == 1;
}

bool CMWinVospDlg::ExecDeferred(CDatabNet* db, const CStringArray& net, const CStringArray& calc) {
  for (int i = 0; i < net.GetSize(); ++i)
    if (!ExecForm(db, net[i])) return false;
  for (int i = 0; i < calc.GetSize(); ++i)
    if (!ExecForm(db, calc[i])) return false;
  return true;
}

namespace {
// A run of one node: the regulators of other nodes (types 4 and 5) that hold an end of one of this
// node's branches at this node hold it again, as a whole forming has them.
bool HoldEndsForRegulatorsElsewhere(CDatabNet* db, CDatabNet* net, int system, int regime, long node,
                                    const CString& cc) {
  if (!IsSystemPst(system) || !IsTable(net, "regulat", "TABLE") || !HasTableColumn(net, "regulat", "NEDGE"))
    return true;
  CString setting = IsRegimeHeatNom(system, regime) ? "r.REGVALN" : "r.REGVAL", n = Num(node);
  QueryRows regs;
  if (!ReadRows(net,
                "SELECT r.NUMNODE, r.NEDGE, r.NBRANCH, (SELECT Min(f.NEDGE) FROM regulat AS f WHERE "
                "f.NUMNODE=r.NUMNODE) FROM regulat AS r INNER JOIN branch AS b ON r.NBRANCH=b.NBRANCH WHERE "
                "r.TYPREG In (4,5) AND r.NUMNODE<>" + n + " AND " + setting + " Is Not Null AND " + setting +
                    "<>0 AND " + setting + "<>-1 AND ((r.WHEREBR=2 AND b.ANUMNODE=" + n +
                    ") OR ((r.WHEREBR Is Null OR r.WHEREBR<>2) AND b.NUMNODE=" + n + "))",
                regs))
    return false;
  for (const auto& r : regs) {
    // The regulator's edge names its inner edge, or the station's node for a station's (first)
    // regulator.
    QueryRows e;
    if (!ReadRows(db,
                  "SELECT e.NLEDGE, e.NBRANCH FROM ledge" + cc + " AS e INNER JOIN lnode" + cc +
                      " AS l ON e.LNODE=l.LNODE WHERE e.FLAGB=13 AND l.NUMNODE=" + r[0] + " AND e.NBRANCH In (" +
                      r[1] + ", " + r[0] + ")",
                  e))
      return false;
    long nledge = 0;
    for (const auto& row : e)
      if (row[1] == r[1]) nledge = AsLong(row[0]);
    if (!nledge && r[1] == r[3])
      for (const auto& row : e)
        if (row[1] == r[0]) nledge = AsLong(row[0]);
    if (nledge && !ExecForm(db, HoldBranchEndSql(cc, nledge, node, AsLong(r[2])))) return false;
  }
  return true;
}
}  // namespace

bool CMWinVospDlg::FormGraph(long node) {
  m_nNode = node;
  m_bAll = node < 0;
  if (!Lock(1)) return false;
  ShowProgress("", "", 0, 100);
  if (m_bAll) DelVospPro(CalcWriteDb(pNetDB, pCalcDB), BYTE(nSystem), BYTE(nRegime), -1);
  OpenLog(m_bAll ? CString("vospform") : "vospform" + Num(node));
  bool r = FormGraphMain(node);
  CloseLog();
  HideProgress();
  delete m_pFormStru;
  m_pFormStru = nullptr;
  Lock(4);
  return r;
}

bool CMWinVospDlg::ClearGraph() {
  CDatabNet* db = CalcWriteDb(pNetDB, pCalcDB);
  const char* cc = m_strCC.GetString();
  CString where;
  bool heat = IsSystemHeat(nSystem);
  if (!m_bAll) {
    where = " WHERE NUMNODE=" + Num(m_nNode);
    QueryRows rows;
    if (!ReadRows(db, "SELECT LNODE FROM lnode" + m_strCC + where, rows)) return false;
    CString list;
    for (auto& r : rows) AddAND(list, r[0], ",");
    // A node elsewhere that a regulator edge of this node holds (its kind names the edge) becomes a
    // load node again: the edge goes, and a new one may take its number.
    QueryRows regs;
    if (!list.IsEmpty() && !ReadRows(db, "SELECT NLEDGE FROM ledge" + m_strCC + " WHERE FLAGB=13 AND (LNODE In(" +
                                             list + ") OR ALNODE In(" + list + "))",
                                     regs))
      return false;
    CString held;
    for (auto& r : regs) AddAND(held, Num(-AsLong(r[0])), ",");
    if (!held.IsEmpty() && !ExecForm(db, "UPDATE lnode" + m_strCC + " SET FL=1 WHERE FL In(" + held +
                                             ") AND NUMNODE<>" + Num(m_nNode)))
      return false;
    if (!list.IsEmpty() &&
        !ExecForm(db, "DELETE FROM ledge" + m_strCC + " WHERE FLAGB>=3 AND (LNODE In(" + list + ") OR ALNODE In(" +
                          list + "))"))
      return false;
    if (!ReadRows(pNetDB, "SELECT NBRANCH FROM nodext WHERE NUMNODE=" + Num(m_nNode), rows)) return false;
    CString branches;
    for (auto& r : rows) AddAND(branches, r[0], ",");
    if (!branches.IsEmpty() &&
        !ExecForm(db, FormatNumbered("DELETE FROM ledge%1!s! WHERE ledge%1!s!.NBRANCH In(", cc) + branches +
                          FormatNumbered(") AND ledge%1!s!.FLAGB<=2", cc)))
      return false;
  }
  if (!ExecForm(db, "UPDATE nodext SET LNODE" + m_strCC + "=Null" + where)) return false;
  if (!heat && !ExecForm(db, "UPDATE source SET LNODE=Null" + where)) return false;
  if (!m_bAll) {
    CString join = FormatNumbered("lnode%1!s!\nINNER JOIN comcons ON lnode%1!s!.LNODE=comcons.LNODE%1!s!", cc);
    if (heat) join += FormatNumbered(" OR lnode%1!s!.LNODE=comcons.LNODE%1!s!I", cc);
    CString set = FormatNumbered("comcons.LNODE%1!s!=Null", cc);
    if (heat) set += FormatNumbered(", comcons.LNODE%1!s!I=Null", cc);
    CString sql = "UPDATE " + join + " SET " + set + " WHERE " + FormatNumbered("lnode%1!s!.NUMNODE=", cc) +
                  Num(m_nNode);
    if (!ExecForm(db, sql)) return false;
  } else {
    CString sql = "UPDATE comcons SET LNODE" + m_strCC + "=Null";
    if (heat) sql += ", LNODE" + m_strCC + "I=Null";
    if (!ExecForm(db, sql)) return false;
    if (!ExecForm(db, "DELETE FROM ledge" + m_strCC)) return false;
  }
  if (!ExecForm(db, "DELETE FROM lnode" + m_strCC + where)) return false;
  if (m_bAll) {
    if (!ExecForm(db, "DELETE FROM glcomp" + m_strCC)) return false;
    if (IsTable(pCalcDB, m_strCC.IsEmpty() ? "pathname" : "pathnamc", "TABLE")) {
      ExecForm(db, CString("DELETE FROM pathnam") + (m_strCC.IsEmpty() ? "e" : "c"));
      ExecForm(db, "DELETE FROM pathobj" + m_strCC);
    }
    int localiz = 0;
    GetKeyValue(-1, "", "Localiz", 0, localiz);
    if (localiz) {
      ExecForm(db, "DELETE FROM locobj");
      ExecForm(db, "DELETE FROM locreg");
    }
    if (!ExecForm(db, "INSERT INTO glcomp" + m_strCC + "(GLCOMP,CALC) VALUES(0,0)")) return false;
  }
  return true;
}

bool CMWinVospDlg::FormGraphMain(long node) {
  CDatabNet* db = CalcWriteDb(pNetDB, pCalcDB);
  CString begTime = strtime1(), endLnodeTime, endLedgeTime;
  long minNode = node, maxNode = node, nodeCount = 1;
  // The node (or the network) as it stands.
  QueryRows rows;
  bool fictColumn = HasTableColumn(pNetDB, "corresp", "FICT");
  if (m_bAll) {
    if (!ReadRows(pNetDB, "SELECT Max(NUMNODE), Min(NUMNODE), Count(NUMNODE) FROM node", rows)) return false;
    maxNode = AsLong(rows[0][0]);
    minNode = AsLong(rows[0][1]);
    nodeCount = AsLong(rows[0][2]);
  } else {
    if (!ReadRows(pNetDB,
                  CString("SELECT corresp.TYPETOPO, ") + (fictColumn ? "corresp.FICT" : "0") +
                      " FROM node INNER JOIN corresp ON node.TYPENODE=corresp.TYPENODE WHERE node.NUMNODE=" +
                      Num(node),
                  rows) ||
        rows.empty())
      return false;
    m_nNodeKind = int(AsLong(rows[0][0]));
    m_bNodeFict = AsLong(rows[0][1]) != 0;
  }
  // A fictitious node has no calculation node of its own: its component is that of its consumer's.
  long prevComp = m_bAll ? -1 : GetNodeGlcomp(db, nSystem, nRegime, node, m_bNodeFict);
  // The time of each stage goes to its total (the benchmark reads them).
  auto last = std::chrono::steady_clock::now();
  auto lap = [&last](FormStage stage) {
    auto now = std::chrono::steady_clock::now();
    FormStageTotal(stage) += std::chrono::duration<double>(now - last).count();
    last = now;
  };
  if ((m_bAll || !m_bNodeFict) && EnsureLedgeGlcomp() == -1) return false;
  CalcTransaction transaction(db);
  if (!ClearGraph()) return false;
  lap(kFormClear);
  if (m_bAll && nodeCount == 0) return transaction.Commit();
  if ((!IsSystemHeat(nSystem) || IsRegimeHeatNom(nSystem, nRegime)) && (m_bAll || m_nNodeKind == 5)) {
    if (!FormCom(m_bAll ? -1 : m_nNode, nSystem)) return false;
  }
  lap(kFormConsumers);
  // The reader numbers new calculation nodes and edges after the existing ones.
  long firstLnode = 1, firstLedge = 1;
  if (!m_bAll) {
    long maxLnode = 0;
    QueryRows mx;
    if (!ReadRows(db, "SELECT Max(LNODE) FROM lnode" + m_strCC, mx)) return false;
    maxLnode = mx.empty() ? 0 : AsLong(mx[0][0]);
    if (!ReadRows(db, "SELECT Max(NLEDGE) FROM ledge" + m_strCC, mx)) return false;
    firstLnode = maxLnode + 1;
    firstLedge = (mx.empty() ? 0 : AsLong(mx[0][0])) + 1;
  }
  m_pFormStru = new FormStru(pNetDB, m_bAll, BYTE(nSystem), BYTE(nRegime));
  if (m_pFormStru->Prepare(m_bAll ? -1 : node, m_dResZero, firstLnode, firstLedge, bThermal, m_bNewStructElements) !=
      1)
    return false;
  lap(kFormRead);
  const CString title = GetRegimeTitle(IDS_FORM_TITLE);
  ShowProgress(title + " 2/5", NostrelText(IDS_FORM_STEP1), 1, int(std::max<long>(nodeCount, 1)));
  // The whole network can be cancelled: at the first node and then at most every 500 ms.
  DWORD lastCheck = 0;
  long n = 0;
  for (const auto& row : m_pFormStru->Nodes()) {
    ++n;
    if (m_bAll && (n == 1 || GetTickCount() - lastCheck >= 500)) {
      lastCheck = GetTickCount();
      if (CancelConfirmed()) return false;
      SetProgressPos(int(n));
    }
    m_pFormStru->FormNode(row, prevComp);
  }
  lap(kFormNodes);
  // The rows the reader made, then its deferred statements. A whole network with the working
  // copies goes through the dBase files and ledgecop; otherwise the rows are written directly.
  FormStru& fs = *m_pFormStru;
  bool copies = m_bAll && m_bDBF;
  if (copies) {
    if (!CreateLnCopt(long(fs.lnodes.size())) || !CreateNeCopt(long(fs.sides.size()))) return false;
    long nodesWritten = 0, endsWritten = 0, ends = 0;
    for (const auto& n : fs.lnodes)
      nodesWritten = m_dbf[0].AddRec(false, long(n.lnode), long(n.numnode), long(n.glcomp < 1 ? 0 : n.glcomp),
                                     long(n.fl), double(n.head), double(n.load), double(n.res));
    for (const auto& sd : fs.sides)
      if (sd.lnode > 0) {
        ++ends;
        endsWritten = m_dbf[2].AddRec(false, long(sd.numnode), long(sd.nodext), long(sd.lnode));
      }
    for (int i : {0, 2, 3}) m_dbf[i].Close();
    // A record the copy refused (a value wider than its field, told by the writer) would leave its
    // node out of the graph: the forming fails instead.
    if (nodesWritten != long(fs.lnodes.size()) || endsWritten != ends) return false;
    // The reader maps every node end itself, so the second copy (ends matched by line) stays empty.
    // A load node's head (and a regulated node's) is a result, as without the copies: none until
    // it is calculated.
    if (!ImportCopy(db, true, 0, fs.nextLnode, kSliceStep) ||
        !ExecForm(db, "UPDATE lnode" + m_strCC + " SET HEAD=Null WHERE FL=1 OR FL<0") ||
        !ImportNodextCopy(db, minNode, maxNode, nodeCount, false))
      return false;
    if (!ExecForm(db, "DELETE FROM ledgecop")) return false;
  } else {
    for (const auto& n : fs.lnodes) {
      // A load node's head (and a regulated node's) is a result: none until it is calculated.
      CString head = n.fl == 1 || n.fl < 0 ? CString("Null") : Real(n.head);
      CString sql = "INSERT INTO lnode" + m_strCC + " (LNODE, NUMNODE, GLCOMP, FL, HEAD, RES, LOAD) VALUES (" +
                    Num(n.lnode) + ", " + Num(n.numnode) + ", " + (n.glcomp < 1 ? CString("Null") : Num(n.glcomp)) +
                    ", " + Num(n.fl) + ", " + head + ", " + Real(n.res) + ", " + Real(n.load) + ")";
      if (!ExecForm(db, sql)) return false;
    }
    for (const auto& sd : fs.sides) {
      CString sql = "UPDATE nodext SET LNODE" + m_strCC + "=" + (sd.lnode > 0 ? Num(sd.lnode) : CString("Null")) +
                    " WHERE NUMNODE=" + Num(sd.numnode) + " AND NODEXT=" + Num(sd.nodext);
      if (!ExecForm(db, sql)) return false;
    }
  }
  lap(kFormWriteNodes);
  for (const auto& e : fs.ledges) {
    CString sql = "INSERT INTO " + (copies ? CString("ledgecop") : "ledge" + m_strCC) +
                  " (NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE, RES, DEGR, FLOW) VALUES (" + Num(e.nledge) + ", " +
                  Num(e.nbranch) + ", " + Num(e.flagb) + ", " + Num(e.lnode) + ", " + Num(e.alnode) + ", " +
                  Real(e.res) + ", " + Real(e.degr) + ", " + Real(e.flow) + ")";
    if (!ExecForm(db, sql)) return false;
  }
  if (copies && !ImportCopy(db, false, 0, fs.nextLedge, kSliceStep)) return false;
  lap(kFormWriteEdges);
  // The statements the reader deferred: a one-node run runs them at once, a whole network after
  // its branches, when nothing of the forming overwrites them any more (the boundary conditions
  // would give a regulated node with consumers the consumers' kind again).
  CStringArray netQueue, calcQueue;
  netQueue.Copy(fs.netQueue);
  calcQueue.Copy(fs.calcQueue);
  const std::vector<FormStru::ComconsLink> comconsLinks = fs.comconsLinks;
  delete m_pFormStru;
  m_pFormStru = nullptr;
  if (!m_bAll && !ExecDeferred(db, netQueue, calcQueue)) return false;
  lap(kFormStatements);
  if (!ConnectConsum(nSystem, nRegime, m_bAll ? -1 : m_nNode, m_nNodeKind) && (m_bAll || m_nNodeKind == 2 ||
                                                                                m_nNodeKind == 3 || m_nNodeKind == 5))
    return false;
  // Consumers hung on a consumer connection inside a node: the connection's first end carries
  // them (in a heat network the second end their return).
  for (const auto& c : comconsLinks) {
    auto value = [](long lnode) { return lnode > 0 ? Num(lnode) : CString("Null"); };
    CString set = "LNODE" + m_strCC + "=" + value(c.lnode);
    if (IsSystemHeat(nSystem)) set += ", LNODE" + m_strCC + "I=" + value(c.lnodeI);
    if (!ExecForm(db, "UPDATE comcons SET " + set + " WHERE NUMNODE=" + Num(c.numnode) + " AND NEDGE=" + Num(c.nedge)))
      return false;
  }
  lap(kFormConnectConsumers);
  // A whole network with a leakage mode takes its loads when the connection has spread the leakage.
  if ((m_bAll && !IsLeakDistribution()) ||
      (!m_bAll && (m_nNodeKind == 2 || m_nNodeKind == 5 || m_nNodeKind == 6))) {
    if (!CalcUstBound()) return false;
  }
  if (IsRegimeCurrent(nSystem, nRegime)) {
    CString cond = "comcons.RESC>0 AND comcons.LNODEC Is Not Null AND comcons.LNODECI Is Not Null";
    CString from = "comcons";
    if (!m_bAll) {
      if (m_nNodeKind == 5 && !m_bNodeFict) {
        cond += " AND comcons.NUMNODE=" + Num(m_nNode);
      } else {
        from = "comcons\nINNER JOIN lnodec ON comcons.LNODEC=lnodec.LNODE";
        cond += " AND lnodec.NUMNODE=" + Num(m_nNode);
      }
    }
    // The consumer's resistance was found as head difference / flow², so its edge follows the
    // square law (exponent 2); an edge without an exponent would hold RESC as a fixed head difference.
    CString sql = FormatNumbered(
        "INSERT INTO ledgec(NBRANCH,FLAGB,LNODE,ALNODE,RES,DEGR) SELECT %3!s!.NUMNODE, %4!d!, "
        "comcons.LNODEC, "
        "comcons.LNODECI, comcons.RESC, 2 FROM %1!s! \nWHERE %2!s!\n"
        "ORDER BY comcons.NUMNODE, comcons.LNODEC, comcons.LNODECI",
        from.GetString(), cond.GetString(), "comcons", 3);
    if (!ExecForm(db, sql)) return false;
  }
  // After the loads, which give a consumer node its consumers' kind.
  if (!m_bAll && !HoldEndsForRegulatorsElsewhere(db, pNetDB, nSystem, nRegime, m_nNode, m_strCC)) return false;
  lap(kFormLoads);
  endLnodeTime = strtime1();
  if (!FormBranch(minNode, maxNode, nodeCount, -1)) return false;
  endLedgeTime = strtime1();
  lap(kFormBranches);
  if (m_bAll && !ExecDeferred(db, netQueue, calcQueue)) return false;
  lap(kFormStatements);
  if (!transaction.Commit()) return false;
  lap(kFormCommit);
  // The changed-nodes list of the graph just replaced: emptied only once the new graph stands, so a
  // forming that fails or is cancelled keeps it with the old graph. It lives in the calculation
  // base alone, which the forming's transaction may not reach.
  if (m_bAll) ClearGlcompNodeCh(pCalcDB, BYTE(nSystem), BYTE(nRegime));
  if (m_bTiming) {
    FILE* f = fopen("Time.out", "w");
    if (!f) return ErrorMessage("Time.out");
    fprintf(f, "MinNode=%ld\nMaxNode=%ld\nBegTime-%s\nEndLnodeTime-%s\nEndLedgeTime-%s\nEndTime%s\n", minNode,
            maxNode, begTime.GetString(), endLnodeTime.GetString(), endLedgeTime.GetString(),
            strtime1().GetString());
    fclose(f);
  }
  return true;
}

void SetFailingStatement(const char* part) {
  CMWinVospDlg::s_failStatementPart = part ? part : "";
}

// Consumer connections of network nodes (comcons), their calculation nodes and the loads they
// bring to the calculation nodes.
#include "Calc.h"
#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"


extern "C" bool FormCom2(bool byEdge, bool clearFirst, long node, int system) {
  CDatabNet* db = CurCalcWriteDb();
  if (!db) return false;
  if (clearFirst) {
    CString sql = "DELETE FROM comcons";
    if (node >= 0) sql += " WHERE NUMNODE=" + Num(node);
    if (!ExecForm(db, sql)) return false;
    // Consumers whose node is gone are detached from it.
    CDatabNet* net = GetCurDB(4);
    if (node < 0 && net &&
        net->ExecuteJoinUpdate("consumer", "consumer\nLEFT JOIN node ON consumer.NUMNODE=node.NUMNODE",
                               "consumer.NUMNODE=Null", "node.NUMNODE Is Null") != 1)
      return false;
  }
  CString source = "consumer", condition, group = "NUMNODE", columns, select, zeros;
  if (node >= 0) condition = "[NUMNODE]=" + Num(node);
  if (byEdge && !clearFirst) group += ", NEDGE";
  if (system == 1) {
    source = "specflow\nINNER JOIN consumer ON specflow.CODSPF = consumer.CODSPF ";
    columns = "QWATERP, QHW, QHWI, QHWC, QHWCC, QHWIC, HBUILD";
    select =
        "Sum(GREAL) AS QWATERP, Sum(IIf([CODSYSTH]=1,0,[LOADHW]*specflow.CLOADLIN*[GV_O])) AS QHW, "
        "Sum(IIf([CODSYSTH]=1,0,[LOADHW]*(1-specflow.CLOADLIN)*[GV_O])) AS QHWI, Sum(IIf([CODSYSTH]=1,0,[LOADCIRC]*[GV_C])) "
        "AS QHWC, QHW AS QHWCC, QHWI AS QHWIC, Max(HBUILD) AS Max_HBUILD ";
    zeros = ",0,0,0,0,0,0,0";
  } else {
    const char* fl = "IIf(Min([WHATK])=3,3,Max([WHATK])) AS FL ";
    if (system == 5) {
      // An electric consumer's load is a power (kW) at its nominal voltage: the node takes the
      // current, 1000·P / (U·√3), and the linear resistances of several consumers in parallel.
      source = "consumer\nINNER JOIN cnvolt ON consumer.voltnom = cnvolt.codv";
      columns = "HKNOWN, LOADEL, CALCLOAD, WHATK, RES, VOLTNOM";
      select =
          CString("Max(HKNOWN) AS Max_HKNOWN, Sum(1000*[LOADEL]/([VOLT]*3^0.5)) AS LOAD1, LOAD1 AS LOAD2, ") +
          fl +
          ", Iif(Sum(IIf([RES]>0,1/[RES],0))>0,1/Sum(IIf([RES]>0,1/[RES],0)),0) AS RESQ , Max(VOLTNOM) AS "
          "Max_VOLTNOM ";
      // A consumer node without consumers has no voltage class: a 0 would make it a node of the
      // first class, whose voltage and currents the calculation would store as phase values.
      zeros = ",0,0,0,1,0,Null";
    } else {
      columns = "HKNOWN, LOAD, CALCLOAD, WHATK, RES";
      select = CString("Max(HKNOWN) AS Max_HKNOWN, Sum(LOAD) AS LOAD1, LOAD1 AS LOAD2, ") + fl +
               ", Iif(Sum(IIf([RES]>0,1/Sqr([RES]),0))>0,1/Sum(IIf([RES]>0,1/Sqr([RES]),0))^2,0) AS RESQ ";
      zeros = ",0,0,0,1,0";
      if (HasTableColumn(GetCurDB(4), "consumer", "HBUILD") && HasTableColumn(db, "comcons", "HBUILD")) {
        columns += ", HBUILD";
        select += ", Max(HBUILD) AS Max_HBUILD";
        zeros += ", 0";
      }
    }
  }
  columns = group + ", " + columns;
  select = group + ", " + select;
  if (byEdge) AddAND(condition, clearFirst ? "NEDGE Is Null" : "NEDGE Is Not Null", " AND ");
  CString sql = "INSERT INTO comcons(" + columns + ") SELECT " + select + " FROM " + source;
  if (!condition.IsEmpty()) sql += " WHERE " + condition;
  sql += " GROUP BY " + group + "  HAVING (NUMNODE Is Not Null)";
  if (!ExecForm(db, sql)) return false;
  if (byEdge) return true;
  sql = "INSERT INTO comcons(" + columns + ") SELECT node.NUMNODE" + zeros +
        " FROM (node\nINNER JOIN corresp ON node.TYPENODE = corresp.TYPENODE)\nLEFT JOIN comcons ON node.NUMNODE = "
        "comcons.NUMNODE WHERE comcons.NUMNODE Is Null AND corresp.TYPETOPO=5";
  if (node >= 0) sql += " AND node.NUMNODE=" + Num(node);
  return ExecForm(db, sql);
}

extern "C" bool FormCom(long node, int system) {
  // The links of one node keep the leakage the connection spread over them (both regimes): only
  // the next connection spreads it again, and until then their loads carry it as before.
  CDatabNet* db = CurCalcWriteDb();
  QueryRows kept;
  if (node >= 0 && db && HasTableColumn(db, "comcons", "QLEAK") && HasTableColumn(db, "comcons", "QLEAKC") &&
      !ReadRows(db, "SELECT NEDGE, QLEAK, QLEAKC FROM comcons WHERE NUMNODE=" + Num(node), kept))
    return false;
  int nse = 0;
  GetKeyValue(-1, "", "NewStructElements", 0, nse);
  bool ok = nse < 2 ? FormCom2(false, true, node, system)
                    : FormCom2(true, true, node, system) && FormCom2(true, false, node, system);
  for (size_t i = 0; ok && i < kept.size(); ++i) {
    const auto& r = kept[i];
    auto value = [](const CString& v) { return v.IsEmpty() ? CString("Null") : Real(AsReal(v)); };
    ok = ExecForm(db, "UPDATE comcons SET QLEAK=" + value(r[1]) + ", QLEAKC=" + value(r[2]) + " WHERE NUMNODE=" +
                          Num(node) + " AND " + (r[0].IsEmpty() ? CString("NEDGE Is Null") : "NEDGE=" + r[0]));
  }
  return ok;
}

extern "C" bool ConnectConsum(int system, int regime, long node, int typetopo) {
  if (node >= 0 && typetopo != 2 && typetopo != 3 && typetopo != 5) return false;
  CDatabNet* db = CurCalcWriteDb();
  if (!db) return false;
  bool fict = false;
  if (node >= 0 && typetopo == 5) {
    QueryRows rows;
    bool column = HasTableColumn(GetCurDB(4), "corresp", "FICT");
    if (!ReadRows(GetCurDB(4),
                  CString("SELECT ") + (column ? "corresp.FICT" : "0") +
                      " FROM node INNER JOIN corresp ON node.TYPENODE=corresp.TYPENODE WHERE node.NUMNODE=" +
                      Num(node),
                  rows) ||
        rows.empty())
      return false;
    fict = AsLong(rows[0][0]) != 0;
  }
  struct Case {
    bool neighbour;
    bool fictitious;
    CString filter;
  };
  std::vector<Case> cases;
  if (node < 0) {
    cases = {{true, true, ""}, {false, false, ""}};
  } else if (typetopo != 5) {
    cases = {{true, true, "[nodext_1].[NUMNODE]=" + Num(node)}};
  } else {
    cases = {{fict, fict, "[nodext].[NUMNODE]=" + Num(node)}};
  }
  CString cc = GetCC(system, regime);
  bool ok = true;
  for (const Case& c : cases)
    for (int pipe = 0; pipe < (IsSystemHeat(system) ? 2 : 1); ++pipe) {
      CString src = c.neighbour ? "[nodext_1].[lnode%1!s!]" : "[nodext].[lnode%1!s!]";
      CString cond = CString("[corresp].[TYPETOPO]=5 AND ") + (c.fictitious ? "[corresp].[FICT]<>0" : "[corresp].[FICT]=0");
      if (!c.filter.IsEmpty()) cond += " AND " + c.filter;
      if (IsSystemHeat(system)) cond += " AND nodext.NODEXT Mod 2=%3!u! AND nodext_1.NODEXT Mod 2=%3!u!";
      CString tpl =
          "UPDATE ((([corresp]\nINNER JOIN [node] ON [corresp].[TYPENODE] = [node].[TYPENODE])\nINNER JOIN [nodext] ON "
          "[node].[NUMNODE] = [nodext].[NUMNODE])\nINNER JOIN [nodext] AS [nodext_1] ON [nodext].[NBRANCH] = "
          "[nodext_1].[NBRANCH] AND [nodext_1].[NUMNODE]<>[nodext].[NUMNODE])\nINNER JOIN [comcons] ON "
          "[node].[NUMNODE] = [comcons].[NUMNODE] SET [comcons].[LNODE%1!s!%2!s!] = " +
          src + " WHERE " + cond;
      CString sql = FormatNumbered(tpl, cc.GetString(), pipe ? "I" : "", unsigned(pipe ? 0 : 1));
      if (!ExecForm(db, sql)) ok = false;
    }
  return ok;
}

bool CMWinVospDlg::CalcUstBound() {
  if (!TransferLoadsFrom(true)) return false;
  // Loads given per calculation node (a base's own table NodeLoad) come after the consumers'.
  CDatabNet* db = CalcWriteDb(pNetDB, pCalcDB);
  if (!db || !(IsTable(db, "NodeLoad", "TABLE") || db->isLinked("NodeLoad") >= 0)) return true;
  return TransferLoadsFrom(false);
}

bool CMWinVospDlg::TransferLoadsFrom(bool fromComcons) {
  CDatabNet* db = CalcWriteDb(pNetDB, pCalcDB);
  if (!db) return false;
  CString source = fromComcons ? "comcons" : "NodeLoad", T = "tempcons";
  bool heat = IsSystemHeat(nSystem);
  CString sql;
  if (IsTable(db, T, "TABLE")) {
    if (!ExecForm(db, "DELETE FROM " + T)) return false;
  } else if (!ExecForm(db, "CREATE TABLE " + T +
                               (heat ? CString("(LNODE long, LOAD float)")
                                     : CString("(LNODE long, LOAD float, HEAD float, FLMAX long, FL long, OHWS float, "
                                               "RES float)")))) {
    return false;
  }
  CString supply = "QWATERP", ret = "-QWATERP+QHW+QHWI", extra;
  if (nRegime == 2 && heat) {
    // The resistance of the current regime is the source table's own; a NodeLoad without one
    // counts as none.
    CString resc = fromComcons || HasTableColumn(db, source, "RESC") ? source + ".RESC" : CString("0");
    supply = "iif(" + resc + "=0,QWATERP,QHWCC)";
    ret = "iif(" + resc + "=0,-QWATERP+QHW+QHWI,QHWIC-QHWC)";
  }
  CString addS, addR;
  if (IsLeakDistribution() &&
      (fromComcons || HasTableColumn(db, source, nRegime == 2 ? "QLEAKC" : "QLEAK"))) {
    CString k = Real(m_fCLeak), c = nRegime == 2 ? "c" : "";
    // A node whose leakage was never distributed brings none (a Null would void its whole load).
    CString leak = "IIf(QLEAK" + c + " Is Null,0,QLEAK" + c + ")";
    addS = "+(" + k + ")*" + leak;
    addR = "+(1-(" + k + "))*" + leak;
  }
  if (!heat) {
    supply = source + (nSystem == 5 ? ".LOADEL" : ".LOAD");
    // Outlets side by side let out Q = √(h/R) each: together h = Q² / (Σ 1/√R)², the square of
    // the summed conductances (without the square a single outlet of R was solved with √R).
    extra = FormatNumbered(
        ",Max(HKNOWN) AS HEAD, Max(iif(WHATK=3,0,WHATK)) AS FLMAX, iif([FLMAX]=0,3,[FLMAX]) AS FL, "
        "Sum(iif([%1!s!].[RES]>0,1/Sqr([%1!s!].[RES]),0)) AS OHWS, iif([OHWS]=0,0,1/([OHWS]*[OHWS])) AS RES",
        source.GetString());
  }
  CString cond;
  if (!m_bAll) {
    // A fictitious consumer node's consumers load its neighbour's calculation node; NodeLoad's
    // rows name calculation nodes only, so a fictitious node (which has none) takes none of them.
    if (m_nNodeKind == 5 && m_bNodeFict)
      cond = fromComcons ? " WHERE comcons.NUMNODE=" + Num(m_nNode) + " " : CString(" WHERE 1=0 ");
    else
      cond = " WHERE lnode" + m_strCC + ".NUMNODE=" + Num(m_nNode) + " ";
  }
  CString tpl = "INSERT INTO " + T + " SELECT lnode%1!s!.LNODE AS LNODE, %3!s!" + extra +
                " FROM %5!s!\nINNER JOIN lnode%1!s! ON %5!s!.LNODE%1!s!%2!s!=lnode%1!s!.LNODE %4!s! GROUP BY "
                "lnode%1!s!.LNODE";
  CString loadS = "Sum(" + supply + addS + ") AS LOAD ";
  if (!ExecForm(db, FormatNumbered(tpl, m_strCC.GetString(), "", loadS.GetString(), cond.GetString(),
                                   source.GetString())))
    return false;
  if (heat) {
    CString loadR = "Sum(" + ret + addR + ") AS LOAD ";
    if (!ExecForm(db, FormatNumbered(tpl, m_strCC.GetString(), "I", loadR.GetString(), cond.GetString(),
                                     source.GetString())))
      return false;
    if (!ExecForm(db, "UPDATE lnode" + m_strCC + "\nINNER JOIN " + T + " ON lnode" + m_strCC + ".LNODE = " + T +
                          ".LNODE SET lnode" + m_strCC + ".LOAD = " + T + ".LOAD"))
      return false;
  } else {
    if (nSystem == 2 && !ExecForm(db, "UPDATE " + T + " SET FL=1, LOAD=0 WHERE FL Is Null")) return false;
    if (!ExecForm(db, "UPDATE lnode\nINNER JOIN " + T + " ON lnode.LNODE = " + T + ".Lnode SET lnode.LOAD = " + T +
                          ".LOAD, lnode.HEAD = " + T + ".HEAD, lnode.FL = " + T + ".FL, lnode.RES = " + T + ".RES"))
      return false;
  }
  return ExecForm(db, "DELETE FROM " + T);
}

// Edges of the network branches: one calculation edge per branch (per line in a heat network)
// between the calculation nodes of its two ends, with the resistance of its pipe sections.
#include <vector>

#include "Calc.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"


bool CMWinVospDlg::FormBranch(long minNode, long maxNode, long nodeCount, long branch) {
  CDatabNet* db = CalcWriteDb(pNetDB, pCalcDB);
  const char* cc = m_strCC.GetString();
  bool heat = IsSystemHeat(nSystem), multi = IsSystemMultiline(nSystem);
  bool oneNode = !m_bAll && branch < 0;
  if (oneNode && m_bNodeFict) return true;
  // The column was just added: the edges already there take their nodes' components.
  if (m_bLedgeGlcompNew && !m_bAll) {
    m_bLedgeGlcompNew = false;
    if (FillLedgeGlcomp(db, nSystem, nRegime, -1) != 1) return false;
  }
  int oldComp = -1;
  if (branch >= 0) {
    oldComp = GetBranchGlcomp(db, nSystem, nRegime, branch);
    if (!ExecForm(db, FormatNumbered("DELETE FROM ledge%1!s! WHERE NBRANCH=%2!d! AND FLAGB<=2", cc, int(branch))))
      return false;
  }
  CString sql = FormatNumbered("INSERT INTO ledge%1!s!(NBRANCH,FLAGB,LNODE,ALNODE,DEGR", cc);
  if (multi) sql += ",NLINE";
  sql += ") ";
  CString select = FormatNumbered("SELECT nodext.NBRANCH, %2!s!, nodext.LNODE%1!s!, nodext_1.LNODE%1!s!, %3!s!", cc,
                                  heat ? "2-([nodext].[NODEXT] Mod 2)" : "0", nSystem == 5 ? "1" : "2");
  if (multi) select += ",nodext.NLINE";
  select += "\nFROM nodext\nINNER JOIN nodext AS nodext_1 ON nodext.NBRANCH = nodext_1.NBRANCH ";
  if (multi) select += " AND nodext.NLINE = nodext_1.NLINE ";
  select += FormatNumbered(
      "WHERE nodext_1.LNODE%1!s!>nodext.LNODE%1!s! AND nodext_1.NUMNODE<>nodext.NUMNODE AND nodext.NBRANCH>=0", cc);
  if (heat) select += " AND nodext.NODEXT Mod 2 = nodext_1.NODEXT Mod 2";
  if (oneNode) select += " AND nodext_1.NUMNODE=" + Num(m_nNode);
  if (branch >= 0) select += " AND nodext_1.NBRANCH=" + Num(branch);
  // The edges are numbered in the order they are inserted: by the key of their two ends, so that
  // every run and both engines number the graph alike, whatever order the rows are stored in.
  select += "\nORDER BY nodext.NBRANCH, nodext.NUMNODE, nodext.NODEXT, nodext_1.NUMNODE, nodext_1.NODEXT";
  if (!ExecForm(db, sql + select)) return false;
  // Every new edge takes the component of its nodes: the edges of the node after a one-node run,
  // the edges of the branch after a one-branch run.
  if (branch >= 0) {
    CString fill = FormatNumbered(
        "UPDATE ledge%1!s!\nINNER JOIN lnode%1!s! ON ledge%1!s!.LNODE=lnode%1!s!.LNODE SET "
        "ledge%1!s!.GLCOMP=lnode%1!s!.GLCOMP WHERE ledge%1!s!.NBRANCH=%2!d! AND ledge%1!s!.FLAGB<=2",
        cc, int(branch));
    if (!ExecForm(db, fill)) return false;
  } else if (m_bAll) {
    // A whole-network forming gives its nodes no component (the connection numbers them and then
    // fills the edges), so the new edges keep theirs empty without a pass over the graph.
  } else if (FillLedgeGlcomp(db, nSystem, nRegime, m_nNode) != 1) {
    return false;
  }
  if (!CopySiteRes()) return false;
  CString restriction;
  long count = 1;
  if (branch >= 0) {
    restriction = " NBRANCH=" + Num(branch) + " AND ";
  } else if (oneNode) {
    QueryRows rows;
    if (!ReadRows(pNetDB, "SELECT NBRANCH FROM nodext WHERE NUMNODE=" + Num(m_nNode), rows)) return false;
    CString list;
    for (auto& r : rows) AddAND(list, r[0], ",");
    count = long(rows.size());
    restriction = "NBRANCH In(" + list + ") AND ";
  }
  if (count > 0) {
    CString kind = heat ? "(FLAGB=1 OR FLAGB=2)" : "FLAGB=0";
    CString zero;
    zero.Format("%g", m_dResZero);
    for (const char* column : ResistanceColumns(nSystem))
      if (!ExecForm(
              db,
              FormatNumbered(
                  "UPDATE [ledge%1!s!] SET [%2!s!]=%3!s! WHERE %4!s!%5!s! AND ([%2!s!]=0 OR [%2!s!] Is Null)",
                  m_strCC.GetString(), column, zero.GetString(), restriction.GetString(), kind.GetString())))
        return false;
  }
  if (nSystem == 2 && !SetLedgeDegr(branch)) return false;
  if (branch >= 0 && CorGlcomp2(nSystem, nRegime, oldComp == -1 ? 1 : -1, oldComp == -1 ? -1 : oldComp, -1) != 0)
    return false;
  return true;
}

int CMWinVospDlg::EnsureLedgeGlcomp() {
  int r = CreateLedgeGlcomp(pCalcDB, nSystem, nRegime);
  m_bLedgeGlcompNew = r == 1;
  return r;
}

std::vector<const char*> ResistanceColumns(int system) {
  if (system == 3) return {"RESFL", "RESFM", "RESFH", "RESL", "RESM", "RESH", "QLEL", "QLEM", "QLEH"};
  return {"RES"};
}

bool CMWinVospDlg::CopySiteRes() {
  CDatabNet* db = CalcWriteDb(pNetDB, pCalcDB);
  bool heat = IsSystemHeat(nSystem);
  CString table = "ledge" + m_strCC;
  CString sections = "FROM site WHERE site.NBRANCH=" + table + ".NBRANCH";
  if (heat) sections += " AND site.TFB=" + table + ".FLAGB";
  if (IsSystemMultiline(nSystem)) sections += " AND site.NLINE=" + table + ".NLINE";
  // A branch with several pipe sections on a line takes the sum of their resistances: the sections
  // lie in series. The flow value of the gas law (QLE) is a property of the pipe, not added up: the
  // largest of the sections.
  CString set;
  for (const char* column : ResistanceColumns(nSystem)) {
    CString c = column;
    CString f = c.Left(3) == "QLE" ? "Max" : "Sum";
    AddAND(set, c + "=(SELECT " + f + "(site." + c + ") " + sections + ")", ", ");
  }
  CString where = heat ? "(" + table + ".FLAGB=1 OR " + table + ".FLAGB=2)" : table + ".FLAGB=0";
  if (m_bCmdDB)
    where += " AND " + table + ".NBRANCH=" + Num(m_nNode);
  else if (!m_bAll)
    where += " AND " + table + ".NBRANCH IN (SELECT NBRANCH FROM branch WHERE NUMNODE=" + Num(m_nNode) +
             " OR ANUMNODE=" + Num(m_nNode) + ")";
  return ExecForm(db, "UPDATE " + table + " SET " + set + " WHERE " + where);
}

bool CMWinVospDlg::SetLedgeDegr(long branch) {
  // The exponent of a water pipe's law comes with its kind; a base without pipe kinds keeps 2.
  CDatabNet* db = CalcWriteDb(pNetDB, pCalcDB);
  if (!IsTable(pNetDB, "ff", "TABLE") || !HasTableColumn(pNetDB, "site", "NFORMMAT")) return true;
  CString kinds =
      "SELECT Max(ff.DEGR) FROM site INNER JOIN ff ON site.NFORMMAT=ff.NFORMMAT WHERE "
      "site.NBRANCH=ledge.NBRANCH";
  CString where =
      "ledge.FLAGB=0 AND ledge.NBRANCH IN (SELECT site.NBRANCH FROM site INNER JOIN ff ON "
      "site.NFORMMAT=ff.NFORMMAT WHERE ff.DEGR>0)";
  if (branch >= 0)
    where += " AND ledge.NBRANCH=" + Num(branch);
  else if (!m_bAll)
    where += " AND ledge.NBRANCH IN (SELECT NBRANCH FROM branch WHERE NUMNODE=" + Num(m_nNode) +
             " OR ANUMNODE=" + Num(m_nNode) + ")";
  return ExecForm(db, "UPDATE ledge SET DEGR=(" + kinds + " AND ff.DEGR>0) WHERE " + where);
}

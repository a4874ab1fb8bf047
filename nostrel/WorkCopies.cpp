// Working copies of the calculation tables: the rows of a whole-network forming are written into
// dBase files of the work folder (calculation nodes, branch ends) and the working table ledgecop
// (inner edges), then moved into the calculation tables by a few statements in key slices.
#include <unistd.h>

#include "Calc.h"
#include "tolvar/DBFFile.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

namespace {
CString WorkFolder() {
  char cwd[4096] = {0};
  if (!getcwd(cwd, sizeof cwd)) return "Vospra";
  return CString(cwd) + "/Vospra";
}
}  // namespace

CString CMWinVospDlg::DbfReference(const CString& file) const {
  return "[dBase III; database=" + WorkFolder() + "\\].[" + file + "]";
}

bool CMWinVospDlg::CreateLnCopt(long records) {
  CDBFFile& f = m_dbf[0];
  f.InitDBF(WorkFolder() + "/" + m_strLnCopt, 7, records, nullptr);
  f.AddField("LNODE", 'N', 10, 0);
  f.AddField("NUMNODE", 'N', 10, 0);
  f.AddField("GLCOMP", 'N', 5, 0);
  f.AddField("FL", 'N', 5, 0);
  f.AddField("HEAD", 'N', 19, 5);
  f.AddField("LOAD", 'N', 19, 5);
  f.AddField("RES", 'N', 19, 5);
  return f.Create();
}

bool CMWinVospDlg::CreateNeCopt(long records) {
  bool ok = true;
  for (int i = 2; i <= 3; ++i) {
    CDBFFile& f = m_dbf[i];
    f.InitDBF(WorkFolder() + "/" + (i == 2 ? m_strNeCopt : m_strNeCopt2), 3, records, nullptr);
    f.AddField("NUMNODE", 'N', 10, 0);
    f.AddField("NODEXT", 'N', 5, 0);
    f.AddField("LNODE", 'N', 10, 0);
    ok = f.Create() && ok;
  }
  return ok;
}

bool CMWinVospDlg::ExecSliced(CDatabNet* db, const CString& sql, const CString& keyColumn, long keyMin, long keyMax,
                              long step) {
  // The bounds are put into the text as numbers: the statement itself is never a format.
  bool hasWhere = sql.Find("WHERE") >= 0;
  long n = step > 0 ? (keyMax - keyMin + 1) / step : -1;
  if (n < 0) return true;
  if (n == 0) return ExecForm(db, sql);
  for (long i = 0; i <= n; ++i) {
    long lo = keyMin + i * step;
    CString slice = sql + (hasWhere ? " \nAND " : " \nWHERE ") + "(" + keyColumn + ">=" + Num(lo) + " AND " +
                    keyColumn + "<" + Num(lo + step) + ")";
    if (!ExecForm(db, slice)) return false;
  }
  return true;
}

bool CMWinVospDlg::ImportCopy(CDatabNet* db, bool lnodeTable, long keyMin, long keyMax, long step) {
  if (!m_bDBF) return true;
  if (lnodeTable) {
    const CString columns = "LNODE,NUMNODE,FL,HEAD,LOAD,RES";
    CString sql = "INSERT INTO lnode" + m_strCC + "(" + columns + ") SELECT " + columns + " FROM " +
                  DbfReference(m_strLnCopt) + " AS LnCopt";
    bool sliced = keyMax != -1 && step != -1 && keyMax - keyMin >= 2 * step;
    return sliced ? ExecSliced(db, sql, "LnCopt.LNODE", keyMin, keyMax, step) : ExecForm(db, sql);
  }
  // The edges keep their starting flow as well (a flow regulator's edge carries its setting there).
  const CString columns = "NLEDGE,NBRANCH,FLAGB,LNODE,ALNODE,DEGR,RES,FLOW";
  return ExecForm(db, "INSERT INTO ledge" + m_strCC + "(" + columns + ") SELECT " + columns + " FROM ledgecop");
}

bool CMWinVospDlg::ImportNodextCopy(CDatabNet* db, long minNode, long maxNode, long nodeCount, bool secondEnds) {
  bool sliced = minNode != -1 && maxNode != -1 && nodeCount >= 1 && maxNode - minNode <= nodeCount * 1000 &&
                maxNode - minNode >= 2 * kSliceStep;
  struct Copy {
    const char* table;
    CString file;
    bool second;
  };
  for (const Copy& c : {Copy{"nodxtcop", m_strNeCopt, false}, Copy{"nodxtco2", m_strNeCopt2, true}}) {
    // An empty second copy would only walk every node end for nothing.
    if (c.second && !secondEnds) continue;
    CString t = c.table;
    if (IsTable(db, t, "TABLE") && !ExecForm(db, "DROP TABLE " + t)) return false;
    if (!ExecForm(db, "CREATE TABLE " + t + "(NUMNODE LONG, NODEXT LONG, LNODE LONG)") ||
        !ExecForm(db, "INSERT INTO " + t + "(NUMNODE,NODEXT,LNODE) SELECT NUMNODE,NODEXT,LNODE FROM " +
                          DbfReference(c.file)) ||
        !ExecForm(db, "CREATE UNIQUE INDEX n ON " + t + "(NUMNODE,NODEXT)"))
      return false;
    CString sql;
    if (!c.second) {
      sql = "UPDATE nodext\nINNER JOIN nodxtcop ON nodext.NUMNODE = nodxtcop.NUMNODE AND nodext.NODEXT = "
            "nodxtcop.NODEXT SET nodext.LNODE" +
            m_strCC + " = nodxtcop.LNODE";
    } else {
      sql = "UPDATE nodext\nINNER JOIN nodxtco2 ON nodext.NUMNODE = nodxtco2.NUMNODE " +
            CString(IsSystemHeat(nSystem) ? "AND nodext.NODEXT Mod 2 = nodxtco2.NODEXT Mod 2 " : "") +
            "SET nodext.LNODE" + m_strCC + " = nodxtco2.LNODE WHERE nodext.LNODE" + m_strCC + " Is Null";
    }
    if (!(sliced ? ExecSliced(db, sql, "nodext.NUMNODE", 0, maxNode, kSliceStep) : ExecForm(db, sql))) return false;
    if (!ExecForm(db, "DELETE FROM " + t)) return false;
  }
  return true;
}

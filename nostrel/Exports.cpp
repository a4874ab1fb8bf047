// The exported calculation commands: each fills a run record, builds a calculation object for
// the call and runs the command on the current bases.
#include "Calc.h"
#include "FormStru.h"
#include "core/MessageBox.h"
#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"
#include "ui/CWinApp.h"

namespace {
int RunCommand(const CString& command, int system, int regime, bool useCompar, const CString& title = "") {
  CMWinVospDlg dlg;
  WINVOSPINFO info;
  info.strCommand = command;
  info.nSystem = system;
  info.nRegime = regime;
  info.nPerson = -1;
  info.bUseCompar = useCompar;
  info.strTitle = title;
  return dlg.Run(&info);
}

// The result of a node, branch or bound command for its caller: 1 when the run did its step, -1
// when it failed (0) or could not read what it needed (-1, a node command whose node could not be
// looked up: no success).
int CommandResult(int run) {
  return run > 0 ? 1 : -1;
}

int GetCalcState(int system, int regime) {
  CDatabNet* db = GetCurDB(4);
  if (!db) return -1;
  CString gl = IsRegimeCurrent(system, regime) ? "glcompc" : "glcomp";
  QueryRows rows;
  if (!ReadRows(db, "SELECT CALC FROM " + gl + " WHERE GLCOMP=0", rows)) return -1;
  if (rows.empty()) return 3;
  if (AsLong(rows[0][0]) < 2) return 2;
  if (!ReadRows(db, "SELECT GLCOMP FROM " + gl + " WHERE CALC=1", rows)) return -1;
  return rows.empty() ? 0 : 1;
}

bool CanCalcAuto(int system, int regime) {
  COMPAR compar;
  if (!GetCompar(GetCurDB(4), system, compar) || !CheckCalcRegime(system, regime, compar)) return false;
  if (compar.FORMNCALCG == 4) return true;
  if (compar.FORMNCALCG != 3) return false;
  int s = 0;
  if (system != 1) {
    s = GetCalcState(system, 0);
  } else {
    if (regime == -1 || regime == 1) s = GetCalcState(1, 1);
    if (s == 0 && (regime == -1 || regime == 2)) s = GetCalcState(1, 2);
    if (regime != -1 && regime != 1 && regime != 2) return false;
  }
  if (s <= 0) return false;
  return AfxMessageBox(NostrelText(IDS_ASK_CALC), MB_YESNO) == IDYES;
}
}  // namespace

extern "C" {

int VospraCalcAutoRegime(int system, int regime, bool useCompar, bool full) {
  return RunCommand(full ? "A" : "A0", system, regime, useCompar);
}

int VospraCalcAuto(int, CDatabNet*, int system, bool useCompar, bool full) {
  return VospraCalcAutoRegime(system, 0, useCompar, full);
}

int VospraCalcAutoAll(int system) {
  if (system != 1) return CanCalcAuto(system, -1) ? VospraCalcAutoRegime(system, 0, true, false) : 0;
  int r = 0;
  if (CanCalcAuto(1, 1)) r = VospraCalcAutoRegime(1, 1, true, false);
  if (CanCalcAuto(1, 2)) r = VospraCalcAutoRegime(1, 2, true, false);
  return r;
}

int VospraForm(int system, int regime, bool useCompar) {
  return RunCommand("F" + Num(regime), system, regime, useCompar);
}

int VospraAnyApp(CWinApp* app, int system, bool useCompar, const char* title) {
  CMWinVospDlg dlg;
  WINVOSPINFO info;
  info.strCommand = app && app->m_lpCmdLine ? CString(app->m_lpCmdLine) : CString();
  info.nSystem = system;
  info.nRegime = 0;
  info.nPerson = -1;
  info.bUseCompar = useCompar;
  info.strTitle = title ? title : "";
  // A run whose step failed answers Abort, so that the host does not report it as done.
  if (dlg.Run(&info) == 0) return dlg.m_bRunFailed ? IDABORT : IDOK;
  // A command that asked for no step (an empty command line) shows the calculation window.
  if (dlg.nRegime < 1) dlg.nRegime = 1;
  CVospraWnd wnd(&dlg, nullptr);
  if (app) app->m_pMainWnd = &wnd;
  int r = int(wnd.DoModal());
  if (app) app->m_pMainWnd = nullptr;
  return r;
}

int VospraNode(long node, int system, int regime) {
  CDatabNet* calc = GetCurDB(16);
  int registered = AddGlcompNodeCh(calc, BYTE(system), BYTE(regime < 1 ? 1 : regime), node);
  if (registered != 1) return registered;
  return CommandResult(RunCommand("/D" + Num(node), system, regime, true));
}

int VospraBranch(long branch, int system, int regime) {
  return CommandResult(RunCommand("/DB" + Num(branch), system, regime, true));
}

int VospraUstBound(long number, CDatabNet*, int system) {
  return CommandResult(RunCommand("/B" + Num(number), system, 1, true));
}

int VospraConnectPUT() {
  return CommandResult(RunCommand("/CP", 1, 1, true));
}

bool GetFormStru(FormStru** reader, bool create, CDatabNet* db, bool allNodes, BYTE system, BYTE regime) {
  if (create)
    *reader = new FormStru(db, allNodes, system, regime);
  else if (*reader)
    delete *reader;
  return true;
}

int CreateLedgeGlcomp(CDatabNet* db, int system, int regime) {
  CString table = "ledge" + GetCC(system, regime), column = "GLCOMP";
  if (!IsTable(db, table, "TABLE")) return 0;
  if (HasTableColumn(db, table, column)) return 0;
  if (db->ExecuteSQLNet("ALTER TABLE " + table + " ADD COLUMN " + column + " SMALLINT") != 1) return -1;
  if (db->ExecuteSQLNet("CREATE INDEX " + column + " ON " + table + "(" + column + ")") != 1) return -1;
  return 1;
}

int FillLedgeGlcomp(CDatabNet* db, int system, int regime, long node) {
  CString tpl = "UPDATE ledge%1!s!\nINNER JOIN lnode%1!s! ON ledge%1!s!.LNODE=lnode%1!s!.LNODE ";
  if (node != -1) tpl += "OR ledge%1!s!.ALNODE=lnode%1!s!.LNODE ";
  tpl += "SET ledge%1!s!.%2!s!=lnode%1!s!.%2!s! ";
  if (node != -1) tpl += "WHERE lnode%1!s!.NUMNODE=" + Num(node);
  return ExecForm(db, FormatNumbered(tpl, GetCC(system, regime).GetString(), "GLCOMP")) ? 1 : -1;
}

}  // extern "C"

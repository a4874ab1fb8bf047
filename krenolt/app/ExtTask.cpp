// External tasks of map objects.
#include "krenolt/ExtTask.h"

#include "krenolt/KrenoltApp.h"
#include "krenolt/LinkRecordsets.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "system/Error.h"
#include "system/Process.h"
#include "tolvar/StringRc.h"
#include "../res/shell.h"

// Tasks stored in the database are offered in a dialog and started as separate programs for one
// map object. ReadExtTasks supplies the task rows, and MENUTEXTQ of the chosen row names the table
// or query from which ReadExtTaskEntries takes the entries for that object. CDExtTask keeps both
// results in m_tasks and m_entries, while the item data of its two lists holds indexes into them,
// so a list and its vector must be refilled together. RunExtTask joins the task's path with the
// entry's parameters and starts the result.
std::vector<EXTTASKROW> ReadExtTasks(int person, int vidobj, int codtech) {
  std::vector<EXTTASKROW> out;
  CDatabNet* city = GetCurDB(CBS_CITY);
  // A base without the table simply has no tasks: the caller gets an empty vector, just as when
  // the recordset fails to open.
  if (!city || city->isTable("exttask") < 0) return out;
  CRExtTask rs(city, person, vidobj, codtech);
  if (sOpen(&rs, 1) != 1) return out;
  for (; !rs.IsEOF(); rs.MoveNext()) out.push_back({rs.TASKNAME, rs.TASKDESCR, rs.TASKPATH, rs.MENUTEXTQ});
  return out;
}

// Returns an empty string when no query can be built, which ReadExtTaskEntries takes as "no
// entries". With queryName " Doors ", vidobj 3 and num 17 the statement ends in FROM [Doors] WHERE
// [VIDOBJ]=3 AND [NUM]=17.
CString ExtTaskEntrySql(CDatabNet* net, CString queryName, int vidobj, long num) {
  queryName.Trim();
  // The name is placed between brackets in the statement, so a name that holds a bracket itself
  // would end the quoting early and is refused.
  if (!net || queryName.IsEmpty() || queryName.FindOneOf("[]") >= 0) return CString();
  if (net->isTable(queryName) < 0 && net->isQuery(queryName) < 0) return CString();
  CString sql;
  // The column order is a contract with ReadExtTaskEntries, which fetches the fields by position.
  sql.Format("SELECT [VIDOBJ], [NUM], [NAM], [MENUTEXT], [CLPARAM] FROM [%s] WHERE [VIDOBJ]=%d AND [NUM]=%ld",
             queryName.GetString(), vidobj, num);
  return sql;
}

std::vector<EXTTASKENTRY> ReadExtTaskEntries(const EXTTASKROW& task, int vidobj, long num) {
  std::vector<EXTTASKENTRY> out;
  CDatabNet* net = GetCurDB(CBS_NET);
  CString sql = ExtTaskEntrySql(net, task.MENUTEXTQ, vidobj, num);
  if (sql.IsEmpty()) return out;
  CRecordNet rs(net, CString());
  rs.m_strTableOrSql.Empty();
  if (rs.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return out;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    EXTTASKENTRY e;
    CString number;
    // Positions count from 0 in the SELECT list of ExtTaskEntrySql; 0 is VIDOBJ, which the caller
    // already knows, so reading starts at 1.
    rs.GetFieldValueNet(short(1), number);
    e.NUM = atol(number);
    rs.GetFieldValueNet(short(2), e.NAM);
    rs.GetFieldValueNet(short(3), e.MENUTEXT);
    rs.GetFieldValueNet(short(4), e.CLPARAM);
    out.push_back(e);
  }
  return out;
}

// Returns 0 on success, otherwise a system error or the program's own nonzero exit code. The full
// command line is left in cmd so that the caller can show it with the error.
DWORD RunExtTask(const EXTTASKROW& task, const EXTTASKENTRY& entry, CString& cmd) {
  // The quotes keep a path with spaces in one piece: C:\My Tools\a.exe with parameters 5 7 becomes
  // "C:\My Tools\a.exe" 5 7.
  cmd = "\"" + task.TASKPATH + "\" " + entry.CLPARAM;
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcess takes its command line as a writable buffer, so it gets a copy and cmd stays
  // intact for the message.
  std::string line(cmd.GetString());
  if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &si, &pi))
    return GetLastError();
  DWORD error = 0, code = 0;
  // A program that has already ended is judged by its exit code, and the wait for its window is
  // skipped.
  if (GetExitCodeProcess(pi.hProcess, &code) && code != STILL_ACTIVE) {
    error = code;
  } else if (WaitForInputIdle(pi.hProcess, INFINITE) == WAIT_FAILED) {
    error = GetLastError();
  } else if (GetExitCodeProcess(pi.hProcess, &code) && code != STILL_ACTIVE) {
    // The program may also have ended during the wait, so its exit code is asked for once more.
    error = code;
  }
  // Closing the handles only gives up our references; the started program goes on running.
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return error;
}

BEGIN_MESSAGE_MAP(CDExtTask, CDialog)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_EXTTASK_TASKS, OnTaskChanged)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_EXTTASK_ENTRIES, OnEntryChanged)
ON_NOTIFY(NM_DBLCLK, IDC_EXTTASK_ENTRIES, OnEntryDblClk)
ON_BN_CLICKED(IDC_EXTTASK_RUN, OnRun)
END_MESSAGE_MAP()

CDExtTask::CDExtTask(CWnd* parent, int vidobj, long num, int codtech)
    : CDialog(IDD_EXTTASK, parent), m_vidobj(vidobj), m_num(num), m_codtech(codtech) {}

BOOL CDExtTask::OnInitDialog() {
  CDialog::OnInitDialog();
  // The list members must be attached to the dialog's controls before any of the calls below use
  // them.
  m_taskList.SubclassDlgItem(IDC_EXTTASK_TASKS, this);
  m_entryList.SubclassDlgItem(IDC_EXTTASK_ENTRIES, this);
  CString h1, h2, h3;
  h1.LoadString(IDS_EXTTASK_TASK);
  h2.LoadString(IDS_EXTTASK_ENTRY);
  h3.LoadString(IDS_EXTTASK_DESCR);
  for (CListCtrl* list : {&m_taskList, &m_entryList}) {
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    list->InsertColumn(0, list == &m_taskList ? h1 : h2, LVCFMT_LEFT, 150);
    list->InsertColumn(1, h3, LVCFMT_LEFT, 450);
  }
  GetDlgItem(IDC_EXTTASK_RUN)->EnableWindow(FALSE);
  CKrenoltApp* app = GetKrenoltApp();
  // Without the application object the tasks are read for person 0.
  m_tasks = ReadExtTasks(app ? app->PERSON : 0, m_vidobj, m_codtech);
  for (size_t i = 0; i < m_tasks.size(); ++i) {
    int item = m_taskList.InsertItem(static_cast<int>(i), m_tasks[i].TASKNAME);
    m_taskList.SetItemText(item, 1, m_tasks[i].TASKDESCR);
    // The item data carries the index into m_tasks, so a row still finds its task if its position
    // in the list differs.
    m_taskList.SetItemData(item, i);
  }
  if (!m_tasks.empty()) {
    m_taskList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    FillEntries();
  }
  return TRUE;
}

int CDExtTask::Selected(CListCtrl& list) const { return list.GetNextItem(-1, LVNI_SELECTED); }

// Rebuilds the lower list for the selected task. With no task selected both the list and m_entries
// stay empty and the run button is disabled.
void CDExtTask::FillEntries() {
  m_entryList.DeleteAllItems();
  m_entries.clear();
  int task = Selected(m_taskList);
  if (task >= 0) m_entries = ReadExtTaskEntries(m_tasks[m_taskList.GetItemData(task)], m_vidobj, m_num);
  for (size_t i = 0; i < m_entries.size(); ++i) {
    int item = m_entryList.InsertItem(static_cast<int>(i), m_entries[i].NAM);
    m_entryList.SetItemText(item, 1, m_entries[i].MENUTEXT);
    m_entryList.SetItemData(item, i);
  }
  // A single entry leaves nothing to choose, so it is selected at once and the button below
  // becomes enabled.
  if (m_entries.size() == 1) m_entryList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  GetDlgItem(IDC_EXTTASK_RUN)->EnableWindow(Selected(m_entryList) >= 0);
}

void CDExtTask::OnTaskChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  // The list reports other item changes too; only a gained or lost selection matters. Moving from
  // one row to another can report both, and the later call then fills the list for the new row.
  if ((nm->uChanged & LVIF_STATE) && ((nm->uOldState | nm->uNewState) & LVIS_SELECTED)) FillEntries();
  *pResult = 0;
}

void CDExtTask::OnEntryChanged(NMHDR*, LRESULT* pResult) {
  GetDlgItem(IDC_EXTTASK_RUN)->EnableWindow(Selected(m_entryList) >= 0);
  *pResult = 0;
}

void CDExtTask::OnEntryDblClk(NMHDR*, LRESULT* pResult) {
  RunSelected();
  *pResult = 0;
}

void CDExtTask::OnRun() { RunSelected(); }

// Returns false only when a task or an entry is not selected; a failed start is reported to the
// user and still returns true.
bool CDExtTask::RunSelected() {
  int task = Selected(m_taskList), entry = Selected(m_entryList);
  // Double-clicking the empty part of the list also gets here, and an index of -1 must not reach
  // GetItemData.
  if (task < 0 || entry < 0) return false;
  CString cmd;
  DWORD error = RunExtTask(m_tasks[m_taskList.GetItemData(task)], m_entries[m_entryList.GetItemData(entry)], cmd);
  if (error) AfxMessageBoxFESys(error, cmd);
  return true;
}

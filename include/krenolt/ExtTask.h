// External tasks: the programs listed in table exttask of the city base that apply to a map
// object, the entries each offers for it (a table or stored query of the network base), and the
// start of a task's program with an entry's parameters.
#pragma once

#include <vector>

#include "core/CString.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"

class CDatabNet;

struct ULM_EXPORT EXTTASKROW {
  CString TASKNAME, TASKDESCR, TASKPATH, MENUTEXTQ;
};
struct ULM_EXPORT EXTTASKENTRY {
  long NUM = 0;
  CString NAM, MENUTEXT, CLPARAM;
};

// The tasks of the city base for a person, an object kind and a technological code (-1: none).
ULM_EXPORT std::vector<EXTTASKROW> ReadExtTasks(int person, int vidobj, int codtech);
// The statement that lists a task's entries for an object: empty when the query's name is not a
// table or stored query of the network base (the name is never taken as SQL).
ULM_EXPORT CString ExtTaskEntrySql(CDatabNet* net, CString queryName, int vidobj, long num);
ULM_EXPORT std::vector<EXTTASKENTRY> ReadExtTaskEntries(const EXTTASKROW& task, int vidobj, long num);
// Starts the task's program with the entry's parameters as its arguments (no shell); 0, or the
// error code (the program's exit code when it ended during its start). The command line in `cmd`.
ULM_EXPORT DWORD RunExtTask(const EXTTASKROW& task, const EXTTASKENTRY& entry, CString& cmd);

class ULM_EXPORT CDExtTask : public CDialog {
 public:
  CDExtTask(CWnd* parent, int vidobj, long num, int codtech);
  BOOL OnInitDialog() override;
  // Runs the selected entry of the selected task; false when none is selected.
  bool RunSelected();
  std::vector<EXTTASKROW> m_tasks;
  std::vector<EXTTASKENTRY> m_entries;
  CListCtrl m_taskList, m_entryList;

 protected:
  afx_msg void OnTaskChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnEntryChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnEntryDblClk(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnRun();
  DECLARE_MESSAGE_MAP()
  void FillEntries();
  int Selected(CListCtrl& list) const;
  int m_vidobj;
  long m_num;
  int m_codtech;
};

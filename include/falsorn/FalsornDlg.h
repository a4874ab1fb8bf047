// The menu editor's dialog (template 3000), exported to the shell; it works on the library's
// editor state and so is used only inside a run of dFalsorn.
#pragma once

#include "falsorn/Falsorn.h"
#include "ui/CDialog.h"
#include "ui/CTreeCtrl.h"

class ULM_EXPORT CFalsornDlg : public CDialog {
 public:
  explicit CFalsornDlg(CWnd* parent = nullptr);
  ~CFalsornDlg() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  void UpdateTree();
  void OnObjDel();
  void OnObjNewP();
  void OnObjNew();
  int OnObjOptions();
  void OnSelchangedTreeitem();
  void OnRclickTreeitem();
  void OnContextMenu(CWnd* pWnd, CPoint point);
  void OnLineComm();
  void OnDblclkTreeitem();
  void OnExit();
  void OnItemexpandedTreeitem(HTREEITEM item);

 private:
  void InsertNewItem(CPropItemInfo item, const CPropItemInfo& like);

 public:
  CTreeCtrl m_tree;
  HICON m_hIcon = nullptr;
};

// The undo history popup: the steps of the undo or redo list, the most recent first; choosing the
// n-th undoes (redoes) n steps at once.
#include "ravlet/Commands.h"
#include "ravlet/Resource.h"

// Shows the undo or the redo steps of the view's document as numbered rows. A chosen row becomes
// that many commands sent to the view, and the window then destroys itself.
BEGIN_MESSAGE_MAP(CUndoListDlg, CDialog)
ON_LBN_SELCHANGE(IDC_UNDO_LIST, OnSelChange)
END_MESSAGE_MAP()

CUndoListDlg::CUndoListDlg(CTrosk* pView) : CDialog(IDD_UNDO_LIST, pView), m_pView(pView) {}

BOOL CUndoListDlg::Create() {
  return CDialog::Create(IDD_UNDO_LIST, nullptr);
}

CString CUndoListDlg::OperationWord(int code) {
  switch (code) {
    case 0:
    case 1:
      return "Ввод";
    case 2:
      return "Удаление";
    case 3:
      return "Вставка";
    case 4:
      return "Цвет";
    case 6:
      return "Задний план";
    case 7:
      return "Передний план";
    case 9:
      return "Перемещение";
    case 10:
      return "Восстановление";
    default:
      return "Изменение";
  }
}

BOOL CUndoListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_UNDO_LIST, this);
  CTroskDoc* doc = m_pView ? m_pView->GetDocument() : nullptr;
  if (!doc) return TRUE;
  const std::vector<CUndoRedoInfo*>& steps = m_bUndo ? doc->m_undoList : doc->m_redoList;
  int k = 0;
  // Read from the back, so row 0 is the newest step and the row index plus one is the number of
  // steps to run.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    CString text;
    text.Format("%d.", ++k);
    m_list.AddString(text + OperationWord((*it)->Code()));
  }
  return TRUE;
}

void CUndoListDlg::Choose(int n) {
  // SendMessage returns only when the command is done, so the steps run strictly one after
  // another.
  for (int i = 0; m_pView && i < n; ++i) m_pView->SendMessage(WM_COMMAND, m_bUndo ? ID_EDIT_UNDO : ID_EDIT_REDO, 0);
  DestroyWindow();
}

void CUndoListDlg::OnSelChange() {
  // With no row selected GetCurSel gives -1, so Choose(0) sends nothing and just closes.
  Choose(m_list.GetCurSel() + 1);
}

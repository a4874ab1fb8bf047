// Browse columns of the passport form: a push button that lets the user choose a file or a folder
// whose path becomes the column's value (levels of algorithm 27).
#include <cstring>

#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "system/FileSystem.h"
#include "ui/CommonDialogs.h"

namespace {

// Moves the folder browser to the folder given as its data once it is up.
int BrowseFolderProc(HWND hwnd, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data)
    if (CWnd* browser = CWnd::FromHandle(hwnd)) browser->SendMessage(BFFM_SETSELECTION, TRUE, data);
  return 0;
}

// The folder part of a path, up to its last separator (either kind); empty without one.
CString FolderOf(const CString& path) {
  const int cut =
      path.ReverseFind('\\') > path.ReverseFind('/') ? path.ReverseFind('\\') : path.ReverseFind('/');
  return cut < 0 ? CString() : path.Left(cut);
}

}  // namespace

BYTE CInpPaspDlg::ChngIsPrior(int col) {
  BYTE mode = 1;
  for (int i = col - 1; i >= 0; --i) {
    if (m_anColTablId[i] != 0 || m_abColCtrl[i] != 4) continue;
    const int sel = m_aCombo[i].m_hWnd ? m_aCombo[i].GetCurSel() : -1;
    if (sel >= 0 && sel < m_asColItems[i].GetSize()) mode = static_cast<BYTE>(atoi(m_asColItems[i][sel]));
    break;
  }
  const int prior = FindCol("ISPRIOR");
  if (prior >= 0 && m_abColCtrl[prior] == 2 && m_aCheck[prior].m_hWnd) {
    if (mode == 2) {
      m_aCheck[prior].SetCheck(0);
      m_asColVal[prior] = "0";
    }
    m_aCheck[prior].EnableWindow(mode != 2);
    // Its label follows it.
    if (m_aStatic[prior].m_hWnd) m_aStatic[prior].EnableWindow(mode != 2);
  }
  return mode;
}

CString CInpPaspDlg::OnBrowse(int col) {
  CWnd* cancel = m_hWnd ? GetDlgItem(IDCANCEL) : nullptr;
  if (m_btnFin.m_hWnd) m_btnFin.EnableWindow(FALSE);
  if (cancel) cancel->EnableWindow(FALSE);
  const CString path = ChngIsPrior(col) == 1 ? BrowseFile(col) : BrowseFolder(col);
  if (m_btnFin.m_hWnd) m_btnFin.EnableWindow(TRUE);
  if (cancel) cancel->EnableWindow(TRUE);
  // A cancelled file choice leaves the next column as it was.
  if (!path.IsEmpty() && col + 1 < m_nColCount && m_abColCtrl[col + 1] == 1 && m_aEdit[col + 1].m_hWnd)
    m_aEdit[col + 1].SetWindowText(path);
  return path;
}

CString CInpPaspDlg::BrowseFile(int col) {
  char remembered[MAX_PATH + 1] = {};
  GetCurrentDirectory(MAX_PATH, remembered);
  const CString value = m_asColVal[col];
  CString folder = FolderOf(value);
  if (folder.IsEmpty()) folder = remembered;
  CFileDialog dlg(FALSE, nullptr, "*.*", OFN_HIDEREADONLY, "Все файлы (*.*)|*.*||", this);
  dlg.m_ofn.lpstrTitle = "Обзор файлов";
  dlg.m_ofn.lpstrInitialDir = folder;
  const CString result = dlg.DoModal() == IDOK ? dlg.GetPathName() : CString();
  SetCurrentDirectory(remembered);  // the dialog may have moved it
  return result;
}

CString CInpPaspDlg::BrowseFolder(int col) {
  char buffer[MAX_PATH] = {};
  strncpy(buffer, m_asColVal[col].GetString(), MAX_PATH - 1);
  BROWSEINFO bi = {};
  bi.hwndOwner = GetSafeHwnd();
  bi.lpszTitle = "Выберите папку";
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  bi.lpfn = BrowseFolderProc;
  bi.lParam = reinterpret_cast<LPARAM>(buffer);
  if (LPITEMIDLIST chosen = SHBrowseForFolder(&bi)) {
    char path[MAX_PATH] = {};
    if (SHGetPathFromIDList(chosen, path)) strcpy(buffer, path);
    CoTaskMemFree(chosen);
  }
  return CString(buffer);
}

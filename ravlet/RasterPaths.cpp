// The raster folders dialog: the folder of every scheme type's background pictures, read from and
// written to Trosk.ini [RASTER], where the schemes library reads them.
#include "ravlet/Commands.h"
#include "ravlet/Resource.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "trosk/Recordsets.h"
#include "ui/CommonDialogs.h"

BEGIN_MESSAGE_MAP(CRasterPathsDlg, CDialog)
ON_NOTIFY(NM_DBLCLK, IDC_RASTER_LIST, OnDblClkList)
END_MESSAGE_MAP()

namespace {

CString Text(UINT id, const char* fallback) {
  CString s;
  if (!s.LoadString(id)) s = fallback;
  return s;
}

// Code 5 gives the key TYPTROSK_5. OnInitDialog and OnOK both build their keys here, so a folder
// is read back under the key it was written with.
CString Key(BYTE code) {
  CString key;
  key.Format("TYPTROSK_%d", int(code));
  return key;
}

}  // namespace

CRasterPathsDlg::CRasterPathsDlg(CWnd* pParent) : CDialog(IDD_RASTER_PATHS, pParent) {}

// Fills m_codes, m_names and m_paths in step, one index per scheme type, before the list gets its
// columns. If the types cannot be read, the list stays without columns and rows.
BOOL CRasterPathsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_RASTER_LIST, this);
  m_nCount = 0;
  try {
    CTypeTrosk types(GetCurDB(3), false);
    if (types.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return TRUE;
    for (; !types.IsEOF(); types.MoveNext()) {
      char buf[256] = {0};
      GetPrivateProfileString("RASTER", Key(types.m_TYPTROSK), "", buf, sizeof buf, IniPath());
      m_codes.push_back(types.m_TYPTROSK);
      CString name = types.m_NAMSCHEM;
      m_names.push_back(name);
      m_paths.push_back(buf);
      ++m_nCount;
    }
    types.Close();
  } catch (...) {
    return TRUE;
  }
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  m_list.InsertColumn(0, Text(IDS_RASTER_TYPE, "Тип схемы"), LVCFMT_CENTER, 250);
  m_list.InsertColumn(1, Text(IDS_RASTER_PATH, "Путь к файлам подложки"), LVCFMT_LEFT, 400);
  for (int i = 0; i < m_nCount; ++i) ShowRow(i, false);
  m_list.EnableWindow(m_nEditable != 0);
  return TRUE;
}

// A replaced row is deleted and inserted again at the same index, so list rows keep matching the
// vectors.
void CRasterPathsDlg::ShowRow(int row, bool replace) {
  if (replace) m_list.DeleteItem(row);
  m_list.InsertItem(row, m_names[size_t(row)]);
  m_list.SetItemText(row, 1, m_paths[size_t(row)]);
  // A row drawn again stays the chosen one.
  if (replace) m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

// Returns false only when no row is selected. Cancelling the folder dialog keeps the old path, and
// the row is still redrawn and true returned.
bool CRasterPathsDlg::ChooseFolder() {
  const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0 || row >= m_nCount) {
    AfxMessageBox(Text(IDS_RASTER_NOTHING, "Ничего не выбрано"));
    return false;
  }
  const CString title = Text(IDS_RASTER_CHOOSE, "Выберите папку для растров ") + m_names[size_t(row)];
  BROWSEINFO bi = {};
  bi.hwndOwner = GetSafeHwnd();
  // The structure holds only a pointer, so title has to live until the folder dialog returns.
  bi.lpszTitle = title;
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  if (LPITEMIDLIST chosen = SHBrowseForFolder(&bi)) {
    char path[MAX_PATH] = {0};
    if (SHGetPathFromIDList(chosen, path)) m_paths[size_t(row)] = path;
    // The shell allocates the id list and the caller frees it, whether or not it yielded a path.
    CoTaskMemFree(chosen);
  }
  ShowRow(row, true);
  return true;
}

void CRasterPathsDlg::OnDblClkList(NMHDR*, LRESULT* result) {
  ChooseFolder();
  if (result) *result = 0;
}

// Chosen folders stay in m_paths until this point, so Cancel leaves the ini file unchanged.
void CRasterPathsDlg::OnOK() {
  for (int i = 0; i < m_nCount; ++i)
    WritePrivateProfileString("RASTER", Key(m_codes[size_t(i)]), m_paths[size_t(i)], IniPath());
  CDialog::OnOK();
}

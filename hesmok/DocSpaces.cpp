// The person's graphic spaces in the documents dialogs.
#include "hesmok/DocSpaces.h"

#include "DialLayout.h"

#include "hesmok/DocRecordsets.h"
#include "hesmok/Resource.h"
#include "semvolt/CurBases.h"
#include "ui/Controls.h"

namespace {

// The base of the spaces: the graphics base, or the network base when that has no table of them.
CDatabNet* SpacesBase() {
  CDatabNet* db = GetCurDB(CBS_SCR);
  if (!db || db->isTable("DesSpace") == -1) db = GetCurDB(CBS_NET);
  return db;
}

// The person's spaces in their order into the list (each entry keeps its number), when `list` is
// given: the number of spaces, -1 when they cannot be read.
int ReadSpaces(int person, CComboBox* list) {
  CDatabNet* db = SpacesBase();
  if (!db) return -1;
  CRECDESSPACE spaces(db);
  spaces.m_strFilter.Format("PERSON=%d", person);
  spaces.m_strSort = "NumSpace";
  if (spaces.OpenNet("", 4, "", 2) != 1) return -1;
  int n = 0;
  for (; !spaces.IsEOF(); spaces.MoveNext(), ++n) {
    if (!list) continue;
    CString name = spaces.m_NameSpace;
    name.TrimRight();
    const int at = list->AddString(name);
    list->SetItemData(at, static_cast<DWORD_PTR>(spaces.m_NumSpace));
  }
  spaces.Close();
  return n;
}

CComboBox* SpaceList(CWnd& dlg) {
  return static_cast<CComboBox*>(dlg.GetDlgItem(IDC_HM_SPACES));
}

}  // namespace

bool DocSpaceChoice::Start(CWnd& dlg, bool offered, int person) {
  use = number = 0;
  name.Empty();
  hasSpaces = false;
  CComboBox* list = SpaceList(dlg);
  if (list) list->ResetContent();
  dlg.GetDlgItem(IDC_HM_SPACES)->EnableWindow(FALSE);
  dlg.GetDlgItem(IDC_HM_SPACE)->EnableWindow(FALSE);
  if (!offered) return true;
  const int n = ReadSpaces(person, nullptr);
  if (n < 0) return false;
  hasSpaces = n > 0;
  if (hasSpaces) dlg.GetDlgItem(IDC_HM_SPACE)->EnableWindow(TRUE);
  return true;
}

void DocSpaceChoice::OnCheck(CWnd& dlg, int person) {
  CComboBox* list = SpaceList(dlg);
  if (!list) return;
  list->ResetContent();
  if (dlg.IsDlgButtonChecked(IDC_HM_SPACE) == BST_CHECKED) {
    use = 1;
    list->EnableWindow(TRUE);
    // Spaces that cannot be read leave the list empty and no space chosen.
    number = 0;
    name.Empty();
    if (ReadSpaces(person, list) > 0) {
      list->SetCurSel(0);
      number = static_cast<int>(list->GetItemData(0));
      list->GetLBText(0, name);
    }
  } else {
    use = 0;
    list->EnableWindow(FALSE);
  }
}

void DocSpaceChoice::OnChosen(CWnd& dlg) {
  CComboBox* list = SpaceList(dlg);
  const int at = list ? list->GetCurSel() : -1;
  if (at < 0) return;
  list->GetLBText(at, name);
  number = static_cast<int>(list->GetItemData(at));
}

void LayOutDocumentControls(CWnd& dlg, int listId, int dx, int dy) {
  ShiftDlgControl(&dlg, listId, dx, 0, dy);
  ShiftDlgControl(&dlg, IDC_HM_FRAME1, dx, 0, dy);
  for (int id : {IDC_HM_CHOSEN, IDC_HM_SPACES, IDC_HM_FRAME2}) ShiftDlgControl(&dlg, id, dx, dy, dy);
  for (int id : {IDC_HM_ADD, IDC_HM_ADDALL, IDC_HM_REMOVE, IDC_HM_BUILD, IDC_HM_SPACE, IDC_HM_RESULT, IDCANCEL,
                 IDC_HM_PROGRESS})
    ShiftDlgControl(&dlg, id, 0, dy, dy);
  dlg.Invalidate(TRUE);
  dlg.UpdateWindow();
}

void DocDialogSize::Start(CWnd& dlg, const CString& suffix, int listId) {
  keyRight = "DialdocRight" + suffix;
  keyBottom = "DialdocBottom" + suffix;
  if (cxLast == 0 && cyLast == 0) {
    CRect client;
    dlg.GetClientRect(&client);
    cxLast = client.Width();
    cyLast = client.Height();
  }
  // The controls follow the stored size at once.
  ready = 1;
  if (RestoreStoredSize(dlg, keyRight, keyBottom, cxLast, cyLast))
    Follow(dlg, listId);
  else
    ready = 0;
}

void DocDialogSize::Follow(CWnd& dlg, int listId) {
  CRect client;
  dlg.GetClientRect(&client);
  const int cx = client.Width(), cy = client.Height();
  if (ready && (cx != cxLast || cy != cyLast)) {
    LayOutDocumentControls(dlg, listId, cx - cxLast, cy - cyLast);
    StoreClientSize(keyRight, keyBottom, cx, cy);
  }
  cxLast = cx;
  cyLast = cy;
}

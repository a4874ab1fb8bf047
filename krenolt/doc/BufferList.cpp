// The list of graphic buffers and what it lets the user do with them: choose one to open, give it
// a name of its own, flag it as named, delete it.
#include "krenolt/BufferList.h"

#include "core/MessageBox.h"
#include "krenolt/GbuFile.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapAreas.h"
#include "krenolt/MapEnv.h"
#include "ui/WinMessages.h"
#include "../res/doc.h"

namespace {

CString Lower(CString s) {
  s.MakeLower();
  return s;
}

// The open map window of buffer n when it is shown under the buffer's registered name.
CKrenoltDoc* OpenDocOf(int n, const CString& fileName) {
  // Gives null without an application object, for an empty name, when buffer n has no document,
  // and when its document goes by another title, so callers can use a non-null result as proof
  // that n is open under that name.
  CKrenoltApp* app = GetKrenoltApp();
  if (!app || fileName.IsEmpty()) return nullptr;
  CKrenoltDoc* doc = app->FindDocByNum(n);
  if (!doc) return nullptr;
  // BuildTitle carries no extension while the registered name does, so the extension is added
  // before the two are compared, both in lower case.
  return Lower(doc->BuildTitle() + GetGbuExt(0)) == Lower(fileName) ? doc : nullptr;
}

// The flag lives in the ini section and, for an open buffer, in its document as well. Both are set
// together because BuildTitle reads the document's copy and a later opening reads the ini.
void SetNamed(int n, bool named) {
  WriteIniString(GetNregBufSection(n), named ? "1" : "0", "IsNamed");
  if (CKrenoltApp* app = GetKrenoltApp())
    if (CKrenoltDoc* doc = app->FindDocByNum(n)) doc->IsNamed = named;
}

// Turns the filter bits into a caption. Manage mode is decided first, whatever other bits are set
// with it.
UINT TitleFor(int mode) {
  if (mode & kBufManage) return IDS_GBU_ALL_MANAGE;
  bool open = mode & kBufOpen, closed = mode & kBufClosed, named = mode & kBufNamed, unnamed = mode & kBufUnnamed;
  // An axis with neither bit set means no restriction, the same rule BufferPassesMode follows.
  // With kBufOpen alone, named and unnamed both become true here and the result is IDS_GBU_OPEN.
  if (!open && !closed) open = closed = true;
  if (!named && !unnamed) named = unnamed = true;
  if (open && closed && named && unnamed) return IDS_GBU_ALL;
  if (named && unnamed) return open ? IDS_GBU_OPEN : IDS_GBU_CLOSED;
  if (open && closed) return unnamed ? IDS_GBU_UNNAMED : IDS_GBU_NAMED;
  // By now exactly one of open and closed, and one of named and unnamed, is true, so testing one
  // of each pair is enough.
  if (named) return open ? IDS_GBU_OPEN_NAMED : IDS_GBU_CLOSED_NAMED;
  return open ? IDS_GBU_OPEN_UNNAMED : IDS_GBU_CLOSED_UNNAMED;
}

// Four 20 x 20 pictures: a window frame (open) or a plain sheet (not open), with a corner tag
// when the buffer has a user-given name.
void AddImages(CImageList& list) {
  for (int image = 0; image < 4; ++image) {
    // The order has to match the index (open ? 0 : 1) + 2 * named used by Fill and SetItemImage: 0
    // open, 1 closed, 2 open and named, 3 closed and named.
    const bool open = (image & 1) == 0, named = image >= 2;
    DWORD px[20 * 20];
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        // Pixels outside the 2..17 square stay 0, alpha included. The later tests paint over the
        // earlier ones, so the title strip and the corner tag must come after the sheet itself.
        DWORD c = 0;
        const bool border = x == 2 || x == 17 || y == 2 || y == 17;
        if (x >= 2 && x <= 17 && y >= 2 && y <= 17) c = border ? 0xFF404040u : 0xFFFFFFFFu;
        if (open && y >= 3 && y <= 5 && x > 2 && x < 17) c = 0xFF2050C0u;
        if (named && x >= 11 && y >= 11 && x <= 16 && y <= 16) c = 0xFFD08000u;
        px[y * 20 + x] = c;
      }
    list.AddPixels(px, 20, 20);
  }
}

}  // namespace

// Judges the open/closed pair and the named/unnamed pair separately, and a buffer must pass both.
// Mode kBufClosed takes a closed buffer, named or not, and mode 0 takes everything.
bool BufferPassesMode(int mode, bool open, bool named) {
  const int openBits = mode & (kBufOpen | kBufClosed), nameBits = mode & (kBufNamed | kBufUnnamed);
  if (openBits && !(mode & (open ? kBufOpen : kBufClosed))) return false;
  if (nameBits && !(mode & (named ? kBufNamed : kBufUnnamed))) return false;
  return true;
}

bool IsBufferOpen(int n) {
  CString name;
  return GetBufName(n, name) && OpenDocOf(n, name) != nullptr;
}

// Numbers run from 1 to maxBuffer inclusive; a number without a registered name is not counted,
// even in mode 0.
int CountBuffers(int mode) {
  int count = 0;
  for (int n = 1; n <= MapEnv().maxBuffer; ++n) {
    CString name;
    if (!GetBufName(n, name)) continue;
    if (BufferPassesMode(mode, OpenDocOf(n, name) != nullptr, IsBufferNamed(n))) ++count;
  }
  return count;
}

BEGIN_MESSAGE_MAP(CDialGbu, CDialog)
ON_BN_CLICKED(IDC_GBU_NAMED, OnNamed)
ON_BN_CLICKED(IDC_GBU_DELETE, OnDelete)
ON_EN_SETFOCUS(IDC_GBU_NAME, OnEditSetFocus)
ON_EN_KILLFOCUS(IDC_GBU_NAME, OnEditKillFocus)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_GBU_LIST, OnItemChanged)
ON_NOTIFY(LVN_BEGINLABELEDIT, IDC_GBU_LIST, OnBeginLabelEdit)
ON_NOTIFY(LVN_ENDLABELEDIT, IDC_GBU_LIST, OnEndLabelEdit)
ON_NOTIFY(NM_DBLCLK, IDC_GBU_LIST, OnDblClk)
END_MESSAGE_MAP()

CDialGbu::CDialGbu(int mode, CString title, CString leaveOut, CWnd* parent)
    : CDialog(IDD_GBU_LIST, parent), m_mode(mode), m_title(title), m_leaveOut(leaveOut) {
  // A caller's title wins; an empty one is replaced by the caption that fits the filter.
  if (m_title.IsEmpty()) m_title.LoadString(TitleFor(mode));
  m_images.Create(20, 20, ILC_COLOR32, 4, 0);
  AddImages(m_images);
}

CDialGbu::~CDialGbu() = default;

BOOL CDialGbu::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_title);
  // The list must be attached to its control before the images, the column and the items are put
  // into it.
  m_list.SubclassDlgItem(IDC_GBU_LIST, this);
  m_list.SetImageList(&m_images, LVSIL_SMALL);
  m_list.InsertColumn(0, "", LVCFMT_LEFT, 220);
  Fill();
  // The rename, flag and delete controls serve manage mode only. In the other modes they are
  // hidden but still exist, so ShowSelected can fill them regardless.
  const int show = (m_mode & kBufManage) ? SW_SHOW : SW_HIDE;
  for (int id : {IDC_GBU_NAMED, IDC_GBU_DELETE, IDC_GBU_NAME, IDC_GBU_LABEL})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show);
  ShowSelected();
  return TRUE;
}

// Fills the list once, when the dialog starts. Whether a buffer is open is recorded at that
// moment, and the later handlers rely on the record.
void CDialGbu::Fill() {
  CKrenoltApp* app = GetKrenoltApp();
  for (int n = 1; n <= MapEnv().maxBuffer; ++n) {
    CKrenoltDoc* doc = app ? app->FindDocByNum(n) : nullptr;
    // An open document's current title takes precedence over the registered one; a number with
    // neither is skipped.
    CString name = doc ? doc->BuildTitle() : GetBufTitle(n);
    if (name.IsEmpty()) continue;
    const bool open = app && app->IsDocOpenByName(name);
    const bool named = IsBufferNamed(n);
    if (!BufferPassesMode(m_mode, open, named) || name.CompareNoCase(m_leaveOut) == 0) continue;
    // A closed, named buffer gets picture 1 + 2 = 3.
    int item = m_list.InsertItem(m_list.GetItemCount(), name, (open ? 0 : 1) + 2 * named);
    // The item data is the open flag, not the buffer number. Handlers find the number again from
    // the item's text through FindBufferByName, so the text must stay equal to the buffer's title.
    m_list.SetItemData(item, open);
  }
}

int CDialGbu::Selected() const { return m_list.GetNextItem(-1, LVNI_SELECTED); }

void CDialGbu::SetItemImage(int item, bool open, bool named) {
  // LVIF_IMAGE alone is passed, so the item's text and its open flag are left as they are.
  m_list.SetItem(item, 0, LVIF_IMAGE, nullptr, (open ? 0 : 1) + 2 * named, 0, 0, 0);
}

// Brings the edit field, the check box and the delete button in line with the selection. Without
// one, the name is empty, the box is unchecked and deleting is disabled.
void CDialGbu::ShowSelected() {
  const int item = Selected();
  CString name = item >= 0 ? m_list.GetItemText(item, 0) : CString();
  const int n = item >= 0 ? FindBufferByName(name) : 0;
  SetDlgItemText(IDC_GBU_NAME, name);
  CheckDlgButton(IDC_GBU_NAMED, n > 0 && IsBufferNamed(n) ? BST_CHECKED : BST_UNCHECKED);
  if (CWnd* del = GetDlgItem(IDC_GBU_DELETE)) del->EnableWindow(item >= 0 && !m_list.GetItemData(item));
}

void CDialGbu::OnItemChanged(NMHDR* nm, LRESULT* result) {
  (void)nm;
  // The notification also comes when an item loses its selection, so the controls are refreshed in
  // that case too.
  ShowSelected();
  *result = 0;
}

void CDialGbu::OnNamed() {
  const int item = Selected();
  const int n = item >= 0 ? FindBufferByName(m_list.GetItemText(item, 0)) : 0;
  if (n <= 0) {
    CheckDlgButton(IDC_GBU_NAMED, BST_UNCHECKED);
    return;
  }
  // The new state is the opposite of the stored one, not what the check box shows; the box is then
  // set from the result so that the two agree.
  const bool named = !IsBufferNamed(n);
  SetNamed(n, named);
  CheckDlgButton(IDC_GBU_NAMED, named ? BST_CHECKED : BST_UNCHECKED);
  SetItemImage(item, m_list.GetItemData(item) != 0, named);
}

void CDialGbu::OnDelete() {
  const int item = Selected();
  if (item < 0 || m_list.GetItemData(item)) return;  // an open buffer stays
  if (!DeleteBuffer(m_list.GetItemText(item, 0))) {
    AfxMessageBox(IDS_GBU_DELETE_FAILED, MB_ICONEXCLAMATION);
    return;
  }
  // The row goes only after DeleteBuffer has succeeded, and the controls are then refreshed for
  // whatever is selected.
  m_list.DeleteItem(item);
  ShowSelected();
}

void CDialGbu::OnEditSetFocus() { GetDlgItemText(IDC_GBU_NAME, m_oldName); }

void CDialGbu::OnEditKillFocus() {
  CString text;
  GetDlgItemText(IDC_GBU_NAME, text);
  // Leaving the field renames only when there is a new, non-empty text and a selected item; a
  // refused name is replaced by the old one.
  if (text.IsEmpty() || text == m_oldName || Selected() < 0) return;
  if (!Rename(text)) SetDlgItemText(IDC_GBU_NAME, m_oldName);
  else m_oldName = text;
}

void CDialGbu::OnBeginLabelEdit(NMHDR* nm, LRESULT* result) {
  auto* info = reinterpret_cast<NMLVDISPINFO*>(nm);
  // Rename looks the buffer up by m_oldName, so it has to be noted before the label changes.
  m_oldName = m_list.GetItemText(info->item.iItem, 0);
  *result = 0;
}

void CDialGbu::OnEndLabelEdit(NMHDR* nm, LRESULT* result) {
  auto* info = reinterpret_cast<NMLVDISPINFO*>(nm);
  *result = FALSE;  // the item's text is set by the rename itself
  // A null text means that the label edit was cancelled; an empty one is ignored as well.
  if (!info->item.pszText || !*info->item.pszText) return;
  // Rename changes the selected row, so the edited row has to be the selected one first.
  if (info->item.iItem != Selected()) m_list.SetItemState(info->item.iItem, LVIS_SELECTED, LVIS_SELECTED);
  Rename(info->item.pszText);
}

// Finds the buffer through m_oldName and the row through the selection; both must mean the same
// buffer. Every refusal returns false before the row or the flag is touched.
bool CDialGbu::Rename(const CString& newTitle) {
  const int item = Selected();
  const int n = FindBufferByName(m_oldName);
  if (item < 0 || n <= 0) return false;
  // A change of case only, such as "Plan" to "PLAN", skips the test for a used name, since the
  // lookup would find this very buffer.
  if (newTitle.CompareNoCase(m_oldName) != 0 && FindBufferByName(newTitle) != 0) {
    AfxMessageBox(IDS_GBU_NAME_USED, MB_ICONEXCLAMATION);
    return false;
  }
  if (!IsValidBufTitle(newTitle)) {
    AfxMessageBox(IDS_GBU_BAD_NAME, MB_ICONEXCLAMATION);
    return false;
  }
  // The file moves first; the registration follows it only when it moved.
  if (!RenameBuffer(n, newTitle)) {
    AfxMessageBox(IDS_GBU_RENAME_FAILED, MB_ICONEXCLAMATION);
    return false;
  }
  // A renamed buffer counts as named from here on. An open document needs the flag too, or
  // BuildTitle would go on composing its title from the corner sheets.
  SetNamed(n, true);
  m_list.SetItemText(item, 0, newTitle);
  SetItemImage(item, m_list.GetItemData(item) != 0, true);
  CheckDlgButton(IDC_GBU_NAMED, BST_CHECKED);
  SetDlgItemText(IDC_GBU_NAME, newTitle);
  if (CKrenoltApp* app = GetKrenoltApp())
    if (CKrenoltDoc* doc = app->FindDocByName(newTitle)) doc->SetTitle(newTitle);
  return true;
}

void CDialGbu::OnDblClk(NMHDR*, LRESULT* result) {
  *result = 0;
  // A double click beside the items also gets here; OnOK then finds no selection and asks for one.
  OnOK();
}

void CDialGbu::OnOK() {
  const int item = Selected();
  if (item < 0) {
    AfxMessageBox(IDS_GBU_CHOOSE, MB_ICONEXCLAMATION);
    return;
  }
  // The choice is copied into members before EndDialog, because callers read it after DoModal has
  // returned and the list window is gone.
  m_chosen = m_list.GetItemText(item, 0);
  m_chosenOpen = m_list.GetItemData(item) != 0;
  const int n = FindBufferByName(m_chosen);
  m_chosenNamed = n > 0 && IsBufferNamed(n);
  EndDialog(IDOK);
}

CString ChooseBuffer(int mode, CString title) {
  CKrenoltApp* app = GetKrenoltApp();
  // With a single map window allowed and only open buffers asked for, there is nothing to choose,
  // so the dialog is skipped. An empty result means no document here, and a cancelled dialog
  // below.
  if (mode == kBufOpen && app && MapEnv().maxVisBuffer == 1) {
    CKrenoltDoc* doc = app->FindDocByName("");
    return doc ? doc->BuildTitle() : CString();
  }
  CDialGbu dlg(mode, title, "", nullptr);
  return dlg.DoModal() == IDOK ? dlg.m_chosen : CString();
}

CKrenoltView* OpenChosenBuffer(int mode, CString title) {
  CString name = ChooseBuffer(mode, title);
  CKrenoltApp* app = GetKrenoltApp();
  if (name.IsEmpty() || !app) return nullptr;
  const int n = FindBufferByName(name);
  if (n <= 0) return nullptr;
  return OpenBuffer(n, -1, -1, -1);  // its window, or a new one with its stored zoom and centre
}

// Offers closed buffers only. False comes back both for a cancelled dialog and for a failed
// deletion, but only the failure shows a message.
bool DeleteChosenBuffer() {
  CString title;
  title.LoadString(IDS_GBU_DELETE_TITLE);
  CDialGbu dlg(kBufClosed, title, "", nullptr);
  if (dlg.DoModal() != IDOK) return false;
  if (DeleteBuffer(dlg.m_chosen)) return true;
  AfxMessageBox(IDS_GBU_DELETE_FAILED, MB_ICONEXCLAMATION);
  return false;
}

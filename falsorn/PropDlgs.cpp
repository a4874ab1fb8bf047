// The property dialogs of a menu item, a command chain and a command: their values in, their
// checks on OK, their values out.
#include "Falsorn.h"
#include "MenuEditor.h"
#include "kulvent/Kulvent.h"
#include "res/resource.h"

namespace {

// Asks TextLimit for the width of the given table and field and makes it the edit's typing limit.
// A result of zero or less leaves the control's own limit in place.
void LimitEdit(CWnd* dlg, int id, int table, int field) {
  const int len = TextLimit(table, field);
  if (len > 0) dlg->SendDlgItemMessage(id, EM_LIMITTEXT, WPARAM(len), 0);
}

CString DlgText(CWnd* dlg, int id) {
  CString text;
  dlg->GetDlgItemText(id, text);
  return text;
}

}  // namespace

// ---- menu item

CItemPropDlg::CItemPropDlg(CWnd* parent) : CDialog(IDD_ITEM_PROP, parent) {}

// Only the controls are bound here. The values themselves are moved by hand: OnInitDialog puts
// them into the controls and OnOK reads them back, so a new field needs a line in both.
void CItemPropDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ITEM_ICONS, m_icons);
  DDX_Control(pDX, IDC_ITEM_JOURNAL, m_journal);
  DDX_Control(pDX, IDC_ITEM_CHAIN, m_chain);
  DDX_Control(pDX, IDC_ITEM_SYSTEM, m_system);
}

BOOL CItemPropDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  MenuEditorState& e = Editor();
  SetDlgItemText(IDC_ITEM_NAME, m_NAMEITEM);
  LimitEdit(this, IDC_ITEM_NAME, 214, 3);
  SetDlgItemText(IDC_ITEM_HELP, m_HELPITEM);
  LimitEdit(this, IDC_ITEM_HELP, 214, 6);
  CString access;
  access.Format("%d", int(m_ACCESS));
  SetDlgItemText(IDC_ITEM_ACCESS, access);
  // One typed character is enough, since OnOK turns the text into a number with atoi: "7" becomes
  // 7.
  SendDlgItemMessage(IDC_ITEM_ACCESS, EM_LIMITTEXT, 1, 0);
  // The journal flag is stored by position: Yes is added first, so OnOK reads position 0 as 1 and
  // any other position as 0.
  m_journal.AddString(FalsornText(IDS_YES));
  m_journal.AddString(FalsornText(IDS_NO));
  m_journal.SetCurSel(m_WRJOURN ? 0 : 1);
  CString code;
  code.Format("%d", m_CODCOMM);
  SetDlgItemText(IDC_ITEM_CHAIN_CODE, code);
  // When no chain carries m_CODCOMM, chosen stays 0 and the first entry is shown, while the code
  // field still displays the stored number.
  int chosen = 0;
  for (size_t i = 0; i < e.chains.size(); ++i) {
    int at = m_chain.AddString(e.chains[i].name);
    // The chain's code travels with the entry, so OnCommand and OnOK can get it from the selection
    // without going back to e.chains.
    m_chain.SetItemData(at, DWORD_PTR(e.chains[i].code));
    if (e.chains[i].code == m_CODCOMM) chosen = at;
  }
  if (m_chain.GetCount() > 0) m_chain.SetCurSel(chosen);
  m_icons.SetImageList(MenuImages(), LVSIL_NORMAL);
  // Icon codes run from 1 to 41 and list items from 0, so code 5 sits at item 4. A code beyond the
  // end of MenuImageIndices gets image 0.
  for (int k = 1; k <= 41; ++k) {
    CString text;
    text.Format("%d", k);
    const int image = k < MenuImageIndices().GetSize() ? MenuImageIndices()[k].index : 0;
    m_icons.InsertItem(k - 1, text, image);
  }
  // A code outside 1 to 41 checks no icon here; OnOK writes an icon code back only when m_marked
  // is not negative.
  if (m_CODICON >= 1 && m_CODICON <= 41) {
    m_marked = m_CODICON - 1;
    m_icons.SetCheck(m_marked, TRUE);
    m_icons.EnsureVisible(m_marked, FALSE);
  }
  if (e.hasSystemColumn) {
    // The position in this box is the value of m_SYSTEM. "All systems" takes position 0 and the
    // classifier's rows follow by ClassValueID, so adding entries in another order would change
    // what stored numbers mean. If the classifier cannot be read, the error is dropped and the
    // entries added so far remain.
    m_system.AddString(FalsornText(IDS_ALL_SYSTEMS));
    try {
      CGlobNam systems(m_pClassDb);
      systems.m_strFilter = "ClassID=36";
      systems.m_strSort = "ClassValueID";
      if (m_pClassDb && systems.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
        for (; !systems.IsEOF(); systems.MoveNext()) m_system.AddString(systems.m_ClassValue);
        systems.Close();
      }
    } catch (CException* ex) {
      ex->Delete();
    }
    m_system.SetCurSel(m_SYSTEM);
  } else {
    m_system.ShowWindow(SW_HIDE);
  }
  return TRUE;
}

// Keeps at most one icon checked: the old mark is cleared before the new one is set, and a click
// on the marked icon changes nothing. m_marked is what OnOK turns into the icon code.
BOOL CItemPropDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (hdr && hdr->idFrom == IDC_ITEM_ICONS && hdr->code == NM_CLICK) {
    const int selected = m_icons.GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0 && selected != m_marked) {
      if (m_marked >= 0) m_icons.SetCheck(m_marked, FALSE);
      m_icons.SetCheck(selected, TRUE);
      m_marked = selected;
    }
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

// Keeps the displayed code in step with the chain picked in the box. The field is for display:
// OnOK takes the code from the box's item data.
BOOL CItemPropDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_ITEM_CHAIN && HIWORD(wParam) == CBN_SELENDOK) {
    const int at = m_chain.GetCurSel();
    if (at >= 0) {
      CString code;
      code.Format("%d", int(m_chain.GetItemData(at)));
      SetDlgItemText(IDC_ITEM_CHAIN_CODE, code);
    }
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// An empty name or the untouched placeholder keeps the dialog open before any member is changed.
// Missing help or access only brings a message, and the values are still stored.
void CItemPropDlg::OnOK() {
  CString name = DlgText(this, IDC_ITEM_NAME);
  name.TrimRight();
  if (name.IsEmpty() || name == FalsornText(IDS_NEW_ITEM)) {
    FalsornMessage(FalsornText(IDS_NO_ITEM_NAME), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  m_NAMEITEM = name;
  CString help = DlgText(this, IDC_ITEM_HELP);
  help.TrimRight();
  if (help.IsEmpty() || help == FalsornText(IDS_NEW_ITEM_HELP))
    FalsornMessage(FalsornText(IDS_NO_ITEM_HELP), MB_OK | MB_ICONINFORMATION);
  m_HELPITEM = help;
  CString access = DlgText(this, IDC_ITEM_ACCESS);
  access.TrimRight();
  if (access.IsEmpty()) {
    FalsornMessage(FalsornText(IDS_NO_ITEM_ACCESS), MB_OK | MB_ICONINFORMATION);
    // An empty access field counts as level 9.
    access = "9";
  }
  m_ACCESS = BYTE(atoi(access));
  m_WRJOURN = m_journal.GetCurSel() == 0 ? 1 : 0;
  // Turns the item position back into a code counted from 1: item 4 gives code 5.
  if (m_marked >= 0) m_CODICON = m_marked + 1;
  // The box decides the chain only while m_CODITEM is 0; for other items m_CODCOMM keeps its value
  // whatever the box shows.
  if (m_CODITEM == 0 && m_chain.GetCurSel() >= 0) m_CODCOMM = int(m_chain.GetItemData(m_chain.GetCurSel()));
  if (Editor().hasSystemColumn && m_system.GetCurSel() >= 0) m_SYSTEM = BYTE(m_system.GetCurSel());
  CDialog::OnOK();
}

// ---- chain

CChainPropDlg::CChainPropDlg(CWnd* parent) : CDialog(IDD_CHAIN_PROP, parent) {}

// The code is shown for information; OnOK takes back the name alone.
BOOL CChainPropDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_CHAIN_NAME, m_name);
  SendDlgItemMessage(IDC_CHAIN_NAME, EM_LIMITTEXT, 60, 0);
  CString code;
  code.Format("%d", m_code);
  SetDlgItemText(IDC_CHAIN_CODE, code);
  return TRUE;
}

void CChainPropDlg::OnOK() {
  CString name = DlgText(this, IDC_CHAIN_NAME);
  name.TrimRight();
  if (name.IsEmpty() || name == FalsornText(IDS_NEW_CHAIN)) {
    FalsornMessage(FalsornText(IDS_NO_CHAIN_NAME), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  m_name = name;
  CDialog::OnOK();
}

// ---- command

CCommandPropDlg::CCommandPropDlg(CWnd* parent) : CDialog(IDD_COMMAND_PROP, parent) {}

// The type box is attached here, and that has to come before the loop that fills it. The field
// numbers in edits select the typing limits within table 630.
BOOL CCommandPropDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_types.SubclassDlgItem(IDC_COMMAND_TYPE, this);
  CString code;
  code.Format("%d", int(m_TYPCOMM));
  SetDlgItemText(IDC_COMMAND_TYPE_CODE, code);
  const struct {
    int id;
    const CString* text;
    int field;
  } edits[] = {{IDC_COMMAND_PAR1, &m_PAR1, 3},
               {IDC_COMMAND_PAR2, &m_PAR2, 4},
               {IDC_COMMAND_PAR3, &m_PAR3, 5},
               {IDC_COMMAND_PATHWORK, &m_PATHWORK, 7}};
  for (const auto& e : edits) {
    SetDlgItemText(e.id, *e.text);
    LimitEdit(this, e.id, 630, e.field);
  }
  for (const auto& [type, name] : Editor().types) {
    const int at = m_types.AddString(name);
    m_types.SetItemData(at, DWORD_PTR(type));
    // When no known type matches m_TYPCOMM, nothing is selected, and OnOK then refuses to close
    // until a type is picked.
    if (type == m_TYPCOMM) m_types.SetCurSel(at);
  }
  return TRUE;
}

BOOL CCommandPropDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_COMMAND_TYPE && HIWORD(wParam) == CBN_SELENDOK) {
    const int at = m_types.GetCurSel();
    if (at >= 0) {
      CString code;
      code.Format("%d", int(m_types.GetItemData(at)));
      SetDlgItemText(IDC_COMMAND_TYPE_CODE, code);
    }
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Nothing is stored unless a type is selected. The parameters and the working path are kept
// exactly as typed, blanks included.
void CCommandPropDlg::OnOK() {
  const int at = m_types.GetCurSel();
  if (at < 0) {
    FalsornMessage(FalsornText(IDS_NO_COMMAND_TYPE), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  m_TYPCOMM = BYTE(m_types.GetItemData(at));
  m_PAR1 = DlgText(this, IDC_COMMAND_PAR1);
  m_PAR2 = DlgText(this, IDC_COMMAND_PAR2);
  m_PAR3 = DlgText(this, IDC_COMMAND_PAR3);
  m_PATHWORK = DlgText(this, IDC_COMMAND_PATHWORK);
  CDialog::OnOK();
}

// The shell's command chains: the command recordset, the chain editor's tree of chains and their
// commands, and the rewrite of ListComm and command.
#include <algorithm>

#include "Falsorn.h"
#include "MenuEditor.h"
#include "db/CDBException.h"
#include "res/resource.h"
#include "ui/Menu.h"

// ---- command

CCommand::CCommand(CDatabNet* db) : CRecordNet(db, "Command") {
  // Must equal the number of RFX calls in DoFieldExchange; a column added or dropped there changes
  // this count too.
  m_nFields = 7;
}

CCommand::~CCommand() = default;

CString CCommand::GetDefaultConnect() {
  return "ODBC;DSN=";
}

CString CCommand::GetDefaultSQL() {
  return "[command]";
}

// The RFX calls bind by position as well as by name, so their order is the column order of the
// SELECT built from them. The four text columns are read to at most 255 characters.
void CCommand::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODCOMM]", m_CODCOMM);
  RFX_Int(pFX, "[NUMCOMM]", m_NUMCOMM);
  RFX_Byte(pFX, "[TYPCOMM]", m_TYPCOMM);
  RFX_Text(pFX, "[PAR1]", m_PAR1, 255);
  RFX_Text(pFX, "[PAR2]", m_PAR2, 255);
  RFX_Text(pFX, "[PAR3]", m_PAR3, 255);
  RFX_Text(pFX, "[PATHWORK]", m_PATHWORK, 255);
}

// Appends to the lists in Editor() without clearing them, so they have to be empty beforehand. On
// failure it returns false, and the rows read up to then stay in the lists.
bool ReadChains() {
  MenuEditorState& e = Editor();
  try {
    CListComm chains(e.mainDb);
    chains.m_strSort = "CODCOMM";
    if (chains.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
    // The tree handle stays null until UpdateTree inserts an item for the chain.
    for (; !chains.IsEOF(); chains.MoveNext())
      e.chains.push_back({chains.m_CODCOMM, chains.m_NAMECOMM, nullptr});
    chains.Close();
    CCommand commands(e.mainDb);
    // This order carries over to e.commands, and the editor depends on it: a chain's commands are
    // shown, numbered and inserted by their position in the vector, not by comparing NUMCOMM.
    commands.m_strSort = "CODCOMM, NUMCOMM";
    if (commands.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
    for (; !commands.IsEOF(); commands.MoveNext()) {
      CommandEntry c;
      c.CODCOMM = commands.m_CODCOMM;
      c.NUMCOMM = commands.m_NUMCOMM;
      c.TYPCOMM = commands.m_TYPCOMM;
      c.PAR1 = commands.m_PAR1;
      c.PAR2 = commands.m_PAR2;
      c.PAR3 = commands.m_PAR3;
      c.PATHWORK = commands.m_PATHWORK;
      e.commands.push_back(c);
    }
    commands.Close();
  } catch (CException* ex) {
    // MFC exceptions are caught by pointer and must be freed with Delete. Both recordsets live
    // inside the try block, so unwinding has already destroyed them here.
    ex->Delete();
    return false;
  }
  return true;
}

// Replaces both tables with the editor's lists: each is emptied, then filled row by row. Unlike
// ReadChains, a failed open or update leaves as a database exception instead of a return value.
void WriteChains() {
  MenuEditorState& e = Editor();
  CDatabNet* db = e.mainDb;
  db->ExecuteSQL("DELETE ListComm.* FROM ListComm");
  CListComm chains(db);
  if (chains.OpenNet("", CRecordset::appendOnly, "", CRecordset::dynaset) != 1)
    AfxThrowDBException(SQL_ERROR, db, 0);
  for (const ChainEntry& c : e.chains) {
    // Only positive codes are written, the same chains that UpdateTree lists.
    if (c.code <= 0) continue;
    chains.AddNew();
    chains.m_CODCOMM = c.code;
    chains.m_NAMECOMM = c.name;
    if (chains.UpdateNet(0) != 1) AfxThrowDBException(SQL_ERROR, db, 0);
  }
  chains.Close();
  db->ExecuteSQL("DELETE Command.* FROM Command");
  CCommand commands(db);
  if (commands.OpenNet("", CRecordset::appendOnly, "", CRecordset::dynaset) != 1)
    AfxThrowDBException(SQL_ERROR, db, 0);
  // Fields are set after AddNew, because AddNew clears them for the new row. NUMCOMM goes out as
  // it stands, so the numbering has to be right in the list already.
  auto add = [&](const CommandEntry& c) {
    commands.AddNew();
    commands.m_CODCOMM = c.CODCOMM;
    commands.m_NUMCOMM = c.NUMCOMM;
    commands.m_TYPCOMM = c.TYPCOMM;
    commands.m_PAR1 = c.PAR1;
    commands.m_PAR2 = c.PAR2;
    commands.m_PAR3 = c.PAR3;
    commands.m_PATHWORK = c.PATHWORK;
    if (commands.UpdateNet(0) != 1) AfxThrowDBException(SQL_ERROR, db, 0);
  };
  // The rows of chain 0 are not the editor's: every one read is written back as it was.
  for (const CommandEntry& c : e.commands)
    if (c.CODCOMM > 0) add(c);
  for (const CommandEntry& c : e.commands)
    if (c.CODCOMM == 0) add(c);
  commands.Close();
}

// Builds the tree text of a command: the type padded with underscores to three characters, then
// the texts that are not empty. Type 1 with PAR1 "a", PAR2 empty and PAR3 "b" gives "1__ | a | b",
// so a text's place in the line does not tell which field it came from.
CString CommandText(const CommandEntry& c) {
  CString text;
  text.Format("%d", int(c.TYPCOMM));
  while (text.GetLength() < 3) text += "_";
  for (const CString* p : {&c.PAR1, &c.PAR2, &c.PAR3, &c.PATHWORK})
    if (!p->IsEmpty()) text += " | " + *p;
  return text;
}

// ---- the chain editor

CChainEditDlg::CChainEditDlg(CWnd* parent) : CDialog(IDD_CHAIN_EDIT, parent) {}

void CChainEditDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CHAIN_TREE, m_tree);
}

BOOL CChainEditDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_tree to its control; the tree can't be
  // used before it.
  CDialog::OnInitDialog();
  m_tree.SetImageList(MenuImages(), TVSIL_NORMAL);
  UpdateTree();
  return TRUE;
}

// Rebuilds the whole tree from the lists. Items carry vector indexes, so after an insertion or
// erasure the old ones point at the wrong entries; the handlers that change a list's length
// therefore call this before they finish.
void CChainEditDlg::UpdateTree() {
  MenuEditorState& e = Editor();
  m_tree.DeleteAllItems();
  // DeleteAllItems made the old handles invalid. Entries that get no item below keep null, which
  // the selection step at the end tests.
  for (ChainEntry& c : e.chains) c.item = nullptr;
  for (CommandEntry& c : e.commands) c.item = nullptr;
  for (size_t i = 0; i < e.chains.size(); ++i) {
    ChainEntry& chain = e.chains[i];
    if (chain.code <= 0) continue;
    CString text;
    text.Format("%4d - %s", chain.code, (const char*)chain.name);
    chain.item = m_tree.InsertItem(text, CollapsedImage(), CollapsedImage());
    // A top item holds an index into e.chains, a child item one into e.commands. The handlers tell
    // them apart by whether the item has a parent.
    m_tree.SetItemData(chain.item, DWORD_PTR(i));
    for (size_t k = 0; k < e.commands.size(); ++k) {
      CommandEntry& c = e.commands[k];
      if (c.CODCOMM <= 0 || c.CODCOMM != chain.code) continue;
      c.item = m_tree.InsertItem(CommandText(c), 0, 0, chain.item);
      m_tree.SetItemData(c.item, DWORD_PTR(k));
    }
  }
  m_tree.Invalidate();
  // The chain is tried first, so whoever wants a command selected sets currentChain to -1. An
  // index of -1, as after deleting the first entry, or an entry without an item selects nothing.
  if (e.currentChain >= 0 && e.currentChain < int(e.chains.size()) && e.chains[e.currentChain].item)
    m_tree.SelectItem(e.chains[e.currentChain].item);
  else if (e.currentCommand >= 0 && e.currentCommand < int(e.commands.size()) &&
           e.commands[e.currentCommand].item)
    m_tree.SelectItem(e.commands[e.currentCommand].item);
}

void CChainEditDlg::OnNewChain() {
  MenuEditorState& e = Editor();
  // Above every chain listed and every chain that still has commands: a chain that no item starts
  // is not listed, but its commands stay in the table as its own.
  int code = 0;
  // With chains 3 and 7 listed and commands left under 9, the new chain gets 10; with both lists
  // empty it gets 1.
  for (const ChainEntry& c : e.chains) code = std::max(code, c.code);
  for (const CommandEntry& c : e.commands) code = std::max(code, c.CODCOMM);
  e.chains.push_back({code + 1, FalsornText(IDS_NEW_CHAIN), nullptr});
  e.currentChain = int(e.chains.size()) - 1;
  e.currentCommand = -1;
  UpdateTree();
  e.chainsChanged = true;
}

// Inserts a command next to the selection: after a selected command, or as the first of a selected
// chain. The vector position and NUMCOMM are worked out together so that both keep the same order.
void CChainEditDlg::OnNewCommand() {
  MenuEditorState& e = Editor();
  HTREEITEM t = m_tree.GetSelectedItem();
  if (!t) return;
  CommandEntry c;
  c.TYPCOMM = 1;
  const size_t index = m_tree.GetItemData(t);
  size_t at = 0;
  if (m_tree.GetParentItem(t)) {
    // After the selected command; the commands after it in its chain move down by one.
    const CommandEntry& after = e.commands[index];
    // The number is taken while the reference is still valid; the insert below may move the
    // vector's storage. With commands 1, 2, 3 and the second selected, the new one gets 3 and the
    // old 3 becomes 4.
    c.CODCOMM = after.CODCOMM;
    c.NUMCOMM = after.NUMCOMM + 1;
    for (size_t k = index + 1; k < e.commands.size(); ++k)
      if (e.commands[k].CODCOMM == c.CODCOMM) ++e.commands[k].NUMCOMM;
    at = index + 1;
  } else {
    const int code = e.chains[index].code;
    c.CODCOMM = code;
    c.NUMCOMM = 1;
    auto first = std::find_if(e.commands.begin(), e.commands.end(),
                              [&](const CommandEntry& x) { return x.CODCOMM == code; });
    // The new command takes number 1 and the chain's others are renumbered from 2 in list order,
    // which also closes gaps: 1, 2, 4 become 2, 3, 4.
    if (first != e.commands.end()) {
      at = size_t(first - e.commands.begin());
      int n = 2;
      for (CommandEntry& x : e.commands)
        if (x.CODCOMM == code) x.NUMCOMM = n++;
    } else {
      // After the last command of the nearest chain above that has commands, else first.
      at = 0;
      // The index is unsigned, so it is tested before it is lowered: from index 2 the loop visits
      // 1 and 0, from index 0 nothing.
      for (size_t ch = index; ch-- > 0;) {
        const int above = e.chains[ch].code;
        if (above <= 0) continue;
        // The list's size stands for "no command found", since no valid index can equal it.
        size_t last = e.commands.size();
        for (size_t k = 0; k < e.commands.size(); ++k)
          if (e.commands[k].CODCOMM == above) last = k;
        if (last < e.commands.size()) {
          at = last + 1;
          break;
        }
      }
    }
  }
  e.commands.insert(e.commands.begin() + long(at), c);
  e.currentChain = -1;
  e.currentCommand = int(at);
  UpdateTree();
  e.chainsChanged = true;
}

// Edits the selected entry in place. Neither list changes its length, so the item indexes stay
// valid and only the item's text is renewed.
void CChainEditDlg::OnProperties() {
  MenuEditorState& e = Editor();
  HTREEITEM t = m_tree.GetSelectedItem();
  if (!t) return;
  const size_t index = m_tree.GetItemData(t);
  if (m_tree.GetParentItem(t)) {
    CommandEntry& c = e.commands[index];
    CCommandPropDlg dlg(this);
    dlg.m_TYPCOMM = c.TYPCOMM;
    dlg.m_PAR1 = c.PAR1;
    dlg.m_PAR2 = c.PAR2;
    dlg.m_PAR3 = c.PAR3;
    dlg.m_PATHWORK = c.PATHWORK;
    if (dlg.DoModal() != IDOK) return;
    c.TYPCOMM = dlg.m_TYPCOMM;
    c.PAR1 = dlg.m_PAR1;
    c.PAR2 = dlg.m_PAR2;
    c.PAR3 = dlg.m_PAR3;
    c.PATHWORK = dlg.m_PATHWORK;
    m_tree.SetItemText(t, CommandText(c));
  } else {
    ChainEntry& chain = e.chains[index];
    CChainPropDlg dlg(this);
    dlg.m_code = chain.code;
    dlg.m_name = chain.name;
    if (dlg.DoModal() != IDOK) return;
    // Only the name is taken back: the code ties the chain to its commands, which would be left
    // behind if it changed here alone.
    chain.name = dlg.m_name;
    CString text;
    text.Format("%d - %s", chain.code, (const char*)chain.name);
    m_tree.SetItemText(t, text);
  }
  e.chainsChanged = true;
}

void CChainEditDlg::OnDelete() {
  MenuEditorState& e = Editor();
  HTREEITEM t = m_tree.GetSelectedItem();
  if (!t) return;
  const CString text = m_tree.GetItemText(t);
  // Both No and Cancel leave everything as it was.
  if (FalsornMessage(FalsornText(IDS_CONFIRM_DELETE, (const char*)text), MB_YESNOCANCEL | MB_ICONQUESTION) !=
      IDYES)
    return;
  const size_t index = m_tree.GetItemData(t);
  if (m_tree.GetParentItem(t)) {
    // The remaining commands are not renumbered: deleting 2 from 1, 2, 3 leaves 1 and 3. Order is
    // kept, and a later insertion after 1 takes 2 and moves 3 to 4.
    e.commands.erase(e.commands.begin() + long(index));
    e.currentChain = -1;
    e.currentCommand = int(index) - 1;
  } else {
    const int code = e.chains[index].code;
    const bool hasCommands = std::any_of(e.commands.begin(), e.commands.end(),
                                         [&](const CommandEntry& c) { return c.CODCOMM == code; });
    // The second question comes before anything is erased, so refusing it keeps the chain whole.
    // The commands must go with their chain, or WriteChains would still write them although the
    // tree no longer shows them.
    if (hasCommands) {
      if (FalsornMessage(FalsornText(IDS_HAS_SUBITEMS, (const char*)text),
                         MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
      e.commands.erase(std::remove_if(e.commands.begin(), e.commands.end(),
                                      [&](const CommandEntry& c) { return c.CODCOMM == code; }),
                       e.commands.end());
    }
    e.chains.erase(e.chains.begin() + long(index));
    e.currentChain = int(index) - 1;
    e.currentCommand = -1;
  }
  UpdateTree();
  e.chainsChanged = true;
}

// Receives the choices of the popup menu opened in OnNotify as well, because this dialog is that
// menu's owner.
BOOL CChainEditDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case ID_CHAIN_DONE:
      // Nothing is applied here: the handlers have already changed the lists in Editor() and set
      // chainsChanged.
      EndDialog(IDOK);
      return TRUE;
    case ID_CHAIN_PROPERTIES:
      OnProperties();
      return TRUE;
    case ID_CHAIN_DELETE:
      OnDelete();
      return TRUE;
    case ID_COMMAND_NEW:
      OnNewCommand();
      return TRUE;
    case ID_CHAIN_NEW:
      OnNewChain();
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

BOOL CChainEditDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (hdr && hdr->idFrom == IDC_CHAIN_TREE) {
    if (hdr->code == NM_DBLCLK) {
      HTREEITEM t = m_tree.GetSelectedItem();
      // An item with children is left to the tree, which expands or collapses it on a double
      // click. A chain without commands opens its properties like a command.
      if (t && !m_tree.ItemHasChildren(t)) OnProperties();
      return TRUE;
    }
    if (hdr->code == NM_RCLICK) {
      CPoint pt;
      ::GetCursorPos(&pt);
      // GetCursorPos gives screen coordinates, while HitTest expects the tree's own. The item
      // under the pointer is then selected, because the menu's handlers act on the selection; a
      // click beside the items uses the current one.
      m_tree.ScreenToClient(&pt);
      HTREEITEM h = m_tree.HitTest(pt);
      if (h)
        m_tree.SelectItem(h);
      else
        h = m_tree.GetSelectedItem();
      if (h) {
        CRect r;
        // TRUE asks for the rectangle of the text alone, so the menu opens at the lower right
        // corner of the label.
        m_tree.GetItemRect(h, &r, TRUE);
        m_tree.ClientToScreen(&r);
        CMenu menu;
        if (menu.LoadMenu(IDR_CHAIN_MENU))
          if (CMenu* edit = menu.GetSubMenu(1))
            edit->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, r.right, r.bottom, this);
      }
      *pResult = 1;
      return TRUE;
    }
    if (hdr->code == TVN_ITEMEXPANDED) {
      HTREEITEM item = reinterpret_cast<const NMTREEVIEW*>(lParam)->itemNew.hItem;
      if (item && !m_tree.GetParentItem(item) && m_tree.ItemHasChildren(item)) {
        int image = 0, selected = 0;
        m_tree.GetItemImage(item, image, selected);
        // The picture is flipped from its present state, not read from the notification. This
        // works because UpdateTree inserts each chain collapsed with the collapsed picture.
        const int next = image == ExpandedImage() ? CollapsedImage() : ExpandedImage();
        m_tree.SetItemImage(item, next, next);
      }
      return TRUE;
    }
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

// Catches the keys before the dialog handles them: Insert adds a chain, Alt+Insert a command,
// Delete removes the selection and Alt+Enter opens the properties. Enter without Alt passes on to
// the dialog.
BOOL CChainEditDlg::PreTranslateMessage(MSG* pMsg) {
  // A negative GetKeyState means the key is down.
  const bool alt = pMsg->message == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0;
  if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
    if (pMsg->wParam == VK_INSERT) {
      alt ? OnNewCommand() : OnNewChain();
      return TRUE;
    }
    if (pMsg->wParam == VK_DELETE) {
      OnDelete();
      return TRUE;
    }
    if (pMsg->wParam == VK_RETURN && alt) {
      OnProperties();
      return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(pMsg);
}

// The editor of the shell's menu: the items of itemmenu as a tree of at most six levels, new items
// and sub-items, their properties, deletion, the chain editor, and the save of the three menu
// tables in one transaction.
#include "MenuEditor.h"

#include <functional>
#include <set>

#include "Falsorn.h"
#include "core/Debug.h"
#include "core/MessageBox.h"
#include "db/CDBException.h"
#include "falsorn/FalsornDlg.h"
#include "falsorn/RegionTables.h"
#include "kulvent/Kulvent.h"
#include "res/resource.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "ui/CWinApp.h"
#include "ui/Menu.h"

namespace {

// The top-level items are level 1, so an item on level 6 has five ancestors. UpdateTree stops
// below that level and OnObjNewP refuses to add there.
const int kMaxLevels = 6;
// The icon resource of each CODICON 1 to 41.
const UINT kItemIcons[41] = {162,  3010, 133,  191,  3009, 159,  3028, 190,  175,  172,  186,
                             195,  189,  178,  194,  192,  171,  170,  169,  179,  187,  180,
                             181,  182,  183,  184,  199,  3021, 3022, 3023, 3024, 3025, 3026,
                             3027, 3032, 3029, 3031, 3030, 3033, 3034, 3035};

// The defaults 1 and 2 are the places the two folder pictures get when InitImageList fills an
// empty list, where the plain command picture takes place 0.
struct ImageState {
  CImageList* list = nullptr;
  CArray<CIntInfo, CIntInfo&> indices;
  int expanded = 1, collapsed = 2;
};

ImageState& Images() {
  static ImageState state;
  return state;
}

// Without an application object the null instance makes Windows look among its own stock icons.
HICON LoadMenuIcon(UINT id) {
  if (CWinApp* app = AfxGetApp()) return app->LoadIcon(id);
  return ::LoadIcon(nullptr, MAKEINTRESOURCE(id));
}

// Adds an icon by number, or an empty picture when no library of the chain has it.
int AddIcon(CImageList* list, UINT id) {
  // -1 stands for "nothing added yet", whether the icon was not found or the list did not take it.
  // Both cases lead to the empty picture, so the number still has a picture of its own.
  int index = -1;
  if (HICON icon = LoadMenuIcon(id)) index = list->Add(icon);
  if (index < 0) {
    int cx = 16, cy = 16;
    list->GetIconSize(&cx, &cy);
    // One zero pixel for each point of the list's picture size, for example 256 of them at 16 by
    // 16.
    std::vector<DWORD> empty(size_t(cx) * size_t(cy), 0);
    index = list->AddPixels(empty.data(), cx, cy);
  }
  return index;
}

// A code of 0 or less opens no submenu. Without this test an item with code 0 would seem to own
// all the top-level items, whose CODMENU is 0.
bool HasSubItems(const CPropItemInfo& item) {
  const MenuEditorState& e = Editor();
  if (item.CODITEM <= 0) return false;
  for (int i = 0; i < e.items.GetSize(); ++i)
    if (e.items[i].CODMENU == item.CODITEM) return true;
  return false;
}

// The largest submenu code in use, by an item in it or by an item that opens it (a submenu whose
// items are all gone, or not added yet, still belongs to the item that opens it).
int MaxMenuCode() {
  // Callers add 1 to get a free code: with the items (CODMENU 0, CODITEM 1) and (1, 3) the result
  // is 3 and the next submenu gets 4. An empty list gives 0, so codes start at 1.
  int m = 0;
  for (int i = 0; i < Editor().items.GetSize(); ++i)
    m = std::max({m, Editor().items[i].CODMENU, Editor().items[i].CODITEM});
  return m;
}

// Turns a CODICON into a place in the image list. A code outside the index array gives picture 0,
// so a bad code still draws something.
int IconImage(int codicon) {
  CArray<CIntInfo, CIntInfo&>& idx = MenuImageIndices();
  return codicon >= 0 && codicon < idx.GetSize() ? idx[codicon].index : 0;
}

}  // namespace

// Drops the pointers to the two databases without closing them, as the caller owns them.
// hasSystemColumn is left alone, because RItemMenu sets it when it has read the table.
void MenuEditorState::Reset() {
  mainDb = classDb = nullptr;
  items.RemoveAll();
  types.clear();
  chains.clear();
  commands.clear();
  current = currentChain = currentCommand = -1;
  itemsChanged = chainsChanged = false;
  confirmDelete = true;
}

// One state shared by the dialogs and the read and save functions; dFalsorn resets it before and
// after a run.
MenuEditorState& Editor() {
  static MenuEditorState state;
  return state;
}

// Null until the first menu dialog has opened; later dialogs use the same list again.
CImageList* MenuImages() {
  return Images().list;
}

CArray<CIntInfo, CIntInfo&>& MenuImageIndices() {
  return Images().indices;
}

int ExpandedImage() {
  return Images().expanded;
}

int CollapsedImage() {
  return Images().collapsed;
}

// ---- itemmenu

CItemMenuG::CItemMenuG(CDatabNet* db) : CRecordNet(db, "itemmenu") {
  // These tests must come before the field count below and before any open, since DoFieldExchange
  // chooses its columns by them.
  m_hasAccess0 = isField("ACCESS0") >= 0;
  m_hasSystem = isField("SYSTEM") >= 0;
  // Must equal the number of RFX calls in DoFieldExchange: nine fixed ones, and a tenth when
  // SYSTEM exists.
  m_nFields = 9 + m_hasSystem;
}

CString CItemMenuG::GetDefaultSQL() {
  return "[itemmenu]";
}

void CItemMenuG::DoFieldExchange(CFieldExchange* pFX) {
  // The field type has to be set before the first RFX call, or the exchange skips the columns.
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODMENU]", m_CODMENU);
  RFX_Int(pFX, "[CODITEM]", m_CODITEM);
  RFX_Int(pFX, "[NUMITEM]", m_NUMITEM);
  RFX_Text(pFX, "[NAMEITEM]", m_NAMEITEM, 255);
  RFX_Int(pFX, "[CODCOMM]", m_CODCOMM);
  RFX_Int(pFX, "[CODICON]", m_CODICON);
  RFX_Text(pFX, "[HELPITEM]", m_HELPITEM, 255);
  // Either column feeds the same member, so the rest of the editor need not know which one the
  // table has.
  RFX_Byte(pFX, m_hasAccess0 ? "[ACCESS0]" : "[ACCESS]", m_ACCESS);
  RFX_Byte(pFX, "[WRJOURN]", m_WRJOURN);
  if (m_hasSystem) RFX_Byte(pFX, "[SYSTEM]", m_SYSTEM);
}

CListComm::CListComm(CDatabNet* db) : CRecordNet(db, "ListComm") {
  // Matches the two RFX calls below; a new column needs both changed.
  m_nFields = 2;
}

CString CListComm::GetDefaultSQL() {
  return "[ListComm]";
}

void CListComm::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[CODCOMM]", m_CODCOMM);
  RFX_Text(pFX, "[NAMECOMM]", m_NAMECOMM, 255);
}

// ---- exports

void RItemMenu(CDatabNet* db, CArray<CPropItemInfo, CPropItemInfo&>* items, int byName) {
  FalsornResources();
  // Items are added to whatever the caller's list already holds; it is not emptied first.
  if (!db || !items) return;
  try {
    CItemMenuG rs(db);
    // The tree shows siblings in list order, so this sort decides what the user sees. The editor
    // asks for NUMITEM order, which OnObjNew also relies on when it renumbers.
    rs.m_strSort = byName ? "CODMENU, NAMEITEM" : "CODMENU, NUMITEM";
    if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CPropItemInfo item;
      item.CODMENU = rs.m_CODMENU;
      item.CODITEM = rs.m_CODITEM;
      item.NUMITEM = rs.m_NUMITEM;
      item.NAMEITEM = rs.m_NAMEITEM;
      // -1 keeps "no chain" apart from chain 0; SaveMenu turns it back into a null.
      item.CODCOMM = rs.IsFieldNull(&rs.m_CODCOMM) ? -1 : rs.m_CODCOMM;
      // A null or a code outside 1 to 41 becomes 1, so 0 and 57 both end as icon 1. The editor
      // therefore holds only codes that kItemIcons has.
      item.CODICON =
          rs.m_CODICON >= 1 && rs.m_CODICON <= 41 && !rs.IsFieldNull(&rs.m_CODICON) ? rs.m_CODICON : 1;
      item.HELPITEM = rs.m_HELPITEM;
      item.ACCESS = rs.m_ACCESS;
      item.WRJOURN = rs.m_WRJOURN ? 1 : 0;
      item.SYSTEM = rs.m_hasSystem && !rs.IsFieldNull(&rs.m_SYSTEM) ? rs.m_SYSTEM : 0;
      items->Add(item);
    }
    Editor().hasSystemColumn = rs.m_hasSystem;
    rs.Close();
  } catch (CException* e) {
    // A failure is not reported to the caller; the items read before it stay in the list.
    e->Delete();
  }
}

// Fills the list in a fixed order and notes where each picture landed. In an empty list the three
// general pictures take 0 to 2 and CODICON 1 takes 3, so CODICON 2 is found at place 4.
void InitImageList(CImageList* list, CArray<CIntInfo, CIntInfo&>* indices) {
  FalsornResources();
  if (!list || !indices) return;
  AddIcon(list, IDI_COMMAND);
  Images().expanded = AddIcon(list, IDI_EXPANDED);
  Images().collapsed = AddIcon(list, IDI_COLLAPSED);
  CIntInfo first;
  first.index = 0;
  // Entry 0 is the general command picture. It also shifts the rest by one, so that a CODICON can
  // be used directly as the index.
  indices->Add(first);
  for (UINT id : kItemIcons) {
    CIntInfo info;
    info.index = AddIcon(list, id);
    indices->Add(info);
  }
}

namespace {

// Rewrites itemmenu (when its items changed) and the chain tables (when they changed) in one
// transaction; false, with everything as it was, when any step fails.
bool SaveMenu() {
  MenuEditorState& e = Editor();
  CDatabNet* db = e.mainDb;
  // Stays FALSE when BeginTrans itself throws, so the handler does not roll back a transaction
  // that was not begun.
  BOOL inTrans = FALSE;
  try {
    inTrans = db->BeginTrans();
    if (e.itemsChanged) {
      // The table is emptied and written anew from the list, so deleted, moved and renumbered
      // items need no tracking of their own.
      db->ExecuteSQL("DELETE ItemMenu.* FROM ItemMenu");
      CItemMenuG rs(db);
      if (rs.OpenNet("", CRecordset::appendOnly, "", CRecordset::dynaset) != 1)
        AfxThrowDBException(SQL_ERROR, db, 0);
      for (int i = 0; i < e.items.GetSize(); ++i) {
        const CPropItemInfo& it = e.items[i];
        // An item with a negative menu code is left out of the table.
        if (it.CODMENU < 0) continue;
        rs.AddNew();
        rs.m_CODMENU = it.CODMENU;
        rs.m_CODITEM = it.CODITEM;
        rs.m_NUMITEM = it.NUMITEM;
        rs.m_NAMEITEM = it.NAMEITEM;
        // An item read without a chain (-1) is written without one again, not as chain -1.
        rs.m_CODCOMM = it.CODCOMM;
        if (it.CODCOMM < 0) rs.SetFieldNull(&rs.m_CODCOMM);
        rs.m_CODICON = it.CODICON;
        rs.m_HELPITEM = it.HELPITEM;
        rs.m_ACCESS = it.ACCESS;
        rs.m_WRJOURN = it.WRJOURN ? 1 : 0;
        if (rs.m_hasSystem) rs.m_SYSTEM = it.SYSTEM;
        // A failed row comes back as a result, not as an exception, so it is thrown here to reach
        // the rollback below.
        if (rs.UpdateNet(0) != 1) AfxThrowDBException(SQL_ERROR, db, 0);
      }
      rs.Close();
    }
    // WriteChains throws on failure, which also undoes the itemmenu rows written above.
    if (e.chainsChanged) WriteChains();
    if (inTrans) db->CommitTrans();
    return true;
  } catch (CException* ex) {
    ex->Delete();
    if (inTrans) {
      try {
        // The rollback has its own handler, since an exception from it would otherwise leave
        // SaveMenu and skip the caller's message.
        db->Rollback();
      } catch (CException* r) {
        r->Delete();
      }
    }
    AfxTrace("falsorn: the menu was not saved: %s\n", (const char*)db->GetLastStatement());
    return false;
  }
}

}  // namespace

// Runs one editing session: it loads the command types, chains and items into the shared state,
// shows the dialog until the user leaves it for good, saves if asked, and clears the state. Both
// databases are needed; without either it returns before showing anything.
void dFalsorn(CDatabNet* mainDb, CDatabNet* classDb) {
  FalsornResources();
  MenuEditorState& e = Editor();
  e.Reset();
  e.mainDb = mainDb;
  e.classDb = classDb;
  if (!mainDb || !classDb) return;
  try {
    CGlobNam types(classDb);
    types.m_strFilter = "ClassID=1901";
    types.m_strSort = "ClassValueID";
    // Without the command types there is no session: a failed open or an exception ends the run
    // before any table is touched.
    if (types.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return;
    for (; !types.IsEOF(); types.MoveNext()) e.types.emplace_back(types.m_ClassValueID, types.m_ClassValue);
    types.Close();
  } catch (CException* ex) {
    ex->Delete();
    return;
  }
  // The chain names are made again from the menu: a chain is listed when it has commands and an
  // item starts it, under the caption of the first such item.
  mainDb->ExecuteSQL("DELETE FROM ListComm");
  mainDb->ExecuteSQL(
      "INSERT INTO ListComm ( CODCOMM, NAMECOMM ) SELECT ItemMenu.CODCOMM, First(ItemMenu.NAMEITEM) AS "
      "First_NAMEITEM FROM command INNER JOIN ItemMenu ON command.CODCOMM = ItemMenu.CODCOMM GROUP BY "
      "ItemMenu.CODCOMM;");
  // Has to follow the rebuild, because it reads ListComm.
  if (!ReadChains()) return;
  RItemMenu(mainDb, &e.items, 0);
  // An empty menu gets one top-level item to start from, since OnObjNew and OnObjNewP do nothing
  // without a current item. itemsChanged stays false, so leaving at once writes nothing.
  if (e.items.GetSize() == 0) {
    CPropItemInfo header;
    header.CODMENU = 0;
    // Submenu code 1 is in use from now on, so MaxMenuCode hands out 2 next.
    header.CODITEM = 1;
    header.NUMITEM = 0;
    header.NAMEITEM = FalsornText(IDS_HEADER_ITEM);
    header.CODCOMM = 0;
    header.CODICON = 1;
    header.HELPITEM = FalsornText(IDS_HEADER_HELP);
    header.ACCESS = 99;
    e.items.Add(header);
  }
  // The starting chain does not set chainsChanged, so by itself it brings no question about
  // saving.
  if (e.chains.empty()) e.chains.push_back({1, FalsornText(IDS_NEW_CHAIN), nullptr});
  bool save = false;
  for (;;) {
    // Cancel at the question opens a new dialog over the same state: the edits are kept and
    // UpdateTree selects the current item again.
    CFalsornDlg dlg(FalsornOwner());
    dlg.DoModal();
    // The change flags decide here, not the result of DoModal, so each way of closing the dialog
    // is treated alike.
    if (!e.itemsChanged && !e.chainsChanged) break;
    const int answer = FalsornMessage(FalsornText(IDS_SAVE_CHANGES), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) continue;
    save = answer == IDYES;
    break;
  }
  if (save && !SaveMenu()) FalsornMessage(FalsornText(IDS_MENU_NOT_SAVED), MB_OK | MB_ICONSTOP);
  // Only after the save, which still needs the lists and the database pointer.
  e.Reset();
}

// ---- the dialog

CFalsornDlg::CFalsornDlg(CWnd* parent) : CDialog(IDD_FALSORN, parent) {
  if (CWinApp* app = AfxGetApp()) m_hIcon = app->LoadIcon(IDI_FALSORN);
}

CFalsornDlg::~CFalsornDlg() = default;

void CFalsornDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MENU_TREE, m_tree);
}

BOOL CFalsornDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_tree to its control; the tree cannot be
  // used before it.
  CDialog::OnInitDialog();
  if (m_hIcon) {
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
  }
  ImageState& images = Images();
  // The pictures are loaded only for the first dialog, so a changed icon size takes effect in the
  // next process.
  if (!images.list) {
    int size = int(GetPrivateProfileInt("Size", "IconSize", 16, "./mnevo.ini"));
    // Only 16 and 32 are accepted; 24, for example, becomes 16.
    if (size != 16 && size != 32) size = 16;
    images.list = new CImageList;
    images.list->Create(size, size, ILC_COLOR32 | ILC_MASK, 9, 1);
    InitImageList(images.list, &images.indices);
  }
  m_tree.SetImageList(images.list, TVSIL_NORMAL);
  // OK and Cancel only carry Enter and Escape; the window framework shows a template's hidden
  // controls with their dialog, so they are hidden here.
  for (int id : {IDOK, IDCANCEL})
    if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_HIDE);
  UpdateTree();
  return TRUE;
}

// Builds the tree anew from the item list. Each node carries its item's index as data, so this
// must run after every insertion or removal in the list, or the nodes would point at the wrong
// items.
void CFalsornDlg::UpdateTree() {
  MenuEditorState& e = Editor();
  m_tree.DeleteAllItems();
  // The old handles died with the nodes. A null handle also means "not placed yet" to the test in
  // addChildren.
  for (int i = 0; i < e.items.GetSize(); ++i) e.items[i].hItem = nullptr;
  std::function<void(int, HTREEITEM, int)> addChildren = [&](int parent, HTREEITEM under, int level) {
    const int menu = e.items[parent].CODITEM;
    // An item with no submenu code ends the branch, and so does the level limit.
    if (menu <= 0 || level > kMaxLevels) return;
    for (int i = 0; i < e.items.GetSize(); ++i) {
      // An item is placed once. If two items both open submenu 5, its items appear under the one
      // reached first.
      if (e.items[i].CODMENU != menu || e.items[i].hItem) continue;
      const int image = IconImage(e.items[i].CODICON);
      HTREEITEM h = m_tree.InsertItem(e.items[i].NAMEITEM, image, image, under);
      m_tree.SetItemData(h, DWORD_PTR(i));
      // Set before going deeper, so a submenu that leads back to itself finds its items already
      // placed and the recursion ends.
      e.items[i].hItem = h;
      addChildren(i, h, level + 1);
    }
  };
  for (int i = 0; i < e.items.GetSize(); ++i) {
    if (e.items[i].CODMENU != 0) continue;
    // Top-level items are drawn with icon 2 whatever their own CODICON says.
    const int image = IconImage(2);
    HTREEITEM h = m_tree.InsertItem(e.items[i].NAMEITEM, image, image);
    m_tree.SetItemData(h, DWORD_PTR(i));
    e.items[i].hItem = h;
    addChildren(i, h, 2);
  }
  m_tree.Invalidate();
  // Items that no top-level item leads to have no node, so the handle is tested before selecting.
  if (e.current >= 0 && e.current < e.items.GetSize() && e.items[e.current].hItem)
    m_tree.SelectItem(e.items[e.current].hItem);
}

void CFalsornDlg::OnObjNew() {
  MenuEditorState& e = Editor();
  const int s = e.current;
  if (s < 0 || s >= e.items.GetSize()) return;
  // Despite its name this is the current item, which becomes the new item's sibling. It is a copy,
  // because the list changes while it is still needed.
  const CPropItemInfo parent = e.items[s];
  // Makes room in the numbering: with siblings 1, 2, 3 and the second one current, the third
  // becomes 4 and the new item takes 3.
  for (int i = s + 1; i < e.items.GetSize(); ++i)
    if (e.items[i].CODMENU == parent.CODMENU) ++e.items[i].NUMITEM;
  CPropItemInfo item;
  item.CODMENU = parent.CODMENU;
  // A new top-level item gets a submenu code at once; a deeper one has 0 until OnObjNewP gives it
  // a sub-item.
  item.CODITEM = parent.CODMENU == 0 ? MaxMenuCode() + 1 : 0;
  item.NUMITEM = parent.NUMITEM + 1;
  InsertNewItem(item, parent);
}

void CFalsornDlg::OnObjNewP() {
  MenuEditorState& e = Editor();
  const int s = e.current;
  if (s < 0 || s >= e.items.GetSize()) return;
  CPropItemInfo item;
  if (HasSubItems(e.items[s])) {
    item.CODMENU = e.items[s].CODITEM;
    item.NUMITEM = 1;
    // The new item becomes number 1 and the present sub-items are counted on from 2 in list order,
    // so 1, 2, 3 become 2, 3, 4.
    int n = 2;
    for (int i = 0; i < e.items.GetSize(); ++i)
      if (e.items[i].CODMENU == item.CODMENU) e.items[i].NUMITEM = n++;
  } else {
    int ancestors = 0;
    for (HTREEITEM h = e.items[s].hItem ? m_tree.GetParentItem(e.items[s].hItem) : nullptr; h;
         h = m_tree.GetParentItem(h))
      ++ancestors;
    // Five ancestors mean the current item is on level 6, and a sub-item would be on a seventh
    // that UpdateTree does not show.
    if (ancestors >= kMaxLevels - 1) {
      FalsornMessage(FalsornText(IDS_MAX_LEVEL, (const char*)e.items[s].NAMEITEM), MB_OK);
      return;
    }
    const int code = MaxMenuCode() + 1;
    item.CODMENU = code;
    // This link is what places the new item under the current one: its CODMENU is the same code.
    e.items[s].CODITEM = code;
    item.NUMITEM = 1;
  }
  item.CODITEM = 0;
  InsertNewItem(item, e.items[s]);
}

// Puts a new item with the default texts and no command after the current one, taking its rights
// from `like`, and opens its properties; cancelled there, the item goes again.
void CFalsornDlg::InsertNewItem(CPropItemInfo item, const CPropItemInfo& like) {
  MenuEditorState& e = Editor();
  item.NAMEITEM = FalsornText(IDS_NEW_ITEM);
  item.HELPITEM = FalsornText(IDS_NEW_ITEM_HELP);
  item.CODCOMM = 0;
  item.CODICON = 1;
  // `like` may be an element of the list itself, as it is from OnObjNewP, so its rights are copied
  // before InsertAt moves the elements.
  item.ACCESS = like.ACCESS;
  item.WRJOURN = like.WRJOURN;
  item.SYSTEM = 0;
  const int at = e.current + 1;
  e.items.InsertAt(at, item);
  // Made current before the redraw, so that UpdateTree selects the new item and OnObjOptions edits
  // it.
  e.current = at;
  UpdateTree();
  e.itemsChanged = true;
  if (OnObjOptions() == 2) {
    // Taking back an item the user has just cancelled should not ask for confirmation. OnObjDel
    // then makes the preceding item current, the one the user started from.
    e.confirmDelete = false;
    OnObjDel();
    e.confirmDelete = true;
  }
}

// Returns 0 when there is no current item, 1 after OK and 2 after Cancel; InsertNewItem depends on
// the 2.
int CFalsornDlg::OnObjOptions() {
  MenuEditorState& e = Editor();
  const int s = e.current;
  if (s < 0 || s >= e.items.GetSize()) return 0;
  // A reference into the list, so nothing may insert or remove items while the dialog is open. The
  // dialog edits its own copies, and Cancel leaves the item as it was.
  CPropItemInfo& item = e.items[s];
  CItemPropDlg dlg(this);
  dlg.m_CODITEM = item.CODITEM;
  dlg.m_NAMEITEM = item.NAMEITEM;
  dlg.m_CODCOMM = item.CODCOMM;
  dlg.m_CODICON = item.CODICON;
  dlg.m_HELPITEM = item.HELPITEM;
  dlg.m_ACCESS = item.ACCESS;
  dlg.m_WRJOURN = item.WRJOURN;
  dlg.m_SYSTEM = item.SYSTEM;
  dlg.m_pClassDb = e.classDb;
  if (dlg.DoModal() != IDOK) return 2;
  if (dlg.m_NAMEITEM != item.NAMEITEM) {
    item.NAMEITEM = dlg.m_NAMEITEM;
    // The node is changed in place, without UpdateTree, which would rebuild every branch.
    if (item.hItem) m_tree.SetItemText(item.hItem, item.NAMEITEM);
  }
  if (dlg.m_CODICON != item.CODICON) {
    item.CODICON = dlg.m_CODICON;
    if (item.hItem) m_tree.SetItemImage(item.hItem, IconImage(item.CODICON), IconImage(item.CODICON));
  }
  item.CODCOMM = dlg.m_CODCOMM;
  item.HELPITEM = dlg.m_HELPITEM;
  item.ACCESS = dlg.m_ACCESS;
  item.WRJOURN = dlg.m_WRJOURN;
  item.SYSTEM = dlg.m_SYSTEM;
  SetDlgItemText(IDC_HELPLINE, item.HELPITEM);
  e.itemsChanged = true;
  return 1;
}

void CFalsornDlg::OnObjDel() {
  MenuEditorState& e = Editor();
  const int s = e.current;
  if (s < 0 || s >= e.items.GetSize()) return;
  const CPropItemInfo item = e.items[s];
  if (e.confirmDelete && FalsornMessage(FalsornText(IDS_CONFIRM_DELETE, (const char*)item.NAMEITEM),
                                        MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
    return;
  // Indices into the list, kept sorted by the set, which the removal below depends on.
  std::set<int> remove{s};
  if (HasSubItems(item)) {
    if (FalsornMessage(FalsornText(IDS_HAS_SUBITEMS, (const char*)item.NAMEITEM),
                       MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
      return;
    // The sub-items go with their descendants, unless an item that stays opens the same submenu.
    std::function<void(int)> collect = [&](int code) {
      // While an opener of this submenu is not marked for removal, its items stay. If two marked
      // items open it, the call made after the second is marked takes them.
      for (int i = 0; i < e.items.GetSize(); ++i) {
        if (remove.count(i) || e.items[i].CODITEM != code) continue;
        return;  // another item still opens this submenu
      }
      for (int i = 0; i < e.items.GetSize(); ++i)
        if (e.items[i].CODMENU == code && !remove.count(i)) {
          // Marked before going deeper, so an item is not taken twice and a circular submenu comes
          // to an end.
          remove.insert(i);
          if (e.items[i].CODITEM > 0) collect(e.items[i].CODITEM);
        }
    };
    collect(item.CODITEM);
  }
  int before = s - 1;
  // Removal goes from the highest index down, so the indices still to come stay right. With s = 3
  // and items 1 and 3 to go, `before` starts at 2 and drops to 1 when item 1 goes, which is where
  // old item 2 now stands.
  for (auto it = remove.rbegin(); it != remove.rend(); ++it) {
    e.items.RemoveAt(*it);
    if (*it <= before) --before;
  }
  // With nothing before it, the first item becomes current; an empty list gives -1.
  e.current = before >= 0 && before < e.items.GetSize() ? before : (e.items.GetSize() > 0 ? 0 : -1);
  UpdateTree();
  e.itemsChanged = true;
}

// Keeps the current index in step with the tree; the commands work on that index and not on the
// selection.
void CFalsornDlg::OnSelchangedTreeitem() {
  MenuEditorState& e = Editor();
  HTREEITEM h = m_tree.GetSelectedItem();
  if (!h) return;
  e.current = int(m_tree.GetItemData(h));
  if (e.current >= 0 && e.current < e.items.GetSize())
    SetDlgItemText(IDC_HELPLINE, e.items[e.current].HELPITEM);
}

void CFalsornDlg::OnRclickTreeitem() {
  CPoint pt;
  ::GetCursorPos(&pt);
  // The cursor position is in screen coordinates, while HitTest expects those of the tree.
  m_tree.ScreenToClient(&pt);
  HTREEITEM h = m_tree.HitTest(pt);
  if (h)
    m_tree.SelectItem(h);
  else
    h = m_tree.GetSelectedItem();
  if (!h) return;
  CRect r;
  m_tree.GetItemRect(h, &r, TRUE);
  m_tree.ClientToScreen(&r);
  OnContextMenu(this, CPoint(r.right, r.bottom));
}

void CFalsornDlg::OnContextMenu(CWnd*, CPoint point) {
  CMenu menu;
  if (!menu.LoadMenu(IDR_FALSORN_MENU)) return;
  // The popup is the second submenu of the resource. Its choices come back to this dialog as
  // commands and are handled in OnCommand.
  if (CMenu* edit = menu.GetSubMenu(1))
    edit->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CFalsornDlg::OnLineComm() {
  CChainEditDlg dlg(this);
  dlg.DoModal();
}

void CFalsornDlg::OnDblclkTreeitem() {
  HTREEITEM h = m_tree.GetSelectedItem();
  // An item with children is left to the tree, which opens or closes it on a double click.
  if (h && !m_tree.ItemHasChildren(h)) OnObjOptions();
}

void CFalsornDlg::OnExit() {
  EndDialog(IDOK);
}

void CFalsornDlg::OnItemexpandedTreeitem(HTREEITEM item) {
  // Only top-level nodes change their picture; deeper ones keep their item's icon.
  if (!item || m_tree.GetParentItem(item)) return;
  int image = 0, selected = 0;
  m_tree.GetItemImage(item, image, selected);
  // Goes by the picture shown, not by the direction of the change. A fresh node shows icon 2, so
  // its first opening gives the expanded picture, closing gives the collapsed one, and so on.
  const int next = image == ExpandedImage() ? CollapsedImage() : ExpandedImage();
  m_tree.SetItemImage(item, next, next);
}

// Enter opens or closes an item with children and edits any other. The base method is not called,
// so the dialog stays open; OnExit closes it.
void CFalsornDlg::OnOK() {
  HTREEITEM h = m_tree.GetSelectedItem();
  if (h && m_tree.ItemHasChildren(h))
    m_tree.Expand(h, TVE_TOGGLE);
  else
    OnObjOptions();
}

BOOL CFalsornDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case ID_ITEM_DELETE:
      OnObjDel();
      return TRUE;
    case ID_ITEM_NEW:
      OnObjNew();
      return TRUE;
    case ID_ITEM_PROPERTIES:
      OnObjOptions();
      return TRUE;
    case ID_ITEM_NEW_SUB:
      OnObjNewP();
      return TRUE;
    case ID_CHAINS:
      OnLineComm();
      return TRUE;
    case ID_FILE_EXIT_EDITOR:
      OnExit();
      return TRUE;
    default:
      // Other commands, IDOK and IDCANCEL among them, reach their handlers through the base class.
      return CDialog::OnCommand(wParam, lParam);
  }
}

BOOL CFalsornDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (hdr && hdr->idFrom == IDC_MENU_TREE) {
    switch (hdr->code) {
      case TVN_SELCHANGED:
        OnSelchangedTreeitem();
        return TRUE;
      case NM_RCLICK:
        // The result 1 set after this tells the tree that the right click is dealt with, so it
        // does no processing of its own.
        OnRclickTreeitem();
        *pResult = 1;
        return TRUE;
      case NM_DBLCLK:
        OnDblclkTreeitem();
        return TRUE;
      case TVN_ITEMEXPANDED:
        OnItemexpandedTreeitem(reinterpret_cast<const NMTREEVIEW*>(lParam)->itemNew.hItem);
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

// The keys the menu shows: Ins, Alt+Ins, Alt+Enter and Del.
BOOL CFalsornDlg::PreTranslateMessage(MSG* pMsg) {
  // With Alt held Windows sends WM_SYSKEYDOWN in place of WM_KEYDOWN, so both messages are
  // examined.
  const bool alt = pMsg->message == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0;
  if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
    switch (pMsg->wParam) {
      case VK_INSERT:
        alt ? OnObjNewP() : OnObjNew();
        return TRUE;
      case VK_DELETE:
        OnObjDel();
        return TRUE;
      case VK_RETURN:
        if (alt) {
          OnObjOptions();
          return TRUE;
        }
        // Plain Enter goes on to the base class and ends in OnOK.
        break;
      default:
        break;
    }
  }
  return CDialog::PreTranslateMessage(pMsg);
}

int TextLimit(int tableId, int fieldId) {
  // Outside a run there is no database to ask, and the limit is given as 0.
  if (!Editor().mainDb) return 0;
  CMetaFieldG lengths(Editor().mainDb);
  return lengths.GetFieldLen(GetCurRegNum(6), tableId, fieldId);
}

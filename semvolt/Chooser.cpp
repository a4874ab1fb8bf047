// Choice of the current base.
#include <cstdlib>
#include <cstring>

#include "CurBasesImpl.h"
#include "core/MessageBox.h"
#include "res/resource.h"
#include "semvolt/CurBaseChoose.h"
#include "semvolt/RegionTables.h"
#include "tolvar/ProfileFunc.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"
#include "ui/CWinApp.h"

namespace {
// The path is relative, so the saved choice and window position belong to whichever folder is
// current when they are read or written.
const char kIni[] = ".\\mnevo.ini";
const char kPos[] = "CBC_WndPos";
}  // namespace

BEGIN_MESSAGE_MAP(CDCurBaseChoose, CDialog)
ON_NOTIFY(NM_DBLCLK, IDC_LIST, OnDblClk)
ON_NOTIFY(LVN_COLUMNCLICK, IDC_LIST, OnColumnClick)
ON_WM_SIZE()
ON_COMMAND(IDC_CBC_MAKECUR, OnMakeCurrent)
END_MESSAGE_MAP()

CDCurBaseChoose::CDCurBaseChoose(CDatabNet* mainDb, int base, int graphics, unsigned long flags,
                                 unsigned long* outFlags, CWnd* parent)
    : CDialog(IDD_CURBASE_CHOOSE, parent),
      m_pMainDb(mainDb),
      m_nBase(base),
      m_nGraphics(graphics),
      m_bIncludeCurrent((flags >> 18) & 1),
      m_bShowCheck(!((flags >> 19) & 1)),
      m_bAutoConfirm((flags >> 20) & 1),
      m_bCheckState((flags >> 21) & 1),
      m_pOutFlags(outFlags) {}

CDCurBaseChoose::~CDCurBaseChoose() = default;

void CDCurBaseChoose::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LIST, m_list);
  DDX_Control(pDX, IDC_CBC_CHECK, m_check);
  DDX_Control(pDX, IDC_CBC_TREE, m_tree);
}

// Each row pairs a base (NUMREG) with one graphics base (NUMREG_r), and the loop relies on rows of
// one NUMREG standing together. A change of number closes the previous group through finish. The
// result is false when the recordset does not open. An empty table gives true with m_bTree false,
// and OnInitDialog then falls back to BuildList.
bool CDCurBaseChoose::ReadTree() {
  CRNregion414 rs(m_pMainDb);
  if (sOpen(&rs, 1) != 1) return false;
  m_bTree = false;
  // This is a reference to registry state that outlives the dialog, so what finish writes into it
  // stays even when the dialog is cancelled.
  auto& choice = Registry().graphicsChoice;
  int current = -1;
  CString currentPath, lastGraphicsPath;
  HTREEITEM root = nullptr;
  int children = 0, lastChild = -1, wanted = -1;
  bool keep = false;
  // Closes the group of the current base. A kept base with no offered graphics loses its root, and
  // a sole child becomes its choice without asking. The tree is shown as soon as one kept base
  // with children has a last graphics path that differs from the base's own path. Before the first
  // group current is -1, so the first call does nothing.
  auto finish = [&]() {
    if (current < 0 || !keep || !root) return;
    if (children == 0) {
      m_tree.DeleteItem(root);
      return;
    }
    if (children == 1) choice[current] = lastChild;
    if (!lastGraphicsPath.IsEmpty() && lastGraphicsPath != currentPath) {
      m_bTree = true;
      m_tree.Expand(root, TVE_EXPAND);
    }
  };
  for (; !rs.IsEOF(); rs.MoveNext()) {
    if (rs.m_NUMREG != current) {
      finish();
      current = rs.m_NUMREG;
      currentPath = rs.m_PATH;
      children = 0;
      lastChild = -1;
      root = nullptr;
      lastGraphicsPath.Empty();
      CString file;
      // A base is kept only when the person may use it and its source passes the test. The same
      // test fills file for the label. While keep is false, the later rows of this base add
      // nothing.
      keep = IsYourBase(m_nPersonBase, m_nPersonGraphics, current, rs.m_TYPBASE, rs.m_PARENT, nullptr) &&
             TestSource(rs.m_PATH, false, &file);
      if (keep) {
        REGION r;
        r.NUMREG = current;
        r.GRUPREG = 4;
        r.NAMREG = rs.m_NAMREG;
        r.PATH = rs.m_PATH;
        r.TYPSYS = rs.m_TYPSYS;
        m_regions[current] = r;
        root = m_tree.InsertItem(str(current, 3, 0) + ". " + rs.m_NAMREG + " - [" + rs.m_PATH + "] - [" +
                                 file + "]");
        m_tree.SetItemData(root, DWORD_PTR(current));
        if (current == m_nBase) {
          m_tree.SetItemState(root, TVIS_BOLD, TVIS_BOLD);
          m_tree.SelectItem(root);
        }
        // The child to be bold is the remembered one, except that the base the caller named takes
        // the caller's graphics. With 5 remembered as 12, child 12 is wanted; if the caller asked
        // for base 5 with graphics 14, it is 14. A value of -1 leaves the decision to the first
        // offered child.
        auto it = choice.find(current);
        wanted = it == choice.end() ? -1 : it->second;
        if (current == m_nBase && m_nGraphics != -1) wanted = m_nGraphics;
      }
    }
    // A negative NUMREG_r adds no child, so a base with only such rows loses its root in finish.
    if (!keep || rs.m_NUMREG_r < 0) continue;
    // Taken before the row is tested, so finish compares the path of the last graphics row even
    // when that row was not offered.
    lastGraphicsPath = rs.m_PATH_r;
    int g = rs.m_NUMREG_r;
    CString file;
    bool offered = IsYourBase(m_nPersonBase, m_nPersonGraphics, current, rs.m_TYPBASE, rs.m_PARENT, &g) &&
                   (m_bIncludeCurrent || current != m_nBase || g != m_nGraphics) &&
                   TestSource(rs.m_PATH_r, false, &file);
    if (!offered) continue;
    ++children;
    lastChild = g;
    REGION r;
    r.NUMREG = g;
    r.GRUPREG = 14;
    r.PATH = rs.m_PATH_r;
    // Graphics bases share one map with the bases, keyed by number; GRUPREG, 14 here and 4 for a
    // base, tells them apart.
    m_regions[g] = r;
    CString name = rs.m_NAMREG_r.IsEmpty() ? CString(CStringRc(IDS_SCR_NONAME)) : rs.m_NAMREG_r;
    HTREEITEM child =
        m_tree.InsertItem(str(g, 3, 0) + ". " + name + " - [" + rs.m_PATH_r + "] - [" + file + "]", root);
    m_tree.SetItemData(child, DWORD_PTR(g));
    // With nothing remembered, the first offered child becomes the wanted one, and later siblings
    // no longer match. A remembered number that is not offered leaves the base with no bold child.
    if (wanted < 0) wanted = g;
    if (g == wanted) m_tree.SetItemState(child, TVIS_BOLD, TVIS_BOLD);
  }
  // The loop closes a group only when the next one begins, so the last group is closed here.
  finish();
  return true;
}

// Bold type is the only record of the choice until OnOK reads it back. Marking a child also marks
// its root, so one press sets both the graphics and the base. Marking a root leaves the bold among
// its children as it was.
void CDCurBaseChoose::OnMakeCurrent() {
  HTREEITEM item = m_tree.GetSelectedItem();
  if (!item) return;
  auto boldAmongSiblings = [&](HTREEITEM it) {
    HTREEITEM parent = m_tree.GetParentItem(it);
    HTREEITEM first = parent ? m_tree.GetChildItem(parent) : m_tree.GetRootItem();
    for (HTREEITEM s = first; s; s = m_tree.GetNextSiblingItem(s))
      m_tree.SetItemState(s, s == it ? TVIS_BOLD : 0, TVIS_BOLD);
  };
  boldAmongSiblings(item);
  if (HTREEITEM parent = m_tree.GetParentItem(item)) boldAmongSiblings(parent);
}

// Fills the flat list used when no tree is needed. Returns the number of bases offered, 0 when
// none passes the tests and -1 when the recordset does not open, so that OnInitDialog shows its
// message only for 0.
int CDCurBaseChoose::BuildList() {
  // A list view keeps its first inserted column left-aligned. This dummy takes that place and is
  // deleted below, so the number column becomes column 0 and still aligns right.
  m_list.InsertColumn(0, "№0");
  int unit = 40;
  m_list.InsertColumn(1, "№", LVCFMT_RIGHT, unit);
  m_list.InsertColumn(2, CStringRc(IDS_COL_NAME), LVCFMT_LEFT, unit * 250 / 40);
  m_list.InsertColumn(3, CStringRc(IDS_COL_SOURCE), LVCFMT_LEFT, unit * 150 / 40);
  m_list.InsertColumn(4, CStringRc(IDS_COL_FILE), LVCFMT_LEFT, unit * 400 / 40);
  m_list.DeleteColumn(0);
  // A missing or non-positive saved width leaves the column as it is, since the default read is
  // -1.
  auto widths = [&]() {
    for (int c = 0; c < 4; ++c) {
      int w = atoi(GetPPString(kIni, kPos, "col" + str(c, 0, 0), "-1"));
      if (w > 0) m_list.SetColumnWidth(c, w);
    }
  };
  widths();
  CNreg rs(m_pMainDb);
  rs.m_strFilter = "[GRUPREG]=" + str(4, 0, 0);
  rs.m_strSort = "[NUMREG]";
  if (sOpen(&rs, 1) != 1) return -1;
  int n = 0;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    int b = rs.m_NUMREG;
    CString file;
    if (!m_bIncludeCurrent && b == m_nBase) continue;
    if (!IsYourBase(m_nPersonBase, m_nPersonGraphics, b, rs.m_TYPBASE, rs.m_PARENT, nullptr)) continue;
    if (!TestSource(rs.m_PATH, false, &file)) continue;
    REGION r;
    r.NUMREG = b;
    r.GRUPREG = 4;
    r.NAMREG = rs.m_NAMREG;
    r.PATH = rs.m_PATH;
    m_regions[b] = r;
    int item = m_list.InsertItem(n, str(b, 0, 0));
    m_list.SetItemText(item, 1, rs.m_NAMREG);
    m_list.SetItemText(item, 2, rs.m_PATH);
    m_list.SetItemText(item, 3, file);
    // The item data carries the base number, which OnOK and CompareBases rely on; row positions
    // change after sorting.
    m_list.SetItemData(item, DWORD_PTR(b));
    if (b == m_nBase) m_list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ++n;
  }
  widths();
  return n;
}

// The person is read first because both ReadTree and BuildList filter by the person's base and
// graphics numbers. Each failure ends the dialog with IDCANCEL, which ChooseCurBase2 turns into
// -3.
BOOL CDCurBaseChoose::OnInitDialog() {
  CDialog::OnInitDialog();
  SPERSON person;
  int status = GetCurPerson(&person);
  if (status < 0) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  if (status == 0 && (person.hasNUMREG || person.hasNUMREG14)) {
    AfxMessageBoxFE(IDS_PERSON_NOT_ALLOWED, person.requested);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  m_nPersonBase = person.NUMREG;
  m_nPersonGraphics = person.NUMREG14;
  if (!ReadTree()) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  // In tree mode n stays 0, so the shortcut for a single base further down applies to the list
  // alone.
  int n = 0;
  if (!m_bTree) {
    n = BuildList();
    if (n <= 0) {
      if (n == 0) AfxMessageBox(CStringRc(IDS_NO_BASE_FOR_PERSON), MB_OK | MB_ICONSTOP);
      EndDialog(IDCANCEL);
      return TRUE;
    }
  }
  // The rectangle of the last time, when it is a sensible one.
  int left = atoi(GetPPString(kIni, kPos, "left", "0")), right = atoi(GetPPString(kIni, kPos, "right", "0"));
  int top = atoi(GetPPString(kIni, kPos, "top", "0")), bottom = atoi(GetPPString(kIni, kPos, "bottom", "0"));
  // With nothing saved all four values are 0, so the size test fails and the dialog keeps its own
  // place. The -32000 limits reject the position Windows gives a minimised window.
  if (right - left > 100 && bottom - top > 100 && left > -32000 && top > -32000)
    MoveWindow(left, top, right - left, bottom - top);
  CString title;
  GetWindowText(title);
  CString app = AfxGetAppName() ? AfxGetAppName() : "";
  SetWindowText(app + ": " + title);
  m_check.ShowWindow(m_bShowCheck ? SW_SHOW : SW_HIDE);
  m_check.SetCheck(m_bCheckState ? 1 : 0);
  m_tree.ShowWindow(m_bTree ? SW_SHOW : SW_HIDE);
  m_list.ShowWindow(m_bTree ? SW_HIDE : SW_SHOW);
  if (CWnd* make = GetDlgItem(IDC_CBC_MAKECUR)) make->ShowWindow(m_bTree ? SW_SHOW : SW_HIDE);
  // A single base is selected at once, and confirmed without a click only when both flags allow
  // it. The check box has to be set before this point, because Confirm copies its state into the
  // caller's flags.
  if (n == 1) {
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_nBase = int(m_list.GetItemData(0));
    if (m_bAutoConfirm && m_bIncludeCurrent) Confirm();
  }
  Layout();
  return TRUE;
}

void CDCurBaseChoose::OnOK() {
  if (m_bTree) {
    // The bold root is the current base; each root's bold child its graphics base. While no base
    // is made current (the asked-for one is not offered), OK chooses nothing and the dialog stays.
    bool anyCurrent = false;
    for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root))
      if (m_tree.GetItemState(root, TVIS_BOLD) & TVIS_BOLD) anyCurrent = true;
    if (!anyCurrent) return;
    auto& choice = Registry().graphicsChoice;
    for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root)) {
      int n = int(m_tree.GetItemData(root));
      bool current = (m_tree.GetItemState(root, TVIS_BOLD) & TVIS_BOLD) != 0;
      if (current) m_nBase = n;
      for (HTREEITEM c = m_tree.GetChildItem(root); c; c = m_tree.GetNextSiblingItem(c)) {
        if (!(m_tree.GetItemState(c, TVIS_BOLD) & TVIS_BOLD)) continue;
        // The remembered graphics change only for a base that has a bold child. A base without one
        // keeps its earlier entry, and m_nGraphics then keeps the caller's value.
        choice[n] = int(m_tree.GetItemData(c));
        if (current) m_nGraphics = choice[n];
      }
    }
    // The whole map is saved, including bases not shown this time. Base 5 with graphics 12 is
    // written as NregionS5=12; negative entries are skipped.
    for (auto& [n, g] : choice)
      if (g >= 0) WPPS("MARNSHORT", "NregionS" + str(n, 0, 0), str(g, 0, 0), kIni);
    Confirm();
    return;
  }
  int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (selected < 0) return;
  m_nBase = int(m_list.GetItemData(selected));
  Confirm();
}

// The common end of both modes and of the automatic choice. It expects m_nBase to be final and
// reads the controls and the window before ending the dialog.
void CDCurBaseChoose::Confirm() {
  WPPS("MARNSHORT", "Nregion", str(m_nBase, 0, 0), kIni);
  if (m_pOutFlags) {
    // 0x200000 is bit 21, the bit the constructor read into m_bCheckState, so the caller can pass
    // the returned flags in again. The other bits are left alone.
    if (m_check.GetCheck())
      *m_pOutFlags |= 0x200000UL;
    else
      *m_pOutFlags &= ~0x200000UL;
  }
  CRect r;
  GetWindowRect(&r);
  WPPS(kPos, "left", str(r.left, 0, 0), kIni);
  WPPS(kPos, "right", str(r.right, 0, 0), kIni);
  WPPS(kPos, "top", str(r.top, 0, 0), kIni);
  WPPS(kPos, "bottom", str(r.bottom, 0, 0), kIni);
  // The tree shows no list: the widths saved from the list stay as they are.
  if (!m_bTree)
    for (int c = 0; c < 4; ++c) WPPS(kPos, "col" + str(c, 0, 0), str(m_list.GetColumnWidth(c), 0, 0), kIni);
  EndDialog(IDOK);
}

void CDCurBaseChoose::OnDblClk(NMHDR*, LRESULT* pResult) {
  OnOK();
  if (pResult) *pResult = 0;
}

namespace {
// Lives on the stack of SortByColumn, which is enough because SortItems finishes before it
// returns.
struct SortContext {
  CDCurBaseChoose* dlg;
  int column;
  bool descending;
};
// The two values are the base numbers stored as item data, looked up in m_regions. Names and paths
// are compared in upper case, so letter case does not affect the order.
int CALLBACK CompareBases(LPARAM a, LPARAM b, LPARAM data) {
  auto* s = reinterpret_cast<SortContext*>(data);
  const REGION& x = s->dlg->m_regions[int(a)];
  const REGION& y = s->dlg->m_regions[int(b)];
  int c = 0;
  if (s->column == 0) {
    c = x.NUMREG < y.NUMREG ? -1 : x.NUMREG > y.NUMREG ? 1 : 0;
  } else {
    CString u = s->column == 1 ? x.NAMREG : x.PATH;
    CString v = s->column == 1 ? y.NAMREG : y.PATH;
    u.MakeUpper();
    v.MakeUpper();
    c = std::strcmp(u, v);
    c = c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  return s->descending ? -c : c;
}
}  // namespace

void CDCurBaseChoose::SortByColumn(int column) {
  if (column < 0 || column > 2) return;
  // Holds the column plus one, with the sign for the direction, so that column 0 has a sign too.
  // Two clicks on the name give 2 and then -2, ascending and then descending; a click on another
  // column starts at its positive value.
  m_nSort = m_nSort == column + 1 ? -(column + 1) : column + 1;
  // The list starts in ascending numbers, so the first click on the number sorts descending.
  bool descending = column == 0 ? m_nSort > 0 : m_nSort < 0;
  SortContext s{this, column, descending};
  m_list.SortItems(&CompareBases, DWORD_PTR(&s));
}

void CDCurBaseChoose::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  SortByColumn(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem);
  if (pResult) *pResult = 0;
}

void CDCurBaseChoose::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  Layout();
}

void CDCurBaseChoose::Layout() {
  // A size message can arrive while the dialog is being created, before DoDataExchange has
  // attached the list.
  if (!m_list.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int m = 11;
  CWnd* ok = GetDlgItem(IDOK);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  if (!ok || !cancel) return;
  CRect b;
  cancel->GetWindowRect(&b);
  int bw = b.Width(), bh = b.Height();
  int by = client.bottom - m - bh;
  cancel->MoveWindow(client.right - m - bw, by, bw, bh);
  ok->MoveWindow(client.right - 2 * m - 2 * bw, by, bw, bh);
  // The tree shares the width with a column of buttons on the right. In a client 600 wide with a
  // button of 90, the tree spans 11 to 488 and the button starts at 499, which leaves margins of
  // 11 on both sides.
  if (m_bTree && m_tree.m_hWnd) {
    CWnd* make = GetDlgItem(IDC_CBC_MAKECUR);
    CRect mr;
    make->GetWindowRect(&mr);
    int mw = mr.Width();
    make->MoveWindow(client.right - m - mw, m, mw, mr.Height());
    // With the check box hidden, the tree and buttons reach down to the lower margin; otherwise
    // they stop above its row.
    int bottom = m_bShowCheck ? by - m : client.bottom - m;
    m_tree.MoveWindow(m, m, client.right - 3 * m - mw, bottom - m);
    cancel->MoveWindow(client.right - m - bw, bottom - bh, bw, bh);
    ok->MoveWindow(client.right - m - bw, bottom - 2 * bh - m / 2, bw, bh);
    m_check.MoveWindow(m, by, client.Width() - 2 * m, bh);
    return;
  }
  m_list.MoveWindow(m, m, client.Width() - 2 * m, by - 2 * m);
  // The width ends the check box one margin before the OK button, whose left edge is at
  // client.right - 2 * m - 2 * bw.
  m_check.MoveWindow(m, by, client.right - 3 * m - 2 * bw - m, bh);
}

// Both references are written only after OK. On -3, which also covers a failed read or no base to
// offer, the caller's values are unchanged.
int ChooseCurBase2(CDatabNet* mainDb, int& base, int& graphics, unsigned long flags,
                   unsigned long* outFlags) {
  CDCurBaseChoose dlg(mainDb, base, graphics, flags, outFlags);
  if (dlg.DoModal() != IDOK) return -3;
  base = dlg.m_nBase;
  graphics = dlg.m_nGraphics;
  return 1;
}

// Passing -1 means no graphics base is preferred. The graphics number chosen is dropped here but
// stays in the registry map and the ini file.
int ChooseCurBase(CDatabNet* mainDb, int& base, unsigned long flags, unsigned long* outFlags) {
  int graphics = -1;
  return ChooseCurBase2(mainDb, base, graphics, flags, outFlags);
}

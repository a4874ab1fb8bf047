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
const char kIni[] = ".\\mnevo.ini";
const char kPos[] = "CBC_WndPos";
}  // namespace

BEGIN_MESSAGE_MAP(CDCurBaseChoose, CDialog)
ON_NOTIFY(NM_DBLCLK, IDC_LIST, OnDblClk)
ON_NOTIFY(LVN_COLUMNCLICK, IDC_LIST, OnColumnClick)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDCurBaseChoose::CDCurBaseChoose(CDatabNet* mainDb, int base, int graphics, unsigned long flags,
                                 unsigned long* outFlags, CWnd* parent)
    : CDialog(IDD_CURBASE_CHOOSE, parent), m_pMainDb(mainDb), m_nBase(base), m_nGraphics(graphics),
      m_bIncludeCurrent((flags >> 18) & 1), m_bShowCheck(!((flags >> 19) & 1)), m_bAutoConfirm((flags >> 20) & 1),
      m_bCheckState((flags >> 21) & 1), m_pOutFlags(outFlags) {}

CDCurBaseChoose::~CDCurBaseChoose() = default;

void CDCurBaseChoose::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LIST, m_list);
  DDX_Control(pDX, IDC_CBC_CHECK, m_check);
}

bool CDCurBaseChoose::ReadTree() {
  CRNregion414 rs(m_pMainDb);
  if (sOpen(&rs, 1) != 1) return false;
  m_bTree = false;
  int current = -1;
  CString currentPath, lastGraphicsPath;
  int children = 0, lastChild = -1;
  bool keep = false;
  auto finish = [&]() {
    if (current < 0 || !keep) return;
    if (children == 1) Registry().graphicsChoice[current] = lastChild;
    if (children > 0 && !lastGraphicsPath.IsEmpty() && lastGraphicsPath != currentPath) m_bTree = true;
  };
  for (; !rs.IsEOF(); rs.MoveNext()) {
    if (rs.m_NUMREG != current) {
      finish();
      current = rs.m_NUMREG;
      currentPath = rs.m_PATH;
      children = 0;
      lastChild = -1;
      lastGraphicsPath.Empty();
      keep = IsYourBase(m_nPersonBase, m_nPersonGraphics, current, rs.m_TYPBASE, rs.m_PARENT, nullptr) &&
             TestSource(rs.m_PATH, false, nullptr);
    }
    if (!keep || rs.m_NUMREG_r < 0) continue;
    lastGraphicsPath = rs.m_PATH_r;
    int g = rs.m_NUMREG_r;
    bool offered = IsYourBase(m_nPersonBase, m_nPersonGraphics, current, rs.m_TYPBASE, rs.m_PARENT, &g) &&
                   (m_bIncludeCurrent || current != m_nBase || g != m_nGraphics) && TestSource(rs.m_PATH_r, false, nullptr);
    if (offered) {
      ++children;
      lastChild = g;
      REGION r;
      r.NUMREG = g;
      r.GRUPREG = 14;
      r.PATH = rs.m_PATH_r;
      m_regions[g] = r;
    }
  }
  finish();
  return true;
}

int CDCurBaseChoose::BuildList() {
  m_list.InsertColumn(0, "№0");
  int unit = 40;
  m_list.InsertColumn(1, "№", LVCFMT_RIGHT, unit);
  m_list.InsertColumn(2, CStringRc(IDS_COL_NAME), LVCFMT_LEFT, unit * 250 / 40);
  m_list.InsertColumn(3, CStringRc(IDS_COL_SOURCE), LVCFMT_LEFT, unit * 150 / 40);
  m_list.InsertColumn(4, CStringRc(IDS_COL_FILE), LVCFMT_LEFT, unit * 400 / 40);
  m_list.DeleteColumn(0);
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
    m_list.SetItemData(item, DWORD_PTR(b));
    if (b == m_nBase) m_list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ++n;
  }
  widths();
  return n;
}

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
  int n = BuildList();
  if (n <= 0) {
    if (n == 0) AfxMessageBox(CStringRc(IDS_NO_BASE_FOR_PERSON), MB_OK | MB_ICONSTOP);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  CString title;
  GetWindowText(title);
  CString app = AfxGetAppName() ? AfxGetAppName() : "";
  SetWindowText(app + ": " + title);
  m_check.ShowWindow(m_bShowCheck ? SW_SHOW : SW_HIDE);
  m_check.SetCheck(m_bCheckState ? 1 : 0);
  if (CWnd* tree = GetDlgItem(IDC_CBC_TREE)) tree->ShowWindow(SW_HIDE);
  if (CWnd* make = GetDlgItem(IDC_CBC_MAKECUR)) make->ShowWindow(SW_HIDE);
  if (n == 1) {
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_nBase = int(m_list.GetItemData(0));
    if (m_bAutoConfirm && m_bIncludeCurrent) Confirm();
  }
  Layout();
  return TRUE;
}

void CDCurBaseChoose::OnOK() {
  int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (selected < 0) return;
  m_nBase = int(m_list.GetItemData(selected));
  Confirm();
}

void CDCurBaseChoose::Confirm() {
  WPPS("MARNSHORT", "Nregion", str(m_nBase, 0, 0), kIni);
  if (m_pOutFlags) {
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
  for (int c = 0; c < 4; ++c) WPPS(kPos, "col" + str(c, 0, 0), str(m_list.GetColumnWidth(c), 0, 0), kIni);
  EndDialog(IDOK);
}

void CDCurBaseChoose::OnDblClk(NMHDR*, LRESULT* pResult) {
  OnOK();
  if (pResult) *pResult = 0;
}

namespace {
struct SortContext {
  CDCurBaseChoose* dlg;
  int column;
  bool descending;
};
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
  m_list.MoveWindow(m, m, client.Width() - 2 * m, by - 2 * m);
  m_check.MoveWindow(m, by, client.right - 3 * m - 2 * bw - m, bh);
}

int ChooseCurBase2(CDatabNet* mainDb, int& base, int& graphics, unsigned long flags, unsigned long* outFlags) {
  CDCurBaseChoose dlg(mainDb, base, graphics, flags, outFlags);
  if (dlg.DoModal() != IDOK) return -3;
  base = dlg.m_nBase;
  graphics = dlg.m_nGraphics;
  return 1;
}

int ChooseCurBase(CDatabNet* mainDb, int& base, unsigned long flags, unsigned long* outFlags) {
  int graphics = -1;
  return ChooseCurBase2(mainDb, base, graphics, flags, outFlags);
}

// The marked-lists sheet and its pages, the address names of lines, and the view command that
// opens the sheet.
#include "krenolt/MarkListSheet.h"

#include <algorithm>
#include <iterator>

#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/IniFunc.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/ScrObj.h"
#include "krenolt/Settings.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/CurBases.h"
#include "semvolt/MapTables.h"
#include "semvolt/NetObjects.h"
#include "tolvar/StringRc.h"
#include "ui/CWinApp.h"
#include "../res/links.h"

// ---- address names

CNameAdress::CNameAdress(CDatabNet* db, BYTE level) : CRecordNet(db, ""), m_nLevel(level) {
  // The count has to agree with the columns DoFieldExchange binds for the level: NAME, ADDRESS and
  // num at level 1; ADDRESS, num, street and District at level 2; ADDRESS and num otherwise.
  m_nFields = level == 1 ? 3 : level == 2 ? 4 : 2;
}

CString CNameAdress::GetDefaultSQL() { return m_nLevel == 2 ? "[NameAreaD]" : "[NameArea]"; }

void CNameAdress::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  if (m_nLevel == 1) RFX_Text(pFX, "[NAME]", m_NAME);
  RFX_Text(pFX, "[ADDRESS]", m_ADDRESS);
  RFX_Long(pFX, "[num]", m_num);
  if (m_nLevel == 2) {
    RFX_Text(pFX, "[street]", m_street);
    RFX_Text(pFX, "[District]", m_District);
  }
}

CString CNameAdress::GetName() {
  // The text is taken by value, so trailing blanks are cut from a copy and the record's fields
  // stay as read.
  auto r = [](CString s) { return s.TrimRight(); };
  if (m_nLevel == 1) return r(m_NAME) + " " + r(m_ADDRESS);
  if (m_nLevel == 2) return r(m_District) + " " + r(m_street) + " " + r(m_ADDRESS);
  return r(m_ADDRESS);
}

// ---- names of the objects of a kind

CMarkNames::CMarkNames(int kind, CDatabNet* iconDb) : m_nKind(kind) {
  CDatabNet* net = GetCurDB(CBS_NET);
  if (!net) return;
  CRecordNet* rs = nullptr;
  switch (kind) {
    case VID_BRANCH: rs = new CNameBranch(net); m_strKey = "[NBRANCH]"; break;
    case VID_LINE: rs = new CNameAdress(net, LinkSettings().LevAdr); m_strKey = "[NUM]"; break;
    case VID_NODE: rs = new CReNode(); m_strKey = "[NUMNODE]"; break;
    case VID_EDGE: rs = new Qu_edvl(net); m_strKey = "[edge].[NEDGE]"; break;
    case VID_CONTOUR: rs = new CReContour(); m_strKey = "[IDCONTOUR]"; break;
    case VID_ICON:
      if (!iconDb) return;
      rs = new CReIcon(iconDb, true, -1);
      m_strKey = "[NUMICON]";
      break;
    default: return;
  }
  // No row meets this condition, so opening fetches nothing. Find later replaces the filter and
  // requeries the same open record set instead of opening a new one for each number.
  rs->m_strFilter = "1<0";
  try {
    if (sOpen(rs, 1) == 1) {
      m_pRs = rs;
      return;
    }
  } catch (...) {
  }
  delete rs;
}

CMarkNames::~CMarkNames() {
  if (!m_pRs) return;
  try {
    if (m_pRs->IsOpen()) m_pRs->Close();
  } catch (...) {
  }
  delete m_pRs;
}

// Puts the number into the filter, for instance [NUMNODE]=15 for node 15, and requeries. A missing
// row and a failed query both answer false and leave name as it was.
bool CMarkNames::Find(long number, CString& name) {
  if (!m_pRs) return false;
  m_pRs->m_strFilter.Format("%s=%ld", m_strKey.GetString(), number);
  try {
    if (m_pRs->RequeryNet() != 1 || m_pRs->IsEOF()) return false;
  } catch (...) {
    return false;
  }
  // The casts hold because the constructor chose the record class by the same m_nKind. The default
  // branch is the icon record, since an unlisted kind gets no record set and has already returned
  // above.
  switch (m_nKind) {
    case VID_BRANCH: name = static_cast<CNameBranch*>(m_pRs)->GetBranchName(false); break;
    case VID_LINE: name = static_cast<CNameAdress*>(m_pRs)->GetName(); break;
    case VID_NODE: name = static_cast<CReNode*>(m_pRs)->m_NAMENODE; break;
    case VID_EDGE: name = static_cast<Qu_edvl*>(m_pRs)->GetValveName(); break;
    case VID_CONTOUR: name = static_cast<CReContour*>(m_pRs)->m_NAMEPLOT; break;
    default: name = static_cast<CReIcon*>(m_pRs)->m_NAMEICON; break;
  }
  return true;
}

// ---- a page

BEGIN_MESSAGE_MAP(CPrPgMList, CPropertyPage)
ON_LBN_SELCHANGE(IDC_MARKLIST_STORED, OnSelChangeStored)
ON_LBN_SELCHANGE(IDC_MARKLIST_MARKED, OnSelChangeMarked)
ON_BN_CLICKED(IDC_MARKLIST_ALL, OnSelectAll)
ON_BN_CLICKED(IDC_MARKLIST_COPY, OnCopy)
ON_BN_CLICKED(IDC_MARKLIST_REMOVE, OnRemove)
END_MESSAGE_MAP()

namespace {
// This order is also the index into m_strCaption and into the columns of texts in ChooseList, so
// the three have to change together.
const UINT kButtons[3] = {IDC_MARKLIST_REMOVE, IDC_MARKLIST_COPY, IDC_MARKLIST_ALL};
const UINT kBoxes[2] = {IDC_MARKLIST_STORED, IDC_MARKLIST_MARKED};
}  // namespace

CPrPgMList::CPrPgMList(int kind, UINT titleId) : CPropertyPage(IDD_MARKLIST_PAGE, titleId), m_nKind(kind) {
  m_nPerson = LinkSettings().PERSON;
}

void CPrPgMList::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MARKLIST_STORED, m_list[0]);
  DDX_Control(pDX, IDC_MARKLIST_MARKED, m_list[1]);
}

BOOL CPrPgMList::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (MapEnv().graphicInput) SetDlgItemText(IDC_MARKLIST_MARKED_TEXT, CStringRc(IDS_MARKLIST_SELECTED));
  {
    CWaitCursor wait;
    // List 1 starts as a snapshot of the current marks of this kind. Copying and removing change
    // only m_lists; the marks themselves are rebuilt in Apply.
    std::vector<long>& marked = m_lists.list[1];
    marked.clear();
    CPtrList& list = MarkedList();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      auto* o = static_cast<CScrObj*>(list.GetNext(pos));
      if (o->m_VIDOBJ == m_nKind) marked.push_back(o->m_NUM);
    }
    ShowList(1);
    // A stored list that cannot be read shows empty.
    if (!ReadListMark(m_nPerson, m_nKind, m_lists.list[0])) m_lists.list[0].clear();
    ShowList(0);
  }
  // The captions are kept as first loaded, for ChooseList to add arrows to. The buttons stay
  // disabled until a selection in one of the boxes makes its list the active one.
  for (int i = 0; i < 3; ++i) {
    GetDlgItemText(kButtons[i], m_strCaption[i]);
    if (CWnd* b = GetDlgItem(kButtons[i])) b->EnableWindow(FALSE);
  }
  return TRUE;
}

void CPrPgMList::ShowList(int which) {
  CListBox& box = m_list[which];
  box.ResetContent();
  const std::vector<long>& numbers = m_lists.list[which];
  if (numbers.empty()) return;
  CMarkNames names(m_nKind);
  if (!names.IsOpen()) return;
  // Numbers whose object is gone are not shown but stay in the list.
  for (size_t i = 0; i < numbers.size(); ++i) {
    CString name;
    // The item data is the index into the list, not the row, because skipped numbers make the two
    // differ: for {7, 9, 12} with no object 9, the rows carry 0 and 2. OnCopy and OnRemove depend
    // on this index.
    if (names.Find(numbers[i], name)) box.SetItemData(box.AddString(name), DWORD_PTR(i));
  }
}

// Makes the list the one the three buttons act on. The labels are built from the kept captions
// each time, so switching back and forth does not pile up arrows.
void CPrPgMList::ChooseList(int which) {
  m_nActive = which;
  const CString* c = m_strCaption;
  const CString texts[2][3] = {{c[0] + " ->", "<- " + c[1], c[2] + " ->"},
                               {"<- " + c[0], c[1] + "->", "<- " + c[2]}};
  for (int i = 0; i < 3; ++i) {
    SetDlgItemText(kButtons[i], texts[which][i]);
    if (CWnd* b = GetDlgItem(kButtons[i])) b->EnableWindow(TRUE);
  }
}

void CPrPgMList::OnSelChangeStored() { ChooseList(0); }
void CPrPgMList::OnSelChangeMarked() { ChooseList(1); }

void CPrPgMList::OnSelectAll() {
  if (m_nActive < 0) return;
  CListBox& box = m_list[m_nActive];
  // An empty box is passed over, as its last row would come out as -1.
  if (box.GetCount() > 0) box.SelItemRange(TRUE, 0, box.GetCount() - 1);
}

namespace {
// The list-box rows selected, in list-box order.
std::vector<int> SelectedRows(CListBox& box) {
  // GetSelCount answers the negative LB_ERR for a box without multiple selection, which counts
  // here as no rows.
  std::vector<int> rows(size_t(std::max(0, box.GetSelCount())));
  if (!rows.empty()) rows.resize(size_t(box.GetSelItems(int(rows.size()), rows.data())));
  return rows;
}
}  // namespace

void CPrPgMList::OnCopy() {
  if (m_nActive < 0) return;
  CWaitCursor wait;
  CListBox& from = m_list[m_nActive];
  CListBox& to = m_list[1 - m_nActive];
  for (int row : SelectedRows(from)) {
    const int index = int(from.GetItemData(row));
    // Copied one at a time so that the row's text can be paired with its new index. With stored
    // {5, 8} and marked {8}, copying both stored rows adds 5 at index 1 and skips 8, which gets no
    // second row.
    const std::vector<int> added = m_lists.Copy(m_nActive, {index});
    if (added.empty()) continue;
    CString text;
    from.GetText(row, text);
    to.SetItemData(to.AddString(text), DWORD_PTR(added.front()));
  }
}

void CPrPgMList::OnRemove() {
  if (m_nActive < 0) return;
  CListBox& box = m_list[m_nActive];
  // Remove closes the gaps in the list, so the old contents are needed to work out where each
  // remaining number has gone.
  const std::vector<long> before = m_lists.list[m_nActive];
  std::vector<int> chosen;
  for (int row : SelectedRows(box)) chosen.push_back(int(box.GetItemData(row)));
  m_lists.Remove(m_nActive, chosen);
  // Rows removed from the bottom up; each row left stands for its own number at its new index.
  std::vector<int> rows = SelectedRows(box);
  // Deleting a row moves those below it up, so going upwards keeps the remaining row numbers
  // valid.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) box.DeleteString(UINT(*it));
  std::vector<int> newIndex(before.size(), -1);
  int next = 0;
  std::vector<bool> gone(before.size(), false);
  for (int i : chosen)
    if (i >= 0 && i < int(before.size())) gone[size_t(i)] = true;
  // Counts the survivors in order. Removing index 1 from {4, 6, 9} gives newIndex {0, -1, 1}, so
  // the row that carried 2 now carries 1. Zeros get no index because Remove drops them too.
  for (size_t i = 0; i < before.size(); ++i)
    if (!gone[i] && before[i] != 0) newIndex[i] = next++;
  for (int r = 0; r < box.GetCount(); ++r) {
    const size_t old = size_t(box.GetItemData(r));
    if (old < newIndex.size() && newIndex[old] >= 0) box.SetItemData(r, DWORD_PTR(newIndex[old]));
  }
}

// Replaces this kind's marks with those of list 1, then stores list 0. Marks of other kinds stay
// in the shared list untouched.
void CPrPgMList::Apply() {
  CPtrList& list = MarkedList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    // GetNext moves pos on before the element is taken out, so the walk never continues from a
    // removed position.
    POSITION at = pos;
    auto* o = static_cast<CScrObj*>(list.GetNext(pos));
    if (o->m_VIDOBJ != m_nKind) continue;
    list.RemoveAt(at);
    // Marks of their own are freed; objects of a map document stay the document's.
    if (o->m_NUMPOINT == -1) delete o;
  }
  const int base = GetCurBaseNum(), system = GetCurCnNum();
  CReNode* nodes = nullptr;
  bool nodesOk = true;
  for (long number : m_lists.list[1]) {
    if (number <= 0) continue;
    auto* m = new CScrObj;
    m->m_VIDOBJ = BYTE(m_nKind);
    m->m_NUM = int(number);
    m->m_TYPE = 0;
    m->m_NREG = short(base);
    m->m_CNNUM = short(system);
    // This value tells a later Apply that the mark is the list's own and has to be deleted when it
    // is taken out.
    m->m_NUMPOINT = -1;
    if (m_nKind == VID_NODE) {
      bool found = false;
      try {
        // The first node opens the record set; the following ones only change its filter and
        // requery.
        if (!nodes) {
          nodes = new CReNode();
          nodes->m_strFilter.Format("NUMNODE=%ld", number);
          nodesOk = sOpen(nodes, 1) == 1;
        } else {
          nodes->m_strFilter.Format("NUMNODE=%ld", number);
          nodesOk = nodes->RequeryNet() == 1;
        }
        // Two failures are kept apart: a node without a row is merely skipped, while a failed
        // query or an exception clears nodesOk and stops the loop.
        found = nodesOk && !nodes->IsEOF();
        if (found) {
          m->m_TYPE = nodes->m_TYPENODE;
          m->m_NAME = nodes->m_NAMENODE;
        }
      } catch (...) {
        nodesOk = false;
      }
      if (!found) {
        delete m;
        // A node table that cannot be read ends the marking.
        if (!nodesOk) break;
        continue;
      }
    }
    list.AddTail(m);
  }
  if (nodes) {
    try {
      if (nodes->IsOpen()) nodes->Close();
    } catch (...) {
    }
    delete nodes;
  }
  // The stored list is written even when the loop above ended early, since it does not depend on
  // the node table.
  WriteListMark(m_nPerson, m_nKind, m_lists.list[0]);
}

void CPrPgMList::OnOK() {
  Apply();
  CPropertyPage::OnOK();
}

// Adds dy, which may be negative, to the height of both boxes but never goes below 10. The
// rectangle is turned into page coordinates first because MoveWindow expects those for a child.
void CPrPgMList::Grow(int dy) {
  for (UINT id : kBoxes) {
    CWnd* w = GetDlgItem(id);
    if (!w) continue;
    CRect r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    w->MoveWindow(r.left, r.top, r.Width(), std::max(10, r.Height() + dy));
  }
}

// ---- the sheet

MARKLISTPAGES MARKLISTPAGES::FromApp() {
  const FASQALL& s = LinkSettings();
  MARKLISTPAGES p;
  p.lines = s.m_bModeadr != 0;
  p.edges = s.m_bInvalv != 0;
  return p;
}

BEGIN_MESSAGE_MAP(CPrShMList, CPropertySheet)
ON_WM_SIZE()
END_MESSAGE_MAP()

CPrShMList::CPrShMList(CWnd* parent, int startPage, MARKLISTPAGES pages)
    : CPropertySheet(IDS_MARKLIST_CAPTION, parent) {
  m_own.push_back(new CPrPgMList(VID_NODE, IDS_MARKLIST_NODES));
  m_own.push_back(new CPrPgMList(VID_BRANCH, IDS_MARKLIST_BRANCHES));
  if (pages.lines) m_own.push_back(new CPrPgMList(VID_LINE, IDS_MARKLIST_LINES));
  if (pages.edges) m_own.push_back(new CPrPgMList(VID_EDGE, IDS_MARKLIST_EDGES));
  for (CPrPgMList* p : m_own) AddPage(p);
  if (MapEnv().graphicInput) SetTitle(CStringRc(IDS_MARKLIST_SELECTED));
  // Start pages 2 to 5 stand for these kinds, not for page positions. Without the lines page, 5
  // still finds the edges page, which then sits at index 2. If the wanted page was not added, the
  // start page is left alone.
  const int kinds[4] = {VID_NODE, VID_BRANCH, VID_LINE, VID_EDGE};
  if (startPage >= 2 && startPage <= 5)
    if (CPrPgMList* p = PageOfKind(kinds[startPage - 2])) m_psh.nStartPage = UINT(GetPageIndex(p));
}

CPrShMList::~CPrShMList() {
  for (CPrPgMList* p : m_own) {
    // The page is taken out of the sheet before it is deleted, so the sheet does not keep a
    // pointer to a freed page.
    RemovePage(p);
    delete p;
  }
}

CPrPgMList* CPrShMList::PageOfKind(int kind) const {
  for (CPrPgMList* p : m_own)
    if (p->m_nKind == kind) return p;
  return nullptr;
}

BOOL CPrShMList::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  ModifyStyle(WS_SYSMENU, WS_THICKFRAME);
  CRect w, c;
  GetWindowRect(&w);
  GetClientRect(&c);
  // These sizes have to be set before MoveWindow below: OnSize does nothing while m_nInitWidth is
  // 0, and it measures the growth against m_nClientHeight.
  m_nInitWidth = w.Width();
  m_nInitHeight = w.Height();
  m_nClientHeight = c.Height();
  const int want = std::max(int(kMinHeight), LinkSettings().PrShMListHeight);
  // The kept height can only enlarge the sheet; a smaller one leaves it as created.
  if (want > w.Height()) {
    MoveWindow(100, 100, m_nInitWidth, want);
    CenterWindow();
  }
  return TRUE;
}

void CPrShMList::OnSize(UINT type, int, int cy) {
  CPropertySheet::OnSize(type, 0, cy);
  if (m_nInitWidth == 0 || m_bSizing) return;
  CRect w;
  GetWindowRect(&w);
  // The width stays the first one, the height at least the minimum.
  if (w.Width() != m_nInitWidth || w.Height() < kMinHeight) {
    // SetWindowPos sends another WM_SIZE while this one is being handled. The flag makes that
    // inner call return, and the outer one measures the corrected window again below.
    m_bSizing = true;
    SetWindowPos(nullptr, 0, 0, m_nInitWidth, std::max(int(kMinHeight), w.Height()), SWP_NOMOVE | SWP_NOZORDER);
    m_bSizing = false;
  }
  GetWindowRect(&w);
  m_nLastHeight = w.Height();
  CRect c;
  GetClientRect(&c);
  // Only the change since the last handled size is applied: a client height going from 400 to 450
  // moves the buttons down by 50 and stretches the pages by 50.
  const int dy = c.Height() - m_nClientHeight;
  if (dy == 0) return;
  m_nClientHeight = c.Height();
  auto move = [&](CWnd* wnd, bool stretch) {
    if (!wnd) return;
    CRect r;
    wnd->GetWindowRect(&r);
    ScreenToClient(&r);
    if (stretch)
      wnd->MoveWindow(r.left, r.top, r.Width(), std::max(10, r.Height() + dy));
    else
      wnd->MoveWindow(r.left, r.top + dy, r.Width(), r.Height());
  };
  for (UINT id : {UINT(IDOK), UINT(IDCANCEL), UINT(IDHELP)}) move(GetDlgItem(id), false);
  // The frame the pages sit in grows with them.
  for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
    // Pages are left out here because the loop below stretches them; otherwise they would grow
    // twice.
    const bool page = std::any_of(m_own.begin(), m_own.end(), [&](CPrPgMList* p) { return p->m_hWnd == child->m_hWnd; });
    const int id = child->GetDlgCtrlID();
    if (!page && (id == -1 || id == 0xFFFF)) move(child, true);
  }
  m_pageRect.bottom += dy;
  for (CPrPgMList* p : m_own) {
    // A page without a window has nothing to move yet.
    if (!p->m_hWnd) continue;
    move(p, true);
    p->Grow(dy);
  }
}

// ---- the view command

namespace {
int s_heightWithoutApp = -1;

void OnMarkedLists(CKrenoltView* view, UINT) { RunMarkedLists(view); }

const ViewCommandRow kRows[] = {{32826, 32826, &OnMarkedLists, nullptr}};
// The command is registered while this constant is initialized, before any view can call it
// through the table.
const bool kAdded = AddViewCommands(kRows, int(std::size(kRows)));
}  // namespace

void RunMarkedLists(CKrenoltView* view) {
  (void)kAdded;
  // The view's edit mode picks the start page; without a view, 0 leaves the default one.
  CPrShMList sheet(view, view ? view->m_editMode : 0);
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  if (sheet.DoModal() != IDOK) return;
  if (view) view->InvalidateView(TRUE);
  CKrenoltApp* app = GetKrenoltApp();
  int& kept = app ? app->PrShMListHeight : s_heightWithoutApp;
  // The sheet's last height is kept only after OK. If no resize was handled, the value already
  // kept is passed again.
  UpdateGlobalInt("PrShMListHeight", sheet.m_nLastHeight > 0 ? sheet.m_nLastHeight : kept, kept);
}

// The error list of a step and the reservoir filling run with its window.
#include "ResultWindows.h"

#include "Calc.h"
#include "res/results.h"
#include "tolvar/StrFunc.h"
#include "tolvar/WndFunc.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/WinMessages.h"

// Shows a step's messages in a modal list and runs the reservoir filling with its window. CErrDlg
// keeps references to the two vectors, so ShowErrors holds them as locals until DoModal returns.
// RunFillRes solves the component once, builds a CDFillRes, then repeats: raise the heads by the
// inflows, move the bars, pump messages, solve again on the same arrays. The loop ends when the
// window is closed or a solve fails. CalcFillRes wraps the run and drops the arrays afterwards.
CErrDlg::CErrDlg(CWnd* parent, const std::vector<CString>& texts, const std::vector<int>& comps,
                 const CString& title)
    : CDialog(IDD_ERR_LIST, parent), m_texts(texts), m_comps(comps), m_strTitle(title) {}

CString CErrDlg::ComponentColumn(int component) { return component == -1 ? CString("   ") : str(component, 3, 0); }

BOOL CErrDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_strTitle.IsEmpty()) {
    CString caption;
    GetWindowText(caption);
    SetWindowText(caption + " - " + m_strTitle);
  }
  CListCtrl* list = static_cast<CListCtrl*>(GetDlgItem(IDC_ERR_LIST));
  // Column widths are given for a screen 1024 pixels wide: at 1280 the scale is 1.25, so 50
  // becomes 62 and 100 becomes 125.
  double scale = GetSystemMetrics(SM_CXSCREEN) / 1024.0;
  list->InsertColumn(0, NostrelText(IDS_ERR_COL_COMP), LVCFMT_LEFT, int(50 * scale));
  list->InsertColumn(1, NostrelText(IDS_ERR_COL_TEXT), LVCFMT_LEFT, int(100 * scale));
  list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CClientDC dc(list);
  int widest = 100, scroll = GetSystemMetrics(SM_CXVSCROLL);
  for (size_t i = 0; i < m_texts.size(); ++i) {
    // A message without an entry in m_comps is shown like one that belongs to no component.
    int comp = i < m_comps.size() ? m_comps[i] : -1;
    int row = list->InsertItem(int(i), ComponentColumn(comp));
    list->SetItemData(row, DWORD_PTR(i + 1));
    list->SetItemText(row, 1, m_texts[i]);
    // The scroll bar's width is added so that a vertical bar does not cover the end of the text.
    int w = dc.GetTextExtent(m_texts[i]).cx + scroll;
    if (w > widest) {
      widest = w;
      list->SetColumnWidth(1, w);
    }
  }
  return TRUE;
}

CDFillRes::CDFillRes(int count, CDatabNet* db, int component, CWnd* parent, const CString& cc)
    : m_nCount(count), m_nComponent(component), m_strCC(cc), m_pDb(db), m_pParent(parent) {}

CDFillRes::~CDFillRes() {
  if (m_hWnd) DestroyWindow();
}

bool CDFillRes::Build() {
  if (!Create(IDD_FILL_RES, m_pParent)) return false;
  m_nStep = 0;
  CString sql = "SELECT l.LNODE, f.NUMNODE, f.SQUARE, n.NAMENODE, f.FIXPRESS FROM (fixnode AS f INNER JOIN node AS n "
                "ON f.NUMNODE=n.NUMNODE) INNER JOIN lnode" +
                m_strCC + " AS l ON f.NUMNODE=l.NUMNODE";
  if (m_nComponent != -1) sql += " WHERE l.GLCOMP=" + Num(m_nComponent);
  // The descending order matters: the loop below stops at the limit, so the rows left out are the
  // smallest areas.
  sql += " ORDER BY f.SQUARE DESC";
  QueryRows rows;
  if (!ReadRows(m_pDb, sql, rows)) return false;
  // The window holds the largest reservoirs, at most its limit.
  size_t limit = m_nCount < 0 ? size_t(kFillResMax) : size_t(std::min(m_nCount, kFillResMax));
  double maxPress = 0, sumSquare = 0;
  m_res.clear();
  for (const auto& r : rows) {
    if (m_res.size() >= limit) break;
    Reservoir res;
    res.lnode = AsLong(r[0]);
    res.numnode = AsLong(r[1]);
    res.square = AsReal(r[2]);
    res.name = r[3];
    maxPress = std::max(maxPress, AsReal(r[4]));
    sumSquare += res.square;
    m_res.push_back(std::move(res));
  }
  // Only a count of -1 is replaced by the number found; another count stays as requested even when
  // fewer rows came.
  if (m_nCount == -1) m_nCount = int(m_res.size());
  CRect client;
  GetClientRect(&client);
  // The width left after the margins is shared by the columns in proportion to their areas.
  double free = double(client.Width()) - 10.0 * double(m_res.size() + 1);
  int x = 10;
  for (size_t i = 0; i < m_res.size(); ++i) {
    Reservoir& res = m_res[i];
    // When no area is known the columns share the width equally.
    int w = sumSquare > 0 ? int(free * res.square / sumSquare) : int(free / double(m_res.size()));
    // A very small area would round to zero width, so each bar keeps at least one pixel.
    if (w < 1) w = 1;
    res.bar = std::make_unique<CProgressCtrl>();
    res.bar->Create(WS_CHILD | WS_VISIBLE | PBS_VERTICAL | PBS_SMOOTH, CRect(x, 10, x + w, 280), this, UINT(i));
    // SetLevel sets 100 per unit of head while the range is 200 per unit of the highest FIXPRESS,
    // so that head stands at mid-height: with 30 the range is 6000 and the bar is at 3000.
    res.bar->SetRange32(0, int(200 * maxPress));
    res.value_label = std::make_unique<CStatic>();
    res.value_label->Create(str(res.square, 0, 0), WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(x, 290, x + w, 310), this);
    res.name_label = std::make_unique<CStatic>();
    res.name_label->Create(res.name, WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(x, 320, x + w, 340), this);
    x += w + 10;
  }
  CProgressCtrl* steps = static_cast<CProgressCtrl*>(GetDlgItem(IDC_FILL_STEPS));
  steps->SetRange32(0, 120);
  steps->SetPos(0);
  ShowWindow(SW_SHOW);
  return true;
}

bool CDFillRes::SetLevel(long numnode, double head) {
  for (auto& r : m_res)
    if (r.numnode == numnode) {
      if (r.bar) r.bar->SetPos(int(100 * head));
      return true;
    }
  return false;
}

void CDFillRes::Step(int delta) {
  if (!m_hWnd) return;
  ++m_nStep;
  SetDlgItemText(IDC_FILL_COUNT, Num(m_nStep));
  CProgressCtrl* steps = static_cast<CProgressCtrl*>(GetDlgItem(IDC_FILL_STEPS));
  int pos = steps->GetPos() + delta;
  // The bar runs round instead of stopping at its end: 120 is still shown, 121 becomes 1.
  steps->SetPos(pos > 120 ? pos % 120 : pos);
  // Pumping lets the user's Cancel arrive during a run, so the window may be gone on return; the
  // caller has to check Closed() before using it again.
  PumpDlgMessages(this, m_pParent, true);
}

// The window is modeless, so it is destroyed here rather than ended as a modal dialog; the flag
// tells the filling loop to stop.
void CDFillRes::OnCancel() {
  m_bClosed = true;
  DestroyWindow();
}

void (*CMWinVospDlg::s_pfnFillStep)(CDFillRes*) = nullptr;

bool CMWinVospDlg::RunFillRes(int component, int step) {
  // The first run loads the component's arrays; the following runs solve again on those arrays
  // with the heads the filling gave, so the arrays stay from run to run.
  if (!CalcComponent(component, 1, true, true)) return false;
  // The rows serve only to stop the run before a window opens when the component has no fixed-head
  // node.
  QueryRows rows;
  if (!ReadRows(pNetDB,
                "SELECT l.LNODE FROM fixnode AS f INNER JOIN lnode" + m_strCC +
                    " AS l ON f.NUMNODE=l.NUMNODE WHERE l.GLCOMP=" + Num(component),
                rows) ||
      rows.empty())
    return false;
  HideProgress();
  CDFillRes wnd(-1, pNetDB, component, nullptr, m_strCC);
  if (!wnd.Build()) return false;
  double dt = step * 0.001;
  for (;;) {
    for (const auto& r : wnd.m_res) {
      long l = r.lnode;
      // Position 0 is unused in the arrays and stands for a node outside the component, so it is
      // skipped below.
      long i = l >= 0 && l <= m_arr.maxLnode ? m_arr.nodeIndex[size_t(l)] : 0;
      if (i <= 0 || r.square <= 0 || size_t(i) >= m_arr.load.size()) continue;
      // One step of the filling: the head rises by inflow over area times dt. With load 4, area 20
      // and step 500, dt is 0.5 and the rise is 0.1. The result goes back into m_arr.value, from
      // which the next solve starts.
      double head = m_arr.value[size_t(i)] + m_arr.load[size_t(i)] / r.square * dt;
      m_arr.value[size_t(i)] = head;
      wnd.SetLevel(r.numnode, head);
    }
    wnd.Step(1);
    if (s_pfnFillStep) s_pfnFillStep(&wnd);
    // Checked after both Step and the hook, since either can close the window, and before another
    // solve is spent.
    if (wnd.Closed() || !wnd.m_hWnd) break;
    if (!CalcComponent(component, 0, false, true)) break;
  }
  return false;
}

bool CMWinVospDlg::CalcFillRes(long component, int step) {
  bool r = RunFillRes(int(component), step);
  // The arrays were kept between the solves, so they are dropped here however the run ended.
  ResetArrays(false);
  return r;
}

void CMWinVospDlg::ShowStepErrors() {
  // Without a main window no dialog is opened and the messages stay in m_messages.
  if (AfxGetMainWnd()) ShowErrors();
}

void CMWinVospDlg::ShowErrors() {
  if (m_messages.empty()) return;
  std::vector<CString> texts;
  std::vector<int> comps;
  for (const auto& m : m_messages) {
    texts.push_back(m.text);
    comps.push_back(m.component);
  }
  CErrDlg dlg(nullptr, texts, comps, GetRegimeTitle(-1));
  dlg.DoModal();
  m_messages.clear();
}

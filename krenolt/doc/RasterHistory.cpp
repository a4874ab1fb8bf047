// The history of raster placements: the rows of rasterb (all, or those near the map sheet), a
// preview of the chosen picture, deletion of a placement, and the choice of one for showing.
#include <algorithm>
#include <cmath>

#include "core/MessageBox.h"
#include "krenolt/IniFunc.h"
#include "krenolt/MapEnv.h"
#include "krenolt/RasterDlg.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/Picture.h"
#include "ui/WinMessages.h"
#include "../res/doc.h"

namespace {

// Runs a modal dialog over the rasterb table. Fill reads the rows into the list and into m_rows,
// and the RBID kept as each item's data links the two. The placement record is the caller's and
// may be null: it brings the database, scales and sheet filter, and OnOK copies the chosen row
// back into it. Selecting a row loads its picture for OnPaint to draw. Layout places the controls
// and does nothing until the list is attached.
const char kSection[] = "RASTERHIST";

CString Lower(CString s) {
  s.MakeLower();
  return s;
}

}  // namespace

// Finds how many picture units one map unit takes on each axis and estimates the picture's extent
// from the guides. With XNPIC 100 at map XN 0 and a ratio of 0.2, the left edge lies at 0 - 100 /
// 0.2 = -500.
bool RasterMeetsSheet(const RASTERB& r, const CRect& squares, int sizx, int sizy) {
  const double kx = (r.XKPIC - r.XNPIC) / (r.XK - r.XN), ky = (r.YKPIC - r.YNPIC) / (r.YK - r.YN);
  // A placement whose guides or map rectangle coincide has no extent to estimate.
  if (!std::isfinite(kx) || !std::isfinite(ky) || kx == 0 || ky == 0) return false;
  const double e[4] = {r.XN - r.XNPIC / kx, r.YN - r.YNPIC / ky, r.XK + r.XKPIC / kx, r.YK + r.YKPIC / ky};
  // Keeps the conversion to int below in range, since a double beyond the int limits has no
  // defined result there.
  for (double v : e)
    if (!std::isfinite(v) || std::fabs(v) > 2e9) return false;
  CRect extent{int(e[0]), int(e[1]), int(e[2]), int(e[3])};
  // A negative ratio turns an axis round and swaps its edges, while IntersectRect needs ordered
  // ones.
  extent.NormalizeRect();
  // The last square belongs to the sheet, hence the + 1: squares 2 to 3 of size 500 cover 1000 to
  // 2000.
  CRect sheet(squares.left * sizx, squares.top * sizy, (squares.right + 1) * sizx, (squares.bottom + 1) * sizy);
  CRect common;
  return common.IntersectRect(&extent, &sheet) != FALSE;
}

BEGIN_MESSAGE_MAP(CDRasterHistory, CDialog)
ON_WM_PAINT()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_BN_CLICKED(IDC_RHIST_DELETE, OnDelete)
ON_BN_CLICKED(IDC_RHIST_SHOW, OnShowPreview)
ON_BN_CLICKED(IDC_RHIST_SHEET, OnSheetOnly)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_RHIST_LIST, OnItemChanged)
ON_NOTIFY(NM_DBLCLK, IDC_RHIST_LIST, OnDblClk)
END_MESSAGE_MAP()

CDRasterHistory::CDRasterHistory(CWnd* parent, RASTERINFO* placement)
    : CDialog(IDD_RASTER_HISTORY, parent), m_info(placement) {
  m_goToRegion = GetIniInt(kSection, 0, "GOTOREG");
}

CDRasterHistory::~CDRasterHistory() = default;

void CDRasterHistory::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_RHIST_REGION, m_goToRegion);
}

BOOL CDRasterHistory::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect wr;
  GetWindowRect(&wr);
  CRect stored(GetIniInt(kSection, wr.left, "left"), GetIniInt(kSection, wr.top, "top"),
               GetIniInt(kSection, wr.right, "right"), GetIniInt(kSection, wr.bottom, "bottom"));
  if (stored.Width() > 0 && stored.Height() > 0) MoveWindow(&stored, FALSE);
  GetWindowRect(&wr);
  // A stored place may lie on a monitor that is no longer attached, and the window would then open
  // out of sight.
  if (!MonitorFromRect(&wr, MONITOR_DEFAULTTONULL)) CenterWindow();

  m_list.SubclassDlgItem(IDC_RHIST_LIST, this);
  Layout();
  GetDlgItem(IDC_RHIST_REGION)->ShowWindow(m_info && m_info->chooseShown ? SW_SHOW : SW_HIDE);
  GetDlgItem(IDC_RHIST_DELETE)->ShowWindow(m_info && m_info->deleteShown ? SW_SHOW : SW_HIDE);
  GetDlgItem(IDC_RHIST_HIDDEN)->ShowWindow(SW_HIDE);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_preview.reset();

  CRect lc;
  m_list.GetClientRect(&lc);
  const char* titles[9] = {nullptr, "XN", "XK", "YN", "YK", "XNP", "XKP", "YNP", "YKP"};
  for (int n = 0; n < 9; ++n) {
    // The eight number columns take 4 * 60 + 4 * 70 = 520 and the file column gets the rest, 380
    // in a list 900 wide.
    const int def = n == 0 ? lc.Width() - 520 : n < 5 ? 60 : 70;
    CString key;
    key.Format("COLWIDTH_%d", n);
    const int w = std::max(10, GetIniInt(kSection, def, key));
    CString title;
    if (n == 0)
      title.LoadString(IDS_RASTER_FILE_COLUMN);
    else
      title = titles[n];
    m_list.InsertColumn(n, title, n == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT, w);
    m_widths[n] = m_list.GetColumnWidth(n);  // as the list shows it
  }
  {
    CWaitCursor wait;
    Fill();
  }
  return TRUE;
}

// Returns the number of rows listed, or -1 without a placement, a database or an opened table.
// List and m_rows are emptied first, so a failure leaves no stale rows.
int CDRasterHistory::Fill() {
  m_list.DeleteAllItems();
  m_rows.clear();
  if (!m_info) return -1;
  CheckDlgButton(IDC_RHIST_SHEET, m_info->sheetOnly ? 1 : 0);
  CRRasterB rs(m_info->database);
  if (!m_info->database || sOpen(&rs, 1) != 1) return -1;
  int listed = 0;
  // Only the shown text is divided by the scales; m_rows keeps the table's values for OnOK. A
  // scale of 0 counts as 1 to avoid dividing by zero.
  const double sx = m_info->scaleX != 0 ? m_info->scaleX : 1, sy = m_info->scaleY != 0 ? m_info->scaleY : 1;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    RASTERB row = rs;
    // An empty DPI (a row of a program that did not know the column) is unknown.
    if (!rs.HasDPI() || rs.IsFieldNull(&rs.DPI)) row.DPI = -1;
    if (m_info->sheetOnly && !RasterMeetsSheet(row, m_info->squares, MapEnv().sizx, MapEnv().sizy)) continue;
    m_rows[row.RBID] = row;
    const int item = m_list.InsertItem(m_list.GetItemCount(), row.BMPFILE);
    m_list.SetItemData(item, DWORD_PTR(row.RBID));
    CString t;
    const double values[4] = {row.XN / sx, row.XK / sx, row.YN / sy, row.YK / sy};
    for (int i = 0; i < 4; ++i) {
      t.Format("%.2f", values[i]);
      m_list.SetItemText(item, 1 + i, t);
    }
    const LONG guides[4] = {row.XNPIC, row.XKPIC, row.YNPIC, row.YKPIC};
    for (int i = 0; i < 4; ++i) {
      t.Format("%ld", long(guides[i]));
      m_list.SetItemText(item, 5 + i, t);
    }
    ++listed;
  }
  rs.Close();
  return listed;
}

int CDRasterHistory::Selected() const { return m_list.m_hWnd ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1; }

// Loads a picture only when the selected file name differs, ignoring case, from the last one
// tried. The name is remembered even if loading fails, so an unreadable file is not tried again
// until another has been selected.
void CDRasterHistory::Preview() {
  const int item = Selected();
  if (IsDlgButtonChecked(IDC_RHIST_SHOW) && item >= 0) {
    auto it = m_rows.find(int(m_list.GetItemData(item)));
    if (it != m_rows.end() && Lower(it->second.BMPFILE) != Lower(m_lastPreview)) {
      m_lastPreview = it->second.BMPFILE;
      m_preview.reset();
      auto picture = std::make_unique<CPicture>();
      if (LoadPictureFile(m_lastPreview, *picture) == 0) m_preview = std::move(picture);
    }
  }
  if (CWnd* frame = GetDlgItem(IDC_RHIST_PREVIEW)) {
    CRect r;
    frame->GetWindowRect(&r);
    ScreenToClient(&r);
    InvalidateRect(&r, TRUE);
  }
}

void CDRasterHistory::OnItemChanged(NMHDR*, LRESULT* result) {
  Preview();
  if (result) *result = 0;
}

void CDRasterHistory::OnShowPreview() { Preview(); }

void CDRasterHistory::OnPaint() {
  // Created before the early returns because it validates the window; without it Windows would
  // keep sending WM_PAINT.
  CPaintDC dc(this);
  if (!m_preview || !m_preview->IsLoaded() || !IsDlgButtonChecked(IDC_RHIST_SHOW)) return;
  CWnd* frame = GetDlgItem(IDC_RHIST_PREVIEW);
  if (!frame) return;
  CRect r;
  frame->GetWindowRect(&r);
  ScreenToClient(&r);
  const CSize px = m_preview->GetPixelSize();
  if (px.cx <= 0 || px.cy <= 0 || r.IsRectEmpty()) return;
  // The picture is fitted without distortion: 800 by 400 in a frame of 200 by 200 has ratio 2
  // against 1, so the height becomes 200 / 2 = 100.
  const double ratio = double(px.cx) / px.cy;
  int w = r.Width(), h = r.Height();
  if (double(w) / h < ratio)
    h = int(w / ratio);
  else
    w = int(h * ratio);
  m_preview->Render(&dc, r.left, r.top, w, h);
}

void CDRasterHistory::OnSheetOnly() {
  // Fill reads the filter from the record, so it must be stored first. The change stays there even
  // if the dialog is cancelled.
  if (m_info) m_info->sheetOnly = IsDlgButtonChecked(IDC_RHIST_SHEET) ? 1 : 0;
  Fill();
}

void CDRasterHistory::OnDelete() {
  const int item = Selected();
  if (item < 0 || !m_info || !m_info->database) return;
  CString question;
  question.LoadString(IDS_RHIST_DELETE);
  if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  const int rbid = int(m_list.GetItemData(item));
  CString sql;
  sql.Format("DELETE FROM rasterb WHERE RBID=%d", rbid);
  // The row leaves the list and m_rows only after the database has reported success, so that they
  // keep matching the table.
  if (m_info->database->ExecuteSQLNet(sql) != 1) return;
  m_list.DeleteItem(item);
  m_rows.erase(rbid);
}

void CDRasterHistory::OnDblClk(NMHDR*, LRESULT* result) {
  if (Selected() >= 0) OnOK();
  if (result) *result = 0;
}

void CDRasterHistory::OnOK() {
  const int item = Selected();
  if (item < 0 || !m_info) return;
  auto it = m_rows.find(int(m_list.GetItemData(item)));
  if (it == m_rows.end()) return;
  if (!UpdateData(TRUE)) return;
  // Assigns only the RASTERB part of the record; members that RASTERINFO adds keep their values.
  static_cast<RASTERB&>(*m_info) = it->second;
  m_info->fromTable = true;
  // Fill puts -1 where the table has no DPI, which gives false here.
  m_info->dpiValid = it->second.DPI > 0;
  CRect wr;
  GetWindowRect(&wr);
  WriteIniInt(kSection, wr.left, "left");
  WriteIniInt(kSection, wr.right, "right");
  WriteIniInt(kSection, wr.top, "top");
  WriteIniInt(kSection, wr.bottom, "bottom");
  EndDialog(IDOK);
}

void CDRasterHistory::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  Layout();
}

void CDRasterHistory::Layout() {
  if (!m_list.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int m = 11;
  auto rectOf = [this](int id) {
    CRect r(0, 0, 0, 0);
    if (CWnd* w = GetDlgItem(id)) {
      w->GetWindowRect(&r);
      ScreenToClient(&r);
    }
    return r;
  };
  auto moveTo = [this](int id, int x, int y) {
    if (CWnd* w = GetDlgItem(id)) {
      CRect r;
      w->GetWindowRect(&r);
      w->MoveWindow(x, y, r.Width(), r.Height(), TRUE);
    }
  };
  CRect frame = rectOf(IDC_RHIST_PREVIEW);
  // The bottom row is placed first and the list takes what is left: with a client height of 400
  // and a preview of 100, frameTop is 289 and the list is 267 high.
  const int frameTop = client.bottom - m - frame.Height();
  moveTo(IDC_RHIST_PREVIEW, m, frameTop);
  m_list.MoveWindow(m, m, std::max(0, client.Width() - 2 * m), std::max(0, frameTop - m - m), TRUE);
  moveTo(IDC_RHIST_SHOW, m + frame.Width() + m, frameTop);
  CRect sheet = rectOf(IDC_RHIST_SHEET), region = rectOf(IDC_RHIST_REGION);
  moveTo(IDC_RHIST_SHEET, client.right - m - sheet.Width(), frameTop);
  moveTo(IDC_RHIST_REGION, client.right - m - region.Width(), frameTop + sheet.Height());
  CRect hidden = rectOf(IDC_RHIST_HIDDEN), del = rectOf(IDC_RHIST_DELETE);
  const int hiddenTop = client.bottom - m - hidden.Height();
  moveTo(IDC_RHIST_HIDDEN, m + frame.Width() + m, hiddenTop);
  moveTo(IDC_RHIST_DELETE, m + frame.Width() + m, hiddenTop - m - del.Height());
  CRect cancel = rectOf(IDCANCEL), ok = rectOf(IDOK);
  moveTo(IDCANCEL, client.right - m - cancel.Width(), client.bottom - m - cancel.Height());
  moveTo(IDOK, client.right - m - cancel.Width() - m - ok.Width(), client.bottom - m - ok.Height());
  Invalidate(TRUE);
}

void CDRasterHistory::OnDestroy() {
  if (m_list.m_hWnd)
    for (int n = 0; n < 9; ++n) {
      const int w = m_list.GetColumnWidth(n);
      // An untouched width is not stored, so a file column that was never resized goes on
      // following the list's width at the next start.
      if (w == m_widths[n]) continue;
      CString key;
      key.Format("COLWIDTH_%d", n);
      WriteIniInt(kSection, w, key);
    }
  CDialog::OnDestroy();
}

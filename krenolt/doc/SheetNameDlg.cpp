// The naming of a sheet of the sheet index (the name of the cell under a point, or its deletion)
// and the search of a sheet by its name.
#include "krenolt/SheetIndex.h"

#include <algorithm>
#include <cmath>

#include "core/MessageBox.h"
#include "krenolt/MapEnv.h"
#include "semvolt/CurBases.h"
#include "semvolt/NameSqPl.h"
#include "system/Profile.h"
#include "ui/Controls.h"
#include "ui/WinMessages.h"
#include "../res/doc.h"

BEGIN_MESSAGE_MAP(CEdNameCodCod, CDialog)
ON_BN_CLICKED(IDC_SHEETNAME_DELETE, OnDeleteName)
END_MESSAGE_MAP()

CEdNameCodCod::CEdNameCodCod(CWnd* view, double x, double y, bool findMode)
    : CDialog(IDD_SHEETNAME, view), m_pView(view), m_bFind(findMode) {
  // The two modes fill different members. A search only recalls the text last looked for, while
  // naming turns the map point into a sheet number and reads that sheet's current name.
  const MAPENV& e = MapEnv();
  if (findMode) {
    char buf[256] = {};
    GetPrivateProfileString("Cover", "FindNameP", "", buf, sizeof buf, e.fasqIni);
    m_text = buf;
    return;
  }
  // The coordinate is cut to a whole number and clamped at 0 before the division. With sizx 500, x
  // = 1250 gives column 2 and x = -30 gives column 0.
  m_sqx = std::max(0, int(x)) / std::max(1, e.sizx);
  m_sqy = std::max(0, int(y)) / std::max(1, e.sizy);
  if (CDatabNet* town = GetCurDB(2)) {
    CNameSqPl namer(town, GetCurDB(1));
    m_text = namer.NamePl(m_sqx, m_sqy);
  }
  // A name starting with '?' counts as no name, and so does the empty text left when GetCurDB(2)
  // gives no database. OnInitDialog then disables the delete button.
  m_bNoName = m_text.IsEmpty() || m_text[0] == '?';
}

CEdNameCodCod::~CEdNameCodCod() = default;

void CEdNameCodCod::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SHEETNAME_EDIT, m_text);
  // The check belongs directly after the DDX_Text of the same field, since a failed DDV returns
  // the focus to the control exchanged last.
  DDV_MaxChars(pDX, m_text, m_nLength);
}

// Returns the length a sheet name must have, taken from the precision of the recordset's first
// column, or 4 if no positive precision is reported. Returns -1 if the recordset can't be opened
// or an exception is thrown.
int SheetNameColumnLength() {
  CFCodCod rs(GetCurDB(1));
  // Only the column description is wanted, so the filter lets no row through.
  rs.m_strFilter = "False";
  try {
    if (sOpen(&rs, 1) != 1) return -1;
    CODBCFieldInfo info;
    rs.GetODBCFieldInfo(short(0), info);
    return info.m_nPrecision > 0 ? int(info.m_nPrecision) : 4;
  } catch (...) {
    return -1;
  }
}

BOOL CEdNameCodCod::OnInitDialog() {
  // The length has to be known before the base call, which runs DoDataExchange and so uses
  // m_nLength. A failed lookup ends the dialog as cancelled.
  m_nLength = SheetNameColumnLength();
  if (m_nLength < 0) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  CDialog::OnInitDialog();
  CString caption;
  if (m_bFind) {
    caption.LoadString(IDS_SHEETNAME_FIND);
  } else {
    CString f;
    f.LoadString(IDS_SHEETNAME_EDIT);
    caption.Format(f, m_sqx, m_sqy);
  }
  SetWindowText(caption);
  if (CWnd* del = GetDlgItem(IDC_SHEETNAME_DELETE)) {
    del->EnableWindow(!m_bNoName);
    if (m_bFind) del->ShowWindow(SW_HIDE);
  }
  if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_SHEETNAME_EDIT))) {
    edit->LimitText(UINT(m_nLength));
    edit->SetFocus();
    if (m_bNoName) edit->SetSel(0, -1);
  }
  // FALSE tells the dialog manager that the focus has already been set here; TRUE would move it to
  // the default control.
  return FALSE;
}

// Turns the refusals of StoreSheetName into messages and passes the result on. The callers close
// the dialog on 1 only, so after a refusal the user can correct the text.
int CEdNameCodCod::StoreName(bool erase) {
  int r = StoreSheetName(m_sqx, m_sqy, m_text, erase, m_nLength);
  CString text;
  switch (r) {
    case -3:
      text.LoadString(IDS_SHEETNAME_LENGTH);
      // Format writes into the string that also holds its format, so the format is passed as a
      // temporary copy.
      text.Format(CString(text), m_nLength);
      AfxMessageBox(text);
      break;
    case -4:
      AfxMessageBox(IDS_SHEETNAME_CHARS);
      break;
    case -2:
      AfxMessageBox(IDS_SHEETNAME_USED, MB_ICONEXCLAMATION);
      break;
    default:
      break;
  }
  return r;
}

// In naming mode OK stores the name; in find mode it searches for the sheet and shows it in the
// view.
void CEdNameCodCod::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (!m_bFind) {
    if (StoreName(false) == 1) EndDialog(IDOK);
    return;
  }
  // Written before the search, so the next find dialog offers this text even when nothing was
  // found.
  WritePrivateProfileString("Cover", "FindNameP", m_text, MapEnv().fasqIni);
  int sqx = 0, sqy = 0;
  if (!FindSheetByName(m_text, sqx, sqy)) {
    CString f, t;
    f.LoadString(IDS_SHEETNAME_NOT_FOUND);
    t.Format(f, m_text.GetString());
    AfxMessageBox(t);
    if (CWnd* edit = GetDlgItem(IDC_SHEETNAME_EDIT)) edit->SetFocus();
    return;
  }
  m_foundX = sqx, m_foundY = sqy;
  EndDialog(IDOK);
  if (auto* view = dynamic_cast<CRppView*>(m_pView)) view->ShowFoundSheet(sqx, sqy);
}

void CEdNameCodCod::OnDeleteName() {
  if (m_bFind || !UpdateData(TRUE)) return;
  if (StoreName(true) == 1) EndDialog(IDOK);
}

// Scrolls the index so that the found sheet lies as near the middle of the window as the edges
// allow, then puts the mouse pointer on it.
void CRppView::ShowFoundSheet(int sqx, int sqy) {
  CRppDoc* d = GetCoverDoc();
  if (!d || !m_hWnd) return;
  const MAPENV& e = MapEnv();
  const double n = std::max(1, e.coverSide);
  // The middle of the cover sheet in map units. For coverSide 2, sqx 4 and sizx 500 it is (4 + 1)
  // * 500 = 2500.
  const double mx = (sqx + n / 2) * e.sizx, my = (sqy + n / 2) * e.sizy;
  // The point in pixels of the logical area, x from the left and y from the top.
  int px = int(std::lround((mx - d->m_rcExtent.left) / std::max(1, d->m_nExtentW) * logW));
  // Map y grows upwards and pixel y downwards, hence the subtraction from logH.
  int py = int(std::lround(logH - (my - d->m_rcExtent.top) / std::max(1, d->m_nExtentH) * logH));
  CRect client;
  GetClientRect(&client);
  CPoint at(px, py);
  if (!d->IsOneScreen) {
    // Works on one axis: sets the scroll offset and returns where the point then lies in the
    // window. With size 1600, window 800 and half 400, p = 1000 scrolls 600 and returns 400, p =
    // 300 scrolls 0 and returns 300, and p = 1300 scrolls 800 and returns 500.
    auto place = [](int p, int half, int size, int clientSize, int& scroll) {
      scroll = p - half;
      if (scroll < 0) {
        scroll = 0;
        return p;
      }
      if (p + half > size) {
        scroll = std::max(0, size - clientSize);
        return p - scroll;
      }
      return half;
    };
    int sx = 0, sy = 0;
    at.x = place(px, client.Width() / 2, logW, client.Width(), sx);
    at.y = place(py, client.Height() / 2, logH, client.Height(), sy);
    ScrollToPosition(CPoint(sx, sy));
    InvalidateView(TRUE);
    UpdateWindow();
  }
  // Kept in client coordinates, so it must be stored before ClientToScreen changes the point in
  // place.
  m_ptFound = at;
  ClientToScreen(&at);
  SetCursorPos(at.x, at.y);
}

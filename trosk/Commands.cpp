// The scheme view's commands: the zoom tool with its factor dialog, the drawing order of the
// selected symbol, the cursor's coordinates, the copy of the scheme to the clipboard, the view's
// settings dialog and the repaint.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#include "semvolt/Selection.h"
#include "system/Profile.h"
#include "trosk/Resource.h"
#include "trosk/Trosk.h"
#include "trosk/Viewer.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"
#include "ui/Gdi.h"

namespace trosk {

// ---- the zoom tool

void CTrosk::StartZoom(int direction) {
  m_nZoomDir = direction;
  if (m_bShowZoomDlg) {
    // Starting the tool again while its dialog is still open replaces the old dialog with a new
    // one.
    delete m_pZoomDlg;
    m_pZoomDlg = new CPlusMinusDlg(this);
    m_pZoomDlg->m_bPlus = direction == 1;
    CString factor;
    factor.Format("%4.2f", m_dZoomFactor);
    m_pZoomDlg->m_strFactor = factor;
    m_pZoomDlg->Create();
    m_pZoomDlg->SetDlgItemText(IDC_TROSK_ZOOM_FACTOR, factor);
    m_pZoomDlg->m_strFactor = factor;
    m_pZoomDlg->ShowWindow(SW_SHOW);
  }
  // State 1 means a frame is wanted but not yet drawn; the first mouse move draws it and sets 2,
  // and LButtonDown goes back to 0.
  m_nZoomState = 1;
  m_rubber.SetRectEmpty();
  // The frame is the client area divided by the factor: 800 by 600 at factor 2 gives 400 by 300.
  m_zoomFrame =
      CSize(int(m_firstClient.Width() / m_dZoomFactor), int(m_firstClient.Height() / m_dZoomFactor));
  SetCapture();
}

void CTrosk::OnPlus() {
  StartZoom(1);
}

void CTrosk::OnMinus() {
  StartZoom(2);
}

void CTrosk::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bActive) return;
  if (m_bCoordinate && m_dScale > 0) {
    const CPoint pos = GetDeviceScrollPosition();
    CString text;
    // The vertical coordinate is counted upwards, so the pixel row is taken from the scroll
    // height. With scale 2, scroll position (100, 100), height 1000 and the cursor at (300, 300)
    // the text shows 400 / 2 / 10 = 20.00 and 600 / 2 / 10 = 30.00.
    text.Format(" ( %8.2f , %8.2f )", (pos.x + point.x) / m_dScale / 10,
                (m_nScrollHeight - pos.y - point.y) / m_dScale / 10);
    m_strCoordinate = text;
    SetStatusText(text, 1);
  }
  if (m_nZoomDir) {
    ::SetCursor(::LoadCursor(AfxFindResourceHandle(MAKEINTRESOURCE(IDC_TROSK_ZOOM_CURSOR), RT_CURSOR),
                             MAKEINTRESOURCE(IDC_TROSK_ZOOM_CURSOR)));
    CClientDC dc(this);
    if (m_nZoomState == 1) {
      // The cursor is the middle of the frame: a 400 by 300 frame at (200, 150) spans (0, 0) to
      // (400, 300).
      m_rubber = CRect(point.x - m_zoomFrame.cx / 2, point.y - m_zoomFrame.cy / 2,
                       point.x + m_zoomFrame.cx / 2, point.y + m_zoomFrame.cy / 2);
      StartSelection(&dc, point, &m_rubber, 4);
      m_nZoomState = 2;
    } else if (m_nZoomState == 2) {
      // A factor changed in the dialog resizes the frame.
      const double factor = m_pZoomDlg ? std::atof(m_pZoomDlg->m_strFactor.GetString()) : m_dZoomFactor;
      // An empty or unreadable factor comes out of atof as 0 and is ignored, so the frame keeps
      // its size while the user is still typing.
      if (factor > 0 && std::abs(factor - m_dZoomFactor) > 0.01) {
        ReleaseCapture();
        // The old frame has to be cleared while m_rubber still holds its rectangle; the lines
        // below overwrite it.
        ClearSelection(&dc, &m_rubber, 4, 0, PS_SOLID, 1);
        m_dZoomFactor = factor;
        m_zoomFrame = CSize(int(m_firstClient.Width() / factor), int(m_firstClient.Height() / factor));
        m_rubber = CRect(point.x - m_zoomFrame.cx / 2, point.y - m_zoomFrame.cy / 2,
                         point.x + m_zoomFrame.cx / 2, point.y + m_zoomFrame.cy / 2);
        StartSelection(&dc, point, &m_rubber, 4);
        SetCapture();
      }
      UpdateSelection(&dc, point, &m_rubber, 4, m_firstClient);
    }
    return;
  }
  SetStatusText("", 0);
  CScrollView::OnMouseMove(flags, point);
}

void CTrosk::LButtonDown(CPoint point) {
  if (!m_nZoomDir) return;
  CWaitCursor wait;
  if (m_pZoomDlg) {
    // The control is read only while the dialog has a window; otherwise the text last stored in
    // m_strFactor counts.
    if (m_pZoomDlg->GetSafeHwnd()) m_pZoomDlg->GetDlgItemText(IDC_TROSK_ZOOM_FACTOR, m_pZoomDlg->m_strFactor);
    const double factor = std::atof(m_pZoomDlg->m_strFactor.GetString());
    if (factor > 0) m_dZoomFactor = factor;
    m_pZoomDlg->DestroyWindow();
    delete m_pZoomDlg;
    // With the pointer null, OnMouseMove falls back to m_dZoomFactor and the next StartZoom has
    // nothing to delete.
    m_pZoomDlg = nullptr;
  }
  // A click before any mouse move finds state 1, with no frame on the screen to clear.
  if (m_nZoomState == 2) {
    CClientDC dc(this);
    ClearSelection(&dc, &m_rubber, 4, 0, PS_SOLID, 1);
  }
  m_nZoomState = 0;
  ReleaseCapture();
  // The direction is kept aside because the tool is switched off before the zoom runs.
  const int direction = m_nZoomDir;
  m_nZoomDir = 0;
  // Minus uses the reciprocal: factor 2 zooms by 2 for direction 1 and by 0.5 for direction 2.
  DoZoom(point, direction == 1 ? m_dZoomFactor : 1 / m_dZoomFactor, 4);
}

// ---- drawing order, coordinates, repaint

void CTrosk::MoveSelected(bool toFront) {
  CTroskDoc* doc = GetDocument();
  if (!doc || m_selection.empty()) return;
  // Only the first selected object moves, even when several are selected.
  CDrawObj* o = m_selection.front();
  auto& list = doc->GetObjects();
  auto it = std::find(list.begin(), list.end(), o);
  if (it == list.end()) return;
  // The list position is the drawing order, so the pointer is taken out and put back at the end
  // for the front or at the beginning for the back.
  list.erase(it);
  if (toFront)
    list.push_back(o);
  else
    list.insert(list.begin(), o);
  InvalObj(o);
}

void CTrosk::OnObjectMovetoback() {
  MoveSelected(false);
}

void CTrosk::OnObjectMovetofront() {
  MoveSelected(true);
}

void CTrosk::OnUpdateObjectMovetoback(CCmdUI* cmd) {
  cmd->Enable(m_selection.size() == 1);
}

void CTrosk::OnUpdateEnabled(CCmdUI* cmd) {
  cmd->Enable(TRUE);
}

void CTrosk::OnCoordinate() {
  m_bCoordinate = !m_bCoordinate;
}

void CTrosk::OnUpdateCoordinate(CCmdUI* cmd) {
  cmd->SetCheck(m_bCoordinate ? 1 : 0);
}

void CTrosk::OnReffer() {}

void CTrosk::OnWindowRefresh() {
  Invalidate(TRUE);
}

// ---- copy

bool CTrosk::DrawObjectsToBitmap(CBitmap& bitmap) {
  CTroskDoc* doc = GetDocument();
  // A left edge of -1 marks a client size not yet known; the bitmap is then 1 by 1, since a bitmap
  // needs at least one pixel each way.
  const int W = std::max(1, m_firstClient.left == -1 ? 1 : m_firstClient.Width());
  const int H = std::max(1, m_firstClient.left == -1 ? 1 : m_firstClient.Height());
  CClientDC screen(this);
  CDC dc;
  if (!doc || !dc.CreateCompatibleDC(&screen) || !bitmap.CreateCompatibleBitmap(&screen, W, H)) return false;
  CBitmap* old = dc.SelectObject(&bitmap);
  CBrush white;
  white.CreateSolidBrush(RGB(255, 255, 255));
  // The white fill comes before the mapping is set, while the rectangle still means pixels.
  dc.FillRect(CRect(0, 0, W, H), &white);
  // The window's own mapping of the scheme, its objects only (no background picture).
  OnPrepareDC(&dc, nullptr);
  dc.SetMapMode(MM_ISOTROPIC);
  // In an isotropic mapping the window extent must be set before the viewport extent, which is
  // fitted to it.
  dc.SetWindowExt(W, H);
  // The negative height turns the vertical axis upwards. Together with the origin below, height
  // m_nScrollHeight falls on pixel row 0 and m_nScrollHeight - 100 on row 100.
  dc.SetViewportExt(W, -H);
  dc.SetWindowOrg(0, m_nScrollHeight);
  dc.SetBkMode(TRANSPARENT);
  doc->Draw(&dc, nullptr);
  // The bitmap must leave the context before OnCopy reads its bits to save them.
  dc.SelectObject(old);
  return true;
}

void CTrosk::OnCopy() {
  CBitmap bitmap;
  if (!DrawObjectsToBitmap(bitmap)) return;
  // The clipboard takes the bitmap as the bytes of its file.
  char name[] = "/tmp/trosk-copy-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return;
  // Only the unique name is needed here; SaveDIBFile opens the file by that name itself.
  close(fd);
  std::vector<unsigned char> bytes;
  if (bitmap.SaveDIBFile(name)) {
    std::ifstream f(name, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  std::remove(name);
  // Without any bytes the clipboard is left alone, so a failed save doesn't lose what it held.
  if (bytes.empty() || !OpenClipboard(m_hWnd)) return;
  EmptyClipboard();
  SetClipboardBytes(CF_BITMAP, bytes.data(), bytes.size());
  CloseClipboard();
}

// ---- the settings dialog

CTroskSettingsDlg::CTroskSettingsDlg(CWnd* parent) : CDialog(IDD_TROSK_SETTINGS, parent) {}

void CTroskSettingsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_TROSK_PICTURE, m_nPicture);
  DDX_Radio(pDX, IDC_TROSK_POSCENTER, m_nPosCenter);
  DDX_Slider(pDX, IDC_TROSK_WHEEL, m_nSliderPos);
  DDX_Check(pDX, IDC_TROSK_PRINTRECT, m_nPrintRect);
}

BOOL CTroskSettingsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* slider = GetDlgItem(IDC_TROSK_WHEEL)) {
    // The range is set before the position, because a slider limits its position to the range it
    // has at that moment.
    slider->SendMessage(TBM_SETRANGE, FALSE, MAKELPARAM(1, 10));
    slider->SendMessage(TBM_SETPOS, TRUE, m_nSliderPos);
  }
  return TRUE;
}

void CTrosk::OnTroskSettings() {
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  CTroskSettingsDlg dlg(this);
  dlg.m_nPicture = doc->m_nPictureSetting;
  dlg.m_nPosCenter = m_nPosCenter;
  dlg.m_nSliderPos = m_nSliderPos;
  dlg.m_nPrintRect = m_nPrintRect;
  if (dlg.DoModal() == IDOK) {
    auto put = [](const char* section, const char* key, int value, const char* file) {
      CString text;
      text.Format("%d", value);
      WritePrivateProfileString(section, key, text, file);
    };
    // The picture setting belongs to the document and the other three to this view, so they are
    // stored back in different places.
    doc->m_nPictureSetting = dlg.m_nPicture;
    put("Trosk", "PictureOnTrosk", dlg.m_nPicture, "./fasq.ini");
    m_nPosCenter = dlg.m_nPosCenter;
    m_nSliderPos = std::clamp(dlg.m_nSliderPos, 1, 10);
    m_nPrintRect = dlg.m_nPrintRect;
    CString section;
    // These three settings are kept per system: with GetSystem() equal to 3 the section name ends
    // in "_System_3".
    section.Format("Глобальные настройки_System_%d", GetSystem());
    put(section, "PosCenter", m_nPosCenter, "./ravlet.ini");
    put(section, "SliderPos", m_nSliderPos, "./ravlet.ini");
    put(section, "PrintRect", m_nPrintRect, "./ravlet.ini");
  }
  // The views are updated after Cancel too, as this stands outside the IDOK branch.
  doc->UpdateAllViews(nullptr, 0, nullptr);
}

}  // namespace trosk

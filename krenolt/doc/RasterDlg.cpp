// The placement dialog of raster backgrounds: the picture in a frame with four sliders along it
// that move the guide lines; the guide rectangle can keep the proportions of the map sheet.
#include "krenolt/RasterDlg.h"

#include "core/MessageBox.h"

#include <algorithm>
#include <cmath>

#include "tolvar/MenuFunc.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/CommonDialogs.h"
#include "ui/Gdi.h"
#include "ui/Picture.h"
#include "ui/WinMessages.h"
#include "../res/doc.h"

namespace {

// The window rectangle of a control in the dialog's client coordinates.
CRect ChildRect(CWnd* dlg, int id) {
  CRect r(0, 0, 0, 0);
  if (CWnd* w = dlg->GetDlgItem(id)) {
    w->GetWindowRect(&r);
    dlg->ScreenToClient(&r);
  }
  return r;
}

void Place(CWnd* dlg, int id, int x, int y, int cx, int cy) {
  if (CWnd* w = dlg->GetDlgItem(id)) w->MoveWindow(x, y, std::max(cx, 0), std::max(cy, 0), TRUE);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDRaster, CDialog)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_BN_CLICKED(IDC_RASTER_CHOOSE, OnChoosePicture)
ON_BN_CLICKED(IDC_RASTER_GRID, OnRepaint)
ON_BN_CLICKED(IDC_RASTER_ASPECT, OnKeepAspect)
ON_BN_CLICKED(IDC_RASTER_MAGNIFY, OnRepaint)
ON_BN_CLICKED(IDC_RASTER_HISTORY, OnHistory)
END_MESSAGE_MAP()

CDRaster::CDRaster(CWnd* parent, const RASTERINFO& source) : CDialog(IDD_RASTER, parent), m_pParent(parent) {
  // The dialog works on its own copy of the placement; OnInitDialog fills in picture and guides,
  // the sliders change the guides, and OnOK stores the result.
  static_cast<RASTERINFO&>(*this) = source;
  // Without a holder from the source the picture is kept in the dialog itself, so holder is not
  // null from here on.
  if (!holder) {
    holder = &m_ownPicture;
    m_bOwnHolder = true;
  }
  chooseShown = false;
  deleteShown = true;
  // Sides of 3000 and 2000 map units at a scale of 10 give 300 and 200, a ratio of 1.5. The
  // absolute value allows for an axis that runs backwards; a zero scale or side falls back to a
  // square.
  const double w = scaleX != 0 ? (XK - XN) / scaleX : 0, h = scaleY != 0 ? (YK - YN) / scaleY : 0;
  m_aspect = (w != 0 && h != 0) ? std::fabs(w / h) : 1.0;
}

CDRaster::~CDRaster() = default;

CPicture* CDRaster::Picture() const { return holder && *holder ? holder->get() : nullptr; }

// An empty path asks the user for a file. The result is true only when a picture was loaded; with
// endOnFailure a cancelled choice or a failed load also closes the dialog.
bool CDRaster::LoadPicture(bool endOnFailure, const CString& path, const CRect* guides) {
  CString file = path;
  if (file.IsEmpty()) {
    CString filter, title;
    filter.LoadString(IDS_RASTER_FILTER);
    title.LoadString(IDS_RASTER_OPEN_TITLE);
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, filter, this);
    dlg.m_ofn.lpstrTitle = title;
    if (ChooseFile(dlg) == IDOK) file = dlg.GetPathName();
  }
  if (!file.IsEmpty()) {
    // The file is read into a new object, so that a failed load leaves the present picture and
    // BMPFILE as they were.
    auto picture = std::make_unique<CPicture>();
    long hr;
    {
      CWaitCursor wait;
      hr = LoadPictureFile(file, *picture);
    }
    if (hr == 0) {
      BMPFILE = file;
      *holder = std::move(picture);
      m_picSize = (*holder)->GetHimetricSize();
      // The size limit of the old graphics systems does not hold here: every size is drawn.
      if (guides) {
        m_initGuides = *guides;
        m_bInitGuides = true;
      }
      if (m_hWnd) {
        // The layout comes before the sliders: it sets their ranges for the new picture, and a
        // position set earlier would be cut to the old range.
        Layout(false);
        if (guides) SetSlidersFromGuides();
        Invalidate(TRUE);
      }
      return true;
    }
  }
  if (endOnFailure) EndDialog(IDCANCEL);
  return false;
}

BOOL CDRaster::OnInitDialog() {
  CDialog::OnInitDialog();
  // The sliders are attached before the picture is loaded, because Layout does nothing until the
  // first of them has a window.
  m_slX1.SubclassDlgItem(IDC_RASTER_X1, this);
  m_slX2.SubclassDlgItem(IDC_RASTER_X2, this);
  m_slY1.SubclassDlgItem(IDC_RASTER_Y1, this);
  m_slY2.SubclassDlgItem(IDC_RASTER_Y2, this);
  CheckDlgButton(IDC_RASTER_GRID, 0);
  CheckDlgButton(IDC_RASTER_MAGNIFY, 0);
  CheckDlgButton(IDC_RASTER_ASPECT, 1);
  if (LoadPicture(true, "", nullptr)) {
    PostMessage(WM_PAINT);
  } else {
    // LoadPicture has already ended the dialog here; only the message is left to show.
    AfxMessageBox(IDS_RASTER_NO_PICTURE, MB_ICONEXCLAMATION);
    return TRUE;
  }
  Layout(true);
  return TRUE;
}

void CDRaster::Layout(bool initial) {
  // A size message can arrive before OnInitDialog has attached the sliders.
  if (!m_slX1.m_hWnd) return;
  if (initial) {
    // The dialog opens as a centred square of nine tenths of the screen height: 972 pixels on a
    // screen 1080 high.
    const int side = int(0.9 * GetSystemMetrics(SM_CYSCREEN));
    const int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
    MoveWindow((sx - side) / 2, (sy - side) / 2, side, side, TRUE);
  }
  CRect client;
  GetClientRect(&client);
  // The frame leaves 50 pixels at the left and top for the sliders, 5 at the right and 50 below
  // for the buttons: a client area of 800 by 800 gives 745 by 700.
  const int fw = client.Width() - 55, fh = client.Height() - 100;
  Place(this, IDC_RASTER_FRAME, 50, 50, fw, fh);
  m_frame = CRect(50, 50, 50 + std::max(fw, 0), 50 + std::max(fh, 0));
  m_frameWnd = m_frame;
  // The sliders along the frame, widened so that the thumb's centre runs exactly along it.
  auto along = [&](CSliderCtrl& s, bool horizontal, int at) {
    if (horizontal)
      s.MoveWindow(50, at, fw, 20, TRUE);
    else
      s.MoveWindow(at, 50, 20, fh, TRUE);
    // Channel and thumb can be measured only once the slider has a size, hence the second move
    // below.
    CRect ch, thumb, wr;
    s.GetChannelRect(&ch);
    s.GetThumbRect(&thumb);
    s.GetClientRect(&wr);
    // The thumb's centre runs from half a thumb inside the channel's start to half a thumb
    // before its end.
    if (horizontal) {
      // With a channel starting at 8 and a thumb 11 wide, before is 13, so the slider starts at 37
      // and its thumb's centre at 50, the frame's edge.
      const int before = ch.left + thumb.Width() / 2, after = wr.Width() - ch.right + (thumb.Width() + 1) / 2;
      s.MoveWindow(50 - before, at, fw + before + after, 20, TRUE);
    } else {
      const int before = ch.top + thumb.Height() / 2, after = wr.Height() - ch.bottom + (thumb.Height() + 1) / 2;
      s.MoveWindow(at, 50 - before, 20, fh + before + after, TRUE);
    }
  };
  along(m_slX1, true, 5);
  along(m_slX2, true, 25);
  along(m_slY1, false, 5);
  along(m_slY2, false, 25);
  Place(this, IDC_RASTER_SPIN_X, client.Width() - 40, 25, 35, 20);
  Place(this, IDC_RASTER_SPIN_Y, 25, client.Height() - 40 - 35 - 5, 20, 35);
  Place(this, IDC_RASTER_ASPECT, 5, 5, 40, 40);
  const int row = client.Height() - 40, w = (client.Width() - 55) / 5;
  Place(this, IDC_RASTER_GRID, 5, row, 40, 30);
  Place(this, IDC_RASTER_MAGNIFY, 55, row, 40, 30);
  Place(this, IDC_RASTER_CHOOSE, 105, row, w, 30);
  const int cancelX = client.Width() - 5 - w, okX = cancelX - 10 - w;
  Place(this, IDCANCEL, cancelX, row, w, 30);
  Place(this, IDOK, okX, row, w, 30);
  Place(this, IDC_RASTER_HISTORY, 105 + w + 10, row, okX - 15 - (105 + w + 10), 30);

  // Until a picture size is known the former range stays.
  if (m_picSize.cx > 0 && m_picSize.cy > 0) m_range = GuideRange(CSize(fw, fh), m_picSize);
  for (CSliderCtrl* s : {&m_slX1, &m_slX2}) s->SetRangeMin(0), s->SetRangeMax(m_range.cx);
  for (CSliderCtrl* s : {&m_slY1, &m_slY2}) s->SetRangeMin(0), s->SetRangeMax(m_range.cy);
  if (initial) {
    // Without given guides the rectangle leaves a tenth free on every side: a range of 700 gives
    // 70 and 630.
    if (!m_bInitGuides) {
      m_initGuides = CRect(int(0.1 * m_range.cx), int(0.1 * m_range.cy), int(0.9 * m_range.cx), int(0.9 * m_range.cy));
      m_bInitGuides = true;
    }
    XNPIC = m_initGuides.left, YNPIC = m_initGuides.top, XKPIC = m_initGuides.right, YKPIC = m_initGuides.bottom;
    SetSlidersFromGuides();
  }
  // The lines are taken from the thumbs, so they can be found only after the sliders have been
  // moved and ranged.
  UpdateGuideLines();
  Invalidate(TRUE);
}

void CDRaster::SetSlidersFromGuides() {
  m_slX1.SetPos(XNPIC);
  m_slY1.SetPos(YNPIC);
  // A second guide may lie beyond the picture. Its slider is then hidden and the spin shown in its
  // place, while the field keeps the true value: with a range of 700, an XKPIC of 900 stays 900.
  m_bX2Inside = XKPIC <= m_range.cx;
  m_bY2Inside = YKPIC <= m_range.cy;
  m_slX2.SetPos(XKPIC);
  m_slY2.SetPos(YKPIC);
  m_slX2.ShowWindow(m_bX2Inside ? SW_SHOW : SW_HIDE);
  m_slY2.ShowWindow(m_bY2Inside ? SW_SHOW : SW_HIDE);
  GetDlgItem(IDC_RASTER_SPIN_X)->ShowWindow(m_bX2Inside ? SW_HIDE : SW_SHOW);
  GetDlgItem(IDC_RASTER_SPIN_Y)->ShowWindow(m_bY2Inside ? SW_HIDE : SW_SHOW);
  UpdateGuideLines();
}

void CDRaster::UpdateGuideLines() {
  // The centre of a slider's thumb in the dialog's coordinates.
  auto centre = [this](CSliderCtrl& s, bool horizontal) {
    CRect t;
    s.GetThumbRect(&t);
    s.MapWindowPoints(this, &t);
    return horizontal ? t.CenterPoint().x : t.CenterPoint().y;
  };
  m_x1 = centre(m_slX1, true);
  m_y1 = centre(m_slY1, false);
  // A guide outside the range is put one pixel past the frame, where the clipping in OnPaint hides
  // it.
  m_x2 = m_bX2Inside ? centre(m_slX2, true) : m_frame.right + 1;
  m_y2 = m_bY2Inside ? centre(m_slY2, false) : m_frame.bottom + 1;
}

void CDRaster::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // A dialog smaller than 400 by 400 pixels is made that size again.
  CRect wr;
  GetWindowRect(&wr);
  if (wr.Width() < 400 || wr.Height() < 400) {
    // The new size brings another size message, and that one does the layout.
    SetWindowPos(nullptr, 0, 0, std::max<int>(wr.Width(), 400), std::max<int>(wr.Height(), 400),
                 SWP_NOMOVE | SWP_NOZORDER);
    return;
  }
  Layout(false);
}

void CDRaster::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
  // Scroll messages of a slider carry the control itself; without one there is no guide to move.
  if (pScrollBar) GuideMoved(pScrollBar->GetDlgCtrlID());
}

void CDRaster::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
  if (pScrollBar) GuideMoved(pScrollBar->GetDlgCtrlID());
}

// Takes the new slider position into the placement and, while the proportions are kept, lets one
// second guide follow. The spins and the aspect check box come through here too, so that the same
// rules hold for them.
void CDRaster::GuideMoved(int sliderId) {
  const bool keep = IsDlgButtonChecked(IDC_RASTER_ASPECT) != 0;
  const int guide = sliderId == IDC_RASTER_X1 ? 0 : sliderId == IDC_RASTER_X2 ? 1 : sliderId == IDC_RASTER_Y1 ? 2 : 3;
  CSliderCtrl* slider = guide == 0 ? &m_slX1 : guide == 1 ? &m_slX2 : guide == 2 ? &m_slY1 : &m_slY2;
  const LONG v = slider->GetPos();
  if (!keep) {
    (guide == 0 ? XNPIC : guide == 1 ? XKPIC : guide == 2 ? YNPIC : YKPIC) = v;
  } else {
    // The second guides are remembered because the call below may change one that has to stay.
    const LONG x2 = XKPIC, y2 = YKPIC;
    MoveGuideKeepingAspect(*this, guide, v, m_aspect);
    // A second guide is moved by its own slider only while it lies on the picture's range.
    if (guide == 1 && !m_bX2Inside) XKPIC = x2;
    if (guide == 3 && !m_bY2Inside) YKPIC = y2;
    // A move of the first vertical or second horizontal guide adjusts XKPIC; the other two adjust
    // YKPIC.
    const bool derivedX = guide == 0 || guide == 3;  // the second vertical guide follows
    const LONG d = derivedX ? XKPIC : YKPIC;
    // A negative value leaves the follower's slider and spin as they are.
    if (d >= 0) {
      // With a range of 700 a derived 760 hides the slider and shows the spin; a later move that
      // brings it to 700 or less turns this back.
      const bool outside = d > (derivedX ? m_range.cx : m_range.cy);
      (derivedX ? m_bX2Inside : m_bY2Inside) = !outside;
      CSliderCtrl& follower = derivedX ? m_slX2 : m_slY2;
      if (outside) {
        follower.ShowWindow(SW_HIDE);
      } else {
        follower.SetPos(d);
        follower.ShowWindow(SW_SHOW);
      }
      GetDlgItem(derivedX ? IDC_RASTER_SPIN_X : IDC_RASTER_SPIN_Y)->ShowWindow(outside ? SW_SHOW : SW_HIDE);
    }
  }
  UpdateGuideLines();
  CRect r = m_frame;
  r.InflateRect(5, 5);
  // Only the frame and a small margin are redrawn, without erasing the background, which would
  // flicker during a drag.
  InvalidateRect(&r, FALSE);
}

BOOL CDRaster::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (hdr && hdr->code == UDN_DELTAPOS && (hdr->idFrom == IDC_RASTER_SPIN_X || hdr->idFrom == IDC_RASTER_SPIN_Y)) {
    // The spin brings the second guide of its axis back onto the picture.
    const bool x = hdr->idFrom == IDC_RASTER_SPIN_X;
    CSliderCtrl& s = x ? m_slX2 : m_slY2;
    // The guide returns a little inside the edge: a range of 710 gives 674.
    s.SetPos(int(0.95 * (x ? m_range.cx : m_range.cy)));
    s.ShowWindow(SW_SHOW);
    GetDlgItem(int(hdr->idFrom))->ShowWindow(SW_HIDE);
    (x ? m_bX2Inside : m_bY2Inside) = true;
    // The flag above has to be set by now, or GuideMoved would put the old outside value back
    // while the proportions are kept.
    GuideMoved(x ? IDC_RASTER_X2 : IDC_RASTER_Y2);
    // A nonzero result keeps the spin control from changing its own position.
    if (pResult) *pResult = 1;
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

// The picture is rendered once into memory and copied from there, also for the magnified strips.
// The order matters: the hatching, the picture, the magnified parts and the grid come first, so
// that the guide lines lie on top.
void CDRaster::OnPaint() {
  CPaintDC dc(this);
  CPicture* pic = Picture();
  // The paint context already exists at this point, so the area counts as painted even when
  // nothing is drawn.
  if (!pic || !pic->IsLoaded() || m_frame.IsRectEmpty()) return;
  const CSize px = pic->GetHimetricSize();
  const int fw = m_frame.Width(), fh = m_frame.Height();
  // The picture keeps its proportions; it lies in the frame's upper left corner, where the
  // sliders' ranges start, so that a guide's value is its place on the picture.
  int w = fw, h = fh;
  // The side that fills the frame first decides: a picture of 4000 by 2000 in a frame of 700 by
  // 700 becomes 700 by 350.
  if ((double(px.cx) / fw) / (double(px.cy) / fh) > 1)
    h = int(double(fw) * px.cy / px.cx);
  else
    w = int(double(fh) * px.cx / px.cy);
  m_fitted = CRect(m_frame.left, m_frame.top, m_frame.left + w, m_frame.top + h);
  CImageDC mem(std::max(w, 1), std::max(h, 1));
  pic->Render(&mem, 0, 0, w, h);
  {
    CBrush hatch;
    hatch.CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    CRgn rest, fitted;
    rest.CreateRectRgnIndirect(&m_frame);
    fitted.CreateRectRgnIndirect(&m_fitted);
    // Only the part of the frame beside the picture is hatched.
    rest.CombineRgn(&rest, &fitted, RGN_DIFF);
    dc.FillRgn(&rest, &hatch);
  }
  dc.BitBlt(m_fitted.left, m_fitted.top, w, h, &mem, 0, 0, SRCCOPY);

  CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
  CPen* old = dc.SelectObject(&dotted);
  // With the empty brush the rectangles below are outlines and leave the magnified picture
  // visible.
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  if (IsDlgButtonChecked(IDC_RASTER_MAGNIFY)) {
    // The integer division gives 6, so 12 pixels of the picture are stretched to 50.
    const int half = 25 / 4;  // the part of the picture within this distance of a line, four times wider
    for (int x : {m_x1, m_x2}) {
      if (x < m_fitted.left || x >= m_fitted.right) continue;
      dc.StretchBlt(x - 25, m_fitted.top, 50, h, &mem, x - m_fitted.left - half, 0, 2 * half, h, SRCCOPY);
      dc.Rectangle(x - 25, m_fitted.top, x + 25, m_fitted.bottom);
    }
    for (int y : {m_y1, m_y2}) {
      if (y < m_fitted.top || y >= m_fitted.bottom) continue;
      dc.StretchBlt(m_fitted.left, y - 25, w, 50, &mem, 0, y - m_fitted.top - half, w, 2 * half, SRCCOPY);
      dc.Rectangle(m_fitted.left, y - 25, m_fitted.right, y + 25);
    }
    // The corners are drawn after the strips, because where two strips cross each is magnified in
    // one direction only.
    const CPoint corners[] = {{m_x1, m_y1}, {m_x1, m_y2}, {m_x2, m_y2}, {m_x2, m_y1}};
    for (const CPoint& c : corners) {
      dc.StretchBlt(c.x - 25, c.y - 25, 50, 50, &mem, c.x - m_fitted.left - half, c.y - m_fitted.top - half, 2 * half,
                    2 * half, SRCCOPY);
      dc.Rectangle(c.x - 25, c.y - 25, c.x + 25, c.y + 25);
    }
  }
  // The minimum width keeps the step at one pixel or more; a step of zero would never end the
  // loops.
  if (IsDlgButtonChecked(IDC_RASTER_GRID) && w >= 10) {
    const double step = w / 10.0;
    for (double x = m_fitted.left; x <= m_fitted.right; x += step) {
      dc.MoveTo(int(x), m_fitted.top);
      dc.LineTo(int(x), m_fitted.bottom);
    }
    // The horizontal lines use the step of the width as well, so the cells are square.
    for (double y = m_fitted.top; y <= m_fitted.bottom; y += step) {
      dc.MoveTo(m_fitted.left, int(y));
      dc.LineTo(m_fitted.right, int(y));
    }
  }
  dc.SelectObject(oldBrush);
  CPen red(PS_SOLID, 1, RGB(255, 0, 0)), green(PS_SOLID, 1, RGB(0, 255, 0));
  dc.SelectObject(&red);
  // A second guide outside the range has its line beyond the frame; the clipping cuts off the
  // green rectangle there.
  dc.IntersectClipRect(&m_frame);
  auto vertical = [&](int x) { dc.MoveTo(x, m_frame.top), dc.LineTo(x, m_frame.bottom); };
  auto horizontal = [&](int y) { dc.MoveTo(m_frame.left, y), dc.LineTo(m_frame.right, y); };
  vertical(m_x1);
  horizontal(m_y1);
  if (m_bX2Inside) vertical(m_x2);
  if (m_bY2Inside) horizontal(m_y2);
  dc.SelectObject(&green);
  dc.MoveTo(m_x1, m_y1);
  dc.LineTo(m_x1, m_y2);
  dc.LineTo(m_x2, m_y2);
  dc.LineTo(m_x2, m_y1);
  dc.LineTo(m_x1, m_y1);
  // The first pen goes back before the local pens are destroyed, since a pen still selected cannot
  // be deleted.
  dc.SelectObject(old);
}

void CDRaster::OnRepaint() { Invalidate(TRUE); }

void CDRaster::OnKeepAspect() {
  // Switching the option on acts like a move of the first vertical guide to its present place, so
  // the rectangle takes the proportions at once. Switching it off changes no guide.
  if (IsDlgButtonChecked(IDC_RASTER_ASPECT)) GuideMoved(IDC_RASTER_X1);
}

void CDRaster::OnChoosePicture() { LoadPicture(false, "", nullptr); }

void CDRaster::OnHistory() {
  // The chosen placement arrives in this object's own fields, so the one shown is copied first;
  // the two flags lie outside the RASTERB part and are kept separately.
  const RASTERB shown = *this;
  const bool shownFromTable = fromTable, shownDpiValid = dpiValid;
  CDRasterHistory history(this, this);
  if (history.DoModal() != IDOK) return;
  CRect guides(XNPIC, YNPIC, XKPIC, YKPIC);
  if (!LoadPicture(false, BMPFILE, &guides)) {
    // The stored picture cannot be loaded: the placement shown stays, with its own file and guides.
    const CString file = BMPFILE;
    // The failed load left picture and sliders untouched, so the restored fields match what is on
    // the screen. The file name is taken before this line, which overwrites it.
    static_cast<RASTERB&>(*this) = shown;
    fromTable = shownFromTable, dpiValid = shownDpiValid;
    AfxMessageBox("Не удалось загрузить растр " + file + ": привязка не изменена.", MB_ICONEXCLAMATION);
  }
  Invalidate(TRUE);
}

void CDRaster::OnOK() {
  // EndDialog only marks the dialog as finished; the lines after it still run before DoModal
  // returns.
  EndDialog(IDOK);
  fromTable = false;
  // Each OK adds a new row, also for a placement taken from the history, and RBID becomes its
  // number, or -1 on failure.
  RBID = InsertRasterB(this);
  // The picture is shown all the same; the user learns that it will not be offered again.
  if (RBID == -1) AfxMessageBox("Привязка растра не записана в базу: в истории её не будет.", MB_ICONEXCLAMATION);
}

void CDRaster::OnCancel() {
  EndDialog(IDCANCEL);
  // Cancelling also empties a holder that came with the source, so its owner is left without a
  // picture.
  if (holder) holder->reset();
}

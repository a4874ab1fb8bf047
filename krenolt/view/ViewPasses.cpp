// Drawing outside the paint: one object at once, and the circles of a node placed by two
// distances from two reference points.
#include <algorithm>
#include <cmath>

#include "krenolt/EditEnv.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ScrTool.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "../res/view.h"

// Paints straight onto the client area between ordinary paints and runs the five clicks that place
// a point by two distances. DrawObjectNow sets up the scrolled map's coordinates on its own DC,
// and the blink timer uses it to redraw marked objects in alternating looks. PointByTwoDistances
// advances m_twoDistStep and fills in the centres, radii and crossings. DrawDistanceCircles reads
// those same fields, either to follow the mouse or to redraw what is already fixed. The fields of
// a stage are valid only once the step has passed it.
void CKrenoltView::DrawObjectNow(CScrObj* obj) {
  if (!obj || !m_hWnd) return;
  CClientDC dc(this);
  const CRect paint = m_rcPaint;
  m_rcPaint = m_rcVisible;
  // Logical y grows upwards from the bottom of the logical extent; one logical unit a pixel.
  dc.SetMapMode(MM_ANISOTROPIC);
  // Client y becomes m_logicalHeight - y - m_scrollY: with height 1000 and scroll 200, logical 700
  // lands on pixel 100. The extents below count only because the mode was set to anisotropic
  // first.
  dc.SetWindowOrg(0, m_logicalHeight);
  dc.SetViewportOrg(-m_scrollX, -m_scrollY);
  dc.SetWindowExt(1, 1);
  dc.SetViewportExt(1, -1);
  obj->Draw(&dc, this, true);
  obj->Draw(&dc, this, false);
  m_rcPaint = paint;
}

void CKrenoltView::OnTimer(UINT_PTR id) {
  if (id == kTourTimer) {
    RunTour();
    return;
  }
  if (id == kDynTimer) {
    if (CWinApp* app = AfxGetApp()) app->OnIdle(0);
    OnDynTimer();
    return;
  }
  if (id != kBlinkTimer) {
    CScrollView::OnTimer(id);
    return;
  }
  // The objects of the active selection alternate between their marked and plain looks.
  static bool plainPhase = false;
  plainPhase = !plainPhase;
  CKrenoltDoc* doc = GetDocument();
  if (!doc) return;
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    const int mark = o->GetMark(), state = o->m_SELCOLOR;
    // Only objects that carry a mark or a selection state, and whose level is on, take part in the
    // blinking.
    if ((mark <= 0 && state <= 0) || !doc->IsLevelOn(o->m_DLEVEL)) continue;
    // The mark and state are zeroed just for the drawing and put back straight after it, so the
    // selection itself outlives the tick.
    if (plainPhase) o->SetMark(0), o->m_SELCOLOR = 0;
    DrawObjectNow(o);
    if (plainPhase) o->SetMark(mark), o->m_SELCOLOR = state;
  }
}

namespace {

void Circle(CDC* dc, CPoint c, int r) { dc->Ellipse(c.x - r, c.y - r, c.x + r, c.y + r); }

}  // namespace

CPoint CKrenoltView::WorldToClient(double x, double y) { return CPoint(WorldToClientX(x), WorldToClientY(y)); }

bool CKrenoltView::DrawDistanceCircles(bool moving, int x, int y) {
  if (!EditEnv().PrivNode || !m_hWnd) return false;
  CClientDC dc(this);
  const int oldBk = dc.SetBkMode(TRANSPARENT);
  CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
  const CPoint a = WorldToClient(m_twoDistAX, m_twoDistAY), b = WorldToClient(m_twoDistBX, m_twoDistBY);
  const CPoint i1 = WorldToClient(m_twoDistI1X, m_twoDistI1Y), i2 = WorldToClient(m_twoDistI2X, m_twoDistI2Y);
  const double d = std::hypot(double(i1.x - i2.x), double(i1.y - i2.y));
  // A marker's radius is a sixth of the gap between the crossings: 120 pixels apart gives 20. Two
  // separate markers therefore don't overlap, and the mouse is in one of them at most.
  const int marker = int(d / 6);
  bool drawn = true;
  if (moving) {
    const int step = m_twoDistStep;
    if (step <= 1 || step == 3) {
      // These steps wait for a reference point, so there is no radius to show; the negative
      // position tells the next distance step that it has no old circle to erase.
      m_ptRubber = CPoint(-1, -1);
      drawn = false;
    } else if (step == 2 || step == 4) {
      // The circle through the mouse about the reference point: the last one erased first.
      const CPoint c = step == 2 ? a : b;
      CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
      CPen* old = dc.SelectObject(&pen);
      // With this raster mode a second identical circle restores the pixels, so erasing must
      // repeat the exact centre and rounding of the last drawing.
      const int rop = dc.SetROP2(R2_NOTXORPEN);
      if (m_ptRubber.x >= 0 && m_ptRubber.y >= 0)
        Circle(&dc, c, int(std::lround(std::hypot(double(m_ptRubber.x - c.x), double(m_ptRubber.y - c.y)))));
      const int r = int(std::lround(std::hypot(double(x - c.x), double(y - c.y))));
      Circle(&dc, c, r);
      dc.SetROP2(rop);
      dc.SelectObject(old);
      CString text, value;
      text.LoadString(step == 2 ? IDS_VIEW_FIRST_DISTANCE : IDS_VIEW_SECOND_DISTANCE);
      // Pixels go back to world units before mash is applied: radius 50 at scale 2 is 25 units
      // times mash.
      value.Format(" (%5.2f)", r / m_scale * MapEnv().mash);
      SetToolHint(text + value, true, 1);
    } else if (step == 5) {
      // The intersection under the mouse is the chosen one.
      const CPoint points[2] = {i1, i2};
      for (int i = 0; i < 2; ++i) {
        const bool near = std::hypot(double(x - points[i].x), double(y - points[i].y)) <= marker;
        // 1 stands for the first crossing and 0 for the second; away from both markers the last
        // choice stays, and the click of step 5 takes it.
        if (near) m_twoDistChoice = i == 0 ? 1 : 0;
        CPen pen(PS_SOLID, 1, near ? RGB(50, 50, 255) : RGB(50, 255, 50));
        CPen* old = dc.SelectObject(&pen);
        Circle(&dc, points[i], marker);
        dc.SelectObject(old);
      }
    }
    if (drawn) m_ptRubber = CPoint(x, y);
  } else if (m_twoDistStep <= 1) {
    drawn = false;
  } else if (m_twoDistStep >= 3) {
    CPen pen(PS_DOT, 1, RGB(50, 255, 50));
    CPen* old = dc.SelectObject(&pen);
    Circle(&dc, a, int(std::lround(m_scale * m_twoDistR1)));
    // The second radius and the crossings are known only after the click of step 4.
    if (m_twoDistStep >= 5) {
      Circle(&dc, b, int(std::lround(m_scale * m_twoDistR2)));
      Circle(&dc, i1, marker);
      Circle(&dc, i2, marker);
    }
    dc.SelectObject(old);
  }
  dc.SelectObject(oldBrush);
  dc.SetBkMode(oldBk);
  return drawn;
}

// Returns 0 outside this mode, 1 when a step was taken, 2 when pt now holds the chosen crossing in
// client pixels, and 3 when the circles don't meet.
int CKrenoltView::PointByTwoDistances(CPoint& pt) {
  if (!EditEnv().PrivNode) return 0;
  const double x = ClientToWorldX(pt.x), y = ClientToWorldY(pt.y);
  switch (m_twoDistStep) {
    case 1: m_twoDistAX = x, m_twoDistAY = y; break;
    case 2: m_twoDistR1 = std::hypot(x - m_twoDistAX, y - m_twoDistAY); break;
    case 3: m_twoDistBX = x, m_twoDistBY = y; break;
    case 4: {
      m_twoDistR2 = std::hypot(x - m_twoDistBX, y - m_twoDistBY);
      const double dx = m_twoDistBX - m_twoDistAX, dy = m_twoDistBY - m_twoDistAY, d = std::hypot(dx, dy);
      // With the centres 10 apart, radii 3 and 4 don't reach each other, and radii 15 and 3 put
      // one circle inside the other. Testing d first also keeps zero out of the divisions below.
      if (d <= 0 || m_twoDistR1 + m_twoDistR2 < d || std::fabs(m_twoDistR1 - m_twoDistR2) > d) {
        m_twoDistStep = 0;
        InvalidateView(FALSE);
        return 3;
      }
      // The crossings: from A along AB to the chord's foot, then across on both sides.
      const double a = (m_twoDistR1 * m_twoDistR1 - m_twoDistR2 * m_twoDistR2 + d * d) / (2 * d);
      // For A (0,0), B (10,0) and radii 6 and 8, a is 3.6 and h is 4.8, giving crossings (3.6,
      // 4.8) and (3.6, -4.8). The maximum stops rounding from making the root's argument negative
      // when the circles just touch.
      const double h = std::sqrt(std::max(0.0, m_twoDistR1 * m_twoDistR1 - a * a));
      const double fx = m_twoDistAX + a * dx / d, fy = m_twoDistAY + a * dy / d;
      m_twoDistI1X = fx - h * dy / d, m_twoDistI1Y = fy + h * dx / d;
      m_twoDistI2X = fx + h * dy / d, m_twoDistI2Y = fy - h * dx / d;
      m_twoDistChoice = 1;
      break;
    }
    case 5: {
      pt = m_twoDistChoice ? WorldToClient(m_twoDistI1X, m_twoDistI1Y) : WorldToClient(m_twoDistI2X, m_twoDistI2Y);
      m_twoDistI1X = m_twoDistI1Y = m_twoDistI2X = m_twoDistI2Y = -1.0;
      m_twoDistStep = 0;
      ClearToolHints(this);
      InvalidateView(FALSE);
      return 2;
    }
    default: break;
  }
  // A call at step 0 stores nothing and only moves on to step 1, which asks for the first point.
  // The hint is looked up by the new step, so it names the click to come.
  m_twoDistStep = BYTE(m_twoDistStep + 1);
  static const UINT hints[] = {0, IDS_VIEW_FIRST_POINT, IDS_VIEW_FIRST_DISTANCE, IDS_VIEW_SECOND_POINT,
                               IDS_VIEW_SECOND_DISTANCE, IDS_VIEW_CHOOSE_POINT};
  if (m_twoDistStep < 6) SetToolHintId(hints[m_twoDistStep], true, 0);
  ShowToolHints(this);
  return 1;
}

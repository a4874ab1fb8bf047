// Shape correction by drawing type: the geometry of the selected objects made what their type's
// drawing settings prescribe, the objects that follow a node moving with its figure.
#include "krenolt/ShapeByType.h"

#include <cmath>
#include <vector>

#include "core/MessageBox.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/NodeTool.h"
#include "krenolt/ScrTool.h"
#include "krenolt/UstTp.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/PlaneGeom.h"

namespace {
// Corrects the geometry of each selected line, node or label to the settings of its drawing type.
// Closed lines go through dirangl, node figures are mapped onto prescribed sides or freed of
// shear, and labels get their height, length and direction. When a node figure is mapped or
// unsheared, the same transformation about its first point is applied to the linked objects other
// than names. Changes are logged before the points are altered and flushed once at the end.
// Coordinates are whole thousandths of the units used in the settings.
constexpr double kPi = 3.14159;  // as the stored directions of labels were always computed
int Round(double v) { return int(std::lround(v)); }

// The points of an object that a correction of a node's figure moves, by kind.
template <typename F>
void ForMovedPoints(CScrObj* obj, F f) {
  // The stored count and the array size may differ, so the smaller one bounds the indexes.
  const int n = std::min<int>(obj->m_NUMPOINT, obj->GetPointCount());
  switch (obj->m_VIDOBJ) {
    case VID_BRANCH:
      // One end of the branch moves: the last point when the high code is nonzero, otherwise the
      // first.
      if (n > 0) f(obj->m_XY[obj->GetCodeHigh() ? n - 1 : 0]);
      break;
    case VID_NODE:
    case VID_EDGE:
      // Point 0 stays where it is; for the node itself it is the fixed centre of the
      // transformation.
      for (int i = 1; i < n; ++i) f(obj->m_XY[i]);
      break;
    case VID_NODENAME:
      // The third point of a label holds its height in x, not a place on the map, so it must not
      // be transformed.
      for (int i = 0; i < 2 && i < n; ++i) f(obj->m_XY[i]);
      break;
    default:
      break;
  }
}
}  // namespace

// Takes the longer of the two sides from point 0 as the axis, with sine s and cosine c, and k as
// the shorter side's run along the axis per unit across it. Sides (4000,0) and (1000,2000) give
// s=0, c=1, k=0.5. Use the results only on true: a zero or parallel side gives false.
bool GetShearFrame(const CScrObj* obj, double& s, double& c, double& k) {
  if (obj->GetPointCount() < 3) return false;
  const CPoint P0 = obj->m_XY[0];
  const double ux = obj->m_XY[1].x - P0.x, uy = obj->m_XY[1].y - P0.y;
  const double wx = obj->m_XY[2].x - P0.x, wy = obj->m_XY[2].y - P0.y;
  const bool wLonger = std::hypot(wx, wy) >= std::hypot(ux, uy);
  const double Lx = wLonger ? wx : ux, Ly = wLonger ? wy : uy, Sx = wLonger ? ux : wx, Sy = wLonger ? uy : wy;
  const double r = std::hypot(Lx, Ly);
  if (r == 0) return false;
  s = Ly / r;
  c = Lx / r;
  const double den = c * Sy - s * Sx;
  if (den == 0) return false;
  k = (s * Sy + c * Sx) / den;
  return true;
}

void UnshearPoint(CPoint& p, int x0, int y0, double s, double c, double k) {
  const double dx = p.x - x0, dy = p.y - y0;
  // q is the distance across the axis and t the one along it with the shear removed. With k=0.5
  // the side (1000,2000) gets q=2000, t=1000-1000=0 and becomes (0,2000), at right angles to the
  // axis.
  const double q = dy * c - dx * s;
  const double t = dy * s + dx * c - q * k;
  p = CPoint(Round(t * c - q * s + x0), Round(q * c + t * s + y0));
}

// Solves for the matrix that takes the side to point 1 onto (a,b) and the side to point 2 onto
// (c,d). Sides (1000,0) and (0,1000) with targets (2000,0) and (0,500) give m11=2, m22=0.5 and
// zeros elsewhere. Sides on one line have no solution and return false.
bool GetFigureMap(const CScrObj* obj, double& m11, double& m12, double& m21, double& m22, double a, double b,
                  double c, double d) {
  if (obj->GetPointCount() < 3) return false;
  const CPoint P0 = obj->m_XY[0];
  const double x1 = obj->m_XY[1].x - P0.x, y1 = obj->m_XY[1].y - P0.y;
  const double x2 = obj->m_XY[2].x - P0.x, y2 = obj->m_XY[2].y - P0.y;
  const double D = x2 * y1 - y2 * x1;
  if (D == 0) return false;
  m11 = (y1 * c - y2 * a) / D;
  m12 = (x2 * a - x1 * c) / D;
  m21 = (y1 * d - y2 * b) / D;
  m22 = (x2 * b - x1 * d) / D;
  return true;
}

void MapPoint(CPoint& p, int x0, int y0, double m11, double m12, double m21, double m22) {
  const double dx = p.x - x0, dy = p.y - y0;
  p = CPoint(Round(dx * m11 + dy * m12 + x0), Round(dx * m21 + dy * m22 + y0));
}

void UnshearObject(CScrObj* obj, int x0, int y0, double s, double c, double k) {
  ForMovedPoints(obj, [&](CPoint& p) { UnshearPoint(p, x0, y0, s, c, k); });
}

void MapObject(CScrObj* obj, int x0, int y0, double m11, double m12, double m21, double m22) {
  ForMovedPoints(obj, [&](CPoint& p) { MapPoint(p, x0, y0, m11, m12, m21, m22); });
}

// Returns how many selected objects were corrected; linked objects moved along with a node are not
// counted.
int ShapeSelectionByType(CKrenoltView* view) {
  CKrenoltDoc* doc = view->GetDocument();
  if (!doc || view->m_listSel.IsEmpty()) return 0;
  int changed = 0;
  bool first = true;
  auto record = [&](CScrObj* o) {
    // The corrected objects are one operation: the first one opens it.
    doc->LogChange(o, first, 1, true);
    first = false;
  };
  for (POSITION pos = view->m_listSel.GetTailPosition(); pos;) {
    CScrObj* obj = view->m_listSel.GetPrev(pos);
    // The settings of the object's own system's type (a town object's are not the network's); the
    // figure kind of a node type is the current network's.
    const int cn = obj->m_CNNUM;
    obj->SetMark(101);
    bool did = false;
    if (obj->m_VIDOBJ == VID_LINE) {
      const CUstTpLine* set = FindUstTpLine(cn, VID_LINE, obj->m_TYPE);
      const int n0 = obj->m_NUMPOINT;
      if (obj->IsClosed() && set && (set->TypEq == 1 || set->TypEq == 3)) {
        // An even point count is refused with a message: 4 points stop here, 5 go on.
        if (n0 % 2 == 0) {
          AfxMessageBox(24566, MB_ICONEXCLAMATION);
        } else {
          // The spare 100 places leave room for dirangl to return more points than it was given,
          // which the resizing below also allows for.
          std::vector<double> xs(size_t(n0) + 100), ys(size_t(n0) + 100);
          for (int i = 0; i < n0; ++i) xs[size_t(i)] = obj->m_XY[i].x / 1000.0, ys[size_t(i)] = obj->m_XY[i].y / 1000.0;
          int n = n0;
          // A negative result leaves the line as it was, since nothing has been logged or copied
          // back yet.
          if (dirangl(&n, xs.data(), ys.data(), set->TypEq, set->Kd, set->iKd) < 0) {
            AfxMessageBox(24566, MB_ICONEXCLAMATION);
          } else {
            record(obj);
            if (obj->GetPointCount() < n) obj->m_XY.SetSize(n);
            for (int i = 0; i < n; ++i) obj->m_XY[i] = CPoint(Round(1000 * xs[size_t(i)]), Round(1000 * ys[size_t(i)]));
            obj->SetNumPoint(n);
            did = true;
          }
        }
      }
    } else if (obj->m_VIDOBJ == VID_NODE) {
      const CUstTpNode* set = FindUstTpNode(cn, VID_NODE, obj->m_TYPE);
      double size = 0;
      DWORD c1 = 0, c2 = 0, c3 = 0;
      BYTE sub = 0, form = 0;
      FindCorrespDraw(GetCurCnNum(), obj->m_TYPE, &size, &c1, &c2, &c3, &sub, &form);
      if (set && form == 1 && obj->GetPointCount() >= 3) {
        const int x0 = obj->m_XY[0].x, y0 = obj->m_XY[0].y;
        double m11, m12, m21, m22, s, c, k;
        // PrimEx decides between the two corrections, so at most one of them applies. If neither
        // can be computed, the node is neither logged nor moved.
        const bool mapped = set->PrimEx && GetFigureMap(obj, m11, m12, m21, m22, 1000 * set->dx1, 1000 * set->dy1,
                                                        1000 * set->dx2, 1000 * set->dy2);
        const bool squared = !set->PrimEx && set->Vid == 1 && GetShearFrame(obj, s, c, k);
        if (mapped || squared) {
          record(obj);
          auto apply = [&](CScrObj* o) {
            if (mapped) MapObject(o, x0, y0, m11, m12, m21, m22);
            else UnshearObject(o, x0, y0, s, c, k);
          };
          apply(obj);
          for (POSITION l = doc->m_LinkedList.GetHeadPosition(); l;) {
            CScrObj* o = doc->m_LinkedList.GetNext(l);
            if (o->m_VIDOBJ == VID_NODENAME) continue;
            record(o);
            o->SetMark(101);
            apply(o);
            o->SetPosition(view);
            doc->MoveToIndexExtra(o);
            view->InvalidateObj(o, TRUE, TRUE);
            o->SetMark(0);
          }
          did = true;
        }
      } else if (set && form == 3 && set->PrimEx && obj->GetPointCount() >= 2) {
        record(obj);
        // In this form the x of point 1 holds the radius, not a position: a Radius of 2.5 is
        // stored as 2500.
        obj->m_XY[1].x = Round(1000 * set->Radius);
        did = true;
      }
    } else if (IsVidobjText(obj->m_VIDOBJ) && obj->m_VIDOBJ <= 12 && obj->GetPointCount() >= 3) {
      const CUstTpName* set = FindUstTpName(cn, obj->m_VIDOBJ, obj->m_TYPE);
      if (set) {
        record(obj);
        const double x0 = obj->m_XY[0].x / 1000.0, y0 = obj->m_XY[0].y / 1000.0;
        const double x1 = obj->m_XY[1].x / 1000.0, y1 = obj->m_XY[1].y / 1000.0;
        const double h = set->PrimTextH ? set->TextH : obj->m_XY[2].x / 1000.0;
        const double l = set->PrimTextW ? TextChars(obj->m_NAME) * set->TextW : std::hypot(x1 - x0, y1 - y0);
        // The present direction is kept unless Direct is 1 (level), 2 (a quarter turn) or 3 (half
        // of that).
        double a = std::atan2(y1 - y0, x1 - x0);
        if (set->Direct == 1) a = 0;
        else if (set->Direct == 2) a = kPi * 0.5;
        else if (set->Direct == 3) a = kPi * 0.25;
        // The start point stays and the end is set from it: start (10,20), length 4 and Direct 1
        // give (14000,20000).
        obj->m_XY[1] = CPoint(Round(1000 * (x0 + l * std::cos(a))), Round(1000 * (y0 + l * std::sin(a))));
        obj->m_XY[2].x = Round(1000 * h);
        did = true;
      }
    }
    if (did) {
      ++changed;
      // Position and index follow from the points, so they are renewed after the correction.
      obj->SetPosition(view);
      doc->MoveToIndexExtra(obj);
    }
    obj->SetMark(1);
    view->InvalidateObj(obj, TRUE, TRUE);
  }
  if (changed) doc->FlushGraphChanges();
  return changed;
}

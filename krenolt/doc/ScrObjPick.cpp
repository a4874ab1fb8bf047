// Picking screen objects: the distance of a point from an object by kind, and whether the object
// may be picked in the view's edit mode with the database's settings.
#include <cmath>
#include <vector>

#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ScrObj.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/NetGraph.h"

namespace {

// A key that GetKeyValue leaves unwritten reads as false, because v starts at 0. The base argument
// takes the codes -1 and -2 as well, which CanSelect picks according to the object's m_NREG.
bool Setting(int base, const char* key) {
  int v = 0;
  GetKeyValue(base, "", key, 0, v);
  return v != 0;
}
// Only the low byte survives, since the callers store it in an unsigned char: 7 stays 7, 256
// becomes 0.
int SettingByte(int base, const char* key) {
  int v = 0;
  GetKeyValue(base, "", key, 0, v);
  return v & 0xFF;
}

// The logical points of an object.
void LogicalPoints(const SCROBJ& o, CKrenoltView* v, std::vector<double>& xs, std::vector<double>& ys) {
  // The stored count may exceed the array, so the smaller one bounds the loop. A negative count
  // gives empty vectors, which DistToPolyline reports as -1.
  int n = std::min<int>(o.m_NUMPOINT, int(o.m_XY.GetSize()));
  xs.resize(size_t(std::max(n, 0)));
  ys.resize(xs.size());
  for (int i = 0; i < n; ++i) {
    // Stored coordinates are thousandths of the unit the view converts: 2500 goes in as 2.5.
    xs[size_t(i)] = v->WorldToLogicalX(o.m_XY[i].x / 1000.0);
    ys[size_t(i)] = v->WorldToLogicalY(o.m_XY[i].y / 1000.0);
  }
}

// The edit mode that picks a kind (0: none).
int ModeOfKind(int kind) {
  switch (kind) {
    case 3: return 2;
    case 0: return 3;
    // This is the only kind whose mode depends on the environment, so the same object needs mode
    // 10 under graphic input and mode 5 otherwise.
    case 4: return MapEnv().graphicInput ? 10 : 5;
    case 2: return 7;
    case 7: return 8;
    case 5: return 9;
    case 6: return 11;
    case 8: return 12;
    case 9: return 13;
    case 10: return 14;
    case 11: return 15;
    case 15: return 16;
    case 12: return 17;
    default: return 0;
  }
}

}  // namespace

// On entry *n is the number of points; for two or more points it returns as the index of the
// nearest segment. The caller must therefore pass a copy of its count. No points give -1 in both
// results.
double DistToPolyline(double x, double y, const double* xs, const double* ys, int* n) {
  if (*n <= 0) {
    *n = -1;
    return -1.0;
  }
  if (*n == 1) return std::hypot(x - xs[0], y - ys[0]);
  double best = 0;
  int index = -1;
  for (int i = 0; i + 1 < *n; ++i) {
    double dx = xs[i + 1] - xs[i], dy = ys[i + 1] - ys[i];
    double L = std::hypot(dx, dy), d;
    // A segment without length has no direction to divide by. It gets the distance 1000, so a
    // nearer real segment wins over it.
    if (L <= 0) {
      d = 1000.0;
    } else {
      double ux = dx / L, uy = dy / L, vx = x - xs[i], vy = y - ys[i];
      // t is the position of the point's projection along the segment. For the segment
      // (0,0)-(10,0), the point (3,4) gives t = 3 and the perpendicular distance 4; the point
      // (13,4) gives t = 13, past the end, so the distance to (10,0) counts: 5.
      double t = ux * vx + uy * vy;
      if (t < 0)
        d = std::hypot(vx, vy);
      else if (t > L)
        d = std::hypot(x - xs[i + 1], y - ys[i + 1]);
      else
        d = std::fabs(ux * vy - uy * vx);
    }
    // The strict comparison keeps the earlier segment on a tie, as at a shared vertex.
    if (index < 0 || d < best) best = d, index = i;
  }
  *n = index;
  return best;
}

// Decides by the line type's record and the settings of the base concerned. The mode byte is
// written as soon as the setting allows it, before the technical test, so it can be set even when
// the result is false; use it only after true.
bool IsLineSelectable(int level, int kind, int type, unsigned char* mode) {
  if (kind != VID_LINE) return false;
  int group = -1, base = -1, cn = -1;
  if (!GetNregTyp(level, group, base) || !GetCnNum(base, cn)) return false;
  TPLINE t;
  if (!FindTpline(cn, VID_LINE, type, t)) return false;
  CNameLev lev;
  int typsys = GetLevelStruct(level, lev) ? lev.TYPSYS : -1;
  const bool addressed = t.MODEADR != 0, technical = t.CODTECH > 0;
  const int cur = -1, town = -2;
  // Under system type 4 the settings come from code -1 and addressed types are refused. The other
  // system types, and levels without a record, read code -2.
  if (typsys == 4) {
    if (addressed || !Setting(cur, "DESLINE")) return false;
    if (mode) *mode = (unsigned char)SettingByte(cur, "NumSqlLine");
    return technical;
  }
  if (addressed) {
    if (!Setting(town, "Building")) return false;
    if (mode) *mode = (unsigned char)SettingByte(town, "NumSqlBl");
    // An addressed type passes with a positive CODTECH, or when its record has no such field at
    // all. A field that is present but 0 refuses it.
    return technical || !t.hasCODTECH;
  }
  if (!Setting(town, "DESLINE")) return false;
  if (mode) *mode = (unsigned char)SettingByte(town, "NumSqlLine");
  return technical;
}

bool CanSelectAnyBase() { return Setting(-1, "DESICON") || Setting(-2, "DESICON"); }

bool CScrObj::CanSelect() const { return Setting(m_NREG == GetCurBaseNum() ? -1 : -2, "DESICON"); }

bool CScrObj::IsLineSelectable(unsigned char* mode) const { return ::IsLineSelectable(m_DLEVEL, m_VIDOBJ, m_TYPE, mode); }

// A stored value of 0 counts as none, and *mode stays untouched whenever the result is false.
bool SCROBJ::GetTplineModeadr(unsigned char* mode) const {
  BYTE m = 0;
  if (!FindTplineModeadr(m_CNNUM, m_VIDOBJ, m_TYPE, &m) || m == 0) return false;
  if (mode) *mode = m;
  return true;
}

// Two regimes: with m_bSelectAny the kind alone decides and the edit mode is ignored; otherwise
// the edit mode must match the kind. Objects of bases other than the current two are refused
// before either.
bool CScrObj::IsPickable(CKrenoltView* view) {
  if (!view) return false;
  if (m_NREG != GetCurTwnNum() && m_NREG != GetCurBaseNum()) return false;
  const MAPENV& env = MapEnv();
  if (view->m_bSelectAny) {
    if (env.graphicInput) return true;
    switch (m_VIDOBJ) {
      case VID_NODE:
      case VID_BRANCH: return true;
      case VID_LINE: return IsLineSelectable(nullptr);
      case VID_EDGE: return env.edgePick;
      case VID_ICON: return CanSelect();
      case VID_CONTOUR: return env.system == 10;
      default: return false;
    }
  }
  const int mode = view->m_editMode;
  if (mode == 1) return false;
  if (m_VIDOBJ == VID_LINE) {
    // With space kind 4 a closed line is picked in every mode but 1, which was refused above.
    if (view->m_spaceKind == 4 && IsClosed()) return true;
    return env.graphicInput ? mode == 6 : (mode == 4 || mode == 6);
  }
  // Lines have returned by now. The test for 0 keeps a kind without a mode from matching a view
  // whose edit mode is 0.
  int want = ModeOfKind(m_VIDOBJ);
  return want != 0 && mode == want;
}

// Returns 1000 for a miss, 0 for a hit inside a figure, and a distance in logical units for
// polylines. It also changes the object: the nearest segment's index goes into the code's high
// part, so a call is not a pure query.
double CScrObj::DistanceTo(int x, int y, CKrenoltView* view) {
  if (!view || !IsPickable(view)) return 1000.0;
  const MAPENV& env = MapEnv();
  std::vector<double> xs, ys;
  switch (m_VIDOBJ) {
    case VID_BRANCH: {
      LogicalPoints(*this, view, xs, ys);
      int n = int(xs.size());
      double d = DistToPolyline(x, y, xs.data(), ys.data(), &n);
      if (d < 0) return 1000.0;
      if (env.graphicInput && n >= 0) SetCodeHigh(unsigned(n));
      return d;
    }
    case VID_LINE:
    case VID_CONTOUR: {
      TPLINE t;
      if (m_NUMPOINT < 1 || !FindTpline(m_CNNUM, m_VIDOBJ, m_TYPE, t)) return 1000.0;
      // Outside graphic input, edit mode 4 measures a line only for one of the reasons listed
      // here; in other modes any line that passed IsPickable is measured.
      bool measured = env.graphicInput || (view->m_bMeasureArea && IsClosed()) || view->m_bMeasureLength ||
                      view->m_editMode != 4 || t.MODEADR != 0 || IsLineSelectable(nullptr);
      if (!measured) return 1000.0;
      LogicalPoints(*this, view, xs, ys);
      if (m_VIDOBJ == VID_CONTOUR) {
        if (xs.size() < 2) return 1000.0;
        // reg_find gets the number of sides, one less than the points, so the last stored point
        // has to close the ring. The node and text cases append their first corner for the same
        // purpose.
        return reg_find(x, y, int(xs.size()) - 1, xs.data(), ys.data()) == 0 ? 0.0 : 1000.0;
      }
      int n = int(xs.size());
      double d = DistToPolyline(x, y, xs.data(), ys.data(), &n);
      if (d < 0) return 1000.0;
      if (n >= 0) SetCodeHigh(unsigned(n));
      return d;
    }
    case VID_NODE: {
      double f[22] = {0}, size = 0, scaled = 0;
      CORRESP c;
      if (!CalcFigure(true, view, f, &size, &scaled, nullptr) || !FindCorresp(m_CNNUM, m_TYPE, c)) return 1000.0;
      if (c.TYPESCR == 1) {
        // The test needs the corners in order round the outline, so a four-cornered figure is
        // walked 0, 1, 3, 2. Triangles keep their stored order.
        int order[4] = {0, 1, 3, 2};
        int k = IsFigTyp267(c.SUBTYPSC) ? 3 : 4;
        for (int i = 0; i < k; ++i) {
          int j = IsFigTyp267(c.SUBTYPSC) ? i : order[i];
          xs.push_back(view->WorldToLogicalX(f[2 * j]));
          ys.push_back(view->WorldToLogicalY(f[2 * j + 1]));
        }
        xs.push_back(xs[0]);
        ys.push_back(ys[0]);
        return reg_find(x, y, k, xs.data(), ys.data()) == 0 ? 0.0 : 1000.0;
      }
      if (c.TYPESCR == 3 || c.TYPESCR == 4 || c.TYPESCR == 6) {
        double cx = view->WorldToLogicalX(m_XY[0].x / 1000.0), cy = view->WorldToLogicalY(m_XY[0].y / 1000.0);
        double d = std::hypot(x - cx, y - cy), R = view->GetScale() * scaled;
        // One logical unit of tolerance surrounds the circle. With R = 10, a distance of 8 returns
        // 0, 10.5 returns 10.5 and 11.5 returns 1000.
        if (d > R + 1.0) return 1000.0;
        return d < R ? 0.0 : d;
      }
      return 1000.0;
    }
    case VID_EDGE: {
      double f[22] = {0}, size = 0, scaled = 0;
      if (m_NUMPOINT < 1 || !CalcFigure(true, view, f, &size, &scaled, nullptr)) return 1000.0;
      double ex[2] = {double(view->WorldToLogicalX(f[0])), double(view->WorldToLogicalX(f[2]))};
      double ey[2] = {double(view->WorldToLogicalY(f[1])), double(view->WorldToLogicalY(f[3]))};
      // The count is a local here, so unlike lines an edge keeps no segment index.
      int n = 2;
      return DistToPolyline(x, y, ex, ey, &n);
    }
    default:
      break;
  }
  if (IsVidobjText(m_VIDOBJ) || m_VIDOBJ == VID_ICON) {
    if (IsVidobjText(m_VIDOBJ) && m_NAME.IsEmpty()) return 1000.0;
    double f[22] = {0}, size = 0, scaled = 0;
    if (!CalcFigure(true, view, f, &size, &scaled, nullptr)) return 1000.0;
    int lx = x, ly = y;
    // Texts and icons are tested in world units: the cursor is converted back to match the figure
    // CalcFigure gives in metres. An icon needs the outline points that SetPosition builds;
    // without them CalcFigure fails and the icon is missed.
    double wx = view->LogicalToWorldMilliX(lx) / 1000.0, wy = view->LogicalToWorldMilliY(ly) / 1000.0;
    double cx[5], cy[5];
    for (int i = 0; i < 4; ++i) cx[i] = f[2 * i], cy[i] = f[2 * i + 1];
    cx[4] = cx[0], cy[4] = cy[0];
    return reg_find(wx, wy, 4, cx, cy) == 0 ? 0.0 : 1000.0;
  }
  return 1000.0;
}

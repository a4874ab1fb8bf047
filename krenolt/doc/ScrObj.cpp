// The screen object: its record, accessors, buffer-file record and the geometry of one object.
#include "krenolt/ScrObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/CArchive.h"
#include "krenolt/GbuFile.h"
#include "krenolt/MapEnv.h"
#include "semvolt/DrawTypes.h"
#include "tolvar/SysPred.h"

// Keeps the record of one map object and computes its length, size and reference point.
// Coordinates are whole thousandths of a metre in m_XY, where m_NUMPOINT counts the leading
// entries in use; entries beyond them can hold parameters and doubles, so the count and the array
// size may differ. What an entry means depends on m_VIDOBJ and the type's figure. CScrObj adds
// deletion, archive transfer and point editing to the SCROBJ data.
IMPLEMENT_DYNAMIC(CScrObj, CObject)

MAPENV& MapEnv() {
  static MAPENV env;
  return env;
}

// ---- SCROBJ

void SCROBJ::InitGbuHeader() {
  m_VIDOBJ = VID_GBUHEADER;
  m_NUM = -1;
  m_NUMPOINT = 0;
  m_COLOR = 0;
  m_TYPE = 6;
}

// Resizes the array to exactly n entries, so anything stored beyond them is dropped; a negative n
// empties the array but is kept as the count.
int SCROBJ::SetNumPoint(int n) {
  int old = m_NUMPOINT;
  m_NUMPOINT = short(n);
  m_XY.SetSize(n < 0 ? 0 : n);
  return old;
}

unsigned int SCROBJ::SetColor(unsigned int c) {
  unsigned int old = m_COLOR;
  m_COLOR = c;
  return old;
}

unsigned int SCROBJ::SetCode(unsigned int c) {
  unsigned int old = m_CODE;
  m_CODE = c;
  return old;
}

unsigned int SCROBJ::SetSubCode(unsigned int s) {
  unsigned int old = m_CODE;
  // The sub code is the last three decimal digits: code 12345 with sub code 678 becomes 12678. A
  // value of 1000 or more would spill into the high part.
  m_CODE = m_CODE - m_CODE % 1000u + s;
  return old;
}

unsigned int SCROBJ::SetCodeHigh(unsigned int h) {
  unsigned int old = m_CODE;
  m_CODE = h * 1000u + m_CODE % 1000u;
  return old;
}

int SCROBJ::GetColorFlag(bool low) const { return int((m_CODE >> (low ? 0 : 2)) & 3u); }

int SCROBJ::SetColorFlag(bool low, int v) {
  int old = GetColorFlag(low);
  unsigned shift = low ? 0 : 2;
  // Two fields of two bits share m_CODE, bits 0-1 for low and 2-3 otherwise. Code 5 (0101) with
  // the upper field set to 2 becomes 9 (1001).
  m_CODE = (m_CODE & ~(3u << shift)) | ((unsigned(v) & 3u) << shift);
  return old;
}

int SCROBJ::GetNameSlot(int slot, bool x) const {
  int i = slot + 2;
  if (m_XY.GetSize() < i + 1) return -1;
  return x ? m_XY[i].x : m_XY[i].y;
}

int SCROBJ::SetNameSlot(int slot, bool x, int v) {
  int i = slot + 2;
  if (m_XY.GetSize() < i + 1) m_XY.SetSize(i + 1);
  int old = x ? m_XY[i].x : m_XY[i].y;
  (x ? m_XY[i].x : m_XY[i].y) = v;
  return old;
}

int SCROBJ::GetPoint2Y() const { return m_XY.GetSize() < 3 ? -1 : m_XY[2].y; }

static bool HasEquipSymbol(int cn, int type) {
  CORRESP c;
  return FindCorresp(cn, type, c) && c.IsNUMFIG();
}

double SCROBJ::GetFigParam(bool metres) const {
  if (!HasEquipSymbol(m_CNNUM, m_TYPE) || m_NUMPOINT < 4 || m_XY.GetSize() < 4) return 0;
  int v = m_XY[3].x;
  return metres ? double(long(v / 1000.0)) : double(v);
}

int SCROBJ::SetFigParam(double v, bool metres) {
  if (!HasEquipSymbol(m_CNNUM, m_TYPE)) return 0;
  if (m_NUMPOINT < 4) SetNumPoint(4);
  if (m_XY.GetSize() < 4) m_XY.SetSize(4);
  int old = m_XY[3].x;
  m_XY[3].x = metres ? int(v * 1000.0) : int(v);
  return old;
}

// Pairs take two entries each, after the points and, for a text, five reserved ones. A text of 3
// points has its pair 1 at 3 + 2 + 5 = 10.
int SCROBJ::GetExtraIndex(int i) const { return m_NUMPOINT + 2 * i + (IsVidobjText(m_VIDOBJ) ? 5 : 0); }

int SCROBJ::InitExtraSlots() {
  int n = GetExtraIndex(m_NUMPOINT);
  m_XY.SetSize(n);
  if (IsVidobjText(m_VIDOBJ))
    for (int i = 3; i <= 7 && i < n; ++i) m_XY[i] = CPoint(-1, -1);
  return n;
}

// Stores each double's eight bytes in one CPoint of two 32-bit integers, so these entries must
// never be treated as coordinates. GetExtraPair multiplies what it reads by 1000.
void SCROBJ::SetExtraPair(int i, double a, double b) {
  int k = GetExtraIndex(i);
  if (m_XY.GetSize() < k + 2) m_XY.SetSize(k + 2);
  std::memcpy(&m_XY[k], &a, sizeof a);
  std::memcpy(&m_XY[k + 1], &b, sizeof b);
}

void SCROBJ::GetExtraPair(int i, double& a, double& b) const {
  int k = GetExtraIndex(i);
  a = b = 0;
  if (m_XY.GetSize() < k + 2) return;
  std::memcpy(&a, &m_XY[k], sizeof a);
  std::memcpy(&b, &m_XY[k + 1], sizeof b);
  a *= 1000.0;
  b *= 1000.0;
}

bool SCROBJ::IsEdgeNotInvalv() const { return m_VIDOBJ == VID_EDGE && !IsInvalvInt(int(GetSubCode())); }

unsigned char SCROBJ::SetLineModeByte(unsigned char b) {
  unsigned char old = m_LINEMODE;
  m_LINEMODE = b;
  return old;
}

bool SCROBJ::SetClosed(bool c) {
  bool old = IsClosed();
  // Mode and closed flag share one byte as mode * 10 + flag: mode 3 closed is 31. Modes above 25
  // do not fit.
  if (c != old) m_LINEMODE = (unsigned char)(GetLineMode() * 10 + (c ? 1 : 0));
  return old;
}

int SCROBJ::SetLineMode(int m) {
  int old = GetLineMode();
  if (m != old) m_LINEMODE = (unsigned char)(m * 10 + (IsClosed() ? 1 : 0));
  return old;
}

int SCROBJ::SetMark(int m) {
  int old = m_MARK;
  if (m != old) m_MARK = m;
  return old;
}

namespace {
unsigned g_visPass = 1;  // never 0, the pass of an object never tested
}  // namespace

// Puts the visibility checks of all objects out of date in one step, without visiting them,
// because each object stores the pass it was checked in.
void SCROBJ::NewVisPass() {
  if (++g_visPass == 0) g_visPass = 1;
}

bool SCROBJ::TestFlag(unsigned char bit) const {
  // Objects without a region read as checked and visible whatever is stored, and as not yet drawn,
  // so they can be drawn repeatedly.
  if (IsNoRegion()) return bit != SF_DRAWN;
  if (bit == SF_VISCHECKED) return m_visPass == g_visPass;
  return (m_FLAGS & bit) != 0;
}

bool SCROBJ::SetFlag(bool on, unsigned char bit) {
  bool old = TestFlag(bit);
  if (bit == SF_VISCHECKED) {
    if (!IsNoRegion()) m_visPass = on ? g_visPass : 0;
    return old;
  }
  if (old != on) m_FLAGS ^= bit;
  return old;
}

void SCROBJ::SavePoints() {
  m_XYSAVE.RemoveAll();
  m_XYSAVE.Copy(m_XY);
}

// Gives one point to stand for the object, such as the mean of a line's points, a triangle's
// centroid or the middle of a parallelogram's diagonal. Unknown types and missing points give (0,
// 0).
CPoint SCROBJ::GetRefPoint() const {
  CPoint p(0, 0);
  int n = std::min<int>(m_NUMPOINT, int(m_XY.GetSize()));
  switch (m_VIDOBJ) {
    case VID_BRANCH:
    case VID_LINE:
    case VID_CONTOUR: {
      if (n <= 0) return p;
      long long sx = 0, sy = 0;
      for (int i = 0; i < n; ++i) sx += m_XY[i].x, sy += m_XY[i].y;
      return CPoint(int(sx / n), int(sy / n));
    }
    case VID_NODE: {
      double size = 0;
      DWORD c1 = 0, c2 = 0, c3 = 0;
      BYTE sub = 0, fig = 0;
      if (!FindCorrespDraw(m_CNNUM, m_TYPE, &size, &c1, &c2, &c3, &sub, &fig)) return p;
      if (fig == 1 && n >= 3) {
        if (IsFigTyp267(sub))
          return CPoint(int((long long)(m_XY[0].x + 0LL + m_XY[1].x + m_XY[2].x) / 3),
                        int((long long)(m_XY[0].y + 0LL + m_XY[1].y + m_XY[2].y) / 3));
        return CPoint(int((m_XY[1].x + 0LL + m_XY[2].x) / 2), int((m_XY[1].y + 0LL + m_XY[2].y) / 2));
      }
      if ((fig == 3 || fig == 4 || fig == 6) && n >= 1) return m_XY[0];
      return p;
    }
    case VID_EDGE:
      if (IsEdgeNotInvalv()) return n >= 1 ? m_XY[0] : p;
      if (n >= 2) return CPoint(int((m_XY[0].x + 0LL + m_XY[1].x) / 2), int((m_XY[0].y + 0LL + m_XY[1].y) / 2));
      return p;
    case VID_ICON:
      return n >= 1 ? m_XY[0] : p;
    default:
      if (IsVidobjText(m_VIDOBJ)) return m_RECT.CenterPoint();
      return p;
  }
}

// The result is in thousandths of a metre, unlike that of CalcSize, and the side that closes a
// closed line is not added.
double SCROBJ::GetLength() const {
  int n = std::min<int>(m_NUMPOINT, int(m_XY.GetSize()));
  double len = 0;
  for (int i = 1; i < n; ++i) len += std::hypot(double(m_XY[i].x) - m_XY[i - 1].x, double(m_XY[i].y) - m_XY[i - 1].y);
  return len;
}

// Measures in metres; mode 1 asks for the smaller extent, other modes for the larger. Lines give
// the greatest distance from their mean point in either mode.
double SCROBJ::CalcSize(int mode) const {
  auto pick = [mode](double a, double b) { return mode == 1 ? std::min(a, b) : std::max(a, b); };
  int n = std::min<int>(m_NUMPOINT, int(m_XY.GetSize()));
  switch (m_VIDOBJ) {
    case VID_BRANCH:
    case VID_LINE:
    case VID_CONTOUR: {
      if (n <= 0) return 0;
      long long sx = 0, sy = 0;
      for (int i = 0; i < n; ++i) sx += m_XY[i].x, sy += m_XY[i].y;
      double cx = double(sx / n), cy = double(sy / n), best = 0;
      for (int i = 0; i < n; ++i) best = std::max(best, std::hypot(m_XY[i].x - cx, m_XY[i].y - cy));
      return best / 1000.0;
    }
    case VID_NODE: {
      double size = 0;
      DWORD c1 = 0, c2 = 0, c3 = 0;
      BYTE sub = 0, fig = 0;
      if (!FindCorrespDraw(m_CNNUM, m_TYPE, &size, &c1, &c2, &c3, &sub, &fig)) return 0.0;
      if (fig == 1) {
        if (n < 3) return 0.0;
        auto P = [&](int i) { return std::pair<double, double>(m_XY[i].x / 1000.0, m_XY[i].y / 1000.0); };
        auto [x0, y0] = P(0);
        auto [x1, y1] = P(1);
        auto [x2, y2] = P(2);
        // S is twice the triangle's area. Sides 3, 4 and 5 give 12, so mode 1 yields 12 / 6 = 2,
        // the inscribed circle's diameter, and otherwise 60 / 12 = 5, the circumscribed one's. For
        // a parallelogram S is the full area, and dividing by a side gives a height.
        double S = std::fabs(SignedArea2(x1, y1, x0, y0, x2, y2));
        double d1 = std::hypot(x1 - x0, y1 - y0), d2 = std::hypot(x2 - x0, y2 - y0), d3 = std::hypot(x1 - x2, y1 - y2);
        // Coinciding points measure 0 in both modes.
        if (S == 0) return 0.0;
        if (IsFigTyp267(sub)) return mode == 1 ? S / ((d1 + d2 + d3) * 0.5) : d1 * d2 * d3 / S;
        return mode == 1 ? S / std::max(d1, d2) : S / std::min(d1, d2);
      }
      if (fig == 3) return n >= 2 ? 2 * std::fabs(m_XY[1].x / 1000.0) : 0.0;
      if (fig == 4 || fig == 6) return 2 * std::fabs(size);
      return 1.0;
    }
    case VID_ICON:
      if (m_XY.GetSize() < 6) return 1.0;
      return pick(std::fabs(m_XY[4].x - m_XY[3].x) / 1000.0, std::fabs(m_XY[5].y - m_XY[3].y) / 1000.0);
    default:
      if (IsVidobjText(m_VIDOBJ) && m_XY.GetSize() >= 3)
        return pick(std::hypot(double(m_XY[0].x) - m_XY[1].x, double(m_XY[0].y) - m_XY[1].y) / 1000.0,
                    std::fabs(m_XY[2].x / 1000.0));
      return 1.0;
  }
}

// ---- CScrObj

bool CScrObj::Delete() {
  // Refuses while m_INBLOCK is set. Otherwise the object destroys itself, so it must come from new
  // and not be touched after true is returned.
  if (m_INBLOCK) return false;
  delete this;
  return true;
}

// Flags, pass number, saved points and m_INBLOCK stay the target's own. The source must be another
// object, since the point array is emptied before the copy.
void CScrObj::CopyFrom(const CScrObj& o) {
  m_VIDOBJ = o.m_VIDOBJ;
  m_NUM = o.m_NUM;
  m_TYPE = o.m_TYPE;
  m_NAME = o.m_NAME;
  m_COLOR = o.m_COLOR;
  m_STATE = o.m_STATE;
  m_CODE = o.m_CODE;
  m_DLEVEL = o.m_DLEVEL;
  m_MARK = o.m_MARK;
  m_CNNUM = o.m_CNNUM;
  m_NREG = o.m_NREG;
  m_SELCOLOR = o.m_SELCOLOR;
  m_LINEMODE = o.m_LINEMODE;
  m_NUMPOINT = o.m_NUMPOINT;
  m_XY.RemoveAll();
  m_XY.Copy(o.m_XY);
}

void CScrObj::Serialize(CArchive& ar) { SerializeFor(ar, MapEnv().system); }

void CScrObj::SerializeFor(CArchive& ar, int system) {
  if (ar.IsStoring()) {
    std::string bytes;
    AppendGbuRecord(bytes, *this, system);
    ar.Write(bytes.data(), UINT(bytes.size()));
  } else {
    CGbuReader reader([&ar](void* out, size_t n) { return ar.Read(out, UINT(n)) == n; });
    if (!reader.ReadRecord(*this, system)) AfxThrowArchiveException(CArchiveException::endOfFile);
  }
}

CScrObj* CScrObj::AddPoint(int x, int y) {
  int i = std::max<int>(m_NUMPOINT, 0);
  if (m_XY.GetSize() < i + 1) m_XY.SetSize(i + 1);
  m_XY[i] = CPoint(x, y);
  m_NUMPOINT = short(i + 1);
  return this;
}

bool CScrObj::CloseIfEndsMeet() {
  if (m_VIDOBJ != VID_LINE || m_NUMPOINT < 1) return false;
  if (m_XY[0] != m_XY[m_NUMPOINT - 1]) return false;
  SetClosed(true);
  return true;
}

double CScrObj::GetCharWidth() const {
  int n = m_NAME.GetLength();
  if (n == 0 || m_XY.GetSize() < 2) return 0;
  return std::hypot(double(m_XY[1].x) - m_XY[0].x, double(m_XY[1].y) - m_XY[0].y) / 1000.0 / n;
}

void CScrObj::GetPointMetres(int i, double& x, double& y) const {
  x = m_XY[i].x / 1000.0;
  y = m_XY[i].y / 1000.0;
}

void CScrObj::ReversePoints() {
  int n = std::min<int>(m_NUMPOINT, int(m_XY.GetSize()));
  for (int i = 0, j = n - 1; i < j; ++i, --j) std::swap(m_XY[i], m_XY[j]);
}

// ---- free geometry

double SignedArea2(double x0, double y0, double x1, double y1, double x2, double y2) {
  // Positive when the three points turn counterclockwise with y upwards: (0,0), (1,0), (0,1) gives
  // 1.
  return (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
}

bool IsFigTyp267(int subtype) { return subtype == 2 || subtype == 6 || subtype == 7; }

// Completes a parallelogram, then resizes the figure about its centre or the given reference if
// alternative scaling applies. p needs room for 8 numbers unless threePoints is set; a size of 0
// is replaced by the first corner's distance from that centre.
void ScaleFigure(bool threePoints, bool forward, double* p, bool alternative, double scale, double scale2,
                 const LEVELS* level, double* size, bool aboutReference, double refX, double refY) {
  int n = threePoints ? 3 : 4;
  if (!threePoints) {
    if (forward) {
      // Forward takes the corners in order round the figure: (0,0), (4,0), (4,3) give (0,3).
      // Otherwise both others are neighbours of the first: (0,0), (4,0), (0,3) give (4,3).
      p[6] = p[0] - p[2] + p[4];
      p[7] = p[1] - p[3] + p[5];
    } else {
      p[6] = p[4] + p[2] - p[0];
      p[7] = p[5] + p[3] - p[1];
    }
  }
  double cx = refX, cy = refY;
  if (!aboutReference) {
    cx = cy = 0;
    for (int i = 0; i < n; ++i) cx += p[2 * i], cy += p[2 * i + 1];
    cx /= n;
    cy /= n;
  }
  if (*size == 0) *size = std::hypot(p[0] - cx, p[1] - cy);
  if (alternative && level && *size != 0) {
    double s = *size / 1000.0;
    double s2 = level->ApplyAlterMash(s, scale, scale2);
    // A size of 2000 is passed as 2; if 3 comes back, k is 1.5 and each corner moves to 1.5 times
    // its distance from the centre.
    double k = s2 / s;
    *size = 1000.0 * s2;
    for (int i = 0; i < n; ++i) {
      p[2 * i] = k * p[2 * i] + (1 - k) * cx;
      p[2 * i + 1] = k * p[2 * i + 1] + (1 - k) * cy;
    }
  }
}

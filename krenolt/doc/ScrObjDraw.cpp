// Drawing one screen object: the check and draw passes, the drawing type with its state and mark
// colours, and the kinds: lines, contours, branches and edges, texts and labels, node figures.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ScrObj.h"
#include "krenolt/Symbols.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "tolvar/SysPred.h"
#include "ui/CDC.h"
#include "ui/Gdi.h"
#include "ui/LogFont.h"

namespace {
constexpr double kPi = 3.14159;

// The drawing type of the object being drawn (drawing is one object at a time).
TPLINE g_line;
CORRESP g_node;
TPNAME g_name;

COLORREF Rgb(long c) { return COLORREF(c) & 0xFFFFFFu; }

COLORREF RandomColor(int maximum) {
  int b = int(std::lround(double(maximum) * (std::rand() % 32768) / 32767.0));
  int g = int(std::lround(double(maximum) * (std::rand() % 32768) / 32767.0));
  int r = int(std::lround(double(maximum) * (std::rand() % 32768) / 32767.0));
  return COLORREF(r | (g << 8) | (b << 16));
}

// Output points of an object: through the view's output conversion (one to one mapping).
struct OutputMapping {
  CDC* dc;
  int oldMode = 0;
  CSize wExt, vExt;
  CPoint wOrg, vOrg;
  explicit OutputMapping(CDC* d) : dc(d) {
    oldMode = dc->GetMapMode();
    wExt = dc->GetWindowExt();
    vExt = dc->GetViewportExt();
    wOrg = dc->GetWindowOrg();
    vOrg = dc->GetViewportOrg();
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
  }
  ~OutputMapping() {
    dc->SetMapMode(oldMode);
    if (oldMode == MM_ANISOTROPIC || oldMode == MM_ISOTROPIC) {
      dc->SetWindowExt(wExt);
      dc->SetViewportExt(vExt);
    }
    dc->SetWindowOrg(wOrg);
    dc->SetViewportOrg(vOrg);
  }
};

CPoint Out(CKrenoltView* v, double x, double y) { return CPoint(v->WorldToOutputX(x), v->WorldToOutputY(y)); }

const DWORD kDash1[] = {22, 8};
const DWORD kDash2[] = {9, 7};
const DWORD kDash3[] = {12, 8, 4, 8};
const DWORD kDash4[] = {9, 4, 3, 3, 3, 4};
}  // namespace

// The one routine that draws every styled line and filled outline of the map.
bool DrawStyledPolyline(CDC* dc, long lineColor, int width, double coef, int lineType, bool fill, long fillColor,
                        long hatchColor, int hatchStyle, int n, const POINT* pts) {
  if (lineType < 0 || lineType > 4 || n <= 0) return false;
  const DWORD* dash = nullptr;
  int dashCount = 0;
  switch (lineType) {
    case 1: dash = kDash1, dashCount = 2; break;
    case 2: dash = kDash2, dashCount = 2; break;
    case 3: dash = kDash3, dashCount = 4; break;
    case 4: dash = kDash4, dashCount = 6; break;
    default: break;
  }
  std::vector<DWORD> scaled(dash, dash + dashCount);
  if (dc->IsPrinting() && coef != 1.0) {
    width = int(std::ceil(width * coef));
    for (DWORD& d : scaled) d = DWORD(std::ceil(d * coef));
  }
  LOGBRUSH lb{BS_SOLID, Rgb(lineColor), 0};
  CPen pen;
  int style = PS_GEOMETRIC | PS_ENDCAP_FLAT | (dashCount ? PS_USERSTYLE : PS_SOLID);
  if (lineColor == -1)
    pen.CreatePen(PS_NULL, 0, COLORREF(0));
  else
    pen.CreatePen(style, std::max(width, 1), &lb, dashCount, dashCount ? scaled.data() : nullptr);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush brush;
  CGdiObject* oldBrush = nullptr;
  if (fill && hatchStyle > 0 && hatchColor != -1) {
    brush.CreateHatchBrush(hatchStyle - 1, Rgb(hatchColor));
    oldBrush = dc->SelectObject(&brush);
  } else if (fill && fillColor != -1) {
    brush.CreateSolidBrush(Rgb(fillColor));
    oldBrush = dc->SelectObject(&brush);
  } else {
    oldBrush = dc->SelectStockObject(NULL_BRUSH);
  }
  if (fill)
    dc->Polygon(pts, n);
  else if (!dc->Polyline(pts, n)) {
    dc->MoveTo(pts[0]);
    for (int i = 1; i < n; ++i) dc->LineTo(pts[i]);
  }
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
  return true;
}

// The pen and brush of a shape: -1 none, -2 the paper colour; put back when it goes.
class ShapeTools {
 public:
  ShapeTools(CDC* dc, long line, long fill, int penWidth) : m_dc(dc) {
    long paper = long(MapEnv().paperColor);
    if (line == -1)
      m_pen.CreatePen(PS_NULL, 0, COLORREF(0));
    else
      m_pen.CreatePen(PS_SOLID, penWidth, Rgb(line == -2 ? paper : line));
    m_oldPen = dc->SelectObject(&m_pen);
    if (fill == -1) {
      m_oldBrush = dc->SelectStockObject(NULL_BRUSH);
    } else {
      m_brush.CreateSolidBrush(Rgb(fill == -2 ? paper : fill));
      m_oldBrush = dc->SelectObject(&m_brush);
    }
  }
  ~ShapeTools() {
    m_dc->SelectObject(m_oldPen);
    m_dc->SelectObject(m_oldBrush);
  }

 private:
  CDC* m_dc;
  CPen m_pen;
  CBrush m_brush;
  CPen* m_oldPen = nullptr;
  CGdiObject* m_oldBrush = nullptr;
};

static void DrawCircle(CDC* dc, int x, int y, int r, long line, long fill, int penWidth) {
  ShapeTools tools(dc, line, fill, penWidth);
  dc->Ellipse(x - r, y - r, x + r, y + r);
}

static void DrawPolygon(CDC* dc, const POINT* pts, int n, long line, long fill, int penWidth) {
  ShapeTools tools(dc, line, fill, penWidth);
  dc->Polygon(pts, n);
}

// The circle's outline, hollow, with its left half (the chord from 90 to 270 degrees) filled.
static void DrawHalfCircle(CDC* dc, int x, int y, int r, long line, long fill) {
  if (fill != -1) {
    CPen pen(PS_SOLID, 1, Rgb(fill == -2 ? long(MapEnv().paperColor) : fill));
    CBrush brush(Rgb(fill == -2 ? long(MapEnv().paperColor) : fill));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Chord(x - r, y - r, x + r, y + r, x, y - r, x, y + r);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
  }
  DrawCircle(dc, x, y, r, line, -1, 1);
}

void DrawFittedText(CDC* dc, int x, int y, const CString& text, int height, int width, int angle,
                    const TPNAME& type) {
  if (height <= 0 || width <= 0 || text.IsEmpty()) return;
  int n = text.GetLength();
  LOGFONT lf{};
  lf.lfHeight = -height;
  lf.lfWidth = width;
  lf.lfWeight = type.IsBold() ? 700 : 400;
  lf.lfItalic = type.IsItalic() ? 1 : 0;
  lf.lfCharSet = type.CHARSET;
  lf.lfPitchAndFamily = FF_ROMAN;
  strncpy(lf.lfFaceName, type.NAMFONT.GetString(), LF_FACESIZE - 1);
  CFont font;
  if (!font.CreateFontIndirect(&lf)) return;
  CFont* old = dc->SelectObject(&font);
  // A turned text is placed by the first font's descent along its turned vertical.
  int descent = 0;
  if (angle != 0) {
    TEXTMETRIC tm{};
    if (dc->GetTextMetrics(&tm)) descent = tm.tmDescent;
  }
  CSize ext = dc->GetTextExtent(text);
  CFont second;
  if (!(ext.cx == n * width && std::abs(ext.cy) == height && angle == 0)) {
    if (ext.cx <= 0) {
      dc->SelectObject(old);
      return;
    }
    lf.lfWidth = MulDiv(n * width, width, ext.cx);
    lf.lfHeight = -MulDiv(height, height, std::max(1, int(std::abs(ext.cy))));
    lf.lfEscapement = lf.lfOrientation = -angle;
    if (!second.CreateFontIndirect(&lf)) {
      dc->SelectObject(old);
      return;
    }
    dc->SelectObject(&second);
  }
  COLORREF oldColor = dc->SetTextColor(Rgb(type.ICOLOUR == -1 ? 0 : type.ICOLOUR));
  if (angle != 0) {
    const double phi = angle * kPi / 1800;
    x = int(x + std::sin(phi) * descent);
    y = int(y - std::cos(phi) * descent);
  }
  dc->TextOut(x, y, text);
  dc->SetTextColor(oldColor);
  dc->SelectObject(old);
}

bool EdgeSymbolFactors(const SCROBJ& o, double& kx, double& ky) {
  kx = ky = 1.0;
  if (o.m_NREG == NREG_NONE) return true;
  const REGION2* r = GetRegion(int((unsigned short)o.m_NREG));
  if (!r) return false;
  // A record whose settings were never read keeps -1: the settings' own default 1 serves then.
  kx = r->Cshvalve < 0 ? 1.0 : r->Cshvalve;
  ky = r->ShiftVal < 0 ? 1.0 : r->ShiftVal;
  return true;
}

bool CalcEdgeSymbol(const SCROBJ& o, unsigned sub, double param, double sizeval, double kx, double ky, double* f) {
  double x0 = o.m_XY[0].x, y0 = o.m_XY[0].y, x1 = o.m_XY[1].x, y1 = o.m_XY[1].y;
  double len = std::hypot(x1 - x0, y1 - y0);
  if (len < 1) return false;
  for (int i = 0; i < 20; ++i) f[i] = 0;
  f[0] = x0, f[1] = y0, f[2] = x1, f[3] = y1;
  double ux = (x1 - x0) / len, uy = (y1 - y0) / len, px = -uy, py = ux;
  double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  auto tri = [&] {
    double dx = x0 + (x1 - x0) / 4, dy = y0 + (y1 - y0) / 4, ex = x0 + 3 * (x1 - x0) / 4, ey = y0 + 3 * (y1 - y0) / 4;
    double h = 0.17 * len;
    double t1[] = {dx + h * px, dy + h * py, dx - h * px, dy - h * py, mx, my, dx + h * px, dy + h * py};
    double t2[] = {ex + h * px, ey + h * py, ex - h * px, ey - h * py, mx, my, ex + h * px, ey + h * py};
    for (int i = 0; i < 8; ++i) f[4 + i] = t1[i], f[12 + i] = t2[i];
  };
  switch (sub) {
    case 0:
      break;
    case 1:
    case 4:
    case 8:
      tri();
      break;
    case 9: {
      tri();
      double d[] = {f[4], f[5], f[6], f[7], f[14], f[15], f[12], f[13], f[4], f[5]};
      for (int i = 0; i < 10; ++i) f[4 + i] = d[i];
      break;
    }
    case 10: {
      // A smaller box than 9's: its corners halfway between the triangles' outer corners and the
      // middle they share (pairing the two triangles' corners gives points on one line).
      tri();
      const double c[] = {f[4], f[5], f[6], f[7], f[14], f[15], f[12], f[13]};
      for (int i = 0; i < 4; ++i) f[4 + 2 * i] = (c[2 * i] + mx) / 2, f[5 + 2 * i] = (c[2 * i + 1] + my) / 2;
      f[12] = f[4], f[13] = f[5];
      break;
    }
    case 11: {
      tri();
      double d[] = {x1, y1, f[12], f[13], f[14], f[15], x1, y1};
      for (int i = 0; i < 8; ++i) f[2 + i] = d[i];
      break;
    }
    case 2: {
      double h = std::min(sizeval * 1.73205, kx * len / 2);
      f[4] = mx + h * px, f[5] = my + h * py, f[6] = mx - h * px, f[7] = my - h * py;
      break;
    }
    case 3: {
      double p = param * 1000;
      if (p == 0) p = 1;
      double cx = x0 + (p * ky / len) * (x1 - x0), cy = y0 + (p * ky / len) * (y1 - y0);
      double h = std::min(sizeval * 1000 * 1.73205, kx * len);
      f[0] = cx + h * px, f[1] = cy + h * py, f[2] = cx - h * px, f[3] = cy - h * py;
      break;
    }
    case 5:
    case 6: {
      double ax = x0 + (x1 - x0) / 3, ay = y0 + (y1 - y0) / 3, bx = x0 + 2 * (x1 - x0) / 3, by = y0 + 2 * (y1 - y0) / 3;
      double cx = ax + len / 3 * std::cos(std::acos(ux) + kPi / 6), cy = ay + len / 3 * std::sin(std::asin(uy) + kPi / 6);
      double d[] = {x0, y0, ax, ay, cx, cy, bx, by, x1, y1, ax, ay, bx, by};
      for (int i = 0; i < 14; ++i) f[i] = d[i];
      if (o.m_STATE == 1) f[2] = x1, f[3] = y1;
      f[14] = std::max(0.025 * len + 1.1, 1.0);
      break;
    }
    case 7:
      f[4] = mx, f[5] = my, f[6] = 0.25 * len;
      break;
    default:
      break;
  }
  return true;
}

bool CScrObj::Draw(CDC* dc, CKrenoltView* view, bool check) {
  bool r;
  // The print mode: the kind being exported, or the kind of the print job on paper.
  const int printMode = view->GetPrintMode() > 0 ? view->GetPrintMode() : dc->IsPrinting() ? view->GetPrintKind() : 0;
  if (printMode == 5) {
    if (m_MARK != 1) return false;
    // Plain colours: neither the mark nor a selection state.
    const int state = m_SELCOLOR;
    m_MARK = 0, m_SELCOLOR = 0;
    r = DrawByKind(dc, view, check);
    m_MARK = 1, m_SELCOLOR = state;
  } else {
    r = DrawByKind(dc, view, check);
  }
  if (check) {
    SetVisChecked(true);
    SetVisible(r);
  }
  return r;
}

bool CScrObj::DrawByKind(CDC* dc, CKrenoltView* view, bool check) {
  if (m_NUMPOINT <= 0 || m_XY.GetSize() == 0) return false;
  CKrenoltDoc* doc = view->GetDocument();
  if (check) {
    SetDrawable(false);
    SetDrawnThisPass(false);
    if (doc && !doc->IsLevelOn(m_DLEVEL)) return false;
    if (IsTooSmall(view, dc)) return false;
    SetDrawable(true);
    return IsInView(view, false, 1.0);
  }
  if (!IsVisible() || IsDrawnThisPass()) return false;
  SetDrawnThisPass(true);
  PrepareDrawType(view, dc);
  switch (m_VIDOBJ) {
    case VID_BRANCH:
    case VID_LINE:
    case VID_CONTOUR:
      DrawLine(dc, view);
      break;
    case VID_NODE:
      DrawNode(dc, view);
      break;
    case VID_EDGE:
      DrawEdge(dc, view);
      break;
    case VID_ICON:
      DrawSymbol(dc, view);
      break;
    default:
      if (IsVidobjText(m_VIDOBJ)) DrawTextObject(dc, view);
      break;
  }
  return true;
}

void CScrObj::ApplyStateAndMark(LONG* c1, LONG* c2) {
  const MAPENV& env = MapEnv();
  // The selection state picks its class's colour and pattern; then a mark is drawn over it by the
  // mark settings, so a marked object keeps the mark's look (in graphic input too: there the
  // object taken for editing shows so).
  const int s = m_SELCOLOR >= 1 && m_SELCOLOR <= 8 ? m_SELCOLOR - 1 : -1;
  const bool marked = m_MARK != 0;
  const LONG mark = LONG(env.colorMark), paper = LONG(env.paperColor);
  auto colour = [&](int cls) { return LONG(env.colorSel[cls][s] & 0xFFFFFF); };
  // Both colours; the fill only where the type has one, when asked so.
  auto both = [&](LONG c, bool onlyFilled) {
    *c2 = c;
    if (!onlyFilled || *c1 != -1) *c1 = c;
  };
  auto hatch = [&](BYTE style, LONG c) {
    g_line.STYLDASH = style;
    g_line.ICOLDASH = c;
    *c1 = paper;
  };
  switch (m_VIDOBJ) {
    case VID_NODE:
      if (s >= 0 && env.tSelNode == 0) both(colour(0), true);
      if (marked && env.tMarkNode == 0) both(mark, true);
      break;
    case VID_BRANCH:
      if (s >= 0 && env.tSelBranch == 0) *c2 = colour(1);
      if (s >= 0 && env.tSelBranch == 1) g_line.TYPLINE = env.typSel[1][s];
      if (marked && env.tMarkBranch == 0) *c2 = mark;
      if (marked && env.tMarkBranch == 1) g_line.TYPLINE = env.typLineBranch;
      break;
    case VID_LINE:
      if (s >= 0 && env.tSelBuilding == 0) both(colour(2), true);
      if (s >= 0 && env.tSelBuilding == 1) hatch(env.typSel[2][s], colour(2));
      if (marked && env.tMarkBuilding == 0) both(mark, false);
      if (marked && env.tMarkBuilding == 1) hatch(env.typShBuilding, mark);
      break;
    case VID_EDGE:
      if (s >= 0 && env.tSelValve == 0) both(colour(3), true);
      if (s >= 0 && env.tSelValve == 1) g_line.TYPLINE = env.typSel[3][s];
      if (marked && env.tMarkValve == 0) both(mark, true);
      if (marked && env.tMarkValve == 1) g_line.TYPLINE = env.typLineValve;
      break;
    case VID_CONTOUR:
      if (s >= 0 && env.tSelValve == 0) {
        *c1 = colour(3);
        *c2 = ~colour(3) & 0xFFFFFF;
      }
      if (s >= 0 && env.tSelValve == 1) hatch(env.typSel[3][s], colour(3));
      if (marked) both(mark, false);
      break;
    case VID_ICON:
      if (marked) both(mark, false);
      break;
    default:
      break;
  }
}

bool CScrObj::PrepareDrawType(CKrenoltView* view, CDC* dc) {
  const MAPENV& env = MapEnv();
  bool found = false;
  LONG *c1 = nullptr, *c2 = nullptr;
  LONG col2 = 0;
  if (m_VIDOBJ == VID_NODE) {
    // A type the caches do not know draws with the default record, never with the previous
    // object's type.
    found = FindCorresp(m_CNNUM, m_TYPE, g_node) != 0;
    if (!found) g_node = CORRESP();
    c1 = &g_node.ICOLOUR;
    col2 = LONG(g_node.ICOLBOUM);
    c2 = &col2;
  } else if (IsVidobjText(m_VIDOBJ)) {
    found = FindTpname(m_CNNUM, m_VIDOBJ, m_TYPE, g_name) != 0;
    if (!found) {
      g_name = TPNAME();
      g_name.ICOLOUR = 0;
    }
    c1 = &g_name.ICOLOUR;
    col2 = LONG(g_name.ICOLBOUM);
    c2 = &col2;
  } else {
    found = FindTpline(m_CNNUM, m_VIDOBJ, m_TYPE, g_line) != 0;
    if (!found) {
      // A line's default: a black solid line of one pixel, no fill.
      g_line = TPLINE();
      g_line.ICOLOUR = -1;
      g_line.ICOLBOUM = 0;
    }
    if (m_VIDOBJ == VID_CONTOUR && !found) {
      found = true;
      g_line.ICOLOUR = -1;
    }
    if (m_VIDOBJ == VID_EDGE) g_line.ICOLOUR = LONG(m_COLOR);
    c1 = &g_line.ICOLOUR;
    col2 = LONG(g_line.ICOLBOUM);
    c2 = &col2;
  }
  ApplyStateAndMark(c1, c2);
  if (view->IsRandomColors()) {
    if (*c1 != -1) *c1 = LONG(RandomColor(255));
    *c2 = LONG(RandomColor(255));
  }
  if (dc->IsPrinting()) {
    if ((*c2 & 0xFFFFFF) == 0xFFFFFF) *c2 = 0;
    if (!IsVidobjText(m_VIDOBJ) && m_VIDOBJ != VID_NODE && g_line.ICOLDASH != -1 &&
        (g_line.ICOLDASH & 0xFFFFFF) == 0xFFFFFF)
      g_line.ICOLDASH = 0;
  }
  if (view->IsDrawingExtraList()) {
    if (IsVidobjText(m_VIDOBJ)) {
      *c2 = -1;
      *c1 = LONG(env.colorMark);
    } else {
      *c1 = -1;
      *c2 = LONG(env.colorMark);
    }
  }
  if (m_VIDOBJ == VID_NODE)
    g_node.ICOLBOUM = DWORD(*c2);
  else if (IsVidobjText(m_VIDOBJ))
    g_name.ICOLBOUM = DWORD(*c2);
  else
    g_line.ICOLBOUM = DWORD(*c2);
  return found;
}

// The flow arrows of a branch along its device points for one direction field (supply: bits 0-1,
// return: bits 2-3): an open arrowhead on every segment, pointing the way the flow runs.
static bool DrawFlowArrows(const CScrObj& o, CDC* dc, int n, const POINT* pts, CKrenoltView* view, bool supply) {
  const int flag = o.GetColorFlag(supply);
  if (flag != 1 && flag != 2) return false;
  const MAPENV& env = MapEnv();
  CPen pen(PS_SOLID, 0, supply ? env.colorStrel : env.colorStrelObr);
  CPen* old = dc->SelectObject(&pen);
  const double size = view->GetScale() * env.sizeStrel;
  for (int i = 0; i + 1 < n; ++i) {
    POINT tail = pts[i], head = pts[i + 1];
    if (flag == 2) std::swap(tail, head);
    const double dx = double(head.x - tail.x), dy = double(head.y - tail.y);
    const double len = std::hypot(dx, dy);
    if (len <= 0) continue;
    const double t = std::clamp(2.0 / len, 0.2, 0.8);
    const double bx = head.x - dx * t, by = head.y - dy * t;
    const double off = (1 - t) * size;
    const double px = -dy / len * off, py = dx / len * off;
    POINT arrow[3] = {{LONG(std::lround(bx + px)), LONG(std::lround(by + py))}, head,
                      {LONG(std::lround(bx - px)), LONG(std::lround(by - py))}};
    dc->Polyline(arrow, 3);
  }
  dc->SelectObject(old);
  return true;
}

bool CScrObj::DrawLine(CDC* dc, CKrenoltView* view) {
  int n = std::min<int>(m_NUMPOINT, int(m_XY.GetSize()));
  if (m_VIDOBJ == VID_BRANCH && n < 2) return false;
  if (n < 1) return false;
  std::vector<POINT> pts(size_t(n) + 1);
  {
    OutputMapping mapping(dc);
    for (int i = 0; i < n; ++i) pts[size_t(i)] = Out(view, m_XY[i].x / 1000.0, m_XY[i].y / 1000.0);
    int width = g_line.WIDTH;
    if (!IsNoRegion() && g_line.alterWidth > 0) width = g_line.alterWidth;
    bool closed = IsClosed();
    bool fill = closed && (g_line.ICOLOUR != -1 || g_line.STYLDASH > 0);
    if (dc->IsPrinting() && !MapEnv().printFill) fill = false;
    if (closed && !fill) pts[size_t(n)] = pts[0], ++n;
    double coef = dc->IsPrinting() ? view->m_printLineFactor : g_line.GetCoefWidth();
    DrawStyledPolyline(dc, long(g_line.ICOLBOUM), width, coef, g_line.TYPLINE, fill, g_line.ICOLOUR,
                       g_line.ICOLDASH, g_line.STYLDASH, n, pts.data());
    CKrenoltDoc* doc = view->GetDocument();
    if (m_VIDOBJ == VID_BRANCH && doc && !MapEnv().graphicInput) {
      if (doc->m_bValuesShown) DrawFlowArrows(*this, dc, n, pts.data(), view, true);
      if (doc->m_bValuesShown2 && IsSystemHeat(MapEnv().system)) DrawFlowArrows(*this, dc, n, pts.data(), view, false);
    }
  }
  return true;
}

bool CScrObj::DrawEdge(CDC* dc, CKrenoltView* view) {
  int n = std::min<int>(m_NUMPOINT, int(m_XY.GetSize()));
  if (n < 2) return false;
  if (!IsEdgePipeShown(this)) return false;
  unsigned sub = n > 2 ? GetSubCode() : 0;
  double f[22] = {0}, size = 0, scaled = 0;
  if (!CalcFigure(false, view, f, &size, &scaled, nullptr)) return false;
  double kx = 1.0, ky = 1.0;
  if (!EdgeSymbolFactors(*this, kx, ky)) return false;
  OutputMapping mapping(dc);
  auto P = [&](int i) { return Out(view, f[2 * i] / 1000.0, f[2 * i + 1] / 1000.0); };
  long lc = long(g_line.ICOLBOUM), fc = g_line.ICOLOUR;
  POINT line[2] = {P(0), P(1)};
  auto plain = [&] { DrawStyledPolyline(dc, lc, g_line.WIDTH, 1.0, g_line.TYPLINE, false, -1, -1, 0, 2, line); };
  auto quad = [&](int from, long fill) {
    POINT q[4] = {P(from), P(from + 1), P(from + 2), P(from + 3)};
    DrawPolygon(dc, q, 4, lc, fill, 1);
  };
  switch (sub) {
    case 0: plain(); break;
    case 1:
    case 4: plain(); quad(2, fc); quad(6, fc); break;
    case 8: plain(); quad(2, fc); quad(6, -2); break;
    case 2: {
      // The bar across the middle is measured in pixels: the type's size, at most the region's
      // bar factor times half the edge.
      plain();
      const double dx = line[1].x - line[0].x, dy = line[1].y - line[0].y, len = std::hypot(dx, dy);
      if (len > 0) {
        const double half = std::min(double(g_line.SIZEVAL) * 1.73205, kx * len / 2);
        const double mx = (line[0].x + line[1].x) / 2.0, my = (line[0].y + line[1].y) / 2.0;
        const double px = -dy / len * half, py = dx / len * half;
        POINT bar[2] = {{LONG(std::lround(mx + px)), LONG(std::lround(my + py))},
                        {LONG(std::lround(mx - px)), LONG(std::lround(my - py))}};
        DrawStyledPolyline(dc, fc == -1 ? lc : fc, 2, 1.0, 0, false, -1, -1, 0, 2, bar);
      }
      break;
    }
    case 3: DrawStyledPolyline(dc, fc == -1 ? lc : fc, 2, 1.0, 0, false, -1, -1, 0, 2, line); break;
    case 5:
    case 6: {
      POINT a[3] = {P(0), P(1), P(2)};
      DrawStyledPolyline(dc, lc, 1, 1.0, 0, false, -1, -1, 0, m_STATE == 1 ? 2 : 3, a);
      POINT b[2] = {P(3), P(4)};
      if (m_STATE != 1) DrawStyledPolyline(dc, lc, 1, 1.0, 0, false, -1, -1, 0, 2, b);
      int r = std::max(1, int(std::lround(view->GetScale() * f[14] / 1000.0)));
      DrawCircle(dc, P(5).x, P(5).y, r, fc, fc, 1);
      DrawCircle(dc, P(6).x, P(6).y, r, fc, fc, 1);
      break;
    }
    case 7: {
      plain();
      int r = int(std::lround(view->GetScale() * f[6] / 1000.0));
      DrawCircle(dc, P(2).x, P(2).y, r, lc, fc, 2);
      break;
    }
    case 9:
    case 10: {
      plain();
      POINT q[5] = {P(2), P(3), P(4), P(5), P(6)};
      DrawPolygon(dc, q, 5, lc, fc, 1);
      break;
    }
    case 11: plain(); quad(1, fc); break;
    default: break;
  }
  return true;
}

bool CScrObj::DrawTextObject(CDC* dc, CKrenoltView* view) {
  if (m_NAME.IsEmpty() || m_NUMPOINT < 3 || m_XY.GetSize() < 3) return false;
  LEVELS* lev = nullptr;
  if (!FindLevels(m_CNNUM, m_VIDOBJ, m_TYPE, lev) || !lev) return false;
  double f[22] = {0}, size = 0, scaled = 0;
  if (!CalcFigure(true, view, f, &size, &scaled, lev)) return false;
  OutputMapping mapping(dc);
  CPoint anchor = Out(view, f[6], f[7]);
  double s = view->GetOutputScaleX();
  int w = int(std::lround(s * f[8])), h = int(std::lround(s * f[9]));
  int angle = int(std::lround(f[10]));
  // The fitted text turns the other way round (its escapement is minus the angle given): a text
  // whose base line rises to the east is given minus its angle.
  DrawFittedText(dc, anchor.x, anchor.y, m_NAME, h, w, -angle, g_name);
  return true;
}

// Which of a figure's two colours a part takes: the outer outline (a and b set), the outer fill
// (a), the inner outline (b) or the inner fill (neither); circles name their parts (1, 1) and (0, 1)
// outside, (1, 0) and (0, 0) inside.
bool ChooseSectorColour(int figure, int sub, bool a, bool b, bool partial) {
  if (a && b) return true;
  int mode = 1;
  if (figure == 1) mode = (sub == 4 || sub == 6) ? 2 : (sub == 5 || sub == 7) ? 3 : 1;
  if (figure == 3) mode = sub == 9 ? 2 : sub == 8 ? 3 : 1;
  switch (mode) {
    case 2: return (!a && b) || (a && !b && partial) || (!a && !b && !partial);
    case 3: return !a || (a && !b && !partial);
    default: return b;
  }
}

namespace {
// A figure's four part colours: outer outline and fill, inner outline and fill.
struct FigureColours {
  long outerLine, outerFill, innerLine, innerFill;
};
FigureColours PartColours(int figure, int sub, bool partial, long c1, long c2) {
  auto pick = [&](bool a, bool b) { return ChooseSectorColour(figure, sub, a, b, partial) ? c1 : c2; };
  if (figure == 3) return {pick(true, true), pick(false, true), pick(true, false), pick(false, false)};
  return {pick(true, true), pick(true, false), pick(false, true), pick(false, false)};
}

// Draws with the given area cut out of the clip region, and puts the clip back afterwards.
template <class F>
void WithHole(CDC* dc, CRgn* hole, F draw) {
  if (!hole) {
    draw();
    return;
  }
  const int saved = dc->SaveDC();
  dc->SelectClipRgn(hole, RGN_DIFF);
  draw();
  dc->RestoreDC(saved);
}

POINT Pt(double x, double y) { return {LONG(std::lround(x)), LONG(std::lround(y))}; }
}  // namespace

void CScrObj::DrawCircleFigure(CDC* dc, CPoint c, int r, long c1, long c2) {
  const int sub = g_node.SUBTYPSC;
  const double f = std::min(g_node.SIZNODE, 1.0);
  const bool partial = g_node.SIZNODE > 0 && g_node.SIZNODE < 1;
  const int R = int(r + 0.5), ri = int(r * f + 0.5);
  const int x = c.x, y = c.y;
  const FigureColours k = PartColours(3, sub, partial, c1, c2);
  switch (sub) {
    case 0: case 1: case 2: case 3: case 8: case 9: {
      CRgn hole;
      const bool ring = partial && k.innerFill == -1 && hole.CreateEllipticRgn(x - ri, y - ri, x + ri, y + ri);
      if (k.outerLine != -1) WithHole(dc, ring ? &hole : nullptr, [&] { DrawCircle(dc, x, y, R, k.outerLine, k.outerFill, 1); });
      if (partial) DrawCircle(dc, x, y, ri, k.innerLine, k.innerFill, 1);
      if (sub <= 2 && c1 != -1) {
        CPen pen(PS_SOLID, 1, Rgb(c1 == -2 ? long(MapEnv().paperColor) : c1));
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(x + ri, y);
        dc->LineTo(x - ri, y);
        if (sub == 1) {
          POINT head[3] = {Pt(x + 0.75 * ri, y + R / 8.0), Pt(x + ri, y), Pt(x + 0.75 * ri, y - R / 8.0)};
          dc->Polyline(head, 3);
        }
        dc->SelectObject(old);
      }
      if (sub == 2 && c1 != -1) {
        // The label in the outline colour, unless the disc it lies on is filled with that colour
        // (a full circle): then in the fill colour, or the paper's, so that it can be read.
        auto rgb = [](long v) { return v == -2 ? long(MapEnv().paperColor) : v; };
        const long under = partial ? k.innerFill : k.outerFill;
        long colour = c1;
        if (under != -1 && rgb(under) == rgb(c1))
          colour = c2 != -1 && rgb(c2) != rgb(c1) ? c2 : long(MapEnv().paperColor);
        DrawLabelInCircle(dc, x, y, partial ? ri : R, colour);
      }
      break;
    }
    case 10:
      DrawHalfCircle(dc, x, y, R, c1, c2);
      break;
    case 4: case 5: case 15: {
      DrawCircle(dc, x, y, R, c1, -1, 1);
      const double s = sub == 15 ? -1 : 1;
      POINT t[3] = {Pt(x, y - s * R), Pt(x - 0.86615 * R, y + s * R / 2), Pt(x + 0.86615 * R, y + s * R / 2)};
      DrawPolygon(dc, t, 3, c1, c2, 1);
      if (sub == 4) {
        CPen pen(PS_SOLID, 1, Rgb(c1 == -2 ? long(MapEnv().paperColor) : c1));
        CPen* old = dc->SelectObject(&pen);
        for (double side : {-1.0, 1.0}) {
          dc->MoveTo(Pt(x + side * 0.86615 * R, y - R / 2.0));
          dc->LineTo(Pt(x + side * 0.433075 * R, y - R / 4.0));
        }
        dc->SelectObject(old);
      }
      break;
    }
    case 6: {
      const double d = 0.707107 * R;
      POINT o[8] = {Pt(x + R, y), Pt(x + d, y + d), Pt(x, y + R), Pt(x - d, y + d),
                    Pt(x - R, y), Pt(x - d, y - d), Pt(x, y - R), Pt(x + d, y - d)};
      DrawPolygon(dc, o, 8, c1, c2, 1);
      break;
    }
    case 7: {
      const double w = 0.86615 * R;
      POINT h[6] = {Pt(x, y - R), Pt(x + w, y - R / 2.0), Pt(x + w, y + R / 2.0),
                    Pt(x, y + R), Pt(x - w, y + R / 2.0), Pt(x - w, y - R / 2.0)};
      DrawPolygon(dc, h, 6, c1, c2, 1);
      break;
    }
    default:
      break;
  }
}

// The node's label inside a circle of radius rho: its first four characters above the centre, the
// rest below, each line trimmed and centred, the two lines' box inscribed in the circle. A node
// without a text takes it from the node table first.
void CScrObj::DrawLabelInCircle(CDC* dc, int x, int y, int rho, long colour) {
  CString name = m_NAME;
  name.Trim();
  if (name.IsEmpty()) {
    if (!SetNodeLabel(this, nullptr)) return;
    name = m_NAME;
  }
  CString upper = name.Left(4), lower = name.Mid(4);
  upper.Trim();
  lower.Trim();
  const int n1 = upper.GetLength(), n2 = lower.GetLength(), L = std::max(n1, n2);
  if (L == 0 || rho <= 0) return;
  const int h = int(rho * 9 / std::sqrt(double(3 * L - 1) * (3 * L - 1) + 81));
  const int half = h * (3 * L - 1) / (9 * L);  // half a character's width
  TPNAME type;
  type.NAMFONT = "Courier New";
  type.FONTSTYLE = 2;
  type.CHARSET = 204;
  type.ICOLOUR = colour == -2 ? long(MapEnv().paperColor) : colour;
  if (n1) DrawFittedText(dc, x - n1 * half, y - h, upper, h, 2 * half, 0, type);
  if (n2) DrawFittedText(dc, x - n2 * half, y, lower, h, 2 * half, 0, type);
}

void CScrObj::DrawPolygonFigure(CDC* dc, const POINT* p, long c1, long c2) {
  const int sub = g_node.SUBTYPSC;
  const bool three = IsFigTyp267(sub);
  const int n = three ? 3 : 4;
  // The parallelogram's corners in order: p0, p1, p1 + p2 - p0, p2 (p[2] holds the third corner).
  POINT outer[4] = {p[0], p[1], p[2], p[3]};
  if (three) outer[2] = p[3];
  const int pen = IsNoRegion() ? 0 : 1;
  if (sub == 1) {
    DrawPolygon(dc, outer, 4, c1, -1, pen);
    POINT t[3] = {p[0], p[1], p[3]};
    DrawPolygon(dc, t, 3, c1, c2, pen);
    return;
  }
  const double f = g_node.SIZNODE;
  const bool partial = f > 0 && f < 1;
  const FigureColours k = PartColours(1, sub, partial, c1, c2);
  // The inner figure: shrunk towards the centre by the fraction.
  double cx, cy;
  if (three) {
    cx = (outer[0].x + outer[1].x + outer[2].x) / 3.0, cy = (outer[0].y + outer[1].y + outer[2].y) / 3.0;
  } else {
    cx = (p[1].x + p[3].x) / 2.0, cy = (p[1].y + p[3].y) / 2.0;
  }
  POINT inner[4];
  for (int i = 0; i < n; ++i) inner[i] = Pt(cx + (outer[i].x - cx) * f, cy + (outer[i].y - cy) * f);
  // An inner part without fill is a hole in the outer one: both outlines drawn as one figure
  // filled alternately.
  if (k.outerLine != -1) {
    if (partial && k.innerFill == -1) {
      POINT both[8];
      for (int i = 0; i < n; ++i) both[i] = outer[i], both[n + i] = inner[i];
      const int counts[2] = {n, n};
      ShapeTools tools(dc, k.outerLine, k.outerFill, pen);
      const int oldMode = dc->SetPolyFillMode(ALTERNATE);
      dc->PolyPolygon(both, counts, 2);
      dc->SetPolyFillMode(oldMode);
    } else {
      DrawPolygon(dc, outer, n, k.outerLine, k.outerFill, pen);
    }
  }
  if (partial) DrawPolygon(dc, inner, n, k.innerLine, k.innerFill, pen);
  if (sub == 8 && !three && c1 != -1) {
    const POINT* d = partial ? inner : outer;
    CPen line(PS_SOLID, pen, Rgb(c1 == -2 ? long(MapEnv().paperColor) : c1));
    CPen* old = dc->SelectObject(&line);
    dc->MoveTo(d[0]);
    dc->LineTo(d[2]);
    dc->MoveTo(d[1]);
    dc->LineTo(d[3]);
    dc->SelectObject(old);
  }
}

void CScrObj::DrawBarFigure(CDC* dc, CPoint p0, CPoint p1, int r, long c1, long c2) {
  const int sub = g_node.SUBTYPSC;
  const double a = std::atan2(double(p1.y - p0.y), double(p1.x - p0.x));
  auto bar = [&](double back) {
    const double bx = p0.x - back * std::cos(a), by = p0.y - back * std::sin(a);
    POINT b[2] = {Pt(bx - r * std::sin(a), by + r * std::cos(a)), Pt(bx + r * std::sin(a), by - r * std::cos(a))};
    DrawStyledPolyline(dc, c1, 2, 1.0, 0, false, -1, -1, 0, 2, b);
  };
  switch (sub) {
    case 0: case 1: case 2:
      bar(0);
      if (sub == 2) bar(r / 2.0);
      break;
    case 3: case 4: {
      const double w = sub == 3 ? 0.5 : 3.14159 - 0.5;
      POINT head[3] = {Pt(p0.x + r * std::cos(a + w), p0.y + r * std::sin(a + w)), p0,
                       Pt(p0.x + r * std::cos(a - w), p0.y + r * std::sin(a - w))};
      if (c2 != -1)
        DrawStyledPolyline(dc, c1, 2, 1.0, 0, true, c2, -1, 0, 3, head);
      else
        DrawStyledPolyline(dc, c1, 2, 1.0, 0, false, -1, -1, 0, 3, head);
      break;
    }
    default:
      break;
  }
}

bool CScrObj::DrawNode(CDC* dc, CKrenoltView* view) {
  double f[22] = {0}, size = 0, scaled = 0;
  if (!CalcFigure(true, view, f, &size, &scaled, nullptr)) return false;
  OutputMapping mapping(dc);
  int r = int(std::lround(view->GetOutputScaleX() * scaled));
  CPoint c = Out(view, f[0], f[1]);
  long c1 = long(g_node.ICOLBOUM), c2 = g_node.ICOLOUR;
  switch (g_node.TYPESCR) {
    case 3:
      DrawCircleFigure(dc, c, r, c1, c2);
      break;
    case 6: {
      if (dc->IsPrinting()) {
        if ((c1 & 0xFFFFFF) == 0xFFFFFF) c1 = 0;
        if ((c2 & 0xFFFFFF) == 0xFFFFFF) c2 = 0;
      }
      POINT sq[4] = {{c.x - r, c.y + r}, {c.x + r, c.y + r}, {c.x + r, c.y - r}, {c.x - r, c.y - r}};
      switch (g_node.SUBTYPSC) {
        case 0: DrawCircle(dc, c.x, c.y, r, c1, c2, 1); break;
        case 1: DrawPolygon(dc, sq, 4, c1, c2, 1); break;
        case 2:
          DrawPolygon(dc, sq, 4, c1, -1, 1);
          DrawCircle(dc, c.x, c.y, int(0.75 * r), c1, c2, 1);
          break;
        case 3: DrawHalfCircle(dc, c.x, c.y, r, c1, c2); break;
        default: break;
      }
      break;
    }
    case 1: {
      POINT p[4] = {Out(view, f[0], f[1]), Out(view, f[2], f[3]), Out(view, f[6], f[7]), Out(view, f[4], f[5])};
      DrawPolygonFigure(dc, p, c1, c2);
      break;
    }
    case 4:
      DrawBarFigure(dc, c, Out(view, f[2], f[3]), r, c1, c2);
      break;
    default:
      break;
  }
  DrawMarkCircle(dc, view);
  DrawNodeSymbol(dc, view);
  return true;
}

// The circle of a marked node or icon, or of a node in a selection state that is circled: around
// the object's reference point, its radius kept in screen millimetres.
void CScrObj::DrawMarkCircle(CDC* dc, CKrenoltView* view) {
  double radius = 0;
  COLORREF colour = 0;
  if (!GetMarkCircle(view, &radius, &colour)) return;
  const CPoint ref = GetRefPoint();
  const CPoint c = Out(view, ref.x / 1000.0, ref.y / 1000.0);
  const int r = int(std::lround(view->GetOutputScaleX() * radius));
  if (r > 0) DrawCircle(dc, c.x, c.y, r, long(colour & 0xFFFFFF), -1, 3);
}

// The equipment symbol of a node type, drawn over its figure at the node's place: its diagonal is
// four times the node's small extent, turned by the node's figure parameter.
void CScrObj::DrawNodeSymbol(CDC* dc, CKrenoltView* view) {
  if (!g_node.IsNUMFIG()) return;
  TPLINE* type = nullptr;
  if (!FindTplineP(m_CNNUM, VID_ICON, g_node.NUMFIG, type) || !type) return;
  CRect outer, inner;
  if (!GetPrimitivSizes(m_CNNUM, g_node.NUMFIG, &outer, &inner, true)) return;
  const double diagonal = std::hypot(double(inner.Width()), double(inner.Height()));
  if (diagonal <= 0) return;
  const MAPENV& env = MapEnv();
  const double zoom = env.screenFactor > 0 ? view->GetOutputScaleX() / env.screenFactor : view->GetZoom();
  const double size = CalcSize(1) * 400 / diagonal * zoom * 1000;
  const CPoint ref = GetRefPoint();
  CPoint at = Out(view, ref.x / 1000.0, ref.y / 1000.0);
  at.x += int(std::lround(zoom * (outer.CenterPoint().x - inner.CenterPoint().x) / 1000.0));
  at.y += int(std::lround(zoom * (outer.CenterPoint().y - inner.CenterPoint().y) / 1000.0));
  const int angle = m_NUMPOINT >= 4 && m_XY.GetSize() >= 4 ? m_XY[3].x / 1000 : 0;
  OutputMapping mapping(dc);
  DrawLibPrimitive(m_CNNUM, type, dc, at.x, at.y, size, size, angle, env.paperColor);
}

bool CScrObj::DrawSymbol(CDC* dc, CKrenoltView* view) {
  double f[22] = {0}, size = 0, scaled = 0;
  if (!CalcFigure(true, view, f, &size, &scaled, nullptr) || m_XY.GetSize() < 3) return false;
  OutputMapping mapping(dc);
  const CPoint at = Out(view, m_XY[0].x / 1000.0, m_XY[0].y / 1000.0);
  const int angle = int(std::lround(m_XY[1].y / 1000.0));
  // The picture's size: its percentages of the screen size, in the output's pixels (the map's own
  // conversion, or that of a sample or a page).
  const MAPENV& env = MapEnv();
  double k = 256.0 / (env.displayW > 0 ? env.displayW : 256.0);
  if (size > 0 && scaled != size) k *= scaled / size;
  if (env.screenFactor > 0) k *= view->GetOutputScaleX() / env.screenFactor;
  const double sx = m_XY[2].x / 1000.0 * k, sy = m_XY[2].y / 1000.0 * k;
  // Objects keep their picture's number as their type.
  TPLINE type = g_line;
  type.NUMFIG = m_TYPE;
  DrawLibPrimitive(m_CNNUM, &type, dc, at.x, at.y, sx, sy, angle, env.paperColor);
  DrawMarkCircle(dc, view);
  return true;
}

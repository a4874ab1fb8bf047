// Drawing of the scheme objects in a scheme window (or on its printed page) and on print frames.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "jentrup/LineInfo.h"
#include "jentrup/Options.h"
#include "jentrup/TypeCaches.h"
#include "ostevan/PrimitivArray.h"
#include "trosk/Viewer.h"
#include "ui/CDC.h"
#include "ui/CWnd.h"
#include "ui/Picture.h"
#include "ui/WinMessages.h"

namespace trosk {

namespace {

constexpr double kPi = 3.14159265359;

// Output on a printer that has fewer than 8 colours.
bool Monochrome(CDC* dc) {
  return dc->IsPrinting() && dc->GetDeviceCaps(NUMCOLORS) < 8 && dc->GetDeviceCaps(NUMCOLORS) > 0;
}

// Font factors of the screen width: height and width of a text per unit of its frame.
void TextFactors(double& a, double& b, bool& smaller) {
  const int w = GetSystemMetrics(SM_CXFULLSCREEN);
  smaller = false;
  if (w < 660) {
    a = 2.8, b = 1.7;
  } else if (w < 820) {
    a = 3.75, b = 2.5;
  } else if (w < 1044) {
    a = 4.5, b = 3.33;
  } else if (w < 1172) {
    a = 3.75, b = 2.5;
  } else {
    a = 4.5, b = 3.33;
    smaller = true;
  }
}

double SymbolCorrection() {
  const int w = GetSystemMetrics(SM_CXFULLSCREEN);
  if (w <= 660) return 1 / 1.6;
  if (w <= 820) return 1 / 1.2;
  if (w <= 1070) return 1.0;
  if (w <= 1200) return 1 / 0.9;
  return 1.0;
}

// A line type the line types draw with a plain pen: solid, or a pen style one pixel wide.
bool PlainLine(int style, int width) {
  return style == 0 || (style > 0 && style <= 4 && width == 1);
}

// The pens, brushes and fonts the objects draw with, each made once for its description and kept
// for the process, in place of a pen and a brush made and destroyed for every object at every
// drawing and a font and its metrics for every text. A drawing puts back what it selected, so none
// of them is selected between two drawings: a store grown past its limit is emptied then (as an
// object's drawing begins). The stores are never destroyed (the process's end takes them).
template <class Key, class Object>
class KeptObjects {
 public:
  // The object of key, made by make(object) the first time; null when it could not be made.
  template <class Make>
  Object* Get(const Key& key, Make make) {
    // A scheme's objects draw with a few descriptions in turn: the last ones found are compared
    // first, before the map's search.
    for (const Recent& r : m_recent)
      if (r.object && r.key == key) return r.object;
    Object* found = nullptr;
    auto it = m_objects.find(key);
    if (it != m_objects.end()) {
      found = it->second.get();
    } else {
      auto object = std::make_unique<Object>();
      if (!make(*object)) return nullptr;
      found = m_objects.emplace(key, std::move(object)).first->second.get();
    }
    m_recent[m_next++ % kRecent] = Recent{key, found};
    return found;
  }
  void Trim() {
    if (m_objects.size() < kLimit) return;
    m_objects.clear();
    for (Recent& r : m_recent) r = Recent{};
  }

 private:
  static constexpr size_t kLimit = 512;
  static constexpr size_t kRecent = 8;
  struct Recent {
    Key key{};
    Object* object = nullptr;
  };
  std::map<Key, std::unique_ptr<Object>> m_objects;
  Recent m_recent[kRecent];
  size_t m_next = 0;
};

// A text's font with the two metrics its placing needs, for the mapping of the context it was
// measured on.
struct KeptFont {
  CFont font;
  int height = 0, descent = 0;
};
using FontKey = std::tuple<int, int, int, int, int, int, std::string, int, int, int, int, int, int, bool>;

KeptObjects<std::tuple<int, int, COLORREF>, CPen>& Pens() {
  static auto* pens = new KeptObjects<std::tuple<int, int, COLORREF>, CPen>;
  return *pens;
}
KeptObjects<std::tuple<UINT, COLORREF, ULONG_PTR>, CBrush>& Brushes() {
  static auto* brushes = new KeptObjects<std::tuple<UINT, COLORREF, ULONG_PTR>, CBrush>;
  return *brushes;
}
KeptObjects<FontKey, KeptFont>& Fonts() {
  static auto* fonts = new KeptObjects<FontKey, KeptFont>;
  return *fonts;
}

// Called as an object's drawing begins, when nothing of the stores is selected.
void TrimKeptObjects() {
  Pens().Trim();
  Brushes().Trim();
  Fonts().Trim();
}

CPen* KeptPen(int style, int width, COLORREF colour) {
  return Pens().Get({style, width, colour}, [&](CPen& p) { return p.CreatePen(style, width, colour) != 0; });
}

CBrush* KeptBrush(const LOGBRUSH& lb) {
  return Brushes().Get({lb.lbStyle, lb.lbColor, ULONG_PTR(lb.lbHatch)},
                       [&](CBrush& b) { return b.CreateBrushIndirect(&lb) != 0; });
}

// Pen, brush and their selection for one drawing; both are put back at the end. Selected and put
// back by handle: the objects the context held before need no framework object of their own.
struct Tools {
  CPen* pen = nullptr;
  CBrush* brush = nullptr;
  CDC* dc;
  HGDIOBJ oldPen = nullptr;
  HGDIOBJ oldBrush = nullptr;
  bool ok = false;
  Tools(CDC* d, const CDrawObj& o, bool mono, int widthFactor) : dc(d) {
    // Stock objects are never freed: their handles are taken once.
    static const HGDIOBJ nullBrush = GetStockObject(NULL_BRUSH), nullPen = GetStockObject(NULL_PEN);
    LOGBRUSH lb = o.m_logbrush;
    LOGPEN lp = o.m_logpen;
    if (mono) lb.lbColor = lp.lopnColor = 0;
    lp.lopnWidth.x *= widthFactor;
    brush = KeptBrush(lb);
    pen = KeptPen(int(lp.lopnStyle), lp.lopnWidth.x, lp.lopnColor);
    if (!brush || !pen) return;
    ok = true;
    oldBrush = dc->SelectObject(o.m_bBrush ? brush->m_hObject : nullBrush);
    oldPen = dc->SelectObject(o.m_bPen ? pen->m_hObject : nullPen);
  }
  ~Tools() {
    if (!ok) return;
    if (oldPen) dc->SelectObject(oldPen);
    if (oldBrush) dc->SelectObject(oldBrush);
  }
};

}  // namespace

CPoint CDrawObj::ToClient(CTrosk* view, CPoint p) const {
  double scale = view ? view->m_dScale : 1.0, ox = 0, oy = 0;
  if (view && view->m_bPrinting && m_pDocument) {
    ox = m_pDocument->m_dLeft0;
    oy = m_pDocument->m_dBottom0;
  }
  return CPoint(int((p.x / 100.0 - ox) * scale), int((p.y / 100.0 - oy) * scale));
}

void CDrawObj::DrawText(CDC* dc, CTrosk*, const CString& text, int height, int width, int weight, BOOL italic,
                        BYTE charset, const CString& face, CPoint anchor, const CRect* clip,
                        COLORREF colour) {
  // The font and its metrics depend on the font's description and on the context's mapping.
  const CSize wext = dc->GetWindowExt(), vext = dc->GetViewportExt();
  const FontKey key{height,       width,         m_nAngle,  weight,    italic ? 1 : 0,
                    charset,      face.GetString(), dc->GetMapMode(), int(wext.cx), int(wext.cy),
                    int(vext.cx), int(vext.cy),  dc->GetDeviceCaps(LOGPIXELSY), dc->IsPrinting() != 0};
  KeptFont* kept = Fonts().Get(key, [&](KeptFont& f) {
    if (!f.font.CreateFont(-height, width, -10 * m_nAngle, -10 * m_nAngle, weight, BYTE(italic), 0, 0, charset, 0,
                           CLIP_DEFAULT_PRECIS | CLIP_LH_ANGLES, 0, 0, face.GetString()))
      return false;
    CFont* was = dc->SelectObject(&f.font);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    dc->SelectObject(was);
    f.height = int(tm.tmHeight);
    f.descent = int(tm.tmDescent);
    return true;
  });
  if (!kept) return;
  const HGDIOBJ old = dc->SelectObject(kept->font.m_hObject);
  dc->SetTextColor(colour);
  const UINT oldAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const int k = kept->descent > 0 ? std::max<int>(1, kept->height / kept->descent) : 1;
  const int off = height / 2 + height / (2 * k);
  const double alpha = m_nAngle * kPi / 180.0;
  const int x = anchor.x - int(off * std::sin(alpha)), y = anchor.y + int(off * std::cos(alpha));
  if (clip)
    dc->ExtTextOut(x, y, ETO_CLIPPED, clip, text, nullptr);
  else
    dc->TextOut(x, y, text);
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
  if (old) dc->SelectObject(old);
}

void CDrawObj::Draw(CDC* dc) {
  CTrosk* view = GetView();
  const double zoom = view ? view->m_dSymbolScale : 1.0;
  const bool mono = Monochrome(dc);
  TrimKeptObjects();
  if (m_bFrameDirty) {
    RecalcSymbolFrame(nullptr);
    m_bFrameDirty = 0;
  }
  Tools tools(dc, *this, mono, 1);
  if (!tools.ok) return;
  const bool rectKind = m_nKind == 0 || m_nKind == 5 || (m_nKind >= 7 && m_nKind <= 11);
  if (rectKind && m_logpen.lopnStyle > 1) m_logpen.lopnWidth.x = 1;
  COLORREF oldBk = 0;
  const bool hatchBack = (rectKind || m_nKind == 6) && m_logbrush.lbStyle == BS_HATCHED && !mono;
  if (hatchBack) oldBk = dc->SetBkColor(m_crHatchBack);
  CRect client(ToClient(view, m_position.TopLeft()), ToClient(view, m_position.BottomRight()));
  // The points in client units (two spare, zero), on the stack for the usual few.
  POINT few[16];
  std::vector<POINT> many;
  POINT* pts = few;
  if (m_nPoints + 2 > 16) {
    many.resize(size_t(m_nPoints) + 2);
    pts = many.data();
  } else {
    std::fill(few, few + m_nPoints + 2, POINT{0, 0});
  }
  for (int i = 0; i < m_nPoints; ++i) pts[i] = ToClient(view, m_points[i]);
  const COLORREF penColour = mono ? 0 : m_logpen.lopnColor;
  switch (m_nKind) {
    case 0:
      dc->Polygon(pts, m_nPoints);
      break;
    case 1:
      if (m_nPoints == 0) break;
      dc->MoveTo(pts[0]);
      dc->SetBkMode(TRANSPARENT);
      if (!mono && GetLineInfo() && PlainLine(m_nLineType, m_logpen.lopnWidth.x)) {
        // A plain line type draws as the line types draw it, with one pen for the whole line.
        CPen* pen = KeptPen(m_nLineType, m_logpen.lopnWidth.x, m_logpen.lopnColor);
        if (!pen) break;
        const HGDIOBJ old = dc->SelectObject(pen->m_hObject);
        if (m_logpen.lopnWidth.x <= 1) {
          dc->Polyline(pts, m_nPoints);
        } else {
          for (int i = 1; i < m_nPoints; ++i) dc->LineTo(pts[size_t(i)]);
        }
        if (old) dc->SelectObject(old);
        break;
      }
      for (int i = 0; i < m_nPoints; ++i) {
        if (!mono && GetLineInfo())
          GetLineInfo()->LineTo(dc, pts[size_t(i)].x, pts[size_t(i)].y, m_nLineType, m_logpen.lopnWidth.x,
                                m_logpen.lopnColor);
        else
          dc->LineTo(pts[size_t(i)]);
        if (mono && GetLineInfo())
          GetLineInfo()->LineTo(dc, pts[size_t(i)].x, pts[size_t(i)].y, m_nLineType, m_logpen.lopnWidth.x, 0);
      }
      break;
    case 2: {
      if (m_nPoints < 8) break;
      m_nAngle = GetTextAngle(m_points[1].x, m_points[1].y, m_points[3].x, m_points[3].y, m_points[7].x,
                              m_points[7].y);
      double a, b;
      bool smaller;
      TextFactors(a, b, smaller);
      // An empty text still has one character's width (no division by zero).
      const int chars = std::max(1, m_strText.GetLength());
      int h = int(m_nTextHeight * a * zoom), w = int(m_nTextWidth * zoom * b / chars);
      if (smaller) h = int(h * 0.8), w = int(w * 0.8);
      const bool upright = m_nFontStyle == 1 || m_nFontStyle == 3;
      client.NormalizeRect();
      DrawText(dc, view, m_strText, h, w, upright ? 400 : 700, !upright, m_nCharSet, m_strFaceName, pts[0],
               &client, penColour);
      break;
    }
    case 3: {
      if (m_nPoints == 0) break;
      const double corr = SymbolCorrection();
      const double sx = m_nSizeX * zoom * corr, sy = m_nSizeY * zoom * corr;
      COLORREF state = m_logpen.lopnColor;
      if (m_pDocument) {
        const int s = m_pDocument->StateFromNameAndWhatEQ(m_strText, m_nWhateq);
        // No state (-1) or an unknown one (255) keeps the pen's colour.
        if (s >= 0 && s != 255 && GetEqStateInfo()) state = GetEqStateInfo()->GetColorEqstate(m_nNeccond, s);
      }
      const COLORREF paper = m_pDocument ? m_pDocument->GetPaperColor() : RGB(192, 192, 192);
      const COLORREF c1 = mono ? 0 : m_crFill, c2 = mono ? 0 : state;
      if (PrimitivArray().IsProportional(m_nNumfig))
        PrimitivArray().Draw(m_nNumfig, dc, pts[0], sx, m_nAngle, c1, c2, paper);
      else
        PrimitivArray().Draw(m_nNumfig, dc, pts[0], sx, sy, m_nAngle, c1, c2, paper);
      break;
    }
    case 4: {
      if (m_nPoints < 8) break;
      CBrush fill;
      fill.CreateSolidBrush(mono ? 0xFFFFFF : m_crFill);
      CBrush* old = dc->SelectObject(&fill);
      POINT corners[4] = {pts[1], pts[3], pts[5], pts[7]};
      dc->Polygon(corners, 4);
      dc->SelectObject(old);
      m_nAngle = GetTextAngle(m_points[1].x, m_points[1].y, m_points[3].x, m_points[3].y, m_points[7].x,
                              m_points[7].y);
      const int dx = m_points[1].x / 100 - m_points[3].x / 100,
                dy = m_points[1].y / 100 - m_points[3].y / 100;
      const int len = int(std::sqrt(double(dx) * dx + double(dy) * dy));
      const int chars = std::max(1, m_strValue.GetLength());
      client.NormalizeRect();
      DrawText(dc, view, m_strValue, int(m_nValueHeight * 4.5 * zoom), int(len * zoom * 3.33 / chars), 0,
               FALSE, 204, "COURIER new cyr", pts[0], &client, penColour);
      break;
    }
    case 5:
      if (m_picture && m_picture->IsLoaded()) {
        CRect r = client;
        r.NormalizeRect();
        std::swap(r.top, r.bottom);
        m_picture->Render(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
      }
      break;
    case 6:
      if (m_nPoints > 1) dc->Polygon(pts + 1, m_nPoints - 1);
      break;
    case 7:
      dc->Rectangle(client);
      break;
    case 8:
      dc->RoundRect(client, m_ptRound);
      break;
    case 9:
      dc->Ellipse(client);
      break;
    case 10:
      dc->Arc(client, ToClient(view, m_ptRound), ToClient(view, m_ptArcEnd));
      break;
    case 11:
      dc->MoveTo(client.TopLeft());
      if (GetLineInfo())
        GetLineInfo()->LineTo(dc, client.right, client.bottom, m_nLineType, m_logpen.lopnWidth.x, penColour);
      else
        dc->LineTo(client.BottomRight());
      break;
    default:
      break;
  }
  if (hatchBack) dc->SetBkColor(oldBk);
}

void CDrawObj::DrawOnFrame(CDC* dc, CRect border, float scale) {
  const bool mono = Monochrome(dc);
  TrimKeptObjects();
  Tools tools(dc, *this, mono, mono ? 1 : 5);
  if (!tools.ok) return;
  const CRect r{int(border.left * scale), int(border.top * scale), int(border.right * scale),
                int(border.bottom * scale)};
  auto place = [&](CPoint p) { return CPoint(int(p.x * scale) - r.right, int(p.y * scale) - r.bottom); };
  CRect client(place(m_position.TopLeft()), place(m_position.BottomRight()));
  // A frame's lines, polygons and parallelograms keep their points in the frame's units: they are
  // placed on the page as the rectangles are.
  std::vector<POINT> pts(size_t(m_nPoints) + 2);
  for (int i = 0; i < m_nPoints; ++i) pts[size_t(i)] = place(m_points[i]);
  switch (m_nKind) {
    case 0:
      if (m_nPoints) dc->Polygon(pts.data(), m_nPoints);
      break;
    case 1:
      if (m_nPoints == 0) break;
      dc->MoveTo(pts[0]);
      for (int i = 0; i < m_nPoints; ++i) dc->LineTo(pts[size_t(i)]);
      break;
    case 2: {
      // A text at the fixed zoom of printed frames, hanging from the middle of its frame's far side.
      if (m_nPoints < 8) break;
      m_nAngle = GetTextAngle(m_points[1].x, m_points[1].y, m_points[3].x, m_points[3].y, m_points[7].x,
                              m_points[7].y);
      constexpr double kFrameZoom = 4.0;
      double a, b;
      bool smaller;
      TextFactors(a, b, smaller);
      const int chars = std::max(1, m_strText.GetLength());
      int h = int(m_nTextHeight * a * kFrameZoom), w = int(m_nTextWidth * kFrameZoom * b / chars);
      if (smaller) h = int(h * 0.8), w = int(w * 0.8);
      const bool upright = m_nFontStyle == 1 || m_nFontStyle == 3;
      DrawText(dc, nullptr, m_strText, h, w, upright ? 400 : 700, !upright, m_nCharSet, m_strFaceName, pts[6],
               nullptr, mono ? 0 : m_logpen.lopnColor);
      break;
    }
    case 6:
      if (m_nPoints > 1) dc->Polygon(pts.data() + 1, m_nPoints - 1);
      break;
    case 7:
      dc->Rectangle(client);
      break;
    case 8:
      dc->RoundRect(client, m_ptRound);
      break;
    case 9:
      dc->Ellipse(client);
      break;
    case 10:
      dc->Arc(client, m_ptRound, m_ptArcEnd);
      break;
    case 11:
      dc->MoveTo(client.TopLeft());
      dc->LineTo(client.BottomRight());
      break;
    default:
      break;  // a frame has no symbols, windows nor pictures
  }
}

void CDrawObj::DrawTracker(CDC* dc, int state) {
  if (state != 1 && state != 2) return;
  CTrosk* view = GetView();
  const double scale = view ? view->m_dScale : 1.0;
  for (int i = 1; i <= GetHandleCount(); ++i) {
    const CPoint h = GetHandle(i);
    const int x = int(h.x / 100.0 * scale), y = int(h.y / 100.0 * scale);
    dc->PatBlt(x - 3, y - 3, 7, 7, DSTINVERT);
  }
}

}  // namespace trosk

// Break marks and line-type symbols along the lines of the map, built for the objects of the
// current base and drawn with the view's icons.
#include "krenolt/MapOverlays.h"

#include <cmath>
#include <iterator>
#include <map>
#include <memory>

#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/LinkRecordsets.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ModuleLinks.h"
#include "krenolt/Symbols.h"
#include "krenolt/ViewCommands.h"
#include "krenolt/VospResults.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "tolvar/ProfileFunc.h"
#include "ui/CCmdTarget.h"
#include "ui/CWinApp.h"
#include "../res/devices.h"

namespace {

using ObjList = CTypedPtrList<CObList, CScrObj*>;

// The lists hold raw pointers but own the icons: clearing a list or destroying the record deletes
// them, so no icon may stand in two lists or be deleted elsewhere.
struct Overlays {
  ObjList lists[3];  // break marks of variants 0 and 1, line symbols
  bool primitivesShown = false;
  ~Overlays() {
    for (ObjList& l : lists) Clear(l);
  }
  static void Clear(ObjList& l) {
    while (!l.IsEmpty()) delete l.RemoveHead();
  }
};

// Records are kept by the view's address. FreeMapOverlays has to run when a view goes away, or a
// later view at the same address would take over its marks.
std::map<const CKrenoltView*, std::unique_ptr<Overlays>>& All() {
  static std::map<const CKrenoltView*, std::unique_ptr<Overlays>> all;
  return all;
}
Overlays& Of(CKrenoltView* view) {
  auto& p = All()[view];
  if (!p) p = std::make_unique<Overlays>();
  return *p;
}

constexpr double kDegree = 180.0 / 3.14159;

void Repaint(CKrenoltView* view) {
  if (view->m_hWnd) view->InvalidateView(TRUE);
}

double LengthMetres(const CScrObj* o) {
  double len = 0;
  for (int i = 1; i < o->GetPointCount(); ++i)
    len += std::hypot(double(o->m_XY[i].x - o->m_XY[i - 1].x), double(o->m_XY[i].y - o->m_XY[i - 1].y)) / 1000;
  return len;
}

// A new icon object on the object `owner`: position in map units, direction in thousandths of a
// degree, size in map units.
CScrObj* NewIcon(const CScrObj* owner, int type, long colour, long colour2, const POINT& at, int direction, long sx,
                 long sy) {
  auto* icon = new CScrObj;
  icon->m_VIDOBJ = VID_ICON;
  icon->m_NUM = owner->m_NUM;
  icon->m_NREG = short(GetCurBaseNum());
  icon->m_CNNUM = short(GetCurCnNum());
  icon->m_DLEVEL = owner->m_DLEVEL;
  icon->m_TYPE = short(type);
  icon->m_COLOR = unsigned(colour);
  // Icons keep their second colour in the code word.
  icon->m_CODE = unsigned(colour2);
  // An icon packs its geometry into three points: the position, the direction in y of the second,
  // and the size.
  icon->m_XY.SetSize(3);
  icon->m_XY[0] = CPoint(at.x, at.y);
  icon->m_XY[1] = CPoint(0, direction);
  icon->m_XY[2] = CPoint(int(sx), int(sy));
  icon->SetNumPoint(3);
  return icon;
}

// ShowBreaks divides by this, so a setting of 0 or less counts as 1.
double Mash() {
  const double m = LinkSettings().MASH;
  return m > 0 ? m : 1.0;
}

// ---- commands

void OnShow(CKrenoltView* view, UINT id) {
  if (id == ID_SHOW_LINE_PRIMITIVES)
    ShowLinePrimitives(view);
  else
    ShowBreaks(view, id == ID_SHOW_BREAKS ? 0 : 1);
}

void OnUpdateShow(CKrenoltView* view, CCmdUI* ui) {
  if (ui->m_nID == ID_SHOW_LINE_PRIMITIVES) {
    ui->Enable(LinkSettings().m_bPrimTable != 0);
    ui->SetCheck(LinePrimitivesShown(view));
    return;
  }
  ui->Enable(TRUE);
  ui->SetCheck(view->m_bShowBreaks[ui->m_nID == ID_SHOW_BREAKS ? 0 : 1] != 0);
}

const ViewCommandRow kRows[] = {
    {ID_SHOW_LINE_PRIMITIVES, ID_SHOW_LINE_PRIMITIVES, &OnShow, &OnUpdateShow},
};
const bool kAdded = AddViewCommands(kRows, int(std::size(kRows)));

}  // namespace

ObjList& OverlayList(CKrenoltView* view, int which) {
  (void)kAdded;
  return Of(view).lists[which];
}

bool LinePrimitivesShown(CKrenoltView* view) {
  auto it = All().find(view);
  return it != All().end() && it->second->primitivesShown;
}

void FreeMapOverlays(CKrenoltView* view) { All().erase(view); }

void DrawMapOverlays(CKrenoltView* view, CDC* dc) {
  auto it = All().find(view);
  if (it == All().end() || !view->GetDocument()) return;
  // Overlay objects take no part in the map's own passes: each list is tested for what lies in the
  // view, then drawn.
  for (ObjList& l : it->second->lists)
    for (bool check : {true, false})
      if (!l.IsEmpty()) view->GetDocument()->DrawObjList(false, dc, view, check, &l);
}

// Walks the segments until their running length reaches d, then steps back by the excess. On 0,0 -
// 10,0 - 10,10 with d 15 the sums are 10 and 20, half of the second segment is taken back, and the
// result is 10,5 with a direction of about 90000. A d of 0 or less gives the first point, one past
// the end gives the last. With no points *x and *y are left as they were.
void PointAlongLine(const CScrObj* o, double d, double* x, double* y, int* direction) {
  const int n = o->GetPointCount();
  auto X = [&](int i) { return o->m_XY[i].x / 1000.0; };
  auto Y = [&](int i) { return o->m_XY[i].y / 1000.0; };
  auto dir = [&](int i) { return int(std::atan2(Y(i + 1) - Y(i), X(i + 1) - X(i)) * kDegree * 1000); };
  *direction = 0;
  if (n < 1) return;
  if (n < 2 || d <= 0) {
    *x = X(0), *y = Y(0);
    if (n >= 2) *direction = dir(0);
    return;
  }
  double sum = 0;
  for (int i = 0; i + 1 < n; ++i) {
    const double len = std::hypot(X(i + 1) - X(i), Y(i + 1) - Y(i));
    sum += len;
    if (sum >= d) {
      // Back from the segment's end by the excess.
      const double back = len > 0 ? (sum - d) / len : 0;
      *x = X(i + 1) - (X(i + 1) - X(i)) * back;
      *y = Y(i + 1) - (Y(i + 1) - Y(i)) * back;
      *direction = dir(i);
      return;
    }
  }
  *x = X(n - 1), *y = Y(n - 1);
  *direction = dir(n - 2);
}

int ShowBreaks(CKrenoltView* view, int variant) {
  CWaitCursor wait;
  Overlays& s = Of(view);
  ObjList& list = s.lists[variant];
  // The command is a toggle: a second call removes the marks and returns 0.
  if (view->m_bShowBreaks[variant]) {
    view->m_bShowBreaks[variant] = 0;
    Overlays::Clear(list);
    Repaint(view);
    return 0;
  }
  CRShowBreak rows(GetCurDB(CBS_NET), variant);
  // A failed open returns -1 before the flag is set, so the command still shows as off.
  if (sOpen(&rows, 1) != 1) return -1;
  view->m_bShowBreaks[variant] = 1;
  CKrenoltDoc* doc = view->GetDocument();
  const int base = GetCurBaseNum();
  const double mash = Mash();
  int count = 0;
  for (; !rows.IsEOF(); rows.MoveNext()) {
    double dist = 0;
    if (!rows.GetDistance(&dist)) continue;
    CScrObj* o = doc ? doc->FindScrObj(base, rows.m_VIDOBJ, int(rows.m_NUM)) : nullptr;
    if (!o || o->GetPointCount() < 1) continue;
    // DISTBR is a length brought to map units by the scale, while the other column is a share of
    // the line: 0.25 of a line of 40 gives 10.
    const double d = rows.m_bDistBr ? dist / mash : LengthMetres(o) * dist;
    double x = 0, y = 0;
    int direction = 0;
    PointAlongLine(o, d, &x, &y, &direction);
    // Sizes are in thousandths of a map unit, so the default is 20 units and a coefficient of 12.5
    // gives 12500.
    long sx = 20000, sy = 20000;
    // A row whose size coefficient is empty keeps the default size on that side.
    if (rows.m_bCoef && !rows.IsFieldNull(&rows.m_COEFX)) sx = long(rows.m_COEFX * 1000);
    if (rows.m_bCoef && !rows.IsFieldNull(&rows.m_COEFY)) sy = long(rows.m_COEFY * 1000);
    CScrObj* mark = NewIcon(o, rows.m_NUMFIG, rows.m_BCOLOR, rows.m_ICOLOR, roundPoint(x * 1000, y * 1000),
                            direction, sx, sy);
    mark->m_NAME = CString(char(217));
    list.AddTail(mark);
    ++count;
  }
  rows.Close();
  if (doc) doc->SetPositions(&list);
  Repaint(view);
  return count;
}

int ShowLinePrimitives(CKrenoltView* view) {
  CWaitCursor wait;
  Overlays& s = Of(view);
  ObjList& list = s.lists[2];
  if (s.primitivesShown) {
    s.primitivesShown = false;
    Overlays::Clear(list);
    Repaint(view);
    return 0;
  }
  // Set before any symbol is made, so the command shows as on even when no line type has
  // primitives.
  s.primitivesShown = true;
  CKrenoltDoc* doc = view->GetDocument();
  const int base = GetCurBaseNum();
  const MAPENV& env = MapEnv();
  for (POSITION pos = doc ? FirstObjectOfBase(doc, base) : nullptr; pos;) {
    CScrObj* o = doc->m_ObjList.GetNext(pos);
    // The walk starts at the base's first object but runs on to the end of the document's list, so
    // objects of other bases have to be passed over.
    if (o->m_NREG != base || o->m_VIDOBJ != VID_BRANCH) continue;
    TPLINE* t = nullptr;
    if (!FindTplineP(o->m_CNNUM, 0, o->m_TYPE, t) || !t || t->NUMFIG <= 0) continue;
    const auto* lev = static_cast<const TPLINELEV*>(t);
    POSITION prim = lev->GetFirstPrim();
    if (!prim) continue;
    const double length = o->GetLength();
    while (prim) {
      const TPLINEPRIM* p = lev->GetNextPrim(prim);
      if (!p) break;
      TPLINE* icon = nullptr;
      if (!FindTplineP(o->m_CNNUM, VID_ICON, p->NUMFIG, icon) || !icon) continue;
      // STEP is in hundredths of sizx: 5 with sizx 500 gives 25 map units, held as 25000 to match
      // m_XY.
      const double step = p->STEP * 0.01 * env.sizx * 1000;
      // The placing loop below advances by step and would not end with a step of 0.
      if (step <= 0) continue;
      // The primitive's size is that of the picture's inner rectangle: the symbol is larger by the
      // ratios of the picture's outer to inner width and height (1 when its picture is unknown).
      double kx = 1.0, ky = 1.0;
      CRect outer, inner;
      if (GetPrimitivSizes(o->m_CNNUM, p->NUMFIG, &outer, &inner) && inner.Width() > 0 && inner.Height() > 0 &&
          outer.Width() > 0 && outer.Height() > 0) {
        kx = double(outer.Width()) / inner.Width();
        ky = double(outer.Height()) / inner.Height();
      }
      // With SIZX 2, sizx 500 and an outer width 1.5 times the inner, sx is 10 * 1.5 * 1000 =
      // 15000.
      const long sx = std::lround(p->SIZX * 0.01 * env.sizx * kx * 1000);
      const long sy = std::lround(p->SIZY * 0.01 * env.sizy * ky * 1000);
      // seg and sum carry over from one symbol to the next: d only grows, so the line is walked
      // once per primitive.
      int seg = 0;
      double sum = 0;
      // The first symbol stands half a step in. A step of 25000 on a length of 60000 puts symbols
      // at 12500 and 37500; 62500 is past the end.
      for (double d = step / 2; d < length; d += step) {
        // The segment where the running sum first reaches d.
        double segLen = 0;
        while (seg + 1 < o->GetPointCount()) {
          segLen = std::hypot(double(o->m_XY[seg + 1].x - o->m_XY[seg].x), double(o->m_XY[seg + 1].y - o->m_XY[seg].y));
          // Stops before adding, so sum remains the length up to the start of seg, as the share f
          // needs.
          if (sum + segLen >= d) break;
          sum += segLen;
          ++seg;
        }
        if (seg + 1 >= o->GetPointCount()) break;
        const CPoint a = o->m_XY[seg], b = o->m_XY[seg + 1];
        const double f = segLen > 0 ? (d - sum) / segLen : 0;
        double dx = double(b.x - a.x), dy = double(b.y - a.y);
        // A segment running left is turned round so that its symbol does not stand upside down: dx
        // -5 and dy 5 become 5 and -5, about -45000 instead of 135000. The angle thus stays
        // between -90 and 90 degrees, unlike in PointAlongLine.
        if (dx < 0) dx = -dx, dy = -dy;
        const int direction = int(std::atan2(dy, dx) * kDegree * 1000);
        CScrObj* symbol = NewIcon(o, p->NUMFIG, long(icon->ICOLBOUM), icon->ICOLOUR,
                                  roundPoint(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f), direction, sx, sy);
        list.AddTail(symbol);
      }
    }
  }
  if (doc) doc->SetPositions(&list);
  Repaint(view);
  return 1;
}

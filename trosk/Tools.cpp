// The viewer's tools: the selection tool of the mouse and the factories that turn a scheme row into
// a drawing object.
#include <algorithm>
#include <array>
#include <cmath>
#include <list>

#include "jentrup/DrawLineInfo.h"
#include "jentrup/LabelCaches.h"
#include "jentrup/Options.h"
#include "jentrup/TypeCaches.h"
#include "ostevan/PrimitivArray.h"
#include "trosk/AsuTp.h"
#include "trosk/Viewer.h"
#include "ui/CWnd.h"

namespace trosk {

namespace {

// Turns scheme rows into drawing objects and handles the clicks that select them. Each tool object
// stands for one shape number: the static tools register themselves as they are constructed, and
// FindTool gives the tool for a number. CreateObj of that tool builds an object from the row's
// points and hands it to the row's owner, which is a document or, for print-frame rows, a plain
// list. Clicks go to the tool of CurrentShape, one value shared by the windows, which falls back
// to 0, the selecting tool, when the button is released.
constexpr int kPrintFrameRow = 3333;

// Kept inside a function so that the list exists before the first static tool registers itself,
// whatever the order in which statics are constructed. It holds bare pointers, so a tool must live
// as long as the list is used.
std::list<CDrawTool*>& Tools() {
  static std::list<CDrawTool*> tools;
  return tools;
}

// The first tool made for each of the small shape numbers, found by index for every loaded row.
constexpr int kIndexedShapes = 32;
// Built on first use for the same reason as the list; the braces start every slot as null, which
// means no tool for that number.
std::array<CDrawTool*, kIndexedShapes>& ToolsByShape() {
  static std::array<CDrawTool*, kIndexedShapes> tools{};
  return tools;
}

// The owner's list: a document, or for print-frame rows the library's print-frame list.
void AddToOwner(void* owner, int numfig, CDrawObj* obj) {
  // The owner pointer carries no type; numfig alone tells whether it is a vector of objects or a
  // CTroskDoc, so the two must be passed in step. The document's Add also sets the object's back
  // pointer, and the document deletes the object in its destructor.
  if (numfig == kPrintFrameRow)
    static_cast<std::vector<CDrawObj*>*>(owner)->push_back(obj);
  else
    static_cast<CTroskDoc*>(owner)->Add(obj);
  if (numfig != kPrintFrameRow) obj->m_nSxem = static_cast<CTroskDoc*>(owner)->m_nSxem;
}

// The nine points of a text frame from its corners A, B and C.
void BuildFrame(CDrawObj* o, const double* xs, const double* ys) {
  const CPoint a{int(xs[0]), int(ys[0])}, b{int(xs[1]), int(ys[1])}, c{int(xs[2]), int(ys[2])};
  // A and C are opposite corners, so their midpoint is the centre, and B reflected through it
  // gives the fourth corner D. With A (0,0), B (1000,0) and C (1000,200) the centre is (500,100)
  // and D is (0,200).
  const CPoint centre{int((xs[0] + xs[2]) / 2), int((ys[0] + ys[2]) / 2)};
  const CPoint d(2 * centre.x - b.x, 2 * centre.y - b.y);
  // The order is relied on by the callers, which read A, B and D back as points 1, 3 and 7.
  const CPoint frame[9] = {centre,
                           a,
                           CPoint(int((xs[0] + xs[1]) / 2), int((ys[0] + ys[1]) / 2)),
                           b,
                           CPoint(int((xs[2] + xs[1]) / 2), int((ys[2] + ys[1]) / 2)),
                           c,
                           CPoint((d.x + c.x) / 2, (d.y + c.y) / 2),
                           d,
                           CPoint((d.x + a.x) / 2, (d.y + a.y) / 2)};
  o->AddPoints(frame, 9);
}

int Length(const CPoint& p, const CPoint& q) {
  // Coordinates are cut from hundredths to whole units before they are subtracted: 199 and 200
  // come out 1 apart, 100 and 199 come out 0 apart. Squaring in double keeps a long distance from
  // overflowing int.
  const int dx = p.x / 100 - q.x / 100, dy = p.y / 100 - q.y / 100;
  return int(std::sqrt(double(dx) * dx + double(dy) * dy));
}

// Registered under shape 0, so it gets the clicks whenever no other shape is set. It only settles
// the selection; CTrosk::OnLButtonDown acts on that selection afterwards.
class CSelectTool : public CDrawTool {
 public:
  CSelectTool() : CDrawTool(0) {}
  void OnLButtonDown(CTrosk* view, UINT flags, const CPoint& point) override {
    CPoint at = point;
    view->ClientToDocMy(at);
    CTroskDoc* doc = view->GetDocument();
    // The point in scheme units, as the symbols' outlines are tested (a symbol's outline points
    // are taken in scheme units, the point is not scaled to hundredths).
    CDrawObj* obj = doc ? doc->ObjectAt(at) : nullptr;
    if (obj) {
      // An object already selected is left alone, so clicking one of several keeps the group, and
      // Shift does not take it out. With neither switching nor breaks, a click on an object
      // changes nothing.
      if (!view->IsSelected(obj) && (doc->m_bSwitching || doc->m_nArcBreak))
        view->Select(obj, (flags & MK_SHIFT) != 0);
    } else if (!(flags & MK_SHIFT)) {
      // Empty ground clears the selection; with Shift held it is kept, so a missed click does not
      // lose a group.
      view->Select(nullptr, false);
    }
    CDrawTool::OnLButtonDown(view, flags, point);
  }
};

class CRectTool : public CDrawTool {
 public:
  explicit CRectTool(int shape) : CDrawTool(shape) {}
  // Two points are read for the rectangle, a third for shape 3, and a third and fourth for shape
  // 6, so xs and ys must hold at least that many.
  void CreateObj(void* owner, int idobj, int codobj, int numfig, BYTE numring, CString, const double* xs,
                 const double* ys, int structFlag) override {
    // The size is cut to an integer apart from the corner: x from 10.6 to 20.4 gives left 10 and
    // right 10 + 9 = 19, not 20.
    const CRect position{int(xs[0]), int(ys[0]), int(xs[0]) + int(xs[1] - xs[0]),
                         int(ys[0]) + int(ys[1] - ys[0])};
    auto* o = new CDrawObj(position);
    o->m_nIdObj = idobj;
    o->m_bStruct = structFlag;
    switch (m_nShape) {
      case 1:
        o->m_nKind = 11;
        break;
      case 2:
      case 13:
        o->m_nKind = 7;
        o->m_nFrameCode = numring;
        break;
      case 3:
        o->m_nKind = 8;
        // Stored in whole units here, while shape 6 stores its points undivided, on the scale of
        // the rectangle.
        o->m_ptRound = CPoint(int(xs[2] / 100), int(ys[2] / 100));
        break;
      case 5:
        o->m_nKind = 9;
        break;
      case 6:
        o->m_nKind = 10;
        o->m_ptRound = CPoint(int(xs[2]), int(ys[2]));
        o->m_ptArcEnd = CPoint(int(xs[3]), int(ys[3]));
        break;
      case 12: {
        o->m_nKind = 5;
        // A print-frame owner is a vector and must not be cast to a document. Such a row has no
        // picture file to take, so it gives no object.
        auto* doc = numfig == kPrintFrameRow ? nullptr : static_cast<CTroskDoc*>(owner);
        if (!doc || doc->m_strPictureFile.IsEmpty()) {
          delete o;
          return;
        }
        o->m_strPictureFile = doc->m_strPictureFile;
        o->LoadPicture();
        break;
      }
      default:
        delete o;
        return;
    }
    // Added only after the switch, so that the early returns can delete an object nobody else
    // points to yet.
    AddToOwner(owner, numfig, o);
    o->m_nDrawType = codobj;
    o->ApplyDrawLineType();
  }
};

class CPolyTool : public CDrawTool {
 public:
  explicit CPolyTool(int shape) : CDrawTool(shape) {}
  void CreateObj(void* owner, int idobj, int codobj, int numfig, BYTE numring, CString name, const double* xs,
                 const double* ys, int structFlag) override {
    switch (m_nShape) {
      case 7:
      case 8: {
        auto* o = new CDrawObj(CRect(1, 1, 1, 1));
        AddToOwner(owner, numfig, o);
        o->m_nKind = m_nShape == 7 ? 0 : 1;
        o->m_bStruct = structFlag;
        CPoint points[32];  // added 32 at a time
        // A ring of 70 points goes in as 32, 32 and 6. A ring of 0 adds no points, but the object
        // stays with its owner.
        for (int k = 0; k < numring; k += 32) {
          const int n = std::min(32, numring - k);
          for (int j = 0; j < n; ++j) points[j] = CPoint(int(xs[k + j]), int(ys[k + j]));
          o->AddPoints(points, n);
        }
        o->m_nDrawType = codobj;
        o->ApplyDrawLineType();
        o->m_nIdObj = idobj;
        break;
      }
      case 9: {
        // A label needs text and a base line of some length, compared in whole units: with equal
        // y, x of 120 and 180 both become 1 and the row is dropped. The test comes before the
        // allocation, so nothing has to be freed.
        const CPoint a{int(xs[0] / 100), int(ys[0] / 100)}, b{int(xs[1] / 100), int(ys[1] / 100)};
        if (name.IsEmpty() || a == b) return;
        auto* o = new CDrawObj();
        AddToOwner(owner, numfig, o);
        o->m_nIdObj = idobj;
        o->m_bStruct = structFlag;
        o->m_nKind = 2;
        o->m_nDrawType = codobj;
        o->m_nNumfig = numfig;
        // The label's font comes from its name type, looked up under kind 24 when numfig is below
        // 1 and under 26 otherwise. If a table or row is not found, the object keeps the font it
        // was made with.
        if (CTPNameInfo* names = GetTPNameInfo()) {
          sTPNameSet s;
          s.VIDOBJ = BYTE(numfig < 1 ? 24 : 26);
          s.TYPNAM = BYTE(codobj);
          if (names->GetObjectA(&s)) {
            // Font number 1 has a fixed face and style and never asks the font table.
            if (s.NUMFONT == 1) {
              o->m_strFaceName = "COURIER new cyr";
              o->m_nFontStyle = 3;
            } else if (CTPFontInfo* fonts = GetTPFontInfo()) {
              sTPFontSet f;
              f.NUMFONT = s.NUMFONT;
              if (fonts->GetObjectA(&f)) {
                o->m_strFaceName = f.NAMFONT;
                o->m_nFontStyle = f.FONTSTYLE;
              }
            }
          }
        }
        o->m_strText = name;
        o->ApplyLabelType();
        BuildFrame(o, xs, ys);
        // Point 7 is read below, so at least eight points must be there. A to B is the text's
        // width and A to D its height: A (1000,1000), B (5000,1000) and C (5000,1500) put D at
        // (1000,1500), giving width 40 and height 5.
        if (o->m_nPoints >= 8) {
          o->m_nAngle = CDrawObj::GetTextAngle(o->m_points[1].x, o->m_points[1].y, o->m_points[3].x,
                                               o->m_points[3].y, o->m_points[7].x, o->m_points[7].y);
          o->m_nTextHeight = Length(o->m_points[1], o->m_points[7]);
          o->m_nTextWidth = Length(o->m_points[1], o->m_points[3]);
        }
        o->RecalcBounds(nullptr);
        break;
      }
      case 11: {
        auto* o = new CDrawObj();
        const CPoint p{int(xs[0]), int(ys[0])};
        // Only the first pair is a position. The second x is the angle and the second and third y
        // are half sizes, all in hundredths: x of 9000 gives angle 90, y of 350 gives width 7.
        const int angle = int(xs[1] / 100), width = int(2 * ys[1] / 100);
        int height = int(2 * ys[2] / 100);
        // A symbol marked proportional ignores its own height, and a height that comes out 0 is
        // taken as not given; both become as high as wide.
        if (PrimitivArray().IsProportional(numfig) || height == 0) height = width;
        // The line type read where the table keeps it; none: no fill colour and width.
        static const sDrawLineSet kNoLineType;
        const CDrawLineInfo* lines = GetDrawLineInfo();
        const sDrawLineSet& line =
            lines && lines->IsValid(BYTE(codobj)) ? lines->m_slots[BYTE(codobj)] : kNoLineType;
        o->m_nNumfig = numfig;
        o->m_nWhateq = PrimitivArray().GetWhateqEquip(numfig);
        // Without the equipment table this is 0, and CTrosk::Select refuses a symbol whose value
        // is 0, so it cannot be picked for switching or a break.
        o->m_nNeccond = GetDesEquipInfo() ? GetDesEquipInfo()->WhateqToNeccond(o->m_nWhateq) : 0;
        o->m_nNecnam = PrimitivArray().GetNecnamEquip(numfig);
        o->m_nNecpipe = PrimitivArray().GetNecpipeEquip(numfig);
        o->m_nCodequip = PrimitivArray().GetNumfigCodequip(numfig);
        o->m_nCodTpequip = PrimitivArray().GetNumfigCodTpequip(numfig);
        o->m_bStruct = structFlag;
        AddToOwner(owner, numfig, o);
        o->m_nIdObj = idobj;
        o->AddPoint(p, nullptr);
        o->m_nKind = 3;
        o->m_logpen.lopnColor = 0x00FF00;
        o->m_crFill = line.ICOLBOUM;
        o->m_logpen.lopnWidth.x = o->m_logpen.lopnWidth.y = line.WIDTH;
        o->m_nAngle = angle;
        o->m_nSizeX = width;
        o->m_nSizeY = height;
        o->m_strText = name;
        o->RecalcSymbolFrame(nullptr);
        o->m_nDrawType = codobj;
        break;
      }
      case 10: {
        // A process-control window: its colours and value by the scheme's key (a print frame's
        // row has no scheme: the defaults).
        auto* o = new CDrawObj();
        AddToOwner(owner, numfig, o);
        o->m_nIdObj = idobj;
        o->m_nKind = 4;
        auto* doc = numfig == kPrintFrameRow ? nullptr : static_cast<CTroskDoc*>(owner);
        // The order number is part of the key for the colours and the value, so it is worked out
        // once; -1 stands in when there is no document.
        const int order = doc ? AsuOrder(doc->m_nVidObj, doc->m_nNumOrder) : -1;
        o->m_logpen.lopnColor =
            doc ? GetAsuTextColor(doc->m_nNumNode, idobj, doc->m_nVidObj, doc->m_nSxem, order) : RGB(255, 255, 255);
        o->m_crFill =
            doc ? GetAsuBkColor(doc->m_nNumNode, idobj, doc->m_nVidObj, doc->m_nSxem, order) : RGB(192, 192, 192);
        if (doc) o->m_strValue = GetAsuValueText(doc->m_nNumNode, idobj, doc->m_nVidObj, doc->m_nSxem, order);
        o->m_logpen.lopnWidth.x = o->m_logpen.lopnWidth.y = 1;
        o->m_nNumfig = numfig;
        o->m_nDrawType = codobj;
        BuildFrame(o, xs, ys);
        if (o->m_nPoints >= 8) {
          o->m_nAngle = CDrawObj::GetTextAngle(o->m_points[1].x, o->m_points[1].y, o->m_points[3].x,
                                               o->m_points[3].y, o->m_points[7].x, o->m_points[7].y);
          o->m_nValueHeight = Length(o->m_points[1], o->m_points[7]);
        }
        o->RecalcBounds(nullptr);
        break;
      }
      case 4: {
        // The three corners may come in any order, so the smallest and largest of each coordinate
        // are taken to give a rectangle with ordered sides.
        const double minx = std::min({xs[0], xs[1], xs[2]}), maxx = std::max({xs[0], xs[1], xs[2]});
        const double miny = std::min({ys[0], ys[1], ys[2]}), maxy = std::max({ys[0], ys[1], ys[2]});
        auto* o = new CDrawObj(CRect(int(minx), int(miny), int(maxx), int(maxy)));
        o->m_nKind = 6;
        AddToOwner(owner, numfig, o);
        BuildFrame(o, xs, ys);
        // The angle is that of the side from A to B, points 1 and 3, hence at least four points.
        if (o->m_nPoints >= 4)
          o->m_nAngle =
              CDrawObj::GetLineAngle(o->m_points[1].x, o->m_points[1].y, o->m_points[3].x, o->m_points[3].y);
        o->m_nIdObj = idobj;
        o->m_bStruct = structFlag;
        o->m_nDrawType = codobj;
        o->ApplyDrawLineType();
        break;
      }
      default:
        break;
    }
  }
};

// Constructing these objects is what registers them. A new shape needs both a case in CreateObj
// and an object here with the same number.
CSelectTool g_select;
CRectTool g_line(1), g_rect(2), g_round(3), g_ellipse(5), g_arc(6), g_picture(12), g_frame(13);
CPolyTool g_para(4), g_polygon(7), g_polyline(8), g_text(9), g_window(10), g_symbol(11);

}  // namespace

// The first tool made for a number keeps the slot; a later one with the same number only joins the
// list. Numbers outside 0 to 31 are reachable through the list alone.
CDrawTool::CDrawTool(int shape) : m_nShape(shape) {
  Tools().push_back(this);
  if (shape >= 0 && shape < kIndexedShapes && !ToolsByShape()[size_t(shape)]) ToolsByShape()[size_t(shape)] = this;
}

// Gives null for a number without a tool, which callers must check. For 0 to 31 an empty slot is
// the final answer, because the constructor fills it for any tool made.
CDrawTool* CDrawTool::FindTool(int shape) {
  if (shape >= 0 && shape < kIndexedShapes) return ToolsByShape()[size_t(shape)];
  for (CDrawTool* t : Tools())
    if (t->m_nShape == shape) return t;
  return nullptr;
}

// Returned by reference so that callers can set it. There is one value for the whole program, not
// one for each view.
int& CDrawTool::CurrentShape() {
  static int shape = 0;
  return shape;
}

// Capture brings the release of the button to this view even when the mouse has left it;
// OnLButtonUp gives the capture back.
void CDrawTool::OnLButtonDown(CTrosk* view, UINT, const CPoint&) {
  view->SetCapture();
}

// Going back to shape 0 makes a drawing shape last for one press only.
void CDrawTool::OnLButtonUp(CTrosk*, UINT, const CPoint&) {
  ReleaseCapture();
  CurrentShape() = 0;
}

void CDrawTool::OnMouseMove(CTrosk*, UINT, const CPoint&) {}

void CDrawTool::OnCancel() {
  CurrentShape() = 0;
}

// The base makes nothing, so a row that reaches a tool without its own CreateObj, such as the
// selecting one, leaves the owner unchanged.
void CDrawTool::CreateObj(void*, int, int, int, BYTE, CString, const double*, const double*, int) {}

}  // namespace trosk

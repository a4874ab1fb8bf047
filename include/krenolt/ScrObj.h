// The screen object: one network element or label of a map window (a row of the screen tables or a
// record of a graphic-buffer file), with its points in thousandths of a metre, its drawing type,
// code word, display flags and bounding rectangle, and the geometry that drawing, picking and
// positioning share.
#pragma once

#include "core/CArray.h"
#include "core/CObject.h"
#include "core/CString.h"
#include "core/Geometry.h"

class CArchive;
class CDC;
class CKrenoltView;
class CKrenoltDoc;
struct LEVELS;

using CPointArray = CArray<CPoint, CPoint&>;

// Object kinds.
enum : unsigned char {
  VID_BRANCH = 0,
  VID_LINE = 1,
  VID_TEXT = 2,
  VID_NODE = 3,
  VID_EDGE = 4,
  VID_NODENAME = 5,
  VID_LINENAME = 6,
  VID_ICON = 7,
  VID_ICONNAME = 8,
  VID_CONTOUR = 15,
  VID_NONE = 177,
  VID_GBUHEADER = 255,
};

// Display flags.
enum : unsigned char {
  SF_BOUNDS = 1,
  SF_VISCHECKED = 2,
  SF_VISIBLE = 4,
  SF_DRAWABLE = 8,
  SF_DRAWN = 16,
};

// The region number of an object that belongs to no base.
constexpr short NREG_NONE = -1;

struct SCROBJ {
  unsigned char m_VIDOBJ = VID_NONE;
  int m_NUM = 0;
  short m_NUMPOINT = -1;
  CPointArray m_XY;
  short m_TYPE = 0;
  CString m_NAME;
  unsigned int m_COLOR = 0;
  unsigned int m_CODE = 0;
  unsigned char m_DLEVEL = 0;
  int m_MARK = 0;
  short m_CNNUM = -1;
  short m_NREG = 0;
  unsigned char m_FLAGS = 0;
  // The drawing pass that tested the object's visibility (its SF_VISCHECKED flag): the flag is set
  // while this is the current pass, so a new pass clears it on every object at once.
  unsigned m_visPass = 0;
  CRect m_RECT{0, 0, 0, 0};
  CPointArray m_XYSAVE;
  int m_SELCOLOR = 0;
  unsigned char m_LINEMODE = 0;
  unsigned char m_STATE = 0;
  bool m_INBLOCK = false;

  bool IsNoRegion() const { return m_NREG == NREG_NONE; }
  void InitGbuHeader();

  int SetNumPoint(int n);
  int AddNumPoint(int d) { return SetNumPoint(m_NUMPOINT + d); }
  int GetPointCount() const { return int(m_XY.GetSize()); }

  unsigned int GetColor() const { return m_COLOR; }
  unsigned int SetColor(unsigned int c);
  void PutColor(unsigned int c) { m_COLOR = c; }
  unsigned int GetCode() const { return m_CODE; }
  unsigned int SetCode(unsigned int c);
  unsigned int GetSubCode() const { return m_CODE % 1000u; }
  unsigned int SetSubCode(unsigned int s);
  unsigned int GetCodeHigh() const { return m_CODE / 1000u; }
  unsigned int SetCodeHigh(unsigned int h);
  int GetColorFlag(bool low) const;
  int SetColorFlag(bool low, int v);

  int GetNameSlot(int slot, bool x) const;
  int SetNameSlot(int slot, bool x, int v);
  int GetNameNumadd() const { return GetNameSlot(1, true); }
  int SetNameNumadd(int v) { return SetNameSlot(1, true, v); }
  int GetNameNcopy() const { return GetNameSlot(1, false); }
  int SetNameNcopy(int v) { return SetNameSlot(1, false, v); }
  int GetNameNfirst() const { return GetNameSlot(2, true); }
  int SetNameNfirst(int v) { return SetNameSlot(2, true, v); }
  int GetNameOwnerNum() const { return GetNameSlot(2, false); }
  int SetNameOwnerNum(int v) { return SetNameSlot(2, false, v); }
  int GetPoint2Y() const;

  double GetFigParam(bool metres) const;
  int SetFigParam(double v, bool metres);

  int GetExtraIndex(int i) const;
  int InitExtraSlots();
  void SetExtraPair(int i, double a, double b);
  void GetExtraPair(int i, double& a, double& b) const;
  bool IsEdgeNotInvalv() const;

  unsigned char GetLineModeByte() const { return m_LINEMODE; }
  unsigned char SetLineModeByte(unsigned char b);
  bool IsClosed() const { return m_VIDOBJ == VID_CONTOUR || m_LINEMODE % 10 == 1; }
  int GetLineMode() const { return m_LINEMODE / 10; }
  bool SetClosed(bool c);
  int SetLineMode(int m);

  int GetMark() const { return m_MARK; }
  int SetMark(int m);

  bool TestFlag(unsigned char bit) const;
  bool SetFlag(bool on, unsigned char bit);
  // Starts a new visibility pass: no object counts as tested any more.
  static void NewVisPass();
  bool IsBoundsValid() const { return TestFlag(SF_BOUNDS); }
  bool IsVisChecked() const { return TestFlag(SF_VISCHECKED); }
  bool IsVisible() const { return TestFlag(SF_VISIBLE); }
  bool IsDrawable() const { return TestFlag(SF_DRAWABLE); }
  bool IsDrawnThisPass() const { return TestFlag(SF_DRAWN); }
  bool SetBoundsValid(bool on) { return SetFlag(on, SF_BOUNDS); }
  bool SetVisChecked(bool on) { return SetFlag(on, SF_VISCHECKED); }
  bool SetVisible(bool on) { return SetFlag(on, SF_VISIBLE); }
  bool SetDrawable(bool on) { return SetFlag(on, SF_DRAWABLE); }
  bool SetDrawnThisPass(bool on) { return SetFlag(on, SF_DRAWN); }

  void SavePoints();
  bool GetTplineModeadr(unsigned char* mode) const;

  CPoint GetRefPoint() const;
  double GetLength() const;
  double CalcSizeObj() const { return CalcSize(2); }
  // A size in metres: mode 1 the small extent, mode 2 the large one.
  double CalcSize(int mode) const;
};

class CScrObj : public CObject, public SCROBJ {
  DECLARE_DYNAMIC(CScrObj)
 public:
  CScrObj() = default;
  ~CScrObj() override = default;

  // Deletes the object unless it belongs to the document's block; true when it was deleted.
  bool Delete();
  void CopyFrom(const CScrObj& other);
  // The object's record of a graphic-buffer file. `system` is the database's system type: an
  // edge keeps its equipment state in the colour's high byte for system 5.
  void Serialize(CArchive& ar) override;
  void SerializeFor(CArchive& ar, int system);

  CScrObj* AddPoint(int x, int y);
  bool CloseIfEndsMeet();
  double GetCharWidth() const;
  void GetPointMetres(int i, double& x, double& y) const;
  void ReversePoints();

  // Positioning: the bounding rectangle of the object's figure (no view: without the scale's
  // alternative sizes and mark circles).
  bool SetPosition(CKrenoltView* view);
  // The figure geometry (see the kinds in ScrObj.cpp); size is read and written.
  bool CalcFigure(bool metres, CKrenoltView* view, double* figure, double* size, double* scaledSize,
                  LEVELS* level);
  bool IsInView(CKrenoltView* view, bool visibleRect, double factor) const;
  bool IsTooSmall(CKrenoltView* view, CDC* dc) const;

  // Picking: the distance of a logical point (0 inside a figure, 1000 when not pickable).
  bool IsPickable(CKrenoltView* view);
  double DistanceTo(int x, int y, CKrenoltView* view);
  bool CanSelect() const;
  bool IsLineSelectable(unsigned char* mode) const;

  // ---- editing handles (numbered from 1; positions in the view's logical units) and moves
  virtual void DrawTracker(CDC* dc, CKrenoltView* view);
  virtual int GetHandleCount();
  // (0, 0) when the figure cannot be computed.
  virtual CPoint GetHandle(int n, CKrenoltView* view);
  // The handle's square; whether the handle is movable (movable ones are drawn larger).
  bool GetHandleRect(int n, CKrenoltView* view, CRect& rect);
  // The highest-numbered handle whose square holds the logical point, 0 for none.
  int HitTestHandle(int x, int y, CKrenoltView* view);
  // The cursor over a handle: a standard cursor id (standard set) or a cursor resource.
  UINT GetHandleCursorId(int n, bool* standard);
  HCURSOR GetHandleCursor(int n);
  bool CanMoveHandle(int n);
  // The tool tip of branches and lines at a screen point.
  CString GetPointTipText(CKrenoltView* view, CPoint pt);
  // The moves of the editing tools, drawn in NOT-XOR on a client context of the view; (x, y) in
  // metres. The whole object moves from its saved points; the dragged handle is the mark word.
  void MoveTo(CDC* dc, CKrenoltView* view, bool xorOutline, double x, double y, bool fromRefPoint);
  void DragHandle(CDC* dc, CKrenoltView* view, double x, double y);
  // The rubber band of a line end (the first point when the code's high part is 0, else the
  // last); (0, 0) only reports the end. The end in whole metres.
  CPoint TrackEndPoint(CDC* dc, CKrenoltView* view, double x, double y);
  // The rubber circle of an arc figure; the mark word is its input step (2 to 5).
  void TrackArc(CDC* dc, CKrenoltView* view, double x, double y);
  // The quick outline of the object while it is dragged (client coordinates).
  void DrawOutline(CDC* dc, CKrenoltView* view);
  // Whether the object is marked by a circle, with its radius (metres) and colour.
  bool GetMarkCircle(CKrenoltView* view, double* radius, COLORREF* colour);

  // Drawing (check pass and draw pass).
  bool Draw(CDC* dc, CKrenoltView* view, bool check);
  bool DrawByKind(CDC* dc, CKrenoltView* view, bool check);

 private:
  bool PositionLine();
  bool PositionText(CKrenoltView* view);
  bool PositionNode(CKrenoltView* view);
  bool PositionEdge(CKrenoltView* view);
  bool PositionSymbol(CKrenoltView* view);
  // The outline of an icon's picture (points 3 to 10) from the symbol catalogue; false without it.
  bool CalcSymbolFrame();
  bool PrepareDrawType(CKrenoltView* view, CDC* dc);
  // The colours, line kind and hatch of the object's selection state and of its mark, applied to
  // the drawing type just filled (fill colour c1, line colour c2).
  void ApplyStateAndMark(LONG* c1, LONG* c2);
  void DrawMarkCircle(CDC* dc, CKrenoltView* view);
  bool DrawLine(CDC* dc, CKrenoltView* view);
  bool DrawEdge(CDC* dc, CKrenoltView* view);
  bool DrawTextObject(CDC* dc, CKrenoltView* view);
  bool DrawNode(CDC* dc, CKrenoltView* view);
  // The node figures by kind, in device points: circles (3), polygons (1: p0, p1, p1 + p2 - p0, p2)
  // and bars and arrowheads (4) from p0 towards p1.
  void DrawCircleFigure(CDC* dc, CPoint c, int r, long c1, long c2);
  void DrawLabelInCircle(CDC* dc, int x, int y, int rho, long colour);
  void DrawPolygonFigure(CDC* dc, const POINT* p, long c1, long c2);
  void DrawBarFigure(CDC* dc, CPoint p0, CPoint p1, int r, long c1, long c2);
  bool DrawSymbol(CDC* dc, CKrenoltView* view);
  void DrawNodeSymbol(CDC* dc, CKrenoltView* view);
  void DrawForMove(CDC* dc, CKrenoltView* view);
  void DragIconHandle(int n, CPoint t);
};

// Adds to an angle (thousandths of a degree) the signed angle from the arm (x0, y0)-(x1, y1) to the
// arm (x0, y0)-(x2, y2); the result stays within (-360000, 360000).
void AddRotationAngle(int x0, int y0, int x1, int y1, int x2, int y2, int* angle);

// The distance of (x, y) from a polyline of n points; n receives the nearest segment (-1 and the
// result -1 when there are no points).
double DistToPolyline(double x, double y, const double* xs, const double* ys, int* n);
bool IsLineSelectable(int level, int kind, int type, unsigned char* mode);
bool CanSelectAnyBase();

// Twice the signed area of the triangle (x0, y0), (x1, y1), (x2, y2).
double SignedArea2(double x0, double y0, double x1, double y1, double x2, double y2);
// The triangle sub-types of polygon figures.
bool IsFigTyp267(int subtype);
// Whether a part of a node figure takes its first colour (a: outer, b: outline; circles: see the
// drawing).
bool ChooseSectorColour(int figure, int sub, bool a, bool b, bool partial);
// Completes (a fourth point) and scales a figure of three or four points (x, y pairs).
void ScaleFigure(bool threePoints, bool forward, double* points, bool alternative, double scale, double scale2,
                 const LEVELS* level, double* size, bool aboutReference, double refX, double refY);
// The two symbol factors of an edge's region (bar length, shift along the edge): 1.0 for an
// object of no region or of a region the registry does not know (false: the edge is not drawn).
bool EdgeSymbolFactors(const SCROBJ& obj, double& kx, double& ky);
// The ten points of an edge's fitting symbol, in thousandths (see the sub-codes in ScrObj.cpp).
bool CalcEdgeSymbol(const SCROBJ& obj, unsigned subcode, double param, double sizeval, double kx, double ky,
                    double* figure);
// One line of text stretched to n cells of width x height logical units at angle tenths of a degree.
struct TPNAME;
void DrawFittedText(CDC* dc, int x, int y, const CString& text, int height, int width, int angle,
                    const TPNAME& type);
// A node's label (its name, less the part its type leaves out) for the figures that show it inside;
// rs, when given, is the node table's recordset to reuse. False when the node's row cannot be read.
class CReNode;
bool SetNodeLabel(CScrObj* obj, CReNode* rs);

// The graph library: piezometric graphs of a path found on the map (heads of both pipes of a heat
// network) and longitudinal profiles of a trace, drawn in a window of the map program's frame. The map
// program binds the library by name and calls its entry points with the network base, the path and its
// settings record (PIEZOMREQ).
#pragma once

#include <cstdio>
#include <vector>

#include "core/CString.h"
#include "dravik/Entry.h"
#include "swlink/SwitchLink.h"
#include "ui/Controls.h"
#include "ui/DocView.h"
#include "ui/Gdi.h"
#include "ui/HitTips.h"

class CDatabNet;

// A graph value that is absent.
constexpr double NOVALUE = -1000000.0;

// The values of one curve at one graph point: at the node, after the node's own element (a pump,
// a regulator or a station), and an intermediate one.
struct ULM_EXPORT GRAPHVAL {
  double Start = NOVALUE;
  double End = NOVALUE;
  double Extra = NOVALUE;
  // The greatest (least) of the three beyond cur, or cur; Extra counts only when bExtra is set.
  double MaxWith(double cur, int bExtra) const;
  double MinWith(double cur, int bExtra) const;
};

// A person's unit of one quantity: shown = internal / Factor + Shift.
struct ULM_EXPORT MEASUNIT {
  CString Sign;
  double Factor = 1.0;
  double Shift = 0.0;
  CString Form;
  double ToDisplay(double v) const { return v / Factor + Shift; }
  double ToInternal(double v) const { return (v - Shift) * Factor; }
  CString FormatValue(double v) const;
};

// What every graph point has: the node's name, its ground level, the values of the curves, the
// house level (a profile: the well bottom) and the length of the section that ends at it.
struct ULM_EXPORT GRAPHPOINT {
  CString Name;
  double Geoh = 0.0;
  GRAPHVAL Val[10];
  double House = 0.0;
  double Length = 0.0;
};

// One point of a piezometric graph.
struct ULM_EXPORT PIEZOMPOINT : GRAPHPOINT {
  double Diam1 = NOVALUE, Diam2 = NOVALUE;
  BYTE Merged = 0;
  double Flow1 = NOVALUE, Flow2 = NOVALUE;
  int IndNode = 0;
  int UseOrder = -1;
  CString Text2;
};

// The common document of the graphs: the request, the settings of the graph's ini section, the
// twenty graph items, fonts, units and the vertical range.
class ULM_EXPORT CPPDoc : public CDocument {
  DECLARE_DYNAMIC(CPPDoc)

 public:
  CPPDoc();
  ~CPPDoc() override;

  virtual void LoadSettings();
  virtual CString GetIniSection() const { return CString(); }
  virtual CString GetItemText(int i) const;
  virtual CString GetCurPointName() const { return "Узел"; }
  virtual int GetExtraCount() const { return 0; }
  virtual GRAPHPOINT* GetPoint(int) { return nullptr; }
  virtual void ApplyMeasUnits() {}
  virtual CString GetPointHint() const { return CString(); }
  // The property lines of the current point (the table under the graph shows them); none here.
  virtual void GetPointTipLines(std::vector<CString>& lines) const { lines.clear(); }

  void CalcAutoRangeY();
  double GetGroundY(int i);
  double HeightAboveGround(double v, int i) { return v - GetGroundY(i); }
  float ToggleFreeH(bool bKeepValues);
  // The items' display settings from item 0 to the last curve; a curve's default weight and colour
  // (a colour of -1: red for odd curves, blue for even ones).
  void LoadCurveSettings(int curveWeight = 4, long curveColour = -1);
  bool LoadMeasUnits(CDatabNet* pDB, int nPerson, bool bAlt);
  void MakeGreyColors();
  // The print values that follow the page: margins in millimetres, the print scale and size (after
  // a page set-up the scale is not truncated to whole steps).
  void ApplyPrintPage(bool afterSetUp = false);
  // Drops the temporary tables of the base when this document made them last (closing its window).
  void DropTempTables();
  // Drops the temporary tables of db, whoever made them.
  static void DropTempTablesOf(CDatabNet* db);

  BOOL OnNewDocument() override;
  void Serialize(CArchive&) override {}

  // An integer, a flag or a text of the graph's section of ./Fasq.ini.
  int IniInt(const char* key, int def) const;
  CString IniText(const char* key, const char* def, int size) const;

  int m_bPiezom = 1;
  MEASUNIT m_Meas[4];
  int m_LeftMargin = 0, m_PrintHeight = 0, m_PrintWidth = 0, m_BottomMargin = 0;
  bool m_bShowSource = false, m_bMovableSource = false;
  int m_bSourceKnown = 0;
  float m_SourceHead[5] = {0, 0, 0, 0, 0};
  float m_SourceGeoh = 0;
  int m_SourceNode = 0;
  CString m_sItemSuffix;
  int m_nFirstCurve = 1, m_nLastCurve = 0;
  bool m_bAccumDist = true, m_bCollapseNodes = false;
  bool m_bShow[20] = {};
  bool m_bNoValues[20] = {};
  CString m_sItemName[20];
  BYTE m_PosInsc[20] = {};
  BYTE m_MarkType[20] = {};
  int m_MarkSize[20] = {};
  BYTE m_LineType[20] = {};
  BYTE m_LineWeight[20] = {};
  COLORREF m_Color[20] = {};
  int m_IsFreeQ = 1, m_nCurPoint = -1;
  PIEZOMREQ m_Req;
  CDatabNet* m_pDB = nullptr;
  CDatabNet* m_pDBComp = nullptr;
  int m_bComp = 0, m_nPath = 0;
  // The path's number in the compared base of a comparison (a copy there may hold another).
  int m_nCompPath = 0;
  CString m_sPathName, m_sCompName;
  int m_PathFlag = 0;
  LOGFONT m_lfVert{}, m_lfName{}, m_lfTable{};
  CString m_sGraphName;
  int m_MaxY = 100, m_MinY = 0, m_RangeY = 100;
  float m_SagFactor = 0;
  double m_dPathLength = 0;
  float m_SignalDirMax = 100, m_SignalDirMin = 100, m_SignalInvMax = 100;
  float m_PrintMash = 1;
  int m_PrintSize = 200, m_LeftMargin10 = 0, m_BottomMargin10 = 0;
  bool m_bFreeH = false, m_bFreeHApplied = false, m_bLegendType = true, m_bPrintSizeMode = true,
       m_bMash = false, m_bTitle = true, m_bNet = true, m_bJoining = false, m_bLong = true, m_bName = true,
       m_bDiam = true, m_bGround = true, m_bDoubleLine = false, m_bCompPiezom = false, m_bGeodNode = false,
       m_bIsStepManual = false;
  // The form the points are in (the ground levels added or not), kept apart from m_bFreeHApplied,
  // which a reload clears before its points come: a reload that ends early gives the flag back.
  bool m_bPointsApplied = false;
  float m_YStep = 10;
  // The number of graph points: a graph holds at most 255.
  BYTE m_nPoints = 0;
  int m_GraphLegend = 0, m_PressStat = 0, m_Signal = 0, m_AdjNodes = 1, m_UnderTable = 0;
  int m_Ps = 1, m_PrintMode = 0, m_intQ = 1, m_IsGrey = 0;
  COLORREF m_GreyColor[20] = {};
  // For each point, the names of the nodes joined to it that are not on the path.
  std::vector<std::vector<CString>> m_SideNodes;
  // Whether this document made the temporary tables of its base (only then, and only while no later
  // load made them anew, it drops them).
  bool m_bMadeTempTables = false;
};

// The most points a graph holds.
constexpr int kMaxGraphPoints = 255;

// A piezometric graph: its points and the loaders that fill them.
class ULM_EXPORT CPiezomDoc : public CPPDoc {
  DECLARE_DYNCREATE(CPiezomDoc)

 public:
  CPiezomDoc();

  void LoadSettings() override;
  CString GetIniSection() const override;
  CString GetItemText(int i) const override;
  CString GetCurPointName() const override;
  PIEZOMPOINT* GetPoint(int i) override { return &m_Points[size_t(i)]; }
  void ApplyMeasUnits() override;
  CString GetPointHint() const override;
  // The lines about the current point for its box beside the point.
  void GetPointTipLines(std::vector<CString>& lines) const override;

  void SetGraphTitle();
  BOOL GetHouseLevel(int lnode, int path, CDatabNet* db, double* level, bool second, int useOrder);

  // Heat networks: one calculation, both pipes (with `second` also the second variant's).
  void LoadTwoPipe(CDatabNet* db, int person, int path, CString pathText, BYTE pathFlag, BYTE second);
  // Two calculation bases of one heat network on one graph: dbComp's heads are curves 5-6 (5-8).
  void LoadTwoPipeComp(CDatabNet* db, CDatabNet* dbComp, int person, int path, int compPath, CString pathText,
                       BYTE pathFlag, BYTE second);

  // Single-line networks: the pressure graph (voltages of a cable network, system 5).
  void LoadPressure(CDatabNet* db, int person, int path, CString pathText);
  void LoadVoltage(CDatabNet* db, int person, int path, CString pathText);
  // Two calculations of a single-line network's path: dbComp's heads are curve 5.
  void LoadPressureComp(CDatabNet* db, CDatabNet* dbComp, CString compName, int person, int path, int compPath,
                        CString pathText);
  // Loads the graph of the document's path by its kind (a comparison, the system) with its own
  // request, path and person; compared is the compared base of a comparison graph.
  void LoadGraph(CDatabNet* db, CDatabNet* compared);
  // The source's head of a single-line path (its outlet head in a sewerage network).
  void ReadSource(CDatabNet* db, int path);
  void ForgetSource();

  void PrepareLoad(CDatabNet*, int) {}
  static double GetStaticBand(CDatabNet* db, int component, float* statMin, float* statMax);
  void ReadHeatLimits(CDatabNet* db);
  void ClipToHeatLimits();
  void KeepAllPoints();
  // The rows of the path's pipes in __piezomtmp of db (those of an earlier load dropped first);
  // with a compared base its rows (of its path compPath) too, in __piezomtmpcomp of db.
  void MakeTempTables(CDatabNet* db, CDatabNet* dbComp, int path, int compPath, BYTE second);
  // The points of the load with intermediate nodes of one diameter joined, or all of them again: in
  // the form (free or absolute heads) the load kept them, which m_bFreeHApplied then says.
  void CollapseNodes();
  void ExpandNodes();

  std::vector<PIEZOMPOINT> m_Points, m_PointsAll;
  bool m_bAllApplied = false;
  bool m_bQ = false;
  COLORREF m_StatPressColor = RGB(0, 128, 0);
  BYTE m_StatPressLineType = 3, m_StatPressWidth = 5;
  float m_StatPressVal = 100;
  float m_StatPress = 0, m_StatMin = 0, m_StatMax = 0, m_HeatMin = -1000, m_HeatMax = 1000;
  // Messages of the last load (the points were cut at the most a graph holds).
  bool m_bTruncated = false;
  // A comparison graph's own connection to the compared base (m_pDBComp while the window lives):
  // the caller's closes when the drawing call returns.
  bool OpenOwnComparison(CDatabNet* callers);
  ~CPiezomDoc() override;

 private:
  // The incoming pipe's flow and diameter (single-line networks; "=" with or without blanks), and a
  // heat network's supply or return pipe's, empty while none of its curves is drawn here.
  CString PipeText(const PIEZOMPOINT& p, const char* equals) const;
  CString HeatPipeText(const PIEZOMPOINT& p, bool supply) const;
  // "<flow><equals>q<unit>, диаметр<equals>diam<unit>. " in the flow's and the diameter's forms.
  CString FlowDiamText(const char* flow, const char* equals, double q, double diam) const;
  void LoadHeat(CDatabNet* db, CDatabNet* dbComp, int person, int path, int compPath, CString pathText,
                BYTE pathFlag, BYTE second);
  CDatabNet* m_pOwnComp = nullptr;
};

// A free text note over a graph: its lines (separated by CR LF) and its box as fractions of the
// view's width (from the left) and height (from the top). Notes live as long as their view.
struct GRAPHNOTE {
  CString Text;
  float Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// The common view of the graphs: layout in 0.1 mm with y up, the points along the path, the
// vertical scale, grid, ground, houses and curves.
class ULM_EXPORT CPPView : public CScrollView {
  DECLARE_DYNAMIC(CPPView)

 public:
  CPPView();
  ~CPPView() override;

  CPPDoc* Doc() const { return static_cast<CPPDoc*>(m_pDocument); }
  virtual CString GetPointText(int, int) { return CString(); }
  virtual void GetLineWidth(int, float* w1, float* w2) {
    if (w1) *w1 = 0;
    if (w2) *w2 = 0;
  }
  virtual double GetValue(int, int, int) { return 0.0; }
  CPoint GetPointPos(int point, int curve, int kind) {
    return CPoint(m_xPos[size_t(point)], ValueToY(point, curve, kind));
  }

  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;

  void RecalcLayout(CDC* dc, int cx, int cy);
  // The bands, the plot and the points' places for an extent in 0.1 mm (the screen's also sets
  // the scroll sizes and the frame's bars).
  void LayOut(CDC* dc, CSize ext, bool screen);
  // The points' places made again for the document's points (a first or a new load).
  void ResetPoints();
  int ValueToY(int point, int curve, int kind);
  void CalcXPositions();
  // The heights of the text bands above and below the graph (the piezometric view's are fixed).
  virtual void MeasureTop(CDC*) {}
  virtual void MeasureBottom(CDC*) {}
  void CreateFonts();
  // After the settings changed: the bands measured again, the automatic range, the frame's bars
  // and the layout for the client size, drawn once at the end.
  void RelayoutAfterSettings();
  void SetPointCount(int n) { m_nPointCount = n; }
  // The first point whose place lies within half the label gap of the client x (pixels), or -1.
  int PointAtClientX(int x);
  // A click picks the point under it as the document's current one and shows it in the node bar;
  // the right button finds it without showing; over a point the cursor is a cross.
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnRButtonDown(UINT nFlags, CPoint point);
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  int m_nHitPoint = -1;
  // Commands 5368, 5370, 5371: the graph drawn wider by one more (one less) window width along the
  // path, or at the window's width again; the view laid out for it.
  void OnZoomIn();
  void OnZoomOut();
  void OnZoomReset();
  void OnUpdateZoomBack(CCmdUI* pCmdUI);
  void ApplyZoom();
  // Notes (command 32788): the next drag draws a note's box, where an edit takes its text; "OK"
  // keeps it over the graph, "Удалить" drops it.
  void OnPlaceNote();
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnNoteOK();
  void OnNoteRemove();
  void DestroyNoteEditor();
  void DrawNotes(CDC* dc);
  std::vector<GRAPHNOTE> m_Notes;
  int m_bPlacingNote = 0, m_bDragStarted = 0, m_bEditingNote = 0;
  CPoint m_ptDragStart, m_ptLastCorner;
  CEdit m_noteEdit;
  CButton m_noteOk, m_noteRemove;

  void DrawFrameAndGrid(CDC* dc);
  // The value step of the grid (a manual step sets the grid's count of steps from it).
  double GridStep();
  void DrawGround(CDC* dc);
  void DrawHouses(CDC* dc);
  void DrawCurve(CDC* dc, int c);
  // The supports of a cable line's profile: a grey bar at each point up to the ground line.
  void DrawSupports(CDC* dc);
  // The table under the graph: a column of row titles and a column of each point's property lines.
  void DrawTable(CDC* dc);
  void DrawSegment(CDC* dc, int i, int c);
  void DrawPointMarks(CDC* dc, int i, int c);
  void DrawPointBar(CDC* dc, int i, int c);
  void DrawCurveMark(CDC* dc, int x, int y, int c, BOOL bMerged = FALSE) {
    DrawMark(dc, x, y, Doc()->m_MarkType[c], Doc()->m_MarkSize[c], bMerged);
  }
  // A point's mark of a type (1 triangle, 2 half-filled box, 3 box, 4 hexagon, 5 circle, 6 ring) in
  // the current pen and brush; bMerged adds the sign of points merged into it.
  void DrawMark(CDC* dc, int x, int y, BYTE type, int size, BOOL bMerged = FALSE);
  // The plus in a square beside a mark: a light grey one and a black one 2 units on.
  static void DrawMergedSign(CDC* dc, int x, int y);
  // Whether points were merged away after point i (its marks carry the merged sign).
  virtual BOOL HasMergedPoints(int) { return FALSE; }
  // A red cross of size units over a value beyond the signal limits.
  static void DrawLimitCross(CDC* dc, int x, int y, int size);
  // The names beside a point in a box right of it (left of the last point), one under the other.
  void DrawCallout(CDC* dc, CPoint pt, const CRect& box, const std::vector<CString>& names);
  void DrawStyledLine(CDC* dc, int item, int x0, int y0, int x1, int y1);
  // A line of the symbol library's type (a plain pen of that style without the library).
  static void DrawLineOfType(CDC* dc, BYTE type, BYTE width, COLORREF colour, int x0, int y0, int x1, int y1,
                             CPen* fallback = nullptr);
  void DrawDistances(CDC* dc);
  void DrawTitle(CDC* dc);
  void DrawNodeNames(CDC* dc);
  // The values written at a curve's points, the houses' levels, the pipes' texts under the graph
  // and the ground levels of the points.
  void DrawCurveLabels(CDC* dc, int c);
  void DrawHouseLabels(CDC* dc);
  virtual void DrawPointLabel(CDC* dc, int point, int curve, int kind);
  // The text of the value written at a point of a curve; empty where the curve has no value there.
  virtual CString PointLabelText(int point, int curve, int kind);
  void DrawBranchTexts(CDC* dc);
  void DrawGroundHeights(CDC* dc);

  CPen m_Pens[20];
  CBrush m_Brushes[3];
  int m_nExtraY = 0;
  int m_nPointCount = 0;
  int m_nPlotWidth = 0, m_nZoom = 1;
  double m_dGridSteps = 1.0;
  int m_nScrollX = 0, m_nVisibleWidth = 0, m_nTopStrip = 0, m_nBottom = 0, m_nPlotHeight = 0, m_nTop = 0;
  int m_nLabelGap = 130;
  // True when the label of point i would stand too close to that of point j for both to be read.
  bool LabelsCrowd(int i, int j) const { return m_xPos[size_t(i)] - m_xPos[size_t(j)] + 5 < m_nLabelGap; }
  int m_bInitDone = 0;
  int m_nLeft = 100;
  CFont m_fontVert, m_fontName, m_fontNameVert, m_fontTable;
  std::vector<int> m_xPos;

  // The report list of the graph's path (command 32794).
  virtual void ShowReports() {}
  void OnShowReports();
  // The window as a ".bmp" file the user names (command 32775), proposed under the graph's name.
  void OnExportBitmap();
  CString ProposedPictureName() const;
  // The page set-up of the graph's print (command 32771): taken and kept only with OK.
  void OnPageSetup();
  // The window's picture as the clipboard's image (command 32772).
  void OnCopyToClipboard();

  // Printing: the graph in strips of the printable width side by side along the path, the value
  // scale printed at the left of the first, grey when the settings say so.
  void OnFilePrintJob();
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  // The pages a print of h millimetres' printable width takes.
  int PrintPageCount(int h) const;
  // The print's horizontal scale (0.1 mm per metre of the path times 100).
  float PrintScale() const;
  void DrawPrintScale(CDC* dc);
  void ShiftPositions(BOOL bAdd);
  void RefreshDrawingObjects();
  void SwapGreyColours();
  // A printer page's mapping and layout: page k shows the k-th strip of the graph.
  void PreparePrintPage(CDC* dc, CPrintInfo* info);
  int m_bPrintJob = 0;
  int m_nScaleWidth = 0;

 protected:
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

class CScaleBar;

// The piezometric graph's view: curve values from the points of its document.
class ULM_EXPORT CPiezomView : public CPPView {
  DECLARE_DYNCREATE(CPiezomView)

 public:
  CPiezomView();
  CPiezomDoc* PDoc() const { return static_cast<CPiezomDoc*>(m_pDocument); }
  double GetValue(int point, int curve, int kind) override;
  // The diameters (kind 2; a voltage graph: the point's second text, whatever the kind).
  CString GetPointText(int point, int kind) override;
  // A value in the head unit (whole numbers with intQ); with isFreeQ a curve's value as its height
  // above the ground; the ground line's label is the point's ground level.
  CString PointLabelText(int point, int curve, int kind) override;
  BOOL HasMergedPoints(int point) override;
  // The diameters of the pipes that end at the point (the double line's width).
  void GetLineWidth(int point, float* w1, float* w2) override;
  void OnDraw(CDC* pDC) override;
  void MeasureTop(CDC* pDC) override;
  void MeasureBottom(CDC* pDC) override;
  // The static-pressure line, the legend of the curves and the flow labels.
  void DrawStaticPressure(CDC* dc);
  void DrawCurveLegend(CDC* dc);
  void DrawFlowLabels(CDC* dc);
  // The level arrow at the window's left edge: drawn at the mouse's height while Ctrl is held, the
  // previous one drawn over in white (client pixels; the next repaint removes it).
  void OnMouseMove(UINT nFlags, CPoint point);
  bool m_bArrowDrawn = false;
  int m_nArrowY = 0;
  // The documents of the base's list LDPiez for the path.
  void ShowReports() override;
  // The display settings into the graph's section of ./Fasq.ini.
  void SaveSettings();
  // Command 5362: the settings sheet; after OK the document takes its values, the graph is laid out
  // again and the settings saved.
  void OnGraphSettings();

  // The frame's value scale (null outside a graph frame).
  CScaleBar* ScaleBar() const;
  // The source's heads as the scale's markers, when the settings show them and it has none.
  void ShowSourceMarkers();
  // What the scale adds to a marker's value in its tips: with absolute heads shown and isFreeQ the
  // source's ground taken off (its pressure head), else nothing (the heads shown are free already).
  float SourceTipOffset() const;
  // Offers to carry the dragged source heads into the switching library: 1 when the library was
  // called and took them, else 0 (declined, the library missing or failing: nothing changes).
  int AskSourceSwitch();
  // Command 32792: the heads carried over and the graph loaded again.
  void OnSourceSwitch();
  void OnUpdateSourceSwitch(CCmdUI* pCmdUI);

 protected:
  void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

// The source record of the dragged heads of a graph's scale: the markers' values become the
// document's source heads (heat: markers 0-2 the supply, return and make-up heads; water: marker 0
// the required head; sewerage: marker 0 the outlet head) and their pressures in the pressure unit.
ULM_EXPORT SWSOURCEREC SourceRecordOfMarkers(CPiezomDoc& doc, const CScaleBar& bar);

// One point of a longitudinal profile: the pipe (or support) line is curve 1, the minimum and the
// maximum head curves 2 and 3; House is the well bottom.
struct ULM_EXPORT PROFILEPOINT : GRAPHPOINT {
  double Diam = 0.0, Diam2 = 0.0;
  CString Cover, Material, SideNames;
};

// A longitudinal profile of a trace: its nodes, the sections between them, the wells.
class ULM_EXPORT CProfileDoc : public CPPDoc {
  DECLARE_DYNCREATE(CProfileDoc)

 public:
  CProfileDoc();

  void LoadSettings() override;
  CString GetIniSection() const override { return "Profile"; }
  CString GetCurPointName() const override;
  PROFILEPOINT* GetPoint(int i) override { return &m_Points[size_t(i)]; }
  CString GetPointHint() const override;
  void GetPointTipLines(std::vector<CString>& lines) const override;

  void SetGraphTitle();
  // 0 when the profile was built, -1 (after its message) when not. Trace 0 is the person's newest.
  int LoadProfile(CDatabNet* db, int person, int trace, CString title);
  void LoadSideNodes(CDatabNet* db, int node, int index, const std::vector<long>& traceNodes);

  bool m_bCover = true, m_bMath = true, m_bNameSNode = false;
  std::vector<PROFILEPOINT> m_Points;
};

// The profile's view: the base graph with the cover, material and side-node texts.
class ULM_EXPORT CProfileView : public CPPView {
  DECLARE_DYNCREATE(CProfileView)

 public:
  CProfileView();
  CProfileDoc* PDoc() const { return static_cast<CProfileDoc*>(m_pDocument); }
  void OnDraw(CDC* pDC) override;
  CString GetPointText(int point, int kind) override;
  void GetLineWidth(int point, float* w1, float* w2) override;
  double GetValue(int point, int curve, int kind) override;
  void MeasureTop(CDC* pDC) override;
  void MeasureBottom(CDC* pDC) override;

  // Where a turned text of the band above the graph starts (its length in logical units).
  int TopBandY(int len) const;
  void DrawCoverTexts(CDC* dc);
  void DrawMaterialTexts(CDC* dc);
  void DrawSideNames(CDC* dc);
  // The documents of the base's list LDPr for the trace, its first document given the trace.
  void ShowReports() override;
  // The display settings into the section "Profile" of ./Fasq.ini.
  void SaveSettings();
  // Command 5362: the settings sheet of a profile.
  void OnGraphSettings();

 protected:
  void OnUpdateReports(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
};

// The name of a line style: the five plain ones, "Специальная N" from 5 on.
ULM_EXPORT CString LineStyleName(int code);
// Where a picker row's sample ends (x1) and its text begins (x2) in a row from left to right; the
// weight picker's sample is the longer.
ULM_EXPORT void PickerSampleEnds(int left, int right, bool weight, int* x1, int* x2);

// The owner-drawn pickers of the settings pages, each row a sample drawn as the graph draws it with
// the page's current colour, weight and style (pointers the page sets), in 0.1 mm units.
class ULM_EXPORT CPickerCombo : public CComboBox {
 public:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  // The sample of one row and its text (the common frame is drawn around them).
  virtual void DrawSample(CDC* dc, const CRect& r, int code) = 0;

  const COLORREF* m_pColor = nullptr;
  const BYTE* m_pWeight = nullptr;
  const BYTE* m_pStyle = nullptr;
  COLORREF Colour() const { return m_pColor ? *m_pColor : RGB(0, 0, 0); }
};
// Rows of line styles 0..254.
class ULM_EXPORT CLineTypeCombo : public CPickerCombo {
 public:
  void DrawSample(CDC* dc, const CRect& r, int code) override;
};
// Rows of line weights in pixels.
class ULM_EXPORT CLineWeightCombo : public CPickerCombo {
 public:
  void DrawSample(CDC* dc, const CRect& r, int code) override;
};
// Rows of mark types, 0 none; the marks drawn by the graph's view.
class ULM_EXPORT CMarkTypeCombo : public CPickerCombo {
 public:
  void DrawSample(CDC* dc, const CRect& r, int code) override;
  CPPView* m_pView = nullptr;
};
// A button filled with its colour.
class ULM_EXPORT CColorSwatch : public CButton {
 public:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  COLORREF m_Color = RGB(0, 0, 0);
};

// The vertical layout the value scale maps values with: the view's bottom, extra height, plot
// height and scroll position (0.1 mm), the document's range; `known` false without a view.
struct ScaleLayout {
  bool known = false;
  int bottom = 0, extra = 0, height = 0, scroll = 0, range = 0, minY = 0;
};

// The value scale at the left of a graph and its level markers, which the user may drag when the
// markers are movable (0.1 mm units, y up from the bar's bottom edge).
class ULM_EXPORT CScaleBar : public CToolBar, public CToolHitTest {
 public:
  // While no marker is dragged the bar is its own tool, whose text its notification gives.
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
  void AddMarker(float value, COLORREF colour, LPCTSTR name, LPCTSTR unit);
  int GetMarkerCount() const { return int(m_aValue.size()); }
  void ClearMarkers();
  void ShiftMarkers(float delta);
  // Value i, or -1 beyond the count.
  float GetMarkerValue(int i) const;
  void AddMarkerPair(BYTE upper, BYTE lower);
  void SetValueOffset(float f) { m_fOffset = f; }
  // A value's height on the bar; -1 without a layout or with a range of 0.
  int ValueToBarY(float v) const;
  // The whole value of a height on the bar.
  float BarYToValue(int y) const;
  // The marker whose knob is at (x, y) with the bar's right edge at `right`; -1 none.
  int HitMarker(int x, int y, int right) const;
  // The mouse on the bar: a press on a knob starts its drag (movable markers only), a move drags
  // it within the document's range and its pair, a release drops it at a whole value.
  bool PressAt(int x, int y, int right);
  void DragTo(int y);
  bool ReleaseDrag();
  // The tip's text of marker k ("name = value unit").
  CString MarkerTip(int k) const;
  // The value tip beside the mouse (screen point of the mouse, size in pixels), made or moved; gone.
  void ShowTip(CPoint screen, CSize size, const CString& text);
  void HideTip();
  // The value tip's window (null without one).
  CWnd* m_pTip = nullptr;

  int m_bMovable = 0, m_bChanged = 0;
  int m_nMaxY = 0, m_nMinY = 0;
  float m_fDragY = 0, m_fOffset = 0;
  int m_nDrag = -1;
  std::vector<float> m_aValue, m_aColour;
  std::vector<CString> m_aName, m_aUnit;
  std::vector<BYTE> m_aUpper, m_aLower;
  // Taken from the frame's active view and document before painting and mouse handling.
  ScaleLayout m_layout;

  // The window: the frame whose active view and document it follows.
  CFrameWnd* m_pOwnerFrame = nullptr;
  // The layout, range and grid of the owner frame's active graph; false without one.
  bool TakeLayout();
  // The bar's logical mapping on dc (0.1 mm, y up from the bottom edge).
  void PrepareBarDC(CDC* dc) const;
  // The number of intervals a scale of height h shows with labels of height cy (10, 5, 3 or 1).
  static int IntervalCount(int h, int cy);

 protected:
  void OnPaint();
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnDestroy();
  // The tip's text of a window tool: the string numbered by the window's control id.
  BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
  CPoint ToBar(CPoint client) const;
  DECLARE_MESSAGE_MAP()
};

// The legend's list: each row's item data is its legend row number, its text empty; each row draws
// the ground, the houses or a curve as the frame's active view draws them.
class ULM_EXPORT CLListBox : public CListBox {
 public:
  CLListBox() = default;
  ~CLListBox() override = default;
  // Appends an empty row carrying nRow; its index.
  int AddItem(int nRow);
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  int m_nItemHeight = 100;
  CFrameWnd* m_pFrame = nullptr;
};

// The legend's rows of a document: 0 the ground and 1 the houses when the legend type is set (not
// for system 5, whose curves still start at 2), then a row for each curve that has values.
ULM_EXPORT std::vector<int> LegendRows(const CPPDoc& doc);
// The item a legend row draws: 0 the ground, 10 the houses, a curve's number, or -1.
ULM_EXPORT int LegendItemOfRow(const CPPDoc& doc, int row);

// Where the legend and properties bars float and whether they show, as the document's section of
// ./Fasq.ini keeps them (positions beyond 1200 go back to 300).
struct BarPlaces {
  bool legendShown = false, propsShown = false;
  CPoint legend{300, 300}, props{300, 300};
};
ULM_EXPORT BarPlaces ReadBarPlaces(const CString& section);
// A bar's visibility written, and its position only while it is visible.
ULM_EXPORT void WriteBarPlace(const CString& section, const char* bar, bool visible, CPoint at);

// The floating legend: a list of the graph's lines.
class ULM_EXPORT CLegendBar : public CToolBar {
 public:
  BYTE m_nItems = 1;
  CLListBox m_list;
};

// A floating bar of text: the current point's name and hint (the node bar) or the path's sections
// and length (the properties bar), in a read-only edit; painting takes the active document's.
class ULM_EXPORT CTextBar : public CToolBar {
 public:
  CFrameWnd* m_pOwnerFrame = nullptr;
  CEdit m_edit;
  // The texts from the owner frame's active document.
  virtual void Refresh() {}

 protected:
  void OnPaint();
  DECLARE_MESSAGE_MAP()
};
class ULM_EXPORT CNodeBar : public CTextBar {
 public:
  void Refresh() override;
};
class ULM_EXPORT CPropertiesBar : public CTextBar {
 public:
  void Refresh() override;
};

// The graph's frame: a child window of the map program's frame, with the value scale docked at its
// left and the legend, node and properties bars floating beside it.
class ULM_EXPORT CPPFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CPPFrame)

 public:
  // The legend and properties bars placed as the document's section says.
  void RestoreBars(CPPDoc* doc);
  // The scale's width and the legend's rows made again from the active document.
  void UpdateBars();
  // Deactivated, the legend, node and properties bars keep whether they showed and hide; activated,
  // each shows again by its flag.
  void ActivateBars(bool active);
  // Saves the bars' places into the document's section.
  void SaveBars(CPPDoc* doc);
  // Closing saves the legend and properties bars' places first.
  BOOL DestroyWindow() override;
  // Shows or hides one of the floating bars.
  void ShowBar(CControlBar& bar, bool show);
  static bool BarVisible(CControlBar& bar);
  // The screen place of a floating bar's small frame.
  static CPoint FloatPlace(CControlBar& bar, CPoint fallback);

  BYTE m_bLegendShown = 0, m_bNodeShown = 0, m_bPropsShown = 0;
  // The commands' tool bar, docked at the top: the large one when "LargToolBar" of ./Fasq.ini's
  // GLOBAL section is set.
  CToolBar m_wndToolBar;
  CScaleBar m_wndScale;
  CLegendBar m_wndLegend;
  CNodeBar m_wndNode;
  CPropertiesBar m_wndProps;
  int m_nMaxY = 0;
  // The system menu font, and the same in 0.1 mm units.
  CFont m_fontMenu, m_fontMenuLo;

 protected:
  // The tool bar docked at the top, the value scale at the left, the floating bars hidden.
  int OnCreate(LPCREATESTRUCT cs);
  LRESULT OnMDIActivateMsg(WPARAM wParam, LPARAM lParam);
  void OnToggleLegend();
  void OnToggleNode();
  void OnToggleProperties();
  void OnUpdateToggleLegend(CCmdUI* pCmdUI);
  void OnUpdateToggleNode(CCmdUI* pCmdUI);
  void OnUpdateToggleProperties(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
};

// The frames of the two graph windows (nothing of their own).
class ULM_EXPORT CPiezomFrame : public CPPFrame {
  DECLARE_DYNCREATE(CPiezomFrame)
};
class ULM_EXPORT CProfileFrame : public CPPFrame {
  DECLARE_DYNCREATE(CProfileFrame)
};

// The pixels of pDC from its origin, (right - left) x (bottom - top), as the clipboard's image:
// 1 done, 0 not (the clipboard busy).
ULM_EXPORT int CopyWindowToClipboard(CWnd* pOwner, CDC* pDC, int left, int top, int right, int bottom);
// The same as a bitmap file at path:
// 1 written, 0 failed (nothing or a part written).
ULM_EXPORT int SaveWindowBitmap(LPCTSTR path, CWnd* pWnd, CDC* pDC, int left, int top, int right, int bottom);
// A bitmap as a packed device-independent bitmap (header, colour table, bits); false for bit fields
// or when the bits cannot be read.
ULM_EXPORT bool DDBToDIB(CBitmap* bitmap, DWORD compression, std::vector<BYTE>& dib);
// A packed bitmap as a bitmap file: 1 written, 0 refused (no 40-byte header) or failed.
ULM_EXPORT int WriteDIB(const std::vector<BYTE>& dib, std::FILE* file);

// Writes value as "%d" to key of section in file (the platform's result).
ULM_EXPORT BOOL WriteIniInt(LPCTSTR section, LPCTSTR key, int value, LPCTSTR file);

// The documents library's class report call the report lists go through (the library's own by
// default; a test puts a stand-in here).
typedef int (*PFN_DravikClassReport)(int person, CString listKey, int defList, int classValue, CString table,
                                     CString column, CString filter, bool noDialogMode);
ULM_EXPORT PFN_DravikClassReport& DravikClassReportCall();

// The document types the entry points create graphs of (null before InitPiezom).
ULM_EXPORT CMultiDocTemplate* PiezomDocTemplate();
ULM_EXPORT CMultiDocTemplate* ProfileDocTemplate();


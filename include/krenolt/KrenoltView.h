// The map view: a scroll view over one map document with the scale and centre, the conversions
// between world, thousandths, logical, client and output coordinates, zooming and scrolling, and
// the painting services that the drawing pass uses (paint rectangle, background, grid).
#pragma once

#include "core/CArray.h"
#include "core/CList.h"
#include "krenolt/MapPrint.h"
#include "krenolt/ScrObj.h"
#include "krenolt/SpaceView.h"
#include "ui/DocView.h"

class CKrenoltDoc;
class CScrTool;
class CPrintDialog;

class CCmdUI;
class CToolTipCtrl;
struct CONTEXTMENUKEYS;

// One entry of the view history: the zoom and the world point at the window's centre.
struct MASCPOS {
  double zoom = 0, x = 0, y = 0;
};

class CKrenoltView : public CScrollView {
  DECLARE_DYNCREATE(CKrenoltView)
 public:
  CKrenoltView();
  ~CKrenoltView() override;

  CKrenoltDoc* GetDocument() const;
  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
  // The view made active: its zoom becomes the application's current one again (the scale text of
  // the status bar) and its buffer settings take its zoom and centre.
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // ---- coordinates
  virtual double ClientToWorldX(int x);
  virtual double ClientToWorldY(int y);
  virtual int WorldToLogicalX(double x);
  virtual int WorldToLogicalY(double y);
  virtual int LogicalToWorldMilliX(int& v);
  virtual int LogicalToWorldMilliY(int& v);
  int WorldToClientX(double x);
  int WorldToClientY(double y);
  CPoint ClientToLogical(CPoint p) const;
  CPoint LogicalToClient(CPoint p) const;
  int WorldToOutputX(double x) const;
  int WorldToOutputY(double y) const;
  double GetOutputScaleX() const { return m_outScaleX; }
  void WorldMilliRectToLogical(CRect& r);
  void WorldMilliRectToClient(CRect& r);
  void ClientRectToWorldMilli(CRect& r);
  void LogicalRectToWorldMilli(CRect& r);

  // ---- scale and zoom
  double GetZoom() const { return m_zoom; }
  double GetScale() const { return m_scale; }
  double GetScale2() const { return m_scale; }
  double GetCenterX() const { return m_centerX; }
  double GetCenterY() const { return m_centerY; }
  double SetZoom(double zoom);
  bool InitFromDocument();
  bool SetScrollSizesFromDoc();
  void ZoomTo(double factor, double cx, double cy, bool setCentre);
  void UpdateCenterFromScroll();
  // Zooms so that the document's whole square range fits the window.
  void ZoomToExtent();
  // The same for a view without window, drawn into a picture of w x h pixels.
  void ZoomToExtentOf(int w, int h);
  // Fits the document's square range: cover fills the window, else the whole range is seen.
  void ZoomToSheets(bool cover);
  // Reads the area again at a zoom and centre.
  void RereadAt(double masc, double x, double y);
  BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;

  // ---- painting
  bool SetOutputTransform(CDC* dc);
  bool PreparePaintRect(CDC* dc, bool flip);
  void FillBackground(CDC* dc, bool intoBitmap);
  void DrawGrid(CDC* dc, CKrenoltDoc* doc, double x0, double y0, double x1, double y1);
  CRect GetPaintRect() const { return m_rcPaint; }
  CRect SetPaintRect(CRect r);
  CRect GetVisibleRect() const { return m_rcVisible; }
  CRect SetVisibleRect(CRect r);
  void InvalidateView(BOOL erase);
  // Rebuilds the view after its data changed (the marks cleared, the personality switched): the
  // map's unwritten edits are written, the frame's bars rebuilt for the personality, the selection
  // cleared, the result overlays that are on taken off, and the whole view repainted.
  void ReloadView();
  void InvalidateObj(CScrObj* obj, BOOL erase, BOOL invalidate);
  bool IsPrinting() const { return m_bInPrint != 0; }
  int GetPrintMode() const { return m_printMode; }
  bool IsRandomColors() const { return m_bRandomColors != 0; }
  bool IsDrawingExtraList() const { return m_bDrawingExtraList != 0; }
  bool SetDrawingExtraList(bool b);

  // Fields read by the drawing and the positioning.
  double m_originX = 0, m_originY = 0;
  double m_centerX = 0, m_centerY = 0;
  double m_zoom = -1.0;
  double m_scale = -1.0;
  int m_logicalWidth = 0, m_logicalHeight = 0;
  // The client size of the last resize, and whether a resize is fitting the picture now.
  int m_sizeCx = -1, m_sizeCy = -1;
  bool m_bFittingOnSize = false;
  int m_scrollX = 0, m_scrollY = 0;
  CRect m_rcVisible{-1, 0, 0, 0};
  CRect m_rcPaint{0, 0, 0, 0};
  double m_outScaleX = 1, m_outScaleY = 1, m_outOriginX = 0, m_outOriginY = 0;
  double m_outLineFactor = 1, m_outMmPerPixel = 0.25;
  CRect m_rcOutput{0, 0, 0, 0};
  int m_printMode = 0;
  BYTE m_bInPrint = 0;
  double m_printLineFactor = 3.4482758620689657;
  BYTE m_bRandomColors = 0;
  BYTE m_bDrawingExtraList = 0;
  BYTE m_bToolBusy = 0;
  BYTE m_bPerspective = 0;
  // Picking: the edit mode (1 selection, 2 nodes, 3 branches ...), pick-any, the space-input kind
  // (4 while a space is taken from an outline), the measuring modes.
  int m_editMode = 2;
  BYTE m_bSelectAny = 0;
  int m_spaceKind = -1;
  int m_bMeasureArea = 0, m_bMeasureLength = 0;
  double m_perspectiveHeight = 200.0;
  CTypedPtrList<CObList, CScrObj*> m_listSel;
  // Objects drawn and found visible by the last paint (for the status bar and the tests).
  int m_nLastDrawn = 0;
  // The last paint was finished in a bitmap and copied onto the window (setting IsDrawAsBMP).
  bool m_bLastAsBitmap = false;

  // ---- contours of the contour system (krenolt/tools/ContourTool.cpp): the contour on one side of
  // a branch found, accepted in its sheet and stored; 1 stored, 0 none, -1 a database failure.
  int BuildContour(long branch, bool fromStart, bool edit);
  void BuildContourWithWait(long branch, bool fromStart, bool edit);

  // ---- zoom about a point, moving the centre, the wheel
  // Zooms by a factor keeping a centre (-1: the current one); a zoom-out that would show squares
  // outside the loaded range opens the area anew when allowNewArea, else does nothing.
  void ZoomAt(double factor, double cx, double cy, bool allowNewArea);
  void ZoomAtPoint(double factor, double cx, double cy, bool allowNewArea);
  // Zooms in or out by the wheel factor so that the world point under the client point `p` keeps
  // its relative place in the window.
  void WheelZoomAt(bool in, CPoint p);
  // Shows the world point (cx, cy) in the middle of the window; the view that shows it.
  CKrenoltView* ShiftMapTo(double cx, double cy);
  // Opens the area about (cx, cy) at a zoom the loaded squares do not cover: through the
  // application's map areas (squares computed here for this window, or left to the area service),
  // else read anew into this view. The view that shows it.
  CKrenoltView* OpenAreaAt(double zoom, double cx, double cy, bool squaresHere);
  // Whether the squares the window covers at `zoom` about (cx, cy) lie in the loaded range.
  bool IsAreaLoaded(double zoom, double cx, double cy);
  // Shows the scale of the current zoom in the status bar's scale pane.
  void ShowScale();
  // The editing tool of the current edit mode, or null; the object kind an edit mode works on (-1
  // for none).
  CScrTool* GetCurTool() const;
  static int ModeObjectKind(int mode);
  void ResetPanModes() { m_handPan = m_arrowShift = 0; }

  // ---- selection
  bool IsSelected(CScrObj* obj) const;
  void SelectObj(CScrObj* obj) { SelectScrObj(false, obj, true, true); }
  // Outside the graphic-input personality a selected object is toggled; in it the object becomes
  // the only selected one.
  void SelectScrObj(bool toMarkedOnly, CScrObj* obj, bool select, bool toggle);
  bool DeselectObj(CScrObj* obj);
  // Command 32806: the selection (graphic-input personality) or the marked list cleared.
  void ClearSelectionCmd();
  // Whether the list that holds the marked objects has any; the second form says so when not.
  bool HasMarked() const;
  bool HasMarkedObjects();
  void DeselectAll(bool repaint);
  // The objects within 10 pixels of the logical point (x, y), the preferred one first.
  int FindObjectsAt(int x, int y, CTypedPtrList<CObList, CScrObj*>* hits);
  // Picks at a logical point as a click does: the preferred object is selected (toggled outside
  // the graphic-input personality); the number of hits.
  int SelectAtPoint(int x, int y, CTypedPtrList<CObList, CScrObj*>* hits, int flags);
  // Whether a picked node or branch has its network row: 1 yes, 0 missing, -1 the table could not
  // be read; 1 for other kinds.
  static int NetworkRecordOf(const CScrObj* obj);

  // Whether a click may leave the current edit mode for the object it picks (remembers the mode).
  bool PrepareSelectAny(int x, int y, bool keepOnHandle);
  // The handle of an object under a logical point (1 + its point), 0 for none.
  int HitTestHandle(CScrObj* obj, CPoint logical);

  // ---- map editing (handlers and sheets: krenolt/props)
  // New node (keep: the sheet keeps its settings for the next node), connecting the selected node.
  afx_msg void OnNewNode();
  afx_msg void OnNewNodeKeep();
  afx_msg void OnNodeOnBranch();
  afx_msg void OnNodeSheetKind5();
  void NewNode(bool keep);
  // The node property sheet in a mode (1 new, 2 stored, 3 on the map, 4 connect, 5 into a branch);
  // 1 when it was accepted and applied.
  int RunNodeSheet(int mode, long param);
  // A node on the map after its accepted sheet (mode 3): its type (the figure converted to the new
  // type's form, else the old type kept), level and name, and its name label's text, type and level.
  void ApplyNodePage(CScrObj* obj, class CParNode& page, class CParText& label, const CString& openedName);
  BYTE m_bKeepNewNode = 0;
  int m_rememberedNodeType = -1;
  int m_rememberedBranchType = -1, m_rememberedBranchLevel = -1;
  int m_lastBranchType = -1;
  // The branch sheet: mode 1 a new branch between two nodes (the line tool draws it), 0 the selected
  // branch object; 1 when it was accepted.
  int RunLineSheet(int mode, long branch, long node1, long node2);
  // A new branch's map object made at once between its nodes' positions and written with them.
  int MakeBranchObject(long branch, int type, int level, long node1, long node2);
  // The sheets of texts (mode 0 the selected texts, 1 a new text, 2 the selected texts placed
  // again), lines and edges (mode 0 the selected object, else a new one), icons and contours:
  // the choice goes to the current tool for a new object, into the selected objects otherwise.
  // 0 cancelled, 1 done (texts: 2 the selected text's type cannot be split).
  int RunTextSheet(int kind, int mode, int level, int nameNum, const CString& text, const CStringArray* values);
  int RunLineSheetMulti(int kind, int mode, int num, int code, int edgeType);
  int RunPrimSheet(bool isNew, int num);
  int RunContourSheet(bool isNew, int num);
  // Remembered choices of the sheets (-1 none): the type and level used again without asking
  // (check box of the page), the type last chosen.
  // The free text repeated by the text mode's search (its kind, type and level) while the text
  // sheet's check box stays set.
  int m_textRepeatKind = -1, m_rememberedTextType = -1, m_rememberedTextLevel = -1, m_lastTextType = -1;
  int m_rememberedLineType = -1, m_rememberedLineLevel = -1, m_lastLineType = -1;
  int m_rememberedIconType = -1, m_rememberedIconLevel = -1, m_lastIconType = -1;
  int m_rememberedEdgeType = -1, m_rememberedEdgeLevel = -1, m_lastEdgeType = -1;
  // Asks whether the inner structures of a branch's end nodes may go (when asked and one has any):
  // 1 done (had1/had2 tell which had one), -1 a failure, -2 declined.
  int AskDeleteNodesStructure(bool ask, long node1, bool* had1, long node2, bool* had2);

  // Mouse modes.
  BYTE m_handPan = 0, m_arrowShift = 0, m_bMiddleRoam = 0, m_bMouseModePending = 0;
  CPoint m_ptPress{0, 0}, m_ptRubber{0, 0}, m_ptMouse{0, 0};
  // Where the current move began (client coordinates); set when a node tool's drag turned a figure.
  CPoint m_ptAnchor{0, 0};
  BYTE m_bNodeTurned = 0;
  void ScreenToLogical(CPoint& p) {
    ScreenToClient(&p);
    p = ClientToLogical(p);
  }

  // ---- printing, print preview and the page grid (MapPrint.cpp)
  MAPPRINTSTATE m_print;
  void StartPrintKind(bool preview, int kind, bool exporting);
  int SetPrintKind(int kind);
  int GetPrintKind() const { return m_print.kind; }
  bool SetInPrint(bool on);
  bool IsInPrint() const { return m_bInPrint != 0; }
  // The area of a kind (-1: the current one) in thousandths of a map unit; false when it is empty.
  bool CalcPrintArea(int kind);
  bool PreparePrintArea(bool multi, int kind);
  // Fits the set-up to the print area and counts the pages; columns times rows.
  int CalcPageCount(CPrintDialog* pd, CDC* dc, PAGESETM* ps, short* cols, short* rows);
  // With n < 0 the pages needed along one direction, else the printed length the first n cover.
  int GetPageSpan(CDC* dc, bool horizontal, PAGESETM* ps, int n);
  bool CalcPageRect(int kind);
  bool SetPagePaintRect(int kind);
  // Device pixels per metre of a page of the current kind on a context (0 without a set-up).
  double GetPrintScale(CDC* dc);
  void GetPrintMargins(CDC* dc, double& leftPx, double& topPx, double& leftMm, double& topMm, int col, int row,
                       PAGESETM* ps, bool withFrame);
  // The mapping of a printed page (the drawing's printing branch); false when the page has no size.
  bool PreparePrintOutput(CDC* dc);
  // The decorations of a printed page and the view's origin set back.
  void FinishPrintOutput(CDC* dc);
  void DrawPrintCaptions(CDC* dc, double x0, double y0, double x1, double y1);
  void BeginPageDeviceUnits(CDC* dc);
  void EndPageDeviceUnits(CDC* dc);
  // The print frame of the page set-up around a printed page, drawn by the schemes library.
  void DrawPagePrintFrame(CDC* dc);
  bool DrawPageLayout(CDC* dc);
  void ShowPageLayout(int index);
  void ClearPageLayout();
  void GotoPreviewPage(int page);
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  afx_msg void OnPrintKindCommand(UINT id);
  afx_msg void OnUpdateKindRegion(CCmdUI* ui);
  afx_msg void OnShowPageLayout(UINT id);
  afx_msg void OnUpdateShowPageLayout(CCmdUI* ui);
  afx_msg void OnPreviewFirstPage();
  afx_msg void OnPreviewLastPage();
  afx_msg BOOL OnPreviewPrint(UINT id);
  // The page count of a page set-up for the page that asks (WPARAM the page, LPARAM its set-up):
  // replied with its message, WPARAM columns, LPARAM rows.
  afx_msg LRESULT OnPageCountRequest(WPARAM requester, LPARAM record);
  afx_msg void OnPageSetup();

  int m_bCenterOnPoint = 0;
  // Roaming with the middle button: the press point and the scroll position it started from.
  CPoint m_ptRoam{0, 0};
  int m_roamScrollX = 0, m_roamScrollY = 0;

  // ---- edit modes
  int& SetEditMode(int mode);
  // The edit-mode commands: the mode with its status text, or back to selection (mode 1) when the
  // mode is already on.
  void SetEditModeCmd(int mode, int textId);
  void RestorePrevEditMode();
  // The edit mode loaded from or saved into the application's copy of the setting SelFind (map) or
  // SelFindTavimor (graphic input): own chooses the copy of the personality running, else the other.
  void LoadSaveEditMode(bool load, bool own);
  int m_prevEditMode = 2;
  int m_editSubMode = 0;
  int m_addBranchState = 0;

  // ---- zoom by rectangle, by click with a rubber frame; the view history; scrolling
  // Zoom to a rectangle: 0 off, 1 armed, 2 dragging, 3 drawn. Zoom by click: direction 0 none,
  // 1 in, 2 out; its rubber frame 0 off, 1 armed, 2 shown.
  int m_zoomRectState = 0, m_zoomRectDir = 0, m_rubberZoomState = 0;
  CRect m_rcRubber{0, 0, 0, 0};
  CPoint m_ptRubberEnd{0, 0};
  float m_zoomRubberFactor = -1.0f;
  int GetZoomRectDir() const { return m_zoomRectDir; }
  void SetZoomRectDir(int dir) { m_zoomRectDir = dir; }
  // Zoom commands: at once, or armed for the next click (the buffer's PrPoint, PrKoefPlMI).
  void ZoomCommand(bool in);
  void FinishZoomRect(bool apply, UINT flags, CPoint point);
  bool UpdateZoomRubber(bool init, int x, int y);
  void EndRubberZoom(int mode);
  // Zooms so that the client rectangle r (drawn with the mouse) fills the window.
  void ZoomToClientRect(CRect r);
  // Records the zoom and centre after a paint; steps through the recorded views.
  bool PushViewHistory();
  void ApplyViewHistory();
  bool ViewHistoryBack();
  bool ViewHistoryForward();
  int GetViewHistoryCount() const { return int(m_listViewHistory.GetCount()); }
  const MASCPOS* GetViewHistoryCurrent() const;
  CList<MASCPOS, const MASCPOS&> m_listViewHistory;
  POSITION m_posViewHistory = nullptr;
  // Posts a scroll message: direction 1 left, 2 right, 3 up, 4 down; amount 1 to the end, 2 a
  // page, 3 a line.
  void ScrollByCommand(int direction, int amount);

  // ---- measuring and space polygons (points from index 1, client coordinates)
  int m_bMeasureRoute = 0, m_bMeasureDistance = 0, m_bShowSheetName = 0;
  int m_nPoints = 0;
  CArray<CPoint, CPoint> m_points;
  SPACEVIEW m_space;
  double m_measureTotal = 0, m_measureSeg = 0, m_lastWorldX = 0, m_lastWorldY = 0;
  void SetSpacePointCount(int n);
  // The length of the measured polyline in map units times MASH.
  double GetMeasureLength() const;

  // ---- tips and the status bar
  // The object under a client point for the tip: -1 none (or tips not wanted, or, asked without
  // texts, an object other than the last one), 1 an object (with its name and identification).
  virtual int _OnToolHitTest(int x, int y, CScrObj** obj, CString* name, CString* ident);
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void CreateToolTip();
  CToolTipCtrl* GetToolTip() const { return m_pToolTip; }
  // Fills the panes that describe the view: mode, hidden-levels icon, scale, region.
  void ShowStatusInfo();
  // The pane's icon shown (the hidden-levels warning) or taken away.
  void SetStatusIcon(int pane, bool on);
  CToolTipCtrl* m_pToolTip = nullptr;
  CScrObj m_objTip;
  // A copy of the object the redraw command hands to its tool while the node placement by two
  // distances is on (PrivNode): the node tool moves this figure whole to the placed point.
  CScrObj m_objWork;
  BYTE m_bObjWorkValid = 0;
  CString m_tipText;
  void ShowStatusText(CString text, int pane = 0, int flash = 0);
  void ShowStatusTextId(int stringId, int pane = 0, int flash = 0);
  void ClearStatusText();
  // The arrow of arrow-shift mode.
  void DrawArrow(int x0, int y0, int x1, int y1, CDC* dc);

  // The object a pop-up menu chose for the next left press, with the press it answers.
  BYTE m_bPendingClick = 0;
  CScrObj* m_pPendingObj = nullptr;
  struct STOREDMSG {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  } m_msgStored;
  // The pop-up of the objects under a click (several hits, FLSelSel): the choice comes back as
  // WM_MENUCOMMAND and the stored press is handled again with the chosen object.
  static constexpr ULONG_PTR kObjectsMenuData = 33459;
  void ShowObjectsMenu(int x, int y, CTypedPtrList<CObList, CScrObj*>* hits);
  bool OnMenuCommand(UINT pos, HMENU menu);
  bool TakeMenuObject(UINT pos, HMENU menu);
  HMENU m_objectsMenu = nullptr;
  // The context menu of the edit mode and the object under a screen point (a point outside the
  // window: the cursor's); what its choice depends on, for an object (or none).
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  virtual void ShowContextMenu(CWnd* pWnd, CPoint point);
  CONTEXTMENUKEYS GatherContextMenuKeys(CScrObj* obj);
  // Finishes the application's request to go to a found object (one-shot): false when none waited.
  bool GotoPendingObject();
  // The raster underlay into the window (width x height pixels, scrolled) or the page; false when
  // it is not drawn or was switched off.
  bool DrawRasters(CDC* dc, double width, double height, int scrollX, int scrollY);
  // Timer 22 (the main frame forwards it while selections blink): the objects of the active
  // selection drawn marked and plain in turn.
  static constexpr UINT_PTR kBlinkTimer = 22;
  // ---- moving objects (timer 23)
  static constexpr UINT_PTR kDynTimer = 23;
  bool m_bDynTimer = false;  // this window's timer 23 runs
  // Starts or stops timer 23 as following is on or off; false without the display of moving
  // objects or when the timer cannot be started.
  bool UpdateDynObjTimer();
  void OnDynTimer();
  // One refresh of the positions (kind and number -1: every moving object); a failure switches the
  // display off for the rest of the run.
  bool RefreshDynObjects(bool withStatus, int kind, int number);
  bool ReadDynPositions(int kind, int number);
  // Moves an object to (x, y) (map units) with its labels; labelsOnly places only the labels.
  void ShowDynObject(CScrObj* obj, double x, double y, bool labelsOnly);
  void AddDynMark(CScrObj* obj, long time, int x, int y);
  void AddDynTrace(CScrObj* obj, long fromTime, long toTime, const CArray<CPoint>& points);
  void RedrawDynObjects();
  // The unattended tour of the first window (ULM_MAP_TOUR): started after the first update, run on
  // its timer.
  static constexpr UINT_PTR kTourTimer = 0x5455;
  void StartTourIfAsked();
  void RunTour();
  afx_msg void OnTimer(UINT_PTR id);
  // Draws one object at once on the window, outside a paint.
  void DrawObjectNow(CScrObj* obj);
  // The placement of a node by two distances from reference points A and B: the step (0 to 6),
  // the points and distances in world units, the two intersections and which one is chosen (1 the
  // first). Its circles: while the mouse moves (client point x, y), or as the paint leaves them.
  BYTE m_twoDistStep = 0, m_twoDistChoice = 0;
  double m_twoDistAX = 0, m_twoDistAY = 0, m_twoDistBX = 0, m_twoDistBY = 0, m_twoDistR1 = 0, m_twoDistR2 = 0;
  double m_twoDistI1X = 0, m_twoDistI1Y = 0, m_twoDistI2X = 0, m_twoDistI2Y = 0;
  bool DrawDistanceCircles(bool moving, int x, int y);
  // The placement of a point by its distances from two points, one click at a time (pt in client
  // coordinates): 0 the placement is off (PrivNode), 1 a click taken, 2 pt replaced by the chosen
  // crossing of the two circles, 3 the circles do not meet (the placement starts again).
  int PointByTwoDistances(CPoint& pt);
  CPoint WorldToClient(double x, double y);
  // The node pick that runs: 0 none, 1 a node on a branch, 2 a branch and a node, 3 nodes to merge.
  int m_pickKind = 0;
  // ---- node, branch and name-label commands (krenolt/tools/NodeCommands.cpp)
  // The two-object picks: running, the object picked first and the one picked second (numbers of
  // the selection's tail when the pick starts and when its apply item is updated).
  BYTE m_bPickNodePair = 0, m_bPickBranchNode = 0, m_bPickMergeNode = 0;
  long m_pickPairFirst = 0, m_pickPairSecond = 0, m_pickBranchFirst = 0, m_pickBranchSecond = 0;
  long m_pickMergeFirst = 0, m_pickMergeSecond = 0;
  // The branch chosen in the branch dialog of a node: its nodes in its own order, its number, and
  // whether the selected node is its first node.
  long m_addBranchNode1 = 0, m_addBranchNode2 = 0, m_addBranchNumber = 0;
  BYTE m_bAddBranchAtFirst = 0;
  // Whether the first selected object may get a name label (forNew) or has one.
  bool CanAddNameOrIcon(bool forNew);
  // Moves the branches and outer nodes of the node picked first to the node picked second and
  // deletes the first node: 1 done, 0 nothing done, -1 a failure (nothing written).
  int MergeNodeIntoPicked();
  // A missing branch of the selected node drawn (kind 1) or its far node placed (kind 3); without
  // the dialog the branch chosen last is drawn.
  void RunAddBranchDialog(int kind, bool withDialog);
  // The selected branch's first (or second) node placed from the network base.
  void RunNodeSheetForStored(bool first);
  // The area (or length) of an object's outline in a message box.
  void ShowMeasureOf(CScrObj* obj, bool area);

  // Display switches of the command table.
  BYTE m_bShowCalc = 0, m_bShowFlows = 0, m_bShowHeads = 0, m_bShowHeads0 = 0;
  BYTE m_bShowBreaks[2] = {0, 0};
  BYTE m_bShowBreaks3 = 0;
  // Routes a command to the rows other parts of the program add to the view's table.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 protected:
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  // The 32-bit position of a bar while its thumb is dragged; false when the bar cannot be read.
  bool TrackPosition(int bar, UINT& code, int& pos);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg LRESULT OnGoHistory(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRasterDialogMsg(WPARAM wParam, LPARAM lParam);
  afx_msg void OnCenterOnPoint();
  afx_msg void OnUpdateCenterOnPoint(CCmdUI* pCmdUI);
  afx_msg void OnZoomRect();
  afx_msg void OnUpdateZoomRect(CCmdUI* pCmdUI);
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
  afx_msg void OnArrowShift();
  afx_msg void OnUpdateArrowShift(CCmdUI* pCmdUI);
  afx_msg void OnHistoryBack();
  afx_msg void OnHistoryForward();
  afx_msg void OnHistoryList();
  afx_msg void OnLayersLevels();
  afx_msg void OnUpdateHistoryBack(CCmdUI* pCmdUI);
  afx_msg void OnUpdateHistoryForward(CCmdUI* pCmdUI);
  afx_msg void OnScrollCommand(UINT nID);
  afx_msg BOOL OnPassOn(UINT nID);
  afx_msg LRESULT OnMenuCommandMsg(WPARAM wParam, LPARAM lParam);
  // A report of the digitizer library (krenolt/links/DigitizerInput.cpp).
  afx_msg LRESULT OnDigitizerPoint(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnToolTipNeedText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);

  afx_msg void OnSize(UINT nType, int cx, int cy);
  // Fits the document's square range so that it fills the window (one side may run over).
  afx_msg void OnZoomSheetsCover();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnHandPan();
  afx_msg void OnUpdateHandPan(CCmdUI* pCmdUI);
  afx_msg void OnWheelZoomIn();
  afx_msg void OnWheelZoomOut();
  DECLARE_MESSAGE_MAP()
};

// Opens a map window through the map template: mode 0 or 3 the stored buffer (its file or the
// database), 1 the zoom and centre given, 2 zoom, centre and square range given; the window's view.
CKrenoltView* CreateMapWindow(CDocTemplate* tmpl, int mode, int bufNum, int srcBuf, double masc, double x, double y,
                              int sq0x, int sqkx, int sq0y, int sqky);
// The stored buffer's window (mode 3): its file when it is kept and current, else the database.
CKrenoltView* CreateMapWindow(CDocTemplate* tmpl, int bufNum);
// Whether a hit at distance d goes to the head of the hit list: clearly nearer than the nearest
// so far, or within 2.0 of it and of the current base (none of it at the head yet), or the first
// with a size, or smaller than the head.
bool HitGoesToHead(double d, double minBefore, bool ofCurBase, bool curBaseAtHead, double size, double headSize);
// Whether an edge is shown under the pipe display mode (a supply or return pipe of a heat-supply
// system may be hidden); objects of other kinds and systems always are.
bool IsEdgePipeShown(const CScrObj* obj);
// Whether the pipe display mode shows pipe kind `kind` (1 supply, 2 return, 3 both).
bool IsPipeKindShown(int kind);
// The area of an object's outline (square units times MASH squared) and its length.
double OutlineArea(const CScrObj* obj);
double OutlineLength(const CScrObj* obj);

// The list of marked objects the commands of other parts read (outside the graphic-input
// personality): the application's, or one of the process without the application object.
CPtrList& MarkedList();
// Appends (mark) or removes (unmark) the marker of an object; type -1: unknown.
void MarkObjectByNumber(bool add, bool mark, int base, int kind, int number, int type);
// Destroys the markers of the marked list and empties it; the number of markers destroyed.
int ClearMarkedList();

// The text of the map scale at a zoom (pixels per millimetre of the screen per map unit), in the
// scale unit: "1:N" for N of one and more, "N:1" below, "\\infty" for a vanishing N.
CString FormatScaleText(double zoom);
// The squares a window (or the screen, without one) covers at a zoom about a world point.
void CalcSquaresForView(CWnd* wnd, double masc, double x, double y, int& sq0x, int& sqkx, int& sq0y, int& sqky);

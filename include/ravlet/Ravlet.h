// The scheme editor: its application object with the settings and start lists, the command line,
// the scheme document, its drawing objects, the scheme view and the frames. The viewer of the
// schemes library has classes of some of these names in its namespace trosk; these are the
// editor's own.
#pragma once

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CObject.h"
#include "core/Geometry.h"
#include "ravlet/IconMenu.h"
#include "ravlet/InnerStruct.h"
#include "jentrup/Pickers.h"
#include "trosk/AsuTp.h"
#include "ui/CDialog.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"
#include "ui/Gdi.h"
#include "ui/OleClientItem.h"
#include "ui/Picture.h"

class CDatabNet;
class CDesequip;
class CEqstate;
class CTypeTrosk;
class CTroskDoc;
class CTrosk;
class CRecentSchemeList;
class CInpCom;
class CGlobalImagery;
class CGlobalDrawing;
class CGlobalSetting;

// ---- Command line

// The number of "/" in the program's arguments (the program's own path is not counted: on this
// system it is full of "/").
ULM_EXPORT int CountCmdParams(const CString& args);
// The k-th parameter (from 1): from the k-th "/" up to the next "/" or the end, trailing blanks
// removed; empty when there are fewer.
ULM_EXPORT CString GetCmdParam(const CString& args, int k);

class CRavletApp;

// The switches: "/s" no progress window, "/n" "/t" "/v" "/c" the start lists, "/d" the trace.
class ULM_EXPORT CRavletCommandLineInfo : public CCommandLineInfo {
 public:
  explicit CRavletCommandLineInfo(CRavletApp& app) : m_app(app) {}
  void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override;
  // A switch with more values than the start lists hold.
  bool m_bOverflow = false;

 private:
  CRavletApp& m_app;
};

// ---- Application

class ULM_EXPORT CRavletApp : public CWinApp {
  DECLARE_DYNAMIC(CRavletApp)
 public:
  CRavletApp();
  ~CRavletApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  // The first idle time tells a program waiting for this one (WaitForInputIdle) that it is ready.
  BOOL OnIdle(LONG lCount) override;
  CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;

  // Start lists and their counts (the command line fills them).
  void AllocateStartLists(int capacity);
  // The start lists sized for a new MaxOpenTrosk, never below the slots in use; entries kept.
  void ResizeStartLists(int capacity);
  void FreeStartLists();
  // Parses the program's arguments (m_strArgs) into the start lists.
  void ParseRavletCommandLine(CRavletCommandLineInfo& info);
  // Opens the start entries; false when their counts differ (message 32844 shown).
  bool OpenStartEntries();
  // Opens or activates the scheme of start entry i.
  CTroskDoc* OpenScheme(int i);
  CString GetObjectName(long number, int kind, int order);
  CString GetNameTrosk(int sxem);
  // The recent list's text of a scheme: the name of its scheme type, a blank and the object's name
  // (either alone when the other is empty).
  CString RecentText(int sxem, const CString& name);
  // Puts start entry index at the top of the recent schemes under the display text.
  void AddToRecentFileList(const CString& text, int index);
  // The recent schemes of the current base, made and read on first use; written and freed.
  CRecentSchemeList* RecentList();
  void CloseRecentList();
  CRecentSchemeList* m_pRecentSchemeList = nullptr;
  // The recent schemes of the settings file as items of the first menu of the main frame and of
  // every scheme window ("&1 text" ...), or the item greyed while there is none.
  void UpdateRecentMenus();
  static void ReplaceAll(CString& text, const CString& what, const CString& with);

  // Process control: the measurement types, the key-field and parameter tables, the value table of
  // the slot-11 base (made when missing after the user agreed, never dropped). Sets m_bAsuOn.
  bool InitAsuTables();
  // The equipment kinds, states and scheme types; the scheme types' raster column added when the
  // base uses rasters.
  void InitTypeCaches();
  // Frees what the two above made.
  void DoneAsuAndCaches();

  // Settings (Ravlet.ini in the working folder).
  CString SettingsPath() const { return m_strIniPath; }
  CString SystemSection() const;
  BOOL CheckSettingsVersion();
  void LoadSettings();
  void ValidateSettings();
  void SaveSettings();
  void WriteSettingInt(const CString& section, const CString& key, int value);

  int m_nMaxOpenTrosk = 100;
  std::vector<int> m_pNumOrder, m_pNumNode, m_pSxem;
  std::vector<BYTE> m_pVidObj;
  std::vector<CString> m_pObjName;
  int m_nCntOrder = 0, m_nCntNode = 0, m_nCntSxem = 0, m_nCntVidObj = 0;
  int m_nToOpen = 0;
  BOOL m_bShowStart = TRUE;
  int m_nNumRecent = 4;
  CMultiDocTemplate* m_pTemplate = nullptr;
  int m_nGedInstr = 0, m_nModeCond = 1, m_nVospra = 0, m_nUse = 0, m_nSystem = 4;
  int m_nAsuTp = 0;
  int m_nRegime = 1;
  CString m_strRegionPrefix;
  CTypeTrosk* m_pTypeTrosk = nullptr;
  CDesequip* m_pDesequip = nullptr;
  CEqstate* m_pEqstate = nullptr;
  BYTE m_bAsuOn = 0;
  CDatabNet* m_pAsuDb = nullptr;  // the value base when its slot has no connection of its own
  CString m_strTableAsu, m_strValTpAsu;
  std::vector<BYTE> m_arrMeasClassIds;
  std::vector<CString> m_arrMeasClassNames;
  std::vector<CAsuTpSet> m_listAsuTypes;
  int m_nKeyFields = 0, m_nKeyFieldsSet = 0;
  CString m_strBlankReplace = "@";
  bool m_bBasesOpen = false;
  bool m_bStarted = false;  // start-up succeeded (a failed one ends with exit code 1)
  bool m_bIdleSignalled = false;
  CString m_strIniPath;
  CString m_strArgs;   // the arguments as one line
  CString m_strTitle;  // the program's title (string 57344)

  // Settings of the per-system section.
  int m_bNameNodeExt = 0, m_nSliderPos = 1, m_nCursor = 0, m_bLargeButtons = 0, m_nStepGrid = 50;
  int m_bScaleDefault = 0;
  double m_dScaleDefault = 1.0, m_dKoefPlMI = 2.0;
  int m_bKoefPlMI = 0, m_bAllNew = 0, m_bGrid = 1, m_bFrameVisible = 1;
  CString m_strNameTypeText, m_strNameTypeText1, m_strNameTypeRect, m_strNameTypeLine, m_strNameTypePolyLine;
  BYTE m_nTypText = 0, m_nTypText1 = 0, m_nTypRect = 0, m_nTypLine = 0, m_nTypPolyLine = 0;
  int m_bUstTypText = 0, m_bUstTypText1 = 0, m_bUstTypRect = 0, m_bUstTypLine = 0, m_bUstTypPolyLine = 0;
  COLORREF m_clrPaper = RGB(192, 192, 192);
  int m_bUstTypBrush = 0, m_nStepCursor = 3, m_nPosCenter = 0;
  // The symbols chosen in the palettes, per scheme type: ordinary symbols and structural nodes
  // (0: the first symbol of the catalogue).
  std::map<int, std::pair<int, int>> m_primitivChoice;
  int ChosenPrimitiv(int sxem, bool structural) const;
  // The symbol palettes in creation order (two per scheme type at most; see PrimitivBar.h).
  std::vector<class CPrimitivBar*> m_listTypeBars;
  int m_nLeftMargin = 150, m_nBottomMargin = 200, m_nPrintWidth = 19000;
  int m_nButtonSize = 31, m_nButtonImageSize = 23;

 protected:
  afx_msg void OnOpenRecentFile(UINT id);
  afx_msg void OnUpdateRecentFileMenu(CCmdUI* cmd);
  afx_msg void OnAppAbout();
  // Print frames: the frames dialog, the chosen frame opened as a scheme of kind 36.
  afx_msg void OnFrames();
  afx_msg void OnUpdateFrames(CCmdUI* cmd);
  // Choosing a scheme by name (57600): the object search, then the scheme of the type the search
  // left in section SEARCH opened into start entry 0.
  afx_msg void OnSchemeByName();
  // The name of entry 0 rebuilt for its kind from section SEARCH.
  CString GetSearchBranchName(BYTE kind, long number, const CString& found);
  DECLARE_MESSAGE_MAP()
};

ULM_EXPORT CRavletApp* GetRavletApp();
// The full-screen client width in pixels (system metric 16), at least 1.
ULM_EXPORT int RavletScreenWidth();

// ---- Drawing objects (coordinates in hundredths of a scheme unit, y upward)

// The most points the reading of a row takes and an object hands back for its row (the buffers
// of GetPoints hold this many).
constexpr int kMaxRowPoints = 10000;

class ULM_EXPORT CDrawObj : public CObject {
  DECLARE_DYNCREATE(CDrawObj)
 public:
  CDrawObj();
  explicit CDrawObj(const CRect& position);
  ~CDrawObj() override = default;

  virtual void Draw(CDC* dc, CTrosk* view);
  // The kind code of the object's rows (VIDOBJGED).
  virtual int GetKind() const { return 0; }
  virtual CDrawObj* Clone(CTroskDoc* doc) const;
  // Moves the object by an offset in world units.
  virtual void MoveBy(CPoint offset);
  // Whether the world point lies in the position (left and bottom edges in, y upward).
  bool Contains(CPoint world) const;
  // Whether a click at the world point picks the object, slack (world units) being how far beside
  // a thin line the click may fall: for the base its position.
  virtual bool HitsPoint(CPoint world, int /*slack*/) const { return Contains(world); }
  // The square a click at the world point tests a thin line's band with: one scheme unit, widened by
  // the slack on every side.
  static CRect PickRect(CPoint world, int slack) {
    slack = std::max(0, slack);
    return CRect(world.x - slack, world.y - slack, world.x + 100 + slack, world.y + 100 + slack);
  }
  // The selection marks: small inverted squares at the handles.
  void DrawTracker(CDC* dc, CTrosk* view) const;
  // Handles 1 to GetHandleCount() in world units: for the base the corners and side middles of the
  // position, from its top left clockwise.
  virtual int GetHandleCount() const { return 8; }
  virtual CPoint GetHandle(int n) const;
  // The handle under a client point of the view, 0 when none.
  int HitTestHandle(CPoint client, CTrosk* view) const;
  // The cursor over handle n: for the base the sizing cursor along the handle's diagonal or side;
  // the arrow for a number that is no handle.
  virtual HCURSOR GetHandleCursor(int n) const;
  // Drags handle n to the world point.
  virtual void MoveHandleTo(int n, CPoint world);
  // Whether the object touches the world rectangle (any corner order).
  virtual bool Intersects(const CRect& world) const;
  // Takes every field of another object of the same class (the document link stays).
  virtual void AssignFrom(const CDrawObj& other);
  // Whether every field equals another object's.
  virtual bool SameAs(const CDrawObj& other) const;
  // The points the object's row stores, in world units; their number (0: the kind stores none).
  virtual int GetPoints(double* xs, double* ys) const;
  // Takes the fixed settings of its type that the application keeps (command 15200); nothing for
  // the kinds without any.
  virtual void ApplyFixedSettings() {}
  // The part of the archive form every kind writes first (the kind passes the fields it keeps of
  // its own: fill, outline, second colour, linked element, and for the kinds drawn with a line
  // type its hatch background and line style). Read back, the object has no rows and takes the
  // archive's document's next object number.
  void SerializeCommon(CArchive& ar, BOOL& fill, BOOL& outline, COLORREF& aux, int& aux2,
                       COLORREF* hatchBack = nullptr, int* lineStyle = nullptr);

  int m_bStored = 0;
  int m_nUndoOp = 0;
  CTroskDoc* m_pDoc = nullptr;
  // The XY text the object was read from: written again while its points still equal it to the
  // hundredth of a unit the drawing keeps (the text may hold finer values).
  CString m_strStoredXY;
  // An object read from a damaged XY text: its row's NUMRING and the points as read. While its
  // points are still those, the save writes its row as it was stored (text and NUMRING).
  int m_nStoredRing = -1;
  CString m_strReadXY;
  void KeepStoredRow(int storedRing);
  CRect m_rcPos{0, 0, 0, 0};
  int m_nIdObj = 0;
  BYTE m_nCodObj = 0;
  int m_nNumFig = 0;
  BYTE m_nSxem = 0;
  BOOL m_bStruct = FALSE;
  BYTE m_nTypeInNode = 0;
  CString m_strName;
  CString m_strOldName;
  LOGPEN m_pen;
  LOGBRUSH m_brush;
  BOOL m_bNew = FALSE;
};

// A free label (24) or a name label (26): the text centred in its nine-point frame.
class ULM_EXPORT CDrawText : public CDrawObj {
  DECLARE_SERIAL(CDrawText)
 public:
  CDrawText();
  explicit CDrawText(const CRect& position);
  void Draw(CDC* dc, CTrosk* view) override;
  int GetKind() const override { return m_nNumFig > 0 ? 26 : 24; }
  CDrawObj* Clone(CTroskDoc* doc) const override;
  void MoveBy(CPoint offset) override;
  CPoint GetHandle(int n) const override;
  HCURSOR GetHandleCursor(int n) const override;
  void MoveHandleTo(int n, CPoint world) override;
  void AssignFrom(const CDrawObj& other) override;
  bool SameAs(const CDrawObj& other) const override;
  // The common part, then angle, height, width, font face, style, character set, the frame's points
  // and the direction; a point count past 1000 is a damaged archive.
  void Serialize(CArchive& ar) override;
  // The frame and its sizes scaled about the origin by f.
  void Scale(double f);
  // Rebuilds a stored text from its three corners (x, y in hundredths); null when the row makes no
  // text (empty name, or the base line within one scheme unit).
  static CDrawText* CreateFromRecord(CTroskDoc* doc, int idobj, BYTE codobj, int numfig, const CString& name,
                                     const double* xs, const double* ys, BYTE typeinnode);
  // The label type's colour and font (label-type and font caches).
  void ApplyNameType();
  // The properties dialog: text, direction, label type, height and character width; true on OK.
  // Cancelled, a new text is removed from its document (and deleted).
  bool OnEditProperties(CTrosk* view);
  // The fixed height and width per character of the settings file for the text's kind and type.
  void FixedSizes(int& height, int& charWidth) const;
  // Stretches the frame to a height and a width in world units.
  void ApplySizes(int height, int width);
  // The application's fixed label type (recorded for undo when it changes a text that is not new)
  // and the fixed sizes of the settings file.
  void ApplyFixedSettings() override;
  void RecalcFrame();
  // Corners 1, 3 and 5 of the frame (the base line and the height) in world units; 3.
  int GetPoints(double* xs, double* ys) const override;
  static int GetFrameAngle(CPoint p1, CPoint p3, CPoint p7);
  // Font height and character width at zoom z on a screen w pixels wide.
  void FontSize(double z, int screenWidth, int& height, int& width) const;

  int m_nAngle = 0;
  BYTE m_nDirection = 0;
  CString m_strFontFace = "COURIER new cyr";
  BYTE m_nFontStyle = 3;
  BYTE m_nCharSet = 204;
  int m_nHeight = 10;
  int m_nWidth = 3;
  std::vector<CPoint> m_points;
};

// The nine-point frame of texts and process-control windows (point 0 the centre, 1 3 5 7 the
// corners, 2 4 6 8 the middles of the sides 1-3, 3-5, 5-7, 7-1; drawing units).
// A handle dragged to pt: a side moves to the mouse's distance from the centre; a corner scales the
// frame about the centre and, when turned is set, turns it.
ULM_EXPORT void MoveFrameHandle(std::vector<CPoint>& points, int n, CPoint pt, bool turned);
// The frame of three stored corners A, B (the base line) and C: the centre, A, the middle of AB, B,
// the middle of BC, C, the middle of CD, D = 2 x centre - B, the middle of DA (each truncated).
ULM_EXPORT std::vector<CPoint> FrameFromCorners(const double* xs, const double* ys);
// Lays the frame out again square to direction 0 (horizontal) or 1 (vertical), corner 1 kept.
ULM_EXPORT void ApplyFrameDirection(std::vector<CPoint>& points, int direction);
// A point turned by angle (radians) about the centre and scaled about it by d2 / d1.
ULM_EXPORT CPoint RotateScalePoint(double x, double y, double cx, double cy, double angle, double d1,
                                   double d2, bool rotate, bool scale);
// The frame stretched across (side 1-3 kept) from height from to height to, or along (side 1-7
// kept) from width from to width to; the middles and the centre follow.
ULM_EXPORT void StretchFrameHeight(std::vector<CPoint>& points, int from, int to);
ULM_EXPORT void StretchFrameWidth(std::vector<CPoint>& points, int from, int to);
// Font height and character width of a frame's text of length characters at zoom z on a screen
// screenWidth pixels wide (an empty text counts as one character).
ULM_EXPORT void FrameFontSize(int frameHeight, int frameWidth, int length, double z, int screenWidth,
                              int& height, int& width);
// The text of a frame written centred along its side 1-3 in a font of height h and character width
// w, clipped to the view rectangle clip.
ULM_EXPORT void DrawFrameText(CDC* dc, CTrosk* view, const std::vector<CPoint>& points, const CRect& clip,
                              const CString& text, int h, int w, int esc, bool upright, BYTE charSet,
                              const CString& face, int angle);
// The cursor over handle n of a nine-point frame at an angle and a text direction: a corner turns a
// frame written at any angle (direction 2), other corners and sides size it along their diagonal
// or across their side, as the frame stands (steep between 45 and 135 degrees either way).
ULM_EXPORT HCURSOR FrameHandleCursor(int n, int angle, int direction);
// Width (side 1-3) and height (side 1-7) in whole world units.
ULM_EXPORT void MeasureFrame(const std::vector<CPoint>& points, int& width, int& height);

// A process-control window: a filled frame with a placeholder text along its long side.
class ULM_EXPORT CDrawAsu : public CDrawObj {
  DECLARE_DYNCREATE(CDrawAsu)
 public:
  CDrawAsu();
  explicit CDrawAsu(const CRect& position);
  int GetKind() const override { return 23; }
  // Rebuilds a stored window from its three corners (hundredths) and adds it to the document; null
  // when its first two corners lie within one world unit. Its colours come from its parameter
  // record and its text is the placeholder of the record's format.
  static CDrawAsu* CreateFromRecord(CTroskDoc* doc, int idobj, BYTE codobj, int numfig, const CString& name,
                                    const double* xs, const double* ys);
  void Draw(CDC* dc, CTrosk* view) override;
  CDrawObj* Clone(CTroskDoc* doc) const override;
  void MoveBy(CPoint offset) override;
  CPoint GetHandle(int n) const override;
  HCURSOR GetHandleCursor(int n) const override;
  void MoveHandleTo(int n, CPoint world) override;
  void AssignFrom(const CDrawObj& other) override;
  bool SameAs(const CDrawObj& other) const override;
  // Appends a frame point (one equal to the last is ignored).
  void AddPoint(CPoint p);
  // The bounds from the points; false when they did not change.
  bool RecalcBounds();
  void ApplyDirection();
  // The three stored points (corners 1, 3, 5 in world units), square to the direction.
  int GetPoints(double* xs, double* ys) const override;
  // Font height and character width at zoom z on a screen w pixels wide.
  void FontSize(double z, int screenWidth, int& height, int& width) const;
  // The character width the properties start from: the width over the sample text's length.
  int CharWidth() const;
  // The fixed sizes of the settings file: the height, and the width per character of the text.
  void ApplyFixedSettings(int height, int charWidth, const CString& text);
  // The same with the window's fixed sizes and its sample text.
  void ApplyFixedSettings() override;
  // The properties dialog (only while the value table and its column are configured): the
  // measurement, colours, direction and sizes; OK writes the window's parameter record and fits the
  // window to the placeholder of its format. Cancelled, a new window leaves the document (and is
  // deleted) with its record. True on OK.
  bool OnEditProperties(CTrosk* view);

  int m_nAngle = 0;
  BYTE m_nDirection = 0;
  CString m_strFontFace = "COURIER new cyr";
  BYTE m_nFontStyle = 3;
  BYTE m_nCharSet = 204;
  CString m_strInitText = "   ";
  int m_nHeight = 10;
  int m_nWidth = 3;
  int m_nPoints = 0;
  std::vector<CPoint> m_points;
  COLORREF m_clrAux = RGB(255, 255, 255);
  BOOL m_bFill = TRUE;
  BOOL m_bOutline = TRUE;
};

// ---- Small pieces the drawing objects share

// Takes every field of another object of the same class; the document link stays.
template <class T>
void AssignSameKind(T& self, const CDrawObj& other) {
  if (const auto* o = dynamic_cast<const T*>(&other)) {
    CTroskDoc* doc = self.m_pDoc;
    self = *o;
    self.m_pDoc = doc;
  }
}
// The rectangle (smallest x, smallest y, largest x, largest y) of count points from first into
// position; false when there are none or it did not change.
ULM_EXPORT bool BoundsOfPoints(CRect& position, const std::vector<CPoint>& points, size_t first,
                               size_t count);
// The figures defined by a rectangle: 0 rectangle (32), 1 rounded rectangle (33), 2 ellipse (34),
// 3 segment from the first corner to the second (31), 4 elliptic arc (35), 5 the scheme's
// background picture (36), 6 the node's outline (37).
class ULM_EXPORT CDrawRect : public CDrawObj {
  DECLARE_SERIAL(CDrawRect)
 public:
  CDrawRect();
  explicit CDrawRect(const CRect& position);
  int GetKind() const override;
  void Draw(CDC* dc, CTrosk* view) override;
  CDrawObj* Clone(CTroskDoc* doc) const override;
  // The rectangle moves; an arc's two points follow it.
  void MoveBy(CPoint offset) override;
  // A segment or an arc takes the fixed line type, the other shapes the fixed rectangle type.
  void ApplyFixedSettings() override;
  int GetHandleCount() const override;
  // A segment's handle 2 is its second corner; a rounded rectangle's 9 the corner ellipse; an
  // arc's 9 and 10 its two points.
  CPoint GetHandle(int n) const override;
  // The corner ellipse and an arc's points size every way; a segment's end counts as corner 5; a
  // background picture's diagonals are the other way round.
  HCURSOR GetHandleCursor(int n) const override;
  // The scaling frame's handle stretches the whole drawing with it (StretchDrawing).
  void MoveHandleTo(int n, CPoint world) override;
  // The scaling frame's handle n dragged to a world point: the frame follows, and every segment,
  // rectangle, rounded rectangle, ellipse and arc moves its handle n by its own width and height
  // times the share by which the frame's side moved.
  void StretchDrawing(int n, CPoint world);
  // A background picture's handle resizes it about its centre keeping the picture's proportions.
  void ResizePictureKeepingProportions(int n, CPoint world);
  // Whether the scaling frame's drag changes the object.
  static bool IsStretchedByFrame(const CDrawObj* obj);
  // Whether the rectangle touches the figure (a thin box widened by 3 units; a segment's band).
  bool Intersects(const CRect& world) const override;
  // A click picks a segment on its band (with the view's slack), the other shapes within their
  // rectangle.
  bool HitsPoint(CPoint world, int slack) const override;
  void AssignFrom(const CDrawObj& other) override;
  bool SameAs(const CDrawObj& other) const override;
  void Serialize(CArchive& ar) override;
  CPoint GetBasePoint() const;
  // Corners (world units); a rounded rectangle adds its corner ellipse, an arc its two points.
  int GetPoints(double* xs, double* ys) const override;
  void Scale(double f);
  void ApplyLineType();
  // Loads the picture file of a background picture; false (nothing changed) when it cannot be read.
  bool ReloadPicture();
  // The line-type dialog; Cancel removes a new figure. The scaling frame and the background picture
  // have none. True on OK.
  bool OnEditProperties(CTrosk* view);

  CPoint m_ptRound{16, 16};
  CPoint m_ptArcEnd{16, 16};
  int m_bScaleFrame = 0;
  int m_nShape = 0;
  std::shared_ptr<CPicture> m_picture;
  CString m_strPicture;
  int m_nScrType = 0;
  BYTE m_nRole = 0;  // FCODNODE: 25 and 26 in print frames (26 draws both diagonals)
  int m_nLineStyle = 0;
  COLORREF m_clrHatchBk = 0xFFFFFFFF;
  BOOL m_bFill = TRUE;
  BOOL m_bOutline = TRUE;
};

// A parallelogram in the nine-point frame of texts and process-control windows (three corners
// stored, the fourth following from them).
class ULM_EXPORT CDrawParallelogram : public CDrawObj {
  DECLARE_SERIAL(CDrawParallelogram)
 public:
  CDrawParallelogram();
  explicit CDrawParallelogram(const CRect& position);
  int GetKind() const override { return 30; }
  void Draw(CDC* dc, CTrosk* view) override;
  CDrawObj* Clone(CTroskDoc* doc) const override;
  void MoveBy(CPoint offset) override;
  // The fixed rectangle type.
  void ApplyFixedSettings() override;
  CPoint GetHandle(int n) const override;
  // Corners turn, sides move every way.
  HCURSOR GetHandleCursor(int n) const override;
  // A side moves parallel to itself by the mouse's displacement; a corner turns the figure.
  void MoveHandleTo(int n, CPoint world) override;
  void AssignFrom(const CDrawObj& other) override;
  bool SameAs(const CDrawObj& other) const override;
  void Serialize(CArchive& ar) override;
  CPoint GetBasePoint() const;
  // Corners 1, 3 and 5 in world units; 3.
  int GetPoints(double* xs, double* ys) const override;
  // The frame from three corners (drawing units).
  void SetCorners(CPoint c1, CPoint c3, CPoint c5);
  bool RecalcBounds();
  void Scale(double f);
  void ApplyLineType();
  // The angle of side 1-3 from the vertical, whole degrees.
  static int SideAngle(int x1, int y1, int x3, int y3);
  // The line-type dialog; Cancel removes a new parallelogram. True on OK.
  bool OnEditProperties(CTrosk* view);

  std::vector<CPoint> m_points;
  int m_nAngle = 0;
  int m_nLineStyle = 0;
  COLORREF m_clrHatchBk = 0xFFFFFFFF;
  BOOL m_bFill = TRUE;
  BOOL m_bOutline = TRUE;
};

// The pen, brush and line style of a drawing-line type (CODOBJ) from the line-type cache; false
// (nothing changed) when the cache has no such type.
ULM_EXPORT bool ApplyDrawLineType(BYTE code, LOGPEN& pen, LOGBRUSH& brush, int& lineStyle,
                                  COLORREF& hatchBack, BOOL& fill);

// An open polyline or a closed polygon; a pipe of the node's structure when bound to it.
class ULM_EXPORT CDrawPoly : public CDrawObj {
  DECLARE_SERIAL(CDrawPoly)
 public:
  CDrawPoly();
  explicit CDrawPoly(const CRect& position);
  int GetKind() const override { return 21; }
  int GetMenuIndex() const { return m_bStruct ? 4 : 1; }
  // The ends of a pipe of the structure lie on its nodes: their handles are not dragged.
  bool IsFixedEnd(int n) const { return m_bStruct && (n == 1 || n == m_nPoints); }
  void Draw(CDC* dc, CTrosk* view) override;
  CDrawObj* Clone(CTroskDoc* doc) const override;
  // Moves every point; a pipe bound to the structure stays.
  void MoveBy(CPoint offset) override;
  int GetHandleCount() const override { return m_nPoints; }
  // Handle n is point n - 1.
  CPoint GetHandle(int n) const override;
  // Every vertex shows the turning cursor.
  HCURSOR GetHandleCursor(int n) const override { return RavletCursor(RavletCursorKind::Rotate); }
  void MoveHandleTo(int n, CPoint world) override;
  // Whether the rectangle touches the band about a segment (the closing side of a polygon is not
  // tested); m_nAux1 keeps the segment tested last.
  bool Intersects(const CRect& world) const override;
  // A click picks the polyline on the band about a segment (the square of one scheme unit at the
  // point, widened by the slack), a polygon also within its outline; not anywhere within the
  // position.
  bool HitsPoint(CPoint world, int slack) const override;
  void AssignFrom(const CDrawObj& other) override;
  bool SameAs(const CDrawObj& other) const override;
  void Serialize(CArchive& ar) override;
  CPoint GetBasePoint() const;
  // The points in world units; a polygon repeats its first point after its last.
  int GetPoints(double* xs, double* ys) const override;
  // Appends a point (or puts it before the last); one equal to the last is ignored.
  void AddPoint(const CPoint& pt, CTrosk* view, BOOL beforeLast = FALSE);
  bool RecalcBounds(CTrosk* view);
  // The middle of the longest segment (the first of equal ones; segment 1 when all are empty).
  CPoint GetLongestSegmentMiddle() const;
  // A point put between the two points of the segment found last by Intersects.
  void InsertPoint(const CPoint& pt);
  // Points within one unit of the point before them removed (a polygon's last too, near its first).
  void RemoveCoincidentPoints();
  // Whether a world point lies in the outline (an open polyline closed back to its first point).
  bool ContainsPoint(CPoint world) const;
  void Scale(double f);
  // The drawing-line type's pen and brush; the application's fixed type taken when set.
  void ApplyLineType();
  void ApplyFixedSettings() override;
  // The line-type dialog and, for a pipe of the structure, its equipment and diameter written into
  // its edge record; Cancel removes a new polyline (and a new pipe's edge record). True on OK.
  bool OnEditProperties(CTrosk* view);

  BYTE m_nLineCode = 0;
  BYTE m_bOpen = 0;
  int m_nPoints = 0;
  int m_nFirstSymbol = 0;
  int m_nSecondSymbol = 0;
  int m_nWhatEq = 0;
  std::vector<CPoint> m_points;
  mutable int m_nAux1 = 0;
  int m_nLineStyle = 0;
  COLORREF m_clrHatchBk = 0xFFFFFFFF;
  BOOL m_bFill = TRUE;
  BOOL m_bOutline = TRUE;
};

// Whether a point lies in or on the outline of n edges through xs, ys (n + 1 points, edge i from
// point i to point i + 1; a closed outline repeats its first point): 0 in or on it, 1 outside.
ULM_EXPORT int PointInPolygon(double px, double py, int n, const double* xs, const double* ys);
// The text up to its last character that is not a blank; a text of blanks only comes back as it is.
ULM_EXPORT CString TrimTrailingBlanks(const CString& text);
// The factor that fits a symbol to the screen: by the full-screen client width in pixels.
ULM_EXPORT double SymbolScreenFactor(int screenWidth);

// What a placed equipment symbol adds to its catalogue entry.
struct ULM_EXPORT sPrimitivSet {
  CString strSrcName;  // the name it had in the archive it was pasted from
  int bRecalc = 0;     // the handles are recomputed before the next drawing
  int nCoefX = 0;      // size coefficients in percent (negative: mirrored)
  int nCoefY = 0;
  int nAngle = 0;  // degrees
  BYTE nWhatEq = 0;
  int bNecPipe = 0;
  int bNecName = 0;
  int nCodEquip = 0;
  int nCodTpEquip = 0;
  BYTE nNecCond = 0;
  BYTE nFCodNode = 0;
  BYTE nEntry = 0;
  int nPoints = 0;
  double dDistance = 0.0;
  // Point 0 the centre, 1 to 8 the handles (drawing units).
  std::vector<CPoint> aPoints;
  bool operator==(const sPrimitivSet& o) const;
};

// An equipment symbol of the catalogue at its centre, sized, turned and coloured by its state.
class ULM_EXPORT CDrawPrimitiv : public CDrawObj {
  DECLARE_SERIAL(CDrawPrimitiv)
 public:
  // The archive form (clipboard, undo): the drawing object's common part, the symbol's record, and
  // for equipment with states a presence mark and its state record. Read back, a name that must be
  // unique is made unique on the receiving scheme and the state record joins the document's.
  void Serialize(CArchive& ar) override;
  // The name a pasted symbol takes on the document: the name, "~name", "2~name", "4~name" ...,
  // each cut to the kind's longest name, the first no symbol of the kind has.
  static CString UniqueName(const CTroskDoc& doc, const CString& name, int whatEq, int numfig, int maxLength);
  CDrawPrimitiv();
  explicit CDrawPrimitiv(const CRect& position);
  int GetKind() const override { return 25; }
  // 3 for a symbol of the node's structure, else 2.
  int GetMenuIndex() const { return m_bStruct ? 3 : 2; }
  void Draw(CDC* dc, CTrosk* view) override;
  CDrawObj* Clone(CTroskDoc* doc) const override;
  // Moves the symbol; equipment bound to the structure stays (its pipe places it), an inner
  // structural node takes its name label along, and a structural node the ends of its pipes, the
  // equipment on each pipe going to the middle of the pipe's longest segment.
  void MoveBy(CPoint offset) override;
  // Puts the centre at a point, whatever the symbol is bound to.
  void PlaceCentre(CPoint centre);
  CPoint GetHandle(int n) const override;
  // Handles 1-4 turn, 6 and 8 (and 5, 7 of a proportional symbol) size across, 5 and 7 along.
  void MoveHandleTo(int n, CPoint world) override;
  // Whether the rectangle touches the outline through handles 1 to 4.
  bool Intersects(const CRect& world) const override;
  void AssignFrom(const CDrawObj& other) override;
  bool SameAs(const CDrawObj& other) const override;
  // The centre in whole world units.
  CPoint GetBasePoint() const;
  // The stored triple: (centre), (angle, coefX / 2), (0, coefY / 2), a proportional symbol's
  // second size being its first; 3.
  int GetPoints(double* xs, double* ys) const override;
  // Appends a point (one equal to the last is ignored) and marks the document modified.
  void AddPoint(const CPoint& pt, CTrosk* view);
 private:
  // The ends of the node's pipes that lay on its centre before (the first end otherwise) follow it.
  void DragPipes(CPoint before);
 public:
  // The eight handles from the centre, the catalogue rectangle, the angle and the coefficients; 1.
  int RecalcHandles(CTrosk* view);
  // The position from the points; false when it did not change.
  bool RecalcBounds(CTrosk* view);
  // The catalogue rectangle of a figure, at least 20 x 20 symbol units.
  static void GetSymbolRect(int numfig, CRect* rect);
  // The cursor of a handle: 1 turning, 2 sizing west-east, 3 sizing north-south.
  int GetHandleCursorKind(int n) const;
  HCURSOR GetHandleCursor(int n) const override;
  void Scale(double f);
  // The fixed size of the figure in Ravlet.ini ("PrimitivsCoef_", key the figure number).
  void ApplyFixedSettings() override;
  // Takes the catalogue's data of the figure (kind, flags, codes, state class).
  void TakeCatalogueData();
  // The parameters dialog applied to the symbol, its name label and its line type; true on OK.
  // Cancelled, a new symbol is removed from its document (and deleted).
  bool OnEditProperties(CTrosk* view);

  sPrimitivSet m_prim;
  int m_nExtNumber = -1;
  int m_nAux2 = 0;  // the structural node's number
  COLORREF m_clrAux = RGB(0, 255, 0);
  BOOL m_bFill = TRUE;
  BOOL m_bOutline = TRUE;
};

// The state of one piece of equipment of the scheme's object as the editor shows and saves it.
struct ULM_EXPORT CEquipState {
  explicit CEquipState(int modeCond = 1) : m_nNumRollV(modeCond == 1 ? 0 : 100) {}
  long m_nNumNode = 0;
  BYTE m_nWhatEq = 0;
  CString m_strNamObj;
  CString m_strNamObjOld;
  BYTE m_nState = 0;
  BYTE m_nStateRead = 0;
  int m_nNumRollV;
  int m_nOpen = 0;
  double m_dRes = 0.0;
  double m_dResPrev = 0.0;  // the resistance before the opening last changed it
  double m_dDiam = 0.0;
  BYTE m_nCodTv = 255;
  time_t m_tSwitched = 0;
  long m_nEdge = 0;
  BYTE m_nValveFlag = 0;  // non-zero for a valve whose resistance follows its opening (it has a type)
};

class CDrawItem;

// A linked or embedded object in a rectangle of the scheme: it comes only from an archive of
// drawing objects or as a copy of another; it draws nothing and is never made by a tool.
class ULM_EXPORT CDrawOleObj : public CDrawObj {
  DECLARE_SERIAL(CDrawOleObj)
 public:
  CDrawOleObj();
  explicit CDrawOleObj(const CRect& position);
  ~CDrawOleObj() override;
  int GetKind() const override { return -1; }
  // The position and identity, the extent, then the item as an object.
  void Serialize(CArchive& ar) override;
  // A copy with a copy of the item; added to doc when given.
  CDrawObj* Clone(CTroskDoc* doc) const override;
  // Deletes the item, then leaves the document.
  void Remove();
  CDrawItem* m_pItem = nullptr;
  SIZE m_sizeExtent{0, 0};
};

// The item a CDrawOleObj shows.
class ULM_EXPORT CDrawItem : public COleClientItem {
  DECLARE_SERIAL(CDrawItem)
 public:
  explicit CDrawItem(CTroskDoc* container = nullptr, CDrawOleObj* owner = nullptr);
  ~CDrawItem() override;
  // Takes the item's extent into the owner: its rectangle sized or scaled by it; false when the
  // extent is not known or did not change.
  BOOL RefreshExtent();
  void OnChange(int nCode, DWORD dwParam) override;
  CDrawOleObj* m_pOwner = nullptr;
};

// One undo or redo record: a copy of an object as it was before a change, with the change code.
class ULM_EXPORT CUndoRedoInfo {
 public:
  explicit CUndoRedoInfo(const CDrawObj& obj);
  ~CUndoRedoInfo();
  CUndoRedoInfo(const CUndoRedoInfo&) = delete;
  CUndoRedoInfo& operator=(const CUndoRedoInfo&) = delete;
  int Kind() const { return m_nKind; }
  int Code() const { return m_pCopy->m_nUndoOp; }
  int IdObj() const { return m_pCopy->m_nIdObj; }
  // Whether the object is as recorded.
  bool IsSameAs(const CDrawObj& obj) const;
  // Writes the record into obj, or into a new object of the recorded kind when obj is null; null
  // when the kind is one that is never made again.
  CDrawObj* Restore(CDrawObj* obj) const;
  // Whether a deleted object of this kind can be made again.
  static bool CanRecreate(int kind);

 private:
  int m_nKind;
  CDrawObj* m_pCopy;
};

// ---- Document

// A branch that starts at the node: its display name and its pipe's diameter.
struct ULM_EXPORT CDiamItem {
  CString title;
  double diam = 0.0;
};

class ULM_EXPORT CTroskDoc : public COleDocument {
  DECLARE_DYNCREATE(CTroskDoc)
 public:
  CTroskDoc();
  ~CTroskDoc() override;

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCTSTR) override { return TRUE; }
  void SetTitle(LPCTSTR lpszTitle) override;
  BOOL IsModified() override { return m_bModified; }
  void SetModifiedFlag(BOOL bModified = TRUE) override { m_bModified = bModified; }
  HMENU GetDefaultMenu() override { return m_hMenu; }
  void DeleteContents() override;

  // Reads the sheet row (oprino): 1 a row, 0 none (256 x 175, COORD 1), -1 unreadable.
  int ReadSheet();
  // Page rectangle, extent and the screen fit from the drawing size.
  void SetPage();
  int LoadTrosk();
  int LoadTroskXY(bool hasPicture);
  int LoadTroskOld(bool hasPicture);
  void KeepRowsWithoutTriples();
  // Rows that made no object (a kind without one, points the drawing cannot hold, a damaged text):
  // the save leaves them in the base as they are, and new objects take higher numbers.
  std::vector<int> m_keptRows;
  bool m_bRowsUnread = false;
  int RowsUnread();
  // The save of rows not read whole is refused, with a message: true when refused.
  bool RefuseUnreadRows() const;
  void KeepRow(int idobj);
  // The kept rows' numbers that no object of the document has taken, sorted.
  std::vector<int> KeptRowsToLeave() const;
  // Rows whose points were damaged or beyond the drawing's range, told to the user once loaded.
  std::vector<int> m_damagedRows;
  void TellDamagedRows();
  // The outer connection of the row being read (from its NBRANCH), handed to the symbol it makes.
  int m_nRowNodext = -1;
  // Makes the object of one row (points × 100).
  // extra: FCODNODE (a pipe's line code, a structural symbol's supply/return code); distance: a
  // symbol's DISTANCE.
  void CreateFromRow(int vidobjged, int idobj, BYTE codobj, int numfig, int numring, CString name, double* xs,
                     double* ys, BOOL structFlag, BYTE typeinnode, BYTE extra = 0, double distance = 0.0);
  void WidenExtent(int vidobjged, int numring, const CString& name, const double* triple, bool firstOfRow);
  void ComputeScale();
  void ComputeBounds();
  HMENU BuildMenu();
  // Makes obj one of the document's (its link, an embedded object's item among the document's
  // items) without placing it in the drawing order.
  void Adopt(CDrawObj* obj);
  // Takes back a new object whose first properties were cancelled: it leaves the document and its
  // creation record the undo list (the record would take back nothing).
  void DiscardNew(CDrawObj* obj);
  void Add(CDrawObj* obj);
  void Remove(CDrawObj* obj);
  void Draw(CDC* dc, CTrosk* view);
  CString SchemeFilter(bool withOrder) const;
  // Undo and redo: a record of the object before each change, with the change code it carries
  // (1 created, 2 deleted, 4 changed, 6 and 7 stacking, 8 resized, 9 moved, 10 re-created, 11 point
  // added). Undoing a record keeps the object's present state on the other list.
  void PushUndo(CDrawObj* obj);
  void PushRedo(CDrawObj* obj);
  bool Undo();
  bool Redo();
  // Takes the newest record off list and applies it, recording on other.
  bool UndoRedo(std::vector<CUndoRedoInfo*>& list, bool undo);
  CDrawObj* FindUndoTarget(const CUndoRedoInfo& record) const;
  void DeleteObject(CDrawObj* obj);
  // Takes the last n undo records off when their objects are as they were (a click or a drag that
  // moved nothing).
  void PruneUnchanged(const std::vector<CDrawObj*>& objects);
  // The topmost object a click at a world point picks (`HitsPoint` with the slack), or null.
  CDrawObj* ObjectAt(CPoint world, int slack = 0) const;
  // The equipment states of the scheme's object: the stateqp rows, a default record for every
  // symbol with states but no row, the valves' positions and resistances; the valves, switches
  // and pumps drawn on no scheme of the object are named in a message. 1.
  int ReadEquipStates();
  // The record of the trimmed name and kind on the scheme's object; null when none.
  CEquipState* FindState(const CString& name, int whatEq);
  // A valve's resistance from its type's table at its opening (turns over full turns in mode 1, the
  // per cent otherwise); the old one becomes the previous. A refusal of the table keeps it.
  void RecalcValveResistance(CEquipState& state);
  // The equipment symbol of the trimmed name and kind; null when none.
  CDrawPrimitiv* FindSymbol(const CString& name, int whatEq) const;
  // The equipment standing on a pipe of the structure (named by the pipe's binding; 80 in systems
  // 5 and 9, else 1, 10 or 41) put at the middle of the pipe's longest segment.
  // Returns how far the equipment moved.
  CPoint CentreEquipmentOn(CDrawPoly* pipe, const CString& name);
  // The equipment a pipe of the structure carries by its name (80 in systems 5 and 9, else 1, 10
  // or 41), off the structure's nodes; none when there is none.
  CDrawPrimitiv* EquipmentNamedOnPipe(const CString& name) const;
  // What goes from the drawing with an object the user removes: an equipment symbol's name label;
  // a structural node's pipes, each with the equipment on it (and its label). The object itself is
  // not among them.
  std::vector<CDrawObj*> RemovedWith(CDrawObj* obj) const;
  // The state shown for a symbol; 255 when none.
  int GetEquipState(const CString& name, int whatEq);
  // Whether a symbol of the name (a valve, switch or pump) is stored on this scheme of the object
  // and on another one.
  void IsSymbolStored(const CString& name, BOOL& onThisScheme, BOOL& onOtherScheme);
  // ---- The equipment rows of the scheme (EquipRows.cpp), written inside the save's transaction.
  // Brings the rows of one equipment kind (its table DATANAME) into step with the symbols: a
  // symbol without a row gets one (INPUT 0), a matched row is updated, an unmatched row without a
  // passport is deleted with its states; a passported one stays and is reported (and clears
  // *valvesOk or *pumpsOk). 1 done (also without a table), 0 a symbol's name holds a quote (nothing
  // of the kind written), -1 a statement failed.
  int WriteWhateq(int whatEq, const CString& table, int* valvesOk, int* pumpsOk,
                  const std::vector<CDrawPrimitiv*>& symbols);
  // False when the symbol of the codes is drawn with the name on a scheme of another type of the
  // node (the table is not used).
  bool IsNameFreeInOtherTypes(int codEquip, int codTpEquip, const CString& name, const CString& table) const;
  // Whether a valve, switch or pump symbol of the name is stored on a scheme of the node's object
  // of this type and of another type.
  void FindEquipOnSchemes(const CString& name, bool* onThisType, bool* onOtherType) const;
  // The inner edge a valve or pump of the name stands on, or null.
  const CInnerEdge* FindInnerEdgeByName(const CString& name) const;
  // The binding of the pipe with that object number made on this scheme's type (or on every
  // type), or null.
  const CInnerEdge* FindStructEdgeOf(long idObj) const;
  // The symbol's edge end from its row's input point: 1 the edge's first point, else 2; only for
  // a symbol bound to the structure with an edge of the name.
  void MarkEntry(const CString& name, BYTE inputCodDisp, long inputNNode);
  // The name the symbol's row is stored under: its stored name while a rename waits, else its name.
  static CString EquipKeyName(const CDrawPrimitiv& symbol);
  // The input points of pumps and regulators read with the states, marked on their symbols once
  // the node's inner edges are loaded.
  struct CInputPoint {
    CString name;
    BYTE codDisp;
    long node;
  };
  std::vector<CInputPoint> m_inputPoints;
  void MarkInputPoints();
  // The name label of a symbol (kind 26 of that name and structure code), or null.
  CDrawText* FindNameLabel(const CString& name, BYTE typeInNode) const;
  std::vector<CEquipState> m_equipStates;
  // Writes the scheme back in one transaction on the network base: its graphic rows and point
  // triples, the equipment states (a renamed valve's rows renamed with it) and the window row.
  // Any failure rolls everything back and says so; without a transaction nothing is written.
  // True when written.
  bool SaveTrosk();
  // A print frame (kind 36): its objects read from the frame table (FCODNODE the rectangles'
  // roles); the number read.
  int LoadPrintFrame();
  // Writes a print frame's objects (numbered afresh) and its list row in one transaction, values
  // bound; the list row is left as it was, with a message, when the outer or inner rectangle is
  // missing or misplaced. False, nothing changed, on any failure.
  bool SavePrintFrame();
  // The list row's values: the outer rectangle's width over its height, and the inner rectangle's
  // place as fractions of them; false without both rectangles or with a fraction outside 0 to 1.
  bool GetPrintFrameMargins(float* frameXY, float* up, float* down, float* left, float* right) const;
  // The save command: the rows written, then the document is no longer modified.
  afx_msg void OnFileSave();
  // Deleting the scheme (command 15386): asked, the rows deleted, then the window offered to close.
  afx_msg void OnDeleteTrosk();
  // Deletes the scheme's rows in one transaction (the passports of its non-dynamic equipment when
  // the user agrees) and empties the document; false, with nothing deleted, on any failure.
  bool DeleteTrosk();
  // The passport tables (upper-cased plain names of tables that exist) of the scheme type's kinds
  // other than valves, pumps and switches; those of them with rows of the node and object kind;
  // whether there is one.
  std::vector<CString> StaticEquipTables() const;
  std::vector<CString> StaticEquipRowTables() const;
  bool HasStaticEquipRows() const;
  // Asks before a modified scheme closes: Yes runs the save command (closing stops when it fails),
  // No closes unsaved, Cancel stays.
  BOOL SaveModified() override;
  // Closing: after a saved change of switching states on a scheme type that may switch, with the
  // calculation on close switched on (GENGEN VOSPRA), the node's component is calculated again.
  void OnCloseDocument() override;
  // Whether closing now runs the calculation.
  bool CalculationOnClose() const;
  // The XY text of points: groups of three points "%.3f" with "," and ";", the last group padded.
  static CString FormatXY(const double* xs, const double* ys, int n);
  // The ParamASU rows of the scheme replaced by the records of its process-control windows (inside
  // the save's transaction; a consumer's by its order number); false when a statement failed or a
  // consumer's windows cannot be told from the other consumers'.
  bool WriteAsuParams(CDatabNet* net);
  void RemoveAsuParam(int idobj);
  // A state was changed in the editor; a new symbol of state class 1 was placed.
  BOOL m_bStatesChanged = FALSE;
  BOOL m_bNewStateEquip = FALSE;
  // The longest name of an equipment kind: the NAMOBJ column of the kind's table (20 when the
  // description lacks it).
  int GetMaxNameLength(int whatEq) const;
  std::vector<CUndoRedoInfo*> m_undoList, m_redoList;

  long m_nNumNode = 0;
  int m_nVidObj = 3;
  BYTE m_nSxem = 0;
  int m_nNumOrder = 0;
  CString m_strObjName;
  BOOL m_bFrameScheme = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()

 public:
  int m_nWidth = 256, m_nHeight = 175;
  BYTE m_nCoord = 1;
  double m_dPageLeft = 372, m_dPageRight = 628, m_dPageTop = 413, m_dPageBottom = 587;
  double m_dLeft = 372, m_dRight = 628, m_dTop = 413, m_dBottom = 587;
  double ChartCoef = 1.0;
  double m_dScale = 1.0;
  CRect m_bounds{0, 0, 0, 0};
  COLORREF m_clrPaper = RGB(192, 192, 192);
  std::vector<CDrawObj*> m_objects;
  int m_nLastIdObj = 0;
  HMENU m_hMenu = nullptr;
  // The history list of the undo and redo drop-downs (created by the main frame when first asked).
  class CUndoListDlg* m_pUndoListDlg = nullptr;
  CString m_strSubstrateFile;
  // The background picture is painted (command 15631); not stored with the scheme.
  BOOL m_bShowSubstrate = TRUE;
  // The scheme type's raster folder (no trailing separator), "" when none.
  CString RasterFolder() const;
  // The scheme's own picture name: "<node>_<type>_<kind>.<ext>", a consumer's with its order.
  CString PictureName(const CString& ext) const;
  // The path of the scheme's own copy of a picture with that extension: in the raster folder, or
  // its bare name (the working folder) when the type has no raster folder.
  CString OwnPicturePath(const CString& ext) const;
  // The picture copied into the raster folder under its own name unless it is there already;
  // false, said, when the copy failed.
  bool CopySubstrateToRaster();
  // The scheme's own copy of a removed picture: deleted from the disk by the save that drops the
  // picture's row (a scheme closed unsaved keeps both).
  CString m_strRemovedSubstrate;
  void DeleteRemovedSubstrate();
  // The text the text tool places next and the name mark it takes.
  CString m_strCurText = "???";
  int m_nNameMark = 0;

  // ---- The node's inner structure (InnerStruct.cpp)
  std::vector<CInnerEdge> m_innerEdges;
  std::vector<CStructNodeItem> m_structNodes;
  std::vector<CNodeExtItem> m_nodeExts;
  // Placement: 0 none, 1 outer, 2 inner symbols; the numbers placed next and the name shown.
  int m_nPlaceMode = 0;
  int m_nCurExt = 0, m_nCurInner = 0, m_nNextPoint = 0, m_bStepNumbering = 0, m_nNextLine = 0;
  CString m_strStructNodeName = "???";
  // Choosing the adjacent node of a structural symbol (its code and number), and binding an edge
  // by its two nodes (the first still to come; the edge's IDOBJ): the selection tool completes them.
  int m_nAdjacentMode = 0, m_nAdjacentCode = 0;
  long m_nAdjacentNumber = 0;
  int m_nTwoNodeMode = 0, m_bFirstNode = 0, m_nBindEdgeId = 0;
  // Structure handling is on: the base's GEDINSTR, its EdgeGed table, a node of a type with a
  // structure.
  bool IsStructureScheme() const;
  // The outer connections and the edges bound on this scheme (EdgeGed, in pairs of rows); a
  // binding whose outer symbol is gone is dropped with its pipes and the user told.
  void LoadStructure();
  // The EdgeGed rows of the node were read (the save replaces only what it read).
  bool m_bInnerEdgesRead = false;
  // The EdgeGed rows of the scheme's type replaced by the records drawn on it (inside the save's
  // transaction); false when a statement failed.
  bool WriteInnerEdges(CDatabNet* net);
  // Command 57894: the structure built from the edge table and the map's drawings.
  afx_msg void OnRestoreInnerStructure();
  bool ImportInnerEdges(int screenForm);
  void SeparatePipePoints();
  // A structural symbol of the placement mode at a world point (hundredths); a plain node symbol
  // with mode 0.
  CDrawPrimitiv* PlaceStructNode(long x, long y);
  void DrawInnerEdges();
  double GetEdgeDiameter(const CInnerEdge& e) const;
  double GetDiameterByName(const CString& name) const;
  CDrawObj* FindObjectById(long id) const;
  CDrawRect* ChamberBorder() const;
  // The inner edges' points at an outer connection (CODDISP 1 and the node's NODEXT), each end apart.
  int CountEdgesAtNode(long nodext) const;
  // The structural symbol of a point (the first, or with last the last of several).
  CDrawPrimitiv* FindStructSymbol(BYTE code, long number, bool last = false) const;
  bool IsStructNodePlaced(long number, BYTE code) const;
  bool IsStructNameUsed(const CString& name, BYTE code) const;
  // Whether the point of that name and code stands on the scheme: an entry of the structural node
  // list whose symbol is still drawn (a removed node's entry does not count).
  bool IsStructPointDrawn(const CString& name, BYTE code) const;
  CString FormatNodeExt(const CNodeExtItem& e) const;
  // A new symbol at a world point, added and recorded for undo.
  CDrawPrimitiv* NewSymbol(long x, long y, int numfig, int coef, CTrosk* view);
  // A new structural pipe between two symbols (no points yet), added.
  CDrawPoly* NewStructPoly(CDrawPrimitiv* a, CDrawPrimitiv* b, BYTE pipe);
  // The scheme type's valve symbol: its first valve or switch symbol, else its last symbol.
  int ValveSymbol() const;

  // ---- Look-ups, name placing and diameter labels (DocLookups.cpp). Names are compared trimmed
  // on both sides, letter case counting; the look-ups that find one object search from the top.
  // The neighbours' names (repeats kept), the same without repeats, and the branches' diameters:
  // read when the scheme is loaded.
  std::vector<CString> m_adjacentNames, m_adjacentDistinct;
  std::vector<CDiamItem> m_diameters;
  // The process-control windows' parameter records.
  std::vector<CParamAsuSet> m_asuParams;
  void LoadAdjacentNames();
  void LoadDiameters();
  void LoadAsuParams();
  // The list of adjacent names the setting NameNodeExt chooses (0 all, else without repeats).
  const std::vector<CString>& AdjacentList() const;
  CDrawPrimitiv* FindSymbolByFigure(const CString& name, int numfig) const;
  CDrawText* FindLabelByFigure(const CString& name, int numfig) const;
  // A label of type 0 with the name, when a symbol of the name and kind is on the scheme.
  CDrawText* FindLabelOfSymbol(const CString& name, int whatEq) const;
  CDrawText* FindTextByName(const CString& name) const;
  // The topmost symbol of the name and kind; none for kind 0.
  CDrawPrimitiv* FindEquipByName(const CString& name, BYTE whatEq) const;
  // A plain symbol of a valve, switch, pump or regulator kind (1, 10, 80, 41) with the name.
  CDrawPrimitiv* FindDynamicEquip(const CString& name) const;
  // The state records compared by name and kind only: the state (1 when none); set (1 found, 0
  // not); taken out (1, 0).
  BYTE StateFromNameAndWhatEQ(const CString& name, int whatEq) const;
  int SetEquipState(const CString& name, int whatEq, BYTE state, int partialTurns, int fullTurns);
  int RemoveEquipState(const CString& name, int whatEq);
  // The first background picture (kind 36) from the bottom, or null.
  CDrawObj* FindSubstrate() const;
  // Widens the drawing extent to the objects when their union is wider and higher than it.
  void FitExtentToObjects();
  CString GetMarkName() const { return m_strCurText; }
  int GetMarkCode() const { return m_nNameMark; }
  // The placeholder of a process-control window's value: "???" without a record, else "?" for the
  // digits and the point of its format ("5.2": "??.??").
  CString GetAsuValueMask(int idobj) const;
  const CParamAsuSet* FindAsuParam(int idobj) const;
  long GetAsuKeyValue(int idobj, int index) const;
  // An outer connection's name (1) or an inner node's (2); "" for another code.
  CString GetStructNodeName(long number, BYTE coddisp) const;
  // The NAME of one screen-object row, "" when none.
  static CString GetScrGedName(long numnode, long vidobj, BYTE sxem, long idobj);
  // The names of inner structural nodes (figure 12) that repeat, joined by ", "; true when one does.
  bool FindDuplicateInnerNodes(CString* names) const;
  // Placing the node's name (15394), the neighbours' names (15385) and the diameters (17006):
  // the text tool is armed with the next text not yet on the scheme; at the end the selection
  // tool comes back.
  afx_msg void OnNodeNameText();
  afx_msg void OnAdjacentNames();
  afx_msg void OnUpdateAdjacentNames(CCmdUI* cmd);
  BOOL NextAdjacentName();
  afx_msg void OnDiameters();
  afx_msg void OnUpdateDiameters(CCmdUI* cmd);
  int NextDiameterLabel();
  // Called by the text tool after each text it placed.
  void AfterTextPlaced();
  BOOL m_bAdjacentMode = FALSE;
  size_t m_nAdjacentPos = 0;
  BOOL m_bDiameterMode = FALSE;
  size_t m_nDiameterPos = 0;
};

// The label of an outer connection: name, supply or return word (heat networks), line number and
// sub-branch.
ULM_EXPORT CString GetNodeExtLabel(const CNodeExtItem& e);
// The connection number of a node's branch (third: the line in system 5, the pipe's parity in
// system 1); 1 with a row, 0 without (the output unchanged).
ULM_EXPORT int GetNodextOfBranch(int* nodext, int numnode, int nbranch, int third);
// The branch (and in system 5 the line) of a node's connection; 1 with a row, 0 without.
ULM_EXPORT int GetBranchOfNodext(int* nbranch, int* nline, int numnode, int nodext);

// ---- View

class ULM_EXPORT CTrosk : public CScrollView {
  DECLARE_DYNCREATE(CTrosk)
 public:
  CTrosk();
  CTroskDoc* GetDocument() const { return static_cast<CTroskDoc*>(m_pDocument); }
  // The background picture: chosen from a file (15499), removed (15501), shown or hidden (15631).
  afx_msg void OnSubstrateChoose();
  afx_msg void OnSubstrateDelete();
  afx_msg void OnSubstrateShow();
  afx_msg void OnUpdateSubstrateChoose(CCmdUI* cmd);
  afx_msg void OnUpdateSubstrateDelete(CCmdUI* cmd);
  afx_msg void OnUpdateSubstrateShow(CCmdUI* cmd);

  void OnDraw(CDC* dc) override;
  void OnInitialUpdate() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void DrawGrid(CDC* dc);
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  // Page set-up (57605): the page set-up sheet on the view's margins (the print height from the
  // page's proportions); the margins it gives back, accepted or not, go to the application too, so
  // that later views and the settings file take them.
  afx_msg void OnFilePageSetup();
  // The preview first widens the drawing's extent to the objects drawn, so that the page shows them.
  afx_msg void OnFilePrintPreview();

  // Conversions (world: hundredths of a scheme unit, y up; view: pixels of the scroll area, y up).
  double WorldXToView(double x) const;
  double WorldYToView(double y) const;
  CPoint WorldToView(double x, double y) const;
  CPoint WorldToClient(CPoint p) const;
  CPoint ClientToScheme(CPoint p) const;
  // A client point in world units (hundredths, y up).
  CPoint ClientToWorld(CPoint p) const;
  // How far beside a thin line a click still picks it at the present zoom: three pixels in world
  // units.
  int PickSlack() const { return int(300.0 / std::max(Gloval, 0.01)); }
  double WorldLengthToView(double v) const { return v / 100.0 * Gloval; }

  // Zoom: by factor in the zoom direction (1 multiply, else divide), the scale kept in [0.25, 10].
  void Zoom(double factor);
  void SetScrollArea(bool halfPage);
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  // With PrKoefPlMI the zoom commands show the factor box; the zoom reads the factor typed there
  // (KoefPlMI) and closes it; a right click closes it.
  void ShowZoomBox();
  void TakeZoomBoxFactor();
  void CloseZoomBox();
  class CZoomFactorDlg* m_pZoomBox = nullptr;
  afx_msg void OnUpdateZoomIn(CCmdUI* cmd);
  afx_msg void OnUpdateZoomOut(CCmdUI* cmd);
  afx_msg void OnGrid();
  afx_msg void OnUpdateGrid(CCmdUI* cmd);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint pt);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnEditClear();
  // Select all (57642, Ctrl+A): every object of the scheme joins the selection; enabled while the
  // scheme has objects.
  afx_msg void OnSelectAll();
  // Select part (15529): the one selected polyline, rectangle, rounded rectangle or ellipse adds
  // every object whose reference point it contains; said when nothing or another kind is marked.
  afx_msg void OnSelectPart();
  // The keys that do the mouse's work: an arrow moves the pointer by StepCursor pixels, Enter
  // clicks where the pointer is.
  void MovePointerByStep(UINT key);
  void ClickAtPointer();
  afx_msg void OnUpdateSelectAll(CCmdUI* cmd);
  // Takes the selection out of the document, each object an undo step; with its dependents, the
  // objects that go with each (CTroskDoc::RemovedWith), as the user's removal does.
  void RemoveSelection(bool withDependents);
  afx_msg void OnEditUndo();
  afx_msg void OnEditRedo();
  BOOL IsSelected(const CObject* item) const override;
  // The only selected object when it is an equipment symbol, else null.
  CDrawPrimitiv* SingleSelectedSymbol() const;
  // Damages (15201): the selected symbol handed to the orders library.
  afx_msg void OnDamages();
  // The context menu of the object under the pointer, or of the scheme.
  afx_msg void OnContextMenu(CWnd* wnd, CPoint screen);
  // The pop-up position of an object's own context menu.
  static int ContextMenuPosition(const CDrawObj* obj);
  // The items the structure pop-up loses: for water and sewerage (systems 5, 9) the restore and the
  // supply and return steps; elsewhere the restore and the inner step unless the node type has
  // topology 2 with screen form 1 or 3, then the inner step in heat (1), else the two pipe steps.
  static std::vector<UINT> StructureMenuRemovals(int system, int topology, int form);
  // The last context menu's scheme point (world units).
  static CPoint s_ptContext;
  afx_msg void OnUpdateDamages(CCmdUI* cmd);
  // Equipment description (15379): the selected symbol's passport through the passport library,
  // enabled when passports are on (GENGEN DESEQUIP) for one named symbol of a passport kind.
  afx_msg void OnEquipDescription();
  afx_msg void OnUpdateEquipDescription(CCmdUI* cmd);
  // A symbol not stored yet is stored first, when the user agrees, by the scheme's save command:
  // true when its passport may be opened.
  bool StoreSymbolForPassport(const CDrawPrimitiv& symbol);
  // Unpassported equipment (15395): the scheme (saved) lists its equipment of a passport kind whose
  // passport is not entered; the chosen one's passport is opened. Enabled while passports are on,
  // but not for a single symbol of a kind without passports.
  afx_msg void OnUnpassportedEquip();
  afx_msg void OnUpdateUnpassportedEquip(CCmdUI* cmd);
  // The command's choices (kind, then name) up to the passport call: true with the command filled.
  bool ChooseUnpassportedEquip(CInpCom& command);
  // Valves, pumps and switches, and kinds whose description names a passport table.
  static bool IsPassportKind(BYTE whatEq);
  // The passport command of a symbol of the scheme (its catalogue's technology code; 255 kept or
  // passed as 0).
  void FillPassportCommand(CInpCom& command, const CDrawPrimitiv& symbol, bool keep255) const;

  double Gloval = 1.0;
  double m_dScale = 1.0;
  double m_dZoomStep = 1.01;
  double KoefPlMI = 2.0;
  int PrKoefPlMI = 0;
  int m_nZoomDir = 0;
  int m_nScrollCx = 0, m_nScrollCy = 0;
  int m_bGrid = 1;
  COLORREF m_clrGrid = RGB(255, 255, 255);
  int m_bUseOrigin = 0;
  int m_nPosCenter = 0;
  CRect m_refClient{-1, 0, 0, 0};
  CRect m_margins{150, 0, 19000, 200};
  CPoint m_savedScroll{0, 0};
  CPoint m_lastMouse{0, 0};
  std::vector<CDrawObj*> m_selection;
  // The text tool: the command makes it current with the text "???"; a press places the
  // document's current text there and asks its properties when it is "???".
  afx_msg void OnToolText();
  afx_msg void OnUpdateToolText(CCmdUI* cmd);
  CDrawText* PlaceText(CPoint client);
  // The symbol tool (command 15380, kind 11): a press places the scheme type's chosen symbol at
  // the click's scheme point and opens its parameters; Cancel removes it.
  afx_msg void OnToolPrimitiv();
  afx_msg void OnUpdateToolPrimitiv(CCmdUI* cmd);
  CDrawPrimitiv* PlacePrimitiv(CPoint client);
  // The current tool kind (0 selection, 9 text), one for the process.
  static int s_nToolKind;
  // ---- The figure tools (Tools.cpp): shapes dragged from corner to corner (kinds 1, 2, 4, 5, 6
  // and the node outline 13), the parallelogram placed with a click (3), polygons and polylines
  // drawn vertex by vertex (7, 8). Each tool command sets its kind (15369 the selection tool).
  afx_msg void OnToolCommand(UINT id);
  afx_msg void OnUpdateToolCommand(CCmdUI* cmd);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  static int ToolKindOfCommand(UINT id);
  static bool IsFigureTool(int kind);
  // The tools' share of the view's mouse messages; true when the tool took the message.
  bool ToolLButtonDown(UINT flags, CPoint point);
  bool ToolMouseMove(UINT flags, CPoint point);
  bool ToolLButtonUp(UINT flags, CPoint point);
  bool ToolRButtonDown(UINT flags, CPoint point);
  // A zero-size shape of the tool's kind at the press, its first corner following the mouse; at
  // the release a click without movement takes it back, a dragged one keeps the fixed type of its
  // group or asks for its type.
  CDrawRect* BeginShape(CPoint client);
  void EndShape(CPoint client);
  // A square of 25 units with its first corner at the click, its properties asked at once.
  CDrawParallelogram* PlaceParallelogram(CPoint client);
  // A press of the polygon or polyline tool: the first vertex, a further one, or the first vertex
  // again (closing); the rubber point follows the mouse.
  void PolyPress(CPoint client);
  void PolyFreehand(CPoint client);
  void DropLastPoint(CDrawPoly* poly);
  // A double click or right click: the rubber point left in place dropped, coincident points
  // removed, the type asked unless the group's fixed one.
  void FinishPoly();
  // Escape: the figure in progress stays as drawn; the selection tool comes back.
  void CancelTool();
  // Escape: the tool, the modes of placing texts and structural symbols and the choices of
  // structural nodes end; the undo history list and the stretch frame go.
  void OnCancelEdit();
  // Ends the placement of structural symbols and the neighbours' names or diameters placed in turn
  // (a right click and Escape).
  void EndTextAndPlacementModes();
  // Closes the document's undo history list when it is shown.
  void CloseUndoList();
  void FinishToolCapture();
  void ToolReleaseRule(CPoint point);
  // The object's own properties dialog; true on OK.
  bool EditObjectProperties(CDrawObj* obj);
  // ---- The process-control window tool (kind 10, AsuTool.cpp): a click places a window of the
  // sample size, asks its parameter and adds its unit and name labels; the selection tool comes
  // back. The properties command (15376) opens the one selected object's dialog.
  CDrawAsu* PlaceAsuWindow(CPoint client);
  CDrawText* PlaceAsuLabel(CPoint at, const CString& text);
  void AsuToolDoubleClick();
  // The double click of the window and text tools: the selected object's properties (or, without
  // them, the object no longer new), then the selection tool unless AllNew.
  void ToolDoubleClick(bool properties);
  static bool AsuToolAvailable();
  afx_msg void OnObjectProperties();
  afx_msg void OnUpdateObjectProperties(CCmdUI* cmd);
  CDrawPoly* m_pCurrentPoly = nullptr;
  void Select(CDrawObj* obj, bool add);
  void Deselect(CDrawObj* obj);
  // Adds every object that touches the client rectangle.
  void SelectWithinRect(CRect client, bool add);
  // The selection tool's drag: 0 none, 1 rubber band, 2 move, 3 size by handle; the handle, the
  // press and last client points and the last world point of the drag.
  int m_nDragMode = 0;
  int m_nDragHandle = 0;
  CPoint m_ptDown{0, 0}, m_ptLast{0, 0};
  CPoint m_dragLast{0, 0};
  bool m_bDragging = false;

  // ---- The node's structure (StructCommands.cpp)
  // The view's structure flag: a node scheme of a type with a structure (set when it is loaded);
  // it enables placement and the binding items of the context menus.
  BOOL m_bStructure = FALSE;
  afx_msg void OnPlaceExternalNodes();
  afx_msg void OnPlaceInternalNodes();
  afx_msg void OnNextSupplyNode();
  afx_msg void OnNextReturnNode();
  afx_msg void OnUpdatePlaceNodes(CCmdUI* cmd);
  afx_msg void OnBindNode();
  // 17005: the last selected line bound to the structure by its two nodes (a segment becomes a
  // two-point polyline from its second corner); 15387: the adjacent node of the one selected
  // structural symbol.
  afx_msg void OnBindEdge();
  afx_msg void OnSelectAdjacentNode();
  // The selection tool's press while one of the two modes above is on: only a structural symbol
  // counts. Binding puts the line's first end, then its last end on the symbols picked and binds it
  // to the structure by them; the adjacent node draws a pipe of the structure from the chosen symbol
  // to the one picked. Returns true when the press was the mode's (the tool then does nothing else).
  bool StructModePress(CPoint world);
  afx_msg void OnInsertStructNode();
  afx_msg void OnRemoveStructNode();
  // The next free inner number: past those of edges bound on other scheme types and those of the
  // placed inner symbols (entries whose symbol is gone are passed over).
  int NextInternalNodeNumber() const;
  // The next supply (1, 3, ...) or return (2, 4, ...) number not placed on that pipe.
  int NextPipeNodeNumber(int pipe) const;
  // Inner placement numbered along one pipe (1 supply, 2 return) from its next number.
  void StartPipeNumbering(int pipe);
  CInnerEdge NewStructEdge(long n1, BYTE c1, BYTE p1, long n2, BYTE c2, BYTE p2) const;
  CStructNodeItem* FindStructNodeRecord(const CDrawObj* obj) const;
  CInnerEdge* FindStructEdge(long id) const;
  // A new structural pipe from B to A with its record appended.
  CDrawPoly* AddStructEdge(CDrawPrimitiv* a, CDrawPrimitiv* b, CInnerEdge record, BYTE lineType);
  // The placement's prompt (32796 outer, 32797 inner, with the structural node's name); empty
  // when nothing is being placed.
  CString StructPrompt() const;
  // The prompt in the status bar's first pane while a placement runs (at every mouse move).
  void ShowStructPrompt();
  // The cursor for the mouse at a client point: the cross for a paste and every drawing tool, the
  // zoom cursor while a zoom waits for its click, over a handle of the one selected object (and
  // while it is dragged) that handle's cursor, else the arrow.
  void ShowToolCursor(CPoint point);
  // A text in a pane of the main frame's status bar, redrawn at once (0: prompts, 1: coordinates).
  static void SetStatusText(const CString& text, int pane);
  // The pointer's scheme coordinates, " ( %8.2f , %8.2f )", of a client point.
  CString CoordinatesText(CPoint client) const;
  // 15377: the pointer's coordinates shown in the status bar's second pane or not.
  afx_msg void OnCoordinates();
  afx_msg void OnUpdateCoordinates(CCmdUI* cmd);
  BOOL m_bShowCoordinates = FALSE;

  // ---- The clipboard (Clipboard.cpp)
  ~CTrosk() override;
  afx_msg void OnEditCopy();
  afx_msg void OnEditCut();
  // The selection copied and taken out alone: the structure commands move their own objects so.
  void CutSelectionAlone();
  afx_msg void OnEditPaste();
  afx_msg void OnCopyPicture();
  afx_msg void OnUpdateEditCopy(CCmdUI* cmd);
  afx_msg void OnUpdateEditPaste(CCmdUI* cmd);
  // Paste with the objects scaled by k (0: as they are).
  void BeginPaste(double k);
  // The clipboard's objects read into out (owned by the caller) for the document (their numbers,
  // names and states taken there) or for none; false, nothing read and the user told, when the
  // payload is damaged or foreign.
  bool ReadClipboardObjects(std::vector<CDrawObj*>& out, bool forDocument = true);
  void PlacePaste(UINT flags, CPoint point);
  void CancelPaste();
  void DrawGhost(CPoint at);
  // The scheme's objects drawn into a bitmap of the reference client size.
  bool DrawToBitmap(CBitmap& bitmap);
  std::vector<CDrawObj*> m_pasteList;
  BYTE m_bPastePending = 0;
  int m_nGhost = 0;
  CRect m_ghost{0, 0, 0, 0};
  double m_dInsertScale = 0.0;

  // ---- Arrangement, search and scale (Arrange.cpp); the settings sheet (GlobalSettings.cpp)
  // Stacking order of the first selected object: to the top or bottom (undo codes 7 and 6), one
  // step up or down (no undo record).
  afx_msg void OnObjectToFront();
  afx_msg void OnObjectToBack();
  afx_msg void OnObjectForward();
  afx_msg void OnObjectBackward();
  afx_msg void OnUpdateSingleSelection(CCmdUI* cmd);
  // A point on the first selected polyline at the context menu's point (undo code 11); its
  // coincident points removed.
  afx_msg void OnAddPoint();
  afx_msg void OnRemoveCoincidentPoints();
  // The searches: the matches selected and the pointer taken to each.
  afx_msg void OnSearchOnScheme();
  afx_msg void OnUpdateSearchOnScheme(CCmdUI* cmd);
  afx_msg void OnSearchTexts();
  afx_msg void OnUpdateSearchTexts(CCmdUI* cmd);
  // Selects the symbols of a search's mode (1 type, 2 name, 3 inner nodes, 4 outer nodes) or the
  // texts equal to text; the number selected.
  int SelectSearchResult(int mode, int numfig, const CString& text);
  int SelectTexts(const CString& text);
  // The pointer put on an object's anchor point.
  void MovePointerTo(const CDrawObj* obj);
  // The stretch frame: a rectangle one unit outside the drawing, its sides exchanged.
  afx_msg void OnStretchFrame();
  afx_msg void OnUpdateStretchFrame(CCmdUI* cmd);
  // The stretch frame taken off the scheme (Escape, a right click, a left button released).
  void RemoveStretchFrame();
  // The drawing's extent (hundredths) over the kinds that count; false when none counts.
  bool DrawingExtent(CRect& extent) const;
  afx_msg void OnZoomInStep();
  afx_msg void OnZoomOutStep();
  afx_msg void OnRefresh();
  afx_msg void OnApplySettings();
  afx_msg void OnLegend();
  // The command of an arrangement key (0: none): Shift with the pad's plus and minus zoom a step,
  // F9 repaints, Ctrl with the pad's keys, "+" and "_" stack to the top and bottom, the pad's keys,
  // "=" and "-" a step.
  static UINT ArrangeKeyCommand(UINT key, bool ctrl, bool shift);
  // Paste with the factor of the insert-scale dialog.
  afx_msg void OnEditPasteScaled();
  // The paste list's extent in view units: (0, 0, width, -height).
  void GetSelectionExtent();
  // The selected object of an identifier, or null.
  CDrawObj* FindSelectedById(int idObj) const;
  // The global settings sheet (15384); the values of OK applied.
  afx_msg void OnGlobalSettings();
  void ApplyGlobalSettings(const CGlobalImagery& imagery, const CGlobalDrawing& drawing,
                           const CGlobalSetting& setting);
  int m_bStretchFrame = 0;
  // The objects recorded for undo when the scaling frame's handle drag began.
  std::vector<CDrawObj*> m_stretched;
  CRect m_rcSelExtent{0, 0, 0, 0};

 protected:
  DECLARE_MESSAGE_MAP()
};

// ---- Dialogs

// The editor's sample list: drawing-line types, label types (item data kind x 256 + code) or
// equipment symbols drawn as samples in the legend's frame convention (the legend library's list).
class ULM_EXPORT CRavletSampleListBox : public CSampleListBox {
 public:
  CRavletSampleListBox();
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  // Adds the drawing-line types of the filter (closure 255: any; lineCode 0: any); the selected
  // code becomes the first listed when the filter excludes it; with needLineCode a type without a
  // line code is left out. True.
  BOOL FillLineTypes(BYTE closure, BYTE schemeType, BYTE placeCode, BYTE& selected, BYTE lineCode,
                     bool needLineCode = false);
  std::vector<int> m_arrFigs;
  BYTE m_bSymbols = 0;
  BYTE m_bLineTypes = 0;

 protected:
  void DrawSample(CDC* dc, const CRect& r, DWORD_PTR data) override;
};

// The properties of a free label (kind 24) or of a symbol's name (26): text, direction, label type,
// character height and width, the samples of a label type and the kind's fixed label type.
class ULM_EXPORT CNamePropDlg : public CDialog {
 public:
  explicit CNamePropDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  // The sample size of a label type (sections by the sample kind), 10 when the type has no name.
  int SampleSize(bool height, BYTE code) const;
  void WriteSample(bool height, BYTE code, const CString& value) const;
  CString TypeName(BYTE code) const;

  BYTE m_nKind = 24;
  BYTE m_bSymbolName = 0;
  BYTE m_bNew = 0;
  CString m_strText;
  int m_nDirection = 0;
  BYTE m_nNameType = 0;
  int m_nHeight = 0, m_nWidth = 0;
  BOOL m_bUseSampleHeight = FALSE, m_bUseSampleWidth = FALSE;
  BOOL m_bSetHeight = FALSE, m_bSetWidth = FALSE;
  BOOL m_bTakeFixed = FALSE, m_bMakeFixed = FALSE;
  CString m_strFixedText;
  int m_nMaxLen = 255;
  // The label types listed, in list order (every type of the kind, however many).
  std::vector<BYTE> m_codes;
  CRavletSampleListBox m_list;

 protected:
  afx_msg void OnSelchangeList();
  afx_msg void OnUseSampleHeight();
  afx_msg void OnUseSampleWidth();
  afx_msg void OnSetHeight();
  afx_msg void OnSetWidth();
  afx_msg void OnTakeFixed();
  afx_msg void OnMakeFixed();
  afx_msg void OnDirection(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  void UseSample(bool height);
  void SetSample(bool height);
  void SelectCode(BYTE code);
  BYTE SampleKind() const { return m_bSymbolName ? 26 : 24; }
};

// The parameters of an equipment symbol (template 130): size, fixed size, turn, mirror, the line
// type of a symbol on a pipe, the name checked against the scheme's symbols, the state of
// switchable equipment (a valve's opening and diameter), the distance along a branch and the
// entry end. OK updates the document's state records itself.
class ULM_EXPORT CPrimitivParamDlg : public CDialog {
 public:
  explicit CPrimitivParamDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  CTroskDoc* m_pDoc = nullptr;
  int m_nNumFig = 0;
  BYTE m_nWhatEq = 0;
  int m_bNamed = 0;
  int m_bPipeSymbol = 0;
  BYTE m_nNecCond = 0;
  int m_bStructSymbol = 0;
  int m_nStruct = 0;
  BYTE m_nStructKind = 0;
  int m_nLinkedNo = 0;
  int m_nStructNo = -1;
  BYTE m_nLineType = 0;
  BYTE m_nLineCode = 0;
  BYTE m_nTroskType = 0;
  BYTE m_bShowDistance = 0;
  double m_dDistance = 0.0;
  int m_nNameLen = 0;
  CString m_strName;
  int m_nCoef = 0;
  BOOL m_bMirror = FALSE;
  int m_nAngle = 0;
  BYTE m_nEntry = 1;
  CString m_strNode1, m_strNode2;
  BYTE m_bNew = 0;
  BOOL m_bSelectName = FALSE;
  BOOL m_bInsertNameBox = TRUE;
  BYTE m_bInsertName = 0;
  BYTE m_bValid = 0;
  BYTE m_nState = 0, m_nOrigState = 0;
  int m_nMaxTurns = 0, m_nOpening = 0;
  double m_dValveDiameter = 50.0;
  int m_nMode = 1;
  BOOL m_bTakeFixed = FALSE, m_bMakeFixed = FALSE;
  CString m_strDistance;
  CRavletSampleListBox m_list;

 protected:
  afx_msg void OnNameChange();
  afx_msg void OnStateChange();
  afx_msg void OnLineChange();
  afx_msg void OnTakeFixed();
  afx_msg void OnMakeFixed();
  DECLARE_MESSAGE_MAP()

 private:
  // The chosen state written into the document's records (a rename moves the record).
  void UpdateStates(const CString& name, bool renamed);
  // The opening's label and edit shown for a valve in state 2 (partly open), else hidden.
  void ShowOpening();
  void Show(int id, bool show, bool enable = true);
  int FixedCoef(int fallback) const;
  CString m_strOrigName;
  bool m_bReady = false;
};

// A static of the about box that opens its text (an address, or an e-mail address as "mailto:")
// when clicked; blue until opened, then purple.
class ULM_EXPORT CAboutLink : public CStatic {
 public:
  // The shell's answer: above 32 when opened; 0 for an empty link.
  INT_PTR OpenLink();
  CString m_strLink;
  COLORREF m_clrText = RGB(0, 0, 255);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);

 protected:
  DECLARE_MESSAGE_MAP()
};

// The about box (template 100) with its two web addresses and its e-mail address.
class ULM_EXPORT CAboutDlg : public CDialog {
 public:
  CAboutDlg();
  BOOL OnInitDialog() override;
  CAboutLink m_links[3];
};

// ---- Frames

class ULM_EXPORT CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  CChildFrame() = default;
  // Keeps the main window's palettes and menu in step with the active scheme: only the palettes of
  // its type and structure-input mode are shown; the object menu's name item
  // names a branch, a consumer or a node; the inner-structure items go when the scheme has no
  // structure.
  void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);

 protected:
  afx_msg LRESULT OnMDIActivateMessage(WPARAM deactivated, LPARAM activated);
  DECLARE_MESSAGE_MAP()
};

class ULM_EXPORT CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame() = default;
  // Writes value as "%d" under key of section in the editor's settings file.
  static void WriteIniInt(const CString& section, const CString& key, int value);
  // The search area (15399): the area dialog of the map bases on the settings file.
  afx_msg void OnSearchArea();
  // The main tool bar's buttons, small (128) or large (15518): flat, with the drop-down parts of
  // 57600, 57643 and 57644.
  void SetMainToolBar(BOOL large);
  // The sizing, rotate and zoom cursors: animated ones written out of the language library, or
  // (and when any is missing: message 15586, the Cursor setting cleared) the standard ones.
  void SetupCursors(BOOL animated);
  // Every item of a popup (not the system menu) becomes owner-drawn, its text kept.
  static void MakeOwnerDrawn(CMenu* popup);

  CIconMenu m_menu;
  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;
  CToolTipCtrl m_wndToolTip;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  // The close traces around the framework's close.
  afx_msg void OnClose();
  // Message 0x464 is answered with 1.
  afx_msg LRESULT OnUserHundred(WPARAM, LPARAM);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  // The frame's paint shows the palettes of the active scheme; a palette's button repaints them.
  afx_msg void OnPaint();
  afx_msg void OnPrimitivButton(UINT id);
  afx_msg void OnUpdatePrimitivButton(CCmdUI* cmd);
 public:
  void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
 protected:
  // The drop-down parts: the recent schemes under New, the history list under Undo and Redo.
  afx_msg void OnToolBarDropDown(NMHDR* pNotifyStruct, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};

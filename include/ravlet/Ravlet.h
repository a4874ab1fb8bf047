// The scheme editor: its application object with the settings and start lists, the command line,
// the scheme document, its drawing objects, the scheme view and the frames. The viewer of the
// schemes library has classes of some of these names in its namespace trosk; these are the
// editor's own.
#pragma once

#include <string>
#include <vector>

#include "core/CObject.h"
#include "core/Geometry.h"
#include "trosk/AsuTp.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"
#include "ui/Gdi.h"

class CDatabNet;
class CDesequip;
class CEqstate;
class CTypeTrosk;
class CTroskDoc;
class CTrosk;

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
  void FreeStartLists();
  // Parses the program's arguments (m_strArgs) into the start lists.
  void ParseRavletCommandLine(CRavletCommandLineInfo& info);
  // Opens the start entries; false when their counts differ (message 32844 shown).
  bool OpenStartEntries();
  // Opens or activates the scheme of start entry i.
  CTroskDoc* OpenScheme(int i);
  CString GetObjectName(long number, int kind, int order);
  CString GetNameTrosk(int sxem);
  void AddToRecentFileList(const CString& text, int index);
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
  int m_nLeftMargin = 150, m_nBottomMargin = 200, m_nPrintWidth = 19000;
  int m_nButtonSize = 31, m_nButtonImageSize = 23;

 protected:
  afx_msg void OnOpenRecentFile(UINT id);
  DECLARE_MESSAGE_MAP()
};

ULM_EXPORT CRavletApp* GetRavletApp();
// The full-screen client width in pixels (system metric 16), at least 1.
ULM_EXPORT int RavletScreenWidth();

// ---- Drawing objects (coordinates in hundredths of a scheme unit, y upward)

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
  // The selection marks: small squares at the position's corners.
  void DrawTracker(CDC* dc, CTrosk* view) const;

  int m_bStored = 0;
  int m_nUndoOp = 0;
  CTroskDoc* m_pDoc = nullptr;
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
  DECLARE_DYNCREATE(CDrawText)
 public:
  CDrawText();
  explicit CDrawText(const CRect& position);
  void Draw(CDC* dc, CTrosk* view) override;
  int GetKind() const override { return m_nNumFig > 0 ? 26 : 24; }
  CDrawObj* Clone(CTroskDoc* doc) const override;
  void MoveBy(CPoint offset) override;
  // Rebuilds a stored text from its three corners (x, y in hundredths); null when the row makes no
  // text (empty name, or the base line within one scheme unit).
  static CDrawText* CreateFromRecord(CTroskDoc* doc, int idobj, BYTE codobj, int numfig, const CString& name,
                                     const double* xs, const double* ys, BYTE typeinnode);
  // The label type's colour and font (label-type and font caches).
  void ApplyNameType();
  void RecalcFrame();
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

// ---- Document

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
  // Makes the object of one row (points × 100).
  void CreateFromRow(int vidobjged, int idobj, BYTE codobj, int numfig, int numring, CString name, double* xs,
                     double* ys, BOOL structFlag, BYTE typeinnode);
  void WidenExtent(int vidobjged, int numring, const CString& name, const double* triple, bool firstOfRow);
  void ComputeScale();
  void ComputeBounds();
  HMENU BuildMenu();
  void Add(CDrawObj* obj);
  void Remove(CDrawObj* obj);
  void Draw(CDC* dc, CTrosk* view);
  CString SchemeFilter(bool withOrder) const;
  // Undo and redo: the whole object list copied before a change; undoing puts the copy back.
  void SaveUndo();
  bool Undo();
  bool Redo();
  // The topmost object at a world point, or null.
  CDrawObj* ObjectAt(CPoint world) const;
  std::vector<std::vector<CDrawObj*>> m_undoList, m_redoList;

  long m_nNumNode = 0;
  int m_nVidObj = 3;
  BYTE m_nSxem = 0;
  int m_nNumOrder = 0;
  CString m_strObjName;
  BOOL m_bFrameScheme = FALSE;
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
  CString m_strSubstrateFile;
};

// ---- View

class ULM_EXPORT CTrosk : public CScrollView {
  DECLARE_DYNCREATE(CTrosk)
 public:
  CTrosk();
  CTroskDoc* GetDocument() const { return static_cast<CTroskDoc*>(m_pDocument); }

  void OnDraw(CDC* dc) override;
  void OnInitialUpdate() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void DrawGrid(CDC* dc);
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

  // Conversions (world: hundredths of a scheme unit, y up; view: pixels of the scroll area, y up).
  double WorldXToView(double x) const;
  double WorldYToView(double y) const;
  CPoint WorldToView(double x, double y) const;
  CPoint WorldToClient(CPoint p) const;
  CPoint ClientToScheme(CPoint p) const;
  // A client point in world units (hundredths, y up).
  CPoint ClientToWorld(CPoint p) const;
  double WorldLengthToView(double v) const { return v / 100.0 * Gloval; }

  // Zoom: by factor in the zoom direction (1 multiply, else divide), the scale kept in [0.25, 10].
  void Zoom(double factor);
  void SetScrollArea(bool halfPage);
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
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
  afx_msg void OnEditUndo();
  afx_msg void OnEditRedo();
  BOOL IsSelected(const CObject* item) const override;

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
  // The selection tool's drag: the press point (world) and whether the drag moved anything yet.
  bool m_bDragging = false;
  bool m_bMoved = false;
  CPoint m_dragLast{0, 0};

 protected:
  DECLARE_MESSAGE_MAP()
};

// ---- Frames

class ULM_EXPORT CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  CChildFrame() = default;
};

class ULM_EXPORT CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame() = default;
};

// The scheme viewer: its drawing objects, the tools that build them from scheme rows, the loader,
// the document, the view and the child frame of a scheme window in the map program's frame. The
// scheme editor has classes of the same names: the viewer's live in the namespace trosk (their
// run-time class names are the plain ones).
#pragma once

#include <memory>
#include <vector>

#include "core/CObject.h"
#include "core/Geometry.h"
#include "trosk/AsuTp.h"
#include "ui/CDialog.h"
#include "ui/DocView.h"
#include "ui/Gdi.h"
#include "ui/Picture.h"
#include "ui/WinMessages.h"

class CDatabNet;
class CPrimitivArray;
class CPicture;
class CTypeTrosk;
class CMultiDocTemplate;

namespace trosk {

class CTroskDoc;
class CTrosk;
class CPlusMinusDlg;
struct CSostK;

// The network system of the current base (1 heat, ...), the setting SYSTEM.
ULM_EXPORT int GetSystem();

// The library's equipment-symbol catalogue (built by the first InitTrosk).
ULM_EXPORT CPrimitivArray& PrimitivArray();

// The state shared by all scheme windows of the process.
struct ULM_EXPORT TroskState {
  CDatabNet* city = nullptr;  // slot 3
  CDatabNet* net = nullptr;   // slot 4
  CDatabNet* meta = nullptr;  // slot 0
  CDatabNet* main = nullptr;  // slot 6
  CDatabNet* town = nullptr;  // slot 2
  CDatabNet* scr = nullptr;   // slot 14
  CMultiDocTemplate* tmpl = nullptr;
  bool templateCreated = false;
  BYTE asuTp = 0;       // process-control values are shown
  int switching = 0;    // the switching flag of the last window opened
  int openWindows = 0;  // scheme windows open
  long frameWidth = 0, frameHeight = 0;
  CString className;  // the window class of the window being created
  std::vector<class CDrawObj*> printFrame;
  void* swChenR = nullptr;   // the switching library's end of switching
  UINT timerPeriod = 60000;  // the process-control refresh period of every view, milliseconds
};
ULM_EXPORT TroskState& State();
// The folders the outside libraries (switching, work orders) are loaded from: the program's folder
// and the system's library folder unless set (an empty list restores them).
ULM_EXPORT void SetLibraryFolders(const std::vector<CString>& folders);
ULM_EXPORT HINSTANCE LoadOutsideLibrary(const char* file);
// Takes the current bases of the slots 3, 4, 0, 6, 2 and 14.
ULM_EXPORT void RefreshBases();

// One drawing object of a scheme (or of a print frame): polygon, polyline, text, equipment symbol,
// process-control window, background picture, parallelogram, rectangle, round rectangle, ellipse,
// arc or line. Coordinates are hundredths of a scheme unit, y upward.
class ULM_EXPORT CDrawObj : public CObject {
  DECLARE_DYNCREATE(CDrawObj)
 public:
  CDrawObj();
  explicit CDrawObj(const CRect& position);
  ~CDrawObj() override;

  virtual CDrawObj* CopyFrom(CDrawObj* src);
  virtual void Invalidate();

  void AddPoint(const CPoint& pt, CTrosk* view);
  // Adds points as AddPoint without a view does one by one, taking the bounds once at the end.
  void AddPoints(const CPoint* pts, int n);
  BOOL RecalcBounds(CTrosk* view);
  int GetHandleCount() const;
  CPoint GetHandle(int n) const;
  BOOL Intersects(const CRect& rect);
  // The square of a handle in the view's logical units (y upward): 3 pixels around it.
  CRect GetHandleRect(int n, CTrosk* view) const;
  // Not selected: 1 when the point (hundredths) lies in the position (left and top edges in,
  // right and bottom out). Selected: the handle under a client point, from 1 up; 0 when none.
  int HitTest(CPoint point, CTrosk* view, BOOL selected) const;
  int GetVidobjged() const;
  int GetKind() const { return GetVidobjged(); }
  CTrosk* GetView() const;
  CString GetText() const { return m_strText; }
  void SetText(CString text) { m_strText = text; }
  void ApplyDrawLineType();
  void ApplyLabelType();
  static BYTE GetFontCharset(BYTE numfont);
  bool LoadPicture();
  int RecalcSymbolFrame(CTrosk* view);
  void Draw(CDC* dc);
  void DrawOnFrame(CDC* dc, CRect border, float scale);
  void DrawTracker(CDC* dc, int state);

  static int GetLineAngle(int x1, int y1, int x2, int y2);
  static int GetTextAngle(int x1, int y1, int x2, int y2, int x3, int y3);

  std::shared_ptr<CPicture> m_picture;  // a copy refers to the same loaded picture
  CString m_strPictureFile;
  int m_bStruct = 0;
  int m_nValueHeight = 0;
  int m_nKind = 0;
  CString m_strValue;
  CString m_strLastValue;  // the process-control text last drawn
  CPoint m_ptRound{0, 0};
  CPoint m_ptArcEnd{0, 0};
  CString m_strFaceName;
  BYTE m_nFontStyle = 0;
  BYTE m_nCharSet = 204;
  int m_nTextHeight = 0;
  int m_nTextWidth = 0;
  CTroskDoc* m_pDocument = nullptr;
  int m_bFrameDirty = 0;
  int m_nSizeX = 0, m_nSizeY = 0;
  int m_nAngle = 0;
  BYTE m_nWhateq = 0;
  int m_nNecpipe = 0;
  int m_nNecnam = 0;
  int m_nCodequip = 0;
  int m_nCodTpequip = 0;
  BYTE m_nNeccond = 0;
  LOGBRUSH m_logbrush;
  BOOL m_bBrush = 1;
  LOGPEN m_logpen;
  BOOL m_bPen = 1;
  int m_nDrawType = 0;
  COLORREF m_crHatchBack = 0xFFFFFFFF;
  COLORREF m_crFill = 0xC0C0C0;
  int m_nLineType = 0;
  CString m_strText;
  int m_nIdObj = 0;
  BYTE m_nSxem = 0;
  CRect m_position{0, 0, 0, 0};
  int m_nNumfig = 0;
  int m_nAllocPoints = 0;
  int m_nPoints = 0;
  CPoint* m_points = nullptr;
  int m_nFrameCode = 0;

 private:
  void Init();
  bool AppendPoint(const CPoint& pt);
  // What a symbol's outline was last made from, and the outline.
  struct SymbolFrameMade {
    bool valid = false;
    CRect box;
    CPoint at;
    int half = 0, angle = 0;
    CPoint outline[8];
  } m_frameMade;
  CPoint ToClient(CTrosk* view, CPoint p) const;
  void DrawText(CDC* dc, CTrosk* view, const CString& text, int height, int width, int weight, BOOL italic,
                BYTE charset, const CString& face, CPoint anchor, const CRect* clip, COLORREF colour);
};

// The tools: one per shape number, found by shape. With the mouse the selection tool (shape 0)
// picks objects; the others build the objects of scheme rows.
class ULM_EXPORT CDrawTool {
 public:
  explicit CDrawTool(int shape);
  virtual ~CDrawTool() = default;
  virtual void OnLButtonDown(CTrosk* view, UINT flags, const CPoint& point);
  virtual void OnLButtonUp(CTrosk* view, UINT flags, const CPoint& point);
  virtual void OnMouseMove(CTrosk* view, UINT flags, const CPoint& point);
  virtual void OnCancel();
  // Builds the object of a row (points × 100 in xs, ys; owner a document, or for NUMFIG 3333 the
  // print-frame list) and adds it to its owner.
  virtual void CreateObj(void* owner, int idobj, int codobj, int numfig, BYTE numring, CString name,
                         const double* xs, const double* ys, int structFlag);
  static CDrawTool* FindTool(int shape);
  static int& CurrentShape();
  int m_nShape;
};

// The scheme document: the scheme's key, extents, drawing objects and background picture. Read
// only: nothing is ever written back.
class ULM_EXPORT CTroskDoc : public COleDocument {
  DECLARE_DYNCREATE(CTroskDoc)
 public:
  CTroskDoc();
  ~CTroskDoc() override;

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCTSTR) override { return TRUE; }
  BOOL SaveModified() override { return TRUE; }
  void SetTitle(LPCTSTR) override;

  CDrawObj* ObjectAt(const CPoint& point);
  void Draw(CDC* dc, CTrosk* view);
  void Add(CDrawObj* obj);
  CDrawObj* GetRasterObj();
  std::vector<CDrawObj*>& GetObjects() { return m_objects; }
  CSize GetSize() const { return m_size; }
  COLORREF GetPaperColor() const { return m_paperColor; }
  // Reads the scheme's sheet row (oprino): its size and coordinate mode, 256 by 175 and 1 without a
  // row. 1 a row, 0 none, -1 when the table cannot be read (the values stay).
  int ReadSheet();
  // Loads the file named by m_strPicturePath into m_picture; m_bPictureLoaded tells whether it did.
  void LoadPicture();
  // The default printer's page in hundredths of an inch (850 by 1100 without a printer), handed to
  // the views when it changes.
  void ComputePageSize();
  // Reads the node's equipment states (outside switching mode from the state table, the nominal or
  // the current state by the network system, regime and hydraulic calculation); 1 read, 0 when the
  // table cannot be read or in switching mode.
  int InitNode(int modeFlag, int system, int regime, int vospra);
  // The first state of this node's equipment of the name (blanks at both ends trimmed, letter case
  // counting) and kind; null when there is none.
  CSostK* GetStateFromNameAndWhatEQ(CString name, int whateq);
  // The state of the first equipment of the name and kind, of any node; -1 when there is none.
  int StateFromNameAndWhatEQ(CString name, int whateq);
  // Binds the switching library for this document (once): true when its three calls are there;
  // else message 15593 with the code (1 no library, 2 SwChenR, 6 InitNodeN, 7 ChangeSostDlg).
  bool InitSwitch();
  // Changes the state of the view's first selected equipment through the switching library.
  void Switch(CTrosk* view);
  // The same in switching mode only: 1 when the equipment's state was found.
  int MarkObj(CTrosk* view);
  // Starts the work-order library's break registration for the one selected equipment symbol.
  void Brk(CTrosk* view);
  // The states of switching mode, from the switching library's InitNodeN (0 and none without it).
  int InitNodeSwitching(int modeFlag);
  BYTE m_bSwitchLooked = 0;
  HINSTANCE m_hSwitch = nullptr;
  void* m_pInitNodeN = nullptr;
  void* m_pChangeSostDlg = nullptr;
  // Reads the parameters of the scheme's process-control windows (one record a ParamASU row).
  void ReadAsuParams();
  // The value of the process-control window idobj as display text ("   " when there is none).
  CString GetValueTP(int idobj);
  // Draws an imitated value for the window idobj, writes it to the value table and returns it as
  // display text ("   " without the window's parameters, "  " without its value row).
  CString NewValueTP(int idobj);
  std::vector<CParamAsuSet> m_asuParams;

  // Extent of the scheme in scheme units (centred on 500, 500), and its copy at loading.
  double m_dLeft = 372.0, m_dRight = 628.0, m_dBottom = 412.0, m_dTop = 588.0;
  double m_dLeft0 = 372.0, m_dRight0 = 628.0, m_dBottom0 = 412.0, m_dTop0 = 588.0;
  int m_nWidth = 256, m_nHeight = 175;
  BYTE m_nCoord = 1;
  BYTE m_bSwitching = 0;
  CRect m_objExtent{1000000, 1000000, -10000, -100000};  // left, top (smallest y), right, bottom (largest y)
  std::vector<CDrawObj*> m_objects;
  std::vector<CSostK*> m_states;  // the node's equipment states, owned
  CSize m_size{850, 1100};
  COLORREF m_paperColor;
  long m_nNumNode = 0;
  int m_nNumOrder = 0;
  BYTE m_nSxem = 0;
  CString m_strName;
  int m_nVidObj = 0;
  int m_bPictureLoaded = 0;
  CPicture m_picture;                  // the background picture LoadPicture reads
  CString m_strPicturePath;            // the file LoadPicture reads
  CString m_strPictureFile;            // the background picture found by the loader
  CTypeTrosk* m_pTypeTrosk = nullptr;  // during loading only
  int m_nPictureSetting = 1;
  int m_nArcBreak = 0;
  bool m_bPictureError = false;
  CRect m_drawRect{0, 0, 0, 0};
  // Smallest and largest coordinates of the loaded points (scheme units), widened by the loader.
  double m_dMinX = 2000, m_dMaxX = 0, m_dMinY = 2000, m_dMaxY = 0;
};

// Loads print frame numframe into the library's frame list (emptied first): 1 read, 0 when the
// frame's table cannot be read, -1 at a row without XY text (the rows before it stay). A row of
// more points than an object holds (10000) is refused; process-control windows and pictures of a
// frame make nothing (they need a scheme).
ULM_EXPORT int LoadPrintFrame(long numframe);
// Loads the document's scheme: 1 read, 0 failure or an empty scheme without picture.
ULM_EXPORT int LoadTrosk(CTroskDoc* doc);
// The refresh of the view's timer: every process-control window of the document takes its value
// text; the number of windows.
ULM_EXPORT int RefreshAsuWindows(CTroskDoc* doc);
// The XY form: 1 read, 0 failure or empty, -1 when the rows carry no XY text.
ULM_EXPORT int LoadTroskXY(CTroskDoc* doc, bool hasPicture);
// Reads the triples of an XY text into xs, ys (× 100), at most `capacity` points, with the reader
// of trosk/XYText.h; the number of points, or -1 when the text is not made of whole triples (a
// triple without its six numbers or its ";"), holds a number no object keeps, or holds more points
// than the capacity.
ULM_EXPORT int ParseSchemeXY(const char* text, double* xs, double* ys, int capacity);

// The view of a scheme window: scale, scrolling and zoom over the scheme square 0..1000.
class ULM_EXPORT CTrosk : public CScrollView {
  DECLARE_DYNCREATE(CTrosk)
 public:
  CTrosk();
  ~CTrosk() override;
  CTroskDoc* GetDocument() const { return static_cast<CTroskDoc*>(m_pDocument); }

  void OnDraw(CDC* dc) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* obj) override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  BOOL IsSelected(const CObject* item) const override;
  // Selects an equipment symbol of a kind with states (others are not selected, true); false for
  // none or one selected already.
  bool Select(CDrawObj* obj, bool add);
  void InvalObj(CDrawObj* obj);
  void ClientToDocMy(CRect& r) const;
  void ClientToDocMy(CPoint& p) const;
  void DocToClientMy(CPoint& p) const;
  void DocToClientMy(CRect& r) const;
  // Logical units to device units and back through the view's prepared client context.
  void ClientToDoc(CPoint& p);
  void ClientToDoc(CRect& r);
  void DocToClient(CPoint& p);
  void DocToClient(CRect& r);
  // Scroll sizes from a page size in hundredths of an inch; every view is updated.
  void SetPageSize(CSize size);
  BOOL OnScrollBy(CSize size, BOOL doScroll = TRUE) override;
  void DoZoom(CPoint point, double factor, DWORD mode);
  void OnCenterTrosk();
  // A pane of the host program's status bar, shown at once (nothing without a bar or that pane).
  static void SetStatusText(const CString& text, int pane);
  // The scroll sizes for the current scale, scroll ranges and positions set.
  void ApplyScale(int h, int v);
  // The process-control refresh: timer 1 with the period of the setting TIMER (seconds).
  void InitTimer();
  void DestroyTimer();

  // The zoom tool: direction (1 enlarge, 2 reduce, 0 at rest), state (1 armed, 2 frame shown),
  // the frame of the first client area divided by the factor, the factor dialog.
  void StartZoom(int direction);
  void LButtonDown(CPoint point);
  void MoveSelected(bool toFront);
  // The document's objects (no picture) drawn as in the window into a bitmap of the first client
  // area's size: what the copy puts on the clipboard.
  bool DrawObjectsToBitmap(CBitmap& bitmap);
  // Printing: one page, the scheme's initial extent PrintWidth wide (fitted into the page when it
  // would run off it), the page set-up of the margins and the print width.
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) override;
  afx_msg void OnFilePageSetup();
  afx_msg void OnTest();
  CPoint m_printScroll{0, 0};  // the scroll positions when printing began
  afx_msg void OnPlus();
  afx_msg void OnMinus();
  afx_msg void OnObjectMovetoback();
  afx_msg void OnObjectMovetofront();
  afx_msg void OnUpdateObjectMovetoback(CCmdUI* cmd);
  afx_msg void OnUpdateEnabled(CCmdUI* cmd);
  afx_msg void OnCoordinate();
  afx_msg void OnUpdateCoordinate(CCmdUI* cmd);
  afx_msg void OnReffer();
  afx_msg void OnWindowRefresh();
  afx_msg void OnCopy();
  afx_msg void OnTroskSettings();
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  int m_nZoomDir = 0;
  int m_bShowZoomDlg = 1;
  CPlusMinusDlg* m_pZoomDlg = nullptr;
  CRect m_rubber{0, 0, 0, 0};
  CSize m_zoomFrame{0, 0};
  int m_bCoordinate = 0;
  CString m_strCoordinate;  // the coordinates last shown
  int m_nZoomState = 0;
  int m_bFitPending = 1;
  CRect m_printMargins{150, 0, 19000, 200};
  int m_nPosCenter = 0;
  int m_nSliderPos = 1;
  int m_nPrintRect = 1;
  BYTE m_bSettingsRead = 0;
  int m_bPrinting = 0;
  double m_dSymbolScale = 1.0;
  double m_dZoomFactor = 2.0;
  CRect m_firstClient{-1, 0, 0, 0};
  int m_nScrollHeight = 0, m_nScrollWidth = 0;
  int m_bActive = 0;
  double m_dScale = -1.0;
  std::vector<CDrawObj*> m_selection;

 protected:
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint pt);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnCenterCommand();
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();

 public:
  afx_msg void OnTimer(UINT_PTR id);

 protected:
  DECLARE_MESSAGE_MAP()
};

// The MDI child frame of a scheme window.
class ULM_EXPORT ChildTrosk : public CMDIChildWnd {
  DECLARE_DYNCREATE(ChildTrosk)
 public:
  ChildTrosk();
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void ActivateFrame(int nCmdShow = -1) override;
  // On deactivation the frame's placement goes to section TroskPos of ./Fasq.ini (the framework
  // tells a frame's activation through its view).
  void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
  int m_nCascadeX = 0, m_nCascadeY = 0;
  bool m_bPlaced = false;
  CToolBar m_wndToolBar;
  // The end of switching (command 15217, enabled in switching mode) and closing: the frame goes,
  // then in switching mode the switching library's SwChenR is called once.
  afx_msg void OnEndSwitch();
  afx_msg void OnUpdateEndSwitch(CCmdUI* cmd);
  afx_msg void OnClose();

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  DECLARE_MESSAGE_MAP()
};

// The page set-up dialog of printed schemes: nine values kept in section Trosk of ./Fasq.ini.
class ULM_EXPORT CPageSetupDlg : public CDialog {
 public:
  explicit CPageSetupDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void LoadSettings();
  void SaveSettings();
  afx_msg void OnPrinterSetup();
  afx_msg void OnChangeNothing();
  int m_nDistanceH = 0, m_nDistanceV = 0;
  int m_nBottom = 0, m_nLeft = 0, m_nRight = 0, m_nTop = 0;
  int m_nPlacementH = 0, m_nPlacementV = 0;
  int m_nOrientation = -1;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The view settings dialog: the picture setting, the wheel's zoom centre and step, the print frame.
class ULM_EXPORT CTroskSettingsDlg : public CDialog {
 public:
  explicit CTroskSettingsDlg(CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  int m_nPicture = 0;
  int m_nPosCenter = 0;
  int m_nSliderPos = 1;
  int m_nPrintRect = 0;
};

// A window placement written to a settings file: ten keys, negative minimised or maximised
// coordinates as 0.
struct ULM_EXPORT CWindowPlacementIni : WINDOWPLACEMENT {
  CWindowPlacementIni();
  void SaveToIni(CString section, CString file, CWnd* window);
};

// The modeless zoom-factor dialog: the factor typed for the zoom tool; a factor of 0 (or none) is
// said at once.
class ULM_EXPORT CPlusMinusDlg : public CDialog {
 public:
  explicit CPlusMinusDlg(CWnd* parent);
  virtual BOOL Create();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  bool m_bPlus = true;
  CString m_strFactor;

 protected:
  afx_msg void OnChangeEditPlusmin();
  CWnd* m_pParentView;
  DECLARE_MESSAGE_MAP()
};

}  // namespace trosk

// The pump-station mode analysis (libcwelmar): the map program's entry `Cwelmar`, the graph window of
// one station or station part (document, view and frame of the template 5000) and its dialogs. The
// station model and its numerics are the pump library's (pump/PStOptim.h).
#pragma once

#include <vector>

#include "cwelmar/Entry.h"
#include "kulvent/EditCtrls.h"
#include "pump/PStOptim.h"
#include "pump/Recordsets.h"
#include "ui/CDialog.h"
#include "ui/CPropertySheet.h"
#include "ui/Controls.h"
#include "ui/DocView.h"
#include "ui/Gdi.h"
#include "ui/LogFont.h"

class CDatabNet;

// The escapement of the flow numbers' font. The graph's y axis points up and the framework turns
// text in the logical axes' sense, so the numbers read upward from their start and end just below
// the plot, as the flow margin's layout intends.
constexpr int kVerticalEscapement = 900;

// The graph window's template (registered with the application at the first call of Cwelmar).
ULM_EXPORT CMultiDocTemplate* GrafDocTemplate();
// String resource id, and its first line followed by a blank and text.
ULM_EXPORT CString LoadResString(UINT id);
ULM_EXPORT CString MakeTitle(UINT id, const CString& text);

// The choice of a station part (dialog 174): a list of texts with their part numbers.
class ULM_EXPORT CPartChoiceDlg : public CDialog {
 public:
  explicit CPartChoiceDlg(CWnd* parent = nullptr);
  // Adds an entry; false when the list already holds 100.
  bool Add(const CString& text, int part);
  int Count() const { return int(m_entries.size()); }
  BOOL OnInitDialog() override;

  struct Entry {
    CString text;
    int part;
  };
  std::vector<Entry> m_entries;
  int m_nPart = 0;
  CString m_strText;

 protected:
  void OnOK() override;
  afx_msg void OnDblClk();
  DECLARE_MESSAGE_MAP()
};

// The pump passports (table PASPUMP, one row per pump model).
class ULM_EXPORT CPasPumpSet : public CPumpRecordNet {
 public:
  explicit CPasPumpSet(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int NLABEL = 0;
  CString LABPUMP;
  BOOL System1 = FALSE, System2 = FALSE, System4 = FALSE;
  float DIAMWH = 0, NUMROLL = 0, QMIN = 0, QMAX = 0;
  BYTE CodModHQ = 0;
  float HF = 0, SF = 0, BET = 0;
  BYTE CodModNQ = 0;
  float P0 = 0, P1 = 0, ALF = 0, H0 = 0, WEIGHTP = 0;
  BYTE NumQ = 0;
  float QN0 = 0, QN2 = 0, QN4 = 0, PowerEld = 0, VoltageEld = 0, EfficiencyEld = 0;
  float Hopt = 0, Nopt = 0, Qopt = 0, QoptLeft = 0, QoptRight = 0;
};

// The stored queries that import process-control measurements (table CopyDataASU).
class ULM_EXPORT CCopyDataSet : public CPumpRecordNet {
 public:
  explicit CCopyDataSet(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int NumQuery = 0;
  CString NameQuery, Comment;
  BOOL FlagDelete = FALSE;
};

// A dialog of an inlet head, a header head and a flow (edits 5011, 5012, 5020 with their labels
// 5092, 5093, 5090) that refuses an inlet head not below the header head.
class ULM_EXPORT CHeadsDlg : public CDialog {
 public:
  CHeadsDlg(UINT id, CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  float m_fHin = 0, m_fHout = 0, m_fQ = 0;
  int m_bInletFixed = 0;
  BOOL m_bInletNegative = FALSE;
  CString m_strHinLabel, m_strHoutLabel, m_strQLabel;
  CString m_strHFormat, m_strQFormat;  // the units' formats ("5.2"); empty: "10.3"

 protected:
  void OnOK() override;
  CEditReal m_hin, m_hout, m_q;
};

// The operating point (dialog 5010): the two heads and, in optimisation mode, the flow; or the
// point taken from measurements (result 5) or from the calculation (result 6).
class ULM_EXPORT CPointDlg : public CHeadsDlg {
 public:
  CPointDlg(BYTE showFlow, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  BYTE m_bShowFlow;
  BYTE m_bOfferMeasured = 0, m_bOfferCalculated = 0;

 protected:
  afx_msg void OnMeasured();
  afx_msg void OnCalculated();
  DECLARE_MESSAGE_MAP()
};

// The optimisation request (dialog 5084): required flow, inlet head and header head.
class ULM_EXPORT COptRequestDlg : public CHeadsDlg {
 public:
  explicit COptRequestDlg(CWnd* parent = nullptr);
};

// The optimiser's result for one duty point (dialog 5007): a table of parameters and one of the
// running groups; result 5 asks to write the switching.
class ULM_EXPORT COptResultDlg : public CDialog {
 public:
  COptResultDlg(CCwelmarW* station, BYTE hideWrite, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  CCwelmarW* m_pStation;
  BYTE m_bHideWrite;

 protected:
  afx_msg void OnWrite();
  DECLARE_MESSAGE_MAP()
};

// The colours and fonts of the graph (dialog 5081): a list of rows, each a colour or a font with
// its colour, a sample of the selected row, and whether the curves cover the whole flow range.
class ULM_EXPORT CColorPage : public CPropertyPage {
  DECLARE_DYNCREATE(CColorPage)
 public:
  CColorPage();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Adds a row; a LOGFONT of height 0 makes a colour-only row.
  void AddRow(const CString& name, COLORREF clr, const LOGFONT& lf, int printerFont);
  int Selected() const;
  void DrawSample();

  HDC m_hPrinterDC = nullptr;
  CStringArray m_astrNames;
  std::vector<COLORREF> m_aclr;
  std::vector<LOGFONT> m_alf;
  std::vector<int> m_abPrinterFont;
  int m_bAllQx = 0;

 protected:
  afx_msg void OnColour();
  afx_msg void OnFont();
  afx_msg void OnSelChange();
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

// How an optimisation request is entered (dialog 5083, radio group 5041).
class ULM_EXPORT COptSetupPage : public CPropertyPage {
  DECLARE_DYNCREATE(COptSetupPage)
 public:
  COptSetupPage();
  void DoDataExchange(CDataExchange* pDX) override;
  int m_nTypeEnter = -1;
};

// The options sheet (caption 5080): the colour page and, in optimisation mode, the setup page.
class ULM_EXPORT COptionsSheet : public CPropertySheet {
 public:
  COptionsSheet(bool optimise, CWnd* parent);
  BOOL OnInitDialog() override;
  COptSetupPage m_pageSetup;
  CColorPage m_pageColor;
};

// The document of a station's graph window: settings, the station model and its analysis, and the
// window's commands.
class ULM_EXPORT CGrafDoc : public CDocument {
  DECLARE_DYNCREATE(CGrafDoc)
 public:
  CGrafDoc();
  ~CGrafDoc() override;

  // Builds and analyses the station (m_nNode, m_nPart) for the caption `name`; 1, or 0 when the
  // station cannot be built or the measurement units cannot be read.
  int Analyse(const CString& name, bool first);
  // The axis limits from the curve extremes; redraws the views.
  void UpdateScales();
  BOOL LoadUnits(CDatabNet* db);
  void CreateGdiObjects();
  void RunOptimize();
  // Runs the import queries of CopyDataASU in their order; the first that fails is reported and
  // ends the run. False when the list cannot be read.
  bool RunImportQueries();
  // Curve points drawn: over the whole flow range when m_bAllQx is set.
  int CurvePoints() const { return m_bAllQx ? m_station.nAll : m_station.nMain; }
  // The network characteristic through the current point.
  void NetThroughPoint();
  void OnCloseDocument() override;

  BYTE m_bOptOk = 0, m_bOptTried = 0;
  int m_nSystem = 0, m_nRegime = 0;
  BYTE m_bResultFlag = 0;
  long m_nNode = 0;
  int m_nPart = 0;
  BYTE m_nPerson = 0;
  int m_nCodePage = 1251;
  CDatabNet* m_pDB = nullptr;
  bool m_bOptPSt = false, m_bShowNetChar = false, m_bHarNet = false, m_bAsutp = false;
  BYTE m_bVospra = 0;
  COLORREF m_clr[8] = {};
  LOGFONT m_lfScreen{}, m_lfPrint{};
  CFont m_fontVert, m_fontHorz;
  CPen m_pens[10];
  CBrush m_brushes[10];
  int m_bShowPoint = 0, m_bAllQx = 0;
  CCwelmarW m_station;
  // The units' states as the last analysis read them from the base: every optimisation starts from
  // them (an optimisation sets the states of its choice in the station, written or not).
  std::vector<BYTE> m_unitStates;
  float m_fPointHin = 0, m_fPointHout = 0, m_fPointQ = 0;
  float m_fReqHin = 0, m_fReqHout = 0, m_fReqQ = 0;
  int m_nHMax = 0, m_nHMin = 0, m_nNMax = 0, m_nNMin = 0, m_nQMax = 0, m_nQMin = 0;
  float m_fHSpan = 0, m_fNSpan = 0, m_fQSpan = 0;

  // The window's state line: string 5129, ": " and the station's state.
  CString StateText() const;
  // Shows the state line in the frame built last.
  void ShowState();
  // The screen fonts from m_lfScreen (vertical: escapement and orientation -900).
  void CreateScreenFonts();

  afx_msg void OnOptions();
  // Takes the settings of an options sheet that ended with OK and writes them.
  void ApplyOptions(COptionsSheet& sheet);
  afx_msg void OnShowPoint();
  afx_msg void OnUpdateShowPoint(CCmdUI* ui);
  afx_msg void OnNetChar();
  afx_msg void OnUpdateNetChar(CCmdUI* ui);
  afx_msg void OnOperatingPoint();
  afx_msg void OnOptimize();
  afx_msg void OnOptimizeAgain();
  afx_msg void OnUpdateOptimizeAgain(CCmdUI* ui);
  afx_msg void OnOptResult();
  afx_msg void OnUpdateOptResult(CCmdUI* ui);
  afx_msg void OnTablePoint();
  afx_msg void OnTableEquipment();
  afx_msg void OnTableWorking();
  afx_msg void OnTableCharacteristic();
  afx_msg void OnTableRange();

 protected:
  void Optimize(bool repeat);
  // Writes a table (of Tables.cpp) into TableA.htm under the command's title and shows it.
  void ShowTable(UINT command, void* table);
  DECLARE_MESSAGE_MAP()
};

// The graph of a station: head, power, efficiency and network characteristics against the flow,
// the working point, the range marks and the current point.
class ULM_EXPORT CGrafView : public CScrollView {
  DECLARE_DYNCREATE(CGrafView)
 public:
  CGrafView();
  ~CGrafView() override;
  CGrafDoc* GetDocument() const { return static_cast<CGrafDoc*>(m_pDocument); }
  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

  // The plot rectangle (y up: bottom is the low edge) and its 30 levels.
  int Level(int k) const { return m_low + (m_high - m_low) * k / 30; }
  int XOfFlow(double q) const;
  int YOfHead(double h) const;
  void SetPlot(int width, int height, int high);

  std::vector<int> m_anX;
  int m_nMarginLeft = 0, m_nMarginBottom = 0, m_nMarginPower = 0, m_nMarginEff = 0, m_nMarginTop = 0;
  int m_left = 0, m_right = 0, m_low = 0, m_high = 0;
  bool m_bPrinting = false;
  int m_nLogPixelsY = 72;

 protected:
  void ComputeMargins(CDC* pDC);
  void ComputeGridX();
  void DrawGrid(CDC* pDC);
  void DrawLabels(CDC* pDC);
  void DrawCurves(CDC* pDC);
  void DrawCurve(CDC* pDC, int curve);
  void DrawPoint(CDC* pDC);
  void TextAtLevel(CDC* pDC, int x, int level, const CString& text);
};

// The MDI child frame of a graph: a tool bar with the state line, its placement kept in Fasq.ini.
class ULM_EXPORT CGrafFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CGrafFrame)
 public:
  CGrafFrame();
  ~CGrafFrame() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void SetStateText(const CString& text);

  CToolBar m_wndToolBar;
  CStatic m_wndState;
  BYTE m_bOptPSt = 0;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  // WM_MDIACTIVATE: wParam the child deactivated, lParam the child activated.
  afx_msg LRESULT OnMDIActivate(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

// The frame constructed last.
ULM_EXPORT CGrafFrame*& LastGrafFrame();
// The frame of doc's window, whose state line shows doc's running units (null when it has none): with
// several windows open the frame made last may be another station's or part's.
ULM_EXPORT CGrafFrame* GrafFrameOf(CDocument* doc);

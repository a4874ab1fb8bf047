// The settings records of the map program. The application object derives from them, so every
// setting is a field named after the key it is stored under; the constructors give the values the
// fields hold before the settings files are read.
#pragma once

#include "core/CString.h"
#include "core/CTime.h"
#include "core/wintypes.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/RegionTables.h"

class CDC;
class CRDynObj;
struct PAGESETM;

// System-wide switches and the main window's bars.
struct ULM_EXPORT FASQGLOBAL {
  int SYSTEM = 0;  // kind of network system (1 heat supply, 4 sewerage)
  int m_Regime = 0;
  bool VOSPRA = false;
  bool VOSPRATT = false;
  BYTE MODECOND = 0;
  bool ShowStatusBar = false;
  BYTE LargToolBar = 0;
  bool HorzToolBar = false;
  bool ShowToolBar[100] = {};
  int TownPercent = 25;
  int DisplayW = 256;
  int m_DisplayWDefault = 0;
  int MascShowNum = 0;
  double m_MascShowFactor = 0;
  CString m_MascShowUnit;
  CString m_MascShowFormat;
  int IsStoreGbu = 1;
  int m_WizardStep = -2;  // -2: the start-up wizard is finished
  int m_WizardPrevStep = 0;

  bool IsHeatSystem() const;
};

// Date display formats.
struct ULM_EXPORT FASQDATEF {
  CString SFORMATDATE;   // picture of the date and time controls
  CString SFORMATDATEW;  // the same for CTime::Format
  BYTE FORMATDATE = 0;
  BYTE MODDEFDATE = 0;
};

// Section Global of Fasq.ini and the export settings.
struct ULM_EXPORT FASQ_INI_GLOBAL {
  COLORREF paperColor = 0xC0C0C0;
  COLORREF ColorMark = 0x0000FF;
  COLORREF ColorSelect = 0x00FF00;
  int PrSetka = 0;
  int IsMaximize = 0;
  int IsNoSelOnStart = 0;
  int IsCenterAfterFind = 0;
  int ScrXY_AtOnce = 0;
  int IsNoSizeBase = 0;
  int IsNoSizeTown = 0;
  int IsNoGroupByBase = 0;
  int IsNoGroupByTown = 0;
  int ShowToolTip = 0;
  int ShowToolTipS = 0;
  int ShowToolTipShift = 0;
  int ShowToolTipDebug = 0;
  int BlinkSelections = 0;
  int IconsInMenu = 0;
  int IconsInMenuC = 0;
  int NoEstimateScr = 0;
  int m_NoEstimateNow = 0;
  int MascWheelPos = 1;
  double m_WheelFactor = 1.01;
  int IsNoMiddle = 1;
  int MascWheelDir = 1;
  int UseScrIndex = 0;
  int ShowVospraForm = 0;
  int PrShMListHeight = -1;
  int NoDrawSmall = 1;
  double NoDrawSmallSize = 0;
  int NoPrintSmall = 1;
  double NoPrintSmallSize = 0;
  CString ExportFolder;
  CString m_ExportFile;
  CString ExportSuffix;
  int MaxBuffer = 0;
  int MaxVisBuffer = 0;
  double SizeStrel = 0;
  COLORREF ColorStrel = 0;
  COLORREF ColorStrelObr = 0;
  double FontSizeHQ = 0;
  int AllSegsQ = 0;
  int TempWithH = 0;
  int EXTSEARCH = 0;
  int FINDONEDLG = 0;
  int MAXFINDOBJECTS = 0;
  char WILDCARDST = '*';
  char WILDCARDSN = '?';
  BYTE DrawText = 0;
  double HDrawText = 0;
  BYTE OldVospPath = 0;
  BYTE VospPathNBR = 0;
  BYTE VospPathNBR_NG = 0;
  BYTE NewPathSett = 0;
  int LocLastBr = 0;
  BYTE ProfLast = 0;
  int SelFind = 0;
  int SelFindTavimor = 0;
};

// Marks, selection drawing and the search range of the current region (section Nreg_<region>).
struct ULM_EXPORT FASQ_INI_NREG_1 {
  int TMarkNode = 0;
  int TMarkBranch = 0;
  int TMarkPrim = 0;
  int TMarkBuilding = 0;
  int TMarkValve = 0;
  int RadMark = 0;
  int RadMarkPrim = 0;
  BYTE TypLineBranch = 0;
  BYTE TypLineValve = 0;
  BYTE TypShBuilding = 0;
  int PrMarkFind = 0;
  BYTE TypeMarkFind = 0;  // 0 go to a found object, 1 mark it, 2 both
  int MarkBrNode = 0;
  int SQXBSEARCH = 0;
  int SQYBSEARCH = 0;
  int SQXESEARCH = 0;
  int SQYESEARCH = 0;
  int TSelNode = 0;
  int TSelBranch = 0;
  int TSelBuilding = 0;
  int TSelValve = 0;
  int RadSel = 0;

  // Selection pattern and colour per object class (0 node, 1 branch, 2 building, 3 valve) and
  // selection state 0..7; outside that range the pattern is 1 and the colour white.
  BYTE GetTypSel(int cls, BYTE state) const;
  void SetTypSel(int cls, BYTE state, BYTE value);
  COLORREF GetColorSel(int cls, BYTE state) const;
  void SetColorSel(int cls, BYTE state, COLORREF value);

 private:
  BYTE m_TypSel[4][8] = {};
  COLORREF m_ColorSel[4][8] = {};
};

// Section Print of Fasq.ini and the page set-ups.
struct ULM_EXPORT FASQ_INI_PRINT {
  int Graticule = 0;
  int Scale = 0;
  int Square = 0;
  int SquareCenter = 0;
  int PageNumberUp = 0;
  int ScaleUp = 0;
  int SquareUp = 0;
  int Fill = 0;
  int AskMasc = 0;
  int m_PageSetCount = 5;
  int m_PageSetChoice = 0;
  PAGESETM* m_PageSets = nullptr;  // m_PageSetCount page set-ups, one per print mode
  BYTE m_PrintRun = 0;
  CDC* m_PrintDC = nullptr;
  short m_PaperWidth = 0;
  short m_PaperHeight = 0;
  int MultiPages = 0;
  BYTE MultiPagesMargin = 0;
  int PageNumber = 0;
  int Boundary = 0;
  BYTE PrintColor = 0;
  int PrintRaster = 0;
  int ExportOnePage = 1;

  void SetPrintDC(CDC* dc) { m_PrintDC = dc; }
  CDC* GetPrintDC() const { return m_PrintDC; }
};

// Moving objects: the display's settings and state (timer 23, live display or playback, marks and
// traces) and the recordsets of their positions, which the refreshes requery.
struct ULM_EXPORT FASQDYNOBJ {
  int DynObjTimer = 5000;  // period of timer 23, milliseconds
  int FindDynObjLastPos = 1;
  int FindDynObjLastPosAll = 0;
  unsigned DynTimerId = 0;     // 0 while timer 23 is stopped
  bool DynFollowView = false;  // the view re-centres on objects marked for following
  bool DynShowLast = false;    // marks and traces of the last positions
  bool DynReset = false;       // the next refresh starts every trace afresh
  bool DynShowAll = false;     // every position of the time window
  bool DynInterval = false;    // the refresh in progress reads the time window
  int DynObjStepTime = 20;     // seconds between marks; in playback, seconds of data a second
  int DynObjMaxPeriod = 10;    // days back a last position counts; 0 or less: no limit
  int DynObjTextPlace = 4;     // labels: column place mod 3, row place div 3
  CRDynObj* DynLastRs = nullptr;
  CRDynObj* DynOneRs = nullptr;
  CRDynObj* DynIntervalRs = nullptr;
  bool DynFollowing = false;  // timer 23 runs
  bool DynLive = true;        // moved objects are written to the screen tables
  bool DynPlay = false;       // playback of stored positions
  CTime DynObjBegTime = CTime::GetCurrentTime();
  CTime DynObjEndTime = CTime::GetCurrentTime();
  CTime DynPlayTime = CTime(0);

  // Closes and deletes the recordsets of positions.
  void CloseDynRecordsets();
};

struct ULM_EXPORT FASQ_INI : public FASQ_INI_GLOBAL,
                             public FASQ_INI_NREG_1,
                             public FASQ_INI_PRINT,
                             public FASQDYNOBJ {};

struct ULM_EXPORT GENGEN_INI_GLOBAL {};
struct ULM_EXPORT GENGEN_INI_REGIME {};

// Feature switches and sheet geometry of the current databases (their key files gengen.ini and
// plsize.ini); never written by the map program.
struct ULM_EXPORT GENGEN_INI : public GENGEN_INI_GLOBAL, public GENGEN_INI_REGIME {
  bool Offon = false;
  bool Aswitch = false;
  bool Vswitch = false;
  bool OrderP = false;
  bool ArcBreak = false;
  bool Ord_Brk = false;
  bool m_HasArcBreakA = false;
  bool m_HasArcBreakB = false;
  bool NewStructElements = false;
  int CWELMAR = 0;
  int REDRAW = 0;
  BYTE TwoPipe = 0;
  BYTE Outvalve = 0;
  BYTE m_PipeShowMode = 0;  // 0 pipe kind 1 only, 1 kind 2 only, 2 all
  BYTE m_PipeShowModeSaved = 0;
  BYTE Blank = 0;
  BYTE Autosw = 0;
  BYTE Localiz = 0;
  BYTE Profile = 0;
  BYTE Halbrun = 0;
  int m_CalcOrSewer = 0;
  BYTE m_LocalizSewer = 0;
  bool LoadBr = false;
  bool SCHEMBR = false;
  bool DESEQUIP = false;
  bool DESLINE = false;
  bool DESICON = false;
  bool DESLINE_TOWN = false;
  bool DESICON_TOWN = false;
  bool Building = false;
  BYTE Icon = 0;
  BYTE Icon_TOWN = 0;
  BYTE IconName = 0;
  BYTE NumSqlNode = 0;
  BYTE NumSqlBr = 0;
  BYTE NumSqlPlot = 0;
  BYTE NumSqlLine = 0;
  BYTE NumSqlBl = 0;
  BYTE NumSqlLine_TOWN = 0;
  BYTE DrawAdr = 0;
  BYTE LevAdr = 0;
  int SysNam = 0;
  bool Raster = false;
  bool Digitizer = false;
  int PathNG = 0;
  int HeatRegPoint = 0;
  BYTE IsTarquel = 0;  // bit value 1 and 2: two import/export kinds
  bool PlaceNode = false;
  int m_FormsFilter = 0;
  int OurDocs = 0;
  CString OurDocsName;
  int OurDocCode[100] = {};
  CString OurDocName[100];
  BYTE Accasw = 0;
  int Sizx = 0;  // map sheet in map units
  int Sizy = 0;
  BYTE planshet = 0;
  BYTE plancover = 0;
  BYTE numsq = 0;
  double MASH = 0;  // metres per map unit
  CString ABCD;
  int m_SheetSide = 0;
  int m_CoverSide = 0;
  bool EXTTASK = false;

  bool IsPassportKind(int kind) const;
  bool IsArcBreakOn() const;
  bool IsPipeShown(BYTE pipeKind) const;
};

// Every setting of the map program but the run-time bindings and the digitizer state.
struct ULM_EXPORT FASQALL : public FASQGLOBAL,
                            public SPERSON,
                            public FASQDATEF,
                            public FASQ_INI,
                            public GENGEN_INI,
                            public CNPARAMS {
  int m_SwitchSessionOpen = 0;
  int m_BlinkTimer = 0;  // handle of timer 22 while it runs

  bool IsHeatOutvalve() const;
};

// One library bound by name at run time: its handle, whether loading was tried, its procedures.
template <int N>
struct DLLSLOT {
  HINSTANCE m_hLib = nullptr;
  bool m_bTried = false;
  void* m_proc[N] = {};
};

// The run-time bindings of the map program's libraries and the state of switching orders. Each
// library is tried once per run (its gateway Load...); the outcome is kept for the run, a failure
// is reported once, and no library bound here is released (krenolt/links/ModuleLinks.cpp).
struct ULM_EXPORT FASQDLL {
  FASQDLL();

  bool LoadPelkad();
  bool LoadCwelmar();
  bool LoadDravik();
  bool LoadEbrasol();
  // quiet: a failure leaves no message (the commands' states bind the library at idle times, and a
  // missing library only leaves them disabled).
  bool LoadSwitch(bool quiet = false);
  bool LoadHalbrun();
  bool LoadYlmask();
  bool LoadDigit();
  bool LoadPentrok();
  bool LoadGaskuvel();
  bool LoadNostrel();
  // True binds the scheme part, false the print-frame part; each part is tried by itself.
  bool LoadTrosk(bool schemePart);
  bool LoadNuvrell();
  bool LoadTarquel();
  bool LoadOstrafel();
  // The switching mode of the order in work (true) or the one chosen by the user.
  BYTE GetSwitchMode(bool orderInWork) const;
  // Refreshes the module request record from the settings (the order in work is left alone).
  void FillModuleRequest();
  // Keeps the calculation data of one node or branch in step after an edit; false when the
  // library is not bound, the node has no name record or the calculation failed.
  bool RunVospraNode(long numnode);
  bool RunVospraBranch(long nbranch);
  // After an edit of the network: the calculation is marked as not done since the graph was formed
  // (`CorGlcomp2` with 0, -1, -1), in both regimes of a heat network, so that results from before the
  // edit do not stand as current; false when the library is not bound or a mark failed.
  bool ResetCalcComponents();

  BYTE m_DelNestFlag = 0;   // the cascade deletion lists dependent objects and asks first
  DLLSLOT<4> m_Pelkad;      // Pelkad, edgprop, WrStStr, DelInstrN
  DLLSLOT<1> m_Cwelmar;     // Cwelmar
  DLLSLOT<5> m_Dravik;      // InitProfile, InitPiezom, DrawProfile, DrawPiezom, DrawCompPiezom
  DLLSLOT<1> m_Ebrasol;     // wchcons
  BYTE MODESW = 0;          // switching mode 0 modelling, 1 recorded, 2 without recolouring
  DLLSLOT<2> m_Halbrun;     // InitHalbrun, DrawHalbrun
  DLLSLOT<2> m_Ylmask;      // GetExcel, OutExcel
  DLLSLOT<4> m_Digit;       // InitDigit, PrivDigit, DigInput, InDigit
  DLLSLOT<4> m_Pentrok;     // StartOrder, StartBrk, CloseOrder, RegistrParamBrk
  HWND m_PentrokOrderWnd = nullptr;  // returned by StartOrder
  HWND m_PentrokBrkWnd = nullptr;    // returned by StartBrk
  BYTE m_PentrokArea[2][8] = {};     // parameter blocks handed to RegistrParamBrk
  bool m_PentrokFlagA = false;       // the orders library opened its order window
  bool m_PentrokFlagB = false;       // the orders library opened its break window
  int m_PentrokValue = -1;           // the order in work, -1 none
  BYTE m_PentrokValueSet = 0;        // the switching mode of the order in work
  bool m_SiteHasResults = false;     // Gaskuvel may be used (VOSPRA and the site's result fields)
  DLLSLOT<1> m_Gaskuvel;    // Askuvel
  DLLSLOT<14> m_Nostrel;    // VospraNode ... CreateLedgeGlcomp, in the order of their codes' table
  DLLSLOT<4> m_Trosk;       // InitTrosk, ShowTrosk, InitPrintFrame, DrawPrintFrame
  bool m_TroskTriedPrint = false;    // the print-frame part was tried (m_bTried: the scheme part)
  DLLSLOT<1> m_Nuvrell;     // Uvrelmo
  DLLSLOT<5> m_Tarquel;     // MifToDbf, MifToDbfEx, DbfToMdb, ScrToMif, ScrToMifEx
  DLLSLOT<1> m_Ostrafel;    // CallOstrafel
};

// Digitizer and raster-underlay state.
struct ULM_EXPORT FASQDIGIT {
  int m_DigMode = 0;
  int m_RasterState[4] = {};
  CString m_RasterFile;
  int m_RasterRect[4] = {};
  int m_RasterHist[3] = {0, -1, 1};
  int m_DigState = 0;
  double m_DigPoint[2] = {-1.0, 0};
  double m_DigCursor[2] = {-1.0, 0};
  int m_DigCursorPix[2] = {};
  double m_PaperRect[4] = {};
  BYTE TypGrid = 0;
  BYTE NumSqT = 5;
  int DigBut1 = 1, DigBut2 = 2, DigBut3 = 3, DigBut4 = 4;
  // Button code of the current digitizer report (written by the library) and of the previous one.
  int m_DigButtons = 0, m_DigPrevButtons = -1;
  COLORREF ColorCursorDig = 0;
  double DeltaDig = 0;
  int MoveSmooth = 0;
  int MoveSmoothStep = 0;
  double m_SmoothFactor = 0;
  int MascSmoothStepMO = 100;
  double m_SmoothUnit = 0.0001;
  BYTE m_SmoothDigits = 4;

  int GetDigMode() const { return m_DigMode; }
  int SetDigMode(int mode) {
    const int old = m_DigMode;
    m_DigMode = mode;
    return old;
  }
  int GetDigState() const { return m_DigState; }
  // Sets the state; the end of a digitizer state resets the library and the status line
  // (krenolt/links/DigitizerInput.cpp). The previous state.
  int SetDigState(int state);
  // The zoom factor of one smooth step.
  double CalcSmoothFactor() {
    m_SmoothFactor = MascSmoothStepMO * m_SmoothUnit + 1;
    return m_SmoothFactor;
  }
};

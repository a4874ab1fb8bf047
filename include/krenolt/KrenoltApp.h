// The map program's application object: the settings of the program (its bases are the settings
// records), its process-wide working state, start-up and shutdown, and the small services the
// windows, frames, pages and commands share.
#pragma once

#include "core/CFile.h"
#include "core/CList.h"
#include "core/CString.h"
#include "krenolt/Settings.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"

class CDocTemplate;
class CNameSqPl;
class CStatusBar;
struct TPNAMELEV;
class CKrenoltDoc;
class CDialog;
class CView;
class CStartDlg;

// The object asked to be shown by the next map view (a found object or one named on the command
// line): kind, number, one point in thousandths of a map unit, mark and colour word.
struct ULM_EXPORT PENDINGSCR {
  int kind = -1;
  long number = 0;
  int nPoints = 0;
  long x = 0, y = 0;
  int mark = 0;
  DWORD colour = 0;
  void Empty() { nPoints = 0; }
};

class ULM_EXPORT CKrenoltApp : public CWinApp, public FASQALL, public FASQDLL, public FASQDIGIT {
  DECLARE_DYNAMIC(CKrenoltApp)

 public:
  CKrenoltApp();
  ~CKrenoltApp() override;

  BOOL InitInstance() override;
  // The start-up sequence; FALSE refuses the start.
  BOOL StartUp();
  int ExitInstance() override;
  BOOL OnIdle(LONG lCount) override;
  void WinHelp(DWORD_PTR dwData, UINT nCmd = 0) override;

  // Start-up pieces.
  // The switches of the command line (personality, spreadsheet binding, cascade deletion, start
  // window) and the object asked for by "/v" and "/n".
  void ParseSwitches();
  void ParseObjectRequest(CString commandLine);
  int TakeLockFile();
  void ReleaseLockFile();
  bool CreateMainFrame();
  int StartStep(int stringId);
  int StartStepText(CString text);
  int CheckPerson();
  // The label type of calculated values of the supply pipe (heat networks) or of the return pipe
  // (the only one elsewhere): kind 2, type 1000 or 1001 of the current city, put into the cache of
  // label types, which owns it. The return type is built first (the supply type takes its font).
  void AddCalcLabelType(bool supply);
  TPNAMELEV* GetCalcLabelType(bool supply) const { return m_pCalcLabel[supply ? 1 : 0]; }
  // A colour or the font type of the result labels changed in the settings: the label types take
  // it (the font goes to both types, the supply type keeping a copy of the return type's).
  void SetCalcLabelColour(bool supply, COLORREF colour);
  void SetCalcLabelFont(int font);

  // Per-type display settings of the types of the current networks (-1: the current network and
  // the current town's, when it differs), saved and forgotten at shutdown.
  void LoadUstTp(int network);
  void AddUstTp(int network, int kind, int type);
  void SaveUstTp();
  void FreeUstTp();
  void CloseStartWindow();
  // Shows the wizard at a step (-1: the kept step); the next step, or -2 when it was cancelled.
  int RunWizard(int step);
  // Registers the map window class; its name goes to m_ViewClassName.
  void RegisterMapWindowClass();
  // Registers the document template of map windows.
  void RegisterTemplates();
  // Opens the sheet-index window, or activates the one that is open.
  void OpenSheetIndex();
  // Opens the first map window of a buffer; false when none opened.
  bool OpenFirstMap(int buffer);
  // Hands the settings the map document and its drawing read to them.
  void UpdateMapEnv();
  // Whether this start was asked for by a copy that changes the current database.
  bool m_ChangeBaseStart = false;
  // The start was refused (the process then ends with code 1).
  bool m_StartRefused = false;

  // Change of the current database through a second copy of the program; false when the choice
  // was cancelled or the copy did not start.
  bool ChangeCurBase(int region, int graphicsRegion, int objectKind, int objectNumber);
  CString ChangeBaseCommandLine(int region, int graphicsRegion, int objectKind, int objectNumber) const;
  void OnChangeBase();

  // Settings (read once the databases of the region are open, and after a switch of personality).
  void ReadSettings();
  void SaveSettings();

  // Folders: the working folder, its graphic-buffer folder and the current region's one (all end
  // in a separator).
  CString GetWorkDir() const { return m_WorkDir; }
  CString GetGbuDir() const;
  CString GetRegionGbuDir() const;
  // The unit scales are shown in (from the setting MascShowNum and the measure table).
  void LoadScaleUnit(bool readSetting);

  // Services.
  void UpdateBlinkTimer();
  int GetStatusLock() const { return m_StatusLock; }
  int SetStatusLock(int n);
  CStatusBar* GetStatusBar() const;
  void RedrawStatusBar();
  void ShowStatusText(CString text, int pane = 0, int blink = 0);
  void ShowStatusText(UINT stringId, int pane = 0, int blink = 0);
  void RestoreStatusText(bool unlock);
  CRect* GetSheetsRect(CRect* out) const;
  void SetDisplayWidth(int mm);
  void OnAppAbout();
  // Open map documents by buffer number or by title (without regard to case; an empty name finds
  // the first), graphic buffers named by the user.
  CKrenoltDoc* FindDocByNum(int n);
  CKrenoltDoc* FindDocByName(CString name);
  bool IsDocOpenByName(CString name);
  bool IsBufferNamedByName(CString fileName);
  // Sets (1), clears (0) or inverts (-1) the user-given name flag of a buffer; false when no buffer
  // has that name.
  bool SetBufferNamed(CString fileName, int mode);
  // Shows a found object: a map area around it, marked as the marking mode asks; returns 1.
  int GotoFoundObject(double scale, int buffer, double x, double y, int kind, long number, int markMode);
  // The place search of the documents library; 0 when it was cancelled.
  int SearchPlace(double scale, int buffer);
  // Shows a map area of a buffer around a centre (set by the map window part); the view or null.
  CView* (*m_pfnShowMapArea)(int buffer, double scale, double x, double y) = nullptr;
  // Zooms every map view to its sheets and repaints it (after a change of the display width).
  void RefitMapViews();
  // How a map view is refitted (set by the map view's part; without it views are only repainted).
  void (*m_pfnRefitView)(CView* view) = nullptr;
  // Brings the raster table of the town base up to date (set by the raster part); 1 when the
  // raster backgrounds can be used.
  int (*m_pfnUpgradeRaster)() = nullptr;

  int m_BasesOpen = 0;
  bool m_MultiLineEdit = false;
  bool m_MultiLineEditAll = false;
  CString m_ViewClassName;
  int m_StatusLock = 0;
  CString m_StatusText;
  CProgressCtrl m_Progress;
  int m_nProgressStepEvery = 0;
  int m_nProgressCount = 0;
  bool m_bSkipNextProgress = false;
  bool m_bNoPump = true;
  CString m_HelpBase;
  double m_PixPerMm = 0;
  int m_LevelFrom = 0;
  int m_LevelTo = 0;
  bool m_LevelsHaveOrder = false;
  bool m_HasUpperRegion = false;
  CNameSqPl* m_pNameSqPl = nullptr;
  CPtrList m_MarkedList{10};  // screen objects
  CString m_StatusInfo;
  bool m_ZoomNewWindow = false;
  CDocTemplate* m_pMapTemplate = nullptr;
  CDocTemplate* m_pSheetIndexTemplate = nullptr;
  bool m_bTavimor = false;  // the graphic-input personality
  bool m_bFlagXL = true;
  bool m_bFlagS = true;
  bool m_ObjRequest = false;
  bool m_ImpExpTavimor = false;
  bool m_ImpExp1 = false;
  bool m_ImpExp1Copy = false;
  bool m_ImportState[3] = {};
  CPtrList m_ImportList{10};  // screen objects
  CDialog* m_pImportDlg = nullptr;
  bool m_ImpExp2 = false;
  bool m_ImpExp2Copy = false;
  BYTE m_ImportRefCount = 0;
  double m_ImportRefX[8] = {};
  double m_ImportRefY[8] = {};
  TPNAMELEV* m_pCalcLabel[2] = {};  // return, supply (kept by the cache of label types)
  int m_RegimePageA = 0;
  int m_RegimePageB = 0;
  char TitleRazd = '\'';
  int TypeListFontSize = 0;
  int TypeListPictSize = 20;
  int FlDrawSme = 0;
  int FlDrawOut = 0;
  int FLDelBrAfterNode = 0;
  int FLSelAny2 = 0;
  bool IsSelAnyG = false;
  int m_SelAnyMode = 0;
  int m_SelAnyAll = 0;
  int FLSelSel = 0;
  int VidBr = 0;
  int NoLineMove = 0;
  int NoNodeMove = 0;
  int PrivNode = 0;
  int AskInput = 0;
  bool m_PendingObj = false;
  PENDINGSCR m_PendingScr;
  int m_SettingsPage = 0;
  CString m_Title;
  int OldNumBuf = 0;
  bool m_FirstStart = false;
  double SizeOff = 0;
  int SqMax = 0;
  int MAIN = -1;
  double Cshvalve = 0;
  double ShiftVal = 0;
  CString m_SharedIni = "mnevo.ini";
  int m_SettingsRead = 0;
  int m_ViewHistoryMax = 0;
  int SHOWHTML = 1;
  int m_CallRefer = 1;
  BYTE m_AssPriorCache[256] = {};
  // Whether the objects of a kind have priority associations, as the documents library answers it
  // once per kind (false while the library is not bound).
  bool IsFieldAssPriorCached(BYTE kind);
  double m_ZoomLast = -1.0;
  CString m_WorkDir;
  bool m_BufFolderExisted = true;
  int m_LockHeld = 0;
  CString m_LockPath;
  CFile m_LockFile;
  int m_pStartWnd = 0;  // 1 while the start window is shown
  CStartDlg* m_pStartDlg = nullptr;
  int m_StartStep = 0;
  CString m_BlankReplace;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  CString m_HelpFilePath;  // kept for m_pszHelpFilePath
};

// The one application object (null when the process has none).
ULM_EXPORT CKrenoltApp* GetKrenoltApp();

// Whether graphic buffer n carries a name given by the user.
ULM_EXPORT bool IsBufferNamed(int n);

// The name of a system kind (titles, wizard); empty for an unknown code.
ULM_EXPORT CString GetSystemName(int code);

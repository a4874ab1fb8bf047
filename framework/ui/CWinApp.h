// The application and its user-interface thread: start-up, the message loop with idle time, the
// main window, the command line, cursors.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"
#include "res/Resources.h"
#include "ui/CCmdTarget.h"
#include "ui/CWnd.h"

// The collections' position (core/CollectionHelpers.h), without the collections.
struct __POSITION;
typedef __POSITION* POSITION;

class ULM_EXPORT CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWinThread();
  ~CWinThread() override;

  CWnd* m_pMainWnd = nullptr;
  CWnd* m_pActiveWnd = nullptr;
  BOOL m_bAutoDelete = FALSE;
  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  MSG m_msgCur{};

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // The message loop: runs until WM_QUIT, with idle time between messages; returns ExitInstance().
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL OnIdle(LONG lCount);
  virtual BOOL IsIdleMessage(MSG* pMsg);
  // Processes what is waiting (or waits for something); FALSE after WM_QUIT.
  virtual BOOL PumpMessage();
  virtual CWnd* GetMainWnd();
};

// Shell commands of the command line.
class ULM_EXPORT CCommandLineInfo {
 public:
  CCommandLineInfo();
  virtual ~CCommandLineInfo();
  // Called for each argument; bFlag when it began with '/' or '-' (removed from pszParam).
  virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

  enum {
    FileNew,
    FileOpen,
    FilePrint,
    FilePrintTo,
    FileDDE,
    AppUnregister,
    FileNothing = -1
  } m_nShellCommand;
  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;
};

class ULM_EXPORT CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  LPCTSTR m_pszHelpFilePath = nullptr;
  LPCTSTR m_pszProfileName = nullptr;
  LPCTSTR m_pszRegistryKey = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPTSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  // The arguments as the program got them (argv[1..]).
  int m_argc = 0;
  char** m_argv = nullptr;

  virtual BOOL InitApplication();
  BOOL InitInstance() override;
  int ExitInstance() override;
  int Run() override;
  BOOL OnIdle(LONG lCount) override;
  virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = 0);

  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

  HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
  HCURSOR LoadCursor(UINT nIDResource) const;
  HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
  HCURSOR LoadOEMCursor(UINT nIDCursor) const;
  HICON LoadIcon(LPCTSTR lpszResourceName) const;
  HICON LoadIcon(UINT nIDResource) const;
  HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
  // nCode 1: show the wait cursor (nested), -1: one level less, 0: show it again after a box.
  virtual void DoWaitCursor(int nCode);
  void BeginWaitCursor() { DoWaitCursor(1); }
  void EndWaitCursor() { DoWaitCursor(-1); }

  int m_nWaitCursorCount = 0;

  // Document templates and the file commands that use them (kept by the document layer).
  void AddDocTemplate(class CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  class CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  virtual class CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  void OnFileNew();
  void CloseAllDocuments(BOOL bEndSession);
  BOOL SaveAllModified();
  CString m_strAppName;
  CString m_strCmdLine;
};

// Shows the wait cursor for its lifetime.
class ULM_EXPORT CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  void Restore();
};

ULM_EXPORT CWinApp* AfxGetApp();
ULM_EXPORT CWinThread* AfxGetThread();
ULM_EXPORT CWnd* AfxGetMainWnd();
ULM_EXPORT HINSTANCE AfxGetInstanceHandle();
ULM_EXPORT LPCTSTR AfxGetAppName();
ULM_EXPORT void AfxPostQuitMessage(int nExitCode);
// The program's entry: creates the Qt application, runs InitInstance and the message loop of the
// program's CWinApp object, and returns the exit code.
ULM_EXPORT int AfxWinMain(int argc, char** argv);
// Prepares the user interface without a program's own CWinApp (tests, tools): the Qt application
// and the message boxes. Safe to call more than once.
ULM_EXPORT void AfxInitUserInterface();
// Processes everything waiting now without waiting for more.
ULM_EXPORT void AfxPumpPendingMessages();

namespace ulm::ui {
// Writes the window's picture (a top-level window with a drawn border and caption) as a PNG file.
ULM_EXPORT bool SaveWindowPicture(HWND hWnd, const char* path);
// Puts a top-level window just shown on the screen now, for a caller that then works on without a
// turn of the message loop (a wait window around a long operation): without it the window system
// never gets to map and expose it, and the user sees nothing until the work ends. Lets the window
// system's waiting events in (input stays queued) until the window is exposed, at most limitMs,
// which paints it and sends its picture. False when it was not exposed in time.
ULM_EXPORT bool ShowNow(HWND hWnd, int limitMs = 100);
// The snapshot setting: with ULM_SNAPSHOT=<png> set, the first call that finds the main window
// shown writes its picture there and closes it (true then).
ULM_EXPORT bool TakeSnapshotIfAsked(CWnd* main);
// Whether this is such an unattended run: message boxes then take their default button and modal
// dialogs are cancelled unseen, each named on the error output.
ULM_EXPORT bool IsUnattendedRun();
}  // namespace ulm::ui

// Standard cursors by number.
#define IDC_ARROW_ID 32512
ULM_EXPORT BOOL AfxIsWaitCursorShown();

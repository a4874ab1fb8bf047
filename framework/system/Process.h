// Starting other programs and waiting for them.
//
// A command line is split as the platform's programs split theirs (spaces separate; double quotes
// group; backslashes before a quote escape it) and started directly, never through a shell. The
// program is named as the system names it ("Ravlet.exe /n 12", "Vosp.exe"): the program of that
// name in lower case without ".exe" beside the running program when it is there, else the name
// along PATH. A handle to a started process can be waited on like an event (it is signalled when
// the process ends).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/wintypes.h"
#include "system/Sync.h"

#define STILL_ACTIVE 259u


#define NORMAL_PRIORITY_CLASS 0x00000020u
#define CREATE_NEW_CONSOLE 0x00000010u
#define CREATE_NO_WINDOW 0x08000000u
#define STARTF_USESHOWWINDOW 0x00000001u
#define STARTF_USESTDHANDLES 0x00000100u

// Results of ShellExecute at or below 32 are errors.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

typedef struct _STARTUPINFO {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
} STARTUPINFO, *LPSTARTUPINFO;

typedef struct _PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

// Starts a program. lpApplicationName, when given, names the program and lpCommandLine holds all
// the arguments (the first being the program's own name); otherwise the command line's first word
// names it. lpCurrentDirectory (null: the caller's current folder) becomes the new process's current
// folder. On failure returns FALSE with ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND (bad folder),
// ERROR_ACCESS_DENIED or ERROR_BAD_EXE_FORMAT. The caller closes both handles it gets.
// With STARTF_USESTDHANDLES in lpStartupInfo->dwFlags the program's standard input, output and
// error are the files of hStdInput, hStdOutput and hStdError (handles of CreateFile); a null or
// invalid one gives the null device. ERROR_INVALID_HANDLE when a handle is not a file handle.
ULM_EXPORT BOOL CreateProcess(LPCTSTR lpApplicationName, LPTSTR lpCommandLine,
                              LPSECURITY_ATTRIBUTES lpProcessAttributes,
                              LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                              DWORD dwCreationFlags, LPVOID lpEnvironment, LPCTSTR lpCurrentDirectory,
                              LPSTARTUPINFO lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation);
// Starts a command line without waiting; above 31 on success, else 2 (not found), 3 (bad path),
// 5 (denied) or 11 (not a program).
ULM_EXPORT UINT WinExec(LPCSTR lpCmdLine, UINT uCmdShow);
// STILL_ACTIVE while the process runs, then its exit code.
ULM_EXPORT BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
// Ends the process at once; its exit code becomes uExitCode.
ULM_EXPORT BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);
// Waits until a started program is ready for input (its message loop has first gone idle), the
// program ends, or the time runs out (WAIT_TIMEOUT). Returns 0 also for a program that never
// announces a message loop (a program without windows) once it has had time to start.
ULM_EXPORT DWORD WaitForInputIdle(HANDLE hProcess, DWORD dwMilliseconds);
ULM_EXPORT DWORD GetCurrentProcessId();
ULM_EXPORT DWORD GetProcessId(HANDLE hProcess);

// Opens a document or address with the user's desktop (the "open" verb, through xdg-open), or runs
// it when it names a program. Returns a value above 32 on success, else an SE_ERR_ code.
ULM_EXPORT HINSTANCE ShellExecute(HWND hwnd, LPCTSTR lpOperation, LPCTSTR lpFile, LPCTSTR lpParameters,
                                  LPCTSTR lpDirectory, INT nShowCmd);

namespace ulm {
// Splits a command line into its words by the platform's rules. The first word (the program) ends
// at the first blank outside quotes and keeps its backslashes.
ULM_EXPORT std::vector<std::string> SplitCommandLine(std::string_view cmdLine);
// The program file a program name of the system stands for, or an empty string when there is none.
ULM_EXPORT std::string FindProgram(std::string_view name);

// Called by the window framework: once its application exists (this program has a message loop)
// and once its message loop first waits for input (ready for input). Programs that wait with
// WaitForInputIdle for this one are then released.
ULM_EXPORT void AnnounceInputQueue();
ULM_EXPORT void SignalInputIdle();
// The time WaitForInputIdle gives a started program to announce a message loop before it takes
// it for one without windows (2 s); returns the time it replaces. A program that ends within that
// time ended before it was ready. Tests whose stand-in ends at once give it longer, so that a slow
// machine never takes the stand-in for one that runs on.
ULM_EXPORT DWORD SetInputIdleGrace(DWORD ms);

// The function that keeps the user interface alive while a program waits (the window framework
// installs one that handles pending events). Returns the previous one.
typedef void (*ULM_WAIT_PUMP)();
ULM_EXPORT ULM_WAIT_PUMP SetWaitPump(ULM_WAIT_PUMP pump);
// Waits like WaitForSingleObject, calling the pump every few milliseconds meanwhile.
ULM_EXPORT DWORD WaitPumping(HANDLE hHandle, DWORD dwMilliseconds);
}  // namespace ulm

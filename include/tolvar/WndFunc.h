// Window helpers of the common library: window texts and numbers, repainting and message pumping
// during long operations, client sizes with and without scroll bars, the size of a picture fitted to
// a window, and context help for a control (our HTML help pages, by topic number).
#pragma once

#include "core/CString.h"
#include "core/Geometry.h"
#include "core/wintypes.h"

class CWnd;
class CToolBar;
class CToolBarCtrl;

ULM_EXPORT CString GetWndText(CWnd* pWnd);
// The window text as a decimal number (C library atof: 0.0 for a text that is not one).
ULM_EXPORT double GetWindowNumber(CWnd* pWnd);
// Paints at once what is already invalid in the window and its children.
ULM_EXPORT void SoftRedraw(CWnd* pWnd);
// bPump: dispatches the messages waiting for the dialog (its Cancel button works during the
// caller's operation); otherwise repaints the dialog and the parent.
ULM_EXPORT void PumpDlgMessages(CWnd* pDlg, CWnd* pParent, bool bPump);
// The client size the window would have with (bHorz, bVert) or without its scroll bars.
ULM_EXPORT CSize GetClientSize(CWnd* pWnd, bool bHorz, bool bVert);
// The size of a picture of width x height units in the window (bFit: the client area itself;
// otherwise scaled to cover it, at least minScale), and the client size left for it.
ULM_EXPORT bool CalcHW(CWnd* pWnd, bool bFit, double width, double height, long minScale, long& picW,
                       long& picH, long& clientW, long& clientH);

// Width: the sum of the button widths; height: the last button's; (0, 0) for a bar without buttons.
ULM_EXPORT CSize GetToolBarSize(CToolBarCtrl* pBar);
ULM_EXPORT CSize GetToolBarSize(CToolBar* pBar);

// Context help of a control: the page of topic ((baseId + 0x8000) << 16) + control id of the help
// file (RunHHOnControl) or control id + 0x10000 of the application's help file (RunHelpOnControl).
// Help files are folders of HTML pages: "<help file without extension>/<topic>.htm". A page that
// does not exist, or a control without id, gives nothing.
ULM_EXPORT void RunHHOnControl(UINT baseId, CWnd* control, CString helpFile);
ULM_EXPORT void RunHelpOnControl(CWnd* control);
// The page of a topic of a help file.
ULM_EXPORT CString HelpTopicPage(CString helpFile, DWORD topic);

// Opens a help page; the default opens it in the user's viewer (ShellExecute "open"). Returns the
// previous opener. Programs without a desktop (and tests) may install their own.
typedef void (*TOLVAR_HELP_OPENER)(const CString& page);
ULM_EXPORT TOLVAR_HELP_OPENER SetHelpOpener(TOLVAR_HELP_OPENER opener);

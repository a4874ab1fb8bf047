/*
 * Helpers for windows: reading text and numbers, repainting, handling a dialog's waiting messages,
 * measuring, and opening help pages. CalcHW fits a picture by trying sets of scroll bars in
 * TryBars, which takes the client area for each set from GetClientSize. The two help functions
 * turn a control's number into a topic, HelpTopicPage turns the topic into a page path, and
 * OpenTopic hands an existing page to the opener in g_helpOpener. That pointer is the one piece of
 * shared state, and SetHelpOpener exchanges it.
 */
#include "tolvar/WndFunc.h"

#include <cstdlib>

#include "system/FileSystem.h"
#include "system/Process.h"
#include "tolvar/ProfileFunc.h"
#include "ui/CWinApp.h"
#include "ui/CWnd.h"
#include "ui/DocView.h"

CString GetWndText(CWnd* pWnd) {
  CString text;
  if (pWnd && pWnd->GetSafeHwnd()) pWnd->GetWindowText(text);
  return text;
}

double GetWindowNumber(CWnd* pWnd) {
  // Reads the leading number: "12 m" gives 12, and an empty text or a missing window gives 0.
  return std::atof(GetWndText(pWnd));
}

void SoftRedraw(CWnd* pWnd) {
  if (!pWnd || !::IsWindow(pWnd->GetSafeHwnd())) return;
  // Paints what is already marked as invalid, children included, without marking anything itself.
  pWnd->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_NOINTERNALPAINT);
}

// With bPump, handles the messages waiting for the dialog and its children, so it stays responsive
// during long work; without it, just repaints the dialog and its parent.
void PumpDlgMessages(CWnd* pDlg, CWnd* pParent, bool bPump) {
  if (!pDlg || !::IsWindow(pDlg->GetSafeHwnd())) return;
  if (bPump) {
    MSG msg;
    HWND hDlg = pDlg->GetSafeHwnd();
    // A handled message may destroy the dialog, so the window is checked before each further one.
    while (::IsWindow(hDlg) && ::PeekMessage(&msg, hDlg, 0, 0, PM_REMOVE)) {
      if (!::IsDialogMessage(hDlg, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
    }
  } else {
    SoftRedraw(pDlg);
    if (pParent && ::IsWindow(pParent->GetSafeHwnd())) SoftRedraw(pParent);
  }
}

// Gives the client size as it would be with the bars asked for, whatever is shown now. A bar
// counts as shown when its range exceeds the client size. With a bar 17 pixels high, a height of
// 300 without it becomes 283 when bHorz is set.
CSize GetClientSize(CWnd* pWnd, bool bHorz, bool bVert) {
  if (!pWnd || !::IsWindow(pWnd->GetSafeHwnd())) return CSize(0, 0);
  CRect client;
  pWnd->GetClientRect(&client);
  int w = client.Width(), h = client.Height();
  int minPos = 0, maxPos = 0;
  pWnd->GetScrollRange(SB_HORZ, &minPos, &maxPos);
  bool horzShown = maxPos - minPos > w;
  minPos = maxPos = 0;
  pWnd->GetScrollRange(SB_VERT, &minPos, &maxPos);
  bool vertShown = maxPos - minPos > h;
  int cyH = GetSystemMetrics(SM_CYHSCROLL), cxV = GetSystemMetrics(SM_CXVSCROLL);
  if (bHorz && !horzShown) h -= cyH;
  if (!bHorz && horzShown) h += cyH;
  if (bVert && !vertShown) w -= cxV;
  if (!bVert && vertShown) w += cxV;
  return CSize(w, h);
}

namespace {

// One assumption about the scroll bars; true when the picture needs exactly the bars assumed.
bool TryBars(CWnd* pWnd, bool bHorz, bool bVert, bool bFit, double width, double height, long minScale,
             long& picW, long& picH, long& clientW, long& clientH) {
  CSize client = GetClientSize(pWnd, bHorz, bVert);
  clientW = client.cx;
  clientH = client.cy;
  double availW = clientW, availH = clientH;
  // With both bars assumed, the scale is worked out from the area including the bars.
  if (bHorz && bVert) {
    availW += GetSystemMetrics(SM_CXVSCROLL);
    availH += GetSystemMetrics(SM_CYHSCROLL);
  }
  if (bFit) {
    picW = clientW;
    picH = clientH;
    return true;
  }
  // A picture with no width or height gives a ratio of 0 instead of a division by zero.
  double rx = width != 0 ? availW / width : 0, ry = height != 0 ? availH / height : 0;
  double scale = rx;
  // The larger ratio wins, so the picture fills the area in both directions and may overflow one.
  // An area of 400 by 300 and a picture of 100 by 50 give ratios 4 and 6, hence 600 by 300, which
  // needs a horizontal bar. minScale is a lower limit.
  if (ry > scale) scale = ry;
  if (static_cast<double>(minScale) > scale) scale = static_cast<double>(minScale);
  picW = static_cast<long>(scale * width);
  picH = static_cast<long>(scale * height);
  bool needH = picW > clientW, needV = picH > clientH;
  if (!needH && !needV) return false;
  bool ok = true;
  // A bar that is needed but was not assumed rejects this attempt, and CalcHW goes on to the next
  // set.
  if (needH && !bHorz) {
    clientH -= GetSystemMetrics(SM_CYHSCROLL);
    ok = false;
  }
  if (needV && !bVert) {
    clientW -= GetSystemMetrics(SM_CXVSCROLL);
    ok = false;
  }
  return ok;
}

void OpenInViewer(const CString& page) {
  ::ShellExecute(nullptr, "open", page, nullptr, nullptr, SW_SHOWNORMAL);
}

// May be null, in which case no page is opened.
TOLVAR_HELP_OPENER g_helpOpener = &OpenInViewer;

void OpenTopic(CString helpFile, DWORD topic) {
  CString page = HelpTopicPage(helpFile, topic);
  if (page.IsEmpty() || ::GetFileAttributes(page) == INVALID_FILE_ATTRIBUTES) return;
  if (g_helpOpener) g_helpOpener(GetFullPath(page));
}

}  // namespace

// Tries no bars, vertical, horizontal, then both, and stops at the first set accepted. With bFit
// the first attempt succeeds and the picture takes the whole client area. After a false answer the
// outputs hold the values of the last attempt.
bool CalcHW(CWnd* pWnd, bool bFit, double width, double height, long minScale, long& picW, long& picH,
            long& clientW, long& clientH) {
  static const bool kBars[4][2] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const auto& bars : kBars)
    if (TryBars(pWnd, bars[0], bars[1], bFit, width, height, minScale, picW, picH, clientW, clientH))
      return true;
  return false;
}

// For "help\\net.hlp" and topic 65636 the result is "help/net/65636.htm".
CString HelpTopicPage(CString helpFile, DWORD topic) {
  // The help "file" is a folder of pages named after the file without its extension.
  CString base = helpFile;
  base.Replace('\\', '/');
  int slash = base.ReverseFind('/');
  int dot = base.ReverseFind('.');
  // A dot before the last slash belongs to a folder name and is kept.
  if (dot > slash) base = base.Left(dot);
  if (base.IsEmpty()) return CString();
  CString page;
  page.Format("%s/%lu.htm", static_cast<const char*>(base), static_cast<unsigned long>(topic));
  return page;
}

void RunHHOnControl(UINT baseId, CWnd* control, CString helpFile) {
  if (!control) return;
  int id = control->GetDlgCtrlID();
  if (id == 0) return;
  // The base goes into the upper 16 bits, raised by 0x8000, and the control's number is added:
  // base 1 and control 5 give 0x80010005.
  DWORD topic = (static_cast<DWORD>(baseId + 0x8000) << 16) + static_cast<DWORD>(id);
  OpenTopic(helpFile, topic);
}

void RunHelpOnControl(CWnd* control) {
  if (!control) return;
  int id = control->GetDlgCtrlID();
  if (id <= 0) return;
  CWinApp* app = AfxGetApp();
  if (!app || !app->m_pszHelpFilePath) return;
  // Topics of controls start above 0x10000: control 100 is topic 65636.
  OpenTopic(app->m_pszHelpFilePath, static_cast<DWORD>(id) + 0x10000);
}

// Returns the former opener so that the caller can restore it; null turns opening off.
TOLVAR_HELP_OPENER SetHelpOpener(TOLVAR_HELP_OPENER opener) {
  TOLVAR_HELP_OPENER previous = g_helpOpener;
  g_helpOpener = opener;
  return previous;
}

// Adds up the button widths and takes the height of the last button, which suits a bar with a
// single row. No bar or no buttons gives 0 by 0.
CSize GetToolBarSize(CToolBarCtrl* bar) {
  CSize size(0, 0);
  if (!bar || !bar->GetSafeHwnd()) return size;
  int n = bar->GetButtonCount();
  for (int i = 0; i < n; ++i) {
    CRect r;
    bar->GetItemRect(i, &r);
    size.cx += r.Width();
    size.cy = r.Height();
  }
  return size;
}

CSize GetToolBarSize(CToolBar* bar) {
  if (!bar) return CSize(0, 0);
  return GetToolBarSize(&bar->GetToolBarCtrl());
}

// The application object: construction, folders, the scale unit, help and small services.
#include "krenolt/KrenoltApp.h"

#include <cmath>

#include "hesmok/Search.h"
#include "krenolt/AppDialogs.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapAreas.h"
#include "krenolt/RasterB.h"
#include "semvolt/CurBases.h"
#include "semvolt/Instmeas.h"
#include "semvolt/MoveObjects.h"
#include "semvolt/PageSet.h"
#include "system/FileSystem.h"
#include "system/Process.h"
#include "system/SysInfo.h"
#include "tolvar/WndFunc.h"
#include "ui/CDC.h"
#include "ui/DocView.h"
#include "../res/shell.h"

// The application object holds the state that the map windows share: the scale unit, the display
// width, the status line and the object waiting to be shown. The constructor sets the settings
// file and installs the callbacks through which map areas are opened. A place search passes its
// result to GotoFoundObject, which stores it as the pending object, opens a map area and lets the
// view go to it, or adds it to the marked objects. Status texts pass through a lock that can hold
// back new texts in the first pane.
IMPLEMENT_DYNAMIC(CKrenoltApp, CWinApp)

BEGIN_MESSAGE_MAP(CKrenoltApp, CWinApp)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
END_MESSAGE_MAP()

CKrenoltApp::CKrenoltApp() : CWinApp(nullptr) {
  SetDigMode(0);
  SetDigState(0);
  SetPrintDC(nullptr);
  // The settings file must be named before any of the Get, Write or Update helpers is used for
  // this program.
  SetKrenoltIniFile("Fasq.ini");
  m_pfnShowMapArea = [](int buffer, double scale, double x, double y) -> CView* {
    return ShowBufferArea(buffer, scale, x, y);
  };
  // The base is looked up when the callback runs, not here, where none need be open yet.
  m_pfnUpgradeRaster = [] { return UpgradeRasterTable(GetCurDB(2)); };
}

// The page sets are owned here and must come from new[]; a null pointer is fine.
CKrenoltApp::~CKrenoltApp() { delete[] m_PageSets; }

// Gives null when the running application is of another class, so callers have to check the
// result.
CKrenoltApp* GetKrenoltApp() { return dynamic_cast<CKrenoltApp*>(AfxGetApp()); }

CString CKrenoltApp::GetGbuDir() const { return m_WorkDir + "GBU\\"; }

CString CKrenoltApp::GetRegionGbuDir() const {
  CString s;
  s.Format("%s%d\\", static_cast<const char*>(GetGbuDir()), GetCurRegNum(CBS_SCR));
  return s;
}

// Sets factor, unit text and number format as a group, so they always belong to the same unit.
// Pass false to keep the current MascShowNum and only reload its data.
void CKrenoltApp::LoadScaleUnit(bool readSetting) {
  if (readSetting) MascShowNum = GetGlobalInt(1, "MascShowNum");
  bool found = false;
  if (CDatabNet* db = GetCurDB(CBS_META)) {
    CTypmeas unit(db);
    unit.m_strFilter.Format("TYPPAR=80 AND TYPMEAS=%d", MascShowNum);
    if (sOpen(&unit, 1) == 1 && !unit.IsEOF()) {
      m_MascShowFactor = unit.m_CTRCAN;
      m_MascShowUnit = unit.m_SIGNMEAS;
      // The format is kept without a percent sign, as in the default below: a stored .2 becomes
      // .2f.
      m_MascShowFormat = unit.m_PICTMEAS + "f";
      found = true;
    }
  }
  // A missing base, a failed open and an unknown unit all end in the same default with factor 1.
  if (!found) {
    m_MascShowFactor = 1.0;
    m_MascShowUnit.LoadString(IDS_SCALE_UNIT_DEFAULT);
    m_MascShowFormat = ".1f";
  }
  if (m_PageSets)
    for (int i = 0; i < m_PageSetCount; ++i) {
      // Each page set keeps its own copy of the factor, which would otherwise still belong to the
      // previous unit.
      m_PageSets[i].m_dMascDivisor = m_MascShowFactor;
    }
}

void CKrenoltApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  // The help is a folder of pages named after the program; the context command opens the page of
  // the context, any other command the page of the topic.
  CString folder = m_HelpBase;
  CString page;
  // Topic 1203 opens 1203.htm in the help folder; a topic without a page falls back to the index,
  // and without an index nothing happens.
  page.Format("%s/%lu.htm", static_cast<const char*>(folder), static_cast<unsigned long>(dwData));
  if (GetFileAttributes(page) == INVALID_FILE_ATTRIBUTES) page = folder + "/index.htm";
  if (GetFileAttributes(page) == INVALID_FILE_ATTRIBUTES) return;
  (void)nCmd;
  ShellExecute(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr, "open", page, nullptr, nullptr, SW_SHOW);
}

// Returns the previous lock so that a caller can put it back. In ShowStatusText 0 lets texts
// through, a positive number holds back that many, and -1 holds them back until the lock is
// changed.
int CKrenoltApp::SetStatusLock(int n) {
  int old = m_StatusLock;
  m_StatusLock = n;
  return old;
}

CStatusBar* CKrenoltApp::GetStatusBar() const {
  CWnd* main = m_pMainWnd;
  // The main window may not exist yet or may already be destroyed; callers then get null and skip
  // their output.
  if (!main || !::IsWindow(main->GetSafeHwnd())) return nullptr;
  return dynamic_cast<CStatusBar*>(main->GetDlgItem(AFX_IDW_STATUS_BAR));
}

void CKrenoltApp::RedrawStatusBar() {
  if (CStatusBar* bar = GetStatusBar()) SoftRedraw(bar);
}

void CKrenoltApp::ShowStatusText(UINT stringId, int pane, int blink) {
  CString text;
  text.LoadString(stringId);
  ShowStatusText(text, pane, blink);
}

void CKrenoltApp::ShowStatusText(CString text, int pane, int blink) {
  CStatusBar* bar = GetStatusBar();
  if (!bar) return;
  // Only the first pane is subject to the lock. With a lock of 2 the next two calls show the
  // remembered text again, and the third shows its own and is remembered.
  if (pane == 0) {
    if (m_StatusLock == 0) {
      m_StatusText = text;
    } else if (m_StatusLock >= 1) {
      --m_StatusLock;
      text = m_StatusText;
    } else if (m_StatusLock == -1) {
      text = m_StatusText;
    }
  }
  if (blink == 0) {
    // An unchanged text is not repainted, which avoids flicker when the same text is set
    // repeatedly.
    if (bar->GetPaneText(pane) != text) {
      bar->SetPaneText(pane, text);
      CRect r;
      bar->GetItemRect(pane, &r);
      bar->InvalidateRect(&r, TRUE);
      bar->UpdateWindow();
    }
    return;
  }
  // A COLORREF holds blue in its high byte, so 1 flashes blue, 2 red and 3 green; other values use
  // the button text colour.
  COLORREF colour = blink == 1 ? 0xFF0000 : blink == 2 ? 0x0000FF : blink == 3 ? 0x00FF00 : GetSysColor(COLOR_BTNTEXT);
  CRect r;
  bar->GetItemRect(pane, &r);
  // Three rounds of two phases at 200 ms keep the caller here for at least 1.2 seconds.
  for (int i = 0; i < 3; ++i) {
    for (bool inverse : {true, false}) {
      {
        // The inner block releases the device context before messages are pumped and the pause
        // begins.
        CClientDC dc(bar);
        dc.FillSolidRect(&r, inverse ? colour : 0xFFFFFF);
        dc.SetTextColor(inverse ? 0xFFFFFF : colour);
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(text, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
      }
      PumpDlgMessages(bar, nullptr, true);
      Sleep(200);
    }
  }
}

void CKrenoltApp::RestoreStatusText(bool unlock) {
  // The lock must be lifted first; under a lock the call below would show the remembered text
  // again instead of the idle message.
  if (unlock) m_StatusLock = 0;
  ShowStatusText(AFX_IDS_IDLEMESSAGE, 0, 0);
}

// The end squares belong to the area, hence the added 1: squares 2 to 4 with Sizx 100 reach from
// 200 to 500. The caller's rectangle is filled and returned, so it must not be null.
CRect* CKrenoltApp::GetSheetsRect(CRect* out) const {
  out->left = SQXBSEARCH * Sizx;
  out->top = SQYBSEARCH * Sizy;
  out->right = (SQXESEARCH + 1) * Sizx;
  out->bottom = (SQYESEARCH + 1) * Sizy;
  return out;
}

// A value of -1 loads the width from the settings, with the screen's own width as default; another
// value is taken over and stored. An unchanged width returns before anything is recalculated.
void CKrenoltApp::SetDisplayWidth(int mm) {
  if (mm == DisplayW) return;
  CClientDC screen(nullptr);
  if (mm == -1) {
    // The reported width is brought to 96 dots per inch: 344 mm at 144 gives 229. The lower limit
    // of 1 prevents a division by zero.
    m_DisplayWDefault = screen.GetDeviceCaps(HORZSIZE) * 96 / std::max(1, screen.GetDeviceCaps(LOGPIXELSX));
    DisplayW = GetGlobalInt(m_DisplayWDefault, "DisplayW");
  } else {
    DisplayW = mm;
    WriteGlobalInt(DisplayW, "DisplayW");
  }
  // The width is a divisor in the next line, so a zero or negative one is replaced by the default
  // or, failing that, by 256.
  if (DisplayW <= 0) DisplayW = m_DisplayWDefault > 0 ? m_DisplayWDefault : 256;
  m_PixPerMm = double(screen.GetDeviceCaps(HORZRES)) / DisplayW;
  // The views are refitted last because the new m_PixPerMm must already be in place.
  RefitMapViews();
}

void CKrenoltApp::RefitMapViews() {
  if (!m_pMapTemplate) return;
  POSITION dp = m_pMapTemplate->GetFirstDocPosition();
  while (dp) {
    CDocument* doc = m_pMapTemplate->GetNextDoc(dp);
    POSITION vp = doc->GetFirstViewPosition();
    while (vp) {
      CView* view = doc->GetNextView(vp);
      if (m_pfnRefitView)
        m_pfnRefitView(view);
      else
        view->Invalidate();
    }
  }
}

// Brings the timer into line with BlinkSelections and can be called repeatedly: a nonzero
// m_BlinkTimer means it is running. If SetTimer fails the field stays 0, and the next call tries
// again.
void CKrenoltApp::UpdateBlinkTimer() {
  CWnd* main = m_pMainWnd;
  if (!main || !::IsWindow(main->GetSafeHwnd())) return;
  if (BlinkSelections && m_BlinkTimer == 0) {
    // Timer number 22 must be the same here and in KillTimer.
    m_BlinkTimer = static_cast<int>(main->SetTimer(22, 1000, nullptr));
  } else if (!BlinkSelections && m_BlinkTimer != 0) {
    main->KillTimer(22);
    m_BlinkTimer = 0;
  }
}

void CKrenoltApp::OnAppAbout() {
  CDAbout about;
  about.DoModal();
}

namespace {
// The last position of the moving object of a map object and its time; false when it has none.
bool FindLastPosition(int kind, long number, double& x, double& y, long& time) {
  CDatabNet* net = GetCurDB(CBS_NET);
  // The filter takes the kind as a BYTE, where 256 would wrap to 0 and find a different object.
  if (!net || kind < 0 || kind > 255) return false;
  CRMoveObject link(net);
  link.MakeFilter(BYTE(kind), number);
  if (sOpen(&link, 1) != 1 || link.IsEOF()) return false;
  const int receiver = link.m_IDGPS;
  link.Close();
  CRDynObj last(net);
  // Two steps are needed: this query yields the latest time for the receiver, and the next one
  // fetches the position recorded at that time.
  last.MakeFilterLast(receiver, -1, -1);
  if (sOpen(&last, 1) != 1 || last.IsEOF()) return false;
  const long at = long(last.m_Time.GetTime());
  last.Close();
  CRDynObj one(net);
  one.MakeFilterOne(receiver, at);
  if (sOpen(&one, 1) != 1 || one.IsEOF()) return false;
  // The results are written only after every query has succeeded, so on failure the caller keeps
  // its own coordinates.
  x = one.GetX();
  y = one.GetY();
  time = at;
  return true;
}
}  // namespace

int CKrenoltApp::GotoFoundObject(double scale, int buffer, double x, double y, int kind, long number, int markMode) {
  // Mode 0 shows the object, 1 marks it and 2 does both; a negative mode stands for the stored
  // TypeMarkFind.
  if (markMode < 0) markMode = TypeMarkFind;
  bool markable = kind == 0 || kind == 1 || kind == 3 || kind == 4;
  // For kinds that cannot be marked, marking alone has nothing to do, and showing with marking is
  // reduced to showing.
  if (!markable) {
    if (markMode == 1) return 1;
    if (markMode == 2) markMode = 0;
  }
  // A moving object is shown where it was last seen.
  bool moving = false;
  long seen = 0;
  if (!m_bTavimor && m_bDynObj && FindDynObjLastPos) moving = FindLastPosition(kind, number, x, y, seen);
  m_PendingScr.Empty();
  if (markMode == 0 || markMode == 2) {
    m_PendingScr.kind = kind;
    m_PendingScr.number = number;
    m_PendingScr.nPoints = 1;
    // Coordinates are stored as rounded thousandths: 12.3456 becomes 12346.
    m_PendingScr.x = std::lround(x * 1000);
    m_PendingScr.y = std::lround(y * 1000);
    m_PendingScr.mark = moving ? 1 : 0;
    // For a moving object this field carries the time of its last position, with mark set to 1;
    // otherwise both are 0.
    m_PendingScr.colour = DWORD(seen);
    CView* view = m_pfnShowMapArea ? m_pfnShowMapArea(buffer, scale, x, y) : nullptr;
    if (view) {
      // The flag is raised only once a view exists, and before that view is told to go to the
      // object.
      m_PendingObj = true;
      if (auto* map = dynamic_cast<CKrenoltView*>(view)) map->GotoPendingObject();
    }
  }
  // The object is marked in the current base, once (the view that showed it may have marked it).
  if ((markMode == 1 || markMode == 2) && !m_bTavimor) {
    bool marked = false;
    for (POSITION pos = m_MarkedList.GetHeadPosition(); pos && !marked;) {
      auto* o = static_cast<CScrObj*>(m_MarkedList.GetNext(pos));
      // The same kind and number can occur in another base, so the base number is part of the
      // comparison.
      marked = o->m_VIDOBJ == kind && o->m_NUM == number && o->m_NREG == GetCurBaseNum();
    }
    if (!marked) MarkObjectByNumber(true, true, GetCurBaseNum(), kind, int(number), -1);
  }
  return 1;
}

// The place search: the documents library's search over the documents of list LDFIND finds an object
// with its centre and base; one of another graphics region is shown by changing the current base,
// one of this region is gone to and marked as the marking mode the search's list left.
int CKrenoltApp::SearchPlace(double scale, int buffer) {
  int list = 44;
  // 44 is used for the search list unless the key supplies another number.
  GetKeyValue(-1, "", "LDFIND", 44, list);
  CString lists;
  lists.Format("%d", list);
  BYTE kind = 0, mark = TypeMarkFind;
  long number = 0;
  CString name;
  double x = 0.0, y = 0.0;
  int done = 0, region = -1;
  if (!ParSearchXY(GetKrenoltIniFile(), GetNregSection(), lists, &kind, &number, &name, &x, &y, 1, &mark, &done, 1,
                   region))
    return 0;
  // An object of another region is left to the change of base; the chosen marking mode is not
  // stored in that case.
  if (region != GetCurRegNum(14)) return ChangeCurBase(GetCurBaseNum(), region, kind, int(number)) ? 1 : 0;
  // The marking mode is kept in the one section it is read from (see the search page).
  UpdateIniChar(GetNregSection(), "TypeMarkFind", mark, TypeMarkFind);
  return GotoFoundObject(scale, buffer, x, y, kind, number, -1);
}

// Codes 2 and 4 share one name, and an unknown code gives an empty string without loading a
// resource.
CString GetSystemName(int code) {
  UINT id = 0;
  switch (code) {
    case 0: id = IDS_SYSTEM_NAME_0; break;
    case 1: id = IDS_SYSTEM_NAME_1; break;
    case 2:
    case 4: id = IDS_SYSTEM_NAME_2; break;
    case 3: id = IDS_SYSTEM_NAME_3; break;
    case 5: id = IDS_SYSTEM_NAME_5; break;
    case 6: id = IDS_SYSTEM_NAME_6; break;
    case 7: id = IDS_SYSTEM_NAME_7; break;
    default: return CString();
  }
  CString s;
  s.LoadString(id);
  return s;
}

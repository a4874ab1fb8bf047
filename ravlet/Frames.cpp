// The editor's main frame and the child frame of a scheme window.
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "core/CTime.h"
#include "semvolt/CurBases.h"
#include "semvolt/NameSqPl.h"
#include "system/Process.h"
#include "system/Profile.h"
#include "trosk/Trosk.h"
#include "ui/Menu.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivateMessage)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CLOSE()
ON_COMMAND(ID_SEARCH_AREA, OnSearchArea)
ON_MESSAGE(WM_USER + 100, OnUserHundred)
END_MESSAGE_MAP()

namespace {

CString ClockText() {
  return CTime::GetCurrentTime().Format("%H:%M:%S");
}

// The pop-up (searched into sub-menus) and position of a command; false when no item has it.
bool FindCommand(HMENU menu, UINT id, HMENU& owner, int& position) {
  const int n = ::GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      if (FindCommand(sub, id, owner, position)) return true;
    } else if (::GetMenuItemID(menu, i) == id) {
      owner = menu;
      position = i;
      return true;
    }
  }
  return false;
}

}  // namespace

LRESULT CChildFrame::OnMDIActivateMessage(WPARAM deactivated, LPARAM activated) {
  OnMDIActivate(HWND(activated) == m_hWnd, CWnd::FromHandle(HWND(activated)), CWnd::FromHandle(HWND(deactivated)));
  return 0;
}

void CChildFrame::OnMDIActivate(BOOL, CWnd*, CWnd*) {
  CMDIFrameWnd* main = GetMDIFrame();
  CRavletApp* app = GetRavletApp();
  if (!main || !app) return;
  auto* doc = dynamic_cast<CTroskDoc*>(GetActiveDocument());
  if (!doc && app->m_pTemplate) {
    POSITION pos = app->m_pTemplate->GetFirstDocPosition();
    while (pos) doc = dynamic_cast<CTroskDoc*>(app->m_pTemplate->GetNextDoc(pos));
  }
  if (!doc) return;
  HMENU bar = ::GetMenu(main->m_hWnd);
  HMENU objects = bar ? ::GetSubMenu(bar, 4) : nullptr;
  if (!objects) return;
  UINT text = 0;
  if (doc->m_nVidObj == 0)
    text = IDS_BRANCH_NAME_ITEM;
  else if (doc->m_nVidObj == 35)
    text = IDS_CONSUMER_NAME_ITEM;
  else if (doc->m_nVidObj == 3)
    text = IDS_NODE_NAME_ITEM;
  HMENU owner = nullptr;
  int position = 0;
  if (text && FindCommand(objects, ID_NODE_NAME_TEXT, owner, position)) {
    CString label;
    label.LoadString(text);
    CMenu menu;
    menu.Attach(owner);
    menu.ModifyMenu(UINT(position), MF_BYPOSITION | MF_STRING, ID_NODE_NAME_TEXT, label);
    menu.Detach();
  }
  // Without the structure flag of the scheme's first view the inner-structure commands go.
  POSITION pos = doc->GetFirstViewPosition();
  auto* view = pos ? dynamic_cast<CTrosk*>(doc->GetNextView(pos)) : nullptr;
  CDatabNet* net = GetCurDB(4);
  if (app->m_nGedInstr != 0 && net && net->isTable("EdgeGed") >= 0 && view && !view->m_bStructure) {
    for (UINT id : {UINT(ID_PLACE_OUTER_NODES), UINT(ID_PLACE_INNER_NODES)})
      while (FindCommand(objects, id, owner, position)) {
        CMenu menu;
        menu.Attach(owner);
        menu.RemoveMenu(UINT(position), MF_BYPOSITION);
        menu.Detach();
      }
  }
  ::DrawMenuBar(main->m_hWnd);
}

void CMainFrame::WriteIniInt(const CString& section, const CString& key, int value) {
  CRavletApp* app = GetRavletApp();
  if (!app) return;
  CString text;
  text.Format("%d", value);
  WritePrivateProfileString(section, key, text, app->SettingsPath());
}

void CMainFrame::OnSearchArea() {
  CRavletApp* app = GetRavletApp();
  if (!app) return;
  CNameSqPl area(GetCurDB(2), GetCurDB(1));
  area.UstRegion(app->SettingsPath(), "GLOBAL", 1);
}

void CMainFrame::OnClose() {
  DebugRavlet("CMainFrame::OnClose Begin " + ClockText());
  DebugRavlet("CMainFrame::OnClose Сохранение настроек панелей примитивов Begin " + ClockText());
  DebugRavlet("CMainFrame::OnClose Сохранение настроек панелей примитивов End " + ClockText());
  DebugRavlet("CMDIFrameWnd::OnClose Begin " + ClockText());
  CMDIFrameWnd::OnClose();
  DebugRavlet("CMDIFrameWnd::OnClose End " + ClockText());
  DebugRavlet("CMainFrame::OnClose End " + ClockText());
}

LRESULT CMainFrame::OnUserHundred(WPARAM, LPARAM) {
  return 1;
}

BEGIN_MESSAGE_MAP(CAboutLink, CStatic)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

INT_PTR CAboutLink::OpenLink() {
  if (m_strLink.IsEmpty()) return 0;
  const CString target = m_strLink.Find('@') >= 0 ? "mailto:" + m_strLink : m_strLink;
  return reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", target, nullptr, nullptr, SW_SHOWNORMAL));
}

void CAboutLink::OnLButtonDown(UINT, CPoint) {
  if (m_strLink.IsEmpty()) GetWindowText(m_strLink);
  if (m_strLink.IsEmpty()) return;
  if (OpenLink() > 32) {
    m_clrText = RGB(128, 0, 128);
    Invalidate();
  } else {
    MessageBeep(MB_OK);
  }
}

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int i = 0; i < 3; ++i) {
    m_links[i].SubclassDlgItem(IDC_ABOUT_LINK_FIRST + i, this);
    m_links[i].GetWindowText(m_links[i].m_strLink);
  }
  return TRUE;
}

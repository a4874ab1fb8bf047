// The map view's tips and status: the object under the cursor named in a tip or in the status
// bar's first pane, and the panes that describe the view (mode, hidden levels, scale, region).
#include "core/Debug.h"
#include "krenolt/SwitchCommands.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/MovingObjects.h"
#include "krenolt/ScrTool.h"
#include "semvolt/CurBases.h"
#include "semvolt/MapTables.h"
#include "semvolt/NetObjects.h"
#include "krenolt/PassportCommands.h"
#include "krenolt/WorkArea.h"
#include "ui/CWinApp.h"
#include "ui/CommonControls.h"
#include "ui/Controls.h"
#include "../res/view.h"

namespace {

bool ShiftDown() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }

CString NodeName(long num) {
  CReNode node;
  node.m_strFilter.Format("NUMNODE=%ld", num);
  if (sOpen(&node, 1) != 1 || node.IsEOF()) return CString();
  return node.m_NAMENODE;
}

// The names of its two nodes (and its parallel number) that a branch goes by.
CString BranchName(long num) {
  CNameBranch names(GetCurDB(CBS_NET));
  names.m_strFilter.Format("NBRANCH=%ld", num);
  if (sOpen(&names, 1) != 1 || names.IsEOF()) return CString();
  return names.GetBranchName(false);
}

// An icon's own name: the network's icon table for an icon of the current base, else the town's.
CString IconName(const CScrObj* o) {
  CDatabNet* db = GetCurDB(o->m_NREG == GetCurBaseNum() ? CBS_NET : CBS_TOWN);
  if (!db || db->isTable("icon") < 0) return CString();
  CReIcon icon(db, true, int(o->m_NUM));
  if (sOpen(&icon, 1) != 1 || icon.IsEOF()) return CString();
  return icon.m_NAMEICON;
}

// The work area a line of an addressed type outlines, as its texts name it (empty without one, or
// without the address service: a tip asks no one).
CString LineAreaName(const CScrObj* o) {
  BYTE mode = 0;
  if (!o->GetTplineModeadr(&mode) || mode != 1 || !PassportLink().workArea) return CString();
  const long area = GetAreaOfLine(o->m_NUM);
  CString text;
  if (area <= 0 || !GetWorkAreaText(4, 1, area, nullptr, nullptr, nullptr, nullptr, nullptr, &text)) return CString();
  return text;
}

}  // namespace

void CKrenoltView::CreateToolTip() {
  if (m_pToolTip || !m_hWnd) return;
  m_pToolTip = new CToolTipCtrl;
  if (!m_pToolTip->Create(this)) {
    delete m_pToolTip;
    m_pToolTip = nullptr;
    return;
  }
  m_pToolTip->AddTool(this, LPSTR_TEXTCALLBACK);
  m_pToolTip->SetMaxTipWidth(32767);
  m_pToolTip->SetDelayTime(TTDT_AUTOPOP, 32767);
  m_pToolTip->SetDelayTime(TTDT_INITIAL, 200);
  m_pToolTip->SetDelayTime(TTDT_RESHOW, 200);
  m_pToolTip->Activate(TRUE);
}

BOOL CKrenoltView::PreTranslateMessage(MSG* pMsg) {
  if (m_pToolTip && pMsg->hwnd == m_hWnd) {
    switch (pMsg->message) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP: m_pToolTip->RelayEvent(pMsg); break;
    }
  }
  return CScrollView::PreTranslateMessage(pMsg);
}

int CKrenoltView::_OnToolHitTest(int x, int y, CScrObj** obj, CString* name, CString* ident) {
  const MAPENV& env = MapEnv();
  CRect client;
  GetClientRect(&client);
  CKrenoltDoc* doc = GetDocument();
  if (!client.PtInRect(CPoint(x, y)) || !env.showToolTip || (env.showToolTipShift && !ShiftDown())) return -1;
  if (m_bMiddleRoam || m_zoomRectDir || !IsToolIdle() || m_zoomRectState || m_bToolBusy || !doc ||
      doc->IsSheetIndexDoc())
    return -1;
  CPoint p = ClientToLogical(CPoint(x, y));
  CTypedPtrList<CObList, CScrObj*> hits;
  if (FindObjectsAt(p.x, p.y, &hits) <= 0) return -1;
  CScrObj* o = hits.GetHead();
  if (obj) *obj = o;
  const bool same = o->m_CNNUM == m_objTip.m_CNNUM && o->m_VIDOBJ == m_objTip.m_VIDOBJ && o->m_NUM == m_objTip.m_NUM;
  if (!name && !ident) {
    if (same) return 1;
    m_objTip.CopyFrom(*o);
    return -1;
  }
  if (!same) m_objTip.CopyFrom(*o);
  // The point or segment of a line under the cursor is named after its identification.
  CPoint screen(x, y);
  ClientToScreen(&screen);
  CString n, id;
  switch (o->m_VIDOBJ) {
    case VID_NODE: {
      CString nm = NodeName(o->m_NUM);
      if (!nm.IsEmpty()) n += "'" + nm + "'";
      id.Format("NUMNODE=%d TYPE=%d", o->m_NUM, int(o->m_TYPE));
      break;
    }
    case VID_BRANCH: {
      CString nm = BranchName(o->m_NUM);
      if (!nm.IsEmpty()) n += "'" + nm + "'";
      id.Format("NBRANCH=%d TYPE=%d", o->m_NUM, int(o->m_TYPE));
      id += o->GetPointTipText(this, screen);
      break;
    }
    case VID_LINE: {
      CString nm = LineAreaName(o);
      if (!nm.IsEmpty()) n += "'" + nm + "'";
      id.Format("NUM=%d TYPE=%d", o->m_NUM, int(o->m_TYPE));
      id += o->GetPointTipText(this, screen);
      break;
    }
    case VID_EDGE: {
      CString valve;
      if (GetValveName(o->m_NUM, valve) > 0) n += valve;
      id.Format("NEDGE=%d TYPE=%d", o->m_NUM, int(o->m_TYPE));
      break;
    }
    case VID_ICON: {
      CString nm = IconName(o);
      if (!nm.IsEmpty()) n += "'" + nm + "'";
      id.Format("VIDOBJ=%d NUM=%d TYPE=%d", int(o->m_VIDOBJ), o->m_NUM, int(o->m_TYPE));
      break;
    }
    default: id.Format("VIDOBJ=%d NUM=%d TYPE=%d", int(o->m_VIDOBJ), o->m_NUM, int(o->m_TYPE)); break;
  }
  // A moving object names the time of the position it shows.
  if (DynObjectsOn() && (doc->m_DynList.Find(o) || (o->m_VIDOBJ == VID_ICON && o->m_TYPE == env.dynIconType) ||
                         (o->m_VIDOBJ == VID_LINE && o->m_TYPE == env.dynLineType))) {
    const long t = long(o->m_COLOR);
    if (t != -1 && t != 0) n += " TIME=" + CTime(t).Format("%c");
  }
  if (n.IsEmpty()) {
    n.LoadString(IDS_VIEW_NO_NAME);
  } else if (env.showToolTipDebug) {
    CString level;
    level.Format(" DLEVEL=%d", int(o->m_DLEVEL));
    id += level;
  }
  TRACE("CKrenoltView::_OnToolHitTest() = '%s' + '%s'\n", static_cast<const char*>(n), static_cast<const char*>(id));
  if (name) *name = n;
  if (ident) *ident = id;
  return 1;
}

BOOL CKrenoltView::OnToolTipNeedText(UINT, NMHDR* pNMHDR, LRESULT*) {
  auto* info = reinterpret_cast<NMTTDISPINFO*>(pNMHDR);
  CPoint p;
  ::GetCursorPos(&p);
  ScreenToClient(&p);
  CKrenoltApp* app = GetKrenoltApp();
  auto popped = [&] {
    if (!app || app->GetStatusLock() == 0) ClearStatusText();
    if (m_pToolTip) m_pToolTip->Pop();
    info->lpszText = nullptr;
  };
  if (_OnToolHitTest(p.x, p.y, nullptr, nullptr, nullptr) == -1) {
    popped();
    return TRUE;
  }
  CString name, ident;
  if (_OnToolHitTest(p.x, p.y, nullptr, &name, &ident) == -1) {
    popped();
    return FALSE;
  }
  if (MapEnv().showToolTipDebug) name += " \r\n" + ident;
  if (MapEnv().showToolTipS) {
    ShowStatusText(name, 0, 0);
    info->lpszText = nullptr;
    return FALSE;
  }
  m_tipText = name;
  info->lpszText = const_cast<char*>(m_tipText.GetString());
  return TRUE;
}

void CKrenoltView::ShowStatusInfo() {
  CKrenoltDoc* doc = GetDocument();
  CString mode;
  if (SwitchingActive())
    mode = SwitchModeText();
  else if (m_spaceKind >= 0 && m_spaceKind <= 3)
    mode.LoadString(IDS_VIEW_SPACE_INPUT);
  ShowStatusText(mode, 1, 0);
  ShowStatusText(FormatScaleText(-1), 3, 0);
  ShowStatusText(GetCurRegName(4), 5, 0);
  // The hidden-levels pane: an icon while any level of the list is switched off.
  bool hidden = false;
  if (doc)
    for (POSITION pos = GetLevHeadPosition(); pos && !hidden;) hidden = !doc->IsLevelOn(GetNextLev(pos)->DLEVEL);
  SetStatusIcon(2, hidden);
  // The active-selection pane: an icon while the document's active selection found objects.
  SetStatusIcon(4, doc && doc->m_nSelActive > 0);
}

void CKrenoltView::SetStatusIcon(int pane, bool on) {
  CWnd* main = AfxGetMainWnd();
  if (!main || !::IsWindow(main->GetSafeHwnd())) return;
  if (auto* bar = dynamic_cast<CStatusBar*>(main->GetDlgItem(AFX_IDW_STATUS_BAR)))
    bar->SetPaneIcon(pane, on ? AfxGetApp()->LoadStandardIcon(pane == 4 ? IDI_INFORMATION : IDI_WARNING) : nullptr);
}

// Message tables and command routing.
#include "ui/CCmdTarget.h"

#include "ui/CWinApp.h"

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

// Root of the chain: the null base function ends the walk in OnCmdMsg, and the lone end entry
// matches nothing.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{AfxEntry_End, 0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
  return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP_ENTRY* e, UINT nKind, UINT nMessage,
                                                     UINT nCode, UINT nID) {
  for (; e->nKind != AfxEntry_End; ++e) {
    if (e->nKind != nKind) continue;
    // WM_NOTIFY codes are compared in 16 bits because OnCmdMsg passes just the low word: NM_CLICK
    // (-2) is stored as 0xFFFFFFFE but looked up as 0xFFFE.
    if (nKind == AfxEntry_Notify ? (WORD)e->nCode != (WORD)nCode : e->nCode != nCode) continue;
    if (nID < e->nID || nID > e->nLastID) continue;
    if (e->nMessage != nMessage) continue;
    return e;
  }
  return nullptr;
}

BOOL CCmdTarget::DispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, const AFX_MSGMAP_ENTRY* pEntry,
                                void* pExtra) {
  // bHandled starts TRUE, so a void handler counts as handled; an "_EX" thunk overwrites it.
  AFX_MSGCALL call{WM_COMMAND, 0, 0, nID, (UINT)nCode, nullptr, nullptr, nullptr, TRUE};
  LRESULT local = 0;
  if (pEntry->nKind == AfxEntry_UpdateUI) {
    call.pCmdUI = static_cast<CCmdUI*>(pExtra);
  } else if (pEntry->nKind == AfxEntry_Notify) {
    auto* n = static_cast<AFX_NOTIFY*>(pExtra);
    call.message = WM_NOTIFY;
    call.pNMHDR = n ? n->pNMHDR : nullptr;
    // Gives the handler somewhere to write when the sender wants no result; that value is then
    // dropped.
    call.pResult = n && n->pResult ? n->pResult : &local;
  }
  pEntry->pfn(pTarget, call);
  return call.bHandled;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT nKind, nMsg, code;
  if ((UINT)nCode == CN_UPDATE_COMMAND_UI) {
    nKind = AfxEntry_UpdateUI;
    nMsg = WM_COMMAND;
    code = CN_UPDATE_COMMAND_UI;
  } else if (HIWORD((UINT)nCode) == WM_NOTIFY) {
    nKind = AfxEntry_Notify;
    nMsg = WM_NOTIFY;
    // MAKELONG(0xFFFE, WM_NOTIFY) is 0x004EFFFE: the high word 0x004E selects this branch and
    // 0xFFFE is the code.
    code = LOWORD((UINT)nCode);
  } else {
    nKind = AfxEntry_Command;
    nMsg = WM_COMMAND;
    code = (UINT)nCode;
  }
  // Walks from the object's own class towards CCmdTarget, so a derived entry hides a base entry
  // for the same command.
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    const AFX_MSGMAP_ENTRY* e = map->lpEntries;
    // The first match settles the result: if its handler declines, FALSE goes back to the caller
    // and base tables are not tried.
    while ((e = FindMessageEntry(e, nKind, nMsg, code, nID)) != nullptr) {
      // With pHandlerInfo the call is a query: it reports the match without running the handler.
      if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = e;
        return TRUE;
      }
      // Cleared before the call so that a handler's ContinueRouting() shows up afterwards and
      // turns the result into FALSE.
      if (nKind == AfxEntry_UpdateUI) static_cast<CCmdUI*>(pExtra)->m_bContinueRouting = FALSE;
      BOOL handled = DispatchCmdMsg(this, nID, nCode, e, pExtra);
      if (nKind == AfxEntry_UpdateUI) return !static_cast<CCmdUI*>(pExtra)->m_bContinueRouting;
      return handled;
    }
    if (!map->pfnGetBaseMap) break;
  }
  return FALSE;
}

void CCmdTarget::BeginWaitCursor() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
}
void CCmdTarget::EndWaitCursor() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(-1);
}
void CCmdTarget::RestoreWaitCursor() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(0);
}

// ---- CCmdUI

CCmdUI::CCmdUI()
    : m_nID(0),
      m_nIndex(0),
      m_pMenu(nullptr),
      m_pSubMenu(nullptr),
      m_pOther(nullptr),
      m_bEnableChanged(FALSE),
      m_bContinueRouting(FALSE),
      m_nIndexMax(0),
      m_pParentMenu(nullptr) {}

void CCmdUI::Enable(BOOL bOn) {
  m_bEnabled = bOn;
  if (m_pOther) {
    // Focus moves on before the window is disabled, or keystrokes would go to a control that
    // cannot take them.
    if (!bOn && CWnd::GetFocus() == m_pOther) {
      if (CWnd* parent = m_pOther->GetParent()) parent->SendMessage(WM_NEXTDLGCTL, 0, FALSE);
    }
    m_pOther->EnableWindow(bOn);
  }
  // Set for either value of bOn: it tells DoUpdate that a handler has already decided the state.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  m_nCheck = nCheck;
  if (m_pOther) m_pOther->SendMessage(BM_SETCHECK, (WPARAM)nCheck, 0);
}

void CCmdUI::SetRadio(BOOL bOn) {
  SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText) {
  m_strText = lpszText ? lpszText : "";
  m_bTextChanged = TRUE;
  if (m_pOther) m_pOther->SetWindowText(lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (m_nID == 0 || !pTarget) return TRUE;
  m_bEnableChanged = FALSE;
  BOOL bResult = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, nullptr);
  if (!bResult && bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    // Passing info makes this a probe, so the command itself does not run; the item ends up
    // enabled exactly when a command handler exists.
    BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
    Enable(bHandler);
  }
  return bResult;
}

// Each child control with a command id asks the command route whether it is enabled, checked or
// renamed; only push buttons are disabled for want of a handler.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
    int id = child->GetDlgCtrlID();
    // 0xFFFF is the 16-bit form of the static control id -1, shared by controls that have no
    // command.
    if (id <= 0 || id == 0xFFFF) continue;
    CCmdUI state;
    state.m_nID = (UINT)id;
    state.m_pOther = child;
    // Auto check boxes and radio buttons keep their own check; buttons without handler may go grey.
    DWORD style = child->GetStyle() & 0x0F;
    char cls[32] = {0};
    BOOL isButton = FALSE;
    if (child->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON) isButton = TRUE;
    (void)cls;
    // The low style bits mean a button type just for buttons: SS_LEFT of a static is 0, the same
    // as BS_PUSHBUTTON, hence the isButton test.
    BOOL disable = bDisableIfNoHndler && isButton && (style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON);
    state.DoUpdate(pTarget, disable);
  }
}

/*
 * Shows a log window, a tree of messages with a line of text below, while some work runs. Init
 * opens or reuses the window, starts the wait cursor and disables the owner; AddString then adds
 * entries by nesting level, and Finish shows the closing text and releases cursor and owner.
 * Closing only empties and hides the window, so a later Init can use it again. m_hLast and
 * m_nLastLevel carry the place in the tree from one AddString to the next.
 */
#include "tolvar/ProtocolDlg.h"

#include "ui/CWinApp.h"
#include "tolvar/WndFunc.h"

namespace {
constexpr int kTreeId = 10;
constexpr int kMessageId = 20;
}  // namespace

BEGIN_MESSAGE_MAP(CProtocolDlg, CDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CProtocolDlg::CProtocolDlg() { CommonInit(); }

CProtocolDlg::CProtocolDlg(CWnd* pOwner, int nIDTemplate, CString caption, int nMsgId) {
  CommonInit();
  Init(pOwner, nIDTemplate, caption, nMsgId);
}

CProtocolDlg::~CProtocolDlg() {
  if (m_bWaiting && AfxGetApp()) AfxGetApp()->EndWaitCursor();
  EnableOwner(TRUE);
  if (m_hWnd) DestroyWindow();
}

void CProtocolDlg::CommonInit() {
  m_bCreated = false;
  m_Images.Create(20, 20, ILC_COLOR24 | ILC_MASK, 0, 1);
  m_Images.SetBkColor(CLR_NONE);
}

void CProtocolDlg::EnableOwner(BOOL enable) {
  if (m_hOwner && ::IsWindow(m_hOwner)) ::EnableWindow(m_hOwner, enable);
}

void CProtocolDlg::Init(CWnd* pOwner, int nIDTemplate, CString caption, int nMsgId) {
  // Wait cursor calls are counted, so m_bWaiting pairs one Begin with one End even if Init runs
  // twice.
  if (!m_bWaiting && AfxGetApp()) {
    AfxGetApp()->BeginWaitCursor();
    m_bWaiting = true;
  }
  if (!m_hWnd || !::IsWindow(m_hWnd)) {
    // Keeps OnSize from laying out the controls while Create is still running and their sizes are
    // not yet measured.
    m_bCreated = false;
    if (!Create(static_cast<UINT>(nIDTemplate), pOwner)) return;
    m_Tree.SetImageList(&m_Images, TVSIL_NORMAL);
    m_Tree.GetWindowRect(&m_rcTree);
    m_Message.GetWindowRect(&m_rcMessage);
  }
  m_pOwner = pOwner;
  m_hOwner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
  EnableOwner(FALSE);
  SetWindowText(caption);
  m_Tree.DeleteAllItems();
  ShowWindow(SW_RESTORE);
  UpdateWindow();
  m_hLast = nullptr;
  m_nLastLevel = 0;
  m_bCreated = true;
  m_strClosing.Empty();
  if (nMsgId) m_strClosing.LoadString(static_cast<UINT>(nMsgId));
}

// Level -1 means the same level as the last entry and -2 one deeper; other values are limited to 0
// through last + 1.
void CProtocolDlg::AddString(CString text, int level, int image) {
  if (!m_bCreated) return;
  int last = m_nLastLevel;
  if (level == -1) level = last;
  if (level == -2) level = last + 1;
  if (level > last + 1) level = last + 1;
  if (level < 0) level = 0;
  // Level last + 1 is a child of the last item, last its sibling, smaller levels further up.
  HTREEITEM parent = m_hLast;
  // With last 2 and level 1 the loop climbs two steps, from the last item to its ancestor at level
  // 0, and the new item becomes that one's child.
  for (int up = last - level + 1; up > 0 && parent; --up) parent = m_Tree.GetParentItem(parent);
  // The first entry is a root whatever level was asked for, and must be recorded as such for the
  // next climb.
  if (!m_hLast) level = 0;
  HTREEITEM item = m_Tree.InsertItem(text, image, image, parent ? parent : TVI_ROOT, TVI_LAST);
  if (!item) return;
  m_hLast = item;
  m_nLastLevel = level;
  m_Tree.EnsureVisible(item);
  SoftRedraw(&m_Tree);
}

void CProtocolDlg::SetMessage(CString text) {
  if (!m_hWnd) return;
  m_Message.SetWindowText(text);
  SoftRedraw(this);
  if (m_hOwner && ::IsWindow(m_hOwner)) SoftRedraw(CWnd::FromHandle(m_hOwner));
}

void CProtocolDlg::Finish() {
  SetMessage(m_strClosing);
  if (m_hWnd) SetForegroundWindow();
  if (m_bWaiting && AfxGetApp()) {
    AfxGetApp()->EndWaitCursor();
    m_bWaiting = false;
  }
  EnableOwner(TRUE);
}

void CProtocolDlg::Close() {
  EnableOwner(TRUE);
  if (!m_hWnd) return;
  ShowWindow(SW_HIDE);
  m_Tree.DeleteAllItems();
  m_Message.SetWindowText("");
  m_hLast = nullptr;
  m_nLastLevel = 0;
}

void CProtocolDlg::OnOK() { Close(); }

void CProtocolDlg::OnCancel() { Close(); }

void CProtocolDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kTreeId, m_Tree);
  DDX_Control(pDX, kMessageId, m_Message);
}

void CProtocolDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (!m_bCreated) return;
  // The window never becomes smaller than its minimum size.
  CRect win;
  GetWindowRect(&win);
  if (win.Width() < kMinWidth || win.Height() < kMinHeight) {
    // The resize sends another WM_SIZE, and that nested call does the layout.
    SetWindowPos(nullptr, 0, 0, ulm_max<int>(win.Width(), kMinWidth), ulm_max<int>(win.Height(), kMinHeight),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  // The message keeps its size at the bottom left; the tree takes the rest.
  int mh = m_rcMessage.Height(), mw = m_rcMessage.Width();
  m_Message.MoveWindow(5, cy - 5 - mh, mw, mh, TRUE);
  // With a client height of 300 and a message 20 high, the message starts at 275 and the tree
  // spans 5 to 270, leaving a gap of 5.
  m_Tree.MoveWindow(5, 5, cx - 10, ulm_max(0, cy - 5 - mh - 5 - 5), TRUE);
}
